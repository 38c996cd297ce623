// The journal of a client carried into another one line by line, as the bookkeeper does it with
// the journal list: the month typed into the booking entry (with VAT and a discounted payment),
// the journal list's "Imp-/Export..." writing every line through the configuration
// "JOURNALZEILE_BUCHUNGSDATEI", and the same command of the other client's journal list reading
// the file. Every account of the other client ends on the balance of the first.

#include "ErsterMonat.h"

#include "app/booking/FJournalZeilenB.h"
#include "app/exchange/forms/FImpExporter.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QRadioButton>

namespace erstermonat {
class JournalZeilenAustausch : public ErsterMonat {
protected:
    // The journal list of the main menu, its "Imp-/Export..." with the configuration of the
    // booking-file fields, one run in the extended mode on the file; the run's log.
    QStringList journalListeAustausch(TfmMainFibu& main, bool exportieren, const QString& datei)
    {
        QStringList log;
        // "Intern > Journal > Erfassungsprotokoll" of the service mode: a window of its own.
        QAction* eintrag = main.Aktion(QStringLiteral("miJournal"));
        EXPECT_NE(eintrag, nullptr);
        if (!eintrag)
            return log;
        EXPECT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << "the service mode shows the entry";
        eintrag->trigger();
        QApplication::processEvents();
        TfmJournalZeilenB* liste = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<TfmJournalZeilenB*>(w); b && b->isVisible())
                liste = b;
        EXPECT_NE(liste, nullptr) << "the journal list";
        if (!liste)
            return log;
        QAction* befehl = nullptr;
        for (QAction* a : liste->pmCommand->actions())
            if (a->objectName() == QLatin1String("miImpExport"))
                befehl = a;
        EXPECT_NE(befehl, nullptr) << "the list offers Imp-/Export...";
        if (!befehl)
            return log;
        bool offen = false;
        ui.services.ExpectModal(QStringLiteral("fmImpExporter"), [&](TFormBase* f) {
            offen = true;
            auto* d = static_cast<TfmImpExporter*>(f);
            aktiv(d);
            QComboBox* cfg = d->Page(0).edImpExp;
            const int i = cfg->findText(QStringLiteral("JOURNALZEILE_BUCHUNGSDATEI"));
            QStringList angeboten;
            for (int k = 0; k < cfg->count(); ++k)
                angeboten << cfg->itemText(k);
            ASSERT_GE(i, 0) << "the configuration is offered for the journal's lines: " << angeboten.join(u' ').toStdString();
            cfg->setCurrentIndex(i);
            QApplication::processEvents();
            QRadioButton* modus = exportieren ? d->cbExtExport : d->cbExtImport;
            ASSERT_TRUE(modus->isEnabled());
            QTest::mouseClick(modus, Qt::LeftButton);
            setzeFokus(d->edFileName);
            d->edFileName->selectAll();
            tippe(datei);
            ui.services.ExpectModal(QStringLiteral("fmErrorView"), [&log](TFormBase* v) {
                auto* e = static_cast<TfmErrorView*>(v);
                log = e->edLog->toPlainText().split(u'\n');
                QTest::mouseClick(e->nbClose, Qt::LeftButton);
            });
            QTest::mouseClick(d->nbStart, Qt::LeftButton);
            QApplication::processEvents();
            QTest::mouseClick(d->nbCancel, Qt::LeftButton);
        });
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(offen) << "the dialog opened";
        liste->close();
        QApplication::processEvents();
        return log;
    }
};

TEST_P(JournalZeilenAustausch, TheJournalsLinesGoIntoAnEmptyClientWithTheSameBalanceOnEveryAccount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(m().nation)));
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString datei = tmp.file(QStringLiteral("zeilen.txt"));

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(belege(), 0);
                  QString ordner13;
                  ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
                  // The service mode on for the next starts.
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("JJJ"));
              }),
              0);

    std::map<QString, Currency> salden12;
    int belege12 = 0;
    QStringList exportLog;
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                  salden12 = alleSalden();
                  belege12 = belege();
                  exportLog = journalListeAustausch(main, true, datei);
                  EXPECT_EQ(ui.services.Pending(), 0);
              }),
              0);
    ASSERT_TRUE(QFileInfo(datei).size() > 0) << exportLog.join(u'\n').toStdString();
    // What the vouchers typed come to, apart from the books.
    const TSummen s = summen();
    ASSERT_EQ(salden12.at(kunde), s.offenKunde);
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().bank)), s.bank);
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().umsatzsteuer)), -s.steuer());
    ASSERT_EQ(salden12.at(QString::fromLatin1(m().vorsteuer)), s.vorsteuer);

    std::map<QString, Currency> salden13;
    int belege13 = 0;
    QStringList importLog;
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_TRUE(dbMandant->fLocation.contains(QStringLiteral("Zweite"))) << "client 13 is open";
                  EXPECT_EQ(belege(), 0);
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  importLog = journalListeAustausch(main, false, datei);
                  EXPECT_EQ(ui.services.Pending(), 0);
                  salden13 = alleSalden();
                  belege13 = belege();
              }),
              0);
    EXPECT_FALSE(QFileInfo::exists(datei.left(datei.lastIndexOf(u'.')) + QStringLiteral(".ERR"))) << importLog.join(u'\n').toStdString();
    EXPECT_GE(belege13, int(m().belege.size()));
    EXPECT_LE(belege13, belege12);
    ASSERT_EQ(salden13.size(), salden12.size()) << "the same accounts";
    int bewegt = 0;
    for (const auto& [nr, saldo] : salden12) {
        EXPECT_EQ(salden13[nr], saldo) << "account " << nr.toStdString() << "\n" << importLog.join(u'\n').toStdString();
        bewegt += saldo != Currency();
    }
    EXPECT_GE(bewegt, 6) << "revenue, tax, customer, vendor, bank and cash moved";
}

INSTANTIATE_TEST_SUITE_P(Nationen, JournalZeilenAustausch, ::testing::Values(oesterreich(), deutschland()),
                         [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
