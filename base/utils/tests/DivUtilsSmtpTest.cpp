// Mails sent without the dialog reach a small SMTP server of the test's own on 127.0.0.1.

#include "base/utils/DivUtils.h"

#include "platform/DesktopLauncher.h"
#include "tests/TestSupport.h"
#include "tests/TinySmtpServer.h"

#include <QtCore/QMutex>
#include <QtCore/QRegularExpression>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include <future>

// googletest finds this printer by the namespace of the argument type. QString is a global type,
// so the function has to stay outside the anonymous namespace; failed comparisons then show
// readable text.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qktest::ReceivedMail;
using qktest::TinySmtpServer;
using qktest::Part;
using qktest::partsOf;

// Stands in for the desktop: Run notes the program with its arguments and reports success without
// starting anything. An empty list of calls therefore shows that no mail program was involved.
class RecordingDesktop : public TDesktopLauncher {
public:
    int Run(const QString& program, const QStringList& arguments, const QString&) override
    {
        calls.append(QStringList{program} + arguments);
        return 0;
    }
    QList<QStringList> calls;
};

// Gives each test its own SMTP server, recording desktop and folder. The SMTP settings and the
// launcher apply to the whole program, so TearDown has to undo both, or later tests would use
// objects that no longer exist.
class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The call returns the launcher that was in use before, which TearDown needs in order to
        // put it back.
        m_old = SetDesktopLauncher(&desktop);
        TSmtpSettings s;
        s.Host = QStringLiteral("127.0.0.1");
        s.Port = server.port();
        s.Security = TSmtpSecurity::None;
        s.Sender = QStringLiteral("buchhaltung@firma.at");
        s.TimeoutSec = 10;
        SetSmtpSettings(s);
    }
    void TearDown() override
    {
        SetSmtpSettings(TSmtpSettings());
        // Has to happen before the fixture is destroyed, since the program would otherwise keep a
        // pointer to the member desktop.
        SetDesktopLauncher(m_old);
    }
    TinySmtpServer server;
    RecordingDesktop desktop;
    qktest::TempFolder dir;

private:
    TDesktopLauncher* m_old = nullptr;
};

TEST_F(SmtpTest, HtmlMailWithAttachmentsArrivesWithoutAComposeWindow)
{
    const QString pdf = dir.file(QStringLiteral("x1.pdf"));
    const QString csv = dir.file(QStringLiteral("liste.csv"));
    // 3000 bytes outside ASCII follow the PDF signature, so the content only compares equal later
    // if the transfer encoding is undone byte for byte.
    const QByteArray pdfBytes = QByteArray("%PDF-1.4\n") + QByteArray(3000, '\xA7');
    qktest::writeAll(pdf, pdfBytes);
    qktest::writeAll(csv, "Konto;Betrag\r\n4711;12,50\r\n");
    const QStringList files{pdf, csv};
    // One name for two files: the first attachment is renamed, the second has to fall back on its
    // own file name.
    const QStringList names{QStringLiteral("Mahnung Nr. 7 (Müller).pdf")};
    // The line with a single dot would end the message in the SMTP data phase if it were sent as
    // it stands. The comparison of the body further down shows that the text arrives whole.
    const QString html = QStringLiteral("<html><body><p>Sehr geehrte Damen und Herren,</p>\n.\n<p>Grüße</p></body></html>");
    EXPECT_TRUE(EMailToExJCL(QStringLiteral("kunde@example.at;zweiter@example.at"),
                             QStringLiteral("Mahnung\r\nBcc: jemand@example.at"), html, &files, &names, false, false, true));
    EXPECT_TRUE(desktop.calls.isEmpty());
    const QList<ReceivedMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    const ReceivedMail& m = mails[0];
    EXPECT_EQ(m.from, QByteArray("<buchhaltung@firma.at>"));
    EXPECT_EQ(m.recipients, QList<QByteArray>({"<kunde@example.at>", "<zweiter@example.at>"}));
    QByteArray headers;
    const QList<Part> parts = partsOf(m.data, &headers);
    EXPECT_TRUE(headers.contains("\r\nTo: kunde@example.at, zweiter@example.at\r\n")) << headers.constData();
    EXPECT_TRUE(headers.startsWith("From: buchhaltung@firma.at\r\n")) << headers.constData();
    // the subject's line break stays inside the subject: no header of its own
    EXPECT_FALSE(headers.contains("\r\nBcc:")) << headers.constData();
    // The complete subject, line break included, is one Base64 encoded word in UTF-8. A plain
    // ASCII subject goes out unencoded, as the next test shows.
    EXPECT_TRUE(headers.contains("Subject: =?UTF-8?B?" + QByteArray("Mahnung\r\nBcc: jemand@example.at").toBase64() + "?="));
    // The body comes first, then the attachments in the order of the file list.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_TRUE(parts[0].headers.contains("Content-Type: text/html; charset=UTF-8")) << parts[0].headers.constData();
    EXPECT_EQ(QString::fromUtf8(parts[0].content), html);
    // A header may hold ASCII only, so the name with its ü, blanks and brackets is percent-encoded
    // as UTF-8 and marked as such by the filename* form.
    EXPECT_TRUE(parts[1].headers.contains("Content-Disposition: attachment; filename*=UTF-8''"
                                          + QUrl::toPercentEncoding(names[0])));
    EXPECT_TRUE(parts[1].headers.contains("Content-Type: application/pdf"));
    EXPECT_EQ(parts[1].content, pdfBytes);
    EXPECT_TRUE(parts[2].headers.contains("filename*=UTF-8''liste.csv")); // the name list is shorter
    EXPECT_EQ(parts[2].content, QByteArray("Konto;Betrag\r\n4711;12,50\r\n"));
}

TEST_F(SmtpTest, TheStandardRoadSendsThePlainTextBody)
{
    // The blank entry between the semicolons is dropped, which leaves two recipients. The first of
    // the two flags at the end decides about the dialog: false sends directly, true further down
    // calls the mail program.
    EXPECT_TRUE(EMailToMAPI(QStringLiteral("x@y.at; ;z@y.at"), QStringLiteral("Rechnung"), QStringLiteral("Text äöü"),
                            nullptr, nullptr, false, false));
    EXPECT_TRUE(desktop.calls.isEmpty());
    const QList<ReceivedMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_EQ(mails[0].recipients, QList<QByteArray>({"<x@y.at>", "<z@y.at>"}));
    QByteArray headers;
    const QList<Part> parts = partsOf(mails[0].data, &headers);
    EXPECT_TRUE(headers.contains("\r\nSubject: Rechnung\r\n"));
    // Without attachments the message has a single part, the text itself.
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].headers.contains("Content-Type: text/plain; charset=UTF-8"));
    EXPECT_EQ(QString::fromUtf8(parts[0].content), QStringLiteral("Text äöü"));
    // with the dialog the mail program still gets the mail
    EXPECT_TRUE(EMailToMAPI(QStringLiteral("x@y.at"), QString(), QString(), nullptr, nullptr, true, false));
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].at(0), QStringLiteral("xdg-email"));
}

TEST_F(SmtpTest, LoginAndFailuresAreReportedWithoutThePassword)
{
    TSmtpSettings s = GetSmtpSettings();
    s.User = QStringLiteral("mahnwesen");
    s.Password = QStringLiteral("Geheim-4711");
    SetSmtpSettings(s);
    // The length is given because the text contains zero bytes, at which the constructor would
    // otherwise stop: 1 + 9 + 1 + 11 = 22. This is the PLAIN log-in form, a zero byte before the
    // user name and another before the password.
    server.expectedLogin = QByteArray("\0mahnwesen\0Geheim-4711", 22);
    // Without encryption the log-in never leaves the program: nothing is sent at all.
    EXPECT_THROW(EMailToMAPI(QStringLiteral("a@b.at"), QStringLiteral("S"), QStringLiteral("T"), nullptr, nullptr, false, false),
                 EMailError);
    EXPECT_EQ(server.authAttempts(), 0);
    EXPECT_TRUE(server.mails().isEmpty());

    // Turns the outcome of a send into text: the message of an EMailError, or an empty string when
    // nothing was thrown. An unexpected success thus fails the check of the message's beginning,
    // and exceptions of other types pass through and fail the test.
    auto failure = [](const std::function<void()>& send) {
        try {
            send();
        } catch (const EMailError& e) {
            return e.Message();
        }
        return QString();
    };
    // One way for a send to fail: setUp changes a copy of the settings or the server, and address
    // is the recipient text passed in.
    struct Case {
        const char* what;
        std::function<void(TSmtpSettings&, TinySmtpServer&)> setUp;
        const char* address;
    };
    const Case cases[] = {
        {"refused recipient", [](TSmtpSettings&, TinySmtpServer& srv) { srv.refusedRecipient = "nobody@b.at"; }, "nobody@b.at"},
        {"wrong password", [](TSmtpSettings& st, TinySmtpServer&) { st.Password = QStringLiteral("Geheim-0000"); }, "a@b.at"},
        {"TLS required, server offers none", [](TSmtpSettings& st, TinySmtpServer&) { st.Security = TSmtpSecurity::StartTls; }, "a@b.at"},
        {"no server", [](TSmtpSettings& st, TinySmtpServer&) { st.Host.clear(); }, "a@b.at"},
        {"nothing listening", [](TSmtpSettings& st, TinySmtpServer&) { st.Port = 1; }, "a@b.at"},
        {"no recipient", [](TSmtpSettings&, TinySmtpServer&) {}, " ; "},
        {"address with a line break", [](TSmtpSettings&, TinySmtpServer&) {}, "a@b.at\r\nRCPT TO:<c@d.at>"},
    };
    for (const Case& c : cases) {
        // A fresh copy of the settings with the log-in, so a change made by one case does not
        // reach the next.
        TSmtpSettings st = s;
        // The server lives through the whole loop, so its refusal has to be cleared by hand before
        // the case sets its own.
        server.refusedRecipient.clear();
        c.setUp(st, server);
        SetSmtpSettings(st);
        const QString message = failure([&] {
            EMailToExJCL(QString::fromUtf8(c.address), QStringLiteral("S"), QStringLiteral("T"), nullptr, nullptr, false, false, false);
        });
        EXPECT_TRUE(message.startsWith(QStringLiteral("Die E-Mail"))) << c.what << ": " << message.toStdString();
        // Both passwords used in the cases begin with this word, so one search covers either of
        // them.
        EXPECT_FALSE(message.contains(QStringLiteral("Geheim"))) << c.what;
    }
    // These counts cover the whole test, the first attempt before the loop included: no mail was
    // accepted, no log-in was tried and no mail program was called.
    EXPECT_TRUE(server.mails().isEmpty());
    EXPECT_EQ(server.authAttempts(), 0);
    EXPECT_TRUE(desktop.calls.isEmpty());
}

} // namespace
