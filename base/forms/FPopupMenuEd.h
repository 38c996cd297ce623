#pragma once
// The two viewers of the rights assignment mode: the entries of a pop-up menu or of an action
// list as a tree, each drawn in the colour of its restriction; clicking the selected entry
// cycles full, read-only and hidden.

#include "base/forms/FBaseDetail.h"
#include "base/forms/Security.h"

#include <QtCore/QHash>

class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfmRightsViewer : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmRightsViewer(QWidget* owner = nullptr);
    // The entry's colour cycles when it is the entry that was selected before the click.
    void NodeClicked(QTreeWidgetItem* item, bool wasSelected);
    QColor NodeColor(QTreeWidgetItem* item) const;

    QTreeWidget* tvItems;
    QPushButton* btSchliessen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QString& caption, QColor* color);
    QHash<QTreeWidgetItem*, QColor*> fColors;

private:
    QTreeWidgetItem* m_selectedAtPress = nullptr;
};

class TfmPopupMenuEd : public TfmRightsViewer {
    Q_OBJECT
public:
    explicit TfmPopupMenuEd(QWidget* owner = nullptr);
    TPopupMenuItemInfos* MenuItemInfos = nullptr;
    QMenu* Menu = nullptr;
    void Load() override;

private:
    void AddInfos(QTreeWidgetItem* parent, TPopupMenuItemInfos* infos);
};

class TfmActionListEd : public TfmRightsViewer {
    Q_OBJECT
public:
    explicit TfmActionListEd(QWidget* owner = nullptr);
    std::vector<std::unique_ptr<TActionInfo>>* ActionInfos = nullptr;
    void Load() override;
};

// The caption of a menu item or action without its hot-key mark.
QString StripHotkey(const QString& caption);
