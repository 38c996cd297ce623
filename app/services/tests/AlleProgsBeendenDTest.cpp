// The window that ends all other programs, on real program-wide databases. Another user's
// program is a second process (this test program started again, the tests of AlleProgsDPlatz)
// that logs on with the active counter as the program does.

#include "app/services/AlleProgsBeenden.h"
#include "app/services/FAlleProgsBeendenD.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "app/services/tests/AlleProgsTestBenutzer.h"
#include "app/services/tests/ScriptedVtlMessages.h"
#include "app/services/tests/ZweiterPlatz.h"
#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "platform/SettingsStore.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using DFibuKl::TPBenutzer;

namespace {

// Loads the record anew for each call, so a change that the other process has stored shows up
// here. In these tests a negative active counter means a running program (-1, -2) and a positive
// one a program that has ended (1, 3, 4).
bool apdAktiv(int32_t id)
{
    TPBenutzer p;
    alleprogstest::Lesen(p, id);
    return p.LAktiv();
}

// The time point of a user as the window shows it, or "leer".
QString apdZeitpunkt(int32_t id)
{
    TPBenutzer p;
    alleprogstest::Lesen(p, id);
    const TDateTime t = p.LZeitpunkt();
    // A value not above NullDateTime counts as no lock. The format drops the seconds, so a lock
    // until 09:40:31 compares equal to "09:40".
    return double(t) > NullDateTime ? t.ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QStringLiteral("leer");
}

// Another program's active counter, stored as it would store it.
void apdAktivzaehler(int32_t id, int32_t zaehler)
{
    TPBenutzer p;
    alleprogstest::Lesen(p, id);
    p.fAktivzaehler = zaehler;
    p.GetPB()->Update();
    // ASSERT leaves only this helper, not the calling test; a failed store is reported but the
    // test runs on.
    ASSERT_EQ(p.GetPB()->status(), 0);
}

// Gives each row as "login|name" in display order, so that one comparison checks content, count
// and sorting.
QStringList apdZeilen(QTreeWidget* lv)
{
    QStringList zeilen;
    for (int i = 0; i < lv->topLevelItemCount(); ++i)
        zeilen << lv->topLevelItem(i)->text(0) + u'|' + lv->topLevelItem(i)->text(1);
    return zeilen;
}

// Ticks of the window's timer as the running timer would give them.
void apdTicks(TfmAlleProgsBeendenD* f, int anzahl)
{
    // Calls the slot directly and leaves the scripted clock alone. A test that needs time to pass
    // has to call SetNow itself, before the tick that is to see the new time.
    for (int i = 0; i < anzahl; ++i)
        f->tiProgsBeendenTimer();
}

// Sends the key to the focused widget, as a real key press would go, and to the active window if
// nothing has the focus. It relies on apdFenster having activated the window.
void apdTaste(Qt::Key taste)
{
    QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(ziel, nullptr);
    QTest::keyClick(ziel, taste);
}

// The window as the user finds it: active, and its timer held so that the test gives the ticks.
TfmAlleProgsBeendenD* apdFenster(TFormBase* form)
{
    auto* f = static_cast<TfmAlleProgsBeendenD*>(form);
    f->activateWindow();
    QApplication::setActiveWindow(f);
    // Checked before the stop below, since afterwards nobody could tell whether the window had
    // started its timer. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value.
    EXPECT_TRUE(f->tiProgsBeenden->isActive());
    EXPECT_EQ(f->tiProgsBeenden->interval(), 500);
    f->tiProgsBeenden->stop();
    return f;
}

class AlleProgsDFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database must be open before users can be created in it. Its folder is also what
        // starten() hands to the second process.
        db.Open(tmp.path(), true);
        TaetigkeitsMgrInstallieren([] { return false; });
        ScriptedVtlMessagesZeigen();
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ich = alleprogstest::BenutzerAnlegen(QStringLiteral("ICH"), QStringLiteral("Ich Selbst"));
        anna = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
        bert = alleprogstest::BenutzerAnlegen(QStringLiteral("BERT"), QStringLiteral("Bert Huber"));
        alleprogstest::AlsAktuellerBenutzer(ich);
        // The own program counts as running, as it does for a logged-on user, so the tests also
        // show that the window leaves the own user out of its list and its lock.
        apdAktivzaehler(ich, -1);
    }
    void TearDown() override
    {
        // The second process works on the same folder, so it has to end before the database is
        // closed below. Tests without starten() come here with a null platz.
        ZweiterPlatzBeenden(platz);
        // The flag belongs to the one application object of the process and would otherwise carry
        // over into the next test.
        TApplication::Instance().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // A modal window or message that was announced but did not appear makes the test fail
        // here, so a driver that was not run cannot go unnoticed.
        EXPECT_EQ(ui.services.Pending(), 0);
        TaetigkeitsMgrFreigeben();
        db.Close();
    }
    // Starts this test program again with a filter that picks the AlleProgsDPlatz test, and passes
    // the folder in an environment variable. That variable is what tells the second process that
    // it has been started on purpose.
    void starten()
    {
        ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("AlleProgsDPlatz.*"), QStringLiteral("QK_ALLEPROGSD_ORDNER"),
                                        tmp.path()));
    }
    // Needs a successful starten() first, because platz is dereferenced.
    QString befehl(const QString& text) { return ZweiterPlatzBefehl(*platz, text); }
    // Opens the window outside the "Weiter" mode, as the main window's command does, modally
    // so that the driver works it.
    void oeffnen(TCmdLineTaskMode modus, int zeitfenster, const std::function<void(TfmAlleProgsBeendenD*)>& driver)
    {
        // Must be announced before ShowModal, which returns only once the driver has closed the
        // window. The lambda holds references to the parameters, which is enough because it runs
        // within this call.
        ui.services.ExpectModal(QStringLiteral("fmAlleProgsBeendenD"), [&](TFormBase* form) { driver(apdFenster(form)); });
        auto* d = TFormBase::CreateForm<TfmAlleProgsBeendenD>();
        d->SetMode(dmChange);
        // Task mode and time window are set before showing, because the window acts on them as it
        // opens: it may lock or start the countdown before the driver gets control.
        d->fIsCmdLineTask = modus;
        d->SetZeitfenster(zeitfenster);
        d->ShowModal();
        delete d;
    }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    TScriptedUiScope ui;
    std::unique_ptr<QProcess> platz;
    int32_t ich = 0, anna = 0, bert = 0;
};

} // namespace

// ---------------------------------------------------------------- the second workstation

class AlleProgsDPlatz : public ::testing::Test {
protected:
    // In an ordinary run of the test program the environment variable is not set and the test is
    // skipped. GoogleTest still calls TearDown after a skip in SetUp, so PlatzSchliessen runs in
    // that case too.
    void SetUp() override
    {
        ordner = qEnvironmentVariable("QK_ALLEPROGSD_ORDNER");
        if (!alleprogstest::PlatzOeffnen(ordner, [] { return false; }))
            GTEST_SKIP() << "started only by the tests of the window with a second workstation";
    }
    void TearDown() override { alleprogstest::PlatzSchliessen(ordner); }
    QString ordner;
};

// Serves the commands of the first process until it ends the dialogue. A command such as
// "anmelden:ANNA" arrives as the words "anmelden" and "ANNA", and each command is answered with a
// text the other side can compare.
TEST_F(AlleProgsDPlatz, Befehle)
{
    // Kept across commands: "aktiv" and "zeitpunkt" ask about the user of the last "anmelden",
    // also after "abmelden".
    int32_t id = 0;
    ZweiterPlatzBefehle([&](const QStringList& w) {
        if (w.value(0) == QLatin1String("anmelden")) {
            id = alleprogstest::BenutzerID(w.value(1));
            // Anmelden works on the user held by FibuInfo, so the requested user has to become the
            // current one first.
            alleprogstest::AlsAktuellerBenutzer(id);
            FibuInfo->PBenutzer()->Anmelden(true);
        } else if (w.value(0) == QLatin1String("abmelden")) {
            FibuInfo->PBenutzer()->Abmelden();
        } else if (w.value(0) == QLatin1String("aktiv")) {
            return apdAktiv(id) ? QStringLiteral("ja") : QStringLiteral("nein");
        } else if (w.value(0) == QLatin1String("zeitpunkt")) {
            return apdZeitpunkt(id);
        } else {
            return QStringLiteral("unbekannt");
        }
        return QStringLiteral("ok");
    });
}

// ---------------------------------------------------------------- one workstation

TEST_F(AlleProgsDFixture, WithoutOtherActiveUsersOpeningLocksAtOnceAndUnlockingClearsIt)
{
    oeffnen(cmdNo, 10, [&](TfmAlleProgsBeendenD* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Alle Progs Beenden"));
        EXPECT_EQ(f->width(), 432);
        EXPECT_GE(f->minimumHeight(), 300);
        // Nobody to wait for: the lock runs from now for the time window.
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:40"));
        EXPECT_EQ(apdZeitpunkt(bert), QStringLiteral("18.12.2026 09:40"));
        EXPECT_EQ(apdZeitpunkt(ich), QStringLiteral("leer"));
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Anmeldesperre bis etwa: 18.12.2026 09:40"));
        EXPECT_FALSE(f->lbStatus->isHidden());
        EXPECT_TRUE(f->pbStatus->isHidden());
        EXPECT_EQ(f->lbAnzAktiveBnutzer->text(), QStringLiteral("Anzahl andere aktive Benutzer: 0"));
        EXPECT_EQ(f->nbAbbrechen->text(), QStringLiteral("Schließen"));
        EXPECT_TRUE(f->nbWeiter->isHidden());
        EXPECT_FALSE(f->nbEntsperren->isHidden());
        EXPECT_TRUE(f->nbEntsperren->isEnabled());
        EXPECT_FALSE(f->nbExklusiverZugriff->isEnabled());

        QTest::mouseClick(f->nbEntsperren, Qt::LeftButton);
        // Unlocking clears the time point of both other users and brings the window back to its
        // state before a lock: "Abbrechen" as caption, no status line, exclusive access available
        // again.
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("leer"));
        EXPECT_EQ(apdZeitpunkt(bert), QStringLiteral("leer"));
        EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt());
        EXPECT_EQ(f->nbAbbrechen->text(), QStringLiteral("Abbrechen"));
        EXPECT_TRUE(f->lbStatus->isHidden());
        EXPECT_FALSE(f->nbEntsperren->isEnabled());
        EXPECT_TRUE(f->nbExklusiverZugriff->isEnabled());
        apdTaste(Qt::Key_Escape);
    });
    EXPECT_FALSE(TApplication::Instance().Terminated());
    // Closing after an unlock must not set the lock again.
    EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("leer"));
}

// With nobody to wait for, each refresh sets the end of the lock to the current time plus the
// window. The lock thus moves along while the window stays open: 09:47 gives 09:57, 09:50 gives
// 10:00.
TEST_F(AlleProgsDFixture, AnOpenWindowWithoutOtherUsersRenewsTheLockFromEachRefresh)
{
    oeffnen(cmdNo, 10, [&](TfmAlleProgsBeendenD* f) {
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:40"));
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 47, 0)));
        // The idle count refreshes on the first tick and then every fourth one.
        apdTicks(f, 1);
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:57"));
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 50, 0)));
        // Ticks 2 to 4 do not refresh, so the lock still ends at 09:57 although the clock already
        // shows 09:50. Tick 5 is the next refresh.
        apdTicks(f, 3);
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:57"));
        apdTicks(f, 1);
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 10:00"));
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Anmeldesperre bis etwa: 18.12.2026 10:00"));
        // F5 refreshes as well.
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 52, 0)));
        apdTaste(Qt::Key_F5);
        EXPECT_EQ(apdZeitpunkt(bert), QStringLiteral("18.12.2026 10:02"));
        apdTaste(Qt::Key_Escape);
    });
}

// A negative window is replaced by 10 minutes. Zero is kept, shown as an empty field, and gives a
// lock that ends at the very moment it is set. 1440 minutes are one day, so the date changes as
// well.
TEST_F(AlleProgsDFixture, TheTimeWindowGivesTheLengthOfTheLock)
{
    struct Fall {
        int vorgabe;       // set by the caller
        const char* tippen; // then typed over it, when not null
        const char* bis;
    } const faelle[] = {
        {10, nullptr, "18.12.2026 09:40"},
        {-3, nullptr, "18.12.2026 09:40"},
        {0, nullptr, "18.12.2026 09:30"},
        {45, nullptr, "18.12.2026 10:15"},
        {10, "25", "18.12.2026 09:55"},
        {10, "1440", "19.12.2026 09:30"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.vorgabe);
        // The round before left Anna as ended. Without an active user the window would lock on
        // opening and disable the button that this test clicks.
        apdAktivzaehler(anna, -1);
        oeffnen(cmdNo, fall.vorgabe, [&](TfmAlleProgsBeendenD* f) {
            EXPECT_EQ(f->GetZeitfenster(), fall.vorgabe < 0 ? 10 : fall.vorgabe);
            EXPECT_EQ(f->edZeitfenster->text(), fall.vorgabe == 0 ? QString() : QString::number(f->GetZeitfenster()));
            if (fall.tippen) {
                f->edZeitfenster->setFocus();
                // Selects the preset text so that the typed digits replace it; otherwise "25"
                // would be added to the "10" already there.
                QTest::keyClick(f->edZeitfenster, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(f->edZeitfenster, QString::fromLatin1(fall.tippen));
            }
            // Announced before the click, because the question appears while the click is still
            // being handled.
            ui.services.ExpectMessage(QStringLiteral("Wirklich alle aktiven Benutzer abmelden und einen Neustart verhindern?"),
                                      mrYes);
            QTest::mouseClick(f->nbExklusiverZugriff, Qt::LeftButton);
            EXPECT_TRUE(f->WaitAktiv());
            // Anna leaves; the next refresh ends the countdown and sets the lock from now.
            apdAktivzaehler(anna, 1);
            apdTicks(f, 1);
            EXPECT_FALSE(f->WaitAktiv());
            EXPECT_EQ(apdZeitpunkt(anna), QString::fromLatin1(fall.bis));
            EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Anmeldesperre bis etwa: ") + QString::fromLatin1(fall.bis));
            apdTaste(Qt::Key_Escape);
        });
        // Removes the lock of this round, so that the next one does not start with time points
        // already stored.
        TAlleProgsBeenden::ZeitpunktLoeschen();
    }
}

// Answering no must not start the countdown or set a lock, yet the list is read again. Anna
// becomes active after the window has opened, so her row can only come from that refresh.
TEST_F(AlleProgsDFixture, ExclusiveAccessAnsweredNoOnlyRefreshesTheList)
{
    apdAktivzaehler(bert, -2);
    oeffnen(cmdNo, 10, [&](TfmAlleProgsBeendenD* f) {
        EXPECT_EQ(apdZeilen(f->lvBenutzer), QStringList {QStringLiteral("BERT|Bert Huber")});
        apdAktivzaehler(anna, -1);
        ui.services.ExpectMessage(QStringLiteral("Wirklich alle aktiven Benutzer abmelden"), mrNo);
        QTest::mouseClick(f->nbExklusiverZugriff, Qt::LeftButton);
        EXPECT_FALSE(f->WaitAktiv());
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("leer"));
        // Sorted by login name.
        EXPECT_EQ(apdZeilen(f->lvBenutzer), (QStringList {QStringLiteral("ANNA|Anna Berger"), QStringLiteral("BERT|Bert Huber")}));
        EXPECT_EQ(f->lbAnzAktiveBnutzer->text(), QStringLiteral("Anzahl andere aktive Benutzer: 2"));
        EXPECT_EQ(f->nbAbbrechen->text(), QStringLiteral("Abbrechen"));
        // The selected user stays selected over a refresh.
        f->lvBenutzer->setCurrentItem(f->lvBenutzer->topLevelItem(1));
        apdAktivzaehler(ich, 3);
        apdTaste(Qt::Key_F5);
        ASSERT_NE(f->lvBenutzer->currentItem(), nullptr);
        EXPECT_EQ(f->lvBenutzer->currentItem()->text(0), QStringLiteral("BERT"));
        apdTaste(Qt::Key_Escape);
    });
}

// Both task modes skip the question, lock at once (09:30 plus 20 minutes) and close the window by
// themselves. They differ in what follows: cmdWait lets the program go on, cmdAbort ends it.
TEST_F(AlleProgsDFixture, AsCommandLineTaskTheWindowLocksAtOnceAndClosesWhenNobodyIsLeft)
{
    struct Fall {
        TCmdLineTaskMode modus;
        bool beendet;
    } const faelle[] = {{cmdWait, false}, {cmdAbort, true}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(int(fall.modus));
        // Each row starts with the flag cleared, so the check after the window tells what this
        // mode has done.
        TApplication::Instance().ResetTerminated();
        apdAktivzaehler(anna, -1);
        oeffnen(fall.modus, 20, [&](TfmAlleProgsBeendenD* f) {
            // No question: the countdown runs from the start.
            EXPECT_TRUE(f->WaitAktiv());
            EXPECT_EQ(f->TimerCnt(), 0);
            EXPECT_FALSE(f->edZeitfenster->isEnabled());
            EXPECT_FALSE(f->nbExklusiverZugriff->isEnabled());
            EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:50"));
            EXPECT_FALSE(TApplication::Instance().Terminated());
            apdAktivzaehler(anna, 1);
            // The window ends itself at the refresh that finds nobody.
            apdTicks(f, 1);
        });
        // The lock outlives the window, unlike a cancelled request in "Weiter" mode.
        EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:50"));
        EXPECT_EQ(TApplication::Instance().Terminated(), fall.beendet);
        TAlleProgsBeenden::ZeitpunktLoeschen();
    }
}

// Escape during the countdown ends the program too, although Anna is still active: with cmdAbort
// the program does not go on, whichever way the window closes.
TEST_F(AlleProgsDFixture, CancellingTheAbortingCommandLineTaskEndsTheProgram)
{
    apdAktivzaehler(anna, -1);
    oeffnen(cmdAbort, 10, [&](TfmAlleProgsBeendenD* f) {
        EXPECT_TRUE(f->WaitAktiv());
        apdTaste(Qt::Key_Escape);
    });
    EXPECT_TRUE(TApplication::Instance().Terminated());
}

TEST_F(AlleProgsDFixture, OnlyAdministratorsMayEndAllPrograms)
{
    // The current user is no administrator.
    ASSERT_NE(systemInfo, nullptr);
    TSBenutzer s;
    s.SetKeyID(ich);
    s.GetPB()->Get(5);
    ASSERT_FALSE(s.fAdministrator);
    systemInfo->SBenutzer(&s);
    try {
        FAlleProgsBeendenD::MenueBefehl();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nur Administratoren können alle Veltara-Finanzbuchhaltungen schließen!"));
    }
    // Nobody else is active, so an opened window would have locked Anna at once. The empty time
    // point shows that the refusal comes before that.
    EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("leer"));
}

// ---------------------------------------------------------------- "Weiter" mode

TEST_F(AlleProgsDFixture, WithoutOtherActiveUsersTheRequestSucceedsAtOnceWithATenMinuteLock)
{
    // A positive counter means that Anna's program has ended. The request then returns true
    // without showing a window or a message, which is why none is announced and the log stays
    // empty.
    apdAktivzaehler(anna, 4);
    EXPECT_TRUE(TfmAlleProgsBeendenD::DoAlleProgsBeenden());
    EXPECT_TRUE(ui.services.Log().isEmpty()) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:40"));
    EXPECT_EQ(apdZeitpunkt(ich), QStringLiteral("leer"));
}

// In "Weiter" mode the caller waits for a yes or no. The lock is set as soon as the question is
// answered with yes, so cancelling has to take it back; otherwise Bert would stay locked out
// although the caller does not go on.
TEST_F(AlleProgsDFixture, CancellingTheRequestLeavesNobodyLockedOut)
{
    apdAktivzaehler(bert, -1);
    ui.services.ExpectModal(QStringLiteral("fmAlleProgsBeendenD"), [&](TFormBase* form) {
        TfmAlleProgsBeendenD* f = apdFenster(form);
        EXPECT_TRUE(f->Weiter());
        EXPECT_FALSE(f->nbWeiter->isHidden());
        EXPECT_FALSE(f->nbWeiter->isEnabled());
        EXPECT_TRUE(f->nbEntsperren->isHidden());
        ui.services.ExpectMessage(QStringLiteral("Wirklich alle aktiven Benutzer abmelden"), mrYes);
        QTest::mouseClick(f->nbExklusiverZugriff, Qt::LeftButton);
        EXPECT_EQ(apdZeitpunkt(bert), QStringLiteral("18.12.2026 09:40"));
        // The caption stays "Abbrechen" in this mode while the countdown runs.
        EXPECT_EQ(f->nbAbbrechen->text(), QStringLiteral("Abbrechen"));
        EXPECT_FALSE(f->nbEntsperren->isEnabled());
        apdTaste(Qt::Key_F12); // disabled while Bert works
        // The key had no effect: the modal result is unset, so the window stays open for the
        // Escape that follows.
        EXPECT_EQ(f->ModalResult(), mrNone);
        apdTaste(Qt::Key_Escape);
    });
    EXPECT_FALSE(TfmAlleProgsBeendenD::DoAlleProgsBeenden());
    EXPECT_EQ(apdZeitpunkt(bert), QStringLiteral("leer"));
    EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt());
}

// ---------------------------------------------------------------- two workstations

TEST_F(AlleProgsDFixture, TheCountdownWaitsForTheOtherProgramAndGoesOnWhenItHasEnded)
{
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:ANNA")), QStringLiteral("ok"));
    ASSERT_EQ(befehl(QStringLiteral("aktiv")), QStringLiteral("ja"));
    bool weiter = false;
    ui.services.ExpectModal(QStringLiteral("fmAlleProgsBeendenD"), [&](TFormBase* form) {
        TfmAlleProgsBeendenD* f = apdFenster(form);
        EXPECT_EQ(apdZeilen(f->lvBenutzer), QStringList {QStringLiteral("ANNA|Anna Berger")});
        EXPECT_EQ(befehl(QStringLiteral("zeitpunkt")), QStringLiteral("leer"));
        ui.services.ExpectMessage(QStringLiteral("Wirklich alle aktiven Benutzer abmelden"), mrYes);
        QTest::mouseClick(f->nbExklusiverZugriff, Qt::LeftButton);
        // The other program sees its time point at once.
        EXPECT_EQ(befehl(QStringLiteral("zeitpunkt")), QStringLiteral("18.12.2026 09:40"));
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Zeit bis zur erzwungenen Abmeldung: 180 Sekunden"));
        EXPECT_FALSE(f->pbStatus->isHidden());
        // Two ticks a second for 180 seconds make 360 steps.
        EXPECT_EQ(f->pbStatus->maximum(), 360);
        // The first tick shows step 0, so the 61st shows step 60, which is 30 seconds gone and 150
        // left. Tick 61 is also a refresh (1, 5, 9 and so on), so the next one is tick 65.
        apdTicks(f, 61);
        EXPECT_EQ(f->pbStatus->value(), 60);
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Zeit bis zur erzwungenen Abmeldung: 150 Sekunden"));
        // After 30 s the other program ends; the countdown finishes at the next refresh.
        ASSERT_EQ(befehl(QStringLiteral("abmelden")), QStringLiteral("ok"));
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 31)));
        // Ticks 62 to 64 do not look at the users, so the countdown goes on although Anna has
        // already left. Tick 65 finds nobody and ends it.
        apdTicks(f, 3);
        EXPECT_TRUE(f->WaitAktiv());
        EXPECT_FALSE(f->nbWeiter->isEnabled());
        apdTicks(f, 1);
        EXPECT_FALSE(f->WaitAktiv());
        EXPECT_TRUE(f->nbWeiter->isEnabled());
        EXPECT_TRUE(f->pbStatus->isHidden());
        EXPECT_EQ(f->nbAbbrechen->text(), QStringLiteral("Schließen"));
        EXPECT_TRUE(f->lvBenutzer->topLevelItemCount() == 0);
        // Moves the clock on, so that a lock set by F12 (09:43) can be told from the one set when
        // the countdown ended (09:40).
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 33, 0)));
        apdTaste(Qt::Key_F12);
    });
    weiter = TfmAlleProgsBeendenD::DoAlleProgsBeenden();
    EXPECT_TRUE(weiter);
    // Going on stores the lock from that moment.
    EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("18.12.2026 09:43"));
    EXPECT_EQ(befehl(QStringLiteral("zeitpunkt")), QStringLiteral("18.12.2026 09:43"));
    EXPECT_TRUE(TAlleProgsBeenden::ProgGesperrt());
}

// Bert is played by his counter alone, while Anna needs a real process that can be asked whether
// it is still logged on. The test follows the countdown to its end and checks that the log-off
// happens on the tick after step 360 is due, not earlier.
TEST_F(AlleProgsDFixture, WhoIsStillActiveAfterThreeMinutesIsLoggedOff)
{
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:ANNA")), QStringLiteral("ok"));
    apdAktivzaehler(bert, -1);
    oeffnen(cmdNo, 15, [&](TfmAlleProgsBeendenD* f) {
        ui.services.ExpectMessage(QStringLiteral("Wirklich alle aktiven Benutzer abmelden"), mrYes);
        QTest::mouseClick(f->nbExklusiverZugriff, Qt::LeftButton);
        // Outside "Weiter" mode the caption changes as soon as the countdown starts, because
        // closing the window no longer takes the lock back.
        EXPECT_EQ(f->nbAbbrechen->text(), QStringLiteral("Schließen"));
        EXPECT_FALSE(f->nbEntsperren->isEnabled());
        // Bert ends after 30 s, Anna's program stays.
        apdTicks(f, 60);
        apdAktivzaehler(bert, 1);
        // The first of these four is tick 61, a refresh, which drops Bert from the list. Anna
        // remains, so the countdown continues.
        apdTicks(f, 4);
        EXPECT_EQ(apdZeilen(f->lvBenutzer), QStringList {QStringLiteral("ANNA|Anna Berger")});
        // 64 ticks have been given, so these 296 bring the total to 360. The label then reads 0
        // seconds, but the wait is still on and Anna still logged on; tick 361 below logs her off.
        apdTicks(f, 360 - 64);
        EXPECT_TRUE(f->WaitAktiv());
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Zeit bis zur erzwungenen Abmeldung: 0 Sekunden"));
        EXPECT_EQ(befehl(QStringLiteral("aktiv")), QStringLiteral("ja"));
        // The final lock counts from the log-off: 09:33 plus 15 minutes is 09:48. Counted from the
        // question it would be 09:45.
        ui.services.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 33, 0)));
        apdTicks(f, 1);
        EXPECT_FALSE(f->WaitAktiv());
        EXPECT_EQ(befehl(QStringLiteral("aktiv")), QStringLiteral("nein"));
        EXPECT_EQ(f->lvBenutzer->topLevelItemCount(), 0);
        EXPECT_EQ(f->lbStatus->text(), QStringLiteral("Anmeldesperre bis etwa: 18.12.2026 09:48"));
        EXPECT_EQ(befehl(QStringLiteral("zeitpunkt")), QStringLiteral("18.12.2026 09:48"));
        // The current user is never logged off.
        EXPECT_TRUE(apdAktiv(ich));
        EXPECT_TRUE(f->nbEntsperren->isEnabled());
        apdTaste(Qt::Key_Escape);
    });
    EXPECT_TRUE(TAlleProgsBeenden::ProgGesperrt());
}

namespace {

// The program's main window as far as a window beside the work needs it: an MDI frame.
class ApdHauptform : public TFormBase {
public:
    explicit ApdHauptform(QWidget* owner = nullptr) : TFormBase(owner)
    {
        setObjectName(QStringLiteral("fmApdMain"));
        // The area has the form as its parent and is deleted with it; SetMdiClient makes it known
        // as the place for child windows.
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->addWidget(area);
        SetMdiClient(area);
        resize(900, 700);
    }
};

} // namespace

// The menu command opens the window modeless inside the main window, so no driver is involved and
// the test works it directly from outside.
TEST_F(AlleProgsDFixture, AnAdministratorOpensTheWindowBesideHisWorkAndClosesIt)
{
    TSBenutzer s;
    s.SetKeyID(ich);
    s.GetPB()->Get(5);
    // Set only in this object in memory; the test does not store it in the database.
    s.fAdministrator = true;
    systemInfo->SBenutzer(&s);
    ApdHauptform haupt;
    TFormBase* vorher = TApplication::Instance().MainForm();
    TApplication::Instance().SetMainForm(&haupt);
    // Puts the former main form back when the test is left, also by a failed ASSERT. It is
    // declared after haupt and so destroyed before it, which keeps the application from pointing
    // to a destroyed form.
    struct Zurueck {
        TFormBase* f;
        ~Zurueck() { TApplication::Instance().SetMainForm(f); }
    } zurueck {vorher};
    haupt.show();
    // With another user active the window waits for the button; with nobody active it would lock
    // as soon as it opened.
    apdAktivzaehler(anna, -1);

    FAlleProgsBeendenD::MenueBefehl();
    // QPointer becomes null when the window is deleted, which makes the freeing checked below
    // visible without touching a dead object.
    QPointer<TfmAlleProgsBeendenD> f = haupt.findChild<TfmAlleProgsBeendenD*>();
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(f->isModless());
    EXPECT_FALSE(f->Weiter());
    EXPECT_TRUE(f->nbWeiter->isHidden());
    EXPECT_TRUE(f->tiProgsBeenden->isActive());
    EXPECT_EQ(apdZeilen(f->lvBenutzer), QStringList {QStringLiteral("ANNA|Anna Berger")});
    // Nothing is locked before the user asks for it.
    EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("leer"));
    QTest::mouseClick(f->nbAbbrechen, Qt::LeftButton);
    for (int i = 0; i < 50 && !f.isNull(); ++i) {
        // Deletion by deleteLater waits for a return to the event loop, which does not happen
        // inside a test, and processEvents alone may leave it pending. These events are therefore
        // sent explicitly. The limit of 50 rounds turns a window that is not freed into a failure
        // instead of an endless loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(f.isNull()) << "closing frees the window";
    EXPECT_EQ(apdZeitpunkt(anna), QStringLiteral("leer"));
    EXPECT_FALSE(TApplication::Instance().Terminated());
}
