#pragma once
// "AGP CSV": a headerless ";"-separated booking file, whose lines come in groups of a total line
// and its net booking lines, and a headerless master file of customers. The VAT of a booking
// comes from the rate of its credit account; a rounding rest below 0.03 against the group total
// goes to the booking that leaves it.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>

class TVtlTextWriter;

namespace agp {
// Every "." removed, the rest read with a decimal comma; 0 for the empty field. A field that is
// no amount raises EConvertError: booking it as 0 would lose the sum without a word.
Currency Betrag(const QString& text);
// The booking lines of the file; satz gives the VAT rate of a G/L account (0 for none). A bad
// line raises EConvertError naming the file and its line, and nothing of the file is imported.
void Journal(const QString& ein, const std::function<Currency(const QString&)>& satz, TVtlTextWriter& w);
// The customer lines of the master file, completed from the client's customers where ausDB.
void Kunden(const QString& ein, bool ausDB, TVtlTextWriter& w);
} // namespace agp
