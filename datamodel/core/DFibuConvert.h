#pragma once
// The conversion rules of the program-global database.

#include "base/records/SSMkAccConv.h"

#include <memory>

namespace DFibuConvert {
// Set by the main program while it recomputes the change date of all open items.
extern bool OP_Header_InitLetzteAenderung;

// The conversion proxy of the program-global database; the caller owns it.
std::unique_ptr<TConvertProxy> CreateConvertProxy();
// The pass after a conversion from OldBuild: drops the standard forms that the program
// supplies anew and the user settings and form data left without their header.
void ThirdPass(int OldBuild);
} // namespace DFibuConvert
