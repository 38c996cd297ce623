// Removing the oldest fiscal year with its data against a raw deletion of the same rows. The book
// holds two calendar years on 1,000 accounts: N vouchers of one line in the first (two movements
// each) and a few in the second, with the month and year balances the quick recomputation writes.
// Each iteration builds the book anew (not timed) and then either runs the task "DeleteBJ" on the
// first year or deletes its headers, lines, movements, month and year balances and its year
// record with the bare layouts, one transaction per voucher as the removal does.
//
// N defaults to 50,000; QK_BENCH_BELEGE="5000" runs other sizes.

#include "bench/BenchBelege.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/masterdata/BuchungsjahrListe.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "app/yearend/BuchungsjahrEntfernen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kJeKonten = 1000;
constexpr int kJeErstesJahr = 2023;

class JeBuch {
public:
    explicit JeBuch(int belege)
    {
        const int32_t eb = BenchSachkonto("9800"), guv = BenchSachkonto("9890");
        erstesJahr = BenchMandantAnlegen(quelle, kJeErstesJahr, eb, guv);
        zweitesJahr = BenchBuchungsjahrAnlegen(kJeErstesJahr + 1);
        for (int i = 0; i < kJeKonten; ++i)
            konten.push_back(BenchKontoVon(BenchSachkonto(QByteArray::number(10000 + i).constData())));
        buchen(erstesJahr, kJeErstesJahr, belege);
        buchen(zweitesJahr, kJeErstesJahr + 1, 100);
        SaldenNeuBerechnen(true);
    }
    ~JeBuch() { BenchMandantFreigeben(); }

    // Ids of the rows of R that pass nimm.
    template <class R, class F>
    static std::vector<int32_t> ids(F nimm)
    {
        std::vector<int32_t> r;
        R rec;
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->First(); rec.GetPB()->status() == 0; rec.GetPB()->Next())
            if (nimm(rec))
                r.push_back(rec.fID);
        return r;
    }
    template <class R>
    static void entfernen(int32_t id)
    {
        R r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        if (r.GetPB()->status() == 0)
            r.GetPB()->Remove();
    }

    TBenchEuroQuelle quelle;
    int32_t erstesJahr = 0, zweitesJahr = 0;
    std::vector<int32_t> konten;

private:
    void buchen(int32_t jahr, int kalenderjahr, int belege)
    {
        BenchZweiseitigeBelegeBuchen(jahr, kalenderjahr, quelle.eur, belege, [&](int i, bool soll) {
            return konten[size_t(i * 7 + (soll ? 0 : 3)) % konten.size()];
        });
    }
};

struct JeLauf {
    explicit JeLauf(int n) : buch(n) { }
    qktest::MandantTestDb db;
    JeBuch buch;
};

int jeJahre()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        ++n;
    return n;
}

void BM_DeleteBJ(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<JeLauf>(int(state.range(0)));
        QString text;
        {
            // The record goes before the book's database closes.
            TBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4});
            bj.SetKeyID(lauf->buch.erstesJahr);
            bj.GetPB()->Curr();
            text = TBuchungsjahrList::BJToString(&bj);
        }
        state.ResumeTiming();
        DeleteBJ(text);
        state.PauseTiming();
        if (jeJahre() != 1)
            state.SkipWithError("the year was not removed");
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RawDeletion(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<JeLauf>(int(state.range(0)));
        const int32_t jahr = lauf->buch.erstesJahr;
        state.ResumeTiming();
        // The same rows: the year's vouchers with their lines and movements, its balances, its record.
        const auto koepfe = JeBuch::ids<TBaseJournalHeader>([&](TBaseJournalHeader& h) { return h.fBuchungsjahr_ID == jahr; });
        const auto zeilen = JeBuch::ids<TBaseJournalZeile>([&](TBaseJournalZeile& z) { return z.fBuchungsjahr_ID == jahr; });
        const auto bewegungen = JeBuch::ids<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { return b.fBuchungsjahr_ID == jahr; });
        for (size_t i = 0; i < koepfe.size(); ++i)
            RunInTransaction([&] {
                JeBuch::entfernen<TBaseKontoBewegung>(bewegungen[2 * i]);
                JeBuch::entfernen<TBaseKontoBewegung>(bewegungen[2 * i + 1]);
                JeBuch::entfernen<TBaseJournalZeile>(zeilen[i]);
                JeBuch::entfernen<TBaseJournalHeader>(koepfe[i]);
            });
        for (int32_t id : JeBuch::ids<TBaseSaldoMonat>([](TBaseSaldoMonat& m) { return m.fJahr == kJeErstesJahr; }))
            RunInTransaction([&] { JeBuch::entfernen<TBaseSaldoMonat>(id); });
        for (int32_t id : JeBuch::ids<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) { return s.fBuchungsjahr_ID == jahr; }))
            RunInTransaction([&] { JeBuch::entfernen<TBaseSaldoJahr>(id); });
        RunInTransaction([&] { JeBuch::entfernen<TBaseBuchungsjahr>(jahr); });
        state.PauseTiming();
        if (jeJahre() != 1)
            state.SkipWithError("the year was not removed");
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_BELEGE", {50000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_RawDeletion", BM_RawDeletion)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_DeleteBJ", BM_DeleteBJ)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string text = std::to_string(n);
        reporter.PrintRatio("BM_DeleteBJ/" + text + "/iterations:1/real_time", "BM_RawDeletion/" + text + "/iterations:1/real_time",
                            ("removing the oldest year / raw deletion of its rows, N=" + text).c_str());
    }
    benchmark::Shutdown();
    return 0;
}
