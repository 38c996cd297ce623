// The record window of the list views against the position block alone: a table of 100,000
// records opened in a window of 25 rows and paged through to its end, beside reading the same
// records with First/Next on a bare position block, in the same run; and opening plus jumping
// to the end, which must cost a few windows however long the table is. The record list view of
// the browses (columns filled through their descriptors) is paged through the same table.

#include "base/controls/MkCListView.h"
#include "base/controls/MkScroll.h"
#include "base/records/SSMkAcc.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtWidgets/QApplication>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <cstdio>
#include <map>
#include <string>

namespace {

// Keys run from 0 to 99,999, and the end checks look for kRecords - 1. Keep this a multiple of
// 1,000: prepare() ends a transaction only after each full thousand, so a remainder would stay in
// an open one.
constexpr int kRecords = 100000;
// 100,000 records in windows of 25 fill exactly 4,000 windows, so the last page is full and its
// last row holds the last record.
constexpr int kRows = 25;

#pragma pack(push, 1)
// Packed to 4 + 30 + 8 = 42 bytes, which puts the members at offsets 0, 4 and 34. prepare()
// declares its fields with the same offsets; natural alignment would move Saldo to 40 and break
// the match.
struct Row {
    int32_t Nummer;
    char Name[30];
    int64_t Saldo;
};
#pragma pack(pop)

TDictionary* g_dict = nullptr;
// Takes the address of g_dict, since the dictionary is created only later, in prepare().
TTableInfo g_info {QStringLiteral("Konto"), {}, &g_dict};

class TListKonto : public TLayoutRecord<Row> {
    QK_OBJECT(TListKonto, TLayoutRecord<Row>, TRecordClassInfo)
public:
    TListKonto() { Init(); }
};

} // namespace

// Ties the record class to the table description, so that a position block or data source given
// only the class can find the table.
QK_DEFINE_CLASS_EX(TListKonto, "ControlsBench", [](auto& m) {
    m.SetTableInfo(&g_info);
    m.SetRowSize(sizeof(Row));
})

namespace {

void BM_PositionBlockRead(benchmark::State& state)
{
    TListKonto k;
    TMkPB* pb = k.GetPB();
    pb->SetStatusFilter({9});
    for (auto _ : state) {
        int n = 0;
        pb->First();
        // A failed read ends the loop just as the end of the table does. The count afterwards
        // tells a full pass from one that stopped early.
        while (pb->status() == 0) {
            ++n;
            pb->Next();
        }
        if (n != kRecords)
            state.SkipWithError("count");
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ListWindowPageThrough(benchmark::State& state)
{
    TRecord* scratch = nullptr;
    // The block comes with a record handed back through scratch. That record is deleted here by
    // hand, after the block that works on it is gone; each scroll has ended before either.
    std::unique_ptr<TMkPB> pb(TMkPB::CreateWithRec(scratch, TListKonto::StaticClass()));
    for (auto _ : state) {
        TMkScroll scroll;
        scroll.SetPB(pb.get());
        scroll.SetMaxRows(kRows);
        scroll.BrowseFirst(0);
        // PageDown() does the paging inside the condition and returns false once there is no
        // further page.
        while (scroll.PageDown()) { }
        if (int32_t(static_cast<TListKonto*>(scroll.GetRecord(kRows - 1))->d.Nummer) != kRecords - 1)
            state.SkipWithError("end");
    }
    pb.reset();
    delete scratch;
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_ListWindowOpenAndEnd(benchmark::State& state)
{
    TRecord* scratch = nullptr;
    std::unique_ptr<TMkPB> pb(TMkPB::CreateWithRec(scratch, TListKonto::StaticClass()));
    // Building the window is part of the measured work. No item count is reported, because the
    // cost should not follow the number of records.
    for (auto _ : state) {
        TMkScroll scroll;
        scroll.SetPB(pb.get());
        scroll.SetMaxRows(kRows);
        scroll.BrowseFirst(0);
        scroll.Bottom();
        benchmark::DoNotOptimize(scroll.GetRecordCount());
    }
    pb.reset();
    delete scratch;
}

// The list of a browse: opened on the table, then paged to its end as the user does with
// Page Down on the last row.
void BM_BrowseListPageThrough(benchmark::State& state)
{
    for (auto _ : state) {
        // Declared before the list view so that it is destroyed after it: the columns are given
        // its address.
        TMkDataSource ds(nullptr);
        ds.SetDictionary(g_dict);
        ds.SetRecClass(TListKonto::StaticClass());
        TMkCListView lv;
        lv.AddColumn(QStringLiteral("Nummer"), 70, taRightJustify, QStringLiteral("Nummer"), &ds);
        lv.AddColumn(QStringLiteral("Name"), 160, taLeftJustify, QStringLiteral("Name"), &ds);
        lv.AddColumn(QStringLiteral("Saldo"), 90, taRightJustify, QStringLiteral("Saldo"), &ds);
        lv.Loaded();
        // Frame, header and 25 row heights give a page as long as the bare window's, so the two
        // page-through results can be compared.
        lv.resize(420, 2 * lv.frameWidth() + lv.GetHeaderHeight() + kRows * lv.GetRowHeight());
        lv.show();
        lv.BrowseFirst(0);
        int pages = 1;
        while (!lv.Scroll()->EOF_()) {
            lv.SetRow(lv.ItemCount());
            lv.ScrollPageDown();
            ++pages;
        }
        // Compares the displayed text with "99999", which also shows that the column was filled
        // through its descriptor.
        if (lv.Item(lv.ItemCount() - 1)->text(0) != QString::number(kRecords - 1))
            state.SkipWithError("end");
        benchmark::DoNotOptimize(pages);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

// The iteration counts become part of the benchmark names, as in "/iterations:3". main() looks
// results up by these names, so change both together.
BENCHMARK(BM_PositionBlockRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListWindowPageThrough)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ListWindowOpenAndEnd)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BrowseListPageThrough)->Unit(benchmark::kMillisecond)->Iterations(1);

// Builds the table in two descriptions that must agree: the dictionary for the field access and
// the file specification for the engine. Then it fills the table in key order.
void prepare(const QString& folder)
{
    g_dict = TDictionary::CreateEmpty(QStringLiteral("Bench"), folder, 0);
    auto* t = g_dict->AddTable(new TTable(1, QStringLiteral("Konto"), QStringLiteral("Konto.dat")));
    auto* nr = new TField(1, QStringLiteral("Nummer"), 1, 0, 4);
    t->AddField(nr);
    t->AddField(new TField(2, QStringLiteral("Name"), 0, 4, 30));
    t->AddField(new TField(3, QStringLiteral("Saldo"), 19, 34, 8));
    auto* k0 = new TIndex(t, 0, QStringLiteral("Nummer"), 0);
    k0->AddSegment(nr);
    t->AddIndex(k0);
    TFileSpec spec {};
    spec.RecordLen = sizeof(Row);
    spec.PageSize = 4096;
    spec.Indices = 1;
    // Key positions count from 1 here, while the field offsets above count from 0. Both mean the
    // first four bytes, Nummer.
    spec.KeyBuff[0].KeyPos = 1;
    spec.KeyBuff[0].KeyLen = 4;
    spec.KeyBuff[0].KeyFlags = 0x100;
    spec.KeyBuff[0].KeyType = 1;
    if (CreateFile(g_dict->fLocation + QStringLiteral("Konto.dat"), spec, -1) != 0)
        std::abort();
    TListKonto k;
    TMkPB* pb = k.GetPB();
    for (int i = 0; i < kRecords; ++i) {
        // Opens at 0, 1000, 2000 and closes at 999, 1999, 2999: 100 transactions in place of
        // 100,000.
        if (i % 1000 == 0)
            BeginTransaction();
        k.d.Nummer = i;
        StrToChar(QStringLiteral("Konto %1").arg(i), k.d.Name, 30);
        k.d.Saldo = int64_t(i) * 100;
        pb->Insert();
        if (i % 1000 == 999)
            EndTransaction();
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A platform already chosen in the environment is kept, so the list can also be watched on a
    // screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Outlives the dictionary, which is deleted before main() returns and the folder with its
    // table is removed.
    QTemporaryDir dir;
    prepare(dir.path());
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ListWindowPageThrough/iterations:3", "BM_PositionBlockRead/iterations:3",
                        "paging a list window through 100,000 records / reading them with the position block");
    reporter.PrintRatio("BM_ListWindowOpenAndEnd/iterations:20", "BM_PositionBlockRead/iterations:3",
                        "opening a list window and jumping to its end / reading the whole table");
    reporter.PrintRatio("BM_BrowseListPageThrough/iterations:1", "BM_PositionBlockRead/iterations:3",
                        "opening a browse list over 100,000 records and paging to its end / reading them with the position block");
    delete g_dict;
    g_dict = nullptr;
    benchmark::Shutdown();
    return 0;
}
