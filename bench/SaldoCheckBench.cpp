// "RZL Saldo-Check" over the balance list of N G/L accounts (default 5,000; QK_BENCH_SALDOCHECK
// sets others), the converter made as the special import makes it, against the trial balance of
// the same accounts over the same fiscal year (every account a line, zero turnovers included).
//
// The list names every account; every tenth with a closing balance of 1,00 that the client does
// not have. Every run is checked: "SaldoDiff.txt" holds its header and exactly those accounts, and
// the trial balance a line for every account.

#include "bench/BenchGroessen.h"
#include "bench/BenchMandant.h"
#include "bench/BenchRatio.h"
#include "tests/MandantTestDb.h"

#include "app/balances/Saldenliste.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImporte.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Times a balance check run by a converter against computing the trial balance for the same
// accounts. TLauf prepares the shared state once: company, accounts, current fiscal year and a
// tab-separated balance list in a temporary directory. Both benchmarks check their result in each
// iteration with the clock stopped, so a run that produced too little is reported as an error
// instead of a fast time. main registers the converters before the run and alternates the two
// benchmarks over three rounds.
constexpr int kJahr = 2024;

struct TLauf {
    explicit TLauf(int konten) : n(konten)
    {
        bj = BenchMandantAnlegen(quelle, kJahr);
        // The list is written in Latin-1, so the umlaut in the heading takes one byte. The columns
        // are account, opening balance and closing balance.
        QByteArray liste = "Konto\t" + QStringLiteral("Eröffnungsbilanz").toLatin1() + "\tSaldo\r\n";
        // Accounts are created in batches of 500 per transaction; 1,200 of them would take three,
        // the last with 200.
        for (int i = 0; i < n; i += 500)
            RunInTransaction([&] {
                for (int j = i; j < std::min(n, i + 500); ++j) {
                    const QByteArray nr = QByteArray::number(100000 + j);
                    BenchSachkonto(nr.constData(), j % 2 ? saAufwand : saBestand, quelle.eur);
                    // For j = 3 this gives account 100003 with an opening balance of 0,00 and a
                    // closing balance of 1,00.
                    liste += nr + "\t0,00\t" + (abweichend(j) ? "1,00" : "0,00") + "\r\n";
                }
            });
        jahr.GetPB()->SetStatusFilter({4, 9});
        jahr.SetKeyID(bj);
        jahr.GetPB()->Curr();
        // The global points at a member of this object, so it is valid only as long as the object
        // lives. The destructor clears it before the member is destroyed.
        AktBuchungsJahr = &jahr;
        datei = QDir(tmp.path()).filePath(QStringLiteral("rzl/salden.txt"));
        QDir().mkpath(QDir(tmp.path()).filePath(QStringLiteral("rzl")));
        QFile f(datei);
        // A short write counts as a failure too, since a truncated list would name fewer accounts
        // than the checks expect.
        if (!f.open(QIODevice::WriteOnly) || f.write(liste) != liste.size())
            throw std::runtime_error("balance list not written");
    }
    ~TLauf()
    {
        AktBuchungsJahr = nullptr;
        BenchMandantFreigeben();
    }
    // True for 3, 13, 23 and so on. The list and the expected line count both use it, so they
    // cannot drift apart.
    static bool abweichend(int j) { return j % 10 == 3; }
    int erwarteteZeilen() const
    {
        // Starts at 1 for the header line. With 25 accounts the deviating ones are 3, 13 and 23,
        // which makes four lines; with 5,000 it is 501.
        int z = 1;
        for (int j = 0; j < n; ++j)
            z += abweichend(j);
        return z;
    }

    qktest::MandantTestDb db;
    TBenchEuroQuelle quelle;
    TBuchungsjahr jahr;
    QTemporaryDir tmp;
    QString datei;
    int n = 0;
    int32_t bj = 0;
};
std::unique_ptr<TLauf> g_lauf;

// Counts line ends, so a last line without one would not be included. A file that cannot be opened
// gives -1, which never equals an expected count, so a missing report fails the check.
int Zeilen(const QString& datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return int(f.readAll().count('\n'));
}

void BM_Saldenliste(benchmark::State& state)
{
    for (auto _ : state) {
        TSaldenlisteBerechnung b;
        TSaldoListeStatic& s = b.StaticData();
        s.VonDatum = QDate(kJahr, 1, 1);
        s.BisDatum = QDate(kJahr, 12, 31);
        s.Buchungsjahr_ID = g_lauf->bj;
        s.Sachkonten = true;
        // The set-up posts no movements, so the accounts appear in the result only because zero
        // turnovers are asked for.
        s.MitNullUmsaetzen = true;
        b.BerechneSaldenListe();
        state.PauseTiming();
        // More lines than accounts are accepted, fewer are not.
        if (int(b.SaldenListe().size()) < g_lauf->n) {
            state.SkipWithError(QStringLiteral("%1 lines of %2 accounts").arg(b.SaldenListe().size()).arg(g_lauf->n).toStdString().c_str());
            return;
        }
        state.ResumeTiming();
    }
}

void BM_SaldoCheck(benchmark::State& state)
{
    const QString bericht = QDir(QFileInfo(g_lauf->datei).absolutePath()).filePath(QStringLiteral("SaldoDiff.txt"));
    for (auto _ : state) {
        state.PauseTiming();
        // The previous report and the temporary output are removed first. Without that, a run that
        // wrote nothing could pass the check on the file left by the one before.
        QFile::remove(bericht);
        const QString tmp = QDir(g_lauf->tmp.path()).filePath(QStringLiteral("tmp"));
        QDir(tmp).removeRecursively();
        state.ResumeTiming();
        // Lookup and set-up of the converter are timed together with the conversion. The result is
        // null for a name that main has not registered.
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("RZL Saldo-Check"));
        if (!k) {
            state.SkipWithError("RZL Saldo-Check is not registered");
            return;
        }
        k->InitImportFileConfigs();
        k->SetInputFileName(0, g_lauf->datei);
        k->SetTmpOutputDir(tmp);
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.PauseTiming();
        if (Zeilen(bericht) != g_lauf->erwarteteZeilen()) {
            state.SkipWithError(QStringLiteral("%1 report lines instead of %2").arg(Zeilen(bericht)).arg(g_lauf->erwarteteZeilen()).toStdString().c_str());
            return;
        }
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    VtlImporte::Registrieren();
    Konverter::SaldoCheckRegistrieren();
    // Only the first size is used, even when the variable lists several.
    const int n = BenchGroessen("QK_BENCH_SALDOCHECK", {5000}).front();
    g_lauf = std::make_unique<TLauf>(n);
    std::printf("%d G/L accounts listed, %d of them off by 1,00\n", n, g_lauf->erwarteteZeilen() - 1);
    for (int r = 0; r < 3; ++r) {
        // The argument is just the round number and keeps the names apart; the benchmarks do not
        // read it. Alternating the pair lets a slow spell of the machine show up as a difference
        // between rounds.
        benchmark::RegisterBenchmark("BM_Saldenliste", BM_Saldenliste)->Arg(r)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark("BM_SaldoCheck", BM_SaldoCheck)->Arg(r)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int r = 0; r < 3; ++r) {
        // The minimum time appears in the name with three decimals, so a change to MinTime has to
        // be repeated here.
        const std::string s = "/" + std::to_string(r) + "/min_time:1.000/real_time";
        reporter.PrintRatio("BM_SaldoCheck" + s, "BM_Saldenliste" + s, ("round " + std::to_string(r) + ": RZL Saldo-Check / trial balance").c_str());
    }
    // Releases the database and the temporary files while the application object still exists.
    g_lauf.reset();
    benchmark::Shutdown();
    return 0;
}
