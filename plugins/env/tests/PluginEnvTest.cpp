/*
 * Tests the plug-in environment and its configuration with two real test libraries, early and
 * late, and with plug-in objects created in the test itself. The tests load and unload by file, by
 * phase or from a configuration, then look at the environment's records, its service lookup and
 * the errors it raises. Environment and global configuration are shared by the process, so
 * TearDown finalizes both; tests that set the static base folder clear it themselves. References
 * held by a test count as users of a module, which is why many tests drop theirs before unloading.
 */
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"

#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// The test libraries lie beside the test program: "early" gives the absolute path of
// libqk_testplugin_early.so in that folder.
QString pluginFile(const char* which)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libqk_testplugin_") + QLatin1String(which)
        + QStringLiteral(".so");
}

// Offered by the early test module, so looking it up shows whether that module's services are
// published.
const TGUID kLedgerService { "{6B1D3E52-0A41-4F0B-9C55-1E7A3F9B2C11}" };
const TGUID kHostService { "{3C0F7E21-9A8B-4C6D-8E1F-203142536475}" };

// A plug-in object the host creates itself, without a module file.
class THostPlugin : public TBasePlugin {
public:
    // The service is added in the constructor, and the environment can then find this object by
    // service ID although no file stands behind it.
    explicit THostPlugin(IPluginEnvironment* pe) : TBasePlugin(pe) { AddService(kHostService); }
    QString GetName() override { return QStringLiteral("Host.Own"); }
    TGUID GetID() override { return TGUID("{0D1E2F30-4152-4637-8899-AABBCCDDEEFF}"); }
    TLoadPhase GetLoadPhase() override { return lpEarly; }
};

class PluginEnvTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        FinalizePluginEnvironment();
        FinalizePluginConfig();
    }
    IPluginEnvironment* env() { return GetPluginEnvironment(); }
    qktest::TempFolder tmp;
};

TEST_F(PluginEnvTest, LoadingTheSameFileTwiceNeedsTwoReleases)
{
    TIntf<IModule> a = env()->LoadModule(pluginFile("early"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetName(), QStringLiteral("Test.Early"));
    // The second load returns the same object and adds no record, but it counts as a load of its
    // own.
    TIntf<IModule> b = env()->LoadModule(pluginFile("early"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(env()->GetModuleCount(), 1);
    EXPECT_EQ(env()->GetModuleByService(kLedgerService), a);
    // File names are compared without regard to case, so the upper-case path still finds record 0.
    EXPECT_EQ(env()->IndexOfModuleFile(pluginFile("early").toUpper()), 0);

    // UnloadModule takes over the caller's reference and empties it. Of the two loads only one is
    // used up, so the record stays until the second call.
    env()->UnloadModule(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(env()->GetModuleCount(), 1);
    env()->UnloadModule(b);
    EXPECT_EQ(env()->GetModuleCount(), 0);
    EXPECT_FALSE(env()->GetModuleByService(kLedgerService));
}

TEST_F(PluginEnvTest, ModulesAreToldOfEachOtherAndUnloadedByPhase)
{
    TIntf<IModule> late = env()->LoadModule(pluginFile("late"));
    TIntf<IModule> early = env()->LoadModule(pluginFile("early"));
    ASSERT_TRUE(late && early);
    // The late plug-in now holds the early one, which therefore refuses a plain unload.
    EXPECT_FALSE(early->CanUnload(false, 1));
    // The test's own references go, so that the only user left for the early module is the late
    // one.
    late.reset();
    early.reset();

    env()->UnloadModules(lpEarly);  // forced final pass: the late plug-in lets go when told
    EXPECT_EQ(env()->GetModuleCount(), 1);
    EXPECT_EQ(env()->GetModule(0)->GetName(), QStringLiteral("Test.Late"));
    env()->UnloadAllModules();
    EXPECT_EQ(env()->GetModuleCount(), 0);
}

TEST_F(PluginEnvTest, RefusedUnloadKeepsTheModuleAndRepublishesItsServices)
{
    TIntf<IModule> early = env()->LoadModule(pluginFile("early"));
    // This second reference outlasts the one handed to UnloadModule and is what causes the
    // refusal.
    TIntf<IModule> stillHeld = early;
    try {
        env()->UnloadModule(early);
        FAIL() << "unload not refused";
    } catch (const EPluginEnvironmentException& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("Das Erweiterungsmodul 'Test.Early' kann nicht entladen werden, da es in Verwendung ist."));
    }
    // The caller's reference is gone even though the call threw, so a refused unload cannot simply
    // be repeated with the same variable.
    EXPECT_FALSE(early);
    EXPECT_EQ(env()->GetModuleCount(), 1);
    // The lookup works again after the refusal, so a module that stays loaded also stays usable
    // for others.
    EXPECT_EQ(env()->GetModuleByService(kLedgerService), stillHeld);
    // Withdrawing the services hides them from the lookup while the module itself stays loaded;
    // publishing brings them back.
    stillHeld->RemoveServices();
    EXPECT_FALSE(env()->GetModuleByService(kLedgerService));
    stillHeld->PublishServices();
    // Let go, and the record (its last load already spent) goes at shutdown.
    stillHeld.reset();
    env()->SetIsShuttingDown(true);
    env()->UnloadAllModules();
    EXPECT_EQ(env()->GetModuleCount(), 0);
}

TEST_F(PluginEnvTest, LoadFailuresGiveTheDesignedErrorAndLeaveNoRecord)
{
    const QString notALibrary = tmp.file("broken.so");
    qktest::writeAll(notALibrary, "no library at all");
    // One file exists but is no library, the other does not exist. Both have to fail with the same
    // first line naming the file.
    for (const QString& file : { notALibrary, tmp.file("missing.so") }) {
        try {
            env()->LoadModule(file);
            FAIL() << file.toStdString();
        } catch (const EPluginEnvironmentException& e) {
            // Only the first line is compared, because the detail that follows it depends on the
            // platform's loader.
            EXPECT_TRUE(e.Message().startsWith(
                QStringLiteral("Fehler beim Laden des Erweiterungsmoduls '%1'.\n").arg(file)))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(env()->GetModuleCount(), 0);
    // The environment still works after the failures.
    EXPECT_TRUE(env()->LoadModule(pluginFile("early")));
}

TEST_F(PluginEnvTest, FileWithoutPluginYieldsNothing)
{
    // A proper library that offers no plug-in: the result is empty, with neither an exception nor
    // a record left behind.
    const QString plain = QCoreApplication::applicationDirPath() + QStringLiteral("/libQKPlEnv.so");
    EXPECT_FALSE(env()->LoadModule(plain));
    EXPECT_EQ(env()->GetModuleCount(), 0);
}

TEST_F(PluginEnvTest, HostPluginGetsAFilelessRecord)
{
    TIntf<THostPlugin> own = TBasePlugin::Construct<THostPlugin>(env());
    // Constructing the object is enough to get it a record; LoadModule is not involved.
    ASSERT_EQ(env()->GetModuleCount(), 1);
    EXPECT_TRUE(env()->GetModuleInfo(0)->GetFilename().isEmpty());
    // An empty name must not match this record's empty file name, so the answer is -1 and not 0.
    EXPECT_EQ(env()->IndexOfModuleFile(QString()), -1);
    EXPECT_EQ(env()->GetModuleByService(kHostService).get(), static_cast<IModule*>(own.get()));
    TIntf<IModule> m;
    void* obj = nullptr;
    // IModule can be asked for like a service, and the only module present answers.
    EXPECT_TRUE(env()->QueryService(IID_IModule, m, &obj));
    // obj carries a counted reference of its own. Without this release the module would still be
    // in use and the unload further down would be refused.
    static_cast<IModule*>(obj)->_Release();
    EXPECT_EQ(m.get(), static_cast<IModule*>(own.get()));
    m.reset();
    // The module reference is taken before own lets go, so one reference remains to hand to
    // UnloadModule.
    TIntf<IModule> asModule(own.get());
    own.reset();
    env()->UnloadModule(asModule);
    EXPECT_EQ(env()->GetModuleCount(), 0);
}

TEST_F(PluginEnvTest, DisplayNames)
{
    EXPECT_EQ(env()->GetLoadPhaseName(lpEarly), QStringLiteral("bald"));
    EXPECT_EQ(env()->GetLoadPhaseName(lpIntermediate), QStringLiteral("mittel"));
    EXPECT_EQ(env()->GetLoadPhaseName(lpLate), QStringLiteral("spät"));
    EXPECT_EQ(env()->GetLoadPhaseName(lpInternal), QStringLiteral("intern"));
    EXPECT_EQ(env()->GetCriticalName(true), QStringLiteral("zwingend"));
    EXPECT_EQ(env()->GetCriticalName(false), QStringLiteral("optional"));
}

// ---------------------------------------------------------------- configuration

TEST_F(PluginEnvTest, SectionWithAGapReadsTwoEntriesAndWritesThemNumberedAnew)
{
    const QString iniName = tmp.file("prog.ini");
    // Count=3 covers indexes 0 to 2. Entry 1 has an empty name and is skipped, and Filename3 lies
    // beyond the count, so a.so and b.so remain. Section and key names deliberately differ in case
    // from those asked for.
    qktest::writeAll(iniName,
        "[PLUGINS]\ncount=3\nFilename0=\"a.so\"\nactive0=1\nLoadPhase0=0\nIsCritical0=1\n"
        "Filename1=\nActive1=1\nFilename2=b.so\nActive2=0\nFilename3=c.so\n");
    TIniFile ini(iniName);
    TPluginConfig cfg;
    cfg.Add(QStringLiteral("/opt/host/intern.so"), true, true);
    cfg.ReadFromIniSection(ini, QStringLiteral("Plugins"));
    // Reading keeps the internal entry and puts the others behind it: 1 + 2 = 3.
    ASSERT_EQ(cfg.GetCount(), 3);
    EXPECT_TRUE(cfg.GetIsInternal(0));
    EXPECT_EQ(cfg.GetFilename(1), QStringLiteral("a.so"));
    EXPECT_TRUE(cfg.GetActive(1));
    EXPECT_EQ(cfg.GetLoadPhase(1), lpEarly);
    EXPECT_TRUE(cfg.GetIsCritical(1));
    EXPECT_EQ(cfg.GetFilename(2), QStringLiteral("b.so"));
    EXPECT_FALSE(cfg.GetActive(2));
    // The section gives no phase for b.so, so it gets the default, lpLate.
    EXPECT_EQ(cfg.GetLoadPhase(2), lpLate);

    // Internal entries are not written, and the rest are numbered from 0 without gaps: a.so
    // becomes 0 and b.so becomes 1, with Count 2.
    cfg.WriteToIniSection(ini, QStringLiteral("Plugins"));
    const TIniFile back(iniName);
    EXPECT_EQ(back.ReadInteger(QStringLiteral("Plugins"), QStringLiteral("Count"), -1), 2);
    EXPECT_EQ(back.ReadString(QStringLiteral("Plugins"), QStringLiteral("Filename1"), QString()), QStringLiteral("b.so"));
    // Old keys beyond the new count have to disappear, or a later, larger count could bring them
    // back to life.
    EXPECT_FALSE(back.ValueExists(QStringLiteral("Plugins"), QStringLiteral("Filename2")));
    EXPECT_FALSE(back.ValueExists(QStringLiteral("Plugins"), QStringLiteral("Filename3")));
    // The quotes around the name are written as well, which the ini reader strips and so only the
    // raw file shows.
    EXPECT_TRUE(qktest::readAll(iniName).contains("Filename0=\"a.so\""));
    EXPECT_FALSE(qktest::readAll(iniName).contains("intern"));
}

TEST_F(PluginEnvTest, AddingAConfiguredFileByItsAbsoluteNameUpdatesTheEntry)
{
    // Relative names are resolved against this folder, so mod.so and the absolute path below mean
    // the same file.
    TPluginConfig::FBaseDir = tmp.path();
    TPluginConfig cfg;
    cfg.Add(QStringLiteral("mod.so"), false, false);
    // The match ignores case, so the existing entry 0 is returned and switched to active instead
    // of a second entry being added.
    EXPECT_EQ(cfg.Add(tmp.file("MOD.so"), true, false), 0);
    ASSERT_EQ(cfg.GetCount(), 1);
    EXPECT_TRUE(cfg.GetActive(0));
    EXPECT_EQ(cfg.Remove(tmp.file("mod.so")), 0);
    EXPECT_EQ(cfg.GetCount(), 0);
    TPluginConfig::FBaseDir.clear();
}

TEST_F(PluginEnvTest, ActiveEntriesLoadByPhaseAndAdjustFollowsTheList)
{
    TPluginConfig::FBaseDir = QCoreApplication::applicationDirPath();
    TPluginConfig* cfg = GetPluginConfig();
    cfg->Add(QStringLiteral("libqk_testplugin_early.so"), true, false);
    cfg->SetLoadPhase(0, lpEarly);
    cfg->Add(QStringLiteral("libqk_testplugin_late.so"), true, false);
    // This file does not exist. Its own phase, set in the next line, keeps the failure out of the
    // two loads that should succeed.
    cfg->Add(tmp.file("gone.so"), true, false);
    cfg->SetLoadPhase(2, lpIntermediate);

    // Loads only entries of the given phase: the early one now, the late one in the next call.
    cfg->LoadActivePlugins(lpEarly);
    EXPECT_EQ(env()->GetModuleCount(), 1);
    cfg->LoadActivePlugins(lpLate);
    EXPECT_EQ(env()->GetModuleCount(), 2);
    // The missing file raises an error only when its phase comes up, and the two modules already
    // loaded are not touched.
    EXPECT_THROW(cfg->LoadActivePlugins(lpIntermediate), EPluginEnvironmentException);
    EXPECT_EQ(env()->GetModuleCount(), 2);

    // Switched off, the early module goes; the missing file becomes inactive.
    cfg->SetActive(0, false);
    cfg->SetActive(2, false);
    // Brings the loaded modules in line with the list: what is switched off is unloaded, what is
    // active but not loaded is loaded.
    cfg->AdjustLoadedPlugins();
    ASSERT_EQ(env()->GetModuleCount(), 1);
    EXPECT_EQ(env()->GetModule(0)->GetName(), QStringLiteral("Test.Late"));
    EXPECT_EQ(cfg->GetLoadPhase(1), lpLate);

    cfg->SetActive(0, true);
    // A wrong phase on purpose: loading the module replaces it with the phase the plug-in itself
    // reports, and the critical mark is filled in the same way.
    cfg->SetLoadPhase(0, lpLate);
    cfg->AdjustLoadedPlugins();
    EXPECT_EQ(env()->GetModuleCount(), 2);
    EXPECT_EQ(cfg->GetLoadPhase(0), lpEarly);  // taken from the plug-in again
    EXPECT_TRUE(cfg->GetIsCritical(0));
    TPluginConfig::FBaseDir.clear();
}

TEST_F(PluginEnvTest, RelativeNamesNeverComeFromTheCurrentFolder)
{
    // A library planted in the current folder under the configured name must not be loaded.
    QFile::copy(pluginFile("early"), tmp.file("libplanted.so"));
    // The current folder belongs to the whole process, so it is remembered here and put back at
    // the end.
    const QString before = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    TPluginConfig cfg;
    // The program folder holds no library of this name, so a correct lookup has to fail.
    TPluginConfig::FBaseDir = QCoreApplication::applicationDirPath();
    cfg.Add(QStringLiteral("libplanted.so"), true, false);
    // Marked internal so that the dotted spelling is tried in the internal phase, apart from the
    // plain name in the late phase.
    cfg.Add(QStringLiteral("./libplanted.so"), true, true);
    EXPECT_THROW(cfg.LoadActivePlugins(lpLate), EPluginEnvironmentException);
    EXPECT_THROW(cfg.LoadActivePlugins(lpInternal), EPluginEnvironmentException);
    // Asked directly, past the configuration, the environment must not fall back on the current
    // folder either.
    EXPECT_THROW(env()->LoadModule(QStringLiteral("./libplanted.so")), EPluginEnvironmentException);
    EXPECT_EQ(env()->GetModuleCount(), 0);
    QDir::setCurrent(before);
    TPluginConfig::FBaseDir.clear();
}

}  // namespace

namespace {

// A plug-in that wants an environment interface the host does not offer.
class TForeignPlugin : public TBasePlugin {
public:
    explicit TForeignPlugin(IPluginEnvironment* pe) : TBasePlugin(pe) { }
    QString GetName() override { return QStringLiteral("Foreign"); }
    TGUID GetID() override { return TGUID("{11111111-2222-3333-4444-555555555555}"); }
    TGUID GetExpectedPluginEnvGUID() override { return TGUID("{99999999-8888-7777-6666-555555555555}"); }
};

TEST_F(PluginEnvTest, IncompatiblePluginIsRefusedAndLeavesNoRecord)
{
    try {
        // Compatibility is checked during construction, so the refusal arrives as an exception.
        // The text takes the plug-in's name from GetName, as there is no file name to show.
        TBasePlugin::Construct<TForeignPlugin>(env());
        FAIL() << "no exception";
    } catch (const EPluginEnvironmentException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Erweiterungsmodul 'Foreign' ist nicht kompatibel!"));
    }
    // The record made for the plug-in has to be gone again after the refusal.
    EXPECT_EQ(env()->GetModuleCount(), 0);
}

TEST_F(PluginEnvTest, ModuleHeldByAnotherGoesInTheForcedLastPass)
{
    // Record order: late, early, host. The late plug-in holds the early one, so the first passes
    // over the early phase release only the host's plug-in; the early one follows in the last.
    TIntf<IModule> late = env()->LoadModule(pluginFile("late"));
    TIntf<IModule> early = env()->LoadModule(pluginFile("early"));
    TIntf<THostPlugin> own = TBasePlugin::Construct<THostPlugin>(env());
    // With the test's references dropped, the early module is held only by the late one and the
    // host's plug-in by nobody outside the environment.
    own.reset();
    early.reset();
    late.reset();
    ASSERT_EQ(env()->GetModuleCount(), 3);
    env()->UnloadModules(lpEarly);
    // Two of the three records belong to the early phase and are gone; the late module stays
    // although it was the one holding on.
    ASSERT_EQ(env()->GetModuleCount(), 1);
    EXPECT_EQ(env()->GetModule(0)->GetName(), QStringLiteral("Test.Late"));
}

}  // namespace

#include "plugins/actions/ActionMgr.h"

namespace {

TEST_F(PluginEnvTest, PublicFunctionsAreCalledByNameAcrossPlugins)
{
    TIntf<IModule> late = env()->LoadModule(pluginFile("late"));
    ASSERT_NE(late->GetActionList(), nullptr);
    // The late module's function depends on the early module, so without it the call gives an
    // invalid value and no exception.
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("TestLate.Quadruple"), { 5 }).isValid());

    TIntf<IModule> early = env()->LoadModule(pluginFile("early"));
    // Names are found without regard to case, and with both modules loaded 5 gives 20.
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("testlate.quadruple"), { 5 }).toInt(), 20);

    env()->UnloadModule(early);
    // The module's actions leave the manager together with it, so no call can end up in an
    // unloaded library, and the late function is back to giving an invalid value.
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("TestEarly.Double")), nullptr);
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("TestLate.Quadruple"), { 5 }).isValid());
    env()->UnloadModule(late);
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("TestLate.Quadruple")), nullptr);
}

}  // namespace

#include "platform/WaitIndicator.h"

namespace {

// Turns progress output into plain lines: Init adds one with the prefix "caption", Info adds the
// bare text.
struct TRecordingIndicator : TWaitIndicator {
    void Init(int64_t, int64_t, const QString& text) override { lines << QStringLiteral("caption ") + text; }
    void Info(int64_t, const QString& text) override { lines << text; }
    QStringList lines;
};

TEST_F(PluginEnvTest, WaitIndicatorNamesWhatIsLoadedAndUnloaded)
{
    TRecordingIndicator rec;
    // The indicator is set as a raw pointer and is process-wide, so the previous one is restored
    // before rec leaves scope.
    TWaitIndicator* previous = SetWaitIndicator(&rec);
    TPluginConfig::FBaseDir = QCoreApplication::applicationDirPath();
    TPluginConfig cfg;
    cfg.Add(QStringLiteral("libqk_testplugin_late.so"), true, false);
    cfg.LoadActivePlugins(lpLate);
    cfg.SetActive(0, false);
    // Unloads first and then starts a round of loading. Nothing is left to load, so that round
    // adds only its caption, the fifth of the nine lines expected below.
    cfg.AdjustLoadedPlugins();
    cfg.SetActive(0, true);
    cfg.LoadActivePlugins(lpLate);
    // Unloading by phase reports in the same way as adjusting: a caption, then the module's
    // description, where loading shows the file path.
    env()->UnloadModules(lpLate);
    SetWaitIndicator(previous);
    TPluginConfig::FBaseDir.clear();
    // The texts are read after the module went: they must not point into its library.
    EXPECT_EQ(rec.lines, (QStringList { QStringLiteral("caption Erweiterungsmodul laden:"), pluginFile("late"),
                             QStringLiteral("caption Erweiterungsmodul entladen:"), QStringLiteral("Spätes Testmodul"),
                             QStringLiteral("caption Erweiterungsmodul laden:"),
                             QStringLiteral("caption Erweiterungsmodul laden:"), pluginFile("late"),
                             QStringLiteral("caption Erweiterungsmodul entladen:"), QStringLiteral("Spätes Testmodul") }));
    EXPECT_EQ(env()->GetModuleCount(), 0);
}

}  // namespace
