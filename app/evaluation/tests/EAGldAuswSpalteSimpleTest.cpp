// The simple period model of evaluation columns: the date fields each choice stores (also the
// choices the column editor has no button for), every offered choice found again from its fields,
// and fields that match no offered choice read back as custom.

#include "app/evaluation/EAGldAuswSpalteSimple.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Checks the translation between a simple period choice (range, widening, option number) and the
// date fields of a column row, in both directions. SetMeToSimple writes a choice into a row that
// verdreht has filled with contrary values, and felder reduces the row to a comparable snapshot.
// The table in angebote lists the offered choices; it is compared with SimpleAngeboten and drives
// the round trip through GetMeIsSimple. The last test changes a stored choice and expects it to
// read as custom.
TEAGliederungSpalteZeit von(const TBaseEAGldAuswSpalteRow& s) { return TEAGliederungSpalteZeit(qklayout::LEnum(s.fZeitModus_Von_ID, EIDTEAGliederungSpalteZeit)); }
TEAGliederungSpalteZeit bis(const TBaseEAGldAuswSpalteRow& s) { return TEAGliederungSpalteZeit(qklayout::LEnum(s.fZeitModus_Bis_ID, EIDTEAGliederungSpalteZeit)); }

// The snapshot leaves out fZeitAusserhalbJahr, which is why the tests check that field separately.
// A field added here must also go into felder, operator== and operator<<, or a difference in it
// stays unseen.
struct Felder {
    int von, bis, jahr;
    TEAGliederungSpalteZeit modusVon, modusBis;
    bool quartalsweise, einzeln, mitSumme, vorjahrRel;
};

Felder felder(const TBaseEAGldAuswSpalteRow& r)
{
    return {r.fRelMonat_Von, r.fRelMonat_Bis, r.fRelJahr, von(r), bis(r), bool(r.fQuartalsweise), bool(r.fEinzelnDrucken), bool(r.fEinzelnMitSumme),
            bool(r.fVorjahrRelJahresanf)};
}

bool operator==(const Felder& a, const Felder& b)
{
    return a.von == b.von && a.bis == b.bis && a.jahr == b.jahr && a.modusVon == b.modusVon && a.modusBis == b.modusBis
        && a.quartalsweise == b.quartalsweise && a.einzeln == b.einzeln && a.mitSumme == b.mitSumme && a.vorjahrRel == b.vorjahrRel;
}

// GoogleTest prints both sides of a failed EXPECT_EQ through this operator. It finds it by the
// argument type, so it has to stay in the same namespace as Felder.
std::ostream& operator<<(std::ostream& o, const Felder& f)
{
    return o << f.von << ".." << f.bis << " jahr " << f.jahr << " modi " << int(f.modusVon) << '/' << int(f.modusBis) << " q" << f.quartalsweise
             << " e" << f.einzeln << " s" << f.mitSumme << " vj" << f.vorjahrRel;
}

// A column whose date fields are all set the other way (as another choice or a hand edit left
// them, widened into single periods), so each stored field shows.
TBaseEAGldAuswSpalteRow verdreht()
{
    TBaseEAGldAuswSpalteRow s {};
    // No offered choice stores a month offset of 7 or a year offset of 5. Where an expected row
    // below still holds these numbers, SetMeToSimple must have left the field untouched.
    s.fRelMonat_Von = s.fRelMonat_Bis = 7;
    s.fRelJahr = 5;
    s.fZeitModus_Von_ID = qklayout::SEnum(int32_t(easRelJaenner), EIDTEAGliederungSpalteZeit);
    s.fZeitModus_Bis_ID = qklayout::SEnum(int32_t(easRelJaenner), EIDTEAGliederungSpalteZeit);
    s.fQuartalsweise = s.fEinzelnDrucken = s.fEinzelnMitSumme = s.fZeitAusserhalbJahr = s.fVorjahrRelJahresanf = true;
    return s;
}

TEST(EAGldAuswSpalteSimple, EachChoiceStoresItsDateFields)
{
    // With quartalsweise the offsets count quarters, so 0 to 3 spans the year where single months
    // need 0 to 11. For szrJahr, options 2 and 3 both store year offset -1 and differ only in
    // vorjahrRel; options 4 and 5 differ in the same way at +1.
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
        {szrJahr, szeNicht, 5, {0, 0, 1, easRelVonMonat, easRelBisMonat, false, false, false, true}},
        {szrJahr, szeQuartale, 4, {0, 0, 1, easRelVonMonat, easRelBisMonat, true, true, false, false}},
        {szrJahr, szeMonateMitSumme, 5, {0, 0, 1, easRelVonMonat, easRelBisMonat, false, true, true, true}},
        {szrQuartal, szeNicht, 1, {0, 0, 0, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrQuartal, szeMonate, 2, {-1, -1, 0, easRelBisMonat, easRelBisMonat, true, true, false, false}},
        {szrQuartal, szeMonateMitSumme, 3, {0, 0, -1, easRelBisMonat, easRelBisMonat, true, true, true, false}},
        {szrQuartal, szeNicht, 3, {0, 0, -1, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrQuartal, szeNicht, 4, {-1, -1, -1, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrMonat, szeNicht, 1, {0, 0, 0, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        {szrMonat, szeNicht, 2, {-1, -1, 0, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        {szrMonat, szeNicht, 3, {0, 0, -1, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        {szrMonat, szeNicht, 4, {-1, -1, -1, easRelBisMonat, easRelBisMonat, false, false, false, false}},
        // Choices without a button: an option the range lacks leaves the year offset (and for a
        // quarter or month the month offsets), a quarter or month not widened into months is one column.
        {szrGesamtJahr, szeNicht, 3, {0, 11, 5, easRelMonat1, easRelMonat1, false, false, false, true}},
        {szrJahr, szeNicht, 0, {0, 0, 5, easRelVonMonat, easRelBisMonat, false, false, false, false}},
        {szrQuartal, szeQuartale, 1, {0, 0, 0, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrQuartal, szeQuartaleMitSumme, 2, {-1, -1, 0, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrQuartal, szeNicht, 5, {7, 7, 5, easRelBisMonat, easRelBisMonat, true, false, false, false}},
        {szrMonat, szeMonate, 1, {0, 0, 0, easRelBisMonat, easRelBisMonat, false, false, false, false}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "range " << int(f.range) << " expand " << int(f.expand) << " option " << f.option);
        // A new contrary row for each case, since fields a choice leaves alone would otherwise
        // carry over from the case before.
        TBaseEAGldAuswSpalteRow s = verdreht();
        SetMeToSimple(s, f.range, f.expand, f.option);
        EXPECT_EQ(felder(s), f.erwartet);
        EXPECT_FALSE(s.fZeitAusserhalbJahr) << "every choice keeps the dates inside the year";
    }
}

TEST(EAGldAuswSpalteSimple, ACustomChoiceLeavesTheColumnAlone)
{
    // The widening must make no difference for szrCustom, so the loop walks through all of its
    // values. It relies on the enumerators from szeNicht to szeMonateMitSumme being consecutive.
    for (int e = szeNicht; e <= szeMonateMitSumme; ++e) {
        TBaseEAGldAuswSpalteRow s = verdreht();
        SetMeToSimple(s, szrCustom, TEAGldAusSpalteZeitSimpleExpand(e), 1);
        EXPECT_EQ(felder(s), felder(verdreht())) << e;
        EXPECT_TRUE(s.fZeitAusserhalbJahr) << e;
    }
}

// The choices the column editor has buttons for.
struct Angebot {
    TEAGldAusSpalteZeitSimpleRange range;
    std::vector<TEAGldAusSpalteZeitSimpleExpand> expands;
    // The highest option number. Options count from 1, so 0 is not offered for any range.
    int optionen;
};

const std::vector<Angebot>& angebote()
{
    // Static, like the table below, so both are built once and the returned reference stays valid
    // after the call.
    static const std::vector<TEAGldAusSpalteZeitSimpleExpand> alle {szeNicht, szeQuartale, szeMonate, szeQuartaleMitSumme, szeMonateMitSumme};
    static const std::vector<Angebot> a {
        {szrGesamtJahr, alle, 2},
        {szrJahr, alle, 5},
        {szrQuartal, {szeNicht, szeMonate, szeMonateMitSumme}, 4},
        {szrMonat, {szeNicht}, 4},
    };
    return a;
}

// Answers from the table above instead of asking SimpleAngeboten, so the two can be compared.
// szrCustom has no entry and therefore gives false for every widening and option.
bool angeboten(int r, int e, int o)
{
    for (const Angebot& a : angebote())
        if (int(a.range) == r && o >= 1 && o <= a.optionen)
            for (TEAGldAusSpalteZeitSimpleExpand x : a.expands)
                if (int(x) == e)
                    return true;
    return false;
}

TEST(EAGldAuswSpalteSimple, TheOfferedChoicesAreTheEditorsButtons)
{
    // The longest row has options 1 to 5, so 0 to 6 goes one step past both ends and also proves
    // that the neighbours are refused.
    for (int r = szrGesamtJahr; r <= szrCustom; ++r)
        for (int e = szeNicht; e <= szeMonateMitSumme; ++e)
            for (int o = 0; o <= 6; ++o)
                EXPECT_EQ(SimpleAngeboten(TEAGldAusSpalteZeitSimpleRange(r), TEAGldAusSpalteZeitSimpleExpand(e), o), angeboten(r, e, o))
                    << r << "/" << e << "/" << o;
}

TEST(EAGldAuswSpalteSimple, EveryOfferedChoiceReadsBackAsThatChoice)
{
    // These loops cover 5*2 + 5*5 + 3*4 + 1*4 = 51 choices. The round trip holds only while no two
    // of them store the same fields, so a new choice needs a combination of its own.
    for (const Angebot& a : angebote())
        for (TEAGldAusSpalteZeitSimpleExpand e : a.expands)
            for (int o = 1; o <= a.optionen; ++o) {
                SCOPED_TRACE(testing::Message() << "range " << int(a.range) << " expand " << int(e) << " option " << o);
                TBaseEAGldAuswSpalteRow s = verdreht();
                SetMeToSimple(s, a.range, e, o);
                // szrCustom and -1 belong to no offered choice, so a result that GetMeIsSimple
                // fails to write shows up in the comparisons.
                TEAGldAusSpalteZeitSimpleRange r = szrCustom;
                TEAGldAusSpalteZeitSimpleExpand x = szeNicht;
                int opt = -1;
                EXPECT_TRUE(GetMeIsSimple(s, r, x, opt));
                EXPECT_EQ(r, a.range);
                EXPECT_EQ(x, e);
                EXPECT_EQ(opt, o);
            }
}

TEST(EAGldAuswSpalteSimple, FieldsMatchingNoOfferedChoiceReadAsCustom)
{
    // Apart from the last entry, each change touches one field of a valid choice, so a single
    // deviation must be enough. A month offset of 5, for example, turns the stored 0 to 11 into
    // half a year.
    const auto aendern = std::initializer_list<void (*)(TBaseEAGldAuswSpalteRow&)> {
        [](TBaseEAGldAuswSpalteRow& r) { r.fZeitAusserhalbJahr = true; },
        [](TBaseEAGldAuswSpalteRow& r) { r.fRelMonat_Bis = 5; },
        [](TBaseEAGldAuswSpalteRow& r) { r.fZeitModus_Bis_ID = qklayout::SEnum(int32_t(easRelJaenner), EIDTEAGliederungSpalteZeit); },
        // A year offset only an option without a button would keep.
        [](TBaseEAGldAuswSpalteRow& r) { r.fRelJahr = -2; },
        [](TBaseEAGldAuswSpalteRow& r) { r.fEinzelnMitSumme = true; },
        // Everything as another choice or a hand edit left it.
        [](TBaseEAGldAuswSpalteRow& r) { r = verdreht(); },
    };
    for (auto f : aendern) {
        TBaseEAGldAuswSpalteRow s {};
        // The starting point is the whole year as one column: offsets 0 to 11 from easRelMonat1
        // with year offset 0.
        SetMeToSimple(s, szrGesamtJahr, szeNicht, 1);
        f(s);
        // The start values are deliberately not the custom result. Range and option must be
        // overwritten with szrCustom and 0, whereas szeMonate has to survive the call.
        TEAGldAusSpalteZeitSimpleRange r = szrMonat;
        TEAGldAusSpalteZeitSimpleExpand e = szeMonate;
        int o = 3;
        EXPECT_FALSE(GetMeIsSimple(s, r, e, o));
        EXPECT_EQ(r, szrCustom);
        EXPECT_EQ(e, szeMonate) << "the widening keeps the caller's value";
        EXPECT_EQ(o, 0);
    }
}

} // namespace
