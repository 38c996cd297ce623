/*
 * Checks which ini file is chosen from the folders below a temporary base, that CreateProgIni
 * reads and writes that same file, and how long the shared state manager is held. The ini tests
 * steer the choice through the global folder variables and through the presence of a user copy.
 * FinalizeVeltaraUtils runs after each of them and drops shared state, and the last test checks
 * what it clears.
 */
#include "datamodel/services/VeltaraUtils.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>

namespace {

class VeltaraUtilsIni : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + u'/';
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("FBUser")));
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("RADare")));
        ASSERT_TRUE(QDir(base).mkpath(QStringLiteral("prog")));
        ProgBasisOrdnerINST = base;
        ProgOrdnerINST.clear();
    }
    void TearDown() override { FinalizeVeltaraUtils(); }
    // ASSERT_TRUE needs a void function, and when it fails it leaves only touch(), not the calling
    // test.
    static void touch(const QString& path)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nB=1\r\n");
    }

    QTemporaryDir dir;
    QString base;
};

TEST_F(VeltaraUtilsIni, PathFollowsUserCopyThenInstalledCopy)
{
    struct Case {
        const char* name;
        bool progFolder;
        bool userCopy;
        QString expected;
    };
    // A user copy wins; otherwise the program folder is used if it is set, and RADare if not. The
    // prog rows expect their path although no file was created there, and a leading backslash
    // makes no difference.
    const Case cases[] = {
        {"Fibu.ini", false, false, QStringLiteral("RADare/Fibu.ini")},
        {"\\Fibu.ini", false, false, QStringLiteral("RADare/Fibu.ini")},
        {"Fibu.ini", true, false, QStringLiteral("prog/Fibu.ini")},
        {"\\Fibu.ini", true, false, QStringLiteral("prog/Fibu.ini")},
        {"Fibu.ini", true, true, QStringLiteral("FBUser/Fibu.ini")},
        {"\\Fibu.ini", false, true, QStringLiteral("FBUser/Fibu.ini")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 prog=%2 user=%3").arg(QLatin1String(c.name)).arg(c.progFolder).arg(c.userCopy).toStdString());
        // All rows share one folder, so a user copy left by an earlier row would decide the next
        // one.
        QFile::remove(base + QStringLiteral("FBUser/Fibu.ini"));
        if (c.userCopy)
            touch(base + QStringLiteral("FBUser/Fibu.ini"));
        ProgOrdnerINST = c.progFolder ? base + QStringLiteral("prog/") : QString();
        EXPECT_EQ(GetProgIniName(QString::fromLatin1(c.name)), base + c.expected);
    }
}

TEST_F(VeltaraUtilsIni, EmptyNameIsNamedAfterTheExecutable)
{
    const QString exeBase = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    ASSERT_FALSE(exeBase.isEmpty());
    EXPECT_EQ(GetProgIniName(QString()), base + QStringLiteral("RADare/") + exeBase + QStringLiteral(".ini"));
}

TEST_F(VeltaraUtilsIni, MissingFoldersStillGiveAPath)
{
    ProgBasisOrdnerINST.clear();
    // With both folder variables empty the result is a relative path, not an error or an empty
    // string.
    EXPECT_EQ(GetProgIniName(QStringLiteral("X.ini")), QStringLiteral("RADare/X.ini"));
}

TEST_F(VeltaraUtilsIni, CreateProgIniWritesTheChosenFileInIniFormat)
{
    touch(base + QStringLiteral("FBUser/Fibu.ini"));
    {
        // The inner block destroys the ini object before the file is read below, by which time the
        // new value has to be on disk.
        auto ini = CreateProgIni(QStringLiteral("\\Fibu.ini"));
        EXPECT_EQ(ini->ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 0), 1);
        ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("Export"), QStringLiteral("C:\\Exp"));
    }
    QFile f(base + QStringLiteral("FBUser/Fibu.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old section keeps its bytes, and the new one follows it with the same CR LF line ends.
    EXPECT_EQ(f.readAll(), QByteArray("[A]\r\nB=1\r\n[Pfade]\r\nExport=C:\\Exp\r\n"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("RADare/Fibu.ini")));
}

// Only kept and handed back; none of its operations runs here.
struct VeltaraUtilsProbeMgr : IDBStateMgr {
    void CloseMandant(bool) override {}
    bool GetCanCloseMandant() override { return false; }
    void OpenMandant() override {}
    void Shutdown(bool) override {}
    void Startup() override {}
    void AktiveBenutzerPruefen(bool) override {}
    void TempOpenDB(int) override {}
    int MandantCode() const override { return 0; }
    bool MandantIsOpen() const override { return false; }
    bool SystemIsOpen() const override { return false; }
    QString UserName() const override { return QString(); }
};

TEST(VeltaraUtilsState, StateManagerIsKeptUntilReleasedOrFinalized)
{
    EXPECT_EQ(StdDBStateMgr(), nullptr);
    auto mgr = std::make_shared<VeltaraUtilsProbeMgr>();
    SetStdDBStageMgr(mgr);
    EXPECT_EQ(StdDBStateMgr(), mgr);
    // One reference is the local mgr, the other the kept one. After FinalizeVeltaraUtils only the
    // local one may remain, which shows that the manager is really released.
    EXPECT_EQ(mgr.use_count(), 2);
    SetStdDBStageMgr(nullptr);
    EXPECT_EQ(StdDBStateMgr(), nullptr);
    SetStdDBStageMgr(mgr);
    ProgProductCode = QStringLiteral("FB");
    AltZASURL = QStringLiteral("http://127.0.0.1/");
    FinalizeVeltaraUtils();
    EXPECT_EQ(StdDBStateMgr(), nullptr);
    EXPECT_EQ(mgr.use_count(), 1);
    EXPECT_TRUE(ProgProductCode.isEmpty());
    EXPECT_TRUE(AltZASURL.isEmpty());
    // The log can still be used after finalizing; comparing addresses shows that it is the global
    // object and not a copy.
    EXPECT_EQ(&StdLog(), &TLogHeader::GlobalLog());
}

} // namespace
