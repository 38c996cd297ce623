// The S8 AS400 export's field rules without a client: fields by position, the system's empty
// value of letters "a", zoned amounts with their sign in the last character, and the cost centre
// a cost distribution record names.

#include "app/converters/S8As400Konverter.h"

#include <gtest/gtest.h>

namespace {

// A record of blanks with text at a position counted from 1.
QString satz(int pos, const QString& text, int laenge = 600)
{
    QString s(laenge, u' ');
    s.replace(pos - 1, text.size(), text);
    return s;
}

TEST(S8As400Felder, ZonedAmountsCarryTheirSignInTheLastCharacterAndTwoImpliedDecimals)
{
    const struct {
        const char* text;
        int64_t cent;
    } faelle[] = {
        {"0001234J", -12341}, {"00012345", 12345}, {"0001234R", -12349}, {"0001234K", -12342}, {"00000000", 0}, {"", 0},
        {"000000001", 1}, {"999999999999999", 99999999999999900 / 100},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(S8As400::Gezont(satz(191, QString::fromLatin1(f.text)), 191, 15), Currency::FromRaw(f.cent * 100)) << f.text;
    // "ü" stands for 0 and makes the amount negative.
    EXPECT_EQ(S8As400::Gezont(satz(191, QStringLiteral("0001234\u00fc")), 191, 15), Currency::FromRaw(-12340 * 100));
    // The field is read at its position only: the next field's digits do not belong to it.
    EXPECT_EQ(S8As400::Gezont(satz(191, QStringLiteral("000000000000100") + QStringLiteral("EUR")), 191, 15), Currency(1));
    for (const char* falsch : {"12,50", "00A1", "1-", "J1"}) {
        EXPECT_THROW(S8As400::Gezont(satz(191, QString::fromLatin1(falsch)), 191, 15), EConvertError) << falsch;
    }
}

TEST(S8As400Felder, FieldsAreTrimmedAndOnlyLettersAAreTheEmptyValue)
{
    EXPECT_EQ(S8As400::Feld(satz(10, QStringLiteral("aaaa")), 10, 4), QString());
    EXPECT_EQ(S8As400::Feld(satz(10, QStringLiteral("aaab")), 10, 4), QStringLiteral("aaab"));
    EXPECT_EQ(S8As400::Feld(satz(10, QStringLiteral(" x ")), 10, 4), QStringLiteral("x"));
    EXPECT_EQ(S8As400::OhneNullen(satz(8, QStringLiteral("0000020001")), 8, 10), QStringLiteral("20001"));
    // Beyond the record's end every field is empty, a zoned one 0.
    EXPECT_EQ(S8As400::Feld(QStringLiteral("kurz"), 557, 35), QString());
    EXPECT_EQ(S8As400::Gezont(QStringLiteral("kurz"), 191, 15), Currency());
    // A zoned field of letters "a" is empty too.
    EXPECT_EQ(S8As400::Gezont(satz(191, QStringLiteral("aaaaaaaaaaaaaaa")), 191, 15), Currency());
}

TEST(S8As400Felder, ACostDistributionTargetKJoinsProfitCentreAndCostCentreElseTheCostCentreField)
{
    QString b = satz(168, QStringLiteral("K12/345"));
    b.replace(571, 6, QStringLiteral("000077"));
    EXPECT_EQ(S8As400::BKostenstelle(b), QStringLiteral("12345"));
    EXPECT_EQ(S8As400::BKostenstelle(satz(168, QStringLiteral("0K7/8"))), QStringLiteral("78")) << "leading zeros go first";
    EXPECT_EQ(S8As400::BKostenstelle(satz(168, QStringLiteral("K99"))), QStringLiteral("99")) << "no slash: the whole rest";
    QString x = satz(168, QStringLiteral("X12/345"));
    x.replace(571, 6, QStringLiteral("000077"));
    EXPECT_EQ(S8As400::BKostenstelle(x), QStringLiteral("77"));
}

} // namespace
