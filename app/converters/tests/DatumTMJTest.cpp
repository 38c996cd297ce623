// The journal lines' date reader against Qt's own format parser for "d.M.yyyy": the same date, or
// invalid alike, for plain, short, impossible and malformed texts.

#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

TEST(DatumTMJ, ReadsWhatTheFormatParserReadsAndRefusesWhatItRefuses)
{
    for (const char* t : {"01.03.2024", "1.3.2024", "31.12.1999", "29.02.2024", "29.02.2023", "31.04.2024", "00.01.2024", "01.00.2024",
                          "01.13.2024", "32.01.2024", "1.1.24", "01.01.20245", "001.01.2024", "01..2024", ".01.2024", "01.01.", "a1.01.2024",
                          "01.0x.2024", "01.01.2o24", "01-01-2024", "01.01.2024 ", "", "1.1.0001", "15.6.9999"}) {
        const QString s = QString::fromLatin1(t);
        const QDate erwartet = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
        const QDate d = DatumTMJ(s);
        EXPECT_EQ(d.isValid(), erwartet.isValid()) << t;
        if (erwartet.isValid())
            EXPECT_EQ(d, erwartet) << t;
    }
    EXPECT_EQ(DatumTMJ(QStringLiteral("7.3.2024")), QDate(2024, 3, 7));
}
