#pragma once
// The main menu's commands around transfer files: the export of the current fiscal year's
// rebookings, the export of the fixed assets and the clean-up of fixed-asset links to bookings
// that are gone.

namespace TransferBefehle {

// Asks for the file (the export folder's "FBBw" + client number proposed), writes the rebookings
// under the wait indicator and tells how many documents went out.
void UmbuchungenExportieren();
// Asks for the file (the export folder's "FBAf" + client number proposed), writes the fixed
// assets and tells how many went out.
void AnlagenExportieren();
// Clears, under the wait indicator, the links of fixed assets to journal headers and account
// movements that no longer exist.
void AfaVerweiseLoeschen();
// The bookings of every date up to the current fiscal year's end into the export folder's
// "jou.txt", written anew, under the wait indicator; says nothing afterwards.
void JournalBisJahresendeExportieren();

} // namespace TransferBefehle
