#include "app/fernox/FernoxBus.h"

#include "app/shell/ComBusObjekt.h"
#include "app/shell/ComFibuApp.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusServiceWatcher>
#include <QtDBus/QDBusVirtualObject>

#include <csignal>
#include <set>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace FernoxBus {

namespace {

const QString ifIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// The instances' trace lines, as the debugger output of the process.
void Spur(const QString& text) { qDebug().noquote() << text; }

// ---- children ---------------------------------------------------------------------------------

struct TKinder {
    QMutex mutex;
    std::set<pid_t> laufend;
};
TKinder& Kinder()
{
    static TKinder k;
    return k;
}

// Waits for an ended child so that no zombie stays; SIGKILL after the wait.
void KindAbwarten(pid_t pid, int sekunden)
{
    for (int i = 0; i < sekunden * 10; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        QThread::msleep(100);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

void KindEnden(pid_t pid)
{
    {
        QMutexLocker lock(&Kinder().mutex);
        if (!Kinder().laufend.erase(pid))
            return;
    }
    ::kill(pid, SIGTERM);
    // The program ends its session in order; the pool does not wait for it.
    std::thread([pid] { KindAbwarten(pid, 60); }).detach();
}

pid_t KindStarten(const QString& programm)
{
    const QByteArray pfad = QFile::encodeName(programm);
    const QByteArray schalter = "-AUTOMATION";
    char* argv[] = {const_cast<char*>(pfad.constData()), const_cast<char*>(schalter.constData()), nullptr};
    const pid_t eltern = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        throw Exception(QStringLiteral("Das Programm %1 kann nicht gestartet werden.").arg(programm));
    if (pid == 0) {
        // The instance ends with the proxy, whatever ends the proxy.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != eltern)
            ::_exit(127);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    QMutexLocker lock(&Kinder().mutex);
    Kinder().laufend.insert(pid);
    return pid;
}

class TBravellInstanz : public TFibuInstanz {
public:
    TBravellInstanz(pid_t pid, const TFibuHandle& h) : fPid(pid), fHandle(h) { }
    ~TBravellInstanz() override { KindEnden(fPid); }
    TFibuHandle Handle() const override { return fHandle; }

private:
    pid_t fPid;
    TFibuHandle fHandle;
};

// The instance's application object on the bus: its unique name, found by its process id.
QString InstanzSuchen(const QDBusConnection& bus, pid_t pid, int sekunden, const QString& programm)
{
    QSet<QString> fremd;
    QElapsedTimer uhr;
    uhr.start();
    while (uhr.elapsed() < qint64(sekunden) * 1000) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            {
                QMutexLocker lock(&Kinder().mutex);
                Kinder().laufend.erase(pid);
            }
            throw Exception(QStringLiteral("Das Programm %1 hat sich beim Start beendet (Exit-Code %2).")
                                .arg(programm)
                                .arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        }
        const QStringList namen = bus.interface()->registeredServiceNames().value();
        for (const QString& name : namen) {
            if (!name.startsWith(u':') || fremd.contains(name) || name == bus.baseService())
                continue;
            const QDBusReply<uint> p = bus.interface()->servicePid(name);
            if (!p.isValid() || pid_t(p.value()) != pid) {
                fremd.insert(name);
                continue;
            }
            QDBusMessage frage = QDBusMessage::createMethodCall(name, ComFibuApp::BusPfad, ifIntrospectable, QStringLiteral("Introspect"));
            const QDBusMessage antwort = bus.call(frage, QDBus::Block, 10000);
            if (antwort.type() == QDBusMessage::ReplyMessage && !antwort.arguments().isEmpty()
                && antwort.arguments().first().toString().contains(ComFibuApp::ifFibuApp))
                return name;
        }
        QThread::msleep(100);
    }
    throw Exception(QStringLiteral("Das Programm %1 hat sich nicht innerhalb von %2 Sekunden am Sitzungsbus gemeldet.").arg(programm).arg(sekunden));
}

void Aufrufen(const QDBusConnection& bus, const TFibuHandle& h, const QString& iface, const QString& methode,
              const QList<QVariant>& args, int timeout)
{
    QDBusMessage m = QDBusMessage::createMethodCall(h.Dienst, h.Pfad, iface, methode);
    m.setArguments(args);
    const QDBusMessage a = bus.call(m, QDBus::Block, timeout);
    if (a.type() == QDBusMessage::ErrorMessage)
        throw Exception(a.errorMessage());
}

std::unique_ptr<TFibuInstanz> BravellErzeugen(const TErzeugerEinstellungen& e, const TFibuAnforderung& a)
{
    if (!e.RemoteHost.isEmpty())
        throw Exception(QStringLiteral("Instanzen auf einem anderen Rechner (Host=%1) erreicht Fernox nur im Proxy-Modus, "
                                       "über den Fernox jenes Rechners.")
                            .arg(e.RemoteHost));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        throw Exception(QStringLiteral("Kein Sitzungsbus erreichbar."));
    Spur(QStringLiteral("CoFibuAppCreateRemote test1 ") + e.RemoteHost);
    const pid_t pid = KindStarten(e.Programm);
    try {
        Spur(QStringLiteral("CoFibuAppCreateRemote#") + e.RemoteHost);
        const TFibuHandle h{InstanzSuchen(bus, pid, e.StartSekunden, e.Programm), ComFibuApp::BusPfad};
        Spur(QStringLiteral("CoFibuAppCreateRemote ok") + e.RemoteHost);
        Aufrufen(bus, h, ComFibuApp::ifFibuApp, QStringLiteral("OpenMandant"), {a.Benutzer, a.Passwort, a.Mandant}, 600000);
        Aufrufen(bus, h, ComFibuApp::ifFibuApp, QStringLiteral("Minimize"), {}, 60000);
        Spur(QStringLiteral("CoFibuAppCreateRemote test2"));
        return std::make_unique<TBravellInstanz>(pid, h);
    } catch (const Exception& ex) {
        Spur(QStringLiteral("Exception ") + ex.Message());
        KindEnden(pid);
        throw;
    }
}

// ---- proxy mode -------------------------------------------------------------------------------

// The bus of the upstream proxy: the session bus, a bus address as it stands, or a host name
// reached through ssh and the system's bus bridge.
QDBusConnection UpstreamBus(const QString& host)
{
    if (host.isEmpty())
        return QDBusConnection::sessionBus();
    QString adresse = host;
    if (!host.contains(u'=')) {
        static const QRegularExpression erlaubt(QStringLiteral("^[A-Za-z0-9._@-]+$"));
        if (!erlaubt.match(host).hasMatch() || host.startsWith(u'-'))
            throw Exception(QStringLiteral("Der Host \"%1\" ist kein gültiger Rechnername.").arg(host));
        adresse = QStringLiteral("unixexec:path=ssh,argv1=-xT,argv2=%1,argv3=systemd-stdio-bridge").arg(host);
    }
    QDBusConnection bus = QDBusConnection::connectToBus(adresse, QStringLiteral("fernox-upstream"));
    if (!bus.isConnected())
        throw Exception(QStringLiteral("Der Bus des vorgeschalteten Fernox (%1) ist nicht erreichbar: %2").arg(adresse, bus.lastError().message()));
    return bus;
}

class TUpstreamInstanz : public TFibuInstanz {
public:
    TUpstreamInstanz(QDBusConnection bus, QString name, const TFibuHandle& h) : fBus(std::move(bus)), fName(std::move(name)), fHandle(h) { }
    TFibuHandle Handle() const override { return fHandle; }
    void Freigeben(bool noCache) override
    {
        Aufrufen(fBus, {fName, BusPfad}, ifFernox, QStringLiteral("ReleaseFibuApp"),
                 {fHandle.Dienst, QVariant::fromValue(QDBusObjectPath(fHandle.Pfad)), noCache}, 60000);
    }

private:
    QDBusConnection fBus;
    QString fName;
    TFibuHandle fHandle;
};

std::unique_ptr<TFibuInstanz> UpstreamErzeugen(const TErzeugerEinstellungen& e, const TFibuAnforderung& a)
{
    QDBusConnection bus = UpstreamBus(e.RemoteHost);
    QDBusMessage m = QDBusMessage::createMethodCall(e.UpstreamName, BusPfad, ifFernox, QStringLiteral("FibuApp"));
    m.setArguments({a.Mandant, a.Benutzer, a.Passwort, QStringLiteral("proxy: ") + a.Info});
    const QDBusMessage r = bus.call(m, QDBus::Block, 600000);
    if (r.type() == QDBusMessage::ErrorMessage)
        throw Exception(r.errorMessage());
    if (r.arguments().size() != 2)
        throw Exception(QStringLiteral("Der vorgeschaltete Fernox hat keine Instanz geliefert."));
    const TFibuHandle h{r.arguments().at(0).toString(), r.arguments().at(1).value<QDBusObjectPath>().path()};
    return std::make_unique<TUpstreamInstanz>(bus, e.UpstreamName, h);
}

// ---- the object on the bus ----------------------------------------------------------------------

class TFernoxBus : public QDBusVirtualObject {
public:
    TFernoxBus(const QDBusConnection& bus, TFibuPool& pool) : fBus(bus), fPool(pool)
    {
        // Creations take their time: a request waits for neither another's creation nor its log-in.
        fArbeiter.setMaxThreadCount(32);
        // A child started from a worker ends with that thread (PR_SET_PDEATHSIG): workers stay.
        fArbeiter.setExpiryTimeout(-1);
        // A caller that leaves the bus gives back what it still holds.
        fWaechter.setConnection(fBus);
        fWaechter.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        QObject::connect(&fWaechter, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& peer) {
            fWaechter.removeWatchedService(peer);
            fArbeiter.start([this, peer] { Verlassen(peer); });
        });
    }
    ~TFernoxBus() override { fArbeiter.waitForDone(); }

    QDBusConnection fBus;

    QString introspect(const QString& path) const override
    {
        if (path != BusPfad)
            return QString();
        return QStringLiteral(
                   "<interface name=\"%1\">"
                   "<method name=\"DefaultFibuApp\"><arg name=\"Info\" type=\"s\" direction=\"in\"/>"
                   "<arg name=\"Dienst\" type=\"s\" direction=\"out\"/><arg name=\"Pfad\" type=\"o\" direction=\"out\"/></method>"
                   "<method name=\"FibuApp\"><arg name=\"Mandant\" type=\"i\" direction=\"in\"/><arg name=\"Benutzer\" type=\"s\" direction=\"in\"/>"
                   "<arg name=\"Passwort\" type=\"s\" direction=\"in\"/><arg name=\"Info\" type=\"s\" direction=\"in\"/>"
                   "<arg name=\"Dienst\" type=\"s\" direction=\"out\"/><arg name=\"Pfad\" type=\"o\" direction=\"out\"/></method>"
                   "<method name=\"ReleaseFibuApp\"><arg name=\"Dienst\" type=\"s\" direction=\"in\"/><arg name=\"Pfad\" type=\"o\" direction=\"in\"/>"
                   "<arg name=\"NoCache\" type=\"b\" direction=\"in\"/></method>"
                   "</interface>")
            .arg(ifFernox);
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& connection) override
    {
        if (m.type() != QDBusMessage::MethodCallMessage || m.interface() == ifIntrospectable || m.path() != BusPfad)
            return false;
        if (!Sofort(m, connection))
            fArbeiter.start([this, m, connection] { Beantworten(m, connection); });
        return true;
    }

private:
    void Halten(const QString& peer, const TFibuHandle& h)
    {
        QMutexLocker lock(&fHalterCS);
        const bool neu = !fHalter.contains(peer);
        fHalter[peer].append(h);
        if (!neu)
            return;
        // The watcher lives on the program's thread; a caller gone before it watched is caught
        // by the look afterwards.
        QMetaObject::invokeMethod(&fWaechter, [this, peer] {
            fWaechter.addWatchedService(peer);
            if (!fBus.interface()->isServiceRegistered(peer).value()) {
                fWaechter.removeWatchedService(peer);
                fArbeiter.start([this, peer] { Verlassen(peer); });
            }
        }, Qt::QueuedConnection);
    }
    // False when the caller held no such handle (it gives back what it did not get).
    bool Loslassen(const QString& peer, const TFibuHandle& h)
    {
        QMutexLocker lock(&fHalterCS);
        auto it = fHalter.find(peer);
        if (it == fHalter.end())
            return false;
        const qsizetype i = it->indexOf(h);
        if (i < 0)
            return false;
        it->removeAt(i);
        return true;
    }
    void Verlassen(const QString& peer)
    {
        QList<TFibuHandle> gehalten;
        {
            QMutexLocker lock(&fHalterCS);
            gehalten = fHalter.take(peer);
        }
        for (const TFibuHandle& h : gehalten) {
            try {
                fPool.ReleaseFibuApp(h, false);
            } catch (const Exception& e) {
                Spur(QStringLiteral("ReleaseFibuApp ") + e.Message());
            }
        }
    }

    // What needs no wait is answered at once: an idle match handed out, a release that calls
    // no upstream proxy.
    bool Sofort(const QDBusMessage& m, const QDBusConnection& connection)
    {
        const QList<QVariant> a = m.arguments();
        if (m.member() == QLatin1String("FibuApp") && a.size() == 4 && a.at(0).typeId() == QMetaType::Int
            && a.at(1).typeId() == QMetaType::QString && a.at(2).typeId() == QMetaType::QString && a.at(3).typeId() == QMetaType::QString) {
            TFibuHandle h;
            try {
                if (!fPool.FibuAppOhneWarten(a.at(0).toInt(), a.at(1).toString(), a.at(2).toString(), a.at(3).toString(), h))
                    return false;
            } catch (const std::exception&) {
                return false;
            }
            Halten(m.service(), h);
            connection.send(m.createReply({h.Dienst, QVariant::fromValue(QDBusObjectPath(h.Pfad))}));
            return true;
        }
        if (m.member() == QLatin1String("ReleaseFibuApp") && !fPool.ProxyMode) {
            Beantworten(m, connection);
            return true;
        }
        return false;
    }

    void Beantworten(const QDBusMessage& m, const QDBusConnection& connection)
    {
        QDBusMessage antwort;
        try {
            const QList<QVariant> a = m.arguments();
            const auto text = [&](int i) {
                if (i >= a.size() || a.at(i).typeId() != QMetaType::QString)
                    throw Exception(QStringLiteral("%1: Argument %2 fehlt oder ist kein Text.").arg(m.member()).arg(i + 1));
                return a.at(i).toString();
            };
            TFibuHandle h;
            if (m.member() == QLatin1String("FibuApp")) {
                if (a.size() != 4 || a.at(0).typeId() != QMetaType::Int)
                    throw Exception(QStringLiteral("FibuApp erwartet Mandant, Benutzer, Passwort und Info (i, s, s, s)."));
                h = fPool.FibuApp(a.at(0).toInt(), text(1), text(2), text(3));
            } else if (m.member() == QLatin1String("DefaultFibuApp")) {
                // The default log-in is the service account's: only its own user's callers get it.
                const QDBusReply<uint> uid = connection.interface()->serviceUid(m.service());
                if (!uid.isValid() || uid.value() != ::getuid())
                    throw Exception(QStringLiteral("DefaultFibuApp steht nur Aufrufern des Benutzers offen, unter dem Fernox läuft."));
                h = fPool.DefaultFibuApp(text(0));
            } else if (m.member() == QLatin1String("ReleaseFibuApp")) {
                if (a.size() < 2 || a.size() > 3 || a.at(1).typeId() != qMetaTypeId<QDBusObjectPath>())
                    throw Exception(QStringLiteral("ReleaseFibuApp erwartet Dienst, Pfad und NoCache (s, o, b)."));
                const TFibuHandle r{text(0), a.at(1).value<QDBusObjectPath>().path()};
                // Only a caller's own hold goes back: another caller cannot free an instance in use.
                if (Loslassen(m.service(), r))
                    fPool.ReleaseFibuApp(r, a.size() == 3 && a.at(2).toBool());
                connection.send(m.createReply());
                return;
            } else {
                throw Exception(QStringLiteral("Unbekannte Methode %1.").arg(m.member()));
            }
            Halten(m.service(), h);
            antwort = m.createReply({h.Dienst, QVariant::fromValue(QDBusObjectPath(h.Pfad))});
        } catch (const Exception& e) {
            antwort = m.createErrorReply(BusFehler, e.Message());
        } catch (const std::exception& e) {
            antwort = m.createErrorReply(BusFehler, QString::fromLocal8Bit(e.what()));
        }
        connection.send(antwort);
    }

    TFibuPool& fPool;
    QThreadPool fArbeiter;
    QDBusServiceWatcher fWaechter;
    QMutex fHalterCS;
    QHash<QString, QList<TFibuHandle>> fHalter;
};

TComBusObjekt<TFernoxBus>& glbFernox()
{
    static TComBusObjekt<TFernoxBus> objekt;
    return objekt;
}
QString glbName;

} // namespace

bool Anbieten(const QDBusConnection& bus, const QString& busName, TFibuPool& pool, QString& fehler)
{
    Zuruecknehmen();
    if (!bus.isConnected()) {
        fehler = QStringLiteral("Kein Sitzungsbus erreichbar.");
        return false;
    }
    if (!glbFernox().Anbieten(std::make_unique<TFernoxBus>(bus, pool), BusPfad, QDBusConnection::SingleNode)) {
        fehler = QStringLiteral("Das Objekt %1 ist auf dem Bus schon vergeben.").arg(BusPfad);
        return false;
    }
    if (!glbFernox().Objekt()->fBus.registerService(busName)) {
        glbFernox().Zuruecknehmen();
        fehler = QStringLiteral("Der Name %1 ist auf dem Sitzungsbus schon vergeben.").arg(busName);
        return false;
    }
    glbName = busName;
    return true;
}

void Zuruecknehmen()
{
    if (glbFernox().Objekt() && !glbName.isEmpty())
        glbFernox().Objekt()->fBus.unregisterService(glbName);
    glbName.clear();
    glbFernox().Zuruecknehmen();
}

TFibuErzeuger Erzeuger(const TErzeugerEinstellungen& e)
{
    if (e.ProxyMode)
        return [e](const TFibuAnforderung& a) { return UpstreamErzeugen(e, a); };
    return [e](const TFibuAnforderung& a) { return BravellErzeugen(e, a); };
}

void KinderBeenden(int sekunden)
{
    std::set<pid_t> alle;
    {
        QMutexLocker lock(&Kinder().mutex);
        alle = std::move(Kinder().laufend);
        Kinder().laufend.clear();
    }
    for (pid_t pid : alle)
        ::kill(pid, SIGTERM);
    for (pid_t pid : alle)
        KindAbwarten(pid, sekunden);
}

} // namespace FernoxBus
