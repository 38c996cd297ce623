// The payment-run windows as the user meets them: the list opened by the main menu's command,
// a proposal built in the editor with keys, its candidates moved into the run, and the run
// paid from the list, the items settled with their discount.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/addresses/FKontoSucheB.h"

#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/payments/forms/FOPAuswahl.h"
#include "app/masterdata/FZahlgruppe.h"
#include "app/services/tests/ValFilterTippen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/IniFiles.h"
#include "tests/AnlageGekauft.h"
#include "tests/Zahlen.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QSplitter>

// The whole path of one payment run, from an empty list to settled items. Both windows act on
// stored data, so the test checks the same totals in the editor, in the list, in the posting
// dialog and at last on the accounts. A change in rounding or discount rules shows up in several
// places at once.
TEST_F(ZahlungsvorschlagFenster, AProposalIsBuiltWithKeysAndPaidWithItsDiscountToTheCent)
{
    // Valued 1 March with 2 % in 14 days (due with discount at 10 March), and one long past
    // its discount (paid in full); a third vendor item outside the account range chosen.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    // R1's discount runs 14 days from 1 March, so until 15 March, and is still open on the run's
    // date of 10 March. R2's 10 days from 1 February ended on 11 February, so its 3 % must not be
    // deducted anywhere below.
    const int32_t mitSkonto = rechnung("R1", "1234.56", fensterTag(3, 1), "2", 14);
    const int32_t ohneSkonto = rechnung("R2", "250.50", fensterTag(2, 1), "3", 10);
    // The second vendor's number lies just above the range end 33999 typed later. Its invoice of
    // 99 is there to prove that the range cuts it off: it must be neither a candidate nor touched
    // by the payment.
    const int32_t anderer = weitererLieferant("34001");
    const int32_t draussen = rechnung("R3", "99", fensterTag(3, 1), "0", 0, anderer);

    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Zahlungsvorschläge"));
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    // The same command brings the open list to the front.
    EXPECT_EQ(menue("miAuswertungenLieferantenZahlungsvorschlaege"), b);

    // The expectation is queued before the Insert key that opens the window, and the driver runs
    // while the editor is open. The closing F12 belongs to the driver, because the key that opened
    // the editor is still being handled until the window is gone. The other tests here follow the
    // same order.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(d->nbFilterAnwenden->text(), QStringLiteral("&Filter anwenden"));
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        tippe(d->edBezeichnung, QStringLiteral("KW 10"));
        tippe(d->edDatum, QStringLiteral("10.03.2024"));
        // Only the end of the range is typed and the start stays empty, so the range is open
        // downwards: 33001 is inside, 34001 is outside.
        tippe(d->edZABisKonto, QStringLiteral("33999"));
        // F11 applies the filter: the vendor's two items are the candidates, by account and date.
        taste(d->edBezeichnung, Qt::Key_F11);
        // F11 works as a switch between two states of the editor, the filter page and the
        // candidate list. The page shown and the caption of the button change together, so both
        // are checked.
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgListe);
        EXPECT_EQ(d->nbFilterAnwenden->text(), QStringLiteral("neuer &Filter  (F11)"));
        // Within the one account the older item comes first, R2 of 1 February before R1 of 1
        // March. The amounts are still the full open ones here; the discount is deducted only when
        // an item is taken into a line.
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R2"), QStringLiteral("R1")}));
        EXPECT_EQ(spalte(d->lvJournalOP, 4), (QStringList {zahl("250.50"), zahl("1234.56")}));
        // Both marked and taken with Ctrl+O after the question.
        ui.services.ExpectMessage(QStringLiteral("Alle 2 markierten Datensätze übernehmen?"), stammtest::kJa);
        alleMarkieren(d->lvJournalOP);
        taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
        EXPECT_EQ(d->lvJournalOP->topLevelItemCount(), 0) << "proposed items leave the candidates";
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("33001")});
        // 2 % of 1,234.56 is 24.6912, rounded to 24.69, which leaves 1,209.87 for R1. With the
        // 250.50 of R2, paid in full, the line comes to 1,460.37. Both items belong to one vendor,
        // so they share one line and its count is 2.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("1460.37")});
        EXPECT_EQ(spalte(d->lvZahlOP, 3), QStringList {zahl("24.69")});
        EXPECT_EQ(spalte(d->lvZahlOP, 4), QStringList {QStringLiteral("2")});
        EXPECT_EQ(d->lbSumme->text(), zahl("1460.37"));
        EXPECT_EQ(d->lbSummeSkonto->text(), zahl("24.69"));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    // A hard stop, because the checks that follow read the columns of this one row. The run is in
    // the list at all because the editor was closed with F12 and holds an item.
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    EXPECT_EQ(spalte(b->lvData, 1), QStringList {QStringLiteral("KW 10")});
    EXPECT_EQ(spalte(b->lvData, 5), QStringList {QStringLiteral("SEPA-Überweisung")});
    EXPECT_EQ(spalte(b->lvData, 6), QStringList {zahl("1460.37")});
    EXPECT_EQ(spalte(b->lvData, 7), QStringList {zahl("24.69")});

    // Paid from the list: the dialog shows the totals and posts with F12.
    const Currency bankVorher = saldo(bankKto);
    // Queued before the payment button is pressed below. The totals must be those of the editor,
    // read again for the posting and not computed differently.
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVBuchungsDialog*>(f);
        EXPECT_EQ(d->edGesBetrag->text(), zahl("1460.37"));
        EXPECT_EQ(d->edGesSkonto->text(), zahl("24.69"));
        EXPECT_EQ(d->edBuchGesamtBetrag->text(), zahl("1460.37"));
        EXPECT_EQ(d->edZvBez->text(), QStringLiteral("KW 10"));
        // The default posting text carries the name of the run, "KW 10", which was typed in the
        // editor. The text is checked before anything is typed into this dialog.
        EXPECT_EQ(d->edMemo->toPlainText(), QStringLiteral("autom. Zahlungsvorschlag KW 10"));
        EXPECT_EQ(d->edBelegart->currentData().toInt(), zahlungArt) << "the house bank's payment type";
        tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
        tippe(d->edBelegnummer, QStringLiteral("ZV10"));
        taste(d->edBelegnummer, Qt::Key_F12);
    });
    // The button is pressed by keyboard, as a user would do it. When this call returns, the dialog
    // has been driven and closed, so the balances can be read straight afterwards.
    taste(b->nbBezahlen, Qt::Key_Space);

    // R1 is fully settled although the bank paid only 1,209.87 for it: the discount of 24.69
    // closes the rest. R3 keeps its 99 because it never entered the run.
    EXPECT_EQ(offenerBetrag(mitSkonto), Currency());
    EXPECT_EQ(offenerBetrag(ohneSkonto), Currency());
    EXPECT_EQ(offenerBetrag(draussen), C("99"));
    // The bank is compared by difference, so that a balance the account may already have had does
    // not matter.
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-1460.37"));
    EXPECT_EQ(saldo(lief), Currency());
    // 1,234.56 + 250.50 of expense, less the discount of 24.69.
    EXPECT_EQ(bewegungsSaldo(erloes), C("1460.37") + C("99"));
    // The list behind the dialog has to show the new state without being opened again: the status
    // changes and column 10 now repeats the total that was posted.
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gebucht")});
    EXPECT_EQ(spalte(b->lvData, 10), QStringList {zahl("1460.37")});
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    int belege = 0;
    // The usual walk over a table in these tests: First, then Next, as long as status() is 0. The
    // invoices have journal headers too, so only those whose source is "Zahlungsverkehr" are
    // counted.
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LQuelle() == QStringLiteral("Zahlungsverkehr")) {
            ++belege;
            EXPECT_EQ(h.LBelegnummer(), QStringLiteral("ZV10"));
        }
    // Two items were paid, yet there must be one voucher, since the run is posted as a whole under
    // the one number typed.
    EXPECT_EQ(belege, 1);
    // A posted run is not paid twice.
    ui.services.ExpectMessage(QStringLiteral("Bereits gebucht???"), 1);
    // No posting dialog is expected this time, only the message. A second press therefore has to
    // stop at the question and must not reach the dialog.
    taste(b->nbBezahlen, Qt::Key_Space);
}

// The same windows with the layer of MitGlobalerDatenbank put around them. The class adds nothing
// of its own; it exists so that the asset test below can have that layer while the other tests go
// without it.
class ZahlungsvorschlagFensterMitBenutzern : public qktest::MitGlobalerDatenbank<ZahlungsvorschlagFenster> { };

// The discount reaches beyond the payment here: an asset was bought with the invoice, so paying
// 98.00 instead of 100.00 also lowers what the asset cost. The test prepares the link between
// invoice and asset by hand, pays the run, and follows the asset's window that opens after the
// posting.
TEST_F(ZahlungsvorschlagFensterMitBenutzern, ADiscountPaidOnAnInvoiceThatBoughtAnAssetOffersTheAssetsWindow)
{
    // The invoice of 100.00 at 2 % bought an asset with its expense side.
    const int32_t id = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    // The open item leads to the account movement it arose from, which is the vendor's side of the
    // voucher. That movement is needed for its journal header, through which the expense side is
    // found next.
    TOPHeader oh;
    ASSERT_TRUE(lies(oh, id));
    ASSERT_TRUE(oh.LEntstehung());
    TBaseKontoBewegung lieferantKB;
    ASSERT_TRUE(OPLiesID(lieferantKB, oh.LEntstehung()->fKontoBew_ID));
    int32_t kauf = 0;
    // Both sides of a voucher share the journal header, so the expense side is the movement with
    // the same header on the account erloes. The loop does not stop at the first hit; with
    // several, the last one would be kept. A result of 0 means none was found and ends the test.
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        if (kb.fJouHead_ID == lieferantKB.fJouHead_ID && int32_t(kb.fKonto_ID) == erloes)
            kauf = kb.fID;
    ASSERT_NE(kauf, 0);
    TBaseKonto ek;
    ASSERT_TRUE(OPLiesID(ek, erloes));
    // This object ties the expense movement to an asset and has to live until the end of the test,
    // where its anlage and its purchase value are compared with what the window showed and stored.
    const qktest::TAnlageGekauft gekauft(lieferantKB.fJouHead_ID, kauf, ek.fSachkonto_ID, fensterTag(3, 1));

    // The run's date of 10 March lies within the discount period, which ends on 15 March. A later
    // date would leave no discount and so no reason to change the asset.
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, id);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    // The pointer is tested first in the same condition, so a list that did not open fails the
    // check instead of being dereferenced. The payment button acts on the current row, which is
    // why that row must be this run.
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    // Filled by the driver of the asset's window. If that window never opens it stays 0, and the
    // comparison with the asset's id at the end fails.
    int32_t gezeigt = 0;
    // Two windows are nested here: the driver of the posting dialog queues the one for the asset's
    // window before it presses F12, because the posting started by that key opens the second
    // window.
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVBuchungsDialog*>(f);
        tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
        tippe(d->edBelegnummer, QStringLiteral("ZV11"));
        // After the posting the asset's window offers the value less the discount.
        ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [&](TFormBase* a) {
            // The checked cast gives null for a window of another class. ASSERT_NE then leaves
            // this driver only; the test itself runs on, and so the result is checked again from
            // outside at the end.
            auto* w = qobject_cast<TfmAnlagegutBuchen*>(a);
            ASSERT_NE(w, nullptr);
            // Both answers are queued before the events are processed, so that a question raised
            // while the window finishes its start already finds its reply. Only after that is the
            // asset read from the window.
            ui.services.ExpectMessage(QStringLiteral("Soll der Anschaffungswert ersetzt werden?"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Achtung! ") + qktest::Zahl("2.000") + QStringLiteral("% Skonto wurden abgezogen"), mrOk);
            QApplication::processEvents();
            ASSERT_NE(w->AfaManager(), nullptr);
            gezeigt = int32_t(w->AfaManager()->Anlagegut()->fID);
            // F12 comes first and Escape second, both sent to the same list. The window is
            // activated and the list focused again in each round, so the second key does not
            // depend on what the first one left in focus.
            for (Qt::Key k : {Qt::Key_F12, Qt::Key_Escape}) {
                QApplication::setActiveWindow(w);
                w->lvVorschau->setFocus(Qt::OtherFocusReason);
                QApplication::processEvents();
                QTest::keyClick(w->lvVorschau, k);
                QApplication::processEvents();
            }
        });
        taste(d->edBelegnummer, Qt::Key_F12);
    });
    taste(b->nbBezahlen, Qt::Key_Space);
    // Pending counts the expectations not yet met. Without this check an asset window that was
    // never offered would leave its driver unrun, and no assertion inside it could fail.
    EXPECT_EQ(ui.services.Pending(), 0) << "the asset's window was offered";
    // 98.00 from the bank and 2.00 of discount together close the item of 100.00. The same 2.00 is
    // taken off the asset's purchase value, hence the 98 expected below.
    EXPECT_EQ(offenerBetrag(id), Currency());
    EXPECT_EQ(gezeigt, gekauft.anlage);
    EXPECT_EQ(gekauft.Anschaffungswert(), C("98"));
}

// The posting text the user wrote is kept in the profile for the next run; a stored text that
// begins like the house bank's default is replaced by the current default.
TEST_F(ZahlungsvorschlagFenster, ThePostingTextTheUserWroteIsOfferedForTheNextRunAndAStoredDefaultIsRenewed)
{
    // Three runs are needed because each posting shows what the previous one stored: the first
    // offers the default, the second the user's own text, the third the default again after a
    // stored text that only looks like it.
    int32_t laeufe[3] = {};
    for (int i = 0; i < 3; ++i) {
        laeufe[i] = neuerLauf(fensterTag(3, 10 + i));
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laeufe[i]));
        // The names "Lauf 1" to "Lauf 3" make the default texts differ, so the test can tell a
        // text built for the current run from one kept from an earlier run.
        zv.SBezeichnung(QStringLiteral("Lauf %1").arg(i + 1));
        gebucht([&] { zv.GetPB()->Update(); });
        // The invoice numbers R1 to R3 are built in a temporary byte array. Its pointer is valid
        // until the end of this whole statement, which covers the call to rechnung; it must not be
        // kept longer.
        hinzufuegen(laeufe[i], rechnung(QByteArray("R").append(QByteArray::number(i + 1)).constData(), "100", fensterTag(3, 1)));
    }
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // The run's row made current, its posting dialog opened with "Bezahlen"; driver sees the text.
    const auto bezahlen = [&](int32_t lauf, const char* nummer, const std::function<void(TfmZVBuchungsDialog*)>& driver) {
        // The rows are made current one after the other until the list reports the wanted run. The
        // loop also ends after the last row, so the assertion that follows is what catches a run
        // missing from the list.
        for (int i = 0; i < b->lvData->topLevelItemCount() && b->AktuellerLauf() != lauf; ++i)
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        ASSERT_EQ(b->AktuellerLauf(), lauf);
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZVBuchungsDialog*>(f);
            // The driver comes before the date and the number are typed. It sees the text exactly
            // as the dialog offers it, and whatever it writes is part of what F12 posts and
            // stores.
            driver(d);
            tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
            tippe(d->edBelegnummer, QString::fromLatin1(nummer));
            taste(d->edBelegnummer, Qt::Key_F12);
        });
        taste(b->nbBezahlen, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
    };
    // Replaces the text as a user would: select all, delete, then type. A line break cannot be
    // typed as a character of the text, so the text is split at the breaks and Return is pressed
    // between the parts. For the two-line text below that is one Return.
    const auto schreiben = [](QPlainTextEdit* memo, const QString& text) {
        QApplication::setActiveWindow(memo->window());
        memo->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Delete);
        const QStringList zeilen = text.split(u'\n');
        for (int i = 0; i < zeilen.size(); ++i) {
            if (i > 0)
                QTest::keyClick(memo, Qt::Key_Return);
            QTest::keyClicks(memo, zeilen[i]);
        }
    };
    // The names between percent signs are placeholders, resolved only when the run is posted. In
    // the dialog and in the profile they have to stay as they are, otherwise the next run would
    // repeat the first run's values.
    const QString eigener = QStringLiteral("Zahlung %Pers_Ktonr%\nLauf %Bezeichnung%");
    bezahlen(laeufe[0], "ZV1", [&](TfmZVBuchungsDialog* d) {
        EXPECT_EQ(d->edMemo->toPlainText(), QStringLiteral("autom. Zahlungsvorschlag Lauf 1"));
        schreiben(d->edMemo, eigener);
        EXPECT_EQ(d->edMemo->toPlainText(), eigener);
    });
    // The second run shows the user's text unchanged, although posting the first run has already
    // resolved its placeholders there. Then a text is typed that begins like the default but ends
    // in "alt", which prepares the third run.
    bezahlen(laeufe[1], "ZV2", [&](TfmZVBuchungsDialog* d) {
        EXPECT_EQ(d->edMemo->toPlainText(), eigener) << "the user's text, its placeholders kept";
        schreiben(d->edMemo, QStringLiteral("autom. Zahlungsvorschlag alt"));
    });
    // The stored "autom. Zahlungsvorschlag alt" must not come back. It counts as a default because
    // of its beginning, so it is built anew with the current run's name.
    bezahlen(laeufe[2], "ZV3", [&](TfmZVBuchungsDialog* d) {
        EXPECT_EQ(d->edMemo->toPlainText(), QStringLiteral("autom. Zahlungsvorschlag Lauf 3"));
    });
    // The first voucher's text names the vendor's account and the run.
    TJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    // The texts of all journal lines are gathered and searched, as the test does not rely on where
    // the line of the first payment stands. On failure the whole list is printed.
    QStringList texte;
    for (zeile.GetPB()->First(); zeile.GetPB()->status() == 0; zeile.GetPB()->Next())
        texte << zeile.LBuchungstext().trimmed();
    // The doubled "Lauf Lauf 1" is right: the first word is typed text, the rest is the run's name
    // put in for its placeholder. Either form of line break is accepted between the two lines.
    EXPECT_TRUE(texte.contains(QStringLiteral("Zahlung 33001\nLauf Lauf 1")) || texte.contains(QStringLiteral("Zahlung 33001\r\nLauf Lauf 1")))
        << texte.join(u'|').toStdString();
}

// F12 is pressed twice in the same editor. The first save meets a write error made by a hook, the
// second finds the hook gone. What matters is that the typed name survives the failure and needs
// no second typing.
TEST_F(ZahlungsvorschlagFenster, AFailedSaveOnClosingIsShownAndKeepsTheEditorOpen)
{
    // The run's due date is not past: passing through the field leaves it alone.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t id = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, id);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // The Return key below opens the current row, so the list has to stand on this run before the
    // expectations for its editor make sense.
    ASSERT_EQ(b->AktuellerLauf(), laufID);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        tippe(d->edBezeichnung, QStringLiteral("KW 11"));
        // The run's write fails: the message is shown and the editor stays.
        auto fehler = std::make_shared<OPSchreibFehler>(1);
        // The hook goes in only after the name is typed, so that the write started by F12 is the
        // one that fails. It sits in the change manager, outside this editor, and must be taken
        // out again before the second F12.
        GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
        ui.services.ExpectMessage(QStringLiteral("injected write failure"), mrOk);
        taste(d->edBezeichnung, Qt::Key_F12);
        GetDBChangeMgr()->RemoveInterface(fehler);
        // A modal result of mrNone means that nothing has asked the window to close. A changed
        // result would mean that the editor ends although the change was not stored.
        EXPECT_EQ(d->ModalResult(), mrNone) << "the editor closed over a failed save";
        // Once the write goes through, F12 closes with the change stored.
        taste(d->edBezeichnung, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    taste(b->lvData, Qt::Key_Return);
    // The run is read again from the database and not from the window, because the window would
    // show "KW 11" even if the second save had stored nothing.
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    EXPECT_EQ(zv.LBezeichnung().trimmed(), QStringLiteral("KW 11"));
}

// Opening the posting dialog has to be free of side effects, since a user may look at the totals
// and leave with Escape. A hook in the change manager counts the writes between the press of the
// button and the closing of the dialog.
TEST_F(ZahlungsvorschlagFenster, ShowingThePostingDialogWritesNothingAndClosingPostsNothing)
{
    const int32_t id = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, id);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    auto zaehler = std::make_shared<OPSchreibFehler>(-1);
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVBuchungsDialog*>(f);
        // The dialog works out the amounts without storing anything: 2 % of 100.00 is 2.00, which
        // leaves 98.00 to pay.
        EXPECT_EQ(d->edGesBetrag->text(), zahl("98"));
        EXPECT_EQ(d->edGesSkonto->text(), zahl("2"));
        taste(d->edBelegnummer, Qt::Key_Escape);
    });
    // The counter is registered right before the button and removed right after it. The invoice,
    // the run and its line were written earlier and would otherwise be counted too.
    GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
    taste(b->nbBezahlen, Qt::Key_Space);
    GetDBChangeMgr()->RemoveInterface(zaehler);
    EXPECT_EQ(zaehler->schreibvorgaenge, 0);
    // The item still has its full 100 open and the run is still a proposal, so closing the dialog
    // has neither posted nor changed the status.
    EXPECT_EQ(offenerBetrag(id), C("100"));
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Vorschlag")});
}

// Covers the way into separate lines and the way back out. The star button gives each marked item
// a line even though both belong to one vendor, and Del returns the item of a line to the
// candidates.
TEST_F(ZahlungsvorschlagFenster, LinesAreRemovedWithDelAndOneLinePerItemWithTheStarButton)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1)), r2 = rechnung("R2", "200", fensterTag(3, 1));
    // The run is stored but still empty. That is enough for the editor to open on the candidate
    // list at once, where a new run would first show its filter page.
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // A stored run starts with its candidates.
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgListe);
        ui.services.ExpectMessage(QStringLiteral("Achtung! Es wird für jenden OP eine eigene Zeile angelegt!"), stammtest::kJa);
        alleMarkieren(d->lvJournalOP);
        taste(d->sbAddOneNew, Qt::Key_Space);
        EXPECT_EQ(spalte(d->lvZahlOP, 2), (QStringList {zahl("100"), zahl("200")}));
        // The first line of a vendor shows just its number of items. The vendor's second line
        // shows "2:1", with its own position in front of the count, so the two can be told apart.
        EXPECT_EQ(spalte(d->lvZahlOP, 4), (QStringList {QStringLiteral("1"), QStringLiteral("2:1")}));
        // Del on the first line takes it out; its item is a candidate again.
        d->lvZahlOP->setCurrentItem(d->lvZahlOP->topLevelItem(0));
        taste(d->lvZahlOP, Qt::Key_Delete);
        // After Del only the line of 200 is left, and R1 stands among the candidates again. An
        // item is always in one of the two lists here, never in both.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("200")});
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // R1 was proposed and then taken out, which must leave its open amount as it was. The run's
    // total in the list falls to 200, the one line that remained.
    EXPECT_EQ(offenerBetrag(r1), C("100"));
    EXPECT_EQ(spalte(b->lvData, 6), QStringList {zahl("200")});
    (void)r2;
}

// One vendor is made the health insurance fund for the length of the test. Taking two of its
// invoices with the ordinary button must then give two lines, whereas another vendor's invoices
// are gathered on one.
TEST_F(ZahlungsvorschlagFenster, TheHealthInsuranceFundsInvoicesArePaidEachOnALineOfItsOwn)
{
    ASSERT_NE(firmenStamm, nullptr);
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, lief));
    // The company record is shared by the program and changed only in memory. The guard restores
    // the old value on every way out of the test, also when an assertion ends it early; the value
    // is captured by copy for that.
    const int32_t vorher = firmenStamm->fGKKLieferant_ID;
    firmenStamm->fGKKLieferant_ID = k.fLieferant_Adresse_ID;
    const auto zurueck = qScopeGuard([vorher] { firmenStamm->fGKKLieferant_ID = vorher; });
    rechnung("R1", "100", fensterTag(3, 1));
    rechnung("R2", "200", fensterTag(3, 1));
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 2);
        // "<" extends the vendor's line, but not the fund's.
        ui.services.ExpectMessage(QStringLiteral("Alle 2 markierten Datensätze übernehmen?"), stammtest::kJa);
        alleMarkieren(d->lvJournalOP);
        taste(d->sbAddOne, Qt::Key_Space);
        // Without the special case this would be one line of 300 with a count of 2. The two lines
        // look the same as those made with the star button.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), (QStringList {zahl("100"), zahl("200")}));
        EXPECT_EQ(spalte(d->lvZahlOP, 4), (QStringList {QStringLiteral("1"), QStringLiteral("2:1")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Debits and collections of one customer must not share a line, because they are drawn in
// different ways. Three items of one account are taken at once and have to end in two lines.
TEST_F(ZahlungsvorschlagFenster, ACustomersDebitsAndCollectionsAreDrawnOnLinesOfTheirOwnKind)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    kundeEinziehbar();
    // An assertion that fails inside a helper returns from that helper only. The test has to ask
    // for the failure itself, or it would go on with a customer that is only half set up.
    ASSERT_FALSE(HasFatalFailure());
    // One debit of 80 and two collections of 90 and 70. The amounts are chosen so that every wrong
    // grouping gives another sum than the expected 80 and 160.
    kundenOP("K1", "80", 0, zkAbbuchung);
    kundenOP("K2", "90", 0, zkEinzug);
    kundenOP("K3", "70", 0, zkEinzug);
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // The collection editor has a window name of its own, but it is the same class as the payment
    // editor, so the cast and the field names are the same.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        tippe(d->edBezeichnung, QStringLiteral("Einzug"));
        taste(d->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 3);
        ui.services.ExpectMessage(QStringLiteral("Alle 3 markierten Datensätze übernehmen?"), stammtest::kJa);
        alleMarkieren(d->lvJournalOP);
        taste(d->sbAddOne, Qt::Key_Space);
        // The line names the kind of its first item: B the debit, C the two collections.
        QStringList zeilen;
        // Account and amount of each line are joined into one text and sorted. The check then does
        // not depend on the order in which the two lines were created.
        for (int i = 0; i < d->lvZahlOP->topLevelItemCount(); ++i)
            zeilen << d->lvZahlOP->topLevelItem(i)->text(0) + u'|' + d->lvZahlOP->topLevelItem(i)->text(2);
        zeilen.sort();
        EXPECT_EQ(zeilen, (QStringList {QStringLiteral("20001 B|") + zahl("80"), QStringLiteral("20001 C|") + zahl("160")}));
        // No mandate on the connection: the lines are red and closing asks.
        ui.services.ExpectMessage(QStringLiteral("Bei den Rot markierten Zeilen"), stammtest::kJa);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Customers are normally no candidates for a payment; they come in only through the "Ku" button.
// The test adds a customer with a credit in two ways, one item at a time and by the automatic
// calculation, and then checks which modes offer the button and to whom.
TEST_F(ZahlungsvorschlagFenster, KuAddsTheCustomersWithANegativeBalanceToBePaidBack)
{
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    rechnung("R1", "100", fensterTag(3, 1));
    // A credit note posted on the customer: the customer's balance is -80.
    const int32_t gut = kundenBeleg("G1", "80", true);
    ASSERT_FALSE(HasFatalFailure());
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* liste = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(liste, nullptr);
    // The button opens a menu, which is reached as the active popup. Down goes to its first entry
    // and Return chooses it. If the menu is missing, the lambda reports it and leaves before
    // sending keys to a null pointer.
    const auto kuWaehlen = [](TfmZahlungsverkehrD* d) {
        taste(d->sbAddOther, Qt::Key_Space);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_EQ(m, d->pmKu);
        if (!m)
            return;
        QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
    };
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // isVisibleTo asks whether the button would be visible within the editor, so the answer
        // depends on the button's own state and not on whether the window is shown on a screen.
        ASSERT_TRUE(d->sbAddOther->isVisibleTo(d));
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")}) << "customers only through Ku";
        kuWaehlen(d);
        QStringList nummern = spalte(d->lvJournalOP, 3);
        nummern.sort();
        EXPECT_EQ(nummern, (QStringList {QStringLiteral("G1"), QStringLiteral("R1")}));
        // The entry is switched off after its first use, so the same customers cannot be listed a
        // second time. Applying a new filter switches it on again, which is checked further down.
        EXPECT_FALSE(d->miAlleKundenmitNegativemSaldo->isEnabled()) << "the customers are in the list once";
        // Taken like any candidate: the customer is paid back through its connection.
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
            if (d->lvJournalOP->topLevelItem(i)->text(3) == QStringLiteral("G1"))
                d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(i), 0, QItemSelectionModel::ClearAndSelect);
        // One row is marked, and no question is expected. The question about taking all marked
        // rows was queued in the tests that mark several.
        taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
        // The item's open amount is -80, but the line shows 80: the credit owed to the customer
        // becomes a payment with a positive amount.
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("20001")});
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("80")});
        // A new filter lists the vendors again and offers the customers anew.
        taste(d->edBezeichnung, Qt::Key_F11);
        // The first F11 went back to the filter page, this second one applies the filter and
        // builds the list. The customers are not part of the filter, so only the vendor's R1 is
        // left.
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")});
        EXPECT_TRUE(d->miAlleKundenmitNegativemSaldo->isEnabled());
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(liste->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(offenerBetrag(gut), C("-80")) << "a proposal pays nothing yet";

    // "<<" pays the customer back with the vendor's invoices due by the end of March.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // The line from the first visit has to go first. As long as the credit note is proposed,
        // there is nothing left of it that the automatic calculation could take.
        d->lvZahlOP->setCurrentItem(d->lvZahlOP->topLevelItem(0));
        taste(d->lvZahlOP, Qt::Key_Delete);
        ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
        kuWaehlen(d);
        // The due-date window opens inside the editor, so its driver is queued here, before the
        // "<<" button is pressed.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            auto* z = static_cast<TfmZahlungsFrist*>(frist);
            tippe(z->edDatum, QStringLiteral("31.03.2024"));
            taste(z->edDatum, Qt::Key_F12);
        });
        // R1 is valued 1 March and is net due after 30 days, on 31 March, just within the date
        // typed. Together with the customer's credit that makes two items.
        ui.services.ExpectMessage(QStringLiteral("Es wurden 2 OP übernommen."), mrOk);
        taste(d->sbAddAll, Qt::Key_Space);
        QStringList zeilen;
        for (int i = 0; i < d->lvZahlOP->topLevelItemCount(); ++i)
            zeilen << d->lvZahlOP->topLevelItem(i)->text(0) + u'|' + d->lvZahlOP->topLevelItem(i)->text(2);
        zeilen.sort();
        EXPECT_EQ(zeilen, (QStringList {QStringLiteral("20001|") + zahl("80"), QStringLiteral("33001|") + zahl("100")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(liste->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);

    // Collections and dunning offer no "Ku" to the user.
    for (const auto& [befehl, editor] : {std::pair {"miAuswertungenKundenEinziehungsvorschlaege", "fmZahlungsverkehrEinziehungD"},
                                         std::pair {"miAuswertungenKundenMahnwesen", "fmZahlungsverkehrMahnungD"}}) {
        // The same checks run for the collection and for the dunning command. Each has a list of
        // its own, and Insert in that list opens the editor of its mode.
        TfmZahlungsverkehrB* l = menue(befehl);
        ASSERT_NE(l, nullptr);
        ui.services.ExpectModal(QString::fromLatin1(editor), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            EXPECT_FALSE(d->sbAddOther->isVisibleTo(d)) << editor;
            // Leaving with Escape before an item was taken keeps no run, so the two rounds leave
            // nothing behind for the later steps.
            taste(d->edBezeichnung, Qt::Key_Escape);
        });
        taste(l->lvData, Qt::Key_Insert);
    }
    // The internal administrator collects from vendors too: "Ku" lists their accounts.
    InternerAdmin = true;
    // InternerAdmin is a global switch. The guard turns it off again even if an assertion ends the
    // test, so the tests that follow see an ordinary user.
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    TfmZahlungsverkehrB* einzug = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(einzug, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_TRUE(d->sbAddOther->isVisibleTo(d));
        taste(d->edBezeichnung, Qt::Key_F11);
        // In a collection the button opens the item choice directly, without the menu used in the
        // payment editor. The choice must list vendors here, not the customers, and R1 is the one
        // open item of the one vendor.
        ui.services.ExpectModal(QStringLiteral("fmOPAuswahl"), [&](TFormBase* a) {
            auto* w = static_cast<TfmOPAuswahl*>(a);
            EXPECT_EQ(spalte(w->lvMaster, 0), QStringList {QStringLiteral("33001")});
            EXPECT_EQ(spalte(w->lvOPHeader, 1), QStringList {QStringLiteral("R1")});
            taste(w->lvOPHeader, Qt::Key_Escape);
        });
        taste(d->sbAddOther, Qt::Key_Space);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0) << "cancelled: nothing added";
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(einzug->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Ku" of collections and dunning is the internal administrator's, drawn red: it chooses the
// vendors' items; in a collection the chosen credit note is collected on a line of its vendor.
TEST_F(ZahlungsvorschlagFenster, TheInternalAdministratorsKuOfCollectionsAndDunningChoosesVendorItems)
{
    // The customer is made collectable although only vendor items are chosen below. The house
    // bank's data for collections are needed as well, since no message about missing ones is
    // expected when the editors open.
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    // The vendor's credit note: money the vendor owes.
    gutschrift("G1", "100", fensterTag(3, 1));
    // Set before the windows are opened, because the visibility of the button is checked as soon
    // as the editor is there.
    InternerAdmin = true;
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    for (const auto& [befehl, editor] : {std::pair {"miAuswertungenKundenEinziehungsvorschlaege", "fmZahlungsverkehrEinziehungD"},
                                         std::pair {"miAuswertungenKundenMahnwesen", "fmZahlungsverkehrMahnungD"}}) {
        SCOPED_TRACE(editor);
        // The text is wrapped for the comparison, since comparing two char pointers would compare
        // addresses and not the words.
        const bool einzug = QByteArray(editor) == "fmZahlungsverkehrEinziehungD";
        TfmZahlungsverkehrB* l = menue(befehl);
        ASSERT_NE(l, nullptr);
        ui.services.ExpectModal(QString::fromLatin1(editor), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            ASSERT_TRUE(d->sbAddOther->isVisibleTo(d));
            // The red colour is read from the button's style sheet, the one place where the mark
            // of an administrator's function can be checked without a screen.
            EXPECT_TRUE(d->sbAddOther->styleSheet().contains(QStringLiteral("red")));
            taste(d->edBezeichnung, Qt::Key_F11);
            ui.services.ExpectModal(QStringLiteral("fmOPAuswahl"), [&](TFormBase* a) {
                auto* w = static_cast<TfmOPAuswahl*>(a);
                EXPECT_EQ(spalte(w->lvMaster, 0), QStringList {QStringLiteral("33001")});
                ASSERT_EQ(spalte(w->lvOPHeader, 1), QStringList {QStringLiteral("G1")});
                // The dunning round only looks at the choice and cancels it. The collection round
                // goes on and takes the credit note, so each round follows its own branch again
                // after the window has closed.
                if (!einzug) {
                    taste(w->lvOPHeader, Qt::Key_Escape);
                    return;
                }
                w->lvOPHeader->setCurrentItem(w->lvOPHeader->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect);
                taste(w->lvOPHeader, Qt::Key_F12);
            });
            taste(d->sbAddOther, Qt::Key_Space);
            EXPECT_EQ(ui.services.Pending(), 0);
            if (einzug) {
                ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
                // Only the beginning of the text is compared, because a collection line can carry
                // the letter of its collection kind behind the account number.
                EXPECT_TRUE(d->lvZahlOP->topLevelItem(0)->text(0).startsWith(QStringLiteral("33001")));
                // The vendor gave no direct-debit mandate: its line stays red.
                ui.services.ExpectMessage(QStringLiteral("Bei den Rot markierten Zeilen"), stammtest::kJa);
                taste(d->lvZahlOP, Qt::Key_F12);
            } else {
                // Cancelling the choice must leave the lines untouched. The editor is then closed
                // with Escape, so the dunning round needs no answer about red lines.
                EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0) << "cancelled: nothing added";
                taste(d->edBezeichnung, Qt::Key_Escape);
            }
        });
        taste(l->lvData, Qt::Key_Insert);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

// "Optimiert" leaves the items nothing is left to pay of without a candidate row; unchecked they
// get one, which the right list still hides.
TEST_F(ZahlungsvorschlagFenster, OptimiertLeavesItemsWithNothingLeftToPayOutOfTheCandidateRows)
{
    // R1 is taken into the run before the editor opens, so nothing is left to pay of it. R2 is
    // untouched. The box decides whether R1 gets a candidate row at all.
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t r2 = rechnung("R2", "200", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    ASSERT_NE(hinzufuegen(laufID, r1).detailID, 0);
    // The rows are read from the table behind the list, not from the list itself. The list hides
    // R1 in both cases, so it could not show the difference. Other modes may have rows in the same
    // table, therefore the filter on zvZahlung.
    const auto zeilen = [] {
        std::vector<int32_t> ops;
        TBaseTmpLieferantOP t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            if (t.LZVModus_Nr() == zvZahlung)
                ops.push_back(t.fOP_Header_ID);
        std::sort(ops.begin(), ops.end());
        return ops;
    };
    TfmZahlungsverkehrB* liste = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(liste && liste->AktuellerLauf() == laufID);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // A stored proposal opens on its candidates.
        EXPECT_TRUE(d->cbOptimiert->isChecked());
        EXPECT_EQ(zeilen(), std::vector<int32_t> {r2});
        taste(d->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        // The box stands on the filter page, so F11 had to lead back there first. The change takes
        // effect only when the next F11 builds the rows.
        taste(d->cbOptimiert, Qt::Key_Space);
        taste(d->edBezeichnung, Qt::Key_F11);
        // The helper returns the ids in ascending order. min and max put the expected ids in the
        // same order, so the test does not assume that R1 has the smaller id.
        EXPECT_EQ(zeilen(), (std::vector<int32_t> {std::min(r1, r2), std::max(r1, r2)}));
        // With the box unchecked R1 has a row, but the list still leaves it out: the row exists
        // and there is nothing of it to take.
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R2")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(liste->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The second entry of the "Ku" menu leads to a window where one item is picked. Most of the test
// is about that window: its balances, its account search and its two linked boxes. At the end the
// credit of 80 must arrive in the run alone, without the customer's other invoice.
TEST_F(ZahlungsvorschlagFenster, ASingleCreditIsChosenInTheItemChoiceOfKu)
{
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    rechnung("R1", "100", fensterTag(3, 1));
    const int32_t gut = kundenBeleg("G1", "80", true);
    kundenBeleg("K2", "50");
    ASSERT_FALSE(HasFatalFailure());
    // A second customer without any item. It shows how an account without a balance is displayed,
    // and that nothing can be taken from it.
    kundeMitAdresse("20009");
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* liste = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(liste, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // Queued before the menu is opened, since choosing its entry opens this window at once.
        // The driver stands here, above the keys that lead to it.
        ui.services.ExpectModal(QStringLiteral("fmOPAuswahl"), [&](TFormBase* a) {
            auto* w = static_cast<TfmOPAuswahl*>(a);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("OP-Auswahl"));
            // The customers with their balance: the credit of 80 against the invoice of 50.
            ASSERT_EQ(spalte(w->lvMaster, 0), (QStringList {QStringLiteral("20001"), QStringLiteral("20009")}));
            // The credit of 80 counts as -80 and the invoice of 50 as +50, which gives -30. The
            // customer without items shows a dash and not a zero.
            EXPECT_EQ(spalte(w->lvMaster, 2), (QStringList {zahl("-30"), QStringLiteral("-")}));
            QStringList posten = spalte(w->lvOPHeader, 1);
            posten.sort();
            EXPECT_EQ(posten, (QStringList {QStringLiteral("G1"), QStringLiteral("K2")}));
            // "Konto Suchen:" shows the account typed; one without items gives nothing to take.
            QApplication::setActiveWindow(w);
            QApplication::processEvents();
            // Leaving the field starts the search: the list goes to the account found, takes the
            // focus, and the field is emptied for the next search. Focus handling needs an active
            // window, hence the activation before.
            tippe(w->edKontoSuche, QStringLiteral("20009"));
            EXPECT_EQ(w->lvMaster->currentItem(), w->lvMaster->topLevelItem(1));
            EXPECT_TRUE(w->edKontoSuche->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), w->lvMaster);
            EXPECT_EQ(w->lvOPHeader->topLevelItemCount(), 0);
            ui.services.ExpectMessage(QStringLiteral("Es ist kein OP Ausgewählt!"), mrOk);
            // F12 with no item chosen is refused with the message. The window stays open, as the
            // steps that follow still work in it.
            taste(w->lvMaster, Qt::Key_F12);
            // A negative balance is a balance; without a balance there is no negative one.
            taste(w->cbNurNegativSaldo, Qt::Key_Space);
            // The two boxes are linked. Checking the one for negative balances also checks the one
            // for balances in general, and clearing the general one clears the negative one. Every
            // state in between would contradict itself.
            EXPECT_TRUE(w->cbNurSaldo->isChecked());
            EXPECT_EQ(spalte(w->lvMaster, 0), QStringList {QStringLiteral("20001")});
            taste(w->cbNurSaldo, Qt::Key_Space);
            EXPECT_FALSE(w->cbNurNegativSaldo->isChecked());
            EXPECT_EQ(w->lvMaster->topLevelItemCount(), 2);
            // A text past every account: the list stays, the field is emptied; F4 opens the
            // account search.
            w->lvMaster->setCurrentItem(w->lvMaster->topLevelItem(1));
            tippe(w->edKontoSuche, QStringLiteral("99999"));
            // There is no account from 99999 on, so the list stays on the row set just before. The
            // field is emptied all the same, as after a search that succeeds.
            EXPECT_EQ(w->lvMaster->currentItem(), w->lvMaster->topLevelItem(1));
            EXPECT_TRUE(w->edKontoSuche->text().isEmpty());
            ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [](TFormBase* k) {
                QApplication::setActiveWindow(k);
                QApplication::processEvents();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            });
            taste(w->edKontoSuche, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0);
            w->lvMaster->setCurrentItem(w->lvMaster->topLevelItem(0));
            // The credit note is looked up by its number, because its position among the
            // customer's items is not fixed. It alone is marked, so K2 stays out of the run.
            for (int i = 0; i < w->lvOPHeader->topLevelItemCount(); ++i)
                if (w->lvOPHeader->topLevelItem(i)->text(1) == QStringLiteral("G1"))
                    w->lvOPHeader->setCurrentItem(w->lvOPHeader->topLevelItem(i), 0, QItemSelectionModel::ClearAndSelect);
            taste(w->lvOPHeader, Qt::Key_F12);
        });
        taste(d->sbAddOther, Qt::Key_Space);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(m, d->pmKu);
        // Down is pressed twice, as the item choice is the second entry of the menu. The first
        // adds all customers with a negative balance.
        QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Down);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("20001")});
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("80")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(liste->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    // One detail record is expected in the run, and it must point to the credit note. The amount
    // of 80 in the window alone would not prove which item was taken.
    TZahlungsZeileDetail zd;
    zd.GetPB()->SetStatusFilter({4, 9});
    zd.GetPB()->First();
    ASSERT_EQ(zd.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(zd.fOP_Header_ID), gut);
}

// The run's vendor is also a customer, and the two accounts are linked for offsetting. The vendor
// is owed 1,000 and owes 300, so one line pays 700 and settles both items. The test checks the
// line, the bank and both accounts.
TEST_F(ZahlungsvorschlagFenster, ACustomersInvoiceIsOffsetInItsOffsetVendorsLine)
{
    // The customer's offset vendor is the run's vendor; the customer owes an invoice of 300.00.
    alsGegenverrechnungDesKunden();
    const int32_t r1 = rechnung("R1", "1000", fensterTag(3, 1));
    const int32_t k1 = kundenBeleg("K1", "300");
    ASSERT_FALSE(HasFatalFailure());
    neuerLauf(fensterTag(3, 10));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // The offset customer's invoice is a candidate beside the vendor's.
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("K1")}));
        ui.services.ExpectMessage(QStringLiteral("Alle 2 markierten Datensätze übernehmen?"), stammtest::kJa);
        alleMarkieren(d->lvJournalOP);
        taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
        // One line of the vendor pays the invoice less what the customer owes.
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("33001")});
        // 1,000 less 300 gives 700. The count of 2 shows that the customer's invoice is a real
        // item of the line and not just a deduction.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("700")});
        EXPECT_EQ(spalte(d->lvZahlOP, 4), QStringList {QStringLiteral("2")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(spalte(b->lvData, 6), QStringList {zahl("700")});

    // Paid: the bank pays 700.00, both items are settled, the accounts offset each other.
    const Currency bankVorher = saldo(bankKto);
    // The dialog reads the stored run, so its total is the net 700 as well. Neither invoice has a
    // discount that could change it.
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVBuchungsDialog*>(f);
        EXPECT_EQ(d->edGesBetrag->text(), zahl("700"));
        tippe(d->edBelegdatum, QStringLiteral("12.03.2024"));
        tippe(d->edBelegnummer, QStringLiteral("ZV10"));
        taste(d->edBelegnummer, Qt::Key_F12);
    });
    taste(b->nbBezahlen, Qt::Key_Space);
    // Only 700 left the bank, yet 1,000 and 300 are both closed. The missing 300 moves between the
    // vendor's and the customer's account, which is why both balances below have to be zero.
    EXPECT_EQ(offenerBetrag(r1), Currency());
    EXPECT_EQ(offenerBetrag(k1), Currency());
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-700"));
    EXPECT_EQ(saldo(lief), Currency());
    EXPECT_EQ(saldo(kundeKto), Currency());
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gebucht")});
}

// A run is deleted in two states. As an issued run it first gives a warning and then asks; set
// back to a proposal it only asks. In the end the run and its traces on the item are gone, but not
// the item.
TEST_F(ZahlungsvorschlagFenster, DeletingARunRemovesItsProposalsAndAnIssuedRunWarnsFirst)
{
    const int32_t id = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, id);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    // The status is written directly to the database, before the list is opened, so the list reads
    // the run as already issued. No payment file has to be made for that.
    zv.SStatus_Nr(zsErledigt);
    gebucht([&] { zv.GetPB()->Update(); });
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->nbZuruecksetzen->isEnabled());
    // "No" at the confirmation keeps the run.
    ui.services.ExpectMessage(QStringLiteral("Dieser Zahlungsvorschlag wurde bereits für die Zahlung ausgegeben"), mrOk);
    // The two messages come in this order: the warning, which can only be confirmed, and then the
    // question. Answering the question with no must keep the run.
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kNein);
    taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
    // Back to proposal, then deleted without the warning.
    taste(b->nbZuruecksetzen, Qt::Key_Space);
    // The reset button has turned the issued run into a proposal again. Only one message is
    // therefore queued for the next Del.
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Vorschlag")});
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), stammtest::kJa);
    taste(b->lvData, Qt::Key_Delete);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    // The amount of 100 is fully open again. The movements from which the item arose must not be
    // deleted together with those of the proposal, as the count below separates them by status.
    EXPECT_EQ(offenerBetrag(id), C("100"));
    // The proposal movements went with the run.
    int vorschlaege = 0;
    // All movements are walked and those of this item with the status of a proposal are counted.
    // Any left over would still reserve the item for a run that no longer exists.
    TBaseOPBewegung mv;
    mv.GetPB()->SetStatusFilter({4, 9});
    for (mv.GetPB()->First(); mv.GetPB()->status() == 0; mv.GetPB()->Next())
        if (int32_t(mv.fOPHeader_ID) == id && mv.LZahlungsstatus_Nr() == zsVorschlag)
            ++vorschlaege;
    EXPECT_EQ(vorschlaege, 0);
}

// Holds the one scenario that two tests share. They differ only in how the automatic calculation
// is started, by the button or by Ctrl+A, so the rest is written once and the start is handed in.
class AutomatischFenster : public ZahlungsvorschlagFenster {
protected:
    // The due items by the date of the due-date dialog that befehl opens in the run's editor.
    void faelligeAutomatisch(const std::function<void(TfmZahlungsverkehrD*)>& befehl)
    {
        // Without discount an item is net due 30 days after its value date: R1 on 31 March, R2 on
        // 19 April. R1's discount ends on 15 March, so it is due in any case by the date typed
        // below.
        rechnung("R1", "100", fensterTag(3, 1), "2", 14);
        rechnung("R2", "200", fensterTag(3, 20));
        const int32_t laufID = neuerLauf(fensterTag(3, 10));
        TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
        ASSERT_NE(b, nullptr);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            EXPECT_EQ(d->lvJournalOP->topLevelItemCount(), 2);
            // Due by 31 March with discount: the first item only (the second is due in April).
            ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
                auto* z = static_cast<TfmZahlungsFrist*>(frist);
                // The dialog proposes the date of the run and has the discount box checked. Only
                // the date is changed, so the calculation runs with the discount setting that was
                // offered.
                EXPECT_EQ(z->edDatum->text(), QStringLiteral("10.03.2024"));
                EXPECT_TRUE(z->cbSkonto->isChecked());
                tippe(z->edDatum, QStringLiteral("31.03.2024"));
                taste(z->edDatum, Qt::Key_F12);
            });
            ui.services.ExpectMessage(QStringLiteral("Es wurden 1 OP übernommen."), mrOk);
            // The command runs here, after the dialog and the message are both queued. It must
            // open the due-date dialog by itself and must not close the editor, because the checks
            // that follow still read its lists.
            befehl(d);
            // Paid in full: at 31 March the discount period is over.
            EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("100")});
            // R2 stays a candidate. The automatic calculation only takes what is due and leaves
            // the other rows where they are.
            EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R2")});
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
        EXPECT_EQ(spalte(b->lvData, 6), QStringList {zahl("100")});
        (void)laufID;
    }
};

TEST_F(AutomatischFenster, DueItemsAreAddedAutomaticallyAfterTheDueDateDialog)
{
    faelligeAutomatisch([](TfmZahlungsverkehrD* d) { taste(d->sbAddAll, Qt::Key_Space); });
}

// In this list Ctrl+A does not mark all rows but starts the automatic calculation. The shared
// scenario proves it: marking alone would open no dialog and take nothing.
TEST_F(AutomatischFenster, CtrlAOnTheCandidatesCalculatesAutomaticallyToo)
{
    faelligeAutomatisch([](TfmZahlungsverkehrD* d) { taste(d->lvJournalOP, Qt::Key_A, Qt::ControlModifier); });
}

// The batch spreads due items over several proposals, one for each chosen weekday in the coming
// days. With "pay ahead" an item due between two such days goes into the earlier one. The batch is
// run twice, and the second time it must continue from what the first stored.
TEST_F(ZahlungsvorschlagFenster, DueItemsOfTheComingDaysGetOneProposalPerChosenWeekday)
{
    // Net due (30 days) on Wednesday 13, Thursday 14, Sunday 17 and Monday 18 March; the run
    // starts on Monday 11 March.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    // 2024 is a leap year, so 30 days after 12 February is 13 March. The four items fall due on
    // 13, 14, 17 and 18 March, placed around the payment days Monday and Thursday.
    const int32_t mi = rechnung("R1", "100", fensterTag(2, 12));
    const int32_t don = rechnung("R2", "200", fensterTag(2, 13));
    const int32_t so = rechnung("R3", "300", fensterTag(2, 16));
    const int32_t mo = rechnung("R4", "400", fensterTag(2, 17));
    neuerLauf(fensterTag(3, 11));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // Presses the box only if it is not yet in the wanted state. The caller names the state and
    // need not know what the dialog proposed.
    const auto haken = [](QCheckBox* c, bool an) {
        if (c->isChecked() != an)
            taste(c, Qt::Key_Space);
        EXPECT_EQ(c->isChecked(), an) << c->objectName().toStdString();
    };
    const auto tage = [](TfmZahlungsFrist* z, const char* n) {
        QApplication::setActiveWindow(z);
        z->nbTage->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(z->nbTage, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(z->nbTage, QString::fromLatin1(n));
        EXPECT_EQ(z->nbTage->value(), QString::fromLatin1(n).toInt());
    };
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(d->lvJournalOP->topLevelItemCount(), 4);
        ASSERT_TRUE(d->sbAddAllBatch->isVisible());
        ASSERT_TRUE(d->sbAddAllBatch->isEnabled());
        // Monday and Thursday over 6 days, paying ahead.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            auto* z = static_cast<TfmZahlungsFrist*>(frist);
            EXPECT_TRUE(z->pnTage->isVisible());
            EXPECT_EQ(z->edDatum->text(), QStringLiteral("11.03.2024"));
            // The values a first batch starts with: 13 days, Monday, Wednesday and Friday, paying
            // ahead. The user's changes to all of them must be offered the next time.
            EXPECT_EQ(z->nbTage->value(), 13);
            EXPECT_EQ(z->FWochentage, (QList<int> {1, 3, 5}));
            EXPECT_TRUE(z->cbVorabBezahlen->isChecked());
            // A weekend day leaves nothing to pay ahead.
            haken(z->cbWochentag[5], true);
            EXPECT_FALSE(z->cbVorabBezahlen->isChecked());
            EXPECT_FALSE(z->cbVorabBezahlen->isEnabled());
            haken(z->cbWochentag[5], false);
            EXPECT_TRUE(z->cbVorabBezahlen->isEnabled());
            haken(z->cbVorabBezahlen, true);
            // The boxes count from 0 and the list of weekdays from 1, with Monday as 1. Clearing
            // boxes 2 and 4 removes Wednesday and Friday, checking box 3 adds Thursday, and {1, 4}
            // is left.
            haken(z->cbWochentag[2], false);
            haken(z->cbWochentag[4], false);
            haken(z->cbWochentag[3], true);
            EXPECT_EQ(z->FWochentage, (QList<int> {1, 4}));
            // Six days from 11 March reach to 17 March. R4, due on the 18th, is just outside, and
            // the second Monday is outside as well.
            tage(z, "6");
            taste(z->edDatum, Qt::Key_F12);
        });
        // R1, due on the 13th, goes into Monday's proposal. R2, due on the 14th, and R3, due on
        // Sunday the 17th, go into Thursday's. That makes three items in two proposals.
        ui.services.ExpectMessage(QStringLiteral("Es wurden 3 OP übernommen.\r\n2 Zahlungsvorschläge wurden angelegt."), mrOk);
        taste(d->sbAddAllBatch, Qt::Key_Space);
        // Back on the Monday proposal: the items due up to Wednesday.
        EXPECT_EQ(d->edDatum->text(), QStringLiteral("11.03.2024"));
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("100")});

        // The loaded proposal starts in the filter state; F11 lists the remaining candidate.
        EXPECT_FALSE(d->sbAddAllBatch->isEnabled());
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R4")});
        // The user's weekdays, days and paying ahead come back; a seventh day adds the next Monday.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            auto* z = static_cast<TfmZahlungsFrist*>(frist);
            EXPECT_EQ(z->nbTage->value(), 6);
            EXPECT_EQ(z->FWochentage, (QList<int> {1, 4}));
            EXPECT_TRUE(z->cbVorabBezahlen->isChecked());
            // With seven days the window ends on 18 March, which is a Monday and so a payment day.
            // R4 falls due on that very day and gets a proposal of its own.
            tage(z, "7");
            taste(z->edDatum, Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("Es wurden 1 OP übernommen."), mrOk);
        taste(d->sbAddAllBatch, Qt::Key_Space);
        // The editor now shows the new proposal of 18 March, not the one it started from, which
        // got nothing in this round.
        EXPECT_EQ(d->edDatum->text(), QStringLiteral("18.03.2024"));
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("400")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);

    // The stored proposals by date with their items; the empty ones are gone.
    QMap<QString, QList<int32_t>> laeufe;
    TBaseZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    // Reading the map at a new key creates an empty entry. Each stored run therefore appears with
    // its date even if it has no items, and a left-over empty proposal makes the comparison at the
    // end fail.
    for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next())
        laeufe[zv.LDatum().ToDate().toString(QStringLiteral("dd.MM."))];
    TBaseZahlungsZeileDetail dt;
    dt.GetPB()->SetStatusFilter({4, 9});
    // Each detail is followed up to its line and from there to its run, whose date is the key. An
    // item is thus listed under the day on which it will really be paid.
    for (dt.GetPB()->First(); dt.GetPB()->status() == 0; dt.GetPB()->Next()) {
        TBaseZahlungsverkehrZeile z;
        ASSERT_TRUE(OPLiesID(z, dt.fZahlungsZeile_ID));
        ASSERT_TRUE(OPLiesID(zv, z.fZahlungsverkehr_ID));
        QList<int32_t>& ops = laeufe[zv.LDatum().ToDate().toString(QStringLiteral("dd.MM."))];
        ops << dt.fOP_Header_ID;
        std::sort(ops.begin(), ops.end());
    }
    // Sorted like the lists in the map, because the order of the two ids is not taken for granted.
    QList<int32_t> zweite {don, so};
    std::sort(zweite.begin(), zweite.end());
    EXPECT_EQ(laeufe, (QMap<QString, QList<int32_t>> {{QStringLiteral("11.03."), {mi}}, {QStringLiteral("14.03."), zweite},
                                                      {QStringLiteral("18.03."), {mo}}}));
}

// Three vendors are chosen so that number, matchcode and postcode order them differently. The
// chosen order belongs to the run, not to the user: it is stored with the run and shown when the
// run is opened again.
TEST_F(ZahlungsvorschlagFenster, TheLinesAreOrderedByNumberMatchcodeOrPlaceAsTheRunKeeps)
{
    // 33001 "ZETA" in 1010 Wien, 34001 "ALPHA" in 8010 Graz, 35001 "MITTE" in 4020 Linz.
    const auto adresse = [&](int32_t kto, const char* mc, const char* plz, const char* ort) {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kto));
        TBaseAdresse a;
        // The address hangs either on the account itself or on the account's vendor. The account's
        // own one is used if there is one, otherwise the vendor's.
        ASSERT_TRUE(OPLiesID(a, k.fAdresse_ID != 0 ? int32_t(k.fAdresse_ID) : int32_t(k.fLieferant_Adresse_ID)));
        a.SMatchcode(QString::fromLatin1(mc));
        a.SPlz(QString::fromLatin1(plz));
        a.SOrt(QString::fromLatin1(ort));
        gebucht([&] { a.GetPB()->Update(); });
        // A domestic bank connection, as the fixture's vendor has one.
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
        // Only a vendor without a bank connection gets one. The first vendor has its own and keeps
        // it.
        if (l.fAdresse_Bank_ID == 0) {
            l.fAdresse_Bank_ID = bankverbindung(k.fLieferant_Adresse_ID, "AT483200000012345864");
            gebucht([&] { l.GetPB()->Update(); });
        }
    };
    const int32_t zweiter = weitererLieferant("34001"), dritter = weitererLieferant("35001");
    adresse(lief, "ZETA", "1010", "Wien");
    adresse(zweiter, "ALPHA", "8010", "Graz");
    adresse(dritter, "MITTE", "4020", "Linz");
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    // Each vendor has one amount: 100 for 33001, 200 for 34001, 300 for 35001. The amounts can
    // therefore stand for the vendors when the order of the lines is checked.
    hinzufuegen(laufID, rechnung("R1", "100", fensterTag(3, 1)));
    hinzufuegen(laufID, rechnung("R2", "200", fensterTag(3, 1), "0", 0, zweiter));
    hinzufuegen(laufID, rechnung("R3", "300", fensterTag(3, 1), "0", 0, dritter));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    struct Fall {
        const char* knopf;
        TSortiertNach nach;
        const char* titel;
        QStringList erste, betraege;
    };
    // By postcode the order is 1010, 4020, 8010, so ZETA, MITTE, ALPHA, while the first column
    // still shows the matchcode. The number order stands last, so that it too has to be set by its
    // button and is not just the state the run started in.
    const Fall faelle[] = {
        {"rbSortMatchcode", snMatchcode, "Matchcode", {"ALPHA", "MITTE", "ZETA"}, {zahl("200"), zahl("300"), zahl("100")}},
        {"rbSortPlzOrt", snPlzOrt, "Matchcode", {"ZETA", "MITTE", "ALPHA"}, {zahl("100"), zahl("300"), zahl("200")}},
        {"rbSortKtonr", snKtonr, "Konto-Nr.", {"33001", "34001", "35001"}, {zahl("100"), zahl("200"), zahl("300")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.knopf);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(fm);
            auto* knopf = d->findChild<QRadioButton*>(QString::fromLatin1(f.knopf));
            ASSERT_NE(knopf, nullptr);
            taste(knopf, Qt::Key_Space);
            EXPECT_TRUE(knopf->isChecked());
            EXPECT_EQ(d->lvZahlOP->headerItem()->text(0), QString::fromLatin1(f.titel));
            EXPECT_EQ(spalte(d->lvZahlOP, 0), f.erste);
            EXPECT_EQ(spalte(d->lvZahlOP, 2), f.betraege);
            // After sorting the list stands on its first line, not on the line that was current
            // before.
            EXPECT_EQ(d->lvZahlOP->currentItem(), d->lvZahlOP->topLevelItem(0));
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
        // The order is read from the stored run, and then the editor is opened once more. Both are
        // needed: the first proves that it is saved, the second that it is used.
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, laufID));
        EXPECT_EQ(zv.LSortiert_Nach_Nr(), f.nach);
        // Opened again, the run shows its order.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(fm);
            EXPECT_TRUE(d->findChild<QRadioButton*>(QString::fromLatin1(f.knopf))->isChecked());
            EXPECT_EQ(spalte(d->lvZahlOP, 2), f.betraege);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
    }
}

// Two items on one line are spread over two lines by allowing one item per line. The number typed
// is also kept in the run, so that later additions follow it.
TEST_F(ZahlungsvorschlagFenster, SplittingAgainSpreadsALineByTheItemsPerLine)
{
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1)), r2 = rechnung("R2", "300", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, r1);
    hinzufuegen(laufID, r2);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(spalte(d->lvZahlOP, 4), QStringList {QStringLiteral("2")});
        // The number alone changes nothing. The existing line is divided only when the button for
        // a new division is pressed.
        tippe(d->edAnzOP, QStringLiteral("1"));
        taste(d->nbNeuAufteilen, Qt::Key_Space);
        // The larger payment first.
        EXPECT_EQ(spalte(d->lvZahlOP, 2), (QStringList {zahl("300"), zahl("100")}));
        EXPECT_EQ(spalte(d->lvZahlOP, 4), (QStringList {QStringLiteral("1"), QStringLiteral("2:1")}));
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    EXPECT_EQ(zv.fAnz_OP_Pro_Zeile, 1);
}

// A new run takes the items per line its house bank sets for the run's kind, also after another
// kind is chosen; the run keeps the number once an item is in.
TEST_F(ZahlungsvorschlagFenster, ANewRunTakesTheItemsPerLineOfItsHouseBankForItsKind)
{
    {
        // The three kinds get different numbers, 3, 5 and 7. Whichever appears in the editor
        // therefore tells which setting it came from. The record is kept in its own block, as it
        // is needed only for this update.
        THausbank hb;
        ASSERT_TRUE(OPLiesID(hb, hausbank));
        hb.fUeb_SEPA_Zeilen = 3;
        hb.fScheck_Ausl_Zeilen = 5;
        hb.fEinz_SEPA_Zeilen = 7;
        gebucht([&] { hb.GetPB()->Update(); });
    }
    rechnung("R1", "100", fensterTag(3, 1));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(TZV_Zahlart(d->edLiZahlart->currentData().toInt()), zzSEPAUeberw);
        EXPECT_EQ(d->edAnzOP->text(), QStringLiteral("3"));
        // Up selects the entry before the SEPA transfer in the list, the foreign cheque. The run
        // has no item yet, so the number of items per line follows the kind, from 3 to 5.
        taste(d->edLiZahlart, Qt::Key_Up);
        ASSERT_EQ(TZV_Zahlart(d->edLiZahlart->currentData().toInt()), zzAuslandscheck);
        EXPECT_EQ(d->edAnzOP->text(), QStringLiteral("5"));
        taste(d->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), 1);
        d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(0));
        // The vendor's item is a SEPA transfer: added to this run all the same.
        ui.services.ExpectMessage(QStringLiteral("Die Zahlart des OP (SEPA-Überweisung, SEPA-Überweisung) unterscheidet sich"), stammtest::kNein);
        // The question about the different kind is answered with no, which takes the item into
        // this run instead of one of its own kind. From here on the run has a line.
        taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, b->AktuellerLauf()));
    // Kind and number are read from the stored run, so the value taken from the house bank was
    // really saved with it.
    EXPECT_EQ(zv.LZV_Zahlart_Nr(), zzAuslandscheck);
    EXPECT_EQ(zv.fAnz_OP_Pro_Zeile, 5);

    TfmZahlungsverkehrB* e = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(e, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (Gläubigeridentifikation) in der "), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(d->edAnzOP->text(), QStringLiteral("7"));
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(e->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The house bank of the test has no creditor id, which a SEPA direct debit needs. The user is
// told, but the editor opens all the same, and closing it without an item must leave the list
// empty.
TEST_F(ZahlungsvorschlagFenster, TheCollectionListOpensItsEditorWhichWarnsOfMissingSepaData)
{
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Einziehungsvorschläge"));
    // The house bank has IBAN and BIC but no creditor id: the new SEPA direct debit warns.
    ui.services.ExpectMessage(QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (Gläubigeridentifikation) in der "), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Einziehungsvorschlag"));
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgEinzieher);
        // Both selections of the payment kind exist in the one editor class. The mode decides
        // which one is shown: the customers' kinds here, the vendors' kinds in a payment.
        EXPECT_TRUE(d->edKuZahlart->isVisibleTo(d));
        EXPECT_FALSE(d->edLiZahlart->isVisibleTo(d));
        EXPECT_EQ(TZV_Zahlart(d->edKuZahlart->currentData().toInt()), zzSEPAEinzug);
        // Closed without an item: no run is kept.
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
}

// The helper books two invoices, R1 for the first vendor and R2 for the vendor passed in. R2 is
// older, so account order gives R1, R2 and date order gives R2, R1. Switching back proves that
// neither order is lost.
TEST_F(ZahlungsvorschlagFenster, TheCandidatesAreSortedByAccountOrByDate)
{
    TfmZahlungsverkehrB* b = zweiRechnungenImLauf(weitererLieferant("34001"));
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_TRUE(d->rbTmpSortKtonr->isChecked());
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        taste(d->rbTmpSortDatum, Qt::Key_Space);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R2"), QStringLiteral("R1")}));
        taste(d->rbTmpSortKtonr, Qt::Key_Space);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
}

// The account search opened with F4 returns an account, and the box on the page decides whether
// its number or its matchcode is put into the field.
TEST_F(ZahlungsvorschlagFenster, F4OnTheAccountRangeChoosesTheAccountByNumberOrMatchcode)
{
    lieferantenMatchcode(lief, "MÜLLER");
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        // Typed text stays a range bound as it is.
        tippe(d->edZABisKonto, QStringLiteral("4"));
        EXPECT_EQ(d->edZABisKonto->text(), QStringLiteral("4"));
        for (const auto& [nachMatchcode, erwartet] : {std::pair {false, "33001"}, std::pair {true, "MÜLLER"}}) {
            // The box may still have the state of the round before, so it is pressed only if it
            // differs from the state wanted.
            if (d->cbZAnachMatchcode->isChecked() != nachMatchcode)
                taste(d->cbZAnachMatchcode, Qt::Key_Space);
            ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [](TFormBase* k) {
                auto* s = static_cast<TfmKontoSucheB*>(k);
                QApplication::setActiveWindow(s);
                // The search has to offer vendor accounts only, since the field belongs to the
                // page for vendor payments.
                EXPECT_EQ(s->FuerKontoArt(), int(kaLieferantenkonto));
                s->lvData->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(s->lvData, Qt::Key_Return);
            });
            // Emptied, so that the text found afterwards can only come from the search and is not
            // left from the round before.
            d->edZAVonKonto->clear();
            taste(d->edZAVonKonto, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0) << nachMatchcode;
            EXPECT_EQ(d->edZAVonKonto->text(), QString::fromUtf8(erwartet)) << nachMatchcode;
        }
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// What the search does depends on the order of the list. In account order an account without a row
// of its own changes nothing. In the other orders the search falls back to the matchcode of the
// account, so 35001 leads to the row of the vendor that has the same one.
TEST_F(ZahlungsvorschlagFenster, TheAccountSearchFindsTheAccountsRowOrOutsideAccountOrderItsMatchcode)
{
    // A third vendor without items shares the first's matchcode.
    const int32_t anderer = weitererLieferant("34001");
    const int32_t ohneOP = weitererLieferant("35001");
    lieferantenMatchcode(lief, "MÜLLER");
    lieferantenMatchcode(anderer, "ALPHA");
    lieferantenMatchcode(ohneOP, "MÜLLER");
    TfmZahlungsverkehrB* b = zweiRechnungenImLauf(anderer);
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // Gives the number of the item the list stands on, or an empty text if no row is current,
        // so a lost selection shows up as a failed comparison and not as a crash.
        const auto aktuell = [d] { return d->lvJournalOP->currentItem() ? d->lvJournalOP->currentItem()->text(3) : QString(); };
        ASSERT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        ASSERT_TRUE(d->edKontoSuche->isEnabled());
        // Leaving the field is seen by the active window only.
        QApplication::setActiveWindow(d);
        d->edKontoSuche->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(d->edKontoSuche, QStringLiteral("m"));
        EXPECT_EQ(d->edKontoSuche->text(), QStringLiteral("M")) << "searched in upper case";
        QTest::keyClick(d->edKontoSuche, Qt::Key_Backspace);
        // In account order only the account's own row is found; the field empties, the list has the focus.
        struct Fall {
            QRadioButton* sortierung;
            const char* ktonr;
            const char* vorher;
            const char* danach;
        };
        // 34001 has the row R2 and is found in every order. 35001 has no row: in account order the
        // list stays on R2, while by date or matchcode its "MÜLLER" leads to R1, the first
        // vendor's item.
        for (const Fall& fall : {Fall {d->rbTmpSortKtonr, "34001", "R1", "R2"}, Fall {d->rbTmpSortKtonr, "35001", "R2", "R2"},
                                 Fall {d->rbTmpSortDatum, "35001", "R2", "R1"}, Fall {d->rbTmpSortDatum, "34001", "R1", "R2"},
                                 Fall {d->rbTmpSortMatchcode, "35001", "R2", "R1"}}) {
            SCOPED_TRACE(fall.ktonr);
            if (!fall.sortierung->isChecked())
                taste(fall.sortierung, Qt::Key_Space);
            // Each case begins on a given row. Where a move is expected this is the other row, so
            // a search that does nothing cannot pass by chance.
            for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
                if (d->lvJournalOP->topLevelItem(i)->text(3) == QLatin1String(fall.vorher))
                    d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(i));
            ASSERT_EQ(aktuell(), QLatin1String(fall.vorher));
            tippe(d->edKontoSuche, QString::fromLatin1(fall.ktonr));
            EXPECT_EQ(aktuell(), QLatin1String(fall.danach));
            EXPECT_TRUE(d->edKontoSuche->text().isEmpty());
            EXPECT_TRUE(d->lvJournalOP->hasFocus());
        }
        // Back on the filter the search waits for the next candidate list.
        taste(d->lvJournalOP, Qt::Key_F11);
        EXPECT_FALSE(d->edKontoSuche->isEnabled());
        taste(d->edBezeichnung, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
}

// Leaving the date field checks the date typed. By default a day before today is refused and
// replaced by today; an ini entry can allow it. The second part checks that a new date also renews
// the candidate list, if the filter depends on the date.
TEST_F(ZahlungsvorschlagFenster, TheDueDateIsNotBeforeTodayUnlessTheIniAllowsItAndANewOneRenewsTheCandidates)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    rechnung("R1", "100", fensterTag(3, 10));
    rechnung("R2", "200", fensterTag(3, 30));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    const QString abschnitt = QStringLiteral("Default"), schluessel = QStringLiteral("ZVDatumKleinerHeute");
    // Removes the entry when the test ends, however it ends, because the ini file outlasts the
    // test. The names are repeated as literals, since a local class cannot use the local variables
    // of the function around it.
    struct IniZurueck {
        ~IniZurueck() { CreateProgIni(QString())->DeleteKey(QStringLiteral("Default"), QStringLiteral("ZVDatumKleinerHeute")); }
    } iniZurueck;
    const QString meldung = QStringLiteral("Das Datum darf nicht vor dem heutigen Tag liegen!");
    struct Fall {
        const char* ini;
        const char* getippt;
        const char* danach;
        bool abgewiesen;
    };
    // An earlier date is refused without an entry and with "N", and accepted with "J". An empty
    // field becomes today without a message, as nothing wrong was typed. A date after today is
    // kept in any case.
    for (const Fall& fall : {Fall {nullptr, "29.02.2024", "01.03.2024", true}, Fall {nullptr, "", "01.03.2024", false},
                             Fall {nullptr, "04.03.2024", "04.03.2024", false}, Fall {"J", "29.02.2024", "29.02.2024", false},
                             Fall {"N", "29.02.2024", "01.03.2024", true}}) {
        SCOPED_TRACE(std::string(fall.ini ? fall.ini : "-") + " " + fall.getippt);
        if (fall.ini)
            CreateProgIni(QString())->WriteString(abschnitt, schluessel, QString::fromLatin1(fall.ini));
        else
            CreateProgIni(QString())->DeleteKey(abschnitt, schluessel);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            QApplication::setActiveWindow(d);
            // The message is queued before the field is left, because the Tab key below triggers
            // the check.
            if (fall.abgewiesen)
                ui.services.ExpectMessage(meldung, mrOk);
            d->edDatum->setFocus(Qt::OtherFocusReason);
            // The field is emptied and filled with single keys, because one case types nothing at
            // all and still has to leave the field with Tab.
            QTest::keyClick(d->edDatum, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(d->edDatum, Qt::Key_Backspace);
            QTest::keyClicks(d->edDatum, QString::fromLatin1(fall.getippt));
            QTest::keyClick(d->edDatum, Qt::Key_Tab);
            EXPECT_EQ(d->edDatum->text(), QLatin1String(fall.danach));
            EXPECT_EQ(d->edMahnFilterDatum->text(), QLatin1String(fall.danach)) << "the filter pane takes every date";
            EXPECT_EQ(ui.services.Pending(), 0);
            taste(d->edBezeichnung, Qt::Key_Escape);
        });
        taste(b->lvData, Qt::Key_Insert);
    }

    // With "keine OP deren OP-Datum mehr als" 14 days the date decides; a new one lists again.
    CreateProgIni(QString())->DeleteKey(abschnitt, schluessel);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        // This box makes the candidates depend on the run's date. Without it a new date would give
        // the same list, and the renewal could not be seen.
        taste(d->cbKeineOPinZukunftZahlung, Qt::Key_Space);
        ASSERT_TRUE(d->cbKeineOPinZukunftZahlung->isChecked());
        tippe(d->edDatum, QStringLiteral("01.03.2024"));
        taste(d->edBezeichnung, Qt::Key_F11);
        // 14 days after 1 March is 15 March: R1 of 10 March is listed, R2 of 30 March is not.
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")});
        tippe(d->edDatum, QStringLiteral("20.03.2024"));
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgListe);
        // 14 days after 20 March is 3 April, which lets R2 in. The list was renewed on leaving the
        // date field, without F11, and the editor stayed on the list page.
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        EXPECT_EQ(d->edMahnFilterDatum->text(), QStringLiteral("20.03.2024"));
        EXPECT_EQ(d->Lauf().LDatum(), fensterTag(3, 20));
        taste(d->lvJournalOP, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
}

// The box decides whether the range is compared by number or by matchcode. Pressing it also
// translates what the two fields hold, as far as the text names an account.
TEST_F(ZahlungsvorschlagFenster, ByMatchcodeTheAccountRangeTakesMatchcodesAndCheckingItTurnsTheFieldsOver)
{
    const int32_t anderer = weitererLieferant("34001");
    lieferantenMatchcode(lief, "BAUER");
    lieferantenMatchcode(anderer, "ADLER");
    rechnung("R1", "100", fensterTag(3, 1));
    rechnung("R2", "200", fensterTag(3, 1), "0", 0, anderer);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        tippe(d->edBezeichnung, QStringLiteral("Matchcode"));
        // The end was empty like the start, so it takes over the number typed. Both then name one
        // account, and both are translated to BAUER.
        tippe(d->edZAVonKonto, QStringLiteral("33001"));
        ASSERT_EQ(d->edZABisKonto->text(), QStringLiteral("33001"));
        taste(d->cbZAnachMatchcode, Qt::Key_Space);
        EXPECT_EQ(d->edZAVonKonto->text(), QStringLiteral("BAUER"));
        EXPECT_EQ(d->edZABisKonto->text(), QStringLiteral("BAUER"));
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")});
        // A range of matchcodes: ADLER lies within A to AZ, BAUER after it.
        taste(d->edBezeichnung, Qt::Key_F11);
        // The end is typed first on purpose. Both fields still hold BAUER, and an end equal to its
        // start would follow the start; once the end is AZ, typing A into the start leaves it
        // alone.
        tippe(d->edZABisKonto, QStringLiteral("AZ"));
        tippe(d->edZAVonKonto, QStringLiteral("A"));
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R2")});
        // Back to numbers: a matchcode of no account stays as typed.
        taste(d->edBezeichnung, Qt::Key_F11);
        // "adler" is found although it is typed in small letters, and becomes 34001. The "A" in
        // the start field is no vendor's matchcode and stays.
        tippe(d->edZABisKonto, QStringLiteral("adler"));
        taste(d->cbZAnachMatchcode, Qt::Key_Space);
        EXPECT_EQ(d->edZAVonKonto->text(), QStringLiteral("A"));
        EXPECT_EQ(d->edZABisKonto->text(), QStringLiteral("34001"));
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// While both ends of the range are equal, the user means one account, and the end moves along with
// the start. As soon as the end differs, it is the user's own and must not be overwritten. The
// payment page and the collection page both have to do this.
TEST_F(ZahlungsvorschlagFenster, TheAccountRangesEndFollowsItsStartWhileBothWereEqual)
{
    struct Seite {
        const char* befehl;
        const char* editor;
        QLineEdit* TfmZahlungsverkehrD::*von;
        QLineEdit* TfmZahlungsverkehrD::*bis;
    };
    // The fields are named through pointers to members, so the same steps run on either page,
    // although each page has its own pair of fields.
    for (const Seite& seite : {Seite {"miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", &TfmZahlungsverkehrD::edZAVonKonto,
                                      &TfmZahlungsverkehrD::edZABisKonto},
                               Seite {"miAuswertungenKundenEinziehungsvorschlaege", "fmZahlungsverkehrEinziehungD",
                                      &TfmZahlungsverkehrD::edEiVonKonto, &TfmZahlungsverkehrD::edEiBisKonto}}) {
        SCOPED_TRACE(seite.befehl);
        TfmZahlungsverkehrB* b = menue(seite.befehl);
        ASSERT_NE(b, nullptr);
        // Only a new collection run reports the missing creditor id, therefore the message is
        // queued for that page alone.
        if (QLatin1String(seite.editor) == QLatin1String("fmZahlungsverkehrEinziehungD"))
            ui.services.ExpectMessage(QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten"), mrOk);
        ui.services.ExpectModal(QString::fromLatin1(seite.editor), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            QApplication::setActiveWindow(d);
            QLineEdit* von = d->*seite.von;
            QLineEdit* bis = d->*seite.bis;
            // The steps in order: empty and empty become 20001 twice, then 20002 twice. After the
            // end is set to 29999 the start goes to 20000 and the end stays.
            tippe(von, QStringLiteral("20001"));
            EXPECT_EQ(bis->text(), QStringLiteral("20001")) << "both were empty";
            tippe(von, QStringLiteral("20002"));
            EXPECT_EQ(bis->text(), QStringLiteral("20002"));
            tippe(bis, QStringLiteral("29999"));
            tippe(von, QStringLiteral("20000"));
            EXPECT_EQ(bis->text(), QStringLiteral("29999")) << "an end of its own stays";
            taste(d->edBezeichnung, Qt::Key_Escape);
        });
        taste(b->lvData, Qt::Key_Insert);
    }
}

// On the payment page the user chooses which date counts. The button for the date order takes its
// caption from that choice, and the next editor begins with it.
TEST_F(ZahlungsvorschlagFenster, TheDateOrderUsesTheDateChosenOnThePaymentPageAndTheEditorKeepsTheChoice)
{
    // R1 valued 1 March, discount due 15 March; R2 valued 10 March, discount due 12 March;
    // both net due 30 days after their value date.
    rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    // R2 is the newer item but has the shorter discount period. Its discount ends on 12 March,
    // before R1's on 15 March, so the discount date puts it first. Net, R1 is due on 31 March and
    // R2 on 9 April.
    rechnung("R2", "200", fensterTag(3, 10), "2", 2);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    struct Fall {
        int wahl;
        const char* knopf;
        QStringList reihe;
    };
    // Only the first case puts R2 in front. The other two give the same order, so there the
    // caption of the button is what tells the choices apart.
    for (const Fall& fall : {Fall {3, "Fällig (Skonto)", {QStringLiteral("R2"), QStringLiteral("R1")}},
                             Fall {2, "Fällig (Netto)", {QStringLiteral("R1"), QStringLiteral("R2")}},
                             Fall {0, "OP-Datum", {QStringLiteral("R1"), QStringLiteral("R2")}}}) {
        SCOPED_TRACE(fall.knopf);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            QApplication::setActiveWindow(d);
            taste(d->rgSort_ZV->button(fall.wahl), Qt::Key_Space);
            ASSERT_TRUE(d->rgSort_ZV->button(fall.wahl)->isChecked());
            // The ampersand marks the shortcut key in the caption and is removed before comparing,
            // since its place does not matter here.
            EXPECT_EQ(d->rbTmpSortDatum->text().remove(u'&'), QString::fromUtf8(fall.knopf));
            taste(d->edBezeichnung, Qt::Key_F11);
            taste(d->rbTmpSortDatum, Qt::Key_Space);
            EXPECT_EQ(spalte(d->lvJournalOP, 3), fall.reihe);
            taste(d->lvJournalOP, Qt::Key_Escape);
        });
        taste(b->lvData, Qt::Key_Insert);
        // The next editor starts with the choice of the last one.
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            // Each case leaves another choice behind, so an editor that simply began with a fixed
            // default would fail in the next one.
            EXPECT_TRUE(d->rgSort_ZV->button(fall.wahl)->isChecked());
            EXPECT_EQ(d->rbTmpSortDatum->text().remove(u'&'), QString::fromUtf8(fall.knopf));
            taste(d->edBezeichnung, Qt::Key_Escape);
        });
        taste(b->lvData, Qt::Key_Insert);
    }
}

// The user's sort order and boxes are kept for each mode apart. The payment editor is changed,
// opened again and found unchanged; the collection editor must still show its own defaults.
TEST_F(ZahlungsvorschlagFenster, TheEditorKeepsTheUsersSortAndBoxesPerMode)
{
    // R1 is the newer invoice, so date order turns the two round compared with the order in which
    // they were booked. R3 is in the run and is therefore no candidate.
    rechnung("R1", "100", fensterTag(3, 10));
    rechnung("R2", "200", fensterTag(3, 1));
    // A run with an item, so that closing the editor keeps it.
    hinzufuegen(neuerLauf(fensterTag(3, 10)), rechnung("R3", "300", fensterTag(3, 1)));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        taste(d->rbTmpSortDatum, Qt::Key_Space);
        taste(d->cbImmerSkonto, Qt::Key_Space);
        ASSERT_TRUE(d->cbImmerSkonto->isChecked());
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // Opened again, the run shows its candidates by date and keeps the discount box.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_TRUE(d->rbTmpSortDatum->isChecked());
        EXPECT_FALSE(d->rbTmpSortKtonr->isChecked());
        EXPECT_TRUE(d->cbImmerSkonto->isChecked());
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R2"), QStringLiteral("R1")}));
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // The collection editor has its own settings.
    TfmZahlungsverkehrB* e = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(e, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (Gläubigeridentifikation) in der "), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // Neither the date order nor the discount box chosen for payments may appear here, or a
        // setting made in one mode would change the results of the other.
        EXPECT_TRUE(d->rbTmpSortKtonr->isChecked());
        EXPECT_FALSE(d->cbImmerSkonto->isChecked());
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(e->lvData, Qt::Key_Insert);
}

// A proposal can consist of several runs, one for each payment kind. Choosing another kind in the
// editor moves to the run of that kind and creates it if needed; choosing the first one again must
// lead back. A run without lines does not outlive the editor.
TEST_F(ZahlungsvorschlagFenster, AnotherPaymentKindMovesTheEditorToTheSiblingRunOfTheProposal)
{
    const int32_t id = rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, id);
    TZahlungsverkehr zv;
    // Read before the editor opens, so that its fFindIt can be compared with that of the run for
    // the other kind.
    ASSERT_TRUE(OPLiesID(zv, laufID));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    // Keeps the id of the second run for the check after the editor has closed; 0 means that the
    // driver never got that far.
    int32_t geschwister = 0;
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(TZV_Zahlart(d->edLiZahlart->currentData().toInt()), zzSEPAUeberw);
        // The next kind of the list: the foreign SEPA transfer, a run of its own in the proposal.
        taste(d->edLiZahlart, Qt::Key_Down);
        EXPECT_EQ(d->Lauf().LZV_Zahlart_Nr(), zzSEPAUeberw2);
        // The two runs have the same fFindIt but different ids: one proposal with two runs in it.
        // The new one starts without lines, as the item stays with its first run.
        EXPECT_EQ(d->Lauf().fFindIt, zv.fFindIt);
        geschwister = d->Lauf().fID;
        EXPECT_NE(geschwister, laufID);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
        // Back to the first kind: the existing run again, no third one.
        taste(d->edLiZahlart, Qt::Key_Up);
        EXPECT_EQ(int32_t(d->Lauf().fID), laufID);
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("100")});
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    // The sibling left without lines went with the clean-up of the proposal.
    ASSERT_NE(geschwister, 0);
    TBaseZahlungsverkehr weg;
    weg.GetPB()->SetStatusFilter({4, 9});
    // The record is looked up directly by its id. A status other than 0 means that it could not be
    // read, so the empty run was really removed and not just left out of the list.
    weg.SetKeyID(geschwister);
    weg.GetPB()->Curr();
    EXPECT_NE(weg.GetPB()->status(), 0);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
}

// The list shows the newest run first, so "on or before" means the first row, from the top, whose
// date is not later than the one typed.
TEST_F(ZahlungsvorschlagFenster, TheQuickSearchFindsTheFirstRunDatedOnOrBeforeTheTypedDate)
{
    const int32_t maerz1 = neuerLauf(fensterTag(3, 1)), maerz10 = neuerLauf(fensterTag(3, 10)), maerz20 = neuerLauf(fensterTag(3, 20));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(spalte(b->lvData, 0), (QStringList {QStringLiteral("20.03.2024"), QStringLiteral("10.03.2024"), QStringLiteral("01.03.2024")}));
    // 15 March leads to the run of the 10th, and an exact date to its own run. Short forms such as
    // "9.3.24" are understood. A date before all runs ends on the oldest one, a date after all of
    // them on the newest.
    const struct {
        const char* text;
        int32_t lauf;
    } faelle[] = {{"15.03.2024", maerz10}, {"20.3.2024", maerz20}, {"9.3.24", maerz1}, {"31.12.2023", maerz1}, {"31.12.2024", maerz20}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        b->edFind->setFocus();
        // The old text is marked so that the typing replaces it. No Enter follows: the list has to
        // move while the date is being typed.
        QTest::keyClick(b->edFind, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(b->edFind, QString::fromLatin1(f.text));
        EXPECT_EQ(b->AktuellerLauf(), f.lauf);
    }
    // Enter goes on in the list, where Enter opens the run found.
    taste(b->edFind, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), b->lvData);
}

// The list names each run's house bank: by its bank's name, and by its own match code while no
// bank is chosen for it yet (the run then still has a readable row, not the empty bank's bytes).
TEST_F(ZahlungsvorschlagFenster, TheRunListNamesTheHouseBankAlsoWhileItHasNoBank)
{
    // The first run keeps the usual house bank, whose bank has a name. It is the newer one and
    // stands first, so both kinds of row are compared in one column.
    neuerLauf(fensterTag(3, 10));
    // A house bank with matchcode, nation and IBAN but without a bank. There is no bank name to
    // show for it, so its own matchcode has to take that place.
    const int32_t ohneBank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                                 h.fCode = 2;
                                 h.SMatchcode(QStringLiteral("NEU"));
                                 h.fNation_ID = at;
                                 h.SIBAN(QStringLiteral("AT483200000012345864"));
                             })->fID;
    const int32_t zweiter = neuerLauf(fensterTag(3, 1));
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, zweiter));
    // The helper creates the run with the usual house bank. It is changed in the stored record
    // before the list is opened and read.
    zv.fHausbank_ID = ohneBank;
    gebucht([&] { zv.GetPB()->Update(); });
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(spalte(b->lvData, 2), (QStringList {QStringLiteral("Erste Bank"), QStringLiteral("NEU")}));
    EXPECT_EQ(spalte(b->lvData, 3), (QStringList {QStringLiteral("AT611904300234573201"), QStringLiteral("AT483200000012345864")}));
}

// An item whose customer has no collection kind can still be collected, and the filter page says
// as what. The page makes a choice by itself when the box is checked; the user can overrule it.
// When the item is taken, the kind is written into the item.
TEST_F(ZahlungsvorschlagFenster, ACollectionItemWithoutKindBecomesADebitOrACollectionAsTheFilterPageSays)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    struct Fall {
        bool abbuchung, einzug;
        // The user's own choice after the box was checked (nullptr: the one the page made).
        const char* gewaehlt;
        const char* vorgabe;
        TKUZahlart erwartet;
        // A post collection taken by "<<" instead of an item without kind taken by Ctrl+O.
        bool automatisch = false;
    };
    // Only when debits alone are listed does the page propose a debit; in the other cases it
    // proposes a collection. A choice made by the user wins over it. The last two cases repeat
    // this for the automatic calculation, which starts from another kind of item.
    const Fall faelle[] {{true, true, nullptr, "rbOhneAlsEinzieher", zkEinzug},
                         {true, false, nullptr, "rbOhneAlsAbbucher", zkAbbuchung},
                         {false, false, nullptr, "rbOhneAlsEinzieher", zkEinzug},
                         {true, true, "rbOhneAlsAbbucher", "rbOhneAlsEinzieher", zkAbbuchung},
                         {true, true, nullptr, "rbOhneAlsEinzieher", zkEinzug, true},
                         {true, true, "rbOhneAlsAbbucher", "rbOhneAlsEinzieher", zkAbbuchung, true}};
    int n = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(n);
        // Every round books its own item, K1, K2 and so on. The earlier ones have already been
        // taken into the runs of their rounds, so the candidate list holds just the new one.
        const QByteArray nr = "K" + QByteArray::number(++n);
        const int32_t id = kundenOP(nr.constData(), "80", 0, fall.automatisch ? zkPosteinzug : zkOhne);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            tippe(d->edBezeichnung, QStringLiteral("Einzug ") + QString::fromLatin1(nr));
            // Both boxes are brought to the state of the case before the third one is checked, as
            // the proposal depends on what is checked at that moment.
            for (auto [box, an] : {std::pair {d->cbAbbuchung, fall.abbuchung}, std::pair {d->cbEinzug, fall.einzug}})
                if (box->isChecked() != an)
                    taste(box, Qt::Key_Space);
            EXPECT_FALSE(d->rbOhneAlsEinzieher->isVisibleTo(d)) << "the choice shows only with the box";
            taste(d->cbKuOhne, Qt::Key_Space);
            ASSERT_TRUE(d->rbOhneAlsEinzieher->isVisibleTo(d));
            // The button is found by its object name, which lets the table name the expected
            // default and the user's choice as plain text.
            EXPECT_TRUE(d->findChild<QRadioButton*>(QLatin1String(fall.vorgabe))->isChecked());
            EXPECT_TRUE(d->rbOhneHausEinziehung->isChecked()) << "the pair is apart from the bank scope";
            if (fall.gewaehlt)
                taste(d->findChild<QRadioButton*>(QLatin1String(fall.gewaehlt)), Qt::Key_Space);
            taste(d->edBezeichnung, Qt::Key_F11);
            ASSERT_EQ(spalte(d->lvJournalOP, 3), QStringList {QString::fromLatin1(nr)});
            d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(0));
            // The two branches end the same way, with one line in the run. They differ in what the
            // user is asked: the automatic calculation needs a due date, asks about the missing
            // mandate and reports how many items it took.
            if (fall.automatisch) {
                ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
                    taste(static_cast<TfmZahlungsFrist*>(frist)->edDatum, Qt::Key_F12);
                });
                // No mandate: kept a SEPA collection.
                ui.services.ExpectMessage(QStringLiteral("Es werden OP zu Inlands-Kunden mit Bankverbindung ohne SEPA Mandat"),
                                          stammtest::kNein);
                ui.services.ExpectMessage(QStringLiteral("Es wurden 1 OP übernommen."), mrOk);
                taste(d->sbAddAll, Qt::Key_Space);
            } else {
                taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
            }
            EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
            // No mandate on the connection: the line is red and closing asks.
            ui.services.ExpectMessage(QStringLiteral("Bei den Rot markierten Zeilen"), stammtest::kJa);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Insert);
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        // The kind is read from the stored item, since the line in the window would look much the
        // same for either choice.
        EXPECT_EQ(o.LKU_Zahlart_Nr(), fall.erwartet);
    }
}

// The counterpart of the test before: an item without a collection kind may be listed and taken by
// hand, but the automatic calculation passes over it. The item must remain a candidate and keep
// its missing kind.
TEST_F(ZahlungsvorschlagFenster, AnItemWithoutCollectionKindListedByTheFilterIsNotAddedAutomatically)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t id = kundenOP("K1", "80", 0, zkOhne);
    TfmZahlungsverkehrB* b = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        tippe(d->edBezeichnung, QStringLiteral("Einzug K1"));
        taste(d->cbKuOhne, Qt::Key_Space);
        taste(d->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("K1")});
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            taste(static_cast<TfmZahlungsFrist*>(frist)->edDatum, Qt::Key_F12);
        });
        // The report says 0, so the calculation did run and came to its end. An empty list of
        // lines alone would not show that.
        ui.services.ExpectMessage(QStringLiteral("Es wurden 0 OP übernommen."), mrOk);
        taste(d->sbAddAll, Qt::Key_Space);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("K1")});
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LKU_Zahlart_Nr(), zkOhne) << "the kind is completed only for items taken";
}

// In matchcode order the list collects the keys typed in quick succession into one search text. A
// timer clears that text when the user pauses. The test types two letters quickly, then waits for
// the timer before each new search.
TEST_F(ZahlungsvorschlagFenster, TypingInTheMatchcodeOrderSelectsTheFirstRowStartingWithTheKeysTypedWithinASecond)
{
    const int32_t anderer = weitererLieferant("34001");
    const int32_t dritter = weitererLieferant("35001");
    lieferantenMatchcode(lief, "MÜLLER");
    lieferantenMatchcode(anderer, "ALPHA");
    lieferantenMatchcode(dritter, "MAIER");
    rechnung("R3", "300", fensterTag(3, 5), "0", 0, dritter);
    TfmZahlungsverkehrB* b = zweiRechnungenImLauf(anderer);
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        const auto aktuell = [d] { return d->lvJournalOP->currentItem() ? d->lvJournalOP->currentItem()->text(3) : QString(); };
        // The key event is sent with its text, because the letter "ü" has to reach the list as a
        // character and a key code alone does not carry it.
        const auto tippen = [d](Qt::Key taste, const QString& text) {
            QTest::sendKeyEvent(QTest::Click, d->lvJournalOP, taste, text, Qt::NoModifier);
            QApplication::processEvents();
        };
        // Waits in steps of 50 milliseconds for the timer to stop, 60 times at most, so about
        // three seconds. The result tells whether it really stopped, and the caller asserts that.
        const auto abgelaufen = [d] {
            for (int i = 0; i < 60 && d->tiSearch->isActive(); ++i)
                QTest::qWait(50);
            return !d->tiSearch->isActive();
        };
        QApplication::setActiveWindow(d);
        taste(d->rbTmpSortMatchcode, Qt::Key_Space);
        // By matchcode the rows are ALPHA with R2, MAIER with R3 and MÜLLER with R1. The numbers
        // of the items therefore tell which matchcode the list stands on.
        ASSERT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R2"), QStringLiteral("R3"), QStringLiteral("R1")}));
        d->lvJournalOP->setFocus(Qt::OtherFocusReason);
        d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(0));
        struct Fall {
            Qt::Key taste;
            const char* text;
            // The search typed so far and the item of the row it stands on.
            const char* suche;
            const char* op;
        };
        // "MÜ" typed quickly: first MAIER for the M, then MÜLLER.
        for (const Fall& fall : {Fall {Qt::Key_M, "m", "m", "R3"}, Fall {Qt::Key_Udiaeresis, "ü", "mü", "R1"}}) {
            // "m" stops at MAIER, the first row with that letter. "mü" no longer fits it, and the
            // list goes on to MÜLLER. The second key has to arrive before the timer runs out.
            tippen(fall.taste, QString::fromUtf8(fall.text));
            EXPECT_EQ(d->searchMatch, QString::fromUtf8(fall.suche));
            EXPECT_EQ(aktuell(), QLatin1String(fall.op)) << fall.suche;
        }
        EXPECT_EQ(d->JumpBack, -1) << "released with the key";
        // After the timer ran out the next key starts a new search; a text no matchcode starts
        // with stands on the row that would follow it.
        for (const Fall& fall : {Fall {Qt::Key_A, "a", "a", "R2"}, Fall {Qt::Key_B, "b", "b", "R3"}}) {
            // The wait stands at the start of each round. Without it "a" would be added to "mü"
            // and the search would not begin anew. No matchcode starts with "b", so the list goes
            // to MAIER, which would follow it.
            ASSERT_TRUE(abgelaufen());
            EXPECT_TRUE(d->searchMatch.isEmpty());
            tippen(fall.taste, QString::fromUtf8(fall.text));
            EXPECT_EQ(d->searchMatch, QString::fromUtf8(fall.suche));
            EXPECT_EQ(aktuell(), QLatin1String(fall.op)) << fall.suche;
        }
        // In account order the keys are the list's own: no search is kept.
        ASSERT_TRUE(abgelaufen());
        taste(d->rbTmpSortKtonr, Qt::Key_Space);
        d->lvJournalOP->setFocus(Qt::OtherFocusReason);
        tippen(Qt::Key_M, QStringLiteral("m"));
        EXPECT_TRUE(d->searchMatch.isEmpty());
        EXPECT_FALSE(d->tiSearch->isActive());
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
}

// The nation of the house bank matters once a run has lines, because they were formed for that
// nation. The selection then offers only house banks of the same nation, while a new run may still
// take any of them.
TEST_F(ZahlungsvorschlagFenster, AHouseBankOfAnotherNationIsNotOfferedOnceTheRunHasLines)
{
    // A second Austrian house bank and a German one without IBAN.
    const int32_t de = deutschland();
    const int32_t zweite = weitereHausbank(2, at, "AT611904300234573202");
    const int32_t deutsche = weitereHausbank(3, de, "");
    const QString ohneIBAN = QStringLiteral("Die für SEPA-Zahlungsverkehr notwendigen Daten (IBAN bzw. BIC) in der ");
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 10));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, r1);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->AktuellerLauf(), laufID);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), hausbank);
        // The offer is compared as a whole list, so the German house bank must be missing and the
        // second Austrian one must be there.
        QList<int> angeboten;
        for (int i = 0; i < d->edHausbank->count(); ++i)
            angeboten << d->edHausbank->itemData(i).toInt();
        EXPECT_EQ(angeboten, (QList<int> {hausbank, zweite})) << "the run's lines keep it in Austria";
        struct Fall {
            Qt::Key taste;
            // The house bank shown and stored afterwards.
            int32_t danach;
        };
        // End and Home go to the last and the first entry offered. If the German house bank were
        // still in the list, End would reach it, as it was created last.
        for (const Fall& fall : {Fall {Qt::Key_End, zweite}, Fall {Qt::Key_Home, hausbank}}) {
            SCOPED_TRACE(fall.danach);
            taste(d->edHausbank, fall.taste);
            EXPECT_EQ(d->edHausbank->currentData().toInt(), fall.danach);
            TZahlungsverkehr zv;
            ASSERT_TRUE(OPLiesID(zv, laufID));
            // Checked while the editor is still open: a stored run is saved with each change of
            // the house bank, without waiting for F12.
            EXPECT_EQ(int32_t(zv.fHausbank_ID), fall.danach) << "a stored run is saved with its house bank";
        }
        taste(d->edHausbank, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);

    // A new run has no lines: any house bank goes, and its SEPA data are checked.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        // Queued before the key, since choosing the house bank checks its data at once. It has no
        // IBAN, and the run's kind is still a SEPA transfer.
        ui.services.ExpectMessage(ohneIBAN, mrOk);
        taste(d->edHausbank, Qt::Key_End);
        EXPECT_EQ(d->edHausbank->currentData().toInt(), deutsche);
        EXPECT_EQ(int32_t(d->Lauf().fHausbank_ID), deutsche);
        EXPECT_EQ(TZV_Zahlart(d->edLiZahlart->currentData().toInt()), zzSEPAUeberw);
        taste(d->edHausbank, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
}

// A new run starts again with the house bank chosen, keeping the date and name typed: a bank of
// the same nation leaves the filter pane as it is, one of another nation applies the filter anew.
TEST_F(ZahlungsvorschlagFenster, ANewRunsHouseBankOfAnotherNationAppliesTheFilterAnewOneOfTheSameNationKeepsThePane)
{
    // The date 11 March typed below must not be before today, so the clock is set to 1 March.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t de = deutschland();
    const int32_t zweite = weitereHausbank(2, at, "AT611904300234573202");
    const int32_t deutsche = weitereHausbank(3, de, "DE89370400440532013000");
    rechnung("R1", "100", fensterTag(3, 1));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        // Three signs of the filter page taken together: the page itself, its heading, and an
        // empty candidate list. They have to change at the same time.
        const auto filterSeite = [d] {
            return d->nbFilters->currentWidget() == d->pgZahlung && d->lbFiltereinstellung->isVisibleTo(d) && d->lvJournalOP->topLevelItemCount() == 0;
        };
        ASSERT_TRUE(filterSeite());
        ASSERT_EQ(d->edHausbank->currentData().toInt(), hausbank);
        tippe(d->edBezeichnung, QStringLiteral("Woche 11"));
        tippe(d->edDatum, QStringLiteral("11.03.2024"));

        taste(d->edHausbank, Qt::Key_Down);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), zweite);
        EXPECT_TRUE(filterSeite()) << "the same nation keeps the pane";
        EXPECT_EQ(int32_t(d->Lauf().fHausbank_ID), zweite);
        // The run has no id yet, so it has not been stored. The change of house bank started it
        // anew inside the editor and carried over the name and the date.
        EXPECT_EQ(d->LaufID(), 0) << "still a new run";
        EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Woche 11"));
        EXPECT_EQ(d->edDatum->text(), QStringLiteral("11.03.2024"));

        taste(d->edHausbank, Qt::Key_End);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), deutsche);
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgListe) << "another nation applies the filter";
        EXPECT_FALSE(d->lbFiltereinstellung->isVisibleTo(d));
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")});
        EXPECT_EQ(d->nbFilterAnwenden->text(), QStringLiteral("neuer &Filter  (F11)"));
        TZahlungsverkehr zv;
        // With the filter applied the new run has been stored and has an id. House bank, name and
        // date are read from the record, to show that none of them was lost when the run was
        // started again.
        ASSERT_TRUE(OPLiesID(zv, d->LaufID()));
        EXPECT_EQ(int32_t(zv.fHausbank_ID), deutsche);
        EXPECT_EQ(zv.LBezeichnung().trimmed(), QStringLiteral("Woche 11"));
        EXPECT_EQ(zv.LDatum().ToDate(), QDate(2024, 3, 11));

        // F11 goes back to the filter pane and its heading.
        taste(d->lvJournalOP, Qt::Key_F11);
        EXPECT_TRUE(filterSeite());
        EXPECT_EQ(d->nbFilterAnwenden->text(), QStringLiteral("&Filter anwenden"));
        taste(d->edBezeichnung, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "ZA" names the kind an item is paid or collected by, behind the bank marker unless the item
// has no bank connection.
TEST_F(ZahlungsvorschlagFenster, TheZAColumnNamesThePaymentKindBehindTheBankMarker)
{
    // With the clock on 1 March neither the items nor the run's own date need any special
    // treatment.
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    // A vendor made by this helper has no bank connection. The vendor of R1 has one, so the two
    // rows differ in the marker as well as in the kind.
    const int32_t ohneBank = weitererLieferant("33002");
    rechnung("R1", "100", fensterTag(3, 1));
    rechnung("R2", "200", fensterTag(3, 2), "0", 0, ohneBank);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        taste(d->edBezeichnung, Qt::Key_F11);
        QStringList za;
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
            za << d->lvJournalOP->topLevelItem(i)->text(3) + u'|' + d->lvJournalOP->topLevelItem(i)->text(6);
        za.sort();
        // The star is the marker for a bank connection. It stands before the letter of R1's kind
        // and is absent for R2.
        EXPECT_EQ(za, (QStringList {QStringLiteral("R1|*I"), QStringLiteral("R2|A")}));
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The candidates' texts and hints: an item whose document has another number shows it behind the
// item's; an instalment plan's total follows the currency; the hint of the account, matchcode
// and date names the partner's address, the item's dates and its bank connection, or that it
// has none; a customer offset against the run's vendor shows the vendor's number in front (and
// is paid through the vendor's bank connection).
TEST_F(ZahlungsvorschlagFenster, TheCandidatesShowDocumentNumberInstalmentTotalOffsetVendorAndTheirDatesAndBankInTheHint)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    alsGegenverrechnungDesKunden();
    const int32_t ohneBank = weitererLieferant("33002");
    const int32_t r1 = rechnung("R1", "100", fensterTag(3, 1), "2", 14);
    {
        // Only the number of the item is changed; its document is still R1. The row then has two
        // different numbers to show, "OP-77" and in brackets "R1".
        TOPHeader o;
        ASSERT_TRUE(OPLiesID(o, r1));
        o.SOP_Nummer(QStringLiteral("OP-77"));
        gebucht([&] { o.GetPB()->Update(); });
    }
    rechnung("R2", "200", fensterTag(3, 2), "0", 0, ohneBank);
    const int32_t r3 = rechnung("R3", "300", fensterTag(3, 3));
    // The invoice of 300 is split into instalments of 150. The row then stands for one instalment,
    // and so the total of 300 is shown in brackets behind the currency.
    ratenplan(r3, 2, 2024, "150");
    kundenBeleg("K1", "40");
    ASSERT_FALSE(HasFatalFailure());
    // Builds the expected name from the stored address, the account's own or that of its vendor.
    // The test then does not repeat names that the helpers have chosen.
    const auto name = [](int32_t kto) {
        TKonto k;
        TAdresse a;
        EXPECT_TRUE(OPLiesID(k, kto));
        EXPECT_TRUE(OPLiesID(a, k.fAdresse_ID != 0 ? int32_t(k.fAdresse_ID) : int32_t(k.fLieferant_Adresse_ID)));
        return a.FirmenName().trimmed();
    };
    const auto ktonr = [](int32_t kto) {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, kto));
        return k.LKtonr().trimmed();
    };
    const QString nl = QStringLiteral("\r\n");
    struct Fall {
        QString opNr, konto, waehrung, daten;
        int32_t partner;
        bool bank;
    };
    // The dates follow from the value dates. R1: 1 March and 14 days give 15 March, 30 days give
    // 31 March. R2: 2 March and 30 days give 1 April. An instalment shows just its own due date,
    // and the customer's invoice is net due on its value date.
    const Fall faelle[] = {
        {"OP-77 (R1)", "33001", "EUR",
         "Valuta-Datum: 01.03.2024" + nl + "Skonto(1)-Datum: 15.03.2024 2%" + nl + "Netto-Datum: 31.03.2024", lief, true},
        {"R2", "33002", "EUR", "Valuta-Datum: 02.03.2024" + nl + "Netto-Datum: 01.04.2024", ohneBank, false},
        {"R3", "33001", "EUR (" + zahl("300") + ")", "Rate fällig am: 01.04.2024", lief, true},
        {"K1", "(33001) " + ktonr(kundeKto), "EUR", "Valuta-Datum: 01.03.2024" + nl + "Netto-Datum: 01.03.2024", kundeKto, true},
    };
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        taste(d->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(d->lvJournalOP->topLevelItemCount(), int(std::size(faelle)));
        for (const Fall& fall : faelle) {
            SCOPED_TRACE(fall.opNr.toStdString());
            // Rows are looked up by the text of their number column, which also checks that text:
            // a wrong number means that no row is found, and the case stops.
            QTreeWidgetItem* it = nullptr;
            for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
                if (d->lvJournalOP->topLevelItem(i)->text(3) == fall.opNr)
                    it = d->lvJournalOP->topLevelItem(i);
            ASSERT_NE(it, nullptr);
            EXPECT_EQ(it->text(0), fall.konto);
            EXPECT_EQ(it->text(5), fall.waehrung);
            const QString hinweis = it->toolTip(0);
            // The hint is made of blocks with an empty line between them: the partner's address
            // first, the dates in the middle, the bank connection last. Each part is checked at
            // its place, not just somewhere in the text.
            EXPECT_TRUE(hinweis.startsWith(name(fall.partner) + nl)) << hinweis.toStdString();
            EXPECT_TRUE(hinweis.contains(nl + nl + fall.daten + nl + nl)) << hinweis.toStdString();
            if (fall.bank)
                EXPECT_TRUE(hinweis.section(nl + nl, -1).contains(QStringLiteral("Konto: "))) << hinweis.toStdString();
            else
                EXPECT_TRUE(hinweis.endsWith(nl + nl + QStringLiteral("Bankverbindung FEHLT!"))) << hinweis.toStdString();
            // The columns for account, matchcode and date share one hint, so the user gets it
            // wherever in these columns the mouse rests.
            EXPECT_EQ(it->toolTip(1), hinweis);
            EXPECT_EQ(it->toolTip(2), hinweis);
        }
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// In a collection "ZA" is the item's collection kind by letter, its hint the kind's text; a line
// names the kind of its first item.
TEST_F(ZahlungsvorschlagFenster, TheZAColumnOfACollectionNamesTheCollectionKind)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t k1 = kundenOP("K1", "80", 0, zkAbbuchung);
    const int32_t k2 = kundenOP("K2", "90", 0, zkEinzug);
    // The expected hint is read from the item's own record through the same kind of lookup, so the
    // test does not fix the wording.
    const auto art = [&](int32_t id) {
        TOPHeader o;
        EXPECT_TRUE(OPLiesID(o, id));
        return ZVLauf::EnumText(o.fKU_Zahlart_ID);
    };
    // If this text were empty, a missing hint would match it below and the comparison would prove
    // nothing.
    ASSERT_FALSE(art(k1).isEmpty());
    TfmZahlungsverkehrB* e = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(e, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        taste(d->edBezeichnung, Qt::Key_F11);
        QStringList za;
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = d->lvJournalOP->topLevelItem(i);
            za << it->text(3) + u'|' + it->text(6) + u'|' + it->toolTip(6);
        }
        za.sort();
        EXPECT_EQ(za, (QStringList {QStringLiteral("K1|*B|") + art(k1), QStringLiteral("K2|*C|") + art(k2)}));
        // K1 taken into a line: the line names its first item's collection kind, by letter and in its hint.
        for (int i = 0; i < d->lvJournalOP->topLevelItemCount(); ++i)
            if (d->lvJournalOP->topLevelItem(i)->text(3) == QStringLiteral("K1"))
                d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(i));
        taste(d->lvJournalOP, Qt::Key_O, Qt::ControlModifier);
        ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
        TKonto kunde;
        ASSERT_TRUE(OPLiesID(kunde, kundeKto));
        // The letter behind the account is that of K1, a debit. It is the same letter the
        // candidate row showed, without the star.
        EXPECT_EQ(d->lvZahlOP->topLevelItem(0)->text(0), kunde.LKtonr().trimmed() + QStringLiteral(" B"));
        EXPECT_EQ(d->lvZahlOP->topLevelItem(0)->toolTip(0), kunde.IdText() + QStringLiteral("\r\n") + art(k1));
        // The line lacks its mandate.
        ui.services.ExpectMessage(QStringLiteral("Bei den Rot markierten Zeilen sind noch nicht alle erforderlichen Daten"), stammtest::kJa);
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(e->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The open item can be edited from within the candidate list. The same change is made twice, once
// given up with Escape and once stored with F12, and only the second may alter the row.
TEST_F(ZahlungsvorschlagFenster, CtrlBEditsTheCandidatesOpenItemAndItsRowShowsTheNewTermsAfterOk)
{
    TfmZahlungsverkehrB* b = zweiRechnungenImLauf(weitererLieferant("34001"));
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        // Both invoices are net due after 30 days: R1 of 10 March on 9 April, R2 of 1 March on 31
        // March.
        EXPECT_EQ(spalte(d->lvJournalOP, 9), (QStringList {QStringLiteral("09.04.2024"), QStringLiteral("31.03.2024")}));
        struct Fall {
            const char* tage;
            int taste;
            // The net due date of R2's row afterwards.
            const char* netto;
        };
        // Escape leaves the item as it was; F12 stores the new net days.
        for (const Fall& fall : {Fall {"45", Qt::Key_Escape, "31.03.2024"}, Fall {"45", Qt::Key_F12, "15.04.2024"}}) {
            // The case with F12 sets 45 days, and 1 March plus 45 days is 15 April. The Escape
            // case comes first, so R2 still has its old terms when the second round begins.
            SCOPED_TRACE(fall.taste);
            d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(1));
            ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorD"), [&](TFormBase* g) {
                auto* e = static_cast<TfmOPHeaderEditorD*>(g);
                QApplication::setActiveWindow(e);
                EXPECT_EQ(e->edOP_Nummer->text(), QStringLiteral("R2"));
                EXPECT_EQ(e->cbLI_Zahlart->currentText(), QStringLiteral("Überweisung"));
                // Only this item: no paging, no deleting.
                for (QWidget* w : std::initializer_list<QWidget*> {e->sbPrev, e->sbNext, e->nbDelete})
                    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
                EXPECT_FALSE(e->miFirst->isEnabled());
                EXPECT_FALSE(e->miLast->isEnabled());
                e->edNettotage->setFocus();
                QTest::keyClick(e->edNettotage, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(e->edNettotage, Qt::Key_Delete);
                QTest::keyClicks(e->edNettotage, QString::fromLatin1(fall.tage));
                // Tab leaves the field, so the number typed is taken over before the closing key
                // arrives. That key goes to whatever has the focus then.
                QTest::keyClick(e->edNettotage, Qt::Key_Tab);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(fall.taste));
            });
            // The id is taken from the row before the editor opens, as the row may be built again
            // afterwards.
            const int32_t opID = d->lvJournalOP->topLevelItem(1)->data(0, Qt::UserRole).toInt();
            taste(d->lvJournalOP, Qt::Key_B, Qt::ControlModifier);
            TOPHeader o;
            ASSERT_TRUE(lies(o, opID));
            EXPECT_EQ(o.LLI_Zahlart_Nr(), zlUeberweisung) << "the item keeps its payment kind";
            EXPECT_EQ(spalte(d->lvJournalOP, 9), (QStringList {QStringLiteral("09.04.2024"), QString::fromLatin1(fall.netto)}));
            EXPECT_EQ(d->lvJournalOP->currentItem()->text(3), QStringLiteral("R2")) << "the list stays on the item";
        }
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
}

// "Aktualisieren" (F5) builds the candidates anew with what was booked meanwhile, the offset
// customer's invoice too, and keeps the row the user stood on; on the filter page it builds none.
TEST_F(ZahlungsvorschlagFenster, F5BuildsTheCandidatesAnewAndStaysOnTheRow)
{
    // New items booked while the editor is open do not appear by themselves. F5 fetches them and
    // must keep the user on the same item, even though its position can change.
    TfmZahlungsverkehrB* b = zweiRechnungenImLauf(weitererLieferant("34001"));
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        ASSERT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        d->lvJournalOP->setCurrentItem(d->lvJournalOP->topLevelItem(1));
        // Booked while the editor is open: another invoice of the vendor, one of its offset customer.
        rechnung("R3", "300", fensterTag(3, 5));
        // This links the customer to the run's vendor only now. The invoice K1 can therefore
        // become a candidate only if F5 works out the offset customers again too.
        alsGegenverrechnungDesKunden();
        kundenBeleg("K1", "50");
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")})) << "not before F5";
        taste(d->lvJournalOP, Qt::Key_F5);
        // Sorted, since the test is about which items are listed. The current row is checked by
        // its number for the same reason.
        QStringList nummern = spalte(d->lvJournalOP, 3);
        nummern.sort();
        EXPECT_EQ(nummern, (QStringList {QStringLiteral("K1"), QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R3")}));
        ASSERT_NE(d->lvJournalOP->currentItem(), nullptr);
        EXPECT_EQ(d->lvJournalOP->currentItem()->text(3), QStringLiteral("R2")) << "the list stays on the row";
        EXPECT_EQ(d->nbFilterAnwenden->text(), QStringLiteral("neuer &Filter  (F11)"));

        // Back on the filter page F5 only reads the panes again.
        taste(d->edBezeichnung, Qt::Key_F11);
        ASSERT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        rechnung("R4", "400", fensterTag(3, 5));
        taste(d->edBezeichnung, Qt::Key_F5);
        // On the filter page no candidates are shown, and F5 must not bring them up. R4 appears
        // only after the filter is applied.
        EXPECT_EQ(d->lvJournalOP->topLevelItemCount(), 0);
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_TRUE(spalte(d->lvJournalOP, 3).contains(QStringLiteral("R4")));
        taste(d->lvJournalOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
}

// Each mode can store a filter of its own, and a box says whether it is used. The test goes
// through the stages for payments and collections: no filter yet, stored but unused, used, and
// kept for the next editor.
TEST_F(ZahlungsvorschlagFenster, TheModesStoredFilterDecidesOnTheCandidatesWhileFilterVerwendenIsChecked)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    kundenOP("K1", "80", 0, zkEinzug);
    kundenOP("K2", "90", 0, zkEinzug);
    rechnung("R1", "100", fensterTag(3, 1));
    rechnung("R2", "200", fensterTag(3, 1));
    // Button and box are given as pointers to members, because each page has its own pair and the
    // steps are otherwise the same.
    struct Seite {
        const char* befehl;
        const char* editor;
        QPushButton* TfmZahlungsverkehrD::*knopf;
        QCheckBox* TfmZahlungsverkehrD::*box;
        const char* filter;
        QStringList alle;
    };
    // The payment filter stored first leaves the collection page without one of its own.
    for (const Seite& seite : {Seite {"miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", &TfmZahlungsverkehrD::nbFilter,
                                      &TfmZahlungsverkehrD::cbUseFilter, "Zahlungsvorschlag-OP-Filter",
                                      {QStringLiteral("R1"), QStringLiteral("R2")}},
                               Seite {"miAuswertungenKundenEinziehungsvorschlaege", "fmZahlungsverkehrEinziehungD",
                                      &TfmZahlungsverkehrD::nbFilterE, &TfmZahlungsverkehrD::cbUseFilterE, "Einziehungsvorschlag-OP-Filter",
                                      {QStringLiteral("K1"), QStringLiteral("K2")}}}) {
        SCOPED_TRACE(seite.befehl);
        const QString erste = seite.alle.front();
        TfmZahlungsverkehrB* b = menue(seite.befehl);
        ASSERT_NE(b, nullptr);
        ui.services.ExpectModal(QString::fromLatin1(seite.editor), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            QApplication::setActiveWindow(d);
            QCheckBox* box = d->*seite.box;
            // The three pages each have such a box, and all show one state. They are checked
            // together, although the user can only reach the one on the current page.
            const std::vector<QCheckBox*> boxen {d->cbUseFilter, d->cbUseFilterE, d->cbUseFilterM};
            for (QCheckBox* c : boxen)
                EXPECT_FALSE(c->isEnabled()) << "no filter of the mode stored yet";
            QStringList seiten;
            // The filter limits the item number to a range from the first item to the first item,
            // which lets one of the two pass. The titles of the pages come back in seiten and show
            // that the dialog belongs to this mode.
            filterTippen(ui, d->*seite.knopf, {{{QStringLiteral("OP_Nummer"), erste, erste}}}, &seiten);
            EXPECT_EQ(seiten, QStringList {QString::fromLatin1(seite.filter)});
            for (QCheckBox* c : boxen)
                EXPECT_TRUE(c->isEnabled());
            // Stored but not used: every candidate is listed.
            taste(d->edBezeichnung, Qt::Key_F11);
            EXPECT_EQ(spalte(d->lvJournalOP, 3), seite.alle);
            taste(d->edBezeichnung, Qt::Key_F11);
            // The box is pressed on the filter page, so F11 was needed before it to leave the
            // list, and is needed after it to build a new one.
            taste(box, Qt::Key_Space);
            for (QCheckBox* c : boxen)
                EXPECT_TRUE(c->isChecked()) << "the three boxes mirror each other";
            taste(d->edBezeichnung, Qt::Key_F11);
            EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {erste});
            EXPECT_FALSE(box->isVisible()) << "the filter controls go with the filter page";
            taste(d->edBezeichnung, Qt::Key_F11);
            EXPECT_TRUE(box->isVisible());
            taste(d->edBezeichnung, Qt::Key_Escape);
        });
        taste(b->lvData, Qt::Key_Insert);
        // The next editor of the mode keeps the box; unchecked it lists all again.
        ui.services.ExpectModal(QString::fromLatin1(seite.editor), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            QApplication::setActiveWindow(d);
            QCheckBox* box = d->*seite.box;
            EXPECT_TRUE(box->isEnabled());
            EXPECT_TRUE(box->isChecked());
            taste(d->edBezeichnung, Qt::Key_F11);
            EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {erste});
            taste(d->edBezeichnung, Qt::Key_F11);
            // Clearing the box brings back both items while the filter itself remains stored, as
            // the button was not used again.
            taste(box, Qt::Key_Space);
            taste(d->edBezeichnung, Qt::Key_F11);
            EXPECT_EQ(spalte(d->lvJournalOP, 3), seite.alle);
            taste(d->edBezeichnung, Qt::Key_Escape);
        });
        taste(b->lvData, Qt::Key_Insert);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

// Once a run is no longer a proposal, nothing may be added to it. The editor shows the filter
// page, F11 does not lead to a candidate list, and the button for adding is switched off, although
// R1 would still be open.
TEST_F(ZahlungsvorschlagFenster, ARunThatIsNoLongerAProposalShowsItsFilterPageInsteadOfCandidates)
{
    rechnung("R1", "100", fensterTag(3, 1));
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    hinzufuegen(laufID, rechnung("R2", "200", fensterTag(3, 1)));
    TZahlungsverkehr zv;
    ASSERT_TRUE(OPLiesID(zv, laufID));
    // The status is changed in the stored run before the list opens, so the editor meets it when
    // it loads the run.
    zv.SStatus_Nr(zsBearbeitung);
    gebucht([&] { zv.GetPB()->Update(); });
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(d->nbFilters->currentWidget(), d->pgZahlung);
        EXPECT_FALSE(d->sbAddOne->isEnabled());
        taste(d->edBezeichnung, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The list has a second use: opened from the booking window it serves to choose an issued run, and
// Enter posts that run instead of opening its editor. Date, number and external id come from the
// voucher being entered there.
TEST_F(ZahlungsvorschlagFenster, FromTheBookingWindowEnterPostsTheIssuedRunIntoTheVoucherAndClosesTheList)
{
    const int32_t r1 = rechnung("R1", "1000", fensterTag(3, 1));
    ausgegebenerLauf(r1);
    // The booking window's command, as the program's start installs it.
    const auto& verbuchen = BuchenDDialoge().ZahlungsvorschlagVerbuchen;
    // The command is a function installed from outside. An empty one must end the test here, since
    // calling it would throw an exception.
    ASSERT_TRUE(verbuchen);
    const Currency bankVorher = bewegungsSaldo(bankKto);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsvorschlagB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmZahlungsverkehrB*>(f);
        ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* p) {
            auto* d = static_cast<TfmZVBuchungsDialog*>(p);
            // Both values are those handed to the command below. Nothing is typed into this
            // dialog, so F12 posts with exactly what the booking window gave it.
            EXPECT_EQ(d->edBelegdatum->text(), QStringLiteral("12.03.2024"));
            EXPECT_EQ(d->edBelegnummer->text(), QStringLiteral("B77"));
            taste(d->edBelegnummer, Qt::Key_F12);
        });
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        taste(b->lvData, Qt::Key_Return);
    });
    QString externeUID = QStringLiteral("X-1");
    // The queued windows open one inside the other during this call. The external id is handed
    // over as a variable, because the command may change it; this one names no waiting document
    // and must come back as it was.
    verbuchen(false, nullptr, zahlungArt, fensterTag(3, 12), QStringLiteral("B77"), externeUID, QString());
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(externeUID, QStringLiteral("X-1"));
    EXPECT_EQ(offenerBetrag(r1), Currency());
    EXPECT_EQ(bewegungsSaldo(bankKto) - bankVorher, C("-1000"));
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    QStringList belege;
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LQuelle() == QStringLiteral("Zahlungsverkehr"))
            belege << h.LBelegnummer().trimmed() + u' ' + h.LExterneUID().trimmed();
    // One voucher, which carries the number and the external id of the booking window. Its list is
    // also the proof that the run was not posted twice.
    EXPECT_EQ(belege, QStringList {QStringLiteral("B77 X-1")});
}

// The voucher has a document that is not archived yet. The posting has to archive the file, write
// the id it got into the voucher and hand the same id back, so that the booking window does not
// archive the document again.
TEST_F(ZahlungsvorschlagFenster, APendingFileArchiveDocumentOfTheVoucherIsArchivedByThePostingAndComesBack)
{
    glbVOZeraMgr().SetAktiv(true);
    // The archive is switched on for the whole program, so the guard switches it off again when
    // the test ends.
    const auto aus = qScopeGuard([] { glbVOZeraMgr().SetAktiv(false); });
    QTemporaryDir ablage;
    const QString pdf = datei(ablage, "zahlung.pdf", "%PDF-1.4 Zahlung");
    const int32_t r1 = rechnung("R1", "1000", fensterTag(3, 1));
    ausgegebenerLauf(r1);
    const auto& verbuchen = BuchenDDialoge().ZahlungsvorschlagVerbuchen;
    ASSERT_TRUE(verbuchen);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsvorschlagB"), [&](TFormBase* f) {
        auto* b = static_cast<TfmZahlungsverkehrB*>(f);
        ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* p) {
            taste(static_cast<TfmZVBuchungsDialog*>(p)->edBelegnummer, Qt::Key_F12);
        });
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        taste(b->lvData, Qt::Key_Return);
    });
    // EBELEG stands in the place of a real id and says that a document is waiting. The path of its
    // file goes along as the last argument.
    QString externeUID = TVOZeraMgr::EBELEG;
    verbuchen(false, nullptr, zahlungArt, fensterTag(3, 12), QStringLiteral("B78"), externeUID, pdf);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(offenerBetrag(r1), Currency());
    // The booking window gets the archived document's id; its own file stays.
    EXPECT_NE(externeUID, TVOZeraMgr::EBELEG);
    auto rec = glbVOZeraMgr().CreateAndSearch(externeUID);
    ASSERT_TRUE(rec);
    // One reference, for the one voucher that was posted with this document.
    EXPECT_EQ(int(rec->fRefCount), 1);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    QStringList belege;
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LQuelle() == QStringLiteral("Zahlungsverkehr"))
            belege << h.LExterneUID().trimmed();
    // The voucher and the booking window must name the same document, so the stored id is compared
    // with the one that came back in the variable.
    EXPECT_EQ(belege, QStringList {externeUID});
}

// A payment group limits the candidates to its own vendors. The test types a code that no group
// has, then chooses a real group with F4, and checks the list and the house bank that comes with
// the group.
TEST_F(ZahlungsvorschlagFenster, ThePaymentGroupTypedOrChosenWithF4LeavesTheOtherVendorsOut)
{
    const int32_t anderer = weitererLieferant("34001");
    // A vendor group that pays from a second house bank, and a customer group of the same code.
    const int32_t zweiteBank = weitereHausbank(2, at, "AT611904300234573202");
    // A customer group with the same code as the vendor group. If the field did not tell the two
    // apart, its name or its missing house bank would show up below.
    zahlgruppe7(true, "Kunden sieben", 0);
    const int32_t lieferanten = zahlgruppe7(false, "Monatsende", zweiteBank);
    TBaseKonto k;
    TBaseLieferant l;
    ASSERT_TRUE(OPLiesID(k, lief) && OPLiesID(l, k.fLieferant_Adresse_ID));
    // Only the first vendor joins the group. R2 belongs to the other one and must disappear from
    // the list once the group is chosen.
    l.fMahnart_ID = lieferanten;
    gebucht([&] { l.GetPB()->Update(); });
    rechnung("R1", "100", fensterTag(3, 1));
    rechnung("R2", "200", fensterTag(3, 1), "0", 0, anderer);
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), hausbank);
        // A code of no vendor group: both fields stay empty, every vendor is listed.
        tippe(d->edZahlart2, QStringLiteral("8"));
        EXPECT_EQ(d->edZahlart2->text(), QString());
        EXPECT_EQ(d->lbZahlart2Name->text(), QString());
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), (QStringList {QStringLiteral("R1"), QStringLiteral("R2")}));
        taste(d->edBezeichnung, Qt::Key_F11);
        // F4 chooses the vendor group; the run without lines takes the group's house bank.
        gruppeWaehlen("fmLIMahnartB", "Monatsende", d->edZahlart2);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edZahlart2->text(), QStringLiteral("7"));
        EXPECT_EQ(d->lbZahlart2Name->text(), QStringLiteral("Monatsende"));
        // The group pays from the second house bank, and the run still has no lines, so its house
        // bank may change with the group.
        EXPECT_EQ(d->edHausbank->currentData().toInt(), zweiteBank);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("R1")});
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The collection page's "Zahlgruppe:" takes customer groups: typed or chosen with F4 it leaves the
// other customers out, and a run without lines takes the group's house bank.
TEST_F(ZahlungsvorschlagFenster, TheCollectionGroupTypedOrChosenWithF4LeavesTheOtherCustomersOut)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    kundeEinziehbar();
    ASSERT_FALSE(HasFatalFailure());
    const int32_t zweiteBank = weitereHausbank(2, at, "AT611904300234573202");
    {
        // The second house bank gets a creditor id of its own. The group will switch the run to
        // it, and a SEPA collection without that id would report the missing data.
        THausbank hb;
        ASSERT_TRUE(OPLiesID(hb, zweiteBank));
        hb.SSEPA_GlaeubigerIdent(QStringLiteral("AT12ZZZ00000000002"));
        gebucht([&] { hb.GetPB()->Update(); });
    }
    zahlgruppe7(false, "Lieferanten sieben", 0);
    const int32_t kunden = zahlgruppe7(true, "Quartal", zweiteBank);
    TBaseKunde ku;
    kundeVon(kundeKto, ku);
    ku.fMahnart_ID = kunden;
    gebucht([&] { ku.GetPB()->Update(); });
    // The second customer stays outside the group, so its item K2 shows whether the group really
    // limits the list.
    const int32_t anderer = zweiterKunde();
    kundenOP("K1", "80", 0, zkEinzug);
    // This item is built by hand, since it belongs to another customer than the one the usual
    // helper books for. The item alone has no amount; the movement added next gives it the 90 that
    // are open.
    const int32_t k2 = op(anderer, "K2", fensterTag(3, 1), [&](TOPHeader& o) {
        o.SValuta(fensterTag(3, 1));
        o.SKU_Zahlart_Nr(zkEinzug);
    });
    bew(k2, Bew(C("90"), bvOhneZahlung, opBildung, zsGebucht, "K2", fensterTag(3, 1)));
    TfmZahlungsverkehrB* e = menue("miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(e, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrEinziehungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), hausbank);
        // The code of a vendor group only: both fields stay empty, every customer is listed.
        tippe(d->edZahlart3, QStringLiteral("8"));
        EXPECT_EQ(d->edZahlart3->text(), QString());
        EXPECT_EQ(d->lbZahlart3Name->text(), QString());
        taste(d->edBezeichnung, Qt::Key_F11);
        QStringList alle = spalte(d->lvJournalOP, 3);
        // Sorted, because the order of the two customers is of no interest here.
        alle.sort();
        EXPECT_EQ(alle, (QStringList {QStringLiteral("K1"), QStringLiteral("K2")}));
        taste(d->edBezeichnung, Qt::Key_F11);
        // F4 offers the customer groups.
        gruppeWaehlen("fmKUMahnartB", "Quartal", d->edZahlart3);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->edZahlart3->text(), QStringLiteral("7"));
        EXPECT_EQ(d->lbZahlart3Name->text(), QStringLiteral("Quartal"));
        EXPECT_EQ(d->edHausbank->currentData().toInt(), zweiteBank);
        taste(d->edBezeichnung, Qt::Key_F11);
        EXPECT_EQ(spalte(d->lvJournalOP, 3), QStringList {QStringLiteral("K1")});
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(e->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A number or a matchcode may be typed in either setting. If the text names an account, the field
// shows that account in the form the page uses; any other text is a plain bound of the range and
// stays.
TEST_F(ZahlungsvorschlagFenster, LeavingAnAccountRangeFieldShowsTheAccountItNamesInThePagesKey)
{
    lieferantenMatchcode(lief, "MUELLER");
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        struct Fall {
            bool nachMatchcode;
            const char* getippt;
            const char* gezeigt;
        };
        // "mueller" is a matchcode and becomes 33001, and 33001 becomes MUELLER when the box is
        // checked. "3" and "MU" are only beginnings and name no account, so they are left as
        // typed.
        for (const Fall& fall : {Fall {false, "mueller", "33001"}, Fall {false, "3", "3"}, Fall {true, "33001", "MUELLER"},
                                 Fall {true, "MU", "MU"}}) {
            SCOPED_TRACE(fall.getippt);
            if (d->cbZAnachMatchcode->isChecked() != fall.nachMatchcode)
                taste(d->cbZAnachMatchcode, Qt::Key_Space);
            // Both fields are emptied, which makes them equal again. Only then does the end follow
            // the start, as the last check of each round expects.
            d->edZAVonKonto->clear();
            d->edZABisKonto->clear();
            tippe(d->edZAVonKonto, QString::fromUtf8(fall.getippt));
            EXPECT_EQ(d->edZAVonKonto->text(), QString::fromUtf8(fall.gezeigt));
            EXPECT_EQ(d->edZABisKonto->text(), QString::fromUtf8(fall.gezeigt)) << "the end follows the start";
        }
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The batch creates proposals of its own, and these must pay from the house bank the user chose
// for the new run, not from the one a new run starts with.
TEST_F(ZahlungsvorschlagFenster, TheHouseBankChosenForANewRunIsTakenByTheProposalsTheBatchStarts)
{
    ui.services.SetNow(QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    const int32_t zweite = weitereHausbank(2, at, "AT611904300234573202");
    // Valued 12 February, the invoice is net due on 13 March. That is within the days the batch
    // looks ahead from 11 March, so it is certain to be taken.
    rechnung("R1", "100", fensterTag(2, 12));
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::setActiveWindow(d);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), hausbank);
        taste(d->edHausbank, Qt::Key_Down);
        ASSERT_EQ(d->edHausbank->currentData().toInt(), zweite);
        tippe(d->edDatum, QStringLiteral("11.03.2024"));
        taste(d->edBezeichnung, Qt::Key_F11);
        ui.services.ExpectModal(QStringLiteral("fmZahlungsFrist"), [&](TFormBase* frist) {
            taste(static_cast<TfmZahlungsFrist*>(frist)->edDatum, Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("Es wurden 1 OP übernommen."), mrOk);
        taste(d->sbAddAllBatch, Qt::Key_Space);
        taste(d->lvZahlOP, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
    std::vector<int32_t> banken;
    TBaseZahlungsverkehr zv;
    zv.GetPB()->SetStatusFilter({4, 9});
    for (zv.GetPB()->First(); zv.GetPB()->status() == 0; zv.GetPB()->Next())
        banken.push_back(zv.fHausbank_ID);
    // With no run at all the comparison below would hold, as both lists would be empty. This check
    // rules that out.
    ASSERT_FALSE(banken.empty());
    // Every stored run must have the second house bank, however many the batch has left. The
    // expected list is therefore built with the same length as the one found.
    EXPECT_EQ(banken, std::vector<int32_t>(banken.size(), zweite));
}

// The splitter is dragged to the far left and then to a normal width. The first shows the lower
// limit of 50 pixels, the second is the width the next editor must open with.
TEST_F(ZahlungsvorschlagFenster, TheLeftPaneKeepsTheUsersWidthAndIsNeverNarrowerThanFiftyPixels)
{
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_NE(b, nullptr);
    int gezogen = 0;
    // The splitter's handle dragged with the mouse to x (in the splitter).
    const auto ziehen = [](QSplitter* sp, int x) {
        // The handle between the first two panes has the index 1. Qt keeps a handle 0 as well, but
        // it lies before the first pane and is never visible.
        QSplitterHandle* h = sp->handle(1);
        const QPoint start = h->rect().center();
        const auto senden = [h](QEvent::Type art, QPoint lokal, Qt::MouseButtons knoepfe) {
            QMouseEvent e(art, lokal, h->mapToGlobal(lokal), Qt::LeftButton, knoepfe, Qt::NoModifier);
            QApplication::sendEvent(h, &e);
        };
        senden(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The target is given in the coordinates of the splitter, while the events need those of
        // the handle. The position is converted once, after the press and before the handle moves;
        // the height stays the same.
        const QPoint ziel(h->mapFrom(sp, QPoint(x, 0)).x(), start.y());
        senden(QEvent::MouseMove, ziel, Qt::LeftButton);
        senden(QEvent::MouseButtonRelease, ziel, Qt::NoButton);
        QApplication::processEvents();
    };
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::processEvents();
        ziehen(d->spSplitter, 0);
        EXPECT_EQ(d->pnLeft->width(), 50);
        ziehen(d->spSplitter, 320);
        // The width may differ by a few pixels, since the mouse holds the handle in its middle and
        // not at its edge. The width really reached is kept for the comparison, not the 320 aimed
        // at.
        EXPECT_NEAR(d->pnLeft->width(), 320, 8);
        gezogen = d->pnLeft->width();
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    int breite = 0;
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        QApplication::processEvents();
        breite = d->pnLeft->width();
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Insert);
    // Two editors one after the other must agree to the pixel, so the width was stored on closing
    // with Escape too, although no run was kept.
    EXPECT_EQ(breite, gezogen) << "the next editor starts with the user's width";
    EXPECT_EQ(ui.services.Pending(), 0);
}
