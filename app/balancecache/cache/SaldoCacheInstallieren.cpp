#include "app/balancecache/cache/SaldoCacheInstallieren.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/services/AfterTransaction.h"
#include "app/settlement/SaldenNeuBerechnen.h"

namespace SaldoCache {

void Installieren()
{
    TAfterTransactionMgr& m = GlbAfterTransactionMgr();
    if (!m.FindRegisteredProc(QStringLiteral("TSaldoCacheMgrUnCacheAll")))
        m.RegisterProc([](const QStringList&) { TSaldoCacheMgr::UnCacheAll(); }, QStringLiteral("TSaldoCacheMgrUnCacheAll"),
                       QStringLiteral("BWA Salden zurücksetzen"), true);
    // Recomputed month balances carry no change stamp of their fiscal year: every cache goes.
    TSaldenWartung::SaldenCacheVerwerfen = [] { TSaldoCacheMgr::UnCacheAll(); };
}

void Entfernen() { TSaldenWartung::SaldenCacheVerwerfen = nullptr; }

} // namespace SaldoCache
