#include "plugins/env/PluginEnv.h"

#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtSvg/QSvgRenderer>

#include <dlfcn.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const TGUID kEnvGUID = IID_IPluginEnvironment;

// The package's own reference; its end (at the latest the library's) unloads every module
// first, because loaded plug-ins hold the environment too.
struct TEnvHolder {
    TIntf<TPluginEnvironment> env;
    void Release()
    {
        if (!env)
            return;
        env->SetIsShuttingDown(true);
        try {
            env->UnloadAllModules();
        } catch (...) {
            // With the shutdown flag set no unload is refused; nothing may escape the package end.
        }
        env.reset();
    }
    ~TEnvHolder() { Release(); }
};

TEnvHolder& envHolder()
{
    static TEnvHolder holder;
    return holder;
}

[[noreturn]] void raiseLoadError(const QString& fileName, const QString& sysText, int code)
{
    TPluginEnvironment::RaisePEException(
        QStringLiteral("Fehler beim Laden des Erweiterungsmoduls '%1'.\n%2. (%3)").arg(fileName, sysText).arg(code));
}

bool sameFile(const QString& a, const QString& b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

TGUID GetEnvGUID()
{
    return kEnvGUID;
}

bool IsEqualGUID(const TGUID& a, const TGUID& b)
{
    return a == b;
}

IPluginEnvironment* GetPluginEnvironment()
{
    auto& h = envHolder().env;
    if (!h)
        h = TIntf<TPluginEnvironment>(new TPluginEnvironment);
    return h.get();
}

void FinalizePluginEnvironment()
{
    envHolder().Release();
}

// ---------------------------------------------------------------- TModuleInfo

TModuleInfo::TModuleInfo(TPluginEnvironment* env, const QString& fileName) : FEnv(env), FFilename(fileName) { }

TModuleInfo::~TModuleInfo()
{
    FModule.reset();
    UnloadLibrary();
}

bool TModuleInfo::QueryInterface(const TGUID& iid, void** obj)
{
    return AnswerInterface(static_cast<IModuleInfo*>(this), IID_IModuleInfo, iid, obj);
}

QString TModuleInfo::GetName()
{
    return FModule ? OwnText(FModule->GetName()) : QString();
}

int TModuleInfo::GetServiceCount()
{
    return FModule ? FModule->GetServiceCount() : 0;
}

void TModuleInfo::Bind(IModule* module)
{
    FModuleID = module->GetID();
    FModule = TIntf<IModule>(module);
}

void TModuleInfo::LoadFile()
{
    FIsPackage = false;
    {
        // The file must be readable as data before the loader runs anything of it.
        QFile probe(FFilename);
        if (!probe.open(QIODevice::ReadOnly))
            raiseLoadError(FFilename, probe.errorString(), int(probe.error()));
    }
    // Plain shared libraries only: their static initializers are this platform's package start.
    dlerror();
    FHandle = dlopen(QFile::encodeName(FFilename).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!FHandle) {
        const char* err = dlerror();
        raiseLoadError(FFilename, QString::fromLocal8Bit(err ? err : "dlopen"), errno);
    }
    if (auto init = reinterpret_cast<TQKPluginInit>(dlsym(FHandle, "PelkitPluginInit")))
        init(FEnv, kEnvGUID);
    if (FModule)
        FEnv->Enlist(this);
}

void TModuleInfo::UnloadLibrary()
{
    if (FHandle) {
        dlclose(FHandle);
        FHandle = nullptr;
    }
}

// ---------------------------------------------------------------- TPluginEnvironment

TPluginEnvironment::TPluginEnvironment() = default;

TPluginEnvironment::~TPluginEnvironment()
{
    FIsShuttingDown = true;
    try {
        UnloadAllModules();
    } catch (...) {
        // Nothing may escape a destructor; with the shutdown flag set no unload is refused.
    }
}

bool TPluginEnvironment::QueryInterface(const TGUID& iid, void** obj)
{
    return AnswerInterface(static_cast<IPluginEnvironment*>(this), IID_IPluginEnvironment, iid, obj);
}

void TPluginEnvironment::RaisePEException(const QString& msg)
{
    throw EPluginEnvironmentException(msg);
}

QString TPluginEnvironment::AbsoluteModuleFile(const QString& fileName)
{
    if (fileName.isEmpty() || QFileInfo(fileName).isAbsolute())
        return fileName;
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(fileName);
}

TIntf<IModule> TPluginEnvironment::GetModule(int index)
{
    if (index < 0 || index >= GetModuleCount())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return FModuleInfos[size_t(index)]->FModule;
}

int TPluginEnvironment::IndexOfModuleID(const TGUID& id)
{
    for (size_t i = 0; i < FModuleInfos.size(); ++i) {
        if (FModuleInfos[i]->FModuleID == id)
            return int(i);
    }
    return -1;
}

TIntf<IModule> TPluginEnvironment::GetModuleByID(const TGUID& id)
{
    const int i = IndexOfModuleID(id);
    return i < 0 ? TIntf<IModule>() : FModuleInfos[size_t(i)]->FModule;
}

int TPluginEnvironment::IndexOfModuleFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return -1;
    for (size_t i = 0; i < FModuleInfos.size(); ++i) {
        if (!FModuleInfos[i]->FFilename.isEmpty() && sameFile(FModuleInfos[i]->FFilename, fileName))
            return int(i);
    }
    return -1;
}

TIntf<IModule> TPluginEnvironment::GetModuleByFilename(const QString& fileName)
{
    const int i = IndexOfModuleFile(AbsoluteModuleFile(fileName));
    return i < 0 ? TIntf<IModule>() : FModuleInfos[size_t(i)]->FModule;
}

TIntf<IModule> TPluginEnvironment::GetModuleByService(const TGUID& iid)
{
    for (TModuleInfo* info : FModuleInfos) {
        IModule* m = info->FModule.get();
        if (!m)
            continue;
        for (int s = 0, n = m->GetServiceCount(); s < n; ++s) {
            if (m->GetService(s) == iid)
                return info->FModule;
        }
    }
    return {};
}

TIntf<IModuleInfo> TPluginEnvironment::GetModuleInfo(int index)
{
    if (index < 0 || index >= GetModuleCount())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return TIntf<IModuleInfo>(FModuleInfos[size_t(index)]);
}

TIntf<IModuleInfo> TPluginEnvironment::GetModuleInfoByID(const TGUID& id)
{
    const int i = IndexOfModuleID(id);
    return i < 0 ? TIntf<IModuleInfo>() : TIntf<IModuleInfo>(FModuleInfos[size_t(i)]);
}

TIntf<IModuleInfo> TPluginEnvironment::GetModuleInfoByFilename(const QString& fileName)
{
    const int i = IndexOfModuleFile(AbsoluteModuleFile(fileName));
    return i < 0 ? TIntf<IModuleInfo>() : TIntf<IModuleInfo>(FModuleInfos[size_t(i)]);
}

void TPluginEnvironment::Enlist(TModuleInfo* info)
{
    FModuleInfos.push_back(info);
    info->FModule->PublishServices();
    NotifyOthers(info, moRegister);
}

void TPluginEnvironment::NotifyOthers(TModuleInfo* info, TModuleOperation op)
{
    // A copy: a listener may load or unload modules itself.
    const std::vector<TModuleInfo*> infos = FModuleInfos;
    for (TModuleInfo* other : infos) {
        if (other != info && other->FModule)
            other->FModule->Notification(op, info->FModule.get());
    }
}

TIntf<IModule> TPluginEnvironment::LoadModule(const QString& fileName)
{
    const QString file = AbsoluteModuleFile(fileName);
    const int existing = IndexOfModuleFile(file);
    if (existing >= 0) {
        TModuleInfo* info = FModuleInfos[size_t(existing)];
        ++info->FLoadCount;
        return info->FModule;
    }
    TIntf<TModuleInfo> info(new TModuleInfo(this, file));
    info->FLoadCount = 1;
    TModuleInfo* const previous = FCurrModuleInfo;
    FCurrModuleInfo = info.get();
    TIntf<IModule> result;
    try {
        info->LoadFile();
    } catch (...) {
        // A half-loaded module leaves no trace; its library goes with the record.
        FCurrModuleInfo = previous;
        std::erase(FModuleInfos, info.get());
        info->FLoadCount = 0;
        info->FModule.reset();
        throw;
    }
    FCurrModuleInfo = previous;
    result = info->FModule;
    if (!result)
        info->FLoadCount = 0;  // the file registered nothing: freed with the last reference here
    else
        info->_AddRef();       // the enlisted record holds itself until its loads are released
    return result;
}

void TPluginEnvironment::ReleaseModuleInfo(TModuleInfo* info)
{
    if (info->FLoadCount > 1) {
        --info->FLoadCount;
        return;
    }
    TModuleInfo* const previous = FCurrModuleInfo;
    FCurrModuleInfo = info;
    struct Restore {
        TModuleInfo*& cur;
        TModuleInfo* prev;
        ~Restore() { cur = prev; }
    } restore { FCurrModuleInfo, previous };

    if (info->FModule) {
        NotifyOthers(info, moUnregister);
        if (!(info->FModule->CanUnload(true, 0) || FIsShuttingDown)) {
            // Refused: the record stays enlisted with its services, the caller learns why.
            info->FModule->PublishServices();
            NotifyOthers(info, moRegister);
            RaisePEException(QStringLiteral("Das Erweiterungsmodul '%1' kann nicht entladen werden, da es in Verwendung ist.")
                                 .arg(info->FModule->GetName()));
        }
        std::erase(FModuleInfos, info);
        info->FLoadCount = 0;
        info->FModule.reset();
    } else {
        std::erase(FModuleInfos, info);
        info->FLoadCount = 0;
    }
    info->UnloadLibrary();
    info->_Release();
}

void TPluginEnvironment::UnloadModule(TIntf<IModule>& module)
{
    if (!module)
        return;
    const int i = IndexOfModuleID(module->GetID());
    if (i < 0)
        return;
    module.reset();
    ReleaseModuleInfo(FModuleInfos[size_t(i)]);
}

void TPluginEnvironment::UnloadModuleByFilename(const QString& fileName)
{
    TIntf<IModule> m = GetModuleByFilename(fileName);
    UnloadModule(m);
}

void TPluginEnvironment::UnloadModules(TLoadPhase phase)
{
    WaitIndicator().Init(-1, -1, QStringLiteral("Erweiterungsmodul entladen:"));
    const auto ofPhase = [phase](TModuleInfo* info) { return info->FModule && info->FModule->GetLoadPhase() == phase; };
    bool released = true;
    while (released && !FModuleInfos.empty()) {
        released = false;
        for (int i = int(FModuleInfos.size()) - 1; i >= 0; --i) {
            if (i >= int(FModuleInfos.size()))
                continue;
            TModuleInfo* info = FModuleInfos[size_t(i)];
            if (!ofPhase(info))
                continue;
            bool may;
            {
                // The pass holds the plug-in while asking, hence one extra reference.
                TIntf<IModule> held = info->FModule;
                may = held->CanUnload(false, 1);
                if (may)
                    WaitIndicator().Info(-1, OwnText(held->GetDescription()));
            }
            if (may) {
                ReleaseModuleInfo(info);
                released = true;
            }
        }
    }
    for (int i = int(FModuleInfos.size()) - 1; i >= 0; --i) {
        if (i >= int(FModuleInfos.size()))
            continue;
        TModuleInfo* info = FModuleInfos[size_t(i)];
        if (!ofPhase(info))
            continue;
        // Every load of the record goes, so the module really leaves in this phase.
        while (std::find(FModuleInfos.begin(), FModuleInfos.end(), info) != FModuleInfos.end())
            ReleaseModuleInfo(info);
    }
}

void TPluginEnvironment::UnloadAllModules()
{
    for (TLoadPhase p : { lpInternal, lpLate, lpIntermediate, lpEarly })
        UnloadModules(p);
}

void TPluginEnvironment::RegisterModule(IModule* module)
{
    if (!module)
        return;
    if (FCurrModuleInfo && !FCurrModuleInfo->FModule && !FCurrModuleInfo->FFilename.isEmpty()) {
        FCurrModuleInfo->Bind(module);
        return;
    }
    const int i = IndexOfModuleID(module->GetID());
    if (i >= 0) {
        ++FModuleInfos[size_t(i)]->FLoadCount;
        return;
    }
    auto* info = new TModuleInfo(this, QString());
    info->_AddRef();
    info->FLoadCount = 1;
    info->Bind(module);
    Enlist(info);
}

void TPluginEnvironment::UnregisterModule(const TGUID& id)
{
    if (FCurrModuleInfo && FCurrModuleInfo->FModuleID == id)
        return;
    const int i = IndexOfModuleID(id);
    if (i >= 0)
        ReleaseModuleInfo(FModuleInfos[size_t(i)]);
}

bool TPluginEnvironment::QueryService(const TGUID& iid, TIntf<IModule>& module, void** obj)
{
    for (TModuleInfo* info : FModuleInfos) {
        if (info->FModule && info->FModule->ProvideService(iid, obj)) {
            module = info->FModule;
            return true;
        }
    }
    return false;
}

QString TPluginEnvironment::GetLoadPhaseName(TLoadPhase phase)
{
    switch (phase) {
    case lpEarly: return QStringLiteral("bald");
    case lpIntermediate: return QStringLiteral("mittel");
    case lpLate: return QStringLiteral("spät");
    case lpInternal: return QStringLiteral("intern");
    }
    return QString();
}

QString TPluginEnvironment::GetCriticalName(bool critical)
{
    return critical ? QStringLiteral("zwingend") : QStringLiteral("optional");
}

// ---------------------------------------------------------------- TBasePlugin

TBasePlugin::TBasePlugin(IPluginEnvironment* pe) : FPluginEnvironment(pe) { }

TBasePlugin::~TBasePlugin()
{
    if (m_registered && FPluginEnvironment)
        FPluginEnvironment->UnregisterModule(m_registeredID);
}

void TBasePlugin::AfterConstruction()
{
    const TGUID expected = GetExpectedPluginEnvGUID();
    if (!expected.isNull() && expected != GetEnvGUID()) {
        void* other = nullptr;
        if (!FPluginEnvironment || !FPluginEnvironment->QueryInterface(expected, &other)) {
            throw EPluginEnvironmentException(
                QStringLiteral("Das Erweiterungsmodul '%1' ist nicht kompatibel!").arg(GetName()));
        }
        FPluginEnvironment = TIntf<IPluginEnvironment>::adopt(static_cast<IPluginEnvironment*>(other));
    }
    m_registeredID = GetID();
    m_registered = true;
    if (FPluginEnvironment)
        FPluginEnvironment->RegisterModule(this);
}

bool TBasePlugin::QueryInterface(const TGUID& iid, void** obj)
{
    return AnswerInterface(static_cast<IModule*>(this), IID_IModule, iid, obj);
}

int TBasePlugin::GetServiceCount()
{
    return FServicesRemoved ? 0 : int(FServiceGUIDs.size());
}

TGUID TBasePlugin::GetService(int index)
{
    if (FServicesRemoved || index < 0 || index >= int(FServiceGUIDs.size()))
        return TGUID();
    return FServiceGUIDs[size_t(index)];
}

TGUID TBasePlugin::GetDependsOnService(int index)
{
    if (index < 0 || index >= int(FDependsOnServices.size()))
        return TGUID();
    return FDependsOnServices[size_t(index)];
}

bool TBasePlugin::CanUnload(bool releaseFirst, int extraReferences)
{
    if (releaseFirst)
        RemoveServices();
    return RefCount() <= extraReferences + 1;
}

void* TBasePlugin::GetModuleHnd()
{
    TIntf<IModuleInfo> info = FPluginEnvironment ? FPluginEnvironment->GetModuleInfoByID(GetID()) : TIntf<IModuleInfo>();
    return info ? info->GetHandle() : nullptr;
}

QIcon TBasePlugin::GetAnyIcon(bool small)
{
    // Without a window system there is nothing to draw on (command-line runs).
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QIcon();
    const int size = small ? 16 : 32;
    // Icons are resources of the program's own resource tree under the designed names.
    QPixmap pixmap = QIcon(QStringLiteral(":/plugins/") + GetIconResName()).pixmap(size, size);
    if (pixmap.isNull()) {
        // The package's own default: a puzzle piece.
        static const QByteArray svg =
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
            "<path d='M4 10h7a3 3 0 1 1 6 0h7v7a3 3 0 1 1 0 6v7H17a3 3 0 1 0-6 0H4z' fill='#3a7bd5' stroke='#1d3f73'/>"
            "</svg>";
        QPixmap drawn(size, size);
        drawn.fill(Qt::transparent);
        QSvgRenderer renderer(svg);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        pixmap = drawn;
    }
    return QIcon(pixmap);
}

QIcon TBasePlugin::GetIcon()
{
    if (FIcon.isNull())
        FIcon = GetAnyIcon(false);
    return FIcon;
}

QIcon TBasePlugin::GetSmallIcon()
{
    if (FSmallIcon.isNull())
        FSmallIcon = GetAnyIcon(true);
    return FSmallIcon;
}
