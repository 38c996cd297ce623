// Account movements over a real client database: every insert, change and removal moves the month
// balance of its account, month and currency by exactly the movement's amounts; movements are
// written only inside a transaction and only into a month that a fiscal year contains; and the
// questions lists ask of a movement (same-line movements, counter account, views).

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/records/SSTypes.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include <QtCore/QStringList>

#include <map>
#include <tuple>
#include <vector>

namespace {

// Fixture around one voucher header in 2024. Tests store movements with buchen(), read them back
// with lesen() and compare the turnovers in monatsSaldo(); pruefeSaldenGleichBewegungen() checks a
// whole account at once.
class Bewegung : public SaldoFixture {
protected:
    void SetUp() override
    {
        // The base comes first because the header below needs its fiscal year j2024.
        SaldoFixture::SetUp();
        kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.fBuchungsjahr_ID = j2024;
            h.SBelegdatum(datum(2024, 3, 15));
            h.SBelegnummer_Alt(QStringLiteral("R-1"));
        });
    }

    // Adds a new line under kopf on each call and returns its ID. The text is not mere decoration:
    // a line whose text marks it as an automatic settlement keeps its movements out of the
    // balances.
    int32_t zeile(int16_t splitt = 0, const QString& text = QString())
    {
        return qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                   z.fJouHead_ID = kopf->fID;
                   z.fBuchungsjahr_ID = j2024;
                   z.finSplitt_Nummer = splitt;
                   z.fMwst_Prozent = C("20");
                   z.SBuchungstext(text);
               })
            ->fID;
    }

    // One amount in its three forms: book currency, euro and the movement's own currency.
    struct Teile {
        Currency buch, euro, fremd;
    };
    // For euro movements, where the three forms are the same number.
    static Teile gleich(Currency c) { return {c, c, c}; }

    // A movement filled as a posting would (not yet stored).
    void fuellen(TKontoBewegung& b, int32_t kontoID, TDateTime d, bool soll, Teile netto, Teile mwst,
                 TBetragstyp typ = btBrutto, int32_t waehrung = 0, int32_t zeileID = 0, TBuchtyp art = btHaupt)
    {
        // Init comes first so that the values set below are not lost. A waehrung of 0 stands for
        // euro, and a zeileID of 0 leaves the movement without a line.
        b.Init();
        b.SJournal_Header(kopf.get());
        b.SBelegdatum(d);
        b.fJouZeile_ID = zeileID;
        TKonto* k = KontoWoPBID(kontoID);
        b.SKonto(k);
        b.fSollbuchung = soll;
        b.SBuchungstyp_Nr(art);
        b.SBetragstyp_Nr(typ);
        b.fWaehrung_1_ID = waehrung != 0 ? waehrung : eur;
        b.SWaehrung_Auto_Nr(aeNicht);
        b.fNetto_KB = netto.buch;
        b.fNetto_KB_Euro = netto.euro;
        b.fNetto_KB_Fremd = netto.fremd;
        b.fMwst_KB = mwst.buch;
        b.fMwst_KB_Euro = mwst.euro;
        b.fMwst_KB_Fremd = mwst.fremd;
    }

    // Stores one movement in a transaction of its own and returns its ID. The record used for the
    // insert is dropped, so a test that wants to change the movement reads it with lesen().
    int32_t buchen(int32_t kontoID, TDateTime d, bool soll, Teile netto, Teile mwst, TBetragstyp typ = btBrutto,
                   int32_t waehrung = 0, int32_t zeileID = 0, TBuchtyp art = btHaupt)
    {
        TKontoBewegung b;
        fuellen(b, kontoID, d, soll, netto, mwst, typ, waehrung, zeileID, art);
        gebucht([&] { b.GetPB()->Insert(); });
        EXPECT_EQ(b.GetPB()->status(), 0);
        return b.fID;
    }

    // Gives a fresh copy of the stored movement, or null when it is gone; tests use the null to
    // prove a removal.
    static std::unique_ptr<TKontoBewegung> lesen(int32_t id) { return KontoBewegungLesen(id); }

    // The month balance row (account, year, month, foreign currency); none when missing.
    static std::unique_ptr<TBaseSaldoMonat> monatsSaldo(int32_t kontoID, int j, int m, int32_t fremd)
    {
        auto r = std::make_unique<TBaseSaldoMonat>();
        r->GetPB()->SetStatusFilter({4});
        // The currency part of the key is 0 for euro movements, not the ID of eur; a USD movement
        // is found only under usd.
        r->SetKeyNach_Konto(kontoID, int16_t(j), int16_t(m), fremd);
        r->GetPB()->Curr();
        // The move is needed because the conditional would otherwise have to copy the unique_ptr,
        // which cannot be copied.
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }

    // Every month balance of the account equals the sum of its movements, part by part: debit
    // and credit, in book currency, euro and own currency.
    void pruefeSaldenGleichBewegungen(int32_t kontoID)
    {
        using Schluessel = std::tuple<int, int, int32_t>;
        // s is debit and h is credit; index 0 is book currency, 1 euro and 2 the movement's own
        // currency, the same order as in the arrays below.
        struct Summe {
            Currency s[3], h[3];
        };
        // Keyed by year, month and foreign currency, with 0 for euro, so that an entry matches
        // exactly one month balance row.
        std::map<Schluessel, Summe> erwartet;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRKonto(kontoID);
        // The walk can run on into the rows of another account, so the account is compared on
        // every step and not just the status.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == kontoID; b.GetPB()->Next()) {
            const QDate d = b.LBelegdatum().ToDate();
            const int32_t fremd = b.fWaehrung_1_ID == eur ? 0 : int32_t(b.fWaehrung_1_ID);
            Summe& sum = erwartet[{d.year(), d.month(), fremd}];
            const TBetragstyp typ = b.LBetragstyp_Nr();
            const Currency n[3] = {b.fNetto_KB, b.fNetto_KB_Euro, b.fNetto_KB_Fremd};
            const Currency v[3] = {b.fMwst_KB, b.fMwst_KB_Euro, b.fMwst_KB_Fremd};
            for (int i = 0; i < 3; ++i) {
                // Net counts unless the movement is VAT only, and VAT counts unless it is net
                // only. For 100 plus 20 that gives 120 gross, 100 net and 20 VAT.
                const Currency betrag = (typ != btMwst ? n[i] : Currency()) + (typ != btNetto ? v[i] : Currency());
                (b.fSollbuchung ? sum.s[i] : sum.h[i]) += betrag;
            }
        }
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        // Zeros for year, month and currency start the walk at the account's lowest key, so that
        // no month or currency is passed over.
        m.SetKeyNach_Konto(kontoID, 0, 0, 0);
        int gesehen = 0;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == kontoID; m.GetPB()->Next()) {
            // For a row without movements the map supplies an empty sum, so a balance left behind
            // after its movements were removed or moved must be zero in all six amounts.
            const Summe sum = erwartet[{m.fJahr, m.fMonat, m.fFremdwaehrung_ID}];
            const Currency s[3] = {m.fSoll_Umsatz, m.fSoll_Umsatz_Euro, m.fSoll_Umsatz_Fremd};
            const Currency h[3] = {m.fHaben_Umsatz, m.fHaben_Umsatz_Euro, m.fHaben_Umsatz_Fremd};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(s[i], sum.s[i]) << m.fJahr << "/" << m.fMonat << " currency " << m.fFremdwaehrung_ID << " part " << i;
                EXPECT_EQ(h[i], sum.h[i]) << m.fJahr << "/" << m.fMonat << " currency " << m.fFremdwaehrung_ID << " part " << i;
            }
            ++gesehen;
        }
        // The opposite direction: a month with movements but no balance row would go unnoticed in
        // the loop above. Sums that are zero throughout are exempt, since they need no row.
        for (const auto& [k, sum] : erwartet) {
            bool leer = true;
            for (int i = 0; i < 3; ++i)
                leer = leer && sum.s[i] == Currency() && sum.h[i] == Currency();
            if (!leer)
                EXPECT_TRUE(monatsSaldo(kontoID, std::get<0>(k), std::get<1>(k), std::get<2>(k)))
                    << "no month balance for " << std::get<0>(k) << "/" << std::get<1>(k);
        }
        // Keeps the check from passing on nothing: with movements but no balance row the sum is 0
        // and fails, while an account with neither gives 0 + 1 and passes.
        EXPECT_GT(gesehen + int(erwartet.empty()), 0);
    }

    // Owned by the fixture; fuellen() hands movements the bare pointer, so the header must stay
    // alive while they are in use.
    std::unique_ptr<TBaseJournalHeader> kopf;
};

// One movement per case: the side and amount kind choose what lands on which turnover.
TEST_F(Bewegung, AnInsertAddsExactlyTheMovementsAmountsToItsMonthAndRemovalTakesThemOut)
{
    const int32_t bank = konto("2800");
    // All cases share one account and one month. That works because each case removes its movement
    // again, so the next one starts from zero turnovers. In the USD debit case 80 + 16 gives 96 in
    // book currency and euro, and 100 + 20 gives 120 in dollars.
    const struct Fall {
        const char* name;
        bool soll;
        TBetragstyp typ;
        bool fremd;
        Teile netto, mwst;
        Teile erwartet;
    } faelle[] = {
        {"debit gross", true, btBrutto, false, gleich(C("100")), gleich(C("20")), gleich(C("120"))},
        {"debit net", true, btNetto, false, gleich(C("100")), gleich(C("20")), gleich(C("100"))},
        {"debit VAT", true, btMwst, false, gleich(C("100")), gleich(C("20")), gleich(C("20"))},
        {"credit gross with cents", false, btBrutto, false, gleich(C("0.01")), gleich(C("33.33")), gleich(C("33.34"))},
        {"VAT-only movement", true, btBrutto, false, gleich(C("0")), gleich(C("19.99")), gleich(C("19.99"))},
        {"USD debit", true, btBrutto, true, {C("80"), C("80"), C("100")}, {C("16"), C("16"), C("20")},
         {C("96"), C("96"), C("120")}},
        {"USD credit net", false, btNetto, true, {C("8.01"), C("8.01"), C("10.01")}, {C("1"), C("1"), C("1.25")},
         {C("8.01"), C("8.01"), C("10.01")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t fremd = f.fremd ? usd : 0;
        const int32_t id = buchen(bank, datum(2024, 5, 10), f.soll, f.netto, f.mwst, f.typ, f.fremd ? usd : eur);
        auto m = monatsSaldo(bank, 2024, 5, fremd);
        ASSERT_TRUE(m);
        // Picks the three turnovers of the side the movement was booked on, in the order book,
        // euro, own currency.
        const Currency seite[3] = {f.soll ? m->fSoll_Umsatz : m->fHaben_Umsatz, f.soll ? m->fSoll_Umsatz_Euro : m->fHaben_Umsatz_Euro,
                                   f.soll ? m->fSoll_Umsatz_Fremd : m->fHaben_Umsatz_Fremd};
        EXPECT_EQ(seite[0], f.erwartet.buch);
        EXPECT_EQ(seite[1], f.erwartet.euro);
        EXPECT_EQ(seite[2], f.erwartet.fremd);
        const Currency andere = f.soll ? m->fHaben_Umsatz : m->fSoll_Umsatz;
        EXPECT_EQ(andere, Currency()) << "the other side stays untouched";
        EXPECT_EQ(f.soll ? soll(j2024, bank, fremd) : haben(j2024, bank, fremd), f.erwartet.buch) << "the year follows";

        // The removal works on a record read from the database, not on the one that was inserted.
        auto b = lesen(id);
        gebucht([&] { b->GetPB()->Remove(); });
        m = monatsSaldo(bank, 2024, 5, fremd);
        // The row outlives its last movement and stays with zero amounts, so it must still be
        // found here.
        ASSERT_TRUE(m);
        for (Currency c : {Currency(m->fSoll_Umsatz), Currency(m->fSoll_Umsatz_Euro), Currency(m->fSoll_Umsatz_Fremd),
                           Currency(m->fHaben_Umsatz), Currency(m->fHaben_Umsatz_Euro), Currency(m->fHaben_Umsatz_Fremd)})
            EXPECT_EQ(c, Currency());
        EXPECT_EQ(soll(j2024, bank, fremd), Currency());
        EXPECT_EQ(haben(j2024, bank, fremd), Currency());
    }
}

TEST_F(Bewegung, TheFirstMovementOfAMonthCreatesItsBalanceInTheMovementsCurrency)
{
    const int32_t bank = konto("2800");
    buchen(bank, datum(2024, 2, 1), true, gleich(C("10")), gleich(C("0")));
    auto m = monatsSaldo(bank, 2024, 2, 0);
    ASSERT_TRUE(m);
    EXPECT_EQ(int32_t(m->fWaehrung_1_ID), eur);
    EXPECT_EQ(m->LWaehrung_Auto_Nr(), aeNicht);
    // Same account and day as the euro movement above, so only the currency can separate the two
    // rows.
    buchen(bank, datum(2024, 2, 1), true, {C("8"), C("8"), C("10")}, gleich(C("0")), btBrutto, usd);
    auto f = monatsSaldo(bank, 2024, 2, usd);
    ASSERT_TRUE(f) << "a USD movement has a month balance of its own";
    EXPECT_EQ(int32_t(f->fWaehrung_1_ID), usd);
    EXPECT_EQ(Currency(f->fSoll_Umsatz_Fremd), C("10"));
    // The 8 in book currency went to the USD row: this one stays at 10 and does not become 18.
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 2, 0)->fSoll_Umsatz), C("10")) << "the book-currency month is not touched";
}

TEST_F(Bewegung, AChangeTakesTheOldValuesOutAndPutsTheNewOnesIn)
{
    const int32_t bank = konto("2800");
    const int32_t kasse = konto("2700");
    const int32_t id = buchen(bank, datum(2024, 3, 31), true, gleich(C("100")), gleich(C("20")));
    auto b = lesen(id);
    // One day later is already another month, so the 120 must leave March completely and arrive in
    // April.
    b->SBelegdatum(datum(2024, 4, 1));
    gebucht([&] { b->GetPB()->Update(); });
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 3, 0)->fSoll_Umsatz), Currency());
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 4, 0)->fSoll_Umsatz), C("120"));

    // Read again so that the second change starts from the stored April state.
    b = lesen(id);
    b->SKonto(KontoWoPBID(kasse));
    b->fSollbuchung = false;
    // Only the net amount changes. The VAT of 20 from the first booking remains, which makes 50.05
    // + 20 = 70.05 on the credit side of the new account.
    b->fNetto_KB = b->fNetto_KB_Euro = b->fNetto_KB_Fremd = C("50.05");
    gebucht([&] { b->GetPB()->Update(); });
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 4, 0)->fSoll_Umsatz), Currency());
    EXPECT_EQ(Currency(monatsSaldo(kasse, 2024, 4, 0)->fHaben_Umsatz), C("70.05"));
    // The year must follow the change of account too: the bank ends at zero and the cash account
    // takes over the credit.
    EXPECT_EQ(soll(j2024, bank), Currency());
    EXPECT_EQ(haben(j2024, kasse), C("70.05"));
}

TEST_F(Bewegung, ManyWritesLeaveEveryMonthBalanceEqualToItsMovements)
{
    const int32_t bank = konto("2800");
    std::vector<int32_t> ids;
    // The 24 movements cover every month twice; the day 1 + i reaches at most 24 and so exists in
    // each month. Every fourth one is in USD with an own amount twice the book amount, and the
    // amount kind changes with i % 3.
    for (int i = 0; i < 24; ++i) {
        const Currency n = Currency::FromDouble(1.01 * (i + 1));
        const Currency v = Currency::FromDouble(0.2 * (i % 5));
        const bool fremd = i % 4 == 3;
        ids.push_back(buchen(bank, datum(2024, 1 + i % 12, 1 + i), i % 3 != 0,
                             fremd ? Teile {n, n, n * 2} : gleich(n), fremd ? Teile {v, v, v * 2} : gleich(v),
                             TBetragstyp(i % 3), fremd ? usd : eur));
    }
    // Changes every third movement. The new month 12 - i % 12 never equals the old one, 1 + i %
    // 12, so each change crosses a month: i = 3 goes from April to September, for example.
    for (size_t i = 0; i < ids.size(); i += 3) {
        auto b = lesen(ids[i]);
        b->SBelegdatum(datum(2024, 12 - int(i) % 12, 28));
        // The book and euro parts are one currency here: both change alike.
        b->fMwst_KB = Currency(b->fMwst_KB) + C("0.01");
        b->fMwst_KB_Euro = Currency(b->fMwst_KB_Euro) + C("0.01");
        // A USD movement was booked at twice the book amount, so one cent more in book currency is
        // two cents in its own.
        b->fMwst_KB_Fremd = Currency(b->fMwst_KB_Fremd) + (b->fWaehrung_1_ID == usd ? C("0.02") : C("0.01"));
        gebucht([&] { b->GetPB()->Update(); });
    }
    // Takes out indices 1, 5, 9 and so on up to 21. Of these, 9 and 21 were changed above, so
    // removal is also exercised on movements that have already moved.
    for (size_t i = 1; i < ids.size(); i += 4) {
        auto b = lesen(ids[i]);
        gebucht([&] { b->GetPB()->Remove(); });
    }
    // The expected sums are rebuilt from the movements now stored, so the check does not depend on
    // the arithmetic of the loops above.
    pruefeSaldenGleichBewegungen(bank);
}

// A change that stays in its account and month moves that month and the year by the difference,
// also where it turns the side or the kind of amount.
TEST_F(Bewegung, AChangeWithinItsMonthMovesMonthAndYearByTheDifference)
{
    // netto, mwst, soll and typ are the values after the change; monatSoll and monatHaben are the
    // whole month's turnovers then, with the neighbouring credit included.
    struct Fall {
        const char* was;
        bool soll;
        TBetragstyp typ;
        Currency netto, mwst;
        Currency monatSoll, monatHaben;
    };
    // Each case starts from debit 100 + 20 gross beside a credit of 1.11 in the same month.
    const Fall faelle[] = {
        {"amount", true, btBrutto, C("80"), C("16"), C("96"), C("1.11")},
        {"side", false, btBrutto, C("100"), C("20"), Currency(), C("121.11")},
        {"kind of amount", true, btNetto, C("100"), C("20"), C("100"), C("1.11")},
        {"side, kind and amount", false, btMwst, C("3"), C("7.77"), Currency(), C("8.88")},
    };
    const int32_t bank = konto("2800");
    // Running year totals. Every case gets a month of its own, May to August, so the month starts
    // empty while the year keeps growing: after the first two cases debit is 96 + 0 and credit
    // 1.11 + 121.11 = 122.22.
    Currency jahrSoll, jahrHaben;
    int monat = 4;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        ++monat;
        const int32_t id = buchen(bank, datum(2024, monat, 10), true, gleich(C("100")), gleich(C("20")));
        // This neighbour shows that the month is adjusted and not overwritten: after the change of
        // side the credit must be 120 + 1.11 = 121.11.
        buchen(bank, datum(2024, monat, 11), false, gleich(C("1.11")), gleich(Currency()));
        auto b = lesen(id);
        b->fSollbuchung = f.soll;
        b->SBetragstyp_Nr(f.typ);
        b->fNetto_KB = b->fNetto_KB_Euro = b->fNetto_KB_Fremd = f.netto;
        b->fMwst_KB = b->fMwst_KB_Euro = b->fMwst_KB_Fremd = f.mwst;
        gebucht([&] { b->GetPB()->Update(); });
        auto m = monatsSaldo(bank, 2024, monat, 0);
        ASSERT_TRUE(m);
        EXPECT_EQ(Currency(m->fSoll_Umsatz), f.monatSoll);
        EXPECT_EQ(Currency(m->fHaben_Umsatz), f.monatHaben);
        EXPECT_EQ(Currency(m->fHaben_Umsatz_Euro), f.monatHaben);
        jahrSoll += f.monatSoll;
        jahrHaben += f.monatHaben;
        EXPECT_EQ(soll(j2024, bank), jahrSoll);
        EXPECT_EQ(haben(j2024, bank), jahrHaben);
    }
    pruefeSaldenGleichBewegungen(bank);
}

TEST_F(Bewegung, MovementsAreWrittenOnlyInsideATransaction)
{
    const int32_t bank = konto("2800");
    TKontoBewegung b;
    fuellen(b, bank, datum(2024, 6, 1), true, gleich(C("5")), gleich(C("1")));
    // Called without gebucht(), which is what opens the transaction in the other tests. The
    // refusal must come before anything is written, hence the checks on both balance and movement
    // below.
    EXPECT_THROW(b.GetPB()->Insert(), ESaldoFehler);
    EXPECT_FALSE(monatsSaldo(bank, 2024, 6, 0));
    TBaseKontoBewegung roh;
    roh.GetPB()->SetStatusFilter({4, 9});
    roh.SetKeyRKonto(bank);
    roh.GetPB()->Get(9);
    // The search may land on another account's movement, so a hit counts only when the account
    // matches as well.
    EXPECT_FALSE(roh.GetPB()->status() == 0 && roh.fKonto_ID == bank) << "no movement was stored";

    const int32_t id = buchen(bank, datum(2024, 6, 1), true, gleich(C("5")), gleich(C("1")));
    auto gelesen = lesen(id);
    gelesen->fNetto_KB = C("500");
    EXPECT_THROW(gelesen->GetPB()->Update(), ESaldoFehler);
    // The failed update left 500 in the record in memory; reading again makes the removal start
    // from the stored 5.
    gelesen = lesen(id);
    EXPECT_THROW(gelesen->GetPB()->Remove(), ESaldoFehler);
    EXPECT_TRUE(lesen(id)) << "still there";
    // 5 + 1 from the one valid booking: neither the refused update nor the refused removal touched
    // it.
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 6, 0)->fSoll_Umsatz), C("6"));
}

TEST_F(Bewegung, AMovementOutsideEveryFiscalYearIsRefusedAndLeavesNothing)
{
    const int32_t bank = konto("2800");
    TKontoBewegung b;
    // The fixture's years reach to the end of 2025, as the booking on 31 December 2025 further
    // down shows, so this date falls in no fiscal year.
    fuellen(b, bank, datum(2026, 2, 1), true, gleich(C("5")), gleich(C("1")));
    // Here a transaction is open, so the refusal can only come from the date. The exception must
    // pass through gebucht() for the insert to be undone.
    EXPECT_THROW(gebucht([&] { b.GetPB()->Insert(); }), ESaldoFehler);
    EXPECT_FALSE(monatsSaldo(bank, 2026, 2, 0));
    TBaseKontoBewegung roh;
    roh.GetPB()->SetStatusFilter({4, 9});
    roh.SetKeyRKonto(bank);
    roh.GetPB()->Get(9);
    EXPECT_FALSE(roh.GetPB()->status() == 0 && roh.fKonto_ID == bank) << "the aborted insert left no movement";

    const int32_t id = buchen(bank, datum(2025, 12, 31), true, gleich(C("5")), gleich(C("1")));
    auto m = lesen(id);
    // A single day takes the movement out of the last fiscal year. Were the old amount taken out
    // before the refusal and not restored, December would lose its 6.
    m->SBelegdatum(datum(2026, 1, 1));
    EXPECT_THROW(gebucht([&] { m->GetPB()->Update(); }), ESaldoFehler);
    EXPECT_EQ(Currency(monatsSaldo(bank, 2025, 12, 0)->fSoll_Umsatz), C("6")) << "the refused change left it in place";
}

TEST_F(Bewegung, WithBalanceDataBeingRebuiltOrForAnAutomaticSettlementNoBalanceChanges)
{
    const int32_t bank = konto("2800");
    // A global switch: while it is set, movements are stored without touching the balances. It is
    // cleared right after the one booking, because the two below must run under normal rules.
    SaldenDatenLoeschen = true;
    buchen(bank, datum(2024, 7, 1), true, gleich(C("5")), gleich(C("0")));
    SaldenDatenLoeschen = false;
    EXPECT_FALSE(monatsSaldo(bank, 2024, 7, 0));
    // The text alone marks the line as an automatic settlement. The later line differs only in its
    // text, and its movement is counted.
    const int32_t auto_ = zeile(0, QStringLiteral("autom. Buchung für OP-Ausgleich 4711"));
    buchen(bank, datum(2024, 7, 1), true, gleich(C("5")), gleich(C("0")), btBrutto, 0, auto_);
    EXPECT_FALSE(monatsSaldo(bank, 2024, 7, 0));
    const int32_t normal = zeile(0, QStringLiteral("Zahlung"));
    buchen(bank, datum(2024, 7, 1), true, gleich(C("5")), gleich(C("0")), btBrutto, 0, normal);
    // Three bookings of 5 went to this month, but only the last one counts, so the balance is 5
    // and not 15.
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 7, 0)->fSoll_Umsatz), C("5"));
}

TEST_F(Bewegung, TheMovementsOfALineAnswerForEachOther)
{
    // sachkonto() yields a G/L account ID while movements need an account ID, so kontoVon()
    // translates it wherever this account is booked or compared.
    const int32_t sammelSach = sachkonto("2000");
    const int32_t kd = kunde("20001", sammelSach);
    const int32_t erloes = konto("4000", saAufwand);
    const int32_t ust = konto("3500");
    const int32_t z = zeile();
    const int32_t haupt = buchen(kd, datum(2024, 3, 15), true, gleich(C("100")), gleich(C("20")), btBrutto, 0, z);
    // Repeats the customer's 120 on the collective account. Without this repetition the line
    // balances: 120 debit against 100 revenue and 20 tax on the credit side.
    const int32_t pers = buchen(kontoVon(sammelSach), datum(2024, 3, 15), true, gleich(C("100")), gleich(C("20")), btBrutto, 0,
                                z, btPersonen);
    const int32_t gegen = buchen(erloes, datum(2024, 3, 15), false, gleich(C("100")), gleich(C("0")), btNetto, 0, z);
    const int32_t steuer = buchen(ust, datum(2024, 3, 15), false, gleich(C("0")), gleich(C("20")), btMwst, 0, z, btSteuer);

    auto h = lesen(haupt);
    ASSERT_TRUE(h->SuchePersamKto());
    EXPECT_EQ(h->SuchePersamKto()->fID, pers);
    EXPECT_EQ(h->SucheHauptKto()->fID, haupt);
    EXPECT_FALSE(h->SucheMwstKto()) << "no tax movement on the debit side";
    auto g = lesen(gegen);
    // The tax movement is looked for on the asking movement's own side: the revenue movement is a
    // credit like the tax and finds it, while the customer's debit above does not.
    ASSERT_TRUE(g->SucheMwstKto());
    EXPECT_EQ(g->SucheMwstKto()->fID, steuer);
    ASSERT_TRUE(h->ZeilenGegenKto());
    EXPECT_EQ(h->ZeilenGegenKto()->fID, gegen);
    EXPECT_EQ(h->CreateGegenKto2()->fID, gegen);
    EXPECT_EQ(h->LGegenKontoKtoNr(), QStringLiteral("4000"));
    // Despite its name this yields the ID of the counter movement, not that of its account.
    EXPECT_EQ(h->LGegenKontoID(), gegen);
    EXPECT_EQ(g->LGegenKontoKtoNr(), QStringLiteral("20001"));
    ASSERT_TRUE(h->LAlt_PersSammKto());
    // In contrast to the searches above, this one yields an account, so it is compared with an
    // account ID.
    EXPECT_EQ(h->LAlt_PersSammKto()->fID, kontoVon(sammelSach));
    EXPECT_EQ(lesen(gegen)->LAlt_PersSammKto(), nullptr) << "none for a G/L account";

    EXPECT_TRUE(h->LIstEAIntern()) << "a customer movement";
    EXPECT_FALSE(g->LIstEAIntern()) << "a plain revenue account";
    // The sign follows the side: the customer's debit gives 1 and the revenue's credit gives -1.
    EXPECT_EQ(h->LOPVorzeichen(), 1);
    EXPECT_EQ(h->LBilanzVorzeichen(), 1);
    EXPECT_EQ(g->LBilanzVorzeichen(), -1);
    // The amount follows the movement's kind: gross adds 100 and 20, the tax movement shows its
    // VAT only, and the net movement its net only.
    EXPECT_EQ(h->LKonto_Betrag()->LBetragPrimaer(), C("120"));
    EXPECT_EQ(lesen(steuer)->LKonto_Betrag()->LBetragPrimaer(), C("20"));
    EXPECT_EQ(g->LKonto_Betrag()->LBetragPrimaer(), C("100"));
}

TEST_F(Bewegung, ASplitVoucherWithTwoCounterAccountsNamesDIV)
{
    const int32_t bank = konto("2800");
    const int32_t a = konto("7000", saAufwand);
    const int32_t b = konto("7100", saAufwand);
    // The three lines carry the same split number under one header, so the counter accounts have
    // to be found beyond the movement's own line.
    const int32_t z1 = zeile(1);
    const int32_t z2 = zeile(1);
    const int32_t z3 = zeile(1);
    const int32_t bankBew = buchen(bank, datum(2024, 3, 15), false, gleich(C("300")), gleich(C("0")), btBrutto, 0, z1);
    buchen(a, datum(2024, 3, 15), true, gleich(C("100")), gleich(C("0")), btBrutto, 0, z2);
    buchen(b, datum(2024, 3, 15), true, gleich(C("200")), gleich(C("0")), btBrutto, 0, z3);
    auto x = lesen(bankBew);
    // A credit of 300 faces 100 on one account and 200 on another, so no single counter account
    // can be named: the number becomes "DIV", the ID 0, and both numbers are given only in the
    // list.
    EXPECT_EQ(x->LGegenKontoKtoNr(), QStringLiteral("DIV"));
    EXPECT_EQ(x->LGegenKontoID(), 0);
    EXPECT_EQ(x->LDivGGKtoOhneBetrag(), QStringLiteral("7000 7100"));

    // Two counter lines on one account give that account.
    gebucht([&] {
        auto zweite = lesen(bankBew);
        // Serves only to find the movement's ID. Line z3 holds a single movement, so the first hit
        // is the right one; the change itself goes through the record from lesen(), whose class
        // keeps the balances up to date.
        TBaseKontoBewegung m;
        m.SetKeyRJournal_Zeile(z3);
        m.GetPB()->Get(9);
        auto r = lesen(m.fID);
        r->SKonto(KontoWoPBID(a));
        r->GetPB()->Update();
    });
    // Read afresh so that the answer is worked out from the changed movement. Both counter lines
    // are now on 7000, and one account on two lines is named instead of "DIV".
    x = lesen(bankBew);
    EXPECT_EQ(x->LGegenKontoKtoNr(), QStringLiteral("7000"));
}

TEST_F(Bewegung, VatPeriodAsDateAndIdentificationText)
{
    const int32_t bank = konto("2800");
    auto b = lesen(buchen(bank, datum(2024, 3, 15), true, gleich(C("1234.5")), gleich(C("0.5"))));
    b->SMwst_PeriodeAsDateTime(datum(2024, 11, 23));
    // Year times 100 plus month: November 2024 becomes 202411. The day is lost, so reading it back
    // gives the first of the month and not the 23rd.
    EXPECT_EQ(int32_t(b->fMwst_Periode), 202411);
    EXPECT_EQ(double(b->LMwst_PeriodeAsDateTime()), double(datum(2024, 11, 1)));
    // The null date maps to period 0 and back again, so "no period" survives the round trip.
    b->SMwst_PeriodeAsDateTime(TDateTime(NullDateTime));
    EXPECT_EQ(int32_t(b->fMwst_Periode), 0);
    EXPECT_EQ(double(b->LMwst_PeriodeAsDateTime()), NullDateTime);
    // Only the fixed parts and the currency at the end are compared; how the amount itself is
    // formatted is left open.
    const QString id = b->IdText();
    EXPECT_TRUE(id.startsWith(QStringLiteral("Kontobewegung \"ID: ") + QString::number(b->fID))) << id.toStdString();
    EXPECT_TRUE(id.contains(QStringLiteral(" Konto: 2800 Betrag: "))) << id.toStdString();
    EXPECT_TRUE(id.endsWith(QStringLiteral("EUR\""))) << id.toStdString();
}

} // namespace

namespace {

TEST_F(Bewegung, OpenItemInfoListsItsItemsWithTheirDiscounts)
{
    const int32_t kd = kunde("20001", sachkonto("2000"));
    const int32_t id = buchen(kd, datum(2024, 3, 15), true, gleich(C("100")), gleich(C("20")));
    auto art = qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
        b.fCode = 77;
        b.SBezeichnung(QStringLiteral("RE"));
    });
    auto op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) {
        o.fKonto_ID = kd;
        o.SOP_Nummer(QStringLiteral("4711"));
        o.SOP_Datum(datum(2024, 3, 15));
        o.fBelegart_ID = art->fID;
    });
    // Adds one row to the open item and returns its ID. A kontoBew of 0 leaves the row without a
    // link to an account movement; only the invoice row below has one.
    auto opBew = [&](int32_t kontoBew, TBuchvorgang v, Currency betrag) {
        return qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
                   b.fOPHeader_ID = op->fID;
                   b.fKontoBew_ID = kontoBew;
                   b.fFindIt = 7;
                   b.SBuchvorgang_Nr(v);
                   b.fBetrag = betrag;
               })
            ->fID;
    };
    const int32_t rechnung = opBew(id, bvOhneZahlung, C("120"));
    // Together the rows settle the item: 120 - 2.40 - 117.60 = 0. Only the invoice amount and the
    // discount appear in the expected text; the payment and the exchange difference do not.
    opBew(0, bvSkonto, C("-2.40"));
    opBew(0, bvZahlung, C("-117.60"));
    opBew(0, bvKursdifferenz, C("0"));
    const QString erwartet = QStringLiteral("RE 4711 15.03.2024 ") + BetragString(C("120")) + QStringLiteral(" S ")
        + BetragString(C("-2.40"));
    EXPECT_EQ(lesen(id)->LOPInfo(0), erwartet);
    // The invoice row is the only one linked to this movement, so leaving it out empties the whole
    // text.
    EXPECT_EQ(lesen(id)->LOPInfo(rechnung), QString()) << "the given open-item movement is left out";
}

TEST_F(Bewegung, AnAmountIsConvertedIntoTheForeignCurrencyOfItsAccount)
{
    const int32_t bank = konto("2800");
    // Built by hand because this account needs a currency of its own, unlike the euro accounts in
    // the other tests.
    TSachkonto sk;
    sk.Init();
    sk.SKtonr(QStringLiteral("2810"));
    sk.SBezeichnung(QStringLiteral("USD-Bank"));
    sk.SArt_Nr(saBestand);
    sk.SMwst_Art_Nr(maKeine);
    sk.fWaehrung_1_ID = usd;
    sk.SWaehrung_Auto_Nr(aeNicht);
    sk.GetPB()->Insert();
    ASSERT_EQ(sk.GetPB()->status(), 0);
    const int32_t usdBank = kontoVon(sk.fID);

    auto b = lesen(buchen(bank, datum(2024, 3, 15), true, gleich(C("100")), gleich(C("20"))));
    TKonto eigenes;
    eigenes.SetKeyKonto_ID(bank);
    eigenes.GetPB()->Curr();
    // Called first with the movement's own account, to show that equal currencies leave both
    // currency and amounts as they were.
    b->BetragUmrechnen(eigenes);
    EXPECT_EQ(int32_t(b->fWaehrung_1_ID), eur) << "an account in the movement's currency changes nothing";
    EXPECT_EQ(Currency(b->fNetto_KB_Fremd), C("100"));

    TKonto fremd;
    fremd.SetKeyKonto_ID(usdBank);
    fremd.GetPB()->Curr();
    // Changes the record in memory only; nothing is stored afterwards. Currency and own amounts
    // switch to USD, while the book and euro amounts keep their values.
    b->BetragUmrechnen(fremd);
    EXPECT_EQ(int32_t(b->fWaehrung_1_ID), usd);
    EXPECT_EQ(b->LWaehrung_Auto_Nr(), aeNicht);
    EXPECT_EQ(Currency(b->fNetto_KB), C("100")) << "the book part stays";
    EXPECT_EQ(Currency(b->fMwst_KB_Euro), C("20")) << "the euro part stays";
    // The exact dollar amount is not compared, so the checks do not depend on a particular rate;
    // they ask only that a conversion took place and did not yield zero.
    EXPECT_NE(Currency(b->fNetto_KB_Fremd), C("100")) << "the transaction part is in dollars now";
    EXPECT_NE(Currency(b->fNetto_KB_Fremd), Currency());
}

} // namespace

namespace {

TEST_F(Bewegung, PropertyPathsReachTheCounterAccountAndTheCurrencyViews)
{
    const int32_t bank = konto("2800");
    const int32_t aufwand = konto("7000", saAufwand);
    const int32_t z = zeile();
    const int32_t id = buchen(bank, datum(2024, 3, 15), false, gleich(C("10")), gleich(C("2")), btBrutto, 0, z);
    // The second movement on the same line is what gives the first one a counter account to
    // report.
    buchen(aufwand, datum(2024, 3, 15), true, gleich(C("10")), gleich(C("2")), btBrutto, 0, z);
    auto b = lesen(id);
    TCPropInfoChain gegen(TKontoBewegung::StaticClass(), QStringLiteral("GegenkontoKtonr"));
    EXPECT_EQ(gegen.CreateValue(TInstance(b.get()))->GetAsString(), QStringLiteral("7000"));
    TCPropInfoChain netto(TKontoBewegung::StaticClass(), QStringLiteral("Netto_KB_Primaer"));
    // For this euro movement the primary view must show the same text as the plain net amount, so
    // both are read through paths and compared.
    EXPECT_EQ(netto.CreateValue(TInstance(b.get()))->GetAsString(), TCPropInfoChain(TKontoBewegung::StaticClass(), QStringLiteral("Netto_KB")).CreateValue(TInstance(b.get()))->GetAsString());
    // From here on this variable hides the fixture's konto() helper, so accounts must be created
    // before it. The dotted path splits into two steps: the movement's account, then its number.
    TCPropInfoChain konto(TKontoBewegung::StaticClass(), QStringLiteral("Konto.Ktonr"));
    ASSERT_EQ(konto.Count(), 2);
    EXPECT_EQ(konto.CreateValue(TInstance(b.get()))->GetAsString(), QStringLiteral("2800"));
    TCPropInfoChain vz(TKontoBewegung::StaticClass(), QStringLiteral("BilanzVorzeichen"));
    EXPECT_EQ(vz.CreateValue(TInstance(b.get()))->GetAsString(), QStringLiteral("-1"));
}

// The amounts of a movement are objects of their own that paths reach part by part; the cost
// movements in ID order are the movement's own.
TEST_F(Bewegung, PropertyPathsReachTheAmountObjectsAndTheCostMovements)
{
    const int32_t bank = konto("2800");
    const int32_t z = zeile();
    // The own-currency parts differ from the others on purpose: book gross is 10 + 2 = 12 and own
    // gross would be 11 + 3 = 14, so a path that reads the wrong part is noticed.
    const int32_t id = buchen(bank, datum(2024, 3, 15), false, {C("10"), C("10"), C("11")}, {C("2"), C("2"), C("3")},
                              btBrutto, 0, z);
    const int32_t andere = buchen(bank, datum(2024, 3, 15), false, gleich(C("1")), gleich(C("0")), btBrutto, 0, z);
    auto b = lesen(id);
    // Reads a path as an amount. A value that is not a number is reported with its path and yields
    // -1, which none of the expected amounts equals.
    auto betrag = [&](const char* pfad) {
        auto v = TCPropInfoChain(TKontoBewegung::StaticClass(), QString::fromLatin1(pfad)).CreateValue(TInstance(b.get()));
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        EXPECT_TRUE(f) << pfad;
        return f ? f->GetAsCurr() : Currency(-1);
    };
    EXPECT_EQ(betrag("Brutto_BetragRec.InternBetragPri"), C("12"));
    EXPECT_EQ(betrag("Brutto_BetragRec.Betrag_Inland"), C("12"));
    EXPECT_EQ(betrag("Netto_BetragRec.InternBetragF"), C("11"));
    EXPECT_EQ(betrag("Mwst_BetragRec.InternBetragF"), C("3"));
    EXPECT_EQ(betrag("Konto_Betrag.InternBetragPri"), C("12")) << "a gross movement's account amount is gross";
    const QString weh = TCPropInfoChain(TKontoBewegung::StaticClass(), QStringLiteral("Netto_BetragRec.Waehrung_Primaer.ID"))
                            .CreateValue(TInstance(b.get()))
                            ->GetAsString();
    EXPECT_EQ(weh, QString::number(eur));

    // Stores a cost movement for the other movement first, then one for the movement under test; a
    // second one for it follows below. A list that ignored the link would therefore hold three.
    for (int i = 0; i < 2; ++i)
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            k.fJouHead_ID = kopf->fID;
            k.fKontoBew_ID = i == 0 ? andere : id;
        });
    const int32_t zweite = qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                               k.fJouHead_ID = kopf->fID;
                               k.fKontoBew_ID = id;
                           })->fID;
    std::vector<int32_t> ids;
    // The getter hands back a record standing on the first hit, and Next() moves that same record
    // along, so each value is collected before stepping on.
    for (TBaseKoreBewegung* k = b->LKore_Bewegungen_ID(); k && k->GetPB()->status() == 0; k->GetPB()->Next())
        ids.push_back(k->fKontoBew_ID);
    ASSERT_EQ(ids.size(), 2u) << "the other movement's cost movement is not listed";
    EXPECT_EQ(ids, (std::vector<int32_t> {id, id}));
    // Reading the property after the loop must start from the first cost movement again. Its ID
    // being lower than that of the later insert shows the order.
    auto* erste = dynamic_cast<TBaseKoreBewegung*>(
        GetObjProp(TInstance(b.get()), TypInfoProxy::GetPropInfo(TKontoBewegung::StaticClass(), QStringLiteral("Kore_Bewegungen_ID")))
            .AsObject());
    ASSERT_TRUE(erste);
    EXPECT_LT(erste->fID, zweite) << "in ID order";

    // The account search is written only: it stores its account.
    const TPropInfo* suche = TypInfoProxy::GetPropInfo(TKontoBewegung::StaticClass(), QStringLiteral("Kontosuche"));
    ASSERT_TRUE(suche);
    EXPECT_EQ(suche->GetProc, nullptr);
    TBaseKontosuche s;
    s.fKonto_ID = 4711;
    // Assigning the search object copies only its account ID into the movement. Nothing is stored,
    // so 4711 need not belong to an existing account.
    SetObjProp(TInstance(b.get()), suche, TInstance(&s));
    EXPECT_EQ(int32_t(b->fKonto_ID), 4711);
}

} // namespace

namespace {

// Removing the automatic settlement line removes its movements; their never-booked amounts must
// not be taken out of the month balance.
TEST_F(Bewegung, RemovingAnAutomaticSettlementLineLeavesTheBalancesAlone)
{
    const int32_t bank = konto("2800");
    buchen(bank, datum(2024, 7, 1), true, gleich(C("5")), gleich(C("0")));
    const int32_t z = zeile(0, QStringLiteral("autom. Buchung für OP-Ausgleich 4711"));
    // These 3 never enter the balance because of the line's text. If removal subtracted them like
    // ordinary amounts, the month would drop from 5 to 2.
    buchen(bank, datum(2024, 7, 1), true, gleich(C("3")), gleich(C("0")), btBrutto, 0, z);
    TBaseJournalZeile zeileRec;
    zeileRec.SetKeyID(z);
    zeileRec.GetPB()->Curr();
    gebucht([&] { zeileRec.GetPB()->Remove(); });
    TBaseKontoBewegung rest;
    rest.GetPB()->SetStatusFilter({4, 9});
    rest.SetKeyRJournal_Zeile(z);
    rest.GetPB()->Get(9);
    // The search may stop at another line's movement, so only a hit on this very line would count
    // as a remainder.
    EXPECT_FALSE(rest.GetPB()->status() == 0 && rest.fJouZeile_ID == z) << "the line's movements went with it";
    EXPECT_EQ(Currency(monatsSaldo(bank, 2024, 7, 0)->fSoll_Umsatz), C("5"));
}

} // namespace

namespace {

// Adds the client settings the replication stage is read from. They are set up after the base
// fixture and released before it, in reverse order.
class BewegungReplikation : public Bewegung {
protected:
    void SetUp() override
    {
        Bewegung::SetUp();
        CreateMandantEinstellungen();
    }
    void TearDown() override
    {
        FreeMandantEinstellungen();
        Bewegung::TearDown();
    }
};

// Below the complete stage a replicated movement brings its balance change along; at the
// complete stage the balances arrive by replication themselves.
TEST_F(BewegungReplikation, OnlyBelowTheCompleteStageDoReplicatedMovementsMoveBalances)
{
    const int32_t bank = konto("2800");
    const struct {
        TReplikationsStufe stufe;
        Currency erwartet;
    } faelle[] = {{rsMandant, C("7")}, {rsKomplett, C("0")}};
    // Each stage books into a month of its own; otherwise the 7 left by the first would be found
    // again when the second expects nothing.
    int monat = 1;
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.stufe));
        gebucht([&] { MandantDivEinstellung2->SReplikationsStufe(f.stufe); MandantDivEinstellung2->GetPB()->Update(); });
        // The stage is written through one settings object and read through another, so the test
        // first makes sure that the change has arrived there.
        ASSERT_EQ(mandantSystemeinstellung->LReplikationsStufe(), f.stufe);
        TKontoBewegung b;
        fuellen(b, bank, datum(2024, monat, 1), true, gleich(C("7")), gleich(C("0")));
        // The replication writes the row itself and calls the trigger around it.
        gebucht([&] {
            // With the switch set, the insert leaves the balances alone. It is put back before the
            // trigger runs, as the trigger would otherwise find the upkeep switched off; so the 7
            // can come only from DBRepAfterInsert.
            const bool alt = SaldenDatenLoeschen;
            SaldenDatenLoeschen = true;
            b.GetPB()->Insert();
            SaldenDatenLoeschen = alt;
            b.DBRepAfterInsert(0);
        });
        auto m = monatsSaldo(bank, 2024, monat, 0);
        // At the complete stage the month row may be missing altogether; that counts as zero.
        EXPECT_EQ(m ? Currency(m->fSoll_Umsatz) : Currency(), f.erwartet);
        ++monat;
    }
}

} // namespace

namespace {

// Fixture for movements that point to another one. Its teardown clears the global callbacks, which
// capture local variables of the test by reference and must not be called once it has ended.
class BewegungAbhaengige : public Bewegung {
protected:
    void TearDown() override
    {
        JournalZeileEntfernen = nullptr;
        BewegungMeldung = nullptr;
        buchungsjahreditorLoescht = false;
        Bewegung::TearDown();
    }

    // A movement on its own line that realises the VAT of (or settles) the movement bezug.
    int32_t abhaengig(int32_t kontoID, int32_t bezug, bool akonto)
    {
        // A line of its own means that removing this line affects the dependent movement and not
        // the one it refers to. The movement is a VAT-only debit of 4 in April, apart from the
        // March booking it points to.
        const int32_t z = zeile();
        TKontoBewegung b;
        fuellen(b, kontoID, datum(2024, 4, 1), true, gleich(C("0")), gleich(C("4")), btBrutto, 0, z);
        (akonto ? b.fAkonto_KtoB_ID : b.fVereinnahmt_KtoB_ID) = bezug;
        gebucht([&] { b.GetPB()->Insert(); });
        return b.fID;
    }
};

TEST_F(BewegungAbhaengige, RemovingAMovementRemovesTheLinesOfItsSettlements)
{
    const int32_t ust = konto("3500");
    const int32_t bezug = buchen(ust, datum(2024, 3, 1), false, gleich(C("0")), gleich(C("4")));
    const int32_t verein = abhaengig(ust, bezug, false);
    const int32_t akonto = abhaengig(ust, bezug, true);
    // Both are filled by the callbacks below and so must live until the removal is done.
    std::vector<int32_t> entfernt;
    QStringList meldungen;
    // As the journal line's class does: its movements go through their own class first, so that
    // their balances follow (a cascade through the layout would skip the balance upkeep).
    JournalZeileEntfernen = [&](int32_t zeileID) {
        entfernt.push_back(zeileID);
        // Searches anew on every round because the movement just found has been removed. The loop
        // ends when the search finds nothing or reaches another line.
        for (;;) {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Zeile(zeileID);
            m.GetPB()->Get(9);
            if (m.GetPB()->status() != 0 || m.fJouZeile_ID != zeileID)
                break;
            // Removal goes through the full movement class, which takes the amount out of the
            // month. It needs a transaction and uses the one opened around the outer removal.
            lesen(m.fID)->GetPB()->Remove();
        }
        // The line goes last, when no movement is left on it for a cascade to take along.
        TBaseJournalZeile z;
        z.SetKeyID(zeileID);
        z.GetPB()->Curr();
        z.GetPB()->Remove();
    };
    BewegungMeldung = [&](int level, const QString& text) { meldungen << QString::number(level) + QLatin1Char(' ') + text; };
    auto b = lesen(bezug);
    // A single removal sets everything off: each of the two dependents has its line removed
    // through the callback, and a message is sent for each.
    gebucht([&] { b->GetPB()->Remove(); });
    EXPECT_EQ(entfernt.size(), 2u);
    EXPECT_FALSE(lesen(verein));
    EXPECT_FALSE(lesen(akonto));
    ASSERT_EQ(meldungen.size(), 2);
    EXPECT_TRUE(meldungen[0].startsWith(QStringLiteral("6 Vereinnahmte Steuer in "))) << meldungen[0].toStdString();
    EXPECT_TRUE(meldungen[1].endsWith(QStringLiteral(" wurde gelöscht!"))) << meldungen[1].toStdString();
    // The two dependents had put 4 + 4 = 8 on April's debit side; the row remains, at zero.
    EXPECT_EQ(Currency(monatsSaldo(ust, 2024, 4, 0)->fSoll_Umsatz), Currency()) << "their balances went with them";
}

TEST_F(BewegungAbhaengige, WhileAFiscalYearIsDeletedSettlementsAreOnlyUnlinked)
{
    const int32_t ust = konto("3500");
    const int32_t bezug = buchen(ust, datum(2024, 3, 1), false, gleich(C("0")), gleich(C("4")));
    const int32_t verein = abhaengig(ust, bezug, false);
    const int32_t akonto = abhaengig(ust, bezug, true);
    // In this mode the dependents stay and only their references are set to 0, so the test
    // installs no callback for removing lines.
    buchungsjahreditorLoescht = true;
    auto b = lesen(bezug);
    gebucht([&] { b->GetPB()->Remove(); });
    ASSERT_TRUE(lesen(verein));
    ASSERT_TRUE(lesen(akonto));
    EXPECT_EQ(int32_t(lesen(verein)->fVereinnahmt_KtoB_ID), 0);
    EXPECT_EQ(int32_t(lesen(akonto)->fAkonto_KtoB_ID), 0);
    EXPECT_EQ(Currency(monatsSaldo(ust, 2024, 4, 0)->fSoll_Umsatz), C("8")) << "the unlinked movements keep their balances";
}

TEST_F(BewegungAbhaengige, WithoutTheLineRemovalASettledMovementStays)
{
    const int32_t ust = konto("3500");
    const int32_t bezug = buchen(ust, datum(2024, 3, 1), false, gleich(C("0")), gleich(C("4")));
    abhaengig(ust, bezug, false);
    auto b = lesen(bezug);
    // No callback for removing lines is installed here, so the dependent movement cannot be
    // cleared away and the removal fails. Any exception type will do; what matters is that the
    // transaction leaves both movement and balance as they were.
    EXPECT_ANY_THROW(gebucht([&] { b->GetPB()->Remove(); }));
    EXPECT_TRUE(lesen(bezug));
    EXPECT_EQ(Currency(monatsSaldo(ust, 2024, 3, 0)->fHaben_Umsatz), C("4"));
}

} // namespace
