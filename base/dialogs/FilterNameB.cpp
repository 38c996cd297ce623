/*
 * Maintains a list of named filters, one tree row per filter profile. Each row holds a raw pointer
 * to its profile, while the unique_ptrs in filterMgrs own the profiles, so a row and its profile
 * have to come and go together. Changing, creating and copying all pass through FilterDialog,
 * which edits a separate TValueFilter; the profile is written and saved only after the dialog ends
 * with OK. Names can also be edited directly in the first column.
 */
#include "base/dialogs/FilterNameB.h"

#include "base/controls/CCtrlsListView.h"
#include "base/dialogs/FilterDialogParts.h"
#include "base/dialogs/FilterKompaktD.h"
#include "base/forms/Application.h"
#include "base/records/Filters.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace {
QString FilterNameYesNo(bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); }
}

TfmFilterNameB::TfmFilterNameB(QWidget* owner) : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("fmFilterNameB"));
    setWindowTitle(QStringLiteral("Filter definieren"));
    SetBorderStyle(bsSizeable);
    resize(620, 280);
    lvFelder = new TCListView(this);
    lvFelder->setObjectName(QStringLiteral("lvFelder"));
    lvFelder->setRootIsDecorated(false);
    lvFelder->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Aktuell"), QStringLiteral("Aktiv"), QStringLiteral("Temporär")});
    lvFelder->setColumnWidth(0, 270);
    for (int i = 1; i < 4; ++i) {
        lvFelder->setColumnWidth(i, 60);
        lvFelder->headerItem()->setTextAlignment(i, Qt::AlignCenter);
    }
    // Double click is left out of the edit triggers because it opens the filter editor instead.
    lvFelder->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    const TFilterListCommands c = MakeFilterListCommands(this, "Kopieren");
    nbAendern = c.aendern;
    nbNeu = c.neu;
    nbKopieren = c.kopieren;
    nbLoeschen = c.loeschen;
    nbSchliessen = c.schliessen;
    pmCommand = c.menu;
    miAendern = c.miAendern;
    miNeu = c.miNeu;
    miKopieren = c.miKopieren;
    miLoeschen = c.miLoeschen;
    miSchliessen = c.miSchliessen;
    auto* l = new QHBoxLayout(this);
    l->addWidget(lvFelder, 1);
    l->addLayout(c.side);
    ConnectGuarded(nbAendern, &QPushButton::clicked, [this] { DoChange(); });
    ConnectGuarded(miAendern, &QAction::triggered, [this] { DoChange(); });
    ConnectGuarded(lvFelder, &QTreeWidget::itemDoubleClicked, [this] { DoChange(); });
    ConnectGuarded(nbNeu, &QPushButton::clicked, [this] { DoNew(); });
    ConnectGuarded(miNeu, &QAction::triggered, [this] { DoNew(); });
    ConnectGuarded(nbKopieren, &QPushButton::clicked, [this] { DoModel(); });
    ConnectGuarded(miKopieren, &QAction::triggered, [this] { DoModel(); });
    ConnectGuarded(nbLoeschen, &QPushButton::clicked, [this] { DoDelete(); });
    ConnectGuarded(miLoeschen, &QAction::triggered, [this] { DoDelete(); });
    ConnectGuarded(nbSchliessen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { SetModalResult(mrCancel); });
    // itemChanged also fires when code changes a cell, hence the comparison with the current name.
    // Only column 0 is taken over into the profile.
    connect(lvFelder, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int column) {
        TApplication::Instance().Guard(this, [this, row, column] {
            if (column == 0)
                if (TFilterMgr* p = ProfileOf(row); p && p->name() != row->text(0))
                    p->SetName(row->text(0));
        });
    });
}

TfmFilterNameB::~TfmFilterNameB() = default;

// Returns null for a null row and for a row without a stored pointer, so callers can pass
// currentItem() unchecked.
TFilterMgr* TfmFilterNameB::ProfileOf(QTreeWidgetItem* row) const
{
    return row ? static_cast<TFilterMgr*>(row->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

bool TfmFilterNameB::ValidSelection() { return lvFelder->currentItem() != nullptr; }

void TfmFilterNameB::FMtoLI(TFilterMgr* profile, QTreeWidgetItem* row)
{
    // Filling the cells must not look like a rename by the user. The model still notifies the
    // view, so the row is repainted.
    const QSignalBlocker block(lvFelder);
    row->setText(0, profile->name());
    row->setText(1, FilterNameYesNo(profile->current()));
    row->setText(2, FilterNameYesNo(profile->active()));
    row->setText(3, FilterNameYesNo(profile->temporary()));
    for (int i = 1; i < 4; ++i)
        row->setTextAlignment(i, Qt::AlignCenter);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    // Not an owning pointer: it is valid only as long as the profile object exists.
    row->setData(0, Qt::UserRole, QVariant::fromValue<void*>(profile));
}

void TfmFilterNameB::GetExistingNames(QStringList& list) const
{
    for (int i = 0; i < lvFelder->topLevelItemCount(); ++i)
        if (TFilterMgr* p = ProfileOf(lvFelder->topLevelItem(i)))
            list << p->name();
}

void TfmFilterNameB::SetButtonState()
{
    const bool rows = lvFelder->topLevelItemCount() > 0;
    for (QPushButton* b : {nbAendern, nbKopieren, nbLoeschen})
        b->setEnabled(rows);
    for (QAction* a : {miAendern, miKopieren, miLoeschen})
        a->setEnabled(rows);
}

// Proposes a screen position for the editor: two thirds across the form and 3 pixels below the
// current row's rectangle, or level with the top of the list if no row is current. The division
// comes first, so a width of 620 gives 2 * 206 = 412.
QPoint TfmFilterNameB::GetDetailPosition()
{
    const QPoint client = mapToGlobal(QPoint(0, 0));
    int y = lvFelder->mapToGlobal(QPoint(0, 0)).y();
    if (QTreeWidgetItem* row = lvFelder->currentItem()) {
        const QRect r = lvFelder->visualItemRect(row);
        y += r.top() + r.height() + 3;
    }
    return QPoint(client.x() + 2 * (width() / 3), y);
}

void TfmFilterNameB::SelectRow(QTreeWidgetItem* row)
{
    if (!row)
        return;
    lvFelder->setCurrentItem(row);
    row->setSelected(true);
    lvFelder->scrollToItem(row);
}

void TfmFilterNameB::FormShow()
{
    TFormBaseBrowse::FormShow();
    lvFelder->clear();
    // Without a profile list the view stays empty; topLevelItem(0) is then null, which SelectRow
    // ignores.
    if (filterMgrs)
        for (auto& p : *filterMgrs)
            FMtoLI(p.get(), new QTreeWidgetItem(lvFelder));
    SelectRow(lvFelder->topLevelItem(0));
    lvFelder->setFocus();
    SetButtonState();
}

// name and temporary go in as proposals and are overwritten only on OK. After a cancel both still
// hold the caller's values.
bool TfmFilterNameB::FilterDialog(QString& name, bool& temporary, TValueFilter* valueFilter)
{
    std::unique_ptr<TfmKompaktFilterDetail> editor(TFormBase::CreateForm<TfmKompaktFilterDetail>());
    editor->move(GetDetailPosition());
    editor->AddFilter(valueFilter, classRef);
    editor->SetFilterName(name);
    editor->SetTemporaer(temporary);
    QStringList names;
    GetExistingNames(names);
    names.removeOne(name);
    // The editor gets only a pointer, so the list has to live until ShowData has returned.
    editor->InvalidNames = &names;
    if (editor->ShowData(dmChange) != mrOk)
        return false;
    name = editor->filterName();
    temporary = editor->temporaer();
    return true;
}

// Works on local copies of name and flag, so cancelling leaves the profile's own values as they
// were. Save comes after all three setters so that it covers them, and the row is refreshed last
// from the profile.
void TfmFilterNameB::Change()
{
    QTreeWidgetItem* row = lvFelder->currentItem();
    TFilterMgr* profile = ProfileOf(row);
    if (!profile)
        return;
    QString name = profile->name();
    bool temporary = profile->temporary();
    std::unique_ptr<TValueFilter> filter = profile->CreateValueFilter();
    if (!FilterDialog(name, temporary, filter.get()))
        return;
    profile->SetName(name);
    profile->SetTemporary(temporary);
    profile->WriteFilter(filter.get());
    profile->Save();
    FMtoLI(profile, row);
}

void TfmFilterNameB::AddProfile(const QString& proposed, bool temporaryIn, TValueFilter* filter)
{
    // Runs on each way out, including cancel, an empty filter and a raised exception, so focus and
    // button states are restored in all cases.
    struct Finally {
        TfmFilterNameB* f;
        ~Finally()
        {
            f->lvFelder->setFocus();
            f->SetButtonState();
        }
    } finally{this};
    QString name = proposed;
    bool temporary = temporaryIn;
    if (!FilterDialog(name, temporary, filter))
        return;
    // Created only now because it needs the name confirmed in the dialog. A null result means that
    // no profile is available for this combination, and the user gets a message.
    std::unique_ptr<TFilterMgr> profile = CreateFilterProfile(scope, kind, userId, herkunft, name);
    if (!profile)
        EValidationViolation::CreateAndRaise(QStringLiteral("Filter können hier nicht gespeichert werden."), 0, lvFelder);
    profile->SetTemporary(temporary);
    profile->WriteFilter(filter);
    profile->Save();
    // An empty filter gets no row, and its profile object is released on return.
    if (filter->GetIsEmpty())
        return;
    auto* row = new QTreeWidgetItem(lvFelder);
    // Has to precede the move, after which profile.get() would be null. The stored pointer stays
    // valid because moving a unique_ptr, or growing the vector, does not relocate the object it
    // owns.
    FMtoLI(profile.get(), row);
    if (filterMgrs)
        filterMgrs->push_back(std::move(profile));
    SelectRow(row);
}

void TfmFilterNameB::New()
{
    TValueFilter filter;
    AddProfile(QStringLiteral("Neuer Filter"), false, &filter);
}

// The copy starts as not temporary even if its source is; a source named "Umsatz" is proposed as
// "Kopie von Umsatz".
void TfmFilterNameB::Model()
{
    TFilterMgr* source = ProfileOf(lvFelder->currentItem());
    if (!source)
        return;
    std::unique_ptr<TValueFilter> filter = source->CreateValueFilter();
    AddProfile(QStringLiteral("Kopie von ") + source->name(), false, filter.get());
}

void TfmFilterNameB::Delete()
{
    QTreeWidgetItem* row = lvFelder->currentItem();
    TFilterMgr* profile = ProfileOf(row);
    if (!profile)
        return;
    if (VtlMessageDlg(QStringLiteral("Filter '%1' wirklich löschen?").arg(profile->name()), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Taken before the row is removed, since it decides which row is selected afterwards.
    const int index = lvFelder->indexOfTopLevelItem(row);
    // Must happen before the erase below, which destroys the profile.
    profile->SetEmpty(true);
    if (filterMgrs)
        for (auto it = filterMgrs->begin(); it != filterMgrs->end(); ++it)
            if (it->get() == profile) {
                // From here the row's stored pointer is dangling, so it must not be used again
                // before the row is deleted. The loop has to stop too, as erase invalidates the
                // iterator.
                filterMgrs->erase(it);
                break;
            }
    // takeTopLevelItem only detaches the row and hands over ownership, hence the delete.
    delete lvFelder->takeTopLevelItem(index);
    const int count = lvFelder->topLevelItemCount();
    // Selects the row that moved up into the gap, or the new last row if the last one was deleted.
    // With three rows, deleting index 0 selects index 0 again, while deleting index 2 leaves two
    // rows and selects index 1.
    if (count > 0)
        SelectRow(lvFelder->topLevelItem(index < count ? index : count - 1));
    SetButtonState();
}
