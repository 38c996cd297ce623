// The main program of the accounting suite.

#include "app/mainwindow/FMainFibu.h"
#include "app/shell/BravellStart.h"

int main(int argc, char** argv)
{
    return BravellMain(argc, argv, [] { return TFormBase::CreateForm<TfmMainFibu>(); });
}
