// The fixed-asset register: loading one asset of 3 categories, 25 fiscal years (and 10 projected
// ones) against the plain reads of its records; recomputing one category from its first year;
// recomputing many assets and the 12-month posting run over them with two cost lines each, both
// against the plain reads of the same records; the lists' group sums over them against the same
// reads (the run's group-sum list as the export of the register's years builds it), and the
// position blocks lent while it runs and once it is built, with one group and with 31 (a count that
// must not grow with the groups); and a recompute that changes nothing must write no record. The group sums
// run once more over the larger register, with its blocks.
//
// Sizes: QK_BENCH_ANLAGEN="5000" (the assets of the bulk runs), QK_BENCH_GRUPPENSUMMEN="10000"
// (the assets of the register the group sums run over again, at least the bulk runs' ones).

#include "bench/AfaBenchMandant.h"
#include "bench/BenchGroessen.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaManager.h"
#include "app/kore/KoreBuchung.h"

#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/WaitProxy.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <dlfcn.h>

#include <algorithm>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kErstesJahr = 2000;
constexpr int kJahre = 25;

struct AfaLauf : AfaBenchMandant {
    AfaLauf() : AfaBenchMandant(kErstesJahr)
    {
        for (int y = kErstesJahr; y < kErstesJahr + kJahre; ++y)
            jahre.push_back(AfaBenchJahr(y, y == kErstesJahr ? jahrID : 0));
        anlagenKonto = BenchSachkonto("0400");
        // Written before the settings below: a G/L account's write reads the settings record
        // again, and the benchmark's settings are not written to it.
        for (int i = 0; i < kWeitereKonten; ++i) {
            const QByteArray nr = QStringLiteral("05%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
            weitereKonten.emplace_back(BenchSachkonto(nr.constData()), QString::fromLatin1(nr));
        }
        afaKonto = BenchSachkonto("7000", saAufwand);
        MandantDivEinstellung->SDefaultAfaAbschreibungsKonto_ID(afaKonto);
        MandantDivEinstellung->SAFA_Kostenstelle(true);
        {
            TBaseSachkonto sk;
            sk.SetKeyID(afaKonto);
            sk.GetPB()->Curr();
            sk.SKostenrechnung_Nr(kkKostenstellen);
            sk.GetPB()->Update();
        }
        TBaseKostenart ka;
        ka.Init();
        ka.SCode(QStringLiteral("KA1"));
        BenchEinfuegen(ka);
        koart = ka.fID;
        TBaseProfitcenter p;
        p.Init();
        p.SCode(QStringLiteral("P1"));
        BenchEinfuegen(p);
        pc = p.fID;
        for (const char* c : {"K1", "K2"}) {
            TBaseKostenstelle k;
            k.Init();
            k.SCode(QString::fromLatin1(c));
            BenchEinfuegen(k);
            kst.push_back(k.fID);
        }
        // Two further depreciation categories: every asset is kept in three.
        AfaBenchKategorien({2, 3}, 3);
        TBaseBelegart b;
        b.Init();
        b.fCode = 90;
        b.SBezeichnung(QStringLiteral("AF"));
        BenchEinfuegen(b);
        belegart = b.fID;
    }

    // A new asset acquired in the first year with a life of 30 years, written with its years; on
    // the asset account, or on the further account `konto` (0 ..) when given.
    int32_t anlage(int code, bool kostenzeilen, int konto = -1)
    {
        TAfaManager m;
        TAnlagegut a;
        a.Init();
        a.fSachkonto_ID = konto < 0 ? anlagenKonto : weitereKonten[size_t(konto)].first;
        a.SSachkonto_Ktonr(konto < 0 ? QStringLiteral("0400") : weitereKonten[size_t(konto)].second);
        a.fCode = code;
        a.SInventarnummer(QStringLiteral("I%1").arg(code));
        a.fAnlagegut_UID = code;
        a.SAnschaffungsdatum(TDateTime::EncodeDate(kErstesJahr, 3, 15));
        a.SInbetriebnahmeDatum(TDateTime::EncodeDate(kErstesJahr, 3, 15));
        m.SetAnlagegut(&a);
        TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
        TAnlagegutKateg& r = *k->AnlagegutKategorie();
        r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = Currency(30000 + code);
        r.fGesamtNutzungsdauer = Currency(30);
        r.SAbschreibungsart_Nr(aaLinear);
        k->ErstanlageBewegungen();
        m.WriteToDB(true);
        if (kostenzeilen)
            for (int i = 0; i < 2; ++i) {
                TBaseAnlagegutKst z;
                z.Init();
                z.fAnlagegut_ID = m.Anlagegut()->fID;
                z.fKostenstelle_ID = kst[size_t(i)];
                z.fKostenart_ID = koart;
                z.fProfitcenter_ID = pc;
                z.SAufteilungsart_Nr(atProzent);
                z.fWert = Currency(50);
                BenchEinfuegen(z);
            }
        return m.Anlagegut()->fID;
    }

    static constexpr int kWeitereKonten = 30;
    int32_t anlagenKonto = 0, afaKonto = 0, koart = 0, pc = 0, belegart = 0;
    std::vector<int32_t> jahre, kst;
    std::vector<std::pair<int32_t, QString>> weitereKonten;
};
std::unique_ptr<AfaLauf> g_lauf;
int32_t g_eine = 0;
std::vector<int32_t> g_viele;
// Every asset of the register: the one, the bulk runs' ones and those added for the group sums.
std::vector<int32_t> g_alle;

std::unique_ptr<TAnlagegut> anlageLesen(int32_t id)
{
    auto a = std::make_unique<TAnlagegut>();
    a->SetKeyID(id);
    a->GetPB()->Curr();
    a->FreePrivatePB();
    return a;
}

// The plain reads of an asset: the asset, its category rows, their year rows and cost lines.
int plainLesen(int32_t id) { return AfaBenchPlainLesen(id); }

void BM_PlainLesen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLesen(g_eine));
}

void BM_AnlageLaden(benchmark::State& state)
{
    auto a = anlageLesen(g_eine);
    for (auto _ : state) {
        TAfaManager m;
        m.SetAnlagegut(a.get());
        benchmark::DoNotOptimize(m.AnlagegutKategCount());
    }
}

void BM_AnlageNeuBerechnen(benchmark::State& state)
{
    auto a = anlageLesen(g_eine);
    TAfaManager m;
    m.SetAnlagegut(a.get());
    TAfaAnlagegutKategMgr& k = *m.HauptKategorie();
    for (auto _ : state)
        k.NeuberechnungAb(k.GetErsteBewegung(), true, false, false, false);
}

void BM_VielePlainLesen(benchmark::State& state)
{
    for (auto _ : state) {
        int n = 0;
        for (int32_t id : g_viele)
            n += plainLesen(id);
        benchmark::DoNotOptimize(n);
    }
}

// Recomputes the asset's years and writes them.
void neuBerechnen(int32_t id)
{
    auto a = anlageLesen(id);
    TAfaManager m;
    m.SetAnlagegut(a.get());
    m.HauptKategNeuBerechnen(nullptr);
    m.WriteToDB(true);
}

void BM_AllePlainLesen(benchmark::State& state)
{
    for (auto _ : state) {
        int n = 0;
        for (int32_t id : g_alle)
            n += plainLesen(id);
        benchmark::DoNotOptimize(n);
    }
}

void BM_VieleNeuBerechnen(benchmark::State& state)
{
    for (auto _ : state)
        for (int32_t id : g_viele)
            neuBerechnen(id);
}

void BM_BuchungslaufZwoelfMonate(benchmark::State& state)
{
    for (auto _ : state) {
        TManyAfaManager lauf;
        TBuchungsjahr bj;
        bj.SetKeyID(g_lauf->jahre.back());
        bj.GetPB()->Curr();
        lauf.SBuchungsjahr(&bj);
        lauf.Belegart_ID = g_lauf->belegart;
        for (auto& c : lauf.BuchenConfigList()) {
            c.Buchen = true;
            c.Loeschen = true;
        }
        glbManyAfaManager = &lauf;
        lauf.BerechneKstAufteilungslisteZumBuchen();
        glbManyAfaManager = nullptr;
    }
}

// The plain reads the posting run cannot avoid: every asset's records once per month.
void BM_ZwoelfMalPlainLesen(benchmark::State& state)
{
    for (auto _ : state) {
        int n = 0;
        for (int monat = 0; monat < 12; ++monat)
            for (int32_t id : g_viele)
                n += plainLesen(id);
        benchmark::DoNotOptimize(n);
    }
}

// The group sums of the run as the export of the register's years builds them: every asset of the
// run's year with its years and transfer chain, added into one summary per group and kind.
void gruppensummenLauf(TManyAfaManager& lauf, TBuchungsjahr& bj)
{
    bj.SetKeyID(g_lauf->jahre.back());
    bj.GetPB()->Curr();
    lauf.SBuchungsjahr(&bj);
    lauf.BMDModus = true;
    lauf.SKategorie(MandantDivEinstellung->LAFA_Kategorie());
}

void BM_Gruppensummen(benchmark::State& state)
{
    for (auto _ : state) {
        TBuchungsjahr bj;
        TManyAfaManager lauf;
        gruppensummenLauf(lauf, bj);
        benchmark::DoNotOptimize(lauf.BerechneGruppensummenliste().size());
    }
}

// The position blocks lent by every pool of the process.
int verlieheneBloecke()
{
    int n = 0;
    for (TDictionary* d : Dictionaries()->fList)
        n += d->PBPool().LentCount();
    return n;
}

// The wait window of the group sums, taking the blocks lent at each of its updates.
class TBloeckeBeimWarten : public TWaitProxy {
public:
    explicit TBloeckeBeimWarten(int vorher) : fVorher(vorher) { PlugInWaitForm(this); }
    ~TBloeckeBeimWarten() override { PlugOutWaitForm(this); }
    void Start() override { }
    void Stop() override { }
    void Init(int32_t, int32_t, const QString&) override { }
    void Info(int32_t, const QString&) override { hoechstens = std::max(hoechstens, verlieheneBloecke() - fVorher); }
    void StepIt() override { }
    int hoechstens = 0;

private:
    int fVorher;
};

// The summaries of the list over the run's year (a group per account), the most blocks lent at an
// update of the walk's wait window, and those lent once the list is built (it stays with the run).
struct TGruppenBloecke {
    size_t gruppen = 0;
    int waehrend = 0, danach = 0;
};
TGruppenBloecke bloeckeDerGruppensummen()
{
    TBuchungsjahr bj;
    TManyAfaManager lauf;
    gruppensummenLauf(lauf, bj);
    TGruppenBloecke b;
    const int vorher = verlieheneBloecke();
    {
        TBloeckeBeimWarten warten(vorher);
        b.gruppen = lauf.BerechneGruppensummenliste().size();
        b.waehrend = warten.hoechstens;
    }
    b.danach = verlieheneBloecke() - vorher;
    return b;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    // The group sums run under the wait window, which needs the widget application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    g_lauf = std::make_unique<AfaLauf>();
    Kore::Installieren();
    const int viele = BenchGroessen("QK_BENCH_ANLAGEN", {5000}).front();
    g_eine = g_lauf->anlage(1, true);
    for (int i = 0; i < viele; ++i)
        g_viele.push_back(g_lauf->anlage(100 + i, true));
    // A recompute that changes nothing writes no record: any update fails the write.
    {
        using Inject = void (*)(int16_t, int16_t, int32_t);
        auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
        auto a = anlageLesen(g_eine);
        TAfaManager m;
        m.SetAnlagegut(a.get());
        m.HauptKategNeuBerechnen(nullptr);
        int updates = 0;
        inject(3, 5, 1);
        try {
            m.WriteToDB(true);
        } catch (const Exception&) {
            updates = 1;
        }
        inject(0, 0, 0);
        std::printf("records written by an unchanged recompute: %s\n", updates ? "at least 1" : "0");
    }
    benchmark::RegisterBenchmark("BM_PlainLesen", BM_PlainLesen)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_AnlageLaden", BM_AnlageLaden)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_AnlageNeuBerechnen", BM_AnlageNeuBerechnen)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_VielePlainLesen", BM_VielePlainLesen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_VieleNeuBerechnen", BM_VieleNeuBerechnen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ZwoelfMalPlainLesen", BM_ZwoelfMalPlainLesen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_BuchungslaufZwoelfMonate", BM_BuchungslaufZwoelfMonate)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Gruppensummen", BM_Gruppensummen)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_AnlageLaden/real_time", "BM_PlainLesen/real_time", "loading one asset (3 categories, 25 years, 10 projected) / plain reads");
    reporter.PrintRatio("BM_AnlageNeuBerechnen/real_time", "BM_PlainLesen/real_time", "recomputing one category of an asset / plain reads of the asset");
    reporter.PrintRatio("BM_VieleNeuBerechnen/iterations:1/real_time", "BM_VielePlainLesen/iterations:1/real_time",
                        ("recomputing and writing " + std::to_string(viele) + " assets / plain reads").c_str());
    reporter.PrintRatio("BM_BuchungslaufZwoelfMonate/iterations:1/real_time", "BM_ZwoelfMalPlainLesen/iterations:1/real_time",
                        ("12-month posting run, " + std::to_string(viele) + " assets with 2 cost lines / 12 plain reads").c_str());
    reporter.PrintRatio("BM_Gruppensummen/iterations:1/real_time", "BM_VielePlainLesen/iterations:1/real_time",
                        ("group sums over " + std::to_string(viele) + " assets / plain reads").c_str());
    // The group sums over the larger register: every asset on the asset account, each with its years.
    const int alle = std::max(BenchGroessen("QK_BENCH_GRUPPENSUMMEN", {10000}).front(), viele + 1);
    g_alle = g_viele;
    g_alle.push_back(g_eine);
    for (int i = int(g_alle.size()); i < alle; ++i)
        g_alle.push_back(g_lauf->anlage(100 + viele + AfaLauf::kWeitereKonten + i, true));
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("BM_AllePlainLesen", BM_AllePlainLesen)->Arg(alle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Gruppensummen", BM_Gruppensummen)->Arg(alle)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string gross = "/" + std::to_string(alle) + "/iterations:1/real_time";
    reporter.PrintRatio("BM_Gruppensummen" + gross, "BM_AllePlainLesen" + gross,
                        ("group sums over " + std::to_string(alle) + " assets / plain reads").c_str());
    // One group (every asset on the asset account), then one more group per further account.
    {
        const TGruppenBloecke b1 = bloeckeDerGruppensummen();
        // Each with its years, as the list of the run's year reads only stored ones.
        for (int i = 0; i < AfaLauf::kWeitereKonten; ++i)
            neuBerechnen(g_lauf->anlage(100 + viele + i, true, i));
        const TGruppenBloecke b2 = bloeckeDerGruppensummen();
        std::printf("position blocks lent by the group sums over %d assets (most at a wait-window update, with the "
                    "list built): %zu summary(ies) %d %d, %zu summaries %d %d\n",
                    alle, b1.gruppen, b1.waehrend, b1.danach, b2.gruppen, b2.waehrend, b2.danach);
    }
    std::fflush(stdout);
    Kore::Entfernen();
    g_viele.clear();
    g_alle.clear();
    g_lauf.reset();
    return 0;
}
