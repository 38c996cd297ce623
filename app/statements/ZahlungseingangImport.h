#pragma once
// The import of a statement folder: every statement file found is read, its turnovers evaluated
// and stored as one statement, and the file moved into the folder's "bak" sub-folder; a bank's
// original is never lost.

#include <QtCore/QStringList>

#include <cstdint>
#include <vector>

struct TZahlungseingangImportErgebnis {
    int dateien = 0;       // statement files imported
    int umsaetze = 0;      // turnovers stored
    QStringList meldungen; // what the protocol shows
};

// Reads the statement files of ordner for the house bank (0: the one each statement names),
// keeping the ignore list (sorted, case-insensitive) up to date. Files named in fertig are known
// to be complete and read however new they are.
// Archives are unpacked when entpacken is set or the folder holds "Bankautomatik.cfg"; there
// its value ZIPMask of section Config, when empty, leaves them packed.
TZahlungseingangImportErgebnis ZahlungseingangOrdnerImportieren(const QString& ordner, int32_t hausbankID, QStringList& ignoreList,
                                                                const QStringList& fertig = {}, bool entpacken = true);

// A converter's statement written to stdout: the file it was stored in (folder and name).
struct TKonverterAusgabe {
    QString ordner, name;
};

// Runs every executable file of the folder (by name, without arguments, in that folder), each
// for at most zeitlimitMs; one that runs longer is stopped. A statement a converter writes to
// stdout is stored in zielOrdner (camt documents in its "CAMT" subfolder) under a new name.
// Failures are reported in meldungen and the next converter runs.
std::vector<TKonverterAusgabe> KonverterAusfuehren(const QString& ordner, const QString& zielOrdner, int zeitlimitMs,
                                                   QStringList& meldungen);

// The limits of a statement archive: entries and unpacked bytes.
constexpr int kArchivMaxEintraege = 1000;
constexpr qint64 kArchivMaxBytes = 50 * 1024 * 1024;

// Unpacks the archive's files flat into its folder under unused names; refuses (and writes
// nothing) for absolute or ".." entries, too many entries or more unpacked bytes than allowed.
// entpackt receives the names written.
bool StatementArchivEntpacken(const QString& ordner, const QString& name, QStringList& meldungen, QStringList* entpackt = nullptr);

// A name in ziel that no file has yet: name, else name with " (n)" before the extension.
QString EindeutigerDateiname(const QString& ziel, const QString& name);
