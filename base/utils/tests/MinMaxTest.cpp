/*
 * Pins the bounds of the numeric, date and string types to literal values, so that a changed
 * constant shows up here. The string bounds are also tried against the collating order they have
 * to enclose.
 */
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(MinMax, ScalarBoundsMatchTheirTypes)
{
    EXPECT_EQ(MinShortint, -128);
    EXPECT_EQ(MaxWord, 65535);
    // Written as a subtraction because 2147483648 does not fit an int and could not simply be
    // negated.
    EXPECT_EQ(MinLongint, -2147483647 - 1);
    EXPECT_EQ(MaxCardinal, 4294967295u);
    EXPECT_EQ(MaxUInt64, 18446744073709551615ull);
    EXPECT_EQ(MinComp, -9223372036854775807ll);
    // Currency is a 64-bit integer counting ten-thousandths, hence the four decimals.
    EXPECT_EQ(MinCurrency.ToString(), QStringLiteral("-922337203685477.5807"));
    EXPECT_EQ(MaxCurrency.Raw(), 9223372036854775807ll);
    EXPECT_FLOAT_EQ(MinSingle, 1.17549435e-38f);
    EXPECT_FLOAT_EQ(MaxSingle, 3.40282347e+38f);
    EXPECT_DOUBLE_EQ(MinDouble, 2.2250738585072014e-308);
    // For the floating types Min is the smallest positive normal number, not the most negative
    // one.
    EXPECT_GT(MinSingle, 0.0f);
    EXPECT_TRUE(std::isnormal(MinExtended));
    EXPECT_TRUE(std::isfinite(MaxExtended));
    EXPECT_EQ(MinPoint, QPoint(MinLongint, MinLongint));
    EXPECT_EQ(MinRect.left(), MinLongint);
    EXPECT_EQ(MinRect.bottom(), MinLongint);
}

TEST(MinMax, DateBoundsAreTheCalendarEnds)
{
    EXPECT_EQ(TDateTime(MinDate).ToDate(), QDate(1, 1, 1));
    EXPECT_EQ(TDateTime(MaxDate).ToDate(), QDate(9999, 12, 31));
    // One millisecond before midnight: 1 - 1 / 86400000.
    EXPECT_NEAR(MaxTime, 0.999999988425926, 1e-15);
    EXPECT_EQ(TDateTime(MaxTime).ToTime(), QTime(23, 59, 59, 999));
    EXPECT_EQ(MaxDateTime.ToDateTime(), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_EQ(MinDateTime.Value(), -693593.0);
}

TEST(MinMax, StringBoundsAre255Characters)
{
    EXPECT_TRUE(MinAnsiString().isEmpty());
    EXPECT_TRUE(MinString().isEmpty());
    EXPECT_EQ(MaxAnsiString(), QByteArray(255, '\xFF'));
    EXPECT_EQ(MaxString(), QString(255, QChar(0x00FF)));
    EXPECT_EQ(MinACSAnsiString(), QByteArray(255, '\0'));
    EXPECT_EQ(MinACSString(), QString(255, QChar(0)));
    EXPECT_EQ(MaxACSAnsiString(), QByteArray(255, '\x8E'));
    EXPECT_EQ(MaxACSString(), QString(255, QChar(0x017D)));
    // The ACS bounds enclose every text of up to 255 characters in the collating order.
    for (const QString& s : {QString(), QStringLiteral("a"), QStringLiteral("ÿÿÿ"), QString(255, QChar(0x017E))}) {
        // The hardest text for the upper bound is 255 times U+017E, whose code lies above the
        // U+017D of the bound but which must not sort after it.
        EXPECT_LE(ACSCompareStr(MinACSString(), s), 0) << s.toStdString();
        EXPECT_GE(ACSCompareStr(MaxACSString(), s), 0) << s.toStdString();
    }
}
