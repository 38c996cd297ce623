/*
 * Drives TIniFile against real files in a temporary folder, checking both the values it returns
 * and the exact bytes it leaves on disk. Input is written as raw bytes, so that encoding, line
 * ends and quoting are fixed by the test and not by the class. Each write is expected to be on
 * disk when the call returns, since the file is compared while the object still lives.
 */
#include "base/utils/IniFiles.h"

#include "tests/TestSupport.h"

#include <gtest/gtest.h>

TEST(IniFiles, ReadsTheClassicFormat)
{
    qktest::TempFolder dir;
    const QString name = dir.file(QStringLiteral("Tools.ini"));
    // The literals are split after \xdf because a following e would be taken as one more hex
    // digit. DF is ß in Windows-1252. The blank inside the quotes of Pfad belongs to the value;
    // the one after the closing quote does not.
    qktest::writeAll(name, QByteArray("[Config]\r\nPfad = \"C:\\Programme\\x \" \r\nStra\xdf" "e=Hauptstra\xdf" "e\r\n"
                                      "Zahl=$1F\r\nHex=0x10\r\nBad=12a\r\nNeg=-7\r\nFlag=2\r\nF=1.5\r\n"));
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("config"), QStringLiteral("PFAD"), QString()), QStringLiteral("C:\\Programme\\x "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("straße"), QString()), QStringLiteral("Hauptstraße"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("none"), QStringLiteral("def")), QStringLiteral("def"));
    // A leading $ marks hexadecimal: $1F is 1 * 16 + 15 = 31.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Zahl"), 0), 31);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Hex"), 0), 16);
    // 12a gives the default, not the 12 it starts with.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Bad"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Config"), QStringLiteral("Neg"), 0), -7);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("Flag"), false));
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("Config"), QStringLiteral("Missing"), true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("Config"), QStringLiteral("F"), 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("Config"), QStringLiteral("Pfad"), 2.5), 2.5);
}

TEST(IniFiles, WritesInWindows1252AndKeepsTheRest)
{
    qktest::TempFolder dir;
    const QString name = dir.file(QStringLiteral("sub/App.ini"));
    TIniFile ini(name);
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("Name"), QStringLiteral("Müller €"));
    ini.WriteInteger(QStringLiteral("A"), QStringLiteral("N"), -3);
    ini.WriteBool(QStringLiteral("B"), QStringLiteral("On"), true);
    ini.WriteFloat(QStringLiteral("B"), QStringLiteral("X"), 0.1);
    // ü and € take one byte each, FC and 80. The float is written with 17 significant digits so
    // that reading it back gives the identical double.
    EXPECT_EQ(qktest::readAll(name), QByteArray("[A]\r\nName=M\xfcller \x80\r\nN=-3\r\n[B]\r\nOn=1\r\nX=0.10000000000000001\r\n"));
    EXPECT_DOUBLE_EQ(TIniFile(name).ReadFloat(QStringLiteral("B"), QStringLiteral("X"), 0), 0.1);
    QStringList list;
    ini.ReadSections(list);
    EXPECT_EQ(list, QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    // The list still holds A and B from the call before, so this also shows that its contents are
    // replaced, not extended.
    ini.ReadSection(QStringLiteral("a"), list);
    EXPECT_EQ(list, QStringList({QStringLiteral("Name"), QStringLiteral("N")}));
    ini.ReadSectionValues(QStringLiteral("B"), list);
    EXPECT_EQ(list.first(), QStringLiteral("On=1"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("name"));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("Name")));
    ini.EraseSection(QStringLiteral("b"));
    EXPECT_EQ(qktest::readAll(name), QByteArray("[A]\r\nN=-3\r\n"));
}

TEST(IniFiles, KeepsAUtf8ByteOrderMark)
{
    qktest::TempFolder dir;
    const QString name = dir.file(QStringLiteral("u.ini"));
    qktest::writeAll(name, QByteArray("\xEF\xBB\xBF[S]\nk=\xC3\xA4\n"));
    TIniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString()), QStringLiteral("ä"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("z"), QStringLiteral("ß"));
    // The mark keeps the file in UTF-8: ß becomes C3 9F, not DF. Rewriting turns the LF line ends
    // into CRLF, and the new key goes behind the existing ones of its section.
    EXPECT_EQ(qktest::readAll(name), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA4\r\nz=\xC3\x9F\r\n"));
}

// By default every read sees the file as it is now (another process may have written it); read
// once, the keys come from the first reading.
TEST(IniFiles, ReadOnceKeepsTheFirstReadingAndTheDefaultSeesEveryChange)
{
    qktest::TempFolder dir;
    const QString name = dir.file(QStringLiteral("RCB.DDD"));
    qktest::writeAll(name, QByteArray("[Sicherung]\r\nA=1\r\nB=2\r\n"));
    const TIniFile jedesMal(name);
    const TIniFile einmal(name, TIniFile::TLesen::Einmal);
    EXPECT_EQ(jedesMal.ReadString(QStringLiteral("Sicherung"), QStringLiteral("A"), QString()), QStringLiteral("1"));
    EXPECT_EQ(einmal.ReadString(QStringLiteral("Sicherung"), QStringLiteral("A"), QString()), QStringLiteral("1"));
    // Changes A and drops B, so that both a changed value and a vanished key are checked.
    qktest::writeAll(name, QByteArray("[Sicherung]\r\nA=3\r\n"));
    EXPECT_EQ(jedesMal.ReadString(QStringLiteral("Sicherung"), QStringLiteral("A"), QString()), QStringLiteral("3"));
    EXPECT_EQ(jedesMal.ReadString(QStringLiteral("Sicherung"), QStringLiteral("B"), QStringLiteral("-")), QStringLiteral("-"));
    EXPECT_EQ(einmal.ReadString(QStringLiteral("Sicherung"), QStringLiteral("A"), QString()), QStringLiteral("1"));
    EXPECT_EQ(einmal.ReadString(QStringLiteral("Sicherung"), QStringLiteral("B"), QString()), QStringLiteral("2"));
}
