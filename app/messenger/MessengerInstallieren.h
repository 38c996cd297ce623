#pragma once
// What the program's start installs of the mass mailings: the mass-message lists with the lists
// that address customers, and the output media behind the main window's command.

void MassMessengerInstallieren();
void MassMessengerEntfernen();
