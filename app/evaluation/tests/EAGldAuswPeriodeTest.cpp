// Column periods of an evaluation: fiscal years from July to June and calendar years, offsets
// in months, quarters and years, single months of an expanded column, and clipping to the year.

#include "app/evaluation/EAGldAuswPeriode.h"

#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

namespace {

// Checks how the relative time settings of a column become a from date and a to date. A case
// builds its setting with zeit and mit, puts it into a frame of fiscal years and a reference date,
// and compares the pair from EAGldAuswSpaltenPeriode with literal dates. The later tests cover the
// open from date, a reference date outside the years, an impossible month and the label of a
// finished period.
QDate d(int y, int m, int t) { return QDate(y, m, t); }

// Rows are filled by position, so the order of these fields matters. A row with {} for both dates
// expects null dates, which stand for no period.
struct Fall {
    const char* name;
    TEAGldAuswSpaltenZeit spalte;
    bool nachBJ;
    QDate aktuell;
    QDate von, bis;
};

// The modes name the point the month offsets count from. Flags not set here keep the defaults of
// TEAGldAuswSpaltenZeit until mit changes them.
TEAGldAuswSpaltenZeit zeit(TEAGliederungSpalteZeit mv, int v, TEAGliederungSpalteZeit mb, int b, int relJahr = 0)
{
    TEAGldAuswSpaltenZeit z;
    z.modusVon = mv;
    z.relMonatVon = v;
    z.modusBis = mb;
    z.relMonatBis = b;
    z.relJahr = relJahr;
    return z;
}

template <class F>
TEAGldAuswSpaltenZeit mit(TEAGldAuswSpaltenZeit z, F f)
{
    f(z);
    return z;
}

TEST(EAGldAuswPeriode, PeriodsOfColumnsByFiscalYearAndByCalendar)
{
    const auto quartal = [](TEAGldAuswSpaltenZeit& z) { z.quartalsweise = true; };
    const auto einzeln = [](TEAGldAuswSpaltenZeit& z) { z.nurEinQuartalBzwMonat = true; };
    const auto ausserhalb = [](TEAGldAuswSpaltenZeit& z) { z.zeitAusserhalbJahr = true; };
    const auto vorjahrRel = [](TEAGldAuswSpaltenZeit& z) { z.vorjahrRelJahresanf = true; };
    const QDate maerz = d(2024, 3, 31);
    // Counted from March 2024, -11 months reaches April 2023, which is clipped to the year start
    // on 1 July 2023 unless zeitAusserhalbJahr is set. Offsets -15 to -13 give December 2022 to
    // February 2023, wholly in the previous year, so nothing is left. With quartalsweise an offset
    // of -1 is a whole quarter: January to March 2024 becomes October to December 2023.
    const Fall faelle[] = {
        {"year to date", zeit(easRelMonat1, 0, easRelBisMonat, 0), true, maerz, d(2023, 7, 1), d(2024, 3, 31)},
        {"the last three months", zeit(easRelBisMonat, -2, easRelBisMonat, 0), true, maerz, d(2024, 1, 1), d(2024, 3, 31)},
        {"the whole fiscal year", zeit(easRelMonat1, 0, easRelMonat1, 11), true, maerz, d(2023, 7, 1), d(2024, 6, 30)},
        {"the month", zeit(easRelBisMonat, 0, easRelBisMonat, 0), true, maerz, d(2024, 3, 1), d(2024, 3, 31)},
        {"the month a year before", zeit(easRelBisMonat, 0, easRelBisMonat, 0, -1), true, maerz, d(2023, 3, 1), d(2023, 3, 31)},
        {"the same fiscal month a year before", mit(zeit(easRelBisMonat, 0, easRelBisMonat, 0, -1), vorjahrRel), true, maerz,
         d(2023, 3, 1), d(2023, 3, 31)},
        {"year to date a year before", zeit(easRelMonat1, 0, easRelBisMonat, 0, -1), true, maerz, d(2022, 7, 1), d(2023, 3, 31)},
        {"before the first fiscal year", zeit(easRelBisMonat, 0, easRelBisMonat, 0, -2), true, maerz, {}, {}},
        {"one quarter back", mit(zeit(easRelBisMonat, -1, easRelBisMonat, -1), quartal), true, maerz, d(2023, 10, 1), d(2023, 12, 31)},
        {"the quarter of the to-month", mit(zeit(easRelBisMonat, 0, easRelBisMonat, 0), quartal), true, d(2024, 2, 29), d(2024, 1, 1),
         d(2024, 3, 31)},
        {"first single month of the year to date", mit(zeit(easRelMonat1, 0, easRelBisMonat, 0), einzeln), true, maerz, d(2023, 7, 1),
         d(2023, 7, 31)},
        {"a single month after the original end", mit(zeit(easRelMonat1, 9, easRelBisMonat, 0), einzeln), true, maerz, {}, {}},
        {"twelve months back, clipped", zeit(easRelBisMonat, -11, easRelBisMonat, 0), true, maerz, d(2023, 7, 1), d(2024, 3, 31)},
        {"twelve months back, outside the year", mit(zeit(easRelBisMonat, -11, easRelBisMonat, 0), ausserhalb), true, maerz,
         d(2023, 4, 1), d(2024, 3, 31)},
        {"entirely in the previous year", zeit(easRelBisMonat, -15, easRelBisMonat, -13), true, maerz, {}, {}},
        {"calendar: January to the to-month", zeit(easRelJaenner, 0, easRelBisMonat, 0), false, d(2024, 4, 30), d(2024, 1, 1),
         d(2024, 4, 30)},
        {"calendar: a year before", zeit(easRelJaenner, 0, easRelBisMonat, 0, -1), false, d(2024, 4, 30), d(2023, 1, 1), d(2023, 4, 30)},
        {"calendar: the quarter", mit(zeit(easRelBisMonat, 0, easRelBisMonat, 0), quartal), false, d(2024, 5, 31), d(2024, 4, 1),
         d(2024, 6, 30)},
        {"calendar: the fiscal year's months are calendar months", zeit(easRelMonat1, 0, easRelMonat1, 11), false, d(2024, 5, 31),
         d(2024, 1, 1), d(2024, 12, 31)},
    };
    TEAGldAuswPeriodenRahmen r;
    // March 2024 lies in the middle year. A relJahr of -1 still finds the year from July 2022,
    // while -2 would need one from July 2021 and so gives no period.
    r.jahre = {{d(2022, 7, 1), d(2023, 6, 30)}, {d(2023, 7, 1), d(2024, 6, 30)}, {d(2024, 7, 1), d(2025, 6, 30)}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        r.nachBuchungsjahr = f.nachBJ;
        r.aktuell = f.aktuell;
        const auto [von, bis] = EAGldAuswSpaltenPeriode(f.spalte, r);
        EXPECT_EQ(von, f.von);
        EXPECT_EQ(bis, f.bis);
    }
}

TEST(EAGldAuswPeriode, TheFromDateAppliesWhenOpenAndWithoutAFiscalYearThereIsNoPeriod)
{
    TEAGldAuswPeriodenRahmen r;
    r.jahre = {{d(2024, 1, 1), d(2024, 12, 31)}};
    r.aktuell = d(2024, 9, 30);
    r.vonDatum = d(2024, 5, 1);
    const auto vonMonat = zeit(easRelVonMonat, 0, easRelBisMonat, 0);
    // With the flag on, the column starts at vonDatum, 1 May. With it off, vonDatum is ignored and
    // the same column starts on 1 January.
    r.vonDatumOffen = true;
    EXPECT_EQ(EAGldAuswSpaltenPeriode(vonMonat, r), std::pair(d(2024, 5, 1), d(2024, 9, 30)));
    r.vonDatumOffen = false;
    EXPECT_EQ(EAGldAuswSpaltenPeriode(vonMonat, r), std::pair(d(2024, 1, 1), d(2024, 9, 30))) << "the fiscal-year start instead";
    // The only fiscal year ends on 31 December 2024, so both dates come back null.
    r.aktuell = d(2026, 1, 31);
    EXPECT_EQ(EAGldAuswSpaltenPeriode(vonMonat, r), std::pair(QDate(), QDate())) << "no fiscal year holds the reference date";
}

TEST(EAGldAuswPeriode, ACalendarMonthThatCannotExistIsAnErrorNotAnInvalidDate)
{
    TEAGldAuswPeriodenRahmen r;
    r.nachBuchungsjahr = false;
    r.aktuell = d(2024, 5, 31);
    // By calendar, offset 0 is January and 11 is December, so 12 asks for month 13. This must
    // throw, because a pair of null dates already means that the column has no period.
    EXPECT_THROW(EAGldAuswSpaltenPeriode(zeit(easRelMonat1, 12, easRelMonat1, 12), r), EConvertError);
}

TEST(EAGldAuswPeriode, PeriodLabels)
{
    // Inside one year the year is written once, and a single month drops the range. Across two
    // years both ends carry a two-digit year.
    EXPECT_EQ(EAGldAuswPeriodenText(d(2024, 1, 1), d(2024, 3, 31)), QStringLiteral("1.-3.2024"));
    EXPECT_EQ(EAGldAuswPeriodenText(d(2024, 3, 1), d(2024, 3, 31)), QStringLiteral("3.2024"));
    EXPECT_EQ(EAGldAuswPeriodenText(d(2023, 7, 1), d(2024, 6, 30)), QStringLiteral("7.23-6.24"));
    EXPECT_EQ(EAGldAuswPeriodenText(QDate(), QDate()), QString());
}

} // namespace
