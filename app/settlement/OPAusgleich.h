#pragma once
// The settlement engine: one payment (or one main open item) settled against the open items of
// one account. It keeps copies of every record handed to it, lists the candidate items of the
// account (and of an offsetting account) and the amount still to be distributed over the
// selected ones.

#include "app/settlement/OPAusgleichCache.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include <functional>
#include <QtCore/QString>
#include <memory>
#include <unordered_set>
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

class TJournalHeader;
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
    // none matches (and for other accounts).
    bool DoCalcAutoModeLautMahnung();
    // Marks the entries of the letter's items; paid with charges and interest, these come in as
    // new items balanced against the area's accounts.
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
    // difference. A failure takes everything back and leaves no entry marked as posted, so the
    // same settlement can be posted again.
    void ErstelleBuchungen(bool restIstNull, bool isRev);
    int LAnzahlSchonGebucht() const { return FAnzahlSchonGebucht; }
    // What a failed run stored was taken back: every entry is unposted again with its prepared
    // vouchers, so that the same settlement can be posted once more.
    void BuchungenZuruecknehmen();
    // Whether the run works with a rebooking over the personal account.
    bool MitUmbuchung() const;

    // The settlement of a reverse posting (an entry posted from its own point of view).
    bool LIstRueckZusammenfuehrung() const { return FIstRueck; }
    void SIstRueckZusammenfuehrung(bool value) { FIstRueck = value; }
    // Id of the last automatic offsetting journal line, shared by the entries of one run.
    int32_t LLetzteGegenbuchung_ID() const { return FLetzteGegenbuchung_ID; }
    void SLetzteGegenbuchung_ID(int32_t value) { FLetzteGegenbuchung_ID = value; }
    // Document type of items made by incoming-payment processing (own copy).
    TBaseBelegart* LZEBelegart() const { return fZEBelegart.get(); }
    void SZEBelegart(TBaseBelegart* value);
    // Foreign-currency rate the settlement window keeps for itself; nothing computes with it.
    double LFW_Kurs() const { return FFW_Kurs; }
    void SFW_Kurs(double value) { FFW_Kurs = value; }

    // ---- settlements without a payment (OPAusgleichNachtraeglich.cpp)
    // Creates once per client the document type and the G/L account subsequent settlements post
    // through, and takes the account into the income/expense structures.
    static void InitFirmenstammOPZ();
    // The zero journal line that stands for the payment of a subsequent settlement on this
    // settlement's account: jh and habenKb (the credit side, to become ZahlungsKB) belong to the caller.
    void OPZBuchungErstellen(TDateTime datum, TBaseWaehrung* Waehrung, std::unique_ptr<TJournalHeader>& jh,
        std::unique_ptr<TKontoBewegung>& habenKb);
    // Settles the selected items of a G/L account against each other without journal postings,
    // each item in a transaction of its own.
    void ErstelleSachkontoOPZusammenfuehrung();
    // Splits foreign-currency open-item movements stored at rate 1 again by their foreign amounts.
    static void OPBMitFalschemKursNeuAufteilen();

    // ---- the global cash-basis test
    // A new test starts with an empty list.
    static void StartGlbVereinnahmtTest();
    // Recorded by the items' cash-basis rows while the test runs.
    static void GlbVereinnahmtTestMerken(int32_t kontoBewID);
    static bool GlbVereinnahmtTestEnthaelt(int32_t kontoBewID);
    // Appends the movements of the VAT interim account of the current fiscal year that no item
    // accounted for.
    static void FillGlbVereinnahmtTestList(std::vector<int32_t>& list);

    // Writes the settlement to the log: "OPZ - " with the main item (or "kein HauptOP"), the
    // entries, and "OPZ - ENDE".
    void DebugPrint();

    // Kept by the entries when they enter or leave the proposal or change their amounts;
    // auswahl marks a change of the selection, which makes every proposal stale.
    void ImVorschlagGeaendert(TOPBerechnungItem* item, bool drin, bool auswahl);
    // What the settlement reads once for all its items.
    TOPAusgleichCache& LCache();

    // The full automatic settlement runs (the proposals stay until its end).
    bool LinAutoAusgleich() const { return finAutoAusgleich; }

private:
    void hinzufuegen(TOPHeader& oph, const TOPZFilter& OPFilter, std::unordered_set<int32_t>& gelistet);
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
    // Declared before the entries, which use it until they go.
    std::unique_ptr<TOPAusgleichCache> fCache;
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
    // The rebooking over the personal account of a run, and what it replaced meanwhile.
    void umbuchungErstellen();
    void fremdwaehrungBuchen();
    void eintragMitUmbuchung(TOPBerechnungItem& e);
    std::unique_ptr<TKontoBewegung> fUmbSoll, fUmbHaben;
    std::unique_ptr<TbetragRec> fUmbBetrag;
    TOPBerechnungItem* fGesicherterHauptOP = nullptr;
    std::unique_ptr<TKontoBewegung> fGesicherteZahlungsKB;
    bool FIstRueck = false;
    int32_t FLetzteGegenbuchung_ID = 0;
    std::unique_ptr<TBaseBelegart> fZEBelegart;
    double FFW_Kurs = 0;
    std::unique_ptr<TBaseJournalHeader> fBuchungsJH;
    std::unique_ptr<TOPBerechnungJHItem> fHauptJHItem;
};

// Takes the settlement account into the income/expense structures (the report-structure model
// fills it; without it the structures stay as they are).
using TOPZusKontoGliederung = std::function<void(int32_t sachkontoID)>;
void SetOPZusKontoGliederung(TOPZusKontoGliederung hook);
const TOPZusKontoGliederung& OPZusKontoGliederung();

// Makes the settlement's item the data model's open-item computation.
void OPAusgleichRegistrieren();

// One line of the settlement log with its block step (+1 opens, -1 closes a block).
void OPAusgleichLog(int level, const QString& text, int indent);

// What a movement adds to its open item: its account amount with the open-item sign; none when the
// movement has no amount.
std::unique_ptr<TbetragRec> OPBetragVonBewegung(TKontoBewegung& kb);
// Settles the one item op with the movement kb as payment of zahlung, without discount; raises
// when the settlement does not take the item.
void OPMitBewegungAusgleichen(TOPHeader& op, TKontoBewegung& kb, const TbetragRec& zahlung);
