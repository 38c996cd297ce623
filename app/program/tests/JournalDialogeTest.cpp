// The merchandise system's booking file taken over through "Extras > Import > Sonstige >
// DosVoZi-Überleitung" of the program the first start made: the vouchers posted with the run's
// messages in the dialog's log, each account's balance moved by the sums computed here from the
// lines written, the clean file deleted, and "Rückgängig" taking this run's vouchers back while
// the copy from before the run takes the file's name.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/ImpExportJournal2Dialog.h"
#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/bookingimport/JournalVoziDialog.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpFormat.h"
#include "app/exchange/forms/FImpExportFormatEditor.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

#include <map>

using namespace erstermonat;

namespace {

// A line of the merchandise format: date; document type; number; voucher key; debit; credit;
// gross; VAT; rate; text; invoice number; invoice date; net days; discount days; discount rate;
// cost centre.
QByteArray voziZeile(const QDate& tag, const char* art, const char* nr, const char* id, const char* soll, const char* haben,
                     const char* brutto, const char* mwst, const char* prozent, const char* text)
{
    const QStringList f {tag.toString(QStringLiteral("dd.MM.yyyy")), QString::fromLatin1(art), QString::fromLatin1(nr),
                         QString::fromLatin1(id), QString::fromLatin1(soll), QString::fromLatin1(haben), QString::fromLatin1(brutto),
                         QString::fromLatin1(mwst), QString::fromLatin1(prozent), QString::fromUtf8(text), QString(), QString(),
                         QString(), QString(), QString(), QString()};
    return StrToAnsi(f.join(u';')) + "\r\n";
}

} // namespace

class JournalDialoge : public ErsterTag {
protected:
    // "Imp-/Export Buchungsjournal2" of the service menu, opened in a client made for the test;
    // drive works it while it is shown, then "Abbrechen".
    void zweiterDialog(const std::function<void(TfmImpExportJournal2&)>& drive);
};

TEST_F(JournalDialoge, AMerchandiseFileIsTakenOverWithItsLogAndTheRunIsUndone)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("vozi"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/AR0301.dat");
    const char* konten[] = {"2800", "4000", "5000"};
    std::map<QString, Currency> vorher, nachImport, nachUndo;
    QStringList log;
    bool rueckgaengigNachStart = false, rueckgaengigAmAnfang = true, dateiNachImport = true;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  // A sale of 120.00 with 20.00 VAT, a purchase of 600.01 whose 20 % the rate gives.
                  QByteArray inhalt = voziZeile(monat.addDays(14), "AR", "26001", "1", "2800", "4000", "120,00", "20,00", "20", "Verkauf");
                  inhalt += voziZeile(monat.addDays(17), "ER", "26002", "2", "5000", "2800", "600,01", "", "20", "Wareneinkauf");
                  qktest::writeAll(datei, inhalt);
                  qktest::writeAll(ordner + QStringLiteral("/AR0301.bak"), "vorher\r\n");
                  for (const char* k : konten)
                      vorher[QString::fromLatin1(k)] = saldo(k);

                  ui.services.ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmVoziUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      rueckgaengigAmAnfang = d->nbDelete->isEnabled();
                      d->edFileName->setText(datei);
                      QTest::mouseClick(d->nbOK, Qt::LeftButton);
                      QApplication::processEvents();
                      log = d->edLog->toPlainText().split(u'\n');
                      rueckgaengigNachStart = d->nbDelete->isEnabled();
                      dateiNachImport = QFileInfo::exists(datei);
                      for (const char* k : konten)
                          nachImport[QString::fromLatin1(k)] = saldo(k);
                      QTest::mouseClick(d->nbDelete, Qt::LeftButton);
                      QApplication::processEvents();
                      for (const char* k : konten)
                          nachUndo[QString::fromLatin1(k)] = saldo(k);
                      EXPECT_FALSE(d->nbDelete->isEnabled()) << "one undo per run";
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"),
                               QStringLiteral("DosVoZi-&Überleitung")});
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    EXPECT_FALSE(rueckgaengigAmAnfang) << "nothing to undo before a run";
    EXPECT_TRUE(rueckgaengigNachStart);
    EXPECT_EQ(log.filter(QStringLiteral("Beendet: Import")).size(), 1) << log.join(u'\n').toStdString();
    EXPECT_FALSE(dateiNachImport) << "a clean import deletes its file";
    // Computed apart: the bank +120.00 - 600.01, the revenue -100.00, the purchase 600.01 less
    // its 20 % of 100.00 (600.01 * 20 / 120 = 100.0017, to the cent).
    EXPECT_EQ(nachImport["2800"] - vorher["2800"], Currency::FromString(QStringLiteral("-480.01")));
    EXPECT_EQ(nachImport["4000"] - vorher["4000"], Currency::FromString(QStringLiteral("-100")));
    EXPECT_EQ(nachImport["5000"] - vorher["5000"], Currency::FromString(QStringLiteral("500.01")));
    for (const char* k : konten)
        EXPECT_EQ(nachUndo[QString::fromLatin1(k)], vorher[QString::fromLatin1(k)]) << k << ": the undo takes the run back";
    EXPECT_EQ(qktest::readAll(datei), QByteArray("vorher\r\n")) << "the copy from before the run takes the file's name";
}

// The merchandise system's own document type codes come through the value translations the
// installation ships ("Import/DOSIMP/VOZI.INI", section [Belegart]): "RE" is posted as an
// outgoing invoice "AR", "GS" as a credit note "GU"; a code the file does not translate stays and
// must name a document type of the client.
TEST_F(JournalDialoge, TheShippedValueTranslationsGiveTheMerchandiseCodesTheClientsDocumentTypes)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("vozi"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/AR0401.dat");
    QString ini, artRE, artGS;
    Currency erloesVorher, erloesNachher;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ini = JournalVoziDialog::VoziIni();
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  QByteArray inhalt = voziZeile(monat.addDays(3), "RE", "27001", "1", "2800", "4000", "240,00", "40,00", "20", "Verkauf");
                  inhalt += voziZeile(monat.addDays(4), "GS", "27002", "2", "4000", "2800", "60,00", "10,00", "20", "Gutschrift");
                  inhalt += voziZeile(monat.addDays(5), "XY", "27003", "3", "2800", "4000", "12,00", "2,00", "20", "Unbekannt");
                  qktest::writeAll(datei, inhalt);
                  erloesVorher = saldo("4000");
                  ui.services.ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmVoziUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      d->edFileName->setText(datei);
                      QTest::mouseClick(d->nbOK, Qt::LeftButton);
                      QApplication::processEvents();
                      log = d->edLog->toPlainText().split(u'\n');
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"),
                               QStringLiteral("DosVoZi-&Überleitung")});
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  erloesNachher = saldo("4000");
                  for (auto [nr, art] : {std::pair {"27001", &artRE}, std::pair {"27002", &artGS}}) {
                      TJournalHeader h;
                      h.GetPB()->SetStatusFilter({4, 9});
                      for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                          if (h.LBelegnummer().trimmed() == QLatin1String(nr)) {
                              TBaseBelegart b;
                              *art = LiesID(b, h.fBelegart_ID) ? b.LBezeichnung().trimmed() : QStringLiteral("?");
                          }
                  }
              }),
              0);
    ASSERT_FALSE(ini.isEmpty()) << "the installation ships its value translations";
    EXPECT_TRUE(ini.endsWith(QStringLiteral("/Import/DOSIMP/VOZI.INI"), Qt::CaseInsensitive)) << ini.toStdString();
    EXPECT_EQ(artRE, QStringLiteral("AR"));
    EXPECT_EQ(artGS, QStringLiteral("GU"));
    // The revenue: 200.00 net of the invoice less 50.00 net of the credit note, computed apart.
    EXPECT_EQ(erloesNachher - erloesVorher, Currency::FromString(QStringLiteral("-150.00")));
    EXPECT_EQ(log.filter(QStringLiteral("Belegart \"XY\" nicht gefunden")).size(), 1) << log.join(u'\n').toStdString();
}

namespace {

// The service mode on for the next start, as a service technician switches it.
void dienstModusEinschalten()
{
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("JJJ"));
}

} // namespace

void JournalDialoge::zweiterDialog(const std::function<void(TfmImpExportJournal2&)>& drive)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) { dienstModusEinschalten(); }), 0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* eintrag = main.Aktion(QStringLiteral("ImpExportBuchungsjournal2"));
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_EQ(eintrag->text(), QStringLiteral("Imp-/Export Buchungsjournal2"));
                  ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled());
                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmImpExportJournal2"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmImpExportJournal2*>(f);
                      ASSERT_NE(d, nullptr);
                      gezeigt = true;
                      drive(*d);
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  eintrag->trigger();
                  QApplication::processEvents();
                  EXPECT_TRUE(gezeigt);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
}

// "Imp-/Export Buchungsjournal1" as the service menu shows it: its four rows with the import/
// exporters of their record kinds, "Export" and "Import" only with formats of the journal, cost
// and open-item rows, "Ändern" on the format chosen, and the takeover of old DOS bookings only
// into an empty journal after a confirmation.
TEST_F(JournalDialoge, TheJournalDialogsRowsOfferTheirImportExportersAndTheModesFollowTheirFormats)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) { dienstModusEinschalten(); }), 0);
    wiederAnmeldenErwarten();
    const QString datei = tmp.file(QStringLiteral("dos.txt"));
    qktest::writeAll(datei, "");
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* eintrag = main.Aktion(QStringLiteral("ImpExportBuchungsjournal1"));
                  ASSERT_NE(eintrag, nullptr);
                  ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled());
                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmJournalImpExport"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmJournalImpExport*>(f);
                      ASSERT_NE(d, nullptr);
                      gezeigt = true;
                      aktiv(d);
                      const char* labels[] = {"Journal Imp./Exporter:", "Kore Imp./Exporter:", "OP Imp./Exporter:", "UVA Imp./Exporter:"};
                      for (int z = 0; z < 4; ++z) {
                          EXPECT_EQ(d->Reihen[size_t(z)].label->text(), QString::fromUtf8(labels[z]));
                          EXPECT_EQ(d->Reihen[size_t(z)].neu->text(), QStringLiteral("Neu"));
                          EXPECT_EQ(d->Reihen[size_t(z)].aendern->text(), QStringLiteral("Ändern"));
                          // The shipped format list has standard formats for the cost and open-item
                          // rows' import/exporters, none for the movement lines' one or the VAT row.
                          const bool geliefert = z == TfmJournalImpExport::zKore || z == TfmJournalImpExport::zOP;
                          EXPECT_EQ(d->Reihen[size_t(z)].format->isEnabled(), geliefert) << z;
                          EXPECT_EQ(d->Reihen[size_t(z)].aendern->isEnabled(), geliefert) << z;
                      }
                      // The first of the sorted names: the movement lines' import/exporters sort first.
                      EXPECT_EQ(d->lbImpExporter->currentText(), QStringLiteral("JOURNALZEILE_BEWEGUNGEN"));
                      EXPECT_EQ(d->lbImpExporterKore->currentText(), QStringLiteral("JOURNAL_KORE_BEWEGUNG"));
                      EXPECT_EQ(d->lbImpExporterOP->currentText(), QStringLiteral("JOURNAL_OP_BEWEGUNG"));
                      EXPECT_EQ(d->lbImpExporterUVA->count(), 0) << "no import/exporter of VAT returns is configured";
                      EXPECT_FALSE(d->Reihen[TfmJournalImpExport::zUVA].neu->isEnabled());
                      EXPECT_EQ(d->edFileName->text(), QDir::toNativeSeparators(QDir::home().filePath(QStringLiteral("testexpt.txt"))));
                      EXPECT_EQ(d->cbDos->text(), QStringLiteral("Dosübernahme"));
                      EXPECT_EQ(d->cbVoziImp->text(), QStringLiteral("Vozi-Überleitung"));
                      EXPECT_TRUE(d->nbStart->isEnabled());
                      EXPECT_FALSE(d->cbStdExport->isEnabled());
                      EXPECT_FALSE(d->cbImport->isEnabled());
                      // Without the formats nothing runs.
                      ui.services.ExpectMessage(QStringLiteral("Für Journal, Kore und OP ist nicht jeweils eine Formatierung gewählt!"), mrOk);
                      QTest::mouseClick(d->nbStart, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0);

                      // Formats made for the journal and the cost rows: the modes wait for the open items.
                      auto neu = [&](int zeile, const QString& name) {
                          ui.services.ExpectModal(QStringLiteral("fmImpExportFormatEditor"), [&](TFormBase* f) {
                              auto* e = dynamic_cast<TfmImpExportFormatEditor*>(f);
                              ASSERT_NE(e, nullptr);
                              EXPECT_FALSE(e->nbCancel->isHidden()) << "a new format may be cancelled";
                              for (QTreeWidgetItemIterator it(e->tvAuswahl); *it; ++it)
                                  if ((*it)->childCount() == 0 && (*it)->parent()) {
                                      e->tvAuswahl->setCurrentItem(*it);
                                      break;
                                  }
                              QTest::mouseClick(e->nbAdd, Qt::LeftButton);
                              e->edFormatName->setText(name);
                              QTest::mouseClick(e->nbOK, Qt::LeftButton);
                          });
                          QTest::mouseClick(d->Reihen[size_t(zeile)].neu, Qt::LeftButton);
                          QApplication::processEvents();
                      };
                      neu(TfmJournalImpExport::zJournal, QStringLiteral("J1"));
                      EXPECT_EQ(d->lbFormat->currentText(), QStringLiteral("J1"));
                      EXPECT_TRUE(d->lbFormat->isEnabled());
                      EXPECT_TRUE(d->Reihen[TfmJournalImpExport::zJournal].aendern->isEnabled());
                      neu(TfmJournalImpExport::zKore, QStringLiteral("K1"));
                      EXPECT_TRUE(d->cbImport->isEnabled()) << "the open-item row has its shipped format";
                      neu(TfmJournalImpExport::zOP, QStringLiteral("O1"));
                      EXPECT_TRUE(d->cbImport->isEnabled());
                      EXPECT_TRUE(d->cbStdExport->isEnabled());

                      // "Ändern" edits the chosen format without a cancel button; the row shows the new name.
                      ui.services.ExpectModal(QStringLiteral("fmImpExportFormatEditor"), [&](TFormBase* f) {
                          auto* e = dynamic_cast<TfmImpExportFormatEditor*>(f);
                          ASSERT_NE(e, nullptr);
                          EXPECT_EQ(e->edFormatName->text(), QStringLiteral("J1"));
                          EXPECT_TRUE(e->nbCancel->isHidden());
                          e->edFormatName->setText(QStringLiteral("J2"));
                          QTest::mouseClick(e->nbOK, Qt::LeftButton);
                      });
                      QTest::mouseClick(d->Reihen[TfmJournalImpExport::zJournal].aendern, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_EQ(d->lbFormat->currentText(), QStringLiteral("J2"));

                      // The takeover of old DOS bookings asks first; "No" reads nothing.
                      QTest::mouseClick(d->cbDos, Qt::LeftButton);
                      ASSERT_TRUE(d->cbDos->isChecked());
                      setzeFokus(d->edFileName);
                      d->edFileName->selectAll();
                      tippe(QDir::toNativeSeparators(datei));
                      ui.services.ExpectMessage(QStringLiteral("Dosübernahme: die Salden werden nach dem Import aus den Buchungen neu berechnet. Fortfahren?"), mrNo);
                      QTest::mouseClick(d->nbStart, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_TRUE(QFileInfo::exists(datei));
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  eintrag->trigger();
                  QApplication::processEvents();
                  EXPECT_TRUE(gezeigt);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
}

// "Imp-/Export Buchungsjournal2": the engine's dialog with the booking file's record kinds in
// their order, each with its line identifier, and the import as its only mode.
TEST_F(JournalDialoge, TheSecondJournalDialogListsTheRecordKindsOfABookingFileForImportOnly)
{
    zweiterDialog([&](TfmImpExportJournal2& d) {
        const QStringList kennungen {"Journal",    "OP-Journal", "Kore-Journal", "UVA",            "Konto-Budget",
                                     "Kore-Budget", "EB-Buchung", "Umlegen",      "Anlagegut",      "AnlageKst",
                                     "Teilwertabgang", "Subvention", "StilleRueck", "RatenOP"};
        ASSERT_EQ(d.PageCount(), 20);
        for (int i = 0; i < d.PageCount(); ++i) {
            const TRecClassInfo& p = d.Page(i);
            EXPECT_EQ(p.ZeilenID, i < kennungen.size() ? kennungen[i] : QString()) << i;
            EXPECT_EQ(p.deep, i == 1 || i == 2 || i == 9 ? 2 : 1) << i;
        }
        EXPECT_EQ(d.Page(1).parent, &d.Page(0));
        EXPECT_EQ(d.Page(9).parent, &d.Page(8));
        EXPECT_EQ(d.pcAll->tabText(0), QStringLiteral("Journal_Zeile"));
        EXPECT_EQ(d.pcAll->tabText(1), QStringLiteral("OP_Bewegung"));
        EXPECT_EQ(d.pcAll->tabText(19), QStringLiteral("AnlageGruppe"));
        EXPECT_TRUE(d.cbImport->isChecked());
        for (QRadioButton* b : {d.cbStdExport, d.cbExtExport, d.cbExtImport})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_EQ(d.edFileName->text(), QDir::toNativeSeparators(QDir::home().filePath(QStringLiteral("dosfibu.001"))));
    });
}

// "Imp-/Export Buchungsjournal2" over the shipped configuration: the VAT-return codes and the
// account budgets on the tables their shipped import/exporters write, each page on the first of
// its import/exporters that has a format, and only the instalment plans, which no import/exporter
// reads, left out of what the start waits for.
TEST_F(JournalDialoge, TheSecondJournalDialogsPagesStartOnImportExportersWithAFormat)
{
    zweiterDialog([&](TfmImpExportJournal2& d) {
        ASSERT_EQ(d.PageCount(), 20);
        struct TSeite {
            int index;
            const char *kennung, *tabelle, *impExporter, *format;
        };
        // The shipped import/exporters of the standard format's record kinds.
        for (const TSeite& s : {TSeite {3, "UVA", "UVA_Detail", "UVA", "STD_Format"},
                                TSeite {4, "Konto-Budget", "Saldo_Monat", "Budget_Sachkonto", "STD_Format"},
                                TSeite {5, "Kore-Budget", "Kore_Saldo_Monat", "Budget_Kore", "STD_Format"},
                                TSeite {6, "EB-Buchung", "Saldo_Jahr", "EB", "STD_Format"}}) {
            const TRecClassInfo& p = d.Page(s.index);
            EXPECT_EQ(p.ZeilenID, QString::fromLatin1(s.kennung));
            EXPECT_EQ(d.pcAll->tabText(s.index), QString::fromLatin1(s.tabelle));
            EXPECT_TRUE(p.edImpExp->findText(QString::fromLatin1(s.impExporter)) >= 0)
                << s.kennung << ": " << p.edImpExp->currentText().toStdString();
            p.edImpExp->setCurrentText(QString::fromLatin1(s.impExporter));
            EXPECT_EQ(p.edImpExpFm->currentText(), QString::fromLatin1(s.format)) << s.kennung;
        }
        for (int i = 0; i < d.PageCount(); ++i) {
            const TRecClassInfo& p = d.Page(i);
            ASSERT_NE(p.edImpExp, nullptr);
            EXPECT_EQ(d.SeiteOhneImpExporter(i), p.ZeilenID == QLatin1String("RatenOP")) << i;
            // A page whose import/exporters have formats starts on one of them.
            bool mitFormat = false;
            for (int k = 0; k < p.edImpExp->count(); ++k)
                mitFormat = mitFormat || !GetImpExpFormatNames(p.edImpExp->itemText(k)).isEmpty();
            EXPECT_EQ(!p.edImpExpFm->currentText().isEmpty(), mitFormat) << i << " " << p.edImpExp->currentText().toStdString();
        }
        // The journal lines and their open-item and cost lines open on the shipped standard formats.
        for (int i = 0; i < d.PageCount(); ++i) {
            const TRecClassInfo& p = d.Page(i);
            for (auto [kennung, impExporter] : {std::pair {"Journal", "JOURNALZEILE_BUCHUNGSDATEI"},
                                                std::pair {"OP-Journal", "JOURNAL_OP_BEWEGUNG"},
                                                std::pair {"Kore-Journal", "JOURNAL_KORE_BEWEGUNG"}})
                if (p.ZeilenID == QLatin1String(kennung)) {
                    EXPECT_EQ(p.edImpExp->currentText(), QString::fromLatin1(impExporter)) << kennung;
                    EXPECT_EQ(p.edImpExpFm->currentText(), QStringLiteral("STD_Format")) << kennung;
                }
        }
    });
}

// "Vozi Übernahme " refuses a file that does not exist and offers no undo without a run.
TEST_F(JournalDialoge, AMerchandiseFileThatDoesNotExistIsRefusedAndLeavesNothingToUndo)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = tmp.file(QStringLiteral("fehlt.dat"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const int belegeVorher = belege();
                  ui.services.ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmVoziUebernahme*>(f);
                      ASSERT_NE(d, nullptr);
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Vozi Übernahme "));
                      for (auto [b, text] : {std::pair {d->nbOK, "&Start"}, std::pair {d->nbConfig, "&Konfiguration"},
                                             std::pair {d->nbDelete, "&Rückgängig"}, std::pair {d->nbCancel, "&Schließen"}})
                          EXPECT_EQ(b->text(), QString::fromUtf8(text));
                      d->edFileName->setText(datei);
                      ui.services.ExpectMessage(QStringLiteral("File existiert nicht!"), mrOk);
                      QTest::mouseClick(d->nbOK, Qt::LeftButton);
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_FALSE(d->nbDelete->isEnabled());
                      QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"),
                               QStringLiteral("DosVoZi-&Überleitung")});
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(belege(), belegeVorher);
              }),
              0);
}

// An installation without its exchange configuration cannot take a merchandise file over: the
// dialog says so and closes before anything can be started.
TEST_F(JournalDialoge, WithoutTheExchangeConfigurationTheMerchandiseDialogClosesWithItsMessage)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString leer = tmp.file(QStringLiteral("ohneKonfiguration"));
    QDir().mkpath(leer);
    const QString vorher = ImpExpLieferordner();
    const auto zurueck = qScopeGuard([&] { ImpExpLieferordner() = vorher; });
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_FALSE(QFileInfo::exists(ImpExpProgrammordner() + QStringLiteral("ImpExp.cfg")));
                  ASSERT_FALSE(QFileInfo::exists(ImpExpProgrammordner() + QStringLiteral("ImpExpFm.cfg")));
                  ImpExpLieferordner() = leer;
                  bool gestartet = false;
                  ui.services.ExpectMessage(QStringLiteral("Datei ImpExp.cfg oder ImpExpFm.cfg nicht gefunden!"), mrOk);
                  ui.services.ExpectModal(QStringLiteral("fmVoziUebernahme"), [&](TFormBase* f) {
                      // Only when the dialog stayed open would the script get here with it.
                      gestartet = f->isVisible() && f->ModalResult() != mrCancel;
                  });
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("&Sonstige"),
                               QStringLiteral("DosVoZi-&Überleitung")});
                  QApplication::processEvents();
                  EXPECT_FALSE(gestartet);
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  ImpExpLieferordner() = vorher;
              }),
              0);
}
