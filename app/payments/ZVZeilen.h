#pragma once
// The lines and details of a payment, collection or dunning run: an open item goes into the
// sibling run of its payment kind, into a line of its account, bank connection and currency, as
// a detail with its proposal movements; the split of a line group by the run's number of items
// per line, the SEPA and payment-release checks of a line, the clean-up of empty lines and runs
// and the recomputation of the stored run totals.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TbetragRec;
class TKonto;
class TOPBerechnungItem;
class TOPHeader;
class TZahlungsverkehr;
class TZahlungsverkehrZeile;
class TZahlungsZeileDetail;

namespace ZVLauf {

// How an item finds its line: a new one, an existing one of its group, or an existing automatic
// one (new lines then become automatic lines).
enum TZVZeilenArt : int32_t { zaNeueZeile = 0, zaErweitern = 1, zaAutomatik = 2 };

struct TZVZeileErgebnis {
    int32_t zeileID = 0;
    int32_t detailID = 0;
    int32_t kontoID = 0;
    // The run the line landed in (a sibling of the run passed in when the kind asked for one).
    int32_t laufID = 0;
    // The line group could not be split again by the run's number of items per line.
    bool aufteilenFehlgeschlagen = false;
};

// Adds the open item opID to the run (or a sibling run of the item's kind) with the amount to
// pay and the discount (signed as the payment, negative for an open invoice; none: nothing),
// in one transaction. Dunning lines take betrag as the dunned amount. automatisch: no question
// about a merely different kind. Questions the user refuses end with "Abbruch durch Benutzer!".
// aendernDetailID: the detail of the item that the new amounts replace (removed first, in the
// same transaction; the item stays in that detail's line unless a new line is asked for).
// sonder: a special deduction booked on the G/L account sonderKontoID (its account row), signed
// as the payment; a changed item hands its own back so that it is not lost.
// With the client's switch for VAT to the bank connection of code + 10, the VAT share of the
// payment goes first (mwstTeil) into a line of the partner's connection with that code.
// zahlBewegungID: a proposal movement of the item written already that the detail pays with
// (its group number kept; no VAT share split off).
TZVZeileErgebnis AddZVZeileDetail(TZahlungsverkehr& lauf, int32_t opID, const TbetragRec* betrag, const TbetragRec* skonto,
                                  TFaelligkeitsart faelligkeitsArt, TZVZeilenArt zeilenArt, bool automatisch,
                                  int32_t aendernDetailID = 0, const TbetragRec* sonder = nullptr, int32_t sonderKontoID = 0,
                                  bool mwstTeil = false, int32_t zahlBewegungID = 0);

// The payment totals of lines (primary part, signed as the payment) while an automatic addition
// runs, so that each item does not sum the details of its group's lines again. One at a time, on
// the main thread: the scope of the addition makes it the current one.
class TZeilenSummenCache {
public:
    TZeilenSummenCache();
    ~TZeilenSummenCache();
    TZeilenSummenCache(const TZeilenSummenCache&) = delete;
    TZeilenSummenCache& operator=(const TZeilenSummenCache&) = delete;
    // The current cache; none outside an automatic addition.
    static TZeilenSummenCache* Aktiv();
    bool Hat(int32_t zeileID) const { return fSummen.contains(zeileID); }
    Currency Wert(int32_t zeileID) const { return fSummen.value(zeileID); }
    void Setzen(int32_t zeileID, Currency summe) { fSummen.insert(zeileID, summe); }
    void Vergessen(int32_t zeileID) { fSummen.remove(zeileID); }
    void AllesVergessen() { fSummen.clear(); }

private:
    QHash<int32_t, Currency> fSummen;
    TZeilenSummenCache* fVorher = nullptr;
};
// The line's payment total: from the current cache when it holds the line, else summed from the
// line's details (and kept in the current cache).
Currency ZeilenSumme(int32_t zeileID);
// The same for a letter of a dunning run: its dunned amounts negated, as a payment is signed.
Currency MahnZeilenSumme(int32_t zeileID);

// What a letter reads of the item at the run's date: the amount dunned (an instalment plan's
// due part) and of an instalment plan the instalment's level and value date.
struct TMahnStand {
    Currency offen;
    bool raten = false;
    int32_t rateStufe = 0;
    TDateTime rateValuta;
};
TMahnStand MahnStand(TOPHeader& op, TDateTime laufDatum);
// Adds the open item opID to the letter of its account in the dunning run (a new letter with
// zaNeueZeile), dunning its open amount, in one transaction; a letter whose items sum to no
// claim raises "Zeilensumme muss größer 0 sein!". stand: the item's MahnStand when the caller
// has it (none: worked out here).
TZVZeileErgebnis AddMahnZeileDetail(TZahlungsverkehr& lauf, int32_t opID, TZVZeilenArt zeilenArt, const TMahnStand* stand = nullptr);
// Computes the item in opb at the run's date: of an instalment plan the instalment due then.
void BerechneZumLaufDatum(TOPBerechnungItem& opb, TOPHeader& op, TDateTime laufDatum);

// The sibling run of the proposal with that payment kind, created as a copy of lauf when missing.
std::unique_ptr<TZahlungsverkehr> CreateNewZahlungsverkehr(TZahlungsverkehr& lauf, TZV_Zahlart zahlart);
// A customer with an offset vendor is paid through the vendor's line of the currency in the run:
// the one with the connection bankID, else the vendor's last, whose connection bankID takes;
// kontoID becomes the vendor's account. False leaves both alone.
bool GegenverrechnungsZeile(int32_t laufID, const TKonto& kundenKonto, int32_t wehID, int32_t& kontoID, int32_t& bankID);

// The details of a line in id order.
std::vector<int32_t> DetailIDs(int32_t zeileID);
// The lines of a run in the order of the key Sortiert.
std::vector<int32_t> ZeilenSortiert(int32_t laufID);

// The item of the line's first detail; false without details.
bool ErsterOP(int32_t zeileID, TOPHeader& op);

// The payment or collection run that still holds the item with a line not yet posted (sent to
// the bank or printed counts as not yet posted: its payment is still to be booked); 0 for none.
// Dunning runs pay nothing and do not count. Adding the item to another run would pay or collect
// it twice.
int32_t OffenerLaufMitOP(int32_t opID);

// The line's purpose text; the note field reads with its unused room as NUL characters.
QString Verwendungszweck(const TBaseZahlungsverkehrZeile& z);

// Removes one detail with its proposal movements; the item's paid state follows. A detail with
// contractor-liability copies loses them and their rebooking first; a copy only undoes the
// rebooking of its invoice (which removes it).
void DeleteZVZD(TZahlungsZeileDetail& detail);
// Removes the contractor-liability copies of the detail and their rebooking (one transaction),
// then the run's empty lines; with userEdit the detail notes who did it and when. Raises when
// the rebooking was processed.
void GKKUmbuchungRueckgaengig(int32_t zvzdID, bool userEdit);
// Removes a line with all its details (one transaction).
void ZeileLoeschen(int32_t zeileID);

// Collection runs of SEPA direct debits need mandate reference, creditor id and mandate date
// on lines that are one-offs or have no sequence type yet.
bool SEPADatenVollstaendig(TBaseZahlungsverkehr& lauf, TBaseZahlungsverkehrZeile& zeile);
// The payment release of a vendor line; info receives the release text of the vendor.
// singleDetailID: only that detail counts for the construction-service rule (0: all).
bool CheckZahlungsfreigabe(TBaseZahlungsverkehr& lauf, TBaseZahlungsverkehrZeile& zeile, int32_t singleDetailID, QString& info);
// Every line of a payment run passes the release rule; the texts of all lines go to info.
bool CheckAllZahlungsfreigabe(TBaseZahlungsverkehr& lauf, QString& info);
// Every line passes the SEPA mandate check.
bool AlleZeilenGeprueft(TBaseZahlungsverkehr& lauf);

// Removes the run's lines without details and the run when no line is left (one transaction).
void CleanUpZV(int32_t laufID);
// Cleans up every run of the proposal (all runs sharing findIt).
void ZVGruppeAufraeumen(int32_t findIt);
// Recomputes the stored totals of the runs of a mode whose payment total is 0 (with alle: of
// every run, cleared first), newest first per status; each run in its own transaction. The scan
// ends once anzahl runs were recomputed (or 100 x anzahl visited).
void RecalcAllZVSumme(TZVModus modus, int32_t anzahl, bool alle);
// Recomputes and stores one run's totals.
void RecalcZVSumme(int32_t laufID);
// The open dunning lists show their runs' stored totals again (after other windows changed
// them); nothing while the program's start has installed no lists.
void MahnlistenNeuZeichnen();
std::function<void()>& MahnlistenNeuZeichnenHook();

// The split of one line group (run, account, bank connection, currency) by the number of items
// per line: items with a payment reference on lines of their own, credit notes placed where the
// invoices of the line cover them.
class TZVZAufteilung {
public:
    struct Item {
        int32_t detailID = 0;
        int32_t zeilennummerAlt = 0;
        int32_t neueZeile = 0;
        Currency betrag;
        bool mitReferenz = false;
    };
    void AddZVZD(TZahlungsZeileDetail& detail, TZahlungsverkehrZeile& zeile, TBaseZahlungsverkehr& lauf);
    // Places the items and writes the placement back; false (and with raiseError the error
    // "Summe aller OP muss größer 0 sein !") when the items pay nothing.
    bool StarteAufteilen();
    int32_t AnzOPProZeile = 0;
    bool raiseError = false;
    // The message prepared when the items with payment reference cannot be paid apart.
    QString Meldung;
    const std::vector<Item>& Items() const { return fItems; }
    // Items given directly (the order is kept for equal amounts).
    void SetzeItems(std::vector<Item> items);
    // The placement only, without writing (the order of the items is the placement's).
    bool Platzieren();

private:
    void zurueckschreiben();
    std::vector<Item> fItems;
    int32_t fAnzGutschriften = 0;
    QString fKontoText;
};

// Splits the group of the line again; false when its items pay nothing.
bool ZeileNeuAufteilen(int32_t zeileID, bool raiseError);
// Splits every line group of the run again, each in its own transaction.
void AlleZeilenNeuAufteilen(int32_t laufID);

} // namespace ZVLauf
