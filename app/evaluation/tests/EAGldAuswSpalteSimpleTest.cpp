// The simple period settings of a column: the date fields each one stores, every one found again
// from its fields, and fields that match none.

#include "app/evaluation/EAGldAuswResult.h"

#include <gtest/gtest.h>

namespace {

struct Felder {
    int von, bis, jahr;
    TEAGliederungSpalteZeit modusVon, modusBis;
    bool quartalsweise, einzeln, mitSumme, vorjahrRel;
};

Felder felder(const TEAGldAuswSpaltenRec& r)
{
    return {r.fRelMonat_Von, r.fRelMonat_Bis, r.fRelJahr, r.LZeitModus_Von_Nr(), r.LZeitModus_Bis_Nr(), r.fQuartalsweise,
            r.fEinzelnDrucken, r.fEinzelnMitSumme, r.fVorjahrRelJahresanf};
}

bool operator==(const Felder& a, const Felder& b)
{
    return a.von == b.von && a.bis == b.bis && a.jahr == b.jahr && a.modusVon == b.modusVon && a.modusBis == b.modusBis
        && a.quartalsweise == b.quartalsweise && a.einzeln == b.einzeln && a.mitSumme == b.mitSumme && a.vorjahrRel == b.vorjahrRel;
}

std::ostream& operator<<(std::ostream& o, const Felder& f)
{
    return o << f.von << ".." << f.bis << " jahr " << f.jahr << " modi " << int(f.modusVon) << '/' << int(f.modusBis) << " q" << f.quartalsweise
             << " e" << f.einzeln << " s" << f.mitSumme << " vj" << f.vorjahrRel;
}

// A column whose date fields are all set the other way, so each stored field shows.
TEAGldAuswSpalteEx verdreht()
{
    TEAGldAuswSpalteEx s;
    auto& r = s.Rec;
    r.fRelMonat_Von = r.fRelMonat_Bis = 7;
    r.fRelJahr = 5;
    r.SZeitModus_Von_Nr(easRelJaenner);
    r.SZeitModus_Bis_Nr(easRelJaenner);
    r.fQuartalsweise = r.fEinzelnDrucken = r.fEinzelnMitSumme = r.fZeitAusserhalbJahr = true;
    r.fVorjahrRelJahresanf = true;
    return s;
}

TEST(EAGldAuswSpalteSimple, EachPresetStoresItsDateFields)
{
    const struct {
        TEAGldAusSpalteZeitSimpleRange range;
        TEAGldAusSpalteZeitSimpleExpand expand;
        int option;
        Felder erwartet;
    } faelle[] = {
        {szrGesamtJahr, szeNicht, 1, {0, 11, 0, easRelMonat1, easRelMonat1, false, false, false, true}},
        {szrGesamtJahr, szeNicht, 2, {0, 11, -1, easRelMonat1, easRelMonat1, false, false, false, true}},
        {szrGesamtJahr, szeQuartale, 1, {0, 3, 0, easRelMonat1, easRelMonat1, true, true, false, true}},
        {szrGesamtJahr, szeQuartaleMitSumme, 1, {0, 3, 0, easRelMonat1, easRelMonat1, true, true, true, true}},
        {szrGesamtJahr, szeMonate, 2, {0, 11, -1, easRelMonat1, easRelMonat1, false, true, false, true}},
        {szrGesamtJahr, szeMonateMitSumme, 1, {0, 11, 0, easRelMonat1, easRelMonat1, false, true, true, true}},
        {szrJahr, szeNicht, 1, {0, 0, 0, easRelVonMonat, easRelBisMonat, false, false, false, false}},
        {szrJahr, szeNicht, 2, {0, 0, -1, easRelVonMonat, easRelBisMonat, false, false, false, false}},
        {szrJahr, szeNicht, 3, {0, 0, -1, easRelVonMonat, easRelBisMonat, false, false, false, true}},
        {szrJahr, szeQuartale, 4, {0, 0, 1, easRelVonMonat, easRelBisMonat, true, true, false, false}},
        {szrJahr, szeMonateMitSumme, 5, {0, 0, 1, easRelVonMonat, easRelBisMonat, false, true, true, true}},
        {szrQuartal, szeNicht, 1, {0, 0, 0, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrQuartal, szeMonate, 2, {-1, -1, 0, easRelBisMonat, easRelBisMonat, true, true, false, false}},
        {szrQuartal, szeMonateMitSumme, 3, {0, 0, -1, easRelBisMonat, easRelBisMonat, true, true, true, false}},
        {szrQuartal, szeNicht, 4, {-1, -1, -1, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrMonat, szeNicht, 1, {0, 0, 0, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        {szrMonat, szeNicht, 2, {-1, -1, 0, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        {szrMonat, szeNicht, 3, {0, 0, -1, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        {szrMonat, szeNicht, 4, {-1, -1, -1, easRelBisMonat, easRelBisMonat, false, false, false, false}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "range " << int(f.range) << " expand " << int(f.expand) << " option " << f.option);
        TEAGldAuswSpalteEx s = verdreht();
        s.SetMeToSimple(f.range, f.expand, f.option);
        EXPECT_EQ(felder(s.Rec), f.erwartet);
        EXPECT_FALSE(s.Rec.fZeitAusserhalbJahr) << "every preset keeps the dates inside the year";
    }
}

TEST(EAGldAuswSpalteSimple, SettingsWithoutMeaningLeaveTheColumnAlone)
{
    const struct {
        TEAGldAusSpalteZeitSimpleRange range;
        TEAGldAusSpalteZeitSimpleExpand expand;
        int option;
    } faelle[] = {{szrCustom, szeNicht, 0}, {szrGesamtJahr, szeNicht, 3}, {szrQuartal, szeQuartale, 1}, {szrMonat, szeMonate, 1}, {szrJahr, szeNicht, 0}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "range " << int(f.range) << " expand " << int(f.expand) << " option " << f.option);
        TEAGldAuswSpalteEx s = verdreht();
        s.SetMeToSimple(f.range, f.expand, f.option);
        EXPECT_EQ(felder(s.Rec), felder(verdreht().Rec));
        EXPECT_TRUE(s.Rec.fZeitAusserhalbJahr);
    }
}

TEST(EAGldAuswSpalteSimple, EveryPresetIsFoundAgainFromItsFields)
{
    int gefunden = 0;
    for (int r = szrGesamtJahr; r <= szrCustom; ++r)
        for (int e = szeNicht; e <= szeMonateMitSumme; ++e)
            for (int o = 0; o <= 5; ++o) {
                const auto range = TEAGldAusSpalteZeitSimpleRange(r);
                const auto expand = TEAGldAusSpalteZeitSimpleExpand(e);
                if (!TEAGldAuswSpalteEx::SimpleGueltig(range, expand, o))
                    continue;
                SCOPED_TRACE(testing::Message() << "range " << r << " expand " << e << " option " << o);
                TEAGldAuswSpalteEx s = verdreht();
                s.SetMeToSimple(range, expand, o);
                TEAGldAusSpalteZeitSimpleRange rr = szrCustom;
                TEAGldAusSpalteZeitSimpleExpand ee = szeNicht;
                int oo = -1;
                EXPECT_TRUE(s.GetMeIsSimple(rr, ee, oo));
                EXPECT_EQ(int(rr), r);
                EXPECT_EQ(int(ee), e);
                EXPECT_EQ(oo, o);
                ++gefunden;
            }
    // Whole year 5 splits x 2, from-to 5 x 5, quarter 3 x 4, month 4.
    EXPECT_EQ(gefunden, 10 + 25 + 12 + 4);
}

TEST(EAGldAuswSpalteSimple, FieldsMatchingNoPresetReadAsCustom)
{
    const auto aendern = std::initializer_list<void (*)(TEAGldAuswSpaltenRec&)> {
        [](TEAGldAuswSpaltenRec& r) { r.fZeitAusserhalbJahr = true; },
        [](TEAGldAuswSpaltenRec& r) { r.fRelMonat_Bis = 5; },
        [](TEAGldAuswSpaltenRec& r) { r.SZeitModus_Bis_Nr(easRelJaenner); },
        [](TEAGldAuswSpaltenRec& r) { r.fRelJahr = -2; },
        [](TEAGldAuswSpaltenRec& r) { r.fEinzelnMitSumme = true; },
    };
    for (auto f : aendern) {
        TEAGldAuswSpalteEx s;
        s.SetMeToSimple(szrGesamtJahr, szeNicht, 1);
        f(s.Rec);
        TEAGldAusSpalteZeitSimpleRange r = szrMonat;
        TEAGldAusSpalteZeitSimpleExpand e = szeMonate;
        int o = 3;
        EXPECT_FALSE(s.GetMeIsSimple(r, e, o));
        EXPECT_EQ(r, szrCustom);
        EXPECT_EQ(e, szeNicht);
        EXPECT_EQ(o, 0);
    }
}

} // namespace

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
