/*
 * Installs the import of exchange rates as a shell hook and adds a menu command that calls the
 * same hook with dialogs allowed.
 */
#include "app/program/FremdkursImport.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/FMainShared.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/services/ProgUtils.h"

#include <QtCore/QScopeGuard>

namespace FremdkursImport {

void Installieren()
{
    // Unattended, the messages go into the run's log instead of dialogs.
    ShellHooks().FremdwaehrungskurseImportieren = [](bool unbeaufsichtigt) {
        TMandantFremdkursZiel ziel;
        TFremdkursAnzeige anzeige;
        anzeige.silent = unbeaufsichtigt;
        anzeige.waitText = [](const QString& text) { WaitInfo(0, text); };
        anzeige.warning = [](const QString& text) { UiServices().MessageDlg(text, mtWarning, MsgBtn(mbOK), 0); };
        anzeige.information = [](const QString& text) { UiServices().MessageDlg(text, mtInformation, MsgBtn(mbOK), 0); };
        WaitStart();
        // Ends the wait display on every way out, including an exception from the import; it is
        // created right after WaitStart so that the two stay paired.
        const auto warten = qScopeGuard([] { WaitStop(); });
        WaitInfo(0, QStringLiteral("Fremdwährungskurse importieren..."));
        return ImportFremdwaehrungskurse(true, ziel, anzeige);
    };
    // Looks the hook up at each click instead of keeping a copy, so a hook replaced later takes
    // effect here too.
    FMainFibuModulBefehle().insert(QStringLiteral("acImportFremdwaehrungskurse"),
                                   [](TfmMainFibu*) { ShellHooks().FremdwaehrungskurseImportieren(false); });
}

} // namespace FremdkursImport
