// The dunning letters of a run printed as a test print into one PDF on a client's letter form
// (each letter its items and the account's items the run does not dun), through the print dialog
// of the program: a run of N lines (one customer and one overdue invoice each) against a run of
// 100 lines, per letter.
//
// N defaults to 10,000 lines; QK_BENCH_MAHNBRIEFE="2000" runs other sizes.

#include "app/payments/forms/tests/BriefAusgabe.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/payments/ZVZeilen.h"
#include "app/payments/forms/MahnDruck.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/InTransaction.h"

#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <cstdio>
#include <map>

#include <memory>
#include <string>

namespace {

constexpr int kKlein = 100;

class MahnBuch : public ZahlungsvorschlagFenster {
public:
    MahnBuch()
    {
        SetUp();
        formID = BriefFormularAnlegen(MahnDruck::kMahnungen, 1, fkMA, QStringLiteral("Mahnung"), true, MahnbriefMitNichtGemahnten());
    }
    ~MahnBuch() override { TearDown(); }
    void TestBody() override { }

    // A dunning run of n letters to new customers, each over one invoice overdue since March and
    // a later one the run leaves undunned.
    int32_t lauf(int n)
    {
        const int32_t laufID = neuerLauf(fensterTag(5, 31), zvMahnung, zzOhne);
        TZahlungsverkehr zv;
        OPLiesID(zv, laufID);
        for (int i = 0; i < n; ++i) {
            const QByteArray nr = QByteArray::number(200000 + ++kunden);
            const int32_t kto = zweiterKunde(nr.constData(), ("Kunde " + nr).constData());
            const int32_t faellig = rechnung(kto, "R" + nr, fensterTag(3, 1));
            rechnung(kto, "S" + nr, fensterTag(5, 20));
            ZVLauf::AddMahnZeileDetail(zv, faellig, ZVLauf::zaErweitern);
        }
        return laufID;
    }

    // The test print of the run's letters into the file; false when it did not print.
    bool drucken(int32_t laufID, const QString& pdf)
    {
        const TDruckInPdf datei(pdf);
        TZahlungsverkehr zv;
        OPLiesID(zv, laufID);
        TFormular form;
        OPLiesID(form, formID);
        int32_t sperren = 0;
        return MahnDruck::DruckenMitDialog(zv, &form, {}, true, sperren) && QFile::exists(pdf);
    }

private:
    int32_t rechnung(int32_t kto, const QByteArray& nr, TDateTime d)
    {
        const int32_t id = op(kto, nr.constData(), d, [&](TOPHeader& o) {
            o.SValuta(d);
            o.fNettotage = 30;
            o.SKU_Zahlart_Nr(zkOhne);
            o.SMahnsperre_Nr(msKeineSperre);
        });
        bew(id, Bew(C("100"), bvOhneZahlung, opBildung, zsGebucht, nr.constData(), d));
        return id;
    }
    int kunden = 0;
    int32_t formID = 0;
};

std::unique_ptr<MahnBuch> g_buch;
std::map<int, int32_t> g_laeufe;

void BM_Mahnbriefe(benchmark::State& state)
{
    const int n = int(state.range(0));
    qktest::TempFolder ordner;
    const QString pdf = ordner.path() + QStringLiteral("/Mahnung.pdf");
    for (auto _ : state) {
        QFile::remove(pdf);
        if (!g_buch->drucken(g_laeufe[n], pdf))
            state.SkipWithError("the letters did not print");
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_MAHNBRIEFE", {10000});
    g_buch = std::make_unique<MahnBuch>();
    g_laeufe[kKlein] = g_buch->lauf(kKlein);
    for (int n : groessen)
        if (!g_laeufe.count(n))
            g_laeufe[n] = g_buch->lauf(n);
    benchmark::RegisterBenchmark("BM_Mahnbriefe", BM_Mahnbriefe)->Arg(kKlein)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (int n : groessen)
        benchmark::RegisterBenchmark("BM_Mahnbriefe", BM_Mahnbriefe)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string klein = "BM_Mahnbriefe/" + std::to_string(kKlein) + "/iterations:5/real_time";
    for (int n : groessen) {
        const auto gross = reporter.times.find("BM_Mahnbriefe/" + std::to_string(n) + "/iterations:1/real_time");
        const auto basis = reporter.times.find(klein);
        if (gross != reporter.times.end() && basis != reporter.times.end() && basis->second > 0)
            std::printf("dunning letters, time per letter N=%d / N=%d = %.3f\n", n, kKlein,
                        (gross->second / n) / (basis->second / kKlein));
    }
    g_buch.reset();
    benchmark::Shutdown();
    return 0;
}
