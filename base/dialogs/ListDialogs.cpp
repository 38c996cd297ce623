#include "base/dialogs/ListDialogs.h"

#include "base/controls/CustomizedListView.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/dialogs/FListviewColumnsD.h"
#include "base/records/Filters.h"

TListFormulaEditor ListFormulaEditor;

std::unique_ptr<TFormula> CreateListFormula(TRecordClass cls)
{
    auto formula = std::make_unique<TFormula>();
    const TInstance system = TValueFilter::FExpressionContext();
    if (system)
        formula->AddSimpleObject(QStringLiteral("System"), system);
    const QString table = cls ? cls->GetTableName() : QString();
    formula->AddCalculatedObject(table, cls, [](const QString&, TInstance& inst, TPropCache*& cache) {
        inst = TInstance();
        cache = nullptr;
    });
    return formula;
}

void InstallListDialogs()
{
    TCustomizedListView::ColumnEditorHook = [](TCustomizedListView* clv, TMkCListViewInfo& entry, TRecordClass recClass,
                                               const QRect& anchor) {
        return TfmListviewColumnsB::Execute(clv ? clv->ListView() : nullptr, entry.Columns, recClass, anchor);
    };
    TCustomizedListView::ColumnDetailHook = [](TCustomizedListView* clv, TMkCListViewInfo& entry, TRecordClass recClass,
                                               int entryIndex, TDetailMode mode, const QRect& anchor) {
        return TfmListviewColumnsD::Execute(clv ? clv->ListView() : nullptr, entry.Columns, recClass, entryIndex, mode,
                                            anchor);
    };
}
