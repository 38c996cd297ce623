#pragma once
// Checks of many VAT ids against the EU service and the comparison of the name and address it
// returns with the address kept here, as a match percentage. Every answer is logged through the
// EU check's log; a check the service could not answer stays "unknown", never "invalid".

#include "app/vat/UIDAbfrage.h"
#include "base/values/TypInfo.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlFAJahr.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TUIDNrBatchCheckStatus { ucsUngeprueft, ucsPruefe, ucsGeprueft };
enum TUIDNrBatchCheckSingleCheckStatus { ussLeer, ussLaden, ussPruefen, ussGeprueft };

class TUIDNrBatchCheckMgr;
class TWaitIndicator;

// One VAT id to check, with its own copies of the records it belongs to.
class TUIDNrBatchCheckItm {
public:
    explicit TUIDNrBatchCheckItm(TUIDNrBatchCheckMgr* parent) : FParent(parent) { }

    TAdresse* Adresse() const { return FAdresse.get(); }
    TKunde* Kunde() const { return FKunde.get(); }
    TLieferant* Lieferant() const { return FLieferant.get(); }
    TAdresseUIDNR* UIDNummer() const { return FUIDNummer.get(); }
    // Each setter copies the given record; nothing frees the item's copy.
    void SetAdresse(TBaseAdresse* v);
    void SetKunde(TBaseKunde* v);
    void SetLieferant(TBaseLieferant* v);
    void SetUIDNummer(TBaseAdresseUIDNR* v);
    // "K" + customer account, "L" + vendor account, "A" + address number, else "S".
    QString Kontonummer() const;
    QString UIDText() const { return FUIDNummer ? FUIDNummer->LUID_Nummer().trimmed() : QString(); }

    bool Valid = false;
    // The service could not answer (transport failure, fault): the id is neither valid nor invalid.
    bool Unbekannt = false;
    QString ErrorText;
    QString ResponseFirmendaten, ResponseFirmenname, ResponseStrasse, ResponsePLZ, ResponseOrt;
    bool MatchOrt = false, MatchPLZ = false, MatchStrasse = false;
    int64_t MatchFirmennameProzent = 0; // fixed point, scaled by 10000
    TUIDNrBatchCheckStatus Status = ucsUngeprueft;
    TUIDNrBatchCheckMgr* Parent() const { return FParent; }
    int64_t GUID() const { return FGUID; }

    void ResetResult();
    // Reads the VAT-id record again by its id, with its address, customer and vendor; a record
    // no longer there leaves the id "!Gelöscht!".
    void ReloadUIDNummer();
    // The results of another item (a worker's copy of this one).
    void ErgebnisVon(const TUIDNrBatchCheckItm& von);

private:
    friend class TUIDNrBatchCheckMgr;
    // The address and its customer and vendor (only those whose standard id is nurStandard, when given).
    void PartnerLesen(int32_t adresseID, int32_t nurStandard);
    TUIDNrBatchCheckMgr* FParent;
    std::unique_ptr<TAdresse> FAdresse;
    std::unique_ptr<TKunde> FKunde;
    std::unique_ptr<TLieferant> FLieferant;
    std::unique_ptr<TAdresseUIDNR> FUIDNummer;
    int64_t FGUID = 0;
};

class TUIDNrBatchCheckMgr {
public:
    TUIDNrBatchCheckMgr();
    ~TUIDNrBatchCheckMgr();
    TUIDNrBatchCheckMgr(const TUIDNrBatchCheckMgr&) = delete;
    TUIDNrBatchCheckMgr& operator=(const TUIDNrBatchCheckMgr&) = delete;

    const std::vector<std::unique_ptr<TUIDNrBatchCheckItm>>& BatchCheckItems() const { return FItems; }
    // What a full run takes: the VAT ids of customers, of vendors.
    bool Kunden = false, Lieferanten = false;
    // 0 no turnover filter; 1 turnover in the current fiscal year; 2 since the start of the
    // previous one; 3 since the start of the one before that.
    int32_t UmsatzDerLetztenXJahre = 0;
    // Only ids of this nation; no ids of this nation (own copies, none for no filter).
    TBaseNation* NurNation() const { return FNurNation.get(); }
    TBaseNation* OhneNation() const { return FOhneNation.get(); }
    void SetNurNation(TBaseNation* n);
    void SetOhneNation(TBaseNation* n);
    // Also customers and vendors without a standard VAT id.
    bool LeereUIDNummer = false;
    bool Offline = false;
    // Austrian ids through the company register instead of the EU service's details.
    bool useFirmenbuchAbfrage = false;
    // A logged result younger than this many days is taken instead of asking; 0 takes none.
    int32_t DBCheckDays = 31;
    // Worker threads; 0 checks in the calling thread.
    int32_t ThreadCount = 0;
    bool UseWaitProxy = true;
    // A worker holding one item longer than this is given up and replaced.
    int32_t HangSekunden = 60;
    int32_t RemainingItems() const;
    int32_t RunningThreads() const;
    // Called on the main thread, with the manager.
    std::function<void(TUIDNrBatchCheckMgr&)> OnStatusChanged;
    TUIDNrBatchCheckSingleCheckStatus SingleCheckStatus() const;
    void SetSingleCheckStatus(TUIDNrBatchCheckSingleCheckStatus v);
    // The items in display order, filled by the dialog for printing (not owning).
    std::vector<TUIDNrBatchCheckItm*> SortedList;

    // The full run of the batch window: the ids of the client, loaded, filtered and checked.
    void Start();
    // Empties the run: no items, counters 0, status ussLeer.
    void StartPart1();
    // Adds an item to the run; the caller fills it.
    TUIDNrBatchCheckItm& AddItem();
    // Checks the items: with workers when ThreadCount > 0; mustloadData first adds the
    // partners without id and filters.
    void StartPart3(bool mustloadData);
    // Checks one VAT id in the calling thread; the result is item 0.
    void StartOne(const QString& uid);
    // Checks one VAT-id record (with its address and the address's customer and vendor) on
    // background workers and returns at once; OnStatusChanged follows it on the main thread,
    // whose event loop serves the workers' hand-overs. The result is item 0.
    void StartOne(const TAdresseUIDNR& uidnr);
    // Checks every item not yet checked in the calling thread.
    void StartValidationAll();
    // Checks one item again in the calling thread, its VAT-id record read afresh.
    void ReValidation(TUIDNrBatchCheckItm& item);

    // Every VAT-id record of the client's customers and/or vendors as an item.
    void LoadItems();
    // The partners of the items, and those without a VAT id when asked.
    void LoadPartners();
    void FilterItems();
    // Whether the item's customer or vendor has a movement since the filter's start date.
    bool HasTurnover(const TUIDNrBatchCheckItm& item);

    // Settles every item the check log can answer (and empty ids) without asking the service.
    void PreDBCheck();
    void DBCheckItem(TUIDNrBatchCheckItm& item);

    // The format of the id only.
    static void OfflineCheck(TUIDNrBatchCheckItm& item);
    // The id at the service, retried, its name and address asked for when valid; logged.
    void StartValidationX(TUIDNrBatchCheckItm& item);
    // The answer's name and address into the item, compared with the item's address.
    static void EvaluateResponse(TUIDNrBatchCheckItm& item, TVIESAntwort answer);
    // 9 for every distinct word of the address's text found among the answer's words, at most cap.
    static int WortPunkte(const QString& adresse, const QString& antwort, int cap);
    static QStringList Woerter(const QString& text);

    int64_t NaechsteNummer() { return ++FCNT; }

private:
    struct TArbeiter;
    struct TKontext;
    // The wait window while UseWaitProxy is set, else a silent one.
    TWaitIndicator& Anzeige() const;
    void StatusAendern(TUIDNrBatchCheckSingleCheckStatus s);
    void StartValidationThreaded(bool mustloadData);
    // What the workers of a run read, taken on the calling thread before they start.
    void LaufVorbereiten();
    void ArbeiterStarten(std::vector<std::unique_ptr<TArbeiter>>& liste);
    // Stops and joins every worker of the lists, serving their hand-overs meanwhile.
    void ArbeiterBeenden(std::vector<std::unique_ptr<TArbeiter>>& a, std::vector<std::unique_ptr<TArbeiter>>& b);
    void HintergrundBeenden();
    void StartValidationX(TUIDNrBatchCheckItm& item, TKontext& k);
    void Arbeiten(TArbeiter& a);
    // Runs on the calling thread what a worker hands over, the worker waiting for it.
    void AufHauptthread(const std::function<void()>& f);
    void UebergabenAusfuehren();
    TUIDNrBatchCheckItm* GetUncheckedItem(TArbeiter& a);
    bool NationPasst(const TBaseAdresse& adr) const;
    TDateTime UmsatzAb();

    std::vector<std::unique_ptr<TUIDNrBatchCheckItm>> FItems;
    std::unique_ptr<TBaseNation> FNurNation, FOhneNation;
    std::vector<std::unique_ptr<TAdresse>> FAdressen;
    std::unique_ptr<struct TUIDNrBatchCheckIntern> FIntern;
    // The workers of a single check in the background.
    std::vector<std::unique_ptr<TArbeiter>> FHintergrund;
    TUIDNrBatchCheckSingleCheckStatus FSingleCheckStatus = ussLeer;
    int64_t FCNT = 0;
    int32_t FRemainingItems = 0;
    int32_t FRunningThreads = 0;
};

// The batch window shown modally with a prepared manager; true when the user went on. The
// window's module fills it at the program's start.
std::function<bool(std::unique_ptr<TUIDNrBatchCheckMgr>)>& UIDBatchCheckFensterHook();

class TZMDaten;
// The online check of the EU sales list's VAT ids in the batch window; true when the user went on.
bool ZMUIDBatchCheck(const std::vector<std::unique_ptr<TZMDaten>>& zeilen);

// The print options of the batch check's list 110: the manager whose SortedList it prints (not owned).
class TUIDNrPruefungCustomPrintOptions : public TObject {
public:
    explicit TUIDNrPruefungCustomPrintOptions(TUIDNrBatchCheckMgr* m = nullptr) : mgr(m) { }
    TUIDNrBatchCheckMgr* mgr;
};

namespace UIDNrPruefungListe {
constexpr uint16_t kListe = 110;
}

// The factory of list 110 ("UIDNrPruefung" over the items in display order), once per process.
void UIDNrPruefungDruckInstallieren();
void UIDNrPruefungDruckEntfernen();
