// The main program of the accounting suite.

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FMainSharedKomponenten.h"

int main(int argc, char** argv)
{
    // The shell's components (log-in, menu tree, favourites, profiles, status bar, listener).
    FMainSharedKomponenten::Installieren();
    return BravellMain(argc, argv, [] { return TFormBase::CreateForm<TfmMainFibu>(); });
}
