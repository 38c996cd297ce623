#pragma once
// Chooses the entry of the main window's menu under a path of captions, as a
// user clicks it.

#include "app/mainwindow/FMainFibu.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>

#include <initializer_list>

inline void hauptMenueWaehlen(TfmMainFibu* main, std::initializer_list<const char*> pfad)
{
    auto it = pfad.begin();
    QMenu* menu = main->HauptMenue(QString::fromUtf8(*it++));
    ASSERT_NE(menu, nullptr);
    QAction* gewaehlt = nullptr;
    for (; it != pfad.end(); ++it) {
        gewaehlt = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == QString::fromUtf8(*it))
                gewaehlt = a;
        ASSERT_NE(gewaehlt, nullptr) << *it;
        if (gewaehlt->menu())
            menu = gewaehlt->menu();
    }
    gewaehlt->trigger();
    QApplication::processEvents();
}
