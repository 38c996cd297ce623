#pragma once
// Puts the filter dialogs behind every browse's filter commands: the compact filter editor for
// "Aktuellen Filter bearbeiten" and the profile list for "Filter definieren". Called once at start.

void InstallFilterDialogs();
