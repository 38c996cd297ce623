// A HoGast XML export taken into the client the first start made, as the bookkeeper does it: in
// "Spezialimporte" the "HoGast XML-Import" is chosen, its settings are made in its own dialog
// (document type, direct booking of the passed-on supplier, the house bank of the bank
// automation) and the run books the documents. The balances are computed here from the export:
// the VAT of each posting from the document's VAT values, a small difference absorbed into the
// last posting's VAT. A document that does not add up stops the run, books nothing and leaves no
// file for the bank automation.

#include "app/program/tests/ErsterMonat.h"

#include "app/converters/FVtlImportD.h"
#include "app/services/HBBase.h"
#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;

namespace hogastimport {

// Drives one run of the client from the first booking-year day to two failed imports, with each
// stage building on the one before. The house bank and the export are written first, the
// converter's dialog then stores its settings beside the export, and the import reads both.
// Balances are taken before and after the run and the difference is held against amounts worked
// out by hand from the same figures. The two faulty exports reuse the path of the good one, so the
// stored settings still apply to them, and both are compared with one snapshot of the balances.
class HogastImport : public ErsterTag { };

TEST_F(HogastImport, SupplierInvoicesComeInWithTheirVatTheirSupplierAndALineOfTheBankAutomation)
{
    // A fatal assertion inside a helper returns from that helper alone; the macro makes the test
    // end here too, so that nothing below runs without a client.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("hogast"));
    const QString bankOrdner = tmp.file(QStringLiteral("bank"));
    QDir().mkpath(ordner);
    // The lambda returns nothing, as the ASSERT macros demand. A fatal failure in it leaves just
    // the lambda, and the result of starten is still compared with 0.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // Counting from the first day of the open booking year keeps the documents
                  // inside it whatever year the client was made with: a year from 1 January gives
                  // 15 January. The same day later names the file of the bank automation.
                  const QDate tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(14);
                  const QString iso = tag.toString(QStringLiteral("yyyy-MM-dd"));
                  // The house bank the bookkeeper keeps, with its statement folder.
                  RunInTransaction([&] {
                      // The bank goes in first because its returned id is what the house bank
                      // below refers to. Its number 20111 and the account 40012345678 come back in
                      // the lines of the bank automation.
                      const int32_t bank = einfuegen<TBank>([](TBank& b) {
                          b.SBlz(QStringLiteral("20111"));
                          b.SBezeichnung_1(QStringLiteral("Hausbank Wien"));
                      });
                      einfuegen<THausbank>([&](THausbank& h) {
                          // The key by which the dialog finds this record: 7 is typed there, and 7
                          // is expected in the settings file.
                          h.fCode = 7;
                          h.SMatchcode(QStringLiteral("HOTELBANK"));
                          h.SBankkonto(QStringLiteral("40012345678"));
                          h.fBank_ID = bank;
                          // The bank automation's file is later looked for below this folder,
                          // under TEXT.
                          h.SZahlungseingPfad(bankOrdner + u'/');
                      });
                  });

                  // Two supplier invoices passed on by the hotel system, a document of amount 0
                  // and the addresses: the supplier of each is booked directly. The tax line
                  // on 2500 is left to the program, as is the one named "Vorsteuer".
                  const QString xml = ordner + QStringLiteral("/export.xml");
                  // Amounts here have a comma for thousands and a point for decimals. H1 adds up
                  // to 1000 + 200 + 30 + 3 = 1233.00. H0 has a posting of 5 with no counterpart,
                  // which would show on 5000 if a document of amount 0 were booked. The two
                  // vendors spell their status in different case and both must be taken. The
                  // DOCTYPE declares an external entity that no element refers to, and the
                  // documents after it are expected to be booked all the same.
                  QStringList datei = {
                      QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>"),
                      QStringLiteral("<!DOCTYPE Transaction [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"),
                      QStringLiteral("<Transaction>"),
                      QStringLiteral("<Adresse Referenz=\"11\" Status=\"Lieferant\" Kurzbez=\"Gemüse Öhler\" Nummer=\"33011\" Strasse=\"Marktgasse 3\" "
                                     "Postleitzahl=\"1050\" Ort=\"Wien\" Land=\"AT\" Uid=\"ATU12345678\"/>"),
                      QStringLiteral("<Adresse Referenz=\"12\" Status=\"LIEFERANT\" Kurzbez=\"Weinbau Süß\" Nummer=\"33012\" Ort=\"Krems\" Land=\"AT\"/>"),
                      QStringLiteral("<Adresse Referenz=\"13\" Status=\"Kunde\" Kurzbez=\"Gast\" Nummer=\"20099\"/>"),
                      QStringLiteral("<ArDokument Belegnummer=\"H1\" Belegdatum=\"%1\" Faelligkeitsdatum=\"%2\" Rechnungsbetrag=\"1,233.00\">")
                          .arg(iso, tag.addDays(30).toString(QStringLiteral("yyyy-MM-dd"))),
                      QStringLiteral("<UstWerte Ustsatz=\"20\" Bemessung=\"1,000.00\" Skontobetrag=\"0\"/><UstWerte Ustsatz=\"10\" Bemessung=\"30\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"90000\" Bezeichnung=\"Lieferant\" Haben=\"1,233.00\" Soll=\"0\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"5000\" Bezeichnung=\"Küche\" Ustsatz=\"20\" Soll=\"1,000.00\" Haben=\"0\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"5020\" Bezeichnung=\"Getränke\" Ustsatz=\"10\" Soll=\"30.00\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"2500\" Bezeichnung=\"Steuer\" Soll=\"200.00\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"2510\" Bezeichnung=\"Vorsteuer 10%\" Soll=\"3.00\"/>"),
                      QStringLiteral("<ErDokument Belegnummer=\"L-77\" Bezugsnummer=\"B9\" Belegdatum=\"%1\" LieferantUrsacheAdresse=\"11\"/>").arg(iso),
                      QStringLiteral("</ArDokument>"),
                      QStringLiteral("<ArDokument Belegnummer=\"H0\" Belegdatum=\"%1\" Rechnungsbetrag=\"0\"><Buchungssatz KtNr=\"5000\" Soll=\"5\"/></ArDokument>").arg(iso),
                      // 8.34 at 20 % is 10.01; the export says 10.03: the two cents go to the VAT.
                      QStringLiteral("<ArDokument Belegnummer=\"H2\" Belegdatum=\"%1\" Faelligkeitsdatum=\"%1\" Rechnungsbetrag=\"10.03\">").arg(iso),
                      QStringLiteral("<UstWerte Ustsatz=\"20\" Bemessung=\"8.34\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"90000\" Haben=\"10.03\"/>"),
                      QStringLiteral("<Buchungssatz KtNr=\"5000\" Ustsatz=\"20\" Soll=\"8.34\"/>"),
                      QStringLiteral("<ErDokument Belegnummer=\"W-1\" Belegdatum=\"%1\" LieferantUrsacheAdresse=\"12\"/>").arg(iso),
                      QStringLiteral("</ArDokument>"),
                      QStringLiteral("</Transaction>"),
                  };
                  ansiZeilenSchreiben(xml, datei);

                  // The settings, made in the converter's own dialog from the special import.
                  konverterEinstellen(main, ui.services, "HoGast XML-Import", xml, QStringLiteral("fmVtlImportConverterConfigHogast"), [&](TFormBase* o) {
                      EXPECT_EQ(o->windowTitle(), QStringLiteral("HoGast Import"));
                      auto* belegart = o->findChild<QLineEdit*>(QStringLiteral("edBelegart"));
                      auto* persKonto = o->findChild<QLineEdit*>(QStringLiteral("edPersKonto"));
                      auto* stellen = o->findChild<QLineEdit*>(QStringLiteral("edKontenrahmen"));
                      auto* direkt = o->findChild<QCheckBox*>(QStringLiteral("cbLieferantenDirekt"));
                      auto* hausbank = o->findChild<QLineEdit*>(QStringLiteral("edHausbank"));
                      // findChild gives null for a name it does not find, so all five are checked
                      // before the first is used.
                      ASSERT_TRUE(belegart && persKonto && stellen && direkt && hausbank);
                      EXPECT_EQ(belegart->text(), QStringLiteral("HO")) << "the default of a folder without settings";
                      EXPECT_EQ(stellen->text(), QStringLiteral("4"));
                      // Checked before the click as well, so that the disabled field afterwards is
                      // known to come from the box. The click toggles: the box has to start
                      // unticked for the settings file to hold "1" below.
                      EXPECT_TRUE(persKonto->isEnabled());
                      direkt->click();
                      EXPECT_FALSE(persKonto->isEnabled()) << "booking the supplier directly excludes a fixed personal account";
                      // setText alone does not end the editing of a QLineEdit; leaving the field
                      // does. The focus is therefore put into the field before the text is set and
                      // moved on before the description beside it is read.
                      setzeFokus(belegart);
                      belegart->setText(QStringLiteral("ER"));
                      setzeFokus(hausbank);
                      EXPECT_EQ(o->findChild<QLineEdit*>(QStringLiteral("edBelegartBez"))->text(), QStringLiteral("Eingangsrechnung"));
                      hausbank->setText(QStringLiteral("7"));
                      // Nothing is entered in this field; it takes the focus so that the house
                      // bank's field loses it. The description then expected is that of the bank
                      // record behind house bank 7.
                      setzeFokus(stellen);
                      EXPECT_EQ(o->findChild<QLineEdit*>(QStringLiteral("edHausbankBez"))->text(), QStringLiteral("Hausbank Wien"));
                      // Has to come before the settings file is read, which is expected to hold
                      // what was entered above.
                      o->findChild<QPushButton*>(QStringLiteral("nbOk"))->click();
                  });
                  {
                      // The settings lie in the folder of the export, which is why the later
                      // exports at the same path are run with them. The block ends the life of
                      // this reader before the import starts.
                      const TIniFile cfg(ordner + QStringLiteral("/VeltaraImport.cfg"), TIniFile::TLesen::Einmal);
                      EXPECT_EQ(cfg.ReadString(QStringLiteral("Default"), QStringLiteral("Belegart"), QString()), QStringLiteral("ER"));
                      EXPECT_EQ(cfg.ReadString(QStringLiteral("Default"), QStringLiteral("LieferantDirekt"), QString()), QStringLiteral("1"));
                      EXPECT_EQ(cfg.ReadString(QStringLiteral("Default"), QStringLiteral("Hausbank"), QString()), QStringLiteral("7"));
                  }

                  // What the export makes of the books, computed here.
                  std::map<QString, Currency> erwartet;
                  // 20 % of 1000 is 200.00 and 10 % of 30 is 3.00.
                  const Currency m1 = steuerAufNettoCent(Currency(1000), Currency(20)), m2 = steuerAufNettoCent(Currency(30), Currency(10));
                  erwartet[QStringLiteral("5000")] += Currency(1000);
                  erwartet[QStringLiteral("5020")] += Currency(30);
                  // Debits count as positive and credits as negative, so the vendor gets -(1000 +
                  // 200 + 30 + 3) = -1233.00.
                  erwartet[QStringLiteral("33011")] -= Currency(1000) + m1 + Currency(30) + m2;
                  const Currency netto2 = Currency::FromString(QStringLiteral("8.34")), brutto2 = Currency::FromString(QStringLiteral("10.03"));
                  // 10.03 - 8.34 = 1.69, while 20 % of 8.34 is 1.668 and so 1.67 to the cent. The
                  // VAT is taken as the remainder because the vendor must be credited with the
                  // full gross amount.
                  const Currency m3 = brutto2 - netto2;
                  EXPECT_EQ(m3 - steuerAufNettoCent(netto2, Currency(20)), Currency::FromString(QStringLiteral("0.02"))) << "the export's difference";
                  // Added to the 1000 of H1, so 5000 is expected to move by 1008.34 over both
                  // documents.
                  erwartet[QStringLiteral("5000")] += netto2;
                  erwartet[QStringLiteral("33012")] -= brutto2;
                  // 200.00 + 3.00 + 1.69 = 204.69.
                  const Currency vorsteuer = m1 + m2 + m3;

                  // Must be taken right before the run, as the check rests on the difference
                  // between two snapshots.
                  const std::map<QString, Currency> vorher = alleSalden();
                  QStringList protokoll;
                  {
                      // Collects the log texts of the run while this block lasts. They are added
                      // to failure messages and decide no check themselves.
                      TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
                      ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "HoGast XML-Import", {QStringLiteral("Bewegungsdaten-Datei:")}, {xml}));
                      protokoll = empfaenger.Texte();
                  }
                  const std::map<QString, Currency> d = saldenAenderung(vorher, alleSalden());
                  // Beside its own accounts a vendor's postings reach the collective account
                  // of vendors; the tax goes to the input-tax account.
                  std::map<QString, Currency> rest;
                  // Splits off the accounts that are not expected by number, so that a posting on
                  // an unforeseen account turns up in the sums below instead of going unnoticed.
                  for (const auto& [k, s] : d)
                      if (!erwartet.count(k))
                          rest[k] = s;
                  // An account that did not move is missing from the difference, so it is read as
                  // zero and the comparison fails with a message instead of at() throwing.
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(d.count(k) ? d.at(k) : Currency(), s) << k.toStdString() << "\n" << protokoll.join(u'\n').toStdString();
                  // Had the export's own line of 200.00 on 2500 been booked as well, this would be
                  // higher by that amount. The line on 2510 would spoil the next sum instead.
                  EXPECT_EQ(rest[QStringLiteral("2500")], vorsteuer) << "the input tax, the absorbed two cents included";
                  QString restText;
                  for (const auto& [k, s] : rest)
                      restText += k + u'=' + s.ToString() + u' ';
                  // What remains without the input tax has to mirror the two vendors: -1233.00 -
                  // 10.03 = -1243.03.
                  EXPECT_EQ(saldenSumme(rest) - rest[QStringLiteral("2500")], erwartet[QStringLiteral("33011")] + erwartet[QStringLiteral("33012")])
                      << restText.toStdString();

                  // The suppliers came with the vendor file, their names from the export's own
                  // encoding.
                  for (const auto& [nr, name] : {std::pair {"33011", "Gemüse Öhler"}, {"33012", "Weinbau Süß"}}) {
                      TKonto k;
                      // With 4 and 9 filtered, a search that finds nothing is told from status()
                      // afterwards; 0 is what counts as found here.
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QString::fromLatin1(nr));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0) << nr;
                      EXPECT_TRUE(k.LKurztext().startsWith(QString::fromUtf8(name))) << nr << " " << k.LKurztext().toStdString();
                  }
                  TKonto kunde;
                  kunde.GetPB()->SetStatusFilter({4, 9});
                  kunde.SetKeyKtonr(QStringLiteral("20099"));
                  kunde.GetPB()->Curr();
                  EXPECT_NE(kunde.GetPB()->status(), 0) << "a customer address is no vendor";

                  // One line of the bank automation per booked document, once the import went through.
                  const QString bank = bankOrdner + QStringLiteral("/TEXT/export_") + tag.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".csv");
                  const QStringList zeilen = textZeilenLesen(bank);
                  // The heading, H1 and H2; the document of amount 0 gets no line. This is a fatal
                  // check because the lines are indexed next.
                  ASSERT_EQ(zeilen.size(), 3) << bank.toStdString() << "\n" << protokoll.join(u'\n').toStdString();
                  EXPECT_EQ(zeilen[0], QStringLiteral("Adresse;BankKtonr;Betrag;"));
                  const QString datum = tag.toString(QStringLiteral("dd.MM.yyyy")), lauf = tag.toString(QStringLiteral("yyyyMMdd"));
                  const QString sep = QString(NumberDecimalSeparator());
                  // The amount is negative and has the program's decimal separator but no
                  // thousands separator, unlike the export. The last field is the document's day
                  // without separators.
                  EXPECT_EQ(zeilen[1], QStringLiteral(";;-1233") + sep + QStringLiteral("00;;40012345678;20111;H1;01.01.0001;U;\"33011 ") + datum
                                           + QStringLiteral(" H1 Gemüse Öhler\";EUR;") + lauf);
                  EXPECT_EQ(zeilen[2], QStringLiteral(";;-10") + sep + QStringLiteral("03;;40012345678;20111;H2;01.01.0001;U;\"33012 ") + datum
                                           + QStringLiteral(" H2 Weinbau Süß\";EUR;") + lauf);
                  EXPECT_FALSE(QFileInfo::exists(bank + QStringLiteral(".tmp")));

                  // A document whose postings do not add up stops the run: nothing of it is
                  // booked and the bank automation gets no file.
                  QFile::remove(bank);
                  // 50 is credited against 10 plus 20 % VAT, so 12, which leaves the 38 named in
                  // the message. The ER in that message is the document type saved in the dialog.
                  ansiZeilenSchreiben(xml, {QStringLiteral("<Transaction>"),
                                            QStringLiteral("<ArDokument Belegnummer=\"H3\" Belegdatum=\"%1\" Rechnungsbetrag=\"50\">").arg(iso),
                                            QStringLiteral("<Buchungssatz KtNr=\"90000\" Haben=\"50\"/><Buchungssatz KtNr=\"5000\" Ustsatz=\"20\" Soll=\"10\"/>"),
                                            QStringLiteral("</ArDokument></Transaction>")});
                  // Serves both faulty exports, as neither may change a balance.
                  const std::map<QString, Currency> zwischen = alleSalden();
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "HoGast XML-Import", {QStringLiteral("Bewegungsdaten-Datei:")}, {xml},
                                                           QStringLiteral("Import abgebrochen: ER H3 %1 Diff: 38").arg(datum)));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
                  EXPECT_FALSE(QFileInfo::exists(bank));
                  EXPECT_FALSE(QFileInfo::exists(bank + QStringLiteral(".tmp")));

                  // An amount that is no number names its place instead of counting as 0.
                  ansiZeilenSchreiben(xml, {QStringLiteral("<Transaction>"),
                                            QStringLiteral("<ArDokument Belegnummer=\"H4\" Belegdatum=\"%1\" Rechnungsbetrag=\"12,5O\"/>").arg(iso),
                                            QStringLiteral("</Transaction>")});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "HoGast XML-Import", {QStringLiteral("Bewegungsdaten-Datei:")}, {xml},
                                                           QStringLiteral("export.xml Zeile 2: ArDokument Rechnungsbetrag=\"12,5O\" ist keine Zahl.")));
                  EXPECT_TRUE(saldenAenderung(zwischen, alleSalden()).empty());
              }),
              0);
}

} // namespace hogastimport
