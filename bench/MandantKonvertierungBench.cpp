// The conversion of a client of build 2000 into the current build, on the path the client open
// takes (the new database compiled from the schema resources, the old files moved aside and
// converted back table by table): through the program's conversion service against the same
// record-by-record conversion with an empty proxy (no callbacks: the same tables go record by
// record, as their old layouts differ, but no rule runs and no second pass).
//
// The old client is compiled from bench/mandantalt2000 and filled with the layouts' field names:
// 100,000 journal lines (one to three a voucher), 200,000 account movements (two a line) and
// 20,000 open items; QK_BENCH_KONVERTIERUNG="lines,movements,items" sets other counts and
// QK_BENCH_KONVERTIERUNG_LAEUFE the number of alternating runs of each (default 3). Every run's
// result is checked against sums the set-up computed: the row counts, each line's main-line sort
// key, the movements' delivery kinds and the items' cleared payment references.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/clientconversion/MandantKonvertierung.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccConv.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "base/values/Values.h"
#include "platform/SettingsStore.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kAltBuild = 2000;

struct TErwartet {
    int64_t zeilen = 0, bewegungen = 0, posten = 0;
    int64_t hauptSortSumme = 0;  // sum of every line's main-line id after the service's conversion
    int64_t kuSumme = 0, liSumme = 0;  // the delivery kinds after the service's rewrite
    int64_t kuAlt = 0, liAlt = 0;  // ... and as they stood
};

QTemporaryDir* g_tmp = nullptr;
QString g_alt;
TErwartet g_soll;
int g_lauf = 0;

// The field values of a table's next record, written through named access.
class TSchreiber {
public:
    TSchreiber(TDictionary* d, const char* tabelle)
    {
        na.SetDictionary(d);
        na.SetTable(d->GetTable(QString::fromLatin1(tabelle)));
        if (!na.GetDataRec())
            throw std::runtime_error(std::string("old table missing: ") + tabelle);
    }
    void neu() { na.GetDataRec()->ReInit(); }
    void setze(const char* feld, const QVariant& v)
    {
        auto it = werte.find(feld);
        if (it == werte.end())
            it = werte.emplace(feld, na.CreateValue(QString::fromLatin1(feld))).first;
        it->second->SetAsVariant(v);
    }
    void einfuegen()
    {
        na.GetDataRec()->GetPB()->Insert();
        if (na.GetDataRec()->GetPB()->status() != 0)
            throw std::runtime_error("old record not written");
    }

private:
    TNamedAccess na;
    std::map<std::string, std::unique_ptr<TValue>> werte;
};

// The delivery kinds of a movement as the first pass rewrites them below build 2032.
std::pair<int, int> Lieferarten(int kontoart, int mwst, int ku, int li)
{
    const bool kuSonst = ku == 0, liSonst = li == 0;
    if (kontoart == 2) {
        if (mwst == 0)
            return {0, 0};
        if (mwst == 1)
            return {0, liSonst ? 1 : li};
        if (mwst == 2)
            return {kuSonst ? 1 : ku, 0};
        return {ku, li};
    }
    return {kuSonst ? 1 : ku, liSonst ? 1 : li};
}

void AltenMandantenFuellen(const QString& dir, int zeilen, int bewegungen, int posten)
{
    MakeDict(QK_BENCH_MANDANT_ALT, QStringLiteral("Mandant"), dir);
    SetBuildCount(dir, kAltBuild);
    std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, kAltBuild));
    const QDate tag0(2003, 1, 1);
    {
        TSchreiber bj(d.get(), "Buchungsjahr");
        RunInTransaction([&] {
            bj.neu();
            bj.setze("ID", 1);
            bj.einfuegen();
        });
    }
    // Journal lines: vouchers of one, two and three lines in turn, the first line the main line.
    TSchreiber z(d.get(), "Journal_Zeile");
    int kopf = 0, imKopf = 0, kopfGroesse = 0, hauptID = 0;
    for (int von = 1; von <= zeilen; von += 5000)
        RunInTransaction([&] {
            for (int id = von; id < von + 5000 && id <= zeilen; ++id) {
                if (imKopf == kopfGroesse) {
                    ++kopf;
                    imKopf = 0;
                    kopfGroesse = 1 + kopf % 3;
                    hauptID = id;
                }
                ++imKopf;
                z.neu();
                z.setze("ID", id);
                z.setze("JouHead_ID", kopf);
                z.setze("Buchungsjahr_ID", 1);
                z.setze("Benutzer_ID", 1);
                z.setze("inSplitt_Nummer", imKopf);
                z.setze("Mwst_Prozent", 20.0);
                z.setze("Erstellungsdatum", tag0.addDays(kopf % 365));
                z.einfuegen();
                g_soll.hauptSortSumme += hauptID;
            }
        });
    g_soll.zeilen = zeilen;
    // Movements: spread over the lines, account kinds, VAT kinds and delivery kinds in turn.
    TSchreiber b(d.get(), "Konto_Bewegung");
    for (int von = 1; von <= bewegungen; von += 5000)
        RunInTransaction([&] {
            for (int id = von; id < von + 5000 && id <= bewegungen; ++id) {
                const int zeile = 1 + (id - 1) * zeilen / bewegungen;
                const int kontoart = id % 3, mwst = (id / 3) % 4, ku = (id / 12) % 3, li = (id / 36) % 3;
                b.neu();
                b.setze("ID", id);
                b.setze("JouHead_ID", 1 + zeile / 2);
                b.setze("JouZeile_ID", zeile);
                b.setze("Buchungsjahr_ID", 1);
                b.setze("Sollbuchung", id % 2);
                b.setze("Konto_ID", 1 + id % 700);
                b.setze("Kontoart", EIDTKontoart + kontoart);
                b.setze("Mwst_Art", EIDTMwstart + mwst);
                b.setze("KU_UID_Lieferart", EIDTKUUIDLieferart + ku);
                b.setze("LI_UID_Lieferart", EIDTLIUIDLieferart + li);
                b.setze("Belegdatum", tag0.addDays(id % 365));
                b.setze("Netto_KB", double(id % 1000) + 0.5);
                b.einfuegen();
                const auto [kuNeu, liNeu] = Lieferarten(kontoart, mwst, ku, li);
                g_soll.kuSumme += kuNeu;
                g_soll.liSumme += liNeu;
                g_soll.kuAlt += ku;
                g_soll.liAlt += li;
            }
        });
    g_soll.bewegungen = bewegungen;
    // Open items with the payment reference that build 2073 empties.
    TSchreiber o(d.get(), "OP_Header");
    for (int von = 1; von <= posten; von += 5000)
        RunInTransaction([&] {
            for (int id = von; id < von + 5000 && id <= posten; ++id) {
                o.neu();
                o.setze("ID", id);
                o.setze("Konto_ID", 1 + id % 700);
                o.setze("Kontoart", EIDTKontoart + id % 2);
                o.setze("OP_Datum", tag0.addDays(id % 365));
                o.setze("OP_Nummer", QStringLiteral("R%1").arg(id));
                o.setze("Bezahlt", id % 5 == 0);
                o.setze("Zahlungsreferenz", QStringLiteral("RF%1").arg(id));
                o.einfuegen();
            }
        });
    g_soll.posten = posten;
    d.reset();
    Dictionaries()->CloseUnused();
}

bool OrdnerKopieren(const QString& von, const QString& nach)
{
    QDir().mkpath(nach);
    for (const QString& f : QDir(von).entryList(QDir::Files | QDir::Hidden))
        if (!QFile::copy(QDir(von).filePath(f), QDir(nach).filePath(f)))
            return false;
    return true;
}

// The rows of a table of the converted client and the sum of an integer field over them, and the
// rows whose text field is not empty.
struct TSumme {
    int64_t zeilen = 0, summe = 0, nichtLeer = 0;
};
TSumme Summieren(TDictionary* d, const char* tabelle, const char* intFeld, const char* textFeld = nullptr)
{
    TNamedAccess na;
    na.SetDictionary(d);
    na.SetTable(d->GetTable(QString::fromLatin1(tabelle)));
    TRecord* rec = na.GetDataRec();
    std::unique_ptr<TValue> v = na.CreateValue(QString::fromLatin1(intFeld));
    std::unique_ptr<TValue> t = textFeld ? na.CreateValue(QString::fromLatin1(textFeld)) : nullptr;
    auto* ord = dynamic_cast<TValueOrd*>(v.get());
    TSumme s;
    rec->GetPB()->InclStatusFilter({9});
    for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
        ++s.zeilen;
        s.summe += ord ? ord->GetAsLongint() : 0;
        if (t && !t->GetAsString().trimmed().isEmpty())
            ++s.nichtLeer;
    }
    return s;
}

// What the conversion made of the old client, against the set-up's sums; empty when it matches.
std::string Pruefen(const QString& dir, bool dienst)
{
    if (GetBuildCountInt(dir) != DMandant::Build)
        return "the folder does not record the current build";
    std::unique_ptr<TDictionary> d(TDictionary::CreateWithBuild(QStringLiteral("Mandant"), dir, 0, DMandant::Build));
    std::string fehler;
    const auto erwarte = [&](const char* was, int64_t ist, int64_t soll) {
        if (ist != soll && fehler.empty())
            fehler = std::string(was) + ": " + std::to_string(ist) + " instead of " + std::to_string(soll);
    };
    const TSumme z = Summieren(d.get(), "Journal_Zeile", "hauptZeileSort");
    erwarte("journal lines", z.zeilen, g_soll.zeilen);
    erwarte("main-line sort keys", z.summe, dienst ? g_soll.hauptSortSumme : 0);
    const TSumme ku = Summieren(d.get(), "Konto_Bewegung", "KU_UID_Lieferart");
    const TSumme li = Summieren(d.get(), "Konto_Bewegung", "LI_UID_Lieferart");
    erwarte("movements", ku.zeilen, g_soll.bewegungen);
    erwarte("customer delivery kinds", ku.summe - ku.zeilen * EIDTKUUIDLieferart, dienst ? g_soll.kuSumme : g_soll.kuAlt);
    erwarte("vendor delivery kinds", li.summe - li.zeilen * EIDTLIUIDLieferart, dienst ? g_soll.liSumme : g_soll.liAlt);
    const TSumme op = Summieren(d.get(), "OP_Header", "ID", "Zahlungsreferenz");
    erwarte("open items", op.zeilen, g_soll.posten);
    erwarte("payment references kept", op.nichtLeer, dienst ? 0 : g_soll.posten);
    d.reset();
    Dictionaries()->CloseUnused();
    return fehler;
}

// One conversion of a fresh copy of the old client; dienst: through the program's service.
void Konvertieren(benchmark::State& state, bool dienst)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString dir = g_tmp->filePath(QStringLiteral("lauf%1/").arg(++g_lauf));
        if (!OrdnerKopieren(g_alt, dir)) {
            state.SkipWithError("cannot copy the old client");
            return;
        }
        state.ResumeTiming();
        try {
            std::unique_ptr<TConvertProxy> proxy = dienst ? DMandant::ConvertService->CreateConvertProxy() : std::make_unique<TConvertProxy>();
            CreateDatabase(DMandant::Unit(), dir, proxy.get());
            proxy.reset();
        } catch (const std::exception& e) {
            AbortAnyTransaction();
            state.SkipWithError(e.what());
            return;
        }
        state.PauseTiming();
        const std::string fehler = Pruefen(dir, dienst);
        QDir(dir).removeRecursively();
        if (!fehler.empty()) {
            state.SkipWithError(fehler.c_str());
            return;
        }
        state.ResumeTiming();
    }
}

void BM_LeererProxy(benchmark::State& state) { Konvertieren(state, false); }
void BM_Dienst(benchmark::State& state) { Konvertieren(state, true); }

// The real and the CPU time of each run: on a loaded machine the CPU time tells the work apart
// from waiting for the disk.
class TZeitReporter : public TRatioReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred)
                cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
        TRatioReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpu;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir tmp;
    g_tmp = &tmp;
    TSettingsStore::SetFolder(tmp.filePath(QStringLiteral("settings")));
    InitializeDataModelUnits();
    DMandant::ConvertService = MandantKonvertierung::CreateConvertService();
    const std::vector<int> n = BenchGroessen("QK_BENCH_KONVERTIERUNG", {100000, 200000, 20000});
    if (n.size() != 3) {
        std::fprintf(stderr, "QK_BENCH_KONVERTIERUNG needs lines, movements and items\n");
        return 1;
    }
    const int laeufe = BenchGroessen("QK_BENCH_KONVERTIERUNG_LAEUFE", {3}).front();
    g_alt = tmp.filePath(QStringLiteral("alt/"));
    try {
        AltenMandantenFuellen(g_alt, n[0], n[1], n[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "set-up failed: %s\n", e.what());
        return 1;
    }
    std::printf("old client of build %d: %d journal lines, %d movements, %d open items\n", kAltBuild, n[0], n[1], n[2]);
    for (int i = 0; i < laeufe; ++i) {
        benchmark::RegisterBenchmark("BM_LeererProxy", BM_LeererProxy)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Dienst", BM_Dienst)->Arg(i)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TZeitReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<double> leer, dienst, quoten, cpuQuoten;
    for (int i = 0; i < laeufe; ++i) {
        const std::string s = "/" + std::to_string(i) + "/iterations:1/real_time";
        const auto a = reporter.times.find("BM_Dienst" + s), b = reporter.times.find("BM_LeererProxy" + s);
        if (a == reporter.times.end() || b == reporter.times.end())
            continue;
        dienst.push_back(a->second);
        leer.push_back(b->second);
        quoten.push_back(a->second / b->second);
        const double cpu = reporter.cpu["BM_Dienst" + s] / reporter.cpu["BM_LeererProxy" + s];
        cpuQuoten.push_back(cpu);
        std::printf("run %d: service / empty proxy = %.3f (CPU time %.3f)\n", i, a->second / b->second, cpu);
    }
    if (!quoten.empty())
        std::printf("median: service %.0f ms, empty proxy %.0f ms, service / empty proxy = %.3f, CPU time %.3f (medians of the runs' ratios)\n",
                    Median(dienst), Median(leer), Median(quoten), Median(cpuQuoten));
    DMandant::ConvertService.reset();
    FinalizeDataModelUnits();
    benchmark::Shutdown();
    return 0;
}
