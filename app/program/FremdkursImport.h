#pragma once
// The central bank's reference rates into the open client's dated rates: the main menu's
// "Fremdwährungskurse" with its messages, and the command line's unattended import.

namespace FremdkursImport {

void Installieren();

} // namespace FremdkursImport
