#pragma once
// The filter half of a browse form: the user's named filter profiles per list, the menu that
// chooses one, switching the chosen filter on and off, and handing it to the list's own value
// filter as a secondary filter.

#include "base/forms/FBaseBrowse.h"
#include "base/records/FilterMgr.h"
#include "base/records/Filters.h"

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QAbstractButton>

#include <functional>
#include <memory>
#include <vector>

class TBrowseUserFilter : public QObject {
    // Handlers are connected as lambdas; no signals of its own.
public:
    static constexpr int8_t ProfileKind = -1; // kind 255
    // Binds to the browse's filter menu and actions. The browse keeps this object as a member,
    // so that it goes while the browse's own controls still exist.
    explicit TBrowseUserFilter(TFormBaseBrowse* browse);
    // With the browse: a temporary current profile is stored switched off, the profiles stored.
    ~TBrowseUserFilter() override;

    // What the descendant supplies: the record class the filter is for, the origin under which
    // its profiles are kept, the list's own value filter.
    std::function<const TClassInfo*()> FilterRecordclass;
    std::function<QString()> FilterHerkunft;
    std::function<TValueFilter*()> GetPrimaryFilter;
    // The compact filter dialog: edits name, temporary flag and filter; answers the modal result.
    std::function<int(QString& name, bool& temporary, TValueFilter* filter, const TClassInfo* cls, const QRect& place)>
        EditFilterDialog;
    // The filter-name list: manages the profiles handed to it; new ones are stored for the class
    // and origin given.
    std::function<void(std::vector<std::unique_ptr<TFilterMgr>>& profiles, const TClassInfo* cls, const QString& herkunft,
                       const QRect& place)>
        DefineFiltersDialog;
    // What every new browse starts with: the dialog module installs its dialogs here at start.
    static decltype(EditFilterDialog)& DefaultEditFilterDialog();
    static decltype(DefineFiltersDialog)& DefaultDefineFiltersDialog();

    void BuildFilterMenu(bool startOff);
    void ClearFilterMenu();
    void RefreshFilterMenu();
    void SwitchOnFilter();
    void SwitchOffFilter();
    void ClearFilter();
    void ChangeUserFilter();
    // None when the browse does not filter; made on first use.
    TValueFilter* GetUserValueFilter();

    void miAktuellenFilterbearbeitenClick() { ChangeUserFilter(); }
    void miFilterdefinierenClick();
    void miFilterSelectClick(QAction* item);
    void bbFilternameControlClick();

    TFilterMgr* currentProfile() const { return FFilterMgr; }
    bool filterIstAktiv() const { return fFilterIstAktiv; }
    TFilterMgr* ProfileOf(QAction* item) const;

private:
    QAbstractButton* CheckBox() const;
    QAbstractButton* NameButton() const;
    const TClassInfo* RecordClass() const { return FilterRecordclass ? FilterRecordclass() : nullptr; }
    QString Herkunft() const { return FilterHerkunft ? FilterHerkunft() : QString(); }
    TValueFilter* PrimaryFilter() const { return GetPrimaryFilter ? GetPrimaryFilter() : nullptr; }
    void EnableCheckBox();
    // The screen rectangle of the filter-name button, where the dialogs appear.
    QRect NameButtonRect() const;
    // Stores and frees a profile of the menu (or the unnamed one) with its menu item; a duplicate
    // name is reported for the filter-name button and leaves the profile in the menu.
    void StoreAndFree(TFilterMgr* profile, TFilterMgr* remembered);
    bool Owns(TFilterMgr* profile) const;

    QPointer<TFormBaseBrowse> fBrowse;
    TFilterMgr* FFilterMgr = nullptr;
    std::unique_ptr<TFilterMgr> FFilterMgrUnbenannt;
    std::unique_ptr<TValueFilter> FUserValueFilter;
    bool fFilterIstAktiv = false;
    bool fSecondaryAdded = false;
    std::vector<std::unique_ptr<TFilterMgr>> fMenuProfiles;
    QPointer<QObject> fGroup;
};
