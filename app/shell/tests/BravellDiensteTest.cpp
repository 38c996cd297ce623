// What the program start sets up besides its windows: the data-model package's service providers
// in the plug-in environment, the global settings module, the in-house administration code, the
// user's display scale and the command-line tasks that are not there yet.

#include "app/shell/BravellDienste.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedTree.h"

#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/services/FDMGlobalSettings.h"

#include "base/forms/FBase.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "platform/SettingsStore.h"
#include "plugins/env/PluginEnv.h"
#include "tests/TestSupport.h"

#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

namespace {

class ServiceProviders : public ::testing::Test {
protected:
    void SetUp() override { ServiceProviderAnbinden(GetPluginEnvironment()); }
    void TearDown() override
    {
        TProgServices::Free();
        TVeltaraServices::Free();
        ServiceProviderLoesen();
        FinalizePluginEnvironment();
    }
    template <class I>
    TIntf<I> Service(const TGUID& iid, TIntf<IModule>& module)
    {
        void* obj = nullptr;
        if (!GetPluginEnvironment()->QueryService(iid, module, &obj))
            return {};
        return TIntf<I>::adopt(static_cast<I*>(obj));
    }
};

TEST_F(ServiceProviders, PlugInsFindTheMainFormAndMenuThroughTheEnvironment)
{
    QWidget mainForm;
    QMenuBar menu;
    int refreshed = 0;
    TVeltaraServices::Create(&mainForm, [&refreshed](int item) { refreshed = item; }, &menu);

    IPluginEnvironment* env = GetPluginEnvironment();
    const int i = env->IndexOfModuleID(TVeltaraServices::PluginInfo().ID);
    ASSERT_GE(i, 0);
    TIntf<IModule> module = env->GetModule(i);
    EXPECT_EQ(module->GetName(), "Veltara.Services");
    EXPECT_EQ(module->GetDescription(), "Veltara Erweiterungsmoduldienste");
    EXPECT_EQ(module->GetLoadPhase(), lpEarly);
    EXPECT_TRUE(module->GetIsCritical());
    ASSERT_EQ(module->GetServiceCount(), 3);
    EXPECT_EQ(module->GetService(0), IID_IMainFormService);
    EXPECT_EQ(module->GetService(1), IID_IMainMenuService);
    EXPECT_EQ(module->GetService(2), IID_IVeltaraService);

    TIntf<IModule> provider;
    TIntf<IMainFormService> form = Service<IMainFormService>(IID_IMainFormService, provider);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->GetMainForm(), &mainForm);
    TIntf<IMainMenuService> mainMenu = Service<IMainMenuService>(IID_IMainMenuService, provider);
    ASSERT_TRUE(mainMenu);
    EXPECT_EQ(mainMenu->GetMainMenu(), &menu);
    mainMenu->RefreshMainMenu();
    EXPECT_EQ(refreshed, 2147483647);
    TIntf<IVeltaraService> veltara = Service<IVeltaraService>(IID_IVeltaraService, provider);
    ASSERT_TRUE(veltara);
    EXPECT_EQ(static_cast<TVeltaraServices*>(veltara.get()), TVeltaraServices::Instance());
    // A service the provider does not list is not answered through it.
    EXPECT_FALSE(Service<IProgService>(IID_IProgService, provider));
    form = {};
    mainMenu = {};
    veltara = {};
    module = {};
    provider = {};

    TVeltaraServices::Free();
    EXPECT_LT(env->IndexOfModuleID(TVeltaraServices::PluginInfo().ID), 0);
    EXPECT_FALSE(Service<IMainFormService>(IID_IMainFormService, provider));
}

TEST_F(ServiceProviders, SalesDocumentServiceIsFoundAndLeavesWithItsProvider)
{
    TProgServices::Create();
    TIntf<IModule> provider;
    TIntf<IProgService> s = Service<IProgService>(IID_IProgService, provider);
    ASSERT_TRUE(s);
    EXPECT_EQ(static_cast<TProgServices*>(s.get()), TProgServices::Instance());
    EXPECT_EQ(provider->GetName(), "Prog.Services");
    s = {};
    provider = {};
    TProgServices::Free();
    EXPECT_LT(GetPluginEnvironment()->IndexOfModuleID(TProgServices::PluginInfo().ID), 0);
}

TEST(ServiceProvidersUnbound, ProvidersWorkUnseenWithoutTheBinding)
{
    ServiceProviderLoesen();
    TProgServices::Create();
    EXPECT_EQ(GetPluginEnvironment()->GetModuleCount(), 0);
    TProgServices::Free();
    FinalizePluginEnvironment();
}

TEST(GlobalSettings, TheStartCreatesOneModuleAndTheEndFreesIt)
{
    ASSERT_EQ(dmGlobalSettings, nullptr);
    GlobalSettingsErzeugen();
    TdmGlobalSettings* first = dmGlobalSettings;
    ASSERT_NE(first, nullptr);
    GlobalSettingsErzeugen();
    EXPECT_EQ(dmGlobalSettings, first);
    GlobalSettingsFreigeben();
    EXPECT_EQ(dmGlobalSettings, nullptr);
}

TEST(Eigenverwaltung, CodeComesFromTheIniOnlyWithTheFolderEntry)
{
    struct Case {
        const char* ini;
        const char* expected;
    } cases[] = {
        {"[Pfade]\nEV_NEU=Qxr\n", ""},
        {"[Pfade]\nEV=ab\nEV_NEU=Qxr\n", ""},
        {"[Pfade]\nEV=C:\\EV\\\nEV_NEU=Qxr\n", "Qxr"},
        {"[Pfade]\nEV=C:\\EV\\\nEV_NEU=Qxr_TEST\n", "Qxr_TEST"},
        {"[Pfade]\nEV=C:\\EV\\\n", ""},
    };
    for (const Case& c : cases) {
        qktest::TempFolder tmp;
        qktest::writeAll(tmp.file(QStringLiteral("Bravell.ini")), c.ini);
        const TIniFile ini(tmp.file(QStringLiteral("Bravell.ini")));
        EXPECT_EQ(EigenverwaltungsCode(ini), QString::fromLatin1(c.expected)) << c.ini;
    }
}

TEST(StartTasks, BackupWithoutWindowRefusesUntilItIsThere)
{
    StartAufgaben() = TStartAufgaben();
    EXPECT_EQ(SichernOhneGUI(QStringLiteral("/tmp/sicherung")), 1);
    QString ziel;
    StartAufgaben().SichernOhneGUI = [&ziel](const QString& z) {
        ziel = z;
        return 0;
    };
    EXPECT_EQ(SichernOhneGUI(QStringLiteral("/tmp/sicherung")), 0);
    EXPECT_EQ(ziel, "/tmp/sicherung");
    StartAufgaben() = TStartAufgaben();
    EXPECT_EQ(StartAufgabeNichtVerfuegbar(QStringLiteral("Die Datenbankprüfung (CHECK=)")),
              "Die Datenbankprüfung (CHECK=) ist in dieser Version noch nicht verfügbar.");
}

TEST(StartTasks, WindowlessTasksNotInstalledAreNamed)
{
    struct Case {
        QStringList args;
        const char* task;
    } cases[] = {
        {{}, ""},
        {{"-WKSSETUP"}, ""},
        {{"-CHECK=1,2"}, "Die Datenbankprüfung (CHECK=)"},
        {{"-DBINSPECT"}, "Der Datenbank-Inspektor (DBINSPECT)"},
        {{"-DBSICHERN=/tmp/x"}, ""},
    };
    for (const Case& c : cases) {
        TFibuParams p;
        p.ParameterLesen(c.args);
        EXPECT_EQ(StartAufgabeOhneFenster(p), QString::fromUtf8(c.task)) << c.args.join(u' ').toStdString();
    }
    // Installed, the check and the inspector are no longer refused.
    StartAufgaben().DatenbankenPruefen = [](const QStringList&, const QString&, const QString&) { return 0; };
    StartAufgaben().DatenbankInspektor = [] { return 0; };
    for (const char* schalter : {"-CHECK=1,2", "-DBINSPECT"}) {
        TFibuParams p;
        p.ParameterLesen({QString::fromLatin1(schalter)});
        EXPECT_EQ(StartAufgabeOhneFenster(p), QString()) << schalter;
    }
    StartAufgaben().DatenbankenPruefen = nullptr;
    StartAufgaben().DatenbankInspektor = nullptr;
}

TEST(UserScaling, ScaleAndFontComeFromTheUsersSettings)
{
    qktest::TempFolder tmp;
    TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
    int percent = -1;
    TUseFont font = ufSegoeUI;
    EXPECT_FALSE(UserScalingLesen(percent, font)) << "no key, nothing read";
    EXPECT_EQ(percent, -1);

    struct Case {
        const char* name;
        int scale; // -1: value missing
        int tahoma, segoe; // -1: value missing
        int percent;
        TUseFont font;
    } cases[] = {
        {"empty key", -1, -1, -1, 100, ufMSSansSerif},
        {"scale 0", 0, -1, -1, 100, ufMSSansSerif},
        {"scale 125, Tahoma", 125, 1, 0, 125, ufTahoma},
        {"Segoe UI", 150, 0, 1, 150, ufSegoeUI},
        {"Tahoma wins", 100, 1, 1, 100, ufTahoma},
    };
    for (const Case& c : cases) {
        TRegistry reg(TRegRoot::CurrentUser);
        reg.DeleteKey(QStringLiteral("\\Software\\Veltara\\Fibu"));
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Veltara\\Fibu\\"), true));
        if (c.scale >= 0)
            reg.WriteInteger(QStringLiteral("ScalePercent"), c.scale);
        if (c.tahoma >= 0)
            reg.WriteBool(QStringLiteral("UseTahoma"), c.tahoma == 1);
        if (c.segoe >= 0)
            reg.WriteBool(QStringLiteral("UseSegoeUI"), c.segoe == 1);
        reg.CloseKey();
        ASSERT_TRUE(UserScalingLesen(percent, font)) << c.name;
        EXPECT_EQ(percent, c.percent) << c.name;
        EXPECT_EQ(font, c.font) << c.name;
    }

    const int savedPercent = glbScaledPrz;
    const TUseFont savedFont = glbUseFont;
    ApplyUserScaling();
    EXPECT_EQ(glbScaledPrz, 100);
    EXPECT_EQ(glbUseFont, ufTahoma);
    TFormBase::SetGlbScaledPercentAndFont(savedFont, savedPercent);
}

} // namespace

namespace {

TEST(ScaledPosition, StoredRectangleGrowsAroundItsCentreWithTheFrame)
{
    struct Case {
        TStateRect stored;
        QSize frame;
        int scale;
        QRect expected;
    } cases[] = {
        {{100, 50, 800, 600}, {0, 0}, 125, QRect(0, -25, 1000, 750)},
        {{100, 50, 800, 600}, {10, 30}, 125, QRect(0, -25, 1010, 780)},
        {{100, 50, 800, 600}, {0, 0}, 100, QRect(100, 50, 800, 600)},
        // A smaller scale shrinks towards the centre.
        {{100, 50, 800, 600}, {0, 0}, 75, QRect(200, 125, 600, 450)},
        {{0, 0, 801, 601}, {0, 0}, 150, QRect(-200, -150, 1201, 901)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SkaliertesFensterRechteck(c.stored, c.frame, c.scale), c.expected)
            << c.scale << " " << c.stored.Right << "x" << c.stored.Bottom;
}

} // namespace

namespace {

TEST(MenuTreeProfile, StoredWidthOpensTheTreeShownOrHidden)
{
    struct Case {
        int stored;
        bool restore;
        int screen;
        bool visible;
        int width;
    } cases[] = {
        {3, true, 1920, true, 200},     {-250, true, 1920, false, 250}, {300, true, 1920, true, 300},
        {-1, true, 1920, false, 1},     {-499, true, 1920, false, 499}, {-500, true, 1920, true, 200},
        {501, true, 1920, true, 200},   {500, true, 1920, true, 500},   {6, true, 1920, true, 6},
        {300, false, 1920, true, 200},  {300, true, 800, false, 1},     {300, true, 801, true, 300},
    };
    for (const Case& c : cases) {
        const FMainSharedTree::TSplitterErgebnis r = FMainSharedTree::BaumAusProfil(c.stored, c.restore, c.screen);
        EXPECT_EQ(r.sichtbar, c.visible) << c.stored << " " << c.restore << " " << c.screen;
        EXPECT_EQ(r.breite, c.width) << c.stored << " " << c.restore << " " << c.screen;
    }
    EXPECT_EQ(FMainSharedTree::BaumFuerProfil(true, 300, 100), 300);
    EXPECT_EQ(FMainSharedTree::BaumFuerProfil(false, 250, 100), -250);
    EXPECT_EQ(FMainSharedTree::BaumFuerProfil(true, 375, 125), 300);
    EXPECT_EQ(FMainSharedTree::BaumFuerProfil(true, 300, 0), 300);
}

} // namespace
