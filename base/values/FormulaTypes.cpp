/*
 * Maps between the four formula types and the value classes that hold them, and gives their sizes
 * and display names. ValueClassOfType is the base table; the name functions and the reverse lookup
 * are derived from it, so a new type starts there.
 */
#include "base/values/FormulaTypes.h"

TValueClass ValueClassOfType(TFormulaType type)
{
    switch (type) {
    case ftInteger: return TValueInteger::StaticClass();
    case ftReal: return TValueExtended::StaticClass();
    case ftBoolean: return TValueBoolean::StaticClass();
    case ftString: return TValueString::StaticClass();
    }
    throw EAssertionFailed(QStringLiteral("Formula.ValueClassOfType"));
}

// -1 marks text, which has no fixed size; a value outside the enumeration gives 0.
int SizeOfType(TFormulaType type)
{
    switch (type) {
    case ftInteger: return 4;
    case ftReal: return 10;
    case ftBoolean: return 1;
    case ftString: return -1;
    }
    return 0;
}

QString GetFriendlyTypeName(TFormulaType type) { return ValueClassOfType(type)->GetFriendlyTypeName(); }

// Bit t of the set stands for type t, so an empty set gives an empty text.
QString GetFriendlyTypeSetName(TFormulaTypes types)
{
    QStringList names;
    for (int t = ftInteger; t <= ftString; ++t)
        if (types & (1u << t))
            names << GetFriendlyTypeName(TFormulaType(t));
    return names.join(QStringLiteral(" | "));
}

// Accepts only the four exact classes. Derived classes and null raise EAssertionFailed.
TFormulaType TypeOfValueClass(TValueClass cls)
{
    for (int t = ftInteger; t <= ftString; ++t)
        if (ValueClassOfType(TFormulaType(t)) == cls)
            return TFormulaType(t);
    throw EAssertionFailed(QStringLiteral("Formula.TypeOfValueClass ") + (cls ? cls->ClassName() : QString()));
}

// Also accepts derived classes, testing families in order and falling back to the exact lookup.
TFormulaType TypeOfValueClassEx(TValueClass cls)
{
    Assert(cls != nullptr, QStringLiteral("Formula.TypeOfValueClassEx"));
    if (cls->InheritsFrom(TValueText::StaticClass()) || cls->InheritsFrom(TValueLVar::StaticClass())
        || cls->InheritsFrom(TValueNote::StaticClass()))
        return ftString;
    if (cls->InheritsFrom(TValueDate::StaticClass()) || cls->InheritsFrom(TValueTime::StaticClass())
        || cls->InheritsFrom(TValueFloat::StaticClass()))
        return ftReal;
    // Tested before TValueOrd, so a boolean class that is also ordinal is not reported as an
    // integer.
    if (cls->InheritsFrom(TValueBoolean::StaticClass()))
        return ftBoolean;
    if (cls->InheritsFrom(TValueOrd::StaticClass()))
        return ftInteger;
    return TypeOfValueClass(cls);
}

TFormulaType TypeOfValue(TValue* value) { return TypeOfValueClass(value->ClassType()); }
TFormulaType TypeOfValueEx(TValue* value) { return TypeOfValueClassEx(value->ClassType()); }
