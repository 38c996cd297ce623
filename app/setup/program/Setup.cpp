// The set-up program of the installation medium (see app/setup/Setup.h). Its settings are
// "Setup.ini" beside it; errors appear in the application's exception display.
#include "app/setup/Setup.h"

#include "app/services/FStdWait.h"
#include "app/shell/FMainShared.h"

#include "base/forms/Application.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Setup"));
    app.setApplicationDisplayName(QStringLiteral("Setup MEROA"));
    PlugInWaitFormClass(TFormClass::Of<TfmStdWait>());
    const QString eigenerPfad = QCoreApplication::applicationFilePath();
    TSetupUmgebung u;
    u.basisOrdner = SetupBasisOrdner(eigenerPfad);
    u.iniDatei = QFileInfo(eigenerPfad).absolutePath() + QStringLiteral("/Setup.ini");
    // The installed program as the package puts it on the search path; its real file names the
    // running instance.
    const QString programm = QStandardPaths::findExecutable(QStringLiteral("Bravell"));
    u.hauptProgramm = programm.isEmpty() ? QString() : QFileInfo(programm).canonicalFilePath();
    u.benutzer = TfmMainShared::WindowsBenutzername();
    u.installiert = SetupInstallierteVersion();
    u.werkzeugOrdner = QDir::tempPath() + u'/';
    try {
        SetupAusfuehren(u);
    } catch (EAbort&) {
    } catch (std::exception& e) {
        Application().ShowException(e);
    }
    return 0;
}
