// The LGL and Lexware split journals taken into the client the first start made: in
// "Spezialimporte" the bookkeeper picks "LGL Schnittstelle" or "Lexware Schnittstelle", names the
// export and finds one booking per split line, with its VAT and cost centre, every balance's
// change equal to the sums computed here from the file. A file that cannot be converted books
// nothing and says file and line.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"

#include <map>

using namespace erstermonat;

namespace konverter14 {

QString komma(Currency c) { return c.ToString(2).replace(u'.', u','); }
// An amount as the exports write it ("1.234,50").
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t).remove(u'.').replace(u',', u'.')); }

class Konverter14 : public ErsterTag { };

TEST_F(Konverter14, LglSplitLinesAreBookedWithTheirVatAndCostCentreAgainstTheVouchersAccount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lgl"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(11).toString(QStringLiteral("dd.MM.yyyy"));
                  const Currency satz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("L1"), QStringLiteral("KL1"), true);
                  ganzVerteilt(QStringLiteral("7600"));
                  for (const char* nr : {"4791", "4792"})
                      sachkontoOhneSteuer(nr);
                  // A bank voucher with an expense on a cost centre (VAT at the account's rate) and
                  // two receipts without VAT, "JSH" "H" putting the bank on the debit side.
                  const Currency netto = betrag("1.250,10"), mwst = steuerAufNettoCent(netto, satz);
                  ansiZeilenSchreiben(ordner + QStringLiteral("/LGLImport.cfg"), {QStringLiteral("[KOSTENSTELLE]"), QStringLiteral("@@=KST")});
                  const QString csv = ordner + QStringLiteral("/lgl.csv");
                  ansiZeilenSchreiben(csv, {QStringLiteral("BELART;BELDAT;FBELNR;JKNR;JTXT;JBETR;JSTBETR;JSTPROZ;JSH;KST"),
                                            QStringLiteral("BA;%1;B1;2800;Bank;;;;;").arg(tag),
                                            QStringLiteral(";;;7600;Miete;1.250,10;%1;%2;S;L1").arg(komma(mwst), komma(satz)),
                                            QStringLiteral(";;;4791;Zinsen;12,34;0;0;H;"),
                                            QStringLiteral(";;;4792;Spesen;0,66;0;0;H;")});
                  std::map<QString, Currency> erwartet = {{QStringLiteral("7600"), netto},
                                                          {QStringLiteral("4791"), -betrag("12,34")},
                                                          {QStringLiteral("4792"), -betrag("0,66")}};
                  erwartet[QStringLiteral("2800")] = -(netto + mwst) + betrag("13,00");

                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "LGL Schnittstelle", {QStringLiteral("Bewegungsdaten-Datei:")}, {csv}));
                  std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  Currency steuer;
                  for (const auto& [k, s] : d)
                      if (erwartet.contains(k))
                          EXPECT_EQ(s, erwartet[k]) << k.toStdString();
                      else
                          steuer += s;
                  for (const auto& [k, s] : erwartet)
                      EXPECT_TRUE(d.contains(k)) << k.toStdString();
                  EXPECT_EQ(steuer, mwst) << "the input VAT of the expense";
                  EXPECT_EQ(saldenSumme(d), Currency());
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("L1")), netto) << "the cost centre of the split line";
                  EXPECT_TRUE(QFileInfo::exists(csv)) << "the LGL interface keeps its input";

                  // A date that is no date: nothing is booked, the message names file and line.
                  ansiZeilenSchreiben(csv, {QStringLiteral("BELART;BELDAT;FBELNR;JKNR;JTXT;JBETR"), QStringLiteral("BA;%1;B2;2800;Bank;").arg(tag),
                                            QStringLiteral(";;;4791;gut;5,00"), QStringLiteral("BA;31.13.2026;B3;2800;Bank;"), QStringLiteral(";;;4791;x;1,00")});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "LGL Schnittstelle", {QStringLiteral("Bewegungsdaten-Datei:")}, {csv},
                                                           QStringLiteral("lgl.csv Zeile 4: \"31.13.2026\" ist kein gültiges Datum")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

TEST_F(Konverter14, LexwareSplitLinesAreBookedAgainstTheVouchersDebitAccount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lexware"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(5).toString(QStringLiteral("dd.MM.yyyy"));
                  for (const char* nr : {"2795", "4795", "4796", "7795"})
                      sachkontoOhneSteuer(nr);
                  struct TZ {
                      const char *soll, *haben, *brutto;
                  };
                  // The debit account is the voucher's, each split line's credit account its own.
                  const std::vector<TZ> buchungen = {{"2795", "4795", "1.000,00"}, {"2795", "4796", "234,56"}, {"2795", "4796", "0,01"}, {"7795", "2795", "99,99"}};
                  const QString txt = ordner + QStringLiteral("/lexware.txt");
                  ansiZeilenSchreiben(txt, {QStringLiteral("%1;AR;L1;Erlöse;1.234,57;2795").arg(tag), QStringLiteral(";;;;1.000,00;;4795"),
                                            QStringLiteral(";;;;234,56;;4796"), QStringLiteral(";;;;0,01;;4796"),
                                            QStringLiteral("%1;ER;L2;Aufwand;99,99;7795").arg(tag), QStringLiteral(";;;;99,99;;2795")});
                  std::map<QString, Currency> erwartet;
                  for (const TZ& b : buchungen) {
                      erwartet[QLatin1String(b.soll)] += betrag(b.brutto);
                      erwartet[QLatin1String(b.haben)] -= betrag(b.brutto);
                  }
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lexware Schnittstelle", bez, {txt}));
                  EXPECT_EQ(saldenAenderung(vorher, alleSalden()), erwartet);
                  EXPECT_EQ(erwartet[QStringLiteral("2795")], betrag("1.134,58")) << "the vouchers' own sum";

                  // A split line before any voucher books nothing of the file.
                  ansiZeilenSchreiben(txt, {QStringLiteral(";;;;5,00;;4795"), QStringLiteral("%1;AR;L3;x;5,00;2795").arg(tag), QStringLiteral(";;;;5,00;;4795")});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Lexware Schnittstelle", bez, {txt},
                                                           QStringLiteral("lexware.txt Zeile 1: Aufteilungszeile vor der ersten Belegzeile")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

} // namespace konverter14
