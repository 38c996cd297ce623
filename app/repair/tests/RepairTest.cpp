// The repair program: its command line read by places (switches only before the program to
// replace, the help for the combinations that make no sense, self repair for a copy under another
// name), an interrupted update rolled back from its archive with the program started again by an
// argument list, archives restored into another folder without a way out of it, and the help text.

#include "app/repair/Repair.h"

#include "base/forms/UiServices.h"
#include "base/utils/Rtl.h"
#include "base/utils/UpdateUtils.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

void schreiben(const QString& pfad, const QByteArray& inhalt)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
}

TEST(Repair, TheCommandLineIsReadByItsPlaces)
{
    const QString repair = QStringLiteral("/usr/lib/veltara-fibu/Repair");
    {
        const TRepairParameter p = RepairParameterLesen({"/archive=A1", "-ARCHIVE=A2", "/to=/ziel"}, repair, false);
        EXPECT_EQ(p.Archive, (QStringList {"A1", "A2"}));
        EXPECT_EQ(p.Zielordner, QStringLiteral("/ziel/"));
        EXPECT_FALSE(p.Hilfe);
        EXPECT_FALSE(p.SelbstReparatur);
    }
    {
        // After the program to replace everything is handed on, switches too.
        const TRepairParameter p = RepairParameterLesen({"/home/u/Prog/Bravell", "/usr/bin/Bravell", "-UPDCONTINUE", "Max Muster"}, repair, false);
        EXPECT_EQ(p.ErsetzenProgramm, QStringLiteral("/home/u/Prog/Bravell"));
        EXPECT_EQ(p.StartProgramm, QStringLiteral("/usr/bin/Bravell"));
        EXPECT_EQ(p.Argumente, (QStringList {"-UPDCONTINUE", "Max Muster"}));
        EXPECT_FALSE(p.Hilfe);
    }
    {
        // A switch followed by one plain argument: that argument is the program to start.
        const TRepairParameter p = RepairParameterLesen({"/WATCHFILE=/x/Bravell", "start"}, repair, false);
        EXPECT_TRUE(p.ErsetzenProgramm.isEmpty());
        EXPECT_EQ(p.StartProgramm, QStringLiteral("start"));
        EXPECT_EQ(p.WatchFile, QStringLiteral("/x/Bravell"));
    }
    struct Hilfe {
        QStringList argumente;
        bool statusDa;
        bool hilfe;
    };
    const Hilfe faelle[] = {
        {{"/TO=/ziel"}, false, true},                      // a target folder without archive
        {{"/ARCHIVE=a", "/MSG=m"}, false, true},          // a message with an archive
        {{"/TO=/z", "/p/Bravell"}, false, true},           // the program to replace with a target folder
        {{"/MSG=Fehler", "/TITLE=Bravell"}, false, false},
        {{"-X"}, true, false},                             // nothing given: self repair, the switch ignored
        {{"-H"}, false, true},                             // self repair without update state: the help
        {{}, false, true},
        {{}, true, false},
        {{"/H", "/p/Bravell"}, false, true},               // "/H" is the help, a path with "/" is no switch
    };
    for (const Hilfe& f : faelle)
        EXPECT_EQ(RepairParameterLesen(f.argumente, repair, f.statusDa).Hilfe, f.hilfe) << f.argumente.join(u' ').toStdString();
    EXPECT_THROW(RepairParameterLesen({"/WATCHPID=4294967296"}, repair, false), ERangeError);
    EXPECT_EQ(RepairParameterLesen({"/WATCHPID=4294967295", "/WATCHFILE=f"}, repair, false).WatchPid, 4294967295u);
    EXPECT_EQ(RepairParameterLesen({"/WATCHPID=abc", "/WATCHFILE=f"}, repair, false).WatchPid, 0u);

    // A copy under another name repairs its own folder and starts itself with the plain arguments.
    const QString kopie = QStringLiteral("/home/u/Prog/Bravell");
    const TRepairParameter p = RepairParameterLesen({"a", "b c"}, kopie, true);
    EXPECT_TRUE(p.SelbstReparatur);
    EXPECT_FALSE(p.Hilfe);
    EXPECT_EQ(p.ErsetzenProgramm, kopie);
    EXPECT_EQ(p.StartProgramm, kopie);
    EXPECT_EQ(p.Argumente, (QStringList {"a", "b c"}));
    EXPECT_TRUE(RepairParameterLesen({"-H"}, kopie, false).Hilfe);

    const QString hilfe = RepairHilfeText(repair, {repair, "-Q"});
    EXPECT_TRUE(hilfe.startsWith(QStringLiteral("Kommandozeilenparameter für VELTARA Repair\n\nSyntax: /usr/lib/veltara-fibu/Repair [Optionen]\n")));
    EXPECT_TRUE(hilfe.contains(QStringLiteral("-H, -?\t\t\t\t\tdiese Hilfe\n-ARCHIVE=\"Archiv-Datei\"\t\tzu extrahierende Archive\n")));
    EXPECT_TRUE(hilfe.endsWith(QStringLiteral("Verwendete Kommandozeile:\n/usr/lib/veltara-fibu/Repair -Q ")));
}

TEST(Repair, AnInterruptedUpdateGetsItsDataBackAndTheProgramStartsAgain)
{
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
    const QString prog = tmp.file(QStringLiteral("Prog/"));
    const QString sicherung = tmp.file(QStringLiteral("Sichern/Update1/"));
    QDir().mkpath(sicherung);
    schreiben(prog + QStringLiteral("Bravell.ini"), "[Pfade]\r\nalt=1\r\n");
    schreiben(tmp.file(QStringLiteral("FBDaten/System/fibu.dat")), "alte Daten");
    {
        RepairVariablenSetzen(prog, QString());
        TArchive a(sicherung + QStringLiteral("Daten.zav"), false, false);
        a.AddFile(prog + QStringLiteral("Bravell.ini"));
        a.AddFile(tmp.file(QStringLiteral("FBDaten/System/fibu.dat")));
        a.Close();
        TArchive::ClearDirToVar();
        TUpdateState st(prog);
        st.Prepare(sicherung);
        st.AddArchive(QStringLiteral("Daten.zav"));
        st.Update();
        st.Commit();
    }
    // The failed update changed the data.
    schreiben(prog + QStringLiteral("Bravell.ini"), "kaputt");
    schreiben(tmp.file(QStringLiteral("FBDaten/System/fibu.dat")), "halb konvertiert");

    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    const TRepairParameter p = RepairParameterLesen({prog + QStringLiteral("Bravell"), QStringLiteral("/usr/bin/Bravell"), QStringLiteral("Max Muster"), QStringLiteral("1")},
                                                    QStringLiteral("/usr/lib/veltara-fibu/Repair"), false);
    ASSERT_FALSE(p.Hilfe);
    RepairAusfuehren(p);
    SetDesktopLauncher(vorher);
    EXPECT_EQ(lesen(prog + QStringLiteral("Bravell.ini")), QByteArray("[Pfade]\r\nalt=1\r\n"));
    EXPECT_EQ(lesen(tmp.file(QStringLiteral("FBDaten/System/fibu.dat"))), QByteArray("alte Daten"));
    {
        TUpdateState st(prog);
        st.Read();
        EXPECT_EQ(st.state(), usFine);
    }
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0], (QStringList {"/usr/bin/Bravell", "Max Muster", "1"})) << "each argument as it was, blanks and all";

    // A second run finds nothing to do and only starts the program.
    qktest::RecordingDesktop zweiter;
    vorher = SetDesktopLauncher(&zweiter);
    schreiben(prog + QStringLiteral("Bravell.ini"), "neu");
    RepairAusfuehren(p);
    SetDesktopLauncher(vorher);
    EXPECT_EQ(lesen(prog + QStringLiteral("Bravell.ini")), QByteArray("neu"));
    EXPECT_EQ(zweiter.calls.size(), 1);
}

TEST(Repair, ArchivesGoIntoAnotherFolderAndNeverOutOfIt)
{
    TScriptedUiScope ui;
    qktest::TempFolder tmp;
    const QString prog = tmp.file(QStringLiteral("inst/Prog/"));
    schreiben(prog + QStringLiteral("Bravell.ini"), "ini");
    schreiben(tmp.file(QStringLiteral("inst/Import/liste.csv")), "csv");
    const QString archiv = tmp.file(QStringLiteral("System.zav"));
    {
        RepairVariablenSetzen(prog, QString());
        TArchive a(archiv, false, true);
        a.AddFile(prog + QStringLiteral("Bravell.ini"));
        a.AddFile(tmp.file(QStringLiteral("inst/Import/liste.csv")));
        a.Close();
    }
    const QString ziel = tmp.file(QStringLiteral("ziel"));
    // Started in the program folder, as the program starts it.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(prog);
    const auto zurueck = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    TRepairParameter p = RepairParameterLesen({QStringLiteral("/ARCHIVE=") + archiv, QStringLiteral("/TO=") + ziel}, QStringLiteral("Repair"), false);
    ASSERT_FALSE(p.Hilfe);
    RepairAusfuehren(p);
    EXPECT_EQ(lesen(ziel + QStringLiteral("/Prog/Bravell.ini")), QByteArray("ini"));
    EXPECT_EQ(lesen(ziel + QStringLiteral("/Import/liste.csv")), QByteArray("csv"));

    // A stored name that climbs out of the target folder is refused and writes nothing.
    const QString boese = tmp.file(QStringLiteral("boese.zav"));
    {
        TArchive a(boese, false, true);
        a.AddFile(prog + QStringLiteral("Bravell.ini"), QStringLiteral("<Basis>../../aussen.txt"));
        a.Close();
    }
    p = RepairParameterLesen({QStringLiteral("/ARCHIVE=") + boese, QStringLiteral("/TO=") + ziel}, QStringLiteral("Repair"), false);
    EXPECT_THROW(RepairAusfuehren(p), EArchiveError);
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("aussen.txt"))));
    EXPECT_FALSE(QFile::exists(QFileInfo(tmp.path()).absolutePath() + QStringLiteral("/aussen.txt")));
    TArchive::ClearDirToVar();
}

TEST(Repair, AMessageIsShownForTheProgramThatCannotShowIt)
{
    TScriptedUiScope ui;
    ui.services.ExpectMessage(QStringLiteral("Update.ddd kann nicht geöffnet werden"), mrOk);
    RepairAusfuehren(RepairParameterLesen({QStringLiteral("/TITLE=Bravell"), QStringLiteral("/MSG=Update.ddd kann nicht geöffnet werden")},
                                          QStringLiteral("Repair"), false));
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
