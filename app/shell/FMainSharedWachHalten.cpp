#include "app/shell/FMainSharedWachHalten.h"

#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccNotify.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#ifdef QK_HAVE_DBUS
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusUnixFileDescriptor>
#endif

#include <optional>

namespace {

#ifdef QK_HAVE_DBUS
// The address of a standard bus as the session announces it. The block connects by address on a
// connection of its own, so the program's default bus connections are neither created nor fixed
// by it (they may still be pointed elsewhere before their first use).
QString WachHaltenStandardAdresse(QDBusConnection::BusType type)
{
    if (type == QDBusConnection::SessionBus) {
        const QString env = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
        if (!env.isEmpty())
            return env;
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // The runtime directory counts only when its bus socket exists; otherwise the result is
        // empty and no connection is attempted.
        if (!runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus")))
            return QStringLiteral("unix:path=") + runtime + QStringLiteral("/bus");
        return {};
    }
    const QString env = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return env.isEmpty() ? QStringLiteral("unix:path=/run/dbus/system_bus_socket") : env;
}

// Qt returns the existing connection when the name is already connected, so a later call with the
// same name reaches the connection that obtained the cookie. With no address the result is an
// unconnected object, which WachHaltenDienstDa answers with false.
QDBusConnection WachHaltenBus(QDBusConnection::BusType type, const QString& adresse, const QString& name)
{
    const QString a = adresse.isEmpty() ? WachHaltenStandardAdresse(type) : adresse;
    if (a.isEmpty())
        return QDBusConnection(name);
    return QDBusConnection::connectToBus(a, name);
}

QDBusMessage WachHaltenBildschirmschoner(const QString& methode)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), methode);
}

bool WachHaltenDienstDa(const QDBusConnection& bus, const QString& service)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> da = bus.interface()->isServiceRegistered(service);
    return da.isValid() && da.value();
}

class TWachHaltenDBus : public FMainSharedWachHalten::ISchlafSperre {
public:
    TWachHaltenDBus(const QString& sessionAdresse, const QString& systemAdresse)
        : m_sessionAdresse(sessionAdresse), m_systemAdresse(systemAdresse)
    {
        // The number gives each instance connection names of its own, such as qkWachHaltenSession1
        // and then qkWachHaltenSession2, so the disconnecting in one destructor leaves the other
        // instances' connections alone.
        static int nummer = 0;
        ++nummer;
        m_sessionName = QStringLiteral("qkWachHaltenSession%1").arg(nummer);
        m_systemName = QStringLiteral("qkWachHaltenSystem%1").arg(nummer);
    }
    ~TWachHaltenDBus() override
    {
        // After the application object is gone the bus machinery is too: nothing to give back.
        if (!QCoreApplication::instance())
            return;
        Freigeben();
        QDBusConnection::disconnectFromBus(m_sessionName);
        QDBusConnection::disconnectFromBus(m_systemName);
    }

    bool Sperren(const QString& grund) override
    {
        // A block still held is returned first; otherwise the new cookie would overwrite the old
        // one, which could then no longer be given back.
        Freigeben();
        const QString programm = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Bravell")
                                                                               : QCoreApplication::applicationName();
        QDBusConnection session = WachHaltenBus(QDBusConnection::SessionBus, m_sessionAdresse, m_sessionName);
        if (WachHaltenDienstDa(session, QStringLiteral("org.freedesktop.ScreenSaver"))) {
            QDBusMessage m = WachHaltenBildschirmschoner(QStringLiteral("Inhibit"));
            m << programm << grund;
            // The call blocks the caller for at most 2000 ms. An error reply leaves m_cookie
            // empty, and the login manager is still tried.
            const QDBusReply<uint> cookie = session.call(m, QDBus::Block, 2000);
            if (cookie.isValid())
                m_cookie = cookie.value();
        }
        QDBusConnection system = WachHaltenBus(QDBusConnection::SystemBus, m_systemAdresse, m_systemName);
        if (WachHaltenDienstDa(system, QStringLiteral("org.freedesktop.login1"))) {
            QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                            QStringLiteral("/org/freedesktop/login1"),
                                                            QStringLiteral("org.freedesktop.login1.Manager"),
                                                            QStringLiteral("Inhibit"));
            m << QStringLiteral("idle") << programm << grund << QStringLiteral("block");
            const QDBusReply<QDBusUnixFileDescriptor> fd = system.call(m, QDBus::Block, 2000);
            if (fd.isValid() && fd.value().isValid())
                m_fd = fd.value();
        }
        // One of the two services is enough: a cookie without a descriptor still counts as
        // blocked, and Freigeben handles each part separately.
        return m_cookie.has_value() || m_fd.isValid();
    }

    // Can be called repeatedly: without a cookie no message is sent, and assigning an empty
    // descriptor over an empty one changes nothing.
    void Freigeben() override
    {
        if (m_cookie) {
            QDBusConnection session = WachHaltenBus(QDBusConnection::SessionBus, m_sessionAdresse, m_sessionName);
            if (session.isConnected()) {
                QDBusMessage m = WachHaltenBildschirmschoner(QStringLiteral("UnInhibit"));
                m << *m_cookie;
                session.call(m, QDBus::Block, 2000);
            }
            m_cookie.reset();
        }
        // The login manager lifts its block when the last copy of the descriptor is closed.
        m_fd = QDBusUnixFileDescriptor();
    }

private:
    QString m_sessionAdresse;
    QString m_systemAdresse;
    QString m_sessionName;
    QString m_systemName;
    std::optional<uint> m_cookie;
    QDBusUnixFileDescriptor m_fd;
};
#endif

class TWachHaltenOhneBus : public FMainSharedWachHalten::ISchlafSperre {
public:
    // False keeps m_gesperrt unset in TWachHalten, so no follow-up timer is started for a block
    // that does not exist.
    bool Sperren(const QString&) override { return false; }
    void Freigeben() override { }
};

// Follows the outermost transaction of the record layer.
class TWachHaltenListener : public IDBChangeNotification {
public:
    explicit TWachHaltenListener(FMainSharedWachHalten::TWachHalten& w) : m_w(w) { }
    void Notification(TDBChangeOp, TRecord*) override { }
    void BeginTransaction() override { m_w.Anfordern(); }
    void EndTransaction() override { m_w.Freigeben(); }
    void PrepareEndTransaction() override { }
    void AfterEndTransaction() override { }
    // An abort ends the whole nesting at once, whereas EndTransaction only goes down one level.
    void AbortTransaction() override { m_w.AllesFreigeben(); }
    void PrepareAbortTransaction() override { }

private:
    // A plain reference: the listener must be gone before the guard is, which is why Beenden
    // resets it first.
    FMainSharedWachHalten::TWachHalten& m_w;
};

std::unique_ptr<FMainSharedWachHalten::TWachHalten> g_wachHalten;
std::shared_ptr<TWachHaltenListener> g_wachHaltenListener;

} // namespace

namespace FMainSharedWachHalten {

std::unique_ptr<ISchlafSperre> DBusSchlafSperre(const QString& sessionAdresse, const QString& systemAdresse)
{
#ifdef QK_HAVE_DBUS
    return std::make_unique<TWachHaltenDBus>(sessionAdresse, systemAdresse);
#else
    Q_UNUSED(sessionAdresse);
    Q_UNUSED(systemAdresse);
    return std::make_unique<TWachHaltenOhneBus>();
#endif
}

std::function<std::unique_ptr<ISchlafSperre>()>& SchlafSperreQuelle()
{
    // While this is empty, TransaktionenBeobachten uses the D-Bus block; a replacement has to be
    // assigned before that call.
    static std::function<std::unique_ptr<ISchlafSperre>()> quelle;
    return quelle;
}

// A null block is replaced by the one that does nothing, so m_sperre can be used without a check.
// With a delay of 0 or less no timer exists and the block is released immediately.
TWachHalten::TWachHalten(std::unique_ptr<ISchlafSperre> sperre, int nachlaufMs)
    : m_sperre(sperre ? std::move(sperre) : std::make_unique<TWachHaltenOhneBus>())
{
    if (nachlaufMs > 0) {
        m_nachlauf = std::make_unique<QTimer>();
        m_nachlauf->setSingleShot(true);
        m_nachlauf->setInterval(nachlaufMs);
        QObject::connect(m_nachlauf.get(), &QTimer::timeout, [this] {
            if (m_tiefe == 0)
                Loesen();
        });
    }
}

TWachHalten::~TWachHalten()
{
    // The destructor skips the delay, since the timer dies with the object.
    m_tiefe = 0;
    Loesen();
}

void TWachHalten::Anfordern()
{
    // A new transaction within the delay stops the timer and takes over the block still held,
    // without another bus call.
    if (m_nachlauf)
        m_nachlauf->stop();
    // The depth rises on every call, but only the step from 0 to 1 may request the block. If that
    // request fails, nested calls do not repeat it; the next outermost transaction does.
    if (m_tiefe++ == 0 && !m_gesperrt)
        m_gesperrt = m_sperre->Sperren(QStringLiteral("Buchhaltung arbeitet"));
}

void TWachHalten::Freigeben()
{
    // An end that arrives after an abort has already cleared the depth is ignored, so the counter
    // cannot become negative.
    if (m_tiefe == 0)
        return;
    if (--m_tiefe == 0)
        AllesFreigeben();
}

void TWachHalten::AllesFreigeben()
{
    m_tiefe = 0;
    // With the default of 30000 ms, a start, a nested start and two ends go through depths 1, 2,
    // 1, 0, and the block is lifted 30 seconds after the last end unless another start comes
    // first.
    if (m_nachlauf && m_gesperrt)
        m_nachlauf->start();
    else
        Loesen();
}

void TWachHalten::Loesen()
{
    if (m_nachlauf)
        m_nachlauf->stop();
    if (m_gesperrt)
        m_sperre->Freigeben();
    m_gesperrt = false;
}

int& NachlaufMs()
{
    // Read once when the guard is created; a later change takes effect only after Beenden and a
    // new TransaktionenBeobachten.
    static int ms = 30000;
    return ms;
}

void TransaktionenBeobachten()
{
    if (g_wachHalten)
        return;
    g_wachHalten = std::make_unique<TWachHalten>(SchlafSperreQuelle() ? SchlafSperreQuelle()() : DBusSchlafSperre(),
                                                 NachlaufMs());
    g_wachHaltenListener = std::make_shared<TWachHaltenListener>(*g_wachHalten);
    GetDBChangeMgr()->AddInterface(g_wachHaltenListener, false, THooks::phLate);
    // A run that ends without its window's destruction (a signal, the session's end) gives the
    // block back while the bus is still there.
    static QPointer<QCoreApplication> verbunden;
    // The remembered application object outlives Beenden, so observing again under the same
    // application does not connect a second time, while a new application object gets its own
    // connection.
    if (QCoreApplication::instance() && verbunden != QCoreApplication::instance()) {
        verbunden = QCoreApplication::instance();
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [] { Beenden(); });
    }
}

void Beenden()
{
    // The listener is unregistered before the guard is destroyed, so no notification can reach a
    // dead guard. A second call finds both pointers empty and does nothing.
    if (g_wachHaltenListener) {
        if (TDBChangeMgr* m = DBChangeMgrIfExists())
            m->RemoveInterface(g_wachHaltenListener);
        g_wachHaltenListener.reset();
    }
    g_wachHalten.reset();
}

// Null before TransaktionenBeobachten and after Beenden; the guard remains owned here.
TWachHalten* Waechter() { return g_wachHalten.get(); }

} // namespace FMainSharedWachHalten
