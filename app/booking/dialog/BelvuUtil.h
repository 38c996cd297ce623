#pragma once
// The link to the separate archive browser of the same user (is it still loading a document?)
// and the per-user browser-emulation value of the program's embedded web windows.

#include <QtCore/QString>

class TMutexComMgr;

// The process-wide channel to the archive browser, created on first use.
TMutexComMgr* GlbArchivBrowserKanal();
// Whether the archive browser runs and answers that it is loading a document; false without
// asking when none runs.
bool IstArchivBrowserBeimLaden();
// The browser-emulation value of a mode (1 8888, 2 9999, 3 10001, 4 11001, 6 9000, 7 10000,
// 8 11000, any other 8000).
int BrowserEmulationWert(int modus);
// Stores the mode's value for the program (empty: the running program's file name) in the
// user's settings, only when it is missing or differs; mode 0 removes the program's value.
void SetBrowserEmulation(int modus, const QString& programm = QString());
// The key the value is kept under, below the current user.
QString BrowserEmulationSchluessel();
