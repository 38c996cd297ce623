// The zip part of a client backup and the unpacking of a restore, against libzip used directly on
// the same files. The backup's zip part is what the backup manager does once the databases are
// closed: the archive written through the base library's zip object with the backup's options,
// then read back whole (every entry with its checksum) before it replaces the previous archive.
// The restore reads the archive's head (open, the client's state entry) and unpacks everything
// with checksums into its staging folder. The client: QK_BENCH_SICHERUNG_MB megabytes (default
// 200) in files of the sizes of a client's engine files, half of each compressible as records are.

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"
#include "base/utils/ZipUtils_DYNA.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <zip.h>

#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> g_ordner;
QStringList g_dateien;
QString g_mandant, g_archiv;

void mandantAnlegen(int mb)
{
    g_ordner = std::make_unique<QTemporaryDir>();
    g_mandant = g_ordner->filePath(QStringLiteral("Mandant/"));
    QDir().mkpath(g_mandant);
    QRandomGenerator zufall(4711);
    // a few large files (journal, postings, balances) and many small ones
    const qint64 gesamt = qint64(mb) * 1024 * 1024;
    qint64 geschrieben = 0;
    for (int i = 0; geschrieben < gesamt; ++i) {
        const qint64 groesse = std::min<qint64>(gesamt - geschrieben, i < 4 ? gesamt / 6 : 256 * 1024 + (i % 7) * 64 * 1024);
        QByteArray daten(groesse, Qt::Uninitialized);
        for (qint64 p = 0; p < groesse; p += 4096) {
            const qint64 n = std::min<qint64>(4096, groesse - p);
            // half of each page random, half repeating text as a record's fields are
            for (qint64 k = 0; k < n; ++k)
                daten[p + k] = k < n / 2 ? char(zufall.generate() & 0xFF) : "Buchung Konto 2700 Barverkauf "[k % 30];
        }
        const QString datei = g_mandant + QStringLiteral("Tabelle%1.dat").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(datei);
        f.open(QIODevice::WriteOnly);
        f.write(daten);
        g_dateien << datei;
        geschrieben += groesse;
    }
    g_archiv = g_ordner->filePath(QStringLiteral("FIBU0012.zip"));
}

QString eintrag(const QString& datei) { return QStringLiteral("Mandant/") + QFileInfo(datei).fileName(); }

// The backup's zip part: the archive written with the backup's options and names, then read back.
void BM_SicherungZip(benchmark::State& state)
{
    for (auto _ : state) {
        QFile::remove(g_archiv);
        TZipFile z;
        z.Options = AddCommentFlag | IncludeSysHiddenFlag | LargeZIPFilesFlag;
        z.lpszComment = QStringLiteral("Datensicherung des Mandant 12 ERSTE");
        z.lpszZipFile = g_archiv + QStringLiteral(".part");
        z.ItemList = g_dateien;
        z.OnRenameCallback = [](const QString& orig, QString& name) { name = eintrag(orig); };
        z.OnMajorCallback = [](const QString&, int, bool& cancel) { cancel = false; };
        if (!z.Execute(ZIP_COMMAND_ADD))
            state.SkipWithError("zip");
        TUnzipFile t;
        t.lpszZipFile = g_archiv + QStringLiteral(".part");
        t.Options = TestFlag | QuietFlag;
        t.MaxBytes = -1;
        if (!t.Execute(UNZIP_COMMAND_EXTRACT))
            state.SkipWithError("test");
        QFile::rename(g_archiv + QStringLiteral(".part"), g_archiv);
    }
}

// libzip by itself: the same files under the same names, no read-back.
void BM_LibzipZip(benchmark::State& state)
{
    const QString roh = g_ordner->filePath(QStringLiteral("roh.zip"));
    for (auto _ : state) {
        QFile::remove(roh);
        int fehler = 0;
        zip_t* za = zip_open(QFile::encodeName(roh).constData(), ZIP_CREATE | ZIP_TRUNCATE, &fehler);
        for (const QString& d : g_dateien) {
            zip_source_t* src = zip_source_file(za, QFile::encodeName(d).constData(), 0, -1);
            zip_file_add(za, eintrag(d).toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
        }
        if (zip_close(za) != 0)
            state.SkipWithError("libzip");
    }
}

// The restore's reading: the archive's head checked, then everything unpacked into staging.
void BM_Ruecksichern(benchmark::State& state)
{
    const QString ziel = g_ordner->filePath(QStringLiteral("Restore"));
    for (auto _ : state) {
        QDir(ziel).removeRecursively();
        TUnzipFile kopf;
        kopf.lpszZipFile = g_archiv;
        kopf.lpszFileSpec = QStringLiteral("Tabelle0010.dat");
        kopf.Options = TestFlag | QuietFlag;
        if (!kopf.Execute(UNZIP_COMMAND_EXTRACT))
            state.SkipWithError("head");
        TUnzipFile u;
        u.lpszZipFile = g_archiv;
        u.lpszDestination = ziel;
        u.Options = OverWriteFlag | NoDirectoryItemsFlag;
        u.OnMajorCallback = [](const QString&, int, bool& cancel) { cancel = false; };
        if (!u.Execute(UNZIP_COMMAND_EXTRACT))
            state.SkipWithError("unzip");
    }
}

// libzip by itself: every entry read and written to its file.
void BM_LibzipEntpacken(benchmark::State& state)
{
    const QString ziel = g_ordner->filePath(QStringLiteral("Roh/"));
    for (auto _ : state) {
        QDir(ziel).removeRecursively();
        QDir().mkpath(ziel + QStringLiteral("Mandant"));
        int fehler = 0;
        zip_t* za = zip_open(QFile::encodeName(g_archiv).constData(), ZIP_RDONLY, &fehler);
        std::vector<char> puffer(65536);
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
            QFile aus(ziel + QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0)));
            aus.open(QIODevice::WriteOnly);
            zip_int64_t n = 0;
            while ((n = zip_fread(f, puffer.data(), puffer.size())) > 0)
                aus.write(puffer.data(), n);
            zip_fclose(f);
        }
        zip_discard(za);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const int mb = BenchGroessen("QK_BENCH_SICHERUNG_MB", {200}).front();
    mandantAnlegen(mb);
    benchmark::RegisterBenchmark("BM_LibzipZip", BM_LibzipZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    benchmark::RegisterBenchmark("BM_SicherungZip", BM_SicherungZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    benchmark::RegisterBenchmark("BM_LibzipEntpacken", BM_LibzipEntpacken)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    benchmark::RegisterBenchmark("BM_Ruecksichern", BM_Ruecksichern)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_SicherungZip/iterations:2/real_time", "BM_LibzipZip/iterations:2/real_time",
                        ("backup zip part (write and read back) / raw libzip zip, MB " + std::to_string(mb)).c_str());
    reporter.PrintRatio("BM_Ruecksichern/iterations:3/real_time", "BM_LibzipEntpacken/iterations:3/real_time",
                        ("restore unpack (head check, checked unpack) / raw libzip extraction, MB " + std::to_string(mb)).c_str());
    g_ordner.reset();
    benchmark::Shutdown();
    return 0;
}
