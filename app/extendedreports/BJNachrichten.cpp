#include "app/extendedreports/BJNachrichten.h"

#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"

#include "base/forms/Application.h"

#include <QtWidgets/QWidget>

bool BJNachrichtBeantworten(QObject* fenster, QEvent* e, std::function<void()> gewechselt)
{
    if (e->type() == QEvent::Type(FMainFibuBJ::WM_BJWECHSELANFRAGE)) {
        static_cast<TShellMessageEvent*>(e)->Result = 1;
        return true;
    }
    if (e->type() != QEvent::Type(FMainFibuBJ::WM_BJGEWECHSELT))
        return false;
    QMetaObject::invokeMethod(
        fenster,
        [fenster, f = std::move(gewechselt)] { TApplication::Instance().Guard(qobject_cast<QWidget*>(fenster), f); },
        Qt::QueuedConnection);
    return true;
}
