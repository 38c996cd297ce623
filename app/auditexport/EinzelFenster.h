#pragma once
// One window of a kind at a time, as the main menu's commands open them: the first call creates
// and shows it, a later one brings the open one to the front; closing frees it, which clears
// the reference.

#include "base/forms/FBase.h"

#include <QtCore/QPointer>

template <class F>
F* EinzelFensterOeffnen(QPointer<F>& fenster)
{
    if (!fenster) {
        fenster = TFormBase::CreateForm<F>();
        fenster->ShowData(dmView);
    } else {
        fenster->Show();
    }
    fenster->raise();
    fenster->activateWindow();
    return fenster.data();
}
