#include "app/mainwindow/FMainFibuDienste.h"

#include "app/services/QxrLib.h"
#include "app/shell/FMainShared.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VOZeraMgr.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>

namespace FMainFibuDienste {

void Installieren()
{
    InstallMandantDienste();
    ShellHooks().MandantOeffnen = [](const QString& folder) { DMandant::OpenDB(folder); };
    ShellHooks().MandantSchliessen = [] {
        glbVOZeraMgr().SetAktiv(false);
        DMandant::CloseDB();
    };
    // The light archive is on for a client exactly when its settings say so.
    ShellHooks().MandantGeoeffnet.push_back([](TfmMainShared&) { glbVOZeraMgr().EinstellungenUebernehmen(MandantDivEinstellung2); });
    ShellHooks().MandantOffen = [] { return dbMandant != nullptr; };
    // The light archive asks, warns and lets the user pick a document through the program's dialogs.
    TVOZeraMgr& archiv = glbVOZeraMgr();
    archiv.OnConfirm = QxrLib::FrageJaNein;
    archiv.OnWarning = QxrLib::WarnMeldung;
    archiv.OnChooseFile = [](const QString& start) {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), start);
    };
}

void Entfernen()
{
    ShellHooks().MandantOeffnen = nullptr;
    ShellHooks().MandantSchliessen = nullptr;
    ShellHooks().MandantOffen = nullptr;
    TVOZeraMgr& archiv = glbVOZeraMgr();
    archiv.OnConfirm = nullptr;
    archiv.OnWarning = nullptr;
    archiv.OnChooseFile = nullptr;
    UninstallMandantDienste();
}

} // namespace FMainFibuDienste
