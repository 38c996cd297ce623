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

#include "app/evaluation/EAGldAuswSpalteSimple.h"

#include <tuple>

namespace {

void zeitModus(TBaseEAGldAuswSpalteRow& s, TEAGliederungSpalteZeit von, TEAGliederungSpalteZeit bis)
{
    s.fZeitModus_Von_ID = qklayout::SEnum(int32_t(von), EIDTEAGliederungSpalteZeit);
    s.fZeitModus_Bis_ID = qklayout::SEnum(int32_t(bis), EIDTEAGliederungSpalteZeit);
}

// The ten period fields the simple model sets.
auto periode(const TBaseEAGldAuswSpalteRow& s)
{
    return std::make_tuple(int32_t(s.fRelMonat_Von), int32_t(s.fRelMonat_Bis), int32_t(s.fRelJahr), int32_t(s.fZeitModus_Von_ID),
                           int32_t(s.fZeitModus_Bis_ID), bool(s.fVorjahrRelJahresanf), bool(s.fEinzelnDrucken), bool(s.fEinzelnMitSumme),
                           bool(s.fQuartalsweise), bool(s.fZeitAusserhalbJahr));
}

// The widenings the column editor offers per range.
bool angeboten(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand)
{
    switch (range) {
    case szrQuartal: return expand == szeNicht || expand == szeMonate || expand == szeMonateMitSumme;
    case szrMonat: return expand == szeNicht;
    default: return true;
    }
}

} // namespace

void SetMeToSimple(TBaseEAGldAuswSpalteRow& s, TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    switch (range) {
    case szrGesamtJahr:
    case szrJahr:
        s.fQuartalsweise = expand == szeQuartale || expand == szeQuartaleMitSumme;
        s.fEinzelnDrucken = expand != szeNicht;
        s.fEinzelnMitSumme = expand == szeQuartaleMitSumme || expand == szeMonateMitSumme;
        s.fZeitAusserhalbJahr = false;
        if (range == szrGesamtJahr) {
            s.fVorjahrRelJahresanf = true;
            s.fRelMonat_Von = 0;
            s.fRelMonat_Bis = s.fQuartalsweise ? 3 : 11;
            zeitModus(s, easRelMonat1, easRelMonat1);
            if (option == 1)
                s.fRelJahr = 0;
            else if (option == 2)
                s.fRelJahr = -1;
        } else {
            s.fVorjahrRelJahresanf = false;
            s.fRelMonat_Von = 0;
            s.fRelMonat_Bis = 0;
            zeitModus(s, easRelVonMonat, easRelBisMonat);
            static const int jahre[] = {0, -1, -1, 1, 1};
            if (option >= 1 && option <= 5) {
                s.fRelJahr = jahre[option - 1];
                s.fVorjahrRelJahresanf = option == 3 || option == 5;
            }
        }
        return;
    case szrQuartal:
    case szrMonat:
        s.fQuartalsweise = range == szrQuartal;
        // Only a quarter widens, and only into its months; otherwise the column is one period.
        s.fEinzelnDrucken = range == szrQuartal && (expand == szeMonate || expand == szeMonateMitSumme);
        s.fEinzelnMitSumme = range == szrQuartal && expand == szeMonateMitSumme;
        zeitModus(s, easRelBisMonat, easRelBisMonat);
        s.fZeitAusserhalbJahr = false;
        s.fVorjahrRelJahresanf = false;
        if (option == 1 || option == 3)
            s.fRelMonat_Von = s.fRelMonat_Bis = 0;
        else if (option == 2 || option == 4)
            s.fRelMonat_Von = s.fRelMonat_Bis = -1;
        if (option == 1 || option == 2)
            s.fRelJahr = 0;
        else if (option == 3 || option == 4)
            s.fRelJahr = -1;
        return;
    case szrCustom: return;
    }
}

void GetMeIsSimple(const TBaseEAGldAuswSpalteRow& s, TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option)
{
    const auto ist = periode(s);
    bool gefunden = false;
    for (int r = szrGesamtJahr; r <= szrMonat; ++r)
        for (int e = szeNicht; e <= szeMonateMitSumme; ++e) {
            if (!angeboten(TEAGldAusSpalteZeitSimpleRange(r), TEAGldAusSpalteZeitSimpleExpand(e)))
                continue;
            // Each trial starts from the column itself; within a widening the first option counts.
            for (int o = 1; o <= 5; ++o) {
                TBaseEAGldAuswSpalteRow versuch = s;
                SetMeToSimple(versuch, TEAGldAusSpalteZeitSimpleRange(r), TEAGldAusSpalteZeitSimpleExpand(e), o);
                if (periode(versuch) != ist)
                    continue;
                range = TEAGldAusSpalteZeitSimpleRange(r);
                expand = TEAGldAusSpalteZeitSimpleExpand(e);
                option = o;
                gefunden = true;
                break;
            }
        }
    if (!gefunden) {
        range = szrCustom;
        option = 0;
    }
}
