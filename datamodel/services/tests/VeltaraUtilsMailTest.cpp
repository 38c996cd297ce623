// Mail through the SMTP manager to a small SMTP server of the test's own on 127.0.0.1, and the
// hand-off to the desktop's mail program.

#include "datamodel/services/VeltaraUtilsMail.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/DivUtils.h"
#include "base/values/Validators.h"
#include "platform/DesktopLauncher.h"
#include "tests/TestSupport.h"
#include "tests/LoopbackSmtp.h"
#include "tests/TinySmtpServer.h"

#include <gtest/gtest.h>

#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

// GoogleTest looks for PrintTo in the namespace of the printed type. QString lives in the global
// one, so this stands outside the anonymous namespace below, and failed comparisons show the text
// in quotes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using qktest::Part;
using qktest::partsOf;
using qktest::ReceivedMail;
using qktest::TinySmtpServer;

// An empty result means that send() ran to its end. Only EValidationViolation is turned into text;
// an exception of another type passes through and fails the test.
QString MailTestFailure(const std::function<void()>& send)
{
    try {
        send();
    } catch (const EValidationViolation& e) {
        return e.Message();
    }
    return QString();
}

// Records each launch and starts nothing. An entry of calls holds the program at index 0 and its
// arguments after it, and exitCode is what the calling code sees as the program's result.
class MailTestDesktop : public TDesktopLauncher {
public:
    int Run(const QString& program, const QStringList& arguments, const QString&) override
    {
        calls.append(QStringList{program} + arguments);
        return exitCode;
    }
    QList<QStringList> calls;
    int exitCode = 0;
};

class SMTPMailMgr : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This has to come before the manager is made: its constructor picks up host and port,
        // which the first test reads back without setting them.
        qktest::SmtpAufTestserver(server);
        oldLauncher = SetDesktopLauncher(&desktop);
        mgr = std::make_unique<TSMTPMailMgr>();
        // The manager keeps working with this list itself. The tests add their lines only after
        // SetUp, and those lines still reach the mail.
        mgr->SetBody(&body);
        mgr->FromAddress = QStringLiteral("buchhaltung@firma.at");
        mgr->FromName = QStringLiteral("Buchhaltung");
        mgr->Subject = QStringLiteral("Rechnung");
        mgr->OnSend = [this](const QString& a, const QString&) { sent << a; };
        mgr->OnInvalidEmailadressSend = [this](const QString& a, const QString&) { invalid << a; };
    }
    void TearDown() override
    {
        // The manager goes first, since it holds a pointer to body and callbacks that capture this
        // fixture. The hooks, the launcher and the settings outlive a single test, so leaving them
        // set would carry them into the next one, the launcher even pointing to a destroyed
        // desktop.
        mgr.reset();
        SetSMTPSystemSettingsHook({});
        SetMailMitOutlookHook({});
        SetDesktopLauncher(oldLauncher);
        TSmtpSettings none;
        SetSmtpSettings(none);
    }

    TinySmtpServer server;
    qktest::TempFolder dir;
    QStringList body;
    std::unique_ptr<TSMTPMailMgr> mgr;
    QStringList sent, invalid;
    MailTestDesktop desktop;
    TDesktopLauncher* oldLauncher = nullptr;
};

TEST_F(SMTPMailMgr, SettingsComeFromTheClientAndPortZeroIs25)
{
    EXPECT_EQ(mgr->Host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(mgr->Port(), server.port());
    EXPECT_EQ(mgr->Encryption(), smNoEncryption);
    mgr->SetPort(0);
    EXPECT_EQ(mgr->Port(), 25);
    SetSMTPSystemSettingsHook({});
    // Clearing the hook shows only in managers made afterwards, so a second one is needed here;
    // mgr took its host when SetUp made it.
    TSMTPMailMgr unset;
    EXPECT_TRUE(unset.Host.isEmpty());
    EXPECT_EQ(unset.Port(), 25);
}

TEST_F(SMTPMailMgr, AnImageTheBodyShowsGoesInlineOtherFilesAreAttached)
{
    // The byte 0x89, the CR LF pair and the lone LF would all suffer from a text conversion, so
    // comparing the received content with png shows that the image travels as binary data.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(500, '\x11');
    qktest::writeAll(dir.file(QStringLiteral("logo.png")), png);
    qktest::writeAll(dir.file(QStringLiteral("bericht.txt")), "Bericht");
    mgr->BodyIsHTML = true;
    mgr->BodyCharSet = QStringLiteral("UTF-8");
    // The tag has an upper-case SRC, spaces around the equals sign and a folder that differs from
    // the attached file's. Only the file name logo.png can link the two.
    body << QStringLiteral("<html><body><img alt=\"Logo\" SRC = \"C:\\Bilder\\logo.png\">")
         << QStringLiteral("<p>Siehe bericht.txt und logo.png</p></body></html>");
    mgr->AddAttachment(dir.file(QStringLiteral("logo.png")), QString());
    mgr->AddAttachment(dir.file(QStringLiteral("bericht.txt")), QStringLiteral("Bericht März.txt"));
    // The comma would split an unquoted name into two addresses, and the umlaut is not ASCII. The
    // To header is therefore expected as a base64 encoded word, while the plain name in From is
    // merely quoted.
    mgr->AddRecipient(QStringLiteral("kunde@example.at"), QStringLiteral("Müller, Hans"));
    mgr->ReplyToAddress = QStringLiteral("antwort@firma.at");
    mgr->Send();

    const QList<ReceivedMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    QByteArray headers;
    const QList<Part> outer = partsOf(mails[0].data, &headers);
    EXPECT_TRUE(headers.contains("\r\nReply-To: antwort@firma.at\r\n")) << headers.constData();
    EXPECT_TRUE(headers.contains("\r\nTo: =?UTF-8?B?" + QStringLiteral("Müller, Hans").toUtf8().toBase64()
                                 + "?= <kunde@example.at>\r\n"))
        << headers.constData();
    EXPECT_TRUE(headers.startsWith("From: \"Buchhaltung\" <buchhaltung@firma.at>\r\n")) << headers.constData();
    // The expected tree has two levels: a multipart/related part with the HTML and its image, and
    // next to it the text file as an ordinary attachment.
    ASSERT_EQ(outer.size(), 2);
    EXPECT_TRUE(outer[0].headers.contains("multipart/related"));
    // partsOf wants a whole message, so the nested part is put together again from its header
    // block, an empty line and its raw body.
    QByteArray relatedHeaders = outer[0].headers + "\r\n\r\n" + outer[0].raw;
    QByteArray dummy;
    const QList<Part> related = partsOf(relatedHeaders, &dummy);
    ASSERT_EQ(related.size(), 2);
    const QString html = QString::fromUtf8(related[0].content);
    // Only the value between the quotes may change. The spelling and the spaces of the attribute
    // have to survive, or this pattern finds nothing.
    const QRegularExpressionMatch cid = QRegularExpression(QStringLiteral("SRC = \"cid:([^\"]+)\"")).match(html);
    ASSERT_TRUE(cid.hasMatch()) << html.toStdString();
    EXPECT_TRUE(cid.captured(1).endsWith(QStringLiteral("logo.png@mail.fibu.invalid")));
    // the mention outside the image source stays as it was
    EXPECT_TRUE(html.contains(QStringLiteral("Siehe bericht.txt und logo.png")));
    EXPECT_TRUE(related[1].headers.contains("Content-Type: image/png"));
    // The image is found by its id: the text after cid: in the HTML must equal the Content-ID
    // without its angle brackets.
    EXPECT_TRUE(related[1].headers.contains("Content-ID: <" + cid.captured(1).toUtf8() + ">"));
    EXPECT_EQ(related[1].content, png);
    // The display name given to AddAttachment is used here, not the name on disk. Percent-encoded
    // as UTF-8 it reads Bericht%20M%C3%A4rz.txt.
    EXPECT_TRUE(outer[1].headers.contains("Content-Disposition: attachment; filename*=UTF-8''"
                                          + QUrl::toPercentEncoding(QStringLiteral("Bericht März.txt"))));
    EXPECT_EQ(outer[1].content, QByteArray("Bericht"));
}

TEST_F(SMTPMailMgr, InlineImageRule)
{
    struct Case {
        const char* body;
        const char* file;
        bool linked;
    };
    // A file counts as linked only when its name ends the src value of an img tag. The same name
    // in a link, in an alt text or in a src outside such a tag does not count.
    const Case cases[] = {
        {"<IMG src='logo.png'>", "logo.png", true},
        {"<p><img class=x src=\"/a/b/logo.png\" width=3></p>", "logo.png", true},
        {"<a href=\"logo.png\">Logo</a>", "logo.png", false},
        {"<img alt=\"logo.png\">", "logo.png", false},
        {"<p>src=\"logo.png\"</p>", "logo.png", false},
        {"<img src=\"logo\">", "logo", false}, // a name without a point is no image
        {"logo.png", "logo.png", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsLinkedAsImage(QString::fromLatin1(c.file), QString::fromLatin1(c.body)), c.linked) << c.body;
    QString twice = QStringLiteral("<img src=\"a.gif\"><img src=\"a.gif\">");
    QString type, id;
    // The body is changed in place, while type and id are filled in for the part's headers. Since
    // arg() replaces both %1, the check below demands the same id in the two tags.
    EXPECT_TRUE(MailInlineImage(QStringLiteral("a.gif"), twice, type, id));
    EXPECT_EQ(type, QStringLiteral("image/gif"));
    EXPECT_EQ(twice, QStringLiteral("<img src=\"cid:%1\"><img src=\"cid:%1\">").arg(id));
}

TEST_F(SMTPMailMgr, InvalidAddressesAreLeftOutAndReported)
{
    body << QStringLiteral("Text");
    mgr->AddRecipient(QStringLiteral("kein-mail"), QStringLiteral("X"));
    mgr->AddRecipient(QStringLiteral("a@example.at"), QStringLiteral("A"));
    mgr->AddCCListItem(QStringLiteral("c@example.at"), QString());
    // The line break would end the SMTP command and begin another one. The whole entry is expected
    // in invalid, and neither of its two addresses may turn up among the recipients.
    mgr->AddBCCListItem(QStringLiteral("b@example.at\r\nRCPT TO:<x@y.at>"), QString());
    mgr->AddBCCListItem(QStringLiteral("geheim@example.at"), QString());
    mgr->Send();
    const QList<ReceivedMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 1);
    // The blind copy is named to the server as a recipient, yet it must not appear in the headers
    // that every reader can see.
    EXPECT_EQ(mails[0].recipients,
              QList<QByteArray>({"<a@example.at>", "<c@example.at>", "<geheim@example.at>"}));
    QByteArray headers;
    partsOf(mails[0].data, &headers);
    EXPECT_FALSE(headers.contains("geheim")) << headers.constData();
    EXPECT_TRUE(headers.contains("\r\nCc: c@example.at\r\n")) << headers.constData();
    EXPECT_EQ(invalid, QStringList({QStringLiteral("kein-mail"), QStringLiteral("b@example.at\r\nRCPT TO:<x@y.at>")}));
    // Two recipients, one copy and two blind copies make five, so Send() reports the two rejected
    // entries to OnSend as well.
    EXPECT_EQ(sent.size(), 5); // every entry of the three lists
}

TEST_F(SMTPMailMgr, CopiesWithoutARecipientAreNotSent)
{
    mgr->AddCCListItem(QStringLiteral("c@example.at"), QString());
    mgr->AddBCCListItem(QStringLiteral("b@example.at"), QString());
    // No exception is expected either: without an entry in the recipient list the call simply
    // ends, before any OnSend.
    mgr->Send();
    EXPECT_TRUE(server.mails().isEmpty());
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(SMTPMailMgr, FailuresGiveTheDesignedMessages)
{
    mgr->AddRecipient(QStringLiteral("a@example.at"), QString());
    mgr->Host.clear();
    const QString noHost = MailTestFailure([&] { mgr->Send(); });
    EXPECT_TRUE(noHost.startsWith(QStringLiteral("Verbindung zu SMTP-Server() fehlgeschlagen:\r\nHostname fehlt!\r\n")))
        << noHost.toStdString();

    mgr->Host = QStringLiteral("127.0.0.1");
    // This relies on nothing listening on port 1 of the local machine, so that the connection is
    // refused at once.
    mgr->SetPort(1);
    const QString refused = MailTestFailure([&] { mgr->Send(); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Verbindung zu SMTP-Server(127.0.0.1) fehlgeschlagen:\r\nECurlError")))
        << refused.toStdString();

    mgr->SetPort(server.port());
    server.refusedRecipient = "a@example.at";
    const QString reply = MailTestFailure([&] { mgr->Send(); });
    EXPECT_EQ(reply, QStringLiteral("SMTP-Server(127.0.0.1) meldete:\r\n '550' No such user here"));
    // None of the three failed attempts may have called OnSend.
    EXPECT_TRUE(sent.isEmpty());

    QStringList replies;
    // With this handler set, Send() no longer throws on a refusal but passes the server's reply
    // on. The address comes empty, hence the expected text starts with the bar.
    mgr->OnSMTPReplyError = [&](const QString& a, const QString&, const QString& r) { replies << a + u'|' + r; };
    mgr->Send();
    EXPECT_EQ(replies, QStringList({QStringLiteral("|'550' No such user here")}));

    EXPECT_THROW(mgr->AddAttachment(dir.file(QStringLiteral("fehlt.pdf")), QString()), EValidationViolation);
    const QString missing = MailTestFailure([&] { mgr->AddAttachment(dir.file(QStringLiteral("fehlt.pdf")), QString()); });
    EXPECT_EQ(missing, QStringLiteral("Datei '%1' nicht gefunden.").arg(dir.file(QStringLiteral("fehlt.pdf"))));
    // A missing file is turned down when it is added, not at sending, and leaves no entry behind.
    EXPECT_TRUE(mgr->Attachments.empty());
}

TEST_F(SMTPMailMgr, NoLoginIsEverSentWithoutTLS)
{
    mgr->Username = QStringLiteral("mahnwesen");
    mgr->Password = QStringLiteral("Geheim-4711");
    mgr->AddRecipient(QStringLiteral("a@example.at"), QString());
    // Three encryption modes with and without SASL give six attempts. Each has to fail before the
    // login, because the test server must count no authentication at all.
    for (TSMTPEncryption e : {smNoEncryption, smAutoEncryption, smMandatoryEncryption}) {
        for (bool sasl : {false, true}) {
            mgr->SetEncryption(e);
            mgr->SetUseSASL(sasl);
            const QString message = MailTestFailure([&] { mgr->Send(); });
            EXPECT_TRUE(message.startsWith(QStringLiteral("Verbindung zu SMTP-Server(127.0.0.1) fehlgeschlagen:")))
                << int(e) << ": " << message.toStdString();
            EXPECT_FALSE(message.contains(QStringLiteral("Geheim")));
        }
    }
    EXPECT_EQ(server.authAttempts(), 0);
    EXPECT_TRUE(server.mails().isEmpty());
    // without a login, an offered-if-possible encryption still sends over the plain line
    mgr->Username.clear();
    mgr->SetEncryption(smAutoEncryption);
    mgr->Send();
    // The password is still set here, so an empty user name alone is enough to go without a login.
    // The count of 1 also shows that none of the six attempts above delivered a mail.
    EXPECT_EQ(server.mails().size(), 1);
}

TEST_F(SMTPMailMgr, SeparateMailsTryEveryAddressAndCollectTheErrors)
{
    body << QStringLiteral("Sehr geehrte Damen und Herren,") << QStringLiteral("Grüße");
    mgr->AddRecipient(QStringLiteral("a@example.at"), QStringLiteral("Anna"));
    mgr->AddRecipient(QStringLiteral("falsch"), QStringLiteral("F"));
    mgr->AddCCListItem(QStringLiteral("nobody@example.at"), QStringLiteral("Niemand"));
    mgr->AddBCCListItem(QStringLiteral("b@example.at"), QString());
    mgr->AddBCCListItem(QStringLiteral(" "), QString());
    server.refusedRecipient = "nobody@example.at";
    const QString message = MailTestFailure([&] { mgr->SendSeperateMails(); });
    // Each collected error ends with a comma and a space, which stay in place even when there is
    // just one.
    EXPECT_EQ(message, QStringLiteral("SMTP-Server(127.0.0.1) meldete:\r\n Bei versenden von 'nobody@example.at "
                                      "(Niemand)': ''550' No such user here', "));
    const QList<ReceivedMail> mails = server.mails();
    ASSERT_EQ(mails.size(), 2);
    EXPECT_EQ(mails[0].recipients, QList<QByteArray>({"<a@example.at>"}));
    EXPECT_EQ(mails[1].recipients, QList<QByteArray>({"<b@example.at>"}));
    QByteArray headers;
    const QList<Part> parts = partsOf(mails[1].data, &headers);
    // In a mail of its own the blind copy is the visible recipient.
    EXPECT_TRUE(headers.contains("\r\nTo: b@example.at\r\n")) << headers.constData();
    ASSERT_EQ(parts.size(), 1);
    // A character set that mail readers know by its name.
    EXPECT_TRUE(parts[0].headers.contains("Content-Type: text/plain; charset=UTF-8\r\n")) << parts[0].headers.constData();
    // Here sent means tried, not accepted: the refused address is in the list, whereas the invalid
    // one is missing, unlike with Send().
    EXPECT_EQ(sent, QStringList({QStringLiteral("a@example.at"), QStringLiteral("nobody@example.at"),
                                 QStringLiteral("b@example.at")}));
    EXPECT_EQ(invalid, QStringList({QStringLiteral("falsch")}));
}

TEST_F(SMTPMailMgr, EmailToPrefersTheMailProgramWhenTheUserAskedForIt)
{
    // the standard road without the dialog goes by SMTP as the main program configured it
    TSmtpSettings s;
    s.Host = QStringLiteral("127.0.0.1");
    s.Port = server.port();
    s.Security = TSmtpSecurity::None;
    s.Sender = QStringLiteral("buchhaltung@firma.at");
    SetSmtpSettings(s);

    EXPECT_TRUE(EmailTo(QStringLiteral("a@example.at"), QStringLiteral("S"), QStringLiteral("Zeile 1\r\n<Zeile 2>"),
                        nullptr, nullptr, true, true));
    // With both flags true there is one launch, and it gets the body unchanged, line break and
    // angle brackets included.
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_TRUE(desktop.calls[0].contains(QStringLiteral("Zeile 1\r\n<Zeile 2>")));

    desktop.calls.clear();
    SetMailMitOutlookHook([] { return true; });
    // With both flags false the mail goes to the SMTP server although the hook returns true. The
    // body is then sent as HTML, so the line break becomes a br tag and the angle brackets are
    // escaped.
    EXPECT_TRUE(EmailTo(QStringLiteral("a@example.at"), QStringLiteral("S"), QStringLiteral("Zeile 1\r\n<Zeile 2>"),
                        nullptr, nullptr, false, false));
    ASSERT_EQ(server.mails().size(), 1);
    QByteArray headers;
    const QList<Part> parts = partsOf(server.mails()[0].data, &headers);
    ASSERT_EQ(parts.size(), 1);
    EXPECT_TRUE(parts[0].headers.contains("text/html"));
    EXPECT_TRUE(parts[0].content.contains("Zeile 1<br>&lt;Zeile 2&gt;")) << parts[0].content.constData();

    // the mail program failing: the standard road takes over with the plain body
    desktop.exitCode = 3;
    // Both launches end with code 3. The first failure only leads on to the second launch, and it
    // takes the second to raise EMailError.
    EXPECT_THROW(EmailTo(QStringLiteral("a@example.at"), QStringLiteral("S"), QStringLiteral("Text"), nullptr, nullptr, true,
                         false),
                 EMailError);
    // The list was last emptied before the SMTP mail, so a count of two also proves that that mail
    // started no program.
    ASSERT_EQ(desktop.calls.size(), 2);
    EXPECT_EQ(desktop.calls[0].at(0), QStringLiteral("xdg-email"));
    EXPECT_TRUE(desktop.calls[1].contains(QStringLiteral("Text")));
}

} // namespace
