#pragma once
// Whole booking transfer files: the documents of a date range (or one document) written with the
// document types and accounts they use, and such a file read into the open client with the links
// between its records set again once the whole file is in.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>

class TBuchungsjahrKopie {
public:
    // Answers how many journal headers were written. singleID -1 writes every qualifying document
    // of von..bis into an emptied file; any other value appends only that document, whatever its
    // date. A null abErstellungsdatum sets no creation threshold.
    static int32_t ExportBuchungen(const QString& fileName, TDateTime von, TDateTime bis, TDateTime abErstellungsdatum,
                                   bool NurUmbuchungen, bool stammdaten, int32_t singleID);
    // The rebookings of the current fiscal year into an emptied file.
    static int32_t ExportUmbuchungen(const QString& fileName, bool stammdaten);
    // Records stored before an error stay stored; the running flag, the snapshot and the
    // configuration are always given back.
    static void ImportBuchungen(const QString& fileName);
    // Clears the journal-header and account-movement links of fixed assets whose record no
    // longer exists; a link whose record is there stays.
    static void AFA_JouHead_Loeschen();
};
