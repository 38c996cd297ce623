// The booking dialog's search window over its list, the selected voucher shown in the journal
// search, and the commands whose windows are not there yet.

#include "app/booking/FBuchenSuchenToolWin.h"
#include "app/booking/FJournalSuche.h"
#include "app/booking/JournalSuche.h"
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
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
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
    dialog->lvJournal->setCurrentItem(dialog->lvJournal->topLevelItem(0));
    // Without the journal search's result window (a program without it) the command says so.
    JournalSucheErgebnisAnzeigen() = nullptr;
    ui.services.ExpectMessage(QStringLiteral("\"in Journalsuche anzeigen...\" ist in dieser Version noch nicht verfügbar."),
                              mrOk);
    dialog->miinJournalsucheanzeigen->trigger();
    ui.services.ExpectMessage(QStringLiteral("\"Buchungsdaten ändern...\" ist in dieser Version noch nicht verfügbar."), mrOk);
    dialog->miBuchungsdatenndern->trigger();
    EXPECT_EQ(buchenDBestand(), vorher);
    // A voucher typed up to its text is saved with its cost accounting, which the program's start
    // installs; neither account takes part in it, so nothing is asked.
    for (const char* t : {"16032024", "1", "R2", "", "2800", "4000", "50"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_TRUE(BuchenDDialoge().KoreErfassen);
    dialog->SpeichernKore1->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand().koepfe, vorher.koepfe + 1);
}
