#pragma once
// An open-item movement of a benchmark's book in euro, booked, with its find number.

#include "datamodel/records/DMandantKlOP.h"

inline void BenchOPBewegung(int32_t op, int32_t kontoBew, int32_t eur, Currency b, TBuchvorgang bv, TOPBearbeitung opb, TDateTime d,
                            int32_t findIt)
{
    TOPBewegung m;
    m.Init();
    m.fOPHeader_ID = op;
    m.fKontoBew_ID = kontoBew;
    m.fWaehrung_1_ID = eur;
    m.SWaehrung_Auto_Nr(aeNicht);
    m.fBetrag = m.fBetrag_Euro = m.fBetrag_Fremd = b;
    m.SBuchvorgang_Nr(bv);
    m.SOP_Bearbeitung_Nr(opb);
    m.SZahlungsstatus_Nr(zsGebucht);
    m.SBelegdatum(d);
    m.fFindIt = findIt;
    m.GetPB()->Insert();
}
