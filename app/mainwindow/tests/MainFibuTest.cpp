// The main window on a real installation in a temporary folder: start-up with the system and
// program-global databases and the plug-ins of the early and late phases, the log-in loop and the
// client opening, the maintenance lock and exit requests with the countdown dialog, the session
// end, the hand-over of a second start and the guarded menu commands.

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/ComServer.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/shell/FibuParams.h"
#include "base/schema/DBUtils.h"
#include "base/utils/UpdateUtils.h"
#include "base/values/Validators.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Registry.h"
#include "plugins/actions/ActionMgr.h"
#include "plugins/env/PluginConfig.h"
#include "plugins/env/PluginEnv.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QSysInfo>
#include <QtCore/QTimer>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QToolBar>

#include <gtest/gtest.h>

#include <sched.h>

namespace {

// One call of the log-in hook as the shell made it. The fixture stores it before a queued answer
// overwrites name and client, so the fields show what the shell proposed and not what was typed.
// Of the password it keeps just whether one came along.
struct LoginCall {
    QString name;
    bool passwordGiven;
    int mandant;
    bool interactive;
    int mode;
};

// Builds an installation below a temporary folder: SetUp writes the ini file and the folders,
// Create makes the window and opens the databases, ShowAndStart lets the log-in and the client
// opening run. The shell reaches log-in and clients through ShellHooks, which point at members of
// this fixture. A test therefore queues its answers first and reads logins, openedFolders and
// clientOpen afterwards.
class MainFibu : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        QDir().mkpath(tmp.file(QStringLiteral("inst/Prog")));
        // The trailing slash belongs to the value: the ini file's name is appended to it directly,
        // here and in the tests.
        ProgOrdnerINST = tmp.file(QStringLiteral("inst/Prog")) + u'/';
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        // Relative paths with Windows separators count from the base folder, the parent of Prog.
        // ".\FBSystem\" thus becomes inst/FBSystem/ and not inst/Prog/FBSystem/.
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("System"), QStringLiteral(".\\FBSystem\\"));
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), QStringLiteral(".\\FBDaten\\System\\"));
        // The two test plug-ins: one of the early, one of the late phase.
        const QString bin = QCoreApplication::applicationDirPath();
        // Count has to match the numbered entries that follow, Filename0 to LoadPhase1. The phase
        // numbers are 0 for the early and 2 for the late plug-in.
        ini.WriteInteger(QStringLiteral("Plugins"), QStringLiteral("Count"), 2);
        ini.WriteString(QStringLiteral("Plugins"), QStringLiteral("Filename0"),
                        u'"' + bin + QStringLiteral("/libqk_testplugin_early.so\""));
        ini.WriteInteger(QStringLiteral("Plugins"), QStringLiteral("Active0"), 1);
        ini.WriteInteger(QStringLiteral("Plugins"), QStringLiteral("LoadPhase0"), 0);
        ini.WriteString(QStringLiteral("Plugins"), QStringLiteral("Filename1"),
                        u'"' + bin + QStringLiteral("/libqk_testplugin_late.so\""));
        ini.WriteInteger(QStringLiteral("Plugins"), QStringLiteral("Active1"), 1);
        ini.WriteInteger(QStringLiteral("Plugins"), QStringLiteral("LoadPhase1"), 2);
        QDir().mkpath(tmp.file(QStringLiteral("inst/FBSystem")));
        QDir().mkpath(tmp.file(QStringLiteral("inst/FBDaten/System")));

        // From here on process-wide state is put back to its start values. An earlier test in the
        // same process may have ended the program, set an exit code or filled the parameters, and
        // a leftover terminated flag would make this test's checks of Terminated() meaningless.
        Application().ResetTerminated();
        TSystemProxy::SetNoErrMsg(false);
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FibuParams() = TFibuParams();
        ShellHooks() = TShellHooks();
        InitializeDataModelUnits();
        // The clock stands at a fixed moment until a test moves it with Advance. Time points
        // computed from Now() and the waiting times of the session check therefore do not depend
        // on how fast the test runs.
        ui.services.SetNow(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));

        // Takes one of three ways. An interactive call with a queued answer gets that answer
        // written into its reference parameters; an interactive call without one counts as
        // cancelled; a call that is not interactive, or has the mode amOhneDialog, goes on with
        // the name and password the shell passed in. The lambda captures the fixture, so it has to
        // be gone from ShellHooks before the fixture is.
        ShellHooks().MandantAnmelden = [this](QString& name, QString& pw, int& mandant, bool, bool interactive,
                                              int mode) {
            logins.push_back({name, !pw.isEmpty(), mandant, interactive, mode});
            // The stand-in of the log-in dialog: the user types name, password and client.
            if (mode != amOhneDialog && interactive && !dialogAnswers.empty()) {
                name = dialogAnswers.front().name;
                pw = dialogAnswers.front().password;
                mandant = dialogAnswers.front().mandant;
                // An answer serves one call. A test that expects the log-in to be repeated queues
                // one answer per round, and the round after the last answer is the cancelled one.
                dialogAnswers.erase(dialogAnswers.begin());
            } else if (mode != amOhneDialog && interactive) {
                return 2; // the dialog was cancelled
            }
            // Name and password are checked against the user table by the real routine, so a wrong
            // password in an answer fails here. The hook reports 1 for success and 2 for a refused
            // or cancelled log-in.
            return FibuInfo->Anmelden(name, pw) ? 1 : 2;
        };
        // The exception leaves before anything is recorded: a client that failed to open neither
        // appears in openedFolders nor sets clientOpen.
        ShellHooks().MandantOeffnen = [this](const QString& folder) {
            if (failOpen)
                throw Exception(QStringLiteral("Mandant kaputt"));
            openedFolders << folder;
            clientOpen = true;
        };
        ShellHooks().MandantSchliessen = [this] { clientOpen = false; };
        ShellHooks().MandantOffen = [this] { return clientOpen; };
    }

    void TearDown() override
    {
        // The window goes first, while the hooks and the data model still exist, because its
        // destruction closes the client through MandantSchliessen and then the databases. Tests
        // that delete the window themselves set main to null, which makes this delete do nothing.
        delete main;
        main = nullptr;
        // A test that stopped at a failed assertion may have left its transaction open; it is
        // ended before the data model units are taken down.
        AbortAnyTransaction();
        ShellHooks() = TShellHooks();
        FinalizeDataModelUnits();
        FinalizePluginConfig();
        ProgOrdnerINST.clear();
        ProgBasisOrdnerINST.clear();
        TSystemProxy::SetNoErrMsg(false);
        Application().ResetTerminated();
        // Checked last, so that unexpected dialogs and messages during the window's destruction
        // count as well.
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
    }

    // Start-up runs inside the creation of the form: directly afterwards DatabasesOpen() can be
    // asked. The log-in does not happen here, it waits for ShowAndStart. That leaves a gap in
    // which a test can insert users and clients into the open databases.
    void Create()
    {
        main = TFormBase::CreateForm<TfmMainFibu>();
        Application().SetMainForm(main);
        // Apart from the first-start test the installation's administrator exists with his password.
        if (!firstStart) {
            // This block needs open databases. Tests whose start is refused set firstStart as
            // well, although they are not about a first start, so that no user record is touched
            // while the tables are closed.
            FAnmeldung::ErstenBenutzerAnlegen();
            TSBenutzer u;
            u.SetKeyAnmeldename(QStringLiteral("ADMIN"));
            u.GetPB()->Get(5);
            u.SetzePasswort(QStringLiteral("admin-passwort"));
            u.GetPB()->Update();
        }
    }

    // Inserts without looking for an existing record, so a login is added once per installation,
    // even when the test creates the window several times. The defaults give an administrator with
    // the accounting right; the interactive log-in is set in either case.
    static void AddUser(const QString& login, const QString& password, bool admin = true, bool fibu = true)
    {
        TSBenutzer u;
        u.SAnmeldename(login);
        u.SName(QStringLiteral("Name ") + login);
        u.fAdministrator = admin;
        u.fInteraktiv_Anmelden = true;
        u.fFibu = fibu;
        u.SetzePasswort(password);
        u.GetPB()->Insert();
    }
    // The folder is stored the way the program keeps it, relative to the base folder and with
    // backslashes. "FBDaten\007\" is later handed to the opening hook as the full path of
    // inst/FBDaten/007/. No folder is created on disk here.
    static void AddClient(int code, const QString& matchcode, const QString& folder)
    {
        DFibuKl::TMandant m;
        m.fCode = code;
        m.SMatchcode(matchcode);
        m.SOrdner(folder);
        m.GetPB()->Insert();
    }
    // Sets the moment by which the user is to leave the program, in his personal record. Time
    // points are counted in days: Now() + 0.01 is 14.4 minutes ahead, Now() + 1.0 / 24 is one
    // hour.
    static void SetTimePoint(int32_t userId, TDateTime when)
    {
        DFibuKl::TPBenutzer p;
        // With status 4 let through, a missing record is reported by status() and does not raise
        // an exception. The result decides between Update and Insert below and is read before the
        // fields are filled.
        p.GetPB()->SetStatusFilter({4});
        p.SetKeySBenutzerID(userId);
        p.GetPB()->Get(5);
        const bool found = p.GetPB()->status() == 0;
        p.fSBenutzer_ID = userId;
        p.SZeitpunkt(when);
        if (found)
            p.GetPB()->Update();
        else
            p.GetPB()->Insert();
    }
    // The log-in and the opening of the client run from the event loop once the window is shown.
    // The fixed number of rounds gives follow-up events their turn and still returns when the
    // program goes on running.
    void ShowAndStart()
    {
        main->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // A started program with ANNA logged in to client 7.
    void StartAsAnna()
    {
        // The order matters: Create opens the databases that the two inserts need, and the log-in
        // that ShowAndStart sets off has to find user, client and the queued answer.
        Create();
        AddUser(QStringLiteral("ANNA"), QStringLiteral("geheim"));
        AddClient(7, QStringLiteral("MUSTER"), QStringLiteral("FBDaten\\007\\"));
        dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
        ShowAndStart();
    }
    TDateTime Now() { return TDateTime::FromDateTime(ui.services.Now()); }

    // Declared before the other members and therefore destroyed after them, so the folder with the
    // databases outlives what still refers to it.
    qktest::TempFolder tmp;
    // Answers the program's message boxes and dialogs from a script. A test announces them with
    // ExpectMessage or ExpectModal before the step that brings them up; Pending() returns to 0
    // once they have been used.
    TScriptedUiScope ui;
    TfmMainFibu* main = nullptr;
    struct Answer {
        QString name, password;
        int mandant;
    };
    // What the user types, one element per interactive log-in, taken from the front. An empty list
    // means that he cancels.
    std::vector<Answer> dialogAnswers;
    std::vector<LoginCall> logins;
    QStringList openedFolders;
    bool clientOpen = false;
    // Makes the opening hook throw for whatever client is asked for.
    bool failOpen = false;
    // Leaves the installation's administrator without a password in Create. It has to be set
    // before Create is called.
    bool firstStart = false;
};

} // namespace

TEST_F(MainFibu, StartsLogsInOpensTheClientAndCallsPluginsByName)
{
    Create();
    ASSERT_TRUE(main->DatabasesOpen());
    EXPECT_EQ(main->SystemOrdner(), tmp.file(QStringLiteral("inst/FBSystem/")));
    // Both phases are loaded and their public functions reach each other by name.
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("TESTLATE.QUADRUPLE"), {QVariant(3)}).toInt(), 12);

    AddUser(QStringLiteral("ANNA"), QStringLiteral("geheim"));
    AddClient(7, QStringLiteral("MUSTER"), QStringLiteral("FBDaten\\007\\"));
    // Name and client given at the start. The hook records them before the answer is applied, so
    // the checks of logins[0] below prove that the start parameters reach the log-in as its
    // proposal.
    FibuParams().Anmeldename = QStringLiteral("ANNA");
    FibuParams().Mandant = 7;
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
    ShowAndStart();

    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].mode, amErsteAnmeldung);
    EXPECT_TRUE(logins[0].interactive);
    EXPECT_EQ(logins[0].name, QStringLiteral("ANNA"));
    EXPECT_EQ(logins[0].mandant, 7);
    EXPECT_FALSE(Application().Terminated());
    ASSERT_EQ(openedFolders.size(), 1);
    // The stored folder with backslashes arrives as an absolute path with a slash at its end,
    // resolved below inst/ and not below inst/Prog/.
    EXPECT_EQ(openedFolders[0], tmp.file(QStringLiteral("inst/FBDaten/007/")));
    EXPECT_TRUE(main->tbAktBuchungsjahr->isVisible());
    EXPECT_TRUE(Application().Title().endsWith(QStringLiteral(" [7 MUSTER | ANNA]")));
    EXPECT_EQ(main->AngemeldeterBenutzer(), QStringLiteral("ANNA"));
    EXPECT_EQ(ShellState(), ssRunning);
    // The main menu stands in its designed order, the service entries hidden.
    const QList<QAction*> top = main->mmMain->actions();
    ASSERT_GE(top.size(), 16);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&Favoriten"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("&Buchen"));
    EXPECT_FALSE(main->HauptMenue(QStringLiteral("Intern"))->menuAction()->isVisible());
}

TEST_F(MainFibu, FailedFirstLogInEndsTheRunAndUnattendedRunsReportIt)
{
    Create();
    AddUser(QStringLiteral("ANNA"), QStringLiteral("geheim"));
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("falsch"), 7});
    ShowAndStart();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_TRUE(openedFolders.isEmpty());
    EXPECT_FALSE(main->BenutzerAngemeldet());
    // An attended run that ends because the user could not log in is not an error to the caller;
    // the exit code stays 0. The second half shows the difference for a run without a user.
    EXPECT_EQ(RunExitCode(), 0);

    // The same in an unattended run ends with exit code 2.
    delete main;
    main = nullptr;
    // Terminated flag and shell state survive the deleted window. Without the reset the second
    // start would begin as a program that has already ended.
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    FibuParams().Action = QStringLiteral("Irgendwas");
    TSystemProxy::SetNoErrMsg(true);
    Create();
    ShowAndStart();
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(RunExitCode(), 2);
}

TEST_F(MainFibu, ClientThatFailsToOpenAsksForTheLogInAgain)
{
    Create();
    AddUser(QStringLiteral("ANNA"), QStringLiteral("geheim"));
    AddClient(7, QStringLiteral("MUSTER"), QStringLiteral("FBDaten\\007\\"));
    // Two different failures, then the end. Client 7 exists but the hook throws; client 8 has no
    // record, so the hook is not reached. Each shows its message and leads to a new log-in. The
    // third call finds no answer left and counts as cancelled, which makes three log-ins for two
    // answers.
    failOpen = true;
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 8}); // no such client
    ui.services.ExpectMessage(QStringLiteral("Mandant kaputt"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Mandant 8 ist nicht vorhanden!"), mrOk);
    ShowAndStart();
    EXPECT_EQ(logins.size(), 3u);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(main->tbAktBuchungsjahr->isVisible());
    EXPECT_FALSE(TransactionActive());
}

TEST_F(MainFibu, MaintenanceLockStopsTheStartWithACountdownUnlessTheConfiguredCodePasses)
{
    Create();
    // Create has started the shell already. It is shut down so that the lock can be written into
    // the databases directly and the following calls of Startup meet it from the beginning.
    main->ShutdownInt();
    DSystem::OpenDB(tmp.file(QStringLiteral("inst/FBSystem")));
    DFibu::OpenDB(tmp.file(QStringLiteral("inst/FBDaten/System")));
    // The time point under this id, and not one under a user of the test, is what makes Startup
    // refuse below. It lies an hour ahead and already blocks.
    SetTimePoint(2147483647, Now() + 1.0 / 24);
    DFibu::CloseDB();
    DSystem::CloseDB();

    // The elevated restart's code passes the lock only while it equals the installation's
    // setting; without the setting no code passes, the former built-in one neither.
    const QString ini = ProgOrdnerINST + QStringLiteral("Bravell.ini");
    // SperrcodeGilt follows the ini file as it stands at the call, so the setting can change
    // between two checks without a new start. Traced: a missing key and an empty value refuse the
    // given code, an empty code does not match the empty value, and "anders" lets just "anders"
    // pass.
    TIniFile(ini).DeleteKey(QStringLiteral("Wartung"), QStringLiteral("Sperrcode"));
    FibuParams().Sperrcode = QStringLiteral("TORBLAU");
    EXPECT_FALSE(TfmMainShared::SperrcodeGilt(QStringLiteral("TORBLAU")));
    TIniFile(ini).WriteString(QStringLiteral("Wartung"), QStringLiteral("Sperrcode"), QString());
    EXPECT_FALSE(TfmMainShared::SperrcodeGilt(QStringLiteral("TORBLAU")));
    EXPECT_FALSE(TfmMainShared::SperrcodeGilt(QString()));
    TIniFile(ini).WriteString(QStringLiteral("Wartung"), QStringLiteral("Sperrcode"), QStringLiteral("anders"));
    EXPECT_FALSE(TfmMainShared::SperrcodeGilt(QStringLiteral("TORBLAU")));
    EXPECT_TRUE(TfmMainShared::SperrcodeGilt(QStringLiteral("anders")));
    FibuParams().Sperrcode = QStringLiteral("anders");
    // The time point is still stored; it is the matching code in the parameters that lets this
    // start through. With the code cleared, the same databases refuse the next one.
    EXPECT_TRUE(main->Startup());
    main->ShutdownInt();

    FibuParams().Sperrcode.clear();
    EXPECT_FALSE(main->Startup());
    // A refused start returns with the databases closed again and exit code 3. The dialog that
    // explains it comes later from the event loop, which is why it is announced after this call.
    EXPECT_EQ(RunExitCode(), 3);
    EXPECT_FALSE(main->DatabasesOpen());
    bool seen = false;
    ui.services.ExpectModal(QStringLiteral("fmProgBeendenD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmProgBeendenD*>(f);
        seen = true;
        EXPECT_TRUE(d->fAnmeldungVerhindern);
        EXPECT_TRUE(d->lbText2->text().contains(QStringLiteral("Die Anmeldung ist blockiert")));
        EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Zeit bis zum automatischen Beenden: 20 Sekunden"));
        // The user confirms with Enter on the dialog.
        d->nbOk->setFocus();
        QTest::keyClick(d->nbOk, Qt::Key_Return);
        // Sets the result directly where the key press has not produced one, since the dialog
        // needs a result to end.
        if (d->ModalResult() == mrNone)
            d->SetModalResult(mrOk);
    });
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(seen);
    // Confirming the dialog does not stop the countdown. It still stands at 20, and the 20 direct
    // calls of the timer routine below take it to zero without 20 seconds of waiting.
    EXPECT_EQ(main->CountDown(), 20);
    // The countdown goes on without the dialog and ends the program at zero.
    for (int i = 0; i < 20; ++i)
        main->tiBeendenTimer();
    EXPECT_TRUE(Application().Terminated());
}

// The system info may keep a base folder of its own, named in the ini file; the clients stay
// below the installation's, also when the shell starts again. The update server's address and the
// installer's product code are the ini file's too.
TEST_F(MainFibu, TheSystemInfosOwnBaseFolderLeavesTheClientsBelowTheInstallation)
{
    Create();
    ASSERT_NE(systemInfo, nullptr);
    const QString mandanten = systemInfo->MandantBasisOrdner();
    ASSERT_EQ(mandanten, systemInfo->Basisordner());
    main->ShutdownInt();
    const QString ini = ProgOrdnerINST + QStringLiteral("Bravell.ini");
    // Relative to the base folder inst/ as well: "..\Anderswo\" leads to the folder Anderswo
    // beside inst/, and the path read back is cleaned and ends with a slash.
    TIniFile(ini).WriteString(QStringLiteral("Pfade"), QStringLiteral("SystemInfo_BasisOrdner"), QStringLiteral("..\\Anderswo\\"));
    TIniFile(ini).WriteString(QStringLiteral("Pfade"), QStringLiteral("ZASURL"), QStringLiteral("https://aktualisierung.example/zas"));
    TIniFile(ini).WriteString(QStringLiteral("MSI"), QStringLiteral("ProductCode"), QStringLiteral("{FB000000-0000-4000-8000-000000000001}"));
    // The second round matters because the first start has already moved the system info's base
    // folder. Were the client base taken from that moved value, it would differ from mandanten in
    // round two.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(main->Startup());
        ASSERT_NE(systemInfo, nullptr);
        EXPECT_EQ(systemInfo->Basisordner(), QDir(tmp.file(QStringLiteral("Anderswo"))).absolutePath() + u'/');
        EXPECT_EQ(systemInfo->MandantBasisOrdner(), mandanten);
        EXPECT_EQ(AltZASURL, QStringLiteral("https://aktualisierung.example/zas"));
        EXPECT_EQ(ProgProductCode, QStringLiteral("{FB000000-0000-4000-8000-000000000001}"));
        main->ShutdownInt();
    }
    TIniFile(ini).DeleteKey(QStringLiteral("Pfade"), QStringLiteral("SystemInfo_BasisOrdner"));
    TIniFile(ini).DeleteKey(QStringLiteral("MSI"), QStringLiteral("ProductCode"));
    AltZASURL.clear();
    ASSERT_TRUE(main->Startup());
    EXPECT_TRUE(ProgProductCode.isEmpty());
    EXPECT_EQ(systemInfo->Basisordner(), mandanten) << "without the setting the base folder is the installation's";
}

// A local copy that the launcher made works with its source installation: its folders, its ini
// file and its databases. A copy that names no source keeps its own folders.
TEST_F(MainFibu, ALocalCopyOfTheLauncherWorksWithItsSourceInstallation)
{
    const QString quelle = ProgOrdnerINST;
    const QString lokal = tmp.file(QStringLiteral("lokal/Prog")) + u'/';
    QDir().mkpath(lokal);
    // The two LAUNCH entries work together: SIDE marks the folder as a copy and SOURCE names the
    // installation it came from. SOURCE alone is removed further down to get a copy without a
    // source.
    TIniFile(lokal + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("LAUNCH"), QStringLiteral("SIDE"), QStringLiteral("DESTINATION"));
    TIniFile(lokal + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("LAUNCH"), QStringLiteral("SOURCE"), quelle);
    // Only a copy without source reads these.
    TIniFile(lokal + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("Pfade"), QStringLiteral("ZASURL"), QStringLiteral("https://lokal.example/zas"));
    // Absolute paths, because the copy's own base folder is lokal/ and relative ones would point
    // to databases that do not exist there.
    TIniFile(lokal + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("Pfade"), QStringLiteral("System"), tmp.file(QStringLiteral("inst/FBSystem")));
    TIniFile(lokal + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), tmp.file(QStringLiteral("inst/FBDaten/System")));
    ProgOrdnerINST = lokal;
    Create();
    // The start itself moves the global program folder from the copy to the source. Whatever is
    // derived afterwards, such as the base folder and the ini file, follows from that.
    EXPECT_EQ(ProgOrdnerINST, quelle);
    EXPECT_EQ(ProgBasisOrdnerINST, tmp.file(QStringLiteral("inst")) + u'/');
    EXPECT_EQ(main->SystemOrdner(), tmp.file(QStringLiteral("inst/FBSystem")) + u'/');
    EXPECT_TRUE(main->DatabasesOpen());
    EXPECT_NE(AltZASURL, QStringLiteral("https://lokal.example/zas")) << "the ini file is the source's";
    // Started again, the shell stays with the source.
    main->ShutdownInt();
    ASSERT_TRUE(main->Startup());
    EXPECT_EQ(ProgOrdnerINST, quelle);

    main->ShutdownInt();
    TIniFile(lokal + QStringLiteral("Bravell.ini")).DeleteKey(QStringLiteral("LAUNCH"), QStringLiteral("SOURCE"));
    // Has to be set again, since the earlier starts left the source's folder in the global. With
    // SOURCE gone the start keeps lokal/Prog/, and the base folder becomes its parent lokal/.
    ProgOrdnerINST = lokal;
    ASSERT_TRUE(main->Startup());
    EXPECT_EQ(ProgOrdnerINST, lokal);
    EXPECT_EQ(ProgBasisOrdnerINST, tmp.file(QStringLiteral("lokal")) + u'/');
    EXPECT_EQ(AltZASURL, QStringLiteral("https://lokal.example/zas"));
    AltZASURL.clear();
}

// The update archives name the installation's folders by variable: the start registers them,
// each folder under its own name, and again after the shell started anew.
TEST_F(MainFibu, TheStartNamesTheInstallationsFoldersForTheUpdateArchives)
{
    Create();
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        const QString basis = tmp.file(QStringLiteral("inst")) + u'/';
        const struct {
            QString file, stored;
        } rows[] = {
            {ProgOrdnerINST + QStringLiteral("Bravell.ini"), QStringLiteral("<Prog>Bravell.ini")},
            {ProgImportOrdnerUSR + QStringLiteral("Kunden.txt"), QStringLiteral("<Import>Kunden.txt")},
            {ProgExportOrdner + QStringLiteral("Journal.csv"), QStringLiteral("<Export>Journal.csv")},
            {basis + QStringLiteral("FBSystem/System.mkd"), QStringLiteral("<Basis>FBSystem/System.mkd")},
        };
        for (const auto& row : rows) {
            EXPECT_EQ(TArchive::InsertVar(row.file), row.stored);
            QString back = row.stored;
            // ExpandVar replaces the variable in its argument and returns whether it succeeded,
            // hence the copy of the stored name.
            ASSERT_TRUE(TArchive::ExpandVar(back));
            EXPECT_EQ(back, row.file);
        }
        QString dot = QStringLiteral("<.>");
        ASSERT_TRUE(TArchive::ExpandVar(dot));
        // This variable stands for the program folder without its closing slash, unlike the
        // others, whose folders end with one.
        EXPECT_EQ(dot, ProgOrdnerINST.chopped(1));
        main->ShutdownInt();
        ASSERT_TRUE(main->Startup());
    }
    // The registered folders are process-wide and point into this test's temporary folder, so they
    // are dropped before that folder goes.
    TArchive::ClearDirToVar();
}

namespace {
// The processors the calling thread may run on. Process id 0 means the caller in
// sched_getaffinity, and the set is cleared first so that it holds no random bits if the call
// fails.
cpu_set_t ProzessorenJetzt()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof(set), &set);
    return set;
}
} // namespace

// [CPU] binds the program to the processors of its mask, only on the computer it names and
// only with a mask other than -1.
TEST_F(MainFibu, TheStartBindsTheProgramToTheConfiguredProcessorsOfItsComputer)
{
    const cpu_set_t vorher = ProzessorenJetzt();
    int erster = 0;
    // Finds the lowest processor this process may use, since the mask has to name one that is
    // really available. With processors 2 and 3 allowed, erster is 2 and the mask 1 << 2 = 4. On a
    // single processor a bound and an unbound program would look alike, so the test is skipped
    // there.
    while (erster < 32 && !CPU_ISSET(erster, &vorher))
        ++erster;
    if (erster == 32 || CPU_COUNT(&vorher) < 2)
        GTEST_SKIP() << "the test needs two processors, the first one among the first 32";
    Create();
    const QString ini = ProgOrdnerINST + QStringLiteral("Bravell.ini");
    const int maske = 1 << erster;
    const struct {
        QString computer;
        int maske;
        bool gebunden;
    } rows[] = {
        {QSysInfo::machineHostName().toUpper(), maske, true},
        {QSysInfo::machineHostName(), -1, false},
        {QStringLiteral("ANDERER-RECHNER"), maske, false},
        {QString(), maske, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.computer.toStdString() + " " + std::to_string(row.maske));
        TIniFile(ini).WriteString(QStringLiteral("CPU"), QStringLiteral("Computername"), row.computer);
        TIniFile(ini).WriteInteger(QStringLiteral("CPU"), QStringLiteral("AffinityMask"), row.maske);
        main->ShutdownInt();
        ASSERT_TRUE(main->Startup());
        const cpu_set_t jetzt = ProzessorenJetzt();
        if (row.gebunden) {
            EXPECT_EQ(CPU_COUNT(&jetzt), 1);
            EXPECT_TRUE(CPU_ISSET(erster, &jetzt));
        } else {
            EXPECT_TRUE(CPU_EQUAL(&jetzt, &vorher));
        }
        // The binding applies to the running test process and would outlast the shutdown. Without
        // the reset, the next row would compare against a mask still narrowed to one processor.
        sched_setaffinity(0, sizeof(vorher), &vorher);
    }
}

// A failure while the main window goes away has nobody to show it to: its details stay in the
// user's "Bravell.exc", a record-manager failure with its status, operation, file and table, and
// the databases are closed all the same.
TEST_F(MainFibu, AFailureWhileTheWindowGoesAwayIsKeptInTheExceptionFileAndClosesTheDatabases)
{
    const QByteArray xdgVorher = qgetenv("XDG_DATA_HOME");
    // Sends the user's data folder into the temporary one, so that the exception file is written
    // and read there and the real one stays untouched. It has to happen before the file name is
    // asked for.
    qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("daten")).toUtf8());
    const QString datei = TfmMainFibu::AusnahmeDateiName();
    EXPECT_EQ(datei, tmp.file(QStringLiteral("daten")) + QStringLiteral("/Veltara/Bravell.exc"));
    const struct {
        std::function<void()> wirft;
        QString ersteZeile;
        QStringList satzZeilen;
    } rows[] = {
        {[] { throw Exception(QStringLiteral("Mandant klemmt")); }, QStringLiteral("Mandant klemmt"), {}},
        {[] {
             auto* c = new TMkContext;
             c->fStatus = 4;
             c->fOp = 5;
             c->fFileName = QStringLiteral("BUCHUNG.MKD");
             c->fTableName = QStringLiteral("Buchung");
             throw EMkError(c);
         },
         QString(),
         {QStringLiteral("Status: ") + GetStatusStr(4), QStringLiteral("OP: ") + GetOperationStr(5),
          QStringLiteral("File: BUCHUNG.MKD"), QStringLiteral("Table: Buchung")}},
    };
    bool erster = true;
    for (const auto& row : rows) {
        // Removes the previous row's file, so that the lines read below come from this row's
        // failure.
        QFile::remove(datei);
        if (erster) {
            StartAsAnna();
        } else {
            // The second row starts on the same databases. StartAsAnna would insert ANNA and
            // client 7 again, so just the window and the answer are made anew.
            main = TFormBase::CreateForm<TfmMainFibu>();
            Application().SetMainForm(main);
            dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
            ShowAndStart();
        }
        erster = false;
        ASSERT_TRUE(clientOpen);
        // Replaced after the client is open, so the start is not disturbed. The exception then
        // arises inside the window's destructor, must not leave it, and must not keep the two
        // database units from closing.
        ShellHooks().MandantSchliessen = row.wirft;
        delete main;
        main = nullptr;
        EXPECT_FALSE(*DSystem::Unit().global);
        EXPECT_FALSE(*DFibu::Unit().global);
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file is read as Latin-1 with Windows line ends. The first line is the message
        // itself; for the record-manager failure it is not compared, and the four lines with
        // status, operation, file and table are looked for anywhere in the file.
        const QStringList zeilen = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        ASSERT_GE(zeilen.size(), 2);
        if (!row.ersteZeile.isEmpty())
            EXPECT_EQ(zeilen.first(), row.ersteZeile);
        // The program and its version follow the message.
        EXPECT_FALSE(zeilen.filter(QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(": ")).isEmpty())
            << zeilen.join(u'|').toStdString();
        for (const QString& zeile : row.satzZeilen)
            EXPECT_TRUE(zeilen.contains(zeile)) << zeile.toStdString();
        // Puts a hook back that does not throw, and marks the client as closed by hand, because
        // the throwing one never got to it.
        ShellHooks().MandantSchliessen = [this] { clientOpen = false; };
        clientOpen = false;
    }
    qputenv("XDG_DATA_HOME", xdgVorher);
}

// The automation server's registration that starts this very program file is renewed at the
// start after asking; No keeps later starts from asking, and so does a renewed registration. One
// of another program file is left alone.
TEST_F(MainFibu, TheStartRenewsTheAutomationRegistrationOfThisProgramFileAfterAsking)
{
    const QByteArray xdgVorher = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.file(QStringLiteral("daten")).toUtf8());
    QList<QStringList> gestartet;
    const auto starterVorher = ComRegistrierungStarten();
    // Records the call and reports success, so no second program is started and nothing is really
    // registered. The lambda refers to a local list; the former starter is therefore put back at
    // the end of the test.
    ComRegistrierungStarten() = [&](const QString& program, const QStringList& args) {
        gestartet << (QStringList {program} + args);
        return true;
    };
    const TComKlasse klasse {QStringLiteral("Veltara.Fibu"), QStringLiteral("{0C1D2E3F-0000-4000-8000-00000000ABCD}")};
    TIniFile(ProgOrdnerINST + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("COM"), QStringLiteral("ProgID"), klasse.ProgID);
    TIniFile(ProgOrdnerINST + QStringLiteral("Bravell.ini")).WriteString(QStringLiteral("COM"), QStringLiteral("CLSID"), klasse.CLSID);
    const QString programm = QCoreApplication::applicationFilePath();
    const QString frage = QStringLiteral("Der COM-Server muss neu registriert werden.\r\nSoll dies jetzt durchgeführt werden?");
    // Writes and reads the user's mark for this class. As the test shows, 0 lets the check ask and
    // a No stores 2; markeJetzt returns -1 where the key does not exist.
    auto marke = [&](int wert) {
        TRegistry reg(TRegRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Veltara\\Fibu\\") + klasse.CLSID, true));
        reg.WriteInteger(QStringLiteral("IgnoreVeltaraCOMVersionUpdate"), wert);
    };
    auto markeJetzt = [&] {
        TRegistry reg(TRegRoot::CurrentUser);
        return reg.OpenKeyReadOnly(QStringLiteral("\\Software\\Veltara\\Fibu\\") + klasse.CLSID)
            ? reg.ReadInteger(QStringLiteral("IgnoreVeltaraCOMVersionUpdate")) : -1;
    };
    RegisterComServer(smRegServer, klasse, programm);
    marke(0);

    // The start itself asks; Yes starts this program to register again.
    ui.services.ExpectMessage(frage, mrYes);
    StartAsAnna();
    EXPECT_EQ(gestartet, (QList<QStringList> {{programm, QStringLiteral("-regserver")}}));
    // The mark is still 0 after Yes, since the recorded start registered nothing. That is why the
    // next check asks again and can be answered with No.
    EXPECT_EQ(markeJetzt(), 0);

    // No: asked no more.
    gestartet.clear();
    ui.services.ExpectMessage(frage, mrNo);
    main->ComServerRegistrierungPruefen(true);
    EXPECT_TRUE(gestartet.isEmpty());
    EXPECT_EQ(markeJetzt(), 2);
    main->ComServerRegistrierungPruefen(true);
    // The stored No also holds for the check that does not ask: with the mark at 2 it starts
    // nothing, while with the mark at 0 the same call renews at once.
    main->ComServerRegistrierungPruefen(false);
    EXPECT_TRUE(gestartet.isEmpty());

    // Without asking the registration is renewed at once.
    marke(0);
    main->ComServerRegistrierungPruefen(false);
    EXPECT_EQ(gestartet.size(), 1);

    // Another program file's registration stays.
    gestartet.clear();
    RegisterComServer(smRegServer, klasse, tmp.file(QStringLiteral("anderes/Bravell")));
    marke(0);
    main->ComServerRegistrierungPruefen(true);
    EXPECT_TRUE(gestartet.isEmpty());
    EXPECT_EQ(markeJetzt(), 0);

    ComRegistrierungStarten() = starterVorher;
    qputenv("XDG_DATA_HOME", xdgVorher);
}

TEST_F(MainFibu, ExitRequestCountsDownOnceAndEndsTheProgram)
{
    StartAsAnna();
    ASSERT_TRUE(main->BenutzerAngemeldet());

    // Nothing requested: a tick changes nothing.
    main->tiBeendenTimer();
    EXPECT_EQ(main->CountDown(), TfmMainShared::CountDownNone);

    // A tick during a transaction only shortens the interval.
    SetTimePoint(systemInfo->Benutzer()->fID, Now() + 0.01);
    BeginTransaction();
    main->tiBeendenTimer();
    EXPECT_EQ(main->tiBeenden->interval(), 5000);
    EXPECT_EQ(main->CountDown(), TfmMainShared::CountDownNone);
    AbortAnyTransaction();
    // Written once more after the abort, so that the request is certainly stored for the tick that
    // is to open the dialog.
    SetTimePoint(systemInfo->Benutzer()->fID, Now() + 0.01);

    int dialogs = 0;
    ui.services.ExpectModal(QStringLiteral("fmProgBeendenD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmProgBeendenD*>(f);
        ++dialogs;
        // An exit request counts from 60, while a start refused by the lock counts from 20. The
        // nested tick takes it to 59, and the progress bar shows the elapsed part, 60 - 59 = 1.
        EXPECT_EQ(main->CountDown(), 60);
        EXPECT_TRUE(d->lbText2->text().contains(QStringLiteral("Bitte die Fibu ehestmöglich beenden.")));
        // A second tick while the dialog is up counts down and starts no second dialog.
        main->tiBeendenTimer();
        EXPECT_EQ(main->CountDown(), 59);
        EXPECT_EQ(d->pbInfo->value(), 1);
        d->SetModalResult(mrOk);
    });
    main->tiBeendenTimer();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(main->tiBeenden->interval(), 1000);
    // From 59 it takes 59 more ticks to reach zero. The loop stops early once the program has
    // ended, so a countdown that runs too long fails the check below instead of looping on.
    for (int i = 0; i < 59 && !Application().Terminated(); ++i)
        main->tiBeendenTimer();
    EXPECT_TRUE(Application().Terminated());
}

TEST_F(MainFibu, UnattendedExitRequestLogsInsteadOfAskingAndEndsWithCode3)
{
    StartAsAnna();
    TSystemProxy::SetNoErrMsg(true);
    SetTimePoint(systemInfo->Benutzer()->fID, Now() + 0.01);
    // Remembers the log's length, because entries from the start may already be in it; the new one
    // has the index before. The first tick writes it and sets the exit code, the second ends the
    // program.
    const int before = StdLog().Count();
    main->tiBeendenTimer();
    EXPECT_EQ(RunExitCode(), 3);
    ASSERT_EQ(StdLog().Count(), before + 1);
    EXPECT_TRUE(StdLog().GetItem(before)->text().startsWith(QStringLiteral("Bitte die Fibu ehestmöglich beenden.")));
    main->tiBeendenTimer();
    EXPECT_TRUE(Application().Terminated());
}

TEST_F(MainFibu, SessionEndAbortsTheOpenTransactionAndClosesTheDatabases)
{
    StartAsAnna();

    BeginTransaction();
    // Inserted inside the transaction, so it exists until the session end rolls back. Client 7 was
    // stored earlier and serves below as proof that nothing else was lost.
    AddClient(8, QStringLiteral("HALB"), QStringLiteral("FBDaten\\008\\"));
    // With the transaction open the query is answered with false. The end of the session still
    // comes, and WMEndSessionFibu itself has to abort the transaction then.
    EXPECT_FALSE(main->WMQueryEndSessionFibu());
    main->WMEndSessionFibu(true);
    EXPECT_FALSE(TransactionActive());
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(ShellState(), ssTerminating);
    // The loop ends and the window goes: the databases close.
    delete main;
    main = nullptr;
    EXPECT_FALSE(*DSystem::Unit().global);
    EXPECT_FALSE(*DFibu::Unit().global);
    EXPECT_FALSE(clientOpen);
    EXPECT_EQ(RunExitCode(), 0);

    // The half-written client is not in the books.
    DSystem::OpenDB(tmp.file(QStringLiteral("inst/FBSystem")));
    DFibu::OpenDB(tmp.file(QStringLiteral("inst/FBDaten/System")));
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyCode(8);
    m.GetPB()->Get(5);
    EXPECT_EQ(m.GetPB()->status(), 4);
    m.SetKeyCode(7);
    m.GetPB()->Get(5);
    EXPECT_EQ(m.GetPB()->status(), 0);
}

TEST_F(MainFibu, HandOverOfAnotherUserAsksForHisPasswordAndNeverLogsInWithoutIt)
{
    Create();
    AddUser(QStringLiteral("ANNA"), QStringLiteral("geheim"));
    AddUser(QStringLiteral("BERT"), QStringLiteral("bert"));
    AddClient(7, QStringLiteral("MUSTER"), QStringLiteral("FBDaten\\007\\"));
    AddClient(9, QStringLiteral("ANDERER"), QStringLiteral("FBDaten\\009\\"));
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
    ShowAndStart();
    ASSERT_EQ(main->AngemeldeterBenutzer(), QStringLiteral("ANNA"));
    // Forgets the start's log-in, so that logins[0] below is the one the hand-over caused.
    logins.clear();

    THandOver h;
    // A hand-over is a line of name=value pairs separated by commas; a pair may stand in quotation
    // marks. This one names client 9 and user BERT and carries no password, so the log-in has to
    // ask.
    ASSERT_TRUE(THandOver::FromMessage(QStringLiteral("Mandant=9,Anmeldename=BERT,\"GuiAction=\""), h));
    // The dialog is cancelled: nobody else is logged in and the client stays.
    main->HandOverEmpfangen(h);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_TRUE(logins[0].interactive);
    EXPECT_FALSE(logins[0].passwordGiven);
    EXPECT_EQ(logins[0].mode, amInteraktiv);
    // The cancelled call returned before any check of a user, so ANNA's session and her client 7
    // go on. The second hand-over of the same message differs solely in the queued answer.
    EXPECT_EQ(main->AngemeldeterBenutzer(), QStringLiteral("ANNA"));
    EXPECT_EQ(openedFolders.size(), 1);

    // With his password he logs in and the handed-over client opens.
    dialogAnswers.push_back({QStringLiteral("BERT"), QStringLiteral("bert"), 9});
    main->HandOverEmpfangen(h);
    EXPECT_EQ(main->AngemeldeterBenutzer(), QStringLiteral("BERT"));
    ASSERT_EQ(openedFolders.size(), 2);
    EXPECT_EQ(openedFolders[1], tmp.file(QStringLiteral("inst/FBDaten/009/")));
}

TEST_F(MainFibu, MenuCommandsSayTheyAreNotAvailableAndGuardTheAccountingRight)
{
    Create();
    // The last argument takes the accounting right from ANNA although she is an administrator. The
    // second command below is refused for that reason: being an administrator does not replace the
    // right.
    AddUser(QStringLiteral("ANNA"), QStringLiteral("geheim"), true, false);
    AddClient(7, QStringLiteral("MUSTER"), QStringLiteral("FBDaten\\007\\"));
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
    ShowAndStart();

    QAction* erfassen = main->Aktion(QStringLiteral("miBuchungserfassung"));
    ASSERT_NE(erfassen, nullptr);
    EXPECT_EQ(erfassen->text(), QStringLiteral("&Buchungserfassung..."));
    // The message uses the caption without the ampersand that marks the shortcut key in
    // "&Buchungserfassung...".
    ui.services.ExpectMessage(QStringLiteral("\"Buchungserfassung...\" ist in dieser Version noch nicht verfügbar."), mrOk);
    erfassen->trigger();

    QAction* verarbeiten = main->Aktion(QStringLiteral("miBuchenBuchungenverarbeiten"));
    ASSERT_NE(verarbeiten, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Fibu\" ausgewählt sein!"), mrOk);
    verarbeiten->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(MainFibu, PowerAndSetupMessagesFollowTheirAnswers)
{
    StartAsAnna();

    // A suspend query during a transaction is refused.
    BeginTransaction();
    bool handled = false;
    EXPECT_EQ(main->WMPowerBroadcast(PBT_APMQUERYSUSPEND, handled), BROADCAST_QUERY_DENY);
    EXPECT_TRUE(handled);
    AbortAnyTransaction();
    // A resume without suspend does nothing.
    main->SendMessage(WM_RESUME);
    // Without a preceding suspend the resume must not log in or open the client again; the count
    // of opened folders would rise to 2.
    EXPECT_EQ(ShellState(), ssRunning);
    EXPECT_EQ(openedFolders.size(), 1);

    // The installer's query while the main window works non-modally: the update command is asked for.
    struct Aufraeumen {
        // Command registrations are process-wide and this one refers to a local counter. The
        // destructor removes it even when a failed ASSERT leaves the test early.
        ~Aufraeumen() { FMainFibuModulBefehle().remove(QStringLiteral("miAktualisieren")); }
    } aufraeumen;
    int aktualisieren = 0;
    FMainFibuModulBefehle().insert(QStringLiteral("miAktualisieren"), [&aktualisieren](TfmMainFibu*) { ++aktualisieren; });
    // An idle instance answers with the check value it was sent. The same signal gets 1 while the
    // window is hidden, and 0 when the check value does not fit.
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC0, qintptr(0xDEC0DEC0)), qintptr(0xDEC0DEC0));
    // While the window is hidden the instance counts as busy.
    main->hide();
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC0, qintptr(0xDEC0DEC0)), 1);
    // Bringing to front is not the shell's while hidden.
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC1, qintptr(0xDEC1DEC1)), 0);
    main->show();
    // An unknown combination is not the shell's.
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC0, 1), 0);
    // Only the idle instance's answer brought the update command.
    QCoreApplication::sendPostedEvents(main, TfmMainFibu::kAktualisierenNachricht);
    EXPECT_EQ(aktualisieren, 1);

    // Suspend and resume run the shutdown and log in again from the kept information. The
    // machine sleeps right after the suspend event: its posted message runs only after the resume.
    EXPECT_EQ(main->WMPowerBroadcast(PBT_APMSUSPEND, handled), 1);
    EXPECT_EQ(ShellState(), ssSuspended);
    EXPECT_EQ(main->WMPowerBroadcast(PBT_APMRESUMESUSPEND, handled), 1);
    // The suspend message is brought in by hand after the resume, the order the queue has when the
    // machine slept in between. It must not undo the pending resume: the shell stays suspended,
    // closed and disabled until the events are processed.
    QCoreApplication::sendPostedEvents(main, WM_SUSPEND);
    EXPECT_EQ(ShellState(), ssSuspended);
    EXPECT_FALSE(main->DatabasesOpen());
    EXPECT_FALSE(main->isEnabled());
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(ShellState(), ssRunning);
    EXPECT_TRUE(main->DatabasesOpen());
    EXPECT_EQ(main->AngemeldeterBenutzer(), QStringLiteral("ANNA"));
    ASSERT_EQ(openedFolders.size(), 2);
    // In this mode the hook skips the dialog and checks the name and password it is given. ANNA's
    // return therefore shows that the shell kept both over the suspend.
    EXPECT_EQ(logins.back().mode, amOhneDialog);
}

TEST_F(MainFibu, ExitEntryClosesTheWindowThroughItsPrivateMessage)
{
    StartAsAnna();
    main->miEnde->trigger();
    // The entry does not close the window within trigger(); it posts a message, and these rounds
    // deliver it.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(main->isVisible());
    EXPECT_TRUE(Application().Terminated());
}

TEST(MainFibuDisplay, TemplateClientShowsItsFolderName)
{
    // The template client 999 is shown by the last part of its folder, "999EA"; client 12 by its
    // plain number, without the leading zero of its folder "012".
    EXPECT_EQ(TfmMainFibu::MandantAnzeigeNummer(999, QStringLiteral("FBDaten\\999EA\\")), QStringLiteral("999EA"));
    EXPECT_EQ(TfmMainFibu::MandantAnzeigeNummer(12, QStringLiteral("FBDaten\\012\\")), QStringLiteral("12"));
}

// The in-house administration's installation: its menu shows and the title names its code, also
// once a client is open.
TEST_F(MainFibu, TheInHouseAdministrationsTitleNamesItsCode)
{
    // Both entries are written before the window is created, because the start reads them. The
    // code replaces the usual program name in the title, and the part with client and user follows
    // it unchanged.
    TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
    ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("EV"), QStringLiteral("C:\\EV\\"));
    ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("EV_NEU"), QStringLiteral("KRT"));
    StartAsAnna();
    EXPECT_TRUE(main->HauptMenue(QStringLiteral("&Eigenverwaltung"))->menuAction()->isVisible());
    EXPECT_EQ(Application().Title(), QStringLiteral("EV KRT [7 MUSTER | ANNA]"));
}

// 800 by 600 or less in either direction is a small screen; one pixel more in both is not.
TEST(MainFibuDisplay, ASmallScreenIsEightHundredWideOrSixHundredHighAtMost)
{
    const struct {
        int breite, hoehe;
        bool klein;
    } faelle[] = {{800, 600, true}, {801, 601, false}, {800, 1024, true}, {1920, 600, true},
                  {1024, 768, false}, {640, 480, true}};
    for (const auto& f : faelle)
        EXPECT_EQ(TfmMainFibu::KleinerBildschirm(QSize(f.breite, f.hoehe)), f.klein) << f.breite << "x" << f.hoehe;
}

TEST_F(MainFibu, ASetupsUpdateRequestOpensTheUpdateCommandOnceAndOnlyWhenIdle)
{
    StartAsAnna();
    struct Aufraeumen {
        ~Aufraeumen() { FMainFibuModulBefehle().remove(QStringLiteral("miAktualisieren")); }
    } aufraeumen;
    int gerufen = 0;
    FMainFibuModulBefehle().insert(QStringLiteral("miAktualisieren"), [this, &gerufen](TfmMainFibu* m) {
        EXPECT_EQ(m, main);
        ++gerufen;
    });
    // Idle: the answer says the program updates itself, and after this message its update
    // command runs, once.
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC1, qintptr(0xDEC1DEC1)), qintptr(0xDEC1DEC1));
    // The answer goes back to the installer before the command runs. The command waits as a posted
    // message, so a long update dialog cannot hold up the sender.
    EXPECT_EQ(gerufen, 0);
    QCoreApplication::sendPostedEvents(main, TfmMainFibu::kAktualisierenNachricht);
    EXPECT_EQ(gerufen, 1);
    // A second delivery finds nothing in the queue: one request posts one message.
    QCoreApplication::sendPostedEvents(main, TfmMainFibu::kAktualisierenNachricht);
    EXPECT_EQ(gerufen, 1);
    // Hidden (a log-in or a shut-down in progress): no cooperation and nothing runs.
    main->hide();
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC1, qintptr(0xDEC1DEC1)), 0);
    QCoreApplication::sendPostedEvents(main, TfmMainFibu::kAktualisierenNachricht);
    EXPECT_EQ(gerufen, 1);
    main->show();
    // A wrong check value is no request.
    EXPECT_EQ(main->SendMessage(WM_SETUPSIGNAL, 0xDEC1, 7), 0);
    QCoreApplication::sendPostedEvents(main, TfmMainFibu::kAktualisierenNachricht);
    EXPECT_EQ(gerufen, 1);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(MainFibu, NewInstallationHasOneAdministratorWhoCannotLogInBeforeHisPasswordIsChosen)
{
    // An unattended first start with the program's own log-in routine: the installation gets its
    // administrator, nobody logs in as him while no password is chosen, and the run ends with 2.
    firstStart = true;
    // Replaces the fixture's hook with the program's own routine, so dialogAnswers and logins play
    // no part in this test. It has to follow SetUp, which installed the other one.
    ShellHooks().MandantAnmelden = FAnmeldung::MandantAnmelden;
    FibuParams().Anmeldename = QStringLiteral("ADMIN");
    FibuParams().Mandant = 7;
    FibuParams().Action = QStringLiteral("Export");
    TSystemProxy::SetNoErrMsg(true);
    Create();
    AddClient(7, QStringLiteral("MUSTER"), QStringLiteral("FBDaten\\007\\"));
    // The routine needs the password chosen: it asks, and the run has nobody to answer.
    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [](TFormBase* f) {
        auto* d = static_cast<TfmAnmeldung*>(f);
        EXPECT_EQ(d->edAnmeldename->text(), QStringLiteral("ADMIN"));
        EXPECT_TRUE(d->NeuesPasswortNoetig());
        // Leaves the dialog without choosing a password. The log-in fails, and as the run is
        // unattended it ends with code 2 and opens no client.
        d->SetModalResult(mrCancel);
    });
    ShowAndStart();
    EXPECT_EQ(RunExitCode(), 2);
    EXPECT_FALSE(main->BenutzerAngemeldet());
    EXPECT_TRUE(openedFolders.isEmpty());
    TSBenutzer u;
    u.SetKeyAnmeldename(QStringLiteral("ADMIN"));
    u.GetPB()->Get(5);
    EXPECT_TRUE(u.fAdministrator);
    EXPECT_TRUE(u.fInteraktiv_Anmelden);
    // The record exists with its rights but holds no password hash. An empty password must not
    // match that state, or anybody could log in as the administrator.
    EXPECT_FALSE(u.PasswortIstHash());
    EXPECT_FALSE(u.PasswortPruefen(QString()));
}

TEST_F(MainFibu, SameUserActiveElsewhereEndsThisSessionAfterTwoMinutes)
{
    StartAsAnna();
    ASSERT_TRUE(main->BenutzerAngemeldet());
    const int32_t id = systemInfo->Benutzer()->fID;
    // Acts as a second log-in of the same user: it changes the activity counter in his stored
    // record, which then no longer agrees with the one this session remembers.
    auto otherLogIn = [&] {
        DFibuKl::TPBenutzer p;
        p.SetKeySBenutzerID(id);
        p.GetPB()->Get(5);
        p.fAktivzaehler -= 5;
        p.GetPB()->Update();
    };

    // Nothing changed: the check passes quietly.
    main->SitzungUeberwachen();
    EXPECT_FALSE(Application().Terminated());

    otherLogIn();
    ui.services.Advance(21000);
    ui.services.ExpectMessage(QStringLiteral("Benutzer \"ANNA\" ist wiederholt aktiv!\nFibu wird in 2 Minuten beendet."), mrOk);
    main->SitzungUeberwachen();
    EXPECT_EQ(ui.services.Pending(), 0);
    // The two minutes count from the warning. After 60 s the program still runs; another 61 s make
    // 121 s, just past the 120 s, and the next check ends it.
    ui.services.Advance(60000);
    main->SitzungUeberwachen();
    EXPECT_FALSE(Application().Terminated());
    ui.services.Advance(61000);
    ui.services.ExpectMessage(QStringLiteral("Benutzer \"ANNA\" ist wiederholt aktiv!\nFibu wird beendet."), mrOk);
    main->SitzungUeberwachen();
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(ShellState(), ssTerminating);
}

TEST_F(MainFibu, SessionOfAUserWithoutInteractiveLogInRegistersAgain)
{
    StartAsAnna();
    ASSERT_TRUE(main->BenutzerAngemeldet());
    const int32_t id = systemInfo->Benutzer()->fID;
    {
        TSBenutzer u;
        u.SetKeyID(id);
        u.GetPB()->Get(5);
        // Without the interactive log-in the same counter difference is no reason to end. The
        // session registers itself anew, and no message is expected, so one that appeared would
        // fail the test in TearDown.
        u.fInteraktiv_Anmelden = false;
        // Another administrator keeps the interactive log-in of the installation.
        u.GetPB()->Update();
        DFibuKl::TPBenutzer p;
        p.SetKeySBenutzerID(id);
        p.GetPB()->Get(5);
        p.fAktivzaehler -= 5;
        p.GetPB()->Update();
    }
    ui.services.Advance(21000);
    main->SitzungUeberwachen();
    EXPECT_FALSE(Application().Terminated());
    DFibuKl::TPBenutzer p;
    p.SetKeySBenutzerID(id);
    p.GetPB()->Get(5);
    // After the check the stored counter and the session's must agree again, which is what keeps
    // the next check quiet.
    const int32_t stored = p.fAktivzaehler, session = FibuInfo->PBenutzer()->fAktivzaehler;
    EXPECT_EQ(stored, session);
    EXPECT_TRUE(p.LAktiv());
}

// ------------------------------------------------------------------------------ database runs

namespace {

// Adds to the fixture what the runs over whole databases need: update states, clients with real
// folders and the cleaning up of further process-wide hooks.
class MainFibuDatenbanken : public MainFibu {
protected:
    void TearDown() override
    {
        // These hooks refer to local variables of the tests and are dropped first. The base class
        // follows, because it still needs its own hooks while the window is deleted.
        DatenbankenHooks() = TDatenbankenHooks();
        TDBState::SetRepairFile(nullptr);
        InternerAdmin = false;
        MainFibu::TearDown();
    }
    // An update left in the given state: 2 = the files were replaced, 4 = the clients were
    // being converted, 5 = a repair was forced; archives make the original state restorable.
    void UpdateStand(TUpdateStateKind stand, bool mitArchiv)
    {
        // The calls follow an update's course: Prepare, then Update, then for usFinalizing also
        // StartFinalize and Finalize. With usForceRepair the archive flag has no effect. Commit
        // closes each of the ways.
        TUpdateState st(ProgOrdnerINST);
        if (stand == usForceRepair) {
            st.ForceRepair();
        } else {
            st.Prepare(tmp.file(QStringLiteral("backup")));
            if (mitArchiv)
                st.AddArchive(QStringLiteral("prog.arc"));
            st.Update();
            if (stand == usFinalizing) {
                st.StartFinalize();
                st.Finalize();
            }
        }
        st.Commit();
    }
    bool UpdateDateiDa() const { return TUpdateState::Exists(ProgOrdnerINST); }
    // Clients in "FBDaten/<nnn>/"; their folders exist unless mitOrdner says otherwise.
    void Mandant(int code, const QString& matchcode, bool mitOrdner = true)
    {
        // Pads the code to three digits: 7 becomes "007", 12 becomes "012". Disk folder and stored
        // path are built from the same text and so agree.
        const QString nr = QStringLiteral("%1").arg(code, 3, 10, QLatin1Char('0'));
        if (mitOrdner)
            QDir().mkpath(tmp.file(QStringLiteral("inst/FBDaten/") + nr));
        AddClient(code, matchcode, QStringLiteral("FBDaten\\") + nr + QStringLiteral("\\"));
    }
    // Shortens the recorded paths to their last part, for example inst/FBDaten/012/ to "012", so
    // that the expected lists stay readable. The order of opening is kept.
    QStringList GeoeffneteOrdner() const
    {
        QStringList namen;
        for (const QString& f : openedFolders)
            namen << QDir(f).dirName();
        return namen;
    }
    // Done: no state file, or one that says fine.
    bool UpdateErledigt() const { return !UpdateDateiDa() || TUpdateState(ProgOrdnerINST).state() == usFine; }
};

TEST_F(MainFibuDatenbanken, DamagedUpdateStateKeepsTheProgramFromStarting)
{
    QFile f(ProgOrdnerINST + QStringLiteral("Update.ddd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Speicher");
    f.close();
    ui.services.ExpectMessage(QStringLiteral("Update-Statusdatei"), mrOk);
    // The damaged file stops the start before the databases open, so Create must not try to give
    // the administrator his password.
    firstStart = true;
    Create();
    EXPECT_EQ(RunExitCode(), 3);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(main->DatabasesOpen());
}

TEST_F(MainFibuDatenbanken, UnattendedStartDuringAnUpdateIsRefused)
{
    UpdateStand(usUpdating, true);
    TSystemProxy::SetNoErrMsg(true);
    firstStart = true;
    // The exception leaves the creation of the form, so main is not assigned and stays null for
    // TearDown.
    EXPECT_THROW(Create(), EValidationViolation);
    // Nothing was decided for the user: the update stays as it was.
    ASSERT_TRUE(UpdateDateiDa());
    EXPECT_EQ(TUpdateState(ProgOrdnerINST).state(), usUpdating);
}

TEST_F(MainFibuDatenbanken, PreparedUpdateIsRepairedAndContinuesAfterTheLogIn)
{
    {
        TUpdateState st(ProgOrdnerINST);
        st.Prepare(tmp.file(QStringLiteral("backup")) + u'/');
        st.Commit();
    }
    Create();
    EXPECT_TRUE(UpdateErledigt());
    EXPECT_TRUE(FibuParams().Update);
    EXPECT_TRUE(main->DatabasesOpen());
    EXPECT_FALSE(Application().Terminated());
}

TEST_F(MainFibuDatenbanken, UnfinishedUpdateAsksWhetherToRestoreTheOriginal)
{
    // A piece from the middle of the message; what the program puts around it, such as the date,
    // is not compared.
    const QString frage = QStringLiteral("wurde nicht vollständig abgeschlossen.\nSoll der Ursprungszustand vom ");
    struct Fall {
        int antwort;
        bool startet, reparaturGestartet, dateiBleibt;
    } faelle[] = {
        {mrAbort, false, false, true},
        {mrYes, false, true, true},
        {mrNo, true, false, false}, // finishing: every client once more, then the update is done
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.antwort);
        UpdateStand(usUpdating, true);
        bool reparatur = false;
        DatenbankenHooks().RepairStarten = [&] { reparatur = true; };
        ui.services.ExpectMessage(frage, fall.antwort);
        // In the first two rows the databases stay closed, and Create has to leave the user table
        // alone. The file stays there too, because the repair still needs it or the user has
        // decided nothing.
        firstStart = !fall.startet;
        Create();
        EXPECT_EQ(main->DatabasesOpen(), fall.startet);
        EXPECT_EQ(Application().Terminated(), !fall.startet);
        EXPECT_EQ(reparatur, fall.reparaturGestartet);
        EXPECT_EQ(UpdateDateiDa(), fall.dateiBleibt);
        EXPECT_EQ(ui.services.Pending(), 0);
        delete main;
        main = nullptr;
        // Clears away what the row left, so that the next one begins with its own update state and
        // a program that has not ended.
        QFile::remove(ProgOrdnerINST + QStringLiteral("Update.ddd"));
        Application().ResetTerminated();
        SetShellState(ssNotShown);
    }
}

TEST_F(MainFibuDatenbanken, UpdateThatContinuesOrFailedConvertingIsFinished)
{
    // The update program continues: no question, the update is finished.
    UpdateStand(usUpdating, true);
    // Set when the update program itself starts the shell. The same state that brings the question
    // in the previous test is then finished without asking.
    FibuParams().UpdContinue = true;
    Create();
    EXPECT_FALSE(UpdateDateiDa());
    EXPECT_TRUE(main->DatabasesOpen());
    delete main;
    main = nullptr;
    FibuParams().UpdContinue = false;

    // The conversion of the clients failed: No marks the update done and the program starts.
    UpdateStand(usFinalizing, true);
    ui.services.ExpectMessage(QStringLiteral("scheiterte beim Konvertieren der Mandantendaten."), mrNo);
    Create();
    EXPECT_FALSE(UpdateDateiDa());
    EXPECT_TRUE(main->DatabasesOpen());
    EXPECT_FALSE(Application().Terminated());
}

TEST_F(MainFibuDatenbanken, ForcedRepairWithoutOriginalCanStillBeFinished)
{
    // Nothing to restore: the user may only try the conversion, which must not trip over the
    // state the update was left in.
    UpdateStand(usForceRepair, false);
    // Yes means trying the conversion here. In the question of the unfinished update it is the
    // other way round: there Yes restores and No finishes.
    ui.services.ExpectMessage(QStringLiteral("kann nicht wiederhergestellt werden."), mrYes);
    Create();
    EXPECT_TRUE(main->DatabasesOpen());
    EXPECT_FALSE(Application().Terminated());
    EXPECT_TRUE(UpdateErledigt());
}

TEST_F(MainFibuDatenbanken, AllClientsOpenOnceWithTheMaintenanceUser)
{
    StartAsAnna();
    // StartAsAnna stores the client's record without a folder on disk, and clients without a
    // folder are passed over.
    QDir().mkpath(tmp.file(QStringLiteral("inst/FBDaten/007")));
    Mandant(999, QStringLiteral("VORLAGE"));
    Mandant(8, QStringLiteral("OHNEORDNER"), false);
    Mandant(9, QStringLiteral("INAKTIV"));
    Mandant(12, QStringLiteral("ZWOELF"));
    {
        DFibuKl::TMandant m;
        m.SetKeyCode(9);
        m.GetPB()->Get(5);
        m.fAktiv = false;
        m.GetPB()->Update();
    }
    const struct {
        bool nurVorlage;
        int niedrigste;
        bool internerAdmin;
        QStringList erwartet;
    } faelle[] = {
        {false, -1, false, {"999", "007", "012"}},
        {true, -1, false, {"999"}},
        {false, 7, false, {"999", "012"}},
        {false, -1, true, {"999", "007", "009", "012"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.erwartet.join(u',').toStdString());
        InternerAdmin = fall.internerAdmin;
        openedFolders.clear();
        logins.clear();
        ui.services.ExpectMessage(QStringLiteral("Öffne alle Datenbanken"), mrOk);
        main->AlleDatenbankenOeffnen(fall.nurVorlage, false, fall.niedrigste);
        EXPECT_EQ(GeoeffneteOrdner(), fall.erwartet);
        ASSERT_EQ(logins.size(), size_t(fall.erwartet.size()));
        for (const LoginCall& l : logins) {
            // The logged-in administrator, without a dialog, with his own session password.
            EXPECT_EQ(l.name, QStringLiteral("ANNA"));
            EXPECT_FALSE(l.interactive);
            EXPECT_EQ(l.mode, amErsteAnmeldung);
            EXPECT_TRUE(l.passwordGiven);
        }
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

TEST_F(MainFibuDatenbanken, MaintenanceUserIsTheGivenOrTheFirstQualifyingAdministrator)
{
    Create();
    AddUser(QStringLiteral("BERT"), QStringLiteral("bert"), false);
    AddUser(QStringLiteral("CARL"), QStringLiteral("carl"));
    // Both parameters go in and come out. The name is replaced when its user does not qualify, and
    // the password "x" is emptied, so a caller must not count on what it passed in.
    QString name = QStringLiteral("BERT"), passwort = QStringLiteral("x");
    // BERT is no administrator: the first qualifying user, the installation's ADMIN, stands in.
    EXPECT_TRUE(main->WartungsBenutzer(name, passwort));
    EXPECT_EQ(name, QStringLiteral("ADMIN"));
    EXPECT_TRUE(passwort.isEmpty()) << "nobody's stored password comes back";
    name = QStringLiteral("CARL");
    EXPECT_TRUE(main->WartungsBenutzer(name, passwort));
    EXPECT_EQ(name, QStringLiteral("CARL"));
}

TEST_F(MainFibuDatenbanken, ReorganisationMarksEveryTableAndLogsInAgain)
{
    StartAsAnna();
    QStringList reorganisiert;
    // Takes the place of the real repair: it notes the file and reports success, leaving the
    // tables as they are.
    TDBState::SetRepairFile([&](const QString& file, const QString&) {
        reorganisiert << file;
        return true;
    });
    // The reorganisation closes the databases and asks for the log-in again, so the answer has to
    // be queued before the command runs.
    dialogAnswers.push_back({QStringLiteral("ANNA"), QStringLiteral("geheim"), 7});
    main->DatenbankenReorganisieren();
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_TRUE(logins[1].interactive);
    EXPECT_EQ(logins[1].mode, amErsteAnmeldung);
    EXPECT_EQ(openedFolders.size(), 2);
    EXPECT_TRUE(main->DatabasesOpen());
    const QString system = QDir::cleanPath(tmp.file(QStringLiteral("inst/FBSystem")));
    const QString fibu = QDir::cleanPath(tmp.file(QStringLiteral("inst/FBDaten/System")));
    int imSystem = 0, inFibu = 0;
    for (const QString& f : reorganisiert) {
        const QString dir = QFileInfo(f).absolutePath();
        // A comparison adds 1 or 0. More than one file in each of the two folders shows that the
        // run does not stop at a folder's first table.
        imSystem += dir == system;
        inFibu += dir == fibu;
    }
    EXPECT_GT(imSystem, 1);
    EXPECT_GT(inFibu, 1);
    // The books are the same afterwards.
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyCode(7);
    m.GetPB()->Get(5);
    EXPECT_EQ(m.GetPB()->status(), 0);
}

TEST_F(MainFibuDatenbanken, ConvertingAllClientsOpensThemFromTheChosenCodeAndReturnsToTheOwnClient)
{
    StartAsAnna();
    QDir().mkpath(tmp.file(QStringLiteral("inst/FBDaten/007")));
    Mandant(5, QStringLiteral("FUENF"));
    Mandant(999, QStringLiteral("VORLAGE"));
    Mandant(12, QStringLiteral("ZWOELF"));

    // No at the warning changes nothing.
    logins.clear();
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie fortfahren?"), mrNo);
    main->Aktion(QStringLiteral("miExtrasSonstigesAlleMandantenkonvertieren"))->trigger();
    // The warning comes before anything else: with No there is not even a log-in.
    EXPECT_TRUE(logins.empty());

    openedFolders.clear();
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie fortfahren?"), mrYes);
    // No limits the run to codes above ANNA's client 7. Client 5 is therefore left out, and 7 is
    // not converted but opened at the end as her own.
    ui.services.ExpectMessage(QStringLiteral("Alle Mandanten konvertieren (JA) oder nur ab Mandant Code \"7\" (NEIN)?"), mrNo);
    ui.services.ExpectMessage(QStringLiteral("Öffne alle Datenbanken"), mrOk);
    main->Aktion(QStringLiteral("miExtrasSonstigesAlleMandantenkonvertieren"))->trigger();
    // The template, the clients above 7, then ANNA's own client again.
    EXPECT_EQ(GeoeffneteOrdner(), (QStringList {"999", "012", "007"}));
    ASSERT_EQ(logins.size(), 4u);
    for (const LoginCall& l : logins) {
        EXPECT_EQ(l.name, QStringLiteral("ANNA"));
        EXPECT_TRUE(l.passwordGiven);
        EXPECT_FALSE(l.interactive);
    }
    // The last log-in belongs to the return to the own client. It has the interactive mode but
    // asks nothing, because name and password are passed along.
    EXPECT_EQ(logins.back().mode, amInteraktiv);
    EXPECT_EQ(main->Mandant(), 7);
    EXPECT_TRUE(clientOpen);
    EXPECT_FALSE(Application().Terminated());
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace


// ------------------------------------------------------------------------------ service commands

namespace {

// Journal processing registers these commands by component name at start-up; the main window
// runs the registered command of the chosen entry with itself.
TEST_F(MainFibu, ServiceModeRunsTheJournalCommandsRegisteredByComponentName)
{
    {
        // The entry must be in the file before the start, which reads it and makes the service
        // entries visible and enabled. The inner block ends the ini object's life before that.
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("ein"));
    }
    StartAsAnna();
    const struct {
        const char* name;
        const char* caption;
    } eintraege[] = {
        {"miJournalPruefen2", "Prüfen"},
        {"miJournalPruefen2Conver", "Prüfen (Conver 0->1)"},
        {"Saldenneuberechnen1", "Salden neu berechnen"},
        {"Saldenneuberechnenquick1", "Salden neu berechnen (quick)"},
        {"miInternEinAusSaldenneuberechnenquickBrutto", "Salden neu berechnen (BRUTTO)"},
    };
    // Also on a failed assertion the next test finds neither service mode nor these commands.
    struct Aufraeumen {
        // A local struct cannot use the test's variables by itself, so it holds a reference to the
        // list. The list is declared earlier and is still there when the destructor runs.
        const decltype(eintraege)& liste;
        ~Aufraeumen()
        {
            for (const auto& e : liste)
                FMainFibuModulBefehle().remove(QString::fromUtf8(e.name));
            InternerAdmin = false;
        }
    } aufraeumen {eintraege};
    QStringList gerufen;
    for (const auto& e : eintraege) {
        const QString name = QString::fromUtf8(e.name);
        // The name is captured by value because the loop's variable ends with each round, while
        // the command runs later.
        FMainFibuModulBefehle().insert(name, [this, &gerufen, name](TfmMainFibu* m) {
            EXPECT_EQ(m, main);
            gerufen << name;
        });
    }
    QStringList erwartet;
    for (const auto& e : eintraege) {
        SCOPED_TRACE(e.name);
        QAction* a = main->Aktion(QString::fromUtf8(e.name));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(e.caption));
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << "service mode makes the entry reachable";
        a->trigger();
        erwartet << QString::fromUtf8(e.name);
    }
    // Comparing the whole lists checks order and number together: a swapped, missing or doubled
    // call would make them differ.
    EXPECT_EQ(gerufen, erwartet) << "each entry runs its own command, once";
}

} // namespace
