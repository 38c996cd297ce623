// The caller-number index: canonical form, exact and prefix searches and the bounds of the
// prefix walk.

#include "datamodel/services/PhoneLookup.h"

#include <gtest/gtest.h>

namespace {

class PhoneLookupTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so every TEST_F starts with an empty
    // index and may add numbers without cleaning up.
    TPhoneLookup lookup;
};

struct PhoneLookupNormCase {
    const char* number;
    const char* canonical;
};

TEST(PhoneLookupNormalize, CanonicalFormOfUsualNotations)
{
    // In the rows without a country code, the leading 0 of the area code gives way to 0043: "01
    // 5871234" becomes 0043 + 1 + 5871234. A "+" turns into 00, and blanks, brackets and slashes
    // drop out. The +49 row keeps its own country code.
    const PhoneLookupNormCase cases[] = {
        // No country code: the home country.
        {"0512 123456", "0043512123456"},
        {"+43 (512) 123456", "0043512123456"},
        {"0043 512/123456", "0043512123456"},
        {"+49 89 1234567", "0049891234567"},
        {"+43 1 5871234", "004315871234"},
        {"01 5871234", "004315871234"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromLatin1(c.canonical), TPhoneLookup::NormalizeNumber(QString::fromLatin1(c.number)))
            << c.number;
}

TEST(PhoneLookupNormalize, LocalNumberStartingWithOneGetsNoHomeArea)
{
    // Without a leading 0 the number names no area. The checks pin only the home country in front,
    // the digits at the end and the absence of 0043512, not the whole canonical form.
    const QString n = TPhoneLookup::NormalizeNumber(QStringLiteral("1234567"));
    EXPECT_TRUE(n.startsWith(QLatin1String("0043"))) << n.toStdString();
    EXPECT_FALSE(n.startsWith(QLatin1String("0043512"))) << n.toStdString();
    EXPECT_TRUE(n.endsWith(QLatin1String("1234567"))) << n.toStdString();
}

TEST_F(PhoneLookupTest, NumbersWithoutDigitsAreNotAdded)
{
    lookup.Add(QStringLiteral("keine Nummer"), QStringLiteral("1"), QString());
    lookup.Add(QString(), QStringLiteral("2"), QString());
    EXPECT_EQ(0, lookup.GetCount());
    lookup.Add(QStringLiteral("0512 123456"), QStringLiteral("3"), QString());
    EXPECT_EQ(1, lookup.GetCount());
}

TEST_F(PhoneLookupTest, ExactNumberInAnyNotationIsAnExactHit)
{
    lookup.AddEx(QStringLiteral("+43 512 123456"), QStringLiteral("7"), QString(), QString(), QString(),
                 QStringLiteral("Muster GmbH"), QStringLiteral("Muster"), QStringLiteral("100"), QStringLiteral("x"));
    // The flag starts with the opposite of the expected result here and in most of the other
    // searches, so a FindNumber that forgets to set it fails the test.
    bool exact = false;
    TPhoneLookupItem* item = lookup.FindNumber(QStringLiteral("0512/123456"), exact);
    ASSERT_NE(nullptr, item);
    EXPECT_TRUE(exact);
    EXPECT_EQ(QStringLiteral("7"), item->Info1());
    // The item keeps both forms: the number as it was passed to AddEx, and the canonical one that
    // lets "0512/123456" meet "+43 512 123456".
    EXPECT_EQ(QStringLiteral("+43 512 123456"), item->anyNumber());
    EXPECT_EQ(QStringLiteral("0043512123456"), item->normNumber());
    EXPECT_EQ(QStringLiteral("Muster GmbH"), item->Firmenname());
    EXPECT_EQ(QStringLiteral("100"), item->AdresseNummer());
}

TEST_F(PhoneLookupTest, CallerWithExtensionFindsTheStoredNumberWithoutExactHit)
{
    lookup.Add(QStringLiteral("0512 1234"), QStringLiteral("1"), QString());
    lookup.Add(QStringLiteral("0512 9876"), QStringLiteral("2"), QString());
    bool exact = true;
    // The caller's canonical form is 0043512123456, the first stored one 00435121234. The match
    // comes only after two digits are dropped from the end; the second entry shares no more than
    // 0043512.
    TPhoneLookupItem* item = lookup.FindNumber(QStringLiteral("0512 1234 56"), exact);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(QStringLiteral("1"), item->Info1());
    EXPECT_FALSE(exact);
}

TEST_F(PhoneLookupTest, StoredNumberThatExtendsTheCallerIsFoundByPrefix)
{
    lookup.Add(QStringLiteral("0512 1234 567"), QStringLiteral("1"), QString());
    bool exact = true;
    TPhoneLookupItem* item = lookup.FindNumber(QStringLiteral("0512 1234 5"), exact);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(QStringLiteral("1"), item->Info1());
    EXPECT_FALSE(exact);
}

TEST_F(PhoneLookupTest, UpToFiveSharingThePrefixGiveTheLastMoreGiveNone)
{
    // The loop stores 0043512123451 to 0043512123455, and all five begin with the searched
    // 004351212345. The last one is last both in order of adding and by number.
    for (int i = 1; i <= 5; ++i)
        lookup.Add(QStringLiteral("0512 1234 5%1").arg(i), QString::number(i), QString());
    bool exact = true;
    TPhoneLookupItem* item = lookup.FindNumber(QStringLiteral("0512 1234 5"), exact);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(QStringLiteral("5"), item->Info1());
    EXPECT_FALSE(exact);

    // A sixth entry makes every prefix down to nine characters unspecific.
    lookup.Add(QStringLiteral("0512 1234 56"), QStringLiteral("6"), QString());
    EXPECT_EQ(nullptr, lookup.FindNumber(QStringLiteral("0512 1234 5"), exact));
    EXPECT_FALSE(exact);
}

TEST_F(PhoneLookupTest, ShortNumbersAreNeverSearched)
{
    lookup.Add(QStringLiteral("0512 123456"), QStringLiteral("1"), QString());
    bool exact = true;
    // The flag has to be reset to false even when the number is too short to be searched at all.
    EXPECT_EQ(nullptr, lookup.FindNumber(QStringLiteral("123"), exact));
    EXPECT_FALSE(exact);
    // Canonical forms of nine characters or fewer are not searched either.
    lookup.Add(QStringLiteral("+43 1 23"), QStringLiteral("2"), QString());
    exact = true;
    // "+43 1 23" gives 0043123, seven characters. The same number was just stored, so the null
    // result shows that the length limit applies even to an identical entry.
    EXPECT_EQ(nullptr, lookup.FindNumber(QStringLiteral("+43 1 23"), exact));
}

TEST_F(PhoneLookupTest, AddressAndContactNumbersAreKeptApart)
{
    // All three entries have "1" as second argument, so that cannot be what separates them. The
    // address entry leaves the third to fifth arguments empty; each contact entry fills the third
    // and one of the next two.
    lookup.AddEx(QStringLiteral("0512 111111"), QStringLiteral("1"), QString(), QString(), QString(),
                 QStringLiteral("Firma"), QString(), QString(), QString());
    lookup.AddEx(QStringLiteral("0512 222222"), QStringLiteral("1"), QStringLiteral("9"), QString(),
                 QStringLiteral("Huber"), QString(), QString(), QString(), QString());
    lookup.AddEx(QStringLiteral("0512 333333"), QStringLiteral("1"), QStringLiteral("8"), QStringLiteral("Eva"),
                 QString(), QString(), QString(), QString(), QString());
    EXPECT_TRUE(lookup.HasNumberAdresse(QStringLiteral("+43 512 111111")));
    EXPECT_FALSE(lookup.HasNumberAnsp(QStringLiteral("+43 512 111111")));
    EXPECT_TRUE(lookup.HasNumberAnsp(QStringLiteral("0512/222222")));
    EXPECT_FALSE(lookup.HasNumberAdresse(QStringLiteral("0512/222222")));
    EXPECT_TRUE(lookup.HasNumberAnsp(QStringLiteral("+43 512 333333")));
    // One digit short of the stored number: unlike FindNumber, this query accepts no prefix.
    EXPECT_FALSE(lookup.HasNumberAdresse(QStringLiteral("0512 11111")));
    EXPECT_EQ(3, lookup.GetCount());
}

TEST_F(PhoneLookupTest, ClearForgetsEveryNumber)
{
    lookup.Add(QStringLiteral("0512 111111"), QStringLiteral("1"), QString());
    lookup.Clear();
    EXPECT_EQ(0, lookup.GetCount());
    EXPECT_FALSE(lookup.HasNumberAdresse(QStringLiteral("0512 111111")));
    bool exact = true;
    EXPECT_EQ(nullptr, lookup.FindNumber(QStringLiteral("0512 111111"), exact));
}

TEST_F(PhoneLookupTest, DuplicateNumbersFindTheFirstAdded)
{
    lookup.Add(QStringLiteral("0512 111111"), QStringLiteral("1"), QString());
    // Both notations give 0043512111111. The second Add does not replace the first, and the hit
    // still counts as exact.
    lookup.Add(QStringLiteral("+43 512 111111"), QStringLiteral("2"), QString());
    bool exact = false;
    TPhoneLookupItem* item = lookup.FindNumber(QStringLiteral("0512111111"), exact);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(QStringLiteral("1"), item->Info1());
    EXPECT_TRUE(exact);
}

TEST(PhoneLookupGlobal, OneInstanceUntilFreed)
{
    TPhoneLookup* a = glbPhoneLookup();
    EXPECT_EQ(a, glbPhoneLookup());
    a->Add(QStringLiteral("0512 111111"), QStringLiteral("1"), QString());
    TPhoneLookup::FreeGlbPhoneLookup();
    // The pointer from before the free is not used again. This call creates a new, empty instance,
    // which the last line frees so that nothing is left for other tests.
    EXPECT_EQ(0, glbPhoneLookup()->GetCount());
    TPhoneLookup::FreeGlbPhoneLookup();
}

} // namespace
