#include "app/mainwindow/FMainFibuDienste.h"

#include "app/shell/FMainShared.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/layouts/DMandantBase.h"

namespace FMainFibuDienste {

void Installieren()
{
    InstallMandantDienste();
    ShellHooks().MandantOeffnen = [](const QString& folder) { DMandant::OpenDB(folder); };
    ShellHooks().MandantSchliessen = [] { DMandant::CloseDB(); };
    ShellHooks().MandantOffen = [] { return dbMandant != nullptr; };
}

void Entfernen()
{
    ShellHooks().MandantOeffnen = nullptr;
    ShellHooks().MandantSchliessen = nullptr;
    ShellHooks().MandantOffen = nullptr;
    UninstallMandantDienste();
}

} // namespace FMainFibuDienste
