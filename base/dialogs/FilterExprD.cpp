/*
 * Edits one value filter's condition and its named parameters on copies that Load takes and Save
 * writes back. The list view, FParamNames and FParamValues run in parallel, and fParIndex tells
 * which entry the two edits show. A change of selection goes through lvParameterChange, which
 * stores the edits under the old index before it loads the new one. Adding, deleting and moving
 * therefore change the lists first, put fParIndex and fLastItemPar right, and leave the rest to
 * SelectRow. The condition is changed only through the formula editor, which is created at first
 * use and kept.
 */
#include "base/dialogs/FilterExprD.h"

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsListView.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/dialogs/FilterDialogParts.h"
#include "base/dialogs/FormelEditor.h"
#include "base/forms/Application.h"
#include "base/records/Filters.h"
#include "base/values/Formula.h"

#include <QtGui/QFocusEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

TfmExprFilterD::TfmExprFilterD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmExprFilterD"));
    setWindowTitle(QStringLiteral("Filterbedingung"));
    SetBorderStyle(bsSizeable);
    setMinimumSize(610, 391);
    resize(610, 391);

    auto* lbExpr = new QLabel(QStringLiteral("Bedingung:"), this);
    edExpr = new TSpeedEdit(this);
    edExpr->setObjectName(QStringLiteral("edExpr"));
    edExpr->SetKind(seEllipsis);
    // Not typed into, only chosen through the editor.
    edExpr->SetSpeedOptions(SpeedOpt(soSpeedEnabled));
    edExpr->SetMaxLength(254);
    QFont bold = edExpr->font();
    bold.setBold(true);
    edExpr->setFont(bold);
    lbExpr->setBuddy(edExpr);

    auto* lbPar = new QLabel(QStringLiteral("Parameter"), this);
    lvParameter = new TCListView(this);
    lvParameter->setObjectName(QStringLiteral("lvParameter"));
    lvParameter->setRootIsDecorated(false);
    lvParameter->setHeaderLabels({QStringLiteral("Bezeichnung"), QStringLiteral("Wert")});
    lvParameter->setColumnWidth(0, 300);
    lvParameter->setColumnWidth(1, 240);

    auto* lbBez = new TLabelEx(this);
    lbBez->setText(QStringLiteral("Bezeichnung:"));
    edParBez = new TOverEdit(this);
    edParBez->setObjectName(QStringLiteral("edParBez"));
    edParBez->SetLabelEx(lbBez);
    auto* lbWert = new TLabelEx(this);
    lbWert->setText(QStringLiteral("Wert:"));
    edParWert = new TOverEdit(this);
    edParWert->setObjectName(QStringLiteral("edParWert"));
    edParWert->SetLabelEx(lbWert);
    sbParUp = new QToolButton(this);
    sbParUp->setObjectName(QStringLiteral("sbParUp"));
    sbParUp->setArrowType(Qt::UpArrow);
    sbParDown = new QToolButton(this);
    sbParDown->setObjectName(QStringLiteral("sbParDown"));
    sbParDown->setArrowType(Qt::DownArrow);
    nbParHinzu = new QPushButton(QStringLiteral("Hinzufügen"), this);
    nbParHinzu->setObjectName(QStringLiteral("nbParHinzu"));
    nbParLoeschen = new QPushButton(QStringLiteral("Entfernen"), this);
    nbParLoeschen->setObjectName(QStringLiteral("nbParLoeschen"));
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btOk->setDefault(true);
    btAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btAbbrechen->setObjectName(QStringLiteral("btAbbrechen"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(lbExpr, 0, 0);
    grid->addWidget(edExpr, 0, 1, 1, 3);
    grid->addWidget(lbPar, 1, 0);
    grid->addWidget(lvParameter, 2, 0, 1, 3);
    auto* arrows = new QVBoxLayout;
    arrows->addWidget(sbParUp);
    arrows->addWidget(sbParDown);
    arrows->addStretch();
    grid->addLayout(arrows, 2, 3);
    grid->addWidget(lbBez, 3, 0);
    grid->addWidget(edParBez, 3, 1, 1, 2);
    grid->addWidget(lbWert, 4, 0);
    grid->addWidget(edParWert, 4, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(nbParHinzu);
    buttons->addWidget(nbParLoeschen);
    buttons->addStretch();
    buttons->addWidget(btOk);
    buttons->addWidget(btAbbrechen);
    grid->addLayout(buttons, 5, 0, 1, 4);
    grid->setRowStretch(2, 1);

    pmMenu = new QMenu(this);
    auto addItem = [this](const QString& caption, const QKeySequence& key, std::function<void()> f) {
        ConnectGuarded(AddFormMenuAction(this, pmMenu, caption, key), &QAction::triggered, f);
    };
    addItem(QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12), [this] { DoOk(); });
    addItem(QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape), [this] { DoCancel(); });
    addItem(QStringLiteral("Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4), [this] { DoCancel(); });

    edExpr->onSelect = TNotifyEvent(this, this, [this](QObject*) { TApplication::Instance().Guard(this, [this] { edExprSelect(); }); });
    ConnectGuarded(btOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(btAbbrechen, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(nbParHinzu, &QPushButton::clicked, [this] { nbParHinzuClick(); });
    ConnectGuarded(nbParLoeschen, &QPushButton::clicked, [this] { nbParLoeschenClick(); });
    ConnectGuarded(sbParUp, &QToolButton::clicked, [this] { MoveParam(-1); });
    ConnectGuarded(sbParDown, &QToolButton::clicked, [this] { MoveParam(1); });
    ConnectGuarded(lvParameter, &QTreeWidget::itemSelectionChanged, [this] { lvParameterChange(); });
    // The edits report no changes themselves; their text is stored when they lose the focus, see
    // eventFilter.
    edParBez->installEventFilter(this);
    edParWert->installEventFilter(this);
    // With no row selected yet, this starts the form with the parameter edits and row buttons
    // disabled.
    SetParamControls();
}

TfmExprFilterD::~TfmExprFilterD() = default;

bool TfmExprFilterD::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here and still goes on to the base class, as the edits need it
    // for their own focus handling.
    if (event->type() == QEvent::FocusOut && (watched == edParBez || watched == edParWert))
        TApplication::Instance().Guard(this, [this] { SaveParam(); });
    return TFormBaseDetail::eventFilter(watched, event);
}

void TfmExprFilterD::Load()
{
    edExpr->setText(FValueFilter->Expression);
    FParamNames = *FValueFilter->GetParamNames();
    FParamValues = *FValueFilter->GetParamValues();
    // The filter may hold fewer values than names. Three names with one value get two empty
    // values, so that every index valid for a name is valid for its value.
    while (FParamValues.size() < FParamNames.size())
        FParamValues << QString();
    lvParameter->clear();
    for (int i = 0; i < FParamNames.size(); ++i)
        new QTreeWidgetItem(lvParameter, {FParamNames[i], FParamValues[i]});
    // The rows of an earlier Load are gone, so neither the remembered row nor its index may be
    // used again.
    fLastItemPar = nullptr;
    fParIndex = -1;
    SetParamControls();
}

void TfmExprFilterD::Save()
{
    // F12 and the Enter key reach OK without moving the focus, so a text still being typed has not
    // been stored by FocusOut.
    SaveParam();
    *FValueFilter->GetParamNames() = FParamNames;
    *FValueFilter->GetParamValues() = FParamValues;
    FValueFilter->SetExpression(edExpr->text());
}

void TfmExprFilterD::edExprSelect()
{
    // The editor is placed over the field only when it is created; later calls reuse the form
    // where it stands.
    if (!fFmExprEd) {
        fFmExprEd.reset(TFormBase::CreateForm<TfmExprEd>());
        fFmExprEd->move(edExpr->mapToGlobal(QPoint(0, 0)));
    }
    TFormula* formula = FValueFilter->GetFormula();
    // The filter's own formula object carries the text into the editor and back, starting from
    // what the field shows rather than from the stored expression. The field changes only on mrOk.
    formula->SetFormula(edExpr->text());
    fFmExprEd->SetFormula(nullptr);
    fFmExprEd->SetFormula(formula);
    fFmExprEd->SetSimpleProp(TFormula::IsPropOnly(edExpr->text()));
    if (fFmExprEd->ShowData(dmChange) == mrOk)
        edExpr->setText(formula->GetFormula());
}

void TfmExprFilterD::SaveParam()
{
    // No entry is shown when the index is -1, and the edits' texts then belong to nothing.
    if (fParIndex < 0 || fParIndex >= FParamNames.size())
        return;
    FParamNames[fParIndex] = edParBez->text();
    FParamValues[fParIndex] = edParWert->text();
    if (QTreeWidgetItem* row = lvParameter->topLevelItem(fParIndex)) {
        row->setText(0, FParamNames[fParIndex]);
        row->setText(1, FParamValues[fParIndex]);
    }
}

void TfmExprFilterD::LoadParam()
{
    // QStringList::value gives an empty string for an index out of range, so -1 empties both
    // edits.
    edParBez->setText(FParamNames.value(fParIndex));
    edParWert->setText(FParamValues.value(fParIndex));
}

// Derives the enabled state from the selection and the row's place. With three rows, row 0 can
// only go down, row 2 only up and row 1 both ways; a single row can do neither.
void TfmExprFilterD::SetParamControls()
{
    QTreeWidgetItem* row = lvParameter->selectedItems().value(0);
    const int index = row ? lvParameter->indexOfTopLevelItem(row) : -1;
    const bool on = row != nullptr;
    nbParLoeschen->setEnabled(on);
    edParBez->setEnabled(on);
    edParWert->setEnabled(on);
    sbParUp->setEnabled(on && index > 0);
    sbParDown->setEnabled(on && index < lvParameter->topLevelItemCount() - 1);
    // The edits are cleared after they were disabled: an edit that has the focus loses it on being
    // disabled, and FocusOut then still stores the real text under the old fParIndex.
    if (!on) {
        edParBez->clear();
        edParWert->clear();
        fLastItemPar = nullptr;
        fParIndex = -1;
    }
}

void TfmExprFilterD::lvParameterChange()
{
    QTreeWidgetItem* row = lvParameter->selectedItems().value(0);
    // The remembered row may no longer be in the list. It is looked up by its address only and
    // forgotten when not found.
    if (row && fLastItemPar && lvParameter->indexOfTopLevelItem(fLastItemPar) < 0)
        fLastItemPar = nullptr;
    if (row && row != fLastItemPar) {
        // SaveParam has to run while fParIndex still names the row being left. After the switch it
        // would write the old row's texts over the new row.
        SaveParam();
        fLastItemPar = row;
        fParIndex = lvParameter->indexOfTopLevelItem(row);
        LoadParam();
    }
    SetParamControls();
}

// Selects a row by code and handles the change exactly once. An index outside the list, such as
// -1, leaves nothing selected and disables the parameter controls.
void TfmExprFilterD::SelectRow(int index)
{
    QTreeWidgetItem* row = lvParameter->topLevelItem(index);
    {
        // Unblocked, clearSelection would report an empty selection first and clear the edits
        // before the new row is known.
        const QSignalBlocker block(lvParameter);
        lvParameter->clearSelection();
        if (row) {
            lvParameter->setCurrentItem(row);
            row->setSelected(true);
            lvParameter->scrollToItem(row);
        }
    }
    lvParameterChange();
}

void TfmExprFilterD::nbParHinzuClick()
{
    SaveParam();
    // Numbers the new names from 0: "Unbenannt 0", then "Unbenannt 1". The counter is not set back
    // by deleting or by Load.
    const QString name = QStringLiteral("%1 %2").arg(QStringLiteral("Unbenannt")).arg(fUnbennant);
    FParamNames << name;
    FParamValues << QString();
    {
        const QSignalBlocker block(lvParameter);
        new QTreeWidgetItem(lvParameter, {name, QString()});
    }
    ++fUnbennant;
    SelectRow(int(FParamNames.size()) - 1);
    lvParameter->setFocus();
}

void TfmExprFilterD::nbParLoeschenClick()
{
    if (fParIndex < 0)
        return;
    // Removing the last row disables the button that was clicked, so the focus is given back only
    // if its holder is still enabled.
    QWidget* focused = focusWidget();
    const int index = fParIndex;
    FParamNames.removeAt(index);
    FParamValues.removeAt(index);
    // Forgotten before the next row is selected; otherwise SaveParam would write the deleted texts
    // into the row that moved up to this index.
    fLastItemPar = nullptr;
    fParIndex = -1;
    {
        const QSignalBlocker block(lvParameter);
        delete lvParameter->takeTopLevelItem(index);
    }
    const int count = lvParameter->topLevelItemCount();
    // The row that moved up is selected, or else the new last one. Of three rows, deleting row 1
    // selects row 1, the former row 2; deleting row 2 also selects row 1. Deleting the only row
    // passes -1.
    SelectRow(count > 0 ? (index < count ? index : count - 1) : -1);
    if (focused && focused->isEnabled())
        focused->setFocus();
}

// Moves the shown parameter by swapping texts; the row items themselves stay where they are.
// Nothing is moved at either end or when no parameter is shown.
void TfmExprFilterD::MoveParam(int delta)
{
    SaveParam();
    const int from = fParIndex;
    const int to = from + delta;
    if (from < 0 || to < 0 || to >= FParamNames.size())
        return;
    FParamNames.swapItemsAt(from, to);
    FParamValues.swapItemsAt(from, to);
    for (int i : {from, to}) {
        const QSignalBlocker block(lvParameter);
        lvParameter->topLevelItem(i)->setText(0, FParamNames[i]);
        lvParameter->topLevelItem(i)->setText(1, FParamValues[i]);
    }
    // The edits still count as showing the old index. Without this reset, SelectRow would store
    // the moved texts there again and so undo half of the swap.
    fLastItemPar = nullptr;
    fParIndex = -1;
    SelectRow(to);
    lvParameter->setFocus();
}
