#pragma once
// What the fixed-asset register installs at the program's start: the recomputation of all
// assets as an after-transaction task and the edit lock of an asset.

namespace Afa {
void Installieren();
void Entfernen();
} // namespace Afa
