#pragma once
// The stored value filters of a window as the user keeps them: the editor opened from the
// window's "&Filter..." button and filled with the keys.

#include "app/services/FValFilterEditD.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include <gtest/gtest.h>

#include <vector>

// "&Filter..." pressed by Space opens the editor of the list's stored filters; on each page the
// conditions {field, from, to} are typed (an empty page is cleared), then F12 stores them. The
// pages' names come back in seiten.
inline void filterTippen(TScriptedUiScope& ui, QAbstractButton* knopf, const std::vector<std::vector<TValFilterBedingung>>& bedingungen,
                  QStringList* seiten = nullptr)
{
    bool gesehen = false;
    ui.services.ExpectModal(QStringLiteral("fmValFilterEditD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmValFilterEditD*>(form);
        d->activateWindow();
        QApplication::setActiveWindow(d);
        gesehen = true;
        if (seiten)
            for (int i = 0; i < d->Seiten(); ++i)
                *seiten << d->pcFilter->tabText(i);
        auto taste = [](int key, Qt::KeyboardModifiers mod = Qt::NoModifier) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mod); };
        auto tippe = [](const QString& t) {
            for (const QChar c : t)
                QTest::keyClicks(QApplication::focusWidget(), QString(c));
        };
        for (int i = 0; i < int(bedingungen.size()) && i < d->Seiten(); ++i) {
            QTabBar* reiter = d->pcFilter->tabBar();
            QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(i).center());
            // Every condition the page holds goes first.
            while (!d->Raster(i)->Bedingungen().isEmpty())
                taste(Qt::Key_Delete, Qt::ControlModifier);
            for (size_t k = 0; k < bedingungen[size_t(i)].size(); ++k) {
                if (k > 0)
                    taste(Qt::Key_Insert);
                const TValFilterBedingung& b = bedingungen[size_t(i)][k];
                tippe(b[0]);
                taste(Qt::Key_Tab);
                tippe(b[1]);
                taste(Qt::Key_Tab);
                tippe(b[2]);
            }
        }
        taste(bedingungen.empty() ? Qt::Key_Escape : Qt::Key_F12);
    });
    knopf->setFocus();
    QTest::keyClick(knopf, Qt::Key_Space);
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The page's window is the user's again.
    QWidget* fenster = knopf->window();
    QApplication::setActiveWindow(fenster);
    for (int i = 0; i < 50 && !fenster->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}
