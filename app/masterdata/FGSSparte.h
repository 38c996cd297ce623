#pragma once
// "Getränkesteuer Sammelkonto": the divisions of the beverage-tax statement, each with the
// number of its revenue account (the businesses' two digits follow it), its kind of beverage and
// the rates of beverage tax, ice-cream tax and the two service charges.

#include "app/masterdata/FBaseStamm.h"

class QLabel;
class TMkEdit;
class TMkNumericEdit;
class TGSSparte;

class TfmGSSparteD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmGSSparteD(QWidget* owner = nullptr);

    // F4 in "&Erlöskonto:": the chosen account's number without the business's two digits.
    void ErloeskontoWaehlen();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkNumericEdit *edGetraenkesteuer = nullptr, *edEissteuer = nullptr, *edBedienung1 = nullptr, *edBedienung2 = nullptr;
    TMkEdit* edGetraenkeart = nullptr;
    QLabel* lbGetraenkeartText = nullptr;
    TMkEdit* edErloeskonto = nullptr;

private:
    TGSSparte* Sparte() const;
};

class TfmGSSparteB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmGSSparteB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmGSSparteD>(); }
};
