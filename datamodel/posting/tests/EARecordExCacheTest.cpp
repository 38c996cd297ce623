// Master records of the cash-basis model by id and by code through the model's record cache.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/tests/MandantFixture.h"

namespace {

// GoogleTest builds a new fixture object for every test, so modell starts without records that
// another test read. The expected misses below depend on that.
class EARecordExCodeCache : public MandantFixture {
protected:
    template <class Layout>
    static int32_t mitCode(const QString& code)
    {
        // Works for layouts whose code setter is SCode. The id of the inserted row is returned, so
        // a test can look up the same row by id and by code.
        return qktest::MandantTestDb::Insert<Layout>([&](Layout& r) { r.SCode(code); })->fID;
    }

    static int32_t kontoMitNummer(const QString& nr)
    {
        // Accounts carry their code in SKtonr instead of SCode, hence a helper of their own.
        return qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) { k.SKtonr(nr); })->fID;
    }

    TEAOPHeaderEx modell;
};

TEST_F(EARecordExCodeCache, ZeroIdsAnswerNoneWithoutCreatingACache)
{
    EXPECT_EQ(modell.CachedKonto(0, false), nullptr);
    EXPECT_EQ(modell.CachedKostenart(0, true), nullptr);
    EXPECT_EQ(modell.CachedProfitcenter(0, false), nullptr);
    // The lookups above must return before a cache is set up for their class, otherwise FindCache
    // would return one here.
    EXPECT_EQ(modell.GetRecordCacheMgr().FindCache(TKonto::StaticClass()), nullptr);
    EXPECT_EQ(modell.GetRecordCacheMgr().FindCache(TKostenart::StaticClass()), nullptr);
    EXPECT_EQ(modell.AllePreCacheRecords(TProfitcenter::StaticClass()), nullptr);
}

TEST_F(EARecordExCodeCache, ByIdReadsOnceAndKeepsTheRecord)
{
    const int32_t ka = mitCode<TBaseKostenart>("KA1");
    const int32_t ktr = mitCode<TBaseKostentraeger>("KT1");
    const int32_t pc = mitCode<TBaseProfitcenter>("PC1");
    const int32_t zf = mitCode<TBaseKoreZusatzfeld1>("Z1");

    TKostenart* art = modell.CachedKostenart(ka, false);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->LCode(), "KA1");
    // Compares pointers, not contents: the second lookup has to return the very object of the
    // first.
    EXPECT_EQ(modell.CachedKostenart(ka, false), art);
    ASSERT_NE(modell.CachedKostentraeger(ktr, false), nullptr);
    EXPECT_EQ(modell.CachedKostentraeger(ktr, false)->LCode(), "KT1");
    ASSERT_NE(modell.CachedProfitcenter(pc, false), nullptr);
    EXPECT_EQ(modell.CachedProfitcenter(pc, false)->LCode(), "PC1");
    ASSERT_NE(modell.CachedKoreZusatzfeld1(zf, false), nullptr);
    EXPECT_EQ(modell.CachedKoreZusatzfeld1(zf, false)->LCode(), "Z1");
    EXPECT_EQ(modell.CachedKoreZusatzfeld2(zf + 1000, false), nullptr) << "an unknown id";
    EXPECT_EQ(modell.CachedKostenart(ka + 1000, false), nullptr);
}

TEST_F(EARecordExCodeCache, ByCodeReadsTheTableOnlyWhenAskedAndKeepsTheRow)
{
    const int32_t ka = mitCode<TBaseKostenart>("KA7");
    // Must run before the lookup with true, which puts the record into the cache. After that,
    // false would find it too.
    EXPECT_EQ(modell.CachedKostenartByKoartCode("KA7", false), nullptr) << "neither cached nor pre-cached";
    TKostenart* art = modell.CachedKostenartByKoartCode("KA7", true);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->fID, ka);
    EXPECT_EQ(modell.CachedKostenartByKoartCode("KA7", false), art) << "kept in the cache";
    EXPECT_EQ(modell.CachedKostenart(ka, false), art) << "one record per row, whichever lookup read it";
    EXPECT_EQ(modell.CachedKostenartByKoartCode("NIX", true), nullptr);
}

TEST_F(EARecordExCodeCache, CodesDifferingInCaseAreDifferentCodes)
{
    mitCode<TBaseKostenstelle>("Kst");
    mitCode<TBaseProfitcenter>("Pc");
    ASSERT_NE(modell.CachedKostenstelleByKstCode("Kst", true), nullptr);
    // With false the table is left out, so this tests the comparison in the cache. The next line
    // repeats it with the table.
    EXPECT_EQ(modell.CachedKostenstelleByKstCode("KST", false), nullptr) << "cached under another case";
    EXPECT_EQ(modell.CachedKostenstelleByKstCode("KST", true), nullptr) << "the table's index must not match it either";
    // Asked before "Pc" has been read, so here the table alone could produce a wrong match, unlike
    // the cost centre above.
    EXPECT_EQ(modell.CachedProfitcenterByCode("pc", true), nullptr);
    ASSERT_NE(modell.CachedProfitcenterByCode("Pc", true), nullptr);
}

TEST_F(EARecordExCodeCache, EachClassComparesItsOwnCode)
{
    // The same code is stored in two tables, so a lookup that compared codes without regard to the
    // class would return a foreign record.
    mitCode<TBaseKostentraeger>("X1");
    const int32_t konto = kontoMitNummer("X1");
    TKostentraeger* ktr = modell.CachedKostentraegerByKtrCode("X1", true);
    ASSERT_NE(ktr, nullptr);
    EXPECT_EQ(modell.CachedKostenartByKoartCode("X1", true), nullptr) << "a cost object is no cost type";
    TKonto* k = modell.CachedKontoByKtonr("X1", true);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->fID, konto);
    EXPECT_EQ(modell.CachedKonto(konto, false), k) << "accounts found by number share the entry of their id";
    EXPECT_EQ(modell.CachedKontoByKtonr("X2", true), nullptr);
}

TEST_F(EARecordExCodeCache, PreCachedRecordsAnswerAfterTheCachedOnes)
{
    const int32_t pc = mitCode<TBaseProfitcenter>("P1");
    // This lookup sets up the class's cache. Without one, AllePreCacheRecords returns null, as the
    // test of zero ids shows.
    ASSERT_NE(modell.CachedProfitcenter(pc, false), nullptr);
    auto* vorab = modell.AllePreCacheRecords(TProfitcenter::StaticClass());
    ASSERT_NE(vorab, nullptr);
    EXPECT_TRUE(vorab->empty());

    auto neu = std::make_unique<TProfitcenter>();
    neu->Init();
    neu->SCode("P2");
    // Taken before the move below. The list then owns the record, but the object stays at its
    // address, so the pointer can still be compared.
    TProfitcenter* p2 = neu.get();
    vorab->push_back(std::move(neu));
    auto doppelt = std::make_unique<TProfitcenter>();
    doppelt->Init();
    // Same code as the row already cached but a different object. The id checked below tells which
    // of the two was returned.
    doppelt->SCode("P1");
    vorab->push_back(std::move(doppelt));

    EXPECT_EQ(modell.CachedProfitcenterByCode("P2", false), p2) << "from the pre-cache, without the table";
    TProfitcenter* p1 = modell.CachedProfitcenterByCode("P1", false);
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->fID, pc) << "the cached record comes before a pre-cached one of the same code";
    // Lookups leave the list as it is: P2 was not moved out when found, and P1 was not added.
    EXPECT_EQ(modell.AllePreCacheRecords(TProfitcenter::StaticClass())->size(), 2u);
}

} // namespace
