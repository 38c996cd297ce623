// The booking transfer of a fiscal year between clients as a user runs it: vouchers typed in client
// 12, "Export Bewegungsdaten für Fibu..." of the service menu writes "FBBew.zft", a client made
// anew through the log-in takes the file in with "Extras > Import > aus Veltara-Fibu..." and holds
// the same balance on every account.

#include "app/program/tests/ErsterMonat.h"

#include "app/exchange/tests/TransferSaetze.h"
#include "app/exchange/transfer/FFibuTransferExportD.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

namespace {

using namespace erstermonat;

using TSalden = std::map<QString, Currency>;

// Every account of the open client with a balance in the current fiscal year, read from its
// account records.
TSalden salden()
{
    TSalden s;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.LSaldo() != Currency())
            s[k.LKtonr().trimmed()] = k.LSaldo();
    return s;
}

int belegeImJournal(TJournalart art)
{
    int n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        n += h.LJournalart_Nr() == art;
    return n;
}

class ZFTExport : public ErsterTag {
protected:
    // One run of the export dialog: the proposal checked, the file typed, "File Löschen" as given, OK.
    void exportieren(TfmMainFibu& main, const QString& datei, bool loeschen)
    {
        ui.services.ExpectModal(QStringLiteral("fmFibuTransferExportD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmFibuTransferExportD*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Buchungsexport für Veltara-Fibu"));
            EXPECT_EQ(QDir::cleanPath(d->edFileName->text()), QDir(systemInfo->Basisordner()).filePath(QStringLiteral("FBBew.zft")))
                << "the installation's base folder proposed";
            EXPECT_TRUE(d->cbDeleteFile->isChecked()) << "an export replaces the file unless told otherwise";
            setzeFokus(d->edFileName);
            tippe(datei);
            if (d->cbDeleteFile->isChecked() != loeschen) {
                setzeFokus(d->cbDeleteFile);
                taste(Qt::Key_Space);
            }
            setzeFokus(d->nbOk);
            taste(Qt::Key_Space);
        });
        ASSERT_EQ(main.Aktion(QStringLiteral("miBewegungsdatenfuerVeltaraFibu"))->text(), QStringLiteral("Export &Bewegungsdaten für Fibu..."));
        eintragWaehlen(main, QStringLiteral("Intern|Hilfsprogramme"), QStringLiteral("miBewegungsdatenfuerVeltaraFibu"));
        EXPECT_EQ(ui.services.Pending(), 0);
    }
};

TEST_F(ZFTExport, ANewClientTakesTheYearsVouchersOverWithTheSameBalanceOnEveryAccount)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString datei = tmp.file(QStringLiteral("uebergabe/FBBew.zft"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(datei).absolutePath()));
    TSalden quelle;
    int fibuBelege = 0;

    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  // cash expenses with 20 % input tax, one of them on a half cent of tax
                  belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
                  aktiv(d);
                  belegTippen(d, {"23012026", "3", "K2", "7600", "2700", "33,33", "", "Toner"});
                  aktiv(d);
                  belegTippen(d, {"24012026", "3", "K3", "7600", "2700", "999999,99", "", "Anlage"});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(d->lvJournal->topLevelItemCount(), 3);
                  d->close();
                  QApplication::processEvents();
                  quelle = salden();
                  fibuBelege = belegeImJournal(jaFibu);

                  // a file of an earlier run, which the export replaces
                  {
                      QFile alt(datei);
                      ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
                      alt.write("1\xab\xbbZFT_Journal_Header\xab\xbbvon frueher\r\n");
                  }
                  exportieren(main, datei, true);
                  // twice: the second run replaces the first
                  exportieren(main, datei, true);
                  QStringList saetze = TransferSaetze(datei);
                  EXPECT_EQ(saetze.count(QStringLiteral("ZFT_Journal_Header")), fibuBelege);
                  EXPECT_EQ(saetze.count(QStringLiteral("ZFT_Versionskontrolle")), 1);
                  QFile f(datei);
                  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                  EXPECT_FALSE(f.readAll().contains("von frueher")) << "the earlier file was replaced";

                  // with "File Löschen" off the run adds to what the file holds
                  const QString angehaengt = tmp.file(QStringLiteral("uebergabe/doppelt.zft"));
                  ASSERT_TRUE(QFile::copy(datei, angehaengt));
                  exportieren(main, angehaengt, false);
                  EXPECT_EQ(TransferSaetze(angehaengt).count(QStringLiteral("ZFT_Journal_Header")), 2 * fibuBelege);
              }),
              0);
    ASSERT_GE(fibuBelege, 3);
    // computed apart from the books: the cash account paid out every gross amount
    EXPECT_EQ(quelle[QStringLiteral("2700")], -betrag("1000093.32"));
    EXPECT_EQ(quelle.size(), 3u) << "cash, expense and input tax";

    zweitenMandantErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(dbMandant ? FibuInfo->Mandant()->fCode : 0, 13);
                  EXPECT_TRUE(salden().empty()) << "a new client without a booking";
                  EXPECT_EQ(belegeImJournal(jaFibu), 0);
                  ui.services.ExpectFileDialog(datei);
                  menue(main, {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("aus Veltara-&Fibu...")});
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(belegeImJournal(jaFibu), fibuBelege) << "each voucher once";
                  const TSalden ziel = salden();
                  EXPECT_EQ(ziel, quelle);
              }),
              0);
}

} // namespace
