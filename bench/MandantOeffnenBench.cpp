// Opening a client whose correction counters are current, in the shipped program on its real
// start path (offscreen): client 12 of the first start closed and opened again as the program
// does it, with the correction driver the start installs, against the same open with a driver
// that does nothing. The engine calls the driver makes at each open are counted.
//
// Each open is checked: the client is open again and its four correction counters stand at the
// families' sizes before and after (so no step ran). QK_BENCH_OEFFNEN_LAEUFE sets the opens of each
// kind per run (default 20), alternating in five rounds.

#include "app/program/tests/ProgrammStart.h"

#include "bench/BenchAufrufe.h"
#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

extern TDictionary* dbMandant;

namespace {

class Oeffnen : public programmstart::ErsterTag {
public:
    void TestBody() override { }
    void anfangen() { SetUp(); }
    void beenden() { TearDown(); }
    int laufen(const std::function<void()>& arbeit)
    {
        mandantAngelegt();
        wiederAnmeldenErwarten();
        return starten([&](TfmMainFibu&) { arbeit(); });
    }
    QStringList fehler() const { return ui.services.Failures(); }
};

// The driver the start installed, its engine calls counted; aus: it does nothing.
class TZaehlenderTreiber : public IJournalKorrekturService {
public:
    explicit TZaehlenderTreiber(std::shared_ptr<IJournalKorrekturService> echt) : fEcht(std::move(echt)) { }
    void DoDMandantConvert2(bool alle) override
    {
        if (aus)
            return;
        const TBenchAufrufe zaehler;
        fEcht->DoDMandantConvert2(alle);
        aufrufe.push_back(zaehler.Anzahl());
    }
    void CheckForLockedTaetigkeit() override { fEcht->CheckForLockedTaetigkeit(); }
    QString LoescheCrashedBuchungen() override { return fEcht->LoescheCrashedBuchungen(); }

    bool aus = false;
    std::vector<int64_t> aufrufe;

private:
    std::shared_ptr<IJournalKorrekturService> fEcht;
};

TZaehlenderTreiber* g_treiber = nullptr;

bool ZaehlerAktuell()
{
    TMandantDivEinstRec* e = MandantDivEinstellung;
    if (!e)
        return false;
    e->SetKey();
    e->GetPB()->Get(5);
    return e->GetPB()->status() == 0 && e->LKorrekturCount() == DMandant::DMandantConver2Count
           && e->LKorrekturCount2013() == DMandant::DMandantConver2Count2013 && e->LKorrekturCountEA() == DMandant::DMandantConver2CountEA
           && e->LKorrekturCount2019() == DMandant::DMandantConver2Count2019;
}

void OeffnenMit(benchmark::State& state, bool treiber)
{
    const std::shared_ptr<IDBStateMgr> st = StdDBStateMgr();
    for (auto _ : state) {
        state.PauseTiming();
        if (!dbMandant || !ZaehlerAktuell()) {
            state.SkipWithError("client 12 not open with current correction counters");
            return;
        }
        g_treiber->aus = !treiber;
        try {
            st->CloseMandant(false);
            state.ResumeTiming();
            st->OpenMandant();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.PauseTiming();
        if (!dbMandant || FibuInfo->Mandant()->fCode != 12 || !ZaehlerAktuell()) {
            state.SkipWithError("client 12 not open again, or its counters moved");
            return;
        }
        state.ResumeTiming();
    }
}

void BM_OhneTreiber(benchmark::State& state) { OeffnenMit(state, false); }
void BM_MitTreiber(benchmark::State& state) { OeffnenMit(state, true); }

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    const int n = BenchGroessen("QK_BENCH_OEFFNEN_LAEUFE", {20}).front();
    constexpr int runden = 5;
    TRatioReporter reporter;
    int fehler = 0;
    std::vector<int64_t> aufrufe;
    {
        Oeffnen inst;
        inst.anfangen();
        const int rc = inst.laufen([&] {
            auto treiber = std::make_shared<TZaehlenderTreiber>(JournalKorrektur);
            g_treiber = treiber.get();
            const std::shared_ptr<IJournalKorrekturService> vorher = std::exchange(JournalKorrektur, treiber);
            for (int r = 0; r < runden; ++r) {
                benchmark::RegisterBenchmark("BM_OhneTreiber", BM_OhneTreiber)->Arg(r)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(n);
                benchmark::RegisterBenchmark("BM_MitTreiber", BM_MitTreiber)->Arg(r)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(n);
            }
            benchmark::RunSpecifiedBenchmarks(&reporter);
            JournalKorrektur = vorher;
            aufrufe = treiber->aufrufe;
            g_treiber = nullptr;
        });
        const QStringList f = inst.fehler();
        if (rc != 0 || !f.isEmpty()) {
            std::fprintf(stderr, "program exit %d; %s\n", rc, f.join(u'\n').toUtf8().constData());
            fehler = 1;
        }
        inst.beenden();
    }
    std::vector<double> quoten;
    for (int r = 0; r < runden; ++r) {
        const std::string s = "/" + std::to_string(r) + "/iterations:" + std::to_string(n) + "/real_time";
        const auto a = reporter.times.find("BM_MitTreiber" + s), b = reporter.times.find("BM_OhneTreiber" + s);
        if (a == reporter.times.end() || b == reporter.times.end())
            continue;
        quoten.push_back(a->second / b->second);
        std::printf("round %d: open with the correction driver / without = %.3f (%.1f / %.1f ms)\n", r, a->second / b->second, a->second, b->second);
    }
    if (quoten.empty())
        fehler = 1;
    else
        std::printf("median: open with the correction driver / without = %.3f\n", Median(quoten));
    if (!aufrufe.empty())
        std::printf("engine calls of the driver per open: %lld to %lld over %zu opens\n",
                    static_cast<long long>(*std::min_element(aufrufe.begin(), aufrufe.end())),
                    static_cast<long long>(*std::max_element(aufrufe.begin(), aufrufe.end())), aufrufe.size());
    benchmark::Shutdown();
    return fehler;
}
