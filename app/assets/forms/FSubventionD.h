#pragma once
// The dialogs of a subsidy and of a transferred hidden reserve of an asset's category. With a
// manager they edit the record in memory (the asset's window writes it); with "in ALLEN
// Kategorien" ticked the other categories of the asset get the same record.

#include "app/assets/AfaManager.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TMkDateEdit;
class TBetragEingabeComp;
class TCustomNumericEdit;
class TMkDataSource;

// What both dialogs share; `subvention` tells which record they edit.
class TfmAfaSonderpostenD : public TFormBaseDetail {
    Q_OBJECT
public:
    TfmAfaSonderpostenD(QWidget* owner, bool subvention);
    ~TfmAfaSonderpostenD() override;

    void Load() override;
    void Save() override;

    // The manager edited (one of the two); freed with the dialog while fFreeMgr is set.
    TAfaSubventionMgr* fFuerAfaSubventionMgr = nullptr;
    TAfaStilleRueckMgr* fFuerAfaStilleRueckMgr = nullptr;
    bool fFreeMgr = false;

    QLineEdit *edCode = nullptr, *edBezeichnung = nullptr;
    TMkDateEdit* edDatum = nullptr;
    // The amount in the client's currencies; beBetrag is its line.
    TBetragEingabeComp* bkBetrag = nullptr;
    TCustomNumericEdit* beBetrag = nullptr;
    QPlainTextEdit* edNotiz = nullptr;
    QCheckBox *cbInvPraemie = nullptr, *cbAlleKateg = nullptr;
    QPushButton *nbOK = nullptr, *nbCancel = nullptr, *nbDelete = nullptr;
    // The client's own attributes of the record (shown when its table has visible ones).
    QPushButton* nbMerkmale = nullptr;
    // The record edited: its attribute values go into the manager with it.
    TMkDataSource* dsDataSource = nullptr;

    void FormShow() override;

private:
    void loeschen();
    void merkmaleBearbeiten();
    const bool fSubvention;
    int32_t codeVorher = -1;
};

class TfmSubventionD : public TfmAfaSonderpostenD {
    Q_OBJECT
public:
    explicit TfmSubventionD(QWidget* owner = nullptr) : TfmAfaSonderpostenD(owner, true) { }
};

class TfmStilleRuecklageD : public TfmAfaSonderpostenD {
    Q_OBJECT
public:
    explicit TfmStilleRuecklageD(QWidget* owner = nullptr) : TfmAfaSonderpostenD(owner, false) { }
};
