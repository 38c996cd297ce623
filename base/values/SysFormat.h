#pragma once
// The run-time library's formatting and parsing as the values and formulas use it: the user's
// format settings (separators, date and time patterns, names), the number and date-time pattern
// languages, edit masks, the directive formatting of "Format" and the text-to-number and
// text-to-date conversions. Amounts are formatted from their decimal digits, never through a
// binary fraction.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <variant>
#include <vector>

using Extended = long double;

// The user's format settings, taken from the default QLocale (the user's locale) whenever it
// changes: separators, the short date and long time patterns in the pattern language below, names.
struct TFormatSettings {
    QChar DecimalSeparator = u',';
    QChar ThousandSeparator = u'.';
    QChar DateSeparator = u'.';
    QChar TimeSeparator = u':';
    QString ShortDateFormat = QStringLiteral("dd.mm.yyyy");
    QString LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
    QString ShortTimeFormat = QStringLiteral("hh:nn");
    QString LongTimeFormat = QStringLiteral("hh:nn:ss");
    QString TimeAMString;
    QString TimePMString;
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
    QStringList ShortDayNames; // Sunday first
    QStringList LongDayNames;
    QChar CurrencyDecimalSeparator = u',';
    QString CurrencyString = QStringLiteral("€");
    int CurrencyFormat = 3;    // "1 €"
    int NegCurrFormat = 8;     // "-1 €"
    int CurrencyDecimals = 2;
    TFormatSettings();
};
const TFormatSettings& FormatSettings();
// Fixes the format settings: from here on they no longer follow changes of the user's locale (the
// program sets its formats once at its start).
void SetFormatSettings(const TFormatSettings& settings);
// The format settings follow the user's locale again.
void FollowLocaleFormatSettings();

// A number as sign, significant digits and decimal exponent: value = 0.d1d2d3... * 10^Exponent.
struct TDecimalNumber {
    bool Negative = false;
    QString Digits;  // without leading or trailing zeros; empty for zero
    int Exponent = 0;
    bool Special = false; // infinity or not-a-number
    QString SpecialText;
    static TDecimalNumber FromExtended(Extended v, int precision = 18);
    static TDecimalNumber FromCurrency(Currency c);
    static TDecimalNumber FromInt(int64_t v);
    bool IsZero() const { return Digits.isEmpty() && !Special; }
    // Rounds to `decimals` places after the point, half away from zero.
    void RoundTo(int decimals);
    // Rounds to `digits` significant digits, half away from zero.
    void RoundToDigits(int digits);
};

// "1.234.567,89": thousands separators and exactly `decimals` decimals.
QString FloatToStrNumber(const TDecimalNumber& d, int decimals);
QString FloatToStrNumber(Extended v, int decimals);
// An amount as the program shows it in windows and messages: grouped, with `decimals` decimals,
// in the program's format settings ("1.234,56"), exact to its last digit.
QString BetragAnzeige(Currency c, int decimals = 2);
// A rate or percentage as the bookkeeper reads it: rounded to `decimals` decimals, without
// trailing zeros or grouping ("20", "9,0909").
QString SatzText(Currency c, int decimals = 4);
// The general format with `precision` significant digits, no thousands separators.
QString FloatToStrGeneral(const TDecimalNumber& d, int precision = 18);
QString FloatToStrGeneral(Extended v, int precision = 18);

// The number patterns of FormatFloat ("#,##0.00;-#,##0.00;0", "0.00E+00" ...).
QString FormatFloat(const QString& pattern, const TDecimalNumber& d);
QString FormatFloat(const QString& pattern, Extended v);
QString FormatCurr(const QString& pattern, Currency c);

// The date-time patterns of FormatDateTime ("dd.mm.yyyy hh:nn:ss", "dddd", "c", ...).
QString FormatDateTime(const QString& pattern, TDateTime d);
// "dd.mm.yyyy" and then "dd/mm/yyyy" replaced by the short date format.
QString ExpandShortDatePattern(const QString& pattern);

// An edit mask ("!>LL/000;1;_") applied to a plain text.
QString FormatMaskText(const QString& mask, const QString& text);

// Text to number with the user's decimal separator; false (or EConvertError) for no number.
bool TryStrToFloat(const QString& text, Extended& out);
Extended StrToFloat(const QString& text);
// Integer syntax: optional sign, decimal digits, or hexadecimal with "$" or "0x".
bool TryStrToInt(const QString& text, int32_t& out);
int32_t StrToInt(const QString& text);
bool TryStrToInt64(const QString& text, int64_t& out);

// Texts in the short date and long time formats; EConvertError for an impossible value.
TDateTime StrToDate(const QString& text);
TDateTime StrToTime(const QString& text);
TDateTime StrToDateTime(const QString& text);
bool TryStrToDate(const QString& text, TDateTime& out);
bool TryStrToTime(const QString& text, TDateTime& out);

// The directive formatting of "Format": "%d", "%5.2f", "%-10s", "%1:s", "%%".
using TFormatArg = std::variant<int64_t, Extended, QString>;
// Raises EConvertError for a missing argument or one of the wrong kind.
QString FormatText(const QString& pattern, const std::vector<TFormatArg>& args);
