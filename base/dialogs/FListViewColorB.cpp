/*
 * Edits colour rules directly in the caller's vector, so a change takes effect at once and closing
 * the list does not undo it. For the detail form, SetupDetailForm copies the selected rule into
 * its public fields, and NotifyDetailClose builds a rule from them after OK and replaces or
 * inserts it according to the mode. Row numbers serve as vector indices throughout, so each change
 * to ColorList is followed by a matching change to the rows.
 */
#include "base/dialogs/FListViewColorB.h"

#include "base/dialogs/FListViewColorD.h"
#include "base/forms/DynImageStore.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

namespace {

// The "Farbe" cell of a rule row: a rectangle 20 pixels wide in the rule's colour, centred.
class TRuleColorDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QVariant v = index.data(Qt::UserRole);
        // The closing row carries no colour value and is painted as ordinary text.
        if (!v.isValid()) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const QRect r = option.rect;
        // In a cell 60 pixels wide the box starts 20 pixels from the left; one pixel stays free
        // above and below.
        const QRect box(r.left() + (r.width() - 20) / 2, r.top() + 1, 20, r.height() - 2);
        p->fillRect(box, ColorToQColor(TColor(v.toUInt())));
    }
};

} // namespace

TfmListViewColorB::TfmListViewColorB(QWidget* owner) : TfmListDialogB(owner)
{
    setObjectName(QStringLiteral("fmListViewColorB"));
    setWindowTitle(QStringLiteral("Farben"));
    setMinimumSize(550, 190);
    lvList->setObjectName(QStringLiteral("lvColors"));
    lvList->setHeaderLabels({QStringLiteral("Bedingung"), QStringLiteral("Farbe")});
    lvList->header()->resizeSection(0, 400);
    lvList->setItemDelegateForColumn(1, new TRuleColorDelegate(lvList));
    btnKopieren = new QPushButton(QStringLiteral("&Kopieren..."), this);
    btnKopieren->setObjectName(QStringLiteral("btnKopieren"));
    fButtons->addWidget(btnKopieren);
    miKopieren = AddCommand(QStringLiteral("miKopieren"), QStringLiteral("Kopieren..."), QKeySequence(Qt::SHIFT | Qt::Key_Insert),
                            [this] { DoModel(); }, miLoeschen);
    ConnectGuarded(btnKopieren, &QPushButton::clicked, [this] {
        DoModel();
        lvList->setFocus();
    });
}

int TfmListViewColorB::Execute(std::vector<TMkColorRule>& rules, TRecordClass classRef, QWidget* over)
{
    std::unique_ptr<TfmListViewColorB> form(TFormBase::CreateForm<TfmListViewColorB>());
    // Set before ShowModal, because FormShow fills the rows from it; while it is null, EntryCount
    // reports 0. The vector must outlive the modal call.
    form->ColorList = &rules;
    form->ClassRef = classRef;
    if (over)
        form->move(over->mapToGlobal(QPoint(0, 0)));
    return form->ShowModal();
}

TFormClass TfmListViewColorB::GetDetailClass() { return TFormClass::Of<TfmListViewColorD>(); }

void TfmListViewColorB::FillRow(QTreeWidgetItem* row, int index)
{
    const TMkColorRule& rule = (*ColorList)[size_t(index)];
    row->setText(0, rule.Condition);
    row->setText(1, QString());
    // The colour goes into the user role, where the delegate of column 1 looks for it; the cell's
    // text stays empty.
    row->setData(1, Qt::UserRole, uint(rule.Color));
}

void TfmListViewColorB::MoveEntry(int from, int to)
{
    // A copy, since erase overwrites the slot. The insert position counts after the removal:
    // moving the first of A B C to 2 gives B C A.
    TMkColorRule rule = (*ColorList)[size_t(from)];
    ColorList->erase(ColorList->begin() + from);
    ColorList->insert(ColorList->begin() + to, rule);
}

void TfmListViewColorB::SelectionChanged()
{
    TfmListDialogB::SelectionChanged();
    const bool entry = SelectedIndex() >= 0;
    btnKopieren->setEnabled(entry);
    miKopieren->setEnabled(entry);
    // Switched off on the closing row too, so the menu entry and its Return shortcut do nothing
    // there; a double click still reaches ChangeOrNew and starts a new rule.
    miAendern->setEnabled(entry);
}

void TfmListViewColorB::SetupDetailForm()
{
    auto* d = static_cast<TfmListViewColorD*>(fDetailForm.data());
    d->ClassRef = ClassRef;
    const int index = SelectedIndex();
    // With no entry selected, only ClassRef is handed over, which the detail needs to check its
    // formulas.
    if (index >= 0) {
        const TMkColorRule& rule = (*ColorList)[size_t(index)];
        d->Condition = rule.Condition;
        d->Color = rule.Color;
        d->Bold = rule.Bold;
        d->Hinweis = rule.HintText;
        d->GesamteZeile = rule.EntireRow;
    }
}

void TfmListViewColorB::NotifyDetailClose()
{
    auto* d = static_cast<TfmListViewColorD*>(fDetailForm.data());
    if (d && d->ModalResult() == mrOk) {
        TMkColorRule rule;
        rule.Condition = d->Condition;
        rule.Color = d->Color;
        rule.Bold = d->Bold;
        rule.HintText = d->Hinweis;
        rule.EntireRow = d->GesamteZeile;
        // Without a selection the row is -1, which would be an invalid insert position.
        const int row = std::max(SelectedRow(), 0);
        int index = -1;
        switch (d->mode()) {
        case dmNew:
        case dmNewAndGoBack:
            // A new rule goes in front of the selected one. On the closing row it is appended:
            // with 3 rules, row 3 gives index 3.
            index = std::min(row, EntryCount());
            ColorList->insert(ColorList->begin() + index, rule);
            break;
        case dmModel:
            // A copy goes directly behind its model: copying rule 1 inserts at 2.
            index = std::min(row + 1, EntryCount());
            ColorList->insert(ColorList->begin() + index, rule);
            break;
        default:
            index = SelectedIndex();
            if (index >= 0)
                (*ColorList)[size_t(index)] = rule;
            break;
        }
        RefreshData();
        // RefreshData has reselected the old row number; this moves the selection to the rule just
        // written.
        if (index >= 0)
            SelectRow(index);
    }
    // Runs last and also after a cancel, once the detail's fields have been read.
    TfmListDialogB::NotifyDetailClose();
}

void TfmListViewColorB::Delete()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    ColorList->erase(ColorList->begin() + index);
    delete lvList->takeTopLevelItem(index);
    // The same number now belongs to the following rule, or to the closing row if the last rule
    // was deleted.
    SelectRow(index);
    lvList->setFocus();
}
