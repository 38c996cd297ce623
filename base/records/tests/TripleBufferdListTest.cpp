/*
 * Checks a list that steps both ways through a long sequence while holding at most three blocks of
 * it, first alone and then as the prefetch buffer of a position block. In the first half a
 * supplier delivers numbered objects and logs the requests, so the tests see both the values met
 * and how often the list asked. In the second half the same steps run with ssMKAccUseTB off and
 * on, and both traces must agree. The read counters tell whether prefetching took place; it needs
 * an open snapshot, no transaction and a key without duplicates.
 */
#include "base/records/TripleBufferdList.h"

#include "base/records/tests/RecordsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The list alone, over a sequence of numbers 1..count delivered in blocks of `blockSize`.

struct TItem {
    // The counter follows construction and destruction, which lets the tests check how many
    // objects the list holds and that none is left over. Copying is disabled, as a copy would be
    // destroyed without having been counted.
    explicit TItem(int value) : v(value) { ++live; }
    ~TItem() { --live; }
    TItem(const TItem&) = delete;
    TItem& operator=(const TItem&) = delete;
    int v;
    static inline int live = 0;
};

// One logged call: the value of the object the list asked with, and the direction.
struct TRequest {
    int last;
    bool forward;
    bool operator==(const TRequest&) const = default;
};

class TNumberSupplier {
public:
    TNumberSupplier(int count, int blockSize) : count(count), blockSize(blockSize) { }

    // The callback captures this supplier, so the supplier must outlive the list's last request.
    void Attach(TTripleBufferdList<TItem>& list)
    {
        list.SetOnNeedData([this](const TItem* last, bool forward, std::vector<TItem*>& out, bool& eof) {
            Deliver(last, forward, out, eof);
        });
    }

    // Appends up to blockSize new objects, in ascending order for both directions, and the list
    // takes them over. eof tells that nothing follows this block in the given direction.
    void Deliver(const TItem* last, bool forward, std::vector<TItem*>& out, bool& eof)
    {
        EXPECT_TRUE(out.empty());
        // The request is logged before the next line looks at the size, so size 1 marks the very
        // first delivery.
        requests.push_back({last->v, forward});
        // From Init the starting object itself is part of the delivery.
        const bool fromInit = requests.size() == 1 || restarted;
        restarted = false;
        // A later request starts beside the given object: last 10 forward gives 11..20, and last
        // 11 backward gives 10..1. From Init the start itself is the first one.
        int from = forward ? last->v + (fromInit ? 0 : 1) : last->v - (fromInit ? 0 : 1);
        // A start outside 1..count is moved just past the end, so that the loop delivers nothing
        // and eof becomes true.
        if (fromInit && (from < 1 || from > count))
            from = forward ? count + 1 : 0;
        if (forward) {
            int v = from;
            for (; v <= count && v < from + blockSize; ++v)
                out.push_back(new TItem(v));
            // With count 25 and blocks of 10 the third block is 21..25; v stops at 26 and the end
            // is reported along with the data. A last block that is exactly full reports it too.
            eof = v > count;
        } else {
            int v = from;
            // The numbers are produced downwards but inserted at the front, which keeps the block
            // ascending.
            for (; v >= 1 && v > from - blockSize; --v)
                out.insert(out.begin(), new TItem(v));
            eof = v < 1;
        }
    }

    int count;
    int blockSize;
    // The supplier can't tell a second Init from an ordinary request, so a test sets this before
    // calling Init again. One delivery clears it.
    bool restarted = false;
    std::vector<TRequest> requests;
};

// A list over the numbers, standing on start after Init.
struct TNumbers {
    TNumbers(int count, int blockSize, int start, bool forward) : s(count, blockSize)
    {
        s.Attach(list);
        // The start object lives only until the constructor ends; the list may use it during Init
        // but must go on with delivered objects afterwards.
        const TItem first(start);
        list.Init(&first, forward);
    }
    // The supplier is declared before the list, so the list is destroyed first while its callback
    // is still valid.
    TNumberSupplier s;
    TTripleBufferdList<TItem> list;
};

// Stops early at the first failed move. That move also makes the list invalid, so a walk that runs
// off an end can't be continued without Init.
std::vector<int> Walk(TTripleBufferdList<TItem>& list, bool forward, int steps)
{
    std::vector<int> got;
    for (int i = 0; i < steps && list.Move(forward); ++i)
        got.push_back(list.GetCurr()->v);
    return got;
}

// Both bounds are included and their order gives the direction: Range(39, 20) counts down through
// 20 values.
std::vector<int> Range(int from, int to)
{
    std::vector<int> r;
    for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1)
        r.push_back(v);
    return r;
}

TEST(TripleBufferdListTest, NothingOrOnlyTheStartDeliveredOnInit)
{
    struct Case {
        const char* name;
        bool forward;
        bool deliverStart;
        bool eof;
        // A second request is due only if the start arrived without eof. An empty delivery counts
        // as the end even when eof is false.
        size_t requestsAfterMove;
    };
    const Case cases[] = {
        {"nothing, forward", true, false, true, 1},
        {"nothing, backward", false, false, true, 1},
        {"nothing without eof, forward", true, false, false, 1},
        {"only the start with eof, forward", true, true, true, 1},
        {"only the start with eof, backward", false, true, true, 1},
        {"only the start without eof, forward", true, true, false, 2},
        {"only the start without eof, backward", false, true, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TRequest> requests;
        TTripleBufferdList<TItem> list;
        list.SetOnNeedData([&](const TItem* last, bool forward, std::vector<TItem*>& out, bool& eof) {
            requests.push_back({last->v, forward});
            if (requests.size() == 1 && c.deliverStart)
                out.push_back(new TItem(last->v));
            // The second answer reports the end in any case, so the move must fail whatever the
            // case said about the first.
            eof = requests.size() == 1 ? c.eof : true;
        });
        const TItem start(7);
        list.Init(&start, c.forward);
        EXPECT_EQ(list.GetValid(), c.deliverStart);
        if (c.deliverStart) {
            EXPECT_EQ(list.GetCurr()->v, 7);
        }
        EXPECT_FALSE(list.Move(c.forward));
        EXPECT_EQ(list.GetCurr(), nullptr);
        EXPECT_FALSE(list.GetValid());
        ASSERT_EQ(requests.size(), c.requestsAfterMove);
        if (requests.size() == 2) {
            // The list must ask with the delivered object 7, the outermost one it holds.
            EXPECT_EQ(requests[1], (TRequest {7, c.forward}));
        }
        EXPECT_FALSE(list.Move(!c.forward)) << "an invalid list stays invalid until Init";
    }
}

TEST(TripleBufferdListTest, ForwardThroughFourBlocksAsksWithTheLastObjectAndKeepsThreeBlocks)
{
    {
        TNumbers n(1000, 10, 1, true);
        auto& s = n.s;
        auto& list = n.list;
        EXPECT_EQ(list.GetCurr()->v, 1);
        for (int v = 2; v <= 40; ++v) {
            ASSERT_TRUE(list.Next());
            ASSERT_EQ(list.GetCurr()->v, v);
            ASSERT_LE(TItem::live, 1 + 30) << "never more than three blocks (plus the start object)";
        }
        // The list does not read ahead: it asks when a step leaves the newest block, so 10, 20 and
        // 30 are the objects it asked with.
        EXPECT_EQ(s.requests, (std::vector<TRequest> {{1, true}, {10, true}, {20, true}, {30, true}}));
        EXPECT_EQ(list.GetCurrBlock().front()->v, 31);
        // Block 0 now holds 11..20: the oldest block (1..10) was dropped.
        EXPECT_EQ(Walk(list, false, 20), Range(39, 20));
        EXPECT_EQ(s.requests.size(), 4u) << "the kept blocks serve the way back";
        // The walk back stands on 20, and 19 still lies in the kept block 11..20.
        EXPECT_EQ(Walk(list, false, 1), std::vector<int> {19});
        EXPECT_EQ(s.requests.size(), 4u);
        // The step from 11 to 10 leaves the oldest kept block and causes the fifth request.
        EXPECT_EQ(Walk(list, false, 9), Range(18, 10));
        ASSERT_EQ(s.requests.size(), 5u);
        EXPECT_EQ(s.requests.back(), (TRequest {11, false})) << "asked with the first object of the oldest block";
        EXPECT_EQ(Walk(list, false, 100), Range(9, 1));
        EXPECT_EQ(s.requests.size(), 5u) << "the supplier reported the beginning with 1..10";
        EXPECT_FALSE(list.GetValid());
        EXPECT_LE(TItem::live, 1 + 30);
    }
    EXPECT_EQ(TItem::live, 0) << "the list frees what it was given";
}

TEST(TripleBufferdListTest, StepsAcrossBoundariesMatchTheSequenceBothWays)
{
    // Random walks over sequences whose lengths sit on and beside block boundaries.
    std::mt19937 rnd(4711);
    // The lengths lie on and beside one block (9, 10, 11) and three blocks (30, 31), plus a single
    // object and a longer run.
    for (int count : {1, 9, 10, 11, 30, 31, 257}) {
        for (int start : {1, count / 2 + 1, count}) {
            for (bool forward : {true, false}) {
                SCOPED_TRACE(testing::Message() << "count " << count << " start " << start << " forward " << forward);
                TNumbers n(count, 10, start, forward);
                auto& list = n.list;
                int pos = start;
                // Running off an end makes the list invalid, so the walk for this combination
                // stops there.
                for (int run = 0; run < 40 && list.GetValid(); ++run) {
                    const bool dir = rnd() % 2 == 0;
                    const int steps = int(rnd() % 25) + 1;
                    for (int i = 0; i < steps; ++i) {
                        // pos is the model: a move must succeed exactly when the neighbouring
                        // number lies in 1..count, and must then show it.
                        const int expect = dir ? pos + 1 : pos - 1;
                        const bool moved = list.Move(dir);
                        ASSERT_EQ(moved, expect >= 1 && expect <= count);
                        if (!moved)
                            break;
                        pos = expect;
                        ASSERT_EQ(list.GetCurr()->v, pos);
                    }
                }
            }
        }
    }
}

TEST(TripleBufferdListTest, AnEndReportedWithABlockIsNotAskedAgain)
{
    TNumbers slist(25, 10, 1, true);
    auto& s = slist.s;
    auto& list = slist.list;
    EXPECT_EQ(Walk(list, true, 100), Range(2, 25));
    EXPECT_EQ(s.requests.size(), 3u) << "the third block reported the end";
    // The list is already invalid after the walk, so this further move fails without a request.
    EXPECT_FALSE(list.Move(true));
    EXPECT_EQ(s.requests.size(), 3u);

    // The same at the beginning.
    TNumbers bback(25, 10, 25, false);
    auto& b = bback.s;
    auto& back = bback.list;
    // The mirrored case: 25..16, 15..6 and 5..1, with the beginning reported by the third block.
    EXPECT_EQ(Walk(back, false, 100), Range(24, 1));
    EXPECT_EQ(b.requests.size(), 3u);
}

TEST(TripleBufferdListTest, InitRestartsAndAFailingSupplierLeavesNothingHalfDone)
{
    TNumbers slist(100, 10, 50, false);
    auto& s = slist.s;
    auto& list = slist.list;
    EXPECT_EQ(Walk(list, false, 3), Range(49, 47));
    // Must be set before Init, otherwise the supplier would start with 51 and leave out the start
    // object.
    s.restarted = true;
    const TItem start(50);
    list.Init(&start, true);
    EXPECT_EQ(Walk(list, true, 3), Range(51, 53));

    bool fail = false;
    list.SetOnNeedData([&](const TItem* last, bool forward, std::vector<TItem*>& out, bool& eof) {
        // The object is handed over before the throw, so the list has to free it although the
        // delivery failed.
        out.push_back(new TItem(last->v + (forward ? 1 : -1)));
        if (fail)
            throw std::runtime_error("read failed");
        eof = false;
    });
    // These six steps come from the block 50..59 loaded by Init. The new supplier is asked for the
    // first time by the step to 60, and by then it throws.
    EXPECT_EQ(Walk(list, true, 6), Range(54, 59));
    fail = true;
    EXPECT_THROW(list.Move(true), std::runtime_error);
    // After the exception the list is invalid, not left on its old object. GetCurr then gives
    // null, whereas GetCurrBlock raises.
    EXPECT_FALSE(list.GetValid());
    EXPECT_EQ(list.GetCurr(), nullptr);
    EXPECT_FALSE(list.Move(false));
    EXPECT_THROW(list.GetCurrBlock(), EAssertionFailed);
}

TEST(TripleBufferdListTest, TheListFreesEveryDeliveredObject)
{
    // ASan reports any object the list loses; this walk rotates in both directions many times.
    TNumbers n(500, 7, 250, true);
    auto& list = n.list;
    // Blocks of seven are replaced on the way to 350, back to 150 and forward again; the last walk
    // runs off the end at 500.
    Walk(list, true, 100);
    Walk(list, false, 200);
    Walk(list, true, 400);
    EXPECT_FALSE(list.GetValid());
}

// ---------------------------------------------------------------------------------------------
// Prefetched stepping of the position block against plain stepping on the real engine.

struct TUseTB {
    // Turns prefetching on or off for one block. The destructor sets it to false and not to the
    // former value, so these objects should not be nested.
    explicit TUseTB(bool on) { ssMKAccUseTB = on; }
    ~TUseTB() { ssMKAccUseTB = false; }
};

// One traced step: the status and the account number then in the record buffer.
struct TStep {
    int16_t status;
    int32_t nr;
    bool operator==(const TStep&) const = default;
};

// Lets a failed comparison print readable steps such as 0:22.
std::ostream& operator<<(std::ostream& os, const TStep& s) { return os << s.status << ":" << s.nr; }

class PrefetchTest : public RecordsTest {
protected:
    void Fill(const std::vector<int32_t>& numbers)
    {
        BeginTransaction();
        // The balance equals the number, so a test can later recognise a changed record by the
        // difference alone.
        for (int32_t nr : numbers)
            InsertKonto(nr, QStringLiteral("K%1").arg(nr), nr);
        EndTransaction();
    }

    // Gives 2, 4 .. 2n. The odd numbers stay free, so tests can insert between two neighbours.
    static std::vector<int32_t> Evens(int n)
    {
        std::vector<int32_t> v;
        for (int i = 1; i <= n; ++i)
            v.push_back(i * 2);
        return v;
    }

    // Stands on startNr, then steps by the script ('>' next, '<' prev) and records every step.
    std::vector<TStep> Run(bool prefetch, int32_t startNr, const std::string& script, int8_t keyNo = 0,
                           TFilter* filter = nullptr)
    {
        TUseTB use(prefetch);
        TKonto k;
        TMkPB* pb = k.GetPB();
        // With 4 and 9 tolerated, a step past an end goes into the trace instead of raising.
        pb->SetStatusFilter({4, 9});
        *pb->fKeyBuffer = LongKey(startNr);
        pb->Curr();
        EXPECT_EQ(pb->fStatus, 0);
        // The filter is set after the positioning read, so it applies to the steps.
        pb->SetFilter(filter);
        if (keyNo != 0) {
            pb->fKeyNo = keyNo;
            // To change the key path, the other key's value is taken from the record just read,
            // and a read by that key sets the position on it.
            pb->ExtractToKeyBuffer();
            pb->Curr();
        }
        std::vector<TStep> trace;
        for (char c : script) {
            c == '>' ? pb->Next() : pb->Prev();
            trace.push_back({pb->fStatus, k.d.Nummer});
        }
        return trace;
    }

    // Stands on account 2 and steps ten times to 22 with prefetching.
    static TMkPB* PrefetchTo22(TKonto& k)
    {
        TMkPB* pb = k.GetPB();
        pb->SetStatusFilter({4, 9});
        *pb->fKeyBuffer = LongKey(2);
        pb->Curr();
        for (int i = 0; i < 10; ++i)
            pb->Next();
        EXPECT_EQ(int32_t(k.d.Nummer), 22);
        EXPECT_TRUE(pb->fTBPBInvalid) << "the last step came from the prefetch list";
        return pb;
    }

    // What stepping must give: the neighbour in key order, or status 9 with the buffer unchanged.
    static std::vector<TStep> Model(const std::vector<int32_t>& sorted, int32_t startNr, const std::string& script)
    {
        std::vector<TStep> trace;
        // startNr must be in the sorted numbers, since its index is where the model starts.
        auto at = std::find(sorted.begin(), sorted.end(), startNr);
        int i = int(at - sorted.begin());
        int32_t shown = startNr;
        for (char c : script) {
            const int j = c == '>' ? i + 1 : i - 1;
            // A step past an end keeps both index and number. For {2, 4, 6} standing on 6, '>'
            // gives 9:6 and a following '<' gives 0:4.
            if (j < 0 || j >= int(sorted.size())) {
                trace.push_back({9, shown});
                continue;
            }
            i = j;
            shown = sorted[size_t(i)];
            trace.push_back({0, shown});
        }
        return trace;
    }
};

// Builds runs of 1 to maxRun equal steps, so that walks travel far enough to cross blocks before
// they turn.
std::string RandomScript(std::mt19937& rnd, int runs, int maxRun)
{
    std::string s;
    for (int r = 0; r < runs; ++r)
        s.append(size_t(rnd() % maxRun + 1), rnd() % 2 ? '>' : '<');
    return s;
}

TEST_F(PrefetchTest, AFullPassBothWaysGivesTheSameRecordsWithFarFewerReads)
{
    const std::vector<int32_t> nrs = Evens(3000);
    Fill(nrs);
    // The snapshot is what permits prefetching; without it both runs would read every step.
    BeginSnapshot();
    // From the first of 3000 records 2999 steps succeed, and the last two show status 9 twice.
    const std::string fwd(3001, '>');
    const std::string bwd(3001, '<');
    uint32_t reads = ssMKAccGetCount;
    const std::vector<TStep> plainF = Run(false, 2, fwd);
    const uint32_t plainReads = ssMKAccGetCount - reads;
    reads = ssMKAccGetCount;
    const uint32_t ext = ssMKAccGetExtCount;
    const std::vector<TStep> tbF = Run(true, 2, fwd);
    const uint32_t tbReads = ssMKAccGetCount - reads;
    EXPECT_EQ(plainF, Model(nrs, 2, fwd));
    EXPECT_EQ(tbF, plainF);
    EXPECT_GE(plainReads, 3000u);
    // 2999 records in blocks of 50 make about 60 reads, so the limit of 200 leaves room but
    // excludes a read per step.
    EXPECT_LT(tbReads, 200u) << "one positioning read per block of 50 at most";
    EXPECT_GE(ssMKAccGetExtCount - ext, 2999u);

    const std::vector<TStep> plainB = Run(false, 6000, bwd);
    EXPECT_EQ(plainB, Model(nrs, 6000, bwd));
    EXPECT_EQ(Run(true, 6000, bwd), plainB);
    EndSnapshot();
}

TEST_F(PrefetchTest, RandomWalksAcrossBlockBoundariesMatchPlainStepping)
{
    const std::vector<int32_t> nrs = Evens(2000);
    Fill(nrs);
    BeginSnapshot();
    std::mt19937 rnd(20261217);
    // The starts are the first and last record, one close to each end, and one in the middle.
    for (int32_t start : {2, 100, 1000, 3998, 4000}) {
        const std::string script = RandomScript(rnd, 60, 120);
        SCOPED_TRACE(testing::Message() << "start " << start);
        const std::vector<TStep> plain = Run(false, start, script);
        EXPECT_EQ(plain, Model(nrs, start, script));
        EXPECT_EQ(Run(true, start, script), plain);
    }
    // Past either end and back again.
    const std::string ends = std::string(80, '>') + std::string(3, '>') + std::string(60, '<');
    // From 3900 the last record 4000 is 50 steps away, so 33 of the 83 forward steps fail. The way
    // back must then start from 4000.
    EXPECT_EQ(Run(true, 3900, ends), Run(false, 3900, ends));
    const std::string starts = std::string(80, '<') + std::string(60, '>');
    // From 100 the first record is 49 steps away; 31 steps fail before the walk turns forward.
    EXPECT_EQ(Run(true, 100, starts), Run(false, 100, starts));
    EndSnapshot();
}

TEST_F(PrefetchTest, WhereItIsNotAllowedTheEngineReadsEveryStep)
{
    const std::vector<int32_t> nrs = Evens(300);
    Fill(nrs);
    // The walk goes from 100 to 340 and back to 200, so no step fails at an end of the file.
    const std::string script = std::string(120, '>') + std::string(70, '<');
    struct Case {
        const char* name;
        bool snapshot;
        bool transaction;
        int8_t keyNo;
    };
    const Case cases[] = {
        {"no snapshot", false, false, 0},
        {"inside a transaction", false, true, 0},
        {"key with duplicates", true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.snapshot)
            BeginSnapshot();
        if (c.transaction)
            BeginTransaction();
        const std::vector<TStep> plain = Run(false, 100, script, c.keyNo);
        const uint32_t reads = ssMKAccGetCount;
        const uint32_t ext = ssMKAccGetExtCount;
        EXPECT_EQ(Run(true, 100, script, c.keyNo), plain);
        // An unchanged counter of extended reads proves that the list stayed unused although the
        // switch was on.
        EXPECT_EQ(ssMKAccGetExtCount, ext);
        EXPECT_GE(ssMKAccGetCount - reads, script.size());
        if (c.transaction)
            EndTransaction();
        if (c.snapshot)
            EndSnapshot();
    }
}

// Lets through the accounts whose number is a multiple of six.
class TEverySixth : public TFilter {
public:
    // Reporting not empty makes the position block apply the filter.
    bool GetIsEmpty() override { return false; }
    bool Filter(TRecord* r) override { return static_cast<TKonto*>(r)->d.Nummer % 6 == 0; }
    void Clear() override { }
    void ReadData(QIODevice&) override { }
    void WriteData(QIODevice&) override { }
};

TEST_F(PrefetchTest, FilteredSteppingMatchesPlainStepping)
{
    const std::vector<int32_t> nrs = Evens(1500);
    Fill(nrs);
    BeginSnapshot();
    std::mt19937 rnd(99);
    TEverySixth sixth;
    // The bounds are odd and fall between records: 1002 is the first account let through and 2400
    // the last. The start 1800 passes both this filter and the other one.
    TKeyFilter range(LongKey(1001), LongKey(2401));
    for (TFilter* f : std::initializer_list<TFilter*> {&sixth, &range}) {
        const std::string script = RandomScript(rnd, 30, 150);
        const uint32_t ext = ssMKAccGetExtCount;
        const std::vector<TStep> plain = Run(false, 1800, script, 0, f);
        // Plain stepping must not use extended reads even with a filter, so the growth below comes
        // from the prefetched run.
        EXPECT_EQ(ssMKAccGetExtCount, ext);
        EXPECT_EQ(Run(true, 1800, script, 0, f), plain);
        EXPECT_GT(ssMKAccGetExtCount, ext) << "the filtered steps were prefetched";
        // Comparing two runs would miss a filter ignored by both, so the plain trace is checked
        // against the rule itself.
        for (const TStep& st : plain)
            if (st.status == 0 && f == &sixth) {
                EXPECT_EQ(st.nr % 6, 0);
            }
    }
    EndSnapshot();
}

class PrefetchWritesTest : public PrefetchTest {
protected:
    // Steps with writes in between: an update and a removal through the stepping block, an insert
    // through another record; every record is traced with its balance.
    std::vector<TStep> RunWithWrites(bool prefetch)
    {
        TUseTB use(prefetch);
        std::vector<TStep> trace;
        BeginSnapshot();
        TKonto k;
        TMkPB* pb = k.GetPB();
        pb->SetStatusFilter({4, 9});
        *pb->fKeyBuffer = LongKey(2);
        pb->Curr();
        // Each step adds two entries: status and number, then the balance in an entry with status
        // 0. A stale balance from the list would thus make the traces differ.
        auto step = [&](char c, int n) {
            for (int i = 0; i < n; ++i) {
                c == '>' ? pb->Next() : pb->Prev();
                trace.push_back({pb->fStatus, k.d.Nummer});
                trace.push_back({0, int32_t(k.d.Saldo)});
            }
        };
        step('>', 70);
        // 70 steps from 2 lead to 142. The walk back below passes it again and must show -1 and
        // not the prefetched old balance.
        k.d.Saldo = -1;
        pb->Update();
        trace.push_back({pb->fStatus, k.d.Nummer});
        step('>', 40);
        step('<', 45);
        // 40 steps forward and 45 back lead from 142 to 132. Once removed, it must not reappear
        // when the walk crosses the gap again.
        pb->Remove();
        trace.push_back({pb->fStatus, k.d.Nummer});
        step('>', 3);
        step('<', 60);
        // The new number lies directly after the current record, so the next forward step must
        // find it even if a prefetched block has no such entry.
        InsertKonto(k.d.Nummer + 1, QStringLiteral("neu"), 5);
        step('>', 80);
        step('<', 5);
        EndSnapshot();
        // A new snapshot: the list of the old one must not be used.
        BeginSnapshot();
        // Here the new record lies directly before the current one, and the first backward step of
        // the new snapshot must find it.
        InsertKonto(k.d.Nummer - 1, QStringLiteral("neu2"), 6);
        step('<', 3);
        step('>', 55);
        EndSnapshot();
        return trace;
    }
};

TEST_F(PrefetchWritesTest, WritesBetweenStepsGiveTheSameRecordsAsPlainStepping)
{
    const std::vector<int32_t> nrs = Evens(400);
    Fill(nrs);
    const std::vector<TStep> plain = RunWithWrites(false);
    // The same starting data again for the prefetched run.
    {
        TKonto k;
        TMkPB* pb = k.GetPB();
        pb->SetStatusFilter({9});
        BeginTransaction();
        // Removing the record takes away the position, so the loop starts at the first record
        // again until status 9 reports an empty file.
        for (pb->First(); pb->fStatus == 0; pb->First())
            pb->Remove();
        EndTransaction();
    }
    Fill(nrs);
    const std::vector<TStep> tb = RunWithWrites(true);
    EXPECT_EQ(tb, plain);
    // 400 accounts minus one removed plus two inserted.
    EXPECT_EQ(CountRecords(TKonto::StaticClass()), 401);
}

TEST_F(PrefetchTest, ARecordChangedByAnotherUserAfterAPrefetchedReadIsAConflict)
{
    Fill(Evens(200));
    TUseTB use(true);
    BeginSnapshot();
    TKonto k;
    // The conflict must also be noticed for a record that came from the list and not from a single
    // read.
    TMkPB* pb = PrefetchTo22(k);

    OtherClient other(902);
    ASSERT_EQ(other.Open(dict->fLocation + QStringLiteral("Konto.dat")), 0);
    KontoRow row {};
    int32_t len = sizeof row;
    uint8_t key[255] = {};
    const int32_t nr = 22;
    std::memcpy(key, &nr, 4);
    // The other client reads account 22 by key first, because its update applies to the record it
    // stands on.
    ASSERT_EQ(other.Call(5, &row, len, key, 255, 0), 0);
    row.Saldo = 777;
    ASSERT_EQ(other.Call(3, &row, len, key, 255, 0), 0);

    k.d.Saldo = 1;
    try {
        pb->Update();
        FAIL() << "the update of a record changed meanwhile must fail";
    } catch (const EMkError& e) {
        ASSERT_NE(e.Context(), nullptr);
        EXPECT_EQ(e.Context()->fStatus, 80);
        // The context must name the update itself, not a read needed to set the cursor beforehand.
        EXPECT_EQ(e.Context()->fOp, 3);
        EXPECT_EQ(e.Context()->fTableName, QStringLiteral("Konto"));
        EXPECT_EQ(e.Context()->fDictionary, dict);
    }
    // The snapshot is closed first, so the check below reads the file's present state.
    EndSnapshot();
    TKonto check;
    ASSERT_TRUE(ReadKonto(22, check));
    EXPECT_EQ(int64_t(check.d.Saldo), 777) << "the other user's change stays";
}

TEST_F(PrefetchTest, ReadsThatNeedTheEngineCursorAfterPrefetchedSteps)
{
    const std::vector<int32_t> nrs = Evens(300);
    Fill(nrs);
    BeginSnapshot();
    auto positionAfter = [&](bool prefetch) {
        TUseTB use(prefetch);
        TKonto k;
        TMkPB* pb = k.GetPB();
        pb->SetStatusFilter({4, 9});
        *pb->fKeyBuffer = LongKey(2);
        pb->Curr();
        for (int i = 0; i < 60; ++i)
            pb->Next();
        // 60 steps lead to 122. Position and percentage come from the engine's cursor, which must
        // first be brought to the record shown; otherwise the values would differ from plain
        // stepping.
        const int32_t pos = pb->GetPosition();
        const int32_t pct = pb->FindPercentage();
        pb->GetDirect(pos);
        const int32_t nrAfterDirect = k.d.Nummer;
        // GetDirect moved the cursor without the list, so this step must go on from 122 to 124 and
        // not from an old list position.
        pb->Next();
        return std::vector<int32_t> {pos, pct, nrAfterDirect, k.d.Nummer, pb->fStatus};
    };
    const std::vector<int32_t> plain = positionAfter(false);
    EXPECT_EQ(plain[2], 122);
    EXPECT_EQ(plain[3], 124);
    EXPECT_EQ(positionAfter(true), plain);

    // Without status 9 tolerated the end raises as it does without prefetching.
    for (bool prefetch : {false, true}) {
        SCOPED_TRACE(prefetch);
        TUseTB use(prefetch);
        TKonto k;
        TMkPB* pb = k.GetPB();
        *pb->fKeyBuffer = LongKey(590);
        pb->Curr();
        pb->Next();
        pb->Next();
        ASSERT_EQ(int32_t(k.d.Nummer), 594);
        pb->Next();
        pb->Next();
        pb->Next();
        ASSERT_EQ(int32_t(k.d.Nummer), 600);
        try {
            // 600 is the last of the 300 accounts, so this step reaches the end, and no status is
            // tolerated in this block.
            pb->Next();
            FAIL() << "status 9 not tolerated";
        } catch (const EMkError& e) {
            EXPECT_EQ(e.Context()->fStatus, 9);
        }
    }
    EndSnapshot();
}

TEST_F(PrefetchTest, AnUpdateWithoutCursorChangeAfterPrefetchedStepsWritesTheRecordShown)
{
    Fill(Evens(200));
    TUseTB use(true);
    BeginSnapshot();
    TKonto k;
    TMkPB* pb = PrefetchTo22(k);
    k.d.Saldo = -5;
    // The update must reach record 22, which is shown, and not the record where the engine's
    // cursor was left. The step after it must still give 24.
    pb->NCCUpdate();
    EXPECT_EQ(pb->fStatus, 0);
    pb->Next();
    EXPECT_EQ(int32_t(k.d.Nummer), 24);
    EndSnapshot();
    std::vector<std::pair<int32_t, int64_t>> changed;
    TKonto all;
    TMkPB* apb = all.GetPB();
    apb->SetStatusFilter({9});
    // Fill made balance and number equal, so this pass collects whatever was changed. A write to
    // the wrong record would appear here under another number.
    for (apb->First(); apb->fStatus == 0; apb->Next())
        if (all.d.Saldo != all.d.Nummer)
            changed.emplace_back(int32_t(all.d.Nummer), int64_t(all.d.Saldo));
    EXPECT_EQ(changed, (std::vector<std::pair<int32_t, int64_t>> {{22, -5}}));
}

TEST_F(PrefetchTest, RelativeReadsThatBypassThePrefetchListGoOnFromTheRecordShown)
{
    struct Case {
        int16_t op;
        int32_t expect;
    };
    // These are next and previous reads with 100 or 200 added. They don't use the list but must
    // start from 22, hence 24, 20 and 24.
    for (const Case c : {Case {106, 24}, Case {107, 20}, Case {206, 24}}) {
        SCOPED_TRACE(c.op);
        Fill(Evens(200));
        TUseTB use(true);
        BeginSnapshot();
        TKonto k;
        TMkPB* pb = PrefetchTo22(k);
        pb->Get(c.op);
        EXPECT_EQ(pb->fStatus, 0);
        EXPECT_EQ(int32_t(k.d.Nummer), c.expect);
        // The engine has read the record itself, so cursor and shown record agree again.
        EXPECT_FALSE(pb->fTBPBInvalid);
        pb->Unlock();
        pb->Next();
        // Stepping goes on from the record just read: 26, 22 and 26.
        EXPECT_EQ(int32_t(k.d.Nummer), c.expect + 2);
        EndSnapshot();
        BeginTransaction();
        // The file is emptied after each case, since the next Fill inserts the same numbers and a
        // duplicate would raise.
        for (pb->First(); pb->fStatus == 0; pb->First())
            pb->Remove();
        EndTransaction();
    }
}

} // namespace
