// The fiscal year over a real client database: the year of a date, the oldest year, the refused
// overlaps, the follow-up work of a new year, the cascade of a removed year, the carry-forward of
// opening balances and the tax-office values of the current year.

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "MandantFixture.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/CTypInfo.h"

#include "base/records/SSTypes.h"

#include <utility>
#include <vector>

namespace {

// Test fixture that swaps the hooks of the fiscal-year record for recorders, so a test sees which
// follow-up work and checks an insert asks for without any of it running. Tests create years
// through jahr or kalenderjahr and attach rows to them with zeileDesJahres, then read back through
// fresh record objects. Hooks, current year and company record are shared state outside the
// records, so TearDown resets them after each test.
class Buchungsjahr : public MandantFixture {
protected:
    void SetUp() override
    {
        MandantFixture::SetUp();
        // Each task is kept as one string, such as "AfaAnlegen(,7)" for an empty first argument
        // and year 7, so name, arguments and order can be compared at once.
        BuchungsjahrAddAfterTransaction = [this](const QString& name, const QStringList& args) {
            aufgaben.push_back(name + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')'));
        };
        BuchungsjahrCheckNeueSammelkonten = [this] { ++pruefungen; };
    }
    void TearDown() override
    {
        // The recorders capture this fixture, and BuchungsjahrEBUpdate may hold references to
        // locals of a test body that has ended. Left in place, a later insert or carry-forward
        // would call into dead objects.
        BuchungsjahrAddAfterTransaction = nullptr;
        BuchungsjahrCheckNeueSammelkonten = nullptr;
        BuchungsjahrEBUpdate = nullptr;
        // A plain pointer to a record that the test body owns; that record is already gone when
        // TearDown runs.
        AktBuchungsJahr = nullptr;
        // Runs after every test, also after those that did not call CreateFirmenStamm, and before
        // the base fixture is torn down.
        FreeFirmenStamm();
        MandantFixture::TearDown();
    }

    // Inserts the year from von to bis; raises what the insert raises.
    int32_t jahr(TDateTime von, TDateTime bis, bool editor = false)
    {
        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(von);
        bj.SBis_Datum(bis);
        // Must be set before the insert, because the insert decides by this flag whether to check
        // accounts and queue work.
        bj.SatBJEditor(editor);
        bj.GetPB()->Insert();
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning the key cannot do.
        EXPECT_EQ(bj.GetPB()->status(), 0);
        return bj.fID;
    }
    // Both ends belong to the year: 2024 runs from 1 January up to and including 31 December.
    int32_t kalenderjahr(int y) { return jahr(datum(y, 1, 1), datum(y, 12, 31)); }

    // Inserts a row of the year bjID; mehr fills the other fields.
    template <class Rec, class Mehr>
    static void zeileDesJahres(int32_t bjID, Mehr mehr)
    {
        Rec r;
        r.Init();
        // Set before mehr runs, so mehr could still replace the year.
        r.fBuchungsjahr_ID = bjID;
        mehr(r);
        // A fatal failure leaves this helper but not the test that called it; the caller goes on
        // with its next line.
        ASSERT_EQ(einfuegen(r), 0);
    }

    // Queued tasks in the order of the calls; a test that inserts more than one year clears it in
    // between.
    std::vector<QString> aufgaben;
    // Number of calls of the collective-account check.
    int pruefungen = 0;
};

TEST_F(Buchungsjahr, CreateByDateFindsTheYearOfADateAndNoneOutsideEveryYear)
{
    const int32_t j2023 = kalenderjahr(2023);
    const int32_t j2024 = kalenderjahr(2024);
    // 2025 is left out, so a date that lies between two stored years can be asked for.
    const int32_t j2026 = kalenderjahr(2026);
    // First and last days must hit their own year, so both limits are inclusive. The key 0 stands
    // for no year: in the gap, after the newest and before the oldest.
    const std::pair<TDateTime, int32_t> faelle[] = {
        {datum(2023, 1, 1), j2023},  {datum(2023, 12, 31), j2023}, {datum(2024, 1, 1), j2024},
        {datum(2024, 6, 15), j2024}, {datum(2024, 12, 31), j2024}, {datum(2026, 12, 31), j2026},
        {datum(2025, 3, 1), 0},      {datum(2027, 1, 1), 0},       {datum(2022, 12, 31), 0},
    };
    for (const auto& [d, erwartet] : faelle) {
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(d);
        EXPECT_EQ(bj ? bj->fID : 0, erwartet) << d.ToDate().toString(Qt::ISODate).toStdString();
    }
}

TEST_F(Buchungsjahr, OldestYearGivesItsStartOrEndAndTheNullDateWithoutYears)
{
    // An empty table gives the null date for start and end alike, not an exception.
    EXPECT_EQ(TBuchungsjahr::AeltestesBuchungsjahr(true).Value(), NullDateTime);
    EXPECT_EQ(TBuchungsjahr::AeltestesBuchungsjahr(false).Value(), NullDateTime);
    // The newer year goes in first, so the answer has to come from the dates and not from the
    // order of insertion.
    kalenderjahr(2024);
    kalenderjahr(2023);
    EXPECT_EQ(TBuchungsjahr::AeltestesBuchungsjahr(true), datum(2023, 1, 1));
    // False asks for the end of the same oldest year, 31.12.2023, not for the latest end stored.
    EXPECT_EQ(TBuchungsjahr::AeltestesBuchungsjahr(false), datum(2023, 12, 31));
}

// A year that overlaps another would make the year of a date ambiguous.
TEST_F(Buchungsjahr, AYearThatStartsAfterItsEndOrOverlapsAnotherIsRefused)
{
    kalenderjahr(2023);
    kalenderjahr(2025);
    struct Fall {
        TDateTime von, bis;
        bool erlaubt;
    };
    // The cases build on each other, since an accepted year stays stored. After the first two rows
    // the period from 01.06.2022 to 31.12.2025 has no gap, so the third case collides with 2023
    // and also with the 2024 just added.
    const Fall faelle[] = {
        {datum(2024, 1, 1), datum(2024, 12, 31), true},   // fills the gap exactly
        {datum(2022, 6, 1), datum(2022, 12, 31), true},   // before the oldest
        {datum(2023, 7, 1), datum(2024, 6, 30), false},   // runs into the end of 2023
        {datum(2024, 7, 1), datum(2025, 6, 30), false},   // runs into the start of 2025
        {datum(2025, 3, 1), datum(2025, 4, 30), false},   // inside 2025
        {datum(2022, 1, 1), datum(2026, 12, 31), false},  // around both
        {datum(2027, 12, 31), datum(2027, 1, 1), false},  // starts after its end
    };
    for (const Fall& f : faelle) {
        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(f.von);
        bj.SBis_Datum(f.bis);
        // Built from the record before the insert, so a failure names the period concerned.
        const std::string text = TBuchungsjahr::LBuchungsjahrVonBis(&bj).toStdString();
        if (f.erlaubt) {
            EXPECT_NO_THROW(bj.GetPB()->Insert()) << text;
        } else {
            EXPECT_THROW(bj.GetPB()->Insert(), EValidationViolation) << text;
        }
    }
    // Each date still lies in exactly one year, and the refused years were not stored.
    TBaseBuchungsjahr alle;
    alle.GetPB()->SetStatusFilter({9});
    int anzahl = 0;
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next())
        ++anzahl;
    // Two years from the start plus the two accepted cases; the five refused ones add nothing.
    EXPECT_EQ(anzahl, 4);
}

TEST_F(Buchungsjahr, AYearMayChangeWithinItsOwnPeriod)
{
    const int32_t id = kalenderjahr(2023);
    kalenderjahr(2024);
    TBuchungsjahr bj;
    bj.SetKeyID(id);
    bj.GetPB()->Curr();
    // The new period from 01.12.2022 to 31.12.2023 still overlaps the stored row of this very
    // year. The update passes only if the check leaves the record's own row out.
    bj.SVon_Datum(datum(2022, 12, 1));
    EXPECT_NO_THROW(bj.GetPB()->Update());
    // Now the end reaches into January 2024, which belongs to the other year, so the same check
    // refuses it.
    bj.SBis_Datum(datum(2024, 1, 31));
    EXPECT_THROW(bj.GetPB()->Update(), EValidationViolation);
}

TEST_F(Buchungsjahr, ANewYearChecksTheCollectiveAccountsAndQueuesItsFollowUpWork)
{
    const int32_t id = kalenderjahr(2024);
    const QString s = QString::number(id);
    EXPECT_EQ(pruefungen, 1);
    // The order is part of the expectation. Every task carries the key of the new year; for
    // AfaAnlegen it is the second argument, after an empty first one.
    EXPECT_EQ(aufgaben, (std::vector<QString> {QStringLiteral("PersonenSammelEBInit(") + s + QLatin1Char(')'),
                                                QStringLiteral("BJRECALCEB(") + s + QLatin1Char(')'),
                                                QStringLiteral("AbgrenzungNachbuchen(") + s + QLatin1Char(')'),
                                                QStringLiteral("AfaAnlegen(,") + s + QLatin1Char(')')}));
    aufgaben.clear();
    // With the editor flag set the insert neither queues tasks nor runs the check, so the counter
    // stays at 1 from the first year.
    jahr(datum(2025, 1, 1), datum(2025, 12, 31), true);
    EXPECT_TRUE(aufgaben.empty()) << "the fiscal-year editor queues its own work";
    EXPECT_EQ(pruefungen, 1);
}

TEST_F(Buchungsjahr, AFailingCollectiveAccountCheckStopsTheInsertInItsTransaction)
{
    BuchungsjahrCheckNeueSammelkonten = [] { throw Exception(QStringLiteral("Sammelkonto  in Inland fehlt!")); };
    // The insert runs inside a transaction of the caller. The exception passes through Insert, and
    // the caller has to abort; the lookup that follows then finds no year.
    BeginTransaction();
    TBuchungsjahr bj;
    bj.Init();
    bj.SVon_Datum(datum(2024, 1, 1));
    bj.SBis_Datum(datum(2024, 12, 31));
    EXPECT_THROW(bj.GetPB()->Insert(), Exception);
    AbortTransaction();
    EXPECT_EQ(TBuchungsjahr::CreateByDate(datum(2024, 5, 5)), nullptr);
    // The tasks must not be queued when the check fails, or they would run for a year that was
    // rolled back.
    EXPECT_TRUE(aufgaben.empty());
}

TEST_F(Buchungsjahr, RemovingAYearRemovesItsStatisticsCharacteristicsOnly)
{
    const int32_t a = kalenderjahr(2023);
    const int32_t b = kalenderjahr(2024);
    int code = 0;
    // The year to be removed gets two rows in each table, so a cascade that stops after the first
    // row would show; the other year gets one.
    for (int32_t bjID : {a, a, b}) {
        zeileDesJahres<TBaseLSEMerkmal>(bjID, [&](TBaseLSEMerkmal& m) { m.SCode(QString::number(++code)); });
        zeileDesJahres<TBaseLSEMerkmalDyn>(bjID, [](TBaseLSEMerkmalDyn&) { });
    }
    TBuchungsjahr bj;
    bj.SetKeyID(a);
    bj.GetPB()->Curr();
    // Makes sure the year has characteristics before the removal; otherwise the test could pass
    // without any cascade.
    ASSERT_NE(bj.LLSEMerkmal(), nullptr);
    bj.GetPB()->Remove();
    ASSERT_EQ(bj.GetPB()->status(), 0);
    TBuchungsjahr andere;
    andere.SetKeyID(b);
    andere.GetPB()->Curr();
    EXPECT_NE(andere.LLSEMerkmal(), nullptr);
    EXPECT_NE(andere.LLSEMerkmalDyn(), nullptr);
    TBaseLSEMerkmal alle;
    alle.GetPB()->SetStatusFilter({9});
    int anzahl = 0;
    for (alle.GetPB()->First(); alle.GetPB()->status() == 0; alle.GetPB()->Next()) {
        EXPECT_EQ(int32_t(alle.fBuchungsjahr_ID), b);
        ++anzahl;
    }
    // Three rows were inserted, two of them for the removed year.
    EXPECT_EQ(anzahl, 1);
}

TEST_F(Buchungsjahr, OpeningBalancesAreCarriedFromThePreviousYearsBalancesOnly)
{
    const int32_t a = kalenderjahr(2023);
    const int32_t b = kalenderjahr(2024);
    const int32_t c = kalenderjahr(2025);
    // Accounts are numbered 1 and 2 in 2023 and 3 in 2024, so each carried balance can be told
    // apart. 2025 has no balances.
    int konto = 0;
    for (int32_t bjID : {a, a, b})
        zeileDesJahres<TBaseSaldoJahr>(bjID, [&](TBaseSaldoJahr& s) { s.fKonto_ID = ++konto; });
    std::vector<std::pair<int32_t, int32_t>> vorgetragen;
    // The hook receives the balance row of the previous year, not of the year being calculated:
    // for b the rows carry the key a. It must be called inside an open transaction.
    BuchungsjahrEBUpdate = [&](TBaseSaldoJahr& s, bool x, bool y) {
        EXPECT_TRUE(x);
        EXPECT_FALSE(y);
        EXPECT_TRUE(TransactionActive());
        vorgetragen.emplace_back(int32_t(s.fBuchungsjahr_ID), int32_t(s.fKonto_ID));
    };
    TBuchungsjahr bj;
    bj.RecalcEBOneYear(a);
    EXPECT_TRUE(vorgetragen.empty()) << "the oldest year has no year before it";
    bj.RecalcEBOneYear(b);
    EXPECT_EQ(vorgetragen, (std::vector<std::pair<int32_t, int32_t>> {{a, 1}, {a, 2}}));
    vorgetragen.clear();
    // Only the directly preceding year counts: 2025 gets account 3 of 2024, not accounts 1 and 2
    // of 2023.
    bj.RecalcEBOneYear(c);
    EXPECT_EQ(vorgetragen, (std::vector<std::pair<int32_t, int32_t>> {{b, 3}}));
    // The calculation closes the transaction it opened.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Buchungsjahr, CarryingForwardWithoutThePostingEngineIsRefusedNotSkipped)
{
    BuchungsjahrEBUpdate = nullptr;
    const int32_t a = kalenderjahr(2023);
    const int32_t b = kalenderjahr(2024);
    // Gives 2024 a balance to carry. Without the hook a quiet return would leave the opening
    // balances missing without anyone noticing, so an exception is expected.
    zeileDesJahres<TBaseSaldoJahr>(a, [](TBaseSaldoJahr&) { });
    TBuchungsjahr bj;
    EXPECT_THROW(bj.RecalcEBOneYear(b), Exception);
    // An unknown key is an error of its own type, unlike the oldest year, which simply has nothing
    // to carry.
    EXPECT_THROW(bj.RecalcEBOneYear(4711), EMkError) << "a year that does not exist";
}

TEST_F(Buchungsjahr, DisplayTextAndCombinedTimeStamps)
{
    EXPECT_EQ(TBuchungsjahr::LBuchungsjahrVonBis(nullptr), QString());
    TBuchungsjahr bj;
    bj.Init();
    bj.SVon_Datum(datum(2024, 1, 1));
    bj.SBis_Datum(datum(2024, 12, 31));
    EXPECT_EQ(bj.LBuchungsjahrVonBis(), QStringLiteral("01.01.2024 - 31.12.2024"));
    // Date and time add up as days and a fraction of a day: 13:14:15 is 47655 of 86400 seconds,
    // about 0.5516.
    const TDateTime zeit(datum(2024, 3, 4).Value() + TDateTime::EncodeTime(13, 14, 15, 0).Value());
    bj.SAenderungBew(zeit);
    // The getter ending in D gives the date without the time of day.
    EXPECT_EQ(bj.LAenderungBewD(), datum(2024, 3, 4));
    EXPECT_DOUBLE_EQ(bj.LAenderungBew().Value(), zeit.Value());
    bj.SAenderungAfA(zeit);
    EXPECT_DOUBLE_EQ(bj.LAenderungAfA().Value(), zeit.Value());
}

TEST_F(Buchungsjahr, TaxOfficeValuesComeFromTheHouseTaxOfficeOfTheCurrentYear)
{
    const int32_t a = kalenderjahr(2023);
    const int32_t b = kalenderjahr(2024);
    TBaseHausfinanzamt hf;
    hf.Init();
    ASSERT_EQ(einfuegen(hf), 0);
    // The two years get different values in every field, so the result shows which year's row was
    // read: 12345678 and "4711" belong to 2024, 1 and "1" to 2023.
    for (int32_t bjID : {a, b}) {
        TBaseHausfinanzamtBJ d;
        d.Init();
        d.fHausfinanzamt_ID = hf.fID;
        d.fBuchungsjahr_ID = bjID;
        d.fMischbetrieb = bjID == b;
        d.fUebergangsgewinn = Currency::FromRaw(bjID == b ? 12345678 : 1);
        d.SBranchenkennzahl(bjID == b ? QStringLiteral("4711") : QStringLiteral("1"));
        ASSERT_EQ(einfuegen(d), 0);
    }
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    ASSERT_EQ(einfuegen(f), 0);
    // Comes after the insert of the company row, from which firmenStamm is expected to be filled.
    CreateFirmenStamm();
    ASSERT_NE(firmenStamm, nullptr);
    std::unique_ptr<TBuchungsjahr> aktuell = TBuchungsjahr::CreateByDate(datum(2024, 2, 2));
    // Does not take ownership; aktuell has to live as long as the getters below are called.
    AktBuchungsJahr = aktuell.get();
    std::unique_ptr<TBuchungsjahr> alt = TBuchungsjahr::CreateByDate(datum(2023, 2, 2));

    // Without a house tax office every value is empty, whatever the year.
    EXPECT_FALSE(alt->LMischbetrieb());
    EXPECT_EQ(alt->LUebergangsgewinn(), Currency());
    EXPECT_EQ(alt->LBranchenkennzahl(), QString());

    // Changed on the shared company record in memory, without an update; the getters pick it up on
    // their next call.
    firmenStamm->fHausfinanzamt_ID = hf.fID;
    EXPECT_TRUE(alt->LMischbetrieb()) << "the values of the current year, not of the year asked";
    EXPECT_EQ(alt->LUebergangsgewinn(), Currency::FromRaw(12345678));
    EXPECT_EQ(alt->LBranchenkennzahl(), QStringLiteral("4711"));
    // Was not set on either row and therefore stays false.
    EXPECT_FALSE(alt->LKammerumlagepflicht());

    AktBuchungsJahr = nullptr;
    EXPECT_FALSE(alt->LMischbetrieb()) << "no current year";
}


TEST_F(Buchungsjahr, PropertyPathsReachDerivedValuesAndTheYearsRows)
{
    const int32_t id = kalenderjahr(2024);
    zeileDesJahres<TBaseSaldoJahr>(id, [](TBaseSaldoJahr& s) { s.fKonto_ID = 42; });
    TBuchungsjahr bj;
    bj.SetKeyID(id);
    bj.GetPB()->Curr();
    TCPropInfoChain text(TBuchungsjahr::StaticClass(), QStringLiteral("BuchungsjahrVonBis"));
    EXPECT_EQ(text.CreateValue(TInstance(&bj))->GetAsString(), QStringLiteral("01.01.2024 - 31.12.2024"));
    TCPropInfoChain konto(TBuchungsjahr::StaticClass(), QStringLiteral("Salden_Jahre.Konto_ID"));
    // The dot splits the path into two links: first the relation to the balance rows, then the
    // field of the row found.
    ASSERT_EQ(konto.Count(), 2);
    EXPECT_EQ(konto.CreateValue(TInstance(&bj))->GetAsString(), QStringLiteral("42"));
    TCPropInfoChain modus(TBuchungsjahr::StaticClass(), QStringLiteral("AfaModus"));
    EXPECT_EQ(modus.Count(), 1);
    // No mode was set on insert, so this is the default the stored year comes with.
    ASSERT_NE(bj.LAfaModus(), nullptr);
    EXPECT_EQ(bj.LAfaModus()->GetOrdinal(), int32_t(amGanzjaehrig));
}


// A year with vouchers stays, and so do its statistics characteristics.
TEST_F(Buchungsjahr, ARefusedRemovalKeepsTheStatisticsCharacteristics)
{
    const int32_t id = kalenderjahr(2024);
    zeileDesJahres<TBaseLSEMerkmal>(id, [](TBaseLSEMerkmal& m) { m.SCode(QStringLiteral("X")); });
    // The voucher header that refers to the year is what blocks the removal.
    zeileDesJahres<TBaseJournalHeader>(id, [](TBaseJournalHeader&) { });
    TBuchungsjahr bj;
    bj.SetKeyID(id);
    bj.GetPB()->Curr();
    EXPECT_THROW(bj.GetPB()->Remove(), ERIViolation);
    // The refused removal must not leave a transaction open behind its exception.
    EXPECT_FALSE(TransactionActive());
    // Read through a new object, so the result comes from the database and not from anything bj
    // already holds.
    TBuchungsjahr gelesen;
    gelesen.SetKeyID(id);
    gelesen.GetPB()->Curr();
    EXPECT_NE(gelesen.LLSEMerkmal(), nullptr) << "the characteristics of a year that stays";
}

} // namespace
