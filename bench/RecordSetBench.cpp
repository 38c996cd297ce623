// Reading 1% of a 1,000,000-record table: through a record set filled by extended reads whose
// condition the engine tests, beside reading every record and testing it in the program.

#include "base/records/SSMkAcc.h"
#include "base/records/SSMkAccRecordSet.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <climits>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kRecords = 1000000;
constexpr int kWanted = 42; // every hundredth record belongs to this group

#pragma pack(push, 1)
struct Row {
    int32_t Nr;
    int32_t Gruppe;
    char Text[20];
    int32_t Betrag;
};
#pragma pack(pop)

TDictionary* g_dict = nullptr;
TTableInfo g_info {QStringLiteral("Posten"), {}, &g_dict};
QTemporaryDir* g_dir = nullptr;

class TBenchPosten : public TLayoutRecord<Row> {
    QK_OBJECT(TBenchPosten, TLayoutRecord<Row>, TRecordClassInfo)
public:
    TBenchPosten() { Init(); }
};

} // namespace

QK_DEFINE_CLASS_EX(TBenchPosten, "RecordSetBench", [](auto& m) {
    m.SetTableInfo(&g_info);
    m.SetRowSize(sizeof(Row));
})

namespace {

void BM_ProgramFilter(benchmark::State& state)
{
    for (auto _ : state) {
        TBenchPosten r;
        TMkPB* pb = r.GetPB();
        pb->SetStatusFilter({9});
        pb->SetKeyNo(0);
        int found = 0;
        for (pb->First(); pb->status() == 0; pb->Next())
            if (r.d.Gruppe == kWanted)
                ++found;
        if (found != kRecords / 100)
            state.SkipWithError("wrong count");
    }
}

void BM_RecordSetEngineFilter(benchmark::State& state)
{
    for (auto _ : state) {
        TBenchPosten r;
        TMkPB* pb = r.GetPB();
        pb->SetStatusFilter({9});
        pb->SetKeyNo(0);
        pb->First();
        TExtendedGetFilter cond;
        cond.Add(pb, 2, ecEqual, kWanted, false);
        std::vector<TRecord*> list;
        NextExtended(pb, &cond, INT_MAX, list);
        TBenchPosten setRec;
        TRecordSetPB set(&setRec);
        set.Add(list);
        for (TRecord* x : list)
            delete x;
        set.SetStatusFilter({9});
        int found = 0;
        for (set.First(); set.status() == 0; set.Next())
            ++found;
        if (found != kRecords / 100)
            state.SkipWithError("wrong count");
    }
}

BENCHMARK(BM_ProgramFilter)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecordSetEngineFilter)->Unit(benchmark::kMillisecond)->Iterations(2);

void prepare()
{
    g_dir = new QTemporaryDir();
    g_dict = TDictionary::CreateEmpty(QStringLiteral("Bench"), g_dir->path(), 0);
    auto* t = g_dict->AddTable(new TTable(1, QStringLiteral("Posten"), QStringLiteral("Posten.dat")));
    auto* nr = new TField(1, QStringLiteral("Nr"), 1, 0, 4);
    t->AddField(nr);
    t->AddField(new TField(2, QStringLiteral("Gruppe"), 1, 4, 4));
    t->AddField(new TField(3, QStringLiteral("Text"), 0, 8, 20));
    t->AddField(new TField(4, QStringLiteral("Betrag"), 1, 28, 4));
    auto* k0 = new TIndex(t, 0, QStringLiteral("Nr"), 0);
    k0->AddSegment(nr);
    t->AddIndex(k0);
    TBenchPosten::StaticClass()->GetTable();

    TFileSpec spec {};
    spec.RecordLen = sizeof(Row);
    spec.PageSize = 4096;
    spec.Indices = 1;
    spec.KeyBuff[0].KeyPos = 1;
    spec.KeyBuff[0].KeyLen = 4;
    spec.KeyBuff[0].KeyFlags = 0x100;
    spec.KeyBuff[0].KeyType = 1;
    if (CreateFile(g_dict->fLocation + QStringLiteral("Posten.dat"), spec, -1) != 0)
        std::abort();
    TBenchPosten r;
    for (int i = 0; i < kRecords; ++i) {
        if (i % 10000 == 0)
            BeginTransaction();
        r.d.Nr = i;
        r.d.Gruppe = i % 100;
        r.d.Betrag = i;
        r.GetPB()->Insert();
        if (i % 10000 == 9999)
            EndTransaction();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ProgramFilter/iterations:2", "BM_RecordSetEngineFilter/iterations:2",
                        "1% of 1,000,000 records: program-side filter / record set with engine filter");
    delete g_dict;
    g_dict = nullptr;
    delete g_dir;
    benchmark::Shutdown();
    return 0;
}
