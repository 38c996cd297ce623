// The generic CSV interface and the RZL interfaces of the program the first start made: in
// "Extras > Import > Spezialimporte > Übersicht...." the bookkeeper picks "CSV Schnittstelle",
// "RZL Schnittstelle" or "RZL Schnittstelle Lohn", names the files and finds the customers and
// bookings in the client, with their cost shares, every account's balance equal to the sums
// computed here from the input files. A booking the client refuses waits in "Fehlerhaft" and
// comes in with the next run; a file that cannot be converted books nothing and says where.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace {

// One run from the menu, through the shared helper.
void lauf(TfmMainFibu& main, TScriptedUiServices& ui, const char* konverter, const QStringList& bez, const QStringList& dateien,
          const QString& fehler = QString(), const std::function<void()>& fragen = {})
{
    spezialimportLauf(main, ui, konverter, bez, dateien, fehler, fragen);
}

// A G/L account the bookkeeper adds, without VAT.
void neuesSachkonto(const char* nr)
{
    RunInTransaction([&] {
        einfuegen<TSachkonto>([&](TSachkonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SBezeichnung(QStringLiteral("Neu ") + QLatin1String(nr));
            k.SArt_Nr(saAufwand);
            k.SMwst_Art_Nr(maKeine);
        });
    });
}

QString komma(Currency c) { return c.ToString(2).replace(u'.', u','); }

class CsvRzlImport : public ErsterTag { };

// CSVImport.cfg names the sender's columns; the keep list takes AR and ER as whole items only.
// Sales and purchases at the accounts' rates come in with their VAT; a line on an account the
// client lacks is refused into "Fehlerhaft", offered at the next run and then booked, while the
// vouchers already there are not booked twice.
TEST_F(CsvRzlImport, CsvBookingsComeInWithTheirVatAndARefusedLineComesInWithTheNextRun)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("csv"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const Currency erloesSatz = sachkontoSatz("4000");
                  const Currency aufwandSatz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("A1"), QStringLiteral("KA1"), true);
                  ganzVerteilt(QStringLiteral("7600"));
                  ansiZeilenSchreiben(ordner + QStringLiteral("/CSVImport.cfg"),
                                 {QStringLiteral("[Rechnungsnummer]"), QStringLiteral("@@=Nr"), QStringLiteral("[RECHNUNGSDATUM]"), QStringLiteral("@@=Datum"),
                                  QStringLiteral("[NETTOBETRAG]"), QStringLiteral("@@=Netto"), QStringLiteral("[MWSTBETRAG]"), QStringLiteral("@@=Steuer"),
                                  QStringLiteral("[MWSTPROZENT]"), QStringLiteral("@@=Satz"), QStringLiteral("[BELEGART]"), QStringLiteral("@@=Art"),
                                  QStringLiteral("@+=AR,ER"), QStringLiteral("[BUCHUNGSTEXT]"), QStringLiteral("@@=Text"), QStringLiteral("[KOSTENSTELLE]"),
                                  QStringLiteral("@@=KST")});
                  struct TZ {
                      const char *nr, *soll, *haben, *netto, *art, *kst;
                      Currency satz;
                  };
                  const std::vector<TZ> zeilen = {
                      {"R1", "2800", "4000", "1000,00", "AR", "", erloesSatz},
                      {"R2", "2800", "4000", "33,35", "AR", "", erloesSatz},
                      {"E1", "7600", "2800", "250,10", "ER", "A1", aufwandSatz},
                      {"X1", "7600", "2800", "999,00", "R", "", aufwandSatz},     // "R" is no item of "AR,ER"
                      {"R3", "2800", "4999", "40,00", "AR", "", Currency()},      // the client has no 4999 yet
                  };
                  QStringList datei = {QStringLiteral("Nr;Datum;Sollkonto;Habenkonto;Netto;Steuer;Satz;Art;Text;KST")};
                  for (const TZ& z : zeilen) {
                      const Currency netto = Currency::FromString(QString::fromLatin1(z.netto).replace(u',', u'.'));
                      datei << QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;Text %1;%9")
                                   .arg(QLatin1String(z.nr), tag.toString(QStringLiteral("dd.MM.yyyy")), QLatin1String(z.soll), QLatin1String(z.haben),
                                        QLatin1String(z.netto), komma(steuerAufNettoCent(netto, z.satz)), komma(z.satz), QLatin1String(z.art), QLatin1String(z.kst));
                  }
                  const QString csv = ordner + QStringLiteral("/Buchungen.csv");
                  ansiZeilenSchreiben(csv, datei);

                  // The balances as the file makes them, computed here: gross on the bank, net
                  // on revenue and expense, the VAT on the VAT accounts.
                  std::map<QString, Currency> erwartet;
                  Currency steuer;
                  for (const TZ& z : zeilen) {
                      if (QByteArray(z.art) == "R")
                          continue;
                      const Currency netto = Currency::FromString(QString::fromLatin1(z.netto).replace(u',', u'.'));
                      const Currency mwst = steuerAufNettoCent(netto, z.satz);
                      const bool bankSoll = QByteArray(z.soll) == "2800";
                      erwartet[QString::fromLatin1(z.soll)] += bankSoll ? netto + mwst : netto;
                      erwartet[QString::fromLatin1(z.haben)] -= bankSoll ? netto : netto + mwst;
                      steuer += bankSoll ? -mwst : mwst;
                  }
                  std::map<QString, Currency> ohne4999 = erwartet;
                  ohne4999[QStringLiteral("2800")] -= Currency(40);
                  ohne4999.erase(QStringLiteral("4999"));

                  const std::map<QString, Currency> vorher = alleSalden();
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  QStringList protokoll;
                  {
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "CSV Schnittstelle", bez, {csv}));
                      protokoll = empfaenger.Texte();
                  }
                  EXPECT_FALSE(protokoll.filter(QStringLiteral("4999")).isEmpty()) << protokoll.join(u'\n').toStdString();
                  std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  for (const auto& [k, s] : ohne4999)
                      EXPECT_EQ(d[k], s) << k.toStdString();
                  EXPECT_EQ(saldenSumme(d), Currency()) << "every voucher balances";
                  Currency mwstKonten;
                  for (const auto& [k, s] : d)
                      if (!ohne4999.contains(k))
                          mwstKonten += s;
                  EXPECT_EQ(mwstKonten, steuer) << "the VAT of the sales and the purchase";
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("A1")), Currency::FromString(QStringLiteral("250.10"))) << "the cost centre of the line";
                  const QDir fehlerhaft(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/CSV Schnittstelle/Fehlerhaft"));
                  ASSERT_FALSE(fehlerhaft.entryList({QStringLiteral("AKTUELL_*")}, QDir::Files).isEmpty());

                  // The account is made; the next run offers the refused booking (No: import it
                  // again) and books it, the others of the file are not booked twice.
                  neuesSachkonto("4999");
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "CSV Schnittstelle", bez, {csv}, QString(), [&] {
                      ui.services.ExpectMessage(QStringLiteral("wurden 1 Buchungen nicht importiert!"), mrNo);
                  }));
                  d = saldenAenderung(vorher, alleSalden());
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(d[k], s) << k.toStdString();
                  EXPECT_EQ(saldenAenderung(zwischen, alleSalden()), (std::map<QString, Currency> {{QStringLiteral("2800"), Currency(40)}, {QStringLiteral("4999"), Currency(-40)}}));
                  EXPECT_EQ(QFileInfo::exists(csv), true) << "the interface never deletes its input";
              }),
              0);
}


// A line of an RZL export: its fields by number, the others empty.
QString rzl(const std::map<int, QString>& felder)
{
    QStringList f(26);
    for (const auto& [n, w] : felder)
        f[n - 1] = w;
    return f.join(u';');
}

// Customers and bookings of RZL in one run: the customers of the customer file (kinds 1, 5, 6,
// 9) are there for the bookings of the same file set; a split voucher's part lines become one
// merged journal line, a part line before its total line comes right after it, a cent of VAT on
// a real amount is part of the amount, kind 5 stays out, and the expense on a cost account
// carries its cost centre (the last three digits of the cost field) and profit centre (the rest).
TEST_F(CsvRzlImport, RzlCustomersAndSplitVouchersComeInWithTheirCostSharesAndTheBalancesOfTheFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzl"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  const QString d = tag.toString(QStringLiteral("ddMMyyyy"));
                  const Currency erloesSatz = sachkontoSatz("4000");
                  const Currency aufwandSatz = kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("200"), QStringLiteral("K7600"), true);
                  ganzVerteilt(QStringLiteral("7600"));
                  neuesSachkonto("9100");
                  RunInTransaction([] {
                      einfuegen<TBaseProfitcenter>([](TBaseProfitcenter& p) {
                          p.SCode(QStringLiteral("12"));
                          p.SBezeichnung(QStringLiteral("Filiale 12"));
                      });
                  });
                  CreateProgIni(QStringLiteral("rzl.ini"))->WriteInteger(QStringLiteral("Optionen"), QStringLiteral("KST_Stellen"), 3);

                  const QString kunden = ordner + QStringLiteral("/KUNDEN.asc");
                  ansiZeilenSchreiben(kunden, {rzl({{1, "20001"}, {2, "1"}, {4, "ATU12345678"}, {5, "1"}, {6, "Müller GmbH"}, {7, "Hauptstraße 1"}, {8, "Wien"}, {9, "J"}, {13, "A"}, {14, "1010"}}),
                                          rzl({{1, "20002"}, {2, "2"}, {6, "Kein Kunde"}}), rzl({{1, "20003"}, {2, "5"}}), rzl({{2, "1"}, {6, "Ohne Konto"}})});
                  const Currency n1 = Currency(500), n2 = Currency::FromString(QStringLiteral("416.67"));
                  const Currency v1 = steuerAufNettoCent(n1, erloesSatz), v2 = steuerAufNettoCent(n2, erloesSatz);
                  const Currency vA = steuerAufNettoCent(Currency(100), aufwandSatz);
                  const QString bew = ordner + QStringLiteral("/BUCHUNGEN.asc");
                  const QString k = QStringLiteral("EUR");
                  ansiZeilenSchreiben(bew, {
                      // a sale split over two part lines of the same accounts
                      rzl({{1, "20001"}, {2, "4000"}, {4, d}, {6, k}, {7, komma(n1 + n2 + v1 + v2)}, {9, "0"}, {14, "AR"}, {15, "R1"}}),
                      rzl({{1, "4000"}, {2, "20001"}, {4, d}, {6, k}, {8, komma(n1)}, {9, komma(v1)}, {14, "AR"}, {15, "R1"}, {17, QString::number(erloesSatz.Raw() / Currency::Scale)}}),
                      rzl({{1, "4000"}, {2, "20001"}, {4, d}, {6, k}, {8, komma(n2)}, {9, komma(v2)}, {14, "AR"}, {15, "R1"}, {17, QString::number(erloesSatz.Raw() / Currency::Scale)}}),
                      // an expense whose part line comes first, on the cost field 12200
                      rzl({{1, "7600"}, {2, "2800"}, {4, d}, {6, k}, {7, "100,00"}, {9, komma(vA)}, {13, "12200"}, {14, "ER"}, {15, "E1"}, {17, QString::number(aufwandSatz.Raw() / Currency::Scale)}}),
                      rzl({{1, "2800"}, {2, "7600"}, {4, d}, {6, k}, {8, komma(Currency(100) + vA)}, {9, "0"}, {14, "ER"}, {15, "E1"}}),
                      // the customer pays
                      rzl({{1, "2800"}, {2, "20001"}, {4, d}, {6, k}, {7, komma(n1 + n2 + v1 + v2)}, {14, "BA"}, {15, "B1"}}),
                      rzl({{1, "20001"}, {2, "2800"}, {4, d}, {6, k}, {8, komma(n1 + n2 + v1 + v2)}, {14, "BA"}, {15, "B1"}}),
                      // record kind 5 is no booking
                      rzl({{1, "2800"}, {2, "4000"}, {4, d}, {6, k}, {7, "999,00"}, {14, "AR"}, {15, "X1"}, {20, "5"}}),
                      // a cent of VAT on 100,00 is rounding: 100,01 without VAT
                      rzl({{1, "9100"}, {2, "2800"}, {4, d}, {6, k}, {7, "100,00"}, {9, "0,01"}, {14, "KA"}, {15, "K1"}}),
                      rzl({{1, "2800"}, {2, "9100"}, {4, d}, {6, k}, {8, "100,01"}, {9, "0"}, {14, "KA"}, {15, "K1"}}),
                  });
                  const std::map<QString, Currency> vorher = alleSalden();
                  TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                  ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "RZL Schnittstelle", {QStringLiteral("Kunden-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")}, {kunden, bew}));
                  EXPECT_FALSE(empfaenger.Texte().filter(QStringLiteral("4 Belege gebucht, 0 übersprungen, 0 Belege nicht importiert")).isEmpty())
                      << empfaenger.Texte().join(u'\n').toStdString();

                  // The customers as the file gives them; kind 2 and the line without account stay out.
                  TKunde kunde;
                  kunde.GetPB()->SetStatusFilter({4, 9});
                  kunde.SetKeyKtonr(QStringLiteral("20001"));
                  kunde.GetPB()->Curr();
                  ASSERT_EQ(kunde.GetPB()->status(), 0);
                  ASSERT_NE(kunde.LAdresse(), nullptr);
                  EXPECT_EQ(kunde.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("Müller GmbH"));
                  EXPECT_EQ(kunde.LAdresse()->LOrt().trimmed(), QStringLiteral("Wien"));
                  EXPECT_EQ(kunde.LAdresse()->LPlz().trimmed(), QStringLiteral("1010"));
                  kunde.SetKeyKtonr(QStringLiteral("20003"));
                  kunde.GetPB()->Curr();
                  ASSERT_EQ(kunde.GetPB()->status(), 0);
                  ASSERT_NE(kunde.LAdresse(), nullptr);
                  EXPECT_EQ(kunde.LAdresse()->LFirmenname_1().trimmed(), QStringLiteral("-")) << "a new customer without name";
                  kunde.SetKeyKtonr(QStringLiteral("20002"));
                  kunde.GetPB()->Curr();
                  EXPECT_NE(kunde.GetPB()->status(), 0) << "record kind 2 is no customer";

                  // Every balance as computed here from the file's lines.
                  const std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  const auto an = [&](const char* nr) { const auto it = dd.find(QString::fromLatin1(nr)); return it == dd.end() ? Currency() : it->second; };
                  EXPECT_EQ(an("4000"), -(n1 + n2));
                  EXPECT_EQ(an("7600"), Currency(100));
                  EXPECT_EQ(an("9100"), Currency::FromString(QStringLiteral("100.01")));
                  EXPECT_EQ(an("2800"), (n1 + n2 + v1 + v2) - (Currency(100) + vA) - Currency::FromString(QStringLiteral("100.01")));
                  EXPECT_EQ(an("20001"), Currency()) << "sold and paid";
                  EXPECT_EQ(saldenSumme(dd), Currency());
                  Currency mwst;
                  for (const auto& [nr, s] : dd)
                      if (!QStringList({QStringLiteral("4000"), QStringLiteral("7600"), QStringLiteral("9100"), QStringLiteral("2800"), QStringLiteral("20001")}).contains(nr))
                          mwst += s;
                  EXPECT_EQ(mwst, vA - v1 - v2);
                  EXPECT_EQ(koreSummeKostenstelle(QStringLiteral("200")), Currency(100)) << "the net expense on its cost centre";

                  // The journal as converted: four lines, the split merged, the cost line after
                  // the expense with cost type, profit centre and the debit side.
                  const QStringList j = abgelegtesJournal(QStringLiteral("RZL Schnittstelle"));
                  using F = TVtlBewImpLine;
                  std::vector<TVtlBewImpLine> zeilen;
                  QStringList kore;
                  for (const QString& z : j)
                      z.startsWith(u'J') ? zeilen.push_back(TVtlBewImpLine::FromString(z)) : void(kore << z);
                  ASSERT_EQ(zeilen.size(), 4u) << j.join(u'\n').toStdString();
                  EXPECT_EQ(zeilen[0].Betrag(F::Brutto), n1 + n2 + v1 + v2);
                  EXPECT_EQ(zeilen[0].Betrag(F::Mwst), v1 + v2);
                  EXPECT_EQ(zeilen[0].Wert(F::Soll_Konto), QStringLiteral("20001"));
                  EXPECT_EQ(zeilen[1].Wert(F::Soll_Konto), QStringLiteral("7600"));
                  EXPECT_EQ(zeilen[1].Wert(F::Kore_Zeilen), QStringLiteral("J"));
                  EXPECT_TRUE(zeilen[0].Wert(F::Kore_Zeilen).isEmpty());
                  EXPECT_EQ(zeilen[3].Betrag(F::Brutto), Currency::FromString(QStringLiteral("100.01")));
                  EXPECT_EQ(zeilen[3].Betrag(F::Mwst), Currency());
                  ASSERT_EQ(kore.size(), 1) << j.join(u'\n').toStdString();
                  EXPECT_EQ(j.indexOf(kore[0]), j.indexOf(zeilen[1].AsString()) + 1) << "right after its booking";
                  const QStringList kf = kore[0].split(u'\t');
                  ASSERT_GE(kf.size(), 18);
                  EXPECT_EQ(kf[5], QStringLiteral("200"));
                  EXPECT_EQ(kf[6], QStringLiteral("12"));
                  EXPECT_EQ(kf[7], QStringLiteral("K7600"));
                  EXPECT_EQ(kf[10], QStringLiteral("100,00"));
                  EXPECT_EQ(kf[17], QStringLiteral("S"));
              }),
              0);
}

// Files that cannot be converted as a whole book nothing and say where: a part line without its
// total line at the end, a part line followed by another voucher, part lines that do not use up
// their total, an account the client lacks, an amount or a date that cannot be read.
TEST_F(CsvRzlImport, RzlFilesThatCannotBeConvertedBookNothingAndNameTheirLine)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzlfehler"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(3).toString(QStringLiteral("ddMMyyyy"));
                  const QString teil = rzl({{1, "7600"}, {2, "2800"}, {4, d}, {6, "EUR"}, {7, "100,00"}, {9, "20,00"}, {14, "ER"}, {15, "E9"}, {17, "20"}});
                  const QString summe120 = rzl({{1, "2800"}, {2, "7600"}, {4, d}, {6, "EUR"}, {8, "120,00"}, {9, "0"}, {14, "ER"}, {15, "E9"}});
                  const QString gut = rzl({{1, "2800"}, {2, "2700"}, {4, d}, {6, "EUR"}, {7, "5,00"}, {14, "KA"}, {15, "K1"}});
                  const QString gutTeil = rzl({{1, "2700"}, {2, "2800"}, {4, d}, {6, "EUR"}, {8, "5,00"}, {14, "KA"}, {15, "K1"}});
                  const struct {
                      QStringList zeilen;
                      const char* meldung;
                  } faelle[] = {
                      {{gut, gutTeil, teil}, "BEW.asc Zeile 3: Fehlerhaftes Format: Aufteilungszeile ohne Gesamtzeile"},
                      {{teil, gut}, "BEW.asc Zeile 2: Fehlerhaftes Format: Split 1"},
                      {{summe120, rzl({{1, "7600"}, {2, "2800"}, {4, d}, {6, "EUR"}, {7, "100,00"}, {9, "0"}, {14, "ER"}, {15, "E9"}})},
                       "BEW.asc am Dateiende: Fehlerhaftes Format: Splitbetrag 2"},
                      {{gut, gutTeil, rzl({{1, "2800"}, {2, "4711"}, {4, d}, {6, "EUR"}, {7, "5,00"}, {14, "KA"}, {15, "K2"}}),
                        rzl({{1, "4711"}, {2, "2800"}, {4, d}, {6, "EUR"}, {8, "5,00"}, {14, "KA"}, {15, "K2"}})},
                       "Konto 4711 existiert nicht!"},
                      {{gut, rzl({{1, "2700"}, {2, "2800"}, {4, d}, {6, "EUR"}, {8, "5,0x"}, {14, "KA"}, {15, "K1"}})}, "BEW.asc Zeile 2: Feld 8: \"5,0x\" ist kein Betrag"},
                      {{rzl({{1, "2800"}, {2, "2700"}, {4, "3201" + d.right(4)}, {6, "EUR"}, {7, "5,00"}, {14, "KA"}, {15, "K1"}}),
                        rzl({{1, "2700"}, {2, "2800"}, {4, "3201" + d.right(4)}, {6, "EUR"}, {8, "5,00"}, {14, "KA"}, {15, "K1"}})},
                       "BEW.asc Zeile 2: \"3201%1\" ist kein Datum (TTMMJJJJ)"},
                  };
                  const std::map<QString, Currency> vorher = alleSalden();
                  for (const auto& f : faelle) {
                      const QString meldung = QString::fromUtf8(f.meldung).replace(QStringLiteral("%1"), d.right(4));
                      SCOPED_TRACE(meldung.toStdString());
                      const QString bew = ordner + QStringLiteral("/BEW.asc");
                      ansiZeilenSchreiben(bew, f.zeilen);
                      ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "RZL Schnittstelle", {QStringLiteral("Kunden-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")},
                                                   {QString(), bew}, meldung));
                      EXPECT_EQ(alleSalden(), vorher) << "nothing of the file booked";
                  }

                  // The journal is complete when the missing account stops the run: the tax data
                  // of each part line as the file's codes make them, every rate the file gives
                  // kept (5 % too), and with ZeilenEinzeln=1 the parts of one voucher unmerged.
                  CreateProgIni(QStringLiteral("rzl.ini"))->WriteInteger(QStringLiteral("Optionen"), QStringLiteral("ZeilenEinzeln"), 1);
                  const auto verkauf = [&](const char* netto, const char* mwst, const char* satz, const char* art, const char* code, const char* uid) {
                      return rzl({{1, "4000"}, {2, "4711"}, {4, d}, {6, "EUR"}, {8, netto}, {9, mwst}, {14, "AR"}, {15, "R7"}, {17, satz}, {18, art}, {19, code}, {26, uid}});
                  };
                  const QString bew = ordner + QStringLiteral("/BEW.asc");
                  ansiZeilenSchreiben(bew, {rzl({{1, "4711"}, {2, "4000"}, {4, d}, {6, "EUR"}, {7, "489,00"}, {9, "0"}, {14, "AR"}, {15, "R7"}}),
                                       verkauf("100,00", "5,00", "5", "1", "0", ""), verkauf("100,00", "10,00", "10", "1", "0", ""),
                                       verkauf("100,00", "20,00", "20", "1", "0", ""), verkauf("100,00", "0", "1", "2", "0", "DE123456789"),
                                       verkauf("54,00", "0", "20", "2", "14", "IT0000000001")});
                  ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "RZL Schnittstelle", {QStringLiteral("Kunden-Datei:"), QStringLiteral("Bewegungsdaten-Datei:")},
                                               {QString(), bew}, QStringLiteral("Konto 4711 existiert nicht!")));
                  QFile f(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/RZL Schnittstelle/Journal.txt"));
                  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                  std::vector<TVtlBewImpLine> j;
                  for (const QString& z : AnsiToStr(f.readAll()).split(QStringLiteral("\r\n")))
                      if (z.startsWith(u'J'))
                          j.push_back(TVtlBewImpLine::FromString(z));
                  using F = TVtlBewImpLine;
                  const struct {
                      const char *brutto, *satz, *lieferart, *uid, *nation;
                  } erwartet[] = {{"105", "5", "", "", ""}, {"110", "10", "", "", ""}, {"120", "20", "", "", ""}, {"100", "0", "W", "DE123456789", "DE"}, {"54", "0", "B", "IT0000000001", "IT"}};
                  ASSERT_EQ(j.size(), std::size(erwartet));
                  for (size_t i = 0; i < j.size(); ++i) {
                      SCOPED_TRACE(i);
                      EXPECT_EQ(j[i].Wert(F::Soll_Konto), QStringLiteral("4711")) << "the total's side: the customer debited";
                      EXPECT_EQ(j[i].Betrag(F::Brutto), betrag(erwartet[i].brutto));
                      EXPECT_EQ(j[i].Betrag(F::Mwst_Prozent), betrag(erwartet[i].satz));
                      EXPECT_EQ(j[i].Wert(F::Haben_KU_UID_Lieferart_Short), QLatin1String(erwartet[i].lieferart));
                      EXPECT_EQ(j[i].Wert(F::Haben_UIDNummer), QLatin1String(erwartet[i].uid));
                      EXPECT_EQ(j[i].Wert(F::Haben_Mwst_Nation), QLatin1String(erwartet[i].nation));
                  }
              }),
              0);
}

// Payroll bookings of RZL: no splits; a line's contra account is the G/L account of its document
// type when it has one; the side follows the debit amount; a credit line of kind 3 keeps its
// accounts in order until a line of kind 4 came.
TEST_F(CsvRzlImport, RzlPayrollLinesTakeTheirDocumentTypesAccountAndTheirSideFromTheAmounts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("rzllohn"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(27).toString(QStringLiteral("ddMMyyyy"));
                  neuesSachkonto("9100");
                  // The contra account the cash voucher type names, as the client has it.
                  QString kaKonto;
                  {
                      TBaseBelegart ba;
                      ba.GetPB()->SetStatusFilter({4, 9});
                      ba.SetKeyMatchcode(QStringLiteral("KA"));
                      ba.GetPB()->Get(5);
                      ASSERT_EQ(ba.GetPB()->status(), 0);
                      TBaseSachkonto s;
                      if (LiesID(s, ba.fSachkonto_ID))
                          kaKonto = s.LKtonr().trimmed();
                  }
                  const QString gegen = kaKonto.isEmpty() ? QStringLiteral("2800") : kaKonto;
                  const QString bew = ordner + QStringLiteral("/LOHN.asc");
                  const auto z = [&](const char* soll, const char* haben, const char* nr, const char* art) {
                      return rzl({{1, "9100"}, {2, "2800"}, {4, d}, {6, "EUR"}, {7, soll}, {8, haben}, {14, "KA"}, {15, nr}, {20, art}});
                  };
                  ansiZeilenSchreiben(bew, {z("1.234,50", "", "L1", "1"), z("", "200,00", "L2", "3"), z("", "50,00", "L3", "4"), z("", "30,00", "L4", "3")});
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(lauf(main, ui.services, "RZL Schnittstelle Lohn", {QStringLiteral("Bewegungsdaten-Datei:")}, {bew}));
                  const QStringList j = abgelegtesJournal(QStringLiteral("RZL Schnittstelle Lohn"));
                  using F = TVtlBewImpLine;
                  // debit 9100 / contra, then kind 3 before kind 4: 9100 / contra again; the kind-4
                  // line (kept only with a document-type account) and the kind-3 line after it: contra / 9100.
                  std::vector<std::pair<QString, QString>> konten;
                  for (const QString& zeile : j)
                      if (zeile.startsWith(u'J')) {
                          const TVtlBewImpLine l = TVtlBewImpLine::FromString(zeile);
                          konten.emplace_back(l.Wert(F::Soll_Konto), l.Wert(F::Haben_Konto));
                      }
                  const QString lohn = QStringLiteral("9100");
                  std::vector<std::pair<QString, QString>> erwartet = {{lohn, gegen}, {lohn, gegen}};
                  Currency saldo9100 = Currency::FromString(QStringLiteral("1434.50"));
                  if (!kaKonto.isEmpty()) {
                      erwartet.emplace_back(gegen, lohn);
                      saldo9100 -= Currency(50);
                  }
                  erwartet.emplace_back(gegen, lohn);
                  saldo9100 -= Currency(30);
                  EXPECT_EQ(konten, erwartet) << j.join(u'\n').toStdString();
                  const std::map<QString, Currency> dd = saldenAenderung(vorher, alleSalden());
                  EXPECT_EQ(dd.at(lohn), saldo9100);
                  EXPECT_EQ(dd.at(gegen), -saldo9100);
                  EXPECT_EQ(dd.size(), 2u);
              }),
              0);
}

} // namespace
