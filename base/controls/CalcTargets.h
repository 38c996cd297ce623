#pragma once
// How the calculator reads the control library's numeric, date and time edits and writes its
// result back into them. The program registers them at start-up, before the first calculator.

void RegisterControlCalcTargets();
