// The CSV and text statement readers: fields and amounts of bank exports, a layout found by its
// headings, a camt sample statement exported as CSV read back turnover by turnover, debit and
// credit columns, and printed statements with their balance check.

#include "app/statements/CamtLeser.h"
#include "app/statements/CsvLeser.h"
#include "app/statements/TextLeser.h"
#include "app/statements/tests/LeserTestHilfen.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Feeds literal statement texts to the readers and compares the fields or turnovers that come out.
// The field, amount, encoding and layout checks call static or free functions directly; the others
// drive a whole reader, which for CSV takes a file in a temporary folder and for printed text
// takes the string itself. A CSV layout reaches the reader either from the configuration file
// lying beside the data or through an explicit call before the start. Refused input shows up in
// two ways, as an empty result or as EConvertError, and the cases keep the two apart.
TEST(CsvLeser, FieldsMayBeQuotedAndHoldTheSeparator)
{
    struct Fall {
        const char* zeile;
        QChar trenner;
        QStringList felder;
    };
    // A separator inside quotes belongs to the field, and a doubled quote inside quotes stands for
    // one quote. Empty fields are kept, between two separators as well as after the last one:
    // "ende;" gives two fields. Dropping them would shift later columns.
    const Fall faelle[] = {
        {"a;b;c", u';', {"a", "b", "c"}},
        {"\"a;b\";c", u';', {"a;b", "c"}},
        {"\"er sagt \"\"hallo\"\"\";;x", u';', {"er sagt \"hallo\"", "", "x"}},
        {"1\t2", u'\t', {"1", "2"}},
        {"ende;", u';', {"ende", ""}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TEditfactCSVReader::Felder(QString::fromUtf8(f.zeile), f.trenner), f.felder) << f.zeile;
}

TEST(CsvLeser, AmountsOfBankExportsBecomeFixedPoint)
{
    struct Fall {
        const char* text;
        QChar dezimal;
        bool ok;
        const char* betrag;
    };
    // The sign may lead or trail, so "1.234,56-" equals "-1.234,56", and grouping marks may be
    // dots, blanks or, with a decimal point, commas. Two decimal marks, letters, an empty text and
    // a lone minus are refused instead of being read as zero.
    const Fall faelle[] = {
        {"-1.234,56", u',', true, "-1234.56"},
        {"1.234,56-", u',', true, "-1234.56"},
        {"+12,5", u',', true, "12.5"},
        {"1 000,01", u',', true, "1000.01"},
        {"0,00", u',', true, "0"},
        {"1,234.56", u'.', true, "1234.56"},
        {"-0.0001", u'.', true, "-0.0001"},
        {"12,34,5", u',', false, "0"},
        {"12a", u',', false, "0"},
        {"", u',', false, "0"},
        {"-", u',', false, "0"},
    };
    for (const Fall& f : faelle) {
        Currency c;
        EXPECT_EQ(TEditfactCSVReader::Betrag(QString::fromUtf8(f.text), f.dezimal, c), f.ok) << f.text;
        // The expected amount counts just for accepted texts; the "0" in the refused rows is a
        // filler that is not compared.
        if (f.ok)
            EXPECT_EQ(c, C(f.betrag)) << f.text;
    }
}

// Quotes a field the way the reader expects it: a"b becomes "a""b". The text is copied first
// because QString::replace changes its object in place.
QByteArray csvFeld(const QString& t) { return '"' + QString(t).replace(u'"', QStringLiteral("\"\"")).toUtf8() + '"'; }

TEST(CsvLeser, ACamtStatementExportedAsCsvReadsBackTurnoverByTurnover)
{
    TCAMTReader camt;
    camt.FileName = Testdatei("camt/genkgo-camt/data", "camt053.v2.multi.statement.xml");
    camt.Start();
    const auto original = camt.ResultList();
    // The comparison further down would pass on two empty lists, so the sample must deliver
    // several turnovers first.
    ASSERT_GE(original.size(), 3u);
    // A bank export: headings in another order than the layout lists them, German amounts.
    QByteArray csv = "Auftragskonto;Buchungstag;Verwendungszweck;Beguenstigter/Zahlungspflichtiger;Kontonummer/IBAN;BIC (SWIFT-Code);Betrag;Waehrung\r\n";
    // Date, counterparty account, BIC, amount and currency go out unquoted and so must not contain
    // a semicolon. The two-digit year has to match Datumsformat in the configuration written
    // below.
    for (const TEdifactUmsatz& u : original)
        csv += csvFeld(u.Eigene_BankKtonr) + ';' + u.LIN_Datum.ToDate().toString(QStringLiteral("dd.MM.yy")).toUtf8() + ';'
               + csvFeld(u.Verwendungszweck.simplified()) + ';' + csvFeld(u.Adresse) + ';' + u.BankKtonr.toUtf8() + ';' + u.BLZ.toUtf8() + ';'
               + u.Betrag.ToString(2).replace(u'.', u',').toUtf8() + ';' + u.Waehrung_Bez.toUtf8() + "\r\n";
    qktest::TempFolder ordner;
    qktest::writeAll(ordner.file(QStringLiteral("umsaetze.csv")), csv);
    // The reader is given just the CSV path, so it has to find this file in the same folder. Most
    // columns are named by heading; SpalteEigeneIBAN=1 names the first column by its position,
    // here Auftragskonto.
    qktest::writeAll(ordner.file(QStringLiteral("Bankautomatik.cfg")),
        "[Config]\r\nDatumsformat=dd.MM.yy\r\nSpalteDatum=Buchungstag\r\nSpalteBetrag=Betrag\r\nSpalteWaehrung=Waehrung\r\n"
        "SpalteVerwendungszweck=Verwendungszweck\r\nSpalteName=Beguenstigter/Zahlungspflichtiger\r\nSpalteIBAN=Kontonummer/IBAN\r\n"
        "SpalteBIC=BIC (SWIFT-Code)\r\nSpalteEigeneIBAN=1\r\n");
    TEditfactCSVReader r;
    r.SetFileName(ordner.file(QStringLiteral("umsaetze.csv")));
    r.Start();
    const auto& liste = r.GetResultList();
    // Equal sizes are a precondition of the loop, which indexes both lists with the same i.
    ASSERT_EQ(liste.size(), original.size());
    for (size_t i = 0; i < liste.size(); ++i) {
        SCOPED_TRACE(i);
        const TEdifactUmsatz &u = liste[i], &o = original[i];
        EXPECT_EQ(u.Betrag, o.Betrag);
        EXPECT_EQ(u.LIN_Datum, o.LIN_Datum);
        EXPECT_EQ(u.Waehrung_Bez, o.Waehrung_Bez);
        // The export wrote the purpose simplified, so line breaks and repeated blanks of the camt
        // original cannot come back. The name and the account numbers below are likewise compared
        // in the trimmed form the reader returns.
        EXPECT_EQ(u.Verwendungszweck, o.Verwendungszweck.simplified());
        EXPECT_EQ(u.Adresse, o.Adresse.trimmed());
        EXPECT_EQ(u.BankKtonr, QString(o.BankKtonr).remove(u' '));
        EXPECT_EQ(u.BLZ, QString(o.BLZ).remove(u' '));
        EXPECT_EQ(u.Eigene_BankKtonr, o.Eigene_BankKtonr);
        EXPECT_TRUE(u.Eigene_Ist_IBAN_BIC);
    }
}

// Gives tests a reader whose layout is set in code. GoogleTest builds the fixture anew for each
// test, so the folder is shared between the calls of one test but not between tests.
class CsvLayout : public ::testing::Test {
protected:
    // Layout and own IBAN are set before Start, which does the reading. The list is returned by
    // value because the reader ends with this call.
    std::vector<TEdifactUmsatz> lesen(const QByteArray& csv, const TCSVLayout& l, const QString& eigeneIban = QString())
    {
        qktest::writeAll(ordner.file(QStringLiteral("a.csv")), csv);
        TEditfactCSVReader r;
        r.SetFileName(ordner.file(QStringLiteral("a.csv")));
        r.SetLayout(l);
        r.SetEigeneIBAN(eigeneIban);
        r.Start();
        return r.GetResultList();
    }
    qktest::TempFolder ordner;
};

TEST_F(CsvLayout, DebitAndCreditColumnsMarksFootersAndBalances)
{
    TCSVLayout l;
    l.Trennzeichen = u'\t';
    // Both the title line and the heading line are skipped, so the columns below are given by
    // number, counted from one. The one footer line keeps "Endsaldo" from being read as a
    // turnover, and the blank line before it yields none either.
    l.Kopfzeilen = 2;
    l.Fusszeilen = 1;
    l.Datum = QStringLiteral("1");
    l.Soll = QStringLiteral("3");
    l.Haben = QStringLiteral("4");
    // Several columns may be listed; their texts are joined with a blank, here "Miete" and
    // "Jaenner".
    l.Verwendungszweck = QStringLiteral("2,5");
    l.Saldo = QStringLiteral("6");
    l.Belegnummer = QStringLiteral("7");
    const QByteArray csv = "Umsaetze Girokonto\n"
                           "Datum\tText\tSoll\tHaben\tZusatz\tSaldo\tAuszug\n"
                           "02.01.2024\tMiete\t1.000,00\t\tJaenner\t4.000,00\t0007\n"
                           "03.01.2024\tRechnung 4711\t\t250,50\t\t4.250,50\t0007\n"
                           "\n"
                           "Endsaldo\t\t\t\t\t4.250,50\t\n";
    const auto liste = lesen(csv, l, QStringLiteral("AT61 1904 3002 3457 3201"));
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].Betrag, C("-1000"));
    EXPECT_EQ(liste[0].Verwendungszweck, QStringLiteral("Miete Jaenner"));
    EXPECT_EQ(*liste[0].SaldoVortrag, C("5000"));
    EXPECT_EQ(liste[1].Betrag, C("250.5"));
    EXPECT_EQ(*liste[1].SaldoVortrag, C("4000"));
    EXPECT_EQ(liste[1].Belegnummer, 7);
    EXPECT_EQ(liste[1].LIN_Datum, TDateTime::EncodeDate(2024, 1, 3));
    // The house bank's account, without blanks, where the file names none.
    EXPECT_EQ(liste[1].Eigene_BankKtonr, QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(liste[1].Waehrung_Bez, QStringLiteral("EUR"));

    // A mark column: S (or D) makes the amount outgoing, H (or C) incoming.
    TCSVLayout m;
    m.Datum = QStringLiteral("Datum");
    m.Betrag = QStringLiteral("Betrag");
    m.SollHaben = QStringLiteral("S/H");
    // The mark decides the sign whatever the amount column says: "-5,00" with H comes back as 5,
    // "10,00" with S as -10.
    const auto markiert = lesen("Datum;Betrag;S/H\n01.02.2024;10,00;S\n01.02.2024;-5,00;H\n01.02.2024;7,00;D\n", m);
    ASSERT_EQ(markiert.size(), 3u);
    EXPECT_EQ(markiert[0].Betrag, C("-10"));
    EXPECT_EQ(markiert[1].Betrag, C("5"));
    EXPECT_EQ(markiert[2].Betrag, C("-7"));
}

TEST_F(CsvLayout, AnotherExportYieldsNothingAndABrokenLineNamesItsNumber)
{
    TCSVLayout l;
    l.Datum = QStringLiteral("Buchungstag");
    l.Betrag = QStringLiteral("Betrag");
    // Headings the layout does not know: the file is none of this folder's statements.
    EXPECT_TRUE(lesen("Datum;Summe\n01.02.2024;1,00\n", l).empty());
    // No date or amount column configured at all.
    EXPECT_TRUE(lesen("Buchungstag;Betrag\n01.02.2024;1,00\n", TCSVLayout {}).empty());
    try {
        lesen("Buchungstag;Betrag\n01.02.2024;1,00\n31.02.2024;2,00\n", l);
        FAIL() << "an impossible date was read";
    } catch (const EConvertError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Zeile 3:"))) << e.what();
    }
    EXPECT_THROW(lesen("Buchungstag;Betrag\n01.02.2024;eins\n", l), EConvertError);
}

TEST(CsvLeser, TheLayoutComesFromTheConfigurationFile)
{
    qktest::TempFolder ordner;
    const QString cfg = ordner.file(QStringLiteral("Bankautomatik.cfg"));
    qktest::writeAll(cfg, "[Config]\r\nTrennzeichen=TAB\r\nKopfzeilen=0\r\nFusszeilen=2\r\nDezimalzeichen=.\r\nDatumsformat=yyyy-MM-dd\r\n"
                          "SpalteDatum=2\r\nSpalteSoll=Lastschrift\r\n");
    // TAB is spelled out in the file and becomes the tab character. Columns stay text, be it a
    // number or a heading, and a key that is absent leaves its column empty, as Betrag shows.
    const TCSVLayout l = TCSVLayout::AusDatei(cfg);
    EXPECT_EQ(l.Trennzeichen, QChar(u'\t'));
    EXPECT_EQ(l.Kopfzeilen, 0);
    EXPECT_EQ(l.Fusszeilen, 2);
    EXPECT_EQ(l.Dezimalzeichen, QChar(u'.'));
    EXPECT_EQ(l.Datumsformat, QStringLiteral("yyyy-MM-dd"));
    EXPECT_EQ(l.Datum, QStringLiteral("2"));
    EXPECT_EQ(l.Soll, QStringLiteral("Lastschrift"));
    EXPECT_TRUE(l.Betrag.isEmpty());
    // Without the file: semicolons, one heading line, German amounts and dates.
    const TCSVLayout d = TCSVLayout::AusDatei(ordner.file(QStringLiteral("fehlt.cfg")));
    EXPECT_EQ(d.Trennzeichen, QChar(u';'));
    EXPECT_EQ(d.Kopfzeilen, 1);
    EXPECT_EQ(d.Dezimalzeichen, QChar(u','));
    EXPECT_EQ(d.Datumsformat, QStringLiteral("dd.MM.yyyy"));
}

TEST(CsvLeser, StatementTextIsUtf8OrWindows1252)
{
    // The byte order mark is dropped. The literal is split before "e" because e is a hex digit and
    // would otherwise be taken into the escape \x9F.
    EXPECT_EQ(StatementText("\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e"), QStringLiteral("Grüße"));
    // These bytes are not valid UTF-8, so the text is taken as Windows-1252, where 0x80 is the
    // euro sign.
    EXPECT_EQ(StatementText("Gr\xFC\xDF" "e \x80"), QStringLiteral("Grüße €"));
}

// The figures must add up, since the reader checks them: 1000.00 + 250.50 - 1100.00 = 150.50.
// "IBAN:" and "BIC:" below a turnover describe the counterparty, while "BIC:" above the first
// turnover belongs to the own account.
const char* const kTextAuszug = "Kontoauszug der Testbank\n"
                                "Konto: AT61 1904 3002 3457 3201\n"
                                "BIC: BKAUATWW\n"
                                "Auszug: 12/2024\n"
                                "Alter Saldo: 1.000,00 H\n"
                                "\n"
                                "02.01.2024 03.01.2024 Gutschrift Rechnung 4711          250,50\n"
                                "    Name: Max Mustermann\n"
                                "    IBAN: DE89 3704 0044 0532 0130 00\n"
                                "    BIC: COBADEFFXXX\n"
                                "    Dank fuer den Auftrag\n"
                                "05.01.24   Abbuchung Miete                        1.100,00-\n"
                                "    Referenz: M-2024-01\n"
                                "\n"
                                "Neuer Saldo: 150,50\n";

TEST(TextLeser, APrintedStatementWithItsHeadAndFurtherLines)
{
    TEditfactTextreader r;
    r.LiesText(QString::fromUtf8(kTextAuszug));
    const auto& liste = r.GetResultList();
    ASSERT_EQ(liste.size(), 2u);
    const TEdifactUmsatz& a = liste[0];
    EXPECT_EQ(a.Betrag, C("250.5"));
    // Of the two dates in the line the first one counts.
    EXPECT_EQ(a.LIN_Datum, TDateTime::EncodeDate(2024, 1, 2));
    // Labelled further lines go to their own fields; the unlabelled one is appended to the
    // purpose.
    EXPECT_EQ(a.Verwendungszweck, QStringLiteral("Gutschrift Rechnung 4711 Dank fuer den Auftrag"));
    EXPECT_EQ(a.Adresse, QStringLiteral("Max Mustermann"));
    EXPECT_EQ(a.BankKtonr, QStringLiteral("DE89370400440532013000"));
    EXPECT_EQ(a.BLZ, QStringLiteral("COBADEFFXXX"));
    EXPECT_TRUE(a.Ist_IBAN_BIC);
    EXPECT_EQ(*a.SaldoVortrag, C("1000"));
    EXPECT_EQ(a.Eigene_BankKtonr, QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(a.Eigene_BLZ, QStringLiteral("BKAUATWW"));
    EXPECT_TRUE(a.Eigene_Ist_IBAN_BIC);
    EXPECT_EQ(a.Belegnummer, 12);
    const TEdifactUmsatz& b = liste[1];
    EXPECT_EQ(b.Betrag, C("-1100"));
    EXPECT_EQ(b.LIN_Datum, TDateTime::EncodeDate(2024, 1, 5));
    EXPECT_EQ(b.Kundendaten, QStringLiteral("M-2024-01"));
    EXPECT_EQ(*b.SaldoVortrag, C("1250.5"));

    // The date filter keeps that day's turnovers.
    TEditfactTextreader f;
    f.SetFilterDatum(TDateTime::EncodeDate(2024, 1, 5));
    // Filtering does not upset the balance check: the kept turnover alone would give 1000 - 1100 =
    // -100, yet the printed 150,50 is accepted.
    f.LiesText(QString::fromUtf8(kTextAuszug));
    ASSERT_EQ(f.GetResultList().size(), 1u);
    EXPECT_EQ(f.GetResultList()[0].Betrag, C("-1100"));
}

TEST(TextLeser, AWrongClosingBalanceOrAMissingAccountIsNoStatement)
{
    TEditfactTextreader r;
    QString falsch = QString::fromUtf8(kTextAuszug);
    // The search text must match the sample's last line exactly. If the two drift apart, nothing
    // is replaced, the balance stays right and the expected exception fails to come.
    falsch.replace(QStringLiteral("Neuer Saldo: 150,50"), QStringLiteral("Neuer Saldo: 151,50"));
    EXPECT_THROW(r.LiesText(falsch), EConvertError);
    // A list of dates and amounts without an account in its head is not read as a statement.
    TEditfactTextreader ohne;
    // No exception here, in contrast to the wrong balance: the text is passed over as something
    // else than a statement.
    ohne.LiesText(QStringLiteral("Einkaufsliste\n02.01.2024 Brot 2,50\n"));
    EXPECT_TRUE(ohne.GetResultList().empty());
}

} // namespace
