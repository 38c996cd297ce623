// The generic replication trigger adapter in front of record classes with and without trigger.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/MirraxServicesHlp.h"

#include <cstring>

namespace {

// Checks that the adapter passes replication callbacks on to a record class that implements them
// and answers them itself for one that does not. TKontoRep writes each callback, with the row name
// it sees, into the shared g_calls, so order and data can be compared; the two big classes share
// one 500-byte layout for the byte-copy check. The tests set the record class first, then the
// current row, then call the callbacks, and look at the trigger record through HlpRecord. g_calls
// outlives a test, so a test that compares it has to clear it first.
std::vector<std::string> g_calls;

#pragma pack(push, 1)
struct BigRow {
    uint8_t Bytes[500];
};
#pragma pack(pop)

// An account class that reacts to replicated rows and refuses removals of account 0.
class TKontoRep : public TKonto, public IDBRepTrigger {
    QK_OBJECT(TKontoRep, TKonto, TRecordClassInfo)
public:
    // The comma expression logs first and then yields the answer, so a refused call is logged as
    // well.
    bool DBRepBeforeGet() override { return note("BeforeGet"), true; }
    void DBRepAfterGet(int16_t s) override { note("AfterGet " + std::to_string(s)); }
    bool DBRepBeforeUpdate() override { return note("BeforeUpdate"), true; }
    void DBRepAfterUpdate(int16_t s) override { note("AfterUpdate " + std::to_string(s)); }
    bool DBRepBeforeInsert() override { return note("BeforeInsert"), true; }
    void DBRepAfterInsert(int16_t s) override { note("AfterInsert " + std::to_string(s)); }
    // d is the trigger record's own data, so the answer follows the row copied in last: number 0
    // refuses, number 7 lets the removal go ahead.
    bool DBRepBeforeRemove() override { return note("BeforeRemove"), d.Nummer != 0; }
    void DBRepAfterRemove(int16_t s) override { note("AfterRemove " + std::to_string(s)); }

private:
    // The name is read from this record at the moment of the call, which is how the log proves
    // that the row's contents arrived here.
    void note(const std::string& what) { g_calls.push_back(Name().toStdString() + " " + what); }
};

// Answers false to each Before call, the opposite of what the adapter says for a class without
// trigger, so a false shows that this class was asked.
class TBigRep : public TLayoutRecord<BigRow>, public IDBRepTrigger {
    QK_OBJECT(TBigRep, TLayoutRecord<BigRow>, TRecordClassInfo)
public:
    TBigRep() { Init(); }
    bool DBRepBeforeGet() override { return false; }
    void DBRepAfterGet(int16_t) override { }
    bool DBRepBeforeUpdate() override { return false; }
    void DBRepAfterUpdate(int16_t) override { }
    bool DBRepBeforeInsert() override { return false; }
    void DBRepAfterInsert(int16_t) override { }
    bool DBRepBeforeRemove() override { return false; }
    void DBRepAfterRemove(int16_t) override { }
};

class TBigPlain : public TLayoutRecord<BigRow> {
    QK_OBJECT(TBigPlain, TLayoutRecord<BigRow>, TRecordClassInfo)
public:
    TBigPlain() { Init(); }
};

TTableInfo tiBig {QStringLiteral("Big"), {}, nullptr};

} // namespace

QK_DEFINE_CLASS(TKontoRep, "MirraxServicesTest")
QK_DEFINE_CLASS_EX(TBigRep, "MirraxServicesTest", [](auto& m) {
    m.SetTableInfo(&tiBig);
    m.SetRowSize(sizeof(BigRow));
})
QK_DEFINE_CLASS_EX(TBigPlain, "MirraxServicesTest", [](auto& m) {
    m.SetTableInfo(&tiBig);
    m.SetRowSize(sizeof(BigRow));
})

TEST_F(RecordsTest, ReplicationTriggerReachesOnlyImplementingClasses)
{
    g_calls.clear();
    TGenDBRepServiceTriggerRec adapter;
    IDBRepTriggerRec& rep = adapter;

    // A class without trigger: every operation goes ahead, no trigger record is made.
    adapter.SetrecordClass(TKonto::StaticClass());
    EXPECT_FALSE(adapter.Implemented());
    TKonto row;
    row.Set(0, QStringLiteral("Kasse"));
    rep.SetCurrRecord(&row);
    EXPECT_EQ(&row, rep.GetCurrRecord());
    EXPECT_TRUE(rep.DBRepBeforeGet() && rep.DBRepBeforeInsert() && rep.DBRepBeforeUpdate() && rep.DBRepBeforeRemove());
    rep.DBRepAfterRemove(0);
    EXPECT_EQ(nullptr, adapter.HlpRecord());
    EXPECT_TRUE(g_calls.empty());

    // An implementing class sees a copy of the row.
    adapter.SetrecordClass(TKontoRep::StaticClass());
    ASSERT_TRUE(adapter.Implemented());
    TRecord* first = adapter.HlpRecord();
    ASSERT_NE(nullptr, first);
    rep.SetCurrRecord(&row);
    EXPECT_FALSE(rep.DBRepBeforeRemove());
    row.Set(7, QStringLiteral("Bank"));
    // The changed row is handed over again, since SetCurrRecord is where its bytes reach the
    // trigger record.
    rep.SetCurrRecord(&row);
    EXPECT_TRUE(rep.DBRepBeforeRemove());
    rep.DBRepAfterRemove(0);
    EXPECT_TRUE(rep.DBRepBeforeInsert());
    rep.DBRepAfterInsert(5);
    EXPECT_EQ((std::vector<std::string> {"Kasse BeforeRemove", "Bank BeforeRemove", "Bank AfterRemove 0",
                                         "Bank BeforeInsert", "Bank AfterInsert 5"}),
              g_calls);
    EXPECT_NE(static_cast<TRecord*>(&row), adapter.HlpRecord()); // a copy, not the row itself

    // Setting the same class again keeps the trigger record; another class replaces it.
    adapter.SetrecordClass(TKontoRep::StaticClass());
    EXPECT_EQ(first, adapter.HlpRecord());
    adapter.SetrecordClass(TBigRep::StaticClass());
    ASSERT_NE(nullptr, adapter.HlpRecord());
    // The class is compared and not the address: an allocator may hand out the same address again,
    // so an address would prove no replacement.
    EXPECT_EQ(TBigRep::StaticClass(), adapter.HlpRecord()->ClassType());
    adapter.SetrecordClass(TKontoRep::StaticClass());
    EXPECT_EQ(TKontoRep::StaticClass(), adapter.HlpRecord()->ClassType());
    adapter.SetrecordClass(nullptr);
    EXPECT_FALSE(adapter.Implemented());
    EXPECT_TRUE(rep.DBRepBeforeRemove());
}

TEST(ReplicationTrigger, RowBytesAreCopiedWithTheirLength)
{
    TGenDBRepServiceTriggerRec adapter;
    adapter.SetrecordClass(TBigRep::StaticClass());
    TBigPlain row;
    // The value is cut to 8 bits, so byte 86 holds 258 - 256 = 2. Any 256 neighbouring bytes all
    // differ, which makes a short or slightly shifted copy visible.
    for (int i = 0; i < 500; ++i)
        row.d.Bytes[i] = uint8_t(i * 3);
    adapter.SetCurrRecord(&row);
    TRecord* hlp = adapter.HlpRecord();
    ASSERT_NE(nullptr, hlp);
    EXPECT_EQ(500, hlp->recLen());
    EXPECT_EQ(0, std::memcmp(row.GetDataPtr(), hlp->GetDataPtr(), 500));
    EXPECT_FALSE(adapter.DBRepBeforeUpdate()); // the class's own answer

    // A row longer than the trigger class's layout is refused, not copied past its end.
    TKonto small;
    // The length alone, raised to 400, has to cause the refusal, and the exception is expected
    // from SetCurrRecord itself.
    small.SetRecLen(400);
    adapter.SetrecordClass(TKontoRep::StaticClass());
    EXPECT_THROW(adapter.SetCurrRecord(&small), EAssertionFailed);
}
