#pragma once
// The provider of change notifications for sales documents: listeners register, the document
// code broadcasts every change to them in registration order.

#include "datamodel/forms/ProgServicesIntf.h"
#include "datamodel/forms/VeltaraServicesImpl.h"

#include <vector>

class TProgServices : public TInterfacedObject, public IProgService {
public:
    // The one instance (a second is an assertion error), registered with the plug-in environment.
    static TProgServices* Create();
    static void Free();
    static TProgServices* Instance() { return FProgServices; }
    static TServicePluginInfo PluginInfo();
    // The plug-in files that belong to the system itself (file name without folder, exact case).
    static bool IsInternalPlugin(const QString& FileName);

    bool QueryInterface(const TGUID& iid, void** obj) override;
    int RegisterBelegChangeNotification(IBelegChangeNotification* notification) override;
    bool UnregisterBelegChangeNotification(IBelegChangeNotification* notification) override;

    void VkPosInsertNotification(void* vkpos);
    void VkPosUpdateNotification(void* vkpos, void* vkposOriginal);
    void VkPosRemoveNotification(TBelegChangeOp op, void* kopf, void* vkpos);
    void VkKopfUpdateNotification(void* kopf, void* kopfOriginal);
    void VkBelegVerwaltetNotification(void* kopf);
    void VkPosUebergeleitetNotification(void* VkPos, void* VkPosOriginal);

protected:
    ~TProgServices() override;

private:
    TProgServices() = default;
    template <class Call>
    void Broadcast(Call call);

    static inline TProgServices* FProgServices = nullptr;
    std::vector<TIntf<IBelegChangeNotification>> FListeners;
};
