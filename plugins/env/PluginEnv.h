#pragma once
// The host side of the plug-in system: loads module files, keeps one counted record per module,
// publishes the plug-ins' services and unloads the modules phase by phase.

#include "base/utils/Rtl.h"
#include "plugins/env/PluginIntf.h"

#include <vector>

QK_DECLARE_EXCEPTION(EPluginEnvironmentException, Exception);

class TPluginEnvironment;

class TModuleInfo : public TInterfacedObject, public IModuleInfo {
public:
    TModuleInfo(TPluginEnvironment* env, const QString& fileName);

    bool QueryInterface(const TGUID& iid, void** obj) override;
    QString GetName() override;
    QString GetFilename() override { return FFilename; }
    TGUID GetModuleID() override { return FModuleID; }
    void* GetHandle() override { return FHandle; }
    int GetServiceCount() override;
    TIntf<IModule> GetModule() override { return FModule; }

private:
    friend class TPluginEnvironment;
    ~TModuleInfo() override;
    void LoadFile();
    void UnloadLibrary();
    void Bind(IModule* module);

    TPluginEnvironment* FEnv;
    bool FIsPackage = false;
    QString FFilename;
    TGUID FModuleID;
    TIntf<IModule> FModule;
    void* FHandle = nullptr;
    // Outstanding loads and registrations of the module; the record goes when it reaches zero.
    int FLoadCount = 0;
};

class TPluginEnvironment : public TInterfacedObject, public IPluginEnvironment {
public:
    TPluginEnvironment();

    bool QueryInterface(const TGUID& iid, void** obj) override;
    int GetModuleCount() override { return int(FModuleInfos.size()); }
    TIntf<IModule> GetModule(int index) override;
    int IndexOfModuleID(const TGUID& id) override;
    TIntf<IModule> GetModuleByID(const TGUID& id) override;
    int IndexOfModuleFile(const QString& fileName) override;
    TIntf<IModule> GetModuleByFilename(const QString& fileName) override;
    TIntf<IModule> GetModuleByService(const TGUID& iid) override;
    TIntf<IModuleInfo> GetModuleInfo(int index) override;
    TIntf<IModuleInfo> GetModuleInfoByID(const TGUID& id) override;
    TIntf<IModuleInfo> GetModuleInfoByFilename(const QString& fileName) override;
    TIntf<IModule> LoadModule(const QString& fileName) override;
    void UnloadModule(TIntf<IModule>& module) override;
    void UnloadModules(TLoadPhase phase) override;
    void UnloadAllModules() override;
    void RegisterModule(IModule* module) override;
    void UnregisterModule(const TGUID& id) override;
    void UnloadModuleByFilename(const QString& fileName) override;
    bool QueryService(const TGUID& iid, TIntf<IModule>& module, void** obj) override;
    bool IsEqualGUID(const TGUID& a, const TGUID& b) override { return a == b; }
    QString GetLoadPhaseName(TLoadPhase phase) override;
    QString GetCriticalName(bool critical) override;
    bool GetIsShuttingDown() override { return FIsShuttingDown; }
    void SetIsShuttingDown(bool value) override { FIsShuttingDown = value; }

    [[noreturn]] static void RaisePEException(const QString& msg);
    // Where a relative module file name is looked for: the program folder, never the current one.
    static QString AbsoluteModuleFile(const QString& fileName);

private:
    friend class TModuleInfo;
    ~TPluginEnvironment() override;
    void Enlist(TModuleInfo* info);
    void NotifyOthers(TModuleInfo* info, TModuleOperation op);
    // Drops one load reference; the last one unloads the module or raises the refusal.
    void ReleaseModuleInfo(TModuleInfo* info);

    std::vector<TModuleInfo*> FModuleInfos;
    TModuleInfo* FCurrModuleInfo = nullptr;
    bool FIsShuttingDown = false;
};

// Base class of plug-in objects. Create plug-ins with TBasePlugin::Construct, which registers
// the finished object with the environment.
class TBasePlugin : public TInterfacedObject, public IModule {
public:
    template <class T, class... Args>
    static TIntf<T> Construct(IPluginEnvironment* pe, Args&&... args)
    {
        TIntf<T> p(new T(pe, std::forward<Args>(args)...));
        p->AfterConstruction();
        return p;
    }

    bool QueryInterface(const TGUID& iid, void** obj) override;
    QString GetName() override { return QString(); }
    QString GetDescription() override { return QString(); }
    TGUID GetID() override { return TGUID(); }
    TLoadPhase GetLoadPhase() override { return lpLate; }
    bool GetIsCritical() override { return false; }
    QIcon GetIcon() override;
    QIcon GetSmallIcon() override;
    int GetServiceCount() override;
    TGUID GetService(int index) override;
    int GetDependsOnServiceCount() override { return int(FDependsOnServices.size()); }
    TGUID GetDependsOnService(int index) override;
    bool CanUnload(bool releaseFirst, int extraReferences) override;
    void PublishServices() override { FServicesRemoved = false; }
    void RemoveServices() override { FServicesRemoved = true; }
    bool ProvideService(const TGUID& iid, void** obj) override { return QueryInterface(iid, obj); }
    void Notification(TModuleOperation, IModule*) override { }
    void HostNotification(THostOperation) override { }
    TCustomActionListEx* GetActionList() override { return nullptr; }
    virtual TGUID GetExpectedPluginEnvGUID() { return TGUID(); }
    virtual void* GetModuleHnd();
    virtual QString GetIconResName() { return QStringLiteral("icoDefaultPlugin"); }

    IPluginEnvironment* PluginEnvironment() const { return FPluginEnvironment.get(); }
    void AddService(const TGUID& iid) { FServiceGUIDs.push_back(iid); }
    void AddDependsOnService(const TGUID& iid) { FDependsOnServices.push_back(iid); }
    QIcon GetAnyIcon(bool small);

protected:
    explicit TBasePlugin(IPluginEnvironment* pe);
    ~TBasePlugin() override;
    // Checks the environment the plug-in expects and registers it; runs once the object is whole.
    virtual void AfterConstruction();

private:
    TIntf<IPluginEnvironment> FPluginEnvironment;
    bool FServicesRemoved = false;
    std::vector<TGUID> FServiceGUIDs;
    std::vector<TGUID> FDependsOnServices;
    QIcon FIcon;
    QIcon FSmallIcon;
    TGUID m_registeredID;
    bool m_registered = false;
};

// The process-wide environment, created on first use.
IPluginEnvironment* GetPluginEnvironment();
// Releases the environment (unloading every module); the package does it at its end.
void FinalizePluginEnvironment();
TGUID GetEnvGUID();
bool IsEqualGUID(const TGUID& a, const TGUID& b);
