#pragma once
// The depreciation categories: code, name, the month-exact rule and the DATEV rounding. Once
// assets exist the month-exact rule is fixed; changing the rounding then recomputes every asset
// after the save.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
class TAFAKategorie;

class TfmAFAKategorieD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmAFAKategorieD(QWidget* owner = nullptr);
    void Validate() override;

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkCheckBox *cbMonatsgenau = nullptr, *cbDATEVRunden = nullptr;
    // Recompute all assets after the save.
    bool AfaNeuRechnen = false;

private:
    std::unique_ptr<TAFAKategorie> fOrigAFAKategorie;
};

class TfmAFAKategorieB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAFAKategorieB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAFAKategorieD>(); }
};
