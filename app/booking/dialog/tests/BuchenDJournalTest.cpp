// The booking dialog's journal list: its columns and cell texts, vouchers shaded alternately, the
// income/expense colours, the marks of processability and archived documents, the users shown,
// and positioning on a line.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/shell/SharedProfiles.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/dialogs/FListviewColumnsD.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"
#include "base/values/SysFormat.h"
#include "app/balances/tests/XlsxLesen.h"
#include "tests/ExportUmgebung.h"
#include "tests/Zahlen.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>
#include <QtGui/QHelpEvent>

#include <optional>
#include <tuple>
#include <vector>

namespace {

// Adds to the BuchenD fixture what the journal tests share: a row by index, a refresh through the
// menu action, and the hint of a cell. The tests store vouchers with belegGespeichert or type them
// with tippen, then compare cell texts, colours and item roles with the records in the test
// database.
class BuchenDJournal : public BuchenD {
protected:
    // Qt returns null for an index outside the list, so the tests assert the row count before they
    // read rows. Fetch the item again after a reload instead of keeping the pointer.
    QTreeWidgetItem* bjZeile(int i) { return dialog->lvJournal->topLevelItem(i); }
    void bjAktualisieren()
    {
        // Goes through the menu action and not through UpdateListView, because the action also
        // drops what the list has remembered per line.
        // ArchivedDocumentNumberIsBlueAndCachedUntilRefreshed depends on this difference.
        dialog->miAktualisieren->trigger();
        QApplication::processEvents();
    }
    // The hint the list shows while the mouse rests on a cell (lines joined by LF as shown).
    QString bjHinweis(QTreeWidgetItem* item, int spalte)
    {
        QTreeWidget* lv = dialog->lvJournal;
        lv->scrollToItem(item);
        // The middle of the cell in viewport coordinates: x comes from the header section, y from
        // the row's rectangle. A section starting at 90 and 60 wide gives x = 120. The row is
        // scrolled into view first, since its rectangle could otherwise lie outside the viewport.
        const QPoint p(lv->header()->sectionViewportPosition(spalte) + lv->header()->sectionSize(spalte) / 2,
                       lv->visualItemRect(item).center().y());
        QToolTip::hideText();
        QHelpEvent e(QEvent::ToolTip, p, lv->viewport()->mapToGlobal(p));
        // Sent straight to the viewport, where an item view receives its tool tip events.
        // sendEvent returns after the handling, so the hint can be read at once without waiting
        // for the mouse to rest.
        QApplication::sendEvent(lv->viewport(), &e);
        // An empty string means that no hint came up for the cell.
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
};

// Checks the designed columns on the empty list first, then types one voucher and compares its row
// partly with literals and partly with the stored records, whose own formatting the cells must
// repeat.
TEST_F(BuchenDJournal, ColumnsAndTheRowOfATypedVoucher)
{
    oeffnen();
    QTreeWidget* lv = dialog->lvJournal;
    const QStringList titel = {"", "Belegdatum", "Art", "BelegNr", "Soll Kto", "Haben Kto", "Netto", "Mwst", "%",
                               "Brutto", "WEH", "ZNr.", "Buchungstext"};
    // Stops here when the number of columns differs, because the loop below takes its bound from
    // titel and would report a row of follow-up errors.
    ASSERT_EQ(lv->columnCount(), titel.size());
    for (int i = 0; i < titel.size(); ++i)
        EXPECT_EQ(lv->headerItem()->text(i), titel[i]) << i;
    EXPECT_EQ(lv->columnWidth(jsBelegdatum), 90);
    EXPECT_EQ(lv->columnWidth(jsBuchungstext), 190);
    // Masked with the flag and not compared as a whole, since the alignment value may also carry a
    // vertical part.
    EXPECT_TRUE(lv->headerItem()->textAlignment(jsBrutto) & Qt::AlignRight);
    EXPECT_FALSE(lv->focusPolicy() & Qt::TabFocus);

    // The fields in typing order: date, document type, number, debit account, credit account,
    // gross amount, text. The row shows them converted: 15032024 becomes 15.03.2024 and type 1
    // becomes AR.
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    ASSERT_EQ(lv->topLevelItemCount(), 1);
    QTreeWidgetItem* r = bjZeile(0);
    EXPECT_EQ(r->text(jsBelegdatum), QStringLiteral("15.03.2024"));
    EXPECT_EQ(r->text(jsArt), QStringLiteral("AR"));
    EXPECT_EQ(r->text(jsBelegNr), QStringLiteral("R100"));
    EXPECT_EQ(r->text(jsSollKto), QStringLiteral("2800"));
    EXPECT_EQ(r->text(jsHabenKto), QStringLiteral("4000"));
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    // A loose check on the typed amount, then an exact one against the record's text. The first
    // would catch a wrong amount that the record and the cell have in common.
    EXPECT_TRUE(r->text(jsBrutto).contains(qktest::Zahl("120.50"))) << r->text(jsBrutto).toStdString();
    EXPECT_EQ(r->text(jsBrutto), z.LBrutto());
    EXPECT_EQ(r->text(jsNetto), z.LNetto());
    EXPECT_EQ(r->text(jsWEH), z.LBewWaehrung());
    EXPECT_EQ(r->text(jsBuchungstext), QStringLiteral("Miete"));
    EXPECT_EQ(r->toolTip(jsBuchungstext), QStringLiteral("Buchungstext: Miete"));
    EXPECT_TRUE(bjHinweis(r, jsSollKto).contains(QStringLiteral(": "))) << bjHinweis(r, jsSollKto).toStdString();
    // Not yet processable: the line number without a mark.
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->First();
    EXPECT_EQ(r->text(jsZNr), QString::number(int32_t(h.fZeilennummer)));
    // The first column carries the id of the voucher header under this role.
    // LineNumberShowsTheVoucherProcessability uses it to get from a row back to its header.
    EXPECT_EQ(r->data(0, kBuchenDRolleKopf).toInt(), int32_t(h.fID));
}

TEST_F(BuchenDJournal, AccountColumnsMarkCostMovementsAndPreRecordingAndDeclaredVatIsBracketed)
{
    // belegGespeichert returns the ids of the stored lines in their order, so [0] is the single
    // line of this voucher. Each entry in braces is debit account, credit account, amount.
    const int32_t zeile = belegGespeichert("K1", {{bank, erloes, "10"}})[0];
    // Changes the main movement on one side of the line: true takes the debit side, false the
    // credit side. The callback alters the fields and the helper writes the record, all within one
    // gebucht call.
    auto bewegungAendern = [&](bool soll, const std::function<void(TBaseKontoBewegung&)>& f) {
        gebucht([&] {
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRJournal_Zeile(zeile);
            // Positions by the line's key and walks on while the movements still belong to that
            // line. The first movement of another line or a status other than 0 ends the walk.
            for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeile; m.GetPB()->Next())
                if (bool(m.fSollbuchung) == soll && m.LBuchungstyp_Nr() == btHaupt) {
                    f(m);
                    m.GetPB()->Update();
                    // Leaves the lambda after the first match, so the FAIL below is reached when
                    // the line has no main movement on the wanted side.
                    return;
                }
            FAIL() << "no movement";
        });
    };
    // Gives the debit side both marks at once: a cost movement, shown as the star, and a
    // pre-recorded account, shown in brackets. Together the cell reads "2800 *[7890]", while the
    // untouched credit side stays plain "4000".
    bewegungAendern(true, [&](TBaseKontoBewegung& m) {
        TBaseKoreBewegung k;
        k.Init();
        k.fKontoBew_ID = m.fID;
        k.fJouHead_ID = m.fJouHead_ID;
        k.GetPB()->Insert();
        m.fVormerk_Konto_ID = kontoVon(euroDiv);
    });
    // Declared on a VAT return line without a VAT return account.
    bewegungAendern(false, [](TBaseKontoBewegung& m) { m.fUVA_Detail_ID = 1; });
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    EXPECT_EQ(bjZeile(0)->text(jsSollKto), QStringLiteral("2800 *[7890]"));
    EXPECT_EQ(bjZeile(0)->text(jsHabenKto), QStringLiteral("4000"));
    const QString mwst = bjZeile(0)->text(jsMwst);
    EXPECT_TRUE(mwst.startsWith(u'[') && mwst.endsWith(u']')) << mwst.toStdString();

    // The same movement now has a VAT return account beside its return line, and the brackets must
    // go. The list has to be refreshed first, as its cells still show the earlier state.
    bewegungAendern(false, [&](TBaseKontoBewegung& m) { m.fUVA_Konto_ID = erloes; });
    bjAktualisieren();
    EXPECT_FALSE(bjZeile(0)->text(jsMwst).startsWith(u'[')) << bjZeile(0)->text(jsMwst).toStdString();
}

TEST_F(BuchenDJournal, VouchersAlternateInShadingWhileTheirLinesShareIt)
{
    belegGespeichert("A1", {{bank, erloes, "1"}, {bank, erloes, "2"}, {bank, erloes, "3"}});
    belegGespeichert("A2", {{bank, erloes, "4"}, {bank, erloes, "5"}});
    belegGespeichert("A3", {{bank, erloes, "6"}});
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 6);
    // Shading changes with the voucher and not with the row: the three lines of A1 are plain, the
    // two of A2 shaded, the one of A3 plain again.
    const bool erwartet[] = {false, false, false, true, true, false};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog->lvJournalGetIsOdd(i), erwartet[i]);
        // The shading reaches the row as drawn.
        EXPECT_EQ(bjZeile(i)->data(jsBelegNr, Qt::BackgroundRole).isValid(), erwartet[i]);
    }
    // The end of the journal is shown and selected.
    EXPECT_EQ(dialog->lvJournal->currentItem(), bjZeile(5));
}

TEST_F(BuchenDJournal, IncomeAndExpenseColoursFollowTheExpenseAccountSide)
{
    // 4000 is an expense account: on the debit side an expense, on the credit side income.
    belegGespeichert("E1", {{erloes, bank, "10"}});
    // The debit account comes first in the braces, so bank against erloes puts 4000 on the credit
    // side. E3 uses the bank account on both sides and has no expense account at all.
    belegGespeichert("E2", {{bank, erloes, "20"}});
    belegGespeichert("E3", {{bank, bank, "30"}});
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 3);
    // Checked by design; switched off the amounts keep the list's shading.
    ASSERT_TRUE(dialog->miEinAusFarbig->isChecked());
    dialog->miEinAusFarbig->trigger();
    QApplication::processEvents();
    // Both colours are tested on every row, so a row that kept its colour or took the wrong one is
    // found as well.
    for (int i = 0; i < 3; ++i)
        for (const QColor& c : {TfmBuchenD::FarbeAusgabe(), TfmBuchenD::FarbeEinnahme()})
            EXPECT_NE(bjZeile(i)->background(jsNetto).color(), c) << "colours only when asked";

    dialog->miEinAusFarbig->trigger();
    QApplication::processEvents();
    // The rows are counted again before they are read, because switching the colours may have
    // rebuilt the list.
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 3);
    EXPECT_EQ(bjZeile(0)->background(jsNetto).color(), TfmBuchenD::FarbeAusgabe());
    EXPECT_EQ(bjZeile(0)->background(jsWEH).color(), TfmBuchenD::FarbeAusgabe());
    EXPECT_EQ(bjZeile(1)->background(jsBrutto).color(), TfmBuchenD::FarbeEinnahme());
    // Neither side an expense account: the list's own colour.
    EXPECT_EQ(bjZeile(2)->background(jsNetto).color(), dialog->lvJournal->palette().color(QPalette::Base));
    // The amounts only: the document number keeps the voucher's shading.
    EXPECT_NE(bjZeile(0)->background(jsBelegNr).color(), TfmBuchenD::FarbeAusgabe());
}

TEST_F(BuchenDJournal, LineNumberShowsTheVoucherProcessability)
{
    const struct {
        // The index in this table is also the row in the list: the vouchers are stored in this
        // order with one line each. A case with two lines would break the match.
        int verarbeitbar;
        const char* zeichen;
    } faelle[] = {{0, ""}, {1, " +"}, {2, " -"}, {3, " ~"}};
    for (const auto& f : faelle)
        belegGespeichert("P", {{bank, erloes, "1"}}, -1, [&](TJournalHeader& h) { h.fVerarbeitbar = int8_t(f.verarbeitbar); });
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // The line number is read from the header the row itself points to, so no number is
        // assumed. With line number 7 and the value 2 the cell must read "7 -".
        h.SetKeyID(bjZeile(i)->data(0, kBuchenDRolleKopf).toInt());
        h.GetPB()->Curr();
        ASSERT_EQ(h.GetPB()->status(), 0);
        EXPECT_EQ(bjZeile(i)->text(jsZNr), QString::number(int32_t(h.fZeilennummer)) + QString::fromLatin1(faelle[i].zeichen));
    }
}

// Follows the name prefix of the text column through three states: own bookings, all users while
// GAST does not share, and all users after he does. The prefix names the changing user alone, or
// author/changing user once all users are shown.
TEST_F(BuchenDJournal, TextNamesTheChangingUserAndWithAllUsersTheAuthor)
{
    const int32_t gast = benutzerID("GAST");
    const int32_t ich = int32_t(FibuInfo->SBenutzer()->fID);
    const auto ids = belegGespeichert("U1", {{bank, erloes, "1"}});
    belegGespeichert("U2", {{bank, erloes, "2"}});
    // The changing user is set on the line and the header is left alone, so the author stays the
    // same. The line break in the text must arrive in the cell as one blank: "Miete\r\nMärz" is
    // shown as "Miete März".
    gebucht([&] {
        TBaseJournalZeile z;
        z.SetKeyID(ids[0]);
        z.GetPB()->Curr();
        z.fAenderungBenutzer_ID = gast;
        z.SBuchungstext(QStringLiteral("Miete\r\nMärz"));
        z.GetPB()->Update();
    });
    // A voucher of another user whose bookings are not shared, and one whose are.
    belegGespeichert("G1", {{bank, erloes, "3"}}, gast);
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2) << "the own capture journal only";
    EXPECT_EQ(bjZeile(0)->text(jsBuchungstext), QStringLiteral("GAST: Miete März"));
    EXPECT_EQ(bjZeile(1)->text(jsBuchungstext), QStringLiteral("Zeile 1"));

    dialog->cbAlleBenutzerBuchungen->setChecked(true);
    QApplication::processEvents();
    // The count stays at 2, yet the texts change: with all users shown the author is put in front
    // even of the own vouchers.
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2) << "GAST does not share his bookings";
    EXPECT_EQ(bjZeile(0)->text(jsBuchungstext), QStringLiteral("BUCHHALTER/GAST: Miete März"));
    EXPECT_EQ(bjZeile(1)->text(jsBuchungstext), QStringLiteral("BUCHHALTER: Zeile 1"));

    {
        // Sharing is a property of the user's record, not of his vouchers. G1 was stored before
        // the change and appears once the flag is set and the list refreshed.
        TSBenutzer s;
        s.SetKeyID(gast);
        s.GetPB()->Curr();
        s.fBuchungen_Freigeben = true;
        // The system keeps at least one administrator on every change of a user.
        s.fAdministrator = true;
        s.GetPB()->Update();
    }
    bjAktualisieren();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 3);
    // Nobody else changed this line, so the author stands alone without a slash.
    EXPECT_EQ(bjZeile(2)->text(jsBuchungstext), QStringLiteral("GAST: Zeile 1"));
    Q_UNUSED(ich);
}

TEST_F(BuchenDJournal, ArchivedDocumentNumberIsBlueAndCachedUntilRefreshed)
{
    // A voucher counts as archived when its header carries an external UID. X2 is stored without
    // one as the counterpart.
    const auto mit = belegGespeichert("X1", {{bank, erloes, "1"}}, -1, [](TJournalHeader& h) { h.SExterneUID(QStringLiteral("DOC-1")); });
    const auto ohne = belegGespeichert("X2", {{bank, erloes, "2"}});
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    EXPECT_EQ(bjZeile(0)->foreground(jsBelegNr).color(), QColor(Qt::blue));
    // The blue belongs to the document number and not to the whole row.
    EXPECT_NE(bjZeile(0)->foreground(jsBelegdatum).color(), QColor(Qt::blue));
    EXPECT_NE(bjZeile(1)->foreground(jsBelegNr).color(), QColor(Qt::blue));

    // The decision is remembered per line until the list is refreshed.
    gebucht([&] {
        // belegGespeichert returned line ids, so the header is reached through the line's
        // fJouHead_ID. The UID is added behind the list's back, after X2 has already been drawn as
        // not archived.
        TBaseJournalHeader h;
        TBaseJournalZeile z;
        z.SetKeyID(ohne[0]);
        z.GetPB()->Curr();
        h.SetKeyID(z.fJouHead_ID);
        h.GetPB()->Curr();
        h.SExterneUID(QStringLiteral("DOC-2"));
        h.GetPB()->Update();
    });
    // This reload keeps the remembered decision, so X2 must still not be blue. The menu refresh
    // that follows forgets it and reads the header again.
    dialog->UpdateListView(false, 0);
    EXPECT_NE(bjZeile(1)->foreground(jsBelegNr).color(), QColor(Qt::blue));
    bjAktualisieren();
    EXPECT_EQ(bjZeile(1)->foreground(jsBelegNr).color(), QColor(Qt::blue));
    Q_UNUSED(mit);
}

TEST_F(BuchenDJournal, DocumentTypeFilterShowsVouchersOfTheOpenVouchersType)
{
    belegGespeichert("F1", {{bank, erloes, "1"}});
    belegGespeichert("F2", {{bank, erloes, "2"}}, -1, [&](TJournalHeader& h) { h.fBelegart_ID = zahlungArt; });
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    dialog->cbBelegartFilter->setChecked(true);
    QApplication::processEvents();
    // Without a document type in the open voucher the filter has nothing to compare.
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    // Set in the record directly, past the entry field, so nothing tells the dialog of the change
    // and the list is updated by hand. The loop below takes the normal way through the field.
    dialog->Header()->fBelegart_ID = zahlungArt;
    dialog->UpdateListView(true, 0);
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    EXPECT_EQ(bjZeile(0)->text(jsBelegNr), QStringLiteral("F2"));
    // The type typed into the voucher's field filters the list as the field is left.
    struct Fall {
        // The number typed as document type and the voucher that must remain: 2 is the type F2 was
        // stored with, 1 that of F1. Going from 2 to 1 also shows that the filter follows a
        // change.
        const char *art, *beleg;
    } faelle[] = {{"2", "F2"}, {"1", "F1"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.art);
        buchenDUeberschreiben(dialog, dialog->edBelegart, QString::fromLatin1(f.art));
        buchenDTaste(dialog, Qt::Key_Return);
        ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
        EXPECT_EQ(bjZeile(0)->text(jsBelegNr), QString::fromLatin1(f.beleg));
    }
}

TEST_F(BuchenDJournal, PositionsOnALineAndKeepsTheSelectionWhenReloaded)
{
    // One id per stored voucher, each with one line, so ids[i] belongs to row i. The checks below
    // rely on this.
    std::vector<int32_t> ids;
    for (int i = 0; i < 12; ++i)
        ids.push_back(belegGespeichert(QByteArray("N").append(QByteArray::number(i)).constData(), {{bank, erloes, "1"}})[0]);
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 12);
    EXPECT_EQ(dialog->AusgewaehlteZeileID(), ids.back());
    // The second argument is the line to position on. With 0, as in the next call, the present
    // selection is kept: ids[3] stays selected although the end is the default place.
    dialog->UpdateListView(true, ids[3]);
    EXPECT_EQ(dialog->AusgewaehlteZeileID(), ids[3]);
    dialog->UpdateListView(false, 0);
    EXPECT_EQ(dialog->AusgewaehlteZeileID(), ids[3]);
    // A line gone meanwhile: the end is shown.
    gebucht([&] {
        // Removing the header must take its line with it, which is why 11 of the 12 rows are
        // expected. The line's id is then passed on purpose as a position that no longer exists.
        TJournalHeader h;
        TBaseJournalZeile z;
        z.SetKeyID(ids[3]);
        z.GetPB()->Curr();
        h.SetKeyID(z.fJouHead_ID);
        h.GetPB()->Curr();
        h.GetPB()->Remove();
    });
    dialog->UpdateListView(true, ids[3]);
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 11);
    EXPECT_EQ(dialog->AusgewaehlteZeileID(), ids.back());
}

TEST_F(BuchenDJournal, ALongJournalShowsItsEndAndBringsEarlierLinesWhenScrolledToTheTop)
{
    std::vector<int32_t> ids;
    // Twenty vouchers more than the list reads at first: L0 to L19 stay outside, and the last row
    // is the window's size plus 19.
    for (int i = 0; i < kBuchenDJournalFenster + 20; ++i)
        ids.push_back(belegGespeichert(QByteArray("L").append(QByteArray::number(i)).constData(), {{bank, erloes, "1"}})[0]);
    oeffnen();
    QTreeWidget* lv = dialog->lvJournal;
    ASSERT_EQ(lv->topLevelItemCount(), kBuchenDJournalFenster);
    EXPECT_EQ(dialog->AusgewaehlteZeileID(), ids.back());
    // Looks a line up by the id in the item's role and not by its text, since rows away from the
    // view have no texts yet.
    auto enthalten = [&](int32_t id) {
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            if (lv->topLevelItem(i)->data(0, kBuchenDRolleZeile).toInt() == id)
                return true;
        return false;
    };
    EXPECT_FALSE(enthalten(ids.front()));
    // Only the rows near the view carry their texts; the last one always.
    EXPECT_FALSE(lv->topLevelItem(0)->data(0, kBuchenDRolleGezeichnet).toBool());
    EXPECT_EQ(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(jsBelegNr),
              QStringLiteral("L%1").arg(kBuchenDJournalFenster + 19));

    // Reaching the top of the scroll bar makes the list fetch the earlier lines. The events are
    // processed before the rows are checked.
    lv->verticalScrollBar()->setValue(lv->verticalScrollBar()->minimum());
    QApplication::processEvents();
    EXPECT_TRUE(enthalten(ids.front()));
    // Once the earlier rows stand in front, the view need not be at the new first row. It is
    // scrolled there again so that row 0 is drawn before its text is read.
    lv->scrollToItem(lv->topLevelItem(0));
    lv->verticalScrollBar()->setValue(lv->verticalScrollBar()->minimum());
    QApplication::processEvents();
    EXPECT_EQ(lv->topLevelItem(0)->data(0, kBuchenDRolleZeile).toInt(), ids.front());
    EXPECT_EQ(lv->topLevelItem(0)->text(jsBelegNr), QStringLiteral("L0"));
}

TEST_F(BuchenDJournal, CtrlDownInTheListReturnsToTheEntry)
{
    belegGespeichert("K1", {{bank, erloes, "1"}});
    oeffnen();
    // The focus is set by code because the list takes no tab focus.
    dialog->lvJournal->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), dialog->lvJournal);
    // With a single row there is nowhere further up to go, and the focus must stay. Ctrl+Down on
    // that same row leaves the list for the date field.
    buchenDStrg(dialog, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), dialog->lvJournal);
    buchenDStrg(dialog, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
}

} // namespace

// Rows are appended as vouchers are saved, not read anew each time. The test keeps a picture of
// the list after two saves and demands the same picture from a full refresh.
TEST_F(BuchenDJournal, RowsAddedBySavesMatchTheListReadAnew)
{
    belegGespeichert("A1", {{bank, erloes, "10.00"}, {bank, erloes, "20.00"}});
    oeffnen();
    auto zeilen = [&] {
        // What has to agree for each row: line id, shading, document number, gross amount and the
        // drawn background. The shading is taken twice, as the dialog computes it and as the cell
        // shows it.
        std::vector<std::tuple<int, int, QString, QString, QString>> r;
        for (int i = 0; i < dialog->lvJournal->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = bjZeile(i);
            r.emplace_back(it->data(0, kBuchenDRolleZeile).toInt(), dialog->lvJournalGetIsOdd(i) ? 1 : 0,
                           it->text(jsBelegNr), it->text(jsBrutto), it->background(jsBelegNr).color().name());
        }
        return r;
    };
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    // A voucher of another workstation stored meanwhile comes behind it with the next save.
    belegGespeichert("A2", {{bank, erloes, "30.00"}});
    tippen({"15032024", "1", "R101", "2800", "4000", "5,00", "Porto"});
    const auto nachSpeichern = zeilen();
    // Two lines of A1, then R100, A2 and R101 make five. A2 was stored between the two typed
    // vouchers, so it must stand at index 3, before R101.
    ASSERT_EQ(nachSpeichern.size(), 5u);
    EXPECT_EQ(std::get<2>(nachSpeichern[3]), QStringLiteral("A2"));
    EXPECT_EQ(dialog->lvJournal->currentItem(), bjZeile(4)) << "the last line stored is selected";
    bjAktualisieren();
    // Compares ids, texts and colours in order, so a row appended in the wrong place or with the
    // wrong shade fails here.
    EXPECT_EQ(zeilen(), nachSpeichern);
}

TEST_F(BuchenDJournal, ALongSessionKeepsTheListWithinTwiceItsWindowAndItsShading)
{
    for (int i = 0; i < kBuchenDJournalFenster; ++i)
        belegGespeichert(QByteArray("V").append(QByteArray::number(i)).constData(), {{bank, erloes, "1.00"}});
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), kBuchenDJournalFenster);
    // Other workstations store more than a window meanwhile; the next save brings them all.
    for (int i = 0; i < kBuchenDJournalFenster + 10; ++i)
        belegGespeichert(QByteArray("W").append(QByteArray::number(i)).constData(), {{bank, erloes, "2.00"}});
    // One save has to bring in the window plus 10 foreign vouchers and its own. Added to the rows
    // already there that makes twice the window plus 11, so the upper bound holds only if rows are
    // dropped from the front.
    tippen({"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"});
    const int n = dialog->lvJournal->topLevelItemCount();
    EXPECT_LE(n, 2 * kBuchenDJournalFenster);
    EXPECT_GE(n, kBuchenDJournalFenster);
    EXPECT_EQ(bjZeile(n - 1)->text(jsBelegNr), QStringLiteral("R100"));
    const QColor ungerade = dialog->lvJournal->palette().color(QPalette::AlternateBase);
    // Dropping rows from the front shifts every index, so the drawn colour and the computed
    // shading must still agree for each remaining row. ASSERT stops at the first row that differs.
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(bjZeile(i)->background(jsBelegNr).color() == ungerade, dialog->lvJournalGetIsOdd(i)) << i;
}

namespace {

// BuchenD with an export environment around each test: a temporary folder for the written files
// and a record of the desktop calls, so an export can be checked without a program being started.
class BuchenDJournalExport : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // Built after the base fixture and released before it in TearDown, in reverse order. The
        // optional makes this possible, as a plain member would already exist before SetUp runs.
        umgebung.emplace();
    }
    void TearDown() override
    {
        umgebung.reset();
        BuchenD::TearDown();
    }
    std::optional<qktest::ExportUmgebung> umgebung;
};

// Ctrl+T writes the capture journal in the list's shown columns into a new workbook and opens it;
// amounts are numbers there, and a second export keeps the first file.
TEST_F(BuchenDJournalExport, CtrlTWritesTheCaptureJournalIntoANewWorkbookAndOpensIt)
{
    oeffnen();
    alleTippen({{"15032024", "1", "R1", "2800", "4000", "50", "Miete"}, {"16032024", "1", "R2", "2800", "4000", "70,5", "Strom"}});
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    EXPECT_TRUE(dialog->pmDetail->actions().contains(dialog->miExportInTabelle));
    EXPECT_EQ(dialog->miExportInTabelle->text(), QStringLiteral("Export in &Tabelle"));

    buchenDStrg(dialog, Qt::Key_T);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Buchungserfassung.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei)) << QDir(umgebung->tmp.path()).entryList().join(u' ').toStdString();
    // Exactly one call: the export opens its workbook once, and with the full path of the new
    // file.
    ASSERT_EQ(umgebung->desktop.calls.size(), 1);
    EXPECT_EQ(umgebung->desktop.calls[0], (QStringList {QStringLiteral("xdg-open"), datei}));

    // A workbook is a zip archive in which texts stand in the shared strings and numbers in the
    // sheet. The date is found among the texts, so it is exported as shown and not as a number.
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    for (const char* t : {">Belegdatum<", ">Buchungstext<", ">Miete<", ">Strom<", ">R2<", ">15.03.2024<"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t << " in " << texte.toStdString();
    const QString blatt = XlsxTeil(datei, "xl/worksheets/sheet1.xml");
    EXPECT_EQ(blatt.count(QRegularExpression(QStringLiteral("<row "))), 3) << "the captions and both lines";
    // The typed 70,5 must be stored as a number with a decimal point, whatever separator the list
    // shows.
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>70.5</v>"))) << blatt.toStdString();
    EXPECT_TRUE(blatt.contains(QStringLiteral("<v>50</v>")));

    // The name is taken by now, so the second file gets the suffix _1 and the first one stays.
    buchenDStrg(dialog, Qt::Key_T);
    EXPECT_TRUE(QFileInfo::exists(QDir(umgebung->tmp.path()).filePath(QStringLiteral("Buchungserfassung_1.xlsx"))));
    EXPECT_TRUE(QFileInfo::exists(datei));
}

// The list reads only the rows around its view; the export takes the whole capture journal.
TEST_F(BuchenDJournalExport, ALongJournalIsExportedWholeNotOnlyTheRowsTheListRead)
{
    // Five lines more than the list reads, so L0 to L4 are not among its rows. The sheet must have
    // n + 1 rows: the captions and every line.
    const int n = kBuchenDJournalFenster + 5;
    for (int i = 0; i < n; ++i)
        belegGespeichert(QByteArray("L").append(QByteArray::number(i)).constData(), {{bank, erloes, "1"}});
    oeffnen();
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), kBuchenDJournalFenster);
    buchenDStrg(dialog, Qt::Key_T);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Buchungserfassung.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei));
    EXPECT_EQ(XlsxTeil(datei, "xl/worksheets/sheet1.xml").count(QRegularExpression(QStringLiteral("<row "))), n + 1);
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    EXPECT_TRUE(texte.contains(QStringLiteral(">L0<"))) << "the first line, which the list did not read";
    EXPECT_TRUE(texte.contains(QStringLiteral(">L%1<").arg(n - 1)));
}

// The column layout of the list as the user's profile keeps it: the profile store is the
// program's, read at the log-in as the program does.
class BuchenDJournalSpalten : public BuchenDJournalExport {
protected:
    void SetUp() override
    {
        BuchenDJournalExport::SetUp();
        if (HasFatalFailure())
            return;
        // The profile class has to be registered before the profiles are loaded, since loading
        // goes through it.
        SharedProfiles::RegisterProfileClass();
        LoadFormProfiles();
    }
    void TearDown() override
    {
        // The dialog goes first, while the profiles it keeps its columns in still exist. The
        // profile class is then cleared, so that the next test starts without one.
        if (dialog)
            delete dialog.data();
        FreeFormProfiles();
        SetProfileClass({});
        BuchenDJournalExport::TearDown();
    }
    void ausDemMenue()
    {
        // value() gives an empty function when the command is not in the table, which the
        // assertion catches before the call. Opening this way takes the main window's path to the
        // dialog.
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBuchungserfassung"));
        ASSERT_TRUE(befehl);
        befehl(nullptr);
        dialog = TfmBuchenD::Instanz();
        ASSERT_NE(dialog.data(), nullptr);
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
    void schliessen()
    {
        dialog->edBelegdatum->setFocus();
        QApplication::processEvents();
        buchenDTaste(dialog, Qt::Key_Escape);
        // A form closed with deleteLater is destroyed when its deferred delete event is delivered.
        // It is forced here, so that Instanz() is null and the next opening builds a new dialog
        // that reads the profile.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(TfmBuchenD::Instanz(), nullptr);
    }
    // The list's shown captions in their order.
    QStringList sichtbar()
    {
        QStringList t;
        QHeaderView* kopf = dialog->lvJournal->header();
        // Walks the positions as shown and maps each to its column. If column 12 was moved to
        // position 9, logicalIndex(9) returns 12 and its caption comes tenth. Hidden columns are
        // skipped.
        for (int v = 0; v < kopf->count(); ++v)
            if (const int s = kopf->logicalIndex(v); !kopf->isSectionHidden(s))
                t << dialog->lvJournal->headerItem()->text(s);
        return t;
    }
    // A key in the editor's window, which is the active one while it shows.
    static void bjTaste(QWidget* fenster, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QApplication::setActiveWindow(fenster);
        // The key goes to the widget with the focus, or to the window itself when none has it.
        QTest::keyClick(fenster->focusWidget() ? fenster->focusWidget() : fenster, Qt::Key(key), mods);
    }
    // "Spalteneditor..." chosen by keys in the list's menu, the editor worked by driver.
    void spalteneditor(const std::function<void(TfmListviewColumnsB*)>& driver)
    {
        dialog->lvJournal->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), dialog->lvJournal);
        // The keyboard form of the context menu event, as the menu key sends it. The menu must be
        // open when sendEvent returns, because the next line asks for the active popup.
        QContextMenuEvent taste(QContextMenuEvent::Keyboard, QPoint(2, 2), dialog->lvJournal->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(dialog->lvJournal, &taste);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_EQ(m, dialog->pmDetail);
        // At most one step per action, so the loop ends even when the item is missing. The
        // assertion below then reports it.
        for (int i = 0; i < m->actions().size() && m->activeAction() != dialog->miColumnEdit; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        ASSERT_EQ(m->activeAction(), dialog->miColumnEdit) << "the item is in the list's menu";
        bool gezeigt = false;
        // The expectation is set before Return is pressed, because the editor runs modally within
        // that key press and the driver has to be ready by then.
        ui.services.ExpectModal(QStringLiteral("fmListviewColumnsB"), [&](TFormBase* f) {
            gezeigt = true;
            auto* b = static_cast<TfmListviewColumnsB*>(f);
            driver(b);
            // A driver that leaves the editor open, for instance after a failed assertion, would
            // keep the modal form from ending. It is cancelled in that case.
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
        // Without this check a menu item that opens nothing would pass unnoticed, along with all
        // the checks inside the driver.
        EXPECT_TRUE(gezeigt);
        QApplication::setActiveWindow(dialog);
        QApplication::processEvents();
    }
};

// The user hides a column and moves one in the column editor: the list shows it at once, keeps it
// when the dialog is opened again, also after the profiles were written and read back, and the
// export follows the columns shown; "Standard" brings the designed columns back.
TEST_F(BuchenDJournalSpalten, TheColumnEditorsLayoutIsKeptForTheUserAndTheExportFollowsIt)
{
    ausDemMenue();
    tippen({"15032024", "1", "R1", "2800", "4000", "50", "Miete"});
    const QStringList entwurf = {"", "Belegdatum", "Art", "BelegNr", "Soll Kto", "Haben Kto", "Netto", "Mwst", "%",
                                 "Brutto", "WEH", "ZNr.", "Buchungstext"};
    ASSERT_EQ(sichtbar(), entwurf);

    spalteneditor([&](TfmListviewColumnsB* b) {
        QStringList zeilen;
        for (int i = 0; i < b->lvList->topLevelItemCount(); ++i)
            zeilen << b->lvList->topLevelItem(i)->text(0);
        // The editor lists the 13 designed columns, the first with an empty caption, and one
        // closing row "(...)", 14 in all.
        EXPECT_EQ(zeilen, (QStringList(entwurf) << QStringLiteral("      (...)")));
        EXPECT_FALSE(b->btnNeu->isEnabled()) << "the list has no record fields to add";
        // "Art" is marked deleted
        bjTaste(b, Qt::Key_Home);
        // Home lands on the column with the empty caption at index 0, so two steps down reach
        // "Art" at index 2. After Delete the row stays in its place and is merely marked.
        bjTaste(b, Qt::Key_Down);
        bjTaste(b, Qt::Key_Down);
        bjTaste(b, Qt::Key_Delete);
        EXPECT_EQ(b->lvList->topLevelItem(2)->text(0), QStringLiteral("Art - gelöscht"));
        // Insert offers nothing here
        bjTaste(b, Qt::Key_Insert);
        EXPECT_EQ(b->lvList->topLevelItemCount(), entwurf.size() + 1);
        // "Buchungstext" moves three places up, before "Brutto"
        bjTaste(b, Qt::Key_End);
        // End lands on the closing row "(...)", so one step up is needed to reach the last real
        // column.
        bjTaste(b, Qt::Key_Up);
        ASSERT_EQ(b->lvList->currentItem()->text(0), QStringLiteral("Buchungstext"));
        // Three steps pass "ZNr.", "WEH" and "Brutto".
        for (int i = 0; i < 3; ++i)
            bjTaste(b, Qt::Key_Up, Qt::ControlModifier);
        // Escape closes the editor but does not discard the changes: the new layout is expected
        // right after it.
        bjTaste(b, Qt::Key_Escape);
    });
    const QStringList gewaehlt = {"", "Belegdatum", "BelegNr", "Soll Kto", "Haben Kto", "Netto", "Mwst", "%",
                                  "Buchungstext", "Brutto", "WEH", "ZNr."};
    EXPECT_EQ(sichtbar(), gewaehlt);
    // The cell is read by its column index, which moving a column in the header does not change.
    EXPECT_EQ(dialog->lvJournal->topLevelItem(0)->text(jsBuchungstext), QStringLiteral("Miete")) << "the cells stay with their columns";

    // An ASSERT inside the helper leaves only the helper. The wrapper carries the failure on, so
    // the test does not go on with a dialog that was not closed.
    ASSERT_NO_FATAL_FAILURE(schliessen());
    ausDemMenue();
    EXPECT_EQ(sichtbar(), gewaehlt) << "opened again";

    ASSERT_NO_FATAL_FAILURE(schliessen());
    SaveFormProfiles();
    // Freed between saving and loading, so that the layout can come back only from what was
    // written and not from memory.
    FreeFormProfiles();
    LoadFormProfiles();
    ausDemMenue();
    EXPECT_EQ(sichtbar(), gewaehlt) << "after the profiles were written and read back";

    buchenDStrg(dialog, Qt::Key_T);
    const QString datei = QDir(umgebung->tmp.path()).filePath(QStringLiteral("Buchungserfassung.xlsx"));
    ASSERT_TRUE(QFileInfo::exists(datei));
    const QString texte = XlsxTeil(datei, "xl/sharedStrings.xml");
    EXPECT_FALSE(texte.contains(QStringLiteral(">Art<"))) << texte.toStdString();
    // Must hold before the order is compared: a missing caption gives index -1, which is less than
    // any position and would let the next check pass.
    ASSERT_TRUE(texte.contains(QStringLiteral(">Buchungstext<")));
    EXPECT_LT(texte.indexOf(QStringLiteral(">Buchungstext<")), texte.indexOf(QStringLiteral(">Brutto<")))
        << "the captions in the order shown";

    // A caption changed in the column's detail; its field and format are not offered.
    spalteneditor([&](TfmListviewColumnsB* b) {
        bjTaste(b, Qt::Key_Home);
        bjTaste(b, Qt::Key_Down);
        ASSERT_EQ(b->lvList->currentItem()->text(0), QStringLiteral("Belegdatum"));
        bool detail = false;
        // The detail form opens from inside the editor, so its expectation is set within the
        // driver, before Return is pressed on the column.
        ui.services.ExpectModal(QStringLiteral("fmListviewColumnsD"), [&](TFormBase* f) {
            detail = true;
            auto* d = static_cast<TfmListviewColumnsD*>(f);
            EXPECT_FALSE(d->edPropname->isEnabled());
            EXPECT_FALSE(d->edFormatStr->isEnabled());
            d->edCaption->setFocus();
            d->edCaption->selectAll();
            QTest::keyClicks(d->edCaption, QStringLiteral("Datum"));
            bjTaste(d, Qt::Key_F12);
            if (d->ModalResult() == mrNone)
                d->SetModalResult(mrCancel);
        });
        bjTaste(b, Qt::Key_Return);
        EXPECT_TRUE(detail);
        bjTaste(b, Qt::Key_Escape);
    });
    EXPECT_EQ(sichtbar().value(1), QStringLiteral("Datum"));

    spalteneditor([&](TfmListviewColumnsB* b) {
        // The question has to be expected before the button is pressed, as it comes up during the
        // key press.
        ui.services.ExpectMessage(QStringLiteral("Standardspalteneinstellungen wieder herstellen?"), mrYes);
        // "&Schließen" shares the mnemonic: the button is reached by focus and Space
        b->btnStandard->setFocus();
        bjTaste(b, Qt::Key_Space);
    });
    // The standard must undo all three changes: the hidden "Art", the moved "Buchungstext" and the
    // caption "Datum", which is "Belegdatum" again.
    EXPECT_EQ(sichtbar(), entwurf);
    ASSERT_NO_FATAL_FAILURE(schliessen());
    ausDemMenue();
    EXPECT_EQ(sichtbar(), entwurf);
}

} // namespace

namespace {

// Resting on an account column tells the account's kind and short text, what the posting helper
// says about the movement, and after an empty line each cost line of the movement: profit centre,
// cost centre, cost type, the amount with its currency and the quantity with its unit.
TEST_F(BuchenDJournal, TheAccountColumnsHintTellsTheMovementAndItsCostLines)
{
    oeffnen();
    tippen({"15032024", "1", "R100", "4000", "2800", "300", "Beratung"});
    ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
    TJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    ASSERT_EQ(z.GetPB()->status(), 0);
    ASSERT_NE(z.LSollKontoRec(), nullptr);
    const int32_t sollBew = z.LSollKontoRec()->fID;
    const int32_t waehrung = z.LSollKontoRec()->fWaehrung_1_ID;
    // The hint before any cost lines exist is kept as the base. Later the same text must come back
    // with the cost lines added behind it.
    const QString ohneKosten = bjHinweis(bjZeile(0), jsSollKto);
    const QStringList zeilen = ohneKosten.split(u'\n');
    // The first line and the last one are checked separately, which needs at least two.
    ASSERT_GE(zeilen.size(), 2) << ohneKosten.toStdString();
    EXPECT_FALSE(ohneKosten.contains(QStringLiteral("Kst: ")));
    // The posting helper tells the revenue account booked without VAT.
    EXPECT_EQ(zeilen.last(), QStringLiteral("nicht Steuerb."));
    TKonto k;
    k.SetKeyKtonr(QStringLiteral("4000"));
    k.GetPB()->Curr();
    EXPECT_EQ(zeilen[0], k.LKontoart()->GetText().trimmed() + QStringLiteral(": ") + k.LKurztext().trimmed());

    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) {
                           r.SCode(QStringLiteral("P1"));
                           // Longer than the hint shows: it is cut to 20 characters, so "Zentrale
                           // und Verwalt" is expected below.
                           r.SBezeichnung(QStringLiteral("Zentrale und Verwaltung Wien"));
                       })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                            r.SCode(QStringLiteral("K10"));
                            r.SBezeichnung(QStringLiteral("Beratung"));
                        })->fID;
    const int32_t einheit = qktest::MandantTestDb::Insert<TBaseMengeneinheit>([](TBaseMengeneinheit& r) {
                                r.fCode = 1;
                                r.SKurzbezeichnung(QStringLiteral("Std"));
                            })->fID;
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
                              r.SCode(QStringLiteral("400"));
                              r.SBezeichnung(QStringLiteral("Honorare"));
                              r.fMengeneinheit_ID = einheit;
                          })->fID;
    // Two cost lines that together make the 300 booked. The first has every part, the second is
    // pre-recorded and has a cost centre only, with the other ids and the quantity at 0.
    const struct {
        bool vorgemerkt;
        int32_t pc, kst, koart;
        const char *betrag, *menge;
    } kosten[] = {{false, pc, kst, koart, "250", "2.5"}, {true, 0, kst, 0, "50", "0"}};
    for (const auto& c : kosten)
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
            r.fKontoBew_ID = sollBew;
            r.fJouHead_ID = z.fJouHead_ID;
            r.fVormerkbuchung = c.vorgemerkt;
            r.fProfitcenter_ID = c.pc;
            r.fKostenstelle_ID = c.kst;
            r.fKostenart_ID = c.koart;
            r.fWaehrung_1_ID = waehrung;
            r.fBetrag = C(c.betrag);
            r.fMenge = C(c.menge);
        });
    TBaseWaehrung w;
    w.SetKeyID(waehrung);
    w.GetPB()->Curr();
    const QString weh = w.LBezeichnung().trimmed();
    // Formats with the same function and pattern for every amount, so the expected text follows
    // the separators in force and does not fix them.
    const auto zahl = [](const char* b) { return FormatFloat(QStringLiteral("#,##0.00"), C(b).ToDouble()); };
    // Asked again, the hint reads the movement anew: its cost lines follow an empty line.
    const QString mitKosten = bjHinweis(bjZeile(0), jsSollKto);
    // The parts left at 0 must not appear: the second line has no profit centre, no cost type and
    // no " M:" with a quantity. It starts with "Vorgemerkt:" because of its flag, and the unit
    // "Std" comes from the cost type of the first line.
    EXPECT_EQ(mitKosten, ohneKosten + QStringLiteral("\n\n") + QStringLiteral("PrC: P1 Zentrale und Verwalt Kst: K10 Beratung Koart: 400 Honorare ")
                             + zahl("250") + u' ' + weh + QStringLiteral(" M: ") + zahl("2.5") + QStringLiteral(" Std\n")
                             + QStringLiteral("Vorgemerkt:  Kst: K10 Beratung ") + zahl("50") + u' ' + weh);
    // The other side has no cost lines.
    EXPECT_FALSE(bjHinweis(bjZeile(0), jsHabenKto).contains(QStringLiteral("Kst: ")));
}

} // namespace
