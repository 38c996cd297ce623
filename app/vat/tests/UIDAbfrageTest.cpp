// The German confirmation of a partner's VAT id against a loopback server that answers as the
// service does: the request with each value encoded, the lines shown to the user, the log row
// with its verdict, and failures (HTTP errors, broken connections, time-outs) logged as unknown.

#include "app/vat/UIDAbfrage.h"
#include "app/vat/FONUploader.h"
#include "app/addresses/AdresseUID.h"
#include "app/vat/forms/FUIDNrResult.h"
#include "app/vat/tests/UVAFixture.h"
#include "app/vat/tests/VIESAntworten.h"

#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlFAJahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>
#include <QtCore/QUrlQuery>
#include <QtGui/QScreen>
#include <QtGui/QClipboard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTextBrowser>

#include <vector>

namespace {

// Runs the VAT id checks and the FinanzOnline upload against an HTTP server inside the test
// process, and looks at the request sent, the text shown and the row logged. The fixtures build on
// each other: the German one fixes the clock and points the program's ini at the server, the EU
// one adds its own address and the company's id, the FinanzOnline one adds session and
// credentials, and the upload one adds files. Each later fixture replaces the server's handler. A
// test sets the replies first and then starts the service, which reads its settings from the ini.
const QString CRLF = QStringLiteral("\r\n");

// An answer of the service: key/value pairs in the service's XML-RPC form.
QByteArray antwort(const std::vector<std::pair<const char*, const char*>>& paare)
{
    // A null value gives an empty value element without a string inside, whereas an empty text
    // gives an empty string element. Tests use both forms. Keys and values go in unescaped, so
    // they must be valid XML text themselves.
    QByteArray x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<params>\n";
    for (const auto& [k, v] : paare) {
        x += "<param>\n<value><array><data>\n<value><string>";
        x += k;
        x += "</string></value>\n<value>";
        x += v ? QByteArray("<string>") + v + "</string>" : QByteArray();
        x += "</value>\n</data></array></value>\n</param>\n";
    }
    return x + "</params>\n";
}

// Base of the service fixtures. Its server returns whatever reply the test has put into naechste,
// and the fixed clock makes dates in texts and log rows predictable.
class UIDAbfrageDE : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // A failed assertion in the base's SetUp() only leaves that function, so it has to be
        // asked for here before anything is built on the missing client.
        if (HasFatalFailure())
            return;
        // Log rows and window texts take their date and time from this clock: 2 March 2026,
        // 10:15:30.
        ui.services.SetNow(QDateTime(QDate(2026, 3, 2), QTime(10, 15, 30)));
        einstellen(server.address() + QStringLiteral("/evatrRPC"), 2000, 2000);
    }
    void TearDown() override
    {
        // The settings live in the program's ini, outside the test client. The section is erased
        // so that no later test sends its requests to a server that is gone.
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->EraseSection(QLatin1String(TUIDDienstEinstellungen::Abschnitt));
        UVAFixture::TearDown();
    }
    // Writes the German service's address and both time-outs, in milliseconds, to the ini. It can
    // be called again in a test, and the next service object started uses the new values.
    static void einstellen(const QString& adresse, int verbindung, int antwort)
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
        ini->WriteString(a, QStringLiteral("DEServer"), adresse);
        ini->WriteString(a, QStringLiteral("VerbindungsTimeoutMs"), QString::number(verbindung));
        ini->WriteString(a, QStringLiteral("AntwortTimeoutMs"), QString::number(antwort));
    }
    // Creates the German tax office whose VAT id the service sends as the asking party. It is not
    // part of SetUp(), because one test needs a client without it.
    void deutschesAmt()
    {
        const int32_t de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                               n.SCode(QStringLiteral("D"));
                               n.SISO_Code(QStringLiteral("DE"));
                               // Marks the nation as Germany for the program; the codes D and DE
                               // above are separate fields.
                               n.SInterne_Zuordnung_Nr(lrDeutschland);
                           })->fID;
        deAmt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                    h.fNation_ID = de;
                    h.SNation_Code(QStringLiteral("D"));
                    h.SUID_Nummer(QStringLiteral("DE123456789"));
                })->fID;
    }
    // The log rows of a VAT id made through the tax office of a nation, newest first.
    static std::vector<std::unique_ptr<THausfinUIDCheck>> protokoll(const QString& uid, const QString& nation = QStringLiteral("D"))
    {
        return viestest::protokoll(uid, nation);
    }
    // The id has to be set before Start(), which in these tests returns with the answer evaluated
    // and the row written, so results can be read straight afterwards.
    void pruefen(TuidAbfrageServiceDEHlp& s, const char* uid)
    {
        s.Setuid(QString::fromLatin1(uid));
        s.Start();
    }

    // The reply is looked up when a request arrives, not when the server starts. A test can
    // therefore change it between two checks.
    qktest::LoopbackHttpServer server{ [this](const qktest::HttpRequest&) { return naechste; } };
    qktest::HttpReply naechste;
    int32_t deAmt = 0;
};

// Besides the verdict, each code is followed into the shown text and into the fields of the log
// row.
TEST_F(UIDAbfrageDE, TheVerdictFollowsTheServicesCode)
{
    deutschesAmt();
    struct Fall {
        const char* code;
        TUIDCheckErgebnis ergebnis;
        const char* kurz1;
    };
    // 216, 218 and 219 confirm the id by a simple query; 205, 208 and 999 give no answer at all.
    const Fall faelle[] = {
        {"200", uceGueltig, "Gültig"},     {"216", uceGueltig, "Gültig"},     {"218", uceGueltig, "Gültig"},
        {"219", uceGueltig, "Gültig"},     {"201", uceUngueltig, "Ungültig"}, {"212", uceUngueltig, "Ungültig"},
        {"205", uceUnbekannt, "Unbekannt"}, {"208", uceUnbekannt, "Unbekannt"}, {"999", uceUnbekannt, "Unbekannt"},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.code);
        // Each case uses an id of its own, the first being ATU10000001, so that exactly one log
        // row can belong to it although all cases share the client.
        const QString uid = QStringLiteral("ATU%1").arg(10000000 + ++nr);
        // The code stands between two other pairs, so it has to be found by its key and not by its
        // position.
        naechste = qktest::HttpReply(200, antwort({{"UstId_1", "DE123456789"}, {"ErrorCode", f.code}, {"UstId_2", "x"}}),
                                     "text/xml");
        TuidAbfrageServiceDEHlp s;
        pruefen(s, uid.toLatin1().constData());
        const int32_t code = QByteArray(f.code).toInt();
        EXPECT_EQ(s.ErrorCode(), code);
        const QString text = TuidAbfrageServiceDEHlp::ErrorCodeText(code, QString(), QString());
        // The text starts with a line such as "200: ..." and an empty line; the raw answer that
        // follows is not compared here.
        EXPECT_TRUE(s.ResultStr().startsWith(QString::fromLatin1(f.code) + QStringLiteral(": ") + text + CRLF + CRLF))
            << s.ResultStr().toStdString();
        const auto rows = protokoll(uid);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->LErgebnis_Nr(), f.ergebnis);
        EXPECT_EQ(rows[0]->LErgebnis_Kurz_1(), QString::fromUtf8(f.kurz1));
        // The short text of the row is cut to 100 characters, while the window shows it in full.
        EXPECT_EQ(rows[0]->LErgebnis_Kurz_2(), text.left(100));
        // Rows of the German service carry level 7, which tells them from the EU server's 6 and
        // FinanzOnline's 10 and 20.
        EXPECT_EQ(rows[0]->fCheckLevel, 7);
        EXPECT_EQ(int32_t(rows[0]->fHausfinanzamt_ID), deAmt);
        EXPECT_EQ(int32_t(rows[0]->fBenutzer_ID), int32_t(FibuInfo->SBenutzer()->fID));
        // The long result is the service's answer as received, not the composed text.
        EXPECT_EQ(rows[0]->LErgebnis_Lang(), QString::fromUtf8(naechste.body));
    }
    // This code's text has places for both dates, which the caller passes in already formatted.
    EXPECT_EQ(TuidAbfrageServiceDEHlp::ErrorCodeText(204, QStringLiteral("01.01.2020"), QStringLiteral("31.12.2024")),
              QStringLiteral("Die angefragte USt-IdNr. ist ungültig. Sie war im Zeitraum von ... bis ... gültig (siehe Feld "
                             "\"01.01.2020\" und \"31.12.2024\")."));
    // A code without a text gives an empty string rather than an error.
    EXPECT_EQ(TuidAbfrageServiceDEHlp::ErrorCodeText(222, QString(), QString()), QString());
}

// The answer mixes the match codes with empty and repeated keys, and the expected lines show which
// of them reach the user.
TEST_F(UIDAbfrageDE, AQualifiedQuerySendsEachValueEncodedAndShowsTheMatchCodes)
{
    deutschesAmt();
    // Gueltig_ab comes twice, first without a value and then, after the error code, with a date.
    // The 203 text still contains that date, so the answer is read to its end before the lines are
    // composed.
    naechste = qktest::HttpReply(200,
                                 antwort({{"UstId_1", "DE123456789"}, {"Erg_Name", "A"}, {"Gueltig_ab", nullptr},
                                          {"ErrorCode", "203"}, {"Erg_Ort", "C"}, {"Erg_Str", "B"}, {"Erg_PLZ", "X"},
                                          {"Gueltig_ab", "01.07.2026"}, {"Gueltig_bis", ""}, {"Druck", "nein"}}),
                                 "text/xml");
    TuidAbfrageServiceDEHlp s;
    // The values contain umlauts, spaces and the characters & = + and #, which have a meaning of
    // their own in an address and would split or cut the query if sent as they are.
    s.SetFirmenname(QStringLiteral("Müller & Söhne GmbH"));
    s.SetOrt(QStringLiteral("Bad Ischl=Nord"));
    s.SetPLZ(QStringLiteral("4820"));
    s.SetStrasse(QStringLiteral("Haupt+straße 1#2"));
    pruefen(s, "ATU99999999");

    const QList<qktest::HttpRequest> req = server.requests();
    ASSERT_EQ(req.size(), 1);
    EXPECT_EQ(req[0].method, QByteArray("GET"));
    const QByteArray target = req[0].target;
    ASSERT_TRUE(target.startsWith("/evatrRPC?")) << target.constData();
    // The query is taken apart with Qt's parser and decoded. That parser leaves a plus sign alone,
    // so a space sent as a plus would show up as a difference.
    const QUrlQuery q(QString::fromLatin1(target.mid(target.indexOf('?') + 1)));
    const QList<std::pair<QString, QString>> paare = q.queryItems(QUrl::FullyDecoded);
    const QList<std::pair<QString, QString>> erwartet = {
        {QStringLiteral("UstId_1"), QStringLiteral("DE123456789")}, {QStringLiteral("UstId_2"), QStringLiteral("ATU99999999")},
        {QStringLiteral("Firmenname"), QStringLiteral("Müller & Söhne GmbH")}, {QStringLiteral("Ort"), QStringLiteral("Bad Ischl=Nord")},
        {QStringLiteral("PLZ"), QStringLiteral("4820")}, {QStringLiteral("Strasse"), QStringLiteral("Haupt+straße 1#2")},
    };
    // Lists are compared, so the order of the parameters is fixed as well as their values.
    EXPECT_EQ(paare, erwartet) << target.constData();

    // The lines follow the order of the answer. The match codes A, B and C each have a text, the
    // unknown X is reported as an internal error, and Erg_Str is shown under a longer name. The
    // own id, the empty Gueltig_bis and Druck get no line.
    const QString zeilen = QStringLiteral("Erg_Name: A = stimmt überein") + CRLF + QStringLiteral("203: ")
                           + TuidAbfrageServiceDEHlp::ErrorCodeText(203, QStringLiteral("01.07.2026"), QString()) + CRLF
                           + QStringLiteral("Erg_Ort: C = nicht angefragt") + CRLF
                           + QStringLiteral("Erg_Strasse: B = stimmt nicht überein") + CRLF
                           + QStringLiteral("Erg_PLZ: inerner Fehler") + CRLF + QStringLiteral("Gueltig_ab: 01.07.2026") + CRLF;
    // Below the composed lines and an empty line the user also gets the raw answer.
    EXPECT_EQ(s.ResultStr(), zeilen + CRLF + QString::fromUtf8(naechste.body));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("(siehe Feld \"01.07.2026\").")));
    const auto rows = protokoll(QStringLiteral("ATU99999999"));
    ASSERT_EQ(rows.size(), 1u);
    // 203 counts as invalid although the text names a date from which the id is valid.
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceUngueltig);

    // Without a company name only the two ids are sent.
    TuidAbfrageServiceDEHlp einfach;
    // The name alone decides between the simple and the qualified query; compared as raw text, the
    // request shows that no empty parameters are appended.
    pruefen(einfach, "ATU88888888");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].target, QByteArray("/evatrRPC?UstId_1=DE123456789&UstId_2=ATU88888888"));
}

// Every failure ends the same way: a text for the user instead of an exception, and a row with the
// verdict unknown. Only the start of the text is compared.
TEST_F(UIDAbfrageDE, AServiceThatCannotBeReachedOrFailsLogsTheIdAsUnknown)
{
    deutschesAmt();
    struct Fall {
        const char* name;
        qktest::HttpReply reply;
        const char* beginn;
    };
    // Unlike the other failures, this one is a complete HTTP answer, so status code and reason can
    // be quoted in the text.
    qktest::HttpReply fehler(503, "Wartung", "text/plain");
    fehler.reason = "Service Unavailable";
    qktest::HttpReply weg;
    weg.drop = true;
    // The reply is correct but comes after 3000 ms, longer than the time-out of 500 ms set below.
    qktest::HttpReply spaet(200, antwort({{"ErrorCode", "200"}}), "text/xml", 3000);
    qktest::HttpReply kaputt(200, antwort({{"ErrorCode", "200"}}), "text/xml");
    // The connection ends after 40 bytes of a body that would otherwise confirm the id, so a
    // partial answer must not count as valid.
    kaputt.breakAfter = 40;
    // Status 200 with a page that cannot be parsed, as something between client and service might
    // send it.
    qktest::HttpReply keinXml(200, "<html>Proxy</html", "text/html");
    const Fall faelle[] = {
        {"http error", fehler, "\r\n\r\nUnerwarteter Fehler: \"Service Unavailable\"\r\nCode: \"503\""},
        {"dropped", weg, "Unerwarteter Fehler; "},
        {"late", spaet, "Unerwarteter Fehler; "},
        {"broken body", kaputt, "Unerwarteter Fehler; "},
        {"no xml", keinXml, "Unerwarteter Fehler; "},
    };
    // The answer time-out is lowered to 500 ms before the loop, because the default of 2000 ms in
    // the fixture would leave little distance to the limit checked below.
    einstellen(server.address() + QStringLiteral("/evatrRPC"), 2000, 500);
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        naechste = f.reply;
        const QString uid = QStringLiteral("ATU%1").arg(20000000 + ++nr);
        TuidAbfrageServiceDEHlp s;
        QElapsedTimer uhr;
        uhr.start();
        pruefen(s, uid.toLatin1().constData());
        // The limit lies between the time-out of 500 ms and the late reply's 3000 ms, so it tells
        // giving up from waiting for the answer.
        EXPECT_LT(uhr.elapsed(), 2500) << "the answer time-out of the settings was not kept";
        EXPECT_TRUE(s.ResultStr().startsWith(QString::fromUtf8(f.beginn))) << s.ResultStr().toStdString();
        const auto rows = protokoll(uid);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceUnbekannt);
        EXPECT_EQ(rows[0]->LErgebnis_Kurz_1(), QStringLiteral("Unbekannt"));
    }
    // Nobody listening at the address.
    einstellen(QStringLiteral("http://127.0.0.1:1/evatrRPC"), 500, 500);
    TuidAbfrageServiceDEHlp s;
    pruefen(s, "ATU29999999");
    EXPECT_TRUE(s.ResultStr().startsWith(QStringLiteral("Unerwarteter Fehler; ")));
    const auto rows = protokoll(QStringLiteral("ATU29999999"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceUnbekannt);
}

// The clock stands still, so both checks would get the same time. The second row is expected one
// second later, at 10:15:31, which keeps the two rows distinct and in order.
TEST_F(UIDAbfrageDE, TwoChecksAtTheSameMomentAreBothLoggedASecondApart)
{
    deutschesAmt();
    naechste = qktest::HttpReply(200, antwort({{"ErrorCode", "200"}}), "text/xml");
    for (int i = 0; i < 2; ++i) {
        TuidAbfrageServiceDEHlp s;
        pruefen(s, "ATU30000001");
    }
    const auto rows = protokoll(QStringLiteral("ATU30000001"));
    ASSERT_EQ(rows.size(), 2u);
    // Rows come newest first: index 0 is the second check and index 1 the first, which keeps the
    // true time of 10:15:30.
    EXPECT_EQ(rows[0]->LPruefdatum().ToDate(), QDate(2026, 3, 2));
    EXPECT_EQ(rows[1]->LPruefzeit().ToTime(), QTime(10, 15, 30));
    EXPECT_EQ(rows[0]->LPruefzeit().ToTime(), QTime(10, 15, 31));
}

// deutschesAmt() is not called here. Without that office there is no id to ask with, so the check
// ends with a message before any request.
TEST_F(UIDAbfrageDE, WithoutAGermanTaxOfficeNothingIsAskedOrLogged)
{
    TuidAbfrageServiceDEHlp s;
    pruefen(s, "ATU40000001");
    EXPECT_EQ(s.ResultStr(), QStringLiteral("Deutsches Hausfinanzamt \"D\" fehlt!"));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(protokoll(QStringLiteral("ATU40000001")).empty());
}

} // namespace

namespace {

using namespace viestest;

// Adds the EU service to the German fixture. The own Austrian office gets the id ATU11111111,
// which the address query sends as the requester, and the server now answers from check and approx
// instead of naechste.
class UIDAbfrageEU : public UIDAbfrageDE {
protected:
    void SetUp() override
    {
        UIDAbfrageDE::SetUp();
        if (HasFatalFailure())
            return;
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("EUServer"),
                         server.address() + QStringLiteral("/taxation_customs/vies/services/checkVatService"));
        // The office record is loaded by its key, changed and written back; the assertion stops
        // the set-up when it could not be read, before the update would write an unread record.
        TBaseHausfinanzamt h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(finanzamt);
        h.GetPB()->Curr();
        ASSERT_EQ(h.GetPB()->status(), 0);
        h.SUID_Nummer(QStringLiteral("ATU11111111"));
        h.GetPB()->Update();
        // Both EU queries go to the same path, so the reply is chosen by the operation named in
        // the request body.
        server.setHandler([this](const qktest::HttpRequest& r) {
            return r.body.contains("checkVatApprox") ? approx : check;
        });
    }
    // Replies to the plain validity query and to the query for name and address.
    qktest::HttpReply check, approx;
};

// The check takes two steps: checkVat decides whether the id is valid, and only then does
// checkVatApprox fetch name, address and the request identifier.
TEST_F(UIDAbfrageEU, AValidIdIsAskedAgainForNameAndAddressWithTheCompanysOwnIdAndLogged)
{
    check = qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "811907980"},
                                                           {"requestDate", "2026-03-02+01:00"}, {"valid", "true"}}),
                              "text/xml");
    // The address comes both as one text with a line feed and in separate fields, and the match
    // codes differ from each other, so that mixed-up fields become visible in the log.
    approx = qktest::HttpReply(
        200,
        viesAntwort("checkVatApprox",
                    {{"countryCode", "DE"}, {"vatNumber", "811907980"}, {"requestDate", "2026-03-02+01:00"}, {"valid", "true"},
                     {"traderName", "Meier & Söhne"}, {"traderCompanyType", "GmbH"}, {"traderAddress", "Hauptstr. 1\n10115 Berlin"},
                     {"traderStreet", "Hauptstr. 1"}, {"traderPostcode", "10115"}, {"traderCity", "Berlin"},
                     {"traderNameMatch", "1"}, {"traderCompanyTypeMatch", "3"}, {"traderStreetMatch", "2"},
                     {"traderPostcodeMatch", "1"}, {"traderCityMatch", "1"}, {"requestIdentifier", "WAPIAAAAX"}}),
        "text/xml");
    TuidAbfrageServiceEUHlp s;
    s.Setuid(QStringLiteral("DE811907980"));
    s.Start();

    const QList<qktest::HttpRequest> req = server.requests();
    ASSERT_EQ(req.size(), 2);
    EXPECT_EQ(req[0].target, QByteArray("/taxation_customs/vies/services/checkVatService"));
    EXPECT_EQ(req[0].method, QByteArray("POST"));
    EXPECT_EQ(feld(req[0].body, "countryCode"), QStringLiteral("DE"));
    // The first two characters of the id are sent as the country and the rest as the number.
    EXPECT_EQ(feld(req[0].body, "vatNumber"), QStringLiteral("811907980"));
    EXPECT_EQ(feld(req[1].body, "requesterCountryCode"), QStringLiteral("AT"));
    // The own id is split in the same way: ATU11111111 becomes AT and U11111111.
    EXPECT_EQ(feld(req[1].body, "requesterVatNumber"), QStringLiteral("U11111111"));
    EXPECT_EQ(feld(req[1].body, "traderName"), QStringLiteral("<none>")) << "no trader fields are sent";

    // The user sees the address text with its line feed turned into CRLF. The separate street,
    // postcode and city are not repeated, and the company type comes after the address.
    EXPECT_EQ(s.ResultStr(), QStringLiteral("DE811907980\r\nGültig\r\nMeier & Söhne\r\nHauptstr. 1\r\n10115 Berlin\r\nGmbH\r\nWAPIAAAAX"));
    const auto rows = protokoll(QStringLiteral("DE811907980"), QStringLiteral("A"));
    // EU checks are logged under the Austrian office, not under the state of the id asked for.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->fCheckLevel, 6);
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceGueltig);
    EXPECT_EQ(rows[0]->LErgebnis_Kurz_1(), QStringLiteral("Gültig"));
    EXPECT_EQ(int32_t(rows[0]->fHausfinanzamt_ID), finanzamt);
    // The log has sixteen lines in a fixed order: a heading and fifteen values. The match codes
    // carry an underscore in front. The address keeps its bare line feed and therefore stays one
    // piece when the text is split at CRLF.
    EXPECT_EQ(rows[0]->LErgebnis_Lang().split(CRLF),
              QStringList({"EU-Server Ergebnis:", "DE", "811907980", "2026-03-02+01:00", "Meier & Söhne", "GmbH",
                           "Hauptstr. 1\n10115 Berlin", "Hauptstr. 1", "10115", "Berlin", "_1", "_3", "_2", "_1", "_1",
                           "WAPIAAAAX"}));
}

// An invalid id ends the check after the first query. It is a real verdict, so it is logged,
// unlike the faults in the next test.
TEST_F(UIDAbfrageEU, AnInvalidIdIsLoggedWithoutAskingForTheAddress)
{
    check = qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "IT"}, {"vatNumber", "123"}, {"valid", "false"}}),
                              "text/xml");
    TuidAbfrageServiceEUHlp s;
    s.Setuid(QStringLiteral("IT123"));
    s.Start();
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_EQ(s.ResultStr(), QStringLiteral("IT123\r\nUngültig!"));
    const auto rows = protokoll(QStringLiteral("IT123"), QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceUngueltig);
    const QStringList zeilen = rows[0]->LErgebnis_Lang().split(CRLF);
    // The number of lines stays at sixteen even without an address query. The values that were not
    // obtained are empty, including the match codes, which then have no underscore.
    ASSERT_EQ(zeilen.size(), 16);
    EXPECT_EQ(zeilen[1], QStringLiteral("IT"));
    EXPECT_EQ(zeilen[2], QStringLiteral("123"));
    for (int i = 3; i < 16; ++i)
        EXPECT_TRUE(zeilen[i].isEmpty()) << i;
}

// For the EU service a failure is no verdict: the text is shown but no row is written, whereas the
// German service logs the same situation as unknown.
TEST_F(UIDAbfrageEU, FaultsAndFailuresShowTheirTextAndLogNothing)
{
    struct Fall {
        const char* name;
        const char* uid;
        qktest::HttpReply check, approx;
        QString text;
    };
    // The answer names the number 1 whatever id was asked, so the ids DE3 and DE5 differ from the
    // one in the answer.
    const qktest::HttpReply gueltig(200, viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "1"}, {"valid", "true"}}));
    qktest::HttpReply weg;
    weg.drop = true;
    // The fault's detail is expected decoded, with real angle brackets.
    const QString detail = QStringLiteral(" Detail: \"Anfrage <abgelehnt>\"");
    // Known fault names get an English explanation after the detail, and the lower-case
    // ms_unavailable shows that case does not matter. When the address query fails, the text still
    // says that the id is valid and names the company's own id as the possible cause.
    const Fall faelle[] = {
        {"empty number", "DE", qktest::HttpReply(500, viesFault("INVALID_INPUT"), "text/xml"), {},
         QStringLiteral("Unerwarteter Fehler: \"INVALID_INPUT\"\r\nCode: \"env:Server\"") + detail
             + QStringLiteral("The provided CountryCode is invalid or the VAT number is empty.\r\n")},
        {"busy member state", "DE2", qktest::HttpReply(500, viesFault("ms_unavailable"), "text/xml"), {},
         QStringLiteral("Unerwarteter Fehler: \"ms_unavailable\"\r\nCode: \"env:Server\"") + detail
             + QStringLiteral("The Member State service is unavailable, try again later or with another Member State\r\n")},
        {"requester refused", "DE3", gueltig, qktest::HttpReply(500, viesFault("INVALID_REQUESTER_INFO"), "text/xml"),
         QStringLiteral("UID-Nummer DE3 Gültig\r\nAbfrage der Adresse ergab einen Unerwarteten Fehler; \"INVALID_REQUESTER_INFO\"\r\n"
                        "Code: \"env:Server\" Detail; \"Anfrage <abgelehnt>\"\r\n\r\n"
                        "Möglicherweise ist die eigenen UIDNr.; \"ATU11111111\" nicht korrekt!")},
        {"dropped", "DE4", weg, {}, QStringLiteral("Unerwarteter Fehler: ")},
        {"dropped at the address", "DE5", gueltig, weg, QStringLiteral("Unerwarteter Fehler; ")},
        {"http error", "DE6", qktest::HttpReply(503, "busy", "text/plain"), {}, QStringLiteral("Unerwarteter Fehler: HTTP 503")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        check = f.check;
        approx = f.approx;
        TuidAbfrageServiceEUHlp s;
        s.Setuid(QString::fromLatin1(f.uid));
        s.Start();
        EXPECT_TRUE(s.ResultStr().startsWith(f.text)) << s.ResultStr().toStdString();
        EXPECT_TRUE(protokoll(QString::fromLatin1(f.uid), QStringLiteral("A")).empty());
        // DE1 is the id inside the positive answer. Looking for it as well shows that nothing was
        // filed under the answer's id in place of the one asked.
        EXPECT_TRUE(protokoll(QStringLiteral("DE1"), QStringLiteral("A")).empty());
    }
    EXPECT_EQ(feld(server.requests()[0].body, "vatNumber"), QString()) << "a two-character id goes with an empty number";
}

// The check behind the address windows' "Prüfen" button: the EU answer in the result window, as
// the user meets it, with the level-2 offer and the copy for printing.
void fokus(QWidget* w)
{
    // Key events go to the focused widget of the active window. The pending events are processed
    // here so that the focus has really moved before a test sends keys.
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}

// The modal handler is registered before the call, because UIDNummerOnlinePruefen() returns only
// after the window is closed. All checks of the window therefore sit inside the handler.
TEST_F(UIDAbfrageEU, TheAddressButtonShowsTheEUAnswerAndOffersLevelTwo)
{
    check = qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "811907980"}, {"valid", "true"}}),
                              "text/xml");
    // No company type is sent, which leaves an empty line between the address and the identifier
    // in the expected text.
    approx = qktest::HttpReply(200,
                               viesAntwort("checkVatApprox", {{"countryCode", "DE"}, {"vatNumber", "811907980"}, {"valid", "true"},
                                                              {"traderName", "Meier GmbH"}, {"traderAddress", "Hauptstr. 1"},
                                                              {"requestIdentifier", "WAPI1"}}),
                               "text/xml");
    // The window names the server by its host alone, without port or path, and puts the date of
    // the fixed clock above the answer.
    const QString erwartet = QStringLiteral(
        "Die Überprüfung mittels EU Server (127.0.0.1) ergab: \r\nPrüfdatum: 02.03.2026\r\n"
        "DE811907980\r\nGültig\r\nMeier GmbH\r\nHauptstr. 1\r\n\r\nWAPI1\r\n"
        "Achtung:\r\nDiese Überprüfung greift NICHT auf den FinanzOnline Server zu,\r\n"
        "sondern auf den EU-Server (127.0.0.1) und ersetzt daher eine\r\n\"Stufe 2 Überprüfung\" NICHT!\r\n\r\n"
        "Soll jetzt eine Stufe 2 Überprüfung mittels FinanzOnline durchgeführt werden.\r\n"
        "Die Überprüfung wird in der FinanzOnline DataBox mitprotokolliert.");
    // Closed with Esc after copying the text: nothing more is asked.
    ui.services.ExpectModal(QStringLiteral("fmUIDNrResult"), [&erwartet](TFormBase* f) {
        auto* dlg = qobject_cast<TfmUIDNrResult*>(f);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("UID-Nummern Prüfung"));
        // Centred on the screen of the main window.
        const QRect flaeche = dlg->screen()->availableGeometry();
        // (within the few pixels of the window frame)
        const QRect r = dlg->BoundsRect();
        // Half of the space left over is the expected margin; a window 400 wide on a screen 1000
        // wide should start 300 from the left edge. Four pixels either way are accepted.
        EXPECT_LE(std::abs(r.left() - (flaeche.left() + (flaeche.width() - r.width()) / 2)), 4) << r.left();
        EXPECT_LE(std::abs(r.top() - (flaeche.top() + (flaeche.height() - r.height()) / 2)), 4) << r.top();
        EXPECT_TRUE(dlg->edResult->isReadOnly());
        // The memo shows the line breaks as its own; its text is the composed one.
        EXPECT_EQ(dlg->edResult->toPlainText(), QString(erwartet).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_FALSE(dlg->nbStufe2->isHidden());
        // Emptied first, so that the text found afterwards can only come from the button.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(dlg->nbZwischenablage, Qt::LeftButton);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), dlg->edResult->toPlainText());
        EXPECT_EQ(dlg->ModalResult(), mrNone) << "copying keeps the window open";
        fokus(dlg->edResult);
        QTest::keyClick(dlg->edResult, Qt::Key_Escape);
    });
    // The spaces around the id are removed before the check: the row is found under the id without
    // them.
    UIDNummerOnlinePruefen(QStringLiteral(" DE811907980 "));
    // Closing the window with Esc declines the level-2 offer, so it stays at the two EU requests.
    EXPECT_EQ(server.requests().size(), 2);
    ASSERT_EQ(protokoll(QStringLiteral("DE811907980"), QStringLiteral("A")).size(), 1u);

}

// The failed check still opens the result window, while an id that is blank after trimming leads
// to a message and no window.
TEST_F(UIDAbfrageEU, AFailedCheckShowsItsTextAndAnEmptyIdAsksNothing)
{
    check = qktest::HttpReply(500, viesFault("INVALID_INPUT"), "text/xml");
    ui.services.ExpectModal(QStringLiteral("fmUIDNrResult"), [](TFormBase* f) {
        auto* dlg = qobject_cast<TfmUIDNrResult*>(f);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->edResult->toPlainText().contains(
            QStringLiteral("Prüfdatum: 02.03.2026\nUnerwarteter Fehler: \"INVALID_INPUT\"\nCode: \"env:Server\"")))
            << dlg->edResult->toPlainText().toStdString();
        QTest::mouseClick(dlg->nbSchliessen, Qt::LeftButton);
    });
    UIDNummerOnlinePruefenEU(QStringLiteral("DE"));
    EXPECT_TRUE(protokoll(QStringLiteral("DE"), QStringLiteral("A")).empty());

    ui.services.ExpectMessage(QStringLiteral("Uid-Nummer ist leer."), mrOk);
    UIDNummerOnlinePruefenEU(QStringLiteral("  "));
    // The one request belongs to the failed check; the blank id added none.
    EXPECT_EQ(server.requests().size(), 1);
}

} // namespace

namespace {

using namespace viestest;

// Answers of the FinanzOnline services in their SOAP form.
QByteArray fonAntwort(const char* element, const std::vector<std::pair<const char*, QString>>& felder)
{
    // Values are escaped here, so callers can pass plain text such as "Meier & Co GmbH". The
    // element name decides which operation's response this is.
    QByteArray x = "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><";
    x += element;
    x += " xmlns=\"https://finanzonline.bmf.gv.at/fon/ws/x\">";
    for (const auto& [k, v] : felder)
        x += QByteArray("<") + k + '>' + v.toHtmlEscaped().toUtf8() + "</" + k + '>';
    return x + "</" + element + "></soapenv:Body></soapenv:Envelope>";
}

// The FinanzOnline query of the Austrian tax authority against loopback session and query
// services, with the credentials stored scrambled in the Austrian own tax office.
class UIDAbfrageFON : public UIDAbfrageEU {
protected:
    // Session, query and EU services share one server and are told apart by the path. Log-in and
    // log-out go to the same path, so there the body decides.
    void SetUp() override
    {
        UIDAbfrageEU::SetUp();
        if (HasFatalFailure())
            return;
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
        ini->WriteString(a, QStringLiteral("FONSessionServer"), server.address() + QStringLiteral("/fonws/ws/sessionService"));
        ini->WriteString(a, QStringLiteral("FONUIDServer"), server.address() + QStringLiteral("/fon/ws/uidAbfrage/"));
        // The PIN contains & < and > on purpose, to show whether it is escaped in the request.
        zugang(QStringLiteral("TN4711"), QStringLiteral("WSBEN1"), QStringLiteral("Pin&<1>"));
        login = qktest::HttpReply(200, fonAntwort("loginResponse", {{"id", "S-123"}, {"rc", "0"}, {"msg", ""}}), "text/xml");
        logout = qktest::HttpReply(200, fonAntwort("logoutResponse", {{"rc", "0"}, {"msg", ""}}), "text/xml");
        server.setHandler([this](const qktest::HttpRequest& r) {
            if (r.target.contains("sessionService"))
                return r.body.contains("loginRequest") ? login : logout;
            if (r.target.contains("uidAbfrage"))
                return uid;
            return r.body.contains("checkVatApprox") ? approx : check;
        });
    }
    // Stores the three credentials scrambled with the program's key, as the service expects to
    // find them in the office record. Tests call it again to replace them.
    void zugang(const QString& tid, const QString& benid, const QString& pin)
    {
        const ListenDruck::TTextSchluessel k = FONSchluessel();
        hausfinanzamtAendern([&](TBaseHausfinanzamt& h) {
            h.SFON_Teilnehmerkenn(k.Verschluesseln(tid));
            h.SFON_Benutzerkennung(k.Verschluesseln(benid));
            h.SFON_PIN(k.Verschluesseln(pin));
        });
    }
    // Hides the base's helper of the same name, which serves the German class. It returns the
    // finished service object, so the caller can read both text and code.
    static TuidAbfrageServiceHlp pruefen(const char* uid, bool stufe2)
    {
        TuidAbfrageServiceHlp s;
        s.Setuid(QString::fromLatin1(uid));
        s.SetStufe2(stufe2);
        s.Start();
        return s;
    }
    // The server collects the requests of the whole test. This filter picks those for one service
    // by part of the path and keeps their order.
    QList<qktest::HttpRequest> anfragen(const char* pfad) const
    {
        QList<qktest::HttpRequest> r;
        for (const qktest::HttpRequest& q : server.requests())
            if (q.target.contains(pfad))
                r.append(q);
        return r;
    }
    qktest::HttpReply login, logout, uid;
};

// The full sequence is log-in, query, log-out. The session id from the first answer has to appear
// in the two later requests.
TEST_F(UIDAbfrageFON, ALevelTwoQueryLogsInAsksWithTheOwnIdAndLogsOutAndIsLogged)
{
    uid = qktest::HttpReply(200,
                            fonAntwort("uidAbfrageResponse", {{"rc", "0"}, {"msg", "Gültig"}, {"name", "Meier & Co GmbH"},
                                                              {"adrz1", "Hauptstraße 1"}, {"adrz2", "1010 Wien"}, {"adrz3", "AT"},
                                                              {"adrz4", ""}, {"adrz5", "x"}, {"adrz6", ""}}),
                            "text/xml");
    const TuidAbfrageServiceHlp s = pruefen("ATU12345678", true);

    const QList<qktest::HttpRequest> sitzung = anfragen("/fonws/ws/sessionService");
    // Exactly two requests reach the session service, so index 0 is the log-in and index 1 the
    // log-out.
    ASSERT_EQ(sitzung.size(), 2);
    EXPECT_EQ(feld(sitzung[0].body, "tid"), QStringLiteral("TN4711")) << "the stored ids are sent restored";
    EXPECT_EQ(feld(sitzung[0].body, "benid"), QStringLiteral("WSBEN1"));
    EXPECT_EQ(feld(sitzung[0].body, "pin"), QStringLiteral("Pin&amp;&lt;1&gt;")) << "the PIN is escaped in the request";
    EXPECT_EQ(feld(sitzung[0].body, "herstellerid"), QString::fromLatin1(FONHerstellerID));
    // Only the form of the software maker's id is checked: ATU and eight digits.
    EXPECT_TRUE(QString::fromLatin1(FONHerstellerID).contains(QRegularExpression(QStringLiteral("^ATU\\d{8}$"))));
    EXPECT_TRUE(sitzung[1].body.contains("logoutRequest"));
    EXPECT_EQ(feld(sitzung[1].body, "id"), QStringLiteral("S-123"));
    EXPECT_EQ(feld(sitzung[1].body, "tid"), QStringLiteral("TN4711"));
    const QList<qktest::HttpRequest> abfrage = anfragen("/fon/ws/uidAbfrage/");
    ASSERT_EQ(abfrage.size(), 1);
    // The own id goes out whole as uid_tn here, not split into country and number as for the EU
    // server.
    const std::pair<const char*, const char*> erwartet[] = {{"tid", "TN4711"}, {"benid", "WSBEN1"}, {"id", "S-123"},
                                                            {"uid_tn", "ATU11111111"}, {"uid", "ATU12345678"}, {"stufe", "2"}};
    for (const auto& [name, wert] : erwartet)
        EXPECT_EQ(feld(abfrage[0].body, name), QString::fromLatin1(wert)) << name;

    EXPECT_EQ(s.ErrorCode(), 0);
    // Name and six address lines are joined by line breaks with empty ones kept. adrz4 leaves an
    // empty line before the x, and the empty adrz6 ends the text right after the last break.
    EXPECT_EQ(s.ResultStr(), QStringLiteral("UIDNummer ATU12345678: \r\nDie UID des Erwerbers ist gültig.\r\nGültig\r\n"
                                            "Meier & Co GmbH\r\nHauptstraße 1\r\n1010 Wien\r\nAT\r\n\r\nx\r\n"));
    const auto rows = protokoll(QStringLiteral("ATU12345678"), QStringLiteral("A"));
    ASSERT_EQ(rows.size(), 1u);
    // A level-2 query is logged with 20, a level-1 query with 10.
    EXPECT_EQ(rows[0]->fCheckLevel, 20);
    EXPECT_EQ(rows[0]->LErgebnis_Nr(), uceGueltig);
    EXPECT_EQ(rows[0]->LErgebnis_Kurz_1(), QStringLiteral("Gültig"));
    EXPECT_EQ(int32_t(rows[0]->fHausfinanzamt_ID), finanzamt);
    // Here the log keeps the composed text, unlike the German service, which stores the raw
    // answer.
    EXPECT_EQ(rows[0]->LErgebnis_Lang(), s.ResultStr());
}

// Code 1 is a verdict and gives invalid; 1512 and a refused log-in only mean that there is no
// answer and give unknown. All three are logged.
TEST_F(UIDAbfrageFON, TheQuerysCodeAndARefusedLogInDecideTheVerdict)
{
    struct Fall {
        const char* uid;
        bool stufe2;
        const char* loginRc;
        // Null when the log-in is refused and no query is expected. The expected error code is
        // then the one from the log-in.
        const char* uidRc;
        TUIDCheckErgebnis ergebnis;
        int32_t level;
        QString text;
    };
    const Fall faelle[] = {
        {"ATU20000001", false, "0", "1", uceUngueltig, 10, QStringLiteral("UIDNummer ATU20000001: \r\n\r\nungültig")},
        {"ATU20000002", false, "0", "1512", uceUnbekannt, 10, QStringLiteral("UIDNummer ATU20000002: \r\n\r\nungültig")},
        {"ATU20000003", true, "-4", nullptr, uceUnbekannt, 20,
         QStringLiteral("FinanzOnline Session konnte nicht initialisiert werde!!\r\n-4: nicht berechtigt")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.uid);
        // Requests add up over the cases, so the counts before the check are kept and only the
        // differences are compared.
        const qsizetype abfragenVorher = anfragen("uidAbfrage").size(), sitzungVorher = anfragen("sessionService").size();
        // The session id is empty even where the log-in succeeds, which shows that the return code
        // alone decides whether the query is sent.
        login = qktest::HttpReply(200, fonAntwort("loginResponse", {{"id", ""}, {"rc", f.loginRc}, {"msg", "nicht berechtigt"}}),
                                  "text/xml");
        uid = qktest::HttpReply(200, fonAntwort("uidAbfrageResponse", {{"rc", f.uidRc ? f.uidRc : "0"}, {"msg", "ungültig"}}),
                                "text/xml");
        const TuidAbfrageServiceHlp s = pruefen(f.uid, f.stufe2);
        EXPECT_EQ(s.ResultStr(), f.text);
        EXPECT_EQ(s.ErrorCode(), QByteArray(f.uidRc ? f.uidRc : f.loginRc).toInt());
        // A refused log-in asks nothing more and sends no log-out.
        EXPECT_EQ(anfragen("uidAbfrage").size() - abfragenVorher, f.uidRc ? 1 : 0);
        // Two session requests are a log-in and its log-out; a refused log-in leaves one.
        EXPECT_EQ(anfragen("sessionService").size() - sitzungVorher, f.uidRc ? 2 : 1);
        const auto rows = protokoll(QString::fromLatin1(f.uid), QStringLiteral("A"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]->LErgebnis_Nr(), f.ergebnis);
        EXPECT_EQ(rows[0]->fCheckLevel, f.level);
    }
}

// Nothing is logged when the query could not be put at all: no credentials, a fault from the
// session service or a broken connection. This differs from a log-in refused with a code, which
// leaves a row.
TEST_F(UIDAbfrageFON, MissingCredentialsFaultsAndFailuresLogNothing)
{
    const struct {
        const char* tid;
        const char* benid;
        const char* pin;
        const char* text;
    } fehlend[] = {
        {"", "B", "P", "Teilnehmerkennung für FinanzOnline in österreichischem Hausfinanzamt \"A\" fehlt!"},
        {"T", "", "P", "Benutzerkennung für FinanzOnline in österreichischem Hausfinanzamt \"A\" fehlt!"},
        {"T", "B", "", "PIN für FinanzOnline in österreichischem Hausfinanzamt \"A\" fehlt!"},
    };
    for (const auto& f : fehlend) {
        SCOPED_TRACE(f.text);
        // One of the three credentials is empty in each case, and the message names exactly that
        // one.
        zugang(QString::fromLatin1(f.tid), QString::fromLatin1(f.benid), QString::fromLatin1(f.pin));
        EXPECT_EQ(pruefen("ATU30000001", false).ResultStr(), QString::fromUtf8(f.text));
    }
    // Missing credentials are noticed before the log-in, so the server has not been contacted so
    // far.
    EXPECT_TRUE(server.requests().isEmpty());

    zugang(QStringLiteral("TN4711"), QStringLiteral("WSBEN1"), QStringLiteral("1234"));
    // The answer is a SOAP fault whose useful text sits in a nested detail element with its own
    // namespace prefix.
    login = qktest::HttpReply(
        500,
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><soapenv:Fault>"
        "<faultcode>soapenv:Server</faultcode><faultstring>Fehler</faultstring><detail encodingStyle=\"\">"
        "<det:detail xmlns:det=\"urn:SessionWSIService\">Session: abgelaufen &amp; weg</det:detail></detail>"
        "</soapenv:Fault></soapenv:Body></soapenv:Envelope>",
        "text/xml");
    // The text is made of the fault code and the detail, with a line break put after the detail's
    // first colon. The fault string is left out, and the entity in the detail is shown as it came.
    EXPECT_EQ(pruefen("ATU30000002", false).ResultStr(),
              QStringLiteral("Unerwarteter Fehler: soapenv:Server Session:\r\n abgelaufen &amp; weg"));
    EXPECT_EQ(anfragen("sessionService").size(), 1) << "no log-out after a fault";
    // The same reply object now breaks the connection instead of delivering the fault.
    login.drop = true;
    EXPECT_TRUE(pruefen("ATU30000003", false).ResultStr().startsWith(QStringLiteral("Unerwarteter Fehler: ")));
    for (const char* id : {"ATU30000001", "ATU30000002", "ATU30000003"})
        EXPECT_TRUE(protokoll(QString::fromLatin1(id), QStringLiteral("A")).empty()) << id;
}

// The two services disagree on purpose: the EU answer is invalid and the tax authority's is valid,
// so the second window's text cannot stem from the first answer.
TEST_F(UIDAbfrageFON, LevelTwoFromTheEUResultShowsTheTaxAuthoritysAnswer)
{
    check = qktest::HttpReply(200, viesAntwort("checkVat", {{"countryCode", "DE"}, {"vatNumber", "811907980"}, {"valid", "false"}}),
                              "text/xml");
    uid = qktest::HttpReply(200,
                            fonAntwort("uidAbfrageResponse", {{"rc", "0"}, {"msg", "ok"}, {"name", "Meier AG"}, {"adrz1", "Berlin"}}),
                            "text/xml");
    ui.services.ExpectModal(QStringLiteral("fmUIDNrResult"), [](TFormBase* f) {
        auto* dlg = qobject_cast<TfmUIDNrResult*>(f);
        ASSERT_NE(dlg, nullptr);
        EXPECT_FALSE(dlg->nbStufe2->isHidden());
        QTest::mouseClick(dlg->nbStufe2, Qt::LeftButton);
    });
    // Expected windows are registered up front and used in this order: first the EU result, then
    // the answer of level 2.
    ui.services.ExpectModal(QStringLiteral("fmUIDNrResult"), [](TFormBase* f) {
        auto* dlg = qobject_cast<TfmUIDNrResult*>(f);
        ASSERT_NE(dlg, nullptr);
        EXPECT_TRUE(dlg->nbStufe2->isHidden()) << "no further level is offered";
        // The answer has a name and one address line only. The other five are empty but still
        // joined, which gives the five line breaks after Berlin.
        EXPECT_EQ(dlg->edResult->toPlainText(),
                  QStringLiteral("Die Stufe 2 Überprüfung mittels FinanzOnline ergab: \nPrüfdatum: 02.03.2026\n"
                                 "UIDNummer DE811907980: \nDie UID des Erwerbers ist gültig.\nok\nMeier AG\nBerlin\n\n\n\n\n"));
        fokus(dlg->edResult);
        QTest::keyClick(dlg->edResult, Qt::Key_Escape);
    });
    UIDNummerOnlinePruefen(QStringLiteral("DE811907980"));
    EXPECT_EQ(feld(anfragen("uidAbfrage").value(0).body, "stufe"), QStringLiteral("2"));
    const auto rows = protokoll(QStringLiteral("DE811907980"), QStringLiteral("A"));
    // Both checks leave a row for the same id, newest first: level 2 with 20, then the EU check
    // with 6.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->fCheckLevel, 20);
    EXPECT_EQ(rows[1]->fCheckLevel, 6);
}

// Needs no client or server. The entries are chosen so that a wrong duplicate would change the
// order or the time of an entry.
TEST(DataBoxListe, NewEntriesJoinByFileNameAndAreOrderedByDeliveryTime)
{
    // Sets the two things the list works with: the file name, by which duplicates are found, and
    // the delivery time, by which it sorts.
    const auto eintrag = [](const char* datei, const char* zeit) {
        auto e = std::make_unique<DBObjectTypeExtEx>();
        e->filebez = QString::fromLatin1(datei);
        e->Setts_zust(QString::fromLatin1(zeit));
        return e;
    };
    DBObjectTypeExtExList liste;
    liste.Add(eintrag("b.xml", "2026-03-02T10:00:00"));
    auto andere = std::make_unique<DBObjectTypeExtExList>();
    andere->Add(eintrag("a.xml", "2026-03-01T09:30:00+00:00"));
    // Same name as the entry already in the list but an earlier time. If it replaced that entry,
    // b.xml would come first.
    andere->Add(eintrag("b.xml", "2026-01-01T00:00:00"));
    andere->Add(eintrag("c.xml", "2026-03-03T08:00:00"));
    // A repeat within the added list itself; the first a.xml has to win here too.
    andere->Add(eintrag("a.xml", "2025-01-01T00:00:00"));
    // The added list is handed over by move, so the caller must not use it afterwards.
    liste.AddList(std::move(andere));
    ASSERT_EQ(liste.Count(), 3);
    QStringList dateien;
    for (int i = 0; i < liste.Count(); ++i)
        dateien << liste.GetItems(i)->filebez;
    EXPECT_EQ(dateien, QStringList({"a.xml", "b.xml", "c.xml"}));
    // A time without a zone is taken as local time.
    EXPECT_EQ(liste.GetItems(1)->ts_zust_dat(), QDateTime(QDate(2026, 3, 2), QTime(10, 0)))
        << "the entry already there is kept";
    // A time with an offset is converted to local time, so the expected value depends on the zone
    // of the machine and is computed rather than written out.
    EXPECT_EQ(liste.GetItems(0)->ts_zust_dat(), QDateTime(QDate(2026, 3, 1), QTime(9, 30), QTimeZone::utc()).toLocalTime());

    DBObjectTypeExtEx e;
    e.Setts_zust(QStringLiteral("2026-03-02T10:00:00"));
    // The text is stored as given, but the parsed time changes only when the text is a valid date.
    // After such a call the two no longer agree.
    e.Setts_zust(QStringLiteral("2026-13-02T10:00:00"));
    EXPECT_EQ(e.ts_zust(), QStringLiteral("2026-13-02T10:00:00"));
    EXPECT_EQ(e.ts_zust_dat(), QDateTime(QDate(2026, 3, 2), QTime(10, 0))) << "a month 13 keeps the time before";
}

} // namespace

namespace {

using namespace viestest;

// The FinanzOnline file upload against the loopback services: one log-in for all files, each
// file's answer as a green or red block, the upload dialog worked by keys.
class FONUpload : public UIDAbfrageFON {
protected:
    void SetUp() override
    {
        UIDAbfrageFON::SetUp();
        if (HasFatalFailure())
            return;
        // The files to upload are written to a temporary folder, which is removed together with
        // the fixture.
        ASSERT_TRUE(ordner.isValid());
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("FONUploadServer"),
                         server.address() + QStringLiteral("/fon/ws/fileupload"));
        // Replaces the handler once more. Requests outside the session service are all answered as
        // uploads, and the document kind in the request decides: the kind named in abgelehnteArt
        // gets -12, the rest get 0.
        server.setHandler([this](const qktest::HttpRequest& r) {
            if (r.target.contains("sessionService"))
                return r.body.contains("loginRequest") ? login : logout;
            const QString art = feld(r.body, "art");
            const bool abgelehnt = abgelehnteArt == art;
            return qktest::HttpReply(200,
                                     fonAntwort("fileuploadResponse", {{"rc", abgelehnt ? "-12" : "0"},
                                                                      {"msg", abgelehnt ? "Schemafehler" : "Datei übernommen"}}),
                                     "text/xml");
        });
        const ListenDruck::TTextSchluessel k = FONSchluessel();
        // The uploader takes its credentials scrambled, in the same form as the office record
        // stores them, but holds its own copy.
        up.Teilnehmerkennung = k.Verschluesseln(QStringLiteral("TN4711"));
        up.Benutzerkennung = k.Verschluesseln(QStringLiteral("WSBEN1"));
        up.Pin = k.Verschluesseln(QStringLiteral("1234"));
    }
    // Writes a file and queues it with its kind and the name shown to the user. The success flag
    // starts as false and is set by the upload.
    void datei(const char* name, int32_t art, const QByteArray& inhalt)
    {
        const QString pfad = ordner.filePath(QString::fromLatin1(name));
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        up.Items.push_back({pfad, art, QStringLiteral("Datei ") + QString::fromLatin1(name), false});
    }
    QTemporaryDir ordner;
    TFONUploader up;
    // Kind to be rejected, as the text sent in the request, for example RZ. A test may change it
    // between two uploads.
    QString abgelehnteArt;
};

// Works on the list alone, without session or files: the paths do not exist and are used only as
// keys.
TEST(FONUploadListe, FilesAreAddedInsertedFoundAndTakenOutByTheirPath)
{
    TFONUploader up;
    EXPECT_FALSE(up.ItemsForUpload());
    EXPECT_TRUE(up.AllFailed()) << "also for an empty list";
    EXPECT_TRUE(up.AddFile(QStringLiteral("/a/U30.xml")));
    ASSERT_TRUE(up.ItemsForUpload());
    // A file added by its path alone gets kind 0, no display name and no success.
    EXPECT_EQ(up.Items[0].Art, 0);
    EXPECT_TRUE(up.Items[0].DisplayName.isEmpty());
    EXPECT_FALSE(up.Items[0].Success);
    // Add() returns the index of the new entry.
    EXPECT_EQ(up.Items.Add({QStringLiteral("/a/ZM.xml"), 7, QStringLiteral("ZM"), false}), 1);
    // Inserting moves later entries back: U30, ZM becomes U30, SB, ZM. The next line inserts at 3,
    // the current count, which appends.
    up.Items.Insert(1, {QStringLiteral("/a/SB.xml"), 4, QStringLiteral("SB"), false});
    up.Items.Insert(3, {QStringLiteral("/a/RZ.xml"), 5, QStringLiteral("RZ"), false});
    // The list has four entries, so 4 would be the last permitted position and 5 is out of range.
    EXPECT_THROW(up.Items.Insert(5, {}), EListError);
    EXPECT_THROW(up.Items.Insert(-1, {}), EListError);
    const struct {
        const char* datei;
        int index;
    } faelle[] = {{"/a/U30.xml", 0}, {"/a/SB.xml", 1}, {"/a/ZM.xml", 2}, {"/a/RZ.xml", 3}, {"/a/fehlt.xml", -1}};
    for (const auto& f : faelle)
        EXPECT_EQ(up.Items.IndexOf(QString::fromLatin1(f.datei)), f.index) << f.datei;
    // Removing returns the index the entry had, or -1 when the path is not in the list. ZM then
    // moves from 2 to 1.
    EXPECT_EQ(up.Items.Remove(QStringLiteral("/a/SB.xml")), 1);
    EXPECT_EQ(up.Items.Remove(QStringLiteral("/a/SB.xml")), -1) << "taken out once";
    EXPECT_EQ(up.Items.IndexOf(QStringLiteral("/a/ZM.xml")), 1);
    up.Items[1].Success = true;
    // One success is enough for the answer to be no, so this is not the opposite of a full
    // success.
    EXPECT_FALSE(up.AllFailed());
    up.RemoveFiles();
    EXPECT_FALSE(up.ItemsForUpload());
}

// Three files, the last rejected by the server. The upload goes on after single results and
// reports false when one of them failed.
TEST_F(FONUpload, EveryFileGoesInOneSessionAndTheRejectedOneIsMarkedRed)
{
    // Inverted on the wire: a test run is sent with uebermittlung false.
    up.Test = true;
    // The content holds a tab, a CR and an LF to show what happens to control characters, and
    // markup to show the escaping.
    datei("U30.xml", 0, "<a>\tx\r\ny</a>");
    datei("SB.xml", 4, "<sb/>");
    datei("RZ.xml", 10, "<rz/>");
    abgelehnteArt = QStringLiteral("RZ");
    EXPECT_FALSE(up.Upload());

    const QList<qktest::HttpRequest> uploads = anfragen("/fon/ws/fileupload");
    ASSERT_EQ(uploads.size(), 3);
    const QList<qktest::HttpRequest> sitzung = anfragen("sessionService");
    ASSERT_EQ(sitzung.size(), 2) << "one log-in for all files, one log-out";
    EXPECT_TRUE(sitzung[1].body.contains("logoutRequest"));
    EXPECT_EQ(feld(sitzung[1].body, "id"), QStringLiteral("S-123"));
    QStringList arten;
    for (const qktest::HttpRequest& r : uploads) {
        arten << feld(r.body, "art");
        EXPECT_EQ(feld(r.body, "uebermittlung"), QStringLiteral("false")) << "a test transmission";
        EXPECT_EQ(feld(r.body, "id"), QStringLiteral("S-123"));
        EXPECT_EQ(feld(r.body, "tid"), QStringLiteral("TN4711"));
    }
    // The numbers 0, 4 and 10 given with the files become the service's kinds U30, SB and RZ, sent
    // in list order.
    EXPECT_EQ(arten, QStringList({"U30", "SB", "RZ"}));
    EXPECT_EQ(feld(uploads[0].body, "data"), QStringLiteral("&lt;a&gt;x&#13;\ny&lt;/a&gt;"))
        << "the tab is dropped, CR (kept as a reference) and LF stay";
    EXPECT_TRUE(up.Items[0].Success);
    EXPECT_TRUE(up.Items[1].Success);
    EXPECT_FALSE(up.Items[2].Success);
    EXPECT_FALSE(up.AllFailed());
    // The background colours tell the results apart: two green blocks for the accepted files, a
    // red one for the rejected.
    EXPECT_EQ(up.Answer().count(QStringLiteral("99FF99")), 2);
    EXPECT_TRUE(up.Answer().contains(QStringLiteral("FFCCCC\">Datei RZ.xml: <br/><b>Schemafehler -12</b>"))) << up.Answer().toStdString();
    // Three blocks have two separators between them and none at the end.
    EXPECT_EQ(up.Answer().count(QStringLiteral("\r\n\r\n\r\n")), 2);
}

// Two sessions are open at once to show that neither the log-in nor the settings are shared
// between them.
TEST_F(FONUpload, EachSessionKeepsItsOwnLogInAndTheSettingsItWasOpenedWith)
{
    std::unique_ptr<TFONSession> erste = FONSessionOeffnen();
    ASSERT_EQ(erste->FONLogin(up.Teilnehmerkennung, up.Benutzerkennung, up.Pin).id, QStringLiteral("S-123"));
    // A second session has not logged in: it sends no session id of the first one.
    std::unique_ptr<TFONSession> zweite = FONSessionOeffnen();
    EXPECT_EQ(zweite->Login(), nullptr);
    // The upload is sent even without a log-in, with an empty session id, so the session does not
    // check this itself. Callers have to log in first.
    zweite->FONFileUpload(up.Teilnehmerkennung, up.Benutzerkennung, QStringLiteral("U30"), false, QStringLiteral("<a/>"));
    EXPECT_EQ(feld(anfragen("/fon/ws/fileupload").value(0).body, "id"), QString());
    // The settings are those read when the session opened, whatever the ini says meanwhile.
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    // The ini now names an address where nothing answers. The first session's upload below
    // succeeds only because it does not read the settings again.
    ini->WriteString(QLatin1String(TUIDDienstEinstellungen::Abschnitt), QStringLiteral("FONUploadServer"),
                     QStringLiteral("http://127.0.0.1:1/fon/ws/fileupload"));
    const TFONUploadAntwort a =
        erste->FONFileUpload(up.Teilnehmerkennung, up.Benutzerkennung, QStringLiteral("U30"), false, QStringLiteral("<a/>"));
    EXPECT_EQ(a.rc, 0);
    const QList<qktest::HttpRequest> uploads = anfragen("/fon/ws/fileupload");
    ASSERT_EQ(uploads.size(), 2);
    EXPECT_EQ(feld(uploads[1].body, "id"), QStringLiteral("S-123"));
    // Closing takes the owning pointer and leaves it null, so a closed session cannot be used by
    // mistake.
    FONSessionSchliessen(erste);
    EXPECT_EQ(erste, nullptr);
}

// The scope of a failure differs: a file that cannot be read fails alone, while a refused log-in
// fails the whole list.
TEST_F(FONUpload, ARefusedLogInFailsEveryFileAndAnUnreadableFileOnlyItself)
{
    datei("U30.xml", 0, "<a/>");
    // The path lies in the temporary folder but no file was written there, so reading it fails.
    up.Items.push_back({ordner.filePath(QStringLiteral("fehlt.xml")), 7, QStringLiteral("ZM"), false});
    EXPECT_FALSE(up.Upload());
    EXPECT_TRUE(up.Items[0].Success);
    EXPECT_FALSE(up.Items[1].Success);
    EXPECT_TRUE(up.Answer().contains(QStringLiteral("Derzeit bestehen Übertragungsprobleme mit dem Server<br/>von FinanzOnline.")));
    // The unreadable file never reaches the server; only the first one was sent.
    EXPECT_EQ(anfragen("/fon/ws/fileupload").size(), 1);

    login = qktest::HttpReply(200, fonAntwort("loginResponse", {{"id", ""}, {"rc", "-4"}, {"msg", "nicht berechtigt"}}), "text/xml");
    // The same list is uploaded again. The first file had succeeded before, so AllFailed() shows
    // that the old success flag does not survive a new run.
    EXPECT_FALSE(up.Upload());
    EXPECT_TRUE(up.AllFailed());
    EXPECT_TRUE(up.Answer().contains(QStringLiteral("<b>nicht berechtigt -4</b>")));
    EXPECT_EQ(anfragen("/fon/ws/fileupload").size(), 1) << "nothing is sent after a refused log-in";
    // The last request of the second run is its log-in, since nothing may follow a refusal.
    EXPECT_FALSE(server.requests().last().body.contains("logoutRequest")) << "no log-out without a session";
}

// The dialog is worked inside the modal handlers while AskUpload() waits. First both files are
// accepted, then one is rejected, and the return value follows.
TEST_F(FONUpload, TheDialogSendsWithF12AfterTheQuestionAndWritesTheLog)
{
    datei("U30.xml", 0, "<a/>");
    datei("SB.xml", 4, "<sb/>");
    ui.services.ExpectModal(QStringLiteral("fmFONUploaderD"), [this](TFormBase* f) {
        auto* d = qobject_cast<TfmFONUploaderD*>(f);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("FinanzOnline XML Übertragung"));
        EXPECT_EQ(d->lbDateien->text(), QStringLiteral("Datei U30.xml\nDatei SB.xml"));
        EXPECT_EQ(d->lbUebermittlung->text(), QStringLiteral("Die Steuermeldungen werden als Produktionsübermittlung eingebracht."));
        // The stored ids are shown restored, the PIN only as asterisks.
        EXPECT_EQ(d->edTeilnehmer->text(), QStringLiteral("TN4711"));
        EXPECT_EQ(d->edPin->text(), QStringLiteral("****"));
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Bitte Zugangsdaten ergänzen."));
        fokus(d->edBenutzer);
        // Select all and delete by keys, so that the field's change reaches the dialog as it would
        // from a user and the button is updated.
        QTest::keyClick(d->edBenutzer, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(d->edBenutzer, Qt::Key_Delete);
        EXPECT_FALSE(d->nbUebertragen->isEnabled()) << "all three credentials are needed";
        QTest::keyClicks(d->edBenutzer, QStringLiteral("WSBEN9"));
        EXPECT_TRUE(d->nbUebertragen->isEnabled());
        // Not sure: nothing is sent.
        ui.services.ExpectMessage(QStringLiteral("Sind Sie sicher, dass Sie die Steuermeldung übertragen wollen?"), mrNo);
        QTest::keyClick(d->edBenutzer, Qt::Key_F12);
        EXPECT_TRUE(anfragen("/fon/ws/fileupload").isEmpty());
        // Messages are expected in the order they appear: the question before sending, then, after
        // a success, the offer to open the data box.
        ui.services.ExpectMessage(QStringLiteral("Sind Sie sicher, dass Sie die Steuermeldung übertragen wollen?"), mrYes);
        ui.services.ExpectMessage(QStringLiteral("Databox einsehen"), mrNo);
        QTest::keyClick(d->edBenutzer, Qt::Key_F12);
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Übermittlung erfolgreich."));
        EXPECT_TRUE(d->edAntwort->toPlainText().contains(QStringLiteral("Datei übernommen")));
        EXPECT_EQ(feld(anfragen("/fon/ws/fileupload").value(0).body, "benid"), QStringLiteral("WSBEN9")) << "the typed id is sent";
        // Asterisks left untouched are not sent as the PIN; the stored one takes their place. The
        // user id was retyped and is therefore the new one.
        EXPECT_EQ(feld(anfragen("/fonws/ws/sessionService").value(0).body, "pin"), QStringLiteral("1234"))
            << "the PIN left as asterisks is the stored one";
        EXPECT_EQ(feld(anfragen("/fon/ws/fileupload").value(0).body, "uebermittlung"), QStringLiteral("true"));
        // "&Kopieren" (Ctrl+C) in the answer takes the whole answer, nothing selected.
        QGuiApplication::clipboard()->setText(QStringLiteral("alt"));
        fokus(d->edAntwort);
        QTest::keyClick(d->edAntwort, Qt::Key_C, Qt::ControlModifier);
        EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Datei U30.xml:")));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), d->edAntwort->toPlainText());
        // The answer's context menu is built from its own actions, so Kopieren is its only entry
        // and the widget's standard menu does not appear.
        const QList<QAction*> menue = d->edAntwort->actions();
        ASSERT_EQ(menue.size(), 1);
        EXPECT_EQ(menue[0]->text(), QStringLiteral("&Kopieren"));
        EXPECT_EQ(d->edAntwort->contextMenuPolicy(), Qt::ActionsContextMenu);
        QTest::keyClick(d->edBenutzer, Qt::Key_Escape);
    });
    EXPECT_TRUE(up.AskUpload());
    // The log lies beside the first file and is named after it with .log appended, so one file
    // covers the whole upload.
    QFile log(up.Items.front().Datei + QStringLiteral(".log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    // Status and time of the fixed clock open the entry, and a line of 80 dashes closes it.
    EXPECT_TRUE(text.startsWith(QStringLiteral("Übermittlung erfolgreich. 02.03.2026 10:15:30\r\n\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString(80, u'-') + QStringLiteral("\r\n")));

    // Partly rejected: the accepted file is not offered again.
    abgelehnteArt = QStringLiteral("SB");
    ui.services.ExpectModal(QStringLiteral("fmFONUploaderD"), [this](TFormBase* f) {
        auto* d = qobject_cast<TfmFONUploaderD*>(f);
        ASSERT_NE(d, nullptr);
        ui.services.ExpectMessage(QStringLiteral("Sind Sie sicher"), mrYes);
        // After a partial rejection this message comes in place of the data box offer.
        ui.services.ExpectMessage(QStringLiteral("Bei der Übermittlung sind Fehler aufgetreten"), mrOk);
        fokus(d->edTeilnehmer);
        QTest::keyClick(d->edTeilnehmer, Qt::Key_F12);
        EXPECT_EQ(d->lbStatus->text(), QStringLiteral("Übermittlung fehlgeschlagen."));
        // After the upload the dialog can only be closed; a new attempt needs a new AskUpload().
        EXPECT_FALSE(d->nbUebertragen->isEnabled());
        EXPECT_TRUE(d->nbSchliessen->isEnabled());
        QTest::keyClick(d->edTeilnehmer, Qt::Key_Escape);
    });
    // One rejected file is enough for false, even though the other file was accepted.
    EXPECT_FALSE(up.AskUpload());
}

} // namespace
