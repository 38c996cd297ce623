// The program as its start wires it, on a real installation in a temporary folder: every hook of
// data model, services and shell is set, those of later parts answer "not available yet", every
// after-transaction task the program knows is registered, and an unknown task is refused where it
// is queued. The main window is the application's main form and sets the current fiscal year of
// an opened client.

#include "app/program/Programm.h"
#include "app/program/tests/ProgrammFixture.h"
#include "app/program/TransferImport.h"
#include "tests/RecordingDesktop.h"
#include "app/services/FDBSicherungFTPD.h"
#include "app/mainwindow/FMainFibuMenu.h"
#include "app/shell/BravellStart.h"
#include "app/shell/ComServer.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FSplashFibu.h"
#include "app/shell/FibuParams.h"
#include "app/shell/tests/ShellInstallation.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/addresses/FKontoSucheB.h"
#include "app/validations/FTabellenvalidierung.h"
#include "app/validations/ValidierungDatei.h"
#include "datamodel/records/DMandantKlValidierung.h"
#include "app/mainwindow/FMainFibuStdFavoriten.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "app/exchange/definitions/FImportB.h"
#include "app/services/AfterTransaction.h"
#include <QtCore/QtEndian>
#include "app/services/FibuProxyMgr.h"
#include "app/services/HBBase.h"
#include "app/services/Taetigkeit.h"
#include "datamodel/posting/journalKorrekturService.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/forms/FBuchungsjahrKopieD.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/masterdata/FMandant.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/exchange/transfer/ZFTImpExporter.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpReadWrite.h"
#include "app/exchange/tests/KonfigBau.h"
#include "app/exchange/tests/TransferSaetze.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/controls/CCtrls.h"
#include "base/records/SSMkAccHelperDict.h"
#include "base/records/SSMkAccNamed.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "base/schema/SSQLCpl.h"
#include "app/services/DBSichern.h"
#include "app/services/FDBSichernD.h"
#include "base/utils/ZipUtils_DYNA.h"
#include "tests/MandantTestDb.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/IniFiles.h"
#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccStatus.h"
#include "plugins/env/PluginConfig.h"
#include "report/designer/ReportDesigner.h"
#include "tests/TestSupport.h"
#include "platform/WaitIndicator.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "tests/Zahlen.h"

#include <QtCore/QSet>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QLabel>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace {

class Verdrahtung : public programmtest::ProgrammFixture {
protected:
    // The main window shown and active with the program's real message dialogs; returns the
    // services they replace.
    TUiServices* HauptfensterMitEchtenDialogen(TStdUiServices& echt)
    {
        Erzeugen();
        // The log-in of the start is past: showing the window starts nothing.
        SetShellState(ssRunning);
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
        return SetUiServices(&echt);
    }

    // Client 7 opened in the main window, with its idle timer and status bar.
    void LeerlaufBereit()
    {
        Erzeugen();
        MandantOeffnen();
        leerlauf = main->findChild<QTimer*>(QStringLiteral("tiLeerlauf"));
        ASSERT_NE(leerlauf, nullptr);
        bar = FMainSharedKomponenten::Statusleiste(*main);
        ASSERT_NE(bar, nullptr);
    }
    // One tick of the idle timer.
    bool Leerlaufen() { return QMetaObject::invokeMethod(leerlauf, "timeout", Qt::DirectConnection); }

    QTimer* leerlauf = nullptr;
    TMainStatusBar* bar = nullptr;
};

TEST_F(Verdrahtung, EveryHookIsSetAndThoseOfLaterPartsSayNotAvailableYet)
{
    Erzeugen();
    MandantOeffnen();
    int verdrahtet = 0, spaeter = 0, leer = 0;
    for (const Programm::THook& h : Programm::Verdrahtung()) {
        SCOPED_TRACE(h.name.toStdString());
        switch (h.art) {
        case Programm::THook::Verdrahtet:
            EXPECT_TRUE(h.gesetzt()) << "not installed by the program's start";
            ++verdrahtet;
            break;
        case Programm::THook::Spaeter: {
            ASSERT_TRUE(h.gesetzt()) << "a later part's hook must answer, not be left out";
            ASSERT_TRUE(h.probe);
            const QString antwort = h.probe();
            EXPECT_TRUE(antwort.contains(QStringLiteral("ist in dieser Version noch nicht verfügbar."))) << antwort.toStdString();
            ++spaeter;
            break;
        }
        case Programm::THook::Voreinstellung:
            // Once a later part installs it, it belongs among the wired hooks with its test.
            EXPECT_FALSE(h.gesetzt()) << "installed now: move it to the wired hooks";
            EXPECT_FALSE(h.notiz.isEmpty());
            ++leer;
            break;
        }
    }
    EXPECT_GT(verdrahtet, 40);
    // (one fewer since "DeleteGeloeschte" removes the flagged master data itself, three fewer
    // since the journal check sets up the personal opening-balance accounts and checks the
    // collective accounts itself, two fewer since the archive module takes the paid flags and the
    // documents of removed vouchers, one fewer since a replicating client loads its plug-in)
    EXPECT_GE(spaeter, 2);
    EXPECT_GT(leer, 0);
}

// A command registered under a name that no entry of the main menu carries can never be chosen:
// its entry keeps saying that it is not available yet.

// The copies of the system and program-global databases that a replication subscriber reads
// stand in the installation's backup folder under names of their own, and go with the client.
TEST_F(Verdrahtung, ASubscribersCopiesOfTheSystemDatabasesStandInTheBackupFolder)
{
    Erzeugen();
    MandantOeffnen();
    const auto offen = [](const QString& name) -> TDictionary* {
        for (int i = 0; i < Dictionaries()->GetDictCount(); ++i)
            if (Dictionaries()->GetDictionary(i)->fName == name)
                return Dictionaries()->GetDictionary(i);
        return nullptr;
    };
    auto support = DMandant::GetSubcriberSupport();
    ASSERT_NE(support, nullptr);
    const struct {
        const char* name;
        const char* ordner;
        TDictionary* original;
    } kopien[] = {{"_Rep_System", "inst/FBBackup/System", DSystemBase::dbSystem},
                  {"_Rep_Fibu", "inst/FBBackup/Fibu", DFibuBase::dbFibu}};
    for (const auto& k : kopien) {
        SCOPED_TRACE(k.name);
        TDictionary* kopie = offen(QString::fromLatin1(k.name));
        ASSERT_NE(kopie, nullptr);
        EXPECT_NE(kopie, k.original);
        EXPECT_EQ(QDir(kopie->fLocation).canonicalPath(), QDir(tmp.file(QString::fromLatin1(k.ordner))).canonicalPath());
        ASSERT_FALSE(kopie->fTables.empty());
        EXPECT_TRUE(support->IsLocalTable(kopie, kopie->fTables.front().get())) << "its changes are not taken up again";
    }
    EXPECT_EQ(support->MapDictionaryName(QStringLiteral("System")), QStringLiteral("_Rep_System"));
    EXPECT_EQ(support->MapDictionaryName(QStringLiteral("Fibu")), QStringLiteral("_Rep_Fibu"));
    support.reset();
    DMandant::CloseDB();
    EXPECT_EQ(offen(QStringLiteral("_Rep_System")), nullptr);
    EXPECT_EQ(offen(QStringLiteral("_Rep_Fibu")), nullptr);
}

// A subscriber receives the program's files, the active plug-ins that are not the program's
// own, the repair program and the standard import folders; stopping replication unloads its
// plug-in.
TEST_F(Verdrahtung, ReplicationHandsTheProgramFilesOnAndUnloadsItsPlugIn)
{
    Erzeugen();
    TPluginConfig* config = GetPluginConfig();
    config->Clear();
    config->Add(QStringLiteral("Zusatz/Eigen.so"), true, false);
    config->Add(QStringLiteral("Zusatz/Aus.so"), false, false);
    config->Add(QStringLiteral("Prolat.bpl"), true, false);
    config->Add(QStringLiteral("Intern.so"), true, true);
    const QStringList dateien = DMandant::Dienste.programmDateien();
    for (const char* name : {"Bravell", "libmkengine.so", "libQKBase.so", "libDornak.so", "libQKPlEnv.so", "libHemlo.so", "Repair"})
        EXPECT_TRUE(dateien.contains(ProgBinOrdner + QString::fromLatin1(name))) << name;
    EXPECT_TRUE(dateien.contains(TPluginConfig::MakeAbsolute(QStringLiteral("Zusatz/Eigen.so"))));
    for (const char* fehlt : {"Aus.so", "Prolat.bpl", "Intern.so"})
        EXPECT_FALSE(std::any_of(dateien.begin(), dateien.end(),
                                 [&](const QString& d) { return d.endsWith(QString::fromLatin1(fehlt)); }))
            << fehlt << ": inactive, the program's own or internal";
    for (const char* ordner : {"FBStdDAT", "FBStdZEX", "FBStdZFM", "FBStdZIM", "FBStdZGE"})
        EXPECT_TRUE(dateien.contains(ProgImportOrdnerSTD + QString::fromLatin1(ordner) + QStringLiteral("/*"))) << ordner;
    EXPECT_FALSE(ProgBinOrdner.isEmpty());

    // none of them exists: only the inactive one stays while the plug-ins are loaded anew
    for (const char* weg : {"Zusatz/Eigen.so", "Prolat.bpl"})
        config->Remove(TPluginConfig::MakeAbsolute(QString::fromLatin1(weg)));
    config->Remove(QStringLiteral("Intern.so"));
    const QString mirrax = TPluginConfig::MakeAbsolute(QStringLiteral("libMirrax.so"));
    config->Add(mirrax, true, true);
    DMandant::Dienste.unloadMirrax();
    EXPECT_EQ(config->IndexOf(mirrax), -1);
    const QString aus = TPluginConfig::MakeAbsolute(QStringLiteral("Zusatz/Aus.so"));
    EXPECT_NE(config->IndexOf(aus), -1) << "the other plug-ins stay configured";
    config->Remove(aus);
}

TEST_F(Verdrahtung, EveryCommandTheModulesRegisterNamesAnEntryOfTheMainMenu)
{
    Erzeugen();
    // the entries of the main menu and of the window's other menus
    QSet<QString> eintraege;
    for (const TMainMenuEntry& e : MainMenuEntries())
        eintraege.insert(QString::fromUtf16(e.Name));
    for (const QAction* a : main->findChildren<QAction*>())
        eintraege.insert(a->objectName());
    ASSERT_GT(FMainFibuModulBefehle().size(), 100);
    for (auto it = FMainFibuModulBefehle().cbegin(); it != FMainFibuModulBefehle().cend(); ++it)
        EXPECT_TRUE(eintraege.contains(it.key())) << it.key().toStdString();
}

// A new client's first standard-data step: the import definitions delivered in the standard
// import folder's "FBStdZIM" come in as the client's standard definitions, and the same files a
// second time write nothing; without any there is nothing to say.
TEST_F(Verdrahtung, ANewClientsDeliveredImportDefinitionsComeInAsStandardDefinitions)
{
    Erzeugen();
    MandantOeffnen();
    ASSERT_TRUE(DatenbankenHooks().StandardDatenImportieren);
    qktest::TempFolder ordner;
    const QString vorher = ProgImportOrdnerSTD;
    ProgImportOrdnerSTD = ordner.path() + u'/';
    const auto zurueck = qScopeGuard([vorher] { ProgImportOrdnerSTD = vorher; });
    const auto meldungen = [] {
        TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
        DatenbankenHooks().StandardDatenImportieren();
        return empfaenger.Texte().join(u'\n');
    };
    const auto standard = [] {
        TBaseImport d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeyCode(true, 1008);
        d.GetPB()->Get(5);
        return d.GetPB()->status() == 0 ? d.LBezeichnung().trimmed() + u'|' + d.LDateiname().trimmed() : QString();
    };
    EXPECT_TRUE(meldungen().isEmpty());
    ASSERT_TRUE(QDir(ordner.path()).mkdir(QStringLiteral("FBStdZIM")));
    const auto int32 = [](int32_t v) {
        char b[4];
        qToLittleEndian(v, b);
        return QByteArray(b, 4);
    };
    // A file of the older version without a body: an empty definition.
    qktest::writeAll(ordner.file(QStringLiteral("FBStdZIM/Postleitzahlen.zim")),
                     QByteArray("ZIM version 0001") + int32(1008) + int32(14) + "Postleitzahlen" + int32(7) + "plz.txt");
    EXPECT_TRUE(meldungen().isEmpty());
    EXPECT_EQ(standard(), QStringLiteral("Postleitzahlen|plz.txt"));
    EXPECT_EQ(FImportB::StandardDefinitionenAktualisieren(), 0) << "the same files write nothing";
}

// The main window's standard-data step runs the program's definitions under the wait window,
// which goes also when a definition file fails; without the step the protocol says so.
TEST_F(Verdrahtung, TheStandardDataStepRunsUnderTheWaitWindowAndSaysWhenItIsMissing)
{
    Erzeugen();
    const std::function<void()> programm = DatenbankenHooks().StandardDatenImportieren;
    ASSERT_TRUE(programm);
    const auto zurueck = qScopeGuard([programm] { DatenbankenHooks().StandardDatenImportieren = programm; });
    ASSERT_EQ(GetWaitCount(), 0);
    bool wartet = false;
    bool fehler = false;
    // The program's own step, watched: whether the wait window stands while it runs.
    DatenbankenHooks().StandardDatenImportieren = [&] {
        wartet = GetWaitCount() > 0;
        programm();
        if (fehler)
            throw Exception(QStringLiteral("Belegart.zex: defekt"));
    };
    main->StandardDatenImportieren();
    EXPECT_TRUE(wartet);
    EXPECT_EQ(GetWaitCount(), 0);
    fehler = true;
    wartet = false;
    EXPECT_THROW(main->StandardDatenImportieren(), Exception);
    EXPECT_TRUE(wartet);
    EXPECT_EQ(GetWaitCount(), 0) << "the wait window goes with the error";
    DatenbankenHooks().StandardDatenImportieren = nullptr;
    TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
    main->StandardDatenImportieren();
    EXPECT_TRUE(empfaenger.Texte().join(u'\n').contains(
        QStringLiteral("Der Import der Standarddaten ist in dieser Version noch nicht verfügbar.")));
    EXPECT_EQ(GetWaitCount(), 0);
}

TEST_F(Verdrahtung, AnExchangePackageTheProgramWritesCarriesItsBuild)
{
    Erzeugen();
    MandantOeffnen();
    const QString paket = tmp.file(QStringLiteral("Arten.zdk"));
    TExCompMgr aus;
    aus.fSubSignature = QStringLiteral("FIBU");
    aus.AddTable(TBaseKostenart::StaticClass());
    aus.ExportToFile(paket);
    TImCompMgr ein;
    ein.fSubSignature = QStringLiteral("FIBU");
    ein.fEqualBuild = true;
    ein.Start(paket);
    ein.CheckBuild(true);
    EXPECT_EQ(ein.fBuild, DMandant::Build);
    EXPECT_EQ(ein.fNonRecoverableErrorCount, 0);
}

TEST_F(Verdrahtung, TheRecordKindsOfBookingTransferFilesAreRegisteredUnderTheirFriendlyNames)
{
    const QStringList namen = GetConfMKImpExporterNames();
    const QStringList zft {QStringLiteral("ZFT-JournalHeader"), QStringLiteral("ZFT-KontoBewegung"), QStringLiteral("ZFT-KoreBewegung"),
                           QStringLiteral("ZFT-OPBewegung"), QStringLiteral("ZFT-JournalZeile"), QStringLiteral("ZFT-Versionskontrolle")};
    const qsizetype erster = namen.indexOf(zft.front());
    ASSERT_GE(erster, 0) << namen.join(u',').toStdString();
    EXPECT_EQ(namen.mid(erster, zft.size()), zft) << "in this order";
    EXPECT_EQ(FindConfMKImpExporterClass(QStringLiteral("ZFT-KontoBewegung")), TImpExporterKontoBewegungBase::StaticClass());
    EXPECT_EQ(FindConfMKImpExporterClass(QStringLiteral("ZFT-Versionskontrolle")), TImpExporterVersionskontrolleBase::StaticClass());
}

TEST_F(Verdrahtung, TheDesignersTranslationChooserOpensTheListOfItsTextKind)
{
    Erzeugen();
    MandantOeffnen();
    ASSERT_TRUE(MKPrintUebersetzungSelect());
    const QString formel = QStringLiteral("Kunde");
    TCppDBRichText rich;
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungVonRichTextB"), [](TFormBase* f) { f->close(); });
    EXPECT_FALSE(MKPrintUebersetzungSelect()(rich, formel)) << "closed without a choice, the formula stays";
    TCppDBMemo memo;
    ui.services.ExpectModal(QStringLiteral("fmUebersetzungVonTextB"), [](TFormBase* f) { f->close(); });
    EXPECT_FALSE(MKPrintUebersetzungSelect()(memo, formel));
    EXPECT_EQ(ui.services.Pending(), 0);
    // a line has no text to translate: no list
    TRLine linie;
    EXPECT_FALSE(MKPrintUebersetzungSelect()(linie, formel));
}

TEST_F(Verdrahtung, EveryTaskOfTheProgramIsRegisteredAndAnUnknownOneIsRefusedWhereItIsQueued)
{
    Erzeugen();
    MandantOeffnen();
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    for (const QString& name : Programm::NachTransaktionsAufgaben())
        EXPECT_TRUE(m.FindRegisteredProc(name)) << name.toStdString();
    // the built ones run their own work
    for (const char* name : {"MoveBJData", "DeleteBJData", "DeleteBJ", "DeleteGeloeschte", "AfaAnlegen", "AfaLoeschen", "MoveFirstEB", "SaldenNeuRechnen", "EBNeuRechnen",
                             "BJNeuanlageEBCopy", "BJRECALCEB", "EBAUTOMATIC", "BucheEbNichtNullBeiEuroumstellung",
                             "OPHEADER_VEREINNAHMT_PRUEFEN"})
        EXPECT_TRUE(m.Verfuegbar(QLatin1String(name))) << name;
    // the data model's queue refuses a name nobody registered instead of dropping it
    BeginTransaction();
    EXPECT_THROW(JournalAddAfterTransaction(QStringLiteral("GibtEsNicht"), {}), Exception);
    EXPECT_THROW(OPAddAfterTransaction(QStringLiteral("GibtEsNicht"), {}), Exception);
    AbortTransaction();
    EXPECT_EQ(m.QueuedCount(), 0);
}

// The description is what the protocol and the crash listing show; a task bound to its user is
// queued under that user and run only by that user's session.
TEST_F(Verdrahtung, EveryTaskIsRegisteredWithItsDescriptionAndOwnership)
{
    Erzeugen();
    MandantOeffnen();
    struct Aufgabe {
        const char* name;
        const char* beschreibung;
        bool benutzerunabhaengig;
    };
    const Aufgabe aufgaben[] = {
        {"BucheEbNichtNullBeiEuroumstellung", "EB Korrektur bei Euroumstellung", true},
        {"SetBJToNull", "Alle Buchungsjahre auf Null-Datum setzen", true},
        {"ChangeBJ", "Buchungsjahrdatensatz speichern", true},
        {"InsertBJ", "Buchungsjahrdatensatz einfügen", true},
        {"RemoveBJ", "Buchungsjahrdatensatz löschen", true},
        {"AfaNeuRechnenAfa", "Afa neu berechnen", true},
        {"BJRECALCEB", "EB ermitteln", true},
        {"EBAUTOMATIC", "EB Berechnungsart ändern", false},
        {"OPHEADER_VEREINNAHMT_PRUEFEN", "- OP Reservierte Steuer Pruefen -", false},
        {"EBNeuRechnen", "EB's neu berechnen", true},
        {"PersonenSammelEBInit", "EB's neu berechnen", true},
        {"AbgrenzungNachbuchen", "Abgrenzungsbuchungen", true},
        {"DeleteBJData", "EB's, Budget löschen", true},
        {"DeleteBJ", "Erstes bzw. letztes Buchungsjahr löschen", true},
        {"MoveBJData", "Buchungsjahr anlegen/ändern/löschen", true},
        {"MoveFirstEB", "Eb nach erstes Buchungsjahr verschieben", true},
        {"SaldenNeuRechnen", "Salden neu berechnen", true},
        {"DeleteGeloeschte", "Als gelöscht markierte daten löschen", true},
        {"BJPersonenSammelEBInit", "Personensammelkonten initianlisieren", true},
        {"BJAbgrenzungNachbuchen", "Abgrenzungsbuchugen nachbuchen", true},
        {"BJNeuanlageEBCopy", "EB ins erste Buchungsjahr vortragen", true},
        {"AfaAnlegen", "Afa Datensätze für ein Buchungsjahr neu berechnen/anlegen", true},
        {"AfaLoeschen", "Afa Datensätze für ein Buchungsjahr löschen", true},
        {"AlleOffenenOPNachEuro", "Alle OP's in Euro-Währung nach Euro konvertieren", true},
        {"TSaldoCacheMgrUnCacheAll", "BWA Salden zurücksetzen", true},
        {"IntPerssamZuordnen", "Personensammelkonten neu zuordnen", false},
        {"AFAKATEGLOESCHEN", "Afa-Kategorie löschen", true},
        {"AFAKATEGANLEGEN", "Afa-Kategorie anlegen", true},
    };
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    for (const Aufgabe& a : aufgaben) {
        SCOPED_TRACE(a.name);
        const auto t = m.FindRegisteredProc(QLatin1String(a.name));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->fbeschreibung.toStdString(), a.beschreibung);
        EXPECT_EQ(t->fBenutzerunabhaengig, a.benutzerunabhaengig);
    }
}

TEST_F(Verdrahtung, TheMainWindowIsTheMainFormAndSetsTheCurrentFiscalYearOfTheOpenedClient)
{
    Erzeugen();
    EXPECT_EQ(Application().MainForm(), main);
    MandantOeffnen();
    {
        TBuchungsjahr bj;
        bj.SVon_Datum(TDateTime::FromDate(QDate(2026, 1, 1)));
        bj.SBis_Datum(TDateTime::FromDate(QDate(2026, 12, 31)));
        BeginTransaction();
        bj.GetPB()->Insert();
        EndTransaction();
    }
    ASSERT_TRUE(DMandant::InitAktBuchungsjahr);
    DMandant::InitAktBuchungsjahr();
    ASSERT_NE(AktBuchungsJahr, nullptr) << "bookings and balances need the user's current fiscal year";
    EXPECT_EQ(AktBuchungsJahr->LVon_Datum().ToDate(), QDate(2026, 1, 1));
    EXPECT_EQ(AktBuchungsJahr->LBis_Datum().ToDate(), QDate(2026, 12, 31));
    DMandant::UnInitAktBuchungsjahr();
    EXPECT_EQ(AktBuchungsJahr, nullptr);
}

// A date typed without its year lands in the user's current fiscal year, also when that is not
// the calendar year of today.
TEST_F(Verdrahtung, ADateTypedWithoutItsYearLandsInTheCurrentFiscalYear)
{
    Erzeugen();
    MandantOeffnen();
    struct Fall {
        QDate von, bis, heute, erwartet;
    };
    const Fall faelle[] = {
        {QDate(2025, 1, 1), QDate(2025, 12, 31), QDate(2026, 12, 30), QDate(2025, 1, 15)},
        {QDate(2026, 1, 1), QDate(2026, 12, 31), QDate(2026, 3, 10), QDate(2026, 1, 15)},
        {QDate(2025, 7, 1), QDate(2026, 6, 30), QDate(2026, 12, 30), QDate(2026, 1, 15)},
        {QDate(2027, 1, 1), QDate(2027, 12, 31), QDate(2026, 12, 30), QDate(2027, 1, 15)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.von.toString(Qt::ISODate).toStdString());
        // the client's one fiscal year, moved to this case's dates
        BeginTransaction();
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        bj.GetPB()->First();
        const bool vorhanden = bj.GetPB()->status() == 0;
        bj.GetPB()->SetStatusFilter({});
        bj.SVon_Datum(TDateTime::FromDate(f.von));
        bj.SBis_Datum(TDateTime::FromDate(f.bis));
        if (vorhanden)
            bj.GetPB()->Update();
        else
            bj.GetPB()->Insert();
        EndTransaction();
        DMandant::UnInitAktBuchungsjahr();
        DMandant::InitAktBuchungsjahr();
        ASSERT_NE(AktBuchungsJahr, nullptr);
        ui.services.SetNow(QDateTime(f.heute, QTime(9, 0)));

        TFormBase form;
        auto* datum = new TDateEdit(&form);
        auto* danach = new TDateEdit(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        datum->setFocus();
        QTest::keyClicks(datum, QStringLiteral("1501"));
        QTest::keyClick(datum, Qt::Key_Tab);
        EXPECT_TRUE(danach->hasFocus());
        EXPECT_EQ(datum->GetAsDateTime().ToDate(), f.erwartet);
    }
}

TEST_F(Verdrahtung, EnterAndEscapeAnswerTheProgramsMessageDialogsOverItsMainWindow)
{
    TStdUiServices echt;
    TUiServices* vorher = HauptfensterMitEchtenDialogen(echt);
    struct Fall {
        TMsgDlgButtons buttons;
        Qt::Key key;
        int antwort;
    };
    for (const Fall& f : {Fall {mbYesNo, Qt::Key_Return, mrYes}, Fall {mbYesNo, Qt::Key_Escape, mrNo},
                          Fall {mbOKCancel, Qt::Key_Enter, mrOk}, Fall {mbOKOnly, Qt::Key_Return, mrOk},
                          Fall {mbYesNoCancel, Qt::Key_Escape, mrCancel}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(f.buttons).arg(int(f.key)).toStdString());
        // The key goes to the dialog as soon as it stands, as the user's would.
        auto* warten = new QTimer(main);
        QObject::connect(warten, &QTimer::timeout, warten, [warten, k = f.key] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            warten->deleteLater();
            warten->stop();
            QTest::keyClick(box, k);
        });
        warten->start(20);
        EXPECT_EQ(TFormBase::VtlMessageDlg(QStringLiteral("Wirklich?"), mtConfirmation, f.buttons, 0), f.antwort);
    }
    SetUiServices(vorher);
}

TEST_F(Verdrahtung, TheCataloguesQuestionsAskInTheProgramsMessageDialog)
{
    // Two entries of the catalogue: one plain, one offering "do not show again".
    TQuestionMgr& mgr = glbQuestionMgr();
    TQuestion* schlicht = nullptr;
    TQuestion* mitKaestchen = nullptr;
    for (int i = 0; i < mgr.Questions.Count() && (!schlicht || !mitKaestchen); ++i) {
        TQuestion* q = mgr.Questions[i];
        if (q->Message.isEmpty() || q->Message.contains(u'%'))
            continue;
        if (q->DontShowAgainCheckbox) {
            if (!mitKaestchen)
                mitKaestchen = q;
        } else if (!schlicht) {
            schlicht = q;
        }
    }
    ASSERT_NE(schlicht, nullptr);
    const QString text = schlicht->CalcMessageText({}).left(12);
    ui.services.ExpectMessage(text, mrYes);
    EXPECT_EQ(mgr.ShowMessage(schlicht->QID), mrYes);
    EXPECT_EQ(ui.services.Pending(), 0);
    if (mitKaestchen) {
        ui.services.ExpectMessage(mitKaestchen->CalcMessageText({}).left(12), mrNo);
        EXPECT_EQ(mgr.ShowMessage(mitKaestchen->QID), mrNo);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

TEST_F(Verdrahtung, TheWaitWindowStepsAsideWhileACataloguesQuestionAsksAndComesBackAfterwards)
{
    TStdUiServices echt;
    TUiServices* vorher = HauptfensterMitEchtenDialogen(echt);
    // The wait window of the session, as the start registers it, stands over a long step.
    const TFormClass warteKlasse = FSplashFibu::WarteFensterKlasse(false);
    PlugInWaitFormClass(warteKlasse);
    WaitStart();
    struct Aufraeumen {
        TFormClass klasse;
        TUiServices* vorher;
        ~Aufraeumen()
        {
            WaitStop();
            PlugOutWaitFormClass(klasse);
            SetUiServices(vorher);
        }
    } aufraeumen {warteKlasse, vorher};
    WaitInit(-1, -1, QStringLiteral("Das Programm wird gestartet..."));
    QCoreApplication::processEvents();
    QPointer<TFormBase> warte = GetWaitForm();
    ASSERT_NE(warte.data(), nullptr);
    EXPECT_TRUE(warte->isVisible());

    // A plain entry with the OK button only: Enter answers it.
    TQuestionMgr& mgr = glbQuestionMgr();
    TQuestion* frage = nullptr;
    for (int i = 0; i < mgr.Questions.Count() && !frage; ++i) {
        TQuestion* q = mgr.Questions[i];
        if (q->Buttons == mbOKOnly && !q->DontShowAgainCheckbox && !q->Message.isEmpty() && !q->Message.contains(u'%'))
            frage = q;
    }
    ASSERT_NE(frage, nullptr);
    bool gefragt = false;
    bool warteSichtbarBeimFragen = true;
    auto* warten = new QTimer(main);
    QObject::connect(warten, &QTimer::timeout, warten, [&, warten] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box == warte.data())
            return;
        warten->deleteLater();
        warten->stop();
        gefragt = true;
        warteSichtbarBeimFragen = warte && warte->isVisible();
        QTest::keyClick(box, Qt::Key_Return);
    });
    warten->start(20);
    EXPECT_EQ(mgr.ShowMessage(frage->QID), mrOk);
    EXPECT_TRUE(gefragt);
    EXPECT_FALSE(warteSichtbarBeimFragen) << "the wait window covered the question";
    ASSERT_NE(warte.data(), nullptr);
    EXPECT_TRUE(warte->isVisible()) << "the wait window did not come back after the answer";
    // An unknown number asks nothing and leaves the wait window standing.
    EXPECT_EQ(mgr.ShowMessage(-4711), mrNone);
    EXPECT_TRUE(warte->isVisible());
}

TEST_F(Verdrahtung, AClientGetsItsStandardFavouritesOnceWhenTheProgramOpensItFirst)
{
    Erzeugen();
    MandantOeffnen(QStringLiteral("ADMIN"), true);
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    EXPECT_FALSE(MandantDivEinstellung2->LToolbarInit_FMain());
    EXPECT_TRUE(FMainFibuStdFavoriten::StandardFavoritenEinrichten());
    // each names an entry of the main menu, which the favourites then run
    for (const QString& name : FMainFibuStdFavoriten::StandardEintraege()) {
        const QList<QAction*> gefunden = main->mmMain->findChildren<QAction*>(name);
        EXPECT_EQ(gefunden.size(), 1) << name.toStdString();
    }
    // stored with the client, so that removed favourites do not come back
    auto r = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
    EXPECT_TRUE(r->LToolbarInit_FMain());
    EXPECT_FALSE(FMainFibuStdFavoriten::StandardFavoritenEinrichten());
}

// Letter texts and notes check spelling as the open client's settings say, and not at all once
// the client is closed.
TEST_F(Verdrahtung, SpellingFollowsTheOpenClientsSettings)
{
    Erzeugen();
    MandantOeffnen();
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    EXPECT_TRUE(MandantDivEinstellung2->LRechtschreibpruefung()) << "a new client checks spelling";
    EXPECT_TRUE(RechtschreibungAutomatisch(0));
    EXPECT_FALSE(RechtschreibungManuell(0));
    EXPECT_FALSE(RechtschreibungAutomatisch(4)) << "fields of kind 4 are never checked";
    struct Fall {
        bool ein, automatisch, erwartetAutomatisch, erwartetManuell;
    };
    for (const Fall& f : {Fall {true, false, false, true}, Fall {false, true, false, false}, Fall {true, true, true, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(f.ein).arg(f.automatisch).toStdString());
        MandantDivEinstellung2->SRechtschreibpruefung(f.ein);
        MandantDivEinstellung2->SRechtschreibpruefungAutomatisch(f.automatisch);
        EXPECT_EQ(RechtschreibungAutomatisch(0), f.erwartetAutomatisch);
        EXPECT_EQ(RechtschreibungManuell(0), f.erwartetManuell);
        ASSERT_TRUE(TSharedMandantSysEinst::RechtschreibpruefungLesen);
        EXPECT_EQ(TSharedMandantSysEinst::RechtschreibpruefungLesen(), f.ein);
        EXPECT_EQ(TSharedMandantSysEinst::RechtschreibpruefungAutomatischLesen(), f.automatisch);
    }
    DMandant::CloseDB();
    EXPECT_FALSE(RechtschreibungAutomatisch(0));
    EXPECT_FALSE(RechtschreibungManuell(0));
    EXPECT_FALSE(TSharedMandantSysEinst::RechtschreibpruefungLesen());
}

// The journal correction at the client's opening: a booking a crashed run was writing goes with
// its activity record, a processed one stays; a live booking lock refuses the correction.
TEST_F(Verdrahtung, TheJournalCorrectionRemovesCrashedBookingsAndStopsAtALiveBookingLock)
{
    Erzeugen();
    MandantOeffnen();
    int32_t bj = 0;
    std::vector<int32_t> koepfe;
    BeginTransaction();
    try {
        TBaseBelegart art;
        art.Init();
        art.fCode = 1;
        art.SBezeichnung(QStringLiteral("AR"));
        art.GetPB()->Insert();
        TBuchungsjahr j;
        j.SVon_Datum(TDateTime::FromDate(QDate(2026, 1, 1)));
        j.SBis_Datum(TDateTime::FromDate(QDate(2026, 12, 31)));
        j.GetPB()->Insert();
        bj = j.fID;
        for (const bool verarbeitet : {false, true}) {
            TJournalHeader h;
            h.Init();
            h.SJournalart_Nr(jaFibu);
            h.fBuchungsjahr_ID = bj;
            h.fBelegart_ID = art.fID;
            h.SBelegdatum(TDateTime::FromDate(QDate(2026, 2, 1)));
            h.SBelegnummer(verarbeitet ? QStringLiteral("C2") : QStringLiteral("C1"));
            h.SExterneUID(verarbeitet ? QString() : QStringLiteral("BA-C1"));
            h.fVerarbeitet = verarbeitet;
            h.GetPB()->Insert();
            koepfe.push_back(h.fID);
        }
    } catch (...) {
        AbortTransaction();
        throw;
    }
    EndTransaction();
    QString erwartet;
    {
        TJournalHeader h;
        h.SetKeyID(koepfe[0]);
        h.GetPB()->Get(5);
        ASSERT_EQ(h.GetPB()->status(), 0);
        erwartet = h.IdText() + QStringLiteral("\r\n");
    }
    // the activity records another process left when it crashed while booking
    for (const int32_t kopf : koepfe) {
        TBaseBenutzerTaetigkeit t;
        t.Init();
        t.STaetigkeit_Nr(taBuchen);
        t.fAny_ID = kopf;
        // the booking entry holds its voucher's lock for everybody (no owner)
        t.fBenutzer_ID = 0;
        t.fProcessUID = GlbProcessUID + 1;
        t.GetPB()->Insert();
        ASSERT_EQ(t.GetPB()->status(), 0);
    }
    EXPECT_NO_THROW(JournalKorrekturService().CheckForLockedTaetigkeit()) << "a crashed run locks nothing";
    {
        // The archive document of the crashed booking cannot be reset here (no archive module):
        // the booking goes all the same, without a question.
        glbBelegArchivAktiv = true;
        const TVtlMessageHooks hooksVorher = VtlMessageHooks();
        QStringList fragen;
        TVtlMessageHooks hooks = hooksVorher;
        hooks.messageBox = [&fragen](const QString& text, const QString&, int) {
            fragen << text;
            return 7;
        };
        SetVtlMessageHooks(hooks);
        const auto zurueck = qScopeGuard([&] {
            SetVtlMessageHooks(hooksVorher);
            glbBelegArchivAktiv = false;
        });
        EXPECT_EQ(JournalKorrekturService().LoescheCrashedBuchungen(), erwartet);
        EXPECT_EQ(fragen, QStringList());
    }
    const auto gibt = [](int32_t id) {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Get(5);
        return h.GetPB()->status() == 0;
    };
    EXPECT_FALSE(gibt(koepfe[0])) << "the unprocessed booking of the crashed run is removed";
    EXPECT_TRUE(gibt(koepfe[1])) << "a processed booking stays";
    {
        TTaetigkeitHelper h(false, taBuchen, nullptr);
        EXPECT_FALSE(h.GetCrashedRec()) << "the crashed activity records are gone";
    }
    EXPECT_EQ(JournalKorrekturService().LoescheCrashedBuchungen(), QString());

    // a booking held by a running program
    TTaetigkeitHelper buchen(false, taBuchen, FibuInfo->PBenutzer());
    buchen.Lock();
    try {
        JournalKorrekturService().CheckForLockedTaetigkeit();
        ADD_FAILURE() << "a live booking lock must refuse";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Eine Buchung ist gerade von ADMIN in Bearbeitung"))) << e.Message().toStdString();
    }
    buchen.UnLock();
    EXPECT_NO_THROW(JournalKorrekturService().CheckForLockedTaetigkeit());
}

// A new client records the last one-time correction of every family; a client whose counters lag
// behind runs the due steps to the families' ends.
TEST_F(Verdrahtung, ANewClientRecordsTheCorrectionsAsDoneAndAnOlderOneRunsTheDueOnes)
{
    Erzeugen();
    MandantOeffnen(QStringLiteral("ADMIN"), true);
    auto gespeichert = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    EXPECT_EQ(gespeichert->LKorrekturCount(), 136);
    EXPECT_EQ(gespeichert->LKorrekturCount2013(), 64);
    EXPECT_EQ(gespeichert->LKorrekturCountEA(), 16);
    EXPECT_EQ(gespeichert->LKorrekturCount2019(), 41);
    ASSERT_NE(MandantDivEinstellung, nullptr);
    ASSERT_TRUE(JournalKorrektur);
    const auto protokoll = [] {
        TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
        JournalKorrektur->DoDMandantConvert2(false);
        return empfaenger.Texte().join(u'\n');
    };
    EXPECT_EQ(protokoll().toStdString(), "") << "nothing lies above a new client's counters";
    BeginTransaction();
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);
    MandantDivEinstellung->SKorrekturCountEA(15);
    MandantDivEinstellung->SKorrekturCount2019(36);
    MandantDivEinstellung->GetPB()->Update();
    EndTransaction();
    // Every step of this version is there: the due ones run and nothing is named missing.
    EXPECT_FALSE(protokoll().contains(QStringLiteral("nicht verfügbar")));
    gespeichert = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    EXPECT_EQ(gespeichert->LKorrekturCountEA(), 16);
    EXPECT_EQ(gespeichert->LKorrekturCount2019(), 41);
    EXPECT_EQ(TransactionCount(), 0);
}

// An error of the idle work shows in the status bar's first panel, never as a dialog, and the
// next tick runs the idle work again.
TEST_F(Verdrahtung, AnErrorOfTheIdleWorkShowsInTheFirstStatusPanelWithoutADialog)
{
    ASSERT_NO_FATAL_FAILURE(LeerlaufBereit());
    const auto eigene = ShellHooks().AppIdle;
    ASSERT_TRUE(eigene);
    int laeufe = 0;
    ShellHooks().AppIdle = [&](TfmMainShared& shell, bool& fertig) {
        ++laeufe;
        eigene(shell, fertig);
        throw EConvertError(QStringLiteral("'x' ist kein gültiger Integerwert"));
    };
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(bar->PanelText(0), QStringLiteral("EConvertError: 'x' ist kein gültiger Integerwert"));
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(laeufe, 2);
    ShellHooks().AppIdle = eigene;
    EXPECT_EQ(ui.services.Pending(), 0);
}

// In test mode the idle work names the control under the mouse in the first panel: the named
// control, not the inner part of it, and nothing outside the program's windows.
TEST_F(Verdrahtung, InTestModeTheFirstPanelNamesTheControlUnderTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(LeerlaufBereit());
    struct Zurueck {
        ~Zurueck() { FibuParams().Test = false; }
    } zurueck;
    QWidget fenster;
    fenster.setObjectName(QStringLiteral("fmProbe"));
    fenster.setGeometry(100, 100, 300, 200);
    auto* liste = new QListWidget(&fenster);
    liste->setObjectName(QStringLiteral("lvProbe"));
    liste->setGeometry(10, 10, 200, 150);
    fenster.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fenster));
    const QPoint mitte = liste->viewport()->mapToGlobal(liste->viewport()->rect().center());
    ASSERT_EQ(QApplication::widgetAt(mitte), liste->viewport()) << "the point lies on the list's inner part";
    QCursor::setPos(mitte);

    bar->SetPanelText(0, QStringLiteral("vorher"));
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(bar->PanelText(0), QStringLiteral("vorher")) << "not in test mode";
    FibuParams().Test = true;
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(bar->PanelText(0), QStringLiteral("lvProbe : QListWidget"));
    QCursor::setPos(fenster.mapToGlobal(QPoint(250, 180)));
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(bar->PanelText(0), QStringLiteral("fmProbe : QWidget"));
    QCursor::setPos(QPoint(5000, 5000));
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(bar->PanelText(0), QString());
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The update check, a later part, is told once in the protocol by the idle work that would start
// it; in no-error-message mode it is not started.
TEST_F(Verdrahtung, TheIdleWorkTellsOnceThatTheUpdateCheckIsNotAvailable)
{
    const QString text = Programm::NichtVerfuegbarText(QStringLiteral("Die Prüfung auf ein Online-Update"));
    // from the start on: the timer ticks while the client opens
    TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
    struct Zurueck {
        ~Zurueck() { TSystemProxy::SetNoErrMsg(false); }
    } zurueck;
    TSystemProxy::SetNoErrMsg(true);
    ASSERT_NO_FATAL_FAILURE(LeerlaufBereit());
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(empfaenger.Texte().count(text), 0) << "not started without error messages";
    TSystemProxy::SetNoErrMsg(false);
    // an operation under the wait window, or one writing, delivers events but is no idle time:
    // the notice would land in the operation's protocol
    for (const bool schreibend : {false, true}) {
        SCOPED_TRACE(schreibend ? "in a transaction" : "under the wait window");
        if (schreibend)
            BeginTransaction();
        else
            WaitStart();
        const bool getickt = Leerlaufen();
        if (schreibend)
            AbortTransaction();
        else
            WaitStop();
        ASSERT_TRUE(getickt);
        EXPECT_EQ(empfaenger.Texte().count(text), 0);
    }
    ASSERT_TRUE(Leerlaufen());
    ASSERT_TRUE(Leerlaufen());
    EXPECT_EQ(empfaenger.Texte().count(text), 1) << "told once";
}

// Every error that reaches the program's error handler leaves a debug trace with its message,
// also one the handler passes on without a dialog.
TEST_F(Verdrahtung, TheErrorHandlerTracesEveryErrorForTheDeveloper)
{
    Erzeugen();
    static QStringList spur;
    spur.clear();
    const QtMessageHandler vorher = qInstallMessageHandler([](QtMsgType typ, const QMessageLogContext&, const QString& text) {
        if (typ == QtDebugMsg)
            spur << text;
    });
    struct Zurueck {
        QtMessageHandler h;
        ~Zurueck() { qInstallMessageHandler(h); }
    } zurueck {vorher};
    ASSERT_TRUE(ShellHooks().AppException);
    EAbortWithTransaction fehler(QStringLiteral("Satz ist gesperrt"));
    EXPECT_FALSE(ShellHooks().AppException(*main, fehler)) << "left to the next handler";
    EXPECT_TRUE(spur.contains(QStringLiteral("Satz ist gesperrt"))) << spur.join(u'\n').toStdString();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// A new customer or vendor account of an area: the area's collective accounts are checked
// first; an area without one refuses the account with its message before anything is set up.
TEST_F(Verdrahtung, ANewPersonalAccountChecksTheCollectiveAccountsBeforeItsOpeningBalances)
{
    Erzeugen();
    MandantOeffnen();
    ASSERT_TRUE(KontoNeuesPersonenkonto);
    TBaseBereich b;
    BeginTransaction();
    b.Init();
    b.fCode = 1;
    b.fFuer_Kunde = true;
    b.SBezeichnung(QStringLiteral("Inland"));
    b.GetPB()->Insert();
    EndTransaction();
    ASSERT_NE(b.fID, 0);
    TKonto konto;
    konto.Init();
    QString meldung;
    try {
        KontoNeuesPersonenkonto(konto, b.fID);
    } catch (const Exception& e) {
        meldung = e.Message();
    }
    TBereich gelesen;
    gelesen.GetPB()->SetStatusFilter({4});
    gelesen.SetKeyID(b.fID);
    gelesen.GetPB()->Curr();
    ASSERT_EQ(gelesen.GetPB()->status(), 0);
    EXPECT_EQ(meldung, QStringLiteral("Sammelkonto  in ") + gelesen.IdText() + QStringLiteral(" fehlt!"));
    // with a collective account the new account goes through
    TBaseSachkonto sk;
    BeginTransaction();
    sk.Init();
    sk.SKtonr(QStringLiteral("2000"));
    sk.GetPB()->Insert();
    b.fSammelkonto_ID = sk.fID;
    b.GetPB()->Update();
    EndTransaction();
    EXPECT_NO_THROW(KontoNeuesPersonenkonto(konto, b.fID));
}

// A customer whose stored record has no area yet sets up its account's opening-balance data each
// time it is written, without the collective-account check of a new account: its year balance
// books against the collective account of the first customers' area, and the customer's own
// write goes through.
TEST_F(Verdrahtung, ACustomerWithoutAreaSetsUpItsAccountWhenItIsWritten)
{
    Erzeugen();
    MandantOeffnen();
    // the client's customers' area with its collective account, and a fiscal year
    TBaseSachkonto sk;
    TBaseBereich erstes;
    TBuchungsjahr bj;
    RunInTransaction([&] {
        sk.Init();
        sk.SKtonr(QStringLiteral("2000"));
        sk.GetPB()->Insert();
        erstes.Init();
        erstes.fCode = 1;
        erstes.fFuer_Kunde = true;
        erstes.fSammelkonto_ID = sk.fID;
        erstes.GetPB()->Insert();
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
        bj.GetPB()->Insert();
    });
    TAdresse a;
    a.Init();
    a.SNummer(QStringLiteral("20009"));
    a.SMatchcode(QStringLiteral("LEHNER"));
    a.SFirmenname_1(QStringLiteral("Lehner OG"));
    a.fIst_Kunde = true;
    a.GetPB()->Insert();
    ASSERT_EQ(a.GetPB()->status(), 0);
    {
        TKunde k;
        k.Init();
        k.fAdresse_ID = a.fID;
        k.fBereich_ID = 0;
        k.SAdresse_Matchcode(QStringLiteral("LEHNER"));
        k.SKtonr(QStringLiteral("20009"));
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    }
    TKunde k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyAdresseID(a.fID);
    k.GetPB()->Curr();
    ASSERT_EQ(k.GetPB()->status(), 0);
    ASSERT_NE(k.LKonto(), nullptr);
    const int32_t kontoID = k.LKonto()->fID;
    k.SText_1(QStringLiteral("Stammkunde"));
    RunInTransaction([&] { k.GetPB()->Update(); });
    ASSERT_EQ(k.GetPB()->status(), 0);
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4});
    s.SetKeyNach_Jahr(bj.fID, kontoID, 0);
    s.GetPB()->Curr();
    ASSERT_EQ(s.GetPB()->status(), 0) << "the account's year balance was set up";
    EXPECT_EQ(int32_t(s.fPers_EBKonto_ID), int32_t(sk.fID));
    EXPECT_FALSE(bool(s.fEB_Automatisch)) << "the earliest year keeps its opening balance by hand";
    TBaseKunde gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4});
    gespeichert.SetKeyAdresseID(a.fID);
    gespeichert.GetPB()->Curr();
    EXPECT_EQ(gespeichert.LText_1().trimmed(), QStringLiteral("Stammkunde"));
}

// New clients are made from the installation's template client, and an installation that is a
// replica tells the data model so before any client opens.
struct TVorlageFall {
    const char *dimport, *vorbild, *istReplikat, *anlegen, *vorlage;
    bool replikat;
};

class VerdrahtungVorlage : public Verdrahtung, public ::testing::WithParamInterface<TVorlageFall> { };

TEST_P(VerdrahtungVorlage, TheDataModelKnowsTheTemplateClientAndWhetherThisIsAReplica)
{
    const TVorlageFall& f = GetParam();
    {
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        if (*f.dimport)
            ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("DImport"), QString::fromLatin1(f.dimport));
        if (*f.vorbild)
            ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("Vorbild"), QString::fromLatin1(f.vorbild));
        if (*f.istReplikat)
            ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("IstReplikat"), QString::fromLatin1(f.istReplikat));
    }
    for (const QString& ordner : QString::fromLatin1(f.anlegen).split(u' ', Qt::SkipEmptyParts))
        QDir().mkpath(tmp.file(ordner));
    Erzeugen();
    EXPECT_EQ(QDir::cleanPath(DMandant::GetTemplateDir()), QDir::cleanPath(tmp.file(QString::fromLatin1(f.vorlage))));
    EXPECT_EQ(DMandant::GetIsReplica(), f.replikat);
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, VerdrahtungVorlage,
    ::testing::Values(
        // a new installation: client 999 beside the program-global data, no replica
        TVorlageFall {"", "", "", "", "inst/FBDaten/999", false},
        TVorlageFall {"", ".\\Muster\\", "1", "", "inst/Muster", true},
        // the user's import folder elsewhere: its template client is the one shipped beside the
        // standard import, when that exists
        TVorlageFall {".\\Benutzer\\Import\\", ".\\Benutzer\\FBDaten\\999\\", "0", "inst/Import inst/FBDaten/999",
                      "inst/FBDaten/999", false},
        TVorlageFall {".\\Benutzer\\Import\\", ".\\Benutzer\\FBDaten\\999\\", "", "inst/Import",
                      "inst/Benutzer/FBDaten/999", false}));

// The automation server's ProgID gets its class id at the program's start, once.
TEST_F(Verdrahtung, TheStartGivesTheAutomationProgIdItsClassId)
{
    {
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        ini.WriteString(QStringLiteral("COM"), QStringLiteral("ProgID"), QStringLiteral("Firma.Fibu"));
    }
    Erzeugen();
    TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
    EXPECT_FALSE(ComKlasseLesen(ini).CLSID.isEmpty());
}

TEST_F(Verdrahtung, AUserWithoutRightsWorksReadOnly)
{
    Erzeugen();
    MandantOeffnen(QStringLiteral("GAST"));
    EXPECT_TRUE(glbReadOnlyMode) << "no accounting, cost-accounting or fixed-asset right";
    QAction* editor = main->Aktion(QStringLiteral("miStammdatenFirmendatenBuchungsjahrEditor"));
    ASSERT_NE(editor, nullptr);
    ui.services.ExpectMessage(QStringLiteral("Für Präsentations-Benuzter nicht erlaubt."), mrOk);
    editor->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(Verdrahtung, TheYearEditorWaitsUntilTheBookingEntryIsClosed)
{
    Erzeugen();
    MandantOeffnen();
    EXPECT_FALSE(glbReadOnlyMode);
    QAction* editor = main->Aktion(QStringLiteral("miStammdatenFirmendatenBuchungsjahrEditor"));
    ASSERT_NE(editor, nullptr);
    // while the booking entry is open the years beneath it stay as they are
    TFormBase buchen;
    buchen.setObjectName(QStringLiteral("fmBuchenD"));
    buchen.show();
    ui.services.ExpectMessage(QStringLiteral("Bitte zuerst Buchungserfassung schließen!"), mrOk);
    editor->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An entry of another program in the proxies' lock file locks this instance's remote control: the
// notice shows at the lock timer's tick and goes once the entry is gone.
TEST_F(Verdrahtung, AnotherProgramsProxyLockShowsTheRemoteControlNotice)
{
    TFibuProxyMgr::InitProgOrdner(tmp.file(QStringLiteral("inst/Prog")));
    const auto zurueck = qScopeGuard([] { TFibuProxyMgr::InitProgOrdner(QCoreApplication::applicationDirPath()); });
    Erzeugen();
    SetShellState(ssRunning);
    main->show();
    QCoreApplication::processEvents();
    auto* timer = main->findChild<QTimer*>(QStringLiteral("tiBeendenCOM"));
    auto* hinweis = main->findChild<QLabel*>(QStringLiteral("lbFernoxGesperrt"));
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(hinweis, nullptr);
    EXPECT_TRUE(timer->isActive());
    auto tick = [&] { ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection)); };
    tick();
    EXPECT_FALSE(hinweis->isVisible());

    ASSERT_TRUE(QDir().mkpath(TFibuProxyMgr::ProxyOrdner()));
    QFile lock(TFibuProxyMgr::ProxyOrdner() + QStringLiteral("lock.txt"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("3=" + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")).toLatin1() + "|ALL\r\n");
    lock.close();
    tick();
    EXPECT_TRUE(hinweis->isVisible());
    EXPECT_EQ(hinweis->text(), QStringLiteral(" Veltara COM-Server gesperrt..."));

    TFibuProxyMgr().DecLock(3);
    EXPECT_FALSE(QFileInfo::exists(lock.fileName()));
    tick();
    EXPECT_FALSE(hinweis->isVisible());
}

// The window menu arranges the lists open in the main window: minimised, their icons along the
// bottom edge, restored with the same list active again, and overlapping.
TEST_F(Verdrahtung, TheWindowMenuMinimisesArrangesRestoresAndCascadesTheChildWindows)
{
    Erzeugen();
    MandantOeffnen();
    SetShellState(ssRunning);
    main->resize(1000, 700);
    main->show();
    QCoreApplication::processEvents();
    const auto fensterBefehl = [this](const QString& caption) {
        QAction* gefunden = nullptr;
        for (QAction* a : main->miFenster->actions())
            if (a->text() == caption)
                gefunden = a;
        EXPECT_NE(gefunden, nullptr) << caption.toStdString();
        if (gefunden)
            gefunden->trigger();
        QCoreApplication::processEvents();
    };
    for (const char* liste : {"miStammdatenKundenBereiche", "miStammdatenKundenBranchen", "miStammdatenTabellenallgemeinWaehrungen"}) {
        QAction* a = main->Aktion(QString::fromLatin1(liste));
        ASSERT_NE(a, nullptr) << liste;
        a->trigger();
        QCoreApplication::processEvents();
    }
    QList<QMdiSubWindow*> kinder = main->MdiArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(kinder.size(), 3);
    main->MdiArea->setActiveSubWindow(kinder[1]);

    fensterBefehl(QStringLiteral("&Minimieren"));
    for (QMdiSubWindow* s : kinder)
        EXPECT_TRUE(s->isMinimized()) << s->widget()->objectName().toStdString();
    // scattered by hand, then arranged: side by side on the bottom edge
    for (int i = 0; i < 3; ++i)
        kinder[i]->move(40 * i, 30 + 50 * i);
    fensterBefehl(QStringLiteral("&Symbole anordnen"));
    const int unten = main->MdiArea->viewport()->height();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kinder[i]->geometry().bottom() + 1, unten) << i;
        if (i > 0)
            EXPECT_EQ(kinder[i]->x(), kinder[i - 1]->geometry().right() + 1) << i;
    }

    main->MdiArea->setActiveSubWindow(kinder[1]);
    ASSERT_TRUE(kinder[1]->isMinimized());
    fensterBefehl(QStringLiteral("&Wiederherstellen"));
    for (QMdiSubWindow* s : kinder)
        EXPECT_FALSE(s->isMinimized() || s->isMaximized()) << s->widget()->objectName().toStdString();
    EXPECT_EQ(main->MdiArea->activeSubWindow(), kinder[1]) << "the list active before";

    for (QMdiSubWindow* s : kinder)
        s->move(0, 0);
    fensterBefehl(QStringLiteral("Ü&berlappend"));
    QSet<int> links, oben;
    for (QMdiSubWindow* s : kinder) {
        links.insert(s->x());
        oben.insert(s->y());
    }
    EXPECT_EQ(links.size(), 3) << "each child a step further";
    EXPECT_EQ(oben.size(), 3);
    main->MdiArea->closeAllSubWindows();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Files for support leave through the upload window: the exception log from the help menu, a
// file picked in the backup folder from the extras; a cancelled choice sends nothing.
TEST_F(Verdrahtung, TheExceptionLogAndAChosenFileGoToTheUploadWindow)
{
    Erzeugen();
    MandantOeffnen();
    const auto hochladenErwarten = [this](const QString& caption, const QString& datei) {
        ui.services.ExpectModal(QStringLiteral("fmDBSicherungFTPD"), [caption, datei](TFormBase* f) {
            auto* d = static_cast<TfmDBSicherungFTPD*>(f);
            EXPECT_EQ(d->windowTitle(), caption);
            EXPECT_EQ(d->edFilename->text(), datei);
            d->SetModalResult(mrCancel);
        });
    };
    hochladenErwarten(QStringLiteral("Exceptionprotokoll übertragen"), GetLogfilename());
    main->Aktion(QStringLiteral("miEMailExcLog"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    ASSERT_NE(systemInfo, nullptr);
    const QString datei = systemInfo->Basisordner() + QStringLiteral("Sichern/sicherung.zip");
    ui.services.ExpectFileDialog(datei);
    hochladenErwarten(QStringLiteral("Datei übertragen"), datei);
    main->Aktion(QStringLiteral("miExtrasSonstigesFTPClient"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    ui.services.ExpectFileDialog(datei, false);
    main->Aktion(QStringLiteral("miExtrasSonstigesFTPClient"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0) << "no upload window after a cancelled choice";
}

// "Arbeitsplatz..." shows the system folder in the desktop's file manager; a desktop that cannot
// open it says so.
TEST_F(Verdrahtung, TheWorkplaceEntryOpensTheSystemFolderOnTheDesktop)
{
    Erzeugen();
    MandantOeffnen();
    ASSERT_NE(systemInfo, nullptr);
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    main->Aktion(QStringLiteral("miExtrasSonstigesArbeitsplatz"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(desktop.calls, (QList<QStringList> {{QStringLiteral("xdg-open"), systemInfo->Basisordner()}}));
    desktop.startet = false;
    ui.services.ExpectMessage(QStringLiteral("konnte nicht geöffnet werden."), mrOk);
    main->Aktion(QStringLiteral("miExtrasSonstigesArbeitsplatz"))->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(Verdrahtung, EndingAllOtherProgramsOpensInTheMainWindow)
{
    Erzeugen();
    MandantOeffnen();
    // The log-in of the start is past: showing the window starts nothing.
    SetShellState(ssRunning);
    main->show();
    QCoreApplication::processEvents();
    QAction* a = main->Aktion(QStringLiteral("miExtrasAlleVeltaraFinanzbuchhaltungenbeenden"));
    ASSERT_NE(a, nullptr);
    a->trigger();
    QCoreApplication::processEvents();
    QWidget* d = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (w->objectName() == QLatin1String("fmAlleProgsBeendenD") && w->isVisible())
            d = w;
    ASSERT_NE(d, nullptr) << "the window of exclusive access opened";
    d->close();
    QCoreApplication::processEvents();
}

// Double clicks on the status bar of the program's main window, as the user makes them: the
// first panel opens the system information, the time and client panels a new log-in that starts
// in the client field, the panels right of them a new log-in; the time panel would trace the
// record manager's calls, and the archive panel shows the archive's state while it is active.
TEST_F(Verdrahtung, DoubleClicksOnTheStatusPanelsOpenWhatEachPanelStandsFor)
{
    ASSERT_NO_FATAL_FAILURE(LeerlaufBereit());
    SetShellState(ssRunning);
    main->show();
    QCoreApplication::processEvents();
    const auto doppelklick = [this](int panel) {
        int links = 0;
        for (int i = 0; i < panel; ++i)
            links += bar->PanelWidth(i);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(links + bar->PanelWidth(panel) / 2, bar->height() / 2));
        QCoreApplication::processEvents();
    };
    // A log-in dialog, cancelled by Escape; the control it starts in.
    const auto anmeldungErwarten = [this](QString& start) {
        ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), [&start](TFormBase* f) {
            auto* d = static_cast<TfmAnmeldung*>(f);
            start = d->ActiveControl() ? d->ActiveControl()->objectName() : QString();
            d->SetModalResult(mrCancel);
        });
    };
    // The update panel has no width until a new version is known.
    for (int panel : {0, 2, 3, 4, 5})
        ASSERT_GT(bar->PanelWidth(panel), 0) << panel;

    bool info = false;
    ui.services.ExpectModal(QStringLiteral("fmSystemInfoD"), [&info](TFormBase* f) {
        info = f->windowTitle() == QLatin1String("Info");
        f->activateWindow();
        QApplication::setActiveWindow(f);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // It shrinks away before it closes.
        EXPECT_TRUE(QTest::qWaitFor([f] { return f->ModalResult() == mrCancel; }, 5000));
    });
    doppelklick(0);
    EXPECT_TRUE(info) << "the system information opened";

    struct Fall {
        int panel;
        const char* startFeld;
    };
    for (const Fall& f : {Fall {3, "edMandant"}, Fall {4, ""}, Fall {5, ""}}) {
        SCOPED_TRACE(f.panel);
        QString start = QStringLiteral("(kein Dialog)");
        anmeldungErwarten(start);
        doppelklick(f.panel);
        if (*f.startFeld)
            EXPECT_EQ(start, QLatin1String(f.startFeld));
        else
            EXPECT_NE(start, QLatin1String("edMandant"));
        EXPECT_NE(start, QStringLiteral("(kein Dialog)"));
        EXPECT_FALSE(TfmAnmeldung::MandantFokus) << "only that log-in starts in the client field";
        EXPECT_TRUE(main->BenutzerAngemeldet()) << "a cancelled new log-in keeps the session";
    }

    ui.services.ExpectMessage(
        QStringLiteral("Die Aufzeichnung der Datenbankaufrufe ist in dieser Version noch nicht verfügbar."), mrOk);
    doppelklick(2);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The archive plug-in, outside this program, switches the archive on.
    glbBelegArchivAktiv = true;
    const auto zurueck = qScopeGuard([] { glbBelegArchivAktiv = false; });
    ForgetLogfilename();
    ui.services.ExpectMessage(QStringLiteral("glbBelegArchivAktiv: True\r\n"), mrOk);
    doppelklick(5);
    QFile log(GetLogfilename());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << log.fileName().toStdString();
    EXPECT_TRUE(log.readAll().contains("glbBelegArchivAktiv: True")) << "the state went to the exception log";
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace

namespace {

// Booking transfer files on client 7 as the program's start leaves it: its own configuration
// file, its record kinds. Each document: one line per split part, a debit and a credit of 100.
class ZFTDatei : public Verdrahtung {
protected:
    void SetUp() override
    {
        Verdrahtung::SetUp();
        FormateFestlegen();
        if (servicemodus) {
            TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
            ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("ein"));
        }
        Erzeugen();
        MandantOeffnen();
        BeginTransaction();
        jahr = Buchungsjahr(2024);
        ASSERT_NE(jahr, 0);
        TBaseWaehrung eur;
        eur.Init();
        eur.SBezeichnung(QStringLiteral("Euro"));
        eur.fCode = 978;
        eur.GetPB()->Insert();
        ASSERT_EQ(eur.GetPB()->status(), 0);
        waehrung = eur.fID;
        // the company keeps its books in euros, as a client's set-up leaves it
        TBaseFirma firma;
        firma.Init();
        firma.fID = 0;
        firma.fWaehrung_Pri_ID = firma.fWaehrung_Sek_ID = waehrung;
        firma.GetPB()->Insert();
        ASSERT_EQ(firma.GetPB()->status(), 0);
        er = Belegart(71, "ER", false);
        ub = Belegart(72, "UB", true);
        for (const char* nr : {"4000", "2800", "7000"}) {
            TSachkonto k;
            k.Init();
            k.SKtonr(QString::fromLatin1(nr));
            k.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
            k.GetPB()->Insert();
            ASSERT_EQ(k.GetPB()->status(), 0);
            TBaseKonto konto;
            konto.GetPB()->SetStatusFilter({4});
            konto.SetKeyKtonr(QString::fromLatin1(nr));
            konto.GetPB()->Curr();
            ASSERT_EQ(konto.GetPB()->status(), 0) << "the account of the GL account";
            konten[nr] = konto.fID;
        }
        a = Beleg(er, TDateTime::EncodeDate(2024, 3, 5), "R1", 2, "4000", "2800", TDateTime::EncodeDate(2024, 1, 10));
        b = Beleg(er, TDateTime::EncodeDate(2024, 3, 6), "R2", 1, "4000", "2800", TDateTime::EncodeDate(2024, 6, 1));
        c = Beleg(ub, TDateTime::EncodeDate(2024, 5, 1), "U1", 1, "7000", "2800", TDateTime::EncodeDate(2024, 6, 1));
        EndTransaction();
        mandantInland->NeuLaden();
        datei = tmp.file(QStringLiteral("Buchungen.zft"));
    }
    void TearDown() override
    {
        Verdrahtung::TearDown();
        // The formats the program's start fixed go back to the state found, so the next test
        // starts from its own locale when they followed it.
        if (formateFixiertVorher)
            SetFormatSettings(formateVorher);
        else
            FollowLocaleFormatSettings();
    }
    // March's two documents written to the file and read back into this client.
    void MaerzZurueckLesen()
    {
        ASSERT_EQ(TBuchungsjahrKopie::ExportBuchungen(datei, TDateTime::EncodeDate(2024, 3, 1), TDateTime::EncodeDate(2024, 3, 31),
                                                      TDateTime(NullDateTime), false, true, -1),
                  2);
        TBuchungsjahrKopie::ImportBuchungen(datei);
    }
    // The calendar year j as fiscal year; its ID.
    static int32_t Buchungsjahr(int j)
    {
        TBaseBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(TDateTime::EncodeDate(j, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(j, 12, 31));
        bj.GetPB()->Insert();
        EXPECT_EQ(bj.GetPB()->status(), 0);
        return bj.fID;
    }
    static int32_t Belegart(int32_t code, const char* name, bool umbuchung)
    {
        TBaseBelegart art;
        art.Init();
        art.fCode = code;
        art.SBezeichnung(QString::fromLatin1(name));
        art.fUm_Und_Nachbuchungen = umbuchung;
        art.GetPB()->Insert();
        EXPECT_EQ(art.GetPB()->status(), 0);
        return art.fID;
    }
    int32_t Beleg(int32_t art, TDateTime datum, const char* nr, int teile, const char* soll, const char* haben, TDateTime erstellt)
    {
        TBaseJournalHeader h;
        h.Init();
        h.SJournalart_Nr(jaFibu);
        h.fBelegart_ID = art;
        h.SBelegdatum(datum);
        h.SBelegnummer_Alt(QString::fromLatin1(nr));
        h.SErstellungsdatum(erstellt);
        h.fVerarbeitet = true;
        h.GetPB()->Insert();
        EXPECT_EQ(h.GetPB()->status(), 0);
        for (int t = 1; t <= teile; ++t) {
            TBaseJournalZeile z;
            z.Init();
            z.fJouHead_ID = h.fID;
            z.SJournalart_Nr(jaFibu);
            z.finSplitt_Nummer = int16_t(t);
            z.GetPB()->Insert();
            EXPECT_EQ(z.GetPB()->status(), 0);
            for (const bool sollSeite : {true, false}) {
                TBaseKontoBewegung kb;
                kb.Init();
                kb.fJouHead_ID = h.fID;
                kb.fJouZeile_ID = z.fID;
                kb.fSollbuchung = sollSeite;
                kb.fKonto_ID = konten[sollSeite ? soll : haben];
                kb.SKontoart_Nr(kaSachkonto);
                kb.SBelegdatum(datum);
                kb.SBelegnummer_Alt(QString::fromLatin1(nr));
                kb.fWaehrung_1_ID = waehrung;
                kb.fNetto_KB = Currency(100 * t);
                kb.fNetto_KB_Euro = Currency(100 * t);
                kb.GetPB()->Insert();
                EXPECT_EQ(kb.GetPB()->status(), 0);
            }
        }
        return h.fID;
    }
    // The data names of the file's top-level records, in file order.
    QStringList Saetze() const { return TransferSaetze(datei); }
    template <class T>
    static std::vector<int32_t> IDs(const std::function<bool(T&)>& passt)
    {
        std::vector<int32_t> r;
        T rec;
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
            if (passt(rec))
                r.push_back(rec.fID);
        return r;
    }

    const TFormatSettings formateVorher = FormatSettings();
    const bool formateFixiertVorher = FormatSettingsFixed();
    // Service mode makes the hidden entries of the main menu reachable.
    bool servicemodus = false;

public:
    QHash<QByteArray, int32_t> konten;
    int32_t waehrung = 0, jahr = 0, er = 0, ub = 0, a = 0, b = 0, c = 0;
    QString datei;
};

} // namespace

namespace {

// The transfer commands as the main menu offers them in service mode, with the fiscal year 2024
// chosen.
class ZFTMenue : public ZFTDatei {
protected:
    void SetUp() override
    {
        servicemodus = true;
        ZFTDatei::SetUp();
        aktJahr = std::make_unique<TBuchungsjahr>();
        aktJahr->GetPB()->SetStatusFilter({4});
        aktJahr->SetKeyID(jahr);
        aktJahr->GetPB()->Curr();
        ASSERT_EQ(aktJahr->GetPB()->status(), 0);
        jahrVorher = AktBuchungsJahr;
        AktBuchungsJahr = aktJahr.get();
    }
    void TearDown() override
    {
        AktBuchungsJahr = jahrVorher;
        // The record goes before the client database closes.
        aktJahr.reset();
        InternerAdmin = false;
        ZFTDatei::TearDown();
    }
    // Opens the submenu of pfad and moves to the entry name with the arrow keys; Enter runs it.
    void MenueEintragWaehlen(const char* pfad, const char* name)
    {
        QMenu* menu = main->HauptMenue(QString::fromUtf8(pfad));
        ASSERT_NE(menu, nullptr) << pfad;
        QAction* eintrag = main->Aktion(QString::fromUtf8(name));
        ASSERT_NE(eintrag, nullptr) << name;
        ASSERT_TRUE(eintrag->isVisible() && eintrag->isEnabled()) << "service mode makes " << name << " reachable";
        menu->popup(main->mapToGlobal(QPoint(20, 20)));
        QApplication::processEvents();
        for (int i = 0; i < 60 && menu->activeAction() != eintrag; ++i)
            QTest::keyClick(menu, Qt::Key_Down);
        ASSERT_EQ(menu->activeAction(), eintrag);
        QTest::keyClick(menu, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "every expected dialog was shown";
    }

    std::unique_ptr<TBuchungsjahr> aktJahr;
    TBuchungsjahr* jahrVorher = nullptr;
};

} // namespace

// "Umbuchungen..." writes only the documents of rebooking types of the current year, with their
// document type and accounts, into an emptied file; a cancelled file choice writes nothing, and
// without any rebooking type the command says so before it asks for a file.
TEST_F(ZFTMenue, TheExportMenuWritesTheRebookingsOfTheCurrentYearIntoTheChosenFile)
{
    ui.services.ExpectFileDialog(datei, false);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportUmbuchungen");
    EXPECT_FALSE(QFile::exists(datei)) << "cancelled";

    {
        QFile alt(datei);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("1\xab\xbbZFT_Journal_Header\xab\xbbvon frueher\r\n");
    }
    ui.services.ExpectFileDialog(datei).ExpectMessage(QStringLiteral("Es wurden 1 Buchungen exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportUmbuchungen");
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Export Um-/Nachbuchungen")));
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("MessageBox: Info Es wurden 1 Buchungen exportiert!")));
    EXPECT_EQ(Saetze(), (QStringList {QStringLiteral("ZFT_Versionskontrolle"), QStringLiteral("ZFT_Belegart"), QStringLiteral("ZFT_Sachkonto"),
                                      QStringLiteral("ZFT_Sachkonto"), QStringLiteral("ZFT_Journal_Header")}))
        << "the rebooking U1 with its type and its two accounts, nothing of before";

    BeginTransaction();
    TBaseBelegart art;
    ASSERT_TRUE(ZFTLiesID(art, ub));
    art.fUm_Und_Nachbuchungen = false;
    art.GetPB()->Update();
    EndTransaction();
    QFile::remove(datei);
    ui.services.ExpectMessage(QStringLiteral("Es existiert keine Belegart für Um- und Nachbuchungen!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportUmbuchungen");
    EXPECT_FALSE(QFile::exists(datei));
}

// "export mk" writes the bookings of every date up to the end of the current fiscal year into the
// export folder's "jou.txt", replacing the file of an earlier run; a later document stays out.
TEST_F(ZFTMenue, TheServiceExportWritesTheBookingsUpToTheYearsEndIntoTheExportFolder)
{
    BeginTransaction();
    Beleg(er, TDateTime::EncodeDate(2023, 11, 3), "ALT", 1, "4000", "2800", TDateTime::EncodeDate(2023, 11, 3));
    Beleg(er, TDateTime::EncodeDate(2025, 1, 2), "NEU", 1, "4000", "2800", TDateTime::EncodeDate(2025, 1, 2));
    EndTransaction();
    const QString jou = ProgExportOrdner + QStringLiteral("jou.txt");
    QDir().mkpath(ProgExportOrdner);
    {
        QFile alt(jou);
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("1\xab\xbbZFT_Journal_Header\xab\xbbvon frueher\r\n");
    }
    MenueEintragWaehlen("Intern|korrekturprogramme3", "miexportmk");
    EXPECT_EQ(TransferSaetze(jou), (QStringList {QStringLiteral("ZFT_Versionskontrolle"), QStringLiteral("ZFT_Journal_Header"),
                                                 QStringLiteral("ZFT_Journal_Header"), QStringLiteral("ZFT_Journal_Header"),
                                                 QStringLiteral("ZFT_Journal_Header")}))
        << "ALT, R1, R2 and U1, nothing of before";
    QFile f(jou);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray inhalt = f.readAll();
    EXPECT_TRUE(inhalt.contains("ALT"));
    EXPECT_FALSE(inhalt.contains("NEU")) << "dated after the year's end";
}

// "aus Veltara-Fibu..." reads a transfer file the program's own export wrote into the open
// client as new documents; a cancelled file choice reads nothing, and a file that is not there
// is reported and leaves the journal as it was.
TEST_F(ZFTMenue, TheImportMenuReadsTheChosenTransferFileAsNewDocuments)
{
    ui.services.ExpectFileDialog(datei).ExpectMessage(QStringLiteral("Es wurden 1 Buchungen exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportUmbuchungen");
    ASSERT_TRUE(QFile::exists(datei));
    const auto u1 = [] { return IDs<TBaseJournalHeader>([](TBaseJournalHeader& h) { return h.LBelegnummer_Alt() == QLatin1String("U1"); }); };
    const auto alle = [] { return IDs<TBaseJournalHeader>([](TBaseJournalHeader&) { return true; }).size(); };
    const auto vorher = alle();

    ui.services.ExpectFileDialog(datei, false);
    MenueEintragWaehlen("&Extras|&Import", "miExtrasImportausVeltaraFibu");
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Import Bewegungsdaten aus Fibu")));
    EXPECT_EQ(alle(), vorher) << "cancelled";

    ui.services.ExpectFileDialog(datei);
    MenueEintragWaehlen("&Extras|&Import", "miExtrasImportausVeltaraFibu");
    EXPECT_FALSE(glbZFTImportLaeuft);
    EXPECT_EQ(alle(), vorher + 1) << "the one rebooking of the file";
    const std::vector<int32_t> kopien = u1();
    ASSERT_EQ(kopien.size(), 2u);
    const int32_t neu = kopien[0] == c ? kopien[1] : kopien[0];
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(neu);
    h.GetPB()->Curr();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_GT(neu, c) << "a new document after the journal's last one";
    EXPECT_EQ(h.fBelegart_ID, ub);
    EXPECT_EQ(h.fBuchungsjahr_ID, jahr);
    EXPECT_EQ(h.LBelegdatum().DatePart(), TDateTime::EncodeDate(2024, 5, 1).DatePart());
    EXPECT_FALSE(IDs<TBaseJournalZeile>([&](TBaseJournalZeile& z) { return z.fJouHead_ID == neu; }).empty()) << "with its lines";
    // The check after the import converts the new documents only.
    EXPECT_EQ(h.fConvVersion, 1);
    TBaseJournalHeader quelle;
    quelle.GetPB()->SetStatusFilter({4});
    quelle.SetKeyID(c);
    quelle.GetPB()->Curr();
    ASSERT_EQ(quelle.GetPB()->status(), 0);
    EXPECT_EQ(quelle.fConvVersion, 0) << "the documents before the import stay as they were";

    // A name typed without extension means the transfer file of that name.
    ui.services.ExpectFileDialog(datei.chopped(4));
    MenueEintragWaehlen("&Extras|&Import", "miExtrasImportausVeltaraFibu");
    EXPECT_EQ(u1().size(), 3u);
    EXPECT_EQ(alle(), vorher + 2);

    const QString fehlt = QFileInfo(datei).absolutePath() + QStringLiteral("/Fehlt.zft");
    ui.services.ExpectFileDialog(fehlt).ExpectMessage(QStringLiteral("Datei ") + fehlt + QStringLiteral(" kann nicht geöffnet werden"), IDOK);
    MenueEintragWaehlen("&Extras|&Import", "miExtrasImportausVeltaraFibu");
    EXPECT_FALSE(glbZFTImportLaeuft);
    EXPECT_EQ(alle(), vorher + 2) << "nothing read from a missing file";
}

TEST_F(ZFTDatei, AFileTheProgramWritesReadsBackAsNewDocumentsOnTheSameAccounts)
{
    EXPECT_EQ(TBuchungsjahrKopie::ExportBuchungen(datei, TDateTime::EncodeDate(2024, 3, 1), TDateTime::EncodeDate(2024, 3, 31),
                                                  TDateTime(NullDateTime), false, true, -1),
              2);
    EXPECT_EQ(Saetze(), (QStringList {QStringLiteral("ZFT_Versionskontrolle"), QStringLiteral("ZFT_Belegart"), QStringLiteral("ZFT_Sachkonto"),
                                      QStringLiteral("ZFT_Sachkonto"), QStringLiteral("ZFT_Journal_Header"), QStringLiteral("ZFT_Journal_Header")}))
        << "the document type and each account once, before both documents";
    const auto arten = IDs<TBaseBelegart>([](TBaseBelegart&) { return true; }).size();
    const auto sach = IDs<TBaseSachkonto>([](TBaseSachkonto&) { return true; }).size();

    TBuchungsjahrKopie::ImportBuchungen(datei);
    EXPECT_FALSE(glbZFTImportLaeuft);
    EXPECT_EQ(IDs<TBaseBelegart>([](TBaseBelegart&) { return true; }).size(), arten) << "found by code, not made anew";
    EXPECT_EQ(IDs<TBaseSachkonto>([](TBaseSachkonto&) { return true; }).size(), sach);
    const std::vector<int32_t> r1 = IDs<TBaseJournalHeader>([](TBaseJournalHeader& h) { return h.LBelegnummer_Alt() == QLatin1String("R1"); });
    ASSERT_EQ(r1.size(), 2u);
    const int32_t neu = r1[0] == a ? r1[1] : r1[0];
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(neu);
    h.GetPB()->Curr();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_EQ(h.fBelegart_ID, er);
    EXPECT_EQ(h.LBelegdatum().DatePart(), TDateTime::EncodeDate(2024, 3, 5).DatePart());
    EXPECT_FALSE(h.fVerarbeitet) << "an imported document is not processed yet";
    EXPECT_EQ(h.fBuchungsjahr_ID, jahr) << "the fiscal year of its date in this client";

    const std::vector<int32_t> zeilen = IDs<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
        EXPECT_TRUE(z.fJouHead_ID != neu || z.fhauptZeileSort == 1) << "both split parts share their main line's number";
        return z.fJouHead_ID == neu;
    });
    EXPECT_EQ(zeilen.size(), 2u);
    std::vector<std::pair<int32_t, int64_t>> bewegungen;
    IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) {
        if (kb.fJouHead_ID != neu)
            return false;
        EXPECT_NE(std::find(zeilen.begin(), zeilen.end(), kb.fJouZeile_ID), zeilen.end()) << "on a line of the new document";
        bewegungen.emplace_back(kb.fKonto_ID, int64_t(Currency(kb.fNetto_KB).ToDouble() * (kb.fSollbuchung ? 1 : -1)));
        return true;
    });
    std::sort(bewegungen.begin(), bewegungen.end());
    using B = std::pair<int32_t, int64_t>;
    std::vector<B> erwartet {B(konten["4000"], 100), B(konten["4000"], 200), B(konten["2800"], -200), B(konten["2800"], -100)};
    std::sort(erwartet.begin(), erwartet.end());
    EXPECT_EQ(bewegungen, erwartet);
}

// A document whose date does not convert stops the import: the documents read before it are
// taken back with it, the error says so, and the run leaves no transaction or flag behind.
TEST_F(ZFTDatei, ADamagedDocumentStopsTheImportAndLeavesNothingOfTheFile)
{
    ASSERT_EQ(TBuchungsjahrKopie::ExportBuchungen(datei, TDateTime::EncodeDate(2024, 3, 1), TDateTime::EncodeDate(2024, 3, 31),
                                                  TDateTime(NullDateTime), false, true, -1),
              2);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray inhalt = f.readAll();
    f.close();
    // R2's header line comes before its movements, so the first match is the header's date.
    const QByteArray gut = "06.03.2024 00:00:00\xab\xbbR2";
    const qsizetype stelle = inhalt.indexOf(gut);
    ASSERT_GT(stelle, inhalt.indexOf("R1")) << "R2 is the second document";
    inhalt.replace(stelle, gut.size(), QByteArray("06.13.2024 00:00:00\xab\xbbR2"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    f.close();

    const auto koepfe = IDs<TBaseJournalHeader>([](TBaseJournalHeader&) { return true; }).size();
    const auto zeilen = IDs<TBaseJournalZeile>([](TBaseJournalZeile&) { return true; }).size();
    const auto bewegungen = IDs<TBaseKontoBewegung>([](TBaseKontoBewegung&) { return true; }).size();
    QString meldung;
    try {
        TBuchungsjahrKopie::ImportBuchungen(datei);
    } catch (const Exception& e) {
        meldung = e.Message();
    }
    EXPECT_TRUE(meldung.contains(QStringLiteral("Es wurde nichts importiert."))) << meldung.toStdString();
    EXPECT_TRUE(meldung.startsWith(QStringLiteral("Datensatz 6: "))) << meldung.toStdString();
    EXPECT_EQ(IDs<TBaseJournalHeader>([](TBaseJournalHeader&) { return true; }).size(), koepfe) << "R1 is taken back too";
    EXPECT_EQ(IDs<TBaseJournalZeile>([](TBaseJournalZeile&) { return true; }).size(), zeilen);
    EXPECT_EQ(IDs<TBaseKontoBewegung>([](TBaseKontoBewegung&) { return true; }).size(), bewegungen);
    EXPECT_FALSE(glbZFTImportLaeuft);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_FALSE(SnapshotActive());
    const QString stamm = QFileInfo(datei).absolutePath() + u'/' + QFileInfo(datei).completeBaseName();
    EXPECT_FALSE(QFileInfo::exists(stamm + QStringLiteral(".ERR"))) << "the file itself is what to read again once mended";

    // Mended, the same file reads whole.
    inhalt.replace(stelle, gut.size(), gut);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(inhalt);
    f.close();
    TBuchungsjahrKopie::ImportBuchungen(datei);
    EXPECT_EQ(IDs<TBaseJournalHeader>([](TBaseJournalHeader&) { return true; }).size(), koepfe + 2);
}

// The account movements of a document in dollars keep all six parts of their amounts through the
// file: the home and euro parts and the dollar part of net and VAT amount.
TEST_F(ZFTDatei, AnAccountMovementsForeignPartsTravelWithTheFile)
{
    BeginTransaction();
    TBaseWaehrung usd;
    usd.Init();
    usd.SBezeichnung(QStringLiteral("USD"));
    usd.fCode = 840;
    usd.GetPB()->Insert();
    ASSERT_EQ(usd.GetPB()->status(), 0);
    using Teile = std::array<int64_t, 6>;
    std::multiset<Teile> vorher;
    const auto teile = [](const TBaseKontoBewegung& kb) {
        return Teile {Currency(kb.fNetto_KB).Raw(), Currency(kb.fNetto_KB_Euro).Raw(), Currency(kb.fNetto_KB_Fremd).Raw(),
                      Currency(kb.fMwst_KB).Raw(), Currency(kb.fMwst_KB_Euro).Raw(), Currency(kb.fMwst_KB_Fremd).Raw()};
    };
    for (const int32_t id : IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) { return kb.fJouHead_ID == a; })) {
        TBaseKontoBewegung kb;
        ASSERT_TRUE(ZFTLiesID(kb, id));
        kb.fWaehrung_1_ID = usd.fID;
        kb.fNetto_KB_Fremd = Currency(kb.fNetto_KB) * Currency::FromString(QStringLiteral("1.1"));
        kb.fMwst_KB = kb.fMwst_KB_Euro = Currency(20);
        kb.fMwst_KB_Fremd = Currency(22);
        kb.GetPB()->Update();
        ASSERT_EQ(kb.GetPB()->status(), 0);
        vorher.insert(teile(kb));
    }
    EndTransaction();
    ASSERT_EQ(vorher.size(), 4u);
    MaerzZurueckLesen();
    if (HasFatalFailure())
        return;
    const std::vector<int32_t> kopie =
        IDs<TBaseJournalHeader>([&](TBaseJournalHeader& h) { return h.LBelegnummer_Alt() == QLatin1String("R1") && h.fID != a; });
    ASSERT_EQ(kopie.size(), 1u);
    std::multiset<Teile> nachher;
    IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) {
        if (kb.fJouHead_ID == kopie[0]) {
            nachher.insert(teile(kb));
            EXPECT_EQ(kb.fWaehrung_1_ID, usd.fID);
        }
        return false;
    });
    EXPECT_EQ(nachher, vorher);
}

// A movement's down-payment link reaches the imported copy of the movement it named; a link to a
// movement the file does not carry stays empty, and no source ID reaches a new record.
TEST_F(ZFTDatei, DownPaymentLinksPointToTheImportedMovementsOrStayEmpty)
{
    const auto ersteBewegung = [](int32_t kopf) {
        return IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) { return kb.fJouHead_ID == kopf; });
    };
    const std::vector<int32_t> inA = ersteBewegung(a), inB = ersteBewegung(b), inC = ersteBewegung(c);
    ASSERT_FALSE(inA.empty() || inB.size() < 2 || inC.empty());
    BeginTransaction();
    for (const auto& [id, ziel, akonto] : {std::tuple {inB[0], inA[0], true}, std::tuple {inB[1], inC[0], false}}) {
        TBaseKontoBewegung kb;
        ASSERT_TRUE(ZFTLiesID(kb, id));
        (akonto ? kb.fAkonto_KtoB_ID : kb.fVereinnahmt_KtoB_ID) = ziel;
        kb.GetPB()->Update();
    }
    EndTransaction();
    MaerzZurueckLesen();
    if (HasFatalFailure())
        return;
    const auto kopien = [](const char* nr, int32_t alt) {
        return IDs<TBaseJournalHeader>([&](TBaseJournalHeader& h) { return h.LBelegnummer_Alt() == QLatin1String(nr) && h.fID != alt; });
    };
    const std::vector<int32_t> neuA = kopien("R1", a), neuB = kopien("R2", b);
    ASSERT_EQ(neuA.size(), 1u);
    ASSERT_EQ(neuB.size(), 1u);
    int akonto = 0, vereinnahmt = 0;
    IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) {
        if (kb.fJouHead_ID != neuB[0])
            return false;
        if (kb.fAkonto_KtoB_ID) {
            ++akonto;
            TBaseKontoBewegung ziel;
            EXPECT_TRUE(ZFTLiesID(ziel, kb.fAkonto_KtoB_ID));
            EXPECT_EQ(ziel.fJouHead_ID, neuA[0]) << "the imported copy, not the source movement";
        }
        vereinnahmt += kb.fVereinnahmt_KtoB_ID != 0;
        return true;
    });
    EXPECT_EQ(akonto, 1);
    EXPECT_EQ(vereinnahmt, 0) << "the movement it named is not in the file";
}

// Open items and cost movements travel below the account movements that booked them. A re-import
// joins the item of the same account, number and date in a new group and counts its paid state
// anew from its movements: an item marked paid by hand without movements that settle it is unpaid
// again. A cost movement follows the copy of its account movement.
TEST_F(ZFTDatei, OpenItemsAndCostMovementsTravelAndTheItemsPaidStateIsCountedAnew)
{
    const auto bewegungen = [&](int32_t kopf, const char* konto) {
        return IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) { return kb.fJouHead_ID == kopf && kb.fKonto_ID == konten[konto]; });
    };
    const std::vector<int32_t> aKunde = bewegungen(a, "2800"), bKunde = bewegungen(b, "2800"), aErloes = bewegungen(a, "4000");
    ASSERT_EQ(aKunde.size(), 2u);
    ASSERT_EQ(bKunde.size(), 1u);
    ASSERT_FALSE(aErloes.empty());
    BeginTransaction();
    const auto kopf = [&](const char* nr, bool bezahlt) {
        TBaseOPHeader h;
        h.Init();
        h.fKonto_ID = konten["2800"];
        h.SOP_Nummer(QString::fromLatin1(nr));
        h.SOP_Datum(TDateTime::EncodeDate(2024, 3, 5));
        h.fWaehrung_ID = waehrung;
        h.fBezahlt = bezahlt;
        h.GetPB()->Insert();
        EXPECT_EQ(h.GetPB()->status(), 0);
        return h.fID;
    };
    const int32_t ausgeglichen = kopf("R-20", false), vonHand = kopf("R-21", true);
    int32_t findIt = 0;
    const auto opBewegung = [&](int32_t h, int32_t kb, int betrag, int32_t gruppe, TBuchvorgang bv) {
        TBaseOPBewegung o;
        o.Init();
        o.fOPHeader_ID = h;
        o.fKontoBew_ID = kb;
        o.fWaehrung_1_ID = waehrung;
        // all three parts, as a posting in the home currency writes them
        o.fBetrag = Currency(betrag);
        o.fBetrag_Euro = Currency(betrag);
        o.fBetrag_Fremd = Currency(betrag);
        o.SBuchvorgang_Nr(bv);
        o.SOP_Bearbeitung_Nr(bv == bvOhneZahlung ? opBildung : opAusgleich);
        o.SZahlungsstatus_Nr(zsGebucht);
        o.fFindIt = gruppe;
        findIt = std::max(findIt, gruppe);
        o.GetPB()->Insert();
        EXPECT_EQ(o.GetPB()->status(), 0);
    };
    opBewegung(ausgeglichen, aKunde[0], 100, 5, bvOhneZahlung);
    opBewegung(ausgeglichen, bKunde[0], -100, 5, bvZahlung);
    opBewegung(vonHand, aKunde[1], 200, 6, bvOhneZahlung);
    TBaseKontoBewegung zahlung;
    ASSERT_TRUE(ZFTLiesID(zahlung, bKunde[0]));
    zahlung.fVereinnahmt_OPH_ID = ausgeglichen;
    zahlung.GetPB()->Update();
    TBaseKontoBewegung anzahlung;
    ASSERT_TRUE(ZFTLiesID(anzahlung, aKunde[1]));
    anzahlung.fAkonto_OP_Header_ID = vonHand;
    anzahlung.GetPB()->Update();
    // a cost movement books a profit centre and a cost type
    const auto kostenObjekt = [](auto& r) {
        r.Init();
        r.SCode(QStringLiteral("1"));
        r.GetPB()->Insert();
        EXPECT_EQ(r.GetPB()->status(), 0);
    };
    TBaseProfitcenter pc;
    kostenObjekt(pc);
    TBaseKostenart art;
    kostenObjekt(art);
    TBaseKoreBewegung kosten;
    kosten.Init();
    kosten.fProfitcenter_ID = pc.fID;
    kosten.SProfitC_Code(pc.LCode());
    kosten.fKostenart_ID = art.fID;
    kosten.SKoart_Code(art.LCode());
    kosten.fJouHead_ID = a;
    kosten.fKontoBew_ID = aErloes[0];
    kosten.fWaehrung_1_ID = waehrung;
    kosten.SDatum(TDateTime::EncodeDate(2024, 3, 5));
    kosten.SBelegdatum(TDateTime::EncodeDate(2024, 3, 5));
    kosten.fBetrag = Currency(100);
    kosten.fBetrag_Euro = Currency(100);
    kosten.GetPB()->Insert();
    ASSERT_EQ(kosten.GetPB()->status(), 0);
    EndTransaction();

    MaerzZurueckLesen();
    if (HasFatalFailure())
        return;
    const auto kopie = [](const char* nr, int32_t alt) {
        const std::vector<int32_t> k =
            IDs<TBaseJournalHeader>([&](TBaseJournalHeader& h) { return h.LBelegnummer_Alt() == QLatin1String(nr) && h.fID != alt; });
        EXPECT_EQ(k.size(), 1u) << nr;
        return k.empty() ? 0 : k[0];
    };
    const int32_t neuA = kopie("R1", a), neuB = kopie("R2", b);
    std::map<int32_t, int32_t> neueBewegung;  // new account movement -> its document
    IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) {
        if (kb.fJouHead_ID == neuA || kb.fJouHead_ID == neuB)
            neueBewegung[kb.fID] = kb.fJouHead_ID;
        return false;
    });
    // The copies name the items their originals named, found by account, number and date.
    std::vector<std::pair<int32_t, int32_t>> verweise;  // (down-payment item, received-payment item)
    for (const auto& [id, beleg] : neueBewegung) {
        TBaseKontoBewegung kb;
        ASSERT_TRUE(ZFTLiesID(kb, id));
        if (kb.fAkonto_OP_Header_ID || kb.fVereinnahmt_OPH_ID)
            verweise.emplace_back(kb.fAkonto_OP_Header_ID, kb.fVereinnahmt_OPH_ID);
    }
    std::sort(verweise.begin(), verweise.end());
    EXPECT_EQ(verweise, (std::vector<std::pair<int32_t, int32_t>> {{0, ausgeglichen}, {vonHand, 0}}));
    std::map<int32_t, std::vector<int32_t>> gruppen;  // item -> groups of its new movements
    IDs<TBaseOPBewegung>([&](TBaseOPBewegung& o) {
        if (neueBewegung.count(o.fKontoBew_ID))
            gruppen[o.fOPHeader_ID].push_back(o.fFindIt);
        return false;
    });
    ASSERT_EQ(gruppen.size(), 2u) << "the items of the same account, number and date are joined, none made anew";
    ASSERT_EQ(gruppen[ausgeglichen].size(), 2u);
    EXPECT_EQ(gruppen[ausgeglichen][0], findIt + 1) << "a new group above the client's highest";
    EXPECT_EQ(gruppen[ausgeglichen][1], findIt + 1) << "invoice and payment stay in one group";
    EXPECT_EQ(gruppen[vonHand], std::vector<int32_t> {findIt + 2});
    EXPECT_EQ(IDs<TBaseOPHeader>([](TBaseOPHeader&) { return true; }).size(), 2u);
    TBaseOPHeader h;
    ASSERT_TRUE(ZFTLiesID(h, vonHand));
    EXPECT_FALSE(h.fBezahlt) << "counted from its movements, which do not settle it";
    // The invoice and its payment, with their copies, sum to nothing: the item counts as paid
    // although it was stored unpaid.
    TOPHeader bezahlt;
    ASSERT_TRUE(ZFTLiesID(bezahlt, ausgeglichen));
    EXPECT_TRUE(bezahlt.fBezahlt) << "counted from its movements, which settle it";
    EXPECT_TRUE(bezahlt.LSummeOffen()->CompareAllZero())
        << bezahlt.LSummeOffen()->InternBetragPri().ToDouble() << " " << bezahlt.LSummeOffen()->InternBetragEuro().ToDouble() << " "
        << bezahlt.LSummeOffen()->InternBetragF().ToDouble();
    std::vector<std::pair<int32_t, int32_t>> kostenKopien;
    IDs<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
        if (k.fJouHead_ID != a && k.fID != kosten.fID)
            kostenKopien.emplace_back(k.fJouHead_ID, neueBewegung.count(k.fKontoBew_ID) ? neueBewegung[k.fKontoBew_ID] : 0);
        return false;
    });
    EXPECT_EQ(kostenKopien, (std::vector<std::pair<int32_t, int32_t>> {{neuA, neuA}})) << "below the copy of its account movement";
}

// Open-item movements of a file join new groups of this client, one per source group, and tell
// their source IDs for the links; their item's paid state is computed anew.
TEST_F(ZFTDatei, ImportedOpenItemMovementsJoinNewGroupsAndTellTheirSourceIds)
{
    // The kind of a file that carries open-item movements on an item and a currency of this client.
    TImpExporterConfig c;
    TImpExporterTableConfig* t = Table(c, QStringLiteral("OPI"), TBaseOPBewegung().GetTable()->fName);
    for (const char* f : {"FindIt", "ID", "KontoBew2_ID", "OPHeader_ID", "Waehrung_1_ID", "Buchvorgang_Nr"})
        Field(*t, QString::fromLatin1(f), ieftData);
    glbImpExpConfigSecond = &c;
    c.RegisterAll();
    BeginTransaction();
    TBaseOPBewegung vorhanden;
    vorhanden.Init();
    vorhanden.fFindIt = 41;
    vorhanden.GetPB()->Insert();
    TBaseOPHeader h;
    h.Init();
    h.fKonto_ID = konten["2800"];
    h.SOP_Nummer(QStringLiteral("R-18"));
    h.GetPB()->Insert();
    EndTransaction();
    const QString kopf = QString::number(h.fID);
    const QString waehrungID = QString::number(waehrung);
    ZFTImportListenFreigeben();
    // An invoice and its payment share a group; the group and the kind of movement are unique.
    const auto importiere = [&](const char* findIt, const char* id, const char* kontoBew2, const char* vorgang) {
        TImpExporterOPBewegungBase ie(nullptr, dlmCreate, QStringLiteral("OPI"), 1);
        for (const QString& v : {QString::fromLatin1(findIt), QString::fromLatin1(id), QString::fromLatin1(kontoBew2), kopf, waehrungID,
                                 QString::fromLatin1(vorgang)})
            ie.DataLine.AddData(v);
        BeginTransaction();
        TImpExpObject r = ie.CreateRecord();
        EndTransaction();
        auto* op = dynamic_cast<TBaseOPBewegung*>(r.rec);
        EXPECT_NE(op, nullptr);
        const std::pair<int32_t, int32_t> neu = op ? std::pair {op->fID, op->fFindIt} : std::pair {0, 0};
        r.destroy();
        return neu;
    };
    const auto [id1, gruppe1] = importiere("7", "501", "0", "0");
    const auto [id2, gruppe2] = importiere("7", "502", "0", "1");
    const auto [id3, gruppe3] = importiere("8", "503", "900", "0");
    c.UnregisterAll();
    glbImpExpConfigSecond = nullptr;
    EXPECT_EQ(gruppe1, 42) << "one above the client's highest group";
    EXPECT_EQ(gruppe2, 42) << "the same source group, the same new one";
    EXPECT_EQ(gruppe3, 43);
    const TZFTImportListen& l = ZFTImportListen();
    EXPECT_EQ(l.fOPBew.value(501), id1);
    EXPECT_EQ(l.fOPBew.value(502), id2);
    EXPECT_EQ(l.fOPBew.value(503), id3);
    ASSERT_EQ(l.fOPKontoBew.size(), 3u);
    EXPECT_EQ(l.fOPKontoBew[2].fOPBewID, id3);
    EXPECT_EQ(l.fOPKontoBew[2].fKontoBewID, 900);
    ZFTImportListenFreigeben();
}

TEST_F(ZFTDatei, TheSelectionOfDocumentsFollowsRangeRebookingMarkCreationAndSingleDocument)
{
    const TDateTime jan = TDateTime::EncodeDate(2024, 1, 1), dez = TDateTime::EncodeDate(2024, 12, 31);
    const TDateTime null(NullDateTime);
    struct Fall {
        const char* name;
        TDateTime von, bis, ab;
        bool nurUmbuchungen, stammdaten;
        int32_t ZFTDatei::*einzeln;
        int32_t anzahl;
        int saetze;      // top-level records of the file
        int belegarten;  // document types among them
    } faelle[] = {
        {"an empty range writes only the version", TDateTime::EncodeDate(2023, 1, 1), TDateTime::EncodeDate(2023, 12, 31), null, false, true,
         nullptr, 0, 1, 0},
        {"rebookings only", jan, dez, null, true, true, nullptr, 1, 1 + 1 + 2 + 1, 1},
        {"created from March on", jan, dez, TDateTime::EncodeDate(2024, 3, 1), false, false, nullptr, 2, 1 + 2, 0},
        {"one document outside the range", TDateTime::EncodeDate(2023, 1, 1), TDateTime::EncodeDate(2023, 12, 31), null, false, true,
         &ZFTDatei::a, 1, 1 + 1 + 2 + 1, 1},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile::remove(datei);
        EXPECT_EQ(TBuchungsjahrKopie::ExportBuchungen(datei, f.von, f.bis, f.ab, f.nurUmbuchungen, f.stammdaten, f.einzeln ? this->*f.einzeln : -1),
                  f.anzahl);
        const QStringList s = Saetze();
        EXPECT_EQ(s.size(), f.saetze) << s.join(u',').toStdString();
        EXPECT_EQ(s.count(QStringLiteral("ZFT_Belegart")), f.belegarten);
        EXPECT_EQ(s.count(QStringLiteral("ZFT_Journal_Header")), f.anzahl);
    }
    // One document after another collects them all in one file.
    QFile::remove(datei);
    TBuchungsjahrKopie::ExportBuchungen(datei, jan, dez, null, false, true, a);
    TBuchungsjahrKopie::ExportBuchungen(datei, jan, dez, null, false, true, c);
    EXPECT_EQ(Saetze().count(QStringLiteral("ZFT_Journal_Header")), 2);
}

// Watches what a run reports to the wait window the program installed, and passes all of it on.
class TFortschrittProtokoll : public TWaitIndicator {
public:
    TFortschrittProtokoll() : fWeiter(&WaitIndicator()) { fVorher = SetWaitIndicator(this); }
    ~TFortschrittProtokoll() override { SetWaitIndicator(fVorher); }
    void Start() override { fWeiter->Start(); }
    void Stop() override { fWeiter->Stop(); }
    void Init(int64_t low, int64_t high, const QString& text) override
    {
        bereiche.push_back({low, high, text});
        fWeiter->Init(low, high, text);
    }
    void Info(int64_t position, const QString& text) override
    {
        positionen.push_back({position, text});
        fWeiter->Info(position, text);
    }
    void InfoLazy(const QString& text, int64_t position) override { fWeiter->InfoLazy(text, position); }
    void EnableAbort() override { fWeiter->EnableAbort(); }
    void SetBusyCursor() override { fWeiter->SetBusyCursor(); }
    void RestoreCursor() override { fWeiter->RestoreCursor(); }

    struct Bereich {
        int64_t von, bis;
        QString text;
    };
    std::vector<Bereich> bereiche;
    std::vector<std::pair<int64_t, QString>> positionen;

private:
    TWaitIndicator* fWeiter;
    TWaitIndicator* fVorher = nullptr;
};

// The export's progress runs from the index position of the year's first header to that of its
// last, headers of other years outside the range, and moves forward every 50 headers.
TEST_F(ZFTMenue, TheExportProgressFollowsTheIndexPositionsOfTheRangesHeaders)
{
    BeginTransaction();
    Beleg(er, TDateTime::EncodeDate(2023, 12, 15), "V1", 1, "4000", "2800", TDateTime::EncodeDate(2023, 12, 15));
    Beleg(er, TDateTime::EncodeDate(2025, 1, 10), "N1", 1, "4000", "2800", TDateTime::EncodeDate(2025, 1, 10));
    for (int i = 0; i < 110; ++i)
        Beleg(ub, TDateTime::EncodeDate(2024, 4, 1 + i % 28), QByteArray("U").append(QByteArray::number(i + 2)).constData(), 1, "7000",
              "2800", TDateTime::EncodeDate(2024, 6, 1));
    EndTransaction();

    TFortschrittProtokoll protokoll;
    ui.services.ExpectFileDialog(datei).ExpectMessage(QStringLiteral("Es wurden 111 Buchungen exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportUmbuchungen");

    const QString text = QStringLiteral("Buchungen...");
    const auto bereich = std::find_if(protokoll.bereiche.begin(), protokoll.bereiche.end(), [&](const auto& b) { return b.text == text; });
    ASSERT_NE(bereich, protokoll.bereiche.end());
    EXPECT_GT(bereich->von, 0) << "a header of 2023 comes first in the index";
    EXPECT_LT(bereich->bis, 10000) << "a header of 2025 comes last";
    EXPECT_LT(bereich->von, bereich->bis);
    std::vector<int64_t> schritte;
    for (const auto& [position, t] : protokoll.positionen)
        if (t == text)
            schritte.push_back(position);
    ASSERT_EQ(schritte.size(), 2u) << "113 headers of 2024 walked, one step every 50";
    EXPECT_GT(schritte[0], bereich->von);
    EXPECT_LT(schritte[0], schritte[1]);
    EXPECT_LE(schritte[1], bereich->bis);
}

// The service entry "AFA JouHead KontoBew Löschen" runs the clean-up in one transaction.
TEST_F(ZFTMenue, AssetsLoseOnlyTheLinksWhoseRecordIsGone)
{
    const std::vector<int32_t> vonA = IDs<TBaseKontoBewegung>([&](TBaseKontoBewegung& kb) { return kb.fJouHead_ID == a; });
    ASSERT_FALSE(vonA.empty());
    BeginTransaction();
    auto anlage = [](const char* konto, int32_t kopf, int32_t bewegung) {
        TBaseAnlagegut g;
        g.Init();
        g.SSachkonto_Ktonr(QString::fromLatin1(konto));
        g.fCode = QString::fromLatin1(konto).toInt();
        g.SInventarnummer(QString::fromLatin1(konto));
        g.SMatchCode(QString::fromLatin1(konto));
        g.fJouHead_ID = kopf;
        g.fKontoBew_ID = bewegung;
        g.GetPB()->Insert();
        EXPECT_EQ(g.GetPB()->status(), 0);
        return int32_t(g.fID);
    };
    const int32_t ohneKopf = anlage("0410", c, vonA[0]);
    const int32_t beide = anlage("0420", a, vonA[0]);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(c);
    h.GetPB()->Curr();
    h.GetPB()->Remove();
    ASSERT_EQ(h.GetPB()->status(), 0);
    EndTransaction();

    MenueEintragWaehlen("Intern|korrekturprogramme3", "miInternAFAJouHeadKontoBewLschen");
    EXPECT_FALSE(TransactionActive()) << "none left open";
    struct Fall {
        int32_t anlage, kopf, bewegung;
    } faelle[] = {{ohneKopf, 0, vonA[0]}, {beide, a, vonA[0]}};
    for (const Fall& f : faelle) {
        TBaseAnlagegut g;
        g.GetPB()->SetStatusFilter({4});
        g.SetKeyID(f.anlage);
        g.GetPB()->Curr();
        ASSERT_EQ(g.GetPB()->status(), 0);
        EXPECT_EQ(g.fJouHead_ID, f.kopf);
        EXPECT_EQ(g.fKontoBew_ID, f.bewegung);
    }
}

// "Suchbegriffe" in the service menu opens the account search over every kind of account beside
// the other windows; the search word typed and Enter move the list to it, and the entry chosen
// again brings the same window to the front.
TEST_F(ZFTMenue, TheSearchWordsEntryOpensTheAccountSearchOverAllAccounts)
{
    // The log-in of the start is past: showing the window starts nothing.
    SetShellState(ssRunning);
    main->show();
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    MenueEintragWaehlen("Intern|Journal", "miAlleKonten");
    auto* b = qobject_cast<TfmKontoSucheB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmKontoSucheB>()));
    ASSERT_NE(b, nullptr) << "a child window of the main window";
    EXPECT_EQ(b->FormStyle(), fsMDIChild);
    EXPECT_EQ(b->FuerKontoArt(), 255) << "no restriction to one kind";
    EXPECT_EQ(b->windowTitle(), QStringLiteral("SuchBegriffe"));
    // The window goes before the client closes, also when a check fails.
    const auto schliessen = qScopeGuard([b] {
        b->close();
        QApplication::processEvents();
    });
    ASSERT_EQ(QApplication::focusWidget(), b->edSuchWort) << "the search word takes the keys";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7000"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), b->edSuchWort) << "Enter stays in the search word";
    auto* s = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->LKtonr().trimmed(), QStringLiteral("7000"));
    EXPECT_EQ(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmKontoSucheB>()), b) << "still open after Enter";

    MenueEintragWaehlen("Intern|Journal", "miAlleKonten");
    int offen = 0;
    for (QMdiSubWindow* w : main->MdiClient()->subWindowList())
        offen += qobject_cast<TfmKontoSucheB*>(w->widget()) ? 1 : 0;
    EXPECT_EQ(offen, 1) << "the open search is brought to the front, not opened twice";
}

namespace {

// The copy of fiscal years from the main menu: client 7 with the years 2023 to 2025, bookings in
// each and opening balances, and client 8 whose folder does not exist yet.
class BuchungsjahrKopieMenue : public ZFTMenue {
protected:
    // The log-in the quick backup asks for when it opens the databases again.
    static void NeuAnmelden(TFormBase* f)
    {
        auto* a = static_cast<TfmAnmeldung*>(f);
        QApplication::setActiveWindow(a);
        for (auto [edit, text] : {std::pair<QLineEdit*, const char*> {a->edAnmeldename, "ADMIN"},
                                  {a->edPasswort, "admin-passwort"}, {a->edMandant, "8"}}) {
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, QString::fromLatin1(text));
        }
        QTest::keyClick(a->edMandant, Qt::Key_F12);
    }

    void SetUp() override
    {
        ZFTMenue::SetUp();
        // The copy closes and reopens the client: no record of it may be held across.
        AktBuchungsJahr = jahrVorher;
        aktJahr.reset();
        BeginTransaction();
        for (const int j : {2023, 2025})
            jahre[j] = Buchungsjahr(j);
        jahre[2024] = jahr;
        Beleg(er, TDateTime::EncodeDate(2023, 12, 15), "V1", 2, "4000", "2800", TDateTime::EncodeDate(2023, 12, 15));
        Beleg(er, TDateTime::EncodeDate(2025, 1, 10), "N1", 1, "7000", "4000", TDateTime::EncodeDate(2025, 1, 10));
        // Dated before the range, with a cost movement inside it.
        TBaseJournalHeader frueh;
        frueh.Init();
        frueh.SJournalart_Nr(jaFibu);
        frueh.fBelegart_ID = er;
        frueh.SBelegdatum(TDateTime::EncodeDate(2022, 12, 20));
        frueh.GetPB()->Insert();
        ASSERT_EQ(frueh.GetPB()->status(), 0);
        kostenKopf = frueh.fID;
        TBaseKoreBewegung ko;
        ko.Init();
        ko.fJouHead_ID = frueh.fID;
        ko.fKontoBew_ID = 4711;
        ko.SDatum(TDateTime::EncodeDate(2023, 1, 5));
        ko.fBetrag = Currency(40);
        ko.GetPB()->Insert();
        ASSERT_EQ(ko.GetPB()->status(), 0);
        // Cash-basis invoices of several kinds on customer, vendor and GL accounts, in the
        // range and after it; the amount tells them apart.
        for (const auto& [j, kontoart, art, betrag] : {std::tuple {2024, kaKundenkonto, faRechnung, 2024},
                                                       std::tuple {2023, kaLieferantenkonto, faLieferschein, 2023},
                                                       std::tuple {2024, kaSachkonto, faKeine, 24},
                                                       std::tuple {2025, kaKundenkonto, faRechnung, 2025},
                                                       std::tuple {2025, kaSachkonto, faAuftrag, 25}}) {
            TBaseEAOPHeader r;
            r.Init();
            r.SDatum(TDateTime::EncodeDate(j, 2, 1));
            r.SKontoart_Nr(kontoart);
            r.SArt_Nr(art);
            r.GetPB()->Insert();
            ASSERT_EQ(r.GetPB()->status(), 0);
            rechnungen[betrag] = r.fID;
            TBaseEAOPBewegung p;
            p.Init();
            p.fEAOPHeader_ID = r.fID;
            p.SBelegdatum(TDateTime::EncodeDate(j, 2, 1));
            p.fNetto_Einzel = Currency(betrag);
            p.GetPB()->Insert();
            ASSERT_EQ(p.GetPB()->status(), 0);
        }
        Eroeffnung(jahre[2023], "2800", Currency(-300));
        Eroeffnung(jahre[2024], "4000", Currency(500));
        Eroeffnung(jahre[2025], "7000", Currency(70));
        EndTransaction();
        Mandant(8, "KOPIE", "FBDaten\\008\\");
        quelle = tmp.file(QStringLiteral("inst/FBDaten/007")) + u'/';
        ziel = tmp.file(QStringLiteral("inst/FBDaten/008")) + u'/';
    }
    void Eroeffnung(int32_t jahrID, const char* konto, Currency eb)
    {
        TBaseSaldoJahr s;
        s.Init();
        s.fBuchungsjahr_ID = jahrID;
        s.fKonto_ID = konten[konto];
        s.fWaehrung_1_ID = waehrung;
        s.fEB = eb;
        s.fEB_Euro = eb;
        s.GetPB()->Insert();
        ASSERT_EQ(s.GetPB()->status(), 0);
    }
    // A posted or proposed movement of an open item: a positive amount forms the item, a
    // negative one settles it.
    int32_t PostenBewegung(int32_t kopf, TDateTime datum, TZahlungstatus status, int betrag, int32_t findIt, int32_t kontoBew,
                           int32_t partner = 0) const
    {
        TOPBewegung m;
        m.Init();
        m.fOPHeader_ID = kopf;
        m.fKontoBew_ID = kontoBew;
        m.SBelegdatum(datum);
        m.SZahlungsstatus_Nr(status);
        m.SBuchvorgang_Nr(betrag > 0 ? bvOhneZahlung : bvZahlung);
        m.SOP_Bearbeitung_Nr(betrag > 0 ? opBildung : opAusgleich);
        m.fWaehrung_1_ID = waehrung;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fBetrag = Currency(betrag);
        m.fBetrag_Euro = Currency(betrag);
        m.fFindIt = findIt;
        m.fUmbuchungs_OPBew_ID = partner;
        m.GetPB()->Insert();
        EXPECT_EQ(m.GetPB()->status(), 0);
        return m.fID;
    }
    static void Mandant(int code, const char* name, const char* ordner)
    {
        DFibuKl::TMandant m;
        m.Init();
        m.fCode = code;
        m.SMatchcode(QString::fromLatin1(name));
        m.SOrdner(QString::fromLatin1(ordner));
        m.GetPB()->Insert();
        ASSERT_EQ(m.GetPB()->status(), 0);
    }

    // The trial balance of the open client, worked out from its own records: per fiscal year and
    // account the opening balance, the debit and the credit sum (raw cents); movements outside
    // every fiscal year under year 0.
    using TSaldenliste = std::map<std::pair<int, QString>, std::array<int64_t, 3>>;
    static TSaldenliste Saldenliste()
    {
        std::map<int32_t, std::pair<TDateTime, TDateTime>> bereiche;
        std::map<int32_t, int> jahrNr;
        {
            TBaseBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
                bereiche[bj.fID] = {bj.LVon_Datum(), bj.LBis_Datum()};
                jahrNr[bj.fID] = bj.LBis_Datum().ToDate().year();
            }
        }
        const auto ktonr = [](int32_t id) {
            TBaseKonto k;
            k.GetPB()->SetStatusFilter({4});
            k.SetKeyKonto_ID(id);
            k.GetPB()->Curr();
            return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QStringLiteral("?%1").arg(id);
        };
        TSaldenliste r;
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            r[{jahrNr.count(s.fBuchungsjahr_ID) ? jahrNr[s.fBuchungsjahr_ID] : 0, ktonr(s.fKonto_ID)}][0] += Currency(s.fEB).Raw();
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            int j = 0;
            for (const auto& [id, b] : bereiche)
                if (kb.LBelegdatum() >= b.first && kb.LBelegdatum() <= b.second)
                    j = jahrNr[id];
            r[{j, ktonr(kb.fKonto_ID)}][kb.fSollbuchung ? 1 : 2] += Currency(kb.fNetto_KB).Raw() + Currency(kb.fMwst_KB).Raw();
        }
        return r;
    }
    // What f finds in client code, opened in folder as the program opens a client; client 7 is
    // open again afterwards.
    template <class F>
    auto ImMandanten(int code, const QString& ordner, F f)
    {
        DFibuKl::TMandant m, sieben;
        for (auto [rec, c] : {std::pair<DFibuKl::TMandant*, int> {&m, code}, {&sieben, 7}}) {
            rec->GetPB()->SetStatusFilter({4});
            rec->SetKeyCode(c);
            rec->GetPB()->Get(5);
        }
        ShellHooks().MandantSchliessen();
        FibuInfo->SMandant(&m);
        ShellHooks().MandantOeffnen(ordner);
        const auto zurueck = qScopeGuard([&] {
            ShellHooks().MandantSchliessen();
            FibuInfo->SMandant(&sieben);
            ShellHooks().MandantOeffnen(quelle);
        });
        return f();
    }
    static void Taste(Qt::Key taste)
    {
        QWidget* ziel = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(ziel, nullptr);
        QTest::keyClick(ziel, taste);
    }
    // F4 in a year edit opens the list of fiscal years; Enter takes the year ending in the given
    // one.
    void JahrWaehlen(TMkSpeedEdit* edit, int jahr)
    {
        ui.services.ExpectModalFirst(QStringLiteral("fmBuchungsjahrB"), [jahr](TFormBase* f) {
            auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
            ASSERT_NE(l, nullptr);
            for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                if (l->lvData->topLevelItem(i)->text(1).contains(QStringLiteral("31.12.%1").arg(jahr)))
                    l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
            QTest::keyClick(l->lvData, Qt::Key_Return);
        });
        QTest::keyClick(edit, Qt::Key_F4);
        EXPECT_EQ(edit->text(), QStringLiteral("01.01.%1 - 31.12.%1").arg(jahr));
        ZurueckInsFeld(edit);
    }
    // The dialog as it opens, on the first year: both years chosen in the list.
    void JahreWaehlen(TfmBuchungsjahrKopieD* d, int von, int bis)
    {
        QApplication::setActiveWindow(d);
        ASSERT_EQ(QApplication::focusWidget(), d->edVonBuchungsjahr);
        JahrWaehlen(d->edVonBuchungsjahr, von);
        d->edBisBuchungsjahr->setFocus();
        JahrWaehlen(d->edBisBuchungsjahr, bis);
    }
    // The offscreen platform gives the dialog no focus back when a list over it closes.
    static void ZurueckInsFeld(QWidget* edit)
    {
        QApplication::setActiveWindow(edit->window());
        edit->setFocus();
        QApplication::processEvents();
    }
    // The dialog filled by keys: the years from the oldest on (0 is 2023) chosen in the list of
    // years, the target client's number, then F12.
    TScriptedUiServices::TModalDriver Dialog(int von, int bis, const char* mandant, std::function<void(TfmBuchungsjahrKopieD*)> danach = {})
    {
        return [=, this](TFormBase* form) {
            auto* d = static_cast<TfmBuchungsjahrKopieD*>(form);
            QApplication::setActiveWindow(d);
            d->edVonBuchungsjahr->setFocus();
            QApplication::processEvents();
            for (auto [edit, n] : {std::pair<TMkSpeedEdit*, int> {d->edVonBuchungsjahr, von}, {d->edBisBuchungsjahr, bis}}) {
                ASSERT_EQ(QApplication::focusWidget(), edit);
                JahrWaehlen(edit, 2023 + n);
                Taste(Qt::Key_Tab);
            }
            ASSERT_EQ(QApplication::focusWidget(), d->edMandantCode);
            QTest::keyClicks(d->edMandantCode, QString::fromLatin1(mandant));
            if (danach)
                danach(d);
            Taste(Qt::Key_F12);
        };
    }
    // Only the personal accounts the copied data names come along.
    static void NurKontenMitBewegungen(TfmBuchungsjahrKopieD* d)
    {
        d->rbKontenMitBewegungen->setFocus();
        QTest::keyClick(d->rbKontenMitBewegungen, Qt::Key_Space);
        EXPECT_TRUE(d->rbKontenMitBewegungen->isChecked());
    }

    std::map<int, int32_t> jahre;
    int32_t kostenKopf = 0;
    std::map<int, int32_t> rechnungen;  // by the amount of their movement
    QString quelle, ziel;
};

// The records of T as (key, link) pairs: key by default the ID, link the field that ties the
// record to its owner.
template <class T, class V, class K = decltype(&T::fID)>
std::set<std::pair<int32_t, int32_t>> Verknuepft(V link, K key = &T::fID)
{
    std::set<std::pair<int32_t, int32_t>> r;
    T rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
        r.insert({rec.*key, rec.*link});
    return r;
}

std::set<std::pair<int32_t, int32_t>> Von(const std::set<std::pair<int32_t, int32_t>>& alle, const std::set<int32_t>& besitzer)
{
    std::set<std::pair<int32_t, int32_t>> r;
    for (const auto& e : alle)
        if (besitzer.count(e.second))
            r.insert(e);
    return r;
}

// Inserts a record of T that fill has set up; its ID (0 for a table without one).
template <class T, class F>
int32_t Neu(F fill)
{
    T rec;
    rec.Init();
    fill(rec);
    rec.GetPB()->Insert();
    EXPECT_EQ(rec.GetPB()->status(), 0) << T::StaticClass()->ClassName().toStdString();
    if constexpr (requires { rec.fID; })
        return rec.fID;
    else
        return 0;
}

} // namespace

// An item whose last movement goes takes the payment-run details that still name it along,
// through the details' own class: the line of the run stays, the item leaves its deletion mark.
TEST_F(Verdrahtung, AnItemWhoseLastMovementGoesTakesThePaymentRunDetailsThatNameItAlong)
{
    Erzeugen();
    MandantOeffnen();
    int32_t waehrung = 0, posten = 0, bewegung = 0, zeile = 0, detail = 0;
    RunInTransaction([&] {
        waehrung = Neu<TBaseWaehrung>([](TBaseWaehrung& w) {
            w.fCode = 901;
            w.SBezeichnung(QStringLiteral("EUR"));
            w.fEU_Waehrung = true;
            w.fEurokurs = 1.0;
            w.fAnkaufskurs = w.fVerkaufskurs = 1.0;
            w.SFaktor_Nr(wfEins);
        });
        const int32_t konto = Neu<TBaseKonto>([](TBaseKonto& k) {
            k.SKtonr(QStringLiteral("2899"));
            k.SKontoart_Nr(kaSachkonto);
        });
        TOPHeader h;
        h.Init();
        h.fKonto_ID = konto;
        h.SKontoart_Nr(kaSachkonto);
        h.SOP_Nummer(QStringLiteral("R1"));
        h.SOP_Datum(TDateTime::EncodeDate(2024, 3, 1));
        h.fWaehrung_ID = waehrung;
        h.GetPB()->Insert();
        posten = h.fID;
        TOPBewegung b;
        b.Init();
        b.fOPHeader_ID = posten;
        b.fWaehrung_1_ID = waehrung;
        b.SWaehrung_Auto_Nr(aeNicht);
        b.fBetrag = b.fBetrag_Euro = b.fBetrag_Fremd = Currency(100);
        b.SBuchvorgang_Nr(bvOhneZahlung);
        b.SOP_Bearbeitung_Nr(opBildung);
        b.SZahlungsstatus_Nr(zsGebucht);
        b.SBelegnummer(QStringLiteral("R1"));
        b.SBelegdatum(TDateTime::EncodeDate(2024, 3, 1));
        b.fFindIt = 1;
        b.GetPB()->Insert();
        bewegung = b.fID;
        const int32_t lauf = Neu<TBaseZahlungsverkehr>([](TBaseZahlungsverkehr& v) {
            v.SBezeichnung(QStringLiteral("L1"));
            v.fFindIt = 1;
        });
        zeile = Neu<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) {
            z.fZahlungsverkehr_ID = lauf;
            z.fKonto_ID = konto;
        });
        detail = Neu<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = zeile;
            d.fOP_Header_ID = posten;
        });
    });
    TOPBewegung b;
    b.SetKeyID(bewegung);
    b.GetPB()->Curr();
    ASSERT_EQ(b.GetPB()->status(), 0);
    ASSERT_NO_THROW(RunInTransaction([&] { b.GetPB()->Remove(); }));
    const auto gibt = []<class R>(R&& r, int32_t id) {
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    };
    EXPECT_FALSE(gibt(TBaseOPHeader(), posten));
    EXPECT_FALSE(gibt(TBaseZahlungsZeileDetail(), detail));
    EXPECT_TRUE(gibt(TBaseZahlungsverkehrZeile(), zeile));
    TBaseGeloeschteDaten marke;
    marke.GetPB()->SetStatusFilter({4});
    marke.SetKeyDatensatztypDatensatzID(gdtOP_Header, posten);
    marke.GetPB()->Curr();
    EXPECT_EQ(marke.GetPB()->status(), 0);
    EXPECT_EQ(TransactionCount(), 0);
}

// The fixed-asset transfer file: the company record, the categories and the group trees first,
// then each chain of rebooked assets from its last successor back to its first asset, counted
// once; an additional investment travels inside its main asset. Reading such a file is refused
// as a whole until the fixed-asset import is there.
TEST_F(ZFTMenue, TheFixedAssetsGoOutChainByChainLastSuccessorFirst)
{
    BeginTransaction();
    const int32_t kategorie = Neu<TBaseAFAKategorie>([](TBaseAFAKategorie& k) {
        k.fCode = 1;
        k.SBezeichnung(QStringLiteral("UGB"));
    });
    const int32_t wurzel = Neu<TBaseAnlageGruppe>([](TBaseAnlageGruppe& g) {
        g.fCode = 1;
        g.SBezeichnung(QStringLiteral("Alle"));
    });
    Neu<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
        g.fCode = 7;
        g.SBezeichnung(QStringLiteral("Maschinen"));
        g.fVorgaenger_ID = wurzel;
    });
    const auto anlage = [](const char* konto, int32_t vorgaenger, int32_t haupt = 0) {
        return Neu<TBaseAnlagegut>([&](TBaseAnlagegut& g) {
            g.SSachkonto_Ktonr(QString::fromLatin1(konto));
            g.fCode = QString::fromLatin1(konto).toInt();
            g.fAnlagegut_UID = g.fCode;
            g.SInventarnummer(QString::fromLatin1(konto));
            g.SMatchCode(QString::fromLatin1(konto));
            g.SBezeichnung1(QStringLiteral("Anlage ") + QString::fromLatin1(konto));
            g.fVorgaenger_ID = vorgaenger;
            g.fUmgebucht = vorgaenger != 0;
            g.fHauptanlagegut_ID = haupt;
            g.fZusatzinvestition = haupt != 0;
            g.fZusatzinv_Nummer = haupt != 0 ? 1 : 0;
        });
    };
    const int32_t a = anlage("0410", 0);
    const int32_t b = anlage("0420", a);
    anlage("0430", b);
    const int32_t d = anlage("0440", 0);
    anlage("0441", 0, d);
    Neu<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& k) {
        k.fAnlagegut_ID = a;
        k.fAFA_Kategorie_ID = kategorie;
    });
    EndTransaction();

    const QString zat = QFileInfo(datei).absolutePath() + QStringLiteral("/Anlagen");
    ui.services.ExpectFileDialog(zat).ExpectMessage(QStringLiteral("Es wurden 2 Anlagegüter exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportAnlagegueterfuerVeltaraAfa");
    EXPECT_EQ(ui.services.Pending(), 0);

    // Each line as its depth, data name and first value.
    QFile f(zat + QStringLiteral(".zat"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "a name without extension gets \".zat\"";
    QStringList zeilen;
    for (const QByteArray& zeile : f.readAll().split('\n')) {
        const QList<QByteArray> teile = zeile.trimmed().split('\xab');
        if (teile.size() > 3)
            zeilen << QString::fromLatin1(teile[0] + ' ' + teile[1].mid(1) + ' ' + teile[3].mid(1));
    }
    const auto oben = [&] {
        QStringList r;
        for (const QString& z : zeilen)
            if (z.startsWith(QStringLiteral("1 ")))
                r << z.mid(2);
        return r;
    }();
    ASSERT_EQ(oben.size(), 7) << zeilen.join(u'\n').toStdString();
    EXPECT_TRUE(oben[0].startsWith(QStringLiteral("ZAT_Firmenstamm "))) << oben[0].toStdString();
    EXPECT_EQ(oben[1], QStringLiteral("ZAT_Stamm_Kategorie 1"));
    EXPECT_EQ(oben[2], QStringLiteral("ZAT_Stamm_Gruppe 1")) << "only the group without predecessor at the top";
    EXPECT_EQ(oben.mid(3), (QStringList {QStringLiteral("ZAT_Anlagegut 0430"), QStringLiteral("ZAT_Anlagegut 0420"),
                                         QStringLiteral("ZAT_Anlagegut 0410"), QStringLiteral("ZAT_Anlagegut 0440")}));
    EXPECT_EQ(zeilen.filter(QStringLiteral("2 ZAT_Gruppe ")).size(), 1) << "the subgroup inside its group";
    EXPECT_TRUE(zeilen.contains(QStringLiteral("2 ZAT_Zusatzinvestition 0441"))) << "the additional investment inside its main asset";
    EXPECT_EQ(zeilen.filter(QStringLiteral("ZAT_Anlagegut_Kateg")).size(), 1) << "A's category record inside A";

    // Read back into the same client, every asset of the file is found and kept as it is.
    TBuchungsjahrKopie::ImportBuchungen(zat + QStringLiteral(".zat"));
    EXPECT_EQ(IDs<TBaseAnlagegut>([](TBaseAnlagegut&) { return true; }).size(), 5u);
    EXPECT_EQ(IDs<TBaseAFAKategorie>([](TBaseAFAKategorie&) { return true; }).size(), 1u);
    EXPECT_EQ(IDs<TBaseAnlageGruppe>([](TBaseAnlageGruppe&) { return true; }).size(), 2u);
    EXPECT_FALSE(TransactionActive());
}

namespace {

// A fixed-asset register of client 7 and the fresh client 8 it goes to through a transfer file.
class AnlagenTransfer : public BuchungsjahrKopieMenue {
protected:
    void SetUp() override
    {
        BuchungsjahrKopieMenue::SetUp();
        qktest::MandantTestDb::Kopiere(ziel);
        SetBuildCount(ziel, DMandant::Unit().build);
        zat = QFileInfo(datei).absolutePath() + QStringLiteral("/FBAf0007.zat");
    }
    static Currency Cent(int64_t cent) { return Currency::FromRaw(cent * Currency::Scale / 100); }
    static int32_t Sachkonto(const char* nr)
    {
        TSachkonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SBezeichnung(QStringLiteral("Anlagen ") + QString::fromLatin1(nr));
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    // A chain A -> B -> C rebooked from account to account, an asset D with two additional
    // investments, two categories, a group tree of three levels, and values in cents on them.
    void RegisterAnlegen()
    {
        BeginTransaction();
        std::map<int, int32_t> kategorie;
        for (const auto& [code, name] : {std::pair {1, "UGB"}, std::pair {2, "Steuer"}})
            kategorie[code] = Neu<TBaseAFAKategorie>([&](TBaseAFAKategorie& k) {
                k.fCode = code;
                k.SBezeichnung(QString::fromLatin1(name));
            });
        int32_t vorgaenger = 0;
        for (const auto& [code, name] : {std::pair {1, "Alle"}, std::pair {7, "Maschinen"}, std::pair {9, "Pressen"}})
            vorgaenger = Neu<TBaseAnlageGruppe>([&](TBaseAnlageGruppe& g) {
                g.fCode = code;
                g.SBezeichnung(QString::fromLatin1(name));
                g.fVorgaenger_ID = vorgaenger;
            });
        Neu<TBaseAnlageGruppe>([](TBaseAnlageGruppe& g) {
            g.fCode = 2;
            g.SBezeichnung(QStringLiteral("Brandabschnitt"));
        });
        std::map<QString, int32_t> sachkonten;
        const auto anlage = [&](const char* konto, int32_t code, int32_t vorg, int32_t uid, int32_t haupt = 0, int32_t nummer = 0) {
            const int32_t sk = sachkonten[QString::fromLatin1(konto)] = Sachkonto(konto);
            return Neu<TBaseAnlagegut>([&](TBaseAnlagegut& g) {
                g.SSachkonto_Ktonr(QString::fromLatin1(konto));
                g.fSachkonto_ID = sk;
                g.fCode = code;
                g.fAnlagegut_UID = uid;
                g.SInventarnummer(QStringLiteral("%1-%2-%3").arg(QString::fromLatin1(konto)).arg(code).arg(nummer));
                g.SBezeichnung1(QStringLiteral("Anlage %1/%2/%3").arg(QString::fromLatin1(konto)).arg(code).arg(nummer));
                g.SAnschaffungsdatum(TDateTime::EncodeDate(2024, 2, 1));
                g.fVorgaenger_ID = vorg;
                g.fUmgebucht = vorg != 0;
                g.fHauptanlagegut_ID = haupt;
                g.fZusatzinvestition = haupt != 0;
                g.fZusatzinv_Nummer = nummer;
            });
        };
        const auto kateg = [&](int32_t anlageID, int code, Currency wert) {
            return Neu<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& k) {
                k.fAnlagegut_ID = anlageID;
                k.fAFA_Kategorie_ID = kategorie[code];
                k.fAnschaffungswert_1 = wert;
                k.fGesamtNutzungsdauer = Currency(8);
            });
        };
        const int32_t a = anlage("0410", 3, 0, 7);
        const int32_t b = anlage("0420", 3, a, 7);
        const int32_t c = anlage("0430", 3, b, 7);
        const int32_t d = anlage("0440", 5, 0, 8);
        // the additional investments stand on their main asset's account
        const auto zusatz = [&](int32_t nummer, int32_t uid) {
            return Neu<TBaseAnlagegut>([&](TBaseAnlagegut& g) {
                g.SSachkonto_Ktonr(QStringLiteral("0440"));
                g.fSachkonto_ID = sachkonten[QStringLiteral("0440")];
                g.fCode = 5;
                g.fAnlagegut_UID = uid;
                g.SBezeichnung1(QStringLiteral("Zusatz %1").arg(nummer));
                g.fHauptanlagegut_ID = d;
                g.fZusatzinvestition = true;
                g.fZusatzinv_Nummer = nummer;
            });
        };
        const int32_t d1 = zusatz(1, 9);
        const int32_t d2 = zusatz(2, 10);
        const int32_t ka = kateg(a, 1, Cent(123456));
        kateg(a, 2, Cent(100001));
        kateg(c, 1, Cent(99));
        kateg(d, 1, Cent(500000));
        kateg(d1, 1, Cent(30033));
        const int32_t kd2 = kateg(d2, 1, Cent(40044));
        Neu<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& m) {
            m.fAnlagegut_Kateg_ID = ka;
            m.fBuchungsjahr_ID = jahr;
            m.fAnlagewert_Anfang_1 = Cent(123456);
            m.fBuchwert_Anfang_1 = Cent(98765);
        });
        Neu<TBaseTeilwertAbgang>([&](TBaseTeilwertAbgang& t) {
            t.fAnlagegut_Kateg_ID = ka;
            t.fCode = 1;
            t.SBezeichnung(QStringLiteral("Teilabgang"));
            t.fBetrag_1 = Cent(10010);
            t.fAnlagegut_UID = 7;
            t.fAFA_Kategorie_ID = kategorie[1];
        });
        Neu<TBaseStilleRuecklage>([&](TBaseStilleRuecklage& r) {
            r.fAnlagegut_Kateg_ID = ka;
            r.fCode = 1;
            r.fBetrag_1 = Cent(2002);
        });
        Neu<TBaseSubvention>([&](TBaseSubvention& r) {
            r.fAnlagegut_Kateg_ID = kd2;
            r.fCode = 1;
            r.fBetrag_1 = Cent(5005);
            r.fAnlagegut_UID = 10;
            r.fAFA_Kategorie_ID = kategorie[1];
        });
        Neu<TBaseAnlagegutKst>([&](TBaseAnlagegutKst& k) {
            k.fAnlagegut_ID = d;
            k.fWert = Currency(60);
        });
        EndTransaction();
    }

    // The register of the open client in the terms of its own keys (no record IDs): every asset
    // with its account, predecessor, main asset and whether it carries its chain's number, the
    // categories, groups, values and dependent records to the cent.
    static std::set<QString> Register()
    {
        struct TAnlage {
            QString schluessel, bezeichnung;
            int32_t fVorgaenger_ID = 0, fHauptanlagegut_ID = 0, fSachkonto_ID = 0, fAnlagegut_UID = 0;
            bool fUmgebucht = false;
        };
        std::map<int32_t, TAnlage> anlagen;
        {
            TBaseAnlagegut a;
            a.GetPB()->SetStatusFilter({4, 9});
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
                anlagen[a.fID] = {QStringLiteral("%1/%2/%3").arg(a.LSachkonto_Ktonr().trimmed()).arg(a.fCode).arg(a.fZusatzinv_Nummer),
                                  a.LBezeichnung1().trimmed(), a.fVorgaenger_ID, a.fHauptanlagegut_ID, a.fSachkonto_ID,
                                  a.fAnlagegut_UID, bool(a.fUmgebucht)};
        }
        const auto schluessel = [&](int32_t id) { return anlagen.count(id) ? anlagen[id].schluessel : QStringLiteral("-"); };
        const auto erste = [&](int32_t id) {
            for (int n = 0; n < 100 && anlagen.count(id) && anlagen[id].fVorgaenger_ID != 0; ++n)
                id = anlagen[id].fVorgaenger_ID;
            return id;
        };
        std::map<int32_t, QString> kategorieCode, kontoNr, gruppe;
        {
            TBaseAFAKategorie k;
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                kategorieCode[k.fID] = QString::number(k.fCode);
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                kontoNr[s.fID] = s.LKtonr().trimmed();
        }
        std::set<QString> r;
        for (auto& [id, a] : anlagen)
            r.insert(QStringLiteral("Anlage %1 %2 konto=%3 vorg=%4 haupt=%5 umgebucht=%6 nummerDerKette=%7")
                         .arg(schluessel(id), a.bezeichnung, kontoNr[a.fSachkonto_ID], schluessel(a.fVorgaenger_ID),
                              schluessel(a.fHauptanlagegut_ID))
                         .arg(a.fUmgebucht)
                         .arg(a.fAnlagegut_UID == anlagen[erste(id)].fAnlagegut_UID));
        {
            TBaseAnlageGruppe g;
            g.GetPB()->SetStatusFilter({4, 9});
            std::map<int32_t, std::pair<int32_t, QString>> alle;
            for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
                alle[g.fID] = {g.fVorgaenger_ID, QString::number(g.fCode) + u' ' + g.LBezeichnung().trimmed()};
            for (const auto& [id, e] : alle) {
                QString pfad = e.second;
                for (int32_t v = e.first; v != 0 && alle.count(v); v = alle[v].first)
                    pfad = alle[v].second + QStringLiteral(" > ") + pfad;
                r.insert(QStringLiteral("Gruppe ") + pfad);
            }
        }
        std::map<int32_t, QString> kateg;
        std::map<int32_t, int32_t> kategAnlage;
        {
            TBaseAnlagegutKateg k;
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
                kateg[k.fID] = schluessel(k.fAnlagegut_ID) + u':' + kategorieCode[k.fAFA_Kategorie_ID];
                kategAnlage[k.fID] = k.fAnlagegut_ID;
                r.insert(QStringLiteral("Kategorie %1 wert=%2 nd=%3")
                             .arg(kateg[k.fID])
                             .arg(Currency(k.fAnschaffungswert_1).Raw())
                             .arg(Currency(k.fGesamtNutzungsdauer).Raw()));
            }
        }
        {
            TBaseAnlagegutBeweg m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
                TBaseBuchungsjahr bj;
                const bool mitJahr = ZFTLiesID(bj, m.fBuchungsjahr_ID);
                r.insert(QStringLiteral("Jahreswerte %1 %2 anfang=%3 buchwert=%4")
                             .arg(kateg[m.fAnlagegut_Kateg_ID], mitJahr ? bj.LBis_Datum().ToDate().toString(Qt::ISODate) : QStringLiteral("?"))
                             .arg(Currency(m.fAnlagewert_Anfang_1).Raw())
                             .arg(Currency(m.fBuchwert_Anfang_1).Raw()));
            }
        }
        const auto nummerDerAnlage = [&](int32_t kategID, int32_t uid) {
            return kategAnlage.count(kategID) && anlagen[kategAnlage[kategID]].fAnlagegut_UID == uid;
        };
        {
            TBaseTeilwertAbgang t;
            t.GetPB()->SetStatusFilter({4, 9});
            for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
                r.insert(QStringLiteral("Teilabgang %1 %2 %3 betrag=%4 nummerDerAnlage=%5")
                             .arg(kateg[t.fAnlagegut_Kateg_ID])
                             .arg(t.fCode)
                             .arg(t.LBezeichnung().trimmed())
                             .arg(Currency(t.fBetrag_1).Raw())
                             .arg(nummerDerAnlage(t.fAnlagegut_Kateg_ID, t.fAnlagegut_UID)));
            TBaseSubvention u;
            u.GetPB()->SetStatusFilter({4, 9});
            for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
                r.insert(QStringLiteral("Subvention %1 %2 betrag=%3 nummerDerAnlage=%4")
                             .arg(kateg[u.fAnlagegut_Kateg_ID])
                             .arg(u.fCode)
                             .arg(Currency(u.fBetrag_1).Raw())
                             .arg(nummerDerAnlage(u.fAnlagegut_Kateg_ID, u.fAnlagegut_UID)));
            TBaseStilleRuecklage s;
            s.GetPB()->SetStatusFilter({4, 9});
            for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
                r.insert(QStringLiteral("Ruecklage %1 %2 betrag=%3").arg(kateg[s.fAnlagegut_Kateg_ID]).arg(s.fCode).arg(Currency(s.fBetrag_1).Raw()));
            TBaseAnlagegutKst k;
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                r.insert(QStringLiteral("Kostenteil %1 wert=%2").arg(schluessel(k.fAnlagegut_ID)).arg(Currency(k.fWert).Raw()));
        }
        return r;
    }
    // The client's asset numbers by the asset's key.
    static std::map<QString, int32_t> Nummern()
    {
        std::map<QString, int32_t> r;
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            r[QStringLiteral("%1/%2/%3").arg(a.LSachkonto_Ktonr().trimmed()).arg(a.fCode).arg(a.fZusatzinv_Nummer)] = a.fAnlagegut_UID;
        return r;
    }
    // The asset accounts the file's records name.
    static void Sachkonten()
    {
        BeginTransaction();
        for (const char* nr : {"0410", "0420", "0430", "0440"})
            Sachkonto(nr);
        EndTransaction();
    }
    // The fiscal year the file's records name and an asset numbered 41.
    void ZielVorbereiten()
    {
        BeginTransaction();
        Buchungsjahr(2024);
        Neu<TBaseAnlagegut>([](TBaseAnlagegut& g) {
            g.SSachkonto_Ktonr(QStringLiteral("0499"));
            g.fCode = 1;
            g.fAnlagegut_UID = 41;
            g.SBezeichnung1(QStringLiteral("schon da"));
        });
        EndTransaction();
    }

    QString zat;
};

} // namespace

// The fixed assets of client 7 go out through "Anlagegüter für Veltara-Afa..." and come into the
// fresh client 8 through "Anlagegüter aus Veltara-Afa...": the register there is the same, with
// its chains, links, groups and values to the cent, each chain under one new asset number after
// the client's highest. A file the client lacks the accounts or the fiscal year for, and a
// damaged file, bring nothing in and say which record failed.
TEST_F(AnlagenTransfer, AnExportedRegisterReadsIntoAFreshClientWholeOrNotAtAll)
{
    RegisterAnlegen();
    const std::set<QString> quellRegister = Register();
    ASSERT_EQ(quellRegister.count(QStringLiteral("Anlage 0430/3/0 Anlage 0430/3/0 konto=0430 vorg=0420/3/0 haupt=- umgebucht=1 nummerDerKette=1")), 1u)
        << "the fixture's chain:\n" << QStringList(quellRegister.begin(), quellRegister.end()).join(u'\n').toStdString();
    ui.services.ExpectFileDialog(zat).ExpectMessage(QStringLiteral("Es wurden 2 Anlagegüter exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportAnlagegueterfuerVeltaraAfa");
    QFile f(zat);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray gut = f.readAll();
    f.close();
    // The amount of the chain's first asset, which comes after the other two of its chain.
    QByteArray kaputt = gut;
    // The file keeps the program's number format.
    const QByteArray wert = "\xab\xbb" + qktest::Zahl("1,234.56").toLatin1() + "\xab\xbb";
    ASSERT_EQ(kaputt.count(wert), 2) << "the value of A's category and of its year";
    kaputt.replace(kaputt.lastIndexOf(wert), wert.size(), "\xab\xbb" + qktest::Zahl("1,2x4.56").toLatin1() + "\xab\xbb");
    const QString kaputtDatei = QFileInfo(zat).absolutePath() + QStringLiteral("/Kaputt.zat");
    {
        QFile k(kaputtDatei);
        ASSERT_TRUE(k.open(QIODevice::WriteOnly));
        k.write(kaputt);
    }

    ImMandanten(8, ziel, [&] {
        // A client without the file's accounts, then without its fiscal year, takes nothing.
        const std::set<QString> nichts = Register();
        for (const QString& fehlt : {QStringLiteral("Das Sachkonto 0430 des Anlagegutes Anlage 0430/3/0 ist nicht vorhanden!"),
                                     QStringLiteral("Der Verweis Buchungsjahr von Anlagegut_Beweg")}) {
            if (fehlt.startsWith(QLatin1String("Der Verweis")))
                Sachkonten();
            ui.services.ClearLog();
            ui.services.ExpectFileDialog(zat).ExpectMessage(QStringLiteral("Es wurde nichts importiert."), IDOK);
            MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
            const QStringList m = ui.services.Log().filter(QStringLiteral("Es wurde nichts importiert."));
            ASSERT_EQ(m.size(), 1) << ui.services.Log().join(u'\n').toStdString();
            EXPECT_TRUE(m[0].contains(fehlt)) << m[0].toStdString();
            EXPECT_EQ(Register(), nichts);
        }
        ZielVorbereiten();
        const std::set<QString> leer = Register();
        ui.services.ClearLog();
        ui.services.ExpectFileDialog(kaputtDatei).ExpectMessage(QStringLiteral("Es wurde nichts importiert."), IDOK);
        MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
        EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FileDialog: Import Anlagegüter aus Veltara")));
        const QStringList meldungen = ui.services.Log().filter(QStringLiteral("Es wurde nichts importiert."));
        ASSERT_EQ(meldungen.size(), 1) << ui.services.Log().join(u'\n').toStdString();
        EXPECT_TRUE(meldungen[0].contains(qktest::Zahl("1,2x4.56"))) << meldungen[0].toStdString();
        EXPECT_EQ(Register(), leer) << "neither the categories and groups before the bad value nor the assets";
        EXPECT_FALSE(glbZFTImportLaeuft);
        EXPECT_EQ(TransactionCount(), 0);

        ui.services.ExpectFileDialog(zat);
        MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
        std::set<QString> zielRegister = Register();
        EXPECT_EQ(zielRegister.erase(QStringLiteral("Anlage 0499/1/0 schon da konto= vorg=- haupt=- umgebucht=0 nummerDerKette=1")), 1u);
        EXPECT_EQ(zielRegister, quellRegister);
        // The file's order: C, B, A, D with its additional investments; the chain takes A's.
        const std::map<QString, int32_t> erwartet {{QStringLiteral("0410/3/0"), 44}, {QStringLiteral("0420/3/0"), 44},
                                                   {QStringLiteral("0430/3/0"), 44}, {QStringLiteral("0440/5/0"), 45},
                                                   {QStringLiteral("0440/5/1"), 46}, {QStringLiteral("0440/5/2"), 47},
                                                   {QStringLiteral("0499/1/0"), 41}};
        EXPECT_EQ(Nummern(), erwartet);
        EXPECT_TRUE(glbZATAnlagenImportiert);
    });
}

// While the transfer file is read, before the chains are numbered after it, each partial
// write-down and subsidy already carries the fresh number of the asset its category belongs to
// (the source's numbers 7 and 10 do not survive), and the file's assets number on from 41.
TEST_F(AnlagenTransfer, APartialWriteDownAndASubsidyTakeTheirAssetsNewNumberAsTheyAreRead)
{
    RegisterAnlegen();
    ui.services.ExpectFileDialog(zat).ExpectMessage(QStringLiteral("Es wurden 2 Anlagegüter exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportAnlagegueterfuerVeltaraAfa");
    ImMandanten(8, ziel, [&] {
        ZielVorbereiten();
        Sachkonten();
        LadeImpExpKonfiguration();
        const auto frei = qScopeGuard([] { GibImpExpKonfigurationFrei(); });
        BeginTransaction();
        const auto zurueck = qScopeGuard([] {
            glbZFTImportLaeuft = false;
            AbortAnyTransaction();
        });
        glbZFTImportLaeuft = true;
        ZFTImportListenFreigeben();
        {
            std::unique_ptr<TImpExporterReadFromFile> r = TImpExporterReadFromFile::CreateForInput(zat);
            r->AllesOderNichts = true;
            r->StartReading();
        }
        std::map<int32_t, int32_t> anlageNummer, kategAnlage;
        std::set<int32_t> neue;
        {
            TBaseAnlagegut a;
            a.GetPB()->SetStatusFilter({4, 9});
            for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
                anlageNummer[a.fID] = a.fAnlagegut_UID;
                if (a.fAnlagegut_UID != 41)
                    neue.insert(a.fAnlagegut_UID);
            }
            TBaseAnlagegutKateg k;
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                kategAnlage[k.fID] = k.fAnlagegut_ID;
        }
        const std::set<int32_t> erwartet {42, 43, 44, 45, 46, 47};
        EXPECT_EQ(neue, erwartet) << "six assets of the file, numbered one by one as they are read";
        int teile = 0;
        const auto pruefe = [&](const char* was, int32_t kateg, int32_t uid) {
            ++teile;
            ASSERT_EQ(kategAnlage.count(kateg), 1u) << was;
            EXPECT_EQ(uid, anlageNummer[kategAnlage[kateg]]) << was;
            EXPECT_TRUE(erwartet.count(uid)) << was << " " << uid;
        };
        TBaseTeilwertAbgang t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            pruefe("Teilwertabgang", t.fAnlagegut_Kateg_ID, t.fAnlagegut_UID);
        TBaseSubvention u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            pruefe("Subvention", u.fAnlagegut_Kateg_ID, u.fAnlagegut_UID);
        EXPECT_EQ(teile, 2);
    });
}

namespace {

// The file proposals of the dialogs while the scripted answers go on as before.
class TVorschlagUi : public TUiServices {
public:
    explicit TVorschlagUi(TScriptedUiServices& s) : weiter(s), vorher(SetUiServices(this)) { }
    ~TVorschlagUi() override { SetUiServices(vorher); }
    int MessageDlg(const QString& m, TMsgDlgType t, TMsgDlgButtons b, int h) override { return weiter.MessageDlg(m, t, b, h); }
    int MessageBox(const QString& t, const QString& c, unsigned f) override { return weiter.MessageBox(t, c, f); }
    void RunModal(TFormBase* form) override { weiter.RunModal(form); }
    bool FileDialog(TFileDialogRequest& r) override
    {
        vorschlaege << r.fileName;
        return weiter.FileDialog(r);
    }
    bool PrintDialog(QPrinter* p, QWidget* w) override { return weiter.PrintDialog(p, w); }
    QDateTime Now() override { return weiter.Now(); }
    uint32_t TickCount() override { return weiter.TickCount(); }
    void Sleep(int ms) override { weiter.Sleep(ms); }
    void ProcessMessages() override { weiter.ProcessMessages(); }
    bool ShiftPressed() override { return weiter.ShiftPressed(); }
    void Beep(TMsgDlgType t) override { weiter.Beep(t); }

    QStringList vorschlaege;

private:
    TScriptedUiServices& weiter;
    TUiServices* vorher;
};

} // namespace

// What an entry of the interface imports remembers: an empty option becomes the folder + the
// entry's name for the client and the fiscal year's end; a folder (either separator) gets that
// name, a file is offered as it is. The payroll entry starts from the merchandise entry's file.
TEST(SchnittstellenImport, AnEmptyOptionGetsTheEntrysNameAndAFolderOptionGetsItAppended)
{
    using S = TransferImport::TSchnittstelle;
    const QString usrVorher = ProgImportOrdnerUSR, exportVorher = ProgExportOrdner;
    const auto zurueck = qScopeGuard([&] {
        ProgImportOrdnerUSR = usrVorher;
        ProgExportOrdner = exportVorher;
    });
    ProgImportOrdnerUSR = QStringLiteral("/inst/Import/");
    ProgExportOrdner = QStringLiteral("/inst/Export/");
    const TDateTime ende2024 = TDateTime::EncodeDate(2024, 12, 31), ende2025 = TDateTime::EncodeDate(2025, 6, 30);
    struct Fall {
        S s;
        int32_t mandant;
        TDateTime ende;
        const char* vozi;
        const char* leer;
    };
    for (const Fall& f : {Fall {S::Vozi, 7, ende2024, "", "/inst/Import/J0007-24.zds"},
                          Fall {S::Vozi, 123, ende2025, "", "/inst/Import/J0123-25.zds"},
                          Fall {S::Lohn, 7, ende2024, "", "/inst/Import/J0007-24.txt"},
                          Fall {S::Lohn, 7, ende2024, "/daten/vozi/J0007-24.zds", "/daten/vozi/J0007-24.txt"},
                          Fall {S::Lohn, 7, ende2024, "C:\\Vozi.d\\Journal", "C:\\Vozi.d\\Journal.txt"},
                          Fall {S::Lohn, 7, ende2024, "C:\\Vozi\\", "C:\\Vozi\\"},
                          Fall {S::Veltara, 7, ende2024, "/daten/vozi/J0007-24.zds", "/inst/Import/J0007-24.txt"},
                          Fall {S::Afa, 7, ende2024, "", "/inst/Export/FBAf0007.zat"}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(int(f.s)).arg(f.mandant).arg(QString::fromLatin1(f.vozi)).toStdString());
        EXPECT_EQ(TransferImport::OptionsVorschlag(f.s, f.mandant, f.ende, QString::fromLatin1(f.vozi)), QString::fromLatin1(f.leer));
    }
    for (const auto& [s, option, vorschlag] :
         {std::tuple {S::Vozi, "C:\\Vozi\\", "C:\\Vozi\\J0007-24.zds"}, std::tuple {S::Vozi, "/daten/", "/daten/J0007-24.zds"},
          std::tuple {S::Lohn, "/daten/", "/daten/J0007-24.txt"}, std::tuple {S::Veltara, "C:\\TXT\\", "C:\\TXT\\J0007-24.txt"},
          std::tuple {S::Afa, "/daten/afa/", "/daten/afa/FBAf0007.zat"}, std::tuple {S::Vozi, "/daten/Mai.zds", "/daten/Mai.zds"},
          std::tuple {S::Afa, "C:\\Afa\\Alt.zat", "C:\\Afa\\Alt.zat"}}) {
        SCOPED_TRACE(option);
        EXPECT_EQ(TransferImport::DateiVorschlag(s, QString::fromLatin1(option), 7, ende2024), QString::fromLatin1(vorschlag));
    }
}

// "Anlagegüter aus Veltara-Afa..." proposes the export folder's file of the client when it
// remembers none, then the file last read; the three interface entries fill their option and
// say that their import is not available yet. Each client keeps its own options.
TEST_F(AnlagenTransfer, TheImportEntriesRememberTheirFilePerClientAndTheMerchandiseAndPayrollInterfacesAreNotAvailableYet)
{
    RegisterAnlegen();
    ui.services.ExpectFileDialog(zat).ExpectMessage(QStringLiteral("Es wurden 2 Anlagegüter exportiert!"), IDOK);
    MenueEintragWaehlen("&Extras|&Export", "miExtrasExportAnlagegueterfuerVeltaraAfa");
    ASSERT_TRUE(QFileInfo::exists(zat));
    ASSERT_EQ(MandantDivEinstellung->LImportPfadVonVozi(), QString());
    // an option as the user left it in the open client's settings
    const auto optionSetzen = [](void (TMandantDivEinstRec::*setzen)(const QString&), const QString& wert) {
        BeginTransaction();
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Curr();
        (MandantDivEinstellung->*setzen)(wert);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    };
    // the fiscal year 2024 chosen; it goes before the client closes
    auto bj2024 = std::make_unique<TBuchungsjahr>();
    bj2024->GetPB()->SetStatusFilter({4});
    bj2024->SetKeyID(jahr);
    bj2024->GetPB()->Curr();
    ASSERT_EQ(bj2024->GetPB()->status(), 0);
    ASSERT_EQ(bj2024->LBis_Datum().ToDate().year(), 2024);
    TBuchungsjahr* const bjVorher = AktBuchungsJahr;
    AktBuchungsJahr = bj2024.get();
    auto bjZurueck = qScopeGuard([&] {
        AktBuchungsJahr = bjVorher;
        bj2024.reset();
    });

    using Option = QString (TMandantDivEinstRec::*)() const;
    for (const auto& [eintrag, caption, option, wert] :
         {std::tuple {"miExtrasImportausVeltaraVozi", "aus Veltara-Vozi (AR/ER)...", &TMandantDivEinstRec::LImportPfadVonVozi, "J0007-24.zds"},
          std::tuple {"miExtrasImportausLohnverrechnung", "aus Lohnverrechnung...", &TMandantDivEinstRec::LImportPfadVonLohn, "J0007-24.txt"},
          std::tuple {"miExtrasImportmitVeltaraSchnittstelle", "mit Veltara-Schnittstelle...", &TMandantDivEinstRec::LImportPfadVonVoziTXT,
                      "J0007-24.txt"}}) {
        SCOPED_TRACE(eintrag);
        // The booking file or package of the interface is chosen first; cancelled, nothing is read.
        if (QByteArray(eintrag) != "miExtrasImportausLohnverrechnung")
            ui.services.ExpectFileDialog(QString(), false);
        else
            ui.services.ExpectMessage(QStringLiteral("\"%1\" ist in dieser Version noch nicht verfügbar.").arg(QString::fromUtf8(caption)), IDOK);
        MenueEintragWaehlen("&Extras|&Import", eintrag);
        EXPECT_EQ((MandantDivEinstellung->*Option(option))(), ProgImportOrdnerUSR + QString::fromLatin1(wert));
        EXPECT_EQ(TransactionCount(), 0);
    }
    // a folder the user gave the payroll entry stays a folder
    const QString lohn = tmp.file(QStringLiteral("lohn")) + u'/';
    optionSetzen(&TMandantDivEinstRec::SImportPfadVonLohn, lohn);
    ui.services.ExpectMessage(QStringLiteral("nicht verfügbar"), IDOK);
    MenueEintragWaehlen("&Extras|&Import", "miExtrasImportausLohnverrechnung");
    EXPECT_EQ(MandantDivEinstellung->LImportPfadVonLohn(), lohn);
    bjZurueck.dismiss();
    AktBuchungsJahr = bjVorher;
    bj2024.reset();

    ImMandanten(8, ziel, [&] {
        ZielVorbereiten();
        Sachkonten();
        TVorschlagUi ui2(ui.services);
        const QString vorschlag = ProgExportOrdner + QStringLiteral("FBAf0008.zat");
        // Cancel: the proposal is remembered, nothing is read
        ui.services.ExpectFileDialog(QString(), false);
        MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
        EXPECT_EQ(ui2.vorschlaege, QStringList {vorschlag});
        EXPECT_EQ(MandantDivEinstellung->LImportPfadVonAfA(), vorschlag);
        EXPECT_EQ(MandantDivEinstellung->LImportPfadVonVozi(), QString()) << "client 7's options are its own";
        EXPECT_EQ(Nummern().size(), 1u);

        ui.services.ExpectFileDialog(zat);
        MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
        EXPECT_EQ(Nummern().size(), 7u) << "the file was read";
        EXPECT_EQ(MandantDivEinstellung->LImportPfadVonAfA(), zat);

        // a remembered folder gets the client's file name
        const QString ordner = QFileInfo(zat).absolutePath() + u'/';
        optionSetzen(&TMandantDivEinstRec::SImportPfadVonAfA, ordner);
        ui.services.ExpectFileDialog(QString(), false);
        MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
        EXPECT_EQ(ui2.vorschlaege.value(2), ordner + QStringLiteral("FBAf0008.zat"));
        EXPECT_EQ(MandantDivEinstellung->LImportPfadVonAfA(), ordner);
    });
    // client 7 opened again reads what it remembered
    EXPECT_EQ(MandantDivEinstellung->LImportPfadVonVozi(), ProgImportOrdnerUSR + QStringLiteral("J0007-24.zds"));
    EXPECT_EQ(MandantDivEinstellung->LImportPfadVonLohn(), lohn);
    EXPECT_EQ(MandantDivEinstellung->LImportPfadVonAfA(), QString());
    TVorschlagUi ui3(ui.services);
    ui.services.ExpectFileDialog(QString(), false);
    MenueEintragWaehlen("&Extras|&Import", "miExtrasImportAnlagegueterausVeltaraAfa");
    EXPECT_EQ(ui3.vorschlaege, QStringList {ProgExportOrdner + QStringLiteral("FBAf0007.zat")});
}

// Two of three fiscal years with their movements go into client 8: it holds exactly those two
// years, and its trial balance, worked out from its own records, equals the source's for them.
TEST_F(BuchungsjahrKopieMenue, TheCopiedYearsCarryTheSourcesTrialBalance)
{
    TSaldenliste erwartet = Saldenliste();
    ASSERT_TRUE(erwartet.count({2025, QStringLiteral("7000")})) << "the fixture has a year outside the range";
    std::erase_if(erwartet, [](const auto& e) { return e.first.first != 2023 && e.first.first != 2024; });
    ASSERT_EQ(erwartet[std::make_pair(2024, QStringLiteral("4000"))][0], Currency(500).Raw());

    {
        // A manual balance in a foreign currency, without a domestic one.
        TBaseSaldoJahr f;
        f.Init();
        f.fBuchungsjahr_ID = jahr;
        f.fKonto_ID = konten["7000"];
        f.fFremdwaehrung_ID = waehrung;
        f.fEB_Fremd = Currency(10);
        f.fEB_Automatisch = false;
        f.GetPB()->Insert();
        ASSERT_EQ(f.GetPB()->status(), 0);
    }
    // Bank-statement turnovers: a template of long ago, one booked in the range with an
    // assignment, one booked after it.
    std::map<QString, int32_t> umsaetze;
    for (const auto& [name, datum, vorlage] : {std::tuple {"VORLAGE", TDateTime::EncodeDate(2020, 5, 5), true},
                                              std::tuple {"IM", TDateTime::EncodeDate(2024, 7, 1), false},
                                              std::tuple {"NACH", TDateTime::EncodeDate(2025, 7, 1), false}}) {
        TBaseZahlungseingang z;
        z.Init();
        z.SBelegnummer(QString::fromLatin1(name));
        z.SBuchDatum(datum);
        z.fIstVorlage = vorlage;
        z.GetPB()->Insert();
        ASSERT_EQ(z.GetPB()->status(), 0);
        umsaetze[QString::fromLatin1(name)] = z.fID;
    }
    {
        TBaseZahlungseingangOP o;
        o.Init();
        o.fZahlungseingang_ID = umsaetze[QStringLiteral("IM")];
        o.fKonto_ID = konten["2800"];
        o.fBetrag = Currency(12);
        o.GetPB()->Insert();
        ASSERT_EQ(o.GetPB()->status(), 0);
    }
    TFortschrittProtokoll protokoll;
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       EXPECT_EQ(d->edMandantBez->text(), QStringLiteral("KOPIE"));
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle)) << "the source client is open again";
    EXPECT_EQ(FibuInfo->Mandant()->fCode, 7);
    EXPECT_EQ(Saldenliste().count({2025, QStringLiteral("7000")}), 1u) << "the source keeps everything";
    ASSERT_TRUE(QFileInfo::exists(ziel));
    struct TNeu {
        TSaldenliste liste;
        std::vector<int> jahre;
        int art = -1, jahrDesKopfs = 0;
        double datum = 0;
        int32_t kostenBewegung = -1;
        // The cash-basis invoices with the net amounts of their movements.
        std::map<int32_t, std::vector<int64_t>> rechnungen;
        // The domestic balance beside the foreign one: -1 none, else whether it is automatic.
        int inlandAutomatisch = -1;
        // The turnovers by number with the amounts of their assignments.
        std::map<QString, std::vector<int64_t>> umsaetze;
    };
    const TNeu neu = ImMandanten(8, ziel, [this] {
        TNeu n;
        n.liste = Saldenliste();
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            n.jahre.push_back(bj.LBis_Datum().ToDate().year());
        std::sort(n.jahre.begin(), n.jahre.end());
        TBaseJournalHeader h;
        if (ZFTLiesID(h, kostenKopf)) {
            n.art = int(h.LJournalart_Nr());
            n.datum = h.LBelegdatum().DatePart();
            n.jahrDesKopfs = h.fBuchungsjahr_ID;
        }
        TBaseKoreBewegung ko;
        ko.GetPB()->SetStatusFilter({4, 9});
        for (ko.GetPB()->First(); ko.GetPB()->status() == 0; ko.GetPB()->Next())
            if (ko.fJouHead_ID == kostenKopf)
                n.kostenBewegung = ko.fKontoBew_ID;
        TBaseEAOPHeader r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            n.rechnungen[r.fID];
        TBaseEAOPBewegung p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            n.rechnungen[p.fEAOPHeader_ID].push_back(Currency(p.fNetto_Einzel).Raw());
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4});
        s.SetKeyNach_Konto(konten["7000"], jahr, 0);
        s.GetPB()->Curr();
        if (s.GetPB()->status() == 0)
            n.inlandAutomatisch = s.fEB_Automatisch ? 1 : 0;
        std::map<int32_t, QString> nummern;
        TBaseZahlungseingang z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            n.umsaetze[nummern[z.fID] = z.LBelegnummer().trimmed()];
        TBaseZahlungseingangOP o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            n.umsaetze[nummern[o.fZahlungseingang_ID]].push_back(Currency(o.fBetrag).Raw());
        return n;
    });
    EXPECT_EQ(neu.jahre, (std::vector<int> {2023, 2024}));
    EXPECT_EQ(neu.liste, erwartet);
    // The header of 2022 with its cost movement of January 2023 arrives as a cost-accounting
    // header on the first day of the range.
    EXPECT_EQ(neu.art, int(jaKore));
    EXPECT_EQ(neu.datum, TDateTime::EncodeDate(2023, 1, 1).DatePart());
    EXPECT_EQ(neu.jahrDesKopfs, jahre[2023]);
    EXPECT_EQ(neu.kostenBewegung, 0) << "without account movement";
    EXPECT_EQ(neu.rechnungen, (std::map<int32_t, std::vector<int64_t>> {{rechnungen[2023], {Currency(2023).Raw()}},
                                                                         {rechnungen[2024], {Currency(2024).Raw()}},
                                                                         {rechnungen[24], {Currency(24).Raw()}}}))
        << "the invoices of the range of every kind with their movements, under their own IDs";
    EXPECT_EQ(neu.inlandAutomatisch, 0) << "a manual domestic balance beside the manual foreign one";
    EXPECT_EQ(neu.umsaetze, (std::map<QString, std::vector<int64_t>> {{QStringLiteral("IM"), {Currency(12).Raw()}},
                                                                       {QStringLiteral("VORLAGE"), {}}}))
        << "the template whatever its date, the turnover of the range with its assignment";
    const bool stammdaten = std::any_of(protokoll.bereiche.begin(), protokoll.bereiche.end(),
                                        [](const auto& b) { return b.text == QStringLiteral("Stammdaten kopieren...") && b.bis > 10; });
    EXPECT_TRUE(stammdaten) << "the copy of the master tables shows its progress, one step per table";
}

// The new client's database is a clone of the source's: a table the client keeps beside the
// schema comes along with its rows, and the folder carries the source's build.
TEST_F(BuchungsjahrKopieMenue, ATableTheClientKeepsBesideTheSchemaComesAlongWithItsRows)
{
    {
        // added to the closed client's catalogue, then the client opened again as the program does
        DFibuKl::TMandant sieben;
        sieben.GetPB()->SetStatusFilter({4});
        sieben.SetKeyCode(7);
        sieben.GetPB()->Get(5);
        ShellHooks().MandantSchliessen();
        {
            std::unique_ptr<THelperDictionary> d(THelperDictionary::CreateEx(QStringLiteral("Zusatz"), quelle, 0, false, -1));
            TSQLCompiler c(QStringLiteral("CREATE TABLE Zusatz USING 'Zusatz.dat' (PRIMARY KEY (Nr), Nr INTEGER(4), Text CHAR(20));\r\n"));
            c.SetHelperDict(d.get());
            c.SetCharIndex(1);
            while (!c.EOS())
                c.ExecuteSQL();
        }
        Dictionaries()->CloseUnused();
        // the catalogue changed: the folder's cache of the schema is read anew
        QFile::remove(quelle + QStringLiteral("Schema.ddd"));
        FibuInfo->SMandant(&sieben);
        ShellHooks().MandantOeffnen(quelle);
    }
    ASSERT_NE(dbMandant, nullptr);
    ASSERT_NE(dbMandant->GetTable(QStringLiteral("Zusatz")), nullptr) << "the reopened source knows its own table";
    {
        TNamedAccess na;
        na.SetDictionary(dbMandant);
        na.SetTable(dbMandant->GetTable(QStringLiteral("Zusatz")));
        TRecord* rec = na.GetDataRec();
        rec->ReInit();
        na.CreateValue(QStringLiteral("Nr"))->SetAsString(QStringLiteral("1"));
        na.CreateValue(QStringLiteral("Text"))->SetAsString(QStringLiteral("eigene Zeile"));
        rec->GetPB()->Insert();
        ASSERT_EQ(rec->GetPB()->status(), 0);
    }
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(GetBuildCount(ziel), GetBuildCount(quelle));
    QStringList zeilen;
    {
        std::unique_ptr<TDictionary> neu(TDictionary::Create(QStringLiteral("Neu"), ziel, 0));
        TTable* t = neu->GetTable(QStringLiteral("Zusatz"));
        ASSERT_NE(t, nullptr) << "the table is in the new client's catalogue";
        TNamedAccess na;
        na.SetDictionary(neu.get());
        na.SetTable(t);
        TRecord* rec = na.GetDataRec();
        rec->GetPB()->InclStatusFilter({9});
        for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next())
            zeilen << na.CreateValue(QStringLiteral("Nr"))->GetAsString().trimmed() + u'|'
                          + na.CreateValue(QStringLiteral("Text"))->GetAsString().trimmed();
    }
    Dictionaries()->CloseUnused();
    EXPECT_EQ(zeilen, QStringList {QStringLiteral("1|eigene Zeile")});
}

// A target that is no new folder beside the clients is refused: an existing folder keeps the
// dialog open; one inside the source client is refused by the copy before anything is written.
// Either way the source client stays open and nothing is created.
// Without movements the copied years count no booking lines and the tax offices lose their
// filing and upload credentials; the euro changeover of a year before the range moves to its
// first year, and the budget taken from a year after the range is switched off.
TEST_F(BuchungsjahrKopieMenue, WithoutMovementsTheYearsCountNoLinesAndTheSettingsMoveIntoTheRange)
{
    RunInTransaction([this] {
        jahre[2022] = Buchungsjahr(2022);
        for (const auto& [j, id] : jahre) {
            TBaseBuchungsjahr bj;
            ASSERT_TRUE(ZFTLiesID(bj, id));
            bj.fAnz_Buchungszeilen = 5;
            bj.GetPB()->Update();
        }
        TBaseHausfinanzamt hf;
        hf.Init();
        hf.SFON_Teilnehmerkenn(QStringLiteral("T123"));
        hf.SFON_Benutzerkennung(QStringLiteral("B456"));
        hf.SFON_PIN(QStringLiteral("geheim"));
        hf.SLSE_Username(QStringLiteral("lse"));
        hf.SLSE_Password(QStringLiteral("lse-geheim"));
        hf.GetPB()->Insert();
        ASSERT_EQ(hf.GetPB()->status(), 0);
        MandantDivEinstellung->SEuroUmstellung(true);
        MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(jahre[2022]);
        MandantDivEinstellung->STVB_BudgetAusKoreKopieren(true);
        MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(jahre[2025]);
        MandantDivEinstellung->GetPB()->Update();
    });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       d->cbBewegungen->setFocus();
                       if (d->cbBewegungen->isChecked())
                           QTest::keyClick(d->cbBewegungen, Qt::Key_Space);
                       EXPECT_FALSE(d->cbBewegungen->isChecked());
                       EXPECT_FALSE(d->cbNurOffene->isChecked());
                       d->edMandantCode->setFocus();
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    ASSERT_TRUE(QFileInfo::exists(ziel));

    struct TNeu {
        std::map<int, int32_t> zeilen;  // booking lines by year
        QStringList zugaenge;           // the tax offices' credentials, joined
        bool euro = false, budget = true;
        int32_t euroJahr = -1, budgetJahr = -1;
    };
    const TNeu neu = ImMandanten(8, ziel, [] {
        TNeu n;
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            n.zeilen[bj.LBis_Datum().ToDate().year()] = bj.fAnz_Buchungszeilen;
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next())
            n.zugaenge << (hf.LFON_Teilnehmerkenn() + hf.LFON_Benutzerkennung() + hf.LFON_PIN() + hf.LLSE_Username() + hf.LLSE_Password())
                              .trimmed();
        auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        n.euro = e->LEuroUmstellung();
        n.euroJahr = e->LEuroUmstBuchungsjahr_ID();
        n.budget = e->LTVB_BudgetAusKoreKopieren();
        n.budgetJahr = e->LTVB_BudgetAusKoreKopierenBJ_ID();
        return n;
    });
    EXPECT_EQ(neu.zeilen, (std::map<int, int32_t> {{2023, 0}, {2024, 0}}));
    EXPECT_EQ(neu.zugaenge, QStringList {QString()});
    EXPECT_TRUE(neu.euro);
    EXPECT_EQ(neu.euroJahr, jahre[2023]) << "the changeover before the range is in its first year";
    EXPECT_FALSE(neu.budget);
    EXPECT_EQ(neu.budgetJahr, 0) << "the budget of a year after the range is off";
}

// Without "Auswertungen" the new client gets no structure, evaluation or format of the source.
TEST_F(BuchungsjahrKopieMenue, WithoutEvaluationsTheNewClientHasNoStructuresEvaluationsOrFormats)
{
    RunInTransaction([] {
        const int32_t root = Neu<TBaseEAGliederung>([](TBaseEAGliederung& g) {
            g.SArt_Nr(gtGuV);
            g.fPosIndex = 902;
            g.SLinearSort(QStringLiteral("T902"));
            g.fIstRoot = true;
        });
        Neu<TBaseEAFormatierung>([](TBaseEAFormatierung& f) { f.fCode = 902; });
        Neu<TBaseEAGldAuswertung>([&](TBaseEAGldAuswertung& a) {
            a.fCode = 902;
            a.fEAGliederung_ID = root;
        });
    });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       EXPECT_FALSE(d->cbBWA->isChecked());
                       d->edMandantCode->setFocus();
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    ASSERT_TRUE(QFileInfo::exists(ziel));
    const auto anzahl = [](auto&& rec) { return rec.GetPB()->GetRecCount(); };
    const std::vector<int> quelle {anzahl(TBaseEAGliederung()), anzahl(TBaseEAFormatierung()), anzahl(TBaseEAGldAuswertung())};
    EXPECT_EQ(quelle, (std::vector<int> {1, 1, 1})) << "the source keeps them";
    const std::vector<int> neu = ImMandanten(8, ziel, [&] {
        return std::vector<int> {anzahl(TBaseEAGliederung()), anzahl(TBaseEAFormatierung()), anzahl(TBaseEAGldAuswertung())};
    });
    EXPECT_EQ(neu, (std::vector<int> {0, 0, 0}));
}

TEST_F(BuchungsjahrKopieMenue, ATargetFolderThatIsNotNewIsRefused)
{
    Mandant(9, "GLEICH", "FBDaten\\007\\");
    Mandant(10, "INNEN", "FBDaten\\007\\kopie\\");
    bool offen = false;
    const auto dialog = Dialog(1, 1, "9", [this](TfmBuchungsjahrKopieD*) {
        ui.services.ExpectMessage(QStringLiteral("Mandantenverzeichnis existiert bereits!"), IDOK);
    });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), [&](TFormBase* form) {
        dialog(form);
        // F12 met the error: the dialog is still open, and Escape leaves it.
        offen = form->ModalResult() == mrNone;
        Taste(Qt::Key_Escape);
    });
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "10"))
        .ExpectMessage(QStringLiteral("Der Ziel-Mandant darf nicht im Verzeichnis des Mandanten liegen"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_TRUE(offen);
    EXPECT_FALSE(QFileInfo::exists(quelle + QStringLiteral("kopie")));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle));
}

// The program has no quick backup: "Schnellsicherung erstellen" and "Kopie wieder löschen" stay
// off however the user clicks them, and the copy is kept.
TEST_F(BuchungsjahrKopieMenue, WithoutAQuickBackupTheCopyIsKept)
{
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       EXPECT_TRUE(d->cbAutoSichern->isEnabled()) << "the program has a quick backup";
                       EXPECT_FALSE(d->cbAutoSichern->isChecked());
                       EXPECT_FALSE(d->cbKopieLoeschen->isEnabled()) << "only a copy that goes into a backup may go again";
                       d->edMandantCode->setFocus();
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_TRUE(QFileInfo::exists(ziel)) << "no backup was made, so the copy stays";
    EXPECT_FALSE(QFileInfo::exists(TfmMainFibu::SchnellsicherungOrdner() + DBSichernDateiname(8, QString())));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle));
}

// "Schnellsicherung erstellen" backs up the new client through the main window's quick backup
// while it is the current client, before the source opens again; "Kopie wieder löschen" then
// removes the copy, which lives on in its archive only.
TEST_F(BuchungsjahrKopieMenue, AQuickBackupTakesTheNewClientAndTheCopyMayGoAfterwards)
{
    const QString archiv = TfmMainFibu::SchnellsicherungOrdner() + DBSichernDateiname(8, QString());
    for (const bool loeschen : {false, true}) {
        SCOPED_TRACE(loeschen ? "copy removed" : "copy kept");
        QFile::remove(archiv);
        QDir(ziel).removeRecursively();
        QStringList gesichert;
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "8", [loeschen](TfmBuchungsjahrKopieD* d) {
                           // The second run finds the backup chosen as the first left it.
                           EXPECT_EQ(d->cbAutoSichern->isChecked(), loeschen);
                           if (!d->cbAutoSichern->isChecked()) {
                               d->cbAutoSichern->setFocus();
                               QTest::keyClick(d->cbAutoSichern, Qt::Key_Space);
                           }
                           ASSERT_TRUE(d->cbAutoSichern->isChecked());
                           ASSERT_TRUE(d->cbKopieLoeschen->isEnabled());
                           if (loeschen) {
                               d->cbKopieLoeschen->setFocus();
                               QTest::keyClick(d->cbKopieLoeschen, Qt::Key_Space);
                               ASSERT_TRUE(d->cbKopieLoeschen->isChecked());
                           }
                           d->edMandantCode->setFocus();
                       }))
            .ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmDBSichernD*>(f);
                ASSERT_NE(dbMandant, nullptr);
                EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(ziel)) << "the new client is the current one";
                EXPECT_TRUE(d->meKommentar->toPlainText().startsWith(QStringLiteral("Schnellsicherung des Mandant 8 KOPIE")))
                    << d->meKommentar->toPlainText().toStdString();
                // The dialog starts by itself; its focused button closes it when it is done.
                QTest::qWaitFor([d] { return d->nbCancel->text() == QStringLiteral("Schließen"); }, 20000);
                EXPECT_TRUE(d->lbInfo->text().endsWith(QStringLiteral(" gesichert."))) << d->lbInfo->text().toStdString();
                QDirIterator it(ziel, QDir::Files, QDirIterator::Subdirectories);
                while (it.hasNext())
                    gesichert << QDir(ziel).relativeFilePath(it.next());
                QApplication::setActiveWindow(d);
                d->nbCancel->setFocus();
                Taste(Qt::Key_Space);
            });
        // The backup closes the client and logs in again: the first time the user is asked (this
        // fixture's log-in was not through the shell), the second time the remembered log-in serves.
        if (!loeschen)
            ui.services.ExpectModal(QStringLiteral("fmAnmeldung"), NeuAnmelden);
        ui.services.ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
        MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
        ASSERT_EQ(ui.services.Pending(), 0);
        ASSERT_NE(dbMandant, nullptr);
        EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle)) << "the source client is open again";
        EXPECT_EQ(FibuInfo->Mandant()->fCode, 7);
        EXPECT_EQ(QFileInfo::exists(ziel), !loeschen);
        ASSERT_TRUE(QFileInfo(archiv).isFile());
        EXPECT_FALSE(QFileInfo::exists(TfmMainFibu::SchnellsicherungOrdner() + DBSichernDateiname(7, QString())))
            << "the source is not backed up";
        // The archive holds the new client's database: its fiscal years are those of the range.
        const QString blick = tmp.file(loeschen ? QStringLiteral("blick2") : QStringLiteral("blick1"));
        TUnzipFile t;
        t.lpszZipFile = archiv;
        t.lpszDestination = blick;
        ASSERT_TRUE(t.Execute(UNZIP_COMMAND_EXTRACT)) << t.ErrorText.toStdString();
        ASSERT_FALSE(gesichert.isEmpty());
        // The engine's working files of the open database and the schema cache are no part of it.
        for (const QString& datei : gesichert)
            if (datei.compare(QLatin1String("Schema.ddd"), Qt::CaseInsensitive) != 0 && !datei.endsWith(QLatin1String("-wal"))
                && !datei.endsWith(QLatin1String("-shm")))
                EXPECT_TRUE(QFileInfo::exists(blick + QStringLiteral("/Mandant/") + datei)) << datei.toStdString();
        const std::vector<int> jahreImArchiv = ImMandanten(8, blick + QStringLiteral("/Mandant/"), [] {
            std::vector<int> j;
            TBaseBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                j.push_back(bj.LBis_Datum().ToDate().year());
            return j;
        });
        EXPECT_EQ(jahreImArchiv, std::vector<int> {2024});
    }
}

// A quick backup that fails (its folder cannot be written) takes nothing away: even with "Kopie
// wieder löschen" the copy stays, the user is told, and the source client is open again.
TEST_F(BuchungsjahrKopieMenue, AFailedQuickBackupKeepsTheCopyAndSaysSo)
{
    // A file where the backup folder should be: nothing can be written below it.
    const QString ordner = QDir::cleanPath(TfmMainFibu::SchnellsicherungOrdner());
    QDir(ordner).removeRecursively();
    {
        QFile sperre(ordner);
        ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    }
    const auto aufraeumen = qScopeGuard([ordner] { QFile::remove(ordner); });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       for (QCheckBox* c : {d->cbAutoSichern, d->cbKopieLoeschen}) {
                           c->setFocus();
                           QTest::keyClick(c, Qt::Key_Space);
                           ASSERT_TRUE(c->isChecked());
                       }
                       d->edMandantCode->setFocus();
                   }))
        .ExpectModal(QStringLiteral("fmDBSichernD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBSichernD*>(f);
            QTest::qWaitFor([d] { return d->lbInfo->text().endsWith(u'!'); }, 20000);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Sicherung fehlgeschlagen!"));
            QApplication::setActiveWindow(d);
            d->nbCancel->setFocus();
            Taste(Qt::Key_Space);
        })
        .ExpectModal(QStringLiteral("fmAnmeldung"), NeuAnmelden)
        .ExpectMessage(QStringLiteral("Die Sicherung ist fehlgeschlagen."), IDOK)
        .ExpectMessage(QStringLiteral("Die Schnellsicherung des neuen Mandanten ist fehlgeschlagen (Fehler beim Schnellsichern!).\r\n"
                                      "Die Kopie bleibt erhalten."),
                       IDOK)
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(QFileInfo(ziel).isDir()) << "the copy stays although \"Kopie wieder löschen\" was checked";
    EXPECT_FALSE(QDir(ziel).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/") + DBSichernDateiname(8, QString())));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle)) << "the source client is open again";
    EXPECT_EQ(FibuInfo->Mandant()->fCode, 7);
}

// The copy starts only when every window may close: one that keeps its user's work open stops the
// command before its dialog, and the books stay as they were.
TEST_F(BuchungsjahrKopieMenue, AWindowThatWillNotCloseStopsTheCopyBeforeItsDialog)
{
    class TBleibtOffen : public TFormBase {
    public:
        using TFormBase::TFormBase;
        void FormCloseQuery(bool& canClose) override { canClose = false; }
    };
    QPointer<TBleibtOffen> offen = new TBleibtOffen(nullptr);
    const auto zu = qScopeGuard([&offen] { delete offen.data(); });
    offen->setObjectName(QStringLiteral("fmBleibtOffen"));
    offen->show();
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_TRUE(ui.services.Log().isEmpty()) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(ziel));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle));
    EXPECT_TRUE(offen->isVisible());
}

// A window that will not close (its user keeps it for his unsaved work) leaves the quick backup of
// the copy undone: the copy says so and keeps the new client, even with "Kopie wieder löschen".
TEST_F(BuchungsjahrKopieMenue, AQuickBackupThatAWindowRefusesKeepsTheCopyAndSaysSo)
{
    class TBleibtOffen : public TFormBase {
    public:
        using TFormBase::TFormBase;
        void FormCloseQuery(bool& canClose) override { canClose = false; }
    };
    QPointer<TBleibtOffen> offen;
    const auto zu = qScopeGuard([&offen] { delete offen.data(); });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "8", [&offen](TfmBuchungsjahrKopieD* d) {
                       for (QCheckBox* c : {d->cbAutoSichern, d->cbKopieLoeschen}) {
                           c->setFocus();
                           QTest::keyClick(c, Qt::Key_Space);
                           ASSERT_TRUE(c->isChecked());
                       }
                       d->edMandantCode->setFocus();
                       // Opened while the dialog stands: the copy starts, but the window stays.
                       offen = new TBleibtOffen(nullptr);
                       offen->setObjectName(QStringLiteral("fmBleibtOffen"));
                       offen->show();
                   }))
        .ExpectMessage(QStringLiteral("Die Schnellsicherung des neuen Mandanten ist fehlgeschlagen (Keine Schnellsicherung: "
                                      "nicht alle Fenster konnten geschlossen werden!).\r\nDie Kopie bleibt erhalten."),
                       IDOK)
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_FALSE(offen.isNull());
    EXPECT_TRUE(offen->isVisible());
    EXPECT_TRUE(QFileInfo(ziel).isDir()) << "the copy stays although \"Kopie wieder löschen\" was checked";
    EXPECT_FALSE(QDir(ziel).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(TfmMainFibu::SchnellsicherungOrdner() + DBSichernDateiname(8, QString())));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle)) << "the source client is open again";
}

// The copy of the bookings shows how far it got every 200 financial documents and every 50
// cost-accounting documents.
TEST_F(BuchungsjahrKopieMenue, TheBookingsProgressMovesEvery200DocumentsAndEvery50CostDocuments)
{
    BeginTransaction();
    for (int i = 0; i < 410; ++i)
        Neu<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SJournalart_Nr(jaFibu);
            h.fBelegart_ID = er;
            h.SBelegdatum(TDateTime::EncodeDate(2024, 2, 1 + i % 28));
        });
    for (int i = 0; i < 60; ++i)
        Neu<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SJournalart_Nr(jaKore);
            h.SBelegdatum(TDateTime::EncodeDate(2024, 3, 1 + i % 28));
        });
    EndTransaction();
    // The range's financial documents: above 400, below 600.
    const auto fibu = IDs<TBaseJournalHeader>([](TBaseJournalHeader& h) {
                          return h.LJournalart_Nr() == jaFibu && h.LBelegdatum().DatePart() >= TDateTime::EncodeDate(2024, 1, 1).DatePart() &&
                                 h.LBelegdatum().DatePart() <= TDateTime::EncodeDate(2024, 12, 31).DatePart();
                      }).size();
    ASSERT_GT(fibu, 400u);
    ASSERT_LT(fibu + 60, 600u);

    TFortschrittProtokoll protokoll;
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    ASSERT_TRUE(QFileInfo::exists(ziel));

    std::vector<int64_t> schritte;
    for (const auto& [position, text] : protokoll.positionen)
        if (text == QStringLiteral("Buchungen...") || (text.startsWith(QStringLiteral("Buchungen (")) && text.endsWith(QStringLiteral(")..."))))
            schritte.push_back(position);
    ASSERT_GE(schritte.size(), 3u) << "two among the financial documents, at least one among the cost documents";
    EXPECT_EQ(schritte[0], 200);
    EXPECT_EQ(schritte[1], 400);
    for (size_t i = 2; i < schritte.size(); ++i) {
        EXPECT_EQ(schritte[i] % 50, 0) << schritte[i];
        EXPECT_NE(schritte[i] % 200, 0) << "no financial step among the cost documents: " << schritte[i];
    }
}

// The source client is closed while its folder serves as the new client's template and open
// again before its records are copied; then the new client is opened for its clean-up and the
// source again at the end.
TEST_F(BuchungsjahrKopieMenue, TheSourceIsClosedWhileItIsTheNewClientsTemplate)
{
    const auto schliessen = ShellHooks().MandantSchliessen;
    const auto oeffnen = ShellHooks().MandantOeffnen;
    QStringList ablauf;
    const auto zielDa = [this] { return QFileInfo::exists(ziel) ? QStringLiteral(" (neuer Ordner da)") : QString(); };
    ShellHooks().MandantSchliessen = [&] {
        ablauf << QStringLiteral("schliessen") + zielDa();
        schliessen();
    };
    ShellHooks().MandantOeffnen = [&](const QString& ordner) {
        ablauf << (QDir::cleanPath(ordner) == QDir::cleanPath(ziel) ? QStringLiteral("neuen oeffnen") : QStringLiteral("Quelle oeffnen"))
                + zielDa();
        oeffnen(ordner);
    };
    const auto zurueck = qScopeGuard([&] {
        ShellHooks().MandantSchliessen = schliessen;
        ShellHooks().MandantOeffnen = oeffnen;
    });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_EQ(ablauf, (QStringList {QStringLiteral("schliessen"), QStringLiteral("Quelle oeffnen (neuer Ordner da)"),
                                    QStringLiteral("schliessen (neuer Ordner da)"), QStringLiteral("neuen oeffnen (neuer Ordner da)"),
                                    QStringLiteral("schliessen (neuer Ordner da)"), QStringLiteral("Quelle oeffnen (neuer Ordner da)")}));
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle));
}

// The dialog keeps its choices for the client, also when it is left with Esc: the years, the
// target client and the options come back as they were, with the rules of the options applied;
// a year that no longer exists leaves its edit on the current one. The target client is
// chosen in the list of clients.
TEST_F(BuchungsjahrKopieMenue, TheDialogKeepsItsChoicesForTheNextTime)
{
    const auto klick = [](QAbstractButton* b) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    };
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBuchungsjahrKopieD*>(form);
        ASSERT_NO_FATAL_FAILURE(JahreWaehlen(d, 2023, 2025));
        ui.services.ExpectModalFirst(QStringLiteral("fmMandantB"), [](TFormBase* f) {
            auto* l = qobject_cast<TfmMandantB*>(f);
            ASSERT_NE(l, nullptr);
            for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
                for (int c = 0; c < l->lvData->columnCount(); ++c)
                    if (l->lvData->topLevelItem(i)->text(c).trimmed() == QLatin1String("KOPIE"))
                        l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
            QTest::keyClick(l->lvData, Qt::Key_Return);
        });
        d->edMandantCode->setFocus();
        QTest::keyClick(d->edMandantCode, Qt::Key_F4);
        EXPECT_EQ(d->edMandantCode->text(), QStringLiteral("8"));
        ZurueckInsFeld(d->edMandantCode);
        klick(d->cbAfa);
        klick(d->cbBewegungen);
        ASSERT_TRUE(d->cbNurOffene->isEnabled());
        klick(d->cbNurOffene);
        ASSERT_TRUE(d->rbKontenMitBewegungen->isEnabled());
        klick(d->rbKontenMitBewegungen);
        klick(d->cbBWA);
        ASSERT_TRUE(d->cbBWA->isChecked());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_FALSE(QFileInfo::exists(ziel)) << "left with Esc, nothing is copied";

    const auto wieder = [&](int vonJahr) {
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), [&, vonJahr](TFormBase* form) {
            auto* d = static_cast<TfmBuchungsjahrKopieD*>(form);
            QApplication::setActiveWindow(d);
            // 0: the client's current year
            EXPECT_EQ(d->edVonBuchungsjahr->text(), vonJahr ? QStringLiteral("01.01.%1 - 31.12.%1").arg(vonJahr)
                                                            : TBuchungsjahr::LBuchungsjahrVonBis(AktBuchungsJahr));
            EXPECT_EQ(d->VonBuchungsjahr() ? int32_t(d->VonBuchungsjahr()->fID) : 0,
                      vonJahr ? jahre[vonJahr] : AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0);
            EXPECT_EQ(d->edBisBuchungsjahr->text(), QStringLiteral("01.01.2025 - 31.12.2025"));
            ASSERT_NE(d->BisBuchungsjahr(), nullptr);
            EXPECT_EQ(int32_t(d->BisBuchungsjahr()->fID), jahre[2025]);
            EXPECT_EQ(d->edMandantCode->text(), QStringLiteral("8"));
            EXPECT_EQ(d->edMandantBez->text(), QStringLiteral("KOPIE"));
            EXPECT_FALSE(d->cbAfa->isChecked());
            EXPECT_FALSE(d->cbBewegungen->isChecked());
            EXPECT_TRUE(d->cbNurOffene->isChecked());
            EXPECT_TRUE(d->cbNurOffene->isEnabled());
            EXPECT_TRUE(d->cbPersonen->isChecked());
            EXPECT_FALSE(d->cbPersonen->isEnabled()) << "only open items take every person along";
            EXPECT_TRUE(d->rbKontenMitBewegungen->isChecked());
            EXPECT_TRUE(d->rbKontenMitBewegungen->isEnabled());
            EXPECT_TRUE(d->cbBWA->isChecked());
            EXPECT_TRUE(d->cbKoreStamm->isChecked());
            EXPECT_FALSE(d->cbAutoSichern->isChecked());
            EXPECT_TRUE(d->cbAutoSichern->isEnabled()) << "the program has a quick backup";
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    };
    wieder(2023);
    BeginTransaction();
    TBaseBuchungsjahr alt;
    alt.GetPB()->SetStatusFilter({4});
    alt.SetKeyID(jahre[2023]);
    alt.GetPB()->Curr();
    ASSERT_EQ(alt.GetPB()->status(), 0);
    alt.GetPB()->Remove();
    EndTransaction();
    wieder(0);
}

// The years are only chosen in the list: a text typed into a year edit opens it, and leaving
// the list keeps the year. F12 refuses a range that ends before it starts and a missing client,
// the dialog staying open.
TEST_F(BuchungsjahrKopieMenue, TheDialogTakesYearsOnlyFromTheListAndRefusesAnIncompleteChoice)
{
    std::vector<bool> offen;
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmBuchungsjahrKopieD*>(form);
        ASSERT_NO_FATAL_FAILURE(JahreWaehlen(d, 2025, 2023));
        bool gezeigt = false;
        ui.services.ExpectModalFirst(QStringLiteral("fmBuchungsjahrB"), [&](TFormBase* f) {
            gezeigt = true;
            auto* l = qobject_cast<TfmBuchungsjahrB*>(f);
            ASSERT_NE(l, nullptr);
            QTest::keyClick(l->lvData, Qt::Key_Escape);
        });
        QTest::keyClicks(d->edBisBuchungsjahr, QStringLiteral("2024"));
        Taste(Qt::Key_Tab);
        EXPECT_TRUE(gezeigt) << "a typed text opens the list";
        EXPECT_EQ(d->edBisBuchungsjahr->text(), QStringLiteral("01.01.2023 - 31.12.2023")) << "the year stays";
        ASSERT_NE(d->BisBuchungsjahr(), nullptr);
        EXPECT_EQ(int32_t(d->BisBuchungsjahr()->fID), jahre[2023]);
        ZurueckInsFeld(d->edMandantCode);
        QTest::keyClicks(d->edMandantCode, QStringLiteral("8"));
        ui.services.ExpectMessage(QStringLiteral("Von-Buchungsjahr muss vor dem Bis-Buchungsjahr sein!"), IDOK);
        Taste(Qt::Key_F12);
        offen.push_back(form->ModalResult() == mrNone);
        ZurueckInsFeld(d->edBisBuchungsjahr);
        JahrWaehlen(d->edBisBuchungsjahr, 2025);
        d->edMandantCode->setFocus();
        d->edMandantCode->selectAll();
        Taste(Qt::Key_Delete);
        ui.services.ExpectMessage(QStringLiteral("Von-, Bis-Buchungsjahr und Mandant dürfen nicht leer sein!"), IDOK);
        Taste(Qt::Key_F12);
        offen.push_back(form->ModalResult() == mrNone);
        ZurueckInsFeld(d->edMandantCode);
        Taste(Qt::Key_Escape);
    });
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_EQ(offen, (std::vector<bool> {true, true}));
    EXPECT_FALSE(QFileInfo::exists(ziel));
}

// When the new client cannot be opened after its data are in, the copy ends cleanly: the error
// is shown, the new folder is gone, the source client is open again and the program goes on.
TEST_F(BuchungsjahrKopieMenue, AFailedCopyLeavesNothingAndTheSourceOpen)
{
    const auto oeffnen = ShellHooks().MandantOeffnen;
    ShellHooks().MandantOeffnen = [this, oeffnen](const QString& ordner) {
        if (QDir::cleanPath(ordner) == QDir::cleanPath(ziel))
            throw EInOutError(QStringLiteral("Datenträger nicht bereit"));
        oeffnen(ordner);
    };
    const auto zurueck = qScopeGuard([oeffnen] { ShellHooks().MandantOeffnen = oeffnen; });
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8")).ExpectMessage(QStringLiteral("Datenträger nicht bereit"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_FALSE(QFileInfo::exists(ziel)) << "nothing of the copy stays";
    ASSERT_NE(dbMandant, nullptr);
    EXPECT_EQ(QDir::cleanPath(dbMandant->fLocation), QDir::cleanPath(quelle));
    EXPECT_EQ(FibuInfo->Mandant()->fCode, 7);
    EXPECT_FALSE(Application().Terminated()) << "the program goes on";
    EXPECT_FALSE(TransactionActive());
}

// With "Konten mit Bewegungen" only the customers the copied bookings name come along, each with
// its customer record and address; the general-ledger accounts all come, and the trial balance
// is the source's.
TEST_F(BuchungsjahrKopieMenue, OnlyTheCustomersTheCopiedBookingsNameComeAlong)
{
    BeginTransaction();
    for (const char* nr : {"200001", "200002", "200003"}) {
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::fromLatin1(nr));
        a.SMatchcode(QStringLiteral("K") + QString::fromLatin1(nr));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        TBaseKunde c;
        c.Init();
        c.fAdresse_ID = a.fID;
        c.SKtonr(QString::fromLatin1(nr));
        c.GetPB()->Insert();
        ASSERT_EQ(c.GetPB()->status(), 0);
        TBaseKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a.fID;
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
        konten[nr] = k.fID;
    }
    Beleg(er, TDateTime::EncodeDate(2024, 8, 1), "K1", 1, "200001", "4000", TDateTime::EncodeDate(2024, 8, 1));
    Beleg(er, TDateTime::EncodeDate(2025, 2, 1), "K2", 1, "200002", "4000", TDateTime::EncodeDate(2025, 2, 1));
    EndTransaction();
    TSaldenliste erwartet = Saldenliste();
    std::erase_if(erwartet, [](const auto& e) { return e.first.first != 2023 && e.first.first != 2024; });

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", NurKontenMitBewegungen))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const auto [liste, kontenNeu, kunden, adressen] = ImMandanten(8, ziel, [] {
        QStringList k, c, a;
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        for (konto.GetPB()->First(); konto.GetPB()->status() == 0; konto.GetPB()->Next())
            k << konto.LKtonr().trimmed();
        TBaseKunde kunde;
        kunde.GetPB()->SetStatusFilter({4, 9});
        for (kunde.GetPB()->First(); kunde.GetPB()->status() == 0; kunde.GetPB()->Next())
            c << kunde.LKtonr().trimmed();
        TBaseAdresse adresse;
        adresse.GetPB()->SetStatusFilter({4, 9});
        for (adresse.GetPB()->First(); adresse.GetPB()->status() == 0; adresse.GetPB()->Next())
            a << adresse.LNummer().trimmed();
        k.sort();
        return std::make_tuple(Saldenliste(), k, c, a);
    });
    EXPECT_EQ(kontenNeu, (QStringList {QStringLiteral("200001"), QStringLiteral("2800"), QStringLiteral("4000"), QStringLiteral("7000")}));
    EXPECT_EQ(kunden, QStringList {QStringLiteral("200001")});
    EXPECT_EQ(adressen, QStringList {QStringLiteral("200001")});
    EXPECT_EQ(liste, erwartet);
}

// An open item still open on the day before the range comes along with its posted movements of
// before the range, their account movements left behind; one that arises only after the range
// stays. The key date of open sums is the one from before afterwards.
TEST_F(BuchungsjahrKopieMenue, AnItemOpenAtTheStartOfTheRangeComesAlong)
{
    std::map<QString, int32_t> posten;
    BeginTransaction();
    for (const auto& [nr, jahrDesPostens] : std::vector<std::pair<QString, int>> {{QStringLiteral("OFFEN"), 2022}, {QStringLiteral("SPAETER"), 2025}}) {
        TOPHeader h;
        h.Init();
        h.fKonto_ID = konten["2800"];
        h.SKontoart_Nr(kaSachkonto);
        h.SOP_Nummer(nr);
        h.SOP_Datum(TDateTime::EncodeDate(jahrDesPostens, 10, 1));
        h.fWaehrung_ID = waehrung;
        h.GetPB()->Insert();
        ASSERT_EQ(h.GetPB()->status(), 0);
        posten[nr] = h.fID;
        const int32_t n = int32_t(posten.size());
        PostenBewegung(h.fID, TDateTime::EncodeDate(jahrDesPostens, 10, 1), zsGebucht, 100, n, 900 + n);
    }
    EndTransaction();
    OPListeDatum = TDateTime::EncodeDate(2030, 6, 30);

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    EXPECT_EQ(OPListeDatum.DatePart(), TDateTime::EncodeDate(2030, 6, 30).DatePart());
    OPListeDatum = TDateTime();

    const auto neu = ImMandanten(8, ziel, [] {
        std::map<QString, std::vector<std::pair<int64_t, int32_t>>> r;
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            auto& bew = r[h.LOP_Nummer().trimmed()];
            TBaseOPBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                if (m.fOPHeader_ID == h.fID)
                    bew.emplace_back(Currency(m.fBetrag).Raw(), m.fKontoBew_ID);
        }
        return r;
    });
    EXPECT_EQ(neu, (std::map<QString, std::vector<std::pair<int64_t, int32_t>>> {{QStringLiteral("OFFEN"), {{Currency(100).Raw(), 0}}}}));
}

// Fixed assets travel by their movements of the range: an asset moved in 2024 comes with its
// category link, its predecessor moved only in 2025 stays behind and the link to it is cleared;
// the depreciation bookings of the range come, later ones stay.
TEST_F(BuchungsjahrKopieMenue, AssetsComeWithTheirMovementsOfTheRange)
{
    std::map<QString, int32_t> anlagen, buchungen;
    BeginTransaction();
    int code = 0;
    for (const auto& [name, bj, vorgaenger] : {std::tuple {"VORHER", 2025, ""}, std::tuple {"NACHFOLGER", 2024, "VORHER"}}) {
        TBaseAnlagegut g;
        g.Init();
        g.fCode = ++code;
        g.fAnlagegut_UID = code;
        g.fZusatzinv_Nummer = code;
        g.SInventarnummer(QString::fromLatin1(name));
        g.SBezeichnung1(QString::fromLatin1(name));
        g.fVorgaenger_ID = *vorgaenger ? anlagen[QString::fromLatin1(vorgaenger)] : 0;
        g.GetPB()->Insert();
        ASSERT_EQ(g.GetPB()->status(), 0);
        anlagen[QString::fromLatin1(name)] = g.fID;
        TBaseAnlagegutKateg k;
        k.Init();
        k.fAnlagegut_ID = g.fID;
        k.fAFA_Kategorie_ID = 1;
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
        TBaseAnlagegutBeweg b;
        b.Init();
        b.fAnlagegut_Kateg_ID = k.fID;
        b.fBuchungsjahr_ID = jahre[bj];
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
        TBaseAfaBuchung a;
        a.Init();
        a.SBelegdatum(TDateTime::EncodeDate(bj, 12, 31));
        a.fBuchungsjahr_ID = jahre[bj];
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        buchungen[QString::number(bj)] = a.fID;
    }
    EndTransaction();

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const auto [neu, afa, bewegungen] = ImMandanten(8, ziel, [] {
        std::map<QString, int32_t> g;
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            g[a.LBezeichnung1().trimmed()] = a.fVorgaenger_ID;
        std::vector<int32_t> b;
        TBaseAfaBuchung ab;
        ab.GetPB()->SetStatusFilter({4, 9});
        for (ab.GetPB()->First(); ab.GetPB()->status() == 0; ab.GetPB()->Next())
            b.push_back(ab.fID);
        int n = 0;
        TBaseAnlagegutBeweg m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            ++n;
        return std::make_tuple(g, b, n);
    });
    EXPECT_EQ(neu, (std::map<QString, int32_t> {{QStringLiteral("NACHFOLGER"), 0}})) << "without its predecessor";
    EXPECT_EQ(afa, std::vector<int32_t> {buchungen[QStringLiteral("2024")]});
    EXPECT_EQ(bewegungen, 1);
}

// "Nur offene OP'S" without movement data: the unpaid items come without their account
// movements, and every year of the range opens a personal account with the balance the last
// year ends with, computed automatically from the second year on.
TEST_F(BuchungsjahrKopieMenue, OpenItemsOnlyBringTheUnpaidItemsAndTheClosingBalanceAsOpening)
{
    // The records of the source go before the copy closes its database.
    int32_t konto = 0, posten = 0;
    {
        BeginTransaction();
        TBaseAdresse a;
        a.Init();
        a.SNummer(QStringLiteral("200001"));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        TBaseKunde c;
        c.Init();
        c.fAdresse_ID = a.fID;
        c.SKtonr(QStringLiteral("200001"));
        c.GetPB()->Insert();
        TBaseKonto k;
        k.Init();
        k.SKtonr(QStringLiteral("200001"));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a.fID;
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
        TBaseSaldoJahr s;
        s.Init();
        s.fBuchungsjahr_ID = jahr;
        s.fKonto_ID = k.fID;
        s.fEB = Currency(50);
        s.fSoll_Umsatz = Currency(30);
        s.fHaben_Umsatz = Currency(20);
        s.GetPB()->Insert();
        ASSERT_EQ(s.GetPB()->status(), 0);
        TOPHeader h;
        h.Init();
        h.fKonto_ID = k.fID;
        h.SKontoart_Nr(kaKundenkonto);
        h.SOP_Nummer(QStringLiteral("R7"));
        h.SOP_Datum(TDateTime::EncodeDate(2024, 3, 1));
        h.fWaehrung_ID = waehrung;
        h.GetPB()->Insert();
        ASSERT_EQ(h.GetPB()->status(), 0);
        PostenBewegung(h.fID, TDateTime::EncodeDate(2024, 3, 1), zsGebucht, 30, 77, 777);
        // A payment proposal of the range that names account movements.
        TBaseOPBewegung v;
        ASSERT_TRUE(ZFTLiesID(v, PostenBewegung(h.fID, TDateTime::EncodeDate(2024, 6, 1), zsVorschlag, -30, 78, 778)));
        v.fKontoBew2_ID = 779;
        v.GetPB()->Update();
        EndTransaction();
        konto = k.fID;
        posten = h.fID;
    }

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       for (QCheckBox* box : {d->cbBewegungen, d->cbNurOffene}) {
                           box->setFocus();
                           QTest::keyClick(box, Qt::Key_Space);
                       }
                       EXPECT_FALSE(d->cbBewegungen->isChecked());
                       EXPECT_TRUE(d->cbNurOffene->isChecked());
                       EXPECT_FALSE(d->cbPersonen->isEnabled()) << "open items need the personal accounts";
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const auto [eb, bewegungen, buchungen] = ImMandanten(8, ziel, [konto, posten] {
        std::map<int, std::pair<int64_t, bool>> e;
        TBaseSaldoJahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        TBaseBuchungsjahr bj;
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
            if (j.fKonto_ID == konto && ZFTLiesID(bj, j.fBuchungsjahr_ID))
                e[bj.LBis_Datum().ToDate().year()] = {Currency(j.fEB).Raw(), bool(j.fEB_Automatisch)};
        std::vector<int32_t> b;
        TBaseOPBewegung o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fOPHeader_ID == posten) {
                b.push_back(o.fKontoBew_ID);
                b.push_back(o.fKontoBew2_ID);
            }
        int n = 0;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            ++n;
        return std::make_tuple(e, b, n);
    });
    EXPECT_EQ(eb, (std::map<int, std::pair<int64_t, bool>> {{2023, {Currency(60).Raw(), false}}, {2024, {Currency(60).Raw(), true}}}));
    EXPECT_EQ(bewegungen, (std::vector<int32_t> {0, 0, 0, 0})) << "the item's movement and its proposal without their account movements";
    EXPECT_EQ(buchungen, 0) << "no movement data";
}

// A customer of a copied booking brings its address whole: its bank links, its
// contact persons, VAT numbers, prospect record, notes and delivery addresses, and the vendor of
// a delivery address's own address; a customer no copied booking names brings none of it.
TEST_F(BuchungsjahrKopieMenue, ACopiedCustomersAddressComesWithItsRelations)
{
    std::map<QString, int32_t> adressen;
    BeginTransaction();
    for (const auto& [nr, kunde] : {std::pair {"200001", true}, std::pair {"200002", true}, std::pair {"300001", false}}) {
        const QString n = QString::fromLatin1(nr);
        const int32_t a = Neu<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(n);
            r.SMatchcode(QStringLiteral("A") + n);
        });
        adressen[n] = a;
        if (kunde)
            Neu<TBaseKunde>([&](TBaseKunde& r) {
                r.fAdresse_ID = a;
                r.SKtonr(n);
            });
        else
            Neu<TBaseLieferant>([&](TBaseLieferant& r) {
                r.fAdresse_ID = a;
                r.SKtonr(n);
            });
        konten[nr] = Neu<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(n);
            k.SKontoart_Nr(kunde ? kaKundenkonto : kaLieferantenkonto);
            (kunde ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID) = a;
        });
    }
    const int32_t a1 = adressen[QStringLiteral("200001")], a2 = adressen[QStringLiteral("200002")],
                  a3 = adressen[QStringLiteral("300001")];
    std::map<int32_t, int32_t> bankDer;
    for (const int32_t a : {a1, a2}) {
        bankDer[a] = Neu<TBaseBank>([&](TBaseBank& b) { b.fCode = 7000 + a; });
        Neu<TBaseAdresseBank>([&](TBaseAdresseBank& r) {
            r.fAdresse_ID = a;
            r.fBank_ID = bankDer[a];
            r.fCode = 1;
        });
        Neu<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
            r.fAdresse_ID = a;
            r.SNachname(QStringLiteral("Huber"));
        });
        Neu<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& r) {
            r.fAdresse_ID = a;
            r.SUID_Nummer(QStringLiteral("ATU1234567%1").arg(a % 10));
        });
        Neu<TBaseInteressent>([&](TBaseInteressent& r) { r.fAdresse_ID = a; });
        Neu<TBaseNotiz>([&](TBaseNotiz& r) {
            r.fAdresse_ID = a;
            r.fCode = 1;
        });
    }
    // The vendor's address is where the first customer has goods delivered.
    Neu<TBaseLieferadresse>([&](TBaseLieferadresse& r) {
        r.fKunde_Adresse_ID = a1;
        r.fAdresse_ID = a3;
    });
    Beleg(er, TDateTime::EncodeDate(2024, 8, 1), "K1", 1, "200001", "4000", TDateTime::EncodeDate(2024, 8, 1));
    EndTransaction();

    const std::set<int32_t> kommen {a1, a3};
    struct TStand {
        std::set<std::pair<int32_t, int32_t>> banken, ansprech, uid, interessent, notizen, liefer;
        QStringList konten;
    };
    const auto stand = [] {
        TStand s;
        s.banken = Verknuepft<TBaseAdresseBank>(&TBaseAdresseBank::fAdresse_ID);
        s.ansprech = Verknuepft<TBaseAnsprechpartner>(&TBaseAnsprechpartner::fAdresse_ID);
        s.uid = Verknuepft<TBaseAdresseUIDNR>(&TBaseAdresseUIDNR::fAdresse_ID);
        s.interessent = Verknuepft<TBaseInteressent>(&TBaseInteressent::fAdresse_ID, &TBaseInteressent::fAdresse_ID);
        s.notizen = Verknuepft<TBaseNotiz>(&TBaseNotiz::fAdresse_ID);
        s.liefer = Verknuepft<TBaseLieferadresse>(&TBaseLieferadresse::fKunde_Adresse_ID);
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LKontoart_Nr() != kaSachkonto)
                s.konten << k.LKtonr().trimmed();
        s.konten.sort();
        return s;
    };
    const TStand vorher = stand();
    ASSERT_EQ(vorher.banken.size(), 2u);

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       d->rbKontenMitBewegungen->setFocus();
                       QTest::keyClick(d->rbKontenMitBewegungen, Qt::Key_Space);
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const TStand neu = ImMandanten(8, ziel, stand);
    EXPECT_EQ(neu.banken, Von(vorher.banken, kommen));
    EXPECT_EQ(neu.ansprech, Von(vorher.ansprech, kommen));
    EXPECT_EQ(neu.uid, Von(vorher.uid, kommen));
    EXPECT_EQ(neu.interessent, Von(vorher.interessent, kommen));
    EXPECT_EQ(neu.notizen, Von(vorher.notizen, kommen));
    EXPECT_EQ(neu.liefer, Von(vorher.liefer, kommen));
    EXPECT_EQ(neu.liefer.size(), 1u);
    EXPECT_EQ(neu.konten, (QStringList {QStringLiteral("200001"), QStringLiteral("300001")}))
        << "the vendor of the delivery address comes, the unbooked customer stays";
}

// A booked customer brings the customer of its invoice address and the vendor that offsets with
// it; the vendor names the customer back, and each of them comes once. A customer nothing names
// stays behind.
TEST_F(BuchungsjahrKopieMenue, ABookedCustomerBringsItsInvoiceAddressesCustomerAndItsOffsettingVendorOnce)
{
    std::map<QString, int32_t> adressen;
    BeginTransaction();
    for (const char* nr : {"200001", "200002", "200003", "300001"}) {
        const QString n = QString::fromLatin1(nr);
        adressen[n] = Neu<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(n);
            r.SMatchcode(QStringLiteral("A") + n);
        });
    }
    const auto adresse = [&](const char* nr) { return adressen[QString::fromLatin1(nr)]; };
    for (const char* nr : {"200001", "200002", "200003", "300001"}) {
        const bool kunde = nr[0] == '2';
        const QString n = QString::fromLatin1(nr);
        if (kunde)
            Neu<TBaseKunde>([&](TBaseKunde& r) {
                r.fAdresse_ID = adresse(nr);
                r.SKtonr(n);
                if (n == QLatin1String("200001"))
                    r.fRechnung_Adresse_ID = adresse("200002");
            });
        else
            Neu<TBaseLieferant>([&](TBaseLieferant& r) {
                r.fAdresse_ID = adresse(nr);
                r.SKtonr(n);
                r.fGegenverrKunde_ID = adresse("200001");
            });
        konten[nr] = Neu<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(n);
            k.SKontoart_Nr(kunde ? kaKundenkonto : kaLieferantenkonto);
            (kunde ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID) = adresse(nr);
        });
    }
    Beleg(er, TDateTime::EncodeDate(2024, 8, 1), "K1", 1, "200001", "4000", TDateTime::EncodeDate(2024, 8, 1));
    EndTransaction();

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", NurKontenMitBewegungen))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");
    ASSERT_TRUE(QFileInfo::exists(ziel));

    struct TNeu {
        QStringList konten;
        std::multiset<int32_t> kunden, lieferanten, adressen;
    };
    const TNeu neu = ImMandanten(8, ziel, [] {
        TNeu n;
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.LKontoart_Nr() != kaSachkonto)
                n.konten << k.LKtonr().trimmed();
        n.konten.sort();
        TBaseKunde c;
        c.GetPB()->SetStatusFilter({4, 9});
        for (c.GetPB()->First(); c.GetPB()->status() == 0; c.GetPB()->Next())
            n.kunden.insert(c.fAdresse_ID);
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            n.lieferanten.insert(l.fAdresse_ID);
        TBaseAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            n.adressen.insert(a.fID);
        return n;
    });
    EXPECT_EQ(neu.konten, (QStringList {QStringLiteral("200001"), QStringLiteral("200002"), QStringLiteral("300001")}));
    EXPECT_EQ(neu.kunden, (std::multiset<int32_t> {adresse("200001"), adresse("200002")}));
    EXPECT_EQ(neu.lieferanten, (std::multiset<int32_t> {adresse("300001")}));
    EXPECT_EQ(neu.adressen, (std::multiset<int32_t> {adresse("200001"), adresse("200002"), adresse("300001")}));
}

// An open item that comes along brings its instalment plan and its payment details: the payment
// proposal of the range with its payment line and run, and the line that names only the item;
// a proposal after the range, and the plan of an item that stays behind, do not come.
TEST_F(BuchungsjahrKopieMenue, AnOpenItemBringsItsInstalmentPlanAndPaymentDetails)
{
    std::map<QString, int32_t> posten, bewegungen;
    BeginTransaction();
    for (const auto& [nr, j] : {std::pair {"OFFEN", 2022}, std::pair {"SPAETER", 2025}}) {
        const QString n = QString::fromLatin1(nr);
        posten[n] = Neu<TOPHeader>([&](TOPHeader& h) {
            h.fKonto_ID = konten["2800"];
            h.SKontoart_Nr(kaSachkonto);
            h.SOP_Nummer(n);
            h.SOP_Datum(TDateTime::EncodeDate(j, 10, 1));
            h.fWaehrung_ID = waehrung;
        });
    }
    // Posted before the range, and two proposals: in the range and after it.
    for (const auto& [name, datum, status] : {std::tuple {"GEBUCHT", TDateTime::EncodeDate(2022, 10, 1), zsGebucht},
                                              std::tuple {"VORSCHLAG", TDateTime::EncodeDate(2024, 5, 1), zsVorschlag},
                                              std::tuple {"DANACH", TDateTime::EncodeDate(2025, 3, 1), zsVorschlag}}) {
        const int32_t findIt = int32_t(bewegungen.size()) + 1;
        bewegungen[QString::fromLatin1(name)] = PostenBewegung(posten[QStringLiteral("OFFEN")], datum, status, status == zsGebucht ? 100 : -40,
                                                               findIt, status == zsGebucht ? 901 : 0);
    }
    std::map<QString, int32_t> plaene, raten;
    for (const QString& n : {QStringLiteral("OFFEN"), QStringLiteral("SPAETER")}) {
        plaene[n] = Neu<TBaseRatenkonfigurationOP>([&](TBaseRatenkonfigurationOP& r) {
            r.fOPHeader_ID = posten[n];
            r.SBezeichnung(n);
        });
        for (int i = 1; i <= 2; ++i)
            raten[n + QString::number(i)] = Neu<TBaseRatenkonfOPDetail>([&](TBaseRatenkonfOPDetail& d) {
                d.fRatenOP_ID = plaene[n];
                d.fSortierung = i;
                d.SDatum(TDateTime::EncodeDate(2024, i, 15));
            });
    }
    // Each payment run with one line; the details name a movement, only the item, or the item
    // that stays behind.
    std::map<QString, int32_t> laeufe, zeilen, details;
    for (const char* lauf : {"L1", "L2", "L3"}) {
        const QString n = QString::fromLatin1(lauf);
        laeufe[n] = Neu<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& v) {
            v.SBezeichnung(n);
            v.fFindIt = int32_t(laeufe.size()) + 1;
        });
        zeilen[n] = Neu<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) {
            z.fZahlungsverkehr_ID = laeufe[n];
            z.fKonto_ID = konten["2800"];
        });
    }
    for (const auto& [name, lauf, kopf, bewegung] :
         {std::tuple {"VORSCHLAG", "L1", "OFFEN", "VORSCHLAG"}, std::tuple {"KOPF", "L1", "OFFEN", ""},
          std::tuple {"DANACH", "L2", "OFFEN", "DANACH"}, std::tuple {"SPAETER", "L3", "SPAETER", ""}})
        details[QString::fromLatin1(name)] = Neu<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = zeilen[QString::fromLatin1(lauf)];
            d.fOP_Header_ID = posten[QString::fromLatin1(kopf)];
            d.fOP_Bewegung_ID = *bewegung ? bewegungen[QString::fromLatin1(bewegung)] : 0;
        });
    EndTransaction();

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    using TPaare = std::set<std::pair<int32_t, int32_t>>;
    const auto [plan, plandetails, bew, zzd, zvz, zv] = ImMandanten(8, ziel, [] {
        return std::make_tuple(Verknuepft<TBaseRatenkonfigurationOP>(&TBaseRatenkonfigurationOP::fOPHeader_ID),
                               Verknuepft<TBaseRatenkonfOPDetail>(&TBaseRatenkonfOPDetail::fRatenOP_ID),
                               Verknuepft<TBaseOPBewegung>(&TBaseOPBewegung::fOPHeader_ID),
                               Verknuepft<TBaseZahlungsZeileDetail>(&TBaseZahlungsZeileDetail::fZahlungsZeile_ID),
                               Verknuepft<TBaseZahlungsverkehrZeile>(&TBaseZahlungsverkehrZeile::fZahlungsverkehr_ID),
                               Verknuepft<TBaseZahlungsverkehr>(&TBaseZahlungsverkehr::fID));
    });
    const int32_t offen = posten[QStringLiteral("OFFEN")];
    EXPECT_EQ(plan, (TPaare {{plaene[QStringLiteral("OFFEN")], offen}}));
    EXPECT_EQ(plandetails, (TPaare {{raten[QStringLiteral("OFFEN1")], plaene[QStringLiteral("OFFEN")]},
                                    {raten[QStringLiteral("OFFEN2")], plaene[QStringLiteral("OFFEN")]}}));
    EXPECT_EQ(bew, (TPaare {{bewegungen[QStringLiteral("GEBUCHT")], offen}, {bewegungen[QStringLiteral("VORSCHLAG")], offen}}))
        << "the proposal of the range, not the one after it";
    EXPECT_EQ(zzd, (TPaare {{details[QStringLiteral("VORSCHLAG")], zeilen[QStringLiteral("L1")]},
                            {details[QStringLiteral("KOPF")], zeilen[QStringLiteral("L1")]}}));
    EXPECT_EQ(zvz, (TPaare {{zeilen[QStringLiteral("L1")], laeufe[QStringLiteral("L1")]}}));
    EXPECT_EQ(zv, (TPaare {{laeufe[QStringLiteral("L1")], laeufe[QStringLiteral("L1")]}}));
}

// Without personal accounts and with "BWA": new customers and vendors get no area, sector,
// region, group, delivery terms or shipping method any more (their payment terms stay); the
// structures, formats and evaluations get GUIDs of their own, their lines keep theirs; and a
// structure line whose account or cost centre the new client lacks is removed, unless an
// evaluation still names it.
TEST_F(BuchungsjahrKopieMenue, WithoutPersonsTheDefaultsLoseTheirClassificationsAndStructuresGetNewGUIDs)
{
    BeginTransaction();
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        int wert = 0;
        for (const auto setze : {&TMandantVorbildRec::SKundeBereich_ID, &TMandantVorbildRec::SKundeBranche_ID,
                                 &TMandantVorbildRec::SKundeGebiet_ID, &TMandantVorbildRec::SKundeGruppe_ID,
                                 &TMandantVorbildRec::SKundeLieferbed_ID, &TMandantVorbildRec::SKundeVersandart_ID,
                                 &TMandantVorbildRec::SLieferantBereich_ID, &TMandantVorbildRec::SLieferantBranche_ID,
                                 &TMandantVorbildRec::SLieferantGebiet_ID, &TMandantVorbildRec::SLieferantGruppe_ID,
                                 &TMandantVorbildRec::SLieferantLieferbed_ID, &TMandantVorbildRec::SLieferantVersandart_ID,
                                 &TMandantVorbildRec::SKundeZahlungsbed_ID, &TMandantVorbildRec::SLieferantZahlungsbed_ID})
            ((*v).*setze)(++wert);
        v->GetPB()->Update();
        ASSERT_EQ(v->GetPB()->status(), 0);
    }
    const int32_t personenkonto = Neu<TBaseKonto>([](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("200009"));
        k.SKontoart_Nr(kaKundenkonto);
    });
    // A structure names an account once: the evaluation's line has one of its own.
    const int32_t genanntesKonto = Neu<TBaseKonto>([](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("200010"));
        k.SKontoart_Nr(kaKundenkonto);
    });
    const auto guid = [](int n) { return QStringLiteral("{0000000%1-0000-0000-0000-000000000000}").arg(n); };
    const int32_t root = Neu<TBaseEAGliederung>([&](TBaseEAGliederung& g) {
        g.SArt_Nr(gtGuV);
        g.fPosIndex = 901;
        g.SLinearSort(QStringLiteral("T901"));
        g.fIstRoot = true;
        g.SGUID(guid(1));
    });
    std::map<QString, int32_t> zeilen;
    for (const auto& [name, pos, konto, kst] : {std::tuple {"SACH", 1, konten["4000"], 0}, std::tuple {"PERSON", 2, personenkonto, 0},
                                                std::tuple {"KST", 3, 0, 4711}, std::tuple {"SUMME", 4, 0, 0},
                                                std::tuple {"GENANNT", 5, genanntesKonto, 0}})
        zeilen[QString::fromLatin1(name)] = Neu<TBaseEAGliederung>([&](TBaseEAGliederung& g) {
            g.SArt_Nr(gtGuV);
            g.fPosIndex = 9010 + pos;
            g.SLinearSort(QStringLiteral("T901.%1").arg(pos));
            g.fRoot_ID = root;
            g.fVorgaenger_ID = root;
            g.fIstDaten = konto != 0 || kst != 0;
            g.fKonto_ID = konto;
            g.fKostenstelle_ID = kst;
            g.SGUID(guid(pos + 1));
            g.SRoot_Base_GUID(guid(1));
        });
    const int32_t format = Neu<TBaseEAFormatierung>([&](TBaseEAFormatierung& f) {
        f.fCode = 901;
        f.SGUID(guid(8));
    });
    const int32_t auswertung = Neu<TBaseEAGldAuswertung>([&](TBaseEAGldAuswertung& a) {
        a.fCode = 901;
        a.fEAGliederung_ID = root;
        a.SGUID(guid(9));
    });
    // An evaluation row names a line whose account stays behind.
    Neu<TBaseEAGldAuswZeile>([&](TBaseEAGldAuswZeile& z) {
        z.fEAGldAuswertung_ID = auswertung;
        z.fPosIndex = 1;
        z.fEAGliederung_ID = zeilen[QStringLiteral("GENANNT")];
    });
    EndTransaction();

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(1, 1, "8", [](TfmBuchungsjahrKopieD* d) {
                       for (QCheckBox* box : {d->cbBewegungen, d->cbPersonen, d->cbBWA}) {
                           box->setFocus();
                           QTest::keyClick(box, Qt::Key_Space);
                       }
                       EXPECT_FALSE(d->cbPersonen->isChecked());
                       EXPECT_TRUE(d->cbBWA->isChecked());
                   }))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    struct TNeu {
        std::vector<int32_t> vorbild;
        std::map<int32_t, QString> guids, rootGUIDs;
        QString formatGUID, auswertungGUID;
    };
    const TNeu neu = ImMandanten(8, ziel, [&] {
        TNeu n;
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        n.vorbild = {v->LKundeBereich_ID(), v->LKundeBranche_ID(), v->LKundeGebiet_ID(), v->LKundeGruppe_ID(),
                     v->LKundeLieferbed_ID(), v->LKundeVersandart_ID(), v->LLieferantBereich_ID(), v->LLieferantBranche_ID(),
                     v->LLieferantGebiet_ID(), v->LLieferantGruppe_ID(), v->LLieferantLieferbed_ID(), v->LLieferantVersandart_ID(),
                     v->LKundeZahlungsbed_ID(), v->LLieferantZahlungsbed_ID()};
        TBaseEAGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        for (g.GetPB()->First(); g.GetPB()->status() == 0; g.GetPB()->Next())
            if (g.fID == root || g.fRoot_ID == root) {
                n.guids[g.fID] = g.LGUID().trimmed();
                if (g.fID != root)
                    n.rootGUIDs[g.fID] = g.LRoot_Base_GUID().trimmed();
            }
        TBaseEAFormatierung f;
        if (ZFTLiesID(f, format))
            n.formatGUID = f.LGUID().trimmed();
        TBaseEAGldAuswertung a;
        if (ZFTLiesID(a, auswertung))
            n.auswertungGUID = a.LGUID().trimmed();
        return n;
    });
    EXPECT_EQ(neu.vorbild, (std::vector<int32_t> {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}))
        << "the payment terms stay behind with the persons too";
    ASSERT_TRUE(neu.guids.count(root));
    EXPECT_NE(neu.guids.at(root), guid(1)) << "the root has a GUID of its own";
    EXPECT_EQ(neu.guids.at(root).size(), 38);
    EXPECT_EQ(neu.guids, (std::map<int32_t, QString> {{root, neu.guids.at(root)},
                                                      {zeilen[QStringLiteral("SACH")], guid(2)},
                                                      {zeilen[QStringLiteral("SUMME")], guid(5)},
                                                      {zeilen[QStringLiteral("GENANNT")], guid(6)}}))
        << "the lines of a missing personal account and cost centre are gone, but one an evaluation names; the others keep their GUIDs";
    for (const auto& [zeile, rootGUID] : neu.rootGUIDs)
        EXPECT_EQ(rootGUID, neu.guids.at(root)) << "line " << zeile << " names its root's new GUID";
    EXPECT_EQ(neu.rootGUIDs.size(), 3u);
    EXPECT_FALSE(neu.formatGUID.isEmpty());
    EXPECT_NE(neu.formatGUID, guid(8));
    EXPECT_FALSE(neu.auswertungGUID.isEmpty());
    EXPECT_NE(neu.auswertungGUID, guid(9));
}

// With the document archive on, the archive documents of the copied bookings come with their
// files at the same place below the new folder, each counting the copied headers that name it;
// a document of a booking after the range stays. A file name that leaves the client's folder is
// not followed (the file there stays as it was) and is reported.
TEST_F(BuchungsjahrKopieMenue, TheArchiveDocumentsOfCopiedBookingsComeWithTheirFiles)
{
    BeginTransaction();
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    MandantDivEinstellung2->SetKey();
    MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
    MandantDivEinstellung2->GetPB()->Get(5);
    MandantDivEinstellung2->SBelegarchivLITEAktivieren(true);
    MandantDivEinstellung2->GetPB()->Update();
    for (const auto& [nr, datum, uid] : {std::tuple {"A1", TDateTime::EncodeDate(2024, 3, 1), "U1"},
                                         std::tuple {"A2", TDateTime::EncodeDate(2024, 4, 1), "U1"},
                                         std::tuple {"A3", TDateTime::EncodeDate(2024, 5, 1), "U3"},
                                         std::tuple {"N1", TDateTime::EncodeDate(2025, 5, 1), "U2"}}) {
        TBaseJournalHeader h;
        ASSERT_TRUE(ZFTLiesID(h, Beleg(er, datum, nr, 1, "4000", "2800", datum)));
        h.SExterneUID(QString::fromLatin1(uid));
        h.GetPB()->Update();
    }
    for (const auto& [uid, datei] : {std::pair {"U1", "Belege\\2024\\u1.pdf"}, std::pair {"U2", "Belege\\u2.pdf"},
                                     std::pair {"U3", "..\\fremd.pdf"}})
        Neu<TBaseVOZera>([&](TBaseVOZera& v) {
            v.SExterneUID(QString::fromLatin1(uid));
            v.SFileName(QString::fromLatin1(datei));
            v.SMD5(QString::fromLatin1(uid));
        });
    EndTransaction();
    const auto schreibe = [](const QString& pfad, const QByteArray& inhalt) {
        QDir().mkpath(QFileInfo(pfad).absolutePath());
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    };
    schreibe(quelle + QStringLiteral("Belege/2024/u1.pdf"), "eins");
    schreibe(quelle + QStringLiteral("Belege/u2.pdf"), "zwei");
    const QString fremd = tmp.file(QStringLiteral("inst/FBDaten/fremd.pdf"));
    schreibe(fremd, "fremd");

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Diese Belegdateien wurden nicht kopiert:\r\n..\\fremd.pdf"), IDOK)
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const auto belege = ImMandanten(8, ziel, [] {
        std::map<QString, int32_t> r;
        TBaseVOZera v;
        v.GetPB()->SetStatusFilter({4, 9});
        for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next())
            r[v.LExterneUID().trimmed()] = v.fRefCount;
        return r;
    });
    EXPECT_EQ(belege, (std::map<QString, int32_t> {{QStringLiteral("U1"), 2}, {QStringLiteral("U3"), 1}}));
    QFile kopie(ziel + QStringLiteral("Belege/2024/u1.pdf"));
    ASSERT_TRUE(kopie.open(QIODevice::ReadOnly));
    EXPECT_EQ(kopie.readAll(), QByteArray("eins"));
    EXPECT_FALSE(QFileInfo::exists(ziel + QStringLiteral("Belege/u2.pdf")));
    QFile draussen(fremd);
    ASSERT_TRUE(draussen.open(QIODevice::ReadOnly)) << "the file outside the client's folder is left alone";
    EXPECT_EQ(draussen.readAll(), QByteArray("fremd"));
}

// Two open items joined by a rebooking, of which only the one open on the day before the range
// qualifies by its open sum, both come along, each rebooked movement without its account
// movement; an item that arises only after the range, with no rebooking, stays behind.
TEST_F(BuchungsjahrKopieMenue, ItemsJoinedByARebookingComeTogether)
{
    std::map<QString, int32_t> posten;
    BeginTransaction();
    // Items of a customer, which come with its account.
    const int32_t adresse = Neu<TBaseAdresse>([](TBaseAdresse& a) { a.SNummer(QStringLiteral("200001")); });
    Neu<TBaseKunde>([&](TBaseKunde& c) {
        c.fAdresse_ID = adresse;
        c.SKtonr(QStringLiteral("200001"));
    });
    const int32_t kunde = Neu<TBaseKonto>([&](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("200001"));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = adresse;
    });
    for (const char* nr : {"OFFEN", "UMGEBUCHT", "BEZAHLT"})
        posten[QString::fromLatin1(nr)] = Neu<TOPHeader>([&](TOPHeader& h) {
            h.fKonto_ID = kunde;
            h.SKontoart_Nr(kaKundenkonto);
            h.SOP_Nummer(QString::fromLatin1(nr));
            h.SOP_Datum(TDateTime::EncodeDate(2022, 10, 1));
            h.fWaehrung_ID = waehrung;
        });
    int findIt = 0;
    const auto bewegung = [&](const char* kopf, TDateTime datum, int betrag, int32_t partner) {
        ++findIt;
        return PostenBewegung(posten[QString::fromLatin1(kopf)], datum, zsGebucht, betrag, findIt, 900 + findIt, partner);
    };
    bewegung("OFFEN", TDateTime::EncodeDate(2022, 11, 1), 100, 0);
    const int32_t hin = bewegung("OFFEN", TDateTime::EncodeDate(2024, 3, 1), -50, 0);
    bewegung("UMGEBUCHT", TDateTime::EncodeDate(2025, 2, 1), 50, hin);
    bewegung("BEZAHLT", TDateTime::EncodeDate(2025, 2, 1), 70, 0);
    // Only a header that qualifies brings its instalment plan.
    const int32_t plan = Neu<TBaseRatenkonfigurationOP>([&](TBaseRatenkonfigurationOP& r) {
        r.fOPHeader_ID = posten[QStringLiteral("UMGEBUCHT")];
        r.SBezeichnung(QStringLiteral("UMGEBUCHT"));
    });
    EndTransaction();

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8"))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const auto neu = ImMandanten(8, ziel, [] {
        std::map<QString, std::multiset<std::pair<int64_t, int32_t>>> r;
        std::map<int32_t, QString> nummern;
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            r[nummern[h.fID] = h.LOP_Nummer().trimmed()];
        TBaseOPBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            r[nummern[m.fOPHeader_ID]].insert({Currency(m.fBetrag).Raw(), m.fKontoBew_ID});
        return std::make_pair(r, Verknuepft<TBaseRatenkonfigurationOP>(&TBaseRatenkonfigurationOP::fOPHeader_ID));
    });
    EXPECT_EQ(neu.second, (std::set<std::pair<int32_t, int32_t>> {{plan, posten[QStringLiteral("UMGEBUCHT")]}}))
        << "the item joined by the rebooking qualifies itself";
    using TBew = std::multiset<std::pair<int64_t, int32_t>>;
    EXPECT_EQ(neu.first, (std::map<QString, TBew> {{QStringLiteral("OFFEN"), TBew {{Currency(100).Raw(), 0}, {Currency(-50).Raw(), 0}}},
                                                   {QStringLiteral("UMGEBUCHT"), TBew {{Currency(50).Raw(), 0}}}}))
        << "both ends of the rebooking, without their account movements; the item of later stays";
}

// An item that qualifies only by its open sum at the end of the range brings the item its
// rebooked movement is joined to, with that item's customer, although no copied booking names
// that customer.
TEST_F(BuchungsjahrKopieMenue, ThePartnerOfAnItemOpenAtTheEndComesWithItsCustomer)
{
    std::map<QString, int32_t> posten;
    BeginTransaction();
    for (const char* nr : {"200001", "200002"}) {
        const int32_t adresse = Neu<TBaseAdresse>([&](TBaseAdresse& a) { a.SNummer(QString::fromLatin1(nr)); });
        Neu<TBaseKunde>([&](TBaseKunde& c) {
            c.fAdresse_ID = adresse;
            c.SKtonr(QString::fromLatin1(nr));
        });
        const int32_t kunde = Neu<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(QString::fromLatin1(nr));
            k.SKontoart_Nr(kaKundenkonto);
            k.fKunde_Adresse_ID = adresse;
        });
        const QString nummer = QStringLiteral("OP") + QString::fromLatin1(nr);
        posten[nummer] = Neu<TOPHeader>([&](TOPHeader& h) {
            h.fKonto_ID = kunde;
            h.SKontoart_Nr(kaKundenkonto);
            h.SOP_Nummer(nummer);
            h.SOP_Datum(TDateTime::EncodeDate(2024, 6, 1));
            h.fWaehrung_ID = waehrung;
        });
    }
    // Open at the end of the range, not at its start; its partner is open at neither.
    PostenBewegung(posten[QStringLiteral("OP200001")], TDateTime::EncodeDate(2024, 6, 1), zsGebucht, 80, 1, 901);
    const int32_t hin = PostenBewegung(posten[QStringLiteral("OP200001")], TDateTime::EncodeDate(2024, 7, 1), zsGebucht, -30, 2, 902);
    PostenBewegung(posten[QStringLiteral("OP200002")], TDateTime::EncodeDate(2025, 2, 1), zsGebucht, 30, 3, 903, hin);
    EndTransaction();

    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrKopieD"), Dialog(0, 1, "8", NurKontenMitBewegungen))
        .ExpectMessage(QStringLiteral("Kopiervorgang abgeschlossen, sie befinden sich wieder im ORIGINAL Mandant!"), IDOK);
    MenueEintragWaehlen("&Extras|&Sonstiges", "miExtrasSonstigesBuchungsjahrKopieren");

    const auto [koepfe, kunden] = ImMandanten(8, ziel, [] {
        std::map<int32_t, QString> ktonr;
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            ktonr[k.fID] = k.LKtonr().trimmed();
        std::map<QString, QString> h;
        TBaseOPHeader oh;
        oh.GetPB()->SetStatusFilter({4, 9});
        for (oh.GetPB()->First(); oh.GetPB()->status() == 0; oh.GetPB()->Next())
            h[oh.LOP_Nummer().trimmed()] = ktonr.count(oh.fKonto_ID) ? ktonr.at(oh.fKonto_ID) : QString();
        QStringList c;
        TBaseKunde kunde;
        kunde.GetPB()->SetStatusFilter({4, 9});
        for (kunde.GetPB()->First(); kunde.GetPB()->status() == 0; kunde.GetPB()->Next())
            c << kunde.LKtonr().trimmed();
        c.sort();
        return std::make_pair(h, c);
    });
    EXPECT_EQ(koepfe, (std::map<QString, QString> {{QStringLiteral("OP200001"), QStringLiteral("200001")},
                                                   {QStringLiteral("OP200002"), QStringLiteral("200002")}}))
        << "each copied item's account is there";
    EXPECT_EQ(kunden, (QStringList {QStringLiteral("200001"), QStringLiteral("200002")}));
}

// "Validierung..." of service mode: the list of the client's rules, whose import brings a rule
// that starts an outside program in switched off, and whose import and removal tell the user that
// the rules are not applied yet, as no validation service is part of this version.
TEST_F(ZFTMenue, TheValidationListOfServiceModeImportsAProgramRuleSwitchedOffAndSaysTheServiceIsMissing)
{
    const QString zva = tmp.file(QStringLiteral("Extern (X1).zva"));
    {
        TTabellenvalidierung v;
        v.Init();
        v.SCode(QStringLiteral("X1"));
        v.SKurzbezeichnung(QStringLiteral("Extern"));
        v.fAktiv = true;
        v.SDatenbankname(QStringLiteral("Mandant"));
        v.STabellenname(QStringLiteral("Adresse"));
        v.SAusdruck(QStringLiteral("Adresse.Matchcode <> Adresse_Old.Matchcode"));
        v.GetPB()->Insert();
        ASSERT_EQ(v.GetPB()->status(), 0);
        TValidierungAktion a;
        a.Init();
        a.STabellenvalidierung(&v);
        a.SAktionsart_Nr(aaExtern);
        a.fCode = 1;
        a.SExternesProgramm(QStringLiteral("/bin/true"));
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        ValidierungDatei::SaveToFile(zva, v);
        a.GetPB()->Remove();
        v.GetPB()->Remove();
    }
    const auto regel = [] {
        auto v = std::make_unique<TTabellenvalidierung>();
        v->GetPB()->SetStatusFilter({4, 9});
        v->SetKeyCode(false, QStringLiteral("X1"));
        v->GetPB()->Get(5);
        return v->GetPB()->status() == 0 ? std::move(v) : nullptr;
    };

    // The log-in of the start is past: showing the window starts nothing.
    SetShellState(ssRunning);
    main->show();
    QApplication::setActiveWindow(main);
    QApplication::processEvents();
    MenueEintragWaehlen("&Extras|&Datenbank", "miExtrasDatenbankValidierung");
    auto* liste = qobject_cast<TfmTabellenvalidierungB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmTabellenvalidierungB>()));
    ASSERT_NE(liste, nullptr) << "the list opens as a child window";
    EXPECT_EQ(liste->FormStyle(), fsMDIChild);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Validierungen"));
    // The window goes before the client closes, also when a check fails.
    const auto schliessen = qScopeGuard([liste] {
        liste->close();
        QApplication::processEvents();
    });
    auto* importieren = liste->findChild<QPushButton*>(QStringLiteral("nbImportieren"));
    ASSERT_NE(importieren, nullptr);

    ui.services.ExpectFileDialog(QStringList {zva});
    QApplication::setActiveWindow(importieren->window());
    importieren->setFocus();
    QTest::keyClick(importieren, Qt::Key_Space);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto x1 = regel();
    ASSERT_NE(x1, nullptr) << "imported";
    EXPECT_FALSE(x1->fAktiv) << "a rule that starts a program waits for an administrator";
    x1.reset();

    auto* lv = liste->findChild<QTreeWidget*>(QStringLiteral("lvData"));
    ASSERT_NE(lv, nullptr);
    ASSERT_EQ(lv->topLevelItemCount(), 1) << "the list shows the imported rule";
    QApplication::setActiveWindow(lv->window());
    lv->setFocus();
    lv->setCurrentItem(lv->topLevelItem(0));
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), 6);
    QTest::keyClick(lv, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(regel(), nullptr);
}
