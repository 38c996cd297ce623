/*
 * Holds the record caches, the list of registered cache classes and the manager's choice of a
 * cache for a table. A look-up goes through CacheFuer to the table's cache, where Find answers a
 * hit and Keep stores what the caller has read. The caches own their records and hand out plain
 * pointers, which end with the record's eviction or replacement.
 */
#include "app/extendedreports/RecordCache.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"

namespace ErwAuswertung {

TRecordCache::~TRecordCache() = default;

TObject* TRecordCache::Find(int32_t id)
{
    auto it = fRecords.find(id);
    if (it == fRecords.end())
        return nullptr;
    // Moves the id to the front as most recently used. splice keeps list iterators valid, so the
    // stored one needs no update; pre-loaded entries have no place in this list.
    if (!it->second.preloaded)
        fLru.splice(fLru.begin(), fLru, it->second.lru);
    return it->second.rec.get();
}

TObject* TRecordCache::Keep(int32_t id, std::unique_ptr<TObject> rec, bool preloaded)
{
    auto it = fRecords.find(id);
    // A record already held under the id is destroyed here, and pointers to it given out earlier
    // become invalid.
    if (it != fRecords.end()) {
        if (!it->second.preloaded)
            fLru.erase(it->second.lru);
        fRecords.erase(it);
        if (preloaded)
            std::erase(fOrder, id);
    }
    TEintrag e;
    e.rec = std::move(rec);
    e.preloaded = preloaded;
    if (preloaded) {
        fOrder.push_back(id);
    } else {
        fLru.push_front(id);
        e.lru = fLru.begin();
        // The new id is already at the front but not yet in the map. A limit of at least 1 keeps
        // the loop from dropping it: at a limit of 1000, the 1001st id pushes out the one at the
        // back. Pre-loaded records do not count.
        while (int(fLru.size()) > std::max(1, MaxCacheCount())) {
            fRecords.erase(fLru.back());
            fLru.pop_back();
        }
    }
    return fRecords.emplace(id, std::move(e)).first->second.rec.get();
}

std::vector<TObject*> TRecordCache::Records() const
{
    std::vector<TObject*> out;
    out.reserve(fRecords.size());
    for (int32_t id : fOrder)
        out.push_back(fRecords.at(id).rec.get());
    // Backwards, so the longest unused comes first. With 5 and 6 pre-loaded, then 1, 2, 3 read and
    // 1 found again, the result is 5, 6, 2, 3, 1.
    for (auto it = fLru.rbegin(); it != fLru.rend(); ++it)
        out.push_back(fRecords.at(*it).rec.get());
    return out;
}

namespace {

template <class R>
class TRecordCacheEA : public TRecordCacheEABase {
public:
    explicit TRecordCacheEA(QString name) : fName(std::move(name)) { }
    TClass RecordClass() const override { return R::StaticClass(); }
    QString CacheClassName() const override { return fName; }

private:
    QString fName;
};

// A table without a cache class of its own.
class TRecordCacheAllgemein : public TRecordCache {
public:
    // Takes the class at run time, since the manager's fallback knows the table only as a TClass
    // and not as a template argument.
    explicit TRecordCacheAllgemein(TClass c) : fClass(c) { }
    int MaxCacheCount() const override { return 1000; }
    TClass RecordClass() const override { return fClass; }
    QString CacheClassName() const override { return QStringLiteral("TRecordCache"); }

private:
    TClass fClass;
};

template <class R>
TRecordCacheKlasse klasse(const char* name)
{
    const QString n = QString::fromLatin1(name);
    // The name is captured by value because the factory outlives this call.
    return {R::StaticClass(), n, [n] { return std::make_unique<TRecordCacheEA<R>>(n); }};
}

} // namespace

std::vector<TRecordCacheKlasse>& RecordCacheKlassen()
{
    static std::vector<TRecordCacheKlasse> klassen;
    return klassen;
}

const TRecordCacheKlasse* RecordCacheKlasseFuer(TClass recordClass)
{
    // The outer loop climbs the ancestors, so the nearest registered class wins whatever the
    // registration order.
    for (TClass c = recordClass; c; c = c->ClassParent())
        for (const TRecordCacheKlasse& k : RecordCacheKlassen())
            if (k.recordClass == c)
                return &k;
    return nullptr;
}

namespace RecordCaches {

void Installieren()
{
    // Starting from an empty list keeps a repeated call from registering the classes twice.
    Entfernen();
    RecordCacheKlassen() = {
        klasse<TBelegart>("TRecordCacheBelegart"),
        klasse<TKonto>("TRecordCacheKonto"),
        klasse<TKunde>("TRecordCacheKunde"),
        klasse<TLieferant>("TRecordCacheLieferant"),
        klasse<TAdresse>("TRecordCacheAdresse"),
        klasse<TBereich>("TRecordCacheBereich"),
        klasse<TSachkonto>("TRecordCacheSachkonto"),
        klasse<TUVADetail>("TRecordCacheUVADetail"),
        klasse<TKostenart>("TRecordCacheKostenart"),
        klasse<TKostenstelle>("TRecordCacheKostenstelle"),
        klasse<TKostentraeger>("TRecordCacheKostentraeger"),
        klasse<TProfitcenter>("TRecordCacheProfitcenter"),
        klasse<TEAFormatierung>("TRecordCacheEAFormatierung"),
        klasse<TKoreZusatzfeld1>("TRecordCacheKoreZusatzfeld1"),
        klasse<TKoreZusatzfeld2>("TRecordCacheKoreZusatzfeld2"),
    };
}

void Entfernen() { RecordCacheKlassen().clear(); }

} // namespace RecordCaches

TRecordCacheMgr::TRecordCacheMgr() = default;
TRecordCacheMgr::~TRecordCacheMgr() = default;

TRecordCache& TRecordCacheMgr::CacheFuer(TClass recordClass)
{
    // Keyed by the class asked for, not by the registered ancestor: a derived class gets a cache
    // of its own. The registration is consulted on first use only, so later changes to it do not
    // affect a cache that exists.
    auto it = fCaches.find(recordClass);
    if (it != fCaches.end())
        return *it->second;
    std::unique_ptr<TRecordCache> c;
    if (const TRecordCacheKlasse* k = RecordCacheKlasseFuer(recordClass))
        c = k->erzeugen();
    else
        c = std::make_unique<TRecordCacheAllgemein>(recordClass);
    return *fCaches.emplace(recordClass, std::move(c)).first->second;
}

} // namespace ErwAuswertung
