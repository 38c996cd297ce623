#pragma once
// Entry fields that show an amount beside its value in the client's alternative home currency:
// the amount of one numeric edit converted into the other at the buying rate of today.

class TCustomNumericEdit;
class TWaehrung;

// The target shows the source's amount (in waehrung) in the alternative home currency. Without a
// currency the assertion of the conversion fails and the target keeps its value.
void EditBetragAufAlternativ(TCustomNumericEdit* quelle, TCustomNumericEdit* ziel, TWaehrung* waehrung);
// The target shows the source's amount (in the alternative home currency) in waehrung.
void EditAlternativAufBetrag(TCustomNumericEdit* quelle, TCustomNumericEdit* ziel, TWaehrung* waehrung);
