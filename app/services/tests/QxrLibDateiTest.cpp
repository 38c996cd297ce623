/*
 * Checks the ini, path and file routines against real files in a temporary folder of each test's
 * own. A test writes its input, calls the routine and compares the returned value or what is then
 * on disk. Relative paths are resolved against the process's current folder, so several tests
 * first move it into the temporary folder and the fixture moves it back. The test of the program's
 * own ini also swaps the global ProgOrdnerINST and restores it itself.
 */
#include "app/services/QxrLibDatei.h"

#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

// Restores the process's current folder, which the ini routines change on purpose.
class QxrLibDateiTest : public ::testing::Test {
protected:
    // Runs before m_tmp is destroyed, so the process no longer stands in the folder when that
    // goes.
    void TearDown() override { QDir::setCurrent(m_oldCurrent); }
    qktest::TempFolder m_tmp;
    // Read when the fixture is built, before a test body can change the folder.
    QString m_oldCurrent = QDir::currentPath();
};

TEST_F(QxrLibDateiTest, IniWertLesenFallsBackToCommon)
{
    const QString ini = m_tmp.file("p.ini");
    // "Leer" exists in both sections: an empty value counts as missing and falls through to
    // [Common]. "nur" finds "Nur", so case does not matter.
    qktest::writeAll(ini, "[Pfade]\r\nExport=/exp\r\nLeer=\r\n[Common]\r\nLeer=/common\r\nNur=/nur\r\n");
    struct Case {
        QString key, expected;
    } cases[] = { { "Export", "/exp" }, { "Leer", "/common" }, { "nur", "/nur" }, { "Fehlt", "def" } };
    for (const Case& c : cases)
        EXPECT_EQ(IniWertLesen(ini, "Pfade", c.key, "def"), c.expected) << c.key.toStdString();
    EXPECT_EQ(IniWertLesen(m_tmp.file("none.ini"), "Pfade", "Export", "def"), "def");
}

TEST_F(QxrLibDateiTest, PfadAusIniReadsTheProgramsIniWithTrailingSeparator)
{
    // The program's own ini file lies beside the executable and has the program's name.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    const QString ini = program.absolutePath() + u'/' + program.completeBaseName() + ".ini";
    // Stops before a real ini beside the executable is overwritten and later removed.
    ASSERT_FALSE(QFile::exists(ini));
    const QString saved = ProgOrdnerINST;
    ProgOrdnerINST = program.absolutePath() + u'/';
    qktest::writeAll(ini, ("[Pfade]\r\nAbs=" + m_tmp.path() + "/a\r\nRel=sub/x/\r\nRaute=" + m_tmp.path() +
                           "/b/#\r\n[Common]\r\nCom=" + m_tmp.path() + "\r\n")
                              .toUtf8());
    QDir::setCurrent(m_tmp.path());
    EXPECT_EQ(PfadAusIni("Abs"), m_tmp.path() + "/a/");
    // "Rel" is stored as "sub/x/": it is completed from the current folder and gets no second
    // slash.
    EXPECT_EQ(PfadAusIni("Rel"), m_tmp.path() + "/sub/x/");
    EXPECT_EQ(PfadAusIni("Com"), m_tmp.path() + "/");
    // An unknown key gives an empty string and not a lone "/", which would mean the root folder.
    EXPECT_EQ(PfadAusIni("Fehlt"), "");
    EXPECT_EQ(PfadAusIni("Raute"), m_tmp.path() + "/b/#/");
    // The closing "#" is dropped, and a path without one comes back unchanged.
    EXPECT_EQ(PfadAusIniOhneRaute("Raute"), m_tmp.path() + "/b/");
    EXPECT_EQ(PfadAusIniOhneRaute("Abs"), m_tmp.path() + "/a/");
    QFile::remove(ini);
    ProgOrdnerINST = saved;
}

TEST_F(QxrLibDateiTest, PfadExpandieren)
{
    QDir::setCurrent(m_tmp.path());
    EXPECT_EQ(PfadExpandieren("x", false), "x");
    EXPECT_EQ(PfadExpandieren("./a/b", true), m_tmp.path() + "/a/b");
    // The ".." is resolved and the trailing slash kept, whereas the bare "x" above stays as it is.
    EXPECT_EQ(PfadExpandieren("a/../c/", false), m_tmp.path() + "/c/");
    EXPECT_EQ(PfadExpandieren("/abs/x", false), "/abs/x");
}

TEST_F(QxrLibDateiTest, FileNames)
{
    EXPECT_EQ(DateinameOhneEndung("/a/b/datei.txt"), "datei");
    // Repeated endings go too: "x.bak.bak" gives "x", not "x.bak".
    EXPECT_EQ(DateinameOhneEndung("/a/b/x.bak.bak"), "x");
    EXPECT_EQ(DateinameOhneEndung("/a/b/ohne"), "ohne");
    EXPECT_EQ(DateinameVervollstaendigen("liste", "/daten", "csv"), "/daten/liste.csv");
    // An ending or folder already in the name wins; the dot of the given ending is optional.
    EXPECT_EQ(DateinameVervollstaendigen("liste.txt", "/daten/", ".csv"), "/daten/liste.txt");
    EXPECT_EQ(DateinameVervollstaendigen("/x/liste", "/daten", ".csv"), "/x/liste.csv");
    EXPECT_THROW(DateinameVervollstaendigen("liste", "/daten", ""), EAssertionFailed);
}

TEST_F(QxrLibDateiTest, CopySizeDeleteAndTemporaryNames)
{
    const QString src = m_tmp.file("quelle.dat");
    const QString dst = m_tmp.file("ziel.dat");
    qktest::writeAll(src, "12345");
    // Longer than the source, so leftovers would show if the target were not cut to five bytes.
    qktest::writeAll(dst, "alt und lang");
    EXPECT_TRUE(DateiKopieren(src, dst));
    EXPECT_EQ(qktest::readAll(dst), "12345");
    EXPECT_FALSE(DateiKopieren(m_tmp.file("fehlt.dat"), dst));
    EXPECT_EQ(qktest::readAll(dst), "12345");

    QDir::setCurrent(m_tmp.path());
    EXPECT_EQ(DateiGroesse("quelle.dat"), 5);
    // -1 keeps a missing file apart from an empty one, whose size is 0.
    EXPECT_EQ(DateiGroesse(m_tmp.file("fehlt.dat")), -1);

    const QString t1 = TempDateiname(m_tmp.path(), "httpXYZ");
    const QString t2 = TempDateiname(m_tmp.path(), "httpXYZ");
    ASSERT_FALSE(t1.isEmpty());
    EXPECT_NE(t1, t2);
    // The prefix is cut to three characters; six random ones follow (they may begin with 'p').
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^htt[^.]{6}\\.tmp$")).match(QFileInfo(t1).fileName()).hasMatch())
        << QFileInfo(t1).fileName().toStdString();
    EXPECT_EQ(QFileInfo(t1).size(), 0);
    EXPECT_EQ(TempDateiname(m_tmp.file("fehlt/nicht"), "x"), "");

    qktest::writeAll(m_tmp.file("a.tmp"), "x");
    // Names with a leading dot are hidden on Unix and left out of a plain folder listing, yet the
    // mask must catch them.
    qktest::writeAll(m_tmp.file(".b.tmp"), "x");
    DateienLoeschen(m_tmp.file("*.tmp"));
    EXPECT_FALSE(QFile::exists(m_tmp.file("a.tmp")));
    EXPECT_FALSE(QFile::exists(m_tmp.file(".b.tmp")));
    // t1 ends in ".tmp" and lies in the same folder, so the mask takes it as well.
    EXPECT_FALSE(QFile::exists(t1));
    EXPECT_TRUE(QFile::exists(src));
}
