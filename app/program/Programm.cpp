#include "app/program/Programm.h"
#include "app/program/Zugangsdaten.h"
#include "app/initext/FExport.h"
#include "app/initext/FImport.h"
#include "app/initext/SaldoImport.h"
#include "app/initext/FImportExportIniConfig.h"
#include "app/initext/IniVorlagen.h"
#include "app/services/FEMailReplace.h"
#include "app/shell/FibuParams.h"

#include "app/automation/DAUtilities.h"
#ifdef QK_HAVE_DBUS
#include "app/admin/FFibuProxyControl.h"
#include "app/admin/FMandantSperrenTest.h"
#include "app/admin/FibuTest.h"
#include "app/admin/FInternetConnectionTest.h"
#include "app/admin/FSpeedTest.h"
#include "app/admin/InfoDumps.h"
#include "app/exchange/automation/ComDatenbanken.h"
#include "app/exchange/automation/ComDatenbankenBus.h"
#include "app/shell/ComFibuApp.h"
#endif
#include "app/booking/FJournalSuche.h"
#include "app/consolidation/FKonsolidierung.h"
#include "app/booking/FJournalSucheD.h"
#include "app/booking/JournalSucheFilterDB.h"
#include "app/booking/FJournalZeilenB.h"
#include "app/booking/TeilrechnungsMgr.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/dialog/FBuchenDJournal.h"
#include "app/booking/dialog/FBuchenDQuick.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/booking/openitems/FOPBewegungB.h"
#include "app/booking/openitems/FOPHeaderEditorB.h"
#include "app/booking/openitems/FOPHeaderEditorD.h"
#include "app/booking/openitems/OPFensterInstallieren.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/mainwindow/FMainFibuStdFavoriten.h"
#include "app/mainwindow/FMainFibuDienste.h"
#include "app/mainwindow/FMainFibuHilfe.h"
#include "app/mainwindow/FMainFibuInit.h"
#include "app/exchange/config/FImpExporterConfig.h"
#include "app/exchange/config/ImpExporterBetrag.h"
#include "app/exchange/config/ImpExporterConfMKBudget.h"
#include "app/exchange/config/ImpExporterConfMKUmlegen.h"
#include "app/exchange/config/ImpExporterConfMKEnum.h"
#include "app/exchange/config/XMLRecordProducer.h"
#include "app/exchange/masterdata/FibuExImHelper.h"
#include "app/exchange/masterdata/ImpExporterConfMKAdresse.h"
#include "app/exchange/masterdata/StammdatenPakete.h"
#include "app/exchange/definitions/FImportB.h"
#include "app/exchange/definitions/FSammelimport.h"
#include "app/exchange/assets/AfaImpExporter.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/FibuExImSupport.h"
#include "app/exchange/engine/ImpExpBase.h"
#include "app/exchange/forms/FBuchungsjahrKopieD.h"
#include "app/exchange/forms/FDefaultImportB.h"
#include "app/exchange/forms/ImpExportBefehle.h"
#include "app/exchange/serienbriefe/FSerienbrief.h"
#include "app/opexchange/OPAustausch.h"
#include "app/factoring/FactoringExport.h"
#include "app/yearexport/BilanzExport.h"
#include "app/yearexport/DemoDatenExport.h"
#include "app/yearexport/FBMDExportD.h"
#include "app/yearexport/KostenExport.h"
#include "app/factoring/PortsideExport.h"
#include "app/yearexport/WinLineExport.h"
#include "app/auditexport/FFONDatabox.h"
#include "app/auditexport/FGDPdUExport.h"
#include "app/authority/DSGVO.h"
#include "app/authority/EUOSS.h"
#include "app/authority/FONSpenden.h"
#include "app/authority/ImportErrorCfg.h"
#include "app/exchange/transfer/FFibuTransferExportD.h"
#include "app/exchange/transfer/TransferBefehle.h"
#include "app/exchange/transfer/ZFTImpExporter.h"
#include "app/masterdata/FBenutzer.h"
#include "app/masterdata/FFirmaD.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FVZOptionen.h"
#include "app/masterdata/Kontoselector.h"
#include "app/masterdata/StammdatenInstallieren.h"
#include "app/invoicing/FakturaInstallieren.h"
#include "app/messenger/MessengerInstallieren.h"
#include "app/printing/forms/FFormular.h"
#include "app/printing/forms/FFormularDruckB.h"
#include "app/printing/forms/FPBenutzer.h"
#include "app/printing/forms/FUebersetzung.h"
#include "app/validations/FTabellenvalidierung.h"
#include "app/validations/ValidierungsPruefung.h"
#include "app/validations/ValidierungDatei.h"
#include "app/addresses/AdressenInstallieren.h"
#include "app/addresses/FAdresseB.h"
#include "app/addresses/FAdresseD.h"
#include "app/messenger/FAusgabeTree.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/invoicing/FEigenverwaltungB.h"
#include "app/masterdata/FLieferantB.h"
#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "app/masterdata/FBelegart.h"
#include "app/addresses/EMailAdressbuch.h"
#include "app/banking/BankingInstallieren.h"
#include "app/banking/VZOptionenHlp.h"
#include "app/assets/AfaInstallieren.h"
#include "app/yearend/BuchungsjahrEntfernen.h"
#include "app/yearend/FOPBezahlteLoeschenD.h"
#include "app/yearend/GeloeschteStammdaten.h"
#include "app/program/Datenbankueberwachung.h"
#include "app/program/Replikation.h"
#include "app/program/FSubscriber.h"
#include "app/program/TransferImport.h"
#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/ImportOP.h"
#include "app/assets/AfaManager.h"
#include "app/assets/forms/AfaFormsInstallieren.h"
#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"
#include "app/kore/BelegKopie.h"
#include "app/costtools/FAutoKore.h"
#include "app/balancecache/cache/SaldoCacheInstallieren.h"
#include "app/balancecache/lists/KoreDemoGenerator.h"
#include "app/extendedreports/ErwAuswertungenInstallieren.h"
#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/accountingreports/AuswertungInstallieren.h"
#include "app/accountingreports/BatchExport.h"
#include "app/accountingreports/FExportB.h"
#include "app/program/FremdkursImport.h"
#include "app/accountingreports/AuswertungJournal.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/bwa/BWAInstallieren.h"
#include "app/bwa/FErwGliederungExport.h"
#include "app/evaluation/EAFormatMgr.h"
#include "app/evaluation/EAGliederungDruck.h"
#include "app/balances/AusgabeInstallieren.h"
#include "app/balances/BilanzDruck.h"
#include "app/balances/KontoblattBriefe.h"
#include "app/balances/KoreBudgetUebernahme.h"
#include "app/balances/ListenExport.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "app/structures/KlassischeGliederung.h"
#include "app/structures/KlassischeGliederungDruck.h"
#include "app/structures/StdGliederungen.h"
#include "app/structures/EAGliederungHelper.h"
#include "app/extendedreports/LSESaldenliste.h"
#include "app/booking/ZFlowUtils.h"
#include "app/structureeditors/FSachTree.h"
#include "app/structureeditors/StrukturEditoren.h"
#include "app/structureeditors/FEAGliederungBasisD.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/payments/SVAGHDAWS.h"
#include "app/payments/ZVBuchen.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/MahnDruck.h"
#include "app/payments/forms/ZVBriefe.h"
#include "app/payments/forms/ZVFormularDruck.h"
#include "app/payments/ZVMahnstufen.h"
#include "app/payments/ZVZeilen.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/FibuListenIDs.h"
#include "app/printing/Printerinfo.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/StdFormularRtmExpImp.h"
#include "app/printing/VeltaraLibrary.h"
#include "app/printing/SpezFormularKopie.h"
#include "app/servicetools/InternOP.h"
#include "app/vat/UVABerechnung.h"
#include "app/settlement/OPBerechnungJH.h"
#include "app/vat/UVADruck.h"
#include "app/maintenance/VerarbeitenInstallieren.h"
#include "app/yearendtools/JahresWerkzeuge.h"
#include "app/takeover/EAUebernahme.h"
#include "datamodel/services/InTransaction.h"
#include "app/takeover/FEAUebernahme.h"
#include "app/vat/MossDruck.h"
#include "app/vat/forms/FFinanzamt.h"
#include "app/vat/forms/FHausfinanzamt.h"
#include "app/vat/forms/FUVAB.h"
#include "app/vat/forms/FUVADetailD.h"
#include "app/vat/forms/FUVASelbstbemessung.h"
#include "app/vat/forms/FUVAVerprobungNeu.h"
#include "app/vat/forms/FUIDNrResult.h"
#include "app/vat/forms/FUIDNRBatchCheck.h"
#include "app/vat/forms/FElsterPasswort.h"
#include "app/vat/ElsterKit.h"
#include "app/addresses/AdresseUID.h"
#include "app/bookingimport/ImpExportJournal2Dialog.h"
#include "app/bookingimport/JournalImpExportDialog.h"
#include "app/bookingimport/JournalVoziDialog.h"
#include "app/converters/BmdFibuUebernahme.h"
#include "app/converters/Konverter.h"
#include "app/converters/KundeIstLieferantAbgleich.h"
#include "app/invoicing/EARechnungImport.h"
#include "app/bookingimport/StdFormatImport.h"
#include "app/exchange/assets/AnlagenImport.h"
#include "app/bookingimport/JournalImpExporter.h"
#include "app/bookingimport/WeitereJournalImpExporter.h"
#include "app/bookingimport/JournalBewegungImpExporter.h"
#include "app/services/AfterTransaction.h"
#include "app/services/FAlleProgsBeendenD.h"
#include "app/services/FAlleMandantenJobsD.h"
#include "app/services/FCheckMain.h"
#include "app/update/Aktualisierung.h"
#include "app/services/FDBRuecksichernD.h"
#include "app/services/FDBSichernD.h"
#include "app/services/FDBSicherungFTPD.h"
#include "app/services/FibuProxyMgr.h"
#include "app/services/FProtokollD.h"
#include "app/services/FSystemInfoD.h"
#include "app/devtools/FMenuDump.h"
#include "app/devtools/QxrMainBrowser.h"
#include "datamodel/services/Anmeldeversuche.h"
#include "datamodel/services/SharedExcLogger.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/Taetigkeit.h"
#include "app/dbcheck/DBCheckConfig.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/IGenericBelegArchivInfo.h"
#include "app/services/archive/Archivista.h"
#include "app/settlement/JournalBefehle.h"
#include "app/settlement/JournalKorrektur2.h"
#include "app/clientconversion/DritterDurchlauf.h"
#include "app/clientconversion/MandantKonvertierung.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/journalcheck/Personensammelkonten.h"
#include "app/clientconversion/Korrekturen2019.h"
#include "app/vat/UIDAbfrage.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/services/FSTDWaitLog.h"
#include "platform/WaitIndicator.h"
#include "app/services/SicherungsPflicht.h"
#include "app/exchange/definitions/ImportDefinition.h"
#include "app/exchange/definitions/ImportLauf.h"
#include "app/journalcheck/JournalpruefungInstallieren.h"
#include "app/servicetools/InternKore.h"
#include "app/servicetools/InternMwst.h"
#include "app/servicetools/InternWerkzeuge.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "app/settlement/BankverbindungenPruefen.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/ListenDruck.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"
#include "app/shell/FAnmeldung.h"
#include "app/shell/BravellDienste.h"
#include "app/shell/BravellStart.h"
#include "app/shell/ComServer.h"
#include "app/shell/FMainShared.h"
#include "app/shell/FMainSharedDatenbanken.h"
#include "platform/DesktopLauncher.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/shell/FMainSharedStatus.h"
#include "app/shell/FWaehlen.h"
#include "app/statements/BankautomatikInstallieren.h"
#include "app/statements/FibuUmsatz.h"
#include "app/statements/UmsatzBuchen.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/forms/FDBInspectB.h"
#include "datamodel/posting/EAOPAbgleich.h"
#include "datamodel/posting/StKumuliert.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FormHooks.h"
#include "base/dialogs/EditorDialogs.h"
#include "base/dialogs/FilterDialogs.h"
#include "base/dialogs/ListDialogs.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/WaitProxy.h"
#include <QtCore/QScopeGuard>
#include "base/utils/DivUtils.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/Collect.h"
#include "base/utils/Rtl.h"
#include "base/utils/UpdateUtils.h"
#include "base/utils/VersionUtils.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/posting/journalKorrekturService.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/FDMGlobalSettings.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlPersonenkonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraUtilsMail.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"
#include "report/designer/ReportDesigner.h"

#include <typeinfo>

#include <QtGui/QAction>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>

namespace {

// The print preview's width choice and its widths, the logged-in user's.
TPropCollector DruckvorschauProfil(TMandantDivEinst2Rec& e)
{
    TPropCollector p(QStringLiteral("Druckvorschau"), true);
    const auto zahl = [&p](const char* name, int32_t& feld, int32_t von, int32_t bis) {
        p.Add(QString::fromLatin1(name), [&feld] { return QString::number(feld); },
              [&feld, von, bis](const QString& v) { feld = std::clamp(v.toInt(), von, bis); });
    };
    zahl("Breite", e.DruckvorschauBreite, 0, 2);
    zahl("Benutzerbreite", e.FDruckvorschauBenutzerbreite, 0, 9999);
    zahl("BenutzerbreiteLS", e.FDruckvorschauBenutzerbreiteLS, 0, 9999);
    return p;
}

bool programmInstalliert = false;

// The log-in name the protocol names for a call: the session's user, if any.
QString AufrufBenutzer()
{
    return systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->LAnmeldename() : QString();
}

// A background step of a later part: the protocol says that it did not run. Information, not a
// warning: the books are fine, and the log panel does not come up for it.
void spaeterMelden(const QString& was) { ProtokollLogMeldung(Programm::NichtVerfuegbarText(was), ProtokollStufeStandard); }
// The delivered export definitions of the standard import folder are refreshed in the client;
// the import definitions come with the configured exchange, until then a new or updated client
// says so where there are any.
void standardDefinitionenMelden()
{
    FExportB::StdExporteImportieren(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdZEX")));
    FImportB::StandardDefinitionenAktualisieren();
}
// A step the user asked for: refused with the message.
[[noreturn]] void spaeterVerweigern(const QString& was) { throw Exception(Programm::NichtVerfuegbarText(was)); }

// A client set up from older standard data has no delivery types for its nation, so no VAT line
// finds its return line: the shipped delivery types come in once, as for a new client, in one
// transaction. A client with delivery types of its own is left as it is.
void standardLieferartenNachholen()
{
    TBaseFirma firma;
    firma.SetKeyID(0);
    firma.GetPB()->SetStatusFilter({4, 9});
    firma.GetPB()->Get(5);
    const QString nation = firma.GetPB()->status() == 0 ? firma.LNation_Code().trimmed() : QString();
    if (nation.isEmpty())
        return;
    TBaseLieferartNation ln;
    ln.GetPB()->SetStatusFilter({4, 9});
    ln.SetKeyNation_Code(nation, QString(), 0);
    ln.GetPB()->Get(8);
    if (ln.GetPB()->status() == 0 && ln.LNation_Code().trimmed() == nation)
        return;
    const QDir standard(QDir(ProgImportOrdnerSTD).filePath(QStringLiteral("FBStdTBL")));
    QStringList dateien;
    for (const QDir& dir : {standard, QDir(standard.filePath(nation))})
        for (const QString& name : dir.entryList({QStringLiteral("*_Lieferarten.txt")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
            dateien << dir.filePath(name);
    if (dateien.isEmpty()) {
        ProtokollLogMeldung(QStringLiteral("Für die Nation %1 sind keine Lieferarten hinterlegt und die Standarddaten bringen keine.")
                                .arg(nation),
                            ProtokollStufeHoeher);
        return;
    }
    int abgelehnt = 0;
    BeginTransaction();
    try {
        const FMainFibuInit::TImportTrenner trenner;
        abgelehnt = ImportiereDateien(dateien);
    } catch (const Exception& e) {
        if (TransactionCount() > 0)
            AbortTransaction();
        ProtokollLogMeldung(QStringLiteral("Die Lieferarten der Standarddaten für %1 wurden nicht übernommen: %2").arg(nation, e.Message()),
                            ProtokollStufeHoeher);
        return;
    }
    // A rejected line leaves nothing half done: the transaction goes back as a whole.
    if (abgelehnt > 0 || TransactionCount() == 0) {
        if (TransactionCount() > 0)
            AbortTransaction();
        ProtokollLogMeldung(QStringLiteral("Die Lieferarten der Standarddaten für %1 wurden nicht übernommen: %2 Zeilen abgelehnt "
                                           "(Fehlerdateien *.ERR im Ordner %3).")
                                .arg(nation)
                                .arg(abgelehnt)
                                .arg(QDir::toNativeSeparators(standard.path())),
                            ProtokollStufeHoeher);
        return;
    }
    EndTransaction();
    ProtokollLogMeldung(QStringLiteral("Die Lieferarten der Standarddaten für %1 wurden übernommen.").arg(nation), ProtokollStufeHoeher);
}

// The journal correction (app/journalcheck): the crashed bookings and the locked booking
// activity at the client opening, its check runs and repairs, the personal opening-balance
// accounts and the collective-account check.
class TProgrammJournalKorrektur : public TJournalKorrektur {
public:
    // The numbered one-time corrections (app/clientconversion). A step this version lacks ends
    // the run with its message in the protocol; it and the later steps stay due.
    void DoDMandantConvert2(bool alle) override
    {
        standardLieferartenNachholen();
        try {
            DMandantConvert2::MandantKorrekturenAusfuehren(alle);
        } catch (const DMandantConvert2::EKorrekturAusstehend& e) {
            ProtokollLogMeldung(e.Message(), ProtokollStufeHoeher);
        }
    }
};

struct TAufgabe {
    const char* name;
    const char* beschreibung;
    bool benutzerunabhaengig;
    // The later part's work, as the protocol names it.
    const char* was;
};

// Every after-transaction task of the program. The built parts register theirs while they are
// installed; what is left belongs to later parts and is queued and run with the protocol line
// that its work is not available yet.
const TAufgabe programmAufgaben[] = {
    {"BucheEbNichtNullBeiEuroumstellung", "EB Korrektur bei Euroumstellung", true, "Die EB-Korrektur bei der Euroumstellung"},
    {"SetBJToNull", "Alle Buchungsjahre auf Null-Datum setzen", true, "Das Zurücksetzen der Buchungsjahre"},
    {"ChangeBJ", "Buchungsjahrdatensatz speichern", true, "Das Speichern des Buchungsjahres"},
    {"InsertBJ", "Buchungsjahrdatensatz einfügen", true, "Das Einfügen des Buchungsjahres"},
    {"RemoveBJ", "Buchungsjahrdatensatz löschen", true, "Das Löschen des Buchungsjahresdatensatzes"},
    {"AfaNeuRechnenAfa", "Afa neu berechnen", true, "Die Neuberechnung der AfA"},
    {"BJRECALCEB", "EB ermitteln", true, "Das Ermitteln der EB"},
    {"EBAUTOMATIC", "EB Berechnungsart ändern", false, "Das Ändern der EB-Berechnungsart"},
    {"OPHEADER_VEREINNAHMT_PRUEFEN", "- OP Reservierte Steuer Pruefen -", false, "Die Prüfung der reservierten Steuer des OPs"},
    {"EBNeuRechnen", "EB's neu berechnen", true, "Die Neuberechnung der EB"},
    {"PersonenSammelEBInit", "EB's neu berechnen", true, "Das Initialisieren der Personensammelkonten"},
    {"AbgrenzungNachbuchen", "Abgrenzungsbuchungen", true, "Das Nachbuchen der Abgrenzungen"},
    {"DeleteBJData", "EB's, Budget löschen", true, "Das Löschen der EB und Budgets"},
    {"DeleteBJ", "Erstes bzw. letztes Buchungsjahr löschen", true, "Das Löschen eines Buchungsjahres mit seinen Daten"},
    {"MoveBJData", "Buchungsjahr anlegen/ändern/löschen", true, "Das Verschieben der Buchungen"},
    {"MoveFirstEB", "Eb nach erstes Buchungsjahr verschieben", true, "Das Verschieben der EB"},
    {"SaldenNeuRechnen", "Salden neu berechnen", true, "Die Neuberechnung der Salden"},
    {"DeleteGeloeschte", "Als gelöscht markierte daten löschen", true, "Das Löschen der als gelöscht markierten Daten"},
    {"BJPersonenSammelEBInit", "Personensammelkonten initianlisieren", true, "Das Initialisieren der Personensammelkonten"},
    {"BJAbgrenzungNachbuchen", "Abgrenzungsbuchugen nachbuchen", true, "Das Nachbuchen der Abgrenzungen"},
    {"BJNeuanlageEBCopy", "EB ins erste Buchungsjahr vortragen", true, "Das Vortragen der EB ins erste Buchungsjahr"},
    {"AfaAnlegen", "Afa Datensätze für ein Buchungsjahr neu berechnen/anlegen", true, "Das Anlegen der AfA-Datensätze"},
    {"AfaLoeschen", "Afa Datensätze für ein Buchungsjahr löschen", true, "Das Löschen der AfA-Datensätze"},
    {"AlleOffenenOPNachEuro", "Alle OP's in Euro-Währung nach Euro konvertieren", true, "Die Umstellung der OPs auf Euro"},
    {"TSaldoCacheMgrUnCacheAll", "BWA Salden zurücksetzen", true, "Das Zurücksetzen der BWA-Salden"},
    {"IntPerssamZuordnen", "Personensammelkonten neu zuordnen", false, "Das Neuzuordnen der Personensammelkonten"},
    {"AFAKATEGLOESCHEN", "Afa-Kategorie löschen", true, "Das Löschen der AfA-Kategorie"},
    {"AFAKATEGANLEGEN", "Afa-Kategorie anlegen", true, "Das Anlegen der AfA-Kategorie"},
};

bool dokumentStatusVerfuegbar()
{
    TCustomActionExItm* f = glbActionMgr()->FindActionByName(QStringLiteral("PPDokumentStatusAendern"));
    return f && f->GetPublicFunction();
}

// A customer or vendor item that became paid must not keep reserved VAT of cash-basis taxation:
// the user is told whom to ask.
void opVereinnahmtPruefen(const QStringList& parameter)
{
    // A booking transfer file brings its items settled as they were in the source client.
    if (glbZFTImportLaeuft)
        return;
    bool zahl = false;
    int32_t id = parameter.value(0).toInt(&zahl);
    if (!zahl)
        id = 0;
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4});
    o.SetKeyID(id);
    o.GetPB()->Curr();
    if (o.GetPB()->status() != 0 || o.LKontoart_Nr() == kaSachkonto || !o.fBezahlt)
        return;
    const TbetragRec* basis = o.LVereinnahmtUstBasisSumme();
    const TbetragRec* steuer = o.LVereinnahmtUstSteuerSumme();
    if ((!basis || basis->CompareAllZero()) && (!steuer || steuer->CompareAllZero()))
        return;
    const QString support = FSystemInfoD::SupportKontakt().Firma.isEmpty() ? QStringLiteral("Qxr Dorvent GmbH")
                                                                             : FSystemInfoD::SupportKontakt().Firma;
    const QString text = o.IdText() + QStringLiteral(" wurde ausgeglichen. Der Reservierte Steuerbetrag ist aber nicht 0,00!\r\n")
        + QStringLiteral("Wenden Sie sich bitte an ") + support + u'.';
    // Without a user at the screen, or while a run collects its messages for its log, the
    // warning goes to whoever collects the run's messages.
    if (AutomationStart() || IEMsgLaufSammelt())
        SendIEMsg(TIEMsg(IEMsgLevelWarning, text));
    else
        TFormBase::VtlMessageBox(text, QCoreApplication::applicationName(), MB_OK | MB_ICONWARNING);
}

void aufgabenRegistrieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    if (!m.FindRegisteredProc(QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN")))
        m.RegisterProc(opVereinnahmtPruefen, QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN"),
                       QStringLiteral("- OP Reservierte Steuer Pruefen -"), false);
    // The fiscal-year editor does these four itself inside its transaction and never queues them;
    // they are known so that no stored record of them is unknown.
    for (const TAufgabe& a : programmAufgaben)
        for (const char* selbst : {"SetBJToNull", "ChangeBJ", "InsertBJ", "RemoveBJ"})
            if (qstrcmp(a.name, selbst) == 0 && !m.FindRegisteredProc(QLatin1String(a.name)))
                m.RegisterProc([](const QStringList&) { }, QLatin1String(a.name), QString::fromUtf8(a.beschreibung), true);
    for (const TAufgabe& a : programmAufgaben)
        m.RegisterNichtVerfuegbar(QLatin1String(a.name), QString::fromUtf8(a.beschreibung), a.benutzerunabhaengig,
                                  QString::fromUtf8(a.was));
    // A failing task leaves its record for the next start; this run of the program ends.
    m.Hooks.fehlerBeenden = [] { Application().Terminate(); };
    const auto einreihen = [](const QString& name, const QStringList& args) {
        GlbAfterTransactionMgr().AddAfterTransaction(name, args);
    };
    OPAddAfterTransaction = einreihen;
    AnlageAddAfterTransaction = einreihen;
}

// Hooks of later parts whose callers go on without them: each says in the protocol or in its
// refusal that its work is not available yet.
void spaeterInstallieren()
{
    // A named action handed over by another start of the program runs as the command line's does,
    // with the rights of the user of this session, and only after that user agreed when it
    // changes data: the hand-over itself proves nobody.
    ShellHooks().GuiAktionAusfuehren = [](TfmMainShared&, const QString& aktion) {
        if (aktion.isEmpty())
            return;
        const QString name = aktion.section(u',', 0, 0).trimmed();
        TCustomActionExItm* item = glbActionMgr()->FindActionByName(name);
        if (item && item->GetPublicFunction()) {
            TActionMgr::AufrufPruefung()(*item);
            if (item->AendertDaten()
                && UiServices().MessageDlg(QStringLiteral("Ein weiterer Start des Programms möchte in dieser Sitzung die Funktion \"%1\" "
                                                          "ausführen, die Daten ändert.\r\nSoll sie ausgeführt werden?")
                                               .arg(item->Name()),
                                           mtConfirmation, mbYesNo, 0)
                       != mrYes) {
                Anmeldeversuche::Abgewiesen(QStringLiteral("Übergebene Funktion \"%1\" vom Benutzer '%2' abgelehnt")
                                                .arg(item->Name(), AufrufBenutzer()));
                return;
            }
        }
        TfmMainShared::AktionAusfuehren(aktion);
    };
}

// Every public function, from the command line, a hand-over or the program itself, runs only for
// a logged-in user holding the rights of its menu command; a refusal goes to the protocol.
void aufrufRechteAnbinden()
{
    TActionMgr::AufrufPruefung() = [](const TCustomActionExItm& item) {
        const auto abweisen = [&](const QString& grund) {
            Anmeldeversuche::Abgewiesen(QStringLiteral("Aufruf von \"%1\" abgewiesen (Benutzer '%2'): %3").arg(item.Name(), AufrufBenutzer(), grund));
        };
        if (!FibuInfo || !FibuInfo->Angemeldet() || !systemInfo || !systemInfo->Benutzer()) {
            abweisen(QStringLiteral("Zuerst Anmelden!"));
            throw ERightViolation(QStringLiteral("Zuerst Anmelden!"));
        }
        try {
            TfmMainFibu::MenueRechtePruefen(item.MenueRechte());
        } catch (const Exception& e) {
            abweisen(e.Message());
            throw;
        }
    };
    // The automation objects act for the session's user once the log-in is done and a client
    // is open; never while a log-in dialog stands.
    ComDatenbanken::Sitzung() = [] {
        ComDatenbanken::TComSitzung s;
        TSBenutzer* u = systemInfo ? systemInfo->Benutzer() : nullptr;
        if (TfmAnmeldung::Offen() || !FibuInfo || !FibuInfo->Angemeldet() || !FibuInfo->Mandant() || !dbMandant || !u)
            return s;
        s.Angemeldet = true;
        s.Benutzer = u->LAnmeldename();
        s.Administrator = u->fAdministrator;
        s.Fibu = FibuInfo->IstFibuBenutzer();
        s.Kore = u->fKore;
        return s;
    };
    ComDatenbanken::Abgewiesen() = [](const QString& text) { Anmeldeversuche::Abgewiesen(text); };
}

// A client opened for the first time gets the everyday commands on its favourites bar; its
// setting keeps it from getting them again once the user removed some.
void standardFavoritenAnbinden()
{
    FMainFibuStdFavoriten::SetToolbarInitFlag({
        [] { return !MandantDivEinstellung2 || MandantDivEinstellung2->LToolbarInit_FMain(); },
        [] {
            BeginTransaction();
            try {
                auto r = TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>();
                r->SToolbarInit_FMain(true);
                r->GetPB()->Update();
                EndTransaction();
            } catch (...) {
                AbortTransaction();
                throw;
            }
            MandantDivEinstellung2->SToolbarInit_FMain(true);
        },
    });
    // After the profile was applied, which the shell's components do first.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { FMainFibuStdFavoriten::StandardFavoritenEinrichten(); });
}

// The open client's number and the internal administration for the client's settings views.
void einstellungenAnbinden()
{
    MandantEinstMandantNummer = []() -> int32_t {
        const DFibuKl::TMandant* m = FibuInfo ? FibuInfo->Mandant() : nullptr;
        return m && dbMandant ? m->fCode : 0;
    };
    MandantEinstInternerAdmin = [] { return InternerAdmin; };
    // Letter texts, notes and rich-text fields check spelling as the open client's settings say;
    // without an open client spelling is off.
    ClientSpellingSettings = [] {
        if (!mandantSystemeinstellung || !MandantDivEinstellung2)
            return TSpellingSettings();
        return TSpellingSettings {mandantSystemeinstellung->LRechtschreibpruefung(),
                                  mandantSystemeinstellung->LRechtschreibpruefungAutomatisch()};
    };
    TSharedMandantSysEinst::RechtschreibpruefungLesen = [] { return ClientSpellingSettings().enabled; };
    TSharedMandantSysEinst::RechtschreibpruefungAutomatischLesen = [] { return ClientSpellingSettings().automatic; };
    // Mails over SMTP go to the open client's server; the password stays in its protected
    // setting until the mail library needs it. Without an open client there is no server.
    SetSMTPSystemSettingsHook([] {
        TSMTPSystemSettings s;
        if (!mandantSystemeinstellung || !MandantDivEinstellung2)
            return s;
        s.SMTPHost = mandantSystemeinstellung->LSMTPHost().trimmed();
        s.SMTPUsername = mandantSystemeinstellung->LSMTPUsername().trimmed();
        s.SMTPPassword = mandantSystemeinstellung->LSMTPPassword();
        s.SMTPPort = mandantSystemeinstellung->LSMTPPort();
        s.SMTPEncryption = mandantSystemeinstellung->LSMTPEncryption();
        return s;
    });
}

} // namespace

namespace Programm {

QString NichtVerfuegbarText(const QString& was) { return was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."); }

bool Installiert() { return programmInstalliert; }

void Installieren()
{
    if (programmInstalliert)
        return;
    programmInstalliert = true;
    // Client-database conversion (app/clientconversion): the service every client open uses, and
    // the work of other modules its third pass calls.
    MandantKonvertierungFabrik() = [] { return MandantKonvertierung::CreateConvertService(); };
    DMandant::VorKonvertierungSichern = [](const QString& dir, int build) { MandantKonvertierung::VorKonvertierungSichern(dir, build); };
    DritterDurchlauf::Dienste().journalKorrektur = [](int oldBuild) {
        TProgrammJournalKorrektur korrektur;
        korrektur.SetOldDBVersion(oldBuild);
        korrektur.StarteKorrektur();
    };
    DritterDurchlauf::Dienste().schritte[11] = [] { TJournalKorrektur::InitPersEBKonto(nullptr, false); };
    DritterDurchlauf::Dienste().schritte[12] = [] { SaldenNeuBerechnen(true); };
    DritterDurchlauf::Dienste().schritte[13] = [] { TJournalKorrektur::intEBNeuRechnen(true); };
    DritterDurchlauf::Dienste().personensammelkonten = [](TBaseBuchungsjahr& von) {
        DMandantConvert::PersonensammelkontenPruefen(von, false, nullptr, true);
    };
    // The numbered corrections' work of other modules.
    DMandantConvert2::Dienste().stdImporte = [](const QString& ordner) { FImportB::StdImporteImportieren(ordner); };
    DMandantConvert2::Dienste().datenImport = [](int32_t code, const QString& datei) {
        FImportB::DatenImportFuerCode(true, code, datei, false, nullptr, false);
    };
    // Family one, steps 1 to 3: opening balances, open items against the accounts, cost entries
    // before the first fiscal year (the journal check's repairs).
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fmEins, 1}] = [] {
        DMandantConvert2::OPKorrekturGelaufenMelden();
        TJournalKorrektur::intEBNeuRechnen(false);
        TJournalKorrektur::OPUmbuchungIDgleichID();
        TJournalKorrektur::opKorrekturen(false, false);
        TOPHeader::UpdateBezahltFlags();
        if (MandantDivEinstellung && MandantDivEinstellung->LNurNochEuroOP())
            AlleOffenenOPNachEuro({QString(), QStringLiteral("0")});
        SyncAllOPSaldoWithKontoSaldoMultiWEH(0);
    };
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fmEins, 2}] = [] { TJournalKorrektur::KoreHaendischVorBJ1Loeschen(); };
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fmEins, 3}] = [] {
        if (DMandantConvert2::OPKorrekturGelaufen())
            return;
        TOPHeader::UpdateBezahltFlags();
        TJournalKorrektur::OPUmbuchungIDgleichID();
        TJournalKorrektur::KontobewMitDoppeltemOP();
        SyncAllOPSaldoWithKontoSaldoMultiWEH(0);
    };
    // Cash-basis family, step 9: the company's settings of the later open-item assignment.
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fmEA, 9}] = [] { TOPZusammenfuehrung::InitFirmenstammOPZ(); };
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fm2019, 33}] = [] {
        TWaitScope warten;
        WaitIndicator().Init(-1, -1, QStringLiteral("BWA-Salden optimieren..."));
        TSaldoCacheMgr::UnCacheAll();
    };
    // Family 2013, step 3: the journal's second repair from version 0 to 1, under a protocol.
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fm2013, 3}] = [] {
        FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("V1 to V2"), [] {
            TJournalKorrektur2 pruefer;
            pruefer.SetRepairMode(jk2From0To1);
            pruefer.Start();
        });
    };
    // Family 2013, step 34: the addresses' VAT ids get the delivery kinds the cash-basis books need.
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fm2013, 34}] = [] { TJournalKorrektur2::StammdatenOaufE(); };
    // The VAT lines from 2014 on, repaired and then checked, unless this run's 2014 code move did it.
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fm2013, 31}] = [] {
        if (DMandantConvert2::UVAKorrekturGelaufen())
            return;
        FSTDWaitLog::ProzedurMitProtokollAusfuehren(
            [] {
                TJournalKorrektur::UVA_V1_in_2014_pruefen(true, false);
                TJournalKorrektur::UVA_V1_in_2014_pruefen(false, true);
            },
            QStringLiteral("B852"));
    };
    DMandantConvert2::Dienste().stdExporte = [](const QString& ordner) { FExportB::StdExporteImportieren(ordner); };
    // The Shift key as the keyboard reports it at this moment, not as the last event left it: the
    // user holds it while the client opens.
    DMandantConvert2::Dienste().umschalttasteGehalten = [] { return bool(QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier); };
    // Family 2019, step 4: the FinanzOnline credentials of older versions go into the
    // installation's store, as the tax-office dialog and the FinanzOnline session read them.
    DMandantConvert2::Dienste2019().fonZugangsdatumSpeichern = [](const QString& klar) { return FONSchluessel().Verschluesseln(klar); };
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesFinanzaemterAktualisieren"),
                                   [](TfmMainFibu*) { DMandantConvert2::FinanzaemterAktualisieren(true); });
    // Family one, step 50: the sums of the payment runs after their detail lines were checked.
    DMandantConvert2::Dienste().zahlungslaufSummen = [](int modus, int32_t anzahl, bool alle) {
        ZVLauf::RecalcAllZVSumme(TZVModus(modus), anzahl, alle);
    };
    DMandantConvert2::Dienste().bwaGliederungenAktualisieren = [] { StdGliederungen::AktualisiereBWAGliederungen(); };
    DMandantConvert2::Dienste().stdGliederungenAktualisieren = [] { StdGliederungen::UpdateStdGliederungen(); };
    // Every correction step again, on demand: it rewrites data, so the backup question comes first.
    FMainFibuModulBefehle().insert(QStringLiteral("miDMandantConvert2"), [](TfmMainFibu* main) {
        const QString werkzeug = QStringLiteral("DMandantConver 2");
        const TSicherungsErgebnis sicherung = SicherungVorLauf(main, werkzeug);
        if (sicherung.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        ProtokollLogMeldung(sicherung.ProtokollZeile, ProtokollStufeHoeher);
        WaitStart();
        try {
            DMandantConvert2::MandantKorrekturenAusfuehren(true);
        } catch (const DMandantConvert2::EKorrekturAusstehend& e) {
            WaitStop();
            UiServices().MessageDlg(e.Message(), mtInformation, mbOKOnly, 0);
            return;
        } catch (...) {
            WaitStop();
            throw;
        }
        WaitStop();
    });
    DritterDurchlauf::Dienste().standardKonfigurationen = [] {
        standardDefinitionenMelden();
        AlleStdGlbFormulareSynchronisieren(true);
    };
    // The control library's and the filter dialogs' parts of every window and browse.
    InstallControlFormHooks();
    InstallFilterDialogs();
    InstallEditorDialogs(); // spell checker of the rich-text controls
    // The catalogue's questions ask in the program's message dialog; without it every question
    // answered "nothing" unseen.
    SetQuestionDialogHook([](TQuestionDialogRequest& r) {
        const TMsgDlgButtons knoepfe = r.Buttons ? r.Buttons : TMsgDlgButtons(mbOKOnly);
        if (!r.CheckboxOffered) {
            r.ModalResult = UiServices().MessageDlg(r.Text, r.DlgType, knoepfe, 0);
            return;
        }
        bool angehakt = false;
        r.ModalResult = UiServices().MessageDlgHaken(r.Text, r.DlgType, knoepfe, r.CheckboxCaption, r.EnabledButtons, angehakt);
        r.CheckboxTicked = angehakt;
    });
    // The shell's components (log-in, menu tree, favourites, profiles, status bar, listener).
    FMainSharedKomponenten::Installieren();
    // "Anzeige anpassen..." opens the logged-in user's own record on its display page.
    ShellHooks().AnzeigeAnpassen = [](TfmMainShared&) { return EigeneAnzeigeAnpassen(); };
    FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen = [] { EigeneEinstellungenLoeschen(); };
    // The client database unit opens the chosen client with its settings and services.
    FMainFibuDienste::Installieren();
    // Backup and restore (app/services): a restore of the client folder that a crash interrupted
    // is finished or undone before the client opens.
    ShellHooks().MandantOeffnen = [oeffnen = ShellHooks().MandantOeffnen](const QString& ordner) {
        DBRuecksichernNachholen(ordner);
        oeffnen(ordner);
    };
    // The booking entry's windows behind their menu commands.
    BuchenDInstallieren();
    // The open-item editor, the journal-line browse and the journal search's result window.
    OPFensterInstallieren();
    // The company master and the fiscal-year dialog, also for a new client's first start.
    StammdatenInstallieren();
    // The address windows and the account search behind the hooks that wait for them.
    AdressenInstallieren();
    // The cost-accounting posting behind the data model's hooks, booking entry and the settlement.
    Kore::Installieren();
    // The customers' list and the movement browse's master data reach the address windows.
    TfmKundeB::Kontobewegungen() = [](const TBaseKonto& konto, TFormBase* aufrufer, const QRect& ort, bool vorhandene) {
        TKonto k;
        if (OPLiesID(k, konto.fID))
            TfmKontoBewegungB::ImBuchungsjahrZeigen(k, aufrufer, ort, vorhandene);
    };
    TfmKontoBewegungB::AdresseStammdaten() = [](int32_t adresseID, QWidget* owner) { TfmAdresseD::Zeigen(adresseID, owner); };
    // the in-house administration's "K" buttons: the account's movements of every year
    TfmEigenverwaltungB::Kontobewegungen() = [](const TKonto& konto, QWidget* mitte) { TfmKontoBewegungB::AlleZeigen(konto, mitte); };
    // A changed allocation cost type of a cost centre recomputes the cost balances; a cost
    // object's customer is chosen from the customers' list.
    KoreSaldenAlleJahreNeu() = [] { Kore::KoreSaldenAlleJahreNeurechnen(); };
    KostentraegerKundenListe() = TFormClass::Of<TfmKundeB>();
    // The ledger account's tax office and VAT rate are chosen from the VAT module's lists.
    TfmSachkontoD::HausfinanzamtListe() = TFormClass::Of<TfmHausfinanzamtB>();
    TfmSachkontoD::MwstProzentListe() = TFormClass::Of<TfmMwstProzentB>();
    // The ledger account shows its place and kind in the basis structure and drops the
    // structures' cached assignment after each write; its survey features are the survey's.
    TfmSachkontoD::StrukturHooks() = {
        [](int32_t konto) { return EAGliederungHelper::GetEAGldSachkontoEAHlp().SachkontoEAInfo(konto); },
        [](int32_t konto) { return int(EAGliederungHelper::GetEAGldSachkontoEAHlp().SachkontoEAArt(konto)); },
        [] { EAGliederungHelper::GetEAGldSachkontoEAHlp().Clear(); }};
    TfmSachkontoD::LSEMerkmalCodes() = [] { return TLSEsaldenlisteMgr::MerkmalCodes(); };
    // A document type offers its workflow flag where a workflow server is configured.
    TfmBelegartD::WorkflowServerAdresse() = [] { return GlbZFlowUtils().ZFlowServerURI(); };
    // Around a backup's zip run the workflow server leaves the client (or all clients) alone.
    TfmDBSichernD::WorkflowWartung() = [](bool betreten, int mandantCode, bool alleMandanten) {
        TZFlowUtils& wf = GlbZFlowUtils();
        if (betreten)
            wf.SetCurrentMandant(QString::number(mandantCode));
        if (!(betreten ? wf.enterMaintenanceMode(alleMandanten) : wf.leaveMaintenanceMode()))
            wf.ShowLastError();
    };
    // The automatic cost bookings of a period behind the menu and the public function.
    CostTools::Installieren();
    // The fixed-asset register: recomputing all assets after a transaction, the asset's edit lock.
    Afa::Installieren();
    // Year-end tools (app/yearend): the fiscal-year editor's work on fixed assets, a first or last
    // year removed with its data, the data-protection menu with the removal of deleted master
    // data ("DeleteGeloeschte"), and deleting paid open items.
    AfaBuchungsjahrSaverInstallieren();
    DeleteBJInstallieren();
    GeloeschteStammdaten::Installieren();
    OPBezahlteLoeschen::Installieren();
    // The asset list and the asset's window behind the main menu.
    AfaFenster::Installieren();
    // Invoicing (app/invoicing): the document lists with the invoice editor and the articles.
    Faktura::Installieren();
    // Printing: the report functions, the pipeline factories and the browse windows' list print.
    ListenDruck::InstalliereDruckdienste();
    // The print dialog's e-mail addresses are picked from the client's addresses.
    TfmDruckenD::EMailAdressbuch() = EMailEmpfaengerWaehlen;
    TfmDruckenD::EmpfaengerBrowse() = DruckEmpfaengerWaehlen;
    TfmDruckenD::AnsprechpartnerBrowse() = DruckAnsprechpartnerWaehlen;
    // The trial balance and the account sheet: their print factories and public functions.
    Bilanzlisten::Installieren();
    // The renumbering of accounts and numbers behind the internal menu; the instalment plan's
    // printer and its list.
    BilanzAusgabe::Installieren();
    // The account sheets by letter: the print factory of their list.
    KontoblattBriefe::Installieren();
    // The classic balance sheet and P&L: their print factory and public function, and the search
    // for new accounts each computation runs first.
    KlassischeGliederung::Installieren();
    KlassNeueKontenSuchen() = &TfmBTreeSu::updateNewRoot;
    // The accounts' kinds by the basis structure, asked by the cash-basis postings and the trial
    // balance; emptying the structure tables, the E1a import and the template overview of the
    // main menu.
    EAGliederungHelper::Installieren();
    // The evaluations window behind the main menu's evaluation entries, one window per list id.
    Auswertung::Installieren();
    // The internal menu's random cost-accounting data for trying the cross table.
    Kore::KoreDemoGeneratorInstallieren();
    // The assignment editor of the ledger accounts behind its menu command.
    StrukturEditoren::Installieren();
    // The editors check a structure before it is stored with the evaluation engine's validator.
    StrukturEditorHooks().Pruefen = [](TEAGliederungEx& root, bool mitKoarten) {
        TEAGliederungValidator pruefer;
        pruefer.EAGliederung = &root;
        pruefer.IstBasisgliederungMitKoarten = mitKoarten;
        pruefer.Validate();
        std::vector<TEAGldBefund> befunde;
        for (int i = 0; i < pruefer.LogCount() && i < int(pruefer.ErrorList().size()); ++i)
            befunde.push_back({pruefer.ErrorList()[size_t(i)], pruefer.LogText(i)});
        return befunde;
    };
    // The print of report structures with its E1a function (lists 93 and 118).
    EAGliederungDruck::Installieren();
    // The evaluation result window "Reporting/Ausdruck" with its export; its print, data selection
    // and format commands come later.
    BWA::Installieren([](const QString& was) {
        UiServices().MessageDlg(Programm::NichtVerfuegbarText(was), mtInformation, mbOKOnly, 0);
    });
    // A run over all clients brings each one's delivered structure export definitions and standard
    // forms up to date; the delivered exchange definitions come with the exchange windows.
    DatenbankenHooks().MandantAbgleichen = [](bool leereFormulareLoeschen) {
        standardDefinitionenMelden();
        ErwGliederungExportFenster::StandardExporteImportieren();
        AlleStdGlbFormulareSynchronisieren(true);
        if (leereFormulareLoeschen)
            AlleLeerenGlbFormulareLoeschen();
    };
    // Empty global forms go only while nobody else works in the client.
    SetAngemeldeteBenutzerQuelle([](QStringList& angemeldet) { GlbTaetigkeitsMgr().FillBenutzerAngemeldetListe(false, true, angemeldet); });
    // A new client's first step of its standard data: the delivered definitions (see above).
    DatenbankenHooks().StandardDatenImportieren = [] { standardDefinitionenMelden(); };
    // The option kinds of evaluation format sets, so stored format sets can be read.
    EAFormatOptionenRegistrieren();
    // The program's print lists, before the mass-message lists that add to them.
    FibuListenIDs::Installieren();
    // The mass-message lists with the lists that address customers.
    MassMessengerInstallieren();
    FormularFenster::Installieren();
    BenutzerDrucker::Installieren();
    Uebersetzungen::Installieren();
    Tabellenvalidierungen::Installieren();
    // The table validations: checked before a window writes a record, loaded with each client.
    ValidierungsPruefung::Installieren();
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { ValidierungsPruefung::MandantGeoeffnet(); });
    // The credentials an earlier version kept scrambled move into the installation's store, once;
    // a failure leaves them as they were, readable, and is logged, the client opens all the same.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) {
        try {
            Zugangsdaten::Uebernehmen();
        } catch (const std::exception& e) {
            LogException(&e, QStringLiteral("Zugangsdaten übernehmen"));
        }
    });
    RegisterMKPrintUebersetzungSelect(Uebersetzungen::UebersetzungAuswaehlen);
    FormularDruckFenster::Installieren();
    // The balance cache of the evaluations: its reset task and its answer to recomputed balances.
    SaldoCache::Installieren();
    // The balance cache takes the default terms of its accounts from the basis structure.
    SaldoCacheHooks().BasisFristigkeiten = [] { return EAGldBasisFristigkeiten(); };
    // Clients that plan in cost accounting get their G/L budgets from there.
    SaldoCacheHooks().BudgetAusKoreKopieren = Bilanzlisten::KorebudgetNachSachkontoBudget;
    // The fixed-asset values of the evaluations come from the register through the data-analysis
    // object, as an automation client reads them (plain text, no account bounds).
    SaldoCacheHooks().Anlagebewegungen = [](const QString& bisDatum) {
        return DAUtilities::Anlagebewegungen(bisDatum, QString(), QString(), 3);
    };
    // The record caches of the accounting tables, the financial plan and the structure backup.
    ErwAuswertungen::Installieren();
    // Every customised list view exports into a spreadsheet file; the record export writes them too.
    ListenExport::Installieren();
    // The bank files of payment and collection runs; their lists print with the client's forms.
    Banking::Installieren();
    // The purpose-text option form edits its formulas in the bank files' formula editor.
    TfmVZOptionenD::FormelEditor() = &TVZOptionenHlp::EditFormula;
    // The lists of payment and collection runs behind the main menu's commands.
    Zahlungsverkehr::Installieren();
    // The booking window pays a payment or collection run into the voucher being entered.
    BuchenDDialoge().ZahlungsvorschlagVerbuchen = [](bool einzug, QWidget* unter, int32_t belegartID, TDateTime belegdatum,
                                                     const QString& belegnummer, QString& externeUID, const QString& belegDatei) {
        Zahlungsverkehr::ImBuchungsmodusVerbuchen(einzug ? zvEinziehung : zvZahlung, unter, belegartID, belegdatum, belegnummer, externeUID,
                                                  belegDatei);
    };
    // The dunning letters as PDF; a final print applies the run's levels.
    MahnDruck::Installieren();
    // The advices of payment and collection runs by mass mailing.
    ZVBriefe::Installieren();
    // The transfer and cheque forms of payment runs.
    ZVFormularDruck::Installieren();
    InternOP::Installieren();
    // The statement automation's windows behind the main menu's command.
    Bankautomatik::Installieren([](const QString& was) {
        UiServices().MessageDlg(Programm::NichtVerfuegbarText(was), mtInformation, mbOKOnly, 0);
    });
    // The euro changeover's opening-balance correction as an after-transaction task.
    SaldenNeuBerechnenInstallieren();
    // Every open item of the data model computes its sums as a settlement item.
    OPAusgleichRegistrieren();
    // Every customised list's column commands open the column editor and its dialogs.
    InstallListDialogs();
    // The journal search keeps its saved filters per user in the client database.
    JournalSucheFilterAnbinden();
    // Ending all other users' programs, for administrators.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasAlleVeltaraFinanzbuchhaltungenbeenden"),
                                   [](TfmMainFibu*) { FAlleProgsBeendenD::MenueBefehl(); });
    // app/update: the update wizard behind "VELTARA Finanzbuchhaltung aktualisieren..." and its
    // final step at the first start of the new version. The other users leave first, the
    // program's own databases close while the wizard works; cancelled, the session comes back.
    FMainFibuModulBefehle().insert(QStringLiteral("miAktualisieren"), [](TfmMainFibu* main) {
        if (!TfmAlleProgsBeendenD::DoAlleProgsBeenden() || !main->CanCloseAllForms())
            return;
        QStringList mandanten;
        {
            TMandantenJobMgr mgr;
            mgr.Init(systemInfo ? systemInfo->MandantBasisOrdner() : QString());
            for (const auto& info : mgr.MandantInfos())
                mandanten << info->Ordner();
        }
        TUpdateEingaben eingaben = Aktualisierung::EingabenDerInstallation(ProgBasisOrdnerINST, ProgOrdnerINST, mandanten);
        // The workflow server is put into maintenance like the business server, through the
        // same switch the start's own tasks use.
        eingaben.workflowWartung = [](bool betreten) { return !StartAufgaben().WorkflowWartung || StartAufgaben().WorkflowWartung(betreten); };
        main->RestartInfoMerken();
        main->AlleFensterSchliessenUndFreigeben();
        main->ShutdownInt();
        // Setup's "-UPDATE=<folder>" asks for the unattended update from that folder, once: the
        // menu later opens the wizard again.
        const QString ordner = FibuParams().Update ? FibuParams().File : QString();
        FibuParams().File.clear();
        bool aktualisiert = false;
        try {
            aktualisiert = ordner.isEmpty() ? Aktualisierung::AssistentZeigen(eingaben) : Aktualisierung::InstallationVon(eingaben, ordner);
        } catch (...) {
            main->RestartAnmelden(amOhneDialog);
            throw;
        }
        if (aktualisiert) {
            ShellTerminate();
            return;
        }
        main->RestartAnmelden(amOhneDialog);
        // Not updated: the other users may come back at once.
        if (main->DatabasesOpen())
            TAlleProgsBeenden::ZeitpunktLoeschen();
    });
    DatenbankenHooks().UpdateAbgeschlossen = [] {
        Aktualisierung::ErgebnisZeigen(Aktualisierung::EingabenDerInstallation(ProgBasisOrdnerINST, ProgOrdnerINST, {}), false);
    };
    // The service commands of journal processing: journal check and balance recomputation.
    JournalBefehleInstallieren();
    // "Buchungen verarbeiten..." and the maintenance dialog that takes the processed mark back.
    Verarbeiten::Installieren();
    // Journal check (app/journalcheck): "&Journal Fehlersuche..." and "Fehlende OP".
    Journalpruefung::Installieren();
    // app/yearendtools: foreign-currency valuation, settlement of items that cancel out, the
    // document-number check and the small correction tools of the main menu.
    JahresWerkzeuge::Installieren();
    // app/takeover: the cash-basis takeover "EA Übernahme..." and the conversion of a
    // double-entry client "in EinAus Mandant umwandeln".
    TfmEAUebernahme::Installieren();
    // The client conversion's repairs the takeover calls between its master-data imports.
    EAUebernahmeDienste().VSTVersionKorrektur = [] { RunInTransaction([] { MandantConvert::VSTVersionKorrektur(); }); };
    EAUebernahmeDienste().LieferantLieferartKorrektur = [] { MandantConvert::LieferantLieferartKorrektur(); };
    EAUebernahmeDienste().StandarddatenAktualisieren = [] { DMandantConvert2::StandardDatenNachziehen(); };
    // The takeover's standard-data window: the chart of accounts imported from the user's folder.
    EAUebernahmeDienste().StandarddatenFenster = [](bool neuAnlage) {
        const FImport::TAusgang a = FImport::Oeffnen(TfmImport::dzFiBu, neuAnlage ? TfmImport::aiRLG : TfmImport::aiRLGEA);
        return TStandarddatenFenster {a.ordner, a.dateien, a.lauf};
    };
    // The service menu's VAT and cost-accounting corrections.
    InternMwst::Installieren();
    InternKore::Installieren();
    // The maker's service tools of the menu "Intern" and the release of switched-off questions.
    InternWerkzeuge::Installieren();
    // Import/export configuration (app/exchange/config): its editor "Imp-/Exporter Config Tool",
    // the cached look-ups of code-table values, freed when the main window shuts down, and the
    // account and cost budgets with their amount sub-line "Betrag_mit_Kurs", and the allocations.
    ImpExpKonfigEditor::Installieren();
    ImpExporterConfMKEnum::Registrieren();
    // "Intern" > "intern" > "xml": the XML record producer's test document of the first two nations.
    FMainFibuModulBefehle().insert(QStringLiteral("xml"), [](TfmMainFibu*) { ImpExporterConfMKEnum::XMLTestMenue(); });
    ImpExporterBetrag::Registrieren();
    ImpExporterConfMKBudget::Registrieren();
    ImpExporterConfMKUmlegen::Registrieren();
    ShellHooks().VorShutdown.push_back([](TfmMainShared&) { ImpExporterConfMKEnum::EnumListenFreigeben(); });
    // Master-data exchange (app/exchange/masterdata): addresses with their customers and vendors,
    // the address of an account, the client's users by login name.
    ImpExporterConfMKAdresse::Registrieren();
    ImpExporterMKBenutzer::Registrieren();
    // The standard print forms to and from the export folder (service menu), as form files and
    // as the text of their reports.
    FMainFibuModulBefehle().insert(QStringLiteral("miExportalleStdDruckformulare"), [](TfmMainFibu*) { StdDruckformulareExportieren(); });
    FMainFibuModulBefehle().insert(QStringLiteral("ImportalleStdDruckformularenurRTM1"), [](TfmMainFibu*) { StdDruckformulareImportieren(); });
    // The reference rates of the central bank: the menu entry and the command line's import.
    FremdkursImport::Installieren();
    // Files for support: the exception log, or a file the user picks in the backup folder.
    FMainFibuModulBefehle().insert(QStringLiteral("miEMailExcLog"), [](TfmMainFibu*) {
        FSystemInfoD::DateiUebertragenFenster(ProgBasisOrdnerINST + QStringLiteral("Sichern/"), QStringLiteral("Exceptionprotokoll"),
                                              GetLogfilename(), QStringLiteral("Exceptionprotokoll übertragen"));
    });
    // Database check set-up (app/dbcheck): Chesso from the program folder with the login.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasDatenbankRegelmaessigPruefen"), [](TfmMainFibu* main) {
        ChessoStarten(QCoreApplication::applicationDirPath(), main->AngemeldeterBenutzer(), main->AngemeldetesPasswort());
    });
    // The system folder in the desktop's file manager.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesArbeitsplatz"), [](TfmMainFibu*) {
        const QString ordner = systemInfo ? systemInfo->Basisordner() : ProgBasisOrdnerINST;
        if (!OpenDoc(ordner))
            throw Exception(QStringLiteral("Der Ordner %1 konnte nicht geöffnet werden.").arg(ordner));
    });
    // "&Inhalt...": the program's help file in the desktop's viewer.
    FMainFibuModulBefehle().insert(QStringLiteral("miInhalt"), [](TfmMainFibu*) {
        const QString datei = FMainFibuHilfe::HilfeDatei(QCoreApplication::applicationFilePath(), SpecialFolderPath(CSIDL_APPDATA));
        if (!QFileInfo(datei).isFile())
            throw Exception(QStringLiteral("Die Hilfedatei %1 ist nicht vorhanden.").arg(QDir::toNativeSeparators(datei)));
        if (!OpenDoc(datei))
            throw Exception(QStringLiteral("Die Hilfedatei %1 konnte nicht geöffnet werden.").arg(QDir::toNativeSeparators(datei)));
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesFTPClient"), [](TfmMainFibu*) {
        const QString ordner = (systemInfo ? systemInfo->Basisordner() : ProgBasisOrdnerINST) + QStringLiteral("Sichern/");
        TFileDialogRequest wahl;
        wahl.initialDir = ordner;
        if (!UiServices().FileDialog(wahl) || wahl.fileName.isEmpty())
            return;
        FSystemInfoD::DateiUebertragenFenster(ordner, QStringLiteral("Datei"), wahl.fileName, QStringLiteral("Datei übertragen"));
    });
    // Every exchange package records the program's build, and a package may demand the same one.
    SetExImProgrammBuild(DMandant::Build);
    // The record kinds of booking transfer files, named by the engine's table configurations.
    RegistriereZFTImpExporter();
    // Booking imports (app/bookingimport, open items, cost lines and the further journal tables):
    // the configured import/exporters of accounts, document types, payroll cost lines, opening
    // balances, VAT-return details and representatives.
    // app/bookingimport journal lines: the configured import/exporter "Journal-Journalzeile" that
    // the lists' import/export and the import definitions reach through ImpExp.cfg, then the
    // movement lines below it ("Journal-KtoBew", "Journal_OP_Bewegung", "Journal_OP_Header").
    RegistriereJournalImpExporter();
    RegistriereJournalBewegungImpExporter();
    RegistriereWeitereJournalImpExporter();
    // The reversals of down-payment invoices into a final invoice settle their items into the
    // final invoice's item as an import's on-account reversals do.
    TeilrechnungOPAutoAusgleich = [](const std::vector<int32_t>& ids) { ImportOP::OPBewegungenZusammenfuehren(ids); };
    // app/bookingimport journal dialogs of the service menu: the journal through the configured
    // engine with four text formats, and the engine's dialog for every record kind of a booking file.
    FMainFibuModulBefehle().insert(QStringLiteral("ImpExportBuchungsjournal1"), [](TfmMainFibu* main) { JournalImpExportDialog::Zeigen(main); });
    FMainFibuModulBefehle().insert(QStringLiteral("ImpExportBuchungsjournal2"), [](TfmMainFibu* main) { ImpExportJournal2Dialog::Zeigen(main); });
    // app/converters: the converters and importer kinds of the special import, its dialog
    // "Übersicht...." and the menu entries of converters marked "im Menü anzeigen".
    Konverter::AlleRegistrieren();
    // The merchandise system's booking files with their log and undo.
    FMainFibuModulBefehle().insert(QStringLiteral("miDosVoZiUeberleitung"), [](TfmMainFibu* main) { JournalVoziDialog::Zeigen(main); });
    // A batch import's movement data: the program's own booking file, or a foreign format family
    // with the installation's value translations "vozi.ini".
    FSammelimport::BewegungsdatenImport() = [](const QString& format, const QString& datei) {
        if (format.compare(QLatin1String("VELTARA"), Qt::CaseInsensitive) == 0) {
            BuchungsImport::ImportiereDatei(datei);
            return;
        }
        if (format.compare(QLatin1String("STD_Format"), Qt::CaseInsensitive) == 0) {
            TBuchungsImportLauf lauf;
            ImportiereMitFormat(datei, QString(), false, false, QString(), lauf);
            return;
        }
        // One of the program folder first, else the one the installation ships.
        const QString ini = ImpExpProgrammordner() + QStringLiteral("vozi.ini");
        TBuchungsImportLauf lauf;
        ImportiereFremdformat(datei, QFileInfo::exists(ini) ? ini : JournalVoziDialog::VoziIni(), false, format, lauf);
    };
    // app/exchange/assets: the fixed-asset record kinds of the standard-format asset import.
    RegistriereAfaImpExporter();
    // app/bookingimport standard format: its fixed-asset lines through the asset import.
    StandardAnlagenImport() = [](const QString& datei) { return ImportiereAnlagendaten(datei, false); };
    // The asset import's second reading is a journal import of its own: no other may run beside
    // it, and it ends with the reading, also when that fails.
    {
        static std::unique_ptr<TJournalImportKlammer> anlagenJournalImport;
        AnlagenImportKlammer().InitForImport = [] { anlagenJournalImport = std::make_unique<TJournalImportKlammer>(); };
        AnlagenImportKlammer().UnInitForImport = [] { anlagenJournalImport.reset(); };
    }
    // An unexpected error of a record import goes to the program's exception log.
    ImpExpExceptionLogger() = [](const std::exception& e, const QString& caption) { LogException(&e, caption); };
    // The rebookings and the fixed assets as transfer files, and the assets' links to bookings
    // that are gone.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasExportUmbuchungen"),
                                   [](TfmMainFibu*) { TransferBefehle::UmbuchungenExportieren(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasExportAnlagegueterfuerVeltaraAfa"),
                                   [](TfmMainFibu*) { TransferBefehle::AnlagenExportieren(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miInternAFAJouHeadKontoBewLschen"),
                                   [](TfmMainFibu*) { TransferBefehle::AfaVerweiseLoeschen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miexportmk"), [](TfmMainFibu*) { TransferBefehle::JournalBisJahresendeExportieren(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportausVeltaraFibu"),
                                   [](TfmMainFibu*) { TransferImport::BuchungenImportieren(); });
    // app/exchange/transfer: the current fiscal year's vouchers as the transfer file "FBBew.zft".
    FMainFibuModulBefehle().insert(QStringLiteral("miBewegungsdatenfuerVeltaraFibu"), [](TfmMainFibu*) { TfmFibuTransferExportD::Zeigen(); });
    // app/exchange/serienbriefe: the serial letters of "Serienbrief.ini".
    FMainFibuModulBefehle().insert(QStringLiteral("miSerienbriefe"), [](TfmMainFibu*) { TfmSerienbrief::Oeffnen(); });
    // app/auditexport: the audit data medium "GoBD (früher GDPdU) Export..." and the tax office's
    // databox "Databox einsehen...".
    FGDPdUExport::Installieren();
    // app/opexchange: open items between clients as XML, "Offene OP Export..." and "Offene OP Import...".
    OPAustausch::Installieren();
    // app/factoring: the factoring banks' files, "Factoring-Bank Export...".
    FactoringExport::Installieren();
    // app/factoring: the Portside monthly cost statement, "Extras > Export > Portside".
    PortsideExport::Installieren();
    // app/yearexport: the year exports "BMD NTCS (Sachkonto-Stammdaten und Buchungen)...",
    // "RZL (Stammdaten und Buchungen)..." and "Brax Journal mit Kore ...".
    JahresExport::Installieren();
    FFONDatabox::Installieren();
    // app/authority: "Spenden|&Finanzonline..." (donation data for the tax office).
    FONSpenden::Installieren();
    // app/authority: "EU-OSS Hausfinanzämter anlegen..." sets the client up for the one-stop shop.
    EUOSS::Installieren();
    // app/authority: "Import und Buchungs-Optionen" edits the import-error reactions, read from
    // "CFG/ImportError.xml" whenever a client opens.
    ImportErrorCfg::Installieren();
    // app/authority: "DSGVO..." collects the personal data items of the client.
    DSGVO::Installieren();
    // app/accountingreports: "Batch Export" writes five lists per fiscal year as text files into
    // the export folder's "2013".
    BatchExport::Installieren();
    // app/converters: "KU=LI aus VOZI abgleichen" brings customers that are vendors, address
    // numbers, bank and payment-term codes in line with the merchandise system's files.
    KundeIstLieferantAbgleich::Installieren();
    // The XML exchange files and the merchandise system's master-data packages (every list's
    // "Imp-/Export..." comes with the main window); the exchanged tables are written through the
    // data model's classes from the start on.
    TabellenKlassenRegistrieren();
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportXML"), [](TfmMainFibu*) { ImpExportBefehle::XMLImportieren(); });
    // app/exchange/masterdata: the master-data packages with the merchandise system and the
    // accounting's support of the record exchange, set for every client opened.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportStammdatenVonVeltaraVozi"),
                                   [](TfmMainFibu*) { StammdatenPakete::StammdatenImportieren(); });
    // The complete accounting package ("FIBU") is written from the service menu; "alle für Fibu..." is
    // the ini text export.
    for (const auto& [eintrag, art] : {std::pair {"miStammdatenfuerFibu", StammdatenPakete::TExport::Fibu},
                                       std::pair {"miExtrasExportStammdatenAllefuerVozi", StammdatenPakete::TExport::KundenLieferanten},
                                       std::pair {"miExtrasExportStammdatenKundenfuerVozi", StammdatenPakete::TExport::Kunden},
                                       std::pair {"miExtrasExportStammdatenLieferantenfuerVozi", StammdatenPakete::TExport::Lieferanten}})
        FMainFibuModulBefehle().insert(QString::fromLatin1(eintrag), [a = art](TfmMainFibu*) { StammdatenPakete::ExportMenue(a); });
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { RichteStdSupportInfosEin(); });
    // app/initext: the ini text exchange of master data; "alle für Fibu..." exports the tables as
    // "export.ini" or a user's description in the program folder says.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasExportStammdatenAllefuerFibu"), [](TfmMainFibu*) { FExport::Oeffnen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miGenerateImportExportIniDateien"), [](TfmMainFibu*) { IniText::ErstelleIniVorlagen(); });
    // app/initext: "von Veltara-Fibu..." imports the table files of a folder through the entry forms.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportStammdatenVonVeltaraFibu"), [](TfmMainFibu*) { FImport::Oeffnen(); });
    // app/initext: "TVB-Daten einlesen (txt)..." writes accounts, opening balances, turnovers and budgets of a client without postings.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasTVBDateneinlesentxt"), [](TfmMainFibu*) { SaldoImport::Oeffnen(); });
    // app/initext: "DosVoZi-Import..." takes over the older merchandise program's FP and FK files.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportSonstigeDosVoZiImport"), [](TfmMainFibu*) { FImport::Oeffnen(TfmImport::dzFakt); });
    FMainFibuModulBefehle().insert(QStringLiteral("miCustomImportExport"), [](TfmMainFibu*) { FImportExportIniConfig::Oeffnen(); });
    // The imports through an interface and of the fixed assets remember their file per client.
    for (const auto& [eintrag, schnittstelle] : {std::pair {"miExtrasImportausVeltaraVozi", TransferImport::TSchnittstelle::Vozi},
                                                 std::pair {"miExtrasImportausLohnverrechnung", TransferImport::TSchnittstelle::Lohn},
                                                 std::pair {"miExtrasImportmitVeltaraSchnittstelle", TransferImport::TSchnittstelle::Veltara},
                                                 std::pair {"miExtrasImportAnlagegueterausVeltaraAfa", TransferImport::TSchnittstelle::Afa}})
        FMainFibuModulBefehle().insert(QString::fromLatin1(eintrag),
                                       [s = schnittstelle](TfmMainFibu*) { TransferImport::SchnittstelleImportieren(s); });
    // DBSICHERN= backs the client up through a main window that is never shown.
    StartAufgaben().SichernOhneGUI = [](const QString& ziel) { return TfmMainFibu::SichernOhneGUI(ziel, HauptfensterErzeugen); };
    StartAufgaben().WorkflowWartung = [](bool betreten) {
        return betreten ? GlbZFlowUtils().enterMaintenanceMode(true) : GlbZFlowUtils().leaveMaintenanceMode();
    };
    // CHECK= checks the listed database folders in its own window instead of the main window.
    StartAufgaben().DatenbankenPruefen = &TfmCheckMain::Ausfuehren;
    // DBINSPECT: the inspector in its raw mode over any database folder, behind its access code.
    StartAufgaben().DatenbankInspektor = [] {
        ::DBInspect = true;
        // The raw mode's key is read again once the start knows the installation.
        DBInspectSchluesselLesen();
        Application().SetTitle(QStringLiteral("DB Inspector"));
        while (GetWaitCount() > 0)
            WaitStop();
        QPointer<TfmDBInspectB> f = TFormBase::CreateForm<TfmDBInspectB>();
        f->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop schleife;
        QObject::connect(f, &QObject::destroyed, &schleife, &QEventLoop::quit);
        f->Show();
        schleife.exec();
        ::DBInspect = false;
        SetDBInspectSchluessel(QString());
        return 0;
    };
    // app/consolidation: "&Konsolidierung berechnen..." rebuilds the open consolidation client
    // from its member clients.
    Konsolidierung::Installieren();
    // The copy of fiscal years into a new client switches clients through the shell's hooks.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesBuchungsjahrKopieren"), [](TfmMainFibu* main) {
        FBuchungsjahrKopieD::TFenster f;
        f.alleFensterSchliessbar = [main] { return main->CanCloseAllForms(); };
        f.alleFensterSchliessen = [main] { main->CloseAllForms(); };
        // The main window's own quick backup, of the new client while it is the current one.
        f.schnellSichern = [main] { main->intSchnellSichern(0, 0, false); };
        f.mandantSchliessen = [] { ShellHooks().MandantSchliessen(); };
        f.mandantOeffnen = [](const QString& ordner) { ShellHooks().MandantOeffnen(ordner); };
        f.saldenSchnellNeuBerechnen = [] { SaldenNeuBerechnen(true); };
        f.rootGUIDsNeuVergeben = [] { TEAGliederungEx::AlleRootGUIDsNeuVergeben(); };
        f.titelAktualisieren = [main] { main->TitelAktualisieren(); };
        FBuchungsjahrKopieD::Ausfuehren(f);
    });
    // A new client's standard tables come in through the configured import; every client gets
    // the payment assignment's settlement document type and account when it has none.
    FMainFibuInit::MandantInitHooks().StandardTabellenImportieren = [](const QString& ordner, const QString& endung) {
        return ImportiereOrdner(ordner, endung);
    };
    FMainFibuInit::MandantInitHooks().FirmenstammOPZ = [] { TOPZusammenfuehrung::InitFirmenstammOPZ(); };
    // A new client takes the basis template of its nation, which its set-up has just asked for.
    FMainFibuInit::MandantInitHooks().StandardGliederungen = [] {
        StdGliederungen::UpdateStdGliederungen(StdGliederungen::BasisVorlageNachNation());
    };
    // The settlement account goes into the basis structure when no structure holds it.
    SetOPZusKontoGliederung(&StdGliederungen::KontoEingliedern);
    // An installation copied before the standard templates carried their mark gets it at the start.
    StandardImportNachfuehren().push_back([](const QString& geliefert, const QString& installiert) {
        StdGliederungen::StandardMarkenNachtragen(geliefert, installiert);
    });
    FMainFibuInit::MandantInitHooks().StandardGliederungsExporte = [] { ErwGliederungExportFenster::StandardExporteImportieren(); };
    FMainFibuInit::MandantInitHooks().NichtVerfuegbar = spaeterMelden;
    FMainFibuInit::MandantInitHooks().StandardDatenBrowse = [](bool ohneDialog, bool dos) {
        return FDefaultImportB::StandardDatenImportieren(ohneDialog, dos);
    };
    // The document-archive functions live as long as the shell window that calls them by name.
    ShellHooks().Created.push_back([](TfmMainShared& shell) {
        auto* archiv = new TfmArchivFunctions(EXEVersionInfo().major(), QStringLiteral("Belegarchiv.ini"), &shell);
        archiv->ArchMgr().AutomationStart = [] { return AutomationStart(); };
    });
    // Document archive (app/services/archive): the client's archive connection is evaluated when
    // the client has opened and whenever the journal check asks for it.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { IGenericBelegArchivInfo::BelegarchivPruefen(); });
    TJournalKorrektur::SetCheckBelegarchiv([] { IGenericBelegArchivInfo::BelegarchivPruefen(); });
    // Archive reconciliation (app/services/archive): "Intern" > "Belegarchiv" > "Tools" opens the
    // voucher/archive reconciliation of the archive module.
    FMainFibuModulBefehle().insert(QStringLiteral("miBATools"),
                                   [](TfmMainFibu*) { glbActionMgr()->CallPublicFunction(QStringLiteral("PPBelegarchivTools")); });
    // Archive diagnosis (app/services/archive): the system information shows the archive module's
    // product and version and opens the diagnosis while the client's archive is active.
    FSystemInfoD::BelegarchivInfo = [] { return IGenericBelegArchivInfo::ArchivInfo(); };
    // Repair (app/repair): an interrupted update and an unreadable update state go to the repair
    // program beside the program, started in the installation's program folder with an argument
    // list; where it cannot be started the start says so.
    const auto repairStarten = [](const QStringList& argumente) {
        return DesktopLauncher().StartDetached(QCoreApplication::applicationDirPath() + QStringLiteral("/Repair"), argumente, ProgOrdnerINST);
    };
    DatenbankenHooks().RepairStarten = [repairStarten] {
        QStringList argumente {ProgOrdnerINST + QStringLiteral("Bravell"), QCoreApplication::applicationFilePath()};
        argumente += QCoreApplication::arguments().mid(1);
        if (!repairStarten(argumente))
            UiServices().MessageDlg(QStringLiteral("Das Reparaturprogramm \"%1\" kann nicht gestartet werden.")
                                        .arg(QCoreApplication::applicationDirPath() + QStringLiteral("/Repair")),
                                    mtError, mbOKOnly, 0);
    };
    DatenbankenHooks().RepairMeldung = [repairStarten](const QString& titel, const QString& text) {
        if (!repairStarten({QStringLiteral("/TITLE=") + titel, QStringLiteral("/MSG=") + text}))
            UiServices().MessageDlg(text, mtError, mbOKOnly, 0);
    };
    // Menu dump (app/devtools): "Intern" > "intern" > "Menübaum exportieren" writes the main menu's
    // tree into the log folder.
    FMainFibuModulBefehle().insert(QStringLiteral("miDumpMenu"), [](TfmMainFibu* main) {
        if (main && main->mmMain)
            MenuDumpMenue(*main->mmMain);
    });
    // "Intern" > "Hilfsprogramme" > "DB Inspect": the inspector over the open databases, one window.
    FMainFibuModulBefehle().insert(QStringLiteral("miDBInspect"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmDBInspectB>(), main);
    });
    // Table browser (app/devtools): "Intern" > "intern" > "QxrBrowser" opens the developer's
    // browser over any database folder, for the internal administrator only.
    FMainFibuModulBefehle().insert(QStringLiteral("QxrBrowser1"), [](TfmMainFibu* main) {
        if (!InternerAdmin) {
            UiServices().MessageDlg(QStringLiteral("Der Tabellen-Browser steht nur dem internen Administrator zur Verfügung."),
                                    mtError, mbOKOnly, 0);
            return;
        }
        TQxrBrowserSettings s;
        s.iniFile = GetProgIniName(TfmMainShared::ShellIniName());
        s.defaultDir = main && !main->SystemOrdner().isEmpty() ? main->SystemOrdner() : ProgOrdnerINST;
        auto* browser = new TfmQxrMainBrowser(s, main);
        browser->show();
    });
    // A user with none of the accounting, cost-accounting or fixed-asset rights works read-only.
    DMandant::Dienste.setReadOnlyMode = [](bool nurLesen) { glbReadOnlyMode = nurLesen; };
    // The delivery types read from the open client go with it: the next client reads its own.
    // The exchange's default support information names the closing client's tables.
    DMandant::Dienste.freeClientCaches = [] {
        glbLieferartHlp()->FreeAll();
        ClearExImSupportInfos();
        // The replication database the subscriber list opened beside the client.
        Replikation::DatenbankSchliessen();
    };
    // A client set up for replication gets the replication plug-in beside the program loaded;
    // when it cannot be, the client opens without replication and the log says why.
    DMandant::Dienste.loadMirrax = []() -> std::shared_ptr<IMirraxService> {
        try {
            return Replikation::PluginLaden();
        } catch (const Exception& e) {
            ProtokollLogMeldung(QStringLiteral("Replikation: ") + e.Message(), ProtokollStufeStandard);
            return nullptr;
        }
    };
    // Change log (plugins/prolat): a client with days of database monitoring gets the plug-in
    // loaded and its logging started when it opens and after the system settings' OK; the
    // logging stops and the plug-in goes before the program ends.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { Datenbankueberwachung::Pruefen(); });
    TfmSystemeinstellungD::NachSpeichern = [] { Datenbankueberwachung::Pruefen(true); };
    ShellHooks().VorShutdown.push_back([](TfmMainShared&) { Datenbankueberwachung::Beenden(); });
    // Replication stops by unloading its plug-in; a subscriber receives the program's files.
    DMandant::Dienste.unloadMirrax = [] { Replikation::PluginEntladen(); };
    DMandant::Dienste.programmDateien = [] { return Replikation::ProgrammDateien(); };
    // The telephony dials from the open client's location: its company's country and area code.
    DMandant::Dienste.setTapiStandort = [](const QString& landesvorwahl, const QString& ortsvorwahl) {
        FWaehlen::Tapi().SetEigenerStandort(landesvorwahl, ortsvorwahl);
    };
    // The idle work of the shell (time panel, session supervision) once a second while it waits.
    ShellHooks().Created.push_back([](TfmMainShared& shell) {
        auto* leerlauf = new QTimer(&shell);
        leerlauf->setObjectName(QStringLiteral("tiLeerlauf"));
        leerlauf->setInterval(1000);
        QObject::connect(leerlauf, &QTimer::timeout, &shell, [&shell] {
            // Not inside a running operation, whose wait window delivers events: its protocol
            // would take the idle work's notices, and no session ends in the middle of a write.
            if (!ShellHooks().AppIdle || QApplication::activeModalWidget() || GetWaitCount() > 0 || TransactionCount() > 0)
                return;
            // An error of the idle work never becomes a dialog: the status bar's first panel
            // names it and the idle work goes on at the next tick.
            try {
                bool fertig = true;
                ShellHooks().AppIdle(shell, fertig);
            } catch (const std::exception& e) {
                const auto* fehler = dynamic_cast<const Exception*>(&e);
                if (TMainStatusBar* bar = FMainSharedKomponenten::Statusleiste(shell))
                    bar->SetPanelText(0, ClassNameOf(typeid(e)) + QStringLiteral(": ")
                                             + (fehler ? fehler->Message() : QString::fromLocal8Bit(e.what())));
            }
        });
        leerlauf->start();
    });
    // The removal cascades: a removed account movement takes its open-item movements along, a
    // settlement's journal line and an on-account booking go with their movements.
    // Forms and printer assignments store trays by number and show them by the printer's names.
    Printerinfo::SchachtAbfrageInstallieren();
    // The print function "IstAufUVA" asks the VAT return whether a movement counts in it.
    IstAufUVAPruefung() = [](TRecord& r) {
        if (auto* kb = dynamic_cast<TBaseKontoBewegung*>(&r))
            return IstUVAKontoBewegung(*kb);
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        std::unique_ptr<TValue> id = r.CreateValueOfField(QStringLiteral("ID"));
        kb.SetKeyID(id ? id->GetAsString().toInt() : 0);
        kb.GetPB()->Curr();
        return kb.GetPB()->status() == 0 && IstUVAKontoBewegung(kb);
    };
    KontoBewegungVorEntfernen = OPKontoBewegungVorEntfernen;
    JournalZeileEntfernen = [](int32_t zeileID) { BuchenDZeileEntfernen(zeileID, true); };
    OPJournalZeileEntfernen = [](int32_t kontoBewID) {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyID(kontoBewID);
        kb.GetPB()->Curr();
        if (kb.GetPB()->status() == 0 && kb.fJouZeile_ID != 0)
            BuchenDZeileEntfernen(kb.fJouZeile_ID, true);
    };
    // The paid state of an item goes to the document archive through the archive module's public
    // function; without that module the item's writer is refused and asks whether to go on.
    OPBelegarchivStatus = [](int32_t journalHeaderID, int status, const QString& externeUID) {
        if (!dokumentStatusVerfuegbar())
            spaeterVerweigern(QStringLiteral("Das Übergeben des Bezahlt-Status an das Belegarchiv"));
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"),
                                           {journalHeaderID, status, externeUID, true, true});
    };
    // A removed voucher gives its document back to the document archive, with whether other
    // vouchers still use it; without the archive module the removal asks whether to go on.
    JournalBelegarchivZuruecksetzen = [](int32_t journalHeaderID, const QString& externeUID, bool inGebrauch) {
        if (!dokumentStatusVerfuegbar())
            spaeterVerweigern(QStringLiteral("Das Zurücksetzen des Belegs im Belegarchiv"));
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {journalHeaderID, 1, externeUID, true, inGebrauch});
    };
    // The cash-basis document of an item takes each payment and discount of the item as a line.
    OPEAOPHeaderAbgleich = EAOPHeaderAbgleichen;
    // Import definitions (app/exchange/definitions): their browse and editor, runs, favourites,
    // the standard-data runs and the batch imports.
    FImportB::Installieren();
    // A statement turnover that pays a whole payment run posts the run; the turnover is removed
    // only when every line of the run was posted.
    ZahlungsverkehrUmsatzVerbuchen = [](TFibuUmsatz& u) {
        ZVBuchen::RunAutomatisch(u.Zahlungsverkehr_ID, u.Belegart_ID, u.LIN_Datum, QString::number(u.Belegnummer), u.ExterneUID,
                                 u.Buchungstext, u.Parent ? &u.Parent->JournalKopfIDs : nullptr, u.ZVSEPAFilter);
    };
    // The dunning-block list is the dunning list of the evaluations on the run's form "2".
    ZVMahnsperrlisteDrucken = [](TZahlungsverkehr& zv) { TfmBuchhaltungAuswertung::ZVListeZeigen(zv.fID, 59, nullptr, 2); };
    // The proposal lists are pages of the evaluations, opened for the run; the advices go through
    // the mass mailing (installed above).
    ZVListeDrucken = [](TZahlungsverkehr& zv) {
        const TZVModus modus = zv.LZahlungsverkehrModus_Nr();
        TfmBuchhaltungAuswertung::ZVListeZeigen(zv.fID, modus == zvEinziehung ? 35 : modus == zvMahnung ? 59 : 58);
    };
    // A run's vouchers in the journal search's result window.
    ZVJournalsucheZeigen = [](int32_t laufID) { TfmJournalSucheD::ShowSingleZV(laufID, 0); };
    // The VAT print run: list 40 prints from the computation and asks an Austrian return's
    // self-assessed levies, the reconciliation job opens its tree; a return that needs processed
    // vouchers opens the main window's processing dialog with its reason.
    UVADruckInstallieren();
    // The one-stop-shop return's list 119 reads the manager its print options carry.
    MossDruckInstallieren();
    UIDNrPruefungDruckInstallieren();
    UVADruckHooks().Verarbeiten = [](const TUVADruck& job, TDateTime bis) {
        Verarbeiten::DoVerarbeiten(qobject_cast<TfmMainFibu*>(Application().MainForm()), &job, bis);
    };
    UVADruckHooks().Selbstbemessung = UVASelbstbemessungAbfragen;
    UVADruckHooks().Verprobung = UVAVerprobungNeuZeigen;
    // The rebooking journal of an issued return is the processing protocol of its vouchers.
    UVADruckHooks().Umbuchungsjournal = Auswertung::UmbuchungsjournalDrucken;
    // A settlement that changes a printed VAT month marks that month's exchange list of a
    // consolidation member corrected.
    SetOPKonsolidierteUVABerichtigung([](TBaseUVA& uva) { TUVAData::KonsolidierteUVABerichtigung(uva); });
    // Booking-file import (app/bookingimport): tax imported into a printed month corrects it the same way.
    BuchungsImport::UVABerichtigung() = [](const TBaseUVA& uva) { TUVAData::KonsolidierteUVABerichtigung(uva); };
    // The "Prüfen" buttons beside the address windows' VAT ids run the EU check with its result window.
    UIDOnlinePruefungHook() = UIDNummerOnlinePruefenEU;
    // The German return asks the certificate's password before the transfer kit sends it.
    ElsterPasswortHook() = ElsterPasswortAbfragen;
    // "Alle UID-Nummern prüfen..." and the EU sales list's online check open the batch window;
    // a double click on one of its ids opens the address.
    UIDBatchCheckFensterInstallieren();
    UIDBatchAdresseZeigenHook() = [](int32_t adresseID, QWidget* owner) { return TfmAdresseD::Zeigen(adresseID, owner); };
    // A double click on a recipient of the mass-sending settings opens its address.
    AusgabeAdresseZeigenHook() = [](int32_t adresseID, QWidget* owner) { return TfmAdresseD::Zeigen(adresseID, owner); };
    // The overview of the VAT-return periods, and the choice of another period for a posting
    // whose own period was printed already.
    UVAFensterInstallieren();
    // The tax offices and the VAT rates, from the menu and as look-ups.
    FinanzamtFensterInstallieren();
    UVADetailFensterInstallieren();
    HausfinanzamtFensterInstallieren();
    BuchenDDialoge().UVAAuswaehlen = UVAPeriodeAuswaehlen;
    // The main window's log panel decides whether the booking's warnings come as a dialog.
    BuchenDDialoge().WarnungenAlsDialog = [] {
        auto* main = qobject_cast<TfmMainFibu*>(Application().MainForm());
        return !main || main->ShowWarningDlg();
    };
    // A batch with archived documents chooses among the document types that require one.
    BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = BelegartMitBelegzwangWaehlen;
    // A copied or reversed voucher with VAT details reports in the VAT month chosen here.
    Kore::UVAMonatWaehlen() = [](int32_t hausfinanzamtID, TDateTime datum, const QString& text, const QString& label) {
        THausfinanzamt hf;
        if (!OPLiesID(hf, hausfinanzamtID))
            throw Exception(QStringLiteral("Kein Hausfinanzamt für die UVA-Auswahl angegeben!"));
        TfmUVASelect dlg(Application().MainForm());
        dlg.SetHausfinanzamt(&hf);
        dlg.fDatum = datum;
        dlg.SetLogInfo(text);
        dlg.SetCustomLabelText(label);
        dlg.Vorbereiten();
        return dlg.ShowModal() == mrOk && dlg.NeueUVA() ? int32_t(dlg.NeueUVA()->fMwst_Periode) : int32_t(0);
    };
    // The company form checks its employer number and VAT id against the contractor list.
    TfmFirmaD::SVAbfrage() = [](const QString& eigeneUID, const QString& eigeneDGN, const QString& nummer, bool istUID) {
        return istUID ? DienstgeberPruefenPerUID(eigeneUID, eigeneDGN, nummer) : DienstgeberPruefenPerNummer(eigeneUID, eigeneDGN, nummer);
    };
    // The journal correction the client opening and the record hooks call.
    JournalKorrektur = std::make_shared<TProgrammJournalKorrektur>();
    // The last step of each family of one-time corrections: a new client records them, so that it
    // never runs the corrections of data that older versions wrote.
    DMandant::DMandantConver2Count = DMandantConvert2::GroesseEins;
    DMandant::DMandantConver2Count2013 = DMandantConvert2::Groesse2013;
    DMandant::DMandantConver2CountEA = DMandantConvert2::GroesseEA;
    DMandant::DMandantConver2Count2019 = DMandantConvert2::Groesse2019;
    einstellungenAnbinden();
    standardFavoritenAnbinden();
    // The remote-control lock is the proxies' lock file, shared with every other program.
    ComSperre().IsLocked = [](const QString& text, bool eigenerLock) { return TFibuProxyMgr().IsLocked(text, eigenerLock); };
#ifdef QK_HAVE_DBUS
    // The automation server's record access goes on the bus with the program's name.
    // Beside it the application object a proxy logs in with.
    ComObjekte() = {[] { return ComDatenbanken::AufSitzungsbusAnbieten() && ComFibuApp::AufSitzungsbusAnbieten(); },
                    [] {
                        ComFibuApp::Zuruecknehmen();
                        ComDatenbanken::Zuruecknehmen();
                    }};
    // Administration (app/admin): the user-interface test object goes on the bus only with the
    // test switch, since it fires any menu command of the logged-in user.
    ShellHooks().Created.push_back([](TfmMainShared&) {
        if (FibuParams().Test)
            FibuTest::Anmelden();
    });
    ShellHooks().VorShutdown.push_back([](TfmMainShared&) { FibuTest::Abmelden(); });
    // The developer's window of the client lock, transactions and after-transaction tasks.
    FMainFibuModulBefehle().insert(QStringLiteral("miMandantSperren"), [](TfmMainFibu*) { TfmMandantSperrenTest::Anzeigen(); });
    // The replication roles from the developer's menu, as -PUBLISHER and -SUBSCRIBER run them.
    FMainFibuModulBefehle().insert(QStringLiteral("miPublish"), [](TfmMainFibu* main) { main->ReplikationAusMenue(true); });
    FMainFibuModulBefehle().insert(QStringLiteral("miSubscribe"), [](TfmMainFibu* main) { main->ReplikationAusMenue(false); });
    // The monitor of the remote automation proxies' instances.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesFernoxUeberwachung"), [](TfmMainFibu*) { TfmFibuProxyControl::Anzeigen(); });
#endif
    // Administration (app/admin, system settings): the print preview's widths are the user's, kept
    // in the user's profile; the update checks come from the global settings; the workflow server's
    // address is the workflow client's; the main window's place follows the user's choice.
    MandantEinstDruckvorschauLaden = [](TMandantDivEinst2Rec& e) { DruckvorschauProfil(e).Load(); };
    MandantEinstDruckvorschauSpeichern = [](TMandantDivEinst2Rec& e) { DruckvorschauProfil(e).Save(); };
    MandantEinstGetDontCheckupdate = [] { return dmGlobalSettings && dmGlobalSettings->DontCheckupdate(); };
    MandantEinstGetDontCheckupdateUser = [] { return dmGlobalSettings && dmGlobalSettings->DontCheckupdateUser(); };
    TfmSystemeinstellungD::WorkflowServerLesen = [] { return GlbZFlowUtils().ZFlowServerURI(); };
    TfmSystemeinstellungD::WorkflowServerSetzen = [](const QString& uri) {
        TZFlowUtils& wf = GlbZFlowUtils();
        wf.SetZFlowServerURI(uri);
        wf.SaveSettings();
    };
    PositionenWiederherstellenErlaubt() = [] { return isRestorePosSizeAllowed(); };
#ifdef QK_HAVE_DBUS
    // The developer dumps of the tables and of the master-data forms, into the log folder.
    FMainFibuModulBefehle().insert(QStringLiteral("miErzeugeDBInfo"), [](TfmMainFibu*) { InfoDumps::DBInfoMenue(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miErzeugeFormInfo"), [](TfmMainFibu*) { InfoDumps::FormInfoMenue(); });
    // The connection test towards the update server of the installation's settings.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesInternetConnectionTest"),
                                   [](TfmMainFibu*) { TfmInternetConnectionTest::Anzeigen(); });
    // The speed tests of the database and of a drive, for support.
    FMainFibuModulBefehle().insert(QStringLiteral("SpeedTest1"), [](TfmMainFibu*) { TfmSpeedTest::Anzeigen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miDrvSpeedTest"), [](TfmMainFibu*) { TfmDrvSpeedTest::Anzeigen(); });
#endif
    // Administration: the replacement of e-mail addresses of the in-house customer administration.
    FMainFibuModulBefehle().insert(QStringLiteral("miEVEMailAdressewarten"), [](TfmMainFibu*) { FEMailReplace::Anzeigen(); });
    // The log-in's "Pravo-&Import": the older DOS program's clients through the ini text import.
    FAnmeldung::DosImport() = [](TfmAnmeldung& anmeldung) { FImport::DosImportAusAnmeldung(anmeldung); };
    // app/converters: open items and account balances from a BMD accounting's text export.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportOPausBMDFibu"), [](TfmMainFibu*) { BmdFibu::OPImportOeffnen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasImportSaldenausBMDFibu"),
                                   [](TfmMainFibu* main) { BmdFibu::SaldenImportOeffnen(main->AktBuchungsjahr()); });
    // app/invoicing: "&Rechnungen..." imports outgoing invoices with their articles from a ";" file.
    FMainFibuModulBefehle().insert(QStringLiteral("miImportRechnungen"), [](TfmMainFibu*) { EARechnungImport::Oeffnen(); });
    aufrufRechteAnbinden();
    // The exception log and the program's protocol lie in the installation, which is the user's.
    ExcLogContext().ProgIniName = [] { return ProgOrdnerINST.isEmpty() ? QString() : ProgOrdnerINST + TfmMainShared::ShellIniName(); };
    ForgetLogfilename();
    // Backup and restore (app/services): a restore of the system databases that a crash
    // interrupted is finished or undone before they open.
    ShellHooks().SystemOeffnen = [](const QString& system, const QString& fibu) {
        DBRuecksichernSystemNachholen(DBRuecksichernSystemOrdner(system, fibu));
    };
    // The third pass's standard data (tax offices and self-assessment codes) and, for the numbered
    // corrections of family one from step 65, the cost balances after cost movements changed.
    DritterDurchlauf::Dienste().datenImport = [](int32_t code, const QString& datei) {
        FImportB::DatenImportFuerCode(true, code, datei, false, nullptr, false);
    };
    DMandantConvert2::Dienste().koreSaldenNeuRechnen = [] { TJournalKorrektur::KoreSaldoNeurechnen(false); };
    DMandantConvert2::Dienste().koreBudgetsNeuRechnen = [] {
        std::vector<int32_t> jahre;
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            jahre.push_back(bj.fID);
        for (const int32_t id : jahre) {
            bj.SetKeyID(id);
            bj.GetPB()->SetStatusFilter({4, 9});
            bj.GetPB()->Get(5);
            if (bj.GetPB()->status() == 0)
                TJournalKorrektur::KoreBudgetNeuNeurechnen(bj);
        }
    };
    // Replication (plugins/mirrax): "Replikation" lists the subscribers of a replicating client
    // for its administrators.
    FMainFibuModulBefehle().insert(QStringLiteral("acReplikation"), [](TfmMainFibu* main) { Replikation::AbonnentenOeffnen(main); });
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared& shell) { Replikation::EintragFreigeben(shell); });
    ShellHooks().VorShutdown.push_back([](TfmMainShared& shell) {
        for (QAction* a : shell.findChildren<QAction*>(QStringLiteral("acReplikation")))
            a->setEnabled(false);
    });
    // app/yearexport: the cost exports for an outside cost-accounting system, "Ravoken..." and "Brisel...".
    KostenExport::Installieren();
    // app/yearexport: the service menu's "DemodatenExport".
    DemodatenExport::Installieren();
    // app/yearexport: "BMD 5.x (Stammdaten und Salden)...".
    BmdStammdatenExport::Installieren();
    // Family one, step 134: the duplicate bank connections, neither customers' deleted nor post codes compared.
    DMandantConvert2::Dienste().schritte[{DMandantConvert2::fmEins, 134}] = [] { BankverbindungenPruefen(false, false); };
    // The corrections' print-form services (family one, step 114: the customers' dunning outputs).
    DMandantConvert2::Dienste().formularSuchen = [](int16_t liste, int32_t sprache, int32_t code) { return ListenDruck::SucheFormular(liste, sprache, code); };
    DMandantConvert2::Dienste().spezFormularKopieren = [](TFormular& quelle, int16_t ziel) { return ListenDruck::SpezFormularKopieren(quelle, ziel); };
    static_assert(int(DMandantConvert2::frArchivseiten) == int(ListenDruck::arArchivseiten) && int(DMandantConvert2::frFeldpfade) == int(ListenDruck::arFeldpfade)
                      && int(DMandantConvert2::frRechnungstexte) == int(ListenDruck::arRechnungstexte)
                      && int(DMandantConvert2::frSkontotext) == int(ListenDruck::arSkontotext) && int(DMandantConvert2::frGegenkonto) == int(ListenDruck::arGegenkonto),
                  "the rules of both modules in one order");
    DMandantConvert2::Dienste().formularAusdrueckeErsetzen = [](TFormular& form, int regel) {
        ListenDruck::FormularAusdrueckeErsetzen(form, ListenDruck::TAusdruckRegel(regel));
    };
    // The third pass's print forms: read through the report engine and written again in the current form format.
    DritterDurchlauf::Dienste().formularKonvertieren = [](TFormular& f) {
        std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&f, uint16_t(f.fListen_ID), nullptr);
        if (!mgr)
            throw Exception(QStringLiteral("Der Bericht des Formulars kann nicht gelesen werden."));
        if (f.LHerkunft_Nr() == fhStandard)
            if (TMkReport* bericht = mgr->Report())
                bericht->SetProp(QStringLiteral("PrinterSetup.PrinterName"), QStringLiteral("Default"));
        ListenDruck::SpeicherePipelineMgr(f, *mgr);
    };
    // app/yearexport: the bookings of a period as WinLine's tables, "Extras > Export > WinLine".
    WinLineExport::Installieren();
    // Last: every task name the program knows, those of later parts as not available yet.
    aufgabenRegistrieren();
    spaeterInstallieren();
}

void Entfernen()
{
    if (!programmInstalliert)
        return;
    programmInstalliert = false;
    // app/auditexport.
    FGDPdUExport::Entfernen();
    // app/factoring.
    FactoringExport::Entfernen();
    // app/factoring: Portside.
    PortsideExport::Entfernen();
    // app/yearexport.
    JahresExport::Entfernen();
    KostenExport::Entfernen();
    DemodatenExport::Entfernen();
    BmdStammdatenExport::Entfernen();
    WinLineExport::Entfernen();
    FFONDatabox::Entfernen();
    FONSpenden::Entfernen();
    // Client-database conversion (app/clientconversion).
    MandantKonvertierungFabrik() = nullptr;
    DMandant::VorKonvertierungSichern = nullptr;
    DritterDurchlauf::Dienste() = {};
    DMandantConvert2::Dienste() = {};
    TActionMgr::AufrufPruefung() = {};
    ComDatenbanken::Sitzung() = {};
    ComDatenbanken::Abgewiesen() = {};
    ExcLogContext().ProgIniName = {};
    ForgetLogfilename();
    SetAngemeldeteBenutzerQuelle({});
    SetQuestionDialogHook({});
    StartAufgaben().SichernOhneGUI = nullptr;
    StartAufgaben().WorkflowWartung = nullptr;
    StartAufgaben().DatenbankenPruefen = nullptr;
    StartAufgaben().DatenbankInspektor = nullptr;
    if (ComObjekte().Zuruecknehmen)
        ComObjekte().Zuruecknehmen();
    ComObjekte() = TComObjekte();
#ifdef QK_HAVE_DBUS
    FibuTest::Abmelden();
#endif
    ComSperre() = TComSperre();
    // Change log (plugins/prolat).
    TfmSystemeinstellungD::NachSpeichern = nullptr;
    try {
        Datenbankueberwachung::Beenden();
    } catch (...) {
    }
    FMainFibuDienste::Entfernen();
    ShellHooks() = TShellHooks();
    StandardImportNachfuehren().clear();
    Zahlungsverkehr::Entfernen();
    BuchenDDialoge().ZahlungsvorschlagVerbuchen = nullptr;
    MahnDruck::Entfernen();
    ZVBriefe::Entfernen();
    ZVFormularDruck::Entfernen();
    FMainFibuModulBefehle().clear();
    ImpExportBefehle::Entfernen();
    FImportB::Entfernen();
    SetExImProgrammBuild(-1);
    ImpExpExceptionLogger() = nullptr;
    FMainFibuInit::MandantInitHooks() = FMainFibuInit::TMandantInitHooks();
    JournalKorrektur.reset();
    DMandant::DMandantConver2Count = DMandant::DMandantConver2Count2013 = DMandant::DMandantConver2CountEA = DMandant::DMandantConver2Count2019 = 0;
    RegisterBaseOPBerechnung(nullptr);
    KontoBewegungVorEntfernen = nullptr;
    IstAufUVAPruefung() = nullptr;
    SetOPKonsolidierteUVABerichtigung(nullptr);
    BuchungsImport::UVABerichtigung() = nullptr;
    KoreSaldenAlleJahreNeu() = nullptr;
    KostentraegerKundenListe() = TFormClass();
    TfmSachkontoD::HausfinanzamtListe() = TFormClass();
    TfmSachkontoD::MwstProzentListe() = TFormClass();
    TfmSachkontoD::StrukturHooks() = TfmSachkontoD::TStrukturHooks();
    TfmSachkontoD::LSEMerkmalCodes() = nullptr;
    TfmBelegartD::WorkflowServerAdresse() = nullptr;
    TfmDBSichernD::WorkflowWartung() = nullptr;
    Printerinfo::SchachtAbfrageEntfernen();
    JournalZeileEntfernen = nullptr;
    OPJournalZeileEntfernen = nullptr;
    ZahlungsverkehrUmsatzVerbuchen = nullptr;
    ZVMahnsperrlisteDrucken = nullptr;
    ZVListeDrucken = nullptr;
    ZVMitteilungDrucken = nullptr;
    ZVJournalsucheZeigen = nullptr;
    UVADruckHooks() = TUVADruckHooks();
    UIDOnlinePruefungHook() = nullptr;
    ElsterPasswortHook() = nullptr;
    UIDBatchCheckFensterHook() = nullptr;
    UIDBatchAdresseZeigenHook() = nullptr;
    AusgabeAdresseZeigenHook() = nullptr;
    UVADruckEntfernen();
    MossDruckEntfernen();
    UIDNrPruefungDruckEntfernen();
    TfmFirmaD::SVAbfrage() = nullptr;
    OPBelegarchivStatus = nullptr;
    JournalBelegarchivZuruecksetzen = nullptr;
    OPEAOPHeaderAbgleich = nullptr;
    JournalSucheFilterQuelle() = TJournalSucheFilterQuelle();
    OPAddAfterTransaction = nullptr;
    AnlageAddAfterTransaction = nullptr;
    SetOPZusKontoGliederung(nullptr);
    BuchungsjahrAddAfterTransaction = nullptr;
    UnregisterBuchungsjahrSaver();
    // the journal check's hooks (app/journalcheck)
    Journalpruefung::Entfernen();
    CostTools::Entfernen();
    Kore::Entfernen();
    TfmKundeB::Kontobewegungen() = nullptr;
    TfmEigenverwaltungB::Kontobewegungen() = nullptr;
    Afa::Entfernen();
    AfaFenster::Entfernen();
    Bilanzlisten::Entfernen();
    BilanzAusgabe::Entfernen();
    KontoblattBriefe::Entfernen();
    KlassischeGliederung::Entfernen();
    KlassNeueKontenSuchen() = {};
    EAGliederungHelper::Entfernen();
    Kore::KoreDemoGeneratorEntfernen();
    InternWerkzeuge::Entfernen();
    Auswertung::Entfernen();
    StrukturEditoren::Entfernen();
    EAGliederungDruck::Entfernen();
    BWA::Entfernen();
    DatenbankenHooks().MandantAbgleichen = nullptr;
    DatenbankenHooks().RepairStarten = nullptr;
    DatenbankenHooks().RepairMeldung = nullptr;
    DatenbankenHooks().StandardDatenImportieren = nullptr;
    DatenbankenHooks().UpdateAbgeschlossen = nullptr;
    MassMessengerEntfernen();
    FibuListenIDs::Entfernen();
    FormularDruckFenster::Entfernen();
    BenutzerDrucker::Entfernen();
    FormularFenster::Entfernen();
    Uebersetzungen::Entfernen();
    Tabellenvalidierungen::Entfernen();
    ValidierungsPruefung::Entfernen();
    SaldoCache::Entfernen();
    SaldoCacheHooks().BasisFristigkeiten = nullptr;
    SaldoCacheHooks().BudgetAusKoreKopieren = nullptr;
    SaldoCacheHooks().Anlagebewegungen = nullptr;
    ErwAuswertungen::Entfernen();
    ListenExport::Entfernen();
    Banking::Entfernen();
    TfmVZOptionenD::FormelEditor() = nullptr;
    Bankautomatik::Entfernen();
    Verarbeiten::Entfernen();
    JahresWerkzeuge::Entfernen();
    TfmEAUebernahme::Entfernen();
    EAUebernahmeDienste() = {};
    // The address windows' account search, so that the next case starts without it.
    BuchenDDialoge().KontoAuswaehlen = nullptr;
    BuchenDDialoge().UVAAuswaehlen = nullptr;
    BuchenDDialoge().WarnungenAlsDialog = nullptr;
    BuchenDDialoge().BelegartMitBelegzwangAuswaehlen = nullptr;
    Kore::UVAMonatWaehlen() = nullptr;
    TKontoselector::SuchBrowse() = TKontoselector::TSuchBrowse();
    MandantEinstMandantNummer = nullptr;
    MandantEinstInternerAdmin = nullptr;
    ClientSpellingSettings = nullptr;
    TSharedMandantSysEinst::RechtschreibpruefungLesen = nullptr;
    TSharedMandantSysEinst::RechtschreibpruefungAutomatischLesen = nullptr;
    SetSMTPSystemSettingsHook({});
    FMainFibuStdFavoriten::SetToolbarInitFlag({});
    GlbAfterTransactionMgr().Hooks.fehlerBeenden = nullptr;
    RegisterMKPrintUebersetzungSelect({});
    TfmDruckenD::EMailAdressbuch() = nullptr;
    TfmDruckenD::EmpfaengerBrowse() = nullptr;
    TfmDruckenD::AnsprechpartnerBrowse() = nullptr;
    // The log-in's DOS takeover.
    FAnmeldung::DosImport() = nullptr;
}

TfmMainShared* HauptfensterErzeugen()
{
    // Every record list made from here on offers "Imp-/Export..." (its menu item needs the
    // application, which exists once a main window is made).
    ImpExportBefehle::Installieren();
    auto* main = TFormBase::CreateForm<TfmMainFibu>();
    // Every list and dialog of the program opens as a child of this window.
    Application().SetMainForm(main);
    // Modules place their menu entries (the archive's below the extension modules) here; a
    // place that cannot be found is reported and the program goes on without that entry.
    TApplication::Instance().Guard(main, [main] { glbActionMgr()->SetMainMenu(main->mmMain); });
    return main;
}

int Main(int argc, char** argv)
{
    // the embedded web pages (the ticket page of the in-house administration) share the
    // application's graphics context, which must be asked for before the application exists
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Installieren();
    return BravellMain(argc, argv, HauptfensterErzeugen);
}

int Starten(const QStringList& argumente)
{
    Installieren();
    // A run after an earlier one of the same process (which gave it up at its end) makes and
    // converts client databases as the first did.
    MandantKonvertierungBereitstellen();
    return BravellLauf(argumente, HauptfensterErzeugen);
}

namespace {

THook verdrahtet(const QString& name, std::function<bool()> gesetzt) { return {name, THook::Verdrahtet, std::move(gesetzt), {}, {}}; }
THook spaeter(const QString& name, std::function<bool()> gesetzt, std::function<QString()> probe)
{
    return {name, THook::Spaeter, std::move(gesetzt), std::move(probe), {}};
}
THook voreinstellung(const QString& name, std::function<bool()> gesetzt, const QString& notiz)
{
    return {name, THook::Voreinstellung, std::move(gesetzt), {}, notiz};
}

// The protocol lines (and the refusal) a call gives.
QString meldungVon(const std::function<void()>& aufruf)
{
    TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
    try {
        aufruf();
    } catch (const Exception& e) {
        return e.Message();
    }
    return empfaenger.Texte().join(u'\n');
}

} // namespace

#define QK_VERDRAHTET(h) verdrahtet(QStringLiteral(#h), [] { return bool(h); })
#define QK_VOREINSTELLUNG(h, notiz) voreinstellung(QStringLiteral(#h), [] { return bool(h); }, QStringLiteral(notiz))

std::vector<THook> Verdrahtung()
{
    TShellHooks& sh = ShellHooks();
    std::vector<THook> v {
        // data model
        QK_VERDRAHTET(JournalBelegSperre),
        QK_VERDRAHTET(JournalAddAfterTransaction),
        QK_VERDRAHTET(BuchungsjahrAddAfterTransaction),
        QK_VERDRAHTET(OPAddAfterTransaction),
        QK_VERDRAHTET(AnlageAddAfterTransaction),
        QK_VERDRAHTET(JournalLogMeldung),
        QK_VERDRAHTET(KontoSaldoMeldung),
        QK_VERDRAHTET(ZahllaufLogMeldung),
        QK_VERDRAHTET(OPMeldung),
        QK_VERDRAHTET(OPEAOPHeaderAbgleich),
        QK_VERDRAHTET(BewegungMeldung),
        QK_VERDRAHTET(JournalKorrektur),
        QK_VERDRAHTET(SaldoJahrBucheEbNichtNullBeiEuroumstellung),
        QK_VERDRAHTET(MandantEinstMandantNummer),
        QK_VERDRAHTET(MandantEinstInternerAdmin),
        QK_VERDRAHTET(ClientSpellingSettings),
        QK_VERDRAHTET(TSharedMandantSysEinst::RechtschreibpruefungLesen),
        QK_VERDRAHTET(TSharedMandantSysEinst::RechtschreibpruefungAutomatischLesen),
        QK_VERDRAHTET(DMandant::InitAktBuchungsjahr),
        QK_VERDRAHTET(DMandant::UnInitAktBuchungsjahr),
        QK_VERDRAHTET(DFibuKl::FibuInfoHooks().Bestaetigen),
        QK_VERDRAHTET(DMandant::Dienste.setReadOnlyMode),
        QK_VERDRAHTET(DMandant::Dienste.setTapiStandort),
        QK_VERDRAHTET(DMandant::Dienste.freeClientCaches),
        QK_VERDRAHTET(DMandant::Dienste.loadMirrax),
        QK_VERDRAHTET(DMandant::Dienste.unloadMirrax),
        QK_VERDRAHTET(DMandant::Dienste.programmDateien),
        QK_VERDRAHTET(DMandant::Dienste.openSystemShadow),
        QK_VERDRAHTET(DMandant::Dienste.openFibuShadow),
        // services
        QK_VERDRAHTET(GlbAfterTransactionMgr().Hooks.fehlerBeenden),
        QK_VERDRAHTET(GlbAfterTransactionMgr().Hooks.logMeldung),
        QK_VERDRAHTET(GlbAfterTransactionMgr().Hooks.mitProtokoll),
        QK_VERDRAHTET(ExtRemoteKoreBuchung),
        QK_VERDRAHTET(ExtRemoteKoreBuchung2),
        QK_VERDRAHTET(ExtRemoteKoreBuchung3),
        QK_VERDRAHTET(ExtRemoteKoreBuchung3Ext),
        QK_VERDRAHTET(OPSkontoKoreBuchung),
        QK_VERDRAHTET(AfaSperrHooks().Pruefen),
        QK_VERDRAHTET(AfaSperrHooks().Sperren),
        QK_VERDRAHTET(AfaSperrHooks().Entsperren),
        QK_VERDRAHTET(BuchenDDialoge().KoreErfassen),
        QK_VERDRAHTET(TfmKoreJournalB::Detail()),
        QK_VERDRAHTET(OPBewegungJournalsuche),
        QK_VERDRAHTET(OPEditorBuchenErlaubt),
        QK_VERDRAHTET(OPEditorJournalAktualisieren),
        QK_VERDRAHTET(JournalSucheErgebnisAnzeigen()),
        QK_VERDRAHTET(JournalSucheAbgrenzen()),
        QK_VERDRAHTET(StrukturEditorHooks().Pruefen),
        QK_VERDRAHTET(JournalSucheKopieren()),
        QK_VERDRAHTET(JournalSucheDrucken()),
        QK_VERDRAHTET(TfmSachkontoB::Kontobewegungen()),
        QK_VERDRAHTET(TfmSachkontoD::StrukturHooks().BasisInfo),
        QK_VERDRAHTET(TfmSachkontoD::StrukturHooks().BasisArt),
        QK_VERDRAHTET(TfmSachkontoD::StrukturHooks().CacheLeeren),
        QK_VERDRAHTET(TfmSachkontoD::LSEMerkmalCodes()),
        QK_VERDRAHTET(TfmBelegartD::WorkflowServerAdresse()),
        QK_VERDRAHTET(TfmDBSichernD::WorkflowWartung()),
        QK_VERDRAHTET(BenutzerDruckerHooks().Binden),
        QK_VERDRAHTET(BenutzerDruckerHooks().DruckerOeffnen),
        QK_VERDRAHTET(BuchenDDialoge().BelegartMitBelegzwangAuswaehlen),
        QK_VERDRAHTET(TfmLieferantB::Hooks().kontobewegungen),
        QK_VERDRAHTET(TfmKundeB::Kontobewegungen()),
        QK_VERDRAHTET(TfmEigenverwaltungB::Kontobewegungen()),
        QK_VERDRAHTET(TfmKontoBewegungB::AdresseStammdaten()),
        QK_VERDRAHTET(TBJWartung::AbgrenzungNachbuchen),
        // the journal check's opening balances and collective accounts (app/journalcheck)
        QK_VERDRAHTET(KontoNeuesPersonenkonto),
        QK_VERDRAHTET(PersonenkontoOhneBereichAktualisiert),
        QK_VERDRAHTET(BuchungsjahrCheckNeueSammelkonten),
        QK_VERDRAHTET(TSaldenWartung::EBNeuRechnen),
        QK_VERDRAHTET(TSaldenWartung::LoescheFirstNullBJ),
        QK_VERDRAHTET(TBJWartung::PersonenSammelEBInit),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKostenerfassungBerechnen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKostenerfassungBerechnen")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKostenerfassungUmlegenKstKst"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKostenerfassungUmlegenKstKst")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKostenerfassungWaelzenKstKtr"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKostenerfassungWaelzenKstKtr")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKostenerfassungZeitraumKopieren"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKostenerfassungZeitraumKopieren")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKoreBudgetverwaltenBudgeterfassen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgeterfassen")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKoreBudgetverwaltenBudgetbuchen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetbuchen")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKoreBudgetverwaltenBudgetNeu"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetNeu")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKoreBudgetverwaltenBudgetkopieren"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetkopieren")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKoreBudgetverwaltenBudgetErhoehen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKoreBudgetverwaltenBudgetErhoehen")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: acKoreBudgetAufteilungsartAendern"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("acKoreBudgetAufteilungsartAendern")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miKostenrechnungKoreBudgetVerwaltenBudgetneuAufteilen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miKostenrechnungKoreBudgetVerwaltenBudgetneuAufteilen")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: acAbgrenzungsoptionen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("acAbgrenzungsoptionen")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miExtrasSonstigesSixSuche"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miExtrasSonstigesSixSuche")); }),
        QK_VERDRAHTET(FMainFibuBJ::BuchungsjahrDialoge().Dialog),
        QK_VERDRAHTET(FMainFibuBJ::BuchungsjahrDialoge().Editor),
        QK_VERDRAHTET(FMainFibuInit::MandantInitHooks().StandardTabellenImportieren),
        QK_VERDRAHTET(FMainFibuInit::MandantInitHooks().FirmenstammOPZ),
        QK_VERDRAHTET(FMainFibuInit::MandantInitHooks().StandardGliederungen),
        QK_VERDRAHTET(FMainFibuInit::MandantInitHooks().StandardGliederungsExporte),
        QK_VERDRAHTET(FMainFibuInit::MandantInitHooks().BenutzerEinstellungenLoeschen),
        QK_VERDRAHTET(OPZusKontoGliederung()),
        QK_VERDRAHTET(SaldoCacheHooks().BasisFristigkeiten),
        QK_VERDRAHTET(SaldoCacheHooks().BudgetAusKoreKopieren),
        QK_VERDRAHTET(SaldoCacheHooks().Anlagebewegungen),
        QK_VERDRAHTET(FMainFibuInit::MandantInitHooks().StandardDatenBrowse),
        QK_VERDRAHTET(DatenbankenHooks().MandantAbgleichen),
        QK_VERDRAHTET(DatenbankenHooks().StandardDatenImportieren),
        QK_VERDRAHTET(DatenbankenHooks().UpdateAbgeschlossen),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miAktualisieren"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miAktualisieren")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miAuswertungenGuVBilanzGliederungsexport"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miAuswertungenGuVBilanzGliederungsexport")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miStammdatenSachkontenGliederungsexport"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miStammdatenSachkontenGliederungsexport")); }),
        QK_VERDRAHTET(ArchivBelegAuswahl()),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miExtrasAlleVeltaraFinanzbuchhaltungenbeenden"), [] {
            return FMainFibuModulBefehle().contains(QStringLiteral("miExtrasAlleVeltaraFinanzbuchhaltungenbeenden"));
        }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miBuchenEroeffnungsbuchungen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miBuchenEroeffnungsbuchungen")); }),
        // where the booking dialog's refusals send the user
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miStammdatenFirmendatenFirmenstamm"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miStammdatenFirmendatenFirmenstamm")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miStammdatenKundenBereiche"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miStammdatenKundenBereiche")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miStammdatenLieferantenBereiche"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miStammdatenLieferantenBereiche")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miBWAStFinanzbuchhaltungBasisgliederungSachkonten"), [] {
            return FMainFibuModulBefehle().contains(QStringLiteral("miBWAStFinanzbuchhaltungBasisgliederungSachkonten"));
        }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: classic structure heads"), [] {
            for (const char* b : {"miStammdatenSachkontenBilanzen", "miStammdatenSachkontenGuV", "miStammdatenSachkontenKennzahlen",
                                  "miKostenrechnungStammdatenSummenkostenstellen", "miKostenrechnungStammdatenSummenkostentraeger",
                                  "miKostenrechnungStammdatenKostenartengliederungen"})
                if (!FMainFibuModulBefehle().contains(QString::fromLatin1(b)))
                    return false;
            return true;
        }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miBWASammTestsonstigesBWAAllesLoeschen"), [] {
            return FMainFibuModulBefehle().contains(QStringLiteral("miBWASammTestsonstigesBWAAllesLoeschen"));
        }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: E1Import1"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("E1Import1")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miBWASammToolsUebersichtVorlagen"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miBWASammToolsUebersichtVorlagen")); }),
        verdrahtet(QStringLiteral("glbEAGldSachkontoEAHlpBase"), [] { return glbEAGldSachkontoEAHlpBase() != nullptr; }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miJournal"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miJournal")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miAlleKonten"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miAlleKonten")); }),
        // shell
        QK_VERDRAHTET(ShellHooks().MandantAnmelden),
        QK_VERDRAHTET(ShellHooks().MandantOeffnen),
        QK_VERDRAHTET(ShellHooks().MandantSchliessen),
        QK_VERDRAHTET(ShellHooks().MandantOffen),
        QK_VERDRAHTET(ShellHooks().EVUDPStarten),
        QK_VERDRAHTET(ShellHooks().AppIdle),
        QK_VERDRAHTET(ShellHooks().AppException),
        QK_VERDRAHTET(ShellHooks().MenueAktualisieren),
        QK_VERDRAHTET(ShellHooks().AnzeigeAnpassen),
        QK_VERDRAHTET(ShellHooks().MandantDarstellungAktualisieren),
        QK_VERDRAHTET(ShellHooks().KommandozeilenExport),
        QK_VERDRAHTET(ShellHooks().KommandozeilenImport),
        QK_VERDRAHTET(ShellHooks().FremdwaehrungskurseImportieren),
        QK_VERDRAHTET(ShellHooks().FavoritDrucken),
        QK_VERDRAHTET(ShellHooks().FavoritExportieren),
        QK_VERDRAHTET(ShellHooks().MandantWaehlen),
        QK_VERDRAHTET(ComSperre().IsLocked),
        verdrahtet(QStringLiteral("ValidierungsPruefung::Installiert()"), [] { return ValidierungsPruefung::Installiert(); }),
        QK_VERDRAHTET(ImpExpExceptionLogger()),
        QK_VERDRAHTET(ValidierungDatei::ValidierungsDienst().Aktivieren),
        QK_VERDRAHTET(ValidierungDatei::ValidierungsDienst().Freigeben),
        verdrahtet(QStringLiteral("ShellHooks().Created"), [&sh] { return !sh.Created.empty(); }),
        verdrahtet(QStringLiteral("ShellHooks().MandantGeoeffnet"), [&sh] { return !sh.MandantGeoeffnet.empty(); }),
        verdrahtet(QStringLiteral("ShellHooks().VorShutdown"), [&sh] { return !sh.VorShutdown.empty(); }),
        verdrahtet(QStringLiteral("Application().MainForm()"), [] { return Application().MainForm() != nullptr; }),
        verdrahtet(QStringLiteral("StdDBStateMgr()"), [] { return StdDBStateMgr() != nullptr; }),
        QK_VERDRAHTET(StartAufgaben().SichernOhneGUI),
        QK_VERDRAHTET(StartAufgaben().WorkflowWartung),
        QK_VERDRAHTET(StartAufgaben().DatenbankenPruefen),
        QK_VERDRAHTET(StartAufgaben().DatenbankInspektor),
        verdrahtet(QStringLiteral("tiLeerlauf"), [] {
            auto* shell = qobject_cast<TfmMainShared*>(Application().MainForm());
            auto* t = shell ? shell->findChild<QTimer*>(QStringLiteral("tiLeerlauf")) : nullptr;
            return t && t->isActive();
        }),
        QK_VERDRAHTET(OPEditorAdresseAendern),
        QK_VERDRAHTET(BuchenDDialoge().KontoAuswaehlen),
        QK_VERDRAHTET(BuchenDDialoge().NotizZeigen),
        QK_VERDRAHTET(BuchenDAnschluesse().KontoAnlegenQuick),
        QK_VERDRAHTET(BuchenDAnschluesse().AnlagegutAnwendbar),
        QK_VERDRAHTET(BuchenDAnschluesse().AnlagegutErfassen),
        QK_VERDRAHTET(StdPrintForBrowser),
        QK_VERDRAHTET(ListenDruck::UebersichtsWahl()),
        QK_VERDRAHTET(TfmDruckenD::EMailAdressbuch()),
        QK_VERDRAHTET(TfmDruckenD::EmpfaengerBrowse()),
        QK_VERDRAHTET(TfmDruckenD::AnsprechpartnerBrowse()),
        // later parts, answered "not available yet"
        spaeter(QStringLiteral("FMainFibuInit::MandantInitHooks().NichtVerfuegbar"),
                [] { return bool(FMainFibuInit::MandantInitHooks().NichtVerfuegbar); },
                [] { return meldungVon([] { FMainFibuInit::MandantInitHooks().NichtVerfuegbar(QStringLiteral("Der Import der Demonstrationsdaten")); }); }),
        QK_VERDRAHTET(ShellHooks().GuiAktionAusfuehren),
        // left to the data model's or the caller's answer until the later part installs its own
        QK_VERDRAHTET(KontoBewegungVorEntfernen),
        QK_VERDRAHTET(JournalZeileEntfernen),
        QK_VERDRAHTET(OPJournalZeileEntfernen),
        QK_VERDRAHTET(ZahlungsverkehrUmsatzVerbuchen),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miAuswertungenLieferantenZahlungsvorschlaege"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miAuswertungenLieferantenZahlungsvorschlaege")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miAuswertungenKundenEinziehungsvorschlaege"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miAuswertungenKundenEinziehungsvorschlaege")); }),
        // The import definitions (app/exchange/definitions).
        verdrahtet(QStringLiteral("ShellHooks().FavoritImportieren"), [] { return bool(ShellHooks().FavoritImportieren); }),
        verdrahtet(QStringLiteral("FDefaultImportB::StdDatenImportFuerCode"), [] { return bool(FDefaultImportB::StdDatenImportFuerCode()); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miExtrasImportAllgemein"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miExtrasImportAllgemein")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miExtrasImportSammelimport"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miExtrasImportSammelimport")); }),
        verdrahtet(QStringLiteral("FSammelimport::BewegungsdatenImport"), [] { return bool(FSammelimport::BewegungsdatenImport()); }),
        verdrahtet(QStringLiteral("TfmFirmaD::SVAbfrage"), [] { return bool(TfmFirmaD::SVAbfrage()); }),
        verdrahtet(QStringLiteral("DFibuKl::PrinterTrays"), [] { return DFibuKl::PrinterTrays() != nullptr; }),
        QK_VERDRAHTET(ZVMahnsperrlisteDrucken),
        QK_VERDRAHTET(ZVListeDrucken),
        QK_VERDRAHTET(ZVJournalsucheZeigen),
        QK_VERDRAHTET(ZVMitteilungDrucken),
        verdrahtet(QStringLiteral("UVADruckHooks().Verarbeiten"), [] { return bool(UVADruckHooks().Verarbeiten); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: miBuchenBuchungenverarbeiten"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("miBuchenBuchungenverarbeiten")); }),
        verdrahtet(QStringLiteral("FMainFibuModulBefehle: UndoVerarbeitet1"),
                   [] { return FMainFibuModulBefehle().contains(QStringLiteral("UndoVerarbeitet1")); }),
        verdrahtet(QStringLiteral("UVADruckHooks().Selbstbemessung"), [] { return bool(UVADruckHooks().Selbstbemessung); }),
        verdrahtet(QStringLiteral("UVADruckHooks().Umbuchungsjournal"), [] { return bool(UVADruckHooks().Umbuchungsjournal); }),
        verdrahtet(QStringLiteral("UVADruckHooks().Verprobung"), [] { return bool(UVADruckHooks().Verprobung); }),
        verdrahtet(QStringLiteral("RegisterMKPrintUebersetzungSelect"), [] { return bool(MKPrintUebersetzungSelect()); }),
        // The archive module's "PPDokumentStatusAendern" takes both.
        QK_VERDRAHTET(OPBelegarchivStatus),
        QK_VERDRAHTET(JournalBelegarchivZuruecksetzen),
        QK_VOREINSTELLUNG(BelegartWarteanzeige, "renumbering runs without wait window"),
        QK_VERDRAHTET(MandantEinstDruckvorschauLaden),
        QK_VERDRAHTET(MandantEinstDruckvorschauSpeichern),
        QK_VERDRAHTET(MandantEinstGetDontCheckupdate),
        QK_VERDRAHTET(MandantEinstGetDontCheckupdateUser),
        QK_VOREINSTELLUNG(OPAusgleichZahlenDialog, "\"Der Zahlungsdialog ist in dieser Version noch nicht verfügbar.\""),
        QK_VOREINSTELLUNG(OPAusgleichDokumentAnzeigen, "the clearing offers no document view"),
        QK_VERDRAHTET(OPAusgleichZahllaeufeAktualisieren),
        QK_VERDRAHTET(TeilrechnungOPAutoAusgleich),
        QK_VOREINSTELLUNG(BuchenDDialoge().KoreAuswaehlen, "the cost field takes a code"),
        QK_VOREINSTELLUNG(BuchenDDialoge().WarengruppeAuswaehlen, "the goods-group field takes a code"),
        QK_VERDRAHTET(BuchenDDialoge().BuchungAuswaehlen),
        QK_VOREINSTELLUNG(BuchenDDialoge().NachSpeichern, "nothing after a stored line"),
        QK_VERDRAHTET(BuchenDDialoge().UVAAuswaehlen),
        QK_VERDRAHTET(BuchenDDialoge().WarnungenAlsDialog),
        QK_VERDRAHTET(BuchenDDialoge().ZahlungsvorschlagVerbuchen),
        QK_VERDRAHTET(Kore::UVAMonatWaehlen()),
        QK_VERDRAHTET(FAnmeldung::DosImport()),
    };
    for (const QString& name : NachTransaktionsAufgaben()) {
        const bool laeuft = GlbAfterTransactionMgr().Verfuegbar(name);
        v.push_back({QStringLiteral("Nach der Transaktion: ") + name, laeuft ? THook::Verdrahtet : THook::Spaeter,
                     [name] { return bool(GlbAfterTransactionMgr().FindRegisteredProc(name)); },
                     laeuft ? std::function<QString()>() : std::function<QString()>([name] {
                         return meldungVon([name] { GlbAfterTransactionMgr().FindRegisteredProc(name)->Execute(); });
                     }),
                     {}});
    }
    return v;
}

#undef QK_VERDRAHTET
#undef QK_VOREINSTELLUNG

QStringList NachTransaktionsAufgaben()
{
    QStringList names;
    for (const TAufgabe& a : programmAufgaben)
        names << QLatin1String(a.name);
    return names;
}

} // namespace Programm
