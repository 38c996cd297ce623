/*
 * Talks over D-Bus to the telephony server and keeps the switch that turns its use on. Verbinden
 * gives an object only when the server is registered and its event is connected. The event carries
 * no data: neueNummer calls OnNewNumber, and the new values are available from the getters only
 * after Lesen has fetched them. The calls to the server block for up to three seconds each. Built
 * without QK_HAVE_DBUS, Verbinden returns null and the calls return false.
 */
#include "app/invoicing/EvTelefonServer.h"

#include "base/utils/Registry.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QVariantMap>
#ifdef QK_HAVE_DBUS
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusReply>
#include <QtDBus/QDBusVariant>
#endif

bool EVUseTapi = false;

const QString TRLTapiXPhone::Dienst = QStringLiteral("org.rltapi.XPhone");
const QString TRLTapiXPhone::Pfad = QStringLiteral("/XPhone");
const QString TRLTapiXPhone::Schnittstelle = QStringLiteral("org.rltapi.XPhone");

namespace {
const QString evSchluessel = QStringLiteral("\\Software\\Veltara\\EV");
// a server that hangs must not freeze the hotline desk for long
constexpr int xphoneWartezeit = 3000;
} // namespace

TRLTapiXPhone::TRLTapiXPhone(const QString& verbindung) : fVerbindung(verbindung) {}

std::unique_ptr<TRLTapiXPhone> TRLTapiXPhone::Verbinden()
{
#ifdef QK_HAVE_DBUS
    // a connection of its own per window: freeing it drops the server's events with it
    static QAtomicInt zaehler;
    // connectToBus hands back an existing connection when the name is already taken, so the
    // counter makes each name new: "rltapi-xphone-0", then "rltapi-xphone-1".
    const QString name = QStringLiteral("rltapi-xphone-%1").arg(zaehler.fetchAndAddRelaxed(1));
    // the session's address as it stands now: the bus library keeps the first one it read for the
    // whole process, and the server may have come with a later session
    const QString adresse = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection bus = adresse.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                            : QDBusConnection::connectToBus(adresse, name);
    // The order of the tests matters: interface() is null on a connection that failed, and it must
    // be checked before it is asked for the service.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(Dienst).value()) {
        // Qt keeps a named connection until it is disconnected by name, and no object exists yet
        // whose destructor would do it.
        QDBusConnection::disconnectFromBus(name);
        return nullptr;
    }
    std::unique_ptr<TRLTapiXPhone> x(new TRLTapiXPhone(name));
    // From here x owns the connection: if the signal cannot be connected, returning destroys x and
    // its destructor disconnects.
    if (!bus.connect(Dienst, Pfad, Schnittstelle, QStringLiteral("NewNumber"), x.get(), SLOT(neueNummer())))
        return nullptr;
    return x;
#else
    return nullptr;
#endif
}

TRLTapiXPhone::~TRLTapiXPhone()
{
#ifdef QK_HAVE_DBUS
    QDBusConnection::disconnectFromBus(fVerbindung);
#endif
}

void TRLTapiXPhone::neueNummer()
{
    // Calling an empty std::function throws, so an event without a handler is dropped here.
    if (OnNewNumber)
        OnNewNumber();
}

bool TRLTapiXPhone::Lesen()
{
#ifdef QK_HAVE_DBUS
    // One GetAll fetches the properties together, so number and call state come from the same
    // answer rather than from several calls.
    QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("GetAll"));
    m << Schnittstelle;
    const QDBusReply<QVariantMap> r = QDBusConnection(fVerbindung).call(m, QDBus::Block, xphoneWartezeit);
    // Nothing has been assigned up to here, so a failed read leaves the fields with their earlier
    // values.
    if (!r.isValid())
        return false;
    const QVariantMap p = r.value();
    // A property missing from the answer becomes an empty string or 0, because value() then gives
    // an invalid QVariant.
    fRefNumber = p.value(QStringLiteral("RefNumber")).toString().trimmed();
    fDestinationAddress = p.value(QStringLiteral("DestinationAddress")).toString().trimmed();
    fExactHit = p.value(QStringLiteral("ExactHit")).toInt();
    fIncomming = p.value(QStringLiteral("Incomming")).toInt();
    fConnected = p.value(QStringLiteral("Connected")).toInt();
    return true;
#else
    return false;
#endif
}

bool TRLTapiXPhone::SetDestinationAddress(const QString& nummer)
{
#ifdef QK_HAVE_DBUS
    QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Set"));
    // The D-Bus Set method expects its third argument as a variant; without QDBusVariant the
    // number would travel as a plain string and not fit the signature.
    m << Schnittstelle << QStringLiteral("DestinationAddress") << QVariant::fromValue(QDBusVariant(nummer));
    const QDBusMessage r = QDBusConnection(fVerbindung).call(m, QDBus::Block, xphoneWartezeit);
    if (r.type() != QDBusMessage::ReplyMessage)
        return false;
    // The local copy follows only after the server has confirmed, so the getter does not show a
    // number that was refused.
    fDestinationAddress = nummer;
    return true;
#else
    Q_UNUSED(nummer);
    return false;
#endif
}

bool TRLTapiXPhone::rufen(const QString& methode)
{
#ifdef QK_HAVE_DBUS
    const QDBusMessage m = QDBusMessage::createMethodCall(Dienst, Pfad, Schnittstelle, methode);
    // True means that the server replied without an error within the time limit; the content of
    // the reply is not looked at.
    return QDBusConnection(fVerbindung).call(m, QDBus::Block, xphoneWartezeit).type() == QDBusMessage::ReplyMessage;
#else
    Q_UNUSED(methode);
    return false;
#endif
}

bool TRLTapiXPhone::Dial() { return rufen(QStringLiteral("Dial")); }
bool TRLTapiXPhone::DoAccept() { return rufen(QStringLiteral("DoAccept")); }
bool TRLTapiXPhone::DoHangUp() { return rufen(QStringLiteral("DoHangUp")); }

namespace EvTelefonServer {

void EinstellungLesen()
{
    TRegistry reg(HKEY_CURRENT_USER);
    // When the key or the value is missing, EVUseTapi keeps what it had, which is false at program
    // start.
    if (reg.OpenKeyReadOnly(evSchluessel) && reg.ValueExists(QStringLiteral("UseRLTapi")))
        EVUseTapi = reg.ReadBool(QStringLiteral("UseRLTapi"));
}

void EinstellungSchreiben()
{
    // the switch holds for this run even when the user's settings cannot take it
    try {
        TRegistry reg(HKEY_CURRENT_USER);
        if (reg.OpenKey(evSchluessel, true))
            reg.WriteBool(QStringLiteral("UseRLTapi"), EVUseTapi);
    } catch (...) {
    }
}

} // namespace EvTelefonServer
