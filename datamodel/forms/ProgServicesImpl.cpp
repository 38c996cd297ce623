/*
 * Keeps the single provider of sales document notifications and passes each change on to the
 * registered listeners. Create stores the instance, takes a counted reference to it and announces
 * it to the plug-in host; Free undoes this in reverse. Each notification method only wraps its
 * arguments in a call that Broadcast makes for one listener after another.
 */
#include "datamodel/forms/ProgServicesImpl.h"

#include "base/utils/Rtl.h"

#include <QtCore/QFileInfo>


namespace {

// This reference keeps the instance alive between Create and Free; the raw pointer FProgServices
// does not count.
TIntf<IProgService>& ProgServicesHold()
{
    static TIntf<IProgService> hold;
    return hold;
}

} // namespace

TProgServices::~TProgServices()
{
    // Only the current instance may clear the pointer; another one being destroyed leaves it
    // alone.
    if (FProgServices == this)
        FProgServices = nullptr;
}

TServicePluginInfo TProgServices::PluginInfo()
{
    return {IID_IProgService,      QStringLiteral("Prog.Services"), QStringLiteral("Prog Erweiterungsmoduldienste"),
            QStringLiteral("icoProgPlugin"), true, lpEarly, {IID_IProgService}};
}

TProgServices* TProgServices::Create()
{
    Assert(FProgServices == nullptr);
    auto* s = new TProgServices;
    FProgServices = s;
    ProgServicesHold() = TIntf<IProgService>(s);
    // The host's functions are optional: without a Register function the service still works
    // through Instance().
    if (ServicePluginHost().Register)
        ServicePluginHost().Register(static_cast<IProgService*>(s), PluginInfo());
    return s;
}

void TProgServices::Free()
{
    // A call without an instance does nothing, so Free may be called twice.
    if (!FProgServices)
        return;
    if (ServicePluginHost().Unregister)
        ServicePluginHost().Unregister(PluginInfo().ID);
    FProgServices = nullptr;
    // Dropping the reference comes last, since it may destroy the object. If others still hold
    // references, the object lives on, but Instance() already answers null.
    ProgServicesHold().reset();
}

bool TProgServices::IsInternalPlugin(const QString& FileName)
{
    // Only the last part of the path counts: "/opt/plugins/libMirrax.so" matches, "mirrax.bpl"
    // does not.
    const QString name = QFileInfo(FileName).fileName();
    return name == QLatin1String("Prolat.bpl") || name == QLatin1String("libProlat.so") || name == QLatin1String("Quorvel.bpl") || name == QLatin1String("Mirrax.bpl") || name == QLatin1String("libMirrax.so");
}

bool TProgServices::QueryInterface(const TGUID& iid, void** obj)
{
    return AnswerInterface(static_cast<IProgService*>(this), IID_IProgService, iid, obj);
}

int TProgServices::RegisterBelegChangeNotification(IBelegChangeNotification* notification)
{
    return ServiceListAdd(FListeners, notification);
}

bool TProgServices::UnregisterBelegChangeNotification(IBelegChangeNotification* notification)
{
    return ServiceListRemove(FListeners, notification);
}

template <class Call>
void TProgServices::Broadcast(Call call)
{
    // A copy: a listener may unregister while it is told.
    const auto listeners = FListeners;
    // Because the copy is walked, a listener that is removed during the round is still told of
    // this change, and one that is added hears only of the next.
    for (const auto& l : listeners)
        call(l.get());
}

void TProgServices::VkPosInsertNotification(void* vkpos)
{
    Broadcast([&](IBelegChangeNotification* l) { l->VkPosInsertNotification(vkpos); });
}

void TProgServices::VkPosUpdateNotification(void* vkpos, void* vkposOriginal)
{
    Broadcast([&](IBelegChangeNotification* l) { l->VkPosUpdateNotification(vkpos, vkposOriginal); });
}

void TProgServices::VkPosRemoveNotification(TBelegChangeOp op, void* kopf, void* vkpos)
{
    // One method serves both moments of a removal; op tells the listener whether the line is about
    // to go or already gone.
    Broadcast([&](IBelegChangeNotification* l) { l->VkPosRemoveNotification(op, kopf, vkpos); });
}

void TProgServices::VkKopfUpdateNotification(void* kopf, void* kopfOriginal)
{
    Broadcast([&](IBelegChangeNotification* l) { l->VkKopfUpdateNotification(kopf, kopfOriginal); });
}

void TProgServices::VkBelegVerwaltetNotification(void* kopf)
{
    Broadcast([&](IBelegChangeNotification* l) { l->VkBelegVerwaltetNotification(kopf); });
}

void TProgServices::VkPosUebergeleitetNotification(void* VkPos, void* VkPosOriginal)
{
    Broadcast([&](IBelegChangeNotification* l) { l->VkPosUebergeleitetNotification(VkPos, VkPosOriginal); });
}
