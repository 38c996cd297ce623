// The field rules of the ACOSY data file without a client: fields cut by position from DOS or
// Windows text, account padding and prefix, the Austrian region of a postal code, the raw
// document kind of the four kind characters, the number prefix and the whole-entry lists.

#include "app/converters/AcosyKonverter.h"

#include <gtest/gtest.h>

namespace acosytest {

// A record of 700 blanks with the texts at their 1-based positions.
QByteArray satz(char art, std::initializer_list<std::pair<int, QByteArray>> felder)
{
    QByteArray z(700, ' ');
    z[0] = art;
    for (const auto& [pos, text] : felder)
        z.replace(pos - 1, text.size(), text);
    return z;
}

TEST(AcosyFelder, AreCutByPositionTrimmedAndReadFromTheDosCodePageUnlessAnsi)
{
    const QByteArray z = satz('K', {{4, "0000123"}, {11, "  M\x81ller & S\x94hne  "}, {71, "."}});
    EXPECT_EQ(Acosy::Feld(z, 4, 7, false), QStringLiteral("0000123"));
    EXPECT_EQ(Acosy::Feld(z, 11, 30, false), QString::fromUtf8("Müller & Söhne")) << "0x81 and 0x94 are ü and ö in the DOS code page";
    EXPECT_EQ(Acosy::Feld(satz('K', {{11, "M\xfcller"}}), 11, 30, true), QString::fromUtf8("Müller")) << "0xFC is ü in the Windows code page";
    EXPECT_EQ(Acosy::Feld(z, 71, 3, false), QStringLiteral("."));
    EXPECT_EQ(Acosy::Feld(z, 690, 20, false), QString()) << "a field beyond the line's end is empty";
    EXPECT_EQ(Acosy::Feld("3ab", 2, 5, false), QStringLiteral("ab"));
}

TEST(AcosyFelder, AccountsArePaddedToTheirDigitsAndPrefixed)
{
    const struct {
        const char *roh, *praefix;
        int stellen;
        const char* erwartet;
    } faelle[] = {
        {"0000123", "2", 5, "200123"}, // the number without zeros, filled to five digits, the prefix before it
        {"0000123", "", 0, "123"},
        {"0000000", "2", 0, ""}, // only zeros: no number, no prefix
        {"0000000", "2", 5, ""},
        {"0012345", "", 4, "12345"}, // longer than the digits: as it is
        {"0000042", "", 7, "0000042"},
        {"0000042", "", 10, "000000042"}, // at most seven zeros are filled in
        {"0004711", "L", 0, "L4711"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Acosy::KontoFormat(Acosy::OhneNullen(QLatin1String(f.roh)), f.stellen, QLatin1String(f.praefix)), QLatin1String(f.erwartet))
            << f.roh << " " << f.stellen << " " << f.praefix;
}

TEST(AcosyFelder, AustrianPostalCodesGiveTheirRegion)
{
    const struct {
        const char* plz;
        int gebiet;
    } faelle[] = {{"6850", 3}, {"6700", 3}, {"6900", 3}, {"6020", 6}, {"9900", 6}, {"9020", 9}, {"3100", 2}, {"1010", 1}, {"8010", 8}, {"X123", 0}, {"", 0}};
    for (const auto& f : faelle)
        EXPECT_EQ(Acosy::GebietAT(QLatin1String(f.plz)), f.gebiet) << f.plz;
}

TEST(AcosyFelder, TheRawDocumentKindComesFromTheFourKindCharacters)
{
    const struct {
        const char *zeichen, *roh;
    } faelle[] = {
        {"R---", "R"}, {"AR--", "AR"}, {"ARG-", "ARG"}, {"ARGX", "AR"}, {"-R--", "-"}, {"R-G-", "RG"}, {"    ", ""},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Acosy::RohBelegart(satz('3', {{20, QByteArray(f.zeichen)}}), false), QLatin1String(f.roh)) << f.zeichen;
}

TEST(AcosyFelder, NumberPrefixAndListsOfDocumentKinds)
{
    EXPECT_EQ(Acosy::NummerPraefix(QStringLiteral("123"), 8, QStringLiteral("%b-"), QStringLiteral("AR")), QStringLiteral("AR-00000123"));
    EXPECT_EQ(Acosy::NummerPraefix(QStringLiteral("123"), 0, QStringLiteral("K%n/"), QStringLiteral("A1B2")), QStringLiteral("K12/123"));
    EXPECT_EQ(Acosy::NummerPraefix(QStringLiteral("123456789012345"), 13, QStringLiteral(""), QStringLiteral("R")), QStringLiteral("123456789012345"));
    EXPECT_EQ(Acosy::NummerPraefix(QStringLiteral("1"), 20, QStringLiteral(""), QStringLiteral("R")), QStringLiteral("00000000000001"))
        << "at most thirteen zeros are filled in";
    EXPECT_TRUE(Acosy::InListe(QStringLiteral("AR,ER"), QStringLiteral("ER")));
    EXPECT_TRUE(Acosy::InListe(QStringLiteral("AR, ER "), QStringLiteral("ER")));
    EXPECT_FALSE(Acosy::InListe(QStringLiteral("AR,ER"), QStringLiteral("R"))) << "whole entries, not a part of one";
    EXPECT_FALSE(Acosy::InListe(QStringLiteral("12700,AR"), QStringLiteral("2700")));
    EXPECT_FALSE(Acosy::InListe(QString(), QStringLiteral("AR")));
}

} // namespace acosytest
