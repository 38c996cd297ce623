#pragma once
// The service provider the main window creates at start-up: plug-ins reach the main form, the main
// menu and the notification lists through it. The package does not link the plug-in environment:
// the main program registers the providers with it through ServicePluginHost.

#include "datamodel/forms/VeltaraServicesIntf.h"

#include "base/utils/Collect.h"

#include <functional>
#include <vector>

// What the plug-in environment needs to know of a service provider of this package.
struct TServicePluginInfo {
    TGUID ID;
    QString Name;
    QString Description;
    QString IconResName;
    bool Critical = true;
    TLoadPhase LoadPhase = lpEarly;
    std::vector<TGUID> Services; // answered by the provider's QueryInterface, in this order
};

// Filled by the main program; unset, the providers work without being seen by plug-ins.
struct TServicePluginHost {
    std::function<void(IInterface* provider, const TServicePluginInfo& info)> Register;
    std::function<void(const TGUID& id)> Unregister;
};
TServicePluginHost& ServicePluginHost();

// The listener lists of the providers: appended in registration order, removed by identity.
template <class I>
int ServiceListAdd(std::vector<TIntf<I>>& list, I* item)
{
    list.emplace_back(item);
    return int(list.size()) - 1;
}

// Whether the listener was there.
template <class I>
bool ServiceListRemove(std::vector<TIntf<I>>& list, I* item)
{
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == item) {
            list.erase(it);
            return true;
        }
    }
    return false;
}

class TVeltaraServices : public TInterfacedObject, public IMainFormService, public IMainMenuService, public IVeltaraService {
public:
    // The one instance (a second is an assertion error), registered with the plug-in environment.
    // refreshMenu is told the menu item to refresh (2147483647: all).
    static TVeltaraServices* Create(QWidget* mainForm, std::function<void(int)> refreshMenu, QWidget* mainMenu);
    // Unregisters the instance and drops the class's reference; plug-ins holding one keep the
    // object until they let go.
    static void Free();
    static TVeltaraServices* Instance() { return FVeltaraServices; }
    static TServicePluginInfo PluginInfo();

    bool QueryInterface(const TGUID& iid, void** obj) override;

    QWidget* GetMainForm() override { return FMainForm; }
    QWidget* GetMainMenu() override { return FMainMenu; }
    void RefreshMainMenu() override;

    int RegisterCmdLineNotification(ICmdLineNotification* notification) override;
    bool UnregisterCmdLineNotification(ICmdLineNotification* notification) override;
    int RegisterPrintCopy(IPrintCopy* printCopy) override;
    bool UnregisterPrintCopy(IPrintCopy* printCopy) override;
    int RegisterPrintNotification(IPrintNotification* notification) override;
    bool UnregisterPrintNotification(IPrintNotification* notification) override;
    // A name already listed raises the list's duplicate error after the action was added.
    void RegisterOEMAction(IOEMAction* action) override;
    bool UnregisterOEMAction(IOEMAction* action) override;

    // The notifiers in registration order until one handles the parameter.
    bool CmdLineNotification(const QString& OEMParam);
    void PrintInfoAfterDlg(bool MassPrint, void* PrintRoot, void* PrintInfo);
    // From provider I on, the first that wants a copy: I becomes its index + 1. False (I unchanged)
    // when none does. CopyPrinted tells provider I - 1.
    bool QueryPrintCopy(int& I, void* PrintRoot, void* PrintInfo);
    void CopyPrinted(int I, void* PrintRoot, void* PrintInfo);
    // Runs the first action of that exact name; nothing when none has it.
    void OEMAction(const QString& Name, const QString& Param);
    const TBinStringList& OEMNameList() const { return FOEMNameList; }

protected:
    ~TVeltaraServices() override;

private:
    TVeltaraServices(QWidget* mainForm, std::function<void(int)> refreshMenu, QWidget* mainMenu);

    static inline TVeltaraServices* FVeltaraServices = nullptr;
    QWidget* FMainForm;
    QWidget* FMainMenu;
    std::function<void(int)> FRefreshMenu;
    std::vector<TIntf<ICmdLineNotification>> FCmdLineNotifications;
    std::vector<TIntf<IPrintCopy>> FPrintCopies;
    std::vector<TIntf<IPrintNotification>> FPrintNotifications;
    std::vector<TIntf<IOEMAction>> FOEMActions;
    TBinStringList FOEMNameList;
};
