// Format sets and their options: the line kinds and parts an option applies to, the identity
// text of a set, the key of group and code, and the options that go with their set.

#include "MandantFixture.h"

#include "datamodel/records/DMandantKlEAFormat.h"

#include <limits>
#include <vector>

namespace {

// Builds format sets and options directly in the test database and counts the options left for a
// set.
class EAFormatTest : public MandantFixture {
protected:
    static std::unique_ptr<TEAFormatierung> formatSet(TEAFormatgruppe gruppe, int32_t code)
    {
        return qktest::MandantTestDb::Insert<TEAFormatierung>([&](TEAFormatierung& f) {
            f.SFormatGruppe_Nr(gruppe);
            f.fCode = code;
            f.SMatchcode(QStringLiteral("Test"));
        });
    }

    // The inserted object is dropped at once. The row stays in the database, where the tests find
    // it through the ID of its set.
    static void option(int32_t setID, int32_t level, int32_t sortierung, TEAFormatOptionType typ)
    {
        qktest::MandantTestDb::Insert<TEAFormatOption>([&](TEAFormatOption& o) {
            o.fEAFormatierung_ID = setID;
            o.fFuerLevel = level;
            o.fSortierung = sortierung;
            o.fOption = typ;
        });
    }

    static int optionenVon(int32_t setID)
    {
        TEAFormatOption o;
        o.GetPB()->SetStatusFilter({4, 9});
        // The search starts at the smallest possible level and sort number, because levels may be
        // negative: starting at level 0 would miss the options the tests store at level -1.
        o.SetKeyEAFormatierungIDFuerLevelSortierungID(setID, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(), 0);
        int n = 0;
        // The key begins with the ID of the set, so its options lie next to each other and the
        // count can stop at the first record of another set. A set without options gives 0.
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fEAFormatierung_ID == setID; o.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(EAFormatTest, LineKindsAndPartsMapOntoTheirFlags)
{
    // Each row holds the set that is written, the three flags expected from it and the set read
    // back. The last two differ where the general kind is included: {effAllgemein, effDaten} comes
    // back as {effDaten}.
    const struct {
        TEAFormatFuerSet fuer;
        bool ueberschr, summe, daten;
        TEAFormatFuerSet zurueck;
    } faelle[] = {
        {{}, false, false, false, {}},
        {{effUeberschrift}, true, false, false, {effUeberschrift}},
        {{effSumme, effDaten}, false, true, true, {effSumme, effDaten}},
        // The general kind is never stored.
        {{effAllgemein, effDaten}, false, false, true, {effDaten}},
        {{effAllgemein, effUeberschrift, effSumme, effDaten}, true, true, true, {effUeberschrift, effSumme, effDaten}},
    };
    for (const auto& f : faelle) {
        TEAFormatOption o;
        o.Init();
        o.SFormatFuer(f.fuer);
        EXPECT_EQ(bool(o.fFormatFuer_Ueberschr), f.ueberschr);
        EXPECT_EQ(bool(o.fFormatFuer_Summe), f.summe);
        EXPECT_EQ(bool(o.fFormatFuer_Daten), f.daten);
        EXPECT_TRUE(o.LFormatFuer() == f.zurueck);
        EXPECT_FALSE(o.LFormatFuer().contains(effAllgemein));
    }

    // The parts follow the same rule with two flags: the general part sets neither of them and is
    // absent when read back.
    const struct {
        TEAFormatFuer2Set fuer2;
        bool bezeichn, werte;
        TEAFormatFuer2Set zurueck;
    } faelle2[] = {
        {{}, false, false, {}},
        {{ef2Bezeichnung}, true, false, {ef2Bezeichnung}},
        {{ef2Allgemein, ef2Werte}, false, true, {ef2Werte}},
    };
    for (const auto& f : faelle2) {
        TEAFormatOption o;
        o.Init();
        o.SFormatFuer2(f.fuer2);
        EXPECT_EQ(bool(o.fFormatFuer2_Bezeichn), f.bezeichn);
        EXPECT_EQ(bool(o.fFormatFuer2_Werte), f.werte);
        EXPECT_TRUE(o.LFormatFuer2() == f.zurueck);
    }
}

TEST_F(EAFormatTest, IdTextNamesGroupAndCode)
{
    auto f = formatSet(eafSpalte, 3);
    EXPECT_EQ(f->IdText(), QStringLiteral("Formatierung für Spaltenformatierung Code: 3"));
    ASSERT_NE(f->LFormatGruppe(), nullptr);
    EXPECT_EQ(f->LFormatGruppe()->GetOrdinal(), int32_t(eafSpalte));
    // Without a group the getter returns null, so callers have to test the result before they ask
    // for the ordinal.
    f->SFormatGruppe(nullptr);
    EXPECT_EQ(f->LFormatGruppe(), nullptr);
}

TEST_F(EAFormatTest, GroupAndCodeAreUnique)
{
    formatSet(eafReihe, 7);
    TEAFormatierung zweit;
    zweit.Init();
    zweit.SFormatGruppe_Nr(eafReihe);
    zweit.fCode = 7;
    // The filter admits the status of a duplicate key, so Insert returns and leaves 5 to be
    // checked. The helper formatSet is not used for the second set because its failure has to be
    // examined here.
    zweit.GetPB()->SetStatusFilter({5});
    zweit.GetPB()->Insert();
    EXPECT_EQ(zweit.GetPB()->status(), 5);
    // The same code in another group is another set.
    EXPECT_NO_THROW(formatSet(eafSpalte, 7));
}

TEST_F(EAFormatTest, OptionsAreListedInLevelOrderAndGoWithTheirSet)
{
    auto f = formatSet(eafReihe, 1);
    auto andere = formatSet(eafReihe, 2);
    // The options are inserted as (2,1), (-1,2), (-1,1), which is not the order expected later.
    // The list must therefore be sorted by level first and by sort number within a level, giving
    // (-1,1), (-1,2), (2,1).
    option(f->fID, 2, 1, eaftFont_Bold);
    option(f->fID, -1, 2, eaftFont_Size);
    option(f->fID, -1, 1, eaftFont_Name);
    option(andere->fID, 0, 1, eaftZusatztext);

    std::vector<std::pair<int32_t, int32_t>> reihe;
    // The pointer is tested first because a set without options has a null list. Next moves the
    // same object on, so the values must be copied out before the following step.
    for (TEAFormatOption* o = f->LEAFormatOptionen_FuerLevel_Sortierung_ID(); o && o->GetPB()->status() == 0;
         o->GetPB()->Next())
        reihe.emplace_back(o->fFuerLevel, o->fSortierung);
    const std::vector<std::pair<int32_t, int32_t>> erwartet = {{-1, 1}, {-1, 2}, {2, 1}};
    EXPECT_EQ(reihe, erwartet);
    ASSERT_NE(f->LEAFormatOptionen(), nullptr);
    EXPECT_EQ(int32_t(f->LEAFormatOptionen()->LEAFormatierung()->fID), int32_t(f->fID));

    // The object keeps its ID after the removal, and the count below uses it to look for options
    // left behind. The option of the other set shows that the removal did not reach too far.
    f->GetPB()->Remove();
    EXPECT_EQ(optionenVon(f->fID), 0);
    EXPECT_EQ(optionenVon(andere->fID), 1);
}

TEST_F(EAFormatTest, SetWithoutOptionsHasNoOptionList)
{
    // Both a stored set without options and a set that was never stored yield null instead of an
    // empty list.
    auto f = formatSet(eafKeine, 99999);
    EXPECT_EQ(f->LEAFormatOptionen(), nullptr);
    TEAFormatierung neu;
    neu.Init();
    EXPECT_EQ(neu.LEAFormatOptionen(), nullptr);
}

TEST(EAFormatTexte, TextTablesFollowTheirEnumerations)
{
    // The tables are indexed by the enumerators, so an enumerator inserted without its text would
    // shift the entries behind it. Samples from several places in a table make such a shift
    // visible.
    EXPECT_EQ(EAFormatOptionTypeAsText[eaftUndefined], QStringLiteral("Undefined"));
    EXPECT_EQ(EAFormatOptionTypeAsText[eaftFont_Name], QStringLiteral("Font_Name"));
    EXPECT_EQ(EAFormatOptionTypeAsText[eaftZusatztext], QStringLiteral("Zusatztext"));
    EXPECT_EQ(EAFormatOptionTypeAsText[eaftKeineDoppelBetraege], QStringLiteral("KeineDoppelBetraege"));
    EXPECT_EQ(EAFormatierungAusrichtungAsText[fauZentriert], QStringLiteral("Z"));
    // The undefined alignment has an empty text, unlike the undefined option type, which has a
    // word of its own.
    EXPECT_TRUE(EAFormatierungAusrichtungAsText[fauUndefiniert].isEmpty());
    EXPECT_EQ(EAFormatierungAnzeigeArtAsText[faaGrafikMin0Max], QStringLiteral("G0"));
    EXPECT_EQ(EAFormatierungAnzeigeArtAsText[faaGrafikAmpel], QStringLiteral("GA"));
}

} // namespace
