#pragma once
// The cost-accounting check of one account movement: missing, superfluous and wrong cost
// movements are reported as log lines of level 7; nothing is written.

#include <cstdint>
#include <vector>

class TKontoBewegung;

// The cost movements of an account movement, in the order of their ID.
std::vector<int32_t> KoreBewegungenVon(int32_t kontoBewID);

// koartPruefen: a cost type whose code is not the G/L account number is reported too.
void KoreBewegungPruefen(TKontoBewegung& kb, bool koartPruefen);
