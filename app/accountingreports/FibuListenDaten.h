#pragma once
// What the accounting program plugs into printing: the balance functions every formula can call
// (KontoSaldo, KoreSaldo, with a pre-loaded cost balance cache and a two-generation result cache
// for the cross-table print), the report functions of one pipeline manager (FeldWert,
// BetragAlsText and, for VAT lists, the VAT functions), and the main pipeline factory that builds
// the managers of the currency prints and of the log and sets every report's pass setting from
// the evaluations window's "2. Durchgang" (Auswertung::PassTwoEinstellung).

#include "base/utils/Rtl.h"
#include "base/values/Formula.h"

#include <QtCore/QString>

#include <map>
#include <memory>

class IPipelineFactory;
class TKoreSaldoBudgetData;
class TLogHeader;
class TPipelineMgr;
class TSaldoCacheCfg;

// The process-wide library of the balance functions, chained behind the standard library.
class TFibuLibrary : public TLibrary {
public:
    TFibuLibrary();
    ~TFibuLibrary() override;

    // Creates the result caches and the balance query and pre-loads the cost year caches of the
    // period, of the following year and of vorjahre previous years under the wait window (the
    // user may abort). Nothing when a balance cache exists.
    void PrepareSaldoCache(int vorjahre);
    // Frees the balance query and both result caches.
    void ClearSaldoCache();
    // Drops the older generation; the current one becomes the older.
    void RotateResultCache();
    bool HatSaldoCache() const { return bool(saldoCache); }
    // Entries of the current and of the older generation (0 without caches).
    int ResultCacheAnzahl() const { return resultCache ? int(resultCache->size()) : 0; }
    int ResultCache2Anzahl() const { return resultCache2 ? int(resultCache2->size()) : 0; }
    // Calls of KoreSaldo answered by a query, not by a cache (for the print's own check).
    int64_t KoreSaldoAbfragen = 0;

    TDateTime KoreVon, KoreBis;
    QString KoreVonKst, KoreBisKst, KoreVonKtr, KoreBisKtr;

    Extended KontoSaldo(const QString& ktonr, int vonMonat, int vonJahr, int bisTag, int bisMonat, int bisJahr, bool budget);
    Extended KoreSaldo(int32_t kst, int32_t ktr, int32_t koart, int vonMonat, int vonJahr, int bisMonat, int bisJahr,
                       bool budget, bool fixe, bool variable, bool haendisch, bool buchhaltung, bool umgelegt, bool gewaelzt);

private:
    using TResultCache = std::map<QString, Extended>;
    std::unique_ptr<TResultCache> resultCache, resultCache2;
    std::unique_ptr<TSaldoCacheCfg> saldoCache;
};

// The one instance; none before FibuListenDatenInstallieren.
TFibuLibrary* FibuLibrary();

// The report functions of one pipeline manager.
class TMyFunctions : public TLibrary {
public:
    explicit TMyFunctions(TPipelineMgr* pipe) : fPipe(pipe) {}
    // With withuva first the VAT functions, then always FeldWert and BetragAlsText.
    void Setup(bool withuva);
    TPipelineMgr* Pipe() const { return fPipe; }

private:
    TPipelineMgr* fPipe;
};

// The integer part of an amount in German words ("----" below 1).
QString BetragAlsText(Extended betrag);

// The cross-table data being printed (not owned); KoreSaldo counts only its profit centres.
TKoreSaldoBudgetData*& AktKoreSaldoBudgetData();
// Around one print of the cost-accounting cross table.
void PreLoadKoreSaldoCache(TDateTime koreVon, TDateTime koreBis);
void UnloadKoreSaldoCache();

// The log printed by list 10; none: the process-wide log.
TLogHeader*& ListenProtokoll();

std::shared_ptr<IPipelineFactory> FibuPipelineFactory();

// Creates the library, chains it behind the standard library and makes the factory the main one;
// Entfernen undoes it. Both are safe to call twice.
void FibuListenDatenInstallieren();
void FibuListenDatenEntfernen();
