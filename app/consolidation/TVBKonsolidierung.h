#pragma once
// The member's side of the association data transfer ("TVB-Daten übermitteln ..."): a reduced
// copy of the open client is built in a working folder of its own (standard data, the company as
// "HD " + its name, the fiscal years from 2002 on, the balances consolidated from the client),
// backed up as "FIBU<association number>.zip" into "Sichern/Kons/" and sent by e-mail or copied
// into the configured folder.

#include <QtCore/QString>

class TfmMainFibu;

namespace TVBKonsolidierung {

// The archive's path after the run.
QString Start(TfmMainFibu& main);

// The main menu's command: the confirmation, then Start.
void Uebermitteln(TfmMainFibu& main);

} // namespace TVBKonsolidierung
