// Every status the engine answers either stays in the block (tolerated) or raises, and the
// long-running loops of the layer report to the wait window.

#include "base/records/tests/RecordsFixture.h"

#include "platform/WaitIndicator.h"

namespace {

class TLogWait : public TWaitIndicator {
public:
    void Init(int64_t, int64_t, const QString& text) override { texts << QStringLiteral("Init ") + text; }
    void Info(int64_t, const QString& text) override { texts << QStringLiteral("Info ") + text; }
    void EnableAbort() override { texts << QStringLiteral("EnableAbort"); }
    void SetBusyCursor() override { texts << QStringLiteral("Hourglass"); }
    void RestoreCursor() override { texts << QStringLiteral("Restore"); }
    QStringList texts;
};

struct WaitScope {
    TLogWait wait;
    TWaitIndicator* previous;
    WaitScope() : previous(SetWaitIndicator(&wait)) { }
    ~WaitScope() { SetWaitIndicator(previous); }
};

} // namespace

TEST_F(RecordsTest, ToleratedStatusesStayAndOthersRaise)
{
    InsertKonto(1, QStringLiteral("A"));
    for (int16_t status : {int16_t(2), int16_t(3), int16_t(4), int16_t(9), int16_t(22), int16_t(43), int16_t(46),
                           int16_t(54), int16_t(77), int16_t(78), int16_t(80), int16_t(84), int16_t(85), int16_t(88),
                           int16_t(161), int16_t(3014)}) {
        SCOPED_TRACE(status);
        std::vector<std::string> log;
        TKontoLogged k;
        k.log = &log;
        TMkPB* pb = k.GetPB();
        pb->SetStatusFilter({status});
        InjectStatus(12, status, 1);
        pb->First();
        EXPECT_EQ(pb->fStatus, status);
        EXPECT_EQ(log.back(), "DBStateNotify " + std::to_string(status));

        log.clear();
        pb->SetStatusFilter({1});
        InjectStatus(12, status, 1);
        try {
            pb->First();
            ADD_FAILURE() << "no error";
        } catch (const EMkError& e) {
            EXPECT_EQ(e.GetStatus(), status);
            EXPECT_EQ(e.Context()->fOp, 12);
        }
        EXPECT_EQ(log, (std::vector<std::string> {"BeforeGet"})); // nothing behind the failed call
        pb->InclStatusFilterAll();
        InjectStatus(12, status, 1);
        pb->First();
        EXPECT_EQ(pb->fStatus, status);
    }
}

TEST_F(RecordsTest, AWriteWithAnUntoleratedStatusRunsNoAfterHook)
{
    std::vector<std::string> log;
    TKontoLogged k;
    k.log = &log;
    k.Set(1, QStringLiteral("A"));
    InjectStatus(2, 80, 1);
    EXPECT_THROW(k.GetPB()->Insert(), EMkError);
    EXPECT_EQ(log, (std::vector<std::string> {"BeforeInsert"}));
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 0);
}

TEST_F(RecordsTest, LongFilteredReadsOpenTheWaitWindow)
{
    BeginTransaction();
    for (int i = 1; i <= 320; ++i)
        InsertKonto(i, QStringLiteral("K%1").arg(i));
    EndTransaction();
    WaitScope scope;
    TKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({4, 9});
    TKeyBuffer none;
    ClearKeyBuffer(none);
    TKeyBuffer last;
    ClearKeyBuffer(last);
    AddLongintKeySegment(last, 320);
    // A range that admits only the last record: 319 are read and stepped over first.
    TKeyBuffer from;
    ClearKeyBuffer(from);
    AddLongintKeySegment(from, 1);
    class TOnlyLast : public TKeyFilter {
    public:
        using TKeyFilter::TKeyFilter;
        bool Filter(TRecord* r) override { return static_cast<TKonto*>(r)->d.Nummer == 320; }
    } filter(from, last);
    pb->SetFilter(&filter);
    pb->First();
    EXPECT_EQ(pb->fStatus, 0);
    EXPECT_EQ(int32_t(k.d.Nummer), 320);
    // the hourglass from the 50th record read, the wait window from the 200th
    EXPECT_EQ(scope.wait.texts, (QStringList {QStringLiteral("Hourglass"), QStringLiteral("EnableAbort"),
                                             QStringLiteral("Init Filtern:"), QStringLiteral("Info Konto(300)"),
                                             QStringLiteral("Restore")}));
    // a short filtered read never changes the cursor
    scope.wait.texts.clear();
    TKeyBuffer near;
    ClearKeyBuffer(near);
    AddLongintKeySegment(near, 300);
    TOnlyLast shortFilter(near, last);
    pb->SetFilter(&shortFilter);
    pb->First();
    EXPECT_EQ(int32_t(k.d.Nummer), 320);
    EXPECT_TRUE(scope.wait.texts.isEmpty()) << scope.wait.texts.join(u',').toStdString();
    pb->SetFilter(nullptr);
}

TEST_F(RecordsTest, LongDenormalisationShowsItsProgress)
{
    AddKontoRelation(rkNC, drRestrict);
    InsertKonto(1, QStringLiteral("Kassa"));
    BeginTransaction();
    for (int i = 0; i < 120; ++i)
        InsertBuchung(1, i, QStringLiteral("Kassa"));
    EndTransaction();
    WaitScope scope;
    TKonto k;
    ASSERT_TRUE(ReadKonto(1, k));
    StrToChar(QStringLiteral("Bank"), k.d.Name, 20);
    k.GetPB()->Update();
    EXPECT_EQ(scope.wait.texts, (QStringList {QStringLiteral("EnableAbort"), QStringLiteral("Init Aktualisiere Denormalisierung:"),
                                             QStringLiteral("Info Buchung(100)")}));
}
