// Small upstream-system converters of the program the first start made. "RAIKA XLS-Kassabuch":
// the bookkeeper saves the cash book as tab-separated text, picks it in "Spezialimporte", types
// the document type and the cash account into the options asked for at the run, and finds every
// entry booked against the cash account, each balance's change equal to the sums computed here
// from the sheet. An amount that is no amount stops the run at its line and books nothing;
// closing the options books nothing and says nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QComboBox>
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

} // namespace kleinekonverter
