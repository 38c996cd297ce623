// The pool of the proxy against instances of the test: hand-out, waits, creation, release, trims,
// the info file as the main program's proxy manager reads it, the close decision.

#include "app/fernox/FernoxEinstellungen.h"
#include "app/fernox/FibuPool.h"
#include "app/services/FibuProxyMgr.h"

#include "base/utils/Rtl.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// An instance of the test: its handle, and a counter of the instances alive.
struct TestInstanz : TFibuInstanz {
    // The constructor and destructor keep lebend in step, so a test can tell whether the pool
    // really destroyed an instance or only dropped its row.
    TestInstanz(int nr, std::atomic<int>& lebend) : fNr(nr), fLebend(lebend) { ++fLebend; }
    ~TestInstanz() override { --fLebend; }
    // The number is part of the handle, so equal handles mean the same instance and a new instance
    // never compares equal to an older one.
    TFibuHandle Handle() const override { return {QStringLiteral(":1.%1").arg(fNr), QStringLiteral("/FibuApp")}; }
    int fNr;
    std::atomic<int>& fLebend;
};

// Gives each test a fresh pool in its own program folder, with a fixed computer name and a factory
// that records requests and can be made to fail. Waits are added up instead of slept, so the tests
// can check exact waiting times without spending them.
class FibuPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TFibuProxyMgr::InitProgOrdner(tmp.file(QStringLiteral("Prog")));
        pool = std::make_unique<TFibuPool>([this](const TFibuAnforderung& a) -> std::unique_ptr<TFibuInstanz> {
            // Recorded before the possible throw, so a failed attempt still leaves its request
            // here, while erzeugt counts only the instances really made.
            anforderungen.push_back(a);
            if (scheitern)
                throw Exception(QStringLiteral("Anmeldung gescheitert."));
            return std::make_unique<TestInstanz>(++erzeugt, lebend);
        });
        // The info file's name is built from this, which makes it predictable: rechner.txt for the
        // first proxy, rechner01.txt for the next.
        pool->Computername = QStringLiteral("rechner");
        pool->Warten = [this](int ms) { gewartet += ms; };
    }
    void TearDown() override
    {
        // The pool must end here and not with the fixture's members: lebend is declared after pool
        // and would be destroyed first, while the instances still count down in it. It also has to
        // end before the program folder is set back.
        pool.reset();
        TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath());
    }
    QString proxyOrdner() const { return tmp.file(QStringLiteral("Prog/Fernox.d/")); }

    // Declared first and so destroyed last, after the members that may still use files in the
    // folder.
    qktest::TempFolder tmp;
    std::unique_ptr<TFibuPool> pool;
    std::vector<TFibuAnforderung> anforderungen;
    std::atomic<int> lebend {0};
    int erzeugt = 0;
    bool scheitern = false;
    // Sum of all waits the pool asked for, in milliseconds.
    int gewartet = 0;
};

TEST_F(FibuPoolTest, AReleasedInstanceIsHandedOutAgainAndNoCacheEndsIt)
{
    const TFibuHandle a = pool->FibuApp(7, QStringLiteral("admin"), QStringLiteral("Geheim"), QStringLiteral("Skript 1"));
    EXPECT_EQ(erzeugt, 1);
    ASSERT_EQ(anforderungen.size(), 1u);
    // The user name is turned to upper case before it reaches the factory; this is why "admin" and
    // "ADMIN" share an instance below.
    EXPECT_EQ(anforderungen[0].Benutzer, QStringLiteral("ADMIN"));
    EXPECT_EQ(anforderungen[0].Passwort, QStringLiteral("Geheim")) << "the password goes on exactly as given";
    // Without NoCache the row stays in the pool with a count of 0, ready for the next caller with
    // the same log-in.
    pool->ReleaseFibuApp(a, false);
    ASSERT_EQ(pool->Zeilen().size(), 1u);
    EXPECT_EQ(pool->Zeilen()[0].RefCount, 0);
    const TFibuHandle b = pool->FibuApp(7, QStringLiteral("ADMIN"), QStringLiteral("Geheim"), QStringLiteral("Skript 2"));
    EXPECT_EQ(b, a);
    EXPECT_EQ(erzeugt, 1);
    EXPECT_EQ(pool->Zeilen()[0].RefCount, 1);
    EXPECT_EQ(pool->Zeilen()[0].LastInfo, QStringLiteral("Skript 2"));
    const QStringList log = pool->Log();
    // One line each for the creation, the release and the second hand-out; only a creation carries
    // the word NEW.
    ASSERT_EQ(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith(QStringLiteral("-> NEW : 1 "))) << log[0].toStdString();
    EXPECT_TRUE(log[0].endsWith(QStringLiteral(" 7 ADMIN Skript 1 "))) << log[0].toStdString();
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("<-     : 1 "))) << log[1].toStdString();
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("->     : 1 "))) << log[2].toStdString();
    // "ss.zzz" between the number and the client.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^->     : 1 \\d\\d\\.\\d\\d\\d 7 ADMIN Skript 2 $")).match(log[2]).hasMatch()) << log[2].toStdString();

    // With NoCache the idle instance is destroyed at once: the row is gone and lebend is back at
    // 0.
    pool->ReleaseFibuApp(b, true);
    EXPECT_EQ(pool->Anzahl(), 0);
    EXPECT_EQ(lebend, 0);
    EXPECT_EQ(pool->Log().size(), 3) << "a release with NoCache logs nothing";
    // An unknown handle: nothing happens.
    pool->ReleaseFibuApp({QStringLiteral(":9.9"), QStringLiteral("/FibuApp")}, true);
}

TEST_F(FibuPoolTest, ThePasswordMatchesExactlyAndOtherLoginsGetTheirOwnInstance)
{
    const TFibuHandle a = pool->FibuApp(7, QStringLiteral("ADMIN"), QStringLiteral("Geheim"), QString());
    pool->ReleaseFibuApp(a, false);
    // One request against the idle instance of client 7, ADMIN, "Geheim"; gleich tells whether it
    // must get that same instance.
    struct Fall {
        int mandant;
        const char* benutzer;
        const char* passwort;
        bool gleich;
    } faelle[] = {
        {7, "ADMIN", "GEHEIM", false}, {7, "ADMIN", "geheim", false}, {7, "admin", "Geheim", true},
        {8, "ADMIN", "Geheim", false}, {7, "GAST", "Geheim", false},   {7, "ADMIN", "", false},
    };
    for (const Fall& f : faelle) {
        const int vorher = erzeugt;
        const TFibuHandle h = pool->FibuApp(f.mandant, QString::fromUtf8(f.benutzer), QString::fromUtf8(f.passwort), QString());
        EXPECT_EQ(h == a, f.gleich) << f.benutzer << " " << f.passwort;
        EXPECT_EQ(erzeugt == vorher, f.gleich) << f.benutzer << " " << f.passwort;
        // An instance made for a miss is released with NoCache and so leaves the pool, while a hit
        // goes back as idle. Each case therefore meets only the first instance, and one row is
        // left at the end. For example, "GEHEIM" makes a second instance that is gone again before
        // "geheim" is tried.
        pool->ReleaseFibuApp(h, !f.gleich);
    }
    EXPECT_EQ(pool->Anzahl(), 1);
}

TEST_F(FibuPoolTest, BusyMatchesAreWaitedForABoundedTimeThenANewOneIsMade)
{
    // One busy match: no wait, a second instance at once.
    const TFibuHandle a = pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    const TFibuHandle b = pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    EXPECT_NE(a, b);
    EXPECT_EQ(gewartet, 0);
    // Three busy matches, none being made: ten rounds of 100 ms, then a fourth.
    pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    // Only the wait of the fourth request is to be measured.
    gewartet = 0;
    pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    // All three matches stay busy because nobody releases them, so the full ten rounds pass: 10 *
    // 100 ms = 1000 ms.
    EXPECT_EQ(gewartet, 1000);
    EXPECT_EQ(erzeugt, 4);
    // The log holds the last 20 lines.
    for (int i = 0; i < 30; ++i)
        pool->ReleaseFibuApp(b, false), pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    // The loop adds a release line and a hand-out line in each of 30 rounds, 60 lines on top of
    // the four creations, and the log keeps 20 of them. As b is idle again each time, no further
    // instance is needed.
    EXPECT_EQ(pool->Log().size(), 20);
}

TEST_F(FibuPoolTest, AFailedCreationLeavesThePoolAsItWasAndLaterRequestsDoNotWait)
{
    scheitern = true;
    // Three failures in a row, because three busy matches are what makes a request wait. If a
    // failed creation stayed counted as one under way, the last request of this test would wait
    // longer than 1000 ms.
    for (int i = 0; i < 3; ++i) {
        try {
            pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Anmeldung gescheitert."));
        }
    }
    // Neither a row nor a placeholder of the failed attempts may remain.
    EXPECT_EQ(pool->Anzahl(), 0);
    scheitern = false;
    const TFibuHandle a = pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    const TFibuHandle b = pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    // The three requests before this only fill the pool with busy matches.
    gewartet = 0;
    // Three busy: the wait is the short one of a pool where nobody creates (not 5 s).
    pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    EXPECT_EQ(gewartet, 1000);
    (void)a;
    (void)b;
}

// In proxy mode the release goes on to the upstream proxy outside the pool's lock: a slow
// upstream holds up no other caller, and the item is not kept (the upstream keeps the instance).
TEST_F(FibuPoolTest, AProxyModeReleaseCallsTheUpstreamOutsideTheLock)
{
    // An upstream whose release hangs until the test lets it go on. It reports through fDrin that
    // the call has arrived and notes the NoCache value it was given.
    struct Upstream : TFibuInstanz {
        Upstream(std::atomic<bool>& drin, std::atomic<bool>& weiter, std::vector<bool>& noCache)
            : fDrin(drin), fWeiter(weiter), fNoCache(noCache) { }
        TFibuHandle Handle() const override { return {QStringLiteral(":7.1"), QStringLiteral("/FibuApp")}; }
        void Freigeben(bool noCache) override
        {
            // Noted before fDrin is set. The test reads the vector only after joining the thread,
            // so the two threads never touch it at the same time.
            fNoCache.push_back(noCache);
            fDrin = true;
            while (!fWeiter)
                QThread::msleep(5);
        }
        std::atomic<bool>& fDrin;
        std::atomic<bool>& fWeiter;
        std::vector<bool>& fNoCache;
    };
    std::atomic<bool> drin {false}, weiter {false};
    std::vector<bool> noCache;
    int n = 0;
    TFibuPool proxy([&](const TFibuAnforderung&) -> std::unique_ptr<TFibuInstanz> {
        // The first creation gives the hanging upstream, the later ones plain instances numbered
        // 100 + n. The second creation thus answers as ":1.102".
        if (++n == 1)
            return std::make_unique<Upstream>(drin, weiter, noCache);
        return std::make_unique<TestInstanz>(100 + n, lebend);
    });
    proxy.ProxyMode = true;
    const TFibuHandle a = proxy.FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    std::thread t([&] { proxy.ReleaseFibuApp(a, false); });
    // Wait until the other thread is really inside Freigeben. Otherwise the next request could run
    // before the release and prove nothing about the lock.
    while (!drin)
        QThread::msleep(5);
    // While the upstream release hangs, the pool serves others.
    const TFibuHandle b = proxy.FibuApp(6, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    EXPECT_EQ(b.Dienst, QStringLiteral(":1.102"));
    // The one row is that of client 6; the released item has left the pool although its upstream
    // call is still running.
    EXPECT_EQ(proxy.Anzahl(), 1) << "the released proxy-mode item is not kept";
    weiter = true;
    // The thread uses the pool and the local flags by reference, so it has to end before they go
    // out of scope.
    t.join();
    EXPECT_EQ(noCache, std::vector<bool> {false}) << "the caller's NoCache goes upstream as given";
}

TEST_F(FibuPoolTest, ThePoolSizeHasAMaximumWithAClearError)
{
    // Three different clients, so no request can be served by an existing instance. The third must
    // fail before the factory is called, which the unchanged count of 2 shows.
    pool->MaxInstanzen = 2;
    pool->FibuApp(5, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    pool->FibuApp(6, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
    try {
        pool->FibuApp(7, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("MaxInstanzen"))) << e.Message().toStdString();
    }
    EXPECT_EQ(erzeugt, 2);
}

TEST_F(FibuPoolTest, TheTrimClosesOneLeastRecentlyUsedIdleInstancePerRun)
{
    QDateTime jetzt(QDate(2027, 1, 4), QTime(10, 0));
    // The pool reads its time from this variable, so the test sets the order of use itself,
    // without real delays.
    pool->Jetzt = [&jetzt] { return jetzt; };
    pool->MaxOpenFibus = 1;
    std::vector<TFibuHandle> h;
    for (int i = 0; i < 4; ++i) {
        // Clients 10 to 13 are handed out at 10:01, 10:02, 10:03 and 10:04.
        jetzt = jetzt.addSecs(60);
        h.push_back(pool->FibuApp(10 + i, QStringLiteral("ADMIN"), QStringLiteral("x"), QString()));
    }
    // Released in the order 12, 10, 11, on purpose not the order of the hand-outs. The trims still
    // take 10 first and then 11, so the order of release does not decide.
    for (int i : {2, 0, 1})
        pool->ReleaseFibuApp(h[size_t(i)], false);
    // Idle: 10, 11, 12 (12 used last); busy 13.
    pool->CloseUnusedFibus();
    std::vector<int> mandanten;
    for (const auto& z : pool->Zeilen())
        mandanten.push_back(z.Mandant);
    // Three are idle where one is allowed, yet a single run closes only one of them.
    EXPECT_EQ(mandanten, (std::vector<int> {11, 12, 13}));
    // The first of these two runs closes 11. The second finds only 12 idle, which equals
    // MaxOpenFibus, and closes nothing.
    pool->CloseUnusedFibus();
    pool->CloseUnusedFibus();
    mandanten.clear();
    for (const auto& z : pool->Zeilen())
        mandanten.push_back(z.Mandant);
    EXPECT_EQ(mandanten, (std::vector<int> {12, 13})) << "busy ones never count";
    // Entfernen goes by the instance's number and not by its position in the list: only two rows
    // are left, but the busy client 13 has number 4 and the idle client 12 has number 3.
    EXPECT_FALSE(pool->Entfernen(4)) << "a busy row is not removed";
    EXPECT_TRUE(pool->Entfernen(3));
    EXPECT_EQ(lebend, 1);
}

TEST_F(FibuPoolTest, TheInfoFileIsHeldAndReadByTheMainProgramsProxyManager)
{
    // The text holds quotes, a line break and a complete row of the file's own format. If it were
    // written unchanged, the reader would find an additional instance.
    const TFibuHandle a = pool->FibuApp(12, QStringLiteral("admin"), QStringLiteral("x"), QStringLiteral("Bericht, \"Mai\"\r\nFIBU,9,1,X,\"y\",0"));
    pool->FibuApp(13, QStringLiteral("gast"), QStringLiteral("x"), QString(200 + 50, u'z'));
    pool->WriteLockAndInfoFile();
    const QString datei = proxyOrdner() + QStringLiteral("rechner.txt");
    ASSERT_TRUE(QFileInfo::exists(datei));
    EXPECT_EQ(FibuProxyDateiStatus(datei), QStringLiteral("J")) << "the file is held while the proxy runs";
    TFibuProxyMgr mgr;
    mgr.Refresh();
    const TFibuProxyInfoList& info = mgr.GetProxyInfo();
    ASSERT_EQ(info.size(), 2u) << qktest::readAll(datei).toStdString();
    EXPECT_EQ(info[0]->Programm(), QStringLiteral("FIBU"));
    EXPECT_EQ(info[0]->Nr(), QStringLiteral("1"));
    EXPECT_EQ(info[0]->Mandant(), QStringLiteral("12"));
    EXPECT_EQ(info[0]->Anmeldename(), QStringLiteral("ADMIN"));
    // The quotes and the line break are taken out and the commas stay, so the whole text is still
    // one field of one row.
    EXPECT_EQ(info[0]->LastInfo(), QStringLiteral("Bericht, MaiFIBU,9,1,X,y,0")) << "no forged line";
    EXPECT_EQ(info[0]->RefCount(), 1);
    EXPECT_EQ(info[0]->HostName(), QStringLiteral("rechner"));
    // The 250 characters given are cut to 200.
    EXPECT_EQ(info[1]->LastInfo().size(), 200);
    const QByteArray text = qktest::readAll(datei);
    // One head line and two instance rows. A fourth line end would mean that a caller's text had
    // broken its row.
    EXPECT_EQ(text.count("\r\n"), 3) << text.toStdString();

    // A client locked by the main program: its idle instance goes at the next write, a busy one
    // stays until released, new requests are refused.
    pool->ReleaseFibuApp(a, false);
    // The lock names client 12 only, so client 13 is not affected.
    ASSERT_GT(mgr.IncLock(QStringLiteral("12")), 0);
    pool->WriteLockAndInfoFile();
    // The idle instance of client 12 has gone with this write; the row left is the busy one of
    // client 13.
    EXPECT_EQ(pool->Anzahl(), 1);
    EXPECT_TRUE(pool->Gesperrt());
    try {
        pool->FibuApp(12, QStringLiteral("ADMIN"), QStringLiteral("x"), QString());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fibu ist z.Z. gesperrt"));
    }
    mgr.DecLock(-1);
    // The pool sees the end of the lock without another write of the info file.
    EXPECT_FALSE(pool->Gesperrt());

    // The pool's end removes the file.
    pool.reset();
    EXPECT_FALSE(QFileInfo::exists(datei));
}

TEST_F(FibuPoolTest, TenProxiesOnOneComputerAndTheEleventhStops)
{
    std::vector<std::unique_ptr<TFibuPool>> andere;
    QStringList namen;
    for (int i = 0; i < 10; ++i) {
        // These pools only take a name and never create an instance, so their factory is not
        // called.
        auto p = std::make_unique<TFibuPool>([](const TFibuAnforderung&) -> std::unique_ptr<TFibuInstanz> { return nullptr; });
        p->Computername = QStringLiteral("rechner");
        p->Warten = [](int) { };
        // The write takes the first free name and holds the file as long as the pool lives. The
        // vector keeps all ten pools alive, so that each one has to take the next name.
        p->WriteLockAndInfoFile();
        namen << QFileInfo(p->InfoDatei()).fileName();
        andere.push_back(std::move(p));
    }
    EXPECT_EQ(namen.first(), QStringLiteral("rechner.txt"));
    // The first proxy has no number and the following ones count from 01 to 09, which makes ten
    // names in all.
    EXPECT_EQ(namen.at(1), QStringLiteral("rechner01.txt"));
    EXPECT_EQ(namen.last(), QStringLiteral("rechner09.txt"));
    try {
        pool->WriteLockAndInfoFile();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es sind bereits 10 FibuProxy gestartet!"));
    }
    // A proxy that ended leaves its number to the next one; a stale file is taken over.
    andere[3].reset();
    // The ended pool has removed its file, so a leftover is written in its place. Nobody holds it,
    // and the pool takes the name: a file that merely exists does not block a number.
    qktest::writeAll(proxyOrdner() + QStringLiteral("rechner03.txt"), "PROXYINFO,alt,\"01.01.2020 00:00:00\"\r\n");
    pool->WriteLockAndInfoFile();
    EXPECT_EQ(pool->ProxyName(), QStringLiteral("rechner03"));
}

TEST_F(FibuPoolTest, TheCloseDecisionFollowsTheCloseFileAndTheTimeWindow)
{
    QDateTime jetzt(QDate(2027, 1, 4), QTime(12, 0));
    pool->Jetzt = [&jetzt] { return jetzt; };
    // A window, a time of day and the expected decision. A start of 00:00 turns the window off, so
    // 03:00 does not close between 00:00 and 06:00. A window from 21:00 to 06:00 runs over
    // midnight: 23:30 and 05:00 lie inside, 12:00 does not. The end itself still belongs to it:
    // 14:00 closes, while 06:01 is past an end of 06:00.
    struct Fall {
        QTime von, bis, t;
        bool zu;
    } faelle[] = {
        {QTime(0, 0), QTime(6, 0), QTime(3, 0), false},    {QTime(21, 0), QTime(6, 0), QTime(23, 30), true},
        {QTime(21, 0), QTime(6, 0), QTime(5, 0), true},    {QTime(21, 0), QTime(6, 0), QTime(12, 0), false},
        {QTime(12, 0), QTime(14, 0), QTime(13, 0), true},  {QTime(12, 0), QTime(14, 0), QTime(15, 0), false},
        {QTime(12, 0), QTime(14, 0), QTime(14, 0), true},  {QTime(21, 0), QTime(6, 0), QTime(6, 1), false},
    };
    for (const Fall& f : faelle) {
        pool->AutoCloseFrom = f.von;
        pool->AutoCloseTo = f.bis;
        jetzt = QDateTime(QDate(2027, 1, 4), f.t);
        EXPECT_EQ(pool->MustClose(), f.zu) << f.von.toString().toStdString() << "-" << f.bis.toString().toStdString() << " at "
                                           << f.t.toString().toStdString();
    }
    // With the window off, only the close file can decide what follows.
    pool->AutoCloseFrom = QTime(0, 0);
    // A fresh close file closes; one two days old is deleted and does not.
    QDir().mkpath(proxyOrdner());
    const QString close = proxyOrdner() + QStringLiteral("close.txt");
    qktest::writeAll(close, QByteArray());
    // The file has just got its time from the real clock, so the pool's time must start from the
    // same clock for the age to come out right.
    jetzt = QDateTime::currentDateTime();
    EXPECT_TRUE(pool->MustClose());
    jetzt = QDateTime::currentDateTime().addDays(2);
    EXPECT_FALSE(pool->MustClose());
    EXPECT_FALSE(QFileInfo::exists(close));
}

TEST(FernoxEinstellungen, BadTimesAndAPasswordInClearAreReportedAndTheDefaultsStand)
{
    qktest::TempFolder tmp;
    TFibuProxyMgr::InitProgOrdner(tmp.path());
    const QString pwDatei = tmp.file(QStringLiteral("pw"));
    // The line end is dropped when the password is read, while the equals signs at the end belong
    // to it and must survive.
    qktest::writeAll(pwDatei, "Mein Passwort==\n");
    // Only the owner may have access, or the file is refused, as the second reading below shows.
    QFile::setPermissions(pwDatei, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Two entries are meant to be reported: the password in clear and the start time. The
    // one-digit hour in 7:30 is valid.
    qktest::writeAll(tmp.file(QStringLiteral("Fernox.ini")),
                     QStringLiteral("[default]\r\nMandant=12\r\nBenutzer=admin\r\nPasswort=klartext\r\nPasswortDatei=%1\r\n"
                                    "AutoCloseFrom=25:99x\r\nAutoCloseTo=7:30\r\nMaxFibus=3\r\n")
                         .arg(pwDatei)
                         .toUtf8());
    // A credential folder in the test run's own environment would take precedence over the
    // password file.
    qunsetenv("CREDENTIALS_DIRECTORY");
    TFibuPool pool([](const TFibuAnforderung&) -> std::unique_ptr<TFibuInstanz> { return nullptr; });
    const TFernoxEinstellungen e = FernoxEinstellungenLesen(tmp.path(), QStringLiteral("Fernox"), pool);
    EXPECT_EQ(pool.DefaultMandant, 12);
    EXPECT_EQ(pool.DefaultAnmeldename, QStringLiteral("ADMIN"));
    EXPECT_EQ(pool.DefaultPasswort, QStringLiteral("Mein Passwort==")) << "from the owner's file, exactly";
    EXPECT_EQ(pool.AutoCloseFrom, QTime(21, 0));
    EXPECT_EQ(pool.AutoCloseTo, QTime(7, 30)) << "the settings after a bad one are read";
    EXPECT_EQ(pool.MaxOpenFibus, 3);
    EXPECT_EQ(e.BusName, QStringLiteral("Fernox.VeltaraFernox"));
    EXPECT_EQ(e.FibuAppClassUID, FibuAppStandardCLSID);
    EXPECT_EQ(e.Programm, QDir(tmp.path()).absolutePath() + QStringLiteral("/Bravell"));
    // Exactly two messages, in a fixed order: first the password in clear, then the time.
    ASSERT_EQ(e.Meldungen.size(), 2) << e.Meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(e.Meldungen[0].contains(QStringLiteral("Klartext")));
    EXPECT_TRUE(e.Meldungen[1].contains(QStringLiteral("AutoCloseFrom \"25:99x\" ist keine gültige Uhrzeit; es gilt 21:00")));

    // A password file others can read is refused; the credential of the unit goes first.
    QFile::setPermissions(pwDatei, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // A new pool for each reading, so that no value of the reading before can stand in for a
    // missing one.
    TFibuPool pool2([](const TFibuAnforderung&) -> std::unique_ptr<TFibuInstanz> { return nullptr; });
    const TFernoxEinstellungen e2 = FernoxEinstellungenLesen(tmp.path(), QStringLiteral("Fernox"), pool2);
    // The password in clear from the ini file is not used as a substitute either; the password
    // stays empty.
    EXPECT_TRUE(pool2.DefaultPasswort.isEmpty());
    EXPECT_TRUE(e2.Meldungen.join(u'\n').contains(QStringLiteral("0600")));
    QDir().mkpath(tmp.file(QStringLiteral("cred")));
    qktest::writeAll(tmp.file(QStringLiteral("cred/fernox-passwort")), "ausDerUnit");
    QFile::setPermissions(tmp.file(QStringLiteral("cred/fernox-passwort")), QFileDevice::ReadOwner);
    qputenv("CREDENTIALS_DIRECTORY", tmp.file(QStringLiteral("cred")).toUtf8());
    TFibuPool pool3([](const TFibuAnforderung&) -> std::unique_ptr<TFibuInstanz> { return nullptr; });
    FernoxEinstellungenLesen(tmp.path(), QStringLiteral("Fernox"), pool3);
    // The variable belongs to the whole process, so it is removed right after the reading that
    // needs it.
    qunsetenv("CREDENTIALS_DIRECTORY");
    EXPECT_EQ(pool3.DefaultPasswort, QStringLiteral("ausDerUnit"));

    // The window's save: a bad time is refused and nothing written.
    EXPECT_THROW(FernoxZeitenSpeichern(tmp.file(QStringLiteral("Fernox.ini")), QStringLiteral("2x:00"), QStringLiteral("06:00"), pool), Exception);
    // The text is written as it was typed: the file gets 5:45 and not 05:45.
    FernoxZeitenSpeichern(tmp.file(QStringLiteral("Fernox.ini")), QStringLiteral("20:15"), QStringLiteral("5:45"), pool);
    EXPECT_EQ(pool.AutoCloseFrom, QTime(20, 15));
    EXPECT_TRUE(qktest::readAll(tmp.file(QStringLiteral("Fernox.ini"))).contains("AutoCloseTo=5:45"));
    TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath());
}

} // namespace
