// The DPW Koresplit payroll converter on exports of N rows in 2,000 period and account-pair
// groups whose rows lie scattered through the file (every group takes rows from the whole
// export), N beside 10 N in one run: ten times the rows within 11 times the time.
//
// N defaults to 50,000 rows; QK_BENCH_ZEILEN="5000" runs other sizes (each beside ten times it).

#include "bench/BenchBuchungsbuch.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "app/converters/DpwKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImporte.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int kGruppen = 2000;

QTemporaryDir* g_dpwOrdner = nullptr;

// A fresh book with the payroll's 2,000 expense accounts 6000 to 7999, the clearing account 3790
// and the document type "LV".
struct DpwLauf {
    qktest::MandantTestDb db;
    PbBuch buch;
    DpwLauf()
    {
        for (int i = 0; i < kGruppen; ++i)
            BenchSachkonto(QByteArray::number(6000 + i).constData(), saAufwand);
        BenchSachkonto("3790", saBestand);
        qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
            b.fCode = 3;
            b.SBezeichnung(QStringLiteral("LV"));
        });
    }
};

// The export: a header, then n rows of whole and odd cents, row i on expense account i mod 2,000.
QString dpwExport(int n)
{
    const QString datei = g_dpwOrdner->filePath(QStringLiteral("LOHN_%1.DAT").arg(n));
    if (QFile::exists(datei))
        return datei;
    QByteArray d = "Kopf\r\n";
    for (int i = 0; i < n; ++i) {
        QStringList f(24);
        const int64_t cent = 1 + (int64_t(i) * 7919) % 500000;
        f[2] = QStringLiteral("LV");
        f[7] = QStringLiteral("Lohn %1").arg(i % 97);
        f[8] = QStringLiteral("2024");
        f[9] = QStringLiteral("3");
        f[13] = QStringLiteral("+");
        f[17] = QStringLiteral("8,00");
        f[18] = QStringLiteral("%1,%2").arg(cent / 100).arg(cent % 100, 2, 10, QChar(u'0'));
        f[22] = QString::number(6000 + i % kGruppen);
        f[23] = QStringLiteral("3790");
        d += StrToAnsi(f.join(u';')) + "\r\n";
    }
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly) || out.write(d) != d.size())
        throw std::runtime_error("cannot write the DPW export");
    return datei;
}

// One conversion of the export into Journal.txt, in a fresh book.
void BM_DpwLhConversion(benchmark::State& state)
{
    const QString ein = dpwExport(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto lauf = std::make_unique<DpwLauf>();
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(Dpw::FriendlyNameLH);
        k->InitImportFileConfigs();
        k->SetInputFileName(0, ein);
        const QString tmp = g_dpwOrdner->filePath(QStringLiteral("tmp"));
        QDir(tmp).removeRecursively();
        k->SetTmpOutputDir(tmp);
        state.ResumeTiming();
        try {
            k->ConvertFiles();
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
        state.PauseTiming();
        if (k->GetVtlImportList().size() != 1) {
            state.SkipWithError("no journal importer");
            break;
        }
        k.reset();
        lauf.reset();
        state.ResumeTiming();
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
    g_dpwOrdner = &ordner;
    ProgImportOrdnerUSR = ordner.filePath(QStringLiteral("import")) + u'/';
    ProgOrdnerINST = ordner.filePath(QStringLiteral("prog")) + u'/';
    VtlImporte::Registrieren();
    Konverter::DpwLohnRegistrieren();
    const std::vector<int> groessen = BenchGroessen("QK_BENCH_ZEILEN", {50000});
    for (int n : groessen)
        for (int m : {n, 10 * n})
            benchmark::RegisterBenchmark("BM_DpwLhConversion", BM_DpwLhConversion)->Arg(m)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (int n : groessen) {
        const std::string a = std::to_string(n), b = std::to_string(10 * n);
        reporter.PrintRatio("BM_DpwLhConversion/" + b + "/iterations:1/real_time", "BM_DpwLhConversion/" + a + "/iterations:1/real_time",
                            ("DPW-LH conversion of " + b + " rows / of " + a + " rows, 2000 groups (target <= 11)").c_str());
    }
    g_dpwOrdner = nullptr;
    benchmark::Shutdown();
    return 0;
}
