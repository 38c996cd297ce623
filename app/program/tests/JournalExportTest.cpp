// The journal of a client carried into another one, as a service technician does it: the first
// month's partners typed, the client copied while its journal is still empty, the month's
// vouchers with the discounted payment typed into the booking entry, the whole journal written
// by "Imp-/Export Buchungsjournal1" of the service menu, then the other client opened and the
// file read through the same dialog. Every account of the other client ends on the balance the
// first one shows, read from each client on its own start.

#include "ErsterMonat.h"

#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/exchange/engine/FibuExImSupport.h"

#include <QtWidgets/QRadioButton>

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
        // The format list the dialog works with is never written by it.
        const QString formate = ImpExpFormatDatei();
        const QByteArray formateVorher = inhalt(formate);
        EXPECT_FALSE(formateVorher.isEmpty()) << formate.toStdString();
        const auto formateUnveraendert = qScopeGuard([&] {
            EXPECT_EQ(inhalt(formate), formateVorher) << formate.toStdString();
            EXPECT_FALSE(QFileInfo::exists(ImpExpProgrammordner() + QStringLiteral("ImpExpFm.bak")));
        });
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmJournalImpExport"), [&](TFormBase* f) {
            auto* d = dynamic_cast<TfmJournalImpExport*>(f);
            ASSERT_NE(d, nullptr);
            gezeigt = true;
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Buchungsjournal Imp-/Export"));
            EXPECT_TRUE(d->cbImport->isChecked()) << "the dialog starts on the import";
            aktiv(d);
            drive(*d);
            d->close();
        });
        eintrag->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(gezeigt);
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

    // The month typed in client 12 and its journal exported.
    std::map<QString, Currency> salden12;
    int belege12 = 0;
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  ASSERT_NO_FATAL_FAILURE(belegeTippen(main));
                  salden12 = alleSalden();
                  belege12 = belege();
                  dialogOeffnen(main, [&](TfmJournalImpExport& d) {
                      QTest::mouseClick(d.cbStdExport, Qt::LeftButton);
                      ASSERT_TRUE(d.cbStdExport->isChecked());
                      ui.services.ExpectMessage(QStringLiteral("Es wurden %1 Belege exportiert!").arg(belege12), mrOk);
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei));
                      EXPECT_EQ(ui.services.Pending(), 0);
                  });
              }),
              0);
    ASSERT_TRUE(QFileInfo(datei).size() > 0);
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
    std::map<QString, Currency> salden13;
    int belege13 = 0;
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_TRUE(dbMandant->fLocation.contains(QStringLiteral("Zweite"))) << "client 13 is open";
                  EXPECT_EQ(belege(), 0) << "the copy was made before the month";
                  const std::map<QString, Currency> vorher = alleSalden();
                  for (const auto& [nr, saldo] : vorher)
                      EXPECT_EQ(saldo, Currency()) << nr.toStdString();
                  dialogOeffnen(main, [&](TfmJournalImpExport& d) {
                      ui.services.ExpectMessage(QStringLiteral("File existiert nicht!"), mrOk);
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei + QStringLiteral(".fehlt")));
                      EXPECT_EQ(ui.services.Pending(), 0);
                      // The journal carries no customers or vendors: without them nothing of the file is posted.
                      ui.services.ExpectMessage(QStringLiteral("Es wurde nichts importiert."), mrOk);
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei));
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_EQ(belege(), 0);
                  });
                  // The partners typed as in the first client; they get the same account numbers.
                  ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
                  ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
                  dialogOeffnen(main, [&](TfmJournalImpExport& d) {
                      ASSERT_NO_FATAL_FAILURE(starteMit(d, datei));
                      EXPECT_EQ(ui.services.Pending(), 0);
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
