/*
 * Runs the file, drive and path helpers of PelkitIOUtils against real files in temporary folders
 * and against tables of path texts. A typical test lays out a small tree with touch(), calls one
 * helper and then inspects the disk, the return value or the exception. Several helpers take a row
 * of plain bools, and the tests pin down what these select by repeating a call with one of them
 * changed. OpenFolderAndSelectFile starts other programs, so its test swaps in a RecordingLauncher
 * that notes the command lines and starts nothing. The PathTexts tests mostly compare strings and
 * cover both drive-letter and slash-rooted paths.
 */
#include "base/utils/PelkitIOUtils.h"
#include "platform/DesktopLauncher.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Creates the parent folders first, so a test can name a deep path such as "b/inner/x.txt"
// straight away. The default content is one byte, which keeps a touched file distinct from an
// emptied one.
void touch(const QString& name, const QByteArray& data = "x")
{
    QDir().mkpath(QFileInfo(name).path());
    qktest::writeAll(name, data);
}

// Follows symbolic links, so a link whose target is gone counts as not existing.
bool exists(const QString& name) { return QFileInfo::exists(name); }

// Records what would be started; refuses the programs named in `refuse`.
struct RecordingLauncher : TDesktopLauncher {
    // Programs listed here report a failed start, which drives the caller into its fallback.
    QStringList refuse;
    QList<QStringList> started;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        // The call is recorded before the refusal is decided, so refused programs show up in
        // `started` as well. Element 0 is the program, the arguments follow.
        started.append(QStringList{program} + arguments);
        return !refuse.contains(program);
    }
};

// Takes the write bit from the file only, not from its folder. Linux checks the folder when a name
// is deleted, so a plain unlink would still succeed; the refusals tested below come from the
// helpers looking at the file itself.
void makeReadOnly(const QString& name)
{
    QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

} // namespace

TEST(Files, DeleteFilesByMasksInTwoFolders)
{
    qktest::TempFolder tmp;
    const QString a = tmp.file("a"), other = tmp.file("other");
    for (const char* f : {"x.tmp", "Y.TMP", "keep.txt", ".hidden.tmp"})
        touch(a + '/' + f);
    touch(a + "/sub/inner.tmp");
    touch(other + "/z.bak");
    touch(other + "/z.tmp");
    // A mask without a folder is applied in the first argument; a mask with a path is applied in
    // its own folder. The third argument switches recursion on, the fourth turns failures into
    // exceptions.
    EXPECT_TRUE(DeleteFiles(a, {QStringLiteral("*.tmp"), other + QStringLiteral("/*.bak")}, false, true, false, false));
    EXPECT_FALSE(exists(a + "/x.tmp"));
    EXPECT_FALSE(exists(a + "/Y.TMP"));       // masks ignore case
    EXPECT_FALSE(exists(a + "/.hidden.tmp")); // hidden files too
    EXPECT_TRUE(exists(a + "/keep.txt"));
    EXPECT_TRUE(exists(a + "/sub/inner.tmp")); // no recursion, and the mask matched no folder
    EXPECT_FALSE(exists(other + "/z.bak"));
    // Matches "*.tmp" by name, but that bare mask was only meant for folder a.
    EXPECT_TRUE(exists(other + "/z.tmp"));
    // recurse: "*.*" takes everything, sub-folders removed whole
    EXPECT_TRUE(DeleteFiles(a, {QStringLiteral("*.*")}, true, true, false, false));
    // Hidden has to be in the filter, otherwise a leftover dot file would go unnoticed and the
    // folder would pass as empty.
    EXPECT_TRUE(QDir(a).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // nothing to delete is success
    EXPECT_TRUE(DeleteFiles(tmp.file("missing"), {QStringLiteral("*.*")}, true, true, false, false));
}

TEST(Files, ReadOnlyFilesNeedTheClearFlagAndReportTheError)
{
    qktest::TempFolder tmp;
    const QString f = tmp.file("ro.dat");
    touch(f);
    makeReadOnly(f);
    // With the fourth argument false the failure is reported by the return value alone.
    EXPECT_FALSE(DeleteFiles(tmp.path(), {QStringLiteral("ro.dat")}, false, false, false, false));
    EXPECT_TRUE(exists(f));
    // EXPECT_THROW would only check the type; the text is compared too, so the exception is caught
    // by hand.
    try {
        DeleteFiles(tmp.path(), {QStringLiteral("ro.dat")}, false, true, false, false);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        // The message carries the error twice, as text and as number. The two-string arg() fills
        // %1 and %2 in one pass, then the number goes into the remaining %3; with EACCES being 13
        // on Linux the text ends in ".(13)".
        const QString expected = QStringLiteral("'%1' kann nicht gelöscht werden!\r\n%2.(%3)")
                                     .arg(f, ErrorStr(EACCES)).arg(EACCES);
        EXPECT_EQ(e.Message(), expected);
    }
    // The fifth argument allows the read-only state to be cleared, and the same file now goes.
    EXPECT_TRUE(DeleteFiles(tmp.path(), {QStringLiteral("ro.dat")}, false, true, true, false));
    EXPECT_FALSE(exists(f));
}

// The bools after the name mean, in order: raise an exception on failure, clear read-only files,
// and work detached.
TEST(Files, RemoveDirComplete)
{
    qktest::TempFolder tmp;
    EXPECT_TRUE(RemoveDirComplete(tmp.file("none"), true, false, false));
    // An empty name is a caller's mistake and raises, whereas a folder that is already gone counts
    // as removed.
    EXPECT_THROW(RemoveDirComplete(QString(), true, false, false), EAssertionFailed);

    const QString tree = tmp.file("tree");
    touch(tree + "/a/b/c.txt");
    touch(tree + "/d.txt");
    // A trailing slash on the name makes no difference.
    EXPECT_TRUE(RemoveDirComplete(tree + '/', true, false, false));
    EXPECT_FALSE(exists(tree));

    // a read-only file inside: refused without the flag, removed with it
    touch(tree + "/sub/ro.txt");
    makeReadOnly(tree + "/sub/ro.txt");
    // The same refusal is tried twice: without the raise flag it gives false, with it an
    // Exception. The tree must survive both, as the last call still needs the read-only file.
    EXPECT_FALSE(RemoveDirComplete(tree, false, false, false));
    EXPECT_TRUE(exists(tree + "/sub/ro.txt"));
    EXPECT_THROW(RemoveDirComplete(tree, true, false, false), Exception);
    EXPECT_TRUE(RemoveDirComplete(tree, true, true, false));
    EXPECT_FALSE(exists(tree));

    // a link to a folder is removed as a link; its target stays untouched
    const QString target = tmp.file("target");
    touch(target + "/precious.txt");
    // ASSERT, because without a real link the checks below would say nothing about link handling.
    ASSERT_TRUE(QFile::link(target, tmp.file("link")));
    EXPECT_TRUE(RemoveDirComplete(tmp.file("link"), true, false, false));
    EXPECT_TRUE(exists(target + "/precious.txt"));
    // isSymLink() looks at the link itself. exists() would look through it at the target and could
    // not tell whether the link is gone.
    EXPECT_FALSE(QFileInfo(tmp.file("link")).isSymLink());

    // the detached variant returns at once; the folder disappears a little later
    touch(tree + "/x/y.txt");
    EXPECT_TRUE(RemoveDirComplete(tree, false, false, true));
    // Polls up to 100 times with 20 ms between, so the removal gets about two seconds, and the
    // loop ends as soon as the folder is gone.
    for (int i = 0; i < 100 && exists(tree); ++i)
        QThread::msleep(20);
    EXPECT_FALSE(exists(tree));
}

TEST(Files, BuildFolderList)
{
    qktest::TempFolder tmp;
    touch(tmp.file("b/inner/x.txt"));
    touch(tmp.file("a/y.txt"));
    touch(tmp.file("file.txt"));
    QStringList lines;
    // The last path part is a mask for folder names. file.txt fits the mask but is left out, since
    // only folders are listed.
    EXPECT_TRUE(BuildFolderList(tmp.path() + "/*.*", lines, false));
    // The order is part of the contract: b was created first, yet a comes first.
    EXPECT_EQ(lines, QStringList({tmp.file("a"), tmp.file("b")}));
    lines.clear();
    EXPECT_TRUE(BuildFolderList(tmp.path() + "/*", lines, true));
    // With recursion, inner folders are added with their full path, after their parent.
    EXPECT_EQ(lines, QStringList({tmp.file("a"), tmp.file("b"), tmp.file("b/inner")}));
    lines.clear();
    // No match and a missing start folder both give false, without an exception and without adding
    // lines.
    EXPECT_FALSE(BuildFolderList(tmp.path() + "/nothing*", lines, false));
    EXPECT_FALSE(BuildFolderList(tmp.file("missing") + "/*", lines, false));
    EXPECT_TRUE(lines.isEmpty());
}

TEST(Files, CreateCopyAndMakeDir)
{
    qktest::TempFolder tmp;
    EXPECT_TRUE(MakeDir(tmp.file("p/q/r")));
    EXPECT_TRUE(QFileInfo(tmp.file("p/q/r")).isDir());
    // A folder that is already there is success, so callers need no check beforehand.
    EXPECT_TRUE(MakeDir(tmp.file("p/q/r")));

    const QString n = tmp.file("null.dat");
    touch(n, "content");
    // An existing file is cut to zero bytes: 7 bytes of "content" become 0. Missing parent folders
    // are not created, hence the EFCreateError below.
    CreateNullFile(n);
    EXPECT_EQ(QFileInfo(n).size(), 0);
    EXPECT_THROW(CreateNullFile(tmp.file("no/such/dir/f")), EFCreateError);

    const QString src = tmp.file("src.bin");
    // The size is given because the data starts with a zero byte, where a plain C string would
    // end: 3 control bytes plus " data" make 8.
    touch(src, QByteArray("\x00\x01\x02 data", 8));
    QFile s(src);
    // setFileTime() needs an open file, so the source is reopened just to date it.
    ASSERT_TRUE(s.open(QIODevice::ReadWrite));
    // Whole seconds and a date far in the past: the copy cannot match it by having been written
    // just now.
    const QDateTime stamp = QDateTime::fromString(QStringLiteral("2020-05-17T10:11:12"), Qt::ISODate);
    s.setFileTime(stamp, QFileDevice::FileModificationTime);
    s.close();
    FileCopyWOAttr(src, tmp.file("dst.bin"));
    EXPECT_EQ(qktest::readAll(tmp.file("dst.bin")), QByteArray("\x00\x01\x02 data", 8));
    EXPECT_EQ(QFileInfo(tmp.file("dst.bin")).lastModified(), stamp);
    // The exception type tells the side that failed: EFOpenError for the source, EFCreateError for
    // the target.
    EXPECT_THROW(FileCopyWOAttr(tmp.file("missing"), tmp.file("x")), EFOpenError);
    EXPECT_THROW(FileCopyWOAttr(src, tmp.file("no/dir/x")), EFCreateError);

    touch(tmp.file("from/a.txt"), "A");
    touch(tmp.file("from/b.dat"), "B");
    touch(tmp.file("from/sub/c.txt"), "C");
    touch(tmp.file("to/a.txt"), "old");
    // The mask selects what is copied, so b.dat stays behind.
    EXPECT_TRUE(FileCopyDir(tmp.file("from"), tmp.file("to"), QStringLiteral("*.txt")));
    EXPECT_EQ(qktest::readAll(tmp.file("to/a.txt")), QByteArray("A")); // overwritten silently
    EXPECT_FALSE(exists(tmp.file("to/b.dat")));
    // The target's missing parents are created, and sub-folders come along with their content.
    EXPECT_TRUE(FileCopyDir(tmp.file("from"), tmp.file("to2/new"), QStringLiteral("*.*")));
    EXPECT_EQ(qktest::readAll(tmp.file("to2/new/sub/c.txt")), QByteArray("C"));
    EXPECT_FALSE(FileCopyDir(tmp.file("missing"), tmp.file("to3"), QStringLiteral("*.*")));
}

TEST(Files, LockTests)
{
    qktest::TempFolder tmp;
    const QString f = tmp.file("lock.dat");
    EXPECT_FALSE(isFileLocked(f)); // missing file
    touch(f);
    EXPECT_FALSE(isFileLocked(f));
    QElapsedTimer t;
    t.start();
    // The limit is an upper bound, not a fixed delay; a free file returns long before the 1000 ms.
    EXPECT_FALSE(isFileLockedWait(f, 1000));
    EXPECT_LT(t.elapsed(), 50); // free: one test, no sleep

    // An flock belongs to the open file description, not to the process. A second open of the same
    // file therefore meets the lock even from this process, and no helper process is needed.
    const int fd = ::open(QFile::encodeName(f).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    EXPECT_TRUE(isFileLocked(f));
    t.restart();
    EXPECT_TRUE(isFileLockedWait(f, 100)); // sleeps 5 + 10 + 20 + 40 ms
    // The four pauses add up to 75 ms; 70 leaves some room for timer rounding.
    EXPECT_GE(t.elapsed(), 70);
    // A limit of 0 still tests the lock once.
    EXPECT_TRUE(isFileLockedWait(f, 0));
    ::close(fd);
    // Closing the only descriptor of that open file has released the lock.
    EXPECT_FALSE(isFileLocked(f));
}

TEST(Files, TemporaryFilesAndFolders)
{
    EXPECT_TRUE(GetTempDir().endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(GetTempDir()).isDir());
    qktest::TempFolder tmp;
    // The file is really created, empty, and not just named. That reserves the name, so the second
    // call with the same prefix has to find another.
    const QString f1 = BuildTempFileInDir(tmp.path(), QStringLiteral("qk"));
    const QString f2 = BuildTempFileInDir(tmp.path(), QStringLiteral("qk"));
    EXPECT_NE(f1, f2);
    EXPECT_TRUE(QFileInfo(f1).isFile());
    EXPECT_EQ(QFileInfo(f1).size(), 0);
    EXPECT_TRUE(QFileInfo(f1).fileName().startsWith(QLatin1String("qk")));
    // BuildTempFileInDir wants an existing folder, while BuildTempSubDir below creates missing
    // parents such as "deep/er".
    EXPECT_THROW(BuildTempFileInDir(tmp.file("missing"), QStringLiteral("qk")), EOSError);

    const QString d = BuildTempSubDir(tmp.file("deep/er"), QStringLiteral("dir"));
    EXPECT_TRUE(d.endsWith(u'/'));
    EXPECT_TRUE(QFileInfo(d).isDir());
    EXPECT_TRUE(d.startsWith(tmp.file("deep/er/dir")));
    const QString d2 = BuildTempDir(QStringLiteral("qktest"));
    EXPECT_TRUE(QFileInfo(d2).isDir());
    EXPECT_TRUE(d2.startsWith(GetTempDir()));
    // d2 and f3 lie in the system's temporary folder, outside tmp, so they are deleted by hand.
    QDir(d2).removeRecursively();
    const QString f3 = BuildTempFilePath(QStringLiteral("qktest"));
    EXPECT_TRUE(QFileInfo(f3).isFile());
    QFile::remove(f3);
}

TEST(Files, ModuleFileNameAndErrors)
{
    const QString program = GetModuleFileNameStr();
    // Tied to the name of the test executable; renaming that target breaks this line.
    EXPECT_TRUE(program.endsWith(QLatin1String("test_utils"))) << program.toStdString();
    // Static, so that its address lies inside the program's own image. A local variable would sit
    // on the stack, which belongs to no module.
    static int inProgram = 0;
    EXPECT_EQ(GetModuleFileNameStr(&inProgram), program);
    // code of a shared library names that library
    EXPECT_TRUE(GetModuleFileNameStr(reinterpret_cast<const void*>(&qVersion)).contains(QLatin1String("Qt6Core")));
    // Address 16 is in the unmapped first page, so no module can be found for it.
    EXPECT_THROW(GetModuleFileNameStr(reinterpret_cast<const void*>(uintptr_t(16))), EOSError);
    EXPECT_FALSE(ErrorStr(ENOENT).isEmpty());
}

TEST(Files, OpenFolderAndSelectFile)
{
    qktest::TempFolder tmp;
    touch(tmp.file("a b.txt"));
    RecordingLauncher rec;
    // Returns the launcher being replaced, which is kept to be put back at the end.
    TDesktopLauncher* previous = SetDesktopLauncher(&rec);
    // The missing file is noticed before a program is started, so nothing is recorded.
    EXPECT_FALSE(OpenFolderAndSelectFile(QStringLiteral("/no/such/file.txt")));
    EXPECT_TRUE(rec.started.isEmpty());
    // the file manager is asked to show the file selected
    EXPECT_TRUE(OpenFolderAndSelectFile(tmp.file("a b.txt")));
    // Exactly one start: once the file manager accepts the request, the fallback is not tried.
    ASSERT_EQ(rec.started.size(), 1);
    EXPECT_EQ(rec.started[0].first(), QStringLiteral("dbus-send"));
    // The file is passed as a URL, so the blank in "a b.txt" becomes %20.
    EXPECT_TRUE(rec.started[0].contains(QStringLiteral("array:string:file://") + tmp.path() + QStringLiteral("/a%20b.txt")));
    // without one, the folder is opened plainly
    rec.refuse << QStringLiteral("dbus-send");
    EXPECT_TRUE(OpenFolderAndSelectFile(tmp.file("a b.txt")));
    // last() is needed because the refused dbus-send was recorded just before. The fallback gets
    // the folder as a plain path, not as a URL.
    EXPECT_EQ(rec.started.last(), QStringList({QStringLiteral("xdg-open"), tmp.path()}));
    rec.refuse << QStringLiteral("xdg-open");
    // False is the answer once both programs have refused.
    EXPECT_FALSE(OpenFolderAndSelectFile(tmp.file("a b.txt")));
    SetDesktopLauncher(previous);
}

TEST(Drives, TypesAndSpace)
{
    // Two leading separators mean a network share in either slash style. Relative paths give
    // dtUnknown, and drive letters give dtNoDrive.
    EXPECT_EQ(GetDriveTypeForPath(QStringLiteral("\\\\srv\\share\\x.txt")), dtNetwork);
    EXPECT_EQ(GetDriveTypeForPath(QStringLiteral("//srv/share/x.txt")), dtNetwork);
    EXPECT_EQ(GetDriveTypeForPath(QStringLiteral("x")), dtUnknown);
    EXPECT_EQ(GetDriveTypeForPath(QStringLiteral("rel/x")), dtUnknown);
    EXPECT_EQ(GetDriveTypeForPath(QStringLiteral("C:\\x.txt")), dtNoDrive);
    EXPECT_EQ(GetDriveTypeEx(QChar(u'c')), dtNoDrive);
    EXPECT_EQ(GetDriveTypeEx(QStringLiteral("/proc")), dtUnknown);
    EXPECT_EQ(GetDriveTypeEx(QStringLiteral("/no/such/mount")), dtNoDrive);
    // /dev/shm is not present on every system, so the check is skipped where it is missing.
    if (QFileInfo(QStringLiteral("/dev/shm")).isDir()) {
        EXPECT_EQ(GetDriveTypeEx(QStringLiteral("/dev/shm")), dtRAM);
    }
    // the list of a type holds mount points of that type only, limited by the count
    QStringList all;
    // A count of 0 does not mean an empty list: /proc/ is still delivered. Entries end in a slash,
    // though GetDriveTypeEx takes the path without it too.
    GetPathListForDriveType(dtUnknown, all, 0);
    EXPECT_TRUE(all.contains(QStringLiteral("/proc/")));
    QStringList one;
    GetPathListForDriveType(dtUnknown, one, 1);
    EXPECT_EQ(one.size(), 1);
    EXPECT_EQ(GetPathForDriveType(dtUnknown), one.first());
    for (const QString& p : all)
        EXPECT_EQ(GetDriveTypeEx(p), dtUnknown) << p.toStdString();

    // -1 marks a value that was not written; the checks on total and free fail if it is still
    // there.
    int64_t avail = -1, total = -1, totalFree = -1, free = -1;
    EXPECT_TRUE(GetDiskSpace(QStringLiteral("/"), avail, total, totalFree));
    EXPECT_GT(total, 0);
    // File systems can hold back blocks for root, so the space open to the caller may be smaller
    // than all free space.
    EXPECT_LE(avail, totalFree);
    EXPECT_LE(totalFree, total);
    EXPECT_TRUE(GetDiskFreeSpaceSafe(QStringLiteral("/"), free));
    EXPECT_GE(free, 0);
    EXPECT_FALSE(GetDiskFreeSpaceSafe(QStringLiteral("/no/such/dir"), free));
    // A failed query overwrites the earlier result with 0, so a stale value cannot be taken for
    // free space.
    EXPECT_EQ(free, 0);
    EXPECT_TRUE(DiskInDrive(QStringLiteral("/")));
    EXPECT_FALSE(DiskInDrive(QStringLiteral("/no/such/dir")));
    // An empty path raises; a path that does not exist is simply false.
    EXPECT_THROW(DiskInDrive(QString()), EAssertionFailed);
    EXPECT_EQ(GetVolName(QStringLiteral("/no/such/dir")), QString());
}

TEST(PathTexts, RelativeAndAbsolute)
{
    struct Case { const char* path; bool rel; };
    // "\x" and "C:x" count as relative, since they still depend on the current drive or folder. A
    // single leading slash, in contrast, is absolute. Only the first entry names Case, which lets
    // the loop deduce the list type.
    for (const Case c : {Case{"sub\\x", true}, {"\\x", true}, {"C:x", true}, {"C:", true}, {"C:\\x", false},
                         {"\\\\srv\\share\\x", false}, {"/usr/x", false}, {"sub/x", true}, {"", true}})
        EXPECT_EQ(IsRelPath(QString::fromUtf8(c.path)), c.rel) << c.path;

    struct Abs { const char* base; const char* path; const char* out; };
    // The result keeps the separator style of its input. "/data/base" with "../../../x" drops base
    // and data, finds nothing left for the third "..", and ends at "/x". An absolute path replaces
    // the base but still loses its "." parts.
    const Abs abs[] = {
        {"/data/base", "sub/../x.txt", "/data/base/x.txt"},
        {"/data/base/", "./a/./b", "/data/base/a/b"},
        {"/data/base", "/etc/x", "/etc/x"},
        {"/data/base", "../../../x", "/x"},
        {"C:\\Data", "sub\\..\\x.txt", "C:\\Data\\x.txt"},
        {"C:\\Data", "D:\\y\\.\\z", "D:\\y\\z"},
        {"\\\\srv\\share\\a", "..\\b", "\\\\srv\\share\\b"},
    };
    for (const auto& c : abs)
        EXPECT_EQ(MakeAbsPath(QString::fromUtf8(c.base), QString::fromUtf8(c.path)), QString::fromUtf8(c.out))
            << c.base << " + " << c.path;
    // Without a base, the current folder is used.
    EXPECT_EQ(MakeAbsPath(QString(), QStringLiteral("x")), QDir::currentPath() + QStringLiteral("/x"));
}

TEST(PathTexts, RelativeIfBelow)
{
    struct Case { const char* base; const char* path; const char* out; };
    // A path that is not below the base comes back unchanged. The match has to end at a separator,
    // so C:\DataX is not inside C:\Data. Drive paths compare without case, and the folder itself
    // becomes ".".
    const Case cases[] = {
        {"C:\\Data", "c:\\data\\sub\\x.txt", "sub\\x.txt"},
        {"C:\\Data", "C:\\Data\\", "."},
        {"C:\\Data", "C:\\DataX\\y", "C:\\DataX\\y"},
        {"", "C:\\Data\\y", "C:\\Data\\y"},
        {"/srv/data", "/srv/data/sub/x.txt", "sub/x.txt"},
        {"/srv/data/", "/srv/data/x", "x"},
        {"/srv/data", "/srv/Data/x", "/srv/Data/x"}, // Linux names keep their case
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MakeRelPathIfBelow(QString::fromUtf8(c.base), QString::fromUtf8(c.path)), QString::fromUtf8(c.out))
            << c.base << " / " << c.path;
        // Both functions have to agree on the whole table.
        EXPECT_EQ(ExtractRelativePathIfSubDir(QString::fromUtf8(c.base), QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.out));
    }
    struct Below { const char* folder; const char* path; bool below; };
    // A folder counts as below itself, with or without a trailing slash; an empty folder contains
    // nothing.
    for (const Below b : {Below{"/data", "/data/x", true}, {"/data", "/data", true}, {"/data/", "/data", true},
                          {"/data", "/dataX/y", false}, {"", "/x", false}, {"C:\\Data", "c:\\DATA\\x", true}})
        EXPECT_EQ(PathIsBelowOf(QString::fromUtf8(b.folder), QString::fromUtf8(b.path)), b.below)
            << b.folder << " / " << b.path;
}

TEST(PathTexts, CleaningQuotesAndExtensions)
{
    struct Case { const char* in; const char* out; };
    // Characters are replaced one for one, so the length stays the same: separators, colon, bar
    // and double quote become commas, angle brackets become square ones.
    for (const Case c : {Case{"a<b>c", "a[b]c"}, {"x?y*z", "x_y_z"}, {"C:x", "C,x"}, {"a/b\\c|d\"e", "a,b,c,d,e"},
                         {"O'Neil", "O Neil"}, {"plain.txt", "plain.txt"}})
        EXPECT_EQ(CleanFilename(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Quotes go only as a pair with something between them; a lone quote and an empty pair stay.
    for (const Case c : {Case{"\"\"", "\"\""}, {"\"a b\"", "a b"}, {"\"x", "\"x"}, {"x", "x"}, {"\"/p/q\"", "/p/q"}})
        EXPECT_EQ(TrimQuotesFromPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(AddDefaultFileExt(QStringLiteral("export"), QStringLiteral(".csv")), QStringLiteral("export.csv"));
    EXPECT_EQ(AddDefaultFileExt(QStringLiteral("export.txt"), QStringLiteral(".csv")), QStringLiteral("export.txt"));
    // The dot in the folder part is enough to keep the default extension off.
    EXPECT_EQ(AddDefaultFileExt(QStringLiteral("my.dir/export"), QStringLiteral(".csv")), QStringLiteral("my.dir/export"));
}

TEST(PathTexts, InitialDirectoryOfFileDialogs)
{
    qktest::TempFolder tmp;
    QDir().mkpath(tmp.file("exports"));
    QString dir, name;
    // A relative name is looked up below the given folder. An existing folder is returned as the
    // directory, with an empty file name.
    DetermineInitialDirAndFileName(QStringLiteral("exports"), tmp.path(), dir, name);
    EXPECT_EQ(dir, tmp.file("exports"));
    EXPECT_EQ(name, QString());
    DetermineInitialDirAndFileName(QStringLiteral("exports/out.csv"), tmp.path(), dir, name);
    EXPECT_EQ(dir, tmp.file("exports"));
    EXPECT_EQ(name, QStringLiteral("out.csv"));
    // If the folder part does not exist, the given base folder takes its place and only the file
    // name is kept.
    DetermineInitialDirAndFileName(QStringLiteral("nowhere/out.csv"), tmp.path(), dir, name);
    EXPECT_EQ(dir, tmp.path());
    EXPECT_EQ(name, QStringLiteral("out.csv"));
}
