#pragma once
// The process-wide registry through which packages offer named operations (public functions)
// and menu actions to each other without compile-time references. Menu entries are QActions
// carrying their designed component name as objectName; a main menu is a QMenuBar or QMenu.

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QtGui/QAction>

#include <QtWidgets/QWidget>
class QTextStream;
class QFile;

enum TActionExLocationOption : uint8_t { loExact = 0, loBefore = 1, loAfter = 2, loLastChild = 3, loFirstChild = 4 };

// Param is read-only, Result is handed back by reference.
using TActionExFunction = std::function<void(const QVariantList& Param, QVariant& Result)>;

class TCustomActionExItm;
class TCustomActionListEx;
class TActionMgr;
class QMenu;

// Menu entries as the designed menu items: an entry sits in a menu widget (its parent) and may
// head a submenu. Shared by every package that places entries in the host's menus.
QWidget* MenuContainerOf(QAction* entry);
// The entry's submenu, created (owned by the entry's container) when it has none yet.
QMenu* MenuSubmenuOf(QAction* entry);
// Inserts entry into container at index (appends past the end).
void MenuInsertEntry(QWidget* container, int index, QAction* entry);

// Binds a menu entry to an action: the entry shows the action's caption, image, hint, shortcut
// and state and runs it; Release detaches it again, leaving what it took over.
class TMenuEntryLink {
public:
    TMenuEntryLink() = default;
    ~TMenuEntryLink() { Release(); }
    TMenuEntryLink(const TMenuEntryLink&) = delete;
    TMenuEntryLink& operator=(const TMenuEntryLink&) = delete;
    void Bind(QAction* entry, QAction* action);
    void Release();

private:
    std::vector<QMetaObject::Connection> m_links;
};

using TOnGetUserRights = std::function<void(TCustomActionExItm* Sender, QString& UserRights)>;

// Sorted, case-insensitive name list without duplicates that writes every change to the
// action log.
class TStringListLogged {
public:
    TStringListLogged();
    explicit TStringListLogged(bool ownsObjects);
    ~TStringListLogged();
    TStringListLogged(const TStringListLogged&) = delete;
    TStringListLogged& operator=(const TStringListLogged&) = delete;

    int Count() const { return int(m_items.size()); }
    const QString& Strings(int index) const;
    TCustomActionExItm* Objects(int index) const;
    int IndexOf(const QString& s) const;
    // Raises EListError on a name that is already present.
    int Add(const QString& s);
    int AddObject(const QString& s, TCustomActionExItm* obj);
    void PutObject(int index, TCustomActionExItm* obj);
    void Delete(int index);
    void Clear();
    void Assign(const TStringListLogged& other);

private:
    struct Entry {
        QString name;
        TCustomActionExItm* obj = nullptr;
    };
    // Position where s belongs and whether it is there already.
    std::pair<int, bool> find(const QString& s) const;
    void checkIndex(int index) const;
    int addEntry(const QString& s, TCustomActionExItm* obj);
    std::vector<Entry> m_items;
};

class TCustomActionExItm {
public:
    explicit TCustomActionExItm(TCustomActionListEx* parent);
    virtual ~TCustomActionExItm();
    TCustomActionExItm(const TCustomActionExItm&) = delete;
    TCustomActionExItm& operator=(const TCustomActionExItm&) = delete;

    QAction* Action() const { return FAction; }
    void SetAction(QAction* action);
    const QString& Location() const { return FLocation; }
    void SetLocation(const QString& v) { FLocation = v; }
    TActionExLocationOption LocationOption() const { return FLocationOption; }
    void SetLocationOption(TActionExLocationOption v) { FLocationOption = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& name);
    const QString& UserRights() const { return FUserRights; }
    void SetUserRights(const QString& v) { FUserRights = v; }
    const TActionExFunction& GetPublicFunction() const { return FPublicFunction; }
    void SetPublicFunction(TActionExFunction fn);
    // The rights of the menu command the public function stands for, as the host's menu keeps
    // them (its flags), and the command's name; the host checks them at every call.
    uint32_t MenueRechte() const { return FMenueRechte; }
    const QString& Menuebefehl() const { return FMenuebefehl; }
    void SetMenueRechte(const QString& menuebefehl, uint32_t rechte)
    {
        FMenuebefehl = menuebefehl;
        FMenueRechte = rechte;
    }
    // Whether the function changes data (a print or an export does not): a call handed over
    // from another program asks the user first when it does.
    bool AendertDaten() const { return FAendertDaten; }
    void SetAendertDaten(bool v) { FAendertDaten = v; }
    TCustomActionListEx* Parent() const { return FParent; }
    QAction* MenuItem() const { return FMenuItem; }

    bool CheckUserRights();
    QAction* FindOrCreateMenuItem();
    void UpdateMenuItem();
    void RemoveMenuItem();
    void intSetName(const QString& newName, bool force);
    virtual void Loaded();

private:

    QPointer<QAction> FAction;
    QString FLocation;
    TActionExLocationOption FLocationOption = loExact;
    QPointer<QAction> FMenuItem;
    QString FName;
    TCustomActionListEx* FParent;
    QPointer<QAction> FPrivateMenuItem;
    TActionExFunction FPublicFunction;
    QString FUserRights;
    QString fTmpName;
    QString FMenuebefehl;
    uint32_t FMenueRechte = 0;
    bool FAendertDaten = true;
    TMenuEntryLink m_link;
};

using TActionExItm = TCustomActionExItm;

class TCustomActionListEx : public QObject {
    Q_OBJECT
public:
    explicit TCustomActionListEx(QObject* owner = nullptr);
    ~TCustomActionListEx() override;

    // Items of the list (the designed collection), owned by the list.
    int Count() const { return int(FActions.size()); }
    TCustomActionExItm* Actions(int index) const { return FActions.at(size_t(index)).get(); }
    TCustomActionExItm* AddAction();
    void DeleteAction(int index);
    int IndexOfItem(const TCustomActionExItm* item) const;

    // Streaming from a stored form: while loading, names are held back until Loaded.
    void BeginLoading() { m_loading = true; }
    bool IsLoading() const { return m_loading; }
    void Loaded();

    TActionMgr* GetActionMgr() const { return FActionMgr; }
    QAction* FindOrCreateMenuItem(const QString& location) const;
    void UpdateAllMenuItems();
    void RemoveAllMenuItems();

    TOnGetUserRights OnGetUserRights;

private:
    friend class TActionMgr;
    friend class TCustomActionExItm;
    TActionMgr* FActionMgr = nullptr;
    std::vector<std::unique_ptr<TCustomActionExItm>> FActions;
    bool m_loading = false;
};

using TActionListEx = TCustomActionListEx;

class TActionMgr {
public:
    TActionMgr();
    ~TActionMgr();
    TActionMgr(const TActionMgr&) = delete;
    TActionMgr& operator=(const TActionMgr&) = delete;

    // Calls the public function registered under aName (case-insensitive). An unknown name or an
    // item without function calls nothing and returns an empty result.
    QVariant CallPublicFunction(const QString& aName, const QVariantList& Param = {});
    // The same for a call that comes from outside the program (command line, hand-over of a
    // second start, local listener, automation): the host's check runs first and raises when the
    // current user may not call the function.
    QVariant AufrufVonAussen(const QString& aName, const QVariantList& Param = {});
    // The check of such calls: the host (the program's start) sets it; it raises a refusal.
    // Unset, every call from outside is refused.
    using TAufrufPruefung = std::function<void(const TCustomActionExItm& item)>;
    static TAufrufPruefung& AufrufPruefung();
    TCustomActionExItm* FindActionByName(const QString& aName);

    void SetMainMenu(QWidget* menu);
    QWidget* GetMainMenu() const;
    TStringListLogged& GetQuickFindList() { return FQuickFindList; }
    const std::vector<TCustomActionListEx*>& GetActionListExList() const { return FActionListExList; }

    void RegisterActionListEx(TCustomActionListEx* value);
    void UnRegisterActionListEx(TCustomActionListEx* value);
    void AddToQuickfindList(TCustomActionListEx* list);
    void RemoveFromQuickFindList(TCustomActionListEx* list);
    void UpdateAllMenuItems();
    void RemoveAllMenuItems();
    QAction* FindOrCreateMenuItem(const QString& location) const;

    static void AddToLog(const QString& where, const QString& msg);
    static bool GetLogAktiv();
    // The program file whose name the ini file and the log file take (default: this program).
    static void SetProgramFile(const QString& fileName);

private:
    std::vector<TCustomActionListEx*> FActionListExList;
    QPointer<QWidget> FMainMenu;
    TStringListLogged FQuickFindList;
};

// The manager, created on first use.
TActionMgr* glbActionMgr();
