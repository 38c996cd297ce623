#pragma once
// The record access of the automation server on the session bus. "/Datenbanken" is the list of
// open databases (interface "Veltara.Fibu.IDatabases"); the databases, record objects and cursors
// it hands out are objects below it with opaque names ("Veltara.Fibu.IDatabase", ".IRecord",
// ".ICursor"). A record object belongs to the caller that obtained it: no other caller reaches it,
// "Release" gives it back, and everything a caller holds is given back when it leaves the bus.
// Late binding: org.freedesktop.DBus.Properties Get/Set on a record object read and write the
// published property of that name. Null (also an empty relation) travels as an empty array of
// variants; a record-typed property is set from a record object's path, "/" clears it. Dates
// travel as "yyyy-mm-dd" or "yyyy-mm-ddThh:mm:ss", amounts as doubles (PropByName2: their
// ten-thousandths in a 64-bit integer). Every failure is an error reply "Veltara.Fibu.Error" with
// the message, and goes to the exception log.

#include <QtCore/QString>

class QDBusConnection;

namespace ComDatenbanken {

inline const QString BusPfad = QStringLiteral("/Datenbanken");
inline const QString BusFehler = QStringLiteral("Veltara.Fibu.Error");
inline const QString ifDatabases = QStringLiteral("Veltara.Fibu.IDatabases");
inline const QString ifDatabase = QStringLiteral("Veltara.Fibu.IDatabase");
inline const QString ifRecord = QStringLiteral("Veltara.Fibu.IRecord");
inline const QString ifCursor = QStringLiteral("Veltara.Fibu.ICursor");

// Offers the objects on the connection; false when the path is taken there.
bool Anbieten(const QDBusConnection& bus);
// On the session bus of the process (the automation server's).
bool AufSitzungsbusAnbieten();
// Takes the objects off the bus and gives back every record object still held.
void Zuruecknehmen();

} // namespace ComDatenbanken
