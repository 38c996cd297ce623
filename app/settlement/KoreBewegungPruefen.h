#pragma once
// The cost-accounting check of one account movement: missing, superfluous and wrong cost
// movements are reported as log lines of level 7; nothing is written.

class TKontoBewegung;

// koartPruefen: a cost type whose code is not the G/L account number is reported too.
void KoreBewegungPruefen(TKontoBewegung& kb, bool koartPruefen);
