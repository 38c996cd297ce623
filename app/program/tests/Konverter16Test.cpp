// The forwarding software's files taken into the client the first start made, as the bookkeeper
// does it: in "Spezialimporte" the "WinSped" interface is chosen with the address file and the
// invoice file. The customers come first, then the invoices with the VAT their tax code names;
// the balances are computed here from the files. An invoice line missing a field stops the run
// with its line and books nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"

#include <map>

using namespace erstermonat;

namespace konverter16 {

// Two imports are run through the client's own screens against files written here, and the result
// is judged by how far the account balances moved. The line builders fill a record by field index,
// and each test writes its lines to a temporary folder inside a running client session. It takes a
// snapshot of the balances, runs the import and compares. A second run with a faulty file follows
// in the same session, so it needs a fresh snapshot, because the first run's bookings are already
// in the balances.
class WinSpedImport : public ErsterTag { };

// An invoice line of the forwarding software: 24 fields, accounts with their kind prefix.
QString rechnung(const QDate& tag, const char* nr, const char* soll, const char* haben, const char* brutto, int code)
{
    // Fields not set below stay "0", so they are present and numeric. The index counts from 0,
    // while the import's message counts from 1: f[23] is the "Feld 24" it names.
    QStringList f(24, QStringLiteral("0"));
    f[0] = QStringLiteral("R");
    // Day and month carry no leading zero and the year has two digits: 10 January 2026 becomes
    // "10.1.26".
    f[1] = tag.toString(QStringLiteral("d.M.yy"));
    f[2] = QString::fromLatin1(nr);
    f[3] = QStringLiteral("Fracht %1").arg(QString::fromLatin1(nr));
    f[4] = QString::fromLatin1(soll);
    f[5] = QString::fromLatin1(haben);
    // Passed through as typed, so the caller decides the notation; "1.234,56" also exercises the
    // thousands point.
    f[6] = QString::fromLatin1(brutto);
    f[7] = QStringLiteral("EUR");
    f[10] = QString::number(code);
    f[15] = QStringLiteral("30");
    f[17] = QString();
    return f.join(u';');
}

TEST_F(WinSpedImport, CustomersAndTheirInvoicesWithTheVatOfTheTaxCode)
{
    // A fatal failure inside a helper leaves that helper alone; the wrapper makes the test stop
    // too, instead of going on without a client.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("winsped"));
    QDir().mkpath(ordner);
    // The checks run inside the session, as the lambda's body. An ASSERT there returns from the
    // lambda and not from the test, and the exit code is still compared with 0 afterwards.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // The date is derived from the start of the open fiscal year, its tenth day, so
                  // the vouchers fall into that year whatever it is.
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  QStringList adresse(18, QString());
                  adresse[0] = QStringLiteral("D");
                  adresse[2] = QStringLiteral("20001");
                  adresse[4] = QStringLiteral("SPEDHUBER");
                  adresse[5] = QStringLiteral("Spedition Hüber");
                  adresse[7] = QStringLiteral("Hafenstraße 1");
                  adresse[8] = QStringLiteral("A");
                  adresse[9] = QStringLiteral("1020");
                  adresse[10] = QStringLiteral("Wien");
                  const QString ad = ordner + QStringLiteral("/AD0001.asc"), fi = ordner + QStringLiteral("/FI0001.asc");
                  ansiZeilenSchreiben(ad, {QStringLiteral("K;kein Kunde"), adresse.join(u';')});
                  // 1,234.56 at 20 % holds 205.76; 110.00 at 10 % holds 10.00; code 0 names no
                  // tax, so the revenue account's own rate decides.
                  ansiZeilenSchreiben(fi, {rechnung(tag, "R1", "D20001", "S4000", "1.234,56", 5), rechnung(tag, "R2", "D20001", "S4000", "110,00", 3),
                                           rechnung(tag, "R3", "D20001", "S4000", "50,00", 0)});
                  const Currency brutto[] = {geld(QStringLiteral("1234,56")), geld(QStringLiteral("110,00"))};
                  const Currency mwst20 = steuerAusBrutto(brutto[0], 20), mwst10 = steuerAusBrutto(brutto[1], 10);
                  // The rate is a fixed-point value; dividing by Scale and casting cuts it to
                  // whole percent. At 20 % the 50.00 would hold 8.33.
                  const Currency mwstKonto = steuerAusBrutto(geld(QStringLiteral("50,00")), int(sachkontoSatz("4000").Raw() / Currency::Scale));
                  // The helper is pinned to amounts worked out by hand, since the expected
                  // balances below are built from its results.
                  EXPECT_EQ(mwst20, geld(QStringLiteral("205,76")));
                  EXPECT_EQ(mwst10, geld(QStringLiteral("10,00")));

                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      // The receiver lives for the run alone, and its texts must be copied out
                      // before the block ends. They serve as the explanation when a balance is
                      // wrong.
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(
                          spezialimportLauf(main, ui.services, "WinSped", {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")}, {ad, fi}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  const Currency summe = brutto[0] + brutto[1] + geld(QStringLiteral("50,00"));
                  // An account that did not move may be absent from the map, and at() would throw
                  // for it; it counts as zero here.
                  const auto saldo = [&](const char* k) { return d.count(QString::fromLatin1(k)) ? d.at(QString::fromLatin1(k)) : Currency(); };
                  EXPECT_EQ(saldo("20001"), summe) << protokoll.join(u'\n').toStdString();
                  // Revenue stands on the credit side, hence the minus, and receives the net:
                  // 1,394.56 less 205.76, 10.00 and the VAT in the 50.00.
                  EXPECT_EQ(saldo("4000"), -(summe - mwst20 - mwst10 - mwstKonto)) << protokoll.join(u'\n').toStdString();
                  // Beside the customer and the revenue only the VAT (and the collective account of
                  // customers, which mirrors the customer) moved.
                  Currency rest;
                  // The collective account is recognised by its amount, as it moves by the same
                  // 1,394.56 as the customer. The remaining changes are summed, so the check does
                  // not depend on how many VAT accounts the codes lead to.
                  for (const auto& [k, s] : d)
                      if (k != QLatin1String("20001") && k != QLatin1String("4000") && s != summe)
                          rest += s;
                  EXPECT_EQ(rest, -(mwst20 + mwst10 + mwstKonto));

                  TKonto kunde;
                  // Filter and key are set before Curr reads the record; the status has to be 0
                  // before a field of it means anything.
                  kunde.GetPB()->SetStatusFilter({4, 9});
                  kunde.SetKeyKtonr(QStringLiteral("20001"));
                  kunde.GetPB()->Curr();
                  ASSERT_EQ(kunde.GetPB()->status(), 0);
                  // The name comes from adresse[5], not from the short form in adresse[4], and its
                  // "ü" shows that the ANSI file was decoded properly.
                  EXPECT_TRUE(kunde.LKurztext().startsWith(QStringLiteral("Spedition Hüber"))) << kunde.LKurztext().toStdString();

                  // A line with a field missing stops the run at its line; nothing of it is booked.
                  QStringList kurz = rechnung(tag, "R4", "D20001", "S4000", "10,00", 5).split(u';');
                  // Keeps fields 1 to 20 of the 24, which gives the field count quoted in the
                  // expected message.
                  kurz = kurz.mid(0, 20);
                  // R5 is complete and stands before the short line, so the check below also
                  // proves that a good line ahead of the error is not left booked.
                  ansiZeilenSchreiben(fi, {rechnung(tag, "R5", "D20001", "S4000", "20,00", 5), kurz.join(u';')});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  // The empty first name leaves out the customer file, and the last argument is
                  // the message the run must stop with.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "WinSped", {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")},
                                                           {QString(), fi}, QStringLiteral("FI0001.asc Zeile 2: Feld 24 fehlt (die Zeile hat 20 Felder)")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

// A fixture of its own gives these tests their own suite name; the set-up is the same as above.
class WerbasImport : public ErsterTag { };

// A line of the workshop software's voucher file, TAB-separated: kind, number, date, text, account,
// debit, credit, line kind, document code, cost centre and VAT code (field 13).
QString werbasZeile(const QDate& tag, const char* art, const char* konto, const char* soll, const char* haben, const char* zeilenArt, const char* code)
{
    // Indices 8 to 12 stay empty. Index 13 is counted from 0 here, so the line has 14 fields.
    QStringList f(14, QString());
    f[0] = QString::fromLatin1(art);
    // One fixed number ties the head, the positions and the tax line together as one voucher; the
    // error message further down names it.
    f[1] = QStringLiteral("000042");
    f[2] = tag.toString(QStringLiteral("dd.MM.yyyy"));
    f[3] = QStringLiteral("Service Bremsen");
    f[4] = QString::fromLatin1(konto);
    f[5] = QString::fromLatin1(soll);
    f[6] = QString::fromLatin1(haben);
    f[7] = QString::fromLatin1(zeilenArt);
    f[13] = QString::fromLatin1(code);
    return f.join(u'\t');
}

TEST_F(WerbasImport, AVoucherWithItsTaxLineSpreadAndACustomerFromTheDosFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("werbas"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3);
                  QStringList kunde(22, QString());
                  kunde[0] = QStringLiteral("D");
                  kunde[2] = QStringLiteral("Herr");
                  kunde[3] = QStringLiteral("Karl");
                  kunde[4] = QStringLiteral("Mxller");
                  // The "x" is a placeholder for the "ü", swapped for its DOS byte when the file
                  // is written.
                  kunde[13] = QStringLiteral("20003");
                  // The customer file in the DOS code page: "ü" is the byte 0x81.
                  const QString kd = ordner + QStringLiteral("/kunden.asc"), bw = ordner + QStringLiteral("/buchungen.asc");
                  // The swap has to come after the conversion to bytes, because StrToAnsi would
                  // give "ü" its ANSI code instead. It hits every "x" in the line, so no other
                  // field of the customer may contain one.
                  qktest::writeAll(kd, QByteArray("Art\r\n") + StrToAnsi(kunde.join(u'\t')).replace('x', '\x81') + QByteArray("\r\n"));
                  // 33.33 + 33.33 + 33.34 at 20 %: the tax line's 20.00 spread as 6.67, 6.67 and 6.66.
                  ansiZeilenSchreiben(bw, {QStringLiteral("Art"), werbasZeile(tag, "E", "20003", "120.00", "0", "", ""),
                                           werbasZeile(tag, "B", "4000", "0", "33.33", "1", "1"), werbasZeile(tag, "B", "4000", "0", "33.33", "1", "1"),
                                           werbasZeile(tag, "B", "4000", "0", "33.34", "1", "1"), werbasZeile(tag, "B", "3500", "0", "20.00", "4", "1")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Werbas Schnittstelle",
                                                                {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")}, {kd, bw}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  const auto saldo = [&](const char* k) { return d.count(QString::fromLatin1(k)) ? d.at(QString::fromLatin1(k)) : Currency(); };
                  EXPECT_EQ(saldo("20003"), geld(QStringLiteral("120,00"))) << protokoll.join(u'\n').toStdString();
                  // The three net positions sum to 100.00; had tax stayed on the revenue account,
                  // this would be off.
                  EXPECT_EQ(saldo("4000"), -geld(QStringLiteral("100,00"))) << protokoll.join(u'\n').toStdString();
                  Currency rest;
                  for (const auto& [k, s] : d)
                      if (k != QLatin1String("20003") && k != QLatin1String("4000") && s != geld(QStringLiteral("120,00")))
                          rest += s;
                  // Rounding each position alone would give 6.67 three times, 20.01 in all; the
                  // last share takes the remainder, and 33.34 + 6.66 makes 40.00 like the other
                  // two.
                  EXPECT_EQ(rest, -geld(QStringLiteral("20,00"))) << "the tax line's amount exactly";
                  TKonto konto;
                  konto.GetPB()->SetStatusFilter({4, 9});
                  konto.SetKeyKtonr(QStringLiteral("20003"));
                  konto.GetPB()->Curr();
                  ASSERT_EQ(konto.GetPB()->status(), 0);
                  // First and last name come from separate fields, kunde[3] and kunde[4], and are
                  // joined by the import.
                  EXPECT_TRUE(konto.LKurztext().startsWith(QStringLiteral("Karl Müller"))) << konto.LKurztext().toStdString();

                  // A voucher whose positions do not add up to its head stops the run; nothing is booked.
                  ansiZeilenSchreiben(bw, {QStringLiteral("Art"), werbasZeile(tag, "E", "20003", "130.00", "0", "", ""),
                                           werbasZeile(tag, "B", "4000", "0", "100.00", "1", "1"), werbasZeile(tag, "B", "3500", "0", "20.00", "4", "1")});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  // The head says 130.00 but the positions give 100.00 + 20.00 = 120.00, so the
                  // run must stop and name the voucher.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Werbas Schnittstelle",
                                                           {QStringLiteral("Stammdaten-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")}, {QString(), bw},
                                                           QStringLiteral("buchungen.asc: Beleg 000042: Betrag Falsch?")));
                  // An empty map means that no account moved, neither the customer nor revenue nor
                  // VAT.
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

} // namespace konverter16
