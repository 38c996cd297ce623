// The kinds of settlement postings beside payment and discount: a payment settled against a
// main invoice through its reverse settlement, offsetting against a vendor, the cash-basis VAT
// a payment makes due, G/L-account settlements without journal lines, the client's settlement
// account, and a rebooking run that a failed write leaves without a trace.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/services/tests/ScriptedVtlMessages.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccNotify.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include <map>
#include <stdexcept>
#include <tuple>

namespace {

// Fixture for the special kinds of posting. It replaces the global UI services with scripted ones,
// so that a test can announce the message it expects.
class OPArtenFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        // SetUiServices returns the services in force so far. They are kept for TearDown.
        vorherUi = SetUiServices(&ui);
        ScriptedVtlMessagesZeigen();
    }
    // The former services go back first, because ui is a member of this fixture and the global
    // pointer must not refer to it after the test has ended.
    void TearDown() override
    {
        SetUiServices(vorherUi);
        OPAusgleichFixture::TearDown();
    }

    // A settlement of the payment with the vendor's items as offsetting candidates.
    std::unique_ptr<TOPZusammenfuehrung> gegenAusgleich(TKontoBewegung& zahlung, int32_t vendor)
    {
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        opz->SZahlungsKB(&zahlung);
        TKonto lk;
        EXPECT_TRUE(OPLiesID(lk, vendor));
        opz->SGegenverrechnungskonto(&lk);
        // The list is built last, since the payment and the offsetting account decide which items
        // become candidates.
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        return opz;
    }
    // The vendor's invoice L7 of 50.00.
    int32_t lieferRechnungL7(int32_t vendor)
    {
        const int32_t id = op(vendor, "L7", datum(2024, 3, 2));
        // Numbered after the stored steps, which the invoices before took.
        TOPBewegung b;
        // A vendor's invoice is stored with a negative amount, here -50. The customer's settlement
        // shows it as +50.
        bewFuellen(b, id, Bew(C("-50"), bvOhneZahlung, opBildung, zsGebucht, "L7", datum(2024, 3, 2)));
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        gebucht([&] { b.GetPB()->Insert(); });
        return id;
    }

    TScriptedUiServices ui;
    TUiServices* vorherUi = nullptr;
};

} // namespace

// Here the main item is the invoice of 120 and the selected item is the payment of -120, the
// reverse of the usual direction. Posting must close both with one movement each, of opposite
// sign.
TEST_F(OPArtenFix, APaymentItemSettlesAMainInvoiceThroughItsReverseSettlement)
{
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 3, 5));
    const int32_t zahlungsOP = op(kundeKto, "Z1", datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, zahlungsOP));
        // The payment item gets its origin of -120 linked to the bank payment. Without this
        // movement it would have nothing open to settle.
        auto b = betrag("-120");
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &b, nullptr, nullptr, nullptr), 0);
    }
    // Settled from the invoice: the payment is posted as the main item of a settlement of its own.
    auto opz = hauptAusgleich(rechnung);
    ASSERT_EQ(opz->LHauptHeaderArt(), int(ohaRechnung));
    // The amount to pay carries the sign of the item's open amount, so a payment item is selected
    // with -120.
    bezahlen(*opz, zahlungsOP, "-120");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    EXPECT_TRUE(bezahlt(zahlungsOP));
    EXPECT_EQ(zahlungen(rechnung), std::vector<Currency> {C("-120")});
    EXPECT_EQ(zahlungen(zahlungsOP), std::vector<Currency> {C("120")});
    TOPBerechnungItem* e = eintrag(*opz, zahlungsOP);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->LBereitsGebucht());
    // The entry is already marked as posted, so a second reverse posting must stop with this
    // message. The final (R) tells this path from the normal one, whose message ends in (N).
    ui.ExpectMessage(QStringLiteral("Interner Fehler! Es wurde versucht den Skonto doppelt zu buchen! (R)"), mrOk);
    e->BucheRueckZusammenfuehrung();
    // The refused second posting adds no movement: the invoice still has exactly one.
    EXPECT_EQ(zahlungen(rechnung).size(), 1u);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPArtenFix, AVendorItemOffsetsACustomerInvoiceThroughAnAuxiliaryItem)
{
    const int32_t vendor = lieferantMitBereich("33001");
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    const int32_t lieferRechnung = lieferRechnungL7(vendor);
    // The bank payment of 70 is what remains of the customer's 120 after the vendor's 50 is
    // offset.
    auto zahlung = buchen(bank, kundeKto, "70", zahlungArt, "Z1", datum(2024, 4, 2));

    auto opz = gegenAusgleich(*zahlung, vendor);
    TOPBerechnungItem* le = eintrag(*opz, lieferRechnung);
    ASSERT_NE(le, nullptr);
    ASSERT_TRUE(le->LIstGegenverrechnung());
    // Seen from the customer's settlement every amount of the vendor item is negated.
    EXPECT_EQ(pri(le->LSummeOffen()), C("50"));
    bezahlen(*opz, rechnung, "120");
    // The amount is given as the customer's settlement sees it, +50. The movement stored on the
    // vendor item is also +50 and closes its -50.
    bezahlen(*opz, lieferRechnung, "50");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    EXPECT_TRUE(bezahlt(lieferRechnung));
    EXPECT_EQ(zahlungen(lieferRechnung), std::vector<Currency> {C("50")});
    // The auxiliary item lies on the customer's account. Its number is G, a running number, an
    // underscore and the number of the vendor item, so the first one for L7 is G1_L7.
    const int32_t hilf = opMitNummer(kundeKto, QStringLiteral("G1_L7"));
    ASSERT_NE(hilf, 0);
    EXPECT_TRUE(bezahlt(hilf));
    // One line debits the vendor and credits the customer with the 50.00.
    const auto seiten = zeilenSeiten(QStringLiteral("autom. Gegenverrechnung"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten) {
        // A debit counts as positive and a credit as negative, so the vendor shows +50 and the
        // customer -50, and the two cancel out.
        const Currency wirkung = s.soll ? s.netto : -s.netto;
        EXPECT_EQ(wirkung, s.konto == vendor ? C("50") : C("-50")) << s.konto;
    }
    EXPECT_FALSE(TransactionActive());
}

// An invoice of 120 holds 100 net and 20 VAT. The VAT waits on the interim account 3509 until
// payment, and paying in full moves all of it to account 3500.
TEST_F(OPArtenFix, APaymentMakesTheCashBasisVATOfItsInvoiceDue)
{
    const int32_t ust = konto("3500");
    const int32_t zwischen = konto("3509");
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    // The invoice's voucher carries the transfer of its 20.00 VAT onto the interim account.
    vereinnahmtZeile(r1->fJouHead_ID, zwischen, ust);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = zahlungsAusgleich(*zahlung);
    TOPBerechnungItem* e = eintrag(*opz, rechnung);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->ListVereinnahmt());
    // The count is asserted before the sum, so a missing transfer line is told apart from a wrong
    // amount.
    ASSERT_EQ(e->LVereinnahmtZeilenCount(), 1);
    EXPECT_EQ(pri(e->LVereinnahmtUstSteuerSumme()), C("-20"));
    // The item's return periods: without a tax office the cash-basis role keeps a period of its own.
    auto uva = std::make_unique<TUVA>();
    uva->Init();
    uva->fMwst_Periode = 202404;
    // Whichever voucher the item ends up selecting, its cash-basis role has a period, because
    // every entry of the list gets the same one.
    for (int i = 0; i < e->LJHListCount(); ++i)
        e->LJHListItem(i)->SUVAVereinnahmt(uva.get());
    bezahlen(*opz, rechnung, "120");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    // The transfer is recognised by its posting text. One line gives two sides, both with 20 tax
    // on 100 net, with the debit on the interim account and the credit on the VAT account.
    const auto seiten = zeilenSeiten(QStringLiteral("autom. Steuer nach verreinn. Entgelt"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten) {
        EXPECT_EQ(s.steuer, C("20"));
        EXPECT_EQ(s.netto, C("100"));
        EXPECT_EQ(s.soll, s.konto == zwischen);
    }
    // Recomputed, the item has nothing left to transfer.
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, rechnung));
    // A fresh item is calculated from the stored records, so the result doesn't rest on anything
    // the first settlement still holds in memory. The transfer already posted leaves no line open.
    TOPBerechnungItem neu;
    neu.SOPHeader(&oph);
    neu.StarteBerechnung(false, false);
    EXPECT_EQ(neu.LVereinnahmtZeilenCount(), 0);
}

// On a G/L account the items of +100 and -100 cancel each other. The settlement records that on
// the items alone and leaves the journal as it was.
TEST_F(OPArtenFix, AGLAccountSettlementStoresOneMovementPerItemAndNoJournalLine)
{
    const int32_t sach = konto("1500");
    const int32_t plus = op(sach, "S1", datum(2024, 3, 1));
    bew(plus, Bew(C("100")));
    const int32_t minus = op(sach, "S2", datum(2024, 3, 2), [](TOPHeader& o) { o.SArt_Nr(opGutschrift); });
    bew(minus, Bew(C("-100"), bvOhneZahlung, opBildung, zsGebucht, "S2"));
    TBaseJournalZeile zeilen;
    // The record object serves only as a handle for counting its table. The count is taken after
    // the items are set up and compared again after posting.
    const int vorher = zaehle(zeilen);

    auto opz = ausgleichAuf(sach, "0", datum(2024, 4, 1));
    // This account movement is filled in memory and not inserted by the test. It gives the
    // settlement its account, date and currency.
    auto kb = std::make_unique<TKontoBewegung>();
    kb->Init();
    kb->fKonto_ID = sach;
    kb->SBelegdatum(datum(2024, 4, 1));
    kb->fWaehrung_1_ID = eur;
    opz->SZahlungsKB(kb.get());
    // The list is built again now that the movement is set, so amounts are chosen on the new
    // entries.
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    bezahlen(*opz, plus, "100");
    bezahlen(*opz, minus, "-100");
    opz->ErstelleSachkontoOPZusammenfuehrung();

    // Each stored movement has the opposite sign of its item: -100 closes the +100, and +100
    // closes the -100.
    EXPECT_EQ(zahlungen(plus), std::vector<Currency> {C("-100")});
    EXPECT_EQ(zahlungen(minus), std::vector<Currency> {C("100")});
    EXPECT_TRUE(bezahlt(plus));
    EXPECT_TRUE(bezahlt(minus));
    EXPECT_EQ(zaehle(zeilen), vorher);
}

// The initialisation creates an account and a voucher type for the client and stores their ids in
// the client's record. A second call must find these ids and create nothing.
TEST_F(OPArtenFix, TheClientsSettlementAccountTakesTheNextFreeNumberOnce)
{
    ASSERT_NE(firmenStamm, nullptr);
    // With 9996 taken, the new account gets 9995, the next number below. Its place in the account
    // structure still follows 9996.
    sachkonto("9996");
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    ASSERT_NE(int32_t(firmenStamm->fOPZusKonto_ID), 0);
    ASSERT_NE(int32_t(firmenStamm->fOPZusBelegart_ID), 0);
    TSachkonto sk;
    ASSERT_TRUE(OPLiesID(sk, firmenStamm->fOPZusKonto_ID));
    EXPECT_EQ(sk.LKtonr(), QStringLiteral("9995"));
    EXPECT_EQ(sk.LEAGliederungWieKtonr(), QStringLiteral("9996"));
    TBaseBelegart ba;
    ASSERT_TRUE(OPLiesID(ba, firmenStamm->fOPZusBelegart_ID));
    EXPECT_EQ(ba.LBezeichnung(), QStringLiteral("OPZ"));
    EXPECT_EQ(ba.LOP_Bearbeitung_Nr(), opAusgleich);

    // The empty records are handles for counting. Equal counts before and after the second call
    // show that neither an account nor a voucher type was added.
    TSachkonto alle;
    const int konten = zaehle(alle);
    TBaseBelegart arten;
    const int belegarten = zaehle(arten);
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    EXPECT_EQ(zaehle(alle), konten);
    EXPECT_EQ(zaehle(arten), belegarten);

    // A subsequent settlement gets its zero line on the settlement account.
    auto opz = kundenAusgleich("0", datum(2024, 4, 1));
    std::unique_ptr<TJournalHeader> jh;
    std::unique_ptr<TKontoBewegung> haben;
    // The new voucher and its credit side come back through the two unique_ptr arguments, so the
    // caller owns both. The amount settled is 0, yet a line is still written.
    opz->OPZBuchungErstellen(datum(2024, 4, 1), nullptr, jh, haben);
    ASSERT_NE(jh, nullptr);
    ASSERT_NE(haben, nullptr);
    EXPECT_EQ(jh->LQuelle(), QStringLiteral("OPZ"));
    EXPECT_EQ(int32_t(haben->fKonto_ID), kundeKto);
    // False means the credit side, which is the one on the customer. The other side lies on the
    // settlement account.
    EXPECT_FALSE(haben->fSollbuchung);
    // The caller ends the returned voucher itself.
    jh->DoEnd(true);
}

// A first clean run counts the writes. Then the run is repeated once for each of them, failing at
// write 1, 2, 3 and so on, and after each failure neither the database nor the entries may show
// any posting.
TEST_F(OPArtenFix, AFailureAtAnyWriteOfARebookingRunLeavesNothingHalfPosted)
{
    // Builds the data of one run: a payment item of -120 as the main item and an invoice of 120
    // selected against it. Each run uses its own payment number, so the runs don't meet on the
    // same payment item.
    auto lauf = [&](const char* nr, std::unique_ptr<TKontoBewegung>& zahlung, int32_t& haupt, int32_t& id) {
        haupt = op(kundeKto, nr, datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        zahlung = buchen(bank, kundeKto, "120", zahlungArt, nr, datum(2024, 3, 5));
        TOPHeader o;
        EXPECT_TRUE(lies(o, haupt));
        auto b = betrag("-120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &b, nullptr, nullptr, nullptr), 0);
        std::unique_ptr<TKontoBewegung> r1;
        id = offenerOP(r1);
        auto opz = hauptAusgleich(haupt);
        bezahlen(*opz, id, "120");
        return opz;
    };
    ASSERT_NE(firmenStamm, nullptr);
    // This mode makes the settlement rebook over the customer's account, which is the path under
    // test. It belongs to the shared client record, so it is switched back at the end.
    firmenStamm->fEinAus_Modus = true;
    int schreibvorgaenge = 0;
    {
        std::unique_ptr<TKontoBewegung> z;
        int32_t haupt = 0, id = 0;
        auto opz = lauf("Z0", z, haupt, id);
        // With -1 the hook lets every write pass and only counts. It is registered after lauf has
        // prepared the data, so the preparation is not counted.
        auto zaehler = std::make_shared<OPSchreibFehler>(-1);
        GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
        opz->ErstelleBuchungen(false, false);
        GetDBChangeMgr()->RemoveInterface(zaehler);
        // The shared pointer keeps the counter alive after it is removed from the change manager.
        schreibvorgaenge = zaehler->schreibvorgaenge;
        ASSERT_TRUE(bezahlt(id));
    }
    // A guard against an empty proof: with too few writes the loop below would pass while testing
    // almost nothing.
    ASSERT_GT(schreibvorgaenge, 6);
    TBaseJournalZeile zeilen;
    for (int k = 1; k <= schreibvorgaenge; ++k) {
        SCOPED_TRACE(k);
        std::unique_ptr<TKontoBewegung> z;
        int32_t haupt = 0, id = 0;
        const QByteArray nr = "Z" + QByteArray::number(k);
        auto opz = lauf(nr.constData(), z, haupt, id);
        // Counted after lauf, because posting the payment and the invoice writes journal lines of
        // its own.
        const int vorher = zaehle(zeilen);
        auto fehler = std::make_shared<OPSchreibFehler>(k);
        GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
        EXPECT_THROW(opz->ErstelleBuchungen(false, false), std::runtime_error);
        // The hook is removed before the checks and before the next round prepares its data, so it
        // can't count or fail their writes.
        GetDBChangeMgr()->RemoveInterface(fehler);
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(zaehle(zeilen), vorher);
        EXPECT_TRUE(zahlungen(id).empty());
        EXPECT_TRUE(zahlungen(haupt).empty());
        EXPECT_FALSE(bezahlt(id));
        // The mark is kept in memory and no database rollback resets it. If it stayed set, a
        // second attempt would be refused as a double posting.
        EXPECT_FALSE(eintrag(*opz, id)->LBereitsGebucht());
    }
    firmenStamm->fEinAus_Modus = false;
}

// The payment of 150 covers the invoice of 120 and leaves 30 for a new item. With a balancing
// account set, that item is closed in the same run instead of staying open.
TEST_F(OPArtenFix, ANewItemIsBalancedAgainstItsAccountAndSettledAtOnce)
{
    const int32_t ausgleich = konto("4850", saAufwand);
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    auto zahlung = buchen(bank, kundeKto, "150", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = zahlungsAusgleich(*zahlung);
    bezahlen(*opz, rechnung, "120");
    TOPBerechnungItem* neu = neuerOP(*opz, "N1", datum(2024, 4, 2));
    TKonto ak;
    ASSERT_TRUE(OPLiesID(ak, ausgleich));
    // The account and the text describe the balancing line. The checks below find the line by this
    // text.
    neu->SNeuerOPAusgleichskonto(&ak);
    neu->SNeuerOPAusgleichText(QStringLiteral("Überzahlung Kunde"));
    auto rest = betrag("30");
    neu->SZahlbetrag(&rest);
    neu->SInZahlungsvorschlag(true);
    opz->ErstelleBuchungen(false, false);

    // The id is read from the item's own header after posting. It is no longer 0, so the new item
    // has been stored.
    const int32_t neuID = neu->LOPHeader()->fID;
    ASSERT_NE(neuID, 0);
    EXPECT_TRUE(bezahlt(rechnung));
    // The balancing line moves the 30.00 from the balancing account onto the customer, where it
    // settles the new item at once.
    std::map<int32_t, Currency> wirkung;
    // Debits add and credits subtract. Net and tax are summed, so the result is the gross amount
    // whichever way a side splits it. A debit of 30 on the customer gives +30, the credit on the
    // balancing account -30.
    for (const Seite& s : zeilenSeiten(QStringLiteral("Überzahlung Kunde")))
        wirkung[s.konto] += (s.netto + s.steuer) * int64_t(s.soll ? 1 : -1);
    EXPECT_EQ(wirkung[kundeKto], C("30"));
    EXPECT_EQ(wirkung[ausgleich], C("-30"));
    EXPECT_TRUE(bezahlt(neuID));
    EXPECT_EQ(offen(neuID), C("0"));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPArtenFix, ForeignCurrencyItemsAreSettledThroughOneConversionLine)
{
    // A local copy of the currency data, because the amounts built below hold its address and need
    // it to stay valid.
    const TWaehrungDaten dollarDaten = WehForBetragRec(usd)->Daten();
    // Creates a dollar item with its origin movement. For USD1 the foreign amount is 1,000 and the
    // home and euro amounts are 900 each, a rate of 0.9. USD2 has 500 and 450 at the same rate.
    auto dollarOP = [&](const char* nr, const char* fremd, const char* heim) {
        const int32_t id = op(kundeKto, nr, datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
        TOPBewegung m;
        bewFuellen(m, id, Bew(C(heim), bvOhneZahlung, opBildung, zsGebucht, nr));
        m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        m.fWaehrung_1_ID = usd;
        m.fBetrag = m.fBetrag_Euro = C(heim);
        m.fBetrag_Fremd = C(fremd);
        gebucht([&] { m.GetPB()->Insert(); });
        return id;
    };
    const int32_t d1 = dollarOP("USD1", "1000", "900");
    const int32_t d2 = dollarOP("USD2", "500", "450");
    // The euro payment of 1,350 equals the home amounts of both items, 900 + 450, so nothing
    // remains.
    auto zahlung = buchen(bank, kundeKto, "1350", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = zahlungsAusgleich(*zahlung);
    for (auto [id, fremd, heim] : {std::tuple {d1, "1000", "900"}, std::tuple {d2, "500", "450"}}) {
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, id));
        auto e = std::make_unique<TOPBerechnungItem>();
        // AddOPItem takes over the ownership, so the plain pointer is taken before the move. It
        // stays usable as long as the settlement keeps the item.
        TOPBerechnungItem* item = e.get();
        opz->AddOPItem(std::move(e));
        // The items are added by hand. Each needs its header first and then the calculation, which
        // finds the open amounts that the payment is set against.
        item->SOPHeader(&oph);
        item->StarteBerechnung(false, false);
        ASSERT_TRUE(item->LIstFremdwaehrungsOP());
        TbetragRec b(&dollarDaten, C(heim), C(heim), C(fremd), aeNicht);
        item->SZahlbetrag(&b);
        item->SInZahlungsvorschlag(true);
    }
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(d1));
    EXPECT_TRUE(bezahlt(d2));
    // One sub-settlement: each item is paid once in its own currency.
    EXPECT_EQ(zahlungen(d1), std::vector<Currency> {C("-900")});
    EXPECT_EQ(zahlungen(d2), std::vector<Currency> {C("-450")});
    // One conversion line on the customer: the dollars against their 1,350.00.
    const auto seiten = zeilenSeiten(QStringLiteral("autom. FW"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten) {
        // Both sides of the line lie on the same customer: one stands for the dollars, the other
        // for the euros. Each is worth 1,350, so the customer's balance doesn't change.
        EXPECT_EQ(s.konto, kundeKto);
        EXPECT_EQ(s.netto, C("1350"));
    }
    // The auxiliary item's number consists of FW, the payment's voucher number Z1 and the name of
    // the home currency. It must be paid as well, or the conversion would leave an open item
    // behind.
    const QString nummer = QStringLiteral("FW_Z1_") + WehForBetragRec(eur)->Daten().Bezeichnung;
    const int32_t hilf = opMitNummer(kundeKto, nummer);
    ASSERT_NE(hilf, 0) << nummer.toStdString();
    EXPECT_TRUE(bezahlt(hilf));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPArtenFix, ForeignMovementsStoredAtRateOneAreSplitAgainFrom2016On)
{
    // A dollar invoice of 1,000.00 at 900.00 whose two item movements were stored at rate 1.
    auto faelle = [&](TDateTime d, const char* nr) {
        // The account movement holds the right amounts, 1,000 foreign for 900 home. It is what the
        // split is worked out from.
        auto kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
            k.fKonto_ID = kundeKto;
            k.fSollbuchung = true;
            k.SBuchungstyp_Nr(btHaupt);
            k.fWaehrung_1_ID = usd;
            k.SWaehrung_Auto_Nr(aeNicht);
            k.SBetragstyp_Nr(btBrutto);
            k.fNetto_KB = k.fNetto_KB_Euro = C("900");
            k.fNetto_KB_Fremd = C("1000");
            k.SBelegdatum(d);
        });
        std::vector<int32_t> ids;
        // The two parts of 600 and 400 add up to the foreign 1,000. Each is stored with the same
        // figure as home, euro and foreign amount, which is the rate of 1.
        for (const char* b : {"600", "400"}) {
            const QByteArray nummer = QByteArray(nr) + b;
            const int32_t id = op(kundeKto, nummer.constData(), d, [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
            TOPBewegung m;
            bewFuellen(m, id, Bew(C(b), bvOhneZahlung, opBildung, zsGebucht, nr, d));
            m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
            m.fWaehrung_1_ID = usd;
            // This link leads from the item movement back to the account movement with the true
            // amounts.
            m.fKontoBew_ID = kb->fID;
            gebucht([&] { m.GetPB()->Insert(); });
            ids.push_back(int32_t(m.fID));
        }
        return ids;
    };
    // The two dates sit on either side of the limit: 31 December 2015 must stay as stored, and 1
    // January 2016 is the first day to be split again.
    const auto alt = faelle(datum(2015, 12, 31), "A1");
    const auto neu = faelle(datum(2016, 1, 1), "N1");
    TOPZusammenfuehrung::OPBMitFalschemKursNeuAufteilen();
    auto betraege = [](int32_t id) {
        auto b = bewegung(id);
        return std::tuple {Currency(b->fBetrag), Currency(b->fBetrag_Euro), Currency(b->fBetrag_Fremd)};
    };
    EXPECT_EQ(betraege(alt[0]), std::tuple(C("600"), C("600"), C("600")));
    EXPECT_EQ(betraege(alt[1]), std::tuple(C("400"), C("400"), C("400")));
    // Each takes the share of its foreign amount of the movement's home and euro amounts.
    EXPECT_EQ(betraege(neu[0]), std::tuple(C("540"), C("540"), C("600")));
    // 400 of 1,000 gives 360, and 540 + 360 is the full 900 again.
    EXPECT_EQ(betraege(neu[1]), std::tuple(C("360"), C("360"), C("400")));
}

TEST_F(OPArtenFix, AnOffsettingItemWithoutAFreeAuxiliaryNumberRaisesAndPostsNothing)
{
    const int32_t vendor = lieferantMitBereich("33001");
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    const int32_t lieferRechnung = lieferRechnungL7(vendor);
    // Takes the numbers G1_L7 to G99_L7 on the customer's account, so the search for a free
    // auxiliary number finds none.
    for (int n = 1; n <= 99; ++n)
        op(kundeKto, QByteArray("G" + QByteArray::number(n) + "_L7").constData(), datum(2024, 3, 2));
    auto zahlung = buchen(bank, kundeKto, "70", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = gegenAusgleich(*zahlung, vendor);
    bezahlen(*opz, rechnung, "120");
    bezahlen(*opz, lieferRechnung, "50");
    TBaseOPHeader alle;
    // Counted after the 99 items are in place, so the comparison shows only what the failed run
    // would have added.
    const int vorher = zaehle(alle);

    EXPECT_THROW(opz->ErstelleBuchungen(false, false), Exception);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(zaehle(alle), vorher);
    EXPECT_TRUE(zeilenSeiten(QStringLiteral("autom. Gegenverrechnung")).empty());
    EXPECT_TRUE(zahlungen(lieferRechnung).empty());
    // The invoice could have been settled alone, but the run succeeds or fails as a whole, so its
    // payment is missing too.
    EXPECT_TRUE(zahlungen(rechnung).empty());
    EXPECT_FALSE(eintrag(*opz, lieferRechnung)->LBereitsGebucht());
}
