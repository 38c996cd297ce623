// The archive connection test behind "CheckBelegarchivConnection": the name lookup, the ping
// (its failure ignored, as the public function asks) and the search of assignable documents on
// an archive server of the loopback address give Yes; an unknown host fails every check with its
// lines in the info memo and gives No; the window does not close before its first verdict.

#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/FBelegarchivAccessTest.h"
#include "app/services/archive/tests/ArchivTestSupport.h"

#include "base/forms/UiServices.h"
#include "plugins/actions/ActionMgr.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

class Verbindungstest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile ini(tmp.file(QStringLiteral("Belegarchiv.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(("[Default]\r\nBasisURL=" + server.basisURL() + "\r\nArchiv=belege\r\n").toUtf8());
        ini.close();
        server.add(archivtest::Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
        server.add(archivtest::Dokument(QStringLiteral("2"), QStringLiteral("RE2")));
        archivtest::Attribute gebucht = archivtest::Dokument(QStringLiteral("3"), QStringLiteral("RE3"));
        gebucht["MDzuordenbar"] = QStringLiteral("0");
        server.add(gebucht);
        functions = std::make_unique<TfmArchivFunctions>(24, tmp.file(QStringLiteral("Belegarchiv.ini")));
    }

    qktest::TempFolder tmp;
    archivtest::ArchivServer server;
    std::unique_ptr<TfmArchivFunctions> functions;
};

TEST_F(Verbindungstest, TheConfiguredArchiveAnswersAndThePublicFunctionSaysYes)
{
    EXPECT_TRUE(glbActionMgr()->CallPublicFunction(QStringLiteral("CheckBelegarchivConnection"), {true}).toBool());
    bool gesucht = false;
    for (const QString& zeile : server.lines())
        gesucht = gesucht || (zeile.contains(QStringLiteral("BelegSuche.pl")) && zeile.contains(QStringLiteral("archiv=belege"))
                              && zeile.contains(QStringLiteral("prodid=VADED24")));
    EXPECT_TRUE(gesucht) << server.lines().join(u'\n').toStdString();

    // The same run in the window: two assignable documents of three.
    TFBelegarchivAccessTest w(QStringLiteral("VADED24"));
    w.SetArchiv(QStringLiteral("belege"));
    w.SetHost(QUrl(server.basisURL()).host() + u':' + QString::number(QUrl(server.basisURL()).port()));
    w.FIgnore_Ping = true;
    w.RunTest();
    EXPECT_TRUE(w.TestResult);
    EXPECT_EQ(w.ciResolve->Result(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(w.ciArchivista->Result(), QStringLiteral("2 buchbare Belege"));
    EXPECT_EQ(w.ciArchivista->Info(), QStringLiteral("Abfragen des Belegarchivs belege"));
    EXPECT_TRUE(w.lblResult->text().startsWith(QStringLiteral("Der Test war erfolgreich!")));
    // Without the ping ignored the verdict follows the ping.
    w.FIgnore_Ping = false;
    w.RunTest();
    EXPECT_EQ(w.TestResult, w.ciPing->Zustand() == TFCheckInfo::zsOK);
}

TEST_F(Verbindungstest, AnUnknownHostFailsEveryCheckAndTheWindowWaitsForItsVerdict)
{
    TFBelegarchivAccessTest w(QStringLiteral("VADED24"));
    w.SetArchiv(QStringLiteral("belege"));
    w.SetHost(QStringLiteral("archiv.invalid"));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), 0) << "no verdict yet: the window stays";
    w.FIgnore_Ping = true;
    w.RunTest();
    EXPECT_FALSE(w.TestResult);
    for (TFCheckInfo* ci : {w.ciResolve, w.ciPing, w.ciArchivista})
        EXPECT_EQ(ci->Zustand(), TFCheckInfo::zsFehler) << ci->CIName().toStdString();
    const QString info = w.mmInfo->toPlainText();
    EXPECT_TRUE(info.contains(QStringLiteral("NS-Lookup Exception:\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Ping Error:\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Belegarchiv Exception:\n"))) << info.toStdString();
    EXPECT_TRUE(w.lblResult->text().startsWith(QStringLiteral("Der Demo-Server von Qxr Torvane GmbH konnte nicht erreicht werden.")));
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_EQ(w.result(), int(mrNo));
}

} // namespace
