#pragma once
// The questions of the logged-in user's context, asked through the message catalogue's dialog
// host (the context itself lives below the services and only knows a hook).

// Fills the context's confirmation hook: a yes/no confirmation through the catalogue's dialog.
void InstallFibuInfoFragen();
