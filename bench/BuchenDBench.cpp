// Saving one voucher line through the booking dialog's save command (offscreen, the fields typed
// beforehand with keys) on a client holding N vouchers in the bookkeeper's capture journal,
// against posting the same line through the data model directly (header and line in one
// transaction), both on the same book in one run. The ratio to the direct posting is reported,
// not held to a target (a few milliseconds a line are fine for a person); the dialog's time must
// not grow with N.
//
// N defaults to 10,000 and 100,000; QK_BENCH_BELEGE="1000,5000" runs other sizes. Both sides must
// leave the same records per save (headers, lines, movements, open items), or the run fails.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The dialog's test fixture as a book of its own: a client with accounts and a fiscal year, the
// dialog open on it.
class BdBuch : public BuchenD {
public:
    explicit BdBuch(int n) : fN(n)
    {
        SetUpTestSuite();
        SetUp();
        for (int i = 0; i < n; ++i)
            belegGespeichert(QByteArray("V").append(QByteArray::number(i)).constData(), {{bank, erloes, "12.50"}});
        oeffnen();
    }
    ~BdBuch() override { TearDown(); }
    // After the book's records are gone: the program-wide databases close.
    static void bdEnde() { TearDownTestSuite(); }
    void TestBody() override { }

    // Types voucher i up to its booking text, so that only the save command is left.
    void bdTippen(int i)
    {
        const QString felder[] = {QStringLiteral("15032024"), QStringLiteral("1"), QStringLiteral("D%1").arg(i),
                                  QStringLiteral("2800"), QStringLiteral("4000"), QStringLiteral("120,50")};
        for (const QString& f : felder) {
            buchenDTippen(dialog, f);
            buchenDTaste(dialog, Qt::Key_Return);
        }
        buchenDTippen(dialog, QStringLiteral("Miete"));
    }
    bool bdImText() const { return QApplication::focusWidget() == dialog->edText; }
    void bdSpeichern() { dialog->DoOk(); }
    bool bdGespeichert() const { return QApplication::focusWidget() == dialog->edBelegdatum; }

    // The same line posted as the journal does, without the dialog.
    void bdDirekt(int i)
    {
        belegBuchen(rechnungArt, QByteArray("P").append(QByteArray::number(i)).constData(), tag(2024, 3, 15), 0,
                    {{bank, erloes, "120.50"}});
    }

    const int fN;
    int fLaufend = 0;
};

std::unique_ptr<BdBuch> g_bdBuch;

// Records one save left, per side and size, counted outside the timing.
struct BdZuwachs {
    double koepfe, zeilen, bewegungen, ops;
    bool operator==(const BdZuwachs&) const = default;
};
std::map<std::pair<std::string, int>, BdZuwachs> g_bdZuwachs;

BdZuwachs bdZuwachs(const BuchenDBestand& vorher, const BuchenDBestand& nachher, benchmark::IterationCount n)
{
    const double d = n > 0 ? double(n) : 1.0;
    return {(nachher.koepfe - vorher.koepfe) / d, (nachher.zeilen - vorher.zeilen) / d,
            (nachher.bewegungen - vorher.bewegungen) / d, (nachher.ops - vorher.ops) / d};
}

BdBuch& bdBuchFuer(int n)
{
    if (!g_bdBuch || g_bdBuch->fN != n) {
        if (g_bdBuch) {
            g_bdBuch.reset();
            BdBuch::bdEnde();
        }
        g_bdBuch = std::make_unique<BdBuch>(n);
    }
    return *g_bdBuch;
}

void BM_DirectPosting(benchmark::State& state)
{
    BdBuch& buch = bdBuchFuer(int(state.range(0)));
    const BuchenDBestand vorher = buchenDBestand();
    for (auto _ : state)
        buch.bdDirekt(++buch.fLaufend);
    state.SetItemsProcessed(state.iterations());
    g_bdZuwachs[{"direct", buch.fN}] = bdZuwachs(vorher, buchenDBestand(), state.iterations());
}

void BM_DialogSave(benchmark::State& state)
{
    BdBuch& buch = bdBuchFuer(int(state.range(0)));
    const BuchenDBestand vorher = buchenDBestand();
    for (auto _ : state) {
        state.PauseTiming();
        buch.bdTippen(++buch.fLaufend);
        if (!buch.bdImText()) {
            state.SkipWithError("the voucher could not be typed");
            break;
        }
        state.ResumeTiming();
        buch.bdSpeichern();
        if (!buch.bdGespeichert()) {
            state.SkipWithError("the dialog did not save the voucher");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    g_bdZuwachs[{"dialog", buch.fN}] = bdZuwachs(vorher, buchenDBestand(), state.iterations());
}

std::vector<int> bdGroessen()
{
    return BenchGroessen("QK_BENCH_BELEGE", {10000, 100000});
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    const std::vector<int> groessen = bdGroessen();
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_DirectPosting", BM_DirectPosting)->Arg(n)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_DialogSave", BM_DialogSave)->Arg(n)->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_bdBuch) {
        g_bdBuch.reset();
        BdBuch::bdEnde();
    }
    int fehler = 0;
    for (int n : groessen) {
        const auto d = g_bdZuwachs.find({"direct", n});
        const auto b = g_bdZuwachs.find({"dialog", n});
        if (d == g_bdZuwachs.end() || b == g_bdZuwachs.end())
            continue;
        for (const auto& [seite, z] : {std::pair{"direct", d->second}, std::pair{"dialog", b->second}})
            std::printf("N=%d %s: per save %.2f headers, %.2f lines, %.2f movements, %.2f open items\n", n, seite,
                        z.koepfe, z.zeilen, z.bewegungen, z.ops);
        if (!(d->second == b->second)) {
            std::printf("N=%d: the two sides do not write the same records\n", n);
            fehler = 1;
        }
    }
    for (int n : groessen) {
        const std::string s = "/" + std::to_string(n) + "/iterations:200/real_time";
        reporter.PrintRatio("BM_DialogSave" + s, "BM_DirectPosting" + s, ("dialog save / direct posting, N=" + std::to_string(n)).c_str());
    }
    if (groessen.size() > 1) {
        const std::string erst = "BM_DialogSave/" + std::to_string(groessen.front()) + "/iterations:200/real_time";
        const std::string letzt = "BM_DialogSave/" + std::to_string(groessen.back()) + "/iterations:200/real_time";
        reporter.PrintRatio(letzt, erst, "dialog save: largest N / smallest N");
    }
    benchmark::Shutdown();
    return fehler;
}
