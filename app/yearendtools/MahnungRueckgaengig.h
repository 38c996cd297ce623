#pragma once
// Taking back the dunning run of a date: each run of that date that was applied last is taken
// back through what its own lines recorded (the items it raised, the blocks it set, the
// customers' last dunning dates), so items the run did not touch keep their levels and blocks.

#include "base/utils/Rtl.h"

class QWidget;

namespace MahnungRueckgaengig {

// Broadcasts a protocol line per run taken back and a warning per run that cannot be; answers
// how many runs were taken back.
int Ausfuehren(TDateTime mahndatum);

// The dialog of the main menu: the dunning date, "Start" behind the backup gate.
void MenueBefehl(QWidget* owner);

} // namespace MahnungRueckgaengig
