// The journal of a client carried into another one, as a service technician does it: the first
// month's partners typed, the client copied while its journal is still empty, the month's
// vouchers with the discounted payment typed into the booking entry, a journal format made in
// "Imp-/Export Buchungsjournal1" of the service menu and the whole journal written with it, then
// the other client opened and the file read through the same dialog. Every account of the other client ends on the balance the
// first one shows, read from each client on its own start.

#include "ErsterMonat.h"

#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/exchange/engine/FibuExImSupport.h"

#include "app/exchange/forms/FImpExportFormatEditor.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QTreeWidgetItemIterator>

namespace erstermonat {
namespace {

QByteArray inhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class JournalExport : public ErsterMonat {
protected:
    // The service menu's entry opens the dialog; drive works it while it is shown.
    void dialogOeffnen(TfmMainFibu& main, const std::function<void(TfmJournalImpExport&)>& drive)
    {
        QAction* eintrag = main.Aktion(QStringLiteral("ImpExportBuchungsjournal1"));
        ASSERT_NE(eintrag, nullptr);
        EXPECT_EQ(eintrag->text(), QStringLiteral("Imp-/Export Buchungsjournal1"));
        ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << "the service mode shows the entry";
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmJournalImpExport"), [&](TFormBase* f) {
            auto* d = dynamic_cast<TfmJournalImpExport*>(f);
            ASSERT_NE(d, nullptr);
            gezeigt = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Buchungsjournal Imp-/Export"));
            EXPECT_TRUE(d->cbImport->isChecked()) << "the dialog starts on the import";
            aktiv(d);
            drive(*d);
            QTest::mouseClick(d->nbCancel, Qt::LeftButton);
        });
        eintrag->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(gezeigt);
    }
    // "Neu" of a row: the format editor gets the first felder fields of its tree (all of them
    // for -1) and OK.
    void formatNeu(QPushButton* neu, int felder)
    {
        ui.services.ExpectModal(QStringLiteral("fmImpExportFormatEditor"), [&](TFormBase* f) {
            auto* e = dynamic_cast<TfmImpExportFormatEditor*>(f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->edFormatName->text(), QStringLiteral("Neues Format"));
            EXPECT_EQ(e->edDelimiter->text(), QStringLiteral("TAB"));
            std::vector<QTreeWidgetItem*> blaetter;
            for (QTreeWidgetItemIterator it(e->tvAuswahl); *it; ++it)
                if ((*it)->childCount() == 0 && (*it)->parent())
                    blaetter.push_back(*it);
            ASSERT_FALSE(blaetter.empty());
            for (size_t i = 0; i < blaetter.size() && (felder < 0 || int(i) < felder); ++i) {
                e->tvAuswahl->setCurrentItem(blaetter[i]);
                QTest::mouseClick(e->nbAdd, Qt::LeftButton);
            }
            QTest::mouseClick(e->nbOK, Qt::LeftButton);
        });
        QTest::mouseClick(neu, Qt::LeftButton);
        QApplication::processEvents();
    }
    // The file's name typed into the dialog's field, then "Start".
    static void starteMit(TfmJournalImpExport& d, const QString& datei)
    {
        setzeFokus(d.edFileName);
        d.edFileName->selectAll();
        tippe(QDir::toNativeSeparators(datei));
        ASSERT_TRUE(d.nbStart->isEnabled());
        QTest::mouseClick(d.nbStart, Qt::LeftButton);
        QApplication::processEvents();
    }
};

TEST_P(JournalExport, TheWholeJournalGoesIntoAnEmptyClientWithTheSameBalanceOnEveryAccount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(m().nation)));
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString datei = tmp.file(QStringLiteral("journal.txt"));

    // Client 13 as a copy of the new books, and the service mode on for the next start.
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(belege(), 0);
                  QString ordner13;
                  ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("JJJ"));
              }),
              0);

    // The month typed in client 12 and its journal exported with a journal format made in the
    // dialog, written as the merchandise takeover reads it (one format, no line identifier).
    std::map<QString, Currency> salden12;
    int belege12 = 0;
    QString bak;
    QByteArray formateVorher, formateNachher;
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                  salden12 = alleSalden();
                  belege12 = belege();
                  formateVorher = inhalt(ImpExpFormatDatei());
                  EXPECT_FALSE(formateVorher.isEmpty());
                  bak = ImpExpProgrammordner() + QStringLiteral("ImpExpFm.bak");
                  // A look without a change leaves the format file as it was.
                  dialogOeffnen(main, [&](TfmJournalImpExport&) { });
                  EXPECT_EQ(inhalt(ImpExpFormatDatei()), formateVorher);
                  EXPECT_FALSE(QFileInfo::exists(bak));
                  dialogOeffnen(main, [&](TfmJournalImpExport& d) {
                      // The booking file's import/exporter, picked as the user picks it: the
                      // movement lines' one sorts first.
                      d.lbImpExporter->setCurrentText(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"));
                      ASSERT_EQ(d.lbImpExporter->currentText(), QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"));
                      // The three rows start on the shipped standard formats.
                      EXPECT_EQ(d.lbFormat->currentText(), QStringLiteral("STD_Format"));
                      EXPECT_TRUE(d.cbStdExport->isEnabled()) << "journal, cost and open-item rows have formats";
                      ASSERT_NO_FATAL_FAILURE(formatNeu(d.Reihen[TfmJournalImpExport::zJournal].neu, -1));
                      EXPECT_EQ(d.lbFormat->currentText(), QStringLiteral("Neues Format"));
                      ASSERT_NO_FATAL_FAILURE(formatNeu(d.Reihen[TfmJournalImpExport::zKore].neu, 1));
                      ASSERT_NO_FATAL_FAILURE(formatNeu(d.Reihen[TfmJournalImpExport::zOP].neu, 1));
                      ASSERT_TRUE(d.cbStdExport->isEnabled()) << "journal, cost and open-item rows have formats";
                      QTest::mouseClick(d.cbVoziImp, Qt::LeftButton);
                      QTest::mouseClick(d.cbStdExport, Qt::LeftButton);
                      ASSERT_TRUE(d.cbStdExport->isChecked());
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei));
                      EXPECT_EQ(ui.services.Pending(), 0);
                  });
                  EXPECT_EQ(ImpExpFormatDatei(), ImpExpProgrammordner() + QStringLiteral("ImpExpFm.cfg")) << "the installation's own list";
                  formateNachher = inhalt(ImpExpFormatDatei());
              }),
              0);
    ASSERT_TRUE(QFileInfo(datei).size() > 0);
    // The changed list is written on close, the one before kept as ImpExpFm.bak.
    EXPECT_EQ(inhalt(bak), formateVorher);
    EXPECT_TRUE(formateNachher.contains("Neues Format"));
    // One line per journal line, tab-separated.
    const QList<QByteArray> zeilen = inhalt(datei).split('\n');
    EXPECT_GT(zeilen.size(), belege12);
    EXPECT_TRUE(zeilen.first().contains('\t'));
    // What the vouchers typed come to, apart from the books.
    const TSummen s = summen();
    ASSERT_EQ(salden12.at(kunde), s.offenKunde);
    ASSERT_EQ(salden12.at(lieferant), s.lieferant);
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().bank)), s.bank);
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().kassa)), s.kassa);
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().umsatzsteuer)), -s.steuer());
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().vorsteuer)), s.vorsteuer);
    ASSERT_GE(belege12, int(m().belege.size()) + 1);

    // Client 13: the file read through the same dialog; a missing file first is refused.
    const bool dosUebernahme = QString::fromLatin1(m().nation) == QLatin1String("D");
    std::map<QString, Currency> salden13;
    int belege13 = 0;
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_TRUE(dbMandant->fLocation.contains(QStringLiteral("Zweite"))) << "client 13 is open";
                  EXPECT_EQ(belege(), 0) << "the copy was made before the month";
                  const std::map<QString, Currency> vorher = alleSalden();
                  for (const auto& [nr, saldo] : vorher)
                      EXPECT_EQ(saldo, Currency()) << nr.toStdString();
                  // The partners typed as in the first client; they get the same account numbers.
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  dialogOeffnen(main, [&](TfmJournalImpExport& d) {
                      d.lbImpExporter->setCurrentText(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"));
                      EXPECT_EQ(d.lbFormat->currentText(), QStringLiteral("Neues Format")) << "the format made in client 12";
                      ASSERT_TRUE(d.cbImport->isEnabled());
                      ui.services.ExpectMessage(QStringLiteral("File existiert nicht!"), mrOk);
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei + QStringLiteral(".fehlt")));
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_EQ(belege(), 0);
                      QTest::mouseClick(d.cbVoziImp, Qt::LeftButton);
                      ASSERT_TRUE(d.cbVoziImp->isChecked());
                      // The German books come in as a takeover of old DOS bookings (upkeep off, every
                      // balance rebuilt from the movements afterwards), the Austrian ones posted as they come.
                      if (dosUebernahme) {
                          QTest::mouseClick(d.cbDos, Qt::LeftButton);
                          ASSERT_TRUE(d.cbDos->isChecked());
                          ui.services.ExpectMessage(
                              QStringLiteral("Dosübernahme: die Salden werden nach dem Import aus den Buchungen neu berechnet. Fortfahren?"), mrYes);
                      }
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei));
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_FALSE(SaldenDatenLoeschen) << "the balance upkeep is on again";
                      // A takeover into a journal with vouchers is refused and reads nothing.
                      const int gelesen = belege();
                      if (!d.cbDos->isChecked())
                          QTest::mouseClick(d.cbDos, Qt::LeftButton);
                      ui.services.ExpectMessage(QStringLiteral("Die Dosübernahme ist nur in ein leeres Journal möglich!"), mrOk);
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei));
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_EQ(belege(), gelesen);
                  });
                  salden13 = alleSalden();
                  belege13 = belege();
              }),
              0);
    EXPECT_EQ(belege13, belege12);
    ASSERT_EQ(salden13.size(), salden12.size()) << "the same accounts";
    int bewegt = 0;
    for (const auto& [nr, saldo] : salden12) {
        EXPECT_EQ(salden13[nr], saldo) << "account " << nr.toStdString();
        bewegt += saldo != Currency();
    }
    EXPECT_GE(bewegt, 6) << "revenue, tax, customer, vendor, bank and cash moved";
}

INSTANTIATE_TEST_SUITE_P(Nationen, JournalExport, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
