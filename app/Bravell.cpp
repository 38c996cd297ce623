// The main program of the accounting suite.

#include "app/booking/dialog/FBuchenD.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuDienste.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FMainSharedKomponenten.h"

int main(int argc, char** argv)
{
    // The shell's components (log-in, menu tree, favourites, profiles, status bar, listener).
    FMainSharedKomponenten::Installieren();
    // The client database unit opens the chosen client with its settings and services.
    FMainFibuDienste::Installieren();
    // The booking entry's windows behind their menu commands.
    BuchenDInstallieren();
    return BravellMain(argc, argv, [] { return TFormBase::CreateForm<TfmMainFibu>(); });
}
