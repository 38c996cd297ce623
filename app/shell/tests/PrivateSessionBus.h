#pragma once
// A session bus of the test's own: a dbus-daemon on a socket in a temporary folder, ended with
// the object.

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>

#include "tests/TestSupport.h"

namespace shelltest {

class PrivateSessionBus {
public:
    // Starts the daemon with its socket at socketFile; Address() is empty when that failed (no
    // daemon on the machine, or it did not come up).
    explicit PrivateSessionBus(const QString& socketFile)
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            return;
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                             QStringLiteral("--address=unix:path=") + socketFile});
        if (!m_bus.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && !QFileInfo::exists(socketFile))
            QThread::msleep(20);
        if (QFileInfo::exists(socketFile))
            m_address = QStringLiteral("unix:path=") + socketFile;
    }
    ~PrivateSessionBus()
    {
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    QString Address() const { return m_address; }

private:
    QProcess m_bus;
    QString m_address;
};

// One private bus for a whole test program, in a folder of its own: the process's session bus
// cannot be made anew.
inline PrivateSessionBus& ProgrammBus()
{
    static qktest::TempFolder ordner;
    static PrivateSessionBus bus(ordner.file(QStringLiteral("bus")));
    return bus;
}

// The program bus made this process's session bus (before the process first uses one); false
// when there is no bus of our own on this machine.
inline bool ProgrammBusAlsSitzungsbus()
{
    if (ProgrammBus().Address().isEmpty())
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", ProgrammBus().Address().toLocal8Bit());
    return true;
}

} // namespace shelltest
