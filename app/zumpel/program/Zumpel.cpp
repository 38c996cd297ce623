// The record-manager performance test: measures the engine at the place where it is started, on
// a test database of its own in a new folder below the current folder, removed again at the end.
#include "app/zumpel/FMainZumpel.h"

#include "app/services/FStdWait.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"

#include <QtCore/QDir>
#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Zumpel"));
    PlugInWaitFormClass(TFormClass::Of<TfmStdWait>());
    InitSSMkAcc();
    try {
        TfmMain fenster(QDir::currentPath());
        fenster.show();
        return app.exec();
    } catch (std::exception& e) {
        Application().ShowException(e);
    }
    return 1;
}
