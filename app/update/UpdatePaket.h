#pragma once
// Update packages and installation media. An update package ("FB-?????.zap", or a medium's
// "veltara-fibu_*.deb") is a Debian package of the program with its detached signature beside
// it. The signature is checked before anything reads the package, and only then its control
// data (package name and version) are read; versions compare as unsigned 64-bit numbers.

#include "base/utils/VersionUtils.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

// The Debian package the program ships as; a package of another name is no update of ours.
inline constexpr const char* kUpdatePaketName = "veltara-fibu";

// "2.1.3" or "2.1.3.17-1" as a version (up to four numbers; a Debian revision or suffix after
// '-', '~' or '+' is ignored); 0 when the text starts with no number.
VersionUtils::TVersion UpdateVersionAusText(const QString& text);
// The version of the running program (the version the package was built with).
VersionUtils::TVersion UpdateProgrammVersion();

struct TUpdatePaketInfo {
    bool gueltig = false;
    QString pfad;
    VersionUtils::TVersion version;
    // Why the file is no usable package (signature, format, name), as the pages show it.
    QString grund;
};

// Checks the signature of paket with the key and then reads its package name and version. With
// sha256Base64 the package's SHA-256 (base64) comes from the signature check's read.
TUpdatePaketInfo UpdatePaketLesen(const QString& paket, const QString& schluesselBase64, QString* sha256Base64 = nullptr);

// A plain package file name of the update service or a folder search: the edition's prefix,
// "-", five characters and ".zap" (no folder part, nothing more).
bool UpdatePaketNameGueltig(const QString& dateiname);

// The newest signed package among the files of ordner matching one of the masks: the highest
// version wins, the first of equal ones; files without a valid signature are never taken.
// pruefen is called with each file while it is read (the page's "Prüfen ..." line).
TUpdatePaketInfo UpdateNeuestesPaket(const QString& ordner, const QStringList& masken, const QString& schluesselBase64,
                                     const std::function<void(const QString&)>& pruefen = {});

// The result of a source check as the wizard's pages show it.
struct TUpdateQuellPruefung {
    bool ok = false;
    QString text;
    TUpdatePaketInfo paket;
};

// A folder or medium with installation data: a signed Debian package of the program in it.
TUpdateQuellPruefung UpdateQuellordnerPruefen(const QString& ordner, VersionUtils::TVersion aktuell, const QString& schluesselBase64);
// A package file, or a folder holding packages; the path of a found package is in paket.pfad.
TUpdateQuellPruefung UpdatePaketPruefen(const QString& pfad, VersionUtils::TVersion aktuell, const QString& schluesselBase64,
                                        const std::function<void(const QString&)>& pruefen = {});
