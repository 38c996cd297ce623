#pragma once
// The credentials the program keeps in records of a client (the tax office's participant id,
// user id and PIN, the survey portal's user and password, an address's PDF password): the
// record's field holds a mark and the handle of an entry of the system database (SGeheimnis),
// whose value is encrypted with the installation's key (DGeheimnis, AES-256-GCM) and bound to its
// handle and purpose. A copy or a backup of the client carries neither the value nor the key.

#include <QtCore/QString>

namespace DTresor {

// The length of a reference (mark and handle): it fits every credential field of 25 characters.
constexpr int VerweisLaenge = 23;

// The field's text is such a reference.
bool IstVerweis(const QString& gespeichert);

// Stores klar for zweck (the field it belongs to, bound into the cipher text) under a new
// handle and returns the text for the record's field; an empty klar gives an empty text. Raises
// when the system database is closed or the key cannot be had.
QString Speichern(const QString& zweck, const QString& klar);

// The clear text behind a reference; raises EGeheimnisUnlesbar naming was when the entry is
// missing (a client of another installation) or another key encrypted it.
QString Lesen(const QString& zweck, const QString& gespeichert, const QString& was);

// A one-time step of the installation, named by marke, has run; records that it ran.
bool Erledigt(const QString& marke);
void Erledigen(const QString& marke);

} // namespace DTresor
