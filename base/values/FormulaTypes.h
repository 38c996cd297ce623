#pragma once
// The four value types of the formula language, their canonical value classes and the mapping
// of any value class onto them.

#include "base/values/Values.h"

#include <QtCore/QString>

enum TFormulaType : uint8_t { ftInteger, ftReal, ftBoolean, ftString };
using TFormulaTypes = uint8_t; // bit 0 integer, bit 1 real, bit 2 Boolean, bit 3 string
constexpr TFormulaTypes FormulaTypeSet(TFormulaType t) { return TFormulaTypes(1u << t); }
constexpr TFormulaTypes ftsInteger = 1, ftsReal = 2, ftsBoolean = 4, ftsString = 8;
constexpr TFormulaTypes AllTypes = 15;

// The type whose canonical class is exactly cls (an assertion failure for any other class).
TFormulaType TypeOfValueClass(TValueClass cls);
// Any text, note or long-variable class is a string; dates, times and floats are reals; booleans
// are Booleans; other ordinals integers.
TFormulaType TypeOfValueClassEx(TValueClass cls);
TFormulaType TypeOfValue(TValue* value);
TFormulaType TypeOfValueEx(TValue* value);
TValueClass ValueClassOfType(TFormulaType type);
int SizeOfType(TFormulaType type);
QString GetFriendlyTypeName(TFormulaType type);
// The display names of the members in type order, joined by " | ".
QString GetFriendlyTypeSetName(TFormulaTypes types);
