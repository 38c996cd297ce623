#pragma once
// "Standorte": the client's locations, each with its code, name and address. The list is also
// the look-up of every location field (the printers of a user on his client).

#include "app/masterdata/FBaseStamm.h"

class QLineEdit;
class TMkEdit;
class TStandort;

class TfmStandortD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmStandortD(QWidget* owner = nullptr);

    TMkEdit *edCode = nullptr, *edBezeichnung = nullptr;
    // The address by its match code, the company name beside it.
    TStammVerweis* edAdresse = nullptr;

private:
    TStandort* Standort() const;
};

class TfmStandortB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmStandortB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmStandortD>(); }
};

// The locations opened at a location field on its code; the chosen one's code into the field.
bool StandortWaehlen(QLineEdit* feld);
