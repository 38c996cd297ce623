#pragma once
// The settlement engine: one payment (or one main open item) settled against the open items of
// one account. It keeps copies of every record handed to it, lists the candidate items of the
// account (and of an offsetting account) and the amount still to be distributed over the
// selected ones.

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <functional>
#include <memory>
#include <vector>

enum TOPHeaderArtAusgleich : int { ohaRechnung = 0, ohaZahlung = 1, ohaGutschrift = 2 };

// The subset search ran out of its step budget.
QK_DECLARE_EXCEPTION(EOutOfTime, Exception);
// An entry's details changed while the settlement window showed it.
QK_DECLARE_EXCEPTION(EDetailChangeException, Exception);

// Raised before an entry is paid by the automatic settlement: the handler pays it (or answers
// false to cancel) and reports whether the user changed its VAT-return periods.
using TOPZahlenEvent = std::function<bool(TOPBerechnungItem* opItem, const TbetragRec* betrag, const TbetragRec* skonto,
                                          bool nurUVAAuswahl, bool& UVAHasChanged)>;

// Candidate filter: only headers it answers true for enter the list.
using TOPZFilter = std::function<bool(TOPHeader& OPHeader)>;

class TMahnInfoItm;
class TMahnInfoMgr;
enum TMahnInfoBezahltStatus : int8_t;

class TOPZusammenfuehrung {
public:
    TOPZusammenfuehrung();
    ~TOPZusammenfuehrung();
    TOPZusammenfuehrung(const TOPZusammenfuehrung&) = delete;
    TOPZusammenfuehrung& operator=(const TOPZusammenfuehrung&) = delete;

    // The payment movement that starts the settlement: sets account, total, document date and
    // the kind of the payment. None frees the copy.
    TKontoBewegung* LZahlungsKB() const { return fZahlungsKB.get(); }
    void SZahlungsKB(TKontoBewegung* value);
    // A main open item instead of a payment: its open sum, negated, is the total.
    TOPHeader* LHauptOP() const { return fHauptOP.get(); }
    void SHauptOP(TOPHeader* value);
    // The account whose items are settled; sets its area and the tolerance after the discount
    // period of its dunning settings (none for G/L accounts).
    TKonto* LKonto() const { return fKonto.get(); }
    void SKonto(TBaseKonto* value);
    // Total to distribute; also resets the remaining amount. None frees both.
    const TbetragRec* LGesamtBetrag() const { return fGesamtBetrag.get(); }
    void SGesamtBetrag(const TbetragRec* value);
    const TbetragRec* LRestBetrag() const { return FRestBetrag.get(); }

    TKonto* LGegenverrechnungskonto() const { return fGegenverrechnungskonto.get(); }
    void SGegenverrechnungskonto(TBaseKonto* value);
    TBaseProjekt* LProjekt() const { return fProjekt.get(); }
    void SProjekt(TBaseProjekt* value);
    TOPHeader* LNurDieserOP() const { return fNurDieserOP.get(); }
    void SNurDieserOP(TOPHeader* value);

    bool LZEMode() const { return FZEMode; }
    // The classic settlement mode of the settlement window.
    bool LClassicMode() const { return FClassicMode; }
    void SClassicMode(bool value) { FClassicMode = value; }
    // The voucher of the booking the settlement belongs to (own copy; none frees it).
    TBaseJournalHeader* LBuchungsJH() const { return fBuchungsJH.get(); }
    void SBuchungsJH(TBaseJournalHeader* value);
    void SZEMode(bool value) { FZEMode = value; }
    TDateTime LBelegDatum() const { return FBelegDatum; }
    void SBelegDatum(TDateTime value) { FBelegDatum = value; }
    int LHauptHeaderArt() const { return FHauptHeaderArt; }
    void SHauptHeaderArt(int value) { FHauptHeaderArt = value; }
    // The voucher of the payment: with a payment movement an entry made on first use from its
    // journal header, else the main item's selected entry (none without a main item).
    TOPBerechnungJHItem* LHauptJHItem();
    // With a main item its on-account and cash-basis entries; none with a payment movement.
    TOPBerechnungJHItem* LHauptJHItemAkonto() const;
    TOPBerechnungJHItem* LHauptJHItemVereinnahmt() const;
    TBaseBereich* LBereich() const { return FBereich.get(); }
    int LToleranzNachSkonto() const { return FToleranzNachSkonto; }
    bool LSchnelleBerechnung() const { return FSchnelleBerechnung; }
    void SSchnelleBerechnung(bool value) { FSchnelleBerechnung = value; }
    bool LUseRateFuerSummeOffen() const { return FUseRateFuerSummeOffen; }
    void SUseRateFuerSummeOffen(bool value) { FUseRateFuerSummeOffen = value; }
    int LAnzahlInZahlungsvorschlag() const { return int(FSelectedList.size()); }
    TOPBerechnungItem* LHauptOPItem() const { return FHauptOPItem; }
    TOPBerechnungItem* LLetzterOP() const { return FLetzterOP; }

    // ---- candidates
    void OPListeErstellen(int maxOP, TDateTime bezahlteAb, const TOPZFilter& OPFilter);
    void OPListeErstellen2(int maxOP, TKonto* konto, TDateTime bezahlteAb, const TOPZFilter& OPFilter);
    void AddBezahlte(TDateTime abDatum, int maxAnzahl);
    TOPBerechnungItem* AddNeuenOP(TOPHeader* OP);
    void AddOPItem(std::unique_ptr<TOPBerechnungItem> opItem);
    void RemoveOPItem(TOPBerechnungItem* item);
    int OPCount() const { return int(fOPListe.size()); }
    TOPBerechnungItem* LOPItem(int Index) const { return fOPListe.at(size_t(Index)).get(); }
    void Sortieren(bool nachNummer);
    int LAnzahlAutoBuchungen() const;
    // Takes over the selected entries of another settlement (with nurFW only its foreign-currency
    // ones) with their payment, discount and exchange difference, and selects them here.
    void CopyOPItemsFrom(TOPZusammenfuehrung& opz, bool nurFW);

    // ---- automatic allocation
    // Marks the entries that pay the remaining amount: by a matching dunning letter, else by an
    // exact combination of their open amounts (less the current discount unless alleOhneSkonto).
    // withTimeout bounds the search by a small step budget; without it at most 31 entries are
    // searched with progress and abort.
    void DoCalcAutoMode(bool withTimeout, bool alleOhneSkonto);
    // For a customer account: marks the items of the best matching dunning letter; false when
    // none matches, or when the match needs items for charges and interest, which this
    // settlement cannot create yet (the search then runs as without letters).
    bool DoCalcAutoModeLautMahnung();
    // Marks the entries of the letter's items. Refuses a match with charges or interest, whose
    // own items cannot be created yet, before it changes anything.
    void AusMahnungUebernehmen(TMahnInfoItm* mahnInfo, TMahnInfoBezahltStatus bezahlt);
    // The dunning letters of a customer account, matched against the total's primary amount when
    // first read; none for vendor and G/L accounts. Later reads return it unchanged.
    TMahnInfoMgr* LMahnInfo();
    // Pays the marked entries in full (less their current discount) and selects them.
    void AutoBuchungStarten();
    bool LAutoOPBerechnet() const { return FAutoOPBerechnet; }
    void SAutoOPBerechnet(bool value) { FAutoOPBerechnet = value; }
    const TOPZahlenEvent& LOnOPZahlen() const { return FOnOPZahlen; }
    void SOnOPZahlen(TOPZahlenEvent value) { FOnOPZahlen = std::move(value); }

    // Warns about a discount without payment and about a discount that overpays the item (for
    // customers and vendors alike), for one entry or every selected one; when the user does not
    // confirm the warnings the settlement ends silently.
    void Validate(TOPBerechnungItem* one);

    // Posts the settlement in one transaction: every selected entry (offsetting entries first)
    // creates its postings, and with restIstNull a remaining amount is booked as an exchange
    // difference. A failure takes everything back and leaves no entry marked as posted. Runs
    // that need a rebooking over the personal account, foreign-currency entries and entries
    // posted through a reverse settlement are refused until their postings exist.
    void ErstelleBuchungen(bool restIstNull, bool isRev);
    int LAnzahlSchonGebucht() const { return FAnzahlSchonGebucht; }
    // Whether the run works with a rebooking over the personal account.
    bool MitUmbuchung() const;

    // ---- subsequent settlement of a personal account's items against each other
    // Creates, once per client, the document type and the G/L account subsequent settlements
    // post through (9996, else the next lower free number down to 9901) and links them to the
    // company master.
    static void InitFirmenstammOPZ();
    // The zero line that stands in for the payment: a voucher of the settlement document type at
    // datum with a debit on the settlement account and a credit (habenKb) on Konto, both in the
    // currency and without amount; stored in one transaction, then started for editing.
    void OPZBuchungErstellen(TDateTime datum, const TBaseWaehrung& waehrung, std::unique_ptr<TJournalHeader>& jh,
                             std::unique_ptr<TKontoBewegung>& habenKb);

    // Writes the settlement to the log: "OPZ - " with the main item (or "kein HauptOP"), the
    // entries, and "OPZ - ENDE".
    void DebugPrint();

    // Kept by the entries when they enter or leave the proposal or change their amounts;
    // auswahl marks a change of the selection, which makes every proposal stale.
    void ImVorschlagGeaendert(TOPBerechnungItem* item, bool drin, bool auswahl);
    // The full automatic settlement runs (the proposals stay until its end).
    bool LinAutoAusgleich() const { return finAutoAusgleich; }

private:
    void hinzufuegen(TOPHeader& oph, const TOPZFilter& OPFilter);
    bool schonGelistet(int32_t id) const;
    void restNeuBerechnen();
    // The main entry's voucher takes the latest VAT-return period of the selected entries of its
    // tax office, for all four roles.
    void hauptUVAAngleichen();
    void restAlsKursdifferenz();

    std::unique_ptr<TKontoBewegung> fZahlungsKB;
    std::unique_ptr<TOPHeader> fHauptOP;
    std::unique_ptr<TKonto> fKonto;
    std::unique_ptr<TKonto> fGegenverrechnungskonto;
    std::unique_ptr<TBaseProjekt> fProjekt;
    std::unique_ptr<TOPHeader> fNurDieserOP;
    std::unique_ptr<TBaseBereich> FBereich;
    std::unique_ptr<TbetragRec> fGesamtBetrag;
    std::unique_ptr<TMahnInfoMgr> FMahnInfo;
    std::unique_ptr<TbetragRec> FRestBetrag;
    std::vector<std::unique_ptr<TOPBerechnungItem>> fOPListe;
    std::vector<TOPBerechnungItem*> FSelectedList;
    TOPBerechnungItem* FHauptOPItem = nullptr;
    TOPBerechnungItem* FLetzterOP = nullptr;
    TDateTime FBelegDatum;
    int FHauptHeaderArt = ohaZahlung;
    int FToleranzNachSkonto = 0;
    bool FSchnelleBerechnung = false;
    bool FUseRateFuerSummeOffen = false;
    bool finAutoAusgleich = false;
    bool FZEMode = false;
    bool FAutoOPBerechnet = false;
    TOPZahlenEvent FOnOPZahlen;
    bool FClassicMode = false;
    bool frestIstNull = false;
    int FAnzahlSchonGebucht = 0;
    std::unique_ptr<TBaseJournalHeader> fBuchungsJH;
    std::unique_ptr<TOPBerechnungJHItem> fHauptJHItem;
};

// Makes the settlement's item the data model's open-item computation.
void OPAusgleichRegistrieren();

// One line of the settlement log with its block step (+1 opens, -1 closes a block).
void OPAusgleichLog(int level, const QString& text, int indent);
