#pragma once
// The services plug-in the environment package brings itself: listeners for form life-cycle
// events, record changes and database operations, and the placement of a plug-in's menu entries
// and actions in the host's menus.

#include "base/records/PelkitServicesIntf.h"
#include "plugins/env/PluginEnv.h"

#include <QtCore/QList>

#include <memory>
#include <vector>

class QAction;
class QObject;
class QWidget;

inline const TGUID IID_IPelkitService { "{92A7B426-E514-44CB-B21E-DE181E584803}" };
inline const TGUID IID_IMenuService { "{1094AB52-EE99-465C-9422-F3FABC15DE20}" };

class IPelkitService : public virtual IInterface {
public:
    virtual void RegisterFormBaseNotification(IFormBaseNotification* listener) = 0;
    virtual bool UnregisterFormBaseNotification(IFormBaseNotification* listener) = 0;
    virtual void RegisterDBChangeNotification(const std::shared_ptr<IDBChangeNotification>& listener) = 0;
    virtual bool UnregisterDBChangeNotification(const std::shared_ptr<IDBChangeNotification>& listener) = 0;
    virtual void RegisterDBOperationNotification(const std::shared_ptr<IDBOperationNotification>& listener) = 0;
    virtual bool UnregisterDBOperationNotification(const std::shared_ptr<IDBOperationNotification>& listener) = 0;
};

// Menus are menu widgets holding entries (QActions named by objectName); an action list is the
// ordered list of a plug-in's actions, their category in the property "category".
class IMenuService : public virtual IInterface {
public:
    virtual QAction* FindMenuItem(QWidget* root, const QString& name) = 0;
    virtual void AddMenuItem(TMenuPos pos, QAction* item, QAction* newItem) = 0;
    // Entries are created owned by owner, the owner of the action list.
    virtual void AddActionList(TMenuPos pos, QAction* item, const QList<QAction*>& list, int startIndex, QObject* owner) = 0;
    virtual void AddAction(TActionPos pos, QList<QAction*>& list, QAction* referenceAction, QAction* newAction) = 0;
    virtual void RemoveActionList(QAction* item, const QList<QAction*>& list) = 0;
};

class TPelkitServices : public TBasePlugin, public IFormBaseNotification, public IPelkitService, public IMenuService {
public:
    explicit TPelkitServices(IPluginEnvironment* pe);

    bool QueryInterface(const TGUID& iid, void** obj) override;
    TGUID GetID() override { return IID_IPelkitService; }
    QString GetName() override { return QStringLiteral("Pelkit.Services"); }
    QString GetDescription() override { return QStringLiteral("Pelkit Erweiterungsmoduldienste"); }
    TLoadPhase GetLoadPhase() override { return lpEarly; }
    bool GetIsCritical() override { return true; }
    void* GetModuleHnd() override;
    QString GetIconResName() override { return QStringLiteral("icoPelkitPlugin"); }

    // IFormBaseNotification: every form event of the process passes through here.
    void Notification(IFormBaseService* form, TFormNotification operation) override;
    using TBasePlugin::Notification;

    void RegisterFormBaseNotification(IFormBaseNotification* listener) override;
    bool UnregisterFormBaseNotification(IFormBaseNotification* listener) override;
    void RegisterDBChangeNotification(const std::shared_ptr<IDBChangeNotification>& listener) override;
    bool UnregisterDBChangeNotification(const std::shared_ptr<IDBChangeNotification>& listener) override;
    void RegisterDBOperationNotification(const std::shared_ptr<IDBOperationNotification>& listener) override;
    bool UnregisterDBOperationNotification(const std::shared_ptr<IDBOperationNotification>& listener) override;

    QAction* FindMenuItem(QWidget* root, const QString& name) override;
    void AddMenuItem(TMenuPos pos, QAction* item, QAction* newItem) override;
    void AddActionList(TMenuPos pos, QAction* item, const QList<QAction*>& list, int startIndex, QObject* owner) override;
    void AddAction(TActionPos pos, QList<QAction*>& list, QAction* referenceAction, QAction* newAction) override;
    void RemoveActionList(QAction* item, const QList<QAction*>& list) override;

    // The open forms of the process that offer the form service, top-level windows first, each
    // followed by the forms inside it in creation order.
    static std::vector<IFormBaseService*> OpenForms();

private:
    std::vector<IFormBaseNotification*> FNotifiers;
};
