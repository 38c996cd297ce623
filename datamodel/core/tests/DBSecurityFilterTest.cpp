// The installation's security filter over real system and program-global databases and an ini
// file of its own: which clients are locked and which user names are hidden from the logged-in
// user.

#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/DataModelDatabases.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Stands in for the conversion service: it supplies the plain proxy, and its third pass does
// nothing.
class DBSecurityFilterNoConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

// Gives every test its own temporary folder with settings, both global databases and an ini file
// without switches. The filter's settings and the conversion service are process-wide, so TearDown
// has to put them back for the next test.
class SecurityFilter : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        // Set before the databases are opened, so that this service is already in place if opening
        // asks for one.
        DSystem::ConvertService = std::make_shared<DBSecurityFilterNoConvert>();
        qktest::OeffneGlobaleDatenbanken(tmp.file(QStringLiteral("system")) + u'/', tmp.file(QStringLiteral("fibu")) + u'/');
        Ini("");
    }
    void TearDown() override
    {
        // The filter's state is reset first, also when a test stopped halfway; an open transaction
        // is then aborted before the units close their databases.
        DBSecurityFilter::SetDBPruefenLaeuft(false);
        DBSecurityFilter::SetProgIniName({});
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        DSystem::ConvertService.reset();
    }
    // Writes the program's ini file and points the filter at it (forgetting what it read).
    void Ini(const char* configLines)
    {
        const QString file = tmp.file(QStringLiteral("Prog.ini"));
        qktest::writeAll(file, QByteArray("[Config]\r\n") + configLines);
        // The path is captured by value because the filter calls the function after Ini has
        // returned.
        DBSecurityFilter::SetProgIniName([file] { return file; });
    }
    // The login keeps its spelling while the name is its lower-case form, CLERK and clerk. The ID
    // is read after the insert and is what SetCurrent and AddRight take.
    static int32_t AddUser(const char* login, bool administrator)
    {
        TSBenutzer s;
        s.Init();
        s.SAnmeldename(QString::fromLatin1(login));
        s.SName(QString::fromLatin1(login).toLower());
        s.fAdministrator = administrator;
        s.GetPB()->Insert();
        return s.fID;
    }
    // Makes a stored user the logged-in one. It needs the open system database, since systemInfo
    // is null otherwise; until a test calls it, nobody is logged in.
    static void SetCurrent(int32_t id)
    {
        TSBenutzer s;
        s.SetKeyID(id);
        s.GetPB()->Get(5);
        systemInfo->SBenutzer(&s);
    }
    // A row with granted false is an explicit denial, which the filter treats differently from
    // having no row for the client.
    static void AddRight(int32_t user, int32_t code, bool granted)
    {
        DFibuKl::TMandantenrecht r;
        r.Init();
        r.fSBenutzer_ID = user;
        r.fMandant_Code = code;
        r.fBerechtigt = granted;
        r.GetPB()->Insert();
    }
    qktest::TempFolder tmp;
};

} // namespace

TEST_F(SecurityFilter, SwitchesComeFromTheIniAndAreReadOnce)
{
    EXPECT_FALSE(DBSecurityFilter::GetDefaultMandantensperre());
    EXPECT_FALSE(DBSecurityFilter::GetDefaultBenutzerGesperrt());
    Ini("DefaultMandantensperre=1\r\nBenutzersperre=1\r\n");
    EXPECT_TRUE(DBSecurityFilter::GetDefaultMandantensperre());
    EXPECT_TRUE(DBSecurityFilter::GetDefaultBenutzerGesperrt());
    // Writes the file directly instead of through Ini, so the filter is not told to forget: the
    // file now says 0, yet the value 1 read earlier still counts.
    qktest::writeAll(tmp.file(QStringLiteral("Prog.ini")), "[Config]\r\nDefaultMandantensperre=0\r\n");
    EXPECT_TRUE(DBSecurityFilter::GetDefaultMandantensperre()) << "read once per process";
    Ini("DefaultMandantensperre=2\r\n");
    EXPECT_FALSE(DBSecurityFilter::GetDefaultMandantensperre()) << "only 1 switches it on";
    DBSecurityFilter::SetProgIniName({});
    EXPECT_FALSE(DBSecurityFilter::GetDefaultBenutzerGesperrt()) << "no ini file: off";
}

TEST_F(SecurityFilter, AClientIsLockedOnlyByARightThatDeniesIt)
{
    const int32_t clerk = AddUser("CLERK", false);
    AddRight(clerk, 1, false);
    AddRight(clerk, 2, true);
    Ini("DefaultMandantensperre=1\r\n");
    // Has to run before SetCurrent: client 3 has no right row, so here the default lock alone
    // decides, while the same client is open in the table below once the clerk is logged in.
    EXPECT_TRUE(DBSecurityFilter::MandantGesperrt(3)) << "nobody logged in: the default lock";
    SetCurrent(clerk);
    struct Case {
        int32_t code;
        bool locked;
    };
    // The clerk's rows deny client 1 and grant client 2. Client 3 has none and stays open although
    // the default lock is on.
    for (const Case& c : {Case {1, true}, Case {2, false}, Case {3, false}})
        EXPECT_EQ(DBSecurityFilter::MandantGesperrt(c.code), c.locked) << "client " << c.code;
    // Client 1 is the one the clerk is denied, so the running check is shown to override even an
    // explicit denial. The flag must be off again before the client record is asked below.
    DBSecurityFilter::SetDBPruefenLaeuft(true);
    EXPECT_FALSE(DBSecurityFilter::MandantGesperrt(1)) << "no lock while the check runs";
    DBSecurityFilter::SetDBPruefenLaeuft(false);
    // The record is not loaded; its code alone is enough for the filter to find the denial.
    DFibuKl::TMandant m;
    m.fCode = 1;
    EXPECT_TRUE(m.GetIsSecurityFiltered()) << "the client list uses the installation's filter";
}

TEST_F(SecurityFilter, OtherUsersNamesAreHiddenFromNonAdministratorsOnly)
{
    const int32_t clerk = AddUser("CLERK", false);
    const int32_t meier = AddUser("MEIER", false);
    const int32_t chef = AddUser("CHEF", true);
    // Both records are loaded once and asked again after each change of switch or user, so
    // differing answers come from the filter's state and not from the rows.
    TSBenutzer other;
    other.SetKeyID(meier);
    other.GetPB()->Get(5);
    TSBenutzer own;
    own.SetKeyID(clerk);
    own.GetPB()->Get(5);

    EXPECT_FALSE(DBSecurityFilter::SBenutzerGesperrt(&other)) << "switch off";
    Ini("Benutzersperre=1\r\n");
    // With the switch on, a null user counts as hidden even while nobody is logged in, whereas a
    // real record is then still shown.
    EXPECT_TRUE(DBSecurityFilter::SBenutzerGesperrt(nullptr));
    EXPECT_FALSE(DBSecurityFilter::SBenutzerGesperrt(&other)) << "nobody logged in";
    SetCurrent(clerk);
    EXPECT_TRUE(DBSecurityFilter::SBenutzerGesperrt(&other));
    EXPECT_FALSE(DBSecurityFilter::SBenutzerGesperrt(&own)) << "the own record, without administrator rights";
    // The hidden login keeps its first letter, followed by three asterisks, an underscore and the
    // ID: MEIER with ID 7 would read M***_7.
    EXPECT_EQ(other.LAnmeldename(), QStringLiteral("M***_%1").arg(meier));
    EXPECT_EQ(own.LAnmeldename(), QStringLiteral("CLERK"));
    // The same record shows its full login again for an administrator, so the masking happens on
    // reading and leaves the stored login untouched.
    SetCurrent(chef);
    EXPECT_FALSE(DBSecurityFilter::SBenutzerGesperrt(&other));
    EXPECT_EQ(other.LAnmeldename(), QStringLiteral("MEIER"));
}
