// The customer list printed as a user prints it: the customer browse's print action (the program's
// own overview form of the list, every row of the window) through the print dialog, answered with
// a PDF file, against drawing the same pages' texts and lines (same fonts, same positions) with
// bare QPainter calls into a QPdfWriter. The baseline's pages are the engine's pages of the same
// print, taken once from its preview as a file device gets them.
// QK_BENCH_KUNDEN="2000" sets another number of customers (default 10,000).

#include "app/addresses/tests/AdressenFenster.h"

#include "app/addresses/FAdresseB.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "bench/BenchFensterStart.h"
#include "bench/BenchGroessen.h"
#include "bench/BenchRatio.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"

#include "datamodel/services/InTransaction.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <cstdio>
#include <memory>

namespace {

class Kundenbuch : public adrtest::AdressenFenster {
public:
    Kundenbuch()
    {
        SetUpTestSuite();
        SetUp();
    }
    ~Kundenbuch() override { TearDown(); }
    static void abEnde() { TearDownTestSuite(); }
    void TestBody() override { }

    // The browse's print action; a dialog the print did not expect is reported.
    void drucke(TFormCustomBrowse& b)
    {
        b.DoPrint();
        for (const QString& f : ui.services.Failures())
            std::fprintf(stderr, "%s\n", qPrintable(f));
        ui.services.ClearLog();
    }

    // Customers with their addresses, stored as the address window stores them, in transactions
    // of 1,000.
    static void kunden(int n)
    {
        for (int start = 0; start < n; start += 1000)
            RunInTransaction([&] {
                for (int i = start; i < std::min(n, start + 1000); ++i) {
                    TAdresse a;
                    a.Init();
                    a.SMatchcode(QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')));
                    a.SFirmenname_1(QStringLiteral("Kunde Nummer %1 Gesellschaft m.b.H.").arg(i));
                    a.SPlz(QString::number(1010 + i % 90 * 10));
                    a.SOrt(i % 3 ? QStringLiteral("Wien") : QStringLiteral("Graz"));
                    TKunde k;
                    TLieferant l;
                    k.Init();
                    l.Init();
                    TAdresseRollen r;
                    r.adresse = &a;
                    r.kunde = {&k, true, true};
                    r.lieferant = {&l, false, true};
                    AdresseRollenSchreiben(r);
                }
            });
    }
};

std::unique_ptr<Kundenbuch> g_buch;
QTemporaryDir* g_dir = nullptr;
int g_kunden = 10000;

// The customer browse as the menu opens it, its first row selected; the print action prints
// the whole list.
std::unique_ptr<TfmKundeB> kundenliste()
{
    std::unique_ptr<TfmKundeB> b(TFormBaseBrowse::CreateAsSelect<TfmKundeB>(nullptr, bsBrowse));
    b->resize(900, 600);
    b->show();
    b->RefreshData();
    QApplication::processEvents();
    return b;
}

// The print dialog answered with the file medium and a PDF name, or with the screen.
void dialogAntwort(const QString& pdf)
{
    ListenDruck::SetDruckDialogHook([pdf](TfmDruckenD& d) {
        if (pdf.isEmpty()) {
            d.rbBildschirm->click();
            return true;
        }
        d.rbDatei->click();
        d.setDateiformat(dfPDF);
        d.edAdressierung->setText(pdf);
        return true;
    });
}

std::vector<TReportPage>& seiten()
{
    static std::vector<TReportPage> s;
    return s;
}

void BM_KundenlisteAusBrowseNachPdf(benchmark::State& state)
{
    auto b = kundenliste();
    const QString pdf = g_dir->filePath(QStringLiteral("kundenliste.pdf"));
    dialogAntwort(pdf);
    for (auto _ : state) {
        QFile::remove(pdf);
        g_buch->drucke(*b);
        if (!QFile::exists(pdf)) {
            state.SkipWithError("the print wrote no PDF");
            break;
        }
    }
    ListenDruck::SetDruckDialogHook({});
    state.counters["pages"] = double(seiten().size());
    state.counters["pages_per_s"] =
        benchmark::Counter(double(seiten().size()), benchmark::Counter::kIsIterationInvariantRate);
    b->close();
}

// The engine's pages of the same print, from its preview (not timed).
bool seitenAufnehmen()
{
    auto b = kundenliste();
    dialogAntwort(QString());
    ListenDruck::SetVorschauHook([](TReportEngine& engine, const QString& name, QWidget*) {
        TMemoryDevice speicher;
        TPrintOptions o;
        o.documentName = name;
        o.fileDevice = true;
        const bool ok = engine.Print(speicher, o).ok;
        seiten() = std::move(speicher.pages);
        return ok;
    });
    g_buch->drucke(*b);
    ListenDruck::SetVorschauHook({});
    ListenDruck::SetDruckDialogHook({});
    b->close();
    // Only a list that holds every customer is worth measuring.
    int namen = 0;
    for (const TReportPage& s : seiten())
        for (const TDrawCommand& c : s.commands)
            namen += c.text.startsWith(QLatin1String("Kunde Nummer "));
    if (namen != g_kunden)
        std::fprintf(stderr, "%d of %d customers printed\n", namen, g_kunden);
    return namen == g_kunden;
}

// The pages' texts and lines drawn directly, each font made once.
void BM_BarerPainterPdf(benchmark::State& state)
{
    for (auto _ : state) {
        QPdfWriter w(g_dir->filePath(QStringLiteral("bare.pdf")));
        w.setResolution(1200);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&w);
        const double k = 1200.0 / 25400.0; // dots per micrometre
        std::vector<std::pair<TDrawFont, QFont>> schriften;
        const auto schrift = [&](const TDrawFont& f) -> const QFont& {
            for (const auto& [d, q] : schriften)
                if (d == f)
                    return q;
            QFont q(f.name);
            q.setPixelSize(std::max(1, int(f.size * 1200 / 72)));
            q.setBold(f.bold);
            q.setItalic(f.italic);
            return schriften.emplace_back(f, q).second;
        };
        bool erste = true;
        for (const TReportPage& s : seiten()) {
            if (!erste)
                w.newPage();
            erste = false;
            for (const TDrawCommand& c : s.commands) {
                if (c.kind == TDrawKind::Line) {
                    p.drawLine(QLineF(c.left * k, c.top * k, (c.left + c.width) * k, (c.top + c.height) * k));
                } else if (c.kind == TDrawKind::Text) {
                    p.setFont(schrift(c.font));
                    const int a = c.align == TDrawAlign::Right ? Qt::AlignRight
                                  : c.align == TDrawAlign::Center ? Qt::AlignHCenter
                                                                  : Qt::AlignLeft;
                    p.drawText(QRectF(c.left * k, c.top * k, c.width * k, c.height * k), a, c.text);
                }
            }
        }
        p.end();
    }
    state.counters["pages"] = double(seiten().size());
}

} // namespace

int main(int argc, char** argv)
{
    const TBenchFensterStart start(argc, argv);
    g_kunden = BenchGroessen("QK_BENCH_KUNDEN", {10000}).front();
    QTemporaryDir dir;
    g_dir = &dir;
    g_buch = std::make_unique<Kundenbuch>();
    Kundenbuch::kunden(g_kunden);
    if (!seitenAufnehmen()) {
        std::fprintf(stderr, "the customer list printed no pages\n");
        return 1;
    }
    std::printf("%d customers, %zu pages\n", g_kunden, seiten().size());
    benchmark::RegisterBenchmark("BM_KundenlisteAusBrowseNachPdf", BM_KundenlisteAusBrowseNachPdf)
        ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("BM_BarerPainterPdf", BM_BarerPainterPdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("BM_KundenlisteAusBrowseNachPdf/iterations:1/real_time", "BM_BarerPainterPdf/iterations:1/real_time",
                        "customer list from the browse to PDF / bare QPainter of the same pages");
    seiten().clear();
    g_buch.reset();
    Kundenbuch::abEnde();
    benchmark::Shutdown();
    return 0;
}
