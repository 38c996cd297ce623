// The shell window on a real installation in a temporary folder: the data-model package's service
// providers live with the early plug-ins and are found by plug-ins through the environment, and
// the remote-control lock shows its label or asks for the release at the shell's timer.

#include "app/shell/ComServer.h"
#include "app/shell/FSplashFibu.h"
#include "app/shell/FdmDynImageFibu.h"
#include "datamodel/forms/FdmDynImage_Shared_Meroa.h"
#include "base/forms/WaitProxy.h"
#include <QtWidgets/QProgressBar>
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/ShellInstallation.h"

#include "datamodel/core/DataModelUnits.h"
#include "datamodel/forms/FdmDynImage_Shared_Veltara.h"
#include "datamodel/forms/ProgServicesImpl.h"
#include "datamodel/forms/VeltaraServicesImpl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "app/shell/BravellDienste.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/forms/DynImageConsts_Pelkit.h"
#include "base/forms/Application.h"
#include "base/forms/DynImageStore.h"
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
#include <QtGui/QPainter>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStatusBar>

#include <gtest/gtest.h>

namespace {

// Builds the shell window on a temporary installation and checks its ties to the service
// providers, the lock timer, the stored form states, the background, the display scale and the
// image store. The window under test is a TShellProbe, whose overrides record release requests and
// exchange the derived window's profile bytes with the test. Global hooks lead back to the
// fixture, so a test changes clientOpen or lockEntries and then ticks the timer or refreshes the
// background. SetUp sets the hooks before a window exists; TearDown deletes the window before it
// takes away the hooks, the data model and the plug-ins.
class TShellProbe : public TfmMainShared {
public:
    using TfmMainShared::TfmMainShared;
    // Left empty so that the probe opens no client database here; whether a client counts as open
    // is decided by the fixture's clientOpen flag.
    void ReOpenMandant(bool) override { }
    void ComFreigabeAnfordern(const QString& mandant) override { freigaben << mandant; }
    // The buffer already stands behind the bytes the shell reads for itself, so readAll returns
    // just the derived window's part of the profile.
    void NachAnmeldung(QBuffer& info) override { eigeneDatenGelesen = info.readAll(); }
    // Writes at the buffer's current position, which is behind the tree width the shell has
    // written before.
    void MainFormInstanz(QBuffer& info) override { info.write(eigeneDaten); }
    QStringList freigaben;
    QByteArray eigeneDatenGelesen;
    QByteArray eigeneDaten;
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
        // The flag is read at each call, so a test can open or close the client while the window
        // lives. The lambda holds the fixture's address, which is why TearDown resets the hooks.
        ShellHooks().MandantOffen = [this] { return clientOpen; };
        InitializeDataModelUnits();
        // The providers are attached after the data model units are initialised; TearDown goes the
        // other way round and detaches them before it finalises the units.
        ServiceProviderAnbinden(GetPluginEnvironment());
        // An entry matches its own text, and the entry "ALL" matches whatever is asked. Entries
        // marked true are the program's own and count only if the caller asks with own set: with
        // {"12", true} a query for "12" is true with own and false without it.
        ComSperre().IsLocked = [this](const QString& text, bool own) {
            for (const auto& [entry, mine] : lockEntries)
                if ((text == entry || entry == QLatin1String("ALL")) && (own || !mine))
                    return true;
            return false;
        };
    }
    void TearDown() override
    {
        // The background sources of the tests capture local variables that no longer exist here.
        // The source goes before the window does, so a late repaint cannot call it.
        FMainSharedStatus::HintergrundQuelle() = nullptr;
        glbReadOnlyMode = false;
        delete main;
        main = nullptr;
        // The global pointer gets its former value back before the fixture's states are destroyed.
        // This comes after the window's deletion, because the window's form state belongs to them.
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
        // In place before the window is created, so the forms of this test do not touch the states
        // that were set before.
        PersistentFormStates = states.get();
        Create();
    }
    // The fixture owns the window. A test that deletes it early must set main to nullptr, or
    // TearDown would delete it a second time.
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
        // Fires the timer's signal directly instead of waiting five seconds; directly connected
        // slots have run when this returns. The timer is found by its object name, so that name
        // must stay as it is in the shell.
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
    // The text of a lock entry and whether the program holds it itself, as the IsLocked hook of
    // SetUp evaluates them.
    QList<std::pair<QString, bool>> lockEntries;
};

TEST_F(ShellWiring, PanelColoursComeFromTheBrandsImageGroup)
{
    // Without a brand module the panels keep the colours of the desktop.
    Create();
    QWidget* pnMain = main->findChild<QWidget*>(QStringLiteral("pnMain"));
    ASSERT_NE(pnMain, nullptr);
    EXPECT_NE(pnMain->palette().color(QPalette::Window), QColor(95, 121, 146));
    // The first window has shown the colours without a brand. The second one is created after the
    // module is registered, so the brand's colours are there from its creation on.
    delete main;
    main = nullptr;

    TDynImageStore::FreeGlb();
    TdmDynImage_Shared_Veltara::RegisterMe();
    Create();
    pnMain = main->findChild<QWidget*>(QStringLiteral("pnMain"));
    ASSERT_NE(pnMain, nullptr);
    EXPECT_EQ(pnMain->palette().color(QPalette::Window), QColor(95, 121, 146)) << "colour 5 of the bars";
    EXPECT_TRUE(pnMain->autoFillBackground());
    EXPECT_EQ(main->pnMenuTree->palette().color(QPalette::Base), QColor(233, 236, 241)) << "colour 4 of the tree";
    // The store is dropped before the module, so it does not outlive the pictures and colours
    // registered with it.
    TDynImageStore::FreeGlb();
    TdmDynImage_Shared_Veltara::FreeMe();
}

TEST_F(ShellWiring, PlugInsReachTheShellThroughTheServiceProvidersOfTheEarlyPhase)
{
    Create();
    ASSERT_TRUE(main->DatabasesOpen());
    ASSERT_NE(TVeltaraServices::Instance(), nullptr);
    ASSERT_NE(TProgServices::Instance(), nullptr);
    IPluginEnvironment* env = GetPluginEnvironment();
    {
        // The block ends before ShutdownInt, so the interface holders are gone while the providers
        // behind them still exist.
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
        // refreshed starts at 0, so the check fails also when the hook is not called at all.
        ShellHooks().MenueAktualisieren = [&refreshed](TfmMainShared&, int item) { refreshed = item; };
        menu->RefreshMainMenu();
        EXPECT_EQ(refreshed, 2147483647);
        obj = nullptr;
        EXPECT_TRUE(env->QueryService(IID_IProgService, module, &obj));
        // The test only needs to know that the service is found, but the pointer still goes into a
        // holder, which gives it up again at once.
        TIntf<IProgService>::adopt(static_cast<IProgService*>(obj));
    }
    // The orderly end takes them away with the early plug-ins.
    main->ShutdownInt();
    EXPECT_EQ(TVeltaraServices::Instance(), nullptr);
    EXPECT_EQ(TProgServices::Instance(), nullptr);
    TIntf<IModule> module;
    void* obj = nullptr;
    // The environment outlives the providers: the query that succeeded above is still answered,
    // but now finds nothing.
    EXPECT_FALSE(env->QueryService(IID_IMainFormService, module, &obj));
}

TEST_F(ShellWiring, RemoteControlLockShowsTheLabelToAnInteractiveUser)
{
    Create();
    main->show();
    QLabel* label = main->lbFernoxGesperrt;
    ASSERT_NE(label, nullptr);
    // A first tick without entries shows that the label starts hidden, so its appearance later is
    // due to the lock.
    TickComTimer();
    EXPECT_FALSE(label->isVisible());
    // false marks the entry as somebody else's, so it counts whether or not the shell asks for its
    // own entries too.
    lockEntries = {{QStringLiteral("ALL"), false}};
    TickComTimer();
    EXPECT_TRUE(label->isVisible());
    // The label stands 200 pixels right of the tree's edge: with a tree 215 wide, x is 415.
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
    // The entry for client 12 is the program's own and still leads to a request, so this query has
    // to include own entries.
    lockEntries = {{QStringLiteral("12"), true}};
    TickComTimer();
    // Without an open client "ALL" still locks, and the request carries an empty client although
    // SetMandant(12) is still in force. Under automation the label stays hidden in both cases.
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
    // The window gets another size before each restore, so the expected size can only come from
    // the stored one.
    main->resize(300, 200);

    // Sizes are stored unscaled and multiplied on restoring: 640 * 125 / 100 = 800 and 400 * 125 /
    // 100 = 500.
    glbScaledPrz = 125;
    main->RestorePosSize();
    EXPECT_EQ(main->StoredClientSize(), QSize(640, 400));
    EXPECT_EQ(main->size(), QSize(800, 500));

    // Back at 100 the same stored size gives 640 x 400 again, so restoring at 125 did not write
    // the scaled numbers into the state.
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
    // The hook and the display scale are global and TearDown does not touch them, so the test puts
    // them back itself.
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
        // The profile starts with the tree width as a 32-bit number. A negative width means a
        // hidden tree, so -250 is a hidden tree that still remembers its 250 pixels.
        QBuffer& info = main->FormState()->GetCustomInfo();
        info.seek(0);
        WriteLongintToStream(-250, info);
    }
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    EXPECT_FALSE(main->pnMenuTree->isVisible());
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    // -250 is ffffff06 in hexadecimal and is stored with the low byte first, giving 06 ff ff ff.
    // The hidden tree's width survives loading and saving.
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
    // 320 is 140 in hexadecimal, stored as 40 01 00 00. The positive sign says that the tree is
    // visible.
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("40010000"));
    // The profile is saved at the end, when the window is hidden already: the tree stays visible.
    main->hide();
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("40010000"));
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    main->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->pnMenuTree->isVisible());

    // On a small screen the tree starts hidden, one pixel wide.
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 800);
    // The second argument is the screen width: 1280 took the stored width over, 800 ignores the
    // stored 320. Hidden and one pixel wide is saved as -1, hence ff ff ff ff.
    EXPECT_FALSE(main->pnMenuTree->isVisible());
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("ffffffff"));
}

// The client area as the screen shows it.
QImage ClientArea(TfmMainShared& shell)
{
    // grab() renders the viewport through its own painting, so the pixels do not depend on other
    // windows lying over the shell.
    return shell.MdiArea->viewport()->grab().toImage();
}

TEST_F(ShellWiring, BackgroundShowsTheClientColourOnlyWithAClientAndIsRedrawnWhenRefreshedOrResized)
{
    Create();
    main->resize(700, 500);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QColor farbe(Qt::red);
    // The colour is captured by reference, so a later assignment to farbe reaches the shell at its
    // next painting without a new source.
    FMainSharedStatus::HintergrundQuelle() = [&farbe] {
        FMainSharedStatus::THintergrund h;
        h.FarbeAktiv = true;
        h.Farbe = farbe;
        return h;
    };
    QImage img = ClientArea(*main);
    const QPoint mitte(img.width() / 2, img.height() / 2);
    const QColor ohneMandant = img.pixelColor(mitte);
    // The source already offers red, but without an open client it must not appear. The frame in
    // the corner pixels is drawn either way.
    EXPECT_NE(ohneMandant, QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(0, 0), ColorToQColor(FMainSharedStatus::HintergrundRahmenFarbe));
    EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), ColorToQColor(FMainSharedStatus::HintergrundRahmenFarbe));

    // A client opened: the buffer is kept until the shell is told to redraw it.
    clientOpen = true;
    // Opening the client alone changes nothing on the screen; the old colour stays until
    // RefreshBackground drops the buffered picture.
    EXPECT_EQ(ClientArea(*main).pixelColor(mitte), ohneMandant);
    main->RefreshBackground();
    img = ClientArea(*main);
    EXPECT_EQ(img.pixelColor(mitte), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(0, 0), ColorToQColor(FMainSharedStatus::HintergrundRahmenFarbe));

    // A new size paints anew.
    farbe = Qt::blue;
    // No RefreshBackground here: the new size alone must make the shell ask the source again,
    // which now says blue.
    main->resize(760, 520);
    QCoreApplication::processEvents();
    img = ClientArea(*main);
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(Qt::blue));
}

TEST_F(ShellWiring, BackgroundPictureAndReadOnlyNote)
{
    Create();
    main->resize(700, 500);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    clientOpen = true;
    QImage bild(100, 200, QImage::Format_RGB32);
    bild.fill(Qt::green);
    FMainSharedStatus::HintergrundQuelle() = [&bild] {
        FMainSharedStatus::THintergrund h;
        h.FarbeAktiv = true;
        h.Farbe = Qt::red;
        h.BildAktiv = true;
        h.Bild = bild;
        h.BildDarstellungsArt = 1;
        return h;
    };
    main->RefreshBackground();
    QImage img = ClientArea(*main);
    ASSERT_GT(img.width(), img.height());
    // Portrait picture in a landscape area: full height, centred, the colour left and right of it.
    EXPECT_EQ(img.pixelColor(img.width() / 2, 1), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() - 2), QColor(Qt::green));
    // In an area of 480 x 440 the 100 x 200 picture would become 220 x 440 and cover the columns
    // 130 to 349. Columns 5 and 474 lie outside it and keep the red.
    EXPECT_EQ(img.pixelColor(5, img.height() / 2), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(img.width() - 6, img.height() / 2), QColor(Qt::red));

    // The evaluation user sees the note written over the background.
    bild = QImage();
    main->RefreshBackground();
    img = ClientArea(*main);
    // Tests the rectangle x 16 to 399, y 56 to 109, where the note is expected. It is checked as
    // plain red first, so the difference afterwards comes from the read-only mode.
    auto roteFlaeche = [](const QImage& i) {
        for (int y = 56; y < 110; ++y)
            for (int x = 16; x < 400; ++x)
                if (i.pixelColor(x, y) != QColor(Qt::red))
                    return false;
        return true;
    };
    EXPECT_TRUE(roteFlaeche(img));
    glbReadOnlyMode = true;
    main->RefreshBackground();
    EXPECT_FALSE(roteFlaeche(ClientArea(*main)));
}

TEST(ShellFirstLayout, WindowIsCentredWithTheTreeOrFillsASmallScreen)
{
    struct Case {
        QRect work;
        QSize screen;
        QRect out;
    };
    // The designed 867 pixels and the tree's 215 make the width of 1082. Divisions drop the half:
    // (1600 - 1082 - 20) / 2 = 249 and (740 - 567) / 2 = 86.
    const Case cases[] = {
        // (1280 - 1082 - 20) / 2 = 89; (0 + 984 - 567) / 2 = 208.
        {QRect(0, 0, 1280, 984), {1280, 1024}, QRect(89, 208, 1082, 567)},
        // Too narrow for the designed width: spans the work area horizontally only.
        {QRect(0, 0, 1000, 740), {1000, 768}, QRect(0, 86, 1000, 567)},
        // Too low: spans it vertically only.
        {QRect(0, 0, 1600, 500), {1600, 640}, QRect(249, 0, 1082, 500)},
        // 800 x 600 and smaller: the whole work area.
        {QRect(0, 0, 800, 570), {800, 600}, QRect(0, 0, 800, 570)},
    };
    // In the last case 570 would be high enough for the designed 567 and give y = 1. That the
    // whole work area comes out shows that the rule for small screens, judged by the screen size,
    // goes first.
    for (const Case& c : cases)
        EXPECT_EQ(ErstesFensterRechteck(c.work, c.screen, QSize(867, 567), 215), c.out) << c.work.width();
}

TEST_F(ShellWiring, InitialLayoutShowsTheTreeAndPlacesTheWindow)
{
    Create();
    // Hidden beforehand, so that it is InitialLayout that has to bring the tree back.
    main->pnMenuTree->hide();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    main->InitialLayout();
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->pnMenuTree->isVisible());
    EXPECT_EQ(main->pnMenuTree->width(), 215);
    const QRect work = main->GetCurrMonitorClientRect();
    const QSize screen = main->screen()->geometry().size();
    // The expected rectangle is calculated from the monitor the test runs on, with the function
    // whose results are checked against fixed numbers in ShellFirstLayout.
    EXPECT_EQ(main->BoundsRect(), ErstesFensterRechteck(work, screen, QSize(867, 567), 215));
}

TEST_F(ShellWiring, DisplayScaleResizesMenusHintsTreeAndPanelsAndGoesBack)
{
    Create();
    auto* bar = new TMainStatusBar(main->stInfo);
    main->stInfo->addWidget(bar, 1);
    QMenu* datei = main->mmMain->addMenu(QStringLiteral("&Datei"));
    // The submenu is there to show that the new font reaches nested menus, not just those of the
    // menu bar.
    QMenu* unter = datei->addMenu(QStringLiteral("&Export"));
    main->resize(1000, 600);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    const qreal original = main->OriginalFontSize();
    ASSERT_GT(original, 0);
    const QFont hint = QToolTip::font();
    const int savedScale = glbScaledPrz;
    // Scale and hint font are global. The destructor restores them also when an assertion leaves
    // the test early.
    struct Restore {
        int scale;
        QFont hint;
        ~Restore()
        {
            glbScaledPrz = scale;
            QToolTip::setFont(hint);
        }
    } restore {savedScale, hint};

    // RefreshScaleForMainForm works from the global scale, so that is set first.
    glbScaledPrz = 125;
    main->RefreshScaleForMainForm();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(datei->font().pointSizeF(), original * 1.25);
    EXPECT_DOUBLE_EQ(unter->font().pointSizeF(), original * 1.25);
    EXPECT_DOUBLE_EQ(QToolTip::font().pointSizeF(), original * 1.25);
    // 215 * 1.25 = 268.75, cut to 268. The panels grow likewise from 96 to 120 and from 200 to
    // 250, and a width of 0 stays 0.
    EXPECT_EQ(main->pnMenuTree->width(), 268);
    EXPECT_EQ(bar->PanelWidth(1), 0);
    EXPECT_EQ(bar->PanelWidth(2), 120);
    EXPECT_EQ(bar->PanelWidth(3), 250);
    EXPECT_EQ(bar->PanelWidth(4), 250);
    // The stored width stays unscaled.
    EXPECT_EQ(main->StoredMenuTreeWidth(), 215);

    glbScaledPrz = 100;
    main->RefreshScaleForMainForm();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(datei->font().pointSizeF(), original);
    EXPECT_DOUBLE_EQ(QToolTip::font().pointSizeF(), original);
    // Calculated back from 268 the tree would be 214 wide; 215 shows that the unscaled width is
    // the base of each change.
    EXPECT_EQ(main->pnMenuTree->width(), 215);
    EXPECT_EQ(bar->PanelWidth(2), 96);
    EXPECT_EQ(bar->PanelWidth(3), 200);
}

TEST_F(ShellWiring, ProfileKeepsTheMaximisedByteAndTheDerivedWindowsOwnData)
{
    CreateWithFormStates();
    main->InitFormState();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    auto eigeneDatenSetzen = [this](const QByteArray& bytes) {
        QBuffer& info = main->FormState()->GetCustomInfo();
        // Replaces the whole content of the profile behind the buffer's back. The position is not
        // reset by that, so the buffer is rewound for the reader.
        info.buffer() = bytes;
        info.seek(0);
    };
    // Tree 300 wide, maximised, then the derived window's bytes.
    const QByteArray gespeichert = QByteArray::fromHex("2c010000") + '\x01' + QByteArray("LOG");
    eigeneDatenSetzen(gespeichert);
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    QCoreApplication::processEvents();
    EXPECT_EQ(main->WindowState(), wsMaximized);
    EXPECT_EQ(main->eigeneDatenGelesen, QByteArray("LOG"));
    EXPECT_EQ(main->StoredMenuTreeWidth(), 300);

    // Loading again starts from the normal window; a 0 byte leaves it normal.
    main->eigeneDatenGelesen.clear();
    // The zero is appended as a single character; as a string literal it would count as empty and
    // the byte would be missing.
    eigeneDatenSetzen(QByteArray::fromHex("2c010000") + '\x00' + QByteArray("X"));
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    QCoreApplication::processEvents();
    EXPECT_NE(main->WindowState(), wsMaximized);
    EXPECT_EQ(main->eigeneDatenGelesen, QByteArray("X"));

    // Without restoring of positions the maximised byte is ignored, the derived data still read.
    PositionenWiederherstellenErlaubt() = [] { return false; };
    eigeneDatenSetzen(gespeichert);
    FMainSharedKomponenten::MenuebaumAusProfil(*main, 1280);
    // The hook is global, so it is taken away right after the one call it is meant for.
    PositionenWiederherstellenErlaubt() = nullptr;
    QCoreApplication::processEvents();
    EXPECT_NE(main->WindowState(), wsMaximized);
    EXPECT_EQ(main->eigeneDatenGelesen, QByteArray("LOG"));

    // Saving writes the tree width, then what the derived window appends, and nothing stale after.
    eigeneDatenSetzen(QByteArray(40, 'z'));
    main->pnMenuTree->show();
    main->spMenuTree->setSizes({260, 600});
    // The literal is split because a hexadecimal escape takes in all hex digits that follow, and A
    // and B are such digits.
    main->eigeneDaten = QByteArray("\x01" "AB", 3);
    FMainSharedKomponenten::MenuebaumInsProfil(*main);
    // 260 is 104 in hexadecimal, stored as 04 01 00 00. The shell adds just these four bytes
    // itself; the 01 behind them is the probe's own data.
    EXPECT_EQ(main->FormState()->CustomInfoBytes(), QByteArray::fromHex("04010000") + QByteArray("\x01" "AB", 3));
}

TEST_F(ShellWiring, CursorIsTheHandOverTheCornerLogoOnly)
{
    Create();
    main->resize(700, 500);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::yellow);
    FMainSharedStatus::HintergrundQuelle() = [&logo] {
        FMainSharedStatus::THintergrund h;
        h.Logo = logo;
        return h;
    };
    main->RefreshBackground();
    QWidget* area = main->MdiArea->viewport();
    const QImage img = ClientArea(*main);
    // The logo stands 8 pixels from the left and the lower edge. At 60 x 30 it covers x 8 to 67,
    // and its centre is 30 to the right and 15 up from its corner.
    const QPoint imLogo(8 + 30, img.height() - 8 - 15);
    EXPECT_EQ(img.pixelColor(imLogo), QColor(Qt::yellow));
    QTest::mouseMove(area, imLogo);
    EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(area, QPoint(8 + 70, img.height() - 8 - 15));
    EXPECT_EQ(area->cursor().shape(), Qt::ArrowCursor);
    // x = 67 is the logo's last column and height - 37 lies just inside its upper edge. The point
    // two pixels higher, height - 39, is the first row above the logo and must give the arrow
    // again.
    QTest::mouseMove(area, QPoint(8 + 59, img.height() - 8 - 29));
    EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(area, QPoint(8 + 59, img.height() - 8 - 31));
    EXPECT_EQ(area->cursor().shape(), Qt::ArrowCursor);
}

// A style and brand source for the groups the shell asks besides its own: single-colour
// pictures whose colour tells which id was asked, the stars on a magenta ground.
class TShellWiringBildQuelle : public IDynImageSource {
public:
    // Since 37 is odd, ids from 0 to 255 all get different red values, so a pixel's colour tells
    // its id: id 2 gives red 74.
    static QColor Farbe(uint32_t id) { return QColor(int(id) * 37 % 256, 200, 60); }
    TImageCollection* GetImageByID(uint32_t id) override
    {
        // The collection is built when its id is first asked for, and one filled by a test
        // beforehand is returned as it is. Elements of a std::map keep their address, so the
        // returned pointer stays valid as long as the source lives.
        auto& c = sammlungen[id];
        if (c.Count() == 0) {
            QImage img(id == diSeparator ? QSize(6, 37) : QSize(16, 16), QImage::Format_RGB32);
            // The ids up to the red star get a magenta ground with one pixel of their own colour
            // at (8, 8); larger ids are filled with their colour completely.
            img.fill(id <= diVeltaraStyleTreeSternRot ? QColor(Qt::magenta) : Farbe(id));
            if (id <= diVeltaraStyleTreeSternRot)
                img.setPixelColor(8, 8, Farbe(id));
            c.Add(img);
        }
        return &c;
    }
    TColor GetColorByID(uint32_t id) override { return QColorToColor(Farbe(id)); }
    QString GetTextByID(uint32_t id) override { return texte.count(id) ? texte[id] : QString(); }
    std::map<uint32_t, TImageCollection> sammlungen;
    std::map<uint32_t, QString> texte;
};

TEST_F(ShellWiring, CornerLogoAndControlBitmapsComeFromTheImageStore)
{
    // The library's bitmaps are copied through its pointers right below, so it has to be
    // initialised before.
    CCtrlsInitialize();
    const QPixmap alteSterneBlau = *bmpVeltaraStyleTreeSternBlau;
    const QPixmap alteSterneRot = *bmpVeltaraStyleTreeSternRot;
    const QPixmap alteWurzel = *bmpVeltaraStyleTreeMenue;
    const QPixmap alterTrenner = *bmpVeltaraSeparator;
    // Declared before the rollback object and so destroyed after it: the store is freed while both
    // sources still exist.
    TShellWiringBildQuelle quelle;
    TShellWiringBildQuelle logoQuelle;
    // Whatever fails, the store forgets the local source and the library gets its bitmaps back.
    struct TShellWiringBildRueckbau {
        std::function<void()> f;
        ~TShellWiringBildRueckbau() { f(); }
    } rueckbau {[&] {
        TDynImageStore::FreeGlb();
        *bmpVeltaraStyleTreeSternBlau = alteSterneBlau;
        *bmpVeltaraStyleTreeSternRot = alteSterneRot;
        *bmpVeltaraStyleTreeMenue = alteWurzel;
        *bmpVeltaraSeparator = alterTrenner;
    }};
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::yellow);
    logoQuelle.sammlungen[2].Add(logo);
    TDynImageStore::FreeGlb();
    TDynImageStore::GetGlb()->RegisterGroup(DynImageGroup_Pelkit, &quelle);
    TDynImageStore::GetGlb()->RegisterGroup(3, &logoQuelle);
    FMainSharedStatus::HintergrundQuelle() = nullptr;
    Create();
    main->resize(700, 500);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));

    QImage img = ClientArea(*main);
    const QPoint imLogo(8 + 20, img.height() - 8 - 10);
    EXPECT_EQ(img.pixelColor(imLogo), QColor(Qt::yellow)) << "collection (3,2) in the lower left corner";
    // The logo is 40 wide and covers x 8 to 47. x = 49 is just beside it and shows the menu
    // panel's colour from the image store.
    EXPECT_EQ(img.pixelColor(8 + 41, img.height() - 8 - 10), TShellWiringBildQuelle::Farbe(dcMenuPanel));
    QWidget* area = main->MdiArea->viewport();
    QTest::mouseMove(area, imLogo);
    EXPECT_EQ(area->cursor().shape(), Qt::PointingHandCursor);

    // A left click on the logo opens the maker's web address; other addresses and other places
    // open nothing.
    QList<QUrl> geoeffnet;
    const auto alterOeffner = FMainSharedStatus::AdresseOeffnen();
    // Collects the addresses instead of opening them, so no browser starts during the test. The
    // former opener returns before the results are checked.
    FMainSharedStatus::AdresseOeffnen() = [&geoeffnet](const QUrl& u) { geoeffnet << u; };
    logoQuelle.texte[1] = QStringLiteral("https://example.org/hersteller");
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, imLogo);
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, QPoint(img.width() / 2, img.height() / 2));
    QTest::mouseClick(area, Qt::RightButton, Qt::NoModifier, imLogo);
    // The window is not created anew for this address: the store is asked at the click, and an
    // address that is no web address opens nothing.
    logoQuelle.texte[1] = QStringLiteral("file:///etc/passwd");
    QTest::mouseClick(area, Qt::LeftButton, Qt::NoModifier, imLogo);
    FMainSharedStatus::AdresseOeffnen() = alterOeffner;
    EXPECT_EQ(geoeffnet, QList<QUrl>({QUrl(QStringLiteral("https://example.org/hersteller"))}));

    // A logo of the background's own source takes precedence over the store's.
    QImage eigenes(40, 20, QImage::Format_RGB32);
    eigenes.fill(Qt::cyan);
    FMainSharedStatus::HintergrundQuelle() = [&eigenes] {
        FMainSharedStatus::THintergrund h;
        h.Logo = eigenes;
        return h;
    };
    // The new source alone would not show, since the background is kept in a buffer until it is
    // refreshed.
    main->RefreshBackground();
    EXPECT_EQ(ClientArea(*main).pixelColor(imLogo), QColor(Qt::cyan));
    FMainSharedStatus::HintergrundQuelle() = nullptr;

    // The stars lose their ground; root mark and separator are taken as they are.
    for (auto [bild, id] : {std::pair {bmpVeltaraStyleTreeSternBlau, diVeltaraStyleTreeSternBlau},
                            std::pair {bmpVeltaraStyleTreeSternRot, diVeltaraStyleTreeSternRot}}) {
        // The pixel at (8, 8) keeps the star's colour while two corners become transparent, so the
        // magenta ground has been taken out.
        const QImage stern = bild->toImage();
        ASSERT_EQ(stern.size(), QSize(16, 16)) << id;
        EXPECT_EQ(stern.pixelColor(8, 8), TShellWiringBildQuelle::Farbe(id)) << id;
        EXPECT_EQ(qAlpha(stern.pixel(0, 15)), 0) << id;
        EXPECT_EQ(qAlpha(stern.pixel(15, 0)), 0) << id;
    }
    const QImage wurzel = bmpVeltaraStyleTreeMenue->toImage();
    // The corner of the root mark keeps its colour; removing a ground here would wipe out the
    // whole single-colour picture.
    EXPECT_EQ(wurzel.pixelColor(0, 15), TShellWiringBildQuelle::Farbe(diVeltaraStyleTreeMenue));
    EXPECT_EQ(bmpVeltaraSeparator->size(), QSize(6, 37));
    EXPECT_EQ(bmpVeltaraSeparator->toImage().pixelColor(3, 20), TShellWiringBildQuelle::Farbe(diSeparator));
    delete main;
    main = nullptr;

    // Without a corner logo in the store the corner shows the background.
    TDynImageStore::FreeGlb();
    TDynImageStore::GetGlb()->RegisterGroup(DynImageGroup_Pelkit, &quelle);
    Create();
    main->resize(700, 500);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    img = ClientArea(*main);
    EXPECT_EQ(img.pixelColor(imLogo.x(), img.height() - 8 - 10), TShellWiringBildQuelle::Farbe(dcMenuPanel));
    // Deleted here and not in TearDown, because the image sources are local and would be gone
    // before the window.
    delete main;
    main = nullptr;
}

// The start registers the three image groups from the installation's settings: the program's
// pictures come from its folder, its address from the ini, and the splash and both logos show them.
TEST_F(ShellWiring, StartImageGroupsFeedTheSplashAndBothLogos)
{
    // Runs on leaving the test, also after a failed assertion. The store goes first, then the
    // modules that were registered in it.
    struct TBilderRueckbau {
        ~TBilderRueckbau()
        {
            TDynImageStore::FreeGlb();
            TdmDynImage_Shared_MEROA::FreeMe();
            TdmDynImage_FIBU_MEROA::FreeMe();
        }
    } rueckbau;
    const QString ordner = tmp.file(QStringLiteral("bilder"));
    QDir().mkpath(ordner + QStringLiteral("/Fibu"));
    QImage splash(300, 100, QImage::Format_RGB32);
    splash.fill(Qt::red);
    ASSERT_TRUE(splash.save(ordner + QStringLiteral("/Fibu/1.png")));
    TIniFile ini(tmp.file(QStringLiteral("bilder.ini")));
    ini.WriteString(QStringLiteral("Bilder"), QStringLiteral("Ordner"), ordner);
    ini.WriteString(QStringLiteral("Hersteller"), QStringLiteral("WebAdresse"), QStringLiteral("https://example.org/fibu"));
    TDynImageStore::FreeGlb();
    FdmDynImageFibu::BildgruppenRegistrieren(ini);
    FdmDynImageFibu::BildgruppenRegistrieren(ini); // a second call leaves the groups as they are
    TDynImageStore* store = TDynImageStore::GetGlb();
    for (int g : {1, 2, 3})
        EXPECT_TRUE(store->HasGroup(g)) << g;
    EXPECT_EQ(store->GetTextByID(3, 1, QString()), QStringLiteral("https://example.org/fibu"));
    // Text 2 is the address without its scheme, meant for display, while text 1 keeps the full
    // address.
    EXPECT_EQ(store->GetTextByID(3, 2, QString()), QStringLiteral("example.org/fibu"));
    // An id the group does not know gives an empty text, not the default "x" that was passed.
    EXPECT_EQ(store->GetTextByID(3, 9, QStringLiteral("x")), QString());
    EXPECT_EQ(store->GetColorByID(3, 2, 0), TColor(9323541));
    EXPECT_EQ(store->GetTextByID(2, 4, QString()), QStringLiteral("https://example.org/fibu"));
    EXPECT_EQ(store->GetImageCollectionByID(3, diFibuLogo), nullptr) << "a picture not installed is none";

    // A normal start waits under the splash, a backup without window under the standard window.
    EXPECT_TRUE(FSplashFibu::WarteFensterKlasse(false) == TFormClass::Of<TfmSplashFibu>());
    EXPECT_TRUE(FSplashFibu::WarteFensterKlasse(true) == TFormClass::Of<TfmStdWait>());
    // The class is plugged in before WaitStart, so the wait window is created from it; the cast
    // below gives null if another class was used.
    PlugInWaitFormClass(FSplashFibu::WarteFensterKlasse(false));
    WaitStart();
    WaitInit(-1, -1, QStringLiteral("Das Programm wird gestartet..."));
    auto* fenster = qobject_cast<TfmSplashFibu*>(GetWaitForm());
    ASSERT_NE(fenster, nullptr);
    EXPECT_TRUE(fenster->isVisible());
    EXPECT_EQ(fenster->imSplash->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(fenster->lbTitle->text(), QStringLiteral("Das Programm wird gestartet..."));
    EXPECT_FALSE(fenster->pbWait->isVisible());
    WaitStop();
    // Takes out the class that was plugged in above, so later waits in this test program do not
    // bring up the splash.
    PlugOutWaitFormClass(FSplashFibu::WarteFensterKlasse(false));
    // Without its picture the splash shows the product on the brand's colour.
    QFile::remove(ordner + QStringLiteral("/Fibu/1.png"));
    // Store and modules are given up and registered again, so that the splash is loaded from the
    // folder without the picture instead of from what was read before.
    TdmDynImage_FIBU_MEROA::FreeMe();
    TDynImageStore::FreeGlb();
    TdmDynImage_Shared_MEROA::FreeMe();
    FdmDynImageFibu::BildgruppenRegistrieren(ini);
    {
        TfmSplashFibu ohneBild;
        ohneBild.SplashLaden();
        // This is the brand colour 9323541 checked above: red is the low byte, so 142 * 65536 + 68
        // * 256 + 21.
        EXPECT_EQ(ohneBild.imSplash->pixmap().toImage().pixelColor(3, 3), QColor(21, 68, 142));
    }

    // The brand's logo at the top left opens the address of the store, only a web address.
    Create();
    ASSERT_NE(main->imVeltara, nullptr);
    EXPECT_EQ(main->imVeltara->text(), TDynImageStore::GetGlb()->GetTextByID(2, 1, QString()))
        << "the brand without its picture";
    QList<QUrl> geoeffnet;
    const auto alterOeffner = FMainSharedStatus::AdresseOeffnen();
    FMainSharedStatus::AdresseOeffnen() = [&geoeffnet](const QUrl& u) { geoeffnet << u; };
    main->show();
    QTest::mouseClick(main->imVeltara, Qt::LeftButton);
    QTest::mouseClick(main->imVeltara, Qt::RightButton);
    // The window stays open while the group is registered again with another address. The next
    // click must follow the new store and, as a file address is no web address, open nothing.
    TdmDynImage_Shared_MEROA::FreeMe();
    TDynImageStore::FreeGlb();
    ini.WriteString(QStringLiteral("Hersteller"), QStringLiteral("WebAdresse"), QStringLiteral("file:///etc/passwd"));
    FdmDynImageFibu::BildgruppenRegistrieren(ini);
    QTest::mouseClick(main->imVeltara, Qt::LeftButton);
    FMainSharedStatus::AdresseOeffnen() = alterOeffner;
    // One entry for four actions on the logo's address: the first left click counts, the right
    // click and the click on the file address do not.
    EXPECT_EQ(geoeffnet, QList<QUrl>({QUrl(QStringLiteral("https://example.org/fibu"))}));
    // The window goes while the store and its modules still exist; the rollback object frees them
    // at the end of the test.
    delete main;
    main = nullptr;
}

} // namespace
