// Quick balance recomputation on a large book against one sequential read of the same movements.
// The book holds N movements on 1,000 accounts (written with the bare layouts, three per voucher)
// and their month balances; every iteration damages nothing and recomputes all balances.
//
// N defaults to 1,000,000 (the book takes about two minutes to build in Release);
// QK_BENCH_BEWEGUNGEN="100000" runs other sizes.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/settlement/SaldenNeuBerechnen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Times the quick balance recomputation against a plain walk over the movement records of the same
// book. sbBuchFuer builds a book for the wanted size on demand and keeps it in g_sbLauf, so both
// benchmarks of one size share it and the build stays outside the timed loops. While posting, the
// book sums its amounts per account, month and side, and the recomputed balances are compared with
// those sums afterwards. main registers the pair per size, runs them, destroys the last book and
// then prints the ratios.
constexpr int kSbKonten = 1000;
constexpr int kSbJahr = 2024;

class SbBuch {
public:
    explicit SbBuch(int bewegungen)
    {
        // The company's opening-balance and P&L accounts come before the company master.
        const int32_t eb = BenchSachkonto("9800"), guv = BenchSachkonto("9890");
        jahr = BenchMandantAnlegen(quelle, kSbJahr, eb, guv);
        eur = quelle.eur;
        for (int i = 0; i < kSbKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData())));
        // Vouchers of one line: a debit and a credit movement each, 1,000 vouchers a transaction.
        std::map<std::tuple<int32_t, int, bool>, Currency> monate;
        // The loop counts vouchers, with two movements to each. For 2,500 movements it runs twice:
        // vouchers 0 to 999, then 1000 to 1249, the inner condition cutting the last batch short.
        for (int beleg = 0; beleg * 2 < bewegungen; beleg += 1000) {
            RunInTransaction([&] {
                for (int i = beleg; i < beleg + 1000 && i * 2 < bewegungen; ++i) {
                    // The month cycles through 1 to 12 and the day through 1 to 28, so the date
                    // exists in February too. Voucher 13 falls on 14 February.
                    const int monat = 1 + i % 12;
                    TBaseJournalHeader kopf;
                    kopf.Init();
                    kopf.SJournalart_Nr(jaFibu);
                    kopf.fBuchungsjahr_ID = jahr;
                    kopf.SBelegdatum(TDateTime::EncodeDate(kSbJahr, monat, 1 + i % 28));
                    // The header goes in before the line, and the line before the movements,
                    // because the later records store the fID of the earlier ones.
                    BenchEinfuegen(kopf);
                    TBaseJournalZeile zeile;
                    zeile.Init();
                    zeile.fJouHead_ID = kopf.fID;
                    zeile.finSplitt_Nummer = 1;
                    BenchEinfuegen(zeile);
                    const Currency betrag(1 + i % 500);
                    for (const bool soll : {true, false}) {
                        // Debit and credit land three places apart, so a voucher never books both
                        // sides on one account. Voucher 1 debits account 7 and credits account 10.
                        // As 7 and 1,000 share no factor, a run of 1,000 vouchers reaches every
                        // account on both sides.
                        const int32_t konto = konten[size_t(i * 7 + (soll ? 0 : 3)) % konten.size()];
                        TBaseKontoBewegung b;
                        b.Init();
                        b.fJouHead_ID = kopf.fID;
                        b.fJouZeile_ID = zeile.fID;
                        b.fBuchungsjahr_ID = jahr;
                        b.fKonto_ID = konto;
                        b.fSollbuchung = soll;
                        b.SBuchungstyp_Nr(btHaupt);
                        b.SBetragstyp_Nr(btNetto);
                        b.fWaehrung_1_ID = eur;
                        b.SWaehrung_Auto_Nr(aeNicht);
                        b.SBelegdatum(kopf.LBelegdatum());
                        // The book is kept in euro throughout, so the three amount fields carry
                        // the same figure.
                        b.fNetto_KB = b.fNetto_KB_Euro = b.fNetto_KB_Fremd = betrag;
                        BenchEinfuegen(b);
                        // The key is account, month and side, the same triple that salden() builds
                        // from the stored balances. A new key starts from a zero amount.
                        monate[{konto, monat, soll}] += betrag;
                    }
                }
            });
        }
        erwartet = monate;
    }
    ~SbBuch() { BenchMandantFreigeben(); }

    // The month balances as they stand, in the form the set-up summed them.
    static std::map<std::tuple<int32_t, int, bool>, Currency> salden()
    {
        std::map<std::tuple<int32_t, int, bool>, Currency> r;
        TBaseSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            // Zero turnovers are left out because the set-up has no entry for a side without
            // postings, and its amounts start at 1. With the zeros kept, the two maps would differ
            // even for correct balances.
            if (Currency(s.fSoll_Umsatz) != Currency())
                r[{int32_t(s.fKonto_ID), int(s.fMonat), true}] = s.fSoll_Umsatz;
            if (Currency(s.fHaben_Umsatz) != Currency())
                r[{int32_t(s.fKonto_ID), int(s.fMonat), false}] = s.fHaben_Umsatz;
        }
        return r;
    }


    TBenchEuroQuelle quelle;
    int32_t eur = 0, jahr = 0;
    std::vector<int32_t> konten;
    std::map<std::tuple<int32_t, int, bool>, Currency> erwartet;
};

// The order of the members matters: the database is opened before the book is written into it, and
// on destruction the book lets go of the company before the database closes.
struct SbLauf {
    explicit SbLauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    SbBuch buch;
};
std::unique_ptr<SbLauf> g_sbLauf;
int g_sbN = 0;

// Must be called before the timed loop, since it may build a whole book. The old book is destroyed
// first so that two test databases never exist side by side, and the size is noted only once the
// new one is complete.
void sbBuchFuer(int n)
{
    if (g_sbLauf && g_sbN == n)
        return;
    g_sbLauf.reset();
    g_sbLauf = std::make_unique<SbLauf>(n);
    g_sbN = n;
}

void BM_QuickRecompute(benchmark::State& state)
{
    sbBuchFuer(int(state.range(0)));
    for (auto _ : state)
        SaldenNeuBerechnen(true);
    // A recomputation that does not reproduce the balances measured other work.
    if (SbBuch::salden() != g_sbLauf->buch.erwartet)
        state.SkipWithError("recomputed balances differ from the movements");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SequentialRead(benchmark::State& state)
{
    sbBuchFuer(int(state.range(0)));
    int64_t gelesen = 0;
    for (auto _ : state) {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // Counted anew in each iteration, so the check below compares one pass over the table with
        // N, not the sum of several passes.
        gelesen = 0;
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            ++gelesen;
        benchmark::DoNotOptimize(gelesen);
    }
    if (gelesen != state.range(0))
        state.SkipWithError("the read did not see every movement");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Integer division rounds an odd size down, so 100001 becomes 100000. The set-up would write one
// movement more than an odd size asks for, and the count in BM_SequentialRead would then fail.
std::vector<int> sbGroessen()
{
    std::vector<int> r = BenchGroessen("QK_BENCH_BEWEGUNGEN", {1000000});
    // Each voucher writes a debit and a credit movement: an even count.
    for (int& n : r)
        n = n / 2 * 2;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = sbGroessen();
    // Benchmarks run in the order they are registered. Keeping the two of one size together means
    // a book is built once per size instead of being rebuilt for each benchmark.
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_SequentialRead", BM_SequentialRead)->Arg(n)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_QuickRecompute", BM_QuickRecompute)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The last book is released here, while the application object still exists, rather than
    // during the destruction of globals.
    g_sbLauf.reset();
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        // The names have to match the registration exactly: the recomputation has a fixed count
        // and so carries "iterations:1", the read does not.
        reporter.PrintRatio("BM_QuickRecompute/" + text + "/iterations:1/real_time", "BM_SequentialRead/" + text + "/real_time",
                            ("quick recomputation / sequential read, N=" + text).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
