// The accounting main window with the shell's components attached: the real log-in dialog, the
// menu tree and favourites, the status bar and the profiles, across a restart of the program.

#include "app/mainwindow/FMainFibu.h"
#include "app/program/Programm.h"
#include "app/shell/BravellDienste.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FAnmeldung.h"
#include "base/values/Validators.h"
#include "datamodel/services/SharedExcLogger.h"
#include "app/masterdata/FBenutzer.h"
#include "base/controls/MkCtrlsEdits.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuDienste.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "base/schema/DBInfo.h"
#include "datamodel/core/DMandant.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/FMainSharedWachHalten.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/FibuParams.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/tests/ShellDatabases.h"
#include "app/shell/tests/ShellInstallation.h"
#include "app/shell/tests/SchlafSperreZaehler.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/FBaseWait.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "datamodel/services/FDMGlobalSettings.h"
#include "datamodel/services/VeltaraConst.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/IniFiles.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/VOZeraMgr.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"

#include <QtCore/QFile>
#include <QtCore/QCoreApplication>
#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtGui/QCursor>

#include <gtest/gtest.h>

namespace {

// A wait window that keeps the texts it was asked to show (in a list of the test's own: the
// shutdown closes every window, this one included).
class TWarteProtokoll : public TfmBaseWait {
public:
    // The list is held by reference, so it must outlive the window. The profile test therefore
    // declares its list before the pointer to the window.
    explicit TWarteProtokoll(QStringList& texte) : texte(texte) { }
    QStringList& texte;

protected:
    void DoStart() override { }
    void DoStop() override { }
    // DoInit and DoInfo append to the same list, so its order is the order in which the texts were
    // shown. The profile test relies on this when it searches for each text behind the one before
    // it.
    void DoInit(int32_t, int32_t, const QString& text) override { texte << text; }
    void DoInfo(int32_t, const QString& text) override { texte << text; }
    void DoStepIt() override { }
    void DoEnableAbort() override { }
    void DoDisableAbort() override { }
    void DoEnableBorder() override { }
    void DoDisableBorder() override { }
};

// Puts the user's locale back and lets the format settings follow it again.
struct TLocaleZurueck {
    // A default-constructed QLocale is a copy of the current default locale, so merely creating
    // this object records the state to return to. Create it before the first QLocale::setDefault
    // of a test.
    QLocale locale;
    ~TLocaleZurueck()
    {
        // The default locale has to be back before the format settings follow it, otherwise they
        // would follow the test's last locale. As this runs in a destructor, it also happens when
        // an ASSERT leaves the test early.
        QLocale::setDefault(locale);
        FollowLocaleFormatSettings();
    }
};

// Each test works on an installation folder of its own with a copy of the client database, while
// the program's state is global and shared by the tests of the process. SetUp and TearDown
// therefore both reset it. A test creates the main window itself, through Start() or through
// ErsterStart(). Stop() followed by Start() plays a restart of the program on the same folder.
class ShellKomponenten : public ::testing::Test {
protected:
    // Compiling the schema is done once and its result copied for each test. The empty path marks
    // that it has not happened yet, so running the suite again in the same process reuses the
    // folder, which the static QTemporaryDir keeps until the process ends.
    static void SetUpTestSuite()
    {
        qputenv("MKENGINE_SYNC", "0");
        static QTemporaryDir compiled;
        if (source().isEmpty()) {
            source() = CompileSchemaFile(QStringLiteral(QK_SCHEMA_DIR "/Mandant.sql"), compiled.path() + QStringLiteral("/db"));
            AbortAnyTransaction();
            Dictionaries()->Clear();
        }
    }
    // The path lives in a function-local static, so the static set-up and the later tests share
    // one string without a separate definition outside the class.
    static QString& source()
    {
        static QString s;
        return s;
    }
    // The order matters: folder and database files first, then the global state, then the data
    // model and the fixed clock, and the installed components after that. The dialog handlers are
    // assigned last, so they replace whatever the installation put in their place.
    void SetUp() override
    {
        shelltest::InstallationAnlegen(tmp);
        // The client's database: the compiled schema copied into its folder.
        const QString client = tmp.file(QStringLiteral("inst/FBDaten/007")) + u'/';
        // The path ends in a slash because the file names are appended to it directly. The folder
        // is the one AddClient() enters for client 7, so opening that client finds these copies.
        QDir().mkpath(client);
        for (const QString& f : QDir(source()).entryList(QDir::Files))
            QFile::copy(QDir(source()).filePath(f), client + f);

        // These values are global and may still carry what an earlier test left, such as a
        // terminated application or changed hooks. They are cleared before anything is initialised
        // that could read them.
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FibuParams() = TFibuParams();
        ShellHooks() = TShellHooks();
        InitializeDataModelUnits();
        ui.services.SetNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        // What the program's start installs: the shell's components, the client open and the rest.
        Programm::Installieren();
        // The real client open: the copied database carries the current build.
        SetBuildCount(client, DMandant::Build);
        // Stand-ins of the fiscal-year and company dialogs: the user enters the calendar year
        // and the company of the new client and confirms.
        FMainFibuBJ::BuchungsjahrDialoge().Dialog = [](int32_t, QDate, bool, bool) {
            // The year is created for the same day that the clock was set to above, 2 March 2026,
            // so the new client has a fiscal year containing today. Returning true tells the
            // caller that the dialog was confirmed.
            FMainFibuBJ::KalenderjahrAnlegen(QDate(2026, 3, 2));
            return true;
        };
        // Opening the new client asks for its company through this hook. The handler inserts an
        // initialised record with the number 0 and answers as if OK had been pressed, so no dialog
        // has to be scripted in each test.
        DatenbankenHooks().FirmaDialog = [](int) {
            TBaseFirma f;
            f.Init();
            f.fID = 0;
            f.GetPB()->Insert();
            return int(mrOk);
        };
    }
    // The window goes first, because it works on the client, and then an open transaction and the
    // client's database. After a Stop() the window pointer is already null and deleting it does
    // nothing. The failures collected by the scripted services are checked at the very end, so
    // those raised during the clean-up count too.
    void TearDown() override
    {
        delete main;
        main = nullptr;
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        Programm::Entfernen();
        // The sleep block test installs a source that refers to its own local counters and sets
        // the delay to 0. Both are put back here, so that a later test neither calls into a
        // finished one nor runs with its delay.
        FMainSharedWachHalten::SchlafSperreQuelle() = nullptr;
        FMainSharedWachHalten::NachlaufMs() = 30000;
        ShellHooks() = TShellHooks();
        DatenbankenHooks() = TDatenbankenHooks();
        FMainFibuBJ::BuchungsjahrDialoge() = FMainFibuBJ::TBuchungsjahrDialoge();
        ProgProfiles::FavoritenFreigeben();
        SharedProfiles::FreeLists();
        SetProfileClass({});
        FinalizeDataModelUnits();
        FinalizePluginConfig();
        ProgOrdnerINST.clear();
        Application().ResetTerminated();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }
    // The log-in comes up while the window starts, so a test must call ExpectLogin() before this.
    // The events are processed in several rounds because handling one event can post further ones
    // that belong to the start.
    void Start()
    {
        main = static_cast<TfmMainFibu*>(Programm::HauptfensterErzeugen());
        main->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // Besides closing the window this drops the favourites and the profile lists, which are global
    // and would otherwise survive in memory. Only then does the next Start() show what was really
    // stored.
    void Stop()
    {
        main->ShutdownInt();
        delete main;
        main = nullptr;
        ProgProfiles::FavoritenFreigeben();
        SharedProfiles::FreeLists();
    }
    // The window is also made the active one directly through QApplication, without waiting for
    // the window system. QApplication::focusWidget(), to which type() and key() send their input,
    // needs an active window.
    static void activate(TFormBase* f)
    {
        f->activateWindow();
        QApplication::setActiveWindow(f);
    }
    // Both helpers send to whatever has the focus at that moment, not to a given control. The
    // caller has to activate a window and set the focus first, and a key that moves the focus
    // changes the target of the next call.
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // The log-in dialog as the user works it: the password (and its repetition when the first
    // administrator chooses his password), then the client number.
    void ExpectLogin(const QString& password, bool firstStart, const QString& login = QStringLiteral("admin"))
    {
        // The handler runs later, when the dialog opens inside Start(), and this function has
        // returned by then. The texts are therefore captured by value.
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [=](TFormBase* f) {
            activate(f);
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            dlg->edAnmeldename->setFocus();
            dlg->edAnmeldename->selectAll();
            type(login);
            // Tab leaves the name field as a user would, so what the dialog does on leaving it
            // takes place. The password field is then focused explicitly, which keeps the test
            // independent of the tab order.
            key(Qt::Key_Tab);
            dlg->edPasswort->setFocus();
            type(password);
            if (firstStart) {
                dlg->edPasswortWdh->setFocus();
                type(password);
            }
            // The client field may already hold a number, so its content is selected and the typed
            // 7 replaces it instead of being appended. F12 then confirms the dialog.
            dlg->edMandant->setFocus();
            dlg->edMandant->selectAll();
            type(QStringLiteral("7"));
            key(Qt::Key_F12);
        });
    }
    // Code 7 is what ExpectLogin() types and the folder is the one SetUp() filled. Code and
    // matchcode reappear in the status bar as "Mandant: 7 MUSTER", so changing one of them affects
    // these places too.
    static void AddClient()
    {
        DFibuKl::TMandant m;
        m.Init();
        m.fCode = 7;
        m.SMatchcode(QStringLiteral("MUSTER"));
        m.SOrdner(QStringLiteral("FBDaten\\007\\"));
        m.GetPB()->Insert();
    }

    // "Anzeige anpassen..." chosen by keys in the pop-up of a right click on the empty client area.
    void AnzeigeAnpassenImPopup()
    {
        QTest::mouseClick(main->MdiArea->viewport(), Qt::RightButton, {}, QPoint(60, 60));
        // The pop-up need not be visible as soon as the click returns, so it is awaited for up to
        // two seconds. A failing ASSERT leaves only this helper and not the calling test. The
        // callers notice it because the expected dialog then stays pending.
        ASSERT_TRUE(QTest::qWaitFor([this] { return main->pmAnzeige->isVisible(); }, 2000));
        ASSERT_EQ(main->pmAnzeige->actions().value(0), main->miAnzeigeAnpassen);
        // The first Down highlights the first entry, which the line before has checked to be the
        // wanted one. An entry added above it would need a further key press here.
        QTest::keyClick(main->pmAnzeige, Qt::Key_Down);
        QTest::keyClick(main->pmAnzeige, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A first start with client 7: the administrator chooses his password and logs in.
    void ErsterStart()
    {
        // The window is created once without being shown, so client 7 can be inserted before any
        // log-in asks for it. It is then deleted together with the plugin configuration, and
        // Start() builds both anew as at a real first start.
        main = static_cast<TfmMainFibu*>(Programm::HauptfensterErzeugen());
        AddClient();
        delete main;
        main = nullptr;
        FinalizePluginConfig();
        ExpectLogin(QStringLiteral("Geheim-2026"), true);
        Start();
    }
    // The first n entries of the tree that run something.
    static QList<QAction*> Eintraege(TMenuebaum* tree, int n)
    {
        QList<QAction*> found;
        for (QTreeWidgetItemIterator it(tree->tvMainMenu); *it && found.size() < n; ++it) {
            QAction* a = tree->AktionZuKnoten(*it);
            // Not one of the favourites a new client gets.
            if (a && !a->menu() && !tree->IstFavoritKnoten(*it) && a->isEnabled() && a->isVisible() && !found.contains(a)
                && !ProgProfiles::MenuFavoritenProxy()->IsChecked(QStringLiteral("MF") + a->objectName(), false))
                found << a;
        }
        return found;
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
};

// Runs the program twice on the same folder. What the second run shows can only come from what the
// first one stored, since Stop() drops the lists held in memory.
TEST_F(ShellKomponenten, FirstStartLogsInThroughTheDialogAndFavouritesSurviveARestart)
{
    ErsterStart();
    ASSERT_TRUE(main->BenutzerAngemeldet());
    ASSERT_TRUE(main->MandantIstOffen());
    EXPECT_EQ(FibuInfo->SBenutzer()->LAnmeldename(), QStringLiteral("ADMIN"));

    TMenuebaum* tree = FMainSharedKomponenten::Menuebaum(*main);
    ASSERT_NE(tree, nullptr);
    ASSERT_GT(tree->tvMainMenu->topLevelItemCount(), 3) << "the tree mirrors the main menu";
    TMainStatusBar* bar = FMainSharedKomponenten::Statusleiste(*main);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->PanelText(3), QStringLiteral("Mandant: 7 MUSTER"));
    EXPECT_EQ(bar->PanelText(4), QStringLiteral("Benutzer: ADMIN"));

    // A new client comes with its standard favourites.
    const int standard = tree->tvMainMenu->topLevelItem(1)->childCount();
    EXPECT_GT(standard, 0);
    // The user marks an entry through its star and gives another one a shortcut.
    const QList<QAction*> entries = Eintraege(tree, 1);
    ASSERT_EQ(entries.size(), 1);
    QAction* entry = entries.first();
    // The name is kept because the action itself is deleted with the first window. After the
    // restart the entry is looked up again by this name.
    const QString name = entry->objectName();
    EXPECT_TRUE(tree->FavoritUmschalten(name, faMenu, false, 0));
    // The shortcut is stored as one number made of a modifier bit and the key's character. 'J' is
    // 0x4A, so this stores 0x404A, which the second run reads back as Ctrl+J.
    SharedProfiles::ShortCuts()->SetShortCut(name, 0x4000 | 'J');
    Stop();

    // Second run: the password is needed now, and the favourite and shortcut are back.
    ExpectLogin(QStringLiteral("Geheim-2026"), false);
    Start();
    ASSERT_TRUE(main->BenutzerAngemeldet());
    tree = FMainSharedKomponenten::Menuebaum(*main);
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked(QStringLiteral("MF") + name, false));
    QTreeWidgetItem* fav = tree->tvMainMenu->topLevelItem(1);
    ASSERT_EQ(fav->childCount(), standard + 1);
    bool gefunden = false;
    for (int i = 0; i < fav->childCount(); ++i)
        gefunden = gefunden || tree->AktionZuKnoten(fav->child(i)) == tree->MenueItemSuchen(name);
    EXPECT_TRUE(gefunden) << "the user's favourite is among them";
    EXPECT_EQ(tree->MenueItemSuchen(name)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    EXPECT_EQ(ui.services.Pending(), 0);
}

// FehlerBehandeln() returns true when it has shown the error itself. The cases go through a plain
// exception, a silent one, validation errors with and without logging, and unattended running, in
// which even a plain exception returns false.
TEST_F(ShellKomponenten, ErrorHandlerShowsOnlyWhatNoOtherHandlerTakes)
{
    // The window is created but not shown, so no log-in has to be scripted. Creating it is enough
    // here to exercise the error handler.
    main = static_cast<TfmMainFibu*>(Programm::HauptfensterErzeugen());
    ui.services.ExpectMessage(QStringLiteral("kaputt"), mrOk);
    BeginTransaction();
    Exception plain(QStringLiteral("kaputt"));
    EXPECT_TRUE(FMainSharedKomponenten::FehlerBehandeln(plain));
    EXPECT_FALSE(TransactionActive()) << "the open transaction was aborted";
    EAbortWithTransaction silent(QStringLiteral("still"));
    EXPECT_FALSE(FMainSharedKomponenten::FehlerBehandeln(silent));
    // A validation error that asks for it goes to the exception log; it is shown by its own
    // handler, not here.
    const auto geloggt = [] {
        // Counts the entries in the log file by their marker text. A file that cannot be opened
        // counts as 0, so the comparison also works before the first entry exists. Only
        // differences are compared, because the start may have written to the log as well.
        QFile f(GetLogfilename());
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).count(QStringLiteral("EValidationViolation.WriteToLog")) : 0;
    };
    const int vorher = geloggt();
    EValidationViolation ungeloggt(QStringLiteral("ohne Log"));
    EXPECT_FALSE(FMainSharedKomponenten::FehlerBehandeln(ungeloggt));
    EXPECT_EQ(geloggt(), vorher);
    EValidationViolation mitLog(QStringLiteral("mit Log"));
    mitLog.fWriteToLog = true;
    EXPECT_FALSE(FMainSharedKomponenten::FehlerBehandeln(mitLog));
    EXPECT_EQ(geloggt(), vorher + 1);
    // Unattended: nothing is shown, every message lands in the program's log with its time.
    TSystemProxy::SetNoErrMsg(true);
    // The count before the call is also the index of the next entry. With 5 entries in the log,
    // the new one is number 5 and the count becomes 6.
    const int before = StdLog().Count();
    Exception unattended(QStringLiteral("ohne Dialog"));
    EXPECT_FALSE(FMainSharedKomponenten::FehlerBehandeln(unattended));
    TSystemProxy::SetNoErrMsg(false);
    ASSERT_EQ(StdLog().Count(), before + 1);
    EXPECT_EQ(StdLog().GetItem(before)->text(), QStringLiteral("ohne Dialog"));
}

// The hint appears only after a pause, so the test checks both sides: nothing right after
// highlighting, and the text once the pause is over. Where no hint may come, it waits longer than
// the pause before looking.
TEST_F(ShellKomponenten, FavouritesMenuShowsTheHintOfTheHighlightedEntryOnly)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    TMenuebaum* tree = FMainSharedKomponenten::Menuebaum(*main);
    ASSERT_NE(tree, nullptr);
    QMenu* fav = main->FavoritenMenue();
    ASSERT_NE(fav, nullptr);
    // Beside the favourites a new client gets.
    const int standard = fav->actions().size();
    const QList<QAction*> entries = Eintraege(tree, 2);
    ASSERT_EQ(entries.size(), 2);
    for (QAction* a : entries)
        EXPECT_TRUE(tree->FavoritUmschalten(a->objectName(), faMenu, false, 0));
    // The menu entry stands only for a user who asked for it in his display settings.
    EXPECT_FALSE(fav->menuAction()->isVisible());
    // The setting is changed in the session's user record alone and not stored. RefreshPanels()
    // lays the window out again from that record, so the menu appears without a restart.
    FibuInfo->SBenutzer()->fFavoritenlisteEinbl = true;
    main->RefreshPanels();
    ASSERT_TRUE(fav->menuAction()->isVisible());
    ASSERT_EQ(fav->actions().size(), standard + 2) << "the favourites menu holds the favourites";
    // The first two positions are used whether they hold standard favourites or the ones just
    // added. All that matters is that one Down reaches the first and another the second, one with
    // a hint text and one without.
    QAction* mitHinweis = fav->actions().at(0);
    QAction* ohneHinweis = fav->actions().at(1);
    mitHinweis->setStatusTip(QStringLiteral("Erfasst die Belege des Tages"));
    ohneHinweis->setStatusTip(QString());
    TMenuItemHint* hint = main->FavoritenHint();
    ASSERT_NE(hint, nullptr);

    activate(main);
    // The menu is opened by a click on its title in the menu bar. actionGeometry() gives a usable
    // place only for a visible entry, which is why the visibility is asserted first.
    QTest::mouseClick(main->mmMain, Qt::LeftButton, {}, main->mmMain->actionGeometry(fav->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([fav] { return fav->isVisible(); }, 3000));
    QTest::keyClick(fav, Qt::Key_Down);
    ASSERT_EQ(fav->activeAction(), mitHinweis);
    EXPECT_FALSE(hint->isVisible()) << "the hint waits for the hint pause";
    ASSERT_TRUE(QTest::qWaitFor([hint] { return hint->isVisible(); }, 3000));
    EXPECT_EQ(hint->text(), QStringLiteral("Erfasst die Belege des Tages"));
    // The hint stands 16 pixels to the right of and below the mouse pointer, even though the entry
    // was reached by keys. With the pointer at (100, 200) it appears at (116, 216).
    EXPECT_EQ(hint->pos(), QCursor::pos() + QPoint(16, 16));

    // An entry without hint shows nothing and takes the visible hint away.
    QTest::keyClick(fav, Qt::Key_Down);
    ASSERT_EQ(fav->activeAction(), ohneHinweis);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(hint->ActiveMenuItem(), nullptr);
    // The style's tool tip delay is the pause the hint waits for. Waiting 200 ms beyond it shows
    // that no hint is still to come, which a check straight after the key press could not prove.
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 200);
    EXPECT_FALSE(hint->isVisible());

    // Closing the menu hides the hint of an entry that was waiting for it.
    QTest::keyClick(fav, Qt::Key_Up);
    // Going back up makes the first entry the waiting one again, and Escape comes before its pause
    // is over. If closing the menu left the wait running, the hint would appear over a closed menu
    // during the following wait.
    ASSERT_EQ(hint->ActiveMenuItem(), mitHinweis);
    QTest::keyClick(fav, Qt::Key_Escape);
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 200);
    EXPECT_FALSE(hint->isVisible());

    // Entries of other menus have no hint window, whatever hint they carry.
    QMenu* buchen = main->HauptMenue(QStringLiteral("&Buchen"));
    ASSERT_NE(buchen, nullptr);
    QTest::mouseClick(main->mmMain, Qt::LeftButton, {}, main->mmMain->actionGeometry(buchen->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([buchen] { return buchen->isVisible(); }, 3000));
    // Every entry gets a hint text, so it does not matter which one the Down key highlights. If
    // the hint window served this menu too, it would have something to show.
    for (QAction* a : buchen->actions())
        a->setStatusTip(QStringLiteral("Hinweis"));
    QTest::keyClick(buchen, Qt::Key_Down);
    ASSERT_NE(buchen->activeAction(), nullptr);
    QTest::qWait(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay) + 200);
    EXPECT_FALSE(hint->isVisible());
    QTest::keyClick(buchen, Qt::Key_Escape);
}

// A click on the empty client area passes the focus on to the tree only when the tree is visible.
// Both cases are tried with the same click.
TEST_F(ShellKomponenten, ClientAreaWithoutAWindowHandsTheFocusToTheMenuTree)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    TMenuebaum* tree = FMainSharedKomponenten::Menuebaum(*main);
    ASSERT_NE(tree, nullptr);
    activate(main);
    ASSERT_EQ(main->MdiArea->activeSubWindow(), nullptr);
    // On the small test screen the tree starts hidden: the client area keeps its focus.
    ASSERT_FALSE(main->pnMenuTree->isVisible());
    QTest::mouseClick(main->MdiArea->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    // Nothing is supposed to happen here, so there is no condition to wait for. The short pause
    // gives a focus change that comes through the event loop the time to show itself.
    QTest::qWait(50);
    EXPECT_EQ(QApplication::focusWidget(), main->MdiArea);

    main->pnMenuTree->show();
    // The focus is first put into the search field, so that the tree having it afterwards can only
    // be the effect of the click. The handover is awaited, as it need not happen within the click
    // itself.
    tree->edTreeSearch->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), tree->edTreeSearch);
    QTest::mouseClick(main->MdiArea->viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_TRUE(QTest::qWaitFor([tree] { return QApplication::focusWidget() == tree->tvMainMenu; }, 2000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : std::string("none"));
}

// The settings are spread over two records: the colours are in the user's record of the client,
// and the hidden menu and favourites bar in the user's record of the system. Both are stored, and
// the restart then has to apply them.
TEST_F(ShellKomponenten, DisplaySettingsOfTheUserColourTheClientAreaAndTheBarsAtTheNextStart)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    ASSERT_NE(mandantInfo, nullptr);
    TMBenutzer* b = mandantInfo->Benutzer();
    ASSERT_NE(b, nullptr);
    TMainStatusBar* bar = FMainSharedKomponenten::Statusleiste(*main);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->MandantFarbe().isValid()) << "without a choice the bar keeps its own colour";
    // One pixel of the drawn client area serves as evidence, taken at the same place before and
    // after. It must stay clear of any child window.
    const QColor ohneWahl = main->MdiArea->viewport()->grab().toImage().pixelColor(60, 60);
    EXPECT_TRUE(main->mmMain->isVisible());
    EXPECT_TRUE(main->atbFavoriten->isVisible());

    // The user's choices as his display settings store them (colours as 0x00BBGGRR).
    b->GetPB()->Curr();
    b->fHintergrundFarbeAktv = true;
    // With blue in the highest of the three bytes, 0x00336699 means blue 0x33, green 0x66 and red
    // 0x99. That is QColor(0x99, 0x66, 0x33), the pixel expected after the restart.
    b->fHintergrundFarbe = 0x00336699;
    b->fStatusBarFarbeAktiv = true;
    b->fStatusBarFarbe = 0x0000CC00;
    BeginTransaction();
    b->GetPB()->Update();
    EndTransaction();
    TSBenutzer* s = FibuInfo->SBenutzer();
    s->fHauptmenueAusbl = true;
    s->fFavoritenleisteAusbl = true;
    BeginTransaction();
    s->GetPB()->Update();
    EndTransaction();
    Stop();

    ExpectLogin(QStringLiteral("Geheim-2026"), false);
    Start();
    ASSERT_TRUE(main->MandantIstOffen());
    // The status bar belongs to the window, so the pointer from the first run is no longer valid
    // and has to be fetched again.
    bar = FMainSharedKomponenten::Statusleiste(*main);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->MandantFarbe(), QColor(0x00, 0xCC, 0x00));
    const QColor mitWahl = main->MdiArea->viewport()->grab().toImage().pixelColor(60, 60);
    EXPECT_EQ(mitWahl, QColor(0x99, 0x66, 0x33));
    EXPECT_NE(mitWahl, ohneWahl);
    EXPECT_FALSE(main->mmMain->isVisible()) << "the user hides the main menu";
    EXPECT_FALSE(main->atbFavoriten->isVisible()) << "and the favourites bar";
}

// The light archive follows the opened client's settings and ends with the client.
TEST_F(ShellKomponenten, TheLightArchiveIsOnForAClientWhoseSettingsSaySo)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    EXPECT_FALSE(glbVOZeraMgr().Aktiv());
    {
        // The settings record lives in its own block and is gone before Stop() closes the client
        // it belongs to. The archive setting takes effect when the client is opened again, which
        // is why a restart follows.
        auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
        einst->SBelegarchivLITEAktivieren(true);
        einst->SBelegarchivLITEZweiSchirm(int32_t(balDrucken));
        BeginTransaction();
        einst->GetPB()->Update();
        EndTransaction();
    }
    Stop();
    EXPECT_FALSE(glbVOZeraMgr().Aktiv()) << "closed with its client";

    ExpectLogin(QStringLiteral("Geheim-2026"), false);
    Start();
    ASSERT_TRUE(main->MandantIstOffen());
    EXPECT_TRUE(glbVOZeraMgr().Aktiv());
    EXPECT_EQ(glbVOZeraMgr().ZweiSchirm, balDrucken);
    Stop();
    EXPECT_FALSE(glbVOZeraMgr().Aktiv());
}

// "Anzeige anpassen..." opens the logged-in user's own record on its page "Anzeige" alone.
TEST_F(ShellKomponenten, DisplayWindowOfTheClientAreasPopUpLaysOutMenusAndColoursAtOnce)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    activate(main);
    EXPECT_EQ(main->miAnzeigeAnpassen->text(), QStringLiteral("Anzeige anpassen..."));
    const QColor vorher = main->MdiArea->viewport()->grab().toImage().pixelColor(60, 60);
    // Clicks near the left edge at half height, where the box of a check box is. A wide check box
    // does not react to a click behind its text, so its centre would not be a reliable place.
    const auto click = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, w->height() / 2)); };

    // The handler runs inside AnzeigeAnpassenImPopup() below, while the locals of this test still
    // exist, so it can capture them by reference. An ASSERT inside it ends the handler and not the
    // test.
    ui.services.ExpectModal(QStringLiteral("fmBenutzerD"), [&](TFormBase* f) {
        auto* d = qobject_cast<TfmBenutzerD*>(f);
        ASSERT_NE(d, nullptr) << "the user window itself";
        activate(d);
        EXPECT_EQ(d->mode(), dmChange);
        EXPECT_EQ(static_cast<TSBenutzer*>(d->GetDataRec())->LAnmeldename(), QStringLiteral("ADMIN"));
        // Only the display page, and nothing that administers users.
        EXPECT_EQ(d->pcSeiten->currentWidget(), d->tsAnzeige);
        // The other pages are hidden and not removed, so they still have an index in the tab
        // widget. The check goes through the visibility of their tabs.
        for (QWidget* seite : {d->tsAllgemein, d->tsProfileUndBeschraenkungen, d->tsDiverse})
            EXPECT_FALSE(d->pcSeiten->isTabVisible(d->pcSeiten->indexOf(seite))) << seite->objectName().toStdString();
        for (QWidget* w : std::initializer_list<QWidget*> {d->cbGeloescht, d->nbDelete, d->sbPrev, d->sbNext})
            EXPECT_FALSE(w && w->isVisible()) << (w ? w->objectName().toStdString() : std::string());
        for (QAction* a : {d->miFirst, d->miPrev, d->miNext, d->miLast, d->miDelete})
            EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        TBenutzerAnzeigeFelder& felder = d->fDarstellung;
        EXPECT_EQ(QApplication::focusWidget(), felder.cbHintergrundBild);
        EXPECT_EQ(felder.lbSkalierung->text(), QStringLiteral("100 %"));
        EXPECT_FALSE(felder.tbSkalierung->isEnabled()) << "the scale is only shown";
        EXPECT_EQ(felder.cbBildDarstellungsArt->count(), 3) << "the enumeration's texts";
        // A picture that is not there is refused on its field.
        key(Qt::Key_Space);
        EXPECT_TRUE(felder.cbHintergrundBild->isChecked());
        felder.edHintergrundBildPfad->setFocus();
        type(QStringLiteral("Bilder/fehlt.png"));
        ui.services.ExpectMessage(QStringLiteral("Hintergrundbild existiert nicht!"), mrOk);
        key(Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrNone) << "the window stays open";
        EXPECT_EQ(QApplication::focusWidget(), felder.edHintergrundBildPfad);
        // The path is emptied and the picture switched off again, because the same refusal would
        // otherwise stop the F12 at the end of this handler.
        felder.edHintergrundBildPfad->clear();
        click(felder.cbHintergrundBild);
        // A colour chosen for the background switches it on.
        d->FarbeWaehlen = [](QColor& c) {
            c = QColor(0x99, 0x66, 0x33);
            return true;
        };
        click(felder.btHintergrundFarbe);
        EXPECT_TRUE(felder.cbHintergrundFarbe->isChecked());
        click(d->cbHauptmenueAusbl);
        // Hiding the favourites bar shows its entry in the menu instead, and fixes that choice.
        click(d->cbFavoritenleisteAusbl);
        // The handler never clicks this box. It is set and locked by hiding the favourites bar, so
        // the favourites stay reachable through the menu, which the main window shows after the
        // save.
        EXPECT_TRUE(d->cbFavoritenlisteEinbl->isChecked());
        EXPECT_FALSE(d->cbFavoritenlisteEinbl->isEnabled());
        key(Qt::Key_F12);
    });
    AnzeigeAnpassenImPopup();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(main->mmMain->isVisible()) << "the main menu goes at once";
    EXPECT_FALSE(main->atbFavoriten->isVisible());
    EXPECT_TRUE(main->FavoritenMenue()->menuAction()->isVisible());
    const QColor nachher = main->MdiArea->viewport()->grab().toImage().pixelColor(60, 60);
    EXPECT_EQ(nachher, QColor(0x99, 0x66, 0x33));
    EXPECT_NE(nachher, vorher);
    // Both records hold what the window showed, and so does the session.
    TSBenutzer s;
    s.SetKeyID(FibuInfo->SBenutzer()->fID);
    s.GetPB()->Get(5);
    EXPECT_TRUE(s.fHauptmenueAusbl);
    EXPECT_TRUE(s.fFavoritenleisteAusbl);
    EXPECT_TRUE(s.fFavoritenlisteEinbl);
    EXPECT_FALSE(s.fMenuebaumAusbl);
    EXPECT_TRUE(systemInfo->Benutzer()->fHauptmenueAusbl);
    TMBenutzer m;
    m.SetKeySBenutzerID(s.fID);
    m.GetPB()->Get(5);
    EXPECT_TRUE(m.fHintergrundFarbeAktv);
    // The chosen red 0x99, green 0x66 and blue 0x33 are stored with blue first, as 0x00336699.
    // This is the same form that the test of the display settings writes by hand.
    EXPECT_EQ(int32_t(m.fHintergrundFarbe), 0x00336699);
    EXPECT_FALSE(m.fHintergrundBildAktiv);

    // Cancelled without saving, the window changes nothing.
    ui.services.ExpectModal(QStringLiteral("fmBenutzerD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBenutzerD*>(f);
        activate(d);
        EXPECT_TRUE(d->cbHauptmenueAusbl->isChecked());
        // The box starts out checked from the first round, so this click clears it and gives the
        // window a change to ask about. Without a change the question would not be a test of
        // discarding anything.
        click(d->cbHauptmenueAusbl);
        // The question opens while Escape is being handled, so its answer has to be queued before
        // the key is sent. The wording must match the program's text exactly, including its two
        // spaces.
        ui.services.ExpectMessage(QStringLiteral("Änderung  speichern?"), mrNo);
        key(Qt::Key_Escape);
    });
    AnzeigeAnpassenImPopup();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(main->mmMain->isVisible());
    s.GetPB()->Get(5);
    EXPECT_TRUE(s.fHauptmenueAusbl);
}

// A user who is no administrator changes his own display there, and nothing else of his record.
TEST_F(ShellKomponenten, AUserWhoIsNoAdministratorAdjustsHisOwnDisplay)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    int32_t anna = 0;
    {
        // The new user gets the two flags for accounting and interactive log-in, but the
        // administrator flag is not set. The number is kept in a variable outside the block, since
        // the record is read again by it after the change.
        TSBenutzer b;
        b.Init();
        b.SAnmeldename(QStringLiteral("ANNA"));
        b.SName(QStringLiteral("Anna Berger"));
        b.SetzePasswort(QStringLiteral("Anna-2026"));
        b.fFibu = true;
        b.fInteraktiv_Anmelden = true;
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
        anna = b.fID;
    }
    Stop();
    // The name is typed in lower case and still finds the user stored as ANNA, whereas the
    // password is typed exactly as it was set.
    ExpectLogin(QStringLiteral("Anna-2026"), false, QStringLiteral("anna"));
    Start();
    ASSERT_TRUE(main->MandantIstOffen());
    ASSERT_EQ(FibuInfo->SBenutzer()->LAnmeldename(), QStringLiteral("ANNA"));
    activate(main);
    ASSERT_TRUE(main->mmMain->isVisible());

    ui.services.ExpectModal(QStringLiteral("fmBenutzerD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBenutzerD*>(f);
        activate(d);
        EXPECT_EQ(static_cast<TSBenutzer*>(d->GetDataRec())->LAnmeldename(), QStringLiteral("ANNA"));
        EXPECT_FALSE(d->pcSeiten->isTabVisible(d->pcSeiten->indexOf(d->tsAllgemein)));
        for (QWidget* w : d->fDarstellung.Steuerelemente())
            EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d->cbHauptmenueAusbl->isEnabled());
        EXPECT_TRUE(d->nbOk->isEnabled());
        d->cbHauptmenueAusbl->setFocus();
        key(Qt::Key_Space);
        key(Qt::Key_F12);
    });
    AnzeigeAnpassenImPopup();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(main->mmMain->isVisible()) << "the main menu goes at once";
    TSBenutzer s;
    s.SetKeyID(anna);
    s.GetPB()->Get(5);
    EXPECT_TRUE(s.fHauptmenueAusbl);
    // The save writes the user's record, so the fields that the window did not offer are compared
    // too. The administrator flag and the name must be as they were. The name is trimmed so that
    // padding does not matter.
    EXPECT_FALSE(s.fAdministrator);
    EXPECT_EQ(s.LName().trimmed(), QStringLiteral("Anna Berger"));
    EXPECT_TRUE(FibuInfo->SBenutzer()->fHauptmenueAusbl);
}

// The logged-in user who changes his own display in his user record sees it at once after OK:
// the status bar takes his colour, the client area its background.
TEST_F(ShellKomponenten, TheOwnUsersDisplayChangedInHisUserRecordIsRedrawnAtOnce)
{
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    activate(main);
    TMainStatusBar* bar = FMainSharedKomponenten::Statusleiste(*main);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->MandantFarbe().isValid());
    const QColor vorher = main->MdiArea->viewport()->grab().toImage().pixelColor(60, 60);
    // The entry is found by its object name and triggered directly, which runs the same command as
    // choosing it in the menu.
    auto* eintrag = main->findChild<QAction*>(QStringLiteral("miStammdatenSystemeinstellungenBenutzer"));
    ASSERT_NE(eintrag, nullptr);
    eintrag->trigger();
    QApplication::processEvents();
    TfmBenutzerB* liste = nullptr;
    // The command returns no window, so the list is searched for among the child windows by its
    // type. It remains null if the command opened nothing, and the ASSERT below stops the test
    // then.
    for (QMdiSubWindow* sub : main->MdiArea->subWindowList())
        if (auto* b = qobject_cast<TfmBenutzerB*>(sub->widget()))
            liste = b;
    ASSERT_NE(liste, nullptr);
    liste->lvData->setFocus();
    // Home goes to the first user in the list and Return opens it. That this is the logged-in user
    // is checked below through the name field. With further users in the database the first row
    // could be another one.
    key(Qt::Key_Home);
    key(Qt::Key_Return);
    QApplication::processEvents();
    auto* d = qobject_cast<TfmBenutzerD*>(liste->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edAnmeldename->text(), FibuInfo->SBenutzer()->LAnmeldename()) << "his own record";
    activate(d);
    d->pcSeiten->tabBar()->setFocus();
    key(Qt::Key_Right);
    ASSERT_EQ(d->pcSeiten->currentWidget(), d->tsAnzeige);
    // Both colour buttons ask the same hook, so it is set anew between them. The first colour goes
    // to the status bar and the second to the background, which shows that the two are not mixed
    // up.
    d->FarbeWaehlen = [](QColor& c) {
        c = QColor(0x11, 0x88, 0x22);
        return true;
    };
    d->fDarstellung.btStatusBarFarbe->setFocus();
    key(Qt::Key_Space);
    d->FarbeWaehlen = [](QColor& c) {
        c = QColor(0x99, 0x66, 0x33);
        return true;
    };
    d->fDarstellung.btHintergrundFarbe->setFocus();
    key(Qt::Key_Space);
    EXPECT_TRUE(d->fDarstellung.cbStatusBarFarbe->isChecked());
    EXPECT_TRUE(d->fDarstellung.cbHintergrundFarbe->isChecked());
    key(Qt::Key_F12);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bar->MandantFarbe(), QColor(0x11, 0x88, 0x22));
    // The list closed (it goes before the client does), the client area shows its new background.
    ASSERT_NE(qobject_cast<QMdiSubWindow*>(liste->parentWidget()), nullptr);
    liste->parentWidget()->close();
    // Deleting a closed window is posted as a deferred event that processEvents() does not handle
    // here by itself. Sending it explicitly removes the list before the pixel of the client area
    // is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QColor nachher = main->MdiArea->viewport()->grab().toImage().pixelColor(60, 60);
    EXPECT_EQ(nachher, QColor(0x99, 0x66, 0x33));
    EXPECT_NE(nachher, vorher);
}

// Blocks taken and released are counted and compared with each other. A new block is due only when
// the outermost transaction begins, and its release when the last level has ended.
TEST_F(ShellKomponenten, OpenTransactionKeepsTheComputerAwakeUntilItEndsOrIsAborted)
{
    int sperren = 0;
    int freigaben = 0;
    // Without a delay the release happens as soon as the transaction ends, so it can be checked on
    // the next line. The source must be set before the window is created, because the start
    // already takes blocks through it.
    FMainSharedWachHalten::NachlaufMs() = 0;
    FMainSharedWachHalten::SchlafSperreQuelle() = [&] {
        return std::make_unique<shelltest::SchlafSperreZaehler>(sperren, freigaben);
    };
    main = static_cast<TfmMainFibu*>(Programm::HauptfensterErzeugen());
    ASSERT_NE(FMainSharedWachHalten::Waechter(), nullptr);
    // Creating the window may run transactions of its own, so the checks below count from here. If
    // both counters stand at 3, the nested pair leads to 4 and 4, and the aborted pair to 5 and 5.
    const int s0 = sperren;
    const int f0 = freigaben;
    EXPECT_EQ(s0, f0) << "the start leaves no block behind";

    BeginTransaction();
    EXPECT_EQ(sperren, s0 + 1);
    BeginTransaction();
    EndTransaction();
    EXPECT_EQ(freigaben, f0) << "an inner level keeps the block";
    EXPECT_EQ(sperren, s0 + 1);
    EndTransaction();
    EXPECT_EQ(freigaben, f0 + 1);

    BeginTransaction();
    BeginTransaction();
    // One abort is enough for two levels. No EndTransaction() follows, and the release count has
    // to catch up with the blocks straight away.
    AbortTransaction();
    EXPECT_EQ(sperren, s0 + 2);
    EXPECT_EQ(freigaben, f0 + 2) << "an abort ends every level and the block with them";

    // The window is deleted within the test because the source refers to the two local counters.
    // The keeper must be gone before they are.
    delete main;
    main = nullptr;
    EXPECT_EQ(FMainSharedWachHalten::Waechter(), nullptr) << "the keeper ends with the shell";
    EXPECT_EQ(sperren, freigaben);
}

// The start's number and date formats: equal decimal and thousands separators are repaired, the
// dates are fixed, and a later change of the user's locale is not taken over.
TEST_F(ShellKomponenten, StartFixesTheFormatsAndRepairsEqualSeparators)
{
    const TLocaleZurueck zurueck;
    struct Case {
        QLocale locale;
        QChar dezimal, tausend;     // settings of a damaged locale, or none
        QChar erwartetDezimal, erwartetTausend;
    } cases[] = {
        {QLocale::c(), u'.', u'.', u',', u'.'},
        {QLocale::c(), u',', u',', u',', u'.'},
        {QLocale(QLocale::English, QLocale::UnitedStates), QChar(), QChar(), u'.', u','},
        {QLocale(QLocale::German, QLocale::Germany), QChar(), QChar(), u',', u'.'},
    };
    for (const Case& c : cases) {
        QLocale::setDefault(c.locale);
        FollowLocaleFormatSettings();
        // Only the first two cases carry separators of their own. They are written over the
        // settings taken from the locale, so both are equal before the repair. The other two test
        // that sound settings pass through unchanged.
        if (!c.dezimal.isNull()) {
            TFormatSettings kaputt = FormatSettings();
            kaputt.DecimalSeparator = c.dezimal;
            kaputt.ThousandSeparator = c.tausend;
            SetFormatSettings(kaputt);
        }
        // Fixes the formats for the rest of the run. With '.' for both separators the result is
        // ',' for decimals and '.' for thousands, while the American locale keeps '.' and ','.
        FormateFestlegen();
        const std::string fall = c.locale.name().toStdString() + " " + QString(c.dezimal).toStdString();
        EXPECT_EQ(FormatSettings().DecimalSeparator, c.erwartetDezimal) << fall;
        EXPECT_EQ(FormatSettings().ThousandSeparator, c.erwartetTausend) << fall;
        EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("DD.MM.YYYY")) << fall;
        EXPECT_EQ(FormatSettings().DateSeparator, u'.') << fall;
        EXPECT_EQ(FormatSettings().TimeSeparator, u':') << fall;
        EXPECT_EQ(FormatDateTime(FormatSettings().ShortDateFormat, TDateTime::EncodeDate(2024, 12, 24)), QStringLiteral("24.12.2024"))
            << fall;
        EXPECT_EQ(StrToDate(QStringLiteral("24.12.2024")), TDateTime::EncodeDate(2024, 12, 24)) << fall;
        // The user's locale changes while the program runs: its formats stay.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(FormatSettings().DecimalSeparator, c.erwartetDezimal) << fall;
        EXPECT_EQ(FormatSettings().ShortDateFormat, QStringLiteral("DD.MM.YYYY")) << fall;
    }
}

// The normal start checks the regional settings and the record manager before anything is
// created: a warning that is declined, or a record manager older than version 7, ends the start
// without a window.
TEST_F(ShellKomponenten, NormalStartChecksRegionalSettingsAndTheRecordManagersVersionFirst)
{
    const TLocaleZurueck zurueck;
    // Takes back the forced version and releases the global settings even if an ASSERT leaves the
    // loop. It is declared after the locale guard and so runs before it.
    struct EngineZurueck {
        ~EngineZurueck()
        {
            MkDBEngine()->FVersion = -1;
            GlobalSettingsFreigeben();
        }
    } engine;
    // The engine reports its own version, which passes.
    int16_t major = 0, minor = 0;
    char typ = 0;
    Version(major, minor, typ);
    EXPECT_EQ(major, 8);
    EXPECT_EQ(minor, 0);
    EXPECT_EQ(typ, 'U');

    // The program's own formats of the usual locales read back through those locales: no warning.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Austria), QLocale(QLocale::German, QLocale::Switzerland),
                                  QLocale(QLocale::French, QLocale::France)}) {
        QLocale::setDefault(locale);
        FollowLocaleFormatSettings();
        FormateFestlegen();
        EXPECT_TRUE(CheckRegionalSettings()) << locale.name().toStdString();
    }

    const QString produkt = VeltaraConst::ProductName();
    // The warning is compared as a whole, so each line and each empty line counts. Its end names
    // the number that was tried, 1.002,32, and the error that reading it gave.
    const QString regionText = QStringList {
        QStringLiteral("Offensichtlich sind die \"Region und Sprache\"-Einstellungen nicht korrekt."),
        QStringLiteral("Dieses Problem tritt manchmal bei Rechnern mit vorinstalliertem Windows 7-Betriebssystem auf."),
        QStringLiteral("Durch erneutes Abspeichern bzw. Zurücksetzen der \"Region und Sprache\"-Einstellungen kann dieses Problem u. U. behoben werden."),
        QStringLiteral("Wählen Sie dazu den Menüpunkt \"Systemsteuerung/Zeit, Sprache u. Region/Region und Sprache\" aus."),
        QStringLiteral("Klicken Sie auf \"Weitere Einstellungen\" und anschließend auf der Registerkarte \"Zahlen\" auf den \"Zurücksetzen\"-Button"),
        QStringLiteral("und bestätigen Sie das Hinweis-Fenster."),
        QStringLiteral("Bitte beachten Sie, dass die Änderungen erst durch Klick auf den \"OK\"-Button auch tatsächlich abgespeichert werden."),
        QStringLiteral("Wenden Sie sich bitte an das Support-Team, falls Sie weitergehende Hilfe benötigen."),
        QStringLiteral("Mit den aktuellen Einstellungen können viele Auswertungen nicht korrekt berechnet werden."),
        QString(),
        QStringLiteral("Wollen Sie die %1 trotzdem starten?").arg(produkt),
        QString(),
        QStringLiteral("1.002,32"),
        QStringLiteral("'1.002,32' ist kein gültiger Gleitkommawert"),
    }.join(u'\n');
    const QString versionText = QStringLiteral("Sie verwenden eine schon lange veraltete BTrieve Datenbankversion 6.15 N!\n"
                                               "Die %1 funktioniert damit nicht mehr.\n"
                                               "Wenden Sie sich bitte an Qxr Dorvent GmbH.")
                                    .arg(produkt);
    // The last case has both faults but lists one box. The regional settings are checked first,
    // and declining there ends the start before the version is looked at.
    struct Case {
        const char* fall;
        bool regionFalsch;   // the regional settings read numbers otherwise than the program writes them
        int16_t version;     // the record manager's major version (0: unknown)
        QStringList boxen;   // the boxes shown, with the answer to the first
        int antwort;
        bool fenster;
    } cases[] = {
        {"alles passt", false, 8, {}, 0, true},
        {"unbekannte Version", false, 0, {}, 0, true},
        {"Region, trotzdem starten", true, 8, {regionText}, IDYES, true},
        {"Region, nicht starten", true, 8, {regionText}, IDNO, false},
        {"alte Datenbank", false, 6, {versionText}, IDOK, false},
        {"Region nicht starten vor alter Datenbank", true, 6, {regionText}, IDNO, false},
    };
    TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        FollowLocaleFormatSettings();
        FormateFestlegen();
        // Settings the program took over from a locale that writes "1.002,32" while the
        // regional settings now read "1,002.32".
        if (c.regionFalsch)
            QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // These three values make up the version in the expected text: version 6, revision 15 and
        // 'N' give "6.15 N". In the other cases the revision and the letter are set as well but
        // have no effect.
        MkDBEngine()->FVersion = c.version;
        MkDBEngine()->FRevision = 15;
        MkDBEngine()->FOs = 'N';
        // The global settings are released before each case. If they exist after the start, it was
        // this start that created them, which the check on dmGlobalSettings below depends on.
        GlobalSettingsFreigeben();
        ui.services.ClearLog();
        if (!c.boxen.isEmpty())
            ui.services.ExpectMessage(c.boxen.first(), c.antwort);
        int erzeugt = 0;
        // The window is created through a function that counts its calls. This tells a start that
        // never created a window from one that created it and threw it away.
        TfmMainShared* fenster = NormalerStart([&]() -> TfmMainShared* {
            ++erzeugt;
            return Programm::HauptfensterErzeugen();
        }, false, ini);
        EXPECT_EQ(fenster != nullptr, c.fenster) << c.fall;
        EXPECT_EQ(erzeugt, c.fenster ? 1 : 0) << c.fall;
        EXPECT_EQ(dmGlobalSettings != nullptr, c.fenster) << c.fall << ": nothing is created before the checks pass";
        QStringList gezeigt;
        for (const QString& eintrag : ui.services.Log())
            if (eintrag.startsWith(QStringLiteral("MessageBox: ")))
                gezeigt << eintrag;
        // The sizes must agree before the loop below uses one index for both lists, so this is an
        // ASSERT. It also catches a second box that no case expects.
        ASSERT_EQ(gezeigt.size(), c.boxen.size()) << c.fall << ": " << gezeigt.join(u'|').toStdString();
        for (qsizetype i = 0; i < gezeigt.size(); ++i)
            EXPECT_EQ(gezeigt[i], QStringLiteral("MessageBox: %1 - Warnung %2").arg(produkt, c.boxen[i])) << c.fall;
        EXPECT_EQ(ui.services.Pending(), 0) << c.fall;
        delete fenster;
    }
}

// The profile load and save show their wait texts; form states that an earlier version saved at
// the current display scale replace their unscaled states (back at 100 %), and no such state is
// stored again.
TEST_F(ShellKomponenten, ProfileLoadShowsItsWaitTextsAndTakesOverStatesSavedAtTheCurrentScale)
{
    // The display scale is a global value, so it is returned to 100 on every way out of the test.
    // The tests that follow would otherwise start at 125 %.
    struct Zurueck {
        ~Zurueck() { glbScaledPrz = 100; }
    } zurueck;
    ErsterStart();
    ASSERT_TRUE(main->MandantIstOffen());
    ASSERT_NE(PersistentFormStates, nullptr);
    // A state with its list views' column widths.
    const auto zustand = [](const QString& name, TStateRect rect, const std::vector<std::vector<int32_t>>& listen) {
        TFormState* s = PersistentFormStates->GetFormState(name);
        s->SetFormPosSize(rect);
        for (const std::vector<int32_t>& breiten : listen)
            s->GetListViewInfos().Add().FColWidths = breiten;
    };
    // At 125 % the window is 500 wide and 250 high. Divided by 1.25 that is 400 and 200, and with
    // the corner unchanged at (100, 100) the result is {100, 100, 500, 300}. The column widths 125
    // and 250 become 100 and 200.
    zustand(QStringLiteral("fmKontenB~SCALED~125"), {100, 100, 600, 350}, {{125, 250}});
    zustand(QStringLiteral("fmKontenB"), {10, 10, 410, 210}, {{100}});
    // A state of another scale, and one of this scale with fewer lists and columns than its own.
    zustand(QStringLiteral("fmBuchenD~SCALED~150"), {0, 0, 300, 300}, {{150}});
    // The scaled state has one list with one column, the unscaled one has two lists, the second
    // with two columns. Taking it over would lose widths, so the unscaled state has to stay as it
    // is.
    zustand(QStringLiteral("fmOPB~SCALED~125"), {50, 50, 550, 550}, {{60}});
    zustand(QStringLiteral("fmOPB"), {5, 5, 405, 305}, {{80}, {70, 90}});
    Stop();

    // The scale changes between the two runs. The states are thus stored at 100 % under their
    // marked names, and the load at 125 % picks those marked with 125. The state marked 150 fits
    // neither and is emptied without being used.
    glbScaledPrz = 125;
    // The shell closes every open window on its way, the wait window too: each step gets its own.
    QStringList texte;
    // The shutdown can delete the wait window, and the QPointer then becomes null by itself. Only
    // a window that still exists is unplugged, and deleting a null pointer does nothing.
    QPointer<TWarteProtokoll> warten;
    const auto neuesWartefenster = [&] {
        if (warten)
            PlugOutWaitForm(warten);
        delete warten.data();
        warten = new TWarteProtokoll(texte);
        PlugInWaitForm(warten);
    };
    neuesWartefenster();
    ExpectLogin(QStringLiteral("Geheim-2026"), false);
    Start();
    ASSERT_TRUE(main->MandantIstOffen());
    const qsizetype laden = texte.indexOf(QStringLiteral("Lade Profile"));
    ASSERT_GE(laden, 0) << texte.join(u'|').toStdString();
    // Each search begins where the previous text was found, so the checks prove the order as well
    // as the presence. A missing text gives -1 and fails the comparison.
    const qsizetype tasten = texte.indexOf(QStringLiteral("Tastenkombinationen"), laden);
    ASSERT_GT(tasten, laden) << texte.join(u'|').toStdString();
    EXPECT_GT(texte.indexOf(QStringLiteral("Fenstereinstellungen"), tasten), tasten);

    TFormState* konten = PersistentFormStates->Find(QStringLiteral("fmKontenB"));
    ASSERT_NE(konten, nullptr);
    EXPECT_EQ(konten->PosSize(), (TStateRect {100, 100, 500, 300})) << "the scaled state at 100 %";
    ASSERT_EQ(konten->GetListViewInfos().Count(), 1);
    EXPECT_EQ(konten->GetListViewInfos().GetItem(0).FColWidths, (std::vector<int32_t> {100, 200}));
    TFormState* op = PersistentFormStates->Find(QStringLiteral("fmOPB"));
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->PosSize(), (TStateRect {5, 5, 405, 305})) << "a scaled state with fewer columns is dropped";
    for (const char* name : {"fmKontenB~SCALED~125", "fmBuchenD~SCALED~150", "fmOPB~SCALED~125"}) {
        TFormState* s = PersistentFormStates->Find(QString::fromLatin1(name));
        ASSERT_NE(s, nullptr) << name;
        // After the load the scaled states are still in memory, but emptied and marked as
        // untouched. The save skips them for that reason, and the last part of the test finds them
        // gone.
        EXPECT_FALSE(s->touched()) << name << " is no longer stored";
        TStateRect r;
        EXPECT_FALSE(s->GetFormPosSize(r)) << name << " is emptied";
    }

    // While the profile is locked nothing is saved; the end of the program saves it.
    texte.clear();
    neuesWartefenster();
    // A count above zero stops the profile from being saved, which shows in the missing wait text.
    // It has to return to 0 before Stop(), or the save at the end of the program would be left out
    // too.
    main->ProfileLockCount = 1;
    FMainSharedKomponenten::ProfilSpeichern(*main);
    EXPECT_FALSE(texte.contains(QStringLiteral("Speichere Profile")));
    main->ProfileLockCount = 0;
    Stop();
    EXPECT_TRUE(texte.contains(QStringLiteral("Speichere Profile"))) << texte.join(u'|').toStdString();
    if (warten)
        PlugOutWaitForm(warten);
    delete warten.data();

    // The next start reads the migrated state back and finds no scaled state any more.
    glbScaledPrz = 100;
    ExpectLogin(QStringLiteral("Geheim-2026"), false);
    Start();
    ASSERT_TRUE(main->MandantIstOffen());
    konten = PersistentFormStates->Find(QStringLiteral("fmKontenB"));
    ASSERT_NE(konten, nullptr);
    EXPECT_EQ(konten->PosSize(), (TStateRect {100, 100, 500, 300}));
    for (const char* name : {"fmKontenB~SCALED~125", "fmBuchenD~SCALED~150", "fmOPB~SCALED~125"})
        EXPECT_EQ(PersistentFormStates->Find(QString::fromLatin1(name)), nullptr) << name;
}

} // namespace
