// Long operations under the logging wait window, their protocol and the protocol dialog, driven
// by keys on the shown windows.

#include "app/services/FProtokollD.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"

#include "tests/MandantTestDb.h"

#include "base/forms/DynImageStore.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/LogUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Null while no window of the application is active, so protTaste checks it before it sends a key.
QWidget* protFokus() { return QApplication::focusWidget(); }

// Activates f in two ways: activateWindow asks the window system, which may react late or not at
// all, and setActiveWindow tells Qt directly. Without an active window there is no focus widget
// and the next key would have no target.
void protAktivieren(QWidget* f)
{
    f->activateWindow();
    QApplication::setActiveWindow(f);
}

// Sends the key to whatever holds the focus, as a real key press would, so a test also proves
// where the focus is. The ASSERT leaves only this helper: the calling test runs on with the
// failure recorded.
void protTaste(Qt::Key k)
{
    ASSERT_NE(protFokus(), nullptr);
    QTest::keyClick(protFokus(), k);
}

// Null when there is no wait window, and also when the current one is of another class. The tests
// use it both to reach the window and to show that it is gone after a run.
TfmStdWaitLog* protWarteFenster() { return qobject_cast<TfmStdWaitLog*>(GetWaitForm()); }

// A test queues the dialogs it expects in ui before it makes the call that opens them, since that
// call returns only after the dialog has closed. A test that queues nothing states that nothing
// may appear.
class Protokoll : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Both hooks are static and outlive the test. A lambda left in them would refer to local
        // variables of a finished test and would also change what F12 does in the next one.
        FProtokollD::ProtokollDrucken = nullptr;
        FProtokollD::MandantOffen = nullptr;
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        // Catches the opposite case to the failures above: a dialog that was queued but never
        // opened.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    TScriptedUiScope ui;
};

// The single message has level 4, which must not count as a protocol entry, so no dialog is
// queued.
TEST_F(Protokoll, AnOperationWithoutLogMessagesShowsNoProtocol)
{
    int gelaufen = 0;
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Salden neu berechnen"), [&] {
        ++gelaufen;
        // The window has to exist while the operation runs. A failed ASSERT in here leaves only
        // the lambda, not the test.
        ASSERT_NE(protWarteFenster(), nullptr);
        EXPECT_TRUE(protWarteFenster()->isVisible());
        EXPECT_EQ(protWarteFenster()->lbTitle->text(), QStringLiteral("Salden neu berechnen"));
        ProtokollLogMeldung(QStringLiteral("nur Ablauf"), 4);
    });
    // Guards against an operation that is skipped or run twice; the checks inside the lambda would
    // not notice the first.
    EXPECT_EQ(gelaufen, 1);
    EXPECT_EQ(protWarteFenster(), nullptr);
}

// Covers the default run with no client open: the dialog starts folded, the first F12 unfolds the
// log, and a second F12 must change nothing.
TEST_F(Protokoll, TheProtocolIsShownAfterwardsAndExpandsOnceWithF12)
{
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        // The keys below go to the focus widget, so the dialog has to be active first.
        protAktivieren(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Protokoll"));
        EXPECT_EQ(d->meTitel->toPlainText(), QStringLiteral("EB's neu berechnen"));
        // One message was logged with the default level and one with ProtokollStufeHoeher; in a
        // run of this kind both count, giving 2.
        EXPECT_EQ(d->edAnz->text(), QStringLiteral("2"));
        EXPECT_FALSE(d->meLog->isVisible());
        // Taken before F12, because unfolding is expected to widen the window.
        const int breite = d->width();
        protTaste(Qt::Key_F12);
        EXPECT_TRUE(d->meLog->isVisible());
        EXPECT_EQ(protFokus(), d->meLog);
        EXPECT_FALSE(d->nbOk->isEnabled());
        EXPECT_TRUE(d->meLog->toPlainText().contains(QStringLiteral("Konto 2800 korrigiert")));
        EXPECT_TRUE(d->meLog->toPlainText().contains(QStringLiteral("Konto 3300 korrigiert")));
        EXPECT_GT(d->width(), breite);
        // The text is compared as a whole, so a second F12 that filled the log again, doubling its
        // lines, would show.
        const QString text = d->meLog->toPlainText();
        protTaste(Qt::Key_F12);
        EXPECT_EQ(d->meLog->toPlainText(), text);
        // Ends the modal dialog; until then MitProtokollAusfuehren does not return.
        protTaste(Qt::Key_Escape);
    });
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("EB's neu berechnen"), [] {
        ProtokollLogMeldung(QStringLiteral("Konto 2800 korrigiert"));
        ProtokollLogMeldung(QStringLiteral("Konto 3300 korrigiert"), ProtokollStufeHoeher);
    });
}

TEST_F(Protokoll, TheHigherLevelListsStandardMessagesButKeepsThemOutOfTheProtocol)
{
    QString liste;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        // Two messages were logged but only "wichtig" counts. In the default run of the test
        // before, a message without an explicit level counted too.
        EXPECT_EQ(d->edAnz->text(), QStringLiteral("1"));
        d->SetModalResult(mrCancel);
    });
    FSTDWaitLog::ProzedurMitProtokollAusfuehrenHoeheStufe(
        [&] {
            ProtokollLogMeldung(QStringLiteral("gewöhnlich"));
            ProtokollLogMeldung(QStringLiteral("wichtig"), ProtokollStufeHoeher);
            // Copied while the operation runs, because the list belongs to the wait window and
            // that is gone after the run.
            liste = protWarteFenster()->edLog->toPlainText();
        },
        QStringLiteral("Afa"));
    EXPECT_TRUE(liste.contains(QStringLiteral("gewöhnlich")));
    EXPECT_TRUE(liste.contains(QStringLiteral("wichtig")));
}

// Both runs share one wait window. The inner run clears its list on starting, and the window must
// outlive the inner run because the outer one is still going.
TEST_F(Protokoll, ANestedRunEmptiesTheListOfTheShownWindow)
{
    QString innen, aussen;
    FSTDWaitLog::MitProtokollAusfuehrenOhneAnzeige(QStringLiteral("außen"), [&] {
        ProtokollLogMeldung(QStringLiteral("erste Zeile"));
        // Shows that the line really was in the list; otherwise its absence from innen would prove
        // nothing.
        ASSERT_TRUE(protWarteFenster()->edLog->toPlainText().contains(QStringLiteral("erste Zeile")));
        FSTDWaitLog::MitProtokollAusfuehrenOhneAnzeige(QStringLiteral("innen"), [&] {
            ProtokollLogMeldung(QStringLiteral("zweite Zeile"));
            innen = protWarteFenster()->edLog->toPlainText();
        });
        // Reads the list after the inner run has ended: the window still exists and its list is
        // not empty.
        aussen = protWarteFenster()->edLog->toPlainText();
    });
    EXPECT_FALSE(innen.contains(QStringLiteral("erste Zeile")));
    EXPECT_TRUE(innen.contains(QStringLiteral("zweite Zeile")));
    EXPECT_FALSE(aussen.isEmpty());
}

TEST_F(Protokoll, AFailureIsShownOnceAbortsTheTransactionAndReachesTheCallerSilently)
{
    qktest::MandantTestDb db;
    // Queued once, so a second display of the same failure would be an unexpected message.
    ui.services.ExpectMessage(QStringLiteral("Afa-Kategorie fehlt"), mrOk);
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) {
        // One message was logged before the throw and the count is 1: a failed run still shows its
        // protocol.
        EXPECT_EQ(static_cast<TfmProtokollD*>(f)->edAnz->text(), QStringLiteral("1"));
        f->close();
    });
    // At the throw two transactions are open, this one and the one begun in the operation. The
    // count must then be 0, not 1, so the caller's own transaction is gone as well and must not be
    // ended again.
    BeginTransaction();
    try {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Afa"), [] {
            BeginTransaction();
            ProtokollLogMeldung(QStringLiteral("Anlage 7 gerechnet"));
            throw Exception(QStringLiteral("Afa-Kategorie fehlt"));
        });
        // Reached only if the call returns normally, which would hide the failure from the caller.
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const ESilentRIViolation& e) {
        // Thrown as Exception but caught as ESilentRIViolation: the type changes so that callers
        // stay quiet about a failure already shown, while the text is kept.
        EXPECT_EQ(e.Message(), QStringLiteral("Afa-Kategorie fehlt"));
    }
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(protWarteFenster(), nullptr);
}

// A std::runtime_error is not one of the program's own exceptions. It keeps its type and brings up
// no message, yet the wait window must be closed on this way out too.
TEST_F(Protokoll, OtherExceptionsPassThroughWithoutMessage)
{
    EXPECT_THROW(FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("x"), [] { throw std::runtime_error("anders"); }),
                 std::runtime_error);
    EXPECT_EQ(protWarteFenster(), nullptr);
}

// MandantOffen decides what F12 does: if it returns true, the log goes to ProtokollDrucken and the
// dialog stays folded.
TEST_F(Protokoll, WithAClientOpenTheProtocolIsPrintedInsteadOfExpanded)
{
    TLogHeader log;
    log.setBezeichnung(QStringLiteral("Import"));
    log.AddData(TDateTime::Now(), QStringLiteral("Satz 1 übernommen"));
    int gedruckt = 0;
    FProtokollD::MandantOffen = [] { return true; };
    FProtokollD::ProtokollDrucken = [&](TLogHeader& l) {
        // Compares addresses: the print hook must receive the caller's log itself and not a copy.
        EXPECT_EQ(&l, &log);
        ++gedruckt;
    };
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        protAktivieren(d);
        protTaste(Qt::Key_F12);
        EXPECT_FALSE(d->meLog->isVisible());
        // Unfolding disables nbOk, so an enabled button is a second sign that the dialog stayed
        // folded.
        EXPECT_TRUE(d->nbOk->isEnabled());
        protTaste(Qt::Key_Escape);
    });
    FProtokollD::ProtokollAnzeigen(log);
    EXPECT_EQ(gedruckt, 1);
}

TEST_F(Protokoll, SaveWritesTheProtocolToTheChosenFile)
{
    qktest::TempFolder tmp;
    // Chosen without an ending. The dialog adds ".txt", so "protokoll" is written as
    // "protokoll.txt", the name opened below.
    const QString datei = tmp.file(QStringLiteral("protokoll"));
    TLogHeader log;
    log.setBezeichnung(QStringLiteral("Buchungsjahr anlegen"));
    log.AddData(TDateTime::Now(), QStringLiteral("EB vorgetragen"));
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) {
        auto* d = static_cast<TfmProtokollD*>(f);
        protAktivieren(d);
        d->nbSpeichern->setFocus();
        // Space presses the focused button; the file dialog it opens is answered by the
        // expectation queued below, before the protocol is shown.
        protTaste(Qt::Key_Space);
        protTaste(Qt::Key_Escape);
    });
    ui.services.ExpectFileDialog(datei);
    FProtokollD::ProtokollAnzeigen(log);
    QFile f(datei + QStringLiteral(".txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_TRUE(inhalt.contains("Buchungsjahr anlegen"));
    EXPECT_TRUE(inhalt.contains("EB vorgetragen"));
}

// Emptiness goes by the entries and not by the title, which is set here. A dialog would be
// unexpected and fail in TearDown.
TEST_F(Protokoll, AnEmptyLogShowsNoDialog)
{
    TLogHeader log;
    log.setBezeichnung(QStringLiteral("leer"));
    FProtokollD::ProtokollAnzeigenWennNichtLeer(log);
}

// An image set with the wait picture: group 2, image 4.
class ProtBilder : public IDynImageSource {
public:
    ProtBilder()
    {
        // Width and height differ and are small, so the pixmap size in the wait window identifies
        // this very picture.
        QImage bild(32, 16, QImage::Format_RGB32);
        bild.fill(Qt::darkCyan);
        warten.Add(bild);
    }
    TImageCollection* GetImageByID(uint32_t id) override { return id == 4 ? &warten : nullptr; }
    TColor GetColorByID(uint32_t) override { return 0; }
    QString GetTextByID(uint32_t) override { return {}; }
    TImageCollection warten;
};

TEST_F(Protokoll, TheWaitWindowKeepsItsBarInRange)
{
    ProtBilder bilder;
    // Drops whatever store earlier tests left, so that group 2 is registered in a fresh one.
    TDynImageStore::FreeGlb();
    TDynImageStore::GetGlb()->RegisterGroup(2, &bilder);
    // Locals are destroyed in reverse order, so weg frees the store while bilder, to which the
    // store was given a pointer, still exists. This also holds when an ASSERT leaves the test
    // early.
    struct Weg {
        ~Weg() { TDynImageStore::FreeGlb(); }
    } weg;
    // Makes WaitStart build the plain TfmStdWait instead of another wait form; the last line of
    // the test takes it out again.
    PlugInWaitFormClass(TFormClass::Of<TfmStdWait>());
    WaitStart();
    auto* w = qobject_cast<TfmStdWait*>(GetWaitForm());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->imWait->pixmap().size(), QSize(32, 16));
    struct Fall {
        int32_t min, max;
        int32_t position;
        bool sichtbar;
        int32_t erwartetMin, erwartetMax, erwartetWert;
    };
    // A position outside the range is moved to the nearer end: with 10 to 50, 500 becomes 50 and
    // -5 becomes 10. An empty range, 0 to 0, hides the bar.
    const Fall faelle[] = {
        {0, 100, 50, true, 0, 100, 50},
        {200, 300, 250, true, 200, 300, 250},
        {10, 50, 500, true, 10, 50, 50},
        {10, 50, -5, true, 10, 50, 10},
        {0, 0, -1, false, 0, 0, 0},
        // a range given the wrong way round is used the right way round
        {100, 0, 40, true, 0, 100, 40},
    };
    for (const Fall& f : faelle) {
        WaitInit(f.min, f.max, QStringLiteral("Rechnen"));
        WaitInfo(f.position, QStringLiteral("Konto 4711"));
        EXPECT_EQ(w->pbWait->minimum(), f.erwartetMin) << f.min << "-" << f.max;
        EXPECT_EQ(w->pbWait->maximum(), f.erwartetMax) << f.min << "-" << f.max;
        // For position -1 the bar's value is left open; range, visibility and both labels are
        // still checked.
        if (f.position != -1)
            EXPECT_EQ(w->pbWait->value(), f.erwartetWert) << f.min << "-" << f.max;
        // isVisibleTo asks whether the bar would show together with w, so the result does not
        // depend on whether w itself is on the screen.
        EXPECT_EQ(w->pbWait->isVisibleTo(w), f.sichtbar) << f.min << "-" << f.max;
        EXPECT_EQ(w->lbTitle->text(), QStringLiteral("Rechnen"));
        EXPECT_EQ(w->lbInfo->text(), QStringLiteral("Konto 4711"));
    }
    // Starting anew must also clear the info line that the last pass of the loop left behind.
    WaitInit(-1, -1, QStringLiteral("Neu"));
    EXPECT_FALSE(w->pbWait->isVisibleTo(w));
    EXPECT_EQ(w->lbInfo->text(), QString());

    WaitEnableAbort();
    EXPECT_TRUE(w->nbCancel->isVisibleTo(w));
    protAktivieren(w);
    w->nbCancel->setFocus();
    protTaste(Qt::Key_Space);
    // The button only records the wish to abort; the window stays, and the running operation has
    // to ask for it.
    EXPECT_EQ(w->AbortProgress(), apAbortRequested);
    WaitDisableAbort();
    EXPECT_FALSE(w->nbCancel->isVisibleTo(w));
    // Enabled twice and disabled once, the window stays abortable.
    WaitEnableAbort();
    WaitEnableAbort();
    WaitDisableAbort();
    EXPECT_TRUE(w->nbCancel->isVisibleTo(w));
    // The second disable matches the second enable, and only now does the button go.
    WaitDisableAbort();
    EXPECT_FALSE(w->nbCancel->isVisibleTo(w));
    WaitStop();
    PlugOutWaitFormClass(TFormClass::Of<TfmStdWait>());
}

} // namespace
