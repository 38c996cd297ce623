// The asset list: its record filter over every asset of the register (the year's movement test
// alone) against the same walk with a quick filter that only the additional investments of a
// few assets carry, so that every other asset's texts and additional investments are searched.
//
// Sizes: QK_BENCH_ANLAGEN_LISTE="20000" (the assets of the register).

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "tests/MandantTestDb.h"

#include "app/assets/forms/FAnlagegutB2.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/FBase.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <memory>

namespace {

struct ListenLauf {
    explicit ListenLauf(int anzahl)
    {
        jahrID = BenchMandantAnlegen(quelle, 2024);
        CreateMandantEinstellungen();
        const int32_t konto = BenchSachkonto("0400");
        for (int i = 1; i <= anzahl; ++i) {
            TBaseAnlagegut a;
            a.Init();
            a.fSachkonto_ID = konto;
            a.SSachkonto_Ktonr(QStringLiteral("0400"));
            a.fCode = i;
            a.SBezeichnung1(QStringLiteral("Maschine %1").arg(i));
            a.SInventarnummer(QStringLiteral("I%1").arg(i));
            a.SSeriennummer(QStringLiteral("S%1").arg(i));
            a.fAnlagegut_UID = i;
            BenchEinfuegen(a);
            TBaseAnlagegutKateg k;
            k.Init();
            k.fAnlagegut_ID = a.fID;
            k.fAFA_Kategorie_ID = MandantDivEinstellung->LAFA_Kategorie_ID();
            BenchEinfuegen(k);
            TBaseAnlagegutBeweg b;
            b.Init();
            b.fAnlagegut_Kateg_ID = k.fID;
            b.fBuchungsjahr_ID = jahrID;
            BenchEinfuegen(b);
            // Every hundredth asset has an additional investment with the text searched.
            if (i % 100 == 0) {
                TBaseAnlagegut z;
                z.Init();
                z.fSachkonto_ID = konto;
                z.SSachkonto_Ktonr(QStringLiteral("0400"));
                z.fZusatzinvestition = true;
                z.fHauptanlagegut_ID = a.fID;
                z.fZusatzinv_Nummer = 1;
                z.SInventarnummer(QStringLiteral("Z%1").arg(i));
                z.fAnlagegut_UID = 1000000 + i;
                z.SSeriennummer(QStringLiteral("ANBAU-%1").arg(i));
                BenchEinfuegen(z);
            }
        }
        TBuchungsjahr* bj = new TBuchungsjahr;
        bj->SetKeyID(jahrID);
        bj->GetPB()->Curr();
        AktBuchungsJahr = bj;
    }
    ~ListenLauf()
    {
        delete AktBuchungsJahr;
        AktBuchungsJahr = nullptr;
        FreeMandantEinstellungen();
        ClearWehSnapshotList();
        FreeFirmenStamm();
        FreeMandantInland();
    }
    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    int32_t jahrID = 0;
};

std::unique_ptr<ListenLauf> g_lauf;
TfmAnlagegutB2* g_liste = nullptr;

// The list's own record filter over the register, as its scroll asks it row by row.
int angezeigt(const QString& filter)
{
    g_liste->CurrQuickFilter = filter;
    TBuchungsjahr* bj = g_liste->FormBuchungsjahr();
    int n = 0;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.HasAktBewBJ(*bj) && g_liste->PasstZumSchnellfilter(a))
            ++n;
    return n;
}

void BM_ListeOhneFilter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(angezeigt(QString()));
}

void BM_ListeMitSchnellfilter(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(angezeigt(QStringLiteral("anbau")));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const int anzahl = BenchGroessen("QK_BENCH_ANLAGEN_LISTE", {20000}).front();
    g_lauf = std::make_unique<ListenLauf>(anzahl);
    g_liste = TFormBase::CreateForm<TfmAnlagegutB2>();
    const int ohne = angezeigt(QString()), mit = angezeigt(QStringLiteral("anbau"));
    std::printf("assets shown without filter: %d, with the quick filter: %d\n", ohne, mit);
    benchmark::RegisterBenchmark("BM_ListeOhneFilter", BM_ListeOhneFilter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ListeMitSchnellfilter", BM_ListeMitSchnellfilter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ListeMitSchnellfilter/iterations:1/real_time", "BM_ListeOhneFilter/iterations:1/real_time",
                        ("asset list over " + std::to_string(anzahl) + " assets with the quick filter / without it").c_str());
    std::fflush(stdout);
    delete g_liste;
    g_lauf.reset();
    return 0;
}
