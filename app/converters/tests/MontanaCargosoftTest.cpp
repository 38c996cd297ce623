// "Montana Schnittstelle" and "Cargosoft Schnittstelle" without a client: the passes over one
// file with their suffixed sections, the daily sums (only lines of one account pair, type, rate,
// currency and cost codes added up; the drop rules hold), "MONAT", the fixed columns of the
// logistics export in ".txt" and ".csv" files, counter-account kinds, sign, due days, the files a
// folder run takes, and errors that name file and line and register no importer.

#include "app/converters/CargosoftKonverter.h"
#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/MontanaKonverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "base/utils/NumberSeparators.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

#include <map>

namespace montanacargosoft {

using F = TVtlBewImpLine;

// The expected amounts are written with a decimal point, while the input files of these tests use
// a comma. Values such as 160.015 need three decimals, so a comparison through this helper also
// notices an amount that was rounded to whole cents.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }
// A line whose date field can't be read gives a null QDate, which differs from any real day. Two
// null dates are equal, however, so a comparison of two results needs at least one check against a
// fixed day beside it.
QDate datumVon(const TVtlBewImpLine& l)
{
    TDateTime d;
    return l.Datum(F::Belegdatum, d) ? d.ToDate() : QDate();
}

// Each test gets its own fixture object and with it an empty temporary folder and a run counter
// that starts again. A test can therefore use file names and settings without regard to the
// others.
class MontanaCargosoft : public KonverterRegistriert {
protected:
    // Hands back the full path, so a call can stand directly as the input argument of lauf().
    // Names may carry a subfolder, and some tests name one they never made, so they count on the
    // write creating it.
    QString datei(const QString& name, const QStringList& zeilen)
    {
        ansiDateiSchreiben(tmp.file(name), zeilen);
        return tmp.file(name);
    }
    // Each run writes into a folder of its own, "aus1/", "aus2/" and so on, the slash being part
    // of the path. Results of an earlier run in the same test thus can't be mistaken for those of
    // a later one.
    TKonverterLauf lauf(const char* konverter, const QString& ein)
    {
        return konverterLauf(konverter, ein, tmp.file(QStringLiteral("aus%1/").arg(++fLaeufe)));
    }
    qktest::TempFolder tmp;

private:
    // Raised before use, so the first run of a test is number 1. The workbook test relies on this
    // numbering when it looks into "aus2/".
    int fLaeufe = 0;
};

// No settings in these tests map the columns of the first pass, so these names must be the ones
// the converter looks for by itself. The rows below give their values in this order; a column
// inserted here shifts the meaning of each row.
const QString kMontanaKopf = QStringLiteral("Rechnungsnummer;Rechnungsdatum;Nettobetrag;MwstBetrag;MwstProzent;Kunde;Sachkonto;Belegart;Buchungstext;Kostenstelle");

TEST_F(MontanaCargosoft, MontanaAddsUpTheDaysLinesOfOneAccountPairAndWritesThemWhenTheDateChanges)
{
    QDir().mkpath(tmp.file(QStringLiteral("m")));
    // "@-=Storno" drops a line by its booking text. Nothing is said about daily sums here, so the
    // test also shows that summing is what happens without a setting.
    datei(QStringLiteral("m/MontanaImport.cfg"), {QStringLiteral("[BUCHUNGSTEXT]"), QStringLiteral("@-=Storno")});
    // Net and VAT of each line; the first three of one day on one pair, one on another account,
    // a dropped one, then the next day.
    const QString ein = datei(QStringLiteral("m/tag.csv"),
                              {kMontanaKopf, QStringLiteral("R1;15.03.2027;100,00;20,00;20;20001;4000;AR;Zimmer;K1"),
                               QStringLiteral("R2;15.03.2027 23:10;33,33;6,67;20;20001;4000;AR;Zimmer;K1"),
                               QStringLiteral("R3;20270315;0,01;0,005;20;20001;4000;AR;Zimmer spät;K1"),
                               QStringLiteral("R4;15.03.2027;50,00;5,00;10;20001;4100;AR;Frühstück;K1"),
                               QStringLiteral("R5;15.03.2027;999,00;199,80;20;20001;4000;AR;Storno;K1"),
                               QStringLiteral("R6;16.03.2027;10,00;2,00;20;20001;4000;AR;Zimmer;K1")});
    // The three lines to be summed write the same day in three ways: dotted, dotted with a time of
    // day, and as eight digits with the year first. They can only meet in one sum if the time is
    // ignored and both forms are read as the same date.
    const TKonverterLauf r = lauf("Montana Schnittstelle", ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.importe, 1u);
    EXPECT_EQ(r.loeschen, ein) << "the input goes after its import when the user asks";
    // Six lines become three: R1 to R3 are one sum, R4 stands alone, R5 is dropped, and R6 belongs
    // to the next day. An ASSERT is needed because the checks below index into the journal.
    ASSERT_EQ(r.j.size(), 3u);
    // Summed apart: gross 120.00 + 40.00 + 0.015, VAT 20.00 + 6.67 + 0.005.
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("160.015"));
    // The half cent of R3 survives: 20.00 + 6.67 + 0.005 = 26.675. Rounding each line before
    // adding would give another figure.
    EXPECT_EQ(r.j[0].Betrag(F::Mwst), betrag("26.675"));
    EXPECT_EQ(r.j[0].Wert(F::Belegnummer), QStringLiteral("R3")) << "number and text of the day's last line";
    // R3 carries a different text from R1 and R2 and is still added to them, so text and invoice
    // number are not part of what keeps sums apart.
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Zimmer spät"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("4000"));
    EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QStringLiteral("K1"));
    // R4 is 50,00 net plus 5,00 VAT. It lies between lines of the same day and differs in both
    // credit account and rate, so it needs a sum of its own while the first one is still open.
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), betrag("55")) << "another account is not booked under the first one's";
    EXPECT_EQ(r.j[1].Wert(F::Haben_Konto), QStringLiteral("4100"));
    EXPECT_EQ(r.j[1].Betrag(F::Mwst_Prozent), Currency(10));
    // 10,00 + 2,00 of R6 alone; the sum of the day before has been closed and doesn't run on.
    EXPECT_EQ(r.j[2].Betrag(F::Brutto), betrag("12"));
    EXPECT_EQ(datumVon(r.j[0]), QDate(2027, 3, 15));
    EXPECT_EQ(datumVon(r.j[2]), QDate(2027, 3, 16));
    // The customer column becomes the debit account and the Sachkonto column the credit account,
    // for sums as well as for single lines.
    for (const auto& l : r.j) {
        EXPECT_EQ(l.Wert(F::Soll_Konto), QStringLiteral("20001"));
        EXPECT_EQ(l.Wert(F::Belegart), QStringLiteral("AR"));
    }
}

TEST_F(MontanaCargosoft, MontanaLineByLineDropsByItsRulesAndFurtherPassesReadTheirOwnColumns)
{
    QDir().mkpath(tmp.file(QStringLiteral("p")));
    // Three kinds of rule appear here: "@-=" drops a line with that value, "@@=" takes the value
    // from the named column, and "@_=" supplies a value where no column gives one. Import_2=J
    // switches the second pass on, and sections ending in "_2" belong to it. Tagessummen=N keeps
    // each line a booking of its own.
    datei(QStringLiteral("p/MontanaImport.cfg"),
          {QStringLiteral("[Default]"), QStringLiteral("Tagessummen=N"), QStringLiteral("Import_2=J"), QStringLiteral("[BELEGART]"), QStringLiteral("@-=GU"),
           QStringLiteral("[RECHNUNGSNUMMER_2]"), QStringLiteral("@@=Rechnungsnummer"), QStringLiteral("[RECHNUNGSDATUM_2]"), QStringLiteral("@@=Rechnungsdatum"),
           QStringLiteral("[SOLLKONTO_2]"), QStringLiteral("@@=Kunde"), QStringLiteral("[HABENKONTO_2]"), QStringLiteral("@_=2790")});
    // The second pass books the tip column ("BRUTTOBETRAG_2", its own default column) from the
    // customer to the tip account; its other fields take their defaults.
    const QString ein = datei(QStringLiteral("p/zeilen.csv"),
                              {kMontanaKopf + QStringLiteral(";Bruttobetrag_2"), QStringLiteral("MONAT;28.02.2027;100,00;20,00;20;20001;4000;AR;Zimmer;;5,00"),
                               QStringLiteral("G1;28.02.2027;-10,00;-2,00;20;20001;4000;GU;Gutschrift;;"),
                               QStringLiteral("R3;28.02.2027;10,00;2,00;20;20001;4000;AR;Zimmer;;1,50")});
    const TKonverterLauf r = lauf("Montana Schnittstelle", ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    // Two bookings come from the first pass, which drops G1, and three from the second, which
    // doesn't.
    ASSERT_EQ(r.j.size(), 5u);
    // 28.02.2027 gives "2", without a leading zero. The word stands in the invoice number column
    // and is replaced there.
    EXPECT_EQ(r.j[0].Wert(F::Belegnummer), QStringLiteral("2")) << "MONAT is the month of the date";
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("120"));
    EXPECT_EQ(r.j[1].Wert(F::Belegnummer), QStringLiteral("R3")) << "the GU line is dropped and changes nothing";
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), betrag("12"));
    // One row for each input line in file order. The tip column of G1 is empty, which counts as 0
    // and still produces a booking; it is not a reason to leave the line out.
    const struct {
        const char *beleg, *brutto;
    } trinkgeld[] = {{"2", "5"}, {"G1", "0"}, {"R3", "1.5"}};
    // The second pass starts at index 2 because its bookings follow those of the first pass as a
    // block; they are not interleaved line by line.
    for (size_t i = 0; i < 3; ++i) {
        const auto& l = r.j[2 + i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(trinkgeld[i].beleg));
        EXPECT_EQ(l.Betrag(F::Brutto), betrag(trinkgeld[i].brutto));
        EXPECT_EQ(l.Wert(F::Soll_Konto), QStringLiteral("20001"));
        EXPECT_EQ(l.Wert(F::Haben_Konto), QStringLiteral("2790"));
        EXPECT_EQ(l.Wert(F::Belegart), QStringLiteral("AR")) << "the second pass's type has its own section without the drop rule";
        EXPECT_EQ(datumVon(l), QDate(2027, 2, 28));
    }
}

TEST_F(MontanaCargosoft, MontanaStopsAtABadValueNamingFileAndLineAndAtAFileThatIsNoWorkbook)
{
    // The two bad dates get different messages: 2027-03-15 isn't in a form the converter takes,
    // while 31.02.2027 has the right form but names a day that doesn't exist. An amount with a
    // point is refused, so 12.50 can't slip through as some other number.
    const struct {
        const char* zeile;
        const char* meldung;
    } faelle[] = {
        {"R2;15.03.2027;12.50;0;0;20001;4000;AR;x;", "f.csv Zeile 3: \"12.50\" ist kein gültiger Betrag"},
        {"R2;2027-03-15;1,00;0;0;20001;4000;AR;x;", "f.csv Zeile 3: Fehler: 2027-03-15 ist kein Datum!"},
        {"R2;31.02.2027;1,00;0;0;20001;4000;AR;x;", "f.csv Zeile 3: \"31.02.2027\" ist kein gültiges Datum"},
    };
    for (const auto& f : faelle) {
        const TKonverterLauf r = lauf("Montana Schnittstelle", datei(QStringLiteral("f.csv"), {kMontanaKopf, QStringLiteral("R1;15.03.2027;1,00;0;0;20001;4000;AR;x;"),
                                                                                              QString::fromUtf8(f.zeile)}));
        // The whole message is compared, including the file name without its folder, because it is
        // what tells the user where to look.
        EXPECT_EQ(r.fehler.toStdString(), f.meldung);
        // The good line before the bad one isn't imported either: a file goes in whole or not at
        // all.
        EXPECT_EQ(r.importe, 0u) << "nothing of the file is imported";
    }
    // Plain text under a workbook's name. The ending sends it to the workbook reader, which has to
    // report the failure instead of the text being taken for CSV lines.
    const TKonverterLauf x = lauf("Montana Schnittstelle", datei(QStringLiteral("mappe.xls"), {QStringLiteral("binär")}));
    // The message names the full path, which changes with the temporary folder, so the check
    // covers the fixed words before it and the end of the path.
    EXPECT_TRUE(x.fehler.contains(QStringLiteral("Die Arbeitsmappe \"")) && x.fehler.contains(QStringLiteral("mappe.xls\" kann nicht gelesen werden")))
        << x.fehler.toStdString();
    EXPECT_EQ(x.importe, 0u);
    // An empty file and one of a header alone give an empty journal, still imported.
    for (const QStringList& inhalt : {QStringList(), QStringList {kMontanaKopf}}) {
        // Written as raw bytes to get exact contents: joining an empty list gives a file of zero
        // bytes, and the header alone ends without a line break.
        qktest::writeAll(tmp.file(QStringLiteral("leer.csv")), StrToAnsi(inhalt.join(QStringLiteral("\r\n"))));
        const TKonverterLauf l = lauf("Montana Schnittstelle", tmp.file(QStringLiteral("leer.csv")));
        EXPECT_TRUE(l.fehler.isEmpty()) << l.fehler.toStdString();
        // An import with no lines counts as a run that went through, unlike the errors above,
        // which register none.
        EXPECT_EQ(l.importe, 1u);
        EXPECT_TRUE(l.j.empty());
    }
}

// Writes the rows as a workbook of the older binary format with the xlwt package of the system's
// Python, apart from the program's reader: numbers as numbers, {y, m, d} as date cells.
bool xlsSchreiben(const QString& datei, const QJsonArray& zeilen)
{
    // The rows arrive as JSON on standard input. A nested list is the mark for a date, since JSON
    // has no date type, and becomes a real date cell with a day format; null leaves the cell
    // unwritten. Numbers stay numeric cells, which is the point of the comparison with CSV.
    const QString skript = QStringLiteral(
        "import sys, json, datetime, xlwt\n"
        "wb = xlwt.Workbook(encoding='utf-8')\n"
        "ws = wb.add_sheet('Tabelle1')\n"
        "datum = xlwt.easyxf(num_format_str='DD.MM.YYYY')\n"
        "for r, zeile in enumerate(json.load(sys.stdin)):\n"
        "    for c, v in enumerate(zeile):\n"
        "        if isinstance(v, list):\n"
        "            ws.write(r, c, datetime.date(*v), datum)\n"
        "        elif v is not None:\n"
        "            ws.write(r, c, v)\n"
        "wb.save(sys.argv[1])\n");
    QProcess p;
    // With "-c" the script text takes the place of a file, so the path that follows it is
    // sys.argv[1] in the script.
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), skript, datei});
    // Without the interpreter the function answers false, and the caller's ASSERT ends the test
    // there.
    if (!p.waitForStarted())
        return false;
    p.write(QJsonDocument(zeilen).toJson());
    // json.load reads up to the end of its input. Without closing the channel the script would
    // wait for more and never save the workbook.
    p.closeWriteChannel();
    p.waitForFinished();
    // Puts Python's own error text into the test log, for instance when the xlwt package isn't
    // installed.
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // A crashed process can still show an exit code, so the exit status is asked as well.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// A workbook of the older binary format is read through its first sheet, saved beside the run as
// a ";" file named after it: the day's lines come out as from the same lines saved as CSV, with
// the numbers and dates the sheet holds as such (half a cent of VAT included).
TEST_F(MontanaCargosoft, MontanaReadsTheFirstSheetOfAnXlsWorkbookAsTheSameLinesSavedAsCsv)
{
    QDir().mkpath(tmp.file(QStringLiteral("x")));
    datei(QStringLiteral("x/MontanaImport.cfg"), {QStringLiteral("[BUCHUNGSTEXT]"), QStringLiteral("@-=Storno")});
    const QString ein = datei(QStringLiteral("x/tag.csv"),
                              {kMontanaKopf, QStringLiteral("R1;15.03.2027;100,00;20,00;20;20001;4000;AR;Zimmer;K1"),
                               QStringLiteral("R3;15.03.2027;0,01;0,005;20;20001;4000;AR;Zimmer spät;K1"),
                               QStringLiteral("R4;15.03.2027;50,5;5,05;10;20001;4100;AR;Frühstück;K1"),
                               QStringLiteral("R5;15.03.2027;999,00;199,80;20;20001;4000;AR;Storno;K1"),
                               QStringLiteral("R6;16.03.2027;10,00;2,00;20;20001;4000;AR;Zimmer;K1")});
    // The header row comes from the same constant as the CSV file, so both inputs have the same
    // columns in the same order.
    QJsonArray zeilen {QJsonArray::fromStringList(kMontanaKopf.split(u';'))};
    // Builds one row with the cell types a real sheet would mix: customer number as text, general
    // ledger account as a number, date as {2027, 3, day}. The account 4000 must come out as the
    // text "4000" and not with decimals.
    const auto zeile = [&zeilen](const char* nr, int tag, double netto, double mwst, int satz, int konto, const char* text) {
        zeilen.append(QJsonArray {QString::fromLatin1(nr), QJsonArray {2027, 3, tag}, netto, mwst, satz, QStringLiteral("20001"), konto,
                                  QStringLiteral("AR"), QString::fromUtf8(text), QStringLiteral("K1")});
    };
    zeile("R1", 15, 100, 20, 20, 4000, "Zimmer");
    // 0.005 is stored in the sheet as a binary floating-point number. Reading it back must still
    // give exactly half a cent, or the VAT sum below misses 20.005.
    zeile("R3", 15, 0.01, 0.005, 20, 4000, "Zimmer spät");
    zeile("R4", 15, 50.5, 5.05, 10, 4100, "Frühstück");
    zeile("R5", 15, 999, 199.8, 20, 4000, "Storno");
    zeile("R6", 16, 10, 2, 20, 4000, "Zimmer");
    // Beside the CSV file on purpose: both runs then find the same MontanaImport.cfg, and the drop
    // rule for "Storno" applies to both.
    const QString mappe = tmp.file(QStringLiteral("x/tag.xls"));
    ASSERT_TRUE(xlsSchreiben(mappe, zeilen));
    // The CSV run has to come first. The workbook run is then the second, and its saved sheet is
    // looked for in "aus2/" at the end.
    const TKonverterLauf c = lauf("Montana Schnittstelle", ein);
    const TKonverterLauf x = lauf("Montana Schnittstelle", mappe);
    ASSERT_TRUE(c.fehler.isEmpty()) << c.fehler.toStdString();
    ASSERT_TRUE(x.fehler.isEmpty()) << x.fehler.toStdString();
    EXPECT_EQ(x.importe, 1u);
    ASSERT_EQ(x.j.size(), 3u);
    // The loop indexes both journals with one counter, so their lengths must agree before it
    // starts.
    ASSERT_EQ(c.j.size(), x.j.size());
    for (size_t i = 0; i < x.j.size(); ++i) {
        SCOPED_TRACE(i);
        // Amounts are compared as Currency and the other fields as text, so a difference in how a
        // number was written doesn't count but a difference in value does.
        for (auto f : {F::Brutto, F::Mwst, F::Mwst_Prozent})
            EXPECT_EQ(x.j[i].Betrag(f), c.j[i].Betrag(f));
        for (auto f : {F::Belegnummer, F::Buchungstext, F::Soll_Konto, F::Haben_Konto, F::Kostenstelle, F::Belegart})
            EXPECT_EQ(x.j[i].Wert(f), c.j[i].Wert(f));
        EXPECT_EQ(datumVon(x.j[i]), datumVon(c.j[i]));
    }
    // summed apart: gross 120.00 + 0.015, VAT 20.00 + 0.005; the other account's 55.55
    EXPECT_EQ(x.j[0].Betrag(F::Brutto), betrag("120.015"));
    EXPECT_EQ(x.j[0].Betrag(F::Mwst), betrag("20.005"));
    // 50.5 + 5.05, the line with amounts of one decimal place in the sheet.
    EXPECT_EQ(x.j[1].Betrag(F::Brutto), betrag("55.55"));
    // The loop compares dates of two runs with each other; this fixes one of them to a known day,
    // so two unreadable dates can't pass as equal.
    EXPECT_EQ(datumVon(x.j[2]), QDate(2027, 3, 16));
    // The name keeps ".xls" before ".csv", so the saved sheet of tag.xls can't be confused with
    // the tag.csv that lies beside it.
    EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("aus2/tag.xls.csv")))) << "the sheet saved in the run's folder";
}

TEST_F(MontanaCargosoft, MontanasSettingsAreThoseBesideTheInputElseTheProgramFolders)
{
    const QString vorher = ProgOrdnerINST;
    // ProgOrdnerINST is global and would carry over into other tests. The guard puts it back on
    // each way out, including the early return of a failed ASSERT.
    const auto zurueck = qScopeGuard([&] { ProgOrdnerINST = vorher; });
    ProgOrdnerINST = tmp.file(QStringLiteral("prog/"));
    datei(QStringLiteral("prog/MontanaImport.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Tagessummen=N")});
    // Two lines of one day, account pair and rate that differ in number and text. Their count in
    // the journal tells which settings were used: two means line by line, one means summed.
    const QString ein = datei(QStringLiteral("e/x.csv"), {kMontanaKopf, QStringLiteral("R1;15.03.2027;1,00;0;0;20001;4000;AR;a;"), QStringLiteral("R2;15.03.2027;2,00;0;0;20001;4000;AR;b;")});
    EXPECT_EQ(montana::Einstellungen(ein), tmp.file(QStringLiteral("prog/MontanaImport.cfg")));
    EXPECT_EQ(lauf("Montana Schnittstelle", ein).j.size(), 2u) << "the program folder's settings: line by line";
    // Now both places have settings that contradict each other, so the result can come from just
    // one of them.
    datei(QStringLiteral("e/MontanaImport.cfg"), {QStringLiteral("[Default]"), QStringLiteral("Tagessummen=J")});
    EXPECT_EQ(montana::Einstellungen(ein), tmp.file(QStringLiteral("e/MontanaImport.cfg")));
    const TKonverterLauf r = lauf("Montana Schnittstelle", ein);
    ASSERT_EQ(r.j.size(), 1u) << "the file beside the input: the day summed";
    // 1,00 + 2,00 in a single booking.
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("3"));
}

// A line of the logistics export: the named columns filled, every other one empty.
QString cargoZeile(const std::map<QString, QString>& werte, QChar sep)
{
    QStringList z;
    // Runs through the converter's own column list, so the order of the map doesn't matter. A key
    // that isn't in that list is left out silently, so a misspelled column name shows up as an
    // empty field.
    for (const QString& s : cargosoft::Spalten())
        z << (werte.count(s) ? werte.at(s) : QString());
    // Values are joined without quotes; one that contained the separator would shift the columns
    // after it.
    return z.join(sep);
}

// A complete valid line that the tests change field by field. The due date lies 30 days after the
// document date (15 March to 14 April) and is written with points, the document date as eight
// digits, so both forms are read. The same amounts go into the plain and the "-HWG" columns.
std::map<QString, QString> cargoWerte(const char* kontoart, const char* gegenart, const char* brutto, const char* netto)
{
    return {{QStringLiteral("KONTOART"), QLatin1String(kontoart)},
            {QStringLiteral("KONTONUMMER"), QStringLiteral("4000")},
            {QStringLiteral("BUCHUNGSTEXT"), QStringLiteral("Fracht")},
            {QStringLiteral("BELEGDATUM"), QStringLiteral("15032027")},
            {QStringLiteral("BELEGART"), QStringLiteral("AR")},
            {QStringLiteral("WÄHRUNGSCODE"), QStringLiteral("EUR")},
            {QStringLiteral("BELEGNUMMER"), QStringLiteral("RE-77")},
            {QStringLiteral("INTERNEBELEGNUMMER"), QStringLiteral("9001")},
            {QStringLiteral("BRUTTOBETRAG"), QLatin1String(brutto)},
            {QStringLiteral("NETTOBETRAG"), QLatin1String(netto)},
            {QStringLiteral("STEUERSCHLÜSSEL"), QStringLiteral("20")},
            {QStringLiteral("FÄLLIGKEITSDATUM"), QStringLiteral("14.04.2027")},
            {QStringLiteral("BRUTTOBETRAG-HWG"), QLatin1String(brutto)},
            {QStringLiteral("NETTOBETRAG-HWG"), QLatin1String(netto)},
            {QStringLiteral("GEGENKONTOART"), QLatin1String(gegenart)},
            {QStringLiteral("GEGENKONTONUMMER"), QStringLiteral("20001")},
            {QStringLiteral("KOSTENSTELLE"), QStringLiteral("K9")}};
}

TEST_F(MontanaCargosoft, CargosoftBooksTheAccountLinesOfItsFixedColumnsInTxtAndCsvFiles)
{
    // These files have no header, so fields are found by position alone. A column added or lost
    // would move the ones after it without any error from reading.
    ASSERT_EQ(cargosoft::Spalten().size(), 48);
    EXPECT_EQ(cargosoft::Spalten()[14], QStringLiteral("STEUERSCHLÜSSEL"));
    // The same four lines are run once with "|" in a .txt file and once with ";" in a .csv file,
    // each in a folder with its own settings, and must give the same bookings.
    for (const QChar sep : {QChar(u'|'), QChar(u';')}) {
        const QString name = sep == u'|' ? QStringLiteral("c1/cargo.txt") : QStringLiteral("c2/cargo.csv");
        // A vendor's counter account (K) with VAT of 10,00. From 15 March to 13 July are 16 + 30 +
        // 31 + 30 + 13 = 120 days.
        auto k = cargoWerte("S", "K", "60,00", "50,00");
        k[QStringLiteral("BELEGART")] = QStringLiteral("ER");
        k[QStringLiteral("FÄLLIGKEITSDATUM")] = QStringLiteral("13072027"); // 120 days: no due days
        // Account kind S on both sides: neither customer nor vendor, so the counter account can't
        // decide which side is debit.
        auto s = cargoWerte("S", "S", "12,00", "10,00");
        s[QStringLiteral("STEUERSCHLÜSSEL")] = QStringLiteral("0EU");
        s[QStringLiteral("FÄLLIGKEITSDATUM")] = QStringLiteral("01.03.2027"); // before the document: none
        const QString ein = datei(name, {cargoZeile(cargoWerte("S", "D", "120,01", "100,00"), sep), cargoZeile(cargoWerte("D", "D", "999,00", "1,00"), sep),
                                         cargoZeile(k, sep), cargoZeile(s, sep)});
        // These accounts are used for the fourth line. The customer and vendor lines have to keep
        // the accounts of the file although the same settings apply to them.
        datei(QFileInfo(name).path() + QStringLiteral("/CargosoftImport.cfg"),
              {QStringLiteral("[SOLLKONTO]"), QStringLiteral("@_=2800"), QStringLiteral("[HABENKONTO]"), QStringLiteral("@_=2790")});
        const TKonverterLauf r = lauf("Cargosoft Schnittstelle", ein);
        ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
        ASSERT_EQ(r.importe, 1u);
        EXPECT_TRUE(r.loeschen.isEmpty()) << "the interface keeps its input";
        // The second of the four lines has account kind D and its 999,00 must not appear.
        ASSERT_EQ(r.j.size(), 3u) << "only lines of account kind S book (" << name.toStdString() << ")";
        // A customer's counter account: debit the customer, the invoice number as document number.
        EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("20001"));
        EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("4000"));
        // The file holds two numbers, RE-77 and the internal 9001; which one becomes the document
        // number depends on the kind of counter account.
        EXPECT_EQ(r.j[0].Wert(F::Belegnummer), QStringLiteral("RE-77"));
        EXPECT_EQ(r.j[0].Wert(F::Rechnungsnummer), QStringLiteral("RE-77"));
        EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("120.01"));
        EXPECT_EQ(r.j[0].Betrag(F::Mwst), betrag("20.01")) << "gross less net";
        // The domestic amounts come from the "-HWG" columns, with the VAT again worked out as the
        // difference.
        EXPECT_EQ(r.j[0].Betrag(F::Brutto_Inland), betrag("120.01"));
        EXPECT_EQ(r.j[0].Betrag(F::Mwst_Inland), betrag("20.01"));
        EXPECT_EQ(r.j[0].Betrag(F::Mwst_Prozent), Currency(20));
        EXPECT_EQ(r.j[0].Wert(F::Belegart), QStringLiteral("AR"));
        EXPECT_EQ(r.j[0].Wert(F::Nettotage), QStringLiteral("30"));
        EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QStringLiteral("K9"));
        EXPECT_EQ(r.j[0].Wert(F::Waehrung), QStringLiteral("EUR"));
        EXPECT_TRUE(r.j[0].Wert(F::Zahlungsbedingung).isEmpty()) << "payment term 0 is none";
        EXPECT_EQ(datumVon(r.j[0]), QDate(2027, 3, 15)) << "eight digits are day, month, year";
        // A vendor's: debit the account, credit the vendor; the internal number stays.
        EXPECT_EQ(r.j[1].Wert(F::Soll_Konto), QStringLiteral("4000"));
        EXPECT_EQ(r.j[1].Wert(F::Haben_Konto), QStringLiteral("20001"));
        EXPECT_EQ(r.j[1].Wert(F::Belegnummer), QStringLiteral("9001"));
        EXPECT_EQ(r.j[1].Wert(F::Belegart), QStringLiteral("ER"));
        // 120 days are not passed on; the field becomes 0 and isn't left empty.
        EXPECT_EQ(r.j[1].Wert(F::Nettotage), QStringLiteral("0"));
        // Neither: the debit and credit fields, here from the settings.
        EXPECT_EQ(r.j[2].Wert(F::Soll_Konto), QStringLiteral("2800"));
        EXPECT_EQ(r.j[2].Wert(F::Haben_Konto), QStringLiteral("2790"));
        EXPECT_EQ(r.j[2].Betrag(F::Mwst_Prozent), Currency()) << "0EU";
        // The due date of 1 March lies before the document of 15 March, and the negative span ends
        // as 0 too.
        EXPECT_EQ(r.j[2].Wert(F::Nettotage), QStringLiteral("0"));
    }
}

TEST_F(MontanaCargosoft, CargosoftSignAndErrorsAndTheFilesOfAFolderRun)
{
    QDir().mkpath(tmp.file(QStringLiteral("v")));
    // The sign is read from the MODUS column. "ZAHLUNGSBEDINUNG" is spelled this way both as
    // section and as column, and the two must match the converter's spelling to have any effect.
    datei(QStringLiteral("v/CargosoftImport.cfg"), {QStringLiteral("[VORZEICHEN]"), QStringLiteral("@@=MODUS"), QStringLiteral("[ZAHLUNGSBEDINUNG]"), QStringLiteral("@_=0")});
    auto w = cargoWerte("S", "D", "120,00", "100,00");
    w[QStringLiteral("MODUS")] = QStringLiteral("-1");
    w[QStringLiteral("ZAHLUNGSBEDINUNG")] = QStringLiteral("3");
    TKonverterLauf r = lauf("Cargosoft Schnittstelle", datei(QStringLiteral("v/g.txt"), {cargoZeile(w, u'|')}));
    ASSERT_EQ(r.j.size(), 1u) << r.fehler.toStdString();
    // The factor -1 turns gross and VAT in both the plain and the domestic amounts; turning some
    // of them would leave a booking that contradicts itself.
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("-120"));
    EXPECT_EQ(r.j[0].Betrag(F::Mwst), betrag("-20"));
    EXPECT_EQ(r.j[0].Betrag(F::Brutto_Inland), betrag("-120"));
    EXPECT_EQ(r.j[0].Betrag(F::Mwst_Inland), betrag("-20"));
    // The 3 of the column wins over the "@_=0" of the settings.
    EXPECT_EQ(r.j[0].Wert(F::Zahlungsbedingung), QStringLiteral("3"));
    // A cash booking without due date has no due days.
    w[QStringLiteral("FÄLLIGKEITSDATUM")] = QString();
    r = lauf("Cargosoft Schnittstelle", datei(QStringLiteral("v/h.txt"), {cargoZeile(w, u'|')}));
    ASSERT_EQ(r.j.size(), 1u) << r.fehler.toStdString();
    EXPECT_EQ(r.j[0].Wert(F::Nettotage), QStringLiteral("0"));

    const struct {
        const char *spalte, *wert, *meldung;
    } falsch[] = {{"BRUTTOBETRAG", "12.00", "b.txt Zeile 2: \"12.00\" ist kein gültiger Betrag"},
                  {"BELEGDATUM", "2027315", "b.txt Zeile 2: Fehler: 2027315 ist kein Datum!"},
                  {"MODUS", "minus", "b.txt Zeile 2: Vorzeichen: \"minus\" ist keine ganze Zahl"}};
    for (const auto& f : falsch) {
        auto b = cargoWerte("S", "D", "1,00", "1,00");
        b[QString::fromLatin1(f.spalte)] = QString::fromLatin1(f.wert);
        // A good line precedes the bad one, so the zero imports below show that nothing of the
        // file is kept.
        r = lauf("Cargosoft Schnittstelle", datei(QStringLiteral("v/b.txt"), {cargoZeile(cargoWerte("S", "D", "1,00", "1,00"), u'|'), cargoZeile(b, u'|')}));
        EXPECT_EQ(r.fehler.toStdString(), f.meldung);
        EXPECT_EQ(r.importe, 0u);
    }

    // "already.txt" chosen: every ".txt" of the folder not listed (case ignored), by name; one
    // file chosen: that one alone, unless listed.
    const QString o = tmp.file(QStringLiteral("ordner"));
    // The contents don't matter here: NeueDateien is given the names already taken as an argument
    // and picks files by name and kind.
    for (const char* n : {"b.txt", "A.TXT", "c.csv", "d.txt", "already.txt"})
        datei(QStringLiteral("ordner/") + QLatin1String(n), {QStringLiteral("x")});
    // A folder whose name ends like a text file, to show that the name alone isn't enough.
    QDir().mkpath(o + QStringLiteral("/e.txt"));
    // A link to a file counts as that file, a link to a folder and a hidden file do not; a name
    // outside ASCII is compared without regard to case as well.
    for (const char* n : {".h.txt", "ä.txt", "Ö.txt"})
        datei(QStringLiteral("ordner/") + QString::fromUtf8(n), {QStringLiteral("x")});
    ASSERT_TRUE(QFile::link(o + QStringLiteral("/b.txt"), o + QStringLiteral("/l.txt")));
    ASSERT_TRUE(QFile::link(o + QStringLiteral("/e.txt"), o + QStringLiteral("/m.txt")));
    // Left out are c.csv for its ending, d.txt and ä.txt as listed in other case, .h.txt as
    // hidden, e.txt and its link m.txt as folders, and already.txt itself. A.TXT comes before
    // b.txt, and names beyond ASCII come last.
    EXPECT_EQ(cargosoft::NeueDateien(o + QStringLiteral("/already.txt"), {QStringLiteral("D.txt"), QString::fromUtf8("Ä.TXT")}),
              QStringList({QStringLiteral("A.TXT"), QStringLiteral("b.txt"), QStringLiteral("l.txt"), QString::fromUtf8("Ö.txt")}));
    // A file chosen directly may have another ending; the ".txt" condition belongs to the folder
    // run.
    EXPECT_EQ(cargosoft::NeueDateien(o + QStringLiteral("/c.csv"), {}), QStringList({QStringLiteral("c.csv")}));
    EXPECT_TRUE(cargosoft::NeueDateien(o + QStringLiteral("/d.txt"), {QStringLiteral("d.TXT")}).isEmpty());
    // A link stands for what it points to: a file is taken, a folder is not.
    ASSERT_TRUE(QFile::link(o + QStringLiteral("/b.txt"), o + QStringLiteral("/f.txt")));
    ASSERT_TRUE(QFile::link(o + QStringLiteral("/e.txt"), o + QStringLiteral("/g.txt")));
    EXPECT_EQ(cargosoft::NeueDateien(o + QStringLiteral("/already.txt"), {QStringLiteral("D.txt")}),
              QStringList({QStringLiteral("A.TXT"), QStringLiteral("b.txt"), QStringLiteral("f.txt"), QStringLiteral("l.txt"), QString::fromUtf8("ä.txt"),
                           QString::fromUtf8("Ö.txt")}));
    // Removing a link takes away the link and leaves its target.
    QFile::remove(o + QStringLiteral("/f.txt"));
    QFile::remove(o + QStringLiteral("/g.txt"));

    // A run converts the new files but lists none of them: only an import that went through does.
    const QString f1 = tmp.file(QStringLiteral("lauf/f1.txt"));
    datei(QStringLiteral("lauf/f1.txt"), {cargoZeile(cargoWerte("S", "D", "1,00", "1,00"), u'|')});
    datei(QStringLiteral("lauf/f2.txt"), {cargoZeile(cargoWerte("S", "D", "2,00", "2,00"), u'|')});
    // f1.txt is listed as done. The two files differ in amount so that the result shows which one
    // was converted.
    datei(QStringLiteral("lauf/already.txt"), {QStringLiteral("f1.txt")});
    r = lauf("Cargosoft Schnittstelle", tmp.file(QStringLiteral("lauf/already.txt")));
    ASSERT_EQ(r.j.size(), 1u) << r.fehler.toStdString();
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("2"));
    // f2.txt was converted but has not been added, so a failed import could be repeated without
    // editing the list.
    EXPECT_EQ(ansiDateiZeilen(tmp.file(QStringLiteral("lauf/already.txt"))), QStringList({QStringLiteral("f1.txt")}));
}

} // namespace montanacargosoft
