#pragma once
// The demo data of the open client: its financial journal as booking lines with their cost lines
// ("Journal.txt") and the opening balances of its earliest fiscal year ("EBJournal.txt"), both in
// the booking-file import's own text form, so a demo client can be built from them. Both files
// are complete before either replaces an earlier export.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class TBaseJournalHeader;

QK_DECLARE_EXCEPTION(EDemoDatenExport, Exception);

class TDemoDatenExport {
public:
    // The target folder; a path separator is appended when missing.
    void SetDestDir(const QString& dir);
    const QString& DestDir() const { return FDestDir; }
    // Writes both files.
    void Start();
    // The lines of one voucher: booking lines, each followed by its cost lines.
    QStringList ExportiereBeleg(TBaseJournalHeader& kopf);
    // The booking text as the import reads it: a line break as the four characters "\r\n".
    static QString Buchungstext(const QString& text);
    int Belege() const { return fBelege; }

private:
    QStringList exportiereJournal();
    QStringList exportiereEB();
    QString FDestDir;
    int fBelege = 0;
};

namespace DemodatenExport {
// The service menu's "DemodatenExport": the files into "DemoDaten" below the export folder.
void Installieren();
void Entfernen();
} // namespace DemodatenExport
