// The journal check on a book of N expense vouchers posted through the journal as the program
// posts them (the expense, its input VAT and the bank): the check-only run against a plain walk
// of the same headers, lines and movements over the same keys, at two sizes, with the number of
// counting calls the engine got during each run (a walk that counted per record would make it
// grow with N).
//
// Sizes default to 2,000 and 20,000; QK_BENCH_JOURNALPRUEFUNG="10000,100000" runs others.
// Prints check/walk at each size, the check's growth from the smallest to the largest size and
// the counting calls of each run.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/journalcheck/JournalKorrektur.h"
#include "base/records/EngineZaehler.h"
#include "datamodel/core/DMandantCustomKL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <vector>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

struct TBuch {
    explicit TBuch(int n)
    {
        qktest::MandantTestDb::OeffneKopie(tmp.path() + QStringLiteral("/Mandant/"));
        buch = std::make_unique<PbBuch>();
        for (int i = 0; i < n; ++i)
            buch->buchen(i);
        saeubern();
    }
    // Every voucher gets its user, as the booking entry gives it. The bench book's bank side
    // carries the gross amount as net, so each voucher still shows its VAT difference: the check
    // reports one finding per voucher, which is the expensive case of the walk.
    static void saeubern()
    {
        std::vector<int32_t> koepfe;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            koepfe.push_back(int32_t(h.fID));
        for (size_t i = 0; i < koepfe.size(); i += 1000)
            RunInTransaction([&] {
                for (size_t k = i; k < koepfe.size() && k < i + 1000; ++k) {
                    TBaseJournalHeader kopf;
                    kopf.GetPB()->SetStatusFilter({4, 9});
                    kopf.SetKeyID(koepfe[k]);
                    kopf.GetPB()->Curr();
                    kopf.fBenutzer_ID = 1;
                    kopf.GetPB()->Update();
                }
            });
    }
    ~TBuch()
    {
        buch.reset();
        AbortAnyTransaction();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
    }
    QTemporaryDir tmp;
    std::unique_ptr<PbBuch> buch;
};

std::unique_ptr<TBuch> g_buch;
int g_groesse = -1;
std::map<int, uint32_t> g_zaehlungen;

TBuch& buchMit(int n)
{
    if (g_groesse != n) {
        g_buch.reset();
        g_buch = std::make_unique<TBuch>(n);
        g_groesse = n;
    }
    return *g_buch;
}

// Every header, its lines over the header key and each line's movements over the line key.
int64_t rohlauf()
{
    int64_t n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(int32_t(h.fID), 0, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID; z.GetPB()->Next()) {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRJournal_Zeile(int32_t(z.fID));
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == z.fID; b.GetPB()->Next())
                ++n;
        }
    }
    return n;
}

void BM_Rohlauf(benchmark::State& state)
{
    buchMit(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(rohlauf());
}

void BM_Pruefen(benchmark::State& state)
{
    const int n = int(state.range(0));
    buchMit(n);
    for (auto _ : state) {
        const uint32_t vorher = EngineZaehlAufrufe();
        TSammelBroadcastRecv befunde(TJHMsg::Klasse, 7);
        TJournalKorrektur k;
        k.StartePruefen();
        if (!befunde.Texte().isEmpty() && qEnvironmentVariableIsSet("QK_BENCH_BEFUNDE"))
            std::fprintf(stderr, "%s\n", qPrintable(befunde.Texte().mid(0, 3).join(u'\n')));
        g_zaehlungen[n] = EngineZaehlAufrufe() - vorher;
        // The bench book's vouchers carry no user: every one is a finding, so the run does its
        // full work of reporting.
        state.counters["findings"] = k.FehlerAnzahl();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_JOURNALPRUEFUNG", {2000, 20000});
    for (const int n : groessen) {
        benchmark::RegisterBenchmark("BM_Rohlauf", BM_Rohlauf)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_Pruefen", BM_Pruefen)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const int n : groessen) {
        const std::string a = "BM_Pruefen/" + std::to_string(n) + "/min_time:1.000/real_time";
        const std::string b = "BM_Rohlauf/" + std::to_string(n) + "/min_time:1.000/real_time";
        reporter.PrintRatio(a, b, ("check / plain walk at " + std::to_string(n)).c_str());
        std::printf("counting calls of one check at %d: %u\n", n, g_zaehlungen[n]);
    }
    if (groessen.size() >= 2) {
        const std::string gross = "BM_Pruefen/" + std::to_string(groessen.back()) + "/min_time:1.000/real_time";
        const std::string klein = "BM_Pruefen/" + std::to_string(groessen.front()) + "/min_time:1.000/real_time";
        reporter.PrintRatio(gross, klein,
                            ("check at " + std::to_string(groessen.back()) + " / at " + std::to_string(groessen.front())).c_str());
    }
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
