#pragma once
// The beverage-tax list: for a range of businesses and a document-date range, the gross revenue
// per beverage-tax category (or per beverage kind and rate) and the tax due on each rate.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <memory>
#include <vector>

struct TGetraenkesteuerItem {
    // The first category of the line.
    int32_t Sparte_ID = 0;
    TGetraenkeart Getraenkeart = gaLimo;
    Currency Satz;
    Currency Basis_Betrag;
    // Set on the last line of each rate group.
    Currency Steuer_Summe;
};

class TGetraenkesteuerStatic {
public:
    // Checks and normalises the options; raises "Belegdatum darf nicht leer sein!".
    void pruefeFilter();
    void BerechneListe();
    // The category record, read only when the id differs from the cached one.
    const TBaseGSSparte* Sparte(int32_t ID);

    int32_t BetriebVon = 0, BetriebBis = 0;
    TDateTime BelegdatumVon, BelegdatumBis;
    bool MitDetails = false;
    Currency Steuer_Summe;
    std::vector<TGetraenkesteuerItem> Items;

private:
    std::unique_ptr<TBaseGSSparte> fSparte;
};
