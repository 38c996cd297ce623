// The value accessors of text formats: date pictures, implied decimals, sign positions, rates.

#include "app/exchange/engine/ImpExpValues.h"

#include "app/exchange/tests/ProgrammFormate.h"

#include "base/values/SysFormat.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace {

// The accessors read the program's format settings: decimal comma, thousands point.
class ValuesTest : public ::testing::Test {
protected:
    // Member of the fixture, so it is built before a test body runs and destroyed after it. The
    // expected texts and values below rest on its separators.
    ProgrammFormate formate;
    // Maps ieNullDate to an invalid QDate. Two invalid dates compare equal, so the table below can
    // write QDate() for "no date".
    static QDate Date(TDateTime d) { return double(d) == ieNullDate ? QDate() : d.ToDate(); }
};

TEST_F(ValuesTest, DatePictures)
{
    struct Case {
        const char* fmt;
        const char* text;
        QDate want;
    };
    // A text of the wrong length ("31122" for six places), a day that does not exist (31 February)
    // and all zeros give the null date, not an exception. A picture without a day gives the first
    // of the month: 1223 becomes 1 December 2023. Two-digit years fall into two centuries: 23 is
    // read as 2023, 50 as 1950.
    const Case cases[] = {
        {"DDMMYY", "311223", QDate(2023, 12, 31)}, {"DDMMYY", "010150", QDate(1950, 1, 1)}, {"MMYY", "0000", QDate()},
        {"MMYY", "1223", QDate(2023, 12, 1)},      {"DDMMYY", "31122", QDate()},            {"yyyymmdd", "20240229", QDate(2024, 2, 29)},
        {"DDMMYYYY", "31022024", QDate()},         {"dd.mm.yyyy", "05.03.2024", QDate(2024, 3, 5)}, {"", "", QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Date(StrToDateTimeEx(QString::fromLatin1(c.fmt), QString::fromLatin1(c.text))), c.want) << c.fmt << " " << c.text;
}

TEST_F(ValuesTest, ANonDigitInADatePictureIsAnError)
{
    // The length fits here, so it is the letter alone that raises the error.
    EXPECT_THROW(StrToDateTimeEx(QStringLiteral("DDMMYY"), QStringLiteral("3X1223")), EConvertError);
}

TEST_F(ValuesTest, DatesWrittenByPicture)
{
    const TDateTime d = TDateTime::EncodeDate(2024, 3, 5);
    EXPECT_EQ(DateTimeToStrEx(QStringLiteral("YYYYMMDD"), d), QStringLiteral("20240305"));
    EXPECT_EQ(DateTimeToStrEx(QStringLiteral("DD-MM-YY"), d), QStringLiteral("05-03-24"));
    EXPECT_EQ(DateTimeToStrEx(QStringLiteral("dd.mm.yyyy"), d), QStringLiteral("05.03.2024"));
    // Round trip: 240305 must come back as 2024, although the century is not in the text.
    EXPECT_EQ(Date(StrToDateTimeEx(QStringLiteral("YYMMDD"), DateTimeToStrEx(QStringLiteral("YYMMDD"), d))), QDate(2024, 3, 5));
}

TEST_F(ValuesTest, NumbersWithImpliedDecimalsAndSignPositions)
{
    // The tilde marks the decimal place without writing a character: 1234.5 becomes 0001234 and
    // 50, nine digits in a row. Reading must put the point back, so 000123450 is 1234.5 and not
    // 123450.
    EXPECT_EQ(FormatFloatEx(QStringLiteral("0000000~00"), 1234.5L), QStringLiteral("000123450"));
    EXPECT_DOUBLE_EQ(double(StrToFloatEx(QStringLiteral("0000000~00"), QStringLiteral("000123450"))), 1234.5);
    EXPECT_EQ(FormatFloatEx(QStringLiteral("0.00+"), -5), QStringLiteral("5,00-"));
    EXPECT_DOUBLE_EQ(double(StrToFloatEx(QStringLiteral("0.00+"), QStringLiteral("5,00-"))), -5.0);
    // A lone point is a thousands separator, so this is 1234 and not 1.234.
    EXPECT_DOUBLE_EQ(double(StrToFloatEx(QStringLiteral("#,##0.00"), QStringLiteral("1.234"))), 1234.0);
    EXPECT_DOUBLE_EQ(double(StrToFloatEx(QStringLiteral("#,##0.00"), QStringLiteral("1,5"))), 1.5);
    EXPECT_DOUBLE_EQ(double(StrToFloatEx(QString(), QString())), 0.0);
    EXPECT_THROW(StrToFloatEx(QStringLiteral("#,##0.00"), QStringLiteral("abc")), EConvertError);
}

TEST_F(ValuesTest, Rates)
{
    // With an empty format both notations give the same rate, whichever of comma and point
    // separates the thousands.
    EXPECT_DOUBLE_EQ(double(StrToKurs(QString(), QStringLiteral("1.234,5678"))), 1234.5678);
    EXPECT_DOUBLE_EQ(double(StrToKurs(QString(), QStringLiteral("1,234.5678"))), 1234.5678);
    // A rate that does not parse rejects its line instead of becoming 0.
    EXPECT_THROW(StrToKurs(QString(), QStringLiteral("1,2x")), EConvertError);
    EXPECT_THROW(StrToKurs(QString(), QStringLiteral("12x")), EConvertError);
}

TEST_F(ValuesTest, AccessorsGiveTheInternalText)
{
    auto s = CreateValueClass(QStringLiteral("TValueStringEx"));
    s->SetFormat(QStringLiteral("[0]TEXT"));
    s->SetAsString(QStringLiteral("000123"));
    EXPECT_EQ(s->GetAsString(), QStringLiteral("123"));

    // The accessor keeps the value, not the text, so it can read with one format and write with
    // another: J goes in, True comes out. The format must be set before the call it is meant for.
    auto b = CreateValueClass(QStringLiteral("TValueBooleanEx"));
    b->SetFormat(QStringLiteral("J|N"));
    b->SetAsString(QStringLiteral("J"));
    b->SetFormat(QStringLiteral("True|False"));
    EXPECT_EQ(b->GetAsString(), QStringLiteral("True"));
    b->SetFormat(QStringLiteral("J|N"));
    EXPECT_THROW(b->SetAsString(QStringLiteral("X")), EConvertError);

    // An unknown class name gives a null pointer, not an exception. The list below is compared
    // with its order, so moving an entry also fails the test.
    EXPECT_EQ(CreateValueClass(QStringLiteral("TValueNirgends")), nullptr);
    EXPECT_EQ(GetValueClassNames(), (QStringList {QStringLiteral("TValueStringEx"), QStringLiteral("TValueDateTimeEx"),
                                                  QStringLiteral("TValueBooleanEx"), QStringLiteral("TValueExtendedEx"),
                                                  QStringLiteral("TValueExtendedKurs")}));
}

} // namespace
