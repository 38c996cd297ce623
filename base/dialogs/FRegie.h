#pragma once
// The control centre: the program's main menu a second time, as a window of tab pages, one per
// menu-bar entry, each with a tree of its submenus and commands. Enter or a double click on a
// command runs it as if it had been chosen from the menu.

#include "base/forms/FBase.h"

#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfmRegie;

// The menu item a tree node stands for.
constexpr int RegieActionRole = Qt::UserRole + 1;

class TfmRegie : public TFormBase {
    Q_OBJECT
public:
    explicit TfmRegie(QWidget* owner = nullptr);

    // Rebuilds all pages from the menu bar.
    void MirrorMenu(QMenuBar* aMainMenu);
    QMenu* treeMenu() const { return fTreeMenu; }
    void SetTreeMenu(QMenu* menu) { fTreeMenu = menu; }
    QTreeWidgetItem* selectedNode() const { return fSelectedNode; }
    QTabWidget* pcMain = nullptr;
    QTreeWidget* TreeOfPage(int index) const;

    // Runs a node: a command is triggered as from the menu (after the current event); a node
    // with children is expanded or collapsed when `toggle` is set.
    void RunNode(QTreeWidgetItem* node, bool toggle);

protected:
    bool FormShortCut(QKeyEvent* key) override;
    void FormClose(TCloseAction& action) override;
    void FormActivate() override;

private:
    void FillTree(QTreeWidgetItem* parent, QTreeWidget* tree, QMenu* menu);

    QPointer<QMenu> fTreeMenu;
    QTreeWidgetItem* fSelectedNode = nullptr;
};

// The component on the main window that owns the control centre and binds it to the menu. The
// window opens when the main window is first activated, not while it is being built.
class TRegie : public QObject {
    Q_OBJECT
public:
    explicit TRegie(QWidget* owner);
    ~TRegie() override;

    // After the owner has been built: the window follows on its first activation.
    void Loaded();
    bool active() const { return fActive; }
    void SetActive(bool value);
    QString Caption() const { return fCaption; }
    void SetCaption(const QString& caption) { fCaption = caption; }
    QMenuBar* mirrorMenu() const { return fMirrorMenu; }
    void SetMirrorMenu(QMenuBar* menu);
    QMenu* treeMenu() const { return fTreeMenu; }
    void SetTreeMenu(QMenu* menu) { fTreeMenu = menu; }
    TfmRegie* formRegie() const { return fFormRegie; }
    bool Hooked() const { return fHooked; }
    // Mirrors the menu again after it changed.
    void RefreshMenu();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ActivateRegie();
    void DeactivateRegie();

    QWidget* fOwner;
    bool fActive = true;
    bool fOwnerActive = false;
    bool fHooked = false;
    QString fCaption;
    QPointer<QMenuBar> fMirrorMenu;
    QPointer<QMenu> fTreeMenu;
    QPointer<TfmRegie> fFormRegie;
    QMetaObject::Connection fMenuGone;
};
