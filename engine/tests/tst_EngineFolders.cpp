// The program handles database folders with file operations of its own: it checks that files
// exist, lists them, renames them (also into a backup folder and back), deletes them and renames
// a rebuilt file over the old one. In both modes these work on the engine's files.

#include "engine/tests/EngineModes.h"
#include "engine/tests/EngineTestUtil.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>

using namespace enginetest;

namespace {

std::vector<uint8_t> idSpec() { return makeSpec(8, {{{1, 4, MK_KEY_MODIFIABLE, 1}}}); }

struct EngineFolders : ModeTest {
    ModeFolder tmp{GetParam()};
    Client client{1};
    void TearDown() override { client.reset(); }

    // A new file holding the records 1..n.
    void make(const QString& path, int n)
    {
        ASSERT_EQ(client.create(path, idSpec(), -1), 0);
        File f(client);
        ASSERT_EQ(f.open(path), 0);
        for (int32_t id = 1; id <= n; ++id)
            ASSERT_EQ(f.insert(idValue(id, id * 10)), 0);
        ASSERT_EQ(f.close(), 0);
    }
    // The file's record count, or the open's status as a negative number.
    int records(const QString& path)
    {
        File f(client);
        if (int16_t st = f.open(path))
            return -st;
        const int n = f.records();
        f.close();
        return n;
    }
    static bool rename(const QString& from, const QString& to)
    {
        return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    }
};

TEST_P(EngineFolders, ExistenceListingsRenamesAndDeletionsWorkOnTheEnginesFiles)
{
    const QString a = tmp.file("File.ddf"), b = tmp.file("Konto.dat"), t = tmp.file("ReoAB12");
    make(a, 3);
    make(b, 2);
    client.reset();
    EXPECT_TRUE(QFile::exists(a)) << "a dictionary is found by its file";
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files, QDir::Name), QStringList({"File.ddf", "Konto.dat"}));

    ASSERT_TRUE(rename(a, tmp.file("Field.ddf")));
    EXPECT_EQ(records(a), -12) << "gone under the old name";
    EXPECT_EQ(records(tmp.file("Field.ddf")), 3) << "the records under the new one";
    ASSERT_TRUE(rename(tmp.file("Field.ddf"), a));

    // A database update moves its files into a backup folder, opens them there and restores them.
    ASSERT_TRUE(QDir(tmp.path()).mkdir("Backup"));
    ASSERT_TRUE(rename(b, tmp.file("Backup/Konto.dat")));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_EQ(records(tmp.file("Backup/Konto.dat")), 2);
    ASSERT_TRUE(rename(tmp.file("Backup/Konto.dat"), b));
    EXPECT_EQ(records(b), 2);

    // A repair builds the file anew under a temporary name and renames it over the old one.
    make(t, 5);
    ASSERT_TRUE(rename(t, b));
    EXPECT_EQ(records(b), 5);
    EXPECT_EQ(records(t), -12);

    ASSERT_TRUE(QFile::remove(b));
    EXPECT_EQ(records(b), -12);
    EXPECT_EQ(client.create(b, idSpec(), -1), 0) << "a deleted file does not exist";
    EXPECT_EQ(records(b), 0);

    // A copy of a local file is a file of its own; a copy of a server file's placeholder is no
    // copy of its records, and never opens as them.
    ASSERT_TRUE(QFile::copy(a, tmp.file("Kopie.ddf")));
    if (!tmp.server()) {
        EXPECT_EQ(records(tmp.file("Kopie.ddf")), 3);
    } else {
        EXPECT_EQ(records(tmp.file("Kopie.ddf")), -2);
        EXPECT_LT(QFileInfo(a).size(), 4096) << "a placeholder, not the records";
    }
    EXPECT_EQ(records(a), 3);
}

ENGINE_BOTH_MODES(EngineFolders);

}  // namespace
