// Posting a settlement as a whole: payments settle the selected invoices (against a payment
// movement or a main item), a remaining amount is settled on request, and a failure at any write
// leaves nothing posted and no entry marked as posted.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/services/tests/ScriptedVtlMessages.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccNotify.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/SharedMandantKl.h"

#include <stdexcept>


// Fixture for whole settlement runs. It scripts the UI messages, holds the hook that makes a
// chosen write fail, and reads the results back from the stored records.
class OPAusgleichLaufFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        vorherUi = SetUiServices(&ui);
        ScriptedVtlMessagesZeigen();
    }
    void TearDown() override
    {
        // A test that stops early may leave its hook registered. It is removed here before the
        // other clean-up, so it can't disturb writes that come later.
        if (schreibFehler)
            GetDBChangeMgr()->RemoveInterface(schreibFehler);
        // The global pointer must not refer to ui any longer once this fixture is gone.
        SetUiServices(vorherUi);
        OPAusgleichFixture::TearDown();
    }

    // A settlement of the payment movement with the given items selected and paid.
    std::unique_ptr<TOPZusammenfuehrung> laufMitZahlung(
        TKontoBewegung& zahlung, std::initializer_list<std::pair<int32_t, const char*>> zahlungen)
    {
        auto opz = zahlungsAusgleich(zahlung);
        for (const auto& [id, betragText] : zahlungen) {
            TOPBerechnungItem* e = laufEintrag(*opz, id);
            EXPECT_NE(e, nullptr) << id;
            // EXPECT doesn't leave the loop, so a missing entry is skipped here to avoid using a
            // null pointer.
            if (!e)
                continue;
            auto z = betrag(betragText);
            e->SZahlbetrag(&z);
            e->SInZahlungsvorschlag(true);
        }
        return opz;
    }
    // Searches the settlement's entries by item id and returns null if the item is not among them.
    // The entry stays the property of the settlement, so the pointer is valid only while that list
    // stands.
    static TOPBerechnungItem* laufEintrag(TOPZusammenfuehrung& opz, int32_t id)
    {
        for (int i = 0; i < opz.OPCount(); ++i)
            if (int32_t(opz.LOPItem(i)->LOPHeader()->fID) == id)
                return opz.LOPItem(i);
        return nullptr;
    }

    // The payment movements of an item (mitBildung: its origin too): amount, account movement,
    // rebooked-from movement.
    struct LaufZahlung {
        int32_t id;
        Currency betrag;
        int32_t kontoBew;
        int32_t umbuchung;
    };
    std::vector<LaufZahlung> laufZahlungen(int32_t ophID, bool mitBildung = false)
    {
        std::vector<LaufZahlung> r;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // The search starts at the lowest key of this item. The key is ordered by item first, so
        // its movements follow one another.
        b.SetKeyKonto(ophID, 0, 0);
        // The check on the item id ends the loop at the first movement of the next item. Without
        // it the read would go on through the rest of the table.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            if (mitBildung || b.LOP_Bearbeitung_Nr() != opBildung)
                r.push_back({int32_t(b.fID), Currency(b.fBetrag), int32_t(b.fKontoBew_ID), int32_t(b.fUmbuchungs_OPBew_ID)});
        return r;
    }
    // Reads the item again from the database, so the answer shows what was stored and not what a
    // settlement holds in memory.
    bool laufBezahlt(int32_t ophID)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, ophID));
        return o.fBezahlt;
    }
    // Goes through all stored journal lines and counts those of one voucher whose text begins with
    // anfang. The beginning is enough, as the rest of an automatic text may vary.
    int laufZeilenMitText(int32_t kopfID, const QString& anfang)
    {
        int n = 0;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fJouHead_ID) == kopfID && z.LBuchungstext().startsWith(anfang))
                ++n;
        return n;
    }
    // A customer's payment item of betragText (its origin on the payment voucher nr).
    int32_t laufHauptZahlung(const char* nr, const char* betragText, std::unique_ptr<TKontoBewegung>& zahlung)
    {
        zahlung = buchen(bank, kundeKto, betragText, zahlungArt, nr, datum(2024, 3, 5));
        const int32_t haupt = op(kundeKto, nr, datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        TOPBewegung b;
        // The customer's payment is stored negated: a text of 120 gives an origin of -120, the
        // opposite of an invoice.
        bewFuellen(b, haupt, Bew(-C(betragText), bvZahlung, opBildung, zsGebucht, nr, datum(2024, 3, 5)));
        // The settlement numbers its steps from the stored ones: this origin must not take one of them.
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        // Links the origin to the bank payment. The movements of a later settlement are expected
        // to name this same account movement.
        b.fKontoBew_ID = zahlung->fID;
        gebucht([&] { b.GetPB()->Insert(); });
        return haupt;
    }
    // A settlement from the main item that pays the invoice item rechnung with betragText.
    std::unique_ptr<TOPZusammenfuehrung> laufHauptMitRechnung(int32_t haupt, int32_t rechnung, const char* betragText)
    {
        auto opz = hauptAusgleich(haupt);
        TOPBerechnungItem* e = laufEintrag(*opz, rechnung);
        EXPECT_NE(e, nullptr);
        if (e) {
            auto z = betrag(betragText);
            e->SZahlbetrag(&z);
            e->SInZahlungsvorschlag(true);
        }
        return opz;
    }
    // Registers a hook that fails at write n, or only counts when n is -1. It counts from this
    // call on, so prepare the test data first. A hook from an earlier call is removed, so two
    // never work at once.
    void schreibFehlerBei(int n)
    {
        if (schreibFehler)
            GetDBChangeMgr()->RemoveInterface(schreibFehler);
        schreibFehler = std::make_shared<OPSchreibFehler>(n);
        GetDBChangeMgr()->AddInterface(schreibFehler, false, THooks::phNormal);
    }

    TScriptedUiServices ui;
    TUiServices* vorherUi = nullptr;
    std::shared_ptr<OPSchreibFehler> schreibFehler;
};

TEST_F(OPAusgleichLaufFix, OnePaymentSettlesTheSelectedInvoicesInFullOrInPart)
{
    // One payment and how it is shared out. A null zweite means that the second invoice is not
    // selected at all.
    struct Fall {
        const char* zahlung;
        const char* erste;
        const char* zweite;
        bool ersteBezahlt, zweiteBezahlt;
    };
    // The three cases with invoices of 120 each: 240 pays both, 150 pays the first and leaves 90
    // of the second open, and 50 leaves 70 of the first open.
    const Fall faelle[] = {{"240", "120", "120", true, true}, {"150", "120", "30", true, false}, {"50", "50", nullptr, false, false}};
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zahlung);
        std::unique_ptr<TKontoBewegung> r1, r2;
        const int32_t id1 = offenerOP(r1), id2 = offenerOP(r2);
        const QByteArray nr = "Z" + QByteArray::number(++n);
        auto zahlung = buchen(bank, kundeKto, f.zahlung, zahlungArt, nr.constData(), datum(2024, 4, 2));
        auto opz = f.zweite ? laufMitZahlung(*zahlung, {{id1, f.erste}, {id2, f.zweite}}) : laufMitZahlung(*zahlung, {{id1, f.erste}});

        opz->ErstelleBuchungen(false, false);

        // Only the selected entries are counted as posted.
        EXPECT_EQ(opz->LAnzahlSchonGebucht(), f.zweite ? 2 : 1);
        EXPECT_EQ(laufBezahlt(id1), f.ersteBezahlt);
        EXPECT_EQ(laufBezahlt(id2), f.zweiteBezahlt);
        const auto z1 = laufZahlungen(id1);
        ASSERT_EQ(z1.size(), 1u);
        // The movement on the invoice has the opposite sign of the amount paid: 50 paid is stored
        // as -50.
        EXPECT_EQ(z1[0].betrag, -C(f.erste));
        EXPECT_EQ(z1[0].kontoBew, int32_t(zahlung->fID));
        EXPECT_EQ(laufZahlungen(id2).size(), f.zweite ? 1u : 0u);
        EXPECT_FALSE(TransactionActive());
    }
}

TEST_F(OPAusgleichLaufFix, AnItemPostedTwiceReportsTheInternalErrorAndPostsNothingMore)
{
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t id = offenerOP(r1);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = laufMitZahlung(*zahlung, {{id, "120"}});
    opz->ErstelleBuchungen(false, false);
    TOPBerechnungItem* e = laufEintrag(*opz, id);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->LBereitsGebucht());

    // The first run has marked the entry as posted. Calling the posting step directly again must
    // report this error and return without writing. The (N) marks the normal path.
    ui.ExpectMessage(QStringLiteral("Interner Fehler! Es wurde versucht den Skonto doppelt zu buchen! (N)"), mrOk);
    e->ErstelleSkontoBuchung(false, nullptr);
    EXPECT_EQ(laufZahlungen(id).size(), 1u);
}

// The main item is a payment of -120 and settles an invoice of 120. The two movements, -120 on the
// invoice and +120 on the payment item, cancel each other and are tied together by ids.
TEST_F(OPAusgleichLaufFix, AMainPaymentItemAndTheInvoiceItSettlesAreBothPaidAndLinked)
{
    std::unique_ptr<TKontoBewegung> zahlung;
    const int32_t haupt = laufHauptZahlung("Z1", "120", zahlung);
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);

    auto opz = laufHauptMitRechnung(haupt, rechnung, "120");
    TOPBerechnungItem* e = laufEintrag(*opz, rechnung);
    ASSERT_NE(e, nullptr);
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(laufBezahlt(rechnung));
    EXPECT_TRUE(laufBezahlt(haupt));
    const auto zr = laufZahlungen(rechnung);
    const auto zh = laufZahlungen(haupt);
    ASSERT_EQ(zr.size(), 1u);
    ASSERT_EQ(zh.size(), 1u);
    EXPECT_EQ(zr[0].betrag, C("-120"));
    EXPECT_EQ(zh[0].betrag, C("120"));
    // Both movements name the payment's account movement; the main item's share is rebooked.
    EXPECT_EQ(zr[0].kontoBew, int32_t(zahlung->fID));
    EXPECT_EQ(zh[0].kontoBew, int32_t(zahlung->fID));
    // The main item's movement holds the id of the invoice's movement, which shows where its share
    // was rebooked from.
    EXPECT_EQ(zh[0].umbuchung, zr[0].id);
    // After posting, the entry itself knows the id of the last movement written for it.
    EXPECT_EQ(e->LLezteOPBID(), zr[0].id);
}

// A payment of 120.03 against an invoice of 120 leaves 0.03. The first argument of
// ErstelleBuchungen decides whether this rest is booked away or left alone.
TEST_F(OPAusgleichLaufFix, ARemainingAmountIsBookedAsADifferenceOnlyOnRequest)
{
    euroDivKontoSetzen();
    for (const bool restIstNull : {false, true}) {
        SCOPED_TRACE(restIstNull);
        std::unique_ptr<TKontoBewegung> r1;
        const int32_t id = offenerOP(r1);
        auto zahlung = buchen(bank, kundeKto, "120.03", zahlungArt, restIstNull ? "Z2" : "Z1", datum(2024, 4, 2));
        auto opz = laufMitZahlung(*zahlung, {{id, "120"}});
        ASSERT_EQ(pri(opz->LRestBetrag()), C("0.03"));

        opz->ErstelleBuchungen(restIstNull, false);

        EXPECT_TRUE(laufBezahlt(id));
        // The line for the difference is found by the start of its text, on the payment's own
        // voucher. Without the request there must be none.
        EXPECT_EQ(laufZeilenMitText(zahlung->fJouHead_ID, QStringLiteral("autom.")), restIstNull ? 1 : 0);
    }
    // Settled from a main item, the rest lands on the main item, which then is paid too.
    for (const bool restIstNull : {false, true}) {
        SCOPED_TRACE(restIstNull);
        std::unique_ptr<TKontoBewegung> zahlung, r1;
        const int32_t haupt = laufHauptZahlung(restIstNull ? "Z4" : "Z3", "120.03", zahlung);
        const int32_t rechnung = offenerOP(r1);
        auto opz = laufHauptMitRechnung(haupt, rechnung, "120");
        ASSERT_EQ(pri(opz->LRestBetrag()), C("0.03"));

        opz->ErstelleBuchungen(restIstNull, false);

        EXPECT_TRUE(laufBezahlt(rechnung));
        // The main item has -120.03 open and the invoice takes 120 of it. The last 0.03 is closed
        // only by the requested difference, so the item is paid in that case alone.
        EXPECT_EQ(laufBezahlt(haupt), restIstNull);
    }
}

TEST_F(OPAusgleichLaufFix, AFailureAtAnyWriteLeavesNothingPostedAndNoEntryMarked)
{
    // How many writes a clean run makes.
    int schreibvorgaenge = 0;
    {
        std::unique_ptr<TKontoBewegung> r1, r2;
        const int32_t id1 = offenerOP(r1), id2 = offenerOP(r2);
        auto zahlung = buchen(bank, kundeKto, "150", zahlungArt, "Z0", datum(2024, 4, 2));
        auto opz = laufMitZahlung(*zahlung, {{id1, "120"}, {id2, "30"}});
        // Set only after the settlement is prepared, so that the count covers nothing but the
        // posting run.
        schreibFehlerBei(-1);
        opz->ErstelleBuchungen(false, false);
        schreibvorgaenge = schreibFehler->schreibvorgaenge;
        ASSERT_TRUE(laufBezahlt(id1));
    }
    // Guards the loop below: a run with hardly any writes would prove little about undoing a
    // partly finished posting.
    ASSERT_GT(schreibvorgaenge, 4);

    // Each round uses new invoices and a new payment, so a fault left by one failure can't hide in
    // the data of the next.
    for (int k = 1; k <= schreibvorgaenge; ++k) {
        SCOPED_TRACE(k);
        std::unique_ptr<TKontoBewegung> r1, r2;
        const int32_t id1 = offenerOP(r1), id2 = offenerOP(r2);
        const QByteArray nr = "Z" + QByteArray::number(k);
        auto zahlung = buchen(bank, kundeKto, "150", zahlungArt, nr.constData(), datum(2024, 4, 2));
        auto opz = laufMitZahlung(*zahlung, {{id1, "120"}, {id2, "30"}});
        schreibFehlerBei(k);

        EXPECT_THROW(opz->ErstelleBuchungen(false, false), std::runtime_error);

        GetDBChangeMgr()->RemoveInterface(schreibFehler);
        // Cleared as well as removed, so that TearDown and the next call of schreibFehlerBei don't
        // remove the same hook a second time.
        schreibFehler.reset();
        EXPECT_FALSE(TransactionActive());
        EXPECT_TRUE(laufZahlungen(id1).empty());
        EXPECT_TRUE(laufZahlungen(id2).empty());
        EXPECT_FALSE(laufBezahlt(id1));
        EXPECT_FALSE(laufBezahlt(id2));
        // The marks on the entries live in memory and must be taken back along with the
        // transaction. Otherwise the user could not post the same settlement again.
        for (const int32_t id : {id1, id2}) {
            TOPBerechnungItem* e = laufEintrag(*opz, id);
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->LBereitsGebucht());
        }
    }
}

// In this mode the settlement doesn't link both items to the bank payment. It posts a line with
// the customer on both sides, and each item is settled by one of them.
TEST_F(OPAusgleichLaufFix, AnIncomeExpenseClientRebooksOverThePersonalAccount)
{
    std::unique_ptr<TKontoBewegung> zahlung, r1;
    const int32_t haupt = laufHauptZahlung("Z9", "120", zahlung);
    const int32_t id = offenerOP(r1);
    auto opz = laufHauptMitRechnung(haupt, id, "120");
    // With one invoice beside the main item and the normal mode, no rebooking is needed. The
    // answer changes as soon as the mode is set, without building the settlement again.
    EXPECT_FALSE(opz->MitUmbuchung());
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEinAus_Modus = true;
    EXPECT_TRUE(opz->MitUmbuchung());
    opz->ErstelleBuchungen(false, false);
    // The client record is shared, so the mode is switched back before the checks.
    firmenStamm->fEinAus_Modus = false;

    EXPECT_TRUE(laufBezahlt(id));
    EXPECT_TRUE(laufBezahlt(haupt));
    EXPECT_EQ(opz->LHauptOPItem()->LOPHeader()->fID, haupt);
    // One line on the customer in debit and credit; each item names one of its sides.
    const auto zr = laufZahlungen(id);
    const auto zh = laufZahlungen(haupt);
    ASSERT_EQ(zr.size(), 1u);
    ASSERT_EQ(zh.size(), 1u);
    EXPECT_EQ(zr[0].betrag, C("-120"));
    EXPECT_EQ(zh[0].betrag, C("120"));
    TKontoBewegung kr, kh;
    ASSERT_TRUE(OPLiesID(kr, zr[0].kontoBew));
    ASSERT_TRUE(OPLiesID(kh, zh[0].kontoBew));
    // Two different account movements, but one journal line: the credit side settles the invoice
    // and the debit side the payment item.
    EXPECT_EQ(kr.fJouZeile_ID, kh.fJouZeile_ID);
    EXPECT_EQ(int32_t(kr.fKonto_ID), kundeKto);
    EXPECT_EQ(int32_t(kh.fKonto_ID), kundeKto);
    EXPECT_FALSE(kr.fSollbuchung);
    EXPECT_TRUE(kh.fSollbuchung);
    TJournalHeader kopf;
    ASSERT_TRUE(OPLiesID(kopf, kr.fJouHead_ID));
    // The voucher is not that of the bank payment but one made for the rebooking, known by this
    // source text.
    EXPECT_EQ(kopf.LQuelle(), QStringLiteral("OP-Zus. UMB"));
    EXPECT_EQ(laufZeilenMitText(kopf.fID, QStringLiteral("autom. Buchung für OP-Ausgleich")), 1);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPAusgleichLaufFix, TheMainVoucherTakesTheLatestReturnPeriodOfItsTaxOfficeForEveryRole)
{
    std::unique_ptr<TKontoBewegung> zahlung, r1;
    const int32_t haupt = laufHauptZahlung("Z1", "120", zahlung);
    const int32_t rechnung = offenerOP(r1);
    auto opz = laufHauptMitRechnung(haupt, rechnung, "120");
    TOPBerechnungItem* e = laufEintrag(*opz, rechnung);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(opz->LHauptOPItem(), nullptr);
    TOPBerechnungJHItem* hauptJH = opz->LHauptOPItem()->LSelectedJH();
    TOPBerechnungJHItem* eigenJH = e->LSelectedJH();
    ASSERT_NE(hauptJH, nullptr);
    ASSERT_NE(eigenJH, nullptr);
    // The two vouchers must be different entries. On a shared one the second period would replace
    // the first, and there would be nothing to compare.
    ASSERT_NE(hauptJH, eigenJH);
    // Builds a return period in memory for the given tax office. Nothing is stored.
    auto periode = [](int32_t finanzamt, int32_t mwstPeriode) {
        auto u = std::make_unique<TUVA>();
        u->Init();
        u->fHausfinanzamt_ID = finanzamt;
        u->fMwst_Periode = mwstPeriode;
        return u;
    };
    hauptJH->SUVA(periode(7, 202403).get());
    // Both periods belong to tax office 7, and the invoice's voucher has the later one, 202405
    // against 202403. The run must carry the later one over to the main voucher.
    eigenJH->SUVA(periode(7, 202405).get());

    opz->ErstelleBuchungen(false, false);

    // The types 1 to 4 are checked one by one, because the period has to reach each role and not
    // only the one it was set for.
    for (int typ = 1; typ <= 4; ++typ) {
        ASSERT_NE(hauptJH->UVAFuerTyp(typ), nullptr) << typ;
        EXPECT_EQ(int32_t(hauptJH->UVAFuerTyp(typ)->fMwst_Periode), 202405) << typ;
    }
    EXPECT_TRUE(hauptJH->LUVABereitsAusgewaehlt());
}

// Twenty invoices of 10 are settled from a payment of 300. The number of items, not the client's
// mode, switches the run to rebooking, and the user is told so once.
TEST_F(OPAusgleichLaufFix, FromTwentyItemsBesideTheMainOneTheRunRebooksAndSaysSo)
{
    std::unique_ptr<TKontoBewegung> zahlung;
    const int32_t haupt = laufHauptZahlung("Z1", "300", zahlung);
    std::vector<int32_t> posten;
    for (int i = 0; i < 20; ++i) {
        const QByteArray nr = "R" + QByteArray::number(500 + i);
        posten.push_back(op(kundeKto, nr.constData(), datum(2024, 3, 1)));
        bew(posten.back(), Bew(C("10"), bvOhneZahlung, opBildung, zsGebucht, nr.constData()));
    }
    auto opz = hauptAusgleich(haupt);
    auto zehn = betrag("10");
    // Entries are selected one at a time to find the exact turning point: after 19 the answer is
    // still no, with the 20th it becomes yes.
    for (size_t i = 0; i < posten.size(); ++i) {
        TOPBerechnungItem* e = laufEintrag(*opz, posten[i]);
        ASSERT_NE(e, nullptr);
        e->SZahlbetrag(&zehn);
        e->SInZahlungsvorschlag(true);
        // The main item counts among the selected ones but not towards the limit.
        EXPECT_EQ(opz->MitUmbuchung(), i + 1 >= 20) << i;
    }
    QStringList gezeigt;
    // The hook stands in for the dialog: it records the text and answers OK at once, so the run
    // doesn't wait for a user. The former hook is put back right after the run.
    auto vorher = SetQuestionDialogHook([&](TQuestionDialogRequest& r) {
        gezeigt << r.Text;
        r.ModalResult = mrOk;
    });
    opz->ErstelleBuchungen(false, false);
    SetQuestionDialogHook(std::move(vorher));

    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_TRUE(gezeigt[0].startsWith(QStringLiteral("Zur Durchführung eines nachträglichen OP-Ausgleichs mit mehr als 20 OP's")));
    for (int32_t id : posten) {
        EXPECT_TRUE(laufBezahlt(id)) << id;
        ASSERT_EQ(laufZahlungen(id).size(), 1u);
    }
    // The main item is paid by the rebooking's other side: 20 x 10 less its 300 leaves 100 open.
    const auto zh = laufZahlungen(haupt);
    ASSERT_EQ(zh.size(), 1u);
    // A single movement of +200 settles the main item for all twenty invoices together, instead of
    // one movement for each.
    EXPECT_EQ(zh[0].betrag, C("200"));
    EXPECT_FALSE(laufBezahlt(haupt));
}

TEST_F(OPAusgleichLaufFix, ANewItemForTheRestIsStoredWithItsPaymentAndAgainAfterAFailure)
{
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    auto zahlung = buchen(bank, kundeKto, "150", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = laufMitZahlung(*zahlung, {{rechnung, "120"}});
    TOPBerechnungItem* neu = neuerOP(*opz, "N1", datum(2024, 4, 2));
    ASSERT_NE(neu, nullptr);
    // The payment of 150 less 120 for the invoice leaves 30, which the new item takes in full. The
    // rest of the settlement is then 0.
    auto rest = betrag("30");
    neu->SZahlbetrag(&rest);
    neu->SInZahlungsvorschlag(true);
    ASSERT_EQ(pri(opz->LRestBetrag()), C("0"));

    // A failed first attempt stores nothing; the next one stores the item again.
    schreibFehlerBei(1);
    // The hook fails at the very first write, so the run breaks off before anything can be stored
    // for good.
    EXPECT_THROW(opz->ErstelleBuchungen(false, false), std::runtime_error);
    GetDBChangeMgr()->RemoveInterface(schreibFehler);
    schreibFehler.reset();
    // The header in memory must have the id 0 again after the failure. With an id left over, the
    // next run would take the item for a stored one and not insert it.
    EXPECT_EQ(int32_t(neu->LOPHeader()->fID), 0);

    // The same settlement is posted again without being rebuilt, as when the user repeats the
    // command after an error.
    opz->ErstelleBuchungen(false, false);

    const int32_t neuID = neu->LOPHeader()->fID;
    ASSERT_NE(neuID, 0);
    TOPHeader gespeichert;
    ASSERT_TRUE(lies(gespeichert, neuID));
    EXPECT_EQ(gespeichert.LOP_Nummer(), QStringLiteral("N1"));
    // The payment is the new item's first movement: it stands as its origin.
    const auto z = laufZahlungen(neuID, true);
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].betrag, C("-30"));
    EXPECT_EQ(z[0].kontoBew, int32_t(zahlung->fID));
    // The item is not paid: its -30 stays open as the customer's credit.
    EXPECT_FALSE(gespeichert.fBezahlt);
    EXPECT_TRUE(laufBezahlt(rechnung));
}

// The difference is requested although nothing remains. The rebooking must not leave a seeming
// rest on the way, which would then be booked as a difference by mistake.
TEST_F(OPAusgleichLaufFix, ARebookingRunThatSettlesEverythingBooksNoRestAsDifference)
{
    std::unique_ptr<TKontoBewegung> zahlung, r1;
    const int32_t haupt = laufHauptZahlung("Z9", "120", zahlung);
    const int32_t id = offenerOP(r1);
    auto opz = laufHauptMitRechnung(haupt, id, "120");
    ASSERT_EQ(pri(opz->LRestBetrag()), C("0"));
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEinAus_Modus = true;
    opz->ErstelleBuchungen(true, false);
    firmenStamm->fEinAus_Modus = false;

    // The rest is 0 before the run and must still be 0 after it, when both items have been closed
    // by the rebooking line.
    EXPECT_EQ(pri(opz->LRestBetrag()), C("0"));
    EXPECT_TRUE(laufBezahlt(id));
    EXPECT_TRUE(laufBezahlt(haupt));
    for (int32_t op : {id, haupt}) {
        const auto z = laufZahlungen(op);
        // Exactly one movement per item is the proof: a difference booked on either of them would
        // appear as a second one. Inside this loop op is an item id and hides the fixture's helper
        // of that name.
        ASSERT_EQ(z.size(), 1u) << op;
        EXPECT_EQ(z[0].betrag, op == id ? C("-120") : C("120"));
    }
}
