// The SWS and SBS payroll converters (cost split) on fixed-position files of N records over 2,000
// G/L accounts: the conversion into Journal.txt against a raw read, cut at the record's positions
// and write of the same file, and the engine calls of one conversion counted against the distinct
// accounts of the file (each looked up once, then no engine call per line).
//
// N defaults to 100,000 records; QK_BENCH_ZEILEN="20000" runs other sizes.

#include "bench/BenchAufrufe.h"
#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImporte.h"

#include "base/utils/NumberSeparators.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr int kKonten = 2000;

// A fresh book with the expense accounts 4000 to 5999, the payroll account 9100 and the document
// type "LV" on it.
struct LbLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
    LbLauf()
    {
        for (int i = 0; i < kKonten; ++i)
            BenchSachkonto(QByteArray::number(4000 + i).constData(), saAufwand);
        const int32_t lohn = BenchSachkonto("9100", saAufwand);
        qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
            b.fCode = 2;
            b.SBezeichnung(QStringLiteral("LV"));
            b.fSachkonto_ID = lohn;
        });
    }
};

QTemporaryDir* g_ordner = nullptr;

QString lbPfad(const QString& name) { return g_ordner->filePath(name); }

QString feld(QString z, int pos, const QString& w)
{
    if (z.size() < pos - 1 + w.size())
        z.resize(pos - 1 + w.size(), u' ');
    z.replace(pos - 1, w.size(), w);
    return z;
}

// SWS: "9" records, the expense account as credit account swapped to the debit side, one month.
QString lbSws(int n)
{
    const QString datei = lbPfad(QStringLiteral("SWS_%1.txt").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        QString z(90, u' ');
        z = feld(z, 1, QStringLiteral("9"));
        z = feld(z, 5, QString::number(4000 + i % kKonten).rightJustified(8, u'0'));
        z = feld(z, 15, QStringLiteral("012024"));
        z = feld(z, 21, QStringLiteral("L%1").arg(i % 50));
        z = feld(z, 33, QStringLiteral("S"));
        z = feld(z, 34, QString::number(1 + (int64_t(i) * 7919) % 500000).rightJustified(12, u'0'));
        z = feld(z, 46, QStringLiteral("Lohn %1").arg(i % 97));
        d += z.toLatin1() + "\r\n";
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the SWS file");
    return datei;
}

// SBS: every record, the expense account on the debit side against the payroll account.
QString lbSbs(int n)
{
    const QString datei = lbPfad(QStringLiteral("SBS_%1.txt").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d;
    for (int i = 0; i < n; ++i) {
        QString z(90, u' ');
        z = feld(z, 5, QStringLiteral("1"));
        z = feld(z, 6, QString::number(1 + (int64_t(i) * 7919) % 500000).rightJustified(9, u'0'));
        z = feld(z, 15, QString::number(4000 + i % kKonten).rightJustified(9, u'0'));
        z = feld(z, 24, QStringLiteral("%1%2").arg(1 + i % 28, 2, 10, QChar(u'0')).arg(1 + i % 12, 2, 10, QChar(u'0')) + QStringLiteral("24"));
        z = feld(z, 46, QStringLiteral("Lohn %1").arg(i % 97));
        d += z.toLatin1() + "\r\n";
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the SBS file");
    return datei;
}

std::map<std::string, int64_t> g_aufrufe;

void BM_Lohn(benchmark::State& state, const char* name, QString (*datei)(int))
{
    const QString ein = datei(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<LbLauf>();
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromLatin1(name));
        k->InitImportFileConfigs();
        k->SetInputFileName(0, ein);
        QDir(lbPfad(QStringLiteral("tmp"))).removeRecursively();
        k->SetTmpOutputDir(lbPfad(QStringLiteral("tmp")));
        state.ResumeTiming();
        try {
            TBenchAufrufe z;
            k->ConvertFiles();
            g_aufrufe[name] = z.Anzahl();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        k.reset();
        lauf.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: every record read, cut into the fields the converters take, and written again.
void BM_RawFixed(benchmark::State& state, QString (*datei)(int))
{
    const QString ein = datei(int(state.range(0)));
    static const int schnitte[][2] = {{1, 1}, {5, 14}, {15, 23}, {24, 33}, {34, 45}, {46, 70}, {76, 86}};
    for (auto _ : state) {
        TVtlTextReader r(ein);
        TVtlTextWriter w(lbPfad(QStringLiteral("roh.txt")), true);
        QString z;
        while (r.ReadLine(z)) {
            QStringList f;
            for (const auto& s : schnitte)
                f << z.mid(s[0] - 1, s[1] - s[0] + 1).trimmed();
            w.WriteLine(f.join(u'\t'));
        }
        w.Close();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("MKENGINE_SYNC", "0");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    qktest::MandantTestDb::Vorlage();
    QTemporaryDir ordner;
    g_ordner = &ordner;
    ProgImportOrdnerUSR = ordner.filePath(QStringLiteral("import")) + u'/';
    SetNumberSeparators(u',', u'.');
    VtlImporte::Registrieren();
    Konverter::LohnKoresplitRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZEILEN", {100000});
    for (int n : groessen) {
        benchmark::RegisterBenchmark("BM_RawSws", BM_RawFixed, lbSws)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_SwsConversion", BM_Lohn, "SWS-LOHN (Koresplit) Schnittstelle", lbSws)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_RawSbs", BM_RawFixed, lbSbs)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_SbsConversion", BM_Lohn, "SBS-LOHN (Koresplit) Schnittstelle", lbSbs)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string t = std::to_string(n);
        reporter.PrintRatio("BM_SwsConversion/" + t + "/iterations:3/real_time", "BM_RawSws/" + t + "/iterations:3/real_time",
                            ("SWS payroll conversion / raw read, cut and write, lines=" + t + " (target <= 3)").c_str());
        reporter.PrintRatio("BM_SbsConversion/" + t + "/iterations:3/real_time", "BM_RawSbs/" + t + "/iterations:3/real_time",
                            ("SBS payroll conversion / raw read, cut and write, lines=" + t + " (target <= 3)").c_str());
    }
    // The distinct accounts: the expense accounts of the file and the payroll account.
    const int konten = std::min(groessen.back(), kKonten) + 1;
    for (const char* name : {"SWS-LOHN (Koresplit) Schnittstelle", "SBS-LOHN (Koresplit) Schnittstelle"})
        std::printf("engine calls of the last %s conversion: %lld over %d distinct accounts and %d lines\n", name, (long long)g_aufrufe[name], konten,
                    groessen.back());
    g_ordner = nullptr;
    benchmark::Shutdown();
    return 0;
}
