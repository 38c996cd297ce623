/*
 * Keeps a browse's filter menu in step with the stored filter profiles and hangs the chosen
 * profile's conditions onto the list's own value filter. BuildFilterMenu loads the profiles,
 * settles which is current and ends in SwitchOnFilter; ClearFilterMenu goes the way back,
 * detaching the filter first and then storing and freeing the profiles. FFilterMgr owns nothing:
 * it points at a profile held in fMenuProfiles or FFilterMgrUnbenannt, so it has to be dropped
 * before they go. Editing and defining run through dialog hooks, after which the menu is rebuilt
 * and the list display refreshed.
 */
#include "base/forms/BrowseUserFilter.h"

#include "base/forms/ProfileMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/values/Validators.h"

#include <QtGui/QFont>
#include <QtGui/QActionGroup>

decltype(TBrowseUserFilter::EditFilterDialog)& TBrowseUserFilter::DefaultEditFilterDialog()
{
    // Built at the first call, so a module may install its dialog during start-up whatever the
    // order of static initialisation.
    static decltype(EditFilterDialog) hook;
    return hook;
}

decltype(TBrowseUserFilter::DefineFiltersDialog)& TBrowseUserFilter::DefaultDefineFiltersDialog()
{
    static decltype(DefineFiltersDialog) hook;
    return hook;
}

// The default hooks are copied here, so a dialog installed later reaches only browses created
// after that.
TBrowseUserFilter::TBrowseUserFilter(TFormBaseBrowse* browse)
    : EditFilterDialog(DefaultEditFilterDialog())
    , DefineFiltersDialog(DefaultDefineFiltersDialog())
    , fBrowse(browse)
{
    connect(browse->miAktuellenFilterbearbeiten, &QAction::triggered, this, [this] { miAktuellenFilterbearbeitenClick(); });
    connect(browse->acFilter, &QAction::triggered, this, [this] { miAktuellenFilterbearbeitenClick(); });
    connect(browse->miFilterdefinieren, &QAction::triggered, this, [this] { miFilterdefinierenClick(); });
    if (auto* b = NameButton())
        connect(b, &QAbstractButton::clicked, this, [this] { bbFilternameControlClick(); });
}

TBrowseUserFilter::~TBrowseUserFilter()
{
    // An exception must not leave the destructor, as that would end the program.
    try {
        if (FFilterMgr && FFilterMgr->temporary() && FUserValueFilter) {
            // Has to come before ClearFilterMenu, which empties FUserValueFilter through
            // SwitchOffFilter and would leave nothing to write.
            FFilterMgr->SetActive(false);
            FFilterMgr->WriteFilter(FUserValueFilter.get());
        }
        if (FUserValueFilter)
            ClearFilterMenu();
    } catch (const Exception&) {
        // A window that closes cannot report a profile it failed to store.
    }
}

QAbstractButton* TBrowseUserFilter::CheckBox() const
{
    return fBrowse ? qobject_cast<QAbstractButton*>(fBrowse->GetcbFilternControl()) : nullptr;
}

QAbstractButton* TBrowseUserFilter::NameButton() const
{
    return fBrowse ? qobject_cast<QAbstractButton*>(fBrowse->GetbbFilternameControl()) : nullptr;
}

// The item carries the profile's bare address as a number, and an item without data gives null.
// The address keeps nothing alive, so the item or its data must go no later than the profile.
TFilterMgr* TBrowseUserFilter::ProfileOf(QAction* item) const
{
    return item ? reinterpret_cast<TFilterMgr*>(item->data().value<quintptr>()) : nullptr;
}

TValueFilter* TBrowseUserFilter::GetUserValueFilter()
{
    if (!fBrowse || !fBrowse->GetFiltern())
        return nullptr;
    if (!FUserValueFilter)
        FUserValueFilter = std::make_unique<TValueFilter>();
    return FUserValueFilter.get();
}

void TBrowseUserFilter::BuildFilterMenu(bool startOff)
{
    ClearFilterMenu();
    const bool filtern = fBrowse->GetFiltern();
    std::unique_ptr<QStringList> names = CreateFilterNames(psCurrent, ProfileKind, CurrentUserID, Herkunft());
    // Null names, unlike an empty list, mean no filter menu at all: the action and the submenu are
    // hidden as well as disabled.
    if (!names) {
        fBrowse->acFilter->setVisible(false);
        fBrowse->acFilter->setEnabled(false);
        fBrowse->miFilterSelect->menuAction()->setVisible(false);
        fBrowse->miFilterSelect->setEnabled(false);
    } else {
        auto* group = new QActionGroup(fBrowse->miFilterSelect);
        fGroup = group;
        for (const QString& name : *names) {
            std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, ProfileKind, CurrentUserID, Herkunft(), name);
            if (!p)
                continue;
            if (p->empty()) {
                p->SetTemporary(!p->temporary());
                p->Save();
                continue;
            }
            QAction* item = fBrowse->miFilterSelect->addAction(p->name());
            item->setCheckable(true);
            item->setChecked(p->current());
            QFont f = item->font();
            f.setBold(p->active());
            item->setFont(f);
            item->setData(QVariant::fromValue(quintptr(p.get())));
            group->addAction(item);
            connect(item, &QAction::triggered, this, [this, item] { miFilterSelectClick(item); });
            // If several profiles are marked current, the last one read wins.
            if (filtern && p->current())
                FFilterMgr = p.get();
            // Moving the pointer into the list leaves the profile at its address, so the item's
            // data and FFilterMgr stay valid even when the vector grows.
            fMenuProfiles.push_back(std::move(p));
        }
        if (fMenuProfiles.empty() && filtern) {
            FFilterMgrUnbenannt = CreateFilterProfile(psCurrent, ProfileKind, CurrentUserID, Herkunft(),
                                                      QStringLiteral("(unbenannt)"));
            FFilterMgr = FFilterMgrUnbenannt.get();
            if (FFilterMgr)
                FFilterMgr->SetCurrent(true);
        }
        // With profiles present but none marked current, the first takes over. Items and profiles
        // are added in pairs, so action 0 belongs to the front profile.
        if (filtern && !FFilterMgr && !fMenuProfiles.empty()) {
            FFilterMgr = fMenuProfiles.front().get();
            FFilterMgr->SetCurrent(true);
            fBrowse->miFilterSelect->actions().value(0)->setChecked(true);
        }
        fBrowse->miFilterSelect->setEnabled(!fBrowse->miFilterSelect->actions().isEmpty());
    }
    // startOff overrides the stored state: a profile saved as active still starts switched off.
    // For an empty profile the previous value of fFilterIstAktiv stands.
    if (FFilterMgr && !FFilterMgr->empty())
        fFilterIstAktiv = startOff ? false : FFilterMgr->active();
    SwitchOnFilter();
}

void TBrowseUserFilter::EnableCheckBox()
{
    QAbstractButton* cb = CheckBox();
    if (!cb)
        return;
    const TRightRestriction right = fBrowse->QueryRightByUserID(cb, CurrentUserID);
    const bool filled = FUserValueFilter && !FUserValueFilter->GetIsEmpty();
    // Having conditions and having the right are both needed: with crNone but an empty filter the
    // box is shown greyed, and only crHidden takes it away.
    cb->setEnabled(filled && right == crNone);
    cb->setVisible(right != crHidden);
}

void TBrowseUserFilter::SwitchOnFilter()
{
    if (!FFilterMgr)
        return;
    TValueFilter* filter = GetUserValueFilter();
    if (!filter)
        return;
    // Overwrites the working filter with the stored conditions, so unsaved changes in it are lost
    // here.
    FFilterMgr->ReadFilter(filter);
    if (const TClassInfo* cls = RecordClass())
        filter->AdjustForClass(cls);
    EnableCheckBox();
    const bool haveItems = !fBrowse->miFilterSelect->actions().isEmpty();
    fBrowse->miFilterSelect->menuAction()->setVisible(haveItems);
    fBrowse->miFilterSelect->setEnabled(haveItems);
    if (fFilterIstAktiv)
        if (TValueFilter* primary = PrimaryFilter()) {
            primary->AddSecondaryFilter(filter);
            // Remembers that a filter was hung on from here, so that SwitchOffFilter does not
            // remove a secondary filter it has not added.
            fSecondaryAdded = true;
        }
    if (QAbstractButton* bb = NameButton()) {
        const TClassInfo* cls = RecordClass();
        bb->setToolTip(cls ? filter->SimpleExplanation(cls) : QString());
        // QRect::right() is the last pixel inside, hence the 1, followed by a gap of 8. A box at x
        // 10 with width 20 has right() 29, and the button goes to 38.
        if (QAbstractButton* cb = CheckBox())
            bb->move(cb->geometry().right() + 1 + 8, bb->y());
        bb->setVisible(!filter->GetIsEmpty() && fBrowse->QueryRightByUserID(bb, CurrentUserID) != crHidden);
        bb->setText(FFilterMgr->name());
    }
    fBrowse->setMinimumWidth(fBrowse->GetMinWidth());
}

// Frees no profile and leaves fFilterIstAktiv alone. As FFilterMgr is null afterwards, callers
// that still need the profile keep their own pointer.
void TBrowseUserFilter::SwitchOffFilter()
{
    if (FFilterMgr) {
        if (TValueFilter* primary = PrimaryFilter(); primary && fSecondaryAdded)
            primary->RemoveSecondaryFilter();
        fSecondaryAdded = false;
        FFilterMgr = nullptr;
    }
    if (FUserValueFilter)
        FUserValueFilter->Clear();
    if (QAbstractButton* cb = CheckBox())
        cb->setVisible(false);
    if (fBrowse) {
        fBrowse->miFilterSelect->menuAction()->setVisible(false);
        fBrowse->miFilterSelect->setEnabled(false);
    }
}

// Compares addresses without following them, so it may be asked about a profile that has been
// freed in the meantime.
bool TBrowseUserFilter::Owns(TFilterMgr* profile) const
{
    if (profile && profile == FFilterMgrUnbenannt.get())
        return true;
    for (const auto& p : fMenuProfiles)
        if (p.get() == profile)
            return true;
    return false;
}

void TBrowseUserFilter::StoreAndFree(TFilterMgr* profile, TFilterMgr* remembered)
{
    try {
        profile->Save();
    } catch (const EMkError& e) {
        // Status 5 is reported as a name already taken; other errors pass on unchanged.
        if (e.GetStatus() != 5)
            throw;
        // SwitchOffFilter has already cleared FFilterMgr, so the former profile is put back,
        // provided it was not freed earlier in the same run.
        if (Owns(remembered))
            FFilterMgr = remembered;
        const QString name = profile->name();
        profile->SetEmpty(true);
        EValidationViolation::CreateAndRaise(QStringLiteral("Ein Filter '%1' existiert bereits.").arg(name), 0,
                                             NameButton());
    }
    // actions() answers a copy of the list, so items can be deleted during the loop. They go
    // before the profile whose address they hold.
    if (fBrowse)
        for (QAction* item : fBrowse->miFilterSelect->actions())
            if (ProfileOf(item) == profile)
                delete item;
    if (profile == FFilterMgrUnbenannt.get()) {
        FFilterMgrUnbenannt.reset();
        return;
    }
    for (auto it = fMenuProfiles.begin(); it != fMenuProfiles.end(); ++it)
        if (it->get() == profile) {
            // The erase invalidates the iterator, so the method returns at once.
            fMenuProfiles.erase(it);
            return;
        }
}

// Walking backwards keeps the smaller indexes valid while entries are erased. With A current and B
// and C not, C is stored first, then B, then A.
void TBrowseUserFilter::ClearFilterMenu()
{
    TFilterMgr* remembered = FFilterMgr;
    SwitchOffFilter();
    // Profiles that are not current first, from the last item on, then the current ones.
    for (bool currentOnes : {false, true})
        for (size_t i = fMenuProfiles.size(); i-- > 0;)
            if (i < fMenuProfiles.size() && fMenuProfiles[i]->current() == currentOnes)
                StoreAndFree(fMenuProfiles[i].get(), remembered);
    if (FFilterMgrUnbenannt)
        StoreAndFree(FFilterMgrUnbenannt.get(), remembered);
    if (fBrowse)
        fBrowse->miFilterSelect->clear();
    // fGroup is a QPointer and turns null once the group is gone, so a repeated call deletes
    // nothing.
    delete fGroup;
}

// Updates the existing items in place; new or removed profiles need BuildFilterMenu.
void TBrowseUserFilter::RefreshFilterMenu()
{
    for (QAction* item : fBrowse->miFilterSelect->actions()) {
        TFilterMgr* p = ProfileOf(item);
        if (!p)
            continue;
        item->setText(p->name());
        item->setChecked(p->current());
        QFont f = item->font();
        f.setBold(p->active());
        item->setFont(f);
    }
}

void TBrowseUserFilter::ClearFilter()
{
    if (FUserValueFilter)
        FUserValueFilter->Clear();
    if (QAbstractButton* cb = CheckBox())
        cb->setChecked(false);
    BuildFilterMenu(false);
}

void TBrowseUserFilter::miFilterSelectClick(QAction* item)
{
    TFilterMgr* chosen = ProfileOf(item);
    if (!chosen)
        return;
    QAbstractButton* cb = CheckBox();
    const bool on = cb && cb->isChecked();
    // The old and the new profile change their flags within one transaction; on an error it is
    // aborted and the exception goes on to the caller.
    BeginTransaction();
    try {
        if (FFilterMgr) {
            FFilterMgr->SetCurrent(false);
            FFilterMgr->SetActive(false);
        }
        SwitchOffFilter();
        FFilterMgr = chosen;
        FFilterMgr->SetCurrent(true);
        FFilterMgr->SetActive(on);
        // SwitchOnFilter reads this below: with the box unchecked the chosen profile becomes
        // current, but its filter is not added to the list's.
        fFilterIstAktiv = on;
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    FFilterMgr->ReadFilter(GetUserValueFilter());
    EnableCheckBox();
    RefreshFilterMenu();
    SwitchOnFilter();
    fBrowse->AnzeigeFiltern();
}

QRect TBrowseUserFilter::NameButtonRect() const
{
    QAbstractButton* bb = NameButton();
    if (!bb)
        return QRect();
    return QRect(bb->mapToGlobal(QPoint(0, 0)), bb->size());
}

void TBrowseUserFilter::ChangeUserFilter()
{
    if (!FFilterMgr || !EditFilterDialog)
        return;
    TValueFilter* filter = GetUserValueFilter();
    QString name = FFilterMgr->name();
    bool temporary = FFilterMgr->temporary();
    if (EditFilterDialog(name, temporary, filter, RecordClass(), NameButtonRect()) == mrOk) {
        FFilterMgr->SetName(name);
        FFilterMgr->SetTemporary(temporary);
        FFilterMgr->WriteFilter(filter);
    } else
        FFilterMgr->ReadFilter(filter);
    // The rebuild stores the profiles first, so a new name that is already taken is reported from
    // here.
    BuildFilterMenu(false);
    fBrowse->AnzeigeFiltern();
}

void TBrowseUserFilter::miFilterdefinierenClick()
{
    SwitchOffFilter();
    if (DefineFiltersDialog) {
        // The profiles move to a local list that ends with this block, so they are freed before
        // BuildFilterMenu loads them afresh.
        std::vector<std::unique_ptr<TFilterMgr>> profiles = std::move(fMenuProfiles);
        fMenuProfiles.clear();
        // The dialog is handed the list itself and may free profiles, so the items must not keep
        // their addresses.
        for (QAction* item : fBrowse->miFilterSelect->actions())
            item->setData(QVariant());
        fBrowse->miFilterSelect->clear();
        DefineFiltersDialog(profiles, RecordClass(), Herkunft(), NameButtonRect());
    }
    BuildFilterMenu(false);
    fBrowse->AnzeigeFiltern();
}

void TBrowseUserFilter::bbFilternameControlClick()
{
    QWidget* anchor = NameButton();
    // A name button that takes no focus is passed over, and the menu opens below the check box
    // instead.
    if (!anchor || anchor->focusPolicy() == Qt::NoFocus)
        anchor = CheckBox();
    if (!anchor || !fBrowse->GetFiltern() || !FFilterMgr)
        return;
    fBrowse->pmFilter->popup(anchor->mapToGlobal(anchor->rect().bottomLeft()));
}
