// The search for duplicate bank connections ("Doppellte Bankverbindungen", the check step 134 of
// the first correction family runs) over N connections (default 50,000; QK_BENCH_BANKVERBINDUNGEN
// sets others), against one extended read of the same connections.
//
// Every connection has an address of its own; every 100th shares its account number with the one
// before it, both customers' connections at the same bank (compared, kept, not reported); every
// 1,000th of those pairs is an IBAN against an account number at another bank (kept and reported).
// Every run is checked: no connection deleted and the report names exactly the planted pairs.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/services/AlleLesen.h"
#include "app/settlement/BankverbindungenPruefen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct TBestand {
    explicit TBestand(int anzahl) : n(anzahl)
    {
        qktest::MandantTestDb::OeffneKopie(tmp.path() + QStringLiteral("/Mandant/"));
        ProgExportOrdner = tmp.path() + QStringLiteral("/export/");
        QDir().mkpath(ProgExportOrdner);
        for (int von = 0; von < n; von += 1000)
            RunInTransaction([&] {
                for (int i = von; i < von + 1000 && i < n; ++i)
                    verbindung(i);
            });
    }
    ~TBestand()
    {
        AbortAnyTransaction();
        DMandantCustomKL::DoneCustomKL();
        delete dbMandant;
        dbMandant = nullptr;
        ProgExportOrdner.clear();
    }

    // Connection i shares the account of i - 1 when i % 100 == 1; such a pair is reported when
    // i % 10000 == 1 (an IBAN against an account number at another bank).
    static bool zweiter(int i) { return i % 100 == 1; }
    static bool gemeldet(int i) { return i % 10000 == 1; }
    static QString konto(int i) { return QStringLiteral("%1").arg(10000000 + (zweiter(i) ? i - 1 : i), 11, 10, QLatin1Char('0')); }

    void verbindung(int i)
    {
        const QString nr = QString::number(100000 + i);
        TBaseAdresse a;
        a.Init();
        a.SNummer(nr);
        a.SPlz(QStringLiteral("1010"));
        BenchEinfuegen(a);
        TBaseAdresseBank b;
        b.Init();
        b.fAdresse_ID = a.fID;
        b.fCode = 1;
        const bool iban = gemeldet(i);
        b.fBank_ID = iban ? 2 : 1;
        b.SBankkontoeingabeart_Nr(iban ? beIBAN : beKontonummer);
        const QString k = iban ? QStringLiteral("AT611904") + QStringLiteral("3") + konto(i) : konto(i);
        b.SBankkonto(k);
        b.SBankkontoBereinigt(k);
        BenchEinfuegen(b);
        // Only the pairs' connections are a customer's (kept); the others would be deleted as
        // address-only duplicates, but have no duplicate.
        if (zweiter(i) || zweiter(i + 1)) {
            TBaseKunde kd;
            kd.Init();
            kd.fAdresse_ID = a.fID;
            kd.fAdresse_Bank_ID = b.fID;
            kd.SKtonr(nr);
            BenchEinfuegen(kd);
        }
    }

    int erwarteteMeldungen() const
    {
        int m = 0;
        for (int i = 0; i < n; ++i)
            m += zweiter(i) && gemeldet(i);
        return m;
    }

    QTemporaryDir tmp;
    int n;
};

std::unique_ptr<TBestand> g_bestand;

int64_t Zeilen()
{
    TBaseAdresseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    return b.GetPB()->GetRecCount();
}

void BM_EinmalLesen(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::unique_ptr<TAdresseBank>> alle;
        AlleLesen(alle);
        if (int(alle.size()) != g_bestand->n) {
            state.SkipWithError("not every connection read");
            return;
        }
        benchmark::DoNotOptimize(alle.data());
    }
}

void BM_Pruefen(benchmark::State& state)
{
    const QString log = ProgExportOrdner + QStringLiteral("AdrBank.log");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(log);
        state.ResumeTiming();
        BankverbindungenPruefen(false, false);
        state.PauseTiming();
        QFile f(log);
        const QString bericht = f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
        const int meldungen = int(bericht.count(QStringLiteral(" IBAN: ")));
        if (Zeilen() != g_bestand->n || meldungen != g_bestand->erwarteteMeldungen()) {
            state.SkipWithError(QStringLiteral("%1 connections left of %2, %3 pairs reported instead of %4")
                                    .arg(Zeilen()).arg(g_bestand->n).arg(meldungen).arg(g_bestand->erwarteteMeldungen())
                                    .toStdString().c_str());
            return;
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    const int n = BenchGroessen("QK_BENCH_BANKVERBINDUNGEN", {50000}).front();
    g_bestand = std::make_unique<TBestand>(n);
    std::printf("%d bank connections, %d pairs planted to be reported\n", n, g_bestand->erwarteteMeldungen());
    for (int r = 0; r < 3; ++r) {
        benchmark::RegisterBenchmark("BM_EinmalLesen", BM_EinmalLesen)->Arg(r)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_Pruefen", BM_Pruefen)->Arg(r)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int r = 0; r < 3; ++r) {
        const std::string s = "/" + std::to_string(r) + "/min_time:1.000/real_time";
        reporter.PrintRatio("BM_Pruefen" + s, "BM_EinmalLesen" + s,
                            ("round " + std::to_string(r) + ": duplicate bank connections / one extended read").c_str());
    }
    g_bestand.reset();
    benchmark::Shutdown();
    return 0;
}
