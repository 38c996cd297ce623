// The report engine: a 5,000-row customer list (about 100 pages) to PDF against painting the same
// pages with bare QPainter calls; the preview's page cache over 20 and 100 pages (its peak
// memory must not grow with the pages); a 300 x 120 cross table over three passes against
// computing and formatting the same cells and sums in a plain loop.

#include "bench/BenchRatio.h"

#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "report/tests/CrossTableFixture.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

namespace {

// Times the report engine against hand-written loops that do comparable work. The reports are
// built before the timed loops, so an iteration covers preparing, printing or paging and not the
// filling of data. The two PDF benchmarks write into the temporary directory behind g_dir, which
// main sets before the run and clears before the directory goes. The cross table prints pass after
// pass, with the state between passes held in the TCppRegionCTMgr singleton. The reporter must see
// the whole run before main asks it for ratios, which it finds by full benchmark name.
QTemporaryDir* g_dir = nullptr;
constexpr int kRows = 5000;

// The values stand in the order of the field names given to SetList, and the bare painter reads
// them by the same positions. The balance repeats after 997 rows and runs from -2000.00 (i = 0) to
// 11316.52 (i = 996), so negative numbers and thousands separators both get formatted.
QVariantList Row(int i)
{
    return {200000 + i, QStringLiteral("Kunde Nummer %1 Gesellschaft m.b.H.").arg(i), QStringLiteral("1010"),
        QStringLiteral("Wien"), double(i % 997) * 13.37 - 2000.0};
}

std::unique_ptr<TPipelineMgr> CustomerList(int rows)
{
    // The result of FindStandardForm is dereferenced at once, so form 9 must exist.
    auto mgr = ReadFormBody(ReadFormFile(FindStandardForm(9)->file).body);
    std::vector<QVariantList> data;
    data.reserve(size_t(rows));
    for (int i = 0; i < rows; ++i)
        data.push_back(Row(i));
    // The cast is unchecked: pipeline 1 of this form has to be a TObjectListPipeline. Another
    // form, or another order of its pipelines, would make this undefined behaviour.
    static_cast<TObjectListPipeline*>(mgr->GetPipeline(1))
        ->SetList({QStringLiteral("Kontonummer"), QStringLiteral("Name"), QStringLiteral("PLZ"), QStringLiteral("Ort"),
                      QStringLiteral("Saldo")}, std::move(data));
    return mgr;
}

void BM_ReportListToPdf(benchmark::State& state)
{
    auto mgr = CustomerList(kRows);
    int pages = 0;
    for (auto _ : state) {
        // Creating the device is part of the measured time, just as the bare version creates its
        // QPdfWriter inside the loop.
        auto dev = CreatePdfDevice(g_dir->filePath(QStringLiteral("liste.pdf")));
        TPrintOptions o;
        o.documentName = QStringLiteral("Kundenliste");
        const TPrintResult r = TReportEngine(*mgr).Print(*dev, o);
        if (!r.ok) {
            state.SkipWithError(r.error.toUtf8().constData());
            return;
        }
        pages = r.pageCount;
    }
    state.counters["pages"] = pages;
    // This counter kind multiplies the value by the iterations before dividing by the time. With
    // 100 pages, 3 iterations and 1.5 s in total it reports 200 pages per second.
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
// The fixed count adds "/iterations:3" to the reported name. The ratio lookup in main spells that
// suffix out, so the two must change together.
BENCHMARK(BM_ReportListToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same pages drawn directly: header, 50 rows of five texts, footer, on QPdfWriter.
void BM_BarePainterPdf(benchmark::State& state)
{
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter w(g_dir->filePath(QStringLiteral("bare.pdf")));
        w.setResolution(1200);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        const double k = 1200.0 / 25.4; // dots per mm
        QFont f(QStringLiteral("Arial"));
        // A 10 point font at 1200 dpi: 10 * 1200 / 72 is integer arithmetic and gives 166 dots.
        f.setPixelSize(int(10 * 1200 / 72));
        QFont bold = f;
        bold.setBold(true);
        const int perPage = 50;
        // Reset here so that the counter holds the pages of one document rather than the total of
        // the iterations.
        pages = 0;
        for (int i = 0; i < kRows; i += perPage) {
            // The writer starts on its first page, so a new one is needed from the second round
            // on. The test sees the old value while the increment counts the page: 5,000 rows at
            // 50 a page give 100, which the fixed "von 100" below relies on.
            if (pages++)
                w.newPage();
            p.setFont(bold);
            p.drawText(QRectF(15 * k, 10 * k, 120 * k, 7 * k), Qt::AlignLeft, QStringLiteral("Kundenliste"));
            p.drawText(QRectF(165 * k, 10 * k, 35 * k, 5 * k), Qt::AlignRight, QStringLiteral("Seite %1 von 100").arg(pages));
            for (const char* h : {"Konto", "Name", "PLZ/Ort", "Saldo"})
                p.drawText(QRectF(15 * k, 21 * k, 40 * k, 5 * k), Qt::AlignLeft, QString::fromLatin1(h));
            p.drawLine(QLineF(15 * k, 26.5 * k, 200 * k, 26.5 * k));
            p.setFont(f);
            for (int r = i; r < std::min(kRows, i + perPage); ++r) {
                // Rows are 5 mm apart from 28 mm down. The fiftieth starts at 28 + 49 * 5 = 273 mm
                // and its box ends at 278 mm, clear of the footer at 281 mm.
                const double y = (28 + (r - i) * 5) * k;
                const QVariantList v = Row(r);
                p.drawText(QRectF(15 * k, y, 20 * k, 5 * k), Qt::AlignLeft, v[0].toString());
                p.drawText(QRectF(37 * k, y, 70 * k, 5 * k), Qt::AlignLeft, v[1].toString());
                p.drawText(QRectF(109 * k, y, 12 * k, 5 * k), Qt::AlignLeft, v[2].toString());
                p.drawText(QRectF(122 * k, y, 40 * k, 5 * k), Qt::AlignLeft, v[3].toString());
                p.drawText(QRectF(165 * k, y, 35 * k, 5 * k), Qt::AlignRight, FormatNumber(v[4].toDouble(), QStringLiteral("#,##0.00")));
            }
            p.drawText(QRectF(15 * k, 281 * k, 60 * k, 5 * k), Qt::AlignLeft, QStringLiteral("28.12.2026 10:00"));
        }
        p.end();
    }
    state.counters["pages"] = pages;
    state.counters["pages_per_s"] = benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BarePainterPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

// The preview pages through the whole list; the cache holds at most six generated pages.
void BM_PreviewPageCache(benchmark::State& state)
{
    // The argument is a row count: 1000 rows make the short list and 5000 the long one.
    auto mgr = CustomerList(int(state.range(0)));
    size_t peak = 0, states = 0;
    int pages = 0;
    for (auto _ : state) {
        // A new engine per iteration begins without pages from the round before, so the peak
        // belongs to one walk through the list.
        TReportEngine engine(*mgr);
        if (!engine.Prepare(TPrintOptions{})) {
            state.SkipWithError("prepare failed");
            return;
        }
        pages = engine.PageCount();
        // Page numbers start at 1, so the last page is PageCount() itself.
        for (int n = 1; n <= pages; ++n)
            benchmark::DoNotOptimize(engine.GetPage(n));
        peak = engine.PeakCachedBytes();
        states = engine.StateBytes();
    }
    state.counters["pages"] = pages;
    state.counters["peak_cache_kB"] = double(peak) / 1024.0;
    state.counters["page_states_kB"] = double(states) / 1024.0;
}
BENCHMARK(BM_PreviewPageCache)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kCtRows = 300, kCtCols = 120;

// Values are quarters from 0 to 249.75, so two decimals hold them exactly and parsing the text
// back loses nothing. For r = 2 and c = 3: (62 + 51) % 1000 / 4 = 28.25.
double Cell(int r, int c) { return double((r * 31 + c * 17) % 1000) / 4.0; }

void BM_CrossTableThreePasses(benchmark::State& state)
{
    auto mgr = TPipelineMgr::CreateDefault();
    auto* rows = mgr->Add<TObjectPipeline>(QStringLiteral("Zeilen"));
    rows->Bind({QStringLiteral("Name")}, [] { return kCtRows; }, [](int r, const QString&) { return QVariant(QStringLiteral("Z%1").arg(r)); });
    auto* cols = mgr->Add<TObjectPipeline>(QStringLiteral("Spalten"));
    cols->Bind({QStringLiteral("Name"), QStringLiteral("Wert")}, [] { return kCtCols; },
        [rows](int c, const QString& f) -> QVariant {
            if (f == QLatin1String("Name"))
                return QStringLiteral("S%1").arg(c);
            return FormatNumber(Cell(rows->Bookmark(), c), QStringLiteral("#,##0.00"));
        });
    // 41 columns of 20 mm per pass (label or carry-over column included): three passes.
    AddCrossTable(*mgr, 20.0 * 42 + 20, 297, {"SummeXDrucken", "SummeYDrucken", "ZwischensummeXDrucken", "UebertragXDrucken"});
    TMkReport* rep = mgr->Report();
    rep->SetProp(QStringLiteral("PassSetting"), QStringLiteral("psOnePass"));
    int passes = 0, pages = 0;
    for (auto _ : state) {
        TCppRegionCTMgr& m = TCppRegionCTMgr::Instance();
        // The manager is a singleton, so the position reached by an earlier run must be dropped
        // before the first pass.
        m.Reset();
        m.Optimized = true;
        passes = 0;
        pages = 0;
        for (bool more = true; more;) {
            TMemoryDevice dev;
            const TPrintResult r = TReportEngine(*mgr).Print(dev, TPrintOptions{});
            if (!r.ok) {
                state.SkipWithError(r.error.toUtf8().constData());
                return;
            }
            ++passes;
            pages += r.pageCount;
            // NextPage moves the shared state on to the next group of columns and tells whether
            // there is one. The limit of ten ends the loop should it keep answering yes.
            more = m.NextPage() && passes < 10;
        }
        m.Reset();
    }
    state.counters["passes"] = passes;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_CrossTableThreePasses)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same cells formatted, parsed back and summed per row and column, texts kept per pass.
void BM_CrossTableBaseline(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<double> rowSums(kCtRows, 0.0), colSums(kCtCols, 0.0);
        std::vector<QString> texts;
        // A pass stores 300 * 40 cells and 300 row sums, 12,300 texts. The 13,500 reserved cover
        // that, and clear() keeps the capacity, so the vector does not reallocate while being
        // timed.
        texts.reserve(size_t(kCtRows) * 45);
        for (int pass = 0; pass < 3; ++pass) {
            texts.clear();
            for (int r = 0; r < kCtRows; ++r)
                for (int c = pass * 40; c < std::min(kCtCols, pass * 40 + 40); ++c) {
                    texts.push_back(FormatNumber(Cell(r, c), QStringLiteral("#,##0.00")));
                    double v = 0;
                    ParseCellNumber(texts.back(), v);
                    rowSums[size_t(r)] += v;
                    colSums[size_t(c)] += v;
                }
            // The row sums are not reset between passes, so the texts are running totals: columns
            // 0 to 39 after the first pass, 0 to 79 after the second, the full row after the
            // third.
            for (double s : rowSums)
                texts.push_back(FormatNumber(s, QStringLiteral("#,##0.00")));
        }
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_CrossTableBaseline)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when the application object is built, so the default has to be
    // in place before it. A value set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_ReportListToPdf/iterations:3", "BM_BarePainterPdf/iterations:3",
                        "5,000-row list to PDF through the engine / the same pages with bare QPainter calls");
    reporter.PrintRatio("BM_CrossTableThreePasses/iterations:3", "BM_CrossTableBaseline/iterations:3",
                        "300 x 120 cross table over three passes / the same cells and sums in a plain loop");
    g_dir = nullptr;
    benchmark::Shutdown();
    return 0;
}
