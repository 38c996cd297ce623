// Iterators over lists and position blocks, and the positioning of one-to-many relations.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/Filters.h"
#include "base/records/Iterator.h"
#include "base/records/RCBUtils.h"
#include "base/records/SSMkAccKeys.h"

namespace {

std::vector<int32_t> visitNumbers(TOrderedIterator& it, bool back)
{
    std::vector<int32_t> seen;
    auto collect = [&](void* item) {
        seen.push_back(int32_t(static_cast<TKonto*>(item)->d.Nummer));
        return true;
    };
    if (back)
        it.ForEachBack(collect);
    else
        it.ForEachForward(collect);
    return seen;
}

// Accepts accounts with even numbers.
class TEvenFilter : public TFilter {
public:
    bool GetIsEmpty() override { return false; }
    bool Filter(TRecord* instance) override { return static_cast<TKonto*>(instance)->d.Nummer % 2 == 0; }
    void Clear() override { }
    void ReadData(QIODevice&) override { }
    void WriteData(QIODevice&) override { }
};

} // namespace

TEST(ListIterator, SkipsEmptyEntriesAndStopsWhenTheCallbackSaysSo)
{
    int a = 1, b = 2, c = 3;
    std::vector<void*> list {&a, nullptr, &b, &c, nullptr};
    TListIterator it(&list);
    EXPECT_EQ(nullptr, it.item());
    std::vector<int> seen;
    it.ForEachForward([&](void* p) {
        seen.push_back(*static_cast<int*>(p));
        return true;
    });
    EXPECT_EQ((std::vector<int> {1, 2, 3}), seen);
    EXPECT_EQ(nullptr, it.item());
    EXPECT_THROW(it.GoToNext(), EAssertionFailed); // already after the last

    seen.clear();
    it.ForEachBack([&](void* p) {
        seen.push_back(*static_cast<int*>(p));
        return true;
    });
    EXPECT_EQ((std::vector<int> {3, 2, 1}), seen);
    EXPECT_THROW(it.GoToPrev(), EAssertionFailed);

    int calls = 0;
    it.ForEach([&](void*) { return ++calls < 2; });
    EXPECT_EQ(2, calls);
    EXPECT_EQ(&b, it.item()); // the visit stopped on the second item

    std::vector<void*> empty;
    TListIterator none(&empty);
    none.GoToFirst();
    EXPECT_EQ(nullptr, none.item());
    EXPECT_THROW(TListIterator(nullptr), EAssertionFailed);
}

TEST_F(RecordsTest, PositionBlockIteratorWalksTheKeyBothWays)
{
    TKonto k;
    std::unique_ptr<TMkPbIterator> it(TMkPbIterator::CreateForRec(&k));
    it->GoToFirst();
    EXPECT_EQ(nullptr, it->item()); // an empty table
    for (int nr : {30, 10, 20, 40})
        InsertKonto(nr, QStringLiteral("K%1").arg(nr));
    EXPECT_EQ((std::vector<int32_t> {10, 20, 30, 40}), visitNumbers(*it, false));
    EXPECT_EQ(nullptr, it->item());
    it->GoToNext(); // stays after the last row
    EXPECT_EQ(nullptr, it->item());
    EXPECT_EQ((std::vector<int32_t> {40, 30, 20, 10}), visitNumbers(*it, true));
    EXPECT_EQ(nullptr, k.GetPB()->StatusFilter()); // the block's tolerated statuses are left as they were

    // By the name key, and stopping early.
    k.GetPB()->SetKeyNo(1);
    int visited = 0;
    it->ForEach([&](void* item) {
        EXPECT_EQ(&k, item);
        return ++visited < 3;
    });
    EXPECT_EQ(3, visited);
    EXPECT_EQ(30, int64_t(k.d.Nummer));

    TMkPbFiltered even(k.GetPB(), nullptr);
    k.GetPB()->SetKeyNo(0);
    EXPECT_EQ(4u, visitNumbers(even, false).size()); // no filter: every row
    TEvenFilter f;
    even.SetFilter(&f);
    InsertKonto(45, QStringLiteral("K45"));
    EXPECT_EQ((std::vector<int32_t> {10, 20, 30, 40}), visitNumbers(even, false));
    EXPECT_EQ((std::vector<int32_t> {40, 30, 20, 10}), visitNumbers(even, true));
    EXPECT_THROW(TMkPbIterator(nullptr), EAssertionFailed);
}

TEST_F(RecordsTest, MultiRelHlpPositionsOnTheFirstRelatedRow)
{
    InsertKonto(10, QStringLiteral("Kasse"));
    InsertKonto(20, QStringLiteral("Bank"));
    for (int64_t b : {5, 6, 7})
        InsertBuchung(10, b);
    InsertBuchung(20, 8);
    InsertBuchung(30, 9);

    TBuchung owner;
    TRecord* rec = &owner;
    TMkPB* pb = owner.GetPB();
    pb->SetKeyNo(1);
    pb->keyBuffer() = LongKey(10);
    // A value filter on the block gives way to a key filter.
    pb->OwnFilter(new TExpressionFilter(QStringLiteral("1")));
    MultiRelHlp(rec);
    ASSERT_EQ(&owner, rec);
    auto* kf = dynamic_cast<TKeyFilter*>(pb->fFilter);
    ASSERT_NE(nullptr, kf);
    std::vector<int64_t> amounts;
    while (pb->status() == 0) {
        amounts.push_back(int64_t(owner.d.Betrag));
        pb->Next();
    }
    EXPECT_EQ((std::vector<int64_t> {5, 6, 7}), amounts);
    EXPECT_EQ(9, pb->status());

    // A block that has a key filter keeps that filter with new bounds.
    pb->keyBuffer() = LongKey(20);
    MultiRelHlp(rec);
    ASSERT_EQ(&owner, rec);
    EXPECT_EQ(kf, pb->fFilter);
    EXPECT_EQ(8, int64_t(owner.d.Betrag));

    // Between a key and an end key.
    pb->keyBuffer() = LongKey(15);
    AltMultiRelHlp(rec, LongKey(30));
    ASSERT_EQ(&owner, rec);
    EXPECT_EQ(20, int64_t(owner.d.Konto));
    pb->Next();
    EXPECT_EQ(30, int64_t(owner.d.Konto));
    pb->Next();
    EXPECT_EQ(9, pb->status());

    // No related rows: the reference becomes none and the block tolerates 4 and 9.
    pb->keyBuffer() = LongKey(99);
    MultiRelHlp(rec);
    EXPECT_EQ(nullptr, rec);
    EXPECT_TRUE(pb->StatusFilter()->IsIn(4));
    EXPECT_TRUE(pb->StatusFilter()->IsIn(9));
}
