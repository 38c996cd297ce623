// Lookups of the cash-basis model's master records by id and by code through the model's
// record cache: an evaluation over many rows reads each account or cost object once.

#include "datamodel/posting/EARecordExJournal.h"

#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"

#include <optional>
#include <type_traits>

namespace {

// The code a lookup by code compares: Code of cost types, cost centres, cost objects and profit
// centres, the account number of accounts; none for other records.
std::optional<QString> eaCacheCodeText(TRecord* r)
{
    // The casts are tried in turn and the first class that fits supplies the text. Any other
    // class, and a null record, gives no value at all. An empty optional is unequal to every
    // QString, so such a record does not match even when the code searched for is empty.
    if (auto* k = dynamic_cast<TBaseKostenart*>(r))
        return k->LCode();
    if (auto* k = dynamic_cast<TBaseKostenstelle*>(r))
        return k->LCode();
    if (auto* k = dynamic_cast<TBaseKostentraeger*>(r))
        return k->LCode();
    if (auto* k = dynamic_cast<TBaseProfitcenter*>(r))
        return k->LCode();
    if (auto* k = dynamic_cast<TBaseKonto*>(r))
        return k->LKtonr();
    return std::nullopt;
}

// Positions r on the row with that code and, on success, turns its id into the primary key the
// cache works with. T decides at compile time which index is read: accounts go by account number,
// the other four classes by code. When false comes back, keyNo and key are as the caller left
// them.
template <class T>
bool eaCachePositioniert(T& r, const QString& code, int8_t& keyNo, TKeyBuffer& key)
{
    r.GetPB()->SetStatusFilter({ 4, 9 });
    if constexpr (std::is_base_of_v<TBaseKonto, T>)
        r.SetKeyKtonr(code);
    else
        r.SetKeyCode(code);
    r.GetPB()->Curr();
    // The index may ignore case or cut a long text: only the exact code counts.
    if (r.GetPB()->status() != 0 || eaCacheCodeText(&r) != code)
        return false;
    if constexpr (std::is_base_of_v<TBaseKonto, T>)
        TBaseKonto::MakeKeyKonto_ID(keyNo, key, r.fID); // as CachedKonto keys accounts
    else
        T::MakeKeyID(keyNo, key, r.fID);
    return true;
}

// The primary key of the row with that code, read through a temporary record of the class.
bool eaCacheSchluesselNachCode(TRecordClass recordClass, const QString& code, int8_t& keyNo, TKeyBuffer& key)
{
    // The temporary record serves the search alone and is freed on return. What leaves the
    // function is the key, so the record the caller finally gets belongs to the cache.
    std::unique_ptr<TRecord> tmp(recordClass->Create());
    if (auto* r = dynamic_cast<TBaseKostenart*>(tmp.get()))
        return eaCachePositioniert(*r, code, keyNo, key);
    if (auto* r = dynamic_cast<TBaseKostenstelle*>(tmp.get()))
        return eaCachePositioniert(*r, code, keyNo, key);
    if (auto* r = dynamic_cast<TBaseKostentraeger*>(tmp.get()))
        return eaCachePositioniert(*r, code, keyNo, key);
    if (auto* r = dynamic_cast<TBaseProfitcenter*>(tmp.get()))
        return eaCachePositioniert(*r, code, keyNo, key);
    if (auto* r = dynamic_cast<TBaseKonto*>(tmp.get()))
        return eaCachePositioniert(*r, code, keyNo, key);
    return false;
}

} // namespace

// Here and in the lookups by id below, id 0 means that no record is referenced: the answer is
// nullptr and the cache is not touched. The key function passed along must build the key of the
// class's id.
TAdresse* TEARecordEx::CachedAdresse(int32_t Adresse_ID, bool reload)
{
    return Adresse_ID == 0 ? nullptr : RecordExCached<TAdresse>(GetRecordCacheMgr(), reload, &TBaseAdresse::MakeKeyID, Adresse_ID);
}

TKostenart* TEARecordEx::CachedKostenart(int32_t Kostenart_ID, bool reload)
{
    return Kostenart_ID == 0 ? nullptr : RecordExCached<TKostenart>(GetRecordCacheMgr(), reload, &TBaseKostenart::MakeKeyID, Kostenart_ID);
}

TKostentraeger* TEARecordEx::CachedKostentraeger(int32_t Kostentraeger_ID, bool reload)
{
    return Kostentraeger_ID == 0
        ? nullptr
        : RecordExCached<TKostentraeger>(GetRecordCacheMgr(), reload, &TBaseKostentraeger::MakeKeyID, Kostentraeger_ID);
}

TKoreZusatzfeld1* TEARecordEx::CachedKoreZusatzfeld1(int32_t KoreZusatzfeld1_ID, bool reload)
{
    return KoreZusatzfeld1_ID == 0
        ? nullptr
        : RecordExCached<TKoreZusatzfeld1>(GetRecordCacheMgr(), reload, &TBaseKoreZusatzfeld1::MakeKeyID, KoreZusatzfeld1_ID);
}

TKoreZusatzfeld2* TEARecordEx::CachedKoreZusatzfeld2(int32_t KoreZusatzfeld2_ID, bool reload)
{
    return KoreZusatzfeld2_ID == 0
        ? nullptr
        : RecordExCached<TKoreZusatzfeld2>(GetRecordCacheMgr(), reload, &TBaseKoreZusatzfeld2::MakeKeyID, KoreZusatzfeld2_ID);
}

TProfitcenter* TEARecordEx::CachedProfitcenter(int32_t Profitcenter_ID, bool reload)
{
    return Profitcenter_ID == 0
        ? nullptr
        : RecordExCached<TProfitcenter>(GetRecordCacheMgr(), reload, &TBaseProfitcenter::MakeKeyID, Profitcenter_ID);
}

TEAFormatierung* TEARecordEx::CachedEAFormatierung(int32_t EAFormatierung_ID, bool reload)
{
    return EAFormatierung_ID == 0
        ? nullptr
        : RecordExCached<TEAFormatierung>(GetRecordCacheMgr(), reload, &TBaseEAFormatierung::MakeKeyID, EAFormatierung_ID);
}

// Finds a record by its code in up to three steps: the records cached so far, the preloaded ones,
// then the database if dbLookUp allows it. The scans are linear and the first exact match wins.
// With dbLookUp false, nullptr only says that the record is not in memory now, not that the code
// is unknown.
TRecord* TEARecordEx::CachedByCode(const QString& code, bool dbLookUp, TRecordClass recordClass)
{
    TRecordCacheMgr& mgr = GetRecordCacheMgr();
    // A class without a cache yet simply skips both scans; the database step can still find its
    // record.
    if (TRecordCache* cache = mgr.FindCache(recordClass)) {
        for (int i = 0; i < cache->Count(); ++i)
            if (eaCacheCodeText(cache->GetCachedItem(i)) == code)
                return cache->GetCachedItem(i);
        for (const auto& r : cache->GetPreCacheRecords())
            if (eaCacheCodeText(r.get()) == code)
                return r.get();
    }
    if (!dbLookUp)
        return nullptr;
    int8_t keyNo = 0;
    TKeyBuffer key {};
    if (!eaCacheSchluesselNachCode(recordClass, code, keyNo, key))
        return nullptr;
    // The row found by code is fetched again by its primary key, so a later lookup by id asks the
    // cache with the same key.
    return mgr.GetCachedRecord(recordClass, keyNo, key, false);
}

// The static_cast holds because the class object passed matches the type cast to. This applies to
// each of the lookups by code below: change both together.
TKonto* TEARecordEx::CachedKontoByKtonr(const QString& Ktonr, bool dbLookUp)
{
    return static_cast<TKonto*>(CachedByCode(Ktonr, dbLookUp, TKonto::StaticClass()));
}

TKostenart* TEARecordEx::CachedKostenartByKoartCode(const QString& Code, bool dbLookUp)
{
    return static_cast<TKostenart*>(CachedByCode(Code, dbLookUp, TKostenart::StaticClass()));
}

TKostenstelle* TEARecordEx::CachedKostenstelleByKstCode(const QString& Code, bool dbLookUp)
{
    return static_cast<TKostenstelle*>(CachedByCode(Code, dbLookUp, TKostenstelle::StaticClass()));
}

TKostentraeger* TEARecordEx::CachedKostentraegerByKtrCode(const QString& Code, bool dbLookUp)
{
    return static_cast<TKostentraeger*>(CachedByCode(Code, dbLookUp, TKostentraeger::StaticClass()));
}

TProfitcenter* TEARecordEx::CachedProfitcenterByCode(const QString& Code, bool dbLookUp)
{
    return static_cast<TProfitcenter*>(CachedByCode(Code, dbLookUp, TProfitcenter::StaticClass()));
}

// Hands out the cache's own vector, not a copy, so a change to it also changes what CachedByCode
// finds. nullptr means that the class has no cache, which differs from a cache with nothing
// preloaded.
std::vector<std::unique_ptr<TRecord>>* TEARecordEx::AllePreCacheRecords(TRecordClass recordClass)
{
    TRecordCache* cache = GetRecordCacheMgr().FindCache(recordClass);
    return cache ? &cache->GetPreCacheRecords() : nullptr;
}
