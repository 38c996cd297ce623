#pragma once
// The evaluations the evaluation benchmarks compute: P&L structures sharing their accounts in
// sums, and columns of relative months.

#include "app/balancecache/cache/SaldoCacheCfg.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/structures/EAGldFormeln.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

// A P&L structure of the given number of sums sharing the accounts equally.
inline void BenchGuVAufbauen(TEAGliederungEx& guv, const QString& name, const std::vector<int32_t>& konten, int summen)
{
    guv.InitAsNewSumme(gtGuV);
    guv.Rec().SBezeichnung(name);
    const int jeSumme = int(konten.size()) / summen;
    for (int s = 0; s < summen; ++s) {
        auto* summe = new TEAGliederungEx(&guv);
        summe->InitAsNewSumme(gtGuV);
        summe->Rec().SBezeichnung(QStringLiteral("Summe %1").arg(s));
        for (int i = 0; i < jeSumme; ++i) {
            auto* z = new TEAGliederungEx(summe);
            z->InitAsNewSumme(gtGuV);
            z->Rec().fIstDaten = true;
            z->Rec().fKonto_ID = konten[size_t(s * jeSumme + i)];
            z->Rec().SBezeichnung(QStringLiteral("Konto %1").arg(z->Rec().fKonto_ID));
        }
    }
}

// A column from month `von` to month `bis` of the fiscal year, of the budget or the balance.
struct TBenchPeriode {
    int von, bis;
    bool budget;
};

// The twelve months, the year to date and its budget.
inline std::vector<TBenchPeriode> BenchPerioden14()
{
    std::vector<TBenchPeriode> r;
    for (int m = 1; m <= 12; ++m)
        r.push_back({m, m, false});
    r.push_back({1, 12, false});
    r.push_back({1, 12, true});
    return r;
}

inline std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> BenchSpalten(const std::vector<TBenchPeriode>& ps)
{
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> r;
    for (const TBenchPeriode& p : ps) {
        auto s = std::make_unique<TEAGldAuswSpalteEx>();
        s->Rec.SZeitModus_Von_Nr(easRelMonat1);
        s->Rec.SZeitModus_Bis_Nr(easRelMonat1);
        s->Rec.fRelMonat_Von = p.von - 1;
        s->Rec.fRelMonat_Bis = p.bis - 1;
        s->Rec.SDatenArt(p.budget ? QStringLiteral("B") : QString());
        r.push_back(std::move(s));
    }
    return r;
}

// Saves the fiscal year's balance cache of balances and of budgets: one query of each builds it.
inline void BenchCacheSpeichern(int32_t jahrID, int32_t konto)
{
    for (TSaldoCacheArt art : {scaSaldo, scaBudget}) {
        TSaldoCacheCfg q;
        q.Datenauswahl_KoreOderSachkonto = scksSachkonto;
        q.Art = art;
        q.Buchungsjahr_ID = jahrID;
        benchmark::DoNotOptimize(q.Wert(konto));
    }
}

// The balances of the accounts over the periods of the calendar year `jahr`, each read by a
// direct balance query, summed.
inline Currency BenchAbfragenSumme(const std::vector<int32_t>& konten, int jahr, const std::vector<TBenchPeriode>& ps)
{
    TSaldoCacheCfg q;
    q.Datenauswahl_KoreOderSachkonto = scksSachkonto;
    Currency summe;
    for (const TBenchPeriode& p : ps) {
        q.Art = p.budget ? scaBudget : scaSaldo;
        q.von_Datum = TDateTime::EncodeDate(jahr, p.von, 1);
        q.bis_Datum = TDateTime::FromDate(QDate(jahr, p.bis, 1).addMonths(1).addDays(-1));
        for (int32_t k : konten)
            summe += q.Wert(k);
    }
    return summe;
}
