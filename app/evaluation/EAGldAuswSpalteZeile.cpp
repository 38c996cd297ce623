// The copy of an evaluation row.

#include "app/evaluation/EAGldAuswResult.h"

void TEAGldAuswZeileEx::Assign(const TEAGldAuswZeileEx& von)
{
    ZeilenID = von.ZeilenID;
    EAGliederung_ID = von.EAGliederung_ID;
    Gliederung = von.Gliederung;
    // The row owns its column data, so the target gets a copy of its own instead of sharing; a
    // source without data clears what the target had.
    ZeilenDaten = von.ZeilenDaten ? std::make_unique<TEAGldAuswSpalteEx>(*von.ZeilenDaten) : nullptr;
    KoreCode = von.KoreCode;
    KoreBezeichnung = von.KoreBezeichnung;
    ProfitcenterSummeCode = von.ProfitcenterSummeCode;
    ProfitcenterSummeBezeichnung = von.ProfitcenterSummeBezeichnung;
    CustomFormat = von.CustomFormat;
}
