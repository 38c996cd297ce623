/*
 * Supplies building blocks for list dialogs: a formula with the objects an expression may name, an
 * edit field with an ellipsis button, and the OK and cancel commands of a detail form.
 * InstallListDialogs sets the hooks that open the two column dialogs for TCustomizedListView.
 * NewFormulaEdit tests ListFormulaEditor when a field is made, so an editor has to be installed
 * before that.
 */
#include "base/dialogs/ListDialogs.h"

#include "base/controls/CCtrlsSpeed.h"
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
    // The table's object is known by its class only: the callback answers with an empty instance
    // and no cache, so no record stands behind the name. With a null cls that name is empty.
    formula->AddCalculatedObject(table, cls, [](const QString&, TInstance& inst, TPropCache*& cache) {
        inst = TInstance();
        cache = nullptr;
    });
    return formula;
}

TSpeedEdit* NewFormulaEdit(QWidget* parent, const char* name)
{
    auto* ed = new TSpeedEdit(parent);
    ed->setObjectName(QLatin1String(name));
    ed->SetKind(seEllipsis);
    // without an installed formula editor the button would promise what it cannot do
    if (!ListFormulaEditor)
        ed->SetSpeedOptions(SpeedOpt(soEditEnabled));
    return ed;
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
    // This shortcut context ties a key to the widgets the action was added to, so both actions are
    // added to the form itself; F12 and Escape then work while the focus is in the form or a
    // child.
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
    // Both hooks pass on only the columns of the entry, and a null clv becomes a null list view
    // instead of being dereferenced.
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
