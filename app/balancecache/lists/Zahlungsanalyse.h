#pragma once
// The options of the payment analysis of customers' and vendors' open items on a relative day
// axis around a base date: their check, the run of days (bucket) a date falls into, the bucket's
// label and the due date of an open item by the due-date rule of its account kind.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

enum TZalungsanalyseArt : int32_t { zaVorschau = 0, zaAnalyse = 1, zaListe = 2 };

// The due date an open item gets: net, discount period 1 or 2.
enum TZAFaelligkeitsArt : int32_t { zfaNetto = 0, zfaSkonto1 = 1, zfaSkonto2 = 2 };

// One open item of a run of days.
struct TZahlungsanalyseOPItem {
    int32_t OPHeader_ID = 0;
    TDateTime Datum;
    Currency Betrag, Skonto, Zahlung;
    TZAFaelligkeitsArt FaelligkeitsArt = zfaNetto;
};

// One run of days (bucket) of an account.
struct TZahlungsanalyseItem {
    int32_t RelTage = 0;
    TDateTime Datum;
    QString VonBis_Text;
    int32_t Anzahl_OP = 0;
    Currency Betrag, Skonto, Zahlung;
    std::vector<TZahlungsanalyseOPItem> OPListe;
};

// One account with its runs of days in day order and its sums per dunning level and block.
struct TZahlungsanalyseKonto {
    int32_t Konto_ID = 0;
    int KontoArt = 0;
    int32_t Anzahl_OP = 0;
    Currency Betrag, Skonto, Zahlung;
    std::vector<TZahlungsanalyseItem> SummenListe;
    // Level 1 to 9 (another level is a range error); block by its number, 5 is no block.
    Currency LBetragMahnstufe(int stufe) const;
    Currency LBetragMahnsperre(int sperre) const;
    // The amounts (or discounts) of the runs between the days of the two dates, in home currency.
    Currency SummeInland(bool skonto, TDateTime bisDatum, TDateTime vonDatum, const class TZahlungsanalyseStatic& z) const;
    std::array<Currency, 9> Mahnstufen {}, Mahnsperren {};
};

class TZahlungsanalyseStatic {
public:
    // The dates start empty.
    TZahlungsanalyseStatic();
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

    // The due-date forecast per account of the customers (FuerKunden) or vendors: their open
    // items in runs of days of their due dates, with the discount still to be taken on the base
    // date. The payment-behaviour analysis, the payment list, totals per account kind, a key
    // date and instalment plans say that they are not available yet.
    void BerechneListe();
    TDateTime OPStichtag;
    const std::vector<TZahlungsanalyseKonto>& KontoListe() const { return fKonten; }

private:
    TZahlungsanalyseKonto konto(int32_t kontoID, int kontoart);
    std::array<int, 2> fMitSkonto {0, 0};
    std::vector<TZahlungsanalyseKonto> fKonten;
};
