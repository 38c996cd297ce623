// A voucher's PDF from the document-archive server: the request names archive and barcode as
// sent values only, the file appears only when a whole PDF arrived, and one already there is
// not asked for again.

#include "app/services/BelegPdfAbruf.h"

#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrlQuery>

using qktest::HttpReply;
using qktest::HttpRequest;

namespace {

// The barcode in the text makes each document distinct, and the 3000 filler bytes make it long
// enough to be cut off in the middle.
QByteArray pdfVon(const QString& barcode) { return "%PDF-1.4\n% " + barcode.toUtf8() + "\n" + QByteArray(3000, 'x') + "\n%%EOF\n"; }

QByteArray lesen(const QString& datei) { return qktest::readAll(datei); }

// The archive's answers by barcode; every request kept.
class BelegPdfAbrufTest : public ::testing::Test {
protected:
    // Declared before the server because the server's handler reads it; members are destroyed in
    // reverse order, so the answers outlive the server.
    std::map<QString, HttpReply> antworten;
    qktest::LoopbackHttpServer server {[this](const HttpRequest& r) {
        const QString target = QString::fromLatin1(r.target);
        const QUrlQuery q(target.section(u'?', 1));
        if (target.section(u'?', 0, 0) != QLatin1String("/avclient/BelegPDF.pl"))
            return HttpReply(404, "<html>Not Found</html>");
        // Looked up by the decoded value, so a barcode that was escaped wrongly on the way finds
        // no entry and gets a 404.
        auto it = antworten.find(q.queryItemValue(QStringLiteral("barcode"), QUrl::FullyDecoded));
        return it == antworten.end() ? HttpReply(404, "<html>Not Found</html>") : it->second;
    }};
    qktest::TempFolder tmp;
    QString host() const { return server.address() + QStringLiteral("/avclient/"); }
    // Lists files of whatever ending, not just ".pdf", so a partial download left under another
    // name would show up too.
    QStringList pdfsImOrdner() const { return QDir(tmp.path()).entryList(QDir::Files); }
};

TEST_F(BelegPdfAbrufTest, ThePdfOfABarcodeIsWrittenWholeAndNotAskedForAgain)
{
    // Unescaped, this barcode would end at "ER 7" and bring a second "archiv" parameter with it.
    const QString barcode = QStringLiteral("ER 7&archiv=fremd");
    antworten[barcode] = HttpReply(200, pdfVon(barcode), "application/pdf");
    TBelegPdfAbruf abruf(host(), QStringLiteral("belege 2027"));
    const QString ziel = tmp.file(TBelegPdfAbruf::DateiName(barcode));
    // True means the document was fetched now; false, as in the second call below, means the file
    // was already there.
    EXPECT_TRUE(abruf.Holen(barcode, ziel));
    EXPECT_EQ(lesen(ziel), pdfVon(barcode));
    ASSERT_EQ(server.requests().size(), 1);
    // The barcode's "&" and "=" stay inside its value: the archive reads exactly three parameters.
    const QUrlQuery q(QString::fromLatin1(server.requests()[0].target).section(u'?', 1));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("archiv"), QUrl::FullyDecoded), QStringLiteral("belege 2027"));
    EXPECT_EQ(q.queryItemValue(QStringLiteral("barcode"), QUrl::FullyDecoded), barcode);
    EXPECT_TRUE(q.hasQueryItem(QStringLiteral("description_for_vozi")));
    EXPECT_EQ(q.queryItems().size(), 3);
    EXPECT_EQ(server.requests()[0].method, "GET");

    // A second export finds the file and leaves it.
    EXPECT_FALSE(abruf.Holen(barcode, ziel));
    // Still the one request from before: the existing file is found without asking the server.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(pdfsImOrdner(), QStringList {TBelegPdfAbruf::DateiName(barcode)});
}

TEST_F(BelegPdfAbrufTest, AFailedDownloadNamesTheDocumentAndLeavesNoFile)
{
    HttpReply abgebrochen(200, pdfVon(QStringLiteral("ER3")), "application/pdf");
    // The reply announces success and the right type but breaks off after 1000 bytes of a body of
    // more than 3000, so the status alone must not count as a whole document.
    abgebrochen.breakAfter = 1000;
    // Status 200 with an HTML page: the content has to be checked, not only the status. ER1 gets
    // no entry at all and so runs into the handler's 404.
    antworten[QStringLiteral("ER2")] = HttpReply(200, "<html>Beleg nicht gefunden</html>", "text/html");
    antworten[QStringLiteral("ER3")] = abgebrochen;
    antworten[QStringLiteral("ER4")] = HttpReply(500, "Fehler");
    struct Fall {
        const char* barcode;
        const char* meldung;
    };
    // Only the start of each message is compared. For ER3 it ends after the colon, because the
    // text for a broken connection comes from the network layer.
    for (const Fall& f : {Fall {"ER1", "Der Beleg ER1 konnte nicht vom Belegarchiv geladen werden: HTTP 404"},
                          Fall {"ER2", "Der Beleg ER2 konnte nicht vom Belegarchiv geladen werden: die Antwort ist kein PDF."},
                          Fall {"ER3", "Der Beleg ER3 konnte nicht vom Belegarchiv geladen werden: "},
                          Fall {"ER4", "Der Beleg ER4 konnte nicht vom Belegarchiv geladen werden: HTTP 500"}}) {
        SCOPED_TRACE(f.barcode);
        TBelegPdfAbruf abruf(host(), QStringLiteral("belege"));
        const QString barcode = QString::fromLatin1(f.barcode);
        try {
            abruf.Holen(barcode, tmp.file(barcode + QStringLiteral(".pdf")));
            ADD_FAILURE() << "no error";
        } catch (const EBelegPdfAbruf& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QString::fromLatin1(f.meldung))) << e.what();
        }
        // Nothing a later export would skip as the document.
        EXPECT_TRUE(pdfsImOrdner().isEmpty()) << pdfsImOrdner().join(u' ').toStdString();
    }
    // The archive answers again: the next export fetches the document.
    antworten[QStringLiteral("ER1")] = HttpReply(200, pdfVon(QStringLiteral("ER1")), "application/pdf");
    // The failures above left nothing behind that would stand in the way, so ER1 is requested
    // again and now counts as fetched.
    TBelegPdfAbruf abruf(host(), QStringLiteral("belege"));
    EXPECT_TRUE(abruf.Holen(QStringLiteral("ER1"), tmp.file(QStringLiteral("ER1.pdf"))));
    EXPECT_EQ(lesen(tmp.file(QStringLiteral("ER1.pdf"))), pdfVon(QStringLiteral("ER1")));
}

TEST(BelegPdfAbrufName, ABarcodeNeverLeadsOutOfTheFolder)
{
    // Path separators, line breaks and characters such as : * ? < > | and the quote each become
    // one underscore, while spaces and umlauts stay. Dots stay within a longer name, but a name
    // made only of dots loses them: ".." gives "__.pdf".
    const std::pair<const char*, const char*> faelle[] = {
        {"ER12", "ER12.pdf"},        {"ER 12", "ER 12.pdf"},   {"../../etc/passwd", ".._.._etc_passwd.pdf"},
        {"a\\b:c*d?e", "a_b_c_d_e.pdf"}, {"..", "__.pdf"},         {".", "_.pdf"},
        {"x\ny", "x_y.pdf"},         {"Büro<1>|\"", "Büro_1___.pdf"},
    };
    for (const auto& [barcode, name] : faelle)
        EXPECT_EQ(TBelegPdfAbruf::DateiName(QString::fromUtf8(barcode)), QString::fromUtf8(name)) << barcode;
}

TEST(BelegPdfAbrufUrl, TheRequestIsTheHostsScriptWithArchiveAndBarcode)
{
    // A host with a closing slash is used as it is, and the description parameter is sent even
    // though its value is empty.
    EXPECT_EQ(TBelegPdfAbruf(QStringLiteral("http://archiv:8080/perl/avclient/"), QStringLiteral("belege")).Url(QStringLiteral("RE-1")),
              QStringLiteral("http://archiv:8080/perl/avclient/BelegPDF.pl?archiv=belege&barcode=RE-1&description_for_vozi="));
    // The missing slash after the host is added. "#" must become %23, as it would otherwise begin
    // the fragment and cut the barcode to "R/1"; the space becomes %20, not a plus sign.
    EXPECT_EQ(TBelegPdfAbruf(QStringLiteral("http://archiv"), QStringLiteral("a b")).Url(QStringLiteral("R/1#2")),
              QStringLiteral("http://archiv/BelegPDF.pl?archiv=a%20b&barcode=R%2F1%232&description_for_vozi="));
}

} // namespace
