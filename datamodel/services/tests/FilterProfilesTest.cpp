// Stored filter profiles over a real program-global database and a real client database: each
// case runs in both stores.

#include "datamodel/services/FilterProfiles.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/Filters.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/DataModelDatabases.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <memory>

namespace {

class FilterProfiles : public ::testing::TestWithParam<TProfileScope> {
protected:
    // The databases are opened once; each case starts with empty filter tables.
    static void SetUpTestSuite()
    {
        qputenv("MKENGINE_SYNC", "0");
        vorlage = std::make_unique<qktest::TempFolder>();
        const QString vorlageDict = CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                                                      vorlage->path() + QStringLiteral("/vorlage"));
        AbortAnyTransaction();
        Dictionaries()->Clear();
        dbs = std::make_unique<qktest::GlobalDatabases>(true);
        const QString ziel = vorlage->path() + QStringLiteral("/mandant/");
        QDir().mkpath(ziel);
        for (const QString& f : QDir(vorlageDict).entryList(QDir::Files))
            QFile::copy(QDir(vorlageDict).filePath(f), ziel + f);
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), ziel, 0, false, true);
    }
    static void TearDownTestSuite()
    {
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        dbs.reset();
        vorlage.reset();
    }

    void SetUp() override
    {
        ASSERT_NE(dbMandant, nullptr);
        ASSERT_NE(DFibuBase::dbFibu, nullptr);
        for (TRecord* r : std::initializer_list<TRecord*>{new DFibuKl::TBFilter, new DFibuKl::TBFilterdaten,
                                                          new TBaseBFilter, new TBaseBFilterdaten}) {
            std::unique_ptr<TRecord> rec(r);
            rec->GetPB()->SetStatusFilter({9});
            for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->First())
                rec->GetPB()->Remove();
        }
        InitializeFilterProfiles();
    }
    void TearDown() override
    {
        FinalizeFilterProfiles();
        AbortAnyTransaction();
    }

    // Rows of BFilter and BFilterdaten in the store of the case.
    int profileRows()
    {
        std::unique_ptr<TRecord> r(GetParam() == psApp ? static_cast<TRecord*>(new DFibuKl::TBFilter) : new TBaseBFilter);
        return r->GetPB()->GetRecCount();
    }
    int dataRows()
    {
        std::unique_ptr<TRecord> r(GetParam() == psApp ? static_cast<TRecord*>(new DFibuKl::TBFilterdaten)
                                                       : new TBaseBFilterdaten);
        return r->GetPB()->GetRecCount();
    }

    std::unique_ptr<TFilterMgr> named(const QString& name, int32_t user = 7, const QString& list = QStringLiteral("FKundenB"))
    {
        return CreateFilterProfile(GetParam(), 1, user, list, name);
    }

    // An expression longer than one data segment.
    static QString longExpression()
    {
        QString e;
        for (int i = 0; e.size() < 3000; ++i)
            e += QStringLiteral("(Konto.Nummer <> %1) and ").arg(i);
        return e + QStringLiteral("true");
    }

    static inline std::unique_ptr<qktest::TempFolder> vorlage;
    static inline std::unique_ptr<qktest::GlobalDatabases> dbs;
};

TEST_P(FilterProfiles, ACurrentProfileThatDoesNotExistWritesNothing)
{
    ASSERT_TRUE(FilterProfileClass() && FilterProfileClass()->Available(GetParam()));
    {
        std::unique_ptr<TFilterMgr> p = CreateCurrentFilterProfile(GetParam(), 1, 7, QStringLiteral("FKundenB"));
        ASSERT_NE(p, nullptr);
        auto* shared = dynamic_cast<TSharedFilterProfile*>(p.get());
        ASSERT_NE(shared, nullptr);
        EXPECT_FALSE(shared->Stored());
        EXPECT_FALSE(shared->Touched());
        EXPECT_TRUE(p->empty());
        TValueFilter f;
        p->ReadFilter(&f);
        EXPECT_TRUE(f.GetIsEmpty());
    }
    EXPECT_EQ(profileRows(), 0);
    EXPECT_EQ(dataRows(), 0);
}

TEST_P(FilterProfiles, AWrittenFilterRoundTripsWithItsFlags)
{
    const QString expression = longExpression();
    {
        std::unique_ptr<TFilterMgr> p = named(QStringLiteral("Offene Posten"));
        EXPECT_TRUE(p->empty());
        p->SetActive(true);
        TValueFilter f;
        f.SetExpression(expression);
        p->WriteFilter(&f);
        // the row goes in before the contents, which are written when the profile is freed
        EXPECT_EQ(profileRows(), 1);
        EXPECT_EQ(dataRows(), 0);
    }
    EXPECT_EQ(profileRows(), 1);
    EXPECT_GT(dataRows(), 1);
    {
        std::unique_ptr<TFilterMgr> p = named(QStringLiteral("Offene Posten"));
        EXPECT_FALSE(p->empty());
        EXPECT_TRUE(p->active());
        EXPECT_FALSE(p->current());
        EXPECT_EQ(p->name(), QStringLiteral("Offene Posten"));
        TValueFilter f;
        p->ReadFilter(&f);
        EXPECT_EQ(f.Expression, expression);
        p->SetCurrent(true);
    }
    // the current profile is found by its flag, the names by user, kind and list only
    std::unique_ptr<TFilterMgr> current = CreateCurrentFilterProfile(GetParam(), 1, 7, QStringLiteral("FKundenB"));
    EXPECT_EQ(current->name(), QStringLiteral("Offene Posten"));
    {
        TValueFilter f;
        f.SetExpression(QStringLiteral("Konto.Nummer = 4711"));
        named(QStringLiteral("Andere"))->WriteFilter(&f);
        named(QStringLiteral("Fremd"), 8)->WriteFilter(&f);
        named(QStringLiteral("Liste"), 7, QStringLiteral("FKundenBX"))->WriteFilter(&f);
    }
    std::unique_ptr<QStringList> names = CreateFilterNames(GetParam(), 1, 7, QStringLiteral("FKundenB"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(*names, QStringList({QStringLiteral("Andere"), QStringLiteral("Offene Posten")}));
}

TEST_P(FilterProfiles, RenamingAndFlagsAreSavedWhenTheProfileIsFreed)
{
    {
        TValueFilter f;
        f.SetExpression(QStringLiteral("Konto.Nummer = 1"));
        named(QStringLiteral("Alt"))->WriteFilter(&f);
    }
    {
        std::unique_ptr<TFilterMgr> p = named(QStringLiteral("Alt"));
        p->SetName(QStringLiteral("Neu"));
        p->SetTemporary(true);
    }
    EXPECT_TRUE(named(QStringLiteral("Alt"))->empty());
    std::unique_ptr<TFilterMgr> p = named(QStringLiteral("Neu"));
    EXPECT_TRUE(p->temporary());
    TValueFilter f;
    p->ReadFilter(&f);
    EXPECT_EQ(f.Expression, QStringLiteral("Konto.Nummer = 1"));
    EXPECT_EQ(profileRows(), 1);
}

TEST_P(FilterProfiles, AnEmptiedFilterDeletesItsProfile)
{
    {
        TValueFilter f;
        f.SetExpression(longExpression());
        named(QStringLiteral("Weg"))->WriteFilter(&f);
    }
    ASSERT_EQ(profileRows(), 1);
    ASSERT_GT(dataRows(), 0);
    {
        std::unique_ptr<TFilterMgr> p = named(QStringLiteral("Weg"));
        TValueFilter empty;
        p->WriteFilter(&empty);
        EXPECT_TRUE(p->empty());
    }
    EXPECT_EQ(profileRows(), 0);
    EXPECT_EQ(dataRows(), 0);
    // a stored profile never opened as a stream still takes its contents along
    {
        TValueFilter f;
        f.SetExpression(longExpression());
        named(QStringLiteral("Weg2"))->WriteFilter(&f);
    }
    auto p = named(QStringLiteral("Weg2"));
    dynamic_cast<TSharedFilterProfile&>(*p).Clear();
    EXPECT_EQ(profileRows(), 0);
    EXPECT_EQ(dataRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothStores, FilterProfiles, ::testing::Values(psApp, psCurrent),
                         [](const ::testing::TestParamInfo<TProfileScope>& i) {
                             return i.param == psApp ? std::string("ProgramGlobal") : std::string("Client");
                         });

TEST(FilterProfilesProxy, OnlyBFilterRecordsAreAccepted)
{
    EXPECT_THROW(TBFilterProxy(new TBaseBFilterdaten), EAssertionFailed);
    EXPECT_EQ(TBFilterProxy::CreateForScope(psGlobal), nullptr);
    EXPECT_FALSE(TSharedFilterProfile::ClassAvailable(psGlobal));
    TBFilterProxy proxy(new TBaseBFilter);
    EXPECT_EQ(proxy.scope(), psCurrent);
    proxy.SetHerkunft(QStringLiteral("FKundenB"));
    proxy.SetAktuell(true);
    EXPECT_EQ(proxy.Herkunft(), QStringLiteral("FKundenB"));
    EXPECT_TRUE(proxy.Aktuell());
}

} // namespace
