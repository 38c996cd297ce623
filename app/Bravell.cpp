// The main program of the accounting suite.

#include "app/addresses/AdressenInstallieren.h"
#include "app/booking/JournalSucheFilterDB.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/booking/openitems/OPFensterInstallieren.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/StammdatenInstallieren.h"
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/Archivista.h"
#include "app/services/FAlleProgsBeendenD.h"
#include "app/shell/FMainShared.h"
#include "base/dialogs/ListDialogs.h"
#include "base/utils/VersionUtils.h"
#include "base/controls/FormHooks.h"
#include "base/dialogs/FilterDialogs.h"
#include "app/mainwindow/FMainFibuDienste.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FMainSharedKomponenten.h"
#include "app/settlement/JournalBefehle.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "app/settlement/OPAusgleich.h"
#include "base/dialogs/EditorDialogs.h"
#include "plugins/actions/ActionMgr.h"
#include "app/printing/StapelDruck.h"

#include <QtWidgets/QMenuBar>

int main(int argc, char** argv)
{
    // The control library's and the filter dialogs' parts of every window and browse.
    InstallControlFormHooks();
    InstallFilterDialogs();
    InstallEditorDialogs(); // spell checker of the rich-text controls
    // The shell's components (log-in, menu tree, favourites, profiles, status bar, listener).
    FMainSharedKomponenten::Installieren();
    // The client database unit opens the chosen client with its settings and services.
    FMainFibuDienste::Installieren();
    // The booking entry's windows behind their menu commands.
    BuchenDInstallieren();
    // The open-item editor, the journal-line browse and the journal search's result window.
    OPFensterInstallieren();
    // The company master and the fiscal-year dialog, also for a new client's first start.
    StammdatenInstallieren();
    // The address windows and the account search behind the hooks that wait for them.
    AdressenInstallieren();
    // The euro changeover's opening-balance correction as an after-transaction task.
    SaldenNeuBerechnenInstallieren();
    // Every open item of the data model computes its sums as a settlement item.
    OPAusgleichRegistrieren();
    // Every customised list's column commands open the column editor and its dialogs.
    InstallListDialogs();
    // The journal search keeps its saved filters per user in the client database.
    JournalSucheFilterAnbinden();
    // Ending all other users' programs, for administrators.
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasAlleVeltaraFinanzbuchhaltungenbeenden"),
                                   [](TfmMainFibu*) { FAlleProgsBeendenD::MenueBefehl(); });
    // The service commands of journal processing: journal check and balance recomputation.
    JournalBefehleInstallieren();
    // Printing: the report functions, the pipeline factories and the browse windows' list print.
    ListenDruck::InstalliereDruckdienste();
    // The document-archive functions live as long as the shell window that calls them by name.
    ShellHooks().Created.push_back([](TfmMainShared& shell) {
        auto* archiv = new TfmArchivFunctions(EXEVersionInfo().major(), QStringLiteral("Belegarchiv.ini"), &shell);
        archiv->ArchMgr().AutomationStart = [] { return AutomationStart(); };
    });
    return BravellMain(argc, argv, [] {
        auto* main = TFormBase::CreateForm<TfmMainFibu>();
        // Modules place their menu entries (the archive's below the extension modules) here; a
        // place that cannot be found is reported and the program goes on without that entry.
        TApplication::Instance().Guard(main, [main] { glbActionMgr()->SetMainMenu(main->mmMain); });
        return main;
    });
}
