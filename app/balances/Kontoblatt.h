#pragma once
// The account sheet: for each account of a selection the movements of a period with a running
// balance, framed by opening-balance lines, carry-forward lines, closing sum lines per fiscal year
// and one total line. An account's lines are computed once per print run and kept; only the
// account's own key range of movements is read.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TKonto;
class TKontoBewegung;
class TObject;
class TUniversalFilter;
class TValueFilter;

// The options of a run, filled by the caller.
struct TStaticKontoData {
    QDate vonDatum, bisDatum;
    // "S" G/L accounts, "K" customers, "L" vendors.
    QString KontoArt = QStringLiteral("S");
    QString VonKtoNr, BisKtoNr;
    // VonKtoNr and BisKtoNr are a range of matchcodes (the address's for customers and vendors).
    bool KontoNachMatchcode = false;
    // The index of the customer, vendor or G/L account table the sheets follow (1 number,
    // 2 matchcode, or another of the table's); 0 the range's own.
    int IndexNo = 0;
    // One line per movement; false prints day or month sums.
    bool Einzelbewegungen = true;
    bool NurKontenMitBewegungen = false;
    bool mitGegenkontenDrucken = true;
    bool mitGegenkontenZeilenDrucken = false;
    bool immerGegenkontenTextDrucken = false;
    // The payment purpose and reference of the voucher after the text.
    bool VerwendungszweckDrucken = false;
    // One running balance across fiscal years.
    bool Buchungsjahruebergreifend = false;
    // No text enrichment of movement lines.
    bool QuickMode = false;
    // Adjustment print: only movements of adjustment document types are listed, everything else
    // is summed into the carry-forward.
    bool BilanzierungsAusdruck = false;
    // Only settlement movements (with open-item movements, of a settling document type).
    bool NurZahlungen = false;
    bool SeitenwechselProKonto = true;
    // Foreign currencies apart: opening balances, carry-forwards, movements and closing sums in
    // each transaction currency; the running balance stays in home currency.
    bool mit_FW = false;
    // Only lines in the account's own currency carry the first-line marks; implies mit_FW.
    bool nur_FW = false;
    bool MitFW() const { return mit_FW || nur_FW; }
    // A filter on each movement; none lists every movement.
    std::function<bool(class TBaseKontoBewegung&)> BewegungsFilter;
    // The user's account filter, a value filter of the account (TKonto); none takes every account
    // of the range.
    std::shared_ptr<TValueFilter> KontoFilter;
    // The balance at bisDatum (home currency, a vendor's credit positive) an account must reach
    // to get a sheet; 0 for every account.
    Currency Mindestbetrag;
    // The area code a customer or vendor must have to get a sheet; empty for all.
    QString BereichCodeFilter;
    // The document archive's documents of the lines print with the sheet (an active archive only).
    bool BelegArchivBelegeDrucken = false;
    // The archive's further print options and the amounts in euro: the form decides on them
    // ("KontoBlattDruckInfo"), the sheet's lines stay the same.
    bool BelegArchivBuchungskopfDrucken = false, BelegArchivExterneUIDStattBelegnummerDrucken = false,
         BelegArchivKontoblattNichtDrucken = false, BelegArchivPDFMitLinks = false, BelegArchivVertraulicheDrucken = false;
    bool inEuro = false;
    bool DebugOutput = false;
    // Set by the computation when it is made: the client's document archive (or its light
    // variant) is active.
    bool BelegArchivAktiv = false;
    // The number of distinct archive ids of the account the sheet gave last.
    int AktuelleAnzahlBelege = 0;
};

// One line of a sheet. Soll and Haben in the line's currency, the running amounts in home
// currency.
struct TKontoBlattDetailData {
    // "E" opening balance, "V" carry-forward, "D" movement or day/month sum, "S" closing sum of a
    // fiscal year, "U" account total after a single closing sum with currencies apart, "G" account
    // total otherwise.
    QString DatenTyp;
    int32_t KontoBewegung_ID = 0;
    QDate BelegDatum;
    QString Belegnummer;
    QString Buchungstext;
    Currency Soll, Haben;
    // The currency of Soll and Haben: its id and short code.
    int32_t WaehrungID = 0;
    QString Waehrung;
    Currency SollUmsatz, HabenUmsatz, Saldo;
    // What the line added to the running amounts, in home currency.
    Currency SollHeim, HabenHeim;
    QString GegenKontoKtonr;
    int32_t GegenkontoID = 0;
    // The contra movements of a split posting (more than one), comma-separated.
    QString GegenKontoIDs;
    bool ErsterUmsatz = false;
    bool ErsteZeileInNeuemJahr = false;
    bool ErsteZeileAufKonto = false;
    bool IstGegenkontoZeile = false;
    // An ordinary movement line of a sheet with contra lines: its movement borrows the VAT data
    // of its contra movement.
    bool IstUVAUUpdate = false;
    // The line belongs to a document type of adjustment bookings.
    bool UmNachbuchung = false;
    // A movement line hidden because it carries no amount (an automatic exchange-difference
    // line, or an input-tax line without amount).
    bool NullZeileFiltern = false;
    // TBuchtyp of the line's movement; every line of a VAT collective account counts as tax.
    int Buchungstyp_Nr = 0;
    // The document-archive id of the journal entry (with an active archive).
    QString ExterneUID;
};

// One archived document of a sheet: its external id, its page count and the first line of the
// account that shows it (index into the account's lines).
struct TKontoBlattDetailBelegArchivData {
    QString BelegID;
    int Seiten = 0;
    size_t Zeile = 0;
};
// One page of an archived document.
struct TKontoBlattArchivSeite {
    QString BelegID;
    int Seite = 0, Seiten = 0;
    const class QImage* Picture = nullptr;
};

// A page's picture as the forms' image fields read it ("Picture"): PNG bytes, empty without one.
QByteArray ArchivSeitenBild(const QImage* bild);

// The document archive's documents through its public functions: the ids loaded into its cache
// in groups of 19 a call, and a document from that cache (none when the archive has none).
// Without the archive's functions both raise EValidationViolation: not available yet.
void ArchivBelegeVorladen(const std::vector<QString>& ids);
class IGenericBeleg* ArchivBelegAusCache(const QString& id);

// The lines of one account.
struct TOneKontoCache {
    QString Ktonr, Bezeichnung;
    std::vector<TKontoBlattDetailData> Zeilen;
    // The archive ids of the lines, each once.
    std::vector<QString> BAUsedBarcodes;
    // The documents of those ids, made on first request.
    std::optional<std::vector<TKontoBlattDetailBelegArchivData>> BAList;
};

class TKontoBlattBerechnung {
public:
    TKontoBlattBerechnung();
    ~TKontoBlattBerechnung();

    TStaticKontoData StaticData;

    // The lines of an account (by account row id), computed on first request and kept for the
    // run. A cancelled computation raises EAbort and keeps nothing, so a later job never gets a
    // truncated sheet.
    const TOneKontoCache& Konto(int32_t kontoID);
    // The sheet's filter over the customers, vendors or G/L accounts it reads: its value filter
    // holds the range as a range condition on "Ktonr" (by matchcode on "Adresse_Matchcode", for
    // G/L accounts "Matchcode"), which also bounds the key range, and the user's account filter;
    // with kopf its hook is the head filter OnKopfFilter. gefragt, when given, counts the accounts
    // the head filter is asked about (those the value filter let through).
    std::unique_ptr<TUniversalFilter> UniversalFilter(bool kopf, int* gefragt = nullptr) const;
    // The head filter: the instance (customer, vendor, G/L account or account) gets a sheet when
    // its account is of the sheet's kind and KontoDrucken says so.
    void OnKopfFilter(TObject* sender, TObject* instance, bool& displayIf) const;
    // The account rows of the selection (range and account filter) in the order of IndexNo,
    // without one in number order, or in matchcode order for a matchcode range.
    std::vector<int32_t> Konten() const;
    // The account check before a print, read under the whole filter: whether the selection holds
    // an account at all, and the first one in that order that gets a sheet (0: none); the scan
    // ends there.
    struct TKontenPruefung {
        bool EinKonto = false;
        int32_t Erstes = 0;
    };
    TKontenPruefung PruefeKontoblattKonten() const;
    // Whether the account gets a sheet at all: a movement in the period, else (unless
    // NurKontenMitBewegungen) any account, but for a period from the first day of the current
    // fiscal year only one with an opening balance; then Mindestbetrag and BereichCodeFilter.
    bool KontoDrucken(int32_t kontoID) const;
    // The accounts that get a sheet, read under the whole filter, in the order of Konten().
    std::vector<int32_t> DruckKonten() const;
    void ClearAllCache();
    // The archive documents of an account's sheet, in line order, each once, when its documents
    // print (an active archive and BelegArchivBelegeDrucken); made once per account.
    const std::vector<TKontoBlattDetailBelegArchivData>& PipeNeedsDataBA(int32_t kontoID);
    // The pages of a document; valid until the next call.
    const std::vector<TKontoBlattArchivSeite>& PipeNeedsDataBAS(const TKontoBlattDetailBelegArchivData& beleg);
    // The movement of a line, read on demand through one record shared by all lines and adjusted
    // in memory only: a contra-account line answers its movement from the sheet's side, a line
    // that borrows its contra movement's VAT data answers with that data. None for a line without
    // movement. The answer is valid until another line is asked; erzwingen reads it again.
    TKontoBewegung* KontoBewegung(const TKontoBlattDetailData& z, bool erzwingen = false);
    // Asked between movements; true stops the account's computation (a cancelled print).
    std::function<bool()> Abgebrochen;
    // Progress by date position: the fraction of the period read so far (0..1). Progress and the
    // cancel check start one second into an account, so short sheets do not flicker.
    std::function<void(double)> Fortschritt;
    // Monotonic milliseconds for that second; none takes the steady clock.
    std::function<int64_t()> Uhr;

private:
    // The account rows the filter lets through, in the order of Konten(), until weiter answers
    // false.
    void kontenLesen(TUniversalFilter& filter, const std::function<bool(int32_t)>& weiter) const;
    void berechne(int32_t kontoID, TOneKontoCache& c);
    // Split postings as one line per contra account, each with its running balance.
    // opZusKontoID: the sheet's account when it is the open-item collection account, else 0.
    void erzeugeGegenkontoZeilen(std::vector<TKontoBlattDetailData>& zeilen, int32_t opZusKontoID);
    // Contra accounts repeat on every sheet: their numbers and short texts are read once per run.
    const std::pair<QString, QString>& kontoTexte(int32_t kontoID);
    QString ktonr(int32_t kontoID) { return kontoTexte(kontoID).first; }
    QString kurztext(int32_t kontoID) { return kontoTexte(kontoID).second; }
    std::map<int32_t, std::unique_ptr<TOneKontoCache>> DataListListCache;
    // The shared movement record and the line whose reading it holds (by the movement and the
    // marks that adjust it, so that a differently marked line never gets another's adjustment).
    std::unique_ptr<TKontoBewegung> fDetailKontoBewegung;
    struct TDetailFuer {
        int32_t id = 0, gegenkontoID = 0;
        bool gegenkontoZeile = false, uvaUpdate = false;
        bool operator==(const TDetailFuer&) const = default;
    };
    std::optional<TDetailFuer> fDetailFuer;
    std::map<int32_t, std::pair<QString, QString>> fKontoTexte;
    // The account row and movement test the selection read for an account that gets a sheet; its
    // sheet takes them over instead of reading them again.
    struct TVorab {
        std::unique_ptr<TKonto> konto;
        bool bewegung = false;
    };
    mutable std::map<int32_t, TVorab> fVorab;
    std::vector<TKontoBlattArchivSeite> BASDataList;
};

// The computation of the account sheet being printed; none outside a print.
TKontoBlattBerechnung*& glbKontoBlattBerechnung();

namespace Bilanzlisten {

// The printed lines of a booking text: a line feed, and every 30th character since the last
// break, begin a new one.
int BuchungstextZeilen(const QString& text);
// What a sheet's line adds to its band (report units) and the height of the line after it, from
// their texts; none: no current line, or none after it.
void KontoblattZeilenHoehe(const QString* text, const QString* naechster, double& hoehe, double& naechste);

} // namespace Bilanzlisten
