// The booking dialog's search window over its list, the list's commands on the selected voucher
// (shown in the journal search, its booking data changed) and the save with cost accounting.

#include "app/booking/FBuchenSuchenToolWin.h"
#include "app/booking/FJournalSuche.h"
#include "app/booking/JournalSuche.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/masterdata/FJournalZeileD.h"
#include "base/controls/MkCtrlsEdits.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include <QtGui/QAction>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

class BuchenDBefehle2 : public BuchenD {
protected:
    void TearDown() override
    {
        JournalSucheErgebnisAnzeigen() = nullptr;
        BuchenD::TearDown();
    }
    // Two vouchers in the list, R1 before R2.
    void befehle2ZweiBelege()
    {
        oeffnen();
        tippen({"15032024", "1", "R1", "2800", "4000", "120", "Miete"});
        tippen({"16032024", "1", "R2", "2800", "4000", "80", "Strom"});
        ASSERT_EQ(dialog->lvJournal->topLevelItemCount(), 2);
    }
    QString befehle2Belegnummer(int32_t zeileID)
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyID(zeileID);
        z.GetPB()->Curr();
        if (z.GetPB()->status() != 0)
            return QString();
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(z.fJouHead_ID);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0 ? h.LBelegnummer_Alt().trimmed() : QString();
    }
    // The bookkeeper clicks a row of the list: it is selected and the list has the focus.
    void befehle2ZeileAnklicken(int i)
    {
        QTreeWidget* lv = dialog->lvJournal;
        ASSERT_NE(lv->topLevelItem(i), nullptr);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualItemRect(lv->topLevelItem(i)).center());
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), lv);
        ASSERT_EQ(lv->currentItem(), lv->topLevelItem(i));
    }
    void befehle2SuchenKlicken()
    {
        QWidget* knopf = dialog->atbAktionsleiste->widgetForAction(dialog->acSuchen);
        ASSERT_NE(knopf, nullptr);
        QTest::mouseClick(knopf, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_F(BuchenDBefehle2, TheSearchWindowFindsAVoucherInTheListAndStaysOne)
{
    befehle2ZweiBelege();
    befehle2SuchenKlicken();
    auto* suchen = qobject_cast<TfmBuchenSuchenToolWin*>(dialog->SuchenFenster());
    ASSERT_NE(suchen, nullptr);
    EXPECT_TRUE(suchen->isVisible());
    ASSERT_NE(suchen->be, nullptr);
    EXPECT_EQ(suchen->be->SuchAnzahl(), 2);

    // The second line is selected after saving; searching R1 selects the first.
    ASSERT_EQ(befehle2Belegnummer(dialog->AusgewaehlteZeileID()), QStringLiteral("R2"));
    suchen->edSearchBelegnummer->setText(QStringLiteral("R1"));
    QTest::mouseClick(suchen->nbSuchen, Qt::LeftButton);
    EXPECT_EQ(befehle2Belegnummer(dialog->AusgewaehlteZeileID()), QStringLiteral("R1"));
    EXPECT_EQ(dialog->lvJournal->currentItem(), dialog->lvJournal->topLevelItem(0));

    // Asked again, the open window comes to the front: still one.
    befehle2SuchenKlicken();
    EXPECT_EQ(dialog->SuchenFenster(), suchen);
    EXPECT_EQ(dialog->findChildren<TfmBuchenSuchenToolWin*>().size(), 1);

    // Closed and asked again, a new one opens where the last one was left.
    suchen->move(QPoint(12, 34));
    const QPoint verlassen = suchen->pos();
    suchen->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    befehle2SuchenKlicken();
    ASSERT_NE(dialog->SuchenFenster(), nullptr);
    EXPECT_TRUE(dialog->SuchenFenster()->isVisible());
    EXPECT_EQ(dialog->SuchenFenster()->pos(), verlassen);
    EXPECT_EQ(dialog->findChildren<TfmBuchenSuchenToolWin*>().size(), 1);
}

TEST_F(BuchenDBefehle2, TheSearchWindowMovesWithTheDialogAndStaysInsideTheScreen)
{
    befehle2ZweiBelege();
    befehle2SuchenKlicken();
    QWidget* suchen = dialog->SuchenFenster();
    ASSERT_NE(suchen, nullptr);
    suchen->move(QPoint(300, 200));
    QApplication::processEvents();
    const QPoint vorher = suchen->pos();

    dialog->move(dialog->pos() + QPoint(40, 25));
    QApplication::processEvents();
    EXPECT_EQ(suchen->pos(), vorher + QPoint(40, 25));

    // Moved far beyond the screen's right edge, the window stops at it and still follows down.
    ASSERT_NE(suchen->screen(), nullptr);
    const QRect bereich = suchen->screen()->availableGeometry();
    dialog->move(dialog->pos() + QPoint(2 * bereich.width(), 10));
    QApplication::processEvents();
    EXPECT_EQ(suchen->x(), bereich.right() - suchen->width());
    EXPECT_EQ(suchen->y(), vorher.y() + 35);

    // Closed, it is left where it was.
    const QPoint zuletzt = suchen->pos();
    suchen->close();
    dialog->move(dialog->pos() - QPoint(60, 40));
    QApplication::processEvents();
    ASSERT_EQ(dialog->SuchenFenster(), suchen);
    EXPECT_FALSE(suchen->isVisible());
    EXPECT_EQ(suchen->pos(), zuletzt);
}

TEST_F(BuchenDBefehle2, TheSelectedVoucherIsShownAloneInTheJournalSearch)
{
    befehle2ZweiBelege();
    QStringList gezeigt;
    int aufrufe = 0;
    JournalSucheErgebnisAnzeigen() = [&](TfmJournalSuche*, TJournalList* jl) {
        ++aufrufe;
        for (const auto& item : jl->JournalList()) {
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            h.SetKeyID(item->JournalHeaderID());
            h.GetPB()->Curr();
            gezeigt << (h.GetPB()->status() == 0 ? h.LBelegnummer_Alt().trimmed() : QStringLiteral("?"));
        }
    };
    befehle2ZeileAnklicken(0);
    ASSERT_TRUE(dialog->miinJournalsucheanzeigen->isEnabled());
    dialog->miinJournalsucheanzeigen->trigger();
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(gezeigt, QStringList {QStringLiteral("R1")});

    // Without a selected line there is nothing to show.
    dialog->lvJournal->setCurrentItem(nullptr);
    dialog->miinJournalsucheanzeigen->trigger();
    EXPECT_EQ(aufrufe, 1);
}

TEST_F(BuchenDBefehle2, CommandsOfLaterWindowsSaySoAndBookNothing)
{
    oeffnen();
    tippen({"15032024", "1", "R1", "2800", "4000", "120", "Miete"});
    const BuchenDBestand vorher = buchenDBestand();
    befehle2ZeileAnklicken(0);
    // Without the journal search's result window (a program without it) the command says so.
    JournalSucheErgebnisAnzeigen() = nullptr;
    ui.services.ExpectMessage(QStringLiteral("\"in Journalsuche anzeigen...\" ist in dieser Version noch nicht verfügbar."),
                              mrOk);
    dialog->miinJournalsucheanzeigen->trigger();
    EXPECT_EQ(buchenDBestand(), vorher);
    // A voucher typed up to its text is saved with its cost accounting, which the program's start
    // installs; neither account takes part in it, so nothing is asked.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
    buchenDDatumTippen(dialog, QStringLiteral("16032024"));
    buchenDTaste(dialog, Qt::Key_Return);
    for (const char* t : {"1", "R2", "2800", "4000", "50"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(BuchenDDialoge().KoreErfassen);
    dialog->SpeichernKore1->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, vorher.koepfe + 1);
}

TEST_F(BuchenDBefehle2, TheBookingDataOfTheSelectedLineAreChangedInTheirEditorAndShownInTheList)
{
    befehle2ZweiBelege();
    // Outside the list the command is not offered.
    EXPECT_FALSE(dialog->miBuchungsdatenndern->isEnabled());
    befehle2ZeileAnklicken(0);
    ASSERT_TRUE(dialog->miBuchungsdatenndern->isEnabled());
    const int32_t zeileID = dialog->AusgewaehlteZeileID();
    const BuchenDBestand vorher = buchenDBestand();
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [](TFormBase* f) {
        auto* d = static_cast<TfmJournalZeileD*>(f);
        EXPECT_EQ(d->windowTitle().left(19), QStringLiteral("Buchungstext Editor"));
        EXPECT_EQ(d->edBuchungstext->toPlainText().trimmed(), QStringLiteral("Miete"));
        QApplication::setActiveWindow(d);
        d->edBuchungstext->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(d->edBuchungstext, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(d->edBuchungstext, QStringLiteral("Miete April"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
    dialog->miBuchungsdatenndern->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The editor closed, the dialog is the active window again.
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(zeileID);
    z.GetPB()->Curr();
    ASSERT_EQ(z.GetPB()->status(), 0);
    EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("Miete April"));
    EXPECT_EQ(buchenDBestand(), vorher);
    // The list shows the new text on the same row.
    ASSERT_EQ(dialog->AusgewaehlteZeileID(), zeileID);
    EXPECT_EQ(dialog->lvJournal->currentItem()->text(jsBuchungstext).trimmed(), QStringLiteral("Miete April"));

    // A line taken away meanwhile is not edited: the list is read anew.
    befehle2ZeileAnklicken(1);
    gebucht([&] {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.GetPB()->Last();
        TJournalHeader j;
        j.SetKeyID(h.fID);
        j.GetPB()->Curr();
        j.GetPB()->Remove();
    });
    ui.services.ExpectMessage(QStringLiteral("Die Buchung wurde gelöscht!"), mrOk);
    dialog->miBuchungsdatenndern->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(dialog->lvJournal->topLevelItemCount(), 1);
}
