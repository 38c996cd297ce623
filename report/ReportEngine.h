#pragma once
// Layout and pagination. The engine walks the report's pipeline and bands, breaks groups,
// accumulates calculated fields, drives the carry-over subtotals and cross tables, and hands
// each finished page to a device. A page cache keeps, per page, only the small state needed to
// generate that page again (pipeline bookmark and component run-time state) plus a bounded
// number of generated pages, so its memory does not grow with the page count's pages.

#include "report/ReportDevice.h"
#include "report/ReportModel.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class TPipelineMgr;

struct TPrintOptions {
    QString documentName;
    QList<int> pages;          // 1-based absolute page numbers to output; empty = all
    bool toScreen = false;     // URL labels are drawn as links for the screen
    bool fileDevice = false;   // extra-device links apply
    QDateTime printDateTime;   // fixed for reproducible outputs; invalid = now
    std::function<bool()> cancelled; // the print-cancel window; true stops the run
    std::function<void(int pageNo, int pass)> progress; // at every page start (pass 1 counts, pass 2 outputs)
    TNumberFormat numberFormat; // separators of printed numbers
};

// The state the components read while printing (current page, position, device kind).
class TPrintContext {
public:
    TPipelineMgr* mgr = nullptr;
    TMkReport* report = nullptr;
    const TPrintOptions* options = nullptr;
    TReportPage* page = nullptr;
    int pageNo = 1;          // absolute, 1-based
    int pageCount = 0;       // known in the second pass
    TMicron printPosition = 0; // current vertical position from the paper's top
    TMicron pageBottom = 0;    // printable bottom (above the page footer)
    TMicron pageRight = 0;     // paper width less the right margin
    bool continued = false;    // the band continues from the previous page
    TNumberFormat NumberFormat() const { return options ? options->numberFormat : TNumberFormat{}; }
    bool calcAtFirstLineValues = false;
    QString Evaluate(const QString& expr, const TDataPipeline* pipeline) const;
    bool ExprVisible(const QString& expr, const TDataPipeline* pipeline) const; // false only for "0"
    void Emit(TDrawCommand cmd) const;
    // Text extent in micrometres for a font (wrapped at width when width > 0).
    TMicron TextHeight(const QString& text, const TDrawFont& font, TMicron width) const;
};

struct TPrintResult {
    bool ok = false;
    QString error;
    int pageCount = 0;
};

class TReportEngine {
public:
    explicit TReportEngine(TPipelineMgr& mgr);
    ~TReportEngine();

    // Generates the whole report to a device (two passes when the report asks for them, so that
    // page counts are known). The device's Finish() decides the result.
    TPrintResult Print(TReportDevice& device, const TPrintOptions& options = {});

    // Page cache for the preview: pages generated on demand from their saved state.
    bool Prepare(const TPrintOptions& options, QString* error = nullptr); // counts the pages
    int PageCount() const;
    const TReportPage* GetPage(int pageNo); // 1-based; nullptr on failure
    void ClearCache(); // drops generated pages (an editable text was clicked)
    void SetCacheLimit(size_t pages) { fCacheLimit = pages; }
    size_t CachedBytes() const;     // memory of the generated pages now held
    size_t PeakCachedBytes() const; // the most held at once
    size_t StateBytes() const;      // memory of the per-page states

    struct TImpl;
private:
    std::unique_ptr<TImpl> d;
    size_t fCacheLimit = 6;
};
