/*
 * Builds a TWaehrungDaten from its arguments in one call; the defaults give a currency with factor
 * wfEins, EU_Waehrung false and a Eurokurs of 0.
 */
#pragma once
// Currencies as the conversion tests set them up.

#include "datamodel/services/VeltaraUtils.h"

inline TWaehrungDaten VeltaraUtilsTestWaehrung(int32_t id, const char* code, double ankauf, double verkauf,
                                               TWEHFaktor faktor = wfEins, bool eu = false, double eurokurs = 0)
{
    TWaehrungDaten w;
    w.ID = id;
    w.Bezeichnung = QString::fromLatin1(code);
    w.Ankaufskurs = ankauf;
    w.Verkaufskurs = verkauf;
    w.Faktor = faktor;
    w.EU_Waehrung = eu;
    w.Eurokurs = eurokurs;
    return w;
}
