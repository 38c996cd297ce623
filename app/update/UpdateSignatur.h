#pragma once
// The check of an update package before the update stops anything: the package must carry a
// detached Ed25519 signature (libsodium, pre-hashed over the whole file) by the release key
// whose public half is a setting of the program's ini file.

#include <QtCore/QString>

// Section and key in Bravell.ini; the value is the base64 text of the 32-byte public key.
inline constexpr const char* kUpdateIniSektion = "Aktualisierung";
inline constexpr const char* kUpdateIniSchluessel = "SignaturSchluessel";
// The public release key the program ships with; an installation may set another one.
inline constexpr const char* kUpdateSchluesselStandard = "6hwfLtfwzDhzIGR6XFQQr2yEfgAzabZMb8e0fLuc4UE=";
// The signature lies beside the package under the package's name with this extension.
inline constexpr const char* kSignaturEndung = ".sig";

struct TUpdateSignaturErgebnis {
    bool gueltig = false;
    // Why the package was refused, as the wizard shows it; empty when the signature is good.
    QString grund;
};

// The public key from the ini file of the program folder, the shipped one when none is set.
QString UpdateSignaturSchluessel(const QString& iniDatei);

// Checks paket against the signature file signatur (empty: paket + ".sig") with the base64
// public key. Reads the package once in blocks; never changes a file. With sha256Base64 the
// package's SHA-256 (base64) comes from the same read, on a second thread; it is empty when the
// check ended before the package was read whole.
TUpdateSignaturErgebnis UpdatePaketSignaturPruefen(const QString& paket, const QString& signatur, const QString& schluesselBase64,
                                                   QString* sha256Base64 = nullptr);

// Signs paket with a base64 secret key into paket + ".sig" (the release tool's half; the tests
// sign with a key pair of their own). Raises Exception on any failure.
void UpdatePaketSignieren(const QString& paket, const QString& geheimerSchluesselBase64);
