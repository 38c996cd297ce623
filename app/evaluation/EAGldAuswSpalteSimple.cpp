/*
 * Turns a choice of range, widening and option into ten period fields of a column and finds the
 * choice back by trial. No field records the choice itself: GetMeIsSimple applies SetMeToSimple to
 * a copy of the column for the combinations SimpleAngeboten admits and compares the fields through
 * periode. The three functions therefore have to change together, or a column set here would be
 * read back as szrCustom.
 */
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
    // A field that SetMeToSimple writes but this tuple lacks would be ignored when the choice is
    // read back.
    return std::make_tuple(int32_t(s.fRelMonat_Von), int32_t(s.fRelMonat_Bis), int32_t(s.fRelJahr), int32_t(s.fZeitModus_Von_ID),
                           int32_t(s.fZeitModus_Bis_ID), bool(s.fVorjahrRelJahresanf), bool(s.fEinzelnDrucken), bool(s.fEinzelnMitSumme),
                           bool(s.fQuartalsweise), bool(s.fZeitAusserhalbJahr));
}

} // namespace

// An option outside those of the range leaves fRelJahr as it was, and for a quarter or month
// fRelMonat_Von and fRelMonat_Bis as well.
void SetMeToSimple(TBaseEAGldAuswSpalteRow& s, TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    switch (range) {
    case szrGesamtJahr:
    case szrJahr:
        // The widening splits into three flags: szeQuartaleMitSumme sets all three, szeMonate only
        // fEinzelnDrucken.
        s.fQuartalsweise = expand == szeQuartale || expand == szeQuartaleMitSumme;
        s.fEinzelnDrucken = expand != szeNicht;
        s.fEinzelnMitSumme = expand == szeQuartaleMitSumme || expand == szeMonateMitSumme;
        s.fZeitAusserhalbJahr = false;
        if (range == szrGesamtJahr) {
            s.fVorjahrRelJahresanf = true;
            s.fRelMonat_Von = 0;
            // The bounds count from zero in the unit chosen by fQuartalsweise, which must be set
            // by now: 0 to 3 are four quarters, 0 to 11 twelve months.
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
            // Options 2 and 3 both give year -1, options 4 and 5 both year 1; fVorjahrRelJahresanf
            // alone tells each pair apart.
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
        // Month and year offset are set independently: option 2 gives month -1 in year 0, option 3
        // month 0 in year -1, option 4 month -1 in year -1.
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

bool SimpleAngeboten(TEAGldAusSpalteZeitSimpleRange range, TEAGldAusSpalteZeitSimpleExpand expand, int option)
{
    switch (range) {
    case szrGesamtJahr: return option >= 1 && option <= 2;
    case szrJahr: return option >= 1 && option <= 5;
    // szeQuartale is left out because it would set the same fields as szeNicht, so the choice
    // could not be told from them.
    case szrQuartal: return option >= 1 && option <= 4 && (expand == szeNicht || expand == szeMonate || expand == szeMonateMitSumme);
    case szrMonat: return option >= 1 && option <= 4 && expand == szeNicht;
    case szrCustom: break;
    }
    return false;
}

bool GetMeIsSimple(const TBaseEAGldAuswSpalteRow& s, TEAGldAusSpalteZeitSimpleRange& range, TEAGldAusSpalteZeitSimpleExpand& expand, int& option)
{
    // Only offered choices are tried: an option a range has no button for would leave the year
    // offset as it stands and so match a period set by hand.
    const auto ist = periode(s);
    // The loops run over the enumerators by number, so a new range has to stand before szrMonat to
    // be tried.
    for (int r = szrGesamtJahr; r <= szrMonat; ++r)
        for (int e = szeNicht; e <= szeMonateMitSumme; ++e)
            for (int o = 1; o <= 5; ++o) {
                const auto rr = TEAGldAusSpalteZeitSimpleRange(r);
                const auto ee = TEAGldAusSpalteZeitSimpleExpand(e);
                if (!SimpleAngeboten(rr, ee, o))
                    continue;
                TBaseEAGldAuswSpalteRow versuch = s;
                SetMeToSimple(versuch, rr, ee, o);
                if (periode(versuch) == ist) {
                    range = rr;
                    expand = ee;
                    option = o;
                    return true;
                }
            }
    range = szrCustom;
    option = 0;
    return false;
}
