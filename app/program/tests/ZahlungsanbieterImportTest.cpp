// The payment-provider interfaces of the program the first start made: in "Spezialimporte" the
// bookkeeper picks "STRIPE CSV" (its accounts set in its options dialog) or "Hobex Schnittstelle"
// (accounts per terminal in "CSVImport.cfg"), names the file and finds the bookings in the
// client, every account's change equal to the sums computed here from the file's lines. A
// booking the client refuses waits in "Fehlerhaft" and comes in with the next run; a file that
// cannot be converted books nothing and says where.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace zahlungsanbieterimport {

// An amount of the file as written there ("1.234,56"; empty: none).
Currency betrag(const QString& komma) { return komma.isEmpty() ? Currency() : Currency::FromString(QString(komma).remove(u'.').replace(u',', u'.')); }

// To the cent, half a cent away from zero.
Currency aufCent(Currency c)
{
    const int64_t r = c.Raw();
    return Currency::FromRaw((r >= 0 ? r + 50 : r - 50) / 100 * 100);
}

class ZahlungsanbieterImport : public ErsterTag { };

// The options dialog, opened from the special import with the report named, keeps the accounts
// in the program folder's "STRIPE.cfg"; the run books each line's net payout and its fees
// against the counter account, the amounts with grouping points and negative ones included.
TEST_F(ZahlungsanbieterImport, StripePayoutsComeInWithTheAccountsOfItsOptionsDialog)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("stripe"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(4);
                  for (const char* nr : {"2791", "2792", "7791"})
                      sachkontoOhneSteuer(nr);
                  const QString csv = ordner + QStringLiteral("/payout.csv");
                  struct TZ {
                      const char *netto, *spesen;
                  };
                  const std::vector<TZ> zeilen = {{"1.234,56", "35,80"}, {"-20,00", "0,50"}, {"0,01", ""}, {"999,99", "0,005"}};
                  QStringList datei = {QStringLiteral("id,Description,Created (UTC),Arrival Date (UTC),Payment Net,Payment Fees")};
                  int n = 0;
                  for (const TZ& z : zeilen)
                      datei << QStringLiteral("po_%1,Auszahlung %1,%2 10:00,%3 00:00,\"%4\",\"%5\"")
                                   .arg(++n)
                                   .arg(tag.toString(QStringLiteral("yyyy-MM-dd")), tag.addDays(2).toString(QStringLiteral("yyyy-MM-dd")), QLatin1String(z.netto),
                                        QLatin1String(z.spesen));
                  ansiZeilenSchreiben(csv, datei);

                  // The accounts are set in the options dialog of the special import.
                  konverterEinstellen(main, ui.services, "STRIPE CSV", csv, QStringLiteral("fmVtlImportConverter_STRIPE"), [](TFormBase* o) {
                      EXPECT_EQ(o->windowTitle(), QStringLiteral("Optionen"));
                      for (const auto& [name, wert] : {std::pair {"edSpesen", "7791"}, {"edAuszahlung", "2791"}, {"edGutschein", "2792"}, {"edBelegart", "BA"}}) {
                          auto* e = o->findChild<QLineEdit*>(QLatin1String(name));
                          ASSERT_NE(e, nullptr) << name;
                          e->setText(QLatin1String(wert));
                      }
                      o->findChild<QPushButton*>(QStringLiteral("nbOk"))->click();
                  });
                  ASSERT_TRUE(QFileInfo::exists(ProgOrdnerINST + QStringLiteral("STRIPE.cfg")));

                  std::map<QString, Currency> erwartet;
                  for (const TZ& z : zeilen) {
                      // Half a cent of fee is what the file says; the booking takes the cent.
                      const Currency netto = aufCent(betrag(QLatin1String(z.netto))), spesen = aufCent(betrag(QLatin1String(z.spesen)));
                      erwartet[QStringLiteral("2791")] += netto;
                      erwartet[QStringLiteral("7791")] += spesen;
                      erwartet[QStringLiteral("2792")] -= netto + spesen;
                  }
                  const bool splitt = MandantDivEinstellung->SachkontoSplittErlaubt;
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "STRIPE CSV", {QStringLiteral("Bewegungsdaten-Datei:")}, {csv}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(d.count(k) ? d.at(k) : Currency(), s) << k.toStdString() << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(saldenSumme(d), Currency()) << "every voucher balances";
                  EXPECT_EQ(MandantDivEinstellung->SachkontoSplittErlaubt, splitt) << "the client's flag is back";

                  // A date that is none stops the run at its line; nothing more is booked.
                  ansiZeilenSchreiben(csv, {datei[0], datei[1], QStringLiteral("po_9,x,2026-13-01 10:00,,\"1,00\",")});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "STRIPE CSV", {QStringLiteral("Bewegungsdaten-Datei:")}, {csv},
                                                           QStringLiteral("payout.csv Zeile 3: \"2026-13-01 10:00\" ist kein gültiges Datum")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

// A Hobex list: transactions of one terminal, card type and dates come in as one turnover and
// one fee booking on the accounts of "CSVImport.cfg". A terminal whose turnover account the
// client lacks is refused into "Fehlerhaft"; once the account is there, the next run offers the
// refused bookings and books them, the others not twice.
TEST_F(ZahlungsanbieterImport, HobexGroupsComeInAndARefusedTerminalComesInWithTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("hobex"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  for (const char* nr : {"2793", "4991", "7792"})
                      sachkontoOhneSteuer(nr);
                  ansiZeilenSchreiben(ordner + QStringLiteral("/CSVImport.cfg"),
                                 {QStringLiteral("[Default]"), QStringLiteral("Belegart=BA"), QStringLiteral("Zwischenkonto=2793"), QStringLiteral("[MWSTPROZENT]"), QStringLiteral("@@=Nativecurrency"),
                                  QStringLiteral("EUR=0"), QStringLiteral("[101,VISA]"), QStringLiteral("Sachkonto=4991"), QStringLiteral("[101,VISA,DIS]"),
                                  QStringLiteral("Sachkonto=7792"), QStringLiteral("[202]"), QStringLiteral("Sachkonto=4992"), QStringLiteral("[202,DIS]"),
                                  QStringLiteral("Sachkonto=7792")});
                  struct TZ {
                      const char *tid, *karte, *betrag, *disagio, *gebuehr, *steuer;
                  };
                  const std::vector<TZ> zeilen = {{"101", "VISA", "100,10", "1,50", "0,10", "0,00"},
                                                  {"101", "VISA", "1050,05", "15,75", "0,10", "0,00"},
                                                  {"202-1", "MC", "30,00", "0,30", "0,05", "0,00"}};
                  const QString d = tag.toString(QStringLiteral("dd.MM.yyyy")), aus = tag.addDays(1).toString(QStringLiteral("dd.MM.yyyy"));
                  QStringList datei = {QStringLiteral("TID;Paymuldate;Type;Clearingdate;Turnoverdate;Subtype;Receipt;Nativeamount;Nativecurrency;Nativedisagio;"
                                                      "Nativetxfee;Nativetax;Nativetransferamount;Referencenumber")};
                  for (const TZ& z : zeilen)
                      datei << QStringLiteral("%1;%2 06:00;;%3;;%4;R;%5;EUR;%6;%7;%8;;")
                                   .arg(QLatin1String(z.tid), aus, d, QLatin1String(z.karte), QLatin1String(z.betrag), QLatin1String(z.disagio),
                                        QLatin1String(z.gebuehr), QLatin1String(z.steuer));
                  const QString csv = ordner + QStringLiteral("/hobex.csv");
                  ansiZeilenSchreiben(csv, datei);

                  // The changes as the file makes them: the turnover on the terminal's account,
                  // the fees on the fee account, the rest on the clearing account.
                  std::map<QString, Currency> erwartet;
                  for (const TZ& z : zeilen) {
                      const Currency umsatz = betrag(QLatin1String(z.betrag));
                      const Currency spesen = betrag(QLatin1String(z.disagio)) + betrag(QLatin1String(z.gebuehr)) + betrag(QLatin1String(z.steuer));
                      const QString erloes = QByteArray(z.tid) == "101" ? QStringLiteral("4991") : QStringLiteral("4992");
                      erwartet[QStringLiteral("2793")] += umsatz - spesen;
                      erwartet[erloes] -= umsatz;
                      erwartet[QStringLiteral("7792")] += spesen;
                  }
                  // Terminal 202's turnover and fee bookings are one voucher: both wait.
                  std::map<QString, Currency> ohne4992 = erwartet;
                  ohne4992[QStringLiteral("2793")] -= betrag(QStringLiteral("30,00")) - betrag(QStringLiteral("0,35"));
                  ohne4992[QStringLiteral("7792")] -= betrag(QStringLiteral("0,35"));
                  ohne4992.erase(QStringLiteral("4992"));

                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Hobex Schnittstelle", bez, {csv}));
                  std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  for (const auto& [k, s] : ohne4992)
                      EXPECT_EQ(dd.count(k) ? dd.at(k) : Currency(), s) << k.toStdString();
                  EXPECT_EQ(saldenSumme(dd), Currency());
                  const QDir fehlerhaft(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/Hobex Schnittstelle/Fehlerhaft"));
                  ASSERT_FALSE(fehlerhaft.entryList({QStringLiteral("AKTUELL_*")}, QDir::Files).isEmpty());

                  sachkontoOhneSteuer("4992");
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Hobex Schnittstelle", bez, {csv}, QString(), [&] {
                      ui.services.ExpectMessage(QStringLiteral("wurden 2 Buchungen nicht importiert!"), mrNo);
                  }));
                  dd = saldenAenderung(vorher, alleSalden());
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(dd.count(k) ? dd.at(k) : Currency(), s) << k.toStdString();
                  EXPECT_EQ(saldenSumme(dd), Currency());

                  // A payout date that is none stops the run naming file and line.
                  ansiZeilenSchreiben(csv, {datei[0], datei[1], QStringLiteral("101;;;%1;;VISA;R;1,00;EUR;0;0;0;;").arg(d)});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(
                      spezialimportLauf(main, ui.services, "Hobex Schnittstelle", bez, {csv}, QStringLiteral("hobex.csv Zeile 3: Fehler:  ist kein Datum!")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

} // namespace zahlungsanbieterimport
