#pragma once
// The program's shared ini-file, folder and file routines. Free functions without state; they
// report failure by their result and never raise for a missing file.

#include <QtCore/QString>

#include <cstdint>

// Reads the key from the section; an empty value falls back to the same key of section
// "Common" with the default. The file is read afresh on every call.
QString IniWertLesen(const QString& iniFile, const QString& section, const QString& key, const QString& def);
// A folder of section "Pfade" of the program's ini file, relative entries taken against the
// installation's base folder (which becomes the current folder); with a trailing separator
// unless empty.
QString PfadAusIni(const QString& key);
// As PfadAusIni, without a trailing placeholder folder "#".
QString PfadAusIniOhneRaute(const QString& key);
// Absolute against the current folder. Network names need no conversion here, so the flag
// changes nothing.
QString PfadExpandieren(const QString& path, bool unc);

// Deletes every file that matches the mask's wildcards in the mask's folder; files that cannot
// be deleted are skipped.
void DateienLoeschen(const QString& mask);
QString DateinameOhneEndung(const QString& path);
// EAssertionFailed for an empty default extension.
QString DateinameVervollstaendigen(const QString& fileName, const QString& defaultFolder, const QString& defaultExt);
// Overwrites the target only once the copy is complete.
bool DateiKopieren(const QString& source, const QString& target);
// -1 when there is no such file; ERangeError for a file of 2 GiB or more.
int32_t DateiGroesse(const QString& fileName);
// A new, empty file in the folder whose name begins with the first three characters of the
// prefix; the empty text when it cannot be created.
QString TempDateiname(const QString& folder, const QString& prefix);
