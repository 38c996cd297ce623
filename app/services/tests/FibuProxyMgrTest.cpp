#include "app/services/FibuProxyMgr.h"

#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Holds a file the way a running proxy holds its info file.
class ProxyTestHold {
public:
    explicit ProxyTestHold(const QString& fileName)
    {
        m_fd = ::open(QFile::encodeName(fileName).constData(), O_RDWR);
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ProxyTestHold() { Release(); }
    bool Held() const { return m_fd >= 0; }
    void Release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

} // namespace

class FibuProxyMgrTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TFibuProxyMgr::InitProgOrdner(m_tmp.path());
        m_saved = TFibuProxyMgr::Warten();
        TFibuProxyMgr::Warten() = [this](int ms) {
            EXPECT_EQ(ms, 1000);
            ++m_waits;
            if (m_onWait)
                m_onWait(m_waits);
        };
        QDir().mkpath(m_tmp.path() + "/Fernox.d");
    }
    void TearDown() override { TFibuProxyMgr::Warten() = m_saved; }

    QString Proxy(const QString& name) const { return m_tmp.path() + "/Fernox.d/" + name; }
    QStringList LockLines() const
    {
        const QString text = AnsiToStr(qktest::readAll(Proxy("lock.txt")));
        QStringList lines = text.split("\r\n");
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    static QString Now() { return QDateTime::currentDateTime().toString("dd.MM.yyyy hh:mm:ss"); }
    // Refreshes until no info carries the untested status any more.
    static void RefreshSettled(TFibuProxyMgr& mgr)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            mgr.Refresh();
            bool settled = true;
            for (const auto& p : mgr.GetProxyInfo())
                settled = settled && p->Aktiv() != "?";
            if (settled || t.elapsed() > 5000)
                return;
            QThread::msleep(20);
        }
    }

    qktest::TempFolder m_tmp;
    std::function<void(int)> m_saved;
    int m_waits = 0;
    std::function<void(int)> m_onWait;
};

TEST_F(FibuProxyMgrTest, ProgOrdnerFollowsTheLauncherSource)
{
    EXPECT_EQ(TFibuProxyMgr::ProxyOrdner(), m_tmp.path() + "/Fernox.d/");
    qktest::writeAll(m_tmp.file("Bravell.ini"), "[LAUNCH]\r\nSIDE=Destination\r\nSOURCE=/srv/quelle\r\n");
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProgOrdner(), "/srv/quelle/");
    qktest::writeAll(m_tmp.file("Bravell.ini"), "[LAUNCH]\r\nSIDE=SOURCE\r\nSOURCE=/srv/quelle\r\n");
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProgOrdner(), m_tmp.path() + "/");
    // An empty source stays with the program's own folder, never the root of the file system.
    qktest::writeAll(m_tmp.file("Bravell.ini"), "[LAUNCH]\r\nSIDE=DESTINATION\r\nSOURCE=\r\n");
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProgOrdner(), m_tmp.path() + "/");
    qktest::writeAll(m_tmp.file("Bravell.ini"), "[LAUNCH]\r\nSIDE=DESTINATION\r\n");
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProgOrdner(), m_tmp.path() + "/");
    // An installation whose program folder is not writable names the proxy folder; the proxy
    // program reads the same file beside it.
    qktest::writeAll(m_tmp.file("Bravell.ini"), "[Fernox]\r\nOrdner=/var/lib/veltara/Fernox\r\n");
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProxyOrdner(), "/var/lib/veltara/Fernox/");
    qktest::writeAll(m_tmp.file("Bravell.ini"), "[Fernox]\r\nOrdner=koordination\r\n");
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProxyOrdner(), m_tmp.path() + "/koordination/");
    QFile::remove(m_tmp.file("Bravell.ini"));
    TFibuProxyMgr::InitProgOrdner(m_tmp.path());
    EXPECT_EQ(TFibuProxyMgr::ProxyOrdner(), m_tmp.path() + "/Fernox.d/");
}

TEST_F(FibuProxyMgrTest, LockIdsAreTheSmallestFreeNumbersAndTheFileGoesWhenEmpty)
{
    TFibuProxyMgr mgr;
    QDir(m_tmp.path() + "/Fernox.d").removeRecursively();
    EXPECT_EQ(mgr.IncLock(""), 1);
    EXPECT_EQ(mgr.IncLock("12"), 2);
    QStringList lines = LockLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("1=")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("|ALL"));
    EXPECT_EQ(lines[1].indexOf('|'), 2 + 19);
    EXPECT_TRUE(lines[1].endsWith("|12"));
    mgr.DecLock(1);
    EXPECT_EQ(mgr.IncLock("7"), 1);
    mgr.DecLock(-1);
    EXPECT_EQ(LockLines(), QStringList({ lines[1] }));
    mgr.DecLock(2);
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
    EXPECT_EQ(m_waits, 0);
}

TEST_F(FibuProxyMgrTest, IsLockedTellsOwnEntriesFromOthers)
{
    TFibuProxyMgr mgr;
    EXPECT_FALSE(mgr.IsLocked("ANY", true));
    mgr.IncLock("12");
    struct Case {
        QString text;
        bool eigen;
        bool expected;
    } own[] = { { "ANY", true, true }, { "", true, true }, { "12", true, true }, { "12", false, false },
                { "13", true, false }, { "", false, false } };
    for (const Case& c : own)
        EXPECT_EQ(mgr.IsLocked(c.text, c.eigen), c.expected) << c.text.toStdString() << c.eigen;

    // An entry of another program for every client.
    qktest::writeAll(Proxy("lock.txt"), qktest::readAll(Proxy("lock.txt")) + "9=" + Now().toLatin1() + "|ALL\r\n");
    for (const QString& text : { QString("12"), QString("13"), QString() })
        EXPECT_TRUE(mgr.IsLocked(text, false)) << text.toStdString();
    mgr.DecLock(0);
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
    EXPECT_FALSE(mgr.IsLocked("ANY", true));
}

TEST_F(FibuProxyMgrTest, StaleAndBrokenEntriesAreDropped)
{
    const QString old = QDateTime::currentDateTime().addDays(-2).toString("dd.MM.yyyy hh:mm:ss");
    qktest::writeAll(Proxy("lock.txt"), ("1=" + old + "|ALL\r\nohne Gleichheitszeichen\r\n3=kaputt\r\n").toLatin1());
    TFibuProxyMgr mgr;
    // The stale entry is ignored by a test; the one without a date counts as written today.
    EXPECT_TRUE(mgr.IsLocked("ANY", true));
    EXPECT_FALSE(mgr.IsLocked("12", false));
    EXPECT_EQ(mgr.IncLock("12"), 1);
    const QStringList lines = LockLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "3=kaputt");
    EXPECT_TRUE(lines[1].startsWith("1="));
}

TEST_F(FibuProxyMgrTest, BusyLockFileIsRetriedThenSkipped)
{
    TFibuProxyMgr mgr;
    mgr.IncLock("5");
    const QByteArray before = qktest::readAll(Proxy("lock.txt"));
    ProxyTestHold hold(Proxy("lock.txt"));
    ASSERT_TRUE(hold.Held());
    EXPECT_TRUE(mgr.IsLocked("99", false));
    EXPECT_EQ(m_waits, 9);
    mgr.DecLock(0);
    EXPECT_EQ(qktest::readAll(Proxy("lock.txt")), before);

    // Released while the manager waits: the operation goes through.
    m_waits = 0;
    m_onWait = [&](int n) {
        if (n == 2)
            hold.Release();
    };
    mgr.DecLock(-1);
    EXPECT_EQ(m_waits, 2);
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
}

TEST_F(FibuProxyMgrTest, CloseFileIsCreatedAndDeleted)
{
    TFibuProxyMgr mgr;
    QDir(m_tmp.path() + "/Fernox.d").removeRecursively();
    mgr.CloseProxies(true);
    EXPECT_TRUE(QFile::exists(Proxy("close.txt")));
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
    mgr.DeleteCloseFile();
    EXPECT_FALSE(QFile::exists(Proxy("close.txt")));
    mgr.CloseProxies(false);
    EXPECT_TRUE(mgr.IsLocked("ANY", true));
    EXPECT_EQ(QFileInfo(Proxy("close.txt")).size(), 0);
    mgr.DeleteCloseFile();
    mgr.DecLock(-1);
    EXPECT_EQ(m_waits, 0);
}

TEST_F(FibuProxyMgrTest, RefreshReadsInfoFilesAndTheirActivity)
{
    qktest::writeAll(Proxy("HOST.txt"),
                     "PROXYINFO,HOST,\"17.12.2026 10:00:00\"\r\nFIBU,1,12,anna,\"Buchen, Journal\",2\r\nFIBU,2,13,bert,\"\",x\r\n");
    qktest::writeAll(Proxy("HOST01.txt"), "PROXYINFO,HOST01,\"17.12.2026 11:00:00\"\r\n");
    qktest::writeAll(Proxy("fremd.txt"), "irgendwas,1,2\r\n");
    qktest::writeAll(Proxy("LOCK.TXT"), "PROXYINFO,LOCK,\"x\"\r\n");
    qktest::writeAll(Proxy("Close.Txt"), "PROXYINFO,CLOSE,\"x\"\r\n");
    ProxyTestHold hold(Proxy("HOST.txt"));
    ASSERT_TRUE(hold.Held());

    TFibuProxyMgr mgr;
    RefreshSettled(mgr);
    const TFibuProxyInfoList& infos = mgr.GetProxyInfo();
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos[0]->HostName(), "HOST");
    EXPECT_EQ(infos[0]->DatumZeit(), "17.12.2026 10:00:00");
    EXPECT_EQ(infos[0]->Programm(), "FIBU");
    EXPECT_EQ(infos[0]->Nr(), "1");
    EXPECT_EQ(infos[0]->Mandant(), "12");
    EXPECT_EQ(infos[0]->Anmeldename(), "anna");
    EXPECT_EQ(infos[0]->LastInfo(), "Buchen, Journal");
    EXPECT_EQ(infos[0]->RefCount(), 2);
    EXPECT_EQ(infos[0]->Aktiv(), "J");
    EXPECT_EQ(infos[1]->Mandant(), "13");
    EXPECT_EQ(infos[1]->RefCount(), 0);
    EXPECT_EQ(infos[2]->HostName(), "HOST01");
    EXPECT_EQ(infos[2]->Programm(), "");
    EXPECT_EQ(infos[2]->LastInfo(), "KEINE");
    EXPECT_EQ(infos[2]->Aktiv(), "N");

    struct Case {
        QString mandant;
        int expected;
    } cases[] = { { "", 2 }, { "ALL", 2 }, { "12", 1 }, { "13", 1 }, { "14", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(mgr.GetActiveFibuCount(c.mandant), c.expected) << c.mandant.toStdString();

    // The proxy ends: its file stays but is no longer held.
    hold.Release();
    QElapsedTimer t;
    t.start();
    while (mgr.GetActiveFibuCount("") != 0 && t.elapsed() < 5000) {
        QThread::msleep(50);
        mgr.Refresh();
    }
    EXPECT_EQ(mgr.GetActiveFibuCount(""), 0);
    EXPECT_EQ(mgr.GetProxyInfo()[0]->Aktiv(), "N");
}

TEST_F(FibuProxyMgrTest, TryToCloseAllWaitsForTheProxiesAndRemovesItsLock)
{
    const QByteArray head = "PROXYINFO,HOST,\"17.12.2026 10:00:00\"\r\n";
    for (bool close : { false, true }) {
        SCOPED_TRACE(close);
        qktest::writeAll(Proxy("HOST.txt"), head + "FIBU,1,12,anna,\"\",1\r\n");
        ProxyTestHold hold(Proxy("HOST.txt"));
        ASSERT_TRUE(hold.Held());
        TFibuProxyMgr mgr;
        m_waits = 0;
        bool lockedWhileWaiting = false;
        m_onWait = [&](int n) {
            lockedWhileWaiting = lockedWhileWaiting || mgr.IsLocked("ANY", true);
            EXPECT_TRUE(QFile::exists(Proxy("close.txt")) || !close);
            if (n == 2)   // the proxy closes its instance and rewrites its file
                qktest::writeAll(Proxy("HOST.txt"), head);
        };
        mgr.TryToCloseAll(close, "12");
        EXPECT_EQ(m_waits, 2);
        EXPECT_EQ(lockedWhileWaiting, close);
        EXPECT_EQ(QFile::exists(Proxy("close.txt")), close);
        EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
        mgr.DeleteCloseFile();
    }

    // A proxy that never ends: ten pauses in all, then the call gives up quietly.
    qktest::writeAll(Proxy("HOST.txt"), head + "FIBU,1,12,anna,\"\",1\r\n");
    ProxyTestHold hold(Proxy("HOST.txt"));
    TFibuProxyMgr mgr;
    m_waits = 0;
    m_onWait = nullptr;
    mgr.TryToCloseAll(false, "12");
    EXPECT_EQ(m_waits, 10);
    EXPECT_FALSE(QFile::exists(Proxy("close.txt")));
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
}

// The other program of the two-process tests: started again from this test program with its task
// in the environment ("lock" adds a lock entry and removes it on "ende" from standard input;
// "halten" holds an info file the way a running proxy does), it reports "bereit" when done.
TEST(FibuProxyMgrKind, Aufgabe)
{
    const QString aufgabe = qEnvironmentVariable("QK_PROXY_AUFGABE");
    if (aufgabe.isEmpty())
        GTEST_SKIP() << "only as the second program of a two-process test";
    const QString ordner = qEnvironmentVariable("QK_PROXY_ORDNER");
    TFibuProxyMgr::InitProgOrdner(ordner);
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    if (aufgabe == "lock") {
        TFibuProxyMgr mgr;
        ASSERT_EQ(mgr.IncLock("12"), 1);
        out.write("bereit\n");
        out.flush();
        in.readLine();
        mgr.DecLock(-1);
        return;
    }
    ProxyTestHold hold(ordner + "/Fernox.d/" + qEnvironmentVariable("QK_PROXY_DATEI"));
    ASSERT_TRUE(hold.Held());
    out.write("bereit\n");
    out.flush();
    in.readLine();
}

class FibuProxyMgrZweiProgramme : public FibuProxyMgrTest {
protected:
    std::unique_ptr<QProcess> Starten(const QString& aufgabe)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("GTEST_SHARD_INDEX");
        env.remove("GTEST_TOTAL_SHARDS");
        env.insert("QK_PROXY_AUFGABE", aufgabe);
        env.insert("QK_PROXY_ORDNER", m_tmp.path());
        env.insert("QK_PROXY_DATEI", "HOST.txt");
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QFileInfo("/proc/self/exe").symLinkTarget(), { "--gtest_filter=FibuProxyMgrKind.Aufgabe" });
        EXPECT_TRUE(p->waitForStarted(30000));
        QByteArray zeile;
        while (!zeile.contains("bereit") && p->waitForReadyRead(30000))
            zeile += p->readAllStandardOutput();
        EXPECT_TRUE(zeile.contains("bereit")) << zeile.toStdString();
        return p;
    }
};

TEST_F(FibuProxyMgrZweiProgramme, EntriesOfTheOtherProgramCountAsForeign)
{
    auto anderes = Starten("lock");
    TFibuProxyMgr mgr;
    EXPECT_TRUE(mgr.IsLocked("12", false));
    EXPECT_FALSE(mgr.IsLocked("13", false));
    EXPECT_EQ(mgr.IncLock("13"), 2);
    anderes->write("ende\n");
    ASSERT_TRUE(anderes->waitForFinished(30000));
    EXPECT_EQ(anderes->exitCode(), 0);
    EXPECT_FALSE(mgr.IsLocked("12", false));
    EXPECT_TRUE(mgr.IsLocked("13", true));
    mgr.DecLock(-1);
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
}

TEST_F(FibuProxyMgrZweiProgramme, AKilledProxyIsSeenAsEnded)
{
    qktest::writeAll(Proxy("HOST.txt"), "PROXYINFO,HOST,\"17.12.2026 10:00:00\"\r\nFIBU,1,12,anna,\"\",1\r\n");
    auto proxy = Starten("halten");
    TFibuProxyMgr mgr;
    RefreshSettled(mgr);
    ASSERT_EQ(mgr.GetProxyInfo().size(), 1u);
    EXPECT_EQ(mgr.GetProxyInfo()[0]->Aktiv(), "J");
    EXPECT_EQ(mgr.GetActiveFibuCount("12"), 1);
    proxy->kill();
    ASSERT_TRUE(proxy->waitForFinished(30000));
    QElapsedTimer t;
    t.start();
    while (mgr.GetActiveFibuCount("12") != 0 && t.elapsed() < 5000) {
        QThread::msleep(50);
        mgr.Refresh();
    }
    EXPECT_EQ(mgr.GetActiveFibuCount("12"), 0);
    EXPECT_EQ(mgr.GetProxyInfo()[0]->Aktiv(), "N");
}

TEST_F(FibuProxyMgrTest, TheEntryOfAProgramThatEndedWithoutRemovingItNoLongerLocks)
{
    // A process that has ended: its pid is free (the kernel does not hand it out again at once).
    QProcess beendet;
    beendet.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(beendet.waitForFinished(30000));
    const QByteArray tot = beendet.readAllStandardOutput().trimmed();
    ASSERT_GT(tot.toLongLong(), 0);
    TFibuProxyMgr mgr;
    ASSERT_EQ(mgr.IncLock("12"), 1);
    const QString eigene = LockLines().value(0);
    const QString fremd = "2=" + Now() + "|ALL";
    const QString ohne = "3=" + Now() + "|13";
    qktest::writeAll(Proxy("lock.txt"), (eigene + "\r\n" + fremd + "\r\n" + ohne + "\r\n").toLatin1());
    QByteArray pids = qktest::readAll(Proxy("lock.pid"));
    ASSERT_TRUE(pids.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\t')) << pids.toStdString();
    // The killed program's entry names its process; the proxies' entry names none.
    qktest::writeAll(Proxy("lock.pid"), pids + tot + '\t' + fremd.toLatin1() + '\n');
    EXPECT_TRUE(mgr.IsLocked("13", false)) << "an entry without its process keeps its day";
    EXPECT_FALSE(mgr.IsLocked("14", false)) << "the ended program's entry for every client is gone";
    EXPECT_TRUE(mgr.IsLocked("12", true)) << "our own, living entry stays";
    EXPECT_EQ(mgr.IncLock("15"), 2) << "its id is free again";
    EXPECT_EQ(LockLines().size(), 3);
    EXPECT_FALSE(QString::fromUtf8(qktest::readAll(Proxy("lock.pid"))).contains(fremd));
    mgr.DecLock(0);
    EXPECT_FALSE(QFile::exists(Proxy("lock.txt")));
    EXPECT_FALSE(QFile::exists(Proxy("lock.pid")));
}

TEST_F(FibuProxyMgrTest, AnAddWaitingForTheFileSurvivesItsRemoval)
{
    TFibuProxyMgr other;
    other.IncLock("5");
    TFibuProxyMgr mgr;
    {
        ProxyTestHold hold(Proxy("lock.txt"));
        ASSERT_TRUE(hold.Held());
        // While this add waits, the other program removes its last entry and with it the file.
        m_onWait = [&](int n) {
            if (n == 1) {
                hold.Release();
                other.DecLock(-1);
                ASSERT_FALSE(QFile::exists(Proxy("lock.txt")));
            }
        };
        EXPECT_EQ(mgr.IncLock("12"), 1);
    }
    EXPECT_EQ(LockLines().size(), 1);
    EXPECT_TRUE(mgr.IsLocked("12", true));
}

TEST_F(FibuProxyMgrTest, AReusedIdOfAnotherProgramIsNotTakenForOurOwn)
{
    TFibuProxyMgr mgr;
    ASSERT_EQ(mgr.IncLock("12"), 1);
    // The proxy monitor empties the file, then another program takes id 1 for the same client.
    TFibuProxyMgr monitor;
    monitor.DecLock(0);
    const QString fremd = "1=" + QDateTime::currentDateTime().addSecs(-5).toString("dd.MM.yyyy hh:mm:ss") + "|12";
    qktest::writeAll(Proxy("lock.txt"), fremd.toLatin1() + "\r\n");
    EXPECT_TRUE(mgr.IsLocked("12", false));
    // Removing our last entry leaves the other program's entry of the same id alone.
    mgr.DecLock(-1);
    EXPECT_EQ(LockLines(), QStringList({ fremd }));
    EXPECT_TRUE(mgr.IsLocked("12", false));
}
