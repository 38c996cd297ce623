/*
 * Work queued during a database transaction is stored as an activity record and carried out once
 * the outermost transaction has ended. AddAfterTransaction needs a registered name and an
 * installed listener; it writes the record and keeps it, locked, in fQueued. The listener's end
 * event leads through ExecuteLoggedAfterTransaction and Run to RunPass, which reads the tasks back
 * from the database, executes them and removes their records, while an abort drops the queue. A
 * no-wait lock together with the stored process mark tells own, foreign and crashed tasks apart.
 */
#include "app/services/AfterTransaction.h"

#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QThread>

#include <algorithm>
#include <cmath>

namespace {

// Neither a procedure name nor a parameter may contain this character, because SetasString splits
// the stored text at each occurrence.
const QChar kAfterTransactionTrenner(0x00FF);
constexpr int kAfterTransactionTextLaenge = 1023;

// One activity record met by a search, and how it is held.
enum class AfterTransactionHalt { Eigen, Fremd, Abgestuerzt };

struct AfterTransactionFund {
    std::unique_ptr<TBaseBenutzerTaetigkeit> rec;
    AfterTransactionHalt halt = AfterTransactionHalt::Fremd;
};

// The statuses passed in are those the caller handles itself by looking at status() after a call:
// 4 and 9 where a scan runs out of records, 4 and 84 for a lock probe.
std::unique_ptr<TBaseBenutzerTaetigkeit> afterTransactionNeu(std::initializer_list<int16_t> stati)
{
    auto rec = std::make_unique<TBaseBenutzerTaetigkeit>();
    rec->Init();
    rec->GetPB()->SetStatusFilter(stati);
    return rec;
}

// The records of one kind and owner (anyId 0: every number) in the order of their numbers, each
// probed with a no-wait lock: one that nobody holds was left by a process that ended. A crashed
// record keeps the probe's lock, so no other process takes it meanwhile; the others are released.
std::vector<AfterTransactionFund> afterTransactionSuche(TTaetigkeit kind, int32_t owner, int32_t anyId, int32_t processUID)
{
    std::vector<AfterTransactionFund> funde;
    auto scan = afterTransactionNeu({4, 9});
    scan->SetKeyTaetigkeitBenutzerIDAnyID(kind, owner, anyId);
    // Kept aside because each read overwrites the field that the key setter filled.
    const int32_t kindId = scan->fTaetigkeit_ID;
    for (scan->GetPB()->Get(9); scan->GetPB()->status() == 0; scan->GetPB()->Next()) {
        // The key order runs on into the next owner or kind, so the range is ended here. With
        // anyId 0 the walk starts before number 1 and takes all of the owner's records; with anyId
        // 1 it stops after that number.
        if (scan->fTaetigkeit_ID != kindId || scan->fBenutzer_ID != owner || (anyId != 0 && scan->fAny_ID != anyId))
            break;
        AfterTransactionFund f;
        // The probe uses a record of its own, so the scan keeps its position and the find can
        // outlive the scan.
        f.rec = afterTransactionNeu({4, 84});
        f.rec->SetKeyID(scan->fID);
        f.rec->GetPB()->Get(5 + 200);
        const int16_t status = f.rec->GetPB()->status();
        if (status == 4)
            continue; // removed meanwhile
        // Somebody else holds the record. It is read once more without a lock, since its text and
        // number are still needed; if it has vanished by then it is left out.
        if (status == 84) {
            f.rec->GetPB()->Get(5);
            if (f.rec->GetPB()->status() != 0)
                continue;
            f.halt = AfterTransactionHalt::Fremd;
        } else if (f.rec->fProcessUID == processUID) {
            // The lock was granted, yet the mark is ours, so the mark decides. The probe's lock is
            // given back.
            f.rec->GetPB()->Unlock();
            f.halt = AfterTransactionHalt::Eigen;
        } else {
            f.halt = AfterTransactionHalt::Abgestuerzt;
        }
        funde.push_back(std::move(f));
    }
    return funde;
}

// Clears a flag on every way out of a scope.
struct AfterTransactionZurueck {
    bool& flag;
    ~AfterTransactionZurueck() { flag = false; }
};

// Zero stands for no logged-in user, and the callers then leave out the pass over user-bound
// tasks.
int32_t afterTransactionAktuellerBenutzer()
{
    if (!FibuInfo || !FibuInfo->PBenutzer())
        return 0;
    return FibuInfo->PBenutzer()->fSBenutzer_ID;
}

// Hands the record layer's transaction events to the manager.
class TTaetigkeitsDBChangeNotification : public IDBChangeNotification {
public:
    explicit TTaetigkeitsDBChangeNotification(TAfterTransactionMgr* mgr) : fMgr(mgr) { }
    void Notification(TDBChangeOp, TRecord*) override { }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { }
    // Tasks start from the event after the end, not from the two before it, because they must run
    // outside the transaction that queued them.
    void AfterEndTransaction() override { fMgr->OnEndTransaction(); }
    void AbortTransaction() override { fMgr->OnAbortTransaction(); }
    void PrepareAbortTransaction() override { }

private:
    // Not owned. The manager's destructor takes the listener out of the change manager before this
    // pointer becomes stale.
    TAfterTransactionMgr* fMgr;
};

} // namespace

// ---------------------------------------------------------------------------------------------

void TAfterTransactionTaetigkeit::Assign(const TAfterTransactionTaetigkeit& source)
{
    fProcName = source.fProcName;
    fProc = source.fProc;
    fbeschreibung = source.fbeschreibung;
    fBenutzerunabhaengig = source.fBenutzerunabhaengig;
    fParamList = source.fParamList;
}

void TAfterTransactionTaetigkeit::AddParams(const QStringList& paramList) { fParamList = paramList; }

QString TAfterTransactionTaetigkeit::GetasString() const
{
    QString text = fProcName;
    for (const QString& p : fParamList)
        text += kAfterTransactionTrenner + p;
    return text;
}

// Reverses GetasString: a name followed by separator, "A", separator gives the parameters "A" and
// an empty text, the name alone gives none. The procedure is not set, so the task can run only
// after Assign has copied it from the registry.
void TAfterTransactionTaetigkeit::SetasString(const QString& text)
{
    const QStringList teile = text.split(kAfterTransactionTrenner);
    fProcName = teile.value(0);
    fParamList = teile.mid(1);
}

void TAfterTransactionTaetigkeit::Execute() const
{
    if (!fProc)
        return;
    // A procedure may read its first parameter without asking for the size. It cannot tell a task
    // without parameters from one with a single empty text.
    fProc(fParamList.isEmpty() ? QStringList {QString()} : fParamList);
}

// ---------------------------------------------------------------------------------------------

struct TAfterTransactionMgr::TQueued {
    // Its lock shows other processes that the task's owner is still alive, so the entry stays
    // until the task is done or its transaction is aborted.
    std::unique_ptr<TBaseBenutzerTaetigkeit> rec;
};

TAfterTransactionMgr::TAfterTransactionMgr()
{
    // All hooks but fehlerBeenden get a default here. Only logMeldung and fehlerBeenden are tested
    // before they are called, so a replacement for one of the others must be callable.
    Hooks.aktuellerBenutzer = afterTransactionAktuellerBenutzer;
    Hooks.processUID = AfterTransactionProcessUID;
    Hooks.mitProtokoll = [](const QString& title, const std::function<void()>& work) {
        FSTDWaitLog::MitProtokollAusfuehrenOhneAnzeige(title, work);
    };
    Hooks.logMeldung = [](const QString& text) { ProtokollLogMeldung(text, ProtokollStufeStandard); };
    Hooks.warten = [] { QThread::msleep(1000); };
}

TAfterTransactionMgr::~TAfterTransactionMgr() { UnRegisterDBChangeNotification(); }

void TAfterTransactionMgr::RegisterProc(TAfterTransactionProc proc, const QString& procName, const QString& beschreibung,
                                        bool benutzerunabhaengig)
{
    TAfterTransactionTaetigkeit t;
    t.fProc = std::move(proc);
    t.fProcName = procName;
    t.fbeschreibung = beschreibung;
    t.fBenutzerunabhaengig = benutzerunabhaengig;
    // Duplicate names are accepted, but lookups return the first entry. Real work must therefore
    // be registered before a placeholder of the same name.
    fRegistredProcList.push_back(std::move(t));
}

std::unique_ptr<TAfterTransactionTaetigkeit> TAfterTransactionMgr::FindRegisteredProc(const QString& procName) const
{
    for (const auto& t : fRegistredProcList)
        if (t.fProcName == procName) {
            // A copy stays valid when a later registration moves the vector's entries, and the
            // caller can give it parameters without changing the registry.
            auto copy = std::make_unique<TAfterTransactionTaetigkeit>();
            copy->Assign(t);
            copy->fParamList.clear();
            return copy;
        }
    return nullptr;
}

void TAfterTransactionMgr::RegisterNichtVerfuegbar(const QString& procName, const QString& beschreibung,
                                                  bool benutzerunabhaengig, const QString& was)
{
    if (FindRegisteredProc(procName))
        return;
    const QString text = was + QStringLiteral(" ist in dieser Version noch nicht verfügbar.");
    RegisterProc(
        [text](const QStringList&) { ProtokollLogMeldung(text, ProtokollStufeHoeher); },
        procName, beschreibung, benutzerunabhaengig);
    fNichtVerfuegbar[procName] = text;
}

QString TAfterTransactionMgr::NichtVerfuegbarText(const QString& procName) const
{
    const auto it = fNichtVerfuegbar.find(procName);
    return it == fNichtVerfuegbar.end() ? QString() : it->second;
}

bool TAfterTransactionMgr::Verfuegbar(const QString& procName) const
{
    return FindRegisteredProc(procName) && !fNichtVerfuegbar.count(procName);
}

QStringList TAfterTransactionMgr::RegisteredNames() const
{
    QStringList names;
    for (const auto& t : fRegistredProcList)
        if (!names.contains(t.fProcName))
            names << t.fProcName;
    return names;
}

void TAfterTransactionMgr::AddAfterTransaction(const QString& procName, std::initializer_list<QString> param)
{
    AddAfterTransaction(procName, QStringList(param));
}

void TAfterTransactionMgr::AddAfterTransaction(const QString& procName, const QStringList& param)
{
    const auto task = FindRegisteredProc(procName);
    // A name nobody registered could never be run; it must not reach the database.
    if (!task)
        throw Exception(QStringLiteral("Unbekannte Tätigkeit nach der Transaktion: ") + procName);
    // Without the transaction listener the task would never run and its record would outlive the
    // database it was written to.
    if (!Registered())
        throw Exception(QStringLiteral("Tätigkeit nach der Transaktion ohne Transaktionsüberwachung: ") + procName);
    const int32_t uid = Hooks.processUID();
    // Tested before anything is written, so a locked database leaves neither a record nor a queue
    // entry behind.
    if (task->fBenutzerunabhaengig)
        AfterTransactionDBSperrePruefen(uid);
    task->AddParams(param);
    // Without a logged-in user a user-bound task gets owner 0 too and is run in the pass for that
    // owner.
    const int32_t owner = task->fBenutzerunabhaengig ? 0 : Hooks.aktuellerBenutzer();

    // The highest task number of this owner, read forward from the first.
    int32_t n = 0;
    {
        auto scan = afterTransactionNeu({4, 9});
        scan->SetKeyTaetigkeitBenutzerIDAnyID(taAfterTransaction, owner, 0);
        const int32_t kindId = scan->fTaetigkeit_ID;
        for (scan->GetPB()->Get(9); scan->GetPB()->status() == 0 && scan->fTaetigkeit_ID == kindId
                                    && scan->fBenutzer_ID == owner;
             scan->GetPB()->Next())
            n = std::max(n, scan->fAny_ID);
    }

    auto q = std::make_unique<TQueued>();
    q->rec = afterTransactionNeu({});
    q->rec->STaetigkeit_Nr(taAfterTransaction);
    q->rec->fBenutzer_ID = owner;
    // With numbers 1, 2 and 5 present the new task gets 6. Gaps are not filled, so tasks of one
    // owner run in the order they were queued, and the first number is 1 because 0 means every
    // number in a search.
    q->rec->fAny_ID = n + 1;
    q->rec->fProcessUID = uid;
    // Text beyond the limit is cut from the end, at the cost of the last parameters. The run reads
    // the task back from the record, so it sees the cut text as well.
    q->rec->SAny_Text(task->GetasString().left(kAfterTransactionTextLaenge));
    q->rec->GetPB()->Insert();
    // The new record is read again by its id to take the no-wait lock. Without it another process
    // would find the record free under a foreign mark and treat the task as crashed.
    q->rec->SetKeyID(q->rec->fID);
    q->rec->GetPB()->Get(5 + 200);
    // The owner is part of the key because numbers are counted per owner: number 1 can exist for
    // owner 0 and for a user at once.
    fQueued[TKey(int32_t(taAfterTransaction), n + 1, owner)] = std::move(q);
    fhasAfterTransaction = true;
}

void TAfterTransactionMgr::OnEndTransaction()
{
    // The end of an inner transaction does not start the tasks. Neither does one that a running
    // task ends itself, which would nest the runs; RunPass searches again after each task and so
    // finds what a task adds for the same owner.
    if (TransactionCount() > 0 || fAfterTransactionActive || !fhasAfterTransaction)
        return;
    const AfterTransactionZurueck zurueck {fhasAfterTransaction};
    ExecuteLoggedAfterTransaction(false);
}

void TAfterTransactionMgr::OnAbortTransaction()
{
    // A running task may abort a transaction of its own. The queue then holds records that were
    // committed earlier, so it must stay.
    if (fAfterTransactionActive || !fhasAfterTransaction)
        return;
    // Their records were written in the aborted transaction and exist no more.
    for (auto it = fQueued.begin(); it != fQueued.end();)
        it = std::get<0>(it->first) == int32_t(taAfterTransaction) ? fQueued.erase(it) : std::next(it);
    fhasAfterTransaction = false;
}

void TAfterTransactionMgr::ExecuteLoggedAfterTransaction(bool crashed)
{
    try {
        Hooks.mitProtokoll(QStringLiteral("..."), [&] { Run(crashed); });
    } catch (const Exception&) {
        // The failed task may have left a transaction open, which is undone before the hook can
        // end the program. Its record is still there, because RunPass removes it only after
        // Execute has returned, so a later process can run the task as crashed.
        AbortAnyTransaction();
        if (Hooks.fehlerBeenden)
            Hooks.fehlerBeenden();
        throw;
    }
}

void TAfterTransactionMgr::Run(bool crashed)
{
    // The end of the transaction released the engine locks taken inside it.
    for (auto& [key, q] : fQueued) {
        // All statuses are let through while the lock is renewed, so one record that cannot be
        // read does not keep the others from being locked again.
        q->rec->GetPB()->InclStatusFilterAll();
        q->rec->SetKeyID(q->rec->fID);
        q->rec->GetPB()->Get(5 + 200);
        q->rec->GetPB()->SetStatusFilter({});
    }
    fAfterTransactionActive = true;
    const AfterTransactionZurueck zurueck {fAfterTransactionActive};
    RunPass(crashed, 0);
    // User 0 would only repeat the pass just made.
    if (const int32_t user = Hooks.aktuellerBenutzer())
        RunPass(crashed, user);
}

void TAfterTransactionMgr::RunPass(bool crashed, int32_t owner)
{
    const int32_t uid = Hooks.processUID();
    // Records whose procedure this program does not know stay for a program that does.
    std::set<int32_t> unbekannt;
    // One task per round, then a new search, because a task can add or remove records. The pass
    // ends when no fitting record is left.
    for (;;) {
        auto funde = afterTransactionSuche(taAfterTransaction, owner, 0, uid);
        AfterTransactionFund* treffer = nullptr;
        for (auto& f : funde) {
            if (unbekannt.count(f.rec->fID))
                continue;
            // A normal run also stops at a foreign live task, which keeps the order of the
            // numbers: with 3 foreign and 4 our own, 4 waits until 3 is gone. A crashed run takes
            // only records nobody holds.
            if (crashed ? f.halt == AfterTransactionHalt::Abgestuerzt : f.halt != AfterTransactionHalt::Abgestuerzt) {
                treffer = &f;
                break;
            }
        }
        if (!treffer)
            return;
        // The match points into the list, which is dropped before the pause, so the search starts
        // afresh. Should the other process end without finishing, its record turns up as crashed
        // and a normal run passes over it.
        if (treffer->halt == AfterTransactionHalt::Fremd) {
            // Another running process runs and removes its own task; wait for it.
            funde.clear();
            Hooks.warten();
            continue;
        }
        TAfterTransactionTaetigkeit task;
        task.SetasString(treffer->rec->LAny_Text());
        const auto registered = FindRegisteredProc(task.fProcName);
        if (!registered) {
            // Without this note the next search would return the same record and the loop would
            // not end.
            unbekannt.insert(treffer->rec->fID);
            continue;
        }
        // Assign replaces the parameters with the empty list of the registry copy, so the stored
        // ones are set aside and put back.
        const QStringList params = task.fParamList;
        task.Assign(*registered);
        task.AddParams(params);
        if (!task.fbeschreibung.isEmpty() && !task.fbeschreibung.startsWith(u'-') && Hooks.logMeldung)
            Hooks.logMeldung(task.fbeschreibung);
        task.Execute();
        const int32_t anyId = treffer->rec->fAny_ID;
        if (treffer->halt == AfterTransactionHalt::Eigen) {
            // An own record is removed through the queued object that holds its lock; the probe
            // has already released its own.
            const auto it = fQueued.find(TKey(int32_t(taAfterTransaction), anyId, owner));
            if (it != fQueued.end()) {
                auto& rec = *it->second->rec;
                // Status 4 is accepted in case the record disappeared while the task ran. The
                // queue entry goes in either case.
                rec.GetPB()->SetStatusFilter({4});
                rec.SetKeyID(rec.fID);
                rec.GetPB()->Get(5);
                if (rec.GetPB()->status() == 0)
                    rec.GetPB()->Remove();
                fQueued.erase(it);
                continue;
            }
        }
        // Reached by crashed records, locked by the probe since the search, and by own ones that
        // have no entry in fQueued.
        treffer->rec->GetPB()->SetStatusFilter({4});
        treffer->rec->GetPB()->Remove();
    }
}

QString TAfterTransactionMgr::DescriptionOf(const QString& storedText) const
{
    TAfterTransactionTaetigkeit task;
    task.SetasString(storedText);
    const auto registered = FindRegisteredProc(task.fProcName);
    // A name unknown to this program is shown as it is stored. Unlike in the log, a description
    // beginning with "-" is not left out.
    return registered ? registered->fbeschreibung : task.fProcName;
}

void TAfterTransactionMgr::ListPass(bool crashed, bool benutzerunabhaengig, int32_t owner, QStringList& lines)
{
    for (const auto& f : afterTransactionSuche(taAfterTransaction, owner, 0, Hooks.processUID())) {
        // Own and foreign live tasks both count as not crashed.
        if ((f.halt == AfterTransactionHalt::Abgestuerzt) != crashed)
            continue;
        const QString d = DescriptionOf(f.rec->LAny_Text());
        lines << (benutzerunabhaengig ? QStringLiteral("allgemein: ") + d : d);
    }
}

void TAfterTransactionMgr::GetAfterTransactionInfo(QString& info, bool alleBenutzer, bool showCrashed)
{
    // The listing covers the user-independent and the current user's tasks, whatever the flag.
    Q_UNUSED(alleBenutzer);
    QStringList lines;
    // Nothing is run here, but the flag keeps a transaction that ends or aborts during the search
    // from starting the tasks or emptying the queue.
    fAfterTransactionActive = true;
    const AfterTransactionZurueck zurueck {fAfterTransactionActive};
    ListPass(showCrashed, true, 0, lines);
    if (const int32_t user = Hooks.aktuellerBenutzer())
        ListPass(showCrashed, false, user, lines);
    if (lines.isEmpty()) {
        // The caller's heading goes too, so an empty info is enough to tell that nothing is
        // pending.
        info.clear();
        return;
    }
    // The heading and the list go on lines of their own, however the heading ends.
    if (!info.isEmpty() && !info.endsWith(u'\n'))
        info += QStringLiteral("\r\n");
    info += lines.join(QStringLiteral("\r\n"));
}

void TAfterTransactionMgr::RegisterDBChangeNotification()
{
    // A second listener would pass every event on twice.
    if (fNotification)
        return;
    fNotification = std::make_shared<TTaetigkeitsDBChangeNotification>(this);
    GetDBChangeMgr()->AddInterface(fNotification, false, ::THooks::phNormal);
}

void TAfterTransactionMgr::UnRegisterDBChangeNotification()
{
    if (!fNotification)
        return;
    // Null is accepted because the destructor comes through here as well, for the global manager
    // as late as program exit.
    if (TDBChangeMgr* m = DBChangeMgrIfExists())
        m->RemoveInterface(fNotification);
    fNotification.reset();
}

TAfterTransactionMgr& GlbAfterTransactionMgr()
{
    static TAfterTransactionMgr mgr;
    return mgr;
}

void AfterTransactionDBSperrePruefen(int32_t processUID)
{
    // Only a lock held by another live process raises. Our own lock and one left by an ended
    // process let the task through, and the leftover record stays where it is.
    for (const auto& f : afterTransactionSuche(taActiveUser, 0, 1, processUID))
        if (f.halt == AfterTransactionHalt::Fremd)
            throw Exception(QStringLiteral("Datenbank ist gesperrt!\r\n") + f.rec->LAny_Text());
}

int32_t AfterTransactionProcessUID()
{
    // Computed once, since records written earlier are compared with it for as long as the process
    // runs.
    static const int32_t uid = [] {
        const QDateTime now = QDateTime::currentDateTime();
        const double tage = double(QDate(1899, 12, 30).daysTo(now.date())) + double(now.time().msecsSinceStartOfDay()) / 86400000.0;
        const auto wert = int64_t(std::llround(tage * 1e8));
        // Day 45000 at noon gives 45000.5, times 10^8 is 4500050000000, whose low 32 bits are
        // 3219241088, or -1075726208 as a signed number. One unit is 0.864 ms and the value
        // repeats after about 43 days; the process id separates processes started at the same
        // moment.
        return int32_t(uint32_t(uint64_t(wert) & 0xFFFFFFFFu)) ^ int32_t(QCoreApplication::applicationPid());
    }();
    return uid;
}
