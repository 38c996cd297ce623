/*
 * Offers the main form's services to plug-ins under three interfaces of one object, and keeps the
 * lists of what plug-ins register: command line and print notifiers, print copiers and OEM
 * actions. Create and Free manage the single instance and its entry with the plug-in host. The
 * program then calls the notification methods, which go through the matching list in registration
 * order. QueryPrintCopy and CopyPrinted work as a pair, linked by a position that the caller
 * carries from one to the other.
 */
#include "datamodel/forms/VeltaraServicesImpl.h"

#include "base/utils/Rtl.h"

#include <algorithm>
#include <limits>

namespace {

// The class's own reference to the one instance.
TIntf<IMainFormService>& VeltaraServicesHold()
{
    static TIntf<IMainFormService> hold;
    return hold;
}

} // namespace

// One host for the whole program, built on first use. Its functions must be set before a service's
// Create runs, or that service is not announced.
TServicePluginHost& ServicePluginHost()
{
    static TServicePluginHost host;
    return host;
}

TVeltaraServices::TVeltaraServices(QWidget* mainForm, std::function<void(int)> refreshMenu, QWidget* mainMenu)
    : FMainForm(mainForm), FMainMenu(mainMenu), FRefreshMenu(std::move(refreshMenu))
{
    FOEMNameList.SetSorted(true);
    FOEMNameList.SetCaseSensitive(false);
    FOEMNameList.SetDuplicates(dupError);
}

TVeltaraServices::~TVeltaraServices()
{
    if (FVeltaraServices == this)
        FVeltaraServices = nullptr;
}

TServicePluginInfo TVeltaraServices::PluginInfo()
{
    return {IID_IMainFormService,
            QStringLiteral("Veltara.Services"),
            QStringLiteral("Veltara Erweiterungsmoduldienste"),
            QStringLiteral("icoVeltaraPlugin"),
            true,
            lpEarly,
            {IID_IMainFormService, IID_IMainMenuService, IID_IVeltaraService}};
}

TVeltaraServices* TVeltaraServices::Create(QWidget* mainForm, std::function<void(int)> refreshMenu, QWidget* mainMenu)
{
    Assert(FVeltaraServices == nullptr);
    auto* s = new TVeltaraServices(mainForm, std::move(refreshMenu), mainMenu);
    FVeltaraServices = s;
    // The counted reference keeps the instance alive until Free, whether or not a plug-in holds
    // one.
    VeltaraServicesHold() = TIntf<IMainFormService>(s);
    if (ServicePluginHost().Register)
        ServicePluginHost().Register(static_cast<IMainFormService*>(s), PluginInfo());
    return s;
}

void TVeltaraServices::Free()
{
    if (!FVeltaraServices)
        return;
    // The host lets go first, while the object still exists; the own reference goes last because
    // that may destroy it.
    if (ServicePluginHost().Unregister)
        ServicePluginHost().Unregister(PluginInfo().ID);
    FVeltaraServices = nullptr;
    VeltaraServicesHold().reset();
}

bool TVeltaraServices::QueryInterface(const TGUID& iid, void** obj)
{
    // Each interface is a separate base with its own address, so the pointer must be cast to
    // exactly the one asked for before it becomes a void pointer.
    void* answer = nullptr;
    if (iid == IID_IMainFormService)
        answer = static_cast<IMainFormService*>(this);
    else if (iid == IID_IMainMenuService)
        answer = static_cast<IMainMenuService*>(this);
    else if (iid == IID_IVeltaraService)
        answer = static_cast<IVeltaraService*>(this);
    if (!answer)
        return false;
    // The caller receives a counted reference and has to release it. For an unknown interface
    // nothing is counted and *obj stays untouched.
    _AddRef();
    *obj = answer;
    return true;
}

void TVeltaraServices::RefreshMainMenu()
{
    // The callback is optional; without one the request is ignored.
    if (FRefreshMenu)
        FRefreshMenu(std::numeric_limits<int32_t>::max());
}

int TVeltaraServices::RegisterCmdLineNotification(ICmdLineNotification* n) { return ServiceListAdd(FCmdLineNotifications, n); }
bool TVeltaraServices::UnregisterCmdLineNotification(ICmdLineNotification* n) { return ServiceListRemove(FCmdLineNotifications, n); }
int TVeltaraServices::RegisterPrintCopy(IPrintCopy* p) { return ServiceListAdd(FPrintCopies, p); }
bool TVeltaraServices::UnregisterPrintCopy(IPrintCopy* p) { return ServiceListRemove(FPrintCopies, p); }
int TVeltaraServices::RegisterPrintNotification(IPrintNotification* n) { return ServiceListAdd(FPrintNotifications, n); }
bool TVeltaraServices::UnregisterPrintNotification(IPrintNotification* n) { return ServiceListRemove(FPrintNotifications, n); }

void TVeltaraServices::RegisterOEMAction(IOEMAction* action)
{
    FOEMActions.emplace_back(action);
    FOEMNameList.Add(action->GetName());
}

bool TVeltaraServices::UnregisterOEMAction(IOEMAction* action)
{
    // The name leaves the list together with the action, which frees it for a later registration.
    const int i = FOEMNameList.IndexOf(action->GetName());
    if (i >= 0)
        FOEMNameList.Delete(i);
    return ServiceListRemove(FOEMActions, action);
}

bool TVeltaraServices::CmdLineNotification(const QString& OEMParam)
{
    // A copy: a notifier may unregister itself while it is asked.
    const auto list = FCmdLineNotifications;
    // The first notifier that answers true ends the round, so later ones never see the parameter.
    // False means that nobody took it.
    for (const auto& n : list)
        if (n->CmdLineNotification(OEMParam))
            return true;
    return false;
}

void TVeltaraServices::PrintInfoAfterDlg(bool MassPrint, void* PrintRoot, void* PrintInfo)
{
    // Copied for the same reason as above, but here there is no answer, so every notifier is told.
    const auto list = FPrintNotifications;
    for (const auto& n : list)
        n->PrintInfoAfterDlg(MassPrint, PrintRoot, PrintInfo);
}

bool TVeltaraServices::QueryPrintCopy(int& I, void* PrintRoot, void* PrintInfo)
{
    for (int j = std::max(I, 0); j < int(FPrintCopies.size()); ++j) {
        if (FPrintCopies[size_t(j)]->QueryPrintCopy(PrintRoot, PrintInfo)) {
            I = j + 1;
            return true;
        }
    }
    return false;
}

void TVeltaraServices::CopyPrinted(int I, void* PrintRoot, void* PrintInfo)
{
    if (I < 1 || I > int(FPrintCopies.size()))
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(I - 1));
    FPrintCopies[size_t(I - 1)]->CopyPrinted(PrintRoot, PrintInfo);
}

void TVeltaraServices::OEMAction(const QString& Name, const QString& Param)
{
    for (const auto& a : FOEMActions) {
        if (a->GetName() == Name) {
            // The extra reference keeps the action alive if it unregisters itself while it runs.
            // The return right after it matters too: the loop must not go on over a list that may
            // have changed.
            TIntf<IOEMAction> keep = a;
            keep->Execute(Name, Param);
            return;
        }
    }
}
