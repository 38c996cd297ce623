// "Extras > Datenbank > Replikation" in the shipped program: usable once the client's settings
// choose a replication level and the client opens again; it lists the subscribers of the
// client's replication database ("Abonnenten") and adds and changes them in their detail
// ("Abonnent"), each new one with its progress row, its queue name stored zero-terminated.

#include "app/program/FSubscriber.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/SystemeinstellungDialog.h"
#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QScopeGuard>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QTreeWidget>

#include <cstring>

namespace {

using namespace DReplicationKl;

// Looks through every widget of the application, since the test holds no pointer to the list the
// menu entry opens. The object name picks the form and the cast checks its type, so a widget that
// merely shares the name is passed over.
TFormCustomBrowse* abonnentenListe()
{
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("fmSubscriberB"))
            if (auto* b = qobject_cast<TFormCustomBrowse*>(w))
                return b;
    // Null means no such list exists; the caller asserts on it before using the list.
    return nullptr;
}

// One text per row, its first four columns joined with "|", so a whole list compares as one string
// and a difference shows in the failure message. An unchecked box or a missing date leaves its
// place empty: "...fibu7|Ja||" is a row with "Init." set and the last two columns blank.
QStringList zeilen(TFormCustomBrowse* liste)
{
    QStringList z;
    for (int i = 0; i < liste->lvData->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = liste->lvData->topLevelItem(i);
        // The four texts go in with a single arg() call, so a "%" inside a queue name is not taken
        // for a place marker.
        z << QStringLiteral("%1|%2|%3|%4").arg(it->text(0), it->text(1), it->text(2), it->text(3));
    }
    return z;
}

// The level chosen in one start counts only from the client's next opening, so both tests choose
// it in one start and look at the entry's effect in the following one.
class ReplikationAbonnenten : public ErsterTag {
protected:
    void stufeWaehlen(TfmMainFibu& main, int stufe) { programmtest::ReplikationsstufeImDialog(ui, main, stufe); }
    // The detail the list opened with key (Insert or Enter): the queue typed anew when given,
    // the two boxes set with the space bar where they differ, saved with F12.
    static void imDetail(TFormCustomBrowse* liste, Qt::Key key, const QString& queue, bool init, bool akt)
    {
        aktiv(liste);
        liste->lvData->setFocus();
        QTest::keyClick(liste->lvData, key);
        QApplication::processEvents();
        // Also null when the list opened no detail or one of another class. The assertion leaves
        // only this helper, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
        auto* d = qobject_cast<TfmSubscriberD*>(liste->detailForm());
        ASSERT_NE(d, nullptr) << "no detail opened";
        aktiv(d);
        // Only the title's first word is compared; whatever follows the first space may differ.
        EXPECT_EQ(d->windowTitle().section(u' ', 0, 0), QStringLiteral("Abonnent"));
        // A null text keeps the stored queue name. An empty but non-null one would not clear it:
        // the old text would be selected and nothing typed over it.
        if (!queue.isNull()) {
            d->edRep_Queue->setFocus();
            // Selects the old text so that the typing replaces it instead of adding to it.
            QTest::keyClick(d->edRep_Queue, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(d->edRep_Queue, queue);
        }
        // Space toggles a box, so it is pressed only where the state differs. On the second call
        // (true, true) "Init." is already set and stays alone, while "Akt." gets the key. The
        // casts give both pairs one type, which the braced list needs.
        for (auto [box, soll] : {std::pair {static_cast<QAbstractButton*>(d->cbBootstrap), init},
                                 std::pair {static_cast<QAbstractButton*>(d->cbTransferBinaries), akt}})
            if (box->isChecked() != soll) {
                box->setFocus();
                QTest::keyClick(box, Qt::Key_Space);
            }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QApplication::processEvents();
        // After an insert the detail waits for the next new one: the user leaves it with Escape.
        if (QWidget* offen = liste->detailForm(); offen && offen->isVisible()) {
            aktiv(offen);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QApplication::processEvents();
        }
        EXPECT_FALSE(liste->detailForm() && liste->detailForm()->isVisible());
    }
};

} // namespace

TEST_F(ReplikationAbonnenten, AReplicatingClientsAdministratorKeepsItsSubscribersInTheirList)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    QString ordner;
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // Kept for the checks after the program has ended, when the client is no longer
                  // open.
                  ordner = dbMandant->fLocation;
                  QAction* eintrag = main.Aktion(QStringLiteral("acReplikation"));
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_EQ(eintrag->text(), QStringLiteral("Replikation"));
                  EXPECT_FALSE(eintrag->isEnabled()) << "a client without replication";
                  stufeWaehlen(main, int(rsMandant));
              }),
              0);
    // Choosing the level alone creates no folder; this has to be checked before the next start
    // opens the client with it.
    EXPECT_FALSE(QFileInfo::exists(DReplication::RepFolder(ordner))) << "nothing opened the replication database yet";

    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* eintrag = main.Aktion(QStringLiteral("acReplikation"));
                  ASSERT_NE(eintrag, nullptr);
                  ASSERT_TRUE(eintrag->isEnabled()) << "the client opened with its replication level";
                  eintrag->trigger();
                  QApplication::processEvents();
                  TFormCustomBrowse* liste = abonnentenListe();
                  ASSERT_NE(liste, nullptr);
                  EXPECT_EQ(liste->windowTitle(), QStringLiteral("Abonnenten"));
                  // Without an active child window the comparison is against null and fails
                  // instead of crashing.
                  EXPECT_EQ(main.MdiArea->activeSubWindow() ? main.MdiArea->activeSubWindow()->widget() : nullptr, liste)
                      << "a child of the main window";
                  QStringList kopf;
                  for (int i = 0; i < 4; ++i)
                      kopf << liste->lvData->headerItem()->text(i);
                  EXPECT_EQ(kopf, (QStringList {QStringLiteral("Replikationswarteschlange"), QStringLiteral("Init."),
                                                QStringLiteral("Akt."), QStringLiteral("letzte Init.")}));
                  EXPECT_EQ(zeilen(liste).join(u'/').toStdString(), QString(QString()).toStdString());

                  ASSERT_NO_FATAL_FAILURE(imDetail(liste, Qt::Key_Insert, QStringLiteral("DIRECT=OS:zentrale\\private$\\fibu7"), true, false));
                  EXPECT_EQ(zeilen(liste).join(u'/').toStdString(), QString(QStringLiteral("DIRECT=OS:zentrale\\private$\\fibu7|Ja||")).toStdString());
                  // Return opens the row just added; the null queue leaves its name alone, so
                  // "Akt." is the only change.
                  ASSERT_NO_FATAL_FAILURE(imDetail(liste, Qt::Key_Return, QString(), true, true));
                  EXPECT_EQ(zeilen(liste).join(u'/').toStdString(), QString(QStringLiteral("DIRECT=OS:zentrale\\private$\\fibu7|Ja|Ja|")).toStdString())
                      << "the detail beside the list saved and closed: the list shows the change";
                  // "Aktualisieren" reads the changed row again.
                  aktiv(liste);
                  liste->lvData->setFocus();
                  QTest::keyClick(liste->lvData, Qt::Key_F5);
                  QApplication::processEvents();
                  EXPECT_EQ(zeilen(liste).join(u'/').toStdString(), QString(QStringLiteral("DIRECT=OS:zentrale\\private$\\fibu7|Ja|Ja|")).toStdString());
                  // A second start of the entry brings the open list to the front.
                  eintrag->trigger();
                  QApplication::processEvents();
                  // The same pointer as before: the open form was reused.
                  EXPECT_EQ(abonnentenListe(), liste);
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);

    // What the list stored, read with the program ended.
    ASSERT_FALSE(DReplication::IsOpen()) << "the list's database closed with the client";
    DReplication::OpenDB(DReplication::RepFolder(ordner));
    // Declared before the record, so the record is destroyed first and the database closes after
    // it.
    const auto zu = qScopeGuard([] { DReplication::CloseDB(); });
    TSubscriber s;
    // Status 9 is the end of the rows, which the last Next() is expected to reach.
    s.GetPB()->SetStatusFilter({9});
    s.GetPB()->First();
    ASSERT_EQ(s.GetPB()->status(), 0);
    const QByteArray name("DIRECT=OS:zentrale\\private$\\fibu7");
    // One byte more than the name is compared, 34 for these 33 characters, so the terminator
    // itself is checked.
    EXPECT_EQ(QByteArray(s.fRep_Queue, int(name.size()) + 1), name + '\0') << "zero-terminated";
    EXPECT_TRUE(bool(s.fBootstrap));
    EXPECT_TRUE(bool(s.fTransferBinaries));
    // Fetched while the record still stands on the first subscriber, before Next() moves it on.
    TSubscriberProgress* p = s.LProgress();
    ASSERT_NE(p, nullptr) << "the new subscriber's progress row";
    EXPECT_EQ(p->fSent_Transaction_ID, 0);
    EXPECT_EQ(p->fMessageCount, 0);
    s.GetPB()->Next();
    EXPECT_EQ(s.GetPB()->status(), 9) << "one subscriber";
}

// A user without the administrator flag finds the entry disabled, also on a replicating client.
TEST_F(ReplikationAbonnenten, AUserWhoIsNoAdministratorFindsTheEntryDisabled)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    wiederAnmeldenErwarten();
    // The level is set under the usual login, before the second user signs in.
    ASSERT_EQ(starten([&](TfmMainFibu& main) { stufeWaehlen(main, int(rsHotbackup)); }), 0);
    wiederAnmeldenErwarten(false, QStringLiteral("ANNA"), QStringLiteral("anna"));
    // The checks run inside the callback; this flag shows that it was reached at all.
    bool gelaufen = false;
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  gelaufen = true;
                  // Checked first, so that the disabled entry below cannot come from a missing
                  // replication level.
                  ASSERT_TRUE(Replikation::Aktiv());
                  QAction* eintrag = main.Aktion(QStringLiteral("acReplikation"));
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_FALSE(eintrag->isEnabled());
              }),
              0);
    EXPECT_TRUE(gelaufen);
}
