// Record lists for list views: read from a start key, filled up to a limit, with positions and
// an aggregation callback.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/SSMkAccRecordSet.h"

#include <climits>

namespace {
std::vector<int32_t> numbers(const TRecordList& list)
{
    std::vector<int32_t> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(int32_t(static_cast<TKonto*>(list.Get(i))->d.Nummer));
    return out;
}
} // namespace

class CreateListTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        for (int nr = 1; nr <= 10; ++nr)
            InsertKonto(nr, QStringLiteral("K%1").arg(nr));
        ownPtr = std::make_unique<TKonto>();
    }
    void TearDown() override
    {
        ownPtr.reset(); // before the dictionary goes
        RecordsTest::TearDown();
    }
    std::unique_ptr<TRecordList> From(int32_t key, int maxRecs, int& startIndex, TIntList* percents = nullptr,
                                      bool fill = false, const TAggregateEvent& agg = {})
    {
        TMkPB* pb = ownPtr->GetPB();
        pb->SetKeyNo(0);
        pb->keyBuffer() = LongKey(key);
        return CreateList(pb, maxRecs, startIndex, percents, fill, agg);
    }
    std::unique_ptr<TKonto> ownPtr;
};

TEST_F(CreateListTest, ReadsForwardAndBackwardFromTheKey)
{
    TKonto& own = *ownPtr;
    own.Set(99, QStringLiteral("Eigen"));
    int start = -5;
    TIntList percents;
    auto list = From(4, 3, start, &percents);
    EXPECT_EQ((std::vector<int32_t> {4, 5, 6}), numbers(*list));
    EXPECT_EQ(0, start);
    ASSERT_EQ(3, percents.Count());
    EXPECT_LT(percents[0], percents[1]);
    EXPECT_LT(percents[1], percents[2]);
    EXPECT_EQ(&own, own.GetPB()->Data()); // the block has its own record back, unchanged
    EXPECT_EQ(99, int32_t(own.d.Nummer));
    EXPECT_EQ(nullptr, list->Get(0)->OwnerPB()); // listed records are detached
    EXPECT_EQ(own.GetDictionary(), list->Get(0)->GetDictionary());

    EXPECT_EQ((std::vector<int32_t> {5, 4, 3}), numbers(*From(5, -3, start)));
    EXPECT_EQ((std::vector<int32_t> {3, 2, 1}), numbers(*From(3, -INT_MAX, start)));
    EXPECT_EQ((std::vector<int32_t> {7, 8, 9, 10}), numbers(*From(7, INT_MAX, start)));
    EXPECT_TRUE(From(11, 3, start)->IsEmpty());
    EXPECT_EQ(-1, start);
    EXPECT_EQ(nullptr, own.GetPB()->StatusFilter()); // the tolerated end of file was only for the list
}

TEST_F(CreateListTest, FillsUpFromTheOtherSide)
{
    int start = 0;
    TIntList percents;
    // Started two records before the end: three records before the start fill the list up.
    auto list = From(9, 5, start, &percents, true);
    EXPECT_EQ((std::vector<int32_t> {6, 7, 8, 9, 10}), numbers(*list));
    EXPECT_EQ(3, start);
    ASSERT_EQ(5, percents.Count());
    EXPECT_LT(percents[0], percents[4]);

    // Nothing at or after the key: the records before it, the start on the last of them.
    EXPECT_EQ((std::vector<int32_t> {7, 8, 9, 10}), numbers(*From(11, 4, start, nullptr, true)));
    EXPECT_EQ(3, start);

    // Backward from the second record: filled up with the records after the start.
    EXPECT_EQ((std::vector<int32_t> {4, 3, 2, 1}), numbers(*From(2, -4, start, nullptr, true)));
    EXPECT_EQ(2, start);

    // A limit the table cannot fill: every record, and no third pass.
    EXPECT_EQ(10, From(5, 20, start, nullptr, true)->Count());
    EXPECT_EQ(4, start);
}

TEST_F(CreateListTest, AggregationDecidesWhatIsListed)
{
    int start = 0;
    std::vector<std::pair<int32_t, int32_t>> calls;
    auto evenOnly = [&](TRecord* self, TRecord* next, bool& displayIf) {
        const int32_t n = static_cast<TKonto*>(self)->d.Nummer;
        calls.push_back({n, next ? int32_t(static_cast<TKonto*>(next)->d.Nummer) : -1});
        displayIf = n % 2 == 0;
    };
    auto list = From(6, INT_MAX, start, nullptr, false, evenOnly);
    EXPECT_EQ((std::vector<int32_t> {6, 8, 10}), numbers(*list));
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>> {{6, 7}, {7, 8}, {8, 9}, {9, 10}, {10, -1}}), calls);

    // A failing callback frees what was read and leaves the block as it was.
    TKonto& own = *ownPtr;
    TIntList percents;
    auto failing = [&](TRecord* self, TRecord*, bool&) {
        if (static_cast<TKonto*>(self)->d.Nummer == 3)
            throw Exception(QStringLiteral("Abbruch"));
    };
    EXPECT_THROW(From(1, 5, start, &percents, false, failing), Exception);
    EXPECT_EQ(0, percents.Count());
    EXPECT_EQ(&own, own.GetPB()->Data());
}
