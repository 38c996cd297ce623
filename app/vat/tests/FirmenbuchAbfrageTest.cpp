// The company-register look-up against a loopback server that answers as the service does: the
// requests with their encoded values, key and Accept header, the fields taken from the answers,
// and every failure (status, service error code, unreadable answer, no server) as a false result
// with the text the user is shown.

#include "app/vat/FirmenbuchAbfrage.h"
#include "app/vat/UIDAbfrage.h"
#include "app/vat/tests/UVAFixture.h"
#include "app/vat/tests/VIESAntworten.h"

#include "base/forms/ChainMgr.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QUrlQuery>


namespace {

// Fixture that points the look-up at a loopback server through the program's ini file. A test
// queues the replies, starts the request and then checks both the fields of abfrage and the
// requests the server recorded. The key and the address are set beforehand, so a test changes them
// only when they are its subject.
class FirmenbuchAbfrage : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before the server address is used.
        if (HasFatalFailure())
            return;
        // The address carries a path of its own; the requests must keep it, which is why their
        // targets start with /fb/1.0/.
        einstellen(server.address() + QStringLiteral("/fb/"));
        abfrage.SetAPIKey(QStringLiteral("geheim-123"));
    }
    void TearDown() override
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        // Removes the whole section, so no later look-up is sent to a server that has stopped.
        ini->EraseSection(QLatin1String(TUIDDienstEinstellungen::Abschnitt));
        UVAFixture::TearDown();
    }
    // Writes the address together with short time limits of 2000 ms, so a reply that never comes
    // holds a test up for seconds only. An empty address is allowed and is a case of its own
    // below.
    static void einstellen(const QString& adresse)
    {
        const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
        const QString a = QLatin1String(TUIDDienstEinstellungen::Abschnitt);
        ini->WriteString(a, QStringLiteral("FirmenbuchServer"), adresse);
        ini->WriteString(a, QStringLiteral("VerbindungsTimeoutMs"), QStringLiteral("2000"));
        ini->WriteString(a, QStringLiteral("FirmenbuchTimeoutMs"), QStringLiteral("2000"));
    }
    // Replaces the queue, so replies an earlier step did not use up cannot answer the next
    // request.
    void antworten(std::initializer_list<qktest::HttpReply> r) { naechste.assign(r); }
    static qktest::HttpReply json(const char* body, int status = 200)
    {
        return qktest::HttpReply(status, QByteArray(body), "application/json");
    }
    static QUrlQuery query(const qktest::HttpRequest& r)
    {
        // Takes the part behind the question mark. A target without one is parsed whole, since
        // indexOf then gives -1 and mid starts at 0.
        return QUrlQuery(QString::fromUtf8(r.target.mid(r.target.indexOf('?') + 1)));
    }

    // Declared before the server, whose replies are drawn from this queue: members are built in
    // this order and destroyed in reverse, so the queue outlives the server.
    std::deque<qktest::HttpReply> naechste;
    qktest::LoopbackHttpServer server{ viestest::reihe(naechste) };
    TFirmenbuchAbfrageHlp abfrage;
};

// The register's answer names the company with an ampersand, unlike the validation's "Muster
// Partner", so a test can tell which answer a name came from.
const char* Firma = R"({"errorCode":0,"size":1,"companies":[{"reg-no":"123456a","business-name":"Muster & Partner GmbH",
  "business-address":{"postal-code":"1010","country":"AT","city":"Wien","street-address":"Hauptstraße","street-number":"1"}}]})";

TEST_F(FirmenbuchAbfrage, AVatIdIsValidatedAndItsRegisterEntryReadAtOnce)
{
    // One StartRequest uses both replies in this order: the validation of the VAT ID first, then
    // the register entry.
    antworten({ json(R"({"errorCode":0,"reg-no":"123456a","name":"Muster Partner"})"), json(Firma) });
    abfrage.SetUIDNr(QStringLiteral("ATU12345678"));
    ASSERT_TRUE(abfrage.StartRequest()) << abfrage.LastError().toStdString();
    EXPECT_EQ(abfrage.LastError(), QString());
    EXPECT_EQ(abfrage.UIDNr(), QStringLiteral("ATU12345678"));
    EXPECT_EQ(abfrage.RegNo(), QStringLiteral("123456a"));
    // The register's name has replaced the one the validation returned.
    EXPECT_EQ(abfrage.FirmenName(), QStringLiteral("Muster & Partner GmbH"));
    EXPECT_EQ(abfrage.FirmenPLZ(), QStringLiteral("1010"));
    EXPECT_EQ(abfrage.FirmenNation(), QStringLiteral("AT"));
    EXPECT_EQ(abfrage.FirmenOrt(), QStringLiteral("Wien"));
    EXPECT_EQ(abfrage.FirmenStrasse(), QStringLiteral("Hauptstraße 1"));

    const QList<qktest::HttpRequest> r = server.requests();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].method, "GET");
    EXPECT_TRUE(r[0].target.startsWith("/fb/1.0/vat-id/validate?")) << r[0].target.toStdString();
    EXPECT_EQ(query(r[0]).queryItemValue(QStringLiteral("vat-id")), QStringLiteral("ATU12345678"));
    // The second request names the company the first one returned, its blank and all.
    EXPECT_TRUE(r[1].target.startsWith("/fb/1.0/registered-companies/find?")) << r[1].target.toStdString();
    EXPECT_EQ(query(r[1]).queryItemValue(QStringLiteral("company-name"), QUrl::FullyDecoded), QStringLiteral("Muster Partner"));
    EXPECT_EQ(query(r[1]).queryItemValue(QStringLiteral("reg-no")), QStringLiteral("123456a"));
    for (const qktest::HttpRequest& q : r) {
        EXPECT_EQ(q.Header("accept"), "application/json");
        // Basic authentication with the key as user name and an empty password, hence the colon at
        // the end before encoding.
        EXPECT_EQ(q.Header("authorization"), "Basic " + QByteArray("geheim-123:").toBase64());
    }
}

TEST_F(FirmenbuchAbfrage, ARegisterNumberAloneAsksOnlyTheRegisterWithEachValueEncoded)
{
    antworten({ json(R"({"errorCode":0,"size":1,"companies":[{"reg-no":"99x","business-name":"A&B",
      "business-address":{"city":"Graz","street-address":"Ring"}}]})") });
    abfrage.SetRegNo(QStringLiteral("99x"));
    // Unencoded, the ampersand would end the value after A and the hash would cut off the rest of
    // the query.
    abfrage.SetFirmenName(QStringLiteral("A&B reg-no=1 #Süd"));
    ASSERT_TRUE(abfrage.StartRequest()) << abfrage.LastError().toStdString();
    const QList<qktest::HttpRequest> r = server.requests();
    ASSERT_EQ(r.size(), 1);
    const QUrlQuery q = query(r[0]);
    // Full decoding is needed for the comparison, because the default form leaves an encoded
    // ampersand as %26.
    EXPECT_EQ(q.queryItemValue(QStringLiteral("company-name"), QUrl::FullyDecoded), QStringLiteral("A&B reg-no=1 #Süd"));
    EXPECT_EQ(q.allQueryItemValues(QStringLiteral("reg-no")), QStringList{ QStringLiteral("99x") });
    EXPECT_EQ(abfrage.FirmenName(), QStringLiteral("A&B"));
    EXPECT_EQ(abfrage.FirmenOrt(), QStringLiteral("Graz"));
    EXPECT_EQ(abfrage.FirmenPLZ(), QString()) << "a member the answer lacks is left alone";
    EXPECT_EQ(abfrage.FirmenStrasse(), QStringLiteral("Ring ")) << "no house number: the street ends with a blank";
}

TEST_F(FirmenbuchAbfrage, NothingToLookUpSendsNothing)
{
    // Neither number is set, so the call ends with the text below before any connection is made.
    EXPECT_FALSE(abfrage.StartRequest());
    EXPECT_EQ(abfrage.LastError(), QStringLiteral("Keine UID-Nummer und Firmenbuchnummer angegeben."));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FirmenbuchAbfrage, WithoutAnApiKeyTheUserIsToldWhereToEnterIt)
{
    abfrage.SetAPIKey(QString());
    abfrage.SetUIDNr(QStringLiteral("ATU12345678"));
    // A missing key is reported by an exception and not by a false result, so the line after the
    // call is reached only if the exception fails to come.
    try {
        abfrage.StartRequest();
        ADD_FAILURE() << "no exception";
    } catch (const EFirmenbuchOhneKey& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Stammdaten->Systemeinstellungen->&Diverse-Einstellungen->HTTP")));
    }
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(FirmenbuchAbfrage, EveryFailureIsFalseWithItsTextAndTheRequestAddress)
{
    // A case lists the server's replies, the parts of the error text and the number of requests
    // expected until the look-up gives up.
    struct Fall {
        const char* name;
        std::vector<qktest::HttpReply> antworten;
        QStringList teile; // what LastError holds, in this order
        int anfragen;
    };
    qktest::HttpReply verweigert = json(R"({"message":"bad key"})", 401);
    verweigert.reason = "Unauthorized";
    qktest::HttpReply weg;
    weg.drop = true;
    // Service code 5 gets a sentence of its own, while other codes show just number and text. The
    // case without a company passes the validation and fails at the register, so it takes two
    // requests and shows the address of the second.
    const std::vector<Fall> faelle = {
        { "wrong key", { verweigert },
          { QStringLiteral("{\"message\":\"bad key\"}\nResponse Code: 401 Unauthorized\n"),
            QStringLiteral("API-Key"), QStringLiteral("Stammdaten->Systemeinstellungen->&Diverse-Einstellungen->HTTP\n\n"),
            QStringLiteral("/fb/1.0/vat-id/validate?vat-id=ATU12345678") }, 1 },
        { "not in the register", { json(R"({"errorCode":5,"errorMessage":"not found"})") },
          { QStringLiteral("Firmenbuch Error: Eintrag mit dieser UID-Nummer nicht gefunden. 5 not found\nSchwerer Fehler\n\n") }, 1 },
        { "other service code", { json(R"({"errorCode":7,"errorMessage":"busy"})") },
          { QStringLiteral("Firmenbuch Error: 7 busy\nSchwerer Fehler") }, 1 },
        { "no company found", { json(R"({"errorCode":0,"reg-no":"1a"})"), json(R"({"errorCode":3,"errorMessage":"none","size":0})") },
          { QStringLiteral("Firmenbuch Error: 3 none\n"), QStringLiteral("registered-companies/find?") }, 2 },
        { "server error", { json("", 503) }, { QStringLiteral("Response Code: 503 Error\n\n") }, 1 },
        { "no JSON", { json("<html>") }, { QStringLiteral("JSON"), QStringLiteral("Schwerer Fehler") }, 1 },
        { "connection dropped", { weg }, { QStringLiteral("Schwerer Fehler\n\n") }, 1 },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The server records requests across all cases, so only the difference belongs to this
        // one.
        const qsizetype vorher = server.requests().size();
        naechste.assign(f.antworten.begin(), f.antworten.end());
        // A new object for each case, so neither an error text nor a register number is left over
        // from the one before.
        TFirmenbuchAbfrageHlp a;
        a.SetAPIKey(QStringLiteral("geheim-123"));
        a.SetUIDNr(QStringLiteral("ATU12345678"));
        EXPECT_FALSE(a.StartRequest());
        EXPECT_EQ(server.requests().size() - vorher, f.anfragen);
        // Each part is searched from the end of the one before, which checks the order too. A part
        // that is not found leaves the position alone, so the remaining ones are still looked for.
        qsizetype pos = 0;
        for (const QString& t : f.teile) {
            const qsizetype p = a.LastError().indexOf(t, pos);
            EXPECT_GE(p, 0) << t.toStdString() << " in " << a.LastError().toStdString();
            pos = p < 0 ? pos : p + t.size();
        }
        EXPECT_FALSE(a.LastError().contains(QStringLiteral("geheim-123"))) << "the key is never shown";
        // Showing the error means throwing: the message puts a general sentence in front of the
        // text that LastError holds.
        try {
            a.ShowLastError();
            ADD_FAILURE() << "no exception";
        } catch (const ELoggedException& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Fehler bei der Kommunikation mit dem Firmenbuch Server!\n\n")
                                               + a.LastError()));
        }
    }
    // A look-up that failed keeps what the validation had taken already.
    naechste.assign({ json(R"({"errorCode":0,"reg-no":"1a","name":"Beta"})"), json("", 503) });
    // The validation succeeds and fills number and name, then the register answers 503; the result
    // is false, but both values stay.
    abfrage.SetUIDNr(QStringLiteral("ATU1"));
    EXPECT_FALSE(abfrage.StartRequest());
    EXPECT_EQ(abfrage.RegNo(), QStringLiteral("1a"));
    EXPECT_EQ(abfrage.FirmenName(), QStringLiteral("Beta"));
}

TEST_F(FirmenbuchAbfrage, TimeOutsAndMissingServersAreFailuresToo)
{
    // The reply is held back for 4000 ms, twice the limit written by einstellen.
    antworten({ qktest::HttpReply(200, QByteArray(Firma), "application/json", 4000) });
    abfrage.SetRegNo(QStringLiteral("1a"));
    EXPECT_FALSE(abfrage.StartRequest());
    EXPECT_TRUE(abfrage.LastError().contains(QStringLiteral("Schwerer Fehler"))) << abfrage.LastError().toStdString();

    // The same object is used on with its register number still set, so the new address takes
    // effect at the next StartRequest. Without an address the error names the missing setting.
    einstellen(QString());
    EXPECT_FALSE(abfrage.StartRequest());
    EXPECT_TRUE(abfrage.LastError().contains(QStringLiteral("FirmenbuchServer"))) << abfrage.LastError().toStdString();

    // Nothing is expected to listen on port 1, so the connection fails. The text still ends with
    // the full address, in which the company name that was never set appears as an empty value.
    einstellen(QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_FALSE(abfrage.StartRequest());
    EXPECT_TRUE(abfrage.LastError().endsWith(QStringLiteral("\n\nhttp://127.0.0.1:1/1.0/registered-companies/find?company-name=&reg-no=1a")))
        << abfrage.LastError().toStdString();
}

TEST_F(FirmenbuchAbfrage, ASuccessLeavesNothingToShow)
{
    // A register number alone needs one reply, as the validation is skipped.
    antworten({ json(Firma) });
    abfrage.SetRegNo(QStringLiteral("123456a"));
    ASSERT_TRUE(abfrage.StartRequest());
    EXPECT_NO_THROW(abfrage.ShowLastError());
}

} // namespace
