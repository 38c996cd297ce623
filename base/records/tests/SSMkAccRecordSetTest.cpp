// Extended reads with engine-side conditions, the record-set filter and the record-set block.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/SSMkAccRecordSet.h"

#include <algorithm>

namespace {
class RecordSetTest : public RecordsTest {
protected:
    void Fill(int n)
    {
        BeginTransaction();
        for (int i = 1; i <= n; ++i)
            InsertBuchung(i % 100, i);
        EndTransaction();
    }
    // Ids of all postings that pass, by a plain walk over key 0.
    std::vector<int32_t> Reference(const std::function<bool(const BuchungRow&)>& pass)
    {
        std::vector<int32_t> ids;
        TBuchung b;
        TMkPB* pb = b.GetPB();
        pb->SetStatusFilter({9});
        pb->SetKeyNo(0);
        pb->First();
        while (pb->status() == 0) {
            if (pass(b.d))
                ids.push_back(int32_t(b.d.Id));
            pb->Next();
        }
        return ids;
    }
    static std::vector<int32_t> IdsOf(std::vector<TRecord*>& list)
    {
        std::vector<int32_t> ids;
        for (TRecord* r : list) {
            ids.push_back(int32_t(static_cast<TBuchung*>(r)->d.Id));
            delete r;
        }
        list.clear();
        return ids;
    }
};

} // namespace

TEST_F(RecordSetTest, ExtendedReadWithEngineConditionsDeliversWhatTheReferenceScanSelects)
{
    Fill(3000);
    const auto expected = Reference([](const BuchungRow& r) { return r.Konto == 7 || r.Id > 2990; });
    ASSERT_EQ(30u + 10u, expected.size());

    TBuchung e;
    TMkPB* pb = e.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(0);
    pb->First();
    TExtendedGetFilter cond;
    cond.Add(pb, 11, ecEqual, 7, false);
    cond.Add(pb, 10, ecGreater, 2990, true);
    EXPECT_EQ(2, cond.Item(0).fLogic.connectingOp);
    EXPECT_EQ(0, cond.Item(1).fLogic.connectingOp);
    EXPECT_EQ(4, int(cond.Item(0).fLogic.fieldOffset));

    const uint32_t singleReads = ssMKAccGetCount;
    const uint32_t extReads = ssMKAccGetExtCount;
    std::vector<TRecord*> list;
    NextExtended(pb, &cond, 100000, list);
    EXPECT_EQ(singleReads, ssMKAccGetCount); // batches of the engine, no loop of single reads
    EXPECT_EQ(extReads + expected.size(), ssMKAccGetExtCount);
    EXPECT_EQ(expected, IdsOf(list));
    EXPECT_EQ(9, pb->status());

    // The same through the block's own conditions.
    pb->First();
    pb->AddExtendedGetFilter(11, ecEqual, 7, false);
    pb->AddExtendedGetFilter(10, ecGreater, 2990, true);
    pb->NextExtended(100000, list);
    EXPECT_EQ(expected, IdsOf(list));
    pb->ClearExtendedGetFilter();
    pb->First();
    pb->NextExtended(5, list);
    EXPECT_EQ((std::vector<int32_t> {1, 2, 3, 4, 5}), IdsOf(list));
}

TEST_F(RecordSetTest, KeyFilterBoundsTheExtendedRead)
{
    Fill(2500);
    const auto expected = Reference([](const BuchungRow& r) { return r.Konto >= 5 && r.Konto <= 6; });
    TKeyFilter kf(LongKey(5), LongKey(6));
    TBuchung e;
    TMkPB* pb = e.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(1);
    pb->SetFilter(&kf);
    pb->First();
    ASSERT_EQ(0, pb->status());
    EXPECT_EQ(5, int(e.d.Konto));
    std::vector<TRecord*> list;
    NextExtended(pb, nullptr, 100000, list);
    pb->SetFilter(nullptr);
    std::vector<int32_t> got = IdsOf(list);
    EXPECT_EQ(expected.size(), got.size());
    std::sort(got.begin(), got.end());
    EXPECT_EQ(expected, got);
}

TEST_F(RecordSetTest, ExtendedReadsAtTheEndsOfTheTable)
{
    Fill(3000);
    TBuchung e;
    TMkPB* pb = e.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(0);
    pb->keyBuffer() = LongKey(2998);
    pb->Curr();
    std::vector<TRecord*> list;
    NextExtended(pb, nullptr, 10, list);
    EXPECT_EQ((std::vector<int32_t> {2998, 2999, 3000}), IdsOf(list));
    EXPECT_EQ(9, pb->status());
    EXPECT_TRUE(pb->StatusFilter()->IsIn(9));
    EXPECT_FALSE(pb->StatusFilter()->IsIn(64));

    pb->Last();
    PrevExtended(pb, nullptr, 5, list);
    EXPECT_EQ((std::vector<int32_t> {2996, 2997, 2998, 2999, 3000}), IdsOf(list));
}

TEST_F(RecordSetTest, RecordSetFilterWalksExactlyItsRecords)
{
    for (int nr : {1, 2, 3})
        InsertKonto(nr, QStringLiteral("K%1").arg(nr));
    TRecordSetFilter rsf(TKonto::StaticClass(), 0, true);
    for (int nr : {3, 1}) {
        auto* k = new TKonto;
        k->Set(nr, QString());
        rsf.AddRec(k);
    }
    rsf.Sort([](TRecord* a, TRecord* b) {
        return int(static_cast<TKonto*>(a)->d.Nummer) - int(static_cast<TKonto*>(b)->d.Nummer);
    });
    EXPECT_EQ(3, int(static_cast<TKonto*>(rsf.FindRecord(LongKey(3)))->d.Nummer));
    EXPECT_EQ(nullptr, rsf.FindRecord(LongKey(2)));

    TKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({9});
    pb->SetKeyNo(0);
    pb->SetFilter(&rsf);
    std::vector<int> seen;
    for (pb->First(); pb->status() == 0; pb->Next())
        seen.push_back(int(k.d.Nummer));
    EXPECT_EQ((std::vector<int> {1, 3}), seen);
    EXPECT_EQ(9, pb->status());

    // A cleared filter lets the block walk the whole table.
    rsf.Clear();
    seen.clear();
    for (pb->First(); pb->status() == 0; pb->Next())
        seen.push_back(int(k.d.Nummer));
    EXPECT_EQ((std::vector<int> {1, 2, 3}), seen);
    pb->SetFilter(nullptr);
}

TEST_F(RecordSetTest, RecordSetBlockServesItsCopiesInKeyOrder)
{
    TKonto k;
    TRecordSetPB pb(&k);
    for (int nr : {40, 10, 30, 20}) {
        TKonto r;
        r.Set(nr, QStringLiteral("N%1").arg(nr));
        pb.Add(&r);
    }
    EXPECT_EQ(4, pb.GetRecCount());
    pb.SetStatusFilter({4, 8, 9});
    pb.SetKeyNo(0);
    pb.First();
    EXPECT_EQ(10, int(k.d.Nummer));
    pb.Next();
    EXPECT_EQ(20, int(k.d.Nummer));
    EXPECT_EQ(3, pb.GetPosition()); // the copy's place in the order of adding

    pb.ByPercentage(10000);
    EXPECT_EQ(9, pb.status());
    pb.ByPercentage(5000);
    EXPECT_EQ(0, pb.status());
    EXPECT_EQ(30, int(k.d.Nummer));
    EXPECT_EQ(5000, pb.FindPercentage());

    pb.keyBuffer() = LongKey(25);
    pb.Get(5);
    EXPECT_EQ(4, pb.status());
    EXPECT_EQ(30, int(k.d.Nummer)); // the buffer keeps the previous record
    pb.Get(9);
    EXPECT_EQ(30, int(k.d.Nummer));
    pb.keyBuffer() = LongKey(25);
    pb.Get(11);
    EXPECT_EQ(20, int(k.d.Nummer));

    try {
        pb.Insert();
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(QStringLiteral("Fehlermeldung"), e.Message());
    }

    pb.SetStatusFilter({});
    EXPECT_THROW(pb.ByPercentage(10000), EMkError);
}
