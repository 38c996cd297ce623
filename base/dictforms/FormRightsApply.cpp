/*
 * Hands the controls that TFormRights reports for the current user to the form's SetRight, with
 * their enabled and visible flags.
 */
#include "base/dictforms/FormRightsApply.h"

#include "base/forms/FBase.h"
#include "base/forms/ProfileMgr.h"
#include "base/records/QKData.h"

void ApplyFormRights(TFormBase* form, bool& locked)
{
    TFormRights::ApplyRights(form, CurrentUserID, locked, [form](QObject* control, bool enabled, bool visible) {
        form->SetRight(static_cast<QWidget*>(control), enabled, visible);
    });
}
