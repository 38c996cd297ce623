#pragma once
// The print dialog as a user sends a print to a file: "Datei" with Alt+A, the path typed, Enter.

#include "app/printing/FDruckenD.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>

namespace qktest {

inline bool DruckDialogInDatei(TfmDruckenD& dlg, const QString& pfad)
{
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    dlg.rbDrucker->setFocus();
    QTest::keyClick(dlg.rbDrucker, Qt::Key_A, Qt::AltModifier);
    QTest::qWait(250);
    EXPECT_TRUE(dlg.rbDatei->isChecked());
    dlg.edAdressierung->setFocus();
    // The dialog proposes the last file: the path typed replaces it.
    QTest::keyClick(dlg.edAdressierung, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dlg.edAdressierung, pfad);
    QTest::keyClick(dlg.edAdressierung, Qt::Key_Return);
    return dlg.result() == QDialog::Accepted;
}

} // namespace qktest
