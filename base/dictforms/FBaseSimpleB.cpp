/*
 * Provides a list window whose rows carry a pointer to the object they stand for. ShowRows fills
 * the list and selects a row, CurrentData gives the pointer of the selected row back, and Choose
 * closes the window with OK. AddChooseCommands wires menu, keys and double click and takes any
 * form with a tree list, so it can serve other windows as well.
 */
#include "base/dictforms/FBaseSimpleB.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

TChooseCommands AddChooseCommands(TFormBase* form, QTreeWidget* list, const std::function<void()>& choose)
{
    TChooseCommands c;
    c.menu = new QMenu(form);
    c.menu->setObjectName(QStringLiteral("pmCommand"));
    c.choose = c.menu->addAction(QStringLiteral("Auswählen"));
    c.choose->setObjectName(QStringLiteral("miAuswaehlen"));
    c.choose->setShortcut(QKeySequence(Qt::Key_Return));
    c.menu->addSeparator();
    c.close = c.menu->addAction(QStringLiteral("Schließen"));
    c.close->setObjectName(QStringLiteral("miSchliessen"));
    c.close->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {c.choose, c.close}) {
        // The actions are added to the form too, so Enter and Esc work while the focus is on the
        // form or a child of it, without the menu being open.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        form->addAction(a);
    }
    form->ConnectGuarded(c.choose, &QAction::triggered, choose);
    form->ConnectGuarded(c.close, &QAction::triggered, [form] { form->SetModalResult(mrCancel); });
    form->ConnectGuarded(list, &QTreeWidget::itemDoubleClicked, choose);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // A copy of the pointer for the lambda, which outlives the local c.
    QMenu* menu = c.menu;
    QObject::connect(list, &QWidget::customContextMenuRequested, form,
                     [menu, list](const QPoint& p) { menu->popup(list->viewport()->mapToGlobal(p)); });
    return c;
}

TFormBaseSimpleB::TFormBaseSimpleB(QWidget* owner)
    : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("FormBaseSimpleB"));
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setUniformRowHeights(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvData);
    const TChooseCommands commands = AddChooseCommands(this, lvData, [this] { Choose(); });
    pmCommand = commands.menu;
    miAuswaehlen = commands.choose;
    miSchliessen = commands.close;
}

// With nothing selected, as in an empty list, the window stays open.
void TFormBaseSimpleB::Choose()
{
    if (ValidSelection())
        SetModalResult(mrOk);
}

void TFormBaseSimpleB::SetColumns(const QList<QPair<QString, int>>& columns)
{
    lvData->setColumnCount(int(columns.size()));
    QStringList captions;
    for (const auto& c : columns)
        captions << c.first;
    lvData->setHeaderLabels(captions);
    for (int i = 0; i < columns.size(); ++i)
        lvData->setColumnWidth(i, columns[i].second);
}

void TFormBaseSimpleB::ShowRows(const std::vector<TChoiceRow>& rows, const void* preselected)
{
    lvData->setUpdatesEnabled(false);
    lvData->clear();
    int row = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* item = new QTreeWidgetItem(lvData, QStringList{rows[i].caption, rows[i].second});
        // The pointer is stored as a quintptr, and CurrentData has to read it back as the same
        // type.
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(rows[i].data)));
        // Without a match row stays 0, the top entry; if the second of three rows matches, it
        // becomes 1.
        if (rows[i].data == preselected)
            row = int(i);
    }
    // Has to come before the return for an empty list, or the list would stay frozen.
    lvData->setUpdatesEnabled(true);
    if (rows.empty())
        return;
    QTreeWidgetItem* item = lvData->topLevelItem(row);
    lvData->setCurrentItem(item);
    lvData->scrollToItem(item);
    lvData->setFocus();
}

void* TFormBaseSimpleB::CurrentData() const
{
    const QTreeWidgetItem* item = lvData->currentItem();
    return item ? reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}
