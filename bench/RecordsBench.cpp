// The record layer against the bare engine call: 100,000 records inserted in transactions and
// read back by key, once through TRecord/TMkPB and once through BTRCALLID, in the same run.

#include "base/records/SSMkAcc.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include "bench/BenchRatio.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kRecords = 100000;
constexpr int kPerTransaction = 1000;

#pragma pack(push, 1)
struct Row {
    int32_t Nummer;
    char Name[30];
    int64_t Saldo;
};
#pragma pack(pop)

TDictionary* g_dict = nullptr;
TTableInfo g_info {QStringLiteral("Konto"), {}, &g_dict};
QTemporaryDir* g_dir = nullptr;
int g_fileNo = 0;

class TBenchKonto : public TLayoutRecord<Row> {
    QK_OBJECT(TBenchKonto, TLayoutRecord<Row>, TRecordClassInfo)
public:
    TBenchKonto() { Init(); }
};

} // namespace

QK_DEFINE_CLASS_EX(TBenchKonto, "RecordsBench", [](auto& m) {
    m.SetTableInfo(&g_info);
    m.SetRowSize(sizeof(Row));
})

namespace {

QString newFile(const char* stem)
{
    return QStringLiteral("%1%2.dat").arg(QLatin1String(stem)).arg(++g_fileNo);
}

void createFile(const QString& location)
{
    TFileSpec spec {};
    spec.RecordLen = sizeof(Row);
    spec.PageSize = 4096;
    spec.Indices = 1;
    spec.KeyBuff[0].KeyPos = 1;
    spec.KeyBuff[0].KeyLen = 4;
    spec.KeyBuff[0].KeyFlags = 0x100;
    spec.KeyBuff[0].KeyType = 1;
    if (CreateFile(g_dict->fLocation + location, spec, -1) != 0)
        std::abort();
}

// Points the table at another file (each insert run starts on an empty one).
void useFile(const QString& location)
{
    TTable* t = g_dict->GetTable(QStringLiteral("Konto"));
    t->fLocation = location;
}

void fill(Row& r, int i)
{
    r.Nummer = i;
    StrToChar(QStringLiteral("Konto %1").arg(i), r.Name, 30);
    r.Saldo = int64_t(i) * 100;
}

struct RawFile {
    TClientID id {};
    TPosBlk pos {};
    explicit RawFile(const QString& file)
    {
        id.charID[0] = 'B';
        id.charID[1] = 'P';
        id.noID = 7001;
        QByteArray name = StrToAnsi(QLatin1Char('"') + g_dict->fLocation + file + QLatin1Char('"'));
        uint8_t key[256] = {};
        std::memcpy(key, name.constData(), size_t(name.size()));
        int32_t len = 0;
        uint8_t data[4] = {};
        if (BtrvCallID(0, &pos, data, &len, key, uint8_t(name.size() + 1), 0, &id) != 0)
            std::abort();
    }
    ~RawFile()
    {
        int32_t len = 0;
        uint8_t d[4] = {};
        BtrvCallID(1, &pos, d, &len, d, 0, 0, &id);
    }
    int16_t call(int16_t op, void* data, int32_t& len, void* key, uint8_t keyLen, int8_t keyNo)
    {
        return BtrvCallID(op, &pos, data, &len, key, keyLen, keyNo, &id);
    }
};

QString g_readFile;

void BM_EngineInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString f = newFile("raw");
        createFile(f);
        RawFile raw(f);
        state.ResumeTiming();
        Row r {};
        uint8_t key[255] = {};
        uint8_t none[4] = {};
        for (int i = 0; i < kRecords; ++i) {
            if (i % kPerTransaction == 0) {
                int32_t l = 0;
                raw.call(1319, none, l, none, 0, 0);
            }
            fill(r, i);
            int32_t len = sizeof r;
            if (raw.call(2, &r, len, key, 255, 0) != 0)
                state.SkipWithError("insert");
            if (i % kPerTransaction == kPerTransaction - 1) {
                int32_t l = 0;
                raw.call(20, none, l, none, 0, 0);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RecordInsert(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString f = newFile("rec");
        createFile(f);
        useFile(f);
        state.ResumeTiming();
        TBenchKonto k;
        TMkPB* pb = k.GetPB();
        for (int i = 0; i < kRecords; ++i) {
            if (i % kPerTransaction == 0)
                BeginTransaction();
            fill(k.d, i);
            pb->Insert();
            if (i % kPerTransaction == kPerTransaction - 1)
                EndTransaction();
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_EngineReadByKey(benchmark::State& state)
{
    RawFile raw(g_readFile);
    for (auto _ : state) {
        Row r {};
        uint8_t key[255] = {};
        for (int i = 0; i < kRecords; ++i) {
            const int32_t nr = (i * 7919) % kRecords;
            std::memset(key, 0, sizeof key);
            std::memcpy(key, &nr, 4);
            int32_t len = sizeof r;
            if (raw.call(5, &r, len, key, 255, 0) != 0 || r.Nummer != nr)
                state.SkipWithError("read");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_RecordReadByKey(benchmark::State& state)
{
    useFile(g_readFile);
    TBenchKonto k;
    TMkPB* pb = k.GetPB();
    for (auto _ : state) {
        for (int i = 0; i < kRecords; ++i) {
            const int32_t nr = (i * 7919) % kRecords;
            ClearKeyBuffer(*pb->fKeyBuffer);
            AddLongintKeySegment(*pb->fKeyBuffer, nr);
            pb->Curr();
            if (k.d.Nummer != nr)
                state.SkipWithError("read");
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_EngineInsert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_RecordInsert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_EngineReadByKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordReadByKey)->Unit(benchmark::kMillisecond)->Iterations(3);

void prepare()
{
    g_dir = new QTemporaryDir();
    g_dict = TDictionary::CreateEmpty(QStringLiteral("Bench"), g_dir->path(), 0);
    auto* t = g_dict->AddTable(new TTable(1, QStringLiteral("Konto"), QString()));
    auto* nr = new TField(1, QStringLiteral("Nummer"), 1, 0, 4);
    t->AddField(nr);
    t->AddField(new TField(2, QStringLiteral("Name"), 0, 4, 30));
    t->AddField(new TField(3, QStringLiteral("Saldo"), 19, 34, 8));
    auto* k0 = new TIndex(t, 0, QStringLiteral("Nummer"), 0);
    k0->AddSegment(nr);
    t->AddIndex(k0);
    TBenchKonto::StaticClass()->GetTable();

    g_readFile = newFile("read");
    createFile(g_readFile);
    RawFile raw(g_readFile);
    Row r {};
    uint8_t key[255] = {};
    uint8_t none[4] = {};
    int32_t l = 0;
    raw.call(1319, none, l, none, 0, 0);
    for (int i = 0; i < kRecords; ++i) {
        fill(r, i);
        int32_t len = sizeof r;
        raw.call(2, &r, len, key, 255, 0);
    }
    l = 0;
    raw.call(20, none, l, none, 0, 0);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_RecordInsert/iterations:2", "BM_EngineInsert/iterations:2",
                        "insert in transactions: record layer / bare engine (target at most 1.30)");
    reporter.PrintRatio("BM_RecordReadByKey/iterations:3", "BM_EngineReadByKey/iterations:3",
                        "read by key: record layer / bare engine (target at most 1.30)");
    delete g_dict;
    g_dict = nullptr;
    delete g_dir;
    benchmark::Shutdown();
    return 0;
}
