#pragma once
// What the fixed-asset register installs at the program's start: the recomputation of all
// assets and the adding of a new depreciation category to them as after-transaction tasks, and
// the edit lock of an asset.

namespace Afa {
void Installieren();
void Entfernen();
} // namespace Afa
