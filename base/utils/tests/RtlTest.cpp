/*
 * Checks Currency, a fixed-point number with four decimals held in an int64_t, and TDateTime, a
 * count of days with the time of day as its fraction. The inputs sit where mistakes show: exact
 * halves, the ends of the range, and dates before day zero.
 */
#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

TEST(Currency, ParsesAndPrintsExactly)
{
    struct Case { const char* in; int64_t raw; const char* out; };
    // raw is the amount times 10000, so "12.34" is 123400. Both point and comma are read, and
    // printing uses a point and drops trailing zeros.
    const Case cases[] = {
        {"0", 0, "0"},
        {"12.34", 123400, "12.34"},
        {"-0,0001", -1, "-0.0001"},
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
        {"1.00005", 10000, "1"},      // half to even: stays at .0000
        {"1.00015", 10002, "1.0002"}, // half to even: up to .0002
        {"1.000051", 10001, "1.0001"}, // more than a half
    };
    for (const auto& c : cases) {
        Currency v;
        ASSERT_TRUE(Currency::TryFromString(QString::fromLatin1(c.in), v)) << c.in;
        EXPECT_EQ(v.Raw(), c.raw) << c.in;
        EXPECT_EQ(v.ToString(), QString::fromLatin1(c.out)) << c.in;
    }
    // 922337203685477.5808 is one unit above INT64_MAX and must fail rather than wrap. Blanks
    // between digits are refused too.
    for (const char* bad : {"", "-", "1.2.3", "12a", "922337203685477.5808", "1 000"}) {
        Currency v;
        EXPECT_FALSE(Currency::TryFromString(QString::fromLatin1(bad), v)) << bad;
    }
    EXPECT_THROW(Currency::FromString(QStringLiteral("x")), EConvertError);
}

TEST(Currency, ArithmeticRoundsHalfToEvenAndChecksRange)
{
    EXPECT_EQ((Currency::FromString("0.1") + Currency::FromString("0.2")).ToString(), "0.3");
    // 0.0005 * 0.1 = 0.00005 -> 0.0000 (even), 0.0015 * 0.1 = 0.00015 -> 0.0002
    EXPECT_EQ((Currency::FromString("0.0005") * Currency::FromString("0.1")).Raw(), 0);
    EXPECT_EQ((Currency::FromString("0.0015") * Currency::FromString("0.1")).Raw(), 2);
    EXPECT_EQ((Currency(1) / Currency(3)).ToString(), "0.3333");
    EXPECT_EQ((Currency(2) / Currency(3)).ToString(), "0.6667");
    // Rounds the same way on both sides of zero: -0.66666... goes to -0.6667.
    EXPECT_EQ((Currency(-2) / Currency(3)).ToString(), "-0.6667");
    EXPECT_THROW(Currency(1) / Currency(0), EZeroDivide);
    EXPECT_THROW(Currency::FromRaw(INT64_MAX) + Currency::FromRaw(1), ERangeError);
    // 0.03125 and 0.09375 are exact in binary, so 312.5 and 937.5 are true halves and go to the
    // even neighbours 312 and 938.
    EXPECT_EQ(Currency::FromDouble(0.03125).Raw(), 312); // exactly 312.5 after scaling: to even
    EXPECT_EQ(Currency::FromDouble(0.09375).Raw(), 938);
    EXPECT_EQ(Currency::FromDouble(-19.99).ToString(2), "-19.99");
    EXPECT_THROW(Currency::FromDouble(1e300), ERangeError);
}

TEST(TDateTime, CountsDaysFromTheEpochBothWays)
{
    EXPECT_EQ(TDateTime::EncodeDate(1899, 12, 30).Value(), 0.0);
    EXPECT_EQ(TDateTime::EncodeDate(2000, 1, 1).Value(), 36526.0);
    const TDateTime t = TDateTime::FromDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
    // The 29th is day -1 and 6:00 is a quarter day. The fraction is added away from zero, giving
    // -1.25 and not -0.75.
    EXPECT_DOUBLE_EQ(t.Value(), -1.25);
    EXPECT_EQ(t.ToDate(), QDate(1899, 12, 29));
    EXPECT_EQ(t.ToTime(), QTime(6, 0));
    // 2023 is no leap year, and hour 24 is refused rather than carried into the next day.
    EXPECT_THROW(TDateTime::EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(TDateTime::EncodeTime(24, 0, 0, 0), EConvertError);
    int y, m, d;
    // Day 45000 is 15 March 2023, and 0.75 of 24 hours is 18:00.
    TDateTime(45000.75).DecodeDate(y, m, d);
    EXPECT_EQ(QDate(y, m, d), QDate(2023, 3, 15));
    EXPECT_EQ(TDateTime(45000.75).ToTime(), QTime(18, 0));
}
