#pragma once
// Typing into the cost-tool windows as a user does: the window made active, a field filled as
// typed and left with Tab.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/masterdata/FBuchungsjahrB.h"

#include "base/controls/MkCListView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

inline void aktivieren(QWidget* w)
{
    w->activateWindow();
    QApplication::setActiveWindow(w);
    for (int i = 0; i < 50 && !w->isActiveWindow(); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline void feldTippen(QWidget* form, QWidget* w, const QString& text)
{
    w->setFocus();
    QApplication::processEvents();
    if (auto* l = qobject_cast<QLineEdit*>(w))
        l->selectAll();
    buchenDTippen(form, text);
    buchenDTaste(form, Qt::Key_Tab);
}

// In the fiscal-year list a look-up opened: the years listed by their last year, the row shown
// first, and the year ending in `jahr` chosen with Enter.
inline QStringList jahreDerListe(TfmBuchungsjahrB* l)
{
    QStringList jahre;
    for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
        jahre << l->lvData->topLevelItem(i)->text(1).right(4);
    return jahre;
}
inline QString gezeigtesJahr(TfmBuchungsjahrB* l) { return l->lvData->currentItem() ? l->lvData->currentItem()->text(1).right(4) : QString(); }
inline void jahrWaehlen(TfmBuchungsjahrB* l, int jahr)
{
    const int i = int(jahreDerListe(l).indexOf(QString::number(jahr)));
    ASSERT_GE(i, 0) << jahr << " not listed";
    l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
    l->lvData->setFocus();
    buchenDTaste(l, Qt::Key_Return);
}
