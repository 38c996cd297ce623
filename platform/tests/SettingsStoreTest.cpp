/*
 * Tests TSettingsStore through real files in a temporary folder. The fixture points the store
 * class at that folder before a test and resets it afterwards, because the folder is shared by the
 * whole process. The tests cover typed values read back by a second store object, nested keys and
 * their deletion, names the ini format cannot hold, and damaged entries.
 */
#include "platform/SettingsStore.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        TSettingsStore::SetFolder(m_dir.path());
    }
    // Runs before m_dir is destroyed and its directory removed, so no later test is left pointing
    // at a deleted folder.
    void TearDown() override { TSettingsStore::SetFolder(QString()); }
    QTemporaryDir m_dir;
};

TEST_F(SettingsStoreTest, ValuesKeepTheirTypeAndSurviveANewStore)
{
    {
        TSettingsStore s(TRegRoot::CurrentUser);
        TRegValue v;
        v.kind = TRegDataKind::String;
        // Quotes, backslash, line break, control character, umlauts and outer blanks each have to
        // survive being stored on one ini line.
        v.text = QStringLiteral(" \"quoted\" line\r\nbreak\\ \x01 äöü ");
        EXPECT_TRUE(s.WriteValue(QStringLiteral("Software\\Test\\"), QStringLiteral("Text"), v));
        TRegValue i;
        i.kind = TRegDataKind::Integer;
        i.integer = -42;
        // Case and outer separators differ from the write above, yet both must reach the same key;
        // ValueNames later counts three values there.
        EXPECT_TRUE(s.WriteValue(QStringLiteral("\\software\\TEST"), QStringLiteral("Count"), i));
        TRegValue b;
        b.kind = TRegDataKind::Binary;
        // The explicit length is needed: the data starts with a zero byte, where a plain C string
        // would end.
        b.bytes = QByteArray("\x00\xff\x10", 3);
        EXPECT_TRUE(s.WriteValue(QStringLiteral("Software\\Test"), QStringLiteral("Bin"), b));
    }
    // A new object has to take the values from the file.
    TSettingsStore s(TRegRoot::CurrentUser);
    TRegValue v;
    ASSERT_TRUE(s.ReadValue(QStringLiteral("SOFTWARE\\test"), QStringLiteral("text"), v));
    EXPECT_EQ(v.kind, TRegDataKind::String);
    EXPECT_EQ(v.text, QStringLiteral(" \"quoted\" line\r\nbreak\\ \x01 äöü "));
    ASSERT_TRUE(s.ReadValue(QStringLiteral("Software\\Test"), QStringLiteral("Count"), v));
    EXPECT_EQ(v.kind, TRegDataKind::Integer);
    EXPECT_EQ(v.integer, -42);
    ASSERT_TRUE(s.ReadValue(QStringLiteral("Software\\Test"), QStringLiteral("Bin"), v));
    EXPECT_EQ(v.bytes, QByteArray("\x00\xff\x10", 3));
    EXPECT_FALSE(s.ReadValue(QStringLiteral("Software\\Test"), QStringLiteral("Missing"), v));
    // v still held the binary value, so a failed read must reset the kind.
    EXPECT_EQ(v.kind, TRegDataKind::None);
    EXPECT_EQ(s.ValueNames(QStringLiteral("Software\\Test")).size(), 3);
    // the other root keys have their own files
    EXPECT_FALSE(TSettingsStore(TRegRoot::LocalMachine).KeyExists(QStringLiteral("Software\\Test")));
}

TEST_F(SettingsStoreTest, KeysNestAndDeleteWithTheirSubKeys)
{
    TSettingsStore s(TRegRoot::CurrentUser);
    EXPECT_FALSE(s.KeyExists(QStringLiteral("A")));
    EXPECT_TRUE(s.CreateKey(QStringLiteral("A\\B\\C")));
    EXPECT_TRUE(s.KeyExists(QStringLiteral("a\\b")));
    EXPECT_TRUE(s.KeyExists(QStringLiteral("A\\B\\C")));
    // Paths match by whole components: the existing C must not answer for CD.
    EXPECT_FALSE(s.KeyExists(QStringLiteral("A\\B\\CD")));
    TRegValue v;
    v.kind = TRegDataKind::Integer;
    EXPECT_TRUE(s.WriteValue(QStringLiteral("A\\X"), QStringLiteral("n"), v));
    EXPECT_EQ(s.SubKeys(QStringLiteral("A")), QStringList({QStringLiteral("B"), QStringLiteral("X")}));
    EXPECT_TRUE(s.DeleteKey(QStringLiteral("a\\b")));
    EXPECT_FALSE(s.KeyExists(QStringLiteral("A\\B\\C")));
    EXPECT_TRUE(s.KeyExists(QStringLiteral("A\\X")));
    EXPECT_FALSE(s.DeleteKey(QStringLiteral("A\\B")));
    EXPECT_TRUE(s.DeleteValue(QStringLiteral("A\\X"), QStringLiteral("N")));
    EXPECT_FALSE(s.DeleteValue(QStringLiteral("A\\X"), QStringLiteral("N")));
}

TEST_F(SettingsStoreTest, RefusesNamesThatWouldBreakTheFile)
{
    TSettingsStore s(TRegRoot::CurrentUser);
    TRegValue v;
    v.kind = TRegDataKind::Integer;
    // An equals sign would move the split between name and value, a leading semicolon would make a
    // comment, and a line break would start a new line.
    EXPECT_FALSE(s.WriteValue(QStringLiteral("K"), QStringLiteral("a=b"), v));
    EXPECT_FALSE(s.WriteValue(QStringLiteral("K"), QStringLiteral(";x"), v));
    EXPECT_FALSE(s.WriteValue(QStringLiteral("K"), QStringLiteral("a\nb"), v));
    EXPECT_FALSE(s.WriteValue(QString(), QStringLiteral("a"), v));
    // the default value has an empty name
    EXPECT_TRUE(s.WriteValue(QStringLiteral("K"), QString(), v));
    EXPECT_TRUE(s.ReadValue(QStringLiteral("K"), QString(), v));
}

TEST_F(SettingsStoreTest, DamagedValuesReadAsMissing)
{
    QFile f(TSettingsStore(TRegRoot::CurrentUser).FileName());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A has a digit that is not hexadecimal, B no closing quote, C an odd number of digits and D
    // no known type; E shows that a good neighbour stays readable.
    f.write("[K]\nA=dword:12x\nB=sz:\"open\nC=hex:abc\nD=whatever\nE=sz:\"ok\"\n");
    f.close();
    TSettingsStore s(TRegRoot::CurrentUser);
    TRegValue v;
    for (const char* name : {"A", "B", "C", "D"})
        EXPECT_FALSE(s.ReadValue(QStringLiteral("K"), QString::fromLatin1(name), v)) << name;
    EXPECT_TRUE(s.ReadValue(QStringLiteral("K"), QStringLiteral("E"), v));
    EXPECT_EQ(v.text, QStringLiteral("ok"));
}

} // namespace
