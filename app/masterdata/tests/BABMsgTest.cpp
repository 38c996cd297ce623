// The messages to the document-archive browser: their text form both ways, and the exchange with
// a running browser over the user's local channel (a second process plays the browser).

#include "app/services/BABMsg.h"
#include "app/services/MutexComMgr.h"

#include "base/utils/Rtl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace {

// A URL holding a comma, blank or quote is put in quotes and its inner quotes are doubled, so x"y
// becomes "x""y". The flags follow as 1 or 0, and a last 0 ends each text.
TEST(BABMsg, TextFormTravelsBothWays)
{
    struct Fall {
        const char* url;
        bool vorne, laden;
        const char* text;
    };
    const Fall faelle[] = {
        {"", false, false, ",0,0,0"},
        {"https://archiv/beleg?id=7", true, false, "https://archiv/beleg?id=7,1,0,0"},
        {"https://archiv/a,b c", false, true, "\"https://archiv/a,b c\",0,1,0"},
        {"x\"y", true, true, "\"x\"\"y\",1,1,0"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        TBABMsg m;
        m.URL = QString::fromUtf8(f.url);
        m.BringToFront = f.vorne;
        m.CheckIsLoading = f.laden;
        EXPECT_EQ(m.AsString(), QString::fromUtf8(f.text));
        TBABMsg z;
        // Preset to the opposite of what is expected, so a reader that left the flag alone would
        // fail.
        z.BringToFront = !f.vorne;
        z.SetAsString(m.AsString());
        EXPECT_EQ(z.URL, m.URL);
        EXPECT_EQ(z.BringToFront, f.vorne);
        EXPECT_EQ(z.CheckIsLoading, f.laden);
    }
    // Any non-zero brings to the front, only 1 asks whether loading.
    TBABMsg m;
    m.SetAsString(QStringLiteral("u,2,2,0"));
    EXPECT_TRUE(m.BringToFront);
    EXPECT_FALSE(m.CheckIsLoading);
    // An unquoted blank ends an item; an empty text changes nothing.
    m.SetAsString(QStringLiteral("a 1,0,1"));
    EXPECT_EQ(m.URL, QStringLiteral("a"));
    EXPECT_TRUE(m.BringToFront) << "the blank started the next item";
    EXPECT_FALSE(m.CheckIsLoading);
    m.URL = QStringLiteral("bleibt");
    m.SetAsString(QString());
    EXPECT_EQ(m.URL, QStringLiteral("bleibt"));
    // Too few items and a flag that is no number fail with different exceptions.
    EXPECT_THROW(m.SetAsString(QStringLiteral("nur,1")), EListError);
    EXPECT_THROW(m.SetAsString(QStringLiteral("u,ja,0,0")), EConvertError);
    // A single empty item is written as two quotes, which keeps it apart from an empty list; a
    // trailing comma reads as one more empty item.
    EXPECT_EQ(KommaText({QString()}), QStringLiteral("\"\""));
    EXPECT_EQ(KommaTextLesen(QStringLiteral("a,")), (QStringList {QStringLiteral("a"), QString()}));
}

// The browser's side in a second process: it answers as the running browser would.
TEST(BABMsg, BrowserPeer)
{
    // The variable is both the switch and the channel name: in an ordinary run it is missing and
    // the test is skipped.
    const QString id = qEnvironmentVariable("BABMSG_BELVU");
    if (id.isEmpty())
        GTEST_SKIP() << "runs only as the browser of the exchange test";
    TMutexComMgr belvu(true);
    bool laedt = true;
    // Answers LOAD until the first navigation arrives and READY from then on.
    belvu.OnMessage = [&](const TMutexMessage& nachricht) {
        TBABMsg m;
        m.SetAsString(nachricht.Msg);
        if (m.CheckIsLoading)
            return laedt ? QStringLiteral("LOAD") : QStringLiteral("READY");
        laedt = false;
        if (m.URL == u"quit")
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QStringLiteral("OK");
    };
    belvu.SetApplicationGuid(id);
    ASSERT_TRUE(belvu.IstMainApp());
    // Ends the process after 20 seconds even if no quit message arrives.
    QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

TEST(BABMsg, MainProgramAsksTheRunningBrowser)
{
    // The process ID keeps test runs at the same time on separate channels.
    const QString id = QStringLiteral("babmsg-test-%1").arg(QCoreApplication::applicationPid());
    TMutexComMgr kanal(false);
    kanal.SetApplicationGuid(id);
    EXPECT_FALSE(BelvuLaedt(kanal)) << "no browser runs: not loading, nothing sent";
    EXPECT_FALSE(BelvuNavigieren(kanal, QStringLiteral("https://x"), true));

    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BABMSG_BELVU"), id);
    // With sharding inherited, the single filtered test could fall to another shard and the peer
    // would run nothing.
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    peer.setProcessEnvironment(env);
    // Starts this same test program again, limited to the browser's side.
    peer.start(QStringLiteral("/proc/self/exe"), {QStringLiteral("--gtest_filter=BABMsg.BrowserPeer")});
    ASSERT_TRUE(peer.waitForStarted());
    QElapsedTimer uhr;
    uhr.start();
    // The peer needs time to open its channel, so its presence is polled for up to 15 seconds.
    while (!kanal.GetMainAppStatus() && uhr.elapsed() < 15000)
        QThread::msleep(20);
    ASSERT_TRUE(kanal.GetMainAppStatus());
    EXPECT_TRUE(BelvuLaedt(kanal));
    EXPECT_TRUE(BelvuNavigieren(kanal, QStringLiteral("https://archiv/beleg, 7"), true));
    EXPECT_FALSE(BelvuLaedt(kanal)) << "READY after the page";
    BelvuNavigieren(kanal, QStringLiteral("quit"), false);
    EXPECT_TRUE(peer.waitForFinished(15000));
}

} // namespace
