/*
 * Keeps lists of named actions, shows them as entries of a main menu and calls their functions by
 * name. A list registers with the one manager, which holds a sorted index from names to items. For
 * the menu, an item looks up its location by object name, reuses or creates an entry there and
 * links it to its QAction. The index points to items it does not keep alive, so they leave it
 * before their list frees them.
 */
#include "plugins/actions/ActionMgr.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <algorithm>

namespace {

// Shared by the static logging methods and kept apart from the manager, because lines are written
// while it is being built and destroyed.
struct LogState {
    std::unique_ptr<QFile> file;
    // Writes into file; declared after it, the stream is destroyed first.
    std::unique_ptr<QTextStream> writer;
    int aktiv = 0;  // 0: not read yet
    QString programFile;
};

LogState& logState()
{
    static LogState s;
    return s;
}

// Path without the last suffix, to which callers add their own: /opt/app/tool.exe gives
// /opt/app/tool, and tool.v2.exe gives tool.v2 in the same folder.
QString programBase()
{
    QString f = logState().programFile;
    if (f.isEmpty())
        f = QCoreApplication::applicationFilePath();
    const QFileInfo fi(f);
    return fi.path() + u'/' + fi.completeBaseName();
}

std::unique_ptr<TActionMgr>& mgrHolder()
{
    // The log outlives the manager, whose destructor still writes to it.
    static LogState& log = logState();
    (void)log;
    static std::unique_ptr<TActionMgr> mgr;
    return mgr;
}

// The one order of the name index. Insertion and binary search both depend on it; folding makes
// Open and OPEN the same name.
int compareNames(const QString& a, const QString& b)
{
    return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

// Exposes whether anybody handles an action's trigger: an action without a handler only heads a
// submenu.
struct ActionPeek : QAction {
    // receivers is protected in QObject; naming it through a derived class yields a member pointer
    // usable on a QAction. TMenuEntryLink does not add to the count, as it listens to the action's
    // changed signal.
    static bool hasExecuteHandler(const QAction* a)
    {
        return (a->*(&ActionPeek::receivers))(SIGNAL(triggered(bool))) > 0;
    }
};

// The location walk: an entry's whole subtree before the entry itself.
QAction* findBelow(QWidget* container, const QString& location)
{
    // With Open inside File, Open is tested before File, so the deeper of two equal names wins
    // there. Names compare exactly, including case.
    for (QAction* a : container->actions()) {
        if (QMenu* sub = a->menu<QMenu*>()) {
            if (QAction* hit = findBelow(sub, location))
                return hit;
        }
        if (a->objectName() == location)
            return a;
    }
    return nullptr;
}

}  // namespace

QWidget* MenuContainerOf(QAction* entry)
{
    for (QObject* o : entry->associatedObjects()) {
        if (qobject_cast<QMenu*>(o) || qobject_cast<QMenuBar*>(o))
            return static_cast<QWidget*>(o);
    }
    return nullptr;
}

QMenu* MenuSubmenuOf(QAction* entry)
{
    QMenu* sub = entry->menu<QMenu*>();
    if (!sub) {
        sub = new QMenu(entry->text(), MenuContainerOf(entry));
        entry->setMenu(sub);
    }
    return sub;
}

void MenuInsertEntry(QWidget* container, int index, QAction* entry)
{
    const QList<QAction*> list = container->actions();
    // A null position makes insertAction append. With three entries, index 1 inserts before the
    // second, while 3 or -1 appends.
    container->insertAction(index >= 0 && index < list.size() ? list.at(index) : nullptr, entry);
}

void TMenuEntryLink::Bind(QAction* entry, QAction* action)
{
    // Without this a second Bind would keep the old connections, and one click would trigger the
    // action twice.
    Release();
    const auto copy = [entry, action] {
        entry->setText(action->text());
        entry->setIcon(action->icon());
        entry->setToolTip(action->toolTip());
        entry->setStatusTip(action->statusTip());
        entry->setShortcuts(action->shortcuts());
        entry->setCheckable(action->isCheckable());
        entry->setChecked(action->isChecked());
        entry->setEnabled(action->isEnabled());
        entry->setVisible(action->isVisible());
    };
    copy();
    // Sender and context object are the two ends, so Qt drops the connection when either is
    // destroyed and the captured pointers are not used afterwards.
    m_links.push_back(QObject::connect(action, &QAction::changed, entry, copy));
    m_links.push_back(QObject::connect(entry, &QAction::triggered, action, [action] { action->trigger(); }));
}

void TMenuEntryLink::Release()
{
    for (const auto& c : m_links)
        QObject::disconnect(c);
    m_links.clear();
}

// ---------------------------------------------------------------- TStringListLogged

TStringListLogged::TStringListLogged()
{
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Create"));
}

TStringListLogged::TStringListLogged(bool)
{
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Create OwnsObjects"));
}

TStringListLogged::~TStringListLogged()
{
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Destroy"));
}

void TStringListLogged::checkIndex(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
}

const QString& TStringListLogged::Strings(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].name;
}

TCustomActionExItm* TStringListLogged::Objects(int index) const
{
    checkIndex(index);
    return m_items[size_t(index)].obj;
}

// Gives the position of s or, with false, the place where inserting it keeps the order. In a list
// of Copy and Paste, Open yields 1 and false.
std::pair<int, bool> TStringListLogged::find(const QString& s) const
{
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), s,
        [](const Entry& e, const QString& key) { return compareNames(e.name, key) < 0; });
    const bool found = it != m_items.end() && compareNames(it->name, s) == 0;
    return { int(it - m_items.begin()), found };
}

int TStringListLogged::IndexOf(const QString& s) const
{
    const auto [pos, found] = find(s);
    return found ? pos : -1;
}

// Adding OPEN beside Open throws and changes nothing. An insertion shifts the entries behind it,
// so an index is good only until the next change.
int TStringListLogged::addEntry(const QString& s, TCustomActionExItm* obj)
{
    const auto [pos, found] = find(s);
    if (found)
        throw EListError(QStringLiteral("Stringliste lässt keine Duplikate zu"));
    m_items.insert(m_items.begin() + pos, Entry { s, obj });
    return pos;
}

int TStringListLogged::Add(const QString& s)
{
    const int r = addEntry(s, nullptr);
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Add ") + s);
    return r;
}

int TStringListLogged::AddObject(const QString& s, TCustomActionExItm* obj)
{
    const int r = addEntry(s, obj);
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("AddObject ") + s);
    return r;
}

void TStringListLogged::PutObject(int index, TCustomActionExItm* obj)
{
    checkIndex(index);
    m_items[size_t(index)].obj = obj;
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("PutObject"));
}

void TStringListLogged::Delete(int index)
{
    checkIndex(index);
    m_items.erase(m_items.begin() + index);
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Delete"));
}

void TStringListLogged::Clear()
{
    m_items.clear();
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Clear"));
}

void TStringListLogged::Assign(const TStringListLogged& other)
{
    if (&other != this)
        m_items = other.m_items;
    TActionMgr::AddToLog(QStringLiteral("TStringListLogged"), QStringLiteral("Assign"));
}

// ---------------------------------------------------------------- TCustomActionExItm

TCustomActionExItm::TCustomActionExItm(TCustomActionListEx* parent) : FParent(parent) { }

TCustomActionExItm::~TCustomActionExItm()
{
    RemoveMenuItem();
}

// Leaves the menu alone; an existing entry stays linked to the old action until UpdateMenuItem
// binds it again.
void TCustomActionExItm::SetAction(QAction* action)
{
    if (FAction == action)
        return;
    // The guarded pointer forgets an action that is destroyed elsewhere.
    FAction = action;
}

// While the list loads, the name is only parked, since the function and rights that decide on
// registration may not be set yet. Loaded applies it.
void TCustomActionExItm::SetName(const QString& name)
{
    if (FParent && FParent->IsLoading())
        fTmpName = name;
    else
        intSetName(name, false);
}

void TCustomActionExItm::SetPublicFunction(TActionExFunction fn)
{
    FPublicFunction = std::move(fn);
    // Forced although the name is the same: being in the index depends on having a function, so
    // setting one can enter the item and clearing it takes it out.
    intSetName(FName, true);
}

void TCustomActionExItm::Loaded()
{
    if (!fTmpName.isEmpty()) {
        intSetName(fTmpName, false);
        fTmpName.clear();
    }
}

// Moves the item's index entry from the old name to the new one, provided it has a function and
// the rights. newName must not belong to another indexed item, because AddObject throws on
// duplicates.
void TCustomActionExItm::intSetName(const QString& newName, bool force)
{
    const QString where = QStringLiteral("intSetName");
    if ((newName != FName || force) && FParent && FParent->FActionMgr) {
        TStringListLogged& quick = FParent->FActionMgr->GetQuickFindList();
        TActionMgr::AddToLog(where, QStringLiteral("Replace ") + FName + QStringLiteral(" with ") + newName);
        if (!FName.isEmpty()) {
            // Only this item's own entry: another item of the same name keeps its registration.
            const int idx = quick.IndexOf(FName);
            if (idx >= 0 && quick.Objects(idx) == this) {
                TActionMgr::AddToLog(where, QStringLiteral("Remove ") + FName + u' ' + QString::number(idx));
                quick.Delete(idx);
            }
        }
        if (!newName.isEmpty() && FPublicFunction && CheckUserRights()) {
            quick.AddObject(newName, this);
            TActionMgr::AddToLog(where, QStringLiteral("Add ") + newName + u' ' + QString::number(quick.Count() - 1));
        }
    }
    FName = newName;
}

// Each character of FUserRights is one required right. Needing AB, a grant of ABC passes and AC
// fails; without a handler the grant stays empty, so any requirement fails.
bool TCustomActionExItm::CheckUserRights()
{
    if (FUserRights.isEmpty())
        return true;
    QString granted;
    if (FParent && FParent->OnGetUserRights)
        FParent->OnGetUserRights(this, granted);
    TActionMgr::AddToLog(QStringLiteral("CheckUserRights"), FUserRights + u' ' + granted);
    return std::all_of(FUserRights.begin(), FUserRights.end(), [&](QChar c) { return granted.contains(c); });
}

// Needs a manager, a main menu and an existing location, otherwise it throws. A found entry also
// proves that FParent is set.
QAction* TCustomActionExItm::FindOrCreateMenuItem()
{
    QAction* found = FParent ? FParent->FindOrCreateMenuItem(FLocation) : nullptr;
    if (!found)
        throw Exception(QStringLiteral("Position ") + FLocation + QStringLiteral(" nicht gefunden!"));
    // A reused entry is not put in FPrivateMenuItem, so RemoveMenuItem hides it but does not
    // delete it.
    if (FLocationOption == loExact)
        return found;
    auto* entry = new QAction(found->parent());
    entry->setObjectName(FName);
    FPrivateMenuItem = entry;
    QWidget* root = FParent->FActionMgr ? FParent->FActionMgr->GetMainMenu() : nullptr;
    switch (FLocationOption) {
    case loBefore:
    case loAfter: {
        QWidget* container = MenuContainerOf(found);
        if (!container)
            container = root;
        const int idx = int(container->actions().indexOf(found));
        // With found at index 2, before inserts at 2 and pushes it to 3, while after inserts at 3.
        MenuInsertEntry(container, FLocationOption == loBefore ? idx : idx + 1, entry);
        break;
    }
    default:
        // Both child options append: the first-child option never inserted at the front.
        MenuSubmenuOf(found)->addAction(entry);
        break;
    }
    return entry;
}

void TCustomActionExItm::UpdateMenuItem()
{
    if (!FAction || !CheckUserRights())
        return;
    if (!FMenuItem)
        FMenuItem = FindOrCreateMenuItem();
    m_link.Bind(FMenuItem, FAction);
    if (!ActionPeek::hasExecuteHandler(FAction)) {
        // A submenu head keeps caption, image and hint but no longer follows the action.
        m_link.Release();
        FMenuItem->setVisible(true);
        FMenuItem->setEnabled(true);
    }
}

// A reused entry is disabled and hidden but stays in the menu; an own one is deleted and so
// vanishes from it. Both pointers end up null, so a second call does nothing.
void TCustomActionExItm::RemoveMenuItem()
{
    if (!FMenuItem) {
        delete FPrivateMenuItem.data();
        return;
    }
    FMenuItem->setEnabled(false);
    FMenuItem->setVisible(false);
    m_link.Release();
    FMenuItem = nullptr;
    delete FPrivateMenuItem.data();
}

// ---------------------------------------------------------------- TCustomActionListEx

TCustomActionListEx::TCustomActionListEx(QObject* owner) : QObject(owner)
{
    glbActionMgr()->RegisterActionListEx(this);
}

TCustomActionListEx::~TCustomActionListEx()
{
    // Null when the manager was destroyed first. Unregistering must come before the items are
    // freed, as the index points to them.
    if (FActionMgr)
        FActionMgr->UnRegisterActionListEx(this);
    FActions.clear();
}

// The list owns the item. Its address stays valid while the vector grows, because only the
// unique_ptr moves.
TCustomActionExItm* TCustomActionListEx::AddAction()
{
    FActions.push_back(std::make_unique<TCustomActionExItm>(this));
    return FActions.back().get();
}

// The index entry goes first, since erase frees the item and would leave a dead pointer there.
// Later items move down by one.
void TCustomActionListEx::DeleteAction(int index)
{
    if (index < 0 || index >= Count())
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    TCustomActionExItm* item = Actions(index);
    if (FActionMgr) {
        TStringListLogged& quick = FActionMgr->GetQuickFindList();
        const int idx = quick.IndexOf(item->Name());
        if (idx >= 0 && quick.Objects(idx) == item)
            quick.Delete(idx);
    }
    FActions.erase(FActions.begin() + index);
}

int TCustomActionListEx::IndexOfItem(const TCustomActionExItm* item) const
{
    for (int i = 0; i < Count(); ++i) {
        if (Actions(i) == item)
            return i;
    }
    return -1;
}

void TCustomActionListEx::Loaded()
{
    m_loading = false;
    for (auto& item : FActions)
        item->Loaded();
}

QAction* TCustomActionListEx::FindOrCreateMenuItem(const QString& location) const
{
    return FActionMgr ? FActionMgr->FindOrCreateMenuItem(location) : nullptr;
}

void TCustomActionListEx::UpdateAllMenuItems()
{
    for (auto& item : FActions)
        item->UpdateMenuItem();
}

// Backwards, because an item may have been placed under or beside the entry of an earlier one.
void TCustomActionListEx::RemoveAllMenuItems()
{
    for (auto it = FActions.rbegin(); it != FActions.rend(); ++it)
        (*it)->RemoveMenuItem();
}

// ---------------------------------------------------------------- TActionMgr

TActionMgr::TActionMgr()
{
    AddToLog(QStringLiteral("TActionMgr"), QStringLiteral("Create"));
}

TActionMgr::~TActionMgr()
{
    AddToLog(QStringLiteral("TActionMgr"), QStringLiteral("Destroy"));
    // Lists may outlive the manager; the null tells their destructors not to unregister.
    for (TCustomActionListEx* list : FActionListExList)
        list->FActionMgr = nullptr;
    LogState& s = logState();
    // The stream goes before the file it writes to. A later AddToLog opens the log again and
    // appends.
    s.writer.reset();
    s.file.reset();
}

TActionMgr* glbActionMgr()
{
    auto& m = mgrHolder();
    if (!m)
        m = std::make_unique<TActionMgr>();
    return m.get();
}

void TActionMgr::RegisterActionListEx(TCustomActionListEx* value)
{
    value->FActionMgr = this;
    FActionListExList.push_back(value);
    AddToQuickfindList(value);
}

void TActionMgr::UnRegisterActionListEx(TCustomActionListEx* value)
{
    RemoveFromQuickFindList(value);
    value->RemoveAllMenuItems();
    value->FActionMgr = nullptr;
    std::erase(FActionListExList, value);
}

void TActionMgr::AddToQuickfindList(TCustomActionListEx* list)
{
    const QString where = QStringLiteral("AddToQuickfindList");
    for (auto& item : list->FActions) {
        if (item->CheckUserRights()) {
            FQuickFindList.AddObject(item->Name(), item.get());
            AddToLog(where, QStringLiteral("Add ") + QString::number(FQuickFindList.Count() - 1) + u' ' + item->Name());
        } else {
            AddToLog(where, QStringLiteral("not Add ") + item->Name());
        }
    }
}

void TActionMgr::RemoveFromQuickFindList(TCustomActionListEx* list)
{
    const QString where = QStringLiteral("RemoveFromQuickFindList");
    for (auto& item : list->FActions) {
        const int idx = FQuickFindList.IndexOf(item->Name());
        if (idx >= 0) {
            AddToLog(where, QStringLiteral("Remove ") + QString::number(idx) + u' ' + item->Name());
            FQuickFindList.Delete(idx);
        } else {
            AddToLog(where, QStringLiteral("not Remove ") + item->Name());
        }
    }
}

TCustomActionExItm* TActionMgr::FindActionByName(const QString& aName)
{
    const int idx = FQuickFindList.IndexOf(aName);
    if (idx < 0) {
        AddToLog(QStringLiteral("FindActionByName nOK"), aName);
        return nullptr;
    }
    AddToLog(QStringLiteral("FindActionByName OK"), aName);
    return FQuickFindList.Objects(idx);
}

QVariant TActionMgr::CallPublicFunction(const QString& aName, const QVariantList& Param)
{
    TCustomActionExItm* item = FindActionByName(aName);
    QVariant result;
    if (!item || !item->GetPublicFunction())
        return result;
    // Copy: the function may rename or free its own item.
    const TActionExFunction fn = item->GetPublicFunction();
    fn(Param, result);
    return result;
}

// Needs an installed check. What the check returns is not used, so it refuses by throwing. An
// unknown name yields an invalid QVariant before the check is consulted.
QVariant TActionMgr::AufrufVonAussen(const QString& aName, const QVariantList& Param)
{
    TCustomActionExItm* item = FindActionByName(aName);
    if (!item || !item->GetPublicFunction())
        return QVariant();
    if (!AufrufPruefung())
        throw Exception(QStringLiteral("Die Funktion \"%1\" kann von außen nicht aufgerufen werden.").arg(aName));
    AufrufPruefung()(*item);
    return CallPublicFunction(aName, Param);
}

TActionMgr::TAufrufPruefung& TActionMgr::AufrufPruefung()
{
    static TAufrufPruefung pruefung;
    return pruefung;
}

void TActionMgr::SetMainMenu(QWidget* menu)
{
    if (FMainMenu)
        RemoveAllMenuItems();
    FMainMenu = menu;
    if (menu)
        UpdateAllMenuItems();
}

void TActionMgr::UpdateAllMenuItems()
{
    for (TCustomActionListEx* list : FActionListExList)
        list->UpdateAllMenuItems();
}

void TActionMgr::RemoveAllMenuItems()
{
    for (TCustomActionListEx* list : FActionListExList)
        list->RemoveAllMenuItems();
}

// Only searches, and gives null without a main menu; new entries are made by the item's method of
// the same name.
QAction* TActionMgr::FindOrCreateMenuItem(const QString& location) const
{
    if (!FMainMenu)
        return nullptr;
    return findBelow(FMainMenu, location);
}

// Drops the open log and the cached switch, so the next AddToLog reads the ini file of the new
// program name and writes beside it.
void TActionMgr::SetProgramFile(const QString& fileName)
{
    LogState& s = logState();
    s.writer.reset();
    s.file.reset();
    s.aktiv = 0;
    s.programFile = fileName;
}

bool TActionMgr::GetLogAktiv()
{
    LogState& s = logState();
    if (s.programFile.isEmpty() && !QCoreApplication::instance())
        return false;  // no program to name the files after (the last lines at process end)
    if (s.aktiv == 0) {
        const TIniFile ini(programBase() + QStringLiteral(".ini"));
        s.aktiv = ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("ActionLog"), -1);
    }
    return s.aktiv == 1;
}

// The file is opened on first use. If that fails, the line is dropped silently and the next call
// tries again.
void TActionMgr::AddToLog(const QString& where, const QString& msg)
{
    if (!GetLogAktiv())
        return;
    LogState& s = logState();
    if (!s.writer) {
        s.file = std::make_unique<QFile>(programBase() + QStringLiteral(".action.log"));
        if (!s.file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            s.file.reset();
            return;
        }
        s.writer = std::make_unique<QTextStream>(s.file.get());
    }
    *s.writer << QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) << u' ' << where
              << QStringLiteral(" - ") << msg << u'\n';
    // Hands each line to the system at once, so lines already written survive a crash of the
    // program.
    s.writer->flush();
}

QWidget* TActionMgr::GetMainMenu() const
{
    return FMainMenu.data();
}
