// Keeping the computer awake during long work: the block over the desktop's bus with a screen-saver
// service of the test's own, no block and no failure without a bus, and the keeper that asks the
// bus once for a run of requests.

#include "app/shell/FMainSharedWachHalten.h"
#include "app/shell/tests/PrivateSessionBus.h"
#include "app/shell/tests/SchlafSperreZaehler.h"

#include "tests/TestSupport.h"

#include <QtCore/QMutex>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVirtualObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

using namespace FMainSharedWachHalten;

// The desktop's screen-saver service: hands out cookies and notes every call.
class WachHaltenScreenSaver : public QDBusVirtualObject {
public:
    // Returning true tells QtDBus that the message has been dealt with; false lets it answer the
    // caller with an error. The lock is needed because this runs in the service's thread while the
    // test reads the list through Calls().
    bool handleMessage(const QDBusMessage& m, const QDBusConnection& c) override
    {
        QMutexLocker lock(&m_mutex);
        if (m.member() == QLatin1String("Inhibit") && m.arguments().size() == 2) {
            m_calls << QStringLiteral("Inhibit %1 %2").arg(m.arguments().at(0).toString(), m.arguments().at(1).toString());
            // The counter is raised first and 40 added, so the first block gets cookie 41 and the
            // second 42. A release that carried a zero or a plain call count would stand out.
            c.send(m.createReply(QVariant::fromValue(uint(++m_cookie + 40))));
            return true;
        }
        if (m.member() == QLatin1String("UnInhibit") && m.arguments().size() == 1) {
            m_calls << QStringLiteral("UnInhibit %1").arg(m.arguments().at(0).toUInt());
            c.send(m.createReply());
            return true;
        }
        return false;
    }
    QString introspect(const QString&) const override { return {}; }
    QStringList Calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_calls;
    int m_cookie = 0;
};

using WachHaltenZaehler = shelltest::SchlafSperreZaehler;

// No socket exists at this path, so connecting to it fails.
const QString kWachHaltenKeinBus = QStringLiteral("unix:path=/nonexistent/qk-no-bus");

TEST(WachHalten, DesktopBlockIsTakenOnceForNestedWorkAndGivenBackWithItsCookie)
{
    qktest::TempFolder tmp;
    shelltest::PrivateSessionBus bus(tmp.file(QStringLiteral("bus")));
    // The skip comes before the thread is started; a QThread destroyed while still running would
    // abort the program.
    if (bus.Address().isEmpty())
        GTEST_SKIP() << "no session bus of our own on this machine";

    // The service answers from a thread of its own while the program waits for the answer.
    QThread dienstThread;
    dienstThread.start();
    WachHaltenScreenSaver dienst;
    dienst.moveToThread(&dienstThread);
    {
        // The inner scope ends the keeper and this connection handle before disconnectFromBus
        // below, since QtDBus keeps a named connection open as long as a handle to it is left.
        QDBusConnection c = QDBusConnection::connectToBus(bus.Address(), QStringLiteral("wachHaltenDienst"));
        ASSERT_TRUE(c.isConnected());
        ASSERT_TRUE(c.registerVirtualObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &dienst));
        ASSERT_TRUE(c.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

        // With a quiet time of 0 the last release takes effect at once. The checks below rely on
        // that, as they run no event loop in between.
        TWachHalten w(DBusSchlafSperre(bus.Address(), kWachHaltenKeinBus), 0);
        w.Anfordern();
        w.Anfordern();
        EXPECT_TRUE(w.Gesperrt());
        ASSERT_EQ(dienst.Calls().size(), 1);
        EXPECT_TRUE(dienst.Calls().at(0).startsWith(QStringLiteral("Inhibit "))) << dienst.Calls().at(0).toStdString();
        EXPECT_TRUE(dienst.Calls().at(0).endsWith(QStringLiteral(" Buchhaltung arbeitet")));
        w.Freigeben();
        EXPECT_TRUE(w.Gesperrt()) << "the inner release keeps the block";
        EXPECT_EQ(dienst.Calls().size(), 1);
        w.Freigeben();
        EXPECT_FALSE(w.Gesperrt());
        EXPECT_EQ(dienst.Calls().value(1), QStringLiteral("UnInhibit 41")) << "the cookie of the block is given back";

        // A second run gets a new cookie and gives back that one.
        w.Anfordern();
        w.AllesFreigeben();
        ASSERT_EQ(dienst.Calls().size(), 4);
        EXPECT_TRUE(dienst.Calls().at(2).startsWith(QStringLiteral("Inhibit ")));
        EXPECT_EQ(dienst.Calls().at(3), QStringLiteral("UnInhibit 42"));
        c.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        c.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("wachHaltenDienst"));
    dienstThread.quit();
    dienstThread.wait();
}

TEST(WachHalten, WithoutABusNothingIsBlockedAndNothingFails)
{
    std::unique_ptr<ISchlafSperre> sperre = DBusSchlafSperre(kWachHaltenKeinBus, kWachHaltenKeinBus);
    EXPECT_FALSE(sperre->Sperren(QStringLiteral("Test")));
    sperre->Freigeben();
    TWachHalten w(DBusSchlafSperre(kWachHaltenKeinBus, kWachHaltenKeinBus), 0);
    w.Anfordern();
    EXPECT_FALSE(w.Gesperrt());
    // The depth counts requests, even one whose block was refused, so that each Freigeben still
    // finds its Anfordern: 1 after the request, 0 after the release.
    EXPECT_EQ(w.Tiefe(), 1);
    w.Freigeben();
    EXPECT_EQ(w.Tiefe(), 0);
}

TEST(WachHalten, ARunOfShortWorkAsksOnceAndReleasesAfterTheQuietTime)
{
    int sperren = 0;
    int freigaben = 0;
    // The first of the five requests takes the block; the other four start within the 150 ms and
    // find it still held, hence a single count in sperren.
    TWachHalten w(std::make_unique<WachHaltenZaehler>(sperren, freigaben), 150);
    for (int i = 0; i < 5; ++i) {
        w.Anfordern();
        w.Freigeben();
    }
    EXPECT_EQ(sperren, 1);
    EXPECT_EQ(freigaben, 0) << "the block outlives the single piece of work";
    EXPECT_TRUE(w.Gesperrt());
    // qWaitFor runs the event loop, which the delayed release needs; 3000 ms is only the upper
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return freigaben == 1; }, 3000));
    EXPECT_FALSE(w.Gesperrt());

    // Work that starts within the quiet time keeps the block it found.
    w.Anfordern();
    w.Anfordern();
    w.AllesFreigeben();
    EXPECT_EQ(w.Tiefe(), 0);
    QTest::qWait(50);
    w.Anfordern();
    // The request above comes about 50 ms into the quiet time of 150 ms. Waiting another 300 ms
    // goes well past its end, so a release that the request had failed to hold back would show up
    // in freigaben.
    QTest::qWait(300);
    EXPECT_EQ(sperren, 2);
    EXPECT_EQ(freigaben, 1) << "open work is never released by the quiet time";
    w.Freigeben();
    EXPECT_TRUE(QTest::qWaitFor([&] { return freigaben == 2; }, 3000));
}

TEST(WachHalten, RefusedBlockIsNeverGivenBack)
{
    int sperren = 0;
    int freigaben = 0;
    {
        TWachHalten w(std::make_unique<WachHaltenZaehler>(sperren, freigaben, false), 0);
        w.Anfordern();
        w.Freigeben();
        // This request stays open when the scope ends, so the keeper's destruction is covered too:
        // it must not release a block it never got.
        w.Anfordern();
    }
    EXPECT_EQ(sperren, 2) << "a refused block is asked for again by the next piece of work";
    EXPECT_EQ(freigaben, 0);
}

} // namespace
