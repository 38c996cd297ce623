// The field rules of the forwarding software's converter: dates of three point-separated parts,
// amounts with grouping points, accounts without their kind prefix, the tax codes' delivery kinds
// and contained VAT, and the second address of a customer; then one run over both files.

#include "app/converters/WinSpedKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace winspedtest {

// Exercises the converter's date, amount, invoice and customer functions one by one with fields
// built in memory, then runs the whole converter on two files and reads its output back. The
// invoice helper supplies a complete line that the tests alter or shorten to reach one rule at a
// time. Tests that read amounts first switch the number separators to a decimal comma, because the
// input is written that way. The closing test also needs the shared converter registry to be
// filled before it asks for the converter by name.
Currency geld(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// Holds the comma setting for the length of a scope. It has to be a named local variable: a
// temporary would be destroyed at once and the setting with it.
struct TDezimalKomma {
    // The decimal sign comes first, the grouping sign second.
    TDezimalKomma() { SetNumberSeparators(u',', u'.'); }
    // Runs on an early return from a failed assertion as well, so the comma does not leak into
    // later tests.
    ~TDezimalKomma() { FollowLocaleNumberSeparators(); }
};

// An invoice line of 24 fields with the given gross, tax code and accounts.
QStringList rechnung(const char* soll, const char* haben, const char* brutto, const char* code)
{
    // Index 23 is the last one an invoice needs. Fields not set below stay empty.
    QStringList f(24, QString());
    f[0] = QStringLiteral("R");
    f[1] = QStringLiteral("5.3.24");
    f[2] = QStringLiteral("RE-4711");
    f[3] = QStringLiteral("Fracht Wien");
    f[4] = QString::fromLatin1(soll);
    f[5] = QString::fromLatin1(haben);
    f[6] = QString::fromLatin1(brutto);
    f[7] = QStringLiteral("EUR");
    f[10] = QString::fromLatin1(code);
    // Cost centre and cost object carry a one-letter prefix like the accounts. K100 has to come
    // out as 100, and the T0 in field 23 as no cost object.
    f[12] = QStringLiteral("K100");
    f[15] = QStringLiteral("30");
    f[16] = QStringLiteral("10");
    f[17] = QStringLiteral("2,5");
    f[23] = QStringLiteral("T0");
    return f;
}

TEST(WinSpedFelder, DatesOfThreePartsTwoDigitYearsFrom2000ElseTheEmptyDate)
{
    // Two-digit years have no turning point: 99 becomes 2099, not 1999. An impossible day such as
    // 30.2. gives the empty date just as wrong text does, and none of these cases throws.
    const struct {
        const char* text;
        QDate datum;
    } faelle[] = {{"5.3.24", QDate(2024, 3, 5)},  {"05.03.2024", QDate(2024, 3, 5)}, {"31.12.99", QDate(2099, 12, 31)},
                  {"2024-03-05", QDate()},        {"30.2.24", QDate()},              {"5.3", QDate()},
                  {"", QDate()},                  {"a.b.c", QDate()}};
    // An invalid QDate in the table marks the cases that must give the empty date. They are
    // compared with a default TDateTime directly, without a conversion to QDate.
    for (const auto& f : faelle)
        if (f.datum.isValid())
            EXPECT_EQ(winsped::Datum(QString::fromLatin1(f.text)).ToDate(), f.datum) << f.text;
        else
            EXPECT_EQ(winsped::Datum(QString::fromLatin1(f.text)), TDateTime()) << f.text;
}

TEST(WinSpedFelder, AmountsLoseTheirGroupingPointsTheEmptyOneIsZeroAndWhatIsNoNumberIsRefused)
{
    TDezimalKomma komma;
    // Expected values are written with a point, which geld reads even while the comma is set.
    // 1.000.000 shows that each grouping point is removed, not just the first.
    const struct {
        const char* text;
        const char* wert;
    } faelle[] = {{"1.234,56", "1234.56"}, {"-12,5", "-12.5"}, {"", "0"}, {"1.000.000", "1000000"}};
    for (const auto& f : faelle)
        EXPECT_EQ(winsped::Betrag(QString::fromLatin1(f.text)), geld(f.wert)) << f.text;
    // A second comma or a trailing percent sign is refused as a whole; the readable start of the
    // text is not used.
    for (const char* text : {"abc", "12,5,0", "2 %"})
        EXPECT_THROW(winsped::Betrag(QString::fromLatin1(text)), EConvertError) << text;
}

TEST(WinSpedRechnung, TaxCodesGiveTheDeliveryKindOnTheCustomersSideOrTheContainedVat)
{
    TDezimalKomma komma;
    // Each row is one invoice with its expected tax. For contained VAT the tax is gross / (100 +
    // rate) * rate: 110,00 at 10 % gives 10, and -1.200,00 at 20 % gives -200, the sign being
    // kept.
    const struct {
        const char *soll, *haben, *brutto, *code;
        // No tax data and a tax of zero read the same through the amount, so the percentage in the
        // next column has to tell them apart.
        const char* mwst;    // nullptr: no tax data
        int prozent;         // -1: none
        // The kind belongs on the side of the account with the D prefix. The two rows with code 1
        // swap the accounts, and the R moves from debit to credit with them.
        const char* sollArt; // delivery kind on the debit side
        const char* habenArt;
    } faelle[] = {
        {"D12345", "S4000", "110,00", "3", "10", 10, "", ""},
        {"D12345", "S4000", "120,00", "5", "20", 20, "", ""},
        {"D12345", "S4000", "120,00", "4", "20", 20, "", ""},
        // 100.01 / 120 * 20 = 16.668…: to the cent, halves away from zero.
        {"D12345", "S4000", "100,01", "4", "16.67", 20, "", ""},
        {"D12345", "S4000", "-1.200,00", "4", "-200", 20, "", ""},
        {"D12345", "S4000", "500,00", "1", nullptr, -1, "R", ""},
        {"S4000", "D12345", "500,00", "1", nullptr, -1, "", "R"},
        {"D12345", "S4000", "500,00", "2", nullptr, -1, "B", ""},
        {"D12345", "S4000", "500,00", "0", nullptr, -1, "", ""},
        {"D12345", "S4000", "500,00", "x", nullptr, -1, "", ""},
    };
    for (const auto& f : faelle) {
        // The result may be empty, so it is asserted before it is dereferenced.
        const auto l = winsped::Rechnung(rechnung(f.soll, f.haben, f.brutto, f.code));
        ASSERT_TRUE(l);
        const std::string was = std::string(f.brutto) + " code " + f.code;
        // The first character is the account's kind, so D12345 must be booked as 12345 and S4000
        // as 4000.
        EXPECT_EQ(l->Get(QStringLiteral("Soll_Konto")), QString::fromLatin1(f.soll).mid(1)) << was;
        EXPECT_EQ(l->Get(QStringLiteral("Haben_Konto")), QString::fromLatin1(f.haben).mid(1)) << was;
        EXPECT_EQ(l->GetBetrag(QStringLiteral("Brutto")), winsped::Betrag(QString::fromLatin1(f.brutto))) << was;
        // Rows without tax data expect -1 here, the value for no rate set, which differs from a
        // real rate of 0 %.
        EXPECT_EQ(l->GetMwstProzent(), Currency(f.prozent)) << was;
        EXPECT_EQ(l->GetBetrag(QStringLiteral("Mwst")), f.mwst ? geld(f.mwst) : Currency()) << was;
        EXPECT_EQ(l->Get(QStringLiteral("Soll_KU_UID_Lieferart_Short")), QString::fromLatin1(f.sollArt)) << was;
        EXPECT_EQ(l->Get(QStringLiteral("Haben_KU_UID_Lieferart_Short")), QString::fromLatin1(f.habenArt)) << was;
    }
}

TEST(WinSpedRechnung, TheOtherFieldsShortLinesAndAGrossThatIsNoNumber)
{
    // Needed before the first amount is read: 1.234,56 and the discount rate 2,5 are both in comma
    // notation.
    TDezimalKomma komma;
    const auto l = winsped::Rechnung(rechnung("D12345", "S4000", "1.234,56", "0"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Get(QStringLiteral("Belegart")), QStringLiteral("AR"));
    // The line has a single date and a single number; each fills both the document's and the
    // invoice's column.
    EXPECT_EQ(l->GetDatum(QStringLiteral("Belegdatum")).ToDate(), QDate(2024, 3, 5));
    EXPECT_EQ(l->GetDatum(QStringLiteral("Rechnungsdatum")).ToDate(), QDate(2024, 3, 5));
    EXPECT_EQ(l->Get(QStringLiteral("Belegnummer")), QStringLiteral("RE-4711"));
    EXPECT_EQ(l->Get(QStringLiteral("Rechnungsnummer")), QStringLiteral("RE-4711"));
    EXPECT_EQ(l->Get(QStringLiteral("Buchungstext")), QStringLiteral("Fracht Wien"));
    EXPECT_EQ(l->GetBetrag(QStringLiteral("Brutto")), geld("1234.56"));
    EXPECT_EQ(l->Get(QStringLiteral("Waehrung")), QStringLiteral("EUR"));
    EXPECT_EQ(l->Get(QStringLiteral("Kostenstelle")), QStringLiteral("100"));
    EXPECT_EQ(l->Get(QStringLiteral("Kostentraeger")), QString()) << "\"0\" after the prefix means none";
    EXPECT_EQ(l->GetInt(QStringLiteral("Nettotage")), 30);
    EXPECT_EQ(l->GetInt(QStringLiteral("Skontotage_1")), 10);
    EXPECT_EQ(l->GetBetrag(QStringLiteral("Skontoprozent_1")), geld("2.5"));

    // Two kinds of short line are kept apart: 7 fields give an empty result that a run can skip,
    // whereas 20 fields look like an invoice with its end cut off and raise an error.
    EXPECT_FALSE(winsped::Rechnung(rechnung("D1", "S2", "1", "0").mid(0, 7))) << "7 fields are no invoice";
    EXPECT_THROW(winsped::Rechnung(rechnung("D1", "S2", "1", "0").mid(0, 20)), EConvertError) << "field 23 is missing";
    EXPECT_THROW(winsped::Rechnung(rechnung("D1", "S2", "zwölf", "0")), EConvertError) << "no booking of 0 for an unreadable gross";
    // A cash-discount rate that does not read: no invoice without its discount, the field named.
    QStringList skonto = rechnung("D1", "S2", "1", "0");
    // Index 17 is reported as field 18, since messages count from 1.
    skonto[17] = QStringLiteral("2,5%");
    try {
        winsped::Rechnung(skonto);
        ADD_FAILURE() << "an unreadable cash-discount rate";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("\"2,5%\" ist kein gültiger Betrag (Feld 18)"));
    }
    // An empty rate is allowed, unlike an unreadable one: the invoice is kept and the discount
    // reads as zero.
    skonto[17].clear();
    ASSERT_TRUE(winsped::Rechnung(skonto));
    EXPECT_EQ(winsped::Rechnung(skonto)->GetBetrag(QStringLiteral("Skontoprozent_1")), Currency()) << "an empty rate is none";
}

TEST(WinSpedKunde, OnlyCustomerRecordsOfEnoughFieldsAndTheSecondAddress)
{
    // Eighteen fields are the least a customer needs, the UID number at index 17 being the last.
    QStringList f(18, QString());
    f[0] = QStringLiteral("D");
    f[2] = QStringLiteral("20001");
    f[4] = QStringLiteral("HUBER");
    f[5] = QStringLiteral("Huber Transporte");
    f[6] = QStringLiteral("GmbH");
    f[7] = QStringLiteral("Hafenstraße 1");
    f[8] = QStringLiteral("A");
    // Field 9, the first postal code, is still empty, so postal code and town are taken from here
    // and the next field.
    f[11] = QStringLiteral("1011");
    f[12] = QStringLiteral("Wien Postfach");
    f[13] = QStringLiteral("01 234");
    f[14] = QStringLiteral("01 235");
    f[16] = QStringLiteral("EUR");
    f[17] = QStringLiteral("ATU12345678");
    const auto k = winsped::Kunde(f);
    ASSERT_TRUE(k);
    const struct {
        const char *feld, *wert;
    } erwartet[] = {{"Kontonummer", "20001"}, {"Matchcode", "HUBER"}, {"Name1", "Huber Transporte"}, {"Name2", "GmbH"},
                    {"Strasse", "Hafenstraße 1"}, {"Nation_Code", "A"}, {"Plz", "1011"}, {"Ort", "Wien Postfach"},
                    {"Telefon1", "01 234"}, {"Fax", "01 235"}, {"Waehrung", "EUR"}, {"UID_Nummer", "ATU12345678"},
                    {"UID_Nation_ISO", "AT"}, {"UID_Lieferart_Short", "R"}};
    // The expected values hold a ß, so they are decoded as UTF-8; the column names are plain
    // ASCII.
    for (const auto& e : erwartet)
        EXPECT_EQ(k->Get(QString::fromLatin1(e.feld)), QString::fromUtf8(e.wert)) << e.feld;

    // With a first postal code present the second address is ignored completely: the town turns
    // out empty instead of being borrowed from field 12.
    f[9] = QStringLiteral("1020");
    // Without a UID number the delivery kind R must disappear as well.
    f[17].clear();
    const auto zwei = winsped::Kunde(f);
    ASSERT_TRUE(zwei);
    EXPECT_EQ(zwei->Get(QStringLiteral("Plz")), QStringLiteral("1020")) << "a postal code of its own keeps the first address";
    EXPECT_EQ(zwei->Get(QStringLiteral("Ort")), QString());
    EXPECT_EQ(zwei->Get(QStringLiteral("UID_Lieferart_Short")), QString());

    // The kind is still D here, so the field count alone causes the refusal.
    EXPECT_FALSE(winsped::Kunde(f.mid(0, 17))) << "17 fields are too few";
    f[0] = QStringLiteral("K");
    EXPECT_FALSE(winsped::Kunde(f)) << "only records of kind D";
}

TEST(WinSpedLauf, BothFilesGiveTheCustomerAndTheJournalFileWithTheirImporters)
{
    TDezimalKomma komma;
    VtlImpCreatorMgr::Leeren();
    Konverter::AlleRegistrieren();
    qktest::TempFolder tmp;
    // A record with just kind, account and name filled; the empty fields must not stop the run.
    QStringList adresse(18, QString());
    adresse[0] = QStringLiteral("D");
    adresse[2] = QStringLiteral("20001");
    adresse[5] = QStringLiteral("Müller");
    // The file has no heading. Its first line is of another kind and has to be passed over without
    // an error.
    qktest::writeAll(tmp.file(QStringLiteral("AD1.asc")), StrToAnsi(QStringLiteral("X;kein Kunde\r\n") + adresse.join(u';') + QStringLiteral("\r\n")));
    // The two-field line between the invoices must be skipped without ending the run, so that the
    // second invoice still reaches the journal.
    qktest::writeAll(tmp.file(QStringLiteral("FI1.asc")),
                     StrToAnsi(rechnung("D20001", "S4000", "120,00", "5").join(u';') + QStringLiteral("\r\nkurz;1\r\n") +
                               rechnung("D20001", "S4000", "55,00", "3").join(u';') + QStringLiteral("\r\n")));
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("WinSped"));
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->GetVtlImportFileConfigList().size(), 2u);
    EXPECT_EQ(k->GetVtlImportFileConfigList()[0].FileBez(), QStringLiteral("Stammdaten-Datei:"));
    EXPECT_EQ(k->GetVtlImportFileConfigList()[1].FileExts(), QStringLiteral("ASC-Datei|FI*.asc"));
    k->SetInputFileName(0, tmp.file(QStringLiteral("AD1.asc")));
    k->SetInputFileName(1, tmp.file(QStringLiteral("FI1.asc")));
    k->SetTmpOutputDir(tmp.file(QStringLiteral("aus")));
    // With deletion switched on the importer carries the path of its input file, which is checked
    // below.
    k->SetDeleteFiles(true);
    k->ConvertFiles();
    ASSERT_EQ(k->GetVtlImportList().size(), 2u);
    // Customers come before the journal in the list.
    EXPECT_EQ(k->GetVtlImportList()[0]->GetFriendlyName(), QStringLiteral("VTL_KUNDE"));
    EXPECT_EQ(k->GetVtlImportList()[0]->DeleteFileName, tmp.file(QStringLiteral("AD1.asc")));
    EXPECT_EQ(k->GetVtlImportList()[1]->GetFriendlyName(), QStringLiteral("VTL_BEW"));

    const QStringList kunden = AnsiToStr(qktest::readAll(tmp.file(QStringLiteral("aus/Kunde.txt")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(kunden.size(), 2);
    // The first line is the heading, which must equal the one the line class itself produces; the
    // customer follows as the second.
    EXPECT_EQ(kunden[0], TVtlStammKundeImpLine().Kopfzeile());
    TVtlStammKundeImpLine kunde;
    kunde.SetasString(kunden[1]);
    EXPECT_EQ(kunde.Get(QStringLiteral("Name1")), QStringLiteral("Müller"));

    const QStringList journal = AnsiToStr(qktest::readAll(tmp.file(QStringLiteral("aus/Journal.txt")))).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(journal.size(), 2) << "the short line is no invoice";
    Currency mwst;
    // The journal has no heading, so each line can be parsed as a booking. Adding up the tax
    // covers both invoices with one comparison.
    for (const QString& z : journal) {
        TVtlBewImportLine l;
        l.SetasString(z);
        mwst += l.GetBetrag(QStringLiteral("Mwst"));
    }
    EXPECT_EQ(mwst, geld("25.00")) << "20.00 in 120.00 and 5.00 in 55.00";

    // Nine fields are too many to be skipped as a short line and too few for an invoice, so this
    // one must stop the run.
    qktest::writeAll(tmp.file(QStringLiteral("FI2.asc")), StrToAnsi(QStringLiteral("a;b;c;d;e;f;g;h;i\r\n")));
    auto k2 = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("WinSped"));
    k2->SetInputFileName(1, tmp.file(QStringLiteral("FI2.asc")));
    k2->SetTmpOutputDir(tmp.file(QStringLiteral("aus2")));
    try {
        k2->ConvertFiles();
        ADD_FAILURE() << "a line of 9 fields was taken";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("FI2.asc Zeile 1: "))) << e.Message().toStdString();
    }
    EXPECT_TRUE(k2->GetVtlImportList().empty()) << "no importer for a journal that failed";
    // Leaves the shared registry empty for whichever test runs next.
    VtlImpCreatorMgr::Leeren();
}

} // namespace winspedtest
