#include "base/controls/MkScroll.h"
#include "base/records/tests/RecordsFixture.h"

// The account tables of the record layer's tests serve the record window too.
#include "base/records/tests/RecordsFixture.cpp"

namespace {

class ScrollTest : public RecordsTest {
protected:
    void SetUp() override
    {
        RecordsTest::SetUp();
        pb.reset(TMkPB::CreateWithRec(scratch, TKonto::StaticClass()));
        scroll.SetPB(pb.get());
        scroll.SetMaxRows(10);
    }
    void TearDown() override
    {
        scroll.SetPB(nullptr);
        pb.reset();
        delete scratch;
        RecordsTest::TearDown();
    }
    void Fill(int n)
    {
        for (int i = 1; i <= n; ++i)
            InsertKonto(i * 10, QStringLiteral("Konto %1").arg(i, 5, 10, QChar(u'0')));
    }
    std::vector<int> Numbers() const
    {
        std::vector<int> v;
        for (int i = 0; i < scroll.GetRecordCount(); ++i)
            v.push_back(int32_t(static_cast<TKonto*>(scroll.GetRecord(i))->d.Nummer));
        return v;
    }
    static TKeyBuffer Key(int nr)
    {
        TKonto k;
        k.Set(nr, QString());
        return k.ExtractToKeyBuffer(0);
    }
    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> v;
        for (int i = from; i <= to; i += 10)
            v.push_back(i);
        return v;
    }

    TRecord* scratch = nullptr;
    std::unique_ptr<TMkPB> pb;
    TMkScroll scroll;
};

TEST_F(ScrollTest, PagesOverlapByOneRowAndStopAtTheEnd)
{
    Fill(25);
    int shown = 0;
    scroll.onShowRow = [&](TRecord*, int) { ++shown; };
    scroll.BrowseFirst(0);
    EXPECT_EQ(Numbers(), Range(10, 100));
    EXPECT_TRUE(scroll.BOF());
    EXPECT_FALSE(scroll.EOF_());
    EXPECT_EQ(shown, 10);
    EXPECT_TRUE(scroll.PageDown());
    EXPECT_EQ(Numbers(), Range(100, 190));
    EXPECT_TRUE(scroll.PageDown());
    EXPECT_EQ(Numbers(), Range(160, 250));
    EXPECT_TRUE(scroll.EOF_());
    // At the end a line move only moves the focus, and ScrollBy keeps the window.
    scroll.SetFocusPos(9);
    EXPECT_FALSE(scroll.LineDown());
    EXPECT_EQ(scroll.FocusPos(), 10);
    scroll.ScrollBy(1, false);
    EXPECT_EQ(Numbers(), Range(160, 250));
    EXPECT_TRUE(scroll.EOF_());
    EXPECT_TRUE(scroll.PageUp());
    EXPECT_EQ(Numbers(), Range(70, 160));
    EXPECT_TRUE(scroll.LineUp());
    EXPECT_EQ(Numbers(), Range(60, 150));
    for (int i = 0; i < scroll.GetRecordCount() - 1; ++i)
        EXPECT_LE(scroll.GetPercentage(i), scroll.GetPercentage(i + 1));
    scroll.Bottom();
    EXPECT_EQ(Numbers(), Range(160, 250));
    EXPECT_EQ(scroll.FocusPos(), 10);
    scroll.Top();
    EXPECT_EQ(Numbers(), Range(10, 100));
}

TEST_F(ScrollTest, KeysMoveTheWindowOnlyAtItsEdges)
{
    Fill(15);
    scroll.BrowseFirst(0);
    int key = Qt::Key_Down;
    scroll.SetFocusPos(5);
    scroll.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, int(Qt::Key_Down)); // the list moves its own row
    scroll.SetFocusPos(10);
    scroll.KeyDown(key, Qt::NoModifier);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Numbers(), Range(20, 110));
    key = Qt::Key_End;
    scroll.KeyDown(key, Qt::ControlModifier);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Numbers(), Range(60, 150));
}

TEST_F(ScrollTest, FillByKeyEmptyTableAndBeyondTheLast)
{
    EXPECT_EQ(scroll.FillByKey(0, Key(50), kpTop, false), -1);
    EXPECT_EQ(scroll.GetRecordCount(), 0);
    Fill(30);
    scroll.FillByKey(0, Key(9999), kpTop, false);
    EXPECT_EQ(Numbers(), Range(210, 300));
    // A key near the end with filling: the window is filled upward, the start index tells the row.
    const int start = scroll.FillByKey(0, Key(280), kpTop, true);
    EXPECT_EQ(Numbers(), Range(210, 300));
    EXPECT_EQ(start, 7);
    scroll.FindList(0, Key(125));
    EXPECT_EQ(Numbers(), Range(130, 220));
    EXPECT_EQ(scroll.FocusPos(), 1);
}

TEST_F(ScrollTest, ShrinkAlignAndUpdates)
{
    Fill(30);
    scroll.BrowseLast(0);
    EXPECT_TRUE(scroll.EOF_());
    scroll.SetMaxRows(4);
    EXPECT_EQ(Numbers(), Range(210, 240));
    EXPECT_FALSE(scroll.EOF_());
    scroll.SetMaxRows(10);
    scroll.BrowseFirst(0);
    scroll.AlignList(0, Key(45));
    EXPECT_EQ(Numbers(), Range(10, 100));
    EXPECT_EQ(scroll.FocusPos(), 5);
    scroll.AlignList(0, Key(255));
    EXPECT_EQ(Numbers().front(), 210);
    EXPECT_EQ(scroll.FocusPos(), 6);

    // Another user inserts inside the window: reading it again shows the new record.
    InsertKonto(215, QStringLiteral("Neu"));
    scroll.UpdateList(false);
    EXPECT_EQ(Numbers()[1], 215);
    EXPECT_EQ(scroll.IndexOf(scroll.GetRecord(1)), 1);
    TKonto k;
    ASSERT_TRUE(ReadKonto(215, k));
    k.Set(215, QStringLiteral("Geändert"));
    k.GetPB()->Update();
    scroll.UpdateLine(1);
    EXPECT_EQ(static_cast<TKonto*>(scroll.GetRecord(1))->Name(), QStringLiteral("Geändert"));
}

TEST_F(ScrollTest, PagingToTheEndReadsOnlyTheRowsShown)
{
    const int n = 2000;
    for (int i = 1; i <= n; ++i)
        InsertKonto(i, QStringLiteral("K"));
    // Opening and jumping to the end read one window each, not the table.
    uint32_t before = ssMKAccGetCount;
    scroll.BrowseFirst(0);
    EXPECT_LE(ssMKAccGetCount - before, 2u * (10 + 3));
    before = ssMKAccGetCount;
    scroll.Bottom();
    EXPECT_LE(ssMKAccGetCount - before, 2u * (10 + 3));
    EXPECT_EQ(Numbers().back(), n);
    // Paging through: per page the rows entering the window (each with its percentage), the
    // boundary row and one probe.
    scroll.Top();
    before = ssMKAccGetCount;
    int pages = 1;
    while (scroll.PageDown())
        ++pages;
    const uint32_t reads = ssMKAccGetCount - before;
    EXPECT_EQ(Numbers().back(), n);
    EXPECT_EQ(pages, 1 + (n - 10 + 8) / 9);
    EXPECT_LE(reads, uint32_t(pages * 2 * (10 + 2)));
}

} // namespace

namespace {

// The aggregate event sees each record with its successor: keeping only the last account of
// each hundred lists one row per group, and only the table's last record has no successor.
TEST_F(ScrollTest, AggregateEventSeesTheSuccessor)
{
    Fill(25);
    int withoutSuccessor = 0;
    scroll.onAggregate = [&](TRecord* rec, TRecord* next, bool& displayIf) {
        const int nr = int32_t(static_cast<TKonto*>(rec)->d.Nummer);
        if (!next) {
            ++withoutSuccessor;
            EXPECT_EQ(nr, 250);
            return;
        }
        const int nextNr = int32_t(static_cast<TKonto*>(next)->d.Nummer);
        EXPECT_EQ(nextNr, nr + 10);
        displayIf = nr / 100 != nextNr / 100;
    };
    scroll.BrowseFirst(0);
    EXPECT_EQ(Numbers(), (std::vector<int> {90, 190, 250}));
    EXPECT_EQ(withoutSuccessor, 1);
    EXPECT_TRUE(scroll.EOF_());
}

} // namespace
