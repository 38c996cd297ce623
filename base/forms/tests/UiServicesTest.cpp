#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtCore/QTimer>

#include <gtest/gtest.h>

namespace {

// Enter on the shown message box answers with its default button.
int uiServicesEnterAuf(unsigned flags)
{
    QTimer::singleShot(0, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            QTest::keyClick(box, Qt::Key_Return);
    });
    TStdUiServices services;
    return services.MessageBox(QStringLiteral("Wirklich?"), QStringLiteral("Frage"), flags);
}

TEST(StdUiServices, EnterAnswersTheMessageBoxWithItsDefaultButton)
{
    struct Fall {
        unsigned flags;
        int antwort;
    };
    const Fall faelle[] = {
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_OK, IDOK},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.flags);
        EXPECT_EQ(uiServicesEnterAuf(f.flags), f.antwort);
    }
}

} // namespace
