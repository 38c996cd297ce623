#pragma once
// Puts the address windows and the account search behind the hooks that wait for them: the
// main window's master-data commands, the vendor list, the open-item editor, the booking
// dialog's account field and quick creation, the account selectors and the call window.

void AdressenInstallieren();
