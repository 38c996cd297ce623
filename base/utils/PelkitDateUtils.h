#pragma once
// Calendar arithmetic of the whole system: month ends, adding days, months and years with the
// day clipped to the target month, calendar differences, ISO weeks, quarters, time carries and
// the completion of short date entries. Routines that drop the time return midnight.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>

// How many years back from the reference year a two-digit year may reach (process-wide
// format setting; 50 unless changed, 0 keeps every two-digit year in the reference century).
int TwoDigitYearCenturyWindow();
void SetTwoDigitYearCenturyWindow(int years);

bool IsLeapYear(int year);
bool DateHasLeapYear(TDateTime date);
// Raises ERangeError for a month outside 1-12.
uint16_t DaysPerMonth(int year, int month);
uint16_t DateHasDaysPerMonth(TDateTime date);

TDateTime FirstDayOfMonth(TDateTime date);
TDateTime LastDayOfMonth(TDateTime date);
uint16_t ExtractDay(TDateTime date);
uint16_t ExtractMonth(TDateTime date);
uint16_t ExtractYear(TDateTime date);

// Years and months first (day clipped to the target month), then the days; time dropped.
TDateTime IncDate(TDateTime date, int days, int months, int years);
TDateTime IncDay(TDateTime date, int n);
TDateTime IncMonth(TDateTime date, int n);
TDateTime IncYear(TDateTime date, int n);

// A calendar date after 1899-12-30 (the empty value 0 is not valid).
bool ValidDate(TDateTime date);
TDateTime CutTime(TDateTime date);

// Calendar difference, independent of the order of the two dates.
void DateDiff(TDateTime date1, TDateTime date2, uint16_t& days, uint16_t& months, uint16_t& years);
int MonthsBetween(TDateTime date1, TDateTime date2);
// date1 must not be after date2 (assertion).
int CountFirstDayOfMonthBetween(TDateTime date1, TDateTime date2);
// Both ends counted; DaysBetween gives 0 when date1 is after date2.
int DaysInPeriod(TDateTime date1, TDateTime date2);
int DaysBetween(TDateTime date1, TDateTime date2);

TDateTime GetMondayOfWeek(TDateTime date);
TDateTime GetSundayOfWeek(TDateTime date);
TDateTime GetNewYearsDay(TDateTime date);

// ISO 8601 week; year receives the week-numbering year.
uint16_t CalendarWeek(TDateTime date, uint16_t& year);
TDateTime FirstDayOfCalendarWeek(int week, int year);
TDateTime LastDayOfCalendarWeek(int week, int year);
TDateTime FridayOfCalendarWeek(int week, int year);

uint16_t Quarter(TDateTime date);
// Quarter 0 counts as 1; above 4 raises EConvertError.
TDateTime FirstDayOfQuarter(int quarter, int year);
TDateTime LastDayOfQuarter(int quarter, int year);

TDateTime IncTime(TDateTime date, int hours, int minutes, int seconds, int milliseconds);
TDateTime IncHour(TDateTime date, int n);
TDateTime IncMinute(TDateTime date, int n);
TDateTime IncSecond(TDateTime date, int n);
TDateTime IncMSec(TDateTime date, int n);
// Absolute difference; more than 65535 hours raises EIntOverflow.
void TimeDiff(TDateTime date1, TDateTime date2, uint16_t& hours, uint16_t& minutes, uint16_t& seconds,
              uint16_t& milliseconds);

// Completes "DD.MM.YYYY" read in fixed positions from defaultDate; never raises.
bool TryExpandDate(const QString& text, TDateTime defaultDate, TDateTime& date);
// Raises EConvertError "'<text>' ist kein gültiges Datum" on failure.
void ExpandDate(const QString& text, TDateTime defaultDate, TDateTime& date);
int ExpandYear(int year, TDateTime referenceDate);
int ExpandYear(int year);
