// The replication plug-in object: its service for the data model (the databases to replicate,
// the table settings, the start and stop of the recording) and the recorder that writes every
// committed database transaction of the tracked databases into one transaction file of the
// client's Rep folder, inside the caller's engine transaction.

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/RepFullCopy.h"
#include "plugins/mirrax/core/RepRecorder.h"
#include "plugins/mirrax/core/RepRoles.h"
#include "plugins/mirrax/core/RepStore.h"
#include "plugins/mirrax/core/RepServer.h"

#include "base/records/MirraxServicesIntf.h"
#include "base/records/PelkitServicesIntf.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/LogUtils.h"
#include "plugins/env/PluginEnv.h"
#include "plugins/env/forms/PelkitServicesImpl.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <dlfcn.h>

namespace {

inline const TGUID MirraxPluginGUID {"{3A8791CC-4413-4BE6-974E-84BE9E1B0BBE}"};
inline const TGUID IID_IMirraxService {IMirraxService::IID};

QString NichtVerfuegbar(const QString& was) { return was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."); }

class TMirraxPlugin : public TBasePlugin, public IMirraxService {
public:
    explicit TMirraxPlugin(IPluginEnvironment* pe) : TBasePlugin(pe)
    {
        AddDependsOnService(IID_IPelkitService);
        AddService(IID_IMirraxService);
        TRepStore::SetTempCounter(-1);
        FRecorder = std::make_shared<TMirraxRecorder>();
        FRecorder->Tracked = &FTrackedDicts;
        FRecorder->Config = &FDBRepConfig;
    }
    ~TMirraxPlugin() override
    {
        try {
            StopRecording();
        } catch (...) {
        }
    }

    bool QueryInterface(const TGUID& iid, void** obj) override
    {
        if (iid == IID_IMirraxService) {
            _AddRef();
            *obj = static_cast<IMirraxService*>(this);
            return true;
        }
        return TBasePlugin::QueryInterface(iid, obj);
    }
    QString GetName() override { return QStringLiteral("Pelkit.Mirrax"); }
    QString GetDescription() override { return QStringLiteral("Datenbankreplikation"); }
    TGUID GetID() override { return MirraxPluginGUID; }
    TLoadPhase GetLoadPhase() override { return lpInternal; }
    bool GetIsCritical() override { return true; }
    TGUID GetExpectedPluginEnvGUID() override { return GetEnvGUID(); }
    QString GetIconResName() override { return QStringLiteral("icoMirraxPlugin"); }
    void* GetModuleHnd() override
    {
        Dl_info info {};
        if (!dladdr(reinterpret_cast<void*>(&NichtVerfuegbar), &info) || !info.dli_fname)
            return nullptr;
        void* h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (h)
            dlclose(h);
        return h;
    }
    void RemoveServices() override
    {
        TBasePlugin::RemoveServices();
        StopRecording();
        FDBRepConfig.clear();
        FTrackedDicts.clear();
    }

    // IMirraxService
    void StartRecording() override
    {
        if (FRepStore)
            return;
        if (FTrackedDicts.empty())
            throw Exception(QStringLiteral("Die Replikation braucht eine Datenbank, deren Änderungen sie aufzeichnet."));
        TDictionary* first = FTrackedDicts.front();
        if (IsServerFolder(first->fLocation))
            throw Exception(ServerText());
        DReplication::OpenDB(DReplication::RepFolder(first->fLocation));
        try {
            FRepStore = std::make_unique<TRepStore>();
        } catch (...) {
            DReplication::CloseDB();
            throw;
        }
        FRecorder->Build = int16_t(GetBuildCount(first->fLocation));
        FRecorder->Store = FRepStore.get();
        // The last phase, behind every other listener: what is written is what they made of a record.
        GetDBChangeMgr()->AddInterface(FRecorder, false, THooks::phLate);
    }
    void StopRecording() override
    {
        if (!FRepStore)
            return;
        GetDBChangeMgr()->RemoveInterface(FRecorder);
        FRecorder->Store = nullptr;
        FRecorder->Build = 0;
        FDetached.clear();
        FDetachedValid = false;
        std::unique_ptr<TRepStore> store = std::move(FRepStore);
        try {
            store.reset();
        } catch (...) {
            DReplication::CloseDB();
            throw;
        }
        DReplication::CloseDB();
    }
    // Not refused: the data model asks for it at every open after a conversion, and the client
    // must open all the same. The log says that the subscribers get no program files yet.
    void UpdateBinaries(const QStringList&) override
    {
        if (!FRepStore)
            return;
        TLogHeader::GlobalLog().AddData(TDateTime::Now(),
                                        QStringLiteral("Replikation: ") + NichtVerfuegbar(QStringLiteral("Die Übertragung der Programmdateien")));
    }
    // The roles run on the caller's thread until the application ends; their errors end them.
    void RunPublisher(const QString& dir, int timeOutMS) override
    {
        WaitInfo(0, QStringLiteral("Herausgeber"));
        TReplicationPublisher publisher(dir);
        publisher.fTimeOut = timeOutMS;
        publisher.Process();
    }
    TSubscriberResult RunSubscriber(TDictionary* dict, const QString& rxQueueName, const QString& ackQueueName,
                                    ISubcriberSupport* support, int timeOutMS) override
    {
        WaitInfo(0, QStringLiteral("Abonnent"));
        TReplicationSubscriber subscriber(dict, rxQueueName, ackQueueName, support);
        subscriber.FTimeOut = timeOutMS;
        const TSubscriberResult result = subscriber.Process();
        // Changes that could not be applied as sent make the run a failed one for its caller.
        if (subscriber.Failures() > 0)
            throw Exception(subscriber.Summary());
        return result;
    }
    void AddTrackedDictionary(TDictionary* dict) override
    {
        if (dict && std::find(FTrackedDicts.begin(), FTrackedDicts.end(), dict) == FTrackedDicts.end())
            FTrackedDicts.push_back(dict);
    }
    void ConfigureTable(const TRecordClassInfo* recordClass, bool exclude, bool excludeBootStrap) override
    {
        if (!recordClass)
            return;
        if (TTable* table = TRecordClassInfo::BindTable(recordClass->TableInfo(), recordClass))
            FDBRepConfig[table] = TDBRepConfigItem {exclude, excludeBootStrap};
    }
    // The listener goes and the plug-in keeps its own description of each tracked database (the
    // tables' names and files, those left out of full copies already left out), which stays valid
    // while the application closes its databases. The store stays open.
    void DetachDictionaries() override
    {
        if (!FRepStore)
            return;
        GetDBChangeMgr()->RemoveInterface(FRecorder);
        FRecorder->Store = nullptr;
        FDetached.clear();
        for (TDictionary* dict : FTrackedDicts) {
            TFullCopyDict d;
            d.name = dict->fName;
            d.folder = dict->fLocation;
            for (int i = 0; i < dict->GetTableCount(); ++i) {
                TTable* t = dict->GetTableI(i);
                if (t->GetDictionary() || t->IsCloned())
                    continue;
                const auto it = FDBRepConfig.find(t);
                if (it != FDBRepConfig.end() && it->second.ExcludeBootStrap)
                    continue;
                d.tables.push_back({t->fName, t->fLocation});
            }
            FDetached.push_back(std::move(d));
        }
        // The application's dictionaries close next: nothing may point at them any more.
        FTrackedDicts.clear();
        FDBRepConfig.clear();
        FDetachedValid = true;
    }
    // The full copy of the detached databases as one transaction, under their administration
    // locks, so that no other user writes while their files are read. Every subscriber is then
    // sent it (and what follows it) instead of what it had not been sent yet.
    void InitiateReplication() override
    {
        if (!FRepStore)
            return;
        if (!FDetachedValid)
            throw Exception(QStringLiteral("Die Erstkopie der Replikation setzt voraus, dass die Datenbanken zuvor gelöst wurden."));
        std::vector<std::unique_ptr<TDBState>> states;
        const auto freigeben = qScopeGuard([&] {
            states.clear();
            FDetached.clear();
            FDetachedValid = false;
        });
        for (const TFullCopyDict& d : FDetached) {
            auto state = std::make_unique<TDBState>(d.folder);
            state->Read();
            state->Lock();
            states.push_back(std::move(state));
            states.back()->SetAdminMode();
        }
        BeginTransaction();
        try {
            FRepStore->NewTransaction(FRecorder->Build, false, ckDBFragment);
            int32_t prevID = FRepStore->header().fID - 1;
            RepFullCopy::Write([this](const char* data, qint64 len) { FRepStore->WriteBody(data, len); }, FDetached);
            FRepStore->Commit();
            // A program-file transaction written just before goes to the subscribers as well.
            if (FBinariesTransID >= 0 && FBinariesTransID + 1 == prevID)
                prevID = FBinariesTransID;
            for (int i = 0; i < FRepStore->subscriberCount(); ++i)
                FRepStore->SubscriberTransSent(i, prevID, 0);
            EndTransaction();
        } catch (...) {
            // The recorder no longer listens: the store's open file goes here, its header row
            // with the engine's rollback.
            FRepStore->AbortTransaction();
            if (TransactionActive())
                AbortTransaction();
            throw;
        }
        FBinariesTransID = -1;
    }
    bool BootstrapPending() override
    {
        if (FRepStore)
            for (int i = 0; i < FRepStore->subscriberCount(); ++i)
                if (FRepStore->subscriber(i)->fBootstrap)
                    return true;
        return false;
    }
    bool BinariesRequested() override
    {
        if (FRepStore)
            for (int i = 0; i < FRepStore->subscriberCount(); ++i)
                if (FRepStore->subscriber(i)->fTransferBinaries)
                    return true;
        return false;
    }

private:
    std::shared_ptr<TMirraxRecorder> FRecorder;
    std::vector<TDictionary*> FTrackedDicts;
    std::map<TTable*, TDBRepConfigItem> FDBRepConfig;
    std::unique_ptr<TRepStore> FRepStore;
    std::vector<TFullCopyDict> FDetached;
    bool FDetachedValid = false;
    // Just below the latest program-file transaction written since the last full copy; -1: none.
    int32_t FBinariesTransID = -1;
};

} // namespace

extern "C" __attribute__((visibility("default"))) void PelkitPluginInit(IPluginEnvironment* env, TGUID envGUID)
{
    if (envGUID == GetEnvGUID())
        TBasePlugin::Construct<TMirraxPlugin>(env);
}
