// The update's heavy steps on their shipped functions, each against a plain baseline in the same
// run:
// - the update run with its backup (space, checked package copy, maintenance, the backup of the
//   system and client data into the run's archives, the hand-over to an installer that does
//   nothing) against zlib at the archive's level compressing the same files into one file;
// - the roll-back of that update by the repair program (every archived file back in place)
//   against zlib inflating the baseline's packed files;
// - the download of a package from a loopback update service (digest, signature beside it)
//   against one plain libcurl GET of the same address, and the download resumed at half the
//   package against a plain ranged GET of the rest;
// - the package's SHA-256 and signature checks (one read) against hashing the file once, with
//   SHA-256, with the signature library's SHA-512 and with the crypto library's SHA-512;
// - the update run's checks before it backs anything up (space, package, maintenance, every
//   database checked and locked) against the database check alone on the same client.
// Sizes: QK_BENCH_AKTUALISIERUNG_MB (installation, default 200), QK_BENCH_DOWNLOAD_MB (package,
// default 200), QK_BENCH_VORPRUEFUNG_BELEGE (vouchers of the checked client, default 5000).
// Everything is written below one temporary folder that goes at the end.

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/repair/Repair.h"
#include "app/update/UpdateDienst.h"
#include "app/update/UpdateLauf.h"
#include "app/update/UpdatePaket.h"
#include "app/update/UpdateSignatur.h"
#include "app/update/tests/UpdateTestPakete.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDict.h"
#include "base/utils/IniFiles.h"
#include "base/utils/UpdateUtils.h"
#include "tests/LoopbackHttpServer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QRandomGenerator>
#include <QtCore/QTemporaryDir>

#include <curl/curl.h>
#include <openssl/evp.h>
#include <sodium.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace updatetest;

namespace {

std::unique_ptr<QTemporaryDir> g_tmp;
Schluessel* g_key = nullptr;

QString pfad(const QString& name) { return g_tmp->filePath(name); }

// Pages half random, half repeated record text, as an engine file compresses.
QByteArray inhalt(QRandomGenerator& zufall, qint64 groesse)
{
    QByteArray daten(groesse, Qt::Uninitialized);
    static const char text[] = "Buchung Konto 2700 Barverkauf ";
    for (qint64 p = 0; p < groesse; p += 4096) {
        const qint64 n = std::min<qint64>(4096, groesse - p);
        for (qint64 k = 0; k < n; ++k)
            daten[p + k] = k < n / 2 ? char(zufall.generate() & 0xFF) : text[k % 30];
    }
    return daten;
}

// ------------------------------------------------------------------ backup and roll-back

struct TInstallation {
    QString basis;
    TUpdateEingaben ein;
    QStringList dateien; // every file the backup takes
    int64_t bytes = 0;
};
TInstallation g_inst;

void installationAnlegen(int mb)
{
    QRandomGenerator zufall(4711);
    TInstallation& i = g_inst;
    i.basis = pfad(QStringLiteral("Installation/"));
    i.ein.basisOrdner = i.basis;
    i.ein.exeOrdner = i.basis + QStringLiteral("RADare/");
    i.ein.maintenanceLockFile = i.basis + QStringLiteral("FBSystem/Maintenance.lck");
    i.ein.aktuelleVersion = VersionUtils::TVersion(0, 1, 0, 0);
    i.ein.systemdateien = {i.basis + QStringLiteral("RADare/*.ini"), i.basis + QStringLiteral("FBSystem/*.*")};
    i.ein.mandantendateien = {QStringLiteral("*.*")};
    const auto datei = [&](const QString& name, qint64 groesse) {
        schreiben(i.basis + name, inhalt(zufall, groesse));
        i.dateien << i.basis + name;
        i.bytes += groesse;
    };
    // system data: a few small tables
    for (int t = 0; t < 8; ++t)
        datei(QStringLiteral("FBSystem/System%1.dat").arg(t), 256 * 1024);
    // ten clients, each with its large journal, postings and balances and smaller tables
    const qint64 gesamt = qint64(mb) * 1024 * 1024;
    const qint64 jeMandant = (gesamt - i.bytes) / 10;
    for (int m = 1; m <= 10; ++m) {
        const QString ordner = QStringLiteral("FBDaten/%1/").arg(m, 3, 10, QLatin1Char('0'));
        i.ein.mandantDBs << i.basis + ordner;
        qint64 rest = jeMandant;
        for (int t = 0; rest > 0; ++t) {
            const qint64 g = std::min<qint64>(rest, t < 3 ? jeMandant / 4 : 192 * 1024 + (t % 5) * 64 * 1024);
            datei(ordner + QStringLiteral("Tabelle%1.dat").arg(t, 3, 10, QLatin1Char('0')), g);
            rest -= g;
        }
    }
    // the ini file with the test's release key and an installer that installs nothing
    TIniFile ini(i.ein.exeOrdner + QStringLiteral("Bravell.ini"));
    ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), g_key->oeffentlich);
    ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel), QStringLiteral("true"));
    i.dateien << i.ein.exeOrdner + QStringLiteral("Bravell.ini");
    paketBauen(pfad(QStringLiteral("quelle/FB-00200.zap")), QStringLiteral("0.2.0"), g_key->geheim);
}

TUpdateLaufOptionen laufOptionen(bool sichern, bool pruefen, const QString& sicherung)
{
    TUpdateLaufOptionen o;
    o.paket = pfad(QStringLiteral("quelle/FB-00200.zap"));
    o.neueVersion = VersionUtils::TVersion(0, 2, 0, 0);
    o.sichern = sichern;
    o.datenPruefen = pruefen;
    o.sicherungsOrdner = sicherung;
    return o;
}

// What an update run leaves for the next start: its state, the lock file, the package copy.
void laufZuruecksetzen(const TUpdateEingaben& ein)
{
    UpdateErgebnisAufraeumen(ein);
    QFile::remove(ein.exeOrdner + QStringLiteral("Update.ddd"));
}

QString g_letzteSicherung;

void BM_AktualisierungMitSicherung(benchmark::State& state)
{
    TScriptedUiScope ui;
    const QString sicherung = pfad(QStringLiteral("Sicherung/"));
    for (auto _ : state) {
        state.PauseTiming();
        QDir(sicherung).removeRecursively();
        laufZuruecksetzen(g_inst.ein);
        state.ResumeTiming();
        TUpdateLauf lauf(g_inst.ein, laufOptionen(true, false, sicherung));
        if (!lauf.Durchfuehren([](const QString&) {}))
            state.SkipWithError("update run");
        g_letzteSicherung = lauf.sicherungsLauf();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_inst.bytes);
}

// zlib at the archive's level over the same files, each its own stream, into one file.
void BM_ZlibPacken(benchmark::State& state)
{
    const QByteArray ziel = QFile::encodeName(pfad(QStringLiteral("roh.z")));
    std::vector<char> ein(1 << 20), aus(1 << 20);
    for (auto _ : state) {
        FILE* out = std::fopen(ziel.constData(), "wb");
        for (const QString& d : g_inst.dateien) {
            FILE* in = std::fopen(QFile::encodeName(d).constData(), "rb");
            z_stream z {};
            deflateInit(&z, Z_DEFAULT_COMPRESSION);
            size_t n = 0;
            do {
                n = std::fread(ein.data(), 1, ein.size(), in);
                z.next_in = reinterpret_cast<Bytef*>(ein.data());
                z.avail_in = uInt(n);
                const int flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
                do {
                    z.next_out = reinterpret_cast<Bytef*>(aus.data());
                    z.avail_out = uInt(aus.size());
                    deflate(&z, flush);
                    std::fwrite(aus.data(), 1, aus.size() - z.avail_out, out);
                } while (z.avail_out == 0);
            } while (n > 0);
            deflateEnd(&z);
            std::fclose(in);
        }
        std::fclose(out);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_inst.bytes);
}

// The repair program's roll-back of the update whose backup the run above wrote.
void BM_RepairRueckgaengig(benchmark::State& state)
{
    if (g_letzteSicherung.isEmpty()) {
        state.SkipWithError("no backup");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        laufZuruecksetzen(g_inst.ein);
        {
            TUpdateState st(g_inst.ein.exeOrdner);
            st.Prepare(g_letzteSicherung);
            st.AddArchive(QStringLiteral("System.zav"));
            st.AddArchive(QStringLiteral("Daten.zav"));
            st.Update();
            st.Commit();
        }
        state.ResumeTiming();
        if (!RepairOrdnerReparieren(g_inst.ein.exeOrdner))
            state.SkipWithError("nothing repaired");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_inst.bytes);
}

// zlib inflating the baseline's streams, each into a file of its own.
void BM_ZlibEntpacken(benchmark::State& state)
{
    const QString ziel = pfad(QStringLiteral("Roh/"));
    QDir().mkpath(ziel);
    std::vector<char> ein(1 << 20), aus(1 << 20);
    for (auto _ : state) {
        FILE* in = std::fopen(QFile::encodeName(pfad(QStringLiteral("roh.z"))).constData(), "rb");
        z_stream z {};
        inflateInit(&z);
        int nr = 0;
        FILE* out = std::fopen(QFile::encodeName(ziel + QString::number(nr)).constData(), "wb");
        size_t n = 0;
        while ((n = std::fread(ein.data(), 1, ein.size(), in)) > 0) {
            z.next_in = reinterpret_cast<Bytef*>(ein.data());
            z.avail_in = uInt(n);
            while (z.avail_in > 0) {
                z.next_out = reinterpret_cast<Bytef*>(aus.data());
                z.avail_out = uInt(aus.size());
                const int rc = inflate(&z, Z_NO_FLUSH);
                std::fwrite(aus.data(), 1, aus.size() - z.avail_out, out);
                if (rc == Z_STREAM_END) {
                    std::fclose(out);
                    inflateReset(&z);
                    out = std::fopen(QFile::encodeName(ziel + QString::number(++nr)).constData(), "wb");
                } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
                    state.SkipWithError("inflate");
                    break;
                }
            }
        }
        std::fclose(out);
        inflateEnd(&z);
        std::fclose(in);
        if (nr != int(g_inst.dateien.size()))
            state.SkipWithError("stream count");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_inst.bytes);
}

// ------------------------------------------------------------------ download and checks

QByteArray g_paket;
QString g_hash;
std::unique_ptr<qktest::LoopbackHttpServer> g_server;
QString g_url;

void dienstStarten(int mb)
{
    QRandomGenerator zufall(815);
    g_paket = inhalt(zufall, qint64(mb) * 1024 * 1024);
    g_hash = QString::fromLatin1(QCryptographicHash::hash(g_paket, QCryptographicHash::Sha256).toBase64());
    schreiben(pfad(QStringLiteral("dienst/FB-00300.zap")), g_paket);
    UpdatePaketSignieren(pfad(QStringLiteral("dienst/FB-00300.zap")), g_key->geheim);
    const QByteArray sig = lesen(pfad(QStringLiteral("dienst/FB-00300.zap.sig")));
    g_server = std::make_unique<qktest::LoopbackHttpServer>([sig](const qktest::HttpRequest& r) {
        if (r.target.endsWith(".sig"))
            return qktest::HttpReply(200, sig, "application/octet-stream");
        const QByteArray range = r.Header("range");
        if (range.startsWith("bytes=")) {
            const qsizetype von = range.mid(6, range.indexOf('-') - 6).toLongLong();
            qktest::HttpReply a(206, g_paket.mid(von), "application/octet-stream");
            a.headers.append({"Content-Range", "bytes " + QByteArray::number(von) + '-' + QByteArray::number(g_paket.size() - 1) + '/'
                                                   + QByteArray::number(g_paket.size())});
            return a;
        }
        return qktest::HttpReply(200, g_paket, "application/octet-stream");
    });
    g_url = g_server->address() + QStringLiteral("/FB-00300.zap");
}

size_t inDatei(char* p, size_t size, size_t n, void* f) { return std::fwrite(p, size, n, static_cast<FILE*>(f)) * size; }

// One plain GET (from von on) of the package into a file.
bool rohGet(const QString& ziel, qint64 von)
{
    FILE* f = std::fopen(QFile::encodeName(ziel).constData(), von > 0 ? "ab" : "wb");
    CURL* c = curl_easy_init();
    const QByteArray url = g_url.toUtf8();
    const QByteArray bereich = QByteArray::number(von) + '-';
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, inDatei);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, f);
    if (von > 0)
        curl_easy_setopt(c, CURLOPT_RANGE, bereich.constData());
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    std::fclose(f);
    return rc == CURLE_OK && QFileInfo(ziel).size() == g_paket.size();
}

void BM_CurlGet(benchmark::State& state)
{
    const QString ziel = pfad(QStringLiteral("roh.zap"));
    for (auto _ : state)
        if (!rohGet(ziel, 0))
            state.SkipWithError("GET");
    state.SetBytesProcessed(int64_t(state.iterations()) * g_paket.size());
}

void BM_Herunterladen(benchmark::State& state)
{
    const QString ziel = pfad(QStringLiteral("FBZAS/FB-00300.zap"));
    QDir().mkpath(pfad(QStringLiteral("FBZAS")));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(ziel);
        state.ResumeTiming();
        TDownloadStatistic stat;
        DateiHerunterladen(g_url, g_hash, g_paket.size(), ziel, stat, [](int64_t, int64_t) {});
    }
    if (QFileInfo(ziel).size() != g_paket.size())
        state.SkipWithError("download");
    state.SetBytesProcessed(int64_t(state.iterations()) * g_paket.size());
}

// The first half on disk as an interrupted download leaves it.
void halbeVorlegen(const QString& datei)
{
    QFile f(datei);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(g_paket.constData(), g_paket.size() / 2);
}

void BM_CurlGetRest(benchmark::State& state)
{
    const QString ziel = pfad(QStringLiteral("rohrest.zap"));
    for (auto _ : state) {
        state.PauseTiming();
        halbeVorlegen(ziel);
        state.ResumeTiming();
        if (!rohGet(ziel, g_paket.size() / 2))
            state.SkipWithError("GET rest");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (g_paket.size() - g_paket.size() / 2));
}

void BM_Fortsetzen(benchmark::State& state)
{
    const QString ziel = pfad(QStringLiteral("FBZAS/FB-00300.zap"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(ziel);
        halbeVorlegen(ziel + QStringLiteral(".tmp"));
        TIniFile(ziel + QStringLiteral(".zrf")).WriteString(QStringLiteral("ResumeInfo"), QStringLiteral("SHA256Hash"), g_hash);
        state.ResumeTiming();
        TDownloadStatistic stat;
        DateiHerunterladen(g_url, g_hash, g_paket.size(), ziel, stat, {});
        if (stat.Start() != g_paket.size() / 2)
            state.SkipWithError("not resumed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * (g_paket.size() - g_paket.size() / 2));
}

// The checks a downloaded package goes through: its release signature and its digest, both from
// one read of the file (as the wizard checks the file after the download).
void BM_SignaturUndHash(benchmark::State& state)
{
    const QString datei = pfad(QStringLiteral("dienst/FB-00300.zap"));
    for (auto _ : state) {
        QString digest;
        if (!UpdatePaketSignaturPruefen(datei, QString(), g_key->oeffentlich, &digest).gueltig)
            state.SkipWithError("signature");
        if (digest != g_hash)
            state.SkipWithError("hash");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_paket.size());
}

// The package file read once in blocks, each handed to dazu.
template <class F>
void paketLesen(F dazu)
{
    static std::vector<char> block(1 << 20);
    FILE* f = std::fopen(QFile::encodeName(pfad(QStringLiteral("dienst/FB-00300.zap"))).constData(), "rb");
    size_t n = 0;
    while ((n = std::fread(block.data(), 1, block.size(), f)) > 0)
        dazu(reinterpret_cast<const unsigned char*>(block.data()), n);
    std::fclose(f);
}

// The file read once into the crypto library's SHA-256.
void BM_Sha256(benchmark::State& state)
{
    for (auto _ : state) {
        EVP_MD_CTX* h = EVP_MD_CTX_new();
        EVP_DigestInit_ex(h, EVP_sha256(), nullptr);
        paketLesen([h](const unsigned char* p, size_t n) { EVP_DigestUpdate(h, p, n); });
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int laenge = 0;
        EVP_DigestFinal_ex(h, d, &laenge);
        EVP_MD_CTX_free(h);
        if (QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d), int(laenge)).toBase64()) != g_hash)
            state.SkipWithError("hash");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_paket.size());
}

// The file read once into the SHA-512 the signature is made over (the signature library's own).
void BM_Sha512(benchmark::State& state)
{
    for (auto _ : state) {
        crypto_hash_sha512_state h;
        crypto_hash_sha512_init(&h);
        paketLesen([&h](const unsigned char* p, size_t n) { crypto_hash_sha512_update(&h, p, n); });
        unsigned char d[crypto_hash_sha512_BYTES];
        crypto_hash_sha512_final(&h, d);
        benchmark::DoNotOptimize(d[0]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_paket.size());
}

// The file read once into the crypto library's SHA-512, which the check now hashes with: the
// floor of any check over Ed25519ph, whose prehash is a SHA-512 of the whole file.
void BM_Sha512Krypto(benchmark::State& state)
{
    for (auto _ : state) {
        EVP_MD_CTX* h = EVP_MD_CTX_new();
        EVP_DigestInit_ex(h, EVP_sha512(), nullptr);
        paketLesen([h](const unsigned char* p, size_t n) { EVP_DigestUpdate(h, p, n); });
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int laenge = 0;
        EVP_DigestFinal_ex(h, d, &laenge);
        EVP_MD_CTX_free(h);
        benchmark::DoNotOptimize(d[0]);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * g_paket.size());
}

// ------------------------------------------------------------------ the checks before the backup

TUpdateEingaben g_pruefEin;

void pruefMandantAnlegen(int belege)
{
    const QString basis = pfad(QStringLiteral("Pruefung/"));
    const QString mandant = basis + QStringLiteral("FBDaten/001/");
    qktest::MandantTestDb::OeffneKopie(mandant);
    {
        PbBuch buch;
        for (int i = 0; i < belege; ++i)
            buch.buchen(i);
    }
    AbortAnyTransaction();
    DMandantCustomKL::DoneCustomKL();
    delete dbMandant;
    dbMandant = nullptr;
    g_pruefEin.basisOrdner = basis;
    g_pruefEin.exeOrdner = basis + QStringLiteral("RADare/");
    g_pruefEin.maintenanceLockFile = basis + QStringLiteral("FBSystem/Maintenance.lck");
    g_pruefEin.aktuelleVersion = VersionUtils::TVersion(0, 1, 0, 0);
    g_pruefEin.mandantendateien = {QStringLiteral("*.*")};
    g_pruefEin.mandantDBs = {mandant};
    TIniFile ini(g_pruefEin.exeOrdner + QStringLiteral("Bravell.ini"));
    ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), g_key->oeffentlich);
    ini.WriteString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kInstallationsbefehlSchluessel), QStringLiteral("true"));
}

// The check of every table of the client, as the run checks each database.
int datenbankPruefen()
{
    int fehler = 0;
    std::unique_ptr<TDictionary> d(TDictionary::Create(QStringLiteral("CHECK"), g_pruefEin.mandantDBs.front(), -2));
    d->CheckEx(CheckOption(coPrimary) | CheckOption(coAttribs), [&](TRecord*, Exception&, bool& skipTable, bool& stop) {
        ++fehler;
        skipTable = false;
        stop = false;
    });
    return fehler;
}

void BM_DatenbankPruefung(benchmark::State& state)
{
    for (auto _ : state)
        if (datenbankPruefen() != 0)
            state.SkipWithError("check found faults");
}

// The run without backup: space, package copy and signature, maintenance, every database
// checked and locked, the hand-over to an installer that installs nothing.
void BM_Vorpruefung(benchmark::State& state)
{
    TScriptedUiScope ui;
    for (auto _ : state) {
        state.PauseTiming();
        laufZuruecksetzen(g_pruefEin);
        state.ResumeTiming();
        TUpdateLauf lauf(g_pruefEin, laufOptionen(false, true, pfad(QStringLiteral("Pruefung/Sicherung/"))));
        if (!lauf.Durchfuehren([](const QString&) {}))
            state.SkipWithError("update run");
    }
    if (ui.services.Pending() != 0)
        state.SkipWithError("a question was asked");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int mb = BenchGroessen("QK_BENCH_AKTUALISIERUNG_MB", {200}).front();
    const int downloadMb = BenchGroessen("QK_BENCH_DOWNLOAD_MB", {200}).front();
    const int belege = BenchGroessen("QK_BENCH_VORPRUEFUNG_BELEGE", {5000}).front();
    g_tmp = std::make_unique<QTemporaryDir>();
    Schluessel key;
    g_key = &key;
    installationAnlegen(mb);
    dienstStarten(downloadMb);
    pruefMandantAnlegen(belege);
    // Once before the clock runs: the first check after the booking pays for the cold files.
    datenbankPruefen();

    const auto reg = [](const char* name, void (*f)(benchmark::State&), int n) {
        benchmark::RegisterBenchmark(name, f)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(n);
    };
    reg("BM_ZlibPacken", BM_ZlibPacken, 2);
    reg("BM_AktualisierungMitSicherung", BM_AktualisierungMitSicherung, 2);
    reg("BM_ZlibEntpacken", BM_ZlibEntpacken, 2);
    reg("BM_RepairRueckgaengig", BM_RepairRueckgaengig, 2);
    reg("BM_CurlGet", BM_CurlGet, 5);
    reg("BM_Herunterladen", BM_Herunterladen, 5);
    reg("BM_CurlGetRest", BM_CurlGetRest, 5);
    reg("BM_Fortsetzen", BM_Fortsetzen, 5);
    reg("BM_Sha256", BM_Sha256, 3);
    reg("BM_Sha512Krypto", BM_Sha512Krypto, 3);
    reg("BM_Sha512", BM_Sha512, 3);
    reg("BM_SignaturUndHash", BM_SignaturUndHash, 3);
    reg("BM_DatenbankPruefung", BM_DatenbankPruefung, 10);
    reg("BM_Vorpruefung", BM_Vorpruefung, 10);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ratio = [&](const char* a, int na, const char* b, int nb, const std::string& text) {
        reporter.PrintRatio(std::string(a) + "/iterations:" + std::to_string(na) + "/real_time",
                            std::string(b) + "/iterations:" + std::to_string(nb) + "/real_time", text.c_str());
    };
    const std::string groesse = ", installation MB " + std::to_string(mb);
    ratio("BM_AktualisierungMitSicherung", 2, "BM_ZlibPacken", 2, "update run with backup / zlib packing the same files" + groesse);
    ratio("BM_RepairRueckgaengig", 2, "BM_ZlibEntpacken", 2, "roll-back by the repair program / zlib unpacking" + groesse);
    const std::string paket = ", package MB " + std::to_string(downloadMb);
    ratio("BM_Herunterladen", 5, "BM_CurlGet", 5, "download with digest and signature / plain libcurl GET" + paket);
    ratio("BM_Fortsetzen", 5, "BM_CurlGetRest", 5, "download resumed at 50 % / plain GET of the rest" + paket);
    ratio("BM_SignaturUndHash", 3, "BM_Sha256", 3, "signature and SHA-256 check / SHA-256 of the file" + paket);
    ratio("BM_SignaturUndHash", 3, "BM_Sha512", 3, "signature and SHA-256 check / SHA-512 of the file (the signature's hash)" + paket);
    ratio("BM_SignaturUndHash", 3, "BM_Sha512Krypto", 3, "signature and SHA-256 check / the crypto library's SHA-512 of the file" + paket);
    ratio("BM_Vorpruefung", 10, "BM_DatenbankPruefung", 10,
          "checks before the backup / database check alone, vouchers " + std::to_string(belege));
    g_server.reset();
    g_tmp.reset();
    curl_global_cleanup();
    benchmark::Shutdown();
    return 0;
}
