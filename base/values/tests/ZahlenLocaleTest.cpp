// Numbers under the process's C library locale, which the application takes from the user's: under
// a German one a number text in the program's separators reads as typed, a library that prints
// through the C library writes a point inside TCZahlenScope, and the thousands separator of an
// Austrian user is the point of the platform's regional settings.

#include "base/utils/CZahlenScope.h"
#include "base/utils/NumberSeparators.h"
#include "base/values/SysFormat.h"
#include "base/values/tests/NumberFormatsScope.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// The process's number locale switched to a German one for the test; false when it is not
// generated on this machine (scripts/install-deps generates it).
bool deutscheZahlen(std::string& vorher)
{
    vorher = std::setlocale(LC_NUMERIC, nullptr);
    return std::setlocale(LC_NUMERIC, "de_AT.UTF-8") != nullptr;
}

} // namespace

TEST(ZahlenLocale, TextsReadAsTypedAndLibrariesWriteAPointInTheirScopeUnderAGermanProcessLocale)
{
    std::string vorher;
    if (!deutscheZahlen(vorher))
        GTEST_SKIP() << "de_AT.UTF-8 is not generated";
    const auto zurueck = qScopeGuard([&] { std::setlocale(LC_NUMERIC, vorher.c_str()); });
    vt::NumberFormatsScope formate;
    const struct {
        TFormatSettings settings;
        const char* text;
    } faelle[] = {{vt::NumberFormatsScope::English(), "1234.56"}, {vt::NumberFormatsScope::German(), "1234,56"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        SetFormatSettings(f.settings);
        Extended v = 0;
        ASSERT_TRUE(TryStrToFloat(QString::fromLatin1(f.text), v));
        EXPECT_EQ(v, 1234.56L) << "the decimals are not cut at the separator";
        EXPECT_EQ(StrToFloat(QStringLiteral("-0") + QChar(f.settings.DecimalSeparator) + QStringLiteral("01")), -0.01L);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5") << "the process's own locale writes a comma";
    {
        const TCZahlenScope c;
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    }
    EXPECT_STREQ(buf, "1.5") << "inside the scope a point";
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5") << "and after it the process's locale again";
}

TEST(ZahlenLocale, AnAustrianUsersThousandsSeparatorIsThePlatformsPointNotQtsNoBreakSpace)
{
    std::string vorher;
    if (!deutscheZahlen(vorher))
        GTEST_SKIP() << "de_AT.UTF-8 is not generated";
    std::setlocale(LC_NUMERIC, vorher.c_str());
    const QLocale at(QLocale::German, QLocale::Austria);
    ASSERT_EQ(at.groupSeparator(), QString(QChar(0x00A0))) << "Qt's data of de_AT, which the rule is for";
    EXPECT_EQ(LocaleThousandSeparator(at), QChar(u'.'));
    EXPECT_EQ(LocaleThousandSeparator(QLocale(QLocale::German, QLocale::Germany)), QChar(u'.'));
    EXPECT_EQ(LocaleThousandSeparator(QLocale::c()), QChar(u',')) << "a separator that is no space stays Qt's";
    vt::NumberFormatsScope formate;
    FollowLocaleFormatSettings();
    QLocale::setDefault(at);
    EXPECT_EQ(FormatSettings().ThousandSeparator, QChar(u'.'));
    EXPECT_EQ(FormatSettings().DecimalSeparator, QChar(u','));
    EXPECT_EQ(BetragAnzeige(Currency::FromString(QStringLiteral("-1234567.891"))), QStringLiteral("-1.234.567,89"));
    EXPECT_EQ(SatzText(Currency::FromString(QStringLiteral("9.09090"))), QStringLiteral("9,0909"));
    EXPECT_EQ(SatzText(Currency(20)), QStringLiteral("20"));
}
