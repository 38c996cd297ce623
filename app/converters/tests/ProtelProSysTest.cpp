// "Protel Schnittstelle" and "ProSys Schnittstelle" without a client: the customer fields, the
// VAT contained in a Protel gross amount (half cents away from zero), its document type, the
// ProSys merge of three files with the fields at fixed positions, the voucher's VAT spread with
// the rest on its last line, credit notes, and errors that name file and line.

#include "app/converters/Konverter.h"
#include "app/converters/ProSysKonverter.h"
#include "app/converters/ProtelKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "base/utils/NumberSeparators.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

#include <map>

namespace protelprosys {

using F = TVtlBewImpLine;

// Takes a decimal point, as the expected values are written; amounts copied from a file with a
// comma have to be changed first, as the voucher totals below are.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// A ";" line with the given fields at their positions (counted from 0), the others empty.
QString zeile(const std::map<int, QString>& werte, int anzahl)
{
    // All fields start empty, so a test names just those it cares about. The count must be larger
    // than the highest position used, since the loop assigns by index and doesn't extend the list.
    QStringList z(anzahl);
    for (const auto& [i, w] : werte)
        z[i] = w;
    // No quoting is added: a field that holds a ";" has to bring its own quotation marks, as the
    // hotel's name does below.
    return z.join(u';');
}

class ProtelProSys : public KonverterRegistriert {
protected:
    QString datei(const QString& name, const QStringList& zeilen)
    {
        ansiDateiSchreiben(tmp.file(name), zeilen);
        return tmp.file(name);
    }
    // The list holds one entry for each file slot of the converter, in the order of its slots; an
    // empty string stands for a slot the user left blank.
    TKonverterLauf lauf(const char* konverter, const QStringList& dateien) { return konverterLauf(konverter, dateien, tmp.file(QStringLiteral("aus%1/").arg(++fLaeufe))); }
    // Turns a line of the customer import back into named fields, so the tests check values by
    // field name and don't depend on column positions.
    static TVtlStammKundeImpLine kunde(const QString& text)
    {
        TVtlStammKundeImpLine k;
        k.SetasString(text);
        return k;
    }
    // The bookings of a Protel file with 20001 the client's one customer account (the converter
    // asks the open client); the error, empty when none.
    static QString protelBuchungen(const QString& datei, QStringList& journal)
    {
        int nr = 0;
        try {
            // Reading and converting go line by line, so the bookings before a bad line are
            // already in the journal when the exception comes. The predicate stands in for the
            // client's account list and knows one customer account.
            protel::Lesen(datei, [&](const QString&, const protel::TFelder& f) {
                journal << protel::Buchung(f, ++nr, [](const QString& k) { return k == QLatin1String("20001"); }).GetasString();
            });
        } catch (const Exception& e) {
            // Returns the message as a value, so a test can compare its text exactly in the same
            // way as the error of a full run.
            return e.Message();
        }
        return {};
    }
    qktest::TempFolder tmp;

private:
    int fLaeufe = 0;
};

TEST_F(ProtelProSys, SlotsOfBothConvertersInTheirOrder)
{
    // The order is part of the contract: the runs below hand over their files by position, so a
    // swapped pair would send a customer file to the wrong reader.
    const std::pair<const char*, QStringList> erwartet[] = {
        {"Protel Schnittstelle", {QStringLiteral("Kunden-Datei"), QStringLiteral("Bewegungsdaten-Datei:")}},
        {"ProSys Schnittstelle", {QStringLiteral("Kunden-Datei 1"), QStringLiteral("Kunden-Datei 2"), QStringLiteral("Empfängerbanken-Datei"), QStringLiteral("Bewegungsdaten-Datei:")}}};
    for (const auto& [name, faecher] : erwartet) {
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromLatin1(name));
        ASSERT_NE(k, nullptr) << name;
        QStringList b;
        for (const auto& c : k->GetVtlImportFileConfigList()) {
            b << c.FileBez();
            // No slot is compulsory, which is why a run may bring customers without bookings or
            // the reverse.
            EXPECT_FALSE(c.FileMustExist());
        }
        EXPECT_EQ(b, faecher) << name;
    }
    auto p = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("Protel Schnittstelle"));
    // Label and pattern alternate, separated by "|". The text is compared exactly, since it is
    // what the user sees in the file dialog.
    EXPECT_EQ(p->GetVtlImportFileConfigList()[0].FileExts(), QStringLiteral("Kunden-Datei|debi.txt|Alle-Datein|*.*"));
}

TEST_F(ProtelProSys, ProtelCustomersAndBookingsWithTheVatTheGrossContains)
{
    // The first customer tests the awkward cases: a quoted name with a ";" in it, a house number
    // with a trailing blank, and fields given out of order, which the map sorts. An empty line
    // follows. The second customer has just two fields, so the ones after its account number are
    // missing altogether and must count as empty.
    const QString debi = datei(QStringLiteral("debi.txt"),
                               {zeile({{1, QStringLiteral("20001")}, {3, QStringLiteral("\"Hotel Post; GmbH\"")}, {4, QStringLiteral("z.H. Frau Maier")},
                                       {5, QStringLiteral("Hauptstraße")}, {6, QStringLiteral("12 ")}, {7, QStringLiteral("6020")}, {8, QStringLiteral("Innsbruck")},
                                       {10, QStringLiteral("0512 1")}, {11, QStringLiteral("0512 2")}, {13, QStringLiteral("DE123456789")}, {9, QStringLiteral("D")}}, 14),
                                QString(), zeile({{1, QStringLiteral("20002")}}, 2)});
    // Gross and rate; the VAT they contain computed apart: 119.00 at 19 % 19.00, 100.01 at 20 %
    // 16.668 → 16.67, 0.03 at 20 % exactly half a cent → 0.01, −0.03 → −0.01.
    const struct {
        // The contained VAT is gross × rate / (100 + rate), for example 100.01 × 20 / 120 =
        // 16.668. Both comma and point are accepted as decimal sign here. An empty amount and an
        // empty rate count as 0.
        const char *brutto, *satz, *mwst;
    } faelle[] = {{"119,00", "19", "19"}, {"100.01", "20", "16.67"}, {"0,03", "20", "0.01"}, {"-0,03", "20", "-0.01"}, {"", "", "0"}};
    QStringList bube;
    int n = 0;
    // Entries in braces are evaluated from left to right, so fields 2 and 3 still see the old n
    // and field 5 raises it. That gives the second line (n = 1) no document number, the third (n =
    // 2) the customer account, and the texts the numbers 1 to 5. Moving ++n to an earlier entry
    // would shift these cases.
    for (const auto& f : faelle)
        bube << zeile({{1, QStringLiteral("15032027")}, {2, n == 1 ? QString() : QStringLiteral("B%1").arg(n)}, {3, n == 2 ? QStringLiteral("20001") : QStringLiteral("2800")}, {4, QStringLiteral("4000")},
                       {5, QStringLiteral("Logis %1").arg(++n)}, {6, QString::fromLatin1(f.brutto)}, {7, QStringLiteral("K1")}, {17, QStringLiteral("EUR")},
                       {18, QString::fromLatin1(f.satz)}},
                      19);
    // The second slot stays empty because bookings need the accounts of an open client; they are
    // checked further down through protelBuchungen().
    const TKonverterLauf r = lauf("Protel Schnittstelle", {debi, QString()});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    // Only the customer import is registered, as no booking file was given.
    EXPECT_EQ(r.arten, QStringList({QStringLiteral("VTL_KUNDE")}));
    EXPECT_EQ(r.loeschDateien, QStringList({debi}));
    ASSERT_EQ(r.kunden.size(), 3) << "the header line, then one line a customer (the empty line skipped)";
    EXPECT_EQ(r.kunden[0], TVtlStammKundeImpLine().GetasString()) << "the header line of the master-data import";
    const TVtlStammKundeImpLine k = kunde(r.kunden[1]);
    // The file has no currency field, so EUR is the converter's own value. Street and house number
    // are joined and trimmed, the name also serves as Matchcode, and the German VAT number leads
    // to "W", where the Austrian one of the ProSys test gives "R".
    const std::pair<const char*, const char*> felder[] = {
        {"Kontonummer", "20001"}, {"Waehrung", "EUR"}, {"Name1", "Hotel Post; GmbH"}, {"Matchcode", "Hotel Post; GmbH"}, {"Name2", "z.H. Frau Maier"},
        {"Strasse", "Hauptstraße 12"}, {"Plz", "6020"}, {"Ort", "Innsbruck"}, {"Nation_Code", "D"}, {"Telefon1", "0512 1"}, {"Fax", "0512 2"},
        {"UID_Nummer", "DE123456789"}, {"UID_Lieferart_Short", "W"}, {"Email", ""}};
    for (const auto& [feld, wert] : felder)
        EXPECT_EQ(k.Get(QString::fromLatin1(feld)).toStdString(), std::string(wert)) << feld;
    const TVtlStammKundeImpLine ohne = kunde(r.kunden[2]);
    EXPECT_EQ(ohne.Get(QStringLiteral("Name1")), QStringLiteral("20002")) << "no name: the account number";
    EXPECT_EQ(ohne.Get(QStringLiteral("Nation_Code")), QStringLiteral("A"));
    // Without a VAT number there is nothing to derive the kind of delivery from, so the field
    // stays empty.
    EXPECT_TRUE(ohne.Get(QStringLiteral("UID_Lieferart_Short")).isEmpty());

    QStringList journal;
    ASSERT_EQ(protelBuchungen(datei(QStringLiteral("bube.txt"), bube), journal), QString());
    // Needed before the loop, which indexes journal and cases with the same counter.
    ASSERT_EQ(journal.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const F l = F::FromString(journal[i]);
        // The sign is kept when half a cent is rounded: 0,03 gives 0.01 and -0,03 gives -0.01.
        // Rounding halves upward would turn the second into 0.
        EXPECT_EQ(l.Betrag(F::Mwst), betrag(faelle[i].mwst)) << faelle[i].brutto;
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), QString::number(i + 1));
        // A customer account on either side gives "AR", others "BB".
        EXPECT_EQ(l.Wert(F::Belegart), i == 2 ? QStringLiteral("AR") : QStringLiteral("BB"));
        // The account codes pass through unchanged; the customer check affects the document type
        // alone.
        EXPECT_EQ(l.Wert(F::Soll_Konto), i == 2 ? QStringLiteral("20001") : QStringLiteral("2800"));
        EXPECT_EQ(l.Wert(F::Haben_Konto), QStringLiteral("4000"));
        EXPECT_EQ(l.Wert(F::Kostenstelle), QStringLiteral("K1"));
        EXPECT_EQ(l.Wert(F::Buchungstext), QStringLiteral("Logis %1").arg(i + 1));
        TDateTime d;
        ASSERT_TRUE(l.Datum(F::Belegdatum, d));
        EXPECT_EQ(d.ToDate(), QDate(2027, 3, 15));
    }
    // journal[1] is the line written without a number in field 2.
    EXPECT_EQ(F::FromString(journal[1]).Wert(F::Belegnummer), QStringLiteral("15032027")) << "without a number the date text";
    EXPECT_EQ(F::FromString(journal[1]).Betrag(F::Brutto), betrag("100.01"));
    EXPECT_EQ(F::FromString(journal[0]).Wert(F::Belegnummer), QStringLiteral("B0"));
    // The customer account stands on the credit side here, the case the loop above doesn't reach.
    const protel::TFelder haben(zeile({{1, QStringLiteral("15032027")}, {3, QStringLiteral("2800")}, {4, QStringLiteral("20001")}, {6, QStringLiteral("1")}}, 19));
    EXPECT_EQ(protel::Buchung(haben, 1, [](const QString& k) { return k == QLatin1String("20001"); }).Get(QStringLiteral("Belegart")), QStringLiteral("AR"));
}

TEST_F(ProtelProSys, ProtelStopsAtAnUnreadableAmountDateOrAShortLineNamingFileAndLine)
{
    const QString gut = zeile({{1, QStringLiteral("15032027")}, {3, QStringLiteral("20001")}, {4, QStringLiteral("4000")}, {6, QStringLiteral("10,00")}, {18, QStringLiteral("20")}}, 19);
    // 1.234,56 fails although a single point or comma is accepted: with both signs in one amount
    // the value is refused, not guessed. The message gives the field number counted from 0, as in
    // zeile(), but the line number counted from 1.
    const struct {
        QString zeile;
        const char* meldung;
    } faelle[] = {
        {zeile({{1, QStringLiteral("15032027")}, {6, QStringLiteral("1.234,56")}}, 19), "bube.txt Zeile 2: Feld 6: \"1.234,56\" ist kein gültiger Betrag"},
        {zeile({{1, QStringLiteral("15032027")}, {6, QStringLiteral("1")}, {18, QStringLiteral("zwanzig")}}, 19), "bube.txt Zeile 2: Feld 18: \"zwanzig\" ist kein gültiger Betrag"},
        {zeile({{1, QStringLiteral("2027-03-15")}, {6, QStringLiteral("1")}}, 19), "bube.txt Zeile 2: \"2027-03-15\" ist kein Datum (TTMMJJJJ)"},
    };
    // A valid line comes first, so the number 2 in the message shows that lines are really
    // counted.
    for (const auto& f : faelle) {
        QStringList journal;
        EXPECT_EQ(protelBuchungen(datei(QStringLiteral("bube.txt"), {gut, f.zeile}), journal).toStdString(), f.meldung);
    }
    // Without a ";" the line is one field, number 0, and the account number in field 1 is missing.
    // That is an error, whereas later missing fields, as for customer 20002, are taken as empty.
    const TKonverterLauf kurz = lauf("Protel Schnittstelle", {datei(QStringLiteral("debi.txt"), {QStringLiteral("nur ein Feld")}), QString()});
    EXPECT_EQ(kurz.fehler.toStdString(), "debi.txt Zeile 1: Feld 1 fehlt (die Zeile hat 1 Felder)");
    // A failed run registers no import, not even for a file read without trouble.
    EXPECT_TRUE(kurz.arten.isEmpty());
}

// ProSys customer lines: "Kunden-Datei 2" of 30 fields, "Kunden-Datei 1" of 91 (from field 30 of
// the merged line), the payee bank's line after them (from field 121).
QString kd2(const char* konto, const char* name) { return zeile({{1, QLatin1String(konto)}, {2, QLatin1String(name)}, {3, QStringLiteral("N2")}, {4, QStringLiteral("N3")},
                                                                  {6, QStringLiteral("Gasse 1")}, {7, QStringLiteral("1010")}, {8, QStringLiteral("Wien")}, {28, QStringLiteral("A")}}, 30); }
// In the merged line these fields follow the 30 of the other file, so the telephone number of
// field 5 ends up in field 35. The VAT number is split over fields 15 and 16 and must be put
// together again.
QString kd1(const char* konto, const char* tel) { return zeile({{1, QLatin1String(konto)}, {4, QStringLiteral("E-7")}, {5, QLatin1String(tel)}, {6, QStringLiteral("Fax")},
                                                                 {7, QStringLiteral("Telex")}, {15, QStringLiteral("ATU")}, {16, QStringLiteral("12345678")}}, 91); }
// These fields begin after 30 + 91 = 121 others, so the IBAN of field 32 is field 153 of the
// merged line. Account number and IBAN are both filled, so the tests can see which one is chosen.
QString bank(const char* konto, const char* land, const char* iban)
{
    return zeile({{1, QLatin1String(konto)}, {7, QLatin1String(land)}, {10, QStringLiteral("20111")}, {11, QStringLiteral("123456")}, {12, QStringLiteral("GIBAATWW")},
                  {32, QLatin1String(iban)}}, 33);
}

TEST_F(ProtelProSys, ProSysMergesItsThreeCustomerFilesKeepingTheFieldPositions)
{
    // Two lines for account 200 show that the first one counts, and 999 has no partner in the
    // second file and must not become a customer.
    const QString d1 = datei(QStringLiteral("kd1.csv"), {kd1("200", "111"), kd1("200", "zweite"), kd1("999", "ohne Stamm")});
    const QString d2 = datei(QStringLiteral("kd2.csv"), {kd2("200", "Alpha"), kd2("300", "Beta"), kd2("200", "Alpha doppelt")});
    // The bank lines stand in another order than the customers, so they can only be matched by
    // account number and not by position.
    const QString bk = datei(QStringLiteral("bank.csv"), {bank("300", "D", "DE02120300000000202051"), bank("200", "A", "AT611904300234573201")});
    const TKonverterLauf r = lauf("ProSys Schnittstelle", {d1, d2, bk, QString()});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.arten, QStringList({QStringLiteral("VTL_KUNDE")}));
    EXPECT_EQ(r.loeschDateien, QStringList({d2})) << "the second customer file decides and goes after the import";
    // Three customers, although account 200 occurs twice in the second file: its lines are neither
    // merged nor dropped.
    ASSERT_EQ(r.kunden.size(), 4) << "header, then the lines of Kunden-Datei 2 in their order";
    const TVtlStammKundeImpLine a = kunde(r.kunden[1]), b = kunde(r.kunden[2]), c = kunde(r.kunden[3]);
    // The Austrian bank takes the IBAN as account number and marks it with "I". The telephone
    // number is 111 from the first matching line, not "zweite".
    const std::pair<const char*, const char*> alpha[] = {
        {"Kontonummer", "200"}, {"Name1", "Alpha"}, {"Matchcode", "Alpha"}, {"Name2", "N2"}, {"Name3", "N3"}, {"Strasse", "Gasse 1"}, {"Plz", "1010"}, {"Ort", "Wien"},
        {"Nation_Code", "A"}, {"EIgeneKundennummer", "E-7"}, {"Telefon1", "111"}, {"Fax", "Fax"}, {"Telex", "Telex"}, {"UID_Nummer", "ATU12345678"},
        {"UID_Lieferart_Short", "R"}, {"Banknation_Code", "A"}, {"Blz", "20111"}, {"Bankkontoeingabeart_Short", "I"}, {"Bankkontonummer", "AT611904300234573201"},
        {"SwiftCode", "GIBAATWW"}, {"Bank_Code", "1"}, {"Waehrung", "EUR"}};
    for (const auto& [feld, wert] : alpha)
        EXPECT_EQ(a.Get(QString::fromLatin1(feld)).toStdString(), std::string(wert)) << feld;
    // Beta has no line in Kunden-Datei 1: its bank fields still sit where they belong, and a
    // German bank keeps its account number although an IBAN is given.
    const std::pair<const char*, const char*> beta[] = {{"Name1", "Beta"}, {"Telefon1", ""}, {"UID_Nummer", ""}, {"Banknation_Code", "D"}, {"Blz", "20111"},
                                                        {"Bankkontonummer", "123456"}, {"Bankkontoeingabeart_Short", ""}, {"Bank_Code", "1"}};
    // Had the missing part been left out instead of filled with empty fields, the bank data would
    // have moved 91 places forward and Blz and Banknation_Code would be wrong or empty.
    for (const auto& [feld, wert] : beta)
        EXPECT_EQ(b.Get(QString::fromLatin1(feld)).toStdString(), std::string(wert)) << feld;
    // The key's second line is a customer of its own without the other files' data.
    EXPECT_EQ(c.Get(QStringLiteral("Name1")), QStringLiteral("Alpha doppelt"));
    // The data of the other two files has gone to the first line of account 200 and is not given
    // out a second time.
    EXPECT_TRUE(c.Get(QStringLiteral("Telefon1")).isEmpty());
    EXPECT_TRUE(c.Get(QStringLiteral("Blz")).isEmpty());

    // The short line is in the first customer file, yet it stops the run: the supplementary files
    // are checked as strictly as the one that decides.
    const TKonverterLauf kurz = lauf("ProSys Schnittstelle", {datei(QStringLiteral("k.csv"), {kd1("200", "1"), QStringLiteral("x")}), d2, QString(), QString()});
    EXPECT_EQ(kurz.fehler.toStdString(), "k.csv Zeile 2: Feld 1 fehlt (die Zeile hat 1 Felder)");
    EXPECT_TRUE(kurz.arten.isEmpty());
}

// A ProSys booking line: voucher number, type, date, net, rate, the voucher's totals, accounts.
QString psZeile(const char* beleg, const char* art, const char* netto, const char* summeNetto, const char* summeMwst, const char* satz = "20")
{
    // The date sits behind a leading character, and the voucher totals in fields 13 and 14 are
    // repeated on each line of a voucher. Fields 49 to 51 together make the booking text. Field 66
    // becomes the debit and field 62 the credit account. A total of 67 fields leaves 66 as the
    // last position.
    return zeile({{3, QLatin1String(art)}, {4, QStringLiteral("X150327")}, {5, QLatin1String(beleg)}, {13, QLatin1String(summeNetto)}, {14, QLatin1String(summeMwst)},
                  {18, QLatin1String(netto)}, {49, QStringLiteral("Zimmer")}, {50, QStringLiteral("#12")}, {51, QStringLiteral("7")}, {62, QStringLiteral("4000")},
                  {63, QLatin1String(satz)}, {64, QStringLiteral("##")}, {66, QStringLiteral("200")}},
                 67);
}

TEST_F(ProtelProSys, ProSysSpreadsTheVouchersVatAndItsLastLineTakesTheRest)
{
    const struct {
        const char* summeMwst;
        const char *mwst1, *mwst2;
    } faelle[] = {{"30,00", "20", "10"}, {"30,01", "20", "10.01"}, {"29,99", "20", "9.99"}};
    for (const auto& f : faelle) {
        // The voucher number is written once as 000123 and once as 123. Both lines must be seen as
        // one voucher, or neither would be treated as having a predecessor and the rest would not
        // be carried over.
        const TKonverterLauf r = lauf("ProSys Schnittstelle", {QString(), QString(), QString(),
                                                      datei(QStringLiteral("b.csv"), {psZeile("000123", "KRE", "100,00", "150,00", f.summeMwst),
                                                                                      psZeile("123", "KRE", "50,00", "150,00", f.summeMwst)})});
        ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
        EXPECT_EQ(r.arten, QStringList({QStringLiteral("VTL_BEW")}));
        ASSERT_EQ(r.j.size(), 2u);
        const F& a = r.j[0];
        const F& b = r.j[1];
        EXPECT_EQ(a.Betrag(F::Mwst), betrag(f.mwst1)) << f.summeMwst;
        EXPECT_EQ(b.Betrag(F::Mwst), betrag(f.mwst2)) << f.summeMwst;
        // The lines add up to the voucher's totals, computed apart.
        EXPECT_EQ(a.Betrag(F::Brutto) + b.Betrag(F::Brutto), betrag("150") + Currency::FromString(QString::fromLatin1(f.summeMwst).replace(u',', u'.')));
        EXPECT_EQ(a.Wert(F::Belegnummer), QStringLiteral("123")) << "without leading zeros";
        EXPECT_EQ(a.Wert(F::Lfnd_Nr), QStringLiteral("123"));
        // Both lines carry the voucher's number as running number, which keeps them together as
        // one booking.
        EXPECT_EQ(b.Wert(F::Lfnd_Nr), QStringLiteral("123"));
        EXPECT_EQ(a.Wert(F::Belegart), QStringLiteral("AR"));
        EXPECT_EQ(a.Wert(F::Soll_Konto), QStringLiteral("200"));
        EXPECT_EQ(a.Wert(F::Haben_Konto), QStringLiteral("4000"));
        EXPECT_TRUE(a.Wert(F::Soll_Mwst_Nation).isEmpty()) << "## is none";
        // Built from three fields: "Zimmer", then "#12" without its "#", then 7 filled up to four
        // digits.
        EXPECT_EQ(a.Wert(F::Buchungstext), QStringLiteral("Zimmer/12/0007"));
        EXPECT_EQ(a.Wert(F::Waehrung), QStringLiteral("EUR"));
        TDateTime d;
        ASSERT_TRUE(a.Datum(F::Belegdatum, d));
        // X150327 is read as day 15, month 03 and the two-digit year 27, which means 2027.
        EXPECT_EQ(d.ToDate(), QDate(2027, 3, 15)) << "six characters from the second";
    }
    // A credit note: negative gross and VAT, type GU; a voucher of total 0 carries no VAT on a
    // line that is not its last; another type stays as it is.
    const TKonverterLauf g = lauf("ProSys Schnittstelle", {QString(), QString(), QString(),
                                                  datei(QStringLiteral("g.csv"), {psZeile("7", "KGU", "10,00", "10,00", "2,00"), psZeile("8", "XYZ", "5,00", "0", "0"),
                                                                                  psZeile("8", "XYZ", "-5,00", "0", "0")})});
    ASSERT_TRUE(g.fehler.isEmpty()) << g.fehler.toStdString();
    // The three lines belong to two vouchers; the second one has two lines of 5,00 and -5,00 whose
    // net adds up to 0.
    ASSERT_EQ(g.j.size(), 3u);
    const F& gu = g.j[0];
    const F& x = g.j[1];
    EXPECT_EQ(gu.Wert(F::Belegart), QStringLiteral("GU"));
    // The file gives 10,00 and 2,00 without a sign. The type KGU alone makes the booking negative:
    // -(10 + 2) = -12.
    EXPECT_EQ(gu.Betrag(F::Brutto), betrag("-12"));
    EXPECT_EQ(gu.Betrag(F::Mwst), betrag("-2"));
    EXPECT_EQ(x.Wert(F::Belegart), QStringLiteral("XYZ"));
    // 20 % of 5,00 would be 1, but with a voucher total of 0 this first of two lines gets no VAT,
    // and its gross equals its net.
    EXPECT_EQ(x.Betrag(F::Mwst), Currency());
    EXPECT_EQ(x.Betrag(F::Brutto), betrag("5"));

    // Unlike Protel's amounts, those here need the comma, so 1.00 is refused. "X153" leaves three
    // characters after the first, too few for a date.
    const struct {
        QString zeile;
        const char* meldung;
    } falsch[] = {{psZeile("A7", "KRE", "1,00", "1,00", "0"), "f.csv Zeile 2: Feld 5: \"A7\" ist keine Belegnummer"},
                  {psZeile("9", "KRE", "1.00", "1,00", "0"), "f.csv Zeile 2: Feld 18: \"1.00\" ist kein gültiger Betrag"},
                  {psZeile("9", "KRE", "1,00", "1,00", "0").replace(QStringLiteral("X150327"), QStringLiteral("X153")), "f.csv Zeile 2: \"X153\" ist kein Datum (TTMMJJ)"}};
    for (const auto& f : falsch) {
        // The first voucher is complete and consistent, 20 % of 1,00 being 0,20, so the error can
        // only come from the second line.
        const TKonverterLauf r = lauf("ProSys Schnittstelle", {QString(), QString(), QString(), datei(QStringLiteral("f.csv"), {psZeile("1", "KRE", "1,00", "1,00", "0,20"), f.zeile})});
        EXPECT_EQ(r.fehler.toStdString(), f.meldung);
        // The good first voucher isn't imported on its own.
        EXPECT_TRUE(r.arten.isEmpty());
    }
}

} // namespace protelprosys
