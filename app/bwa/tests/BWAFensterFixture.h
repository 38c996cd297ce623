#pragma once
// The evaluation windows as the user meets them: the accounting main window for its menu and
// the MDI host their child windows open in, over the posting test client.

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/masterdata/tests/StammMdiHost.h"

#include <QtTest/QTest>

class BWAFenster : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        if (!main)
            main = new TfmMainFibu;
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
    }
    static void TearDownTestSuite()
    {
        delete main;
        main = nullptr;
        BuchenD::TearDownTestSuite();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        delete host;
        host = nullptr;
        BuchenD::TearDown();
    }
    static void taste(QWidget* w, int key)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key(key));
        QApplication::processEvents();
    }

    stammtest::StammMdiHost* host = nullptr;
    static inline TfmMainFibu* main = nullptr;
};
