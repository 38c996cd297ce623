#include "app/services/Taetigkeit.h"
#include "app/services/AfterTransaction.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlReferenz.h"

#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QSysInfo>
#include <QtCore/QThread>

#include <cmath>

int32_t GlbProcessUID = -1;

namespace {

constexpr int16_t taetigkeitGetEqual = 5;
constexpr int16_t taetigkeitGetGE = 9;
constexpr int16_t taetigkeitGetLE = 11;
// The engine's multiple-record lock that answers 84 at once instead of waiting.
constexpr int16_t taetigkeitNoWaitLock = 400;
constexpr int taetigkeitVersuche = 6;
constexpr int taetigkeitPauseMs = 1000;

// The program table knows only logons and tasks.
DFibuBase::TPTaetigkeit taetigkeitGlobal(TTaetigkeit t)
{
    return t == taActiveUser ? DFibuBase::taPActiveUser : DFibuBase::taPAfterTransaction;
}

TTaetigkeit taetigkeitAusGlobal(DFibuBase::TPTaetigkeit t)
{
    return t == DFibuBase::taPActiveUser ? taActiveUser : taAfterTransaction;
}

// The kind a record of that table reads back for kind t.
TTaetigkeit taetigkeitGespeichert(bool global, TTaetigkeit t)
{
    return global ? taetigkeitAusGlobal(taetigkeitGlobal(t)) : t;
}

QString taetigkeitAnmeldename(int32_t sbenutzerId)
{
    if (sbenutzerId == 0 || !DSystemBase::dbSystem)
        return {};
    DSystemBase::TBaseSBenutzer s;
    s.GetPB()->SetStatusFilter({4});
    s.SetKeyID(sbenutzerId);
    s.GetPB()->Get(taetigkeitGetEqual);
    return s.GetPB()->status() == 0 ? s.LAnmeldename() : QString();
}

std::unique_ptr<DFibuKl::TPBenutzer> taetigkeitPBenutzer(int32_t sbenutzerId)
{
    if (sbenutzerId == 0 || !DFibuBase::dbFibu)
        return nullptr;
    auto p = std::make_unique<DFibuKl::TPBenutzer>();
    p->GetPB()->SetStatusFilter({4});
    p->SetKeySBenutzerID(sbenutzerId);
    p->GetPB()->Get(taetigkeitGetEqual);
    if (p->GetPB()->status() != 0)
        return nullptr;
    return p;
}

// Releases the lock one record object holds on the record it read last.
void taetigkeitFreigeben(IBenutzerTaetigkeit& rec)
{
    TMkPB* pb = rec.GetPB();
    pb->UnlockByPos(pb->GetPosition());
}

// A record read again by its id without a lock; none when it is gone.
TTaetigkeitRecPtr taetigkeitNeuLesen(bool global, int32_t id)
{
    TTaetigkeitRecPtr r = CreateTaetigkeitRec(global);
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyID(id);
    r->GetPB()->Get(taetigkeitGetEqual);
    return r->GetPB()->status() == 0 ? r : nullptr;
}

// Runs op with status 84 tolerated, pausing after each 84; the sixth attempt tolerates it no more.
void taetigkeitMitWiederholung(TMkPB* pb, const std::function<void()>& op)
{
    for (int versuch = 1;; ++versuch) {
        if (versuch < taetigkeitVersuche)
            pb->InclStatusFilter({84});
        else
            pb->ExclStatusFilter({84});
        op();
        if (pb->status() != 84)
            return;
        TTaetigkeitsMgr::Pause()(taetigkeitPauseMs);
    }
}

// An engine error with the identity of the record it concerns.
[[noreturn]] void taetigkeitErweitert(EMkError& e, IBenutzerTaetigkeit& rec)
{
    e.SetMessage(e.Message() + QStringLiteral("\r\n") + rec.LAny_Text() + QLatin1Char(' ')
                 + QString::number(rec.LAny_ID()) + taetigkeitAnmeldename(rec.LBenutzer_ID())
                 + QString::number(rec.LID()));
    throw;
}

// What both tables' records share; the owner and the kind differ between them.
template <class Rec>
class TTaetigkeitRecBasis : public Rec, public IBenutzerTaetigkeit {
public:
    QString LAny_Text() const override { return Rec::LAny_Text(); }
    void SAny_Text(const QString& value) override { Rec::SAny_Text(value); }
    int32_t LID() const override { return this->fID; }
    int32_t LAny_ID() const override { return this->fAny_ID; }
    void SAny_ID(int32_t value) override { this->fAny_ID = value; }
    int32_t LProcessUID() const override { return this->fProcessUID; }
    void SProcessUID(int32_t value) override { this->fProcessUID = value; }
    TMkPB* GetPB() override { return Rec::GetPB(); }
    void ExtractToKeyBuffer(int keyNo, TKeyBuffer& keyBuffer) override { Rec::ExtractToKeyBuffer(keyNo, keyBuffer); }
    void SetKeyID(int32_t id) override { Rec::SetKeyID(id); }
};

class TInterfacedBenutzerTaetigkeit : public TTaetigkeitRecBasis<TBenutzerTaetigkeit> {
public:
    std::unique_ptr<DFibuKl::TPBenutzer> LBenutzer() override { return taetigkeitPBenutzer(fBenutzer_ID); }
    void SBenutzer(const DFibuKl::TPBenutzer* value) override
    {
        // The client user of the same system user; one missing from the client is kept by its
        // id all the same: an owner dropped here would turn a logon into an ownerless record.
        fBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0;
        if (!value)
            return;
        TBaseMBenutzer m;
        m.GetPB()->SetStatusFilter({4});
        m.SetKeySBenutzerID(value->fSBenutzer_ID);
        m.GetPB()->Get(taetigkeitGetEqual);
        if (m.GetPB()->status() == 0)
            TBenutzerTaetigkeit::SBenutzer(&m);
    }
    int32_t LBenutzer_ID() const override { return fBenutzer_ID; }
    TTaetigkeit LTaetigkeit_Nr() const override { return TBenutzerTaetigkeit::LTaetigkeit_Nr(); }
    void STaetigkeit_Nr(TTaetigkeit value) override { TBenutzerTaetigkeit::STaetigkeit_Nr(value); }
    void SetKeyTaetigkeitBenutzerIDAnyID(TTaetigkeit t, int32_t benutzerId, int32_t anyId) override
    {
        TBenutzerTaetigkeit::SetKeyTaetigkeitBenutzerIDAnyID(t, benutzerId, anyId);
    }
    void SetKeyTaetigkeitAnyID(TTaetigkeit t, int32_t anyId) override
    {
        TBenutzerTaetigkeit::SetKeyTaetigkeitAnyID(t, anyId);
    }
};

class TInterfacedPBenutzerTaetigkeit : public TTaetigkeitRecBasis<DFibuKl::TPBenutzerTaetigkeit> {
public:
    std::unique_ptr<DFibuKl::TPBenutzer> LBenutzer() override { return taetigkeitPBenutzer(fPBenutzer_ID); }
    void SBenutzer(const DFibuKl::TPBenutzer* value) override { fPBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }
    int32_t LBenutzer_ID() const override { return fPBenutzer_ID; }
    TTaetigkeit LTaetigkeit_Nr() const override { return taetigkeitAusGlobal(TPBenutzerTaetigkeit::LTaetigkeit_Nr()); }
    void STaetigkeit_Nr(TTaetigkeit value) override { TPBenutzerTaetigkeit::STaetigkeit_Nr(taetigkeitGlobal(value)); }
    void SetKeyTaetigkeitBenutzerIDAnyID(TTaetigkeit t, int32_t benutzerId, int32_t anyId) override
    {
        SetKeyTaetigkeitPBenutzerIDAnyID(taetigkeitGlobal(t), benutzerId, anyId);
    }
    void SetKeyTaetigkeitAnyID(TTaetigkeit t, int32_t anyId) override
    {
        TPBenutzerTaetigkeit::SetKeyTaetigkeitAnyID(taetigkeitGlobal(t), anyId);
    }
};

class TTaetigkeitSchliessen : public IDBOperationNotification {
public:
    explicit TTaetigkeitSchliessen(TTaetigkeitsMgr* mgr) : fMgr(mgr) { }
    void Notification(TDBOp op, TDictionary* dict) override
    {
        if (op == doClose || op == doBeforeClose)
            fMgr->DatenbankSchliesst(dict);
    }

private:
    TTaetigkeitsMgr* fMgr;
};

std::unique_ptr<TTaetigkeitsMgr>& taetigkeitInstanz()
{
    static std::unique_ptr<TTaetigkeitsMgr> mgr;
    return mgr;
}

} // namespace

int32_t TaetigkeitProcessUID(TDateTime jetzt, int64_t pid)
{
    const auto tage = static_cast<int64_t>(std::llround(double(jetzt) * 1e8));
    return int32_t(uint32_t(uint64_t(tage) & 0xFFFFFFFFu)) ^ int32_t(pid);
}

TTaetigkeitRecPtr CreateTaetigkeitRec(bool global)
{
    if (global) {
        auto r = std::make_shared<TInterfacedPBenutzerTaetigkeit>();
        r->Init();
        return r;
    }
    auto r = std::make_shared<TInterfacedBenutzerTaetigkeit>();
    r->Init();
    return r;
}

// ---------------------------------------------------------------- TTaetigkeitHelper

TTaetigkeitHelper::TTaetigkeitHelper(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer,
                                     int32_t anyId, const QString& anyText)
    : fTaetigkeit(taetigkeit), fAnyId(anyId), fAnyText(anyText), fGlobal(global)
{
    SetBenutzer(benutzer);
    fBenutzerUnabhaengig = fBenutzer_ID == 0;
}

void TTaetigkeitHelper::SetBenutzer(const DFibuKl::TPBenutzer* benutzer)
{
    fBenutzer_ID = benutzer ? int32_t(benutzer->fSBenutzer_ID) : 0;
}

TTaetigkeitRecPtr TTaetigkeitHelper::GetLockedRec() { return ScanRecords(false, true); }
TTaetigkeitRecPtr TTaetigkeitHelper::GetCrashedRec() { return ScanRecords(true, true); }
void TTaetigkeitHelper::InitLockedList() { ScanRecords(false, false); }

TTaetigkeitRecPtr TTaetigkeitHelper::ScanRecords(bool crashedWanted, bool firstOnly)
{
    TTaetigkeitRecPtr result;
    fCrash = false;
    if (!firstOnly) {
        fLockedList.clear();
        fCrashedList.clear();
    }
    TTaetigkeitRecPtr scan = CreateTaetigkeitRec(fGlobal);
    scan->GetPB()->SetStatusFilter({4, 9});
    TTaetigkeitRecPtr probe = CreateTaetigkeitRec(fGlobal);
    probe->GetPB()->SetStatusFilter({4, 84});
    const bool mitBesitzer = fBenutzer_ID != 0 && !fBenutzerUnabhaengig;
    if (mitBesitzer)
        scan->SetKeyTaetigkeitBenutzerIDAnyID(fTaetigkeit, fBenutzer_ID, fAnyId);
    else
        scan->SetKeyTaetigkeitAnyID(fTaetigkeit, fAnyId);
    const TTaetigkeit art = taetigkeitGespeichert(fGlobal, fTaetigkeit);
    fEigenerLock = false;
    for (scan->GetPB()->Get(taetigkeitGetGE); scan->GetPB()->status() == 0; scan->GetPB()->Next()) {
        if (scan->LTaetigkeit_Nr() != art || (fAnyId != 0 && scan->LAny_ID() != fAnyId))
            break;
        const int32_t besitzer = scan->LBenutzer_ID();
        if (fBenutzerUnabhaengig ? besitzer != 0 : (fBenutzer_ID != 0 && besitzer != fBenutzer_ID))
            continue;
        probe->SetKeyID(scan->LID());
        probe->GetPB()->Get(int16_t(taetigkeitGetEqual + taetigkeitNoWaitLock));
        const int16_t st = probe->GetPB()->status();
        if (st == 4)
            continue;
        const bool eigener = st == 0 && probe->LProcessUID() == GlbProcessUID;
        if (st == 0)
            taetigkeitFreigeben(*probe);
        // Held by another process (84) or by this one: live; held by nobody: crashed.
        const bool lebt = st == 84 || eigener;
        if (eigener)
            fEigenerLock = true;
        if (lebt && crashedWanted)
            continue;
        TTaetigkeitRecPtr kopie = taetigkeitNeuLesen(fGlobal, scan->LID());
        if (!kopie)
            continue;
        fCrash = !lebt;
        result = kopie;
        if (!firstOnly)
            (lebt ? fLockedList : fCrashedList).push_back(kopie);
        if (firstOnly && (lebt || crashedWanted))
            break;
    }
    return result;
}

void TTaetigkeitHelper::Lock()
{
    fLockedRec = CreateTaetigkeitRec(fGlobal);
    IBenutzerTaetigkeit& rec = *fLockedRec;
    DFibuKl::TPBenutzer besitzer;
    besitzer.fSBenutzer_ID = fBenutzer_ID;
    rec.SBenutzer(fBenutzer_ID != 0 ? &besitzer : nullptr);
    rec.STaetigkeit_Nr(fTaetigkeit);
    rec.SAny_Text(fAnyText);
    rec.SAny_ID(fAnyId);
    rec.SProcessUID(GlbProcessUID);
    TMkPB* pb = rec.GetPB();
    fDictionary = fGlobal ? DFibuBase::dbFibu : dbMandant;
    bool eingefuegt = false;
    try {
        pb->SetStatusFilter({});
        taetigkeitMitWiederholung(pb, [pb] { pb->Insert(); });
        eingefuegt = true;
        const int32_t id = rec.LID();
        taetigkeitMitWiederholung(pb, [&] {
            rec.SetKeyID(id);
            pb->Get(int16_t(taetigkeitGetEqual + taetigkeitNoWaitLock));
        });
        pb->SetStatusFilter({});
    } catch (EMkError& e) {
        TTaetigkeitRecPtr weg = std::move(fLockedRec);
        // Written but not held, the record would pass for this process's own lock: it goes again.
        if (eingefuegt)
            if (TTaetigkeitRecPtr rest = taetigkeitNeuLesen(fGlobal, weg->LID())) {
                rest->GetPB()->InclStatusFilterAll();
                rest->GetPB()->Remove();
            }
        taetigkeitErweitert(e, *weg);
    } catch (...) {
        fLockedRec.reset();
        throw;
    }
}

void TTaetigkeitHelper::UnLock()
{
    if (!fLockedRec)
        return;
    IBenutzerTaetigkeit& rec = *fLockedRec;
    TMkPB* pb = rec.GetPB();
    try {
        pb->SetStatusFilter({4});
        rec.SetKeyID(rec.LID());
        pb->Get(taetigkeitGetEqual);
        if (pb->status() == 0) {
            // Deleted while still held: released first, another process could take the record
            // for a crashed one and delete it under our hands.
            const int32_t position = pb->GetPosition();
            pb->SetStatusFilter({});
            taetigkeitMitWiederholung(pb, [pb] { pb->Remove(); });
            pb->SetStatusFilter({});
            pb->UnlockByPos(position);
        }
    } catch (EMkError& e) {
        taetigkeitErweitert(e, rec);
    }
    fLockedRec.reset();
}

// ---------------------------------------------------------------- TTaetigkeitsMgr

TTaetigkeitsMgr::TTaetigkeitsMgr()
{
    GlbProcessUID = TaetigkeitProcessUID(TDateTime::FromDateTime(QDateTime::currentDateTime()),
                                         QCoreApplication::applicationPid());
    fSchliessen = std::make_shared<TTaetigkeitSchliessen>(this);
    GetDBOperationMgr()->AddInterface(fSchliessen, false, THooks::phNormal);
}

TTaetigkeitsMgr::~TTaetigkeitsMgr()
{
    // The records stay; the engine releases their locks with the process or the record objects.
    if (TDBOperationMgr* ops = DBOperationMgrIfExists())
        ops->RemoveInterface(fSchliessen);
    fCritical.reset();
}

void TTaetigkeitsMgr::DatenbankSchliesst(TDictionary* dict)
{
    // Taken out of the list before they are released: a window told of a released record may
    // release its own activity in turn, and must not free an entry while it is being released.
    std::vector<std::unique_ptr<TTaetigkeitHelper>> weg;
    for (auto& liste : fStdLockList)
        for (auto it = liste.begin(); it != liste.end();) {
            if (it->second->fDictionary != dict) {
                ++it;
                continue;
            }
            weg.push_back(std::move(it->second));
            it = liste.erase(it);
        }
    for (const auto& helper : weg)
        try {
            helper->UnLock();
        } catch (const Exception&) {
            // Left behind unheld, the next process clears it as crashed.
        }
    if (fCritical && dict == DFibuBase::dbFibu) {
        fCritical.reset();
        fKritischGehalten = false;
    }
}

std::function<void(int)>& TTaetigkeitsMgr::Pause()
{
    static std::function<void(int)> pause = [](int ms) { QThread::msleep(ulong(ms)); };
    return pause;
}

QString TTaetigkeitsMgr::LockKey(TTaetigkeit taetigkeit, int32_t anyId, int32_t benutzerId)
{
    const auto acht = [](int64_t v) {
        return (v < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(std::llabs(v), 8, 10, QLatin1Char('0'));
    };
    return acht(int(taetigkeit)) + acht(anyId) + acht(benutzerId);
}

bool TTaetigkeitsMgr::HaeltID(bool global, int32_t id) const
{
    for (const auto& [key, helper] : fStdLockList[global ? 1 : 0])
        if (helper->fLockedRec && helper->fLockedRec->LID() == id)
            return true;
    return false;
}

int32_t TTaetigkeitsMgr::AktuellerBenutzerID() const
{
    return FibuInfo && FibuInfo->PBenutzer() ? int32_t(FibuInfo->PBenutzer()->fSBenutzer_ID) : 0;
}

TTaetigkeitRecPtr TTaetigkeitsMgr::GehaltenerRec(bool global, TTaetigkeit taetigkeit, int32_t benutzerId,
                                                 int32_t anyId) const
{
    const auto& liste = fStdLockList[global ? 1 : 0];
    const auto it = liste.find(LockKey(taetigkeit, anyId, benutzerId));
    return it == liste.end() ? nullptr : it->second->fLockedRec;
}

void TTaetigkeitsMgr::Clear(bool global) { fStdLockList[global ? 1 : 0].clear(); }

void TTaetigkeitsMgr::KritischerAbschnitt(bool betreten)
{
    if (!betreten) {
        if (locCnt == 1 && fCritical) {
            if (fKritischGehalten)
                fCritical->GetPB()->UnlockByPos(fCriticalPos);
            fCritical.reset();
            fKritischGehalten = false;
        }
        if (locCnt > 0)
            --locCnt;
        return;
    }
    if (++locCnt != 1 || !DFibuBase::dbFibu)
        return;
    fCritical = std::make_unique<DFibuKl::TFormular>();
    TMkPB* pb = fCritical->GetPB();
    pb->SetStatusFilter({9});
    pb->First();
    if (pb->status() != 0) {
        // No print form yet: nothing to lock on, the instances go on without exclusion.
        fCritical.reset();
        return;
    }
    fCriticalPos = pb->GetPosition();
    const int32_t id = fCritical->fID;
    pb->SetStatusFilter({4, 84});
    for (int n = 1;; ++n) {
        fCritical->SetKeyID(id);
        pb->Get(int16_t(taetigkeitGetEqual + taetigkeitNoWaitLock));
        int16_t st = pb->status();
        if (st != 0)
            Pause()(taetigkeitPauseMs);
        if (n == 3) {
            pb->UnlockByPos(fCriticalPos);
            st = pb->status();
            fKritischGehalten = false;
            if (st == 0)
                break;
        } else if (st == 0) {
            fKritischGehalten = true;
            break;
        }
        if (n == 4)
            break;
    }
}

void TTaetigkeitsMgr::StdSperren(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer,
                                 int32_t anyId, const QString& anyText)
{
    KritischerAbschnitt(true);
    struct Verlassen {
        TTaetigkeitsMgr* m;
        ~Verlassen() { m->KritischerAbschnitt(false); }
    } verlassen {this};
    auto h = std::make_unique<TTaetigkeitHelper>(global, taetigkeit, benutzer, anyId, anyText);
    if (TTaetigkeitRecPtr gefunden = h->GetLockedRec()) {
        if (h->fCrash) {
            gefunden->GetPB()->SetStatusFilter({4});
            gefunden->SetKeyID(gefunden->LID());
            gefunden->GetPB()->Get(taetigkeitGetEqual);
            if (gefunden->GetPB()->status() == 0) {
                gefunden->GetPB()->SetStatusFilter({});
                gefunden->GetPB()->Remove();
            }
        } else if (h->fEigenerLock) {
            return;
        } else {
            QString detail;
            TTaetigkeitRecPtr halter = CreateTaetigkeitRec(global);
            try {
                halter->GetPB()->SetStatusFilter({});
                halter->SetKeyID(gefunden->LID());
                halter->GetPB()->Get(int16_t(taetigkeitGetEqual + taetigkeitNoWaitLock));
                taetigkeitFreigeben(*halter);
            } catch (const EMkError& e) {
                detail = QStringLiteral("\r\n") + e.Message();
            }
            if (benutzer) {
                const QString name = taetigkeitAnmeldename(benutzer->fSBenutzer_ID);
                detail = detail.isEmpty() ? name : name.isEmpty() ? detail : detail + QStringLiteral("\r\n") + name;
            }
            if (gefunden->LBenutzer_ID() != 0)
                detail += QLatin1Char('/') + taetigkeitAnmeldename(gefunden->LBenutzer_ID());
            throw EBenutzerTaetigkeitException(QStringLiteral("Datensatz bereits gesperrt! \r\n") + anyText + QLatin1Char(' ')
                                               + QString::number(anyId) + QLatin1Char('/')
                                               + QString::number(gefunden->LAny_ID()) + QLatin1Char(' ')
                                               + QString::number(gefunden->LID()) + QLatin1Char(' ') + detail);
        }
    }
    h->Lock();
    const QString key = LockKey(taetigkeit, anyId, h->fBenutzer_ID);
    fStdLockList[global ? 1 : 0][key] = std::move(h);
}

void TTaetigkeitsMgr::StdEntsperren(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer,
                                    int32_t anyId)
{
    auto& liste = fStdLockList[global ? 1 : 0];
    const int32_t besitzer = benutzer ? int32_t(benutzer->fSBenutzer_ID) : 0;
    if (anyId == AlleObjekte) {
        for (auto it = liste.begin(); it != liste.end();) {
            if (it->second->fTaetigkeit == taetigkeit && it->second->fBenutzer_ID == besitzer) {
                it->second->UnLock();
                it = liste.erase(it);
            } else {
                ++it;
            }
        }
        return;
    }
    const auto it = liste.find(LockKey(taetigkeit, anyId, besitzer));
    if (it == liste.end())
        return;
    it->second->UnLock();
    liste.erase(it);
}

bool TTaetigkeitsMgr::StdPruefenNoExc(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer,
                                      int32_t anyId, const QString& errorText, QString& resultText,
                                      bool mitEigenemLock)
{
    Q_UNUSED(errorText);
    TTaetigkeitHelper h(global, taetigkeit, benutzer, anyId);
    const TTaetigkeitRecPtr gefunden = h.GetLockedRec();
    if (gefunden && !h.fCrash && (!h.fEigenerLock || mitEigenemLock)) {
        resultText = gefunden->LAny_Text();
        return false;
    }
    return true;
}

void TTaetigkeitsMgr::StdPruefen(bool global, TTaetigkeit taetigkeit, const DFibuKl::TPBenutzer* benutzer,
                                 int32_t anyId, const QString& errorText, bool mitEigenemLock)
{
    QString text;
    if (!StdPruefenNoExc(global, taetigkeit, benutzer, anyId, errorText, text, mitEigenemLock))
        throw EBenutzerTaetigkeitException(errorText + QStringLiteral("\r\n") + text);
}

// ---------------------------------------------------------------- logons

int32_t TTaetigkeitsMgr::LastAnyID(bool global, TTaetigkeit taetigkeit, int32_t benutzerId)
{
    TTaetigkeitRecPtr r = CreateTaetigkeitRec(global);
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyTaetigkeitBenutzerIDAnyID(taetigkeit, benutzerId, 99999);
    r->GetPB()->Get(taetigkeitGetLE);
    if (r->GetPB()->status() == 0 && r->LTaetigkeit_Nr() == taetigkeitGespeichert(global, taetigkeit)
        && r->LBenutzer_ID() == benutzerId)
        return r->LAny_ID();
    return 0;
}

int32_t TTaetigkeitsMgr::NextAnyIDScan(bool global, TTaetigkeit taetigkeit, int32_t benutzerId)
{
    TTaetigkeitRecPtr r = CreateTaetigkeitRec(global);
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyTaetigkeitBenutzerIDAnyID(taetigkeit, benutzerId, 0);
    const TTaetigkeit art = taetigkeitGespeichert(global, taetigkeit);
    int32_t letzte = 0;
    int n = 0;
    for (r->GetPB()->Get(taetigkeitGetGE); r->GetPB()->status() == 0; r->GetPB()->Next()) {
        if (r->LTaetigkeit_Nr() != art || r->LBenutzer_ID() != benutzerId)
            break;
        letzte = r->LAny_ID();
        if (++n == 10)
            return LastAnyID(global, taetigkeit, benutzerId);
    }
    return letzte;
}

void TTaetigkeitsMgr::BenutzerAbmelden(bool global)
{
    if (!FibuInfo)
        return;
    DFibuKl::TPBenutzer p;
    p.fSBenutzer_ID = AktuellerBenutzerID();
    StdEntsperren(global, taActiveUser, p.fSBenutzer_ID ? &p : nullptr, AlleObjekte);
}

void TTaetigkeitsMgr::BenutzerAnmelden(bool global)
{
    if (!FibuInfo)
        return;
    const int32_t ich = AktuellerBenutzerID();
    if (ich == 0)
        return;
    BenutzerAbmelden(global);
    const QString herkunft = (AutomationGestartet && AutomationGestartet() ? QStringLiteral("COM:") : QStringLiteral("INT:"))
                             + QSysInfo::machineHostName();
    DFibuKl::TPBenutzer p;
    p.fSBenutzer_ID = ich;
    for (;;) {
        TTaetigkeitHelper h(global, taActiveUser, &p);
        TTaetigkeitRecPtr alt = h.GetCrashedRec();
        if (!alt)
            break;
        TMkPB* pb = alt->GetPB();
        pb->SetStatusFilter({4, 80});
        pb->Remove();
        if (pb->status() == 80) {
            if (TTaetigkeitRecPtr neu = taetigkeitNeuLesen(global, alt->LID())) {
                neu->GetPB()->SetStatusFilter({4});
                neu->GetPB()->Remove();
            }
        }
    }
    StdSperren(global, taActiveUser, &p, LastAnyID(global, taActiveUser, ich) + 1, herkunft);
}

bool TTaetigkeitsMgr::BenutzerAngemeldet(bool global, bool ignoreCom, const DFibuKl::TPBenutzer* benutzer)
{
    // Every live logon is looked at: an automation logon met first must not hide an interactive one.
    TTaetigkeitHelper h(global, taActiveUser, benutzer);
    h.InitLockedList();
    for (const TTaetigkeitRecPtr& r : h.fLockedList)
        if (!ignoreCom || !r->LAny_Text().startsWith(QLatin1String("COM")))
            return true;
    return false;
}

QString TTaetigkeitsMgr::BenutzerDetailedInfo(bool global, const DFibuKl::TPBenutzer* benutzer)
{
    TTaetigkeitHelper h(global, taActiveUser, benutzer);
    h.InitLockedList();
    QStringList teile;
    for (const TTaetigkeitRecPtr& r : h.fLockedList) {
        QString text = r->LAny_Text();
        if (HaeltID(global, r->LID()))
            text.replace(QLatin1String("INT:"), QLatin1String("AKT:"));
        else
            text.remove(QLatin1String("INT:"));
        teile << text;
    }
    for (const TTaetigkeitRecPtr& r : h.fCrashedList)
        teile << QLatin1Char('(') + r->LAny_Text().remove(QLatin1String("INT:")) + QLatin1Char(')');
    return teile.join(QLatin1String(", "));
}

void TTaetigkeitsMgr::FillBenutzerAngemeldetListe(bool global, bool ignoreCom, QStringList& strs)
{
    strs.clear();
    if (!DFibuBase::dbFibu)
        return;
    const int32_t ich = AktuellerBenutzerID();
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({9});
    for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next()) {
        if (p.fSBenutzer_ID == ich)
            continue;
        TTaetigkeitHelper h(global, taActiveUser, &p);
        h.InitLockedList();
        int anzahl = 0;
        for (const TTaetigkeitRecPtr& r : h.fLockedList)
            if (!ignoreCom || !r->LAny_Text().startsWith(QLatin1String("COM")))
                ++anzahl;
        if (anzahl > 0)
            strs << taetigkeitAnmeldename(p.fSBenutzer_ID) + QStringLiteral(" (") + BenutzerDetailedInfo(global, &p)
                        + QLatin1Char(')');
    }
}

int TTaetigkeitsMgr::getLockCount(const DFibuKl::TPBenutzer* benutzer, bool global)
{
    TTaetigkeitHelper h(global, taActiveUser, benutzer);
    h.InitLockedList();
    int n = 0;
    for (const TTaetigkeitRecPtr& r : h.fLockedList)
        if (!HaeltID(global, r->LID()))
            ++n;
    return n;
}

int TTaetigkeitsMgr::GetLockedMandantUserCount()
{
    const int32_t ich = AktuellerBenutzerID();
    if (ich == 0)
        return 0;
    DFibuKl::TPBenutzer p;
    p.fSBenutzer_ID = ich;
    return getLockCount(&p, false);
}

// ---------------------------------------------------------------- database lock

void TTaetigkeitsMgr::DBSperrePruefen()
{
    StdPruefen(false, taActiveUser, nullptr, 1, QStringLiteral("Datenbank ist gesperrt!"), true);
}

void TTaetigkeitsMgr::DBSperren(const QString& taetigkeitsText)
{
    DBSperrePruefen();
    TTaetigkeitHelper alle(false, taActiveUser, nullptr);
    alle.fBenutzerUnabhaengig = false;
    alle.InitLockedList();
    // Any live logon of another instance refuses, also when this instance itself is not logged on.
    QString zeilen;
    for (const TTaetigkeitRecPtr& r : alle.fLockedList) {
        if (HaeltID(false, r->LID()))
            continue;
        const int32_t besitzer = r->LBenutzer_ID();
        QString name;
        if (besitzer != 0 && DSystemBase::dbSystem) {
            DSystemBase::TBaseSBenutzer s;
            s.GetPB()->SetStatusFilter({4});
            s.SetKeyID(besitzer);
            s.GetPB()->Get(taetigkeitGetEqual);
            if (s.GetPB()->status() == 0)
                name = s.LAnmeldename() + QStringLiteral(" (") + s.LName() + QLatin1Char(')');
        }
        zeilen += QStringLiteral("\r\n") + (name.isEmpty() ? QStringLiteral(" (???)") : name);
    }
    if (!zeilen.isEmpty())
        throw EBenutzerTaetigkeitException(
            QStringLiteral("Datenbank kann nicht gesperrt werden!\r\nFolgende Benutzer sind noch aktiv:") + zeilen);
    StdSperren(false, taActiveUser, nullptr, 1, taetigkeitsText);
}

void TTaetigkeitsMgr::DBEntSperren() { StdEntsperren(false, taActiveUser, nullptr, 1); }

// ---------------------------------------------------------------- the data model's service

void TTaetigkeitsMgr::FillBenutzerAngemeldetListe(QStringList& list) { FillBenutzerAngemeldetListe(false, true, list); }

bool TTaetigkeitsMgr::BenutzerAngemeldet(bool programmweit, bool automation, int32_t pBenutzerId)
{
    DFibuKl::TPBenutzer p;
    p.fSBenutzer_ID = pBenutzerId;
    return BenutzerAngemeldet(programmweit, automation, &p);
}

bool TTaetigkeitsMgr::BenutzerAngemeldet(bool global, bool ohneAutomation, const DFibuKl::TPBenutzer& user)
{
    return BenutzerAngemeldet(global, ohneAutomation, &user);
}

void TTaetigkeitsMgr::GetAfterTransactionInfo(QString& text, bool alleBenutzer, bool showCrashed)
{
    if (NachTransaktion.Info)
        NachTransaktion.Info(text, alleBenutzer, showCrashed);
}

void TTaetigkeitsMgr::ExecuteLoggedAfterTransaction(bool crashed)
{
    if (NachTransaktion.Ausfuehren)
        NachTransaktion.Ausfuehren(crashed);
}

void TTaetigkeitsMgr::RegisterDBChangeNotification()
{
    if (NachTransaktion.Registrieren)
        NachTransaktion.Registrieren();
}

void TTaetigkeitsMgr::UnRegisterDBChangeNotification()
{
    if (NachTransaktion.Abmelden)
        NachTransaktion.Abmelden();
}

// ---------------------------------------------------------------- the one instance

TTaetigkeitsMgr& GlbTaetigkeitsMgr()
{
    std::unique_ptr<TTaetigkeitsMgr>& m = taetigkeitInstanz();
    if (!m)
        m = std::make_unique<TTaetigkeitsMgr>();
    return *m;
}

void TaetigkeitsMgrInstallieren(std::function<bool()> automation)
{
    TTaetigkeitsMgr& m = GlbTaetigkeitsMgr();
    m.AutomationGestartet = std::move(automation);
    // The manager lives until TaetigkeitsMgrFreigeben; the data model only borrows it.
    BenutzerTaetigkeit = std::shared_ptr<IBenutzerTaetigkeitService>(&m, [](IBenutzerTaetigkeitService*) { });
    DFibuKl::SetBenutzerTaetigkeit(&m);
    JournalBelegSperre = [](int32_t headerID, bool sperren) {
        TTaetigkeitsMgr& mgr = GlbTaetigkeitsMgr();
        const DFibuKl::TPBenutzer* ich = FibuInfo ? FibuInfo->PBenutzer() : nullptr;
        if (ich && ich->fSBenutzer_ID == 0)
            ich = nullptr;
        if (sperren)
            mgr.StdSperren(false, taBuchen, ich, headerID, QString());
        else
            mgr.StdEntsperren(false, taBuchen, ich, headerID);
    };
    // The after-transaction half shares this process's mark, so its records are told apart from
    // other processes' the same way as the activities.
    TAfterTransactionMgr& nach = GlbAfterTransactionMgr();
    nach.Hooks.processUID = [] { return GlbProcessUID; };
    m.NachTransaktion.Info = [](QString& info, bool alleBenutzer, bool showCrashed) {
        GlbAfterTransactionMgr().GetAfterTransactionInfo(info, alleBenutzer, showCrashed);
    };
    m.NachTransaktion.Ausfuehren = [](bool crashed) { GlbAfterTransactionMgr().ExecuteLoggedAfterTransaction(crashed); };
    m.NachTransaktion.Registrieren = [] { GlbAfterTransactionMgr().RegisterDBChangeNotification(); };
    m.NachTransaktion.Abmelden = [] { GlbAfterTransactionMgr().UnRegisterDBChangeNotification(); };
    // A task nobody registered is a fault of the program, refused where it is queued (never dropped):
    // the program registers every task name at start, those of later parts as not available yet.
    JournalAddAfterTransaction = [](const QString& name, const QStringList& args) {
        GlbAfterTransactionMgr().AddAfterTransaction(name, args);
    };
}

void TaetigkeitsMgrFreigeben()
{
    JournalBelegSperre = nullptr;
    JournalAddAfterTransaction = nullptr;
    DFibuKl::SetBenutzerTaetigkeit(nullptr);
    BenutzerTaetigkeit.reset();
    taetigkeitInstanz().reset();
}
