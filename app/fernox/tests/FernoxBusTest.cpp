// The proxy's object on a bus that admits every user: the default log-in goes only to callers of
// the proxy's own user; another user's caller is refused before any instance is made, while a
// log-in of his own (user and password given) is served.

#include "app/fernox/FernoxBus.h"
#include "app/fernox/FibuPool.h"
#include "app/services/FibuProxyMgr.h"

#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Runs a private dbus-daemon on a socket in a temporary folder, offers a TFibuPool on it through
// FernoxBus::Anbieten and calls the object with dbus-send processes, both as root and as uid
// 65534. The object answers on the test's own thread, so every call has to pump the event loop
// until its child process ends. The pool's factory counts in erzeugt, which the test reads between
// the calls to tell whether a call got as far as creating an instance. The daemon must be
// listening before the connection is made, and the object is withdrawn before the pool ends.
struct BusInstanz : TFibuInstanz {
    explicit BusInstanz(int nr) : fNr(nr) { }
    TFibuHandle Handle() const override { return {QStringLiteral(":3.%1").arg(fNr), QStringLiteral("/FibuApp")}; }
    int fNr;
};

TEST(FernoxBusTest, TheDefaultLogInIsOnlyForCallersOfTheProxysOwnUser)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    const QString send = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
    // Only root may switch to another uid with setpriv, and findExecutable gives an empty string
    // for a tool that is not in the PATH.
    if (daemon.isEmpty() || setpriv.isEmpty() || send.isEmpty() || ::getuid() != 0)
        GTEST_SKIP() << "needs dbus-daemon, dbus-send, setpriv and a root test run to call as another user";
    qktest::TempFolder tmp;
    // The caller with uid 65534 has to pass through this folder to reach the socket. Without the
    // execute right for others its connection would fail before the object could refuse it.
    QFile::setPermissions(tmp.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                          | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const QString socket = tmp.file(QStringLiteral("bus"));
    // The stock session policy lets in only the bus owner's user. The added policy admits
    // everyone, so the refusal tested below comes from the proxy's object and not from the daemon.
    qktest::writeAll(tmp.file(QStringLiteral("bus.conf")),
                     QByteArray("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><include>/usr/share/dbus-1/session.conf</include>"
                                "<policy context=\"default\"><allow user=\"*\"/></policy></busconfig>\n"));
    QProcess bus;
    if (!QFileInfo::exists(QStringLiteral("/usr/share/dbus-1/session.conf")))
        GTEST_SKIP() << "no session bus configuration to build on";
    // With --nofork the daemon stays the direct child of this QProcess, so that kill() at the end
    // reaches it.
    bus.start(daemon, {QStringLiteral("--config-file=") + tmp.file(QStringLiteral("bus.conf")), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--address=unix:path=") + socket});
    ASSERT_TRUE(bus.waitForStarted(5000));
    QElapsedTimer uhr;
    uhr.start();
    // waitForStarted only tells that the process runs; the socket appears a little later. If it is
    // not there after 10 s, the isConnected check below fails.
    while (uhr.elapsed() < 10000 && !QFileInfo::exists(socket))
        QThread::msleep(20);
    const QString adresse = QStringLiteral("unix:path=") + socket;
    TFibuProxyMgr::InitProgOrdner(tmp.path());
    int erzeugt = 0;
    {
        // This block ends the local connection object and the pool before disconnectFromBus; Qt
        // closes a named connection only when no QDBusConnection refers to it any more.
        QDBusConnection c = QDBusConnection::connectToBus(adresse, QStringLiteral("fernoxbustest"));
        ASSERT_TRUE(c.isConnected());
        // The count rises before the handle is built, so the first instance answers as ":3.1".
        TFibuPool pool([&erzeugt](const TFibuAnforderung&) { return std::make_unique<BusInstanz>(++erzeugt); });
        pool.DefaultMandant = 12;
        pool.DefaultPasswort = QStringLiteral("geheim");
        QString fehler;
        ASSERT_TRUE(FernoxBus::Anbieten(c, QStringLiteral("Fernox.VeltaraFernox"), pool, fehler)) << fehler.toStdString();
        // A caller process; the object answers on this thread's loop meanwhile.
        const auto rufen = [&](bool fremd, const QStringList& args, QString& aus) {
            // With --print-reply dbus-send waits for the answer and ends with a non-zero code on
            // an error reply.
            QStringList argumente {QStringLiteral("--bus=") + adresse, QStringLiteral("--print-reply"), QStringLiteral("--dest=Fernox.VeltaraFernox"),
                                   QStringLiteral("/VeltaraFernox")};
            argumente << args;
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            if (fremd)
                p.start(setpriv, QStringList {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"), send}
                                     + argumente);
            else
                p.start(send, argumente);
            EXPECT_TRUE(p.waitForStarted(5000));
            QElapsedTimer t;
            t.start();
            // A plain waitForFinished would block this thread, and the object could then never
            // answer the child it waits for. Short turns of 20 ms serve both sides, for 30 s at
            // most.
            while (p.state() != QProcess::NotRunning && t.elapsed() < 30000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                p.waitForFinished(20);
            }
            aus = QString::fromUtf8(p.readAll());
            return p.exitCode();
        };
        QString aus;
        EXPECT_NE(rufen(true, {QStringLiteral("Veltara.Fernox.IVeltaraFernox.DefaultFibuApp"), QStringLiteral("string:fremd")}, aus), 0);
        EXPECT_TRUE(aus.contains(QStringLiteral("DefaultFibuApp steht nur Aufrufern des Benutzers offen"))) << aus.toStdString();
        EXPECT_EQ(erzeugt, 0) << "no instance for the refused caller";
        EXPECT_EQ(rufen(false, {QStringLiteral("Veltara.Fernox.IVeltaraFernox.DefaultFibuApp"), QStringLiteral("string:eigen")}, aus), 0) << aus.toStdString();
        // The number 1 shows again that the refused call before it had created nothing.
        EXPECT_TRUE(aus.contains(QStringLiteral(":3.1"))) << aus.toStdString();
        EXPECT_EQ(erzeugt, 1);
        // With a log-in of his own the other user is served (the log-in checks him).
        EXPECT_EQ(rufen(true, {QStringLiteral("Veltara.Fernox.IVeltaraFernox.FibuApp"), QStringLiteral("int32:12"), QStringLiteral("string:GAST"),
                               QStringLiteral("string:seins"), QStringLiteral("string:fremd")},
                        aus),
                  0)
            << aus.toStdString();
        EXPECT_EQ(erzeugt, 2);
        FernoxBus::Zuruecknehmen();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("fernoxbustest"));
    TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath());
    bus.kill();
    bus.waitForFinished(5000);
}

} // namespace
