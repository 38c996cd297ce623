#pragma once
// The VAT-period correction: account movements whose VAT due date lies in the month of a chosen
// VAT return are assigned to that return's period. A return that is printed (filed) is never
// changed: neither the chosen one nor the one a movement would leave.

#include <QtCore/QString>

#include <cstdint>

class QWidget;

namespace UVAKorrektur {

// The office's return of the period (year * 100 + month); raises for a missing or printed one.
// Broadcasts a protocol line per main posting moved and a warning per movement left in a printed
// return; answers how many movements it moved.
int PeriodeZuordnen(int32_t hausfinanzamtID, int32_t periode);

// The dialog "UVA-Auswahl" of the main menu.
void MenueBefehl(QWidget* owner);

} // namespace UVAKorrektur
