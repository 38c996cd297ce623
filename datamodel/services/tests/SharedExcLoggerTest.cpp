/*
 * Tests the exception log from the single entry up to several processes writing one file: layout,
 * rotation, locking, fallback folder, failure handling, masking of the command line and sending by
 * mail. LogException takes its surroundings from the global ExcLogContext, whose callbacks the
 * tests replace, and the log's name is kept for the process once it is determined. Both must
 * therefore be reset around every use, which the fixture and the helper for tagged entries do. The
 * process tests start this same executable again with a filter for one test and pass the common
 * folder in an environment variable.
 */
#include "datamodel/services/SharedExcLogger.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Ziputils.h"
#include "platform/DesktopLauncher.h"
#include "base/utils/Rtl.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QThread>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

class SharedExcLoggerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so no test goes on to write without a
        // valid folder.
        ASSERT_TRUE(dir.isValid());
        // The name kept from an earlier test would otherwise send the entries into a folder that
        // no longer exists.
        ForgetLogfilename();
        ExcLogContext() = TExcLogContext {};
        ExcLogContext().ProgIniName = [this] { return dir.filePath(QStringLiteral("Prog.ini")); };
        ExcLogContext().FallbackFolder = [this] { return dir.filePath(QStringLiteral("fallback/Veltara/Prod")); };
    }
    void TearDown() override
    {
        // The callbacks capture this fixture and must be gone before it is destroyed.
        ExcLogContext() = TExcLogContext {};
        ForgetLogfilename();
    }
    // States the expected rule independently of the logger: same folder and base name as the ini
    // file, with the extension .log.
    QString LogName() const { return dir.filePath(QStringLiteral("Prog.log")); }
    // A missing file reads as empty. Checks that a text is absent therefore also pass without a
    // file, while checks that it is present fail.
    static QByteArray Read(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // An entry ends with two line breaks, so the list ends with two empty strings.
    static QStringList Lines(const QString& name) { return AnsiToStr(Read(name)).split(QStringLiteral("\r\n")); }
    // Sets the exact length without writing content, as the rotation tests depend on the size
    // alone. Being void, it can use ASSERT, which leaves only this helper and not the calling
    // test.
    static void Fill(const QString& name, qint64 size)
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(f.resize(size));
    }
    QTemporaryDir dir;
};

// An indicator whose step report raises the user's abort.
class SharedExcLoggerAbortingWait : public TWaitIndicator {
public:
    void Info(int64_t, const QString&) override { throw EAbort(); }
};

} // namespace

TEST_F(SharedExcLoggerTest, NameFollowsTheIniFile)
{
    EXPECT_EQ(GetLogfilename(), LogName());
    // The first call has already fixed the name, so changing the ini path afterwards has no
    // effect.
    ExcLogContext().ProgIniName = [] { return QStringLiteral("/elsewhere/Other.ini"); };
    EXPECT_EQ(GetLogfilename(), LogName()); // kept for the process
}

TEST_F(SharedExcLoggerTest, EntryHasContextExceptionExtraAndStack)
{
    // The exception is passed without being thrown; type, message and stack must still be logged.
    const EConvertError e(QStringLiteral("Wert ungültig"));
    LogException(&e, QStringLiteral("Zusatz"));
    const QByteArray raw = Read(LogName());
    // The single byte FC is the ü; in UTF-8 it would take two bytes. The escape ends by itself
    // before the l, which is no hex digit; a following letter from a to f would be swallowed.
    EXPECT_TRUE(raw.contains(QByteArray("Wert ung\xFCltig"))); // written in the ANSI code page
    EXPECT_TRUE(raw.endsWith("\r\n\r\n"));
    const QStringList l = Lines(LogName());
    // Fatal, because the lines up to index 10 are accessed below.
    ASSERT_GT(l.size(), 10);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d -{60}$")).match(l[0]).hasMatch()) << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("OS: ")));
    EXPECT_TRUE(l[2].startsWith(QStringLiteral("OS Benutzer: ")) && l[2].contains(u'\\'));
    EXPECT_TRUE(l[3].startsWith(QStringLiteral("Maschine: ")));
    EXPECT_TRUE(l[4].contains(QStringLiteral(": ")));
    // Ties the test to the name of the test executable, which appears in the logged command line.
    EXPECT_TRUE(l[5].startsWith(QStringLiteral("Kommandozeile: ")) && l[5].contains(QStringLiteral("test_dmservices")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
        "^Zeitpunkt: \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d,\\d{3} PID: \\d+ TID: \\d+ MTID: \\d+$")).match(l[6]).hasMatch())
        << l[6].toStdString();
    // No user logged in and no client open: the exception follows the time line.
    EXPECT_EQ(l[7], QStringLiteral("EConvertError:"));
    EXPECT_EQ(l[8], QStringLiteral("Wert ungültig"));
    EXPECT_EQ(l[9], QStringLiteral("Zusatz"));
    // The first stack line directly follows the extra text: module and hexadecimal address in
    // brackets, then an address and an offset in parentheses.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\[[^:\\]]*:[0-9a-f]{8,}\\].*\\([0-9a-f]{8,},0x[0-9a-f]+\\)")).match(l[10]).hasMatch())
        << l[10].toStdString();
}

TEST_F(SharedExcLoggerTest, UserAndClientLinesWhileKnown)
{
    ExcLogContext().LoggedInUser = [] { return QStringLiteral("MAYER"); };
    ExcLogContext().OpenClient = [](int32_t& code, QString& name) {
        code = 12;
        // The name contains a format marker on purpose. It must appear unchanged, so it may not
        // end up in a format string.
        name = QStringLiteral("Muster %s GmbH");
        return true;
    };
    const std::runtime_error e("kaputt");
    LogException(&e);
    const QStringList l = Lines(LogName());
    ASSERT_GT(l.size(), 11);
    // User and client lines slip in after the time line at index 6 and move the exception from
    // index 7 to 9.
    EXPECT_EQ(l[7], QStringLiteral("Benutzer: MAYER"));
    EXPECT_EQ(l[8], QStringLiteral("Mandant: 12 Muster %s GmbH"));
    EXPECT_EQ(l[9], QStringLiteral("std::runtime_error:"));
    EXPECT_EQ(l[10], QStringLiteral("kaputt"));
    // Without extra text the entry closes with its blank line right after the message; no stack
    // lines follow here.
    EXPECT_EQ(l[11], QString());
}

TEST_F(SharedExcLoggerTest, WithoutExceptionUsesTheOneBeingHandled)
{
    // Called outside any handler, so there is no current exception to fall back on and the entry
    // names an unknown cause.
    LogException(nullptr, QStringLiteral("ohne"));
    try {
        throw EInOutError(QStringLiteral("Platte voll"));
    } catch (...) {
        // Inside catch (...) the logger has to find the exception by itself, including its class
        // name and message.
        LogException(nullptr, QStringLiteral("im Handler"));
    }
    const QString text = AnsiToStr(Read(LogName()));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nUnbekannte Ursache\r\nohne\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nEInOutError:\r\nPlatte voll\r\nim Handler\r\n")));
}

TEST_F(SharedExcLoggerTest, RotatesAtFourMebibytes)
{
    // Covers both sides of the limit: one byte below it the log keeps growing, and at the limit
    // itself it is rotated.
    const struct {
        qint64 size;
        bool oldExists;
        bool rotated;
    } cases[] = {
        { ExcLogRotateSize - 1, false, false },
        { ExcLogRotateSize, false, true },
        { ExcLogRotateSize + 10, true, true }, // an older rotated copy is replaced
    };
    const QString old = LogName() + QStringLiteral(".old");
    for (const auto& c : cases) {
        // Removes the copy left by the previous case, which would spoil the check that no rotation
        // took place.
        QFile::remove(old);
        Fill(LogName(), c.size);
        if (c.oldExists)
            Fill(old, 3);
        const EListError e(QStringLiteral("Eintrag"));
        LogException(&e);
        const qint64 logSize = QFileInfo(LogName()).size();
        if (c.rotated) {
            // The rotated copy has exactly the former size, so rotation happens before the new
            // entry is written. In the third case this also shows that the 3-byte copy was
            // replaced.
            EXPECT_EQ(QFileInfo(old).size(), c.size) << c.size;
            // The new log holds only the one entry, far less than the size it had before.
            EXPECT_LT(logSize, 100000) << c.size;
        } else {
            EXPECT_FALSE(QFile::exists(old)) << c.size;
            EXPECT_GT(logSize, c.size) << c.size;
        }
        // Rotated or not, the new entry belongs in the current log and not in the copy.
        EXPECT_TRUE(Read(LogName()).contains("EListError:\r\nEintrag\r\n")) << c.size;
    }
}

TEST_F(SharedExcLoggerTest, AppendsEveryEntryOfConcurrentWriters)
{
    constexpr int threads = 4, perThread = 15;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                const Exception e(QStringLiteral("W%1-%2").arg(t).arg(i));
                LogException(&e);
            }
        });
    // Joined before reading, so that all entries are complete.
    for (auto& w : writers)
        w.join();
    const QString text = AnsiToStr(Read(LogName()));
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
            EXPECT_TRUE(text.contains(QStringLiteral("\r\nW%1-%2\r\n").arg(t).arg(i))) << t << " " << i;
    // 4 threads with 15 entries each make 60. The total also catches an entry written twice, which
    // the search above would not notice.
    EXPECT_EQ(text.count(QStringLiteral("\r\nException:\r\n")), threads * perThread);
}

TEST_F(SharedExcLoggerTest, UnusableFolderSendsEveryLaterEntryToTheFallback)
{
    // The folder "missing" does not exist, so the log cannot be created beside the ini file.
    ExcLogContext().ProgIniName = [this] { return dir.filePath(QStringLiteral("missing/Prog.ini")); };
    const Exception first(QStringLiteral("erster"));
    LogException(&first);
    // Asked after the failed write, the name already points into the fallback folder.
    const QString fallback = GetLogfilename();
    EXPECT_TRUE(fallback.startsWith(dir.filePath(QStringLiteral("fallback/Veltara/Prod/"))));
    EXPECT_TRUE(fallback.endsWith(QStringLiteral(".log")));
    // Makes the original place usable again. The second entry must still go to the fallback, so
    // that the entries of one run stay together.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("missing"))));
    const Exception second(QStringLiteral("zweiter"));
    LogException(&second);
    const QByteArray text = Read(fallback);
    EXPECT_TRUE(text.contains("\r\nerster\r\n") && text.contains("\r\nzweiter\r\n"));
    // Proves that the logger did not return to the original place once its folder existed.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/Prog.log"))));
}

TEST_F(SharedExcLoggerTest, OwnFailureIsReportedOrSwallowedButAbortPasses)
{
    ExcLogContext().ProgIniName = [this] { return dir.filePath(QStringLiteral("missing/Prog.ini")); };
    // Now the fallback fails as well, since no folder can be created below /proc/self, and the
    // entry cannot be written anywhere.
    ExcLogContext().FallbackFolder = [] { return QStringLiteral("/proc/self/nowhere"); };
    const Exception e(QStringLiteral("x"));
    // With no ShowFailure callback set, the failure is swallowed: logging must not throw into the
    // code that reports an exception.
    EXPECT_NO_THROW(LogException(&e));
    QString shown;
    ExcLogContext().ShowFailure = [&shown](const QString& m) { shown = m; };
    EXPECT_NO_THROW(LogException(&e));
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Das Protokollieren der Exception ist gescheitert!\r\n"))) << shown.toStdString();

    // EAbort stands for the user's wish to cancel, so it is the one exception that must get
    // through although other failures are contained.
    SharedExcLoggerAbortingWait aborting;
    TWaitIndicator* before = SetWaitIndicator(&aborting);
    EXPECT_THROW(LogException(&e), EAbort);
    // aborting is a local object, so the previous indicator has to be back before it goes out of
    // scope. EXPECT_THROW does not leave the test, so this line is reached even if the check
    // fails.
    SetWaitIndicator(before);
}

TEST_F(SharedExcLoggerTest, RecordLayerHandledExceptionsAreLogged)
{
    StartExcLogger();
    auto* ctx = new TMkContext;
    ctx->fStatus = 4;
    ctx->fExtendedInfo = QStringLiteral("Tabelle Konto, Schlüssel 0");
    const EMkError mk(ctx);
    // The exceptions are only announced to the engine, never thrown; the entries come from the
    // logger registered with it by StartExcLogger.
    MkDBEngine()->NotifyException(mk);
    const EListError other(QStringLiteral("Index 9"));
    MkDBEngine()->NotifyException(other);
    StopExcLogger();
    MkDBEngine()->NotifyException(other); // no longer registered
    const QString text = AnsiToStr(Read(LogName()));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nTabelle Konto, Schlüssel 0\r\n")));
    // The same exception is announced twice, but the second time after StopExcLogger, so exactly
    // one entry may exist.
    EXPECT_EQ(text.count(QStringLiteral("\r\nEListError:\r\nIndex 9\r\n\r\n")), 1);
}

TEST_F(SharedExcLoggerTest, FailedRotationKeepsTheFullLog)
{
    const QString old = LogName() + QStringLiteral(".old");
    ASSERT_TRUE(QDir().mkpath(old + QStringLiteral("/blocked"))); // neither removable nor a rename target
    Fill(LogName(), ExcLogRotateSize);
    const EListError e(QStringLiteral("nicht verloren"));
    LogException(&e);
    // The log grows beyond the limit: when rotation fails, the entry is appended to the full file,
    // which is neither emptied nor skipped.
    EXPECT_GT(QFileInfo(LogName()).size(), ExcLogRotateSize);
    EXPECT_TRUE(Read(LogName()).contains("\r\nnicht verloren\r\n"));
}

namespace {

// Keeps every call in order, so that a test can compare ranges, positions and texts after logging.
class SharedExcLoggerRecordingWait : public TWaitIndicator {
public:
    void Init(int64_t low, int64_t high, const QString& text) override { inits.push_back({ low, high, text }); }
    void Info(int64_t position, const QString& text) override { steps.push_back({ position, text }); }
    struct Step {
        int64_t low, high;
        QString text;
    };
    std::vector<Step> inits;
    std::vector<std::pair<int64_t, QString>> steps;
};

class SharedExcLoggerRecordingLauncher : public TDesktopLauncher {
public:
    // Takes the place of the real launcher, so no mail program opens; it returns 0 as a successful
    // start would.
    int Run(const QString& program, const QStringList& arguments, const QString&) override
    {
        this->program = program;
        args = arguments;
        const int at = arguments.indexOf(QStringLiteral("--attach"));
        // Checked during the call, while the attachment has to exist; afterwards the caller may
        // already have removed it. The test for at >= 0 keeps a missing option from being taken
        // for the first argument.
        attachmentExisted = at >= 0 && QFile::exists(arguments.value(at + 1));
        return 0;
    }
    QString program;
    QStringList args;
    bool attachmentExisted = false;
};

} // namespace

TEST_F(SharedExcLoggerTest, ReportsItsStepsToTheWaitIndication)
{
    SharedExcLoggerRecordingWait wait;
    TWaitIndicator* before = SetWaitIndicator(&wait);
    const Exception e(QStringLiteral("x"));
    LogException(&e);
    // Restored before the fatal checks below, which could otherwise leave the global indicator
    // pointing at a dead local object.
    SetWaitIndicator(before);
    ASSERT_EQ(wait.inits.size(), 1u);
    EXPECT_EQ(wait.inits[0].text, QStringLiteral("Exception protokollieren:"));
    // The number of stack frames differs from build to build, so it is derived from the announced
    // range. An upper bound of 25 would mean 20 frames and 22 steps, the last of them at position
    // 22.
    const int64_t frames = wait.inits[0].high - 5;
    ASSERT_GT(frames, 0);
    ASSERT_EQ(int64_t(wait.steps.size()), frames + 2);
    EXPECT_EQ(wait.steps.front(), std::make_pair(int64_t(1), QStringLiteral("Kontextinformationen")));
    EXPECT_EQ(wait.steps[1], std::make_pair(int64_t(2), QStringLiteral("Callstack ermitteln...")));
    EXPECT_EQ(wait.steps.back(), std::make_pair(frames + 2, QStringLiteral("Eintrag schreiben...")));
}

TEST_F(SharedExcLoggerTest, SendLogZipsTheLogForTheMailHandOff)
{
    const Exception e(QStringLiteral("zu senden"));
    LogException(&e);
    QString zip;
    QStringList names;
    bool flags = false;
    // The zip is unpacked and compared inside this callback, because it is deleted by the time
    // SendLog returns.
    ExcLogContext().EmailTo = [&](const QString& address, const QString& subject, const QString& body,
                                  const QStringList& files, const QStringList& shown, bool showDialog, bool active) {
        EXPECT_EQ(address, QStringLiteral("support@example.org"));
        EXPECT_EQ(subject, QStringLiteral("Betreff"));
        EXPECT_EQ(body, QStringLiteral("Text"));
        zip = files.value(0);
        names = shown;
        flags = showDialog && active;
        const QString out = dir.filePath(QStringLiteral("unzipped"));
        UnzipFile(zip, out, true);
        // Read gives empty content for a missing file, so this makes sure that the comparison
        // below really has an unpacked log before it.
        EXPECT_TRUE(QFile(out + QStringLiteral("/Prog.log")).open(QIODevice::ReadOnly));
        EXPECT_EQ(Read(out + QStringLiteral("/Prog.log")), Read(LogName()));
        return true;
    };
    EXPECT_TRUE(SendLog(QStringLiteral("support@example.org"), QStringLiteral("Betreff"), QStringLiteral("Text")));
    // The file needs only to begin with "Exc"; the name shown to the recipient is passed
    // separately and is fixed.
    EXPECT_TRUE(QFileInfo(zip).fileName().startsWith(QStringLiteral("Exc")));
    EXPECT_EQ(names, QStringList { QStringLiteral("ExcLog.zip") });
    EXPECT_TRUE(flags);
    EXPECT_FALSE(QFile::exists(zip)); // the temporary zip is gone

    // Without a mail callback SendLog has to take the other way, through the desktop launcher.
    ExcLogContext().EmailTo = nullptr;
    SharedExcLoggerRecordingLauncher launcher;
    TDesktopLauncher* before = SetDesktopLauncher(&launcher);
    EXPECT_TRUE(SendLog(QStringLiteral("support@example.org"), QStringLiteral("Betreff"), QString()));
    // launcher is a local object, so the previous one is put back before the results are checked.
    SetDesktopLauncher(before);
    EXPECT_EQ(launcher.program, QStringLiteral("xdg-email"));
    EXPECT_TRUE(launcher.attachmentExisted);
    EXPECT_TRUE(launcher.args.value(launcher.args.indexOf(QStringLiteral("--attach")) + 1).endsWith(QStringLiteral("/ExcLog.zip")));
}

namespace {

constexpr int SharedExcLoggerEntriesPerProcess = 25;

// Writes this process's entries into the log of the given folder and returns their tags.
QStringList SharedExcLoggerWriteTagged(const QString& folder)
{
    // A log name kept from an earlier test in this process would send the entries to another
    // folder.
    ForgetLogfilename();
    ExcLogContext() = TExcLogContext {};
    // folder is captured by value, so the callback does not depend on the caller's string.
    ExcLogContext().ProgIniName = [folder] { return folder + QStringLiteral("/Shared.ini"); };
    QStringList tags;
    for (int i = 0; i < SharedExcLoggerEntriesPerProcess; ++i) {
        // The process id makes the tags unique among processes sharing a log, and the index makes
        // them unique within one.
        tags << QStringLiteral("P%1-%2").arg(QCoreApplication::applicationPid()).arg(i);
        const Exception e(tags.back());
        // The extra text repeats the tag and serves as an end mark, by which a torn or mixed entry
        // can be recognised.
        LogException(&e, QStringLiteral("Ende ") + tags.back());
    }
    ExcLogContext() = TExcLogContext {};
    ForgetLogfilename();
    return tags;
}

// Entries of the log and its rotated copy.
QString SharedExcLoggerAllEntries(const QString& folder)
{
    QString text;
    // The rotated copy comes first, which gives the entries in the order written. A file that does
    // not exist adds nothing.
    for (const QString& name : { QStringLiteral("/Shared.log.old"), QStringLiteral("/Shared.log") }) {
        QFile f(folder + name);
        if (f.open(QIODevice::ReadOnly))
            text += AnsiToStr(f.readAll());
    }
    return text;
}

// Class name, tag and end mark must stand together exactly once. This rules out lost and doubled
// entries as well as lines of another writer in between.
void SharedExcLoggerExpectWhole(const QString& text, const QStringList& tags)
{
    for (const QString& tag : tags)
        EXPECT_EQ(text.count(QStringLiteral("\r\nException:\r\n%1\r\nEnde %1\r\n").arg(tag)), 1) << tag.toStdString();
}

} // namespace

// Run alone it checks one process's entries; the test below also runs it in child processes
// that share one log.
TEST(SharedExcLoggerProcesses, AppendsItsEntries)
{
    QTemporaryDir own;
    const QString shared = qEnvironmentVariable("QK_EXCLOG_SHARED_DIR");
    // An empty variable means the test runs alone and uses its own folder; a parent process sets
    // it to the common one.
    const QString folder = shared.isEmpty() ? own.path() : shared;
    const QStringList tags = SharedExcLoggerWriteTagged(folder);
    // Looks only for this process's tags, because the shared log may also hold entries of others.
    SharedExcLoggerExpectWhole(SharedExcLoggerAllEntries(folder), tags);
}

TEST(SharedExcLoggerProcesses, SeveralProcessesShareOneLogAcrossRotation)
{
    QTemporaryDir dir;
    {
        // Close to the rotation size, so that it rotates while the processes write.
        QFile f(dir.filePath(QStringLiteral("Shared.log")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Leaves room for 20000 bytes before the limit, which the 100 entries of the four writers
        // are meant to exceed.
        ASSERT_TRUE(f.resize(ExcLogRotateSize - 20000));
    }
    std::vector<std::unique_ptr<QProcess>> children;
    // Three child processes and this one make four writers.
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QK_EXCLOG_SHARED_DIR"), dir.path());
        // The child runs the one test it is named; a shard of this run must not filter it away.
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--gtest_filter=SharedExcLoggerProcesses.AppendsItsEntries") });
        children.push_back(std::move(p));
    }
    // Written while the children run, so the parent competes for the same log.
    const QStringList mine = SharedExcLoggerWriteTagged(dir.path());
    for (auto& p : children) {
        // Waiting for all children is required before the log is read; otherwise entries could
        // still be missing from the total.
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    const QString text = SharedExcLoggerAllEntries(dir.path());
    // Checks only the parent's tags here; each child checks its own and reports the outcome
    // through its exit code.
    SharedExcLoggerExpectWhole(text, mine);
    // 4 times 25 makes 100 entries in the log and its copy together. A second rotation would
    // replace the copy and lower the number.
    EXPECT_EQ(text.count(QStringLiteral("\r\nException:\r\n")), 4 * SharedExcLoggerEntriesPerProcess);
    // Without a rotated copy the run would not have tested writing across a rotation.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Shared.log.old"))));
}

// The log (and the mail that carries it) never holds the log-in password of the command line.
TEST(SharedExcLoggerProcesses, ThePasswordOfTheCommandLineIsMasked)
{
    QTemporaryDir dir;
    // The logged command line is that of the running process, so the arguments need a process of
    // their own.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QK_EXCLOG_SHARED_DIR"), dir.path());
    env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Covers both switch characters, upper and lower case, and a value with a blank. -PASSWORTX
    // only begins like the switch and has to stay as it is.
    p.start(QCoreApplication::applicationFilePath(),
        { QStringLiteral("--gtest_filter=SharedExcLoggerProcesses.AppendsItsEntries"), QStringLiteral("ADMIN"),
          QStringLiteral("-PASSWORT=Geheim42"), QStringLiteral("/passwort=Zweites Wort"), QStringLiteral("-PASSWORTX") });
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString text = SharedExcLoggerAllEntries(dir.path());
    // Fatal, because the checks for absent words would also pass on an empty log.
    ASSERT_TRUE(text.contains(QStringLiteral("Kommandozeile: ")));
    EXPECT_FALSE(text.contains(QStringLiteral("Geheim42")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zweites")));
    // The search is case-sensitive, so it finds only the second word of the value and not the
    // switch names -PASSWORT and /passwort.
    EXPECT_FALSE(text.contains(QStringLiteral("Wort")));
    // Compares the end of the line as a whole: only the values are replaced by asterisks, while
    // the switches, their spelling and the other arguments remain.
    EXPECT_TRUE(text.contains(QStringLiteral(" ADMIN -PASSWORT=***** /passwort=***** -PASSWORTX\r\n")));
    EXPECT_EQ(ArgumentOhneKennwort(QStringLiteral("PASSWORT=offen")), QStringLiteral("PASSWORT=offen")) << "a positional argument";
}

TEST_F(SharedExcLoggerTest, WaitsForTheWriterHoldingTheLock)
{
    // The name has to be the one the logger locks: the log's own name with .lck added.
    QLockFile other(LogName() + QStringLiteral(".lck"));
    ASSERT_TRUE(other.tryLock(0));
    // Logging has to run in a second thread, since it blocks for as long as this thread holds the
    // lock.
    std::thread writer([] {
        const Exception e(QStringLiteral("wartet"));
        LogException(&e);
    });
    // Gives the writer time to reach the lock before the log is examined.
    QThread::msleep(300);
    EXPECT_FALSE(Read(LogName()).contains("\r\nwartet\r\n")); // nothing written under another's lock
    // Must come before join, or this thread would wait for a writer that is itself waiting for the
    // lock.
    other.unlock();
    writer.join();
    EXPECT_TRUE(Read(LogName()).contains("\r\nwartet\r\n"));
}
