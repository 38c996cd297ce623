/*
 * Holds records of database tables in memory as a tree: an extension wraps one record, its lists
 * hold further extensions, and state common to the tree (record caches, validation findings) sits
 * at the root found by climbing the parent lists. Saving walks the tree in passes: validation
 * first, then the writing inside a transaction, then a pass that marks what was written as loaded,
 * and last the dropping of removed items. An extension's mode decides whether its row is inserted,
 * updated or removed. The caches at the top serve records by key and are created per record class
 * through a registry.
 */
#include "datamodel/posting/RecordEx.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"

#include <QtCore/QStringList>

#include <algorithm>

// ---------------------------------------------------------------- record caches

TRecordCache::TRecordCache(TRecordClass recordClass)
    : FRecordClass(recordClass)
{
}

TRecordCache::~TRecordCache() = default;

// The search key is the key number followed by all bytes of the key buffer, so bytes the index
// does not use count as well; callers should start from a zeroed buffer, as RecordExCached does. A
// null result is not remembered: the next request for that key asks the table again.
TRecord* TRecordCache::GetCachedRecord(int8_t keyNo, const TKeyBuffer& key, bool reload)
{
    QByteArray k(1, char(keyNo));
    k.append(reinterpret_cast<const char*>(&key), int(sizeof(TKeyBuffer)));
    auto it = std::find_if(FEintraege.begin(), FEintraege.end(), [&](const Eintrag& e) { return e.key == k; });
    if (it != FEintraege.end()) {
        // A hit moves to the end, which keeps the vector in order of use. Only the owning pointers
        // move, the record objects stay where they are.
        std::rotate(it, it + 1, FEintraege.end());
        if (!reload)
            return FEintraege.back().rec.get();
    } else {
        // Room is made before the new entry goes in: with a limit of 1000 and 1000 entries the
        // front one is freed, and the count is 1000 again after the push. Pointers to the evicted
        // record end here.
        if (int(FEintraege.size()) >= GetMaxCacheCount())
            FEintraege.erase(FEintraege.begin());
        FEintraege.push_back(Eintrag { k, std::unique_ptr<TRecord>(FRecordClass->Create()) });
    }
    // A reload reads into the same object, so that pointers handed out before stay valid.
    TRecord* rec = FEintraege.back().rec.get();
    rec->GetPB()->SetStatusFilter({ 4 });
    rec->GetPB()->SetKeyNo(keyNo);
    rec->GetPB()->keyBuffer() = key;
    rec->GetPB()->Curr();
    if (rec->GetPB()->status() == 0)
        return rec;
    // The entry just read is the last one on both paths, rotated there or newly pushed, so this
    // removes the right one. After a failed reload the formerly cached object is freed too.
    FEintraege.pop_back();
    return nullptr;
}

void TRecordCacheClassReg::Register(TRecordClass recordClass, TRecordCacheFactory factory)
{
    const std::lock_guard<std::recursive_mutex> lock(FMutex);
    // A direct registration replaces an earlier one for the same class, unlike the deferred ones,
    // which give way to an entry already present.
    FFactories[recordClass] = std::move(factory);
}

void TRecordCacheClassReg::Register(std::function<TRecordClass()> recordClass, TRecordCacheFactory factory)
{
    const std::lock_guard<std::recursive_mutex> lock(FMutex);
    FPending.emplace_back(std::move(recordClass), std::move(factory));
}

// The caller must hold FMutex. Of several deferred registrations for one class the first wins,
// because try_emplace leaves an existing entry alone.
void TRecordCacheClassReg::ResolvePending() const
{
    for (auto& [cls, factory] : FPending)
        FFactories.try_emplace(cls(), std::move(factory));
    FPending.clear();
}

void TRecordCacheClassReg::Unregister(TRecordClass recordClass)
{
    const std::lock_guard<std::recursive_mutex> lock(FMutex);
    // Deferred registrations are resolved first; otherwise one for this class would survive the
    // erase and come back at the next Create.
    ResolvePending();
    FFactories.erase(recordClass);
}

std::unique_ptr<TRecordCache> TRecordCacheClassReg::Create(TRecordClass recordClass) const
{
    // The factory is copied out under the lock and called after its release, so building a cache
    // does not hold up other threads. A class without a registration gets the plain TRecordCache.
    TRecordCacheFactory factory;
    {
        const std::lock_guard<std::recursive_mutex> lock(FMutex);
        ResolvePending();
        const auto it = FFactories.find(recordClass);
        if (it != FFactories.end())
            factory = it->second;
    }
    return factory ? factory() : std::make_unique<TRecordCache>(recordClass);
}

TRecordCacheClassReg& glbRecordCacheClassReg()
{
    // Built at the first call, so registrations from static initialisers work in whatever order
    // those run.
    static TRecordCacheClassReg reg;
    return reg;
}

TRecordCacheMgr::TRecordCacheMgr() = default;
TRecordCacheMgr::~TRecordCacheMgr() = default;

TRecordCache* TRecordCacheMgr::FindCache(TRecordClass recordClass) const
{
    for (const auto& c : FCaches)
        if (c->RecordClass() == recordClass)
            return c.get();
    return nullptr;
}

TRecordCache& TRecordCacheMgr::GetCache(TRecordClass recordClass)
{
    if (TRecordCache* c = FindCache(recordClass))
        return *c;
    // The list holds pointers, so references returned earlier stay valid when it grows.
    FCaches.push_back(glbRecordCacheClassReg().Create(recordClass));
    return *FCaches.back();
}

TRecord* TRecordCacheMgr::GetCachedRecord(TRecordClass recordClass, int8_t keyNo, const TKeyBuffer& key, bool reload)
{
    return GetCache(recordClass).GetCachedRecord(keyNo, key, reload);
}

// ---------------------------------------------------------------- lists

QK_DEFINE_CLASS_EX(TRecordExList, "HBBase", [](auto& m) {
    m.AddProp(QStringLiteral("Parent"), TRecordEx::StaticClass()->ClassInfo(), QK_GETOBJ(TRecordExList, GetParent), nullptr);
})

TRecordExList::TRecordExList(TRecordEx* aParent)
    : FParent(aParent)
{
    if (FParent)
        FParent->AddSubList(this);
}

// A list that is a member of a class derived from TRecordEx is destroyed before the base part, so
// the parent's FSubLists still exists here.
TRecordExList::~TRecordExList()
{
    if (FParent) {
        auto& subs = FParent->FSubLists;
        subs.erase(std::remove(subs.begin(), subs.end(), this), subs.end());
    }
}

int TRecordExList::GetCountAlive() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [](const auto& i) { return i->IsAlive(); }));
}

TRecordEx* TRecordExList::GetItemAlive(int i) const
{
    // The index is counted down on living items only: with a removed item, A and B, index 1 skips
    // the removed one, drops to 0 at A and returns B. An index out of range gives null.
    for (const auto& item : FItems)
        if (item->IsAlive() && i-- == 0)
            return item.get();
    return nullptr;
}

int TRecordExList::IndexOf(const TRecordEx* item) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == item)
            return int(i);
    return -1;
}

void TRecordExList::Add(TRecordEx* item) { Insert(Count(), item); }

// An item already in this list is left at its place. The index is clamped, so 7 in a list of three
// appends. Only this list is searched: an item still owned by another list must not be passed, or
// two owners would free it.
void TRecordExList::Insert(int index, TRecordEx* item)
{
    if (IndexOf(item) >= 0)
        return;
    item->FParentList = this;
    FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), std::unique_ptr<TRecordEx>(item));
}

void TRecordExList::Delete(int index) { FItems.erase(FItems.begin() + index); }

void TRecordExList::Clear() { FItems.clear(); }

void TRecordExList::Sort(const std::function<bool(const TRecordEx*, const TRecordEx*)>& less)
{
    // Items that compare equal keep their order.
    std::stable_sort(FItems.begin(), FItems.end(), [&](const auto& a, const auto& b) { return less(a.get(), b.get()); });
}

void TRecordExList::Load(TRecord* first)
{
    if (!first)
        return;
    first->GetPB()->InclStatusFilter({ 4, 9 });
    while (first->GetPB()->status() == 0) {
        // The item copies the record, so the same record object can step on to the next match.
        // Items already in the list stay; the new ones follow them.
        CreateItem()->Load(*first);
        first->GetPB()->Next();
    }
}

// ---------------------------------------------------------------- extensions

QK_DEFINE_CLASS(TRecordEx, "HBBase")

TRecordEx::TRecordEx(TRecordExList* aParent)
    : FParentList(nullptr)
{
    // The list takes ownership during construction, so an extension given a parent list must be
    // created with new.
    if (aParent)
        aParent->Add(this);
}

TRecordEx::~TRecordEx() = default;

// The record is made on first use, since CreateRecord is pure virtual and cannot be called from
// the base constructor. It may return none, which is why many callers check the result.
TRecord* TRecordEx::GetRecord()
{
    if (!FRec) {
        FRec = CreateRecord();
        if (FRec)
            FRec->Init();
    }
    return FRec.get();
}

TRecordEx* TRecordEx::Root()
{
    TRecordEx* r = this;
    while (r->FParentList && r->FParentList->GetParent())
        r = r->FParentList->GetParent();
    return r;
}

TRecordCacheMgr& TRecordEx::GetRecordCacheMgr()
{
    TRecordEx* r = Root();
    if (!r->FRecordCacheMgr)
        r->FRecordCacheMgr = std::make_unique<TRecordCacheMgr>();
    return *r->FRecordCacheMgr;
}

TDateTime TRecordEx::GetTransactionStartDateTime() const
{
    return const_cast<TRecordEx*>(this)->Root()->FTransactionStart;
}

bool TRecordEx::GetChangeStateSimple()
{
    if (FMode != remLoaded || !FOrigRec)
        return true;
    return !GetRecord()->Equals(FOrigRec.get());
}

void TRecordEx::UpdateOrigRec()
{
    TRecord* rec = GetRecord();
    if (!rec)
        return;
    if (!FOrigRec)
        FOrigRec.reset(rec->ClassType()->Create());
    FOrigRec->Assign(rec);
}

void TRecordEx::New()
{
    if (TRecord* rec = GetRecord())
        rec->Init();
    FMode = remNew;
    FStored = false;
    AfterNew();
}

void TRecordEx::Load(TRecord& rec, bool withSubLists)
{
    Q_UNUSED(withSubLists);
    GetRecord()->Assign(&rec);
    FMode = remLoaded;
    FStored = true;
    // The comparison copy is taken before AfterLoad, so whatever that hook changes in the record
    // counts as a change and is written by the next save.
    UpdateOrigRec();
    AfterLoad();
}

void TRecordEx::Delete()
{
    if (!IsAlive())
        return;
    BeforeDelete();
    // A stored extension waits as remDeleted for the save to remove its row. One never stored goes
    // to remNone, and the save passes over it.
    FMode = FStored ? remDeleted : remNone;
    AfterDelete();
}

// Covers the record alone, not mode or lists. A second snapshot under the same number overwrites
// the first.
void TRecordEx::MakeSnapshot(int n)
{
    TRecord* rec = GetRecord();
    if (!rec)
        return;
    auto& s = FSnapshots[n];
    if (!s)
        s.reset(rec->ClassType()->Create());
    s->Assign(rec);
}

void TRecordEx::RestoreSnapshot(int n)
{
    const auto it = FSnapshots.find(n);
    if (it != FSnapshots.end() && GetRecord())
        GetRecord()->Assign(it->second.get());
}

TRecordExStand TRecordEx::StandSichern()
{
    TRecordExStand s;
    s.ext = this;
    if (TRecord* rec = GetRecord()) {
        s.rec.reset(rec->ClassType()->Create());
        s.rec->Assign(rec);
    }
    if (FOrigRec) {
        s.orig.reset(FOrigRec->ClassType()->Create());
        s.orig->Assign(FOrigRec.get());
    }
    s.mode = FMode;
    s.stored = FStored;
    // Lists are saved by position and items by address, which is how StandWiederherstellen matches
    // them again.
    for (TRecordExList* l : FSubLists) {
        auto& items = s.listen.emplace_back();
        for (int i = 0; i < l->Count(); ++i)
            items.push_back(l->GetItem(i)->StandSichern());
    }
    return s;
}

void TRecordEx::StandWiederherstellen(TRecordExStand& stand)
{
    if (stand.rec && GetRecord())
        GetRecord()->Assign(stand.rec.get());
    if (stand.orig) {
        if (!FOrigRec)
            FOrigRec.reset(stand.orig->ClassType()->Create());
        FOrigRec->Assign(stand.orig.get());
    } else {
        FOrigRec.reset();
    }
    FMode = stand.mode;
    FStored = stand.stored;
    for (size_t li = 0; li < FSubLists.size() && li < stand.listen.size(); ++li) {
        TRecordExList* l = FSubLists[li];
        // Example: the saved state has A, B, C; the save dropped B and a hook made D, so the list
        // holds A, C, D. A and C are taken over, B is created anew and filled from its saved
        // record, D is freed.
        std::vector<std::unique_ptr<TRecordEx>> vorher = std::move(l->FItems);
        l->FItems.clear();
        std::vector<std::unique_ptr<TRecordEx>> neu;
        for (TRecordExStand& s : stand.listen[li]) {
            std::unique_ptr<TRecordEx> item;
            for (auto& v : vorher)
                if (v && v.get() == s.ext) {
                    item = std::move(v);
                    break;
                }
            if (!item) {
                // Dropped by the save: an item of the list's class takes its place.
                l->CreateItem();
                item = std::move(l->FItems.back());
                l->FItems.pop_back();
                // The saved state now names the replacement, so restoring from it again finds this
                // object.
                s.ext = item.get();
            }
            neu.push_back(std::move(item));
        }
        // What the aborted save made goes with it.
        vorher.clear();
        l->FItems = std::move(neu);
        for (auto& item : l->FItems)
            item->FParentList = l;
        // The items are back in their list before they are restored, so their hooks can reach the
        // parent and the root.
        for (size_t i = 0; i < l->FItems.size(); ++i)
            l->FItems[i]->StandWiederherstellen(stand.listen[li][i]);
    }
    // Runs after the whole subtree is restored, so the hook may derive values from the lists too.
    NachStandWiederhergestellt();
}

void TRecordEx::AddValidationMessage(int32_t qid, const QString& text)
{
    Root()->FValidationMessages.emplace_back(qid, text);
}

void TRecordEx::ValidateAll()
{
    // A removed extension is skipped together with everything below it.
    if (!IsAlive())
        return;
    ValidateSingleRecord();
    for (TRecordExList* l : FSubLists)
        for (int i = 0; i < l->Count(); ++i)
            l->GetItem(i)->ValidateAll();
}

namespace {

// A fresh object of the record's class positioned on its stored row (id index), so that an
// update or removal hits that row and no other; raises when the row is gone.
std::unique_ptr<TRecord> rxGespeichert(TRecord& rec)
{
    std::unique_ptr<TRecord> gespeichert(rec.ClassType()->Create());
    gespeichert->GetPB()->SetStatusFilter({ 4 });
    gespeichert->GetPB()->SetKeyNo(0);
    rec.ExtractToKeyBuffer(0, gespeichert->GetPB()->keyBuffer());
    gespeichert->GetPB()->Curr();
    if (gespeichert->GetPB()->status() != 0)
        throw EValidationViolation(QStringLiteral("Der Datensatz ist nicht mehr vorhanden: ") + rec.IdText());
    return gespeichert;
}

} // namespace

void RecordExUpdate(TRecord& rec)
{
    auto gespeichert = rxGespeichert(rec);
    gespeichert->Assign(&rec);
    gespeichert->GetPB()->Update();
    rec.Assign(gespeichert.get());
}

// Dependent rows go before the row they belong to. Clearing FStored keeps a later call from
// looking for a row that is already gone.
void TRecordEx::RemoveStored()
{
    for (TRecordExList* l : FSubLists)
        for (int i = 0; i < l->Count(); ++i)
            l->GetItem(i)->RemoveStored();
    TRecord* rec = GetRecord();
    if (FStored && rec) {
        rxGespeichert(*rec)->GetPB()->Remove();
        FStored = false;
    }
    FMode = remNone;
}

void TRecordEx::WriteAll()
{
    if (FMode == remDeleted) {
        RemoveStored();
        return;
    }
    if (!IsAlive())
        return;
    // The hook runs before the change check, so a field it sets on an otherwise unchanged record
    // still leads to an update.
    BeforeSave(false);
    TRecord* rec = GetRecord();
    if (rec) {
        if (FMode == remNew)
            rec->GetPB()->Insert();
        else if (GetChangeStateSimple())
            RecordExUpdate(*rec);
    }
    // The lists follow the extension's own record, so the hooks of the items see the parent record
    // as the insert or update left it. They are visited even when that record was unchanged.
    for (TRecordExList* l : FSubLists)
        for (int i = 0; i < l->Count(); ++i)
            l->GetItem(i)->WriteAll();
}

// A separate pass, so that a failed write leaves living extensions in their old mode and a new one
// is inserted again on the next try. AfterSave runs after the comparison copy is renewed: what it
// changes in the record counts as unsaved.
void TRecordEx::AfterSaveAll()
{
    if (!IsAlive())
        return;
    if (GetRecord()) {
        FMode = remLoaded;
        FStored = true;
        UpdateOrigRec();
    }
    AfterSave();
    for (TRecordExList* l : FSubLists)
        for (int i = 0; i < l->Count(); ++i)
            l->GetItem(i)->AfterSaveAll();
}

void TRecordEx::DropRemoved()
{
    for (TRecordExList* l : FSubLists) {
        // Runs backwards, so a deletion does not shift items still to be checked. Deleting frees
        // the item and whatever it owns; pointers to it must not be used after the save.
        for (int i = l->Count() - 1; i >= 0; --i)
            if (!l->GetItem(i)->IsAlive())
                l->Delete(i);
        for (int i = 0; i < l->Count(); ++i)
            l->GetItem(i)->DropRemoved();
    }
}

void TRecordEx::Save() { Save(TDateTime::Now()); }

void TRecordEx::PrepareModel()
{
    for (TRecordExList* l : FSubLists) {
        for (int i = l->Count() - 1; i >= 0; --i)
            if (!l->GetItem(i)->IsAlive())
                l->Delete(i);
        for (int i = 0; i < l->Count(); ++i)
            l->GetItem(i)->PrepareModel();
    }
    GetRecord()->ClearAutoIncs();
    FOrigRec.reset();
    // Restoring an older snapshot would bring the former ids back into the copy.
    FSnapshots.clear();
    FMode = remNew;
}

void TRecordEx::Save(TDateTime time)
{
    FValidationMessages.clear();
    ValidateAll();
    if (!FValidationMessages.empty()) {
        QStringList texte;
        for (const auto& m : FValidationMessages)
            texte << m.second;
        // Thrown before a transaction is opened; the findings stay readable through
        // GetValidationMessages until the next save clears them.
        throw EValidationViolation(texte.join(QStringLiteral("\r\n")));
    }

    // Has to be read before BeginTransaction. When the caller already has a transaction open, a
    // failure is only passed on and the abort is left to that caller.
    const bool eigeneTransaktion = TransactionCount() == 0;
    // Set before the writing, so that BeforeSave hooks of a model saved from its root can read the
    // time stamp.
    FTransactionStart = time;
    BeginTransaction();
    try {
        WriteAll();
        // Inside the try block, so a failing commit is handled like a failing write.
        EndTransaction();
    } catch (...) {
        if (eigeneTransaktion)
            AbortAnyTransaction();
        throw;
    }
    // Only a written model takes its records as loaded.
    AfterSaveAll();
    DropRemoved();
}
