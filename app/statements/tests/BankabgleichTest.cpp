// A statement of the sample files matched to a client's open items, stored, loaded again and
// posted: the items are paid, the bank balance reaches the closing balance, and turnovers whose
// posting fails stay stored.

#include "app/statements/tests/BankabgleichFixture.h"

#include "app/assets/forms/tests/AfaWarten.h"
#include "tests/Zahlen.h"

#include <stdexcept>

namespace {

// Each test drives a TZahlungseingangMgr through a fixed order: fill it from the parsed statement,
// search open items, optionally store and reload, then post. Turnovers leave the result list and
// the stored table as they are settled, so what remains in either is what was not posted. The
// amounts are tuned to the sample statement: its closing balance is only reached when the right
// opening balance and invoices are booked first.
class Bankabgleich : public BankabgleichFixture { };

TEST_F(Bankabgleich, AStatementIsMatchedToOpenItemsStoredPostedAndTheItemsArePaid)
{
    // 18.15 makes the statement's balances come out: 18.15 + 8.85 received = 27.00, less 7.00 paid
    // = 20.00.
    anfangsbestand("18.15");
    const int32_t kundenOP = rechnung(kundeKto, "000000001", "8.85");
    const int32_t lieferOP = rechnung(lieferantKto, "000000002", "7");

    auto mgr = manager();
    mgr->SaveToDBDateiname = QStringLiteral("camt053.v2.multi.statement.xml");
    mgr->SaveToDBDateityp = QStringLiteral("CAMT");
    mgr->FillFromUmsatzListe(auszug("camt053.v2.multi.statement.xml"));
    mgr->StarteOPSuche();
    ASSERT_EQ(mgr->ResultList().Count(), 3);
    struct Erwartet {
        TFibuUmsatzStatus status;
        int32_t konto;
        int32_t op;
    };
    // Rows follow the order of the result list; an op of 0 means the turnover must carry no open
    // items.
    const Erwartet erwartet[] = {{fusEinOPOK, kundeKto, kundenOP}, {fusEinOPOK, lieferantKto, lieferOP}, {FusLoeschen, 0, 0}};
    // Run on the fresh and on the reloaded manager, so storing must preserve every checked field.
    // A failing ASSERT in here leaves only this lambda; the test itself goes on.
    const auto pruefen = [&](TZahlungseingangMgr& m) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const TFibuUmsatz* u = m.ResultList().GetItem(i);
            EXPECT_EQ(u->Status, erwartet[i].status) << u->StatusAlsText().toStdString();
            EXPECT_EQ(u->Hausbank_ID, hausbank);
            EXPECT_EQ(u->Belegart_ID, zahlungArt);
            EXPECT_EQ(u->Konto_ID, erwartet[i].konto);
            if (erwartet[i].op == 0) {
                EXPECT_TRUE(u->OPHeaderList.empty());
                continue;
            }
            ASSERT_EQ(u->OPHeaderList.size(), 1u);
            ASSERT_NE(u->OPHeaderList.front()->OPHeader, nullptr);
            EXPECT_EQ(int32_t(u->OPHeaderList.front()->OPHeader->fID), erwartet[i].op);
            EXPECT_TRUE(u->OPHeaderList.front()->OPBezahlt());
        }
    };
    pruefen(*mgr);
    // 8.85 in less 7 out; the two sums below are both positive amounts.
    EXPECT_EQ(mgr->BuchSumme(), C("1.85"));
    EXPECT_EQ(mgr->SummeSoll(), C("8.85"));
    EXPECT_EQ(mgr->SummeHaben(), C("7"));

    mgr->SaveToDB(false);
    EXPECT_EQ(gespeicherte(), 3);
    const int32_t datei = mgr->ResultList().GetItem(0)->UniqueFileIdent;
    EXPECT_NE(datei, 0);

    // The next session finds the statement as it was left.
    auto geladen = manager();
    geladen->LadeAusDB(datei);
    ASSERT_EQ(geladen->ResultList().Count(), 3);
    pruefen(*geladen);
    // The balance carried into the second turnover: 18.15 + 8.85.
    EXPECT_EQ(*geladen->ResultList().GetItem(1)->SaldoVortrag, C("27"));

    {
        // The posting shows how far it got through the statement's turnovers.
        TWarteProtokoll warten;
        geladen->StarteBuchen();
        // count compares whole list entries, so the text must recur unchanged, four times for
        // three turnovers.
        EXPECT_EQ(warten.texte.count(QStringLiteral("Buchen.../3")), 4) << warten.texte.join(u'|').toStdString();
        ASSERT_FALSE(warten.texte.isEmpty());
        EXPECT_EQ(warten.texte.front(), QStringLiteral("Buchen.../3"));
        ASSERT_FALSE(warten.positionen.isEmpty());
        EXPECT_EQ(warten.positionen.back(), 3);
    }
    EXPECT_EQ(GetWaitCount(), 0);
    // Posted turnovers are removed from the list, so any left here failed, and its log gives the
    // reason.
    for (const auto& u : geladen->ResultList().items)
        ADD_FAILURE() << "not posted: " << u->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(bezahlt(kundenOP));
    EXPECT_TRUE(bezahlt(lieferOP));
    EXPECT_EQ(gespeicherte(), 0);
    // Three turnovers but two vouchers: the one marked FusLoeschen is removed without a booking.
    EXPECT_EQ(belegeMitQuelle(), 2);
    // The bank account now holds the statement's closing balance.
    EXPECT_EQ(bankSaldo(), C("20"));
    EXPECT_EQ(geladen->SaldoVortragFalschFehler(), QString());
}

TEST_F(Bankabgleich, ATurnoverWhosePostingFailsStaysStoredAndTheOthersArePosted)
{
    anfangsbestand("18.15");
    const int32_t kundenOP = rechnung(kundeKto, "000000001", "8.85");
    const int32_t lieferOP = rechnung(lieferantKto, "000000002", "7");
    auto mgr = manager();
    mgr->FillFromUmsatzListe(auszug("camt053.v2.multi.statement.xml"));
    mgr->StarteOPSuche();
    mgr->SaveToDB(false);
    // The customer's turnover fails inside its voucher.
    TZahlungseingangMgr::VorBelegLoeschen = [](const TFibuUmsatz& u) {
        // Only money received is positive, so the vendor's payment of 7 passes.
        if (u.Betrag > Currency())
            throw std::runtime_error("injected failure");
    };
    mgr->StarteBuchen();
    // The hook is static and would also hit the second run below, so it is cleared before an
    // ASSERT can end the test.
    TZahlungseingangMgr::VorBelegLoeschen = nullptr;
    ASSERT_EQ(mgr->ResultList().Count(), 1);
    const TFibuUmsatz* rest = mgr->ResultList().GetItem(0);
    // The failure keeps the status, which lets the next run post the turnover without a new
    // search.
    EXPECT_EQ(rest->Status, fusEinOPOK);
    EXPECT_TRUE(rest->BuchenLog.contains(QStringLiteral("injected failure")));
    EXPECT_FALSE(bezahlt(kundenOP));
    EXPECT_TRUE(bezahlt(lieferOP));
    EXPECT_EQ(gespeicherte(), 1);
    EXPECT_EQ(belegeMitQuelle(), 1);

    // The next run posts it once.
    auto wieder = manager();
    wieder->LadeAusDB(0);
    ASSERT_EQ(wieder->ResultList().Count(), 1);
    wieder->StarteBuchen();
    EXPECT_EQ(wieder->ResultList().Count(), 0);
    EXPECT_TRUE(bezahlt(kundenOP));
    // Exactly one payment shows that the failed attempt left none behind.
    EXPECT_EQ(zahlungen(kundenOP).size(), 1u);
    EXPECT_EQ(belegeMitQuelle(), 2);
    EXPECT_EQ(gespeicherte(), 0);
    EXPECT_EQ(bankSaldo(), C("20"));
}

TEST_F(Bankabgleich, ABankBalanceThatDoesNotFitTheStatementIsReported)
{
    // 10 + 8.85 gives 18.85 in the books, while the statement expects 27.00 after its first
    // turnover.
    anfangsbestand("10");
    rechnung(kundeKto, "000000001", "8.85");
    auto mgr = manager();
    auto liste = auszug("camt053.v2.multi.statement.xml");
    // Only the customer's receipt is kept, so no vendor invoice is needed.
    liste.resize(1);
    mgr->FillFromUmsatzListe(liste);
    mgr->StarteOPSuche();
    mgr->StarteBuchen();
    // The wrong balance does not stop the posting; it is only reported afterwards.
    EXPECT_EQ(mgr->ResultList().Count(), 0);
    EXPECT_EQ(mgr->SaldoVortragFalschFehler(), qktest::ZahlenIn("Achtung! Der erwartete Banksaldo 27.00\r\nstimmt (noch) nicht mit dem "
                                                               "gebuchten Saldo 18.85 am Konto 2810 überein!"));
}

} // namespace
