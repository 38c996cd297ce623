/*
 * Treats a TDateTime as a signed day number whose fraction is the time of day. Calendar fields are
 * obtained through decode, which raises EConvertError for non-finite or out-of-range values, and
 * results are encoded again or reached by adding whole days to the day number. Time arithmetic
 * splits a value into day and milliseconds and rebuilds it with combine, which keeps the sign rule
 * for days before 1899-12-30. The one piece of shared state is the two-digit-year window, which
 * ExpandYear reads and the completion of date entries therefore depends on.
 */
#include "base/utils/PelkitDateUtils.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t MSecsPerDay = 86400000;
// 9999-12-31, the last day a date-time can hold.
constexpr double MaxDateValue = 2958465.0;

// Atomic because the setting is process-wide and may be read and changed from different threads
// without a lock.
std::atomic<int> g_centuryWindow{50};

[[noreturn]] void raiseOverflow()
{
    throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
}

// Year counts travel as 16-bit numbers: anything beyond raises like checked integer arithmetic.
int checkedWord(int64_t v)
{
    if (v < 0 || v > 65535)
        raiseOverflow();
    return int(v);
}

// 0001-01-01 to 9999-12-31.
bool decodable(TDateTime date)
{
    const double v = date.Value();
    return std::isfinite(v) && std::trunc(v) >= -693593.0 && std::trunc(v) <= MaxDateValue;
}

void decode(TDateTime date, int& y, int& m, int& d)
{
    if (!decodable(date))
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Decodieren des Datums"));
    date.DecodeDate(y, m, d);
}

// Milliseconds of the time of day, rounded as the run time decodes it.
int64_t timeMSecs(TDateTime date)
{
    int64_t ms = std::llround(date.TimePart() * double(MSecsPerDay));
    // A fraction just below 1 can round up to 86400000, which would be midnight of the next day
    // while the day number stays behind; it is held at 23:59:59.999.
    return ms >= MSecsPerDay ? MSecsPerDay - 1 : ms;
}

// A date-time as one signed millisecond count; before the epoch the fraction is still the time
// of day, counted forward from the start of that day.
int64_t totalMSecs(TDateTime date)
{
    return int64_t(date.DatePart()) * MSecsPerDay + timeMSecs(date);
}

// Before the epoch the fraction is subtracted, because it counts forward within the day although
// the number is negative: day -2 at 06:00 is -2.25, not -1.75.
TDateTime combine(int64_t days, int64_t timeMs)
{
    const double t = double(timeMs) / double(MSecsPerDay);
    return TDateTime(days >= 0 ? double(days) + t : double(days) - t);
}

// C++ division truncates towards zero, so a negative inexact quotient is lowered by one: -1 / 1000
// gives -1, leaving a remainder of 999 for the borrow in IncTime.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// ISO day of the week: Monday 1 ... Sunday 7.
int isoDayOfWeek(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return QDate(y, m, d).dayOfWeek();
}

// 4 January lies in ISO week 1 by definition, so the Monday on or before it starts the year's
// first week. For 2020 it is a Saturday (6), and going back 5 days gives 2019-12-30.
TDateTime mondayOfWeekOne(int year)
{
    const TDateTime jan4 = TDateTime::EncodeDate(year, 1, 4);
    return TDateTime(jan4.Value() - (isoDayOfWeek(jan4) - 1));
}

// Reads an integer field of the short date entry; empty or anything else is no number.
bool fieldNumber(const QString& text, qsizetype from, qsizetype count, int& value)
{
    const QString part = text.mid(from, count).trimmed();
    if (part.isEmpty())
        return false;
    bool ok = false;
    const int v = part.toInt(&ok, 10);
    if (ok)
        value = v;
    return ok;
}

} // namespace

int TwoDigitYearCenturyWindow() { return g_centuryWindow.load(); }
void SetTwoDigitYearCenturyWindow(int years) { g_centuryWindow.store(years); }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool DateHasLeapYear(TDateTime date) { return IsLeapYear(ExtractYear(date)); }

uint16_t DaysPerMonth(int year, int month)
{
    static constexpr uint16_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    return lengths[month - 1] + ((month == 2 && IsLeapYear(year)) ? 1 : 0);
}

uint16_t DateHasDaysPerMonth(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return DaysPerMonth(y, m);
}

TDateTime FirstDayOfMonth(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return TDateTime::EncodeDate(y, m, 1);
}

TDateTime LastDayOfMonth(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return TDateTime::EncodeDate(y, m, DaysPerMonth(y, m));
}

uint16_t ExtractDay(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return uint16_t(d);
}

uint16_t ExtractMonth(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return uint16_t(m);
}

uint16_t ExtractYear(TDateTime date)
{
    int y, m, d;
    decode(date, y, m, d);
    return uint16_t(checkedWord(y));
}

TDateTime IncDate(TDateTime date, int days, int months, int years)
{
    int y, m, d;
    decode(date, y, m, d);
    // Division and remainder both truncate towards zero, so month ends up between -10 and 23 and
    // one correction by 12 is enough. February minus 3 months gives -1, which becomes November of
    // the year before.
    int64_t year = int64_t(y) + years + months / 12;
    int month = m + months % 12;
    if (month <= 0) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    const int wordYear = checkedWord(year);
    // Clipping comes before the days are added: 31 January 2023 plus one month and one day goes to
    // 28 February and then to 1 March.
    const int day = std::min<int>(d, DaysPerMonth(wordYear, month));
    return TDateTime(TDateTime::EncodeDate(wordYear, month, day).Value() + days);
}

TDateTime IncDay(TDateTime date, int n) { return IncDate(date, n, 0, 0); }
TDateTime IncMonth(TDateTime date, int n) { return IncDate(date, 0, n, 0); }
TDateTime IncYear(TDateTime date, int n) { return IncDate(date, 0, 0, n); }

bool ValidDate(TDateTime date)
{
    const double v = date.Value();
    return std::isfinite(v) && std::trunc(v) >= 1.0 && std::trunc(v) <= MaxDateValue;
}

TDateTime CutTime(TDateTime date) { return TDateTime(date.DatePart()); }

void DateDiff(TDateTime date1, TDateTime date2, uint16_t& days, uint16_t& months, uint16_t& years)
{
    const bool firstEarlier = date1.Value() <= date2.Value();
    int ye, me, de, yl, ml, dl;
    decode(firstEarlier ? date1 : date2, ye, me, de);
    decode(firstEarlier ? date2 : date1, yl, ml, dl);
    // Borrows the length of the earlier date's month, which is at least de, so the day difference
    // cannot turn negative. From 31 January to 1 March 2023 the day becomes 1 + 31 = 32 and the
    // month February, giving 1 month and 1 day.
    if (dl < de) {
        if (--ml == 0) {
            ml = 12;
            --yl;
        }
        dl += DaysPerMonth(ye, me);
    }
    days = uint16_t(dl - de);
    // Tested after the day borrow, since that may have lowered ml below me or wrapped it to
    // December.
    if (ml < me) {
        ml += 12;
        --yl;
    }
    months = uint16_t(ml - me);
    years = uint16_t(checkedWord(yl - ye));
}

// Whole months only; the leftover days from DateDiff are dropped, so 31 January to 1 March counts
// as 1.
int MonthsBetween(TDateTime date1, TDateTime date2)
{
    uint16_t d, m, y;
    DateDiff(date1, date2, d, m, y);
    return y * 12 + m;
}

int CountFirstDayOfMonthBetween(TDateTime date1, TDateTime date2)
{
    Assert(date1.Value() <= date2.Value());
    int y1, m1, d1, y2, m2, d2;
    decode(date1, y1, m1, d1);
    decode(date2, y2, m2, d2);
    // The days play no part, as only month changes count: 31 January to 1 February gives 1, while
    // 1 to 31 January gives 0 because the first day of the starting month is not included.
    return (y2 - y1) * 12 + m2 - m1;
}

int DaysInPeriod(TDateTime date1, TDateTime date2)
{
    return int(std::fabs(date1.DatePart() - date2.DatePart())) + 1;
}

int DaysBetween(TDateTime date1, TDateTime date2)
{
    const int n = int(date2.DatePart() - date1.DatePart()) + 1;
    return n < 0 ? 0 : n;
}

TDateTime GetMondayOfWeek(TDateTime date)
{
    const int dow = isoDayOfWeek(date);
    // A Monday comes back unchanged with its time of day; from any other day the result is
    // midnight of the Monday before. GetSundayOfWeek treats Sundays the same way.
    return dow == 1 ? date : TDateTime(date.DatePart() - (dow - 1));
}

TDateTime GetSundayOfWeek(TDateTime date)
{
    const int dow = isoDayOfWeek(date);
    return dow == 7 ? date : TDateTime(date.DatePart() + (7 - dow));
}

TDateTime GetNewYearsDay(TDateTime date) { return TDateTime::EncodeDate(ExtractYear(date), 1, 1); }

uint16_t CalendarWeek(TDateTime date, uint16_t& year)
{
    int y, m, d;
    decode(date, y, m, d);
    int isoYear = 0;
    const int week = QDate(y, m, d).weekNumber(&isoYear);
    // Around New Year the week can belong to the neighbouring year: 1 January 2021 lies in week 53
    // of 2020, so year receives 2020.
    year = uint16_t(checkedWord(isoYear));
    return uint16_t(week);
}

TDateTime FirstDayOfCalendarWeek(int week, int year)
{
    return TDateTime(mondayOfWeekOne(year).Value() + 7.0 * (week - 1));
}

TDateTime LastDayOfCalendarWeek(int week, int year) { return TDateTime(FirstDayOfCalendarWeek(week, year) + 6); }
TDateTime FridayOfCalendarWeek(int week, int year) { return TDateTime(FirstDayOfCalendarWeek(week, year) + 4); }

uint16_t Quarter(TDateTime date) { return uint16_t((ExtractMonth(date) - 1) / 3 + 1); }

TDateTime FirstDayOfQuarter(int quarter, int year)
{
    if (quarter == 0)
        quarter = 1;
    return TDateTime::EncodeDate(year, 3 * (quarter - 1) + 1, 1);
}

TDateTime LastDayOfQuarter(int quarter, int year)
{
    if (quarter == 0)
        quarter = 1;
    const int month = 3 * quarter;
    // Checked here because DaysPerMonth would otherwise raise ERangeError for quarter 5 (month 15)
    // instead of the EConvertError callers are told to expect.
    if (month < 1 || month > 12)
        throw EConvertError(QStringLiteral("Ungültiges Argument zum Codieren des Datums"));
    return TDateTime::EncodeDate(year, month, DaysPerMonth(year, month));
}

// Carries run from milliseconds up to days, so each unit must be settled before the next one is
// summed. Midnight minus 1 ms becomes 999 ms with carry -1, then 59 s, 59 min and 23 h, and
// finally one day less. The 64-bit sums leave room for any int argument.
TDateTime IncTime(TDateTime date, int hours, int minutes, int seconds, int milliseconds)
{
    int64_t rest = timeMSecs(date);
    const int64_t h = rest / 3600000;
    const int64_t m = rest / 60000 % 60;
    const int64_t s = rest / 1000 % 60;
    const int64_t ms = rest % 1000;
    // Each unit is normalised with a floored carry into the next, as the one-step loops would.
    int64_t msTotal = ms + milliseconds;
    int64_t carry = floorDiv(msTotal, 1000);
    msTotal -= carry * 1000;
    int64_t sTotal = s + seconds + carry;
    carry = floorDiv(sTotal, 60);
    sTotal -= carry * 60;
    int64_t mTotal = m + minutes + carry;
    carry = floorDiv(mTotal, 60);
    mTotal -= carry * 60;
    int64_t hTotal = h + hours + carry;
    const int64_t dayCarry = floorDiv(hTotal, 24);
    hTotal -= dayCarry * 24;
    const int64_t days = int64_t(date.DatePart()) + dayCarry;
    return combine(days, ((hTotal * 60 + mTotal) * 60 + sTotal) * 1000 + msTotal);
}

TDateTime IncHour(TDateTime date, int n) { return IncTime(date, n, 0, 0, 0); }
TDateTime IncMinute(TDateTime date, int n) { return IncTime(date, 0, n, 0, 0); }
TDateTime IncSecond(TDateTime date, int n) { return IncTime(date, 0, 0, n, 0); }
TDateTime IncMSec(TDateTime date, int n) { return IncTime(date, 0, 0, 0, n); }

void TimeDiff(TDateTime date1, TDateTime date2, uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
              uint16_t& milliseconds)
{
    hours = minutes = seconds = milliseconds = 0;
    // Both values become plain millisecond counts first, so the difference is also right when the
    // dates lie on opposite sides of the epoch, where raw day numbers with fractions cannot simply
    // be subtracted.
    const int64_t diff = std::llabs(totalMSecs(date1) - totalMSecs(date2));
    hours = uint16_t(checkedWord(diff / 3600000));
    minutes = uint16_t(diff / 60000 % 60);
    seconds = uint16_t(diff / 1000 % 60);
    milliseconds = uint16_t(diff % 1000);
}

// Places a two-digit year in the 100 years starting at reference year minus window. With reference
// 2024 and window 50 the base is 1974: 74 becomes 1974, while 73 first becomes 1973, lies below
// the base and moves to 2073. Window 0 skips that shift.
int ExpandYear(int year, TDateTime referenceDate)
{
    if (year > 99)
        return year;
    const int window = TwoDigitYearCenturyWindow();
    const int base = ExtractYear(referenceDate) - window;
    year += base - base % 100;
    if (window != 0 && year < base)
        year += 100;
    return year;
}

int ExpandYear(int year) { return ExpandYear(year, TDateTime::Today()); }

bool TryExpandDate(const QString& text, TDateTime defaultDate, TDateTime& date)
{
    // Tested beforehand because decode would raise, and this function reports failure only through
    // its result.
    if (!decodable(defaultDate))
        return false;
    int y, m, d;
    decode(defaultDate, y, m, d);
    fieldNumber(text, 6, 4, y);
    if (y < 0 || y > 65535)
        return false;
    // Year, month and day are settled in this order because the length of the month depends on the
    // first two.
    y = ExpandYear(y, defaultDate);
    fieldNumber(text, 3, 2, m);
    // Must precede DaysPerMonth, which raises for such a month.
    if (m < 1 || m > 12)
        return false;
    // Only the default day is clipped; a typed day is read afterwards and must fit. With default
    // 31.01.2023, a blank day and month 02 give 28.02.2023, but "31.02" fails in TryEncodeDate.
    d = std::min<int>(d, DaysPerMonth(y, m));
    fieldNumber(text, 0, 2, d);
    TDateTime result;
    if (!TDateTime::TryEncodeDate(y, m, d, result))
        return false;
    // Written only on success, so the caller's date survives a failed entry.
    date = result;
    return true;
}

void ExpandDate(const QString& text, TDateTime defaultDate, TDateTime& date)
{
    if (!TryExpandDate(text, defaultDate, date))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(text));
}
