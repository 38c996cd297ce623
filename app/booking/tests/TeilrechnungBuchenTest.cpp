// The reversal of chosen down-payment invoices into the final invoice's voucher: one voucher per
// invoice with negated movements, negated cost movements and a new open item, each in its own
// transaction, against the real database.

#include "TeilrechnungFixture.h"

#include "app/booking/BuchenAutoOP.h"
#include "base/utils/DivUtils.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Posts invoices, lets the manager search and reverse them, then reads vouchers, movements, cost
// movements and open items back from the database to check what was written. The buchen helper
// fixes the order: the search fills the candidate list, the final invoice's voucher is handed
// over, and then the bookings are made. Results are found by scanning tables or by following ids
// from the new voucher to its movements and on to the items that refer to them.
class TeilrechnungBuchenTest : public TeilrechnungFixture {
protected:
    void TearDown() override
    {
        // The hook is global and the first test stores a lambda that refers to its local
        // variables, so it must not outlive that test.
        TeilrechnungOPAutoAusgleich = nullptr;
        TeilrechnungFixture::TearDown();
    }

    // The voucher behind an item's origin.
    static int32_t kopfVon(int32_t opID)
    {
        TBaseJournalZeile z;
        // ursprungsZeile goes from the item to its originating movement, then to the account
        // movement and its journal line; that line holds the voucher id.
        ursprungsZeile(opID, z);
        return z.fJouHead_ID;
    }

    // Searches the candidates of the final invoice and books the chosen ones.
    void buchen(TTeilrechnungsMgr& mgr, int32_t schlussID)
    {
        // The search comes first because it sets the final invoice and fills the list that
        // ErstelleBuchungen works through.
        suche(mgr, schlussID);
        TJournalHeader jh;
        ASSERT_TRUE(OPLiesID(jh, kopfVon(schlussID)));
        mgr.SSchlussrechnungJH(&jh);
        mgr.ErstelleBuchungen();
    }

    // The vouchers the reversal wrote (source "Teilrechnung"), in id order.
    static std::vector<int32_t> stornoKoepfe()
    {
        std::vector<int32_t> ids;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == QStringLiteral("Teilrechnung"))
                ids.push_back(h.fID);
        return ids;
    }

    // The stored main movements of a voucher's lines: (account, debit, net) per movement.
    struct BewInfo {
        int32_t konto;
        bool soll;
        Currency netto;
        // Cost movements and open-item movements refer to an account movement by this id
        // (fKontoBew_ID), so it leads the tests to both.
        int32_t id;
    };
    static std::vector<BewInfo> bewegungen(int32_t kopfID)
    {
        std::vector<BewInfo> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // Reads the whole table and keeps the rows of one voucher. The callers pick movements by
        // account and do not rely on their position.
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fJouHead_ID == kopfID)
                r.push_back({m.fKonto_ID, bool(m.fSollbuchung), Currency(m.fNetto_KB), int32_t(m.fID)});
        return r;
    }

    // Counts the items of an account with this number whatever their project or date, so an
    // invoice and its reversal, which share the number, give 2.
    static int zaehle(int32_t kontoID, const QString& nr)
    {
        int n = 0;
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            n += o.fKonto_ID == kontoID && o.LOP_Nummer() == nr;
        return n;
    }
};

TEST_F(TeilrechnungBuchenTest, ReversesTheDownPaymentVoucherIntoTheFinalInvoice)
{
    const int32_t a1 = rechnung(kundeKto, "A1", 2, "1200", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    const int32_t a1Kopf = kopfVon(a1);
    // A cost movement on the revenue side of the down payment.
    int32_t erloesBew = 0;
    // The cost movement below needs the id of the revenue movement it hangs on; 0 afterwards means
    // that the voucher had none.
    for (const BewInfo& b : bewegungen(a1Kopf))
        if (b.konto == erloes)
            erloesBew = b.id;
    ASSERT_NE(erloesBew, 0);
    gebucht([&] {
        TBaseKoreBewegung k;
        k.Init();
        k.fJouHead_ID = a1Kopf;
        k.fKontoBew_ID = erloesBew;
        k.fWaehrung_1_ID = eur;
        k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C("1200");
        k.fMenge = C("3");
        k.GetPB()->Insert();
    });
    std::vector<int32_t> ausgleich;
    // Collects the ids instead of settling anything. Appending means that a second call would show
    // up as extra entries in the comparison at the end.
    TeilrechnungOPAutoAusgleich = [&](const std::vector<int32_t>& ids) { ausgleich.insert(ausgleich.end(), ids.begin(), ids.end()); };

    TTeilrechnungsMgr mgr;
    buchen(mgr, schluss);

    const auto koepfe = stornoKoepfe();
    ASSERT_EQ(koepfe.size(), 1u);
    TJournalHeader kopf, sKopf, aKopf;
    ASSERT_TRUE(OPLiesID(kopf, koepfe[0]));
    ASSERT_TRUE(OPLiesID(sKopf, kopfVon(schluss)));
    ASSERT_TRUE(OPLiesID(aKopf, a1Kopf));
    // The new voucher draws on two sources: number, date, booking year and user come from the
    // final invoice, the document type from the down payment.
    EXPECT_EQ(kopf.LBelegnummer(), QStringLiteral("S1"));
    EXPECT_EQ(kopf.LBelegdatum(), datum(2024, 3, 28));
    EXPECT_EQ(int32_t(kopf.fBelegart_ID), int32_t(aKopf.fBelegart_ID));
    EXPECT_EQ(int32_t(kopf.fBuchungsjahr_ID), int32_t(sKopf.fBuchungsjahr_ID));
    EXPECT_EQ(int32_t(kopf.fBenutzer_ID), int32_t(sKopf.fBenutzer_ID));
    EXPECT_EQ(kopf.LJournalart_Nr(), jaFibu);

    int32_t neuKunde = 0, neuErloes = 0;
    // The reversal keeps the sides and flips the sign: customer debit 1200 against revenue credit
    // 1200 becomes debit -1200 against credit -1200.
    for (const BewInfo& b : bewegungen(kopf.fID)) {
        if (b.konto == kundeKto) {
            EXPECT_TRUE(b.soll);
            EXPECT_EQ(b.netto, C("-1200"));
            neuKunde = b.id;
        } else if (b.konto == erloes) {
            EXPECT_FALSE(b.soll);
            EXPECT_EQ(b.netto, C("-1200"));
            neuErloes = b.id;
        }
    }
    ASSERT_NE(neuKunde, 0);
    ASSERT_NE(neuErloes, 0);

    TBaseJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    // The key asks for split number 0 although the first line has 1, so the read moves on to the
    // next line in key order. For a voucher without lines that could be a line of another voucher,
    // hence the check of fJouHead_ID.
    zeile.SetKeyJouHeadIDinSplittNummerID(kopf.fID, 0, 0);
    zeile.GetPB()->Get(9);
    ASSERT_EQ(zeile.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(zeile.fJouHead_ID), int32_t(kopf.fID));
    EXPECT_EQ(int32_t(zeile.finSplitt_Nummer), 1);
    EXPECT_EQ(int32_t(zeile.fhauptZeileSort), 1);
    EXPECT_FALSE(zeile.fVerarbeitet);
    EXPECT_EQ(zeile.LUST_Entrichtdatum(), datum(2024, 3, 28));

    // The cost movement follows negated, on the new voucher and movement.
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(neuErloes, 0);
    k.GetPB()->Get(9);
    ASSERT_EQ(k.GetPB()->status(), 0);
    // Again the key is completed with 0, so a successful status alone does not prove that the row
    // belongs to the new movement.
    ASSERT_EQ(int32_t(k.fKontoBew_ID), neuErloes);
    EXPECT_EQ(Currency(k.fBetrag), C("-1200"));
    EXPECT_EQ(Currency(k.fMenge), C("-3"));
    EXPECT_EQ(int32_t(k.fJouHead_ID), int32_t(kopf.fID));

    // A new item of the customer with the down payment's number and project at the final date.
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    // The way to the new item runs through its movement: the customer movement finds the open-item
    // movement, and that one names the header.
    ob.SetKeyRKonto_Bewegung(neuKunde);
    ob.GetPB()->Get(9);
    ASSERT_EQ(ob.GetPB()->status(), 0);
    ASSERT_EQ(int32_t(ob.fKontoBew_ID), neuKunde);
    TOPHeader neuOP;
    ASSERT_TRUE(lies(neuOP, ob.fOPHeader_ID));
    EXPECT_NE(int32_t(neuOP.fID), a1);
    EXPECT_EQ(int32_t(neuOP.fKonto_ID), kundeKto);
    EXPECT_EQ(neuOP.LOP_Nummer(), QStringLiteral("A1"));
    EXPECT_EQ(neuOP.LProjektnummer(), QStringLiteral("P1"));
    EXPECT_EQ(neuOP.LOP_Datum(), datum(2024, 3, 28));
    EXPECT_EQ(neuOP.LValuta(), datum(2024, 3, 28));
    EXPECT_TRUE(neuOP.fIstAkontoRechnung) << "the payment terms come with the item";
    EXPECT_EQ(RoundExtC(neuOP.LSummeOffen()->LBetragPrimaer(), 2), C("-1200"));
    // The hook receives the id of the open-item movement, not of the header, and just this one for
    // the single reversal.
    EXPECT_EQ(ausgleich, std::vector<int32_t>({int32_t(ob.fID)}));
    // The down payment itself is not touched.
    TOPHeader alt;
    ASSERT_TRUE(lies(alt, a1));
    // The old item stays open with 1200 beside the new one with -1200; here the hook only records,
    // so nothing settles the two.
    EXPECT_EQ(RoundExtC(alt.LSummeOffen()->LBetragPrimaer(), 2), C("1200"));
}

TEST_F(TeilrechnungBuchenTest, UnchosenAndForeignTypedCandidatesAreSkipped)
{
    rechnung(kundeKto, "A1", 2, "1000", "P1", true);
    rechnung(kundeKto, "A2", 3, "1000", "P1", true); // pairs off with A1: both unchosen
    const int32_t a3 = rechnung(kundeKto, "A3", 4, "300", "P1", true);
    {
        // The item's document type differs from its voucher's.
        TOPHeader o;
        // The fixture gives item and voucher the same type, so the mismatch has to be made
        // afterwards, on the item alone.
        ASSERT_TRUE(lies(o, a3));
        o.fBelegart_ID = zahlungArt;
        gebucht([&] { o.GetPB()->Update(); });
    }
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    TTeilrechnungsMgr mgr;
    buchen(mgr, schluss);
    ASSERT_EQ(mgr.TeilrechnungListe().Count(), 3);
    // A3 is still chosen after the search, so its missing reversal comes from the type check
    // during booking and not from the selection.
    EXPECT_TRUE(mgr.TeilrechnungListe().Items(2)->LAusgewaehlt());
    EXPECT_TRUE(stornoKoepfe().empty());
    EXPECT_EQ(zaehle(kundeKto, QStringLiteral("A3")), 1);
}

TEST_F(TeilrechnungBuchenTest, AnExistingItemEndsTheRunAndKeepsOnlyEarlierReversals)
{
    const int32_t a1 = rechnung(kundeKto, "A1", 2, "1200", "P1", true);
    rechnung(kundeKto, "A2", 3, "500", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    // An item in the way of A2's reversal: same account, project, number and date.
    op(kundeKto, "A2", datum(2024, 3, 28), [](TOPHeader& o) { o.SProjektnummer(QStringLiteral("P1")); });
    // Taken before the run, so that the growth of the whole table can be compared with one
    // reversal afterwards.
    const size_t bewegungenVorher = [] {
        size_t n = 0;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            ++n;
        return n;
    }();

    TTeilrechnungsMgr mgr;
    // Caught by hand because the start and end of the message are checked as well as the type.
    try {
        buchen(mgr, schluss);
        FAIL() << "the existing item must stop the reversal";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("OP "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("existiert bereits!"))) << e.Message().toStdString();
    }
    // A1's reversal stays committed; nothing of A2's.
    const auto koepfe = stornoKoepfe();
    ASSERT_EQ(koepfe.size(), 1u);
    // A reversal has as many movements as the voucher it reverses. The table may therefore grow by
    // exactly A1's count; one movement left over from A2 would break the sum.
    const size_t jeBeleg = bewegungen(kopfVon(a1)).size();
    EXPECT_EQ(bewegungen(koepfe[0]).size(), jeBeleg);
    size_t n = 0;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        ++n;
    EXPECT_EQ(n, bewegungenVorher + jeBeleg);
    // The invoice's own item and its reversal.
    EXPECT_EQ(zaehle(kundeKto, QStringLiteral("A1")), 2);
    EXPECT_EQ(zaehle(kundeKto, QStringLiteral("A2")), 2) << "the invoice's and the one in the way";
    // The failure on A2 must also end its transaction, not just leave its rows out.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(TeilrechnungBuchenTest, RequiresTheFinalInvoiceAndItsVoucher)
{
    TTeilrechnungsMgr mgr;
    // Neither the final invoice nor its voucher has been set, so the call must fail on its
    // precondition.
    EXPECT_THROW(mgr.ErstelleBuchungen(), EAssertionFailed);
}

} // namespace

namespace {

TEST_F(TeilrechnungBuchenTest, TheReversalLineIsRebookedLikeTheDownPayment)
{
    const int32_t passiv = konto("3510");
    const int32_t aufwand = konto("5010", saAufwand);
    MandantDivEinstellung2->SetAkontoRechUmbPassivKto_ID(passiv);
    MandantDivEinstellung2->SetAkontoRechUmbAufwKto_ID(aufwand);
    // With the switch on, the reversal should carry two further movements, one on each of the
    // accounts set above.
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    rechnung(kundeKto, "A1", 2, "1200", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    TTeilrechnungsMgr mgr;
    buchen(mgr, schluss);
    // The settings object is global, so the switch is turned off again as soon as the booking is
    // done.
    MandantDivEinstellung2->SetAkontoRechUmbuchung(false);

    const auto koepfe = stornoKoepfe();
    ASSERT_EQ(koepfe.size(), 1u);
    int umbuchungen = 0;
    for (const BewInfo& b : bewegungen(koepfe[0])) {
        if (b.konto == passiv) {
            ++umbuchungen;
            EXPECT_FALSE(b.soll) << "the side of the reversed revenue movement";
            EXPECT_EQ(b.netto, C("-1200"));
        } else if (b.konto == aufwand) {
            ++umbuchungen;
            EXPECT_TRUE(b.soll);
            EXPECT_EQ(b.netto, C("-1200"));
        }
    }
    // The checks in the loop run only for movements that exist; without this count a missing
    // rebooking would pass unnoticed.
    EXPECT_EQ(umbuchungen, 2);
}

} // namespace
