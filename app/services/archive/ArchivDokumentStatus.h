#pragma once
// The booking state of an archived document after a posting: every change of a voucher's
// document (booked, removed, moved, paid) reaches the archive through this one routine.

#include <QtCore/QString>

#include <cstdint>

class TArchivistaMgr;
class TArchivistaBeleg;
class TJournalHeader;

// The change codes callers pass with the voucher's header id.
enum TArchivStatusCode {
    ascZuordnen = 2,          // booked (also 0 and any unknown code)
    ascEntfernt = 1,          // booking removed
    ascGeaendert = 3,         // booking changed; the old barcode comes along
    ascAktualisierenWennGebucht = 4,
    ascSchreiben = 5,
    ascBezahlt = 6,
    ascUnbezahlt = 7,
};

struct TArchivStatusOptionen {
    // Barcode for code 1 (replaces the header's), the old barcode for code 3.
    QString barcode;
    bool barcodeGegeben = false;
    bool ohneWarten = false;
    bool ausCache = false;
    bool mehrfachErzwingen = false;
};

// Changes the document of the voucher with journal header id headerID. Raises
// EBelegarchivPluginException 1 (cannot be assigned), 2 (old document missing on a move) or
// 3 (document not found); server errors pass unchanged. A header id that names no voucher is
// refused, as nothing could be told to the archive.
void ArchivDokumentStatusAendern(TArchivistaMgr& mgr, int32_t headerID, int code, const TArchivStatusOptionen& opt);

// The booking fields of the voucher in the document: its date, number, first line and type
// when it alone uses the document (count below 2), "Mehrfachbuchung" when several do.
void ArchivFIBUDatenAusJournalHeader(TArchivistaBeleg& beleg, TJournalHeader& header, int anzahl);

// "PPBelegarchivBuchungenSync": every voucher of the current fiscal year's financial journal
// that carries a barcode writes its data into its document again (code 5 after Yes to the
// question whether vouchers not yet booked in the archive are synchronised too, code 4 after No).
// A failing voucher is shown; after the first one the user may stop.
void ArchivBuchungenSynchronisieren(TArchivistaMgr& mgr);
