#include "base/dictforms/FBaseSimpleB.h"

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

TFormBaseSimpleB::TFormBaseSimpleB(QWidget* owner)
    : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("FormBaseSimpleB"));
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    lvData->setUniformRowHeights(true);
    lvData->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lvData);
    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    miAuswaehlen = pmCommand->addAction(QStringLiteral("Auswählen"));
    miAuswaehlen->setObjectName(QStringLiteral("miAuswaehlen"));
    miAuswaehlen->setShortcut(QKeySequence(Qt::Key_Return));
    pmCommand->addSeparator();
    miSchliessen = pmCommand->addAction(QStringLiteral("Schließen"));
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miAuswaehlen, miSchliessen}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] { Choose(); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { Choose(); });
    connect(lvData, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmCommand->popup(lvData->viewport()->mapToGlobal(p)); });
}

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
        item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(rows[i].data)));
        if (rows[i].data == preselected)
            row = int(i);
    }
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
