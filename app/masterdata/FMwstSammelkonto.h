#pragma once
// VAT collective accounts: for one nation, VAT area and kind of tax account the general-ledger
// account on which that tax is collected, with the VAT-return detail proposed for it.

#include "app/masterdata/FBaseStamm.h"

class QComboBox;
class TMkCheckBox;
class TMwstSammelkonto;

class TfmMwstSammelkontoD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmMwstSammelkontoD(QWidget* owner = nullptr);

    TMwstSammelkonto* Sammelkonto() const;
    void Validate() override;
    void Save() override;

    TStammVerweis* edNation = nullptr;
    TStammVerweis* edBereich = nullptr;
    QComboBox* cbSteuerArt = nullptr;
    TStammVerweis* edSachkonto = nullptr;
    TMkCheckBox* cbEntrDatumEnabled = nullptr;
    TStammVerweis* edUVADetail = nullptr;
    // The nation of the last record written here: the next new one starts with it.
    QString SavedNation;

private:
    void nachInit(QObject*);
    void nachRefresh(QObject*);
    void steuerArtVerlassen();
    void einfuhrBox();
    int steuerArt() const;
};

class TfmMwstSammelkontoB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmMwstSammelkontoB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmMwstSammelkontoD>(); }
};
