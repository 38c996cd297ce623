/*
 * Runs the exchange rate import against an HTTP server on the loopback address and checks which
 * rates, transactions, log lines and messages come out. A feed text goes into the server, the
 * server's address into the global FremdwaehrungskurseHost, and the import then writes into a
 * target object. Most tests use a target in memory that records the calls; the last two use a real
 * client database. The host and the standard log are shared by the whole process, so the fixture
 * resets them around each test. The remaining tests cover the XML download, print medium codes,
 * percentages, OEM text and the temporary file manager.
 */
#include "datamodel/services/ProgUtils.h"
#include "datamodel/services/VeltaraUtils.h"

#include "base/utils/LogUtils.h"
#include "tests/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QStringEncoder>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace {

// A one-document HTTP server on the loopback address.
class ProgUtilsFeedServer : public qktest::LoopbackHttpServer {
public:
    ProgUtilsFeedServer(QByteArray contentType, QByteArray body)
        : LoopbackHttpServer([type = std::move(contentType), body = std::move(body)](const qktest::HttpRequest&) {
              // The request is not looked at, so HEAD and GET get the same answer on every path.
              // An empty type adds no Content-Type header, which one of the failure cases relies
              // on.
              qktest::HttpResponse r = qktest::HttpResponse::Text(body);
              if (!type.isEmpty())
                  r.headers << std::pair<QByteArray, QByteArray>("Content-Type", type);
              return r;
          })
    {
    }
};

// The client's currencies and their rates as the import leaves them.
class ProgUtilsMemoryTarget : public IFremdkursZiel {
public:
    struct Dated {
        QString code;
        QDate ab;
        TWEHFaktor faktor;
        double kurs;
    };
    // Only codes listed here can receive a rate. JPY carries the factor for hundred units, so its
    // feed rate is divided by 100 before it is stored.
    std::map<QString, TWEHFaktor> waehrungen{{QStringLiteral("USD"), wfEins}, {QStringLiteral("JPY"), wfHundert},
                                             {QStringLiteral("CHF"), wfEins}, {QStringLiteral("GBP"), wfEins}};
    std::vector<Dated> dated;
    std::map<QString, double> undated;
    // The number of open transactions has to be 1 during every write and 0 after the import,
    // whether the day was committed or aborted.
    int open = 0, commits = 0, aborts = 0;
    // The code whose dated write throws; while it is empty, the writes of the usual codes succeed.
    QString failOn;

    void StartTransaction() override { ++open; }
    void Commit() override { --open, ++commits; }
    void Abort() override { --open, ++aborts; }
    bool FindWaehrung(const QString& code, TWEHFaktor& faktor) override
    {
        const auto it = waehrungen.find(code);
        // An unknown code leaves the caller's factor untouched.
        if (it == waehrungen.end())
            return false;
        faktor = it->second;
        return true;
    }
    void SetDatierterKurs(const QString& code, TDateTime ab, TWEHFaktor faktor, double kurs) override
    {
        EXPECT_EQ(open, 1) << "rates are written inside the day's transaction";
        // Thrown before the rate is recorded, so the failing one does not appear among the dated
        // rates.
        if (code == failOn)
            throw Exception(QStringLiteral("Satz gesperrt"));
        dated.push_back({code, ab.ToDate(), faktor, kurs});
    }
    void SetKurs(const QString& code, double kurs) override
    {
        EXPECT_EQ(open, 1);
        undated[code] = kurs;
    }
};

QByteArray progUtilsFeed(const QByteArray& days)
{
    // The days are inserted as they are, without escaping or checking, so a test can also pass
    // broken elements.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gesmes:Envelope xmlns:gesmes=\"http://www.gesmes.org/xml/2002-08-01\" "
           "xmlns=\"http://www.ecb.int/vocabulary/2002-08-01/eurofxref\">\n"
           "<gesmes:subject>Reference rates</gesmes:subject>\n<Cube>\n"
           + days + "</Cube>\n</gesmes:Envelope>\n";
}

// One day with one row for each outcome: USD and JPY are usable, XXX is no currency of the client,
// CHF has a zero rate and GBP an unreadable one. Only the first two may reach a target.
const QByteArray progUtilsDay = "<Cube time='2026-12-16'>"
                                "<Cube currency='USD' rate='1.0845'/>"
                                "<Cube currency='JPY' rate='162.50'/>"
                                "<Cube currency='XXX' rate='2.5'/>"
                                "<Cube currency='CHF' rate='0'/>"
                                "<Cube currency='GBP' rate='n/a'/>"
                                "</Cube>\n";

class ProgUtilsImport : public ::testing::Test {
protected:
    void SetUp() override { StdLog().Clear(); }
    void TearDown() override
    {
        // Put back because the host is global; a later test would otherwise ask a server that no
        // longer exists.
        FremdwaehrungskurseHost = QStringLiteral("https://www.ecb.europa.eu");
        StdLog().Clear();
    }
    QStringList logLines() const
    {
        QStringList lines;
        for (int i = 0; i < StdLog().Count(); ++i)
            lines << StdLog().GetItem(i)->text();
        return lines;
    }
    TFremdkursAnzeige silent() const
    {
        // With silent set, the outcome is read from the log instead of from the message callbacks.
        TFremdkursAnzeige a;
        a.silent = true;
        return a;
    }
};

TEST_F(ProgUtilsImport, DatedRatesOfAGoodFeed)
{
    ProgUtilsFeedServer server("text/xml", progUtilsFeed(progUtilsDay));
    ASSERT_NE(server.port(), 0);
    FremdwaehrungskurseHost = server.address();
    ProgUtilsMemoryTarget target;
    ASSERT_TRUE(ImportFremdwaehrungskurse(true, target, silent()));

    // The type is asked for first and the document fetched afterwards, both under the same path
    // appended to the host.
    EXPECT_EQ(server.requests(), (QStringList{QStringLiteral("HEAD /stats/eurofxref/eurofxref-daily.xml"),
                                              QStringLiteral("GET /stats/eurofxref/eurofxref-daily.xml")}));
    // Zero, unreadable and unknown rates leave the client as it was.
    ASSERT_EQ(target.dated.size(), 2u);
    EXPECT_EQ(target.dated[0].code, QStringLiteral("USD"));
    EXPECT_EQ(target.dated[0].ab, QDate(2026, 12, 16));
    EXPECT_EQ(target.dated[0].faktor, wfEins);
    EXPECT_DOUBLE_EQ(target.dated[0].kurs, 1.0845);
    EXPECT_EQ(target.dated[1].code, QStringLiteral("JPY"));
    EXPECT_EQ(target.dated[1].faktor, wfHundert);
    // 162.50 for a hundred units gives 1.625 for one.
    EXPECT_DOUBLE_EQ(target.dated[1].kurs, 1.625);
    EXPECT_TRUE(target.undated.empty());
    EXPECT_EQ(target.commits, 1);
    EXPECT_EQ(target.open, 0);

    EXPECT_EQ(StdLog().bezeichnung(), QStringLiteral("Fremdwährungskurse"));
    // The log shows the rate as the feed gave it, 162.500000 and not 1.625, right-aligned in 16
    // columns after the colon. Skipped currencies do not appear.
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Folgende Fremdwährungskurse vom 16.12.2026 wurden importiert:"),
                                       QStringLiteral("USD:        1.084500"), QStringLiteral("JPY:      162.500000")}));
}

TEST_F(ProgUtilsImport, UndatedRatesGoToTheCurrencyAndTheUserIsTold)
{
    ProgUtilsFeedServer server("application/xml; charset=UTF-8", progUtilsFeed(progUtilsDay));
    FremdwaehrungskurseHost = server.address();
    ProgUtilsMemoryTarget target;
    QStringList shown, waits;
    TFremdkursAnzeige a;
    a.waitText = [&](const QString& t) { waits << t; };
    // Both kinds of message go into one list with a mark in front, so the comparison below also
    // shows that no warning came along with the success.
    a.warning = [&](const QString& t) { shown << QStringLiteral("W:") + t; };
    a.information = [&](const QString& t) { shown << QStringLiteral("I:") + t; };
    ASSERT_TRUE(ImportFremdwaehrungskurse(false, target, a));
    EXPECT_TRUE(target.dated.empty());
    EXPECT_EQ(target.undated.size(), 2u);
    EXPECT_DOUBLE_EQ(target.undated[QStringLiteral("USD")], 1.0845);
    EXPECT_DOUBLE_EQ(target.undated[QStringLiteral("JPY")], 1.625);
    EXPECT_EQ(shown, QStringList{QStringLiteral("I:Die Fremdwährungskurse wurden erfolgreich importiert.")});
    EXPECT_EQ(waits.value(0), QStringLiteral("Importiere: "));
    // The progress text names every readable rate, even that of a currency the client does not
    // have and the import then skips.
    EXPECT_TRUE(waits.contains(QStringLiteral("XXX:        2.500000")));
    EXPECT_TRUE(logLines().isEmpty());
}

TEST_F(ProgUtilsImport, RatesAreRoundedHalfUpAtTheSixthDecimal)
{
    // 1.2345675 lies on the half and goes up to 1.234568. 0.8765434999 lies just below it and must
    // give 0.876543; rounding to seven decimals first would make it 0.8765435 and then 0.876544.
    // 0.0000004 becomes 0 and counts as no rate.
    ProgUtilsFeedServer server("text/xml", progUtilsFeed("<Cube time='2026-12-16'>"
                                                         "<Cube currency='USD' rate='1.2345675'/>"
                                                         "<Cube currency='GBP' rate='0.8765434999'/>"
                                                         "<Cube currency='CHF' rate='0.0000004'/>"
                                                         "</Cube>"));
    FremdwaehrungskurseHost = server.address();
    ProgUtilsMemoryTarget target;
    ASSERT_TRUE(ImportFremdwaehrungskurse(true, target, silent()));
    ASSERT_EQ(target.dated.size(), 2u) << "a rate that rounds to 0 is skipped";
    EXPECT_DOUBLE_EQ(target.dated[0].kurs, 1.234568);
    EXPECT_DOUBLE_EQ(target.dated[1].kurs, 0.876543);
}

TEST_F(ProgUtilsImport, UnusableFeedsStoreNothingAndReportTheFailure)
{
    struct Case {
        const char* what;
        QByteArray type;
        QByteArray body;
    };
    // Two cases send a perfect feed and differ only in the content type. "malformed" cuts the text
    // after 300 bytes, so the envelope is not closed. In "broken element" a valid USD rate stands
    // before the error and still must not be written.
    const Case cases[] = {
        {"empty body", "text/xml", QByteArray()},
        {"not XML", "text/html", progUtilsFeed(progUtilsDay)},
        {"no content type", QByteArray(), progUtilsFeed(progUtilsDay)},
        {"malformed", "text/xml", progUtilsFeed(progUtilsDay).left(300)},
        {"broken element", "text/xml", progUtilsFeed("<Cube time='2026-12-16'><Cube currency='USD' rate='1.1'/></Cbe>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgUtilsFeedServer server(c.type, c.body);
        FremdwaehrungskurseHost = server.address();
        ProgUtilsMemoryTarget target;
        EXPECT_FALSE(ImportFremdwaehrungskurse(true, target, silent()));
        EXPECT_TRUE(target.dated.empty());
        EXPECT_EQ(target.commits, 0);
        // The log is not cleared between the cases, so finding a single line also shows that the
        // entry of the previous case is gone.
        EXPECT_EQ(logLines(), QStringList{QStringLiteral("Der Import der Fremdwährungskurse war nicht erfolgreich!")});

        QStringList warnings;
        TFremdkursAnzeige a;
        a.warning = [&](const QString& t) { warnings << t; };
        // A success message would land in the same list and make the comparison fail.
        a.information = [&](const QString& t) { warnings << QStringLiteral("wrongly told: ") + t; };
        EXPECT_FALSE(ImportFremdwaehrungskurse(true, target, a));
        EXPECT_EQ(warnings, QStringList{QStringLiteral("Der Import der Fremdwährungskurse war nicht erfolgreich!")});
    }
}

TEST_F(ProgUtilsImport, AServerThatIsNotThereRaises)
{
    quint16 port = 0;
    {
        // The server takes a free port and gives it up at the end of the block, which leaves an
        // address where nobody listens. Such a failure raises, whereas an unusable feed only
        // returns false.
        ProgUtilsFeedServer gone("text/xml", QByteArray());
        port = gone.port();
    }
    FremdwaehrungskurseHost = QStringLiteral("http://127.0.0.1:%1").arg(port);
    ProgUtilsMemoryTarget target;
    EXPECT_THROW(ImportFremdwaehrungskurse(true, target, silent()), EHTTPError);
    EXPECT_TRUE(target.dated.empty());
}

TEST_F(ProgUtilsImport, ARecordErrorAbortsTheDayAndReachesTheCaller)
{
    // Each day is a transaction of its own. The 15th is committed; on the 16th USD is written,
    // then GBP throws and the day is aborted. The target in memory does not take back what it
    // recorded, so the counters are checked and not the rates.
    ProgUtilsFeedServer server("text/xml", progUtilsFeed("<Cube time='2026-12-15'><Cube currency='USD' rate='1.1'/></Cube>"
                                                         "<Cube time='2026-12-16'><Cube currency='USD' rate='1.2'/>"
                                                         "<Cube currency='GBP' rate='0.9'/></Cube>"));
    FremdwaehrungskurseHost = server.address();
    ProgUtilsMemoryTarget target;
    target.failOn = QStringLiteral("GBP");
    EXPECT_THROW(ImportFremdwaehrungskurse(true, target, silent()), Exception);
    EXPECT_EQ(target.commits, 1);
    EXPECT_EQ(target.aborts, 1);
    EXPECT_EQ(target.open, 0);
}

TEST_F(ProgUtilsImport, DayWithoutAReadableDateIsNotFiledUnderANullDate)
{
    // The first day's date is not in the year-month-day form of the feed. That day is left out
    // with its rate, while the next one is still imported and the call succeeds.
    ProgUtilsFeedServer server("text/xml", progUtilsFeed("<Cube time='16.12.2026'><Cube currency='USD' rate='1.1'/></Cube>"
                                                         "<Cube time='2026-12-17'><Cube currency='USD' rate='1.2'/></Cube>"));
    FremdwaehrungskurseHost = server.address();
    ProgUtilsMemoryTarget target;
    ASSERT_TRUE(ImportFremdwaehrungskurse(true, target, silent()));
    ASSERT_EQ(target.dated.size(), 1u);
    EXPECT_EQ(target.dated[0].ab, QDate(2026, 12, 17));
    EXPECT_DOUBLE_EQ(target.dated[0].kurs, 1.2);
}

TEST(ProgUtilsDownload, Utf16BodyIsDecoded)
{
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    const QString text = QStringLiteral("<a>Währung</a>");
    // The encoder writes no byte order mark by default, so it is put in front by hand. The second
    // server sends the same text as UTF-8 without a mark; both must decode to the same string.
    ProgUtilsFeedServer server("text/xml", QByteArray("\xFF\xFE") + QByteArray(utf16(text)));
    THTTPClient http;
    SetupHTTP(http, false, QString(), QString());
    EXPECT_EQ(GetDownloadsXML(server.address() + QStringLiteral("/x.xml"), http), text);
    ProgUtilsFeedServer plain("text/xml", text.toUtf8());
    EXPECT_EQ(GetDownloadsXML(plain.address() + QStringLiteral("/x.xml"), http), text);
    EXPECT_EQ(plain.requests(), (QStringList{QStringLiteral("HEAD /x.xml"), QStringLiteral("GET /x.xml")}));
}

TEST(ProgUtilsDownload, NoGetWhenTheHeadIsNoXml)
{
    ProgUtilsFeedServer server("text/html", QByteArray("<html/>"));
    THTTPClient http;
    SetupHTTP(http, false, QString(), QString());
    // The type in the answer to HEAD already rules the document out, so the result is empty and
    // the body is not requested.
    EXPECT_TRUE(GetDownloadsXML(server.address() + QStringLiteral("/x.xml"), http).isEmpty());
    EXPECT_EQ(server.requests(), QStringList{QStringLiteral("HEAD /x.xml")});
}

TEST(ProgUtilsSmall, PrintMediumShortCodes)
{
    struct Case {
        const char* bez;
        bool found;
        TDruckmedium dm;
        TDruckdateiformat df;
    };
    // An empty code means the printer, the same as "DRU". Codes must match exactly: lower case or
    // a trailing blank is not recognised, and then both results keep the values they had before
    // the call.
    const Case cases[] = {
        {"", true, dmDrucker, dfPDF},    {"DRU", true, dmDrucker, dfPDF}, {"FAX", true, dmFax, dfPDF},
        {"PDF", true, dmDatei, dfPDF},   {"TXT", true, dmDatei, dfText},  {"SMTP", true, dmEMail, dfPDF},
        {"dru", false, dmFax, dfHTML},   {"DRU ", false, dmFax, dfHTML},  {"XML", false, dmFax, dfHTML},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bez);
        // This pair of start values belongs to none of the recognised codes, so a found code has
        // to change at least one of them.
        TDruckmedium dm = dmFax;
        TDruckdateiformat df = dfHTML;
        EXPECT_EQ(BezZuDruckmedium(QString::fromLatin1(c.bez), dm, df), c.found);
        EXPECT_EQ(dm, c.dm);
        EXPECT_EQ(df, c.df);
    }
}

TEST(ProgUtilsSmall, Percentage)
{
    struct Case {
        const char* x;
        const char* y;
        const char* expected;
    };
    // The result is the share by which x falls short of y, (y - x) / y * 100: 75 of 100 gives 25,
    // and 150 of 100 gives -50. A y of 0 gives 0 instead of a division error. Results have four
    // decimals; 3 of 2000000 is 99.99985, exactly on the half, and comes out as 99.9998.
    const Case cases[] = {
        {"75", "100", "25"},   {"5", "0", "0"},          {"0", "0", "0"},        {"1", "3", "66.6667"},
        {"2", "3", "33.3333"}, {"150", "100", "-50"},    {"1", "8", "87.5"},     {"1", "0.0003", "-333233.3333"},
        {"3", "2000000", "99.9998"}, {"-1", "16", "106.25"}, {"1", "160000", "99.9994"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " / " + c.y);
        // The operands are built from text, so a value like 0.0003 does not pass through a
        // floating point number on its way into the test.
        EXPECT_EQ(DBProzentBerechnen(Currency::FromString(QLatin1String(c.x)), Currency::FromString(QLatin1String(c.y))),
                  Currency::FromString(QLatin1String(c.expected)));
    }
}

TEST(ProgUtilsSmall, OemTextIsCodePage852)
{
    // The literal is split after \xE1 because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    EXPECT_EQ(ConvertCharToOem(QStringLiteral("Grüße ÄÖ")), QByteArray("Gr\x81\xE1" "e \x8E\x99"));
}

TEST(ProgUtilsSmall, TempFilesAreDeletedInOrderAndForgotten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath(QStringLiteral("a.tmp")), b = dir.filePath(QStringLiteral("b.tmp"));
    for (const QString& p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        TTempFilesMgr mgr;
        EXPECT_EQ(mgr.Count(), 0);
        mgr.Add(a);
        // A file that does not exist is counted like the others and must not keep DeleteAll from
        // reaching the one after it.
        mgr.Add(dir.filePath(QStringLiteral("never-there.tmp")));
        mgr.Add(b);
        EXPECT_EQ(mgr.Count(), 3);
        mgr.DeleteAll();
        EXPECT_EQ(mgr.Count(), 0);
        EXPECT_FALSE(QFile::exists(a));
        EXPECT_FALSE(QFile::exists(b));
        // The file is created again and handed over once more, this time without DeleteAll, so
        // that only the destructor at the end of the block can remove it.
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        mgr.Add(a);
    }
    EXPECT_FALSE(QFile::exists(a)) << "the manager deletes what is left when it goes";
}

} // namespace

// The import into a real client database built from the schema resources.
#include "base/records/QKData.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/SchemaFiles.h"

namespace {

class ProgUtilsMandant : public ProgUtilsImport {
protected:
    // The schema is compiled once per run; every test works on a fresh copy of its files.
    static void SetUpTestSuite()
    {
        compiled = new QTemporaryDir;
        // Set for the whole suite and removed again in TearDownTestSuite, so that other suites in
        // the same process do not inherit it.
        qputenv("MKENGINE_SYNC", "0");
        source = CompileSchemaFile(QStringLiteral(QK_SCHEMA_DIR "/Mandant.sql"), compiled->path() + QStringLiteral("/db"));
        // Ends what compiling may have left open and empties the dictionary list before SetUp
        // opens a copy under the name "Mandant".
        AbortAnyTransaction();
        Dictionaries()->Clear();
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes its folder with the compiled files. The pointer makes
        // this happen at the end of the suite and not only when the program exits.
        delete compiled;
        compiled = nullptr;
        qunsetenv("MKENGINE_SYNC");
    }
    void SetUp() override
    {
        // The override hides the base version, so it is called explicitly to clear the log.
        ProgUtilsImport::SetUp();
        ASSERT_TRUE(tmp.isValid());
        ASSERT_FALSE(source.isEmpty());
        const QString folder = tmp.path() + QStringLiteral("/Mandant/");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& f : QDir(source).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(source).filePath(f), folder + f));
        dbMandant = TDictionary::CreateEx(QStringLiteral("Mandant"), folder, 0, false, true);
        int32_t code = 0;
        // The same four currencies and factors as in the memory target, so one feed serves both.
        // Every rate starts at 9.0, a value that does not occur in the feed, which makes an
        // untouched record recognisable.
        for (const auto& [bez, faktor] : {std::pair{"USD", wfEins}, {"JPY", wfHundert}, {"CHF", wfEins}, {"GBP", wfEins}}) {
            TBaseWaehrung w;
            w.GetPB();
            w.fCode = ++code;
            w.SBezeichnung(QLatin1String(bez));
            w.SFaktor_Nr(faktor);
            w.fAnkaufskurs = w.fVerkaufskurs = 9.0;
            w.GetPB()->Insert();
        }
    }
    void TearDown() override
    {
        // A failed test may leave a transaction open; it is ended before the dictionary goes away.
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        ProgUtilsImport::TearDown();
    }
    static TBaseWaehrungRow waehrung(const char* code)
    {
        TBaseWaehrung w;
        w.GetPB();
        w.SetKeyWaehrung(QLatin1String(code));
        w.GetPB()->Get(5);
        // Only the plain row part is copied into the result, so it stays valid after the local
        // record object is gone.
        return w;
    }
    static int32_t idOf(const char* code) { return waehrung(code).fID; }
    static double ankauf(const char* code) { return waehrung(code).fAnkaufskurs; }
    static std::vector<TBaseWaehrungKursRow> kurse()
    {
        std::vector<TBaseWaehrungKursRow> rows;
        TBaseWaehrungKurs k;
        k.GetPB();
        k.SetKeyID(0);
        k.GetPB()->SetStatusFilter({4, 9});
        // Walks the rate records until a read reports a status other than 0. Each row is copied as
        // a value, because the next read overwrites the fields of the record object.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0; k.GetPB()->Get(6))
            rows.push_back(static_cast<const TBaseWaehrungKursRow&>(k));
        return rows;
    }
    QTemporaryDir tmp;
    static inline QTemporaryDir* compiled = nullptr;
    static inline QString source;
};

TEST_F(ProgUtilsMandant, SameDayTwiceUpdatesTheDatedRateRecord)
{
    // A rate record of the day with a customs rate that the import must keep.
    {
        // Same currency and date as the USD rate in the feed, so the import has to find this
        // record and change it. Both exchange rates must move from 1.0 to 1.0845 while 1.5 stays.
        TBaseWaehrungKurs k;
        k.GetPB();
        k.fWaehrung_ID = idOf("USD");
        k.SAb_Datum(TDateTime::EncodeDate(2026, 12, 16));
        k.fZollwertkurs = 1.5;
        k.fAnkaufskurs = k.fVerkaufskurs = 1.0;
        k.GetPB()->Insert();
    }
    ProgUtilsFeedServer server("text/xml", progUtilsFeed(progUtilsDay));
    FremdwaehrungskurseHost = server.address();
    TMandantFremdkursZiel ziel;
    ASSERT_TRUE(ImportFremdwaehrungskurse(true, ziel, silent()));
    // The second run meets the records of the first. It must update them; inserting again would
    // give more than the two rows expected below, the prepared one for USD and the new one for
    // JPY.
    ASSERT_TRUE(ImportFremdwaehrungskurse(true, ziel, silent()));
    EXPECT_FALSE(TransactionActive());

    const std::vector<TBaseWaehrungKursRow> rows = kurse();
    ASSERT_EQ(rows.size(), 2u) << "one record per currency and day";
    std::map<int32_t, TBaseWaehrungKursRow> byCurrency;
    for (const auto& r : rows)
        byCurrency[r.fWaehrung_ID] = r;
    const TBaseWaehrungKursRow& usd = byCurrency.at(idOf("USD"));
    EXPECT_DOUBLE_EQ(usd.fAnkaufskurs, 1.0845);
    EXPECT_DOUBLE_EQ(usd.fVerkaufskurs, 1.0845);
    EXPECT_DOUBLE_EQ(usd.fZollwertkurs, 1.5);
    const TBaseWaehrungKursRow& jpy = byCurrency.at(idOf("JPY"));
    EXPECT_DOUBLE_EQ(jpy.fVerkaufskurs, 1.625);
    // The dated record stores the factor along with the rate, so 1.625 can be read as a hundredth
    // of the quoted 162.50.
    EXPECT_EQ(jpy.fFaktor_ID, qklayout::SEnum(int32_t(wfHundert), EIDTWEHFaktor));
    EXPECT_EQ(byCurrency.count(idOf("CHF")), 0u);
    EXPECT_EQ(byCurrency.count(idOf("GBP")), 0u);
}

TEST_F(ProgUtilsMandant, UndatedRatesUpdateTheCurrency)
{
    ProgUtilsFeedServer server("text/xml", progUtilsFeed(progUtilsDay));
    FremdwaehrungskurseHost = server.address();
    TMandantFremdkursZiel ziel;
    ASSERT_TRUE(ImportFremdwaehrungskurse(false, ziel, silent()));
    EXPECT_DOUBLE_EQ(ankauf("USD"), 1.0845);
    EXPECT_DOUBLE_EQ(ankauf("JPY"), 1.625);
    EXPECT_DOUBLE_EQ(ankauf("CHF"), 9.0) << "a rate of 0 leaves the stored rate";
    EXPECT_DOUBLE_EQ(ankauf("GBP"), 9.0) << "an unreadable rate leaves the stored rate";
    // With undated rates only the currency records change; no rate record for a day is created.
    EXPECT_TRUE(kurse().empty());
}

} // namespace
