// Messages between instances: the main application runs in a second process (this test program
// started again, the tests of MutexComPlatz) and serves while the test sends.

#include "app/services/MutexComMgr.h"

#include "app/services/tests/ZweiterPlatz.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalSocket>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The process number keeps test runs side by side from sharing an id. The second process has
// another number, so it gets the finished id as text and must not build its own.
QString mcmId(const char* name) { return QStringLiteral("qk-test-%1-%2").arg(QString::fromLatin1(name)).arg(QCoreApplication::applicationPid()); }

} // namespace

class MutexComPlatz : public ::testing::Test {
protected:
    // In an ordinary run the command loop would wait for input on the terminal; skipping here
    // keeps its body from starting.
    void SetUp() override
    {
        if (qEnvironmentVariable("QK_MUTEXCOM_PLATZ").isEmpty())
            GTEST_SKIP() << "started only by the tests with a main application in a second process";
    }
};

// The command loop of the second process. A line is a command with an optional argument after a
// colon, and its answer is one line starting with '@', which sets it apart from what the test
// framework prints to the same stream. The loop ends on "ende" or when the input is closed.
TEST_F(MutexComPlatz, Befehle)
{
    std::unique_ptr<TMutexComMgr> mgr;
    QStringList erhalten;
    std::string zeile;
    while (std::getline(std::cin, zeile)) {
        // An empty line gets no answer, so it cannot shift the pairing of commands and answers.
        if (zeile.empty())
            continue;
        // The colon separates command and argument, so an id must not contain one. A missing
        // argument reads as an empty string through value().
        const QStringList w = QString::fromStdString(zeile).split(QLatin1Char(':'));
        QString antwort = QStringLiteral("ok");
        if (w.value(0) == QLatin1String("ende"))
            break;
        if (w.value(0) == QLatin1String("haupt")) {
            mgr = std::make_unique<TMutexComMgr>(true);
            // Notes type and text, then returns the echo: type 7 with the text "a" is noted as
            // "7=a" and answered with "ECHO a". It is set before the id, so it is in place once
            // messages can arrive.
            mgr->OnMessage = [&erhalten](const TMutexMessage& m) {
                erhalten << QString::number(m.GetMsgType()) + u'=' + m.GetMsg();
                return QStringLiteral("ECHO ") + m.GetMsg();
            };
            mgr->SetApplicationGuid(w.value(1));
            antwort = mgr->IstMainApp() ? QStringLiteral("haupt") : QStringLiteral("nicht");
        } else if (w.value(0) == QLatin1String("bedienen")) {
            // Serves until the given number of messages came or the time is up.
            const int anzahl = w.value(1).toInt();
            // The answer is to cover this round only.
            erhalten.clear();
            QElapsedTimer uhr;
            uhr.start();
            // The time limit makes missing messages show up as a short list in the answer instead
            // of a loop without end.
            while (erhalten.size() < anzahl && uhr.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            antwort = erhalten.join(u'|');
        } else {
            antwort = QStringLiteral("unbekannt");
        }
        // endl also flushes; into a pipe the answer could otherwise stay in the buffer while the
        // test waits for it.
        std::cout << '@' << antwort.toStdString() << std::endl;
    }
}

namespace {

class MutexComTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so the second process does not outlive its test.
    void TearDown() override { ZweiterPlatzBeenden(platz); }
    // The filter picks the command loop, and the variable lifts the skip in its SetUp.
    void starten()
    {
        ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("MutexComPlatz.*"), QStringLiteral("QK_MUTEXCOM_PLATZ"),
                                        QStringLiteral("1")));
    }
    QString befehl(const QString& text) { return ZweiterPlatzBefehl(*platz, text); }
    // Lets the second process serve while the test sends; the answer lists what it received.
    void bedienenLassen(int anzahl)
    {
        platz->write(QStringLiteral("bedienen:%1\n").arg(anzahl).toUtf8());
        // The test blocks while it sends: the command must be on its way before.
        ASSERT_TRUE(platz->waitForBytesWritten(5000));
    }
    // Sends no command of its own and fetches the answer still due from bedienenLassen. Call it
    // once per round after sending, or the next command would read that old answer.
    QString bedient() { return ZweiterPlatzBefehl(*platz, QString()); }
    std::unique_ptr<QProcess> platz;
};

} // namespace

TEST_F(MutexComTest, AnotherInstanceAnswersAsMainApplicationOfItsId)
{
    const QString id = mcmId("antwort");
    starten();
    ASSERT_EQ(befehl(QStringLiteral("haupt:") + id), QStringLiteral("haupt"));

    TMutexComMgr client(false);
    EXPECT_FALSE(client.GetMainAppStatus()) << "no id yet";
    client.SetApplicationGuid(id);
    EXPECT_EQ(client.GetApplicationGuid(), id);
    EXPECT_TRUE(client.GetMainAppStatus());
    EXPECT_FALSE(client.IstMainApp());
    // A second main application of the same id stays a sender.
    TMutexComMgr zweiterHaupt(true);
    zweiterHaupt.SetApplicationGuid(id);
    EXPECT_FALSE(zweiterHaupt.IstMainApp());
    EXPECT_TRUE(zweiterHaupt.GetMainAppStatus());

    // The number must match the messages sent below; a larger one would keep the second process
    // serving until its time is up.
    bedienenLassen(3);
    EXPECT_EQ(client.QuickSend(QStringLiteral("LOAD?")), QStringLiteral("ECHO LOAD?"));
    // Colon, bar and umlauts are the characters that separators or a wrong encoding would damage
    // on the way.
    EXPECT_TRUE(client.Send({7, QStringLiteral("Grüße: a|b")}));
    // An empty message is still a message: its answer is "ECHO ", whereas a failed QuickSend gives
    // an empty string.
    EXPECT_EQ(client.QuickSend(QString()), QStringLiteral("ECHO "));
    // QuickSend arrives as type 0, Send with the type it was given.
    EXPECT_EQ(bedient(), QStringLiteral("0=LOAD?|7=Grüße: a|b|0="));

    // Another id reaches nobody.
    TMutexComMgr fremd(false);
    fremd.SetApplicationGuid(mcmId("fremd"));
    EXPECT_FALSE(fremd.GetMainAppStatus());
    EXPECT_EQ(fremd.QuickSend(QStringLiteral("x"), 500), QString());
    EXPECT_FALSE(fremd.Send({1, QStringLiteral("x")}, 500));
}

TEST_F(MutexComTest, BrokenMessagesEndOnlyTheirConnection)
{
    const QString id = mcmId("kaputt");
    starten();
    ASSERT_EQ(befehl(QStringLiteral("haupt:") + id), QStringLiteral("haupt"));
    // One message is expected although two connections follow: the broken frame must not count.
    bedienenLassen(1);
    {
        // A frame that claims more than a message may hold.
        QLocalSocket s;
        s.connectToServer(TMutexComMgr::SocketPfad(id));
        ASSERT_TRUE(s.waitForConnected(5000));
        QByteArray gross(int(TMutexComMgr::MaxNachricht) + 4096, 'x');
        gross.prepend(QByteArray::fromHex("7fffffff"));
        s.write(gross);
        s.waitForBytesWritten(5000);
        QElapsedTimer uhr;
        uhr.start();
        // There is no running event loop here; waitForReadyRead works the socket, so that its
        // state can change when the other side closes.
        while (s.state() == QLocalSocket::ConnectedState && uhr.elapsed() < 10000)
            s.waitForReadyRead(100);
        EXPECT_NE(s.state(), QLocalSocket::ConnectedState);
    }
    TMutexComMgr client(false);
    client.SetApplicationGuid(id);
    // The same main application has to go on serving other connections after it dropped the broken
    // one.
    EXPECT_EQ(client.QuickSend(QStringLiteral("noch da?")), QStringLiteral("ECHO noch da?"));
    EXPECT_EQ(bedient(), QStringLiteral("0=noch da?"));
}

TEST_F(MutexComTest, TheIdOfAnEndedMainApplicationIsTakenOver)
{
    const QString id = mcmId("uebernahme");
    starten();
    ASSERT_EQ(befehl(QStringLiteral("haupt:") + id), QStringLiteral("haupt"));
    // kill instead of "ende": no destructor gets to run in the second process, so nothing there
    // can clear up the socket.
    platz->kill();
    ASSERT_TRUE(platz->waitForFinished(30000));
    // The killed process left its socket behind.
    EXPECT_TRUE(QFileInfo::exists(TMutexComMgr::SocketPfad(id)));
    TMutexComMgr client(false);
    client.SetApplicationGuid(id);
    // The socket file alone must not count as a running main application.
    EXPECT_FALSE(client.GetMainAppStatus());
    EXPECT_EQ(client.QuickSend(QStringLiteral("x"), 500), QString());
    TMutexComMgr haupt(true);
    haupt.SetApplicationGuid(id);
    // The leftover file must not block the successor from taking the id.
    EXPECT_TRUE(haupt.IstMainApp());
    EXPECT_FALSE(haupt.GetMainAppStatus()) << "it is the main application itself";
}

TEST(MutexComPeer, APeerOfTheSameUserIsRecognised)
{
    int fds[2];
    // Both ends belong to this process, so the peer is certain to be the same user.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    EXPECT_TRUE(MutexComPeerIstEigenerBenutzer(fds[0]));
    close(fds[0]);
    close(fds[1]);
    // Not a socket at all: no peer to trust.
    EXPECT_FALSE(MutexComPeerIstEigenerBenutzer(-1));
}
