#include "base/dialogs/ListDialogs.h"

#include "base/controls/CustomizedListView.h"
#include "base/dialogs/FListviewColumnsB.h"
#include "base/dialogs/FListviewColumnsD.h"
#include "base/records/Filters.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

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

TDetailCommands AddDetailCommands(TFormBaseDetail* form)
{
    TDetailCommands c;
    c.ok = new QPushButton(QStringLiteral("&OK"), form);
    c.ok->setObjectName(QStringLiteral("btnOk"));
    c.ok->setDefault(true);
    c.cancel = new QPushButton(QStringLiteral("Abbrechen"), form);
    c.cancel->setObjectName(QStringLiteral("btnAbbrechen"));
    c.menu = new QMenu(form);
    c.menu->setObjectName(QStringLiteral("pmDetail"));
    c.save = c.menu->addAction(QStringLiteral("Speichern"));
    c.save->setShortcut(QKeySequence(Qt::Key_F12));
    c.abort = c.menu->addAction(QStringLiteral("Abbrechen"));
    c.abort->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {c.save, c.abort}) {
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        form->addAction(a);
    }
    form->ConnectGuarded(c.save, &QAction::triggered, [form] { form->DoOk(); });
    form->ConnectGuarded(c.ok, &QPushButton::clicked, [form] { form->DoOk(); });
    form->ConnectGuarded(c.abort, &QAction::triggered, [form] { form->DoCancel(); });
    form->ConnectGuarded(c.cancel, &QPushButton::clicked, [form] { form->DoCancel(); });
    return c;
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
