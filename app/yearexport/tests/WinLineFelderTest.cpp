// The WinLine tables' field rules: amounts to the cent half away from zero with the decimal comma
// whatever the locale (the payments' table with two digits before it), and the quoting of a field
// that a ";" reader would split or misread.

#include "app/yearexport/WinLineExport.h"

#include <QtCore/QLocale>

#include <gtest/gtest.h>

TEST(WinLineFelder, AmountsAreRoundedToTheCentHalfAwayFromZeroWithTheDecimalComma)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    const struct {
        const char* betrag;
        int stellen;
        const char* text;
    } faelle[] = {
        {"0", 1, "0,00"},          {"0", 2, "00,00"},       {"0.005", 1, "0,01"},       {"-0.005", 1, "-0,01"},
        {"0.0049", 1, "0,00"},     {"-0.0049", 1, "0,00"},  {"1212.745", 1, "1212,75"}, {"-1212.745", 2, "-1212,75"},
        {"5", 2, "05,00"},         {"-24.75", 2, "-24,75"}, {"1234567.891", 1, "1234567,89"},
        {"922337203685477.5807", 1, "922337203685477,58"},  {"-922337203685477.5807", 1, "-922337203685477,58"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(TEximMDBExport::Betrag(Currency::FromString(QString::fromLatin1(f.betrag)), f.stellen), QString::fromLatin1(f.text))
            << f.betrag << " " << f.stellen;
    QLocale::setDefault(QLocale::c());
}

TEST(WinLineFelder, AFieldASemicolonReaderWouldSplitIsQuotedWithItsQuotesDoubled)
{
    EXPECT_EQ(TEximMDBExport::CsvZeile({QStringLiteral("AR"), QString(), QStringLiteral("1,50")}), QStringLiteral("AR;;1,50"));
    EXPECT_EQ(TEximMDBExport::CsvZeile({QStringLiteral("a;b"), QStringLiteral("Huber \"Alt\""), QStringLiteral(" x"), QStringLiteral("y ")}),
              QStringLiteral("\"a;b\";\"Huber \"\"Alt\"\"\";\" x\";\"y \""));
    EXPECT_EQ(TEximMDBExport::CsvZeile({QStringLiteral("Zeile\r\nzwei")}), QStringLiteral("\"Zeile\r\nzwei\""));
}
