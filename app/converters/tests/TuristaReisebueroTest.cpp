// "Turista Schnittstelle" without a client (its accounts and vendors given by tables): the column
// lines of the partner files, the UID layout, the renumbering the files announce, the travel
// accounts, reverse-charge VAT on net amounts, the invoice suffixes of the "395" accounts, the
// counter-bookings of the intermediate client account, and the errors naming file and line.

#include "app/converters/TuristaKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace turistatest {

using turista::TPartnerLauf;

// Expected amounts are written with a decimal point and no thousands mark, while the booking files
// under test use the comma, as in "1.234,56" for 1234.56.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// A booking line of the file: the fields by their (0-based) position, TAB-separated.
QString buchung(const std::map<int, QString>& felder)
{
    // Positions 0 to 31 exist, so a key in felder must stay below 32. Positions not named stay
    // empty, which is not the same as "0": an empty field 13 lets the converter choose the VAT
    // rate, a "0" there fixes it.
    QStringList f(32);
    for (const auto& [i, w] : felder)
        f[i] = w;
    return f.join(u'\t');
}

// Stands in for the client: the converter asks its questions through abfrage(), and the answers
// come from the three tables below. googletest builds a new fixture for each test, so the tables
// start empty and a test fills in what it needs.
class TuristaReisebuero : public KonverterDateien {
protected:
    // Runs the journal pass and parses the written lines back into records, so the tests can ask
    // for fields by name. Beginnen must have been given the booking file before.
    std::vector<TVtlBewImportLine> journal(turista::TTurista& t)
    {
        std::vector<TVtlBewImportLine> r;
        // No line is skipped here: the journal has no header line, unlike the partner and travel
        // account outputs, whose index 0 is one. Index 0 of the result is the first booking.
        for (const QString& z : schreiben([&](TVtlTextWriter& w) { t.Journal(w); })) {
            TVtlBewImportLine l;
            l.SetasString(z);
            r.push_back(l);
        }
        return r;
    }
    // The client: these accounts exist; vendors with (true) or without (false) VAT id.
    turista::TKontenAbfrage abfrage()
    {
        // The functions capture the fixture, not copies of the tables: a change to a table shows
        // in the next question, and the converter must not ask once the fixture is gone.
        return {[this](const QString& nr) { return konten.contains(nr); },
                [this](const QString& nr) -> std::optional<QString> {
                    // Three answers are possible: no value for an account that is no vendor, an
                    // empty string for a vendor with a VAT id, and a description for a vendor
                    // without one. The description ends up in the error message, as in "fehlt bei:
                    // Lieferant '300300'".
                    const auto it = lieferanten.find(nr);
                    if (it == lieferanten.end())
                        return std::nullopt;
                    return it->second ? QString() : QStringLiteral("Lieferant '%1'").arg(nr);
                },
                [this](bool kunde, const QString& nr) -> std::optional<QString> {
                    // Customers and vendors can share a number, so the letter before it keeps them
                    // apart. For a renumbered customer the question carries the old number with
                    // its own prefix, which makes the key "KY17" for old number 17.
                    const auto it = dritte.find((kunde ? QStringLiteral("K") : QStringLiteral("L")) + nr);
                    return it == dritte.end() ? std::nullopt : std::optional<QString>(it->second);
                }};
    }
    QSet<QString> konten;
    std::map<QString, bool> lieferanten;
    // The third name lines of the client's partners, "K" or "L" before the number.
    std::map<QString, QString> dritte;
};

// One converter object runs the customer file first and then a second file as vendors, because the
// last check needs the renumbering list left by the first pass.
TEST_F(TuristaReisebuero, PartnerFilesGiveCustomersVendorsAndTheCustomersAsVendors)
{
    const QString kunden = datei(QStringLiteral("k/kunden.csv"),
                                 {QStringLiteral("Nr;Name;Strasse;Land;PLZ;Ort;Alt;Konto;Kreditor_neu;UID;x;Bank;BIC;IBAN"),
                                  QStringLiteral("0;Reisen\tGmbH;Ring 1;;1010;Wien;;20001;320001; ATU12345678 ;;Erste;GIBAATWW;AT611904300234573201"),
                                  QStringLiteral("0;Tours AG;Weg 2;D;80331;München;;20002;;DE123456789;;;;DE89370400440532013000"),
                                  QStringLiteral(""),
                                  QStringLiteral("0;Alt Kunde;Gasse 3;AT;6020;Innsbruck;17;20003;320003;;;;;")});
    // The customer to renumber has a third name line: the import writes it with the mark.
    dritte = {{QStringLiteral("KY17"), QStringLiteral("z. H. Berg")}};
    turista::TTurista t(abfrage());
    // An empty name means there is no booking file. Partners are then not filtered by what is
    // booked, so all three customers come out although the client's account table is empty.
    t.Beginnen(QString());
    const QStringList k = schreiben([&](TVtlTextWriter& w) { t.Partner(kunden, TPartnerLauf::Kunden, w); });
    // The empty line between the second and third customer gives no output line, so customer n
    // stands at index n.
    ASSERT_EQ(k.size(), 4) << "the header line and the three customers";
    EXPECT_EQ(k[0], TVtlStammKundeImpLine().GetasString()) << "a header line, no customer \"Kopfzeile\"";
    TVtlStammKundeImpLine c;
    // The first customer covers the clean-up of values: the TAB inside the name becomes a blank,
    // the blanks around the VAT id go, and the empty country gives nation "A" and area "1".
    c.SetasString(k[1]);
    const struct {
        const char *feld, *wert;
    } erster[] = {{"Kontonummer", "20001"}, {"Name1", "Reisen GmbH"}, {"Matchcode", "Reisen GmbH"}, {"Nation_Code", "A"}, {"Bereich_Code", "1"},
                  {"Plz", "1010"}, {"Ort", "Wien"}, {"UID_Nummer", "ATU12345678"}, {"UID_Nation_ISO", "AT"}, {"AdresseBank_Code", "1"},
                  {"Bankkontonummer", "AT611904300234573201"}, {"Banknation_Code", "AT"}, {"Bankbezeichnung", "Erste"}, {"SwiftCode", "GIBAATWW"},
                  {"Bankverbindungsart_Short", "S"}, {"Bankkontoeingabeart_Short", "I"}, {"Preisliste_Code", "1"}, {"AnzeigeKennzeichen", "1"}};
    // The field name is added to the message, since a failing comparison in the loop would
    // otherwise not tell which entry of the table it was.
    for (const auto& e : erster)
        EXPECT_EQ(c.Get(QLatin1String(e.feld)), QLatin1String(e.wert)) << e.feld;
    // Tours AG has country "D", hence area 2. Its IBAN is filled but its BIC is empty, and the
    // account number is then left out as well.
    c.SetasString(k[2]);
    EXPECT_EQ(c.Get(QStringLiteral("Bereich_Code")), QStringLiteral("2")) << "abroad";
    EXPECT_EQ(c.Get(QStringLiteral("Bankkontonummer")), QString()) << "an IBAN without BIC is no bank connection";
    // This customer has 17 in the field for the former number. The third name line found under
    // that number is kept and " @17" is put behind it.
    c.SetasString(k[3]);
    EXPECT_EQ(c.Get(QStringLiteral("Bereich_Code")), QStringLiteral("1")) << "AT is at home too";
    EXPECT_EQ(c.Get(QStringLiteral("Name3")), QStringLiteral("z. H. Berg @17"));
    // The record c held the third customer a moment ago, so an empty Name3 also shows that
    // SetasString replaces what an earlier line had set.
    c.SetasString(k[1]);
    EXPECT_EQ(c.Get(QStringLiteral("Name3")), QString()) << "no renumbering, no third line";
    // Renumbered already (a second run of the file): the mark is not added twice.
    EXPECT_EQ(turista::TUmnummerierung({true, QStringLiteral("17"), QStringLiteral("20003")}).MitMarke(QStringLiteral("z. H. Berg @17")), QStringLiteral("z. H. Berg @17"));
    // With no third name line the mark stands alone, without the blank that separates it from a
    // text.
    EXPECT_EQ(turista::TUmnummerierung({true, QStringLiteral("17"), QStringLiteral("20003")}).MitMarke(QString()), QStringLiteral("@17"));
    // Of the three customers one has a former number, and just that one is announced.
    ASSERT_EQ(t.Umnummerierungen().size(), 1u);
    // The old number gets a letter in front for the kind of partner: "Y" from the customer pass,
    // "X" from the vendor pass.
    EXPECT_EQ(t.Umnummerierungen()[0].AlteNummer(), QStringLiteral("Y17"));
    EXPECT_EQ(t.Umnummerierungen()[0].neu, QStringLiteral("20003"));

    // The customers as vendors: the vendor number of field 8, the customer's number as the
    // address number; a customer without vendor number gives none.
    const QString kk = datei(QStringLiteral("k/kunden2.csv"), {QStringLiteral("Debitor_Kreditor_neu"), QStringLiteral("0;Reisen GmbH;Ring 1;;1010;Wien;;20001;320001;ATU12345678"),
                                                                QStringLiteral("0;Tours AG;Weg 2;D;80331;München;;20002")});
    // The same layout is read here, but the accounts swap roles: field 8 becomes the account and
    // field 7 the address number. Tours AG ends at field 7, has no vendor number and is dropped,
    // which leaves the header line and one vendor.
    const QStringList v = schreiben([&](TVtlTextWriter& w) { t.Partner(kk, TPartnerLauf::KundenAlsLieferanten, w); });
    ASSERT_EQ(v.size(), 2) << "lines short of their last fields read them as empty";
    TVtlStammLieferantenImpLine l;
    l.SetasString(v[1]);
    // From "20001;320001" in fields 7 and 8 the vendor gets account 320001 and address number
    // 20001.
    EXPECT_EQ(l.Get(QStringLiteral("KTONR")), QStringLiteral("320001"));
    EXPECT_EQ(l.Get(QStringLiteral("NUMMER")), QStringLiteral("20001"));
    EXPECT_EQ(l.Get(QStringLiteral("UIDLART_Short")), QStringLiteral("R"));
    EXPECT_EQ(l.Get(QStringLiteral("UIDNRNATION")), QStringLiteral("AT"));
    // The list is kept on the object from one Partner call to the next, so the single entry is
    // still the one of the customer pass.
    EXPECT_EQ(t.Umnummerierungen().size(), 1u) << "the vendor pass of the customer file renumbers nothing";
}

// The header line alone decides the layout. Here it has "UID" but no "Kreditor_neu"; the file of
// the previous test has both, and there the marker wins and the account is read from field 7.
TEST_F(TuristaReisebuero, TheUidLayoutIsRebuiltAndACustomerBecomesVendorThreePlusItsNumber)
{
    // UID layout: 0, the account number in 1, then name, street, country, postcode, town, VAT id,
    // x, bank, BIC, IBAN.
    const QString ein = datei(QStringLiteral("u/kunden.csv"), {QStringLiteral("Nr;Konto;Name;Strasse;Land;PLZ;Ort;UID;x;Bank;BIC;IBAN"),
                                                               QStringLiteral("0;20010;Alpen Reisen;Platz 1;A;5020;Salzburg;ATU99999999;;Bank;BKAUATWW;AT022050302101023600")});
    turista::TTurista t(abfrage());
    t.Beginnen(QString());
    TVtlStammKundeImpLine c;
    const QStringList k = schreiben([&](TVtlTextWriter& w) { t.Partner(ein, TPartnerLauf::Kunden, w); });
    ASSERT_EQ(k.size(), 2);
    c.SetasString(k[1]);
    // The account stands in field 1 here and everything after it is shifted. A wrong rebuild would
    // show up as a name, town or BIC in a neighbouring field, so one value from each part of the
    // line is checked.
    EXPECT_EQ(c.Get(QStringLiteral("Kontonummer")), QStringLiteral("20010"));
    EXPECT_EQ(c.Get(QStringLiteral("Name1")), QStringLiteral("Alpen Reisen"));
    EXPECT_EQ(c.Get(QStringLiteral("Ort")), QStringLiteral("Salzburg"));
    EXPECT_EQ(c.Get(QStringLiteral("UID_Nummer")), QStringLiteral("ATU99999999"));
    EXPECT_EQ(c.Get(QStringLiteral("SwiftCode")), QStringLiteral("BKAUATWW"));
    EXPECT_EQ(c.Get(QStringLiteral("Bankkontonummer")), QStringLiteral("AT022050302101023600"));
    // This layout has no column for a vendor number, so it is formed by putting "3" before the
    // customer number: 20010 gives 320010. The customer number itself remains as the address
    // number.
    const QStringList v = schreiben([&](TVtlTextWriter& w) { t.Partner(ein, TPartnerLauf::KundenAlsLieferanten, w); });
    ASSERT_EQ(v.size(), 2);
    TVtlStammLieferantenImpLine l;
    l.SetasString(v[1]);
    EXPECT_EQ(l.Get(QStringLiteral("KTONR")), QStringLiteral("320010"));
    EXPECT_EQ(l.Get(QStringLiteral("NUMMER")), QStringLiteral("20010"));
    EXPECT_EQ(l.Get(QStringLiteral("NAM1")), QStringLiteral("Alpen Reisen"));
}

// Covers what a partner pass refuses and what it leaves out: a header line that fits no layout, a
// data line that ends too early, and partners that neither the bookings nor the client know.
TEST_F(TuristaReisebuero, ColumnLinesShortLinesAndPartnersTheBookingsDoNotKnow)
{
    turista::TTurista t(abfrage());
    t.Beginnen(QString());
    // Neither marker nor "UID": refused though every data line is valid.
    const QString falsch = datei(QStringLiteral("f/kunden.csv"), {QStringLiteral("Nr;Name;Strasse"), QStringLiteral("0;Reisen GmbH;Ring 1;;1010;Wien;;20001;320001;;;;;")});
    // The header check has to hold in all three passes, since each one may be the first to read a
    // file.
    for (const TPartnerLauf lauf : {TPartnerLauf::Kunden, TPartnerLauf::Lieferanten, TPartnerLauf::KundenAlsLieferanten}) {
        try {
            schreiben([&](TVtlTextWriter& w) { t.Partner(falsch, lauf, w); });
            // Reached only if Partner returns normally. Without it a missing exception would let
            // the test pass unnoticed; an exception of another type leaves the test and fails it
            // too.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            // This message carries the path as datei returned it, whereas errors about a data line
            // give the bare file name and the line.
            EXPECT_EQ(e.Message(), QStringLiteral("Falsches Format?! ") + falsch);
        }
    }
    // The customer pass reads every field it writes: a short line stops with its line.
    const QString kurz = datei(QStringLiteral("f/kurz.csv"), {QStringLiteral("Kreditor_neu"), QStringLiteral("0;Reisen GmbH;Ring 1;;1010;Wien;;20001;320001")});
    try {
        schreiben([&](TVtlTextWriter& w) { t.Partner(kurz, TPartnerLauf::Kunden, w); });
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("kurz.csv Zeile 2: Feld 10 fehlt (die Zeile hat 9 Felder)"));
    }

    // With a booking file only partners it books, the client has, or that carry a former
    // number; in the customers-as-vendors pass a known vendor number keeps the line too.
    const QString b = datei(QStringLiteral("b/buchungen.txt"), {buchung({{2, QStringLiteral("01.03.2027")}, {15, QStringLiteral("20001")}, {24, QStringLiteral("4000")}})});
    // One customer number and one vendor number exist at the client. The booking file adds 20001
    // as booked, so each of the first four partners has a different reason to be kept and the
    // fifth has none.
    konten = {QStringLiteral("20002"), QStringLiteral("320004")};
    turista::TTurista mit(abfrage());
    mit.Beginnen(b);
    const QString ein = datei(QStringLiteral("b/kunden.csv"),
                              {QStringLiteral("Debitor_Kreditor_neu"), QStringLiteral("0;Gebucht;;;;;;20001;320001;;;;;"), QStringLiteral("0;Vorhanden;;;;;;20002;320002;;;;;"),
                               QStringLiteral("0;Alt;;;;;9;20003;320003;;;;;"), QStringLiteral("0;Lieferant da;;;;;;20004;320004;;;;;"),
                               QStringLiteral("0;Unbekannt;;;;;;20005;320005;;;;;")});
    // Runs one pass and collects one field of each partner written. It starts at 1 to skip the
    // header line, and picks the record type by the pass because both vendor passes write vendor
    // lines.
    const auto nummern = [&](TPartnerLauf lauf, const char* feld) {
        QStringList r;
        const QStringList z = schreiben([&](TVtlTextWriter& w) { mit.Partner(ein, lauf, w); });
        for (int i = 1; i < z.size(); ++i) {
            if (lauf == TPartnerLauf::Kunden) {
                TVtlStammKundeImpLine k;
                k.SetasString(z[i]);
                r << k.Get(QLatin1String(feld));
            } else {
                TVtlStammLieferantenImpLine l;
                l.SetasString(z[i]);
                r << l.Get(QLatin1String(feld));
            }
        }
        return r;
    };
    // 20001 is booked, 20002 exists at the client, 20003 carries the former number 9. 20004 is
    // missing although its vendor number 320004 exists, as that number does not count in the
    // customer pass.
    EXPECT_EQ(nummern(TPartnerLauf::Kunden, "Kontonummer"), (QStringList {QStringLiteral("20001"), QStringLiteral("20002"), QStringLiteral("20003")}));
    // The same file gives one partner more here: 320004 is in the client's table and keeps the
    // line of 20004. 20005 has neither number known and stays out.
    EXPECT_EQ(nummern(TPartnerLauf::KundenAlsLieferanten, "KTONR"),
              (QStringList {QStringLiteral("320001"), QStringLiteral("320002"), QStringLiteral("320003"), QStringLiteral("320004")}));
    // Read as a vendor file, the account comes from field 7 and field 8 is not used, so 320004
    // does not help and the list matches that of the customer pass.
    EXPECT_EQ(nummern(TPartnerLauf::Lieferanten, "KTONR"), (QStringList {QStringLiteral("20001"), QStringLiteral("20002"), QStringLiteral("20003")}))
        << "the vendor file's account is field 7";
    // Three passes read the line with former number 9, yet there are two entries: the
    // customers-as-vendors pass announces none. The order is that of the passes.
    ASSERT_EQ(mit.Umnummerierungen().size(), 2u) << "Y9 of the customer pass and X9 of the vendor pass";
    EXPECT_EQ(mit.Umnummerierungen()[0].AlteNummer(), QStringLiteral("Y9"));
    EXPECT_EQ(mit.Umnummerierungen()[1].AlteNummer(), QStringLiteral("X9"));
}

TEST_F(TuristaReisebuero, TravelAccountsAndAFileOfBlankLines)
{
    // The accounts try both ends of the length: 6 and 8 characters count, 5 ("51234") and 9
    // ("512345678") do not. 612345 has a fitting length but another first digit and is not taken
    // as a travel account.
    const QString b = datei(QStringLiteral("r/buchungen.txt"),
                            {buchung({{2, QStringLiteral("01032027")}, {9, QStringLiteral("10,00")}, {15, QStringLiteral("512345")}, {24, QStringLiteral("51234567")}}),
                             buchung({{2, QStringLiteral("01032027")}, {9, QStringLiteral("10,00")}, {15, QStringLiteral("51234")}, {24, QStringLiteral("512345678")}}),
                             buchung({{2, QStringLiteral("01032027")}, {9, QStringLiteral("10,00")}, {15, QStringLiteral("612345")}, {24, QStringLiteral("512345")}})});
    turista::TTurista t(abfrage());
    t.Beginnen(b);
    const QStringList r = schreiben([&](TVtlTextWriter& w) { t.Reisekonten(w); });
    QStringList nummern;
    // Index 0 is the header line. Name, area and nation are fixed values, since a booking line has
    // no partner data to fill them with.
    for (int i = 1; i < r.size(); ++i) {
        TVtlStammKundeImpLine k;
        k.SetasString(r[i]);
        nummern << k.Get(QStringLiteral("Kontonummer"));
        EXPECT_EQ(k.Get(QStringLiteral("Name1")), QStringLiteral("Reisekonto"));
        EXPECT_EQ(k.Get(QStringLiteral("Bereich_Code")), QStringLiteral("9"));
        EXPECT_EQ(k.Get(QStringLiteral("Nation_Code")), QStringLiteral("A"));
    }
    // The order is that of the file, debit before credit within a line. 512345 occurs in the first
    // and the third line and is therefore written twice.
    EXPECT_EQ(nummern, (QStringList {QStringLiteral("512345"), QStringLiteral("51234567"), QStringLiteral("512345")})) << "one line per occurrence, 6 to 8 characters";

    const QString leer = datei(QStringLiteral("r/leer.txt"), {QStringLiteral(""), QStringLiteral("   "), QStringLiteral("")});
    // Beginnen on the same object replaces the booking file: the three travel accounts found
    // before must not appear again.
    t.Beginnen(leer);
    // The header line is written even when no account follows, whereas the journal of the same
    // file is entirely empty.
    EXPECT_EQ(schreiben([&](TVtlTextWriter& w) { t.Reisekonten(w); }).size(), 1) << "the header line only";
    EXPECT_TRUE(journal(t).empty());
}

// One file holds all the cases, and the checks go by index, so a booking inserted in the middle
// moves every j[...] after it.
TEST_F(TuristaReisebuero, JournalAmountsCurrenciesVatReturnCodesAndInvoiceNumbers)
{
    // The two vendors differ just in the VAT id, which makes the last two bookings a pair: one
    // must set a VAT kind and the other must not.
    lieferanten = {{QStringLiteral("300100"), false}, {QStringLiteral("300200"), true}};
    const QString b = datei(
        QStringLiteral("j/buchungen.txt"),
        {// Home currency, a thousands point, the VAT-return codes of both sides.
         buchung({{2, QStringLiteral("05.03.2027")}, {3, QStringLiteral("R1")}, {4, QStringLiteral("AR")}, {6, QStringLiteral("EUR")}, {9, QStringLiteral("1.234,56")},
                  {11, QStringLiteral("205,76")}, {13, QStringLiteral("20")}, {14, QStringLiteral("Reise")}, {15, QStringLiteral("20001")}, {19, QStringLiteral("0")},
                  {24, QStringLiteral("4000")}, {28, QStringLiteral("22")}}),
         // Foreign currency: gross and VAT of both currencies.
         buchung({{2, QStringLiteral("\"06032027\"")}, {3, QStringLiteral("R2")}, {6, QStringLiteral("EUR")}, {7, QStringLiteral("CHF")}, {9, QStringLiteral("100,00")},
                  {10, QStringLiteral("95,00")}, {11, QStringLiteral("0")}, {12, QStringLiteral("0")}, {13, QStringLiteral("0")}, {15, QStringLiteral("20001")},
                  {24, QStringLiteral("4000")}}),
         // A credit note: the invoice number from the text.
         buchung({{2, QStringLiteral("07032027")}, {3, QStringLiteral("G1")}, {9, QStringLiteral("50,00")}, {13, QStringLiteral("0")}, {14, QStringLiteral("GS 4711/2027")},
                  {15, QStringLiteral("3300")}, {24, QStringLiteral("20001")}}),
         buchung({{2, QStringLiteral("07032027")}, {3, QStringLiteral("G2")}, {9, QStringLiteral("50,00")}, {13, QStringLiteral("0")}, {14, QStringLiteral("GS 47 11/2027")},
                  {15, QStringLiteral("3751")}, {24, QStringLiteral("20001")}}),
         // The same invoice three times on "395" accounts, then a vendor without VAT id at 0 %.
         buchung({{2, QStringLiteral("08032027")}, {3, QStringLiteral("T9")}, {9, QStringLiteral("1,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("395001")},
                  {24, QStringLiteral("4000")}}),
         buchung({{2, QStringLiteral("08032027")}, {3, QStringLiteral("T9")}, {9, QStringLiteral("1,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("4000")},
                  {24, QStringLiteral("395002")}}),
         buchung({{2, QStringLiteral("08032027")}, {3, QStringLiteral("T9")}, {9, QStringLiteral("1,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("395001")},
                  {24, QStringLiteral("395002")}}),
         buchung({{2, QStringLiteral("09032027")}, {3, QStringLiteral("E1")}, {9, QStringLiteral("80,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("5000")},
                  {24, QStringLiteral("300100")}}),
         buchung({{2, QStringLiteral("09032027")}, {3, QStringLiteral("E2")}, {9, QStringLiteral("80,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("300200")},
                  {24, QStringLiteral("5000")}})});
    turista::TTurista t(abfrage());
    t.Beginnen(b);
    const std::vector<TVtlBewImportLine> j = journal(t);
    // Nine bookings give nine lines. The folder of this file has no TURISTA.cfg, so no
    // intermediate account is set and no counter-bookings are added.
    ASSERT_EQ(j.size(), 9u);
    // The date may be written with points, as here, or as eight digits, also inside quotation
    // marks, as in the second booking.
    EXPECT_EQ(j[0].GetDatum(QStringLiteral("Belegdatum")).ToDate(), QDate(2027, 3, 5));
    // The point is dropped as a thousands mark and the comma read as the decimal sign. The VAT is
    // the file's own figure and agrees with 20 % contained in the gross amount: 1234.56 / 120 * 20
    // = 205.76.
    EXPECT_EQ(j[0].GetBetrag(QStringLiteral("Brutto")), betrag("1234.56"));
    EXPECT_EQ(j[0].GetBetrag(QStringLiteral("Mwst")), betrag("205.76"));
    EXPECT_EQ(j[0].GetMwstProzent(), Currency(20));
    EXPECT_EQ(j[0].Get(QStringLiteral("Waehrung")), QStringLiteral("EUR"));
    // Field 19 belongs to the debit side and field 28 to the credit side. A code of 0 is still
    // passed on as a code, but the VAT kind depending on it stays empty; 22 on the credit side
    // sets office, area and kind.
    EXPECT_EQ(j[0].Get(QStringLiteral("Soll_UVA_Details_Code")), QStringLiteral("0"));
    EXPECT_EQ(j[0].Get(QStringLiteral("Soll_Mwst_Art_Short")), QString()) << "code 0 sets no VAT kind";
    EXPECT_EQ(j[0].Get(QStringLiteral("Haben_UVA_Details_Code")), QStringLiteral("22"));
    EXPECT_EQ(j[0].Get(QStringLiteral("Haben_Hausfinanzamt_Code")), QStringLiteral("A"));
    EXPECT_EQ(j[0].Get(QStringLiteral("Haben_Mwst_Bereich_Code")), QStringLiteral("1"));
    EXPECT_EQ(j[0].Get(QStringLiteral("Haben_Mwst_Art_Short")), QStringLiteral("V"));
    EXPECT_EQ(j[0].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("R1"));
    EXPECT_EQ(j[0].Get(QStringLiteral("Buchungstext")), QStringLiteral("Reise"));

    EXPECT_EQ(j[1].GetDatum(QStringLiteral("Belegdatum")).ToDate(), QDate(2027, 3, 6));
    EXPECT_EQ(j[1].Get(QStringLiteral("Waehrung")), QStringLiteral("CHF"));
    EXPECT_EQ(j[1].Get(QStringLiteral("Waehrung_Inland")), QStringLiteral("EUR"));
    // With a foreign currency in field 7 the plain amount fields hold the foreign figures from
    // field 10, and the home figures from field 9 move to the "_Inland" fields. Without one, as in
    // the first booking, field 9 goes straight to Brutto.
    EXPECT_EQ(j[1].GetBetrag(QStringLiteral("Brutto")), betrag("95"));
    EXPECT_EQ(j[1].GetBetrag(QStringLiteral("Brutto_Inland")), betrag("100"));

    // "GS 4711/2027" yields what stands between "GS " and the slash. Only the invoice number
    // changes; the document number stays G1 from field 3. In the next booking the part "47 11" is
    // refused and field 3 is used for both.
    EXPECT_EQ(j[2].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("4711"));
    EXPECT_EQ(j[2].Get(QStringLiteral("Belegnummer")), QStringLiteral("G1"));
    EXPECT_EQ(j[3].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("G2")) << "a number with a blank is none";

    // The suffix is counted per invoice number and goes to the invoice and the document number
    // alike. It does not matter whether the "395" account is on the debit or the credit side.
    EXPECT_EQ(j[4].Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("T9_a"));
    EXPECT_EQ(j[4].Get(QStringLiteral("Belegnummer")), QStringLiteral("T9_a"));
    EXPECT_EQ(j[5].Get(QStringLiteral("Belegnummer")), QStringLiteral("T9_b"));
    EXPECT_EQ(j[6].Get(QStringLiteral("Belegnummer")), QStringLiteral("T9_c")) << "both sides \"395\": once per line";

    // The vendor stands on the credit side and the VAT kind goes to the debit side. The next
    // booking has the sides reversed, so there it is the credit side that must stay empty.
    EXPECT_EQ(j[7].Get(QStringLiteral("Soll_Mwst_Art_Short")), QStringLiteral("K")) << "the vendor without VAT id, the other side tax-free";
    EXPECT_EQ(j[8].Get(QStringLiteral("Haben_Mwst_Art_Short")), QString()) << "the vendor with a VAT id";

    // The letters go on over the object's life, past "z" without repeating.
    for (int i = 0; i < 23; ++i)
        t.NummerierteRechnung(QStringLiteral("T9"));
    // The journal used a, b and c, and the 23 calls above d to z, 26 in all. The next suffix has
    // two letters.
    EXPECT_EQ(t.NummerierteRechnung(QStringLiteral("T9")), QStringLiteral("T9_aa"));
    EXPECT_EQ(t.NummerierteRechnung(QStringLiteral("T9")), QStringLiteral("T9_ab"));
    // Another invoice number has its own count and begins at "a" again.
    EXPECT_EQ(t.NummerierteRechnung(QStringLiteral("X")), QStringLiteral("X_a"));
}

// Net amounts are raised by 20 % when an account of the configured list is booked and the file
// gives no rate. The bookings then vary one condition at a time.
TEST_F(TuristaReisebuero, ReverseChargeRaisesNetAmountsOnceAndNeedsTheVendorsVatId)
{
    lieferanten = {{QStringLiteral("300100"), true}, {QStringLiteral("300300"), false}};
    // The settings are found without being passed on: the file lies in the folder of the booking
    // file, and is written before the converter starts. The blank after the comma in the account
    // list is deliberate input.
    datei(QStringLiteral("rc/TURISTA.cfg"), {QStringLiteral("[Default]"), QStringLiteral("RevChgSachkonto=5010, 5020"), QStringLiteral("ZMSachkontoTurista=39999"),
                                             QStringLiteral("ZMSachkontoFIBU=2999")});
    const QString b = datei(
        QStringLiteral("rc/buchungen.txt"),
        {// The debit account in the list: the credit side "R", 100,01 net gives 20,00 (20,002).
         buchung({{2, QStringLiteral("01032027")}, {3, QStringLiteral("1")}, {9, QStringLiteral("100,01")}, {15, QStringLiteral("5010")}, {24, QStringLiteral("300100")}}),
         // A rate in field 13 keeps the file's amounts.
         buchung({{2, QStringLiteral("01032027")}, {3, QStringLiteral("2")}, {9, QStringLiteral("100,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("5010")},
                  {24, QStringLiteral("300100")}}),
         // Both sides qualify: the VAT once; 0,125 gives half a cent more, away from zero.
         buchung({{2, QStringLiteral("01032027")}, {3, QStringLiteral("3")}, {6, QStringLiteral("EUR")}, {7, QStringLiteral("USD")}, {9, QStringLiteral("0,125")},
                  {10, QStringLiteral("-0,125")}, {15, QStringLiteral("5010")}, {22, QStringLiteral("R")}, {24, QStringLiteral("5020")}}),
         // "50100" is not in the list though "5010" is part of it.
         buchung({{2, QStringLiteral("01032027")}, {3, QStringLiteral("4")}, {9, QStringLiteral("10,00")}, {15, QStringLiteral("50100")}, {24, QStringLiteral("300100")}}),
         // The intermediate client account: two counter-bookings over the last vendor.
         buchung({{2, QStringLiteral("01032027")}, {3, QStringLiteral("5")}, {9, QStringLiteral("7,00")}, {13, QStringLiteral("0")}, {15, QStringLiteral("20001")},
                  {24, QStringLiteral("39999")}})});
    turista::TTurista t(abfrage());
    t.Beginnen(b);
    const std::vector<TVtlBewImportLine> j = journal(t);
    // Five bookings give seven lines, because the last one is followed by its two
    // counter-bookings.
    ASSERT_EQ(j.size(), 7u);
    EXPECT_EQ(j[0].Get(QStringLiteral("Haben_LI_UID_Lieferart_Short")), QStringLiteral("R"));
    EXPECT_EQ(j[0].GetMwstProzent(), Currency(20));
    // The VAT is rounded to cents before it is added: 20 % of 100.01 is 20.002, so 20.00, and the
    // gross amount becomes 120.01.
    EXPECT_EQ(j[0].GetBetrag(QStringLiteral("Mwst")), betrag("20.00"));
    EXPECT_EQ(j[0].GetBetrag(QStringLiteral("Brutto")), betrag("120.01"));
    // The accounts are those of the first booking, but field 13 holds "0". A rate that is given,
    // even zero, counts as given, so nothing is added.
    EXPECT_EQ(j[1].GetBetrag(QStringLiteral("Brutto")), betrag("100")) << "the file's rate keeps its amounts";
    EXPECT_EQ(j[1].GetBetrag(QStringLiteral("Mwst")), Currency());
    EXPECT_EQ(j[2].Get(QStringLiteral("Haben_LI_UID_Lieferart_Short")), QStringLiteral("R"));
    EXPECT_EQ(j[2].Get(QStringLiteral("Soll_LI_UID_Lieferart_Short")), QStringLiteral("R"));
    // 20 % of -0.125 is -0.025, rounded away from zero to -0.03. The net amount keeps its third
    // decimal, so the gross is -0.125 - 0.03 = -0.155. Raising it for each side would have
    // multiplied it by 1.2 twice.
    EXPECT_EQ(j[2].GetBetrag(QStringLiteral("Mwst")), betrag("-0.03"));
    EXPECT_EQ(j[2].GetBetrag(QStringLiteral("Brutto")), betrag("-0.155")) << "raised once, not 1.44 times";
    // The home amount is positive while the foreign one is negative, so the same rounding is
    // checked in both directions: 0.025 becomes 0.03.
    EXPECT_EQ(j[2].GetBetrag(QStringLiteral("Mwst_Inland")), betrag("0.03"));
    EXPECT_EQ(j[2].GetBetrag(QStringLiteral("Brutto_Inland")), betrag("0.155"));
    EXPECT_EQ(j[3].Get(QStringLiteral("Haben_LI_UID_Lieferart_Short")), QString()) << "whole list entries";
    EXPECT_EQ(j[3].GetBetrag(QStringLiteral("Brutto")), betrag("10"));
    // The three lines cancel out on the way: 39999 is credited here and debited in the next line,
    // 2300100 is credited there and debited in the last. What remains is 20001 against 2999, each
    // time with the amount of 7.
    EXPECT_EQ(j[4].Get(QStringLiteral("Haben_Konto")), QStringLiteral("39999"));
    EXPECT_EQ(j[5].Get(QStringLiteral("Soll_Konto")), QStringLiteral("39999"));
    // The account is "2" followed by 300100, the vendor of the preceding booking; the booking on
    // 39999 names no vendor itself.
    EXPECT_EQ(j[5].Get(QStringLiteral("Haben_Konto")), QStringLiteral("2300100"));
    EXPECT_EQ(j[6].Get(QStringLiteral("Soll_Konto")), QStringLiteral("2300100"));
    EXPECT_EQ(j[6].Get(QStringLiteral("Soll_KU_UID_Lieferart_Short")), QStringLiteral("R"));
    EXPECT_EQ(j[6].Get(QStringLiteral("Haben_Konto")), QStringLiteral("2999"));
    EXPECT_EQ(j[6].GetBetrag(QStringLiteral("Brutto")), betrag("7"));

    // A reverse-charge vendor without VAT id stops the run at its line.
    const QString ohne = datei(QStringLiteral("rc/ohne.txt"),
                               {buchung({{2, QStringLiteral("01032027")}, {9, QStringLiteral("1,00")}, {15, QStringLiteral("5010")}, {24, QStringLiteral("300100")}}),
                                buchung({{2, QStringLiteral("01032027")}, {9, QStringLiteral("1,00")}, {15, QStringLiteral("5010")}, {24, QStringLiteral("300300")}})});
    t.Beginnen(ohne);
    try {
        journal(t);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        // The end of the message, from "Lieferant" on, is the text that abfrage() returned for the
        // vendor.
        EXPECT_EQ(e.Message(), QStringLiteral("ohne.txt Zeile 2: UID-Nummer für Rev.Charge Buchung fehlt bei: Lieferant '300300'"));
    }
}

TEST_F(TuristaReisebuero, ValuesThatDoNotReadStopAtTheirLineAndColumn)
{
    // Each case pairs the fields of one faulty booking with the full message expected for it.
    // Columns in the messages count from one, so position 9 is "Spalte 10"; errors about the date
    // or the counter-booking name the line alone.
    const struct {
        std::map<int, QString> felder;
        const char* fehler;
    } faelle[] = {
        {{{2, QStringLiteral("01032027")}, {9, QStringLiteral("zehn")}}, "f.txt Zeile 2 Spalte 10: \"zehn\" ist kein gültiger Betrag"},
        {{{2, QStringLiteral("01032027")}, {9, QStringLiteral("1,00")}, {13, QStringLiteral("2O")}}, "f.txt Zeile 2 Spalte 14: \"2O\" ist kein gültiger Betrag"},
        {{{2, QStringLiteral("01032027")}, {9, QStringLiteral("1,00")}, {19, QStringLiteral("x")}}, "f.txt Zeile 2 Spalte 20: \"x\" ist keine gültige Kennzahl"},
        {{{2, QStringLiteral("31022027")}, {9, QStringLiteral("1,00")}}, "f.txt Zeile 2: \"31022027\" ist kein gültiges Datum"},
        {{{9, QStringLiteral("1,00")}}, "f.txt Zeile 2: Das Belegdatum fehlt"},
        {{{2, QStringLiteral("01032027")}, {9, QStringLiteral("1,00")}, {24, QStringLiteral("39999")}}, "f.txt Zeile 2: Gegenbuchung des Kontos 39999 ohne vorangehenden Lieferanten"},
    };
    // Needed for the last case: without the intermediate account in the settings, 39999 would be
    // an account like any other and would ask for no vendor.
    datei(QStringLiteral("f/TURISTA.cfg"), {QStringLiteral("[Default]"), QStringLiteral("ZMSachkontoTurista=39999"), QStringLiteral("ZMSachkontoFIBU=2999")});
    for (const auto& f : faelle) {
        const QString b = datei(QStringLiteral("f/f.txt"), {buchung({{2, QStringLiteral("01032027")}, {9, QStringLiteral("1,00")}}), buchung(f.felder)});
        // A new converter for each case keeps anything remembered from the previous case, such as
        // the last vendor, out of this one.
        turista::TTurista t(abfrage());
        t.Beginnen(b);
        try {
            journal(t);
            ADD_FAILURE() << f.fehler;
        } catch (const EConvertError& e) {
            // The expected texts contain umlauts, so they are read as UTF-8; reading them as
            // Latin-1 would turn each umlaut into two characters and the comparison would fail.
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.fehler));
        }
    }
}

} // namespace turistatest
