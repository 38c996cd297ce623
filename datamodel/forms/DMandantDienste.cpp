#include "datamodel/forms/DMandantDienste.h"

#include "base/forms/UiServices.h"

#include "datamodel/core/DBSecurityFilter.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DFibu.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/forms/FDBInspectB.h"
#include "datamodel/forms/FMandantenpasswort.h"
#include "datamodel/forms/QKRBXPrinters.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/services/DMandantEx.h"
#include "datamodel/services/DMandantExMerkmale.h"
#include "datamodel/services/BaseQuestion.h"
#include "datamodel/services/DFibuKlFragen.h"
#include "datamodel/services/FilterProfiles.h"
#include "datamodel/services/ProgUtilsDocumentWatcher.h"
#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/FBase.h"
#include "base/utils/IniFiles.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <memory>

namespace {

// Without the main program's service (module tests), a client database is created from the
// schema and converted field by field; the third pass has nothing to do there.
class TMandantDiensteKonvertierung : public IDBConvert {
public:
    std::unique_ptr<TConvertProxy> CreateConvertProxy() override { return std::make_unique<TConvertProxy>(); }
    void ThirdPass(int) override { }
};

TMandantInlandDatenbank& mandantDiensteInlandQuelle()
{
    static TMandantInlandDatenbank quelle;
    return quelle;
}

// Re-reads a settings row, changes it and stores it, in one transaction.
template <class View, class Change>
void mandantDiensteEinstAendern(View* view, Change change)
{
    if (!view)
        return;
    BeginTransaction();
    try {
        view->SetKey();
        view->GetPB()->Get(5);
        change(*view);
        view->GetPB()->Update();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

} // namespace

std::function<std::shared_ptr<IDBConvert>()>& MandantKonvertierungFabrik()
{
    static std::function<std::shared_ptr<IDBConvert>()> fabrik;
    return fabrik;
}

void MandantKonvertierungBereitstellen()
{
    if (DMandant::ConvertService)
        return;
    if (MandantKonvertierungFabrik())
        DMandant::ConvertService = MandantKonvertierungFabrik()();
    else
        DMandant::ConvertService = std::make_shared<TMandantDiensteKonvertierung>();
}

void DBInspectSchluesselLesen()
{
    SetDBInspectSchluessel(TIniFile(GetProgIniName(QString())).ReadString(QStringLiteral("DBInspect"), QStringLiteral("Schluessel"), QString()));
}

void InstallMandantDienste()
{
    using namespace DMandant;
    // The package's own start: exception log, second log-in question, security filter switches,
    // stored filter profiles, printer trays and the print-form synchronisation.
    StartExcLogger();
    // The catalogue's questions as the system's message dialog, with the "do not show again" box
    // where the entry offers it (the main window remembers the answer).
    SetQuestionDialogHook([](TQuestionDialogRequest& r) {
        r.CheckboxTicked = false;
        if (!r.CheckboxOffered || TSystemProxy::GetNoErrMsg()) {
            r.ModalResult = TFormBase::VtlMessageDlg(r.Text, r.DlgType, r.Buttons, 0);
            return;
        }
        bool ticked = false;
        r.ModalResult = UiServices().MessageDlgHaken(r.Text, r.DlgType, r.Buttons, r.CheckboxCaption, r.EnabledButtons, ticked);
        r.CheckboxTicked = ticked;
    });
    InstallFibuInfoFragen();
    DBSecurityFilter::SetProgIniName([] { return GetProgIniName(QString()); });
    // The inspector's raw mode answers to a key of the installation's settings (none: locked), and
    // it opens the system database to administrators only.
    DBInspectSchluesselLesen();
    SetDBInspectIstAdministrator([] { return FibuInfo && FibuInfo->SBenutzer() && FibuInfo->SBenutzer()->fAdministrator; });
    InitializeFilterProfiles();
    InstallQKRBXPrinters();
    InstallFormulareSynchronisation();
    MandantKonvertierungBereitstellen();
    if (!sharedMandantSysEinst)
        CreateSharedMandantSysEinst();

    RegisterMandantObjekt(QStringLiteral("firmenStamm"), CreateFirmenStamm, FreeFirmenStamm);
    RegisterMandantObjekt(QStringLiteral("mandantBenutzerEinstOutlook"), [] { CreateMandantBenutzerEinstOutlook(); },
                          FreeMandantBenutzerEinstOutlook);
    RegisterMandantObjekt(QStringLiteral("mandantInland"), [] { CreateMandantInland(mandantDiensteInlandQuelle()); },
                          FreeMandantInland);
    RegisterMandantObjekt(QStringLiteral("mandantVorbild"), [] { CreateMandantVorbild(); }, FreeMandantVorbild);
    RegisterMandantObjekt(QStringLiteral("mandantMerkmale"), [] { CreateMandantMerkmale(); }, FreeMandantMerkmale);
    RegisterMandantObjekt(QStringLiteral("mandantFarben"), [] { CreateMandantFarben()->refresh(); }, FreeMandantFarben);
    InstallMandantInfo();
    // The four settings objects come and go together, at the place of the first of them.
    RegisterMandantObjekt(QStringLiteral("MandantSkontoEinstellung"), CreateMandantEinstellungen,
                          FreeMandantEinstellungen);

    TMandantDienste& d = Dienste;
    d.serialRec = [] { return static_cast<TRecord*>(MandantDivEinstellung); };
    d.setKorrekturCounts = [](int32_t a, int32_t b, int32_t c, int32_t e) {
        mandantDiensteEinstAendern(MandantDivEinstellung, [&](TMandantDivEinstRec& v) {
            v.SKorrekturCount(a);
            v.SKorrekturCount2013(b);
            v.SKorrekturCountEA(c);
            v.SKorrekturCount2019(e);
        });
    };
    d.mandantPasswort = [] { return MandantDivEinstellung ? MandantDivEinstellung->LMandantPasswort() : QString(); };
    d.uvaDruckerJahr = [] { return MandantDivEinstellung2 ? MandantDivEinstellung2->LUVA_Drucker_Jahr() : 0; };
    d.setUvaDruckerJahr = [](int32_t jahr) {
        mandantDiensteEinstAendern(MandantDivEinstellung2, [&](TMandantDivEinst2Rec& v) { v.SUVA_Drucker_Jahr(jahr); });
    };
    d.waehlPraefix = [] { return MandantDivEinstellung2 ? MandantDivEinstellung2->LWaehlPraefix() : QString(); };
    d.setSystemWaehlPraefix = [](const QString& p) {
        if (sharedMandantSysEinst)
            sharedMandantSysEinst->SWaehlPraefix(p);
    };
    d.replikationsStufe = [] { return MandantDivEinstellung2 ? MandantDivEinstellung2->LReplikationsStufe() : rsKeine; };
    d.firmenStamm = []() -> TBaseFirma* { return firmenStamm; };
    d.sekundaerWaehrung = [] {
        const TWaehrungDaten* w = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
        return w ? w->Bezeichnung : QString();
    };
    d.glbFormulareSynchronisieren = [] {
        StdGlbFormulareSynchronisieren();
        AlleLeerenGlbFormulareLoeschen(true);
    };
    d.clearSnapshotLists = [] {
        ClearWehSnapshotList();
        ClearKtoSnapshotList();
    };
    // The open asks nothing of an unattended run, and a user without any of the accounting
    // rights works in the read-only mode of the forms.
    d.noErrMsg = [] { return TSystemProxy::GetNoErrMsg(); };
    d.setReadOnlyMode = [](bool readOnly) { glbReadOnlyMode = readOnly; };
    // A replication subscriber reads the system and program-global databases through copies of
    // its own in the installation's backup folder, opened under names of their own.
    const auto schattenOrdner = [](const char* unterordner) {
        QString sicherung = VeltaraConst::BackupSubDir();
        sicherung.replace(u'\\', u'/');
        return ProgBasisOrdnerINST + sicherung + QString::fromLatin1(unterordner) + u'/';
    };
    d.openSystemShadow = [schattenOrdner](const QString& name) {
        return DSystem::OpenRepShadowDB(name, schattenOrdner("System"));
    };
    d.openFibuShadow = [schattenOrdner](const QString& name) { return DFibu::OpenRepShadowDB(name, schattenOrdner("Fibu")); };
    // The dialog compares with the stored password itself; the open hands over only its hash.
    d.passwortDialog = [](const QString&) {
        return MandantDivEinstellung && MandantenpasswortAbfragen(MandantDivEinstellung->LMandantPasswort());
    };

    AnmeldeKontext.sBenutzer = []() -> DSystemBase::TBaseSBenutzer* { return FibuInfo ? FibuInfo->SBenutzer() : nullptr; };
    AnmeldeKontext.mandant = []() -> DFibuBase::TBaseMandant* { return FibuInfo ? FibuInfo->Mandant() : nullptr; };
    AnmeldeKontext.setMandant = [](std::unique_ptr<DFibuBase::TBaseMandant> m) {
        if (!FibuInfo || !m)
            return;
        DFibuKl::TMandant kopie;
        kopie.Assign(m.get());
        FibuInfo->SMandant(&kopie);
    };
    AnmeldeKontext.neuLaden = [] {
        if (FibuInfo)
            FibuInfo->NeuLaden();
    };
}

void UninstallMandantDienste()
{
    using namespace DMandant;
    for (const QString& name : MandantObjektNamen())
        UnregisterMandantObjekt(name);
    Dienste = TMandantDienste {};
    AnmeldeKontext = TAnmeldeKontext {};
    FreeSharedMandantSysEinst();
    ConvertService.reset();
    TDocumentWatcherThread::Shutdown();
    SetQuestionDialogHook({});
    SetDBInspectSchluessel(QString());
    SetDBInspectIstAdministrator({});
    FinalizeFilterProfiles();
    StopExcLogger();
}
