// The statistics-office survey over G/L accounts assigned to its positions, beside a loop that
// reads the year-end balance of the same accounts the way the survey does. Size: LSE_KONTEN
// accounts (default 2,000), spread over twelve leaf positions.

#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balances/BilanzHilfen.h"
#include "app/extendedreports/LSESaldenliste.h"

#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <memory>

namespace {

// Compares the survey, run through to its XML file, with a plain loop that adds up the balances of
// the same accounts. Lauf builds the client once, and both benchmarks reach it through g_lauf,
// which main fills before running them and releases afterwards. The codes below are dealt out to
// the accounts in turn.
const char* const kPositionen[] = {"ELAND", "EBERG", "EPROD", "EENERGIE", "EGH", "EEH", "ASONST", "AREP2", "AFRACHT", "ASTEU", "PLOHN", "PGEHALT"};

struct Lauf {
    explicit Lauf(int konten) : n(konten)
    {
        bj = BenchMandantAnlegen(quelle, 2024);
        firmenStamm->SHTBJLSE(QStringLiteral("47.11"));
        firmenStamm->SName_1(QStringLiteral("Bench GmbH"));
        for (int i = 0; i < n; i += 200)
            RunInTransaction([&] {
                for (int j = i; j < std::min(n, i + 200); ++j) {
                    // Account numbers run from 40000 and keep five digits up to j = 59,999.
                    const QByteArray nr = QByteArray::number(40000 + j);
                    TSachkonto sk;
                    sk.Init();
                    sk.SKtonr(QString::fromLatin1(nr));
                    sk.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
                    sk.SArt_Nr(saAufwand);
                    sk.SMwst_Art_Nr(maKeine);
                    sk.SWaehrung_Auto_Nr(aeNicht);
                    sk.fWaehrung_1_ID = quelle.eur;
                    // The remainder deals the accounts out evenly: 40000 and 40012 both get
                    // "ELAND". With 2,000 accounts the first eight codes get 167 each and the last
                    // four 166.
                    sk.SLSEMerkmalCode(QString::fromLatin1(kPositionen[j % std::size(kPositionen)]));
                    BenchEinfuegen(sk);
                    ktonr.push_back(sk.LKtonr());
                }
            });
        jahr.GetPB()->SetStatusFilter({4, 9});
        jahr.SetKeyID(bj);
        jahr.GetPB()->Curr();
    }
    // This body runs before the members are destroyed, so the cached client data is released while
    // db still exists.
    ~Lauf()
    {
        AbortAnyTransaction();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    // Declared first and therefore destroyed last, after the year and the other members.
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    TBuchungsjahr jahr;
    QTemporaryDir tmp;
    std::vector<QString> ktonr;
    int n = 0;
    int32_t bj = 0;
};
std::unique_ptr<Lauf> g_lauf;

void BM_Saldenschleife(benchmark::State& state)
{
    const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
    for (auto _ : state) {
        Currency summe;
        for (const QString& nr : g_lauf->ktonr) {
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(nr);
            k.GetPB()->Curr();
            TbetragRec eb, soll, haben, budget, budgetJahr;
            k.Saldo_Am(g_lauf->jahr.LBis_Datum(), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
            // Closing balance in home currency: opening 100 plus debits 50 minus credits 30 gives
            // 120.
            summe += eb.CurrencyFromWEH(w) + soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w);
        }
        benchmark::DoNotOptimize(summe);
    }
}

void BM_Erhebung(benchmark::State& state)
{
    const QString datei = QDir(g_lauf->tmp.path()).filePath(QStringLiteral("lse.xml"));
    for (auto _ : state) {
        TLSEsaldenlisteMgr m;
        m.SetBuchungsjahr(g_lauf->jahr);
        m.SetIgnoreAnlagegueter(true);
        m.SetNamespace(QStringLiteral("urn:bench:saldenliste"));
        m.SetDateiname(datei);
        m.Start();
    }
    // tmp is new for this process, so a file found here was written by this run.
    if (!QFile::exists(datei))
        state.SkipWithError("no survey document written");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    // A value that is not an integer reads as 0, which leaves the book without assigned accounts.
    const int n = qEnvironmentVariableIsSet("LSE_KONTEN") ? qEnvironmentVariableIntValue("LSE_KONTEN") : 2000;
    g_lauf = std::make_unique<Lauf>(n);
    std::printf("assigned G/L accounts: %d\n", n);
    benchmark::RegisterBenchmark("BM_Saldenschleife", BM_Saldenschleife)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Erhebung", BM_Erhebung)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_lauf.reset();
    // Neither benchmark has an argument or a fixed count, so the names carry only the "/real_time"
    // suffix that UseRealTime adds.
    reporter.PrintRatio("BM_Erhebung/real_time", "BM_Saldenschleife/real_time", "survey / balance loop");
    return 0;
}
