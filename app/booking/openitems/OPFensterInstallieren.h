#pragma once
// The main window's internal commands that open the open-item editor ("&OP-Bearbeitung....")
// and the journal-line browse ("&Erfassungsprotokoll") as MDI browses; the journal search's
// result window behind the search and the "in Journalsuche anzeigen..." commands.

void OPFensterInstallieren();
