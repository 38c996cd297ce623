// A first road through the layer: insert, read by key, step, update, remove.

#include "base/records/tests/RecordsFixture.h"

TEST_F(RecordsTest, InsertReadStepUpdateRemove)
{
    InsertKonto(1000, QStringLiteral("Kassa"));
    InsertKonto(2000, QStringLiteral("Bank"));
    InsertKonto(1500, QStringLiteral("Forderungen"));

    TKonto k;
    ASSERT_TRUE(ReadKonto(1500, k));
    EXPECT_EQ(k.Name(), QStringLiteral("Forderungen"));
    EXPECT_FALSE(ReadKonto(1600, k));
    EXPECT_EQ(k.GetPB()->fStatus, 4);

    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({9});
    pb->First();
    std::vector<int32_t> order;
    while (pb->fStatus == 0) {
        order.push_back(int32_t(k.d.Nummer));
        pb->Next();
    }
    EXPECT_EQ(order, (std::vector<int32_t> {1000, 1500, 2000}));

    ASSERT_TRUE(ReadKonto(2000, k));
    k.d.Saldo = 123;
    k.GetPB()->Update();
    TKonto again;
    ASSERT_TRUE(ReadKonto(2000, again));
    EXPECT_EQ(int64_t(again.d.Saldo), 123);

    again.GetPB()->Remove();
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 2);
}
