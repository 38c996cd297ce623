// "DATEV Schnittstelle" with a master-data file of the older DATEV format: each account from its
// item 101 to the next becomes one customer line of Kunde.txt; the values come in the DOS code
// page.

#include "app/converters/tests/DatevKneDateien.h"
#include "app/converters/tests/KonverterLauf.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using TStammKonto = QList<std::pair<int, QByteArray>>;

class DatevAltStammdaten : public KonverterRegistriert {
protected:
    qktest::TempFolder tmp;

    // Writes DV01 with the one master-data file DE001 and converts the group.
    TKonverterLauf lauf(const QList<TStammKonto>& konten, bool mitEnde = true)
    {
        const QString steuer = tmp.file(QStringLiteral("datev/DV01"));
        QDir().mkpath(tmp.file(QStringLiteral("datev")));
        qktest::writeAll(steuer, kneSteuerdatei(2026, 1));
        qktest::writeAll(tmp.file(QStringLiteral("datev/DE001")), kneStammdatei(2026, konten, mitEnde));
        QDir().mkpath(tmp.file(QStringLiteral("aus")));
        return konverterLauf("DATEV Schnittstelle", QStringList {steuer}, tmp.file(QStringLiteral("aus")) + u'/');
    }

    // The customer lines of a run by account number (the header line left out).
    static std::map<QString, TVtlStammKundeImpLine> kunden(const TKonverterLauf& r)
    {
        std::map<QString, TVtlStammKundeImpLine> k;
        EXPECT_FALSE(r.kunden.isEmpty());
        for (qsizetype i = 1; i < r.kunden.size(); ++i) {
            TVtlStammKundeImpLine l;
            l.SetasString(r.kunden[i]);
            k.emplace(l.Get(QStringLiteral("Kontonummer")), l);
        }
        return k;
    }
};

TEST_F(DatevAltStammdaten, EachAccountFromItsItem101BecomesACustomerLineWithTheFieldsOfItsItems)
{
    const QList<TStammKonto> konten = {
        // Items before the first 101 belong to no account.
        {{102, "99999"}, {103, "Vorweg"}},
        {{101, ""},
         {102, "20010"},
         {103, "M\x81ller*Bau GmbH"}, // CP850 "ü"
         {203, "Zweig"},
         {106, "1010"},
         {107, "Wien"},
         {108, "Ringstra\xe1" "e 1"}, // CP850 "ß"
         {109, "2"},
         {118, "250000"},
         {130, "Erste Bank"},
         {132, "999"},
         {133, "20111"},
         {500, "ATU12345678"},
         {702, "A"},
         {703, "E"},
         {710, "01 234"},
         {711, "01 235"},
         {712, "office@mueller.at"},
         {740, "MUELLERBAU"},
         {802, "0664 1"},
         {803, "www.mueller.at"},
         {815, "AT611904300234573201"},
         {816, "GIBAATWWXXX"}},
        {{101, ""}, {102, "20011"}, {103, "\x99ster Handel"}, {109, "Herr"}, {118, "5"}, {132, "12345"}, {133, "20111"}},
        {{101, ""}, {102, "20012"}, {118, "12x"}, {815, "AT611904300234573201"}},
    };
    const TKonverterLauf r = lauf(konten);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.arten, QStringList {QStringLiteral("VTL_KUNDE")}) << "no booking file in the group: no booking importer";
    const auto k = kunden(r);
    ASSERT_EQ(k.size(), 3u) << r.kunden.join(u'\n').toStdString();
    EXPECT_EQ(k.count(QStringLiteral("99999")), 0u);

    const TVtlStammKundeImpLine& a = k.at(QStringLiteral("20010"));
    const std::map<QString, QString> erwartet = {
        {"Name1", "Müller"},          {"Name2", "Bau GmbH"},        {"Name3", "Zweig"},           {"Plz", "1010"},
        {"Ort", "Wien"},              {"Strasse", "Ringstraße 1"},  {"AnredeCode", "2"},          {"Bankbezeichnung", "Erste Bank"},
        {"UID_Nummer", "ATU12345678"}, {"UID_Nation_ISO", "A"},     {"Nation_Code", "A"},         {"Sprache", "E"},
        {"Telefon1", "01 234"},       {"Fax", "01 235"},            {"Email", "office@mueller.at"}, {"Matchcode", "MUELLERBAU"},
        {"Telefon2", "0664 1"},       {"Homepage", "www.mueller.at"}, {"AdresseBank_Code", "1"},  {"Banknation_Code", "A"},
        {"Bankverbindungsart_Short", "IB"}, {"Bankkontoeingabeart_Short", "S"}, {"Bankkontonummer", "AT611904300234573201"},
        {"Blz", "20111"},             {"SwiftCode", "GIBAATWWXXX"},
        // The defaults of every line.
        {"AnzeigeKennzeichen", "1"},  {"Bereich_Code", "1"},        {"Waehrung", "EUR"},          {"Zahlungsbedingung_Code", "1"},
        {"Zahlart_Short", "O"},       {"Zahlgruppe_Code", "1"},     {"Mahnsperre_Short", "N"},    {"Preisliste_Code", "1"},
    };
    for (const auto& [feld, wert] : erwartet)
        EXPECT_EQ(a.Get(feld), wert) << feld.toStdString();
    EXPECT_EQ(a.GetBetrag(QStringLiteral("Kreditlimit")), Currency(2500)) << "hundredths: 250000 is 2.500,00";

    // Without a matchcode the name in upper case; a salutation that is no number gives 0; the
    // bank by code and account number; a one-digit credit limit is five cents.
    const TVtlStammKundeImpLine& b = k.at(QStringLiteral("20011"));
    EXPECT_EQ(b.Get(QStringLiteral("Name1")), QStringLiteral("Öster Handel"));
    EXPECT_EQ(b.Get(QStringLiteral("Name2")), QString());
    EXPECT_EQ(b.Get(QStringLiteral("Matchcode")), QStringLiteral("ÖSTER HANDEL"));
    EXPECT_EQ(b.Get(QStringLiteral("AnredeCode")), QStringLiteral("0"));
    EXPECT_EQ(b.GetBetrag(QStringLiteral("Kreditlimit")), Currency::FromString(QStringLiteral("0.05")));
    EXPECT_EQ(b.Get(QStringLiteral("Sprache")), QStringLiteral("D"));
    EXPECT_EQ(b.Get(QStringLiteral("UID_Nation_ISO")), QString()) << "no VAT id, no VAT-id nation";
    EXPECT_EQ(b.Get(QStringLiteral("Bankverbindungsart_Short")), QStringLiteral("BL"));
    EXPECT_EQ(b.Get(QStringLiteral("Bankkontoeingabeart_Short")), QStringLiteral("K"));
    EXPECT_EQ(b.Get(QStringLiteral("Bankkontonummer")), QStringLiteral("12345"));
    EXPECT_EQ(b.Get(QStringLiteral("Blz")), QStringLiteral("20111"));
    EXPECT_EQ(b.Get(QStringLiteral("SwiftCode")), QString());

    // An unreadable credit limit is left; an IBAN without BIC (and no bank code) gives no bank.
    const TVtlStammKundeImpLine& c = k.at(QStringLiteral("20012"));
    EXPECT_EQ(c.Get(QStringLiteral("Kreditlimit")), QString());
    EXPECT_EQ(c.Get(QStringLiteral("Name1")), QStringLiteral("Leer"));
    EXPECT_EQ(c.Get(QStringLiteral("Matchcode")), QStringLiteral("LEER"));
    EXPECT_EQ(c.Get(QStringLiteral("AdresseBank_Code")), QString());
    EXPECT_EQ(c.Get(QStringLiteral("Bankkontonummer")), QString());
}

// A master-data file cut short before its end mark is refused with file and item: nothing is
// written for the importers. A file without any item 101 writes only the header line.
TEST_F(DatevAltStammdaten, AFileCutShortIsRefusedAndOneWithoutAccountsGivesNoCustomer)
{
    const QList<TStammKonto> konten = {{{101, ""}, {102, "20010"}, {103, "Abgeschnitten"}}};
    const TKonverterLauf r = lauf(konten, false);
    EXPECT_EQ(r.fehler, QStringLiteral("DE001 Satz 4: Datenende fehlt (Datei abgeschnitten)"));
    EXPECT_EQ(r.importe, 0u);

    const TKonverterLauf leer = lauf({{{102, "20010"}, {103, "Ohne Beginn"}}});
    ASSERT_TRUE(leer.fehler.isEmpty()) << leer.fehler.toStdString();
    EXPECT_EQ(leer.kunden.size(), 1) << "the header line only";
}

} // namespace
