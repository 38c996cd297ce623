#pragma once
// The small run-time layer every unit shares: the exception base, fixed-point money and the
// day-count date type. Money never passes through binary floating point.

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>

#include <compare>
#include <cstdint>
#include <exception>
#include <string>

// Base of every exception the system raises; Message() is the user-facing text.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message = QString());
    ~Exception() override;
    const QString& Message() const { return m_message; }
    void SetMessage(const QString& message);
    const char* what() const noexcept override { return m_what.c_str(); }
    // Formats like the classic Format-based constructor: arguments replace %1, %2, ...
    template <typename... Args>
    static QString Fmt(const QString& pattern, const Args&... args) { return pattern.arg(args...); }

private:
    QString m_message;
    std::string m_what;
};

#define QK_DECLARE_EXCEPTION(Name, Base)                         \
    class Name : public Base {                                   \
    public:                                                      \
        using Base::Base;                                        \
        explicit Name(const QString& message = QString())        \
            : Base(message) { }                                  \
    }

QK_DECLARE_EXCEPTION(EAbort, Exception);            // silent abort of an operation
QK_DECLARE_EXCEPTION(EConvertError, Exception);     // a text that is no valid number or date
QK_DECLARE_EXCEPTION(ERangeError, Exception);       // a number that does not fit its field
QK_DECLARE_EXCEPTION(EIntOverflow, Exception);
QK_DECLARE_EXCEPTION(EZeroDivide, Exception);
QK_DECLARE_EXCEPTION(EAssertionFailed, Exception);  // a violated internal precondition
QK_DECLARE_EXCEPTION(EListError, Exception);        // bad list index or item class
QK_DECLARE_EXCEPTION(EInOutError, Exception);       // a failed file or device operation
QK_DECLARE_EXCEPTION(EStreamError, Exception);
QK_DECLARE_EXCEPTION(EReadError, EStreamError);     // a stream that ends early or is damaged
QK_DECLARE_EXCEPTION(EWriteError, EStreamError);
QK_DECLARE_EXCEPTION(EFOpenError, EStreamError);
QK_DECLARE_EXCEPTION(EFCreateError, EStreamError);
QK_DECLARE_EXCEPTION(ENotSupportedError, Exception);
QK_DECLARE_EXCEPTION(EOSError, Exception);           // a failed call of the operating system

// Raises EAssertionFailed with "Assertion fehlgeschlagen" or the given text when cond is false.
void Assert(bool cond, const QString& text = QString());

// 64-bit fixed point with four decimals. Results of * and / round half to even, as the
// original's floating-point unit did for its currency type.
class Currency {
public:
    static constexpr int64_t Scale = 10000;
    constexpr Currency() = default;
    constexpr Currency(int v) : m_raw(int64_t(v) * Scale) { }
    constexpr Currency(int64_t v) : m_raw(v * Scale) { }
    static constexpr Currency FromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    // Rounds half to even at the fourth decimal; raises ERangeError outside the range.
    static Currency FromDouble(double d);
    // Parses "-1234.5678" (point or comma as separator, no grouping); raises EConvertError.
    static Currency FromString(const QString& text);
    static bool TryFromString(const QString& text, Currency& out);

    constexpr int64_t Raw() const { return m_raw; }
    double ToDouble() const { return double(m_raw) / Scale; }
    // Plain text with a point and the decimals needed (at least `minDecimals`).
    QString ToString(int minDecimals = 0) const;

    constexpr Currency operator-() const { return FromRaw(-m_raw); }
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    Currency operator*(Currency o) const;
    Currency operator/(Currency o) const;
    Currency operator*(int64_t n) const;
    Currency& operator+=(Currency o) { return *this = *this + o; }
    Currency& operator-=(Currency o) { return *this = *this - o; }
    Currency& operator*=(Currency o) { return *this = *this * o; }
    Currency& operator/=(Currency o) { return *this = *this / o; }
    constexpr auto operator<=>(const Currency&) const = default;
    constexpr bool operator==(const Currency&) const = default;

private:
    int64_t m_raw = 0;
};

// For exact computations over wider intermediates: n / d rounded half to even (d non-zero), and a
// raw amount of four decimals as a Currency (ERangeError outside its range).
__int128 DivRoundHalfEven(__int128 n, __int128 d);
Currency CurrencyFromRaw128(__int128 raw);

// Days since 1899-12-30 with the time of day as fraction, as the original stored dates.
// For negative values the time is the absolute fraction (so -1.25 is 1899-12-29 06:00).
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr TDateTime(double days) : m_value(days) { }
    constexpr operator double() const { return m_value; }
    constexpr double Value() const { return m_value; }

    static TDateTime FromDate(const QDate& d);
    static TDateTime FromTime(const QTime& t);
    static TDateTime FromDateTime(const QDateTime& dt);
    // Raises EConvertError for an impossible date or time.
    static TDateTime EncodeDate(int year, int month, int day);
    static TDateTime EncodeTime(int hour, int minute, int second, int msec);
    static bool TryEncodeDate(int year, int month, int day, TDateTime& out);

    QDate ToDate() const;
    QTime ToTime() const;
    QDateTime ToDateTime() const;
    void DecodeDate(int& year, int& month, int& day) const;
    void DecodeTime(int& hour, int& minute, int& second, int& msec) const;
    // Whole days (the date part) and the time fraction.
    double DatePart() const;
    double TimePart() const;

    static TDateTime Now();
    static TDateTime Today();

private:
    double m_value = 0.0;
};

// The day 1899-12-30, day zero of TDateTime.
QDate DateTimeEpoch();
