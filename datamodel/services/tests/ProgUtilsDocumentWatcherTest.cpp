// The document watcher over a real client database: documents whose application ends are handed
// back, changed ones stored with the signature after the user agrees, a forced close, and files
// that would run code.

#include "datamodel/services/ProgUtilsDocumentWatcher.h"

#include "tests/MandantTestDb.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/utils/Rtl.h"
#include "platform/DesktopLauncher.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <signal.h>

#include <functional>
#include <thread>

namespace {

using qktest::MandantGlobalTestDb;

// Starts a shell script for every document instead of the desktop's opener; "$1" is the file.
class DocumentWatcherLauncher : public TDesktopLauncher {
public:
    long long Spawn(const QString& program, const QStringList& arguments, const QString& workingDir) override
    {
        // Recorded before the failure check, so a start that fails also shows up in the list of
        // calls.
        calls.append(program + u' ' + arguments.join(u' '));
        if (fail)
            return -1;
        const QString script = scripts.isEmpty() ? QStringLiteral("sleep 0.2") : scripts.takeFirst();
        // With "sh -c", the first argument after the script becomes $0. The extra "sh" fills that
        // place, so the document path arrives as $1. The base class starts a real process, which
        // gives the watcher a real id to follow.
        const long long pid = TDesktopLauncher::Spawn(QStringLiteral("/bin/sh"),
                                                      QStringList {QStringLiteral("-c"), script, QStringLiteral("sh")} + arguments,
                                                      workingDir);
        pids.push_back(pid);
        return pid;
    }
    // Used up from the front, one script for each start. When none is left, a short sleep stands
    // for an application that does not touch the file.
    QStringList scripts;
    QStringList calls;
    std::vector<long long> pids;
    bool fail = false;
};

class DocumentWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.Open(tmp.path(), false);
        // The launcher is a member of the fixture, so the previous one is kept and put back in
        // TearDown before this one is destroyed.
        vorher = SetDesktopLauncher(&launcher);
        // Records each question and takes the next prepared answer. Without one the answer is No,
        // so an unexpected question stores nothing but is still visible in the list.
        SetVtlMessageHooks({{}, {}, [this](const QString& msg, int, uint32_t, int) {
                                fragen.append(msg);
                                return antworten.isEmpty() ? mrNo : antworten.takeFirst();
                            }});
        master = MandantGlobalTestDb::Insert<TBaseFormular>([](TBaseFormular& f) {
            f.fCode = 1;
            f.SVariante(QStringLiteral("Dokument"));
        });
    }
    void TearDown() override
    {
        // The watching ends first, while the message hooks, the launcher, the record and the
        // database still exist. The record is released before its database closes.
        TDocumentWatcherThread::Shutdown();
        SetVtlMessageHooks({});
        SetDesktopLauncher(vorher);
        master.reset();
        db.Close();
    }

    QString dokument(const QString& name, const QByteArray& inhalt)
    {
        const QString path = tmp.file(name);
        qktest::writeAll(path, inhalt);
        return path;
    }
    // The master record and the class name the place where a changed document is stored;
    // gespeichert() reads from the same pair.
    void oeffnen(const QString& path) { TDocumentWatcherThread::OpenDocument(path, master.get(), TBaseFormulardaten::StaticClass()); }

    // Serves the watcher's calls to the main thread until the condition holds.
    static bool bis(const std::function<bool()>& cond, int ms = 10000)
    {
        QElapsedTimer t;
        t.start();
        while (!cond()) {
            // The condition is tested before the time, so one that already holds returns at once.
            // After the limit the result is false, which the callers assert on, so a hanging
            // watcher fails the test instead of blocking it.
            if (t.elapsed() > ms)
                return false;
            QCoreApplication::processEvents();
            QThread::msleep(5);
        }
        return true;
    }
    static bool keineDokumente() { return !TDocumentWatcherThread::HasOpenDocuments(); }
    // Ends an application the test started that is still running (so its id is still ours).
    static void beenden(long long pid) { ::kill(pid_t(pid), SIGKILL); }

    QByteArray gespeichert()
    {
        TMultiRecStream s(master.get(), TBaseFormulardaten::StaticClass(), false);
        QByteArray d(s.GetSize(), '\0');
        // Cut to the number of bytes really read. An empty result is how the tests recognise that
        // nothing was stored.
        d.resize(s.Read(d.data(), int(d.size())));
        return d;
    }

    // Declared before the database: members are destroyed in reverse order, so the folder outlives
    // the database opened in it.
    qktest::TempFolder tmp;
    MandantGlobalTestDb db;
    DocumentWatcherLauncher launcher;
    TDesktopLauncher* vorher = nullptr;
    std::unique_ptr<TBaseFormular> master;
    QStringList fragen;
    QList<int> antworten;
};

TEST_F(DocumentWatcherTest, ChangedDocumentIsStoredBackWithItsSignature)
{
    const QString path = dokument(QStringLiteral("brief.txt"), "alt");
    // The pause keeps the application alive past the checks of the open list below; only then does
    // it overwrite the file, and its end triggers the question.
    launcher.scripts << QStringLiteral("sleep 0.3; printf neu > \"$1\"");
    antworten << mrYes;
    oeffnen(path);
    ASSERT_EQ(1, launcher.calls.size());
    // The command the watcher asked for, noted before the launcher puts its own shell script in
    // its place.
    EXPECT_EQ(QStringLiteral("xdg-open ") + path, launcher.calls[0]);
    QStringList offen;
    EXPECT_TRUE(TDocumentWatcherThread::HasOpenDocuments(&offen));
    EXPECT_EQ(QStringList {path}, offen);

    ASSERT_TRUE(bis(keineDokumente));
    ASSERT_EQ(1, fragen.size());
    EXPECT_EQ(QStringLiteral("Die Datei 'brief.txt' wurde geändert.\r\n\r\nAktuelle Änderungen in der Veltara - Datenbank speichern?"),
              fragen[0]);
    EXPECT_TRUE(gespeichert().startsWith(V1_1_DokumentdatenSignatur + "neu"));
    // The file stays where it was.
    EXPECT_EQ(QByteArray("neu"), qktest::readAll(path));
}

TEST_F(DocumentWatcherTest, UnchangedDocumentIsRemovedSilently)
{
    // No script is queued, so the default one runs and leaves the file as it is.
    oeffnen(dokument(QStringLiteral("a.txt"), "gleich"));
    ASSERT_TRUE(bis(keineDokumente));
    EXPECT_TRUE(fragen.isEmpty());
    EXPECT_TRUE(gespeichert().isEmpty());
}

TEST_F(DocumentWatcherTest, NoKeepsTheDatabaseUnchanged)
{
    const QString path = dokument(QStringLiteral("b.txt"), "alt");
    launcher.scripts << QStringLiteral("sleep 0.2; printf neu > \"$1\"");
    antworten << mrNo;
    oeffnen(path);
    ASSERT_TRUE(bis(keineDokumente));
    EXPECT_EQ(1, fragen.size());
    EXPECT_TRUE(gespeichert().isEmpty());
    // No refuses only the storing; the user's change in the file itself survives.
    EXPECT_EQ(QByteArray("neu"), qktest::readAll(path));
}

TEST_F(DocumentWatcherTest, TheDocumentWhoseApplicationEndsGoesTheOtherStays)
{
    const QString lang = dokument(QStringLiteral("lang.txt"), "1");
    const QString kurz = dokument(QStringLiteral("kurz.txt"), "2");
    // With exec the shell becomes the sleep process, so the recorded id is that of the application
    // and killing it leaves no orphan. Scripts go out in order: the first document gets the long
    // one.
    launcher.scripts << QStringLiteral("exec sleep 30") << QStringLiteral("sleep 0.2");
    oeffnen(lang);
    oeffnen(kurz);
    QStringList offen;
    // HasOpenDocuments has to refill the list on each call; if it appended, the size could not
    // drop to one.
    ASSERT_TRUE(bis([&] {
        TDocumentWatcherThread::HasOpenDocuments(&offen);
        return offen.size() == 1;
    }));
    EXPECT_EQ(QStringList {lang}, offen);
    ASSERT_NE(nullptr, TDocumentWatcherThread::GetDocumentItem(0));
    EXPECT_EQ(nullptr, TDocumentWatcherThread::GetDocumentItem(1));
    EXPECT_EQ(launcher.pids[0], TDocumentWatcherThread::GetDocumentItem(0)->fProcessHandle);
    beenden(launcher.pids[0]);
    EXPECT_TRUE(bis(keineDokumente));
}

TEST_F(DocumentWatcherTest, ForcedCloseAsksAndOffersAChangedFileOnce)
{
    const QString path = dokument(QStringLiteral("offen.txt"), "alt");
    launcher.scripts << QStringLiteral("exec sleep 30");
    oeffnen(path);
    // No answer is queued, so the hook says No: the call returns false and the document stays
    // watched.
    EXPECT_FALSE(TDocumentWatcherThread::AskForForcedClose());
    ASSERT_EQ(1, fragen.size());
    EXPECT_TRUE(fragen[0].startsWith(QStringLiteral("Folgende Dokumente sind noch geöffnet:\r\n\r\n") + path + QStringLiteral("\r\n")));
    EXPECT_TRUE(fragen[0].endsWith(QStringLiteral("Mandant wirklich schließen?")));
    EXPECT_TRUE(TDocumentWatcherThread::HasOpenDocuments());

    // Saved in the application meanwhile; the watching ends, the application keeps running.
    QThread::msleep(20);
    qktest::writeAll(path, "bearbeitet");
    fragen.clear();
    // The first Yes confirms closing, the second agrees to store the changed file.
    antworten << mrYes << mrYes;
    EXPECT_TRUE(TDocumentWatcherThread::AskForForcedClose());
    EXPECT_FALSE(TDocumentWatcherThread::HasOpenDocuments());
    ASSERT_EQ(2, fragen.size());
    EXPECT_TRUE(fragen[1].startsWith(QStringLiteral("Die Datei 'offen.txt' wurde geändert.")));
    EXPECT_TRUE(gespeichert().startsWith(V1_1_DokumentdatenSignatur + "bearbeitet"));
    // Signal 0 delivers nothing; the call only tells whether the process exists.
    EXPECT_EQ(0, ::kill(pid_t(launcher.pids[0]), 0)) << "the application keeps running";
    // Nothing is watched any more. The answers are used up, so a question here would be answered
    // No; the true result comes without one.
    EXPECT_TRUE(TDocumentWatcherThread::AskForForcedClose());
    beenden(launcher.pids[0]);
}

TEST_F(DocumentWatcherTest, FilesThatWouldRunCodeAreNeverStarted)
{
    struct Fall {
        const char* name;
        QByteArray inhalt;
    };
    // A real program binary, stored below under a .pdf name: the extension alone must not decide
    // whether a file may be opened.
    QFile elf(QStringLiteral("/bin/true"));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    const Fall faelle[] = {
        {"start.desktop", "[Desktop Entry]\nType=Application\nExec=sh -c 'touch /tmp/x'\n"},
        {"rechnung.pdf", elf.readAll()},
        {"skript.sh", "#!/bin/sh\necho x\n"},
        {"anhang.exe", "MZ\x90\x00\x03\x00\x00\x00"},
    };
    for (const Fall& f : faelle) {
        const QString path = dokument(QString::fromLatin1(f.name), f.inhalt);
        EXPECT_THROW(oeffnen(path), Exception) << f.name;
    }
    // The exceptions have to come before the launcher is reached, not after a start.
    EXPECT_TRUE(launcher.calls.isEmpty());
    EXPECT_FALSE(TDocumentWatcherThread::HasOpenDocuments());
}

TEST_F(DocumentWatcherTest, AnOpenedDocumentLosesItsExecuteBits)
{
    const QString path = dokument(QStringLiteral("notiz.txt"), "text");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    oeffnen(path);
    // Checked while the application is still running, so the bits are gone by the time the opening
    // returns.
    EXPECT_FALSE(QFileInfo(path).isExecutable());
    ASSERT_TRUE(bis(keineDokumente));
}

TEST_F(DocumentWatcherTest, StartFailureRaisesAndWatchesNothing)
{
    launcher.fail = true;
    EXPECT_THROW(oeffnen(dokument(QStringLiteral("c.txt"), "x")), EOSError);
    EXPECT_FALSE(TDocumentWatcherThread::HasOpenDocuments());
    EXPECT_THROW(oeffnen(tmp.file(QStringLiteral("fehlt.txt"))), EOSError);
}

TEST_F(DocumentWatcherTest, RoutinesBelongToTheMainThread)
{
    const QString path = dokument(QStringLiteral("d.txt"), "x");
    bool raised = false;
    // The exception is caught inside the thread, since one that leaves a thread function ends the
    // whole program. The flag is read only after join, so the two threads do not race for it.
    std::thread t([&] {
        try {
            oeffnen(path);
        } catch (const EAssertionFailed&) {
            raised = true;
        }
    });
    t.join();
    EXPECT_TRUE(raised);
    EXPECT_TRUE(launcher.calls.isEmpty());
}

} // namespace
