// The field rules of the Abacus booking export: amounts and rates with a decimal point whatever
// the locale, dates DD.MM.YYYY, cost centres without leading zeros; what cannot be read is
// refused with its file, line and field.

#include "app/converters/AbacusKonverter.h"

#include <gtest/gtest.h>

namespace abacustest {

// Each row goes through punktBetrag with the same file, line and field. Rows with an expected
// value must compare equal as Currency, and rows with nullptr must throw EConvertError with the
// exact message.
TEST(AbacusFelder, AmountsTakeTheDecimalPointAndRefuseWhatIsNoAmount)
{
    struct Fall {
        const char* text;
        const char* wert; // nullptr: refused
    };
    // A single comma counts as the decimal sign, so "12,50" is 12.50, but a second separator of
    // either kind refuses the text. Four decimals pass ("0.0001") and five do not ("12.34567").
    const Fall faelle[] = {
        {"1234.50", "1234.50"}, {"-0.005", "-0.005"}, {" 12 ", "12"},       {"+7.7", "7.7"},      {"12,50", "12.50"}, {"0.0001", "0.0001"},
        {"1.234.50", nullptr},  {"1,234.50", nullptr}, {"12.34567", nullptr}, {"", nullptr},        {"zwölf", nullptr}, {"12.5O", nullptr},
    };
    for (const Fall& f : faelle) {
        if (f.wert) {
            EXPECT_EQ(abacuskonverter::punktBetrag(QString::fromUtf8(f.text), QStringLiteral("/x/abacus.csv"), 4, 13), Currency::FromString(QString::fromLatin1(f.wert)))
                << f.text;
            continue;
        }
        try {
            abacuskonverter::punktBetrag(QString::fromUtf8(f.text), QStringLiteral("/x/abacus.csv"), 4, 13);
            // ADD_FAILURE records the miss without throwing, so the remaining rows still run.
            ADD_FAILURE() << f.text << " was taken";
        } catch (const EConvertError& e) {
            // The message carries the file name without its folder and the text trimmed.
            EXPECT_EQ(e.Message(), QStringLiteral("abacus.csv Zeile 4 Feld 13: \"%1\" ist kein gültiger Betrag").arg(QString::fromUtf8(f.text).trimmed())) << f.text;
        }
    }
}

TEST(AbacusFelder, DatesByTheirPositionsAndCostCentresWithoutLeadingZeros)
{
    EXPECT_EQ(abacuskonverter::datum(QStringLiteral("05.07.2021"), QStringLiteral("a.csv"), 1), QDate(2021, 7, 5));
    EXPECT_EQ(abacuskonverter::datum(QStringLiteral("29/02/2024"), QStringLiteral("a.csv"), 1), QDate(2024, 2, 29)) << "only the positions count";
    // 2023 has no 29 February. The short forms do not fill the fixed positions, and a trailing
    // character is refused too, so the length counts as well.
    for (const char* falsch : {"29.02.2023", "5.7.2021", "05.07.21", "", "32.01.2024", "05.07.2021x"}) {
        try {
            abacuskonverter::datum(QString::fromLatin1(falsch), QStringLiteral("/y/a.csv"), 9);
            ADD_FAILURE() << falsch << " was taken";
        } catch (const EConvertError& e) {
            // The caller passes only file and line; field 3 comes from datum itself.
            EXPECT_EQ(e.Message(), QStringLiteral("a.csv Zeile 9 Feld 3: \"%1\" ist kein gültiges Datum").arg(QString::fromLatin1(falsch))) << falsch;
        }
    }
    EXPECT_EQ(abacuskonverter::ohneFuehrendeNullen(QStringLiteral(" 0040 ")), QStringLiteral("40"));
    EXPECT_EQ(abacuskonverter::ohneFuehrendeNullen(QStringLiteral("000")), QString()) << "no cost centre";
    // A leading letter protects the zeros behind it.
    EXPECT_EQ(abacuskonverter::ohneFuehrendeNullen(QStringLiteral("A01")), QStringLiteral("A01"));
}

} // namespace abacustest
