#pragma once
// Brings a modal dialog of the balance lists to the front so that the keys sent reach it.

#include "base/forms/FBase.h"

#include <QtWidgets/QApplication>

inline void fensterAktiv(TFormBase* form)
{
    form->activateWindow();
    QApplication::setActiveWindow(form);
    for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
