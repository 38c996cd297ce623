// The size of a client on disk: N expense vouchers posted through the journal as the program
// posts them (three postings each: the expense, its input VAT and the bank), the client folder
// measured after its files are closed, beside the same book written as a plain-text journal
// (a date line per voucher and an account and amount line per posting). Prints the bytes per
// voucher of both and their ratio, and where the bytes of the engine files go: record bytes, key
// rows, what SQLite's pages keep besides them, space left free in pages, free pages and logs left
// beside the files.
//
// N defaults to 20,000; QK_BENCH_GROESSE_BELEGE="20000,100000" runs other sizes (keep the book
// well below the free disk: about 7 KB a voucher).

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "datamodel/core/DMandantCustomKL.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Where the bytes of one folder's engine files go.
struct TAufteilung {
    int64_t ordner = 0;        // every file of the folder
    int64_t satzDaten = 0;     // record bytes as stored
    int64_t satzFuellung = 0;  // of those, trailing blank or zero padding
    int64_t satzSonst = 0;     // the rest of the record rows (position, version, sequences, writer)
    int64_t schluessel = 0;    // key rows
    int64_t seitenVerwaltung = 0;  // page and cell headers
    int64_t seitenFrei = 0;    // space left free inside used pages
    int64_t freieSeiten = 0;   // pages on the free list
    int64_t protokolle = 0;    // -wal and -shm files left beside the files
    int64_t sonst = 0;         // the files' schema and meta rows, files that are no engine files
    std::map<std::string, int64_t> dateien;
};

// The length of the trailing run of one byte value, blank or zero.
int64_t fuellung(const unsigned char* p, int n)
{
    if (n <= 0 || (p[n - 1] != 0 && p[n - 1] != ' '))
        return 0;
    const unsigned char c = p[n - 1];
    int i = n;
    while (i > 0 && p[i - 1] == c)
        --i;
    return n - i;
}

int64_t zahl(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    int64_t v = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        v = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    return v;
}

// Reads one engine file (closed by the engine) with SQLite's page statistics.
bool dateiAufteilen(const QString& pfad, TAufteilung& a)
{
    sqlite3* db = nullptr;
    const QByteArray uri = "file:" + QFile::encodeName(pfad) + "?mode=ro&immutable=1";
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* s = nullptr;
    int64_t datenHier = 0, zeilenHier = 0;
    bool ok = sqlite3_prepare_v2(db, "SELECT name,sum(pgsize),sum(payload),sum(unused) FROM dbstat GROUP BY name", -1, &s,
                                 nullptr) == SQLITE_OK;
    while (ok && sqlite3_step(s) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const int64_t seiten = sqlite3_column_int64(s, 1), nutz = sqlite3_column_int64(s, 2), frei = sqlite3_column_int64(s, 3);
        a.seitenFrei += frei;
        a.seitenVerwaltung += seiten - nutz - frei;
        if (name == "rec")
            zeilenHier += nutz;
        else if (name.size() > 1 && name[0] == 'k' && std::isdigit(static_cast<unsigned char>(name[1])))
            a.schluessel += nutz;
        else
            a.sonst += nutz;
    }
    sqlite3_finalize(s);
    // The record bytes out of the record rows' payload.
    if (ok && sqlite3_prepare_v2(db, "SELECT data FROM rec", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int n = sqlite3_column_bytes(s, 0);
            datenHier += n;
            a.satzFuellung += fuellung(static_cast<const unsigned char*>(sqlite3_column_blob(s, 0)), n);
        }
        sqlite3_finalize(s);
    }
    a.satzDaten += datenHier;
    a.satzSonst += zeilenHier - datenHier;
    a.freieSeiten += zahl(db, "PRAGMA freelist_count") * zahl(db, "PRAGMA page_size");
    sqlite3_close(db);
    return ok;
}

TAufteilung ordnerAufteilen(const QString& ordner)
{
    TAufteilung a;
    for (const QFileInfo& f : QDir(ordner).entryInfoList(QDir::Files | QDir::Hidden)) {
        a.ordner += f.size();
        a.dateien[f.fileName().toStdString()] = f.size();
        const QString name = f.fileName();
        if (name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")))
            a.protokolle += f.size();
        else if (!dateiAufteilen(f.filePath(), a))
            a.sonst += f.size();
    }
    return a;
}

// The book as a plain-text journal: per voucher its date and number, per posting the account
// number and the signed amount.
int64_t textJournal(const QString& pfad)
{
    std::map<int32_t, QByteArray> nummern;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        nummern[k.fID] = k.LKtonr().trimmed().toUtf8();
    QFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        return 0;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    int32_t kopf = 0;
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        if (m.fJouHead_ID != kopf) {
            kopf = m.fJouHead_ID;
            datei.write(m.LBelegdatum().ToDate().toString(Qt::ISODate).toUtf8() + " Beleg " +
                        QByteArray::number(kopf) + '\n');
        }
        const Currency b = JournalKontoBetrag(m)->LBetragPrimaer();
        datei.write("    " + nummern[m.fKonto_ID] + "  " + (m.fSollbuchung ? b : -b).ToString(2).toUtf8() + '\n');
    }
    return datei.size();
}

struct TMessung {
    int belege = 0;
    TAufteilung leer, voll;
    int64_t text = 0;
};
std::vector<TMessung> g_messungen;

// Opens a copy of the client template in a folder of its own, sets up the book, posts n vouchers
// and closes it again the way the test fixture does, so that the folder holds what a client leaves
// on disk; the text journal goes beside the folder.
TAufteilung buchUndMessen(int n, benchmark::State* state, int64_t* text)
{
    QTemporaryDir tmp;
    tmp.setAutoRemove(qEnvironmentVariableIsEmpty("KEEPDB"));
    const QString ordner = tmp.path() + QStringLiteral("/Mandant/");
    qktest::MandantTestDb::OeffneKopie(ordner);
    {
        PbBuch buch;
        if (state)
            state->ResumeTiming();
        try {
            for (int i = 0; i < n; ++i)
                buch.buchen(i);
        } catch (const std::exception& e) {
            if (state)
                state->SkipWithError(e.what());
        }
        if (state)
            state->PauseTiming();
        if (text)
            *text = textJournal(tmp.path() + QStringLiteral("/journal.txt"));
    }
    AbortAnyTransaction();
    DMandantCustomKL::DoneCustomKL();
    delete dbMandant;
    dbMandant = nullptr;
    return ordnerAufteilen(ordner);
}

void BM_Mandantgroesse(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TMessung messung;
        messung.belege = n;
        // The same book without vouchers, for the bytes the vouchers added.
        messung.leer = buchUndMessen(0, nullptr, nullptr);
        messung.voll = buchUndMessen(n, &state, &messung.text);
        state.counters["bytes_per_voucher"] = double(messung.voll.ordner - messung.leer.ordner) / n;
        state.counters["text_bytes_per_voucher"] = double(messung.text) / n;
        g_messungen.push_back(messung);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void bericht(const TMessung& m)
{
    const double n = m.belege;
    auto je = [&](int64_t voll, int64_t leer) { return double(voll - leer) / n; };
    const TAufteilung &v = m.voll, &l = m.leer;
    std::printf("\nN=%d vouchers: client folder %.1f MB (the book without vouchers %.1f MB), text journal %.1f MB\n", m.belege,
                v.ordner / 1e6, l.ordner / 1e6, m.text / 1e6);
    std::printf("  bytes per voucher: on disk %.0f, text journal %.0f, ratio %.2f\n", je(v.ordner, l.ordner), m.text / n,
                je(v.ordner, l.ordner) / (m.text / n));
    std::printf("  1,000,000 vouchers: about %.2f GB\n", (l.ordner + je(v.ordner, l.ordner) * 1e6) / 1e9);
    std::printf("  per voucher: record bytes %.0f (trailing padding %.0f), rest of record rows %.0f, key rows %.0f,\n"
                "    page and cell headers %.0f, free in used pages %.0f, free pages %.0f, logs %.0f, other %.0f\n",
                je(v.satzDaten, l.satzDaten), je(v.satzFuellung, l.satzFuellung), je(v.satzSonst, l.satzSonst),
                je(v.schluessel, l.schluessel), je(v.seitenVerwaltung, l.seitenVerwaltung), je(v.seitenFrei, l.seitenFrei),
                je(v.freieSeiten, l.freieSeiten), je(v.protokolle, l.protokolle), je(v.sonst, l.sonst));
    std::vector<std::pair<int64_t, std::string>> zuwachs;
    for (const auto& [name, groesse] : v.dateien) {
        const auto alt = l.dateien.find(name);
        zuwachs.push_back({groesse - (alt == l.dateien.end() ? 0 : alt->second), name});
    }
    std::sort(zuwachs.rbegin(), zuwachs.rend());
    std::printf("  files that grew most (bytes per voucher):");
    for (size_t i = 0; i < zuwachs.size() && i < 8 && zuwachs[i].first > 0; ++i)
        std::printf(" %s %.0f", zuwachs[i].second.c_str(), zuwachs[i].first / n);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    for (int n : BenchGroessen("QK_BENCH_GROESSE_BELEGE", {20000}))
        benchmark::RegisterBenchmark("BM_Mandantgroesse", BM_Mandantgroesse)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const TMessung& m : g_messungen)
        bericht(m);
    benchmark::Shutdown();
    return 0;
}
