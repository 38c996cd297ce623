#pragma once
// The system settings' menu entry of the main window, its dialog worked by the driver, which ends
// it with OK (F12) or Escape.

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "base/forms/UiServices.h"

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace programmtest {

inline void SystemeinstellungImDialog(TScriptedUiScope& ui, TfmMainFibu& main, const std::function<void(TfmSystemeinstellungD*)>& driver)
{
    QAction* a = main.Aktion(QStringLiteral("miStammdatenSystemeinstellungenDiverseEinstellungen"));
    ASSERT_NE(a, nullptr);
    bool gezeigt = false;
    ui.services.ExpectModal(QStringLiteral("fmSystemeinstellungD"), [&](TFormBase* f) {
        gezeigt = true;
        auto* d = static_cast<TfmSystemeinstellungD*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        driver(d);
    });
    a->trigger();
    EXPECT_TRUE(gezeigt) << "the entry opens its dialog";
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The dialog's page that holds the control made the current one.
inline void SeiteVon(TfmSystemeinstellungD* d, QWidget* control)
{
    QWidget* p = control;
    while (p && d->pcSeiten->indexOf(p) < 0)
        p = p->parentWidget();
    ASSERT_NE(p, nullptr);
    d->pcSeiten->setCurrentWidget(p);
}

} // namespace programmtest
