#pragma once
// What the program's start installs of the balance cache: the after-transaction task that removes
// every cached balance, and the cache's answer to the balance recomputation.

namespace SaldoCache {

void Installieren();
void Entfernen();

} // namespace SaldoCache
