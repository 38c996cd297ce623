// Key-range and expression filters deliver exactly the records a reference scan selects.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/Filters.h"

#include <QtCore/QBuffer>

namespace {
// The 3000 rows carry Id i and Konto i % 50, so each Konto from 0 to 49 has 60 rows. Reference
// rebuilds the same two values in memory and has to change together with SetUp.
class FilterTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        BeginTransaction();
        for (int i = 1; i <= 3000; ++i)
            InsertBuchung(i % 50, i);
        EndTransaction();
    }
    std::vector<int32_t> Walk(TFilter* filter, int8_t keyNo)
    {
        std::vector<int32_t> ids;
        TBuchung b;
        TMkPB* pb = b.GetPB();
        // The loop below ends on a non-zero status, so the status that ends a walk has to be
        // tolerated here.
        pb->SetStatusFilter({9});
        pb->SetKeyNo(keyNo);
        pb->SetFilter(filter);
        for (pb->First(); pb->status() == 0; pb->Next())
            ids.push_back(int32_t(b.d.Id));
        pb->SetFilter(nullptr);
        // Rows arrive in the order of the chosen index, while Reference lists ids ascending;
        // without the sort equal sets could compare unequal.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    std::vector<int32_t> Reference(const std::function<bool(const BuchungRow&)>& pass)
    {
        std::vector<int32_t> ids;
        for (int i = 1; i <= 3000; ++i) {
            BuchungRow r {};
            r.Id = i;
            r.Konto = i % 50;
            if (pass(r))
                ids.push_back(i);
        }
        return ids;
    }
};

} // namespace

TEST_F(FilterTest, KeyRangesSelectExactlyTheirRecords)
{
    TKeyFilter range(LongKey(10), LongKey(12));
    EXPECT_EQ(Reference([](const BuchungRow& r) { return r.Konto >= 10 && r.Konto <= 12; }), Walk(&range, 1));
    TKeyFilter one(LongKey(7), LongKey(7));
    EXPECT_EQ(Reference([](const BuchungRow& r) { return r.Konto == 7; }), Walk(&one, 1));
    // Two empty buffers mean no range at all, so all rows pass.
    TKeyFilter empty(TKeyBuffer {}, TKeyBuffer {});
    EXPECT_EQ(3000u, Walk(&empty, 1).size());
    // An empty end beside a set start is not read as open-ended: this filter selects nothing.
    TKeyFilter noEnd(LongKey(7), TKeyBuffer {});
    EXPECT_TRUE(Walk(&noEnd, 1).empty());
}

TEST_F(FilterTest, ExpressionsReachTheRecordThroughItsTableName)
{
    std::vector<int32_t> expected;
    for (int nr = 1; nr <= 300; ++nr) {
        TKonto k;
        k.Set(nr, QStringLiteral("K%1").arg(nr));
        k.SetGeloescht(nr % 3 == 0);
        k.GetPB()->Insert();
        if (nr % 3 == 0)
            expected.push_back(nr);
    }
    // The numbers are not sorted here, so the comparison also requires the walk to deliver Nummer
    // ascending.
    auto walk = [](TFilter* f) {
        std::vector<int32_t> nrs;
        TKonto k;
        TMkPB* pb = k.GetPB();
        pb->SetStatusFilter({9});
        pb->SetFilter(f);
        for (pb->First(); pb->status() == 0; pb->Next())
            nrs.push_back(int32_t(k.d.Nummer));
        pb->SetFilter(nullptr);
        return nrs;
    };
    TExpressionFilter ex(QStringLiteral("Konto.Geloescht"));
    EXPECT_EQ(expected, walk(&ex));
    TExpressionFilter all;
    EXPECT_EQ(300u, walk(&all).size());

    QBuffer buf;
    buf.open(QIODevice::ReadWrite);
    ex.WriteData(buf);
    // Writing leaves the position behind the data; ReadData needs it back at the start.
    buf.seek(0);
    TExpressionFilter back;
    back.ReadData(buf);
    EXPECT_EQ(ex.expression, back.expression);
    TKeyFilter kf(TKeyBuffer {}, TKeyBuffer {});
    EXPECT_THROW(back.Assign(&kf), EAssertionFailed);
}
