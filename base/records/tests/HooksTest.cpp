// The fixed order of hooks and notifications, refusing and failing hooks, and the referential
// rules of relations.

#include "base/records/tests/RecordsFixture.h"

namespace {
// Registers a listener with the global change manager for the length of a scope. Declare it after
// the log vector: objects are destroyed in reverse order, so the listener is removed before the
// vector it writes to is gone.
struct ListenerScope {
    std::shared_ptr<TLogListener> l;
    ListenerScope(std::vector<std::string>* log) : l(std::make_shared<TLogListener>(log))
    {
        GetDBChangeMgr()->AddInterface(l, false, THooks::phNormal);
    }
    ~ListenerScope() { GetDBChangeMgr()->RemoveInterface(l); }
};
} // namespace

// The listener and the record's own hooks write into the same vector, which makes their order
// relative to each other visible. The log is cleared between operations so that each one is
// compared alone.
TEST_F(RecordsTest, HooksAndNotificationsRunInTheFixedOrder)
{
    std::vector<std::string> log;
    ListenerScope scope(&log);
    TKontoLogged k;
    k.log = &log;
    k.Set(1, QStringLiteral("Kassa"));
    k.GetPB()->Insert();
    EXPECT_EQ(log, (std::vector<std::string> {"coBeforeInsert", "BeforeInsert", "coPreInsert", "coInsert",
                                              "AfterInsert 0", "DBStateNotify 0", "coAfterInsert"}));
    log.clear();
    k.d.Saldo = 5;
    k.GetPB()->Update();
    EXPECT_EQ(log, (std::vector<std::string> {"coBeforeUpdate", "BeforeUpdate", "coPreUpdate", "coUpdate",
                                              "AfterUpdate 0", "DBStateNotify 0", "coAfterUpdate"}));
    log.clear();
    k.GetPB()->SetStatusFilter({9});
    k.GetPB()->First();
    EXPECT_EQ(log, (std::vector<std::string> {"BeforeGet", "coPreGet", "coGet", "AfterGet 0", "DBStateNotify 0",
                                              "coAfterGet"}));
    log.clear();
    k.GetPB()->Remove();
    // Remove differs from the other three operations in that no DBStateNotify is expected.
    EXPECT_EQ(log, (std::vector<std::string> {"coBeforeRemove", "BeforeRemove", "coPreRemove", "coRemove",
                                              "AfterRemove 0", "coAfterRemove"}));
}

TEST_F(RecordsTest, ARefusingHookEndsTheOperationSilently)
{
    std::vector<std::string> log;
    ListenerScope scope(&log);
    TKontoLogged k;
    k.log = &log;
    k.refuse = true;
    k.Set(1, QStringLiteral("Kassa"));
    k.GetPB()->Insert();
    // The log ends with the hook that refused. Nothing after it runs, not even coAfterInsert, so a
    // listener cannot count on an After call for each Before call.
    EXPECT_EQ(log, (std::vector<std::string> {"coBeforeInsert", "BeforeInsert"}));
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);
}

TEST_F(RecordsTest, AFailingHookAbortsTheWrite)
{
    InsertKonto(1, QStringLiteral("Kassa"), 1);
    std::vector<std::string> log;
    TKontoLogged k;
    k.log = &log;
    ASSERT_TRUE(ReadKonto(1, k));
    k.raise = true;
    k.d.Saldo = 2;
    EXPECT_THROW(k.GetPB()->Update(), Exception);
    k.Set(2, QStringLiteral("Bank"));
    EXPECT_THROW(k.GetPB()->Insert(), Exception);
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
    // Read into a second object, because k still holds the changed values in memory and would not
    // show what was stored.
    TKonto again;
    ASSERT_TRUE(ReadKonto(1, again));
    EXPECT_EQ(int64_t(again.d.Saldo), 1);
}

TEST_F(RecordsTest, AFailedUpdateWithAToleratedStatusSendsNoSuccessNotification)
{
    InsertKonto(1, QStringLiteral("Kassa"));
    InsertKonto(2, QStringLiteral("Bank"));
    TKonto k;
    ASSERT_TRUE(ReadKonto(2, k));
    std::vector<std::string> log;
    ListenerScope scope(&log);
    // With status 5 tolerated, the duplicate key does not throw; Update returns and leaves the 5
    // in fStatus.
    k.GetPB()->SetStatusFilter({5});
    k.d.Nummer = 1; // duplicate of a unique key
    k.GetPB()->Update();
    EXPECT_EQ(k.GetPB()->fStatus, 5);
    // coUpdate is missing because nothing was written, but coAfterUpdate still arrives. Only
    // coUpdate tells a listener that the write succeeded.
    EXPECT_EQ(log, (std::vector<std::string> {"coBeforeUpdate", "coPreUpdate", "coAfterUpdate"}));
}

TEST_F(RecordsTest, InsertClearsAutoIncrementFieldsSoTheEngineNumbers)
{
    const int32_t a = InsertBuchung(1, 10);
    TBuchung b;
    b.Set(1, 20);
    b.d.Id = 4711;
    b.GetPB()->Insert();
    // The preset 4711 is discarded and the row gets the next number after the previous insert.
    EXPECT_EQ(int32_t(b.d.Id), a + 1);
}

TEST_F(RecordsTest, RestrictRefusesWithTheFirstDependent)
{
    AddKontoRelation(rkNC, drRestrict);
    InsertKonto(1, QStringLiteral("Kassa"));
    InsertBuchung(1, 10);
    InsertBuchung(1, 20);
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    // With this switched off, the refusal reaches the caller as an ERIViolation with its full
    // text, instead of the row being marked as deleted.
    k.SetAllowSetGeloescht(false);
    try {
        k.GetPB()->Remove();
        FAIL();
    } catch (const ERIViolation& e) {
        // Two bookings depend on the account, but the message names just the first one found.
        EXPECT_EQ(e.Message(), QStringLiteral("Konto 1 kann nicht gelöscht werden.\r\nDieser Datensatz wird durch Buchung 1 verwendet."));
    }
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
}

TEST_F(RecordsTest, CascadeRemovesTheDependentsFirst)
{
    AddKontoRelation(rkNC, drCascade);
    InsertKonto(1, QStringLiteral("Kassa"));
    InsertKonto(2, QStringLiteral("Bank"));
    InsertBuchung(1, 10);
    InsertBuchung(1, 20);
    InsertBuchung(2, 30);
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    k.GetPB()->Remove();
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
    // Both bookings of account 1 went with it; the one left belongs to account 2.
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 1);
}

TEST_F(RecordsTest, NullifyEmptiesForeignKeysAndOptionallyTheCopies)
{
    for (TDeleteRule rule : {drNullify, drNullifyFK}) {
        SCOPED_TRACE(int(rule));
        // The framework prepares the fixture once per test, so the second rule needs its own fresh
        // start. The pair is called in this order to stay balanced with the framework's SetUp
        // before and TearDown after.
        TearDown();
        SetUp();
        AddKontoRelation(rkNC, rule);
        InsertKonto(1, QStringLiteral("Kassa"));
        const int32_t b1 = InsertBuchung(1, 10, QStringLiteral("Kassa"));
        InsertBuchung(1, 20, QStringLiteral("Kassa"));
        TKonto k;
        ASSERT_TRUE(ReadKonto(1, k));
        k.GetPB()->Remove();
        EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 2);
        TBuchung b;
        TMkPB* pb = b.GetPB();
        pb->SetStatusFilter({9});
        int n = 0;
        for (pb->First(); pb->fStatus == 0; pb->Next(), ++n) {
            // The bookings survive the removal and only lose their reference. Zero is the empty
            // value of this key.
            EXPECT_EQ(int32_t(b.d.Konto), 0);
            // drNullify also empties the copied name, while drNullifyFK leaves it standing.
            EXPECT_EQ(b.KontoName(), rule == drNullify ? QString() : QStringLiteral("Kassa"));
        }
        EXPECT_EQ(n, 2);
        EXPECT_GT(b1, 0);
    }
}

TEST_F(RecordsTest, ASelfReferenceDoesNotBlockItsOwnRemoval)
{
    // Accounts refer to a parent account through the name key: a row that names itself.
    auto* rel = new TRelate(2, QStringLiteral("Selbst"), kontoTable, kontoTable->GetIndexByNo(0), kontoTable,
                            kontoTable->GetIndexByNo(0), rkNC, drRestrict);
    dict->AddRelation(rel);
    InsertKonto(1, QStringLiteral("Kassa"));
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    // The search for dependents finds the row itself here. Counting it would make such a row
    // impossible to remove under drRestrict.
    k.GetPB()->Remove();
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);
}

TEST_F(RecordsTest, AnEmptyForeignKeyPassesOnlyOptionalRelations)
{
    struct Case {
        TRelationKind kind;
        bool fails;
    };
    // An empty reference is accepted for rkCC and rkNC and refused for rkC1, rk11 and rkN1. The
    // outcome depends on the kind alone, as the delete rule is the same throughout.
    for (const Case c : {Case {rkCC, false}, Case {rkC1, true}, Case {rk11, true}, Case {rkN1, true}, Case {rkNC, false}}) {
        SCOPED_TRACE(int(c.kind));
        TearDown();
        SetUp();
        AddKontoRelation(c.kind, drRestrict);
        TBuchung b;
        b.SetFullRI(true);
        // Konto 0 is the empty foreign key, a different case from a number that has no account.
        b.Set(0, 10);
        if (c.fails) {
            try {
                b.GetPB()->Insert();
                FAIL();
            } catch (const ERIViolation& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Der Verweis KontoBuchung von Buchung")));
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\nauf einen Datensatz in 'Konto' fehlt.")));
            }
        } else {
            b.GetPB()->Insert();
        }
        EXPECT_EQ(CountRecords(TBuchung::StaticClass()), c.fails ? 0 : 1);
    }
}

TEST_F(RecordsTest, TheEnumerationTableNeedsNoParentRow)
{
    AddKontoRelation(rkC1, drRestrict);
    // Under rkC1 an empty reference is normally refused. Declaring the parent class as the
    // enumeration table lifts that demand.
    EnumRecordClass() = TKonto::StaticClass();
    TBuchung b;
    b.SetFullRI(true);
    b.Set(0, 10);
    b.GetPB()->Insert();
    // The setting is global and would otherwise also exempt the accounts in later tests.
    EnumRecordClass() = nullptr;
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 1);
}

TEST_F(RecordsTest, AMissingParentIsNamedWithItsKey)
{
    AddKontoRelation(rkN1, drRestrict);
    TBuchung b;
    b.SetFullRI(true);
    b.Set(42, 10);
    try {
        b.GetPB()->Insert();
        FAIL();
    } catch (const ERIViolation& e) {
        // The booking is called 0 because the check comes before the insert has given it a number.
        EXPECT_EQ(e.Message(), QStringLiteral("Buchung 0 verweist mittels\r\nKonto: 42 auf einen Datensatz, der in\r\n'Konto' nicht existiert."));
    }
    // Turns the check on for all records at once: c throws without a SetFullRI call of its own. It
    // has to be switched off again for the tests that follow.
    TRecord::UnitFullRI() = true;
    TBuchung c;
    c.Set(42, 10);
    EXPECT_THROW(c.GetPB()->Insert(), ERIViolation);
    TRecord::UnitFullRI() = false;
}

TEST_F(RecordsTest, CopiedFieldsAreComparedOnlyByValidateAndCheck)
{
    AddKontoRelation(rkN1, drRestrict);
    InsertKonto(1, QStringLiteral("Kassa"));
    TBuchung b;
    b.Set(1, 10, QStringLiteral("Falsch"));
    b.SetFullRI(true);
    // Succeeds although the copied name differs from the account's, because account 1 exists and
    // inserting checks just the reference. RICheckChange also lets the difference pass.
    b.GetPB()->Insert();
    b.RICheckChange();
    try {
        b.ValidateAndCheck();
        FAIL();
    } catch (const ERIViolation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Das Datenfeld 'KontoName' in Buchung")));
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\ndem Datenfeld 'Name' in Konto 1 überein.")));
    }
}

TEST_F(RecordsTest, UpdatingAPrimaryRowCarriesItsCopiedFields)
{
    AddKontoRelation(rkNC, drRestrict);
    InsertKonto(1, QStringLiteral("Kassa"));
    for (int i = 0; i < 3; ++i)
        InsertBuchung(1, 10 * i, QStringLiteral("Kassa"));
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    StrToChar(QStringLiteral("Hauptkassa"), k.d.Name, 20);
    // The new name has to be written into the three bookings as well, since they hold a copy of
    // it.
    k.GetPB()->Update();
    TBuchung b;
    TMkPB* pb = b.GetPB();
    pb->SetStatusFilter({9});
    int n = 0;
    for (pb->First(); pb->fStatus == 0; pb->Next(), ++n)
        EXPECT_EQ(b.KontoName(), QStringLiteral("Hauptkassa"));
    EXPECT_EQ(n, 3);

    // The first dependent already carries the values: nothing is written.
    std::vector<std::string> log;
    ListenerScope scope(&log);
    k.d.Saldo = 1;
    k.GetPB()->Update();
    // The single coUpdate is the account's own write. Each rewritten booking would have added
    // another.
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("coUpdate")), 1);
}

TEST_F(RecordsTest, ARefusedRemovalMarksTheRowDeletedAndKeepsTheCallersTransaction)
{
    AddKontoRelation(rkNC, drRestrict);
    InsertKonto(1, QStringLiteral("Kassa"));
    InsertBuchung(1, 10);
    BeginTransaction();
    BeginTransaction();
    // An earlier write inside the same transaction, to show that the refused removal does not roll
    // it back.
    InsertKonto(5, QStringLiteral("früher geschrieben"));
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    // The removal is refused because of the booking, but the row is marked as deleted, and the
    // silent exception type reports this outcome.
    EXPECT_THROW(k.GetPB()->Remove(), ESilentRIViolation);
    // The caller opened two levels and will close two, so the nesting must be the same after the
    // refusal as before it.
    EXPECT_EQ(TransactionCount(), 2);
    EndTransaction();
    EndTransaction();
    TKonto again;
    ASSERT_TRUE(ReadKonto(1, again));
    EXPECT_TRUE(again.GetGeloescht());
    EXPECT_TRUE(ReadKonto(5, again)) << "the caller's earlier write is kept";

    // Already marked: the violation passes on unchanged, the transaction is reopened all the same.
    BeginTransaction();
    BeginTransaction();
    ASSERT_TRUE(ReadKonto(1, k));
    try {
        k.GetPB()->Remove();
        FAIL();
    } catch (const ESilentRIViolation&) {
        // Marking succeeds only once. On a row that is already marked the plain violation is
        // expected, so the silent type counts as a failure here.
        FAIL() << "silent again";
    } catch (const ERIViolation&) {
    }
    EXPECT_EQ(TransactionCount(), 2);
    AbortTransaction();
}
