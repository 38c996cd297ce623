#pragma once
// The cost-accounting check of one account movement: missing, superfluous and wrong cost
// movements are reported as log lines of level 7; nothing is written. And the repair of the cost
// movements a copied journal entry left naming the entry it was copied from.

#include <cstdint>
#include <vector>

class TKontoBewegung;

// The cost movements of an account movement, in the order of their ID.
std::vector<int32_t> KoreBewegungenVon(int32_t kontoBewID);

// koartPruefen: a cost type whose code is not the G/L account number is reported too.
void KoreBewegungPruefen(TKontoBewegung& kb, bool koartPruefen);

// The journal entries created after 2013, the latest first: a cost movement whose journal entry
// is not that of its account movement takes the account movement's one, one transaction per
// entry; the account movements on G/L accounts so repaired are checked.
void KopierteBuchungenKoreKorrektur();
