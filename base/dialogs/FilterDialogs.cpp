#include "base/dialogs/FilterDialogs.h"

#include "base/dialogs/FilterKompaktD.h"
#include "base/dialogs/FilterNameB.h"
#include "base/forms/BrowseUserFilter.h"
#include "base/forms/ProfileMgr.h"

void InstallFilterDialogs()
{
    TBrowseUserFilter::DefaultEditFilterDialog() = [](QString& name, bool& temporary, TValueFilter* filter,
                                                       const TClassInfo* cls, const QRect& place) {
        std::unique_ptr<TfmKompaktFilterDetail> editor(TFormBase::CreateForm<TfmKompaktFilterDetail>());
        if (!place.isNull())
            editor->move(place.bottomLeft());
        editor->AddFilter(filter, cls);
        editor->SetFilterName(name);
        editor->SetTemporaer(temporary);
        const int result = editor->ShowData(dmChange);
        if (result == mrOk) {
            name = editor->filterName();
            temporary = editor->temporaer();
        }
        return result;
    };
    TBrowseUserFilter::DefaultDefineFiltersDialog() = [](std::vector<std::unique_ptr<TFilterMgr>>& profiles,
                                                          const TClassInfo* cls, const QString& herkunft,
                                                          const QRect& place) {
        std::unique_ptr<TfmFilterNameB> list(TFormBase::CreateForm<TfmFilterNameB>());
        if (!place.isNull())
            list->move(place.bottomLeft());
        list->scope = psCurrent;
        list->kind = TBrowseUserFilter::ProfileKind;
        list->userId = CurrentUserID;
        list->classRef = cls;
        list->herkunft = herkunft;
        list->filterMgrs = &profiles;
        list->ShowModal();
    };
}
