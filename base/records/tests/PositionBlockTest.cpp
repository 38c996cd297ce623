// Reads, writes, locks and the one-record cache of position blocks.

#include "base/records/tests/RecordsFixture.h"

namespace {

// Rejects every record.
class TRejectAll : public TFilter {
public:
    bool GetIsEmpty() override { return false; }
    bool Filter(TRecord*) override
    {
        // Counts the records offered, which tells the test how far a step has read.
        ++tested;
        return false;
    }
    void Clear() override { }
    void ReadData(QIODevice&) override { }
    void WriteData(QIODevice&) override { }
    int tested = 0;
};

// Builds a key with the account number as its single segment. The buffer is cleared first so that
// nothing left in it becomes part of the key.
TKeyBuffer kontoKey(int32_t nr)
{
    TKeyBuffer kb;
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, nr);
    return kb;
}

} // namespace

TEST_F(RecordsTest, GetEqualOnAMissingKeyLeavesTheToleratedStatusAndCallsAfterGetOnce)
{
    std::vector<std::string> log;
    TKontoLogged k;
    k.log = &log;
    // Status 4 has to be tolerated here, or the missing key would raise an exception instead of
    // leaving a status to examine.
    k.GetPB()->SetStatusFilter({4});
    *k.GetPB()->fKeyBuffer = kontoKey(5);
    k.GetPB()->Curr();
    EXPECT_EQ(k.GetPB()->fStatus, 4);
    EXPECT_EQ(log, (std::vector<std::string> {"BeforeGet", "AfterGet 4", "DBStateNotify 4"}));

    log.clear();
    k.refuse = true;
    // The refusal must take effect before the engine is asked: the read counter stands still, and
    // neither AfterGet nor DBStateNotify follows.
    const uint32_t reads = ssMKAccGetCount;
    k.GetPB()->First();
    EXPECT_EQ(log, (std::vector<std::string> {"BeforeGet"}));
    EXPECT_EQ(ssMKAccGetCount, reads);
}

TEST_F(RecordsTest, AFilterThatRejectsEverythingEndsAtTheRecordTheStepStartedFrom)
{
    for (int i = 1; i <= 5; ++i)
        InsertKonto(i * 10, QStringLiteral("K%1").arg(i));
    TKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({4, 9});
    *pb->fKeyBuffer = kontoKey(20);
    pb->Curr();
    ASSERT_EQ(int32_t(k.d.Nummer), 20);
    TRejectAll filter;
    pb->SetFilter(&filter);
    // The step offers 30, 40 and 50 to the filter, hence the count of 3, then meets the end of the
    // file and puts the record back to 20.
    pb->Next();
    EXPECT_EQ(pb->fStatus, 9);
    EXPECT_EQ(filter.tested, 3);
    EXPECT_EQ(int32_t(k.d.Nummer), 20);
    pb->SetFilter(nullptr);
    // Reading 30 now shows that the position went back to 20 too, and not just the data in the
    // record.
    pb->Next();
    EXPECT_EQ(pb->fStatus, 0);
    EXPECT_EQ(int32_t(k.d.Nummer), 30);
}

TEST_F(RecordsTest, AKeyFilterReadsOnlyItsRange)
{
    for (int i = 1; i <= 9; ++i)
        InsertKonto(i * 10, QStringLiteral("K%1").arg(i));
    TKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({4, 9});
    // The lower bound 25 is no existing key, so the range begins at 30; the upper bound 60 exists
    // and is included. The filter is handed over to the block and not deleted here, unlike the
    // local one given to SetFilter in the test before.
    pb->OwnFilter(new TKeyFilter(kontoKey(25), kontoKey(60)));
    std::vector<int32_t> got;
    for (pb->First(); pb->fStatus == 0; pb->Next())
        got.push_back(int32_t(k.d.Nummer));
    EXPECT_EQ(got, (std::vector<int32_t> {30, 40, 50, 60}));
    got.clear();
    // Backwards the range has to hold as well: the walk starts at 60, not at 90, and stops before
    // 20.
    for (pb->Last(); pb->fStatus == 0; pb->Prev())
        got.push_back(int32_t(k.d.Nummer));
    EXPECT_EQ(got, (std::vector<int32_t> {60, 50, 40, 30}));
}

TEST_F(RecordsTest, KeyOnlyReadLeavesTheKeyBufferAlone)
{
    InsertKonto(10, QStringLiteral("A"));
    TKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({4});
    *pb->fKeyBuffer = kontoKey(10);
    const TKeyBuffer before = *pb->fKeyBuffer;
    pb->GetKey(55);
    EXPECT_EQ(pb->fStatus, 0);
    EXPECT_TRUE(SameKeyBuffer(before, *pb->fKeyBuffer));
    // The caller tolerated 4 alone, and the key-only read must not leave 22 behind in that set.
    EXPECT_FALSE(pb->StatusFilter()->IsIn(22));
    *pb->fKeyBuffer = kontoKey(11);
    pb->GetKey(55);
    EXPECT_EQ(pb->fStatus, 4);
    // Both 54 and 99 are refused by an assertion, not reported as a status of the engine.
    EXPECT_THROW(pb->GetKey(54), EAssertionFailed);
    EXPECT_THROW(pb->Get(99), EAssertionFailed);
}

TEST_F(RecordsTest, UpdateOrInsertFollowsTheLastRead)
{
    TKonto k;
    // The outcome of this read decides what UpdateOrInsert does: not found leads to an insert, the
    // successful read further down to an update. One record with a balance of 5 at the end proves
    // that the second call changed the existing row.
    EXPECT_FALSE(ReadKonto(10, k));
    k.Set(10, QStringLiteral("neu"));
    k.GetPB()->UpdateOrInsert();
    ASSERT_TRUE(ReadKonto(10, k));
    k.d.Saldo = 5;
    k.GetPB()->UpdateOrInsert();
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
    TKonto again;
    ASSERT_TRUE(ReadKonto(10, again));
    EXPECT_EQ(int64_t(again.d.Saldo), 5);
}

TEST_F(RecordsTest, PhysicalOrderPositionsAndPercentages)
{
    for (int i = 1; i <= 4; ++i)
        InsertKonto(i, QStringLiteral("K%1").arg(i));
    TKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({9});
    int n = 0;
    for (pb->StepFirst(); pb->fStatus == 0; pb->StepNext())
        ++n;
    EXPECT_EQ(n, 4);
    ASSERT_TRUE(ReadKonto(3, k));
    const int32_t position = pb->GetPosition();
    // Moves the block away to record 1, so that reading by position has to bring it back to 3.
    ASSERT_TRUE(ReadKonto(1, k));
    pb->GetDirect(position);
    EXPECT_EQ(int32_t(k.d.Nummer), 3);
    // After a read by position the block must be able to go on in key order, from 3 to 4.
    pb->Next();
    EXPECT_EQ(int32_t(k.d.Nummer), 4);
    EXPECT_EQ(pb->GetRecCount(), 4);
}

TEST_F(RecordsTest, OwnerNamesAreCheckedBeforeTheEngineCall)
{
    TKonto k;
    // Nine characters are too many and an empty name is too short. The index below is refused for
    // its segment count of 0; the array has one element because C++ knows no empty arrays.
    EXPECT_THROW(k.GetPB()->SetOwner(QStringLiteral("ABCDEFGHI"), 0), EAssertionFailed);
    EXPECT_THROW(k.GetPB()->SetOwner(QString(), 0), EAssertionFailed);
    TKeySpec none[1] {};
    EXPECT_THROW(k.GetPB()->CreateIndex(none, 0), EAssertionFailed);
}

TEST_F(RecordsTest, ALockedReadBypassesAndClearsTheCache)
{
    InsertKonto(10, QStringLiteral("A"));
    BeginSnapshot();
    TKonto a;
    ASSERT_TRUE(ReadKonto(10, a));
    // A snapshotID other than -1 means that the block holds a cached record.
    EXPECT_NE(a.GetPB()->fPB->snapshotID, -1);
    const uint32_t reads = ssMKAccGetCount;
    // Answering this from the cache would give the data without taking the lock, so the engine's
    // read counter has to rise by one.
    a.GetPB()->Get(105);
    EXPECT_EQ(a.GetPB()->fStatus, 0);
    EXPECT_EQ(ssMKAccGetCount, reads + 1);
    EXPECT_EQ(a.GetPB()->fPB->snapshotID, -1);
    a.GetPB()->Unlock();
    EndSnapshot();
}

TEST_F(RecordsTest, TheCacheServesAnotherBlockInsideOneSnapshotOnly)
{
    InsertKonto(10, QStringLiteral("A"), 7);
    BeginSnapshot();
    auto a = std::make_unique<TKonto>();
    ASSERT_TRUE(ReadKonto(10, *a));
    const PPosBlkInfo cached = a->GetPB()->fPB;
    TKonto b;
    // b takes its own block while a still holds the cached one. If a were released first, b could
    // be lent that block directly and the exchange below would not be tested.
    const PPosBlkInfo own = b.GetPB()->fPB;
    ASSERT_NE(own, cached);
    a.reset(); // its engine block goes back to the pool, cache and all
    const uint32_t reads = ssMKAccGetCount;
    const uint32_t hits = MkDBEngine()->FCacheHits;
    // The read finds the record in the free block that a gave back. b takes over that block and
    // its own goes to the pool, so one entry stays free, the engine is not called and the hit
    // counter rises by one.
    ASSERT_TRUE(ReadKonto(10, b));
    EXPECT_EQ(ssMKAccGetCount, reads);
    EXPECT_EQ(MkDBEngine()->FCacheHits, hits + 1);
    EXPECT_EQ(b.GetPB()->fPB, cached);
    EXPECT_EQ(int64_t(b.d.Saldo), 7);
    ASSERT_EQ(dict->PBPool().FreeCount(), 1);
    EXPECT_EQ(&dict->PBPool().FreeEntries()[0]->fPB, own);
    EndSnapshot();
    TKonto c;
    const uint32_t outside = ssMKAccGetCount;
    ASSERT_TRUE(ReadKonto(10, c));
    EXPECT_EQ(ssMKAccGetCount, outside + 1);

    // A new snapshot does not trust what the old one cached.
    BeginSnapshot();
    TKonto d;
    const uint32_t misses = MkDBEngine()->FCacheMisses;
    ASSERT_TRUE(ReadKonto(10, d));
    EXPECT_EQ(MkDBEngine()->FCacheMisses, misses + 1);
    EndSnapshot();
}

TEST_F(RecordsTest, AnUpdateThroughOneBlockInvalidatesTheOthers)
{
    InsertKonto(10, QStringLiteral("A"), 1);
    BeginTransaction();
    TKonto a;
    TKonto b;
    ASSERT_TRUE(ReadKonto(10, a));
    ASSERT_TRUE(ReadKonto(10, b));
    // The reads are cached inside a transaction too, without a call of BeginSnapshot.
    EXPECT_NE(a.GetPB()->fPB->snapshotID, -1);
    b.d.Saldo = 2;
    // The write through b must drop what a has cached, or the repeated read through a would still
    // show the balance 1 and not 2.
    b.GetPB()->Update();
    EXPECT_EQ(a.GetPB()->fPB->snapshotID, -1);
    ASSERT_TRUE(ReadKonto(10, a));
    EXPECT_EQ(int64_t(a.d.Saldo), 2);
    EndTransaction();
}

TEST_F(RecordsTest, ANonUniqueKeyIsNeverServedFromTheCache)
{
    InsertKonto(10, QStringLiteral("Kassa"));
    BeginSnapshot();
    TKonto a;
    TMkPB* pb = a.GetPB();
    // Index 1 goes by name and is not unique, so an equal key does not identify one record and the
    // repeated read must reach the engine.
    pb->fKeyNo = 1;
    ClearKeyBuffer(*pb->fKeyBuffer);
    AddStringKeySegment(*pb->fKeyBuffer, QStringLiteral("Kassa"), 20);
    pb->Curr();
    const uint32_t reads = ssMKAccGetCount;
    ClearKeyBuffer(*pb->fKeyBuffer);
    AddStringKeySegment(*pb->fKeyBuffer, QStringLiteral("Kassa"), 20);
    pb->Curr();
    EXPECT_EQ(ssMKAccGetCount, reads + 1);
    EndSnapshot();
}

// Reads that move the engine's cursor without going through the one-record cache must forget
// the cached record: a later cached read would leave the cursor elsewhere, and the following
// update would land on that other record.
TEST_F(RecordsTest, ReadsThatMoveTheCursorForgetTheCachedRecord)
{
    const struct {
        const char* what;
        std::function<void(TMkPB*)> move;
    } cases[] = {
        {"key-only read",
         [](TMkPB* pb) {
             ClearKeyBuffer(*pb->fKeyBuffer);
             AddLongintKeySegment(*pb->fKeyBuffer, 2);
             pb->GetKey(55);
         }},
        {"extended read",
         [](TMkPB* pb) {
             std::vector<TRecord*> list;
             pb->NextExtended(2, list);
             // A failed ASSERT leaves only this lambda, not the test. The records in the list
             // belong to the caller, who deletes them.
             ASSERT_EQ(list.size(), 2u);
             for (TRecord* r : list)
                 delete r;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Closes the free blocks of the case before, so that this one does not start with a block
        // lent again from there.
        dict->PBPool().CloseUnused();
        InsertKonto(1, QStringLiteral("eins"));
        InsertKonto(2, QStringLiteral("zwei"));
        BeginSnapshot();
        {
            TKonto k;
            ASSERT_TRUE(ReadKonto(1, k));
            TMkPB* pb = k.GetPB();
            c.move(pb);
            ASSERT_EQ(pb->fStatus, 0);
            // Record 1 was cached before the move. Served from the cache, this read would fill k
            // with record 1 while the engine stands elsewhere, and "neu" would go to the wrong
            // row.
            ASSERT_TRUE(ReadKonto(1, k));
            k.Set(1, QStringLiteral("neu"));
            EXPECT_NO_THROW(pb->Update());
        }
        EndSnapshot();
        TKonto one;
        TKonto two;
        ASSERT_TRUE(ReadKonto(1, one));
        ASSERT_TRUE(ReadKonto(2, two));
        EXPECT_EQ(one.Name(), QStringLiteral("neu"));
        EXPECT_EQ(two.Name(), QStringLiteral("zwei"));
        // Both rows go, so that the next case can insert the numbers 1 and 2 again.
        one.GetPB()->Remove();
        two.GetPB()->Remove();
    }
}
