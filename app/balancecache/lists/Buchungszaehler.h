#pragma once
// The booking counter of the evaluations: for a document-date range, the bookings of the client
// (account movements, journal lines or journal entries) and the accounts that carry them, split by
// account kind.

#include "base/utils/Rtl.h"

#include <cstdint>

enum TBuchungszaehlerMode : int32_t { zmKontobewegungen = 0, zmZeilen = 1, zmHeader = 2 };

class TBuchungszaehlerStatic {
public:
    // Counts from zero on every run.
    void StarteBerechnung();

    TDateTime Von_Datum, Bis_Datum;
    TBuchungszaehlerMode ZaehleZeilen = zmKontobewegungen;
    Currency Kosten_Pro_Buchung;

    int32_t Anzahl_Buchungen() const { return fBuchungen; }
    int32_t Anzahl_Konten() const { return fKonten; }
    int32_t Anzahl_Kundenkonten() const { return fKunden; }
    int32_t Anzahl_Lieferantenkonten() const { return fLieferanten; }
    int32_t Anzahl_Sachkonten() const { return fSach; }

private:
    int32_t fBuchungen = 0, fKonten = 0, fKunden = 0, fLieferanten = 0, fSach = 0;
};
