#pragma once
// The field rules of the S8 system's fixed-position export on an AS400: fields by position and
// length, zoned-decimal amounts and the cost centre a cost distribution record names.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

namespace S8As400 {
// The text at pos (counted from 1) and len, without surrounding blanks; a field of nothing but
// the letter "a" is the system's empty value. Beyond the record's end: empty.
QString Feld(const QString& satz, int pos, int len);
// The same without leading zeros.
QString OhneNullen(const QString& satz, int pos, int len);
// A zoned amount with two implied decimals: a last character "J" to "R" stands for 1 to 9 and
// "ü" for 0, and makes the amount negative. Empty: 0; any other text raises EConvertError.
Currency Gezont(const QString& satz, int pos, int len);
// The cost centre of a cost distribution record: a target "K<pc>/<cc>" gives pc and cc joined,
// anything else the record's own cost centre field.
QString BKostenstelle(const QString& satz);
} // namespace S8As400
