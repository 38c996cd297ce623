/*
 * Lets restrictions be assigned to controls, menu items and actions directly in a running form.
 * SysCommand switches the mode: SwitchOn records the form and its named controls, makes them
 * usable and lays overlays over the controls, and an application-wide event filter turns left
 * clicks into status changes. Menu items and actions are edited through a tool window, where a
 * restriction is held as a colour and read back from it. SwitchOff clears the form's stored
 * rights, writes the new set through RightsMgr and restores the recorded state. fSecurityControls
 * links these steps, with the form's own entry at the front.
 */
#include "base/forms/Security.h"

#include "base/forms/CCtrlsColors.h"
#include "base/forms/FBase.h"
#include "base/forms/FPopupMenuEd.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

std::function<void(TFormBase* form)> RightsUserBrowser;
std::function<QColor(TRightRestriction)> SecurityStyleColor;
std::function<QPixmap(TRightRestriction)> SecurityOverlayPicture;

QColor RestrictionColor(TRightRestriction r)
{
    if (SecurityStyleColor)
        return SecurityStyleColor(r);
    switch (r) {
    case crDisabled: return ColorToQColor(clSecDisabled());
    case crHidden: return ColorToQColor(clSecHidden());
    case crNone: break;
    }
    return ColorToQColor(clSecEnabled());
}

// The inverse of RestrictionColor, used to read edited colours back. The three colours must
// differ: if disabled and hidden were equal, hidden would read back as crDisabled. A colour
// matching neither counts as crNone.
TRightRestriction RestrictionOfColor(const QColor& c)
{
    if (c == RestrictionColor(crDisabled))
        return crDisabled;
    if (c == RestrictionColor(crHidden))
        return crHidden;
    return crNone;
}

namespace {

// Panels, pages and page controls: clicks act (so pages can be switched) and no right is stored.
bool IsPanelLike(QWidget* w)
{
    if (qobject_cast<QTabWidget*>(w) || qobject_cast<QTabBar*>(w) || qobject_cast<QStackedWidget*>(w))
        return true;
    if (w->parentWidget() && qobject_cast<QStackedWidget*>(w->parentWidget()))
        return true;  // a tab sheet
    // The comparison is exact, so a subclass with its own meta-object does not count as a panel,
    // while one declared without Q_OBJECT reports its base's and does.
    const QMetaObject* m = w->metaObject();
    return m == &QWidget::staticMetaObject || m == &QFrame::staticMetaObject;
}

bool IsGraphicControl(QWidget* w)
{
    // Labels get no entry of their own; the entry of their parent control tracks them.
    return qobject_cast<QLabel*>(w) != nullptr;
}

bool HasAction(QWidget* w)
{
    if (auto* tb = qobject_cast<QToolButton*>(w); tb && tb->defaultAction())
        return true;
    return w->property("Action").value<QObject*>() != nullptr;
}

// A designed name: Qt's own inner widgets are not components of the form.
bool IsNamed(const QObject* o)
{
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

QObject* MenuItemComponent(QAction* item)
{
    // A submenu's entry may have no name while the menu does, so the menu then stands for it when
    // rights are read and stored.
    if (item->objectName().isEmpty() && item->menu())
        return item->menu();
    return item;
}

// Overlay drawn over a control in the mode: the restriction picture tiled over the whole
// control, the action marker, and a line through each marked label.
class TSecurityOverlay : public QWidget {
public:
    TSecurityOverlay(QWidget* control) : QWidget(control)
    {
        // Clicks must reach the control beneath, whose events the filter evaluates.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(control->rect());
        raise();
        show();
    }
    bool paintStatus = true;
    bool hasAction = false;
    TRightRestriction status = crNone;
    QList<QPointer<QWidget>> marked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        for (const auto& g : marked) {
            if (!g)
                continue;
            // A label and the overlay share the same parent, so the geometry is already in overlay
            // coordinates.
            const QRect r = g->geometry();
            const int y = r.top() + r.height() / 2;
            p.setPen(Qt::black);
            p.drawLine(r.left(), y, r.right(), y);
        }
        // The label lines come before this test because panels show them while painting no status
        // of their own.
        if (!paintStatus)
            return;
        if (!(hasAction && status == crNone)) {
            const QPixmap picture = SecurityOverlayPicture ? SecurityOverlayPicture(status) : QPixmap();
            if (!picture.isNull()) {
                p.drawTiledPixmap(rect(), picture);
            } else {
                QColor c = RestrictionColor(status);
                c.setAlpha(70);
                p.fillRect(rect(), QBrush(c, Qt::BDiagPattern));
            }
        }
        if (hasAction) {
            const QString text = QStringLiteral("Aktion");
            p.setPen(Qt::red);
            if (p.fontMetrics().horizontalAdvance(text) < width()) {
                p.drawText(QPoint(2, p.fontMetrics().ascent()), text);
            } else {
                p.drawLine(0, 0, width() - 1, height() - 1);
                p.drawLine(0, height() - 1, width() - 1, 0);
            }
        }
    }
};

struct TGraphControlInfo {
    QPointer<QWidget> fControl;
    bool fVisible;
    bool fEnabled;
};

} // namespace

// One recorded control with its state from before the mode and the restriction being edited. The
// pointers are guarded because controls can be freed while the mode is on.
struct TSecurity::TSecurityControl {
    QPointer<QWidget> fControl;
    bool fVisible = true;
    bool fEnabled = true;
    TRightRestriction fSecStatus = crNone;
    QList<QPointer<QWidget>> fGraphicControls;      // marked hidden
    std::vector<TGraphControlInfo> fGraphControlInfos;
    QPointer<TSecurityOverlay> overlay;
    bool isForm = false;
};

// ---------------------------------------------------------------- menu items and actions

TPopupMenuItemInfo::TPopupMenuItemInfo(TFormBase* form, QAction* item) : FMenuItem(item)
{
    // The colour is the edited value: it starts from the stored right and AddRightRestrictions
    // converts it back.
    FColor = RestrictionColor(form->QueryRight(MenuItemComponent(item)));
    if (item->menu())
        FSubitemInfos = std::make_unique<TPopupMenuItemInfos>(form, item->menu());
}

TPopupMenuItemInfo::~TPopupMenuItemInfo() = default;

TPopupMenuItemInfos::TPopupMenuItemInfos(TFormBase* form, QMenu* menu) : fForm(form)
{
    for (QAction* item : menu->actions())
        Add(item);
}

void TPopupMenuItemInfos::Add(QAction* item)
{
    // Skipping an entry also skips its submenu, because the nested infos are built by the entry's
    // constructor.
    if (item->isSeparator() || item->text() == QLatin1String("-") || !IsNamed(MenuItemComponent(item)))
        return;
    // an item that stands for an action of an action list follows the action's right
    if (!item->menu() && !qobject_cast<QMenu*>(item->parent()))
        return;
    FPMIInfos.push_back(std::make_unique<TPopupMenuItemInfo>(fForm, item));
}

void TPopupMenuItemInfos::AddRightRestrictions()
{
    for (auto& info : FPMIInfos) {
        const TRightRestriction r = RestrictionOfColor(info->FColor);
        // Unrestricted entries are not stored; the earlier ClearRights has already removed an old
        // restriction.
        if (r != crNone && RightsMgr && info->MenuItem())
            RightsMgr->AddRight(fForm, MenuItemComponent(info->MenuItem()), r);
        if (info->SubitemInfos())
            info->SubitemInfos()->AddRightRestrictions();
    }
}

TActionInfo::TActionInfo(TFormBase* form, QAction* action) : FAction(action)
{
    FColor = RestrictionColor(form->QueryRight(action));
}

namespace {
QPushButton* NewToolButton(QWidget* toolWindow, QPoint& point, const QString& caption)
{
    auto* b = new QPushButton(caption, toolWindow);
    b->setGeometry(2, point.y(), 180, b->sizeHint().height());
    b->show();
    // The caller's point moves down: from y 2 a button 25 high leaves it at 28.
    point.setY(point.y() + b->height() + 1);
    return b;
}

template <class Viewer>
void ShowViewerAt(QPushButton* button, Viewer* viewer)
{
    // Frees the viewer after the modal run, also when loading or showing throws.
    std::unique_ptr<Viewer> owner(viewer);
    viewer->ForceBounds(QRect(button->mapToGlobal(QPoint(0, 0)), viewer->BoundsRect().size()), false);
    viewer->Load();
    viewer->ShowModal();
}
} // namespace

TMenuButton::TMenuButton(QWidget* toolWindow, QPoint& point, QMenu* menu, TFormBase* securityOwner)
    : QObject(toolWindow), FMenu(menu), fOwner(securityOwner)
{
    // Being a child of the tool window, this object is found there by MenuButtons() and freed with
    // it.
    FButton = NewToolButton(toolWindow, point, QStringLiteral("Menüeinträge / ") + menu->objectName());
    FMenuItemInfos = std::make_unique<TPopupMenuItemInfos>(securityOwner, menu);
    securityOwner->ConnectGuarded(FButton, &QPushButton::clicked, [this] { Click(); });
}

QMenu* TMenuButton::Menu() const
{
    return FMenu.data();
}

void TMenuButton::Click()
{
    auto* viewer = TFormBase::CreateForm<TfmPopupMenuEd>();
    // The viewer receives the button's own list, not a copy, so colours changed there outlast the
    // viewer and are stored when the mode ends.
    viewer->MenuItemInfos = FMenuItemInfos.get();
    viewer->Menu = FMenu;
    ShowViewerAt(FButton, viewer);
}

TActionListButton::TActionListButton(QWidget* toolWindow, QPoint& point, QObject* actionList, TFormBase* securityOwner)
    : QObject(toolWindow), FActionList(actionList), FSecurityOwner(securityOwner)
{
    FButton = NewToolButton(toolWindow, point, QStringLiteral("Aktionen / ") + actionList->objectName());
    for (QAction* a : actionList->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly))
        FActionInfos.push_back(std::make_unique<TActionInfo>(securityOwner, a));
    securityOwner->ConnectGuarded(FButton, &QPushButton::clicked, [this] { Click(); });
}

void TActionListButton::Click()
{
    auto* viewer = TFormBase::CreateForm<TfmActionListEd>();
    viewer->ActionInfos = &FActionInfos;
    ShowViewerAt(FButton, viewer);
}

void TActionListButton::AddRightRestrictions()
{
    for (auto& info : FActionInfos) {
        const TRightRestriction r = RestrictionOfColor(info->FColor);
        if (r != crNone && RightsMgr && info->Action())
            RightsMgr->AddRight(FSecurityOwner, info->Action(), r);
    }
}

// ---------------------------------------------------------------- the component

TSecurity::TSecurity(TFormBase* owner) : QObject(owner), fForm(owner)
{
    setObjectName(QStringLiteral("Security"));
}

TSecurity::~TSecurity() = default;

QAction* TSecurity::MenuCommand(int command) const
{
    for (QAction* a : fForm->SystemMenu()->actions()) {
        // An entry without data reads as 0, so commands must not be 0.
        if (a->data().toInt() == command)
            return a;
    }
    return nullptr;
}

bool TSecurity::SysCommand(int command)
{
    if (!fHooked)
        return false;
    switch (command) {
    case SC_RIGHTS_MODE:
        if (fInSecurityMode)
            SwitchOff(false);
        else
            SwitchOn();
        return true;
    case SC_RIGHTS_USERS:
        if (RightsUserBrowser)
            RightsUserBrowser(fForm);
        if (QAction* on = MenuCommand(SC_RIGHTS_MODE))
            on->setEnabled(RightsUserID != 0);
        return true;
    case SC_RIGHTS_LOCK:
        if (fInSecurityMode && !fSecurityControls.empty()) {
            // The front entry is the form itself, because SwitchOn records it first.
            TSecurityControl* own = fSecurityControls.front().get();
            own->fSecStatus = own->fSecStatus == crNone ? crHidden : crNone;
            if (QAction* lock = MenuCommand(SC_RIGHTS_LOCK))
                lock->setChecked(own->fSecStatus != crNone);
        }
        return true;
    default:
        return false;
    }
}

void TSecurity::FormDestroying()
{
    // Rights are still stored, but widgets that are going away are not restored.
    if (fInSecurityMode)
        SwitchOff(true);
    fHooked = false;
}

void TSecurity::SwitchOn()
{
    fInSecurityMode = true;
    fSaveStInfoText = fForm->Caption();
    fForm->SetCaption(QStringLiteral(" Rechte für ") + RightsUserName);
    if (QAction* users = MenuCommand(SC_RIGHTS_USERS))
        users->setEnabled(false);
    if (QAction* on = MenuCommand(SC_RIGHTS_MODE))
        on->setText(QStringLiteral("Rechtevergabe ausschalten"));
    // The lock command must exist before the form is recorded, since ChangeWndProc sets its tick
    // and enabled state.
    QAction* lock = fForm->SystemMenu()->addAction(QStringLiteral("Fenster sperren"));
    lock->setData(SC_RIGHTS_LOCK);
    lock->setCheckable(true);
    QObject::connect(lock, &QAction::triggered, fForm,
                     [this] { TApplication::Instance().Guard(fForm, [this] { fForm->SysCommand(SC_RIGHTS_LOCK); }); });
    fSecurityControls.clear();
    // every click inside the form passes here first, whichever inner widget it lands on
    qApp->installEventFilter(this);
    // The form goes first so that SC_RIGHTS_LOCK finds it at the front; the walk then records
    // parents before their children, and labels follow once the entries they hang on exist.
    ChangeWndProc(fForm);
    ForEachControl(fForm, [this](QWidget* c, bool&) { ChangeWndProc(c); });
    AddGraphicControls();
    AddMenuButtons();
}

void TSecurity::SwitchOff(bool destroying)
{
    fInSecurityMode = false;
    if (!destroying) {
        if (QAction* users = MenuCommand(SC_RIGHTS_USERS))
            users->setEnabled(true);
        if (QAction* on = MenuCommand(SC_RIGHTS_MODE))
            on->setText(QStringLiteral("Rechtevergabe einschalten"));
        if (QAction* lock = MenuCommand(SC_RIGHTS_LOCK))
            delete lock;
    }
    qApp->removeEventFilter(this);
    // ClearRights runs in here, so menu and action rights must be added afterwards by
    // RemoveMenuButtons; in the reverse order they would be erased.
    ChangeBackWndProc(destroying);
    RemoveMenuButtons();
    fSecurityControls.clear();
}

void TSecurity::ChangeWndProc(QWidget* control)
{
    const bool isForm = control == fForm;
    if (!isForm && (!IsNamed(control) || IsGraphicControl(control) || control->isWindow()))
        return;
    // The walk enters a control after it has received its overlay and so meets the overlay here.
    // It is unnamed and fails the test above already; this test does not depend on the name, and
    // needs dynamic_cast because the class has no Q_OBJECT.
    if (control->parentWidget() && dynamic_cast<TSecurityOverlay*>(control))
        return;
    auto entry = std::make_unique<TSecurityControl>();
    entry->fControl = control;
    entry->isForm = isForm;
    // Both flags must be read before the next lines force the control enabled and visible, or the
    // earlier state would be lost.
    entry->fEnabled = ControlEnabled(control);
    entry->fVisible = ControlVisible(control);
    control->setEnabled(true);
    if (!isForm)
        control->setVisible(true);
    entry->fSecStatus = RightsMgr ? RightsMgr->QueryRight(fForm, control) : crNone;
    if (isForm) {
        if (QAction* lock = MenuCommand(SC_RIGHTS_LOCK)) {
            lock->setChecked(entry->fSecStatus != crNone);
            lock->setEnabled(RightsUserID != CurrentUserID);
        }
    } else {
        entry->overlay = new TSecurityOverlay(control);
        // Panels and group boxes still get an overlay, for the lines through their marked labels.
        entry->overlay->paintStatus = !IsPanelLike(control) && !qobject_cast<QGroupBox*>(control);
        entry->overlay->hasAction = HasAction(control);
    }
    // The entry stays at this address when its unique_ptr moves into the vector.
    TSecurityControl* e = entry.get();
    fSecurityControls.push_back(std::move(entry));
    UpdateOverlay(e);
}

void TSecurity::AddGraphicControls()
{
    // Covers direct child labels of recorded controls; a label below an unrecorded widget is left
    // out.
    for (auto& entry : fSecurityControls) {
        QWidget* c = entry->fControl;
        if (!c)
            continue;
        for (QWidget* child : ChildControls(c)) {
            if (!IsGraphicControl(child) || !IsNamed(child))
                continue;
            entry->fGraphControlInfos.push_back({child, ControlVisible(child), ControlEnabled(child)});
            child->setVisible(true);
            child->setEnabled(true);
            // A label is either marked or not: any restriction marks it, and a mark is stored as
            // crHidden.
            if (RightsMgr && RightsMgr->QueryRight(fForm, child) != crNone)
                entry->fGraphicControls.append(child);
        }
        UpdateOverlay(entry.get());
    }
}

void TSecurity::UpdateOverlay(TSecurityControl* entry)
{
    if (!entry->fControl)
        return;
    TSecurityOverlay* o = entry->overlay;
    // The form has no overlay until one of its labels is marked; this one then draws only the
    // lines.
    if (!o && !entry->fGraphicControls.isEmpty()) {
        entry->overlay = o = new TSecurityOverlay(entry->fControl);
        o->paintStatus = false;
    }
    if (!o)
        return;
    o->status = entry->fSecStatus;
    o->marked = entry->fGraphicControls;
    o->setGeometry(entry->fControl->rect());
    o->raise();
    o->update();
}

TSecurity::TSecurityControl* TSecurity::EntryFor(QWidget* w) const
{
    // Climbing finds the nearest recorded ancestor, so a click on the inner tab bar of a tab
    // widget, whose name starts with qt_, counts for the tab widget.
    for (; w; w = w->parentWidget()) {
        for (const auto& e : fSecurityControls) {
            if (e->fControl == w)
                return e.get();
        }
        if (w->isWindow())
            break;  // another window (the tool window, a viewer) is not part of the mode
    }
    return nullptr;
}

// The filter sits on the application and sees events of its other windows too; EntryFor sorts
// those out.
bool TSecurity::eventFilter(QObject* watched, QEvent* event)
{
    if (!fInSecurityMode)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        // An inner widget's resize is ignored, as the overlay follows the recorded control alone.
        if (TSecurityControl* e = EntryFor(w); e && e->fControl == w)
            UpdateOverlay(e);
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        TSecurityControl* e = EntryFor(w);
        // clicks must not act, except on panels and pages, which must still switch
        return e && !e->isForm && !IsPanelLike(e->fControl);
    }
    case QEvent::MouseButtonRelease: {
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        // A label has no entry, so the search starts at its parent; w stays the label for Clicked.
        TSecurityControl* e = EntryFor(IsGraphicControl(w) ? w->parentWidget() : w);
        if (!e)
            return false;
        TApplication::Instance().Guard(fForm, [&] { Clicked(e, w); });
        // The release is swallowed even for panels and the form, whose press went through.
        return true;
    }
    default:
        return false;
    }
}

void TSecurity::Clicked(TSecurityControl* entry, QWidget* hit)
{
    if (IsGraphicControl(hit)) {
        for (const auto& info : entry->fGraphControlInfos) {
            // A label bound to an action is not toggled; like an unrecorded label, it falls
            // through to the control that holds it.
            if (info.fControl == hit && !HasAction(hit)) {
                if (entry->fGraphicControls.contains(hit))
                    entry->fGraphicControls.removeAll(hit);
                else
                    entry->fGraphicControls.append(hit);
                UpdateOverlay(entry);
                return;
            }
        }
    }
    QWidget* c = entry->fControl;
    if (!c || entry->isForm || IsPanelLike(c))
        return;
    // The right belongs to the action, so such a control keeps no restriction of its own. For
    // others a click steps the value 0, 1, 2 and back to 0, as (2 + 1) % 3 = 0.
    if (HasAction(c))
        entry->fSecStatus = crNone;
    else
        entry->fSecStatus = TRightRestriction((int(entry->fSecStatus) + 1) % 3);
    UpdateOverlay(entry);
}

void TSecurity::ChangeBackWndProc(bool destroying)
{
    if (!destroying)
        fForm->SetCaption(fSaveStInfoText);
    // The old rights go first; the loop then writes just what is restricted now, so a lifted
    // restriction is not added again.
    if (RightsMgr)
        RightsMgr->ClearRights(fForm);
    for (auto& entry : fSecurityControls) {
        QWidget* c = entry->fControl;
        if (!c)
            continue;  // freed while the mode was on
        if (RightsMgr) {
            // A panel's status is not stored, though labels marked on it are.
            if (!IsPanelLike(c) && entry->fSecStatus != crNone)
                RightsMgr->AddRight(fForm, c, entry->fSecStatus);
            for (const auto& g : entry->fGraphicControls) {
                if (g)
                    RightsMgr->AddRight(fForm, g, crHidden);
            }
        }
        for (const auto& info : entry->fGraphControlInfos) {
            if (!info.fControl)
                continue;
            if (!destroying) {
                info.fControl->setEnabled(info.fEnabled);
                info.fControl->setVisible(info.fVisible);
            }
        }
        if (!destroying) {
            // The overlay goes before the old enabled and visible flags return; when destroying,
            // it is freed with its parent.
            delete entry->overlay.data();
            c->setEnabled(entry->fEnabled);
            if (!entry->isForm)
                c->setVisible(entry->fVisible);
            c->update();
        }
    }
}

void TSecurity::AddMenuButtons()
{
    QPoint point(2, 2);
    int firstHeight = 0;
    // Created at the first button, so a form without menus or actions to edit shows no tool
    // window.
    auto toolWindow = [&]() -> QWidget* {
        if (!FFmButtons) {
            FFmButtons = new QWidget(fForm, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
            FFmButtons->setObjectName(QStringLiteral("fmButtons"));
            FFmButtons->setWindowTitle(QStringLiteral("Menüs / Aktionen"));
        }
        return FFmButtons;
    };
    auto noteHeight = [&](QPushButton* b) {
        if (!firstHeight)
            firstHeight = b->height();
    };
    for (QObject* o : fForm->findChildren<QObject*>()) {
        if (o->isWidgetType() || qobject_cast<QAction*>(o) || o == this)
            continue;
        // An object that is neither widget nor action but directly owns actions is treated as an
        // action list.
        if (o->findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly).isEmpty())
            continue;
        auto* b = new TActionListButton(toolWindow(), point, o, fForm);
        noteHeight(b->Button());
    }
    for (QMenu* m : fForm->findChildren<QMenu*>()) {
        if (qobject_cast<QMenu*>(m->parentWidget()) || m == fForm->SystemMenu())
            continue;
        const QString name = m->objectName();
        if (name.contains(QLatin1String("pmColumnEdit")) || name.contains(QLatin1String("pmStdAktionsleiste")))
            continue;
        bool named = false;
        for (QAction* a : m->actions())
            named = named || IsNamed(MenuItemComponent(a));
        if (!named)
            continue;
        auto* b = new TMenuButton(toolWindow(), point, m, fForm);
        noteHeight(b->Button());
    }
    if (FFmButtons) {
        // Two buttons of height 25 move point.y() from 2 through 28 to 54, giving a height of 25 +
        // 54 + 10 = 89 and a width of 199.
        FFmButtons->resize(180 + 2 + 17, firstHeight + point.y() + 10);
        FFmButtons->show();
    }
}

void TSecurity::FMButtonsDestroy()
{
    for (TMenuButton* b : MenuButtons())
        b->Infos()->AddRightRestrictions();
    for (TActionListButton* b : ActionListButtons())
        b->AddRightRestrictions();
}

void TSecurity::RemoveMenuButtons()
{
    if (!FFmButtons)
        return;
    // The edited colours live in the buttons, which are freed with the window, so they are stored
    // before the delete.
    FMButtonsDestroy();
    delete FFmButtons.data();
}

QList<TMenuButton*> TSecurity::MenuButtons() const
{
    return FFmButtons ? FFmButtons->findChildren<TMenuButton*>() : QList<TMenuButton*>();
}

QList<TActionListButton*> TSecurity::ActionListButtons() const
{
    return FFmButtons ? FFmButtons->findChildren<TActionListButton*>() : QList<TActionListButton*>();
}

TRightRestriction TSecurity::StatusOf(QWidget* control) const
{
    for (const auto& e : fSecurityControls) {
        if (e->fControl == control)
            return e->fSecStatus;
    }
    // crNone also stands for a control that was not recorded.
    return crNone;
}

bool TSecurity::IsMarked(QWidget* graphicControl) const
{
    for (const auto& e : fSecurityControls) {
        if (e->fGraphicControls.contains(graphicControl))
            return true;
    }
    return false;
}
