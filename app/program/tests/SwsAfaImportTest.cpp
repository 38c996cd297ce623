// SWS's asset master file and its depreciation journal through "Spezialimporte" of the program
// the first start made: "SWS AFA Schnittstelle" writes "AFA.DOS" in the DOS code page, one asset
// line per asset with its acquisition value and its book value at the end of the fiscal year
// (the latest journal line up to then), the assets of one account numbered 1, 2, 3, an asset
// written off to 0 left out, and the journal's numbers without master record listed at the end.
// The asset import is not there yet, which the run says instead of reporting success; a date
// that is no date stops the run with file and line.

#include "app/program/tests/ErsterMonat.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

using namespace erstermonat;

class SwsAfaImport : public ErsterTag { };

TEST_F(SwsAfaImport, TheAssetFileHoldsEachAssetsValuesAtTheYearsEndAndItsImportSaysItIsNotAvailableYet)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("swsafa"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate ende = AktBuchungsJahr->LBis_Datum().ToDate();
                  const auto d = [](const QDate& x) { return x.toString(QStringLiteral("dd.MM.yyyy")); };
                  // A1: the year before (800) and the year's end (600); A2: only a line after the
                  // year (taken, being its first); A3 one line, then a later one after the year
                  // (not taken); A4 written off to 0; A9 only in the journal; symbol 1 lines skipped.
                  ansiZeilenSchreiben(ordner + QStringLiteral("/AFAJour.txt"),
                                      {QStringLiteral("BUSymbol\tBUDatum\tInventar\tBuchwertLFD\tAFAGesamt"),
                                       QStringLiteral("2\t%1\tA1\t800,00\t200,00").arg(d(ende.addYears(-1))),
                                       QStringLiteral("2\t%1\tA1\t600,00\t400,00").arg(d(ende)),
                                       QStringLiteral("1\t%1\tA1\t1,00\t1,00").arg(d(ende)),
                                       QStringLiteral("2\t%1\tA2\t450,50\t49,50").arg(d(ende.addDays(20))),
                                       QStringLiteral("2\t%1\tA3\t99,99\t0,01").arg(d(ende.addDays(-30))),
                                       QStringLiteral("2\t%1\tA3\t50,00\t50,00").arg(d(ende.addDays(5))),
                                       QStringLiteral("2\t%1\tA4\t0,00\t300,00").arg(d(ende)),
                                       QStringLiteral("2\t%1\tA9\t10,00\t0,00").arg(d(ende))});
                  const QString stamm = ordner + QStringLiteral("/anlagen.txt");
                  const QString kopf = QStringLiteral("Inventar\tKontoSach\tKontoLief\tBezeichnung1\tBezeichnung2\tAnschaffung\tInbetriebnahme\tNutzungsdauer\tAFAProzent\tNameLief");
                  ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("A1\t0410\t\tStapler \"groß\"\tgelb\t02.03.2020\t15.03.2020\t5\t20\tHändler"),
                                              QStringLiteral("A2\t0410\t39999\tRegal\t\t01.06.2021\t01.06.2021\t10\t10\t"),
                                              QStringLiteral("A3\t0410\t\tPresse\t\t01.01.2022\t01.02.2022\t8\t12,5\t"),
                                              QStringLiteral("A4\t0410\t\tAlt\t\t01.01.2010\t01.01.2010\t4\t25\t"),
                                              QStringLiteral("A5\t0420\t\tOhne Buchung\t\t01.01.2023\t01.01.2023\t4\t25\t")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "SWS AFA Schnittstelle", {QStringLiteral("Bewegungsdaten-Datei:")}, {stamm},
                                                            QStringLiteral("Der Anlagenimport der Spezialimporte ist in dieser Version noch nicht verfügbar.")));
                  EXPECT_TRUE(QFileInfo::exists(stamm));
                  const QString afa = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("Spezialimport/SWS AFA Schnittstelle/AFA.DOS"));
                  const QByteArray roh = qktest::readAll(afa);
                  ASSERT_FALSE(roh.isEmpty()) << afa.toStdString();
                  EXPECT_TRUE(roh.contains("gro\xe1")) << "the DOS code page's sharp s (0xE1)";
                  QStringList zeilen = AnsiToStr(OemToAnsiStr(roh)).split(QStringLiteral("\r\n"));
                  zeilen.removeAll(QString());
                  ASSERT_EQ(zeilen.size(), 5) << zeilen.join(u'\n').toStdString();
                  EXPECT_TRUE(zeilen[0].startsWith(QStringLiteral("ID\tInventar\tBUDatum\tBUJahr\t")));
                  EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral("\tZRVon\tZRBis")));
                  const QString jahr = QString::number(ende.addDays(1).year()) + QStringLiteral("12");
                  struct TErwartet {
                      const char *laufend, *inventar, *aw, *bw;
                  };
                  const TErwartet erwartet[] = {{"1", "SWS-A1", "1000.00", "600.00"}, {"2", "SWS-A2", "500.00", "450.50"}, {"3", "SWS-A3", "100.00", "99.99"}};
                  for (int i = 0; i < 3; ++i) {
                      const QStringList f = zeilen[i + 1].split(u'\t');
                      ASSERT_EQ(f.size(), 36) << "35 fields, each followed by a TAB";
                      EXPECT_EQ(f[0], QStringLiteral("Anlagegut"));
                      EXPECT_EQ(f[1], jahr);
                      EXPECT_EQ(f[2], QStringLiteral("0410"));
                      EXPECT_EQ(f[3], QLatin1String(erwartet[i].laufend));
                      EXPECT_EQ(f[7], QLatin1String(erwartet[i].inventar));
                      EXPECT_EQ(f[12], QLatin1String(erwartet[i].aw)) << erwartet[i].inventar;
                      EXPECT_EQ(f[13], QLatin1String(erwartet[i].bw)) << erwartet[i].inventar;
                  }
                  const QStringList a1 = zeilen[1].split(u'\t');
                  EXPECT_EQ(a1[8], QStringLiteral("Stapler 'groß'"));
                  EXPECT_EQ(a1[9], QStringLiteral("gelb"));
                  EXPECT_EQ(a1[10], QStringLiteral("20200302"));
                  EXPECT_EQ(a1[11], QStringLiteral("20200315"));
                  EXPECT_EQ(a1[17], QStringLiteral("5"));
                  EXPECT_EQ(a1[18], QStringLiteral("20"));
                  EXPECT_EQ(a1[31], QStringLiteral("Händler"));
                  EXPECT_EQ(zeilen[2].split(u'\t')[31], QString()) << "a vendor the client does not have";
                  EXPECT_EQ(zeilen[2].split(u'\t')[32], QString());
                  EXPECT_EQ(zeilen[4], QStringLiteral("A9")) << "A4 (book value 0) is neither written nor listed";

                  // A date that is no date.
                  ansiZeilenSchreiben(stamm, {kopf, QStringLiteral("A1\t0410\t\tStapler\t\t32.13.2020\t15.03.2020\t5\t20\t")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "SWS AFA Schnittstelle", {QStringLiteral("Bewegungsdaten-Datei:")}, {stamm},
                                                            QStringLiteral("anlagen.txt Zeile 2: Spalte \"Anschaffung\": \"32.13.2020\" ist kein gültiges Datum")));
              }),
              0);
}
