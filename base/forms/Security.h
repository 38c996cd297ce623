#pragma once
// The rights component every form carries. While active, the form applies the user's rights
// when shown; for an administrator it offers the rights assignment mode on the running form:
// each click on a control cycles its restriction, overlays show the restriction of every
// control, a tool window lists the form's menus and action lists, and leaving the mode writes
// the restrictions of the form for the chosen user back to the rights manager.

#include "base/forms/FormStates.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPushButton;
class QWidget;
class TFormBase;

// System-menu commands of the mode.
constexpr int SC_RIGHTS_LOCK = 4098;

// The colour carrying a restriction in the mode's viewers: the hook's colour when set, else the
// style colours (green, orange and red by default).
QColor RestrictionColor(TRightRestriction r);
// The restriction a colour stands for; crNone for any other colour.
TRightRestriction RestrictionOfColor(const QColor& c);
extern std::function<QColor(TRightRestriction)> SecurityStyleColor;
// The picture tiled over a control of that restriction in the mode (none: a hatched colour).
extern std::function<QPixmap(TRightRestriction)> SecurityOverlayPicture;

// Lets the administrator choose the user whose rights are assigned (set by the main program).
extern std::function<void(TFormBase* form)> RightsUserBrowser;

// One menu item (and its sub-items) with the restriction being edited.
class TPopupMenuItemInfos;
class TPopupMenuItemInfo {
public:
    TPopupMenuItemInfo(TFormBase* form, QAction* item);
    ~TPopupMenuItemInfo();
    QAction* MenuItem() const { return FMenuItem; }
    TPopupMenuItemInfos* SubitemInfos() const { return FSubitemInfos.get(); }
    QColor FColor;

private:
    std::unique_ptr<TPopupMenuItemInfos> FSubitemInfos;
    QPointer<QAction> FMenuItem;
};

class TPopupMenuItemInfos {
public:
    // Infos for the named items of a menu that are neither separators nor bound to an action.
    TPopupMenuItemInfos(TFormBase* form, QMenu* menu);
    void Add(QAction* item);
    void Clear() { FPMIInfos.clear(); }
    int GetCount() const { return int(FPMIInfos.size()); }
    TPopupMenuItemInfo* GetItem(int index) const { return FPMIInfos.at(size_t(index)).get(); }
    // Stores disabled and hidden items (sub-items included) with the rights manager.
    void AddRightRestrictions();

private:
    TFormBase* fForm;
    std::vector<std::unique_ptr<TPopupMenuItemInfo>> FPMIInfos;
};

class TActionInfo {
public:
    TActionInfo(TFormBase* form, QAction* action);
    QAction* Action() const { return FAction; }
    QColor FColor;

private:
    QPointer<QAction> FAction;
};

// The tool-window buttons of the mode.
class TMenuButton : public QObject {
    Q_OBJECT
public:
    TMenuButton(QWidget* toolWindow, QPoint& point, QMenu* menu, TFormBase* securityOwner);
    QPushButton* Button() const { return FButton; }
    QMenu* Menu() const;
    TPopupMenuItemInfos* Infos() const { return FMenuItemInfos.get(); }
    void Click();

private:
    QPointer<QMenu> FMenu;
    QPushButton* FButton;
    TFormBase* fOwner;
    std::unique_ptr<TPopupMenuItemInfos> FMenuItemInfos;
};

class TActionListButton : public QObject {
    Q_OBJECT
public:
    TActionListButton(QWidget* toolWindow, QPoint& point, QObject* actionList, TFormBase* securityOwner);
    QPushButton* Button() const { return FButton; }
    QObject* ActionList() const { return FActionList; }
    std::vector<std::unique_ptr<TActionInfo>>& ActionInfos() { return FActionInfos; }
    void Click();
    void AddRightRestrictions();

private:
    QPointer<QObject> FActionList;
    QPushButton* FButton;
    TFormBase* FSecurityOwner;
    std::vector<std::unique_ptr<TActionInfo>> FActionInfos;
};

class TSecurity : public QObject {
    Q_OBJECT
public:
    explicit TSecurity(TFormBase* owner);
    ~TSecurity() override;

    bool active = true;
    void SetActive(bool value) { active = value; }
    bool GetHooked() const { return fHooked; }
    void Hook() { fHooked = true; }
    void Unhook() { fHooked = false; }
    bool InSecurityMode() const { return fInSecurityMode; }

    // The system commands of the mode; answers whether the command was one of them.
    bool SysCommand(int command);
    // The form is being destroyed: a running mode writes its restrictions first.
    void FormDestroying();

    // State of the mode, for the form and for tests.
    TRightRestriction StatusOf(QWidget* control) const;
    bool IsMarked(QWidget* graphicControl) const;
    QWidget* ToolWindow() const { return FFmButtons; }
    QList<TMenuButton*> MenuButtons() const;
    QList<TActionListButton*> ActionListButtons() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TSecurityControl;
    void SwitchOn();
    void SwitchOff(bool destroying);
    void ChangeWndProc(QWidget* control);
    void AddGraphicControls();
    void AddMenuButtons();
    void RemoveMenuButtons();
    void ChangeBackWndProc(bool destroying);
    void FMButtonsDestroy();
    TSecurityControl* EntryFor(QWidget* w) const;
    void Clicked(TSecurityControl* entry, QWidget* hit);
    void UpdateOverlay(TSecurityControl* entry);
    QAction* MenuCommand(int command) const;

    TFormBase* fForm;
    QPointer<QWidget> FFmButtons;
    bool fHooked = false;
    bool fInSecurityMode = false;
    std::vector<std::unique_ptr<TSecurityControl>> fSecurityControls;
    QString fSaveStInfoText;
};
