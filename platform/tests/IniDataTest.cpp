/*
 * Checks that TIniData finds sections and keys without regard to case, and that edits and odd
 * lines leave the rest of the text intact.
 */
#include "platform/IniData.h"

#include <gtest/gtest.h>

TEST(IniData, LooksUpSectionsAndKeysIgnoringCase)
{
    TIniData d;
    // Mixed line ends and padding are deliberate. Name=a=b is split at its first equals sign, so
    // the value is a=b.
    d.Parse(QStringLiteral("; top comment\r\n[Config]\r\n  Path = C:\\x  \r\nName=a=b\r\n\r\n[other]\nk=1\nK=2\n"));
    EXPECT_TRUE(d.SectionExists(QStringLiteral("CONFIG")));
    EXPECT_EQ(d.Value(QStringLiteral("config"), QStringLiteral("PATH")), QStringLiteral("C:\\x"));
    EXPECT_EQ(d.Value(QStringLiteral("Config"), QStringLiteral("name")), QStringLiteral("a=b"));
    // the first occurrence wins
    EXPECT_EQ(d.Value(QStringLiteral("Other"), QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_EQ(d.Keys(QStringLiteral("other")), QStringList({QStringLiteral("k")}));
    // Starts as true so that the check below proves Value writes false.
    bool found = true;
    EXPECT_TRUE(d.Value(QStringLiteral("Config"), QStringLiteral("missing"), &found).isEmpty());
    EXPECT_FALSE(found);
    EXPECT_FALSE(d.ValueExists(QStringLiteral("nosection"), QStringLiteral("k")));
}

TEST(IniData, WritingKeepsCommentsAndOrder)
{
    TIniData d;
    d.Parse(QStringLiteral("; keep me\n[A]\nx=1\n; inner\n\n[B]\ny=2\n"));
    d.SetValue(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("10"));
    d.SetValue(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("3"));
    d.SetValue(QStringLiteral("C"), QStringLiteral("w"), QStringLiteral("4"));
    d.DeleteKey(QStringLiteral("b"), QStringLiteral("Y"));
    // The new key z goes after the last non-blank line of A, before the blank one; B keeps its
    // header though empty, and line ends become CRLF.
    EXPECT_EQ(d.Text(), QStringLiteral("; keep me\r\n[A]\r\nx=10\r\n; inner\r\nz=3\r\n\r\n[B]\r\n[C]\r\nw=4\r\n"));
    d.EraseSection(QStringLiteral("a"));
    EXPECT_EQ(d.Sections(), QStringList({QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(d.SectionValues(QStringLiteral("c")), QStringList({QStringLiteral("w=4")}));
}

TEST(IniData, OddLinesSurviveARoundTrip)
{
    TIniData d;
    // The unclosed bracket opens no section, so k still belongs to S.
    const QString text = QStringLiteral("garbage before\r\n[S]\r\nno equals sign\r\n=novalue\r\n[broken\r\nk=v\r\n");
    d.Parse(text);
    EXPECT_EQ(d.Text(), text);
    EXPECT_EQ(d.Value(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("v"));
}
