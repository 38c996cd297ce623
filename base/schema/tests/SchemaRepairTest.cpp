// A compiled database whose data file the engine reported damaged is reorganised by the repair
// of its state file, rows and owner kept.

#include "base/schema/tests/SchemaTestSupport.h"

#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBUtils.h"
#include "base/values/Values.h"

#include <gtest/gtest.h>

namespace {
class SchemaRepair : public SchemaFolderTest { };
} // namespace

TEST_F(SchemaRepair, AFileReportedDamagedIsRebuiltWithItsRows)
{
    Compile(QStringLiteral("CREATE DICTIONARY USING 'db';\r\n"
                           "CREATE TABLE Konto USING 'Konto.dat' OWNER 'geheim' OWNERACCESS NO "
                           "(PRIMARY KEY (Nr), Nr INTEGER(4), Name CHAR(20), Memo NOTE(200));"));
    // The compiler has to let go of the dictionary it created before the test opens the same
    // folder itself.
    compiler.reset();
    // Inserts the rows from..to, both ends included, through one named access. The record is
    // released before acc goes away.
    auto insertRows = [&](TDictionary* d, int from, int to) {
        TNamedAccess acc;
        acc.SetDictionary(d);
        acc.SetTableName(QStringLiteral("Konto"));
        for (int i = from; i <= to; ++i) {
            acc.CreateValue(QStringLiteral("Nr"))->SetAsString(QString::number(i));
            acc.CreateValue(QStringLiteral("Name"))->SetAsString(QStringLiteral("Konto %1").arg(i));
            acc.GetDataRec()->GetPB()->Insert();
        }
        acc.ReleaseDataRec();
    };
    {
        std::unique_ptr<TDictionary> d(TDictionary::CreateEx(QStringLiteral("R1"), Folder(), 0, false, true));
        insertRows(d.get(), 1, 25);
    }
    // Closes files the inserts left open, so that the repair further down can replace Konto.dat.
    Dictionaries()->CloseUnused();
    ASSERT_NE(GetReorgHook(), nullptr);
    // The call stands in for the engine's report of damage. It passes the full path, whereas the
    // state below is asked for the bare file name.
    GetReorgHook()(Folder() + QStringLiteral("Konto.dat"));
    {
        // The state is read from the folder by a new object, which shows that the hook recorded
        // the damage there.
        TDBState s(Folder());
        s.Read();
        ASSERT_TRUE(s.IsToReorg(QStringLiteral("Konto.dat")));
        s.Repair();
        EXPECT_TRUE(s.complete());
        EXPECT_FALSE(s.IsToReorg(QStringLiteral("Konto.dat")));
    }
    // Neither a working copy nor a backup may remain after a completed repair.
    QStringList leftovers = QDir(Folder()).entryList({QStringLiteral("Reo*"), QStringLiteral("*.bak")}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(u' ').toStdString();
    std::unique_ptr<TDictionary> d(TDictionary::CreateEx(QStringLiteral("R2"), Folder(), 0, false, true));
    TNamedAccess acc;
    acc.SetDictionary(d.get());
    acc.SetTableName(QStringLiteral("Konto"));
    EXPECT_EQ(acc.GetDataRec()->GetPB()->GetRecCount(), 25);
    acc.ReleaseDataRec();
    // The rebuilt file still carries its owner: rows can be added through the catalogue's owner name.
    insertRows(d.get(), 26, 26);
    // A second access counts the rows again; key 26 was free after 1 to 25, so the insert adds
    // exactly one.
    TNamedAccess again;
    again.SetDictionary(d.get());
    again.SetTableName(QStringLiteral("Konto"));
    EXPECT_EQ(again.GetDataRec()->GetPB()->GetRecCount(), 26);
    again.ReleaseDataRec();
}
