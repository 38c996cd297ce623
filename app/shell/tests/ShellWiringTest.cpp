// The shell window on a real installation in a temporary folder: the data-model package's service
// providers live with the early plug-ins and are found by plug-ins through the environment, and
// the remote-control lock shows its label or asks for the release at the shell's timer.

#include "app/shell/ComServer.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/ShellInstallation.h"

#include "datamodel/core/DataModelUnits.h"
#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "app/shell/BravellDienste.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitIOUtils.h"
#include "platform/SettingsStore.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QSplitter>

#include <gtest/gtest.h>

namespace {

class TShellProbe : public TfmMainShared {
public:
    using TfmMainShared::TfmMainShared;
    void ReOpenMandant(bool) override { }
    void ComFreigabeAnfordern(const QString& mandant) override { freigaben << mandant; }
    QStringList freigaben;
};

class ShellWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        shelltest::InstallationAnlegen(tmp);
        Application().ResetTerminated();
        TSystemProxy::SetNoErrMsg(false);
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        SetAutomationStart(false);
        FibuParams() = TFibuParams();
        ShellHooks() = TShellHooks();
        ShellHooks().MandantOffen = [this] { return clientOpen; };
        InitializeDataModelUnits();
        ServiceProviderAnbinden(GetPluginEnvironment());
        ComSperre().IsLocked = [this](const QString& text, bool own) {
            for (const auto& [entry, mine] : lockEntries)
                if ((text == entry || entry == QLatin1String("ALL")) && (own || !mine))
                    return true;
            return false;
        };
    }
    void TearDown() override
    {
        delete main;
        main = nullptr;
        if (states) {
            PersistentFormStates = savedStates;
            states.reset();
        }
        AbortAnyTransaction();
        ComSperre() = TComSperre();
        ShellHooks() = TShellHooks();
        ServiceProviderLoesen();
        FinalizeDataModelUnits();
        FinalizePluginConfig();
        FinalizePluginEnvironment();
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        SetAutomationStart(false);
        TSystemProxy::SetNoErrMsg(false);
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    // The shell with the form states of the program (position, own form data) in memory.
    void CreateWithFormStates()
    {
        savedStates = PersistentFormStates;
        states = std::make_unique<TFormStates>();
        PersistentFormStates = states.get();
        Create();
    }
    void Create()
    {
        main = TFormBase::CreateForm<TShellProbe>();
        Application().SetMainForm(main);
        // The log-in of the start is past: showing the window starts nothing.
        SetShellState(ssRunning);
    }
    // One tick of the shell's 5-second lock timer.
    void TickComTimer() const
    {
        QTimer* t = main->findChild<QTimer*>(QStringLiteral("tiBeendenCOM"));
        ASSERT_NE(t, nullptr);
        QMetaObject::invokeMethod(t, "timeout", Qt::DirectConnection);
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TShellProbe* main = nullptr;
    std::unique_ptr<TFormStates> states;
    TFormStates* savedStates = nullptr;
    bool clientOpen = false;
    QList<std::pair<QString, bool>> lockEntries;
};

TEST_F(ShellWiring, PlugInsReachTheShellThroughTheServiceProvidersOfTheEarlyPhase)
{
    Create();
    ASSERT_TRUE(main->DatabasesOpen());
    ASSERT_NE(TVeltaraServices::Instance(), nullptr);
    ASSERT_NE(TProgServices::Instance(), nullptr);
    IPluginEnvironment* env = GetPluginEnvironment();
    {
        TIntf<IModule> module;
        void* obj = nullptr;
        ASSERT_TRUE(env->QueryService(IID_IMainFormService, module, &obj));
        auto form = TIntf<IMainFormService>::adopt(static_cast<IMainFormService*>(obj));
        EXPECT_EQ(form->GetMainForm(), main);
        obj = nullptr;
        ASSERT_TRUE(env->QueryService(IID_IMainMenuService, module, &obj));
        auto menu = TIntf<IMainMenuService>::adopt(static_cast<IMainMenuService*>(obj));
        EXPECT_EQ(menu->GetMainMenu(), main->mmMain);
        // The menu refresh of a plug-in reaches the shell's menu-tree hook.
        int refreshed = 0;
        ShellHooks().MenueAktualisieren = [&refreshed](TfmMainShared&, int item) { refreshed = item; };
        menu->RefreshMainMenu();
        EXPECT_EQ(refreshed, 2147483647);
        obj = nullptr;
        EXPECT_TRUE(env->QueryService(IID_IProgService, module, &obj));
        TIntf<IProgService>::adopt(static_cast<IProgService*>(obj));
    }
    // The orderly end takes them away with the early plug-ins.
    main->ShutdownInt();
    EXPECT_EQ(TVeltaraServices::Instance(), nullptr);
    EXPECT_EQ(TProgServices::Instance(), nullptr);
    TIntf<IModule> module;
    void* obj = nullptr;
    EXPECT_FALSE(env->QueryService(IID_IMainFormService, module, &obj));
}

TEST_F(ShellWiring, RemoteControlLockShowsTheLabelToAnInteractiveUser)
{
    Create();
    main->show();
    QLabel* label = main->lbFernoxGesperrt;
    ASSERT_NE(label, nullptr);
    TickComTimer();
    EXPECT_FALSE(label->isVisible());
    lockEntries = {{QStringLiteral("ALL"), false}};
    TickComTimer();
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->x(), main->pnMenuTree->width() + 200);
    lockEntries.clear();
    TickComTimer();
    EXPECT_FALSE(label->isVisible());
    EXPECT_TRUE(main->freigaben.isEmpty());
}

TEST_F(ShellWiring, RemoteControlLockAsksTheAutomationClientForTheRelease)
{
    Create();
    SetAutomationStart(true);
    main->SetMandant(12);
    clientOpen = true;
    lockEntries = {{QStringLiteral("12"), true}};
    TickComTimer();
    lockEntries = {{QStringLiteral("ALL"), false}};
    clientOpen = false;
    TickComTimer();
    EXPECT_EQ(main->freigaben, (QStringList {"12", ""}));
    EXPECT_FALSE(main->lbFernoxGesperrt->isVisible());
}

} // namespace

namespace {

TEST_F(ShellWiring, StoredPositionIsRestoredAtTheUsersDisplayScale)
{
    CreateWithFormStates();
    main->InitFormState();
    ASSERT_NE(main->FormState(), nullptr);
    const int savedScale = glbScaledPrz;
    main->show();
    main->resize(640, 400);
    main->StorePosSize();
    main->InitFormState();
    main->resize(300, 200);

    glbScaledPrz = 125;
    main->RestorePosSize();
    EXPECT_EQ(main->StoredClientSize(), QSize(640, 400));
    EXPECT_EQ(main->size(), QSize(800, 500));

    glbScaledPrz = 100;
    main->resize(300, 200);
    main->RestorePosSize();
    EXPECT_EQ(main->size(), QSize(640, 400));
    EXPECT_EQ(main->StoredClientSize(), QSize(640, 400));

    // Settings that forbid restoring leave the window as it is.
    PositionenWiederherstellenErlaubt() = [] { return false; };
    main->resize(300, 200);
    main->RestorePosSize();
    EXPECT_EQ(main->size(), QSize(300, 200));
    PositionenWiederherstellenErlaubt() = nullptr;
    glbScaledPrz = savedScale;
}

} // namespace

namespace {

TEST_F(ShellWiring, MenuTreeWidthTravelsThroughTheMainWindowsProfile)
{
    CreateWithFormStates();
    main->resize(1000, 600);
    main->show();
    main->InitFormState();
    {
        QBuffer& info = main->FormState()->GetCustomInfo();
        info.seek(0);
        WriteLongintToStream(-250, info);
    }
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    EXPECT_FALSE(main->pnMenuTree->isVisible());
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("06ffffff"));

    {
        QBuffer& info = main->FormState()->GetCustomInfo();
        info.seek(0);
        WriteLongintToStream(300, info);
    }
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->pnMenuTree->isVisible());
    EXPECT_EQ(main->pnMenuTree->width(), 300);
    main->spMenuTree->setSizes({320, 680});
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("40010000"));

    // On a small screen the tree starts hidden, one pixel wide.
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 800);
    EXPECT_FALSE(main->pnMenuTree->isVisible());
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("ffffffff"));
}

} // namespace
