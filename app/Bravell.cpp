// The main program of the accounting suite.

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/BravellStart.h"
#include "app/shell/FAnmeldung.h"

int main(int argc, char** argv)
{
    ShellHooks().MandantAnmelden = FAnmeldung::MandantAnmelden;
    return BravellMain(argc, argv, [] { return TFormBase::CreateForm<TfmMainFibu>(); });
}
