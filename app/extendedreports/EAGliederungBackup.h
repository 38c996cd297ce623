#pragma once
// Backup and restore of all report structures of a client in one archive (".bwa"): each
// structure travels as a template archive under "GLD" with its lines' own format sets and the
// evaluations that belong to it; "gld.info" lists them in restore order (basis structures first,
// form layouts last) with the links to their standard templates; each format set travels as its
// exchange file under "FMT" ("fmt.info"), each column definition as its text file under "SPA"
// ("spa.info"), and "ausw.info" keeps the template links of the other evaluations; "FBGLBGLD"
// carries the user's template folders they follow. A restore reads every part of the archive
// before it writes, refuses entries that lead out of its folder, never replaces a template folder
// that exists, and writes everything in one transaction, so that a damaged part leaves the client
// as it was.

#include <QtCore/QString>
#include <QtCore/QStringList>

class TEAGliederungBackup {
public:
    void SetFileName(const QString& name) { FFileName = name; }
    QString FileName() const { return FFileName; }

    // Writes the archive; an older file of the name is replaced only once the new one is complete.
    void StartBackup();
    // Reads the archive into the client; with vorherLeeren every structure, evaluation and format
    // set of the client goes first, in the same transaction, once the archive has been checked.
    void StartRestore(bool vorherLeeren = false);
    // What the last run could not take along, one line each.
    const QStringList& Hinweise() const { return FHinweise; }

    // Removes every structure, evaluation and format set of the client in one transaction.
    static void AlleLoeschen();

private:
    QString FFileName;
    QStringList FHinweise;
};
