#pragma once
// The main menu's commands around booking transfer files: the export of the current fiscal
// year's rebookings and the clean-up of fixed-asset links to bookings that are gone.

namespace TransferBefehle {

// Asks for the file (the export folder's "FBBw" + client number proposed), writes the rebookings
// under the wait indicator and tells how many documents went out.
void UmbuchungenExportieren();
// Clears, under the wait indicator, the links of fixed assets to journal headers and account
// movements that no longer exist.
void AfaVerweiseLoeschen();

} // namespace TransferBefehle
