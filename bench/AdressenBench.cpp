// The address windows on a client made by the tests' fixture (offscreen):
// - the account search's incremental find over N search rows (default 200,000): the search key
//   of one keystroke (a word typed letter by letter, every fourth key rejected and fallen back),
//   against one key-range read (greater or equal) of the same rows;
// - painting one page of the address list with the archive symbols counted per row, against
//   painting the same page without the archive.
// QK_BENCH_SUCHZEILEN="50000" sets other sizes.

#include "app/addresses/tests/AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/addresses/FKontoSucheB.h"

#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/InTransaction.h"

#include <QtGui/QPixmap>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

class AbBuch : public adrtest::AdressenFenster {
public:
    AbBuch()
    {
        SetUpTestSuite();
        SetUp();
    }
    ~AbBuch() override { TearDown(); }
    static void abEnde() { TearDownTestSuite(); }
    void TestBody() override { }

    // Search rows with words "W" + six digits, in transactions of 5,000.
    void suchzeilen(int n)
    {
        for (int start = fZeilen; start < n; start += 5000)
            RunInTransaction([&] {
                for (int i = start; i < start + 5000 && i < n; ++i) {
                    TKontosuche s;
                    s.Init();
                    s.SMatchcode(QStringLiteral("W%1").arg(i * 7 % n, 6, 10, QLatin1Char('0')));
                    s.SKtonr(QString::number(100000 + i));
                    s.fKontoart = int8_t(i % 3);
                    s.GetPB()->Insert();
                }
            });
        fZeilen = std::max(fZeilen, n);
    }
    // 500 addresses, every second with two archive documents.
    void adressen()
    {
        RunInTransaction([] {
            for (int i = 0; i < 500; ++i) {
                TAdresse a;
                a.Init();
                a.SMatchcode(QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')));
                a.SFirmenname_1(QStringLiteral("Adresse %1").arg(i));
                a.GetPB()->Insert();
                for (int d = 0; i % 2 == 0 && d < 2; ++d) {
                    TBaseBelegArchivRelation r;
                    r.Init();
                    r.STabelle_Name(a.GetTableName());
                    r.fRow_ID = a.fID;
                    r.SExterneUID(QStringLiteral("D%1-%2").arg(i).arg(d));
                    r.GetPB()->Insert();
                }
            }
        });
    }
    int fZeilen = 0;
};

std::unique_ptr<AbBuch> g_abBuch;

const QStringList& woerter()
{
    static const QStringList w = {QStringLiteral("W123456"), QStringLiteral("W0987Q5"), QStringLiteral("W55555X"),
                                  QStringLiteral("W000123")};
    return w;
}

void BM_Tastendruck(benchmark::State& state)
{
    g_abBuch->suchzeilen(int(state.range(0)));
    int wort = 0, laenge = 1;
    for (auto _ : state) {
        QString t = woerter().at(wort).left(laenge);
        benchmark::DoNotOptimize(KontoSucheSchluessel(1, 255, t));
        if (++laenge > woerter().at(wort).size()) {
            laenge = 1;
            wort = (wort + 1) % int(woerter().size());
        }
    }
}

void BM_Bereichslesen(benchmark::State& state)
{
    g_abBuch->suchzeilen(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        TKontosuche s;
        s.GetPB()->SetStatusFilter({9});
        s.SetKeyAlle(woerter().at(i++ % int(woerter().size())).left(4), 0, QString(), 0);
        s.GetPB()->Get(9);
        benchmark::DoNotOptimize(s.fID);
    }
}

void seiteMalen(benchmark::State& state, bool archiv)
{
    // With the archive: a server whose plug-in keeps documents of master data, so each row
    // counts its documents.
    std::optional<adrtest::StammdatenArchiv> plugin;
    if (archiv)
        plugin.emplace();
    glbBelegArchivAktiv = archiv;
    std::unique_ptr<TfmAdresseB> b(TFormBaseBrowse::CreateAsSelect<TfmAdresseB>(nullptr, bsBrowse));
    b->resize(900, 600);
    b->show();
    b->RefreshData();
    QApplication::processEvents();
    for (auto _ : state) {
        b->lvData->viewport()->update();
        QPixmap p = b->lvData->grab();
        benchmark::DoNotOptimize(p.cacheKey());
    }
    b->close();
    glbBelegArchivAktiv = false;
}

void BM_SeiteMitArchiv(benchmark::State& state) { seiteMalen(state, true); }
void BM_SeiteOhneArchiv(benchmark::State& state) { seiteMalen(state, false); }

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_SUCHZEILEN", {200000});
    g_abBuch = std::make_unique<AbBuch>();
    g_abBuch->adressen();
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_Bereichslesen", BM_Bereichslesen)->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Tastendruck", BM_Tastendruck)->Arg(n)->Unit(benchmark::kMicrosecond)->UseRealTime();
    }
    benchmark::RegisterBenchmark("BM_SeiteOhneArchiv", BM_SeiteOhneArchiv)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_SeiteMitArchiv", BM_SeiteMitArchiv)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen)
        reporter.PrintRatio("BM_Tastendruck/" + std::to_string(n) + "/real_time", "BM_Bereichslesen/" + std::to_string(n) + "/real_time",
                            ("incremental find per keystroke / one key-range read, " + std::to_string(n) + " rows").c_str());
    reporter.PrintRatio("BM_SeiteMitArchiv/real_time", "BM_SeiteOhneArchiv/real_time",
                        "address page with archive counts / without");
    g_abBuch.reset();
    AbBuch::abEnde();
    benchmark::Shutdown();
    return 0;
}
