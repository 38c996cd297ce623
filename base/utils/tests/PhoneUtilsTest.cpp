/*
 * Checks the phone number helpers through pairs of input and expected output: free text split into
 * country, area and local digits, the canonical text such as "+43 (1) 234567" built and read back,
 * and digit strings made for dialling. The prefix setters change state shared by the whole
 * process, which parsing and dialling read. The tests that call them therefore put the returned
 * old value back at the end, and the other tests rely on "00" and "0" being in force.
 */
#include "base/utils/PhoneUtils.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. The three parts are compared even when ok is false, so failing rows also
// fix what a failed parse leaves in its outputs.
struct ParseCase {
    const char* number;
    const char* country;
    const char* area;
    const char* local;
    bool ok;
};

TEST(PhoneUtils, ParseAnyNumberTable)
{
    // A blank alone does not end the area code: "+43 1 234567" puts 1234567 into area, leaves
    // local empty and fails, while "/" or parentheses do separate. The leading 0 of "0316" is
    // taken off as the area prefix. Without an international prefix the country stays empty, and
    // it is up to the caller to supply one.
    const ParseCase cases[] = {
        {"+43 (1) 234567", "43", "1", "234567", true},
        {"0043/1/234567", "43", "1", "234567", true},
        {"01/234567", "", "1", "234567", true},
        {"(0316) 1234", "", "316", "1234", true},
        {"+43 1 234567", "43", "1234567", "", false},
        {"5", "", "", "", false},
        {"", "", "", "", false},
        {"+1 (212) 5550100", "1", "212", "5550100", true},
        {"+358 (9) 1234", "358", "9", "1234", true},
        {"+4x", "4", "x", "", false},
        {"(01x", "", "1", "x", false},
        {"12 34", "", "1234", "", false},
        {"\t+43\r\n(1)\n234 567", "43", "1", "234567", true},
    };
    for (const ParseCase& c : cases) {
        // Declared inside the loop so that an expected empty part cannot be satisfied or spoiled
        // by the row before.
        QString country, area, local;
        const bool ok = ParseAnyNumber(QString::fromUtf8(c.number), country, area, local);
        EXPECT_EQ(ok, c.ok) << c.number;
        EXPECT_EQ(country, QString::fromUtf8(c.country)) << c.number;
        EXPECT_EQ(area, QString::fromUtf8(c.area)) << c.number;
        EXPECT_EQ(local, QString::fromUtf8(c.local)) << c.number;
    }
}

TEST(PhoneUtils, CanonicalNumberRoundTrip)
{
    // With an empty extension and name, the "|" and "^" separators are left out as well.
    const QString text = BuildCanonicalNumber(QStringLiteral("43"), QStringLiteral("1"),
                                              QStringLiteral("234567"), QString(), QString());
    EXPECT_EQ(text, QStringLiteral("+43 (1) 234567"));
    QString c, a, l, s, n;
    EXPECT_TRUE(ParseCanonicalNumber(text, c, a, l, s, n));
    EXPECT_EQ(c, QStringLiteral("43"));
    EXPECT_EQ(a, QStringLiteral("1"));
    EXPECT_EQ(l, QStringLiteral("234567"));
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(n.isEmpty());

    const QString full = BuildCanonicalNumber(QStringLiteral("49"), QStringLiteral("30"), QStringLiteral("1234"),
                                              QStringLiteral("12"), QStringLiteral("Maier"));
    EXPECT_EQ(full, QStringLiteral("+49 (30) 1234|12^Maier"));
    // The same strings are passed again, so this also shows that a parse overwrites earlier
    // results.
    EXPECT_TRUE(ParseCanonicalNumber(full, c, a, l, s, n));
    EXPECT_EQ(l, QStringLiteral("1234"));
    EXPECT_EQ(s, QStringLiteral("12"));
    EXPECT_EQ(n, QStringLiteral("Maier"));

    // The name ends at the line break, so "rest" is dropped. The "^" may also follow the local
    // number directly, with no "|" part between them.
    EXPECT_TRUE(ParseCanonicalNumber(QStringLiteral("+49 (30) 1234^Name\r\nrest"), c, a, l, s, n));
    EXPECT_EQ(n, QStringLiteral("Name"));
}

TEST(PhoneUtils, CanonicalNumberRejectsOtherForms)
{
    // Each text breaks one rule: "00" in place of "+", a country code of four digits, no
    // parentheses, no blank after ")", and no text at all.
    EXPECT_FALSE(IsCanonicalNumber(QStringLiteral("0043 (1) 234")));
    EXPECT_FALSE(IsCanonicalNumber(QStringLiteral("+4321 (1) 234")));
    EXPECT_FALSE(IsCanonicalNumber(QStringLiteral("+43 1 234")));
    EXPECT_FALSE(IsCanonicalNumber(QStringLiteral("+43 (1)234")));
    EXPECT_FALSE(IsCanonicalNumber(QString()));
    // a number that simply ends early is accepted
    EXPECT_TRUE(IsCanonicalNumber(QStringLiteral("+43")));
    QString c, a, l, s, n;
    // A leading 0 inside the parentheses is dropped, so "(0316)" and "(316)" give the same area
    // code.
    EXPECT_TRUE(ParseCanonicalNumber(QStringLiteral("+43 (0316) 1"), c, a, l, s, n));
    EXPECT_EQ(a, QStringLiteral("316"));
}

TEST(PhoneUtils, ExtractAustrianAreaCode)
{
    struct Case { const char* country; const char* area; const char* local; const char* areaOut; const char* localOut; bool ok; };
    // For country 43 a known area code is cut from the front of area and the remaining digits go
    // in front of local: "1234" with "56" becomes "1" and "23456". The longer code wins, so
    // "1012345" gives 1012 and not 1. The result is true only if digits moved, hence false for
    // "2742", which is already an exact code. Country 49 is left untouched.
    const Case cases[] = {
        {"43", "3161234", "", "316", "1234", true},
        {"43", "1012345", "", "1012", "345", true},
        {"43", "1234", "56", "1", "23456", true},
        {"43", "66412345", "", "664", "12345", true},
        {"43", "2742", "123", "2742", "123", false},
        {"43", "274212", "3", "2742", "123", true},
        {"49", "3012345", "", "3012345", "", false},
    };
    for (const Case& c : cases) {
        // ExtractAC rewrites both strings in place, so every row needs its own copies.
        QString area = QString::fromUtf8(c.area), local = QString::fromUtf8(c.local);
        EXPECT_EQ(ExtractAC(QString::fromUtf8(c.country), area, local), c.ok) << c.area;
        EXPECT_EQ(area, QString::fromUtf8(c.areaOut)) << c.area;
        EXPECT_EQ(local, QString::fromUtf8(c.localOut)) << c.area;
    }
}

TEST(PhoneUtils, Extensions)
{
    // The "-" or "DW" marker is what makes an extension; bare digits do not count.
    EXPECT_TRUE(IsExtension(QStringLiteral("-12")));
    EXPECT_TRUE(IsExtension(QStringLiteral("DW12")));
    EXPECT_FALSE(IsExtension(QStringLiteral("12")));
    EXPECT_FALSE(IsExtension(QString()));
    // An extension already present is replaced and the result is written with "-", whichever
    // marker came in. A number without one gets it appended. An empty extension gives an empty
    // result, not the unchanged number.
    EXPECT_EQ(ExpandExtension(QStringLiteral("01 234-0"), QStringLiteral("DW15")), QStringLiteral("01 234-15"));
    EXPECT_EQ(ExpandExtension(QStringLiteral("01 234DW0"), QStringLiteral("-7")), QStringLiteral("01 234-7"));
    EXPECT_EQ(ExpandExtension(QStringLiteral("01 234"), QStringLiteral("9")), QStringLiteral("01 234-9"));
    EXPECT_EQ(ExpandExtension(QStringLiteral("01 234-0"), QString()), QString());
    EXPECT_EQ(CheckAndExpandExtension(QStringLiteral("01 234-0"), QStringLiteral("-20")), QStringLiteral("01 234-20"));
    // Text without a marker is taken as a complete number and replaces the first argument.
    EXPECT_EQ(CheckAndExpandExtension(QStringLiteral("01 234-0"), QStringLiteral("0664 1")), QStringLiteral("0664 1"));
}

TEST(PhoneUtils, DialableAndTranslatedNumbers)
{
    // The last two arguments are the caller's own country and area code. "0316 1234" loses its 0
    // and gets 00 and 43 in front, giving the full international form.
    EXPECT_EQ(DialableExpandNumber(QStringLiteral("0316 1234"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("00433161234"));
    EXPECT_EQ(DialableExpandNumber(QStringLiteral("+49 (30) 12-34"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("0049301234"));
    // Unlike DialableExpandNumber, this gives the shortest form that works from the caller's
    // place: 0 plus area within the country, 00 plus country abroad, and the bare local number
    // within the same area.
    EXPECT_EQ(TranslateNumber(QStringLiteral("+43 (316) 1234"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("03161234"));
    EXPECT_EQ(TranslateNumber(QStringLiteral("+49 (30) 1234"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("0049301234"));
    EXPECT_EQ(TranslateNumber(QStringLiteral("+43 (1) 1234"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("1234"));
    // Text that is no phone number comes back unchanged.
    EXPECT_EQ(TranslateNumber(QStringLiteral("abc"), QStringLiteral("43"), QStringLiteral("1")), QStringLiteral("abc"));

    // The custom prefix goes in front of the finished number: "0" and "03161234" give "003161234".
    // The setter returns the previous value, which is kept for restoring.
    const QString old = SetCustomPrefix(QStringLiteral("0"));
    EXPECT_TRUE(old.isEmpty());
    EXPECT_EQ(TranslateNumber(QStringLiteral("+43 (316) 1234"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("003161234"));
    EXPECT_EQ(TranslateNumber(QStringLiteral("+49 (30) 1234"), QStringLiteral("43"), QStringLiteral("1")),
              QStringLiteral("00049301234"));
    EXPECT_EQ(SetCustomPrefix(old), QStringLiteral("0"));
}

TEST(PhoneUtils, OtherTelephoneSystems)
{
    // From here until the restore below, 011 and 9 play the parts that 00 and 0 play in the other
    // tests, for reading as well as for dialling.
    const QString oldIntl = SetIntlPrefix(QStringLiteral("011"));
    const QString oldArea = SetAreaPrefix(QStringLiteral("9"));
    QString country, area, local;
    EXPECT_TRUE(ParseAnyNumber(QStringLiteral("011 43 (1) 234"), country, area, local));
    EXPECT_EQ(country, QStringLiteral("43"));
    EXPECT_EQ(area, QStringLiteral("1"));
    EXPECT_EQ(local, QStringLiteral("234"));
    EXPECT_TRUE(ParseAnyNumber(QStringLiteral("9316/1234"), country, area, local));
    EXPECT_EQ(area, QStringLiteral("316"));
    EXPECT_EQ(DialableExpandNumber(QStringLiteral("+43 (1) 234"), QString(), QString()), QStringLiteral("011431234"));
    // With no country in the text and none passed in, the number stays national: 9, 316, 234.
    EXPECT_EQ(DialableExpandNumber(QStringLiteral("(316) 234"), QString(), QString()), QStringLiteral("9316234"));
    // EXPECT checks do not end the test when they fail, so these restoring calls are still reached
    // after an earlier mismatch.
    EXPECT_EQ(SetIntlPrefix(oldIntl), QStringLiteral("011"));
    EXPECT_EQ(SetAreaPrefix(oldArea), QStringLiteral("9"));
    EXPECT_EQ(GetIntlPrefix(), QStringLiteral("00"));
    EXPECT_EQ(GetAreaPrefix(), QStringLiteral("0"));
}

} // namespace
