// The contractor-list query against a loopback service: batches of 49 in list order, numbers
// or VAT ids sent, the client's own identification, answers taken into the contractors, failed
// batches reported, and the address taken from the program's settings.

#include "app/payments/SVAGHDAWS.h"

#include "app/services/tests/ScriptedVtlMessages.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

using qktest::HttpReply;
using qktest::HttpRequest;
using qktest::LoopbackHttpServer;

// The values of one element of the request, in order.
QStringList werte(const QByteArray& xml, const char* element)
{
    QStringList r;
    // Matches only a bare tag without prefix or attributes. An empty element still gives one empty
    // string, while a missing element gives no entry, so callers can tell "sent empty" from "not
    // sent". Entities in the text come back undecoded.
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(element)));
    for (auto it = re.globalMatch(QString::fromUtf8(xml)); it.hasNext();)
        r << it.next().captured(1);
    return r;
}

// The service: a number starting with "1" is on the list; VAT ids come back with number "UID-" + id.
HttpReply dienst(const HttpRequest& anfrage)
{
    // The outer auftragnehmerRS is the list, and each contractor inside it is an element of the
    // same name, so a reader has to tell the two levels apart.
    QByteArray antwort = "<?xml version=\"1.0\"?><S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                         "<ns2:dienstgeberAbfragenResponse xmlns:ns2=\"urn:test\"><return><auftragnehmerRS>";
    // Numbers are answered before VAT ids whatever their order in the request, so a mixed batch
    // can only be matched by its keys and not by position.
    for (const QString& nr : werte(anfrage.body, "dgnrAuftragnehmer"))
        antwort += "<auftragnehmerRS><dgnrAuftragnehmer>" + nr.toUtf8() + "</dgnrAuftragnehmer><auftragnehmerName>Firma " + nr.toUtf8()
            + "</auftragnehmerName><auftragnehmerHauptanschrift>Wien</auftragnehmerHauptanschrift><firmenbuchnummer>FN"
            + nr.toUtf8() + "</firmenbuchnummer><hfuListeDgJN>" + (nr.startsWith(u'1') ? "J" : "N")
            + "</hfuListeDgJN><hfuListeEpuJN>N</hfuListeEpuJN><hinweis>ok</hinweis></auftragnehmerRS>";
    // These answers carry no name, address or hint, only the id, the number made from it and both
    // flags set to J.
    for (const QString& uid : werte(anfrage.body, "uidAuftragnehmer"))
        antwort += "<auftragnehmerRS><uid>" + uid.toUtf8() + "</uid><dgnrAuftragnehmer>UID-" + uid.toUtf8()
            + "</dgnrAuftragnehmer><hfuListeDgJN>J</hfuListeDgJN><hfuListeEpuJN>J</hfuListeEpuJN></auftragnehmerRS>";
    antwort += "</auftragnehmerRS></return></ns2:dienstgeberAbfragenResponse></S:Body></S:Envelope>";
    return HttpReply(200, antwort, "text/xml");
}

class SVAGHDAWSTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptedVtlMessagesZeigen(); }
    // Runs even when an ASSERT has left the test body early, so a scripted message that never
    // appeared is still reported.
    void TearDown() override
    {
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "messages expected but not shown";
    }
    TScriptedUiScope ui;
};

TEST_F(SVAGHDAWSTest, ContractorsGoInBatchesOf49InListOrder)
{
    LoopbackHttpServer server(dienst);
    TSVAGHDAWS client;
    client.FAdresse = server.address() + QStringLiteral("/dienstgeberAbfrageWS");
    client.FEigeneDienstgebernummer = QStringLiteral("900");
    // 120 contractors make 49 + 49 + 22. The numbers run from 1000 to 1833, all starting with "1",
    // so the service puts each of them on the list.
    for (int i = 0; i < 120; ++i)
        client.Dienstgebernummern().AddDG(QString::number(1000 + i * 7), i);
    client.Abfragen();

    const QList<HttpRequest> anfragen = server.requests();
    // Has to be fatal, because the loop below indexes three requests.
    ASSERT_EQ(anfragen.size(), 3);
    const int erwartet[] = {49, 49, 22};
    // Counts on across the batches: the second must begin with 1000 + 7 * 49 = 1343 and the third
    // with 1686, so a contractor lost, repeated or swapped at a batch boundary shows up.
    int naechste = 0;
    for (int b = 0; b < 3; ++b) {
        EXPECT_EQ(anfragen[b].method, QByteArray("POST"));
        EXPECT_TRUE(anfragen[b].Header("content-type").startsWith("text/xml"));
        const QStringList nummern = werte(anfragen[b].body, "dgnrAuftragnehmer");
        ASSERT_EQ(nummern.size(), erwartet[b]);
        for (const QString& n : nummern)
            EXPECT_EQ(n, QString::number(1000 + 7 * naechste++));
        EXPECT_EQ(werte(anfragen[b].body, "dgnrAuftraggeber"), QStringList{QStringLiteral("900")});
        EXPECT_EQ(werte(anfragen[b].body, "stichtag"), QStringList{QDate::currentDate().toString(Qt::ISODate)});
    }
    TDienstgebernummernItem* i = client.Dienstgebernummern().GetItemsByNummer(QStringLiteral("1007"));
    ASSERT_NE(i, nullptr);
    EXPECT_TRUE(i->FInAntwort);
    EXPECT_TRUE(i->FhfuListeJN);
    // The VAT id line stays empty because the answer to a number carries no uid element. The
    // firmenbuchnummer appears only in the short text below.
    EXPECT_EQ(i->asText(), QStringLiteral("Eigene Dienstgebernummer: 900\r\nDienstgebernummer: 1007\r\nUIDNummer: \r\n"
                                          "in HFU Liste: Ja\r\nist EPU: Nein\r\nFirmenname: Firma 1007\r\n"
                                          "Firmenanschrift: Wien\r\nHinweis: ok"));
    EXPECT_EQ(i->asTextShort(), QStringLiteral("AG: 900\r\nAB: 1007\r\nUID: \r\nHFU: Ja\r\nEPU: Nein\r\nFN: Firma 1007\r\n"
                                               "FA: Wien\r\nHNT: ok\r\nFB: FN1007"));
}

TEST_F(SVAGHDAWSTest, OneManCompaniesGoByVatIdAndNoneStaysUnsent)
{
    LoopbackHttpServer server(dienst);
    TSVAGHDAWS client;
    client.FAdresse = server.address();
    // Without an own employer number the client names itself by its VAT id.
    client.FEigeneUIDNummer = QStringLiteral("ATU11111111");
    // The number here is only a placeholder: the item is asked for by its VAT id and must not
    // appear among the numbers sent.
    TDienstgebernummernItem* epu = client.Dienstgebernummern().AddDG(QStringLiteral("EPU"), 1);
    epu->FUIDNummer = QStringLiteral("ATU22222222");
    TDienstgebernummernItem* keine = client.Dienstgebernummern().AddDG(QStringLiteral("KEINE"), 2);
    TDienstgebernummernItem* nicht = client.Dienstgebernummern().AddDG(QStringLiteral("2001"), 3);
    client.Abfragen();

    const QList<HttpRequest> anfragen = server.requests();
    // Numbers and VAT ids share one request; the item with neither adds nothing to it.
    ASSERT_EQ(anfragen.size(), 1);
    EXPECT_EQ(werte(anfragen[0].body, "dgnrAuftragnehmer"), QStringList{QStringLiteral("2001")});
    EXPECT_EQ(werte(anfragen[0].body, "uidAuftragnehmer"), QStringList{QStringLiteral("ATU22222222")});
    EXPECT_EQ(werte(anfragen[0].body, "uidAuftraggeber"), QStringList{QStringLiteral("ATU11111111")});
    // The element is still sent, but empty. If it were left out, the list would have no entry and
    // the comparison would fail.
    EXPECT_EQ(werte(anfragen[0].body, "dgnrAuftraggeber"), QStringList{QString()});
    EXPECT_TRUE(epu->FInAntwort);
    // The number from the answer replaces the placeholder "EPU", so the item is checked through
    // the pointer kept from AddDG.
    EXPECT_EQ(epu->FDienstgebernummer, QStringLiteral("UID-ATU22222222"));
    EXPECT_TRUE(epu->FhfuListeEPUJN);
    // Not being asked is different from a failed query: the item has no answer, yet its text shows
    // no error.
    EXPECT_FALSE(keine->FInAntwort);
    EXPECT_FALSE(keine->asText().contains(QStringLiteral("Unerwarteter Fehler")));
    // An answer other than "J" is not on the list.
    EXPECT_TRUE(nicht->FInAntwort);
    EXPECT_FALSE(nicht->FhfuListeJN);
}

TEST_F(SVAGHDAWSTest, AFailedBatchIsReportedAndItsContractorsStayWithoutAnswer)
{
    LoopbackHttpServer server([](const HttpRequest&) { return HttpReply(503, "<html>busy</html>"); });
    TSVAGHDAWS client;
    client.FAdresse = server.address();
    client.FEigeneDienstgebernummer = QStringLiteral("900");
    // 60 contractors make two batches, 49 and 11. The second is still sent after the first fails,
    // and each failure shows its own message.
    for (int i = 0; i < 60; ++i)
        client.Dienstgebernummern().AddDG(QString::number(1000 + i), i);
    for (int b = 0; b < 2; ++b)
        ui.services.ExpectMessage(QStringLiteral("Die Abfrage der HFU Liste ist aufgrund eines (allgemeinen) technischen Problems nicht möglich:\r\nHTTP-Status 503\r\nEs ist trotzdem möglich die SVAGHDA Zahlungs zu erstellen!"), IDOK);
    client.Abfragen();
    EXPECT_EQ(server.requests().size(), 2);
    // The first item belongs to the first failed batch; both text forms end with an error line in
    // place of a result.
    TDienstgebernummernItem* i = client.Dienstgebernummern().Items(0);
    EXPECT_FALSE(i->FInAntwort);
    EXPECT_TRUE(i->asText().endsWith(QStringLiteral("\r\nUnerwarteter Fehler beim Abfragen der HFU Liste!")));
    EXPECT_TRUE(i->asTextShort().endsWith(QStringLiteral("\r\nERR!")));

    // Without an own identification nothing is sent at all.
    TSVAGHDAWS ohne;
    ohne.FAdresse = server.address();
    ohne.Dienstgebernummern().AddDG(QStringLiteral("1000"), 0);
    ohne.Abfragen();
    // The server still counts the two requests of the first client, so an unchanged 2 means this
    // client sent none.
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(SVAGHDAWSTest, TheChecksOfOneContractorTakeTheAddressFromTheSettings)
{
    LoopbackHttpServer server(dienst);
    qktest::TempFolder ordner;
    // The folder is a global of the program. It is put back right after the two calls and before
    // any check, so a failing ASSERT cannot leave later tests with the temporary folder.
    const QString vorher = ProgOrdnerINST;
    // The closing slash is needed because the file name is appended directly.
    ProgOrdnerINST = ordner.path() + u'/';
    qktest::writeAll(ProgOrdnerINST + QStringLiteral("Bravell.ini"),
                     "[HFU]\r\nAdresse=" + server.address().toUtf8() + "/ws\r\n");
    // Neither call is given the service address; it can only come from the file just written.
    // "1234" starts with "1", hence the "Ja" expected below.
    const QString perNummer = DienstgeberPruefenPerNummer(QString(), QStringLiteral("900"), QStringLiteral("1234"));
    const QString perUID = DienstgeberPruefenPerUID(QString(), QStringLiteral("900"), QStringLiteral("ATU33333333"));
    ProgOrdnerINST = vorher;
    EXPECT_TRUE(perNummer.contains(QStringLiteral("in HFU Liste: Ja"))) << perNummer.toStdString();
    EXPECT_TRUE(perNummer.contains(QStringLiteral("Firmenname: Firma 1234")));
    EXPECT_TRUE(perUID.contains(QStringLiteral("Dienstgebernummer: UID-ATU33333333"))) << perUID.toStdString();
    ASSERT_EQ(server.requests().size(), 2);
    // The path of the configured address must reach the service unchanged, not just its host and
    // port.
    EXPECT_EQ(server.requests()[0].target, QByteArray("/ws"));
}

} // namespace
