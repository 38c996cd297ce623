#pragma once
// The options of the payment analysis of customers' and vendors' open items on a relative day
// axis around a base date: their check, the run of days (bucket) a date falls into, the bucket's
// label and the due date of an open item by the due-date rule of its account kind.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>

enum TZalungsanalyseArt : int32_t { zaVorschau = 0, zaAnalyse = 1, zaListe = 2 };

// The due date an open item gets: net, discount period 1 or 2.
enum TZAFaelligkeitsArt : int32_t { zfaNetto = 0, zfaSkonto1 = 1, zfaSkonto2 = 2 };

class TZahlungsanalyseStatic {
public:
    TDateTime BasisDatum;
    int32_t SummeUeberTage = 1;
    int32_t MaxDarueber = 99999;
    int32_t MaxDarunter = 99999;
    bool NachKonten = true;
    TZalungsanalyseArt Zahlungsanalyse = zaVorschau;
    // The empty date leaves the range open at that end.
    TDateTime OPDatum_Von, OPDatum_Bis;
    bool OPDatumFilterIstZahldatum = false;
    bool FuerKunden = true;

    // The due-date rule of an account kind (0 customers, 1 vendors): 0 net, 1 discount 1,
    // 2 discount 2 (or 1), 3 the item's date.
    void SMitSkonto(int kontoart, int regel);
    int LMitSkonto(int kontoart) const;
    int FaelligkeitsArt_Kunden() const { return LMitSkonto(0); }
    int FaelligkeitsArt_Lieferanten() const { return LMitSkonto(1); }

    // Raises the first violated rule; opens empty date bounds and swaps reversed ones.
    void DatePruefen();
    // The bucket of a date: its distance from the base date, bounded, in runs of
    // SummeUeberTage days (days 1 to 7 of runs of 7 give 7, days -6 to 0 give -7).
    int32_t RelTage(TDateTime datum) const;
    // A bucket's label: empty for the one that collects everything earlier.
    QString VonBisText(int32_t relTage) const;

    // The due date of an open item by the rule of its account kind, and the kind of due date.
    struct TOPTermine {
        TDateTime opDatum, valuta;
        int32_t nettoTage = 0, skontoTage1 = 0, skontoTage2 = 0;
    };
    TDateTime Faelligkeit(int kontoart, const TOPTermine& op, TZAFaelligkeitsArt& art) const;

private:
    std::array<int, 2> fMitSkonto {0, 0};
};
