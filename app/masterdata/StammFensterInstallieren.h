#pragma once
// Puts the client list and the further master-data windows behind the main window's commands and
// the log-in's client field.

#include "app/mainwindow/FMainFibu.h"

#include "base/forms/FBaseBrowse.h"

void StammFensterInstallieren();

// A master-data list of the main menu: one window per list, brought to the front when open.
template <class B>
void StammListeBefehl(const char* befehl)
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(befehl),
                                   [](TfmMainFibu* main) { TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<B>(), main); });
}
