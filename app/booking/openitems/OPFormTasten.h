#pragma once
// F12 confirms and Esc cancels in the small modal windows of the open items.

#include "base/forms/Application.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"

#include <QtGui/QKeyEvent>

#include <functional>

// True when the key was one of the two; ok runs under the form's exception guard.
inline bool OPFormOkAbbrechenTaste(TFormBase* form, QKeyEvent* key, const std::function<void()>& ok)
{
    if (key->modifiers() != Qt::NoModifier)
        return false;
    if (key->key() == Qt::Key_F12) {
        TApplication::Instance().Guard(form, ok);
        return true;
    }
    if (key->key() == Qt::Key_Escape) {
        form->SetModalResult(mrCancel);
        return true;
    }
    return false;
}
