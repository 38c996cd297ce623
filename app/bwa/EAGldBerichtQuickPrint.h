#pragma once
// The quick print of standard structure evaluations: the selection dialog in its print mode,
// and every OK or "Export" there computes the chosen evaluation for the chosen period and prints
// it on list 108 or writes it as a workbook.

#include "app/bwa/FEAGldBerichtZeileD.h"

class TEAGldAuswResultMgr;

namespace EAGldBerichtQuickPrint {

// Runs the dialog of the mode until it is cancelled.
void QuickPrint(TEAQuickPrintMode mode);
// One run for the dialog's line; mgr takes the run's engine, replacing the last one.
void Lauf(TfmEAGldBerichtZeileD& d, std::unique_ptr<TEAGldAuswResultMgr>& mgr);

} // namespace EAGldBerichtQuickPrint
