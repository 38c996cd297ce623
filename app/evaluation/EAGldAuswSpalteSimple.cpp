// The simple period settings of an evaluation column and the date fields each stands for.

#include "app/evaluation/EAGldAuswResult.h"

namespace {

// The ten date fields a simple setting decides.
bool gleicheZeit(const TEAGldAuswSpaltenRec& a, const TEAGldAuswSpaltenRec& b)
{
    return a.fRelMonat_Von == b.fRelMonat_Von && a.fRelMonat_Bis == b.fRelMonat_Bis && a.fRelJahr == b.fRelJahr
        && a.fQuartalsweise == b.fQuartalsweise && a.fEinzelnDrucken == b.fEinzelnDrucken && a.fEinzelnMitSumme == b.fEinzelnMitSumme
        && a.LZeitModus_Von_Nr() == b.LZeitModus_Von_Nr() && a.LZeitModus_Bis_Nr() == b.LZeitModus_Bis_Nr()
        && a.fZeitAusserhalbJahr == b.fZeitAusserhalbJahr && a.fVorjahrRelJahresanf == b.fVorjahrRelJahresanf;
}

} // namespace

bool TEAGldAuswSpalteEx::SimpleGueltig(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    switch (range) {
    case szrGesamtJahr: return option >= 1 && option <= 2;
    case szrJahr: return option >= 1 && option <= 5;
    case szrQuartal: return option >= 1 && option <= 4 && expand != szeQuartale && expand != szeQuartaleMitSumme;
    case szrMonat: return option >= 1 && option <= 4 && expand == szeNicht;
    case szrCustom: break;
    }
    return false;
}

void TEAGldAuswSpalteEx::SetMeToSimple(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    if (!SimpleGueltig(range, expand, option))
        return;
    auto& r = Rec;
    r.fEinzelnDrucken = r.fEinzelnMitSumme = false;
    r.fZeitAusserhalbJahr = false;
    if (range == szrGesamtJahr || range == szrJahr) {
        r.fQuartalsweise = expand == szeQuartale || expand == szeQuartaleMitSumme;
        r.fEinzelnDrucken = expand != szeNicht;
        r.fEinzelnMitSumme = expand == szeQuartaleMitSumme || expand == szeMonateMitSumme;
    }
    switch (range) {
    case szrGesamtJahr:
        r.fVorjahrRelJahresanf = true;
        r.fRelMonat_Von = 0;
        r.fRelMonat_Bis = r.fQuartalsweise ? 3 : 11;
        r.SZeitModus_Von_Nr(easRelMonat1);
        r.SZeitModus_Bis_Nr(easRelMonat1);
        r.fRelJahr = option == 2 ? -1 : 0;
        break;
    case szrJahr:
        r.fVorjahrRelJahresanf = option == 3 || option == 5;
        r.fRelMonat_Von = r.fRelMonat_Bis = 0;
        r.SZeitModus_Von_Nr(easRelVonMonat);
        r.SZeitModus_Bis_Nr(easRelBisMonat);
        r.fRelJahr = option == 1 ? 0 : option <= 3 ? -1 : 1;
        break;
    case szrQuartal:
    case szrMonat:
        r.fQuartalsweise = range == szrQuartal;
        if (range == szrQuartal && (expand == szeMonate || expand == szeMonateMitSumme)) {
            r.fEinzelnDrucken = true;
            r.fEinzelnMitSumme = expand == szeMonateMitSumme;
        }
        r.SZeitModus_Von_Nr(easRelBisMonat);
        r.SZeitModus_Bis_Nr(easRelBisMonat);
        r.fVorjahrRelJahresanf = false;
        r.fRelMonat_Von = r.fRelMonat_Bis = option == 2 || option == 4 ? -1 : 0;
        r.fRelJahr = option <= 2 ? 0 : -1;
        break;
    case szrCustom: break;
    }
}

bool TEAGldAuswSpalteEx::GetMeIsSimple(TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option) const
{
    for (int r = szrGesamtJahr; r <= szrMonat; ++r)
        for (int e = szeNicht; e <= szeMonateMitSumme; ++e)
            for (int o = 1; o <= 5; ++o) {
                const auto rr = TEAGldAusSpalteZeitSimpleRange(r);
                const auto ee = TEAGldAusSpalteZeitSimpleExpand(e);
                if (!SimpleGueltig(rr, ee, o))
                    continue;
                TEAGldAuswSpalteEx probe;
                probe.Rec = Rec;
                probe.SetMeToSimple(rr, ee, o);
                if (gleicheZeit(probe.Rec, Rec)) {
                    range = rr;
                    expand = ee;
                    option = o;
                    return true;
                }
            }
    range = szrCustom;
    expand = szeNicht;
    option = 0;
    return false;
}
