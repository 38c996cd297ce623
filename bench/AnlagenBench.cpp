// The asset list: its record filter over every asset of the register (the year's movement test
// alone) against the same walk with a quick filter that only the additional investments of a
// few assets carry, so that every other asset's texts and additional investments are searched.
// The asset window: opening an asset kept in 4 depreciation categories over 30 fiscal years,
// with 5 additional investments and transferred twice (a chain of 3 records), against the plain
// reads of all the records it is made of.
//
// Sizes: QK_BENCH_ANLAGEN_LISTE="20000" (the assets of the register).

#include "bench/AfaBenchMandant.h"
#include "bench/BenchGroessen.h"

#include "app/assets/AfaManager.h"
#include "app/assets/forms/FAnlagegutB2.h"
#include "app/assets/forms/FAnlagegutBuchen.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "base/forms/FBase.h"
#include "base/forms/FBaseDetail.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <memory>
#include <vector>

namespace {

struct ListenLauf : AfaBenchMandant {
    explicit ListenLauf(int anzahl) : AfaBenchMandant(2024)
    {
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
    }
};

std::unique_ptr<ListenLauf> g_lauf;
TfmAnlagegutB2* g_liste = nullptr;

constexpr int kErstesJahr = 1995;

// The asset the window opens: bought in the first of 30 fiscal years, kept in 4 categories, 5
// additional investments bought in the years after, moved to another account in 2005 and 2015.
// Returns the ids of every asset record it is made of (chain and investments), the first the
// asset opened.
std::vector<int32_t> grosseAnlage()
{
    for (int y = kErstesJahr; y < 2024; ++y)
        AfaBenchJahr(y);
    AfaBenchKategorien({2, 3, 4});
    const auto bjVon = [](int jahr) {
        auto bj = std::make_unique<TBuchungsjahr>();
        bj->GetPB()->SetStatusFilter({4, 9});
        int8_t k = 0;
        TKeyBuffer key {};
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, TDateTime::EncodeDate(jahr, 12, 31));
        bj->GetPB()->SetKeyNo(k);
        bj->GetPB()->keyBuffer() = key;
        bj->GetPB()->Curr();
        return bj;
    };
    const auto konto = [](const char* nr) {
        auto sk = std::make_unique<TSachkonto>();
        sk->SetKeyID(BenchSachkonto(nr));
        sk->GetPB()->Curr();
        return sk;
    };
    const auto kategorien = [](TAfaManager& m, TDateTime gekauft, const char* wert) {
        m.Anlagegut()->SAnschaffungsdatum(gekauft);
        m.Anlagegut()->SInbetriebnahmeDatum(gekauft);
        TAFAKategorie k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            TAfaAnlagegutKategMgr* km = m.GetAnlagegutKategMgr(&k, true);
            TAnlagegutKateg& r = *km->AnlagegutKategorie();
            r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = Currency::FromString(QString::fromLatin1(wert));
            r.fGesamtNutzungsdauer = Currency(30);
            r.SAbschreibungsart_Nr(aaLinearAnlage);
            km->ErstanlageBewegungen();
        }
    };
    TAfaManager m;
    TAnlagegut a;
    a.Init();
    a.fSachkonto_ID = BenchSachkonto("0300");
    a.SSachkonto_Ktonr(QStringLiteral("0300"));
    a.SBezeichnung1(QStringLiteral("Werkhalle"));
    a.SInventarnummer(QStringLiteral("GROSS"));
    m.SetAnlagegut(&a);
    kategorien(m, TDateTime::EncodeDate(kErstesJahr, 3, 15), "300000");
    for (int i = 1; i <= 5; ++i) {
        TAfaZusatzinvestitionMgr* z = m.GetZusatzinvestitionMgr(m.GetNextZusatzinvestitionNummer(), true);
        z->Anlagegut()->SInventarnummer(QStringLiteral("GROSS-Z%1").arg(i));
        kategorien(*z, TDateTime::EncodeDate(kErstesJahr + i, 5, 10), "10000");
    }
    m.WriteToDB(true);
    m.Umbuchen(bjVon(2005).get(), konto("0310").get());
    m.Nachfolger()->Umbuchen(bjVon(2015).get(), konto("0320").get());
    m.WriteToDB(true);
    std::vector<int32_t> ids;
    for (TAfaManager* l = m.GetFirstAfaManager(); l; l = l->Nachfolger()) {
        ids.push_back(l->Anlagegut()->fID);
        for (auto& z : l->Zusatzinvestitionsliste())
            ids.push_back(z->Anlagegut()->fID);
    }
    return ids;
}

std::vector<int32_t> g_grosse;
TfmAnlagegutBuchen* g_fenster = nullptr;

// The plain reads of the records an asset is made of: each asset record with its categories,
// their year records and its cost lines.
int plainLesen(const std::vector<int32_t>& ids)
{
    int n = 0;
    for (int32_t id : ids)
        n += AfaBenchPlainLesen(id);
    return n;
}

// The asset window loads the asset as when the list opens it for a change: the chain, the
// investments, every category with its years, the controls, the preview and the overview.
int oeffnen()
{
    g_fenster->SetMode(dmChange);
    TBaseAnlagegut::MakeKeyID(g_fenster->fKeyNo, g_fenster->fKeyBuffer, g_grosse.front());
    g_fenster->Load();
    return g_fenster->AfaManager()->AnlagegutKategCount();
}

void BM_AnlagePlainLesen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(plainLesen(g_grosse));
}

void BM_AnlageOeffnen(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(oeffnen());
}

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
    g_grosse = grosseAnlage();
    g_liste = TFormBase::CreateForm<TfmAnlagegutB2>();
    g_fenster = TFormBaseDetail::CreateForParent<TfmAnlagegutBuchen>(nullptr, nullptr);
    const int ohne = angezeigt(QString()), mit = angezeigt(QStringLiteral("anbau"));
    std::printf("assets shown without filter: %d, with the quick filter: %d\n", ohne, mit);
    std::printf("the asset opened: %d categories, %d records read plainly, %zu asset records (chain and investments)\n",
                oeffnen(), plainLesen(g_grosse), g_grosse.size());
    benchmark::RegisterBenchmark("BM_ListeOhneFilter", BM_ListeOhneFilter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ListeMitSchnellfilter", BM_ListeMitSchnellfilter)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_AnlagePlainLesen", BM_AnlagePlainLesen)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_AnlageOeffnen", BM_AnlageOeffnen)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ListeMitSchnellfilter/iterations:1/real_time", "BM_ListeOhneFilter/iterations:1/real_time",
                        ("asset list over " + std::to_string(anzahl) + " assets with the quick filter / without it").c_str());
    reporter.PrintRatio("BM_AnlageOeffnen/real_time", "BM_AnlagePlainLesen/real_time",
                        "opening the asset (3 chain records, 5 investments, 4 categories, 30 years) / reading its records");
    std::fflush(stdout);
    delete g_fenster;
    delete g_liste;
    g_lauf.reset();
    return 0;
}
