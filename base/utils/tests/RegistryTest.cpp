/*
 * Checks that TRegistry keeps typed values under keys and roots in a settings store, which the
 * fixture moves to a temporary folder. A key is opened before its values are used, and what one
 * object writes a second one can read. Reads are strict about type, and relative paths depend on
 * the key currently open.
 */
#include "base/utils/Registry.h"

#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The store folder is shared by the whole process. gtest builds a new fixture for each test, so
// every test starts with its own empty folder.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { TSettingsStore::SetFolder(m_dir.path()); }
    void TearDown() override { TSettingsStore::SetFolder(QString()); }
    QTemporaryDir m_dir;
};

TEST_F(RegistryTest, TypedValuesRoundTrip)
{
    TRegistry reg;
    // The second argument decides whether a missing key is created; with false the call just
    // returns false.
    EXPECT_FALSE(reg.OpenKey(QStringLiteral("Software\\Test"), false));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\Test"), true));
    reg.WriteString(QStringLiteral("S"), QStringLiteral("Wert"));
    reg.WriteInteger(QStringLiteral("I"), 123);
    reg.WriteBool(QStringLiteral("B"), true);
    reg.WriteFloat(QStringLiteral("F"), 2.75);
    reg.CloseKey();

    TRegistry r2(HKEY_CURRENT_USER);
    // Key and value names ignore case, and a leading backslash is accepted.
    ASSERT_TRUE(r2.OpenKeyReadOnly(QStringLiteral("\\software\\test")));
    EXPECT_EQ(r2.ReadString(QStringLiteral("s")), QStringLiteral("Wert"));
    EXPECT_EQ(r2.ReadInteger(QStringLiteral("I")), 123);
    EXPECT_TRUE(r2.ReadBool(QStringLiteral("B")));
    EXPECT_DOUBLE_EQ(r2.ReadFloat(QStringLiteral("F")), 2.75);
    // There is no separate kind for floating point: the double is stored as its raw bytes.
    EXPECT_EQ(r2.GetDataType(QStringLiteral("F")), TRegDataKind::Binary);
    EXPECT_EQ(r2.GetValueNames().size(), 4);
    EXPECT_THROW(r2.WriteInteger(QStringLiteral("I"), 1), ERegistryException);
}

TEST_F(RegistryTest, MissingAndMistypedValues)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("K"), true));
    // A missing string reads as empty, whereas a missing integer throws, so callers must test for
    // or catch the latter.
    EXPECT_TRUE(reg.ReadString(QStringLiteral("none")).isEmpty());
    try {
        reg.ReadInteger(QStringLiteral("none"));
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Failed to get data for 'none'"));
    }
    reg.WriteString(QStringLiteral("S"), QStringLiteral("12"));
    // Nothing is converted: the text "12" is not read as the number 12.
    EXPECT_THROW(reg.ReadInteger(QStringLiteral("S")), ERegistryException);
    EXPECT_THROW(reg.ReadFloat(QStringLiteral("S")), ERegistryException);
    reg.WriteInteger(QStringLiteral("I"), 1);
    EXPECT_THROW(reg.ReadString(QStringLiteral("I")), ERegistryException);
    reg.WriteBinaryData(QStringLiteral("Short"), QByteArray("abc"));
    // The kind is right here but the length is not, as three bytes cannot hold a double.
    EXPECT_THROW(reg.ReadFloat(QStringLiteral("Short")), ERegistryException);
    EXPECT_TRUE(reg.DeleteValue(QStringLiteral("I")));
    EXPECT_FALSE(reg.ValueExists(QStringLiteral("I")));
}

TEST_F(RegistryTest, RelativeKeysAndRoots)
{
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software"), true));
    // Opened relative to the current key, which gives Software\Sub.
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Sub"), true));
    EXPECT_EQ(reg.CurrentPath(), QStringLiteral("Software\\Sub"));
    reg.WriteInteger(QStringLiteral("x"), 1);
    // Changing the root drops the current key, and each root has its own tree. That is why
    // Software is opened again further down.
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(reg.HasCurrentKey());
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("Software\\Sub")));
    reg.SetRootKey(HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.KeyExists(QStringLiteral("Software\\Sub")));
    ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software"), false));
    EXPECT_EQ(reg.GetKeyNames(), QStringList({QStringLiteral("Sub")}));
    EXPECT_TRUE(reg.DeleteKey(QStringLiteral("Sub")));
    // The leading backslash makes the path start at the root; without it the lookup would start
    // below Software.
    EXPECT_FALSE(reg.KeyExists(QStringLiteral("\\Software\\Sub")));
}

} // namespace
