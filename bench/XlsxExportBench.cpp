// The .xlsx export of a computed evaluation: N printable lines (default 5,000) of a description and
// 14 value columns, headings and sums among them, written by the evaluation's export
// (BM_Export: cell formats, workbook names of the sums, page breaks, column widths) beside a bare
// libxlsxwriter program writing the same cells with one number format (BM_Bare).
//
// QK_BENCH_XLSX_ZEILEN="20000" runs other sizes.

#include "app/bwa/ExportEAGldResultToXLS.h"
#include "app/evaluation/EAGldAuswLinear.h"
#include "app/evaluation/EAGldAuswResult.h"

#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include <xlsxwriter.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Value columns of each data and sum line. The description comes on top of them, so full lines and
// the heading row have 15 entries, and loops over the heading run from 0 to kSpalten inclusive.
constexpr int kSpalten = 14;

// The row items of liste hold plain pointers into zeilen through ResultItm, so the result rows are
// owned here beside the list and must stay as long as it is read.
struct TListe {
    TEAGldAuswLinearRowItmList liste;
    std::vector<std::unique_ptr<TEAGldAuswResultRow>> zeilen;
};
// Filled by main before the benchmarks run and only read by them, so both programs write the same
// cells.
std::unique_ptr<TListe> g_liste;
std::unique_ptr<QTemporaryDir> g_ordner;

// Every hundredth line opens a block with a heading, every tenth closes a group with its sum.
void listeAufbauen(int n)
{
    g_liste = std::make_unique<TListe>();
    TEAGldAuswLinearRowItmList& l = g_liste->liste;
    l.HeaderCount = 1;
    for (int c = 0; c <= kSpalten; ++c) {
        auto h = std::make_unique<TEAGldAuswLinearColItm>();
        h->Art = TEAGldAuswLinearColItm::lcUeberschrift;
        // Column 0 stands above the descriptions and has no text; the value columns are M1 to M14.
        h->Text = c == 0 ? QString() : QStringLiteral("M%1").arg(c);
        h->Matchcode = h->Text;
        l.GetHeader(1).push_back(std::move(h));
    }
    for (int i = 0; i < n; ++i) {
        // With 5,000 lines this gives 50 headings, 500 sums and 4,450 data lines. The two tests
        // cannot meet on one line, since a multiple of 100 never ends in 9.
        const TIntMode mode = i % 100 == 0 ? imUeberschrift : i % 10 == 9 ? imSumme : imDaten;
        // Growing the vector moves the unique_ptrs but not the rows they own, so the address
        // stored in ResultItm below stays valid. The reference r itself is good only until the
        // next emplace_back.
        auto& r = g_liste->zeilen.emplace_back(std::make_unique<TEAGldAuswResultRow>(nullptr, nullptr));
        r->Level = mode == imDaten ? 2 : 1;
        auto z = std::make_unique<TEAGldAuswLinearRowItm>();
        z->Mode = mode;
        z->ResultItm = r.get();
        // The line index makes each code unique: the first heading is K0, the first sum K9. Data
        // lines have none.
        z->Matchcode = mode == imDaten ? QString() : QStringLiteral("K%1").arg(i);
        auto bez = std::make_unique<TEAGldAuswLinearColItm>();
        bez->Art = TEAGldAuswLinearColItm::lcBezeichnung;
        bez->Text = QStringLiteral("Konto %1 Erlöse Inland").arg(4000 + i);
        bez->Nummerierung = QStringLiteral("%1.").arg(i + 1);
        z->Col.push_back(std::move(bez));
        // A heading line keeps just its description, so its Col has one entry and the value loop
        // of BM_Bare writes nothing for it.
        if (mode != imUeberschrift)
            for (int c = 0; c < kSpalten; ++c) {
                auto w = std::make_unique<TEAGldAuswLinearColItm>();
                w->IstZahl = true;
                w->Wert = Currency::FromDouble(1234.56 * (c + 1) + i);
                w->Width_mm = Currency::FromDouble(18);
                z->Col.push_back(std::move(w));
            }
        l.Add(std::move(z));
    }
    // The description counts as a column too, hence 15.
    l.MaxColCount = kSpalten + 1;
}

void BM_Export(benchmark::State& state)
{
    const QString datei = QDir(g_ordner->path()).filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state) {
        // The export object is built anew in each pass, so its construction and destruction are
        // part of the measured time.
        TExportEAGldResultToXLSMgr exp;
        exp.SetFileName(datei);
        exp.StartQuickExport(g_liste->liste);
    }
}

// The same cells written straight: the numbering, the text and the values of each line.
void BM_Bare(benchmark::State& state)
{
    const QByteArray datei = QDir(g_ordner->path()).filePath(QStringLiteral("bare.xlsx")).toLocal8Bit();
    TEAGldAuswLinearRowItmList& l = g_liste->liste;
    for (auto _ : state) {
        lxw_workbook* wb = workbook_new(datei.constData());
        lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
        lxw_format* zahl = workbook_add_format(wb);
        format_set_num_format(zahl, "#,##0.00");
        const TEAGldAuswLinearColItmList& kopf = l.GetHeader(1);
        // Sheet column 0 takes the numbering, so heading c goes to column c + 1; sheet row 0 is
        // the heading row and line a lands in row a + 1.
        for (size_t c = 0; c < kopf.size(); ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c + 1), kopf[c]->Text.toUtf8().constData(), nullptr);
        for (int a = 0; a < l.Count(); ++a) {
            const TEAGldAuswLinearRowItm& z = *l.GetItem(a);
            const lxw_row_t r = lxw_row_t(a + 1);
            worksheet_write_string(ws, r, 0, z.Col[0]->Nummerierung.toUtf8().constData(), nullptr);
            worksheet_write_string(ws, r, 1, z.Col[0]->Text.toUtf8().constData(), nullptr);
            for (size_t c = 1; c < z.Col.size(); ++c)
                worksheet_write_number(ws, r, lxw_col_t(c + 1), z.Col[c]->Wert.ToDouble(), zahl);
        }
        // Closing assembles and writes the file and frees the workbook with its sheet and format,
        // so it belongs in the timed loop and nothing may use wb, ws or zahl afterwards.
        if (workbook_close(wb) != LXW_NO_ERROR)
            state.SkipWithError("bare workbook not written");
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first;
    // offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    g_ordner = std::make_unique<QTemporaryDir>();
    // Only the first size is used, because the list is built once for the whole run.
    const int n = BenchGroessen("QK_BENCH_XLSX_ZEILEN", {5000}).front();
    listeAufbauen(n);
    benchmark::RegisterBenchmark("BM_Bare", BM_Bare)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_Export", BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("lines: %d x %d value columns\n", n, kSpalten);
    // UseRealTime appends /real_time to the reported names, so the names looked up here must carry
    // it.
    reporter.PrintRatio("BM_Export/real_time", "BM_Bare/real_time", "evaluation export / bare libxlsxwriter");
    std::fflush(stdout);
    // Released by hand while the QApplication still exists; as globals they would otherwise go
    // only after main has returned. Resetting the folder deletes the written workbooks.
    g_liste.reset();
    g_ordner.reset();
    benchmark::Shutdown();
    return 0;
}
