#pragma once
// The application object of the automation server on the session bus: "/FibuApp", interface
// "Veltara.Fibu.IFibuApp", with OpenMandant (user, password, client number) and Minimize. Every
// instance started for automation offers it under its own unique bus name, so that a proxy that
// started several instances talks to each of them directly. A failed log-in answers with the error
// "Veltara.Fibu.Error" and the text "Anmeldung gescheitert." with the user and the client.

#include <QtCore/QString>

class QDBusConnection;

namespace ComFibuApp {

inline const QString BusPfad = QStringLiteral("/FibuApp");
inline const QString ifFibuApp = QStringLiteral("Veltara.Fibu.IFibuApp");

// The text of a failed log-in, as the caller gets it.
QString AnmeldungGescheitert(const QString& anmeldename, int mandant);

// Offers the object on the connection; false when the path is taken there.
bool Anbieten(const QDBusConnection& bus);
bool AufSitzungsbusAnbieten();
void Zuruecknehmen();

} // namespace ComFibuApp
