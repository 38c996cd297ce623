/*
 * Edits the column definitions in the caller's vector and records in each Status how a column was
 * changed. Deleted columns normally stay in the vector and in the list, only marked, so that they
 * can be restored; EditTreeColumns switches to plain editing, where deleting removes the element
 * and moving leaves Status alone. New and Change hand the detail form the vector itself with a row
 * number, then rebuild the rows from whatever it left there.
 */
#include "base/dialogs/FListviewColumnsB.h"

#include "base/dialogs/FListviewColumnsD.h"
#include "base/forms/DynImageStore.h"

#include <QtWidgets/QHeaderView>

namespace {

const QString kDefined = QStringLiteral("Ja");

bool AnyRule(const TMkCListViewColumn& c, const std::function<bool(const TMkColorRule&)>& test)
{
    // Rules without a condition do not count: a column whose only rule has a hint text but an
    // empty condition shows no "Ja".
    for (const TMkColorRule& r : c.ColorRules)
        if (!r.Condition.isEmpty() && test(r))
            return true;
    return false;
}

} // namespace

QString ColumnColorDefinition(const TMkCListViewColumn& column)
{
    // A rule in the normal window text colour does not count as a colour definition.
    return AnyRule(column, [](const TMkColorRule& r) { return TColor(r.Color) != clWindowText; }) ? kDefined : QString();
}

QString ColumnHintDefinition(const TMkCListViewColumn& column)
{
    return AnyRule(column, [](const TMkColorRule& r) { return !r.HintText.isEmpty(); }) ? kDefined : QString();
}

QString ColumnEntireRowDefinition(const TMkCListViewColumn& column)
{
    return AnyRule(column, [](const TMkColorRule& r) { return r.EntireRow; }) ? kDefined : QString();
}

TfmListviewColumnsB::TfmListviewColumnsB(QWidget* owner) : TfmListDialogB(owner)
{
    setObjectName(QStringLiteral("fmListviewColumnsB"));
    setWindowTitle(QStringLiteral("Spalteneditor"));
    setMinimumSize(510, 306);
    lvList->setObjectName(QStringLiteral("lvCols"));
    lvList->setHeaderLabels({QStringLiteral("Titel"), QStringLiteral("Datenfeld"), QStringLiteral("Formatierung"),
                             QStringLiteral("Std.Breite"), QStringLiteral("Farbe"), QStringLiteral("Hinweis"),
                             QStringLiteral("Ges. Zeile")});
    lvList->headerItem()->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    btnStandard = new QPushButton(QStringLiteral("&Standard"), this);
    btnStandard->setObjectName(QStringLiteral("btnStandard"));
    // Looked up by position so that the button lands directly before "Schließen".
    fBottom->insertWidget(fBottom->indexOf(btnSchliessen), btnStandard);
    miStandard = AddCommand(QStringLiteral("miStandard"), QStringLiteral("Standard"), QKeySequence(), [this] { Standard(); },
                            fFirstSeparator);
    ConnectGuarded(btnStandard, &QPushButton::clicked, [this] { Standard(); });
}

int TfmListviewColumnsB::Execute(QWidget* over, std::vector<TMkCListViewColumn>& columns, TRecordClass classRef,
                                 const QRect& anchor)
{
    Q_UNUSED(over);
    std::unique_ptr<TfmListviewColumnsB> form(TFormBase::CreateForm<TfmListviewColumnsB>());
    // Both are set before ShowModal, because FormShow requires a non-empty vector and reads
    // classRef.
    form->columns = &columns;
    form->classRef = classRef;
    // An invalid rectangle means no anchor, and the form's position is left alone.
    if (anchor.isValid())
        form->move(anchor.topLeft());
    return form->ShowModal();
}

TFormClass TfmListviewColumnsB::GetDetailClass() { return TFormClass::Of<TfmListviewColumnsD>(); }

void TfmListviewColumnsB::FormShow()
{
    // Checked before the base fills rows from the vector.
    Assert(columns && !columns->empty(), QStringLiteral("Assertion fehlgeschlagen (FListviewColumnsB)"));
    TfmListDialogB::FormShow();
    // A list that computes its texts has no record fields to add a column for.
    btnNeu->setEnabled(classRef != nullptr);
    miNeu->setEnabled(classRef != nullptr);
}

void TfmListviewColumnsB::FillRow(QTreeWidgetItem* row, int index)
{
    const TMkCListViewColumn& c = (*columns)[size_t(index)];
    row->setText(0, c.Status == csGeloescht ? c.Caption + QStringLiteral(" - gelöscht") : c.Caption);
    row->setText(1, c.PropName);
    row->setText(2, c.FormatStr);
    row->setText(3, QString::number(c.Width));
    row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
    row->setText(4, ColumnColorDefinition(c));
    row->setText(5, ColumnHintDefinition(c));
    row->setText(6, ColumnEntireRowDefinition(c));
}

void TfmListviewColumnsB::MoveEntry(int from, int to)
{
    // Copied because erase shifts the elements; the target index counts after the removal.
    TMkCListViewColumn c = (*columns)[size_t(from)];
    columns->erase(columns->begin() + from);
    columns->insert(columns->begin() + to, c);
    if (EditTreeColumns)
        return;
    // A move shifts every column between the two places, so all of them are marked. Moving A in A
    // B C D from 0 to 2 gives B C A D, and indices 0 to 2 are visited while D stays as it was.
    // Only csOriginal is replaced, so a mark such as csGeloescht survives the move.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        if ((*columns)[size_t(i)].Status == csOriginal)
            (*columns)[size_t(i)].Status = csVerschoben;
}

void TfmListviewColumnsB::SelectionChanged()
{
    TfmListDialogB::SelectionChanged();
    const int index = SelectedIndex();
    const bool deleted = index >= 0 && (*columns)[size_t(index)].Status == csGeloescht;
    // Delete toggles the mark, so on a deleted column the same button offers to take the deletion
    // back.
    btnLoeschen->setText(deleted ? QStringLiteral("&Lö. aufheben") : QStringLiteral("&Löschen"));
    // Stays enabled on the closing row because its handler, ChangeOrNew, starts a new column
    // there.
    miAendern->setEnabled(true);
}

void TfmListviewColumnsB::SetupDetailForm()
{
    auto* d = static_cast<TfmListviewColumnsD*>(fDetailForm.data());
    d->columns = columns;
    d->classRef = classRef;
    // The row and not the entry index, so the closing row arrives as the number of columns and not
    // as -1.
    d->itemIndex = SelectedRow();
}

void TfmListviewColumnsB::New()
{
    if (!classRef)
        return;
    // Row and count are taken before the detail can change the vector. A grown count shows that a
    // column was added, whatever the dialog's result: with 4 columns and the closing row selected,
    // i is 4, and after one addition row 4 is the last of 5 entries. Without a selection, -1
    // becomes 0.
    const int i = SelectedRow();
    const int before = EntryCount();
    ShowDetail(dmNewAndGoBack);
    // "Farbe..." stores a new column before its rules, so it stays even when the detail is cancelled
    RefreshData();
    if (EntryCount() > before)
        SelectRow(std::clamp(i, 0, EntryCount() - 1));
}

void TfmListviewColumnsB::Change()
{
    const int i = SelectedIndex();
    ShowDetail(dmChange);
    RefreshData();
    SelectRow(i);
}

void TfmListviewColumnsB::Delete()
{
    const int index = SelectedIndex();
    if (index < 0)
        return;
    TMkCListViewColumn& c = (*columns)[size_t(index)];
    // A column added by the user, or any column of a tree, is removed for good. Others are only
    // marked.
    if (c.Status == csEingefuegt || EditTreeColumns) {
        columns->erase(columns->begin() + index);
        delete lvList->takeTopLevelItem(index);
    } else {
        // Restoring does not bring back the earlier status: a csOriginal column that is deleted
        // and restored ends as csGeaendert.
        c.Status = c.Status == csGeloescht ? csGeaendert : csGeloescht;
        RefreshRow(index);
    }
    // After a removal this selects the following row; after a mere mark it reselects the same row
    // and so updates the button's caption.
    SelectRow(index);
    lvList->setFocus();
}

void TfmListviewColumnsB::Standard()
{
    if (VtlMessageDlg(QStringLiteral("Standardspalteneinstellungen wieder herstellen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // The defaults are not built here; the caller receives an empty vector. Outside
    // EditTreeColumns this comes with mrCancel, so that result alone does not mean the columns are
    // unchanged.
    columns->clear();
    SetModalResult(EditTreeColumns ? mrOk : mrCancel);
}
