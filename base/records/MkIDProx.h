#pragma once
// Numbers the engine clients of the process.

#include "base/records/MkTypes.h"

// The next client number: from the installed manager, otherwise 1, 2, 3 ...;
// raises EIntOverflow after 32767.
int16_t NewClientIDno();
// Installs (or, with nullptr, removes) a manager that hands out the numbers instead.
void SetMkIDMgr(TClientIDManager manager);
bool ExtMkIDMgr();
