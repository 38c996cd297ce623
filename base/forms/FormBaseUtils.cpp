/*
 * Decides whether opening a window brings an open one forward or creates a new one. The two
 * CreateOrShow methods wrap creation, initializer and Show in a constructor function and pass it
 * to CreateOrRecycle, which calls it only if no window is reused. A reused window is therefore
 * returned without its initializer being run.
 */
#include "base/forms/FormBaseUtils.h"

#include "base/forms/Application.h"
#include "base/forms/FBaseBrowse.h"
#include "base/forms/FBaseDetail.h"
#include "base/forms/UiServices.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

bool TFormBaseRecycler::FRecycleWindow = false;

TFormBase* TFormBaseRecycler::CreateOrRecycle(const TFormClass& cls, const TFormConstructor& constructor,
                                             const TFormPredicate& predicate)
{
    TFormBase* found = nullptr;
    // A false flag counts for one opening: the other branch sets it back to true. As the flag
    // starts out false, the first call creates a window in any case.
    if (FRecycleWindow && !UiServices().ShiftPressed())
        found = FindMatchingMDIChild(cls, predicate);
    else
        FRecycleWindow = true;
    if (found) {
        Recycle(found);
        return found;
    }
    return constructor();
}

TFormBase* TFormBaseRecycler::FindMatchingMDIChild(const TFormClass& cls, const TFormPredicate& predicate)
{
    TFormBase* mainForm = TApplication::Instance().MainForm();
    if (!mainForm || !mainForm->MdiClient())
        return nullptr;
    // the main window's child order, later children first
    const auto subs = mainForm->MdiClient()->subWindowList(QMdiArea::CreationOrder);
    for (auto i = subs.size(); i-- > 0;) {
        auto* form = qobject_cast<TFormBase*>(subs[i]->widget());
        if (!form)
            continue;
        // A window that the predicate refuses is passed over, even if its class is exactly the one
        // asked for.
        if (predicate && cls.IsBaseOf(form)) {
            if (predicate(form))
                return form;
        } else if (cls.IsExactly(form)) {
            return form;
        }
    }
    return nullptr;
}

void TFormBaseRecycler::Recycle(TFormBase* form)
{
    if (form->WindowState() == wsMinimized)
        form->SetWindowState(wsNormal);
    TFormBase* mainForm = TApplication::Instance().MainForm();
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(form->FrameWidget());
    if (mainForm && mainForm->MdiClient() && sub && mainForm->MdiClient()->activeSubWindow() == sub) {
        // The window is already the active child, so activating it again would show nothing; the
        // alert draws attention to it if the program is in the background.
        QApplication::alert(form->FrameWidget(), 0);
    } else if (sub && mainForm && mainForm->MdiClient()) {
        mainForm->MdiClient()->setActiveSubWindow(sub);
    } else {
        form->FrameWidget()->raise();
    }
    // A disabled or hidden form cannot take the focus.
    if (form->isEnabled() && form->isVisible())
        form->setFocus(Qt::OtherFocusReason);
}

TFormBase* TFormBaseRecycler::CreateOrShowMDIChild(const TFormClass& cls, QWidget* owner, const TFormPredicate& predicate,
                                                   const TFormInitializer& initializer)
{
    return CreateOrRecycle(
        cls,
        [&]() -> TFormBase* {
            TFormBase* f = TFormBaseBrowse::CreateAsMDIChildInvisible(cls, owner);
            // The form is still invisible here, so the initializer can set it up before the user
            // sees it.
            if (initializer)
                initializer(f);
            f->Show();
            return f;
        },
        predicate);
}

TFormBaseDetail* TFormBaseRecycler::CreateOrShowModeless(const TFormClass& cls, QWidget* owner, TFormBase* parent,
                                                         const TFormInitializer& initializer, const TFormPredicate& predicate)
{
    // The cast is unchecked: cls and predicate may only lead to forms derived from
    // TFormBaseDetail.
    return static_cast<TFormBaseDetail*>(CreateOrRecycle(
        cls,
        [&]() -> TFormBase* {
            TFormBase* f = TFormBaseDetail::CreateModless(cls, owner, parent);
            if (initializer)
                initializer(f);
            f->Show();
            return f;
        },
        predicate));
}
