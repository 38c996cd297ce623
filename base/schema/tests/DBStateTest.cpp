/*
 * Runs the folder state and the build counters against real files in a temporary folder made
 * afresh for each test. A typical test reads a state, locks it, fills its lists and writes it,
 * then lets the object go out of scope, so that a second object or a call to GetBuildCount works
 * from what is on disk. GetBuildCount is also what starts a pending repair, so where it is called
 * matters as much as what it returns. The repair routine is shared by the whole process and must
 * be reset by the test that sets it.
 */
#include "base/records/SSMkAccEngine.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace {

// Only builds the string and creates no folder. The closing slash lets callers append a file name
// directly: "/tmp/q" becomes "/tmp/q/db/".
QString Dir(const qktest::TempFolder& t, const char* sub = "db") { return t.path() + u'/' + QLatin1String(sub) + u'/'; }

void Touch(const QString& path, const QByteArray& data = "x") { qktest::writeAll(path, data); }

} // namespace

TEST(DBState, BuildCountOfAMissingFolderCreatesItsStateFile)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    // Asking for the count has a side effect: the state file exists afterwards, yet that file
    // alone does not make HasDB true.
    EXPECT_EQ(GetBuildCount(dir), 0);
    EXPECT_TRUE(QFile::exists(dir + QStringLiteral("State.ddd")));
    EXPECT_FALSE(TDBState::HasDB(dir));
    SetBuildCount(dir, 17);
    EXPECT_EQ(GetBuildCount(dir), 17);
}

TEST(DBState, ListsSurviveWriteAndReadSortedWithoutDuplicates)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    {
        TDBState s(dir);
        s.Read();
        EXPECT_TRUE(s.complete());
        // Writing needs the lock, so Write throws until Lock has been called.
        EXPECT_THROW(s.Write(), EAssertionFailed);
        s.Lock();
        EXPECT_TRUE(s.AddToDelete(QStringLiteral("b.dat")));
        EXPECT_TRUE(s.AddToDelete(QStringLiteral("A.dat")));
        // Names are compared without regard to case, so "a.DAT" counts as the "A.dat" already
        // listed and the first spelling is kept.
        EXPECT_FALSE(s.AddToDelete(QStringLiteral("a.DAT")));
        EXPECT_TRUE(s.AddInBackup(QStringLiteral("x.dat")));
        EXPECT_TRUE(s.AddToReorg(QStringLiteral("r.dat")));
        EXPECT_TRUE(s.AddIsNew(QStringLiteral("n.dat"), QStringLiteral("old.dat")));
        EXPECT_FALSE(s.complete());
        s.Write();
    }
    // The first object must be gone by now, because constructing a second one on a locked folder
    // throws.
    TDBState s(dir);
    s.Read();
    EXPECT_FALSE(s.complete());
    EXPECT_EQ(s.FilesToDelete(), (QStringList{QStringLiteral("A.dat"), QStringLiteral("b.dat")}));
    EXPECT_TRUE(s.IsInBackup(QStringLiteral("X.DAT")));
    EXPECT_EQ(s.ReorgCount(), 1);
    EXPECT_TRUE(s.IsNew(QStringLiteral("n.dat")));
    EXPECT_EQ(s.OldNameOf(QStringLiteral("n.dat")), QStringLiteral("old.dat"));
}

TEST(DBState, LockedStateKeepsOthersOut)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    TDBState a(dir);
    a.Read();
    a.Lock();
    try {
        // The constructor itself has to throw; b is never read or locked. A plain EXPECT_THROW
        // would not do, since the message text is checked too.
        TDBState b(dir);
        FAIL() << "opened while locked";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("da sie gerade reorganisiert wird.")));
    }
}

TEST(DBState, RemoveInBackupWithSegmentsTakesTheExtensionFilesAlong)
{
    qktest::TempFolder t;
    TDBState s(Dir(t));
    // The list is edited in memory here, with neither Read nor Lock before it.
    for (const char* n : {"A.dat", "X.^01", "X.^02", "X.dat", "Y.dat"})
        s.AddInBackup(QString::fromLatin1(n));
    QStringList called;
    // The callback hears of the extension files X.^01 and X.^02 but not of X.dat, the name passed
    // in.
    EXPECT_TRUE(s.RemoveInBackupWithSegments(QStringLiteral("X.dat"), [&](const QString& n) { called << n; }));
    EXPECT_EQ(s.FilesInBackup(), (QStringList{QStringLiteral("A.dat"), QStringLiteral("Y.dat")}));
    called.sort();
    EXPECT_EQ(called, (QStringList{QStringLiteral("X.^01"), QStringLiteral("X.^02")}));
    // X.dat is no longer listed, so the result is false and a null callback is accepted.
    EXPECT_FALSE(s.RemoveInBackupWithSegments(QStringLiteral("X.dat"), nullptr));
}

TEST(DBState, RepairRenamesBackDeletesAndRestoresThenCompletes)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    QDir().mkpath(dir + QStringLiteral("Backup"));
    Touch(dir + QStringLiteral("conv.dat"), "converted");       // produced by a conversion from old.dat
    Touch(dir + QStringLiteral("new.dat"), "half");              // created by the rebuild
    Touch(dir + QStringLiteral("kunde.dat"), "new empty");       // replaced by its backup
    Touch(dir + QStringLiteral("Backup/kunde.dat"), "old data");
    {
        TDBState s(dir);
        s.Read();
        s.Lock();
        s.AddIsNew(QStringLiteral("conv.dat"), QStringLiteral("old.dat"));
        s.AddToDelete(QStringLiteral("new.dat"));
        s.AddInBackup(QStringLiteral("kunde.dat"));
        s.AddInBackup(QStringLiteral("gone.dat")); // no copy left: dropped without touching the folder
        s.Write();
    } // killed here: the state stays incomplete on disk
    // This call performs the repair; the checks below look at its effect on the files.
    EXPECT_EQ(GetBuildCount(dir), 0);
    // The converted content moves back under the old name; the rename does not bring earlier
    // content back.
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("old.dat")), QByteArray("converted"));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("conv.dat")));
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("new.dat")));
    EXPECT_EQ(qktest::readAll(dir + QStringLiteral("kunde.dat")), QByteArray("old data"));
    TDBState s(dir);
    s.Read();
    EXPECT_TRUE(s.complete());
    EXPECT_TRUE(s.FilesToDelete().isEmpty());
    EXPECT_TRUE(s.FilesInBackup().isEmpty());
    // Completed keeps the new-files list, but without old names a second repair renames nothing.
    EXPECT_TRUE(s.IsNew(QStringLiteral("conv.dat")));
    EXPECT_TRUE(s.OldNameOf(QStringLiteral("conv.dat")).isEmpty());
}

TEST(DBState, ReorganisationWithoutRepairRoutineStaysIncomplete)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    QDir().mkpath(dir);
    Touch(dir + QStringLiteral("Schema.ddd"));
    {
        TDBState s(dir);
        s.Read();
        s.Lock();
        s.AddToReorg(QStringLiteral("bad.dat"));
        s.Write();
    }
    // With no repair routine set, the file in the reorganisation list cannot be handled. The call
    // throws, but Schema.ddd is removed all the same.
    EXPECT_THROW(GetBuildCount(dir), EInOutError);
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Schema.ddd")));
    // The entry survived the failed attempt, so the next call tries again and now succeeds because
    // the routine returns true.
    TDBState::SetRepairFile([](const QString&, const QString&) { return true; });
    EXPECT_EQ(GetBuildCount(dir), 0);
    TDBState::SetRepairFile(nullptr);
    TDBState s(dir);
    s.Read();
    EXPECT_TRUE(s.complete());
    EXPECT_EQ(s.ReorgCount(), 0);
    EXPECT_TRUE(s.FilesToDelete().isEmpty()); // the temporary file's entry is gone too
}

TEST(DBState, AdminModeIsExclusiveAndDeletesTheCacheItCreated)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    {
        TDBState a(dir);
        a.SetAdminMode();
        EXPECT_TRUE(QFile::exists(dir + QStringLiteral("Schema.ddd")));
        // Unlike Lock, admin mode lets a second object be constructed; only its own SetAdminMode
        // fails.
        TDBState b(dir);
        EXPECT_THROW(b.SetAdminMode(), EInOutError);
    }
    EXPECT_FALSE(QFile::exists(dir + QStringLiteral("Schema.ddd")));
}

TEST(DBInfo, BuildNumbersThirdPassAndMainUnit)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    QDir().mkpath(dir);
    EXPECT_EQ(GetBuildCountInt(dir), 0);
    EXPECT_EQ(GetThirdPass(dir), -1);
    Touch(t.path() + QStringLiteral("/main.ddd"), "[DB-Info]\r\nBuild=40\r\n");
    // The main unit path is relative to this folder and its extension is not used: main.ddd is
    // read, so counting goes on from 40 and not from 7.
    Touch(dir + QStringLiteral("RCB.DDD"), "[DB-Info]\r\nBuild=7\r\nMain unit=../main.xyz\r\n[DB-Sichern]\r\nA=1\r\n");
    IncBuildCount(dir);
    EXPECT_EQ(GetBuildCountInt(dir), 41);
    // The first increment keeps the count from before it, 40, while the build becomes 41.
    EXPECT_EQ(GetThirdPass(dir), 40);
    IncBuildCount(dir);
    EXPECT_EQ(GetThirdPass(dir), 40); // already set: unchanged
    EXPECT_EQ(GetBuildCountInt(dir), 42);
    EXPECT_TRUE(qktest::readAll(dir + QStringLiteral("RCB.DDD")).contains("[DB-Sichern]"));
    SetThirdPass(dir, -1);
    EXPECT_EQ(GetThirdPass(dir), -1);
}

TEST(DBState, TheEngineReportsDamagedFilesForReorganisation)
{
    qktest::TempFolder t;
    const QString dir = Dir(t);
    // The test installs no hook, so one must already be registered; a null one would be called on
    // the next line.
    ASSERT_NE(GetReorgHook(), nullptr);
    GetReorgHook()(dir + QStringLiteral("Kunde.dat"));
    TDBState s(dir);
    s.Read();
    EXPECT_FALSE(s.complete());
    EXPECT_TRUE(s.IsToReorg(QStringLiteral("Kunde.dat")));
}
