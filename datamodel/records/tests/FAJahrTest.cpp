// Tax-office data per fiscal year and the VAT-id check log over a real client database: the
// service names of the check levels, the country code kept with the tax office, the user of a
// check and the year data of a tax office.

#include "datamodel/records/DMandantKlFAJahr.h"

#include "MandantFixture.h"

namespace {

// Writes VAT-id checks and per-year tax-office rows to the client database and compares what their
// getters return. One helper inserts an office and returns its id; the other loads a new object by
// that id, so relation setters receive a record as stored. The setters take pointers, and the
// tests look at the ids and country code they leave behind.
class FAJahr : public MandantFixture {
protected:
    int32_t hausfinanzamt(const char* nation)
    {
        TBaseHausfinanzamt h;
        h.Init();
        h.SNation_Code(QString::fromLatin1(nation));
        // EXPECT, since googletest's ASSERT macros can't be used in a function that returns a
        // value; a failed insert is reported and the test goes on.
        EXPECT_EQ(einfuegen(h), 0);
        return h.fID;
    }
    std::unique_ptr<TBaseHausfinanzamt> lies(int32_t id)
    {
        auto h = std::make_unique<TBaseHausfinanzamt>();
        h->SetKeyID(id);
        h->GetPB()->Curr();
        return h;
    }
};

TEST_F(FAJahr, CheckLevelNamesItsService)
{
    THausfinUIDCheck c;
    c.Init();
    // Levels match exactly, not as ranges: 8 lies between 7 and 10 and 21 just above 20, yet both
    // give an empty text.
    const std::pair<int32_t, const char*> faelle[] = {
        {5, "OpenData Host"}, {6, "EU-Server"}, {7, "DE-Server"}, {10, "finanzOnline Level 1"},
        {20, "finanzOnline Level 2"}, {0, ""}, {8, ""}, {-1, ""}, {21, ""},
    };
    for (const auto& [level, text] : faelle) {
        SCOPED_TRACE(level);
        c.fCheckLevel = level;
        EXPECT_EQ(c.LLevelToText(), QString::fromUtf8(text));
    }
}

TEST_F(FAJahr, CheckKeepsTheTaxOfficeCountryAndTheUser)
{
    const int32_t at = hausfinanzamt("A");
    THausfinUIDCheck c;
    c.Init();
    c.SUID_Nummer(QStringLiteral("ATU12345678"));
    // The loaded office is destroyed at the end of this statement, so the id and country checked
    // next must not depend on that object.
    c.SHausfinanzamt(lies(at).get());
    EXPECT_EQ(int32_t(c.fHausfinanzamt_ID), at);
    EXPECT_EQ(c.LNation_Code(), QStringLiteral("A"));

    TBaseMBenutzer m;
    m.Init();
    m.fSBenutzer_ID = 7;
    ASSERT_EQ(einfuegen(m), 0);
    // The user is linked by fSBenutzer_ID: the 7 set above is what fBenutzer_ID holds and what
    // LBenutzer finds.
    c.SBenutzer(&m);
    EXPECT_EQ(int32_t(c.fBenutzer_ID), 7);
    c.SPruefdatum(datum(2024, 3, 1));
    ASSERT_EQ(einfuegen(c), 0);
    ASSERT_NE(c.LBenutzer(), nullptr);
    EXPECT_EQ(int32_t(c.LBenutzer()->fSBenutzer_ID), 7);

    c.SHausfinanzamt(nullptr);
    EXPECT_EQ(int32_t(c.fHausfinanzamt_ID), 0);
    EXPECT_EQ(c.LNation_Code(), QString());
    c.SBenutzer(nullptr);
    EXPECT_EQ(int32_t(c.fBenutzer_ID), 0);
}

TEST_F(FAJahr, YearDataOfATaxOffice)
{
    const int32_t at = hausfinanzamt("A");
    TBaseBuchungsjahr bj;
    bj.Init();
    bj.SVon_Datum(datum(2024, 1, 1));
    bj.SBis_Datum(datum(2024, 12, 31));
    ASSERT_EQ(einfuegen(bj), 0);

    THausfinanzamtBJ j;
    j.Init();
    // The defaults: agreed consideration, monthly returns and sales lists.
    EXPECT_EQ(j.LUST_Version_Nr(), uvVereinbart);
    EXPECT_EQ(j.LUVA_Art_Nr(), uaMonatlich);
    EXPECT_EQ(j.LZM_Art_Nr(), uaMonatlich);
    j.SHausfinanzamt(lies(at).get());
    j.SBuchungsjahr(&bj);
    j.SUVA_Art_Nr(uaVierteljj);
    ASSERT_EQ(einfuegen(j), 0);

    THausfinanzamtBJ gelesen;
    // The row is found by the pair of office and year id, in a new object, so the quarterly value
    // can only come from the database.
    gelesen.SetKeyBuchungsjahr(at, bj.fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.LUVA_Art_Nr(), uaVierteljj);
    ASSERT_NE(gelesen.LHausfinanzamt(), nullptr);
    EXPECT_EQ(gelesen.LHausfinanzamt()->LNation_Code(), QStringLiteral("A"));
    gelesen.SHausfinanzamt(nullptr);
    gelesen.SBuchungsjahr(nullptr);
    EXPECT_EQ(int32_t(gelesen.fHausfinanzamt_ID), 0);
    EXPECT_EQ(int32_t(gelesen.fBuchungsjahr_ID), 0);
    // One row per tax office and year.
    THausfinanzamtBJ zweiter;
    zweiter.Init();
    zweiter.fHausfinanzamt_ID = at;
    zweiter.fBuchungsjahr_ID = bj.fID;
    // Status 5 is the expected answer to a second row with the same pair, and einfuegen passes it
    // on as its result.
    zweiter.GetPB()->SetStatusFilter({5});
    EXPECT_EQ(einfuegen(zweiter), 5);
}

} // namespace
