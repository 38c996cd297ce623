// The camt reader on the public sample statements, read in place, and on hostile files.

#include "app/statements/CamtLeser.h"

#include "app/statements/tests/LeserTestHilfen.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

namespace {

QString camtProbe(const char* name) { return Testdatei("camt/genkgo-camt/data", name); }

// The two-statement sample with texts replaced, written into the folder.
QString abgewandelt(const qktest::TempFolder& tmp, const char* name, std::initializer_list<std::pair<const char*, const char*>> ersetzen)
{
    QFile ganz(camtProbe("camt053.v2.multi.statement.xml"));
    EXPECT_TRUE(ganz.open(QIODevice::ReadOnly));
    QByteArray xml = ganz.readAll();
    for (const auto& [alt, neu] : ersetzen)
        xml.replace(alt, neu);
    const QString p = tmp.file(QString::fromLatin1(name));
    QFile f(p);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    return p;
}

std::vector<TEdifactUmsatz> lesen(const QString& datei)
{
    TCAMTReader r;
    r.FileName = datei;
    r.Start();
    return r.ResultList();
}

TEST(CamtLeser, StatementsOfTheSamplesGiveTheirTurnoversWithBalancesDatesAndAccounts)
{
    struct Fall {
        const char* datei;
        int anzahl;
        const char* haben; // credits
        const char* soll;  // debits, positive
        const char* iban;
        int32_t belegnummer;
        TDateTime datum;
    };
    const Fall faelle[] = {
        // Two statements of one entry each, the second with an information line of amount 0.
        {"camt053.v2.multi.statement.xml", 3, "8.85", "7", "NL26VAYB8060476890", 2, TDateTime::EncodeDate(2014, 12, 31)},
        // The legal sequence number 12312 from its fifth character on.
        {"camt053.v2.minimal.xml", 2, "8.85", "0", "NL26VAYB8060476890", 2, TDateTime::EncodeDate(2014, 12, 31)},
        {"camt053.v4.xml", -1, nullptr, nullptr, nullptr, 0, TDateTime()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        const auto liste = lesen(camtProbe(f.datei));
        if (f.anzahl < 0) {
            EXPECT_FALSE(liste.empty());
            continue;
        }
        ASSERT_EQ(int(liste.size()), f.anzahl);
        Currency haben, soll;
        for (const auto& u : liste) {
            (u.Betrag > Currency() ? haben : soll) += u.Betrag > Currency() ? u.Betrag : -u.Betrag;
            EXPECT_EQ(u.Eigene_BankKtonr, QString::fromLatin1(f.iban));
            EXPECT_TRUE(u.Eigene_Ist_IBAN_BIC);
        }
        EXPECT_EQ(haben, C(f.haben));
        EXPECT_EQ(soll, C(f.soll));
        EXPECT_EQ(liste.front().Belegnummer, f.belegnummer);
        EXPECT_EQ(liste.front().LIN_Datum, f.datum);
    }
}

TEST(CamtLeser, EachTurnoverCarriesTheBalanceBeforeItAndTheCounterparty)
{
    const auto liste = lesen(camtProbe("camt053.v2.multi.statement.xml"));
    ASSERT_EQ(liste.size(), 3u);
    const TEdifactUmsatz& ein = liste[0];
    EXPECT_EQ(ein.Betrag, C("8.85"));
    ASSERT_TRUE(ein.SaldoVortrag.has_value());
    EXPECT_EQ(*ein.SaldoVortrag, C("18.15"));
    EXPECT_EQ(ein.Waehrung_Bez, QStringLiteral("EUR"));
    EXPECT_TRUE(ein.Verwendungszweck.startsWith(QStringLiteral("Transaction Description 1 000000001")));
    // The second statement's opening balance restarts the running balance.
    const TEdifactUmsatz& aus = liste[1];
    EXPECT_EQ(aus.Betrag, C("-7"));
    EXPECT_EQ(*aus.SaldoVortrag, C("27"));
    EXPECT_EQ(aus.Adresse, QStringLiteral("Company Name 2"));
    EXPECT_EQ(aus.BankKtonr, QStringLiteral("NL56AGDH9619008421"));
    EXPECT_TRUE(aus.Ist_IBAN_BIC);
    // The statement's additional information as a line of its own.
    EXPECT_EQ(liste[2].Betrag, Currency());
    EXPECT_EQ(liste[2].Verwendungszweck, QStringLiteral("Additional Information"));
}

TEST(CamtLeser, TheStructuredReferenceBecomesThePaymentReference)
{
    const auto liste = lesen(camtProbe("camt053.v2.minimal.xml"));
    ASSERT_FALSE(liste.empty());
    EXPECT_EQ(liste.front().Kundendaten, QStringLiteral("4654654654654654"));
    EXPECT_EQ(liste.front().Adresse, QStringLiteral("NAME NAME ADDR ADDR 10"));
}

TEST(CamtLeser, ACreditToTheStatementsOwnAccountGivesTheOwnName)
{
    QFile probe(camtProbe("camt053.v2.minimal.xml"));
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(probe.readAll());
    // The sample's creditor account is another one; as the statement's own it names the client.
    const QString eigen = QString(xml).replace(QRegularExpression(QStringLiteral("(<CdtrAcct>\\s*<Id>\\s*<IBAN>)NL56AGDH9619008421")),
        QStringLiteral("\\1NL26VAYB8060476890"));
    ASSERT_NE(eigen, xml);
    qktest::TempFolder tmp;
    const struct {
        const QString& inhalt;
        QString name;
    } faelle[] = {{xml, QString()}, {eigen, QStringLiteral("Company Name")}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name.toStdString());
        QFile aus(tmp.file(QStringLiteral("eigen.xml")));
        ASSERT_TRUE(aus.open(QIODevice::WriteOnly | QIODevice::Truncate));
        aus.write(f.inhalt.toUtf8());
        aus.close();
        const auto liste = lesen(aus.fileName());
        ASSERT_FALSE(liste.empty());
        EXPECT_EQ(liste.front().Eigener_Name, f.name);
        EXPECT_EQ(liste.front().Adresse, QStringLiteral("NAME NAME ADDR ADDR 10"));
    }
}

TEST(CamtLeser, ABookingDateGivenAsDateTimeCountsWithItsDate)
{
    // A statement of balances only, dated in the date-time form: no turnover and no error.
    EXPECT_TRUE(lesen(camtProbe("camt53.only-Dt-with-DtTm.xml")).empty());

    qktest::TempFolder tmp;
    const auto liste = lesen(abgewandelt(tmp, "dttm.xml", {{"<Dt>2014-12-31</Dt>", "<DtTm>2014-12-31T10:15:00+01:00</DtTm>"}}));
    ASSERT_EQ(liste.size(), 3u);
    for (const auto& u : liste)
        EXPECT_EQ(u.LIN_Datum, TDateTime::EncodeDate(2014, 12, 31));
}

TEST(CamtLeser, AmountsAreReadAsDecimalsIntoTheCurrencyGrid)
{
    const auto drei = lesen(camtProbe("camt053.v2.five.decimals.xml"));
    ASSERT_FALSE(drei.empty());
    EXPECT_EQ(drei.front().Betrag, C("8.85"));
    EXPECT_EQ(*drei.front().SaldoVortrag, C("18.15"));

    // More decimals than the grid holds round half to even at the fourth.
    qktest::TempFolder tmp;
    const auto liste = lesen(abgewandelt(tmp, "gerundet.xml",
        {{"<Amt Ccy=\"EUR\">8.85</Amt>", "<Amt Ccy=\"EUR\">8.85015</Amt>"}, {"<Amt Ccy=\"EUR\">7.00</Amt>", "<Amt Ccy=\"EUR\">7.00005</Amt>"}}));
    ASSERT_EQ(liste.size(), 3u);
    EXPECT_EQ(liste[0].Betrag, C("8.8502"));
    EXPECT_EQ(liste[1].Betrag, C("-7"));
}

TEST(CamtLeser, HostileFilesRaiseInsteadOfGivingTurnovers)
{
    qktest::TempFolder tmp;
    const auto schreiben = [&](const char* name, const QByteArray& inhalt) {
        const QString p = tmp.path() + u'/' + QString::fromLatin1(name);
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        return p;
    };
    QFile ganz(camtProbe("camt053.v2.multi.statement.xml"));
    ASSERT_TRUE(ganz.open(QIODevice::ReadOnly));
    const QByteArray xml = ganz.readAll();
    const QString dateien[] = {
        camtProbe("camt053.v2.wrong.xml"),
        schreiben("abgeschnitten.xml", xml.left(xml.size() / 2)),
        schreiben("muell.xml", QByteArray("\x00\x01garbage<<>>", 14)),
        schreiben("fremd.xml", QByteArray("<?xml version=\"1.0\"?><Document xmlns=\"urn:other\"/>")),
        tmp.path() + QStringLiteral("/fehlt.xml"),
    };
    for (const QString& d : dateien) {
        SCOPED_TRACE(d.toStdString());
        TCAMTReader r;
        r.FileName = d;
        if (d.endsWith(QStringLiteral("wrong.xml"))) {
            // Well-formed but without a statement: nothing to read.
            EXPECT_NO_THROW(r.Start());
            EXPECT_TRUE(r.ResultList().empty());
        } else {
            EXPECT_THROW(r.Start(), Exception);
        }
    }
}

// An account outside the IBAN scheme, given by the bank's own number, is still the statement's own
// account, so that the import finds its house bank.
TEST(CamtLeser, TheOwnAccountGivenByTheBanksOwnNumberIsRead)
{
    qktest::TempFolder tmp;
    const auto liste = lesen(abgewandelt(tmp, "othr.xml", {{"<IBAN>NL26VAYB8060476890</IBAN>", "<Othr><Id>0476890</Id></Othr>"}}));
    ASSERT_EQ(liste.size(), 3u);
    for (const TEdifactUmsatz& u : liste) {
        EXPECT_EQ(u.Eigene_BankKtonr, QStringLiteral("0476890"));
        EXPECT_FALSE(u.Eigene_Ist_IBAN_BIC);
    }
    // With an IBAN it stays the IBAN.
    const auto iban = lesen(camtProbe("camt053.v2.multi.statement.xml"));
    ASSERT_FALSE(iban.empty());
    EXPECT_EQ(iban.front().Eigene_BankKtonr, QStringLiteral("NL26VAYB8060476890"));
    EXPECT_TRUE(iban.front().Eigene_Ist_IBAN_BIC);
}

// A notification entry whose transactions carry no amounts of their own keeps the entry's amount,
// as one turnover, instead of three of 0.00.
TEST(CamtLeser, ANotificationEntryWhoseTransactionsCarryNoAmountsKeepsItsAmount)
{
    const auto liste = lesen(camtProbe("camt054.v2.xml"));
    ASSERT_EQ(liste.size(), 1u);
    EXPECT_EQ(liste[0].Betrag, C("-200000"));
    EXPECT_EQ(liste[0].Waehrung_Bez, QStringLiteral("SEK"));
}

TEST(CamtLeser, AMalformedAmountRaisesAndKeepsWhatWasRead)
{
    qktest::TempFolder tmp;
    TCAMTReader r;
    r.FileName = abgewandelt(tmp, "betrag.xml", {{"<Amt Ccy=\"EUR\">7.00</Amt>", "<Amt Ccy=\"EUR\">7,00x</Amt>"}});
    EXPECT_THROW(r.Start(), EConvertError);
    // The first statement's turnover was read before the error.
    ASSERT_EQ(r.ResultList().size(), 1u);
    EXPECT_EQ(r.ResultList().front().Betrag, C("8.85"));
}

} // namespace
