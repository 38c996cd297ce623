#pragma once
// The diagnostic of one account: the days of the current fiscal year on which the difference
// between its open-item total and its balance changes, and the account movements whose
// open-item movements do not match them.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <vector>

class QWidget;
class TbetragRec;

namespace OPDiffTage {

// Open-item total minus balance of the account at the date (a vendor's balance negated):
// book and euro part; none for an account number that does not exist.
std::optional<std::pair<Currency, Currency>> DifferenzAm(const QString& ktonr, TDateTime datum);

// The day-difference scan over the fiscal year from von to bis: the account number, then a line
// "dd.mm.yyyy: book - euro" for the year's end and for every change, dated the first day of the
// difference before it. schritt is told each examined date.
QStringList Tagesdifferenzen(const QString& ktonr, TDateTime von, TDateTime bis, const std::function<void(TDateTime)>& schritt = {});

// The movement comparison: account movements of the year whose open-item movements differ from
// them (once per movement dated otherwise, once more for a rest); the open-item movements
// without account movement go to ohneKB.
std::vector<int32_t> Bewegungsvergleich(const QString& ktonr, TDateTime von, TDateTime bis, QStringList& ohneKB);

// The dialog "SucheOPDiffTage" of the main menu.
void MenueBefehl(QWidget* owner);

} // namespace OPDiffTage
