// Nested transactions and snapshots, the abort that restores records, serialized transactions,
// file creation, engine version and the reorganisation hook.

#include "base/records/tests/RecordsFixture.h"

#include "base/records/InnereTransaktion.h"
#include "base/records/MkDBAPIW.h"
#include "platform/WaitIndicator.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

TEST_F(RecordsTest, NestedTransactionsMakeOneEngineTransaction)
{
    TMkDBEngine* e = MkDBEngine();
    // The counters belong to the engine object and may already be above zero, so the test compares
    // differences.
    const uint32_t begins = e->fEngineBegins;
    const uint32_t ends = e->fEngineEnds;
    const int id = GetSnapshotID();
    BeginTransaction();
    BeginTransaction();
    BeginTransaction();
    EXPECT_EQ(TransactionCount(), 3);
    EXPECT_TRUE(SnapshotActive());
    InsertKonto(1, QStringLiteral("A"));
    EndTransaction();
    EndTransaction();
    EXPECT_TRUE(TransactionActive());
    EndTransaction();
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(e->fEngineBegins, begins + 1);
    EXPECT_EQ(e->fEngineEnds, ends + 1);
    // The id moves once when the outermost level opens and once when it closes. The two inner
    // levels add nothing, hence id + 2 and not id + 6.
    EXPECT_EQ(GetSnapshotID(), id + 2);
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
}

TEST_F(RecordsTest, AbortAtAnyDepthRollsBackEverythingInEveryFile)
{
    InsertKonto(1, QStringLiteral("bleibt"));
    TMkDBEngine* e = MkDBEngine();
    const uint32_t aborts = e->fEngineAborts;
    BeginTransaction();
    BeginTransaction();
    InsertKonto(2, QStringLiteral("weg"));
    InsertBuchung(2, 100);
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    k.d.Saldo = 99;
    k.GetPB()->Update();
    // One abort at depth 2 drops both levels at once. It takes back the two inserts and the
    // update, which lie in two different files.
    AbortTransaction();
    EXPECT_EQ(TransactionCount(), 0);
    EXPECT_EQ(e->fEngineAborts, aborts + 1);
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 0);
    TKonto again;
    ASSERT_TRUE(ReadKonto(1, again));
    EXPECT_EQ(int64_t(again.d.Saldo), 0);
}

// An inner part (an import inside a correction step) that gives up must neither take the
// caller's level along while the caller goes on, nor let the caller commit half of the work.
class InnerAbortTest : public RecordsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InnerAbortTest, AnInnerPartsAbortEndsItsOwnLevelOnly)
{
    // The parameter decides the outcome. If the inner part wrote nothing, its abort is harmless
    // and the caller can commit; if it wrote, the engine transaction holds work that can't be
    // taken back separately, so the caller's end must fail.
    const bool innenGeschrieben = GetParam();
    InsertKonto(1, QStringLiteral("Kassa"));
    TMkDBEngine* e = MkDBEngine();
    const uint32_t aborts = e->fEngineAborts;
    const uint32_t ends = e->fEngineEnds;
    BeginTransaction();
    InsertKonto(2, QStringLiteral("außen"));
    {
        // The object is made while one level is open, and that level is the floor for aborts
        // inside this block. Two begins raise the count to 3 and the two aborts bring it back to
        // 1, without an engine abort.
        TInnererTeil teil;
        BeginTransaction();
        BeginTransaction();
        TKonto k;
        // This read happens in both variants, so the insert below is what makes the inner part
        // count as having written.
        ASSERT_TRUE(ReadKonto(1, k));
        if (innenGeschrieben)
            InsertBuchung(1, 500);
        AbortTransaction();
        AbortTransaction();
    }
    // The caller's level is still open and goes on writing inside the same transaction.
    EXPECT_EQ(TransactionCount(), 1);
    EXPECT_EQ(e->fEngineAborts, aborts);
    // The mark is set by the abort and outlives the block, because the caller's EndTransaction has
    // to see it later.
    EXPECT_EQ(InnererTeilAbgebrochen(), innenGeschrieben);
    InsertKonto(3, QStringLiteral("danach"));
    if (innenGeschrieben) {
        try {
            EndTransaction();
            ADD_FAILURE() << "the end committed a transaction whose inner part was aborted after writing";
        } catch (const Exception& ex) {
            EXPECT_EQ(ex.Message(), QStringLiteral("Die Änderungen wurden nicht gespeichert, weil ein innerer Teil der "
                                                    "Transaktion abgebrochen wurde."));
        }
        // The failed end has taken everything back.
        EXPECT_EQ(TransactionCount(), 0);
        // The refused end is carried out as an engine abort: the end counter stays put and the
        // abort counter rises by one. Accounts 2 and 3, written by the caller itself, go with it,
        // and account 1 from before the transaction remains.
        EXPECT_EQ(e->fEngineEnds, ends);
        EXPECT_EQ(e->fEngineAborts, aborts + 1);
        EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
        EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 0);
    } else {
        EndTransaction();
        EXPECT_EQ(e->fEngineEnds, ends + 1);
        EXPECT_EQ(CountRecords(TKonto::StaticClass()), 3);
    }
    EXPECT_EQ(TransactionCount(), 0);
    // The mark must be gone once the count is back at zero, otherwise the next transaction could
    // not commit.
    EXPECT_FALSE(InnererTeilAbgebrochen());
    // The next transaction starts clean: it commits.
    BeginTransaction();
    InsertBuchung(1, 7);
    EndTransaction();
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 1);
}

// The last argument names the two instances, so a failing run shows the variant instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Records, InnerAbortTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "AfterAWrite" : "WithoutWrites"; });

TEST_F(RecordsTest, AnInnerPartMadeOutsideATransactionOrAbortingAllStillTakesBackEverything)
{
    InsertKonto(1, QStringLiteral("bleibt"));
    {
        // Made outside a transaction there is no caller's level to keep.
        TInnererTeil teil;
        BeginTransaction();
        BeginTransaction();
        InsertKonto(2, QStringLiteral("weg"));
        // The object was made at level zero, so this single abort clears both levels, as it would
        // without the object.
        AbortTransaction();
        EXPECT_EQ(TransactionCount(), 0);
    }
    BeginTransaction();
    InsertKonto(3, QStringLiteral("weg"));
    {
        TInnererTeil teil;
        BeginTransaction();
        InsertBuchung(1, 100);
        // Unlike AbortTransaction, this call does not stop at the caller's level: account 3,
        // written before the inner part began, is lost too. The inner part's object is destroyed
        // afterwards, when no level is open any more.
        AbortAnyTransaction();
        EXPECT_EQ(TransactionCount(), 0);
    }
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 1);
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 0);
    // A later transaction knows nothing of the levels taken back.
    EXPECT_FALSE(InnererTeilAbgebrochen());
    BeginTransaction();
    InsertKonto(4, QStringLiteral("neu"));
    EndTransaction();
    // Account 1 from the start and account 4 are left; 2 and 3 were taken back.
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 2);
}

TEST_F(RecordsTest, AnExceptionInsideATransactionLeavesNoPartialWrite)
{
    InsertKonto(1, QStringLiteral("Kassa"));
    // The failing insert comes last on purpose: by then a booking has been inserted and a balance
    // updated, so a partial write would show in the checks below.
    auto post = [&] {
        BeginTransaction();
        try {
            InsertBuchung(1, 500);
            TKonto k;
            ReadKonto(1, k);
            k.d.Saldo = 500;
            k.GetPB()->Update();
            InsertKonto(1, QStringLiteral("doppelt")); // status 5, not tolerated
            EndTransaction();
        } catch (...) {
            AbortAnyTransaction();
            // Rethrowing after the abort hands the original error to the caller, with the
            // transaction already closed.
            throw;
        }
    };
    EXPECT_THROW(post(), EMkError);
    EXPECT_EQ(CountRecords(TBuchung::StaticClass()), 0);
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    EXPECT_EQ(int64_t(k.d.Saldo), 0);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(RecordsTest, AbortRestoresTheRegisteredStateOfUpdatedRecords)
{
    InsertKonto(1, QStringLiteral("Kassa"), 10);
    TKontoLogged k;
    KontoRow lastRead {};
    // The record keeps the address and size of this buffer, and an abort copies the old bytes back
    // into it. The buffer must therefore stay alive while the record can take part in a
    // transaction.
    k.RegisterLastState(&lastRead, sizeof lastRead);
    ASSERT_TRUE(ReadKonto(1, k));
    // The user of the record keeps the buffer in step with what was last read or written; here it
    // starts with balance 10.
    lastRead = k.d;
    BeginTransaction();
    BeginTransaction();
    k.d.Saldo = 20;
    k.GetPB()->Update();
    lastRead = k.d;
    // The index is the record's slot in FUpdatedRecords. The second update finds it set and adds
    // no further slot, so the list still has one entry after both updates.
    EXPECT_EQ(k.FUpdatedRecordIndex, 0);
    k.d.Saldo = 30;
    k.GetPB()->Update();
    lastRead = k.d;
    EXPECT_EQ(MkDBEngine()->FUpdatedRecords.size(), 1u);
    AbortTransaction();
    // The balance went from 10 to 20 to 30, and the abort restores 10: what counts is the state
    // before the first update in the transaction, not the one before the last.
    EXPECT_EQ(int64_t(lastRead.Saldo), 10);
    // -1 means the record is in no slot, so a later transaction registers it anew.
    EXPECT_EQ(k.FUpdatedRecordIndex, -1);
    EXPECT_TRUE(MkDBEngine()->FUpdatedRecords.empty());

    // A record destroyed inside the transaction leaves an empty slot, not a dangling one.
    BeginTransaction();
    {
        TKontoLogged gone;
        KontoRow state {};
        gone.RegisterLastState(&state, sizeof state);
        ASSERT_TRUE(ReadKonto(1, gone));
        gone.GetPB()->Update();
        EXPECT_EQ(MkDBEngine()->FUpdatedRecords.size(), 1u);
    }
    // The slot is set to null and not erased, which keeps the indexes held by other records valid.
    // The abort below has to skip such a slot.
    EXPECT_EQ(MkDBEngine()->FUpdatedRecords[0], nullptr);
    AbortTransaction();
}

TEST_F(RecordsTest, EndAndAbortWithoutTransactionAreAssertions)
{
    try {
        EndTransaction();
        FAIL();
    } catch (const EAssertionFailed& e) {
        // The message carries the counter's value, so the text is exact only when no level is
        // open.
        EXPECT_EQ(e.Message(), QStringLiteral("SSMkAcc.TMkDBEngine.EndTransaction\r\nfTransactionCnt : 0"));
    }
    EXPECT_THROW(AbortTransaction(), EAssertionFailed);
    EXPECT_THROW(EndSnapshot(), EAssertionFailed);
    EXPECT_THROW(AbortSnapshot(), EAssertionFailed);
}

TEST_F(RecordsTest, SnapshotsChangeTheIdOnlyAtTheOuterBoundaries)
{
    const int id = GetSnapshotID();
    EXPECT_FALSE(SnapshotActive());
    BeginSnapshot();
    BeginSnapshot();
    EXPECT_TRUE(SnapshotActive());
    EXPECT_EQ(GetSnapshotID(), id + 1);
    EndSnapshot();
    // The inner end leaves the id alone; the outer one moves it to id + 2.
    EXPECT_EQ(GetSnapshotID(), id + 1);
    EndSnapshot();
    EXPECT_EQ(GetSnapshotID(), id + 2);

    BeginSnapshot();
    BeginTransaction();
    // The snapshot gives id + 3, and the first transaction level inside it gives id + 4, although
    // a snapshot was already active. Ending the snapshot changes nothing while the transaction
    // keeps reading active; the transaction's end then gives id + 5.
    EXPECT_EQ(GetSnapshotID(), id + 4);
    EndSnapshot();
    EXPECT_EQ(GetSnapshotID(), id + 4);
    EndTransaction();
    EXPECT_EQ(GetSnapshotID(), id + 5);

    BeginSnapshot();
    BeginSnapshot();
    // As with transactions, one abort drops both levels. The outer begin gave id + 6 and the abort
    // gives id + 7.
    AbortSnapshot();
    EXPECT_FALSE(SnapshotActive());
    EXPECT_EQ(GetSnapshotID(), id + 7);
}

TEST_F(RecordsTest, EngineErrorsCarryTheirContext)
{
    InsertKonto(1, QStringLiteral("A"));
    TKonto k;
    k.GetPB()->fKeyNo = 0;
    // No account 77 exists, so the read by key fails with status 4, which is not tolerated here.
    AddLongintKeySegment(*k.GetPB()->fKeyBuffer, 77);
    try {
        k.GetPB()->Curr();
        FAIL();
    } catch (const EMkError& e) {
        const TMkContext* c = e.Context();
        EXPECT_EQ(c->fStatus, 4);
        EXPECT_EQ(c->fOp, 5);
        EXPECT_EQ(c->fTableName, QStringLiteral("Konto"));
        EXPECT_EQ(c->fTable, kontoTable);
        EXPECT_EQ(c->fDictionary, dict);
        EXPECT_EQ(c->fKeyNo, 0);
        EXPECT_EQ(c->fKeyBuffer.len, 255);
        // The context holds the key that was searched for: the first byte of the stored number is
        // 77.
        EXPECT_EQ(c->fKeyBuffer.key[0], 77);
        EXPECT_EQ(c->fFileName, dict->fLocation + QStringLiteral("Konto.dat"));
        EXPECT_TRUE(c->fExtendedInfo.isEmpty());
    }
}

TEST_F(RecordsTest, CreateFileReportsStatusesInsteadOfRaising)
{
    TFileSpec spec {};
    spec.RecordLen = 10;
    spec.PageSize = 4096;
    spec.Indices = 1;
    spec.KeyBuff[0].KeyPos = 1;
    spec.KeyBuff[0].KeyLen = 4;
    spec.KeyBuff[0].KeyFlags = 0x100;
    spec.KeyBuff[0].KeyType = 1;
    // Konto.dat exists already, and that comes back as status 59. The same spec under a new name
    // gives 0, while an empty name is treated as a programming error and raises.
    EXPECT_EQ(CreateFile(dict->fLocation + QStringLiteral("Konto.dat"), spec, -1), 59);
    EXPECT_EQ(CreateFile(dict->fLocation + QStringLiteral("Neu.dat"), spec, -1), 0);
    EXPECT_THROW(CreateFile(QString(), spec, -1), EAssertionFailed);
}

TEST(EngineObject, VersionAndPlatformTexts)
{
    int16_t v = 0, r = 0;
    char os = 0;
    Version(v, r, os);
    EXPECT_GT(v, 0);
    EXPECT_EQ(VersionOSToString('T'), QStringLiteral("(T): 64- oder 32-bit Windows server engine"));
    EXPECT_EQ(VersionOSToString('U'), QStringLiteral("(U): Linux server using PAM or BTPASSWD authentication"));
    EXPECT_EQ(VersionOSToString('Z'), QStringLiteral("(Z): Unknown"));
    TVersionEx ex;
    VersionEx(ex);
    // The first entry of the extended answer must agree with the plain version call.
    EXPECT_EQ(ex.v[0].version, v);
}

namespace {
// The hook is a plain function and can't capture anything, so it collects the names in a global
// that the test clears first.
QStringList g_reorgFiles;
void reorgHook(const QString& fileName) { g_reorgFiles << fileName; }
} // namespace

TEST_F(RecordsTest, DamagedDataReachesTheReorganisationHookEvenWhenTolerated)
{
    InsertKonto(1, QStringLiteral("A"));
    g_reorgFiles.clear();
    SetReorgHook(&reorgHook);
    TKonto k;
    // Tolerating 54 keeps First from raising, which shows that the hook is called even if no error
    // reaches the caller.
    k.GetPB()->SetStatusFilter({54});
    InjectStatus(12, 54, 1);
    k.GetPB()->First();
    // The hook is removed before the checks, since a failed ASSERT leaves the test at once.
    SetReorgHook(nullptr);
    EXPECT_EQ(k.GetPB()->fStatus, 54);
    ASSERT_EQ(g_reorgFiles.size(), 1);
    EXPECT_TRUE(g_reorgFiles[0].endsWith(QStringLiteral("Konto.dat")));
}

namespace {
// Records what the record layer shows in the wait window; releases a lock at a given attempt.
class TRecordingWait : public TWaitIndicator {
public:
    void Start() override { texts << QStringLiteral("Start"); }
    void Stop() override { texts << QStringLiteral("Stop"); }
    void Init(int64_t, int64_t, const QString& text) override { texts << QStringLiteral("Init ") + text; }
    void Info(int64_t, const QString& text) override
    {
        texts << QStringLiteral("Info ") + text;
        // Calling an empty std::function throws, so the callback stays optional.
        if (onInfo)
            onInfo();
    }
    void EnableAbort() override { texts << QStringLiteral("EnableAbort"); }
    QStringList texts;
    std::function<void()> onInfo;
};
} // namespace

TEST_F(RecordsTest, SerializedTransactionsRetryTheLockOfTheSerialRecord)
{
    InsertKonto(9999, QStringLiteral("Serial"));
    TKonto serial;
    serial.Set(9999, QStringLiteral("Serial"));
    serial.GetPB()->fKeyNo = 0;
    // The engine object keeps the address of a local record, so it must be reset before this test
    // returns.
    SetSerialRec(&serial);
    ASSERT_TRUE(GetSerializedTxs());

    // Another workstation holds the lock of the serial record.
    OtherClient other(901);
    ASSERT_EQ(other.Open(dict->fLocation + QStringLiteral("Konto.dat")), 0);
    KontoRow row {};
    int32_t len = sizeof row;
    uint8_t key[255] = {};
    const int32_t nr = 9999;
    std::memcpy(key, &nr, 4);
    // Adding 200 to the read operation 5 asks for the record's lock as well.
    ASSERT_EQ(other.Call(5 + 200, &row, len, key, 255, 0), 0);

    int sleeps = 0;
    // The sleep is replaced by a counter, so the retry loop runs through without real waiting.
    SetSerialSleep([&](int) { ++sleeps; });
    TRecordingWait wait;
    TWaitIndicator* previous = SetWaitIndicator(&wait);
    int infos = 0;
    // BeginTransaction does not return until it has the lock, and the test has one thread. The
    // release must therefore come from inside the loop: the second info lets the other client give
    // up its lock, and the following attempt succeeds.
    wait.onInfo = [&] {
        if (++infos == 2) {
            int32_t l = 0;
            uint8_t d[4] = {};
            other.Call(27, d, l, d, 0, 0);
        }
    };
    BeginTransaction();
    // The indicator and the sleep function refer to locals of this test and are taken out as soon
    // as the wait is over.
    SetWaitIndicator(previous);
    SetSerialSleep(nullptr);

    EXPECT_TRUE(TransactionActive());
    EXPECT_EQ(sleeps, 52); // 49 short waits, the 50th, and one after each of the two infos
    EXPECT_TRUE(wait.texts.contains(QStringLiteral("EnableAbort")));
    EXPECT_TRUE(wait.texts.contains(QStringLiteral("Init Transaktionsbeginn:")));
    const int i1 = int(wait.texts.indexOf(QStringLiteral("Info Wiederholungen: 1")));
    const int i2 = int(wait.texts.indexOf(QStringLiteral("Info Wiederholungen: 2")));
    EXPECT_GE(i1, 0);
    // indexOf gives -1 for a missing text, so being greater than i1 also proves that the second
    // info was shown.
    EXPECT_GT(i2, i1);

    // While we hold the serial lock the other workstation cannot take it.
    len = sizeof row;
    // The lock taken at the begin lasts for the whole transaction: the other client gets 84 now
    // and 0 after the end.
    EXPECT_EQ(other.Call(5 + 200, &row, len, key, 255, 0), 84);
    EndTransaction();
    len = sizeof row;
    EXPECT_EQ(other.Call(5 + 200, &row, len, key, 255, 0), 0);
    int32_t l = 0;
    uint8_t d[4] = {};
    other.Call(27, d, l, d, 0, 0);
    other.Call(1, d, l, d, 0, 0);
    SetSerialRec(nullptr);
}

TEST_F(RecordsTest, SetSerialRecInsideATransactionIsAnAssertion)
{
    TKonto serial;
    BeginTransaction();
    // The serial record can't be exchanged while a level is open, since the begin and the end must
    // deal with the same lock.
    EXPECT_THROW(SetSerialRec(&serial), EAssertionFailed);
    AbortTransaction();
}

// A read scope reads one snapshot of the files until the block that opened it is left, also by
// an exception; then another workstation's change is seen.
TEST_F(RecordsTest, AReadScopeEndsWhenAnExceptionLeavesItsBlock)
{
    InsertKonto(1, QStringLiteral("Kasse"), 100);
    const QString file = dict->fLocation + QStringLiteral("Konto.dat");
    // Another process sets the account's balance.
    auto changeElsewhere = [&](int64_t saldo) {
        const pid_t pid = ::fork();
        // The child is a copy of the test process and must leave through _exit; returning would
        // run the rest of the test and its cleanup a second time.
        if (pid == 0) {
            OtherClient other(904);
            KontoRow row {};
            int32_t len = sizeof row;
            uint8_t key[255] = {};
            const int32_t nr = 1;
            std::memcpy(key, &nr, 4);
            // The read by key positions the other client on account 1, and operation 3 then writes
            // back that record with the new balance. Any failing call turns the exit code into 1.
            bool ok = other.Open(file) == 0 && other.Call(5, &row, len, key, 255, 0) == 0;
            row.Saldo = saldo;
            len = sizeof row;
            ok = ok && other.Call(3, &row, len, key, 255, 0) == 0;
            ::_exit(ok ? 0 : 1);
        }
        // If waiting fails, the value stays -1, which does not count as a normal exit, so the
        // function returns false.
        int status = -1;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    TKonto k;
    try {
        // The scope is a local of the try block, so unwinding destroys it before the handler runs.
        const TEngineReadScope scope;
        ASSERT_TRUE(ReadKonto(1, k));
        ASSERT_TRUE(changeElsewhere(200));
        // The change to 200 is already stored by the other process, yet this second read must
        // still give 100.
        ASSERT_TRUE(ReadKonto(1, k));
        EXPECT_EQ(k.d.Saldo, 100) << "inside the scope: its snapshot";
        throw std::runtime_error("build failed");
    } catch (const std::runtime_error&) {
    }
    ASSERT_TRUE(ReadKonto(1, k));
    EXPECT_EQ(k.d.Saldo, 200) << "the scope ended with its block";
}
