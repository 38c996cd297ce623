#pragma once
// Deleting the programme versions of the in-house administration from a date on: every version
// dated on or after the date goes, and the version before it becomes the programme's current one.

#include "base/utils/Rtl.h"

class QWidget;
class TfmMainFibu;

namespace EvHistorie {

// Walks every programme version in key order (administration record, category, running number,
// newest version first). A version dated on or after `ab` is deleted together with its modules;
// when it was the current one, the next older version of the same programme becomes current in
// the same transaction. A programme whose versions all lie on or after `ab` keeps its oldest one
// (as current): the programme and its notes are never lost. Broadcasts a protocol line per
// deleted version; answers how many were deleted.
int Loeschen(TDateTime ab);

// "Eigenverwaltung History löschen": the date, "Start" behind the backup gate, the run under the
// logging wait window.
void MenueBefehl(QWidget* owner);

// Registers the menu command of the main window.
void Installieren();

} // namespace EvHistorie
