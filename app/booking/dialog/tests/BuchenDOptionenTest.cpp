// The booking dialog's options kept per user across closing and opening, the demo client's
// warning, the personal account first in the entry order, and the internal removal of one
// split group of a stored voucher.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/booking/dialog/tests/BuchenDZahlungsvorschlag.h"

#include "app/payments/forms/FZVBuchungsDialog.h"
#include "app/payments/forms/FZahlungsverkehrB.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QToolBar>

// Drives the booking dialog through typed keys and triggered menu items, then reads its widgets or
// the stored record counts to see what an option did. Options are followed across sessions:
// oeffnen shows a dialog, schliessen closes it and has Qt carry out the pending deletion, and the
// next oeffnen has to take its state from the profile. Profiles follow the user held in
// systemInfo, so the profile tests copy that user from FibuInfo and put the login back through a
// scope guard. Records a test needs are stored before the dialog that shows them opens.
class BuchenDOptionen : public BuchenD {
protected:
    // InternerAdmin and the client in FibuInfo are globals that outlive a test. The demo test
    // passes SMandant the address of a record local to its loop, which is gone by the time this
    // runs, so the pointer is cleared before the base fixture takes its own state down.
    void TearDown() override
    {
        InternerAdmin = false;
        if (FibuInfo)
            FibuInfo->SMandant(nullptr);
        BuchenD::TearDown();
    }
    // processEvents alone does not reliably deliver a deleteLater, so the DeferredDelete events
    // are sent explicitly; otherwise the old dialog could still exist when the next one opens. The
    // check accepts a deleted dialog as well as a hidden one. A failing ASSERT leaves this helper,
    // not the calling test.
    void schliessen()
    {
        dialog->miClose->trigger();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(!dialog || !dialog->isVisible());
    }
};

TEST_F(BuchenDOptionen, CheckMarksAreKeptForTheUserFromOneOpeningToTheNext)
{
    // The profiles belong to the system user of the installation.
    systemInfo->SBenutzer(FibuInfo->SBenutzer());
    // Runs on an early exit through ASSERT too. The login comes first because the second line
    // copies whichever user FibuInfo holds at that moment.
    const auto zurueck = qScopeGuard([] {
        anmelden("BUCHHALTER");
        systemInfo->SBenutzer(FibuInfo->SBenutzer());
    });
    oeffnen();
    EXPECT_TRUE(dialog->miKeinBudget->isChecked());
    EXPECT_TRUE(dialog->miEinAusFarbig->isChecked()) << "checked by design";
    EXPECT_FALSE(dialog->miBetragBeibehalten->isChecked());
    // The options whose first state was checked above are moved away from it, so a reopened dialog
    // that merely fell back to its design would fail. miEinAusFarbig starts checked, so its
    // trigger switches it off; miRestBudget takes the mark from miKeinBudget.
    dialog->miBetragBeibehalten->trigger();
    dialog->miRestBudget->trigger();
    dialog->miKstKtrFixieren->trigger();
    dialog->miEinAusFarbig->trigger();
    dialog->miMwstBetragAnspringen->trigger();
    schliessen();

    oeffnen();
    // The jump option chosen stays, with the VAT rate out of the entry order.
    EXPECT_TRUE(dialog->miMwstBetragAnspringen->isChecked());
    EXPECT_FALSE(dialog->miNurBruttoAnspringen->isChecked()) << "the jump options are one choice";
    EXPECT_EQ(dialog->miNurBruttoAnspringen->text(), QStringLiteral("Nur Brutto anspringen"));
    // Tests the tab bit alone: the VAT rate may still accept a mouse click, but Tab must pass it
    // by.
    EXPECT_FALSE(dialog->edMwstP->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(dialog->miBetragBeibehalten->isChecked());
    EXPECT_TRUE(dialog->miRestBudget->isChecked());
    EXPECT_FALSE(dialog->miKeinBudget->isChecked());
    EXPECT_FALSE(dialog->miEinAusFarbig->isChecked());
    EXPECT_TRUE(dialog->miKstKtrFixieren->isChecked());
    EXPECT_TRUE(dialog->pnKoreFix->isVisible()) << "the cost panel follows the option";
    // Another user has the design state.
    schliessen();
    // The first user's dialog is already closed here, so its marks were stored under the first
    // login. systemInfo has to change before oeffnen, because the profile is read for the user it
    // holds.
    DSystemKl_Benutzer("ZWEITE", true);
    anmelden("ZWEITE");
    systemInfo->SBenutzer(FibuInfo->SBenutzer());
    oeffnen();
    EXPECT_FALSE(dialog->miBetragBeibehalten->isChecked());
    EXPECT_TRUE(dialog->miKeinBudget->isChecked());
    EXPECT_TRUE(dialog->miNurBruttoAnspringen->isChecked()) << "checked by design";
    EXPECT_FALSE(dialog->miMwstBetragAnspringen->isChecked());
    EXPECT_FALSE(dialog->miMwstBetragAnspringen->isChecked());
}

TEST_F(BuchenDOptionen, TheDemoClientIsWarnedAboutAndKeepsItsActionBar)
{
    // The two demo folders show that upper or lower case and the kind of slash do not matter and
    // that letters may follow the 999. Folder 9990 begins with the same digits but is an ordinary
    // client, so a plain prefix comparison would fail here.
    const struct {
        const char* ordner;
        bool demo;
    } faelle[] = {{"FBDaten\\999EA\\", true}, {"fbdaten/999/", true}, {"FBDaten\\007\\", false}, {"FBDaten\\9990\\", false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ordner);
        DFibuKl::TMandant m;
        m.Init();
        m.SOrdner(QString::fromLatin1(f.ordner));
        FibuInfo->SMandant(&m);
        // Announced before oeffnen, since the warning appears while the dialog opens. For an
        // ordinary client no message is expected.
        if (f.demo)
            ui.services.ExpectMessage(QStringLiteral("ACHTUNG! Sie befinden sich im Demo-Mandanten!\r\nAlle Buchungen bzw. Änderungen, die Sie im Demo-Mandanten durchführen,\r\nwerden beim nächsten Update der ")
                                          + VeltaraConst::ProductName() + QStringLiteral("\r\nüberschrieben!"),
                                      mrOk);
        oeffnen();
        EXPECT_EQ(ui.services.Pending(), 0);
        // Comparing with !f.demo checks both directions: the two actions are absent from the bar
        // for the demo client and present for the others.
        EXPECT_EQ(dialog->atbAktionsleiste->actions().contains(dialog->acOptionen), !f.demo);
        EXPECT_EQ(dialog->atbAktionsleiste->actions().contains(dialog->acBuchungszeilenloeschen), !f.demo);
        schliessen();
    }
}

TEST_F(BuchenDOptionen, WithTheOptionAPersonalCreditSideComesFirstOnAGeneralLedgerDebitType)
{
    // The invoice type is loaded by its key, given a general-ledger debit and a customer credit
    // side, and written back before the dialog opens. This pair of account kinds is what the
    // option reacts to.
    gebucht([&] {
        TBaseBelegart a;
        a.SetKeyID(rechnungArt);
        a.GetPB()->Curr();
        a.SSoll_Kontoart_Nr(kaSachkonto);
        a.SHaben_Kontoart_Nr(kaKundenkonto);
        a.GetPB()->Update();
    });
    oeffnen();
    // Enters date, document type and voucher number and returns the field that has the focus next.
    // Later calls start from an account field, so the click and Home bring the cursor to the start
    // of the date before it is typed over.
    auto nachExt = [&](const char* art) {
        QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
        buchenDTaste(dialog, Qt::Key_Home);
        for (const char* t : {"15032024", art, "K1"}) {
            buchenDTippen(dialog, QString::fromLatin1(t));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        return QApplication::focusWidget();
    };
    EXPECT_EQ(nachExt("1"), dialog->edSoll);
    dialog->miPersonenkontozuerstanspringen->trigger();
    // Same input as before, with the option now on: the focus skips the debit field and lands on
    // the credit field.
    EXPECT_EQ(nachExt("1"), dialog->edHaben);
    buchenDTippen(dialog, QStringLiteral("20001"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edSoll) << "then the general-ledger side";
    // A document type without the pair keeps the order.
    EXPECT_EQ(nachExt("2"), dialog->edSoll);
}

TEST_F(BuchenDOptionen, InternalRemovalTakesTheSelectedLinesSplitGroupWithItsMovements)
{
    // Set before oeffnen, as the internal menu item has to be visible in the dialog opened next.
    InternerAdmin = true;
    belegGespeichert("A1", {{bank, erloes, "10.00"}});
    const auto zweiter = belegGespeichert("A2", {{bank, erloes, "20.00"}});
    oeffnen();
    ASSERT_TRUE(dialog->miInSplitlscheninternClick_->isVisible());
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(1));
    // Makes sure the second row really is the line of A2 before anything is removed; the counts
    // below would look the same if A1 had been taken.
    ASSERT_EQ(dialog->AusgewaehlteZeileID(), zweiter[0]);
    const BuchenDBestand vorher = buchenDBestand();
    dialog->miInSplitlscheninternClick_->trigger();
    QApplication::processEvents();
    // The 20.00 line of A2 is one row with a debit movement on the bank and a credit movement on
    // the revenue account. Removing it therefore takes one line and two movements, while the
    // header of A2 remains without a line.
    EXPECT_EQ(buchenDBestand().zeilen, vorher.zeilen - 1);
    EXPECT_EQ(buchenDBestand().bewegungen, vorher.bewegungen - 2);
    EXPECT_EQ(buchenDBestand().koepfe, vorher.koepfe) << "the header stays";
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
}

TEST_F(BuchenDOptionen, ProposalCommandsOpenOnAClearingTypeAndPayAnIssuedRunIntoTheVoucher)
{
    // An issued payment run (a proposal is not offered for posting) and a proposal beside it.
    const int32_t hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                                 h.fCode = 1;
                                 h.SMatchcode(QStringLiteral("ERSTE"));
                                 h.fSachkonto_ID = sachkonto("2810");
                             })->fID;
    // Both runs share bank, date and payment kind and differ in status, so the list later showing
    // one entry proves that the status filters it.
    for (const auto [name, status] : {std::pair {"Ausgegeben", zsErledigt}, std::pair {"Vorschlag", zsVorschlag}}) {
        TZahlungsverkehr zv;
        zv.Init();
        zv.SBezeichnung(QString::fromLatin1(name));
        zv.SDatum(TDateTime::EncodeDate(2024, 3, 10));
        zv.SZahlungsverkehrModus_Nr(zvZahlung);
        zv.SStatus_Nr(status);
        zv.SZV_Zahlart_Nr(zzSEPAUeberw);
        zv.fHausbank_ID = hausbank;
        zv.fFindIt = status == zsErledigt ? 1 : 2;
        gebucht([&] { zv.GetPB()->Insert(); });
    }
    oeffnen();
    // No document type has been entered yet, so the command is still off; type 2 below switches it
    // on.
    EXPECT_FALSE(dialog->miZahlungsVorschlag->isEnabled());
    for (const char* t : {"15032024", "2"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(dialog->miZahlungsVorschlag->isEnabled()) << "a clearing document type";
    EXPECT_TRUE(dialog->miEinziehungsVorschlag->isEnabled());
    // Only date and type were typed, so this is the number the dialog filled in itself. It serves
    // twice: the posting dialog must take it over, and it must be unchanged afterwards.
    const QString nummer = dialog->edBelegnummer->text().trimmed();
    // F11: the payment runs in booking mode; Enter pays the current one into the voucher, whose
    // document type, date and number the posting dialog takes; closing it closes the list too.
    const bool gesehen = BuchenDZahlungsvorschlagOeffnen(
        ui, dialog,
        [](TfmZahlungsverkehrB* b) {
            EXPECT_TRUE(b->BuchungsModus());
            ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
            EXPECT_EQ(b->lvData->topLevelItem(0)->text(1).trimmed(), QStringLiteral("Ausgegeben"));
        },
        [&](TfmZVBuchungsDialog* d) {
            EXPECT_EQ(d->edBelegdatum->text(), QStringLiteral("15.03.2024"));
            EXPECT_EQ(d->edBelegnummer->text(), nummer);
            EXPECT_EQ(d->edBelegart->currentData().toInt(), zahlungArt);
        });
    // The expectations above sit in callbacks and would silently not run if a window stayed
    // closed, hence the separate check of the result.
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(dialog->edBelegnummer->text().trimmed(), nummer) << "nothing posted: the voucher is as it was";
    QApplication::setActiveWindow(dialog);
    // Activation can arrive late, and the click and keys below need an active window. The loop
    // stops as soon as it is there and gives up after 50 rounds of at most 10 ms each.
    for (int i = 0; i < 50 && !dialog->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    // Back to an invoice type: closed again, unless items are added to ("OP Erweitern").
    QTest::mouseClick(dialog->edBelegart, Qt::LeftButton);
    // Selects the old type so that the typed 1 replaces the 2 instead of being added to it.
    buchenDStrg(dialog, Qt::Key_A);
    buchenDTippen(dialog, QStringLiteral("1"));
    buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog->miZahlungsVorschlag->isEnabled());
    dialog->cbOPZuweisen->setChecked(true);
    EXPECT_TRUE(dialog->miEinziehungsVorschlag->isEnabled());
}

TEST_F(BuchenDOptionen, HidingTheJournalShrinksTheWindowAndKeepsTheEntryWhereItIs)
{
    oeffnen();
    dialog->move(50, 200);
    QApplication::processEvents();
    const QRect vorher = dialog->geometry();
    const int liste = dialog->lvJournal->height();
    // Taken in screen coordinates: the field moves within the shrinking window but must stay where
    // the user sees it.
    const QPoint eingabe = dialog->edBelegdatum->mapToGlobal(QPoint(0, 0));
    dialog->cbJournal->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->lvJournal->isVisible());
    EXPECT_LT(dialog->geometry().height(), vorher.height());
    // With a window 600 high and a list of 150, the new height must lie between 440 and 599. As
    // the bottom edge stays, it is the top edge that moves down.
    EXPECT_GE(dialog->geometry().height(), vorher.height() - liste - 10) << "by the list's height at most";
    EXPECT_EQ(dialog->geometry().bottom(), vorher.bottom()) << "the bottom stays";
    EXPECT_EQ(dialog->edBelegdatum->mapToGlobal(QPoint(0, 0)).y(), eingabe.y());
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum) << "back to the field";
    dialog->cbJournal->click();
    QApplication::processEvents();
    EXPECT_TRUE(dialog->lvJournal->isVisible());
    EXPECT_EQ(dialog->geometry().bottom(), vorher.bottom());
    EXPECT_GE(dialog->geometry().height(), vorher.height()) << "the list has its room again";
}

TEST_F(BuchenDOptionen, APreviewCheckSavedUnderTheItemsFormerNameStillCountsOnce)
{
    systemInfo->SBenutzer(FibuInfo->SBenutzer());
    const auto zurueck = qScopeGuard([] {
        anmelden("BUCHHALTER");
        systemInfo->SBenutzer(FibuInfo->SBenutzer());
    });
    // A profile written before the item had its present name.
    auto altesProfil = [](const char* wert) {
        // Writes to the profile the dialog reads, but under the old item name. It has to run while
        // no dialog is open, because a closing dialog stores its own state there.
        TPropCollector pc(QStringLiteral("Buchungserfassung"), true);
        pc.Add(QStringLiteral("mniBelegvorschauanzeigen1.Checked"), [wert] { return QString::fromLatin1(wert); }, nullptr);
        pc.Save();
    };
    // One of the two values would match the design state by chance. Only a dialog that reads the
    // old entry passes with both False and True.
    altesProfil("False");
    oeffnen();
    EXPECT_FALSE(dialog->miBelegvorschauanzeigen->isChecked());
    schliessen();
    altesProfil("True");
    oeffnen();
    EXPECT_TRUE(dialog->miBelegvorschauanzeigen->isChecked());
    // Unchecked and closed, the profile keeps only the present name: the old entry is gone.
    dialog->miBelegvorschauanzeigen->trigger();
    schliessen();
    // The old entry last said True. Had it survived beside the new one and been read again, the
    // item would come back checked.
    oeffnen();
    EXPECT_FALSE(dialog->miBelegvorschauanzeigen->isChecked());
}
