/*
 * Runs TArchivistaMgr against a small archive server on the local machine and checks both ends:
 * what the caller gets back and which request lines the server received. The fixture writes the
 * server's address into an INI file in a temporary folder, and manager() builds a manager from
 * that file, so the file has to be right before the manager is made. The server answers from its
 * docs map unless a test sets special, whose reply then takes precedence. Many tests compare whole
 * request lines or their number, so parameter order and extra requests count as changes in
 * behaviour.
 */
#include "app/services/archive/Archivista.h"

#include "app/services/archive/tests/ArchivTestSupport.h"
#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitDebugUtils.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QSslSocket>
#include <QtTest/QTest>

using archivtest::Antwort;
using archivtest::Attribute;
using archivtest::BelegXml;
using archivtest::Dokument;
using qktest::HttpReply;

class ArchivistaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeIni(server.basisURL());
        // Lines may arrive on another thread than the one running the test, so they are added
        // under the lock that debug() also takes.
        SetDebuggerReceiver([this](const QString& line) {
            QMutexLocker lock(&debugMutex);
            debugLines << line;
        });
    }
    // The receiver captures this. Left in place, a later debug line would write into the members
    // of a destroyed fixture.
    void TearDown() override { SetDebuggerReceiver(nullptr); }

    // Replaces the whole file, with extra continuing the [Default] section. A test that needs
    // another address calls this again and makes its manager afterwards.
    void writeIni(const QString& basisURL, const QString& extra = QString())
    {
        QFile f(tmp.file(QStringLiteral("Belegarchiv.ini")));
        // ASSERT_TRUE leaves the function with a plain return, so it works only in a function
        // without a result, and the calling test goes on after a failure here.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Default]\r\nBasisURL=" + basisURL + "\r\n" + extra).toUtf8());
    }
    // Each call gives a new manager with an empty cache. The product id and the user "anna" turn
    // up again in the expected request lines as prodid and benutzer.
    std::unique_ptr<TArchivistaMgr> manager()
    {
        auto mgr = std::make_unique<TArchivistaMgr>(QStringLiteral("VADED24"), false, tmp.file(QStringLiteral("Belegarchiv.ini")));
        mgr->Benutzername = [] { return QStringLiteral("anna"); };
        return mgr;
    }
    QStringList debug()
    {
        // The copy is made under the lock, so tests can filter the lines while more are being
        // added.
        QMutexLocker lock(&debugMutex);
        return debugLines;
    }
    // The message of the error the call raises (empty when it raises none).
    template <class F>
    static QString errorOf(F&& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            // Only Exception and its descendants are turned into text; anything else leaves the
            // helper and fails the test.
            return e.Message();
        }
        return QString();
    }

    qktest::TempFolder tmp;
    archivtest::ArchivServer server;
    QMutex debugMutex;
    QStringList debugLines;
};


TEST_F(ArchivistaTest, FetchesADocumentByBarcodeWithTheDesignedRequest)
{
    server.add(Dokument(QStringLiteral("4711"), QStringLiteral("RE000123")));
    auto mgr = manager();
    TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(QStringLiteral("RE000123"));
    ASSERT_TRUE(beleg);
    EXPECT_EQ(beleg->AkteNr(), QStringLiteral("4711"));
    // Comparing the complete list also proves that one lookup sends one request. It has to come
    // before the unknown barcode below, which adds a line of its own.
    EXPECT_EQ(server.lines(),
              QStringList { QStringLiteral("GET /perl/avclient/BelegInfo.pl?prodid=VADED24&archiv=archivista&barcode=RE000123&extended=0&protokoll=1") });
    EXPECT_FALSE(mgr->BelegByExterneUID(QStringLiteral("RE999999"))) << "an unknown barcode gives no document";
}

TEST_F(ArchivistaTest, CacheKeepsTheLastFiveAndHeldDocumentsStayUsable)
{
    // Six documents are one more than the cache holds, so loading RE6 pushes out RE1, the first
    // one loaded.
    for (int i = 1; i <= 6; ++i)
        server.add(Dokument(QString::number(i), QStringLiteral("RE%1").arg(i)));
    auto mgr = manager();
    TArchivistaBelegPtr first = mgr->BelegByExterneUID(QStringLiteral("RE1"));
    for (int i = 2; i <= 6; ++i)
        mgr->BelegByExterneUID(QStringLiteral("RE%1").arg(i));
    EXPECT_EQ(mgr->CacheCount(), 5);
    EXPECT_FALSE(mgr->BelegByExterneUIDCached(QStringLiteral("RE1"), true)) << "the oldest was dropped";
    EXPECT_TRUE(mgr->BelegByExterneUIDCached(QStringLiteral("re6"), true)) << "barcodes compare without case";
    // The pointer taken before RE1 was dropped still gives its values and pages: the cache shares
    // ownership and does not end a document that a caller holds.
    EXPECT_EQ(first->Barcode(), QStringLiteral("RE1"));
    EXPECT_EQ(first->Seiten().GetCount(), 2);
    const int before = server.lines().size();
    EXPECT_FALSE(mgr->BelegByExterneUIDCached(QStringLiteral("RE1"), true));
    EXPECT_EQ(server.lines().size(), before) << "only_from_cache sends nothing";
    // With false the same call falls back to the server when the cache has no match, which costs
    // exactly one request.
    EXPECT_TRUE(mgr->BelegByExterneUIDCached(QStringLiteral("RE1"), false));
    EXPECT_EQ(server.lines().size(), before + 1);
}

TEST_F(ArchivistaTest, LoadingACachedBarcodeReplacesTheCachedDocument)
{
    server.add(Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
    auto mgr = manager();
    TArchivistaBelegPtr old = mgr->BelegByExterneUID(QStringLiteral("RE1"));
    // The change is made behind the manager's back. BelegByExterneUID asks the server even for a
    // cached barcode, so the next call sees it.
    server.docs[QStringLiteral("1")]["FBBelegnummer"] = QStringLiteral("neu");
    TArchivistaBelegPtr fresh = mgr->BelegByExterneUID(QStringLiteral("RE1"));
    EXPECT_EQ(mgr->CacheCount(), 1);
    const int before = server.lines().size();
    // The cache hands out the very object loaded last, not an equal copy, and sends nothing. The
    // older object is not refreshed and keeps its empty number.
    EXPECT_EQ(mgr->BelegByExterneUIDCached(QStringLiteral("RE1"), false), fresh);
    EXPECT_EQ(server.lines().size(), before);
    EXPECT_EQ(old->FIBUBelegnummer(), QString());
}

TEST_F(ArchivistaTest, ListSearchAndQuickSearch)
{
    // Three documents: RE1 and RE3 are of type ER and assignable, RE2 is of type AR and not
    // assignable. The counts below follow from this.
    Attribute a = Dokument(QStringLiteral("1"), QStringLiteral("RE1"));
    a["FBBelegart"] = QStringLiteral("ER");
    server.add(a);
    a = Dokument(QStringLiteral("2"), QStringLiteral("RE2"));
    a["FBBelegart"] = QStringLiteral("AR");
    a["MDzuordenbar"] = QStringLiteral("0");
    server.add(a);
    a = Dokument(QStringLiteral("3"), QStringLiteral("RE3"));
    a["FBBelegart"] = QStringLiteral("ER");
    server.add(a);
    auto mgr = manager();

    TArchivistaBelege list = mgr->BelegeByExterneUID(QStringLiteral("RE3,RE1"));
    ASSERT_EQ(list.size(), 2u);
    // The result keeps the order of the request, RE3 before RE1, and the documents of a list also
    // go into the cache.
    EXPECT_EQ(list[0]->Barcode(), QStringLiteral("RE3"));
    EXPECT_TRUE(mgr->BelegByExterneUIDCached(QStringLiteral("RE1"), true));

    // Emptied first, so that the count of 0 after the search shows that the search added nothing.
    mgr->ClearBelegeCache();
    TArchivistaBelege found = mgr->BelegSuche(zbsAlle, QStringLiteral("ER, AR"), true, false);
    EXPECT_EQ(found.size(), 3u);
    // The blank in "ER, AR" is dropped and the comma encoded. zbsAlle adds no filter parameter at
    // all.
    EXPECT_EQ(server.lines().last(),
              QStringLiteral("GET /perl/avclient/BelegSuche.pl?prodid=VADED24&archiv=archivista&documententyp=ER%2CAR&nur_fibu_belegarten=True"));
    EXPECT_EQ(mgr->CacheCount(), 0) << "a search without cache leaves the cache alone";
    found = mgr->BelegSuche(zbsJa, QString(), false, true);
    EXPECT_EQ(found.size(), 2u);
    // An empty type list is still sent as an empty documententyp. RE2 is filtered out, so two
    // documents are found, and this time both are cached.
    EXPECT_TRUE(server.lines().last().endsWith(QStringLiteral("&documententyp=&zuordenbar=True&nur_fibu_belegarten=False")));
    EXPECT_EQ(mgr->CacheCount(), 2);

    // The quick search returns only barcodes in one text, each followed by a comma, including the
    // last. Code that splits this text gets an empty entry at the end; no match gives an empty
    // text.
    EXPECT_EQ(mgr->BelegSucheQuick(zbsAlle, QStringLiteral("ER"), false), QStringLiteral("RE1,RE3,"));
    EXPECT_EQ(mgr->BelegSucheQuick(zbsAlle, QStringLiteral("XX"), false), QString());
}

TEST_F(ArchivistaTest, SearchFilterParameters)
{
    struct Case {
        TZuordenbarStatus status;
        const char* filter;
    };
    // The filter text stands between documententyp and nur_fibu_belegarten, so comparing the end
    // of the line also checks its position. The server holds no documents here; only the request
    // matters.
    const Case cases[] = {
        { zbsAlle, "" }, { zbsJa, "&zuordenbar=True" }, { zbsNein, "&zuordenbar=False" },
        { zbsOhneBarcode, "&ohnebarcode=True" }, { zbsMehrfach, "&mehrfach=True" },
        { zbsZahlungFreigabeJa, "&zahlungsfreigabe=True" }, { zbsStammdatenBelege, "&nur_nicht_fibu_belegarten=True" },
        { zbsBezahltJa, "&bezahlt=True" },
    };
    auto mgr = manager();
    for (const Case& c : cases) {
        mgr->BelegSuche(c.status, QStringLiteral("ER"), false, false);
        EXPECT_TRUE(server.lines().last().endsWith(QStringLiteral("&documententyp=ER%1&nur_fibu_belegarten=False").arg(QString::fromLatin1(c.filter))))
            << server.lines().last().toStdString();
    }
}

TEST_F(ArchivistaTest, UpdateStoresTheChangedFieldsOnTheServer)
{
    server.add(Dokument(QStringLiteral("4711"), QStringLiteral("RE000123")));
    auto mgr = manager();
    TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(QStringLiteral("RE000123"));
    ASSERT_TRUE(beleg);
    beleg->SetFIBUBelegnummer(QStringLiteral("4711"));
    beleg->SetFIBUgebucht(true);
    beleg->SetFIBUBuchungstext(QStringLiteral("Büromaterial & Porto"));
    beleg->Save();
    // The comparison stops before the title's value, whose encoding is checked through what the
    // server stored. The title follows the number directly although the booked flag was set before
    // it: fields go out in their own order, not in the order of the setter calls.
    EXPECT_TRUE(server.lines().last().startsWith(
        QStringLiteral("GET /perl/avclient/BelegUpdate.pl?prodid=VADED24&archiv=archivista&barcode=RE000123&uv_FBBelegnummer=4711&uv_Titel=")));
    const archivtest::Attribute& stored = server.docs[QStringLiteral("4711")];
    EXPECT_EQ(stored.value("FBBelegnummer"), QStringLiteral("4711"));
    EXPECT_EQ(stored.value("FBgebucht"), QStringLiteral("1"));
    EXPECT_EQ(stored.value("Titel"), QStringLiteral("Büromaterial & Porto"));
    // Saving does not take over the new values as received texts, so a second Save on the same
    // object would send the same fields again. Loading by barcode gives an object that starts from
    // the stored state.
    EXPECT_TRUE(beleg->HasChanges()) << "received texts stay until the document is loaded again";
    TArchivistaBelegPtr again = mgr->BelegByExterneUID(QStringLiteral("RE000123"));
    EXPECT_TRUE(again->FIBUgebucht());
    EXPECT_EQ(again->FIBUBuchungstext(), QStringLiteral("Büromaterial & Porto"));
}

TEST_F(ArchivistaTest, DeletesOnlyDeletableDocuments)
{
    server.add(Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
    Attribute booked = Dokument(QStringLiteral("2"), QStringLiteral("RE2"));
    booked["FBgebucht"] = QStringLiteral("1");
    server.add(booked);
    auto mgr = manager();
    mgr->BelegLoeschen(QStringLiteral("1"));
    // Asked with count because the index operator of a map would add the missing entry.
    EXPECT_EQ(server.docs.count(QStringLiteral("1")), 0u);
    EXPECT_EQ(server.lines().last(), QStringLiteral("GET /perl/avclient/BelegLoeschen.pl?prodid=VADED24&archiv=archivista&akte=1"));
    // A second attempt fails at finding the document, so the caller gets a message of the manager
    // with the file number in it.
    EXPECT_EQ(errorOf([&] { mgr->BelegLoeschen(QStringLiteral("1")); }), QStringLiteral("TArchivistaMgr.BelegLoeschen: Akte(1) nicht gefunden."));
    // The booked document is refused by the rule of Loeschbar, and the check below makes sure that
    // it is still on the server.
    EXPECT_EQ(errorOf([&] { mgr->BelegLoeschen(QStringLiteral("2")); }),
              QStringLiteral("TArchivistaMgr.BelegLoeschen: Akte(2) kann nicht gelöscht werden."));
    EXPECT_EQ(server.docs.count(QStringLiteral("2")), 1u);
}

TEST_F(ArchivistaTest, ServerErrorsReachTheUserWithTheArchivePrefix)
{
    struct Case {
        const char* what;
        HttpReply reply;
        QString message;
    };
    // The body of a failed answer becomes the message; with an empty body the status line takes
    // its place. A 204 is an error although it is a success code in HTTP, and a 200 is one when
    // its body contains a WEBRESULT element. Only the first two rows have the line break after the
    // prefix.
    const Case cases[] = {
        { "protocol error", { 500, "Skriptfehler" }, QStringLiteral("Veltara Belegarchiv: \n\rSkriptfehler") },
        { "not found", { 404, "" }, QStringLiteral("Veltara Belegarchiv: \n\rHTTP/1.1 404") },
        { "no content", { 204, "" }, QStringLiteral("Veltara Belegarchiv: NON Sucessfull HTTP Response (204): ") },
        { "script error", { 200, "<html><WEBRESULT>Fehler in Zeile 3</WEBRESULT></html>" },
          QStringLiteral("Veltara Belegarchiv: <html><WEBRESULT>Fehler in Zeile 3</WEBRESULT></html>") },
    };
    for (const Case& c : cases) {
        server.special = [&c](const QString&, const QUrlQuery&) { return std::optional<HttpReply>(c.reply); };
        auto mgr = manager();
        try {
            mgr->BelegByExterneUID(QStringLiteral("RE1"));
            ADD_FAILURE() << c.what << " raised nothing";
        } catch (const ELoggedException& e) {
            EXPECT_EQ(e.Message(), c.message) << c.what;
        }
        // A failed request must leave no entry behind, or a later cached lookup would return it.
        EXPECT_EQ(mgr->CacheCount(), 0) << c.what;
    }
}

TEST_F(ArchivistaTest, NoAnswerInTimeAndNoServerAreReported)
{
    // The reply is held back for 3000 ms while the manager waits one second, so the read limit
    // ends the call.
    server.special = [](const QString&, const QUrlQuery&) { return std::optional<HttpReply>(HttpReply { 200, Antwort({}), {}, 3000 }); };
    auto mgr = manager();
    mgr->ReadTimeoutSeconds = 1;
    QElapsedTimer timer;
    timer.start();
    const QString timeout = errorOf([&] { mgr->BelegByExterneUID(QStringLiteral("RE1")); });
    EXPECT_TRUE(timeout.startsWith(QStringLiteral("Veltara Belegarchiv: "))) << timeout.toStdString();
    // Staying below 2900 ms proves that the limit ended the call and not the late answer.
    EXPECT_LT(timer.elapsed(), 2900);
    // errorOf yields only the text, so the call is repeated to check the type of the error.
    EXPECT_THROW(mgr->BelegByExterneUID(QStringLiteral("RE1")), EArchivistaConnectTimeout);

    // A port nobody listens on: the connection is refused at once.
    quint16 freePort = 0;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of the block,
        // before the address is used.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    writeIni(QStringLiteral("http://127.0.0.1:%1/perl/avclient").arg(freePort));
    auto offline = manager();
    const QString refused = errorOf([&] { offline->BelegSuche(zbsAlle, QString(), false, false); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Veltara Belegarchiv: "))) << refused.toStdString();
    // The prefix "Veltara Belegarchiv: " has 21 characters, so a longer message means that a
    // reason follows it.
    EXPECT_GT(refused.size(), 21);
}

TEST_F(ArchivistaTest, AnswersInAnEightBitCharacterSetKeepTheirUmlauts)
{
    // One byte per umlaut, as in ISO-8859-1. Every required attribute is listed, mostly empty,
    // because a missing one would raise an error before the title could be compared.
    const QByteArray latin1 = "<antwort><meldung><belege><beleg Akte=\"1\" Barcode=\"RE1\" Seiten=\"0\" MDzuordenbar=\"1\" "
                              "MDzuordenbarGrund=\"\" Datum=\"\" FBBelegart=\"\" FBBelegdatum=\"\" FBBelegnummer=\"\" FBBrutto=\"0\" "
                              "FBKonto=\"\" Titel=\"B\xfcro \xe4\xf6\" FBgebucht=\"0\" FBmehrfach=\"0\" FBGKonto=\"\" FBMandant=\"0\"/>"
                              "</belege></meldung></antwort>";
    struct Case {
        const char* type;
        QByteArray body;
    };
    // The character set is taken from the header, with or without quotes, and from the XML
    // declaration when the header names none. The last row sends the same text as UTF-8 and must
    // read the same.
    const Case cases[] = {
        { "text/xml; charset=ISO-8859-1", latin1 },
        { "text/xml; charset=\"windows-1252\"", latin1 },
        { "text/xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + latin1 },
        { "text/xml; charset=utf-8", QString::fromLatin1(latin1).toUtf8() },
    };
    for (const Case& c : cases) {
        server.special = [&c](const QString&, const QUrlQuery&) { return std::optional<HttpReply>(HttpReply(200, c.body, c.type)); };
        // The manager is a temporary that ends with this statement, so the document is read after
        // its manager has gone.
        TArchivistaBelegPtr beleg = manager()->BelegByExterneUID(QStringLiteral("RE1"));
        ASSERT_TRUE(beleg) << c.type;
        EXPECT_EQ(beleg->FIBUBuchungstext(), QStringLiteral("Büro äö")) << c.type;
    }
}

TEST_F(ArchivistaTest, HttpsRefusesAServerWhoseCertificateIsNotTrusted)
{
    QString why;
    std::optional<QSslConfiguration> tls = qktest::SelfSignedTls(tmp.path(), why);
    // Where no certificate can be made, the test is skipped with the reason instead of failing.
    if (!tls)
        GTEST_SKIP() << why.toStdString();
    qktest::LoopbackHttpServer secure([](const qktest::HttpRequest&) { return HttpReply(200, Antwort({})); }, &*tls);
    writeIni(secure.address() + QStringLiteral("/perl/avclient"));
    auto mgr = manager();
    const QString message = errorOf([&] { mgr->BelegByExterneUID(QStringLiteral("RE1")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Veltara Belegarchiv: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("certificate"), Qt::CaseInsensitive)) << message.toStdString();
    // The refusal has to come during the TLS handshake. A request that reached the server would
    // already have handed over its address and parameters.
    EXPECT_TRUE(secure.requests().isEmpty()) << "nothing was sent to the untrusted server";
}

TEST_F(ArchivistaTest, UnreadableAnswerGivesNothingWithoutError)
{
    // Status 200 with a body that is no XML is not treated as an error: a lookup gives a null
    // pointer and a search an empty list, so callers cannot tell this from "nothing found".
    server.special = [](const QString&, const QUrlQuery&) { return std::optional<HttpReply>(HttpReply { 200, "kein <xml" }); };
    auto mgr = manager();
    EXPECT_FALSE(mgr->BelegByExterneUID(QStringLiteral("RE1")));
    EXPECT_TRUE(mgr->BelegSuche(zbsAlle, QString(), false, false).empty());
}

TEST_F(ArchivistaTest, RequestLogGoesToTheDebuggerAndOnlyWithLogToTheFileWithoutCredentials)
{
    server.add(Dokument(QStringLiteral("1"), QStringLiteral("RE1")));
    // The user and password are put into the address itself; the rest of the test follows where
    // they go and where they must not appear.
    writeIni(server.basisURL().replace(QStringLiteral("http://"), QStringLiteral("http://archivuser:archivpass@")));
    auto mgr = manager();
    mgr->BelegByExterneUID(QStringLiteral("RE1"));
    EXPECT_TRUE(mgr->LogFileName().isEmpty()) << "no log file while the log is off";
    const QStringList lines = debug().filter(QStringLiteral("Mgr.BelegByURL"));
    // One request gives two lines, one with GET when it is sent and one with the status 200 when
    // the answer is there.
    ASSERT_EQ(lines.size(), 2);
    const QRegularExpression form(QStringLiteral(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d,\d{3};(GET|200);      Mgr.BelegByURL;"http://127\.0\.0\.1:\d+/perl/avclient/BelegInfo\.pl\?.*"$)"));
    for (const QString& line : lines)
        EXPECT_TRUE(form.match(line).hasMatch()) << line.toStdString();
    const QList<qktest::HttpRequest> requests = server.requests();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last().Header("Authorization"), "Basic " + QByteArray("archivuser:archivpass").toBase64())
        << "credentials in the address go as basic authentication";

    // The log is switched on in the running manager and applies from the next request; the first
    // request stays out of the file.
    mgr->Config().SetLog(true);
    mgr->BelegByExterneUID(QStringLiteral("RE1"));
    const QString logName = mgr->LogFileName();
    ASSERT_FALSE(logName.isEmpty());
    EXPECT_TRUE(QFileInfo(logName).fileName().startsWith(QStringLiteral("BALOG")));
    EXPECT_TRUE(logName.endsWith(QStringLiteral(".txt")));
    QFile log(logName);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray roh = log.readAll();
    const QString text = QString::fromUtf8(roh);
    // Two line ends mean that the file has only the pair of lines from the second request. The
    // file is read as raw bytes, so CR LF and the encoding mark can be compared exactly.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 2);
    // The lines the debugger saw, each ending in CR LF, after the mark of the encoding.
    const QStringList debugZeilen = debug().filter(QStringLiteral("Mgr.BelegByURL")).mid(2);
    ASSERT_EQ(debugZeilen.size(), 2);
    EXPECT_EQ(roh, "\xef\xbb\xbf" + (debugZeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    for (const QString& line : debug())
        EXPECT_FALSE(line.contains(QStringLiteral("archivpass"))) << line.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("archivpass")));
    // The manager ends before its log file is removed, so it can neither write to it nor hold it
    // open.
    mgr.reset();
    QFile::remove(logName);
}

TEST_F(ArchivistaTest, LinkedDocumentsAddTheirPagesByBarcodePrefix)
{
    server.add(Dokument(QStringLiteral("10"), QStringLiteral("RE10")));
    // Only LS55 meets both conditions, being a child and having a listed prefix. XY66 has another
    // prefix, RE77 is a parent although its prefix fits, and the last entry has no barcode to
    // compare. This gives 2 own pages plus 3, the 5 expected below.
    server.relationen[QStringLiteral("RE10")] = QStringLiteral(
        "<belegrelationen>"
        "<belegrelation MDRelation_Typ=\"child\"><beleg Barcode=\"LS55\" Akte=\"55\" Seiten=\"3\"/></belegrelation>"
        "<belegrelation MDRelation_Typ=\"child\"><beleg Barcode=\"XY66\" Akte=\"66\" Seiten=\"4\"/></belegrelation>"
        "<belegrelation MDRelation_Typ=\"parent\"><beleg Barcode=\"RE77\" Akte=\"77\" Seiten=\"5\"/></belegrelation>"
        "<belegrelation MDRelation_Typ=\"child\"><beleg Akte=\"88\" Seiten=\"6\"/></belegrelation>"
        "</belegrelationen>");
    auto mgr = manager();
    mgr->VerknuepfteMitDrucken = QStringLiteral("RE,LS");
    TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(QStringLiteral("RE10"));
    ASSERT_TRUE(beleg);
    EXPECT_EQ(beleg->SeitenAnzahl(), 5);
    ASSERT_EQ(beleg->Seiten().GetCount(), 5);
    // Items 0 and 1 are the document's own pages, so item 2 is the first linked one. It names file
    // 55 as its source, while its page number continues the count of the whole document with 3.
    TArchivistaBelegSeite* linked = beleg->Seiten().Item(2);
    EXPECT_EQ(linked->Akte(), QStringLiteral("55"));
    EXPECT_EQ(linked->GetSeite(), 3);
    EXPECT_EQ(linked->GetSubDokument(), 2);
    EXPECT_TRUE(server.lines().last().endsWith(QStringLiteral("&barcode_von=RE10&barcode_bis=RE10")));

    // The asterisk accepts every child, even the one without a barcode, but still no parent. The
    // document is fetched again because the linked pages were determined under the old setting.
    mgr->VerknuepfteMitDrucken = QStringLiteral("*");
    EXPECT_EQ(mgr->BelegByAkte(QStringLiteral("10"))->SeitenAnzahl(), 2 + 3 + 4 + 6);
}

TEST_F(ArchivistaTest, PageImageLoadsOnceAndAnUnreadablePictureAsksTheUser)
{
    QImage png(4, 3, QImage::Format_RGB32);
    png.fill(Qt::blue);
    QByteArray pngData;
    QBuffer buffer(&pngData);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    server.add(Dokument(QStringLiteral("7"), QStringLiteral("RE7")));
    // Captured by reference, so the same handler can switch from a good picture to bytes that are
    // no image.
    bool broken = false;
    server.special = [&](const QString& script, const QUrlQuery&) -> std::optional<HttpReply> {
        if (script != QLatin1String("BelegBild.pl"))
            return std::nullopt;
        // Every other script returned nullopt above and is answered by the server from its
        // documents.
        return HttpReply { 200, broken ? QByteArray("kein Bild") : pngData, "image/png" };
    };
    auto mgr = manager();
    TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(QStringLiteral("RE7"));
    const int before = server.lines().size();
    const QImage* bild = beleg->Seiten().Item(1)->GetBild();
    ASSERT_TRUE(bild);
    EXPECT_EQ(bild->size(), QSize(4, 3));
    // The page keeps its picture: the second call returns the same pointer and the line count
    // rises by one only. Item 1 asks for seite=2, since the archive counts pages from 1.
    EXPECT_EQ(beleg->Seiten().Item(1)->GetBild(), bild);
    ASSERT_EQ(server.lines().size(), before + 1);
    EXPECT_TRUE(server.lines().last().contains(QStringLiteral("/BelegBild.pl?prodid=VADED24&archiv=archivista&akte=7&seite=2&protokoll=1")));

    broken = true;
    TScriptedUiScope ui;
    // The answer has to be queued before the call that asks for it. With "No" the manager raises
    // an error; with "Yes" below it returns a white sheet, so a report can go on without the
    // picture.
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie den Bericht trotzdem generieren?"), mrNo);
    // Calls the manager directly, because the page object above already holds its good picture and
    // would not ask again.
    const QString no = errorOf([&] { mgr->BelegBild(QStringLiteral("7"), 1); });
    EXPECT_TRUE(no.startsWith(QStringLiteral("Grafik kann nicht geladen werden!"))) << no.toStdString();
    ui.services.ExpectMessage(QStringLiteral("Bilder von angehängten Belegen können fehlerhaft sein."), mrYes);
    std::unique_ptr<QImage> placeholder = mgr->BelegBild(QStringLiteral("7"), 1);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->size(), QSize(1250, 1500));
    // The bottom right pixel shows that the sheet is filled to its edge; a new QImage starts with
    // undefined contents.
    EXPECT_EQ(placeholder->pixelColor(1249, 1499), QColor(Qt::white));
    // Both queued questions must have been asked, and no question may have come that was not
    // expected.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty());
}

TEST_F(ArchivistaTest, BarcodeRecognitionPostsTheImageAndReportsServerErrors)
{
    QByteArray answer = "<antwort>\n\n<meldung><barcodes><barcode><code>RE1</code><X1>1</X1></barcode>"
                        "<barcode><code>RE2</code></barcode></barcodes></meldung></antwort>";
    server.special = [&](const QString& script, const QUrlQuery&) -> std::optional<HttpReply> {
        if (script != QLatin1String("BildBarcode.pl"))
            return std::nullopt;
        return HttpReply { 200, answer };
    };
    auto mgr = manager();
    EXPECT_FALSE(mgr->BildBarcode(nullptr));
    // The length is given because the data contains a zero byte: 4 bytes up to and including it
    // plus 9 for the word make 13. Without it the array would end after "II*".
    const QByteArray image("II*\0bilddaten", 13);
    std::unique_ptr<TArchivistaBarcodes> codes = mgr->BildBarcode(&image);
    ASSERT_TRUE(codes);
    ASSERT_EQ(codes->size(), 2u);
    // The second barcode has nothing but a code, so missing coordinates must not make the entry
    // fail.
    EXPECT_EQ((*codes)[1]->Code, QStringLiteral("RE2"));
    const qktest::HttpRequest post = server.requests().last();
    EXPECT_EQ(post.method, QByteArray("POST"));
    EXPECT_TRUE(post.body.contains("name=\"test\"; filename=\"barcode.tif\""));
    EXPECT_TRUE(post.body.contains("Content-Type: image/x-tiff"));
    EXPECT_TRUE(post.body.contains(image));
    EXPECT_TRUE(post.body.contains("name=\"prodid\"\r\n\r\nVADED24"));
    EXPECT_TRUE(debug().filter(QStringLiteral("BildBarcode")).isEmpty()) << "barcode recognition writes no log lines";

    answer = "<antwort><fehler>Kein Barcode gefunden</fehler></antwort>";
    // The archive reports this failure inside a normal 200 answer. The text of the fehler element
    // becomes the error, behind the usual prefix.
    EXPECT_EQ(errorOf([&] { mgr->BildBarcode(&image); }), QStringLiteral("Veltara Belegarchiv: Kein Barcode gefunden"));
}

TEST_F(ArchivistaTest, WorkflowSendsTheUserAndReportsErrorsAndHints)
{
    // Changed between the calls below; the handler holds it by reference and answers every script
    // whose name starts with WF.
    QByteArray answer = Antwort({ BelegXml(Dokument(QStringLiteral("3"), QStringLiteral("ER3"))) });
    server.special = [&](const QString& script, const QUrlQuery&) -> std::optional<HttpReply> {
        if (!script.startsWith(QLatin1String("WF")))
            return std::nullopt;
        return HttpReply { 200, answer };
    };
    auto mgr = manager();
    TArchivistaBelegPtr next = mgr->WFGetNextBeleg(QStringLiteral("ER, AR"));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->Barcode(), QStringLiteral("ER3"));
    // A document handed out by the workflow stays out of the cache, unlike one loaded by barcode.
    EXPECT_EQ(mgr->CacheCount(), 0);
    EXPECT_EQ(server.lines().last(), QStringLiteral("GET /perl/avclient/WFNextBeleg.pl?prodid=VADED24&archiv=archivista&documententyp=ER%2CAR&benutzer=anna"));

    // A hinweis is shown to the user as a message and gives no document, while a fehler raises an
    // error and shows nothing here.
    answer = "<antwort><hinweis>Keine weiteren Belege</hinweis></antwort>";
    {
        TScriptedUiScope ui;
        ui.services.ExpectMessage(QStringLiteral("Veltara Belegarchiv: Keine weiteren Belege"), mrOk);
        EXPECT_FALSE(mgr->WFGetNextBeleg(QStringLiteral("ER")));
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    answer = "<antwort><fehler>Benutzer unbekannt</fehler></antwort>";
    EXPECT_EQ(errorOf([&] { mgr->WFResetUser(); }), QStringLiteral("Veltara Belegarchiv: Benutzer unbekannt"));
    EXPECT_EQ(server.lines().last(), QStringLiteral("GET /perl/avclient/WFResetUser.pl?prodid=VADED24&archiv=archivista&benutzer=anna"));
    // An answer without content counts as success for the calls that only reset something.
    answer = "<antwort/>";
    mgr->WFResetBeleg(QStringLiteral("ER3"));
    EXPECT_EQ(server.lines().last(), QStringLiteral("GET /perl/avclient/WFResetBeleg.pl?prodid=VADED24&archiv=archivista&barcode=ER3"));
}

TEST_F(ArchivistaTest, ServerInformationIsKeptUntilUpdated)
{
    QByteArray answer = "<antwort><meldung><system><disk dev=\"/\"><free>5</free></disk><disk dev=\"/home/data\"><free>9</free></disk>"
                        "</system></meldung></antwort>";
    server.special = [&](const QString& script, const QUrlQuery&) -> std::optional<HttpReply> {
        if (script != QLatin1String("ArchivInfo.pl"))
            return std::nullopt;
        return HttpReply { 200, answer };
    };
    auto mgr = manager();
    TArchivistaInfo* info = mgr->ArchivInfo(false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->SystemInfo->DataDisk->FreeSpace, 9);
    EXPECT_EQ(server.lines().last(), QStringLiteral("GET /perl/avclient/ArchivInfo.pl?prodid=VADED24&archiv=archivista&mit_xslt=False&mit_update=True"));
    const int before = server.lines().size();
    // The manager owns the information and returns the same pointer without a request until an
    // update is asked for.
    EXPECT_EQ(mgr->ArchivInfo(false), info);
    EXPECT_EQ(server.lines().size(), before);
    // The held information survives a failed request but not a readable answer that lacks the
    // disks. In the second case the old object is given up, so info is not used after that call.
    server.special = [](const QString&, const QUrlQuery&) { return std::optional<HttpReply>(HttpReply(503, "Wartung")); };
    EXPECT_EQ(errorOf([&] { mgr->ArchivInfo(true); }), QStringLiteral("Veltara Belegarchiv: \n\rWartung"));
    EXPECT_EQ(mgr->ArchivInfo(false), info) << "a failed request keeps the held information";
    server.special = [&](const QString&, const QUrlQuery&) { return std::optional<HttpReply>(HttpReply(200, answer)); };
    answer = "<antwort><meldung><system/></meldung></antwort>";
    EXPECT_FALSE(mgr->ArchivInfo(true)) << "an unreadable answer leaves no information";
}

TEST_F(ArchivistaTest, DisplayAddressesOfBothConnections)
{
    server.add(Dokument(QStringLiteral("12"), QStringLiteral("RE12")));
    auto mgr = manager();
    TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(QStringLiteral("RE12"));
    const QString base = server.basisURL();
    EXPECT_EQ(mgr->BelegURL(*beleg, true, QStringLiteral("2"), false), base + QStringLiteral("/BelegAnsicht.pl?archiv=archivista&barcode=RE12&ohne_focus=True&selectversion=2"));
    // The preview has its own script and takes no ohne_focus; an empty version text adds no
    // selectversion.
    EXPECT_EQ(mgr->BelegURL(*beleg, false, QString(), true), base + QStringLiteral("/BelegPreviewBuchen.pl?archiv=archivista&barcode=RE12"));
    EXPECT_EQ(mgr->BelegURLByAkte(QStringLiteral("12"), false), base + QStringLiteral("/BelegAnsicht.pl?archiv=archivista&akte=12&ohne_focus=False"));
    mgr->Config().Setpf(QStringLiteral("EXT"));
    // The doubled backslashes are C++ escapes. This form needs the file number 12, which the
    // document supplies.
    EXPECT_EQ(mgr->BelegURL(*beleg, false, QString(), false), QStringLiteral("d3:\\\\d3explorer\\idlist=12"));
    // Only the barcode is known here, so no address can be formed. The caller gets a sentence in
    // place of the address and no error, and must not open the result unseen.
    EXPECT_EQ(mgr->BelegURLQuick(QStringLiteral("RE12"), false, QString()), QStringLiteral("Funktion wird für dieses Archiv nicht unterstützt!"));
}

TEST_F(ArchivistaTest, InHouseCategoriesMapBothWays)
{
    // The index is the second digit of the sub type. Digits 0 and 3 share category 0, 1 and 4
    // share 5, and 8 and 9 have none and give -1.
    const int kategorie[] = { 0, 5, 2, 0, 5, 8, 10, 11, -1, -1 };
    for (int typ = 0; typ <= 9; ++typ)
        EXPECT_EQ(TArchivistaMgr::DokSubTyp2ToTKategorie(typ), kategorie[typ]) << typ;
    struct Case {
        int kategorie;
        int edition;
        const char* digit;
    };
    // Because two digits can share a category, the way back needs the edition: category 5 gives
    // "1" for edition 1 and "4" for edition 5. Category 4 has no digit and returns the default "d"
    // that was passed in.
    const Case cases[] = { { 0, 1, "0" }, { 0, 5, "3" }, { 5, 1, "1" }, { 5, 5, "4" }, { 2, 5, "2" },
                           { 8, 1, "5" }, { 10, 1, "6" }, { 11, 1, "7" }, { 4, 1, "d" } };
    for (const Case& c : cases)
        EXPECT_EQ(TArchivistaMgr::TKategorieToDokSubTyp2(c.kategorie, c.edition, QStringLiteral("d")), QString::fromLatin1(c.digit));
}

TEST_F(ArchivistaTest, ConstructionNeedsAProductId)
{
    try {
        // The constructor without arguments exists but does nothing except raise this error.
        TArchivistaMgr mgr;
        ADD_FAILURE() << "constructed without product id";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("TArchivistaMgr.Create: Überladenen Constructor verwenden!"));
    }
}

TEST_F(ArchivistaTest, TheFileConfigurationIsWrittenBackWhenTheManagerEnds)
{
    auto mgr = manager();
    mgr->INIConfig().SetArchiv(QStringLiteral("neu"));
    // Config() and INIConfig() are separate: a value set here applies to the running manager only,
    // while the one set above belongs to the file.
    mgr->Config().SetBelvu(QStringLiteral("nur-fuer-diesen-lauf"));
    // The file is written when the manager ends, so it has to go before the file is read. The
    // untouched BasisURL must survive the writing.
    mgr.reset();
    const TIniFile file(tmp.file(QStringLiteral("Belegarchiv.ini")));
    EXPECT_EQ(file.ReadString(QStringLiteral("Default"), QStringLiteral("Archiv"), QString()), QStringLiteral("neu"));
    EXPECT_EQ(file.ReadString(QStringLiteral("Default"), QStringLiteral("BasisURL"), QString()), server.basisURL());
    EXPECT_FALSE(file.ValueExists(QStringLiteral("Default"), QStringLiteral("Belvu"))) << "the effective configuration is never written";
}
