// The change-log plug-in object: its service for the main program (start and stop of the
// logging for the open client), the recorder's registration with the record layer, and the
// menu entry "Überwachung" below "Extras" > "Datenbank" with the analysis and the configuration.

#include "plugins/prolat/FProlatAnalyseB.h"
#include "plugins/prolat/FProlatFuerDatensatzB.h"
#include "plugins/prolat/ProlatKonfigD.h"
#include "plugins/prolat/ProlatRecorder.h"
#include "plugins/prolat/core/DProlat.h"

#include "base/schema/DBInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DProlatBase.h"
#include "datamodel/forms/ProlatServicesIntf.h"
#include "datamodel/forms/VeltaraServicesIntf.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "plugins/actions/ActionMgr.h"
#include "plugins/env/PluginEnv.h"
#include "plugins/env/forms/PelkitServicesImpl.h"

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"
#include "base/forms/FBase.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccNotify.h"

#include <QtCore/QFileInfo>
#include <QtCore/QPointer>
#include <QtCore/QSysInfo>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <dlfcn.h>

namespace {

const QString kSDatenbankaenderungsprotokollierung = QStringLiteral("Datenbankänderungsprotokollierung");
const QString kSUeberwachung = QStringLiteral("Überwachung");
const QString kSDatenbankaenderungen = QStringLiteral("Datenbankänderungen...");

template <class I>
TIntf<I> Dienst(IPluginEnvironment* env, const TGUID& iid)
{
    TIntf<IModule> module;
    void* obj = nullptr;
    if (!env || !env->QueryService(iid, module, &obj))
        return {};
    return TIntf<I>::adopt(static_cast<I*>(obj));
}

bool IstAdministrator()
{
    return systemInfo && systemInfo->Benutzer() && systemInfo->Benutzer()->fAdministrator;
}

class TProlatPlugin : public TBasePlugin, public IFormBaseNotification, public IPerMandantDBFiles, public IProlatService,
                      public ICmdLineNotification {
public:
    explicit TProlatPlugin(IPluginEnvironment* pe) : TBasePlugin(pe)
    {
        AddDependsOnService(IID_IMainMenuService);
        AddDependsOnService(IID_IPelkitService);
        AddDependsOnService(IID_IMenuService);
        AddService(IID_IPerMandantDBFiles);
        AddService(IID_IProlatService);
        FRecorder = std::make_shared<TProlatRecorder>();
        FRecorder->OnClosing = [this] { FensterSchliessen(); };
        FRecorder->OnClosed = [this] { MenuZeigen(false); };
    }
    ~TProlatPlugin() override
    {
        try {
            Disconnect();
        } catch (...) {
        }
    }

    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        return AnswerInterface(static_cast<IProlatService*>(this), IID_IProlatService, iid, obj)
               || AnswerInterface(static_cast<IPerMandantDBFiles*>(this), IID_IPerMandantDBFiles, iid, obj)
               || TBasePlugin::QueryInterface(iid, obj);
    }
    // IPerMandantDBFiles: the change log's tables in the client's "Prolat" folder.
    int GetFileCount() override { return DProlatBase::dbProlat ? DProlatBase::dbProlat->GetTableCount() : 0; }
    QString GetFileName(int index) override
    {
        if (!DProlatBase::dbProlat || index < 0 || index >= DProlatBase::dbProlat->GetTableCount())
            return QString();
        return DProlat::DictName + u'\\' + QFileInfo(DProlatBase::dbProlat->GetTableI(index)->fLocation).fileName();
    }
    QString GetName() override { return QStringLiteral("VELTARA.Prolat"); }
    QString GetDescription() override { return kSDatenbankaenderungsprotokollierung; }
    TGUID GetID() override { return ProlatPluginGUID; }
    TLoadPhase GetLoadPhase() override { return lpInternal; }
    bool GetIsCritical() override { return true; }
    TGUID GetExpectedPluginEnvGUID() override { return GetEnvGUID(); }
    QString GetIconResName() override { return QStringLiteral("icoProlatPlugin"); }
    void* GetModuleHnd() override
    {
        Dl_info info {};
        if (!dladdr(reinterpret_cast<void*>(&Dienst<IInterface>), &info) || !info.dli_fname)
            return nullptr;
        void* h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h;
    }
    void PublishServices() override
    {
        Connect();
        TBasePlugin::PublishServices();
    }
    void RemoveServices() override
    {
        TBasePlugin::RemoveServices();
        Disconnect();
    }

    // IProlatService
    void Attach(TDictionary* mandantDictionary) override
    {
        if (mandantDictionary)
            FRefDict = mandantDictionary;
        const bool transaktionen = mandantSystemeinstellung && mandantSystemeinstellung->LTransactionDBUeberwachung();
        const int32_t benutzer = systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->fID : 0;
        FRecorder->OpenLog(FRefDict, FComputerName, benutzer, transaktionen);
        MenuZeigen(true);
    }
    void Detach() override { FRecorder->CloseLog(); }
    void RefreshAnalysis() override { TfmProlatAnalyseB::Aktualisieren(); }
    void CleanUpLog() override { TfmProlatAnalyseB::Bereinigen(); }
    bool GetState() override { return FRecorder->Enabled(); }

    // ICmdLineNotification: the analysis is cleaned and refreshed before it is exported.
    bool CmdLineNotification(const QString& param) override
    {
        if (param.toUpper() != QStringLiteral("PROLAT:BER&AKT"))
            return false;
        CleanUpLog();
        RefreshAnalysis();
        return true;
    }

    // IFormBaseNotification: every record window opened while logging runs gets the entry
    // "Datenbankänderungen...", after "Letzter" of a detail window or "Drucken" of a list.
    void Notification(IFormBaseService* service, TFormNotification kind) override
    {
        if ((kind != fnCreate && kind != fnAlreadyExists) || !service || !FRecorder->Enabled())
            return;
        QWidget* form = service->GetForm();
        QMenu* menu = nullptr;
        QAction* nach = nullptr;
        TMkDataSource* ds = nullptr;
        if (auto* detail = dynamic_cast<TFormCustomDetail*>(form)) {
            menu = detail->pmDetail;
            nach = detail->miLast;
            ds = detail->dsDataSource;
        } else if (auto* browse = dynamic_cast<TFormCustomBrowse*>(form)) {
            menu = browse->pmCommand;
            nach = browse->miDrucken;
            ds = browse->dsDataSource;
        }
        if (!menu || !nach || !ds || form->findChild<QAction*>(QStringLiteral("miDatenbankaenderungen")))
            return;
        auto* eintrag = new QAction(kSDatenbankaenderungen, form);
        eintrag->setObjectName(QStringLiteral("miDatenbankaenderungen"));
        eintrag->setEnabled(false);
        const qsizetype i = menu->actions().indexOf(nach);
        menu->insertAction(i >= 0 ? menu->actions().value(i + 1) : nullptr, eintrag);
        // Only an administrator reads the log, and only of a monitored table whose records the
        // log tells apart by a single 4-byte key; any other table would show other records' rows.
        if (TRecordClass cls = ds->RecClass()) {
            TTable* table = cls->GetTable();
            const auto& tabellen = FRecorder->IncludedTables();
            eintrag->setEnabled(IstAdministrator() && std::find(tabellen.begin(), tabellen.end(), table) != tabellen.end()
                                && TfmProlatHistorieB::HatEinfachenSchluessel(table));
        }
        QPointer<QWidget> fenster(form);
        QObject::connect(eintrag, &QAction::triggered, eintrag, [this, fenster, eintrag] {
            if (fenster)
                TApplication::Instance().Guard(eintrag, [this, fenster] { Historie(fenster); });
        });
        FEintraege.push_back(eintrag);
    }

private:
    static QString NichtVerfuegbar(const QString& was) { return was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."); }

    // The changes of the window's record: the analysis brought up to date first.
    void Historie(QWidget* form)
    {
        auto* fenster = dynamic_cast<TFormBase*>(form);
        auto* daten = dynamic_cast<IFormDataService*>(form);
        if (!fenster || !daten || !FRecorder->Enabled())
            return;
        TRecord* rec = daten->GetDataRec();
        if (!rec)
            return;
        TfmProlatAnalyseB::Aktualisieren();
        auto* b = static_cast<TfmProlatFuerDatensatzB*>(
            fenster->CreateDependentBrowser(TFormClass::Of<TfmProlatFuerDatensatzB>()));
        FFenster.push_back(b);
        b->SetFuerRecord(rec);
        fenster->ShowDependentBrowser(b, QRect(), false, false, false);
    }

    // The plug-in's windows read the change log: they go before it closes or the library goes.
    void FensterSchliessen()
    {
        std::vector<QPointer<TFormBase>> fenster;
        fenster.swap(FFenster);
        if (TfmProlatAnalyseB* a = TfmProlatAnalyseB::Instanz())
            fenster.emplace_back(a);
        for (const QPointer<TFormBase>& f : fenster)
            delete f.data();
    }

    void Connect()
    {
        FComputerName = QSysInfo::machineHostName();
        IPluginEnvironment* env = PluginEnvironment();
        if (!FMainMenuService)
            FMainMenuService = Dienst<IMainMenuService>(env, IID_IMainMenuService);
        if (!FPelkitService)
            FPelkitService = Dienst<IPelkitService>(env, IID_IPelkitService);
        if (!FMenuService)
            FMenuService = Dienst<IMenuService>(env, IID_IMenuService);
        if (!FVeltaraService)
            FVeltaraService = Dienst<IVeltaraService>(env, IID_IVeltaraService);
        MenuAnlegen();
        if (FPelkitService)
            FPelkitService->RegisterDBOperationNotification(FRecorder);
        // The last phase, behind every other listener: the recorder sees what they made of a record.
        GetDBChangeMgr()->AddInterface(FRecorder, false, THooks::phLate);
        if (FVeltaraService)
            FVeltaraService->RegisterCmdLineNotification(this);
        if (FMainMenuService)
            FMainMenuService->RefreshMainMenu();
        if (FPelkitService)
            FPelkitService->RegisterFormBaseNotification(this);
    }

    void Disconnect()
    {
        FRecorder->CloseLog();
        FensterSchliessen();
        if (FPelkitService)
            FPelkitService->UnregisterFormBaseNotification(this);
        // The entries' handlers live in this library: they go with it.
        for (const QPointer<QAction>& e : FEintraege)
            delete e.data();
        FEintraege.clear();
        GetDBChangeMgr()->RemoveInterface(FRecorder);
        if (FPelkitService) {
            FPelkitService->UnregisterDBOperationNotification(FRecorder);
            FPelkitService.reset();
        }
        if (FVeltaraService) {
            FVeltaraService->UnregisterCmdLineNotification(this);
            FVeltaraService.reset();
        }
        delete FProlatMI.data();
        delete FAktionen.data();
        if (FMainMenuService) {
            FMainMenuService->RefreshMainMenu();
            FMainMenuService.reset();
        }
        FMenuService.reset();
    }

    // "Überwachung" becomes the last entry of "Extras" > "Datenbank", hidden until logging starts.
    void MenuAnlegen()
    {
        if (!FMainMenuService || !FMenuService || FProlatMI)
            return;
        QWidget* hauptmenue = FMainMenuService->GetMainMenu();
        QAction* datenbank = FMenuService->FindMenuItem(hauptmenue, QStringLiteral("miExtrasDatenbank"));
        if (!datenbank)
            if (QAction* sichern = FMenuService->FindMenuItem(hauptmenue, QStringLiteral("miExtrasDatenbankSichern")))
                if (auto* menu = qobject_cast<QMenu*>(MenuContainerOf(sichern))) {
                    datenbank = menu->menuAction();
                    datenbank->setObjectName(QStringLiteral("miExtrasDatenbank"));
                }
        if (!datenbank)
            return;
        FProlatMI = new QAction(kSUeberwachung, MenuContainerOf(datenbank));
        FProlatMI->setObjectName(QStringLiteral("miProlat"));
        FProlatMI->setVisible(false);
        FProlatMI->setEnabled(false);
        FMenuService->AddMenuItem(mpChild, datenbank, FProlatMI);
        FAktionen = new QObject;
        FAktionen->setObjectName(QStringLiteral("dmProlat"));
        auto* analyse = new QAction(QStringLiteral("&Analyse..."), FAktionen);
        analyse->setObjectName(QStringLiteral("acAnalyse"));
        analyse->setToolTip(QStringLiteral("Analyse"));
        analyse->setProperty("category", QStringLiteral("Extras"));
        auto* konfiguration = new QAction(QStringLiteral("&Konfiguration..."), FAktionen);
        konfiguration->setObjectName(QStringLiteral("acKonfiguration"));
        konfiguration->setToolTip(QStringLiteral("Konfiguration"));
        konfiguration->setProperty("category", QStringLiteral("Extras"));
        QObject::connect(analyse, &QAction::triggered, analyse, [this, analyse] {
            TApplication::Instance().Guard(analyse, [this] { Analyse(); });
        });
        QObject::connect(konfiguration, &QAction::triggered, konfiguration, [this, konfiguration] {
            TApplication::Instance().Guard(konfiguration, [this] { Konfiguration(); });
        });
        FMenuService->AddActionList(mpChild, FProlatMI, {analyse, konfiguration}, 0, FAktionen);
        analyse->setEnabled(false);
        konfiguration->setEnabled(false);
    }

    void MenuZeigen(bool an)
    {
        if (FProlatMI) {
            FProlatMI->setVisible(an);
            FProlatMI->setEnabled(an);
        }
        if (FAktionen)
            for (QAction* a : FAktionen->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
                if (a->objectName().startsWith(QStringLiteral("ac")))
                    a->setEnabled(an && IstAdministrator());
        if (FMainMenuService)
            FMainMenuService->RefreshMainMenu();
    }

    void Analyse()
    {
        if (!FRecorder->Enabled())
            return;
        TfmProlatAnalyseB::Aktualisieren();
        FFenster.emplace_back(TfmProlatAnalyseB::Oeffnen());
    }

    // The configuration works on the change log alone: logging stops meanwhile and starts again
    // afterwards, so that the new configuration is read.
    void Konfiguration()
    {
        if (!FRecorder->Enabled() || !FRefDict)
            return;
        const QString ordner = DProlat::LogFolder(FRefDict->fLocation);
        TDictionary* mandant = FRefDict;
        FRecorder->CloseLog();
        const auto neuStarten = [this, mandant] { Attach(mandant); };
        try {
            DProlat::OpenDB(ordner);
            {
                TfmProlatKonfigD dialog(QApplication::activeWindow());
                dialog.exec();
            }
            DProlat::CloseDB();
        } catch (...) {
            DProlat::CloseDB();
            neuStarten();
            throw;
        }
        neuStarten();
    }

    std::shared_ptr<TProlatRecorder> FRecorder;
    TDictionary* FRefDict = nullptr;
    QString FComputerName;
    TIntf<IMainMenuService> FMainMenuService;
    TIntf<IPelkitService> FPelkitService;
    TIntf<IMenuService> FMenuService;
    TIntf<IVeltaraService> FVeltaraService;
    QPointer<QAction> FProlatMI;
    QPointer<QObject> FAktionen;
    std::vector<QPointer<QAction>> FEintraege;
    std::vector<QPointer<TFormBase>> FFenster;
};

// The enumeration ranges of the change log live as long as the library.
struct TProlatUnit {
    TProlatUnit() { DProlat::Initialize(); }
    ~TProlatUnit() { DProlat::Finalize(); }
} prolatUnit;

} // namespace

extern "C" __attribute__((visibility("default"))) void PelkitPluginInit(IPluginEnvironment* env, TGUID envGUID)
{
    if (envGUID == GetEnvGUID())
        TBasePlugin::Construct<TProlatPlugin>(env);
}
