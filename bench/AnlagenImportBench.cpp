// The fixed-asset text import (both readings) of N assets on a fresh client against writing the
// same assets through the asset manager as the asset dialog does (the asset, its main category
// with its values, its first years computed, written). Both ways must leave the same assets,
// categories, years and depreciation.
//
// N defaults to 5,000 assets; QK_BENCH_ANLAGEN_IMPORT="1000,5000" runs other sizes.

#include "bench/AfaBenchMandant.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchImportStart.h"
#include "bench/BenchProgrammstart.h"

#include "app/assets/AfaManager.h"
#include "app/exchange/assets/AnlagenImport.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlEinst.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include "bench/BenchRatio.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kAiJahr = 2024;

// A client of the fiscal year 2024 (whole-year depreciation) with its asset account, and what the
// program's start installs (the import's record kinds among it).
struct AiLauf : AfaBenchMandant {
    AiLauf() : AfaBenchMandant(kAiJahr)
    {
        AfaBenchJahr(kAiJahr, jahrID);
        TBuchungsjahr bj;
        bj.SetKeyID(jahrID);
        bj.GetPB()->Curr();
        jahr = std::make_unique<TBuchungsjahr>();
        bj.AssignTo(jahr.get());
        AktBuchungsJahr = jahr.get();
        anlagenKonto = BenchSachkonto("0400");
    }
    ~AiLauf() { AktBuchungsJahr = nullptr; }
    TBenchProgrammstart start;
    std::unique_ptr<TBuchungsjahr> jahr;
    int32_t anlagenKonto = 0;
};

// Asset i: its code, acquisition date in the year, useful life and acquisition value in cents.
struct AiAnlage {
    int i;
    int code() const { return i + 1; }
    TDateTime datum() const { return TDateTime::EncodeDate(kAiJahr, 1 + i % 12, 1 + i % 28); }
    int nutzungsdauer() const { return 3 + i % 8; }
    Currency wert() const { return Currency::FromRaw(int64_t(100000 + (i * 7919) % 5000000) * 100); }
    QString bezeichnung() const { return QStringLiteral("Anlage %1").arg(code()); }
};

// The file of n asset lines in the shipped standard format (Windows-1252, CR LF).
QByteArray aiDatei(int n)
{
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        const AiAnlage a {i};
        const QString datum = a.datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
        const QString nd = QString::number(a.nutzungsdauer());
        // Satzart; account; code; additional investment; inventory no.; description 1 and 2;
        // acquisition; putting into service; supplier; invoice; useful life; percentage;
        // monthly; low value; fiscal year (end); asset value; book value; five reserves;
        // movement's useful life, percentage, remaining life; transfer; disposal date; total.
        const QString zeile = QStringList {QStringLiteral("Anlagegut"), QStringLiteral("0400"), QString::number(a.code()), QStringLiteral("0"), QString(),
                                           a.bezeichnung(), QString(), datum, datum, QString(), QString(), nd, QString(), QString(), QString(),
                                           QString(), a.wert().ToString(2).replace(u',', u'.'), QString(), QString(), QString(), QString(), QString(),
                                           QString(), nd, QString(), QString(), QString(), QString(), QString()}
                                  .join(u';');
        d += zeile.toLatin1() + "\r\n";
    }
    return d;
}

// Asset i written through the asset manager, as the dialog enters a new asset.
void aiDirekt(const AiLauf& lauf, const AiAnlage& x)
{
    TAfaManager m;
    TAnlagegut a;
    a.Init();
    a.fSachkonto_ID = lauf.anlagenKonto;
    a.SSachkonto_Ktonr(QStringLiteral("0400"));
    a.fCode = x.code();
    a.SBezeichnung1(x.bezeichnung());
    a.SAnschaffungsdatum(x.datum());
    a.SInbetriebnahmeDatum(x.datum());
    m.SetAnlagegut(&a);
    TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
    TAnlagegutKateg& r = *k->AnlagegutKategorie();
    r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = x.wert();
    r.fGesamtNutzungsdauer = Currency(x.nutzungsdauer());
    r.SAbschreibungsart_Nr(aaLinearAnlage);
    k->ErstanlageBewegungen();
    m.WriteToDB(true);
}

// What both ways must leave alike: per asset code its acquisition value, useful life, number of
// year records and their depreciation; the number of assets and categories at the end.
std::vector<Currency> aiErgebnis()
{
    std::map<int32_t, int32_t> codeVon;
    std::vector<Currency> r;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        codeVon[a.fID] = a.fCode;
    std::map<int32_t, std::vector<Currency>> jeCode;
    std::map<int32_t, int32_t> anlageVonKateg;
    TAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
        anlageVonKateg[k.fID] = k.fAnlagegut_ID;
        auto& v = jeCode[codeVon[k.fAnlagegut_ID]];
        v.push_back(Currency(k.fAnschaffungswert_1));
        v.push_back(Currency(k.fGesamtNutzungsdauer));
    }
    TAnlagegutBeweg b;
    b.GetPB()->SetStatusFilter({4, 9});
    std::map<int32_t, std::pair<int64_t, Currency>> jahre;
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        auto& j = jahre[codeVon[anlageVonKateg[b.fAnlagegut_Kateg_ID]]];
        ++j.first;
        j.second += b.Betrag(abAbschr_Aktuell)->InternBetragPri();
    }
    for (auto& [code, v] : jeCode) {
        r.push_back(Currency(code));
        r.insert(r.end(), v.begin(), v.end());
        r.push_back(Currency(jahre[code].first));
        r.push_back(jahre[code].second);
    }
    r.push_back(Currency(int64_t(codeVon.size())));
    r.push_back(Currency(int64_t(anlageVonKateg.size())));
    return r;
}

std::map<int, std::vector<Currency>> g_ergebnis;

void aiLaufen(benchmark::State& state, bool import)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<AiLauf>();
        QTemporaryDir tmp;
        const QString pfad = tmp.filePath(QStringLiteral("anlagen.txt"));
        if (import) {
            QFile f(pfad);
            if (!f.open(QIODevice::WriteOnly) || f.write(aiDatei(n)) < 0) {
                state.SkipWithError("file not written");
                break;
            }
        }
        state.ResumeTiming();
        try {
            if (import) {
                const int fehler = ImportiereAnlagendaten(pfad, false);
                if (fehler != 0)
                    throw std::runtime_error("asset import reported " + std::to_string(fehler) + " errors");
            } else {
                for (int i = 0; i < n; ++i)
                    aiDirekt(*lauf, {i});
            }
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        const std::vector<Currency> e = aiErgebnis();
        if (e.size() < 2 || e[e.size() - 2] != Currency(n))
            state.SkipWithError("not every asset written");
        else if (auto it = g_ergebnis.find(n); it != g_ergebnis.end() && it->second != e)
            state.SkipWithError("import and asset manager differ");
        g_ergebnis[n] = e;
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_AnlagenDirekt(benchmark::State& state) { aiLaufen(state, false); }
void BM_AnlagenImport(benchmark::State& state) { aiLaufen(state, true); }

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    BenchImportStart();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ANLAGEN_IMPORT", {5000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_AnlagenDirekt", BM_AnlagenDirekt)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_AnlagenImport", BM_AnlagenImport)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_AnlagenImport/" + t + "/iterations:1/real_time", "BM_AnlagenDirekt/" + t + "/iterations:1/real_time",
                            ("fixed-asset import of " + t + " assets / the same written through the asset manager (target <= 1.5)").c_str());
    }
    benchmark::Shutdown();
    return 0;
}
