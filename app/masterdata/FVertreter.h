#pragma once
// Representatives (sales agents with their commission data) and the projects of one account.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class TBaseKonto;
class TMkDateEditEx;
class TMkEdit;
class TMkNumericEdit;
class TProjekt;
class TVertreter;

class TfmVertreterD : public TFormBaseGeloeschtCodeD {
    Q_OBJECT
public:
    explicit TfmVertreterD(QWidget* owner = nullptr);
    TVertreter* Vertreter() const;

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edMatchcode = nullptr;
    TMkEdit* edName1 = nullptr;
    TMkEdit* edName2 = nullptr;
    TStammVerweis* edNation = nullptr;
    TMkEdit* edPlz = nullptr;
    TMkEdit* edOrt = nullptr;
    TMkEdit* edTelefon1 = nullptr;
    TMkEdit* edTelefon2 = nullptr;
    QPushButton* nbWaehlen1 = nullptr;
    QPushButton* nbWaehlen2 = nullptr;
    TMkNumericEdit* edProvision = nullptr;
    QLabel* lbAnlagedatum = nullptr;
    QLabel* lbBenutzer = nullptr;

    void edPlzExit();
    void edPlzSelect();

private:
    void nachInit(QObject*);
    void nachRefresh(QObject*);
    void waehlen(TMkEdit* telefon, TMkEdit* name);
};

class TfmVertreterB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmVertreterB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmVertreterD>(); }
    void nbSortierenClick();

    QPushButton* nbSortieren = nullptr;
};
// Type-ahead of the representatives: the typed number as code (0 when it is none).
void VertreterSpeedSelectKey(const QString& text, int8_t& keyNo, TKeyBuffer& key);

class TfmProjektD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmProjektD(QWidget* owner = nullptr);
    // A copy of the account new projects belong to; none frees it.
    void SetKonto(const TBaseKonto* konto);
    TProjekt* FormProjekt() const;

    TMkEdit* edNummer = nullptr;
    TMkEdit* edBezeichnung = nullptr;

private:
    std::unique_ptr<TBaseKonto> fKonto;
};

class TfmProjektB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmProjektB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmProjektD>(); }
    void SetKonto(const TBaseKonto* konto);
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    void InitKey(int keyNo, TKeyBuffer& key, bool& found) override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    TFormBaseDetail* CreateDetail() override;
    // Limits the list to the account's projects in the current order.
    void AdjustKeyFilter();

private:
    std::unique_ptr<TBaseKonto> fKonto;
};

// The projects of an account, as the booking dialog and the account windows open them.
void ProjekteZeigen(const TBaseKonto* konto, QWidget* owner);
