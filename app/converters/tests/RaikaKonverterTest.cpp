// The field rules of the cash-book converter: dates of three point-separated parts with a
// two-digit year of this century, amounts with grouping points and a decimal comma, and a text
// that is no amount refused with its place instead of dropping the entry.

#include "app/converters/RaikaKonverter.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace raikatest {

TEST(RaikaFelder, DatesOfThreePartsAndTwoDigitYearsElseTheEmptyDate)
{
    struct Fall {
        const char* text;
        QDate datum; // invalid: the empty date
    };
    const Fall faelle[] = {
        {"31.12.23", QDate(2023, 12, 31)}, {"31.12.2023", QDate(2023, 12, 31)}, {"1.2.99", QDate(2099, 2, 1)},
        {" 05.01.24 ", QDate(2024, 1, 5)}, {"29.02.24", QDate(2024, 2, 29)},    {"29.02.23", QDate()},
        {"2023-12-31", QDate()},           {"31.12", QDate()},                  {"1.1.2023.1", QDate()},
        {"Datum", QDate()},                {"", QDate()},                       {"xx.12.2023", QDate()},
    };
    for (const Fall& f : faelle) {
        const TDateTime d = raikakonverter::kassabuchDatum(QString::fromLatin1(f.text));
        if (f.datum.isValid())
            EXPECT_EQ(d.ToDate(), f.datum) << f.text;
        else
            EXPECT_EQ(d, TDateTime()) << f.text;
    }
}

TEST(RaikaFelder, AmountsDropGroupingPointsAndRefuseWhatIsNoAmount)
{
    struct Fall {
        const char* text;
        const char* wert; // nullptr: refused
    };
    const Fall faelle[] = {
        {"1.234,50", "1234.50"}, {"0,005", "0.005"},        {"", "0"},         {"  ", "0"},       {"-12,00", "-12"},
        {"1.000.000", "1000000"}, {"12,3456", "12.3456"}, {"12,34567", nullptr}, {"Einnahme", nullptr}, {"12,5O", nullptr},
    };
    for (const Fall& f : faelle) {
        if (f.wert) {
            EXPECT_EQ(raikakonverter::kassabuchBetrag(QString::fromLatin1(f.text), QStringLiteral("/x/kassa.txt"), 3, 0), Currency::FromString(QString::fromLatin1(f.wert)))
                << f.text;
            continue;
        }
        try {
            raikakonverter::kassabuchBetrag(QString::fromLatin1(f.text), QStringLiteral("/x/kassa.txt"), 7, 1);
            ADD_FAILURE() << f.text << " was taken";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("kassa.txt Zeile 7 Spalte 2: \"%1\" ist kein gültiger Betrag").arg(QString::fromLatin1(f.text))) << f.text;
        }
    }
}

} // namespace raikatest
