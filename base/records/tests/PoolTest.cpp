// The pool of open files: lending, returning, retrying, closing and statistics.

#include "base/records/tests/RecordsFixture.h"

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

TEST_F(RecordsTest, ClosingAnEntryAbortsTheWholeTransaction)
{
    TKonto k;
    k.GetPB();
    BeginTransaction();
    BeginTransaction();
    BeginTransaction();
    k.Set(7, QStringLiteral("weg"));
    k.GetPB()->Insert();
    PPosBlkInfo slot = k.GetPB()->fPB;
    k.OwnerPB()->fPB = nullptr;
    k.FreePrivatePB();
    dict->PBPool().ClosePB(slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);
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
