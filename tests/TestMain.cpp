#include <gtest/gtest.h>

#ifdef QK_TEST_WIDGETS
#include <QtWidgets/QApplication>
using TestApp = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApp = QCoreApplication;
#endif

int main(int argc, char** argv)
{
#ifdef QK_TEST_WIDGETS
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
#endif
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
