#pragma once
// Value accessors of text formats: foreign texts of dates (pictures such as DDMMYY), amounts
// (implied decimal point "~", sign position "+"), rates, Booleans and codes parsed into typed
// values and rendered in the engine's internal text, and back.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

using Extended = long double;

// The null date of the accessors.
constexpr double ieNullDate = 0.0;

// Conversions of the accessors; a text that does not fit its picture or format raises
// EConvertError, so the line goes to the error file.
TDateTime StrToDateTimeEx(const QString& fmt, const QString& text);
QString DateTimeToStrEx(const QString& fmt, TDateTime value);
QString FormatFloatEx(const QString& fmt, Extended value);
Extended StrToFloatEx(const QString& fmt, const QString& text);
Extended StrToKurs(const QString& fmt, const QString& text);

// One accessor: SetFormat, then SetAsString with the foreign text; with an empty format (or the
// Boolean format "True|False") GetAsString gives the internal text.
class TImpExpValue {
public:
    virtual ~TImpExpValue() = default;
    virtual QString ClassName() const = 0;
    virtual QString FriendlyTypeName() const = 0;
    virtual bool IsBoolean() const { return false; }
    // An empty format stands for the engine's internal text; without any format the text is
    // a foreign one read by its own separators.
    virtual void SetFormat(const QString& fmt)
    {
        m_format = fmt;
        m_formatSet = true;
    }
    virtual void SetAsString(const QString& text) = 0;
    virtual QString GetAsString() const = 0;

protected:
    QString m_format;
    bool m_formatSet = false;
};

void RegisterValueClass(const QString& className, std::unique_ptr<TImpExpValue> (*create)());
// None for an unknown class name.
std::unique_ptr<TImpExpValue> CreateValueClass(const QString& className);
bool FindValueClass(const QString& className);
QStringList GetValueClassNames();
