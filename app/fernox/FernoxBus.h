#pragma once
// Fernox on the session bus: the object "/VeltaraFernox" with the interface
// "Veltara.Fernox.IVeltaraFernox" (DefaultFibuApp, FibuApp, ReleaseFibuApp) under the proxy's
// well-known name, and the instances it creates: "Bravell -AUTOMATION" children found on the bus
// by their process id and logged in through their application object, or, in proxy mode,
// instances obtained from an upstream Fernox. A handed-out instance is (unique bus name, object
// path); every failure is the error reply "Veltara.Fernox.Error" with the message.

#include "app/fernox/FibuPool.h"

#include <QtCore/QString>

class QDBusConnection;

namespace FernoxBus {

inline const QString BusPfad = QStringLiteral("/VeltaraFernox");
inline const QString ifFernox = QStringLiteral("Veltara.Fernox.IVeltaraFernox");
inline const QString BusFehler = QStringLiteral("Veltara.Fernox.Error");
inline const QString StandardProgID = QStringLiteral("Fernox.VeltaraFernox");

// Offers the object for the pool on the connection and takes the name; false with the reason.
bool Anbieten(const QDBusConnection& bus, const QString& busName, TFibuPool& pool, QString& fehler);
void Zuruecknehmen();

// The creator of new instances: the main program started for automation (program, seconds to
// wait for its start) or, in proxy mode, the upstream proxy at busAdresse (empty: the session
// bus) under upstreamName.
struct TErzeugerEinstellungen {
    QString Programm;
    int StartSekunden = 180;
    bool ProxyMode = false;
    QString RemoteHost;
    QString UpstreamName;
};
TFibuErzeuger Erzeuger(const TErzeugerEinstellungen& e);

// Ends every child still running (the program's end): SIGTERM, then SIGKILL after the wait.
void KinderBeenden(int sekunden);

} // namespace FernoxBus
