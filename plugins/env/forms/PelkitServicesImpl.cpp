#include "plugins/env/forms/PelkitServicesImpl.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccNotify.h"
#include "plugins/actions/ActionMgr.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

#include <dlfcn.h>

#include <algorithm>

namespace {

void collectForms(QWidget* w, std::vector<IFormBaseService*>& out)
{
    if (auto* form = dynamic_cast<IFormBaseService*>(w))
        out.push_back(form);
    for (QObject* child : w->children()) {
        if (auto* cw = qobject_cast<QWidget*>(child))
            collectForms(cw, out);
    }
}

QString entryName(const QAction* action)
{
    return QStringLiteral("miQKS") + action->objectName();
}

}  // namespace

TPelkitServices::TPelkitServices(IPluginEnvironment* pe) : TBasePlugin(pe)
{
    AddService(IID_IPelkitService);
    AddService(IID_IMenuService);
}

bool TPelkitServices::QueryInterface(const TGUID& iid, void** obj)
{
    return AnswerInterface(static_cast<IPelkitService*>(this), IID_IPelkitService, iid, obj)
        || AnswerInterface(static_cast<IMenuService*>(this), IID_IMenuService, iid, obj)
        || TBasePlugin::QueryInterface(iid, obj);
}

void* TPelkitServices::GetModuleHnd()
{
    // The environment package's own library, found through one of its functions.
    Dl_info info {};
    if (!dladdr(reinterpret_cast<void*>(&GetPluginEnvironment), &info) || !info.dli_fname)
        return nullptr;
    void* h = dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    if (h)
        dlclose(h);  // NOLOAD took a reference of its own
    return h;
}

std::vector<IFormBaseService*> TPelkitServices::OpenForms()
{
    std::vector<IFormBaseService*> forms;
    for (QWidget* top : QApplication::topLevelWidgets())
        collectForms(top, forms);
    return forms;
}

void TPelkitServices::Notification(IFormBaseService* form, TFormNotification operation)
{
    const std::vector<IFormBaseNotification*> listeners = FNotifiers;
    for (IFormBaseNotification* l : listeners)
        l->Notification(form, operation);
}

void TPelkitServices::RegisterFormBaseNotification(IFormBaseNotification* listener)
{
    for (IFormBaseService* form : OpenForms())
        listener->Notification(form, fnAlreadyExists);
    FNotifiers.push_back(listener);
}

bool TPelkitServices::UnregisterFormBaseNotification(IFormBaseNotification* listener)
{
    const auto it = std::find(FNotifiers.begin(), FNotifiers.end(), listener);
    if (it == FNotifiers.end())
        return false;
    for (IFormBaseService* form : OpenForms())
        listener->Notification(form, fnStillExists);
    FNotifiers.erase(std::find(FNotifiers.begin(), FNotifiers.end(), listener));
    return true;
}

void TPelkitServices::RegisterDBChangeNotification(const std::shared_ptr<IDBChangeNotification>& listener)
{
    GetDBChangeMgr()->AddInterface(listener, false, THooks::phNormal);
}

bool TPelkitServices::UnregisterDBChangeNotification(const std::shared_ptr<IDBChangeNotification>& listener)
{
    GetDBChangeMgr()->RemoveInterface(listener);
    return true;
}

void TPelkitServices::RegisterDBOperationNotification(const std::shared_ptr<IDBOperationNotification>& listener)
{
    GetDBOperationMgr()->AddInterface(listener, false, THooks::phNormal);
    const TDictList* dicts = Dictionaries();
    for (int i = 0; i < dicts->GetDictCount(); ++i)
        listener->Notification(doAlreadyOpen, dicts->GetDictionary(i));
}

bool TPelkitServices::UnregisterDBOperationNotification(const std::shared_ptr<IDBOperationNotification>& listener)
{
    const TDictList* dicts = Dictionaries();
    for (int i = 0; i < dicts->GetDictCount(); ++i)
        listener->Notification(doStillOpen, dicts->GetDictionary(i));
    GetDBOperationMgr()->RemoveInterface(listener);
    return true;
}

QAction* TPelkitServices::FindMenuItem(QWidget* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (QAction* a : root->actions()) {
        if (a->objectName() == name)
            return a;
        if (QMenu* sub = a->menu<QMenu*>()) {
            if (QAction* hit = FindMenuItem(sub, name))
                return hit;
        }
    }
    return nullptr;
}

void TPelkitServices::AddMenuItem(TMenuPos pos, QAction* item, QAction* newItem)
{
    if (pos == mpChild) {
        MenuSubmenuOf(item)->addAction(newItem);
        return;
    }
    QWidget* container = MenuContainerOf(item);
    if (!container)
        return;
    const int idx = int(container->actions().indexOf(item));
    MenuInsertEntry(container, pos == mpBefore ? idx : idx + 1, newItem);
}

void TPelkitServices::AddActionList(TMenuPos pos, QAction* item, const QList<QAction*>& list, int startIndex, QObject* owner)
{
    if (startIndex < 0 || startIndex >= list.size())
        return;
    const auto place = [&](QAction* action) {
        auto* entry = new QAction(owner);
        entry->setObjectName(entryName(action));
        // The link lives as long as the entry and goes with it.
        auto* link = new TMenuEntryLink;
        link->Bind(entry, action);
        QObject::connect(entry, &QObject::destroyed, [link] { delete link; });
        AddMenuItem(pos, item, entry);
    };
    if (pos == mpAfter) {
        // Taken from the last, each one lands directly after item: the entries end in list order.
        for (int i = int(list.size()) - 1; i >= startIndex; --i)
            place(list.at(i));
    } else {
        for (int i = startIndex; i < list.size(); ++i)
            place(list.at(i));
    }
}

void TPelkitServices::AddAction(TActionPos pos, QList<QAction*>& list, QAction* referenceAction, QAction* newAction)
{
    const int ref = int(list.indexOf(referenceAction));
    if (ref < 0)
        return;
    list.removeAll(newAction);
    const int at = int(list.indexOf(referenceAction)) + (pos == apAfter ? 1 : 0);
    list.insert(at, newAction);
    newAction->setProperty("category", referenceAction->property("category"));
}

void TPelkitServices::RemoveActionList(QAction* item, const QList<QAction*>& list)
{
    // Among the children of one entry the first match goes and that entry's search ends;
    // entries that do not match are searched in turn.
    const std::function<void(QWidget*, const QString&)> removeBelow = [&](QWidget* menu, const QString& name) {
        for (QAction* child : menu->actions()) {
            if (child->objectName() == name) {
                delete child;
                return;
            }
        }
        for (QAction* child : menu->actions()) {
            if (QMenu* sub = child->menu<QMenu*>())
                removeBelow(sub, name);
        }
    };
    QMenu* sub = item ? item->menu<QMenu*>() : nullptr;
    QWidget* start = sub ? static_cast<QWidget*>(sub) : (item ? MenuContainerOf(item) : nullptr);
    if (!start)
        return;
    for (QAction* action : list)
        removeBelow(start, entryName(action));
}
