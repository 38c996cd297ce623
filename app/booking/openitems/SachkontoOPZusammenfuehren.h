#pragma once
// Merges open items of a G/L account against each other: the warning asks the settlement date,
// the settlement dialog (which posts nothing itself) chooses the items, and on its OK the merge
// engine writes one settling movement per chosen item.

class TKonto;

void SachkontoOPZusammenfuehren(TKonto& konto);
