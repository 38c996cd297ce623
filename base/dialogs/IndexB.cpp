/*
 * Lists the unique indices of a table and hands back the one the user picks. FormShow builds the
 * rows from fTable and preselects fIndex; Choose, run by the menu item or a double click, stores
 * the picked row's index in fIndex and sets mrOk. GetSelectedText and SetSelectedText carry the
 * same choice as an index number.
 */
#include "base/dialogs/IndexB.h"

#include "base/records/SSMkAccSchema.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QTreeWidget>

TfmIndexB::TfmIndexB(QWidget* owner) : TFormBaseSimpleB(owner)
{
    setObjectName(QStringLiteral("fmIndexB"));
    setWindowTitle(QStringLiteral("Sortierung"));
    lvData->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Felder")});
    lvData->setColumnWidth(0, 300);
    lvData->setColumnWidth(1, 200);
    ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] { Choose(); });
    ConnectGuarded(lvData, &QTreeWidget::itemDoubleClicked, [this] { Choose(); });
}

QString TfmIndexB::GetSelectedText()
{
    return fIndex ? QString::number(fIndex->fNo) : QString();
}

void TfmIndexB::SetSelectedText(const QString& text)
{
    int32_t n = 0;
    // Text that is not a number is looked up as 0; without a table the choice becomes null.
    if (!TryStrToInt(text.trimmed(), n))
        n = 0;
    fIndex = fTable ? fTable->GetIndexByNo(n) : nullptr;
}

void TfmIndexB::FormShow()
{
    TFormBaseSimpleB::FormShow();
    lvData->setUpdatesEnabled(false);
    lvData->clear();
    QTreeWidgetItem* selected = nullptr;
    if (fTable)
        for (TIndex* index : fTable->fIndices) {
            // The bitset's test throws for positions beyond its 256 bits, so the range is checked
            // first; an index numbered 300 cannot be hidden.
            if (!index->GetUnique() || (index->fNo >= 0 && index->fNo <= 255 && fHidden.test(size_t(index->fNo))))
                continue;
            auto* row = new QTreeWidgetItem(lvData, {index->GetFriendlyName(),
                                                     index->fName.isEmpty() ? QString() : index->GetSegmentsName()});
            row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(index));
            if (index == fIndex)
                selected = row;
        }
    // When fIndex is null or was left out above, the first row is selected instead.
    if (!selected && lvData->topLevelItemCount() > 0)
        selected = lvData->topLevelItem(0);
    lvData->setUpdatesEnabled(true);
    if (selected) {
        lvData->setCurrentItem(selected);
        selected->setSelected(true);
        lvData->scrollToItem(selected);
    }
    lvData->setFocus();
}

void TfmIndexB::Choose()
{
    QTreeWidgetItem* row = lvData->selectedItems().value(0);
    if (!row)
        return;
    fIndex = static_cast<TIndex*>(row->data(0, Qt::UserRole).value<void*>());
    SetModalResult(mrOk);
}
