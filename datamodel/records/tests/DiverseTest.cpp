// The account-search index and its rebuild, the structure assignments with their copied codes
// and the referential rules around them, the consolidation source client, and the texts of amounts.

#include "datamodel/records/DMandantKlDiverse.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "datamodel/records/tests/SaldoFixture.h"

#include "base/records/SSMkAccEngine.h"
#include "base/values/tests/NumberFormatsScope.h"
#include "tests/TestSupport.h"

#include <set>
#include <utility>

namespace {

using DiverseTest = SaldoFixture;

// The search rows of an account as (match code, number row) pairs.
std::set<std::pair<QString, bool>> suchzeilen(int32_t kontoID)
{
    // The set collapses equal pairs, so two rows with the same match code and the same flag count
    // as one. The kind of account is not part of a pair either: a row of the wrong kind shows up
    // here only through its match code.
    std::set<std::pair<QString, bool>> zeilen;
    TKontosuche s;
    s.GetPB()->SetStatusFilter({9});
    // The walk covers the rows of all accounts and keeps those of the given one. It ends at the
    // first status other than 0, which is why the filter is set before First.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fKonto_ID == kontoID)
            zeilen.insert({s.LMatchcode(), bool(s.fKonto_Satz)});
    return zeilen;
}

std::unique_ptr<TKontosuche> suchzeile(int32_t kontoID, int8_t art, const QString& mc, bool nummer)
{
    // The number gets an "X" in front and at most five characters of the match code, so "9999"
    // becomes "X9999" and "bäckerei" becomes "Xbäcke". A planted row therefore never carries a
    // plain account number such as "4711", which the rebuild test looks up by that number.
    return qktest::MandantTestDb::Insert<TKontosuche>([&](TKontosuche& s) {
        s.fKonto_ID = kontoID;
        s.fKontoart = art;
        s.SMatchcode(mc);
        s.fKonto_Satz = nummer;
        s.SKtonr(QStringLiteral("X") + mc.left(5));
    });
}

TEST_F(DiverseTest, SearchWordsAreStoredInUpperCase)
{
    // The umlaut is the point of the word: a conversion limited to ASCII letters would leave the
    // "ä" small.
    auto s = suchzeile(konto("4000", saAufwand), kaSachkonto, QStringLiteral("bäckerei"), false);
    TKontosuche gelesen;
    // The row is read into a second object, so the value compared comes from the database and not
    // from the object that inserted it.
    gelesen.SetKeyID(s->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.LMatchcode(), QStringLiteral("BÄCKEREI"));
}

TEST_F(DiverseTest, RebuildingTheIndexDropsStaleRowsAndWritesEveryAccountAnew)
{
    const int32_t k = konto("4711", saAufwand);
    // This snapshot is the expected result of the rebuild, so it has to be taken before the wrong
    // rows are planted.
    const auto vorher = suchzeilen(k);
    // Without any rows at the start, the comparison after the rebuild would hold for two empty
    // sets and prove nothing.
    ASSERT_FALSE(vorher.empty());
    // A leftover number row, a row of a deleted account and a row with the wrong kind.
    suchzeile(k, kaSachkonto, QStringLiteral("9999"), true);
    auto verwaist = suchzeile(999999, kaSachkonto, QStringLiteral("WEG"), false);
    auto falscheArt = suchzeile(k, kaKundenkonto, QStringLiteral("FALSCH"), false);
    // The record ID of the number row is remembered before the rebuild. Comparing contents alone
    // could not tell a row that was kept from one that was deleted and written again.
    const int32_t alteNummerzeile = [&] {
        TKontosuche s;
        s.SetKeyKtonr(QStringLiteral("4711"), true);
        s.GetPB()->Curr();
        return int32_t(s.fID);
    }();

    TKontosuche::McAlleErneuern();

    // Equality with the snapshot covers both directions: the planted "9999" and "FALSCH" are gone,
    // and the account's own rows are back with the same contents.
    EXPECT_EQ(suchzeilen(k), vorher);
    // No account was created under this ID, so its row has nothing to be rebuilt from.
    EXPECT_TRUE(suchzeilen(999999).empty());
    EXPECT_TRUE(suchzeilen(k).count({QStringLiteral("4711"), true}));
    TKontosuche alt;
    alt.SetKeyID(alteNummerzeile);
    // The status is examined after the read, so the one expected for a missing record is admitted
    // by the filter first.
    alt.GetPB()->SetStatusFilter({4});
    alt.GetPB()->Curr();
    EXPECT_NE(alt.GetPB()->status(), 0) << "the number row was written anew";
    // Every other account keeps its rows as well.
    EXPECT_FALSE(suchzeilen(ebKonto).empty());
}

TEST_F(DiverseTest, AccountAssignmentCopiesNumberAndKind)
{
    TSachkontoGliederung g;
    g.Init();
    TBaseSachkonto sk;
    sk.SetKeyID(sachkonto("7000", saAufwand));
    sk.GetPB()->Curr();
    // The assignment takes the whole account record and copies its ID, number and kind, so the
    // later checks read the copies in g.
    g.SSachkonto(&sk);
    EXPECT_EQ(int32_t(g.fSachkonto_ID), int32_t(sk.fID));
    EXPECT_EQ(g.LSachkonto_Ktonr(), QStringLiteral("7000"));
    ASSERT_NE(g.LSachkonto_Art(), nullptr);
    EXPECT_EQ(g.LSachkonto_Art()->GetOrdinal(), int32_t(saAufwand));
    // Passing null clears the copies too. The ID goes to 0 but the kind goes to -1, and with that
    // value the kind object is null.
    g.SSachkonto(nullptr);
    EXPECT_EQ(int32_t(g.fSachkonto_ID), 0);
    EXPECT_EQ(g.LSachkonto_Ktonr(), QString());
    EXPECT_EQ(int32_t(g.fSachkonto_Art_ID), -1);
    EXPECT_EQ(g.LSachkonto_Art(), nullptr);
}

TEST_F(DiverseTest, AssignmentsGoWithTheirMasterButHoldTheirKey)
{
    // SubRoot and Root get different values, 7 and 3, so that copying them into each other's field
    // would be noticed.
    auto schluessel = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& k) {
        k.fRootCode = 1;
        k.fSubRoot = 7;
        k.fRoot = 3;
    });
    auto kostenart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& k) { k.SCode(QStringLiteral("KA1")); });
    TKoartGliederung g;
    g.Init();
    g.SGliederschluessel(schluessel.get());
    g.SKostenart(kostenart.get());
    EXPECT_EQ(int32_t(g.fGliederschl_ID), int32_t(schluessel->fID));
    EXPECT_EQ(int32_t(g.fGliederschl_SubRoot), 7);
    EXPECT_EQ(int32_t(g.fGliederschl_Root), 3);
    EXPECT_EQ(g.LKostenart_Code(), QStringLiteral("KA1"));
    // The assignment must be stored here, because the removals below act on the records in the
    // database that refer to each other.
    ASSERT_EQ(einfuegen(g), 0);

    // The key cannot be removed while an assignment refers to it. The attempt throws, and
    // AbortAnyTransaction ends whatever transaction it left open before the next removal starts.
    EXPECT_THROW(schluessel->GetPB()->Remove(), Exception);
    AbortAnyTransaction();
    // Removing the cost type takes the stored assignment along. This has to happen before the key
    // is removed again, since that removal succeeds only once nothing refers to the key.
    kostenart->GetPB()->Remove();
    TBaseKoartGliederung weg;
    weg.SetKeyID(g.fID);
    weg.GetPB()->SetStatusFilter({4});
    weg.GetPB()->Curr();
    EXPECT_NE(weg.GetPB()->status(), 0);
    schluessel->GetPB()->Remove();
    EXPECT_EQ(schluessel->GetPB()->status(), 0);

    g.SGliederschluessel(nullptr);
    // One sum checks that the ID and both copied codes were reset together with the reference.
    EXPECT_EQ(int32_t(g.fGliederschl_ID) + int32_t(g.fGliederschl_SubRoot) + int32_t(g.fGliederschl_Root), 0);
}

class DiverseKonsolidierung : public ::testing::Test {
protected:
    void SetUp() override { db.Open(tmp.path(), true); }
    void TearDown() override { db.Close(); }
    // The folder is declared before the database and is thus destroyed after it, so the directory
    // outlives the object that has files open in it.
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

TEST_F(DiverseKonsolidierung, TheSourceClientIsFoundByItsNumber)
{
    DFibuKl::TMandant m;
    m.Init();
    m.fCode = 12;
    m.SBezeichnung(QStringLiteral("Tochter"));
    m.GetPB()->Insert();
    ASSERT_EQ(m.GetPB()->status(), 0);
    TKonsolidierung k;
    k.Init();
    k.fMandant_Code = 12;
    ASSERT_NE(k.LMandant(), nullptr);
    EXPECT_EQ(k.LMandant()->LBezeichnung(), QStringLiteral("Tochter"));
    // The same object is asked again after its code changed. A result of null shows that the
    // lookup follows the current code and does not hand back the client found for 12.
    k.fMandant_Code = 13;
    EXPECT_EQ(k.LMandant(), nullptr);
}

} // namespace

// Amount texts are written and read with the program's own number formats, whatever the system
// locale: with German formats under a C or English system "1.234,56" is 1234.56, not 1.23456.
TEST(BetragTexte, FollowTheProgramsFormatsNotTheSystemLocale)
{
    // Held for the whole test, because the loop below changes the default locale and the format
    // settings, both of which apply beyond this test.
    const vt::NumberFormatsScope restore;
    const TFormatSettings german = vt::NumberFormatsScope::German(), english = vt::NumberFormatsScope::English();

    struct Case {
        const char* text;
        bool valid;
        int64_t raw; // the amount in 1/10000
    };
    // Raw values are the amount times 10000: "1.234,56" gives 1234.56 * 10000 = 12345600 and
    // "-0,01" gives -100. A lone minus sign and an empty text read as 0, while "12a" is refused,
    // so its raw value is never compared.
    const Case germanCases[] = {{"1.234,56", true, 12345600}, {"100,00", true, 1000000}, {"-0,01", true, -100},
                                {"-", true, 0},               {"", true, 0},             {"12a", false, 0}};
    // These cases must match the German ones in number, since the loop takes its count from
    // germanCases for both tables.
    const Case englishCases[] = {{"1,234.56", true, 12345600}, {"100.00", true, 1000000}, {"-0.01", true, -100},
                                 {"-", true, 0},               {"", true, 0},             {"12a", false, 0}};
    struct Setting {
        const char* name;
        QLocale system;
        const TFormatSettings* program;
        const Case* cases;
        const char* written; // BetragString of -1234567.89
    };
    const QLocale c(QLocale::C), en(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany);
    // The pairs cross system locale and program formats, so a conversion that used the system
    // locale would fail in the mixed ones, such as German formats under a C locale.
    const Setting settings[] = {
        {"C / German", c, &german, germanCases, "-1.234.567,89"},    {"en / German", en, &german, germanCases, "-1.234.567,89"},
        {"de / German", de, &german, germanCases, "-1.234.567,89"},  {"C / English", c, &english, englishCases, "-1,234,567.89"},
        {"de / English", de, &english, englishCases, "-1,234,567.89"},
    };
    for (const Setting& st : settings) {
        QLocale::setDefault(st.system);
        SetFormatSettings(*st.program);
        for (size_t i = 0; i < std::size(germanCases); ++i) {
            const Case& k = st.cases[i];
            SCOPED_TRACE(std::string(st.name) + " \"" + k.text + "\"");
            const QString text = QString::fromLatin1(k.text);
            // A refused text throws EConvertError instead of returning 0, which keeps it distinct
            // from the empty text.
            if (!k.valid) {
                EXPECT_THROW(BetragToFloat(text), EConvertError);
                continue;
            }
            EXPECT_EQ(BetragToFloat(text).Raw(), k.raw);
        }
        SCOPED_TRACE(st.name);
        // The raw value -12345678900 divided by 10000 is -1234567.89, large enough to need two
        // thousands separators.
        const Currency betrag = Currency::FromRaw(-12345678900);
        EXPECT_EQ(BetragString(betrag), QString::fromLatin1(st.written));
        EXPECT_EQ(BetragToFloat(BetragString(betrag)), betrag) << "an amount reads back as it was written";
    }
}
