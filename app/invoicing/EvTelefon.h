#pragma once
// The telephone side of the in-house administration: how a reported number is shown, and the
// call list of a customer's administration record (newest call first, three lines a call).

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace EvTelefon {

// A number of fewer than four characters (an extension) as it is; any other as "+43 (0512) 1234":
// without country code Austrian, an Austrian local number without area code in 512 unless it
// begins with 1, the area code split off by the Austrian table and shown with its leading 0.
QString NummerAnzeige(const QString& nummer);
// The call list with the new call in front: login, then three blanks and "dd.mm.yyyy hh:nn:ss",
// then three blanks and the number; of the old list the first six lines stay; cut to 200.
QString AnruflisteErgaenzen(const QString& alt, const QString& login, const QDateTime& zeit, const QString& nummer);
// Writes the call into the call list of the customer's (address ID) administration record at once,
// in a transaction of its own; false when the customer has no administration record.
bool AnrufEintragen(int32_t kundeAdresseID, const QString& nummer, const QDateTime& zeit);

} // namespace EvTelefon
