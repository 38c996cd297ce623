#pragma once
// The main window as the module's windows meet it in tests: a client area for child windows,
// registered as the application's main form while it lives.

#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>

inline std::unique_ptr<TFormBase> ErwFensterHost()
{
    auto host = std::make_unique<TFormBase>();
    auto* area = new QMdiArea(host.get());
    (new QVBoxLayout(host.get()))->addWidget(area);
    host->SetMdiClient(area);
    host->resize(1200, 800);
    Application().SetMainForm(host.get());
    host->show();
    return host;
}

// Makes the host the active window and gives w the focus, so keys reach w as a user's would.
inline void ErwFensterFokus(TFormBase* host, QWidget* w)
{
    host->activateWindow();
    QApplication::setActiveWindow(host);
    for (int i = 0; i < 50 && !host->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    w->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
}
