/*
 * Implements the exception base, money as a 64-bit count of ten-thousandths, and dates as a day
 * count with the time as a fraction. Currency operators compute in 128 bits, round through
 * divRoundEven where a division is involved, and hand the result to checked, which raises
 * ERangeError when it no longer fits 64 bits. Text parsing does its own rounding and range test so
 * that it can report failure by return value. Date conversions in both directions measure from
 * DateTimeEpoch, and invalid Qt dates or times become a zero TDateTime.
 */
#include "base/utils/Rtl.h"

#include <cmath>
#include <limits>

Exception::Exception(const QString& message)
    : m_message(message)
    , m_what(message.toStdString())
{
}

Exception::~Exception() = default;

// Both copies change together: what() hands out a pointer into m_what, so that pointer is good
// only until the next call here.
void Exception::SetMessage(const QString& message)
{
    m_message = message;
    m_what = message.toStdString();
}

void Assert(bool cond, const QString& text)
{
    if (!cond)
        throw EAssertionFailed(text.isEmpty() ? QStringLiteral("Assertion fehlgeschlagen") : text);
}

// ---------------------------------------------------------------- Currency

namespace {

// Divides with rounding half to even; d must be non-zero.
__int128 divRoundEven(__int128 n, __int128 d)
{
    // Moving the sign to n lets the half test below compare against a positive d.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        r = -r;
    }
    __int128 twice = r * 2;
    // The sign comes from n because q may be 0: -7 / 10 gives q = 0 and must become -1. On an
    // exact half only an odd q moves, so 25000 / 10000 stays 2 while 35000 / 10000 becomes 4.
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += (n < 0) ? -1 : 1;
    return q;
}

Currency checked(__int128 raw)
{
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return Currency::FromRaw(int64_t(raw));
}

} // namespace

__int128 DivRoundHalfEven(__int128 n, __int128 d) { return divRoundEven(n, d); }
Currency CurrencyFromRaw128(__int128 raw) { return checked(raw); }

Currency Currency::FromDouble(double d)
{
    if (!std::isfinite(d))
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    const long double scaled = static_cast<long double>(d) * Scale;
    // The range test must precede the cast, since converting a double outside the int64_t range is
    // undefined.
    if (scaled >= 9.2233720368547758e18L || scaled <= -9.2233720368547758e18L)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return FromRaw(int64_t(std::nearbyintl(scaled))); // default rounding mode: half to even
}

// Leaves out untouched when it returns false. Digits are needed on at least one side of the
// separator, so ".5" and "5." parse but "." does not.
bool Currency::TryFromString(const QString& text, Currency& out)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return false;
    int i = 0;
    bool neg = false;
    if (s[i] == u'-' || s[i] == u'+') {
        neg = s[i] == u'-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    for (; i < s.size() && s[i].isDigit(); ++i, ++digits) {
        whole = whole * 10 + (s[i].unicode() - u'0');
        // Stopping here keeps whole small enough that neither the next step nor the later scaling
        // can overflow 128 bits.
        if (whole > std::numeric_limits<int64_t>::max())
            return false;
    }
    __int128 frac = 0;
    int fracDigits = 0;
    // The fifth decimal decides the rounding, and sticky means "exactly half so far". "0.12345"
    // stays 0.1234 because 1234 is even, "0.12355" becomes 0.1236, and "0.123451" becomes 0.1235
    // because the later 1 clears sticky.
    bool roundUp = false;
    bool sticky = false;
    if (i < s.size() && (s[i] == u'.' || s[i] == u',')) {
        ++i;
        for (; i < s.size() && s[i].isDigit(); ++i, ++digits) {
            const int dgt = s[i].unicode() - u'0';
            if (fracDigits < 4) {
                frac = frac * 10 + dgt;
                ++fracDigits;
            } else if (fracDigits == 4) {
                roundUp = dgt > 5 || dgt == 5; // refined by sticky below
                sticky = dgt == 5;
                ++fracDigits;
            } else if (dgt != 0 && sticky) {
                sticky = false; // more than a half: plain round up
            }
        }
    }
    if (i != s.size() || digits == 0)
        return false;
    // Pads to ten-thousandths: ".5" has frac 5 and ends as 5000.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    __int128 raw = whole * Scale + frac;
    if (roundUp && !(sticky && raw % 2 == 0))
        raw += 1;
    if (neg)
        raw = -raw;
    if (raw > std::numeric_limits<int64_t>::max() || raw < std::numeric_limits<int64_t>::min())
        return false;
    out = FromRaw(int64_t(raw));
    return true;
}

Currency Currency::FromString(const QString& text)
{
    Currency c;
    if (!TryFromString(text, c))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text));
    return c;
}

QString Currency::ToString(int minDecimals) const
{
    const bool neg = m_raw < 0;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
    // counterpart does not exist as a signed value.
    const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(m_raw)
                                     : static_cast<unsigned long long>(m_raw);
    QString result = QString::number(a / Scale);
    QString frac = QStringLiteral("%1").arg(a % Scale, 4, 10, QLatin1Char('0'));
    int keep = 4;
    // Trailing zeros go until minDecimals is reached: raw 12500 prints "1.25", or "1.250" with a
    // minimum of 3. With nothing kept, the point is dropped too.
    while (keep > minDecimals && keep > 0 && frac[keep - 1] == u'0')
        --keep;
    if (keep > 0)
        result += u'.' + frac.left(keep);
    return neg ? u'-' + result : result;
}

Currency Currency::operator+(Currency o) const { return checked(__int128(m_raw) + o.m_raw); }
Currency Currency::operator-(Currency o) const { return checked(__int128(m_raw) - o.m_raw); }
Currency Currency::operator*(int64_t n) const { return checked(__int128(m_raw) * n); }

Currency Currency::operator*(Currency o) const
{
    // The raw product carries the scale twice, so one is divided out: 1.5 * 2.25 is 15000 * 22500
    // / 10000 = 33750, or 3.375.
    return checked(divRoundEven(__int128(m_raw) * o.m_raw, Scale));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw EZeroDivide(QStringLiteral("Division durch Null"));
    // Scaling the dividend first keeps four decimals: 1 / 3 is 100000000 / 30000, rounded to 3333.
    return checked(divRoundEven(__int128(m_raw) * Scale, o.m_raw));
}

// ---------------------------------------------------------------- TDateTime

QDate DateTimeEpoch()
{
    return QDate(1899, 12, 30);
}

// 1900-01-01 gives 2. An invalid date gives 0, which callers can't tell from the epoch day itself.
TDateTime TDateTime::FromDate(const QDate& d)
{
    return d.isValid() ? TDateTime(double(DateTimeEpoch().daysTo(d))) : TDateTime();
}

TDateTime TDateTime::FromTime(const QTime& t)
{
    return t.isValid() ? TDateTime(t.msecsSinceStartOfDay() / 86400000.0) : TDateTime();
}

TDateTime TDateTime::FromDateTime(const QDateTime& dt)
{
    const double d = FromDate(dt.date());
    const double t = FromTime(dt.time());
    // Before the epoch the time is subtracted, because the fraction counts away from zero there;
    // adding it would change the day.
    return TDateTime(d >= 0 ? d + t : d - t);
}

bool TDateTime::TryEncodeDate(int year, int month, int day, TDateTime& out)
{
    if (year < 1 || year > 9999 || !QDate::isValid(year, month, day))
        return false;
    out = FromDate(QDate(year, month, day));
    return true;
}

TDateTime TDateTime::EncodeDate(int year, int month, int day)
{
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren des Datums"));
    return r;
}

TDateTime TDateTime::EncodeTime(int hour, int minute, int second, int msec)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren der Uhrzeit"));
    return TDateTime(((hour * 3600 + minute * 60 + second) * 1000.0 + msec) / 86400000.0);
}

// Truncation goes towards zero, so -1.25 splits into day -1 and time 0.25, which matches how
// FromDateTime joins them.
double TDateTime::DatePart() const { return std::trunc(m_value); }
double TDateTime::TimePart() const { return std::fabs(m_value - std::trunc(m_value)); }

QDate TDateTime::ToDate() const
{
    return DateTimeEpoch().addDays(static_cast<qint64>(DatePart()));
}

QTime TDateTime::ToTime() const
{
    // Rounding to whole milliseconds absorbs floating-point error. A fraction such as 0.9999999999
    // would round to a full day, which is no valid QTime, so it is capped at 23:59:59.999 and the
    // date stays as it is.
    qint64 ms = std::llround(TimePart() * 86400000.0);
    if (ms >= 86400000)
        ms = 86399999;
    return QTime::fromMSecsSinceStartOfDay(int(ms));
}

QDateTime TDateTime::ToDateTime() const { return QDateTime(ToDate(), ToTime()); }

void TDateTime::DecodeDate(int& year, int& month, int& day) const
{
    ToDate().getDate(&year, &month, &day);
}

void TDateTime::DecodeTime(int& hour, int& minute, int& second, int& msec) const
{
    const QTime t = ToTime();
    hour = t.hour();
    minute = t.minute();
    second = t.second();
    msec = t.msec();
}

TDateTime TDateTime::Now() { return FromDateTime(QDateTime::currentDateTime()); }
TDateTime TDateTime::Today() { return FromDate(QDate::currentDate()); }
