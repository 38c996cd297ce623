#pragma once
// Record caches of the accounting tables: a per-run manager keeps the records of a table that an
// evaluation reads again and again (accounts, fiscal years, document types ...) in memory and
// answers look-ups by id without a database read. Which tables have a cache, and how many records
// each keeps, is set by the cache classes registered at program start.

#include "base/values/TypInfo.h"

#include <QtCore/QString>

#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

// The evaluations' caches live in a namespace of their own: the cash-basis document model has
// record caches of the same names, and both are linked into the program.
namespace ErwAuswertung {

// One table's cache: the records read on demand, at most MaxCacheCount of them (the one used
// longest ago goes first); records pre-loaded on request are kept whole for the run.
class TRecordCache {
public:
    virtual ~TRecordCache();
    virtual int MaxCacheCount() const = 0;
    virtual TClass RecordClass() const = 0;
    virtual QString CacheClassName() const = 0;

    TObject* Find(int32_t id);
    // Keeps rec under id; a record beyond the limit pushes out the oldest of those read on demand.
    TObject* Keep(int32_t id, std::unique_ptr<TObject> rec, bool preloaded);
    int Count() const { return int(fRecords.size()); }
    std::vector<TObject*> Records() const;

private:
    struct TEintrag {
        std::unique_ptr<TObject> rec;
        bool preloaded = false;
        std::list<int32_t>::iterator lru;
    };
    std::unordered_map<int32_t, TEintrag> fRecords;
    std::list<int32_t> fLru; // ids read on demand, most recent first
    std::vector<int32_t> fOrder; // pre-loaded ids in reading order
};

// The caches of the accounting tables: 1000 records per table.
class TRecordCacheEABase : public TRecordCache {
public:
    int MaxCacheCount() const override { return 1000; }
};

// The registered cache classes, in registration order: a record class and how to make its cache.
struct TRecordCacheKlasse {
    TClass recordClass;
    QString name;
    std::function<std::unique_ptr<TRecordCache>()> erzeugen;
};
std::vector<TRecordCacheKlasse>& RecordCacheKlassen();
// The registered cache class of a record class (or of its nearest registered ancestor); none
// when there is none.
const TRecordCacheKlasse* RecordCacheKlasseFuer(TClass recordClass);

namespace RecordCaches {
// Registers the 15 cache classes of the accounting tables (accounts, customers, vendors,
// addresses, areas, G/L accounts, document types, VAT-return codes, cost types, cost centres,
// cost objects, profit centres, structure formats, the two cost-accounting extra fields).
void Installieren();
void Entfernen();
} // namespace RecordCaches

// A cache manager of one run. A record class without a registered cache class gets a plain
// cache of 1000 records.
class TRecordCacheMgr {
public:
    TRecordCacheMgr();
    ~TRecordCacheMgr();
    TRecordCacheMgr(const TRecordCacheMgr&) = delete;
    TRecordCacheMgr& operator=(const TRecordCacheMgr&) = delete;

    TRecordCache& CacheFuer(TClass recordClass);

    // The record of that id, read once (none when it does not exist).
    template <class R>
    R* Get(int32_t id)
    {
        TRecordCache& c = CacheFuer(R::StaticClass());
        if (TObject* o = c.Find(id))
            return static_cast<R*>(o);
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4, 9});
        if constexpr (requires { r->SetKeyID(id); })
            r->SetKeyID(id);
        else
            r->SetKeyKonto_ID(id);
        r->GetPB()->Curr();
        if (r->GetPB()->status() != 0 || r->fID != id) {
            ++fLesevorgaenge;
            return nullptr;
        }
        ++fLesevorgaenge;
        return static_cast<R*>(c.Keep(id, std::move(r), false));
    }
    // Reads every record of the table into its cache.
    template <class R>
    void LoadAll()
    {
        TRecordCache& c = CacheFuer(R::StaticClass());
        auto r = std::make_unique<R>();
        r->GetPB()->SetStatusFilter({4, 9});
        for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next()) {
            ++fLesevorgaenge;
            auto kopie = std::make_unique<R>();
            std::memcpy(kopie->GetDataPtr(), r->GetDataPtr(), size_t(r->GetSize()));
            const int32_t id = kopie->fID;
            c.Keep(id, std::move(kopie), true);
        }
    }
    // The cached records of a table: the pre-loaded ones in reading order, then those read since.
    template <class R>
    std::vector<R*> Cached()
    {
        std::vector<R*> out;
        for (TObject* o : CacheFuer(R::StaticClass()).Records())
            out.push_back(static_cast<R*>(o));
        return out;
    }
    // Database reads made so far (a hit reads nothing).
    int Lesevorgaenge() const { return fLesevorgaenge; }

private:
    std::unordered_map<TClass, std::unique_ptr<TRecordCache>> fCaches;
    int fLesevorgaenge = 0;
};

} // namespace ErwAuswertung
