/*
 * Checks the date helpers mostly through tables of input and expected result, one loop per table.
 * Whole dates are compared by their exact value, so a leftover time of day fails the test; results
 * with a time are compared as text to the millisecond. The two-digit year tests depend on a
 * process-wide century window, which a guard object sets and puts back. Error cases are part of
 * the contract: range, conversion, overflow and assertion errors are told apart.
 */
#include "base/utils/PelkitDateUtils.h"

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }
TDateTime DT(int y, int m, int d, int h, int mi, int s = 0, int ms = 0)
{
    return TDateTime(D(y, m, d).Value() + TDateTime::EncodeTime(h, mi, s, ms).Value());
}

QString show(TDateTime t) { return t.ToDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

// Date-times compare to the millisecond: the time fraction is a binary double.
#define EXPECT_SAME_TIME(a, b, what) EXPECT_EQ(show(a), show(b)) << what

// Keeps the process-wide century window as it was.
struct WindowGuard {
    // The old window is read in the initializer, before the body sets the new one; the other way
    // round the guard would restore its own value.
    explicit WindowGuard(int w) : saved(TwoDigitYearCenturyWindow()) { SetTwoDigitYearCenturyWindow(w); }
    // Runs also when the test is left early by an exception, so later tests see the window they
    // expect.
    ~WindowGuard() { SetTwoDigitYearCenturyWindow(saved); }
    int saved;
};

} // namespace

TEST(DateUtils, LeapYearsAndMonthLengths)
{
    struct Case { int year; bool leap; };
    // 2100 and 1900 are divisible by 100 but not by 400 and so have no leap day; 2000 and 1600 are
    // divisible by 400 and have one.
    for (const Case c : {Case{2024, true}, {2023, false}, {2000, true}, {2100, false}, {1900, false}, {1600, true}})
        EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    const uint16_t lengths2023[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(DaysPerMonth(2023, m), lengths2023[m - 1]) << m;
    EXPECT_EQ(DaysPerMonth(2024, 2), 29);
    EXPECT_EQ(DateHasDaysPerMonth(D(2000, 2, 5)), 29);
    EXPECT_TRUE(DateHasLeapYear(D(2024, 7, 1)));
    // A month outside 1 to 12 raises an error instead of returning some length.
    EXPECT_THROW(DaysPerMonth(2024, 0), ERangeError);
    EXPECT_THROW(DaysPerMonth(2024, 13), ERangeError);
}

TEST(DateUtils, MonthEndsDropTheTime)
{
    struct Case { TDateTime in; TDateTime first; TDateTime last; };
    const Case cases[] = {
        {DT(2024, 2, 10, 15, 0), D(2024, 2, 1), D(2024, 2, 29)},
        {D(2100, 2, 1), D(2100, 2, 1), D(2100, 2, 28)},
        {D(2000, 2, 1), D(2000, 2, 1), D(2000, 2, 29)},
        {DT(2023, 12, 31, 23, 59), D(2023, 12, 1), D(2023, 12, 31)},
        {D(2023, 4, 30), D(2023, 4, 1), D(2023, 4, 30)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstDayOfMonth(c.in).Value(), c.first.Value()) << show(c.in).toStdString();
        EXPECT_EQ(LastDayOfMonth(c.in).Value(), c.last.Value()) << show(c.in).toStdString();
    }
    EXPECT_EQ(ExtractDay(DT(2024, 6, 9, 18, 0)), 9);
    EXPECT_EQ(ExtractMonth(DT(2024, 6, 9, 18, 0)), 6);
    EXPECT_EQ(ExtractYear(DT(2024, 6, 9, 18, 0)), 2024);
    EXPECT_EQ(GetNewYearsDay(DT(2024, 6, 9, 18, 0)).Value(), D(2024, 1, 1).Value());
    EXPECT_EQ(CutTime(DT(2024, 6, 9, 18, 0)).Value(), D(2024, 6, 9).Value());
}

TEST(DateUtils, AddingDaysMonthsAndYearsClipsTheDay)
{
    struct Case { TDateTime in; int days, months, years; TDateTime out; };
    // A day the target month lacks is clipped to its last day: 31 January plus one month is 29
    // February in 2024 and 28 February in 2023. Months carry over years in both directions, so
    // January 2024 less 13 months is December 2022.
    const Case cases[] = {
        {D(2024, 1, 31), 0, 1, 0, D(2024, 2, 29)},
        {D(2023, 1, 31), 0, 1, 0, D(2023, 2, 28)},
        {D(2024, 3, 31), 0, -1, 0, D(2024, 2, 29)},
        {D(2024, 1, 15), 0, -13, 0, D(2022, 12, 15)},
        {D(2024, 1, 15), 0, -1, 0, D(2023, 12, 15)},
        {D(2024, 2, 29), 0, 0, 1, D(2025, 2, 28)},
        {D(2024, 11, 30), 0, 14, 0, D(2026, 1, 30)},
        {D(2024, 12, 31), 0, 12, 0, D(2025, 12, 31)},
        {D(2024, 1, 31), 1, 1, 0, D(2024, 3, 1)},     // months first, then the day
        {DT(2024, 5, 5, 13, 30), 0, 0, 0, D(2024, 5, 5)}, // time dropped
        {D(2024, 1, 1), -1, 0, 0, D(2023, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncDate(c.in, c.days, c.months, c.years).Value(), c.out.Value())
            << show(c.in).toStdString() << " " << c.days << "/" << c.months << "/" << c.years;
    EXPECT_EQ(IncMonth(D(2024, 1, 31), 1).Value(), D(2024, 2, 29).Value());
    EXPECT_EQ(IncYear(D(2024, 2, 29), 1).Value(), D(2025, 2, 28).Value());
    EXPECT_EQ(IncDay(DT(2024, 2, 28, 10, 0), 2).Value(), D(2024, 3, 1).Value());
    // beyond the calendar: conversion error; beyond 16-bit years: overflow
    EXPECT_THROW(IncYear(D(9999, 1, 1), 1), EConvertError);
    // 72024 is above 65535 and -976 below 0, so neither fits a 16-bit year. The year 10000 of the
    // check before does fit and fails only at the calendar.
    EXPECT_THROW(IncYear(D(2024, 1, 1), 70000), EIntOverflow);
    EXPECT_THROW(IncYear(D(2024, 1, 1), -3000), EIntOverflow);
}

TEST(DateUtils, ValidDate)
{
    // Valid means from 1.0 up to, but not including, 2958466, the day after 31.12.9999. The time
    // does not help a date over the limit: 0.75 is still day 0.
    struct Case { double v; bool valid; };
    for (const Case c : {Case{0.0, false}, {1.0, true}, {0.75, false}, {-5.0, false}, {45000.5, true},
                         {2958465.9, true}, {2958466.0, false}, {std::nan(""), false}})
        EXPECT_EQ(ValidDate(TDateTime(c.v)), c.valid) << c.v;
}

TEST(DateUtils, DifferencesInCalendarAndDays)
{
    struct Case { TDateTime a, b; uint16_t days, months, years; int monthsBetween; };
    // Where the later date has the smaller day of month, the days are filled up with the length of
    // the earlier date's month: 20 December to 10 January gives 31 + 10 - 20 = 21. The last column
    // is years * 12 + months, for example 3 * 12 + 11 = 47.
    const Case cases[] = {
        {D(2024, 3, 1), D(2023, 1, 31), 1, 1, 1, 13},
        {D(2023, 1, 31), D(2023, 3, 1), 1, 1, 0, 1},
        {D(2024, 1, 31), D(2024, 3, 1), 1, 1, 0, 1},
        {D(2024, 1, 15), D(2024, 1, 15), 0, 0, 0, 0},
        {D(2023, 12, 20), D(2024, 1, 10), 21, 0, 0, 0},
        {D(2020, 2, 29), D(2024, 2, 28), 28, 11, 3, 47},
    };
    for (const auto& c : cases) {
        // Each pair is run in both orders, since the result must not depend on which date comes
        // first.
        for (int swap = 0; swap < 2; ++swap) {
            // Preset to a value no row expects, so an output that is never written is noticed.
            uint16_t d = 99, m = 99, y = 99;
            DateDiff(swap ? c.b : c.a, swap ? c.a : c.b, d, m, y);
            EXPECT_EQ(d, c.days) << show(c.a).toStdString() << " swap " << swap;
            EXPECT_EQ(m, c.months) << show(c.a).toStdString() << " swap " << swap;
            EXPECT_EQ(y, c.years) << show(c.a).toStdString() << " swap " << swap;
            EXPECT_EQ(MonthsBetween(swap ? c.b : c.a, swap ? c.a : c.b), c.monthsBetween);
        }
    }
    // Both end days count, so 1 to 31 January is 31 and not 30. With the dates reversed
    // DaysBetween gives 0, whereas DaysInPeriod below still gives 31.
    EXPECT_EQ(DaysBetween(D(2024, 1, 1), D(2024, 1, 31)), 31);
    EXPECT_EQ(DaysBetween(D(2024, 1, 31), D(2024, 1, 1)), 0);
    // Only the calendar day matters: the start is 22 hours after the end, yet the single day
    // counts as 1.
    EXPECT_EQ(DaysBetween(DT(2024, 1, 1, 23, 0), DT(2024, 1, 1, 1, 0)), 1);
    EXPECT_EQ(DaysInPeriod(D(2024, 1, 1), D(2024, 1, 31)), 31);
    EXPECT_EQ(DaysInPeriod(D(2024, 1, 31), D(2024, 1, 1)), 31);
    // Counts 1 December, 1 January and 1 February; the end date itself is included.
    EXPECT_EQ(CountFirstDayOfMonthBetween(D(2023, 11, 30), D(2024, 2, 1)), 3);
    EXPECT_EQ(CountFirstDayOfMonthBetween(D(2024, 2, 2), D(2024, 2, 29)), 0);
    EXPECT_THROW(CountFirstDayOfMonthBetween(D(2024, 2, 2), D(2024, 2, 1)), EAssertionFailed);
}

TEST(DateUtils, WeekBoundaries)
{
    // Sunday 2024-06-09 and Monday 2024-06-10
    EXPECT_SAME_TIME(GetMondayOfWeek(DT(2024, 6, 9, 18, 0)), D(2024, 6, 3), "Sunday to Monday");
    // A date already on the wanted weekday comes back unchanged, while a move to another day also
    // drops the time. Code that needs midnight must cut the time itself.
    EXPECT_SAME_TIME(GetMondayOfWeek(DT(2024, 6, 10, 18, 0)), DT(2024, 6, 10, 18, 0), "Monday kept with time");
    EXPECT_SAME_TIME(GetMondayOfWeek(DT(2024, 6, 12, 8, 0)), D(2024, 6, 10), "Wednesday");
    EXPECT_SAME_TIME(GetSundayOfWeek(DT(2024, 6, 9, 18, 0)), DT(2024, 6, 9, 18, 0), "Sunday kept with time");
    EXPECT_SAME_TIME(GetSundayOfWeek(DT(2024, 6, 10, 18, 0)), D(2024, 6, 16), "Monday to Sunday");
    EXPECT_SAME_TIME(GetSundayOfWeek(D(2024, 12, 31)), D(2025, 1, 5), "across the year");
}

TEST(DateUtils, IsoCalendarWeeks)
{
    struct Case { TDateTime date; uint16_t week; uint16_t year; };
    // The week's year can differ from the calendar year on both sides of New Year: 3 January 2021
    // lies in week 53 of 2020, and 30 December 2024 in week 1 of 2025. Week and year therefore
    // have to be used together.
    const Case cases[] = {
        {D(2021, 1, 3), 53, 2020}, {D(2021, 1, 4), 1, 2021}, {D(2024, 12, 30), 1, 2025},
        {D(2024, 1, 1), 1, 2024},  {D(2023, 1, 1), 52, 2022}, {D(2020, 12, 31), 53, 2020},
        {D(2024, 6, 9), 23, 2024}, {D(2026, 12, 31), 53, 2026},
    };
    for (const auto& c : cases) {
        uint16_t year = 0;
        EXPECT_EQ(CalendarWeek(c.date, year), c.week) << show(c.date).toStdString();
        EXPECT_EQ(year, c.year) << show(c.date).toStdString();
        // the week's Monday leads back to the same week
        const TDateTime monday = FirstDayOfCalendarWeek(c.week, c.year);
        // The exact comparison holds because the dates in the table carry no time; GetMondayOfWeek
        // would keep it for a Monday.
        EXPECT_EQ(monday.Value(), GetMondayOfWeek(c.date).Value()) << show(c.date).toStdString();
    }
    struct First { int week, year; TDateTime monday; };
    // Week numbers outside the year are counted on in steps of seven days from week 1. For 2021
    // that is 4 January: week 0 is 7 days earlier, 28 December 2020, and week 53 is 364 days
    // later, 3 January 2022.
    const First firsts[] = {
        {1, 2021, D(2021, 1, 4)}, {0, 2021, D(2020, 12, 28)}, {53, 2020, D(2020, 12, 28)},
        {1, 2025, D(2024, 12, 30)}, {53, 2021, D(2022, 1, 3)}, // 2021 has 52 weeks: continues
    };
    for (const auto& f : firsts) {
        EXPECT_EQ(FirstDayOfCalendarWeek(f.week, f.year).Value(), f.monday.Value()) << f.week << "/" << f.year;
        EXPECT_EQ(FridayOfCalendarWeek(f.week, f.year).Value(), f.monday.Value() + 4);
        EXPECT_EQ(LastDayOfCalendarWeek(f.week, f.year).Value(), f.monday.Value() + 6);
    }
}

TEST(DateUtils, Quarters)
{
    const int quarterOfMonth[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(Quarter(D(2024, m, 15)), quarterOfMonth[m - 1]) << m;
    struct Case { int q; TDateTime first, last; };
    // Quarter 0 is taken as quarter 1, but 5 raises a conversion error, as checked after the loop.
    const Case cases[] = {
        {0, D(2024, 1, 1), D(2024, 3, 31)},  {1, D(2024, 1, 1), D(2024, 3, 31)},
        {2, D(2024, 4, 1), D(2024, 6, 30)},  {3, D(2024, 7, 1), D(2024, 9, 30)},
        {4, D(2024, 10, 1), D(2024, 12, 31)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FirstDayOfQuarter(c.q, 2024).Value(), c.first.Value()) << c.q;
        EXPECT_EQ(LastDayOfQuarter(c.q, 2024).Value(), c.last.Value()) << c.q;
    }
    EXPECT_THROW(FirstDayOfQuarter(5, 2024), EConvertError);
    EXPECT_THROW(LastDayOfQuarter(5, 2024), EConvertError);
}

TEST(DateUtils, TimeArithmeticCarries)
{
    struct Case { TDateTime in; int h, mi, s, ms; TDateTime out; };
    // Amounts may exceed their unit and may be negative: 50 hours are 2 days and 2 hours, -1441
    // minutes are one day and one minute back. The last row carries a single millisecond through
    // all units into the next day.
    const Case cases[] = {
        {DT(2024, 12, 31, 23, 50), 0, 20, 0, 0, DT(2025, 1, 1, 0, 10)},
        {DT(2024, 1, 2, 0, 30), -1, 0, 0, 0, DT(2024, 1, 1, 23, 30)},
        {DT(2024, 1, 2, 10, 0), 0, 0, -1, 0, DT(2024, 1, 2, 9, 59, 59)},
        {DT(2024, 1, 2, 10, 0), 0, 0, 0, -1, DT(2024, 1, 2, 9, 59, 59, 999)},
        {DT(2024, 1, 2, 10, 0), 0, 0, 0, 2500, DT(2024, 1, 2, 10, 0, 2, 500)},
        {DT(2024, 1, 2, 10, 0), 50, 0, 0, 0, DT(2024, 1, 4, 12, 0)},
        {DT(2024, 1, 2, 10, 0), -50, 0, 0, 0, DT(2023, 12, 31, 8, 0)},
        {DT(2024, 1, 2, 10, 0), 0, -1441, 0, 0, DT(2024, 1, 1, 9, 59)},
        {DT(2024, 1, 2, 23, 59, 59, 999), 0, 0, 0, 1, D(2024, 1, 3)},
    };
    // The third argument is itself a chain of << pieces, which works because the macro puts it
    // without brackets behind its own <<.
    for (const auto& c : cases)
        EXPECT_SAME_TIME(IncTime(c.in, c.h, c.mi, c.s, c.ms), c.out,
                         show(c.in).toStdString() << " +" << c.h << "h" << c.mi << "m" << c.s << "s" << c.ms);
    EXPECT_SAME_TIME(IncMinute(DT(2024, 12, 31, 23, 50), 20), DT(2025, 1, 1, 0, 10), "IncMinute");
    EXPECT_SAME_TIME(IncHour(DT(2024, 1, 2, 0, 30), -1), DT(2024, 1, 1, 23, 30), "IncHour");
    EXPECT_SAME_TIME(IncSecond(DT(2024, 1, 2, 10, 0), -1), DT(2024, 1, 2, 9, 59, 59), "IncSecond");
    EXPECT_SAME_TIME(IncMSec(DT(2024, 1, 2, 10, 0), 1), DT(2024, 1, 2, 10, 0, 0, 1), "IncMSec");
}

TEST(DateUtils, TimeDifference)
{
    struct Case { TDateTime a, b; uint16_t h, mi, s, ms; };
    // The result does not depend on the order of the two times, and hours run on past a day: from
    // 23:00 to 01:00 two dates later is 26. In the last row -1.25 means day -1 at 06:00, because
    // the fraction counts forward even below zero. Up to 0.25 that makes 24 hours, not the 36 of a
    // plain subtraction.
    const Case cases[] = {
        {DT(2024, 1, 1, 10, 0), DT(2024, 1, 1, 12, 30, 15, 250), 2, 30, 15, 250},
        {DT(2024, 1, 3, 1, 0), DT(2024, 1, 1, 23, 0), 26, 0, 0, 0},
        {DT(2024, 1, 1, 10, 0), DT(2024, 1, 1, 10, 0), 0, 0, 0, 0},
        {TDateTime(-1.25), TDateTime(0.25), 24, 0, 0, 0}, // before the epoch: the time counts forward
    };
    for (const auto& c : cases) {
        uint16_t h = 1, mi = 1, s = 1, ms = 1;
        TimeDiff(c.a, c.b, h, mi, s, ms);
        EXPECT_EQ(h, c.h) << show(c.a).toStdString();
        EXPECT_EQ(mi, c.mi) << show(c.a).toStdString();
        EXPECT_EQ(s, c.s) << show(c.a).toStdString();
        EXPECT_EQ(ms, c.ms) << show(c.a).toStdString();
    }
    uint16_t h, mi, s, ms;
    // 2730 * 24 = 65520 is the largest whole-day span that fits 16-bit hours. The ten years below
    // are 3653 days or 87672 hours and must raise an overflow instead of wrapping.
    TimeDiff(D(2000, 1, 1), TDateTime(D(2000, 1, 1).Value() + 2730), h, mi, s, ms); // 65520 hours
    EXPECT_EQ(h, 65520);
    EXPECT_THROW(TimeDiff(D(2000, 1, 1), D(2010, 1, 1), h, mi, s, ms), EIntOverflow);
}

TEST(DateUtils, TwoDigitYears)
{
    WindowGuard w(50);
    const TDateTime ref = D(2024, 6, 1);
    struct Case { int in, out; };
    // With a window of 50 the hundred years start at 2024 - 50 = 1974, so 74 becomes 1974 and 73
    // becomes 2073. Numbers from 100 up are taken as they are.
    for (const Case c : {Case{24, 2024}, {74, 1974}, {73, 2073}, {5, 2005}, {0, 2000}, {99, 1999}, {2005, 2005}, {100, 100}})
        EXPECT_EQ(ExpandYear(c.in, ref), c.out) << c.in;
    SetTwoDigitYearCenturyWindow(0);
    // A window of 0 puts every two-digit year into the century of the reference date, so 99 is
    // 2099.
    for (const Case c : {Case{24, 2024}, {74, 2074}, {99, 2099}, {0, 2000}})
        EXPECT_EQ(ExpandYear(c.in, ref), c.out) << "window 0: " << c.in;
    SetTwoDigitYearCenturyWindow(50);
    EXPECT_EQ(ExpandYear(2005), 2005);
}

TEST(DateUtils, ShortDateEntry)
{
    WindowGuard w(50);
    // Parts missing from the text are taken from this date. Its day 31 is chosen so that a shorter
    // month makes clipping visible.
    const TDateTime def = D(2024, 5, 31);
    struct Case { const char* text; bool ok; TDateTime out; };
    // The parts are read at fixed places: day in characters 1 and 2, month in 4 and 5, year from
    // 7. In 1.3.24 these hold "1.", ".2" and nothing, so the default comes back and the call still
    // succeeds. A day taken from the default is clipped to the month, but a typed day is not:
    // 31.04 fails.
    const Case cases[] = {
        {"15", true, D(2024, 5, 15)},
        {"15.03", true, D(2024, 3, 15)},
        {"  .02", true, D(2024, 2, 29)},      // default day clipped
        {"15.03.99", true, D(1999, 3, 15)},
        {"15.03.2030", true, D(2030, 3, 15)},
        {"1.3.24", true, D(2024, 5, 31)},     // no fixed-position part is a number
        {"", true, D(2024, 5, 31)},
        {" 1", true, D(2024, 5, 1)},
        {"31.04", false, {}},
        {"15.13", false, {}},
        {"15.00", false, {}},
        {"32", false, {}},
        {"00", false, {}},
        {"29.02.23", false, {}},
        {"xx.yy.zzzz", true, D(2024, 5, 31)},
        {"01.01.-5", false, {}},
    };
    for (const auto& c : cases) {
        // A value no row expects, so the failing rows can show that the output was not touched.
        TDateTime out(-7.0);
        EXPECT_EQ(TryExpandDate(QString::fromUtf8(c.text), def, out), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(out.Value(), c.out.Value()) << c.text;
        else
            EXPECT_EQ(out.Value(), -7.0) << c.text << ": left untouched";
    }
    TDateTime out;
    try {
        ExpandDate(QStringLiteral("31.04"), def, out);
        ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
        // The message quotes the text as it was typed and is compared word for word, so a change
        // of wording has to be made here too.
        EXPECT_EQ(e.Message(), QStringLiteral("'31.04' ist kein gültiges Datum"));
    }
    ExpandDate(QStringLiteral("01.02"), def, out);
    EXPECT_EQ(out.Value(), D(2024, 2, 1).Value());
    // a default that is no date at all never raises
    EXPECT_FALSE(TryExpandDate(QStringLiteral("15"), TDateTime(1e300), out));
}
