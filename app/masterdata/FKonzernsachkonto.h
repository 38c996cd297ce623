#pragma once
// The accounts of a group-wide chart to which the client's ledger accounts are mapped, and the
// delivery types that classify taxable transactions for the VAT returns (kept by the internal
// administration; users only look them up).

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

class QRadioButton;
class TMkEdit;
class TMkMemo;

// The ledger accounts mapped to a group account: at most ten numbers, then ", ...".
QString KonzernsachkontoSachkonten(int32_t konzernSachkontoID);

class TfmKonzernsachkontoD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmKonzernsachkontoD(QWidget* owner = nullptr);

    TMkEdit *edKtonr = nullptr, *edMatchcode = nullptr, *edBezeichnung = nullptr, *edAlternativBez = nullptr;
    QRadioButton *rbBilanz = nullptr, *rbGuV = nullptr;
};

class TfmKonzernsachkontoB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKonzernsachkontoB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKonzernsachkontoD>(); }
    // The kind listed: 0 balance sheet, 1 P&L, 255 all.
    virtual int FuerArt() const { return 255; }
    void EvalFind(QWidget* control, bool force) override;
};

class TfmKonzernsachkontoBilanzB : public TfmKonzernsachkontoB {
    Q_OBJECT
public:
    explicit TfmKonzernsachkontoBilanzB(QWidget* owner = nullptr);
    int FuerArt() const override { return 0; }
};

class TfmKonzernsachkontoGuVB : public TfmKonzernsachkontoB {
    Q_OBJECT
public:
    explicit TfmKonzernsachkontoGuVB(QWidget* owner = nullptr);
    int FuerArt() const override { return 1; }
};

class TfmLieferartD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmLieferartD(QWidget* owner = nullptr);
    void FormShow() override;

    TMkEdit *edCode = nullptr, *edSubCode = nullptr, *edBezeichnung = nullptr, *edBeschreibung = nullptr;
};

class TfmLieferartB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmLieferartB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmLieferartD>(); }
    void New() override;
    int ShowDetail(TDetailMode mode) override;
    void DoDelete() override;
};

// "IG" or "IG/2": the delivery type's key (code, sub-code; a missing or bad sub-code is 0).
void LieferartSchluessel(const QString& text, int8_t& keyNo, TKeyBuffer& key);
// The delivery-type field of other forms: typed as "IG/2", chosen from the delivery types.
const TStammVerweis::TDef& LieferartVerweis();
