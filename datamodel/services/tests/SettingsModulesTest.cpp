// The settings modules over real system and program-global databases: the update switches for
// the installation and the user with their reload interval, and the user's print-preview widths.

#include "datamodel/services/FBenutzerSystemeinstellungenDM.h"
#include "datamodel/services/FDMGlobalSettings.h"
#include "datamodel/services/PropCollector.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class SettingsModulesNoConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

class SettingsModules : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DSystem::ConvertService = std::make_shared<SettingsModulesNoConvert>();
        qktest::OeffneGlobaleDatenbanken(tmp.file(QStringLiteral("system")) + u'/', tmp.file(QStringLiteral("fibu")) + u'/');
        FibuInfo->SetimmerAnmelden(true);
        anna = AddUser("ANNA");
        bernd = AddUser("BERND");
    }
    void TearDown() override
    {
        FreeBenutzerSystemEinstellungenDM();
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        DSystem::ConvertService.reset();
    }
    static int32_t AddUser(const char* login)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.GetPB()->Insert();
        return s.fID;
    }
    static void LogIn(int32_t id)
    {
        TSBenutzer s;
        s.SetKeyID(id);
        s.GetPB()->Get(5);
        FibuInfo->SSBenutzer(&s);
    }
    static int ProfileRows()
    {
        DFibuKl::TBenutzereinst r;
        r.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    qktest::TempFolder tmp;
    int32_t anna = 0;
    int32_t bernd = 0;
};

} // namespace

TEST_F(SettingsModules, TheSwitchesAreReadOnceWithinFiveMinutesAndTenSeconds)
{
    LogIn(anna);
    QDateTime clock(QDate(2026, 3, 1), QTime(9, 0));
    TdmGlobalSettings reader;
    reader.Now = [&clock] { return clock; };
    EXPECT_FALSE(reader.DontCheckupdate());

    TdmGlobalSettings writer;
    writer.SetDontCheckupdate(true);
    clock = clock.addSecs(5 * 60 + 9);
    EXPECT_FALSE(reader.DontCheckupdate()) << "not read again within the interval";
    clock = clock.addSecs(1);
    EXPECT_TRUE(reader.DontCheckupdate());
    writer.SetDontCheckupdate(false);
    reader.ReLoad(true);
    EXPECT_FALSE(reader.DontCheckupdate()) << "a forced reload reads at once";
}

TEST_F(SettingsModules, TheUserSwitchBelongsToTheUserAndAnUnchangedValueWritesNothing)
{
    LogIn(anna);
    TdmGlobalSettings s;
    s.SetDontCheckupdateUser(false);
    EXPECT_EQ(ProfileRows(), 0) << "the value already held is not written";
    s.SetDontCheckupdateUser(true);
    EXPECT_EQ(ProfileRows(), 1);
    EXPECT_TRUE(TdmGlobalSettings().DontCheckupdateUser());
    EXPECT_FALSE(TdmGlobalSettings().DontCheckupdate()) << "the installation's switch is apart";

    LogIn(bernd);
    EXPECT_FALSE(TdmGlobalSettings().DontCheckupdateUser());
    FibuInfo->Abmelden();
    TdmGlobalSettings nobody;
    nobody.SetDontCheckupdateUser(true);
    EXPECT_EQ(ProfileRows(), 1) << "without a user there is no user profile";
}

TEST_F(SettingsModules, PrintPreviewWidthsPerUserWithDefaultsForTextsThatAreNoNumbers)
{
    LogIn(anna);
    fmBenutzerSystemEinstellungenDM().Save({3, 800, 900});
    TDruckvorschauBreiten read;
    fmBenutzerSystemEinstellungenDM().Load(read);
    EXPECT_EQ(read.DruckvorschauBreite, 3);
    EXPECT_EQ(read.DruckvorschauBenutzerbreite, 800);
    EXPECT_EQ(read.DruckvorschauBenutzerbreiteLS, 900);

    LogIn(bernd);
    TPropCollector broken(QStringLiteral("BenutzerSystemEinstellungen"), true);
    for (const char* name : {"DruckvorschauBreite", "DruckvorschauBenutzerbreite", "DruckvorschauBenutzerbreiteLS"})
        broken.Add(QString::fromLatin1(name), [] { return QStringLiteral("breit"); }, {});
    broken.Save();
    TDruckvorschauBreiten fallback {7, 7, 7};
    fmBenutzerSystemEinstellungenDM().Load(fallback);
    EXPECT_EQ(fallback.DruckvorschauBreite, 2);
    EXPECT_EQ(fallback.DruckvorschauBenutzerbreite, 1024);
    EXPECT_EQ(fallback.DruckvorschauBenutzerbreiteLS, 1280);
}
