// The balance cache on a client with bookings, as the program installs it: cached values agree to
// the cent with an independent sum of the movements, a booking made after a read makes the next
// query rebuild, the writers of cost balances and the reset task reach it, and a rebuild that
// fails leaves the persisted year as it was.

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/services/AfterTransaction.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/tests/StdWaitProtokoll.h"
#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlSaldoCache.h"

#include "base/forms/WaitProxy.h"
#include "base/records/BaseRecords.h"
#include "base/records/MkDBAPIW.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <dlfcn.h>

#include <functional>
#include <map>

// Builds small sets of bookings, cost balances and cache records in a test client and compares
// what cache queries return with sums taken row by row from the stored tables. The helpers in the
// unnamed namespace supply the independent sums and a byte copy of a persisted cache record, while
// the fixture creates queries, bookings and injected engine errors. Because the query helpers
// return new objects, a later query sees an earlier one's work through the stored records. The
// counter declared here is compared before and after a read to tell a cache hit from a rebuild.
// Tests that expect a hit first wait a little over a second after booking.
int64_t SaldoCacheMonatssaldenGelesen();

namespace {


// Debit minus credit of an account's movements dated in [von, bis], summed from the rows.
Currency bewegungen(int32_t konto, TDateTime von, TDateTime bis)
{
    // Walks the whole movement table and filters in memory, so the result depends neither on the
    // cache nor on the month balances. Both date bounds are inclusive. After grundbuchungen, April
    // gives the bank 0.01 debit minus 30.25 credit, which is -30.24.
    Currency r;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (int32_t(b.fKonto_ID) == konto && b.LBelegdatum() >= von && b.LBelegdatum() <= bis)
            b.fSollbuchung ? r += buchenDBetragVon(b) : r -= buchenDBetragVon(b);
    return r;
}

Currency eroeffnung(int32_t konto, int32_t bj)
{
    // Adds the opening amounts of every matching row, so several rows for one account and year
    // would sum up; without a row the result is zero.
    Currency r;
    TBaseSaldoJahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
        if (int32_t(j.fBuchungsjahr_ID) == bj && int32_t(j.fKonto_ID) == konto)
            r += Currency(j.fEB);
    return r;
}

// A detached copy of one cache record, so two states can be compared after the record has changed.
// When da is false the other members keep their defaults, so gueltig being false does not by
// itself tell an invalid record from an absent one.
struct CacheSatz {
    bool da = false;
    bool gueltig = false;
    QByteArray daten;
    TDateTime zeit;
};

CacheSatz cacheSatz(const QString& art, int32_t bj)
{
    CacheSatz r;
    TSaldoCache c;
    // The key has to be set before Curr reads by it. A record that is not found shows up in
    // status() below and yields the default CacheSatz instead of an error.
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(art, bj);
    c.GetPB()->Curr();
    if (c.GetPB()->status() != 0)
        return r;
    r.da = true;
    r.gueltig = c.fGueltig;
    r.zeit = c.LAenderungsDatumZeit();
    // The stream reads the record's data segments as one run of bytes, so comparing two copies
    // covers the whole persisted year however many segments it takes.
    TMultiRecStream s(&c, TSaldoCacheDaten::StaticClass(), false);
    r.daten = QByteArray(s.GetSize(), '\0');
    // The buffer is sized first, then the position is put back to the start so that Read fills it
    // from the first byte.
    s.Seek(0, 0);
    s.Read(r.daten.data(), int(r.daten.size()));
    return r;
}

int cacheSaetze()
{
    // Counts the records of all kinds, layers and years together, so a result of 0 means that no
    // cache record at all is left.
    int n = 0;
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4, 9});
    for (c.GetPB()->First(); c.GetPB()->status() == 0; c.GetPB()->Next())
        ++n;
    return n;
}

} // namespace

// Adds to the booking fixture the query builders, the expected values and the ways to disturb a
// persisted year that the tests below share.
class SaldoCacheBuch : public BuchenD {
protected:
    // A fresh query of the G/L (or cost) values of a fiscal year, months von..bis.
    static std::unique_ptr<TSaldoCacheCfg> jahresAbfrage(int32_t bj, int von, int bis, TSCKoreOderSachkonto familie = scksSachkonto)
    {
        // The family has to be set, because a query without one raises an exception on Wert. G/L
        // values are the default here, and cost tests pass scksKore.
        auto q = std::make_unique<TSaldoCacheCfg>();
        q->Datenauswahl_KoreOderSachkonto = familie;
        q->Buchungsjahr_ID = bj;
        q->von_Monat = von;
        q->bis_Monat = bis;
        return q;
    }
    static std::unique_ptr<TSaldoCacheCfg> datumsAbfrage(TDateTime von, TDateTime bis)
    {
        // Selects by dates instead of a fiscal year and months, so the range may cross a year
        // boundary, as the test with July 2023 to March 2024 does.
        auto q = std::make_unique<TSaldoCacheCfg>();
        q->Datenauswahl_KoreOderSachkonto = scksSachkonto;
        q->von_Datum = von;
        q->bis_Datum = bis;
        return q;
    }
    // The independent value of an account for months von..bis of 2024, as the query defines it:
    // the turnover of the months for income and expense accounts, the balance after month bis
    // (opening included) for balance-sheet accounts.
    Currency erwartet(int32_t konto, bool aufwand, int von, int bis) const
    {
        // The last day of month bis is the first of the following month minus one day: bis 2 gives
        // 29 February 2024, bis 12 gives 31 December. bis must lie in 1..12, since 0 makes no
        // valid QDate.
        const TDateTime ende = TDateTime::FromDate(QDate(2024, bis, 1).addMonths(1).addDays(-1));
        // A von of 0 is raised to January, as no movement is dated in an opening period.
        if (aufwand)
            return bewegungen(konto, datum(2024, std::max(von, 1), 1), ende);
        // For a balance-sheet account von plays no part. "April alone" for the bank is the opening
        // value plus January to April, 120.50 - 30.24 = 90.26, and not the turnover of April.
        return eroeffnung(konto, j2024) + bewegungen(konto, datum(2024, 1, 1), ende);
    }
    void grundbuchungen()
    {
        // The first account of each entry is debited and the second credited. In 2024 the bank
        // therefore moves by 120.50 - 30.25 + 0.01 + 10 = 100.26 and the revenue account by the
        // same amount with the opposite sign. The 0.01 makes an error of one cent visible, and the
        // 1000 booked in 2023 gives the bank an opening value in 2024.
        belegBuchen(rechnungArt, "R1", datum(2024, 3, 15), 0, {{bank, erloes, "120.50"}});
        belegBuchen(rechnungArt, "R2", datum(2024, 4, 20), 0, {{erloes, bank, "30.25"}, {bank, erloes, "0.01"}});
        belegBuchen(rechnungArt, "R3", datum(2024, 12, 31), 0, {{bank, erloes, "10"}});
        belegBuchen(rechnungArt, "V1", datum(2023, 11, 2), j2023, {{bank, erloes, "1000"}});
    }
    // Changes the persisted G/L balance year of bj as another program would.
    void cacheSatzAendern(int32_t bj, const std::function<void(TSaldoCache&)>& aendern)
    {
        gebucht([&] {
            TSaldoCache c;
            c.GetPB()->SetStatusFilter({4});
            c.SetKeyArt(QStringLiteral("S"), bj);
            c.GetPB()->Curr();
            // A failed assertion leaves only this lambda: the record stays as it was, the failure
            // is recorded and the calling test goes on.
            ASSERT_EQ(c.GetPB()->status(), 0);
            aendern(c);
            c.GetPB()->Update();
        });
    }
    // A document type of rebookings and post-closing bookings.
    static int32_t umbuchungsBelegart(int32_t code, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
                   r.fCode = code;
                   r.SBezeichnung(QString::fromLatin1(name));
                   r.SOP_Bearbeitung_Nr(opBildung);
                   // This flag is what sets these documents apart from rechnungArt: their amounts
                   // leave their month and count in period 13.
                   r.fUm_Und_Nachbuchungen = true;
               })->fID;
    }
    static void injizieren(int16_t op, int16_t status, int32_t count)
    {
        using Inject = void (*)(int16_t, int16_t, int32_t);
        // The hook is looked up by name in the loaded engine library at run time, so the test
        // needs no link-time reference to it. The assertion below keeps a missing symbol from
        // being called as a null pointer.
        auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
        ASSERT_NE(inject, nullptr);
        // Makes the given operation report the given status for count calls. The tests pass -1, 0,
        // 0 afterwards to end the injection before they read records again.
        inject(op, status, count);
    }
};

TEST_F(SaldoCacheBuch, ValuesAgreeWithTheMovementsAndABookingTypedAfterwardsShowsInTheNextQuery)
{
    grundbuchungen();
    struct Fall {
        const char* name;
        int von, bis;
    } const faelle[] = {{"the year", 1, 12}, {"up to March", 1, 3}, {"April alone", 4, 4}, {"May to December", 5, 12}};
    // Every pass creates new queries, so the second call of this lambda cannot be answered from
    // values held by the queries of the first.
    const auto pruefe = [&] {
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            auto q = jahresAbfrage(j2024, f.von, f.bis);
            EXPECT_EQ(q->Wert(bank), erwartet(bank, false, f.von, f.bis));
            EXPECT_EQ(q->Wert(erloes), erwartet(erloes, true, f.von, f.bis));
        }
    };
    pruefe();
    // A literal amount beside the computed one: 120.50 - 30.25 + 0.01 + 10. It would expose an
    // error that the summing helper and the cache had in common.
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), C("100.26") + eroeffnung(bank, j2024));
    EXPECT_NE(eroeffnung(bank, j2024), Currency()) << "2023 carries the bank forward into 2024";
    // Copied before the dialog books, because the comparison after the rebuild needs the old
    // bytes.
    const CacheSatz vorher = cacheSatz(QStringLiteral("S"), j2024);
    ASSERT_TRUE(vorher.da);
    EXPECT_TRUE(vorher.gueltig);

    // Typed in the booking dialog after the cache was read.
    oeffnen();
    tippen({"20052024", "1", "R200", "2800", "4000", "99,99", "Nachtrag"});
    // Makes sure that the typed booking reached the movement table before the cache is judged by
    // it; otherwise a stale cache and a failed entry would look the same.
    ASSERT_EQ(bewegungen(bank, datum(2024, 5, 20), datum(2024, 5, 20)), C("99.99"));
    dialog->close();
    pruefe();
    // The revenue account is credited, and values are debit minus credit, hence the minus sign.
    EXPECT_EQ(jahresAbfrage(j2024, 5, 5)->Wert(erloes), C("-99.99"));
    const CacheSatz nachher = cacheSatz(QStringLiteral("S"), j2024);
    EXPECT_NE(nachher.daten, vorher.daten) << "the stale year was rebuilt and saved";
    // Date mode over the same periods.
    auto d = datumsAbfrage(datum(2024, 4, 1), datum(2024, 5, 31));
    // April and May give the revenue account 30.25 - 0.01 - 99.99 = -69.75.
    EXPECT_EQ(d->Wert(erloes), bewegungen(erloes, datum(2024, 4, 1), datum(2024, 5, 31)));
    // The bank is a balance-sheet account, so its value still starts with the opening balance and
    // 1 January although the range begins in April.
    EXPECT_EQ(d->Wert(bank), eroeffnung(bank, j2024) + bewegungen(bank, datum(2024, 1, 1), datum(2024, 5, 31)));
}

TEST_F(SaldoCacheBuch, AValidCacheIsReadWithoutMonthBalancesAndAnInvalidOneIsRebuilt)
{
    grundbuchungen();
    const Currency soll = erwartet(bank, false, 1, 12);
    // A cache stamped within the second after the last change of movements is verified once
    // more; this one is read later.
    QTest::qWait(1100);
    // The counter runs on across queries, so only differences between two readings mean anything.
    const int64_t vorher = SaldoCacheMonatssaldenGelesen();
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    const int64_t nachErstem = SaldoCacheMonatssaldenGelesen();
    EXPECT_GT(nachErstem, vorher);
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    // Another account and another month range are answered from the same stored year, so they must
    // not move the counter either.
    EXPECT_EQ(jahresAbfrage(j2024, 4, 4)->Wert(erloes), erwartet(erloes, true, 4, 4));
    EXPECT_EQ(SaldoCacheMonatssaldenGelesen(), nachErstem) << "a cache hit reads no month balance";

    // The data model's writer marks the year invalid; the next query rebuilds and validates it.
    gebucht([&] { SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 0, 0, j2024); });
    EXPECT_FALSE(cacheSatz(QStringLiteral("S"), j2024).gueltig);
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    EXPECT_GT(SaldoCacheMonatssaldenGelesen(), nachErstem);
    // The rebuild has to store the year as valid again, otherwise every later query would read the
    // month balances once more.
    EXPECT_TRUE(cacheSatz(QStringLiteral("S"), j2024).gueltig);

    // A year stored by the previous version (its rebookings in one currency half) is rebuilt.
    QTest::qWait(1100);
    // One more read after the wait leaves a settled, valid year, so the changed version below is
    // the only reason left for a rebuild.
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    const int64_t vorAlt = SaldoCacheMonatssaldenGelesen();
    // Only the version number changes; the valid flag and the data stay. The rise of the counter
    // therefore shows that the version alone is enough to reject a stored year.
    cacheSatzAendern(j2024, [](TSaldoCache& c) { c.fVersion = 16; });
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    EXPECT_GT(SaldoCacheMonatssaldenGelesen(), vorAlt) << "an older version is read again from the month balances";
}

TEST_F(SaldoCacheBuch, AFailedRebuildLeavesThePersistedYearAndTriesAgain)
{
    grundbuchungen();
    Currency soll = erwartet(bank, false, 1, 12);
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    struct Fall {
        const char* name;
        int16_t op; // 6 reading the next record during the rebuild, 3 updating the cache record
    } const faelle[] = {{"reading the month balances", 6}, {"saving the year", 3}};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const CacheSatz gespeichert = cacheSatz(QStringLiteral("S"), j2024);
        // The failure has to meet a valid stored year, otherwise the unchanged record checked
        // below would prove little.
        ASSERT_TRUE(gespeichert.gueltig);
        // A new booking in each round makes the stored year stale, so the following Wert has to
        // rebuild and runs into the injected error. The two rounds use different document numbers.
        belegBuchen(rechnungArt, ++n == 1 ? "R9" : "R10", datum(2024, 8, 1), 0, {{bank, erloes, "5"}});
        soll += Currency(5);
        auto q = jahresAbfrage(j2024, 1, 12);
        // The years are loaded before the error is armed, so that the single failure hits the
        // rebuild and not the reading of the fiscal years.
        q->Lmgr()->PreLoad(false);
        injizieren(f.op, 5, 1);
        EXPECT_ANY_THROW(q->Wert(bank));
        // Ended before cacheSatz runs, since that helper uses the same engine and could otherwise
        // meet the error itself.
        injizieren(-1, 0, 0);
        const CacheSatz danach = cacheSatz(QStringLiteral("S"), j2024);
        // Data and time stamp must both be those from before the attempt, and the two checks that
        // follow require that the exception left neither a transaction nor a snapshot open.
        EXPECT_EQ(danach.daten, gespeichert.daten);
        EXPECT_EQ(danach.zeit.Value(), gespeichert.zeit.Value());
        EXPECT_EQ(TransactionCount(), 0);
        EXPECT_FALSE(SnapshotActive());
        // The same query tries again, without the rows of its failed attempt.
        EXPECT_EQ(q->Wert(bank), soll);
        // The second attempt must also have stored its result, not just returned the right value.
        EXPECT_NE(cacheSatz(QStringLiteral("S"), j2024).daten, gespeichert.daten);
    }
}

TEST_F(SaldoCacheBuch, RebookingDocumentsCountInPeriodThirteenOnly)
{
    const int32_t umb = umbuchungsBelegart(7, "UB");
    belegBuchen(rechnungArt, "R1", datum(2024, 6, 10), 0, {{bank, erloes, "100"}});
    belegBuchen(umb, "U1", datum(2024, 6, 30), 0, {{bank, erloes, "40"}});
    struct Fall {
        const char* name;
        int von, bis;
        TEAGldSpalteUmNachbuchungen umnach;
        // Expected revenue value as debit minus credit. The rebooking of 40 is dated 30 June, yet
        // "with, June" is -100 and "only, to June" is 0, because period 13 belongs to the end of
        // the year. "With, December" therefore gives -40, and the whole year -140.
        const char* erloes;
    } const faelle[] = {
        {"with, the year", 1, 12, eauMitUmNach, "-140"},  {"without, the year", 1, 12, eauOhneUmNach, "-100"},
        {"only, the year", 1, 12, eauNurUmNach, "-40"},   {"only, to June", 1, 6, eauNurUmNach, "0"},
        {"with, June", 6, 6, eauMitUmNach, "-100"},       {"with, December", 12, 12, eauMitUmNach, "-40"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto q = jahresAbfrage(j2024, f.von, f.bis);
        q->Datenauswahl_UmNachbuchungen = f.umnach;
        EXPECT_EQ(q->Wert(erloes), C(f.erloes));
        // Switched on the same query object, so the choice of currency half has to take effect on
        // a query that has already returned a value.
        q->Datenauswahl_Waehrung_Primaer = false;
        EXPECT_EQ(q->Wert(erloes), C(f.erloes)) << "the euro half";
    }
}

TEST_F(SaldoCacheBuch, OverridesReplaceAndRebookingsAddToTheRealValues)
{
    belegBuchen(rechnungArt, "R1", datum(2024, 3, 10), 0, {{bank, erloes, "100"}});
    belegBuchen(rechnungArt, "R2", datum(2024, 4, 10), 0, {{bank, erloes, "50"}});
    gebucht([&] {
        // A rebooking of 7 on the debit side in April, written straight into its table under the
        // data kind "S+". It has to exist before the manager below loads the year, as that is when
        // the layer is read.
        TSaldoCacheUmbuchung u;
        u.Init();
        u.fBuchungsjahr_ID = j2024;
        u.fKonto_ID = erloes;
        u.SKtonr(QStringLiteral("4000"));
        u.fMonat = 4;
        u.fBetrag = C("7");
        u.fSollbuchung = true;
        u.SFristigkeit_Nr(frAlle);
        u.SDatenArt(QStringLiteral("S+"));
        u.GetPB()->Insert();
    });
    TSaldoCacheMgr mgr;
    mgr.PreLoad(false);
    auto* item = dynamic_cast<TSaldoCacheBJKonto*>(mgr.BJList.SearchItemByBJIDArt(j2024, scaSaldo));
    ASSERT_NE(item, nullptr);
    // CheckData loads the year with its layers; the rows and the override and rebooking items are
    // used only after it.
    item->CheckData();
    ASSERT_TRUE(item->OverrideKonto && item->UmbuchungenKonto);
    const TSaldoCacheKonto* row = item->KontoList.SearchItemByKontoID(erloes);
    ASSERT_NE(row, nullptr);
    const auto wert = [&](int von, int bis, bool prim, bool* ueber) {
        return item->WertVonBis(*row, von, bis, prim, true, true, true, true, eauMitUmNach, frAlle, ueber);
    };
    // Starts as true so that the EXPECT_FALSE below proves that the call really wrote the flag.
    bool ueber = true;
    // April holds 50 on the credit side and the rebooking 7 on the debit side, so 7 - 50 = -43.
    // The flag stays false because a rebooking is added and does not replace anything.
    EXPECT_EQ(wert(4, 4, false, &ueber), C("-43")) << "the rebooking adds to the euro half";
    EXPECT_FALSE(ueber);
    EXPECT_EQ(wert(4, 4, true, nullptr), C("-43")) << "the book-currency half carries the rebooking too";
    // The new row holds the "no override" marker in its values, so it changes nothing until one is
    // set. It takes the account number from the real row.
    TSaldoCacheKonto* o = item->AddEmptyOverride(erloes);
    EXPECT_EQ(o->Ktonr, row->Ktonr);
    // Sets only the credit value of March in the euro half. The real 100 becomes 0, which shows
    // that 0 is a proper override value and differs from the marker.
    o->SetWert(false, 3, false, Currency());
    EXPECT_EQ(wert(3, 3, false, &ueber), Currency()) << "an override of 0 replaces the real value";
    EXPECT_TRUE(ueber);
    EXPECT_EQ(wert(4, 4, false, &ueber), C("-43")) << "a marker leaves the real value";
    EXPECT_FALSE(ueber);
    o->SetWert(false, 4, false, C("10"));
    // The override of 10 replaces the real 50 on the credit side and the rebooking still adds its
    // debit: 7 - 10 = -3.
    EXPECT_EQ(wert(4, 4, false, &ueber), C("-3")) << "the rebooking adds to the override";
    EXPECT_TRUE(ueber);
    // An account without real row gets an override row that matches nothing.
    EXPECT_EQ(item->AddEmptyOverride(987654)->Konto_ID, 0);
}

TEST_F(SaldoCacheBuch, CostBalancesOfCostCentresAndObjectsAndTheirWriters)
{
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    const int32_t leer = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K9")); })->fID;
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    int32_t kstSaldo = 0;
    const auto monat = [&](int32_t s, int32_t t, int m, const char* fix, const char* var) {
        // Writes one month with a fixed bookkeeping part and a variable manual part and returns
        // the record's id. s and t are the cost centre and the cost object; the unused one is 0.
        return TKoreMonatTestdaten {s, t, koart, pc, 2024, m, C(fix), C(var), Currency()}.Einfuegen();
    };
    kstSaldo = monat(kst, 0, 3, "40", "2.5");
    monat(kst, 0, 11, "1", "0");
    monat(0, ktr, 5, "15", "0");
    const auto abfrage = [&](int von, int bis) { return jahresAbfrage(j2024, von, bis, scksKore); };
    struct Fall {
        const char* name;
        int32_t kst, ktr;
        int von, bis;
        // The cost centre has 40 + 2.5 in March and 1 in November, so 43.5 for the year. The cost
        // object's 15 counts with a minus sign, and -1, -1 asks for the sums over all of them:
        // 43.5 - 15 = 28.5.
        const char* erwartet;
    } const faelle[] = {
        {"cost centre, the year", kst, 0, 1, 12, "43.5"}, {"cost centre, March", kst, 0, 3, 3, "42.5"},
        {"cost object, the year", 0, ktr, 1, 12, "-15"},  {"the cost-type sums", -1, -1, 1, 12, "28.5"},
        {"an empty cost centre", leer, 0, 1, 12, "0"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(abfrage(f.von, f.bis)->WertKore(f.kst, f.ktr, koart), C(f.erwartet));
    }
    {
        auto q = abfrage(1, 12);
        q->Datenauswahl_Kore_Fixe = false;
        // The fixed 40 and 1 drop out and the variable 2.5 of March remains.
        EXPECT_EQ(q->WertKore(kst, 0, koart), C("2.5")) << "the variable part alone";
        q->Datenauswahl_Kore_Fixe = true;
        q->Datenauswahl_Kore_Buchhaltung = false;
        // The fixed amounts were all written with the bookkeeping origin and the variable one with
        // the manual origin, so this filter leaves the same 2.5 by another path.
        EXPECT_EQ(q->WertKore(kst, 0, koart), C("2.5")) << "without the bookkeeping origin";
        q->Datenauswahl_Kore_PrfIDList = {QString::number(pc)};
        q->Datenauswahl_Kore_Buchhaltung = true;
        EXPECT_EQ(q->WertKore(kst, 0, koart), C("43.5")) << "the profit centre's own row";
        // "@K" with an id names a cost type in a list. The second entry, with its minus sign, must
        // not change the sum.
        EXPECT_EQ(q->WertKore(kst, 0, QStringList {QStringLiteral("@K") + QString::number(koart), QStringLiteral("-@K1")}), C("43.5"));
    }
    // The empty cost centre is registered as empty for its year and gets no item next time.
    {
        TSaldoCacheMgr mgr;
        mgr.PreLoad(true);
        // This relies on the table above having queried the empty cost centre already; that query
        // stored the mark which this new manager loads.
        EXPECT_TRUE(mgr.KSTisEmpty(datum(2024, 1, 1), datum(2024, 12, 31), leer, scaSaldo));
        EXPECT_FALSE(mgr.KSTisEmpty(datum(2024, 1, 1), datum(2024, 12, 31), kst, scaSaldo));
        TSaldoCacheBJListKore* l = mgr.KoreBJLists.GetByID(leer, 0);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->SearchItemByBJIDArt(j2024, scaSaldo), nullptr);
        EXPECT_NE(mgr.KoreBJLists.GetByID(kst, 0)->SearchItemByBJIDArt(j2024, scaSaldo), nullptr);
    }
    // The cost writer changes a month balance: the next query shows it, also for the centre that
    // was empty so far.
    gebucht([&] {
        TKoreSaldoMonat r;
        // The id kept from the first insert selects March. Both currency halves are changed
        // together so that they stay equal, and 60 replaces the fixed 40.
        r.SetKeyID(kstSaldo);
        r.GetPB()->Curr();
        r.fSaldo_BF_1 = r.fSaldo_BF_2 = C("60");
        r.GetPB()->Update();
    });
    monat(leer, 0, 2, "8", "0");
    // 60 + 1 + 2.5 = 63.5. With the 8 of the formerly empty centre and the 15 of the cost object
    // deducted, the sums over all become 56.5.
    EXPECT_EQ(abfrage(1, 12)->WertKore(kst, 0, koart), C("63.5"));
    EXPECT_EQ(abfrage(1, 12)->WertKore(leer, 0, koart), C("8"));
    EXPECT_EQ(abfrage(1, 12)->WertKore(-1, -1, koart), C("56.5"));

    // A centre registered as empty gets its first row inside a transaction: a query in the same
    // transaction counts it already.
    const int32_t spaet = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K8")); })->fID;
    // This query is what registers the new centre as empty; without it the assertion in the next
    // block would fail.
    EXPECT_EQ(abfrage(1, 12)->WertKore(spaet, 0, koart), Currency());
    {
        TSaldoCacheMgr mgr;
        mgr.PreLoad(true);
        ASSERT_TRUE(mgr.KSTisEmpty(datum(2024, 1, 1), datum(2024, 12, 31), spaet, scaSaldo));
    }
    gebucht([&] {
        monat(spaet, 0, 6, "5", "0");
        EXPECT_EQ(abfrage(1, 12)->WertKore(spaet, 0, koart), C("5"));
    });
    // Asked again after the transaction has ended, to show that the value seen inside it was not
    // lost or counted twice.
    EXPECT_EQ(abfrage(1, 12)->WertKore(spaet, 0, koart), C("5"));
}

TEST_F(SaldoCacheBuch, TheResetTaskAndTheBalanceRecomputationDiscardEveryCache)
{
    grundbuchungen();
    const Currency soll = erwartet(bank, false, 1, 12);
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    // Without a record in place the count of 0 after the reset would prove nothing.
    ASSERT_GT(cacheSaetze(), 0);
    const QString name = QStringLiteral("TSaldoCacheMgrUnCacheAll");
    EXPECT_TRUE(GlbAfterTransactionMgr().NichtVerfuegbarText(name).isEmpty()) << "the program installs the reset itself";
    // Inside the transaction the task is only recorded; the call that follows executes it.
    gebucht([&] { GlbAfterTransactionMgr().AddAfterTransaction(name, QStringList()); });
    GlbAfterTransactionMgr().ExecuteLoggedAfterTransaction(false);
    EXPECT_EQ(cacheSaetze(), 0);

    // Fills the cache again, so that the recomputation has something to discard as well.
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
    ASSERT_GT(cacheSaetze(), 0);
    SaldenNeuBerechnen(true);
    EXPECT_EQ(cacheSaetze(), 0) << "recomputed balances carry no stamp the cache would see";
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), soll);
}

TEST_F(SaldoCacheBuch, ManagerLoadsOnlyTheYearsOfAPeriodAndMovesDatesByFiscalYears)
{
    TSaldoCacheMgr mgr;
    mgr.PreLoadBJ(datum(2023, 3, 15), datum(2025, 2, 20), false);
    struct Fall {
        int32_t bj;
        TSaldoCacheArt art;
        bool geladen;
    } const faelle[] = {{j2023, scaSaldo, true}, {j2024, scaSaldo, false}, {j2025, scaSaldo, true},
                        {j2023, scaBudget, false}, {j2025, scaAfA, true}};
    for (const Fall& f : faelle) {
        TSaldoCacheBJBase* i = mgr.BJList.SearchItemByBJIDArt(f.bj, f.art);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->Loaded, f.geladen) << f.bj << " " << f.art;
    }
    // The shift goes by fiscal years and lands on a month boundary: with the third argument true,
    // the fourth chooses between the first day (true) and the last day (false) of the month.
    EXPECT_EQ(mgr.CalcRelDatum(datum(2024, 5, 15), -1, true, true), datum(2024 - 1, 5, 1));
    EXPECT_EQ(mgr.CalcRelDatum(datum(2024, 5, 15), -1, true, false), datum(2023, 5, 31));
    EXPECT_EQ(mgr.CalcRelDatum(datum(2024, 5, 15), 1, true, false), datum(2025, 5, 31));
    EXPECT_EQ(mgr.CalcRelDatum(datum(2024, 5, 15), -1, false, false), datum(2023, 5, 1));
    // There is no fiscal year to land in, neither for a date in 2030 nor one year before 2023, and
    // the result is the null date instead of an exception.
    EXPECT_EQ(mgr.CalcRelDatum(datum(2030, 5, 15), -1, true, true).Value(), NullDateTime);
    EXPECT_EQ(mgr.CalcRelDatum(datum(2023, 5, 15), -1, true, true).Value(), NullDateTime);
    TSaldoCacheBJBase* j = mgr.BJList.SearchItemByBJIDArt(j2024, scaSaldo);
    EXPECT_EQ(j->DateToRel(datum(2024, 1, 31)), 1);
    // A date before the year maps to 0, the index of the opening balance, while January maps to 1.
    EXPECT_EQ(j->DateToRel(datum(2023, 12, 1)), 0);
    EXPECT_EQ(j->Quartal(datum(2024, 5, 15), true), datum(2024, 4, 1));
    EXPECT_EQ(j->Quartal(datum(2024, 5, 15), false), datum(2024, 6, 30));
    // The date lies outside the item's own year, so the item gives no quarter even though 2025
    // exists as a fiscal year.
    EXPECT_EQ(j->Quartal(datum(2025, 5, 15), true).Value(), NullDateTime);
    // The neighbours are looked up among items of the same kind, here the balance items of 2023
    // and 2025.
    EXPECT_EQ(j->NextBJ(), mgr.BJList.SearchItemByBJIDArt(j2025, scaSaldo));
    EXPECT_EQ(j->PrevBJ(), mgr.BJList.SearchItemByBJIDArt(j2023, scaSaldo));
    EXPECT_EQ(j->GetInfoText(), QStringLiteral("Echtdaten Saldo 01.2024-12.2024"));
}

TEST_F(SaldoCacheBuch, QueryRulesOfValueFamiliesOpeningValuesPeriodsAndSignedEntries)
{
    grundbuchungen();
    {
        TSaldoCacheCfg q;
        q.Buchungsjahr_ID = j2024;
        try {
            q.Wert(bank);
            // Reached only when Wert did not throw, so a missing exception is reported and not
            // passed over.
            ADD_FAILURE() << "no value without a chosen family";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Sachkontosaldo nicht erlaubt!"));
        }
        try {
            q.WertKore(1, 0, 1);
            ADD_FAILURE() << "no cost value without a chosen family";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Koresaldo nicht erlaubt!"));
        }
        // With both sides switched off the value is 0 whatever the data, so the query returns
        // before it checks the family. That is why the call that threw above now gives 0 and no
        // cost centre list is created.
        q.Datenauswahl_Soll = q.Datenauswahl_Haben = false;
        EXPECT_EQ(q.WertKore(1, 0, 1), Currency());
        EXPECT_EQ(q.Lmgr()->KoreBJLists.Count(), 0) << "nothing was loaded";
        q.Datenauswahl_KoreOderSachkonto = scksKore;
        // Once a family is chosen, a value of the other family is 0 and no longer an error.
        EXPECT_EQ(q.Wert(bank), Currency()) << "cost values only";
    }
    auto q = jahresAbfrage(j2024, 0, 12);
    const Currency eb = eroeffnung(bank, j2024);
    EXPECT_EQ(q->AnfangsWert(bank), Currency()) << "months 0 to von-1 with von 0 is no month";
    q->von_Monat = 1;
    // The opening value covers the periods before von: with von 1 that is the opening balance
    // alone, with von 4 also January to March, here 120.50 more.
    EXPECT_EQ(q->AnfangsWert(bank), eb);
    q->von_Monat = 4;
    EXPECT_EQ(q->AnfangsWert(bank), eb + bewegungen(bank, datum(2024, 1, 1), datum(2024, 3, 31)));
    // In turnover mode a balance-sheet account is treated like an income account: it has no
    // opening value, and Wert gives only the year's movements, 100.26.
    q->Datenauswahl_UmsatzBeiBestand = true;
    EXPECT_EQ(q->AnfangsWert(bank), Currency());
    EXPECT_EQ(q->Wert(bank), bewegungen(bank, datum(2024, 1, 1), datum(2024, 12, 31))) << "turnover instead of balance";

    // Across two fiscal years: the rest of the first, then the second from its start.
    auto d = datumsAbfrage(datum(2023, 7, 1), datum(2024, 3, 31));
    // 1000 from November 2023 and 120.50 from March 2024, both credits, add up to -1120.50 across
    // the year boundary.
    EXPECT_EQ(d->Wert(erloes), bewegungen(erloes, datum(2023, 7, 1), datum(2024, 3, 31)));
    EXPECT_EQ(d->AnfangsWert(erloes), Currency()) << "income accounts have no opening value";
    d->Datenauswahl_UmsatzBeiBestand = true;
    EXPECT_EQ(d->Wert(bank), bewegungen(bank, datum(2023, 7, 1), datum(2024, 3, 31)));

    // Signed entries count by the sign of their group's whole-year balance.
    auto l = jahresAbfrage(j2024, 1, 12);
    const Currency bankWert = l->Wert(bank);
    // The balance must be positive for the next two lines to tell the signs apart: "+" lets a
    // positive balance count and "-" suppresses it.
    ASSERT_GT(bankWert, Currency());
    const QString b = QString::number(bank);
    EXPECT_EQ(l->Wert(QStringList {QLatin1Char('+') + b}), bankWert);
    EXPECT_EQ(l->Wert(QStringList {QLatin1Char('-') + b}), Currency());
    // An entry named twice counts twice, and a cost type in a G/L query adds nothing.
    EXPECT_EQ(l->Wert(QStringList {b, b, QStringLiteral("@K1")}), bankWert + bankWert);
    EXPECT_THROW(l->Wert(QStringList {QStringLiteral("x1")}), EConvertError);
}

TEST_F(SaldoCacheBuch, CostMovementsOfRebookingDocumentsMoveIntoPeriodThirteen)
{
    const int32_t umb = umbuchungsBelegart(8, "UK");
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    // This month balance of 30 already contains the rebooking. The cache has to take that amount
    // out of June and must not add it a second time.
    TKoreMonatTestdaten {kst, 0, koart, pc, 2024, 6, C("30"), Currency(), Currency()}.Einfuegen();
    // The rebooking's cost movement, as the cost posting wrote it beside that month balance.
    const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                             h.SJournalart_Nr(jaFibu);
                             h.fBelegart_ID = umb;
                             h.fBuchungsjahr_ID = j2024;
                             h.SBelegdatum(datum(2024, 6, 15));
                         })->fID;
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
        // The link to the header matters here, because the document type that marks the movement
        // as a rebooking is stored there and not in the movement.
        k.fJouHead_ID = kopf;
        k.fKontoBew_ID = 1;
        k.fKostenstelle_ID = kst;
        k.fKostenart_ID = koart;
        k.fProfitcenter_ID = pc;
        k.fWaelzenVonKoart_ID = koart;
        k.fWaelzenVonProfit_ID = pc;
        k.SBuchungsart_Nr(kbBuchhaltung);
        k.SKoartTyp_Nr(kaFix);
        k.SDatum(datum(2024, 6, 15));
        // Equal to the month balance in both halves, so June comes out as 30 - 30 = 0 and period
        // 13 as 30.
        k.fBetrag = k.fBetrag_Euro = C("30");
    });
    struct Fall {
        const char* name;
        int von, bis;
        TEAGldSpalteUmNachbuchungen umnach;
        const char* erwartet;
    } const faelle[] = {
        {"with, the year", 1, 12, eauMitUmNach, "30"}, {"without, the year", 1, 12, eauOhneUmNach, "0"},
        {"only, the year", 1, 12, eauNurUmNach, "30"}, {"with, June", 6, 6, eauMitUmNach, "0"},
        {"with, December", 12, 12, eauMitUmNach, "30"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto q = jahresAbfrage(j2024, f.von, f.bis, scksKore);
        q->Datenauswahl_UmNachbuchungen = f.umnach;
        EXPECT_EQ(q->WertKore(kst, 0, koart), C(f.erwartet));
        q->Datenauswahl_Waehrung_Primaer = false;
        EXPECT_EQ(q->WertKore(kst, 0, koart), C(f.erwartet)) << "the euro half";
    }
}

TEST_F(SaldoCacheBuch, TheColumnSimulatorMovesTheYearBoundariesInMemoryOnly)
{
    TSaldoCacheMgr mgr;
    mgr.PreLoad(false);
    // After this call the years run from April to March. The date in June 2024 then lies in the
    // year from April 2024 to March 2025.
    mgr.BJList._SimulateVonBis(datum(2024, 6, 10), 3);
    struct Fall {
        int32_t bj;
        TDateTime von, bis;
    } const faelle[] = {
        {j2023, datum(2023, 4, 1), datum(2024, 3, 31)},
        {j2024, datum(2024, 4, 1), datum(2025, 3, 31)},
        {j2025, datum(2025, 4, 1), datum(2025, 12, 31)},
    };
    for (const Fall& f : faelle) {
        const TSaldoCacheBJBase* i = mgr.BJList.SearchItemByBJIDArt(f.bj, scaSaldo);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(i->BJ_Von_Datum.ToDate(), f.von.ToDate()) << f.bj;
        EXPECT_EQ(i->BJ_Bis_Datum.ToDate(), f.bis.ToDate()) << f.bj;
    }
    EXPECT_EQ(mgr.BJList.SearchItemByBJIDArt(j2024, scaBudget)->BJ_Von_Datum.ToDate(), QDate(2024, 1, 1)) << "only the balance items";
    // A second manager loads the years from the tables again. Its unchanged end date shows that
    // the simulation was not stored.
    TSaldoCacheMgr unberuehrt;
    unberuehrt.PreLoad(false);
    EXPECT_EQ(unberuehrt.BJList.SearchItemByBJIDArt(j2024, scaSaldo)->BJ_Bis_Datum.ToDate(), QDate(2024, 12, 31));
}

// The program's start gives the cache the register's answer: a book without assets has zero
// values, says nothing is missing, and keeps the year it built.
TEST_F(SaldoCacheBuch, FixedAssetValuesOfABookWithoutAssetsAreZeroAndTheYearIsKept)
{
    ASSERT_TRUE(SaldoCacheHooks().Anlagebewegungen) << "installed by the program's start";
    // Collects the protocol messages while it exists, so it has to be created before the query
    // that might write one.
    struct Empfaenger : TProtokollEmpfaengerBasis {
        Empfaenger() : TProtokollEmpfaengerBasis(ProtokollStufeHoeher) { }
        void Empfangen(TDateTime, const QString& text, int) override { texte.append(text); }
        QStringList texte;
    } protokoll;
    TSaldoCacheCfg q;
    q.Buchungsjahr_ID = j2024;
    EXPECT_EQ(q.AfaWert(scfBuchwert_Ende, QString::number(bank)), Currency());
    // A value of 0 would also result if the asset data could not be had, so the absence of this
    // message is checked separately.
    EXPECT_FALSE(protokoll.texte.join(u'\n').contains(QStringLiteral("noch nicht verfügbar"))) << protokoll.texte.join(u'\n').toStdString();
    EXPECT_TRUE(cacheSatz(QStringLiteral("A"), j2024).da);
}

TEST_F(SaldoCacheBuch, ACostYearWhoseSaveFailsAddsNothingToTheCostTypeSums)
{
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    TKoreMonatTestdaten {kst, 0, koart, pc, 2024, 4, C("25"), Currency(), Currency()}.Einfuegen();
    TSaldoCacheMgr mgr;
    mgr.PreLoad(true);
    // The item is taken from the manager directly, because the test needs its Loaded state between
    // the two attempts.
    TSaldoCacheBJBase* item = mgr.KoreBJLists.GetByID(kst, 0)->SearchItemByBJIDArt(j2024, scaSaldo);
    ASSERT_NE(item, nullptr);
    injizieren(2, 5, 1); // the insert of the new cache record
    EXPECT_ANY_THROW(item->CheckData());
    injizieren(-1, 0, 0);
    // The item must not count as loaded after the failure, otherwise the next CheckData would
    // return without reading anything.
    EXPECT_FALSE(item->Loaded);
    item->CheckData();
    auto* summe = static_cast<TSaldoCacheBJKoreBase*>(mgr.KoreKoartSummeBJList->SearchItemByBJIDArt(j2024, scaSaldo));
    const TSaldoCacheKore* row = summe->KoreList.SearchItemByKoartID(koart, 0);
    ASSERT_NE(row, nullptr);
    // Reads the fixed bookkeeping value of April. The sums carry a cost centre's amount with a
    // minus sign, and rows left over from the failed attempt would make it -50.
    EXPECT_EQ(row->GetWert(true, 4, 0, true), C("-25")) << "the cost centre's year counted once";
}

TEST_F(SaldoCacheBuch, AYearLoadedUnderAWaitWindowNamesItsDataAndLeavesTheProgressAlone)
{
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    TKoreMonatTestdaten {kst, 0, koart, pc, 2024, 4, C("25"), Currency(), Currency()}.Einfuegen();
    grundbuchungen();

    auto* warten = new TStdWaitProtokoll;
    PlugInWaitForm(warten);
    // Runs on every way out of the test, including a failed assertion, and takes the window out
    // before deleting it so that no pointer to a deleted window stays registered.
    const auto aufraeumen = qScopeGuard([&] {
        PlugOutWaitForm(warten);
        delete warten;
    });
    // Without a running wait window a load shows nothing.
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12, scksKore)->WertKore(kst, 0, koart), C("25"));
    // The window is plugged in but no wait has been started, so the load above must not have
    // written to it.
    EXPECT_TRUE(warten->titel.isEmpty() && warten->infos.isEmpty()) << warten->infos.join(u'|').toStdString();

    WaitStart();
    WaitInit(0, 10, QStringLiteral("Auswertung"));
    // Puts the caller's progress at 4 of 10. Loading may replace title and info text below, but it
    // must neither reset the range nor move the value.
    WaitInfo(4, QStringLiteral("Zeile 4"));
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12)->Wert(bank), erwartet(bank, false, 1, 12));
    EXPECT_EQ(jahresAbfrage(j2024, 1, 12, scksKore)->WertKore(kst, 0, koart), C("25"));
    EXPECT_EQ(warten->lbTitle->text(), QStringLiteral("Daten werden geladen..."));
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("Echtdaten Saldo 01.2024-12.2024"))) << warten->infos.join(u'|').toStdString();
    EXPECT_TRUE(warten->infos.contains(QStringLiteral("Echtdaten Saldo 01.2024-12.2024 Kst. K1"))) << warten->infos.join(u'|').toStdString();
    EXPECT_EQ(warten->pbWait->minimum(), 0);
    EXPECT_EQ(warten->pbWait->maximum(), 10);
    EXPECT_EQ(warten->pbWait->value(), 4) << "the caller's progress stays";
    WaitStop();
}

// Before a recomputation the manager keeps a loaded year only while its persisted record is the
// one it loaded and still valid: a writer's mark, a booking or a rebuild elsewhere unloads it,
// and the next read shows the books as they are.
TEST_F(SaldoCacheBuch, ARecomputationKeepsTheUnchangedYearsLoadedAndReloadsTheChangedOnes)
{
    grundbuchungen();
    // Read after the tolerance of the last change of movements, so the saved year is valid.
    QTest::qWait(1100);
    auto q = jahresAbfrage(j2024, 1, 12);
    const Currency soll = erwartet(bank, false, 1, 12);
    EXPECT_EQ(q->Wert(bank), soll);
    // The test keeps this manager and the pointer to its year throughout. DropChanged unloads the
    // year's data but leaves the item itself in place.
    TSaldoCacheMgr* m = q->Lmgr();
    TSaldoCacheBJBase* jahr = m->BJList.SearchItemByBJIDArt(j2024, scaSaldo);
    ASSERT_NE(jahr, nullptr);
    ASSERT_TRUE(jahr->Loaded);
    const auto pruefen = [&](const char* fall, bool bleibt, const Currency& wert) {
        SCOPED_TRACE(fall);
        // The order matters: Loaded has to be checked directly after DropChanged, since the Wert
        // call that follows loads the year again.
        m->DropChanged();
        EXPECT_EQ(jahr->Loaded, bleibt);
        EXPECT_EQ(q->Wert(bank), wert);
        EXPECT_TRUE(jahr->Loaded);
    };
    const int64_t gelesen = SaldoCacheMonatssaldenGelesen();
    pruefen("unchanged", true, soll);
    pruefen("unchanged again", true, soll);
    EXPECT_EQ(SaldoCacheMonatssaldenGelesen(), gelesen) << "a kept year reads no month balance";

    gebucht([&] { SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 0, 0, j2024); });
    pruefen("marked invalid by a writer", false, soll);
    // The rebuild in the step before saved a new record. The manager must recognise that record as
    // its own, or it would reload the year every time.
    pruefen("rebuilt and saved here", true, soll);

    // Typed in the booking dialog after the last read.
    oeffnen();
    tippen({"20052024", "1", "R200", "2800", "4000", "99,99", "Nachtrag"});
    ASSERT_EQ(bewegungen(bank, datum(2024, 5, 20), datum(2024, 5, 20)), C("99.99"));
    dialog->close();
    pruefen("booked since", false, soll + C("99.99"));
    // A year rebuilt within the second of the booking is verified once more, then kept.
    QTest::qWait(1100);
    // Checked twice on purpose: the first pass still unloads the year because its stamp lies too
    // close to the booking, and the second finds the newly stamped record and keeps it.
    pruefen("a second after the booking", false, soll + C("99.99"));
    pruefen("unchanged after the booking", true, soll + C("99.99"));

    // Another program rebuilt and saved the year a minute later: its stamp differs from the one
    // loaded.
    cacheSatzAendern(j2024, [](TSaldoCache& c) { c.SAenderungsDatumZeit(TDateTime::FromDateTime(QDateTime::currentDateTime().addSecs(60))); });
    // Data and value are the same as before and only the stamp differs, so the stamp alone has to
    // cause the reload.
    pruefen("saved elsewhere", false, soll + C("99.99"));

    // The override editor opens on a year without overrides yet (its manager writes their empty
    // record), then saves a value for December: the override layer changed.
    auto* unser = dynamic_cast<TSaldoCacheBJKonto*>(jahr);
    ASSERT_TRUE(unser && unser->OverrideKonto);
    const QString overrideArt = unser->OverrideKonto->DatenArtKey();
    gebucht([&] {
        TSaldoCache c;
        c.GetPB()->SetStatusFilter({4});
        // The key comes from the loaded override item, so the record removed here is the very one
        // the manager compares.
        c.SetKeyArt(overrideArt, j2024);
        c.GetPB()->Curr();
        ASSERT_EQ(c.GetPB()->status(), 0);
        c.GetPB()->Remove();
    });
    {
        TSaldoCacheMgr editor;
        editor.PreLoad(false);
        auto* item = dynamic_cast<TSaldoCacheBJKonto*>(editor.BJList.SearchItemByBJIDArt(j2024, scaSaldo));
        ASSERT_NE(item, nullptr);
        item->CheckData();
        ASSERT_TRUE(item->OverrideKonto);
        // The new record holds no override, so the value stays. Its mere appearance counts as a
        // change, because the year was loaded with a different record.
        pruefen("the editor wrote the overrides' record", false, soll + C("99.99"));
        pruefen("the editor's record read", true, soll + C("99.99"));
        // December's debit of 10 becomes 15 in both halves.
        TSaldoCacheKonto* o = item->AddEmptyOverride(bank);
        // Both currency halves get the override, as they are separate values. December's real
        // debit of 10 is replaced by 15, which raises the balance by 5.
        for (bool prim : {false, true})
            o->SetWert(prim, 12, true, C("15"));
        gebucht([&] { item->OverrideKonto->Save(); });
    }
    // 99.99 from the dialog plus the 5 from the override gives 104.99. The year's own record did
    // not change, so DropChanged has to look at the record of the override layer too.
    pruefen("an override saved by another manager", false, soll + C("104.99"));
}
