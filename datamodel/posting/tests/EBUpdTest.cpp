// The carry-forward of closing balances into the following fiscal years, the last-change stamps
// of a fiscal year and the invalidation of the balance cache, over a real client database.

#include "datamodel/posting/EBUpd.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QtEndian>

namespace {

// Most carry-forward tests write monthly turnover through the fixture and read the yearly rows
// back, so they check what the posting triggers, not a direct call. The date stamps and the
// balance cache are driven directly, through UpdateLetztesDatum and SaldoCacheUngueltigMarkieren.
// Marking leaves two traces, a record per key and a line in an index record per year, and the
// cache tests read both. Index lines wait for the end of an open transaction, so tests on their
// order or number wrap the calls in gebucht. The last fixture runs the carry-forward in a
// schilling ledger with client settings loaded.
class EBUpd : public SaldoFixture { };

TEST_F(EBUpd, AChangeInTheOldestYearRipplesIntoEveryLaterYear)
{
    const int32_t bank = konto("2800");
    // Debit minus credit is carried: 1000 - 250.55 = 749.45. 2024 has no turnover of its own yet,
    // so 2025 opens with the same amount.
    monat(bank, 2023, 2, C("1000"), C("250.55"));
    EXPECT_EQ(eb(j2024, bank), C("749.45"));
    EXPECT_EQ(eb(j2025, bank), C("749.45"));
    // Turnover of 2024 changes only the years after it: 2024 still opens with 749.45, and 2025
    // opens with 749.45 + 0.55 = 750.
    monat(bank, 2024, 8, C("0.55"), C("0"));
    EXPECT_EQ(eb(j2024, bank), C("749.45"));
    EXPECT_EQ(eb(j2025, bank), C("750"));
    EXPECT_EQ(eb(j2025, ebKonto), C("-750")) << "the opening balance is counter-booked";
    EXPECT_EQ(eb(j2024, ebKonto), C("-749.45"));
}

TEST_F(EBUpd, OnlyBalanceSheetAndPersonalAccountsCarryForward)
{
    const int32_t aufwand = konto("7000", saAufwand);
    const int32_t guv = kontoVon(guvSach);
    const int32_t sammelSach = sachkonto("2000");
    const int32_t sammel = kontoVon(sammelSach);
    const int32_t kd = kunde("20001", sammelSach);
    // Gives the customer a 2023 row with a zero opening balance and its collective account before
    // any turnover. The true flag is the opposite of the hand-kept row in the next test.
    jahrSaldoSchreiben(j2023, kd, C("0"), true, sammelSach);
    for (int32_t k : {aufwand, guv, ebKonto, sammel})
        monat(k, 2023, 3, C("10"), C("0"));
    // This check has to come before the customer's turnover, because that posting creates a 2024
    // opening balance on the collective account too.
    for (int32_t k : {aufwand, guv, ebKonto, sammel}) {
        TBaseSaldoJahr r;
        EXPECT_FALSE(jahrSaldo(r, j2024, k)) << k;
    }
    // 10 - 3 = 7 goes to the customer and is mirrored on the collective account. The 10 posted
    // directly on the collective account above stays out, otherwise the mirror would show 17.
    monat(kd, 2023, 3, C("10"), C("3"));
    EXPECT_EQ(eb(j2024, kd), C("7"));
    TBaseSaldoJahr r;
    ASSERT_TRUE(jahrSaldo(r, j2024, kd));
    EXPECT_EQ(int32_t(r.fPers_EBKonto_ID), sammelSach) << "the area's collective account";
    EXPECT_EQ(eb(j2024, sammel), C("7")) << "mirrored on the collective account";
}

TEST_F(EBUpd, AHandKeptOpeningBalanceStopsTheCarryForward)
{
    const int32_t bank = konto("2800");
    // The false flag makes this a hand-kept opening balance of 55, which the 100 posted in 2023
    // must not overwrite.
    jahrSaldoSchreiben(j2024, bank, C("55"), false);
    monat(bank, 2023, 2, C("100"), C("0"));
    EXPECT_EQ(eb(j2024, bank), C("55"));
    TBaseSaldoJahr r;
    // Accepts either no 2025 row at all or one that opens with zero; only a carried amount fails.
    EXPECT_FALSE(jahrSaldo(r, j2025, bank) && Currency(r.fEB) != Currency()) << "nor any later year from this change";
    // A change within the hand-kept year starts from its own balance: 55 + 5 = 60. The 100 of 2023
    // does not enter.
    monat(bank, 2024, 2, C("5"), C("0"));
    EXPECT_EQ(eb(j2025, bank), C("60")) << "the hand-kept year carries its own balance on";
}

TEST_F(EBUpd, ARedirectedOpeningBalanceGoesToItsTargetAccount)
{
    const int32_t quelleSach = sachkonto("2810");
    const int32_t quelleK = kontoVon(quelleSach);
    const int32_t zielSach = sachkonto("2820");
    const int32_t zielK = kontoVon(zielSach);
    // The redirection sits on the closing year, 2023, and names the target by its ledger account
    // id, while the source is given by its account id.
    umleiten(j2023, quelleK, zielSach);
    // The target gets turnover of its own first, so the redirected amount has to be added to an
    // existing opening balance: 5 + 40 = 45. Overwriting it would leave 40.
    monat(zielK, 2023, 1, C("5"), C("0"));
    monat(quelleK, 2023, 1, C("40"), C("0"));
    EXPECT_EQ(eb(j2024, quelleK), Currency());
    EXPECT_EQ(eb(j2024, zielK), C("45"));
}

TEST_F(EBUpd, ForeignCurrencyRowsOfPersonalAccountsCarryInTheirCurrency)
{
    const int32_t sammelSach = sachkonto("2000");
    const int32_t kd = kunde("20001", sammelSach);
    TSaldoMonat m;
    // monatFuellen only fills the record, which leaves room to set the foreign amount before the
    // insert triggers the carry-forward.
    monatFuellen(m, kd, 2023, 9, C("80"), C("0"), usd);
    m.fSoll_Umsatz_Fremd = C("100");
    gebucht([&] { m.GetPB()->Insert(); });
    TBaseSaldoJahr r;
    // The yearly row is looked up by currency as well, so the dollar balance has its own row
    // holding both the 100 in dollars and the 80 in ledger currency.
    ASSERT_TRUE(jahrSaldo(r, j2024, kd, usd));
    EXPECT_EQ(Currency(r.fEB_Fremd), C("100"));
    EXPECT_EQ(Currency(r.fEB), C("80"));
    EXPECT_EQ(int32_t(r.fWaehrung_1_ID), usd);
}

TEST_F(EBUpd, TwoStampsWithinOneSecondWriteTheYearOnce)
{
    TBuchungsjahr bj;
    bj.SetKeyID(j2024);
    bj.GetPB()->Curr();
    EXPECT_EQ(bj.LAenderungBew(), TDateTime(NullDateTime)) << "never stamped";
    UpdateLetztesDatum(j2024, false);
    bj.GetPB()->Curr();
    // Kept as the reference for both later checks: first that the stamp stays, then that it is
    // renewed.
    const TDateTime erst = bj.LAenderungBew();
    EXPECT_GT(double(erst), 0.0);
    EXPECT_EQ(bj.LAenderungAfA(), TDateTime(NullDateTime)) << "the fixed-asset stamp is another one";
    UpdateLetztesDatum(j2024, false);
    bj.GetPB()->Curr();
    EXPECT_EQ(bj.LAenderungBew(), erst);
    // A stamp older than a second is renewed.
    bj.SAenderungBew(TDateTime(double(erst) - 2.0 / 86400.0));
    // TDateTime counts in days, so 2.0 / 86400.0 is two seconds. Moving the stored stamp back
    // avoids having to wait in the test.
    bj.GetPB()->Update();
    UpdateLetztesDatum(j2024, false);
    bj.GetPB()->Curr();
    // The bound lies one second below the first stamp, between the set-back value (two seconds
    // below) and a renewed one (not below it), so rounding in the stored time cannot blur the
    // result.
    EXPECT_GT(double(bj.LAenderungBew()), double(erst) - 1.0 / 86400.0);
}

class SaldoCacheMarkieren : public SaldoFixture {
protected:
    // Returns false when the entry is not there, which the callers use as an expected result.
    // Status 4 is put into the filter before the read, and success is judged by status() alone.
    static bool lesen(TSaldoCache& c, const QString& art, int32_t bj)
    {
        c.GetPB()->SetStatusFilter({4});
        c.SetKeyArt(art, bj);
        c.GetPB()->Curr();
        return c.GetPB()->status() == 0;
    }
    static QString indexText(const QString& art, int32_t bj)
    {
        TSaldoCache c;
        if (!lesen(c, art, bj))
            return QStringLiteral("<none>");
        // The text is stored in data segments below the cache record; the stream joins them into
        // one block.
        TMultiRecStream s(&c, TSaldoCacheDaten::StaticClass(), false);
        s.Load();
        QByteArray all(s.GetSize(), '\0');
        s.Read(all.data(), int(all.size()));
        // The block starts with two little-endian 32-bit integers, a 1 and the text length. The
        // size test comes first so that neither is read past the end of the buffer.
        if (all.size() < 8 || qFromLittleEndian<qint32>(all.constData()) != 1)
            return QStringLiteral("<bad>");
        // The text is cut to its stored length because the block may be longer. A single line
        // "~SS0000000042" gives n = 13, read from offset 8.
        const qint32 n = qFromLittleEndian<qint32>(all.constData() + 4);
        return AnsiToStr(all.mid(8, n));
    }
};

TEST_F(SaldoCacheMarkieren, KeysCarryTenDigitIds)
{
    // The key is the type letter, then S for the first id or T for the second, then the id padded
    // to ten digits. With both ids given the first wins (3 and 9 give MS0000000003); with neither
    // the letter stands alone.
    const struct {
        const char* art;
        int32_t kst, ktr;
        const char* key;
    } faelle[] = {{"B", 42, 0, "BS0000000042"}, {"S", 0, 7, "ST0000000007"}, {"M", 3, 9, "MS0000000003"}, {"T", 0, 0, "T"}};
    for (const auto& f : faelle)
        EXPECT_EQ(SaldoCacheSchluessel(QString::fromLatin1(f.art), f.kst, f.ktr), QString::fromLatin1(f.key));
}

TEST_F(SaldoCacheMarkieren, AMissingEntryBecomesAnInvalidPlaceholderRecordedOnce)
{
    // Called without an open transaction, so entry and index line must both be stored on return,
    // and no transaction may be left open, as the last check confirms.
    SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 42, 0, j2024);
    TSaldoCache c;
    ASSERT_TRUE(lesen(c, QStringLiteral("SS0000000042"), j2024));
    EXPECT_FALSE(c.fGueltig);
    EXPECT_EQ(int32_t(c.fVersion), 16);
    EXPECT_EQ(c.LBezeichnung(), QStringLiteral("EMPTY Temporärer Datensatz"));
    EXPECT_EQ(c.LVon_Datum(), datum(2024, 1, 1));
    EXPECT_EQ(c.LBis_Datum(), datum(2024, 12, 31));
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), QStringLiteral("~SS0000000042"));
    TSaldoCache idx;
    ASSERT_TRUE(lesen(idx, QStringLiteral("NOT_EMPTY_KST"), j2024));
    // The index record itself is valid; only the placeholder it lists is not.
    EXPECT_TRUE(idx.fGueltig);

    // The entry exists now, so marking it again must not add a second line.
    SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 42, 0, j2024);
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), QStringLiteral("~SS0000000042"));
    SaldoCacheUngueltigMarkieren(QStringLiteral("B"), 43, 0, j2024);
    // New lines go to the end, separated by CR LF, with no break after the last one.
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), QStringLiteral("~SS0000000042\r\n~BS0000000043"));
    // An entry for the second id goes to the other index, NOT_EMPTY_KTR, and only for the year
    // given.
    SaldoCacheUngueltigMarkieren(QStringLiteral("M"), 0, 7, j2024);
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KTR"), j2024), QStringLiteral("~MT0000000007"));
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KTR"), j2023), QStringLiteral("<none>"));
    EXPECT_FALSE(TransactionActive());
}

// Counts the writes of the index records ("NOT_EMPTY_...") of the balance cache.
class IndexSchreibZaehler : public IDBChangeNotification {
public:
    // Counts finished inserts and updates alike, since an index record is created on its first
    // write and updated later. The cast yields null for records of other tables, which are
    // skipped.
    void Notification(TDBChangeOp op, TRecord* r) override
    {
        auto* c = dynamic_cast<TBaseSaldoCache*>(r);
        if (c && (op == coAfterInsert || op == coAfterUpdate) && c->LDatenArt().startsWith(QStringLiteral("NOT_EMPTY")))
            ++schreibvorgaenge;
    }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { }
    void AfterEndTransaction() override { }
    void AbortTransaction() override { }
    void PrepareAbortTransaction() override { }
    int schreibvorgaenge = 0;
};

TEST_F(SaldoCacheMarkieren, ManyNewEntriesOfOneTransactionReachTheIndexOnceEachInTheirOrderWithOneWrite)
{
    // Stored before the counter is registered: this write is not counted, and the 2024 index
    // already holds a line that the new ones must follow.
    SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 500, 0, j2024);
    auto zaehler = std::make_shared<IndexSchreibZaehler>();
    GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
    QStringList kst {QStringLiteral("~SS0000000500")}, ktr;
    gebucht([&] {
        // 60 rounds add 120 lines to the first index, S and B alternating. Ids 20, 40 and 60 add
        // three lines to the second.
        for (int32_t id = 1; id <= 60; ++id) {
            SaldoCacheUngueltigMarkieren(QStringLiteral("S"), id, 0, j2024);
            SaldoCacheUngueltigMarkieren(QStringLiteral("B"), id, 0, j2024);
            kst << QStringLiteral("~SS%1").arg(id, 10, 10, QLatin1Char('0')) << QStringLiteral("~BS%1").arg(id, 10, 10, QLatin1Char('0'));
            if (id % 20 == 0) {
                SaldoCacheUngueltigMarkieren(QStringLiteral("T"), 0, id, j2024);
                ktr << QStringLiteral("~TT%1").arg(id, 10, 10, QLatin1Char('0'));
            }
        }
        // Entries that exist already, from before or from this transaction, add no line.
        SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 500, 0, j2024);
        SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 7, 0, j2024);
        SaldoCacheUngueltigMarkieren(QStringLiteral("M"), 3, 0, j2023);
        EXPECT_EQ(zaehler->schreibvorgaenge, 0) << "nothing written before the transaction ends";
    });
    // Removed before the remaining checks, so that the counter receives no events from later work.
    GetDBChangeMgr()->RemoveInterface(zaehler);
    // The three writes are the first index for 2024, the second for 2024 and the first for 2023.
    EXPECT_EQ(zaehler->schreibvorgaenge, 3) << "one write per index and year";
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), kst.join(QStringLiteral("\r\n")));
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KTR"), j2024), ktr.join(QStringLiteral("\r\n")));
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2023), QStringLiteral("~MS0000000003"));
    TSaldoCache c;
    ASSERT_TRUE(lesen(c, QStringLiteral("BS0000000060"), j2024));
    EXPECT_FALSE(c.fGueltig);
}

TEST_F(SaldoCacheMarkieren, AReaderInsideTheTransactionSeesTheNewLinesAndAnAbortDropsThem)
{
    gebucht([&] {
        SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 11, 0, j2024);
        // Writes the collected lines at once; a reader in the same transaction would otherwise
        // still see the old index.
        SaldoCacheIndexSchreiben();
        EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), QStringLiteral("~SS0000000011"));
        // Marked after the early write, so this line has to reach the index when the transaction
        // ends, behind the one already stored.
        SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 12, 0, j2024);
    });
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), QStringLiteral("~SS0000000011\r\n~SS0000000012"));

    BeginTransaction();
    SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 13, 0, j2024);
    // Leaves collected lines for a second index and another year as well, so the abort has to
    // clear more than one list.
    SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 0, 14, j2025);
    AbortTransaction();
    TSaldoCache c;
    EXPECT_FALSE(lesen(c, QStringLiteral("SS0000000013"), j2024)) << "the placeholder went with the abort";
    // This call writes the index again. Had the lines collected before the abort survived, 13
    // would appear ahead of 15.
    SaldoCacheUngueltigMarkieren(QStringLiteral("S"), 15, 0, j2024);
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KST"), j2024), QStringLiteral("~SS0000000011\r\n~SS0000000012\r\n~SS0000000015"))
        << "the aborted lines are not written with a later transaction";
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KTR"), j2025), QStringLiteral("<none>"));
}

TEST_F(SaldoCacheMarkieren, AValidEntryIsMarkedInvalidAndAllYearsAreReachedWithoutAYear)
{
    gebucht([&] {
        // 2025 gets no entry on purpose: marking must change the flag in two years and create a
        // placeholder in the third.
        for (int32_t bj : {j2023, j2024}) {
            TSaldoCache c;
            c.Init();
            c.fBuchungsjahr_ID = bj;
            c.SDatenArt(QStringLiteral("B"));
            c.fGueltig = true;
            c.fVersion = 3;
            c.GetPB()->Insert();
        }
    });
    // Year 0 stands for every fiscal year.
    SaldoCacheUngueltigMarkieren(QStringLiteral("B"), 0, 0, 0);
    for (int32_t bj : {j2023, j2024, j2025}) {
        TSaldoCache c;
        ASSERT_TRUE(lesen(c, QStringLiteral("B"), bj)) << bj;
        EXPECT_FALSE(c.fGueltig);
    }
    TSaldoCache c;
    ASSERT_TRUE(lesen(c, QStringLiteral("B"), j2023));
    EXPECT_EQ(int32_t(c.fVersion), 3) << "an existing entry keeps its data, only its flag changes";
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KTR"), j2023), QStringLiteral("<none>"));
    // With both ids 0 the entry's key is plain "B", but its index line is written with T and ten
    // zeros and goes to the second index.
    EXPECT_EQ(indexText(QStringLiteral("NOT_EMPTY_KTR"), j2025), QStringLiteral("~BT0000000000"));
}

TEST_F(SaldoCacheMarkieren, CacheRecordsKeepTheirMomentAndSegmentsFromOne)
{
    TSaldoCache c;
    c.Init();
    c.fBuchungsjahr_ID = j2024;
    c.SDatenArt(QStringLiteral("S"));
    // 14.5 / 24.0 is half past two in the afternoon; a date-only field would lose this part.
    const TDateTime moment = TDateTime(double(datum(2024, 5, 3)) + 14.5 / 24.0);
    c.SAenderungsDatumZeit(moment);
    ASSERT_EQ(einfuegen(c), 0);
    TSaldoCache back;
    ASSERT_TRUE(lesen(back, QStringLiteral("S"), j2024));
    EXPECT_NEAR(double(back.LAenderungsDatumZeit()), double(moment), 1e-6);
    // Without data segments the relation gives null, and the stream below is empty instead of
    // failing.
    EXPECT_EQ(back.LSaldoCacheDaten_SaldoCache_Segment(), nullptr);
    {
        TMultiRecStream leer(&back, TSaldoCacheDaten::StaticClass(), false);
        leer.Load();
        EXPECT_EQ(leer.GetSize(), 0);
    }
    // Both segments are stored, but the stream starts at segment 1, so only "EINS" may come back.
    for (int16_t seg : {0, 1}) {
        TSaldoCacheDaten d;
        d.Init();
        d.fSaldoCache_ID = back.fID;
        d.fSegment = seg;
        d.SDaten(seg == 0 ? QByteArray("NULL") : QByteArray("EINS"));
        ASSERT_EQ(einfuegen(d), 0);
    }
    TMultiRecStream s(&back, TSaldoCacheDaten::StaticClass(), false);
    s.Load();
    QByteArray daten(s.GetSize(), '\0');
    s.Read(daten.data(), int(daten.size()));
    EXPECT_TRUE(daten.startsWith("EINS")) << "segment 0 is no part of the data";
    EXPECT_FALSE(daten.contains("NULL"));
    ASSERT_NE(back.LSaldoCacheDaten_SaldoCache_Segment(), nullptr);
}

} // namespace

namespace {

// The ledger flag must be set before the base set-up runs, and the client settings are created
// after it. Tear-down goes the other way round, freeing the settings before the base fixture is
// taken down.
class EBUpdSchilling : public SaldoFixture {
protected:
    void SetUp() override
    {
        schillingBuch = true;
        SaldoFixture::SetUp();
        CreateMandantEinstellungen();
    }
    void TearDown() override
    {
        FreeMandantEinstellungen();
        SaldoFixture::TearDown();
    }
};

TEST_F(EBUpdSchilling, LegacyCurrencyOpenItemsCarryForwardAsOneEuroAmount)
{
    const int32_t sammelSach = sachkonto("2000");
    const int32_t kd = kunde("20001", sammelSach);
    bereichAendern(kd, [](TBaseBereich& b) { b.fOP_Aktiv = true; });
    // Books one month with a schilling amount and its euro value. 1376.03 schillings are 100 euros
    // at the fixed rate of 13.7603.
    auto buchen = [&](const char* ats_, const char* euro) {
        TSaldoMonat m;
        monatFuellen(m, kd, 2023, 5, C(ats_), C("0"));
        m.fSoll_Umsatz_Euro = C(euro);
        gebucht([&] { m.GetPB()->Insert(); });
    };
    // Without the euro-only setting the schilling balance goes forward in schilling.
    buchen("1376.03", "100");
    EXPECT_EQ(eb(j2024, kd), C("1376.03"));
    TBaseSaldoJahr r;
    EXPECT_FALSE(jahrSaldo(r, j2024, kd, eur));

    // The three settings work together: open items in euro only, the changeover itself and its
    // fiscal year. They are stored before the next posting.
    MandantDivEinstellung->SNurNochEuroOP(true);
    MandantDivEinstellung->SEuroUmstellung(true);
    MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(j2023);
    MandantDivEinstellung->GetPB()->Update();
    TSaldoMonat m;
    // Reads the May row again to change it, because updating it triggers the carry-forward under
    // the new settings.
    m.SetKeyNach_Konto(kd, 2023, 5, 0);
    m.GetPB()->Curr();
    m.fHaben_Umsatz = C("137.60");
    m.fHaben_Umsatz_Euro = C("10");
    m.fHaben_Umsatz_Fremd = C("137.60");
    gebucht([&] { m.GetPB()->Update(); });
    // The balance now stands in a euro row: 100 - 10 = 90 euros, with 1376.03 - 137.60 = 1238.43
    // still kept in ledger currency.
    ASSERT_TRUE(jahrSaldo(r, j2024, kd, eur));
    EXPECT_EQ(int32_t(r.fWaehrung_1_ID), eur);
    EXPECT_EQ(Currency(r.fEB_Euro), C("90"));
    EXPECT_EQ(Currency(r.fEB), C("1238.43"));
}

} // namespace
