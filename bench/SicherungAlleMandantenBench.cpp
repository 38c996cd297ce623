// The backup of all clients and the database status, in the shipped program on its real start
// path (offscreen), each against a baseline in the same run:
// - "Sichern (alle Mandanten)" of N clients (default 20) as the dialog runs it: the clients'
//   manager with the backup job, the installation held, every client opened, backed up and
//   closed in turn, the client of the start open again afterwards; against N single backups of
//   the same clients, each opened, backed up from the open client and closed again. The time of
//   the single backups' zip runs alone is printed beside it.
// - The status of M clients (default 200; the user list and every client with its build and the
//   age of each kind of backup) against reading each client's folder and state file raw.
// QK_BENCH_SICHERUNG_MANDANTEN="20" and QK_BENCH_STATUS_MANDANTEN="200" set other counts.

#include "app/program/tests/ProgrammStart.h"

#include "app/services/FAlleMandantenJobsSichernD.h"
#include "app/services/FDBStatus.h"

#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "datamodel/core/DSystemKl.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>

#include <cstdio>
#include <string>
#include <vector>

extern TDictionary* dbMandant;

namespace {

struct TBenchKunde {
    int Code = 0;
    QString Matchcode;
    QString Ordner;
};

class AlleMandanten : public programmstart::ErsterTag {
public:
    void TestBody() override { }
    void anfangen() { SetUp(); }
    void beenden() { TearDown(); }

    // Starts the program logged in to client 12 and runs arbeit in it.
    int laufen(const std::function<void()>& arbeit)
    {
        mandantAngelegt();
        wiederAnmeldenErwarten();
        return starten([&](TfmMainFibu&) { arbeit(); });
    }
    // Client 12 and copies of its books up to n clients, each in a folder of its own.
    bool kopienAnlegen(int n)
    {
        kunden.push_back({12, FibuInfo->Mandant()->LMatchcode().trimmed(), DBSichernOrdner(dbMandant->fLocation)});
        for (int code = 13; int(kunden.size()) < n; ++code) {
            TBenchKunde k{code, QStringLiteral("M%1").arg(code), QString()};
            kopierterMandant(code, k.Matchcode, QStringLiteral("Mandant%1").arg(code), k.Ordner);
            if (!dbMandant || k.Ordner.isEmpty() || !QFileInfo::exists(k.Ordner + QStringLiteral("File.ddf")))
                return false;
            kunden.push_back(k);
        }
        return true;
    }
    // Further client records up to n, each folder a copy of a closed client's folder.
    bool weitereAnlegen(int n)
    {
        const QString quelle = kunden.size() > 1 ? kunden[1].Ordner : QString();
        if (quelle.isEmpty())
            return false;
        for (int code = kunden.back().Code + 1; int(kunden.size()) < n; ++code) {
            TBenchKunde k{code, QStringLiteral("M%1").arg(code), DBSichernOrdner(QDir(quelle + QStringLiteral("..")).absoluteFilePath(QStringLiteral("Mandant%1").arg(code)))};
            if (!ordnerKopieren(quelle, k.Ordner))
                return false;
            mandantEintragen(code, k.Matchcode, k.Ordner, k.Matchcode + QStringLiteral(" GmbH"));
            kunden.push_back(k);
        }
        return true;
    }
    QString ordner(const QString& name) { return DBSichernOrdner(tmp.file(name)); }
    QStringList fehler() const { return ui.services.Failures(); }

    std::vector<TBenchKunde> kunden;
};

AlleMandanten* g_inst = nullptr;
double g_nurZipMs = 0;
int g_einzelLaeufe = 0;

int archive(const QString& ziel) { return int(QDir(ziel).entryList({QStringLiteral("FIBU*.zip")}, QDir::Files).size()); }

void leeren(const QString& ziel)
{
    QDir(ziel).removeRecursively();
    QDir().mkpath(ziel);
}

// The run of the menu's dialog once the user pressed F12: its manager, with the backup job.
void BM_AlleMandantenSichern(benchmark::State& state)
{
    const QString ziel = g_inst->ordner(QStringLiteral("alle"));
    for (auto _ : state) {
        state.PauseTiming();
        leeren(ziel);
        state.ResumeTiming();
        TMandantenJobMgr mgr;
        mgr.Init(systemInfo ? systemInfo->MandantBasisOrdner() : QString());
        mgr.JobName = QStringLiteral("Sichern");
        auto job = std::make_unique<TMandantenJobSicher>(&mgr);
        job->SetDstPath(ziel);
        mgr.AddJob(std::move(job));
        try {
            const auto fertig = qScopeGuard([&mgr] { mgr.Finish(); });
            mgr.Prepare();
            mgr.Start();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        state.PauseTiming();
        if (mgr.FehlerAnzahl() != 0 || archive(ziel) != int(g_inst->kunden.size()) || !dbMandant || FibuInfo->Mandant()->fCode != 12)
        {
            state.SkipWithError("not every client backed up, or client 12 not open again");
            break;
        }
        state.ResumeTiming();
    }
}

// The same clients backed up one by one as a user does from the menu's "Sichern...": each opened,
// its backup of the open client, closed; then client 12 opened again.
void BM_EinzelSicherungen(benchmark::State& state)
{
    const QString ziel = g_inst->ordner(QStringLiteral("einzeln"));
    const std::shared_ptr<IDBStateMgr> st = StdDBStateMgr();
    for (auto _ : state) {
        state.PauseTiming();
        leeren(ziel);
        state.ResumeTiming();
        QElapsedTimer uhr;
        try {
            st->CloseMandant(false);
            for (const TBenchKunde& k : g_inst->kunden) {
                st->TempOpenDB(k.Code);
                uhr.start();
                TDBSichernMgr m;
                m.SicherungsArt = dbsaNormal;
                m.SetZielPfad(ziel);
                m.SichernOhneGUIEx(k.Code, k.Matchcode);
                g_nurZipMs += double(uhr.nsecsElapsed()) / 1e6;
                st->CloseMandant(false);
            }
            st->OpenMandant();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
        ++g_einzelLaeufe;
        state.PauseTiming();
        if (archive(ziel) != int(g_inst->kunden.size()) || !dbMandant || FibuInfo->Mandant()->fCode != 12)
        {
            state.SkipWithError("not every client backed up, or client 12 not open again");
            break;
        }
        state.ResumeTiming();
    }
}

// The status list's collection, as "Aktualisieren" of the status window runs it.
void BM_DBStatus(benchmark::State& state)
{
    // the backups were dated by the program's own clock
    const QDate heute = UiServices().Now().date();
    for (auto _ : state) {
        TDBStatusMgr s;
        s.Start();
        state.PauseTiming();
        int mitSicherung = 0;
        for (const TDBMandantStatus& m : s.MandantStatusListe)
            mitSicherung += m.DirOK && m.DBVersion > 0 && m.LetzteSicherungDatum().isValid()
                            && m.LetzteSicherungDatum().date().daysTo(heute) == 0;
        if (mitSicherung != int(g_inst->kunden.size()) || s.BenutzerStatusListe.empty()) {
            state.SkipWithError(QStringLiteral("%1 of %2 clients with their build and today's backup in the status, %3 users")
                                    .arg(mitSicherung).arg(g_inst->kunden.size()).arg(s.BenutzerStatusListe.size()).toStdString().c_str());
            break;
        }
        state.ResumeTiming();
    }
}

// Reading the same clients' files raw: the folder's existence and its state file whole.
void BM_StatusDateienLesen(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        for (const TBenchKunde& k : g_inst->kunden) {
            QFile f(k.Ordner + QStringLiteral("RCB.DDD"));
            if (!QFileInfo(k.Ordner).isDir() || !f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("folder or state file missing");
                return;
            }
            bytes += f.readAll().size();
        }
    }
    benchmark::DoNotOptimize(bytes);
}

std::string ratioName(const char* name, int iterationen) { return std::string(name) + "/iterations:" + std::to_string(iterationen) + "/real_time"; }

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    const int nSichern = BenchGroessen("QK_BENCH_SICHERUNG_MANDANTEN", {20}).front();
    const int nStatus = std::max(nSichern, BenchGroessen("QK_BENCH_STATUS_MANDANTEN", {200}).front());
    constexpr int sichernIt = 3;
    constexpr int statusIt = 10;
    TRatioReporter reporter;
    int fehler = 0;
    {
        AlleMandanten inst;
        g_inst = &inst;
        inst.anfangen();
        const int rc = inst.laufen([&] {
            if (!inst.kopienAnlegen(nSichern)) {
                std::fprintf(stderr, "the clients could not be made\n");
                fehler = 1;
                return;
            }
            benchmark::RegisterBenchmark("BM_EinzelSicherungen", BM_EinzelSicherungen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(sichernIt);
            benchmark::RegisterBenchmark("BM_AlleMandantenSichern", BM_AlleMandantenSichern)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(sichernIt);
            benchmark::RunSpecifiedBenchmarks(&reporter);
            benchmark::ClearRegisteredBenchmarks();
            if (!inst.weitereAnlegen(nStatus)) {
                std::fprintf(stderr, "the further clients could not be made\n");
                fehler = 1;
                return;
            }
            benchmark::RegisterBenchmark("BM_StatusDateienLesen", BM_StatusDateienLesen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(statusIt);
            benchmark::RegisterBenchmark("BM_DBStatus", BM_DBStatus)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(statusIt);
            benchmark::RunSpecifiedBenchmarks(&reporter);
        });
        const QStringList f = inst.fehler();
        if (rc != 0 || !f.isEmpty()) {
            std::fprintf(stderr, "program exit %d; %s\n", rc, f.join(u'\n').toUtf8().constData());
            fehler = 1;
        }
        inst.beenden();
        g_inst = nullptr;
    }
    const std::string n = std::to_string(nSichern);
    if (!reporter.PrintRatio(ratioName("BM_AlleMandantenSichern", sichernIt), ratioName("BM_EinzelSicherungen", sichernIt),
                             ("backup of all clients / single backups (each client opened, backed up, closed), clients " + n).c_str()))
        fehler = 1;
    const auto alle = reporter.times.find(ratioName("BM_AlleMandantenSichern", sichernIt));
    if (alle != reporter.times.end() && g_einzelLaeufe > 0 && g_nurZipMs > 0)
        std::printf("backup of all clients / the single backups' own runs without opening and closing, clients %s = %.3f\n",
                    n.c_str(), alle->second / (g_nurZipMs / g_einzelLaeufe));
    if (!reporter.PrintRatio(ratioName("BM_DBStatus", statusIt), ratioName("BM_StatusDateienLesen", statusIt),
                             ("database status / reading the clients' folders and state files, clients " + std::to_string(nStatus)).c_str()))
        fehler = 1;
    benchmark::Shutdown();
    return fehler;
}
