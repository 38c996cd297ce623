/*
 * Runs the client for the ZBIS maintenance requests against a loopback HTTP server and checks what
 * it sends, what a failure leaves behind and what it saves. Settings travel through the ZBIS
 * section of the program's ini file, so a test writes them first and creates its client
 * afterwards. The fixture gives each test its own program folder and puts a recorder in place of
 * the desktop launcher, so an opened error page is recorded for the test to check.
 */
#include "app/services/ZBISUtils.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/DesktopLauncher.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace {

using qktest::HttpReply;
using qktest::HttpRequest;
using qktest::LoopbackHttpServer;

class ZBISTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program folder must be set before the first call of GetProgIniName, since both the
        // tests and the client find the ini file through it.
        ProgOrdnerINST = dir.path() + u'/';
        m_oldDesktop = SetDesktopLauncher(&desktop);
    }
    void TearDown() override
    {
        // The shared client goes first, while the test's folder and launcher are still in place,
        // so the next test cannot meet one that holds this test's settings.
        FreeZBISUtils();
        SetDesktopLauncher(m_oldDesktop);
        ProgOrdnerINST.clear();
    }
    void WriteIni(const QString& key, const QString& value)
    {
        // The ini object lives only for this call, so a client created afterwards finds the value
        // in the file.
        TIniFile ini(GetProgIniName(QString()));
        ini.WriteString(QStringLiteral("ZBIS"), key, value);
    }
    QStringList IniKeys()
    {
        // Returns just the key names, so a comparison with the full list also fails on a key that
        // should not have been written.
        QStringList keys;
        TIniFile(GetProgIniName(QString())).ReadSection(QStringLiteral("ZBIS"), keys);
        return keys;
    }

    qktest::TempFolder dir;
    // A member of the fixture, so it still exists when TearDown puts the previous launcher back.
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* m_oldDesktop = nullptr;
};

TEST_F(ZBISTest, WithoutServerEveryCallSucceedsWithoutARequest)
{
    // The shared instance is used here, with no ini entry written, so the paths checked below are
    // the built-in defaults.
    TZBISUtils& z = GetZBISUtils();
    EXPECT_TRUE(z.ZBISServerURI().isEmpty());
    EXPECT_EQ(z.URI_MaintenanceMode(true), QStringLiteral("/zbis/rest/ctrl/enterMaintenanceMode"));
    EXPECT_EQ(z.URI_MaintenanceMode(false), QStringLiteral("/zbis/rest/ctrl/leaveMaintenanceMode"));
    EXPECT_TRUE(z.enterMaintenanceMode(QStringLiteral("12")));
    EXPECT_TRUE(z.leaveMaintenanceMode());
    EXPECT_TRUE(z.LastErrorMessage().isEmpty());
    EXPECT_TRUE(z.LastErrorFile().isEmpty());
}

// With the default paths no parameter is sent; a path with "?%1" gets "mandant=" and the
// number, the leave the parameter of its enter (empty after an enter for all clients).
TEST_F(ZBISTest, TheRequestsNameTheClientWhereThePathAsksForIt)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(200, "ok"); });
    WriteIni(QStringLiteral("ServerURI"), server.address());
    {
        // Each block has its own client, because the paths change in the ini file between the two.
        TZBISUtils z;
        EXPECT_TRUE(z.enterMaintenanceMode(QStringLiteral("12")));
        EXPECT_TRUE(z.leaveMaintenanceMode());
    }
    WriteIni(QStringLiteral("EnterMaintenanceMode"), QStringLiteral("/zbis/enter?%1"));
    WriteIni(QStringLiteral("LeaveMaintenanceMode"), QStringLiteral("/zbis/leave?%1"));
    {
        TZBISUtils z;
        EXPECT_TRUE(z.enterMaintenanceMode(QStringLiteral("12")));
        EXPECT_TRUE(z.leaveMaintenanceMode());
        // An empty number means all clients: the placeholder and its question mark both vanish,
        // giving plain /zbis/enter.
        EXPECT_TRUE(z.enterMaintenanceMode(QString()));
        EXPECT_TRUE(z.leaveMaintenanceMode());
        // the number goes in encoded: it cannot add a parameter of its own
        EXPECT_TRUE(z.enterMaintenanceMode(QStringLiteral("1&x=2")));
    }
    // The list holds the requests of both clients in the order sent, so an extra, missing or
    // swapped request fails too. In the last line "1&x=2" has become 1%26x%3D2, which is still one
    // value.
    EXPECT_EQ(server.requestLines(), (QStringList{
                                         QStringLiteral("GET /zbis/rest/ctrl/enterMaintenanceMode"),
                                         QStringLiteral("GET /zbis/rest/ctrl/leaveMaintenanceMode"),
                                         QStringLiteral("GET /zbis/enter?mandant=12"),
                                         QStringLiteral("GET /zbis/leave?12"),
                                         QStringLiteral("GET /zbis/enter"),
                                         QStringLiteral("GET /zbis/leave"),
                                         QStringLiteral("GET /zbis/enter?mandant=1%26x%3D2"),
                                     }));
}

// A refused enter keeps the server's page; the leave after it sends nothing; the error opens the
// page and names the server; the next request removes the page.
TEST_F(ZBISTest, ARefusedEnterKeepsTheServersPageAndTheLeaveSendsNothing)
{
    // The page is the server's body where there is one, else the text with the response code. 204
    // shows that a success code other than 200 can also count as a refusal, with the general
    // message instead of the code.
    const struct {
        int status;
        QByteArray body;
        QString message;
        QString page;
    } cases[] = {
        {503, "<html>Wartung läuft</html>", QStringLiteral("Response Code: 503"), QStringLiteral("<html>Wartung läuft</html>")},
        {500, "", QStringLiteral("Response Code: 500"), QStringLiteral("Response Code: 500")},
        {204, "", QStringLiteral("Schwerer Fehler"), QStringLiteral("Response Code: 204")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // A new server for each case starts its request count at zero, which the check for exactly
        // one request below relies on.
        LoopbackHttpServer server([&c](const HttpRequest&) { return HttpReply(c.status, c.body); });
        WriteIni(QStringLiteral("ServerURI"), server.address());
        // The recorder belongs to the fixture and is shared by all cases, so calls of the previous
        // one must go.
        desktop.calls.clear();
        TZBISUtils z;
        EXPECT_FALSE(z.enterMaintenanceMode(QStringLiteral("12")));
        EXPECT_EQ(z.LastErrorMessage(), c.message);
        // The path is kept in a variable because the file is looked for again after the leave has
        // removed it.
        const QString page = z.LastErrorFile();
        ASSERT_TRUE(page.endsWith(QStringLiteral(".html"))) << page.toStdString();
        EXPECT_EQ(QString::fromUtf8(qktest::readAll(page)), c.page);
        try {
            // Showing the error ends in an exception even when the page was opened; reaching the
            // next line is therefore a failure. The message has three parts: the fixed text, the
            // server's address and the last error message.
            z.ShowLastError();
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Aktualisierung abgeborchen: Fehler bei der Kommunikation mit dem ZBIS Server!\r\n")
                                       + server.address() + QStringLiteral("\r\n") + c.message);
        }
        ASSERT_EQ(desktop.calls.size(), 1);
        EXPECT_TRUE(desktop.calls[0].join(u' ').contains(page));
        // The leave reports success although it has nothing to undo: the request count stays at
        // one, and the page of the refused enter is deleted all the same.
        EXPECT_TRUE(z.leaveMaintenanceMode());
        EXPECT_EQ(server.requests().size(), 1) << "nothing to leave after a refused enter";
        EXPECT_FALSE(QFileInfo::exists(page));
    }
}

TEST_F(ZBISTest, AServerThatCannotBeReachedIsASevereErrorAndThePageGoesWithTheClient)
{
    quint16 port = 0;
    {
        // The server is opened only to obtain a free port and is closed at the end of the block,
        // so the client then calls a port where nothing listens.
        LoopbackHttpServer weg([](const HttpRequest&) { return HttpReply(200, ""); });
        port = weg.port();
    }
    WriteIni(QStringLiteral("ServerURI"), QStringLiteral("http://127.0.0.1:%1").arg(port));
    // Declared outside the client's block, so the path can still be checked once the client is
    // destroyed.
    QString page;
    {
        TZBISUtils z;
        EXPECT_FALSE(z.enterMaintenanceMode(QString()));
        EXPECT_EQ(z.LastErrorMessage(), QStringLiteral("Schwerer Fehler"));
        page = z.LastErrorFile();
        ASSERT_TRUE(QFileInfo::exists(page));
        EXPECT_FALSE(qktest::readAll(page).isEmpty()) << "the page names the transport error";
    }
    EXPECT_FALSE(QFileInfo::exists(page));
}

TEST_F(ZBISTest, SavingWritesTheAddressAndOnlyThePathsThatDifferFromTheirDefaults)
{
    TZBISUtils z;
    z.SetZBISServerURI(QStringLiteral("http://zbis:8080"));
    z.SaveSettings();
    // Both paths still have their default values here, so the address is the only key written.
    EXPECT_EQ(IniKeys(), QStringList{QStringLiteral("ServerURI")});
    // The first argument picks the path: false is the leave, true the enter, as with
    // URI_MaintenanceMode.
    z.SetURI_MaintenanceMode(false, QStringLiteral("/anders/leave"));
    z.SaveSettings();
    TIniFile ini(GetProgIniName(QString()));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZBIS"), QStringLiteral("LeaveMaintenanceMode"), QString()), QStringLiteral("/anders/leave"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("ZBIS"), QStringLiteral("EnterMaintenanceMode")));
    // A second client reads the file afresh, which proves that the saved values come back and not
    // just that they were written.
    TZBISUtils neu;
    EXPECT_EQ(neu.ZBISServerURI(), QStringLiteral("http://zbis:8080"));
    EXPECT_EQ(neu.URI_MaintenanceMode(false), QStringLiteral("/anders/leave"));
}

} // namespace
