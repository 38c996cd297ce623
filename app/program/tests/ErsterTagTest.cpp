// A new user's first day, through the program's own start (what main calls) on a fresh
// installation in a temporary home: the administrator's password, the first client with its
// fiscal year and company record through the dialogs, its nation, chart of accounts, taxes and
// document types from the standard data, the master-data lists of the menus,
// an invoice, its payment and a cash expense typed into the booking entry, and a second start
// that finds the client, the vouchers, the paid item and the balances as they were left.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include "app/program/Programm.h"
#include "app/exchange/forms/FImpExporter.h"
#include "app/exchange/forms/FImpExportFormatEditor.h"
#include "app/exchange/forms/ImpExportBefehle.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpConfig.h"
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/services/FProtokollD.h"
#include "base/utils/LogUtils.h"
#include "app/exchange/engine/XMLImport.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/records/DMandantKlKore.h"
#include "app/program/tests/ProgrammStart.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/balances/Saldenliste.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "app/structures/tests/EAGliederungZeileNamens.h"
#include "app/structures/StdGliederungen.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/bwa/FEAGldAuswResult.h"
#include "app/bwa/FEAGldAuswertungB.h"
#include "app/services/FProtokollD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/booking/FJournalSuche.h"
#include "app/booking/FJournalSucheD.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/mainwindow/FMainFibuStdFavoriten.h"
#include "app/shell/FMainSharedTree.h"
#include "app/shell/FTastenkombinationD.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/SharedProfiles.h"
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FFirmaD.h"
#include "app/addresses/FAdresseD.h"
#include "app/masterdata/FBaseStamm.h"
#include "app/masterdata/FLieferantB.h"
#include "base/controls/FCustBrowse.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/StapelDruck.h"
#include "tests/PdfText.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/FMandant.h"
#include "app/masterdata/FNation.h"
#include "app/services/Taetigkeit.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/layouts/DFibuBase.h"
#include "app/services/tests/AlleProgsTestBenutzer.h"
#include "app/shell/ComServer.h"
#include "app/shell/DBStateMgr.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FWaehlen.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "app/shell/FibuParams.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "app/program/tests/DatenbankFehler.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/RecordExEAFormatierung.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/FCalculator.h"
#include "base/utils/Registry.h"
#include "base/forms/FMkDBError.h"
#include <QtWidgets/QPlainTextEdit>
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "app/services/FStdWait.h"
#include "app/services/FibuProxyMgr.h"
#include "app/services/DBSichern.h"
#include "app/services/AlleProgsBeenden.h"
#include "app/services/FAlleMandantenJobsSichernD.h"
#include "app/services/FDBPruefenAlleMandantenD.h"
#include "app/services/FDBPruefenD.h"
#include "app/services/FDBStatus.h"
#include "base/dictforms/FChooserB.h"
#include "app/services/FDBReorgD.h"
#include "base/schema/DBUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "app/services/FDBSicherungFTPD.h"
#include "app/services/ZBISUtils.h"
#include "app/booking/ZFlowUtils.h"
#include "tests/LoopbackHttpServer.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "base/schema/DBInfo.h"
#include "platform/WaitIndicator.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/SysFormat.h"
#include "platform/SettingsStore.h"
#include "plugins/env/PluginConfig.h"
#include "tests/TestSupport.h"
#include "tests/RecordingDesktop.h"
#include "app/services/FSystemInfoD.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/maintenance/FVerarbeiten.h"
#include "app/printing/FDruckenD.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/UVAFinanzOnline.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include <QtCore/QProcess>
#include "app/shell/tests/BravellProzess.h"
#include "app/printing/TextSchluessel.h"
#include "app/vat/UIDAbfrage.h"
#include "datamodel/core/DTresor.h"
#include "tests/AlteVerschleierung.h"
#include <QtCore/QStandardPaths>
#include "app/shell/BravellStart.h"
#include "app/shell/SingleInstance.h"
#include <QtNetwork/QLocalSocket>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QTabWidget>

#include <QtCore/QScopeGuard>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDirIterator>
#include <atomic>
#include <QtCore/QLockFile>
#include <QtCore/QPointer>
#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtCore/QRegularExpression>
#include <QtCore/QFileInfo>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTimer>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QScreen>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QTreeWidget>
#include <QtCore/QProcess>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTextEdit>
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FormStates.h"

#include <algorithm>
#include <map>
#include <span>

#include <gtest/gtest.h>

namespace {

using namespace programmstart;

// The Austrian standard VAT rate of 20 % that the standard data bring.
void standardsatz20(TBaseMwstProzent& p)
{
    p.GetPB()->SetStatusFilter({4, 9});
    for (p.GetPB()->First(); p.GetPB()->status() == 0 && !(p.LNation_Code().trimmed() == QLatin1String("A") && p.fCode == 2);
         p.GetPB()->Next()) { }
    ASSERT_EQ(p.GetPB()->status(), 0) << "the standard rate of 20 %";
    EXPECT_EQ(p.fProzentsatz, Currency(20));
}

// The partners whose windows the first day does not open, made through the data model on the
// standard data of the new client: the customer 20001 and the vendor 30001 with their addresses,
// each in the standard area of its kind on its collective account.
struct TStammdaten {
    int32_t satz20 = 0;

    // A customer or vendor nr with its address, its role in the standard area and its personal
    // account.
    static void partner(TKontoart art, const char* nr, const char* name, const char* plz = nullptr, const char* ort = nullptr)
    {
        const bool kunde = art == kaKundenkonto;
        TBaseBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0 && !(bool(b.fFuer_Kunde) == kunde && b.fCode == 1); b.GetPB()->Next()) { }
        ASSERT_EQ(b.GetPB()->status(), 0) << "the standard area of the " << (kunde ? "customers" : "vendors");
        const int32_t bereich = b.fID;
        const int32_t adresse = einfuegen<TBaseAdresse>([&](TBaseAdresse& a) {
            a.SFirmenname_1(QString::fromUtf8(name));
            a.SNummer(QString::fromLatin1(nr));
            if (plz)
                a.SPlz(QString::fromLatin1(plz));
            if (ort)
                a.SOrt(QString::fromUtf8(ort));
        });
        const auto rolle = [&](auto& r) {
            r.fAdresse_ID = adresse;
            r.fBereich_ID = bereich;
            r.SKtonr(QString::fromLatin1(nr));
        };
        if (kunde)
            einfuegen<TBaseKunde>(rolle);
        else
            einfuegen<TBaseLieferant>(rolle);
        einfuegen<TKonto>([&](TKonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SKontoart_Nr(art);
            (kunde ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID) = adresse;
        });
    }
    void anlegen()
    {
        TBaseMwstProzent p;
        ASSERT_NO_FATAL_FAILURE(standardsatz20(p));
        satz20 = p.fID;
        gebucht([] { partner(kaKundenkonto, "20001", "Huber KG"); });
    }
    void lieferantAnlegen()
    {
        gebucht([] { partner(kaLieferantenkonto, "30001", "Maier Handel"); });
    }
};


// A user whose regional settings write numbers the English way: the new client's standard data
// are read in the decimal comma and thousands point they are written in, and everything after
// the set-up sees the user's separators again.
TEST_F(ErsterTag, TheStandardDataAreReadInTheirOwnSeparatorsWhateverTheUsersAre)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QList<QPair<QChar, QChar>> beimImport;
    vorAnmeldung = [&beimImport] {
        auto& hook = FMainFibuInit::MandantInitHooks().StandardTabellenImportieren;
        ASSERT_TRUE(hook);
        const auto eigener = hook;
        hook = [&beimImport, eigener](const QString& ordner, const QString& endung) {
            beimImport << qMakePair(FormatSettings().DecimalSeparator, FormatSettings().ThousandSeparator);
            return eigener(ordner, endung);
        };
    };
    ersterStartErwarten();
    const int rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
        EXPECT_EQ(FormatSettings().ThousandSeparator, u',');
        TBaseMwstProzent p;
        ASSERT_NO_FATAL_FAILURE(standardsatz20(p));
        // the new client's initial VAT-return setting
        EXPECT_EQ(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LUVAGesamtsummeAufKZ90ab(),
                  TDateTime::EncodeDate(2021, 1, 31));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(beimImport, (QList<QPair<QChar, QChar>> {qMakePair(QChar(u','), QChar(u'.')), qMakePair(QChar(u','), QChar(u'.'))}))
        << "the common tables and those of the nation";
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(ErsterTag, ANewUserSetsUpTheFirstClientAndFindsItAgainAfterARestart)
{
    // --- first start: the administrator chooses his password and adds client 12
    ersterStartErwarten();
    QStringList geoeffnet;
    const int rc = starten([&](TfmMainFibu& main) {
        // the contact persons' kind the set-up made, as the standard data bring none
        {
            TBaseKontaktart art;
            art.GetPB()->SetStatusFilter({4, 9});
            art.GetPB()->First();
            ASSERT_EQ(art.GetPB()->status(), 0);
            EXPECT_EQ(art.LCode().trimmed(), QStringLiteral("AP"));
        }
        // the program set the current fiscal year itself
        ASSERT_NE(AktBuchungsJahr, nullptr);
        EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), QDate(2026, 1, 1));
        EXPECT_EQ(main.edBuchungsJahr->currentText(), QStringLiteral("01.01.2026 - 31.12.2026"));
        // every built list of the master-data menus opens inside the main window
        for (const char* befehl : {"miStammdatenKundenBereiche", "miStammdatenLieferantenBereiche", "miStammdatenKundenBranchen",
                                   "miStammdatenKundenZahlungsbedingungen", "miStammdatenTabellenallgemeinWaehrungen",
                                   "miStammdatenSachkontenMwstBereiche", "miStammdatenFirmendatenBuchungsjahr",
                                   "miBuchenEroeffnungsbuchungen"}) {
            SCOPED_TRACE(befehl);
            QAction* a = main.Aktion(QString::fromLatin1(befehl));
            ASSERT_NE(a, nullptr);
            const QList<QMdiSubWindow*> vorher = main.MdiArea->subWindowList();
            a->trigger();
            QApplication::processEvents();
            QMdiSubWindow* neu = nullptr;
            for (QMdiSubWindow* w : main.MdiArea->subWindowList())
                if (!vorher.contains(w) && w->isVisible())
                    neu = w;
            ASSERT_NE(neu, nullptr) << "the list opened as a child of the main window";
            EXPECT_NE(neu->widget(), nullptr);
            geoeffnet << QString::fromLatin1(befehl);
            neu->close();
            QApplication::processEvents();
        }
        // the customer, whose window the first day does not open, then its three vouchers
        TStammdaten stamm;
        stamm.anlegen();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        // an outgoing invoice with 20 % VAT: 100,00 net on revenue, 20,00 output tax
        belegTippen(d, {"15012026", "1", "R1", "20001", "4000", "120", "", "Rechnung Huber"});
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(d->lvJournal->topLevelItemCount(), 1);
        // its payment, which clears the invoice in the clearing dialog
        ausgleichErwarten();
        aktiv(d);
        belegTippen(d, {"20012026", "2", "Z1", "2800", "20001", "120", "", "Zahlung Huber"});
        EXPECT_EQ(ui.services.Pending(), 0) << "the clearing dialog did not open";
        ASSERT_EQ(d->lvJournal->topLevelItemCount(), 2);
        // a cash expense: 50,00 net on office supplies, 10,00 input tax
        aktiv(d);
        belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 3);
        d->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(geoeffnet.size(), 8);

    // --- second start: the administrator logs in with his password and finds his client
    wiederAnmeldenErwarten();
    bool wieder = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  wieder = true;
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  EXPECT_EQ(AktBuchungsJahr->LBis_Datum().ToDate(), QDate(2026, 12, 31));
                  EXPECT_EQ(main.edBuchungsJahr->currentText(), QStringLiteral("01.01.2026 - 31.12.2026"));
                  // the quick fiscal-year entries offer the one year there is, under its year
                  EXPECT_EQ(main.Aktion(QStringLiteral("acBJWechselJuengstes"))->text(), QStringLiteral("2026"));
                  for (const char* vorjahr : {"acBJWechselVorjahr", "acBJWechselVorVorjahr"})
                      EXPECT_FALSE(main.Aktion(QString::fromLatin1(vorjahr))->isVisible()) << vorjahr;
                  ASSERT_NE(firmenStamm, nullptr);
                  EXPECT_EQ(firmenStamm->LName_1().trimmed(), QStringLiteral("Erste GmbH"));
                  // the first day's vouchers in the booking entry's journal list
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  QTreeWidget* lv = d->lvJournal;
                  ASSERT_EQ(lv->topLevelItemCount(), 3);
                  const QStringList erwartet[] = {{"20.01.2026", "BA", "Z1", "2800", "20001", "120,00"},
                                                  {"15.01.2026", "AR", "R1", "20001", "4000", "120,00"},
                                                  {"22.01.2026", "KA", "K1", "7600", "2700", "60,00"}};
                  QList<QStringList> gefunden;
                  for (int i = 0; i < lv->topLevelItemCount(); ++i) {
                      QTreeWidgetItem* r = lv->topLevelItem(i);
                      gefunden << QStringList {r->text(jsBelegdatum), r->text(jsArt), r->text(jsBelegNr),
                                               r->text(jsSollKto), r->text(jsHabenKto), r->text(jsBrutto).trimmed()};
                  }
                  for (const QStringList& z : erwartet)
                      EXPECT_TRUE(gefunden.contains(z)) << z.join(u' ').toStdString() << "\nshown:\n"
                                                        << [&] { QStringList t; for (const auto& g : gefunden) t << g.join(u' '); return t.join(u'\n').toStdString(); }();
                  d->close();
                  QApplication::processEvents();
                  // the invoice's open item is paid
                  TOPHeader op;
                  op.GetPB()->SetStatusFilter({4});
                  for (op.GetPB()->First(); op.GetPB()->status() == 0 && op.LOP_Nummer().trimmed() != QLatin1String("R1");
                       op.GetPB()->Next()) { }
                  ASSERT_EQ(op.GetPB()->status(), 0) << "the invoice's open item";
                  EXPECT_TRUE(op.fBezahlt);
                  // the balances, to the cent
                  const struct {
                      const char *konto, *saldo;
                  } salden[] = {{"20001", "0"},   {"4000", "-100"}, {"3500", "-20"}, {"2800", "120"},
                                {"7600", "50"},   {"2500", "10"},   {"2700", "-60"}, {"2000", "0"}};
                  for (const auto& sa : salden)
                      EXPECT_EQ(saldo(sa.konto), betrag(sa.saldo)) << sa.konto;
              }),
              0);
    EXPECT_TRUE(wieder);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Switches of the installation's ini file reach the opened client's settings: in memory for
// this run only, the one for bookings without amount stored once and then taken out of the file.
TEST_F(ErsterTag, TheInstallationsSwitchesReachTheOpenedClientsSettings)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([](TfmMainFibu&) {
                  ASSERT_NE(MandantDivEinstellung, nullptr);
                  EXPECT_FALSE(MandantDivEinstellung->KoreMengeneingabe);
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  for (const char* key : {"KoreMengen", "AbgrenzenAktiv", "SachkontoSplittErlaubt", "BuchungOhneBetragImportieren"})
                      ini->WriteString(QStringLiteral("Pfade"), QString::fromLatin1(key), QStringLiteral("J"));
                  // only "J" switches on
                  ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("PersKontoSplitImport"), QStringLiteral("j"));
                  gebucht([] {
                      auto r = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
                      r->SBuchungOhneBetragImportieren(false);
                      r->GetPB()->Update();
                  });
              }),
              0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([](TfmMainFibu&) {
                  ASSERT_NE(MandantDivEinstellung, nullptr);
                  const TMandantDivEinstRec& d = *MandantDivEinstellung;
                  EXPECT_TRUE(d.KoreMengeneingabe);
                  EXPECT_TRUE(d.LAbgrenzenAktiv());
                  EXPECT_TRUE(d.SachkontoSplittErlaubt);
                  EXPECT_FALSE(d.SachkontoAufPersSplittErlaubt);
                  EXPECT_FALSE(d.PersKontoSplitImport);
                  EXPECT_FALSE(d.KoreBasisBildungAktiv);
                  EXPECT_TRUE(TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LBuchungOhneBetragImportieren());
                  std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
                  EXPECT_TRUE(ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("BuchungOhneBetragImportieren"), QString()).isEmpty());
                  EXPECT_EQ(ini->ReadString(QStringLiteral("Pfade"), QStringLiteral("KoreMengen"), QString()), QStringLiteral("J"));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Each opening keeps the fixed-asset start within the books: a start before the oldest fiscal
// year moves to its first day, a later one stays. After the log-in the export folder's old
// transmission folder takes its new name, and an update's correction log brings its notice on
// the first two starts after it.
TEST_F(ErsterTag, EachStartKeepsTheAssetStartInTheBooksAndTellsOfAnUpdatesCorrections)
{
    const auto afaStart = [](TDateTime datum) {
        gebucht([datum] {
            auto r = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
            r->SAFA_StartDatum(datum);
            r->GetPB()->Update();
        });
    };
    const QString hinweis = QStringLiteral("Durch das Update wurden Änderungen an steuerbaren Buchungen durchgeführt.");
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QString exportPfad;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  afaStart(TDateTime::EncodeDate(2025, 3, 1));
                  ASSERT_FALSE(ProgExportOrdner.isEmpty());
                  exportPfad = ProgExportOrdner;
                  QDir exportOrdner(ProgExportOrdner);
                  ASSERT_TRUE(exportOrdner.mkpath(QStringLiteral("UVA")));
              }),
              0);
    // The update's log appears between the runs, as an update leaves it.
    ASSERT_FALSE(exportPfad.isEmpty());
    {
        QFile log(QDir(exportPfad).filePath(QStringLiteral("EAUVAKorr.Log")));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    }
    wiederAnmeldenErwarten();
    ui.services.ExpectMessage(hinweis, mrOk);
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(MandantDivEinstellung, nullptr);
                  EXPECT_EQ(double(MandantDivEinstellung->LAFA_StartDatum()), double(TDateTime::EncodeDate(2026, 1, 1)));
                  EXPECT_EQ(double(TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LAFA_StartDatum()),
                            double(TDateTime::EncodeDate(2026, 1, 1)))
                      << "written";
                  QDir exportOrdner(ProgExportOrdner);
                  EXPECT_TRUE(exportOrdner.exists(QStringLiteral("FBFON")));
                  EXPECT_FALSE(exportOrdner.exists(QStringLiteral("UVA")));
                  EXPECT_TRUE(exportOrdner.exists(QStringLiteral("EAUVAKorr2.Log")));
                  EXPECT_FALSE(exportOrdner.exists(QStringLiteral("EAUVAKorr.Log")));
                  afaStart(TDateTime::EncodeDate(2026, 6, 1));
              }),
              0);
    wiederAnmeldenErwarten();
    ui.services.ExpectMessage(hinweis, mrOk);
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(double(MandantDivEinstellung->LAFA_StartDatum()), double(TDateTime::EncodeDate(2026, 6, 1)));
                  QDir exportOrdner(ProgExportOrdner);
                  EXPECT_TRUE(exportOrdner.exists(QStringLiteral("EAUVAKorr3.Log")));
                  EXPECT_FALSE(exportOrdner.exists(QStringLiteral("EAUVAKorr2.Log")));
                  // a transmission folder of both names keeps both
                  ASSERT_TRUE(exportOrdner.mkpath(QStringLiteral("UVA")));
              }),
              0);
    // The third start after the update shows no notice.
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  QDir exportOrdner(ProgExportOrdner);
                  EXPECT_TRUE(exportOrdner.exists(QStringLiteral("UVA")));
                  EXPECT_TRUE(exportOrdner.exists(QStringLiteral("FBFON")));
                  EXPECT_TRUE(exportOrdner.exists(QStringLiteral("EAUVAKorr3.Log")));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The second start stage on the test's 800 pixels wide screen: the window fills the screen, the
// calculator bar beside the fiscal-year box works with keys (Enter gives the result, a key after
// a formula error brings the formula back) and survives a client's reopening, and the archive
// browser entry shows the stored engine.
TEST_F(ErsterTag, TheSecondStartStageFillsASmallScreenAndPutsACalculatorBesideTheFiscalYear)
{
    const auto browser = [](const char* wert) {
        TRegistry reg(TRegRoot::CurrentUser);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("\\Software\\Veltara\\Belvu"), true));
        reg.WriteString(QStringLiteral("Browser"), QString::fromLatin1(wert));
    };
    browser("EDGE");
    // the window behind the log-in fills the screen; the user's profile decides after it
    bool maximiertBeiAnmeldung = false;
    QSize bildschirm;
    vorAnmeldung = [&] {
        TfmMainFibu* main = hauptfenster();
        ASSERT_NE(main, nullptr);
        ASSERT_NE(main->screen(), nullptr);
        bildschirm = main->screen()->size();
        maximiertBeiAnmeldung = main->isMaximized();
    };
    ersterStartErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_EQ(bildschirm, QSize(800, 800)) << "the offscreen test screen";
                  EXPECT_TRUE(maximiertBeiAnmeldung);
                  EXPECT_FALSE(main.isMaximized()) << "a profile without the maximised mark restores the window";

                  TfmCalculator* calc = main.ToolCalculator();
                  ASSERT_NE(calc, nullptr);
                  EXPECT_TRUE(main.tbCalculator->isVisible());
                  QLineEdit* anzeige = main.pnCalculator->findChild<QLineEdit*>();
                  QPushButton* ergebnis = main.pnCalculator->findChild<QPushButton*>();
                  ASSERT_EQ(anzeige, calc->edResult);
                  ASSERT_NE(ergebnis, nullptr);
                  EXPECT_EQ(ergebnis->text(), QStringLiteral("="));
                  EXPECT_TRUE(anzeige->isVisible());
                  EXPECT_TRUE(ergebnis->isVisible());
                  EXPECT_EQ(anzeige->pos(), QPoint(0, 0));
                  EXPECT_EQ(ergebnis->geometry(), QRect(anzeige->width() + 3, 0, 36, anzeige->height()));

                  setzeFokus(anzeige);
                  ASSERT_EQ(fokus(), anzeige);
                  QTest::keyClicks(fokus(), QStringLiteral("12*3"));
                  taste(Qt::Key_Return);
                  EXPECT_EQ(anzeige->text(), QStringLiteral("36"));
                  QTest::keyClicks(fokus(), QStringLiteral("+"));
                  taste(Qt::Key_Enter, Qt::KeypadModifier);
                  EXPECT_EQ(calc->State(), 2) << "a formula error is shown in the display";
                  EXPECT_TRUE(anzeige->isReadOnly());
                  EXPECT_NE(anzeige->text(), QStringLiteral("36+"));
                  // the next key brings the formula back and goes into it
                  QTest::keyClicks(fokus(), QStringLiteral("4"));
                  EXPECT_FALSE(anzeige->isReadOnly());
                  EXPECT_EQ(anzeige->text(), QStringLiteral("36+4"));
                  QTest::mouseClick(ergebnis, Qt::LeftButton);
                  EXPECT_EQ(anzeige->text(), QStringLiteral("40"));

                  // reopening the client closes every window but the calculator
                  main.ReOpenMandant(false);
                  QApplication::processEvents();
                  EXPECT_EQ(main.ToolCalculator(), calc);
                  EXPECT_TRUE(main.tbCalculator->isVisible());
                  EXPECT_EQ(anzeige->text(), QStringLiteral("40"));

                  QAction* edge = main.Aktion(QStringLiteral("miBelvumitEDGE"));
                  ASSERT_NE(edge, nullptr);
                  EXPECT_TRUE(edge->isCheckable());
                  EXPECT_TRUE(edge->isChecked());
                  // switching the engine is not there yet: said so, the mark stays with the choice
                  ui.services.ExpectMessage(QStringLiteral("\"Belvu mit EDGE\" ist in dieser Version noch nicht verfügbar."), mrOk);
                  edge->trigger();
                  EXPECT_TRUE(edge->isChecked());
                  browser("IE");
              }),
              0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* edge = main.Aktion(QStringLiteral("miBelvumitEDGE"));
                  ASSERT_NE(edge, nullptr);
                  EXPECT_FALSE(edge->isChecked());
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Before the log-in the menu tree has the focus, at its readable width; a start in test mode names
// each menu entry's component in the first status panel while the entry is highlighted.
TEST_F(ErsterTag, TheStartFocusesTheMenuTreeAndTheTestModeNamesTheHighlightedEntrysComponent)
{
    QWidget* fokusBeiAnmeldung = nullptr;
    int baumBreite = 0;
    vorAnmeldung = [&] {
        TfmMainFibu* main = hauptfenster();
        ASSERT_NE(main, nullptr);
        fokusBeiAnmeldung = main->focusWidget();
        baumBreite = main->spMenuTree->sizes().value(0);
    };
    const auto hervorheben = [](TfmMainFibu& main, QAction* eintrag) {
        auto* bar = main.findChild<TMainStatusBar*>();
        EXPECT_NE(bar, nullptr);
        QMenu* menue = qobject_cast<QMenu*>(eintrag->parent());
        EXPECT_NE(menue, nullptr);
        if (!bar || !menue)
            return QString();
        bar->SetPanelText(0, QStringLiteral("vorher"));
        menue->popup(QPoint(10, 10));
        QApplication::processEvents();
        menue->setActiveAction(eintrag);
        const QString text = bar->PanelText(0);
        menue->hide();
        QApplication::processEvents();
        return text;
    };
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten(true);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(fokusBeiAnmeldung, nullptr);
                  EXPECT_TRUE(fokusBeiAnmeldung->inherits("QTreeView")) << fokusBeiAnmeldung->metaObject()->className();
                  EXPECT_TRUE(main.pnMenuTree->isAncestorOf(fokusBeiAnmeldung));
                  EXPECT_GE(baumBreite, 215);
                  QAction* eintrag = main.Aktion(QStringLiteral("miBelvumitEDGE"));
                  ASSERT_NE(eintrag, nullptr);
                  EXPECT_TRUE(eintrag->statusTip().isEmpty());
                  EXPECT_EQ(hervorheben(main, eintrag), QStringLiteral("vorher"));
              }),
              0);
    vorAnmeldung = nullptr;
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten(
                  [&](TfmMainFibu& main) {
                      QAction* eintrag = main.Aktion(QStringLiteral("miBelvumitEDGE"));
                      ASSERT_NE(eintrag, nullptr);
                      EXPECT_EQ(eintrag->statusTip(), QStringLiteral("miBelvumitEDGE"));
                      EXPECT_EQ(hervorheben(main, eintrag), QStringLiteral("miBelvumitEDGE"));
                  },
                  {QStringLiteral("-TEST")}),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The shared code's client options come from the open client: the address-number exchange and
// the print preview's width from its settings, the dialling prefix handed over at each opening;
// they go with the window.
TEST_F(ErsterTag, TheSharedClientOptionsAnswerFromTheOpenClientsSettings)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  auto* einst = dynamic_cast<TFIBUSharedMandantSysEinst*>(sharedMandantSysEinst);
                  ASSERT_NE(einst, nullptr);
                  ASSERT_NE(MandantDivEinstellung, nullptr);
                  ASSERT_NE(MandantDivEinstellung2, nullptr);
                  for (const bool an : {true, false}) {
                      MandantDivEinstellung->SAdresseIstKontoNummer(an);
                      EXPECT_EQ(einst->DatenaustauschOO(), an);
                  }
                  MandantDivEinstellung2->DruckvorschauBreite = dvbBenutzerdefiniert;
                  MandantDivEinstellung2->FDruckvorschauBenutzerbreite = 900;
                  MandantDivEinstellung2->FDruckvorschauBenutzerbreiteLS = 0;
                  EXPECT_EQ(einst->DruckvorschauBreite(), dvbBenutzerdefiniert);
                  EXPECT_EQ(einst->DruckvorschauBenutzerbreite(), 900);
                  EXPECT_EQ(einst->DruckvorschauBenutzerbreiteLS(), 1280);
                  EXPECT_TRUE(einst->WaehlPraefix().isEmpty());
                  gebucht([] {
                      auto r = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
                      r->SWaehlPraefix(QStringLiteral("0"));
                      r->GetPB()->Update();
                  });
              }),
              0);
    EXPECT_EQ(sharedMandantSysEinst, nullptr) << "freed with the window";
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(sharedMandantSysEinst, nullptr);
                  EXPECT_EQ(sharedMandantSysEinst->WaehlPraefix(), QStringLiteral("0"));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The log panel at the bottom of the main window: information messages off and showing itself on
// at the start, warnings and errors bring it up, "&Log Window" hides it, "Log Infos" lets
// information in; how the user left it comes back with the next start.
TEST_F(ErsterTag, TheLogPanelShowsTheModulesMessagesAndComesBackAsTheUserLeftIt)
{
    const auto zeilen = [](TfmMainFibu& main) { return main.edLog->toPlainText().split(u'\n'); };
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  QAction* logWindow = main.Aktion(QStringLiteral("miLogWindow"));
                  ASSERT_NE(logWindow, nullptr);
                  EXPECT_FALSE(main.cbLogInfos->isChecked());
                  EXPECT_TRUE(main.cbAutoViewLog->isChecked());
                  // whatever the start itself logged: the panel starts hidden from here on
                  main.LogFensterZeigen(false);
                  EXPECT_FALSE(logWindow->isChecked());

                  ProtokollLogMeldung(QStringLiteral("eine Information"), ProtokollStufeStandard);
                  QApplication::processEvents();
                  EXPECT_FALSE(zeilen(main).contains(QStringLiteral("eine Information")));
                  ProtokollLogMeldung(QStringLiteral("eine Warnung"), ProtokollStufeHoeher);
                  QApplication::processEvents();
                  EXPECT_TRUE(zeilen(main).contains(QStringLiteral("eine Warnung")));
                  EXPECT_TRUE(main.tbLog->isVisible()) << "shown by itself";
                  EXPECT_TRUE(logWindow->isChecked());

                  // the window menu's entry hides it again
                  logWindow->trigger();
                  EXPECT_TRUE(main.tbLog->isHidden());
                  EXPECT_FALSE(logWindow->isChecked());
                  logWindow->trigger();
                  EXPECT_TRUE(main.tbLog->isVisible());

                  // the options with the keyboard
                  setzeFokus(main.cbLogInfos);
                  taste(Qt::Key_Space);
                  EXPECT_TRUE(main.cbLogInfos->isChecked());
                  setzeFokus(main.cbAutoViewLog);
                  taste(Qt::Key_Space);
                  EXPECT_FALSE(main.cbAutoViewLog->isChecked());
                  ProtokollLogMeldung(QStringLiteral("noch eine Information"), ProtokollStufeStandard);
                  QApplication::processEvents();
                  EXPECT_TRUE(zeilen(main).contains(QStringLiteral("noch eine Information")));
                  // not shown by itself any more
                  main.LogFensterZeigen(false);
                  ProtokollLogMeldung(QStringLiteral("noch eine Warnung"), ProtokollStufeHoeher);
                  QApplication::processEvents();
                  EXPECT_TRUE(zeilen(main).contains(QStringLiteral("noch eine Warnung")));
                  EXPECT_TRUE(main.tbLog->isHidden());
                  main.LogFensterZeigen(true);
              }),
              0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_TRUE(main.tbLog->isVisible());
                  EXPECT_TRUE(main.Aktion(QStringLiteral("miLogWindow"))->isChecked());
                  EXPECT_TRUE(main.cbLogInfos->isChecked());
                  EXPECT_FALSE(main.cbAutoViewLog->isChecked());
                  EXPECT_TRUE(main.tbCalculator->isVisible());
                  // with "Automatisch einblenden" off no message of the next start brings it up
                  main.LogFensterZeigen(false);
                  main.cbLogInfos->setChecked(false);
              }),
              0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_TRUE(main.tbLog->isHidden());
                  EXPECT_FALSE(main.cbLogInfos->isChecked());
                  EXPECT_FALSE(main.cbAutoViewLog->isChecked());
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The first day's starts bring no log panel up: what is not available yet is information, and
// only warnings and errors show the panel by themselves.
TEST_F(ErsterTag, TheFirstDaysStartsBringNoLogPanelUp)
{
    // a new installation's first process: no window settings of an earlier test's user
    delete PersistentFormStates;
    PersistentFormStates = nullptr;
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        if (start == 0)
            ersterStartErwarten();
        else
            wiederAnmeldenErwarten();
        EXPECT_EQ(starten([&](TfmMainFibu& main) {
                      EXPECT_TRUE(main.cbAutoViewLog->isChecked());
                      EXPECT_TRUE(main.tbLog->isHidden()) << "brought up by: " << main.edLog->toPlainText().toStdString();
                      // a warning still does
                      ProtokollLogMeldung(QStringLiteral("eine Warnung"), ProtokollStufeHoeher);
                      QApplication::processEvents();
                      EXPECT_TRUE(main.tbLog->isVisible());
                      main.LogFensterZeigen(false);
                  }),
                  0);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The log-in proposes the user and the client of the last log-in (never the password): the
// password is all the user types. The main window comes back where the user left it and at the
// size he gave it, maximised when he left it maximised.
TEST_F(ErsterTag, TheLogInProposesTheLastUserAndClientAndTheMainWindowKeepsItsPlaceAndSize)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const auto anmelden = [this](const QString& name, const QString& mandant) {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [name, mandant](TFormBase* f) {
            auto* dlg = static_cast<TfmAnmeldung*>(f);
            aktiv(dlg);
            EXPECT_EQ(dlg->edAnmeldename->text(), name);
            EXPECT_EQ(dlg->edMandant->text(), mandant);
            EXPECT_TRUE(dlg->edPasswort->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), dlg->edPasswort) << "the password is what is missing";
            setzeFokus(dlg->edPasswort);
            tippe(QStringLiteral("geheim"), false);
            QTest::keyClick(dlg->edPasswort, Qt::Key_F12);
        });
    };
    anmelden(QStringLiteral("ADMIN"), QStringLiteral("12"));
    const QRect verlassen(60, 40, 640, 480);
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_FALSE(main.isMaximized());
                  // the user moves the window and draws it to another size
                  main.move(verlassen.topLeft());
                  main.resize(verlassen.size());
                  QApplication::processEvents();
              }),
              0);
    // the settings store holds no password
    const QString store = tmp.file(QStringLiteral("home/.config/settings"));
    for (QDirIterator it(store, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().toUpper().contains("GEHEIM")) << f.fileName().toStdString();
    }
    anmelden(QStringLiteral("ADMIN"), QStringLiteral("12"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_FALSE(main.isMaximized());
                  EXPECT_EQ(main.pos(), verlassen.topLeft());
                  EXPECT_EQ(main.size(), verlassen.size());
                  main.showMaximized();
                  QApplication::processEvents();
              }),
              0);
    anmelden(QStringLiteral("ADMIN"), QStringLiteral("12"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_TRUE(main.isMaximized());
                  main.showNormal();
                  QApplication::processEvents();
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Qt's own texts speak the user's language: the program's message box asks with "Ja", "Nein"
// and "Abbrechen".
TEST_F(ErsterTag, TheMessageBoxesButtonsSpeakGerman)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  QStringList knoepfe;
                  QTimer::singleShot(0, [&knoepfe] {
                      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                      ASSERT_NE(box, nullptr) << "no message box";
                      for (QAbstractButton* b : box->buttons())
                          knoepfe << b->text();
                      box->button(QMessageBox::No)->click();
                  });
                  TStdUiServices echt;
                  EXPECT_EQ(echt.MessageBox(QStringLiteral("Weiter?"), QStringLiteral("Frage"), MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
                  knoepfe.sort();
                  EXPECT_EQ(knoepfe, (QStringList {QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("Abbrechen")}));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A booking's warnings come as one dialog at the end of its save only while the log panel
// neither shows nor shows itself for them; otherwise the panel takes them.
TEST_F(ErsterTag, TheBookingsWarningsComeAsADialogOnlyWhileTheLogPanelStaysAway)
{
    const auto alt = JournalKontoSaldoPruefen;
    const auto zurueck = qScopeGuard([&] { JournalKontoSaldoPruefen = alt; });
    // The balance check of each account the line touches warns (as a balance limit would).
    JournalKontoSaldoPruefen = [](TKonto& k) {
        KontoSaldoMeldung(6, QStringLiteral("Saldo von %1 zu hoch!").arg(k.LKtonr().trimmed()));
    };
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const struct {
                      bool panel, vonSelbst, dialog;
                      const char* nummer;
                  } faelle[] = {{false, false, true, "K1"}, {false, true, false, "K2"}, {true, false, false, "K3"}};
                  for (const auto& f : faelle) {
                      SCOPED_TRACE(f.nummer);
                      main.cbAutoViewLog->setChecked(f.vonSelbst);
                      main.LogFensterZeigen(f.panel);
                      EXPECT_EQ(main.ShowWarningDlg(), f.dialog);
                      main.edLog->clear();
                      TfmBuchenD* d = buchungserfassungOeffnen(main);
                      ASSERT_NE(d, nullptr);
                      if (f.dialog)
                          ui.services.ExpectMessage(QStringLiteral("Saldo von 7600 zu hoch!"), IDOK);
                      belegTippen(d, {"22012026", "3", QString::fromLatin1(f.nummer), "7600", "2700", "60", "", "Papier"});
                      EXPECT_EQ(ui.services.Pending(), 0);
                      EXPECT_EQ(d->lvJournal->topLevelItemCount(), int(&f - faelle) + 1);
                      EXPECT_TRUE(main.edLog->toPlainText().contains(QStringLiteral("Saldo von 7600 zu hoch!")));
                      d->close();
                      QApplication::processEvents();
                  }
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The telephony dials from the client's place: each start takes the company's country and area
// code as the workstation's own location, the nation's dialling code where the number has none.
TEST_F(ErsterTag, EachStartTakesTheCompanysTelephoneAsTheTelephonysOwnLocation)
{
    struct Fall {
        const char *telefon, *nationVorwahl, *land, *ort;
    };
    const Fall faelle[] = {{"+43 (316) 123456", "", "43", "316"}, {"(0662) 8042", "+43", "43", "662"},
                           {"+49 (89) 1234", "+43", "49", "89"}};
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const Fall* naechster = &faelle[0];
    auto eintragen = [&naechster] {
        gebucht([&naechster] {
            std::unique_ptr<TFirma> firma = TFirma::CreateAndInit();
            ASSERT_NE(firma, nullptr);
            firma->STelefon(QString::fromLatin1(naechster->telefon));
            firma->GetPB()->Update();
            TBaseNation n;
            n.GetPB()->SetStatusFilter({4});
            n.SetKeyID(firma->fNation_ID);
            n.GetPB()->Curr();
            ASSERT_EQ(n.GetPB()->status(), 0);
            n.SInt_Telefonvorwahl(QString::fromLatin1(naechster->nationVorwahl));
            n.GetPB()->SetStatusFilter({});
            n.GetPB()->Update();
        });
    };
    EXPECT_EQ(starten([&](TfmMainFibu&) { eintragen(); }), 0);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.telefon);
        wiederAnmeldenErwarten();
        naechster = &f + 1;
        EXPECT_EQ(starten([&](TfmMainFibu&) {
                      EXPECT_EQ(FWaehlen::Tapi().Landesvorwahl(), QString::fromLatin1(f.land));
                      EXPECT_EQ(FWaehlen::Tapi().Ortsvorwahl(), QString::fromLatin1(f.ort));
                      if (naechster != std::end(faelle))
                          eintragen();
                  }),
                  0);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A run without anybody at the screen: it logs in with the password of its command line, runs
// the one task it names once the client is open and ends with the task's exit code, the error
// written to the file the caller named; no message box waits for nobody.
TEST_F(ErsterTag, AnUnattendedRunLogsInWithItsPasswordRunsItsTaskAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString protokoll = tmp.file(QStringLiteral("fehler.txt"));
    qputenv("FEHLER_PROTOKOLL", protokoll.toLocal8Bit());
    struct Fall {
        const char *aufgabe, *fehler;
        int rc;
        // With LOG= the error goes to that file instead of a dialog.
        bool mitLog = false;
        const char* passwort = "geheim";
    };
    const Fall faelle[] = {
        {"-ACTION=KOREUmlegenWaelzenBerechnen,L,01.2026,01.2026", "", 0},
        {"-ACTION=KOREUmlegenWaelzenBerechnen,X", "\"B\" (neu berechnen) oder \"L\" (nur löschen) erwartet.", 2},
        {"-ACTION=GibtEsNicht,1", "Die Aktion \"GibtEsNicht\" gibt es in diesem Programm nicht.", 2},
        {"-EXPORT=1", "Die Exportkonfiguration 1 gibt es nicht.", 2},
        {"-FREMDWAEHRUNGSKURSEIMPORTIEREN", "http://127.0.0.1:9/stats/eurofxref/eurofxref-daily.xml: Failed to connect", 2},
        {"-ACTION=GibtEsNicht,1", "Die Aktion \"GibtEsNicht\" gibt es in diesem Programm nicht.", 2, true},
        // A password that does not pass ends the run: no log-in dialog waits for nobody.
        {"-ACTION=KOREUmlegenWaelzenBerechnen,L,01.2026,01.2026", "", 2, false, "falsch"},
    };
    const QString logDatei = tmp.file(QStringLiteral("lauf.log"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.aufgabe);
        QFile::remove(protokoll);
        QFile::remove(logDatei);
        const QString fehler = QString::fromUtf8(f.fehler);
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        QStringList argumente {QStringLiteral("ADMIN"), QStringLiteral("12"),
                               QStringLiteral("-PASSWORT=") + QString::fromUtf8(f.passwort), QString::fromUtf8(f.aufgabe)};
        if (f.mitLog)
            argumente << QStringLiteral("-LOG=") + logDatei;
        const int rc = Programm::Starten(argumente);
        EXPECT_EQ(rc, f.rc);
        EXPECT_EQ(ui.services.Pending(), 0) << "no log-in dialog, no message box";
        QFile datei(protokoll);
        if (fehler.isEmpty()) {
            EXPECT_FALSE(datei.exists());
        } else {
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            const QString text = QString::fromLocal8Bit(datei.readAll());
            EXPECT_TRUE(text.contains(fehler)) << text.toStdString();
        }
        QFile log(logDatei);
        EXPECT_EQ(log.exists(), f.mitLog);
        if (f.mitLog) {
            EXPECT_TRUE(TSystemProxy::GetNoErrMsg());
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            const QByteArray inhalt = log.readAll();
            EXPECT_TRUE(QString::fromUtf8(inhalt).contains(fehler) || QString::fromLocal8Bit(inhalt).contains(fehler))
                << inhalt.toStdString();
            // The next run of this process starts as a new process would.
            TSystemProxy::SetNoErrMsg(false);
        }
    }
    qunsetenv("FEHLER_PROTOKOLL");
}

// A prepare-installation start builds the demonstration client afresh: before the log-in its
// folder loses every file (its sub-folders stay); the folder of another client stays as it is.
TEST_F(ErsterTag, APrepareInstallationStartEmptiesTheDemonstrationClientsFolderFirst)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    // The installation's base folder in the test's home, as the first start made it.
    const QDir daten(tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/FBDaten")));
    const QStringList andere = daten.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_FALSE(andere.isEmpty()) << daten.path().toStdString();
    QStringList andereDateien;
    QDirIterator it(daten.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        andereDateien << it.next();
    ASSERT_FALSE(andereDateien.isEmpty());
    const QDir demo(daten.filePath(QStringLiteral("999EA")));
    ASSERT_TRUE(QDir().mkpath(demo.filePath(QStringLiteral("Belege"))));
    qktest::writeAll(demo.filePath(QStringLiteral("Alt.dat")), "alt");
    qktest::writeAll(demo.filePath(QStringLiteral(".versteckt")), "alt");
    qktest::writeAll(demo.filePath(QStringLiteral("Belege/Rechnung.pdf")), "beleg");
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    // The folder is emptied before anyone logs in: the log-in is cancelled here.
    bool anmeldung = false;
    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&](TFormBase* f) {
        anmeldung = true;
        EXPECT_EQ(demo.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        setzeFokus(dlg->edAnmeldename);
        QTest::keyClick(dlg->edAnmeldename, Qt::Key_Escape);
    });
    Programm::Starten({QStringLiteral("ADMIN"), QStringLiteral("998"), QStringLiteral("-PREPAREINSTALL")});
    EXPECT_TRUE(anmeldung);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(demo.entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    EXPECT_TRUE(QFileInfo::exists(demo.filePath(QStringLiteral("Belege/Rechnung.pdf")))) << "sub-folders stay";
    for (const QString& datei : andereDateien)
        EXPECT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
}

// A prepare-installation start logs in to its client, clears the client's export, import and
// backup paths and its document archive, and closes the main window by itself. The client is a
// second one with a folder of its own, since the start empties the folder named by its number;
// client 12 keeps its paths.
TEST_F(ErsterTag, APrepareInstallationStartClearsTheClientsPathsAfterTheLogInAndEnds)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString pfad = tmp.file(QStringLiteral("fremd/"));
    const auto pfadeGesetzt = [&] {
        return MandantDivEinstellung->LExportPfadNachFibu() == pfad && MandantDivEinstellung->LImportPfadVonAfA() == pfad
               && MandantDivEinstellung->LSicherungsPfad() == pfad && MandantDivEinstellung->LRueckSicherungsPfad() == pfad
               && MandantDivEinstellung2->LBelegarchivAktivieren();
    };
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  // client 13 is a copy of client 12: both have the paths of the machine they came from
                  gebucht([&] {
                      MandantDivEinstellung->SExportPfadNachFibu(pfad);
                      MandantDivEinstellung->SImportPfadVonAfA(pfad);
                      MandantDivEinstellung->SSicherungsPfad(pfad);
                      MandantDivEinstellung->SRueckSicherungsPfad(pfad);
                      MandantDivEinstellung->GetPB()->Update();
                      MandantDivEinstellung2->SBelegarchivAktivieren(true);
                      MandantDivEinstellung2->GetPB()->Update();
                      // stored form properties (kind 2) and window positions (255) of its users
                      for (const int art : {2, 255}) {
                          TBenutzereinst e;
                          e.Init();
                          e.fSBenutzer_ID = 1;
                          e.fArt = int8_t(art);
                          e.SBezeichnung(QStringLiteral("Vorbereitet"));
                          e.GetPB()->Insert();
                      }
                      DFibuKl::TBenutzereinst g;
                      g.Init();
                      g.fSBenutzer_ID = 1;
                      g.fArt = 2;
                      g.SBezeichnung(QStringLiteral("Vorbereitet"));
                      g.GetPB()->Insert();
                  });
                  ASSERT_TRUE(pfadeGesetzt());
                  QString ordner13;
                  ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
              }),
              0);
    ASSERT_EQ(ui.services.Pending(), 0);

    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("13"));
    bool offen = false;
    const auto platz = ShellHooks().MandantGeoeffnet.size();
    ShellHooks().MandantGeoeffnet.push_back([&offen](TfmMainShared&) { offen = true; });
    // A window that stays open would wait for a user forever: it is closed as he would.
    QTimer offenGeblieben;
    offenGeblieben.setSingleShot(true);
    QObject::connect(&offenGeblieben, &QTimer::timeout, [] {
        if (QApplication::activeModalWidget() || !hauptfenster())
            return;
        ADD_FAILURE() << "the main window stayed open";
        hauptfenster()->miEnde->trigger();
    });
    offenGeblieben.start(30000);
    const int rc = Programm::Starten({QStringLiteral("ADMIN"), QStringLiteral("13"), QStringLiteral("-PREPAREINSTALL")});
    offenGeblieben.stop();
    ShellHooks().MandantGeoeffnet.erase(ShellHooks().MandantGeoeffnet.begin() + std::ptrdiff_t(platz));
    EXPECT_TRUE(offen) << "client 13 was opened";
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
    // what is left of the settings named "Vorbereitet", as "kind" each
    const auto vorbereitet = [](auto& e) {
        QList<int> arten;
        e.GetPB()->SetStatusFilter({4, 9});
        for (e.GetPB()->First(); e.GetPB()->status() == 0; e.GetPB()->Next())
            if (e.LBezeichnung() == QLatin1String("Vorbereitet"))
                arten << int(uint8_t(e.fArt));
        std::sort(arten.begin(), arten.end());
        return arten;
    };

    for (const char* mandant : {"13", "12"}) {
        SCOPED_TRACE(mandant);
        wiederAnmeldenErwarten(false, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QString::fromLatin1(mandant));
        ASSERT_EQ(starten([&](TfmMainFibu&) {
                      ASSERT_EQ(FibuInfo->Mandant()->fCode, QString::fromLatin1(mandant).toInt());
                      TBenutzereinst e;
                      if (FibuInfo->Mandant()->fCode == 12) {
                          EXPECT_TRUE(pfadeGesetzt()) << "the other client keeps its paths";
                          EXPECT_EQ(vorbereitet(e), (QList<int> {2, 255})) << "and its users' settings";
                          return;
                      }
                      EXPECT_EQ(vorbereitet(e), (QList<int> {255})) << "the stored form properties went, the window positions stay";
                      DFibuKl::TBenutzereinst g;
                      EXPECT_TRUE(vorbereitet(g).isEmpty()) << "also those of the installation";
                      EXPECT_EQ(MandantDivEinstellung->LExportPfadNachFibu(), QString());
                      EXPECT_EQ(MandantDivEinstellung->LImportPfadVonAfA(), QString());
                      EXPECT_EQ(MandantDivEinstellung->LSicherungsPfad(), QString());
                      EXPECT_EQ(MandantDivEinstellung->LRueckSicherungsPfad(), QString());
                      EXPECT_FALSE(MandantDivEinstellung2->LBelegarchivAktivieren());
                  }),
                  0);
        ASSERT_EQ(ui.services.Pending(), 0);
    }
}

// A proxy folder of the test's own beside its installation; the build's comes back at the end.
class TEigenerProxyOrdner {
public:
    explicit TEigenerProxyOrdner(const QString& prog)
    {
        TFibuProxyMgr::InitProgOrdner(prog);
        QDir().mkpath(TFibuProxyMgr::ProxyOrdner());
    }
    ~TEigenerProxyOrdner() { TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath()); }
    TEigenerProxyOrdner(const TEigenerProxyOrdner&) = delete;
    TEigenerProxyOrdner& operator=(const TEigenerProxyOrdner&) = delete;
    static QString Datei(const char* name) { return TFibuProxyMgr::ProxyOrdner() + QString::fromLatin1(name); }
};

// A start with ALLEBEENDEN logs nobody in: it gives every program user the end time of the switch's
// minutes, by which running programs end, and ends by itself once nobody else works.
TEST_F(ErsterTag, AStartThatEndsAllProgramsSetsEveryUsersEndTimeAndEndsWithoutALogIn)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    // Where a proxy folder exists the start locks every program of the installation for a day: the
    // test's own folder, so that no other test program of the build finds its lock or loses its own.
    const TEigenerProxyOrdner proxies(tmp.file(QStringLiteral("inst/Prog")));
    const QDateTime vorher = ui.services.Now();
    EXPECT_EQ(Programm::Starten({QStringLiteral("-ALLEBEENDEN=5")}), 0);
    const QDateTime nachher = ui.services.Now();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(Application().Terminated());
    EXPECT_EQ(dbMandant, nullptr) << "no client was opened";
    TSystemProxy::SetNoErrMsg(false);

    // The program users' time points, read from the installation's databases.
    std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    const auto ordner = [&](const char* schluessel) {
        QString pfad = ini->ReadString(QStringLiteral("Pfade"), QString::fromLatin1(schluessel), QString());
        pfad.replace(u'\\', u'/');
        return QDir(ProgBasisOrdnerINST).absoluteFilePath(pfad);
    };
    DSystem::OpenDB(ordner("System"));
    DFibu::OpenDB(ordner("Fibu"));
    int benutzer = 0;
    {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next()) {
            if (p.fSBenutzer_ID == 2147483647)
                continue;
            ++benutzer;
            const QDateTime bis = p.LZeitpunkt().ToDateTime();
            EXPECT_GE(bis, vorher.addSecs(5 * 60 - 1)) << "user " << p.fSBenutzer_ID;
            EXPECT_LE(bis, nachher.addSecs(5 * 60 + 1)) << "user " << p.fSBenutzer_ID;
        }
    }
    DFibu::CloseDB();
    DSystem::CloseDB();
    EXPECT_GE(benutzer, 1) << "the administrator of the first start";
}

// A program-global database whose files are damaged: the start shows the record manager's error
// naming the file it cannot open, shows no main window and ends in order, the files untouched.
TEST_F(ErsterTag, AStartWhoseProgramGlobalDatabaseIsDamagedSaysWhyAndEnds)
{
    // The first start lays out the installation with its databases and ends.
    EXPECT_EQ(Programm::Starten({QStringLiteral("-ENTSPERREN")}), 0);
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    FibuParams() = TFibuParams();
    const QString fibu = tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/FBDaten/System/"));
    ASSERT_TRUE(QFileInfo::exists(fibu + QStringLiteral("File.ddf")));
    std::map<QString, QByteArray> vorher;
    for (const char* name : {"Schema.ddd", "File.ddf"}) {
        const QString datei = fibu + QString::fromLatin1(name);
        QByteArray bytes(int(QFileInfo(datei).size()), '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 17) % 251);
        qktest::writeAll(datei, bytes);
    }
    for (const QString& f : QDir(fibu).entryList(QDir::Files))
        vorher[f] = qktest::readAll(fibu + f);

    ui.services.ExpectMessage(QStringLiteral("Operation: 'Datei öffnen'"), mrOk);
    bool gezeigt = false;
    auto* beobachter = new QTimer(qApp);
    QObject::connect(beobachter, &QTimer::timeout, beobachter, [&] {
        if (TFormBase* main = Application().MainForm(); main && main->isVisible())
            gezeigt = true;
    });
    beobachter->start(10);
    EXPECT_EQ(Programm::Starten({}), 0);
    delete beobachter;
    EXPECT_EQ(ui.services.Pending(), 0) << "no error was shown";
    const QString gezeigtText = ui.services.Log().join(u'\n');
    EXPECT_TRUE(gezeigtText.contains(QStringLiteral("FBDaten/System/File.ddf\"'"))) << gezeigtText.toStdString();
    EXPECT_TRUE(Application().Terminated());
    EXPECT_FALSE(gezeigt) << "the main window showed";
    for (const QString& f : QDir(fibu).entryList(QDir::Files))
        EXPECT_EQ(qktest::readAll(fibu + f), vorher[f]) << f.toStdString();
}

// An administrator of the system without the accounting, cost-accounting and fixed-asset rights
// logs in through the start's dialog and works in the client read-only: the fiscal-year editor,
// open to administrators, refuses him.
TEST_F(ErsterTag, AUserWithoutRightsLoggingInAtTheStartWorksReadOnly)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_FALSE(glbReadOnlyMode) << "the administrator";
                  gebucht([&] {
                      TSBenutzer u;
                      u.SetKeyID(alleprogstest::BenutzerAnlegen(QStringLiteral("GAST"), QStringLiteral("Gast")));
                      u.GetPB()->Get(5);
                      u.SetzePasswort(QStringLiteral("gast"));
                      u.fAdministrator = true;
                      u.fFibu = false;
                      u.fKore = false;
                      u.fAfa = false;
                      u.GetPB()->Update();
                  });
              }),
              0);
    wiederAnmeldenErwarten(false, QStringLiteral("GAST"), QStringLiteral("gast"));
    bool gelesen = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  gelesen = glbReadOnlyMode;
                  QAction* editor = main.Aktion(QStringLiteral("miStammdatenFirmendatenBuchungsjahrEditor"));
                  ASSERT_NE(editor, nullptr);
                  ui.services.ExpectMessage(QStringLiteral("Für Präsentations-Benuzter nicht erlaubt."), mrOk);
                  editor->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << "the editor was not refused";
              }),
              0);
    EXPECT_TRUE(gelesen) << "the user without rights worked with write access";
    glbReadOnlyMode = false;
}

// Session supervision as the started program runs it from its idle work: the same user logged in
// again at another workplace gets two minutes' notice, then the program ends.
TEST_F(ErsterTag, TheIdleWorkEndsTheSessionTwoMinutesAfterTheSameUserLogsInAtAnotherWorkplace)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    // The forced end silences the error messages for the rest of the process, as after a real one.
    const auto meldungen = qScopeGuard([] { TSystemProxy::SetNoErrMsg(false); });
    wiederAnmeldenErwarten();
    bool beendet = false;
    starten([&](TfmMainFibu& main) {
        auto* leerlauf = main.findChild<QTimer*>(QStringLiteral("tiLeerlauf"));
        ASSERT_NE(leerlauf, nullptr) << "the program runs no idle work";
        EXPECT_TRUE(leerlauf->isActive());
        const auto ticken = [leerlauf] { return QMetaObject::invokeMethod(leerlauf, "timeout", Qt::DirectConnection); };
        // nothing changed: the check passes quietly
        ui.services.Advance(21000);
        ASSERT_TRUE(ticken());
        EXPECT_FALSE(Application().Terminated());
        ASSERT_NE(FibuInfo->PBenutzer(), nullptr);
        {
            DFibuKl::TPBenutzer anderswo;
            anderswo.SetKeySBenutzerID(FibuInfo->PBenutzer()->fSBenutzer_ID);
            anderswo.GetPB()->Get(5);
            ASSERT_EQ(anderswo.GetPB()->status(), 0);
            anderswo.fAktivzaehler -= 5;
            anderswo.GetPB()->Update();
        }
        ui.services.Advance(21000);
        ui.services.ExpectMessage(QStringLiteral("ist wiederholt aktiv!\nFibu wird in 2 Minuten beendet."), mrOk);
        ASSERT_TRUE(ticken());
        EXPECT_EQ(ui.services.Pending(), 0) << "no notice";
        EXPECT_FALSE(Application().Terminated());
        ui.services.Advance(121000);
        ui.services.ExpectMessage(QStringLiteral("ist wiederholt aktiv!\nFibu wird beendet."), mrOk);
        ASSERT_TRUE(ticken());
        EXPECT_EQ(ui.services.Pending(), 0);
        beendet = Application().Terminated();
    });
    EXPECT_TRUE(beendet) << "the session went on";
}

// The second day: a ledger account created from the menu, a vendor's invoice booked on it in the
// booking entry, and the vendor's open item found from the vendor list.
TEST_F(ErsterTag, OnTheSecondDayAVendorInvoiceOnALedgerAccountMadeFromTheMenuOpensTheVendorsItem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        TStammdaten stamm;
        stamm.anlegen();
        stamm.lieferantAnlegen();
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // "Stammdaten / Sachkonten / Sachkontenstamm...", a new account with Insert
        const auto fenster = [&main](const char* befehl) { return menueListe(main, befehl); };
        TFormCustomBrowse* liste = nullptr;
        auto* konto = neuInListe<TfmSachkontoD>(main, "miStammdatenSachkontenSachkontenstamm", liste);
        ASSERT_NE(konto, nullptr);
        EXPECT_NE(qobject_cast<TfmSachkontoB*>(liste), nullptr) << "the ledger-account list opened in the main window";
        setzeFokus(konto->edKtonr);
        tippe(QStringLiteral("5010"));
        setzeFokus(konto->edBezeichnung);
        tippe(QStringLiteral("Wareneinkauf 20 %"));
        setzeFokus(konto->rbMwstArt[1]);
        taste(Qt::Key_Space);
        EXPECT_EQ(konto->edMwstNation->edit->text(), QStringLiteral("A")) << "the company's tax office";
        setzeFokus(konto->edKtonr);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        {
            TSachkonto sk;
            sk.GetPB()->SetStatusFilter({4});
            for (sk.GetPB()->First(); sk.GetPB()->status() == 0 && sk.LKtonr().trimmed() != QLatin1String("5010");
                 sk.GetPB()->Next()) { }
            ASSERT_EQ(sk.GetPB()->status(), 0) << "the new account was saved";
            EXPECT_EQ(sk.LArt_Nr(), saAufwand);
            EXPECT_EQ(sk.LMwst_Art_Nr(), maVorsteuer);
            EXPECT_EQ(int32_t(sk.fMwst_Prozent_ID), stamm.satz20);
        }
        liste->parentWidget()->close();
        QApplication::processEvents();

        // the vendor's invoice: 200,00 net on the new account, 40,00 input tax
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"16012026", "4", "E1", "5010", "30001", "240", "", "Wareneinkauf Maier"});
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 1);
        d->close();
        QApplication::processEvents();
        // a first payment of 100,00 from the bank, which the clearing dialog takes as part payment;
        // typed into a booking entry opened afresh, since a saved line leaves its accounts for the
        // next one (the vendor stands on the credit side); Alt+B opens "&Buchen" again, not the
        // next menu of the same access key
        d = zahlungTippen(main, {"25012026", "2", "Z2", "30001", "2800", "100", "", "Anzahlung Maier"});
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 2) << "both vouchers in the journal list";
        d->close();
        QApplication::processEvents();
        const struct {
            const char *konto, *saldo;
        } salden[] = {{"5010", "200"}, {"2500", "40"}, {"30001", "-140"}, {"3300", "-140"}, {"2800", "-100"}};
        for (const auto& sa : salden)
            EXPECT_EQ(saldo(sa.konto), betrag(sa.saldo)) << sa.konto;

        // "Stammdaten / Lieferanten / Lieferantenstamm...", the vendor's items with Ctrl+O
        auto* lieferanten = qobject_cast<TfmLieferantB*>(fenster("miStammdatenLieferantenLieferantenstamm"));
        ASSERT_NE(lieferanten, nullptr) << "the vendor list opened in the main window";
        aktiv(lieferanten);
        ASSERT_EQ(lieferanten->lvData->topLevelItemCount(), 1);
        lieferanten->lvData->setFocus();
        lieferanten->lvData->setCurrentItem(lieferanten->lvData->topLevelItem(0));
        int offen = -1;
        QString nummer;
        bool bezahlt = true;
        ui.services.ExpectModal(QStringLiteral("fmOPHeaderEditorB"), [&](TFormBase* f) {
            auto* e = static_cast<TfmOPHeaderEditorB*>(f);
            offen = e->lvData->topLevelItemCount();
            if (offen > 0) {
                e->lvData->setCurrentItem(e->lvData->topLevelItem(0));
                if (auto* o = dynamic_cast<TBaseOPHeader*>(e->lvData->GetSelectedRec())) {
                    nummer = o->LOP_Nummer().trimmed();
                    bezahlt = o->fBezahlt;
                }
            }
            QTest::keyClick(e->lvData, Qt::Key_Escape);
        });
        QTest::keyClick(lieferanten->lvData, Qt::Key_O, Qt::ControlModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "Ctrl+O opened no open items";
        EXPECT_EQ(offen, 1) << "the invoice's item";
        EXPECT_EQ(nummer, QStringLiteral("E1"));
        EXPECT_FALSE(bezahlt) << "140,00 are still open";
        lieferanten->parentWidget()->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A new Austrian or German client books its first invoice on the standard data alone: a cash sale
// typed into the booking entry, its output tax at the nation's standard rate on the nation's tax
// account.
struct TBarverkauf {
    const char *nation, *kassa, *erloese, *brutto, *steuerkonto, *steuer;
    friend void PrintTo(const TBarverkauf& f, std::ostream* os) { *os << f.nation; }
};
class ErsterTagNation : public ErsterTag, public ::testing::WithParamInterface<TBarverkauf> { };

TEST_P(ErsterTagNation, ANewClientBooksAnInvoiceOnItsStandardDataAlone)
{
    const TBarverkauf& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(f.nation)));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NE(firmenStamm, nullptr);
        EXPECT_EQ(firmenStamm->LNation_Code().trimmed(), QString::fromLatin1(f.nation));
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"15012026", "1", "R1", f.kassa, f.erloese, f.brutto, "", "Barverkauf"});
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 1);
        d->close();
        QApplication::processEvents();
        EXPECT_EQ(saldo(f.kassa), betrag(f.brutto));
        EXPECT_EQ(saldo(f.steuerkonto), -betrag(f.steuer));
        EXPECT_EQ(saldo(f.erloese), -(betrag(f.brutto) - betrag(f.steuer)));
        // the revenue stands on the home country's output-tax line, which the VAT return reads
        const auto erloes = gebuchteBewegung(f.erloese, "R1");
        ASSERT_NE(erloes, nullptr);
        EXPECT_EQ(steuerzeile(*erloes), QString::fromLatin1(f.nation) + QStringLiteral(" U1"));
        EXPECT_EQ(nationCode(erloes->fMwst_Nation_ID), QString::fromLatin1(f.nation));
        EXPECT_EQ(erloes->LKU_UID_Lieferart_Nr(), lkWarenlieferung);
        // the payment assignment's settlement document type and account are there too
        EXPECT_NE(int32_t(firmenStamm->fOPZusBelegart_ID), 0);
        EXPECT_NE(int32_t(firmenStamm->fOPZusKonto_ID), 0);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}
// A sale to a company in the other standard nation, which gave its VAT id: the revenue side takes
// the buyer's country, VAT id and delivery kind and books a tax-free EU delivery without VAT.
TEST_P(ErsterTagNation, ASaleToACompanyInAnotherEuCountryIsATaxFreeEuDelivery)
{
    const TBarverkauf& f = GetParam();
    const bool oesterreich = QString::fromLatin1(f.nation) == QLatin1String("A");
    const QString land = oesterreich ? QStringLiteral("D") : QStringLiteral("A");
    const QString uid = oesterreich ? QStringLiteral("DE123456789") : QStringLiteral("ATU12345678");
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(f.nation)));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        gebucht([&] {
            TStammdaten::partner(kaKundenkonto, "20001", "Huber GmbH");
            TBaseNation n;
            n.GetPB()->SetStatusFilter({4});
            n.SetKeyAlle_Nationen(land);
            n.GetPB()->Curr();
            ASSERT_EQ(n.GetPB()->status(), 0);
            TBaseKunde ku;
            ku.GetPB()->SetStatusFilter({4, 9});
            ku.GetPB()->First();
            ASSERT_EQ(ku.GetPB()->status(), 0);
            ku.fAdresse_UIDNR_ID = einfuegen<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                u.fAdresse_ID = ku.fAdresse_ID;
                u.SUID_Nummer(uid);
                u.fNation_ID = n.fID;
            });
            ku.fMwst_Nation_ID = n.fID;
            ku.fIstFirma = true;
            ku.GetPB()->Update();
            EXPECT_EQ(ku.GetPB()->status(), 0);
        });
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"15012026", "1", "R1", "20001", f.erloese, "100", "", "Lieferung EU"});
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 1);
        d->close();
        QApplication::processEvents();
        EXPECT_EQ(saldo("20001"), betrag("100"));
        EXPECT_EQ(saldo(f.erloese), -betrag("100")) << "no VAT on a delivery into the EU";
        EXPECT_EQ(saldo(f.steuerkonto), Currency());
        const auto erloes = gebuchteBewegung(f.erloese, "R1");
        ASSERT_NE(erloes, nullptr);
        EXPECT_EQ(steuerzeile(*erloes), QString::fromLatin1(f.nation) + QStringLiteral(" U10")) << "the EU deliveries' line";
        EXPECT_EQ(nationCode(erloes->fMwst_Nation_ID), land);
        EXPECT_EQ(erloes->LUIDNR().trimmed(), uid);
        EXPECT_EQ(erloes->LKU_UID_Lieferart_Nr(), lkWarenlieferung);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}
template <class Rec>
int anzahl()
{
    Rec r;
    r.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ++n;
    return n;
}
template <class Rec>
void alleLoeschen()
{
    Rec r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->First()) {
        r.GetPB()->Remove();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
}

// A client set up from older standard data, which brought no delivery types: on its next opening
// the shipped delivery types come in, the protocol says so, and its first sale stands on the home
// country's output-tax line. Delivery types the client has of its own are never touched again.
TEST_P(ErsterTagNation, AClientWithoutDeliveryTypesGetsTheStandardOnesWhenItIsOpened)
{
    const TBarverkauf& f = GetParam();
    const QString nation = QString::fromLatin1(f.nation);
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(nation));
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  gebucht([] {
                      alleLoeschen<TBaseLieferartBestimmung>();
                      alleLoeschen<TBaseLieferartNation>();
                      alleLoeschen<TBaseLieferart>();
                  });
                  EXPECT_EQ(anzahl<TBaseLieferartNation>(), 0);
              }),
              0);

    // each later start: the administrator logs in to client 12 and the protocol's lines are kept
    QStringList protokoll;
    std::unique_ptr<TZeilenBroadcastRecv> empfaenger;
    auto anmelden = [&] {
        protokoll.clear();
        empfaenger = std::make_unique<TZeilenBroadcastRecv>(ProtokollStufeStandard, [&](const QString& z) { protokoll << z; });
        wiederAnmeldenErwarten();
    };
    const QString uebernommen = QStringLiteral("Die Lieferarten der Standarddaten für %1 wurden übernommen.").arg(nation);
    auto gemeldet = [&] { return protokoll.filter(QStringLiteral("Lieferarten")); };

    anmelden();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(gemeldet().size(), 1) << protokoll.join(u'\n').toStdString();
                  EXPECT_TRUE(gemeldet().first().contains(uebernommen)) << gemeldet().first().toStdString();
                  EXPECT_EQ(anzahl<TBaseLieferart>(), 2);
                  EXPECT_EQ(anzahl<TBaseLieferartNation>(), 2);
                  EXPECT_EQ(anzahl<TBaseLieferartBestimmung>(), 6);
                  TfmBuchenD* d = buchungserfassungOeffnen(main);
                  ASSERT_NE(d, nullptr);
                  belegTippen(d, {"15012026", "1", "R1", f.kassa, f.erloese, f.brutto, "", "Barverkauf"});
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_EQ(d->lvJournal->topLevelItemCount(), 1);
                  d->close();
                  QApplication::processEvents();
                  EXPECT_EQ(saldo(f.steuerkonto), -betrag(f.steuer));
                  const auto erloes = gebuchteBewegung(f.erloese, "R1");
                  ASSERT_NE(erloes, nullptr);
                  EXPECT_EQ(steuerzeile(*erloes), nation + QStringLiteral(" U1"));
                  EXPECT_EQ(erloes->LKU_UID_Lieferart_Nr(), lkWarenlieferung);
                  // the client's own choice: services are not sold into third countries here
                  gebucht([] {
                      TBaseLieferartBestimmung b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      b.GetPB()->Last();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                      b.GetPB()->Remove();
                      ASSERT_EQ(b.GetPB()->status(), 0);
                  });
              }),
              0);
    empfaenger.reset();

    anmelden();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_TRUE(gemeldet().isEmpty()) << gemeldet().join(u'\n').toStdString();
                  EXPECT_EQ(anzahl<TBaseLieferartNation>(), 2);
                  EXPECT_EQ(anzahl<TBaseLieferartBestimmung>(), 5);
              }),
              0);
    empfaenger.reset();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The new client finds its standard basis structure, P&L and balance sheet; after the first
// invoice the balance sheet's sides and the P&L result agree with the trial balance of the year.
TEST_P(ErsterTagNation, ANewClientsStandardStructuresAgreeWithItsTrialBalance)
{
    const TBarverkauf& f = GetParam();
    const bool deutsch = QString::fromLatin1(f.nation) == QLatin1String("D");
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(f.nation)));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"15012026", "1", "R1", f.kassa, f.erloese, f.brutto, "", "Barverkauf"});
        d->close();
        QApplication::processEvents();

        TEAGliederungEx basis, guv, bilanz;
        ASSERT_TRUE(basis.Laden(gtBasis, 1));
        ASSERT_TRUE(guv.Laden(gtGuV, 1));
        ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
        EXPECT_EQ(basis.Rec().LRoot_Base_GUID(), deutsch ? StdGliederungen::kBasisHGB : StdGliederungen::kBasisStandard);
        EXPECT_TRUE(bilanz.Rec().LBezeichnung().startsWith(deutsch ? QStringLiteral("Bilanz nach HGB") : QStringLiteral("Bilanz nach UGB")));
        // Every account of the new client's basis stands in a lowest sum: the check an evaluation
        // runs on its basis after each load finds nothing.
        TEAGliederungValidator pruefung;
        pruefung.EAGliederung = &basis;
        pruefung.Validate();
        QStringList befunde;
        for (int i = 0; i < pruefung.LogCount(); ++i)
            befunde << pruefung.LogText(i);
        EXPECT_EQ(befunde, QStringList()) << befunde.join(u'\n').toStdString();

        TSaldenlisteBerechnung sl;
        sl.StaticData().VonDatum = QDate(2026, 1, 1);
        sl.StaticData().BisDatum = QDate(2026, 12, 31);
        sl.BerechneSaldenListe();
        // Independent sums: the balance-sheet accounts (without the closing accounts set apart
        // in the basis) and the P&L accounts of the trial balance.
        const TEAGliederungEx* ausgegliedert = basis.Lebende()[4];
        ASSERT_EQ(ausgegliedert->Rec().LBezeichnung(), QStringLiteral("ausgegliedert"));
        const QStringList abseits = ausgegliedert->KontoIDListe();
        Currency bestand, erfolg;
        for (const TKontoSaldoDaten& z : sl.SaldenListe()) {
            ASSERT_NE(basis.SearchByKontoID(z.Konto_ID), nullptr) << "every ledger account has its basis line: " << z.Ktonr.toStdString();
            if (z.SachkontoArt == saAufwand)
                erfolg -= z.Saldo;
            else if (!abseits.contains(QString::number(z.Konto_ID)))
                bestand += z.Saldo;
        }
        TEAGldSaldoAbfrage q;
        q.SetPeriode(QDate(2026, 1, 1), QDate(2026, 12, 31));
        const Currency aktiva = Currency::FromRaw(q.Saldo(*bilanz.Lebende()[0]));
        const Currency passiva = Currency::FromRaw(q.Saldo(*bilanz.Lebende()[1]));
        const Currency ergebnis = Currency::FromRaw(q.Saldo(*guv.Lebende()[0]));
        EXPECT_EQ(aktiva, saldo(f.kassa));
        EXPECT_EQ(passiva, betrag(f.steuer)) << "the output tax owed";
        EXPECT_EQ(aktiva - passiva, bestand);
        EXPECT_EQ(ergebnis, erfolg);
        EXPECT_EQ(ergebnis, betrag(f.brutto) - betrag(f.steuer));

        // The main key figures of the nation's outline read the same lines: the net revenue is
        // the year's result, the cash stands against the output tax owed and no equity.
        TEAGliederungEx kz;
        ASSERT_TRUE(kz.Laden(gtKennzahlen, 1));
        EXPECT_EQ(kz.Rec().LBezeichnung(), deutsch ? QStringLiteral("Kennzahlen nach HGB") : QStringLiteral("Kennzahlen nach UGB"));
        TSaldoCacheCfgWithEAGld lib(kz, q);
        lib.Berechne();
        EXPECT_EQ(lib.Fehler(), QStringList());
        const double netto = (betrag(f.brutto) - betrag(f.steuer)).ToDouble();
        const struct {
            const char* name;
            double wert;
        } kennzahlen[] = {{"Umsatzerlöse", netto},
                          {"Jahresergebnis", netto},
                          {"Umsatzrentabilität in %", 100},
                          {"Flüssige Mittel", betrag(f.brutto).ToDouble()},
                          {"Bilanzsumme", betrag(f.brutto).ToDouble()},
                          {"Verbindlichkeiten", betrag(f.steuer).ToDouble()},
                          {"Eigenkapitalquote in %", 0},
                          {"Liquidität 2. Grades in %", betrag(f.brutto).ToDouble() / betrag(f.steuer).ToDouble() * 100}};
        for (const auto& k : kennzahlen) {
            TEAGliederungEx* z = zeileNamens(&kz, QString::fromUtf8(k.name));
            ASSERT_NE(z, nullptr) << k.name;
            EXPECT_NEAR(lib.Wert(*z).wert, k.wert, 0.00005) << k.name;
        }
        // The fourteen standard column definitions came in through the evaluations' import.
        QStringList spalten;
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fSpaltendefinition)
                spalten << QStringLiteral("%1 %2").arg(a.fCode).arg(a.LBezeichnung());
        EXPECT_EQ(spalten.size(), 14) << spalten.join(u'|').toStdString();
        EXPECT_TRUE(spalten.contains(QStringLiteral("5 Kumuliert mit Vorjahr"))) << spalten.join(u'|').toStdString();

        // Every standard layout came with its evaluations; the P&L's against the previous year
        // shows the year's result.
        std::map<int32_t, QStringList> jeLayout;
        int32_t guvMitVorjahr = 0;
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (!a.fSpaltendefinition) {
                jeLayout[a.fEAGliederung_ID] << a.LBezeichnung();
                if (a.LBezeichnung() == QLatin1String("G.u.V. kumuliert mit Vorjahr"))
                    guvMitVorjahr = a.fID;
            }
        std::vector<int32_t> layouts;
        for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots())
            if (r.art == gtAuswertung)
                layouts.push_back(r.id);
        EXPECT_EQ(layouts.size(), 9u) << "no cash-basis layouts without cash-basis books";
        int auswertungen = 0;
        for (int32_t l : layouts) {
            EXPECT_FALSE(jeLayout[l].isEmpty()) << "layout " << l;
            auswertungen += int(jeLayout[l].size());
        }
        EXPECT_EQ(auswertungen, 15);
        ASSERT_NE(guvMitVorjahr, 0);
        TEAGldAuswResultMgr m;
        ASSERT_TRUE(m.Load(guvMitVorjahr));
        m.SetAktuelles_Datum(QDate(2026, 1, 31));
        m.LoadFromAuswertung();
        m.ReCalc();
        EXPECT_EQ(m.Fehler(), QStringList());
        ASSERT_EQ(m.Auswertung().Spalten.size(), 5u) << "the columns of its column definition";
        const TEAGldAuswResultRow* ergebnisZeile = nullptr;
        std::function<void(const TEAGldAuswResultRow&)> suche = [&](const TEAGldAuswResultRow& r) {
            if (!ergebnisZeile && r.gld() && r.gld()->Vorgaenger() && r.gld()->Vorgaenger()->IstRoot()
                && r.gld()->BezeichnungEff().startsWith(QStringLiteral("Jahres")))
                ergebnisZeile = &r;
            for (int i = 0; i < r.SubRows().Count(); ++i)
                suche(*r.SubRows().GetItem(i));
        };
        ASSERT_NE(m.Root(), nullptr);
        suche(*m.Root());
        ASSERT_NE(ergebnisZeile, nullptr);
        const auto zelle = [&](int spalte) { return ergebnisZeile->Item(spalte) ? ergebnisZeile->Item(spalte)->Wert : Currency(-1); };
        EXPECT_EQ(zelle(1), betrag(f.brutto) - betrag(f.steuer)) << "cumulated";
        EXPECT_EQ(zelle(2), Currency()) << "no previous year";
        EXPECT_EQ(zelle(3), betrag(f.brutto) - betrag(f.steuer)) << "the difference";
        EXPECT_EQ(zelle(4), Currency()) << "no percentage against a previous year of 0";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}
// Every ledger account of the new client's chart stands in a lowest sum of its basis structure, and
// through it in exactly one line of the standard P&L (P&L accounts) or balance sheet (balance-sheet
// accounts); only the closing and memorandum accounts stand apart, in "ausgegliedert". The P&L and
// the balance sheet take every sum of the basis once.
TEST_P(ErsterTagNation, EveryAccountOfTheChartStandsInALineOfTheProfitAndLossOrTheBalanceSheet)
{
    const TBarverkauf& f = GetParam();
    const bool deutsch = QString::fromLatin1(f.nation) == QLatin1String("D");
    const QStringList abseits = deutsch ? QStringList {"9000", "9008", "9009", "9090", "9101", "9102", "9103", "9990"}
                                        : QStringList {"9800", "9850", "9890", "9900", "9910", "9990"};
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(f.nation)));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu&) {
        TEAGliederungEx basis, guv, bilanz;
        ASSERT_TRUE(basis.Laden(gtBasis, 1));
        ASSERT_TRUE(guv.Laden(gtGuV, 1));
        ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
        for (TEAGliederungEx* g : {&basis, &guv, &bilanz}) {
            TEAGliederungValidator pruefung;
            pruefung.EAGliederung = g;
            pruefung.Validate();
            QStringList befunde;
            for (int i = 0; i < pruefung.LogCount(); ++i)
                befunde << pruefung.LogText(i);
            EXPECT_EQ(befunde, QStringList()) << g->Rec().LBezeichnung().toStdString() << "\n" << befunde.join(u'\n').toStdString();
        }
        // how often each account stands in the lines of the P&L and the balance sheet
        const auto zaehlen = [](TEAGliederungEx& g) {
            QMap<int32_t, int> n;
            for (TEAGliederungEx* z : g.Lebende())
                for (QString id : z->KontoIDListe()) {
                    if (id.startsWith(u'+') || id.startsWith(u'-'))
                        id.remove(0, 1);
                    if (!id.startsWith(u'@'))
                        ++n[id.toInt()];
                }
            return n;
        };
        const QMap<int32_t, int> inGuv = zaehlen(guv), inBilanz = zaehlen(bilanz);
        const QStringList ausgegliedert = basis.Lebende()[4]->KontoIDListe();
        ASSERT_EQ(basis.Lebende()[4]->Rec().LBezeichnung(), QStringLiteral("ausgegliedert"));
        QStringList fehlt, abseitsGefunden;
        int konten = 0;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            if (k.LKontoart_Nr() != kaSachkonto)
                continue;
            ++konten;
            const QString nr = k.LKtonr().trimmed();
            TSachkonto sk;
            sk.GetPB()->SetStatusFilter({4});
            sk.SetKeyKontonummer(nr);
            sk.GetPB()->Curr();
            ASSERT_EQ(sk.GetPB()->status(), 0) << nr.toStdString();
            const TEAGliederungEx* zeile = basis.SearchByKontoID(k.fID);
            ASSERT_NE(zeile, nullptr) << "no basis line: " << nr.toStdString();
            EXPECT_FALSE(zeile->Vorgaenger()->Vorgaenger()->IstRoot()) << "in a sum, not under a group: " << nr.toStdString();
            if (ausgegliedert.contains(QString::number(k.fID))) {
                abseitsGefunden << nr;
                EXPECT_EQ(inGuv.value(k.fID) + inBilanz.value(k.fID), 0) << nr.toStdString();
                continue;
            }
            const bool erfolg = sk.LArt_Nr() == saAufwand;
            if ((erfolg ? inGuv : inBilanz).value(k.fID) != 1 || (erfolg ? inBilanz : inGuv).value(k.fID) != 0)
                fehlt << QStringLiteral("%1 (G.u.V. %2, Bilanz %3)").arg(nr).arg(inGuv.value(k.fID)).arg(inBilanz.value(k.fID));
        }
        EXPECT_EQ(fehlt, QStringList()) << "accounts not in exactly one line of their statement";
        abseitsGefunden.sort();
        EXPECT_EQ(abseitsGefunden, abseits) << "only the closing and memorandum accounts stand apart";
        EXPECT_GE(konten, 200);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The print dialog answers with a file of the format; the hook goes again with the guard.
[[nodiscard]] auto druckNachDatei(const QString& datei, TDruckdateiformat format)
{
    ListenDruck::SetDruckDialogHook([datei, format](TfmDruckenD& d) {
        d.rbDatei->click();
        (format == dfText ? d.rbText : d.rbPDF)->click();
        d.edAdressierung->setText(datei);
        return true;
    });
    return qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
}

// A printed list shows no error text in a field and on each of its pages "Seite i von n" with the
// page count of the file itself (pdftotext ends every page with a form feed).
void ohneDruckfehler(const QString& text, const char* liste)
{
    const int seiten = int(text.count(QLatin1Char('\f')));
    EXPECT_GE(seiten, 1) << liste << ": no page was printed";
    EXPECT_FALSE(text.contains(QStringLiteral("#Fehler"))) << liste << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("von ?"))) << liste << "\n" << text.toStdString();
    for (int i = 1; i <= seiten; ++i)
        EXPECT_TRUE(text.contains(QStringLiteral("Seite %1 von %2").arg(i).arg(seiten))) << liste << " page " << i << "\n"
                                                                                         << text.toStdString();
}

// Each row, a pattern of the values the test typed, stands in the text.
void zeilenStehen(const QString& text, const std::vector<const char*>& zeilen, const char* liste)
{
    for (const char* z : zeilen)
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(z)))) << liste << ": " << z << "\n" << text.toStdString();
}

// An account the user adds to the chart stands in no line of the standard P&L until he assigns
// it: its cash expense is left out of the year's result, and the evaluation the user opens from
// the menu names the account, so the result is not silently wrong.
TEST_F(ErsterTag, AnAccountAddedToTheChartIsNamedByTheEvaluationThatLeavesItOut)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        // "Betriebswirtschaftliche Auswertungen / Auswertungen / Reporting/Ausdruck", the P&L
        // against the previous year picked with "..."
        main.Aktion(QStringLiteral("miBWAAuswertungenRP"))->trigger();
        QApplication::processEvents();
        TfmEAGldAuswResult* f = TfmEAGldAuswResult::Aktuell();
        ASSERT_NE(f, nullptr);
        const auto waehlen = [f] {
            QTimer::singleShot(0, [] {
                auto* b = qobject_cast<TfmEAGldAuswertungB*>(QApplication::activeModalWidget());
                if (!b)
                    return;
                for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                    if (b->lvData->topLevelItem(i)->text(1).trimmed() == QLatin1String("G.u.V. kumuliert mit Vorjahr"))
                        b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
                QTest::keyClick(b->lvData, Qt::Key_Return);
            });
            f->nbSelect->setFocus();
            QTest::keyClick(f->nbSelect, Qt::Key_Space);
            QApplication::processEvents();
            EXPECT_NE(f->Mgr().Root(), nullptr) << "the evaluation was computed";
        };
        // the standard chart leaves nothing out
        waehlen();
        EXPECT_FALSE(f->lbOhneZeile->isVisibleTo(f)) << f->lbOhneZeile->text().toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);

        // "Stammdaten / Sachkonten / Sachkontenstamm...": a P&L account of the user's own
        TFormCustomBrowse* liste = nullptr;
        auto* konto = neuInListe<TfmSachkontoD>(main, "miStammdatenSachkontenSachkontenstamm", liste);
        ASSERT_NE(konto, nullptr);
        setzeFokus(konto->edKtonr);
        tippe(QStringLiteral("7805"));
        setzeFokus(konto->edBezeichnung);
        tippe(QStringLiteral("Sonstige Spenden"));
        setzeFokus(konto->edKtonr);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        liste->parentWidget()->close();
        QApplication::processEvents();
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"22012026", "3", "K1", "7805", "2700", "50", "", "Spende"});
        EXPECT_EQ(ui.services.Pending(), 0);
        d->close();
        QApplication::processEvents();
        EXPECT_EQ(saldo("7805"), betrag("50"));

        // picked again: the check's protocol, and the window names the account beside the result;
        // "Anzeigen" prints the protocol on its form through the print dialog
        QString titel, anzahl;
        const QString pdf = tmp.file(QStringLiteral("protokoll.pdf"));
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* form) {
            auto* p = static_cast<TfmProtokollD*>(form);
            titel = p->meTitel->toPlainText();
            anzahl = p->edAnz->text().trimmed();
            {
                const auto zurueck = druckNachDatei(pdf, dfPDF);
                QTest::mouseClick(p->nbOk, Qt::LeftButton);
                QApplication::processEvents();
            }
            QTest::mouseClick(p->nbCancel, Qt::LeftButton);
        });
        aktiv(f);
        waehlen();
        EXPECT_EQ(ui.services.Pending(), 0) << "the protocol was shown";
        EXPECT_EQ(titel, QStringLiteral("Überprüfung der BWA-Stammdaten"));
        EXPECT_EQ(anzahl, QStringLiteral("1"));
        ASSERT_TRUE(QFileInfo::exists(pdf)) << "the protocol was printed";
        const QString gedruckt = qktest::PdfText(pdf);
        ohneDruckfehler(gedruckt, "Protokoll");
        zeilenStehen(gedruckt, {R"(Überprüfung der BWA-Stammdaten)", R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d\s+.*7805)"}, "Protokoll");
        EXPECT_TRUE(f->lbOhneZeile->isVisibleTo(f));
        EXPECT_EQ(f->lbOhneZeile->text(),
                  QStringLiteral("Keiner Zeile der Gliederung zugeordnet und in der Auswertung nicht enthalten: 7805 Sonstige Spenden"));
        // "Drucken": the result on the evaluations' standard form through the print dialog.
        const QString ergebnis = tmp.file(QStringLiteral("auswertung.pdf"));
        {
            const auto zurueck = druckNachDatei(ergebnis, dfPDF);
            QTest::mouseClick(f->nbDruck, Qt::LeftButton);
            QApplication::processEvents();
        }
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo::exists(ergebnis)) << "the result was not printed";
        const QString ergebnisText = qktest::PdfText(ergebnis);
        ohneDruckfehler(ergebnisText, "Auswertung");
        // The window's evaluation with its lines; no revenue was booked, and the expense on the
        // account of no line is not in it.
        EXPECT_TRUE(ergebnisText.contains(f->lbAuswertung->text().trimmed())) << f->lbAuswertung->text().toStdString() << "\n"
                                                                           << ergebnisText.toStdString();
        zeilenStehen(ergebnisText, {R"(\b4000 Erlöse 20 %\s+0,00\s+0,00)", R"(\b5000 Wareneinkauf 20 %\s+0,00\s+0,00)"}, "Auswertung");
        EXPECT_FALSE(ergebnisText.contains(QStringLiteral("7805"))) << ergebnisText.toStdString();
        f->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The stored structure lines that hold the account, in every structure of the client.
int strukturZeilenMitKonto(int32_t kontoID, bool entfernen = false)
{
    int n = 0;
    for (const TEAGliederungEx::TRootInfo& r : TEAGliederungEx::AlleRoots()) {
        TBaseEAGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.SetKeyRootIDKontoID(r.id, kontoID), z.GetPB()->Curr(); z.GetPB()->status() == 0;
             z.SetKeyRootIDKontoID(r.id, kontoID), z.GetPB()->Curr()) {
            ++n;
            if (!entfernen)
                break;
            z.GetPB()->Remove();
            if (z.GetPB()->status() != 0)
                break;
        }
    }
    return n;
}

// A client whose settlement account of subsequent open-item assignments stands in no structure
// (as an older client's) finds it in its basis structure after its next opening, where the
// balance sheet sums it.
TEST_F(ErsterTag, TheSettlementAccountComesIntoTheBasisStructureWhenTheClientIsOpened)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    int32_t konto = 0;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  TBaseFirma f;
                  f.GetPB()->SetStatusFilter({4, 9});
                  f.SetKeyID(0);
                  f.GetPB()->Curr();
                  ASSERT_EQ(f.GetPB()->status(), 0);
                  konto = f.fOPZusKonto_ID;
                  ASSERT_NE(konto, 0);
                  ASSERT_GT(strukturZeilenMitKonto(konto), 0) << "the new client's basis holds it from its template";
                  gebucht([&] { strukturZeilenMitKonto(konto, true); });
                  ASSERT_EQ(strukturZeilenMitKonto(konto), 0);
              }),
              0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  EXPECT_EQ(strukturZeilenMitKonto(konto), 1) << "stored in the basis, once";
                  TEAGliederungEx basis;
                  basis.NoSyncAfterLoad = true;
                  ASSERT_TRUE(basis.Laden(gtBasis, 1));
                  const TEAGliederungEx* zeile = basis.SearchByKontoID(konto);
                  ASSERT_NE(zeile, nullptr);
                  EXPECT_FALSE(zeile->IstInGeloeschte());
                  EXPECT_EQ(zeile->Rec().fRoot_ID, basis.Rec().fID);
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An installation that copied the standard templates before they carried their mark: the next
// start gives each the shipped template's mark, so they are listed as standard templates again.
// The user's own lines stay; a folder holding another template and one carrying its mark already
// are left as they are.
TEST_F(ErsterTag, TheStartMarksTheStandardTemplatesAnOlderInstallationCopiedWithoutTheirMark)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString std = tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/Import/FBSTDGLD/"));
    const auto ohneMarke = [](QStringList zeilen) {
        zeilen.removeIf([](const QString& z) { return z.startsWith(QLatin1String("IstStandard=")); });
        return zeilen;
    };
    // Without the mark, the key's line replaced.
    const auto ohneMarkeMit = [&](const QStringList& z, const QString& zeile) {
        QStringList r = ohneMarke(z);
        const QString schluessel = zeile.left(zeile.indexOf(u'=') + 1);
        for (QString& l : r)
            if (l.startsWith(schluessel))
                l = zeile;
        return r;
    };
    const struct {
        const char* ordner;
        std::function<QStringList(const QStringList&)> installiert;
        bool markiert; // after the start; else the folder's Info.ini stays as installed
    } faelle[] = {
        // Copied before the mark, its description changed by the user.
        {"1DB67285-858B-47B0-8A92-D015DA3C1C77",
         [&](const QStringList& z) { return ohneMarkeMit(z, QStringLiteral("Bezeichnung=Basis des Büros")) << QStringLiteral("Eigenes=1"); },
         true},
        // A mark that is none.
        {"5C0E2B6A-3F41-4D8E-9B7C-2A64D1E0F3B8",
         [&](const QStringList& z) { return ohneMarke(z) << QStringLiteral("IstStandard=FALSCH"); }, true},
        // Another template in the folder of a shipped one.
        {"0516C928-D5F2-4229-AD7A-407FB61F6FC9_A",
         [&](const QStringList& z) { return ohneMarkeMit(z, QStringLiteral("GUID={AAAAAAAA-0000-4000-8000-000000000050}")); }, false},
        // Marked already.
        {"E747B69D-9504-4AEE-883C-7C1C058B89DC_A", [](const QStringList& z) { return z; }, false},
    };
    QMap<QString, QStringList> vorher, geliefert;
    for (const auto& f : faelle) {
        const QString ini = std + QLatin1String(f.ordner) + QStringLiteral("/Info.ini");
        ASSERT_TRUE(QFileInfo::exists(ini)) << f.ordner;
        geliefert[QLatin1String(f.ordner)] = EAFormatDateiLesen(ini);
        ASSERT_TRUE(geliefert[QLatin1String(f.ordner)].filter(QStringLiteral("IstStandard=")).size() == 1) << "shipped with its mark";
        vorher[QLatin1String(f.ordner)] = f.installiert(geliefert[QLatin1String(f.ordner)]);
        EAFormatDateiSchreiben(ini, vorher[QLatin1String(f.ordner)]);
    }
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const TEAGliederungSyncMgr mgr;
                  for (const QString& guid : {StdGliederungen::kBasisStandard, StdGliederungen::kBasisHGB}) {
                      const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, QString(), false);
                      ASSERT_NE(item, nullptr) << guid.toStdString();
                      EXPECT_TRUE(item->Standard);
                  }
              }),
              0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ordner);
        const QStringList jetzt = EAFormatDateiLesen(std + QLatin1String(f.ordner) + QStringLiteral("/Info.ini"));
        const QStringList& alt = vorher[QLatin1String(f.ordner)];
        if (!f.markiert) {
            EXPECT_EQ(jetzt, alt);
            continue;
        }
        const QString marke = geliefert[QLatin1String(f.ordner)].filter(QStringLiteral("IstStandard=")).value(0);
        EXPECT_EQ(jetzt.filter(QStringLiteral("IstStandard=")), QStringList {marke});
        EXPECT_EQ(ohneMarke(jetzt), ohneMarke(alt)) << "every other line as the user left it";
    }
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An installation whose folders are spelt in another case (copied from Windows): the start finds
// them and brings missing shipped files into them, never a second folder of the same name beside
// them, so no template is listed twice. Files the installation has stay as they are. First a
// template's folder in another case, then the standard templates' folder as well.
TEST_F(ErsterTag, TheStartBringsTheStandardDataIntoInstalledFoldersSpeltInAnotherCase)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString import = tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/Import/"));
    const QString vorlage = QStringLiteral("1DB67285-858B-47B0-8A92-D015DA3C1C77");
    const auto gleichNamig = [](const QString& in, const QString& name) {
        return QDir(in).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QRegularExpression(
            QStringLiteral("^%1$").arg(QRegularExpression::escape(name)), QRegularExpression::CaseInsensitiveOption));
    };
    for (const QString& stdName : {QStringLiteral("FBSTDGLD"), QStringLiteral("FbStdGld")}) {
        SCOPED_TRACE(stdName.toStdString());
        if (!QFileInfo(import + stdName).isDir())
            ASSERT_TRUE(QDir(import).rename(QStringLiteral("FBSTDGLD"), stdName));
        const QString std = import + stdName + u'/';
        if (!QFileInfo(std + vorlage.toLower()).isDir())
            ASSERT_TRUE(QDir(std).rename(vorlage, vorlage.toLower()));
        const QString ordner = std + vorlage.toLower() + u'/';
        // A shipped file the installation lost comes back into its folder; one the user changed stays his.
        ASSERT_TRUE(QFile::remove(ordner + QStringLiteral("gld.txt")));
        QStringList info = EAFormatDateiLesen(ordner + QStringLiteral("Info.ini"));
        info << QStringLiteral("Eigenes=1");
        EAFormatDateiSchreiben(ordner + QStringLiteral("Info.ini"), info);
        wiederAnmeldenErwarten();
        EXPECT_EQ(starten([&](TfmMainFibu&) {
                      const TEAGliederungSyncMgr mgr;
                      // One entry per shipped template folder, whatever its case.
                      QMap<QString, int> jeOrdner;
                      for (const TEAGldSyncItem& it : mgr.Liste())
                          if (it.Standard) {
                              QFileInfo o(QDir::cleanPath(it.Ordner));
                              if (o.fileName().compare(QLatin1String("Main"), Qt::CaseInsensitive) == 0)
                                  o = QFileInfo(o.path());
                              ++jeOrdner[o.fileName().toUpper()];
                          }
                      EXPECT_EQ(jeOrdner.value(vorlage), 1);
                      for (auto it = jeOrdner.cbegin(); it != jeOrdner.cend(); ++it)
                          EXPECT_EQ(it.value(), 1) << it.key().toStdString();
                  }),
                  0);
        EXPECT_EQ(gleichNamig(import, QStringLiteral("FBSTDGLD")), QStringList {stdName});
        EXPECT_EQ(gleichNamig(std, vorlage), QStringList {vorlage.toLower()});
        EXPECT_TRUE(QFileInfo::exists(ordner + QStringLiteral("gld.txt")));
        EXPECT_EQ(EAFormatDateiLesen(ordner + QStringLiteral("Info.ini")), info);
    }
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The user's answers while every menu entry is tried: each dialog and message is written down,
// a question is declined (Cancel, else No), a modal window is cancelled, a file or print dialog is
// left without a choice. So no entry changes the books the sweep does not mean it to.
class TMenueRundgangUi : public TScriptedUiServices {
public:
    QStringList gesehen;
    // While the sweep closes what an entry opened: changes are dropped (No), not kept open.
    bool schliessen = false;
    // Looks at each modal window as it stands before it is cancelled.
    std::function<void(QWidget*)> ansehen;

    int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpCtx) override
    {
        gesehen << MsgDlgTypeName(type) + QStringLiteral(": ") + msg;
        const int antwort = (schliessen && (buttons & MsgBtn(mbNo))) ? mrNo
            : (buttons & MsgBtn(mbCancel))                          ? mrCancel
            : (buttons & MsgBtn(mbNo))                              ? mrNo
                                                                    : mrOk;
        ExpectMessage(msg, antwort);
        return TScriptedUiServices::MessageDlg(msg, type, buttons, helpCtx);
    }
    int MessageBox(const QString& text, const QString& caption, unsigned flags) override
    {
        gesehen << QStringLiteral("Box: ") + text;
        const unsigned art = flags & 0xF;
        return art == MB_YESNO ? IDNO : (art == MB_OKCANCEL || art == MB_YESNOCANCEL) ? IDCANCEL : IDOK;
    }
    void RunModal(TFormBase* form) override
    {
        const QString name = form->objectName().isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : form->objectName();
        gesehen << QStringLiteral("Modal: ") + name;
        ExpectModal(name, [this](TFormBase* f) {
            if (ansehen && !schliessen) {
                QApplication::processEvents();
                ansehen(f);
            }
            // a dialog may take its time to go (the information shrinks away first)
            const QPointer<TFormBase> g(f);
            f->SetModalResult(mrCancel);
            QTest::qWaitFor([g] { return !g || !g->isVisible() || g->ModalResult() != mrNone; }, 5000);
        });
        TScriptedUiServices::RunModal(form);
    }
    bool FileDialog(TFileDialogRequest& request) override
    {
        gesehen << QStringLiteral("Datei: ") + request.title;
        return false;
    }
    bool PrintDialog(QPrinter*, QWidget*) override
    {
        gesehen << QStringLiteral("Drucken");
        return false;
    }
};

// The visible, enabled entries of the main menu, as the user finds them, with their menu path.
void menueEintraege(QMenu* menue, const QString& pfad, QList<QPair<QString, QAction*>>& eintraege)
{
    for (QAction* a : menue->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        const QString hier = pfad + QStringLiteral(" / ") + QString(a->text()).remove(u'&');
        if (a->menu())
            menueEintraege(a->menu(), hier, eintraege);
        else if (!a->objectName().isEmpty())
            eintraege << qMakePair(hier, a);
    }
}

// What each entry of the main menu does when the new user chooses it on his first day: the
// window it opens ("Fenster": inside the main window, "Eigen": a window of its own, "Modal": a
// dialog, each with the window's name), the message or file dialog it answers with, or
// "nicht verfügbar" for a function that comes with a later version and says so. The evaluation entries open their list's window (see
// below) and are not listed.
struct TMenueErwartung {
    const char* eintrag;
    const char* ergebnis;
};
const TMenueErwartung menueErwartungen[] = {
    {"miBuchungserfassung", "Eigen: fmBuchenD"},
    {"miBuchenBuchungenverarbeiten", "Modal: fmVerarbeiten"},
    {"miBuchenBankautomatik", "Fehler: Sie müssen zuerst eine Hausbank anlegen."},
    {"miBuchenEroeffnungsbuchungen", "Fenster: fmEBB"},
    {"miBuchenBudgeterfassenGuV", "Fenster: fmBudgetB"},
    {"miBuchenBudgeterfassenBilanz", "Fenster: fmBudgetBestandB"},
    {"miBuchenFremdwaehrungsbewertung", "Modal: fmFremwBewertungWarnung"},
    {"acBJWechselJuengstes", "Buchungsjahr bleibt"},
    {"acBuchungsjahrWechsel", "Eigen: QComboBoxPrivateContainer"},
    {"acBJBelegdatumssperre", "Modal: fmBuchungsjahrD"},
    {"acBuchungsjahrNeu", "Modal: fmBuchungsjahrD"},
    {"miStammdatenFirmendatenBuchungsjahrEditor", "Modal: fmBuchungsjahrEditorD"},
    {"miFakturierungKundenRechnungen", "Fenster: fmEAOPHeaderKuB"},
    {"miFakturierungKundenVorlagen", "Fenster: fmEAOPHeaderKuVorlageB"},
    {"acFakturierungKundenAngebote", "Fenster: fmEAOPHeaderKuAngebotB"},
    {"miFakturierungLieferantenRechnungen", "Fenster: fmEAOPHeaderLiB"},
    {"miFakturierungLieferantenVorlagen", "Fenster: fmEAOPHeaderLiVorlageB"},
    {"miFakturierungArtikel", "Fenster: fmArtikelB"},
    {"miFakturierungWarengruppe", "Fenster: fmWarengruppeB"},
    {"miFakturierungMengeneinheit", "Fenster: fmMengeneinheitB"},
    {"miRechnungstexte", "nicht verfügbar"},
    {"miFakturierungRechnungsformulare", "nicht verfügbar"},
    {"miAuswertungenKundenForderungsabzinsung", "Modal: fmForderungsabzinsung"},
    {"miAuswertungenKundenEinziehungsvorschlaege", "Fenster: fmEinziehungsvorschlagB"},
    {"miAuswertungenKundenMahnwesen", "Fenster: fmMahnungB"},
    {"miAuswertungenKundenRechnungen", "Eigen: fmDruckenRechnungD"},
    {"miAuswertungenLieferantenZahlungsvorschlaege", "Fenster: fmZahlungsvorschlagB"},
    {"miAuswertungenLieferantenWareneingangsbuch", "Eigen: fmDruckenWareneingangsbuchD"},
    {"miAuswertungenJournaleJournalsuche", "Fenster: fmJournalSuche"},
    {"miAuswertungenJournaleBelegnummernpruefung", "Fenster: fmBelegnummernpruefung"},
    {"acAuswertungenSachGLD", "Modal: fmEAGldBerichtZeileD"},
    {"miAuswertungenGuVBilanzGliederungsexport", "Eigen: fmErwGliederungWordExport"},
    {"miAuswertungenSonstigeAuswertungenFreieListendrk", "nicht verfügbar"},
    {"miStammdatenKundenKundenstamm", "Fenster: fmKundeB"},
    {"miStammdatenKundenBereiche", "Fenster: fmKUBereichB"},
    {"miStammdatenKundenZahlungsbedingungen", "Fenster: fmKUZahlungsbedingungB"},
    {"miStammdatenKundenBranchen", "Fenster: fmKUBrancheB"},
    {"miStammdatenKundenGebiete", "Fenster: fmKUGebietB"},
    {"miStammdatenKundenGruppen", "Fenster: fmKUGruppeB"},
    {"miKUMahnart", "Fenster: fmKUMahnartB"},
    {"miStammdatenKundenLieferbedingungen", "Fenster: fmKULieferbedingungB"},
    {"miKUVersandart", "Fenster: fmKUVersandartB"},
    {"miStammdatenKundenTouren", "Fenster: fmTourB"},
    {"miStammdatenKundenPreislisten", "Fenster: fmPreislisteB"},
    {"miStammdatenKundenKonzernkundenUmsatz", "Fenster: fmKonzernKundenUmsatzB"},
    {"miStammdatenKundenVertreter", "Fenster: fmVertreterB"},
    {"miMassMessageEinstellungen", "Modal: fmAusgabeTree"},
    {"miStammdatenLieferantenLieferantenstamm", "Fenster: fmLieferantB"},
    {"miStammdatenLieferantenBereiche", "Fenster: fmLIBereichB"},
    {"miStammdatenLieferantenZahlungsbedingungen", "Fenster: fmLIZahlungsbedingungB"},
    {"miStammdatenLieferantenBranchen", "Fenster: fmLIBrancheB"},
    {"miStammdatenLieferantenGebiete", "Fenster: fmLIGebietB"},
    {"miStammdatenLieferantenGruppen", "Fenster: fmLIGruppeB"},
    {"miStammdatenLieferantenZahlgruppen", "Fenster: fmLIMahnartB"},
    {"miStammdatenLieferantenLieferbedingungen", "Fenster: fmLILieferbedingungB"},
    {"miStammdatenLieferantenVersandart", "Fenster: fmLIVersandartB"},
    {"miStammdatenLieferantenKonzernlieferantenUmsatz", "Fenster: fmKonzernLieferantenUmsatzB"},
    {"miStammdatenSachkontenSachkontenstamm", "Fenster: fmSachkontoB"},
    {"miStammdatenSachkontenMwstBereiche", "Fenster: fmMwstBereichB"},
    {"miStammdatenSachkontenUVADetails", "Fenster: fmUVADetailB"},
    {"miStammdatenSachkontenLieferarten", "Fenster: fmLieferartB"},
    {"miStammdatenSachkontenLieferartenNation", "Fenster: fmLieferartNationB"},
    {"miStammdatenSachkontenMwstProzentsaetze", "Fenster: fmMwstProzentB"},
    {"miStammdatenSachkontenMwstSammelkonten", "Fenster: fmMwstSammelkontoB"},
    {"acAbgrenzungsoptionen", "Fenster: fmAbgrenzungsoptionB"},
    {"miStammdatenSachkontenSelbstbemessungskennzeichen", "Fenster: fmSelbstbemB"},
    {"miStammdatenSachkontenDienstleistungsartenOenb", "Fenster: fmOeNBLeistungsartB"},
    {"miStammdatenSachkontenKonzernsachkonten", "Fenster: fmKonzernsachkontoB"},
    {"miStammdatenSachkontenBankautomatikVorlagen", "Fehler: Sie müssen zuerst eine Hausbank anlegen."},
    {"acBankautomatikVorlangenGruppen", "Fenster: fmZEGruppeB"},
    {"miStammdatenSachkontenBilanzen", "Fenster: fmBilanzKopfB"},
    {"miStammdatenSachkontenGuV", "Fenster: fmGuVKopfB"},
    {"miStammdatenSachkontenKennzahlen", "Fenster: fmKennzahlenKopfB"},
    {"miStammdatenSachkontenGliederungsexport", "Fenster: fmErwGliederungExportB"},
    {"miStammdatenTabellenallgemeinAdressenallgemein", "Fenster: fmAdresseB"},
    {"miStammdatenTabellenallgemeinWaehrungen", "Fenster: fmWaehrungB"},
    {"miStammdatenTabellenallgemeinBelegarten", "Fenster: fmBelegartB"},
    {"miStammdatenTabellenallgemeinFinanzaemter", "Fenster: fmFinanzamtB"},
    {"miStammdatenTabellenallgemeinPostleitzahlen", "Fenster: fmPlzB"},
    {"miStammdatenTabellenallgemeinBanken", "Fenster: fmBankB"},
    {"miStammdatenTabellenallgemeinNationen", "Fenster: fmNationB"},
    {"miStammdatenTabellenallgemeinSprachen", "Fenster: fmSpracheB"},
    {"miStammdatenTabellenallgemeinAnreden", "Fenster: fmAnredeB"},
    {"miStammdatenTabellenallgemeinAbteilungen", "Fenster: fmAbteilungB"},
    {"miStammdatenTabellenAllgemeinSEPAVerwendungszweckOptionen", "Fenster: fmVZOptionenB"},
    {"miStammdatenTabellenallgemeinArchivbelegKategorien", "Fenster: fmBARelationKategorieB"},
    {"miStammdatenFirmendatenFirmenstamm", "Modal: fmFirmaD"},
    {"miStammdatenFirmendatenBuchungsjahr", "Fenster: fmBuchungsjahrB"},
    {"miStammdatenFirmendatenHausfinanzamt", "Fenster: fmHausfinanzamtB"},
    {"miStammdatenFirmendatenHausbanken", "Fenster: fmHausbankB"},
    {"miStammdatenSystemeinstellungenVorbildadresse", "Modal: fmMandantVorbildAdresseD"},
    {"miStammdatenSystemeinstellungenBenutzer", "Fenster: fmBenutzerB"},
    {"miStammdatenSystemeinstellungenMandanten", "Fenster: fmMandantB"},
    {"miStammdatenSystemeinstellungenDiverseEinstellungen", "Modal: fmSystemeinstellungD"},
    {"miSteuernundMeldungenSteuerprotokolleUVAUebersicht", "Fenster: fmUVAB"},
    {"miSteuernundMeldungenSteuerprotokolleAlleUIDNrPr", "Modal: fmUIDNrBatchCheckMsg"},
    {"acAuswertungenE1a", "Eigen: fmDruckenE1AD"},
    {"miSteuernundMeldungenSteuermeldungenFOnXMLUebClickmiSteuernundM", "Fenster: fmXMLBrowserD"},
    {"miSteuernundMeldungenSteuermeldungenDataboxeins", "Eigen: fmFONDataboxB"},
    {"miKostenrechnungKostenerfassungBuchen", "Fenster: fmKoreJournalB"},
    {"miKostenrechnungKostenerfassungKalkBuchungsregeln", "Eigen: fmKoreFormelB"},
    {"miKostenrechnungKostenerfassungUmlegenKstKst", "Eigen: fmUmlegenB"},
    {"miKostenrechnungKostenerfassungUmlegenVorlagen", "Eigen: fmUmlegenVorlageB"},
    {"miKostenrechnungKostenerfassungWaelzenKstKtr", "Eigen: fmWaelzenB"},
    {"miKostenrechnungKostenerfassungWaelzenVorlagen", "Eigen: fmWaelzenVorlageB"},
    {"miKostenrechnungKostenerfassungZeitraumKopieren", "Eigen: fmUWKopieren"},
    {"miKostenrechnungKostenerfassungBerechnen", "Modal: fmAutoKore"},
    {"acKoartSaldoExport", "nicht verfügbar"},
    {"acAuswertungEAKostenstellen", "Modal: fmEAGldBerichtZeileD"},
    {"miKostenrechnungKoreBudgetverwaltenBudgeterfassen", "Eigen: fmKoreBudget"},
    {"miKostenrechnungKoreBudgetverwaltenBudgetbuchen", "Eigen: fmKoreBudgetAdd"},
    {"miKostenrechnungKoreBudgetverwaltenBudgetkopieren", "Information: Kein Vorjahr vorhanden!"},
    {"miKostenrechnungKoreBudgetverwaltenBudgetErhoehen", "Information: Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisiert ändern!"},
    {"acKoreBudgetAufteilungsartAendern", "Information: Erstellen Sie bitte unbedingt eine Sicherung bevor Sie das Budget automatisiert ändern!"},
    {"miKostenrechnungKoreBudgetVerwaltenBudgetneuAufteilen", "Bestätigen: Alle Budgets, die nach Saldo, Budget Vorjahr oder Umsatz Vorjahr aufgeteilt sind, neu aufteilen?"},
    {"miKostenrechnungKoreBudgetverwaltenBudgetNeu", "Information: Das aktuelle Buchungsjahr führt das Kore-Budget in den Monatssalden: bitte \"Budget erfassen...\" verwenden."},
    {"miKostenstelle", "Fenster: fmKostenstelleB"},
    {"Kostentraeger", "Fenster: fmKostentraegerB"},
    {"miKostenart", "Fenster: fmKostenartB"},
    {"miKostenrechnungStammdatenProfitcenter", "Fenster: fmProfitcenterB"},
    {"miKostenrechnungStammdatenSummenkostenstellen", "Fenster: fmSuKstKopfB"},
    {"miBWASammKostenrechnungSummenkostenstellen", "Fenster: fmBaseEAGliederungB8"},
    {"miKostenrechnungStammdatenSummenkostentraeger", "Fenster: fmSuKtrKopfB"},
    {"miKostenrechnungStammdatenKostenartengliederungen", "Fenster: fmKoartKopfB"},
    {"miHierarchie", "Fenster: fmHierarchieB"},
    {"miKostenrechnungStammdatenZusatzfeld1", "Fenster: fmKoreZusatzfeld1B"},
    {"miKostenrechnungStammdatenZusatzfeld2", "Fenster: fmKoreZusatzfeld2B"},
    {"acKoreZusatzfeld3", "Fenster: fmKoreZusatzfeld3B"},
    {"acKoreZusatzfeld4", "Fenster: fmKoreZusatzfeld4B"},
    {"miBWAAuswertungenRP", "Eigen: fmEAGldAuswResult"},
    {"miBetriebswirtschaftlicheAuswertungenAuswertungBA", "Fenster: fmBelegnummernpruefungBenford"},
    {"acBWALSEDruck", "Eigen: fmLSEAusgabe"},
    {"miBWAStFinanzbuchhaltungBasisgliederungSachkonten", "Eigen: fmEAKontozuordnungEdit2D"},
    {"miBWAStFinanzbuchhaltungGuVKERF", "Fenster: fmBaseEAGliederungB2"},
    {"miBWAStFinanzbuchhaltungBilanz", "Fenster: fmBaseEAGliederungB3"},
    {"miBWAStFinanzbuchhaltungKennzahlen", "Fenster: fmBaseEAGliederungB1"},
    {"miBWAStFinanzbuchhaltungSAGuV", "Fenster: fmBaseEAGliederungB11"},
    {"miBWAStFinanzbuchhaltungSABilanz", "Fenster: fmBaseEAGliederungB12"},
    {"miBWASammKostenrechnungBasisgliederungKostenarten", "Eigen: fmEAKostenartBasiszuordnungEdit2D"},
    {"miBWASammKostenrechnungGuVKERF", "Fenster: fmBaseEAGliederungB2K"},
    {"miBWASammKostenrechnungKennzahlen", "Fenster: fmBaseEAGliederungB1K"},
    {"miBWASammKostenrechnungKostenartengliederungen", "Fenster: fmBaseEAGliederungB7"},
    {"miBWASammKostenrechnungSummenkostentraeger", "Fenster: fmBaseEAGliederungB9"},
    {"miBWASammKostenrechnungSummenprofitcenter", "Fenster: fmBaseEAGliederungB10"},
    {"miBWASammFormulargestaltungFormularlayout", "Fenster: fmEAAuswertungB"},
    {"miBWASammFormulargestaltungSpaltendefinitionen", "Eigen: fmEAGldSpaltendefinitionB"},
    {"miBWASammFormulargestaltungFormatierungenZeilen", "Fenster: fmEAFormatierungReihenB"},
    {"miBWASammFormulargestaltungFormatierungenSpalten", "Fenster: fmEAFormatierungSpaltenB"},
    {"miBWASammFormulargestaltungFormatierungBasisformat", "Modal: fmEAFormatierungD"},
    {"miBWASammDatenTestDatenSalden", "Fenster: fmSaldoCacheEditor"},
    {"miBWASammDatenTestDatenBudget", "Fenster: fmSaldoCacheBudgetEditor"},
    {"miBWASammDatenTestDatenAfa", "Fenster: fmSaldoCacheAfAEditor"},
    {"miBWASammDatenTestUmbuchen", "Fenster: fmSaldoCacheUmbuchungB"},
    {"miBWASammTestsonstigesFormelsammlung", "Fenster: fmEAFormelnB"},
    {"miBWASammTestsonstigesKennzahlenauswertungen", "Eigen: fmEAGldAuswertungB"},
    {"miBWASammTestsonstigesTeeTest", "nicht verfügbar"},
    {"miBWASammTestsonstigesExportallerSTDGliederungen", "Warten"},
    {"miBWASammTestsonstigesRootGUIDsneuvergeben", "Bestätigen: Achtung! Nur in kopierten Mandanten ausführen! Vorher Mandant SICHERN! Fortfahren?"},
    {"miBWASammTestsonstigesBWAAllesLoeschen", "Bestätigen: Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen?"},
    {"miBWASammTestsonstigesBackup", "Datei: BWA Backup"},
    {"miBWASammTestsonstigesRestore", "Datei: BWA Restore"},
    {"E1Import1", "Datei: E1 Import"},
    {"miBWASammToolsUebersichtVorlagen", "Modal: fmEAGldSyncAuswahl"},
    {"miBWASammToolsSpaltensimulator", "Eigen: fmEAGldSpaltenSimulator"},
    {"acBWALSEMerkmale", "Fenster: fmLSEMerkmalB"},
    {"acBWALSEMerkmaleDyn", "Fenster: fmLSEMerkmalDynB"},
    {"acBWALSEMerkmaleSach", "nicht verfügbar"},
    {"miAnlagenbuchhaltungAnlagegueterverwalten", "Fenster: fmAnlagegutB2"},
    {"acAbschreibungVerbuchen", "Fehler: Abschreibungskonto für GWG fehlt in den AfA-Einstellungen!"},
    {"miAnlagenbuchhaltungStammdatenKategorien", "Fenster: fmAFAKategorieB"},
    {"miAnlagegruppen1", "Fenster: fmAnlageGruppeB"},
    {"miAnlagegruppen2", "Fenster: fmAnlageGruppeB"},
    {"miAnlagegruppen3", "Fenster: fmAnlageGruppeB"},
    {"miAnlagegruppen4", "Fenster: fmAnlageGruppeB"},
    {"acAFAEinsgtellungen", "Modal: fmAfaEinstellungenD"},
    {"miStammdatenSpender", "Fenster: fmSpenderB"},
    {"Finanzonline1", "Modal: fmFONSpenden"},
    {"miExtrasDatenbankSichern", "Modal: fmDBSichernD"},
    {"miExtrasDatenbankSchnellSichern", "Modal: fmDBSichernD"},
    {"miExtrasDatenbankSchnellSichernundalsEmail", "Modal: fmDBSichernD"},
    {"miExtrasDatenbankRuecksichern", "Modal: fmDBRuecksichernD"},
    {"miExtrasDatenbankSchnellRuecksichern", "Fehler: Datei "},
    {"miExtrasDatenbankSichernalleMandanten", "Modal: fmAlleMandantenJobsSichernD"},
    {"miExtrasDatenbankPruefen", "Modal: fmDBPruefenD"},
    {"miExtrasDatenbankRegelmaessigPruefen", "Desktop: /"},
    {"miExtrasDatenbankPruefenalleMandanten", "Modal: fmDBPruefenAlleMandantenD"},
    {"miExtrasDatenbankStatistik", "Fenster: fmDBStatistikB"},
    {"acDBMerkmale", "Modal: fmDBMerkmalB"},
    {"miExtrasExportAllgemein", "Fenster: fmExportB"},
    {"miExtrasExportBMD5x", "Modal: fmBMDExportD"},
    {"miExtrasExportBMDNTCSBilanz", "Modal: fmBMDNTCSExportD"},
    {"miExtrasExportBMDBuchungen", "Datei: Export nach..."},
    {"miExtrasExportBraxJournalMitKore", "Datei: Export nach..."},
    {"miExtrasExportSalden", "Modal: fmErwSaldenExportD"},
    {"miExtrasExportGDPdUExport", "Eigen: fmGDPdUExport"},
    {"miExtrasExportPortside", "Modal: fmLurekExport"},
    {"miExtrasExportStammdatenAllefuerFibu", "Modal: fmExport"},
    {"miExtrasExportStammdatenAllefuerVozi", "Modal: fmDateiauswahlD"},
    {"miExtrasExportStammdatenKundenfuerVozi", "Modal: fmDateiauswahlD"},
    {"miExtrasExportStammdatenLieferantenfuerVozi", "Modal: fmDateiauswahlD"},
    {"miExtrasImportAllgemein", "Fenster: fmImportB"},
    {"miExtrasImportausVeltaraFibu", "Datei: Import Bewegungsdaten aus Fibu"},
    {"miExtrasImportausVeltaraVozi", "Datei: Import Bewegungsdaten aus Veltara-VOZI"},
    {"miExtrasImportausLohnverrechnung", "nicht verfügbar"},
    {"miExtrasImportmitVeltaraSchnittstelle", "Datei: Import Bewegungsdaten mit Veltara-Schnittstelle"},
    {"mifuerBMDFIBU", "Modal: fmVtlImportD"},
    {"miausBMDLohnverrechnung", "nicht verfügbar"},
    {"miausRZLLohnverrechnung", "nicht verfügbar"},
    {"miausSWSLohnverrechnung", "nicht verfügbar"},
    {"miausSWSKoreSplitLohnverrechnung", "nicht verfügbar"},
    {"miExtrasImportSammelimport", "Fenster: fmSammelimportB"},
    {"miExtrasImportXML", "Datei: Import XML"},
    {"miEAbernahme", "Modal: fmEAUebernahme"},
    {"miExtrasImportStammdatenVonVeltaraVozi", "Datei: Import Stammdaten von VOZI"},
    {"miExtrasImportStammdatenVonVeltaraFibu", "Modal: fmImport"},
    {"miExtrasImportSonstigeDosVoZiImport", "Modal: fmImport"},
    {"miDosVoZiUeberleitung", "Modal: fmVoziUebernahme"},
    {"miExtrasImportSonstigeDosAfaImport", "nicht verfügbar"},
    {"miImportRechnungen", "Datei: Import Rechnungen"},
    {"acImportFremdwaehrungskurse", "Fehler: http://127.0.0.1:9/stats/eurofxref/eurofxref-daily.xml: Failed to connect"},
    {"miImportNeu", "Modal: fmVtlImportD"},
    {"miExtrasImportFormularverwaltungAlleFormulare", "Fenster: fmFormularB"},
    {"miExtrasImportFormularverwaltungUebersichtslstFrm", "Fenster: fmFormularB"},
    {"miExtrasImportFormularverwaltungFreieListenFrm", "Fenster: fmFormularB"},
    {"miExtrasImportFormularverwaltungAusgabemedien", "Fenster: fmAusgabemediumB"},
    {"miExtrasImportFormularverwaltungUebersetzungen", "Fenster: fmUebersetzungVonTextB"},
    {"miExtrasImportFormularverwaltungUebRichText", "Fenster: fmUebersetzungVonRichTextB"},
    {"miExtrasTVBDatenuebermitteln", "Bestätigen: Damit wird einer Datensicherung mit komprimierten Werten erstellt und"},
    {"miExtrasTVBDateneinlesen", "Fehler: Im Abschnitt [Pfade] der Programmeinstellungen ist kein Ordner \"AutoRuecksicherung\" eingetragen."},
    {"miExtrasTVBDateneinlesentxt", "Datei: Import TVB-Daten von nicht-Veltara-Fibu"},
    {"miExtrasSonstigesArbeitsplatz", "Desktop: xdg-open"},
    {"miExtrasSonstigesBuchungsjahrKopieren", "Modal: fmBuchungsjahrKopieD"},
    {"miExtrasSonstigesKonsolidierungberechnen", "Modal: fmKonsolidierungB"},
    {"miExtrasSonstigesStammdatenloeschen", "Fenster: fmStammdatenLoeschen"},
    {"miExtrasSonstigesRatenBarwertrechner", "Fenster: fmRaten"},
    {"miExtrasSonstigesTaschenrechner", "Modal: fmCalculator"},
    {"miExtrasSonstigesFTPClient", "Datei: "},
    {"miExtrasSonstigesInternetConnectionTest", "Modal: fmInternetConnectionTest"},
    {"miExtrasSonstigesFernoxUeberwachung", "Modal: fmFibuProxyControl"},
    {"miExtrasSonstigesFilter", "Fenster: fmFilterB"},
    {"miExtrasSonstigesCOMServerRegistrieren", "Start: test_appprogram -regserver"},
    {"miExtrasSonstigesBankenZusammenfassen", "Box: Sollen jetzt alle österreichischen Banken mit der selben BLZ zusammengefasst werden?"},
    {"miExtrasSonstigesAnmelden", "Modal: fmAnmeldung"},
    {"miExtrasSonstigesSixSuche", "Modal: fmSixSuche"},
    {"miFinanzplanTest", "Datei finanz.csv"},
    {"miExtrasSonstigesSEPAKonvertierung", "Fenster: fmKtonrAufIBAn"},
    {"miExtrasSonstigesFinanzaemterAktualisieren", "Box: Sollen jetzt alle österreichischen Finanzämter aktualisiert/zusammengefasst werden?"},
    {"miEUOSSHausfinanzmteranlegen", "Modal: fmEUOSS"},
    {"miExtrasSonstigesAlleMandantenkonvertieren", "Bestätigen: ACHTUNG!"},
    {"miBelvumitEDGE", "nicht verfügbar"},
    {"miExtrasSonstigesAlleFragenwiederfreischalten", "Bestätigen: Wollen Sie alle Warnungs- und Frage-Dialoge"},
    {"miExtrasDSGVOPersonenkontenalsgelschtmarkierenOhne", "Bestätigen: Alle Personenkonten, die nicht bebucht wurden"},
    {"miExtrasDSGVOPersonenkontenalsgelschtmarkieren7Jahre", "Bestätigen: Alle Personenkonten, die länger als sieben Jahre"},
    {"miExtrasDSGVOAlsgelschtmarkierteDatenstzelschen", "Bestätigen: Alle Stammdaten die als gelöscht markiert sind"},
    {"miBelegarchivConfig", "Modal: fmBelegarchivConfigD"},
    {"miExtrasAlleVeltaraFinanzbuchhaltungenbeenden", "Fenster: fmAlleProgsBeendenD"},
    {"miInhalt", "Fehler: Die Hilfedatei "},
    {"miHandbuchPDF", "nicht verfügbar"},
    {"miBWAHandbuch", "nicht verfügbar"},
    {"miNeuerungen", "nicht verfügbar"},
    {"miNeuerungenOnline", "nicht verfügbar"},
    {"miAktuelleInfosonline", "nicht verfügbar"},
    {"miEMailExcLog", "Modal: fmDBSicherungFTPD"},
    {"miAktualisieren", "Modal: fmVeltaraAktualisieren"},
    {"miRecheckForUpdate", "nicht verfügbar"},
    {"miPCVisitGastmodulstarten", "nicht verfügbar"},
    {"Info1", "Modal: fmSystemInfoD"},
    {"miExtrasSonstigesAbmelden", "Modal: fmAnmeldung"},
};

// Tries every entry of the main menu one after the other, as the user finds them, each against
// its row of the table: it opens its window or answers with its stated message; none throws,
// fails with an error nobody stated, or does nothing at all. Logging off ends the session: it
// comes last. Answers how many evaluation entries were tried.
// With ansehen, each window an entry opens is handed to it before it goes; the windows it opens
// itself may change what later entries find, so then the table's answers are not checked.
int menueRundgang(TfmMainFibu& main, std::span<const TMenueErwartung> tabelle,
                  const std::function<void(QWidget*)>& ansehen = {})
{
    // The registration of the automation server would start this very process anew.
    QStringList gestartet;
    const auto starterVorher = ComRegistrierungStarten();
    ComRegistrierungStarten() = [&gestartet](const QString& programm, const QStringList& argumente) {
        gestartet << QFileInfo(programm).fileName() + u' ' + argumente.join(u' ');
        return true;
    };
    const auto starterZurueck = qScopeGuard([&] { ComRegistrierungStarten() = starterVorher; });
    // nor may the desktop open what an entry hands it
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
    // a tool that works under the wait window without a word afterwards has still done something
    struct TWartenMerken : TWaitIndicator {
        TWaitIndicator* weiter = nullptr;
        bool gestartet = false;
        void Start() override { gestartet = true; weiter->Start(); }
        void Stop() override { weiter->Stop(); }
        void Init(int64_t low, int64_t high, const QString& text) override { weiter->Init(low, high, text); }
        void Info(int64_t position, const QString& text) override { weiter->Info(position, text); }
        void InfoLazy(const QString& text, int64_t position) override { weiter->InfoLazy(text, position); }
        void EnableAbort() override { weiter->EnableAbort(); }
        void SetBusyCursor() override { weiter->SetBusyCursor(); }
        void RestoreCursor() override { weiter->RestoreCursor(); }
    } warten;
    warten.weiter = SetWaitIndicator(&warten);
    const auto wartenZurueck = qScopeGuard([&warten] { SetWaitIndicator(warten.weiter); });
    QMap<QString, QString> erwartet;
    for (const auto& e : tabelle)
        erwartet.insert(QString::fromUtf8(e.eintrag), QString::fromUtf8(e.ergebnis));
    QSet<QString> versucht;
    int auswertungen = 0;

    QList<QPair<QString, QAction*>> eintraege;
    for (QAction* top : main.mmMain->actions())
        if (top->menu() && top->isVisible() && top->menu() != main.miFavoriten && top->menu() != main.miFenster)
            menueEintraege(top->menu(), QString(top->text()).remove(u'&'), eintraege);
    std::stable_partition(eintraege.begin(), eintraege.end(),
                          [](const auto& e) { return e.second->objectName() != QLatin1String("miExtrasSonstigesAbmelden"); });
    const int32_t jahr = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
    TMenueRundgangUi rundgang;
    rundgang.ansehen = ansehen;
    TUiServices* vorher = SetUiServices(&rundgang);
    const auto zurueck = qScopeGuard([vorher] { SetUiServices(vorher); });
    for (const auto& [pfad, aktion] : eintraege) {
        const QString name = aktion->objectName();
        SCOPED_TRACE((name + QStringLiteral(" [") + pfad + u']').toStdString());
        const QString caption = QString(aktion->text()).remove(u'&');
        const int listenId = aktion->property("ListenId").toInt();
        const QList<QMdiSubWindow*> kinder = main.MdiArea->subWindowList();
        QList<QWidget*> fenster;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                fenster << w;
        rundgang.gesehen.clear();
        gestartet.clear();
        desktop.calls.clear();
        warten.gestartet = false;
        // the logging wait window starts the wait window itself, past the indicator
        const int32_t warteFensterVorher = WaitStartCount;
        const bool adressnummernVorher = InternerAdminAdresseNummer;
        QPointer<QAction>(aktion)->trigger();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QStringList ergebnis = rundgang.gesehen;
        if (warten.gestartet || WaitStartCount != warteFensterVorher)
            ergebnis << QStringLiteral("Warten");
        if (InternerAdminAdresseNummer && !adressnummernVorher)
            ergebnis << QStringLiteral("Adressnummern frei");
        for (QMdiSubWindow* w : main.MdiArea->subWindowList())
            if (!kinder.contains(w) && w->isVisible())
                ergebnis << QStringLiteral("Fenster: ") + (w->widget() ? w->widget()->objectName() : QString());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !fenster.contains(w))
                ergebnis << QStringLiteral("Eigen: ")
                        + (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        for (const QString& g : gestartet)
            ergebnis << QStringLiteral("Start: ") + g;
        for (const QStringList& g : desktop.calls)
            ergebnis << QStringLiteral("Desktop: ") + g.first();
        const QString gezeigt = ergebnis.join(QStringLiteral(" | "));
        if (ansehen) {
            for (QMdiSubWindow* w : main.MdiArea->subWindowList())
                if (!kinder.contains(w) && w->isVisible())
                    ansehen(w);
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && !fenster.contains(w) && !qobject_cast<QMenu*>(w))
                    ansehen(w);
        }

        QString soll;
        if (listenId > 0) {
            // an evaluation opens the window of its list (the single-account sheet its own)
            ++auswertungen;
            soll = QStringLiteral("Eigen: fmBuchhaltungsauswertung") + QString::number(listenId);
            if (!ergebnis.contains(soll) && ergebnis.contains(QStringLiteral("Eigen: fmBuchhaltungsauswertungK")))
                soll = QStringLiteral("Eigen: fmBuchhaltungsauswertungK");
        } else {
            versucht.insert(name);
            soll = erwartet.value(name);
            EXPECT_FALSE(soll.isEmpty()) << "an entry the table does not know; it does: {\"" << name.toStdString()
                                         << "\", \"" << gezeigt.toStdString() << "\"},";
            if (soll == QStringLiteral("nicht verfügbar"))
                soll = QStringLiteral("Information: \"%1\" ist in dieser Version noch nicht verfügbar.").arg(caption);
        }
        if (ansehen) {
            // the table's answers belong to the walk without a viewer
        } else if (name == QLatin1String("acBJWechselJuengstes")) {
            // the youngest year is the current one already: it stays, its entry is marked
            EXPECT_EQ(AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0, jahr);
            EXPECT_TRUE(aktion->isChecked());
        } else if (name == QLatin1String("miInternOneLOCK")) {
            // the test lock of a voucher being booked stands, for everybody, with its text
            QString text;
            EXPECT_FALSE(GlbTaetigkeitsMgr().StdPruefenNoExc(false, taBuchen, nullptr, 12345678, QString(), text, true));
            EXPECT_EQ(text, QStringLiteral("testlock"));
            GlbTaetigkeitsMgr().StdEntsperren(false, taBuchen, nullptr, 12345678);
        } else if (name == QLatin1String("miFinanzplanTest")) {
            // the plan goes into its file without a word
            const QString datei = QDir(ProgExportOrdner).filePath(QStringLiteral("finanz.csv"));
            EXPECT_TRUE(QFileInfo::exists(datei)) << datei.toStdString();
            QFile::remove(datei);
        } else {
            EXPECT_FALSE(ergebnis.isEmpty()) << "the entry did nothing and said nothing";
            EXPECT_TRUE(std::any_of(ergebnis.begin(), ergebnis.end(), [&](const QString& e) { return e.startsWith(soll); }))
                << "expected: " << soll.toStdString() << "\nit did: " << gezeigt.toStdString();
        }
        for (const QString& e : ansehen ? QStringList() : ergebnis)
            EXPECT_TRUE((!e.startsWith(QStringLiteral("Modal: fmMkDBError")) || e.startsWith(soll))
                        && (!e.startsWith(MsgDlgTypeName(mtError)) || e.startsWith(soll)))
                << "an error nobody stated: " << e.toStdString();

        if (name == QLatin1String("miExtrasSonstigesAbmelden"))
            break;
        // what opened goes again before the next entry, its changes dropped, as the user closes
        // it with the window's close button
        rundgang.schliessen = true;
        const qsizetype gesagt = rundgang.gesehen.size();
        for (QMdiSubWindow* w : main.MdiArea->subWindowList())
            if (!kinder.contains(w))
                w->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !fenster.contains(w))
                w->close();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QStringList offen;
        for (QMdiSubWindow* w : main.MdiArea->subWindowList())
            if (!kinder.contains(w) && w->isVisible())
                offen << (w->widget() ? w->widget()->objectName() : QString())
                        + (w->isMinimized() ? QStringLiteral(" (minimised)") : QString());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !fenster.contains(w))
                offen << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        EXPECT_TRUE(offen.isEmpty() || rundgang.gesehen.size() > gesagt)
            << "refuses to close without a word: " << offen.join(QStringLiteral(", ")).toStdString();
        // a window that refuses to close does not stand in the way of the next entry
        for (QMdiSubWindow* w : main.MdiArea->subWindowList())
            if (!kinder.contains(w))
                delete w;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !fenster.contains(w)) {
                w->hide();
                w->deleteLater();
            }
        QApplication::processEvents();
        rundgang.schliessen = false;
        if (!dbMandant) {
            ADD_FAILURE() << "the client was closed";
            break;
        }
    }
    for (const auto& e : tabelle)
        EXPECT_TRUE(versucht.contains(QString::fromUtf8(e.eintrag))) << "not in the menu: " << e.eintrag;
    return auswertungen;
}

// A new user tries every entry of the main menu once, one after the other.
TEST_F(ErsterTag, EveryEntryOfTheMainMenuOpensItsWindowOrSaysWhyNot)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    int auswertungen = 0;
    const int rc = starten([&](TfmMainFibu& main) { auswertungen = menueRundgang(main, menueErwartungen); });
    EXPECT_EQ(rc, 0);
    EXPECT_GT(auswertungen, 50);
}

// The entries the maker's service mode ([Pfade] INTERN) and the in-house administration ([Pfade]
// EV) make reachable besides those of every installation.
// "Warten": a tool that does its work under the wait window and says nothing afterwards.
const TMenueErwartung serviceErwartungen[] = {
    {"miJournalPruefen2Conver", "Eigen: fmJournalKorrekturErgebnis"},
    {"miJournalPruefen2", "Eigen: fmJournalKorrekturErgebnis"},
    {"miBatchExport2013", "Warten"},
    {"miStammdatenKundenTextefuerSaldenbestaetigung", "Modal: fmMahnungText"},
    {"miStammdatenKundenTextefuerBankeinzugsmitteilung", "Modal: fmMahnungText"},
    {"miStammdatenLieferantenTextefuerUeberweisungsmitt", "Modal: fmMahnungText"},
    {"miStammdatenSystemeinstellungenImportErrorCfg", "Modal: fmImportErrorCfg"},
    {"miStammdatenDSGVO", "Warten"},
    {"miBWASammFormulargestaltungBerichte", "Fenster: fmEAGldBerichtB"},
    {"miExtrasDatenbankValidierung", "Fenster: fmTabellenvalidierungB"},
    {"miExtrasExportUmbuchungen", "Fehler: Es existiert keine Belegart für Um- und Nachbuchungen!"},
    {"miExtrasExportAnlagegueterfuerVeltaraAfa", "Datei: Export Anlagegüter für Veltara-Afa"},
    {"miExtrasImportAnlagegueterausVeltaraAfa", "Datei: Import Anlagegüter aus Veltara"},
    {"miexportmk", "Warten"},
    {"miExportRZLStammdatenundBuchungen", "Datei: Export nach..."},
    {"miExtrasExportILF", "nicht verfügbar"},
    {"miExtrasExportFactoringBankExport", "Eigen: fmIntermarketBankExport"},
    {"miExtrasExportWinLine", "Modal: fmDatum"},
    {"miExtrasExportRavoken", "Modal: fmRavokenExport"},
    {"miExtrasExportBrisel", "Modal: fmRavokenExport"},
    {"miExtrasImportOPausBMDFibu", "Datei: Import OP aus BMD-Fibu"},
    {"miExtrasImportSaldenausBMDFibu", "Datei: Import Salden aus BMD-Fibu"},
    {"miExtrasBelegarchiv", "nicht verfügbar"},
    {"miExtrasSonstigesKassaNeuNummerierung", "Fenster: fmKassaNeuNummerierung"},
    {"miEigenVerwaltung", "Fenster: fmEigenverwaltungB"},
    {"miAlleProgramme", "Fenster: fmProgrammSelectB"},
    {"miPrNotizen", "Fenster: fmPrNotizB"},
    {"miWiedervorlageNotizen", "nicht verfügbar"},
    {"miPrIndex", "Fenster: fmPrIndexB"},
    {"miSerienbriefe", "Eigen: fmSerienbrief"},
    {"miEVEMailAdressewarten", "Modal: fmEMailReplace"},
    {"miHomepageBranchen", "Fenster: fmHomepageBrancheB"},
    // outside the maker's own client (mode "Qxr", client 1) the mirror's entries say why they do nothing
    {"miALLEaktivenKundenindieWAWIberleiten", "Information: \"ALLE aktiven Kunden in die VOZI überleiten\" ist nur im eigenen Mandanten"},
    {"miEVmitOTRSSynchronisieren", "Information: \"mit OTRS Synchronisieren\" ist nur im eigenen Mandanten"},
    {"miProgrammteile", "Fenster: fmProgrammteilTree"},
    {"miOnlineSyncTest", "nicht verfügbar"},
    {"miOnlineExport", "nicht verfügbar"},
    {"miInternLeereGlbFormulareLoeschen", "Bestätigen: ACHTUNG!"},
    {"miErzeugeDBInfo", "Information: Datenbank-Informationen wurden in die Datei"},
    {"miErzeugeFormInfo", "Information: Masken-Informationen wurden in die Datei"},
    {"miDumpMenu", "Information: Der Menübaum wurde in die Datei"},
    {"QxrBrowser1", "Eigen: fmQxrMainBrowser"},
    {"miInternKontenNummernkreisAendern", "Modal: fmKontenNummernkreiseAendern"},
    // the entries above ("Batch Export" among them) have printed on three of the program's
    // standard forms, which the client keeps
    {"miExportalleStdDruckformulare", "Information: 3 Standard-Formulare nach"},
    {"miDemodatenExport", "Warten"},
    {"ImportalleStdDruckformularenurRTM1", "Information: 3 Standard-Formulare aus"},
    {"miInternUVAZAhlungCheck", "Bestätigen: „UVAZAhlungCheck“ ändert oder löscht gebuchte Daten."},
    {"miInternClean9999Split", "Bestätigen: „Clean9999Split“ ändert oder löscht gebuchte Daten."},
    {"miInternUVAKonto9999korr", "Bestätigen: „UVA_Konto 9999 korr“ ändert oder löscht gebuchte Daten."},
    // the client has no subscriber, and the program was started without a receive queue
    {"miPublish", "Information: Replikationsherausgeber: Es ist kein Abonnent eingetragen."},
    {"miSubscribe", "Fehler: Der Abonnent braucht die Warteschlange, aus der er empfängt (-RXQ=)."},
    {"xml", "Information: Das XML-Dokument wurde in die Datei"},
    {"miDMandantConvert2", "Bestätigen: „DMandantConver 2“ ändert oder löscht gebuchte Daten."},
    {"miInterninEinAusMandantumwandeln", "Modal: fmEAUebernahme"},
    {"miInternBankCodeBereinigen", "Warten"},
    {"miMandantSperren", "Modal: fmMandantSperrenTest"},
    {"miBATools", "Modal: fmBelegarchivTools"},
    {"miDrvSpeedTest", "Modal: fmDrvSpeedTest"},
    {"SpeedTest1", "Modal: fmSpeedTest"},
    {"miEinAusSaldo000Test1", "Information: "},
    {"Saldenneuberechnen1", "Warten"},
    {"Saldenneuberechnenquick1", "Warten"},
    {"ImpExportBuchungsjournal1", "Modal: fmJournalImpExport"},
    {"ImpExportBuchungsjournal2", "Modal: fmImpExportJournal2"},
    {"miJournal", "Eigen: fmJournalZeilenB"},
    {"miAlleKonten", "Fenster: fmKontoSucheB"},
    {"miBewegungenLoesche", "Modal: fmKontoSucheStatus"},
    {"UndoVerarbeitet1", "Modal: fmVerarbeitenUndo"},
    {"miOPBearbeitung", "Fenster: fmOPHeaderEditorB"},
    {"miInternOPAutoEuro", "Warten"},
    {"miInternEuroKorr", "Warten"},
    {"miInternKursdiffMal1", "Warten"},
    {"miInternAkontoVorzeichen", "Warten"},
    {"miInternOPBBelegnummerKBBelegnummer", "Warten"},
    {"miInternOPOhneNummer", "Warten"},
    {"miInternOPSofortFaelligUpdate", "Warten"},
    {"miInternOPNettotageSkontotage", "Warten"},
    {"miInternOPKontoSuchen", "Warten"},
    {"miInternSucheOPKontobew", "Modal: fmProtokollD"},
    {"miBezahlteOPLschen", "Modal: fmOPBezahlteLoeschenD"},
    {"miGenerateImportExportIniDateien", "Information: Die Ini-Dateien"},
    {"miCustomImportExport", "Modal: fmImportExportIniConfig"},
    {"Reorganisieren1", "Modal: fmDBReorgD"},
    {"miAdressnummerfreischalten", "Adressnummern frei"},
    {"miDBInspect", "Fenster: fmDBInspectB"},
    {"miInternEinAusZahllastCENTnachjngstesBJ", "Bestätigen: „ZahllastCENT nach jüngstes BJ“ ändert oder löscht gebuchte Daten."},
    {"miInternEinAusSaldenneuberechnenquickBrutto", "Warten"},
    {"miInternEinAusNettoaufBruttomethodebisVorjahr", "Bestätigen: „Netto auf Bruttomethode bis Vorjahr“ ändert oder löscht gebuchte Daten."},
    {"miZwischenkontoCheck", "Warten"},
    {"ImpExporterConfigTool1", "Modal: fmImpExporterConfig"},
    {"Saldenbersicht1", "Modal: fmKoreSaldoUebersicht"},
    {"miSachkontoKostenstellen", "Fenster: fmSachkontoKstB"},
    {"miKoreSaldoCheck", "Information: Kore-Saldo Check: keine Differenzen."},
    {"miKstProfitcenter", "Modal: fmConvertKstToProfitcenter"},
    {"miInternVieleDemoDatenErstellen", "Warten"},
    {"miInternAFAJouHeadKontoBewLschen", "Warten"},
    {"miKontentauschen", "Fenster: fmKontenTauschen"},
    {"miRZLdirekteVSTKorr", "Bestätigen: „RZL direkte VST Korr“ ändert oder löscht gebuchte Daten."},
    {"miKoretypausStamm", "Modal: fmKoartTypAusStamm"},
    {"miVereinnahmtKorrektur", "Modal: fmVerreinnahmtKorrektur"},
    {"miBetrie", "Fenster: fmGSBetriebB"},
    {"miSammelkonto", "Fenster: fmGSSparteB"},
    {"miKoreDatum1901", "Warten"},
    {"miKoreSkontokontoohneKstKtr", "Warten"},
    {"miKoreStammWiederherstellen", "Warten"},
    {"miMwstBetragNettoProzent", "Warten"},
    {"miMahnungRckgngig", "Modal: fmMahnungRueckgaengig"},
    {"miSucheOPDiffTage", "Eigen: fmSucheOPDiffTageD"},
    {"miOPSumme0Ausgleichen", "Bestätigen: Offene Posten eines Kontos, deren Beträge sich aufheben, werden ausgeglichen"},
    {"miKULIausWAWIabgleichen", "Fehler: Die Datei "},
    {"miPersonensammelkontoneuZuordnen", "Modal: fmPerssammZuordnen"},
    {"miSteuerkontoWhrungumrechnen", "Modal: fmKBWaehrungUmrechnen"},
    {"miMwstPeriodegedruckteUVA", "Modal: fmUVAKorr"},
    {"miEigenverwaltungHistorylschen", "Modal: fmEvLoeschen"},
    {"miSteuerfrei0Prozent", "Warten"},
    {"miUIDNRausStamm", "Warten"},
    {"miMwstPeriodeimfalschenBJ", "Warten"},
    {"miUEohneVEbeiSplit", "Warten"},
    {"miHauptundSteuerbuchunginUVA", "Warten"},
    {"miUpdateMwstSammelkonto", "Warten"},
    {"mius5beiVorsteuer", "Warten"},
    {"miVereinnahmtesEntgeltnichtaufUVA", "Warten"},
    {"mikorrigiereUIDPeriode", "Warten"},
    {"miKorebeiohneKoreKonto", "Warten"},
    {"miMwst80auf77", "Warten"},
    {"miUVAKontoBereinigen", "Warten"},
    {"miKorebuchungenerstellen", "Bestätigen: Achtung!"},
    {"miKoreKorrektur", "Warten"},
    {"miKorePruefen", "Warten"},
    {"miKorePrfenSachkontoKoart", "Warten"},
    {"minichtStbSachkontoBuchungenKorr", "Bestätigen: „nichtStb Sachkonto Buchungen Korr“ ändert oder löscht gebuchte Daten."},
    {"miInternRevChargeKorr", "Bestätigen: „to RevChargeKorr“ ändert oder löscht gebuchte Daten."},
    {"miInternkopierteBuchungKoreKorrektur", "Warten"},
    {"miFenstergroessepositionzuruecksetzen", "Warten"},
    {"miPerssamBuchungbeiSachkontoloeschen", "Warten"},
    {"misuchesaldendifundexport", "Warten"},
    {"miJZohneJH", "Modal: fmErrorView"},
    {"miBuchunginfalschemBJ", "Warten"},
    {"mikbohnejz", "Warten"},
    {"miBuchungstextCRLF", "Warten"},
    {"miKursdiffnachBJ1", "Warten"},
    {"miKursdiffnachBJ1Alle", "Warten"},
    {"miBelegezusammenfuehren", "Warten"},
    {"miSaldoohneKonto", "Information: Salden werden neu berechnet!!!"},
    {"JHStatistik1", "Modal: fmJHStatistic"},
    {"miOffeneOP", "Modal: fmOPExportD"},
    {"OffeneOP1", "Datei: Offene OP Import"},
    {"miFehlendeOP", "Modal: fmFehlendeOP"},
    {"miOPBUmbuchung", "Bestätigen: „OPB Umbuchung -1“ ändert oder löscht gebuchte Daten."},
    {"miDoppelteOP", "Bestätigen: „Doppelte OP“ ändert oder löscht gebuchte Daten."},
    {"miSucheExtremeOP", "Bestätigen: „Suche extreme OP“ ändert oder löscht gebuchte Daten."},
    {"miOPKorrektur", "Bestätigen: „opkorrektur“ ändert oder löscht gebuchte Daten."},
    {"miOPKorrekturKBUnveraendert", "Bestätigen: „opkorrektur (KB unverändert)“ ändert oder löscht gebuchte Daten."},
    {"miOPKorrekturSachkonto", "Bestätigen: „opkorrektur Sachkonto“ ändert oder löscht gebuchte Daten."},
    {"miOPBKursBeiFremdwaehrung", "Bestätigen: „OPB Kurs=1 bei Fremdwährung“ ändert oder löscht gebuchte Daten."},
    {"miOPBFalscheWaehrung", "Bestätigen: „OP-Bewegung mit falscher Währung korrigieren“ ändert oder löscht gebuchte Daten."},
    {"miSaldoJahrmitSaldoMonatprfen", "Box: "},
    {"ebneurechnen1", "Bestätigen: „eb_neurechnen“ ändert oder löscht gebuchte Daten."},
    {"miPersoneneEBKontoinitialisieren", "Bestätigen: „PersoneneEBKonto initialisieren“ ändert oder löscht gebuchte Daten."},
    {"miInternIstLieferantKundenachtragen", "Bestätigen: „IstLieferant/Kunde nachtragen“ ändert oder löscht gebuchte Daten."},
    {"miinternMWst5Und13", "Bestätigen: „Mwst 5% und 15% korr“ ändert oder löscht gebuchte Daten."},
    {"miUVADetailohneMwstBereich", "Bestätigen: „UVA_Detail ohne Mwst_Bereich“ ändert oder löscht gebuchte Daten."},
    {"miInternKorr3MwstNationfehltfrZM", "Bestätigen: „Mwst_Nation fehlt für ZM“ ändert oder löscht gebuchte Daten."},
    {"miINternUN50aufRevChg", "Bestätigen: „UN50 auf RevChg akt BJ“ ändert oder löscht gebuchte Daten."},
    {"miInternUSTUVAKontoGegenKtoKorr", "Bestätigen: „UST - UVA-Konto GegenKto Korr“ ändert oder löscht gebuchte Daten."},
    {"miInternSucheB852V1Suchen", "Warten"},
    {"miInternSucheB852VKorr", "Bestätigen: „Suche B852 V1 (Korrigieren)“ ändert oder löscht gebuchte Daten."},
    {"miUmsatzlisteKorrigierenaktBJ1", "Bestätigen: „Umsatzliste Korrigieren (akt. BJ)“ ändert oder löscht gebuchte Daten."},
    {"miInternDubioseKtonrbereinigen", "Bestätigen: „Dubiose Ktonr bereinigen“ ändert oder löscht gebuchte Daten."},
    {"miInternKontofehltbeiKundeLieferantSachkonto", "Bestätigen: „Konto fehlt bei Kunde/Lieferant/Sachkonto“ ändert oder löscht gebuchte Daten."},
    {"miInternAFA2Kategorieleer", "Bestätigen: „AFA 2. Kategorie leer“ ändert oder löscht gebuchte Daten."},
    {"miKoreSaldoNeu", "Bestätigen: „Koresaldo“ ändert oder löscht gebuchte Daten."},
    {"miKoresaldoAktBJ", "Bestätigen: „Koresaldo (akt BJ)“ ändert oder löscht gebuchte Daten."},
    {"miHndischebuchungenvor1buchungsjahrlschen", "Bestätigen: „Händische buchungen vor 1. buchungsjahr löschen“ ändert oder löscht gebuchte Daten."},
    {"miKoreBudgetNeuneurechnen", "Fehler: Das aktuelle Buchungsjahr verwendet das neue Kore-Budget nicht."},
    {"miSeitenwechselerzwingenausschalten", "Warten"},
    {"miDoppellteBankverbindungen", "Box: Auch doppelte Bankverbindungen (Kontonummer) bei selber Bank aber unterschiedlicher Adresse prüfen?"},
    {"miLoesche000EURRundungsdiffZeilen", "Warten"},
    {"miSucheSaldendiff", "Warten"},
    {"miInternerAdmin", "Information: \"Belegarchiv prüfen\" ist in dieser Version noch nicht verfügbar."},
    {"miAdressnummerablgeich", "Warten"},
    {"miBenutzerdatenpropcollloeschen", "Warten"},
    {"miStammdatenfuerFibu", "Modal: fmDateiauswahlD"},
    {"miBewegungsdatenfuerVeltaraFibu", "Modal: fmFibuTransferExportD"},
    {"miScreenshotschicken", "Desktop: xdg-email"},
    {"miInternEx1", "Fehler: normal exc"},
    {"miInternExRange", "Fehler: Fehler bei Bereichsprüfung"},
    {"miInternExMk", "Modal: fmMkDBError"},
    {"miInternExMk2", "Modal: fmMkDBError"},
    {"miInternOneLOCK", "Sperre: testlock"},
};

// With the service mode and the in-house administration switched on in the installation, every
// entry of the main menu, the hidden ones too, opens its window or says why not.
TEST_F(ErsterTag, InServiceModeEveryEntryOfTheMainMenuOpensItsWindowOrSaysWhyNot)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(true), 0);
    // a process of its own would start without them
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    std::vector<TMenueErwartung> tabelle(std::begin(menueErwartungen), std::end(menueErwartungen));
    tabelle.insert(tabelle.end(), std::begin(serviceErwartungen), std::end(serviceErwartungen));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_TRUE(InternerAdmin);
        ASSERT_TRUE(main.HauptMenue(QStringLiteral("Intern"))->menuAction()->isVisible());
        ASSERT_TRUE(main.HauptMenue(QStringLiteral("&Eigenverwaltung"))->menuAction()->isVisible());
        menueRundgang(main, tabelle);
    });
    EXPECT_EQ(rc, 0);
}

// ---------------------------------------------------------------- windows on a user's screen

// The offscreen platform's screen is 800 x 800 unless the process is told a user's screen:
// QK_TEST_BILDSCHIRM="1366x768" gives the run one screen of that size (set before the
// application object exists, which reads the platform's configuration).
const bool bildschirmEingestellt = [] {
    const QByteArray groesse = qgetenv("QK_TEST_BILDSCHIRM");
    const QList<QByteArray> teile = groesse.split('x');
    if (teile.size() != 2 || teile[0].toInt() <= 0 || teile[1].toInt() <= 0)
        return false;
    const QString datei = QDir(QDir::tempPath()).filePath(QStringLiteral("qk-bildschirm-%1-%2.json")
                                                              .arg(QString::fromLatin1(groesse))
                                                              .arg(QCoreApplication::applicationPid()));
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QStringLiteral(R"({"screens": [{"name": "Bildschirm", "x": 0, "y": 0, "width": %1, "height": %2,
                             "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                .arg(teile[0].toInt())
                .arg(teile[1].toInt())
                .toUtf8());
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(datei));
    return true;
}();

QString rechteckText(const QRect& r)
{
    return QStringLiteral("(%1, %2) %3 x %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What a user cannot read or reach in a window as it opens: a visible control without height or
// width, squeezed below the height it needs, or reaching out of what it stands in; the window
// partly off the screen's work area (an MDI child: out of the main window's client area). Rows of
// lists and the contents of scrolled areas are the lists' own business.
QStringList fensterMaengel(QWidget* fenster)
{
    QStringList maengel;
    QWidget* form = fenster;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(fenster)) {
        form = sub->widget() ? sub->widget() : sub;
        // the client area scrolls to a window larger than itself; without its bars the rest is lost
        const auto rollt = [](QMdiArea* a) {
            return a->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && a->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
        };
        if (QMdiArea* area = sub->mdiArea(); area && !area->viewport()->rect().contains(sub->geometry())
                                             && (!rollt(area) || sub->x() < 0 || sub->y() < 0))
            maengel << QStringLiteral("window outside the main window's client area: %1 in %2")
                           .arg(rechteckText(sub->geometry()), rechteckText(area->viewport()->rect()));
    } else if (QScreen* sc = fenster->screen()) {
        if (!sc->availableGeometry().contains(fenster->frameGeometry()))
            maengel << QStringLiteral("window outside the screen: %1 on %2")
                           .arg(rechteckText(fenster->frameGeometry()), rechteckText(sc->availableGeometry()));
    }
    const auto gescrollt = [form](QWidget* w) {
        for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
            if (auto* sa = qobject_cast<QAbstractScrollArea*>(p->parentWidget()); sa && sa->viewport() == p)
                return true;
        return false;
    };
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->objectName().startsWith(QLatin1String("qt_")) || gescrollt(w))
            continue;
        const bool bedienbar = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)
            || qobject_cast<QGroupBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w)
            || qobject_cast<QTabWidget*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)
            || (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty());
        // the parts of a control (a line's clear button) belong to it
        if (!bedienbar || qobject_cast<QTabBar*>(w->parentWidget()) || qobject_cast<QToolBar*>(w->parentWidget())
            || qobject_cast<QLineEdit*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())
            || qobject_cast<QAbstractItemView*>(w->parentWidget()))
            continue;
        const QString name = (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
            + (qobject_cast<QLabel*>(w) ? QStringLiteral(" \"") + static_cast<QLabel*>(w)->text() + u'"' : QString())
            + (qobject_cast<QGroupBox*>(w) ? QStringLiteral(" \"") + static_cast<QGroupBox*>(w)->title() + u'"' : QString());
        if (w->width() <= 0 || w->height() <= 0) {
            maengel << name + QStringLiteral(": no size (%1 x %2)").arg(w->width()).arg(w->height());
            continue;
        }
        // a text line or a button squeezed below its text shows half of it
        const int noetig = w->minimumSizeHint().height();
        const bool zeile = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w)
            || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QGroupBox*>(w);
        // a height the form fixed itself is its choice
        const bool festeHoehe = w->minimumHeight() == w->maximumHeight();
        // lower than its text with a pixel above and below: the text is cut
        const bool zuNiedrig = w->height() < noetig && w->height() < w->fontMetrics().height() + 2;
        if (zeile && !festeHoehe && noetig > 0 && zuNiedrig)
            maengel << name + QStringLiteral(": %1 high, needs %2").arg(w->height()).arg(noetig);
        if (QWidget* p = w->parentWidget(); p && !p->rect().contains(w->geometry()) && !qobject_cast<QAbstractScrollArea*>(p))
            maengel << name + QStringLiteral(": outside %1 (%2 in %3)")
                                  .arg(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName(),
                                       rechteckText(w->geometry()), rechteckText(p->rect()));
    }
    return maengel;
}

// Every window and dialog of the main menu, and the detail dialog a list opens for a new record,
// at its default size on the screen of this run: none has a control the user cannot read or
// reach, none lies off the screen. Runs in a process of its own with a user's screen (below).
TEST_F(ErsterTag, DISABLED_EveryWindowOfTheMainMenuFitsTheUsersScreen)
{
    ASSERT_TRUE(bildschirmEingestellt) << "QK_TEST_BILDSCHIRM names the screen";
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    QStringList maengel;
    QSet<QString> gesehen;
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NE(main.screen(), nullptr);
        EXPECT_EQ(main.screen()->size().width(), qgetenv("QK_TEST_BILDSCHIRM").split('x').value(0).toInt());
        std::function<void(QWidget*)> ansehen = [&](QWidget* w) {
            QWidget* form = qobject_cast<QMdiSubWindow*>(w) ? static_cast<QMdiSubWindow*>(w)->widget() : w;
            const QString name = form && !form->objectName().isEmpty() ? form->objectName()
                                                                        : QString::fromLatin1(w->metaObject()->className());
            for (const QString& m : fensterMaengel(w))
                maengel << name + QStringLiteral(": ") + m;
            // a list's detail dialog for a new record, once per list
            auto* liste = qobject_cast<TFormBaseBrowse*>(form);
            if (!liste || liste->style() != bsBrowse || gesehen.contains(name))
                return;
            gesehen.insert(name);
            const QList<QMdiSubWindow*> kinder = main.MdiArea->subWindowList();
            QList<QWidget*> fenster;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible())
                    fenster << t;
            TApplication::Instance().Guard(liste, [liste] { liste->New(); });
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            for (QMdiSubWindow* k : main.MdiArea->subWindowList())
                if (!kinder.contains(k) && k->isVisible())
                    for (const QString& m : fensterMaengel(k))
                        maengel << (k->widget() ? k->widget()->objectName() : QString()) + QStringLiteral(" (Neu in ") + name
                                       + QStringLiteral("): ") + m;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (t->isVisible() && !fenster.contains(t) && !qobject_cast<QMenu*>(t))
                    for (const QString& m : fensterMaengel(t))
                        maengel << t->objectName() + QStringLiteral(" (Neu in ") + name + QStringLiteral("): ") + m;
        };
        menueRundgang(main, menueErwartungen, ansehen);
        // the main window itself, as the start leaves it
        for (const QString& m : fensterMaengel(&main))
            maengel << QStringLiteral("fmMainFibu: ") + m;
    });
    EXPECT_EQ(rc, 0);
    maengel.removeDuplicates();
    EXPECT_TRUE(maengel.isEmpty()) << maengel.join(u'\n').toStdString();
}

// The windows on the screens users have, each run in a process of its own with that screen.
TEST_F(ErsterTag, EveryWindowOfTheMainMenuFitsTheScreensUsersHave)
{
    for (const char* bildschirm : {"1366x768", "1920x1080"}) {
        SCOPED_TRACE(bildschirm);
        QProcess lauf;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QK_TEST_BILDSCHIRM"), QString::fromLatin1(bildschirm));
        env.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
        env.remove(QStringLiteral("GTEST_SHARD_INDEX"));
        lauf.setProcessEnvironment(env);
        lauf.setProcessChannelMode(QProcess::MergedChannels);
        // An earlier test of this process may have left it in a folder that is gone by now.
        lauf.setWorkingDirectory(QCoreApplication::applicationDirPath());
        lauf.start(QCoreApplication::applicationFilePath(),
                   {QStringLiteral("--gtest_also_run_disabled_tests"),
                    QStringLiteral("--gtest_filter=ErsterTag.DISABLED_EveryWindowOfTheMainMenuFitsTheUsersScreen")});
        ASSERT_TRUE(lauf.waitForStarted());
        ASSERT_TRUE(lauf.waitForFinished(600000)) << "the run did not end";
        const QString ausgabe = QString::fromUtf8(lauf.readAll());
        EXPECT_EQ(lauf.exitCode(), 0) << ausgabe.toStdString();
        EXPECT_TRUE(ausgabe.contains(QStringLiteral("[  PASSED  ] 1 test"))) << ausgabe.toStdString();
    }
}

// "Screenshot schicken ..." and Ctrl+Shift+Print hand the screen as "ScreenShot.png" to the mail
// program, to the support address, with the client's number and name; the picture's own
// temporary file is gone afterwards.
TEST_F(ErsterTag, TheScreenshotGoesToTheMailProgramAsAPictureWithTheClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString supportVorher = FSystemInfoD::SupportKontakt().EMail;
    FSystemInfoD::SupportKontakt().EMail = QStringLiteral("support@example.invalid");
    const auto supportZurueck = qScopeGuard([&] { FSystemInfoD::SupportKontakt().EMail = supportVorher; });
    const QDir temp(QDir::tempPath());
    const QStringList bilderVorher = temp.entryList({QStringLiteral("screen??????.png")}, QDir::Files);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  // the mail program reads the attachment when it is called
                  struct TBildDesktop : qktest::RecordingDesktop {
                      QList<QByteArray> bilder;
                      int Run(const QString& programm, const QStringList& argumente, const QString& ordner) override
                      {
                          QFile f(argumente.value(argumente.indexOf(QStringLiteral("--attach")) + 1));
                          bilder << (f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
                          return RecordingDesktop::Run(programm, argumente, ordner);
                      }
                  } desktop;
                  TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
                  const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
                  ASSERT_TRUE(FibuInfo && FibuInfo->Mandant());
                  const QString text = QString::number(FibuInfo->Mandant()->fCode) + u' ' + FibuInfo->Mandant()->LMatchcode().trimmed();
                  QAction* eintrag = main.Aktion(QStringLiteral("miScreenshotschicken"));
                  ASSERT_NE(eintrag, nullptr);
                  ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled());
                  eintrag->trigger();
                  aktiv(&main);
                  QTest::keyClick(&main, Qt::Key_Print, Qt::ControlModifier | Qt::ShiftModifier);
                  // Print alone or with only one of the two sends nothing
                  for (const Qt::KeyboardModifiers m : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier),
                                                        Qt::KeyboardModifiers(Qt::ShiftModifier)})
                      QTest::keyClick(&main, Qt::Key_Print, m);
                  QApplication::processEvents();
                  ASSERT_EQ(desktop.calls.size(), 2) << "the entry and the keys";
                  for (int i = 0; i < 2; ++i) {
                      SCOPED_TRACE(i);
                      const QStringList& aufruf = desktop.calls[i];
                      EXPECT_EQ(aufruf.value(0), QStringLiteral("xdg-email"));
                      EXPECT_EQ(aufruf.value(aufruf.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Screenshot"));
                      EXPECT_EQ(aufruf.value(aufruf.indexOf(QStringLiteral("--body")) + 1), text);
                      EXPECT_EQ(QFileInfo(aufruf.value(aufruf.indexOf(QStringLiteral("--attach")) + 1)).fileName(),
                                QStringLiteral("ScreenShot.png"));
                      EXPECT_EQ(aufruf.last(), QStringLiteral("support@example.invalid"));
                      EXPECT_TRUE(desktop.bilder.value(i).startsWith("\x89PNG\r\n")) << "a PNG picture";
                  }
              }),
              0);
    EXPECT_EQ(temp.entryList({QStringLiteral("screen??????.png")}, QDir::Files), bilderVorher);
}

// Opens the menu tree's context menu on a node as the right mouse button does and clicks one of
// its items (an item of a submenu through the submenu). Answers the items the menu offered.
QStringList kontextKlick(TMenuebaum* baum, QTreeWidgetItem* knoten, QAction* punkt, QAction* unterpunkt = nullptr)
{
    QStringList angeboten;
    if (!knoten) {
        ADD_FAILURE() << "no such node in the menu tree";
        return angeboten;
    }
    QTreeWidget* tv = baum->tvMainMenu;
    tv->setCurrentItem(knoten);
    tv->scrollToItem(knoten);
    QApplication::processEvents();
    const QPoint p = tv->visualItemRect(knoten).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, p, tv->viewport()->mapToGlobal(p));
    QApplication::sendEvent(tv->viewport(), &e);
    QMenu* menue = baum->pmTreeMenu;
    if (!QTest::qWaitFor([menue] { return menue->isVisible(); }, 2000)) {
        ADD_FAILURE() << "the context menu did not open";
        return angeboten;
    }
    for (QAction* a : menue->actions())
        if (a->isVisible() && !a->isSeparator())
            angeboten << a->text();
    if (!punkt) {
        menue->close();
        return angeboten;
    }
    EXPECT_TRUE(punkt->isVisible()) << punkt->text().toStdString() << " is not offered";
    QTest::mouseMove(menue, menue->actionGeometry(punkt).center());
    QTest::mouseClick(menue, Qt::LeftButton, {}, menue->actionGeometry(punkt).center());
    if (unterpunkt) {
        QMenu* unter = punkt->menu();
        EXPECT_TRUE(unter && QTest::qWaitFor([unter] { return unter->isVisible(); }, 2000)) << "the submenu did not open";
        if (unter && unter->isVisible())
            QTest::mouseClick(unter, Qt::LeftButton, {}, unter->actionGeometry(unterpunkt).center());
    }
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (menue->isVisible()) {
        ADD_FAILURE() << "the context menu stayed open";
        menue->close();
    }
    return angeboten;
}

// The favourite nodes of the menu tree, by their entries' names.
QStringList favoritKnoten(TMenuebaum* baum)
{
    QStringList namen;
    for (int i = 0; i < baum->tvMainMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* n = baum->tvMainMenu->topLevelItem(i);
        for (int k = 0; k < n->childCount(); ++k)
            if (baum->IstFavoritKnoten(n->child(k)))
                if (QAction* a = baum->AktionZuKnoten(n->child(k)))
                    namen << a->objectName();
    }
    return namen;
}
QTreeWidgetItem* favoritKnotenZu(TMenuebaum* baum, const QAction* eintrag)
{
    for (int i = 0; i < baum->tvMainMenu->topLevelItemCount(); ++i) {
        QTreeWidgetItem* n = baum->tvMainMenu->topLevelItem(i);
        for (int k = 0; k < n->childCount(); ++k)
            if (baum->IstFavoritKnoten(n->child(k)) && baum->AktionZuKnoten(n->child(k)) == eintrag)
                return n->child(k);
    }
    return nullptr;
}
QStringList offeneListen(TfmMainFibu& main)
{
    QStringList namen;
    for (QMdiSubWindow* w : main.MdiArea->subWindowList())
        if (w->widget())
            namen << w->widget()->objectName();
    return namen;
}

// The favourites menu of a new client holds its standard favourites, the entries of the main
// menu they name; the menu tree's context menu makes an entry a favourite (with its colour mark),
// opens it by itself at the next start and in a second window, and each of these comes off
// again; what the user set survives the restart.
TEST_F(ErsterTag, TheMenuTreesContextMenuMakesFavouritesAndAutomaticStartsThatSurviveARestart)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString nationen = QStringLiteral("miStammdatenTabellenallgemeinNationen");
    const QString kennung = ProgUtilsUI::MenuPunktKennung(nationen, faMenu, 0);
    // a favourite of the whole installation, in every client
    const QString waehrungen = QStringLiteral("miStammdatenTabellenallgemeinWaehrungen");
    const QString global = ProgUtilsUI::MenuPunktKennung(waehrungen, faMenu, 0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  auto* baum = main.findChild<TMenuebaum*>();
                  ASSERT_NE(baum, nullptr);
                  QStringList imMenue;
                  for (QAction* a : main.miFavoriten->actions())
                      imMenue << a->objectName();
                  for (const QString& name : FMainFibuStdFavoriten::StandardEintraege()) {
                      QAction* a = name == QLatin1String("miEnde") ? main.miEnde : main.Aktion(name);
                      ASSERT_NE(a, nullptr) << "a standard favourite names no entry of the main menu: " << name.toStdString();
                      if (a != main.miEnde && a->isEnabled() && a->isVisible())
                          EXPECT_TRUE(imMenue.contains(name)) << name.toStdString();
                  }
                  QAction* eintrag = main.Aktion(nationen);
                  ASSERT_NE(eintrag, nullptr);
                  QTreeWidgetItem* knoten = baum->KnotenZuAktion(eintrag);
                  EXPECT_EQ(kontextKlick(baum, knoten, nullptr),
                            (QStringList {QStringLiteral("Tastenkombination..."), QStringLiteral("Automatisch öffnen"),
                                          QStringLiteral("Favoriten"), QStringLiteral("In neuem Fenster öffnen"),
                                          QStringLiteral("Favoriten (global)")}));
                  kontextKlick(baum, baum->KnotenZuAktion(eintrag), baum->miAddFavoriten);
                  EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked(kennung, false));
                  EXPECT_TRUE(main.miFavoriten->actions().contains(eintrag));
                  EXPECT_TRUE(favoritKnoten(baum).contains(nationen));
                  kontextKlick(baum, baum->KnotenZuAktion(eintrag), baum->miAutostart);
                  ASSERT_NE(SharedProfiles::AutoStart(), nullptr);
                  EXPECT_TRUE(SharedProfiles::AutoStart()->IsChecked(nationen));
                  // the list once, then a second one beside it
                  eintrag->trigger();
                  kontextKlick(baum, baum->KnotenZuAktion(eintrag), baum->miInNeuemFensterOeffnen);
                  EXPECT_EQ(offeneListen(main).count(QStringLiteral("fmNationB")), 2) << offeneListen(main).join(u' ').toStdString();
                  for (QMdiSubWindow* w : main.MdiArea->subWindowList())
                      w->close();
                  QApplication::processEvents();
                  // the favourite's node offers its removal and its colour mark
                  EXPECT_EQ(kontextKlick(baum, favoritKnotenZu(baum, eintrag), nullptr),
                            (QStringList {QStringLiteral("In neuem Fenster öffnen"), QStringLiteral("Löschen"),
                                          QStringLiteral("  Kontextmenü...")}));
                  kontextKlick(baum, favoritKnotenZu(baum, eintrag), baum->miKontextmenue->menuAction(),
                               baum->miKontextmenue->findChild<QAction*>(QStringLiteral("miFarbe1"), Qt::FindDirectChildrenOnly));
                  EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName(nationen), 1);
                  kontextKlick(baum, baum->KnotenZuAktion(main.Aktion(waehrungen)), baum->miAddFavoritenGlobal);
                  EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked(global, true));
                  EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->IsChecked(global, false));
                  EXPECT_TRUE(main.miFavoriten->actions().contains(main.Aktion(waehrungen)));
                  EXPECT_NE(main.atbFavoriten->widgetForAction(main.Aktion(waehrungen)), nullptr) << "its button in the bar";
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  auto* baum = main.findChild<TMenuebaum*>();
                  ASSERT_NE(baum, nullptr);
                  QAction* eintrag = main.Aktion(nationen);
                  EXPECT_EQ(offeneListen(main), QStringList {QStringLiteral("fmNationB")}) << "opened by itself at the start";
                  EXPECT_TRUE(main.miFavoriten->actions().contains(eintrag));
                  EXPECT_EQ(ProgProfiles::KontextMenuProxy()->FindColorByName(nationen), 1);
                  // the tree leaves out the favourites it cannot reach (the previous year's change
                  // without one): the removal takes this one and only this one
                  const QStringList vorher = favoritKnoten(baum);
                  kontextKlick(baum, favoritKnotenZu(baum, eintrag), baum->miFavoritenLoeschen);
                  EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->IsChecked(kennung, false));
                  EXPECT_FALSE(main.miFavoriten->actions().contains(eintrag));
                  QStringList ohne = vorher;
                  ohne.removeAll(nationen);
                  EXPECT_EQ(favoritKnoten(baum), ohne);
                  kontextKlick(baum, baum->KnotenZuAktion(eintrag), baum->miAutostart);
                  EXPECT_FALSE(SharedProfiles::AutoStart()->IsChecked(nationen));
                  // the installation's favourite came back with the client, its button too; the
                  // bar's pop-up finds its entry in the tree
                  QAction* wa = main.Aktion(waehrungen);
                  EXPECT_TRUE(ProgProfiles::MenuFavoritenProxy()->IsChecked(global, true));
                  EXPECT_TRUE(main.miFavoriten->actions().contains(wa));
                  QWidget* knopf = main.atbFavoriten->widgetForAction(wa);
                  ASSERT_NE(knopf, nullptr);
                  baum->tvMainMenu->setCurrentItem(baum->tvMainMenu->topLevelItem(0));
                  QTest::mouseClick(knopf, Qt::RightButton, {}, knopf->rect().center());
                  QApplication::processEvents();
                  ASSERT_TRUE(baum->pmFavoriten->isVisible());
                  baum->pmFavoriten->setActiveAction(baum->miMenuebaumAnzeigen);
                  QTest::keyClick(baum->pmFavoriten, Qt::Key_Return);
                  QApplication::processEvents();
                  EXPECT_EQ(baum->tvMainMenu->currentItem(), baum->KnotenZuAktion(wa));
                  // it goes again where it came from
                  kontextKlick(baum, baum->KnotenZuAktion(wa), baum->miAddFavoritenGlobal);
                  EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->IsChecked(global, true));
                  EXPECT_FALSE(main.miFavoriten->actions().contains(wa));
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  EXPECT_TRUE(offeneListen(main).isEmpty()) << offeneListen(main).join(u' ').toStdString();
                  EXPECT_FALSE(main.miFavoriten->actions().contains(main.Aktion(nationen)));
                  EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->IsChecked(kennung, false));
                  EXPECT_FALSE(ProgProfiles::MenuFavoritenProxy()->IsChecked(global, true));
                  EXPECT_FALSE(main.miFavoriten->actions().contains(main.Aktion(waehrungen)));
              }),
              0);
}

// The shortcut dialog of the menu tree's "Tastenkombination..." on an entry's node: tippen types
// into its field as the user does and leaves it with a key of its own.
void tastenkombinationTippen(TScriptedUiScope& ui, TMenuebaum* baum, QAction* eintrag,
                             const std::function<void(TfmTastenkombinationD*)>& tippen)
{
    QTreeWidgetItem* knoten = baum->KnotenZuAktion(eintrag);
    ASSERT_NE(knoten, nullptr);
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmTastenkombinationD"), [&](TFormBase* f) {
        gezeigt = true;
        auto* d = static_cast<TfmTastenkombinationD*>(f);
        aktiv(d);
        EXPECT_EQ(QApplication::focusWidget(), d->hkTastenkombination);
        tippen(d);
    });
    kontextKlick(baum, knoten, baum->miTasten);
    EXPECT_TRUE(gezeigt) << "the shortcut dialog did not open";
}
void hotkey(TfmTastenkombinationD* d, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(d->hkTastenkombination, k, m);
}

// "Tastenkombination..." in the menu tree's context menu: the dialog stands at the entry, names
// it and shows its keys; what is typed gets Ctrl unless it brings Ctrl with another modifier;
// F12 gives the entry the keys, which then open it from the main window and come back at the
// next start; Esc changes nothing, keys another entry answers to are refused, Backspace takes
// them off again.
TEST_F(ErsterTag, TheMenuTreesShortcutDialogGivesAnEntryKeysThatOpenItAndComeBackAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString nationen = QStringLiteral("miStammdatenTabellenallgemeinNationen");
    const QString waehrungen = QStringLiteral("miStammdatenTabellenallgemeinWaehrungen");
    const QKeySequence strgF5(Qt::CTRL | Qt::Key_F5);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  auto* baum = main.findChild<TMenuebaum*>();
                  ASSERT_NE(baum, nullptr);
                  QAction* eintrag = main.Aktion(nationen);
                  QAction* andere = main.Aktion(waehrungen);
                  ASSERT_TRUE(eintrag && andere);
                  ASSERT_TRUE(eintrag->shortcut().isEmpty());
                  for (QAction* a : baum->Eintraege())
                      ASSERT_NE(a->shortcut(), strgF5) << a->objectName().toStdString() << " has the keys already";
                  tastenkombinationTippen(ui, baum, eintrag, [&](TfmTastenkombinationD* d) {
                      QTreeWidget* tv = baum->tvMainMenu;
                      EXPECT_EQ(d->pos(), tv->viewport()->mapToGlobal(tv->visualItemRect(tv->currentItem()).topLeft()))
                          << "the dialog stands at the entry";
                      EXPECT_EQ(d->windowTitle(), QStringLiteral("Tastenkombination - Ändern"));
                      EXPECT_EQ(d->lbTastenkombination->text(), QStringLiteral("&Tastenkombination für\nMenü: \"Nationen...\""));
                      EXPECT_EQ(d->hkTastenkombination->text(), QStringLiteral("Keine"));
                      EXPECT_TRUE(d->hkTastenkombination->font().bold());
                      const struct {
                          Qt::Key key;
                          Qt::KeyboardModifiers mods;
                          QKeySequence ergibt;
                      } faelle[] = {
                          {Qt::Key_F5, Qt::ShiftModifier, strgF5},
                          {Qt::Key_F5, Qt::AltModifier, strgF5},
                          {Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F5)},
                          {Qt::Key_N, Qt::ShiftModifier | Qt::ControlModifier, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N)},
                          {Qt::Key_F5, Qt::NoModifier, strgF5},
                      };
                      for (const auto& f : faelle) {
                          hotkey(d, f.key, f.mods);
                          EXPECT_EQ(ShortCutToKeySequence(d->hkTastenkombination->ShortCut()), f.ergibt)
                              << QKeySequence(QKeyCombination(f.mods, f.key)).toString().toStdString();
                          EXPECT_EQ(d->hkTastenkombination->text(), f.ergibt.toString(QKeySequence::NativeText));
                      }
                      // a modifier alone changes nothing
                      hotkey(d, Qt::Key_Shift, Qt::ShiftModifier);
                      EXPECT_EQ(ShortCutToKeySequence(d->hkTastenkombination->ShortCut()), strgF5);
                      hotkey(d, Qt::Key_F12);
                  });
                  EXPECT_EQ(eintrag->shortcut(), strgF5);
                  ASSERT_NE(SharedProfiles::ShortCuts(), nullptr);
                  EXPECT_GE(SharedProfiles::ShortCuts()->IndexOf(nationen), 0) << "kept in the user's list";
                  // the keys open the entry's list from the main window
                  aktiv(&main);
                  QTest::keyClick(&main, Qt::Key_F5, Qt::ControlModifier);
                  QApplication::processEvents();
                  EXPECT_EQ(offeneListen(main), QStringList {QStringLiteral("fmNationB")});
                  for (QMdiSubWindow* w : main.MdiArea->subWindowList())
                      w->close();
                  QApplication::processEvents();
                  // Esc leaves the other entry as it was
                  tastenkombinationTippen(ui, baum, andere, [](TfmTastenkombinationD* d) {
                      hotkey(d, Qt::Key_F6, Qt::ShiftModifier);
                      hotkey(d, Qt::Key_Escape);
                  });
                  EXPECT_TRUE(andere->shortcut().isEmpty());
                  EXPECT_LT(SharedProfiles::ShortCuts()->IndexOf(waehrungen), 0);
                  // the first entry's keys are refused for the other one
                  tastenkombinationTippen(ui, baum, andere, [&](TfmTastenkombinationD* d) {
                      ui.services.ExpectMessage(
                          QStringLiteral("Die Tastenkombination %1 ist bereits dem Menüpunkt \"Nationen...\" zugeordnet.")
                              .arg(strgF5.toString(QKeySequence::NativeText)),
                          mrOk);
                      hotkey(d, Qt::Key_F5);
                      hotkey(d, Qt::Key_F12);
                  });
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_TRUE(andere->shortcut().isEmpty());
                  EXPECT_EQ(eintrag->shortcut(), strgF5);
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  auto* baum = main.findChild<TMenuebaum*>();
                  ASSERT_NE(baum, nullptr);
                  QAction* eintrag = main.Aktion(nationen);
                  EXPECT_EQ(eintrag->shortcut(), strgF5) << "the keys came back with the user's profile";
                  aktiv(&main);
                  QTest::keyClick(&main, Qt::Key_F5, Qt::ControlModifier);
                  QApplication::processEvents();
                  EXPECT_EQ(offeneListen(main), QStringList {QStringLiteral("fmNationB")});
                  for (QMdiSubWindow* w : main.MdiArea->subWindowList())
                      w->close();
                  QApplication::processEvents();
                  tastenkombinationTippen(ui, baum, eintrag, [&](TfmTastenkombinationD* d) {
                      EXPECT_EQ(d->hkTastenkombination->text(), strgF5.toString(QKeySequence::NativeText));
                      hotkey(d, Qt::Key_Backspace);
                      EXPECT_EQ(d->hkTastenkombination->text(), QStringLiteral("Keine"));
                      hotkey(d, Qt::Key_F12);
                  });
                  EXPECT_TRUE(eintrag->shortcut().isEmpty());
                  EXPECT_LT(SharedProfiles::ShortCuts()->IndexOf(nationen), 0);
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) { EXPECT_TRUE(main.Aktion(nationen)->shortcut().isEmpty()); }), 0);
}

// "Sperren" in the menu tree's context menu: once the administrator has chosen whose rights he
// edits (the system menu's "Rechtevergabe für Benutzer..."), it locks an entry for that user and
// a second click unlocks it; the user finds the entry disabled after his log-in and is offered
// neither the lock nor the rights mode; the administrator logging in anew gets it back enabled.
// A locked quick fiscal-year entry stays locked when the client's years switch it on, and a
// locked service entry when the service mode does.
TEST_F(ErsterTag, AnEntryTheAdministratorLocksInTheMenuTreeIsDisabledForThatUserAlone)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString nationen = QStringLiteral("miStammdatenTabellenallgemeinNationen");
    const QString waehrungen = QStringLiteral("miStammdatenTabellenallgemeinWaehrungen");
    const auto zurueck = qScopeGuard([] { RightsUserID = 0; });
    const auto rechteFuerBenutzer = [](TfmMainFibu& main) -> QAction* {
        aktiv(&main);
        QTest::keyClick(&main, Qt::Key_Space, Qt::AltModifier);
        QApplication::processEvents();
        QMenu* menue = main.SystemMenu();
        EXPECT_EQ(QApplication::activePopupWidget(), menue) << "Alt+Space shows the system menu";
        QAction* gefunden = nullptr;
        for (QAction* a : menue->actions())
            if (a->text() == QStringLiteral("Rechtevergabe für Benutzer..."))
                gefunden = a;
        if (!gefunden)
            menue->close();
        return gefunden;
    };
    int32_t anna = 0;
    // in service mode, which switches every entry on when the window is made
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    const QString reorganisieren = QStringLiteral("Reorganisieren1");
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  gebucht([&] {
                      anna = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
                      TSBenutzer u;
                      u.SetKeyID(anna);
                      u.GetPB()->Get(5);
                      u.SetzePasswort(QStringLiteral("anna"));
                      u.fFibu = true;
                      u.GetPB()->Update();
                      // a year before the first one: the quick entry "Vorjahr" names it
                      TBaseBuchungsjahr j;
                      j.Init();
                      j.SVon_Datum(TDateTime::FromDate(QDate(2025, 1, 1)));
                      j.SBis_Datum(TDateTime::FromDate(QDate(2025, 12, 31)));
                      j.GetPB()->Insert();
                  });
                  auto* baum = main.findChild<TMenuebaum*>();
                  ASSERT_NE(baum, nullptr);
                  main.ReInitBJWechselActions();
                  baum->MenuebaumAktualisieren();
                  QAction* vorjahr = main.Aktion(QStringLiteral("acBJWechselVorjahr"));
                  ASSERT_TRUE(vorjahr->isVisible());
                  QAction* eintrag = main.Aktion(nationen);
                  QAction* andere = main.Aktion(waehrungen);
                  ASSERT_TRUE(eintrag && andere);
                  EXPECT_FALSE(kontextKlick(baum, baum->KnotenZuAktion(eintrag), nullptr).contains(QStringLiteral("Sperren")))
                      << "no rights user chosen yet";
                  QAction* waehlen = rechteFuerBenutzer(main);
                  ASSERT_NE(waehlen, nullptr) << "the administrator is offered the rights mode";
                  ui.services.ExpectModal(QStringLiteral("fmBenutzerB"), [](TFormBase* f) {
                      auto* b = static_cast<TfmBenutzerB*>(f);
                      aktiv(b);
                      QTreeWidgetItem* zeile = nullptr;
                      for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                          for (int c = 0; c < b->lvData->columnCount(); ++c)
                              if (b->lvData->topLevelItem(i)->text(c).trimmed() == QLatin1String("ANNA"))
                                  zeile = b->lvData->topLevelItem(i);
                      ASSERT_NE(zeile, nullptr);
                      b->lvData->setCurrentItem(zeile);
                      QTest::keyClick(b->lvData, Qt::Key_Return);
                  });
                  main.SystemMenu()->setActiveAction(waehlen);
                  QTest::keyClick(main.SystemMenu(), Qt::Key_Return);
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  ASSERT_EQ(RightsUserID, anna);
                  EXPECT_TRUE(kontextKlick(baum, baum->KnotenZuAktion(eintrag), nullptr).contains(QStringLiteral("Sperren")));
                  EXPECT_FALSE(baum->miMenueSperren->isChecked());
                  kontextKlick(baum, baum->KnotenZuAktion(eintrag), baum->miMenueSperren);
                  EXPECT_EQ(main.QueryRightByUserID(eintrag, anna), crDisabled);
                  kontextKlick(baum, baum->KnotenZuAktion(eintrag), nullptr);
                  EXPECT_TRUE(baum->miMenueSperren->isChecked()) << "shown as locked";
                  // the other entry locked and unlocked again
                  kontextKlick(baum, baum->KnotenZuAktion(andere), baum->miMenueSperren);
                  EXPECT_EQ(main.QueryRightByUserID(andere, anna), crDisabled);
                  kontextKlick(baum, baum->KnotenZuAktion(andere), baum->miMenueSperren);
                  EXPECT_EQ(main.QueryRightByUserID(andere, anna), crNone);
                  kontextKlick(baum, baum->KnotenZuAktion(vorjahr), baum->miMenueSperren);
                  EXPECT_EQ(main.QueryRightByUserID(vorjahr, anna), crDisabled);
                  QAction* dienst = main.Aktion(reorganisieren);
                  ASSERT_TRUE(dienst && dienst->isEnabled()) << "the service mode switched it on";
                  kontextKlick(baum, baum->KnotenZuAktion(dienst), baum->miMenueSperren);
                  EXPECT_EQ(main.QueryRightByUserID(dienst, anna), crDisabled);
                  // locked for Anna, not for the administrator
                  EXPECT_TRUE(eintrag->isEnabled());
                  EXPECT_EQ(main.QueryRightByUserID(eintrag, CurrentUserID), crNone);
              }),
              0);
    wiederAnmeldenErwarten(false, QStringLiteral("ANNA"), QStringLiteral("anna"));
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(CurrentUserID, anna);
                  auto* baum = main.findChild<TMenuebaum*>();
                  ASSERT_NE(baum, nullptr);
                  QAction* eintrag = main.Aktion(nationen);
                  EXPECT_FALSE(eintrag->isEnabled()) << "locked for Anna";
                  EXPECT_TRUE(eintrag->isVisible());
                  EXPECT_TRUE(main.Aktion(waehrungen)->isEnabled());
                  // the years switch the quick entries on when the client opens, and again when
                  // they change: the locked one stays locked
                  QAction* vorjahr = main.Aktion(QStringLiteral("acBJWechselVorjahr"));
                  EXPECT_EQ(vorjahr->text(), QStringLiteral("2025"));
                  EXPECT_FALSE(vorjahr->isEnabled()) << "locked for Anna";
                  EXPECT_TRUE(vorjahr->isVisible());
                  main.ReInitBJWechselActions();
                  EXPECT_FALSE(vorjahr->isEnabled());
                  EXPECT_FALSE(main.Aktion(reorganisieren)->isEnabled()) << "the service mode does not unlock it";
                  EXPECT_TRUE(main.Aktion(reorganisieren)->isVisible());
                  EXPECT_TRUE(main.Aktion(QStringLiteral("acBJWechselJuengstes"))->isEnabled());
                  // the tree does not open it either, nor offers her the lock
                  QTreeWidgetItem* knoten = baum->KnotenZuAktion(eintrag);
                  ASSERT_NE(knoten, nullptr);
                  baum->tvMainMenu->setCurrentItem(knoten);
                  QTest::keyClick(baum->tvMainMenu, Qt::Key_Return);
                  QApplication::processEvents();
                  EXPECT_TRUE(offeneListen(main).isEmpty()) << offeneListen(main).join(u' ').toStdString();
                  EXPECT_FALSE(kontextKlick(baum, knoten, nullptr).contains(QStringLiteral("Sperren")));
                  EXPECT_EQ(rechteFuerBenutzer(main), nullptr) << "the rights mode is the administrator's";
                  if (QApplication::activePopupWidget())
                      QApplication::activePopupWidget()->close();
                  // the administrator logging in anew here has the entry again
                  wiederAnmeldenErwarten();
                  main.Aktion(QStringLiteral("miExtrasSonstigesAnmelden"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_NE(CurrentUserID, anna);
                  EXPECT_TRUE(eintrag->isEnabled());
                  EXPECT_TRUE(vorjahr->isEnabled());
                  EXPECT_TRUE(vorjahr->isVisible());
                  EXPECT_TRUE(main.Aktion(reorganisieren)->isEnabled());
              }),
              0);
}

// Anna, logged on at another workplace and working: her user record active and her activity
// held (the caller releases it with StdEntsperren).
void annaArbeitet(DFibuKl::TPBenutzer& a)
{
    const int32_t anna = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
    alleprogstest::Lesen(a, anna);
    a.fAktivzaehler = -1;
    a.GetPB()->Update();
    GlbTaetigkeitsMgr().StdSperren(true, taActiveUser, &a, 1, QStringLiteral("INT:platz2"));
}

// Backup, restore and runs over all clients close and reopen the books through the state manager
// the main window registered: the client goes with its windows and fiscal year, comes back with
// the login of the start without asking, and the whole system likewise; another user still
// working in the client stops it before anything closes.
TEST_F(ErsterTag, TheDatabaseStateManagerClosesAndReopensTheClientWithTheLoginOfTheStart)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
        ASSERT_NE(mgr, nullptr) << "registered by the main window";
        ASSERT_EQ(mgr.get(), static_cast<IDBStateMgr*>(main.DBStateMgr()));
        ASSERT_TRUE(mgr->MandantIsOpen());
        ASSERT_TRUE(mgr->SystemIsOpen());
        ASSERT_NE(AktBuchungsJahr, nullptr);
        const int32_t jahr = int32_t(AktBuchungsJahr->fID);
        main.Aktion(QStringLiteral("miStammdatenTabellenallgemeinNationen"))->trigger();
        QApplication::processEvents();
        ASSERT_EQ(main.MdiArea->subWindowList().size(), 1);
        const QPointer<QWidget> nationen = main.MdiArea->subWindowList().front()->widget();
        EXPECT_TRUE(mgr->GetCanCloseMandant());

        {
            // another user logged on to the installation and working
            DFibuKl::TPBenutzer a;
            annaArbeitet(a);
            try {
                mgr->CloseMandant(false);
                ADD_FAILURE() << "closed while Anna works";
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("Folgende Benutzer sind noch aktiv:\r\n\"ANNA, Anna Berger\""));
            }
            EXPECT_NE(dbMandant, nullptr) << "nothing closed";
            EXPECT_EQ(main.MdiArea->subWindowList().size(), 1);
            // the main window's check before a backup says the same and ends the command
            try {
                TfmMainFibu::AktiveBenutzerPruefen();
                ADD_FAILURE() << "Anna works";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Folgende Benutzer sind noch aktiv:"))) << e.Message().toStdString();
            }
            EXPECT_EQ(GetWaitCount(), 0) << "the wait window goes with the error";
            GlbTaetigkeitsMgr().StdEntsperren(true, taActiveUser, &a, 1);
        }

        EXPECT_NO_THROW(TfmMainFibu::AktiveBenutzerPruefen()) << "nobody else works";
        {
            // the VAT determination keeps a copy of the client's tax-office country
            TBaseNation n;
            n.GetPB()->SetStatusFilter({4, 9});
            n.GetPB()->First();
            ASSERT_EQ(n.GetPB()->status(), 0);
            glbLieferartHlp()->SetHausfinanzamt_Nation(&n);
            ASSERT_NE(glbLieferartHlp()->Hausfinanzamt_Nation(), nullptr);
        }
        mgr->CloseMandant(false);
        EXPECT_EQ(glbLieferartHlp()->Hausfinanzamt_Nation(), nullptr) << "the client's records go with it";
        EXPECT_EQ(dbMandant, nullptr);
        EXPECT_FALSE(mgr->MandantIsOpen());
        EXPECT_EQ(AktBuchungsJahr, nullptr) << "the fiscal year went with the client";
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(nationen) << "the client's windows went first";
        EXPECT_EQ(mgr->MandantCode(), 12);
        EXPECT_EQ(mgr->UserName(), QStringLiteral("ADMIN"));
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr) << "reopened with the login of the start, without a dialog";
        ASSERT_NE(AktBuchungsJahr, nullptr);
        EXPECT_EQ(int32_t(AktBuchungsJahr->fID), jahr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);

        mgr->Shutdown(false);
        EXPECT_FALSE(mgr->SystemIsOpen());
        EXPECT_FALSE(main.DatabasesOpen());
        mgr->OpenMandant();
        EXPECT_TRUE(mgr->SystemIsOpen());
        EXPECT_TRUE(main.DatabasesOpen());
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_NE(AktBuchungsJahr, nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(StdDBStateMgr(), nullptr) << "released with the main window";
}

// Logging in anew from the menu reopens the client: a list open inside the main window goes,
// records and all, before the client database it reads from closes.
TEST_F(ErsterTag, LoggingInAnewFromTheMenuClosesTheOpenListsBeforeTheClientReopens)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        main.Aktion(QStringLiteral("miStammdatenTabellenallgemeinNationen"))->trigger();
        QApplication::processEvents();
        ASSERT_EQ(main.MdiArea->subWindowList().size(), 1);
        const QPointer<QWidget> nationen = main.MdiArea->subWindowList().front()->widget();
        ASSERT_TRUE(nationen);
        const void* vorher = dbMandant;
        ASSERT_NE(vorher, nullptr);
        wiederAnmeldenErwarten();
        main.Aktion(QStringLiteral("miExtrasSonstigesAnmelden"))->trigger();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the log-in dialog came";
        EXPECT_FALSE(nationen) << "the list was freed while its client was closed";
        EXPECT_TRUE(main.MdiArea->subWindowList().isEmpty());
        ASSERT_NE(dbMandant, nullptr) << "the client is open again";
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_NE(AktBuchungsJahr, nullptr);
        // the reopened client's lists work as before
        main.Aktion(QStringLiteral("miStammdatenTabellenallgemeinNationen"))->trigger();
        QApplication::processEvents();
        ASSERT_EQ(main.MdiArea->subWindowList().size(), 1);
        auto* b = qobject_cast<TfmNationB*>(main.MdiArea->subWindowList().front()->widget());
        ASSERT_NE(b, nullptr);
        EXPECT_GT(b->lvData->topLevelItemCount(), 0);
    });
    EXPECT_EQ(rc, 0);
}

// The program's own end releases what it holds: the activity records of its log-on and of a lock
// still held at the exit command are gone from both databases when the next start looks.
TEST_F(ErsterTag, TheProgramsEndRemovesItsActivityRecordsBeforeTheNextStart)
{
    // one process's records of a database, as kind/object/text
    const auto vonProzess = [](bool global, int32_t prozess) {
        QStringList t;
        TTaetigkeitRecPtr r = CreateTaetigkeitRec(global);
        r->GetPB()->SetStatusFilter({9});
        for (r->GetPB()->First(); r->GetPB()->status() == 0; r->GetPB()->Next())
            if (r->LProcessUID() == prozess)
                t << QStringLiteral("%1/%2/%3").arg(int(r->LTaetigkeit_Nr())).arg(r->LAny_ID()).arg(r->LAny_Text());
        return t;
    };
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    int32_t erster = 0;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  erster = GlbProcessUID;
                  GlbTaetigkeitsMgr().StdSperren(false, taBilanz, nullptr, 7, QStringLiteral("Bilanz"));
                  EXPECT_GT(vonProzess(true, erster).size(), 0) << "the log-on in the program-wide database";
                  EXPECT_GE(vonProzess(false, erster).size(), 2) << "the log-on and the lock in the client";
              }),
              0);
    ASSERT_NE(erster, 0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(GlbProcessUID, erster) << "a new run has its own mark";
                  EXPECT_TRUE(vonProzess(true, erster).isEmpty()) << vonProzess(true, erster).join(u' ').toStdString();
                  EXPECT_TRUE(vonProzess(false, erster).isEmpty()) << vonProzess(false, erster).join(u' ').toStdString();
                  EXPECT_NO_THROW(GlbTaetigkeitsMgr().StdSperren(false, taBilanz, nullptr, 7, QStringLiteral("Bilanz")));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterTagNation,
                         ::testing::Values(TBarverkauf {"A", "2700", "4000", "120", "3500", "20"},
                                           TBarverkauf {"D", "1600", "4400", "119", "3800", "19"}),
                         [](const auto& info) { return std::string(info.param.nation); });

// The first customer and vendor of a new client, each typed into the address dialog that Insert
// opens in its list and saved at once: the nation's standard area and terms come as the client's
// defaults, the terms with a discount are chosen from the field's list with F4. An invoice to the
// customer and one from the vendor, each paid within the discount period less 2 %, clear in the
// clearing dialog; the discount goes to the area's discount account of the invoice's VAT rate,
// less its share of the tax.
struct TErsterPartner {
    const char* nation;
    const char *bank, *forderungen, *verbindlichkeiten;
    // the sale: revenue account, gross, payment, discount account, tax account and its balance
    const char *erloese, *brutto, *zahlung, *skontokonto, *umsatzsteuer, *ustSaldo;
    // the purchase at the reduced rate
    const char *aufwand, *liBrutto, *liZahlung, *liSkontokonto, *vorsteuer, *vstSaldo, *bankSaldo;
    friend void PrintTo(const TErsterPartner& f, std::ostream* os) { *os << f.nation; }
};
class ErsterTagPartner : public ErsterTag, public ::testing::WithParamInterface<TErsterPartner> {
protected:
    // A partner of that name in the client's nation, from the customer or vendor list, saved
    // with F12 after its terms were chosen by code in the field's list; with neu the terms are
    // first made there with Insert: 21 days 2 %, 45 days net, the list proposing the code.
    void partnerTippen(TfmMainFibu& main, bool kunde, const QString& name, int bedingung, bool neu = false)
    {
        TFormCustomBrowse* b = nullptr;
        auto* d = neuInListe<TfmAdresseD>(main, kunde ? "miStammdatenKundenKundenstamm" : "miStammdatenLieferantenLieferantenstamm", b);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE((kunde ? d->cbKunde : d->cbLieferant)->isChecked());
        setzeFokus(d->edFirmenname1);
        tippe(name);
        setzeFokus(d->edNation->edit);
        tippe(QString::fromLatin1(GetParam().nation));
        d->pcAdresse->setCurrentWidget(kunde ? d->tsKundenAdresse : d->tsLieferantenAdresse);
        QApplication::processEvents();
        TStammVerweis* bereich = kunde ? d->edKuBereich : d->edLiBereich;
        TStammVerweis* zb = kunde ? d->edKuZahlungsbed : d->edLiZahlungsbed;
        EXPECT_EQ(bereich->edit->text(), QStringLiteral("1")) << "the standard area";
        EXPECT_EQ(bereich->beschreibung->text(), kunde ? QStringLiteral("Kunden Inland") : QStringLiteral("Lieferanten Inland"));
        EXPECT_EQ(zb->edit->text(), QStringLiteral("1")) << "the standard terms";
        QStringList angeboten;
        ui.services.ExpectModal(kunde ? QStringLiteral("fmKUZahlungsbedingungB") : QStringLiteral("fmLIZahlungsbedingungB"),
                                [&](TFormBase* f) {
                                    auto* l = static_cast<TFormCustomBrowse*>(f);
                                    aktiv(l);
                                    if (neu) {
                                        ui.services.ExpectModal(QStringLiteral("fmZahlungsbedingungD"), [&](TFormBase* df) {
                                            auto* zd = static_cast<TfmZahlungsbedingungD*>(df);
                                            aktiv(zd);
                                            auto* code = qobject_cast<QLineEdit*>(zd->Feld("Code"));
                                            ASSERT_NE(code, nullptr);
                                            EXPECT_EQ(code->text().trimmed(), QString::number(bedingung)) << "the next code of the side";
                                            setzeFokus(zd->Feld("Bezeichnung"));
                                            tippe(QStringLiteral("21 Tage 2 % Skonto, 45 Tage netto"));
                                            setzeFokus(zd->edTage[TfmZahlungsbedingungD::zSkonto1]);
                                            tippe(QStringLiteral("21"));
                                            setzeFokus(zd->edProzent[TfmZahlungsbedingungD::zSkonto1]);
                                            tippe(QStringLiteral("2"));
                                            setzeFokus(zd->edTage[TfmZahlungsbedingungD::zNetto]);
                                            tippe(QStringLiteral("45"));
                                            taste(Qt::Key_F12);
                                        });
                                        QTest::keyClick(l->lvData, Qt::Key_Insert);
                                        QApplication::processEvents();
                                        aktiv(l);
                                    }
                                    QTreeWidgetItem* gewaehlt = nullptr;
                                    for (int i = 0; i < l->lvData->topLevelItemCount(); ++i) {
                                        QTreeWidgetItem* z = l->lvData->topLevelItem(i);
                                        angeboten << z->text(0).trimmed();
                                        if (z->text(0).trimmed() == QString::number(bedingung))
                                            gewaehlt = z;
                                    }
                                    ASSERT_NE(gewaehlt, nullptr);
                                    l->lvData->setCurrentItem(gewaehlt);
                                    QTest::keyClick(l->lvData, Qt::Key_Return);
                                });
        setzeFokus(zb->edit);
        QTest::keyClick(zb->edit, Qt::Key_F4);
        QApplication::processEvents();
        QStringList erwartet {"1", "2", "3", "4"};
        if (neu)
            erwartet << QString::number(bedingung);
        EXPECT_EQ(angeboten, erwartet) << "the side's standard terms";
        EXPECT_EQ(zb->edit->text(), QString::number(bedingung));
        setzeFokus(d->edFirmenname1);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(b->detailForm(), nullptr) << "the address was saved and closed";
        b->parentWidget()->close();
        QApplication::processEvents();
    }
};

TEST_P(ErsterTagPartner, TheFirstCustomerAndVendorAreSavedAtOnceAndTheirDiscountsGoToTheDiscountAccounts)
{
    const TErsterPartner& f = GetParam();
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(f.nation)));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(partnerTippen(main, true, QStringLiteral("Huber KG"), 2));
        // the vendor's terms are new ones, made from the field's list
        ASSERT_NO_FATAL_FAILURE(partnerTippen(main, false, QStringLiteral("Maier Handel"), 5, true));
        // each with the first automatic number of its side, in the standard area with the terms
        const auto partner = [](auto& r, bool kunde) {
            r.GetPB()->SetStatusFilter({4, 9});
            r.GetPB()->First();
            ASSERT_EQ(r.GetPB()->status(), 0);
            EXPECT_EQ(r.LKtonr().trimmed(), kunde ? QStringLiteral("200001") : QStringLiteral("300001"));
            TBaseBereich b;
            b.GetPB()->SetStatusFilter({4});
            b.SetKeyID(r.fBereich_ID);
            b.GetPB()->Curr();
            ASSERT_EQ(b.GetPB()->status(), 0) << "the partner has an area";
            EXPECT_EQ(int32_t(b.fCode), 1);
            EXPECT_EQ(bool(b.fFuer_Kunde), kunde);
            TBaseZahlungsbedingung z;
            z.GetPB()->SetStatusFilter({4});
            z.SetKeyID(r.fZahlungsbed_ID);
            z.GetPB()->Curr();
            ASSERT_EQ(z.GetPB()->status(), 0);
            EXPECT_EQ(int32_t(z.fCode), kunde ? 2 : 5);
            EXPECT_EQ(bool(z.fFuer_Kunde), kunde);
            EXPECT_EQ(int32_t(z.fSkontotage_1), kunde ? 14 : 21);
            EXPECT_EQ(Currency(z.fSkontoprozent_1), Currency(2));
            EXPECT_EQ(int32_t(z.fNettotage), kunde ? 30 : 45);
            EXPECT_NE(int32_t(r.fMahnart_ID), 0) << "the side's dunning or payment kind";
            EXPECT_EQ(r.GetPB()->GetRecCount(), 1);
        };
        {
            TBaseKunde k;
            partner(k, true);
            TBaseLieferant l;
            partner(l, false);
        }
        ASSERT_FALSE(testing::Test::HasFatalFailure());

        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {"15012026", "1", "R1", "200001", f.erloese, f.brutto, "", "Rechnung Huber"});
        EXPECT_EQ(ui.services.Pending(), 0);
        aktiv(d);
        belegTippen(d, {"16012026", "4", "E1", f.aufwand, "300001", f.liBrutto, "", "Einkauf Maier"});
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_EQ(d->lvJournal->topLevelItemCount(), 2);
        d->close();
        QApplication::processEvents();
        // the payments within the discount period, less 2 %, each clearing its invoice
        for (const QStringList& zahlung : {QStringList {"20012026", "2", "Z1", f.bank, "200001", f.zahlung, "", "Zahlung Huber"},
                                          QStringList {"22012026", "2", "Z2", "300001", f.bank, f.liZahlung, "", "Zahlung Maier"}}) {
            d = zahlungTippen(main, zahlung);
            ASSERT_NE(d, nullptr);
            d->close();
            QApplication::processEvents();
        }

        // the discount, computed apart: 2 % of the gross, its tax share at the invoice's rate
        const auto skontoNetto = [](const char* brutto, const char* zahlung, int prozent) {
            const Currency skonto = betrag(brutto) - betrag(zahlung);
            EXPECT_EQ(skonto, Currency::FromRaw(betrag(brutto).Raw() * 2 / 100)) << "2 % of " << brutto;
            return Currency::FromRaw((skonto.Raw() * 100 * 2 + (100 + prozent)) / (2 * (100 + prozent)));
        };
        const int satz = QLatin1String(f.nation) == QLatin1String("A") ? 20 : 19;
        const int ermaessigt = QLatin1String(f.nation) == QLatin1String("A") ? 10 : 7;
        const Currency kuSkonto = skontoNetto(f.brutto, f.zahlung, satz);
        const Currency liSkonto = skontoNetto(f.liBrutto, f.liZahlung, ermaessigt);
        EXPECT_EQ(kuSkonto, betrag("2")) << "100,00 net at the standard rate";
        EXPECT_EQ(liSkonto, betrag("2")) << "100,00 net at the reduced rate";
        const struct {
            const char *konto;
            Currency saldo;
        } salden[] = {{"200001", Currency()}, {"300001", Currency()}, {f.forderungen, Currency()}, {f.verbindlichkeiten, Currency()},
                      {f.erloese, -betrag("100")}, {f.skontokonto, kuSkonto}, {f.umsatzsteuer, betrag(f.ustSaldo)},
                      {f.aufwand, betrag("100")}, {f.liSkontokonto, -liSkonto}, {f.vorsteuer, betrag(f.vstSaldo)},
                      {f.bank, betrag(f.bankSaldo)}};
        for (const auto& sa : salden)
            EXPECT_EQ(saldo(sa.konto), sa.saldo) << sa.konto;
        EXPECT_EQ(betrag(f.bankSaldo), betrag(f.zahlung) - betrag(f.liZahlung));
        // the discount lines stand on the discount accounts, at the rate of their invoice
        for (const auto& [konto, beleg] : {std::pair {f.skontokonto, "Z1"}, std::pair {f.liSkontokonto, "Z2"}}) {
            const auto m = gebuchteBewegung(konto, beleg);
            ASSERT_NE(m, nullptr) << konto;
            EXPECT_EQ(Currency(m->fMwst_Prozent), Currency(konto == f.skontokonto ? satz : ermaessigt)) << konto;
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4});
            z.SetKeyID(m->fJouZeile_ID);
            z.GetPB()->Curr();
            ASSERT_EQ(z.GetPB()->status(), 0);
            EXPECT_EQ(z.LBuchungstext().trimmed(), QStringLiteral("autom. Skonto")) << konto;
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterTagPartner,
                         ::testing::Values(TErsterPartner {"A", "2800", "2000", "3300", "4000", "120", "117,60", "4400", "3500", "-19,60",
                                                           "5020", "110", "107,80", "5890", "2500", "9,80", "9,80"},
                                           TErsterPartner {"D", "1800", "1200", "3300", "4400", "119", "116,62", "4736", "3800", "-18,62",
                                                           "5300", "107", "104,86", "5731", "1400", "6,86", "11,76"}),
                         [](const auto& info) { return std::string(info.param.nation); });






// The restore dialog worked through to "... rückgesichert." (the archive typed, or the one it
// proposes) and closed by its cancel button.
void ruecksichernErwarten(TScriptedUiServices& services, const QString& archiv)
{
    services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&services, archiv](TFormBase* f) {
        services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
        ruecksichernTippen(f, archiv);
        auto* d = static_cast<TfmDBRuecksichernD*>(f);
        EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
        aktiv(d);
        setzeFokus(d->nbCancel);
        taste(Qt::Key_Space);
    });
}

// The quick backup pointed at a folder; the client's archive there.
QString schnellsicherungIn(const QString& ordner)
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(TfmMainShared::ShellIniName());
    ini->WriteString(QStringLiteral("Pfade"), QStringLiteral("Schnellsicherung"), ordner);
    return DBSichernOrdner(ordner) + QStringLiteral("FIBU0012.zip");
}

// The quick backup's dialog starts by itself once it shows; it ends as "... gesichert." and is
// closed by its focused button.
void schnellsicherungAbwarten(TfmDBSichernD* d)
{
    QTest::qWaitFor([d] { return d->nbCancel->text() == QStringLiteral("Schließen"); }, 20000);
    EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral(" gesichert."))) << d->lbInfo->text().toStdString();
    aktiv(d);
    setzeFokus(d->nbCancel);
    taste(Qt::Key_Space);
}


// "&Sichern" of the backup dialog with its letter; the dialog, done, is closed by its button
// unless it closes by itself.
void sichernTippen(TfmDBSichernD* d, bool schliessen = true)
{
    sichernStarten(d);
    if (!schliessen)
        return;
    EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen"));
    aktiv(d);
    setzeFokus(d->nbCancel);
    taste(Qt::Key_Space);
}

// A zip of the given entries and texts.
void zipSchreiben(const QString& datei, const QList<QPair<QString, QByteArray>>& eintraege, const QString& wurzel)
{
    TZipFile z;
    z.lpszZipFile = datei;
    QHash<QString, QString> namen;
    for (const auto& [name, inhalt] : eintraege) {
        const QString pfad = wurzel + u'/' + name;
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        z.ItemList << QFileInfo(pfad).absoluteFilePath();
        namen.insert(QFileInfo(pfad).absoluteFilePath(), name);
    }
    z.OnRenameCallback = [&](const QString& orig, QString& name) { name = namen.value(orig); };
    ASSERT_TRUE(z.Execute(ZIP_COMMAND_ADD)) << z.ErrorText.toStdString();
}

// The client's database folder, file by file with its content's digest.
QMap<QString, QByteArray> ordnerStand(const QString& ordner)
{
    QMap<QString, QByteArray> stand;
    QDirIterator it(ordner, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        QFile d(f);
        if (QFileInfo(f).fileName().compare(QLatin1String("Schema.ddd"), Qt::CaseInsensitive) == 0 || !d.open(QIODevice::ReadOnly))
            continue;
        stand.insert(QDir(ordner).relativeFilePath(f), QCryptographicHash::hash(d.readAll(), QCryptographicHash::Md5));
    }
    return stand;
}

// The bookkeeper backs up the client from the menu, books on, and restores the backup: the later
// voucher is gone, the earlier one is there, and the client works on. Archives that are damaged,
// hold no client or come from a newer program are refused and leave the client as it was.
TEST_F(ErsterTag, ABackupRestoredFromTheMenuTakesBackTheLaterBookingAndABadArchiveChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ASSERT_EQ(saldo("2700"), betrag("120"));
        const QString ordner = DBSichernOrdner(dbMandant->fLocation);
        const QString sichern = DBSichernBasisordner() + QStringLiteral("Sichern/");
        const QString archiv = sichern + QStringLiteral("FIBU0012.zip");
        const QString matchcode = FibuInfo->Mandant()->LMatchcode().trimmed();

        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Daten sichern"));
            EXPECT_EQ(DBSichernOrdner(d->edZiel->text()), sichern);
            EXPECT_TRUE(d->cbSystem->isChecked());
            EXPECT_TRUE(d->cbDBPruefen->isChecked()) << "the menu's backup checks the databases first";
            EXPECT_TRUE(d->meKommentar->toPlainText().startsWith(QStringLiteral("Datensicherung des Mandant 12 ") + matchcode));
            // a password shows the hint and deleting it hides it again
            setzeFokus(d->edPassword);
            tippe(QStringLiteral("x"), false);
            EXPECT_TRUE(d->lbPasswortInfo->isVisible());
            taste(Qt::Key_Backspace);
            EXPECT_FALSE(d->lbPasswortInfo->isVisible());
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Mandant 12 %1 gesichert.").arg(matchcode));
            EXPECT_TRUE(d->meKommentar->toPlainText().contains(QStringLiteral("Größe der Sicherung: "))) << d->meKommentar->toPlainText().toStdString();
            EXPECT_NE(dbMandant, nullptr) << "the client is open again while the dialog still stands";
            ASSERT_EQ(d->nbCancel->text(), QStringLiteral("Schließen"));
            // "&Sichern" now offers the archive's upload to support; the e-mail entry stays hidden
            ASSERT_NE(d->nbOk->menu(), nullptr);
            const QList<QAction*> eintraege = d->nbOk->menu()->actions();
            ASSERT_EQ(eintraege.size(), 2);
            EXPECT_EQ(eintraege[1]->text(), QStringLiteral("Datensicherung mittels E-Mail übertragen..."));
            EXPECT_FALSE(eintraege[1]->isVisible());
            EXPECT_FALSE(eintraege[1]->isEnabled());
            ui.services.ExpectModal(QStringLiteral("fmDBSicherungFTPD"), [&](TFormBase* uf) {
                EXPECT_EQ(static_cast<TfmDBSicherungFTPD*>(uf)->edFilename->text(), archiv);
                uf->SetModalResult(mrCancel);
            });
            // the letter opens the popup, which runs until an entry is chosen: Down reaches only
            // the upload, Enter chooses it
            QStringList gezeigt;
            std::function<void()> waehlen = [&] {
                auto* menue = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                if (!menue) {
                    QTimer::singleShot(20, waehlen);
                    return;
                }
                for (QAction* a : menue->actions())
                    if (a->isVisible())
                        gezeigt << a->text();
                QTest::keyClick(menue, Qt::Key_Down);
                QTest::keyClick(menue, Qt::Key_Down);
                QTest::keyClick(menue, Qt::Key_Return);
            };
            setzeFokus(d->nbCancel);
            QTimer::singleShot(0, waehlen);
            QTest::keyClick(fokus(), Qt::Key_S, Qt::AltModifier);
            QTest::qWaitFor([&] { return ui.services.Pending() == 0; }, 10000);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(gezeigt, QStringList{QStringLiteral("Datensicherung übertragen...")});
            EXPECT_FALSE(d->FisEmailSendenOK);
            EXPECT_EQ(d->ModalResult(), mrNone) << "the upload leaves the dialog open";
            aktiv(d);
            ASSERT_EQ(QApplication::focusWidget(), d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral(".part")));
        {
            TUnzipFile k;
            k.lpszZipFile = archiv;
            ASSERT_TRUE(k.Execute(UNZIP_COMMAND_COMMENT));
            EXPECT_TRUE(k.lpszReturnString.startsWith(QStringLiteral("Datensicherung des Mandant 12 ")));
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(QStringLiteral("blick"));
            ASSERT_TRUE(t.Execute(UNZIP_COMMAND_EXTRACT)) << t.ErrorText.toStdString();
            for (const char* teil : {"System/RCB.DDD", "Fibu/RCB.DDD", "Mandant/RCB.DDD"})
                EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("blick/")) + QString::fromLatin1(teil))) << teil;
            EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("blick/Mandant/Schema.ddd"))));
        }
        ASSERT_NE(dbMandant, nullptr);
        QString datei, benutzer;
        const QDateTime wann = TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaNormal, datei, benutzer);
        EXPECT_TRUE(wann.isValid());
        EXPECT_EQ(datei, archiv);
        EXPECT_EQ(benutzer, QStringLiteral("ADMIN"));
        EXPECT_EQ(TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaSchnell, datei, benutzer), QDateTime());

        // booked on after the backup
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));

        // archives the restore refuses, each leaving the client's folder as it was
        const QString blick = tmp.file(QStringLiteral("blick"));
        QByteArray rcb;
        {
            QFile f(blick + QStringLiteral("/Mandant/RCB.DDD"));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            rcb = f.readAll();
        }
        const QString beschaedigt = sichern + QStringLiteral("beschaedigt.zip");
        {
            QFile a(archiv);
            ASSERT_TRUE(a.open(QIODevice::ReadOnly));
            QByteArray b = a.readAll();
            for (qsizetype i = b.size() / 3; i < b.size() / 3 + 64; ++i)
                b[i] = char(~b[i]);
            QFile z(beschaedigt);
            ASSERT_TRUE(z.open(QIODevice::WriteOnly));
            z.write(b);
        }
        const QString fremd = sichern + QStringLiteral("fremd.zip");
        ASSERT_NO_FATAL_FAILURE(zipSchreiben(fremd, {{QStringLiteral("Daten/liesmich.txt"), "nichts"}}, tmp.file(QStringLiteral("z1"))));
        const QString ohneMandant = sichern + QStringLiteral("ohnemandant.zip");
        ASSERT_NO_FATAL_FAILURE(zipSchreiben(ohneMandant, {{QStringLiteral("Mandant/Konto.dat"), "x"}}, tmp.file(QStringLiteral("z2"))));
        const QString neuer = sichern + QStringLiteral("neuer.zip");
        ASSERT_NO_FATAL_FAILURE(zipSchreiben(
            neuer, {{QStringLiteral("Mandant/RCB.DDD"), QStringLiteral("[DB-Info]\r\nBuild=%1\r\n").arg(DMandant::Build + 1).toLatin1()}},
            tmp.file(QStringLiteral("z3"))));
        // one from an older program asks before it converts; "Nein" leaves the client alone
        const QString aelter = sichern + QStringLiteral("aelter.zip");
        ASSERT_NO_FATAL_FAILURE(zipSchreiben(
            aelter, {{QStringLiteral("Mandant/RCB.DDD"), QStringLiteral("[DB-Info]\r\nBuild=%1\r\n").arg(DMandant::Build - 1).toLatin1()}},
            tmp.file(QStringLiteral("z4"))));
        struct TFall {
            QString archiv, meldung;
            int antwort;
            QString info;
        };
        const QString fehlgeschlagen = QStringLiteral("Rücksicherung fehlgeschlagen!");
        const TFall faelle[] = {
            {beschaedigt, QStringLiteral("ist beschädigt oder das Passwort ist falsch; es wurde nichts rückgesichert"), mrOk, fehlgeschlagen},
            {fremd, QStringLiteral("unzipDBsRenameCallback\r\ndir : Daten"), mrOk, fehlgeschlagen},
            {ohneMandant, QStringLiteral("enthält keine Mandantendatenbank; es wurde nichts rückgesichert"), mrOk, fehlgeschlagen},
            {neuer, QStringLiteral("Die Mandantendatenbank kann nicht rückgesichert werden!\r\nDie Datensicherung wurde mit einer neueren "
                                   "Programmversion erstellt!\r\nDatenbankversion der Sicherung: %1").arg(DMandant::Build + 1),
             mrOk, fehlgeschlagen},
            {aelter, QStringLiteral("Die Mandantendatenbank wurde mit einer älteren Programmversion erstellt!\r\nDatenbankversion der "
                                    "Sicherung: %1").arg(DMandant::Build - 1),
             mrNo, QStringLiteral("Rücksicherung abgebrochen!")},
        };
        for (const TFall& fall : faelle) {
            SCOPED_TRACE(fall.archiv.toStdString());
            const QMap<QString, QByteArray> vorher = ordnerStand(ordner);
            ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
                ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
                ui.services.ExpectMessage(fall.meldung, fall.antwort);
                ruecksichernTippen(f, fall.archiv);
                auto* d = static_cast<TfmDBRuecksichernD*>(f);
                EXPECT_EQ(d->lbInfo->text(), fall.info);
                EXPECT_NE(d->nbCancel->text(), QStringLiteral("Schließen"));
                setzeFokus(d->nbCancel);
                taste(Qt::Key_Space);
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
            ASSERT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr) << "the client is open";
            EXPECT_EQ(saldo("2700"), betrag("180")) << "nothing of the client changed";
            EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore"))) << "nothing unpacked is left behind";
            EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore-Alt")));
            const QMap<QString, QByteArray> nachher = ordnerStand(ordner);
            EXPECT_EQ(nachher.keys(), vorher.keys());
        }
        EXPECT_TRUE(MandantDivEinstellung->LRueckSicherungsPfad().trimmed().isEmpty()) << "no restore, no restore path";

        // the real restore: the later voucher is gone
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Daten rücksichern"));
            EXPECT_EQ(QDir::cleanPath(d->edQuelle->text()), QDir::cleanPath(archiv)) << "the client's archive is proposed";
            EXPECT_TRUE(d->meKommentar->toPlainText().startsWith(QStringLiteral("Datensicherung des Mandant 12 ")));
            EXPECT_FALSE(d->cbSystem->isChecked());
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ruecksichernTippen(f, QString());
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Mandant '12 %1' rückgesichert.").arg(matchcode));
            aktiv(d);
            ASSERT_EQ(QApplication::focusWidget(), d->nbCancel);
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen"));
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr) << "logged in again and the client reopened";
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        ASSERT_NE(AktBuchungsJahr, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_NE(gebuchteBewegung("2700", "R1"), nullptr);
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr) << "the voucher booked after the backup is gone";
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore")));
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore-Alt")));
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        EXPECT_EQ(DBSichernOrdner(MandantDivEinstellung->LRueckSicherungsPfad()), sichern);
        // and the restored client books on
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R3", "30"));
        EXPECT_EQ(saldo("2700"), betrag("150"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The quick backup runs at once into the fixed archive of the quick-backup folder; the quick
// restore finds it there. Neither starts while another user works in the client, and the quick
// restore says so when there is no archive yet.
TEST_F(ErsterTag, TheQuickBackupAndTheQuickRestoreWorkOnTheFixedArchiveOfTheQuickBackupFolder)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        ui.services.ExpectMessage(QStringLiteral("Datei ") + archiv + QStringLiteral(" existiert nicht!"), mrOk);
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        ASSERT_EQ(ui.services.Pending(), 0);

        {
            // another user works in the client: no dialog, the message names her
            DFibuKl::TPBenutzer a;
            annaArbeitet(a);
            ui.services.ExpectMessage(QStringLiteral("Folgende Benutzer sind noch aktiv:\r\n\"ANNA, Anna Berger\""), mrOk);
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_FALSE(QFileInfo::exists(archiv));
            GlbTaetigkeitsMgr().StdEntsperren(true, taActiveUser, &a, 1);
        }

        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            EXPECT_FALSE(d->cbSystem->isChecked()) << "the quick backup leaves the system databases out";
            EXPECT_TRUE(d->meKommentar->toPlainText().startsWith(QStringLiteral("Schnellsicherung des Mandant 12 ")));
            schnellsicherungAbwarten(d);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        QString datei, benutzer;
        EXPECT_TRUE(TDBSichernMgr::GetLetzteSicherungDBInfo(dbMandant->fLocation, dbsaSchnell, datei, benutzer).isValid());
        EXPECT_EQ(datei, archiv);
        {
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(QStringLiteral("blick"));
            ASSERT_TRUE(t.Execute(UNZIP_COMMAND_EXTRACT));
            EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("blick/System"))));
            EXPECT_TRUE(QFileInfo::exists(tmp.file(QStringLiteral("blick/Mandant/RCB.DDD"))));
        }

        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_EQ(QDir::cleanPath(d->edQuelle->text()), QDir::cleanPath(archiv));
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ruecksichernTippen(f, QString());
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
            aktiv(d);
            ASSERT_EQ(QApplication::focusWidget(), d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The client's copies of global print forms without a layout go only while nobody else works in
// the client; the reopen after a backup removes them, a copy with its layout stays.
TEST_F(ErsterTag, CopiesOfEmptyGlobalFormsGoOnlyWhileNobodyElseWorksInTheClient)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        const auto global = [](int code, const QByteArray& daten) {
            DFibuBase::TBaseFormular f;
            f.Init();
            f.fListen_ID = 1;
            f.fCode = code;
            f.SVariante(QStringLiteral("Global %1").arg(code));
            f.SHerkunft_Nr(DFibuBase::fhGlobal);
            f.GetPB()->Insert();
            EXPECT_EQ(f.GetPB()->status(), 0);
            if (!daten.isEmpty()) {
                DFibuBase::TBaseFormulardaten d;
                d.Init();
                d.fFormular_ID = f.fID;
                d.fSegment = 1;
                d.SDaten(daten);
                d.GetPB()->Insert();
            }
            return int32_t(f.fID);
        };
        const int32_t leer = global(9901, {});
        const int32_t mitLayout = global(9902, QByteArray("Layout"));
        AlleStdGlbFormulareSynchronisieren(false);
        const auto kopie = [](int32_t id) {
            TBaseFormular f;
            f.GetPB()->SetStatusFilter({4, 9});
            f.SetKeyID(id);
            f.GetPB()->Curr();
            return f.GetPB()->status() == 0;
        };
        ASSERT_TRUE(kopie(leer) && kopie(mitLayout)) << "the client has its copies";

        {
            DFibuKl::TPBenutzer a;
            const int32_t anna = alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
            alleprogstest::Lesen(a, anna);
            GlbTaetigkeitsMgr().StdSperren(false, taActiveUser, &a, 1, QStringLiteral("INT:platz2"));
            AlleLeerenGlbFormulareLoeschen(true);
            EXPECT_TRUE(kopie(leer)) << "Anna works in the client";
            GlbTaetigkeitsMgr().StdEntsperren(false, taActiveUser, &a, 1);
        }

        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            EXPECT_TRUE(kopie(leer)) << "the dialog only shows: nothing has gone yet";
            schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f));
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_FALSE(kopie(leer));
        EXPECT_TRUE(kopie(mitLayout));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The copies of empty global forms go before the databases close for the zip, so that the
// archive holds none of them: a window asked to close as the books close for the zip finds the
// client without the copy already.
TEST_F(ErsterTag, TheArchiveOfABackupHoldsNoCopyOfAnEmptyGlobalForm)
{
    class TBeobachter : public TFormBase {
    public:
        using TFormBase::TFormBase;
        std::function<void()> beimSchliessen;
        void FormCloseQuery(bool& canClose) override
        {
            if (beimSchliessen)
                beimSchliessen();
            canClose = true;
        }
    };
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        int32_t leer = 0;
        {
            DFibuBase::TBaseFormular f;
            f.Init();
            f.fListen_ID = 1;
            f.fCode = 9903;
            f.SVariante(QStringLiteral("Global 9903"));
            f.SHerkunft_Nr(DFibuBase::fhGlobal);
            f.GetPB()->Insert();
            ASSERT_EQ(f.GetPB()->status(), 0);
            leer = int32_t(f.fID);
        }
        AlleStdGlbFormulareSynchronisieren(false);
        const auto kopie = [leer] {
            TBaseFormular f;
            f.GetPB()->SetStatusFilter({4, 9});
            f.SetKeyID(leer);
            f.GetPB()->Curr();
            return f.GetPB()->status() == 0;
        };
        ASSERT_TRUE(kopie()) << "the client has its copy";
        int gefragt = 0;
        bool kopieBeimSchliessen = true;
        QPointer<TBeobachter> fenster;
        const auto zu = qScopeGuard([&fenster] { delete fenster.data(); });
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            // opened while the dialog stands, so that only the backup's closing asks it
            fenster = new TBeobachter(nullptr);
            fenster->setObjectName(QStringLiteral("fmBeobachter"));
            fenster->beimSchliessen = [&] {
                ++gefragt;
                kopieBeimSchliessen = kopie();
            };
            fenster->show();
            aktiv(d);
            EXPECT_TRUE(kopie()) << "the dialog only shows: nothing has gone yet";
            sichernTippen(d);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_GE(gefragt, 1) << "the window was asked as the books closed";
        EXPECT_FALSE(kopieBeimSchliessen) << "the client still held the copy when it closed for the zip";
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_FALSE(kopie());
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A backup is encrypted only with a password the user chose, and its dialog says so: without one
// the archive is not encrypted, the customer number no longer stands in for a password (a double
// click on the label changes nothing). An archive that an earlier version encrypted with the
// digest of the customer number still restores: with the installation's number without asking;
// with another installation's number it asks, and the bare number typed there does not open it.
TEST_F(ErsterTag, ABackupIsEncryptedOnlyWithTheUsersPasswordAndOlderCustomerNumberArchivesStillRestore)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const auto kundennummer = [](const QString& nr) {
            TIniFile(GetProgIniName(QString())).WriteString(QStringLiteral("Installation"), QStringLiteral("Kundennummer"), nr);
        };
        kundennummer(QStringLiteral("4711"));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        const QString archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            auto* art = d->findChild<QLabel*>(QStringLiteral("lbVerschluesselung"));
            ASSERT_NE(art, nullptr);
            EXPECT_EQ(art->text(), QStringLiteral("Ohne Passwort wird die Sicherung nicht verschlüsselt."));
            setzeFokus(d->edPassword);
            tippe(QStringLiteral("4711"), false);
            EXPECT_EQ(art->text(), QStringLiteral("Die Sicherung wird mit diesem Passwort verschlüsselt (AES-256)."));
            QTest::mouseDClick(d->lbPassword, Qt::LeftButton);
            EXPECT_EQ(d->lbPassword->text(), QStringLiteral("Passwort (optional):"));
            EXPECT_EQ(d->edPassword->text(), QStringLiteral("4711"));
            sichernTippen(d);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);
        const auto oeffnet = [&](const QString& passwort, const QString& wohin) {
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(wohin);
            t.lpszDecryptCode = passwort;
            return t.Execute(UNZIP_COMMAND_EXTRACT);
        };
        const QString digest = QString::fromLatin1(QCryptographicHash::hash("4711_KVPL", QCryptographicHash::Md5).toHex().toUpper());
        EXPECT_FALSE(oeffnet(QString(), QStringLiteral("ohne")));
        EXPECT_FALSE(oeffnet(digest, QStringLiteral("digest"))) << "the typed text is the password, never a digest of it";
        EXPECT_TRUE(oeffnet(QStringLiteral("4711"), QStringLiteral("nummer")));

        // The archive as an earlier version's customer-number backup wrote it: the digest its password.
        {
            TDBSichernMgr alt;
            alt.Password = digest;
            alt.SetZielPfad(DBSichernBasisordner() + QStringLiteral("Sichern/"));
            alt.SichernOhneGUIEx(12, QStringLiteral("ALT"));
        }
        EXPECT_TRUE(oeffnet(digest, QStringLiteral("alt")));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_TRUE(d->IsEncrypted());
            EXPECT_TRUE(d->meKommentar->toPlainText().endsWith(QStringLiteral("Verschlüsselt")));
            // no password dialog: the installation's number opens it
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ruecksichernTippen(f, QString());
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);

        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R3", "60"));
        kundennummer(QStringLiteral("0815"));
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ui.services.ExpectModal(QStringLiteral("fmPasswort"), [&](TFormBase* p) {
                EXPECT_EQ(p->windowTitle(), QStringLiteral("Passworteingabe"));
                aktiv(p);
                tippe(QStringLiteral("4711"), false);
                QTest::keyClick(fokus(), Qt::Key_F12);
            });
            ui.services.ExpectMessage(QStringLiteral("ist beschädigt oder das Passwort ist falsch; es wurde nichts rückgesichert"), mrOk);
            ruecksichernTippen(f, QString());
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Rücksicherung fehlgeschlagen!"));
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("180")) << "the client is as it was";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "ZIP"/"MandantPasswort" = "J": the quick backup puts the client's PDF password into the masked
// field and encrypts the archive with it; the password stands in no file of the installation.
TEST_F(ErsterTag, AQuickBackupEncryptsWithTheClientsPdfPasswordWhereTheInstallationSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QByteArray geheim("Pdf-Geheim-93");
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        CreateProgIni(TfmMainShared::ShellIniName())->WriteString(QStringLiteral("ZIP"), QStringLiteral("MandantPasswort"), QStringLiteral("J"));
        gebucht([&] {
            MandantDivEinstellung2->SPDF_Passwort(QString::fromLatin1(geheim));
            MandantDivEinstellung2->GetPB()->Update();
        });
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            schnellsicherungAbwarten(d);
            EXPECT_EQ(d->edPassword->text(), QString::fromLatin1(geheim));
            EXPECT_EQ(d->edPassword->echoMode(), QLineEdit::Password);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        for (const QString& passwort : {QString(), QString::fromLatin1(geheim)}) {
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(QStringLiteral("blick") + QString::number(passwort.size()));
            t.lpszDecryptCode = passwort;
            EXPECT_EQ(t.Execute(UNZIP_COMMAND_EXTRACT), !passwort.isEmpty()) << passwort.toStdString();
        }
        QDirIterator it(tmp.file(QStringLiteral("home")), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString datei = it.next();
            EXPECT_FALSE(qktest::readAll(datei).contains(geheim)) << datei.toStdString();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "ZIP"/"Schnellsichern" = "J": the quick backup does not start by itself but waits in the
// password field, its target, system box and comment locked; "&Sichern" then writes the archive
// with the typed password.
TEST_F(ErsterTag, AQuickBackupWaitsForThePasswordWhereTheInstallationSaysSo)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        CreateProgIni(TfmMainShared::ShellIniName())->WriteString(QStringLiteral("ZIP"), QStringLiteral("Schnellsichern"), QStringLiteral("J"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            // the automatic part comes once the dialog shows
            ASSERT_TRUE(QTest::qWaitFor([d] { return !d->edZiel->isEnabled(); }, 10000)) << "the quick backup did not stop";
            for (QWidget* w : std::initializer_list<QWidget*>{d->cbSystem, d->cbLoeschen, d->meKommentar})
                EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
            EXPECT_TRUE(d->nbOk->isEnabled());
            EXPECT_NE(d->nbCancel->text(), QStringLiteral("Schließen")) << "nothing was backed up yet";
            EXPECT_FALSE(QFileInfo::exists(archiv));
            aktiv(d);
            ASSERT_EQ(QApplication::focusWidget(), d->edPassword);
            tippe(QStringLiteral("Geheim-7"), false);
            EXPECT_TRUE(d->lbPasswortInfo->isVisible());
            ASSERT_NO_FATAL_FAILURE(sichernTippen(d));
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        for (const QString& passwort : {QString(), QStringLiteral("Geheim-7")}) {
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(QStringLiteral("blick") + QString::number(passwort.size()));
            t.lpszDecryptCode = passwort;
            EXPECT_EQ(t.Execute(UNZIP_COMMAND_EXTRACT), !passwort.isEmpty()) << passwort.toStdString();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Around the zip run the business server and the workflow server leave the client alone:
// entered for the client's number, for no particular client with "mit System DBs", and left
// afterwards. A business server that refuses stops the backup before anything closed: its error
// is shown, its page opened, the dialog closes and no archive is written; a workflow server that
// refuses lets the business server go on. A refused leave is shown once the client is open again.
TEST_F(ErsterTag, TheBusinessAndWorkflowServersAreInMaintenanceModeForTheClientWhileTheBackupZips)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // what answers 503: nothing, the business server, the workflow server's enter, the business server's leave
    enum { alleOk, zbisAbgelehnt, zflowAbgelehnt, verlassenAbgelehnt };
    std::atomic<int> phase{alleOk};
    qktest::LoopbackHttpServer server([&phase](const qktest::HttpRequest& r) {
        const bool zbis = r.target.startsWith("/zbis/");
        const bool abgelehnt = (phase == zbisAbgelehnt && zbis) || (phase == zflowAbgelehnt && !zbis && r.target.contains("enter"))
                               || (phase == verlassenAbgelehnt && zbis && r.target.contains("leave"));
        return abgelehnt ? qktest::HttpReply(503, "<html>belegt</html>") : qktest::HttpReply(200, "ok");
    });
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto frei = [] {
        FreeZBISUtils();
        FreeGlbZFlowUtils();
    };
    frei();
    const auto zurueck = qScopeGuard([desktopVorher, frei] {
        SetDesktopLauncher(desktopVorher);
        frei();
    });
    const int rc = starten([&](TfmMainFibu& main) {
        {
            const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
            ini->WriteString(QStringLiteral("ZBIS"), QStringLiteral("ServerURI"), server.address());
            ini->WriteString(QStringLiteral("ZBIS"), QStringLiteral("EnterMaintenanceMode"), QStringLiteral("/zbis/enter?%1"));
            ini->WriteString(QStringLiteral("ZBIS"), QStringLiteral("LeaveMaintenanceMode"), QStringLiteral("/zbis/leave?%1"));
            ini->WriteString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), server.address());
        }
        frei();
        const QString archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        const auto sichern = [&](bool mitSystem, const QString& meldung, bool schliesstSich) {
            ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&, mitSystem, meldung, schliesstSich](TFormBase* f) {
                auto* d = static_cast<TfmDBSichernD*>(f);
                aktiv(d);
                if (d->cbSystem->isChecked() != mitSystem) {
                    setzeFokus(d->cbSystem);
                    taste(Qt::Key_Space);
                }
                if (!meldung.isEmpty())
                    ui.services.ExpectMessage(meldung, mrOk);
                sichernTippen(d, !schliesstSich);
                EXPECT_NE(dbMandant, nullptr) << "the client is open";
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
        };
        for (const bool mitSystem : {false, true}) {
            SCOPED_TRACE(mitSystem);
            ASSERT_NO_FATAL_FAILURE(sichern(mitSystem, QString(), false));
        }
        EXPECT_EQ(server.requestLines(), (QStringList{
                                             QStringLiteral("GET /zbis/enter?mandant=12"),
                                             QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode?mandant=12"),
                                             QStringLiteral("GET /zbis/leave?12"),
                                             QStringLiteral("GET /zflow/rest/ctrl/leaveMaintenanceMode?12"),
                                             QStringLiteral("GET /zbis/enter"),
                                             QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode"),
                                             QStringLiteral("GET /zbis/leave"),
                                             QStringLiteral("GET /zflow/rest/ctrl/leaveMaintenanceMode"),
                                         }));
        EXPECT_TRUE(desktop.calls.isEmpty());

        qsizetype gesehen = 0;
        const auto neueAnfragen = [&server, &gesehen] {
            const QStringList alle = server.requestLines();
            const QStringList neu = alle.mid(gesehen);
            gesehen = alle.size();
            return neu;
        };
        neueAnfragen();
        ASSERT_TRUE(QFile::remove(archiv));
        const QString zbisFehler = QStringLiteral("Aktualisierung abgeborchen: Fehler bei der Kommunikation mit dem ZBIS Server!\r\n")
                                   + server.address() + QStringLiteral("\r\nResponse Code: 503");
        phase = zbisAbgelehnt;
        ASSERT_NO_FATAL_FAILURE(sichern(false, zbisFehler, true));
        EXPECT_FALSE(QFileInfo::exists(archiv));
        EXPECT_EQ(neueAnfragen(), QStringList{QStringLiteral("GET /zbis/enter?mandant=12")}) << "nothing to leave after the refusal";
        ASSERT_EQ(desktop.calls.size(), 1);
        EXPECT_TRUE(desktop.calls[0].join(u' ').contains(QStringLiteral(".html"))) << "the server's page is shown";

        phase = zflowAbgelehnt;
        ASSERT_NO_FATAL_FAILURE(sichern(false, QStringLiteral("Fehler bei der Kommunikation mit dem ZFlow Server!"), true));
        EXPECT_FALSE(QFileInfo::exists(archiv));
        EXPECT_EQ(neueAnfragen(), (QStringList{QStringLiteral("GET /zbis/enter?mandant=12"),
                                               QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode?mandant=12"),
                                               QStringLiteral("GET /zbis/leave?12")}))
            << "the business server goes on with the client";

        phase = verlassenAbgelehnt;
        ASSERT_NO_FATAL_FAILURE(sichern(false, zbisFehler, false));
        EXPECT_TRUE(QFileInfo::exists(archiv)) << "the backup itself is done";
        EXPECT_EQ(neueAnfragen().size(), 4);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The command line's maintenance switches ask the workflow server for all clients and the
// business server, then create the lock file; leaving removes it first and asks both again.
TEST_F(ErsterTag, TheMaintenanceSwitchesOfTheCommandLineAskBothServers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    qktest::LoopbackHttpServer server([](const qktest::HttpRequest&) { return qktest::HttpReply(200, "ok"); });
    const auto frei = [] {
        FreeZBISUtils();
        FreeGlbZFlowUtils();
    };
    const auto zurueck = qScopeGuard(frei);
    QString sperre;
    wiederAnmeldenErwarten();
    // the installation's own ini and system folder, as the running program names them
    ASSERT_EQ(starten([&](TfmMainFibu&) {
                  const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
                  ini->WriteString(QStringLiteral("ZBIS"), QStringLiteral("ServerURI"), server.address());
                  ini->WriteString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), server.address());
                  sperre = DBSichernOrdner((*DSystem::Unit().global)->fLocation) + QStringLiteral("Maintenance.lck");
              }),
              0);
    for (const bool betreten : {true, false}) {
        SCOPED_TRACE(betreten);
        frei();
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        EXPECT_EQ(Programm::Starten({betreten ? QStringLiteral("-WorkflowEnterMaintenanceMode") : QStringLiteral("-WorkflowLeaveMaintenanceMode")}), 0);
        EXPECT_EQ(QFileInfo::exists(sperre), betreten) << sperre.toStdString();
    }
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(server.requestLines(), (QStringList{QStringLiteral("GET /zflow/rest/ctrl/enterMaintenanceMode"),
                                                  QStringLiteral("GET /zbis/rest/ctrl/enterMaintenanceMode"),
                                                  QStringLiteral("GET /zflow/rest/ctrl/leaveMaintenanceMode"),
                                                  QStringLiteral("GET /zbis/rest/ctrl/leaveMaintenanceMode")}));
}

// A restore whose report-structure templates cannot go in puts everything back: the client's
// database files and the template files moved before the failure are as they were, and so are
// the books.
TEST_F(ErsterTag, ARestoreWhoseTemplatesCannotGoInLeavesTheClientAndItsTemplatesAsTheyWere)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        ASSERT_FALSE(ProgImportOrdnerUSR.isEmpty());
        const QString vorlage = ersteStrukturVorlage();
        ASSERT_FALSE(vorlage.isEmpty());
        const auto schreiben = [](const QString& datei, const QByteArray& text) {
            QDir().mkpath(QFileInfo(datei).absolutePath());
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("Info.ini"), "[Info]\r\nVersion=2\r\n"));
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("gld.txt"), "gesichert"));
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("Main/Zeilen.txt"), "tief"));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                [&](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));

        // an older installed template (the backup's is newer and goes in), whose folder "Main"
        // became a file: its lines cannot go in after its "Info.ini" did
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("Info.ini"), "[Info]\r\nVersion=1\r\n"));
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("gld.txt"), "geändert"));
        ASSERT_TRUE(QDir(vorlage + QStringLiteral("Main")).removeRecursively());
        ASSERT_NO_FATAL_FAILURE(schreiben(vorlage + QStringLiteral("Main"), "kein Ordner"));
        const QString ordner = DBSichernOrdner(dbMandant->fLocation);
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("kann nicht verschoben werden!"), mrOk);
            ruecksichernTippen(f, QString());
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Rücksicherung fehlgeschlagen!"));
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr) << "the client is open again";
        EXPECT_EQ(saldo("2700"), betrag("180")) << "the books are as before the restore";
        EXPECT_NE(gebuchteBewegung("2700", "R2"), nullptr);
        EXPECT_EQ(qktest::readAll(vorlage + QStringLiteral("Info.ini")), QByteArray("[Info]\r\nVersion=1\r\n")) << "moved in and put back";
        EXPECT_EQ(qktest::readAll(vorlage + QStringLiteral("gld.txt")), QByteArray("geändert"));
        EXPECT_EQ(qktest::readAll(vorlage + QStringLiteral("Main")), QByteArray("kein Ordner"));
        for (const QString& rest : {ordner + QStringLiteral("Restore"), ordner + QStringLiteral("Restore-Alt"),
                                    DBSichernOrdner(ProgImportOrdnerUSR) + QStringLiteral("FBGlbGld/Restore-Alt")})
            EXPECT_FALSE(QFileInfo::exists(rest)) << rest.toStdString();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A backup with the system databases restored with "mit System DBs": the user added to the
// system afterwards and the later voucher are gone, and the client opens again with the log-in
// of the start.
TEST_F(ErsterTag, ARestoreWithTheSystemDatabasesTakesBackTheirLaterChangesToo)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        const QString archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            EXPECT_TRUE(d->cbSystem->isChecked());
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral(" gesichert."))) << d->lbInfo->text().toStdString();
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());

        alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
        ASSERT_NE(alleprogstest::BenutzerID(QStringLiteral("ANNA")), 0);
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));

        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            aktiv(d);
            EXPECT_FALSE(d->cbSystem->isChecked());
            setzeFokus(d->cbSystem);
            taste(Qt::Key_Space);
            ASSERT_TRUE(d->cbSystem->isChecked());
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ruecksichernTippen(f, archiv);
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_EQ(alleprogstest::BenutzerID(QStringLiteral("ANNA")), 0) << "the system database is the archive's";
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
        // and the books go on
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R3", "30"));
        EXPECT_EQ(saldo("2700"), betrag("150"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A quick backup whose archive cannot go to the mail program: with the client open the error is
// shown; when the client did not open again after the backup its error is shown, the user is
// asked to log in again, and one who cancels ends the program: nothing more is said.
TEST_F(ErsterTag, AQuickBackupsErrorIsShownOnlyWhileTheClientIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    qktest::RecordingDesktop desktop;
    desktop.startet = false;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
    const QString fehler = QStringLiteral("Die Mandantendatenbank ist gesperrt.");
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        const auto oeffnen = ShellHooks().MandantOeffnen;
        ASSERT_TRUE(oeffnen) << "installed by the program's start";
        const auto zurueck = qScopeGuard([oeffnen] { ShellHooks().MandantOeffnen = oeffnen; });
        for (const bool oeffnetWieder : {true, false}) {
            SCOPED_TRACE(oeffnetWieder);
            if (!oeffnetWieder)
                ShellHooks().MandantOeffnen = [&](const QString&) { throw Exception(fehler); };
            ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
                if (oeffnetWieder) {
                    ui.services.ExpectMessage(QStringLiteral("Die E-Mail konnte nicht erstellt werden!"), mrOk);
                } else {
                    ui.services.ExpectMessage(fehler, mrOk);
                    // the main window logs in again, silently first (the client still refuses),
                    // then in the dialog, which the user cancels: the program ends
                    ui.services.ExpectMessage(fehler, mrOk);
                    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [](TFormBase* af) {
                        auto* dlg = static_cast<TfmAnmeldung*>(af);
                        EXPECT_EQ(dlg->edMandant->text(), QStringLiteral("12"));
                        setzeFokus(dlg->edMandant);
                        QTest::keyClick(dlg->edMandant, Qt::Key_Escape);
                    });
                }
                schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f));
            });
            ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("S&chnell-Sichern und als Email verschicken")));
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_TRUE(QFileInfo(archiv).isFile());
            EXPECT_EQ(dbMandant != nullptr, oeffnetWieder);
            EXPECT_EQ(Application().Terminated(), !oeffnetWieder);
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A client that does not open again after a restore: the error is shown and the user logs in
// anew, first silently, then in the log-in dialog holding his name and client, until it opens.
// One who cancels that dialog ends the program instead of standing without a client.
TEST_F(ErsterTag, AClientThatDoesNotOpenAgainAfterARestoreShowsTheErrorAndAsksForTheLogInAgain)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString fehler = QStringLiteral("Die Mandantendatenbank ist gesperrt.");
    int fehlschlaege = 0;
    int anmeldungen = 0;
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                [](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));

        // the client's database refuses the next openings
        const auto oeffnen = ShellHooks().MandantOeffnen;
        ASSERT_TRUE(oeffnen) << "installed by the program's start";
        ShellHooks().MandantOeffnen = [&, oeffnen](const QString& ordner) {
            if (fehlschlaege > 0) {
                --fehlschlaege;
                throw Exception(fehler);
            }
            oeffnen(ordner);
        };
        const auto zurueck = qScopeGuard([oeffnen] { ShellHooks().MandantOeffnen = oeffnen; });
        const auto anmeldungErwarten = [&](bool ok) {
            ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&anmeldungen, ok](TFormBase* f) {
                ++anmeldungen;
                auto* dlg = static_cast<TfmAnmeldung*>(f);
                aktiv(dlg);
                EXPECT_EQ(dlg->edAnmeldename->text(), QStringLiteral("ADMIN"));
                EXPECT_EQ(dlg->edMandant->text(), QStringLiteral("12"));
                setzeFokus(dlg->edMandant);
                QTest::keyClick(dlg->edMandant, ok ? Qt::Key_F12 : Qt::Key_Escape);
            });
        };
        // The state manager's silent reopen in the dialog fails, then the main window's silent
        // log-in; the dialog's log-in opens the client.
        struct TFall {
            int fehlschlaege;
            bool anmelden;
        };
        for (const TFall fall : {TFall {2, true}, TFall {1000, false}}) {
            SCOPED_TRACE(fall.fehlschlaege);
            fehlschlaege = fall.fehlschlaege;
            anmeldungen = 0;
            ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
                ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
                ui.services.ExpectMessage(fehler, mrOk);
                ruecksichernTippen(f, QString());
                auto* d = static_cast<TfmDBRuecksichernD*>(f);
                EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
                EXPECT_EQ(dbMandant, nullptr);
                ui.services.ExpectMessage(fehler, mrOk);
                anmeldungErwarten(fall.anmelden);
                aktiv(d);
                setzeFokus(d->nbCancel);
                taste(Qt::Key_Space);
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(anmeldungen, 1);
            if (fall.anmelden) {
                ASSERT_NE(dbMandant, nullptr) << "the client is open again";
                EXPECT_FALSE(Application().Terminated());
                EXPECT_EQ(saldo("2700"), betrag("120")) << "the restored books";
            } else {
                EXPECT_EQ(dbMandant, nullptr);
                EXPECT_TRUE(Application().Terminated()) << "the program ends";
            }
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "S&chnell-Sichern und als Email verschicken" runs the quick backup and hands its archive to the
// user's mail program: the subject and body name the company, the user adds the recipient.
TEST_F(ErsterTag, TheQuickBackupByMailHandsTheArchiveToTheMailProgram)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                [&](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
        desktop.calls.clear();
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("S&chnell-Sichern und als Email verschicken")));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        ASSERT_EQ(desktop.calls.size(), 1);
        const QStringList& mail = desktop.calls[0];
        EXPECT_EQ(mail.value(0), QStringLiteral("xdg-email"));
        EXPECT_EQ(mail.value(mail.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Datensicherung von Erste GmbH"));
        EXPECT_TRUE(mail.value(mail.indexOf(QStringLiteral("--body")) + 1).startsWith(QStringLiteral("Erste GmbH\r\n")))
            << mail.join(u'|').toStdString();
        EXPECT_EQ(QFileInfo(mail.value(mail.indexOf(QStringLiteral("--attach")) + 1)).absoluteFilePath(), QFileInfo(archiv).absoluteFilePath());
        EXPECT_FALSE(mail.last().contains(u'@')) << "the user adds the recipient";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}


// Before the backup and the restore the remote-controlled instances are asked to close: for the
// quick forms only those of the open client, for the others those of every client. While they
// close, the request lies in the proxy folder; afterwards neither the request nor a lock entry
// is left, so they may start again.
TEST_F(ErsterTag, TheBackupAndTheRestoreFirstAskTheRemoteControlledInstancesToClose)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const TEigenerProxyOrdner proxies(tmp.file(QStringLiteral("inst/Prog")));
    const QString info = TEigenerProxyOrdner::Datei("Proxy1.txt");
    const QString schliessen = TEigenerProxyOrdner::Datei("close.txt");
    const QString sperre = TEigenerProxyOrdner::Datei("lock.txt");
    // The proxy ends at the first pause it is given: it takes its info file with it.
    int pausen = 0;
    bool anfrageDa = false;
    const auto wartenVorher = TFibuProxyMgr::Warten();
    TFibuProxyMgr::Warten() = [&](int) {
        ++pausen;
        anfrageDa = anfrageDa || QFileInfo::exists(schliessen);
        QFile::remove(info);
    };
    const auto wartenZurueck = qScopeGuard([&] { TFibuProxyMgr::Warten() = wartenVorher; });
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        const auto abbrechen = [](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        };
        const auto ruecksichernAbbrechen = [](TFormBase* f) {
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        };
        struct TFall {
            const char* befehl;
            Qt::Key buchstabe;
            const char* mandant;
            bool geschlossen;
        };
        const TFall faelle[] = {
            {"S&chnell-Sichern", Qt::Key_C, "12", true},
            {"S&chnell-Sichern", Qt::Key_C, "7", false},
            {"&Sichern...", Qt::Key_S, "7", true},
            {"&Rücksichern...", Qt::Key_R, "7", true},
        };
        for (const TFall& fall : faelle) {
            SCOPED_TRACE(std::string(fall.befehl) + " " + fall.mandant);
            qktest::writeAll(info, QStringLiteral("PROXYINFO,HOST,\"01.01.2027 10:00:00\"\r\nFIBU,1,%1,anna,\"Buchen\",1\r\n")
                                       .arg(QString::fromLatin1(fall.mandant))
                                       .toLatin1());
            const int fd = ::open(QFile::encodeName(info).constData(), O_RDWR);
            ASSERT_GE(fd, 0);
            const auto freigeben = qScopeGuard([fd] { ::close(fd); });
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            pausen = 0;
            anfrageDa = false;
            if (fall.buchstabe == Qt::Key_C)
                ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                        [](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
            else if (fall.buchstabe == Qt::Key_S)
                ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), abbrechen);
            else
                ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), ruecksichernAbbrechen);
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, fall.buchstabe));
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(pausen > 0, fall.geschlossen) << pausen;
            EXPECT_EQ(anfrageDa, fall.geschlossen);
            EXPECT_EQ(QFileInfo::exists(info), !fall.geschlossen) << "the proxy was left alone";
            EXPECT_FALSE(QFileInfo::exists(schliessen)) << "the close request is withdrawn";
            EXPECT_FALSE(QFileInfo::exists(sperre)) << "no lock entry is left";
            QFile::remove(info);
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A backup whose databases do not close because another user came into the client after the
// menu's check: the error is shown, the dialog ends as failed, the books are open again, and the
// proxy lock entry taken for the closing goes with it, for the client alone and with the system
// databases.
TEST_F(ErsterTag, ABackupWhoseDatabasesDoNotCloseLeavesNoProxyLockBehind)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const TEigenerProxyOrdner proxies(tmp.file(QStringLiteral("inst/Prog")));
    const QString sperre = TEigenerProxyOrdner::Datei("lock.txt");
    const auto wartenVorher = TFibuProxyMgr::Warten();
    TFibuProxyMgr::Warten() = [](int) { };
    const auto wartenZurueck = qScopeGuard([&] { TFibuProxyMgr::Warten() = wartenVorher; });
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        DFibuKl::TPBenutzer a;
        bool angelegt = false;
        for (const bool mitSystem : {false, true}) {
            SCOPED_TRACE(mitSystem);
            ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmDBSichernD*>(f);
                aktiv(d);
                d->cbSystem->setChecked(mitSystem);
                if (!std::exchange(angelegt, true))
                    annaArbeitet(a);
                else
                    GlbTaetigkeitsMgr().StdSperren(true, taActiveUser, &a, 1, QStringLiteral("INT:platz2"));
                ui.services.ExpectMessage(QStringLiteral("Folgende Benutzer sind noch aktiv:\r\n\"ANNA, Anna Berger\""), mrOk);
                ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
                EXPECT_EQ(ui.services.Pending(), 0);
                EXPECT_EQ(d->ModalResult(), mrCancel) << "the error came before the zip run: the dialog ends as failed";
                EXPECT_NE(dbMandant, nullptr) << "the books are open again";
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
            GlbTaetigkeitsMgr().StdEntsperren(true, taActiveUser, &a, 1);
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_FALSE(QFileInfo::exists(sperre)) << (QFileInfo::exists(sperre) ? qktest::readAll(sperre).toStdString() : "");
            EXPECT_FALSE(TFibuProxyMgr().IsLocked(QStringLiteral("12"), true)) << "the client's remote-controlled instances may start";
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Abbrechen" while the archive is written, clicked or by Escape: the zip stops, the dialog stays
// open and says so, nothing half written is left and the client is open again. Closed then, the
// dialog ends as failed; "&Sichern" once more writes the archive.
TEST_F(ErsterTag, AbbrechenWhileTheArchiveIsWrittenStopsTheZipAndTheDialogStaysOpen)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString sichern = DBSichernBasisordner() + QStringLiteral("Sichern/");
        const QString archiv = sichern + QStringLiteral("FIBU0012.zip");
        struct TFall {
            const char* name;
            bool escape;         // else the mouse on "Abbrechen"
            bool nochmalSichern; // else the dialog is closed by its button
        };
        const TFall faelle[] = {{"Escape, then closed", true, false}, {"the mouse, then backed up again", false, true}};
        for (const TFall& fall : faelle) {
            SCOPED_TRACE(fall.name);
            QFile::remove(archiv);
            bool imZip = false;
            ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmDBSichernD*>(f);
                aktiv(d);
                // the user stops it as soon as the archive is being written
                ui.services.OnProcessMessages = [&] {
                    if (imZip || QDir(sichern).entryList({QStringLiteral("FIBU0012.zip.part*")}, QDir::Files).isEmpty())
                        return;
                    imZip = true;
                    EXPECT_TRUE(d->isEnabled()) << "the dialog takes the user's abort";
                    EXPECT_EQ(dbMandant, nullptr) << "the databases are closed for the zip";
                    if (fall.escape) {
                        QWidget* w = fokus();
                        ASSERT_EQ(w ? w->window() : nullptr, d) << "the dialog is the active window";
                        QTest::keyClick(w, Qt::Key_Escape);
                    } else
                        QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                };
                ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
                ui.services.OnProcessMessages = nullptr;
                EXPECT_TRUE(imZip) << "the zip ran";
                ASSERT_EQ(d->lbInfo->text(), QStringLiteral("Sicherung abgebrochen!"));
                EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
                EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Abbrechen"));
                EXPECT_FALSE(QFileInfo::exists(archiv)) << "no archive";
                EXPECT_EQ(QDir(sichern).entryList(QDir::Files), QStringList()) << "nothing half written";
                EXPECT_NE(dbMandant, nullptr) << "the client is open again while the dialog stands";
                EXPECT_EQ(GetWaitForm(), nullptr);
                EXPECT_TRUE(d->nbOk->isEnabled());
                if (fall.nochmalSichern) {
                    // the info line still tells of the abort: the second run has ended once the
                    // dialog offers to close
                    setzeFokus(d->meKommentar);
                    taste(Qt::Key_S, Qt::AltModifier);
                    ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbCancel->text() == QStringLiteral("Schließen"); }, 60000))
                        << d->lbInfo->text().toStdString();
                    EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral(" gesichert."))) << d->lbInfo->text().toStdString();
                    aktiv(d);
                    ASSERT_EQ(QApplication::focusWidget(), d->nbCancel);
                    taste(Qt::Key_Space);
                    EXPECT_EQ(d->ModalResult(), mrOk);
                } else {
                    aktiv(d);
                    setzeFokus(d->nbCancel);
                    taste(Qt::Key_Space);
                    EXPECT_EQ(d->ModalResult(), mrCancel) << "the aborted backup ends as failed";
                }
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
            ui.services.OnProcessMessages = nullptr;
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(QFileInfo::exists(archiv), fall.nochmalSichern);
            QString datei, benutzer;
            EXPECT_EQ(TDBSichernMgr::GetLetzteSicherungDBInfo(DBSichernOrdner(dbMandant->fLocation), dbsaNormal, datei, benutzer).isValid(),
                      fall.nochmalSichern)
                << "only a finished backup is recorded";
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}



void passwortSetzen(const QString& anmeldename, const QString& passwort)
{
    BeginTransaction();
    TSBenutzer u;
    u.SetKeyAnmeldename(anmeldename);
    u.GetPB()->Get(5);
    ASSERT_EQ(u.GetPB()->status(), 0) << anmeldename.toStdString();
    u.SetzePasswort(passwort);
    u.GetPB()->Update();
    EndTransaction();
}

// Before anybody logs in, an administrator who typed his password backs the chosen client up
// from the log-in dialog's popup menu (an emergency backup into the base folder, recorded as
// such) and later restores it from there with the system databases: the client's books and the
// users are the archive's again, and he logs in with the password the archive knows. Nobody else
// reaches either entry.
TEST_F(ErsterTag, AnAdministratorBacksUpAndRestoresTheClientFromTheLogInDialogBeforeLoggingIn)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        BeginTransaction();
        alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
        EndTransaction();
        ASSERT_NO_FATAL_FAILURE(passwortSetzen(QStringLiteral("ANNA"), QStringLiteral("anna")));
    }), 0);
    ASSERT_EQ(ui.services.Pending(), 0);

    QString archiv;
    QString kommentar;
    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        aktiv(dlg);
        archiv = DBSichernBasisordner() + QStringLiteral("FIBU0012.zip");
        const struct {
            const char* name;
            const char* passwort;
        } abgewiesen[] = {{"ANNA", "anna"}, {"ADMIN", "falsch"}, {"ADMIN", ""}};
        for (const auto& a : abgewiesen) {
            SCOPED_TRACE(a.name + std::string(" ") + a.passwort);
            anmeldungTippen(dlg, QString::fromLatin1(a.name), QString::fromLatin1(a.passwort), QStringLiteral("12"));
            EXPECT_FALSE(dlg->nbDBRuecksichern->isVisible());
            EXPECT_FALSE(anmeldungNotfallsicherung(dlg, true)) << "no emergency backup";
        }
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("12"));
        EXPECT_TRUE(dlg->nbDBRuecksichern->isVisible());
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* bf) {
            auto* d = static_cast<TfmDBSichernD*>(bf);
            aktiv(d);
            kommentar = d->meKommentar->toPlainText();
            EXPECT_EQ(DBSichernOrdner(d->edZiel->text(), DBSichernBasisordner()), DBSichernBasisordner());
            EXPECT_FALSE(d->cbDBPruefen->isChecked());
            EXPECT_FALSE(d->cbDBPruefen->isEnabled());
            EXPECT_EQ(dlg->Benutzer(), nullptr) << "the log-in holds no record of the databases the backup closes";
            ASSERT_NO_FATAL_FAILURE(sichernTippen(d));
        });
        EXPECT_TRUE(anmeldungNotfallsicherung(dlg, true));
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dlg->Benutzer(), nullptr) << "the fields are evaluated again";
        ASSERT_NE(dlg->MandantRec(), nullptr);
        EXPECT_TRUE(dlg->nbDBRuecksichern->isVisible());
        EXPECT_TRUE(QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }, 2000)) << "the log-in dialog is in front again";
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
        EXPECT_EQ(dlg->ModalResult(), mrOk);
    });
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        const QStringList zeilen = kommentar.split(QStringLiteral("\n"));
        ASSERT_GE(zeilen.size(), 3) << kommentar.toStdString();
        EXPECT_EQ(zeilen[0], QStringLiteral("Notfallsicherung des Mandant 12 ERSTE"));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^vom [A-Z][a-z]+, [1-9][0-9]?\\. [A-ZÄ][a-zä]+ 20[0-9][0-9] um [0-2][0-9]:[0-5][0-9]\\.$"))
                        .match(zeilen[1]).hasMatch()) << zeilen[1].toStdString();
        EXPECT_EQ(zeilen[2], QString(40, u'_'));
        ASSERT_TRUE(QFileInfo(archiv).isFile()) << archiv.toStdString();
        QString datei, benutzer;
        EXPECT_TRUE(TDBSichernMgr::GetLetzteSicherungDBInfo(DBSichernOrdner(dbMandant->fLocation), dbsaNotfall, datei, benutzer).isValid())
            << "recorded as an emergency backup";
        EXPECT_EQ(QFileInfo(datei).fileName(), QStringLiteral("FIBU0012.zip"));
        // the books and the users go on after the backup
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));
        ASSERT_NO_FATAL_FAILURE(passwortSetzen(QStringLiteral("ADMIN"), QStringLiteral("spaeter")));
        BeginTransaction();
        alleprogstest::BenutzerAnlegen(QStringLiteral("BERT"), QStringLiteral("Bert Huber"));
        EndTransaction();
    }), 0);
    ASSERT_EQ(ui.services.Pending(), 0);

    ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&](TFormBase* f) {
        auto* dlg = static_cast<TfmAnmeldung*>(f);
        aktiv(dlg);
        anmeldungTippen(dlg, QStringLiteral("ANNA"), QStringLiteral("anna"), QStringLiteral("12"));
        EXPECT_FALSE(dlg->nbDBRuecksichern->isVisible()) << "not for a user who is no administrator";
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("spaeter"), QStringLiteral("12"));
        ASSERT_TRUE(dlg->nbDBRuecksichern->isVisible());
        ASSERT_TRUE(dlg->nbDBRuecksichern->isEnabled());
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* rf) {
            auto* d = static_cast<TfmDBRuecksichernD*>(rf);
            aktiv(d);
            EXPECT_EQ(d->edQuelle->toolTip(), archiv) << "the emergency backup's archive is proposed";
            EXPECT_TRUE(d->meKommentar->toPlainText().startsWith(QStringLiteral("Notfallsicherung des Mandant 12 ERSTE")));
            EXPECT_EQ(dlg->Benutzer(), nullptr) << "the log-in holds no record of the databases the restore replaces";
            EXPECT_EQ(dlg->fSysPath, DBSichernOrdner((*DSystem::Unit().global)->fLocation));
            EXPECT_EQ(dlg->fProgPath, DBSichernOrdner((*DFibu::Unit().global)->fLocation));
            setzeFokus(d->cbSystem);
            taste(Qt::Key_Space);
            ASSERT_TRUE(d->cbSystem->isChecked());
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ruecksichernTippen(d, QString());
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        setzeFokus(dlg->nbDBRuecksichern);
        taste(Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(GetWaitLocked());
        EXPECT_EQ(GetWaitCount(), 0);
        // the users are the archive's: the later password no longer passes, the earlier one does
        ASSERT_NE(dlg->Benutzer(), nullptr);
        EXPECT_FALSE(dlg->PasswortPasst(QStringLiteral("spaeter")));
        EXPECT_FALSE(dlg->nbDBRuecksichern->isVisible());
        anmeldungTippen(dlg, QStringLiteral("ADMIN"), QStringLiteral("geheim"), QStringLiteral("12"));
        EXPECT_TRUE(dlg->nbDBRuecksichern->isVisible());
        QTest::keyClick(dlg->edMandant, Qt::Key_F12);
    });
    ASSERT_EQ(starten([&](TfmMainFibu& main) {
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_EQ(saldo("2700"), betrag("120")) << "the client's books are the archive's";
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
        EXPECT_EQ(alleprogstest::BenutzerID(QStringLiteral("BERT")), 0) << "the system database is the archive's";
        EXPECT_NE(alleprogstest::BenutzerID(QStringLiteral("ANNA")), 0);
        EXPECT_FALSE(QDir(DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("Restore")).exists());
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R3", "30"));
        EXPECT_EQ(saldo("2700"), betrag("150"));
    }), 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Abbrechen" (or Escape) while the restore unpacks the archive stops it: the dialog is not
// disabled by a wait window meanwhile, stays open afterwards, and the client is as it was.
TEST_F(ErsterTag, AbbrechenWhileTheRestoreUnpacksStopsItAndTheClientStaysAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        const QString archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            aktiv(f);
            sichernTippen(static_cast<TfmDBSichernD*>(f));
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        const QString restore = DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("Restore/");
        const struct {
            const char* name;
            bool escape;
        } faelle[] = {{"Escape", true}, {"the mouse", false}};
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.name);
            bool imEntpacken = false;
            ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmDBRuecksichernD*>(f);
                ui.services.OnProcessMessages = [&] {
                    if (imEntpacken || QDirIterator(restore, QDir::Files, QDirIterator::Subdirectories).hasNext() == false)
                        return;
                    imEntpacken = true;
                    EXPECT_TRUE(d->isEnabled()) << "the dialog takes the user's abort";
                    if (fall.escape) {
                        QWidget* w = fokus();
                        ASSERT_EQ(w ? w->window() : nullptr, d) << "the dialog is the active window";
                        QTest::keyClick(w, Qt::Key_Escape);
                    } else
                        QTest::mouseClick(d->nbCancel, Qt::LeftButton);
                };
                ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
                ruecksichernTippen(f, archiv);
                ui.services.OnProcessMessages = nullptr;
                EXPECT_TRUE(imEntpacken) << "the unpacking ran";
                EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Rücksicherung abgebrochen!"));
                EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
                EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Abbrechen"));
                EXPECT_TRUE(d->nbOk->isEnabled());
                EXPECT_FALSE(QDir(restore).exists()) << "nothing unpacked stays behind";
                aktiv(d);
                taste(Qt::Key_Escape);
                EXPECT_EQ(d->ModalResult(), mrCancel) << "Escape closes the dialog that runs nothing";
            });
            ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
            ui.services.OnProcessMessages = nullptr;
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(saldo("2700"), betrag("180")) << "the client is as it was";
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The database check before the backup runs under a wait window the user may stop. Stopped, the
// backup ends before anything closed: the dialog ends as failed without a word, the servers were
// never asked for their maintenance mode, no archive is written and the client stays open.
TEST_F(ErsterTag, TheUserStopsTheDatabaseCheckBeforeTheBackupAndTheDialogEndsAsFailed)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    qktest::LoopbackHttpServer server([](const qktest::HttpRequest&) { return qktest::HttpReply(200, "ok"); });
    const auto frei = [] {
        FreeZBISUtils();
        FreeGlbZFlowUtils();
    };
    const auto zurueck = qScopeGuard(frei);
    const int rc = starten([&](TfmMainFibu& main) {
        {
            const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
            ini->WriteString(QStringLiteral("ZBIS"), QStringLiteral("ServerURI"), server.address());
            ini->WriteString(QStringLiteral("ZFlow"), QStringLiteral("ServerURI"), server.address());
        }
        frei();
        const QString archiv = DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip");
        QFile::remove(archiv);
        QString geprueft;
        bool warteFensterWeg = false;
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            EXPECT_TRUE(d->cbDBPruefen->isChecked());
            // "Abbrechen" of the wait window as soon as it checks a table
            ui.services.OnProcessMessages = [&] {
                auto* w = dynamic_cast<TfmStdWait*>(GetWaitForm());
                if (!geprueft.isEmpty() || !w || !w->isVisible() || !w->lbTitle->text().startsWith(QStringLiteral("Prüfe: ")))
                    return;
                geprueft = w->lbTitle->text();
                EXPECT_TRUE(w->nbCancel->isVisible()) << "the check can be stopped";
                EXPECT_NE(dbMandant, nullptr) << "the check runs on the open client";
                QTest::mouseClick(w->nbCancel, Qt::LeftButton);
            };
            ASSERT_NO_FATAL_FAILURE(sichernStarten(d));
            ui.services.OnProcessMessages = nullptr;
            warteFensterWeg = GetWaitForm() == nullptr;
            EXPECT_EQ(d->ModalResult(), mrCancel) << "stopped before the zip run: the dialog ends as failed";
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        ui.services.OnProcessMessages = nullptr;
        EXPECT_EQ(ui.services.Pending(), 0) << "an abort shows nothing";
        EXPECT_FALSE(geprueft.isEmpty()) << "the check ran";
        EXPECT_TRUE(warteFensterWeg);
        EXPECT_EQ(server.requestLines(), QStringList()) << "no server was asked for its maintenance mode";
        EXPECT_FALSE(QFileInfo::exists(archiv));
        ASSERT_NE(dbMandant, nullptr) << "the client stays open";
        QString datei, benutzer;
        EXPECT_FALSE(TDBSichernMgr::GetLetzteSicherungDBInfo(DBSichernOrdner(dbMandant->fLocation), dbsaNormal, datei, benutzer).isValid());
        // the next backup, the check let through, writes the archive
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            aktiv(d);
            ASSERT_NO_FATAL_FAILURE(sichernTippen(d));
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_S));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(QFileInfo::exists(archiv));
        EXPECT_EQ(server.requestLines().size(), 4) << "entered and left at both servers";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// DBSICHERN= backs the client of the command line up without a window: its archive in the target
// folder, recorded as the command line's backup. A user that does not exist or a password that does
// not pass end it with -1; with LOG= the file holds the start, the end or the error, and no
// dialog appears.
TEST_F(ErsterTag, TheCommandLineBackupWritesTheClientsArchiveWithoutAWindow)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString ziel = tmp.file(QStringLiteral("kommandozeile"));
    const QString archiv = DBSichernOrdner(ziel) + QStringLiteral("FIBU0012.zip");
    const QString mandantOrdner = tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/FBDaten/12"));
    const QString logDatei = tmp.file(QStringLiteral("sichern.log"));
    struct TFall {
        const char* benutzer;
        const char* passwort;
        const char* ziel;
        bool mitLog;
        int rc;
        const char* meldung;
    };
    const TFall faelle[] = {
        {"ADMIN", "geheim", nullptr, true, 0, "Ende: "},
        {"ADMIN", "geheim", nullptr, false, 0, ""},
        {"NIEMAND", "geheim", nullptr, true, -1, "Benutzer NIEMAND existiert nicht!"},
        {"ADMIN", "falsch", nullptr, true, -1, "Fehler Anmeldung"},
    };
    for (const TFall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.benutzer) + " " + fall.passwort + (fall.mitLog ? " LOG" : ""));
        QFile::remove(archiv);
        QFile::remove(logDatei);
        const QString meldung = QString::fromUtf8(fall.meldung);
        if (!fall.mitLog && !meldung.isEmpty())
            ui.services.ExpectMessage(meldung, mrOk);
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        QStringList argumente {QString::fromLatin1(fall.benutzer), QStringLiteral("12"),
                               QStringLiteral("-PASSWORT=") + QString::fromLatin1(fall.passwort),
                               QStringLiteral("-DBSICHERN=") + (fall.ziel ? QString::fromLatin1(fall.ziel) : ziel)};
        if (fall.mitLog)
            argumente << QStringLiteral("-LOG=") + logDatei;
        // while the archive is written its progress stands in the wait window
        bool imZip = false;
        bool warteFensterGezeigt = false;
        ui.services.OnProcessMessages = [&] {
            if (imZip || QDir(ziel).entryList({QStringLiteral("FIBU0012.zip.part*")}, QDir::Files).isEmpty())
                return;
            imZip = true;
            warteFensterGezeigt = GetWaitForm() && GetWaitForm()->isVisible();
        };
        EXPECT_EQ(Programm::Starten(argumente), fall.rc) << AnsiToStr(qktest::readAll(logDatei)).toStdString();
        ui.services.OnProcessMessages = nullptr;
        EXPECT_EQ(imZip, fall.rc == 0);
        EXPECT_EQ(warteFensterGezeigt, fall.rc == 0);
        EXPECT_EQ(ui.services.Pending(), 0) << "no window, no dialog";
        EXPECT_EQ(hauptfenster(), nullptr) << "the main window is gone again";
        EXPECT_EQ(QFileInfo::exists(archiv), fall.rc == 0);
        if (fall.rc == 0) {
            TUnzipFile k;
            k.lpszZipFile = archiv;
            ASSERT_TRUE(k.Execute(UNZIP_COMMAND_COMMENT));
            EXPECT_TRUE(k.lpszReturnString.startsWith(QStringLiteral("Externe Datensicherung des Mandant 12 "))) << k.lpszReturnString.toStdString();
            QString datei, benutzer;
            EXPECT_TRUE(TDBSichernMgr::GetLetzteSicherungDBInfo(mandantOrdner, dbsaKommandozeile, datei, benutzer).isValid());
            EXPECT_EQ(QFileInfo(datei).absoluteFilePath(), QFileInfo(archiv).absoluteFilePath());
            EXPECT_EQ(benutzer, QStringLiteral("ADMIN"));
        }
        if (fall.mitLog) {
            const QString text = AnsiToStr(qktest::readAll(logDatei)) + QString::fromUtf8(qktest::readAll(logDatei));
            EXPECT_TRUE(text.contains(QStringLiteral("Start:  Mandant: 12"))) << text.toStdString();
            EXPECT_TRUE(text.contains(meldung)) << text.toStdString();
            TSystemProxy::SetNoErrMsg(false);
        }
    }
}

// DBSICHERN=STATUS shows an administrator of the command line the database status: client 12 with
// the build the program expects and the days since its backup by the command line (today, so its
// cell is green), the installation's users; the status changes nothing and ends with 0. A user who
// is no administrator is refused after his log-in and the run ends with -1.
TEST_F(ErsterTag, TheCommandLinesStatusShowsTheClientsBuildAndTheDaysSinceItsBackups)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const auto laufen = [&](const QString& ziel) {
        Application().ResetTerminated();
        SetShellState(ssNotShown);
        SetRunExitCode(0);
        FinalizePluginConfig();
        return Programm::Starten({QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORT=geheim"),
                                  QStringLiteral("-DBSICHERN=") + ziel});
    };
    ASSERT_EQ(laufen(tmp.file(QStringLiteral("kommandozeile"))), 0);
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmDBStatus"), [&](TFormBase* f) {
        gezeigt = true;
        auto* d = static_cast<TfmDBStatus*>(f);
        aktiv(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("DBStatus"));
        QTreeWidgetItem* m = nullptr;
        for (int i = 0; i < d->tvMandanten->topLevelItemCount(); ++i)
            if (d->tvMandanten->topLevelItem(i)->text(0) == QLatin1String("12"))
                m = d->tvMandanten->topLevelItem(i);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(d->tvMandanten->headerItem()->text(6), QStringLiteral("Kommandozeile"));
        EXPECT_EQ(m->text(3), QString()) << "the build the program expects";
        EXPECT_EQ(m->text(6), QStringLiteral("0"));
        EXPECT_EQ(m->background(6).color(), QColor(0, 255, 0));
        EXPECT_EQ(m->background(4).style(), Qt::NoBrush) << "only the latest backup's cell";
        QStringList arten;
        for (int i = 0; i < m->childCount(); ++i)
            arten << m->child(i)->text(0);
        EXPECT_TRUE(arten.contains(DBSichernPrefix(dbsaKommandozeile))) << arten.join(u',').toStdString();
        QStringList benutzer;
        for (int i = 0; i < d->tvBenutzer->topLevelItemCount(); ++i)
            benutzer << d->tvBenutzer->topLevelItem(i)->text(0);
        EXPECT_TRUE(benutzer.contains(QStringLiteral("ADMIN"))) << benutzer.join(u',').toStdString();
        QTest::keyClick(d->tvMandanten, Qt::Key_Escape);
    });
    EXPECT_EQ(laufen(QStringLiteral("status")), 0);
    EXPECT_TRUE(gezeigt);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(hauptfenster(), nullptr);

    // a user who is no administrator logs in, but sees nothing
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    ui.services.ExpectMessage(QStringLiteral("Der Datenbankstatus ist nur für Administratoren verfügbar."), mrOk);
    Application().ResetTerminated();
    SetShellState(ssNotShown);
    SetRunExitCode(0);
    FinalizePluginConfig();
    EXPECT_EQ(Programm::Starten({QStringLiteral("ANNA"), QStringLiteral("12"), QStringLiteral("-PASSWORT=anna"),
                                 QStringLiteral("-DBSICHERN=STATUS")}),
              -1);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The backup cells of the status: only the latest backup that is no emergency backup is coloured,
// green fading to white over the first days, then light red growing to red; without any such
// backup every cell is light blue, and the sample client is never coloured. The build column
// names a missing folder, an empty database and a distance from the expected build.
TEST(DBStatus, TheCellsColourByTheLatestBackupAndTheBuildByItsDistance)
{
    const QDate heute(2027, 1, 2);
    const auto mandant = [&](int code, std::initializer_list<std::pair<TDBSichernArt, int>> tage) {
        TDBMandantStatus m;
        m.Code = code;
        m.DirOK = true;
        m.DBVersion = DMandant::Build;
        m.SicherungenAnlegen();
        for (const auto& [art, t] : tage)
            m.Sicherungen[size_t(art)].Datum = QDateTime(heute.addDays(-t), QTime(9, 0));
        return m;
    };
    struct TFall {
        const char* was;
        TDBMandantStatus m;
        TDBSichernArt art;
        std::optional<QColor> farbe;
    };
    const TFall faelle[] = {
        {"today", mandant(12, {{dbsaNormal, 0}}), dbsaNormal, QColor(0, 255, 0)},
        {"three days", mandant(12, {{dbsaSchnell, 3}, {dbsaNormal, 9}}), dbsaSchnell, QColor(105, 255, 105)},
        {"not the latest", mandant(12, {{dbsaSchnell, 3}, {dbsaNormal, 9}}), dbsaNormal, std::nullopt},
        {"ten days", mandant(12, {{dbsaNormal, 10}}), dbsaNormal, QColor(255, 185, 185)},
        {"forty days", mandant(12, {{dbsaNormal, 40}}), dbsaNormal, QColor(255, 0, 0)},
        {"a newer emergency backup", mandant(12, {{dbsaNormal, 4}, {dbsaNotfall, 1}}), dbsaNormal, QColor(140, 255, 140)},
        {"the emergency backup itself", mandant(12, {{dbsaNormal, 4}, {dbsaNotfall, 1}}), dbsaNotfall, std::nullopt},
        {"only an emergency backup", mandant(12, {{dbsaNotfall, 1}}), dbsaSchnell, QColor(200, 200, 255)},
        {"none", mandant(12, {}), dbsaNormal, QColor(200, 200, 255)},
        {"the sample client", mandant(999, {}), dbsaNormal, std::nullopt},
    };
    for (const TFall& f : faelle) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(DBStatusSicherungFarbe(f.m, f.art, heute), f.farbe);
    }
    TDBMandantStatus m = mandant(12, {});
    EXPECT_EQ(DBStatusBuildText(m), QString());
    EXPECT_EQ(DBStatusBuildFarbe(m), std::nullopt);
    m.DBVersion = DMandant::Build - 1;
    EXPECT_EQ(DBStatusBuildText(m), QStringLiteral("%1 (-1)").arg(DMandant::Build - 1));
    EXPECT_EQ(DBStatusBuildFarbe(m), QColor(0, 0, 255));
    m.DBVersion = -1;
    EXPECT_EQ(DBStatusBuildText(m), QStringLiteral(" leer")) << "no RCB.DDD";
    m.DirOK = false;
    EXPECT_EQ(DBStatusBuildText(m), QStringLiteral(" fehlt"));
    EXPECT_EQ(DBStatusBuildFarbe(m), QColor(255, 165, 0));
}

// The association consolidation's quick backups close their dialog by themselves: the members
// go into "KonsOrig" under their own number, the consolidated client into "Kons" under the number
// it gets, replacing an archive of that number; its comment says it was made by the consolidation.
TEST_F(ErsterTag, TheConsolidationsQuickBackupsGoIntoTheirOwnFoldersUnderTheirNumbers)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString kons = DBSichernBasisordner() + QStringLiteral("Sichern/Kons/");
        const QString orig = DBSichernBasisordner() + QStringLiteral("Sichern/KonsOrig/");
        ASSERT_TRUE(QDir().mkpath(kons));
        qktest::writeAll(kons + QStringLiteral("FIBU0009.zip"), "alt");
        const auto kommentar = [](const QString& archiv) {
            TUnzipFile k;
            k.lpszZipFile = archiv;
            EXPECT_TRUE(k.Execute(UNZIP_COMMAND_COMMENT)) << archiv.toStdString();
            return k.lpszReturnString;
        };
        struct TFall {
            int modus, neuerCode;
            QString ordner, archiv, ohne, kopf;
            bool konsolidiert;
        };
        const TFall faelle[] = {
            {2, 0, orig, QStringLiteral("FIBU0012.zip"), QStringLiteral("FIBU0000.zip"), QStringLiteral("Schnellsicherung des Mandant 12 "), false},
            {1, 9, kons, QStringLiteral("FIBU0009.zip"), QStringLiteral("FIBU0012.zip"), QStringLiteral("Schnellsicherung des Mandant 9 "), true},
        };
        for (const TFall& fall : faelle) {
            SCOPED_TRACE(fall.modus);
            ui.services.ExpectModal(QStringLiteral("fmDBSichernD"), [&fall](TFormBase* f) {
                auto* d = static_cast<TfmDBSichernD*>(f);
                EXPECT_EQ(DBSichernOrdner(d->edZiel->text()), fall.ordner);
                EXPECT_FALSE(d->cbSystem->isChecked());
            });
            EXPECT_TRUE(main.intSchnellSichern(fall.modus, fall.neuerCode, false));
            EXPECT_EQ(ui.services.Pending(), 0) << "the dialog closed by itself";
            ASSERT_NE(dbMandant, nullptr);
            ASSERT_TRUE(QFileInfo(fall.ordner + fall.archiv).isFile());
            EXPECT_FALSE(QFileInfo::exists(fall.ordner + fall.ohne));
            const QString text = kommentar(fall.ordner + fall.archiv);
            EXPECT_TRUE(text.startsWith(fall.kopf)) << text.toStdString();
            EXPECT_EQ(text.contains(QStringLiteral("(Automatische Konsolidierung)")), fall.konsolidiert) << text.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(DBSichernBasisordner() + QStringLiteral("Sichern/FIBU0012.zip")))
            << "the ordinary quick-backup archive stays untouched";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The bank-connection check's log in the export folder is shown once, after the log-in and after
// a restore, and kept under the next free number.
TEST_F(ErsterTag, TheBankConnectionLogIsShownOnceAfterTheLogInAndAfterARestore)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const auto protokollErwarten = [this](const QStringList& zeilen) {
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [zeilen](TFormBase* pf) {
            const TLogHeader& log = StdLog();
            EXPECT_EQ(log.bezeichnung(), QStringLiteral("Bankverbindungen prüfen"));
            QStringList gezeigt;
            for (int i = 0; i < log.Count(); ++i)
                gezeigt << log.GetItem(i)->text();
            EXPECT_EQ(gezeigt, zeilen);
            pf->SetModalResult(mrOk);
        });
    };
    const QStringList erste {QStringLiteral("Kunde: 1000 Müller doppelt"), QStringLiteral("Lieferant: 3000 gelöscht")};
    QString exportOrdner;
    wiederAnmeldenErwarten();
    int rc = starten([&](TfmMainFibu& main) {
        exportOrdner = ProgExportOrdner;
        ASSERT_FALSE(exportOrdner.isEmpty());
        const QString log = exportOrdner + QStringLiteral("AdrBank.log");
        EXPECT_FALSE(QFileInfo::exists(log + u'1')) << "no log, nothing shown";
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                [](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        QDir().mkpath(exportOrdner);
        qktest::writeAll(log, StrToAnsi(erste.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ruecksichernTippen(f, QString());
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral("rückgesichert."))) << d->lbInfo->text().toStdString();
            // shown once the dialog is closed and the client is open again
            protokollErwarten(erste);
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_FALSE(QFileInfo::exists(log));
        EXPECT_TRUE(QFileInfo::exists(log + u'1'));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_FALSE(exportOrdner.isEmpty());

    const QStringList zweite {QStringLiteral("Kunde: 1001 Huber doppelt")};
    qktest::writeAll(exportOrdner + QStringLiteral("AdrBank.log"), StrToAnsi(zweite.join(QStringLiteral("\r\n"))));
    wiederAnmeldenErwarten();
    protokollErwarten(zweite);
    rc = starten([&](TfmMainFibu&) {
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(QFileInfo::exists(exportOrdner + QStringLiteral("AdrBank.log")));
        EXPECT_TRUE(QFileInfo::exists(exportOrdner + QStringLiteral("AdrBank.log2"))) << "the next free number";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The client's report-structure templates in the user import folder travel with its backup:
// only the text files of its own structures' folders, and the restore puts them back where the
// installed folder is gone, and leaves a folder of the same or a newer version as it is. The
// client's documents come back read-only, as the program keeps them.
TEST_F(ErsterTag, TheQuickBackupTakesTheClientsStructureTemplatesAndDocumentsAndTheRestorePutsThemBack)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        ASSERT_FALSE(ProgImportOrdnerUSR.isEmpty());
        QStringList guids;
        {
            TBaseEAGliederung g;
            g.GetPB()->SetStatusFilter({4, 9});
            for (g.GetPB()->First(); g.GetPB()->status() == 0 && guids.size() < 3; g.GetPB()->Next())
                if (const QString guid = g.LGUID().trimmed().remove(u'{').remove(u'}'); !guid.isEmpty() && !guids.contains(guid))
                    guids << guid;
        }
        ASSERT_EQ(guids.size(), 3) << "the new client has its standard structures";
        const QString vorlagen = DBSichernOrdner(ProgImportOrdnerUSR) + QStringLiteral("FBGlbGld/");
        const auto schreiben = [](const QString& datei, const QByteArray& text) {
            QDir().mkpath(QFileInfo(datei).absolutePath());
            QFile f(datei);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        const auto lesen = [](const QString& datei) {
            QFile f(datei);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(fehlt)");
        };
        // newer after the backup, same version, removed after the backup, and no structure of the client
        const QString neuer = vorlagen + guids[0] + u'/', gleich = vorlagen + guids[1] + u'/', weg = vorlagen + guids[2] + u'/';
        const QString fremd = vorlagen + QStringLiteral("00000000-0000-0000-0000-000000000000/");
        for (const QString& o : {neuer, gleich, weg, fremd}) {
            ASSERT_NO_FATAL_FAILURE(schreiben(o + QStringLiteral("Info.ini"), "[Info]\r\nVersion=1\r\n"));
            ASSERT_NO_FATAL_FAILURE(schreiben(o + QStringLiteral("gld.txt"), "gesichert"));
        }
        ASSERT_NO_FATAL_FAILURE(schreiben(neuer + QStringLiteral("Main/Zeilen.txt"), "tief"));
        ASSERT_NO_FATAL_FAILURE(schreiben(neuer + QStringLiteral("Bild.bmp"), "kein Text"));
        const QString beleg = DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("eBeleg/2026/R1.pdf");
        ASSERT_NO_FATAL_FAILURE(schreiben(beleg, "Beleg"));
        ASSERT_TRUE(QFile::setPermissions(beleg, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));

        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                [&](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        {
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(QStringLiteral("blick"));
            ASSERT_TRUE(t.Execute(UNZIP_COMMAND_EXTRACT)) << t.ErrorText.toStdString();
            const QString im = tmp.file(QStringLiteral("blick/Import/FBGlbGld/"));
            for (const QString& e : {guids[0] + QStringLiteral("/Info.ini"), guids[0] + QStringLiteral("/Main/Zeilen.txt"),
                                     guids[1] + QStringLiteral("/gld.txt"), guids[2] + QStringLiteral("/gld.txt")})
                EXPECT_TRUE(QFileInfo::exists(im + e)) << e.toStdString();
            EXPECT_FALSE(QFileInfo::exists(im + guids[0] + QStringLiteral("/Bild.bmp"))) << "only text and ini files";
            EXPECT_FALSE(QFileInfo::exists(im + QStringLiteral("00000000-0000-0000-0000-000000000000"))) << "only the client's own";
        }

        ASSERT_NO_FATAL_FAILURE(schreiben(neuer + QStringLiteral("Info.ini"), "[Info]\r\nVersion=2\r\n"));
        ASSERT_NO_FATAL_FAILURE(schreiben(neuer + QStringLiteral("gld.txt"), "geändert"));
        ASSERT_NO_FATAL_FAILURE(schreiben(neuer + QStringLiteral("Main/Zeilen.txt"), "geändert"));
        ASSERT_NO_FATAL_FAILURE(schreiben(gleich + QStringLiteral("gld.txt"), "geändert"));
        ASSERT_TRUE(QDir(weg).removeRecursively());
        ASSERT_TRUE(QFile::setPermissions(beleg, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_NO_FATAL_FAILURE(schreiben(beleg, "überschrieben"));
        ASSERT_NO_FATAL_FAILURE(schreiben(fremd + QStringLiteral("gld.txt"), "geändert"));

        ruecksichernErwarten(ui.services, QString());
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        // the template installed after the backup is newer: the older backup does not take it back
        EXPECT_EQ(lesen(neuer + QStringLiteral("gld.txt")), QByteArray("geändert"));
        EXPECT_EQ(lesen(neuer + QStringLiteral("Main/Zeilen.txt")), QByteArray("geändert"));
        EXPECT_TRUE(lesen(neuer + QStringLiteral("Info.ini")).contains("Version=2"));
        EXPECT_EQ(lesen(neuer + QStringLiteral("Bild.bmp")), QByteArray("kein Text")) << "what the archive does not hold stays";
        EXPECT_EQ(lesen(weg + QStringLiteral("gld.txt")), QByteArray("gesichert")) << "a removed folder is back";
        EXPECT_EQ(lesen(gleich + QStringLiteral("gld.txt")), QByteArray("geändert")) << "the same version stays installed";
        EXPECT_EQ(lesen(fremd + QStringLiteral("gld.txt")), QByteArray("geändert"));
        EXPECT_EQ(lesen(beleg), QByteArray("Beleg"));
        EXPECT_FALSE(QFileInfo(beleg).permissions() & QFileDevice::WriteOwner) << "a restored document is read-only";
        EXPECT_FALSE(QFileInfo::exists(vorlagen + QStringLiteral("Restore-Alt")));
        EXPECT_FALSE(QFileInfo::exists(DBSichernOrdner(dbMandant->fLocation) + QStringLiteral("Restore")));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The restore reads the backup's date from the comment's second line, in both ways of naming
// January, and falls back to the file's date when the line is no date.
QByteArray dateiInhalt(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The all-clients backup's dialog as the user works it: once the list is ready the target is
// typed, F12 starts the run, and Escape closes the dialog when it is over.
void alleSichernTippen(TFormBase* f, const QString& ziel)
{
    auto* d = static_cast<TfmAlleMandantenJobsSichernD*>(f);
    ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 10000)) << "the list never became ready";
    aktiv(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("fmAlleMandantenJobsSichernD"));
    EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen"));
    EXPECT_TRUE(d->lbHinweis->isVisible());
    setzeFokus(d->edZiel);
    QTest::keyClick(d->edZiel, Qt::Key_A, Qt::ControlModifier);
    tippe(ziel, false);
    QTest::keyClick(fokus(), Qt::Key_F12);
    QTest::qWait(50);
    EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen")) << "the run is over";
    EXPECT_TRUE(d->nbStart->isEnabled());
    aktiv(d);
    QTest::keyClick(fokus(), Qt::Key_Escape);
}

// The administrator backs up every client at once from the menu: each chosen client gets its own
// archive in the target folder, made by the same backup as the single one, and client 12 is open
// again afterwards; one of them restores through the menu. A client whose database another user
// holds open fails alone: the protocol names it, its archive and its backup record stay as they
// were, and the other client is backed up.
TEST_F(ErsterTag, TheBackupOfAllClientsGivesEachClientItsArchiveAndOneThatFailsIsLoggedWithTheOthersDone)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        const QString ordner12 = DBSichernOrdner(dbMandant->fLocation);
        QString ordner13;
        ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
        // another user of the installation, not working now: the run keeps her out while it runs
        alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
        ASSERT_FALSE(TAlleProgsBeenden::ProgGesperrt());
        const QString ziel = tmp.file(QStringLiteral("alle"));
        const QString archiv12 = DBSichernOrdner(ziel) + QStringLiteral("FIBU0012.zip");
        const QString archiv13 = DBSichernOrdner(ziel) + QStringLiteral("FIBU0013.zip");

        ui.services.ExpectModal(QStringLiteral("fmAlleMandantenJobsSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAlleMandantenJobsSichernD*>(f);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 10000));
            QStringList gewaehlt;
            for (int i = 0; i < d->lvMandanten->topLevelItemCount(); ++i)
                if (d->lvMandanten->topLevelItem(i)->checkState(0) == Qt::Checked)
                    gewaehlt << d->lvMandanten->topLevelItem(i)->text(0);
            EXPECT_EQ(gewaehlt, QStringList({QStringLiteral("12"), QStringLiteral("13")})) << "the active clients are chosen";
            EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt()) << "the dialog standing asks nobody to leave";
            bool gesperrt = false;
            ui.services.OnProcessMessages = [&gesperrt] { gesperrt = gesperrt || TAlleProgsBeenden::ProgGesperrt(); };
            ui.services.ExpectMessage(QStringLiteral("Erfolgreich beendet."), mrOk);
            alleSichernTippen(f, ziel);
            ui.services.OnProcessMessages = nullptr;
            EXPECT_TRUE(gesperrt) << "the run has the installation to itself";
        });
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("Sichern (alle Mandanten)...")));
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt()) << "and gives it back when it closes";
        ASSERT_NE(dbMandant, nullptr) << "the client open before is open again";
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        ASSERT_NE(AktBuchungsJahr, nullptr);
        for (const auto& [archiv, nr, ordner] : {std::tuple{archiv12, 12, ordner12}, std::tuple{archiv13, 13, ordner13}}) {
            SCOPED_TRACE(nr);
            ASSERT_TRUE(QFileInfo(archiv).isFile());
            EXPECT_FALSE(QFileInfo::exists(archiv + QStringLiteral(".part")));
            TUnzipFile k;
            k.lpszZipFile = archiv;
            ASSERT_TRUE(k.Execute(UNZIP_COMMAND_COMMENT));
            EXPECT_TRUE(k.lpszReturnString.startsWith(QStringLiteral("MandantJob Datensicherung des Mandant %1 ").arg(nr)))
                << k.lpszReturnString.toStdString();
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = tmp.file(QStringLiteral("blick%1").arg(nr));
            ASSERT_TRUE(t.Execute(UNZIP_COMMAND_EXTRACT)) << t.ErrorText.toStdString();
            EXPECT_TRUE(QFileInfo::exists(t.lpszDestination + QStringLiteral("/Mandant/File.ddf")));
            EXPECT_FALSE(QFileInfo::exists(t.lpszDestination + QStringLiteral("/System"))) << "no system databases";
            QString datei, benutzer;
            EXPECT_TRUE(TDBSichernMgr::GetLetzteSicherungDBInfo(ordner, dbsaMandantJob, datei, benutzer).isValid());
            EXPECT_EQ(datei, archiv);
        }

        // the archive of the run restores through the menu: what was booked later is gone
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));
        ruecksichernErwarten(ui.services, archiv12);
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_R));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);

        // another user holds client 13's database open: it fails alone, client 12 is backed up
        const QByteArray zip13 = dateiInhalt(archiv13);
        const QByteArray rcb13 = dateiInhalt(ordner13 + QStringLiteral("RCB.DDD"));
        const QDateTime vorher12 = QFileInfo(archiv12).lastModified();
        const int fd = ::open(QFile::encodeName(ordner13 + QStringLiteral("Schema.ddd")).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_SH | LOCK_NB), 0);
        const auto freigeben = qScopeGuard([fd] { ::close(fd); });
        QTest::qWait(20);
        ui.services.ExpectModal(QStringLiteral("fmAlleMandantenJobsSichernD"), [&](TFormBase* f) {
            // the run's protocol names the client that failed
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrOk); });
            alleSichernTippen(f, ziel);
            const TLogHeader& log = TLogHeader::GlobalLog();
            ASSERT_EQ(log.Count(), 1);
            const QString zeile = log.GetItem(0)->text();
            EXPECT_TRUE(zeile.startsWith(QStringLiteral("Mandant 13 ZWEITE: "))) << zeile.toStdString();
            EXPECT_TRUE(zeile.contains(QStringLiteral("von einem anderen Benutzer geöffnet"))) << zeile.toStdString();
            EXPECT_EQ(static_cast<TfmAlleMandantenJobsSichernD*>(f)->lbFehler->text(), QStringLiteral("Anzahl Fehler: 1"));
        });
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("Sichern (alle Mandanten)...")));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_GT(QFileInfo(archiv12).lastModified(), vorher12) << "client 12 was backed up again";
        EXPECT_EQ(dateiInhalt(archiv13), zip13) << "the failed client's archive is as it was";
        EXPECT_FALSE(QFileInfo::exists(archiv13 + QStringLiteral(".part")));
        EXPECT_EQ(dateiInhalt(ordner13 + QStringLiteral("RCB.DDD")), rcb13) << "its backup record is as it was";
        EXPECT_EQ(saldo("2700"), betrag("120")) << "client 12 books as before";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// While a client of the run over all clients is zipped the dialog is the wait window: "Abbrechen"
// (Escape) stops the zip there, leaves no archive of it and no run of the clients after it, and
// the client of the start is open again. Minimising the dialog minimises the whole program.
TEST_F(ErsterTag, TheBackupOfAllClientsIsItsOwnWaitWindowAndStopsInTheMiddleOfAClientsZip)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString ordner12 = DBSichernOrdner(dbMandant->fLocation);
        QString ordner13;
        ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
        const QString ziel = tmp.file(QStringLiteral("alle"));
        const QString archiv12 = DBSichernOrdner(ziel) + QStringLiteral("FIBU0012.zip");
        const QString archiv13 = DBSichernOrdner(ziel) + QStringLiteral("FIBU0013.zip");
        bool imZip = false;
        // The wait window's name, taken while it stands: the dialog is gone when the test looks.
        QString warteFenster;
        ui.services.ExpectModal(QStringLiteral("fmAlleMandantenJobsSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAlleMandantenJobsSichernD*>(f);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 10000));
            d->SysCommand(SC_MINIMIZE);
            EXPECT_TRUE(Application().Minimized()) << "the whole program goes";
            Application().Restore();
            aktiv(d);
            setzeFokus(d->edZiel);
            QTest::keyClick(d->edZiel, Qt::Key_A, Qt::ControlModifier);
            tippe(ziel, false);
            // Escape as soon as client 12's archive is being written
            ui.services.OnProcessMessages = [&] {
                if (imZip || QDir(ziel).entryList({QStringLiteral("FIBU0012.zip.part*")}, QDir::Files).isEmpty())
                    return;
                imZip = true;
                if (TFormBase* w = GetWaitForm())
                    warteFenster = w->objectName();
                EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Abbrechen"));
                QTest::keyClick(d, Qt::Key_Escape);
            };
            QTest::keyClick(fokus(), Qt::Key_F12);
            ui.services.OnProcessMessages = nullptr;
            QTest::qWait(50);
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen")) << "the run is over";
            aktiv(d);
            QTest::keyClick(fokus(), Qt::Key_Escape);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("Sichern (alle Mandanten)...")));
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(imZip) << "the zip of client 12 ran";
        EXPECT_EQ(warteFenster, QStringLiteral("fmAlleMandantenJobsSichernD"));
        EXPECT_FALSE(QFileInfo::exists(archiv12)) << "no archive of the aborted client";
        EXPECT_EQ(QDir(ziel).entryList(QDir::Files), QStringList()) << "nothing half written is left";
        EXPECT_FALSE(QFileInfo::exists(archiv13)) << "no run of the client after it";
        ASSERT_NE(dbMandant, nullptr) << "the client of the start is open again";
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_EQ(GetWaitForm(), nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The dialog of the backup of all clients asks for the installation only when its run starts:
// standing, it keeps nobody out; closed without a run it leaves nothing behind. While it runs the
// remote-controlled instances are locked out, and afterwards all is given back. A password
// encrypts each client's archive: without it nothing unpacks.
TEST_F(ErsterTag, TheBackupOfAllClientsGivesTheInstallationBackWhenClosedWithoutARunAndItsPasswordEncrypts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const TEigenerProxyOrdner proxies(tmp.file(QStringLiteral("inst/Prog")));
    const QString sperre = TEigenerProxyOrdner::Datei("lock.txt");
    const QString schliessen = TEigenerProxyOrdner::Datei("close.txt");
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString ziel = tmp.file(QStringLiteral("alle"));
        const QString archiv = DBSichernOrdner(ziel) + QStringLiteral("FIBU0012.zip");
        // another user of the installation, kept out only while the run runs
        alleprogstest::BenutzerAnlegen(QStringLiteral("ANNA"), QStringLiteral("Anna Berger"));
        ui.services.ExpectModal(QStringLiteral("fmAlleMandantenJobsSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAlleMandantenJobsSichernD*>(f);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 10000));
            EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt()) << "the dialog standing asks nobody to leave";
            EXPECT_FALSE(TFibuProxyMgr().IsLocked(QStringLiteral("ALL"), true));
            EXPECT_FALSE(QFileInfo::exists(schliessen));
            aktiv(d);
            QTest::keyClick(fokus(), Qt::Key_Escape);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("Sichern (alle Mandanten)...")));
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(TAlleProgsBeenden::ProgGesperrt()) << "the installation is free again";
        EXPECT_FALSE(QFileInfo::exists(sperre));
        EXPECT_FALSE(QFileInfo::exists(schliessen));
        EXPECT_FALSE(QFileInfo::exists(archiv)) << "nothing was backed up";
        ASSERT_NE(dbMandant, nullptr);

        ui.services.ExpectModal(QStringLiteral("fmAlleMandantenJobsSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmAlleMandantenJobsSichernD*>(f);
            ASSERT_TRUE(QTest::qWaitFor([d] { return d->nbStart->isEnabled(); }, 10000));
            aktiv(d);
            setzeFokus(d->edPassword);
            tippe(QStringLiteral("Kennwort"), false);
            // while the run zips: nobody else works, no remote-controlled instance starts, the
            // running ones are asked to close
            bool gesperrt = false, proxies = false, schliessenGefragt = false;
            ui.services.OnProcessMessages = [&] {
                if (!d->nbStart->isEnabled()) {
                    gesperrt = gesperrt || TAlleProgsBeenden::ProgGesperrt();
                    proxies = proxies || TFibuProxyMgr().IsLocked(QStringLiteral("ALL"), true);
                    schliessenGefragt = schliessenGefragt || QFileInfo::exists(schliessen);
                }
            };
            ui.services.ExpectMessage(QStringLiteral("Erfolgreich beendet."), mrOk);
            alleSichernTippen(f, ziel);
            ui.services.OnProcessMessages = nullptr;
            EXPECT_TRUE(gesperrt);
            EXPECT_TRUE(proxies) << "no remote-controlled instance starts";
            EXPECT_TRUE(schliessenGefragt) << "the running ones are asked to close";
        });
        ASSERT_NO_FATAL_FAILURE(datenbankEintrag(main, QStringLiteral("Sichern (alle Mandanten)...")));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        EXPECT_FALSE(QFileInfo::exists(sperre));
        for (const char* kennwort : {"", "falsch", "Kennwort"}) {
            SCOPED_TRACE(kennwort);
            const QString blick = tmp.file(QStringLiteral("blick-") + QString::fromLatin1(kennwort));
            TUnzipFile t;
            t.lpszZipFile = archiv;
            t.lpszDestination = blick;
            t.lpszDecryptCode = QString::fromLatin1(kennwort);
            const bool ok = t.Execute(UNZIP_COMMAND_EXTRACT);
            const bool richtig = qstrcmp(kennwort, "Kennwort") == 0;
            EXPECT_EQ(ok && QFileInfo(blick + QStringLiteral("/Mandant/File.ddf")).size() > 0, richtig) << t.ErrorText.toStdString();
        }
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A client that a run over all clients opens for a while and whose log-in does not succeed fails
// alone: the state manager says so instead of ending the program, and the client of the start
// opens again with its log-in.
TEST_F(ErsterTag, AClientOpenedForAWhileThatRefusesTheLogInFailsAloneAndTheClientOfTheStartComesBack)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
        ASSERT_NE(mgr, nullptr);
        mgr->CloseMandant(false);
        ASSERT_EQ(dbMandant, nullptr);
        // no client 77: the silent log-in fails, the log-in dialog asks, the user cancels it
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
        try {
            mgr->TempOpenDB(77);
            ADD_FAILURE() << "the log-in to client 77 cannot succeed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Die Anmeldung an den Mandanten 77 ist nicht gelungen."));
        }
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(Application().Terminated()) << "the program goes on";
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        EXPECT_EQ(saldo("2700"), betrag("120"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A client that a run over all clients opens for a while goes again without saving its user's
// profile and without taking the place of the client to come back to.
TEST_F(ErsterTag, AClientOpenedForAWhileClosesWithoutItsProfileAndTheClientOfTheStartComesBack)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        QString ordner13;
        ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
        const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
        ASSERT_NE(mgr, nullptr);
        // the saving of the profile, as the shell runs it before a client closes
        int gespeichert = 0;
        const auto platz = ShellHooks().VorShutdown.size();
        ShellHooks().VorShutdown.push_back([&gespeichert](TfmMainShared&) { ++gespeichert; });
        const auto weg = qScopeGuard([platz] { ShellHooks().VorShutdown.erase(ShellHooks().VorShutdown.begin() + std::ptrdiff_t(platz)); });
        mgr->CloseMandant(false);
        ASSERT_EQ(dbMandant, nullptr);
        EXPECT_EQ(gespeichert, 1) << "the client of the start keeps its user's profile";
        mgr->TempOpenDB(13);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 13);
        mgr->CloseMandant(false);
        ASSERT_EQ(dbMandant, nullptr);
        EXPECT_EQ(gespeichert, 1) << "a client opened for a while saves no profile";
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 12) << "the remembered client is the client of the start";
        EXPECT_EQ(saldo("2700"), betrag("120"));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The check of the open databases from "Extras" > "Datenbank" > "&Prüfen...": the options follow
// each other as the user ticks them, a check of the client's database finds a field stored against
// its rule and names it in the protocol, a sound check without a protocol ends without a summary,
// and "Abbrechen" while it runs stops it.
TEST_F(ErsterTag, TheDatabaseCheckFromTheMenuChecksTheOpenBooksAndCanBeStopped)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ui.services.ExpectModal(QStringLiteral("fmDBPruefenD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBPruefenD*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Daten prüfen"));
            EXPECT_TRUE(d->cxAlleDB->isChecked());
            EXPECT_FALSE(d->edDictionary->isEnabled());
            EXPECT_TRUE(d->cxRI->isEnabled());
            EXPECT_FALSE(d->cxDenorm->isEnabled()) << "only with referential integrity";
            // without the primary key neither integrity nor denormalisation can be checked
            setzeFokus(d->cxPrimary);
            taste(Qt::Key_Space);
            EXPECT_FALSE(d->cxRI->isEnabled());
            EXPECT_FALSE(d->cxDenorm->isEnabled());
            taste(Qt::Key_Space);
            // one database of the user's choice: nothing to check until it is named
            setzeFokus(d->cxAlleDB);
            taste(Qt::Key_Space);
            EXPECT_TRUE(d->edDictionary->isEnabled());
            EXPECT_FALSE(d->nbOk->isEnabled());
            setzeFokus(d->edDictionary);
            tippe(QStringLiteral("Mandant"));
            EXPECT_TRUE(d->nbOk->isEnabled()) << "the client's database with all its tables";

            // a line of an evaluation stored without its position, which may not be empty: the
            // field check finds it
            TBaseEAGldAuswZeile kaputt;
            ASSERT_NO_FATAL_FAILURE(zeileOhnePosition(kaputt));
            ui.services.ExpectMessage(QStringLiteral("Es sind 1 Fehler aufgetreten!"), mrOk);
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* pf) {
                const TLogHeader& log = TLogHeader::GlobalLog();
                EXPECT_EQ(log.bezeichnung(), QStringLiteral("Datenbank prüfen"));
                ASSERT_EQ(log.Count(), 1);
                EXPECT_TRUE(log.GetItem(0)->text().contains(QStringLiteral("darf nicht leer sein"))) << log.GetItem(0)->text().toStdString();
                pf->SetModalResult(mrOk);
            });
            QTest::keyClick(fokus(), Qt::Key_P, Qt::AltModifier);
            // the button's letter clicks it a moment later, from a timer: the check runs then
            QTest::qWaitFor([&] { return d->lbInfo->text() == QStringLiteral("Die Datenprüfung erkannte Fehler."); }, 30000);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Die Datenprüfung erkannte Fehler."));
            EXPECT_EQ(d->lbFehler->text(), QStringLiteral("Anzahl Fehler: 1"));
            EXPECT_EQ(d->nbCancel->text(), QStringLiteral("Schließen"));
            EXPECT_EQ(d->Fehler(), 1);
            BeginTransaction();
            kaputt.GetPB()->Remove();
            EndTransaction();

            // all databases without a protocol: no summary and no protocol window follow
            aktiv(d);
            setzeFokus(d->cxAlleDB);
            taste(Qt::Key_Space);
            setzeFokus(d->cbLog);
            taste(Qt::Key_Space);
            QTest::keyClick(fokus(), Qt::Key_P, Qt::AltModifier);
            QTest::qWaitFor([&] { return d->lbInfo->text() == QStringLiteral("Die Datenprüfung wurde fehlerfrei beendet."); }, 30000);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Die Datenprüfung wurde fehlerfrei beendet."));

            // "Abbrechen" while the check runs stops it
            aktiv(d);
            setzeFokus(d->cbLog);
            taste(Qt::Key_Space);
            bool geklickt = false;
            ui.services.OnProcessMessages = [&] {
                if (!geklickt && d->nbCancel->text() == QStringLiteral("Abbrechen") && !d->nbOk->isEnabled()) {
                    geklickt = true;
                    d->nbCancel->click();
                }
            };
            ui.services.ExpectMessage(QStringLiteral("Es sind 0 Fehler aufgetreten!"), mrOk);
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* pf) {
                const TLogHeader& log = TLogHeader::GlobalLog();
                EXPECT_GE(log.Count(), 2);
                pf->SetModalResult(mrOk);
            });
            QTest::keyClick(fokus(), Qt::Key_P, Qt::AltModifier);
            QTest::qWaitFor([&] { return d->lbInfo->text() == QStringLiteral("Die Datenprüfung wurde abgebrochen."); }, 30000);
            ui.services.OnProcessMessages = nullptr;
            EXPECT_TRUE(geklickt);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Die Datenprüfung wurde abgebrochen."));
            EXPECT_EQ(ui.services.Pending(), 0);
            aktiv(d);
            QTest::keyClick(fokus(), Qt::Key_Escape);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_P));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120")) << "the check changes nothing";
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The database and the table to check are picked with F4 from the open databases and from the
// chosen one's tables. While the check runs its window cannot be closed (only "Abbrechen" stops
// it); minimising it minimises the whole program.
TEST_F(ErsterTag, TheDatabaseCheckPicksItsDatabaseAndTableAndStaysWhileItRuns)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ui.services.ExpectModal(QStringLiteral("fmDBPruefenD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBPruefenD*>(f);
            aktiv(d);
            setzeFokus(d->cxAlleDB);
            taste(Qt::Key_Space);
            const auto waehlen = [&](const char* name, const QString& eintrag, QString& gewaehlt) {
                ui.services.ExpectModal(QString::fromLatin1(name), [&, eintrag](TFormBase* bf) {
                    auto* b = static_cast<TFormChooserB*>(bf);
                    aktiv(b);
                    ASSERT_GT(b->lvData->topLevelItemCount(), 0);
                    QTreeWidgetItem* item = b->lvData->topLevelItem(0);
                    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                        if (b->lvData->topLevelItem(i)->text(0) == eintrag)
                            item = b->lvData->topLevelItem(i);
                    gewaehlt = item->text(0);
                    b->lvData->setCurrentItem(item);
                    QTest::keyClick(b->lvData, Qt::Key_Return);
                });
            };
            QString datenbank, tabelle;
            waehlen("fmDictionaryB", dbMandant->fName, datenbank);
            setzeFokus(d->edDictionary);
            QTest::keyClick(d->edDictionary, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(datenbank, dbMandant->fName);
            EXPECT_EQ(d->edDictionary->text(), datenbank);
            setzeFokus(d->cxAlleTabellen);
            taste(Qt::Key_Space);
            ASSERT_TRUE(d->edTable->isEnabled()) << "the chosen database's tables";
            waehlen("fmTableB", QString(), tabelle);
            setzeFokus(d->edTable);
            QTest::keyClick(d->edTable, Qt::Key_F4);
            EXPECT_EQ(ui.services.Pending(), 0);
            ASSERT_FALSE(tabelle.isEmpty());
            EXPECT_EQ(d->edTable->text(), tabelle);
            EXPECT_TRUE(d->nbOk->isEnabled()) << "one table of the client's database";

            d->SysCommand(SC_MINIMIZE);
            EXPECT_TRUE(Application().Minimized()) << "the whole program goes";
            Application().Restore();

            // all databases again, so the check lasts; closing the window while it runs does nothing
            aktiv(d);
            setzeFokus(d->cxAlleDB);
            taste(Qt::Key_Space);
            setzeFokus(d->cbLog);
            taste(Qt::Key_Space);
            bool geschlossen = false, geklickt = false;
            ui.services.OnProcessMessages = [&] {
                if (geklickt || d->nbCancel->text() != QStringLiteral("Abbrechen") || d->nbOk->isEnabled())
                    return;
                geklickt = true;
                d->close();
                geschlossen = !d->isVisible() || d->ModalResult() != mrNone;
                d->nbCancel->click();
            };
            QTest::keyClick(fokus(), Qt::Key_P, Qt::AltModifier);
            // the button's letter clicks it a moment later, from a timer: the check runs then
            QTest::qWaitFor([&] { return d->lbInfo->text() == QStringLiteral("Die Datenprüfung wurde abgebrochen."); }, 30000);
            ui.services.OnProcessMessages = nullptr;
            EXPECT_TRUE(geklickt);
            EXPECT_FALSE(geschlossen) << "the window stays while the check runs";
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Die Datenprüfung wurde abgebrochen."));
            aktiv(d);
            QTest::keyClick(fokus(), Qt::Key_Escape);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_P));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The check of all clients reads each chosen client's database through a dictionary of its own
// and finds a field stored against its rule there; a client whose database is of another build is
// reported with both builds and left unread, the others are checked, and the open client stays
// open.
TEST_F(ErsterTag, TheCheckOfAllClientsReadsEachClientsDatabaseAndReportsOneOfAnotherBuild)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        QString ordner13;
        ASSERT_NO_FATAL_FAILURE(zweiterMandant(ordner13));
        const int build = int(dbMandant->build());
        const auto pruefen = [&](const QString& meldung, const std::function<void(const TLogHeader&)>& protokoll) {
            ui.services.ExpectModal(QStringLiteral("fmDBPruefenAlleMandantenD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmDBPruefenAlleMandantenD*>(f);
                aktiv(d);
                EXPECT_EQ(d->windowTitle(), QStringLiteral("Daten prüfen (alle Mandanten)"));
                QStringList gewaehlt;
                for (int i = 0; i < d->lvMandanten->topLevelItemCount(); ++i)
                    if (d->lvMandanten->topLevelItem(i)->checkState(0) == Qt::Checked)
                        gewaehlt << d->lvMandanten->topLevelItem(i)->text(0);
                EXPECT_EQ(gewaehlt, QStringList({QStringLiteral("12"), QStringLiteral("13")}));
                ui.services.ExpectMessage(meldung, mrOk);
                ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* pf) {
                    protokoll(TLogHeader::GlobalLog());
                    pf->SetModalResult(mrOk);
                });
                QTest::keyClick(fokus(), Qt::Key_P, Qt::AltModifier);
                // the button's letter clicks it a moment later: the run ends with its summary and protocol
                QTest::qWaitFor([&] { return ui.services.Pending() == 0; }, 60000);
                aktiv(d);
                QTest::keyClick(fokus(), Qt::Key_Escape);
            });
            datenbankEintrag(main, QStringLiteral("Prüfen (alle Mandanten)..."));
            ASSERT_EQ(ui.services.Pending(), 0);
            ASSERT_NE(dbMandant, nullptr);
            EXPECT_EQ(FibuInfo->Mandant()->fCode, 12);
        };
        const auto zeilen = [](const TLogHeader& log) {
            QStringList z;
            for (int i = 0; i < log.Count(); ++i)
                z << log.GetItem(i)->text();
            return z;
        };
        // client 12 holds a line of an evaluation without its position: its own reading finds it
        TBaseEAGldAuswZeile kaputt;
        ASSERT_NO_FATAL_FAILURE(zeileOhnePosition(kaputt));
        ASSERT_NO_FATAL_FAILURE(pruefen(QStringLiteral("Es sind 1 Fehler aufgetreten!"), [&](const TLogHeader& log) {
            const QStringList z = zeilen(log);
            EXPECT_TRUE(z.contains(QStringLiteral("Prüfe Mandant:  13 Zweite GmbH %1").arg(ordner13))) << z.join(u'|').toStdString();
            EXPECT_EQ(z.count(QStringLiteral("*****")), 2) << "one closing line for each client";
            ASSERT_EQ(z.size(), 5) << z.join(u'|').toStdString();
            EXPECT_TRUE(z[0].startsWith(QStringLiteral("Prüfe Mandant:  12 ")));
            EXPECT_TRUE(z[1].contains(QStringLiteral("darf nicht leer sein"))) << z[1].toStdString();
        }));
        BeginTransaction();
        kaputt.GetPB()->Remove();
        EndTransaction();

        {
            TIniFile rcb(ordner13 + QStringLiteral("RCB.DDD"));
            rcb.WriteInteger(QStringLiteral("DB-Info"), QStringLiteral("Build"), build - 1);
        }
        ASSERT_EQ(GetBuildCountInt(ordner13), build - 1);
        ASSERT_NO_FATAL_FAILURE(pruefen(QStringLiteral("Es sind 1 Fehler aufgetreten!"), [&](const TLogHeader& log) {
            EXPECT_TRUE(zeilen(log).contains(
                QStringLiteral("Datenbankversion von Mantant13 erwartet: %1 gefunden: %2!").arg(build).arg(build - 1)))
                << zeilen(log).join(u'|').toStdString();
        }));
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The service tool "Re&organisieren..." marks tables for their rebuild: marking a database marks
// all its tables, unmarking one of them shows the database partly marked, OK writes the choice
// into the database's state file and "Abbrechen" writes nothing; the client's tables are rebuilt
// when it opens again and its books are as before.
TEST_F(ErsterTag, TheReorganisationMarksTheTablesThatAreRebuiltWhenTheClientOpensAgain)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        QAction* eintrag = main.Aktion(QStringLiteral("Reorganisieren1"));
        ASSERT_NE(eintrag, nullptr);
        ASSERT_TRUE(eintrag->isVisible()) << "offered in service mode";
        ASSERT_EQ(eintrag->text(), QStringLiteral("Re&organisieren..."));
        const QString ordner = DBSichernOrdner(dbMandant->fLocation);
        const QString system = DBSichernOrdner((*DSystem::Unit().global)->fLocation);
        const auto zuReorg = [](const QString& o) {
            TDBState st(o);
            st.Read();
            return st.FilesToReorg();
        };
        ASSERT_TRUE(zuReorg(ordner).isEmpty());
        int tabellen = 0;
        const auto zeile = [](QTreeWidget* lv, const QString& text) -> QTreeWidgetItem* {
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(0) == text)
                    return lv->topLevelItem(i);
            return nullptr;
        };
        ui.services.ExpectModal(QStringLiteral("fmDBReorgD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBReorgD*>(f);
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Daten reorganisieren"));
            QTreeWidgetItem* mandant = zeile(d->lvDBs, dbMandant->fName);
            ASSERT_NE(mandant, nullptr);
            for (int i = 0; i < d->lvDBs->topLevelItemCount(); ++i)
                EXPECT_EQ(d->lvDBs->topLevelItem(i)->checkState(0), Qt::PartiallyChecked);
            // the client's row chosen with the arrow keys and marked with the space bar
            setzeFokus(d->lvDBs);
            for (int i = 0; i < d->lvDBs->topLevelItemCount() && d->lvDBs->currentItem() != mandant; ++i)
                taste(Qt::Key_Down);
            ASSERT_EQ(d->lvDBs->currentItem(), mandant);
            taste(Qt::Key_Space);
            EXPECT_EQ(mandant->checkState(0), Qt::Checked);
            QSet<QString> dateien;
            for (int i = 0; i < d->lvTables->topLevelItemCount(); ++i)
                dateien.insert(d->lvTables->topLevelItem(i)->text(1).toUpper());
            tabellen = int(dateien.size());
            ASSERT_GT(tabellen, 1);
            for (int i = 0; i < d->lvTables->topLevelItemCount(); ++i)
                EXPECT_EQ(d->lvTables->topLevelItem(i)->checkState(0), Qt::Checked) << "every table of the database";
            // one table off: the database is partly marked; on again: wholly
            setzeFokus(d->lvTables);
            taste(Qt::Key_Space);
            EXPECT_EQ(d->lvTables->topLevelItem(0)->checkState(0), Qt::Unchecked);
            EXPECT_EQ(mandant->checkState(0), Qt::PartiallyChecked);
            taste(Qt::Key_Space);
            EXPECT_EQ(mandant->checkState(0), Qt::Checked);
            setzeFokus(d->nbOk);
            taste(Qt::Key_Space);
        });
        eintrag->trigger();
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(zuReorg(ordner).size(), tabellen) << "the choice is in the client's state file";
        EXPECT_TRUE(zuReorg(system).isEmpty()) << "the other databases keep theirs";

        // "Abbrechen" writes nothing
        ui.services.ExpectModal(QStringLiteral("fmDBReorgD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBReorgD*>(f);
            aktiv(d);
            QTreeWidgetItem* sys = zeile(d->lvDBs, (*DSystem::Unit().global)->fName);
            ASSERT_NE(sys, nullptr);
            d->lvDBs->setCurrentItem(sys);
            setzeFokus(d->lvDBs);
            taste(Qt::Key_Space);
            EXPECT_EQ(sys->checkState(0), Qt::Checked);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        eintrag->trigger();
        ASSERT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(zuReorg(system).isEmpty());

        // the client opens again: its tables are rebuilt and its books are as they were
        const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
        mgr->CloseMandant(false);
        mgr->OpenMandant();
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_TRUE(zuReorg(ordner).isEmpty()) << "rebuilt";
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_NE(gebuchteBewegung("2700", "R1"), nullptr);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A restore whose files cannot all be moved into the client's folder (a document folder that has
// become a file) puts back every file it had already moved: the client's books are as before the
// restore, nothing unpacked or set aside is left, and the next restore works.
TEST_F(ErsterTag, ARestoreThatCannotMoveAFilePutsBackWhatItMovedAndTheNextRestoreWorks)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        const QString archiv = schnellsicherungIn(tmp.file(QStringLiteral("schnell")));
        const QString ordner = DBSichernOrdner(dbMandant->fLocation);
        {
            QDir().mkpath(ordner + QStringLiteral("eBeleg/2026"));
            QFile f(ordner + QStringLiteral("eBeleg/2026/R1.pdf"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Beleg");
        }
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R1", "120"));
        ui.services.ExpectModal(QStringLiteral("fmDBSichernD"),
                                [&](TFormBase* f) { schnellsicherungAbwarten(static_cast<TfmDBSichernD*>(f)); });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_C));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NO_FATAL_FAILURE(barverkauf(main, "R2", "60"));
        ASSERT_EQ(saldo("2700"), betrag("180"));

        // the document folder is a file now: the documents, which come after the databases, cannot go in
        ASSERT_TRUE(QFile::setPermissions(ordner + QStringLiteral("eBeleg/2026/R1.pdf"), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(QDir(ordner + QStringLiteral("eBeleg")).removeRecursively());
        {
            QFile f(ordner + QStringLiteral("eBeleg"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("kein Ordner");
        }
        // the engine's companion files come and go with the tables open
        const auto dateien = [&ordner] {
            QStringList liste;
            for (const QString& f : ordnerStand(ordner).keys())
                if (!f.endsWith(QLatin1String("-wal")) && !f.endsWith(QLatin1String("-shm")))
                    liste << f;
            return liste;
        };
        const QStringList vorher = dateien();
        ui.services.ExpectModal(QStringLiteral("fmDBRuecksichernD"), [&](TFormBase* f) {
            ui.services.ExpectMessage(QStringLiteral("überschreibt die bestehenden Mandantendaten"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("kann nicht verschoben werden!"), mrOk);
            ruecksichernTippen(f, QString());
            auto* d = static_cast<TfmDBRuecksichernD*>(f);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Rücksicherung fehlgeschlagen!"));
            aktiv(d);
            setzeFokus(d->nbCancel);
            taste(Qt::Key_Space);
        });
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr) << "the client is open again";
        EXPECT_EQ(saldo("2700"), betrag("180")) << "the books are as before the restore";
        EXPECT_NE(gebuchteBewegung("2700", "R2"), nullptr);
        EXPECT_EQ(dateien(), vorher) << "every file is back in its place";
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore")));
        EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("Restore-Alt"))) << "nothing set aside is left to block the next restore";

        // with the document folder back the same archive restores
        ASSERT_TRUE(QFile::remove(ordner + QStringLiteral("eBeleg")));
        ruecksichernErwarten(ui.services, QString());
        ASSERT_NO_FATAL_FAILURE(datenbankMenue(main, Qt::Key_H));
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(saldo("2700"), betrag("120"));
        EXPECT_EQ(gebuchteBewegung("2700", "R2"), nullptr);
        EXPECT_TRUE(QFileInfo(ordner + QStringLiteral("eBeleg/2026/R1.pdf")).isFile());
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST(DBRuecksichern, TheBackupDateIsReadFromTheCommentsDateLine)
{
    const struct {
        const char* zeile;
        QDate datum;
    } faelle[] = {
        {"vom Montag, 5. Jänner 2026 um 10:30.", QDate(2026, 1, 5)},
        {"vom Montag, 5. Januar 2026 um 10:30.", QDate(2026, 1, 5)},
        {"vom Donnerstag, 31. Dezember 2026 um 23:59.", QDate(2026, 12, 31)},
        {"vom Mittwoch, 1. März 2023 um 08:00.", QDate(2023, 3, 1)},
        {"Größe der Datenbank: 1,00 MB", QDate()},
        {"", QDate()},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(DBRuecksichernDatum(QString::fromUtf8(f.zeile)), f.datum) << f.zeile;
    const QLocale vorher;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(DBRuecksichernDatum(DBSichernDatumZeile(QDateTime(QDate(2026, 1, 5), QTime(10, 30)))), QDate(2026, 1, 5));
    EXPECT_EQ(DBSichernDatumZeile(QDateTime(QDate(2026, 1, 5), QTime(10, 30))), QStringLiteral("vom Montag, 5. Jänner 2026 um 10:30."));
    QLocale::setDefault(vorher);
}

// ---------------------------------------------------------------- exchange through the lists

// The list window a menu entry opened inside the main window; none when it opened none.
template <class B>
B* listeOeffnen(TfmMainFibu& main, const char* eintrag)
{
    QAction* a = main.Aktion(QString::fromLatin1(eintrag));
    if (!a)
        return nullptr;
    a->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* w : main.MdiArea->subWindowList())
        if (auto* b = qobject_cast<B*>(w->widget()))
            return b;
    return nullptr;
}

void knopf(QAbstractButton* b)
{
    setzeFokus(b);
    QTest::keyClick(b, Qt::Key_Space);
}

// The item of a tree that shows the text, at any depth; none when none does.
QTreeWidgetItem* knotenMit(QTreeWidget* tv, const QString& text)
{
    const QList<QTreeWidgetItem*> l = tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return l.isEmpty() ? nullptr : l.front();
}

class ImpExportListe : public ErsterTag {
protected:
    // "Imp-/Export..." of the list's command menu, as the user picks it there; driver works the
    // dialog and closes it.
    void impExportWaehlen(TFormCustomBrowse* b, const std::function<void(TfmImpExporter*)>& driver)
    {
        QAction* befehl = nullptr;
        for (QAction* a : b->pmCommand->actions())
            if (a->objectName() == QLatin1String("miImpExport"))
                befehl = a;
        ASSERT_NE(befehl, nullptr) << "the list offers the command";
        EXPECT_EQ(befehl->text(), QStringLiteral("Imp-/Export..."));
        bool offen = false;
        ui.services.ExpectModal(QStringLiteral("fmImpExporter"), [&](TFormBase* f) {
            offen = true;
            aktiv(f);
            driver(static_cast<TfmImpExporter*>(f));
        });
        befehl->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(offen) << "the dialog opened";
    }
    // The log window the run shows next: its lines; closed with OK.
    void logErwarten(QStringList& zeilen)
    {
        ui.services.ExpectModal(QStringLiteral("fmErrorView"), [&zeilen](TFormBase* f) {
            auto* v = static_cast<TfmErrorView*>(f);
            EXPECT_EQ(v->windowTitle(), QStringLiteral("Imp-/Export Log"));
            zeilen = v->edLog->toPlainText().split(u'\n');
            knopf(v->nbClose);
        });
    }
    // A run of the dialog on the file in an extended mode (import or export); its log.
    QStringList erweitert(TfmImpExporter* d, QRadioButton* modus, const QString& datei)
    {
        QStringList log;
        EXPECT_TRUE(modus->isEnabled());
        knopf(modus);
        setzeFokus(d->edFileName);
        tippe(datei);
        logErwarten(log);
        knopf(d->nbStart);
        knopf(d->nbCancel);
        return log;
    }
    // A new entry typed into the code table of the menu entry: fill types its fields into the
    // detail form, F12 stores it and the list closes.
    template <class B, class D>
    void neuInListe(TfmMainFibu& main, const char* eintrag, const std::function<void(D*)>& fill)
    {
        auto* liste = listeOeffnen<B>(main, eintrag);
        ASSERT_NE(liste, nullptr) << eintrag;
        setzeFokus(liste->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* d = qobject_cast<D*>(liste->detailForm());
        ASSERT_NE(d, nullptr);
        setzeFokus(d->Feld("Code"));
        fill(d);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        liste->close();
        QApplication::processEvents();
    }
    // A price list typed into its list: code and name.
    void preislisteTippen(TfmMainFibu& main, const QString& code, const QString& name)
    {
        neuInListe<TfmPreislisteB, TfmCodeTabelleD>(main, "miStammdatenKundenPreislisten", [&](TfmCodeTabelleD* d) {
            tippe(code);
            setzeFokus(d->Feld("Bezeichnung"));
            tippe(name);
        });
    }
    // A payment term for customers typed into its list: code, name and net days.
    void zahlungsbedingungTippen(TfmMainFibu& main, const QString& code, const QString& name, const QString& tage)
    {
        neuInListe<TfmKUZahlungsbedingungB, TfmZahlungsbedingungD>(main, "miStammdatenKundenZahlungsbedingungen",
                                                                    [&](TfmZahlungsbedingungD* d) {
                                                                        tippe(code);
                                                                        setzeFokus(d->Feld("Bezeichnung"));
                                                                        tippe(name);
                                                                        setzeFokus(d->edTage[TfmZahlungsbedingungD::zNetto]);
                                                                        tippe(tage);
                                                                    });
    }
    // A customer typed into the address dialog of the customer list; answers his account number.
    QString kundeTippen(TfmKundeB* b, const QString& matchcode, const QString& name, const QString& strasse, const QString& ort,
                        const QString& zahlungsbedingung)
    {
        setzeFokus(b->lvData);
        taste(Qt::Key_Insert);
        QApplication::processEvents();
        auto* d = qobject_cast<TfmAdresseD*>(b->detailForm());
        EXPECT_NE(d, nullptr);
        if (!d)
            return QString();
        aktiv(d);
        EXPECT_TRUE(d->cbKunde->isChecked());
        setzeFokus(d->edMatchcode);
        tippe(matchcode);
        setzeFokus(d->edFirmenname1);
        tippe(name);
        setzeFokus(d->edStrasse);
        tippe(strasse);
        setzeFokus(d->edOrt);
        tippe(ort);
        setzeFokus(d->edNation->edit);
        tippe(QStringLiteral("A"));
        setzeFokus(d->edKuBereich->edit);
        tippe(QStringLiteral("1"));
        setzeFokus(d->edKuWaehrung->edit);
        tippe(QStringLiteral("EUR"));
        setzeFokus(d->edKuZahlungsbed->edit);
        tippe(zahlungsbedingung);
        setzeFokus(d->edKuPreisliste->edit);
        tippe(QStringLiteral("1"));
        setzeFokus(d->edFirmenname1);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(b->detailForm(), nullptr) << "the customer was saved";
        TBaseKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0 && k.LAdresse_Matchcode().trimmed() != matchcode; k.GetPB()->Next()) { }
        return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
    }
};

// A user types cost centres into a text file and brings them into the books through the cost
// centres' list: he makes the file's format in the format editor (fields, separator, the date's
// picture), imports, and finds the good lines in the list; the line with a wrong date is the only
// one in the error file beside his file, and the log names it.
TEST_F(ImpExportListe, CostCentresOfATypedFileComeInThroughTheListInAFormatTheUserMadeAndTheBadLineGoesToTheErrorFile)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = tmp.file(QStringLiteral("kst.txt"));
    qktest::writeAll(datei, "K100;Verwaltung;31122026\r\nK200;Vertrieb;31X22026\r\nK300;Lager;01012027\r\n");
    QStringList log;
    QStringList liste;
    QDate abschluss100, abschluss300;
    QString formatDatei;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  formatDatei = ImpExpProgrammordner() + QStringLiteral("ImpExpFm.cfg");
                  auto* b = listeOeffnen<TfmKostenstelleB>(main, "miKostenstelle");
                  ASSERT_NE(b, nullptr);
                  impExportWaehlen(b, [&](TfmImpExporter* d) {
                      ASSERT_EQ(d->PageCount(), 1);
                      EXPECT_EQ(d->Page(0).edImpExp->currentText(), QStringLiteral("KOSTENSTELLE"));
                      EXPECT_FALSE(d->cbImport->isEnabled()) << "no format yet";
                      auto* nbFormate = d->pcAll->widget(0)->findChild<QToolButton*>(QStringLiteral("nbImpExpFm"));
                      ASSERT_NE(nbFormate, nullptr);
                      ui.services.ExpectModal(QStringLiteral("fmImpExpFmB"), [&](TFormBase* f) {
                          auto* fb = static_cast<TfmImpExpFmB*>(f);
                          ui.services.ExpectModal(QStringLiteral("fmImpExportFormatEditor"), [&](TFormBase* ef) {
                              auto* e = static_cast<TfmImpExportFormatEditor*>(ef);
                              aktiv(e);
                              setzeFokus(e->edFormatName);
                              tippe(QStringLiteral("Stellen"), false);
                              setzeFokus(e->edDelimiter);
                              tippe(QStringLiteral(";"), false);
                              for (const char* feld : {"Code", "Bezeichnung", "Abschlussdatum"}) {
                                  QTreeWidgetItem* k = knotenMit(e->tvAuswahl, QString::fromLatin1(feld));
                                  ASSERT_NE(k, nullptr) << feld;
                                  setzeFokus(e->tvAuswahl);
                                  e->tvAuswahl->setCurrentItem(k);
                                  knopf(e->nbAdd);
                              }
                              ASSERT_EQ(e->lvSelected->topLevelItemCount(), 3);
                              setzeFokus(e->lvSelected);
                              e->lvSelected->setCurrentItem(e->lvSelected->topLevelItem(2));
                              setzeFokus(e->edFormatString);
                              tippe(QStringLiteral("DDMMYYYY"));
                              knopf(e->nbOK);
                          });
                          knopf(fb->nbNeu);
                          ASSERT_EQ(fb->lvData->count(), 1);
                          knopf(fb->nbAuswaehlen);
                      });
                      knopf(nbFormate);
                      EXPECT_EQ(d->Page(0).edImpExpFm->currentText(), QStringLiteral("Stellen"));
                      ASSERT_TRUE(d->cbImport->isEnabled());
                      knopf(d->cbImport);
                      setzeFokus(d->edFileName);
                      tippe(datei);
                      logErwarten(log);
                      knopf(d->nbStart);
                      knopf(d->nbCancel);
                  });
                  for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                      liste << b->lvData->topLevelItem(i)->text(0).trimmed();
                  for (auto [code, datum] : {std::pair {"K100", &abschluss100}, std::pair {"K300", &abschluss300}}) {
                      TBaseKostenstelle k;
                      k.GetPB()->SetStatusFilter({4});
                      k.SetKeyCode(QString::fromLatin1(code));
                      k.GetPB()->Curr();
                      if (k.GetPB()->status() == 0)
                          *datum = k.LAbschlussdatum().ToDate();
                  }
              }),
              0);
    EXPECT_TRUE(liste.contains(QStringLiteral("K100"))) << liste.join(u' ').toStdString();
    EXPECT_TRUE(liste.contains(QStringLiteral("K300"))) << liste.join(u' ').toStdString();
    EXPECT_FALSE(liste.contains(QStringLiteral("K200"))) << "nothing of the bad line is stored";
    EXPECT_EQ(abschluss100, QDate(2026, 12, 31));
    EXPECT_EQ(abschluss300, QDate(2027, 1, 1));
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("kst.ERR"))), QByteArray("K200;Vertrieb;31X22026\r\n"));
    const QStringList fehler = log.filter(QStringLiteral("31X22026"));
    ASSERT_EQ(fehler.size(), 1) << log.join(u'\n').toStdString();
    EXPECT_TRUE(fehler.front().startsWith(QStringLiteral("Zeile: 2 "))) << fehler.front().toStdString();
    // The format is the installation's own, there for the next import.
    ASSERT_FALSE(formatDatei.isEmpty());
    EXPECT_TRUE(formatDatei.startsWith(tmp.file(QStringLiteral("home")))) << formatDatei.toStdString();
    // Beside the families the program ships, which the installation's list took over.
    std::unique_ptr<TImpExporterFormatList> formate = TfmImpExporter::CreateImpExpFormatList(formatDatei);
    const TBaseImpExpFormat* stellen = nullptr;
    for (const auto& f : formate->FormatList)
        if (f->FormatName == QLatin1String("Stellen"))
            stellen = f.get();
    ASSERT_NE(stellen, nullptr);
    EXPECT_EQ(stellen->FieldDelimiter, QStringLiteral(";"));
}

// Customers typed into the customer list of one client go into a file through the list's export
// and come into a second client the program makes, through that client's customer list: the
// list shows them, each with the account number, name, street, town and payment term the user
// typed, and each has its personal account, so it can be booked on at once.
TEST_F(ImpExportListe, CustomersExportedFromOneClientsListComeIntoASecondClientMadeByTheProgramWithTheirAccounts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString datei = tmp.file(QStringLiteral("kunden.txt"));
    QString nrHuber, nrMaier;
    QStringList exportLog, importLog;
    struct TGelesen {
        QString name, strasse, ort;
        int32_t zahlungsbed = -1;
        bool konto = false;
    };
    QMap<QString, TGelesen> gelesen;
    QStringList liste13;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(zahlungsbedingungTippen(main, QStringLiteral("7"), QStringLiteral("7 Tage netto"), QStringLiteral("7")));
                  ASSERT_NO_FATAL_FAILURE(preislisteTippen(main, QStringLiteral("1"), QStringLiteral("Listenpreise")));
                  auto* b = listeOeffnen<TfmKundeB>(main, "miStammdatenKundenKundenstamm");
                  ASSERT_NE(b, nullptr);
                  nrHuber = kundeTippen(b, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), QStringLiteral("Hauptstraße 1"),
                                        QStringLiteral("Wien"), QStringLiteral("7"));
                  nrMaier = kundeTippen(b, QStringLiteral("MAIER"), QStringLiteral("Maier & Söhne"), QStringLiteral("Ringweg 12"),
                                        QStringLiteral("Graz"), QStringLiteral("7"));
                  ASSERT_FALSE(nrHuber.isEmpty());
                  ASSERT_FALSE(nrMaier.isEmpty());
                  impExportWaehlen(b, [&](TfmImpExporter* d) {
                      ASSERT_EQ(d->PageCount(), 1);
                      EXPECT_EQ(d->Page(0).edImpExp->currentText(), QStringLiteral("ADRESSE")) << "customers travel with their addresses";
                      exportLog = erweitert(d, d->cbExtExport, datei);
                  });
              }),
              0);
    // --- the second client, made by the next start's log-in
    zweitenMandantErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(FibuInfo, nullptr);
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  auto* b13 = listeOeffnen<TfmKundeB>(main, "miStammdatenKundenKundenstamm");
                  ASSERT_NE(b13, nullptr);
                  EXPECT_EQ(b13->lvData->topLevelItemCount(), 0) << "the new client starts without customers";
                  impExportWaehlen(b13, [&](TfmImpExporter* d) { importLog = erweitert(d, d->cbExtImport, datei); });
                  for (int i = 0; i < b13->lvData->topLevelItemCount(); ++i)
                      liste13 << b13->lvData->topLevelItem(i)->text(0).trimmed();
                  for (const QString& nr : {nrHuber, nrMaier}) {
                      TBaseKunde k;
                      k.GetPB()->SetStatusFilter({4});
                      k.SetKeyKtonr(nr);
                      k.GetPB()->Curr();
                      if (k.GetPB()->status() != 0)
                          continue;
                      TBaseAdresse a;
                      a.GetPB()->SetStatusFilter({4});
                      a.SetKeyID(k.fAdresse_ID);
                      a.GetPB()->Curr();
                      TBaseZahlungsbedingung z;
                      z.GetPB()->SetStatusFilter({4});
                      z.SetKeyID(k.fZahlungsbed_ID);
                      z.GetPB()->Curr();
                      TKonto konto;
                      konto.GetPB()->SetStatusFilter({4});
                      konto.SetKeyKtonr(nr);
                      konto.GetPB()->Curr();
                      gelesen[nr] = {a.LFirmenname_1().trimmed(), a.LStrasse().trimmed(), a.LOrt().trimmed(),
                                     z.GetPB()->status() == 0 ? int32_t(z.fCode) : -1,
                                     konto.GetPB()->status() == 0 && konto.fKunde_Adresse_ID == k.fAdresse_ID};
                  }
              }),
              0);
    EXPECT_TRUE(QFileInfo::exists(datei)) << exportLog.join(u'\n').toStdString();
    EXPECT_TRUE(liste13.contains(QStringLiteral("HUBER"))) << liste13.join(u' ').toStdString() << "\n" << importLog.join(u'\n').toStdString();
    EXPECT_TRUE(liste13.contains(QStringLiteral("MAIER"))) << liste13.join(u' ').toStdString();
    ASSERT_EQ(gelesen.size(), 2) << importLog.join(u'\n').toStdString();
    const struct {
        QString nr, name, strasse, ort;
    } erwartet[] = {{nrHuber, QStringLiteral("Huber KG"), QStringLiteral("Hauptstraße 1"), QStringLiteral("Wien")},
                    {nrMaier, QStringLiteral("Maier & Söhne"), QStringLiteral("Ringweg 12"), QStringLiteral("Graz")}};
    for (const auto& e : erwartet) {
        SCOPED_TRACE(e.nr.toStdString());
        const TGelesen g = gelesen.value(e.nr);
        EXPECT_EQ(g.name, e.name);
        EXPECT_EQ(g.strasse, e.strasse);
        EXPECT_EQ(g.ort, e.ort);
        EXPECT_EQ(g.zahlungsbed, 7) << "the payment term came along";
        EXPECT_TRUE(g.konto) << "its personal account";
    }
}

// The protocol dialog the run shows: the lines of the log it stands for; closed.
QStringList protokollLesen(TFormBase* f)
{
    QStringList zeilen;
    const TLogHeader& log = TLogHeader::GlobalLog();
    for (int i = 0; i < log.Count(); ++i)
        zeilen << log.GetItem(i)->text();
    static_cast<TfmProtokollD*>(f)->SetModalResult(mrOk);
    return zeilen;
}

// The master-data package of the merchandise system ("WWFB") comes into a client the program
// made through "Stammdaten > von Veltara-Vozi...": the customer with his address, payment term and
// personal account; the company record the package also holds is no master data of that kind and
// stays as it was, which the protocol tells. The folder of the package is remembered.
TEST_F(ImpExportListe, TheMerchandiseSystemsMasterDataPackageBringsItsCustomersIntoANewClientAndNothingElse)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString paket = tmp.file(QStringLiteral("ww/WWFB0013.zdk"));
    ASSERT_TRUE(QDir().mkpath(tmp.file(QStringLiteral("ww"))));
    QString nr;
    QStringList protokoll;
    QString name, firma, ordner;
    int32_t zahlungsbed = -1;
    bool konto = false;
    bool kundeInListe = false;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(zahlungsbedingungTippen(main, QStringLiteral("7"), QStringLiteral("7 Tage netto"), QStringLiteral("7")));
                  ASSERT_NO_FATAL_FAILURE(preislisteTippen(main, QStringLiteral("1"), QStringLiteral("Listenpreise")));
                  auto* b = listeOeffnen<TfmKundeB>(main, "miStammdatenKundenKundenstamm");
                  ASSERT_NE(b, nullptr);
                  nr = kundeTippen(b, QStringLiteral("HUBER"), QStringLiteral("Huber KG"), QStringLiteral("Hauptstraße 1"),
                                   QStringLiteral("Wien"), QStringLiteral("7"));
                  ASSERT_FALSE(nr.isEmpty());
                  b->close();
                  // The package as the merchandise system writes it: its payment terms, addresses and
                  // customers, and its company record, with the look-up keys both sides use.
                  TExCompMgr ww;
                  ww.fSubSignature = QStringLiteral("WWFB");
                  ww.fSubVersion = 1;
                  const std::unique_ptr<TFWSupportInfos> infos = ErzeugeFWSupportInfos(AdresseArt(aaAdresse), ww.fSubVersion);
                  glbFibuExImHelper().ApplyTo(&ww);
                  glbFibuExImHelper().SetzeSupportInfos(&ww, infos.get());
                  for (const TRecordClassInfo* c : {static_cast<const TRecordClassInfo*>(TZahlungsbedingung::StaticClass()),
                                                    TBasePreisliste::StaticClass(), TAdresse::StaticClass(), TKunde::StaticClass(),
                                                    TFirma::StaticClass()})
                      ww.AddTable(c);
                  ww.ExportToFile(paket);
                  glbFibuExImHelper().SetzeSupportInfos(&ww, nullptr);
              }),
              0);
    zweitenMandantErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(FibuInfo, nullptr);
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  ui.services.ExpectFileDialog(paket);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { protokoll = protokollLesen(f); });
                  main.Aktion(QStringLiteral("miExtrasImportStammdatenVonVeltaraVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Import Stammdaten von VOZI")));
                  auto* b13 = listeOeffnen<TfmKundeB>(main, "miStammdatenKundenKundenstamm");
                  ASSERT_NE(b13, nullptr);
                  kundeInListe = zeileMit(b13->lvData, QStringLiteral("HUBER")) != nullptr;
                  TBaseKunde k;
                  k.GetPB()->SetStatusFilter({4});
                  k.SetKeyKtonr(nr);
                  k.GetPB()->Curr();
                  if (k.GetPB()->status() == 0) {
                      TBaseAdresse a;
                      a.GetPB()->SetStatusFilter({4});
                      a.SetKeyID(k.fAdresse_ID);
                      a.GetPB()->Curr();
                      name = a.LFirmenname_1().trimmed();
                      TBaseZahlungsbedingung z;
                      z.GetPB()->SetStatusFilter({4});
                      z.SetKeyID(k.fZahlungsbed_ID);
                      z.GetPB()->Curr();
                      zahlungsbed = z.GetPB()->status() == 0 ? int32_t(z.fCode) : -1;
                      TKonto kt;
                      kt.GetPB()->SetStatusFilter({4});
                      kt.SetKeyKtonr(nr);
                      kt.GetPB()->Curr();
                      konto = kt.GetPB()->status() == 0 && kt.fKunde_Adresse_ID == k.fAdresse_ID;
                  }
                  TBaseFirma f;
                  f.GetPB()->SetStatusFilter({4, 9});
                  f.GetPB()->First();
                  firma = f.LName_1().trimmed();
                  ordner = MandantDivEinstellung ? MandantDivEinstellung->LImportPfadVonVoziStamm() : QString();
              }),
              0);
    EXPECT_TRUE(kundeInListe) << protokoll.join(u'\n').toStdString();
    EXPECT_EQ(name, QStringLiteral("Huber KG"));
    EXPECT_EQ(zahlungsbed, 7);
    EXPECT_TRUE(konto) << "the customer's personal account";
    EXPECT_EQ(firma, QStringLiteral("Zweite GmbH")) << "the package's company record stayed out";
    EXPECT_EQ(protokoll.filter(QStringLiteral("Die Tabelle Firma des Pakets wird hier nicht eingelesen.")).size(), 1)
        << protokoll.join(u'\n').toStdString();
    EXPECT_EQ(ordner, tmp.file(QStringLiteral("ww")) + u'/');
}

// An XML exchange file another program wrote comes in through "Extras > Import > XML...": its
// cost centre is in the list. A file that would also write into a table the exchange does not
// open to its users (the house banks) leaves nothing of itself, and the protocol and the error
// say why.
TEST_F(ImpExportListe, AnXMLExchangeFileComesInFromTheImportMenuAndOneThatReachesBeyondTheExchangeTablesLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString gut = tmp.file(QStringLiteral("gut.xml"));
    const QString boese = tmp.file(QStringLiteral("boese.xml"));
    QStringList protokoll;
    QStringList liste;
    QString firma;
    bool x200 = true;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const QString db = TBaseKostenstelle().GetDictionary()->fName;
                  const auto dokument = [&](const QString& records) {
                      return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<x:data xmlns:x=\"%1\" signature=\"%2\"><x:db name=\"%3\">%4</x:db></x:data>\n")
                          .arg(ExImXmlNamespace, ExImXmlSignatur, db, records)
                          .toUtf8();
                  };
                  const auto stelle = [](const char* code, const char* name) {
                      return QStringLiteral("<x:record table=\"Kostenstelle\" op=\"insert\"><x:fields_relations><x:Code>%1</x:Code>"
                                            "<x:Bezeichnung>%2</x:Bezeichnung></x:fields_relations></x:record>")
                          .arg(QString::fromLatin1(code), QString::fromUtf8(name));
                  };
                  qktest::writeAll(gut, dokument(stelle("X100", "Aus dem Lager")));
                  qktest::writeAll(boese, dokument(stelle("X200", "Vorher") + QStringLiteral(
                      "<x:record table=\"Hausbank\" op=\"insert\"><x:fields_relations><x:Code>9</x:Code></x:fields_relations></x:record>")));
                  ui.services.ExpectFileDialog(gut);
                  main.Aktion(QStringLiteral("miExtrasImportXML"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << "no protocol after a clean run";
                  ui.services.ExpectFileDialog(boese);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { protokoll = protokollLesen(f); });
                  ui.services.ExpectMessage(QStringLiteral("Die Tabelle 'Hausbank' wird hier nicht eingelesen."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportXML"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  auto* b = listeOeffnen<TfmKostenstelleB>(main, "miKostenstelle");
                  ASSERT_NE(b, nullptr);
                  for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                      liste << b->lvData->topLevelItem(i)->text(0).trimmed();
                  TBaseKostenstelle k;
                  k.GetPB()->SetStatusFilter({4});
                  k.SetKeyCode(QStringLiteral("X200"));
                  k.GetPB()->Curr();
                  x200 = k.GetPB()->status() == 0;
                  TBaseFirma f;
                  f.GetPB()->SetStatusFilter({4, 9});
                  f.GetPB()->First();
                  firma = f.LName_1().trimmed();
              }),
              0);
    EXPECT_TRUE(liste.contains(QStringLiteral("X100"))) << liste.join(u' ').toStdString();
    EXPECT_FALSE(x200) << "nothing of the refused file";
    EXPECT_EQ(firma, QStringLiteral("Erste GmbH"));
    EXPECT_EQ(protokoll.filter(QStringLiteral("Die Tabelle 'Hausbank' wird hier nicht eingelesen.")).size(), 1)
        << protokoll.join(u'\n').toStdString();
}

// Archive names: four digits, the cash-basis sample folder's "EA", five digits from 10000.
TEST(DBRuecksichern, TheArchiveNameFollowsTheClientNumberAndFolder)
{
    EXPECT_EQ(DBSichernDateiname(12, QStringLiteral("/d/12/")), QStringLiteral("FIBU0012.zip"));
    EXPECT_EQ(DBSichernDateiname(999, QStringLiteral("/d/999EA/")), QStringLiteral("FIBU0999EA.zip"));
    EXPECT_EQ(DBSichernDateiname(12345, QStringLiteral("/d/12345/")), QStringLiteral("FIBU12345.zip"));
    EXPECT_EQ(DBSichernPrefix(dbsaKommandozeile), QStringLiteral("Kommandozeilen"));
}


// The end of the first month in a client the program made, every step through its menus, dialogs
// and keys: three vouchers typed into the booking entry, the tax authority and the home tax office
// completed, the month processed from "Buchen" with its protocol, the booking journal listing the
// vouchers, and the real VAT return: the tax rebooked onto the payable account of the standard
// data, the return printed and its file for the authority written, its figures those of the
// vouchers.
struct TMonatsende {
    const char* nation;
    const char *kassa, *erloes, *erloesErmaessigt, *aufwand, *ust, *vst, *zahllast;
    int satz, satzErmaessigt;
    const char *faNummer, *faNummerNeu, *steuernummer;
    friend void PrintTo(const TMonatsende& m, std::ostream* os) { *os << m.nation; }
};
class ErsterMonatsende : public ErsterTag, public ::testing::WithParamInterface<TMonatsende> {
protected:
    // A voucher as typed: its accounts, its gross amount and the rate its revenue or expense
    // account proposes; input tax when the expense is debited.
    struct TBeleg {
        const char *nr, *datum, *soll, *haben, *brutto;
        int satz;
        bool vorsteuer;
        // The net amount of the gross at the rate, to the cent (half up): the base of the tax.
        Currency netto() const
        {
            const int64_t cent = betrag(brutto).Raw() / 100;
            const int64_t d = 100 + satz;
            return Currency::FromRaw((cent * 200 + d) / (2 * d) * 100);
        }
        Currency steuer() const { return betrag(brutto) - netto(); }
    };
    // Answers the next print dialog of the program as the user does: the output into a PDF file.
    void druckInPdf(const QString& datei)
    {
        auto* t = new QTimer(qApp);
        QObject::connect(t, &QTimer::timeout, t, [this, t, datei] {
            auto* d = qobject_cast<TfmDruckenD*>(QApplication::activeModalWidget());
            if (!d)
                return;
            t->stop();
            t->deleteLater();
            ++druckdialoge;
            d->rbDatei->click();
            d->rbPDF->click();
            d->edAdressierung->setText(datei);
            d->btOK->click();
        });
        t->start(20);
    }
    static QString pdfText(const QString& datei)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), datei, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The entry of the menu path and caption, as the user finds it.
    static QAction* eintrag(QMenu* menue, const QString& untermenue, const QString& text)
    {
        for (QAction* a : menue->actions()) {
            if (a->menu()) {
                if (QAction* b = eintrag(a->menu(), untermenue, text))
                    return b;
            } else if (a->text() == text && menue->title() == untermenue) {
                return a;
            }
        }
        return nullptr;
    }
    static QAction* eintrag(TfmMainFibu& main, const QString& untermenue, const QString& text)
    {
        for (QAction* top : main.mmMain->actions())
            if (top->menu())
                if (QAction* a = eintrag(top->menu(), untermenue, text))
                    return a;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    static TFormBase* fenster(const QString& name)
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return qobject_cast<TFormBase*>(w);
        if (auto* main = hauptfenster())
            for (QMdiSubWindow* s : main->MdiArea->subWindowList())
                if (s->widget() && s->widget()->objectName() == name)
                    return qobject_cast<TFormBase*>(s->widget());
        return nullptr;
    }
    int druckdialoge = 0;
};

TEST_P(ErsterMonatsende, TheMonthIsProcessedFromTheMenuAndTheRealReturnWritesTheFileOfItsVouchers)
{
    const TMonatsende& m = GetParam();
    const bool oesterreich = QString::fromLatin1(m.nation) == QLatin1String("A");
    const std::vector<TBeleg> belege = {
        {"R1", "15012026", m.kassa, m.erloes, oesterreich ? "120" : "119", m.satz, false},
        {"R2", "16012026", m.kassa, m.erloesErmaessigt, oesterreich ? "110" : "107", m.satzErmaessigt, false},
        {"E1", "20012026", m.aufwand, m.kassa, oesterreich ? "60" : "59.50", m.satz, true},
    };
    // What the return must say, computed from the vouchers.
    Currency basisNormal, basisErmaessigt, ust, vst;
    for (const TBeleg& b : belege) {
        if (b.vorsteuer)
            vst += b.steuer();
        else
            (b.satz == m.satz ? basisNormal : basisErmaessigt) += b.netto();
        if (!b.vorsteuer)
            ust += b.steuer();
    }
    const Currency zahllast = ust - vst;
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt(QString::fromLatin1(m.nation)));
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        // The standard tax office comes with its payable account and rebooks onto it.
        THausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        hf.SetKeyNationCode(QString::fromLatin1(m.nation));
        hf.GetPB()->Curr();
        ASSERT_EQ(hf.GetPB()->status(), 0);
        ASSERT_NE(int32_t(hf.fSachkonto_ID), 0) << "the payable account of the standard data";
        EXPECT_TRUE(bool(hf.fUVA_Steuer_Umbuchen));

        // 1. The vouchers of January.
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        for (const TBeleg& b : belege) {
            belegTippen(d, {b.datum, "1", b.nr, b.soll, b.haben, b.brutto, "", "Monat"});
            ASSERT_EQ(ui.services.Pending(), 0) << b.nr;
        }
        EXPECT_EQ(d->lvJournal->topLevelItemCount(), 3);
        d->close();
        QApplication::processEvents();

        // 2. The tax authority, then the home tax office names it and the client's tax number.
        eintrag(main, QStringLiteral("Tabellen all&gemein "), QStringLiteral("&Finanzämter..."))->trigger();
        QApplication::processEvents();
        auto* fab = qobject_cast<TfmFinanzamtB*>(fenster(QStringLiteral("fmFinanzamtB")));
        ASSERT_NE(fab, nullptr);
        setzeFokus(fab->lvData);
        taste(Qt::Key_Insert);
        auto* fad = qobject_cast<TfmFinanzamtD*>(fab->detailForm());
        ASSERT_NE(fad, nullptr);
        setzeFokus(fad->edNation->edit);
        tippe(QString::fromLatin1(m.nation));
        setzeFokus(fad->edFANummer);
        tippe(QString::fromLatin1(m.faNummer));
        setzeFokus(fad->edFANummerNeu);
        tippe(QString::fromLatin1(m.faNummerNeu));
        setzeFokus(fad->edBezeichnung);
        tippe(QStringLiteral("Finanzamt der Ersten"));
        taste(Qt::Key_F12);
        QApplication::processEvents();
        fab->close();
        QApplication::processEvents();

        eintrag(main, QStringLiteral("&Firmendaten"), QStringLiteral("&Hausfinanzamt..."))->trigger();
        QApplication::processEvents();
        auto* hfb = qobject_cast<TfmHausfinanzamtB*>(fenster(QStringLiteral("fmHausfinanzamtB")));
        ASSERT_NE(hfb, nullptr);
        ASSERT_EQ(hfb->lvData->topLevelItemCount(), 1) << "the standard tax office";
        hfb->lvData->setCurrentItem(hfb->lvData->topLevelItem(0));
        setzeFokus(hfb->lvData);
        taste(Qt::Key_Return);
        auto* hfd = qobject_cast<TfmHausfinanzamtD*>(hfb->detailForm());
        ASSERT_NE(hfd, nullptr);
        hfd->pcSeiten->setCurrentIndex(1);
        QApplication::processEvents();
        EXPECT_EQ(hfd->edZahllastkonto->edit->text().trimmed(), QString::fromLatin1(m.zahllast));
        EXPECT_GT(hfd->edZahllastkonto->edit->height(), 8) << "the payable account has its room";
        EXPECT_TRUE(hfd->cbSteuerUmbuchen->isChecked());
        hfd->pcSeiten->setCurrentIndex(0);
        QApplication::processEvents();
        setzeFokus(hfd->edFinanzamt->edit);
        tippe(QString::fromLatin1(m.faNummer));
        setzeFokus(hfd->edSteuernummer);
        tippe(QString::fromLatin1(m.steuernummer));
        taste(Qt::Key_F12);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        hfb->close();
        QApplication::processEvents();

        // 3. "Buchen" > "Buchungen verarbeiten...": the month, with its protocol.
        const QString protokoll = tmp.file(QStringLiteral("verarbeitet.pdf"));
        ui.services.ExpectModal(QStringLiteral("fmVerarbeiten"), [&](TFormBase* f) {
            auto* v = static_cast<TfmVerarbeiten*>(f);
            aktiv(v);
            EXPECT_EQ(v->Bis(), QDate(2026, 1, 31)) << "the end of the first return not printed";
            EXPECT_TRUE(v->cbDruck->isChecked());
            druckInPdf(protokoll);
            setzeFokus(v->edVerarbeitenBis);
            taste(Qt::Key_F12);
        });
        aktiv(&main);
        QTest::keyClick(&main, Qt::Key_B, Qt::AltModifier);
        QApplication::processEvents();
        auto* buchen = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(buchen, nullptr);
        QTest::keyClick(buchen, Qt::Key_V);
        for (int i = 0; i < 50 && ui.services.Pending() > 0; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_EQ(ui.services.Pending(), 0) << "the processing dialog";
        EXPECT_EQ(druckdialoge, 1) << "the protocol's print dialog";
        const QString verarbeitet = pdfText(protokoll);
        for (const TBeleg& b : belege) {
            EXPECT_TRUE(verarbeitet.contains(QString::fromLatin1(b.nr))) << b.nr << "\n" << verarbeitet.toStdString();
            const auto bew = gebuchteBewegung(b.soll, b.nr);
            ASSERT_NE(bew, nullptr);
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4});
            h.SetKeyID(bew->fJouHead_ID);
            h.GetPB()->Curr();
            EXPECT_TRUE(bool(h.fVerarbeitet)) << b.nr;
        }

        // 4. The booking journal lists the processed vouchers.
        eintrag(main, QStringLiteral("&Journale"), QStringLiteral("&Buchungsjournal..."))->trigger();
        QApplication::processEvents();
        auto* journal = qobject_cast<TfmBuchhaltungAuswertung*>(fenster(QStringLiteral("fmBuchhaltungsauswertung62")));
        ASSERT_NE(journal, nullptr);
        const QString journalPdf = tmp.file(QStringLiteral("journal.pdf"));
        druckInPdf(journalPdf);
        QTest::mouseClick(journal->nbJournalDruck, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(druckdialoge, 2);
        const QString journalText = pdfText(journalPdf);
        for (const TBeleg& b : belege)
            EXPECT_TRUE(journalText.contains(QString::fromLatin1(b.nr))) << b.nr << "\n" << journalText.toStdString();
        journal->close();
        QApplication::processEvents();

        // 5. The real return of January from "Steuern und Meldungen".
        QAction* uvaEintrag = main.Aktion(QStringLiteral("miSteuernundMeldungenSteuermeldungenUVA"));
        ASSERT_NE(uvaEintrag, nullptr);
        uvaEintrag->trigger();
        QApplication::processEvents();
        auto* seite = qobject_cast<TfmBuchhaltungAuswertung*>(fenster(QStringLiteral("fmBuchhaltungsauswertung40")));
        ASSERT_NE(seite, nullptr);
        EXPECT_EQ(seite->edHausf->text().trimmed(), QString::fromLatin1(m.nation));
        EXPECT_TRUE(seite->cbUmbuchen->isChecked()) << "the office rebooks its tax";
        EXPECT_EQ(seite->edUVAUmbBelegart->text().trimmed(), QStringLiteral("UVA"));
        EXPECT_EQ(seite->edUVAUmbBelegnummer->text().trimmed(), QStringLiteral("202601"));
        EXPECT_FALSE(seite->cbUVAProbedruck->isChecked());
        if (oesterreich) {
            ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [](TFormBase* f) {
                aktiv(f);
                QTest::keyClick(f, Qt::Key_F12);
            });
            // An office that uploads through the web service offers the upload; one that does not
            // leaves the file for the upload by hand.
            if (hf.fFON_Webservice)
                ui.services.ExpectModal(QStringLiteral("fmFONUploaderD"), [](TFormBase* f) {
                    aktiv(f);
                    QTest::keyClick(f, Qt::Key_Escape);
                });
        }
        const QString uvaPdf = tmp.file(QStringLiteral("uva.pdf"));
        druckInPdf(uvaPdf);
        QTest::mouseClick(seite->nbUVADruck, Qt::LeftButton);
        for (int i = 0; i < 50 && ui.services.Pending() > 0; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(druckdialoge, 3) << "the return's print dialog";
        const QString gedruckt = pdfText(uvaPdf);
        EXPECT_FALSE(gedruckt.isEmpty());
        // The printed return: its page with the total, no field failed, a line per rate with the
        // base and the tax of the vouchers, and the amount payable.
        EXPECT_TRUE(gedruckt.contains(QStringLiteral("Seite 1 von 1"))) << gedruckt.toStdString();
        EXPECT_FALSE(gedruckt.contains(QStringLiteral("#Fehler"))) << gedruckt.toStdString();
        // Amounts below a thousand, as the print writes them: a decimal comma.
        const auto zahl = [](Currency c) { return QString::number(c.ToDouble(), 'f', 2).replace(u'.', u','); };
        std::map<std::pair<bool, int>, std::pair<Currency, Currency>> jeSatz;
        for (const TBeleg& b : belege) {
            jeSatz[{b.vorsteuer, b.satz}].first += b.netto();
            jeSatz[{b.vorsteuer, b.satz}].second += b.steuer();
        }
        for (const auto& [art, summe] : jeSatz) {
            const QString muster = QStringLiteral("\\s%1,00\\s+%2\\s+%3\\s").arg(art.second).arg(zahl(summe.first), zahl(summe.second));
            EXPECT_TRUE(gedruckt.contains(QRegularExpression(muster))) << muster.toStdString() << "\n" << gedruckt.toStdString();
        }
        EXPECT_TRUE(gedruckt.contains(QRegularExpression(QStringLiteral("Zahllast / Gutschrift\\s+%1\\s").arg(zahl(zahllast)))))
            << gedruckt.toStdString();

        // The tax is off the VAT accounts and owed on the payable account.
        EXPECT_EQ(saldo(m.ust), Currency());
        EXPECT_EQ(saldo(m.vst), Currency());
        EXPECT_EQ(saldo(m.zahllast), -zahllast);

        const QString ordner = UVAFinanzOnlineOrdner();
        const QString datei = ordner + (oesterreich ? QStringLiteral("UV202601.xml") : QStringLiteral("UVDE202601_ONLINE.xml"));
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
        const QString xml = QString::fromLatin1(f.readAll());
        const auto wert = [&](const QString& element) {
            const QRegularExpression re(u'<' + element + QStringLiteral("[^>]*>([^<]*)</") + element + u'>');
            const QRegularExpressionMatch t = re.match(xml);
            return t.hasMatch() ? t.captured(1) : QString();
        };
        const auto cent = [](Currency c) { return c.ToString(2).replace(u',', u'.'); };
        const auto ganz = [](Currency c) { return QString::number((c.Raw() + Currency::Scale / 2) / Currency::Scale); };
        if (oesterreich) {
            EXPECT_EQ(wert(QStringLiteral("KZ000")), cent(basisNormal + basisErmaessigt)) << xml.toStdString();
            EXPECT_EQ(wert(QStringLiteral("KZ022")), cent(basisNormal));
            EXPECT_EQ(wert(QStringLiteral("KZ029")), cent(basisErmaessigt));
            EXPECT_EQ(wert(QStringLiteral("KZ060")), cent(vst));
            EXPECT_EQ(wert(QStringLiteral("ZRVON")), QStringLiteral("2026-01"));
            EXPECT_EQ(wert(QStringLiteral("FASTNR")), QString::fromLatin1(m.faNummerNeu) + QString::fromLatin1(m.steuernummer).remove(u'/'));
            // Valid against the authority's schema, checked by the schema tool.
            QProcess p;
            p.setProcessChannelMode(QProcess::MergedChannels);
            p.start(QStringLiteral("xmllint"),
                    {QStringLiteral("--noout"), QStringLiteral("--schema"),
                     QStringLiteral("/work/shared/testdata/bmf/FlorianRauscha-fon-api/u30/01_2022/BMF_ERKLAERUNGS_UEBERMITTLUNG_U30_01_2022.xsd"),
                     datei});
            ASSERT_TRUE(p.waitForFinished(30000));
            EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
        } else {
            EXPECT_EQ(wert(QStringLiteral("Kz81")), ganz(basisNormal)) << xml.toStdString();
            EXPECT_EQ(wert(QStringLiteral("Kz86")), ganz(basisErmaessigt));
            EXPECT_EQ(wert(QStringLiteral("Kz66")), cent(vst));
            EXPECT_EQ(wert(QStringLiteral("Kz83")), cent(zahllast));
            EXPECT_EQ(wert(QStringLiteral("Zeitraum")), QStringLiteral("01"));
            // The printed return names its lines by the codes of the German form.
            for (const char* kz : {"81", "86", "66"})
                EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\s)%1\\s").arg(QLatin1String(kz)), QRegularExpression::MultilineOption)
                                .match(gedruckt)
                                .hasMatch())
                    << kz << "\n" << gedruckt.toStdString();
            // With a certificate the return would be sent: the transfer kit is not part of this
            // version, which the return says after the file for the manual upload was written.
            QFile cert(ordner + QStringLiteral("CERT.pfx"));
            ASSERT_TRUE(cert.open(QIODevice::WriteOnly));
            cert.write("pfx");
            cert.close();
            ui.services.ExpectMessage(QStringLiteral("UVA bereits gedruckt! Wollen Sie die UVA erneut drucken?"), mrYes);
            ui.services.ExpectMessage(QStringLiteral("Die Übermittlung an ELSTER ist in dieser Version noch nicht verfügbar"), mrOk);
            druckInPdf(tmp.file(QStringLiteral("uva2.pdf")));
            QTest::mouseClick(seite->nbUVADruck, Qt::LeftButton);
            for (int i = 0; i < 50 && ui.services.Pending() > 0; ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_TRUE(QFileInfo::exists(datei));
            EXPECT_EQ(saldo(m.zahllast), -zahllast) << "rebooked once, the earlier rebooking taken back";
        }
        seite->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, ErsterMonatsende,
                         ::testing::Values(TMonatsende {"A", "2700", "4000", "4010", "7600", "3500", "2500", "3540", 20, 10, "03", "03",
                                                        "1234567"},
                                           TMonatsende {"D", "1600", "4400", "4300", "6815", "3800", "1400", "3820", 19, 7, "91", "81",
                                                        "181/815/08155"}),
                         [](const auto& info) { return std::string(info.param.nation); });

// ---- the first day's lists on paper: each printed as the user prints it, from the window its
// menu entry opens, through the print dialog into a PDF and a text file, read back as an outside
// reader sees them.

// The master-data list (the window of that name) that the menu entry opened inside the main window.
TFormCustomBrowse* stammListe(TfmMainFibu& main, const char* eintrag, const char* fenster)
{
    QAction* a = main.Aktion(QString::fromLatin1(eintrag));
    EXPECT_NE(a, nullptr) << eintrag;
    if (!a)
        return nullptr;
    a->trigger();
    QApplication::processEvents();
    for (QMdiSubWindow* w : main.MdiArea->subWindowList())
        if (auto* b = qobject_cast<TFormCustomBrowse*>(w->widget()); b && b->objectName() == QLatin1String(fenster)) {
            aktiv(b);
            return b;
        }
    ADD_FAILURE() << eintrag << " opened no " << fenster;
    return nullptr;
}

// The main menu's entry under the captions of its menus, chosen as the user clicks it.
void menuePfadWaehlen(TfmMainFibu& main, const std::vector<QByteArray>& pfad)
{
    QMenu* menue = main.HauptMenue(QString::fromUtf8(pfad.front()));
    ASSERT_NE(menue, nullptr) << pfad.front().constData();
    QAction* gewaehlt = nullptr;
    for (size_t i = 1; i < pfad.size(); ++i) {
        gewaehlt = nullptr;
        for (QAction* a : menue->actions())
            if (a->text() == QString::fromUtf8(pfad[i]))
                gewaehlt = a;
        ASSERT_NE(gewaehlt, nullptr) << pfad[i].constData();
        if (gewaehlt->menu())
            menue = gewaehlt->menu();
    }
    gewaehlt->trigger();
    QApplication::processEvents();
}

// The first day's partners and vouchers, the customers and the vendor made as the first day makes
// them, with their places: the invoice R1 of Huber paid by Z1, the invoice R2 of Berger left open,
// the cash expense K1 and the incoming invoice E1 of Maier (80,00 net, 16,00 input tax).
void ersterTagGebucht(TfmMainFibu& main, TScriptedUiScope& ui)
{
    gebucht([] {
        TStammdaten::partner(kaKundenkonto, "20001", "Huber KG", "1010", "Wien");
        TStammdaten::partner(kaKundenkonto, "20002", "Berger OG", "8010", "Graz");
        TStammdaten::partner(kaLieferantenkonto, "30001", "Maier Handel", "4020", "Linz");
    });
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    TfmBuchenD* d = buchungserfassungOeffnen(main);
    ASSERT_NE(d, nullptr);
    belegTippen(d, {"15012026", "1", "R1", "20001", "4000", "120", "", "Rechnung Huber"});
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [](TFormBase* f) {
        auto* a = static_cast<TfmOPAusgleich4*>(f);
        aktiv(a);
        ASSERT_EQ(a->lvData->topLevelItemCount(), 1);
        a->lvData->setCurrentItem(a->lvData->topLevelItem(0));
        QTest::keyClick(a->lvData, Qt::Key_Return);
        QTest::keyClick(a->lvData, Qt::Key_F12);
    });
    aktiv(d);
    belegTippen(d, {"20012026", "2", "Z1", "2800", "20001", "120", "", "Zahlung Huber"});
    EXPECT_EQ(ui.services.Pending(), 0) << "the clearing dialog did not open";
    aktiv(d);
    belegTippen(d, {"21012026", "1", "R2", "20002", "4000", "240", "", "Rechnung Berger"});
    aktiv(d);
    belegTippen(d, {"22012026", "3", "K1", "7600", "2700", "60", "", "Papier"});
    aktiv(d);
    belegTippen(d, {"23012026", "4", "E1", "7600", "30001", "96", "", "Rechnung Maier"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->lvJournal->topLevelItemCount(), 5);
    d->close();
    QApplication::processEvents();
}

// The customer list, printed from the customer list's "Drucken", and the vendor list from the
// vendors': every partner with its number, name, place and balance, to PDF and to the text file.
TEST_F(ErsterTag, TheCustomerAndVendorListsPrintEveryPartnerFromTheirListsDrucken)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ersterTagGebucht(main, ui);
                  ASSERT_FALSE(testing::Test::HasFatalFailure());
                  // With a row marked (Ctrl+Space) the list prints the marked partner alone.
                  struct {
                      const char *eintrag, *fenster;
                      const char* titel;
                      std::vector<const char*> pdf, text;
                      const char *markiert, *markiertZeile, *ohne;
                  } const listen[] = {
                      {"miStammdatenKundenKundenstamm", "fmKundeB",
                       "Kundenliste",
                       {R"(20001\s+Huber KG\s+1010\s+Wien\s+0,00)", R"(20002\s+Berger OG\s+8010\s+Graz\s+240,00)",
                        R"(Kunden:\s+2\s+240,00)"},
                       {"20001;Huber KG;1010;Wien;0,00\r\n", "20002;Berger OG;8010;Graz;240,00\r\n"},
                       "20002",
                       R"(20002\s+Berger OG\s+8010\s+Graz\s+240,00)",
                       "Huber KG"},
                      {"miStammdatenLieferantenLieferantenstamm", "fmLieferantB",
                       "Lieferantenliste",
                       {R"(30001\s+Maier Handel\s+4020\s+Linz\s+-96,00)", R"(Lieferanten:\s+1\s+-96,00)"},
                       {"30001;Maier Handel;4020;Linz;-96,00\r\n"},
                       nullptr, nullptr, nullptr},
                  };
                  for (const auto& l : listen) {
                      SCOPED_TRACE(l.titel);
                      TFormCustomBrowse* b = stammListe(main, l.eintrag, l.fenster);
                      ASSERT_NE(b, nullptr);
                      const QString pdf = tmp.file(QString::fromLatin1(l.titel) + QStringLiteral(".pdf"));
                      {
                          const auto zurueck = druckNachDatei(pdf, dfPDF);
                          b->miDrucken->trigger();
                      }
                      const QString text = qktest::PdfText(pdf);
                      EXPECT_TRUE(text.contains(QString::fromLatin1(l.titel))) << text.toStdString();
                      ohneDruckfehler(text, l.titel);
                      zeilenStehen(text, l.pdf, l.titel);
                      const QString txt = tmp.file(QString::fromLatin1(l.titel) + QStringLiteral(".txt"));
                      {
                          const auto zurueck = druckNachDatei(txt, dfText);
                          b->miDrucken->trigger();
                      }
                      const QByteArray zeilen = qktest::readAll(txt);
                      for (const char* z : l.text)
                          EXPECT_TRUE(zeilen.contains(z)) << z << "\n" << zeilen.toStdString();
                      EXPECT_FALSE(zeilen.contains("#Fehler")) << zeilen.toStdString();
                      if (l.markiert) {
                          QTreeWidgetItem* zeile = nullptr;
                          for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                              for (int c = 0; c < b->lvData->columnCount(); ++c)
                                  if (b->lvData->topLevelItem(i)->text(c).trimmed() == QLatin1String(l.markiert))
                                      zeile = b->lvData->topLevelItem(i);
                          ASSERT_NE(zeile, nullptr) << l.markiert;
                          b->lvData->setCurrentItem(zeile);
                          b->miMarkieren->trigger();
                          ASSERT_TRUE(b->lvData->HasMarkers());
                          const QString auswahl = tmp.file(QString::fromLatin1(l.titel) + QStringLiteral("-markiert.pdf"));
                          {
                              const auto zurueck = druckNachDatei(auswahl, dfPDF);
                              b->miDrucken->trigger();
                          }
                          const QString nurEiner = qktest::PdfText(auswahl);
                          ohneDruckfehler(nurEiner, l.titel);
                          zeilenStehen(nurEiner, {l.markiertZeile}, l.titel);
                          EXPECT_FALSE(nurEiner.contains(QString::fromUtf8(l.ohne))) << nurEiner.toStdString();
                          EXPECT_TRUE(!b->lvData->HasMarkers() || b->lvData->LMarkers()->GetCount() == 0) << "the marks are cleared";
                      }
                      b->close();
                      QApplication::processEvents();
                  }
                  // A list without an overview form of its name says so and prints nothing.
                  TFormCustomBrowse* adressen = stammListe(main, "miStammdatenTabellenallgemeinAdressenallgemein", "fmAdresseB");
                  ASSERT_NE(adressen, nullptr);
                  bool dialog = false;
                  ListenDruck::SetDruckDialogHook([&dialog](TfmDruckenD&) {
                      dialog = true;
                      return false;
                  });
                  const auto zurueck = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
                  ui.services.ExpectMessage(QStringLiteral("Für die Liste \"Adressen\" gibt es kein Übersichtsformular."), mrOk);
                  adressen->miDrucken->trigger();
                  EXPECT_FALSE(dialog);
                  adressen->close();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0);
              }),
              0);
}

// The standard lists of the evaluations window, each opened from its menu entry, proposed on its
// standard form and printed with F12 to a PDF: every booked row with the values typed, no error
// text and the real page total.
TEST_F(ErsterTag, TheEvaluationsListsPrintTheFirstDaysBookingsOnTheirStandardForms)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* desktopVorher = SetDesktopLauncher(&desktop);
    const auto desktopZurueck = qScopeGuard([desktopVorher] { SetDesktopLauncher(desktopVorher); });
    struct TDruckFall {
        const char* menue; // the submenus, separated by "|"
        const char* eintrag;
        int16_t liste;
        const char* formular;
        std::vector<const char*> zeilen;
    };
    // The rows are the vouchers as typed (date, number, text, contra account, amount) and sums
    // worked out from them by hand. Lists the first day gives no records print their heads, with
    // the page total and no error text.
    const char* const kunden = "&Auswertungen|Kunden";
    const char* const lieferanten = "&Auswertungen|&Lieferanten";
    const char* const sachkonten = "&Auswertungen|&Sachkonten";
    const char* const journale = "&Auswertungen|&Journale";
    const TDruckFall faelle[] = {
        {sachkonten, "S&aldenliste...", 43, "Saldenliste",
         {R"(2000\s.*0,00\s+360,00\s+120,00\s+240,00)", R"(2500\s.*0,00\s+26,00\s+0,00\s+26,00)", R"(2700\s.*0,00\s+0,00\s+60,00\s+-60,00)",
          R"(2800\s.*0,00\s+120,00\s+0,00\s+120,00)", R"(3500\s.*0,00\s+0,00\s+60,00\s+-60,00)", R"(4000\s.*0,00\s+0,00\s+300,00\s+-300,00)",
          R"(7600\s.*0,00\s+130,00\s+0,00\s+130,00)"}},
        {sachkonten, "Saldenliste &Vermögenskonten...", 253, "Saldenliste", {R"(2800\s.*0,00\s+120,00\s+0,00\s+120,00)"}},
        {kunden, "Sal&denliste...", 44, "Saldenliste",
         {R"(20001\s+Huber KG\s+0,00\s+120,00\s+120,00\s+0,00)", R"(20002\s+Berger OG\s+0,00\s+240,00\s+0,00\s+240,00)"}},
        {lieferanten, "Sal&denliste...", 45, "Saldenliste", {R"(30001\s+Maier Handel\s+0,00\s+0,00\s+96,00\s+-96,00)"}},
        {sachkonten, "&Kontoblätter...", 17, "Kontoblatt",
         {R"(15\.01\.2026\s+R1\s+Rechnung Huber\s+20001\s+100,00\s+-100,00)", R"(21\.01\.2026\s+R2\s+Rechnung Berger\s+20002\s+200,00\s+-300,00)",
          R"(22\.01\.2026\s+K1\s+Papier\s+2700\s+50,00\s+50,00)", R"(23\.01\.2026\s+E1\s+Rechnung Maier\s+30001\s+80,00\s+130,00)"}},
        {kunden, "&Kontoblätter...", 46, "Kontoblatt",
         {R"(15\.01\.2026\s+R1\s+Rechnung Huber\s+4000\s+120,00\s+120,00)", R"(20\.01\.2026\s+Z1\s+Zahlung Huber\s+2800\s+120,00\s+0,00)",
          R"(21\.01\.2026\s+R2\s+Rechnung Berger\s+4000\s+240,00\s+240,00)"}},
        {lieferanten, "&Kontoblätter...", 47, "Kontoblatt", {R"(23\.01\.2026\s+E1\s+Rechnung Maier\s+7600\s+96,00\s+-96,00)"}},
        {journale, "&Erfassungsprotokoll...", 42, "Journal",
         {R"(15\.01\.2026\s+R1\s+20001\s+4000\s+Rechnung Huber\s+120,00)", R"(20\.01\.2026\s+Z1\s+2800\s+20001\s+Zahlung Huber\s+120,00)",
          R"(21\.01\.2026\s+R2\s+20002\s+4000\s+Rechnung Berger\s+240,00)", R"(22\.01\.2026\s+K1\s+7600\s+2700\s+Papier\s+60,00)",
          R"(23\.01\.2026\s+E1\s+7600\s+30001\s+Rechnung Maier\s+96,00)", R"(Summe\s+636,00)"}},
        {journale, "&Verarbeitungsprotokoll...", 57, "Journal", {}},
        {journale, "&Buchungsjournal...", 62, "Journal", {}},
        {journale, "&Buchungszähler...", 78, "Anzahl Buchungen",
         {R"(Konten\s+7\b)", R"(Kundenkonten\s+2\b)", R"(Lieferantenkonten\s+1\b)", R"(Sachkonten\s+4\b)"}},
        {kunden, "&Offene Posten...", 50, "OP-Liste", {R"(20002\s+Berger OG)", R"(R2\s+21\.01\.2026\s+240,00\s+0,00\s+240,00)"}},
        {lieferanten, "&Offene Posten...", 51, "OP-Liste", {R"(30001\s+Maier Handel)", R"(E1\s+23\.01\.2026\s+96,00\s+0,00\s+96,00)"}},
        {sachkonten, "&Offene Posten...", 14, "OP-Liste", {}},
        {kunden, "&Zahlungsanalyse...", 70, "Zahlungsanalyse", {R"(20001\s+Huber KG\s+1\s+120,00)", R"(R1\s+15\.01\.2026\s+120,00)"}},
        {lieferanten, "&Zahlungsanalyse...", 74, "Zahlungsanalyse", {}},
        {kunden, "O&P - Fälligkeiten...", 71, "Zahlungsanalyse", {}},
        {kunden, "Fälligkeitsü&bersicht...", 72, "Zahlungsanalyse", {}},
        {lieferanten, "Fälligkeitsü&bersicht...", 73, "Zahlungsanalyse", {}},
        {kunden, "Zah&lungsvorschau...", 76, "Zahlungsanalyse", {}},
        {lieferanten, "Zah&lungsvorschau...", 77, "Zahlungsanalyse", {}},
        {kunden, "Konzern-&Umsatz...", 106, "Konzern-Umsatz", {}},
        {lieferanten, "Konzern-&Umsatz...", 107, "Konzern-Umsatz", {}},
        {kunden, "&Ratenübersicht...", 100, "Ratenübersicht", {}},
        {lieferanten, "&Dienstgebernummern...", 109, "Dienstgebernummern", {}},
        {"Steuern und &Meldungen|&Steuerprotokolle", "&Verprobung...", 41, "UVA-Verprobung",
         {R"(U\s+202601\s+4000\s+1\s+20,00\s+300,00\s+60,00\s+60,00)", R"(V\s+202601\s+7600\s+1\s+20,00\s+130,00\s+26,00\s+26,00)"}},
        {"Steuern und &Meldungen|&Steuerprotokolle", "ZM &Protokoll...", 60, "ZM Protokoll", {}},
        {"Steuern und &Meldungen|&Steuerprotokolle", "&Kammerumlage...", 54, "Kammerumlage", {}},
        {"Kostenrechnung|A&uswertungen", "Kore-&Journal...", 56, "Kore-Journal", {}},
        {"Kostenrechnung|A&uswertungen", "Kostenstellenkontoblatt...", 89, "Kostenstellen Kontoblatt", {}},
        {"Kostenrechnung|A&uswertungen", "Kostenträgerkontoblatt...", 90, "Kostenträger Kontoblatt", {}},
        {"Kostenrechnung|A&uswertungen", "Kostenartenkontoblatt...", 91, "Kostenarten Kontoblatt", {}},
        {"A&nlagenbuchhaltung|A&uswertungen", "AfA nach Anlagegütern...", 81, "AfA nach Anlagegütern", {}},
        {"A&nlagenbuchhaltung|A&uswertungen", "Bewertungsreserven...", 84, "AfA Bewertungsreserven", {}},
        {"A&nlagenbuchhaltung|A&uswertungen", "Abschreibungsvorschau...", 85, "Abschreibungsvorschau", {}},
    };
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ersterTagGebucht(main, ui);
                  ASSERT_FALSE(testing::Test::HasFatalFailure());
                  for (const TDruckFall& fall : faelle) {
                      SCOPED_TRACE(testing::Message() << fall.menue << "|" << fall.eintrag);
                      std::vector<QByteArray> pfad;
                      for (const QString& teil : QString::fromUtf8(fall.menue).split(u'|'))
                          pfad.push_back(teil.toUtf8());
                      pfad.push_back(QByteArray(fall.eintrag));
                      menuePfadWaehlen(main, pfad);
                      TfmBuchhaltungAuswertung* f = TfmBuchhaltungAuswertung::Offen(fall.liste, false);
                      ASSERT_NE(f, nullptr) << fall.liste;
                      aktiv(f);
                      EXPECT_EQ(f->edFormularBez->text(), QString::fromUtf8(fall.formular)) << "the standard form is proposed";
                      const QString pdf = tmp.file(QStringLiteral("liste%1.pdf").arg(fall.liste));
                      {
                          const auto zurueck = druckNachDatei(pdf, dfPDF);
                          qt_handleKeyEvent(f->windowHandle(), QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                          qt_handleKeyEvent(f->windowHandle(), QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
                          QApplication::processEvents();
                      }
                      const QString text = qktest::PdfText(pdf);
                      ohneDruckfehler(text, fall.formular);
                      zeilenStehen(text, fall.zeilen, fall.formular);
                      TfmBuchhaltungAuswertung::AlleSchliessen();
                      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                  }
                  EXPECT_EQ(ui.services.Pending(), 0);
              }),
              0);
}



// ------------------------------------------------------------------------------ the doors

// Every way into the program checks who comes: the command line of a run of bin/Bravell, the
// hand-over of a second start to the running session, the log-in of parallel runs (the automation
// objects on the session bus: the record access's own tests). Each refusal stands in the program's protocol
// (the installation's "Prog/Bravell.log") with the workstation; an administrator's work is
// unchanged.
class ErsterTagTueren : public ErsterTag {
protected:
    struct TLauf {
        bool beendet = false;
        int rc = -1;
        QString aus;
    };
    QString programm() const { return QCoreApplication::applicationDirPath() + QStringLiteral("/Bravell"); }
    // The environment of a run on the test's installation: its home's data and settings, a
    // private runtime folder, no screen.
    QProcessEnvironment umgebung() const
    {
        QProcessEnvironment env = shelltest::BravellProcessEnvironment(tmp);
        // The settings folder of a run is "Bravell" below its configuration folder.
        QDir().mkpath(tmp.file(QStringLiteral("kindconfig")));
        QFile::link(tmp.file(QStringLiteral("home/.config/settings")), tmp.file(QStringLiteral("kindconfig/Bravell")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), tmp.file(QStringLiteral("home/.local/share")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), tmp.file(QStringLiteral("kindconfig")));
        env.insert(QStringLiteral("FEHLER_PROTOKOLL"), tmp.file(QStringLiteral("fehler.txt")));
        return env;
    }
    void starteKind(QProcess& p, const QStringList& argumente) const
    {
        p.setProcessEnvironment(umgebung());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programm(), argumente);
    }
    TLauf kind(const QStringList& argumente, const QByteArray& eingabe = {})
    {
        QFile::remove(tmp.file(QStringLiteral("fehler.txt")));
        TLauf l;
        QProcess p;
        starteKind(p, argumente);
        if (!p.waitForStarted(20000))
            return l;
        p.write(eingabe);
        p.closeWriteChannel();
        // A run that waited for an answer on its screen would never end by itself.
        l.beendet = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit;
        if (!l.beendet) {
            p.kill();
            p.waitForFinished(10000);
        }
        l.rc = p.exitCode();
        l.aus = QString::fromLocal8Bit(p.readAll());
        return l;
    }
    // A password file as a careful caller writes it: only its owner reads it.
    QString passwortDatei(const QString& name, const QByteArray& passwort,
                          QFile::Permissions rechte = QFileDevice::ReadOwner | QFileDevice::WriteOwner) const
    {
        const QString datei = tmp.file(name);
        qktest::writeAll(datei, passwort + '\n');
        QFile::setPermissions(datei, rechte);
        return datei;
    }
    QString fehlerDatei() const { return QString::fromLocal8Bit(qktest::readAll(tmp.file(QStringLiteral("fehler.txt")))); }
    QString protokoll() const
    {
        return AnsiToStr(qktest::readAll(tmp.file(QStringLiteral("home/.local/share/Veltara/Fibu/Prog/Bravell.log"))));
    }
};

// The command line's public function runs only with the rights of its menu command: a user
// without the cost-accounting right does not delete the calculated allocations (exit code 2, the
// menu's message in the caller's file, the refusal in the protocol), the administrator does. An
// unknown function ends the run by itself with 2 and its message. The password comes from
// standard input or a private file, never from a file others may read.
TEST_F(ErsterTagTueren, APublicFunctionOnTheCommandLineRunsOnlyWithTheRightsOfItsMenuCommand)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    const QString aktion = QStringLiteral("-ACTION=KOREUmlegenWaelzenBerechnen,L,01.2026,01.2026");
    TLauf l = kind({QStringLiteral("ANNA"), QStringLiteral("12"), QStringLiteral("-PASSWORTDATEI=") + passwortDatei("anna.pw", "anna"), aktion});
    ASSERT_TRUE(l.beendet) << l.aus.toStdString();
    EXPECT_EQ(l.rc, 2) << l.aus.toStdString();
    EXPECT_TRUE(fehlerDatei().contains(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Kore\" ausgewählt sein!")))
        << fehlerDatei().toStdString();
    EXPECT_TRUE(protokoll().contains(QStringLiteral("Aufruf von \"KOREUmlegenWaelzenBerechnen\" abgewiesen (Benutzer 'ANNA'): "
                                                    "Bei den Berechtigungen des Benutzers muss \"Kore\" ausgewählt sein! (Arbeitsplatz ")))
        << protokoll().toStdString();

    // The administrator's run, its password on standard input.
    l = kind({QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORT=-"), aktion}, "geheim\n");
    ASSERT_TRUE(l.beendet) << l.aus.toStdString();
    EXPECT_EQ(l.rc, 0) << l.aus.toStdString() << fehlerDatei().toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("fehler.txt"))));

    const QString admin = passwortDatei("admin.pw", "geheim");
    l = kind({QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORTDATEI=") + admin, QStringLiteral("-ACTION=GibtEsNicht,1")});
    ASSERT_TRUE(l.beendet) << "no message box waits for nobody";
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(fehlerDatei().contains(QStringLiteral("Die Aktion \"GibtEsNicht\" gibt es in diesem Programm nicht."))) << fehlerDatei().toStdString();

    // A file others can read would give the password away: the run does not take it.
    l = kind({QStringLiteral("ADMIN"), QStringLiteral("12"),
              QStringLiteral("-PASSWORTDATEI=") + passwortDatei("offen.pw", "geheim", QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                                      | QFileDevice::ReadGroup | QFileDevice::ReadOther),
              aktion});
    ASSERT_TRUE(l.beendet);
    EXPECT_EQ(l.rc, 2);
    EXPECT_TRUE(l.aus.contains(QStringLiteral("darf nur für ihren Besitzer lesbar sein"))) << l.aus.toStdString();
}

// Wrong passwords of runs started side by side wait their turn: each counts one after the other in
// the system database (no try is lost, each run a new process), each later than the wait the one
// before earned; the next run with the right password passes and clears the count.
TEST_F(ErsterTagTueren, WrongPasswordsOfParallelRunsWaitTheirTurnAndCountAcrossRestarts)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString falsch = passwortDatei("falsch.pw", "falsch");
    const QStringList argumente {QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORTDATEI=") + falsch,
                                 QStringLiteral("-ACTION=GibtEsNicht")};
    std::vector<std::unique_ptr<QProcess>> laeufe;
    for (int i = 0; i < 3; ++i) {
        laeufe.push_back(std::make_unique<QProcess>());
        starteKind(*laeufe.back(), argumente);
    }
    for (auto& p : laeufe) {
        ASSERT_TRUE(p->waitForFinished(120000)) << QString::fromLocal8Bit(p->readAll()).toStdString();
        EXPECT_EQ(p->exitCode(), 2);
    }
    // Each refusal once, in the order of the count, each later than the wait its predecessor earned.
    const QString text = protokoll();
    QList<QDateTime> zeiten;
    for (int n = 1; n <= 3; ++n) {
        const QString eintrag = QStringLiteral("falsches Passwort für Benutzer 'ADMIN' (%1. Fehlversuch, Anmeldung ohne Dialog) (Arbeitsplatz ").arg(n);
        EXPECT_EQ(text.count(eintrag), 1) << n << "\n" << text.toStdString();
        const qsizetype stelle = text.indexOf(eintrag);
        const qsizetype zeile = text.lastIndexOf(u'\n', stelle) + 1;
        zeiten << QDateTime::fromString(text.mid(zeile, 19), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    ASSERT_EQ(zeiten.size(), 3);
    EXPECT_GE(zeiten[0].secsTo(zeiten[1]), 1) << "the second waited the first one's second";
    EXPECT_GE(zeiten[1].secsTo(zeiten[2]), 2) << "the third waited the second one's two seconds";

    const TLauf l = kind({QStringLiteral("ADMIN"), QStringLiteral("12"), QStringLiteral("-PASSWORTDATEI=") + passwortDatei("richtig.pw", "geheim"),
                          QStringLiteral("-ACTION=KOREUmlegenWaelzenBerechnen,L,01.2026,01.2026")});
    ASSERT_TRUE(l.beendet);
    EXPECT_EQ(l.rc, 0) << l.aus.toStdString();
    kind(argumente);
    EXPECT_EQ(protokoll().count(QStringLiteral("'ADMIN' (1. Fehlversuch")), 2) << "the right password cleared the count";
}

// The FinanzOnline ids and PIN and the survey portal's credentials that an earlier version kept
// scrambled in the home tax office move into the installation's encrypted store when the client
// is next opened: the fields hold references, the values read as before, the dialog shows them.
TEST_F(ErsterTagTueren, TheTaxOfficesScrambledCredentialsMoveIntoTheInstallationsStore)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([](TfmMainFibu&) {
                  BeginTransaction();
                  TBaseHausfinanzamt h;
                  h.GetPB()->SetStatusFilter({9});
                  h.GetPB()->First();
                  ASSERT_EQ(h.GetPB()->status(), 0) << "the client's home tax office";
                  h.SFON_Teilnehmerkenn(qktest::AltFinanzOnline(QStringLiteral("TN4711")));
                  h.SFON_Benutzerkennung(qktest::AltFinanzOnline(QStringLiteral("WSBEN1")));
                  h.SFON_PIN(qktest::AltFinanzOnline(QStringLiteral("geheim*1")));
                  h.SLSE_Password(qktest::AltLSE(QStringLiteral("Portal-9")));
                  h.GetPB()->Update();
                  EndTransaction();
              }),
              0);
    wiederAnmeldenErwarten();
    ASSERT_EQ(starten([](TfmMainFibu&) {
                  TBaseHausfinanzamt h;
                  h.GetPB()->SetStatusFilter({9});
                  h.GetPB()->First();
                  ASSERT_EQ(h.GetPB()->status(), 0);
                  const ListenDruck::TTextSchluessel fon = FONSchluessel();
                  for (const auto& [gespeichert, klar] : {std::pair {h.LFON_Teilnehmerkenn(), "TN4711"},
                                                          std::pair {h.LFON_Benutzerkennung(), "WSBEN1"},
                                                          std::pair {h.LFON_PIN(), "geheim*1"}}) {
                      EXPECT_TRUE(DTresor::IstVerweis(gespeichert.trimmed())) << gespeichert.toStdString();
                      EXPECT_EQ(fon.Entschluesseln(gespeichert), QString::fromLatin1(klar));
                  }
                  EXPECT_TRUE(DTresor::IstVerweis(h.LLSE_Password().trimmed()));
                  EXPECT_EQ(ListenDruck::LSESchluessel().Entschluesseln(h.LLSE_Password()), QStringLiteral("Portal-9"));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A second start's hand-over to the running session is a message on its socket that anyone of the
// desktop's user can forge. The session runs the named function only with its own user's rights,
// and one that changes data only after its user agreed; a refusal is in the protocol.
TEST_F(ErsterTagTueren, AHandOverRunsOnlyWithTheSessionsRightsAndAfterItsUserAgreed)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    ASSERT_NO_FATAL_FAILURE(annaAnlegen());
    QDir().mkpath(tmp.file(QStringLiteral("run")));
    QFile::setPermissions(tmp.file(QStringLiteral("run")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray vorherLaufzeit = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", tmp.file(QStringLiteral("run")).toLocal8Bit());
    const auto zurueck = qScopeGuard([&] { qputenv("XDG_RUNTIME_DIR", vorherLaufzeit); });
    // What a forger sends: the text of a second start with the named function.
    const auto senden = [](const QString& benutzer) {
        TFibuParams p;
        p.ParameterLesen({benutzer, QStringLiteral("12"), QStringLiteral("-USEEXISTING"),
                          QStringLiteral("-GUIACTION=KOREUmlegenWaelzenBerechnen,L,01.2026,01.2026")});
        QLocalSocket s;
        s.connectToServer(SingleInstanceMgr().SocketPath());
        EXPECT_TRUE(s.waitForConnected(5000));
        s.write(HandOverText(p).toUtf8() + '\n');
        s.waitForBytesWritten(5000);
        QByteArray antwort;
        for (int i = 0; i < 500 && !antwort.contains('\n'); ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            antwort += s.readAll();
        }
        EXPECT_EQ(antwort.trimmed(), "OK");
    };
    const auto abarbeiten = [this] {
        for (int i = 0; i < 300 && ui.services.Pending() > 0; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        QApplication::processEvents();
    };
    const QString frage = QStringLiteral("Ein weiterer Start des Programms möchte in dieser Sitzung die Funktion \"KOREUmlegenWaelzenBerechnen\" "
                                         "ausführen, die Daten ändert.");
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ui.services.ExpectMessage(frage, mrNo);
                  senden(QStringLiteral("ADMIN"));
                  abarbeiten();
                  EXPECT_EQ(ui.services.Pending(), 0) << "the session's user was asked";
                  EXPECT_TRUE(protokoll().contains(QStringLiteral("Übergebene Funktion \"KOREUmlegenWaelzenBerechnen\" vom Benutzer 'ADMIN' abgelehnt")))
                      << protokoll().toStdString();
                  // Agreed, it runs as the menu command would for him.
                  ui.services.ExpectMessage(frage, mrYes);
                  senden(QStringLiteral("ADMIN"));
                  abarbeiten();
                  EXPECT_EQ(ui.services.Pending(), 0);
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);

    // In ANNA's session the function is refused before anybody is asked.
    wiederAnmeldenErwarten(false, QStringLiteral("ANNA"), QStringLiteral("anna"));
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ui.services.ExpectMessage(QStringLiteral("Bei den Berechtigungen des Benutzers muss \"Kore\" ausgewählt sein!"), mrOk);
                  senden(QStringLiteral("ANNA"));
                  abarbeiten();
                  EXPECT_EQ(ui.services.Pending(), 0);
                  EXPECT_TRUE(protokoll().contains(QStringLiteral("Aufruf von \"KOREUmlegenWaelzenBerechnen\" abgewiesen (Benutzer 'ANNA')")));
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The journal search from its menu entry: the month's voucher dates typed into the criteria
// window, F12 shows the vouchers found, and their "Drucken" prints them on the search's standard
// form through the print dialog, each voucher with its date, number, lines and amounts.
TEST_F(ErsterTag, TheJournalSearchPrintsTheVouchersItFoundOnItsStandardForm)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ersterTagGebucht(main, ui);
                  ASSERT_FALSE(testing::Test::HasFatalFailure());
                  main.Aktion(QStringLiteral("miAuswertungenJournaleJournalsuche"))->trigger();
                  QApplication::processEvents();
                  TfmJournalSuche* w = TfmJournalSuche::Instanz();
                  ASSERT_NE(w, nullptr);
                  aktiv(w);
                  EXPECT_EQ(w->edFormularBez->text(), QStringLiteral("Journalsuche")) << "the standard form is proposed";
                  setzeFokus(w->edBelegdatumVon);
                  tippe(QStringLiteral("01.01.2026"));
                  EXPECT_EQ(w->edBelegdatumBis->text(), QStringLiteral("31.01.2026")) << "the month follows";
                  qt_handleKeyEvent(w->windowHandle(), QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
                  qt_handleKeyEvent(w->windowHandle(), QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
                  QApplication::processEvents();
                  TfmJournalSucheD* d = TfmJournalSucheD::Instanz();
                  ASSERT_NE(d, nullptr) << "the search showed no result";
                  aktiv(d);
                  ASSERT_EQ(d->Belege().size(), 5u) << "the five vouchers of the month";
                  const QString pdf = tmp.file(QStringLiteral("journalsuche.pdf"));
                  {
                      const auto zurueck = druckNachDatei(pdf, dfPDF);
                      QTest::mouseClick(d->nbDrucken, Qt::LeftButton);
                      QApplication::processEvents();
                  }
                  EXPECT_EQ(ui.services.Pending(), 0);
                  ASSERT_TRUE(QFileInfo::exists(pdf)) << "nothing was printed";
                  const QString text = qktest::PdfText(pdf);
                  ohneDruckfehler(text, "Journalsuche");
                  zeilenStehen(text,
                               {R"(5 Buchungsvorgänge gefunden\.)", R"(R1\b.*15\.01\.2026|15\.01\.2026.*\bR1\b)",
                                R"(Z1\b.*20\.01\.2026|20\.01\.2026.*\bZ1\b)", R"(R2\b.*21\.01\.2026|21\.01\.2026.*\bR2\b)",
                                R"(K1\b.*22\.01\.2026|22\.01\.2026.*\bK1\b)", R"(E1\b.*23\.01\.2026|23\.01\.2026.*\bE1\b)",
                                R"(\b20002\b.*240,00)", R"(\b30001\b.*96,00)"},
                               "Journalsuche");
                  d->close();
                  w->close();
                  QApplication::processEvents();
              }),
              0);
}

} // namespace
