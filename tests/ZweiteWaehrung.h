#pragma once
// A second currency for the client of a test, the client's own given back afterwards.

#include "datamodel/services/SharedMandantKl.h"

#include <stdexcept>

namespace qktest {

// The client keeps its books in its currency and, as second one, `bez` (the same for an
// empty name); a euro-linked one with `eu`; `id` names its record where the test needs one in
// the currency table. The fixture's own is back after the test.
struct ZweiteWaehrung {
    TWaehrungDaten buch;
    ZweiteWaehrung()
    {
        if (!mandantInland || !mandantInland->Waehrung_Primaer())
            throw std::logic_error("no client currency");
        buch = *mandantInland->Waehrung_Primaer();
    }
    ~ZweiteWaehrung() { mandantInland->NeuLaden(); }
    void setzen(const char* bez, bool eu, int32_t id = 0) const
    {
        TFirmaDaten f;
        f.Waehrung_Primaer = buch;
        TWaehrungDaten w = buch;
        if (*bez) {
            w.ID = id ? id : buch.ID + 100;
            w.Bezeichnung = QString::fromLatin1(bez);
            w.EU_Waehrung = eu;
            // Half a unit of it for one of the book currency.
            w.Ankaufskurs = w.Verkaufskurs = 0.5;
        }
        f.Waehrung_Sekundaer = w;
        mandantInland->Init(&f);
    }
};

} // namespace qktest
