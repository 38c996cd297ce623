// The accounting main window with the shell's components attached: the real log-in dialog, the
// menu tree and favourites, the status bar and the profiles, across a restart of the program.

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FAnmeldung.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuDienste.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "base/schema/DBInfo.h"
#include "datamodel/core/DMandant.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/FibuParams.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/tests/ShellDatabases.h"
#include "app/shell/tests/ShellInstallation.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/IniFiles.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/env/PluginConfig.h"

#include <QtCore/QCoreApplication>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

class ShellKomponenten : public ::testing::Test {
protected:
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
    static QString& source()
    {
        static QString s;
        return s;
    }
    void SetUp() override
    {
        shelltest::InstallationAnlegen(tmp);
        // The client's database: the compiled schema copied into its folder.
        const QString client = tmp.file(QStringLiteral("inst/FBDaten/007")) + u'/';
        QDir().mkpath(client);
        for (const QString& f : QDir(source()).entryList(QDir::Files))
            QFile::copy(QDir(source()).filePath(f), client + f);

        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FibuParams() = TFibuParams();
        ShellHooks() = TShellHooks();
        InitializeDataModelUnits();
        ui.services.SetNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        FMainSharedKomponenten::Installieren();
        // The real client open: the copied database carries the current build.
        SetBuildCount(client, DMandant::Build);
        FMainFibuDienste::Installieren();
        // Stand-ins of the fiscal-year and company dialogs: the user enters the calendar year
        // and the company of the new client and confirms.
        FMainFibuBJ::BuchungsjahrDialoge().Dialog = [](int32_t, QDate, bool, bool) {
            FMainFibuBJ::KalenderjahrAnlegen(QDate(2026, 3, 2));
            return true;
        };
        DatenbankenHooks().FirmaDialog = [](int) {
            TBaseFirma f;
            f.Init();
            f.fID = 0;
            f.GetPB()->Insert();
            return int(mrOk);
        };
    }
    void TearDown() override
    {
        delete main;
        main = nullptr;
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        FMainFibuDienste::Entfernen();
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
    void Start()
    {
        main = TFormBase::CreateForm<TfmMainFibu>();
        Application().SetMainForm(main);
        main->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    void Stop()
    {
        main->ShutdownInt();
        delete main;
        main = nullptr;
        ProgProfiles::FavoritenFreigeben();
        SharedProfiles::FreeLists();
    }
    static void activate(TFormBase* f)
    {
        f->activateWindow();
        QApplication::setActiveWindow(f);
    }
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
    // The log-in dialog as the user works it: the password (and its repetition when the first
    // administrator chooses his password), then the client number.
    void ExpectLogin(const QString& password, bool firstStart)
    {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [=](TFormBase* f) {
            activate(f);
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            dlg->edAnmeldename->setFocus();
            dlg->edAnmeldename->selectAll();
            type(QStringLiteral("admin"));
            key(Qt::Key_Tab);
            dlg->edPasswort->setFocus();
            type(password);
            if (firstStart) {
                dlg->edPasswortWdh->setFocus();
                type(password);
            }
            dlg->edMandant->setFocus();
            dlg->edMandant->selectAll();
            type(QStringLiteral("7"));
            key(Qt::Key_F12);
        });
    }
    static void AddClient()
    {
        DFibuKl::TMandant m;
        m.Init();
        m.fCode = 7;
        m.SMatchcode(QStringLiteral("MUSTER"));
        m.SOrdner(QStringLiteral("FBDaten\\007\\"));
        m.GetPB()->Insert();
    }

    qktest::TempFolder tmp;
    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
};

TEST_F(ShellKomponenten, FirstStartLogsInThroughTheDialogAndFavouritesSurviveARestart)
{
    main = TFormBase::CreateForm<TfmMainFibu>();
    AddClient();
    delete main;
    main = nullptr;
    FinalizePluginConfig();

    ExpectLogin(QStringLiteral("Geheim-2026"), true);
    Start();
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

    // The user marks an entry through its star and gives another one a shortcut.
    QAction* entry = nullptr;
    for (QTreeWidgetItemIterator it(tree->tvMainMenu); *it && !entry; ++it) {
        QAction* a = tree->AktionZuKnoten(*it);
        if (a && !a->menu() && !tree->IstFavoritKnoten(*it) && a->isEnabled() && a->isVisible())
            entry = a;
    }
    ASSERT_NE(entry, nullptr);
    const QString name = entry->objectName();
    EXPECT_TRUE(tree->FavoritUmschalten(name, faMenu, false, 0));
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
    ASSERT_EQ(fav->childCount(), 1);
    EXPECT_EQ(tree->AktionZuKnoten(fav->child(0)), tree->MenueItemSuchen(name));
    EXPECT_EQ(tree->MenueItemSuchen(name)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_J));
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(ShellKomponenten, ErrorHandlerShowsOnlyWhatNoOtherHandlerTakes)
{
    main = TFormBase::CreateForm<TfmMainFibu>();
    ui.services.ExpectMessage(QStringLiteral("kaputt"), mrOk);
    BeginTransaction();
    Exception plain(QStringLiteral("kaputt"));
    EXPECT_TRUE(FMainSharedKomponenten::FehlerBehandeln(plain));
    EXPECT_FALSE(TransactionActive()) << "the open transaction was aborted";
    EAbortWithTransaction silent(QStringLiteral("still"));
    EXPECT_FALSE(FMainSharedKomponenten::FehlerBehandeln(silent));
    // Unattended: nothing is shown, every message lands in the program's log with its time.
    TSystemProxy::SetNoErrMsg(true);
    const int before = StdLog().Count();
    Exception unattended(QStringLiteral("ohne Dialog"));
    EXPECT_FALSE(FMainSharedKomponenten::FehlerBehandeln(unattended));
    TSystemProxy::SetNoErrMsg(false);
    ASSERT_EQ(StdLog().Count(), before + 1);
    EXPECT_EQ(StdLog().GetItem(before)->text(), QStringLiteral("ohne Dialog"));
}

} // namespace
