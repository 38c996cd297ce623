#pragma once
// What the open-item computation adds on the posting side: the processability of the journal
// entries of an on-account invoice whose VAT falls due at payment follows the item's paid state.
// The computation classes themselves and their factory live with the open-item record.

#include <cstdint>

class TOPHeader;

enum TVerarbeitbar : int8_t { vbUndefiniert = 0, vbJA = 1, vbNein = 2, vbJA_Gesperrt = 3 };

// Gives ts to the journal entries of the item's origin (while not processed) and of its
// extensions by non-settling document types; a paid item is never set back to "no". Engine
// errors propagate with the transaction left for the caller to abort. The program installs it
// as the open-item record's OPVerarbeitbarAendern.
void VerarbeitbarAendern(TOPHeader& oph, TVerarbeitbar ts);
