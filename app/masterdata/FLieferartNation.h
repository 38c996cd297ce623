#pragma once
// The delivery types of one nation: per pair of delivery type and nation the VAT-id
// classifications, validity and replacement, and for a domestic, an EU and a third-country
// counterparty the VAT-return details a posting gets. Austria, Germany and Switzerland keep
// their standard delivery types out of the users' reach.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

#include <QtWidgets/QGroupBox>

class QLabel;
class TMkCheckBox;
class TMkEdit;
class TMkDateEditEx;
class TLieferartNation;

// Whether the nation with this ID carries an internal assignment (Austria, Germany, Switzerland).
bool LieferartNationGeschuetzt(int32_t nationID);

// One determination (domestic, EU or third country) of a delivery type for a nation, with its
// own data source; the owning detail loads and saves it with its record.
class TfrmLieferartBestimmung : public QGroupBox {
    Q_OBJECT
public:
    TfrmLieferartBestimmung(TFormCustomDetail* form, const char* name);

    void New();
    void Load();
    void Save();
    // The VAT details are looked up again by their typed codes for the owner's new nation.
    void NationChanged();
    void Enable(bool value);
    // Marks the loaded record to be inserted, so a copy gets its own determination.
    void AlsNeu();

    TLieferartNation* FFuerLieferartNation = nullptr;
    int FFuerBestimmung = 0;
    TMkDataSource* dsBestimmung = nullptr;

    TMkEdit* edBestimmung = nullptr;
    TStammVerweis *edUST = nullptr, *edVST = nullptr, *edGG = nullptr;
    TMkCheckBox* cbUIDNummerPflicht = nullptr;
    QLabel* lbZM = nullptr;
    TMkEdit *edZM = nullptr, *edSteuerfreiText = nullptr;

private:
    void nachRefresh();
    void zmRegel();
    TFormCustomDetail* fForm;
};

class TfmLieferartNationD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmLieferartNationD(QWidget* owner = nullptr);

    void Load() override;
    void Save() override;
    void Validate() override;
    void Init() override;

    TMkEdit *edCode = nullptr, *edSubCode = nullptr;
    TStammVerweis *edNation = nullptr, *edLieferart = nullptr, *edErsatz = nullptr;
    TMkEdit *edKULieferart = nullptr, *edLILieferart = nullptr;
    QLabel *lbKULieferartText = nullptr, *lbLILieferartText = nullptr;
    TMkDateEditEx *edGueltigAb = nullptr, *edGueltigBis = nullptr;
    TfrmLieferartBestimmung *frmLieferartBestimmungInland = nullptr, *frmLieferartBestimmungEU = nullptr,
                            *frmLieferartBestimmungDritt = nullptr;

private:
    TLieferartNation* Rec();
    void nachRefresh();
    void framesFreigeben();
    void codeZeigen();
    void uidTexte();
    void ersatzZeigen();
    // The nation text as the frames last looked their details up for it.
    QString fNationText;
    bool fNurAnzeigen = false;
};

class TfmLieferartNationB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmLieferartNationB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmLieferartNationD>(); }
    int ShowDetail(TDetailMode mode) override;
    void DoDelete() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;

    QCheckBox* cbTexteAnzeigen = nullptr;
};
