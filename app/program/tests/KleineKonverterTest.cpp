// Small upstream-system converters of the program the first start made. "RAIKA XLS-Kassabuch":
// the bookkeeper saves the cash book as tab-separated text, picks it in "Spezialimporte", types
// the document type and the cash account into the options asked for at the run, and finds every
// entry booked against the cash account, each balance's change equal to the sums computed here
// from the sheet. An amount that is no amount stops the run at its line and books nothing;
// closing the options books nothing and says nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/FVtlImportD.h"
#include "app/converters/RaikaKonverter.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace kleinekonverter {

// The cash book's amount as written there ("1.234,50"; empty: none).
Currency betrag(const char* komma) { return Currency::FromString(QString::fromLatin1(komma).remove(u'.').replace(u',', u'.')); }

class KleineKonverter : public ErsterTag { };

TEST_F(KleineKonverter, CashBookEntriesAreBookedAgainstTheCashAccountOfTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("raika"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(9);
                  for (const char* nr : {"2781", "4781", "7781"})
                      sachkontoOhneSteuer(nr);
                  const QString kurz = tag.toString(QStringLiteral("dd.MM.yy")), lang = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  struct TZ {
                      const char *einnahme, *ausgabe, *gegenkonto;
                      QString datum;
                  };
                  // A receipt, a payment, a line with both (a receipt only), an ISO date (no
                  // entry), an entry without counter account and one of amount 0 (neither booked).
                  const std::vector<TZ> zeilen = {
                      {"1.234,50", "", "4781", kurz},  {"", "99,99", "7781", lang},   {"10,00", "5,00", "4781", lang},
                      {"7,00", "", "4781", tag.toString(Qt::ISODate)}, {"3,00", "", "", lang}, {"0,00", "", "7781", lang},
                  };
                  QStringList datei = {QStringLiteral("Einnahme\tAusgabe\tSaldo\tTag\tDatum\tBeleg\tKonto\tKST\tx\tText")};
                  int n = 0;
                  for (const TZ& z : zeilen)
                      datei << QStringLiteral("%1\t%2\t\t\t%3\tK%4\t%5\t\t\tKassa %4").arg(QLatin1String(z.einnahme), QLatin1String(z.ausgabe), z.datum).arg(++n).arg(QLatin1String(z.gegenkonto));
                  datei << QStringLiteral("kurz\tzeile");
                  const QString txt = ordner + QStringLiteral("/kassa.txt");
                  ansiZeilenSchreiben(txt, datei);

                  std::map<QString, Currency> erwartet;
                  for (size_t i = 0; i < 3; ++i) {
                      const TZ& z = zeilen[i];
                      const bool einnahme = *z.einnahme != 0;
                      const Currency b = betrag(einnahme ? z.einnahme : z.ausgabe);
                      erwartet[QStringLiteral("2781")] += einnahme ? b : -b;
                      erwartet[QLatin1String(z.gegenkonto)] += einnahme ? -b : b;
                  }
                  const auto optionen = [&](const char* kassa) {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_RAIKA"), [=](TFormBase* o) {
                          EXPECT_EQ(o->windowTitle(), QStringLiteral("Optionen"));
                          auto* belegart = o->findChild<QLineEdit*>(QStringLiteral("edBelegart"));
                          auto* konto = o->findChild<QLineEdit*>(QStringLiteral("edKassaKonto"));
                          ASSERT_TRUE(belegart && konto);
                          EXPECT_TRUE(belegart->text().isEmpty() && konto->text().isEmpty()) << "nothing is kept from the last run";
                          belegart->setText(QStringLiteral("KA"));
                          konto->setText(QLatin1String(kassa));
                          o->findChild<QPushButton*>(QStringLiteral("nbOK"))->click();
                      });
                  };
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RAIKA XLS-Kassabuch", bez, {txt}, QString(), [&] { optionen("2781"); }));
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  EXPECT_EQ(d, erwartet);
                  EXPECT_EQ(erwartet[QStringLiteral("2781")], betrag("1.144,51")) << "the sheet's own sum";

                  // An amount that is no amount: the run stops at its line and column.
                  ansiZeilenSchreiben(txt, {datei[0], QStringLiteral("5,00\t\t\t\t%1\tK9\t4781\t\t\tgut").arg(lang),
                                            QStringLiteral("\t12,5O\t\t\t%1\tK10\t7781\t\t\tTippfehler").arg(lang)});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "RAIKA XLS-Kassabuch", bez, {txt},
                                                           QStringLiteral("kassa.txt Zeile 3 Spalte 2: \"12,5O\" ist kein gültiger Betrag"), [&] { optionen("2781"); }));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());

                  // The options closed without OK: nothing is booked, and no message comes.
                  ansiZeilenSchreiben(txt, {QStringLiteral("5,00\t\t\t\t%1\tK11\t4781\t\t\tgut").arg(lang)});
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                      auto* dlg = static_cast<TfmVtlImportD*>(f);
                      dlg->cxSchnittstelle->setCurrentIndex(dlg->cxSchnittstelle->findText(QStringLiteral("RAIKA XLS-Kassabuch")));
                      dlg->edFile[0]->setText(txt);
                      if (dlg->cbFilesLoeschne->isEnabled())
                          dlg->cbFilesLoeschne->setChecked(false);
                      dlg->nbOk->click();
                      dlg->nbCancel->click();
                  });
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_RAIKA"), [](TFormBase* o) { o->SetModalResult(mrCancel); });
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
                  EXPECT_TRUE(QFileInfo::exists(txt));
              }),
              0);
}

// "Abacus Schnittstelle": the export's "L010," lines are booked with the document type typed into
// the options (preset "LV", the account row hidden); a line without document number takes year and
// month of its date; other record kinds and a rate marked "L010" are passed over. Each balance
// changes by the sum computed here from the file; an amount that is no amount books nothing.
TEST_F(KleineKonverter, AbacusBookingLinesComeInWithTheDocumentTypeOfTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("abacus"));
    QDir().mkpath(ordner);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(40);
                  for (const char* nr : {"2781", "4781", "7781"})
                      sachkontoOhneSteuer(nr);
                  const QString d = tag.toString(QStringLiteral("dd.MM.yyyy"));
                  // 1: debit 2781, credit 4781; 2: no number; 3: its rate belongs to no L010 line;
                  // a record of another kind and the heading are no bookings.
                  const QStringList datei = {
                      QStringLiteral("Satz,x,Datum,x,Soll,x,KST,KTR,Haben"),
                      QStringLiteral("L010,1,%1,x,2781,,000,00,4781,,,,1234.50,,,A1,,\"Einnahme, bar\",,,").arg(d),
                      QStringLiteral("L010,2,\"%1\",x,7781,,,,2781,,00,,99.99,,,,,Ausgabe,,,").arg(d),
                      QStringLiteral("L020,3,%1,x,7781,,,,2781,,,,500.00,,,B9,,Kein Buchungssatz,,,").arg(d),
                      QStringLiteral("L010,4,%1,x,2781,,,,4781,,,,10.00,,,A3,,Mit Satz,L010,,20").arg(d),
                  };
                  const QString csv = ordner + QStringLiteral("/abacus.csv");
                  ansiZeilenSchreiben(csv, datei);
                  const std::map<QString, Currency> erwartet = {{QStringLiteral("2781"), Currency::FromString(QStringLiteral("1144.51"))},
                                                                {QStringLiteral("4781"), Currency::FromString(QStringLiteral("-1244.50"))},
                                                                {QStringLiteral("7781"), Currency::FromString(QStringLiteral("99.99"))}};
                  const auto optionen = [&](bool ok) {
                      ui.services.ExpectModal(QStringLiteral("fmVtlImportConverter_RAIKA"), [=](TFormBase* o) {
                          auto* f = static_cast<TfmVtlImportConverter_RAIKA*>(o);
                          EXPECT_EQ(f->edBelegart->text(), QStringLiteral("LV")) << "the preset document type";
                          EXPECT_TRUE(f->edKassaKonto->isHidden());
                          EXPECT_TRUE(f->lbKassaKonto->isHidden());
                          if (!ok) {
                              f->SetModalResult(mrCancel);
                              return;
                          }
                          f->edBelegart->clear();
                          QTest::keyClicks(f->edBelegart, QStringLiteral("ka"));
                          f->nbOK->click();
                      });
                  };
                  const QStringList bez = {QStringLiteral("Bewegungsdaten-Datei:")};
                  const std::map<QString, Currency> vorher = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Abacus Schnittstelle", bez, {csv}, QString(), [&] { optionen(true); }));
                  EXPECT_EQ(saldenAenderung(vorher, alleSalden()), erwartet);
                  std::vector<TVtlBewImpLine> j;
                  // The booking import keeps the file it read under "orig".
                  const QDir orig(ProgImportOrdnerUSR + QStringLiteral("Spezialimport/Abacus Schnittstelle/orig"));
                  const QStringList gelesen = orig.entryList(QDir::Files, QDir::Name);
                  ASSERT_FALSE(gelesen.isEmpty());
                  for (const QString& z : textZeilenLesen(orig.filePath(gelesen.back())))
                      if (z.startsWith(u'J'))
                          j.push_back(TVtlBewImpLine::FromString(z));
                  using F = TVtlBewImpLine;
                  ASSERT_EQ(j.size(), 3u);
                  const char* nummern[] = {"A1", nullptr, "A3"};
                  for (size_t i = 0; i < j.size(); ++i) {
                      EXPECT_EQ(j[i].Wert(F::Belegart), QStringLiteral("KA")) << i;
                      EXPECT_EQ(j[i].Wert(F::Belegnummer), nummern[i] ? QLatin1String(nummern[i]) : tag.toString(QStringLiteral("yyyyMM"))) << i;
                      EXPECT_EQ(j[i].Wert(F::Kostenstelle), QString()) << i << ": zeros are no cost centre";
                      EXPECT_EQ(j[i].Wert(F::Mwst_Prozent), QString()) << i << ": no rate given";
                  }
                  EXPECT_EQ(j[0].Wert(F::Buchungstext), QStringLiteral("Einnahme, bar"));

                  // An amount that is no amount: the run stops at its line and books nothing.
                  ansiZeilenSchreiben(csv, {QStringLiteral("L010,1,%1,x,2781,,,,4781,,,,5.00,,,A5,,gut,,,").arg(d),
                                            QStringLiteral("L010,2,%1,x,2781,,,,4781,,,,12.5O,,,A6,,Tippfehler,,,").arg(d)});
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Abacus Schnittstelle", bez, {csv},
                                                           QStringLiteral("abacus.csv Zeile 2 Feld 13: \"12.5O\" ist kein gültiger Betrag"), [&] { optionen(true); }));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());

                  // The options closed without OK: nothing is booked, and no message comes.
                  ansiZeilenSchreiben(csv, {QStringLiteral("L010,1,%1,x,2781,,,,4781,,,,5.00,,,A7,,gut,,,").arg(d)});
                  ui.services.ExpectModal(QStringLiteral("fmVtlImportD"), [&](TFormBase* f) {
                      auto* dlg = static_cast<TfmVtlImportD*>(f);
                      dlg->cxSchnittstelle->setCurrentIndex(dlg->cxSchnittstelle->findText(QStringLiteral("Abacus Schnittstelle")));
                      dlg->edFile[0]->setText(csv);
                      dlg->nbOk->click();
                      dlg->nbCancel->click();
                  });
                  optionen(false);
                  main.Aktion(QStringLiteral("miImportNeu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

} // namespace kleinekonverter
