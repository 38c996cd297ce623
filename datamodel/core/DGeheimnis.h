#pragma once
// The key of the stored credentials (client password, mail, archive and workflow access) and
// their encryption (AES-256-GCM). The key lies in a file of the installation, outside every
// database folder: readable by the users who may read the program folder, writable by its owner
// only. A backup of a client folder thus never carries the key of its credentials.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// A stored credential that the key at hand does not open (another installation's key, a lost
// key, damaged bytes); its message says which credential and which key file.
QK_DECLARE_EXCEPTION(EGeheimnisUnlesbar, Exception);

namespace DGeheimnis {

constexpr int NonceLaenge = 12;
constexpr int TagLaenge = 12;

// The key file. The program sets the one of its installation at start; unset it is the file of
// the user's settings folder that earlier versions used.
QString SchluesselDatei();
void SetSchluesselDatei(const QString& file);
// The name of the key file in the installation's program folder.
QString SchluesselDateiName();
// The per-user key file of earlier versions; only read, to take over what it encrypted.
QString AlteSchluesselDatei();

// Encrypts clear (not empty) with the key, creating the key file when missing; the nonce is
// never all zero bytes. Raises when the key cannot be created or read.
void Verschluesseln(const QByteArray& klar, const QByteArray& aad, QByteArray& nonce, QByteArray& geheim,
                    QByteArray& tag);
// Decrypts with the key, else with the key of earlier versions; raises EGeheimnisUnlesbar
// naming was when neither opens it.
QByteArray Entschluesseln(const QByteArray& nonce, const QByteArray& geheim, const QByteArray& tag,
                          const QByteArray& aad, const QString& was);

} // namespace DGeheimnis
