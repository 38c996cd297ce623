// Exclusive access on real program-wide databases. The tests of AlleProgsZweiterPlatz start this
// test program again as a second workstation (the tests of AlleProgsPlatz, which do nothing unless
// the parent's environment names the folder) and talk to it through its standard input and output.

#include "app/services/AlleProgsBeenden.h"
#include "app/services/MandantExklusiv.h"
#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "platform/SettingsStore.h"
#include "tests/MandantTestDb.h"
#include "app/services/tests/AlleProgsTestBenutzer.h"
#include "app/services/tests/ZweiterPlatz.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using DFibuKl::TPBenutzer;

namespace {

// Half a second, as a fraction of a day: the stored time of day is no finer.
constexpr double apTolerance = 0.5 / 86400.0;

// Reads through a fresh record on each call, so a test compares what the database holds now and
// not a value kept from an earlier read.
TDateTime apZeitpunkt(int32_t id)
{
    TPBenutzer p;
    alleprogstest::Lesen(p, id);
    return p.LZeitpunkt();
}

// Stores an active counter and time point on one user as another program would.
void apSchreiben(int32_t id, int32_t aktivzaehler, TDateTime zeitpunkt)
{
    TPBenutzer p;
    // The stored record is read first so that Update rewrites this very record and keeps the
    // fields not set here.
    alleprogstest::Lesen(p, id);
    p.fAktivzaehler = aktivzaehler;
    p.SZeitpunkt(zeitpunkt);
    p.GetPB()->Update();
    ASSERT_EQ(p.GetPB()->status(), 0);
}

// An empty time point is NullDateTime, so only a greater value counts as set.
bool apGesetzt(TDateTime t) { return double(t) > NullDateTime; }

// Three users in a database of their own, with ICH as the current user and a scripted clock. The
// tests with a second workstation build on it too, so the users exist before that process is
// started.
class AlleProgsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), true);
        // The callback answers whether this process is an automation instance; here it is an
        // interactive one throughout.
        TaetigkeitsMgrInstallieren([] { return false; });
        vorher = SetUiServices(&ui);
        // The clock is fixed so that expected time points can be calculated exactly, and so that a
        // wait can be measured as the clock's advance.
        ui.SetNow(QDateTime(QDate(2026, 12, 18), QTime(9, 30, 0)));
        ich = alleprogstest::BenutzerAnlegen(QStringLiteral("ICH"), QStringLiteral("Ich Selbst"));
        anna = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
        bert = alleprogstest::BenutzerAnlegen(QStringLiteral("BERT"), QStringLiteral("Bert Huber"));
        alleprogstest::AlsAktuellerBenutzer(ich);
    }
    void TearDown() override
    {
        // The scripted services are a member of this fixture, so the earlier ones must be back in
        // place before it is destroyed. The activity manager is released while the databases are
        // still open.
        SetUiServices(vorher);
        TaetigkeitsMgrFreigeben();
        db.Close();
    }
    TDateTime jetzt() { return TDateTime::FromDateTime(ui.Now()); }

    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
    TScriptedUiServices ui;
    TUiServices* vorher = nullptr;
    int32_t ich = 0, anna = 0, bert = 0;
};

// ---------------------------------------------------------------- one process

TEST_F(AlleProgsFixture, SettingTheTimePointMarksEveryOtherUserAndLeavesTheCurrentOneEmpty)
{
    struct Fall {
        int zeitfenster;
        int minuten;
    };
    // A window of 0 means now, a negative one of whatever size becomes 10 minutes, and 600 shows
    // that ten hours are not cut down.
    const Fall faelle[] = {{0, 0}, {7, 7}, {-1, 10}, {-30, 10}, {600, 600}};
    for (const Fall& f : faelle) {
        const TDateTime t = TAlleProgsBeenden::ZeitpunktSetzen(f.zeitfenster);
        // A TDateTime counts days and a day has 1440 minutes, so a window of 7 is 7/1440 of a day,
        // from 9:30 to 9:37.
        EXPECT_NEAR(double(t), double(jetzt()) + f.minuten / 1440.0, apTolerance) << f.zeitfenster;
        for (int32_t andere : {anna, bert})
            EXPECT_NEAR(double(apZeitpunkt(andere)), double(t), apTolerance) << f.zeitfenster;
        EXPECT_FALSE(apGesetzt(apZeitpunkt(ich))) << f.zeitfenster;
        // The time points are written to several users, and the call must have ended its
        // transaction by the time it returns.
        EXPECT_FALSE(TransactionActive());
    }
}

TEST_F(AlleProgsFixture, ClearingEmptiesEveryTimePointThatIsSet)
{
    // Distinct time points and an empty one, so the clearing walks a real index.
    const TDateTime t = jetzt();
    // 0.01 of a day is 14 minutes 24 seconds, so the three time points lie clearly apart in the
    // index. The current user gets one as well, because clearing must not pass over him as setting
    // does.
    apSchreiben(anna, 0, TDateTime(double(t) + 0.01));
    apSchreiben(bert, 0, TDateTime(double(t) + 0.02));
    apSchreiben(ich, 0, TDateTime(double(t) + 0.03));
    const int32_t cora = alleprogstest::BenutzerAnlegen(QStringLiteral("CORA"), QStringLiteral("Cora Lenz"));
    TAlleProgsBeenden::ZeitpunktLoeschen();
    for (int32_t id : {ich, anna, bert, cora})
        EXPECT_FALSE(apGesetzt(apZeitpunkt(id))) << id;
    EXPECT_FALSE(TransactionActive());
    // Nothing set: nothing to do and no error.
    EXPECT_NO_THROW(TAlleProgsBeenden::ZeitpunktLoeschen());
}

TEST_F(AlleProgsFixture, TheProgramIsLockedForTheUserWhoseOwnTimePointIsEmpty)
{
    struct Fall {
        const char* name;
        bool anderer, eigener, angemeldet, gesperrt;
    };
    // Bert's time point stays empty in all rows, so Anna alone stands for the others. The lock
    // needs both a set time point on another user and an empty one on the current user; without a
    // current user there is no lock.
    const Fall faelle[] = {
        {"nothing set", false, false, true, false},
        {"others set, own empty", true, false, true, true},
        {"own set too", true, true, true, false},
        {"only own set", false, true, true, false},
        {"no current user", true, false, false, false},
    };
    for (const Fall& f : faelle) {
        const TDateTime spaeter(double(jetzt()) + 0.1);
        // Both values are written in each round, the empty one too, because a time point left from
        // the row before would change the result.
        apSchreiben(anna, 0, f.anderer ? spaeter : TDateTime(NullDateTime));
        apSchreiben(ich, 0, f.eigener ? spaeter : TDateTime(NullDateTime));
        if (f.angemeldet)
            alleprogstest::AlsAktuellerBenutzer(ich);
        else
            FibuInfo->SSBenutzer(nullptr);
        EXPECT_EQ(TAlleProgsBeenden::ProgGesperrt(), f.gesperrt) << f.name;
    }
}

TEST_F(AlleProgsFixture, SettingThenClearingGivesAndTakesTheExclusiveAccess)
{
    // Setting leaves the caller's own time point empty while Anna and Bert get one, which is just
    // the state that ProgGesperrt reports as locked for the caller.
    TAlleProgsBeenden::ZeitpunktSetzen(5);
    EXPECT_TRUE(TAlleProgsBeenden::ProgGesperrt());
    TAlleProgsBeenden::ZeitpunktLoeschen();
    EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt());
}

TEST_F(AlleProgsFixture, OtherActiveUsersAreCountedByTheirActiveCounter)
{
    struct Fall {
        int32_t zaehlerIch, zaehlerAnna, zaehlerBert;
        int anzahl;
    };
    // Only a counter below zero means active. In {0, 4, -2} Bert alone counts, in {-1, -3, -1}
    // Anna counts once despite her -3, and in {-5, 3, 7} the only negative counter is the current
    // user's own, which is left out.
    const Fall faelle[] = {{-1, 0, 0, 0}, {-1, -1, 0, 1}, {-1, -3, -1, 2}, {0, 4, -2, 1}, {-5, 3, 7, 0}};
    for (const Fall& f : faelle) {
        apSchreiben(ich, f.zaehlerIch, TDateTime(NullDateTime));
        apSchreiben(anna, f.zaehlerAnna, TDateTime(NullDateTime));
        apSchreiben(bert, f.zaehlerBert, TDateTime(NullDateTime));
        EXPECT_EQ(TAlleProgsBeenden::AnzAndereAktiveBenutzer(), f.anzahl)
            << f.zaehlerIch << " " << f.zaehlerAnna << " " << f.zaehlerBert;
    }
}

TEST_F(AlleProgsFixture, TheListOfActiveUsersNeedsTheCounterAndALiveLogon)
{
    // Anna is active and logged on, Bert's counter says active but no program of his runs, and
    // the current user is never listed.
    apSchreiben(anna, -1, TDateTime(NullDateTime));
    apSchreiben(bert, -1, TDateTime(NullDateTime));
    apSchreiben(ich, -1, TDateTime(NullDateTime));
    TPBenutzer a;
    a.fSBenutzer_ID = anna;
    TPBenutzer i;
    i.fSBenutzer_ID = ich;
    // The live logon is an activity lock on the user's record. Both are taken by this process
    // under different names; the one for ICH shows that he is missing from the list for being the
    // current user, not for lack of a logon.
    GlbTaetigkeitsMgr().StdSperren(true, taActiveUser, &a, 1, QStringLiteral("INT:platz2"));
    GlbTaetigkeitsMgr().StdSperren(true, taActiveUser, &i, 1, QStringLiteral("INT:platz1"));
    // The old text must be gone afterwards: the list is replaced, not appended to.
    QString liste = QStringLiteral("alt");
    EXPECT_TRUE(TAlleProgsBeenden::AktiveBenutzer(liste, false, true));
    EXPECT_EQ(liste, QStringLiteral("ANNA, Anna Berger\r\n"));
    // Anna's logon lock is still held here, so the counter alone takes her off the list.
    apSchreiben(anna, 2, TDateTime(NullDateTime));
    EXPECT_FALSE(TAlleProgsBeenden::AktiveBenutzer(liste, false, true));
    EXPECT_TRUE(liste.isEmpty());
}

// ---------------------------------------------------------------- two processes

class AlleProgsPlatz : public ::testing::Test {
protected:
    void SetUp() override
    {
        ordner = qEnvironmentVariable("QK_ALLEPROGS_ORDNER");
        // The callback reads the member each time it is called, so a later command can still
        // decide whether this process counts as an automation instance.
        if (!alleprogstest::PlatzOeffnen(ordner, [this] { return automation; }))
            GTEST_SKIP() << "started only by the tests of two workstations";
    }
    // Runs after a skipped SetUp as well; with an empty folder name nothing was opened and
    // PlatzSchliessen returns at once.
    void TearDown() override { alleprogstest::PlatzSchliessen(ordner); }
    QString ordner;
    bool automation = false;
};

// The command loop of the second workstation. A command arrives split into its parts, so
// "anmelden:ANNA:1" gives "anmelden", "ANNA" and "1", and the returned text is the answer the
// parent compares.
TEST_F(AlleProgsPlatz, Befehle)
{
    ZweiterPlatzBefehle([this](const QStringList& w) {
        if (w.value(0) == QLatin1String("anmelden")) {
            // Must be set before BenutzerAnmelden, so that the logon is made with the right kind
            // of instance.
            automation = w.value(2) == QLatin1String("1");
            alleprogstest::AlsAktuellerBenutzer(alleprogstest::BenutzerID(w.value(1)));
            GlbTaetigkeitsMgr().BenutzerAnmelden(true);
        } else if (w.value(0) == QLatin1String("sperren")) {
            TAlleProgsBeenden::ZeitpunktSetzen(w.value(1).toInt());
        } else if (w.value(0) == QLatin1String("gesperrt")) {
            return TAlleProgsBeenden::ProgGesperrt() ? QStringLiteral("ja") : QStringLiteral("nein");
        } else {
            // A distinct answer, so that a mistyped command fails the parent's comparison with
            // "ok" instead of passing unnoticed.
            return QStringLiteral("unbekannt");
        }
        return QStringLiteral("ok");
    });
}

class AlleProgsZweiterPlatz : public AlleProgsFixture {
protected:
    void TearDown() override
    {
        // The other process works on the same databases, so it has to be gone before the base
        // fixture closes them and the folder is removed.
        ZweiterPlatzBeenden(platz);
        AlleProgsFixture::TearDown();
    }
    void starten()
    {
        // The filter limits the child to the command loop, and the variable hands it this
        // fixture's folder, so both processes open the same system and program databases.
        ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("AlleProgsPlatz.*"), QStringLiteral("QK_ALLEPROGS_ORDNER"), tmp.path()));
    }
    QString befehl(const QString& text) { return ZweiterPlatzBefehl(*platz, text); }
    std::unique_ptr<QProcess> platz;
};

TEST_F(AlleProgsZweiterPlatz, AnAutomationInstanceOfAnotherProcessIsListedUntilItEnds)
{
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:ANNA:1")), QStringLiteral("ok"));
    QString liste;
    // The first flag asks for automation instances only; the second chooses the program-wide
    // logons, as the query with false further down finds nothing.
    EXPECT_TRUE(TAlleProgsBeenden::AktiveBenutzer(liste, true, true));
    EXPECT_EQ(liste, QStringLiteral("ANNA, Anna Berger\r\n"));
    // The client database holds no logon of it.
    EXPECT_FALSE(TAlleProgsBeenden::AktiveBenutzer(liste, true, false));
    platz->write("ende\n");
    // The list may be read again only after the process has really ended, since its logon lasts as
    // long as it runs.
    ASSERT_TRUE(platz->waitForFinished(30000));
    EXPECT_FALSE(TAlleProgsBeenden::AktiveBenutzer(liste, true, true));
    EXPECT_TRUE(liste.isEmpty());
}

TEST_F(AlleProgsZweiterPlatz, AnInteractiveInstanceIsNotAnAutomationInstance)
{
    starten();
    // The last part "0" makes this a normal logon. Bert is logged on and running, yet a query for
    // automation instances must not return him.
    ASSERT_EQ(befehl(QStringLiteral("anmelden:BERT:0")), QStringLiteral("ok"));
    QString liste;
    EXPECT_FALSE(TAlleProgsBeenden::AktiveBenutzer(liste, true, true));
}

TEST_F(AlleProgsZweiterPlatz, ExclusiveAccessTakenOnOneWorkstationLocksOutTheOtherUntilCleared)
{
    starten();
    ASSERT_EQ(befehl(QStringLiteral("anmelden:ANNA:0")), QStringLiteral("ok"));
    EXPECT_EQ(befehl(QStringLiteral("gesperrt")), QStringLiteral("nein"));
    // Anna's process sets the time points, so she is the one left without: ICH and BERT get theirs
    // and only her program reports the lock.
    ASSERT_EQ(befehl(QStringLiteral("sperren:10")), QStringLiteral("ok"));
    EXPECT_EQ(befehl(QStringLiteral("gesperrt")), QStringLiteral("ja"));
    EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt());
    EXPECT_TRUE(apGesetzt(apZeitpunkt(ich)));
    EXPECT_FALSE(apGesetzt(apZeitpunkt(anna)));
    // Cleared from this process although the other one set it: the state lies in the shared
    // database and belongs to no process.
    TAlleProgsBeenden::ZeitpunktLoeschen();
    EXPECT_EQ(befehl(QStringLiteral("gesperrt")), QStringLiteral("nein"));
    EXPECT_FALSE(apGesetzt(apZeitpunkt(ich)));
}

TEST_F(AlleProgsZweiterPlatz, WaitingForAutomationInstancesGivesUpAfterElevenPauses)
{
    struct Fall {
        const char* anmeldung;
        int wartezeitMs;
    };
    // A running automation instance is waited for 11 x 2.5 s; an interactive one not at all.
    const Fall faelle[] = {{"anmelden:ANNA:1", 27500}, {"anmelden:ANNA:0", 0}};
    for (const Fall& f : faelle) {
        // Each row starts a process of its own, since the kind of instance is fixed at logon and
        // the previous process was ended.
        starten();
        ASSERT_EQ(befehl(QString::fromLatin1(f.anmeldung)), QStringLiteral("ok"));
        const QDateTime vorher = ui.Now();
        // Giving up is not an error: the call returns normally although the automation instance is
        // still running.
        EXPECT_NO_THROW(TAlleProgsBeenden::AufAktiveCOMFibusWarten(true)) << f.anmeldung;
        // Measured on the scripted clock, which the pauses move forward: 11 x 2500 ms = 27500 ms.
        EXPECT_EQ(vorher.msecsTo(ui.Now()), f.wartezeitMs) << f.anmeldung;
        // The wait display must be closed again on both paths, with and without waiting.
        EXPECT_EQ(GetWaitCount(), 0) << f.anmeldung;
        platz->write("ende\n");
        ASSERT_TRUE(platz->waitForFinished(30000));
    }
}

} // namespace

// ---------------------------------------------------------------- exclusive work on the client

// While the client is held for exclusive work (the fiscal-year editor), its remote-controlled
// instances have been asked to close (the request is withdrawn once they had their time) and this
// program holds the proxy lock for the client number (seen here as this process's own entry); it
// goes with the holder, also when the database lock is refused. Without a proxy folder nothing is
// written into the program folder.
TEST_F(AlleProgsFixture, ExclusiveWorkHoldsTheClientsProxyLockUntilItEnds)
{
    qktest::TempFolder prog;
    TFibuProxyMgr::InitProgOrdner(prog.path());
    // The program folder, the wait function and the client number are process-wide, so each is put
    // back by a guard even when an ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([] { TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath()); });
    const auto warten = TFibuProxyMgr::Warten();
    // The time given to remote-controlled instances for closing is skipped here, so the test does
    // not wait for it.
    TFibuProxyMgr::Warten() = [](int) { };
    const auto warteZurueck = qScopeGuard([&] { TFibuProxyMgr::Warten() = warten; });
    const auto nummer = MandantEinstMandantNummer;
    MandantEinstMandantNummer = [] { return int32_t(7); };
    const auto nummerZurueck = qScopeGuard([&] { MandantEinstMandantNummer = nummer; });

    { TMandantExklusiv ohneProxies(QStringLiteral("Buchungsjahreditor")); }
    EXPECT_FALSE(QDir(TFibuProxyMgr::ProxyOrdner()).exists()) << "no proxy folder made";

    // The existence of this folder decides whether proxy locks are written at all, so it is made
    // only after the check without it.
    ASSERT_TRUE(QDir().mkpath(TFibuProxyMgr::ProxyOrdner()));
    // A second manager in the same process, which sees the lock from outside the holder.
    TFibuProxyMgr andere;
    {
        TMandantExklusiv exklusiv(QStringLiteral("Buchungsjahreditor"));
        EXPECT_TRUE(andere.IsLocked(QStringLiteral("7"), true)) << "the proxy lock of client 7";
        EXPECT_FALSE(andere.IsLocked(QStringLiteral("8"), true)) << "another client stays free";
        EXPECT_FALSE(QFileInfo::exists(andere.GetCloseFileName())) << "the close request is withdrawn";
        // A second holder is refused by the database lock and gives its proxy lock back.
        EXPECT_ANY_THROW(TMandantExklusiv zweiter(QStringLiteral("Buchungsjahreditor")));
        EXPECT_TRUE(andere.IsLocked(QStringLiteral("7"), true)) << "the first holder keeps its lock";
    }
    EXPECT_FALSE(andere.IsLocked(QStringLiteral("7"), true));
}
