// The fiscal-year cache of cash-basis document models: years by id and their neighbours, which
// the cache remembers once looked up.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/posting/RecordEx.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Years are created, changed and removed directly in the database, past the cache. That way a test
// can tell a remembered answer from a fresh read.
class EABuchungsjahrCache : public MandantFixture {
protected:
    // Stores a full calendar year, 1 January to 31 December, and returns its id.
    static int32_t jahr(int y)
    {
        return qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([&](TBaseBuchungsjahr& b) {
            b.SVon_Datum(datum(y, 1, 1));
            b.SBis_Datum(datum(y, 12, 31));
        })->fID;
    }

    // Reads the record by its key first and then removes it. A fatal assertion ends just this
    // helper, not the test that called it.
    static void entfernen(int32_t id)
    {
        TBaseBuchungsjahr b;
        b.SetKeyID(id);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
        b.GetPB()->Remove();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
};

TEST_F(EABuchungsjahrCache, YearsByIdAndNoneForZeroOrUnknown)
{
    const int32_t a = jahr(1923);
    TRecordCacheBuchungsjahr cache;
    EXPECT_EQ(cache.CachedBuchungsjahr(0, false), nullptr);
    EXPECT_EQ(cache.CachedVorJahr(0), nullptr);
    EXPECT_EQ(cache.CachedNaechstesJahr(0), nullptr);
    // An id far above the one just given out stands for an unknown year.
    EXPECT_EQ(cache.CachedBuchungsjahr(a + 1000, false), nullptr);
    TBuchungsjahr* j = cache.CachedBuchungsjahr(a, false);
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->LBis_Datum(), datum(1923, 12, 31));
    EXPECT_EQ(cache.CachedBuchungsjahr(a, false), j) << "answered from the cache";
}

TEST_F(EABuchungsjahrCache, ReloadRereadsIntoTheSameObject)
{
    const int32_t a = jahr(1923);
    TRecordCacheBuchungsjahr cache;
    TBuchungsjahr* j = cache.CachedBuchungsjahr(a, false);
    ASSERT_NE(j, nullptr);
    {
        TBaseBuchungsjahr b;
        b.SetKeyID(a);
        b.GetPB()->Curr();
        b.SVon_Datum(datum(1923, 2, 1));
        b.GetPB()->Update();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    // Without the reload flag the cache still gives the old start, 1 January, although 1 February
    // is stored by now.
    EXPECT_EQ(cache.CachedBuchungsjahr(a, false)->LVon_Datum(), datum(1923, 1, 1));
    // The reload fills the object already handed out, so j, taken before the change, shows the new
    // date as well.
    EXPECT_EQ(cache.CachedBuchungsjahr(a, true), j);
    EXPECT_EQ(j->LVon_Datum(), datum(1923, 2, 1));
}

// Three adjoining years, so the middle one is reached as a successor and as a predecessor and also
// serves as the starting point both ways.
TEST_F(EABuchungsjahrCache, NeighbourYearsBothWays)
{
    const int32_t a = jahr(1923);
    const int32_t b = jahr(1924);
    const int32_t c = jahr(1925);
    TRecordCacheBuchungsjahr cache;
    ASSERT_NE(cache.CachedVorJahr(b), nullptr);
    EXPECT_EQ(cache.CachedVorJahr(b)->fID, a);
    ASSERT_NE(cache.CachedNaechstesJahr(a), nullptr);
    EXPECT_EQ(cache.CachedNaechstesJahr(a)->fID, b);
    ASSERT_NE(cache.CachedNaechstesJahr(b), nullptr);
    EXPECT_EQ(cache.CachedNaechstesJahr(b)->fID, c);
    ASSERT_NE(cache.CachedVorJahr(c), nullptr);
    EXPECT_EQ(cache.CachedVorJahr(c)->fID, b);
}

TEST_F(EABuchungsjahrCache, AMissingNeighbourIsRememberedForTheCachesLife)
{
    // Years far before any the template may hold.
    const int32_t a = jahr(1903);
    const int32_t b = jahr(1904);
    TRecordCacheBuchungsjahr cache;
    EXPECT_EQ(cache.CachedVorJahr(a), nullptr);
    ASSERT_NE(cache.CachedNaechstesJahr(a), nullptr);
    EXPECT_EQ(cache.CachedNaechstesJahr(a)->fID, b);

    // The predecessor is added after the cache has answered none, and the successor is removed
    // after it was found; neither change may reach the existing cache.
    const int32_t frueher = jahr(1902);
    entfernen(b);
    EXPECT_EQ(cache.CachedVorJahr(a), nullptr) << "the earlier answer stands";
    EXPECT_EQ(cache.CachedNaechstesJahr(a), cache.CachedBuchungsjahr(b, false)) << "the later year is still cached";

    // A new cache has nothing remembered and so sees both changes.
    TRecordCacheBuchungsjahr frisch;
    ASSERT_NE(frisch.CachedVorJahr(a), nullptr);
    EXPECT_EQ(frisch.CachedVorJahr(a)->fID, frueher);
    // Another later year may exist in the database, so the check is just that the removed one does
    // not come back.
    EXPECT_NE(frisch.CachedNaechstesJahr(a) ? frisch.CachedNaechstesJahr(a)->fID : 0, b);
}

TEST_F(EABuchungsjahrCache, KeepsAtMostItsMaximumOfYears)
{
    std::vector<int32_t> ids;
    // One year more than the cache holds, so that loading the last one forces one out.
    for (int y = 1700; y < 1700 + TRecordCacheBuchungsjahr::MaxCacheCount + 1; ++y)
        ids.push_back(jahr(y));
    TRecordCacheBuchungsjahr cache;
    TBuchungsjahr* erstes = cache.CachedBuchungsjahr(ids.front(), false);
    ASSERT_NE(erstes, nullptr);
    for (size_t i = 1; i < ids.size(); ++i)
        ASSERT_NE(cache.CachedBuchungsjahr(ids[i], false), nullptr);
    // the first year was dropped for room and is read afresh into a new object
    entfernen(ids.front());
    // The year is gone from the database, so null proves that the cache had dropped it; a kept
    // year would still be returned. The year loaded last is still found.
    EXPECT_EQ(cache.CachedBuchungsjahr(ids.front(), false), nullptr);
    EXPECT_NE(cache.CachedBuchungsjahr(ids.back(), false), nullptr);
}

// The cache class is registered while the program's statics are set up; the fiscal year's class
// object, and the layouts it pulls in, are asked for only when the first cache is made, so their
// table descriptions keep what their registration filled in.
TEST_F(EABuchungsjahrCache, TheRecordCacheManagerMakesTheFiscalYearsOwnCache)
{
    TRecordCacheMgr mgr;
    // Asking the manager for the fiscal year's cache runs the creation; the table descriptions are
    // looked at afterwards, when their classes have been pulled in.
    EXPECT_NE(dynamic_cast<TRecordCacheBuchungsjahr*>(&mgr.GetCache(TBuchungsjahr::StaticClass())), nullptr);
    for (TRecordClass c : {TRecordClass(TBaseBuchungsjahr::StaticClass()), TRecordClass(TBaseAnlagegutBeweg::StaticClass()),
                           TRecordClass(TBaseHausfinanzamtBJ::StaticClass()), TRecordClass(TBaseSaldoJahr::StaticClass())}) {
        ASSERT_NE(c->TableInfo(), nullptr) << c->ClassName().toStdString();
        EXPECT_NE(c->TableInfo()->propDecoration, nullptr) << c->ClassName().toStdString();
    }
}

TEST(RecordCacheClassReg, ALateRegistrationAsksForItsClassOnlyAtTheFirstCache)
{
    TRecordCacheClassReg reg;
    int asked = 0;
    // The first function names the class, the second makes its cache. The counter shows when the
    // class is asked for.
    reg.Register(
        [&]() -> TRecordClass {
            ++asked;
            return TBaseBuchungsjahr::StaticClass();
        },
        [] { return std::make_unique<TRecordCacheBuchungsjahr>(); });
    EXPECT_EQ(asked, 0);
    EXPECT_NE(dynamic_cast<TRecordCacheBuchungsjahr*>(reg.Create(TBaseBuchungsjahr::StaticClass()).get()), nullptr);
    // A class without a registration of its own must not get the fiscal year's cache; a null
    // result would pass here too.
    EXPECT_EQ(dynamic_cast<TRecordCacheBuchungsjahr*>(reg.Create(TBaseSaldoJahr::StaticClass()).get()), nullptr);
    // Two Create calls have been made by now, yet the class was asked for once: its answer is
    // kept.
    EXPECT_EQ(asked, 1);
    // A direct registration made later takes its place.
    reg.Register(TBaseBuchungsjahr::StaticClass(), [] { return std::make_unique<TRecordCache>(TBaseBuchungsjahr::StaticClass()); });
    // The same class now yields the plain cache, so the later registration won.
    EXPECT_EQ(dynamic_cast<TRecordCacheBuchungsjahr*>(reg.Create(TBaseBuchungsjahr::StaticClass()).get()), nullptr);
}

} // namespace
