// Which help file a help request opens, and when the local copy is made again.

#include "app/mainwindow/FMainFibuHilfe.h"

#include "tests/TestSupport.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void zeitSetzen(const QString& datei, const QDateTime& zeit)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(zeit, QFileDevice::FileModificationTime));
}

class HilfeDatei : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(tmp.file(QStringLiteral("bin"))));
        ASSERT_TRUE(QDir().mkpath(tmp.file(QStringLiteral("daten"))));
    }
    QString Programm() const { return tmp.file(QStringLiteral("bin/Bravell")); }
    QString Chm() const { return tmp.file(QStringLiteral("bin/Bravell.CHM")); }
    QString Kopie() const { return tmp.file(QStringLiteral("daten/Veltara/FIBU/Bravell.CHM")); }
    QString Daten() const { return tmp.file(QStringLiteral("daten")); }
    qktest::TempFolder tmp;
    const QDateTime zeit = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0));
};

TEST_F(HilfeDatei, WithoutTheChmOrWithoutTheDataFolderItIsTheHlpBesideTheProgram)
{
    EXPECT_EQ(FMainFibuHilfe::HilfeDatei(Programm(), Daten()), tmp.file(QStringLiteral("bin/Bravell.HLP")));
    qktest::writeAll(Chm(), "neu");
    EXPECT_EQ(FMainFibuHilfe::HilfeDatei(Programm(), QString()), tmp.file(QStringLiteral("bin/Bravell.HLP")));
    EXPECT_FALSE(QFileInfo::exists(Kopie()));
}

// The copy in the data folder is used; it is made again only when its time differs by a second
// or more from the file beside the program.
TEST_F(HilfeDatei, TheLocalCopyIsMadeWhenMissingOrOutdatedAndUsedWhenCurrent)
{
    qktest::writeAll(Chm(), "neu");
    zeitSetzen(Chm(), zeit);
    struct TFall {
        const char* name;
        int kopieVorherMs; // age of an existing copy against the source; -1: no copy
        QByteArray erwartet;
    };
    const TFall faelle[] = {
        {"no copy yet", -1, "neu"},
        {"half a second older", 500, "alt"},
        {"exactly the same time", 0, "alt"},
        {"two seconds older", 2000, "neu"},
        {"a second newer", -1000, "neu"},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.name);
        QDir(tmp.file(QStringLiteral("daten/Veltara"))).removeRecursively();
        if (f.kopieVorherMs != -1) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(Kopie()).path()));
            qktest::writeAll(Kopie(), "alt");
            zeitSetzen(Kopie(), zeit.addMSecs(-f.kopieVorherMs));
        }
        EXPECT_EQ(FMainFibuHilfe::HilfeDatei(Programm(), Daten()), Kopie());
        EXPECT_EQ(qktest::readAll(Kopie()), f.erwartet);
        // A copy just made is current for the next request.
        const QByteArray vorher = qktest::readAll(Kopie());
        EXPECT_EQ(FMainFibuHilfe::HilfeDatei(Programm(), Daten()), Kopie());
        EXPECT_EQ(qktest::readAll(Kopie()), vorher);
        EXPECT_LT(std::abs(QFileInfo(Kopie()).lastModified().msecsTo(zeit)), 1000) << "the copy has the source's time";
    }
}

// A data folder the copy cannot go into leaves the file beside the program in use.
TEST_F(HilfeDatei, ACopyThatCannotBeMadeLeavesTheFileBesideTheProgram)
{
    qktest::writeAll(Chm(), "neu");
    qktest::writeAll(tmp.file(QStringLiteral("daten/Veltara")), "eine Datei, kein Ordner");
    EXPECT_EQ(FMainFibuHilfe::HilfeDatei(Programm(), Daten()), Chm());
}

} // namespace
