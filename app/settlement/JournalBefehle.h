#pragma once
// The accounting main window's service commands of journal processing: the journal check, its
// conversion run and the balance recomputations.

// Registers the commands with the main window by their component names.
void JournalBefehleInstallieren();
