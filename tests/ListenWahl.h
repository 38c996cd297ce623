#pragma once

// Choosing in a modal list as a user does: read what the list shows, go to a row, press Enter.

#include "base/controls/FCustBrowse.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

namespace qktest {

// The texts of the shown list's column spalte, and Enter on the row that shows wahl there.
inline QStringList InListeWaehlen(TFormBase* f, int spalte, const QString& wahl)
{
    auto* l = static_cast<TFormCustomBrowse*>(f);
    QApplication::processEvents();
    QStringList gezeigt;
    for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
        gezeigt << l->lvData->topLevelItem(i)->text(spalte).trimmed();
    const int zeile = int(gezeigt.indexOf(wahl));
    EXPECT_GE(zeile, 0) << wahl.toStdString() << " not in " << gezeigt.join(u'|').toStdString();
    if (zeile < 0)
        return gezeigt;
    l->lvData->setCurrentItem(l->lvData->topLevelItem(zeile));
    QApplication::processEvents();
    QApplication::setActiveWindow(l);
    l->lvData->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    QTest::keyClick(l->lvData, Qt::Key_Return);
    return gezeigt;
}

} // namespace qktest
