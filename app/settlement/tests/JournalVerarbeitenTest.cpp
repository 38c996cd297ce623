/*
 * Runs JournalVerarbeiten over small sets of vouchers and checks which of them end up processed,
 * depending on user, date, processable mark and tax office. jvBeleg books a voucher and sets its
 * header to unprocessed, jvLauf starts a run for the fiscal year 2024, and jvKopf reads a header
 * back from the database. The movement ids remembered in jvErsteBewegung let a test change one
 * side of a voucher between booking and run. The order is therefore book, change, run, read.
 */
#include "SaldenNeuFixture.h"

#include "app/settlement/JournalVerarbeiten.h"

#include "datamodel/posting/OPBerechnung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

namespace {

class JournalVerarbeitenTest : public SaldenNeuFixture {
protected:
    // A voucher of user benutzer with entry number nr; returns its header id.
    int32_t jvBeleg(int32_t benutzer, int32_t nr, TDateTime d, int32_t kto = 0)
    {
        // An account of 0 stands for the bank; the counter side is erloes in both cases.
        const auto ids = zeileBuchen(kto != 0 ? kto : bank, erloes, "10", d);
        // zeileBuchen returns movement ids, so the header id has to be read from the first
        // movement.
        TBaseKontoBewegung b;
        b.SetKeyID(ids.first);
        b.GetPB()->Curr();
        beschaedigen<TBaseJournalHeader>(b.fJouHead_ID, [&](TBaseJournalHeader& h) {
            h.fBenutzer_ID = benutzer;
            h.fZeilennummer = nr;
            h.fVerarbeitet = false;
        });
        jvErsteBewegung[b.fJouHead_ID] = ids;
        return b.fJouHead_ID;
    }
    // A plain copy of the header fields the tests look at, which outlives the record it was read
    // from.
    struct JvKopf {
        bool fVerarbeitet;
        int32_t fZeilennummer;
        int8_t fVerarbeitbar;
        TDateTime verarbeitet;
    };
    static JvKopf jvKopf(int32_t id)
    {
        TBaseJournalHeader h;
        h.SetKeyID(id);
        h.GetPB()->Curr();
        // EXPECT and not ASSERT, because a fatal assertion can only stand in a function returning
        // void.
        EXPECT_EQ(h.GetPB()->status(), 0);
        return {bool(h.fVerarbeitet), int32_t(h.fZeilennummer), int8_t(h.fVerarbeitbar), h.LVerarbeitungsdatum()};
    }
    static void jvVerarbeitbar(int32_t id, TVerarbeitbar v)
    {
        beschaedigen<TBaseJournalHeader>(id, [&](TBaseJournalHeader& h) { h.fVerarbeitbar = int8_t(v); });
    }
    std::unique_ptr<TMBenutzer> jvBenutzer(int32_t sID)
    {
        auto b = std::make_unique<TMBenutzer>();
        b->Init();
        // The user exists only in memory; what ties it to the vouchers is this id, equal to the
        // benutzer given to jvBeleg.
        b->fSBenutzer_ID = sID;
        return b;
    }
    TDateTime jvLauf(TMBenutzer* benutzer, bool renumber, TDateTime bis, bool fremdesFA = false)
    {
        auto bj = TBuchungsjahr::CreateByDate(datum(2024, 6, 1));
        EXPECT_TRUE(bj);
        // The order differs from that of jvLauf: here the tax office switch comes before the date.
        return JournalVerarbeiten(*bj, benutzer, renumber, fremdesFA, bis);
    }

    // Maps a header id to the movements of its line, first for the account passed in and second
    // for erloes. Only jvBeleg fills it, so looking up another header with [] would quietly add
    // the pair 0, 0.
    std::map<int32_t, std::pair<int32_t, int32_t>> jvErsteBewegung;
};

// With 10 March as the limit, a and b are processed and c of 20 March stays. The processed ones
// get number 0, and c moves up from 3 to 1.
TEST_F(JournalVerarbeitenTest, VouchersUpToTheDateAreMarkedAndTheRestRenumbered)
{
    const int32_t a = jvBeleg(7, 1, datum(2024, 3, 1));
    const int32_t b = jvBeleg(7, 2, datum(2024, 3, 5));
    const int32_t c = jvBeleg(7, 3, datum(2024, 3, 20));
    const int32_t fremd = jvBeleg(8, 1, datum(2024, 3, 1));
    auto benutzer = jvBenutzer(7);

    const TDateTime zeit = jvLauf(benutzer.get(), true, datum(2024, 3, 10));

    for (const int32_t id : {a, b}) {
        const JvKopf h = jvKopf(id);
        EXPECT_TRUE(h.fVerarbeitet);
        EXPECT_EQ(h.fZeilennummer, 0);
        EXPECT_EQ(h.fVerarbeitbar, int8_t(vbUndefiniert));
        // Only the day is compared, so the time of day in the stored value does not matter.
        EXPECT_EQ(h.verarbeitet.ToDate(), zeit.ToDate());
    }
    EXPECT_FALSE(jvKopf(c).fVerarbeitet);
    EXPECT_EQ(jvKopf(c).fZeilennummer, 1);
    // Another user's voucher is not touched.
    EXPECT_FALSE(jvKopf(fremd).fVerarbeitet);

    // A second run finds nothing more and leaves the numbers as they are.
    jvLauf(benutzer.get(), true, datum(2024, 3, 10));
    EXPECT_FALSE(jvKopf(c).fVerarbeitet);
    EXPECT_EQ(jvKopf(c).fZeilennummer, 1);
}

// vbNein holds back only the voucher whose movements show no tax. The one with a tax movement and
// the one with no movement at all are processed in spite of it.
TEST_F(JournalVerarbeitenTest, VouchersMarkedNotProcessableNeedATaxReason)
{
    const int32_t netto = jvBeleg(7, 1, datum(2024, 3, 1));
    const int32_t steuer = jvBeleg(7, 2, datum(2024, 3, 1));
    // Inserted directly, because jvBeleg books movements with every header; year, user and number
    // must then be set by hand.
    const int32_t ohneBewegung = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
        h.SJournalart_Nr(jaFibu);
        h.fBuchungsjahr_ID = j2024;
        h.SBelegdatum(datum(2024, 3, 2));
        h.fBenutzer_ID = 7;
        h.fZeilennummer = 3;
    })->fID;
    for (const int32_t id : {netto, steuer, ohneBewegung})
        jvVerarbeitbar(id, vbNein);
    // Only the second movement is turned into a tax movement, so one side is enough to let the
    // voucher through.
    beschaedigen<TBaseKontoBewegung>(jvErsteBewegung[steuer].second, [](TBaseKontoBewegung& m) {
        m.fUVA_Konto_ID = 5;
        m.SBuchungstyp_Nr(btSteuer);
    });
    auto benutzer = jvBenutzer(7);

    jvLauf(benutzer.get(), false, datum(2024, 12, 31));

    EXPECT_FALSE(jvKopf(netto).fVerarbeitet);
    EXPECT_TRUE(jvKopf(steuer).fVerarbeitet);
    EXPECT_TRUE(jvKopf(ohneBewegung).fVerarbeitet);
}

// Office 11 is the company's own. A voucher without an office and one with 11 stay, and only the
// one with 12 is taken.
TEST_F(JournalVerarbeitenTest, ForeignTaxOfficeSwitchTakesOnlyVouchersOfAnotherOffice)
{
    const int32_t ohne = jvBeleg(7, 1, datum(2024, 3, 1));
    const int32_t eigenes = jvBeleg(7, 2, datum(2024, 3, 1));
    const int32_t anderes = jvBeleg(7, 3, datum(2024, 3, 1));
    TBaseFirma f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.GetPB()->First();
    f.fHausfinanzamt_ID = 11;
    gebucht([&] { f.GetPB()->Update(); });
    // The company data are released and created again after the update, so that the run works with
    // office 11.
    FreeFirmenStamm();
    CreateFirmenStamm();
    beschaedigen<TBaseKontoBewegung>(jvErsteBewegung[eigenes].first, [](TBaseKontoBewegung& m) { m.fMwst_Hausf_ID = 11; });
    // The other office is on the second movement, so a search that looked at the first one alone
    // would miss it.
    beschaedigen<TBaseKontoBewegung>(jvErsteBewegung[anderes].second, [](TBaseKontoBewegung& m) { m.fMwst_Hausf_ID = 12; });
    auto benutzer = jvBenutzer(7);

    jvLauf(benutzer.get(), false, datum(2024, 12, 31), true);

    EXPECT_FALSE(jvKopf(ohne).fVerarbeitet);
    EXPECT_FALSE(jvKopf(eigenes).fVerarbeitet);
    EXPECT_TRUE(jvKopf(anderes).fVerarbeitet);
}

// The cash-basis invoice of a processed voucher can no longer be changed; another one can.
TEST_F(JournalVerarbeitenTest, TheCashBasisInvoiceOfAProcessedVoucherIsFrozen)
{
    const int32_t frueh = jvBeleg(7, 1, datum(2024, 3, 1));
    const int32_t spaet = jvBeleg(7, 2, datum(2024, 3, 9));
    auto rechnung = [&](int32_t kopf) {
        return qktest::MandantTestDb::Insert<TBaseEAOPHeader>([&](TBaseEAOPHeader& r) {
            r.fJouHead_ID = kopf;
            r.fAenderbar = true;
            // The header id is different for each invoice and so serves as a distinct value here.
            r.fBelegart_ID = kopf; // only to keep the two rows apart in the unique indexes
        })->fID;
    };
    const int32_t a = rechnung(frueh), b = rechnung(spaet);
    auto benutzer = jvBenutzer(7);

    // The limit of 5 March lies between the vouchers of 1 and 9 March, so only the first is
    // processed and only its invoice a loses the changeable flag.
    jvLauf(benutzer.get(), false, datum(2024, 3, 5));

    auto aenderbar = [](int32_t id) {
        TBaseEAOPHeader r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        return bool(r.fAenderbar);
    };
    EXPECT_FALSE(aenderbar(a));
    EXPECT_TRUE(aenderbar(b));
}

TEST_F(JournalVerarbeitenTest, WithoutUserEveryUserIsProcessed)
{
    // No user object is passed to the run below, so users 7 and 8 are stored as rows here.
    for (const int32_t s : {7, 8})
        qktest::MandantTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& r) { r.fSBenutzer_ID = s; });
    const int32_t a = jvBeleg(7, 1, datum(2024, 3, 1));
    const int32_t b = jvBeleg(8, 1, datum(2024, 3, 1));

    // nullptr lifts the restriction to one user. The limit equals the date of both vouchers, which
    // shows that the last day is included.
    jvLauf(nullptr, false, datum(2024, 3, 1));

    EXPECT_TRUE(jvKopf(a).fVerarbeitet);
    EXPECT_TRUE(jvKopf(b).fVerarbeitet);
}

} // namespace
