// The simple period model of evaluation columns: every choice the column editor offers, applied to
// a column, reads back as that choice; the documented fields of a whole year in quarters; a period
// set by hand reads back as custom; a quarter chosen as one column no longer widens.

#include "app/evaluation/EAGldAuswSpalteSimple.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TBaseEAGldAuswSpalteRow spalte()
{
    // A column whose period fields hold what another choice left.
    TBaseEAGldAuswSpalteRow s {};
    s.fRelMonat_Von = -7;
    s.fRelMonat_Bis = 5;
    s.fRelJahr = 3;
    s.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelJaenner), EIDTEAGliederungSpalteZeit);
    s.fZeitModus_Bis_ID = qklayout::SEnum(int32_t(easRelJaenner), EIDTEAGliederungSpalteZeit);
    s.fEinzelnDrucken = s.fEinzelnMitSumme = s.fQuartalsweise = s.fZeitAusserhalbJahr = s.fVorjahrRelJahresanf = true;
    return s;
}

TEAGliederungSpalteZeit von(const TBaseEAGldAuswSpalteRow& s) { return TEAGliederungSpalteZeit(qklayout::LEnum(s.fZeitModus_Von_ID, EIDTEAGliederungSpalteZeit)); }
TEAGliederungSpalteZeit bis(const TBaseEAGldAuswSpalteRow& s) { return TEAGliederungSpalteZeit(qklayout::LEnum(s.fZeitModus_Bis_ID, EIDTEAGliederungSpalteZeit)); }

TEST(EAGldAuswSpalteSimple, EveryChoiceTheEditorOffersReadsBackAsThatChoice)
{
    struct Angebot {
        TEAGldAusSpalteZeitSimpleRange range;
        std::vector<TEAGldAusSpalteZeitSimpleExpand> expands;
        int optionen;
    };
    const std::vector<TEAGldAusSpalteZeitSimpleExpand> alle {szeNicht, szeQuartale, szeMonate, szeQuartaleMitSumme, szeMonateMitSumme};
    const Angebot angebote[] = {
        {szrGesamtJahr, alle, 2},
        {szrJahr, alle, 5},
        {szrQuartal, {szeNicht, szeMonate, szeMonateMitSumme}, 4},
        {szrMonat, {szeNicht}, 4},
    };
    for (const Angebot& a : angebote)
        for (TEAGldAusSpalteZeitSimpleExpand e : a.expands)
            for (int o = 1; o <= a.optionen; ++o) {
                TBaseEAGldAuswSpalteRow s = spalte();
                SetMeToSimple(s, a.range, e, o);
                TEAGldAusSpalteZeitSimpleRange r = szrCustom;
                TEAGldAusSpalteZeitSimpleExpand x = szeNicht;
                int opt = -1;
                GetMeIsSimple(s, r, x, opt);
                EXPECT_EQ(r, a.range) << a.range << "/" << e << "/" << o;
                EXPECT_EQ(x, e) << a.range << "/" << e << "/" << o;
                EXPECT_EQ(opt, o) << a.range << "/" << e << "/" << o;
                EXPECT_FALSE(s.fZeitAusserhalbJahr);
            }
}

TEST(EAGldAuswSpalteSimple, TheWholeYearInQuartersSetsItsFields)
{
    TBaseEAGldAuswSpalteRow s = spalte();
    SetMeToSimple(s, szrGesamtJahr, szeQuartale, 1);
    EXPECT_EQ(s.fRelMonat_Von, 0);
    EXPECT_EQ(s.fRelMonat_Bis, 3);
    EXPECT_TRUE(s.fQuartalsweise);
    EXPECT_TRUE(s.fEinzelnDrucken);
    EXPECT_FALSE(s.fEinzelnMitSumme);
    EXPECT_EQ(von(s), easRelMonat1);
    EXPECT_EQ(bis(s), easRelMonat1);
    EXPECT_EQ(s.fRelJahr, 0);
    EXPECT_TRUE(s.fVorjahrRelJahresanf);

    // The previous year to the same month, and the same number of months of the following year.
    struct Fall {
        int option, relJahr;
        bool relJahresanf;
    };
    for (const Fall& f : {Fall {2, -1, false}, Fall {3, -1, true}, Fall {5, 1, true}}) {
        TBaseEAGldAuswSpalteRow j = spalte();
        SetMeToSimple(j, szrJahr, szeNicht, f.option);
        EXPECT_EQ(j.fRelJahr, f.relJahr) << f.option;
        EXPECT_EQ(bool(j.fVorjahrRelJahresanf), f.relJahresanf) << f.option;
        EXPECT_EQ(von(j), easRelVonMonat);
        EXPECT_EQ(bis(j), easRelBisMonat);
        EXPECT_FALSE(j.fEinzelnDrucken || j.fEinzelnMitSumme || j.fQuartalsweise) << f.option;
    }
}

TEST(EAGldAuswSpalteSimple, APeriodSetByHandReadsBackAsCustomAndACustomChoiceChangesNothing)
{
    TBaseEAGldAuswSpalteRow s = spalte();
    TEAGldAusSpalteZeitSimpleRange r = szrJahr;
    TEAGldAusSpalteZeitSimpleExpand x = szeMonate;
    int opt = 3;
    GetMeIsSimple(s, r, x, opt);
    EXPECT_EQ(r, szrCustom);
    EXPECT_EQ(opt, 0);
    EXPECT_EQ(x, szeMonate) << "the widening keeps the caller's value";
    SetMeToSimple(s, szrCustom, szeNicht, 1);
    EXPECT_EQ(s.fRelMonat_Von, -7);
    EXPECT_EQ(s.fRelJahr, 3);
    EXPECT_TRUE(s.fZeitAusserhalbJahr);
}

TEST(EAGldAuswSpalteSimple, AQuarterChosenAsOneColumnNoLongerWidens)
{
    TBaseEAGldAuswSpalteRow s = spalte();
    SetMeToSimple(s, szrQuartal, szeMonateMitSumme, 2);
    EXPECT_TRUE(s.fEinzelnDrucken && s.fEinzelnMitSumme);
    EXPECT_EQ(s.fRelMonat_Von, -1);
    SetMeToSimple(s, szrQuartal, szeNicht, 3);
    EXPECT_FALSE(s.fEinzelnDrucken || s.fEinzelnMitSumme);
    EXPECT_TRUE(s.fQuartalsweise);
    EXPECT_EQ(s.fRelMonat_Von, 0);
    EXPECT_EQ(s.fRelJahr, -1);
    SetMeToSimple(s, szrMonat, szeMonate, 1);
    EXPECT_FALSE(s.fQuartalsweise || s.fEinzelnDrucken) << "a month is one column";
}

} // namespace
