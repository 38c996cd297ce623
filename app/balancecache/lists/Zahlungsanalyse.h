#pragma once
// The options of the payment analysis of customers' and vendors' open items on a relative day
// axis around a base date: their check, the run of days (bucket) a date falls into, the bucket's
// label and the due date of an open item by the due-date rule of its account kind.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

enum TZalungsanalyseArt : int32_t { zaVorschau = 0, zaAnalyse = 1, zaListe = 2 };

// The due date an open item gets: net, discount period 1 or 2.
enum TZAFaelligkeitsArt : int32_t { zfaNetto = 0, zfaSkonto1 = 1, zfaSkonto2 = 2 };

// One open item of a run of days.
struct TZahlungsanalyseOPItem {
    int32_t OPHeader_ID = 0;
    TDateTime Datum;
    Currency Betrag, Skonto, SkontoDiff, Zahlung, Verlust, VerlustAbFaelligkeit;
    // Days from the value date to the payment day, and from the net due date.
    int32_t Zahltage = 0, ZahltageAbFaelligkeit = 0;
    TZAFaelligkeitsArt FaelligkeitsArt = zfaNetto;
    // The payment list: the item's currency, in which its amounts stand.
    QString Waehrung;
};

// One run of days (bucket) of an account.
struct TZahlungsanalyseItem {
    // The payment list: the currency of the run, in which its amounts stand; else empty.
    QString Waehrung;
    int32_t RelTage = 0;
    TDateTime Datum;
    QString VonBis_Text;
    int32_t Anzahl_OP = 0;
    Currency Betrag, Skonto, SkontoDiff, Zahlung, Verlust, VerlustAbFaelligkeit;
    std::vector<TZahlungsanalyseOPItem> OPListe;
};

// One account with its runs of days in day order and its sums per dunning level and block.
struct TZahlungsanalyseKonto {
    // 0 for the total of an account kind.
    int32_t Konto_ID = 0;
    int KontoArt = 0;
    int32_t Anzahl_OP = 0;
    // The days to payment over the items (analysis only).
    int32_t MinZahltage = 0, MaxZahltage = 0;
    double Durchschnitt_Zahltage = 0;
    Currency Betrag, Skonto, SkontoDiff, Zahlung, Verlust, VerlustAbFaelligkeit;
    std::vector<TZahlungsanalyseItem> SummenListe;
    // The group of the index the accounts were read in (nation, postcode, group, ...), as code
    // and as label with code and name; empty when the account has none.
    QString GruppenCode, GruppenBezeichnung;
    // Level 1 to 9 (another level is a range error); block by its number, 5 is no block.
    Currency LBetragMahnstufe(int stufe) const;
    Currency LBetragMahnsperre(int sperre) const;
    // The amounts (or discounts) of the runs between the days of the two dates, in home currency.
    Currency SummeInland(bool skonto, TDateTime bisDatum, TDateTime vonDatum, const class TZahlungsanalyseStatic& z) const;
    std::array<Currency, 9> Mahnstufen {}, Mahnsperren {};
};

class TZahlungsanalyseStatic {
public:
    // The runs of an entry by currency (the payment list only), day and, in the analysis, item.
    using TLaeufe = std::map<std::tuple<QString, int32_t, int32_t>, TZahlungsanalyseItem>;
    // The dates start empty.
    TZahlungsanalyseStatic();
    TDateTime BasisDatum;
    // For the print form: whether a document archive (or its file variant) is active, taken at
    // creation; the external id for the voucher number and a PDF with links to the documents.
    bool BelegArchivAktiv = false, BelegArchivExterneUIDStattBelegnummerDrucken = false, BelegArchivPDFMitLinks = false;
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

    // Per account of the customers (FuerKunden) or vendors, or as one total per account kind:
    // the forecast puts the open items into runs of days of their due dates with the discount
    // still to be taken on the base date; the analysis gives each settled item its run with the
    // days to payment and the interest lost at Prozent a year. With a key date the items count as
    // they stood on it; an instalment plan splits a forecast item into what each instalment still
    // asks. The payment list puts each item into the run of the day a payment (vendors) or
    // collection (customers) proposal would pay it on the base date, with what it would pay and
    // the discount it would take, in the item's currency and with runs per currency.
    void BerechneListe();
    TDateTime OPStichtag;
    // Interest per year, in percent.
    double Prozent = 0;
    // 0: no limit; else an account's items stop after this many counted ones.
    int32_t MaxAnzahlOPs = 0;
    // The index of the customers or vendors the accounts are read in, which also gives their
    // group; 253 by loss, 254 by the mean and 255 by the most days to payment, each descending
    // (read in index 0).
    int KontoKeyNo = 1;
    bool mitKunden = true, mitLieferanten = true;
    // The user's stored filters (not owned) of the accounts read per account and of the items;
    // none passes every one.
    class TValueFilter* KontoFilter = nullptr;
    class TValueFilter* OPFilter = nullptr;
    // The published loss is the one counted from the due date.
    bool NurVerlustAbFaelligkeit = false;
    // Handed to the print form only.
    int32_t InTagen1 = 0, InTagen2 = 0, InTagen3 = 0;
    Currency VerlustVon(const TZahlungsanalyseKonto& k) const { return NurVerlustAbFaelligkeit ? k.VerlustAbFaelligkeit : k.Verlust; }
    const std::vector<TZahlungsanalyseKonto>& KontoListe() const { return fKonten; }
    // The total entry of an account kind (0 customers, 1 vendors); none when it was not computed.
    const TZahlungsanalyseKonto* LZahlungsanalyseKonto(int kontoart) const;

private:
    // Adds one open item to the entry and its runs; whether it counted.
    bool posten(TZahlungsanalyseKonto& k, TLaeufe& laeufe, class TOPHeader& h);
    // Adds one entry of an item (the item or one of its instalments) to its run and the account.
    void buchen(TZahlungsanalyseKonto& k, TLaeufe& laeufe, class TOPHeader& h,
                TZahlungsanalyseOPItem& e);
    // Whether an item belongs to the entry's selection.
    bool gewaehlt(class TOPHeader& h, bool proKonto) const;
    TZahlungsanalyseKonto konto(int32_t kontoID, int kontoart);
    // The accounts of the customers or vendors in the index KontoKeyNo, those with items.
    template <class R>
    void kontenLesen();
    TZahlungsanalyseKonto summe(int kontoart);
    std::array<int, 2> fMitSkonto {0, 0};
    std::vector<TZahlungsanalyseKonto> fKonten;
};
