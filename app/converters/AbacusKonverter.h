#pragma once
// The field rules of the Abacus booking export.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

namespace abacuskonverter {
// A cost centre or cost object without its leading zeros; "000" is none.
QString ohneFuehrendeNullen(const QString& t);
// An amount or rate with a decimal point; raises EConvertError naming file, line and field.
Currency punktBetrag(const QString& text, const QString& datei, int zeile, int feld);
// A date DD.MM.YYYY (field 3); raises EConvertError naming file and line.
QDate datum(const QString& text, const QString& datei, int zeile);
} // namespace abacuskonverter
