#pragma once
// The program's own print lists: every list, document and label of the accounting program under
// its number, with its name, form group and form category, registered when the program starts so
// that print forms can be filed for it.

#include "datamodel/services/ListenIDs.h"

#include <vector>

namespace FibuListenIDs {
// Registers the program's lists (each run of consecutive numbers as one table); a second call
// changes nothing.
void Installieren();
void Entfernen();
// The descriptions in number order, as registered.
const std::vector<TListenInfo>& Listen();
} // namespace FibuListenIDs
