#pragma once
// Positions the record of a one-to-many relation on the first of its related rows: those whose
// key begins with the key set in the record's key buffer, or those between it and an end key.

#include "base/records/MkTypes.h"

class TRecord;

// rec becomes none when no row matches; the record object itself stays where it is.
void MultiRelHlp(TRecord*& rec);
void AltMultiRelHlp(TRecord*& rec, const TKeyBuffer& endKey);
