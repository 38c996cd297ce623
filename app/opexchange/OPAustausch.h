#pragma once
// Open items between clients as one XML file: the export writes the document types and the
// customers' and vendors' open items with their posted movements up to a cut-off date; the import
// adds them to the open client and carries their amounts into the opening balances.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

class TfmMainFibu;

class TOPExpImpMgr {
public:
    TDateTime FExportDatum;
    bool FExportKunden = true;
    bool FExportLieferanten = true;
    QString FZahllastkonto;
    void SetZahllastkonto(const QString& v) { FZahllastkonto = v; }

    // Writes the file; errors of the records or the file end the export with their exception.
    void ExportOPtoXML(const QString& fileName);
    // The bookings of the customers' and vendors' items open at FExportDatum as a booking
    // transfer file, each followed by its counter entry against "9999"; an item rebooked to or
    // from another brings that one's bookings too. Each voucher is written once.
    void ExportOPToJournalTxt(const QString& fileName);
    // The G/L accounts' balances at FExportDatum as opening-balance lines of a booking file,
    // dated the day after, against "9999" (a VAT account against FZahllastkonto).
    void ExportEBJournalTxt(const QString& fileName);
    // Reads the file into the open client; each failing record is logged and skipped.
    static void ImportOPfromXML(const QString& fileName);
};

namespace OPAustausch {
// The menu's "Offene OP Export..." and "Offene OP Import..." entries.
void Installieren();
// The folder of the exchange files: the export folder followed by "OP", created when missing.
QString Ordner();
} // namespace OPAustausch
