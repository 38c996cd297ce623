#pragma once
// The evaluation windows as the user meets them: the accounting main window for its menu and
// the MDI host their child windows open in, over the posting test client.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/tests/MitHauptfenster.h"

#include <QtTest/QTest>

class BWAFenster : public MitHauptfenster<BuchenD> {
protected:
    static void taste(QWidget* w, int key)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key(key));
        QApplication::processEvents();
    }
};
