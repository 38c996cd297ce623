#pragma once
// The plug-in protocol: reference-counted interfaces that modules built separately use to call
// each other. Only these abstract classes cross a module boundary.

#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtGui/QIcon>

#include <atomic>
#include <cstdint>
#include <utility>

class TCustomActionListEx;

enum TLoadPhase : uint8_t { lpEarly = 0, lpIntermediate = 1, lpLate = 2, lpInternal = 3 };
enum TModuleOperation : uint8_t { moRegister = 0, moUnregister = 1 };
enum THostOperation : uint8_t { hoAddToConfig = 0, hoRemoveFromConfig = 1 };

using TGUID = QUuid;

// The counted base interface: every interface object lives as long as somebody holds it.
class IInterface {
public:
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;
    // Fills obj with the interface iid (one reference added) or returns false.
    virtual bool QueryInterface(const TGUID& iid, void** obj) = 0;

protected:
    virtual ~IInterface() = default;
};

// Holds one reference of an interface.
template <class T>
class TIntf {
public:
    TIntf() = default;
    TIntf(std::nullptr_t) { }
    TIntf(T* p) : m_p(p) { if (m_p) m_p->_AddRef(); }
    TIntf(const TIntf& o) : m_p(o.m_p) { if (m_p) m_p->_AddRef(); }
    TIntf(TIntf&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) { }
    ~TIntf() { reset(); }
    TIntf& operator=(TIntf o) noexcept
    {
        std::swap(m_p, o.m_p);
        return *this;
    }
    void reset()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->_Release();
    }
    // Takes over a reference that was already counted (as QueryInterface hands it out).
    static TIntf adopt(T* p)
    {
        TIntf r;
        r.m_p = p;
        return r;
    }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    friend bool operator==(const TIntf& a, const TIntf& b) { return a.m_p == b.m_p; }

private:
    T* m_p = nullptr;
};

// Reference counting for implementing classes; the object deletes itself at zero.
class TInterfacedObject : public virtual IInterface {
public:
    int _AddRef() override { return ++m_refCount; }
    int _Release() override
    {
        const int r = --m_refCount;
        if (r == 0)
            delete this;
        return r;
    }
    int RefCount() const { return m_refCount; }

protected:
    ~TInterfacedObject() override = default;
    std::atomic<int> m_refCount { 0 };
};

// QueryInterface of an object that answers to one interface identifier with itself.
template <class I>
bool AnswerInterface(I* self, const TGUID& own, const TGUID& iid, void** obj)
{
    if (iid != own)
        return false;
    self->_AddRef();
    *obj = self;
    return true;
}

// A text a plug-in returned may point into its library (a literal); a copy that may outlive
// the module must own its characters.
inline QString OwnText(QString text)
{
    text.detach();
    return text;
}

class IModule;

inline const TGUID IID_IModule { "{D5D08296-BB2C-47A1-9113-4749F35E7430}" };
inline const TGUID IID_IModuleInfo { "{2135A5AC-1D34-48E1-806D-899F89F87ECA}" };
inline const TGUID IID_IPluginEnvironment { "{0C5A5957-211B-47EE-A836-32476D80A9CE}" };

class IModule : public virtual IInterface {
public:
    virtual QString GetName() = 0;
    virtual QString GetDescription() = 0;
    virtual TGUID GetID() = 0;
    virtual TLoadPhase GetLoadPhase() = 0;
    virtual bool GetIsCritical() = 0;
    virtual QIcon GetIcon() = 0;
    virtual QIcon GetSmallIcon() = 0;
    virtual bool CanUnload(bool releaseFirst, int extraReferences) = 0;
    virtual void PublishServices() = 0;
    virtual void RemoveServices() = 0;
    virtual int GetServiceCount() = 0;
    virtual TGUID GetService(int index) = 0;
    virtual int GetDependsOnServiceCount() = 0;
    virtual TGUID GetDependsOnService(int index) = 0;
    virtual bool ProvideService(const TGUID& iid, void** obj) = 0;
    virtual void Notification(TModuleOperation operation, IModule* module) = 0;
    virtual void HostNotification(THostOperation operation) = 0;
    virtual TCustomActionListEx* GetActionList() = 0;
};

class IModuleInfo : public virtual IInterface {
public:
    virtual QString GetName() = 0;
    virtual QString GetFilename() = 0;
    virtual TGUID GetModuleID() = 0;
    virtual void* GetHandle() = 0;
    virtual int GetServiceCount() = 0;
    virtual TIntf<IModule> GetModule() = 0;
};

class IPluginEnvironment : public virtual IInterface {
public:
    virtual int GetModuleCount() = 0;
    virtual TIntf<IModule> GetModule(int index) = 0;
    virtual int IndexOfModuleID(const TGUID& id) = 0;
    virtual TIntf<IModule> GetModuleByID(const TGUID& id) = 0;
    virtual int IndexOfModuleFile(const QString& fileName) = 0;
    virtual TIntf<IModule> GetModuleByFilename(const QString& fileName) = 0;
    virtual TIntf<IModule> GetModuleByService(const TGUID& iid) = 0;
    virtual TIntf<IModuleInfo> GetModuleInfo(int index) = 0;
    virtual TIntf<IModuleInfo> GetModuleInfoByID(const TGUID& id) = 0;
    virtual TIntf<IModuleInfo> GetModuleInfoByFilename(const QString& fileName) = 0;
    virtual TIntf<IModule> LoadModule(const QString& fileName) = 0;
    virtual void UnloadModule(TIntf<IModule>& module) = 0;
    virtual void UnloadModules(TLoadPhase phase) = 0;
    virtual void UnloadAllModules() = 0;
    virtual void RegisterModule(IModule* module) = 0;
    virtual void UnregisterModule(const TGUID& id) = 0;
    virtual void UnloadModuleByFilename(const QString& fileName) = 0;
    virtual bool QueryService(const TGUID& iid, TIntf<IModule>& module, void** obj) = 0;
    virtual bool IsEqualGUID(const TGUID& a, const TGUID& b) = 0;
    virtual QString GetLoadPhaseName(TLoadPhase phase) = 0;
    virtual QString GetCriticalName(bool critical) = 0;
    virtual bool GetIsShuttingDown() = 0;
    virtual void SetIsShuttingDown(bool value) = 0;
};

// The entry routine a plain-library module exports as "PelkitPluginInit".
extern "C" {
typedef void (*TQKPluginInit)(IPluginEnvironment* PluginEnvironment, TGUID EnvGUID);
}
