#pragma once
// The system settings' menu entry of the main window, its dialog worked by the driver, which ends
// it with OK (F12) or Escape.

#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FSystemeinstellungD.h"
#include "base/forms/UiServices.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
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

// The client's document archive switched on or off on its page of the dialog, with the server
// and archive name typed when on, left with OK.
inline void BelegarchivImDialog(TScriptedUiScope& ui, TfmMainFibu& main, bool an, const QString& host = QString(),
                                const QString& archiv = QStringLiteral("belege"))
{
    SystemeinstellungImDialog(ui, main, [&](TfmSystemeinstellungD* d) {
        ASSERT_NO_FATAL_FAILURE(SeiteVon(d, d->cbArchiv));
        QApplication::processEvents();
        if (d->cbArchiv->isChecked() != an) {
            d->cbArchiv->setFocus();
            QTest::keyClick(d->cbArchiv, Qt::Key_Space);
        }
        if (an) {
            for (auto [feld, text] : {std::pair {d->edArchivHost, host}, std::pair {d->edArchivArchiv, archiv}}) {
                feld->setFocus(Qt::TabFocusReason);
                QTest::keyClick(feld, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(feld, Qt::Key_Delete);
                QTest::keyClicks(feld, text);
            }
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
}

// The client's replication level chosen with the keys in the dialog's combo box, left with OK.
inline void ReplikationsstufeImDialog(TScriptedUiScope& ui, TfmMainFibu& main, int stufe)
{
    SystemeinstellungImDialog(ui, main, [&](TfmSystemeinstellungD* d) {
        ASSERT_NO_FATAL_FAILURE(SeiteVon(d, d->cbReplikation));
        ASSERT_TRUE(d->cbReplikation->isEnabled()) << "an administrator sets the level";
        d->cbReplikation->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QTest::keyClick(d->cbReplikation, Qt::Key_Home);
        for (int i = 0; i < stufe; ++i)
            QTest::keyClick(d->cbReplikation, Qt::Key_Down);
        EXPECT_EQ(d->cbReplikation->currentIndex(), stufe);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    });
}

} // namespace programmtest
