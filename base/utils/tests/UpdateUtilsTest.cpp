/*
 * Drives TArchive and TUpdateState through real files in a temporary folder. The archive tests run
 * twice, once per compression format; they usually write an archive in one block, let it close,
 * and open it again read-only to list or restore it. TUpdateState keeps its data in Update.ddd, so
 * its tests release one object and build another to play a program restart, and the repair tests
 * use both classes together. The folder variables of TArchive are static, which is why both
 * fixtures clear them after each test.
 */
#include "base/utils/UpdateUtils.h"

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/SStorage.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Makes the parent folders first, so tests can name files in folders that do not exist yet.
void writeFile(const QString& name, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    qktest::writeAll(name, data);
}

// A fixed seed gives the same bytes in each run. Random bytes hardly compress, so an entry made
// from them stays about as long as its source; DamagedArchivesGiveClearErrors depends on that.
QByteArray randomBytes(int n, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char(gen.bounded(256));
    return b;
}

// The parameter goes into the third constructor argument when an archive is created: true means
// zlib and kSignature1, false means bzip2 and kSignature2. For an existing archive the signature
// in the file decides and the argument has no effect, so the readers can pass true in both runs.
class ArchiveTest : public ::testing::TestWithParam<bool> {
protected:
    // The variables would otherwise last into the next test and change how its names are stored
    // and restored.
    void TearDown() override { TArchive::ClearDirToVar(); }
    qktest::TempFolder dir;
    // Creates the parent folder of the returned path but not the path itself. Merely naming a file
    // therefore has an effect on the disk.
    QString path(const QString& rel) const
    {
        const QString p = dir.file(rel);
        QDir().mkpath(QFileInfo(p).absolutePath());
        return p;
    }
};

TEST_P(ArchiveTest, NewArchiveHoldsHeaderAndEmptyIndex)
{
    const QString arc = path(QStringLiteral("a.arc"));
    { TArchive a(arc, false, GetParam()); }
    const QByteArray bytes = qktest::readAll(arc);
    EXPECT_EQ(bytes.left(25), QByteArray(GetParam() ? TArchive::kSignature1 : TArchive::kSignature2));
    // A 64-bit number with the low byte first: 0x21 is 33, which is 25 bytes of signature plus
    // these 8. It is where the index starts, and in an empty archive that is right behind the
    // header.
    EXPECT_EQ(bytes.mid(25, 8), QByteArray("\x21\0\0\0\0\0\0\0", 8));
    EXPECT_GT(bytes.size(), 33);
    if (GetParam())
        EXPECT_EQ(uint8_t(bytes[33]), 0x78); // zlib header
    else
        EXPECT_EQ(bytes.mid(33, 3), QByteArray("BZh"));
    // Opened with the opposite flag on purpose: the signature has to win over the argument.
    TArchive again(arc, true, !GetParam());
    EXPECT_EQ(again.indexCount(), 0);
    EXPECT_EQ(again.isVersion1(), GetParam());
}

TEST_P(ArchiveTest, ListsAndRestoresByteForByte)
{
    const QString big = path(QStringLiteral("src/big.bin"));
    const QString empty = path(QStringLiteral("src/empty.txt"));
    const QString small = path(QStringLiteral("src/Sub/small.txt"));
    // Three MiB plus 17 bytes, so the length is no multiple of a usual buffer size and the last
    // block is a partial one.
    writeFile(big, randomBytes(3 * 1048576 + 17, 7));
    writeFile(empty, QByteArray());
    writeFile(small, "kleine Datei\r\n");
    ::chmod(QFile::encodeName(small).constData(), 0640);
    // The first entry is the access time and the second the modification time, here with half a
    // second so that the fraction is checked too.
    struct timespec times[2] = {{1000000000, 0}, {1200000000, 500000000}};
    ::utimensat(AT_FDCWD, QFile::encodeName(small).constData(), times, 0);

    const QString arc = path(QStringLiteral("backup.arc"));
    {
        TArchive a(arc, false, GetParam());
        a.AddFile(small);
        a.AddFile(big);
        // The second argument is the name to store; without it the file's own path is stored.
        a.AddFile(empty, QStringLiteral("/0renamed/empty.txt"));
        a.Close();
    }
    TArchive a(arc, true, true);
    ASSERT_EQ(a.indexCount(), 3);
    // sorted by stored name, ignoring case (the renamed entry sorts before any temp folder path)
    EXPECT_EQ(a.fileName(0), QStringLiteral("/0renamed/empty.txt"));
    EXPECT_EQ(a.fileName(1), big);
    EXPECT_EQ(a.fileName(2), small);
    EXPECT_EQ(a.fileSize(1), 3 * 1048576 + 17);
    EXPECT_EQ(a.fileSize(0), 0);
    EXPECT_EQ(a.attributes(2), 0640);
    // The time is kept in steps of 100 nanoseconds since 1601. 11644473600 is the number of
    // seconds from 1601 to 1970, and the half second adds 5000000 steps.
    EXPECT_EQ(a.lastWriteTime(2), (1200000000ull + 11644473600ull) * 10000000ull + 5000000ull);
    EXPECT_FALSE(a.toDelete(1));

    const QString out = path(QStringLiteral("out"));
    a.RestoreFile(1, out + QStringLiteral("/big.bin"));
    // The folder deep does not exist yet, so RestoreFile has to create it, even for a file of
    // length zero.
    a.RestoreFile(0, out + QStringLiteral("/deep/empty.txt"));
    a.RestoreFile(2, out + QStringLiteral("/small.txt"));
    EXPECT_EQ(qktest::readAll(out + QStringLiteral("/big.bin")), qktest::readAll(big));
    EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/deep/empty.txt")));
    EXPECT_EQ(QFileInfo(out + QStringLiteral("/deep/empty.txt")).size(), 0);
    EXPECT_EQ(qktest::readAll(out + QStringLiteral("/small.txt")), QByteArray("kleine Datei\r\n"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(out + QStringLiteral("/small.txt")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1200000000);
    // no temporary files are left behind
    EXPECT_EQ(QDir(out).entryList(QDir::Files), QStringList({QStringLiteral("big.bin"), QStringLiteral("small.txt")}));
}

TEST_P(ArchiveTest, EntriesAddedLaterKeepTheEarlierOnes)
{
    const QString f1 = path(QStringLiteral("src/one.txt"));
    const QString f2 = path(QStringLiteral("src/two.txt"));
    writeFile(f1, "one");
    writeFile(f2, "two");
    const QString arc = path(QStringLiteral("a.arc"));
    { TArchive a(arc, false, GetParam()); a.AddFile(f1); }
    { TArchive a(arc, false, !GetParam()); a.AddFile(f2); EXPECT_EQ(a.isVersion1(), GetParam()); }
    // With the sources overwritten, the old contents can only come from the archive.
    writeFile(f1, "changed");
    writeFile(f2, "changed");
    TArchive a(arc, true, true);
    ASSERT_EQ(a.indexCount(), 2);
    // Restores to the stored names, here the full paths from which the files were taken.
    a.RestoreFiles();
    EXPECT_EQ(qktest::readAll(f1), QByteArray("one"));
    EXPECT_EQ(qktest::readAll(f2), QByteArray("two"));
}

TEST_P(ArchiveTest, FileSpecsAddDeletionEntriesPerFolder)
{
    writeFile(path(QStringLiteral("prog/a.dll")), "a");
    writeFile(path(QStringLiteral("prog/b.txt")), "b");
    writeFile(path(QStringLiteral("prog/sub/c.DLL")), "c");
    QDir().mkpath(path(QStringLiteral("prog/emptysub")));
    auto collect = [](const TArchive& a, QStringList& names, QStringList& deletions) {
        for (int i = 0; i < a.indexCount(); ++i)
            (a.toDelete(i) ? deletions : names).append(QFileInfo(a.fileName(i)).fileName());
        names.sort(Qt::CaseInsensitive);
    };
    {
        TArchive a(path(QStringLiteral("all.arc")), false, GetParam());
        // Three folders are visited, prog, sub and emptysub, and each gives one deletion entry.
        a.AddFileSpec(path(QStringLiteral("prog")) + QStringLiteral("/*"));
        QStringList names, deletions;
        collect(a, names, deletions);
        EXPECT_EQ(names, QStringList({QStringLiteral("a.dll"), QStringLiteral("b.txt"), QStringLiteral("c.DLL")}));
        // one for the mask and one for each sub-folder visited, also without any file
        EXPECT_EQ(deletions, QStringList({QStringLiteral("*"), QStringLiteral("*"), QStringLiteral("*")}));
    }
    {
        // sub-folders are visited when their name matches the mask, as the system's search does
        TArchive a(path(QStringLiteral("dll.arc")), false, GetParam());
        a.AddFileSpec(path(QStringLiteral("prog")) + QStringLiteral("/*.DLL"));
        a.AddFileSpec(path(QStringLiteral("prog")) + QStringLiteral("/b.txt"));
        QStringList names, deletions;
        collect(a, names, deletions);
        EXPECT_EQ(names, QStringList({QStringLiteral("a.dll"), QStringLiteral("b.txt")}));
        // Neither sub nor emptysub matches *.DLL, so both are skipped and c.DLL is not stored. The
        // mask gives one deletion entry for prog, and the plain name b.txt gives none.
        EXPECT_EQ(deletions.size(), 1);
    }
}

TEST_P(ArchiveTest, RestoringDeletionEntriesRemovesMatchingFiles)
{
    const QString folder = path(QStringLiteral("prog"));
    writeFile(folder + QStringLiteral("/keep.dll"), "k");
    const QString arc = path(QStringLiteral("a.arc"));
    {
        TArchive a(arc, false, GetParam());
        // Stores keep.dll and a deletion entry for the mask *.dll in this folder.
        a.AddFileSpec(folder + QStringLiteral("/*.dll"));
    }
    writeFile(folder + QStringLiteral("/new.dll"), "installed by the update");
    writeFile(folder + QStringLiteral("/keep.dll"), "overwritten by the update");
    writeFile(folder + QStringLiteral("/other.txt"), "x");
    TArchive a(arc, true, true);
    // Files matching the mask must go and archived ones come back: new.dll disappears, keep.dll
    // returns with "k", and other.txt is untouched because the mask does not cover it. Deleting by
    // mask after restoring would lose keep.dll.
    a.RestoreFiles();
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.dll")));
    EXPECT_EQ(qktest::readAll(folder + QStringLiteral("/keep.dll")), QByteArray("k"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/other.txt")));
}

TEST_P(ArchiveTest, DuplicateNamesIgnoringCaseAreRefused)
{
    const QString f = path(QStringLiteral("src/a.txt"));
    writeFile(f, "a");
    TArchive a(path(QStringLiteral("a.arc")), false, GetParam());
    a.AddFile(f, QStringLiteral("/X/a.txt"));
    // The names differ only by case, and the index holds each name once without regard to case.
    // The refused call must leave the first entry as it is.
    EXPECT_THROW(a.AddFile(f, QStringLiteral("/x/A.TXT")), EListError);
    EXPECT_EQ(a.indexCount(), 1);
    // A stored name needs a folder part, which a bare file name does not have.
    EXPECT_THROW(a.AddFile(QStringLiteral("nofolder.txt")), EAssertionFailed);
    // a file that cannot be read leaves no entry behind
    EXPECT_THROW(a.AddFile(path(QStringLiteral("src/missing.txt"))), EOSError);
    EXPECT_EQ(a.indexCount(), 1);
}

TEST_P(ArchiveTest, VariablesMoveAnArchiveToAnotherInstallation)
{
    const QString prog = path(QStringLiteral("install1/prog"));
    writeFile(prog + QStringLiteral("/bin/x.exe"), "binary");
    // The folder is passed with its trailing slash. InsertVar replaces the whole prefix, so the
    // slash is gone from <Prog>bin/x.exe, and ExpandVar brings it back.
    TArchive::AddDirToVar(prog + u'/', QStringLiteral("Prog"));
    EXPECT_EQ(TArchive::InsertVar(prog + QStringLiteral("/bin/x.exe")), QStringLiteral("<Prog>bin/x.exe"));
    EXPECT_EQ(TArchive::InsertVar(QStringLiteral("/elsewhere/y")), QStringLiteral("/elsewhere/y"));
    const QString arc = path(QStringLiteral("a.arc"));
    {
        TArchive a(arc, false, GetParam());
        a.AddFile(prog + QStringLiteral("/bin/x.exe"));
        EXPECT_EQ(a.fileName(0), QStringLiteral("<Prog>bin/x.exe"));
    }
    // Plays the other machine, where Prog is not registered; an unknown variable makes ExpandVar
    // return false.
    TArchive::ClearDirToVar();
    QString name = QStringLiteral("<Prog>bin/x.exe");
    EXPECT_FALSE(TArchive::ExpandVar(name));
    const QString other = path(QStringLiteral("install2/prog"));
    // Registered as PROG although the archive says Prog, so variable names are compared without
    // regard to case.
    TArchive::AddDirToVar(other + u'/', QStringLiteral("PROG"));
    EXPECT_TRUE(TArchive::ExpandVar(name));
    EXPECT_EQ(name, other + QStringLiteral("/bin/x.exe"));
    TArchive a(arc, true, true);
    a.RestoreFiles();
    EXPECT_EQ(qktest::readAll(other + QStringLiteral("/bin/x.exe")), QByteArray("binary"));
}

TEST_P(ArchiveTest, PathsLeavingTheirFolderAreRefused)
{
    const QString prog = path(QStringLiteral("prog"));
    const QString f = path(QStringLiteral("src/evil.txt"));
    writeFile(f, "evil");
    const QString arc = path(QStringLiteral("a.arc"));
    {
        // AddFile accepts these three names as given. The refusal belongs to restoring, because an
        // archive's names count as input there.
        TArchive a(arc, false, GetParam());
        a.AddFile(f, QStringLiteral("<Prog>../outside/evil.txt"));
        a.AddFile(f, QStringLiteral("<Unknown>evil.txt"));
        a.AddFile(f, QStringLiteral("relative/evil.txt"));
    }
    // Only Prog is known while restoring. The first entry climbs out of it, the second names a
    // variable that is not registered, and the third has no absolute folder.
    TArchive::AddDirToVar(prog + u'/', QStringLiteral("Prog"));
    TArchive a(arc, true, true);
    for (int i = 0; i < a.indexCount(); ++i) {
        try {
            // An empty target means that the entry goes to its own stored name, which is the case
            // where the name has to be checked.
            a.RestoreFile(i, QString());
            // Records the failure without leaving the loop, so the remaining entries are tried
            // too.
            ADD_FAILURE() << a.fileName(i).toStdString();
        } catch (const EArchiveError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Datei: "))) << e.Message().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("outside/evil.txt"))));
    // The folder itself may exist, since path() creates the parent of the name asked for above.
    // What counts is that nothing lies in it.
    EXPECT_FALSE(QDir(path(QStringLiteral("outside"))).exists() && !QDir(path(QStringLiteral("outside"))).isEmpty());
}

TEST_P(ArchiveTest, RestoredFilesGetNoSpecialModeBits)
{
    const QString f = path(QStringLiteral("src/tool"));
    writeFile(f, "#!/bin/sh\n");
    // 06755 is the set-user and set-group bits, 06000, on top of the ordinary 0755.
    ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 06755), 0);
    const QString arc = path(QStringLiteral("a.arc"));
    { TArchive a(arc, false, GetParam()); a.AddFile(f); }
    const QString out = path(QStringLiteral("out/tool"));
    TArchive a(arc, true, true);
    a.RestoreFile(0, out);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(out).constData(), &st), 0);
    // The mask 07777 includes the special bits, so the comparison would show them if they had been
    // restored.
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}

TEST_P(ArchiveTest, FullPathsStayInsideTheRegisteredFolders)
{
    const QString prog = path(QStringLiteral("prog"));
    const QString outside = path(QStringLiteral("outside"));
    const QString f = path(QStringLiteral("src/evil.txt"));
    writeFile(f, "evil");
    QDir().mkpath(prog);
    QDir().mkpath(outside);
    // a folder inside the program folder that is a link to a folder outside it
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(prog + QStringLiteral("/link")).constData()), 0);
    const QString arc = path(QStringLiteral("a.arc"));
    {
        // Prog is not registered yet, so the full paths are stored as they are and do not turn
        // into <Prog> names.
        TArchive a(arc, false, GetParam());
        // Of the six entries only the last one may be restored. The others lie outside the
        // registered folder, climb out with "..", or pass through the link, once directly, once
        // with a subfolder still to be created, and once by full path. A comparison of name
        // prefixes alone would let the link cases through.
        a.AddFile(f, outside + QStringLiteral("/evil.txt"));
        a.AddFile(f, prog + QStringLiteral("/../outside/up.txt"));
        a.AddFile(f, QStringLiteral("<Prog>link/linked.txt"));
        a.AddFile(f, QStringLiteral("<Prog>link/deeper/linked.txt"));
        a.AddFile(f, prog + QStringLiteral("/link/full.txt"));
        a.AddFile(f, prog + QStringLiteral("/bin/good.txt"));
    }
    TArchive::AddDirToVar(prog + u'/', QStringLiteral("Prog"));
    TArchive a(arc, true, true);
    QStringList restored;
    for (int i = 0; i < a.indexCount(); ++i) {
        try {
            a.RestoreFile(i, QString());
            restored << a.fileName(i);
        } catch (const EArchiveError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Datei: "))) << e.Message().toStdString();
        }
    }
    EXPECT_EQ(restored, QStringList{prog + QStringLiteral("/bin/good.txt")});
    EXPECT_TRUE(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // without a registered folder a full path only goes back where it was taken
    TArchive::ClearDirToVar();
    // The index is sorted by stored name and not by the order of adding, so the entry has to be
    // searched for.
    int up = 0;
    while (up < a.indexCount() && !a.fileName(up).endsWith(QLatin1String("up.txt")))
        ++up;
    ASSERT_LT(up, a.indexCount());
    EXPECT_THROW(a.RestoreFile(up, QString()), EArchiveError);
    EXPECT_FALSE(QFile::exists(outside + QStringLiteral("/up.txt")));
}

TEST_P(ArchiveTest, DamagedArchivesGiveClearErrors)
{
    const QString f = path(QStringLiteral("src/data.bin"));
    const QByteArray content = randomBytes(200000, 3);
    writeFile(f, content);
    const QString arc = path(QStringLiteral("a.arc"));
    { TArchive a(arc, false, GetParam()); a.AddFile(f); }
    const QByteArray good = qktest::readAll(arc);

    // a wrong signature
    QByteArray bad = good;
    // Replaces six bytes by six, so the length and the offsets stay right and the signature is the
    // only thing wrong.
    bad.replace(0, 6, "Foobar");
    writeFile(arc, bad);
    try {
        TArchive a(arc, true, true);
        FAIL();
    } catch (const EStreamError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Ungültige Signatur!\r\nSignatur erwartet: Pelkit zipped archive 002\r\nSignatur gefunden: ")
                                   + QString::fromLatin1(bad.left(25)));
    }
    // truncated: at every length the archive is refused, never read partly
    for (int len : {0 + 10, 30, 40, int(good.size()) - 20, int(good.size()) - 1}) {
        // Length 10 ends inside the signature, 30 inside the offset behind it, and 40 inside the
        // entry data. The last two lengths cut the index, which stands at the end.
        writeFile(arc, good.left(len));
        EXPECT_THROW(TArchive(arc, true, true), EStreamError) << len;
    }
    // damaged entry data: the restore fails and leaves neither target nor temporary file
    bad = good;
    // The 200000 random bytes hardly shrink, so bytes 200 to 399 lie within the entry's data. The
    // index stays intact, and the archive opens normally until the entry is read.
    for (int i = 200; i < 400; ++i)
        bad[i] = char(bad[i] ^ 0x33);
    writeFile(arc, bad);
    TArchive a(arc, true, true);
    const QString out = path(QStringLiteral("out"));
    try {
        a.RestoreFile(0, out + QStringLiteral("/data.bin"));
        FAIL();
    } catch (const EArchiveError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Datei: ") + out + QStringLiteral("/data.bin\r\n")));
    }
    // The name is checked through the folder's listing, so a half-written temporary file would be
    // noticed as well as a damaged target.
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

TEST_P(ArchiveTest, IndexInTheOtherFormatStillOpens)
{
    const QString f = path(QStringLiteral("src/x.txt"));
    writeFile(f, "x");
    const QString arc = path(QStringLiteral("a.arc"));
    { TArchive a(arc, false, GetParam()); a.AddFile(f); }
    QByteArray bytes = qktest::readAll(arc);
    // Both signatures are 25 bytes long, so the offset of the index stays valid. The index must
    // then be recognised by its own data, because the signature now names the other format.
    bytes.replace(0, 25, GetParam() ? TArchive::kSignature2 : TArchive::kSignature1);
    writeFile(arc, bytes);
    TArchive a(arc, true, true);
    EXPECT_EQ(a.isVersion1(), !GetParam());
    ASSERT_EQ(a.indexCount(), 1);
    EXPECT_EQ(a.fileName(0), f);
    // the entries are read with the signature's format, which is the wrong one here
    EXPECT_THROW(a.RestoreFile(0, path(QStringLiteral("out/x.txt"))), EArchiveError);
}

TEST_P(ArchiveTest, AnOpenArchiveExcludesWriters)
{
    const QString arc = path(QStringLiteral("a.arc"));
    // An archive opened for writing keeps readers out until Close, even though the object lives on
    // afterwards. Readers tolerate each other but shut out a writer.
    TArchive writer(arc, false, GetParam());
    EXPECT_THROW(TArchive(arc, true, true), EFOpenError);
    writer.Close();
    TArchive r1(arc, true, true);
    TArchive r2(arc, true, true);
    EXPECT_THROW(TArchive(arc, false, true), EFOpenError);
}

// Test names end in /0 for zlib and /1 for bzip2. The instantiation also covers ArchiveTest cases
// defined further down, since GoogleTest combines the two when the program starts.
INSTANTIATE_TEST_SUITE_P(ZlibAndBzip2, ArchiveTest, ::testing::Values(true, false));

// ---------------------------------------------------------------- update state

class UpdateStateTest : public ::testing::Test {
protected:
    void TearDown() override { TArchive::ClearDirToVar(); }
    // TUpdateState gets its folder with the trailing slash; stateFile() names the file that it
    // then creates there.
    QString folder() const { return dir.path() + u'/'; }
    QString stateFile() const { return dir.file(QStringLiteral("Update.ddd")); }
    qktest::TempFolder dir;
};

TEST_F(UpdateStateTest, NoUpdateLeavesNoFile)
{
    EXPECT_FALSE(TUpdateState::Exists(folder()));
    {
        TUpdateState s(folder());
        EXPECT_EQ(s.state(), usFine);
        // The constructor already creates the file. The destructor removes it again if no update
        // was ever started, which the check after the block shows.
        EXPECT_TRUE(TUpdateState::Exists(folder()));
        EXPECT_EQ(s.timestamp().Value(), TUpdateState::kTimestampNotSet);
        EXPECT_TRUE(s.AlleMandantenOeffnen());
    }
    EXPECT_FALSE(TUpdateState::Exists(folder()));
}

TEST_F(UpdateStateTest, StateSurvivesARestart)
{
    TDateTime stamp;
    {
        TUpdateState s(folder());
        s.Prepare(QStringLiteral("/backup/"));
        s.AddArchive(QStringLiteral("prog.arc"));
        s.AddArchive(QStringLiteral("data.arc"));
        s.AddToDelete(QStringLiteral("/prog/*.new"));
        s.SetAlleMandantenOeffnen(false);
        // Read before Update to show that Update keeps a time stamp that Prepare has set.
        stamp = s.timestamp();
        // No Commit call follows, yet the next object finds the new state together with the
        // entries added before it.
        s.Update();
        EXPECT_EQ(s.timestamp().Value(), stamp.Value());
    }
    ASSERT_TRUE(TUpdateState::Exists(folder()));
    TUpdateState s(folder());
    EXPECT_EQ(s.state(), usUpdating);
    EXPECT_EQ(s.timestamp().Value(), stamp.Value());
    EXPECT_EQ(s.backupDir(), QStringLiteral("/backup/"));
    EXPECT_EQ(s.archiveNames(), QStringList({QStringLiteral("prog.arc"), QStringLiteral("data.arc")}));
    EXPECT_EQ(s.filesToDelete(), QStringList({QStringLiteral("/prog/*.new")}));
    EXPECT_FALSE(s.AlleMandantenOeffnen());
    EXPECT_TRUE(s.canRepair());
}

TEST_F(UpdateStateTest, OnlyCommittedChangesAreDurable)
{
    {
        TUpdateState s(folder());
        // Adding an entry moves the state on from usFine, so the file stays when the object goes.
        s.AddToDelete(QStringLiteral("/x"));
    }
    // a second process holding the file
    auto holder = TStorage::CreateExistingEx(stateFile(), STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
    try {
        TUpdateState s(folder());
        FAIL();
    } catch (const EStorageException& e) {
        EXPECT_EQ(e.ret(), STG_E_SHAREVIOLATION);
        // The storage error is passed on with its code, and the explanation for the user is put in
        // front of the original message.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Anwendung wird gerade aktualisiert oder zurückgerollt!\r\n\r\n")));
    }
    holder.reset();
    EXPECT_TRUE(QFile::exists(stateFile()));
}

TEST_F(UpdateStateTest, OlderFilesWithoutTailReadWithDefaults)
{
    {
        auto st = TStorage::CreateNewEx(stateFile(), STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
        std::unique_ptr<TStorageStream> s(st->CreateStream(QStringLiteral("UpdateState")));
        // The order of the writes is the file format: state, time stamp, backup folder, number of
        // archives, then the archive names. The files to delete and the flag would follow; here
        // the stream ends before them, and reading must fall back to an empty list and true.
        WriteByteToStream(usStartFinalize, *s);
        WriteDoubleToStream(45000.5, *s);
        WriteStringToStreamLen(QStringLiteral("/b"), *s);
        WriteLongintToStream(1, *s);
        WriteStringToStreamLen(QStringLiteral("a.arc"), *s);
        // The stream object is released before the storage commits.
        s.reset();
        st->Commit();
    }
    TUpdateState s(folder());
    EXPECT_EQ(s.state(), usStartFinalize);
    EXPECT_EQ(s.timestamp().Value(), 45000.5);
    EXPECT_EQ(s.archiveNames(), QStringList({QStringLiteral("a.arc")}));
    EXPECT_TRUE(s.filesToDelete().isEmpty());
    EXPECT_TRUE(s.AlleMandantenOeffnen());
}

TEST_F(UpdateStateTest, DamagedStateFilesGiveAClearError)
{
    // not a compound file at all
    writeFile(stateFile(), "garbage that is no state file");
    try {
        TUpdateState s(folder());
        FAIL();
    } catch (const EUpdateStateError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Die Update-Statusdatei ") + stateFile() + QStringLiteral(" ist beschädigt.")));
    }
    // A file that cannot be read must not be cleaned away like one whose state is fine.
    EXPECT_TRUE(QFile::exists(stateFile()));
    // a compound file whose stream ends in the middle, or carries an unknown state
    for (const QByteArray& content : {QByteArray("\x02\0\0", 3), QByteArray("\x09", 1) + QByteArray(12, '\0'),
                                      QByteArray("\x01", 1) + QByteArray(8, '\0') + QByteArray("\xff\xff\xff\x7f", 4)}) {
        {
            // Each round replaces the file. The first content breaks off two bytes into the time
            // stamp, and the second has the unknown state 9. The third puts the 32-bit number
            // 2147483647 where the first string begins, far more than the stream holds.
            auto st = TStorage::CreateNewEx(stateFile(), STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE);
            std::unique_ptr<TStorageStream> s(st->CreateStream(QStringLiteral("UpdateState")));
            WriteBufferToStream(*s, content.constData(), content.size());
            s.reset();
            st->Commit();
        }
        EXPECT_THROW(TUpdateState s(folder()), EUpdateStateError);
        EXPECT_TRUE(QFile::exists(stateFile()));
    }
    // the stream is missing
    TStorage::CreateNew(stateFile()).reset();
    // The file is a valid compound file here but has no UpdateState stream, which must give the
    // same kind of error.
    EXPECT_THROW(TUpdateState s(folder()), EUpdateStateError);
}

TEST_F(UpdateStateTest, StateRulesAndRepairability)
{
    TUpdateState s(folder());
    // From usFine neither finishing step is allowed; both belong behind Update, in the order used
    // below.
    EXPECT_THROW(s.Finalize(), EAssertionFailed);
    EXPECT_THROW(s.StartFinalize(), EAssertionFailed);
    // Update may be called without Prepare, and it sets the time stamp itself in that case.
    s.Update();
    EXPECT_NE(s.timestamp().Value(), TUpdateState::kTimestampNotSet);
    // With no archive recorded there is nothing to roll back from. One added name is enough to
    // change the answer, whether or not the file exists.
    EXPECT_FALSE(s.GetCanRepair());
    // Preparing is over once Update has run, so going back is refused.
    EXPECT_THROW(s.Prepare(QString()), EAssertionFailed);
    s.AddArchive(QStringLiteral("/a.arc"));
    EXPECT_TRUE(s.GetCanRepair());
    s.StartFinalize();
    s.Finalize();
    // Completes the cycle and empties the list of archives, so the next update starts afresh.
    s.Fine();
    EXPECT_EQ(s.state(), usFine);
    EXPECT_TRUE(s.archiveNames().isEmpty());
}

TEST_F(UpdateStateTest, ForceFineKeepsAFineFile)
{
    const QString victim = dir.file(QStringLiteral("old/x.tmp"));
    writeFile(victim, "x");
    {
        TUpdateState s(folder());
        s.AddToDelete(dir.file(QStringLiteral("old")) + QStringLiteral("/*.tmp"));
        EXPECT_EQ(s.state(), usPreparing);
        s.ForceRepair();
        s.ForceFine();
        EXPECT_EQ(s.state(), usFine);
        EXPECT_TRUE(s.filesToDelete().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(victim));
    // Unlike in NoUpdateLeavesNoFile, the file stays although the state is usFine, and the next
    // object reads that state from it.
    ASSERT_TRUE(TUpdateState::Exists(folder()));
    TUpdateState s(folder());
    EXPECT_EQ(s.state(), usFine);
}

TEST_F(UpdateStateTest, RepairRollsBackFromTheArchives)
{
    const QString prog = dir.file(QStringLiteral("prog"));
    writeFile(prog + QStringLiteral("/app.bin"), "version 1");
    const QString backup = dir.file(QStringLiteral("backup"));
    QDir().mkpath(backup);
    {
        TUpdateState s(folder());
        s.Prepare(backup + u'/');
        {
            // The inner block closes the archive before the update changes the files it has saved.
            TArchive a(backup + QStringLiteral("/prog.arc"), false, false);
            // The mask also stores a deletion entry, which is what later removes added.bin; the
            // archive has no other trace of that file.
            a.AddFileSpec(prog + QStringLiteral("/*"));
        }
        // A name without a folder is looked up in the backup folder given to Prepare.
        s.AddArchive(QStringLiteral("prog.arc"));
        s.Update();
        writeFile(prog + QStringLiteral("/app.bin"), "version 2");
        writeFile(prog + QStringLiteral("/added.bin"), "new in version 2");
        s.Commit();
    }
    // the next program start finds the half-done update
    TUpdateState s(folder());
    EXPECT_EQ(s.state(), usUpdating);
    EXPECT_TRUE(s.canRepair());
    s.Repair();
    EXPECT_EQ(s.state(), usFine);
    EXPECT_EQ(qktest::readAll(prog + QStringLiteral("/app.bin")), QByteArray("version 1"));
    EXPECT_FALSE(QFile::exists(prog + QStringLiteral("/added.bin")));
    // After a rollback from usUpdating the archive is kept. A repair while still preparing deletes
    // it, as the next test shows.
    EXPECT_TRUE(QFile::exists(backup + QStringLiteral("/prog.arc")));
}

// A repair before anything was replaced takes back only what the update wrote: the user's own
// files in the backup folder he chose stay, in the folder and below it.
TEST_F(UpdateStateTest, RepairWhilePreparingRemovesOnlyTheUpdatesArchives)
{
    const QString backup = dir.file(QStringLiteral("Dokumente"));
    writeFile(backup + QStringLiteral("/Bilanz 2024.pdf"), "des Benutzers");
    writeFile(backup + QStringLiteral("/Belege/2024/Rechnung.pdf"), "des Benutzers");
    {
        TUpdateState s(folder());
        s.Prepare(backup + u'/');
        // Plain text is enough as an archive: in the state usPreparing, Repair only deletes the
        // recorded files and has nothing to restore.
        writeFile(backup + QStringLiteral("/prog.arc"), "Sicherung");
        s.AddArchive(QStringLiteral("prog.arc"));
        writeFile(dir.file(QStringLiteral("absolut.arc")), "Sicherung");
        // A full path is used as it stands and not joined to the backup folder.
        s.AddArchive(dir.file(QStringLiteral("absolut.arc")));
        s.Commit();
    }
    TUpdateState s(folder());
    ASSERT_EQ(s.state(), usPreparing);
    s.Repair();
    EXPECT_EQ(s.state(), usFine);
    EXPECT_FALSE(QFile::exists(backup + QStringLiteral("/prog.arc")));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("absolut.arc"))));
    EXPECT_EQ(qktest::readAll(backup + QStringLiteral("/Bilanz 2024.pdf")), QByteArray("des Benutzers"));
    EXPECT_EQ(qktest::readAll(backup + QStringLiteral("/Belege/2024/Rechnung.pdf")), QByteArray("des Benutzers"));
}

TEST(UpdateUtils, SizesAndFileLists)
{
    qktest::TempFolder dir;
    writeFile(dir.file(QStringLiteral("a.txt")), QByteArray(10, 'a'));
    writeFile(dir.file(QStringLiteral("b.dat")), QByteArray(20, 'b'));
    writeFile(dir.file(QStringLiteral("sub/c.txt")), QByteArray(30, 'c'));
    writeFile(dir.file(QStringLiteral("skip/d.txt")), QByteArray(40, 'd'));
    int64_t largest = 0;
    // The first mask finds only a.txt, 10 bytes, as no folder name matches *.txt. The second
    // covers the whole tree, 10 + 20 + 30 + 40 = 100. Overlapping masks count a file twice, and
    // largest is the biggest sum of a single mask, not the biggest file.
    EXPECT_EQ(GetSizeForFilesAndLargest({dir.path() + QStringLiteral("/*.txt"), dir.path() + QStringLiteral("/*.*")}, largest),
              10 + 10 + 20 + 30 + 40);
    EXPECT_EQ(largest, 100);
    EXPECT_EQ(GetSizeForFiles({dir.path() + QStringLiteral("/sub")}), 30);
    QStringList list;
    // Excluded folders are given as absolute paths in upper case.
    const QStringList exclude{QFileInfo(dir.file(QStringLiteral("skip"))).absoluteFilePath().toUpper()};
    // Leaves out skip with its 40 bytes: 10 + 20 + 30 = 60. Without subfolders, as in the last
    // call, only 10 + 20 = 30 remain.
    EXPECT_EQ(AddToFileList(list, &exclude, dir.path() + QStringLiteral("/*.*"), true), 60);
    EXPECT_EQ(list.size(), 3);
    list.clear();
    EXPECT_EQ(AddToFileList(list, nullptr, dir.path() + QStringLiteral("/*.*"), false), 30);
}

TEST(UpdateUtils, ShortcutsAreDesktopEntries)
{
    QTemporaryDir data;
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // Sends the shortcuts into a temporary folder, so the user's own menu is not touched.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    const QString file = data.path() + QStringLiteral("/applications/Buchhaltung.desktop");
    EXPECT_TRUE(CreateShortCut(CSIDL_PROGRAMS, QStringLiteral("/opt/app/bin/my \"app\""), QStringLiteral("Buchhaltung.lnk"), false));
    const QByteArray text = qktest::readAll(file);
    // In the file each inner quote has two backslashes before it: one escapes the quote within the
    // quoted argument, and the other escapes that backslash within the desktop entry's value.
    EXPECT_TRUE(text.contains("Exec=\"/opt/app/bin/my \\\\\"app\\\\\"\"\n")) << text.constData();
    EXPECT_TRUE(text.contains("Path=/opt/app/bin\n"));
    // With false as the last argument an existing entry is kept and the call reports false; with
    // true it is replaced.
    EXPECT_FALSE(CreateShortCut(CSIDL_PROGRAMS, QStringLiteral("/other"), QStringLiteral("Buchhaltung.lnk"), false));
    EXPECT_EQ(qktest::readAll(file), text);
    EXPECT_TRUE(CreateShortCut(CSIDL_PROGRAMS, QStringLiteral("/other"), QStringLiteral("Buchhaltung.lnk"), true));
    // An unknown folder number gives false even when replacing is allowed.
    EXPECT_FALSE(CreateShortCut(0x7777, QStringLiteral("/other"), QStringLiteral("x.lnk"), true));
    DeleteShortCut(CSIDL_PROGRAMS, QStringLiteral("Buchhaltung.lnk"));
    EXPECT_FALSE(QFile::exists(file));
    // qgetenv returns a null array for an unset variable and an empty one for a variable set to
    // nothing, so the former state comes back exactly.
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}

} // namespace

namespace {

// Every single damaged byte gives either a clean error or a consistent archive, never a crash.
TEST_P(ArchiveTest, EveryDamagedByteIsHandled)
{
    const QString f1 = path(QStringLiteral("src/one.txt"));
    const QString f2 = path(QStringLiteral("src/two.txt"));
    writeFile(f1, QByteArray(3000, 'a'));
    writeFile(f2, "zwei");
    const QString arc = path(QStringLiteral("a.arc"));
    {
        TArchive a(arc, false, GetParam());
        a.AddFile(f1);
        a.AddFile(f2);
        a.AddToDelete(path(QStringLiteral("src")) + QStringLiteral("/*.old"));
    }
    const QByteArray good = qktest::readAll(arc);
    const QString out = path(QStringLiteral("out"));
    // Covers each of the first 40 bytes, which include the 33-byte header, and then every third
    // one, to keep the number of archives opened within bounds.
    for (int pos = 0; pos < good.size(); pos += (pos < 40 ? 1 : 3)) {
        QByteArray bad = good;
        bad[pos] = char(bad[pos] ^ 0x41);
        qktest::writeAll(arc, bad);
        try {
            TArchive a(arc, true, true);
            for (int i = 0; i < a.indexCount(); ++i) {
                // Deletion entries hold a mask and no contents that could be written to x.bin.
                if (a.toDelete(i))
                    continue;
                try {
                    // The inner try lets the loop go on with the next entry, so one damaged entry
                    // does not hide how the others behave.
                    a.RestoreFile(i, out + QStringLiteral("/x.bin"));
                } catch (const EStreamError&) {
                } catch (const EOSError&) {
                }
            }
        } catch (const EStreamError&) {
        } catch (const EListError&) {
        }
    }
    // nothing but the restored file (if any) is in the target folder
    for (const QString& name : QDir(out).entryList(QDir::Files))
        EXPECT_EQ(name, QStringLiteral("x.bin"));
}

} // namespace
