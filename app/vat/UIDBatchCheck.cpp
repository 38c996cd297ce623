/*
 * Checks the VAT ids of customers and vendors one after another in the calling thread or with a
 * set of worker threads, and rates how well each answer fits the stored address. Items are
 * collected from the database or handed in, filtered, in a threaded run first compared with logged
 * answers, and then asked at the EU service, for Austrian ids optionally with details from the
 * company register. Workers check their own copies and hand log writes, progress texts and status
 * events to the main thread, which must keep serving that queue until they have ended. Counters,
 * item states and worker flags are shared under one mutex. A new run first ends the background
 * workers, because they hold pointers into the item list.
 */
#include "app/vat/UIDBatchCheck.h"

#include "app/vat/FirmenbuchAbfrage.h"
#include "app/vat/UVAData.h"
#include "app/printing/ListenDaten.h"
#include "report/ReportPipeline.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/forms/UiServices.h"
#include "base/utils/UIDNRPruefen.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace {

// The target keeps an object of its own, so the source may be a local record or the cursor of a
// read loop that is gone or moved on afterwards. A null source removes the kept object; an
// existing one is refilled in place.
template <class Ziel, class Quelle>
void Kopie(std::unique_ptr<Ziel>& ziel, Quelle* quelle)
{
    if (!quelle) {
        ziel.reset();
        return;
    }
    if (!ziel)
        ziel = std::make_unique<Ziel>();
    ziel->CopyDataFrom(quelle);
}

// The match percentage is an integer with four implied decimals: 75 percent is stored as 750000.
// pruefFeld divides by the same factor for the report, so both places must change together.
constexpr int64_t Skala = 10000;

} // namespace

void TUIDNrBatchCheckItm::SetAdresse(TBaseAdresse* v) { Kopie(FAdresse, v); }
void TUIDNrBatchCheckItm::SetKunde(TBaseKunde* v) { Kopie(FKunde, v); }
void TUIDNrBatchCheckItm::SetLieferant(TBaseLieferant* v) { Kopie(FLieferant, v); }
void TUIDNrBatchCheckItm::SetUIDNummer(TBaseAdresseUIDNR* v) { Kopie(FUIDNummer, v); }

// The letter tells which record the number comes from. An item that is both customer and vendor,
// or neither, is named by its address number; without an address only the letter remains.
QString TUIDNrBatchCheckItm::Kontonummer() const
{
    if (FKunde && !FLieferant)
        return QStringLiteral("K") + FKunde->LKtonr().trimmed();
    if (FLieferant && !FKunde)
        return QStringLiteral("L") + FLieferant->LKtonr().trimmed();
    if (FAdresse)
        return QStringLiteral("A") + FAdresse->LNummer().trimmed();
    return QStringLiteral("S");
}

// Clears the result of an earlier check but leaves Status and the partner records alone. A
// sequence number is drawn only if none was given and there is a parent; the copies the workers
// check have no parent, so they never reach the shared counter.
void TUIDNrBatchCheckItm::ResetResult()
{
    ErrorText.clear();
    MatchFirmennameProzent = 0;
    MatchOrt = MatchPLZ = MatchStrasse = false;
    ResponseFirmendaten.clear();
    ResponseFirmenname.clear();
    ResponseStrasse.clear();
    ResponsePLZ.clear();
    ResponseOrt.clear();
    Valid = false;
    Unbekannt = false;
    if (FGUID == 0 && FParent)
        FGUID = FParent->NaechsteNummer();
}

// What the workers share with the manager; everything in it is guarded by cs.
struct TUIDNrBatchCheckIntern {
    // Lives on the stack of the waiting worker while the queue holds only a pointer to it. It
    // stays valid until fertig is set and the worker has woken up.
    struct Uebergabe {
        std::function<void()> f;
        bool fertig = false;
        std::exception_ptr fehler;
    };
    std::mutex cs;
    // Wakes the manager for a hand-over, and a worker when its hand-over has run.
    std::condition_variable wecker, erledigt;
    std::deque<Uebergabe*> uebergaben;
    // Breaks off the workers' running requests.
    std::atomic<bool> abbruch{ false };
    // A progress text shown for a worker raised the user's abort.
    bool nutzerAbbruch = false;
    // Written by LaufVorbereiten before a worker is started and compared without the lock in
    // AufHauptthread; it must not change while workers run.
    std::thread::id hauptthread;
    // Without a waiting caller the main thread's event loop serves the hand-overs through it.
    bool imHintergrund = false;
    // Belongs to the thread that created the manager, so calls queued to it run in that thread's
    // event loop. Calls still pending when it is destroyed are dropped by Qt.
    std::unique_ptr<QObject> bote = std::make_unique<QObject>();
    bool mitAnzeige = true;
    // Read on the main thread before the workers start.
    TUIDDienstEinstellungen einst;
    QString firmenbuchKey;
};

struct TUIDNrBatchCheckMgr::TArbeiter {
    // stop asks the worker to end after its current item. hangs means the manager has given it up:
    // its result is discarded and it no longer counts as running. laeuft is true from before the
    // thread starts until its function is about to return.
    std::thread t;
    // All under the manager's lock.
    bool stop = false, hangs = false, laeuft = false;
    TUIDNrBatchCheckItm* item = nullptr;
    // Start of the current item; the manager measures the hang time from here.
    std::chrono::steady_clock::time_point startTime;
};

// How one check shows its retries, logs its answers and reaches the services.
struct TUIDNrBatchCheckMgr::TKontext {
    // Called on the thread that runs the check. The worker's version passes the text on to the
    // main thread, the sequential one shows it directly and may let an abort by the user through
    // as an exception.
    std::function<void(const QString&)> fortschritt;
    // The functions set here capture the context by reference and read stufe at the time of the
    // call, so a context must not be copied or moved once they are assigned.
    std::function<void(const TVIESAntwort&)> speichern;
    TUIDDienstEinstellungen einst;
    int32_t stufe = 6; // the log level of the detail answer: 5 for the company register
    QString firmenbuchKey;
};

TUIDNrBatchCheckMgr::TUIDNrBatchCheckMgr() : FIntern(std::make_unique<TUIDNrBatchCheckIntern>()) { }
// The threads use the manager itself, so they have to be joined before any of its members goes
// away.
TUIDNrBatchCheckMgr::~TUIDNrBatchCheckMgr() { HintergrundBeenden(); }

void TUIDNrBatchCheckMgr::SetNurNation(TBaseNation* n) { Kopie(FNurNation, n); }
void TUIDNrBatchCheckMgr::SetOhneNation(TBaseNation* n) { Kopie(FOhneNation, n); }

int32_t TUIDNrBatchCheckMgr::RemainingItems() const
{
    std::lock_guard lock(FIntern->cs);
    return FRemainingItems;
}

int32_t TUIDNrBatchCheckMgr::RunningThreads() const
{
    std::lock_guard lock(FIntern->cs);
    return FRunningThreads;
}

TUIDNrBatchCheckSingleCheckStatus TUIDNrBatchCheckMgr::SingleCheckStatus() const
{
    std::lock_guard lock(FIntern->cs);
    return FSingleCheckStatus;
}

// Takes the mutex itself, which is not recursive: a caller that already holds it would block
// forever.
void TUIDNrBatchCheckMgr::SetSingleCheckStatus(TUIDNrBatchCheckSingleCheckStatus v)
{
    std::lock_guard lock(FIntern->cs);
    FSingleCheckStatus = v;
}

namespace {
// Without the wait window the manager reports to no one.
TWaitIndicator& uidStilleAnzeige()
{
    static TWaitIndicator still;
    return still;
}

// Starts and stops the given indication, also on an exception.
struct TAnzeigeScope {
    explicit TAnzeigeScope(TWaitIndicator& a) : anzeige(a) { anzeige.Start(); }
    ~TAnzeigeScope() { anzeige.Stop(); }
    TAnzeigeScope(const TAnzeigeScope&) = delete;
    TAnzeigeScope& operator=(const TAnzeigeScope&) = delete;
    TWaitIndicator& anzeige;
};
} // namespace

TWaitIndicator& TUIDNrBatchCheckMgr::Anzeige() const
{
    return UseWaitProxy ? WaitIndicator() : uidStilleAnzeige();
}

// The handler is called after the lock has been released, so it may read the status or the
// counters, whose getters lock again. It runs on the calling thread; workers therefore go through
// AufHauptthread for it.
void TUIDNrBatchCheckMgr::StatusAendern(TUIDNrBatchCheckSingleCheckStatus s)
{
    SetSingleCheckStatus(s);
    if (OnStatusChanged)
        OnStatusChanged(*this);
}

void TUIDNrBatchCheckMgr::StartPart1()
{
    // A single check still running in the background holds items that are about to go.
    HintergrundBeenden();
    // Locked only now, because ending the background workers needs the same mutex, both here and
    // in the workers.
    std::lock_guard lock(FIntern->cs);
    FSingleCheckStatus = ussLeer;
    FRemainingItems = 0;
    FRunningThreads = 0;
    SortedList.clear();
    FItems.clear();
}

// The list holds pointers to the items, so the returned reference stays valid while further items
// are added. It ends when the item is filtered out or a new run starts.
TUIDNrBatchCheckItm& TUIDNrBatchCheckMgr::AddItem()
{
    FItems.push_back(std::make_unique<TUIDNrBatchCheckItm>(this));
    return *FItems.back();
}

void TUIDNrBatchCheckMgr::Start()
{
    StartPart1();
    LoadItems();
    StartPart3(true);
}

// Partners come before the filter, because the turnover filter looks at the accounts of the
// customer and vendor of each item. The threaded run does its own loading and also looks into the
// log of earlier answers; the sequential one does not. With false the items are taken as they
// stand.
void TUIDNrBatchCheckMgr::StartPart3(bool mustloadData)
{
    if (ThreadCount > 0)
        return StartValidationThreaded(mustloadData);
    if (mustloadData) {
        LoadPartners();
        FilterItems();
    }
    StartValidationAll();
}

// Runs in the calling thread and returns when the answer is there. The item gets no address, so
// EvaluateResponse has nothing to compare and the match fields stay at zero.
void TUIDNrBatchCheckMgr::StartOne(const QString& uid)
{
    StartPart1();
    StatusAendern(ussLaden);
    TUIDNrBatchCheckItm& item = AddItem();
    TAdresseUIDNR nr;
    nr.Init();
    nr.SUID_Nummer(uid);
    item.SetUIDNummer(&nr);
    StartValidationAll();
}

// Returns at once and checks in the background; the result arrives through the item and
// OnStatusChanged. The calling thread needs a running event loop, since the workers' log writes
// and status events are delivered through it.
void TUIDNrBatchCheckMgr::StartOne(const TAdresseUIDNR& uidnr)
{
    StartPart1();
    StatusAendern(ussLaden);
    TUIDNrBatchCheckItm& item = AddItem();
    item.SetUIDNummer(const_cast<TAdresseUIDNR*>(&uidnr));
    item.PartnerLesen(uidnr.fAdresse_ID, 0);
    item.FGUID = NaechsteNummer();
    LaufVorbereiten();
    {
        std::lock_guard lock(FIntern->cs);
        // Has to follow LaufVorbereiten, which resets it, and precede the first worker: a
        // hand-over queued without it would post no event, and the worker would wait until someone
        // else serves the queue.
        FIntern->imHintergrund = true;
        FRemainingItems += 1;
    }
    // Without workers nothing would ever check it.
    for (int32_t i = 0; i < std::max<int32_t>(ThreadCount, 1); ++i)
        ArbeiterStarten(FHintergrund);
}

// Must run on the thread that started the workers, as it serves their last hand-overs while
// waiting for them. It does nothing when no background check was started.
void TUIDNrBatchCheckMgr::HintergrundBeenden()
{
    if (FHintergrund.empty())
        return;
    std::vector<std::unique_ptr<TArbeiter>> keine;
    ArbeiterBeenden(FHintergrund, keine);
    std::lock_guard lock(FIntern->cs);
    FIntern->imHintergrund = false;
}

namespace {

// Reads the database, so it is called on the main thread before the check; the workers get the key
// with their context.
QString firmenbuchKey()
{
    return TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LFirmaroAPIKey().trimmed();
}

} // namespace

// Offline recalculates every item, whatever its status; online only items still marked unchecked
// are asked. An abort raised by the progress display leaves the loop, and the scope object still
// closes the display.
void TUIDNrBatchCheckMgr::StartValidationAll()
{
    TAnzeigeScope warten(Anzeige());
    Anzeige().Init(0, int64_t(FItems.size()) - 1, QStringLiteral("Prüfe..."));
    // One set of settings for the loop, as one client serves all its requests.
    TKontext k;
    k.fortschritt = [this](const QString& t) { Anzeige().Info(0, t); };
    k.speichern = [&k](const TVIESAntwort& a) { TuidAbfrageServiceEUHlp::SaveResult(a, k.stufe); };
    k.einst = TUIDDienstEinstellungen::Lesen();
    if (useFirmenbuchAbfrage && !Offline)
        k.firmenbuchKey = firmenbuchKey();
    for (size_t i = 0; i < FItems.size(); ++i) {
        Anzeige().InfoLazy(QString(), int64_t(i));
        TUIDNrBatchCheckItm& item = *FItems[i];
        if (Offline)
            OfflineCheck(item);
        else if (item.Status == ucsUngeprueft)
            StartValidationX(item, k);
    }
}

// Rereads the id and its partners first, so that a change made since the run is what gets checked.
// The item's status is not looked at, so an item already checked is asked again.
void TUIDNrBatchCheckMgr::ReValidation(TUIDNrBatchCheckItm& item)
{
    TAnzeigeScope warten(Anzeige());
    Anzeige().Init(0, 1, QStringLiteral("Prüfe..."));
    Anzeige().Info(0, QStringLiteral("1"));
    item.ReloadUIDNummer();
    if (Offline)
        return OfflineCheck(item);
    StartValidationX(item);
}

void TUIDNrBatchCheckItm::ReloadUIDNummer()
{
    if (!FUIDNummer)
        return;
    TAdresseUIDNR nr;
    nr.GetPB()->SetStatusFilter({4, 9});
    nr.SetKeyID(FUIDNummer->fID);
    nr.GetPB()->Curr();
    if (FUIDNummer->fID == 0 || nr.GetPB()->status() != 0) {
        FUIDNummer->SUID_Nummer(QStringLiteral("!Gelöscht!"));
        return;
    }
    // From here on the address id of the freshly read record counts, not the one the item had
    // before, as the id may have been moved to another address.
    SetUIDNummer(&nr);
    // The partners whose standard id this record is.
    PartnerLesen(nr.fAdresse_ID, nr.fID);
}

// Reads address, customer and vendor that share the address id; what is not found, or an id of 0,
// clears the item's copy. With nurStandard set, customer and vendor stay only if that record is
// their standard id: for 17, a customer whose standard id is 12 is dropped, while the address is
// kept.
void TUIDNrBatchCheckItm::PartnerLesen(int32_t adresseID, int32_t nurStandard)
{
    const auto lesen = [&](auto& r, bool adresse) {
        r.GetPB()->SetStatusFilter({4, 9});
        // One body serves all three record types: where the type has a key by address id that key
        // is used, otherwise the record's own id is the address id.
        if constexpr (requires { r.SetKeyAdresseID(adresseID); })
            r.SetKeyAdresseID(adresseID);
        else
            r.SetKeyID(adresseID);
        r.GetPB()->Curr();
        bool da = adresseID != 0 && r.GetPB()->status() == 0;
        if constexpr (requires { r.fAdresse_UIDNR_ID; })
            da = da && (adresse || nurStandard == 0 || int32_t(r.fAdresse_UIDNR_ID) == nurStandard);
        return da;
    };
    TAdresse a;
    SetAdresse(lesen(a, true) ? &a : nullptr);
    TKunde k;
    SetKunde(lesen(k, false) ? &k : nullptr);
    TLieferant l;
    SetLieferant(lesen(l, false) ? &l : nullptr);
}

// Carries over result fields only, so Status, sequence number and partner records of the real item
// stay untouched. A new result field has to be added here and in ResetResult, or a worker's value
// for it would be lost.
void TUIDNrBatchCheckItm::ErgebnisVon(const TUIDNrBatchCheckItm& v)
{
    Valid = v.Valid;
    Unbekannt = v.Unbekannt;
    ErrorText = v.ErrorText;
    ResponseFirmendaten = v.ResponseFirmendaten;
    ResponseFirmenname = v.ResponseFirmenname;
    ResponseStrasse = v.ResponseStrasse;
    ResponsePLZ = v.ResponsePLZ;
    ResponseOrt = v.ResponseOrt;
    MatchOrt = v.MatchOrt;
    MatchPLZ = v.MatchPLZ;
    MatchStrasse = v.MatchStrasse;
    MatchFirmennameProzent = v.MatchFirmennameProzent;
}

// ---- Loading and filtering

void TUIDNrBatchCheckMgr::LoadItems()
{
    Anzeige().Init(-1, -1, QStringLiteral("Laden..."));
    FAdressen.clear();
    // The addresses are read once and looked up by id, instead of one database read for each VAT
    // id. The map points into FAdressen, whose entries are allocated singly and so do not move
    // when the list grows. LoadPartners uses the same list later.
    std::unordered_map<int32_t, TAdresse*> nachID;
    {
        TAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
            auto kopie = std::make_unique<TAdresse>();
            kopie->CopyDataFrom(&a);
            nachID[kopie->fID] = kopie.get();
            FAdressen.push_back(std::move(kopie));
        }
    }
    TAdresseUIDNR nr;
    nr.GetPB()->SetStatusFilter({4, 9});
    for (nr.GetPB()->First(); nr.GetPB()->status() == 0; nr.GetPB()->Next()) {
        const auto it = nachID.find(nr.fAdresse_ID);
        TAdresse* adr = it == nachID.end() ? nullptr : it->second;
        if (useFirmenbuchAbfrage && !nr.LUID_Nummer().trimmed().startsWith(QLatin1String("AT"), Qt::CaseInsensitive))
            continue;
        // An id is taken only if its address exists and is marked as one of the partner kinds
        // asked for. Customer and vendor records are not attached yet; LoadPartners does that.
        if (!adr || !((adr->fIst_Kunde && Kunden) || (adr->fIst_Lieferant && Lieferanten)))
            continue;
        TUIDNrBatchCheckItm& item = AddItem();
        item.SetUIDNummer(&nr);
        item.SetAdresse(adr);
    }
}

// Decides by the address's nation, for partners without a VAT id that have no prefix to look at.
// For the company register only Austria counts and the two nation filters are ignored; otherwise
// the excluded nation is tested first, and without a required nation everything else passes.
bool TUIDNrBatchCheckMgr::NationPasst(const TBaseAdresse& adr) const
{
    if (useFirmenbuchAbfrage) {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(adr.fNation_ID);
        n.GetPB()->Curr();
        return n.GetPB()->status() == 0 && n.LInterne_Zuordnung_Nr() == lrOesterreich;
    }
    if (FOhneNation && adr.fNation_ID == FOhneNation->fID)
        return false;
    return !FNurNation || adr.fNation_ID == FNurNation->fID;
}

void TUIDNrBatchCheckMgr::LoadPartners()
{
    std::vector<std::unique_ptr<TKunde>> kunden;
    std::vector<std::unique_ptr<TLieferant>> lieferanten;
    {
        TKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            kunden.push_back(std::make_unique<TKunde>());
            kunden.back()->CopyDataFrom(&k);
        }
        TLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next()) {
            lieferanten.push_back(std::make_unique<TLieferant>());
            lieferanten.back()->CopyDataFrom(&l);
        }
    }
    // Built from the addresses LoadItems kept. Without that step the map is empty and no item for
    // a missing id is added.
    std::unordered_map<int32_t, TAdresse*> adresse;
    for (const auto& a : FAdressen)
        adresse[a->fID] = a.get();
    if (LeereUIDNummer) {
        // Adds an item for a partner without a standard id. An address that is customer and
        // vendor, both without one, gives two items, each with its own account number.
        const auto ohneID = [&](auto* partner, int32_t adresseID, int32_t uidID) {
            if (uidID != 0)
                return;
            const auto it = adresse.find(adresseID);
            if (it == adresse.end() || !NationPasst(*it->second))
                return;
            TUIDNrBatchCheckItm& item = AddItem();
            item.SetAdresse(it->second);
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(partner)>, TKunde>)
                item.SetKunde(partner);
            else
                item.SetLieferant(partner);
            TAdresseUIDNR leer;
            leer.Init();
            leer.fAdresse_ID = adresseID;
            item.SetUIDNummer(&leer);
        };
        if (Kunden)
            for (const auto& k : kunden)
                ohneID(k.get(), k->fAdresse_ID, k->fAdresse_UIDNR_ID);
        if (Lieferanten)
            for (const auto& l : lieferanten)
                ohneID(l.get(), l->fAdresse_ID, l->fAdresse_UIDNR_ID);
    }
    // Maps from the standard id to its partner. When several customers name the same id record,
    // the one read last is kept, and the same goes for vendors.
    std::unordered_map<int32_t, TKunde*> kundeNachUID;
    std::unordered_map<int32_t, TLieferant*> lieferantNachUID;
    for (const auto& k : kunden)
        if (k->fAdresse_UIDNR_ID != 0)
            kundeNachUID[k->fAdresse_UIDNR_ID] = k.get();
    for (const auto& l : lieferanten)
        if (l->fAdresse_UIDNR_ID != 0)
            lieferantNachUID[l->fAdresse_UIDNR_ID] = l.get();
    for (const auto& item : FItems) {
        const int32_t id = item->UIDNummer() ? int32_t(item->UIDNummer()->fID) : 0;
        // Items without a stored id record, such as those just added for partners without an id,
        // keep the partner they were given; the lookup below would clear it.
        if (id == 0)
            continue;
        const auto k = kundeNachUID.find(id);
        item->SetKunde(k == kundeNachUID.end() ? nullptr : k->second);
        const auto l = lieferantNachUID.find(id);
        item->SetLieferant(l == lieferantNachUID.end() ? nullptr : l->second);
    }
}

// Start of the period in which a partner must have had turnover. With 3 years and a current year
// from 1 January 2024 the loop looks up 31 December 2023 and 31 December 2022 and returns 1
// January 2022; with 1 the loop does not run and the current year's start is returned.
TDateTime TUIDNrBatchCheckMgr::UmsatzAb()
{
    if (!AktBuchungsJahr)
        return TDateTime();
    const TDateTime aktuell = AktBuchungsJahr->LVon_Datum();
    TDateTime ab = aktuell;
    // Each earlier year from the day before the later one's start; the current year's start
    // where an earlier year does not exist.
    TDateTime beginn = aktuell;
    for (int32_t j = 1; j < UmsatzDerLetztenXJahre; ++j) {
        const std::unique_ptr<TBuchungsjahr> vor = TBuchungsjahr::CreateByDate(TDateTime(beginn.Value() - 1));
        if (!vor)
            return aktuell;
        beginn = vor->LVon_Datum();
        ab = beginn;
    }
    return ab;
}

bool TUIDNrBatchCheckMgr::HasTurnover(const TUIDNrBatchCheckItm& item)
{
    const TDateTime ab = UmsatzAb();
    const TDateTime bis = AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime(double(MaxDate));
    const auto umsatz = [&](TKonto* konto) {
        if (!konto)
            return false;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // The last key before the day after the end: the latest movement up to the end.
        b.SetKeyKonto(konto->fID, TDateTime(bis.Value() + 1), QString(), 0, 0);
        b.GetPB()->Get(10);
        // The movement found may belong to another account when this one has none before the end,
        // hence the comparison of the account. One movement is enough: if the latest one up to the
        // end lies before the start, all earlier ones do too.
        return b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == int32_t(konto->fID) && b.LBelegdatum().Value() >= ab.Value();
    };
    bool hat = false;
    if (Kunden && item.Kunde())
        hat = umsatz(item.Kunde()->LKonto());
    // With both looked at, the vendor's answer decides.
    if (Lieferanten && item.Lieferant())
        hat = umsatz(item.Lieferant()->LKonto());
    return hat;
}

void TUIDNrBatchCheckMgr::FilterItems()
{
    const auto weg = [&](const std::function<bool(const TUIDNrBatchCheckItm&)>& wegDamit) {
        FItems.erase(std::remove_if(FItems.begin(), FItems.end(), [&](const auto& i) { return wegDamit(*i); }), FItems.end());
    };
    // Every text starts with an empty prefix, so an excluded nation without an ISO code would
    // remove all items; the exclusion is therefore skipped for it.
    const auto praefix = [](const TBaseNation* n) { return n->LISO_Code().trimmed(); };
    if (!useFirmenbuchAbfrage && FOhneNation && !praefix(FOhneNation.get()).isEmpty())
        weg([&](const TUIDNrBatchCheckItm& i) { return i.UIDText().startsWith(praefix(FOhneNation.get()), Qt::CaseInsensitive); });
    if (FNurNation)
        weg([&](const TUIDNrBatchCheckItm& i) { return !i.UIDText().startsWith(praefix(FNurNation.get()), Qt::CaseInsensitive); });
    // Comes last because it reads the database for each remaining item, while the filters before
    // it only compare texts.
    if (UmsatzDerLetztenXJahre > 0)
        weg([&](const TUIDNrBatchCheckItm& i) { return !HasTurnover(i); });
}

// ---- The threaded run

void TUIDNrBatchCheckMgr::AufHauptthread(const std::function<void()>& f)
{
    // Runs f on the main thread while the worker waits, and raises f's exception in the worker.
    // The caller must not hold the lock, since it is taken here and again by the thread that runs
    // f. On the main thread itself f is called directly, as waiting there would block the only
    // thread that serves the queue.
    TUIDNrBatchCheckIntern& in = *FIntern;
    if (std::this_thread::get_id() == in.hauptthread)
        return f();
    TUIDNrBatchCheckIntern::Uebergabe u;
    u.f = f;
    std::unique_lock lock(in.cs);
    in.uebergaben.push_back(&u);
    in.wecker.notify_all();
    // One event is posted for each hand-over, but a single call empties the whole queue, so a
    // later event may find nothing to do and simply returns.
    if (in.imHintergrund)
        QMetaObject::invokeMethod(in.bote.get(), [this] { UebergabenAusfuehren(); }, Qt::QueuedConnection);
    in.erledigt.wait(lock, [&] { return u.fertig; });
    if (u.fehler)
        std::rethrow_exception(u.fehler);
}

// To be called on the main thread only. It works through the queue in order of arrival until it is
// empty.
void TUIDNrBatchCheckMgr::UebergabenAusfuehren()
{
    TUIDNrBatchCheckIntern& in = *FIntern;
    for (;;) {
        TUIDNrBatchCheckIntern::Uebergabe* u = nullptr;
        {
            std::lock_guard lock(in.cs);
            if (in.uebergaben.empty())
                return;
            u = in.uebergaben.front();
            in.uebergaben.pop_front();
        }
        try {
            // Called without the lock, because the handed-over function may take it itself, as the
            // progress function does when the user aborts.
            u->f();
        } catch (...) {
            u->fehler = std::current_exception();
        }
        std::lock_guard lock(in.cs);
        // After this lock is released the entry may be gone, since its worker wakes up and leaves
        // the function that holds it. Nothing of it may be read from then on.
        u->fertig = true;
        in.erledigt.notify_all();
    }
}

TUIDNrBatchCheckItm* TUIDNrBatchCheckMgr::GetUncheckedItem(TArbeiter& a)
{
    std::lock_guard lock(FIntern->cs);
    for (const auto& i : FItems)
        if (i->Status == ucsUngeprueft) {
            // Found and marked under one lock, so no two workers get the same item. An item taken
            // back from a hung worker is unchecked again and is found here by the next worker.
            i->Status = ucsPruefe;
            a.item = i.get();
            a.startTime = std::chrono::steady_clock::now();
            return i.get();
        }
    a.item = nullptr;
    return nullptr;
}

void TUIDNrBatchCheckMgr::Arbeiten(TArbeiter& a)
{
    TUIDNrBatchCheckIntern& in = *FIntern;
    // Only the worker that finds the state "loading" switches it and reports, so the start is
    // announced once. The report waits until the lock is free, because the hand-over takes it.
    bool melden = false;
    {
        std::lock_guard lock(in.cs);
        ++FRunningThreads;
        a.startTime = std::chrono::steady_clock::now();
        if (FSingleCheckStatus == ussLaden) {
            FSingleCheckStatus = ussPruefen;
            melden = true;
        }
    }
    const auto status = [&] {
        if (OnStatusChanged)
            AufHauptthread([&] { OnStatusChanged(*this); });
    };
    if (melden)
        status();
    TKontext k;
    {
        std::lock_guard lock(in.cs);
        k.einst = in.einst;
        k.firmenbuchKey = in.firmenbuchKey;
    }
    // All workers point to the same flag, so setting it once breaks off every running request.
    k.einst.Abbruch = &in.abbruch;
    bool anzeige = true;
    {
        std::lock_guard lock(in.cs);
        anzeige = in.mitAnzeige;
    }
    k.fortschritt = [&, anzeige](const QString& t) {
        if (!anzeige)
            return;
        AufHauptthread([&] {
            // Caught here and turned into a flag, as the exception would otherwise end up in the
            // worker as a failure of its item. The manager's loop sees the flag and ends the whole
            // run.
            try {
                WaitIndicator().Info(-1, t);
            } catch (const Exception&) {
                std::lock_guard lock(in.cs);
                in.nutzerAbbruch = true;
            }
        });
    };
    k.speichern = [&](const TVIESAntwort& antwort) {
        {
            // A worker given up as hung logs nothing more: its item is someone else's now.
            std::lock_guard lock(in.cs);
            if (a.hangs)
                return;
        }
        const int32_t stufe = k.stufe;
        AufHauptthread([&] { TuidAbfrageServiceEUHlp::SaveResult(antwort, stufe); });
    };
    for (;;) {
        {
            std::lock_guard lock(in.cs);
            if (a.stop || a.hangs)
                break;
        }
        TUIDNrBatchCheckItm* item = GetUncheckedItem(a);
        if (!item)
            break;
        // The worker checks its own copy; the result is taken over under the lock, and only while
        // the item is still this worker's.
        TUIDNrBatchCheckItm kopie(nullptr);
        {
            std::lock_guard lock(in.cs);
            kopie.SetAdresse(item->Adresse());
            kopie.SetUIDNummer(item->UIDNummer());
            kopie.FGUID = item->FGUID;
        }
        try {
            if (Offline)
                OfflineCheck(kopie);
            else
                StartValidationX(kopie, k);
        } catch (const Exception& e) {
            // Nothing is known of the id then; the run goes on with the next one.
            kopie.ResetResult();
            kopie.Unbekannt = true;
            kopie.ErrorText = e.Message();
        } catch (const std::exception& e) {
            kopie.ResetResult();
            kopie.Unbekannt = true;
            kopie.ErrorText = QString::fromLocal8Bit(e.what());
        }
        std::lock_guard lock(in.cs);
        // A worker given up as hung keeps its late result to itself.
        if (a.hangs)
            return;
        item->ErgebnisVon(kopie);
        a.item = nullptr;
        a.startTime = std::chrono::steady_clock::now();
        // Counted down only when a result is delivered. An item taken back from a hung worker
        // therefore still counts as open.
        --FRemainingItems;
    }
    {
        std::lock_guard lock(in.cs);
        // The manager has already taken a hung worker off the running count; counting it down
        // again here would make the number too small.
        if (a.hangs)
            return;
        a.item = nullptr;
        --FRunningThreads;
        FSingleCheckStatus = ussGeprueft;
    }
    status();
}

void TUIDNrBatchCheckMgr::LaufVorbereiten()
{
    // Gathers on the main thread what the workers may not read themselves. The ini file and the
    // database are read before the lock is taken, so it is held only for the assignments.
    TUIDNrBatchCheckIntern& in = *FIntern;
    const TUIDDienstEinstellungen einst = TUIDDienstEinstellungen::Lesen();
    const QString key = useFirmenbuchAbfrage && !Offline ? firmenbuchKey() : QString();
    std::lock_guard lock(in.cs);
    in.hauptthread = std::this_thread::get_id();
    in.einst = einst;
    in.firmenbuchKey = key;
    in.mitAnzeige = UseWaitProxy;
    in.imHintergrund = false;
    // ArbeiterBeenden leaves this set; without the reset each request of the next run would break
    // off at once.
    in.abbruch = false;
    in.nutzerAbbruch = false;
}

void TUIDNrBatchCheckMgr::ArbeiterStarten(std::vector<std::unique_ptr<TArbeiter>>& liste)
{
    auto a = std::make_unique<TArbeiter>();
    TArbeiter* p = a.get();
    {
        std::lock_guard lock(FIntern->cs);
        // Set before the thread exists; otherwise the manager could take a worker that has not
        // begun yet for one that has ended, and finish the run too early.
        p->laeuft = true;
    }
    // The thread keeps the address of the worker object, not its place in the list, because a hung
    // worker is moved from one list to the other while it runs.
    p->t = std::thread([this, p] {
        try {
            Arbeiten(*p);
        } catch (...) {
            // What went wrong stays with the item; the worker only has to end.
        }
        std::lock_guard lock(FIntern->cs);
        p->laeuft = false;
        FIntern->wecker.notify_all();
    });
    liste.push_back(std::move(a));
}

// A running request breaks off at once, so nobody is left behind.
void TUIDNrBatchCheckMgr::ArbeiterBeenden(std::vector<std::unique_ptr<TArbeiter>>& arbeiter,
                                          std::vector<std::unique_ptr<TArbeiter>>& haengend)
{
    TUIDNrBatchCheckIntern& in = *FIntern;
    {
        std::lock_guard lock(in.cs);
        for (const auto& a : arbeiter)
            a->stop = true;
        for (const auto& a : haengend)
            a->stop = true;
    }
    in.abbruch = true;
    // The queue has to be served while waiting: a worker in the middle of a hand-over cannot end
    // before its function has run, and joining it straight away would block both threads.
    for (;;) {
        UebergabenAusfuehren();
        std::unique_lock lock(in.cs);
        const bool offen = std::any_of(arbeiter.begin(), arbeiter.end(), [](const auto& a) { return a->laeuft; })
                           || std::any_of(haengend.begin(), haengend.end(), [](const auto& a) { return a->laeuft; });
        if (!offen)
            break;
        // Wakes for a hand-over or an ending worker. One queued between the serving above and this
        // lock is noticed after 100 ms at the latest.
        in.wecker.wait_for(lock, std::chrono::milliseconds(100));
    }
    for (const auto& a : arbeiter)
        if (a->t.joinable())
            a->t.join();
    for (const auto& a : haengend)
        if (a->t.joinable())
            a->t.join();
    arbeiter.clear();
    haengend.clear();
}

void TUIDNrBatchCheckMgr::StartValidationThreaded(bool mustloadData)
{
    using Uhr = std::chrono::steady_clock;
    // The calling thread becomes the main thread of the run: it loads and filters, starts the
    // workers, then shows progress, serves their hand-overs and replaces hung ones until the work
    // is done. It returns only when all threads are joined.
    TUIDNrBatchCheckIntern& in = *FIntern;
    TAnzeigeScope warten(Anzeige());
    Anzeige().Init(0, int64_t(FItems.size()), QStringLiteral("Prüfe..."));
    if (mustloadData) {
        Anzeige().Info(-1, QString::number(FItems.size()) + QStringLiteral(" Stammdaten werden geladen..."));
        LoadPartners();
        Anzeige().Info(-1, QString::number(FItems.size()) + QStringLiteral(" Stammdaten werden gefiltert..."));
        FilterItems();
        Anzeige().Info(-1, QString::number(FItems.size()) + QStringLiteral(" DB-Ergebnisse laden..."));
        PreDBCheck();
    }
    // Sequence numbers are handed out here, so that no worker touches the counter.
    for (const auto& i : FItems)
        if (i->FGUID == 0)
            i->FGUID = NaechsteNummer();
    Anzeige().Init(0, int64_t(FItems.size()), QStringLiteral("Prüfe..."));
    LaufVorbereiten();
    {
        std::lock_guard lock(in.cs);
        // Added, not assigned, because DBCheckItem has already counted down for each item answered
        // from the log: with 50 items, 12 of them answered, the counter goes from -12 to 38.
        FRemainingItems += int32_t(FItems.size());
    }
    // Hung workers are kept in a list of their own until they have ended; destroying a thread
    // object that is still joinable would terminate the program.
    std::vector<std::unique_ptr<TArbeiter>> arbeiter, haengend;
    const auto starten = [&] { ArbeiterStarten(arbeiter); };
    const auto beenden = [&] { ArbeiterBeenden(arbeiter, haengend); };
    bool abgebrochen = false;
    try {
        for (int32_t i = 0; i < ThreadCount; ++i)
            starten();
        for (;;) {
            UebergabenAusfuehren();
            int32_t rest = 0, laufend = 0;
            bool nutzer = false;
            {
                std::unique_lock lock(in.cs);
                // Woken early by a hand-over or an ending worker.
                in.wecker.wait_for(lock, std::chrono::milliseconds(100), [&] {
                    return !in.uebergaben.empty()
                           || std::none_of(arbeiter.begin(), arbeiter.end(), [](const auto& a) { return a->laeuft; });
                });
                rest = FRemainingItems;
                laufend = FRunningThreads;
                nutzer = in.nutzerAbbruch;
            }
            UebergabenAusfuehren();
            // Reads as open items, running workers and hung workers, for example "38 (20 - 1)".
            QString text = QString::number(rest) + QStringLiteral(" (") + QString::number(laufend) + QStringLiteral(" - ")
                           + QString::number(haengend.size()) + QStringLiteral(")");
            try {
                // An abort noticed while a worker's progress text was shown takes the same way out
                // as one raised by the display call below.
                if (nutzer)
                    throw EAbort(QString());
                Anzeige().InfoLazy(text, rest);
            } catch (const Exception&) {
                abgebrochen = true;
                // The display may raise the abort again while this text is shown. That is
                // swallowed, so that the loop is left normally and the workers are ended.
                try {
                    Anzeige().Info(rest, text + QStringLiteral(" Abgebrochen, bitte warten..."));
                } catch (const Exception&) {
                }
                break;
            }
            // Hung workers give their item back and are replaced.
            std::vector<size_t> neu;
            {
                std::lock_guard lock(in.cs);
                const Uhr::time_point jetzt = Uhr::now();
                for (size_t i = 0; i < arbeiter.size(); ++i) {
                    TArbeiter& a = *arbeiter[i];
                    // Only a running worker with an item can hang; one between two items or
                    // already ending is left alone. The limit is per item, as the start time is
                    // set anew with each one.
                    if (a.stop || a.hangs || !a.laeuft || !a.item || jetzt - a.startTime <= std::chrono::seconds(HangSekunden))
                        continue;
                    a.hangs = true;
                    // Makes the item available to the replacement started below. The given-up
                    // worker sees hangs and drops its own late result, so the item is never
                    // written by two of them.
                    a.item->Status = ucsUngeprueft;
                    a.item = nullptr;
                    --FRunningThreads;
                    neu.push_back(i);
                }
            }
            // From the highest index down, so that erasing one entry does not shift the positions
            // still to be handled.
            for (auto it = neu.rbegin(); it != neu.rend(); ++it) {
                haengend.push_back(std::move(arbeiter[*it]));
                arbeiter.erase(arbeiter.begin() + std::ptrdiff_t(*it));
            }
            for (size_t i = 0; i < neu.size(); ++i)
                starten();
            {
                std::lock_guard lock(in.cs);
                const bool einerLaeuft = std::any_of(arbeiter.begin(), arbeiter.end(), [](const auto& a) { return a->laeuft; });
                // Without a running worker nothing would move the counter any more, so the loop
                // ends then too, even with items left.
                if (!einerLaeuft || FRemainingItems <= 0)
                    break;
            }
        }
    } catch (...) {
        // The worker lists are locals of this function, so the threads must be joined before the
        // exception leaves it.
        beenden();
        throw;
    }
    beenden();
    if (abgebrochen)
        AbortWithTransaction(QStringLiteral(" TUIDNrBatchCheckMgr.StartValidationThreaded"));
}
// Runs before any worker exists, which is why DBCheckItem may change statuses and the counter
// without the lock. Items it answers are marked as checked and passed over by GetUncheckedItem.
void TUIDNrBatchCheckMgr::PreDBCheck()
{
    TAnzeigeScope warten(Anzeige());
    Anzeige().Init(0, int64_t(FItems.size()), QString::number(FItems.size()) + QStringLiteral(" DB-Ergebnisse laden..."));
    for (size_t i = 0; i < FItems.size(); ++i) {
        Anzeige().InfoLazy(QString(), int64_t(i));
        DBCheckItem(*FItems[i]);
    }
}

void TUIDNrBatchCheckMgr::DBCheckItem(TUIDNrBatchCheckItm& item)
{
    const QString uid = item.UIDText();
    const auto erledigt = [&](const QString& text) {
        item.ResetResult();
        item.ErrorText = text;
        item.Status = ucsGeprueft;
        --FRemainingItems;
    };
    if (uid.isEmpty())
        return erledigt(QStringLiteral("UID_Nummer Leer"));
    if (uid.compare(QLatin1String("KEINE"), Qt::CaseInsensitive) == 0)
        return erledigt(QStringLiteral("KEINE"));
    // Without an Austrian tax office there is no log of EU answers to look in: the service is asked.
    const std::unique_ptr<TBaseHausfinanzamt> hf = firmenStamm ? firmenStamm->CreateHF(lrOesterreich) : nullptr;
    if (!hf || DBCheckDays <= 0)
        return;
    const QString nation = hf->LNation_Code();
    // A run with the company register accepts only answers logged by the register, a normal run
    // only those of the EU service.
    const int32_t level = useFirmenbuchAbfrage ? 5 : 6;
    const QDate heute = UiServices().Now().date();
    THausfinUIDCheck c;
    c.GetPB()->SetStatusFilter({4, 9});
    c.SetKeyUID_Nummer_Nation(uid, nation, TDateTime(double(MaxDate)), TDateTime(MaxTime));
    for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.LUID_Nummer() == uid && c.LNation_Code() == nation; c.GetPB()->Next()) {
        // The search ends at the first row that is too old, which relies on the rows coming newest
        // first. With 30 days, an answer logged 29 days ago is used and one logged 30 days ago is
        // not.
        if (c.LPruefdatum().ToDate().daysTo(heute) >= DBCheckDays)
            break;
        // An answer that said nothing about the id is asked again.
        if (c.fCheckLevel != level || c.LErgebnis_Nr() == uceUnbekannt)
            continue;
        // The lines as logged; an address's own line feeds stay inside its line.
        const QStringList z = c.LErgebnis_Lang().split(QStringLiteral("\r\n"));
        // The lines are addressed by position, so this has to match the order in which the answer
        // is logged. A shorter text gives empty values instead of an access beyond its end.
        const auto zeile = [&](int i) { return i < z.size() ? z[i] : QString(); };
        TVIESAntwort a;
        if (level == 6) {
            a.countryCode = zeile(1);
            a.vatNumber = zeile(2);
            a.requestDate = zeile(3);
            a.traderName = zeile(4);
            a.traderAddress = zeile(6);
            a.traderStreet = zeile(7);
            a.traderPostcode = zeile(8);
            a.traderCity = zeile(9);
        }
        a.valid = c.LErgebnis_Nr() == uceGueltig;
        item.ResetResult();
        EvaluateResponse(item, a);
        // Set only now, because EvaluateResponse clears the text.
        if (!item.Valid)
            item.ErrorText = c.LErgebnis_Kurz_2();
        item.Status = ucsGeprueft;
        --FRemainingItems;
        return;
    }
}

// Judges the id with CheckUIDNr alone, without a request or a log row. Valid then says nothing
// about whether the id is registered, and the match fields stay at zero.
void TUIDNrBatchCheckMgr::OfflineCheck(TUIDNrBatchCheckItm& item)
{
    item.ResetResult();
    const QString uid = item.UIDText();
    if (uid.isEmpty()) {
        item.ErrorText = QStringLiteral("UID_Nummer Leer");
        return;
    }
    const TUIDNrCheckResult r = CheckUIDNr(uid);
    item.Valid = r == uidOK;
    if (!item.Valid)
        item.ErrorText = UIDNrCheckResultToText(r);
}

// Builds a context for a single check on the main thread. It lives until the check returns, which
// the reference captured by speichern needs.
void TUIDNrBatchCheckMgr::StartValidationX(TUIDNrBatchCheckItm& item)
{
    TKontext k;
    k.fortschritt = [this](const QString& t) { Anzeige().Info(0, t); };
    k.speichern = [&k](const TVIESAntwort& a) { TuidAbfrageServiceEUHlp::SaveResult(a, k.stufe); };
    k.einst = TUIDDienstEinstellungen::Lesen();
    if (useFirmenbuchAbfrage && !Offline)
        k.firmenbuchKey = firmenbuchKey();
    StartValidationX(item, k);
}

// Checks in two steps: checkVat decides whether the id is valid, and only for a valid one a second
// request fetches name and address. No answer in either step leaves the id unknown rather than
// invalid. Texts that are no id to ask about are settled before any request, with "KEINE" counting
// as valid.
void TUIDNrBatchCheckMgr::StartValidationX(TUIDNrBatchCheckItm& item, TKontext& k)
{
    item.ResetResult();
    const QString uid = item.UIDText();
    if (uid.isEmpty()) {
        item.ErrorText = QStringLiteral("UID_Nummer Leer");
        return;
    }
    if (uid.startsWith(QLatin1String("EU"), Qt::CaseInsensitive)) {
        item.ErrorText = QStringLiteral("EU UID_Nummer");
        return;
    }
    if (uid.size() <= 2) {
        item.ErrorText = QStringLiteral("zu kurze UID_Nummer");
        return;
    }
    if (uid.compare(QLatin1String("KEINE"), Qt::CaseInsensitive) == 0) {
        item.ErrorText = QStringLiteral("KEINE");
        item.Valid = true;
        return;
    }
    // "atu12345678" is split into the country "AT" and the number "U12345678".
    const QString cc = uid.left(2).toUpper();
    const QString nr = uid.mid(2);
    // Tries a request up to n times; each failure but the last is shown and kept as the item's text.
    const auto versuche = [&](int n, const std::function<TVIESAntwort()>& anfrage, TVIESAntwort& antwort) {
        for (int versuch = 1; versuch <= n; ++versuch) {
            try {
                antwort = anfrage();
                return true;
            } catch (const Exception& e) {
                // After an abort no further attempt is made, since it would be broken off as well.
                // With n = 3 the first two failures are shown as 1/2 and 2/2, and the third ends
                // the attempts.
                if (versuch == n || (k.einst.Abbruch && k.einst.Abbruch->load()))
                    break;
                // Stands outside the try block, so an abort raised by the display is not taken for
                // another failed attempt but leaves the whole check.
                k.fortschritt(QStringLiteral("Wiederholung %1/%2 ").arg(versuch).arg(n - 1) + e.Message());
                item.ErrorText = e.Message();
            }
        }
        return false;
    };
    // The log row; a database that cannot take it (no Austrian tax office) is said in the text.
    const auto speichern = [&](const TVIESAntwort& a) {
        try {
            k.speichern(a);
        } catch (const Exception& e) {
            item.ErrorText += (item.ErrorText.isEmpty() ? QString() : QStringLiteral("\n")) + e.Message();
        }
    };
    item.Valid = true;
    TVIESAntwort erst;
    if (!versuche(3, [&] { return VIESCheckVat(cc, nr, k.einst); }, erst)) {
        // No answer says nothing about the id.
        item.Valid = false;
        item.Unbekannt = true;
        return;
    }
    // Removes the messages of failed attempts that a later one made good.
    item.ErrorText.clear();
    item.Valid = erst.valid;
    if (!erst.valid) {
        item.ErrorText = QStringLiteral("Ungültig!");
        TVIESAntwort a;
        a.countryCode = erst.countryCode;
        a.vatNumber = erst.vatNumber;
        // Logged at level 6 even in a run with the company register, as this answer came from the
        // EU service.
        speichern(a);
        return;
    }
    item.ErrorText.clear();
    TVIESAntwort details;
    QString registerFehler;
    const bool firmenbuch = useFirmenbuchAbfrage && cc == QLatin1String("AT");
    const auto imRegister = [&] {
        TFirmenbuchAbfrageHlp fb;
        fb.SetAPIKey(k.firmenbuchKey);
        fb.SetUIDNr(uid);
        TVIESAntwort a;
        a.countryCode = QStringLiteral("AT");
        a.vatNumber = uid.mid(2);
        a.valid = fb.StartRequest(k.einst);
        registerFehler = fb.LastError();
        // A register that was not reached is asked again and, in the end, leaves the id unknown.
        if (!fb.Erreicht())
            throw EUIDAbfrageFehler(registerFehler);
        a.traderName = fb.FirmenName();
        a.traderStreet = fb.FirmenStrasse();
        a.traderPostcode = fb.FirmenPLZ();
        a.traderCity = fb.FirmenOrt();
        return a;
    };
    if (!versuche(6, [&] { return firmenbuch ? imRegister() : VIESCheckVatApprox(cc, nr, k.einst); }, details)) {
        item.Valid = false;
        item.Unbekannt = true;
        return;
    }
    EvaluateResponse(item, details);
    // After EvaluateResponse, which clears the text. The register was reached but did not confirm
    // the id, so its own message is shown.
    if (firmenbuch && !details.valid)
        item.ErrorText = registerFehler;
    // The company register's answers are logged as its own, not as the EU service's.
    k.stufe = firmenbuch ? 5 : 6;
    speichern(details);
    // The context serves the next item too, whose invalid checkVat answer must again be logged as
    // one of the EU service.
    k.stufe = 6;
}

QStringList TUIDNrBatchCheckMgr::Woerter(const QString& text)
{
    // Brings names to comparable words: "Müller & Söhne Ges.m.b.H." becomes MÜLLER, UND, SÖHNE,
    // GMBH. The long legal form is replaced before splitting, because its dots are separators and
    // would leave single letters.
    QString t = text.toUpper();
    t.replace(QLatin1Char('&'), QStringLiteral(" UND "));
    t.replace(QStringLiteral("GES.M.B.H."), QStringLiteral(" GMBH "));
    t += QLatin1Char(' ');
    static const QRegularExpression trenner(QStringLiteral("[ ',\\-./:;`\u00B4]"));
    QStringList woerter;
    for (QString w : t.split(trenner, Qt::SkipEmptyParts)) {
        if (w == QLatin1String("AG"))
            w = QStringLiteral("AKTIENGESELLSCHAFT");
        else if (w == QLatin1String("GESMBH"))
            w = QStringLiteral("GMBH");
        // Checked after the replacement, so "AG" survives in its long form while other words of
        // one or two characters are dropped.
        if (w.size() > 2)
            woerter << w;
    }
    return woerter;
}

// Gives 9 points for each different word found in both texts, whatever the order: "Huber Bau GmbH"
// against "BAU HUBER GESMBH" gives 27. A repeated word counts once. For names the cap of 68 keeps
// eight or more common words below the 70 of an identical name.
int TUIDNrBatchCheckMgr::WortPunkte(const QString& adresse, const QString& antwort, int cap)
{
    const QStringList a = Woerter(adresse);
    const QStringList aw = Woerter(antwort);
    const QSet<QString> b(aw.begin(), aw.end());
    QSet<QString> gezaehlt;
    int punkte = 0;
    for (const QString& w : a)
        if (b.contains(w) && !gezaehlt.contains(w)) {
            gezaehlt.insert(w);
            punkte += 9;
        }
    return std::min(punkte, cap);
}

// Turns an answer into the item's result, be it fresh or restored from the log. Without an address
// it returns before the comparison, so callers reset the item first to have no old match values
// left. The answer is taken by value because its address is split up here.
void TUIDNrBatchCheckMgr::EvaluateResponse(TUIDNrBatchCheckItm& item, TVIESAntwort a)
{
    item.ErrorText.clear();
    item.Valid = a.valid;
    if (a.valid) {
        if (a.traderStreet.isEmpty() && a.traderAddress.contains(QLatin1Char('\n'))) {
            // Splits an address sent as one text: "Hauptstr. 1", line feed, "1010 Wien" gives
            // street, postcode 1010 and city Wien. Without a blank the whole second part is taken
            // as the postcode.
            const qsizetype lf = a.traderAddress.indexOf(QLatin1Char('\n'));
            a.traderStreet = a.traderAddress.left(lf).trimmed();
            const QString rest = a.traderAddress.mid(lf + 1).trimmed();
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            a.traderPostcode = blank < 0 ? rest : rest.left(blank);
            a.traderCity = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
            // Cleared so that the address does not appear a second time in the joined company
            // data.
            a.traderAddress.clear();
        }
        QStringList teile;
        for (const QString& t : { a.traderName, a.traderStreet, a.traderAddress, a.traderPostcode })
            if (!t.isEmpty())
                teile << t;
        QString daten = teile.join(QStringLiteral(", "));
        if (!a.traderCity.isEmpty())
            daten += (daten.isEmpty() ? QString() : QStringLiteral(" ")) + a.traderCity;
        if (!a.traderCompanyType.isEmpty())
            daten += (daten.isEmpty() ? QString() : QStringLiteral(", ")) + a.traderCompanyType;
        item.ResponseFirmendaten = daten;
        item.ResponseFirmenname = a.traderName;
        item.ResponseStrasse = a.traderStreet;
        item.ResponsePLZ = a.traderPostcode;
        item.ResponseOrt = a.traderCity;
    }
    const TAdresse* adr = item.Adresse();
    if (!adr)
        return;
    const QString ort = adr->LOrt().trimmed(), plz = adr->LPlz().trimmed(), strasse = adr->LStrasse().trimmed();
    const QString name = adr->LFirmenname_1().trimmed();
    // A value missing from the answer must not match an address field that is empty as well.
    item.MatchOrt = !a.traderCity.isEmpty() && a.traderCity.compare(ort, Qt::CaseInsensitive) == 0;
    // Accepts the postcode with or without the nation in front: "AT-1010" matches the nation code
    // AT with postcode 1010.
    item.MatchPLZ = !a.traderPostcode.isEmpty()
                    && (a.traderPostcode == adr->LNation_Code().trimmed() + QLatin1Char('-') + plz || a.traderPostcode == plz);
    item.MatchStrasse = !a.traderStreet.isEmpty() && a.traderStreet.compare(strasse, Qt::CaseInsensitive) == 0;
    int prozent = !name.isEmpty() && name.compare(a.traderName, Qt::CaseInsensitive) == 0 ? 70 : WortPunkte(name, a.traderName, 68);
    if (item.MatchOrt)
        prozent += 5;
    if (item.MatchPLZ)
        prozent += 5;
    // The street only counts where the place agrees.
    if (item.MatchOrt || item.MatchPLZ)
        prozent += item.MatchStrasse ? 20 : WortPunkte(strasse, a.traderStreet, 27);
    // Identical name, city, postcode and street give 70 + 5 + 5 + 20 = 100, which is limited to 99
    // and stored as 990000.
    item.MatchFirmennameProzent = int64_t(std::min(prozent, 99)) * Skala;
}

// The one place where the window for the batch check registers itself. It returns a reference, so
// the same call serves to set and to use it, and it is empty until then.
std::function<bool(std::unique_ptr<TUIDNrBatchCheckMgr>)>& UIDBatchCheckFensterHook()
{
    static std::function<bool(std::unique_ptr<TUIDNrBatchCheckMgr>)> h;
    return h;
}

// Fills a manager with the ids of the report lines and gives it, with its ownership, to the
// registered window, whose result is returned. The check itself is not started here. The hook is
// tested first, so nothing is loaded when no window could take it.
bool ZMUIDBatchCheck(const std::vector<std::unique_ptr<TZMDaten>>& zeilen)
{
    if (!UIDBatchCheckFensterHook())
        throw Exception(QStringLiteral("Die Online-Prüfung aller UID-Nummern ist hier nicht verfügbar."));
    auto mgr = std::make_unique<TUIDNrBatchCheckMgr>();
    mgr->Kunden = true;
    mgr->ThreadCount = 20;
    mgr->DBCheckDays = 0;
    {
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("Laden..."));
        WaitIndicator().EnableAbort();
        mgr->StartPart1();
        mgr->SetSingleCheckStatus(ussLaden);
        for (const auto& z : zeilen) {
            if (z->UIDNR.trimmed().isEmpty())
                continue;
            TUIDNrBatchCheckItm& item = mgr->AddItem();
            TKonto konto;
            konto.GetPB()->SetStatusFilter({4, 9});
            konto.SetKeyKonto_ID(z->Kunde_Konto_ID);
            konto.GetPB()->Curr();
            TKunde kunde;
            kunde.GetPB()->SetStatusFilter({4, 9});
            // Stays true only if the account, its customer and the customer's address are all
            // found; a gap anywhere makes the line a ledger line.
            bool hatKunde = false;
            if (konto.GetPB()->status() == 0 && konto.fKunde_Adresse_ID != 0) {
                kunde.SetKeyAdresseID(konto.fKunde_Adresse_ID);
                kunde.GetPB()->Curr();
                hatKunde = kunde.GetPB()->status() == 0;
            }
            TAdresse adresse;
            if (hatKunde) {
                adresse.GetPB()->SetStatusFilter({4, 9});
                adresse.SetKeyID(kunde.fAdresse_ID);
                adresse.GetPB()->Curr();
                hatKunde = adresse.GetPB()->status() == 0;
            }
            if (hatKunde) {
                item.SetAdresse(&adresse);
                item.SetKunde(&kunde);
            } else {
                // A line of a general-ledger account: a stand-in address named after it.
                TAdresse sachkonto;
                sachkonto.Init();
                sachkonto.SFirmenname_1(QStringLiteral("Sachkonto"));
                sachkonto.fAnzeige_Firmenname = 1;
                item.SetAdresse(&sachkonto);
            }
            TAdresseUIDNR nr;
            nr.Init();
            nr.SUID_Nummer(z->UIDNR.trimmed());
            item.SetUIDNummer(&nr);
        }
    }
    return UIDBatchCheckFensterHook()(std::move(mgr));
}

namespace {

// The names must equal those in pruefFeld; one that has no entry there would give an empty column.
const QStringList kPruefFelder = {
    QStringLiteral("Kontonummer"), QStringLiteral("UIDNummer"), QStringLiteral("Matchcode"), QStringLiteral("Firmenname"),
    QStringLiteral("Strasse"), QStringLiteral("PLZ"), QStringLiteral("Ort"), QStringLiteral("Valid"), QStringLiteral("ErrorText"),
    QStringLiteral("ResponseFirmendaten"), QStringLiteral("ResponseFirmenname"), QStringLiteral("ResponseStrasse"),
    QStringLiteral("ResponsePLZ"), QStringLiteral("ResponseOrt"), QStringLiteral("MatchOrt"), QStringLiteral("MatchPLZ"),
    QStringLiteral("MatchStrasse"), QStringLiteral("MatchFirmennameProzent"),
};

// Gives the value of one column for one item. Address columns are empty without an address, and an
// unknown name gives an invalid value.
QVariant pruefFeld(const TUIDNrBatchCheckItm& i, const QString& f)
{
    const TAdresse* a = i.Adresse();
    const std::pair<const char*, QVariant> felder[] = {
        {"Kontonummer", i.Kontonummer()},
        {"UIDNummer", i.UIDText()},
        {"Matchcode", a ? a->LMatchcode().trimmed() : QString()},
        {"Firmenname", a ? a->LFirmenname_1().trimmed() : QString()},
        {"Strasse", a ? a->LStrasse().trimmed() : QString()},
        {"PLZ", a ? a->LPlz().trimmed() : QString()},
        {"Ort", a ? a->LOrt().trimmed() : QString()},
        {"Valid", i.Valid},
        {"ErrorText", i.ErrorText},
        {"ResponseFirmendaten", i.ResponseFirmendaten},
        {"ResponseFirmenname", i.ResponseFirmenname},
        {"ResponseStrasse", i.ResponseStrasse},
        {"ResponsePLZ", i.ResponsePLZ},
        {"ResponseOrt", i.ResponseOrt},
        {"MatchOrt", i.MatchOrt},
        {"MatchPLZ", i.MatchPLZ},
        {"MatchStrasse", i.MatchStrasse},
        {"MatchFirmennameProzent", double(i.MatchFirmennameProzent) / 10000.0},
    };
    for (const auto& [name, wert] : felder)
        if (f == QLatin1String(name))
            return wert;
    return {};
}

class TUIDNrPruefungFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        // Answers for its own list only and returns null for any other id.
        if (listenId != UIDNrPruefungListe::kListe)
            return nullptr;
        auto* o = dynamic_cast<TUIDNrPruefungCustomPrintOptions*>(optionen);
        // Options may be missing, which gives a report without rows; options of another type are
        // an error.
        if (optionen && !o)
            throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("UIDNrPruefungPipelinMgr"));
        auto* p = m->Add<TObjectPipeline>(QStringLiteral("UIDNrPruefung"));
        p->SetProp(QStringLiteral("UserName"), QStringLiteral("UIDNrPruefung"));
        p->SetInstanceClass(QStringLiteral("TUIDNrBatchCheckItm"));
        TUIDNrBatchCheckMgr* mgr = o ? o->mgr : nullptr;
        // Both functions read the manager at the time of the call, so the report follows
        // SortedList in its current order and length. They hold only a plain pointer, so the
        // manager has to outlive the pipeline.
        p->Bind(kPruefFelder, [mgr] { return mgr ? int(mgr->SortedList.size()) : 0; }, [mgr](int i, const QString& f) -> QVariant {
            if (!mgr || i < 0 || i >= int(mgr->SortedList.size()))
                return {};
            return pruefFeld(*mgr->SortedList[size_t(i)], f);
        });
        if (o)
            m->SetCustomPrintOptions(o);
        else
            m->SetCustomPrintOptionsClass(QStringLiteral("TUIDNrPruefungCustomPrintOptions"));
        // Ownership passes to the caller.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
};

// Keeps the installed factory between installing and removing, so that the same one is taken out
// again.
std::shared_ptr<IPipelineFactory>& pruefFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

void UIDNrPruefungDruckInstallieren() { PipelineFabrikInstallieren<TUIDNrPruefungFabrik>(pruefFabrik()); }

void UIDNrPruefungDruckEntfernen() { PipelineFabrikEntfernen(pruefFabrik()); }
