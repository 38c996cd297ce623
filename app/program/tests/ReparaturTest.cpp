// An update that broke off: the next start asks whether the original state is to come back, and
// "Ja" hands the installation to the repair program beside the program with an argument list. The
// repair program (run here in the test's process, started as the program starts it) puts the
// archived files back, leaves the state fine and starts the program again, whose next start runs.

#include "app/program/tests/ProgrammStart.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/repair/Repair.h"
#include "base/utils/UpdateUtils.h"
#include "datamodel/services/VeltaraConst.h"
#include "tests/RecordingDesktop.h"

#include <QtCore/QScopeGuard>

namespace {

class Reparatur : public ErsterTag {};

QByteArray dateiInhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(Reparatur, TheStartHandsABrokenOffUpdateToTheRepairProgramWhichPutsTheDataBack)
{
    ersterStartErwarten();
    ASSERT_EQ(starten([](TfmMainFibu&) { }), 0);
    const QString ini = ProgOrdnerINST + TfmMainShared::ShellIniName();
    const QByteArray vorher = dateiInhalt(ini);
    ASSERT_FALSE(vorher.isEmpty());
    // The update backed the ini up (under its folder's name, as the program's archives store it),
    // recorded the archive and broke off while it was changing things.
    const QString sicherung = tmp.file(QStringLiteral("Sicherung/Update1/"));
    QDir().mkpath(sicherung);
    {
        TArchive a(sicherung + QStringLiteral("Daten.zav"), false, false);
        a.AddFile(ini, QStringLiteral("<Prog>") + TfmMainShared::ShellIniName());
        a.Close();
        TUpdateState st(ProgOrdnerINST);
        st.Prepare(sicherung);
        st.AddArchive(QStringLiteral("Daten.zav"));
        st.Update();
        st.Commit();
    }
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("[Kaputt]\r\nhalb=1\r\n");
    }

    qktest::RecordingDesktop desktop;
    TDesktopLauncher* launcherVorher = SetDesktopLauncher(&desktop);
    const auto zurueck = qScopeGuard([launcherVorher] { SetDesktopLauncher(launcherVorher); });
    ui.services.ExpectMessage(QStringLiteral("Soll der Ursprungszustand vom "), mrYes);
    startenOhneMandant();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(dbMandant, nullptr) << "the program gives the installation to the repair program";
    ASSERT_EQ(desktop.calls.size(), 1);
    const QStringList aufruf = desktop.calls.first();
    EXPECT_EQ(aufruf.value(0), QCoreApplication::applicationDirPath() + QStringLiteral("/Repair"));
    EXPECT_EQ(aufruf.value(1), ProgOrdnerINST + QStringLiteral("Bravell"));
    EXPECT_EQ(aufruf.value(2), QCoreApplication::applicationFilePath());

    // The repair program in the program folder, as started.
    const QString cwd = QDir::currentPath();
    QDir::setCurrent(ProgOrdnerINST);
    const auto cwdZurueck = qScopeGuard([&cwd] { QDir::setCurrent(cwd); });
    const TRepairParameter p = RepairParameterLesen(aufruf.mid(1), aufruf.value(0), false);
    ASSERT_FALSE(p.Hilfe);
    desktop.calls.clear();
    RepairAusfuehren(p);
    EXPECT_EQ(dateiInhalt(ini), vorher) << "the archived ini is back";
    {
        TUpdateState st(ProgOrdnerINST);
        st.Read();
        EXPECT_EQ(st.state(), usFine);
    }
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().value(0), QCoreApplication::applicationFilePath()) << "the program starts again";

    bool hauptfenster = false;
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&hauptfenster](TfmMainFibu&) { hauptfenster = true; }), 0);
    EXPECT_TRUE(hauptfenster);
}

// An update state the start cannot read: the repair program shows the error for it, titled with
// the program's name, and the start ends.
TEST_F(Reparatur, AnUnreadableUpdateStateIsShownByTheRepairProgram)
{
    ersterStartErwarten();
    ASSERT_EQ(starten([](TfmMainFibu&) { }), 0);
    {
        QFile f(ProgOrdnerINST + QStringLiteral("Update.ddd"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kein Zustand");
    }
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* launcherVorher = SetDesktopLauncher(&desktop);
    const auto zurueck = qScopeGuard([launcherVorher] { SetDesktopLauncher(launcherVorher); });
    startenOhneMandant();
    EXPECT_EQ(dbMandant, nullptr);
    ASSERT_EQ(desktop.calls.size(), 1);
    const QStringList aufruf = desktop.calls.first();
    EXPECT_EQ(aufruf.value(0), QCoreApplication::applicationDirPath() + QStringLiteral("/Repair"));
    ASSERT_EQ(aufruf.size(), 3);
    EXPECT_TRUE(aufruf.value(1).startsWith(QStringLiteral("/TITLE=")));
    ASSERT_TRUE(aufruf.value(2).startsWith(QStringLiteral("/MSG=")));
    const QString meldung = aufruf.value(2).mid(5);
    EXPECT_FALSE(meldung.isEmpty());

    const TRepairParameter p = RepairParameterLesen(aufruf.mid(1), aufruf.value(0), false);
    ASSERT_FALSE(p.Hilfe);
    ui.services.ExpectMessage(meldung, mrOk);
    RepairAusfuehren(p);
    EXPECT_EQ(ui.services.Pending(), 0);
    QFile::remove(ProgOrdnerINST + QStringLiteral("Update.ddd"));
}

} // namespace
