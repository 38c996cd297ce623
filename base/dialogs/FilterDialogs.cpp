/*
 * Fills four hooks with lambdas, so that callers reach the dialogs through function objects.
 * Nothing is shown until a hook is called; each filter call then builds its own form and destroys
 * it on return. Results travel back through the reference parameters. Both formula hooks end in
 * EditFormulaText and differ in the text form they pass to it.
 */
#include "base/dialogs/FilterDialogs.h"

#include "base/dialogs/FilterKompaktD.h"
#include "base/dialogs/FilterNameB.h"
#include "base/dialogs/FormelEditor.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/FCalculator.h"
#include "base/forms/BrowseUserFilter.h"
#include "base/forms/ProfileMgr.h"
#include "base/values/Formula.h"

#include <QtWidgets/QWidget>

namespace {
// Below the control that asked, like the other pop-up editors.
QPoint BelowOf(const QWidget* control)
{
    // Without a control the result is the point (0, 0).
    return control ? control->mapToGlobal(QPoint(0, control->height())) : QPoint();
}
} // namespace

void InstallFilterDialogs()
{
    TBrowseUserFilter::DefaultEditFilterDialog() = [](QString& name, bool& temporary, TValueFilter* filter,
                                                       const TClassInfo* cls, const QRect& place) {
        std::unique_ptr<TfmKompaktFilterDetail> editor(TFormBase::CreateForm<TfmKompaktFilterDetail>());
        if (!place.isNull())
            editor->move(place.bottomLeft());
        // The editor is given the caller's filter itself, whereas name and temporary are copied in
        // and come back only after mrOk.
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
        // The list works on the caller's vector by address, so the vector has to live until
        // ShowModal returns.
        list->filterMgrs = &profiles;
        list->ShowModal();
    };
    // The list dialogs and the calculator reach the formula editor only through their hooks.
    ListFormulaEditor = [](QWidget* over, TFormula& formula, QString& text) {
        return EditFormulaText(&formula, text, DefaultSelOptions, BelowOf(over));
    };
    // The calculator's line is a bare expression; the editor speaks the stored form "= ...".
    CalcFormulaEditor = [](QWidget* owner, QString& text) {
        TFormula formula;
        const QString line = text.trimmed();
        // A line "a + b" goes to the editor as "= a + b"; an empty line or one that already starts
        // with "=" goes unchanged.
        QString stored = line.isEmpty() || line.startsWith(u'=') ? line : QStringLiteral("= ") + line;
        if (!EditFormulaText(&formula, stored, DefaultSelOptions, BelowOf(owner)))
            return false;
        stored = stored.trimmed();
        // The way back: "= a + b" becomes "a + b" again.
        text = stored.startsWith(u'=') ? stored.mid(1).trimmed() : stored;
        return true;
    };
}
