#pragma once
// Record extensions: an in-memory object over one table record that knows whether it is new,
// loaded or removed, keeps the record as loaded, owns lists of dependent extensions and saves
// itself with them in one transaction; and the record caches an object model shares for the
// master records it only reads.

#include "base/records/SSMkAccRecord.h"
#include "base/utils/Rtl.h"
#include "base/values/TypInfo.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <vector>

class TRecordEx;
class TRecordExList;

// ---------------------------------------------------------------- record caches

// The records of one class read by key; the least recently used is dropped for room.
class TRecordCache {
public:
    explicit TRecordCache(TRecordClass recordClass);
    virtual ~TRecordCache();
    TRecordCache(const TRecordCache&) = delete;
    TRecordCache& operator=(const TRecordCache&) = delete;

    virtual int GetMaxCacheCount() const { return 1000; }
    TRecordClass RecordClass() const { return FRecordClass; }

    // The record of that key (reread into the same object with `reload`); none when the table
    // has no such record.
    TRecord* GetCachedRecord(int8_t keyNo, const TKeyBuffer& key, bool reload);
    int Count() const { return int(FEintraege.size()); }

    // The cached records, least recently used first.
    TRecord* GetCachedItem(int i) const { return FEintraege.at(size_t(i)).rec.get(); }
    // Records handed to the cache in advance (a whole table read at once); the lookups by code
    // search them after the cached ones. The cache owns them.
    std::vector<std::unique_ptr<TRecord>>& GetPreCacheRecords() { return FPreCache; }

private:
    struct Eintrag {
        QByteArray key;
        std::unique_ptr<TRecord> rec;
    };
    TRecordClass FRecordClass;
    // Most recently used last.
    std::vector<Eintrag> FEintraege;
    std::vector<std::unique_ptr<TRecord>> FPreCache;
};

using TRecordCacheFactory = std::function<std::unique_ptr<TRecordCache>()>;

// Record classes whose caches are of a class of their own (registered at package load).
class TRecordCacheClassReg {
public:
    void Register(TRecordClass recordClass, TRecordCacheFactory factory);
    // For registrations made while the program's statics are set up: the class object is asked
    // for only at the first cache, when every layout of the class is initialised.
    void Register(std::function<TRecordClass()> recordClass, TRecordCacheFactory factory);
    void Unregister(TRecordClass recordClass);
    std::unique_ptr<TRecordCache> Create(TRecordClass recordClass) const;

private:
    void ResolvePending() const;
    mutable std::recursive_mutex FMutex; // the first cache may be made on any thread
    mutable std::map<TRecordClass, TRecordCacheFactory> FFactories;
    mutable std::vector<std::pair<std::function<TRecordClass()>, TRecordCacheFactory>> FPending;
};
TRecordCacheClassReg& glbRecordCacheClassReg();

// One cache per record class, created on first use through the class registry.
class TRecordCacheMgr {
public:
    TRecordCacheMgr();
    ~TRecordCacheMgr();
    TRecordCacheMgr(const TRecordCacheMgr&) = delete;
    TRecordCacheMgr& operator=(const TRecordCacheMgr&) = delete;

    TRecord* GetCachedRecord(TRecordClass recordClass, int8_t keyNo, const TKeyBuffer& key, bool reload);
    TRecordCache& GetCache(TRecordClass recordClass);
    // The cache of that class when one was created, else none.
    TRecordCache* FindCache(TRecordClass recordClass) const;

private:
    std::vector<std::unique_ptr<TRecordCache>> FCaches;
};

// Writes rec over its stored row (found by the id index), so that the update hits that row
// whatever the record object last read; takes back what the record's hooks changed. Raises
// when the row is gone.
void RecordExUpdate(TRecord& rec);

// ---------------------------------------------------------------- record extensions

enum TRecordExMode : int { remNone = 0, remNew = 1, remLoaded = 2, remDeleted = 3 };

class TRecordEx;

// An extension as it stood before a transaction that saves it: its record, its state and the
// items of its lists, each with its own.
struct TRecordExStand {
    TRecordEx* ext = nullptr;
    std::unique_ptr<TRecord> rec;
    std::unique_ptr<TRecord> orig;
    int mode = remNone;
    bool stored = false;
    std::vector<std::vector<TRecordExStand>> listen;
};

// A typed list of extensions owned by a parent extension; removed items stay in the list,
// not alive, until the parent is saved.
// Lists and extensions are objects with class information, so that print lists and formulas
// reach their published properties along property paths.
class TRecordExList : public TPersistent {
    QK_OBJECT(TRecordExList, TPersistent, TClassInfo)

public:
    explicit TRecordExList(TRecordEx* aParent);
    virtual ~TRecordExList();
    TRecordExList(const TRecordExList&) = delete;
    TRecordExList& operator=(const TRecordExList&) = delete;

    TRecordEx* GetParent() const { return FParent; }
    void SetFriendlyName(const QString& name) { FFriendlyName = name; }
    QString GetFriendlyName() const { return FFriendlyName; }

    int Count() const { return int(FItems.size()); }
    TRecordEx* GetItem(int i) const { return FItems.at(size_t(i)).get(); }
    int GetCountAlive() const;
    TRecordEx* GetItemAlive(int i) const;
    int IndexOf(const TRecordEx* item) const;
    // Takes ownership.
    void Add(TRecordEx* item);
    void Insert(int index, TRecordEx* item);
    // Frees the item.
    void Delete(int index);
    void Clear();
    void Sort(const std::function<bool(const TRecordEx*, const TRecordEx*)>& less);

    // A new item of the list's extension class, added at the end.
    virtual TRecordEx* CreateItem() = 0;
    // One new item per record reachable from `first` (positioned on the first match and
    // stepping inside the matches), each loaded from its record.
    void Load(TRecord* first);

private:
    friend class TRecordEx;
    TRecordEx* FParent;
    QString FFriendlyName;
    std::vector<std::unique_ptr<TRecordEx>> FItems;
};

class TRecordEx : public TPersistent {
    QK_OBJECT(TRecordEx, TPersistent, TClassInfo)

public:
    // With a parent list the new extension is added to it, which owns it from then on.
    explicit TRecordEx(TRecordExList* aParent);
    virtual ~TRecordEx();
    TRecordEx(const TRecordEx&) = delete;
    TRecordEx& operator=(const TRecordEx&) = delete;

    TRecordExList* GetParentList() const { return FParentList; }
    void SetFriendlyName(const QString& name) { FFriendlyName = name; }
    QString GetFriendlyName() const { return FFriendlyName; }

    TRecord* GetRecord();
    TRecord* GetOrigRec() { return FOrigRec.get(); }
    int GetMode() const { return FMode; }
    bool IsAlive() const { return FMode == remNew || FMode == remLoaded; }
    // The record differs from its state at load (a new extension always counts as changed).
    bool GetChangeStateSimple();
    // The time stamp of the save in progress (of the outermost extension saved).
    TDateTime GetTransactionStartDateTime() const;
    // Shared by all extensions of one model.
    TRecordCacheMgr& GetRecordCacheMgr();

    void New();
    // A copy of `rec` with its sub-lists (which the AfterLoad hooks load).
    void Load(TRecord& rec, bool withSubLists = true);
    // Validates this extension and every alive one below; the findings are raised as one
    // EValidationViolation (texts one per line) and nothing is written. Then writes all in one transaction. A failure raises with
    // nothing of the save written once the transaction is aborted (the save aborts it when it
    // opened it; else the caller does).
    void Save();
    void Save(TDateTime time);
    void Delete();
    // The findings of the last validation: message numbers and texts.
    const std::vector<std::pair<int32_t, QString>>& GetValidationMessages() const { return FValidationMessages; }

    void MakeSnapshot(int n);
    virtual void RestoreSnapshot(int n);
    // A save marks its records stored and drops removed items at once, before the caller's
    // transaction commits; after that transaction was aborted, StandWiederherstellen hands the
    // extension back as StandSichern found it (dropped items come back, items made since go).
    TRecordExStand StandSichern();
    void StandWiederherstellen(TRecordExStand& stand);
    // Turns a loaded copy into new records of its own: removed items go, the others lose their
    // ids and are inserted by the next save.
    virtual void PrepareModel();

protected:
    virtual std::unique_ptr<TRecord> CreateRecord() = 0;
    void AddSubList(TRecordExList* list) { FSubLists.push_back(list); }
    virtual void AfterNew() { }
    virtual void AfterLoad() { }
    // flag false: the ordinary save; the hooks of the extension classes act only then.
    virtual void BeforeSave(bool flag) { Q_UNUSED(flag); }
    virtual void AfterSave() { }
    virtual void BeforeDelete() { }
    virtual void AfterDelete() { }
    virtual void UpdateOrigRec();
    // After StandWiederherstellen put the record back: what the extension derives from it.
    virtual void NachStandWiederhergestellt() { }
    // Reports its findings through AddValidationMessage.
    virtual void ValidateSingleRecord() { }
    // One finding of the validation before a save (message number and text).
    void AddValidationMessage(int32_t qid, const QString& text);

private:
    friend class TRecordExList;
    TRecordEx* Root();
    void ValidateAll();
    void WriteAll();
    void AfterSaveAll();
    void RemoveStored();
    void DropRemoved();

    TRecordExList* FParentList;
    QString FFriendlyName;
    std::unique_ptr<TRecord> FRec;
    std::unique_ptr<TRecord> FOrigRec;
    std::map<int, std::unique_ptr<TRecord>> FSnapshots;
    std::vector<TRecordExList*> FSubLists;
    std::unique_ptr<TRecordCacheMgr> FRecordCacheMgr;
    std::vector<std::pair<int32_t, QString>> FValidationMessages;
    TDateTime FTransactionStart;
    int FMode = remNone;
    bool FStored = false;
};

// Builds the key of `T` with one of its layout's key makers and returns the cached record.
template <class T, class MakeKey, class... Args>
T* RecordExCached(TRecordCacheMgr& mgr, bool reload, MakeKey makeKey, Args... args)
{
    int8_t keyNo = 0;
    TKeyBuffer key {};
    makeKey(keyNo, key, args...);
    return static_cast<T*>(mgr.GetCachedRecord(T::StaticClass(), keyNo, key, reload));
}
