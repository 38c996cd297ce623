#pragma once
// The protocol mail of the archive tools: a head naming time, company and user, the protocol
// files packed into one zip attachment, handed to the mail program for the support address.

#include <QtCore/QStringList>

#include <functional>

// "Datum, Uhrzeit: …", "Firma: …", "Benutzer: …" (lines ended by CR LF, the last without).
QString ArchivProtokollKopf();

// The hand-off of the finished mail: recipient, subject, body, attachment files and their names.
using TArchivProtokollVersand = std::function<void(const QString& an, const QString& betreff, const QString& text,
                                                   const QStringList& dateien, const QStringList& namen)>;

// Packs the files (relative to the first file's folder) into a temporary "Exc…" zip in that
// folder, attaches it as "BASyncLog.zip" and hands the mail to the support address ([Support]
// EMail of "Bravell.ini"). The zip is deleted afterwards, also on failure. Without files, or
// without a support address, it raises with a clear text and sends nothing.
void ArchivProtokollMailen(const QStringList& dateien, const QString& betreff, const QString& text,
                           const TArchivProtokollVersand& versand);
