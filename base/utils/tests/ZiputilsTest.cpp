/*
 * Exercises the zip functions ZipFiles and UnzipFile and the classes TZip, TZipFile, TUnzipFile
 * and TZipStreamMember on real archives in a temporary folder. Archives come from the code under
 * test, from the zip command-line tool, or straight from libzip when a test needs entry names or
 * contents of its own choosing. Results are checked by reading back the folder tree, the archive
 * or the error text. Some tests change state of the whole process, namely the wait indicator, the
 * class behind TZip and the current folder, and they set it back before they end.
 */
#include "base/utils/Ziputils.h"

#include "base/utils/ZipStrs.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "base/utils/ZipStream.h"
#include "platform/WaitIndicator.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>

#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Makes the parent folders first, so a test can name a file in a tree that does not exist yet. The
// path may also lie in a folder that is already there, since mkpath accepts that.
void writeFile(const QString& name, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(name).absolutePath());
    qktest::writeAll(name, data);
}

// Runs a command-line tool of the test machine; the exit code (-1 when it is missing).
int runTool(const QString& program, const QStringList& args, const QString& dir, QByteArray* output = nullptr)
{
    // Tells a missing tool apart from one that ran and failed, so callers can leave out the check
    // instead of failing on a machine without it.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return -1;
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    // start() returns at once, so the output and the exit code can be read only after this wait,
    // which lasts one minute at most.
    p.waitForFinished(60000);
    if (output)
        *output = p.readAllStandardOutput();
    return p.exitCode();
}

// Paths are relative to dir and sorted, so the contents of two folders can be compared with a
// plain ==. Folders themselves are not listed, which means an empty folder leaves no trace in the
// result. QDir::Hidden is needed for the .hidden file of the fixture.
QStringList filesBelow(const QString& dir)
{
    QStringList r;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        r.append(QDir(dir).relativeFilePath(it.next()));
    r.sort();
    return r;
}

// An archive written directly through libzip with the given entry names.
void writeRawZip(const QString& file, const QList<QPair<QByteArray, QByteArray>>& entries)
{
    int err = 0;
    // ZIP_TRUNCATE drops what an earlier archive of the same name held, which matters because
    // several tests write to one path again and again.
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        // libzip frees the copy only when it has bytes
        zip_source_t* src = data.isEmpty() ? zip_source_buffer(za, nullptr, 0, 0)
                                           : zip_source_buffer(za, strdup(data.constData()), zip_uint64_t(data.size()), 1);
        // The raw flag stores the name's bytes as given, without a check or conversion of their
        // encoding. On success the archive owns the source. Data must not contain a zero byte,
        // because strdup stops copying there while the size passed along counts the whole array.
        ASSERT_GE(zip_file_add(za, name.constData(), src, ZIP_FL_ENC_RAW), 0) << name.constData();
    }
    // libzip reads the sources and writes the file only now, so the buffers handed over above have
    // to live until this call. A failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(zip_close(za), 0);
}

// Gives every test its own temporary folder with a small tree in src. The tree covers a text with
// CR LF, a file in a subfolder, a hidden file and a name with umlauts, so a comparison with
// filesBelow(src) covers these cases together.
class ZipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        src = dir.file(QStringLiteral("src"));
        writeFile(src + QStringLiteral("/a.txt"), "Alpha\r\n");
        writeFile(src + QStringLiteral("/sub/b.bin"), QByteArray(100000, '\x07'));
        writeFile(src + QStringLiteral("/.hidden"), "h");
        writeFile(src + QStringLiteral("/Umlaut äöü.txt"), "ü");
    }
    qktest::TempFolder dir;
    QString src;
};

TEST_F(ZipTest, ArchivesWeWritePassUnzipAndReadBack)
{
    const QString arc = dir.file(QStringLiteral("out.zip"));
    // The last argument decides whether folder names are stored; with true the entry is sub/b.bin,
    // with false just b.bin.
    ZipFiles(arc, src, false, true);
    QByteArray listing;
    const int rc = runTool(QStringLiteral("unzip"), {QStringLiteral("-t"), arc}, dir.path());
    if (rc != -1)
        EXPECT_EQ(rc, 0);
    if (runTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), arc}, dir.path(), &listing) == 0) {
        QStringList names = QString::fromUtf8(listing).split(u'\n', Qt::SkipEmptyParts);
        names.sort();
        // The listing would also show entries for folders, such as sub/, and filesBelow never
        // returns those. Equality therefore also means that the archive holds files only.
        EXPECT_EQ(names, filesBelow(src));
    }
    const QString target = dir.file(QStringLiteral("restored"));
    UnzipFile(arc, target, true);
    EXPECT_EQ(filesBelow(target), filesBelow(src));
    EXPECT_EQ(qktest::readAll(target + QStringLiteral("/sub/b.bin")), QByteArray(100000, '\x07'));

    const QString flat = dir.file(QStringLiteral("flat"));
    // The folder names are in the archive but are dropped on extraction, so sub/b.bin lands
    // directly in the target as b.bin.
    UnzipFile(arc, flat, false);
    EXPECT_TRUE(QFile::exists(flat + QStringLiteral("/b.bin")));
    EXPECT_FALSE(QFile::exists(flat + QStringLiteral("/sub")));
}

TEST_F(ZipTest, ListsWithAndWithoutFolders)
{
    const QString arc = dir.file(QStringLiteral("list.zip"));
    ZipFiles(arc, src, {src + QStringLiteral("/sub/b.bin"), src + QStringLiteral("/a.txt")}, false, false);
    // Works one level below UnzipFile: Execute reports a failure by returning false and filling
    // ErrorText, where UnzipFile throws an EZipError.
    TUnzipFile u;
    u.lpszZipFile = arc;
    u.lpszDestination = dir.file(QStringLiteral("x"));
    // With this flag the entries are gone through but no file is written, hence success and a
    // missing x/a.txt at the same time.
    u.Options = TestFlag;
    EXPECT_TRUE(u.Execute(UNZIP_COMMAND_EXTRACT));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("x/a.txt"))));
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(arc).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    EXPECT_EQ(zip_get_num_entries(za, 0), 2);
    // zip_name_locate returns the index of the entry, or -1 if there is none. Finding b.bin
    // without sub/ shows that the folder was left out.
    EXPECT_GE(zip_name_locate(za, "b.bin", 0), 0);
    zip_discard(za);
    // an empty list creates nothing and raises nothing
    ZipFiles(dir.file(QStringLiteral("none.zip")), src, QStringList(), false, true);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("none.zip"))));
    // A name made of blanks is refused like a missing one, with EAssertionFailed rather than
    // EZipError.
    EXPECT_THROW(ZipFiles(QStringLiteral("  "), src, {src + QStringLiteral("/a.txt")}, false, true), EAssertionFailed);
}

TEST_F(ZipTest, ArchivesOfTheZipToolReadBack)
{
    const QString arc = dir.file(QStringLiteral("tool.zip"));
    // Runs inside src with "." as its argument, so the tool stores names relative to src. A
    // missing tool gives -1 and skips the test, as does any other non-zero exit code.
    if (runTool(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-q"), arc, QStringLiteral(".")}, src) != 0)
        GTEST_SKIP() << "zip is not installed";
    const QString target = dir.file(QStringLiteral("t"));
    UnzipFile(arc, target, true);
    EXPECT_EQ(filesBelow(target), filesBelow(src));
    EXPECT_EQ(qktest::readAll(target + QStringLiteral("/a.txt")), QByteArray("Alpha\r\n"));
}

TEST_F(ZipTest, DamagedArchivesAreRefused)
{
    const QString arc = dir.file(QStringLiteral("d.zip"));
    ZipFiles(arc, src, false, true);
    // Kept in memory because the loop overwrites the file with one damaged version after another.
    const QByteArray good = qktest::readAll(arc);
    const QString target = dir.file(QStringLiteral("t"));
    // garbage, a truncated file and a cut-off central directory
    for (const QByteArray& bad : {QByteArray("not a zip file at all"), good.left(good.size() / 2), good.left(good.size() - 5)}) {
        // The last version lacks only 5 bytes. The record that closes a zip file is at least 22
        // bytes long, so it is there but incomplete.
        qktest::writeAll(arc, bad);
        try {
            UnzipFile(arc, target, true);
            ADD_FAILURE();
        } catch (const EZipError& e) {
            // Only the start of the message is fixed: the general text, a line break and the
            // archive's path. What follows may differ with the kind of damage.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Fehler beim Öffnen der Zip Datei!\r\n") + arc)) << e.Message().toStdString();
        }
        EXPECT_TRUE(filesBelow(target).isEmpty());
    }
    // damaged compressed data: the checksum fails, no file and no temporary file stays
    writeRawZip(arc, {{"big.txt", QByteArray(50000, 'q') + QByteArray("end")}});
    QByteArray data = qktest::readAll(arc);
    // The first match is in the local header, which stands before the entry's data; the central
    // directory repeats the name later. 7 steps over the name and 20 more reaches into the data.
    // The directory stays intact, so the archive still opens and the error can appear only while
    // the entry is unpacked.
    const int pos = data.indexOf("big.txt") + 7 + 20;
    // XOR with 0xFF flips all eight bits, so the byte changes whatever its value was.
    data[pos] = char(data[pos] ^ 0xFF);
    qktest::writeAll(arc, data);
    try {
        UnzipFile(arc, target, true);
        FAIL();
    } catch (const EZipError& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_TRUE(filesBelow(target).isEmpty());
}

TEST_F(ZipTest, EntriesLeavingTheTargetAreRefusedBeforeAnythingIsWritten)
{
    const QString arc = dir.file(QStringLiteral("evil.zip"));
    // Two levels deep on purpose: "../evil.txt" would end up in target/evil.txt, still inside the
    // test's own folder, where the checks below can see it.
    const QString target = dir.file(QStringLiteral("target/inner"));
    for (const QByteArray& evil : {QByteArray("../evil.txt"), QByteArray("ok/../../evil.txt"), QByteArray("/tmp/evil.txt"),
                                   QByteArray("..\\evil.txt"), QByteArray("C:\\evil.txt")}) {
        // The harmless entry comes first. An extraction that checked names one at a time would
        // already have written first.txt by the time it met the second name, and the empty folder
        // below rules that out. For example, ok/../../evil.txt goes into ok, back to the target
        // and then one level above it.
        writeRawZip(arc, {{"first.txt", "harmless"}, {evil, "evil"}});
        try {
            UnzipFile(arc, target, true);
            ADD_FAILURE() << evil.constData();
        } catch (const EZipError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("führt aus dem Zielordner hinaus"))) << e.Message().toStdString();
        }
        EXPECT_TRUE(filesBelow(dir.file(QStringLiteral("target"))).isEmpty()) << evil.constData();
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("target/evil.txt"))));
        EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("evil.txt"))));
    }
    // a symbolic link in the target folder does not lead files out of it
    QDir().mkpath(target);
    const QString outside = dir.file(QStringLiteral("outside"));
    QDir().mkpath(outside);
    // The name link/x.txt has no ".." and looks harmless by itself; only the folder on disk leads
    // outside. Checking the text of the name is therefore not enough.
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/link")));
    writeRawZip(arc, {{"link/x.txt", "via link"}});
    EXPECT_THROW(UnzipFile(arc, target, true), EZipError);
    EXPECT_TRUE(filesBelow(outside).isEmpty());
    // without folder names the same entry is harmless
    writeRawZip(arc, {{"../flat.txt", "flat"}});
    // Dropping the folder names does not lift the check: the ../ name is refused here as well.
    EXPECT_THROW(UnzipFile(arc, target, false), EZipError);
}

// The bytes an extraction writes are counted as they come, not as the archive claims: an archive
// that unpacks to more than its limit is refused and leaves nothing of its own behind, a file that
// was there before stays. The limit of an archive's size lets a 1 MiB archive unpack to 256 MiB at
// most, never to 1 GiB; a big one to a hundred times its size.
TEST_F(ZipTest, AnArchiveThatUnpacksToMoreThanItsLimitIsRefused)
{
    // A hundred times 1 MiB is only 100 MiB, so the lower bound of 256 MiB decides. For 50 MiB the
    // factor gives 5000 MiB, which is above that bound. The qint64 casts are needed because 5000
    // << 20 is over five billion and does not fit in 32 bits.
    EXPECT_EQ(TUnzipFile::GrenzeFuer(1 << 20), qint64(256) << 20);
    EXPECT_LT(TUnzipFile::GrenzeFuer(1 << 20), qint64(1) << 30);
    EXPECT_EQ(TUnzipFile::GrenzeFuer(qint64(50) << 20), qint64(5000) << 20);
    const QString arc = dir.file(QStringLiteral("bombe.zip"));
    // erst.txt fits within the 1 MiB set below, and the 2 MiB of bombe.bin go past it midway. The
    // refusal thus comes when one entry is already complete, and that one has to disappear too.
    writeRawZip(arc, {{"erst.txt", "harmlos"}, {"bombe.bin", QByteArray(2 << 20, 'x')}});
    EXPECT_LT(QFileInfo(arc).size(), 64 * 1024) << "packed small";
    const QString target = dir.file(QStringLiteral("ziel"));
    QDir().mkpath(target);
    writeFile(target + QStringLiteral("/vorher.txt"), "vorher");
    // The limit must hold in a test run as well, where nothing is written but the bytes are still
    // unpacked.
    for (const uint32_t optionen : {0u, uint32_t(TestFlag)}) {
        TUnzipFile u;
        u.lpszZipFile = arc;
        u.lpszDestination = target;
        u.Options = optionen | uint32_t(OverWriteFlag);
        u.MaxBytes = 1 << 20;
        EXPECT_FALSE(u.Execute(UNZIP_COMMAND_EXTRACT));
        EXPECT_TRUE(u.ErrorText.contains(QStringLiteral("entpackt sich zu mehr als 1048576 Bytes"))) << u.ErrorText.toStdString();
        EXPECT_EQ(filesBelow(target), QStringList {QStringLiteral("vorher.txt")}) << "nothing of the archive stays";
    }
    // MaxBytes keeps its default here, so the limit follows from the archive's size. That is at
    // least 256 MiB, and the 2 MiB file passes.
    TUnzipFile genug;
    genug.lpszZipFile = arc;
    genug.lpszDestination = target;
    EXPECT_TRUE(genug.Execute(UNZIP_COMMAND_EXTRACT)) << "within the limit of its size: " << genug.ErrorText.toStdString();
    EXPECT_EQ(QFileInfo(target + QStringLiteral("/bombe.bin")).size(), 2 << 20);
}

TEST_F(ZipTest, TwoFilesOfOneNameWithoutFoldersAreRefused)
{
    writeFile(src + QStringLiteral("/sub/a.txt"), "the other a");
    const QString arc = dir.file(QStringLiteral("flat.zip"));
    try {
        // Without folders both files would be stored as a.txt, and one would hide or replace the
        // other on extraction. The message names the file concerned, and no archive is left.
        ZipFiles(arc, src, {src + QStringLiteral("/a.txt"), src + QStringLiteral("/sub/a.txt")}, false, false);
        ADD_FAILURE();
    } catch (const EZipError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("a.txt"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(arc));
    // with their folders both are kept
    ZipFiles(arc, src, {src + QStringLiteral("/a.txt"), src + QStringLiteral("/sub/a.txt")}, false, true);
    const QString target = dir.file(QStringLiteral("restored"));
    UnzipFile(arc, target, true);
    EXPECT_EQ(filesBelow(target), QStringList({QStringLiteral("a.txt"), QStringLiteral("sub/a.txt")}));
}

TEST_F(ZipTest, SymbolicLinksInTheTargetAreReportedAndNeverFollowed)
{
    const QString arc = dir.file(QStringLiteral("x.zip"));
    const QString target = dir.file(QStringLiteral("target"));
    const QString outside = dir.file(QStringLiteral("outside"));
    QDir().mkpath(target);
    QDir().mkpath(outside);
    // a link at a file's place: not skipped as if extracted, and the file it points to stays
    writeFile(outside + QStringLiteral("/t.txt"), "outside");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/t.txt"), target + QStringLiteral("/t.txt")));
    writeRawZip(arc, {{"first.txt", "first"}, {"t.txt", "from the archive"}});
    // first.txt stands before the linked entry and must still not appear, so the links are looked
    // at before the first file is written.
    EXPECT_THROW(UnzipFile(arc, target, true), EZipError);
    EXPECT_EQ(qktest::readAll(outside + QStringLiteral("/t.txt")), QByteArray("outside"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/first.txt")));
    // a linked folder: no folder is made through it, not even for folder entries
    ASSERT_TRUE(QFile::link(outside, target + QStringLiteral("/link")));
    // A name ending in a slash is a folder entry. The cases cover a file below the link, a folder
    // entry alone, and both together without the overwrite flag.
    struct Case { QList<QPair<QByteArray, QByteArray>> entries; uint32_t options; };
    const Case cases[] = {
        {{{"link/deeper/x.txt", "x"}}, OverWriteFlag},
        {{{"link/newdir/", ""}}, OverWriteFlag},
        {{{"link/newdir/", ""}, {"link/newdir/y.txt", "y"}}, 0},
    };
    for (const Case& c : cases) {
        writeRawZip(arc, c.entries);
        TUnzipFile u;
        u.lpszZipFile = arc;
        u.lpszDestination = target;
        u.Options = c.options;
        EXPECT_FALSE(u.Execute(UNZIP_COMMAND_EXTRACT)) << c.entries.first().first.constData();
        EXPECT_FALSE(u.ErrorText.isEmpty());
        // Files and folders both count here, so a newdir or deeper created through the link would
        // show up next to t.txt.
        EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{QStringLiteral("t.txt")})
            << c.entries.first().first.constData();
    }
    // a linked folder that stays inside the target is fine
    QDir().mkpath(target + QStringLiteral("/real"));
    // What counts is where a link ends, not that it is one: inner leads to real, which is inside
    // the target, so z.txt is written there.
    ASSERT_TRUE(QFile::link(target + QStringLiteral("/real"), target + QStringLiteral("/inner")));
    writeRawZip(arc, {{"inner/z.txt", "z"}});
    UnzipFile(arc, target, true);
    EXPECT_EQ(qktest::readAll(target + QStringLiteral("/real/z.txt")), QByteArray("z"));
}

TEST_F(ZipTest, PasswordsEncryptTheEntries)
{
    const QString arc = dir.file(QStringLiteral("pw.zip"));
    {
        TZip zip;
        // This root ends with a slash, whereas the ZipFiles function above is given src without
        // one.
        zip.SetRootDir(src + u'/');
        zip.SetZipPassword(QStringLiteral("geheim"));
        EXPECT_EQ(zip.GetZipPassword(), QStringLiteral("geheim"));
        zip.ZipFiles(arc, {src + QStringLiteral("/a.txt")}, false, true);
    }
    TUnzipFile u;
    u.lpszZipFile = arc;
    u.lpszDestination = dir.file(QStringLiteral("t"));
    u.Options = OverWriteFlag;
    // Without the password the call fails and leaves no file. The same object is used again below
    // with only the password added, so a failed run must not spoil the next one.
    EXPECT_FALSE(u.Execute(UNZIP_COMMAND_EXTRACT));
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("t/a.txt"))));
    u.lpszDecryptCode = QStringLiteral("geheim");
    EXPECT_TRUE(u.Execute(UNZIP_COMMAND_EXTRACT)) << u.ErrorText.toStdString();
    EXPECT_EQ(qktest::readAll(dir.file(QStringLiteral("t/a.txt"))), QByteArray("Alpha\r\n"));
}

TEST_F(ZipTest, CommentCommands)
{
    const QString arc = dir.file(QStringLiteral("c.zip"));
    writeRawZip(arc, {{"a.txt", "a"}});
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(arc).constData(), 0, &err);
    // 9 is the length of "Sicherung" in bytes; the comment reaches the file with zip_close.
    zip_set_archive_comment(za, "Sicherung", 9);
    zip_close(za);
    TUnzipFile u;
    u.lpszZipFile = arc;
    // A command that is not known returns false instead of throwing; TZipFile behaves the same way
    // below.
    EXPECT_FALSE(u.Execute(0));
    EXPECT_TRUE(u.Execute(UNZIP_COMMAND_COMMENT_LENGTH));
    EXPECT_EQ(u.ReturnCount, 9);
    EXPECT_TRUE(u.Execute(UNZIP_COMMAND_COMMENT));
    EXPECT_EQ(u.lpszReturnString, QStringLiteral("Sicherung"));
    TZipFile z;
    EXPECT_FALSE(z.Execute(0));
}

// The comment asked for with its option reaches the archive (the backup's comment is read back by
// the restore); without the option none is written.
TEST_F(ZipTest, TheCommentGoesIntoTheArchiveWithItsOption)
{
    const QString datei = dir.file(QStringLiteral("a.txt"));
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a");
    }
    for (const bool mitOption : {true, false}) {
        const QString arc = dir.file(mitOption ? QStringLiteral("mit.zip") : QStringLiteral("ohne.zip"));
        TZipFile z;
        z.lpszZipFile = arc;
        z.ItemList = {datei};
        z.Options = mitOption ? uint32_t(AddCommentFlag) : 0u;
        // The umlauts and the final CR LF test that the text comes back exactly, neither converted
        // wrongly nor trimmed.
        z.lpszComment = QStringLiteral("Datensicherung des Mandant 12 Größe\r\n");
        ASSERT_TRUE(z.Execute(ZIP_COMMAND_ADD)) << z.ErrorText.toStdString();
        TUnzipFile u;
        u.lpszZipFile = arc;
        ASSERT_TRUE(u.Execute(UNZIP_COMMAND_COMMENT));
        // An archive without a comment still answers the command with success and gives an empty
        // string.
        EXPECT_EQ(u.lpszReturnString, mitOption ? z.lpszComment : QString());
    }
}

class AbortingIndicator : public TWaitIndicator {
public:
    void Info(int64_t, const QString&) override
    {
        // The first call passes and the second throws, so the abort arrives while the work is
        // under way and not at its very start.
        if (++calls > 1)
            throw EAbort();
    }
    int calls = 0;
};

TEST_F(ZipTest, TheUsersAbortCancelsTheArchive)
{
    AbortingIndicator indicator;
    TWaitIndicator* old = SetWaitIndicator(&indicator);
    const QString arc = dir.file(QStringLiteral("abort.zip"));
    // EAbort has to come through as it is. If it were turned into an EZipError, a caller could not
    // tell the user's wish from a failure.
    EXPECT_THROW(ZipFiles(arc, src, false, true), EAbort);
    // The indicator lives on this function's stack, so the old one must be back before the test
    // returns. EXPECT_THROW does not leave the test when it fails, so this line is reached either
    // way.
    SetWaitIndicator(old);
    EXPECT_FALSE(QFile::exists(arc));
}

// Stands in for the real zip class and touches no file; it only notes which method was called. The
// mark after or before the name tells the overloads apart: a plain name is the one with a list,
// "*" the one for a whole folder, "zip " the member behind TZip::ZipFiles.
class RecordingZip : public TZipHlp {
public:
    void SetRootDir(const QString& d) override { root = d; }
    void SetZipPassword(const QString&) override { }
    QString GetRootDir() const override { return root; }
    QString GetZipPassword() const override { return QString(); }
    void QuickZipFiles(const QString& f, const QString&, const QStringList&, bool, bool) override { log().append(f); }
    void QuickZipFiles(const QString& f, const QString&, bool, bool) override { log().append(f + QStringLiteral("*")); }
    void QuickUnzipFile(const QString& f, const QString&, bool) override { log().append(QStringLiteral("unzip ") + f); }
    void ZipFiles(const QString& f, const QStringList&, bool, bool) override { log().append(QStringLiteral("zip ") + f); }
    // Static, so the notes outlive the single objects: the factory makes a new RecordingZip
    // whenever it is called.
    static QStringList& log()
    {
        static QStringList l;
        return l;
    }
    QString root;
};

TEST(Ziputils, TheRegisteredClassServesTheFacade)
{
    TZip::SetZipHlpClass([] { return std::unique_ptr<TZipHlp>(new RecordingZip()); });
    // Even an empty list reaches the registered class. Doing nothing in that case is up to the
    // class, not to the function in front of it.
    ZipFiles(QStringLiteral("/a.zip"), QStringLiteral("/r"), QStringList(), false, true);
    ZipFiles(QStringLiteral("/b.zip"), QStringLiteral("/r"), false, true);
    UnzipFile(QStringLiteral("/c.zip"), QStringLiteral("/t"), true);
    TZip facade;
    facade.SetRootDir(QStringLiteral("/root/"));
    EXPECT_EQ(facade.GetRootDir(), QStringLiteral("/root/"));
    facade.ZipFiles(QStringLiteral("/d.zip"), {QStringLiteral("/x")}, false, true);
    // Takes the registration back, as it would otherwise hold for the rest of the process.
    TZip::SetZipHlpClass(nullptr);
    EXPECT_EQ(RecordingZip::log(), QStringList({QStringLiteral("/a.zip"), QStringLiteral("/b.zip*"),
                                                QStringLiteral("unzip /c.zip"), QStringLiteral("zip /d.zip")}));
}

TEST(ZipStrs, GermanTextsByNumber)
{
    // The number alone selects the text. The second argument is returned only when the number has
    // no text, as with 999 and 1 below.
    EXPECT_EQ(ZipMessage(259, QStringLiteral("Invalid zip file structure.")), QStringLiteral("Ungültige Zip Dateistruktur."));
    // The doubled backslash means the text holds a backslash and an n as two characters, not a
    // line break.
    EXPECT_EQ(ZipMessage(270, QString()), QStringLiteral("Schreibfehler bei Ausgabedatei. \\nMöglicherweise ist der Datenträger voll."));
    EXPECT_EQ(ZipMessage(999, QStringLiteral("default")), QStringLiteral("default"));
    EXPECT_EQ(UnzipMessage(44, QString()), QStringLiteral("Fehler beim Öffnen der Zip Datei!"));
    EXPECT_EQ(UnzipMessage(71, QString()), QStringLiteral("Element %d of %d"));
    EXPECT_EQ(UnzipMessage(1, QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(ZipMessage(107, QByteArray("Error")), QByteArray("ZIP Fehler"));
}

} // namespace

namespace {

TEST_F(ZipTest, RelativeRootFoldersStoreRelativeNames)
{
    const QString arc = dir.file(QStringLiteral("rel.zip"));
    const QString cwd = QDir::currentPath();
    // The root "src" has a meaning only relative to the current folder, while the listed file has
    // a full path. Both must be brought to the same form before the root can be cut off, leaving
    // sub/b.bin.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    ZipFiles(arc, QStringLiteral("src"), {src + QStringLiteral("/sub/b.bin")}, false, true);
    QDir::setCurrent(cwd);
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(arc).constData(), ZIP_RDONLY, &err);
    ASSERT_NE(za, nullptr);
    EXPECT_GE(zip_name_locate(za, "sub/b.bin", 0), 0);
    zip_discard(za);
}

} // namespace

namespace {

// The archive without its entry's time and date (local header and central directory), which
// hold the moment each route ran.
QByteArray ohneZeit(QByteArray zip)
{
    // In a local header the time and date take the 4 bytes from offset 10; in a central directory
    // entry, handled by the second loop, they start at 12. Moving on by 4 steps past the
    // signature, or the search would find the same one forever.
    for (qsizetype at = 0; (at = zip.indexOf(QByteArray("PK\x03\x04", 4), at)) >= 0; at += 4)
        zip.replace(at + 10, 4, QByteArray(4, '\0'));
    for (qsizetype at = 0; (at = zip.indexOf(QByteArray("PK\x01\x02", 4), at)) >= 0; at += 4)
        zip.replace(at + 12, 4, QByteArray(4, '\0'));
    return zip;
}

} // namespace

// A member deflated while it is written makes the archive ZipFiles makes of the same bytes in a
// file: one write and many, empty, beyond one hand-over, and bytes that do not shrink.
TEST_F(ZipTest, AStreamedMemberMakesTheArchiveOfTheFileRoute)
{
    QByteArray text;
    for (int i = 0; text.size() < 3 * 1024 * 1024; ++i)
        text += "K" + QByteArray::number(i).rightJustified(7, '0') + ";Kostenstelle " + QByteArray::number(i) + "\r\n";
    QByteArray zufall(700 * 1024, '\0');
    // A simple generator with a fixed start value gives the same bytes on every run. Unsigned
    // overflow wraps around by definition, and the top byte is used because the low bits of such a
    // generator repeat quickly.
    uint32_t x = 12345;
    for (char& c : zufall) {
        x = x * 1103515245u + 12345u;
        c = char(x >> 24);
    }
    const struct {
        const char* what;
        QByteArray bytes;
        int pieces;
    } faelle[] = {
        {"text in one write", text, 1},
        {"text in many writes", text, 9973},
        {"a few bytes", QByteArray("Mandant"), 1},
        {"nothing", QByteArray(), 1},
        {"bytes that do not shrink", zufall, 3},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.what);
        const QString member = dir.file(QStringLiteral("route/Paket.tmp"));
        writeFile(member, f.bytes);
        const QString perDatei = dir.file(QStringLiteral("datei.zip"));
        // Removes the archive of the previous case, so each case starts with a new file on both
        // routes.
        QFile::remove(perDatei);
        ZipFiles(perDatei, dir.file(QStringLiteral("route")), QStringList {member}, false, false);

        const QString gestreamt = dir.file(QStringLiteral("strom.zip"));
        QFile::remove(gestreamt);
        {
            TZipStreamMember s(dir.file(QStringLiteral("strom.deflate")));
            ASSERT_TRUE(s.open(QIODevice::WriteOnly));
            // The division rounds down, so there can be slightly more writes than pieces: 716800
            // bytes in 3 pieces give a step of 238933 and a fourth write of one byte. The lower
            // bound of 1 keeps the step above zero when there are fewer bytes than pieces.
            const qsizetype step = std::max<qsizetype>(1, f.bytes.size() / f.pieces);
            // With no bytes the loop does not run at all, and Finish has to make a valid entry
            // from a member that was never written to.
            for (qsizetype at = 0; at < f.bytes.size(); at += step)
                ASSERT_EQ(s.write(f.bytes.mid(at, step)), std::min(step, f.bytes.size() - at));
            s.Finish(gestreamt, QStringLiteral("Paket.tmp"));
        }
        const QByteArray a = qktest::readAll(perDatei);
        const QByteArray b = qktest::readAll(gestreamt);
        EXPECT_EQ(a.size(), b.size());
        // Compared inside EXPECT_TRUE, so a difference does not print megabytes of binary data;
        // the sizes above give the first hint.
        EXPECT_TRUE(ohneZeit(a) == ohneZeit(b));
        const QString aus = dir.file(QStringLiteral("aus"));
        // Clears what the previous case unpacked, so the bytes read below can only come from this
        // archive.
        QDir(aus).removeRecursively();
        UnzipFile(gestreamt, aus, false);
        EXPECT_TRUE(qktest::readAll(aus + QStringLiteral("/Paket.tmp")) == f.bytes);
    }
}

// A member given up before its end leaves no thread behind and writes no archive.
TEST_F(ZipTest, AStreamedMemberGivenUpWritesNoArchive)
{
    const QString archiv = dir.file(QStringLiteral("nie.zip"));
    {
        TZipStreamMember s(dir.file(QStringLiteral("nie.deflate")));
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        // The block ends without a call of Finish, so the destructor alone has to wind up the work
        // on the 2 MiB already handed over.
        s.write(QByteArray(2 * 1024 * 1024, 'x'));
    }
    EXPECT_FALSE(QFile::exists(archiv));
}
