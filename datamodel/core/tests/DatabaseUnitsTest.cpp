// The system, program-global and export/import databases: created from the schema resources in
// real folders, reopened, checked by build, converted through the conversion service, closed in
// the designed order.

#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemConvert.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DExpImpBase.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccNamed.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <vector>

#include <dlfcn.h>

namespace {

// A conversion service that counts the proxies asked for and the tables the conversion saw.
class CountingConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override
    {
        ++proxies;
        auto p = std::make_unique<TConvertProxy>();
        // The hook counts on this service, so a proxy must not be used after the service is gone;
        // the fixture and DSystem share its ownership.
        p->onCheckFirst = [this](TRecord*, TRecord*, bool&) { ++checked; };
        return p;
    }
    void ThirdPass(int) override { }
    int proxies = 0;
    int checked = 0;
};

// Prepares the units without opening a database, so each test chooses folder, build and service
// itself. The units keep their state in static pointers, which is why both ends of a test must
// leave them closed.
class DatabaseUnits : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        // The fixture keeps its own reference, so that the counters can be read whichever service
        // DSystem holds later.
        convert = std::make_shared<CountingConvert>();
        DSystem::ConvertService = convert;
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        // The callback is static and is called during the unload above, so it is removed after
        // that and does not reach the next test.
        SetCloseClientDatabase({});
    }
    // The closing slash is part of the result, because the tests append file names directly.
    QString folder(const char* name) const { return tmp.file(QString::fromLatin1(name)) + u'/'; }
    // Stores an owner name under the name of the database, which is where DatabaseOwnerName looks
    // before it falls back to the built-in one. A failed ASSERT leaves just this helper, not the
    // calling test.
    static void SetOwnerSetting(const char* db, const QString& owner)
    {
        TRegValue v;
        v.kind = TRegDataKind::String;
        v.text = owner;
        ASSERT_TRUE(TSettingsStore(TRegRoot::LocalMachine).WriteValue(DataOwnerSettingsPath(), QString::fromLatin1(db), v));
    }
    // Inserts one empty row into the class's table and returns the engine status.
    static int InsertStatus(const TRecordClassInfo* cls)
    {
        std::unique_ptr<TRecord> r(cls->Create());
        r->GetPB()->Insert();
        return r->GetPB()->status();
    }
    // Reads the first row of the class's table: 0, or 9 when the table is empty.
    static int FirstStatus(const TRecordClassInfo* cls)
    {
        std::unique_ptr<TRecord> r(cls->Create());
        // Without the filter an empty table would raise an exception; with it, status 9 comes back
        // as an ordinary result.
        r->GetPB()->SetStatusFilter({9});
        r->GetPB()->Get(12);
        return r->GetPB()->status();
    }

    qktest::TempFolder tmp;
    std::shared_ptr<CountingConvert> convert;
};

// Describes a unit by its functions, so the parameterised tests run the same steps for each unit.
// The unit itself comes from a function, which is called when the test runs and not while the
// table is set up.
struct UnitCase {
    const char* name;
    const TDatabaseUnit& (*unit)();
    void (*open)(const QString&);
    void (*close)();
    const char* tableFile; // a table file of the database
};

// A further unit is covered by all the parameterised tests once it has a row here. The name
// becomes part of the test name, so it must be unique and consist of letters and digits.
const UnitCase UnitCases[] = {
    {"System", &DSystem::Unit, &DSystem::OpenDB, &DSystem::CloseDB, "SBenutz.100"},
    {"Fibu", &DFibu::Unit, &DFibu::OpenDB, &DFibu::CloseDB, "Mandant.100"},
    {"ExpImp", &DExpImp::Unit, &DExpImp::OpenDB, &DExpImp::CloseDB, "ExImKopf.300"},
};

class EachDatabaseUnit : public DatabaseUnits, public ::testing::WithParamInterface<UnitCase> { };

std::string UnitName(const ::testing::TestParamInfo<UnitCase>& info) { return info.param.name; }

} // namespace

TEST_P(EachDatabaseUnit, IsCreatedInAMissingFolderAndReopenedWithItsRows)
{
    const UnitCase& c = GetParam();
    const TDatabaseUnit& unit = c.unit();
    // Two levels are missing here, so opening has to create the parent folder as well.
    const QString dir = folder("neu/db");
    c.open(dir);
    // unit.global is the address of the unit's static dictionary pointer; the pointer behind it is
    // null exactly while these tests expect the database to be closed.
    ASSERT_NE(*unit.global, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), unit.build);
    EXPECT_TRUE(QFile::exists(dir + QString::fromLatin1(c.tableFile))) << QDir(dir).entryList().join(u' ').toStdString();
    const TRecordClassInfo* first = unit.classes().front();
    EXPECT_EQ(InsertStatus(first), 0);
    c.close();
    EXPECT_EQ(*unit.global, nullptr);

    c.open(dir);
    ASSERT_NE(*unit.global, nullptr);
    EXPECT_EQ(FirstStatus(first), 0) << "the row written before the close is gone";
    c.close();
    c.close(); // closing a closed database does nothing
    EXPECT_EQ(*unit.global, nullptr);
}

TEST_P(EachDatabaseUnit, RefusesAFolderOfANewerBuildWithBothBuilds)
{
    const UnitCase& c = GetParam();
    const TDatabaseUnit& unit = c.unit();
    const QString dir = folder("neuer");
    c.open(dir);
    c.close();
    // One above the program's own build is the smallest number that must be refused.
    SetBuildCount(dir, unit.build + 1);
    try {
        c.open(dir);
        FAIL() << "a newer folder was opened";
    } catch (const EDataVersionError& e) {
        // The two texts fill %1 and %2 in one call, then the numbers follow in order: %3 takes the
        // expected build and %4 the one found, which is higher by one.
        EXPECT_EQ(e.Message(), QStringLiteral("Ungültige Datenversion!\r\nDatenbank: %1\r\nin %2\r\nVersion erwartet: %3\r\n"
                                              "Version gefunden: %4")
                                   .arg(QString::fromLatin1(unit.name), dir)
                                   .arg(unit.build)
                                   .arg(unit.build + 1));
    }
    // A refused open must leave the unit closed, or the next open would meet a half-open database.
    EXPECT_EQ(*unit.global, nullptr);
}

TEST_P(EachDatabaseUnit, OwnerNameOfTheFilesComesFromTheSettings)
{
    const UnitCase& c = GetParam();
    const TDatabaseUnit& unit = c.unit();
    // No setting has been written yet, so the name built into the unit applies.
    EXPECT_EQ(DatabaseOwnerName(unit), QString::fromLatin1(unit.builtInOwner));
    SetOwnerSetting(unit.name, QStringLiteral("EIGENER"));
    EXPECT_EQ(DatabaseOwnerName(unit), QStringLiteral("EIGENER"));
    const QString dir = folder("eigen");
    c.open(dir);
    EXPECT_EQ(InsertStatus(unit.classes().front()), 0);
    c.close();

    // The files carry the owner of the setting: the built-in name no longer writes them (the
    // engine refuses the open, or grants reading only).
    SetOwnerSetting(unit.name, QString::fromLatin1(unit.builtInOwner));
    c.open(dir);
    // The insert is what has to fail, in either of the two cases named above, so the test does not
    // depend on which one the engine chooses.
    EXPECT_THROW(InsertStatus(unit.classes().front()), Exception);
    c.close();
    // With the right owner back, the first row is still readable: the attempt under the wrong name
    // did no harm to the files.
    SetOwnerSetting(unit.name, QStringLiteral("EIGENER"));
    c.open(dir);
    EXPECT_EQ(FirstStatus(unit.classes().front()), 0);
    c.close();
}

// The prefix is left empty, so the test names consist of the fixture, the test and the unit's
// name.
INSTANTIATE_TEST_SUITE_P(, EachDatabaseUnit, ::testing::ValuesIn(UnitCases), UnitName);

TEST_F(DatabaseUnits, SystemDatabaseIsConvertedByBuildThroughTheConversionService)
{
    const QString dir = folder("system");
    DSystem::OpenDB(dir);
    // Creating the database already asks for one proxy. The count therefore starts at 1, and a
    // reopen at the current build must leave it there.
    EXPECT_EQ(convert->proxies, 1);
    DSystem::CloseDB();
    DSystem::OpenDB(dir);
    EXPECT_EQ(convert->proxies, 1) << "a database of the current build was converted again";
    DSystem::CloseDB();

    SetBuildCount(dir, 35);
    // Leaves an old marker beside the old build. After the open the marker reads -1, which stands
    // for no pass outstanding.
    SetThirdPass(dir, 20);
    DSystem::OpenDB(dir);
    EXPECT_EQ(convert->proxies, 2);
    // At least one table went through the proxy's hook, so the proxy was used and not merely
    // requested.
    EXPECT_GT(convert->checked, 0);
    EXPECT_EQ(GetBuildCountInt(dir), DSystem::Build);
    EXPECT_EQ(GetThirdPass(dir), -1);
}

TEST_F(DatabaseUnits, SystemDatabaseIsNeitherCreatedNorConvertedWithoutAService)
{
    DSystem::ConvertService.reset();
    const QString dir = folder("ohne");
    // The open fails before any table file is written, as the check for SBenutz.100 shows.
    EXPECT_THROW(DSystem::OpenDB(dir), EInOutError);
    EXPECT_EQ(DSystemBase::dbSystem, nullptr);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("SBenutz.100")));
}

TEST_F(DatabaseUnits, ExportImportFolderOfAnOlderBuildLosesOnlyItsOwnFiles)
{
    const QString dir = folder("expimp");
    DExpImp::OpenDB(dir);
    EXPECT_EQ(InsertStatus(DExpImpBase::DExpImpBaseClasses().front()), 0);
    DExpImp::CloseDB();
    qktest::writeAll(dir + QStringLiteral("Notiz.txt"), "bleibt");
    // An older build is handled differently here than in the system database: the tables are made
    // anew and come back empty, with no conversion of their rows.
    SetBuildCount(dir, 8);

    DExpImp::OpenDB(dir);
    EXPECT_EQ(GetBuildCountInt(dir), DExpImp::Build);
    EXPECT_EQ(FirstStatus(DExpImpBase::DExpImpBaseClasses().front()), 9) << "the contents of the old database were kept";
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("Notiz.txt")), QByteArray("bleibt"));
}

TEST_F(DatabaseUnits, FolderWithoutADictionaryIsNeverEmptied)
{
    // A folder of other files whose info file claims an old export/import build.
    const QString dir = folder("fremd");
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("Unterordner")));
    qktest::writeAll(dir + QStringLiteral("Bilanz.xlsx"), "Daten");
    qktest::writeAll(dir + QStringLiteral("Unterordner/Beleg.pdf"), "Beleg");
    // Writes a build number into a folder that holds no database. The number alone must not be
    // taken as leave to delete anything.
    SetBuildCount(dir, 8);

    DExpImp::OpenDB(dir);
    // The database is still created, beside the files that were already there.
    EXPECT_NE(DExpImpBase::dbExpImp, nullptr);
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("Bilanz.xlsx")), QByteArray("Daten"));
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("Unterordner/Beleg.pdf")), QByteArray("Beleg"));
}

TEST_F(DatabaseUnits, FailedOpenLeavesNothingOpen)
{
    // A database of another unit in the folder: the table files the classes need are missing.
    const QString dir = folder("falsch");
    DExpImp::OpenDB(dir);
    DExpImp::CloseDB();
    // Makes the build match, so the version check passes and the open fails later, when the tables
    // are looked for.
    SetBuildCount(dir, DFibu::Build);
    EXPECT_ANY_THROW(DFibu::OpenDB(dir));
    EXPECT_EQ(DFibuBase::dbFibu, nullptr);
    // No dictionary may stay registered either, not just the unit's pointer be null; a leftover
    // would still hold the files.
    EXPECT_EQ(Dictionaries()->GetDictCount(), 0);
}

TEST_F(DatabaseUnits, UnloadClosesTheClientBeforeTheGlobalDatabases)
{
    DSystem::OpenDB(folder("system"));
    DFibu::OpenDB(folder("fibu"));
    DExpImp::OpenDB(folder("expimp"));
    // A client that is open until its first close.
    bool clientOpen = true;
    bool globalsOpenAtClientClose = false;
    SetCloseClientDatabase([&] {
        // The unload may call this more than once. Returning early keeps the state seen at the
        // first call, which is the one that shows the order.
        if (!clientOpen)
            return;
        clientOpen = false;
        // True when both global databases are still open at this moment, which is what the client
        // needs while it closes.
        globalsOpenAtClientClose = DFibuBase::dbFibu && DSystemBase::dbSystem;
    });
    FinalizeDataModelUnits();
    // Has to go before the function ends: the callback refers to local variables, and the
    // fixture's own unload would call it again.
    SetCloseClientDatabase({});
    EXPECT_FALSE(clientOpen);
    EXPECT_TRUE(globalsOpenAtClientClose);
    EXPECT_EQ(DSystemBase::dbSystem, nullptr);
    EXPECT_EQ(DFibuBase::dbFibu, nullptr);
    EXPECT_EQ(DExpImpBase::dbExpImp, nullptr);
    EXPECT_EQ(DSystem::ConvertService, nullptr);
    InitializeDataModelUnits(); // for the fixture's own unload
}

TEST_F(DatabaseUnits, LoadRegistersTheEnumerationBasesAndUnloadRemovesThem)
{
    struct Mapping {
        const char* name;
        int32_t base;
    };
    const Mapping mappings[] = {{"EIDTAutoEuro", 400300}, {"EIDTFormularHerkunft", 400100},
                                {"EIDTPTaetigkeit", 500100}, {"EIDTExportart", 100100}};
    for (const Mapping& m : mappings) {
        // Starts at 0 for each name, so a value left from the previous one cannot pass for a hit.
        int32_t base = 0;
        EXPECT_TRUE(IdentToEnumID(QString::fromLatin1(m.name), base)) << m.name;
        EXPECT_EQ(base, m.base) << m.name;
    }
    FinalizeDataModelUnits();
    for (const Mapping& m : mappings) {
        int32_t base = 0;
        EXPECT_FALSE(IdentToEnumID(QString::fromLatin1(m.name), base)) << m.name;
    }
    // Loads the units again, since TearDown unloads them once more.
    InitializeDataModelUnits();
}

TEST_F(DatabaseUnits, OwnerNameGoesAheadOfTheSchemaTextQuoted)
{
    // Shows four things at once: the folder loses its closing slash, a quote in a value is
    // doubled, the definitions take the place of the leading comment while its line end stays, and
    // the schema's own definition follows unchanged.
    EXPECT_EQ(PrepareSchemaText(QStringLiteral("-- x\r\nDEFINE DataOwnerName = 'QWF';"), QStringLiteral("/a/"),
                                {{QStringLiteral("DataOwnerName"), QStringLiteral("O'B")}}),
              QStringLiteral("DEFINE DataDir = '/a';DEFINE DataOwnerName = 'O''B';\r\nDEFINE DataOwnerName = 'QWF';"));
}

TEST_F(DatabaseUnits, DatabaseIsCreatedInAFolderWhosePathHoldsAQuote)
{
    // The path goes into a quoted definition of the schema text, where a single quote would end
    // the literal early if it were not doubled.
    const QString dir = folder("O'Brien Daten");
    DExpImp::OpenDB(dir);
    EXPECT_NE(DExpImpBase::dbExpImp, nullptr);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("ExImKopf.300")));
}

namespace {

// Rows of the program-global database that the pass after a conversion from build 16 sorts out.
struct FibuRows {
    // Ids filled in by Insert, so the tests can name the rows that must remain. They stay 0 until
    // then.
    int32_t standardForm = 0, globalForm = 0, keptSetting = 0, droppedSetting = 0;

    static int32_t InsertForm(DFibuBase::TFormularHerkunft origin, int32_t code)
    {
        // The record is used through its bare layout, so Init has to clear the fields before
        // values are set. The id is known after the insert, when the engine has put it into fID.
        DFibuBase::TBaseFormular f;
        f.Init();
        f.fCode = code;
        f.SHerkunft_Nr(origin);
        f.GetPB()->Insert();
        return f.fID;
    }
    static int32_t InsertSetting(int8_t art)
    {
        DFibuBase::TBaseBenutzereinst e;
        e.Init();
        e.fSBenutzer_ID = 1;
        e.fArt = art;
        e.GetPB()->Insert();
        return e.fID;
    }
    static void InsertFormData(int32_t form)
    {
        DFibuBase::TBaseFormulardaten d;
        d.Init();
        d.fFormular_ID = form;
        d.GetPB()->Insert();
    }
    static void InsertSettingData(int32_t setting)
    {
        DFibuBase::TBaseBenutzerdaten d;
        d.Init();
        d.fBenutzereinst_ID = setting;
        d.GetPB()->Insert();
    }
    // A new program-global database in dir with the rows, closed again.
    void CreateIn(const QString& dir)
    {
        DFibu::OpenDB(dir);
        Insert();
        EXPECT_EQ(GetThirdPass(dir), -1) << "a database created new needs no pass";
        // Closed again so that the caller can change the build number or the marker before the
        // next open.
        DFibu::CloseDB();
    }
    void Insert()
    {
        // Two standard forms and one global form, with data rows for one of each. The pass can
        // thus be seen to remove several forms, and to take the data along with its form.
        standardForm = InsertForm(DFibuBase::fhStandard, 1);
        InsertForm(DFibuBase::fhStandard, 2);
        globalForm = InsertForm(DFibuBase::fhGlobal, 3);
        InsertFormData(standardForm);
        InsertFormData(globalForm);
        // The two kinds decide the outcome: the setting of kind 100 survives the pass, the one of
        // kind 5 is removed together with its data.
        keptSetting = InsertSetting(100);
        droppedSetting = InsertSetting(5);
        InsertSettingData(keptSetting);
        InsertSettingData(droppedSetting);
    }
    // Collects one integer field over all rows, given as a member pointer, so one function serves
    // the four tables. The ids are sorted because the order in which First and Next deliver them
    // should not matter to the comparison.
    template <class Rec>
    static std::vector<int32_t> Column(int32_t Rec::*field)
    {
        std::vector<int32_t> ids;
        Rec r;
        // Status 9 at the end of the table then ends the loop instead of raising an exception;
        // this also covers an empty table.
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ids.push_back(r.*field);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

} // namespace

TEST_F(DatabaseUnits, ProgramGlobalDatabaseConvertedFromBuild16SortsOutItsRowsOnce)
{
    using namespace DFibuBase;
    const QString dir = folder("fibu");
    FibuRows rows;
    rows.CreateIn(dir);
    SetBuildCount(dir, 16);
    DFibu::OpenDB(dir);
    EXPECT_EQ(GetBuildCountInt(dir), DFibu::Build);
    // Of three forms just the global one remains; both standard ones are gone.
    EXPECT_EQ(FibuRows::Column<TBaseFormular>(&TBaseFormular::fID), std::vector<int32_t>({rows.globalForm}));
    // The data row of the removed standard form went too, so none is left pointing to a missing
    // form.
    EXPECT_EQ(FibuRows::Column<TBaseFormulardaten>(&TBaseFormulardaten::fFormular_ID), std::vector<int32_t>({rows.globalForm}));
    EXPECT_EQ(FibuRows::Column<TBaseBenutzereinst>(&TBaseBenutzereinst::fID), std::vector<int32_t>({rows.keptSetting}));
    EXPECT_EQ(FibuRows::Column<TBaseBenutzerdaten>(&TBaseBenutzerdaten::fBenutzereinst_ID), std::vector<int32_t>({rows.keptSetting}));
    EXPECT_EQ(GetThirdPass(dir), -1);

    // Once: new standard forms of the program survive the next open.
    FibuRows::InsertForm(fhStandard, 7);
    DFibu::CloseDB();
    DFibu::OpenDB(dir);
    // Two rows: the global form and the standard form just added. A second run of the pass would
    // have removed the latter.
    EXPECT_EQ(FibuRows::Column<TBaseFormular>(&TBaseFormular::fID).size(), size_t(2));
}

TEST_F(DatabaseUnits, ProgramGlobalPassLeftByAnInterruptedOpenRunsAtTheNextOpen)
{
    using namespace DFibuBase;
    const QString dir = folder("fibu");
    FibuRows rows;
    rows.CreateIn(dir);
    SetThirdPass(dir, 17); // the marker an open that failed in the pass leaves behind
    // The build number is current, so there is nothing to convert; the marker alone sets off the
    // pass.
    DFibu::OpenDB(dir);
    // The marker is 17 and standard forms are removed below 17 only, so all three forms stay,
    // while the settings are still sorted out.
    EXPECT_EQ(FibuRows::Column<TBaseFormular>(&TBaseFormular::fID).size(), size_t(3)) << "standard forms go only below build 17";
    EXPECT_EQ(FibuRows::Column<TBaseBenutzereinst>(&TBaseBenutzereinst::fID), std::vector<int32_t>({rows.keptSetting}));
    EXPECT_EQ(GetThirdPass(dir), -1);
}

namespace {

// Writes the row through the bare layout and so past the checks and the encryption of TSBenutzer.
// The password stays readable, which lets SystemUsers compare it as text.
void InsertSystemUser(const char* name, bool deleted, bool interactive, bool barHidden)
{
    DSystemBase::TBaseSBenutzer u;
    u.Init();
    qklayout::SChar(u.fName, 30, QString::fromLatin1(name));
    qklayout::SChar(u.fAnmeldename, 15, QString::fromLatin1(name));
    qklayout::SChar(u.fWorkflow_User, 50, QStringLiteral("WF") + QString::fromLatin1(name));
    qklayout::SChar(u.fWorkflow_Password, 50, QStringLiteral("geheim"));
    u.fGeloescht = deleted;
    u.fInteraktiv_Anmelden = interactive;
    u.fFavoritenleisteAusbl = barHidden;
    // Starts as not shown for each user, so a J in the result can come from the pass alone.
    u.fFavoritenlisteEinbl = false;
    u.GetPB()->Insert();
}

// Per user in insertion order: name, workflow user, workflow password, favourites entry shown.
std::vector<std::string> SystemUsers()
{
    std::vector<std::string> rows;
    DSystemBase::TBaseSBenutzer u;
    // The lengths given to LChar further down must be those used to write the fields: 30 for the
    // name and 50 for each of the two workflow fields.
    u.GetPB()->SetStatusFilter({9});
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
        rows.push_back((qklayout::LChar(u.fName, 30) + u'|' + qklayout::LChar(u.fWorkflow_User, 50) + u'|'
                        + qklayout::LChar(u.fWorkflow_Password, 50) + u'|' + (u.fFavoritenlisteEinbl ? u'J' : u'N'))
                           .toStdString());
    return rows;
}

} // namespace

TEST_F(DatabaseUnits, SystemDatabaseConvertedFromBuild35HasEmptyWorkflowCredentials)
{
    // Replaces the fixture's counting service with the real one, because this test is about what
    // the conversion does to the rows.
    DSystem::ConvertService = DSystemConvert::CreateConvertService();
    const QString dir = folder("system");
    DSystem::OpenDB(dir);
    InsertSystemUser("A", false, true, true);
    EXPECT_EQ(SystemUsers(), std::vector<std::string>({"A|WFA|geheim|N"}));
    DSystem::CloseDB();

    // The boundary from its upper side: at 36 the credentials are kept, at 35 both are emptied
    // while the user and his name remain.
    SetBuildCount(dir, 36);
    DSystem::OpenDB(dir);
    EXPECT_EQ(SystemUsers(), std::vector<std::string>({"A|WFA|geheim|N"})) << "credentials of build 36 are kept";
    DSystem::CloseDB();

    SetBuildCount(dir, 35);
    DSystem::OpenDB(dir);
    EXPECT_EQ(GetBuildCountInt(dir), DSystem::Build);
    EXPECT_EQ(SystemUsers(), std::vector<std::string>({"A|||N"}));
}

TEST_F(DatabaseUnits, SystemPassShowsTheFavouritesEntryForInteractiveUsersWithoutTheBar)
{
    DSystem::ConvertService = DSystemConvert::CreateConvertService();
    DSystem::OpenDB(folder("system"));
    // A meets all the conditions. Each of the others misses one: B is deleted, C may not log in
    // interactively, and D has the bar showing.
    InsertSystemUser("A", false, true, true);
    InsertSystemUser("B", true, true, true);
    InsertSystemUser("C", false, false, true);
    InsertSystemUser("D", false, true, false);
    // The pass is called directly on the open database, so the number is the one condition that
    // changes: 42 does nothing, 41 does the work.
    DSystem::ConvertService->ThirdPass(42);
    EXPECT_EQ(SystemUsers()[0], "A|WFA|geheim|N") << "no pass from build 42 on";
    DSystem::ConvertService->ThirdPass(41);
    // A alone changes from N to J. The workflow fields stay as they were, since emptying them is
    // not part of this pass.
    EXPECT_EQ(SystemUsers(), std::vector<std::string>({"A|WFA|geheim|J", "B|WFB|geheim|N", "C|WFC|geheim|N",
                                                       "D|WFD|geheim|N"}));
}

TEST_F(DatabaseUnits, ShadowCopiesOpenUnderTheirOwnNamesBesideTheUnits)
{
    struct Shadow {
        const char* name;
        // Returns a dictionary that belongs to the caller, unlike the units' own databases, so it
        // goes straight into a unique_ptr.
        TDictionary* (*open)(const QString&, const QString&);
        // Points to the unit's static pointer, so that the test can see it stay null while the
        // copy is open.
        TDictionary* const* global;
    };
    const Shadow shadows[] = {{"_Rep_System", &DSystem::OpenRepShadowDB, &DSystemBase::dbSystem},
                              {"_Rep_Fibu", &DFibu::OpenRepShadowDB, &DFibuBase::dbFibu}};
    for (const Shadow& s : shadows) {
        const QString dir = folder(s.name);
        std::unique_ptr<TDictionary> d(s.open(QString::fromLatin1(s.name), dir));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->fName, QString::fromLatin1(s.name));
        EXPECT_EQ(*s.global, nullptr) << "a shadow copy is no unit's database";
        EXPECT_EQ(GetBuildCountInt(dir), d->build());
        EXPECT_EQ(GetThirdPass(dir), -1);
    }
}

// A copy killed while its database is built leaves nothing the next start cannot build again:
// the killed build stays in its scratch folder, and a folder left half-built by an older
// program is put aside with its files, not built over.
TEST_F(DatabaseUnits, AShadowCopyKilledWhileItIsBuiltIsBuiltWholeAtTheNextStart)
{
    using TSetCrashPoint = void (*)(const char*, int32_t);
    // The library has to be loaded first, as the handle used for the symbol lookup comes from it.
    ASSERT_TRUE(BindToLibrary());
    // The function is looked up by name at run time, so the test does not need it at link time.
    // The cast must match its real signature.
    const auto setzen = reinterpret_cast<TSetCrashPoint>(dlsym(GetGlueDLLHandle(), "MkEngineSetCrashPoint"));
    ASSERT_NE(setzen, nullptr);
    const QString dir = folder("_Rep_Fibu");
    // Kills the build once at its first logged commit and once at its third, so an early and a
    // later state are both covered.
    for (int treffer : {1, 3}) {
        // The statement runs in a child process, so the crash point and the kill do not touch the
        // test itself. If the build had fewer commits, the child would reach exit(0) and the
        // expected signal would be missing.
        EXPECT_EXIT(
            {
                setzen("commit.logged", treffer);
                delete DFibu::OpenRepShadowDB(QStringLiteral("_Rep_Fibu"), dir);
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "")
            << "the build commits at least " << treffer << " times";
        EXPECT_FALSE(QDir(dir).exists()) << "a killed build leaves no folder at the copy's place";
    }
    // What an older program left: the catalogue made, no build written.
    {
        ASSERT_TRUE(QDir().mkpath(dir));
        // The catalogue file alone, with contents that are no database and no build number beside
        // it.
        qktest::writeAll(dir + QStringLiteral("X$File.300"), QByteArray("halb"));
    }
    std::unique_ptr<TDictionary> d(DFibu::OpenRepShadowDB(QStringLiteral("_Rep_Fibu"), dir));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(GetBuildCountInt(dir), DFibu::Build);
    EXPECT_GT(d->GetTableCount(), 0);
    // Closes the copy before the folders are listed and before it is opened again below.
    d.reset();
    const QStringList daneben = QDir(tmp.path()).entryList({QStringLiteral("_Rep_Fibu*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Two folders: the finished copy and the one put aside. A scratch folder of a killed build
    // would be a third, since its name would match the pattern as well.
    ASSERT_EQ(daneben.size(), 2) << daneben.join(u' ').toStdString();
    EXPECT_EQ(daneben[0], QStringLiteral("_Rep_Fibu"));
    EXPECT_TRUE(daneben[1].startsWith(QStringLiteral("_Rep_Fibu.unvollstaendig-"))) << "the killed builds' scratch folders are gone";
    // Putting aside means moving, not deleting: the old file is still there under the new folder
    // name.
    EXPECT_TRUE(QFile::exists(tmp.path() + u'/' + daneben[1] + QStringLiteral("/X$File.300")));
    // A finished copy opens as it is.
    d.reset(DFibu::OpenRepShadowDB(QStringLiteral("_Rep_Fibu"), dir));
    // The same list as before, so the second open neither put the finished copy aside nor built a
    // new one.
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("_Rep_Fibu*")}, QDir::Dirs | QDir::NoDotAndDotDot), daneben);
}

// A database still open when the program ends is closed by the record layer's exit handler,
// which reads the enumeration table's description of each database: that must still be there.
TEST_F(DatabaseUnits, ADatabaseLeftOpenAtTheEndIsClosedByTheExitHandler)
{
    // Runs in a child process because std::exit would end the test program. The child closes
    // nothing itself; a crash in an exit handler would show as a signal or another code instead of
    // 0.
    EXPECT_EXIT(
        {
            DSystem::OpenDB(folder("system"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A system database of build 54 (a password field of 15 characters, no table of log-in tries) is
// converted at its first open: the field is widened with its stored short hashes kept, which
// still log in and are then rewritten in the current form, and the tries have their table.
TEST_F(DatabaseUnits, SystemDatabaseOfBuild54WidensThePasswordAndItsShortHashesStillLogIn)
{
    DSystem::ConvertService = DSystemConvert::CreateConvertService();
    const QString module = folder("build54");
    ASSERT_TRUE(QDir().mkpath(module));
    // The old schema is made from the current one by two edits, so the rest of it needs no second
    // copy here.
    QString text = LoadSchemaResource(DataModelSchemaModule, QStringLiteral("System"));
    // Exactly one match is required, as the replacement below would otherwise change another field
    // or nothing at all.
    ASSERT_EQ(text.count(QStringLiteral("Passwort CHARACTER(80)")), 1);
    text.replace(QStringLiteral("Passwort CHARACTER(80)"), QStringLiteral("Passwort CHARACTER(15)"));
    const qsizetype neu = text.indexOf(QStringLiteral("CREATE TABLE SAnmeldeversuch"));
    ASSERT_GT(neu, 0);
    // Cuts at the blank line before the table, so a heading above it goes as well. The blank line
    // is two line ends, four characters; adding 2 keeps the first of them as the end of the last
    // statement.
    text.truncate(text.lastIndexOf(QStringLiteral("\r\n\r\n"), neu) + 2);
    // Both parts lie as files in a folder that MakeDict is given as its module, in place of the
    // resources built into the program.
    qktest::writeAll(module + QStringLiteral("sqlSystem"), StrToAnsi(text));
    qktest::writeAll(module + QStringLiteral("sqlGlobal"), StrToAnsi(LoadSchemaResource(DataModelSchemaModule, QStringLiteral("Global"))));
    const QString dir = folder("system");
    // Held in a variable so that the character pointer stays valid for the whole call.
    const QByteArray moduleBytes = module.toUtf8();
    MakeDict(moduleBytes.constData(), QStringLiteral("System"), dir);
    const QString kurz = QChar(0x01) + QStringLiteral("YWJjS3KDwQaN1A"); // "geheim", salt "abc"
    {
        // Opened directly as a dictionary under another name, not through DSystem, which would
        // convert the database before the old row could be written.
        std::unique_ptr<TDictionary> alt(TDictionary::CreateEx(QStringLiteral("SystemAlt"), dir, 0, true, true));
        ASSERT_EQ(alt->GetTable(QStringLiteral("SBenutzer"))->GetFieldByName(QStringLiteral("Passwort"))->GetSize(), 15);
        EXPECT_EQ(alt->GetTable(QStringLiteral("SAnmeldeversuch")), nullptr);
        // Fields are set by name through the dictionary, since the compiled record layout has the
        // wide password field and does not fit this table.
        TNamedAccess na;
        na.SetDictionary(alt.get());
        na.SetTable(alt->GetTable(QStringLiteral("SBenutzer")));
        TRecord* rec = na.GetDataRec();
        rec->ReInit();
        na.CreateValue(QStringLiteral("Anmeldename"))->SetAsString(QStringLiteral("ALT"));
        // The short hash has 15 characters and so fills the old field exactly.
        na.CreateValue(QStringLiteral("Passwort"))->SetAsString(kurz);
        na.CreateValue(QStringLiteral("Administrator"))->SetAsString(QStringLiteral("1"));
        na.CreateValue(QStringLiteral("Interaktiv_Anmelden"))->SetAsString(QStringLiteral("1"));
        rec->GetPB()->Insert();
        AbortAnyTransaction();
    }
    // Set after the block has closed the old dictionary, so that the open below finds build 54 and
    // converts.
    SetBuildCount(dir, 54);
    DSystem::OpenDB(dir);
    EXPECT_EQ(GetBuildCountInt(dir), DSystem::Build);
    // Reads by log-in name because the row was written without keeping its id, and returns a new
    // object each time to show what is stored.
    const auto lesen = [] {
        auto u = std::make_unique<TSBenutzer>();
        u->SetKeyAnmeldename(QStringLiteral("ALT"));
        u->GetPB()->Get(5);
        return u;
    };
    auto u = lesen();
    EXPECT_EQ(u->LPasswort(), kurz) << "the conversion kept the stored hash";
    EXPECT_FALSE(u->PasswortPruefen(QStringLiteral("falsch")));
    EXPECT_TRUE(u->PasswortPruefen(QStringLiteral("geheim")));
    // Read again, because the successful log-in above has rewritten the row with the current hash.
    u = lesen();
    EXPECT_TRUE(u->PasswortIstHash());
    EXPECT_EQ(u->LPasswort().size(), 66) << "the widened field holds the whole hash";
    EXPECT_TRUE(u->PasswortPruefen(QStringLiteral("geheim")));

    // The table did not exist before the conversion, so an insert with status 0 shows that it was
    // created and can be used.
    DSystemBase::TBaseSAnmeldeversuch v;
    v.SAnmeldename(QStringLiteral("ALT"));
    v.fFehlversuche = 2;
    v.GetPB()->Insert();
    EXPECT_EQ(v.GetPB()->status(), 0);
}
