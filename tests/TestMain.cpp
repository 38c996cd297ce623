#include <gtest/gtest.h>

#ifdef QK_TEST_WIDGETS
#include <QtWidgets/QApplication>
using TestApp = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApp = QCoreApplication;
#endif

// The record manager's library is unloaded by the engine binding at exit, before the leak check:
// the state it keeps for open files is then unreachable and reads as a leak. Only allocations
// made under the binding's first call into the engine are ignored.
extern "C" const char* __lsan_default_suppressions() { return "leak:lazyCallID\n"; }

int main(int argc, char** argv)
{
#ifdef QK_TEST_WIDGETS
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // as the program: its embedded web pages need the shared graphics context
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
#endif
    TestApp app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
