#pragma once
// The conversion of the account movements of one G/L account (typically a tax account) whose
// currency differs from the account's own: their amounts are converted into the account's
// currency.

#include <cstdint>

class QWidget;

namespace KBWaehrungUmrechnen {

// Converts the movements of the account (its account row's id); a protocol line per movement,
// the number converted.
int Umrechnen(int32_t kontoID);

// The dialog "Steuerbuchungsbeträge Umrechnen" of the main menu, behind the backup gate.
void MenueBefehl(QWidget* owner);

} // namespace KBWaehrungUmrechnen
