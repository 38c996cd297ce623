// The repair program of the installation (see app/repair/Repair.h). Errors appear in the
// application's exception display; the exit code is always 0.
#include "app/repair/Repair.h"

#include "app/services/FStdWait.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/Rtl.h"
#include "base/utils/UpdateUtils.h"

#include <QtCore/QFileInfo>
#include <QtWidgets/QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Repair"));
    PlugInWaitFormClass(TFormClass::Of<TfmStdWait>());
    const QString eigenerPfad = QCoreApplication::applicationFilePath();
    const QStringList argumente = app.arguments().mid(1);
    try {
        // Reading the arguments belongs inside the try, because it can raise as well:
        // /WATCHPID=4294967296 ends in an ERangeError, which is then shown like a failed repair.
        // The last argument tells whether the program's own folder holds an update state; with no
        // arguments given, that decides between self repair and the help.
        const TRepairParameter p =
            RepairParameterLesen(argumente, eigenerPfad, TUpdateState::Exists(QFileInfo(eigenerPfad).absolutePath() + u'/'));
        if (p.Hilfe)
            UiServices().MessageDlg(RepairHilfeText(eigenerPfad, app.arguments()), mtWarning, mbOKOnly, 0);
        else
            RepairAusfuehren(p);
    } catch (EAbort&) {
    } catch (std::exception& e) {
        // An EAbort is caught before this and ends the run silently.
        Application().ShowException(e);
    }
    return 0;
}
