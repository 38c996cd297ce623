#pragma once
// Nations, salutations and the foreign-language texts of master records: the nation browse lists
// active nations or all of them by its order, salutations are numbered per language, and the
// texts of one record are kept per language through the "&Sprachen..." button of its dialog.

#include "app/masterdata/FBaseStamm.h"
#include "datamodel/layouts/DMandantBase.h"

#include <vector>

class QComboBox;
class TMkCheckBox;
class TMkNumericEdit;

// The references the master-data dialogs share.
const TStammVerweis::TDef& NationVerweis();
const TStammVerweis::TDef& SpracheVerweis();
const TStammVerweis::TDef& WaehrungVerweis();

class TfmNationD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmNationD(QWidget* owner = nullptr);
    void DoLoad() override;
    void nbSprachenClick();

    TMkEdit *edBezeichnung = nullptr, *edCode = nullptr, *edRoutingTyp = nullptr, *edVorwahl = nullptr, *edISOCode = nullptr;
    TMkNumericEdit *edIntLaendernummer = nullptr, *edMaxEuroBetrag = nullptr;
    TMkCheckBox *cbAktiv = nullptr, *cbPlzZwingend = nullptr, *cbEULand = nullptr, *cbEURONation = nullptr, *cbLieferschwelle = nullptr;
    QComboBox* cbLandesregeln = nullptr;
    TStammVerweis* edSprache = nullptr;
    TStammVerweis* edWaehrung = nullptr;
    QPushButton* nbSprachen = nullptr;

private:
    void nachAnzeige(QObject*);
    void vorRestore(QObject*);
};

class TfmNationB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmNationB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmNationD>(); }
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void SetIndex(int indexNo) override;
    void FormShow() override;
    void EvalFind(QWidget* control, bool force) override;
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;

private:
    void bereichSetzen();
};

class TfmAnredeD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmAnredeD(QWidget* owner = nullptr);

    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edAnrede = nullptr, *edBriefanrede = nullptr, *edMatchcode = nullptr;
    TStammVerweis* edSprache = nullptr;
};

class TfmAnredeB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmAnredeB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAnredeD>(); }
};

// One kind of text edited in the foreign-language dialog.
struct TFremdsprachenTextConfigItem {
    int fFuerArt = 0;
    QString FlabelCaption;
    bool FistRTF = false;
};
struct TFremdsprachenTextConfig {
    std::vector<TFremdsprachenTextConfigItem> items;
};

class TfmFremdsprachenTextB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmFremdsprachenTextB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    TFormBaseDetail* CreateDetail() override;
    void AddConfig(int art, bool istRTF) { AddConfig(art, QStringLiteral("Bezeichnung:"), istRTF); }
    void AddConfig(int art, const QString& label, bool istRTF);
    void FormShow() override;

    TFremdsprachenTextConfig fConfig;
    int32_t fFuerTab_ID = 0;
};

class TfmFremdsprachenTextD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmFremdsprachenTextD(QWidget* owner = nullptr);
    void SetConfig(const TFremdsprachenTextConfig& config, int32_t tabID);
    void DoLoad() override;

    TStammVerweis* edSprache = nullptr;
    QLabel* lbText[4] = {};
    TMkEdit* edText[4] = {};

private:
    void zeilenLaden();
    void nachInit(QObject*);
    void nachRestore(QObject*);
    void nachWrite(QObject*);
    TFremdsprachenTextConfig fConfig;
    int32_t fTabID = 0;
    // The records of rows 2 to 4 (the kinds after the first).
    std::unique_ptr<TBaseFremdsprachenText> fZeilen[3];
};

// Opens the texts of a saved record (kinds after the first are edited beside it).
void FremdsprachenTexteZeigen(TFormCustomDetail* form, QWidget* button, const TFremdsprachenTextConfig& config, int32_t tabID);
