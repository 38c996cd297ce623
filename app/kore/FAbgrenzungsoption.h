#pragma once
// Accrual settings: the templates ("Vorbild") users keep by code, their detail form, and the
// accrual dialog of one posted booking, which takes the settings (from a template or from the
// booking's stored option), shows the booking's totals and posts the accruals on OK.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

#include <array>
#include <memory>

class QLabel;
class TAbgrenzungMgr;
class TAbgrenzungsoption;
class TKontoselector;
class TMkCheckBox;
class TMkDateEdit;
class TMkEdit;
class TMkNumericEdit;
class TMkSpeedEdit;

class TfmAbgrenzungsoptionD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAbgrenzungsoptionD(QWidget* owner = nullptr);
    ~TfmAbgrenzungsoptionD() override;

    TAbgrenzungsoption* Option() const;

    // Aktiv, Passiv, Aufwand, Ertrag; each for the booking's year, the later and the earlier one.
    enum { ksAktiv, ksPassiv, ksAufwand, ksErtrag, ksAktiv_NJ, ksPassiv_NJ, ksAufwand_NJ, ksErtrag_NJ, ksAktiv_VJ,
           ksPassiv_VJ, ksAufwand_VJ, ksErtrag_VJ, ksAnzahl };
    std::array<TMkSpeedEdit*, ksAnzahl> edKonten {};
    std::array<TKontoselector*, ksAnzahl> FKS {};

    QLabel* lbCode = nullptr;
    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edBezeichnung = nullptr, *edKonto_Filter = nullptr, *edBuchungstext = nullptr;
    TStammVerweis* edBelegart = nullptr;
    TMkCheckBox *cbTaggenau = nullptr, *cbNurJanDez = nullptr, *cbNurJanDez_KoreAuft = nullptr, *cbMitSteuer = nullptr,
                *cbNurKostenrechnung = nullptr;

    // Runs the check-box rules (not while the data source refreshes).
    void CheckBoxLogik();

protected:
    virtual void nachInit(QObject*);
    virtual void nachRefresh(QObject*);
    void kontenSchreiben();
    // The client area's form layout, for the controls of derived forms.
    QFormLayout* fLayout = nullptr;
    int Antirekurs = 0;
};

class TfmAbgrenzungsoptionB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAbgrenzungsoptionB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAbgrenzungsoptionD>(); }
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    // A typed text as (its code, template) on index 1; 0 for what is no number.
    static void SpeedSelectKey(const QString& text, int8_t& keyNo, TKeyBuffer& keyBuffer);

private:
    void nurVorlagen(int keyNo);
};

// The accrual dialog of one booking (caption "Abgrenzung").
class TfmAbgrenzungsoptionJournalD : public TfmAbgrenzungsoptionD {
    Q_OBJECT
public:
    explicit TfmAbgrenzungsoptionJournalD(QWidget* owner = nullptr);
    ~TfmAbgrenzungsoptionJournalD() override;

    TAbgrenzungMgr& Mgr() { return *FMgr; }
    // Loads the booking and runs the checks that refuse it (the dialog is not shown then).
    void Laden(int32_t journalHeaderID, int16_t split);
    void Save() override;
    void RecalcSummen();
    // Shown in the middle of the main window.
    void FormShow() override;

    TMkDateEdit *edVon_Datum = nullptr, *edBis_Datum = nullptr;
    TMkEdit *edNicht_Betrag = nullptr, *edErst_Betrag = nullptr, *edGesamtBetrag = nullptr, *edGesamtMwst = nullptr,
            *edAbgrBetrag = nullptr;
    TMkEdit *edNicht_BetragWEH = nullptr, *edErst_BetragWEH = nullptr, *edGesamtBetragWEH = nullptr, *edGesamtMwstWEH = nullptr,
            *edAbgrBetragWEH = nullptr;
    TMkSpeedEdit* edAbgrenzungsoption = nullptr;
    TMkEdit* edAbgrenzungsoptionBez = nullptr;
    QLabel* lbAufwandErtrag = nullptr;

protected:
    void nachInit(QObject*) override;
    void nachRefresh(QObject*) override;
    // Entering the template or the account-filter edit remembers its text.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vorbildAnwenden(const QString& text);
    void datumsModus();
    void nichtBetragGeaendert();
    void erstBetragVerlassen();

    std::unique_ptr<TAbgrenzungMgr> FMgr;
    bool keinVorbild = false;
    bool loading = false;
    int vorzeichen = 1;
    QString EnterText;
    QString fFilterBeimEintritt;
};
