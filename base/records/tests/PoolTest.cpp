// The pool of open files: lending, returning, retrying, closing and statistics.

#include "base/records/tests/RecordsFixture.h"

#include <cstring>

TEST_F(RecordsTest, TwoBlocksOnOneFileGetTwoEntriesAndTheOlderIsLentAgain)
{
    TMkPBPool& pool = dict->PBPool();
    TKonto a;
    TKonto b;
    PPosBlkInfo pa = a.GetPB()->fPB;
    PPosBlkInfo pb = b.GetPB()->fPB;
    EXPECT_NE(pa, pb);
    EXPECT_EQ(pool.LentCount(), 2);
    EXPECT_EQ(pool.FreeCount(), 0);
    a.FreePrivatePB();
    b.FreePrivatePB();
    EXPECT_EQ(pool.LentCount(), 0);
    ASSERT_EQ(pool.FreeCount(), 2);
    EXPECT_EQ(&pool.FreeEntries()[0]->fPB, pa);

    TKonto c;
    EXPECT_EQ(c.GetPB()->fPB, pa);
    EXPECT_EQ(pool.FreeCount(), 1);
    for (int i = 0; i < pool.LentCount(); ++i)
        EXPECT_EQ(pool.LentEntries()[size_t(i)]->fPB.poolIndex, i);
    for (int i = 0; i < pool.FreeCount(); ++i)
        EXPECT_EQ(pool.FreeEntries()[size_t(i)]->fPB.poolIndex, i);
}

TEST_F(RecordsTest, StatisticsCountLentAndFreeEntries)
{
    std::vector<std::unique_ptr<TRecord>> recs;
    for (int i = 0; i < 5; ++i) {
        recs.push_back(std::make_unique<TKonto>());
        recs.back()->GetPB();
    }
    for (int i = 0; i < 3; ++i) {
        recs.push_back(std::make_unique<TBuchung>());
        recs.back()->GetPB();
    }
    recs[0]->FreePrivatePB();
    recs[1]->FreePrivatePB();
    recs[5]->FreePrivatePB();
    recs[6]->FreePrivatePB();
    recs[7]->FreePrivatePB();
    QStringList lines;
    dict->GetPBPoolStatistics(lines);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral(" "));
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("    locked: 3"));
    EXPECT_EQ(lines[lines.size() - 1], QStringLiteral("not locked: 5"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Konto.dat         LOCKED=3")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Konto.dat     not locked=2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Buchung.dat   not locked=3")));
}

TEST_F(RecordsTest, AnOpenRefusedWithTooManyFilesClosesTheFreeFilesAndRetries)
{
    TBuchung spare;
    spare.GetPB();
    spare.FreePrivatePB();
    ASSERT_EQ(dict->PBPool().FreeCount(), 1);
    InjectStatus(0, 86, 1);
    TKonto k;
    EXPECT_EQ(k.GetPB()->fStatus, 0);
    EXPECT_EQ(dict->PBPool().FreeCount(), 0);
    InsertKonto(1, QStringLiteral("nach Wiederholung"));
    EXPECT_TRUE(ReadKonto(1, k));
}

TEST_F(RecordsTest, AFailingSecondOpenRaisesWithTheFileName)
{
    InjectStatus(0, 86, 2);
    TKonto k;
    try {
        k.GetPB();
        FAIL();
    } catch (const EMkError& e) {
        EXPECT_EQ(e.GetStatus(), 86);
        EXPECT_EQ(e.Context()->fOp, 0);
        EXPECT_TRUE(e.Context()->fFileName.endsWith(QStringLiteral("Konto.dat\"")))
            << e.Context()->fFileName.toStdString();
    }
    EXPECT_EQ(k.OwnerPB(), nullptr);
    EXPECT_EQ(dict->PBPool().LentCount(), 0);
}

// The engine closes a file inside a transaction without ending it: closing a pooled entry must
// leave the caller's transaction, and the writes made in it, untouched.
TEST_F(RecordsTest, ClosingAnEntryKeepsTheWholeTransaction)
{
    TKonto k;
    k.GetPB();
    BeginTransaction();
    BeginTransaction();
    BeginTransaction();
    k.Set(7, QStringLiteral("bleibt"));
    k.GetPB()->Insert();
    PPosBlkInfo slot = k.GetPB()->fPB;
    k.OwnerPB()->fPB = nullptr;
    k.FreePrivatePB();
    dict->PBPool().ClosePB(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TransactionCount(), 3);
    EndTransaction();
    EndTransaction();
    EndTransaction();
    EXPECT_EQ(TransactionCount(), 0);
    TKonto check;
    EXPECT_TRUE(ReadKonto(7, check));
}

// An open refused with 86 inside a transaction closes the free files and retries: the posting
// around it must still be all or nothing.
TEST_F(RecordsTest, AnOpenRetryInsideATransactionKeepsThePostingWhole)
{
    BeginTransaction();
    InsertKonto(1, QStringLiteral("erste"));
    ASSERT_EQ(dict->PBPool().FreeCount(), 1) << "the account file, written in the transaction, is free";
    InjectStatus(0, 86, 1);
    TBuchung b;
    EXPECT_EQ(b.GetPB()->fStatus, 0);
    EXPECT_EQ(dict->PBPool().FreeCount(), 0);
    EXPECT_EQ(TransactionCount(), 1);
    b.Set(1, 100);
    b.GetPB()->Insert();
    InsertKonto(2, QStringLiteral("zweite"));
    AbortTransaction();
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 0);
}

// A record lock belongs to the record that took it: once its block goes back to the pool the
// lock must go too, or every other workstation sees the record locked until the file closes.
TEST_F(RecordsTest, ReturningABlockToThePoolReleasesItsLocks)
{
    InsertKonto(5, QStringLiteral("gesperrt"));
    InsertKonto(6, QStringLiteral("mehrfach"));
    const struct {
        const char* what;
        int16_t bias;
        int32_t nr;
    } cases[] = {{"single lock", 200, 5}, {"multiple lock", 400, 6}};
    OtherClient other(903);
    ASSERT_EQ(other.Open(dict->fLocation + QStringLiteral("Konto.dat")), 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TKonto k;
        TMkPB* pb = k.GetPB();
        pb->fKeyNo = 0;
        ClearKeyBuffer(*pb->fKeyBuffer);
        AddLongintKeySegment(*pb->fKeyBuffer, c.nr);
        pb->Get(int16_t(5 + c.bias));
        ASSERT_EQ(pb->fStatus, 0);

        KontoRow row {};
        int32_t len = sizeof row;
        uint8_t key[255] = {};
        std::memcpy(key, &c.nr, 4);
        ASSERT_EQ(other.Call(5 + 200, &row, len, key, 255, 0), 84) << "the lock is not taken at all";

        k.FreePrivatePB();
        ASSERT_EQ(dict->PBPool().FreeCount(), 1);
        len = sizeof row;
        EXPECT_EQ(other.Call(5 + 200, &row, len, key, 255, 0), 0);
        len = 0;
        EXPECT_EQ(other.Call(27, &row, len, key, 0, 0), 0);
    }
}

TEST_F(RecordsTest, LookForFileNameKnowsOnlyItsOwnPool)
{
    qktest::TempFolder other;
    TDictionary* second = TDictionary::CreateEmpty(QStringLiteral("Zweite"), other.path(), 0);
    TKonto k;
    PPosBlkInfo pb = k.GetPB()->fPB;
    EXPECT_EQ(second->PBPool().LookForFileName(pb), QString());
    EXPECT_TRUE(dict->PBPool().LookForFileName(pb).endsWith(QStringLiteral("Konto.dat")));
    QString name;
    EXPECT_EQ(Dictionaries()->LookForFileNameAndDict(pb, name), dict);
    EXPECT_EQ(Dictionaries()->GetDictByName(QStringLiteral("Zweite")), second);
    delete second;
    EXPECT_EQ(Dictionaries()->GetDictByName(QStringLiteral("Zweite")), nullptr);
}

// A record that outlives its database (a backup closes the client under a record still held and
// opens it again): its block is closed with the database, a read through it fails as "not open",
// and giving it back touches neither the database that is gone nor the one opened since.
TEST_F(RecordsTest, ARecordThatOutlivesItsDatabaseGivesItsBlockBackWithoutThatDatabase)
{
    InsertKonto(1, QStringLiteral("vorher"));
    auto alt = std::make_unique<TKonto>();
    ASSERT_TRUE(ReadKonto(1, *alt));
    const int waisen = TMkPBPool::OrphanCount();
    TearDown();
    SetUp();
    EXPECT_EQ(TMkPBPool::OrphanCount(), waisen + 1);

    InsertKonto(2, QStringLiteral("nachher"));
    TKonto neu;
    ASSERT_TRUE(ReadKonto(2, neu));
    const int verliehen = dict->PBPool().LentCount();
    const int frei = dict->PBPool().FreeCount();
    try {
        alt->GetPB()->First();
        ADD_FAILURE() << "a read through a closed database must fail";
    } catch (const EMkError& e) {
        EXPECT_EQ(e.GetStatus(), 3);
    }
    alt.reset();
    EXPECT_EQ(TMkPBPool::OrphanCount(), waisen);
    EXPECT_EQ(dict->PBPool().LentCount(), verliehen);
    EXPECT_EQ(dict->PBPool().FreeCount(), frei);
    // the new database's block still reads its own record
    ASSERT_TRUE(ReadKonto(2, neu));
    EXPECT_EQ(neu.Name(), QStringLiteral("nachher"));
}
