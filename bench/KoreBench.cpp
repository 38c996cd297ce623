// One cost request of 10 target lines through the cost-posting interface against the bare insert
// of the same journal entry and 10 cost movements with their balance upkeep, on one client.

#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/kore/KoreBuchung.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QCoreApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <vector>

namespace {

struct KbLauf {
    KbLauf()
    {
        BenchMandantAnlegen(quelle, 2024);
        TBaseKostenart ka;
        ka.Init();
        ka.SCode(QStringLiteral("KA1"));
        BenchEinfuegen(ka);
        koart = std::make_unique<TBaseKostenart>();
        ka.AssignTo(koart.get());
        TBaseProfitcenter p;
        p.Init();
        p.SCode(QStringLiteral("P1"));
        BenchEinfuegen(p);
        pc = std::make_unique<TBaseProfitcenter>();
        p.AssignTo(pc.get());
        for (int i = 0; i < 10; ++i) {
            auto k = std::make_unique<TBaseKostenstelle>();
            k->Init();
            k->SCode(QStringLiteral("K%1").arg(i));
            BenchEinfuegen(*k);
            kst.push_back(std::move(k));
        }
    }
    ~KbLauf()
    {
        // The currency cache and the company master hold records of this client.
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    std::unique_ptr<TBaseKostenart> koart;
    std::unique_ptr<TBaseProfitcenter> pc;
    std::vector<std::unique_ptr<TBaseKostenstelle>> kst;
};
std::unique_ptr<KbLauf> g_lauf;

void BM_KoreAnfrage(benchmark::State& state)
{
    QStringList nach;
    for (int i = 0; i < 10; ++i)
        nach << Kore::KommaText({QStringLiteral("nachKst=P1\\K%1").arg(i), QStringLiteral("nachKoart=KA1"),
                                 QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=10")});
    for (auto _ : state) {
        QStringList von {QStringLiteral("Datum=15.03.2024"), QStringLiteral("Buchungsart=H"), QStringLiteral("Gesamtbetrag=1000")};
        Kore::RemoteKoreBuchung(von, nach, true, true);
    }
}

void BM_BareInsert(benchmark::State& state)
{
    for (auto _ : state) {
        RunInTransaction([&] {
            TJournalHeader h;
            h.Init();
            h.SBelegdatum(TDateTime::EncodeDate(2024, 3, 15));
            h.SJournalart_Nr(jaKore);
            h.SQuelle(QStringLiteral("Kore"));
            h.GetPB()->Insert();
            for (int i = 0; i < 10; ++i) {
                TKoreBewegung k;
                k.Init();
                k.SJournal_Header(&h);
                k.SDatum(TDateTime::EncodeDate(2024, 3, 15));
                k.fWaehrung_1_ID = g_lauf->quelle.eur;
                k.SWaehrung_Auto_Nr(aeNicht);
                k.SBuchungsart_Nr(kbHaendisch);
                k.SAnzeigeKostenstelle(g_lauf->kst[size_t(i)].get());
                k.SAnzeigeProfitcenter(g_lauf->pc.get());
                k.SAnzeigeKostenart(g_lauf->koart.get());
                k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = Currency(100);
                k.GetPB()->Insert();
            }
        });
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<KbLauf>();
    benchmark::RegisterBenchmark("BM_BareInsert", BM_BareInsert)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_KoreAnfrage", BM_KoreAnfrage)->Unit(benchmark::kMicrosecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_KoreAnfrage/real_time", "BM_BareInsert/real_time", "cost request of 10 lines / bare insert");
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
