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

// Stands in as the conversion service: it hands out the plain base proxy, and its third pass does
// nothing.
class SettingsModulesNoConvert : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

class SettingsModules : public ::testing::Test {
protected:
    // Settings folder, units and conversion service are in place before the databases are opened.
    // Both databases lie in a temporary folder made anew for each test, so no stored row carries
    // over; the row counts below rely on that.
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
    // Undoes the set-up from the top down: the settings module goes first, then any open
    // transaction, and the units only after both. The folder itself is removed later, with the
    // fixture's members.
    void TearDown() override
    {
        FreeBenutzerSystemEinstellungenDM();
        AbortAnyTransaction();
        FinalizeDataModelUnits();
        DSystem::ConvertService.reset();
    }
    // Stores a user with nothing but a login name and returns the key. The user is not logged in
    // by this; LogIn does that with the key.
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
    // Counts by walking the table until the status is no longer 0. No user is set as a condition,
    // so the rows of all users count, not just those of the one logged in.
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

TEST_F(SettingsModules, AProfileLoadsAndSavesTheChosenGroupsSkipsDisabledEntriesAndHandsEveryValueToItsHook)
{
    LogIn(anna);
    // Three values in groups 1, 2 and 2; the last one's control can be switched off.
    std::map<QString, QString> werte {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    bool cAn = true;
    // Builds a new collector for each step, so that options such as OnlyIfEnabled never carry
    // over. The lambdas copy n, which ends with the loop pass, but refer to werte, so loading is
    // visible in the test. Only "c" gets an enabled check; the others pass an empty function.
    auto sammler = [&] {
        auto pc = std::make_unique<TPropCollector>(QStringLiteral("PropColl 99"), true);
        for (auto [name, gruppe] : {std::pair {"a", 1}, std::pair {"b", 2}, std::pair {"c", 2}}) {
            const QString n = QString::fromLatin1(name);
            pc->Add(n, [&werte, n] { return werte[n]; }, [&werte, n](const QString& v) { werte[n] = v; }, gruppe,
                    n == QLatin1String("c") ? std::function<bool()>([&cAn] { return cAn; }) : std::function<bool()>());
        }
        return pc;
    };
    // Stores 1, 2 and 3 for all groups; each of the following cases loads from this state.
    sammler()->Save();
    struct Fall {
        const char* name;
        QList<int> gruppen;
        bool onlyIfEnabled, cAn;
        const char* geladen; // a, b, c after the values were changed to x, y, z and loaded
    };
    // A letter in the result means "not loaded". With group 2 alone, a keeps x while b and c
    // become 2 and 3, giving "x23"; if c is disabled and OnlyIfEnabled is set, c keeps z as well,
    // giving "x2z".
    const Fall faelle[] = {
        {"group 1 only", {1}, false, true, "1yz"},
        {"group 2 only", {2}, false, true, "x23"},
        {"both groups", {1, 2}, false, true, "123"},
        {"a disabled control while OnlyIfEnabled", {2}, true, false, "x2z"},
        {"a disabled control without OnlyIfEnabled", {2}, false, false, "x23"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        werte = {{"a", "x"}, {"b", "y"}, {"c", "z"}};
        cAn = f.cAn;
        auto pc = sammler();
        pc->OnlyIfEnabled = f.onlyIfEnabled;
        pc->Load(f.gruppen);
        EXPECT_EQ(werte["a"] + werte["b"] + werte["c"], QString::fromLatin1(f.geladen));
    }

    // Saving group 2 keeps group 1's stored value; with OnlyIfEnabled a disabled control keeps its own.
    werte = {{"a", "9"}, {"b", "8"}, {"c", "7"}};
    cAn = false;
    {
        auto pc = sammler();
        pc->OnlyIfEnabled = true;
        // Of 9, 8 and 7 only the 8 is written: a belongs to group 1 and c is disabled. The store
        // then holds 1, 8 and 3, which the full load below reads as "183".
        pc->Save({2});
    }
    werte = {{"a", "-"}, {"b", "-"}, {"c", "-"}};
    cAn = true;
    sammler()->Load();
    EXPECT_EQ(werte["a"] + werte["b"] + werte["c"], QStringLiteral("183"));

    // The hook sees every value read; one it takes is not applied again.
    werte = {{"a", "-"}, {"b", "-"}, {"c", "-"}};
    QStringList gelesen;
    auto pc = sammler();
    // The return value decides who applies the value: false leaves it to the setter, true means
    // the hook has dealt with it.
    pc->OnReadValue = [&](const QString& name, const QString& wert) {
        gelesen << name + u'=' + wert;
        if (name != QLatin1String("b"))
            return false;
        werte["b"] = QStringLiteral("hook");
        return true;
    };
    pc->Load();
    EXPECT_EQ(gelesen, (QStringList {"a=1", "b=8", "c=3"}));
    // Had the setter still run after the hook, this would be the stored "8".
    EXPECT_EQ(werte["b"], QStringLiteral("hook"));
    EXPECT_EQ(werte["a"] + werte["c"], QStringLiteral("13"));
}

} // namespace

TEST_F(SettingsModules, TheSwitchesAreReadOnceWithinFiveMinutesAndTenSeconds)
{
    LogIn(anna);
    // The reader runs on this adjustable clock, so the interval can be tested to the second
    // without waiting.
    QDateTime clock(QDate(2026, 3, 1), QTime(9, 0));
    TdmGlobalSettings reader;
    reader.Now = [&clock] { return clock; };
    EXPECT_FALSE(reader.DontCheckupdate());

    // A second instance, so its change can reach the reader only through the stored setting.
    TdmGlobalSettings writer;
    writer.SetDontCheckupdate(true);
    // 309 seconds after the first reading the old value still holds; one second more makes 310 and
    // the switch is read again.
    clock = clock.addSecs(5 * 60 + 9);
    EXPECT_FALSE(reader.DontCheckupdate()) << "not read again within the interval";
    clock = clock.addSecs(1);
    EXPECT_TRUE(reader.DontCheckupdate());
    writer.SetDontCheckupdate(false);
    // The clock has not moved since the last reading, so only the force flag can bring in the new
    // value.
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
    // New instances hold nothing from the writes above and must fetch their values from the store.
    EXPECT_TRUE(TdmGlobalSettings().DontCheckupdateUser());
    EXPECT_FALSE(TdmGlobalSettings().DontCheckupdate()) << "the installation's switch is apart";

    LogIn(bernd);
    EXPECT_FALSE(TdmGlobalSettings().DontCheckupdateUser());
    FibuInfo->Abmelden();
    TdmGlobalSettings nobody;
    nobody.SetDontCheckupdateUser(true);
    // The one row is still Anna's: neither Bernd's reading nor the attempt without a user added
    // another.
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
    // Writes under the section and value names that the settings module reads, so the module finds
    // texts that are no numbers. The setters stay empty because this collector only saves.
    TPropCollector broken(QStringLiteral("BenutzerSystemEinstellungen"), true);
    for (const char* name : {"DruckvorschauBreite", "DruckvorschauBenutzerbreite", "DruckvorschauBenutzerbreiteLS"})
        broken.Add(QString::fromLatin1(name), [] { return QStringLiteral("breit"); }, {});
    broken.Save();
    // The sevens differ from the defaults and from Anna's 3, 800 and 900. The values expected
    // below therefore prove that Load replaced each field with its default, rather than leaving it
    // alone or reading another user's.
    TDruckvorschauBreiten fallback {7, 7, 7};
    fmBenutzerSystemEinstellungenDM().Load(fallback);
    EXPECT_EQ(fallback.DruckvorschauBreite, 2);
    EXPECT_EQ(fallback.DruckvorschauBenutzerbreite, 1024);
    EXPECT_EQ(fallback.DruckvorschauBenutzerbreiteLS, 1280);
}
