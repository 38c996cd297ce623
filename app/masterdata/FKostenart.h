#pragma once
// Cost types with their group cost types, the captions users give to additional fields, and
// the question which kind of account to create.

#include "app/masterdata/FNation.h"

#include "datamodel/forms/FBGeloeschtB.h"

#include <QtCore/QHash>

class QComboBox;
class QRadioButton;

// The captions of additional fields from the section "Zusatzfelder" of the program's ini file
// ("Kostenart.Text_1" = caption), read once per process.
class TZusatzfeldBeschriftung {
public:
    QString Beschriftung(const QString& feldName, const QString& standard);
    // Forgets what was read (a changed ini file, tests).
    void Zuruecksetzen() { FInitialized = false; FListe.clear(); }

private:
    QHash<QString, QString> FListe;
    bool FInitialized = false;
};
TZusatzfeldBeschriftung& GlbZusatzfeldBeschriftung();

class TfmKostenartD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmKostenartD(QWidget* owner = nullptr);
    void FormShow() override;
    void DoOk() override;
    void DoBeforeSave() override;
    void nbSprachenClick();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TMkEdit *edCode = nullptr, *edMatchcode = nullptr, *edBezeichnung = nullptr, *edText1 = nullptr, *edText2 = nullptr,
            *edVerantwortlicher = nullptr;
    QComboBox* cbKostentyp = nullptr;
    TMkCheckBox* cbMengeneingabe = nullptr;
    TStammVerweis* edMengeneinheit = nullptr;
    TStammVerweis* edKonzernKoart = nullptr;
    QLabel *lbText1 = nullptr, *lbText2 = nullptr;
    QPushButton* nbSprachen = nullptr;
    QPushButton* nbBelegarchiv = nullptr;

private:
    void mengenRegel();
    void nachAnzeige(QObject*);
    void nachWrite(QObject*);
    void strukturenUebernehmen(int32_t neu);
    QString fBezeichnungGemerkt;
    int32_t fVorbildID = 0;
    bool fStrukturenUebernehmen = false;
};

class TfmKostenartB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmKostenartB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKostenartD>(); }
};

class TfmKonzernkostenartD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmKonzernkostenartD(QWidget* owner = nullptr);

    TMkEdit *edCode = nullptr, *edBezeichnung = nullptr, *edAlternativBez = nullptr;
    QComboBox* cbKostentyp = nullptr;
};

class TfmKonzernKostenartB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKonzernKostenartB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKonzernkostenartD>(); }
    // The kind listed (255: all).
    virtual int FuerArt() const { return 255; }
    void EvalFind(QWidget* control, bool force) override;
};

class TfmKonzernKostenartFixB : public TfmKonzernKostenartB {
    Q_OBJECT
public:
    explicit TfmKonzernKostenartFixB(QWidget* owner = nullptr);
    int FuerArt() const override { return kaFix; }
};

class TfmKonzernKostenartVariabelB : public TfmKonzernKostenartB {
    Q_OBJECT
public:
    explicit TfmKonzernKostenartVariabelB(QWidget* owner = nullptr);
    int FuerArt() const override { return kaVariabel; }
};

// The codes of the cost types that refer to a group cost type: at most ten, then ", ...".
QString KonzernKostenartKostenarten(int32_t konzernKostenartID);

// Which kind of account to create: 1 general ledger, 2 customer, 3 vendor, -1 cancelled.
class TfmKontoNew : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmKontoNew(QWidget* owner = nullptr);
    QRadioButton *rbSachkonto = nullptr, *rbKundenkonto = nullptr, *rbLieferantenkonto = nullptr;
    QPushButton *nbOk = nullptr, *nbAbbruch = nullptr;
    // After OK: 1 general ledger, 2 customer, 3 vendor account.
    int Art = -1;
};
int KontoNeuArtFragen();
