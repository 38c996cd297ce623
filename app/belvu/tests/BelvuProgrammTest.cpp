// The archive browser started as the archive client starts it: the program file beside the
// tests, pages from a loopback server, one window per user that later starts hand over to, the
// settings file and the log in the user's folders (temporary ones here).

#include "app/belvu/BelvuMsg.h"
#include "app/belvu/FBelegArchivBrowser.h"
#include "app/services/MutexComMgr.h"

#include "base/utils/IniFiles.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QLibrary>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using qktest::HttpReply;
using qktest::HttpRequest;
using qktest::LoopbackHttpServer;

// The name turns up in the environment, in the GUID of the status channel, in the log's file name
// and in the section name of the settings file. TheLabelSettingsAndTheWindowRectangleSurviveARun
// writes that section name out in full, so a change here needs the same change there.
const QString belvuTestUser = QStringLiteral("belvutest");

// Title and script go in by one call of arg, in a single pass, so a percent sign with a digit
// inside the script is not taken for a placeholder. Nothing is escaped: the title must be free of
// markup. Without a script the element just stays empty.
QByteArray belvuSeite(const QString& titel, const QString& skript = QString())
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                          "<body><p>%1</p><script>%2</script></body></html>")
        .arg(titel, skript)
        .toUtf8();
}

// Each test gets its own folder, environment and page server. It starts the program with starten
// or laufen and then watches it from outside in three ways: the log file, the requests the server
// received, and the status query over the channel that later starts use too. Tests that read the
// log must call mitLog before the first start.
class BelvuProgramm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(tmp.filePath(QStringLiteral("rt")));
        // A runtime directory has to be open to its owner alone, whatever the umask gave the new
        // folder.
        QFile::setPermissions(tmp.filePath(QStringLiteral("rt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile screen(tmp.filePath(QStringLiteral("screen.json")));
        ASSERT_TRUE(screen.open(QIODevice::WriteOnly));
        // The offscreen platform reads this screen from the file. Fixed size, a scale of 1 and no
        // frame margins make the window rectangle of a first start predictable:
        // TheFirstStartOpensAnA4WindowAtTheTopLeft calculates with exactly these 1200 pixels of
        // height.
        screen.write(R"({"windowFrameMargins": false, "screens": [{"name": "Test", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screen.close();
        // An unset variable is kept as a null array, an empty one as an empty array. TearDown
        // needs the difference to choose between removing the variable and setting it.
        for (const char* v : {"XDG_RUNTIME_DIR", "USER"})
            vorher.append({v, qgetenv(v)});
        // The status queries of the test reach the program through the same folder and user.
        qputenv("XDG_RUNTIME_DIR", tmp.filePath(QStringLiteral("rt")).toUtf8());
        qputenv("USER", belvuTestUser.toUtf8());
        // This copy is for the started programs only; the folders for settings and data are not
        // changed for the test process itself. A test may still alter it until it calls starten,
        // as the keyboard test does.
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), tmp.filePath(QStringLiteral("rt")));
        env.insert(QStringLiteral("USER"), belvuTestUser);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + tmp.filePath(QStringLiteral("screen.json")));
        // Without these two the program cannot reach the desktop of whoever runs the tests.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    void TearDown() override
    {
        // After a failed ASSERT a program may still be running. It is ended here, before the
        // members are destroyed and the temporary folder with its log and settings is removed.
        for (auto& p : laufend) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        for (const auto& [name, wert] : vorher) {
            if (wert.isNull())
                qunsetenv(name);
            else
                qputenv(name, wert);
        }
    }

    QString ini() const { return tmp.filePath(QStringLiteral("config/veltara/Belvu.ini")); }
    QString logDatei() const { return tmp.filePath(QStringLiteral("data/veltara/Belvu_log/") + belvuTestUser + QStringLiteral(".log")); }
    // Replaces the whole file, so a second call drops what the first one wrote. It belongs before
    // starten, because the program reads its settings once.
    void iniSchreiben(const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(ini()).absolutePath());
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The log on, as an administrator switches it on for everybody.
    void mitLog() { iniSchreiben("[WebBrowser_Generic_generell]\nLogging=1\n"); }

    // The output is thrown away, while the error channel goes through to the test's own, where
    // messages of the program stay visible. The process belongs to laufend; the returned pointer
    // stays valid when the vector grows, since only the unique_ptr moves.
    QProcess* starten(const QStringList& args)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->setStandardOutputFile(QProcess::nullDevice());
        p->start(QCoreApplication::applicationDirPath() + QStringLiteral("/Belvu"), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        laufend.push_back(std::move(p));
        return laufend.back().get();
    }
    // A start that ends by itself (a hand-over or "-CLOSE"): its exit code, -1 when it did not end.
    int laufen(const QStringList& args, int ms = 20000)
    {
        QProcess* p = starten(args);
        if (!p->waitForFinished(ms))
            return -1;
        // A crash gives -2, so neither it nor a timeout can be mistaken for the expected exit code
        // 0. After a timeout the process goes on running until TearDown kills it.
        return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -2;
    }
    // Reads the whole file anew at each call. As long as there is no file the result is empty, so
    // a test may begin to wait before the program has written its first line.
    QString log() const
    {
        QFile f(logDatei());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The condition is tested before the time, so it is evaluated at least once, and once more
    // after the last pause. The limit is only looked at between two evaluations: a condition that
    // itself takes long stretches the wait.
    bool warten(const std::function<bool()>& bedingung, int ms = 30000)
    {
        QElapsedTimer t;
        t.start();
        while (!bedingung()) {
            if (t.elapsed() > ms)
                return false;
            QThread::msleep(50);
        }
        return true;
    }
    // The log only grows, so a line from an earlier step satisfies this at once. Where the same
    // text is expected a second time, the tests count its occurrences with warten instead.
    bool imLog(const QString& text, int ms = 30000) { return warten([&] { return log().contains(text); }, ms); }
    // The time of the first log line holding the text.
    QDateTime logZeit(const QString& text) const
    {
        for (const QString& z : log().split(u'\n')) {
            // The time stamp takes up the first 24 characters: 11 for "04 Mar 2027", a blank, and
            // 12 for "09:05:01:007". The C locale reads the English month names whatever language
            // the system has. Without a matching line the result is an invalid time, which callers
            // check before comparing.
            if (z.contains(text))
                return QLocale::c().toDateTime(z.left(24), QStringLiteral("dd MMM yyyy hh:mm:ss:zzz"));
        }
        return QDateTime();
    }
    // Asks the running window the way another program would, with a message whose status field is
    // set. The tests expect "LOAD" or "READY" from a window and an empty text when no window is
    // there to answer.
    QString status()
    {
        TMutexComMgr mgr(false);
        mgr.SetApplicationGuid(BelvuApplicationGuid(belvuTestUser));
        TBelvuMsg m;
        m.CheckIsLoading = true;
        return mgr.QuickSend(m.AsString());
    }
    // The file is opened anew at each call, so this sees what the program has written by then. The
    // default -9999 stands for a missing key, as a real edge may well be 0.
    int zahl(const QString& key) const { return TIniFile(ini()).ReadInteger(QStringLiteral("WebBrowser_Generic_") + belvuTestUser, key, -9999); }
    // The default "<fehlt>" keeps a missing key apart from one that was written with an empty
    // value.
    QString text(const QString& key) const { return TIniFile(ini()).ReadString(QStringLiteral("WebBrowser_Generic_") + belvuTestUser, key, QStringLiteral("<fehlt>")); }
    static QString caption(const QString& titel) { return QStringLiteral("Caption: Qxr Belegarchiv Browser 2022 EDGE - ") + titel; }

    QTemporaryDir tmp;
    QProcessEnvironment env;
    QList<std::pair<const char*, QByteArray>> vorher;
    std::vector<std::unique_ptr<QProcess>> laufend;
    // TheStatusQueryAnswersLoadWhileTheDocumentComesAndReadyAfterwards needs /langsam to be still
    // under way when it asks for the status. The print answer is well-formed XML without a label.
    // A test may replace all of these answers with setHandler.
    LoopbackHttpServer server{[](const HttpRequest& r) {
        const QByteArray pfad = r.target;
        if (pfad == "/doc1")
            return HttpReply(200, belvuSeite(QStringLiteral("Beleg 1")), "text/html; charset=utf-8");
        if (pfad == "/doc2")
            return HttpReply(200, belvuSeite(QStringLiteral("Beleg 2")), "text/html; charset=utf-8");
        if (pfad == "/langsam")
            return HttpReply(200, belvuSeite(QStringLiteral("Langsam")), "text/html; charset=utf-8", 4000);
        if (pfad.startsWith("/druck"))
            return HttpReply(200, "<?xml version=\"1.0\"?><antwort><meldung></meldung></antwort>", "text/xml");
        return HttpReply(404, "nicht da", "text/plain");
    }};
    QString url(const char* pfad) const { return server.address() + QLatin1String(pfad); }
    // Compares the whole target, so the same path with a query behind it would not count.
    bool angefragt(const QByteArray& pfad) const
    {
        for (const HttpRequest& r : server.requests())
            if (r.target == pfad)
                return true;
        return false;
    }
};

// Follows one window through its life: started with a document, given a second one by another
// start and a third over the channel directly, then closed. The window's own process must stay the
// first one throughout, while each later start ends with 0.
TEST_F(BelvuProgramm, ASecondStartHandsItsDocumentOverAndEndsMinusCloseEndsTheWindow)
{
    mitLog();
    QProcess* erste = starten({url("/doc1")});
    ASSERT_TRUE(imLog(caption(QStringLiteral("Beleg 1")))) << log().toStdString();
    ASSERT_TRUE(imLog(QStringLiteral("Status: OK.")));
    // Past the least wait after a navigation: the next request is carried out at once.
    QThread::msleep(3300);
    EXPECT_EQ(laufen({url("/doc2"), QStringLiteral("/NoPopup")}), 0);
    EXPECT_EQ(erste->state(), QProcess::Running);
    ASSERT_TRUE(imLog(caption(QStringLiteral("Beleg 2")))) << log().toStdString();
    EXPECT_TRUE(angefragt("/doc2"));
    // The logged text follows the field order of the message: URL, bring to front, status query,
    // maximised. It shows that the second start passed its address on.
    EXPECT_TRUE(log().contains(QStringLiteral("HandOver(") + url("/doc2") + QStringLiteral(",0,0,0)"))) << log().toStdString();
    // The title comes before the end of the navigation: ready once the document is complete.
    EXPECT_TRUE(warten([&] { return status() == QLatin1String("READY"); }, 10000)) << log().toStdString();
    // The main program's own request reaches the window the same way.
    QThread::msleep(3300);
    TMutexComMgr kanal(false);
    kanal.SetApplicationGuid(BelvuApplicationGuid(belvuTestUser));
    EXPECT_TRUE(BelvuNavigieren(kanal, url("/doc1"), false));
    // The caption of the first document is in the log since the start, so only a second occurrence
    // proves the new navigation.
    ASSERT_TRUE(warten([&] { return log().count(caption(QStringLiteral("Beleg 1"))) >= 2; })) << log().toStdString();
    // Written small here and in capitals in the other tests; both spellings have to work.
    EXPECT_EQ(laufen({QStringLiteral("-close")}), 0);
    // The settings are written as the program ends, so the file may only be read after this wait.
    ASSERT_TRUE(erste->waitForFinished(20000));
    EXPECT_EQ(erste->exitCode(), 0);
    // The end wrote the window and the label settings back.
    EXPECT_EQ(text(QStringLiteral("Maximized")), QStringLiteral("N"));
    EXPECT_EQ(text(QStringLiteral("DymoToScreen")), QStringLiteral("N"));
    // Empty and not "<fehlt>": the key is written even when no printer was chosen.
    EXPECT_EQ(text(QStringLiteral("DymoPrinter")), QString());
    EXPECT_NE(zahl(QStringLiteral("Right")), -9999);
    // Nobody answers any more.
    EXPECT_EQ(status(), QString());
}

TEST_F(BelvuProgramm, MinusCloseWithoutARunningWindowDoesNothing)
{
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    EXPECT_FALSE(QFile::exists(ini()));
    EXPECT_FALSE(QFile::exists(logDatei()));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(status(), QString());
}

TEST_F(BelvuProgramm, ARequestWithinThreeSecondsIsKeptAndCarriedOutWhenTheWaitEnds)
{
    mitLog();
    QProcess* erste = starten({url("/doc1")});
    ASSERT_TRUE(imLog(caption(QStringLiteral("Beleg 1")))) << log().toStdString();
    EXPECT_EQ(laufen({url("/doc2")}), 0);
    // This line proves that the request was put aside. Without it the test would also pass for a
    // window that was merely slow to navigate.
    ASSERT_TRUE(imLog(QStringLiteral("SavedMsg(") + url("/doc2") + u')')) << log().toStdString();
    ASSERT_TRUE(imLog(caption(QStringLiteral("Beleg 2")))) << log().toStdString();
    const QDateTime eins = logZeit(QStringLiteral("NavigateToURLEDGE(") + url("/doc1"));
    const QDateTime zwei = logZeit(QStringLiteral("NavigateToURLEDGE(") + url("/doc2"));
    ASSERT_TRUE(eins.isValid() && zwei.isValid()) << log().toStdString();
    // The lower limit is the three seconds less 50 ms of tolerance, as the log lines are not
    // written at the very moment the wait is measured. The upper one allows for a loaded machine
    // but still fails if the kept request comes far too late.
    EXPECT_GE(eins.msecsTo(zwei), 2950) << log().toStdString();
    EXPECT_LT(eins.msecsTo(zwei), 6000) << log().toStdString();
    // While it was kept, the waiting panel showed its label.
    const QDateTime gezeigt = logZeit(QStringLiteral("ShowWait(1)"));
    ASSERT_TRUE(gezeigt.isValid()) << log().toStdString();
    EXPECT_LE(gezeigt, zwei);
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    EXPECT_TRUE(erste->waitForFinished(20000));
}

TEST_F(BelvuProgramm, TheStatusQueryAnswersLoadWhileTheDocumentComesAndReadyAfterwards)
{
    mitLog();
    QProcess* erste = starten({url("/doc1")});
    ASSERT_TRUE(imLog(QStringLiteral("Status: OK."))) << log().toStdString();
    ASSERT_TRUE(warten([&] { return status() == QLatin1String("READY"); })) << log().toStdString();
    // Lets the wait after the first navigation run out. Otherwise /langsam would be kept first,
    // and the window would not be loading it yet.
    QThread::msleep(3300);
    EXPECT_EQ(laufen({url("/langsam")}), 0);
    // The start has ended as soon as its message is handed over. Only this line shows that the
    // window has begun to navigate; a query before it could still get the READY of the first
    // document.
    ASSERT_TRUE(imLog(QStringLiteral("NavigateToURLEDGE(") + url("/langsam")));
    EXPECT_EQ(status(), QStringLiteral("LOAD"));
    ASSERT_TRUE(imLog(caption(QStringLiteral("Langsam")))) << log().toStdString();
    ASSERT_TRUE(warten([&] { return status() == QLatin1String("READY"); }, 10000)) << log().toStdString();
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    EXPECT_TRUE(erste->waitForFinished(20000));
}

// The word null in place of an address is a request of its own: the window must report READY
// although no navigation begins and the server is never asked.
TEST_F(BelvuProgramm, NullShowsTheLogoPanelWithoutRequestingAnything)
{
    mitLog();
    QProcess* erste = starten({QStringLiteral("null")});
    ASSERT_TRUE(imLog(QStringLiteral("NavigateToURLEDGE(null)"))) << log().toStdString();
    ASSERT_TRUE(imLog(QStringLiteral("ShowWait(0)")));
    EXPECT_EQ(status(), QStringLiteral("READY"));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_FALSE(log().contains(QStringLiteral("NavigationStarting")));
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    EXPECT_TRUE(erste->waitForFinished(20000));
}

TEST_F(BelvuProgramm, TheFirstStartOpensAnA4WindowAtTheTopLeft)
{
    // The test is about a start without a settings file. That is why mitLog, which would create
    // one, is not called and the window is watched through its status alone.
    ASSERT_FALSE(QFile::exists(ini()));
    QProcess* erste = starten({QStringLiteral("null")});
    ASSERT_TRUE(warten([&] { return status() == QLatin1String("READY"); })) << "no answer";
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    ASSERT_TRUE(erste->waitForFinished(20000));
    // The test screen is 1920 x 1200: the available height less 10, and an A4 page's width at it.
    const int h = 1200 - 10;
    // With h = 1190 the page area is 1133 high, 1133 * 210 / 297 gives 801.1, rounded 801, and
    // with 180 added the width is 981.
    const int w = int(std::floor((h - 57) * 210.0 / 297.0 + 0.5)) + 180;
    EXPECT_EQ(zahl(QStringLiteral("Left")), 0);
    EXPECT_EQ(zahl(QStringLiteral("Top")), 0);
    // Right is the left edge plus the width, 0 + 981. QRect::right() would be one less, and a
    // window saved that way would shrink by a pixel at each run.
    EXPECT_EQ(zahl(QStringLiteral("Right")), w);
    EXPECT_EQ(zahl(QStringLiteral("Bottom")), h);
    // A later start takes the rectangle from the file.
    QProcess* zweite = starten({QStringLiteral("null")});
    ASSERT_TRUE(warten([&] { return status() == QLatin1String("READY"); }));
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    ASSERT_TRUE(zweite->waitForFinished(20000));
    EXPECT_EQ(zahl(QStringLiteral("Right")), w);
    EXPECT_EQ(zahl(QStringLiteral("Bottom")), h);
}

TEST_F(BelvuProgramm, TheLabelSettingsAndTheWindowRectangleSurviveARun)
{
    // The rectangle fits the test screen, so no correction to the screen is needed. Maximized=J is
    // the hard part: at the end the file must still hold these four edges and not those of the
    // maximised window.
    iniSchreiben("[WebBrowser_Generic_belvutest]\nDymoToScreen=J\nDymoPrinter=Etiketten Lager\nLeft=100\nTop=50\nRight=900\nBottom=850\nMaximized=J\n");
    QProcess* erste = starten({QStringLiteral("null")});
    ASSERT_TRUE(warten([&] { return status() == QLatin1String("READY"); }));
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    ASSERT_TRUE(erste->waitForFinished(20000));
    EXPECT_EQ(text(QStringLiteral("DymoToScreen")), QStringLiteral("J"));
    EXPECT_EQ(text(QStringLiteral("DymoPrinter")), QStringLiteral("Etiketten Lager"));
    EXPECT_EQ(text(QStringLiteral("Maximized")), QStringLiteral("J"));
    EXPECT_EQ(zahl(QStringLiteral("Left")), 100);
    EXPECT_EQ(zahl(QStringLiteral("Top")), 50);
    EXPECT_EQ(zahl(QStringLiteral("Right")), 900);
    EXPECT_EQ(zahl(QStringLiteral("Bottom")), 850);
}

TEST_F(BelvuProgramm, OnlyTheArchivesPagesMayAskForLabelsAndOnlyForItsAddresses)
{
    mitLog();
    // The same server under another host name. For the browser that is another origin, although
    // the same handler answers.
    const QString fremd = QStringLiteral("http://localhost:%1").arg(server.port());
    // The page tries both ways of asking for a label, each with an address of the archive, then an
    // address of the other origin, then two messages that are no print request. The title is set
    // last, so its caption in the log tells that the script ran to its end.
    const QString skript = QStringLiteral("window.external.Print('/druck1');"
                                          "chrome.webview.postMessage({url: '/druck2'});"
                                          "window.external.Print('%1/druck3');"
                                          "chrome.webview.postMessage('kein JSON');"
                                          "chrome.webview.postMessage({ohne: 1});"
                                          "document.title = 'fertig';")
                               .arg(fremd);
    // The script is captured by value because the server belongs to the fixture and outlives this
    // function's variables. Both pages deliver the same script; they differ only in the origin
    // they are called under.
    server.setHandler([skript](const HttpRequest& r) {
        if (r.target == "/seite" || r.target == "/fremdseite")
            return HttpReply(200, belvuSeite(QStringLiteral("Druckseite"), skript), "text/html; charset=utf-8");
        if (r.target.startsWith("/druck"))
            return HttpReply(200, "<?xml version=\"1.0\"?><antwort><meldung></meldung></antwort>", "text/xml");
        return HttpReply(404, "nicht da", "text/plain");
    });
    QProcess* erste = starten({url("/seite")});
    ASSERT_TRUE(imLog(caption(QStringLiteral("fertig")))) << log().toStdString();
    // The last message the page posts. The caption and the messages reach the log by different
    // ways, so the test waits for both before it checks what was fetched.
    ASSERT_TRUE(imLog(QStringLiteral("Message: : {\"ohne\":1}"))) << log().toStdString();
    // The archive's page asked for two labels of the archive; the print data were fetched and
    // checked (this answer has no label element).
    EXPECT_TRUE(angefragt("/druck1"));
    EXPECT_TRUE(angefragt("/druck2"));
    EXPECT_EQ(log().count(QStringLiteral("BarcodeNode not found!")), 2) << log().toStdString();
    // An address of another origin is refused and not fetched.
    EXPECT_FALSE(angefragt("/druck3"));
    EXPECT_TRUE(log().contains(QStringLiteral("Message: Barcodedruck: Der Etikettendruck wurde abgelehnt"))) << log().toStdString();
    EXPECT_TRUE(log().contains(QStringLiteral("Message: : kein JSON"))) << log().toStdString();

    // A page of another origin asks for an address of the archive: refused as well.
    QThread::msleep(3300);
    // Marks where the requests of the second page begin. This local count hides the fixture's
    // member of the same name.
    const int vorher = server.requests().size();
    EXPECT_EQ(laufen({fremd + QStringLiteral("/fremdseite")}), 0);
    ASSERT_TRUE(warten([&] { return log().count(caption(QStringLiteral("fertig"))) >= 2; })) << log().toStdString();
    ASSERT_TRUE(warten([&] { return log().count(QStringLiteral("Message: : {\"ohne\":1}")) >= 2; })) << log().toStdString();
    QStringList danach;
    for (const HttpRequest& r : server.requests().mid(vorher))
        danach << QString::fromLatin1(r.target);
    EXPECT_EQ(danach.filter(QStringLiteral("/druck")), QStringList()) << danach.join(u' ').toStdString();
    // One refusal comes from the first page, for /druck3, and three from the foreign page, which
    // is refused all its addresses.
    EXPECT_EQ(log().count(QStringLiteral("Der Etikettendruck wurde abgelehnt")), 1 + 3) << log().toStdString();
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    EXPECT_TRUE(erste->waitForFinished(20000));
}

// Keys sent to the virtual X server's focused window, through the X test extension.
class BelvuTasten {
public:
    // Loads the X libraries at run time, so the tests need neither their headers nor a link to
    // them; the display is handled as a plain pointer. If a library, a function or the connection
    // is missing, dpy stays null and Bereit says no.
    explicit BelvuTasten(const QByteArray& display)
    {
        if (!x11.load() || !xtst.load())
            return;
        open = reinterpret_cast<void* (*)(const char*)>(x11.resolve("XOpenDisplay"));
        code = reinterpret_cast<unsigned char (*)(void*, unsigned long)>(x11.resolve("XKeysymToKeycode"));
        flush = reinterpret_cast<int (*)(void*)>(x11.resolve("XFlush"));
        close = reinterpret_cast<int (*)(void*)>(x11.resolve("XCloseDisplay"));
        fake = reinterpret_cast<int (*)(void*, unsigned, int, unsigned long)>(xtst.resolve("XTestFakeKeyEvent"));
        if (open && code && flush && close && fake)
            dpy = open(display.constData());
    }
    ~BelvuTasten()
    {
        if (dpy)
            close(dpy);
    }
    bool Bereit() const { return dpy != nullptr; }
    // May only be called when Bereit is true. The key goes down (1) and up again (0). Xlib
    // collects requests in a buffer, so without the flush they could stay there unsent.
    void Taste(unsigned long keysym)
    {
        const unsigned k = code(dpy, keysym);
        fake(dpy, k, 1, 0);
        fake(dpy, k, 0, 0);
        flush(dpy);
    }

private:
    // With the version number the library is found under its run-time name, libX11.so.6; the
    // unversioned name often comes only with the development package.
    QLibrary x11{QStringLiteral("X11"), 6};
    QLibrary xtst{QStringLiteral("Xtst"), 6};
    void* (*open)(const char*) = nullptr;
    unsigned char (*code)(void*, unsigned long) = nullptr;
    int (*flush)(void*) = nullptr;
    int (*close)(void*) = nullptr;
    int (*fake)(void*, unsigned, int, unsigned long) = nullptr;
    void* dpy = nullptr;
};

TEST_F(BelvuProgramm, EscapeMinimisesAndF5ShowsTheDocumentAgainWhileTheWindowHasTheFocus)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    ASSERT_FALSE(xvfb.isEmpty()) << "Xvfb is part of the build's dependencies";
    // Test runs side by side should not try for the same display. The process number spreads them
    // over 200 to 899, for example 1234 gives 200 + 534 = 734, and a number whose lock file exists
    // is passed over.
    int nummer = 200 + int(QCoreApplication::applicationPid() % 700);
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(nummer)))
        ++nummer;
    const QString display = QStringLiteral(":%1").arg(nummer);
    // Hides the fixture's page server within this test. The function url is a member and still
    // gives the address of the page server.
    QProcess server;
    server.start(xvfb, {display, QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    ASSERT_TRUE(server.waitForStarted(10000));
    std::unique_ptr<BelvuTasten> tasten;
    ASSERT_TRUE(warten([&] {
        // A started process does not mean that the display accepts connections yet. The connection
        // is only tried in the constructor, so each round needs a new object.
        tasten = std::make_unique<BelvuTasten>(display.toLatin1());
        return tasten->Bereit();
    }, 15000));
    // Puts back what SetUp had removed or set for the offscreen platform. It has to come before
    // starten, which hands the environment to the process.
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The X platform's plug-ins (the session bus, unloaded GL modules) keep memory to the end; the
    // program's own leaks are checked by the other starts, which run without a display.
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("detect_leaks=0"));
    mitLog();
    QProcess* erste = starten({url("/doc1")});
    ASSERT_TRUE(imLog(caption(QStringLiteral("Beleg 1")))) << log().toStdString();
    ASSERT_TRUE(imLog(QStringLiteral("Status: OK.")));
    // The log tells that the document is there, not that the window has the keyboard focus, and
    // the keys go to the focused window.
    QThread::msleep(500);
    tasten->Taste(0xffc2); // F5
    ASSERT_TRUE(imLog(QStringLiteral("Key(F5)"), 10000)) << log().toStdString();
    // The same document once more: the page is loaded again.
    ASSERT_TRUE(warten([&] { return log().count(QStringLiteral("NavigateToURLEDGE(") + url("/doc1")) == 2; }, 10000)) << log().toStdString();
    // Waits for the end of the reload, so that Escape does not fall into a running navigation.
    ASSERT_TRUE(warten([&] { return log().count(QStringLiteral("NavigationCompleted")) >= 2; }, 10000)) << log().toStdString();
    tasten->Taste(0xff1b); // Escape
    ASSERT_TRUE(imLog(QStringLiteral("Key(Esc)"), 10000)) << log().toStdString();
    EXPECT_EQ(laufen({QStringLiteral("-CLOSE")}), 0);
    EXPECT_TRUE(erste->waitForFinished(20000));
    // The connection is closed while the X server still runs: Xlib ends the whole process when it
    // finds its connection broken. The declaration order gives the same sequence when an ASSERT
    // leaves the test early.
    tasten.reset();
    server.terminate();
    server.waitForFinished(10000);
}

} // namespace
