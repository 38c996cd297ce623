// The commands of a posted run in the run list: Ctrl+J shows its vouchers in the journal search;
// the internal administrator's "Prüfen" compares each line's payment with the items it settled,
// and "Buchungen löschen..." takes the run's vouchers back and returns run, lines and items to
// proposal.

#include "app/payments/ZVBuchen.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/booking/FJournalSucheD.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/Zahlen.h"

#include <QtCore/QScopeGuard>

namespace {

// Each test posts or creates a run through the helpers, opens the list with its first row
// selected, and presses the command's key or button. Results are read from the stored records and
// balances as well as from the list, so a command that only repaints the row would not pass.
class ZVReparaturFenster : public ZahlungsvorschlagFenster {
protected:
    void SetUp() override
    {
        ZahlungsvorschlagFenster::SetUp();
        // Must be set before liste() opens the window in tests that use the repair buttons.
        // TearDown sets it to false again so that the right does not carry over into later tests.
        InternerAdmin = true;
    }
    void TearDown() override
    {
        InternerAdmin = false;
        ZahlungsvorschlagFenster::TearDown();
    }
    // A run of one vendor invoice over betrag, posted as voucher "ZV1" of 12 March.
    int32_t gebuchterLauf(const char* betrag, int32_t& opID)
    {
        // The run is dated 10 March but posted on 12 March, and the posting date is the one the
        // check's summary shows. The invoice's ID goes back through opID so that the caller can
        // follow its open amount.
        const int32_t lauf = neuerLauf(fensterTag(3, 10));
        opID = rechnung("R1", betrag, fensterTag(2, 1));
        hinzufuegen(lauf, opID);
        ZVBuchen::RunAutomatisch(lauf, zahlungArt, fensterTag(3, 12), QStringLiteral("ZV1"), QString(), QString(), nullptr, QString());
        return lauf;
    }
    TfmZahlungsverkehrB* liste()
    {
        TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
        // The commands need a current row. An empty list is returned without a selection and a
        // failed menu call as null, so callers assert the pointer first.
        if (b && b->lvData->topLevelItemCount() > 0)
            b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        return b;
    }
    static int belegeZV1()
    {
        // Counts by adding the comparison's result, 1 or 0, for each header until status() is no
        // longer 0. The number is trimmed before it is compared.
        int n = 0;
        TJournalHeader k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            n += k.LBelegnummer().trimmed() == QLatin1String("ZV1");
        return n;
    }
    // Goes from the run's lines to their details and returns the movement of the first detail that
    // can be read, or 0 if there is none. With the single invoice of gebuchterLauf this is the
    // payment's movement.
    int32_t zahlungsbewegung(int32_t lauf)
    {
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fZahlungsverkehr_ID == lauf)
                for (const int32_t did : ZVLauf::DetailIDs(z.fID)) {
                    TZahlungsZeileDetail d;
                    if (OPLiesID(d, did))
                        return d.fOP_Bewegung_ID;
                }
        return 0;
    }
};

TEST_F(ZVReparaturFenster, RemovingThePostingsOfAPaidRunOpensItsItemsAgainAndMakesItAProposal)
{
    int32_t opID = 0;
    // Taken before posting, so the bank is checked by difference and an opening balance does not
    // matter.
    const Currency bankVorher = saldo(bankKto);
    const int32_t lauf = gebuchterLauf("180", opID);
    ASSERT_EQ(offenerBetrag(opID), Currency());
    ASSERT_EQ(belegeZV1(), 1);
    ASSERT_EQ(saldo(bankKto) - bankVorher, C("-180"));

    TfmZahlungsverkehrB* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->nbBuchungenLoeschen->isVisible());
    EXPECT_TRUE(b->nbBuchungenLoeschen->isEnabled());
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gebucht")});
    taste(b->nbBuchungenLoeschen, Qt::Key_Space);

    EXPECT_EQ(belegeZV1(), 0) << "the payment's voucher is gone";
    EXPECT_EQ(saldo(bankKto), bankVorher);
    // Only the payment is taken back: the invoice stays booked, leaving the vendor at -180 and the
    // item open with 180.
    EXPECT_EQ(saldo(lief), C("-180"));
    EXPECT_EQ(offenerBetrag(opID), C("180"));
    TOPBewegung mv;
    // The movement outlives the removal and is still reached through the run's detail, but it is a
    // proposal again and points to no account movement.
    ASSERT_TRUE(OPLiesID(mv, zahlungsbewegung(lauf)));
    EXPECT_EQ(mv.LZahlungsstatus_Nr(), zsVorschlag);
    EXPECT_EQ(mv.fKontoBew_ID, 0);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, lauf));
    EXPECT_EQ(zv.LStatus_Nr(), zsVorschlag);
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Vorschlag")});

    // Paid again, the run settles its item once more.
    ZVBuchen::RunAutomatisch(lauf, zahlungArt, fensterTag(3, 14), QStringLiteral("ZV2"), QString(), QString(), nullptr, QString());
    // The bank must be down by 180 once. A leftover of the first payment would make it -360.
    EXPECT_EQ(offenerBetrag(opID), Currency());
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-180"));
}

TEST_F(ZVReparaturFenster, CheckingAPaidRunReportsTheLinesWhosePaymentDiffersFromTheirItems)
{
    int32_t opID = 0;
    const int32_t lauf = gebuchterLauf("180", opID);
    TfmZahlungsverkehrB* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->nbPruefen->isVisible());
    // A run that paid what its items hold: only the summary, without dates and accounts.
    ui.services.ExpectMessage(QStringLiteral("\r\n\r\n") + qktest::Zahl("-180.00"), 1);
    taste(b->nbPruefen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The item's payment movement changed behind the voucher's back.
    TOPBewegung mv;
    ASSERT_TRUE(OPLiesID(mv, zahlungsbewegung(lauf)));
    // Doubles the stored amount from -180 to -360 in the movement alone, so the item side no
    // longer agrees with the voucher, which stays at 180.
    auto betrag = TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    betrag->Multiplikation(2, false);
    betrag->SaveToRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    gebucht([&] { mv.GetPB()->Update(); });
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, lief));
    // Both messages are announced before the key press because they appear while it is handled:
    // first the differing line with the vendor's account, then the summary with the doubled
    // amount. Pending() at 0 shows that both came.
    ui.services.ExpectMessage(QStringLiteral(" # ") + konto.IdText(), 1);
    ui.services.ExpectMessage(QStringLiteral("12.3.2024, \r\n2810, \r\n") + qktest::Zahl("-360.00"), 1);
    taste(b->nbPruefen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(ZVReparaturFenster, CtrlJShowsTheVouchersOfTheRunsItemsInTheJournalSearch)
{
    int32_t opID = 0;
    gebuchterLauf("180", opID);
    TfmZahlungsverkehrB* b = liste();
    ASSERT_NE(b, nullptr);
    // The run's items with every voucher booked on them: the invoice, then the payment.
    QStringList nummern;
    // The lambda runs inside the key press below, while the search window is open. It collects the
    // numbers and then closes the window so that the modal call can return.
    ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
        for (const int32_t id : static_cast<TfmJournalSucheD*>(f)->Belege()) {
            TJournalHeader k;
            k.GetPB()->SetStatusFilter({4, 9});
            // Belege() yields IDs only, so each header is loaded by its key to get the voucher
            // number.
            k.SetKeyID(id);
            k.GetPB()->Curr();
            nummern << k.LBelegnummer().trimmed();
        }
        f->Close();
    });
    taste(b->lvData, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(nummern, (QStringList {QStringLiteral("R1"), QStringLiteral("ZV1")}));
}

TEST_F(ZVReparaturFenster, TheRepairCommandsAreTheInternalAdministratorsOnly)
{
    // Overrides SetUp before the window opens. The run gives the list a selected row, so the
    // buttons are not hidden merely because the list is empty.
    InternerAdmin = false;
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = liste();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->nbBuchungenLoeschen->isVisible());
    EXPECT_FALSE(b->nbPruefen->isVisible());
}

} // namespace
