// "WinTOP" without a client: the file date in its three forms and amounts with thousands commas.
// The conversion itself asks in its options dialog and is tested through the special import.

#include "app/converters/WinTopKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace wintoptest {

TEST(WinTopFelder, TheFileDateHasThreeFormsAndAmountsLoseTheirThousandsCommas)
{
    EXPECT_EQ(wintop::Datum(QStringLiteral("15.03.2027")).ToDate(), QDate(2027, 3, 15));
    EXPECT_EQ(wintop::Datum(QStringLiteral("150327")).ToDate(), QDate(2027, 3, 15));
    EXPECT_EQ(wintop::Datum(QStringLiteral("311299")).ToDate(), QDate(2099, 12, 31)) << "two-digit years from 2000";
    EXPECT_EQ(wintop::Datum(QStringLiteral("20270315")).ToDate(), QDate(2027, 3, 15));
    EXPECT_THROW(wintop::Datum(QStringLiteral("310227")), EConvertError);
    try {
        wintop::Datum(QStringLiteral("2027-3-15"));
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Fehler: 2027-3-15 ist kein Datum!"));
    }
    EXPECT_EQ(wintop::Betrag(QStringLiteral("1,234.56")), Currency::FromString(QStringLiteral("1234.56")));
    EXPECT_EQ(wintop::Betrag(QStringLiteral("-4.00")), Currency(-4));
    EXPECT_EQ(wintop::Betrag(QString()), Currency());
    EXPECT_THROW(wintop::Betrag(QStringLiteral("zehn")), EConvertError);
}

} // namespace wintoptest
