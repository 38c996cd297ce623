// The early decisions of the program start: the launcher redirect, the single-instance hand-over
// over the local socket, the command line, the maintenance-mode switches, the embedded default
// installation and the countdown dialog's display.

#include "app/services/ZBISUtils.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FProgBeendenD.h"
#include "app/shell/SingleInstance.h"
#include "app/shell/tests/BravellProzess.h"
#include "app/shell/tests/PrivateSessionBus.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <thread>

TEST(BravellStart, LauncherArgumentKeepsTheTailAfterTheProgramName)
{
    struct Case {
        const char* commandLine;
        const char* expected;
    } cases[] = {
        {"C:\\Prog\\Bravell.exe a b", "--CMD=aµµb"},
        {"\"C:\\Prog\\Bravell.exe\" a b", "--CMD=µµaµµb"},
        {"c:\\prog\\bravell.exe -runlocal", "--CMD=-runlocal"},
        {"C:\\Prog\\Andere.exe a", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LauncherArgument(QString::fromUtf8(c.commandLine), QStringLiteral("Bravell.exe")),
                  QString::fromUtf8(c.expected))
            << c.commandLine;
}

TEST(BravellStart, LauncherRedirectDecidesBySideDriveSwitchesAndCopyTime)
{
    qktest::TempFolder tmp;
    const QString exe = tmp.file(QStringLiteral("Bravell"));
    QDir().mkpath(tmp.file(QStringLiteral("src")));
    const QString sourceExe = tmp.file(QStringLiteral("src/Bravell"));
    qktest::writeAll(sourceExe, "x");
    const double copied = TDateTime::FromDateTime(QFileInfo(sourceExe).lastModified());
    struct Case {
        const char* side;
        bool remote;
        const char* args;
        double exeDateOffsetSeconds; // destination only
        bool launch;
    } cases[] = {
        {"SOURCE", false, "", 0, false},
        {"source", true, "", 0, true},
        {"SOURCE", true, " -runremote", 0, false},
        {"SOURCE", false, " -runlocal", 0, true},
        {"SOURCE", true, " -runremote -runlocal", 0, true},
        {"DESTINATION", false, "", 2, false},
        {"DESTINATION", false, "", 3, true},
        {"DESTINATION", false, " -islaunched", 3, false},
        {"ANDERS", true, "", 0, false},
    };
    for (const Case& c : cases) {
        const QString iniName = tmp.file(QStringLiteral("Bravell.ini"));
        QFile::remove(iniName);
        TIniFile ini(iniName);
        ini.WriteString(QStringLiteral("LAUNCH"), QStringLiteral("SIDE"), QString::fromLatin1(c.side));
        ini.WriteString(QStringLiteral("LAUNCH"), QStringLiteral("SOURCE"), tmp.file(QStringLiteral("src")));
        ini.WriteFloat(QStringLiteral("LAUNCH"), QStringLiteral("EXE_DATE"), copied + c.exeDateOffsetSeconds / 86400.0);
        const TLauncherDecision d =
            LauncherEntscheidung(ini, exe, exe + QString::fromLatin1(c.args), c.remote);
        EXPECT_EQ(d.startLauncher, c.launch) << c.side << " remote=" << c.remote << c.args;
        if (d.startLauncher)
            EXPECT_EQ(d.launcher, tmp.file(QStringLiteral("Kestrun")));
    }
    // Without the section nothing is redirected.
    QFile::remove(tmp.file(QStringLiteral("Bravell.ini")));
    EXPECT_FALSE(LauncherRedirect(exe, exe));
}

TEST(BravellStart, SingleInstanceIdentifierIsUpperCaseWithoutSeparators)
{
    EXPECT_EQ(TSingleInstanceMgr::Identifier(QStringLiteral("/opt/fibu/Bravell"), QStringLiteral("anna")),
              QStringLiteral("_OPT_FIBU_BRAVELL_ANNA"));
    EXPECT_EQ(TSingleInstanceMgr::Identifier(QStringLiteral("C:\\a.b|c<d>e?f:g"), QStringLiteral("x")),
              QStringLiteral("C__A_B_C_D_E_F_G_X"));
    EXPECT_EQ(TSingleInstanceMgr::Identifier(QStringLiteral("p"), QString(300, u'u')).size(), 2 + 255);
}

TEST(BravellStart, HandOverTextRoundTripsAndRejectsOtherTexts)
{
    TFibuParams p;
    p.ParameterLesen({QStringLiteral("ANNA"), QStringLiteral("7"), QStringLiteral("-GUIACTION=Journal,offen"),
                      QStringLiteral("-USEEXISTING")});
    const QString text = HandOverText(p);
    EXPECT_EQ(text, QStringLiteral("Mandant=7,Anmeldename=ANNA,\"GuiAction=Journal,offen\""));
    THandOver h;
    ASSERT_TRUE(THandOver::FromMessage(text, h));
    EXPECT_EQ(h.Mandant, 7);
    EXPECT_EQ(h.Anmeldename, QStringLiteral("ANNA"));
    EXPECT_EQ(h.GuiAction, QStringLiteral("Journal,offen"));
    for (const char* bad : {"", "Mandant=x,Anmeldename=A,\"GuiAction=\"", "Anmeldename=A", "Mandant=1,Anmeldename=A"})
        EXPECT_FALSE(THandOver::FromMessage(QString::fromLatin1(bad), h)) << bad;
}

TEST(BravellStart, CommandLineSetsItsSwitchesAndUnknownOnesAskForHelp)
{
    TFibuParams p;
    p.ParameterLesen({QStringLiteral("anna"), QStringLiteral("12"), QStringLiteral("-TSRV"),
                      QStringLiteral("-sperrcode=\"ABC\""), QStringLiteral("/UpdContinue"), QStringLiteral("-LOG=x.log")});
    EXPECT_EQ(p.Anmeldename, QStringLiteral("anna"));
    EXPECT_EQ(p.Mandant, 12);
    EXPECT_TRUE(p.Tsrv);
    EXPECT_TRUE(p.UpdContinue);
    EXPECT_EQ(p.Sperrcode, QStringLiteral("ABC"));
    EXPECT_EQ(p.Log, QStringLiteral("x.log"));
    EXPECT_FALSE(p.Hilfe);
    EXPECT_FALSE(p.Unbeaufsichtigt());

    for (const QStringList& bad : {QStringList {QStringLiteral("-GIBTESNICHT")}, QStringList {QStringLiteral("a"), QStringLiteral("kein")},
                                   QStringList {QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("drei")},
                                   QStringList {QStringLiteral("-ELEVATION=x")}}) {
        p.ParameterLesen(bad);
        EXPECT_TRUE(p.Hilfe) << bad.join(u' ').toStdString();
    }
    // every task that runs without anybody at the screen, and what alone is none
    const struct {
        QStringList args;
        bool unbeaufsichtigt;
    } faelle[] = {
        {{QStringLiteral("-ACTION=Export")}, true},   {{QStringLiteral("-EXPORT=3")}, true},
        {{QStringLiteral("-IMPORT=-2")}, true},
        {{QStringLiteral("anna"), QStringLiteral("7"), QStringLiteral("-RXQ=eingang")}, true},
        {{QStringLiteral("anna"), QStringLiteral("7"), QStringLiteral("-TXQ=ausgang")}, true},
        {{QStringLiteral("-PUBLISHER")}, true},
        {{QStringLiteral("-SUBSCRIBER")}, true},      {{QStringLiteral("-FREMDWAEHRUNGSKURSEIMPORTIEREN")}, true},
        {{QStringLiteral("-DLLACCESS=x")}, true},     {{QStringLiteral("-DRUCKEN=liste")}, true},
        {{QStringLiteral("-DBSICHERN=c")}, true},     {{QStringLiteral("-ELEVATION=1")}, true},
        {{QStringLiteral("-FILE=a.xml")}, false},
        {{QStringLiteral("-GUIACTION=Journal")}, false}, {{QStringLiteral("-PASSWORT=x")}, false},
    };
    for (const auto& f : faelle) {
        TFibuParams q;
        q.ParameterLesen(f.args);
        EXPECT_FALSE(q.Hilfe) << f.args.join(u' ').toStdString();
        EXPECT_EQ(q.Unbeaufsichtigt(), f.unbeaufsichtigt) << f.args.join(u' ').toStdString();
    }
}

namespace {
// The decision of a second start, made on its own manager (the process-wide one is the main's).
bool CheckSecond(TSingleInstanceMgr& mgr, const TFibuParams& p, const QString& program)
{
    mgr.SetAppIdentifier(TSingleInstanceMgr::Identifier(program, QStringLiteral("tester")));
    if (!mgr.MainInstanceRuns())
        return true;
    if (!p.UseExisting)
        return true;
    mgr.SendToMain(HandOverText(p), 5000);
    return false;
}

} // namespace

TEST(BravellStart, SecondStartHandsOverToTheRunningInstanceOnlyWhenAsked)
{
    qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toUtf8());
    const QString program = QStringLiteral("/test/Bravell-%1").arg(QCoreApplication::applicationPid());
    TFibuParams first;
    ASSERT_TRUE(CheckSingleInstance(first, program, QStringLiteral("tester"), 0));
    QStringList received;
    SingleInstanceMgr().OnMessage = [&](const QString& text) {
        received << text;
        return QStringLiteral("OK");
    };

    // The second start runs in another thread, as it would in another process; the main
    // instance answers from its event loop. Answers whether the second start goes on.
    auto secondStart = [&](const TFibuParams& p) {
        std::atomic<bool> done {false};
        bool goesOn = true;
        std::thread t([&] {
            TSingleInstanceMgr second;
            goesOn = CheckSecond(second, p, program);
            done = true;
        });
        QElapsedTimer timer;
        timer.start();
        while (!done && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        t.join();
        return goesOn;
    };
    TFibuParams without;
    without.Anmeldename = QStringLiteral("ANNA");
    EXPECT_TRUE(secondStart(without));
    EXPECT_TRUE(received.isEmpty());

    TFibuParams with = without;
    with.UseExisting = true;
    with.Mandant = 3;
    EXPECT_FALSE(secondStart(with));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0], QStringLiteral("Mandant=3,Anmeldename=ANNA,\"GuiAction=\""));
    SingleInstanceMgr().OnMessage = nullptr;
}

TEST(BravellStart, StaleSocketOfACrashedInstanceIsTakenOver)
{
    qputenv("XDG_RUNTIME_DIR", QDir::tempPath().toUtf8());
    TSingleInstanceMgr mgr;
    mgr.SetAppIdentifier(QStringLiteral("STALE_%1").arg(QCoreApplication::applicationPid()));
    // A socket file that nobody listens on.
    {
        QLocalServer s;
        s.setSocketOptions(QLocalServer::UserAccessOption);
        ASSERT_TRUE(s.listen(mgr.SocketPath()));
        // Closing the server while pretending it crashed: the file stays.
        s.close();
        QFile f(mgr.SocketPath());
        if (!f.exists())
            f.open(QIODevice::WriteOnly);
    }
    EXPECT_FALSE(mgr.MainInstanceRuns());
    EXPECT_TRUE(mgr.BecomeMain());
    // The socket is the user's alone.
    const QFileInfo info(mgr.SocketPath());
    EXPECT_FALSE(info.permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup));
}

TEST(BravellStart, MaintenanceSwitchesCreateAndRemoveTheLockFile)
{
    qktest::TempFolder tmp;
    const QString lock = WartungssperrDatei(tmp.path() + u'/', QStringLiteral(".\\FBSystem\\"));
    EXPECT_EQ(lock, tmp.file(QStringLiteral("FBSystem/Maintenance.lck")));
    WartungsmodusSchalten(true, lock);
    ASSERT_TRUE(QFileInfo::exists(lock));
    // An existing lock file stays as it is.
    qktest::writeAll(lock, "drin");
    WartungsmodusSchalten(true, lock);
    EXPECT_EQ(qktest::readAll(lock), QByteArray("drin"));
    WartungsmodusSchalten(false, lock);
    EXPECT_FALSE(QFileInfo::exists(lock));
    WartungsmodusSchalten(false, lock);
    EXPECT_FALSE(QFileInfo::exists(lock));
}

// The switches also ask the business server, for all clients; its refusal does not stop them.
TEST(BravellStart, MaintenanceSwitchesTellTheBusinessServer)
{
    qktest::TempFolder tmp;
    std::atomic<int> status{200};
    qktest::LoopbackHttpServer server([&status](const qktest::HttpRequest&) { return qktest::HttpReply(status.load(), "ok"); });
    const QString vorher = ProgOrdnerINST;
    ProgOrdnerINST = tmp.path() + u'/';
    FreeZBISUtils();
    const auto zurueck = qScopeGuard([&vorher] {
        FreeZBISUtils();
        ProgOrdnerINST = vorher;
    });
    TIniFile(GetProgIniName(QString())).WriteString(QStringLiteral("ZBIS"), QStringLiteral("ServerURI"), server.address());
    const QString lock = tmp.file(QStringLiteral("FBSystem/Maintenance.lck"));
    WartungsmodusSchalten(true, lock);
    EXPECT_TRUE(QFileInfo::exists(lock));
    WartungsmodusSchalten(false, lock);
    EXPECT_FALSE(QFileInfo::exists(lock));
    status = 503;
    WartungsmodusSchalten(true, lock);
    EXPECT_TRUE(QFileInfo::exists(lock)) << "the lock file is made although the server refused";
    EXPECT_EQ(server.requestLines(), (QStringList{QStringLiteral("GET /zbis/rest/ctrl/enterMaintenanceMode"),
                                                  QStringLiteral("GET /zbis/rest/ctrl/leaveMaintenanceMode"),
                                                  QStringLiteral("GET /zbis/rest/ctrl/enterMaintenanceMode")}));
}

TEST(BravellStart, DefaultInstallationIsCreatedInTheUsersDataFolderOnce)
{
    qktest::TempFolder tmp;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
    const QString prog = StandardInstallation();
    EXPECT_EQ(prog, tmp.file(QStringLiteral("Veltara/Fibu/Prog/")));
    for (const char* sub : {"FBSystem", "FBDaten/System", "Import", "Export"})
        EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("Veltara/Fibu/")) + QLatin1String(sub)).isDir()) << sub;
    TIniFile ini(prog + QStringLiteral("Bravell.ini"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Pfade"), QStringLiteral("System"), QString()), QStringLiteral(".\\FBSystem\\"));
    // The standard tables shipped beside the program come into its standard import folder.
    const QString nationen = tmp.file(QStringLiteral("Veltara/Fibu/Import/FBStdTBL/10_Nationen.txt"));
    const QString geliefert = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/FBStdTBL/10_Nationen.txt");
    ASSERT_TRUE(QFileInfo::exists(geliefert));
    EXPECT_EQ(qktest::readAll(nationen), qktest::readAll(geliefert));
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("Veltara/Fibu/Import/FBStdTBL/A/20_Sachkonten.txt"))));
    // A second start keeps what the user changed, his own standard tables among it, and brings
    // back a shipped file he removed.
    ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("System"), QStringLiteral("/anders/"));
    qktest::writeAll(nationen, "eigene");
    const QString belegarten = tmp.file(QStringLiteral("Veltara/Fibu/Import/FBStdTBL/30_Belegarten.txt"));
    QFile::remove(belegarten);
    StandardInstallation();
    EXPECT_EQ(qktest::readAll(nationen), QByteArray("eigene"));
    EXPECT_TRUE(QFileInfo::exists(belegarten));
    EXPECT_EQ(TIniFile(prog + QStringLiteral("Bravell.ini")).ReadString(QStringLiteral("Pfade"), QStringLiteral("System"), QString()),
              QStringLiteral("/anders/"));
    const QFileInfo basis(tmp.file(QStringLiteral("Veltara/Fibu")));
    EXPECT_FALSE(basis.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

TEST(BravellStart, CountdownDialogFillsItsBarAndClosesAtZero)
{
    TScriptedUiScope ui;
    auto* d = TFormBase::CreateForm<TfmProgBeendenD>();
    EXPECT_TRUE(d->lbText2->text().endsWith(QStringLiteral(" gewährt.")));
    EXPECT_FALSE(d->lbText2->text().contains(QStringLiteral("%Prog%")));
    d->RefreshTime(10);
    EXPECT_TRUE(d->pbInfo->isVisibleTo(d));
    EXPECT_EQ(d->pbInfo->maximum(), 10);
    EXPECT_EQ(d->pbInfo->value(), 0);
    EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Zeit bis zum automatischen Beenden: 10 Sekunden"));
    d->RefreshTime(1);
    EXPECT_EQ(d->pbInfo->value(), 9);
    EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Zeit bis zum automatischen Beenden: 1 Sekunden"));

    // Without a requesting user the first line stays as designed.
    d->fZeitpunkt = TDateTime::FromDateTime(QDateTime(QDate(2026, 3, 2), QTime(14, 5)));
    d->show();
    EXPECT_EQ(d->lbText->text(), QStringLiteral("Für administrative Zwecke wird "));
    EXPECT_TRUE(d->lbText2->text().endsWith(
        QStringLiteral("\n\nBitte die Fibu ehestmöglich beenden. Ein Neustart ist voraussichtlich ab 02.03.2026 14:05 möglich.")));
    d->RefreshTime(0);
    EXPECT_FALSE(d->isVisible());
    delete d;
    EXPECT_EQ(ProgBeendenHinweis(true, TDateTime::FromDateTime(QDateTime(QDate(2026, 1, 9), QTime(8, 0)))),
              QStringLiteral("Die Anmeldung ist blockiert, anmelden ist voraussichtlich ab 09.01.2026 08:00 möglich."));
}

using shelltest::BravellProcessEnvironment;

// The program itself: a second start hands over to the running one and ends at once, and SIGTERM
// ends the running one in order (its shutdown runs; the exit code is the run's).
TEST(BravellProcess, SecondStartHandsOverAndSigtermEndsTheProgramInOrder)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell");
    ASSERT_TRUE(QFileInfo::exists(program));
    qktest::TempFolder tmp;
    const QProcessEnvironment env = BravellProcessEnvironment(tmp);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(10000));
    // The first start is the main instance once its socket is there and its databases exist.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000
           && (QDir(tmp.file(QStringLiteral("run"))).entryList({QStringLiteral("bravell-*")}, QDir::System).isEmpty()
               || !QFileInfo::exists(tmp.file(QStringLiteral("data/Veltara/Fibu/FBDaten/System/Mandant.100")))))
        QThread::msleep(100);
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {QStringLiteral("ADMIN"), QStringLiteral("7"), QStringLiteral("-USEEXISTING")});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // The installation the first start created.
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("data/Veltara/Fibu/Prog/Bravell.ini"))));
    EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("data/Veltara/Fibu/FBSystem"))).isDir());
}

// The program-wide lock of the installation's program-global database: set for an hour, or read.
void BravellSperreSetzen(const QString& fibuOrdner, bool setzen, bool* gesetzt = nullptr)
{
    InitializeDataModelUnits();
    DFibu::OpenDB(fibuOrdner);
    {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({4});
        p.SetKeySBenutzerID(2147483647);
        p.GetPB()->Get(5);
        const bool da = p.GetPB()->status() == 0;
        if (gesetzt)
            *gesetzt = da && p.LZeitpunkt().Value() > TDateTime::Now().Value();
        if (setzen) {
            p.fSBenutzer_ID = 2147483647;
            p.SZeitpunkt(TDateTime(TDateTime::Now().Value() + 1.0 / 24));
            if (da)
                p.GetPB()->Update();
            else
                p.GetPB()->Insert();
        }
    }
    DFibu::CloseDB();
    FinalizeDataModelUnits();
}

// "-ENTSPERREN" lifts the program-wide lock and ends in order; a start that finds the lock shows
// the countdown for its 20 seconds and then ends with exit code 3.
TEST(BravellProcess, TheMaintenanceLockCountsDownAndUnlockingLiftsIt)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell");
    ASSERT_TRUE(QFileInfo::exists(program));
    qktest::TempFolder tmp;
    const QProcessEnvironment env = BravellProcessEnvironment(tmp);
    const auto run = [&](const QStringList& args, qint64& ms) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer timer;
        timer.start();
        p.start(program, args);
        if (!p.waitForFinished(90000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        ms = timer.elapsed();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    };
    qint64 ms = 0;
    // The first start creates the installation and its databases.
    EXPECT_EQ(run({QStringLiteral("-ENTSPERREN")}, ms), 0);
    const QString fibu = tmp.file(QStringLiteral("data/Veltara/Fibu/FBDaten/System/"));
    ASSERT_TRUE(QFileInfo::exists(fibu + QStringLiteral("Mandant.100")));

    BravellSperreSetzen(fibu, true);
    EXPECT_EQ(run({}, ms), 3);
    EXPECT_GE(ms, 15000) << "ended without the countdown";

    EXPECT_EQ(run({QStringLiteral("-ENTSPERREN")}, ms), 0);
    bool gesetzt = true;
    BravellSperreSetzen(fibu, false, &gesetzt);
    EXPECT_FALSE(gesetzt);
}

// Starts that have no window of their own: a registration writes the session bus's activation
// entry and ends, the workstation setup its desktop shortcut; the command line's check and backup
// end with their logs.
TEST(BravellProcess, WindowlessStartsDoTheirTaskAndEnd)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell");
    ASSERT_TRUE(QFileInfo::exists(program));
    qktest::TempFolder tmp;
    const QProcessEnvironment env = BravellProcessEnvironment(tmp);
    const auto run = [&](const QStringList& args, QString& err) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    };

    // The workstation setup puts the program's shortcut onto the user's desktop and ends; a second
    // run replaces it.
    {
        const QString desktop = tmp.file(QStringLiteral("Schreibtisch"));
        QDir().mkpath(tmp.file(QStringLiteral("config")));
        QFile dirs(tmp.file(QStringLiteral("config/user-dirs.dirs")));
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1\"\n").arg(desktop).toUtf8());
        dirs.close();
        const QString link = desktop + QStringLiteral("/Veltara FIBU.desktop");
        for (int lauf = 0; lauf < 2; ++lauf) {
            QString err;
            EXPECT_EQ(run({QStringLiteral("-WKSSETUP")}, err), 0) << err.toStdString();
            const QString text = QString::fromUtf8(qktest::readAll(link));
            EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\nName=Veltara FIBU\n"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"%1\"\n").arg(program))) << text.toStdString();
            EXPECT_TRUE(QFileInfo(link).isExecutable());
        }
        EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("data/Veltara/Fibu/FBDaten/System/Mandant.100"))))
            << "no database opened for the shortcut";
    }
    // The check of the command line logs a folder that does not exist and ends with 0: a scheduled
    // check of a removed client is no failure.
    {
        const QString log = tmp.file(QStringLiteral("pruefen.log"));
        QString err;
        EXPECT_EQ(run({QStringLiteral("-CHECK=") + tmp.file(QStringLiteral("fehlt")), QStringLiteral("-LOG=") + log}, err), 0) << err.toStdString();
        const QString text = AnsiToStr(qktest::readAll(log));
        EXPECT_TRUE(text.contains(QStringLiteral("Dieser Ordner existiert nicht."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("1 Datenbanken überprüft."))) << text.toStdString();
    }
    // The command line's backup runs without a window: a user that does not exist ends it with -1
    // and the reason in its log file, no dialog waits for nobody.
    {
        const QString log = tmp.file(QStringLiteral("sichern.log"));
        QString err;
        EXPECT_EQ(run({QStringLiteral("NIEMAND"), QStringLiteral("-DBSICHERN=") + tmp.file(QStringLiteral("sicherung")),
                       QStringLiteral("-LOG=") + log},
                      err),
                  255);
        EXPECT_TRUE(qktest::readAll(log).contains("Benutzer NIEMAND existiert nicht!")) << qktest::readAll(log).toStdString();
        EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("sicherung"))));
    }

    const QString entry = tmp.file(QStringLiteral("data/dbus-1/services/Veltara.Fibu.service"));
    QString err;
    EXPECT_EQ(run({QStringLiteral("-regserver")}, err), 0) << err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(qktest::readAll(entry)).contains(QStringLiteral("Exec=\"%1\" -AUTOMATION").arg(program)));
    EXPECT_EQ(run({QStringLiteral("/UNREGSERVER")}, err), 0) << err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(entry));
}

// An automation start takes the automation server's name on the session bus for as long as it
// runs; without a session bus it starts all the same.
TEST(BravellProcess, AutomationStartHoldsTheBusNameAndStartsWithoutABus)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell");
    qktest::TempFolder tmp;
    QProcessEnvironment env = BravellProcessEnvironment(tmp);
    auto bus = std::make_unique<shelltest::PrivateSessionBus>(tmp.file(QStringLiteral("bus")));
    if (bus->Address().isEmpty())
        GTEST_SKIP() << "no session bus of our own on this machine";
    const QString address = bus->Address();
    QElapsedTimer timer;
    const auto starten = [&](QProcess& p, const QString& busAddress) {
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
        p.setProcessEnvironment(env);
        p.start(program, {QStringLiteral("-AUTOMATION")});
        return p.waitForStarted(10000);
    };
    {
        QDBusConnection probe = QDBusConnection::connectToBus(address, QStringLiteral("bravellprobe"));
        ASSERT_TRUE(probe.isConnected());
        QProcess p;
        ASSERT_TRUE(starten(p, address));
        timer.restart();
        while (timer.elapsed() < 60000 && p.state() == QProcess::Running
               && !probe.interface()->isServiceRegistered(QStringLiteral("Veltara.Fibu")).value())
            QThread::msleep(100);
        EXPECT_TRUE(probe.interface()->isServiceRegistered(QStringLiteral("Veltara.Fibu")).value());
        ASSERT_EQ(p.state(), QProcess::Running);
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_FALSE(probe.interface()->isServiceRegistered(QStringLiteral("Veltara.Fibu")).value());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("bravellprobe"));
    bus.reset();

    // No session bus: the start goes on and the program runs. A fresh data folder, so that its
    // system database appearing shows the start under way.
    env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.file(QStringLiteral("data2")));
    QProcess p;
    ASSERT_TRUE(starten(p, QStringLiteral("unix:path=") + tmp.file(QStringLiteral("keinbus"))));
    timer.restart();
    while (timer.elapsed() < 60000 && p.state() == QProcess::Running
           && !QFileInfo::exists(tmp.file(QStringLiteral("data2/Veltara/Fibu/FBDaten/System/Mandant.100"))))
        QThread::msleep(20);
    // Terminated while it may still be starting: the start ends in order all the same.
    EXPECT_EQ(p.state(), QProcess::Running) << p.readAllStandardError().toStdString();
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << p.readAllStandardError().toStdString();
}

// The processor time the main thread of a running process has used so far (user and system
// ticks of 10 ms), -1 once it is gone.
long long BravellProzessZeit(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/task/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks, start after its closing bracket.
    const QList<QByteArray> felder = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return felder.size() > 12 ? felder[11].toLongLong() + felder[12].toLongLong() : -1;
}

// A start that cannot open its program-global database stands still at a question or an error
// before its main window: SIGTERM ends it there in order (exit code 0, no crash), and nothing of
// the databases is written or created meanwhile.
TEST(BravellProcess, SigtermWhileTheStartAsksAboutItsDatabaseEndsTheStartInOrder)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell");
    ASSERT_TRUE(QFileInfo::exists(program));
    struct Case {
        const char* name;
        // Puts the installation into its state; answers the files that must stay as they are.
        std::function<QStringList(const QString& installation)> vorbereiten;
        const char* fehlt;
    };
    const auto zufall = [](const QString& datei) {
        QByteArray bytes(int(QFileInfo(datei).size()), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 17) % 251);
        qktest::writeAll(datei, bytes);
    };
    const Case cases[] = {
        {"the folder of the program-global database is missing: the start asks whether to create it",
         [](const QString& inst) {
             TIniFile ini(inst + QStringLiteral("Prog/Bravell.ini"));
             ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("Fibu"), QStringLiteral(".\\FBDaten\\Fehlt\\"));
             return QStringList{inst + QStringLiteral("Prog/Bravell.ini")};
         },
         "FBDaten/Fehlt"},
        {"the program-global database is damaged: the start shows why it cannot open it",
         [&zufall](const QString& inst) {
             const QString fibu = inst + QStringLiteral("FBDaten/System/");
             zufall(fibu + QStringLiteral("Schema.ddd"));
             zufall(fibu + QStringLiteral("File.ddf"));
             QStringList bleiben;
             for (const QString& f : QDir(fibu).entryList(QDir::Files))
                 bleiben << fibu + f;
             return bleiben;
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qktest::TempFolder tmp;
        const QProcessEnvironment env = BravellProcessEnvironment(tmp);
        const QString inst = tmp.file(QStringLiteral("data/Veltara/Fibu/"));
        {
            // The first start lays the installation out with its databases.
            QProcess p;
            p.setProcessEnvironment(env);
            p.start(program, {QStringLiteral("-ENTSPERREN")});
            ASSERT_TRUE(p.waitForFinished(90000));
            ASSERT_EQ(p.exitCode(), 0);
        }
        const QStringList bleiben = c.vorbereiten(inst);
        std::map<QString, QByteArray> vorher;
        for (const QString& f : bleiben)
            vorher[f] = qktest::readAll(f);

        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, {});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Waiting for the person at the screen: for a second its main thread has worked less than a
        // fifth of the time (the start itself keeps it busy throughout).
        QElapsedTimer timer;
        timer.start();
        long long zuletzt = BravellProzessZeit(p.processId());
        int ruhig = 0;
        while (timer.elapsed() < 90000 && p.state() == QProcess::Running && ruhig < 2) {
            QThread::msleep(500);
            const long long jetzt = BravellProzessZeit(p.processId());
            ruhig = jetzt >= 0 && jetzt - zuletzt < 10 ? ruhig + 1 : 0;
            zuletzt = jetzt;
        }
        ASSERT_EQ(p.state(), QProcess::Running) << "the start did not wait for an answer";
        p.terminate();
        ASSERT_TRUE(p.waitForFinished(30000)) << "SIGTERM did not end the waiting start";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        for (const QString& f : bleiben)
            EXPECT_EQ(qktest::readAll(f), vorher[f]) << f.toStdString();
        if (c.fehlt) {
            EXPECT_FALSE(QFileInfo::exists(inst + QString::fromLatin1(c.fehlt)));
        }
    }
}
