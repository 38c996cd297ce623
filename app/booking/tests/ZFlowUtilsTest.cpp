/*
 * Drives TZFlowUtils against a loopback HTTP server and compares the request lines, headers,
 * results and error texts with exact expectations. A test writes its settings to the ini first and
 * builds the client afterwards, because the constructor reads them. It then calls the maintenance
 * methods or Book and checks what the server recorded against what CurrentResult, LastErrorMessage
 * and LastErrorFile report. Program folder, desktop launcher, failure switch and global client are
 * process-wide state, so the fixture resets them around each test.
 */
#include "app/booking/ZFlowUtils.h"

#include "base/forms/ChainMgr.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>

#include <gtest/gtest.h>

namespace {

using qktest::HttpReply;
using qktest::HttpRequest;
using qktest::LoopbackHttpServer;

using ZFlowRecordingDesktop = qktest::RecordingDesktop;

class ZFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProgOrdnerINST = dir.path() + u'/';
        m_oldDesktop = SetDesktopLauncher(&desktop);
        GlbZFlowTestException = false;
    }
    void TearDown() override
    {
        // GlbZFlowUtils keeps handing out the instance it made first, with the settings read at
        // that time. Freeing it here stops one test's server address from reaching the next.
        FreeGlbZFlowUtils();
        // The recording desktop is a member of the fixture and dies with it, so the global
        // launcher pointer has to go back to the previous one before that.
        SetDesktopLauncher(m_oldDesktop);
        ProgOrdnerINST.clear();
        GlbZFlowTestException = false;
    }
    QString IniName() const { return GetProgIniName(QString()); }
    void WriteIni(const QString& key, const QString& value)
    {
        TIniFile ini(IniName());
        ini.WriteString(QStringLiteral("ZFlow"), key, value);
    }
    // A client against the server, with a workflow user.
    std::unique_ptr<TZFlowUtils> Client(const LoopbackHttpServer& server)
    {
        // Must precede the construction below, which reads the address. The trailing slash is
        // added on purpose: the client strips it, so that address and "/zflow/..." join with a
        // single slash.
        WriteIni(QStringLiteral("ServerURI"), server.address() + u'/');
        auto z = std::make_unique<TZFlowUtils>();
        // User and password are given in mixed case because the client lower-cases both: the
        // header tests expect "buchhalter:geheim".
        z->SetCurrentUser(QStringLiteral("Buchhalter"));
        z->SetCurrentPasswort(QStringLiteral("Geheim"));
        z->SetCurrentMandant(QStringLiteral("17"));
        return z;
    }
    static QByteArray Header(const HttpRequest& r, const QByteArray& name) { return r.Header(name); }

    qktest::TempFolder dir;
    ZFlowRecordingDesktop desktop;
    TDesktopLauncher* m_oldDesktop = nullptr;
};

TEST_F(ZFlowTest, SettingsAreReadAndNormalised)
{
    // Normalising cuts the slash at the end but keeps the path prefix "/pfad". Command paths are
    // treated the other way round: "eigen/book" gains a leading slash, while "/x/skip" has one and
    // stays as it is.
    WriteIni(QStringLiteral("ServerURI"), QStringLiteral("https://wf.example:8443/pfad/"));
    WriteIni(QStringLiteral("Book"), QStringLiteral("eigen/book?m=%1&b=%2"));
    WriteIni(QStringLiteral("Skip"), QStringLiteral("/x/skip?%2"));
    TZFlowUtils z;
    EXPECT_EQ(z.ZFlowServerURI(), QStringLiteral("https://wf.example:8443/pfad"));
    // Book and Skip come from the ini, the other four fall back to their defaults. The
    // placeholders are still unfilled here: in the booking paths %1 takes the client number and %2
    // the argument of the call.
    const struct {
        TZFlowUtilsCMD cmd;
        QString expected;
    } cases[] = {
        {TZFlowUtilsCMD::wcEnterMaintenance, QStringLiteral("/zflow/rest/ctrl/enterMaintenanceMode?%1")},
        {TZFlowUtilsCMD::wcLeaveMaintenance, QStringLiteral("/zflow/rest/ctrl/leaveMaintenanceMode?%1")},
        {TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("/zflow/rest/task/query/forBooking?mandant=%1&archivBelegart=%2")},
        {TZFlowUtilsCMD::wcBookBook, QStringLiteral("/eigen/book?m=%1&b=%2")},
        {TZFlowUtilsCMD::wcBookSkip, QStringLiteral("/x/skip?%2")},
        {TZFlowUtilsCMD::wcBookStop, QStringLiteral("/zflow/rest/task/query/stop?mandant=%1&barcode=%2")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(z.URI(c.cmd), c.expected) << int(c.cmd);
}

TEST_F(ZFlowTest, SaveSettingsWritesOnlyPathsThatDifferFromTheDefault)
{
    // The constructor loads this differing path. Setting it back to the default below must
    // therefore remove an existing key, not merely refrain from writing a new one.
    WriteIni(QStringLiteral("Stop"), QStringLiteral("/alt/stop"));
    TZFlowUtils z;
    z.SetZFlowServerURI(QStringLiteral("http://wf"));
    z.SetURI(TZFlowUtilsCMD::wcBookStop, TZFlowUtils::DefaultURI(TZFlowUtilsCMD::wcBookStop));
    z.SaveSettings();
    QStringList keys;
    TIniFile(IniName()).ReadSection(QStringLiteral("ZFlow"), keys);
    // Comparing the whole key list shows both effects at once: Stop is gone from the ini, and none
    // of the paths left at their default was written.
    EXPECT_EQ(keys, QStringList {QStringLiteral("ServerURI")});

    z.SetURI(TZFlowUtilsCMD::wcBookSkip, QStringLiteral("/neu/skip"));
    z.SaveSettings();
    TIniFile ini(IniName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZFlow"), QStringLiteral("Skip"), QString()), QStringLiteral("/neu/skip"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), QString()), QStringLiteral("http://wf"));
}

TEST_F(ZFlowTest, WithoutServerNothingIsSentAndEveryCallSucceeds)
{
    TZFlowUtils z;
    // No user is set, which would raise an exception if a server were configured. That this
    // returns true shows that the check for a server comes before the check for a user.
    EXPECT_TRUE(z.Book(TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER")));
    EXPECT_TRUE(z.enterMaintenanceMode(true));
    EXPECT_TRUE(z.leaveMaintenanceMode());
    EXPECT_TRUE(z.CurrentResult().isEmpty());
    EXPECT_TRUE(z.LastErrorMessage().isEmpty());
}

TEST_F(ZFlowTest, MaintenanceRequestsNameTheClientAndTheLeaveFollowsTheEnter)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(200, "ok"); });
    auto z = Client(server);
    z->SetCurrentUser(QString()); // maintenance calls need no workflow user

    // With true the request names no client, and the following leave names none either. With false
    // the client number goes into the query.
    EXPECT_TRUE(z->enterMaintenanceMode(true));
    EXPECT_TRUE(z->leaveMaintenanceMode());
    EXPECT_TRUE(z->enterMaintenanceMode(false));
    EXPECT_EQ(z->CurrentResult(), QStringLiteral("ok"));
    EXPECT_TRUE(z->leaveMaintenanceMode());
    // An empty client number has the same effect as passing true: the request line ends after the
    // path, without a dangling question mark.
    z->SetCurrentMandant(QString());
    EXPECT_TRUE(z->enterMaintenanceMode(false));

    // The full list is compared, so an additional, lacking or reordered request fails the test as
    // well.
    EXPECT_EQ(server.requestLines(), (QStringList {
                                         QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode"),
                                         QStringLiteral("GET /zflow/rest/ctrl/leaveMaintenanceMode"),
                                         QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode?mandant=17"),
                                         QStringLiteral("GET /zflow/rest/ctrl/leaveMaintenanceMode?17"),
                                         QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode"),
                                     }));
    // The one-shot client of a maintenance call carries no credentials.
    for (const HttpRequest& r : server.requests())
        EXPECT_TRUE(Header(r, "Authorization").isEmpty());
}

TEST_F(ZFlowTest, AFailedEnterWritesItsErrorPageAndTheLeaveSendsNothing)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(503, "<html>busy</html>"); });
    auto z = Client(server);
    EXPECT_FALSE(z->enterMaintenanceMode(false));
    // For maintenance calls the message stays this short and the status goes into the page. The
    // page holds the client's own status line, not the body the server sent.
    EXPECT_EQ(z->LastErrorMessage(), QStringLiteral("Schwerer Fehler"));
    const QString page = z->LastErrorFile();
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.endsWith(QStringLiteral(".html")));
    EXPECT_EQ(QString::fromUtf8(qktest::readAll(page)), QStringLiteral("Response Code: 503 Error"));

    try {
        // ShowLastError does two things: it hands the page to the desktop launcher, which the
        // fixture records, and then raises an exception that names the server address.
        z->ShowLastError();
        FAIL() << "no exception";
    } catch (const ELoggedException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fehler bei der Kommunikation mit dem ZFlow Server!\r\n\r\n")
                                   + server.address() + QStringLiteral("\r\nSchwerer Fehler"));
    }
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_TRUE(desktop.calls[0].contains(page));

    EXPECT_TRUE(z->leaveMaintenanceMode());
    // Still the one request of the failed enter. Maintenance mode was not entered, so the leave
    // reports success without contacting the server.
    EXPECT_EQ(server.requests().size(), 1);
    // The next call removes the page of the last failure.
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_TRUE(z->LastErrorFile().isEmpty());
}

TEST_F(ZFlowTest, TheErrorPageIsRemovedWithTheClient)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(500, ""); });
    QString page;
    {
        auto z = Client(server);
        EXPECT_FALSE(z->enterMaintenanceMode(true));
        page = z->LastErrorFile();
        // Without this check the final one would also pass for a page that was never written.
        ASSERT_TRUE(QFileInfo::exists(page));
    }
    EXPECT_FALSE(QFileInfo::exists(page));
}

TEST_F(ZFlowTest, BookingCommandsSendTheClientTheArgumentAndTheCredentials)
{
    LoopbackHttpServer server([](const HttpRequest& r) {
        // The body carries ä as the single byte E4, which is not valid UTF-8 before a quote. The
        // expected result contains U+00E4, so the client has to decode such a reply byte by byte.
        return r.target.contains("forBooking") ? HttpReply(200, "{\"barcode\":\"B\xe4\"}", "application/json")
                                               : HttpReply(200, "");
    });
    auto z = Client(server);
    // The argument is percent-encoded before it enters the path. "X&mandant=9" becomes
    // "X%26mandant%3D9" and so stays part of the barcode instead of adding a second mandant
    // parameter; a space becomes %20, and an empty argument leaves the parameter with no value.
    const struct {
        TZFlowUtilsCMD cmd;
        QString argument;
        QString line;
    } cases[] = {
        {TZFlowUtilsCMD::wcBookforBooking, QString(), QStringLiteral("GET /zflow/rest/task/query/forBooking?mandant=17&archivBelegart=")},
        {TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER,AR"), QStringLiteral("GET /zflow/rest/task/query/forBooking?mandant=17&archivBelegart=ER%2CAR")},
        {TZFlowUtilsCMD::wcBookBook, QStringLiteral("UID-1"), QStringLiteral("GET /zflow/rest/task/query/book?mandant=17&barcode=UID-1")},
        {TZFlowUtilsCMD::wcBookSkip, QStringLiteral("X&mandant=9"), QStringLiteral("GET /zflow/rest/task/query/skip?mandant=17&barcode=X%26mandant%3D9")},
        {TZFlowUtilsCMD::wcBookStop, QStringLiteral("B 7"), QStringLiteral("GET /zflow/rest/task/query/stop?mandant=17&barcode=B%207")},
    };
    // One client serves the whole table, so the empty results after the first two rows also show
    // that each call replaces the result of the one before.
    for (const auto& c : cases) {
        EXPECT_TRUE(z->Book(c.cmd, c.argument)) << c.line.toStdString();
        EXPECT_EQ(server.requestLines().constLast(), c.line);
        const HttpRequest last = server.requests().constLast();
        EXPECT_EQ(Header(last, "Accept"), "application/json");
        EXPECT_EQ(Header(last, "Authorization"), "Basic " + QByteArray("buchhalter:geheim").toBase64());
        if (c.cmd == TZFlowUtilsCMD::wcBookforBooking)
            EXPECT_EQ(z->CurrentResult(), QStringLiteral("{\"barcode\":\"B\u00e4\"}"));
        else
            EXPECT_TRUE(z->CurrentResult().isEmpty());
    }
}

TEST_F(ZFlowTest, ABookingCommandWithoutWorkflowUserIsRefusedBeforeAnyRequest)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(200, ""); });
    // The first round clears the user, the second the password; either one being empty is enough
    // for the refusal.
    for (const bool ohneBenutzer : {true, false}) {
        auto z = Client(server);
        if (ohneBenutzer)
            z->SetCurrentUser(QString());
        else
            z->SetCurrentPasswort(QString());
        try {
            z->Book(TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER"));
            // Unlike FAIL, this does not return from the test, so the second round still runs.
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Bitte einen Workflow Benutzername und Passwort unter\r\n"
                                                  "Stammdaten->Systemeinstellungen->Benutzer\r\neintragen."));
        }
        // The refusal is reported by the exception alone and is not recorded as a last error.
        EXPECT_TRUE(z->LastErrorMessage().isEmpty());
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ZFlowTest, FailedBookingCommandsRecordTheirMessageAndTheAddress)
{
    int status = 200;
    // The handler holds status by reference, so one server can answer each case with a different
    // code, provided it is set before the call.
    LoopbackHttpServer server([&status](const HttpRequest&) { return HttpReply(status, "Fehlerseite"); });
    const QString url = server.address() + QStringLiteral("/zflow/rest/task/query/book?mandant=17&barcode=U1");
    // A 401 adds the hint about user and password, a 404 does not. In the last row the server
    // answers 200 and the global switch alone makes the call fail, hence "200 OK" in an error
    // message.
    const struct {
        int status;
        bool testSwitch;
        QString message;
    } cases[] = {
        {401, false, QStringLiteral("Response Code: 401 Error\r\nÜberprüfen Sie bitte den Workflow Benutzername und Passwort unter\r\n"
                                    "Stammdaten->Systemeinstellungen->Benutzer\r\nSchwerer Fehler")},
        {404, false, QStringLiteral("Response Code: 404 Error\r\nSchwerer Fehler")},
        {200, true, QStringLiteral("Response Code: 200 OK\r\nSchwerer Fehler")},
    };
    for (const auto& c : cases) {
        auto z = Client(server);
        status = c.status;
        GlbZFlowTestException = c.testSwitch;
        EXPECT_FALSE(z->Book(TZFlowUtilsCMD::wcBookBook, QStringLiteral("U1")));
        // The request address follows after a blank line, for example "Response Code: 404 Error",
        // "Schwerer Fehler", an empty line and then the URL.
        EXPECT_EQ(z->LastErrorMessage(), c.message + QStringLiteral("\r\n\r\n") + url);
        EXPECT_FALSE(z->LastErrorMessage().contains(QStringLiteral("geheim"), Qt::CaseInsensitive)) << "no password in a message";
        // A failed booking command puts its details into the message and writes no page, in
        // contrast to a failed enter.
        EXPECT_TRUE(z->LastErrorFile().isEmpty());
        EXPECT_TRUE(z->CurrentResult().isEmpty());
        // A failed call makes the following leave send nothing.
        const qsizetype before = server.requests().size();
        EXPECT_TRUE(z->leaveMaintenanceMode());
        EXPECT_EQ(server.requests().size(), before);
    }
}

TEST_F(ZFlowTest, ATimeOutAndARefusedConnectionAreSevereErrors)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(200, "spaet", QByteArray(), 3000); });
    auto z = Client(server);
    // Shorter than the 3000 ms by which the server delays its reply, so the read gives up first.
    z->SetReadTimeoutMs(1000);
    EXPECT_FALSE(z->Book(TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER")));
    EXPECT_TRUE(z->LastErrorMessage().contains(QStringLiteral("\r\nSchwerer Fehler\r\n\r\n")));
    EXPECT_TRUE(z->CurrentResult().isEmpty());

    // A port nobody listens on.
    quint16 port = 0;
    {
        // Opened just to obtain a port number. The block ends before the port is used, so the
        // listener is gone by then.
        LoopbackHttpServer gone([](const HttpRequest&) { return HttpReply(); });
        port = gone.port();
    }
    WriteIni(QStringLiteral("ServerURI"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    // A new client is needed, since z has already read the earlier address. It gets no user, which
    // a maintenance call does not require.
    TZFlowUtils y;
    EXPECT_FALSE(y.enterMaintenanceMode(true));
    EXPECT_EQ(y.LastErrorMessage(), QStringLiteral("Schwerer Fehler"));
    EXPECT_FALSE(qktest::readAll(y.LastErrorFile()).isEmpty());
}

TEST_F(ZFlowTest, ThePersistentClientKeepsCookiesAndCredentialsUntilTheBatchStops)
{
    LoopbackHttpServer server([](const HttpRequest&) {
        // The line break inside the content type argument starts a second header line, which is
        // how the reply comes to set a cookie.
        return HttpReply(200, "{}", "application/json\r\nSet-Cookie: sitzung=abc; Path=/");
    });
    auto z = Client(server);
    EXPECT_TRUE(z->Book(TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER")));
    // Has no effect on the running session: the next two requests still carry the old credentials.
    // The stop itself is sent with them too, and the new user first appears in the request after
    // it.
    z->SetCurrentUser(QStringLiteral("Andere"));
    EXPECT_TRUE(z->Book(TZFlowUtilsCMD::wcBookBook, QStringLiteral("U1")));
    EXPECT_TRUE(z->Book(TZFlowUtilsCMD::wcBookStop, QStringLiteral("U1")));
    EXPECT_TRUE(z->Book(TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER")));
    const QList<HttpRequest> r = server.requests();
    // Has to abort on a wrong count, because the checks below index the list up to 3.
    ASSERT_EQ(r.size(), 4);
    EXPECT_TRUE(Header(r[0], "Cookie").isEmpty());
    EXPECT_EQ(Header(r[1], "Cookie"), "sitzung=abc");
    const QByteArray alt = "Basic " + QByteArray("buchhalter:geheim").toBase64();
    const QByteArray neu = "Basic " + QByteArray("andere:geheim").toBase64();
    EXPECT_EQ(Header(r[1], "Authorization"), alt);
    EXPECT_EQ(Header(r[2], "Authorization"), alt);
    // After the stop a new client starts: new credentials, no old cookie.
    EXPECT_EQ(Header(r[3], "Authorization"), neu);
    EXPECT_TRUE(Header(r[3], "Cookie").isEmpty());
}

TEST_F(ZFlowTest, TheGlobalInstanceIsCreatedOnceFromTheSettings)
{
    // Has to be written before the first call of GlbZFlowUtils, which creates the instance and
    // reads the settings.
    WriteIni(QStringLiteral("ServerURI"), QStringLiteral("http://wf/"));
    TZFlowUtils& a = GlbZFlowUtils();
    EXPECT_EQ(&a, &GlbZFlowUtils());
    EXPECT_EQ(a.ZFlowServerURI(), QStringLiteral("http://wf"));
}

TEST_F(ZFlowTest, HttpsRefusesAServerWhoseCertificateIsNotTrusted)
{
    QString why;
    std::optional<QSslConfiguration> tls = qktest::SelfSignedTls(dir.path(), why);
    // Where no self-signed certificate can be set up, the test is skipped with the reason instead
    // of failing.
    if (!tls)
        GTEST_SKIP() << why.toStdString();
    LoopbackHttpServer secure([](const HttpRequest&) { return HttpReply(200, "{}"); }, &*tls);
    auto z = Client(secure);
    EXPECT_FALSE(z->Book(TZFlowUtilsCMD::wcBookforBooking, QStringLiteral("ER")));
    EXPECT_TRUE(z->LastErrorMessage().contains(QStringLiteral("Schwerer Fehler"))) << z->LastErrorMessage().toStdString();
    // Book sends the credentials in a request header, so an empty request list also shows that
    // they were held back when the handshake failed.
    EXPECT_TRUE(secure.requests().isEmpty()) << "nothing was sent to the untrusted server";
}

} // namespace
