// A payment run of N transactions written as an Austrian pain.001 (building the document, saving
// it and validating it against the schema, the lines frozen and the run marked done) against
// parsing the written file back and walking its transactions, both in one run. Reported: the
// ratio to the parse, the time per transaction at the largest N against the smallest (a writer
// quadratic in the lines shows there), and the record writes per line (at most 3, or the run
// fails).
//
// N defaults to 2,000 and 20,000; QK_BENCH_SEPA="500,5000" runs other sizes.

#include "app/banking/tests/BankingFixture.h"

#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class SepaBuch : public banktest::BankingFixture {
public:
    explicit SepaBuch(int n) : fN(n)
    {
        SetUpTestSuite();
        SetUp();
        const TPartner p = partner(QStringLiteral("Alpha Bau"), false, at, bankAT, QStringLiteral("AT483200000012345864"));
        laufID = lauf(hbAT, zvZahlung, zzSEPAUeberw);
        BeginTransaction();
        for (int i = 0; i < n; ++i)
            zeile(laufID, p, {"33.3333"});
        EndTransaction();
    }
    ~SepaBuch() override { TearDown(); }
    static void ende() { TearDownTestSuite(); }
    void TestBody() override { }

    // Writes the run's file; answers the record writes, or -1 when it failed.
    int32_t schreiben()
    {
        datumBestaetigen();
        ui.services.ExpectMessage(QStringLiteral("wurde erfolgreich erstellt"), mrOk);
        TZVtoSepaMgr mgr;
        auto zv = lesen<TZahlungsverkehr>(laufID);
        mgr.SetZV(zv.get());
        mgr.Start();
        datei = mgr.FileName;
        return ui.services.Pending() == 0 ? mgr.Schreibzugriffe : -1;
    }
    // The run back to a proposal, so that it can be written again as a new file.
    void zuruecksetzen()
    {
        auto zv = lesen<TZahlungsverkehr>(laufID);
        zv->SStatus_Nr(zsGedruckt);
        zv->SBestandskontroll_Nr2(QString());
        zv->GetPB()->Update();
    }
    int lesenZurueck() const
    {
        xmlDocPtr d = xmlReadFile(QFile::encodeName(datei).constData(), nullptr, XML_PARSE_NONET | XML_PARSE_HUGE);
        int n = 0;
        if (d) {
            for (xmlNodePtr c = xmlDocGetRootElement(d)->children; c; c = c->next)
                for (xmlNodePtr p = c->children; p; p = p->next)
                    for (xmlNodePtr t = p->children; t; t = t->next)
                        n += t->type == XML_ELEMENT_NODE && xmlStrEqual(t->name, reinterpret_cast<const xmlChar*>("CdtTrfTxInf"));
            xmlFreeDoc(d);
        }
        return n;
    }

    const int fN;
    int32_t laufID = 0;
    QString datei;
};

std::unique_ptr<SepaBuch> g_buch;
std::map<int, double> g_schreibenJeZeile;

SepaBuch& buchFuer(int n)
{
    if (!g_buch || g_buch->fN != n) {
        if (g_buch) {
            g_buch.reset();
            SepaBuch::ende();
        }
        g_buch = std::make_unique<SepaBuch>(n);
    }
    return *g_buch;
}

void BM_SepaSchreiben(benchmark::State& state)
{
    SepaBuch& buch = buchFuer(int(state.range(0)));
    for (auto _ : state) {
        const int32_t w = buch.schreiben();
        if (w < 0) {
            state.SkipWithError("the file was not written");
            break;
        }
        // The first file freezes the lines; later ones find them frozen and write less.
        g_schreibenJeZeile[buch.fN] = std::max(g_schreibenJeZeile[buch.fN], double(w) / buch.fN);
        state.PauseTiming();
        buch.zuruecksetzen();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * buch.fN);
}

void BM_SepaZurueckLesen(benchmark::State& state)
{
    SepaBuch& buch = buchFuer(int(state.range(0)));
    if (buch.datei.isEmpty()) {
        // The first file freezes every line: its writes are the ones that count per line.
        g_schreibenJeZeile[buch.fN] = double(buch.schreiben()) / buch.fN;
        buch.zuruecksetzen();
    }
    for (auto _ : state)
        if (buch.lesenZurueck() != buch.fN) {
            state.SkipWithError("the file does not hold every transaction");
            break;
        }
    state.SetItemsProcessed(state.iterations() * buch.fN);
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_SEPA", {2000, 20000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_SepaZurueckLesen", BM_SepaZurueckLesen)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_SepaSchreiben", BM_SepaSchreiben)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (g_buch) {
        g_buch.reset();
        SepaBuch::ende();
    }
    int fehler = 0;
    for (const auto& [n, w] : g_schreibenJeZeile) {
        std::printf("N=%d: %.3f record writes per line\n", n, w);
        if (w > 3.0)
            fehler = 1;
    }
    for (int n : groessen) {
        const std::string s = "/" + std::to_string(n) + "/iterations:3/real_time";
        reporter.PrintRatio("BM_SepaSchreiben" + s, "BM_SepaZurueckLesen" + s,
                            ("build+save+validate / parse back, N=" + std::to_string(n)).c_str());
    }
    if (groessen.size() > 1) {
        const std::string erst = "BM_SepaSchreiben/" + std::to_string(groessen.front()) + "/iterations:3/real_time";
        const std::string letzt = "BM_SepaSchreiben/" + std::to_string(groessen.back()) + "/iterations:3/real_time";
        const auto a = reporter.times.find(letzt), b = reporter.times.find(erst);
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("time per transaction: N=%d / N=%d = %.3f\n", groessen.back(), groessen.front(),
                        (a->second / groessen.back()) / (b->second / groessen.front()));
    }
    benchmark::Shutdown();
    std::fflush(stdout);
    return fehler;
}
