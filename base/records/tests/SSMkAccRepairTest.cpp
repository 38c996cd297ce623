// Cloning and repairing engine files: every readable row reaches the new file, the old file is
// replaced only when all rows were copied.

#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccRepair.h"
#include "platform/WaitIndicator.h"
#include "tests/Zahlen.h"

#include "base/records/MkDBAPIW.h"

#include <QtCore/QFile>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

void InjectStatus(int16_t op, int16_t status, int32_t count);

namespace {
class TLogIndicator : public TWaitIndicator {
public:
    // The repair's progress lines (closing its dictionaries reports too).
    void Info(int64_t, const QString& text) override
    {
        if (text.startsWith(QLatin1String("Reorganisiere")))
            texts << text;
    }
    QStringList texts;
};

class RepairTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        BuildSample();
    }
    void FillPosten(TDictionary* d, int n)
    {
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTableName(QStringLiteral("Posten"));
        BeginTransaction();
        for (int i = 1; i <= n; ++i) {
            na.GetDataRec()->CleanUp();
            na.CreateValue(QStringLiteral("Nr"))->SetAsString(QString::number(i));
            na.CreateValue(QStringLiteral("Konto"))->SetAsString(QString::number(i % 17));
            na.CreateValue(QStringLiteral("Betrag"))->SetAsString(QString::number(i * 3));
            na.GetDataRec()->GetPB()->Insert();
        }
        EndTransaction();
    }
    // Count and sum of Betrag of a table, read by key 0.
    std::pair<int, int64_t> Census(TDictionary* d, const QString& table)
    {
        TNamedAccess na;
        na.SetDictionary(d);
        na.SetTableName(table);
        TMkPB* pb = na.GetDataRec()->GetPB();
        pb->SetStatusFilter({9});
        pb->SetKeyNo(0);
        int n = 0;
        int64_t sum = 0;
        for (pb->First(); pb->status() == 0; pb->Next()) {
            ++n;
            sum += na.CreateValue(QStringLiteral("Betrag"))->GetAsString().toLongLong();
        }
        return {n, sum};
    }
    QString Path(const QString& name) { return folder->file(name); }
};
} // namespace

TEST_F(RepairTest, HealthyFileIsRebuiltInTheFirstPass)
{
    TDictionary* d = Open();
    FillPosten(d, 2500);
    const auto before = Census(d, QStringLiteral("Posten"));
    delete d;
    opened.clear();

    TLogIndicator log;
    TWaitIndicator* prev = SetWaitIndicator(&log);
    const bool ok = RepairFile(Path(QStringLiteral("Posten.dat")), QStringLiteral("Posten.new"));
    SetWaitIndicator(prev);
    EXPECT_TRUE(ok);
    ASSERT_EQ(3, log.texts.size()); // after 1.000 and 2.000 rows and at the end of the only pass
    EXPECT_EQ(qktest::ZahlenIn("Reorganisiere 'Posten.dat' (2,500/2,500/2,500)"), log.texts.last());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Posten.bak"))));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Posten.new"))));
    EXPECT_EQ(before, Census(Open(), QStringLiteral("Posten")));
    EXPECT_EQ(2500, before.first);
}

TEST_F(RepairTest, TheRebuiltFileReplacesTheSourceInOneStep)
{
    TDictionary* d = Open();
    FillPosten(d, 40);
    const auto before = Census(d, QStringLiteral("Posten"));
    delete d;
    opened.clear();
    // a file of the user's that only shares the name stem is neither used nor deleted
    const QString own = Path(QStringLiteral("Posten.bak"));
    {
        QFile f(own);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("eigene Sicherung");
    }
    EXPECT_TRUE(RepairFile(Path(QStringLiteral("Posten.dat")), QStringLiteral("Posten.new")));
    QFile f(own);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QByteArray("eigene Sicherung"), f.readAll());
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Posten.new"))));
    EXPECT_EQ(before, Census(Open(), QStringLiteral("Posten")));
}

TEST_F(RepairTest, BrokenPhysicalChainIsBridgedByTheOtherPaths)
{
    TDictionary* d = Open();
    FillPosten(d, 1200);
    const auto before = Census(d, QStringLiteral("Posten"));
    delete d;
    opened.clear();

    // The forward walk breaks after the first row; the backward walk brings the rest.
    InjectStatus(24, 2, 1);
    EXPECT_TRUE(RepairFile(Path(QStringLiteral("Posten.dat")), QStringLiteral("Posten.new")));
    InjectStatus(24, 0, 0);
    EXPECT_EQ(before, Census(Open(), QStringLiteral("Posten")));
}

TEST_F(RepairTest, UnreachableRowsLeaveTheSourceUntouched)
{
    TDictionary* d = Open();
    FillPosten(d, 50);
    delete d;
    opened.clear();
    const QByteArray original = qktest::readAll(Path(QStringLiteral("Posten.dat")));

    // No row reaches the new file.
    InjectStatus(2, 2, 1000000);
    const bool ok = RepairFile(Path(QStringLiteral("Posten.dat")), QStringLiteral("Posten.new"));
    InjectStatus(2, 0, 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(original, qktest::readAll(Path(QStringLiteral("Posten.dat"))));
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Posten.new")))); // left for the caller to delete
    EXPECT_EQ(50, Census(Open(), QStringLiteral("Posten")).first);
}

TEST_F(RepairTest, CloneWithAndWithoutData)
{
    TDictionary* d = Open();
    FillPosten(d, 300);
    const auto before = Census(d, QStringLiteral("Posten"));
    delete d;
    opened.clear();

    EXPECT_TRUE(CloneFile(Path(QStringLiteral("Posten.dat")), Path(QStringLiteral("Kopie.dat")), true));
    EXPECT_TRUE(CloneFile(Path(QStringLiteral("Posten.dat")), Path(QStringLiteral("Leer.dat")), false));
    const std::vector<ColDef> cols {{QStringLiteral("Nr"), 1, 4}, {QStringLiteral("Konto"), 1, 4},
                                    {QStringLiteral("Text"), 0, 20}, {QStringLiteral("Betrag"), 1, 4}};
    writer->AddTable(QStringLiteral("Kopie"), QStringLiteral("Kopie.dat"), cols, {{{0}}, {{1}, true}, {{3}, true}});
    writer->AddTable(QStringLiteral("Leer"), QStringLiteral("Leer.dat"), cols, {{{0}}, {{1}, true}, {{3}, true}});
    d = Open();
    EXPECT_EQ(before, Census(d, QStringLiteral("Kopie")));
    EXPECT_EQ(0, Census(d, QStringLiteral("Leer")).first);
    // The clone keeps the keys: a second row with the same number is refused.
    TNamedAccess na;
    na.SetDictionary(d);
    na.SetTableName(QStringLiteral("Kopie"));
    na.GetDataRec()->GetPB()->SetStatusFilter({5});
    na.CreateValue(QStringLiteral("Nr"))->SetAsString(QStringLiteral("7"));
    na.GetDataRec()->GetPB()->Insert();
    EXPECT_EQ(5, na.GetDataRec()->GetPB()->status());
}

TEST_F(RepairTest, SourceWithoutOwnerEntryIsAnEngineError)
{
    ASSERT_EQ(0, CreateEngineFile(Path(QStringLiteral("Fremd.dat")), 8, {KeySeg(1, 4, 0, 1)}));
    EXPECT_THROW(RepairFile(Path(QStringLiteral("Fremd.dat")), QStringLiteral("Fremd.new")), EMkError);
    EXPECT_TRUE(QFile::exists(Path(QStringLiteral("Fremd.dat"))));
}

// The rebuild (the reorganisation's copy) killed at each of its commits (after 1,000 and 2,000
// rows and at the end, before the rename): the table opens with all its rows, and a rebuild run
// again completes.
TEST_F(RepairTest, ARebuildKilledAtAnyCommitLeavesTheTableWhole)
{
    TDictionary* d = Open();
    FillPosten(d, 2500);
    const auto before = Census(d, QStringLiteral("Posten"));
    delete d;
    opened.clear();
    using SetCrashPoint = void (*)(const char*, int32_t);
    auto setCrashPoint = reinterpret_cast<SetCrashPoint>(dlsym(GetGlueDLLHandle(), "MkEngineSetCrashPoint"));
    auto call = reinterpret_cast<TBtrvCall>(dlsym(GetGlueDLLHandle(), "BTRCALL"));
    ASSERT_NE(setCrashPoint, nullptr);
    ASSERT_NE(call, nullptr);
    const struct {
        const char* point;
        int hit;
    } kills[] = {{"commit.logged", 1}, {"commit.logged", 2}, {"commit.logged", 3}};
    for (const auto& k : kills) {
        SCOPED_TRACE(testing::Message() << k.point << " " << k.hit);
        // The child starts without the parent's engine state (open files of the catalogue).
        int32_t len = 0;
        call(25, nullptr, nullptr, &len, nullptr, 0, 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setCrashPoint(k.point, k.hit);
            try {
                RepairFile(Path(QStringLiteral("Posten.dat")), QStringLiteral("Posten.new"));
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "killed inside the rebuild, not " << status;
        EXPECT_EQ(before, Census(Open(), QStringLiteral("Posten"))) << "every row of the old file";
        CloseAll();
    }
    EXPECT_TRUE(RepairFile(Path(QStringLiteral("Posten.dat")), QStringLiteral("Posten.new")));
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("Posten.new"))));
    EXPECT_EQ(before, Census(Open(), QStringLiteral("Posten")));
}
