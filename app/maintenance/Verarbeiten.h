#pragma once
// The processing of entered vouchers as the administration runs it: the date proposed for a
// fiscal year, the run with its protocol and the document-date lock, and the maintenance tool
// that takes the processed mark off a selection of vouchers or puts it back. No window: the
// dialogs of FVerarbeiten and FVerarbeitenUndo fill these and call them.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>

#include <cstdint>

class TBuchungsjahr;

namespace Verarbeiten {

// Whether the logged-in user is an administrator of the system.
bool IstAdministrator();

// The date a run of the fiscal year is proposed: the end of the first return period not printed
// yet of the company's home tax office (the quarter's end for a quarterly office), never after the
// year's end; the year's end for the whole year, without an office or without such a return.
QDate VorgeschlagenesDatum(TBuchungsjahr& bj, bool ganzesJahr);

struct TLauf {
    int32_t buchungsjahrID = 0;
    QDate bis;
    // Every user's vouchers; only an administrator may ask for it.
    bool alleBenutzer = false;
    bool nurAuslaendischesFA = false;
    bool mitProtokoll = true;
    bool belegdatumssperre = false;
};

// Processes the year's vouchers up to the date, prints the protocol of the run and sets the
// document-date lock as asked. Returns the processing moment written.
TDateTime Ausfuehren(const TLauf& lauf);

// The processing protocol (list 57) of the vouchers processed at that moment in the fiscal year,
// by the current user unless alleBenutzer, through the print dialog; without the report engine's
// second pass.
void ProtokollDrucken(int32_t buchungsjahrID, TDateTime verarbeitet, bool alleBenutzer);

// The year's document-date lock moved up to the date in a transaction; a later lock stays, as
// vouchers already refused up to it must stay refused. The current fiscal year is read again.
void BelegdatumssperreSetzen(int32_t buchungsjahrID, const QDate& datum);

// The vouchers the undo tool takes: document dates (an invalid date leaves the side open), one
// account (0: all vouchers), processing moments and one document type (0: any).
struct TUndoAuswahl {
    QDate von, bis;
    int32_t kontoID = 0;
    QDateTime verarbeitetVon, verarbeitetBis;
    int32_t belegartID = 0;
};

// Undo takes the processed mark off, redo puts it back on vouchers that were processed once
// (they keep their processing moment). For administrators only, in one transaction, with a line
// in the program's protocol per voucher changed. Returns the number of vouchers changed.
int UndoRedo(const TUndoAuswahl& auswahl, bool undo);

} // namespace Verarbeiten
