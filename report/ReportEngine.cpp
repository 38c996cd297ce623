#include "report/ReportEngine.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QTemporaryFile>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>

#include <algorithm>

// ------------------------------------------------------------------ print context

QString TPrintContext::Evaluate(const QString& expr, const TDataPipeline* pipeline) const
{
    return mgr ? mgr->Evaluate(expr, pipeline) : expr;
}

bool TPrintContext::ExprVisible(const QString& expr, const TDataPipeline* pipeline) const
{
    return Evaluate(expr, pipeline).trimmed() != QLatin1String("0");
}

void TPrintContext::Emit(TDrawCommand cmd) const
{
    if (page)
        page->commands.push_back(std::move(cmd));
}

QFont ReportQFont(const TDrawFont& f)
{
    QFont q(f.name);
    // Pixel sizes in micrometres: the same metrics on every device.
    q.setPixelSize(std::max(1, int(f.size * 25400.0 / 72.0 + 0.5)));
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikeOut);
    return q;
}

TMicron TPrintContext::TextHeight(const QString& text, const TDrawFont& font, TMicron width) const
{
    const QFontMetricsF fm(ReportQFont(font));
    if (text.isEmpty())
        return TMicron(fm.height());
    const QRectF r = fm.boundingRect(QRectF(0, 0, width > 0 ? double(width) : 1e9, 1e9),
        int(Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop), text);
    return TMicron(r.height() + 0.999);
}

// ------------------------------------------------------------------ engine

enum TReportStage : int { stStart, stHeaders, stDetail, stFooters, stAdvance, stSummary, stDone };

// Where the generator stands at a page start: enough to generate that page again.
struct TGenState {
    int stage = stStart;
    int level = 0;      // group level of the header or footer to print next
    int breakLevel = 0; // outermost group level that breaks after the current record
    int bookmark = 0;
    int records = 0;    // records done (no main pipeline: 0 or 1)
    QStringList breakValues;
    QByteArray comps;   // component run-time states
    bool groupSeen = false;
    int relPage = 0; // page within its document (see TRGroup's ResetPageNo)
    // A band taller than a page goes on: where each of its memos continues (-1 done).
    bool contBand = false;
    std::vector<int> contOffsets;
    TMicron contPrinted = 0; // height of the band printed on the pages before
    // Sub-reports: those of the band just printed still to come (the next page starts the
    // first), the one printing now (-1: the form's own report) with its copy, and the state
    // of the report it interrupted.
    std::vector<int> sectionQueue;
    bool enterSection = false;
    bool leaveSection = false; // the sub-report printing now has ended (on the page before)
    int section = -1;
    int sectionCopy = 0;
    std::shared_ptr<const TGenState> parent;
};

struct TReportEngine::TImpl {
    TPipelineMgr& mgr;
    TMkReport* report = nullptr;
    TDataPipeline* main = nullptr;
    std::vector<TRGroup*> groups;
    std::vector<TRPrintable*> stateful;
    std::vector<TCppDBCalc*> calcs;
    std::vector<TCppSubtotal*> subtotals;
    std::vector<TRSubReport*> subreports; // of the whole form, nested ones too
    TPrintOptions options;
    TPrintContext ctx;
    TGenState st;
    TMicron y = 0;
    bool pageStarted = false;
    int pageCount = 0;
    // page cache
    std::vector<TGenState> checkpoints; // state at the start of each page
    std::deque<std::pair<int, TReportPage>> cache;
    size_t cacheBytes = 0, peakBytes = 0;
    bool prepared = false;

    explicit TImpl(TPipelineMgr& m) : mgr(m) {}

    void Collect()
    {
        report = mgr.Report();
        main = report ? report->DataPipeline() : nullptr;
        groups = report ? report->Groups() : std::vector<TRGroup*>{};
        stateful.clear();
        calcs.clear();
        subtotals.clear();
        subreports.clear();
        if (!report)
            return;
        // A report built in code was never loaded: pair its subtotals and default their groups.
        report->Loaded();
        report->ForEach([&](TRComponent* c) {
            if (c->Is(TCppSubtotal::StaticClass()) && !static_cast<TCppSubtotal*>(c)->Partner())
                c->Loaded();
        });
        report->ForEach([&](TRComponent* c) {
            if (!c->Is(TRPrintable::StaticClass()))
                return;
            auto* p = static_cast<TRPrintable*>(c);
            stateful.push_back(p);
            if (c->Is(TCppDBCalc::StaticClass()) && PipelineForComp(c) == main && ReportOf(c) == report)
                calcs.push_back(static_cast<TCppDBCalc*>(c));
            if (c->Is(TCppSubtotal::StaticClass()))
                subtotals.push_back(static_cast<TCppSubtotal*>(c));
            if (c->Is(TRSubReport::StaticClass()) && static_cast<TRSubReport*>(c)->ChildReport())
                subreports.push_back(static_cast<TRSubReport*>(c));
        });
    }

    // The report the record loop runs on: the form's own (-1) or a sub-report's.
    void SwitchLevel(int section)
    {
        TMkReport* own = mgr.Report();
        report = section < 0 ? own : subreports[size_t(section)]->ChildReport();
        main = report->DataPipeline();
        groups = report->Groups();
        calcs.clear();
        report->ForEach([&](TRComponent* c) {
            if (c->Is(TCppDBCalc::StaticClass()) && PipelineForComp(c) == main && ReportOf(c) == report)
                calcs.push_back(static_cast<TCppDBCalc*>(c));
        });
        ctx.report = report;
    }

    // A sub-report's run starts afresh (every copy, every record of the report around it).
    void StartSection(int section, int copy, std::shared_ptr<const TGenState> parent)
    {
        st = TGenState{};
        st.section = section;
        st.sectionCopy = copy;
        st.parent = std::move(parent);
        SwitchLevel(section);
        TRSubReport* sub = subreports[size_t(section)];
        for (TRPrintable* p : stateful)
            for (const TRComponent* a = p->Parent(); a; a = a->Parent())
                if (a == sub) {
                    p->Init();
                    break;
                }
        if (main)
            main->First();
    }

    // At a page start: the first queued sub-report takes over.
    void EnterSection()
    {
        TGenState parentState = st;
        parentState.enterSection = false;
        const int section = parentState.sectionQueue.front();
        parentState.sectionQueue.erase(parentState.sectionQueue.begin());
        parentState.bookmark = main ? main->Bookmark() : 0;
        StartSection(section, 0, std::make_shared<const TGenState>(std::move(parentState)));
    }

    // Whether nothing follows a state: its report is done, no sub-report waits, no copy is
    // left, and the same holds for the reports around it.
    bool Ends(const TGenState& s) const
    {
        if (s.stage != stDone || !s.sectionQueue.empty())
            return false;
        if (s.section < 0)
            return true;
        return s.sectionCopy + 1 >= subreports[size_t(s.section)]->Copies() && Ends(*s.parent);
    }

    // At a page start after a sub-report's report ended: its next copy, or the report around
    // it goes on (with its next waiting sub-report, or ending a sub-report of its own).
    void LeaveSection()
    {
        while (st.leaveSection) {
            if (st.sectionCopy + 1 < subreports[size_t(st.section)]->Copies()) {
                StartSection(st.section, st.sectionCopy + 1, st.parent);
                return;
            }
            const TGenState back = *st.parent;
            st = back;
            SwitchLevel(st.section);
            if (main)
                main->GotoBookmark(st.bookmark);
            if (!st.sectionQueue.empty())
                st.enterSection = true;
            else if (st.stage == stDone && st.section >= 0)
                st.leaveSection = true;
        }
    }

    // After a band printed: its visible sub-reports print next, each on pages of its own.
    void QueueSections(TRBand* b)
    {
        if (!b || subreports.empty())
            return;
        auto queue = [&](TRComponent* c) {
            auto* sub = static_cast<TRSubReport*>(c);
            const auto it = std::find(subreports.begin(), subreports.end(), sub);
            if (it != subreports.end() && !sub->PrintsInBand() && sub->VisibleNow(ctx))
                st.sectionQueue.push_back(int(it - subreports.begin()));
        };
        for (const auto& c : b->Children()) {
            if (c->Is(TRSubReport::StaticClass()))
                queue(c.get());
            else if (IsPlainRegion(c.get()) && static_cast<TRPrintable*>(c.get())->VisibleNow(ctx))
                for (const auto& r : c->Children())
                    if (r->Is(TRSubReport::StaticClass()))
                        queue(r.get());
        }
        st.enterSection = !st.sectionQueue.empty();
    }

    void InitRun(bool keepSubPages)
    {
        for (TRPrintable* p : stateful) {
            if (keepSubPages && p->Is(TCppSubtotal::StaticClass())) {
                auto* s = static_cast<TCppSubtotal*>(p);
                auto list = s->fUebertragsListe;
                s->Init();
                s->fUebertragsListe = std::move(list);
            } else
                p->Init();
        }
        st = TGenState{};
        ctx = TPrintContext{};
        ctx.mgr = &mgr;
        ctx.options = &options;
        SwitchLevel(-1);
        if (main)
            main->First();
        pageStarted = false;
    }

    QByteArray SaveComps() const
    {
        QByteArray b;
        QDataStream out(&b, QIODevice::WriteOnly);
        for (const TRPrintable* p : stateful)
            p->SaveState(out);
        return b;
    }

    void RestoreComps(const QByteArray& b)
    {
        QDataStream in(b);
        for (TRPrintable* p : stateful)
            p->RestoreState(in);
    }

    TGenState Snapshot()
    {
        TGenState s = st;
        s.bookmark = main ? main->Bookmark() : 0;
        s.comps = SaveComps();
        return s;
    }

    void Restore(const TGenState& s)
    {
        // The reports around a sub-report stand on their records, which its data may follow.
        for (const TGenState* p = s.parent.get(); p; p = p->parent.get()) {
            SwitchLevel(p->section);
            if (main)
                main->GotoBookmark(p->bookmark);
        }
        st = s;
        SwitchLevel(s.section);
        if (main)
            main->GotoBookmark(s.bookmark);
        RestoreComps(s.comps);
    }

    bool HasRecord() const { return main ? !main->Eof() : st.records == 0; }

    QString BreakValue(int level) const
    {
        TRGroup* g = groups[size_t(level)];
        TDataPipeline* p = g->DataPipeline();
        return p && !p->Eof() ? p->GetFieldAsString(g->Str(QStringLiteral("BreakName"))) : QString();
    }

    // ---------------------------------------------------------------- bands

    static bool IsCollapsible(const TRComponent* c) { return c->Is(TCppSubtotal::StaticClass()); }

    bool BandVisible(TRBand* b)
    {
        if (!b || !b->Bool(QStringLiteral("Visible")))
            return false;
        const QString e = b->Str(QStringLiteral("VisibleExpr"));
        return e.isEmpty() || ctx.ExprVisible(e, main);
    }

    // Height of a band with the given collapsible regions shown; hidden ones give their height back.
    TMicron BandHeight(TRBand* b, const std::vector<const TRComponent*>& shown)
    {
        TMicron h = b->Height();
        TMicron collapsed = 0;
        for (const auto& c : b->Children())
            if (IsCollapsible(c.get()) && std::find(shown.begin(), shown.end(), c.get()) == shown.end())
                collapsed += static_cast<TRPrintable*>(c.get())->Height();
        h -= collapsed;
        // A sub-report printing in the band makes room for all it prints.
        for (const auto& c : b->Children()) {
            if (TRSubReport* sub = InBandSub(c.get()); sub && sub->VisibleNow(ctx))
                h = std::max(h, sub->Top() - Shift(b, sub, shown) + std::max(sub->Height(), RunInBand(sub, 0, 0, false)));
            else if (IsPlainRegion(c.get()) && static_cast<TRPrintable*>(c.get())->VisibleNow(ctx)) {
                auto* region = static_cast<TRPrintable*>(c.get());
                for (const auto& r : region->Children())
                    if (TRSubReport* sub = InBandSub(r.get()); sub && sub->VisibleNow(ctx))
                        h = std::max(h, region->Top() - Shift(b, region, shown) + sub->Top()
                                            + std::max(sub->Height(), RunInBand(sub, 0, 0, false)));
            }
        }
        if (b->Dynamic()) {
            ctx.printPosition = y;
            for (const auto& c : b->Children())
                if (c->Is(TRPrintable::StaticClass()) && !IsCollapsible(c.get())) {
                    auto* p = static_cast<TRPrintable*>(c.get());
                    if (p->VisibleNow(ctx))
                        h = std::max(h, p->Top() - Shift(b, p, shown) + p->HeightNow(ctx));
                }
        }
        return std::max<TMicron>(h, 0);
    }

    TMicron Shift(TRBand* b, const TRPrintable* p, const std::vector<const TRComponent*>& shown) const
    {
        TMicron s = 0;
        for (const auto& c : b->Children())
            if (IsCollapsible(c.get()) && c.get() != p && std::find(shown.begin(), shown.end(), c.get()) == shown.end()) {
                auto* r = static_cast<TRPrintable*>(c.get());
                if (r->Top() + r->Height() <= p->Top())
                    s += r->Height();
            }
        return s;
    }

    TMicron Left() const { return ctx.report ? MarginNow("Left") : 0; }
    // With a margin mirror, even pages swap left and right (horizontal duplex) or top and
    // bottom (vertical duplex); odd pages keep the printer setup's margins.
    TMicron MarginNow(const char* side) const
    {
        if (mirror && ctx.pageNo % 2 == 0) {
            const QString duplex = report->Str(QStringLiteral("PrinterSetup.Duplex"));
            const QLatin1String s(side);
            if (duplex == QLatin1String("dpHorizontal") && (s == QLatin1String("Left") || s == QLatin1String("Right")))
                return report->Margin(s == QLatin1String("Left") ? "Right" : "Left");
            if (duplex == QLatin1String("dpVertical") && (s == QLatin1String("Top") || s == QLatin1String("Bottom")))
                return report->Margin(s == QLatin1String("Top") ? "Bottom" : "Top");
        }
        return report->Margin(side);
    }
    bool mirror = false;

    void PrintComponents(TRBand* b, TMicron top, const std::vector<const TRComponent*>& shown, bool skipCollapsible)
    {
        PrintComponentsAt(b, Left(), top, shown, skipCollapsible);
    }

    void PrintComponentsAt(TRBand* b, TMicron x, TMicron top, const std::vector<const TRComponent*>& shown, bool skipCollapsible)
    {
        ctx.printPosition = top;
        for (const auto& c : b->Children()) {
            if (!c->Is(TRPrintable::StaticClass()))
                continue;
            if (skipCollapsible && IsCollapsible(c.get()))
                continue;
            auto* p = static_cast<TRPrintable*>(c.get());
            if (!p->VisibleNow(ctx))
                continue;
            if (TRSubReport* sub = InBandSub(p)) {
                PrintInBand(b, sub, x, top - Shift(b, p, shown));
                ctx.printPosition = top;
                continue;
            }
            if (HoldsInBandSub(p)) {
                PrintRegionInBand(b, p, x, top - Shift(b, p, shown));
                ctx.printPosition = top;
                continue;
            }
            p->Print(ctx, x, top - Shift(b, p, shown));
        }
    }

    // A region holding a sub-report that prints in the band: its children one by one, with the
    // band's corner at (x, y).
    static bool HoldsInBandSub(const TRComponent* c)
    {
        return IsPlainRegion(c)
            && std::any_of(c->Children().begin(), c->Children().end(), [](const auto& r) { return InBandSub(r.get()) != nullptr; });
    }
    // Answers how far down from y it printed.
    TMicron PrintRegionInBand(TRBand* b, TRPrintable* region, TMicron x, TMicron y)
    {
        const TMicron top = ctx.printPosition;
        const TMicron rx = x + region->Left(), ry = y + region->Top();
        TMicron bottom = region->Top() + region->Height();
        for (const auto& r : region->Children()) {
            if (!r->Is(TRPrintable::StaticClass()))
                continue;
            auto* rp = static_cast<TRPrintable*>(r.get());
            if (!rp->VisibleNow(ctx))
                continue;
            if (TRSubReport* sub = InBandSub(rp))
                bottom = std::max(bottom, region->Top() + sub->Top() + PrintInBand(b, sub, rx, ry));
            else
                rp->Print(ctx, rx, ry);
            ctx.printPosition = top;
        }
        return bottom;
    }

    // A sub-report printing in band b with its container's corner at (x, y).
    // Answers the height it printed.
    TMicron PrintInBand(TRBand* b, TRSubReport* sub, TMicron x, TMicron y)
    {
        const TMicron at = y + sub->Top();
        const TMicron h = RunInBand(sub, x + sub->Left(), at, true);
        // What does not fit on the page would be lost: the print fails instead.
        if (!b->Is(TRFooterBand::StaticClass()) && at + h > ctx.pageBottom)
            throw std::runtime_error(QStringLiteral("Der Unterbericht %1 passt nicht auf eine Seite.").arg(sub->Name()).toStdString());
        return std::max(sub->Height(), h);
    }

    static bool IsPlainRegion(const TRComponent* c) { return c->ClassInfo() == TCppRegion::StaticClass(); }

    static TRSubReport* InBandSub(TRComponent* c)
    {
        if (!c->Is(TRSubReport::StaticClass()))
            return nullptr;
        auto* sub = static_cast<TRSubReport*>(c);
        return sub->ChildReport() && sub->PrintsInBand() ? sub : nullptr;
    }

    // A sub-report printing in its band: its report's title, then per record its group headers,
    // detail and group footers, then its summary, one below the other from y; answers the
    // height. Measuring (draw false) prints nothing. Its components start afresh each time,
    // and the pipelines stand where they stood before.
    TMicron RunInBand(TRSubReport* sub, TMicron x, TMicron y0, bool draw)
    {
        TMkReport* const outerReport = report;
        TDataPipeline* const outerMain = main;
        const std::vector<TRGroup*> outerGroups = groups;
        const std::vector<TCppDBCalc*> outerCalcs = calcs;
        TMkReport* const outerCtxReport = ctx.report;
        const TMicron outerPos = ctx.printPosition;
        TReportPage* const outerPage = ctx.page;
        TMkReport* kind = sub->ChildReport();
        report = kind;
        main = kind->DataPipeline();
        groups = kind->Groups();
        calcs.clear();
        kind->ForEach([&](TRComponent* c) {
            if (c->Is(TCppDBCalc::StaticClass()) && PipelineForComp(c) == main && ReportOf(c) == kind)
                calcs.push_back(static_cast<TCppDBCalc*>(c));
        });
        ctx.report = kind;
        // Measuring draws onto no page.
        TReportPage none;
        if (!draw)
            ctx.page = &none;
        for (TRPrintable* p : stateful)
            for (const TRComponent* a = p->Parent(); a; a = a->Parent())
                if (a == sub) {
                    p->Init();
                    break;
                }
        const int bookmark = main ? main->Bookmark() : 0;
        TMicron yy = y0;
        auto band = [&](TRBand* b) {
            if (!BandVisible(b))
                return;
            ctx.printPosition = yy;
            const TMicron h = BandHeight(b, {});
            if (draw)
                PrintComponentsAt(b, x, yy, {}, true);
            yy += h;
        };
        auto restore = [&] {
            if (main)
                main->GotoBookmark(bookmark);
            report = outerReport;
            main = outerMain;
            groups = outerGroups;
            calcs = outerCalcs;
            ctx.report = outerCtxReport;
            ctx.printPosition = outerPos;
            ctx.page = outerPage;
        };
        try {
            band(kind->Band(TRTitleBand::StaticClass()));
            if (main)
                main->First();
            QStringList before;
            for (bool once = true; main ? !main->Eof() : once; once = false) {
                QStringList now;
                for (int i = 0; i < int(groups.size()); ++i)
                    now << BreakValue(i);
                int from = 0;
                if (!before.isEmpty())
                    for (from = 0; from < int(groups.size()) && now[from] == before[from]; ++from) {}
                for (int i = from; i < int(groups.size()); ++i)
                    band(groups[size_t(i)]->HeaderBand());
                for (TCppDBCalc* c : calcs)
                    c->Accumulate(ctx);
                band(kind->Band(TRDetailBand::StaticClass()));
                // The groups that end with this record close with their footers.
                int breakLevel = 0;
                if (main) {
                    const int b = main->Bookmark();
                    main->Next();
                    if (!main->Eof())
                        for (breakLevel = 0; breakLevel < int(groups.size()) && BreakValue(breakLevel) == now[breakLevel]; ++breakLevel) {}
                    main->GotoBookmark(b);
                }
                for (int i = int(groups.size()) - 1; i >= breakLevel; --i)
                    band(groups[size_t(i)]->FooterBand());
                for (int lvl = breakLevel; lvl < int(groups.size()); ++lvl)
                    for (TCppDBCalc* c : calcs)
                        if (c->Str(QStringLiteral("ResetGroup")).compare(groups[size_t(lvl)]->Name(), Qt::CaseInsensitive) == 0)
                            c->Reset();
                before = now;
                if (!main)
                    break;
                main->Next();
            }
            band(kind->Band(TRSummaryBand::StaticClass()));
        } catch (...) {
            restore();
            throw;
        }
        restore();
        return yy - y0;
    }

    // Prints a simple band at y; false when it does not fit (and the page is not empty).
    bool PrintBand(TRBand* b)
    {
        if (st.contBand) {
            if (!PrintSplitPart(b))
                return false;
            QueueSections(b);
            return true;
        }
        if (!BandVisible(b))
            return true;
        // A band with a page break before it starts a page of its own.
        if (b->Bool(QStringLiteral("NewPage")) && y > PageTop())
            return false;
        const TMicron h = BandHeight(b, {});
        if (y + h > ctx.pageBottom && y > PageTop())
            return false;
        if (y + h > ctx.pageBottom && b->Dynamic()) {
            if (!PrintSplitPart(b))
                return false;
            QueueSections(b);
            return true;
        }
        PrintComponents(b, y, {}, true);
        y += h;
        QueueSections(b);
        return true;
    }

    // A dynamic band taller than a whole page: its fixed components print on the first page,
    // its stretching memos line by line over as many pages as they need. true when complete.
    bool PrintSplitPart(TRBand* b)
    {
        const bool first = !st.contBand;
        const TMicron avail = ctx.pageBottom - y;
        const std::vector<int> offsets = st.contOffsets;
        std::vector<int> nextOffsets;
        TMicron used = 0;
        bool more = false;
        size_t memoNo = 0;
        ctx.printPosition = y;
        std::vector<TCppBGGrid*> grids;
        for (const auto& c : b->Children()) {
            if (!c->Is(TRPrintable::StaticClass()) || IsCollapsible(c.get()))
                continue;
            auto* p = static_cast<TRPrintable*>(c.get());
            // Grids go on over every page of the band; they print once its memos are placed.
            if (p->Is(TCppBGGrid::StaticClass())) {
                grids.push_back(static_cast<TCppBGGrid*>(p));
                continue;
            }
            const bool memo = p->Is(TCppDBMemo::StaticClass()) && p->Bool(QStringLiteral("Stretch"));
            if (!memo) {
                if (HoldsInBandSub(p)) {
                    if (first && p->VisibleNow(ctx)) {
                        used = std::max(used, PrintRegionInBand(b, p, Left(), y));
                    }
                    continue;
                }
                if (TRSubReport* sub = InBandSub(p)) {
                    if (first && sub->VisibleNow(ctx)) {
                        const TMicron h = std::max(sub->Height(), RunInBand(sub, 0, 0, false));
                        if (sub->Top() + h > avail)
                            throw std::runtime_error(QStringLiteral("Der Unterbericht %1 passt nicht auf eine Seite.").arg(sub->Name()).toStdString());
                        RunInBand(sub, Left() + sub->Left(), y + sub->Top(), true);
                        ctx.printPosition = y;
                        used = std::max(used, sub->Top() + h);
                    }
                    continue;
                }
                if (first && p->VisibleNow(ctx) && p->Top() + p->Height() <= avail) {
                    p->Print(ctx, Left(), y);
                    used = std::max(used, p->Top() + p->Height());
                }
                continue;
            }
            const int from = first ? 0 : (memoNo < offsets.size() ? offsets[memoNo] : -1);
            ++memoNo;
            if (from < 0 || !p->VisibleNow(ctx)) {
                nextOffsets.push_back(-1);
                continue;
            }
            // Continuations start at the top of the page.
            const TMicron top = first ? p->Top() : 0;
            int next = -1;
            const TMicron h = static_cast<TCppDBMemo*>(p)->PrintPart(ctx, Left(), y + top - p->Top(), from, avail - top, next);
            used = std::max(used, top + h);
            nextOffsets.push_back(next);
            more |= next >= 0;
        }
        const TMicron before = first ? 0 : st.contPrinted;
        // A grid down to the band's bottom stretches with the band; others keep their height.
        for (TCppBGGrid* g : grids) {
            const bool spans = g->Top() + g->Height() >= b->Height();
            const TMicron h = !spans ? g->Height() : more ? std::max(g->Height(), before + avail - g->Top() + 1)
                                                          : std::max(g->Height(), before + used - g->Top());
            if ((first || g->Top() + h > before) && g->VisibleNow(ctx)) {
                g->PrintPart(ctx, Left(), y - before, h, y, y + avail, more);
                if (!more)
                    used = std::max(used, std::min(avail, g->Top() + h - before));
            }
        }
        y += used;
        st.contBand = more;
        st.contOffsets = more ? nextOffsets : std::vector<int>{};
        st.contPrinted = more ? before + avail : 0;
        return !more;
    }

    // The page's number within its document and its tray: the first page's tray for the first
    // page of the report, or of each document when the report switches by relative page.
    void SetRelativePage(int n)
    {
        st.relPage = n;
        ctx.page->relativePageNo = n;
        const bool erste = report->Bool(QStringLiteral("BinSwitchingUseAbsolutPageNo")) ? ctx.pageNo == 1 : n == 1;
        ctx.page->binName = report->Str(erste ? QStringLiteral("PrinterSetup.BinName") : QStringLiteral("PrinterSetup.BinNameFollowing"));
    }

    TMicron PageTop() const { return topAfterHeader; }
    TMicron topAfterHeader = 0;

    void StartPage(TReportPage& page)
    {
        ctx.page = &page;
        mgr.printingPage = ctx.pageNo;
        page.absolutePageNo = ctx.pageNo;
        page.pageCount = ctx.pageCount;
        page.paperWidth = report->PaperWidth();
        page.paperHeight = report->PaperHeight();
        SetRelativePage(st.relPage + 1);
        for (TRPrintable* p : stateful)
            p->PageStart(ctx);
        // Page-start notifications: group new-page settings by expression.
        report->ForEach([&](TRComponent* c) {
            if (!c->Is(TCppCustomNewPageAfterGroup::StaticClass()))
                return;
            auto* band = static_cast<TRPrintable*>(c)->Band();
            TRGroup* g = band ? band->Group() : nullptr;
            if (!g)
                return;
            const QString e = c->Str(QStringLiteral("NewPageExpr"));
            g->SetNewPageOverride(e.isEmpty() || ctx.ExprVisible(e, main) ? 1 : 0);
        });
        TRBand* footer = report->Band(TRFooterBand::StaticClass());
        const TMicron footerH = BandVisible(footer) ? BandHeight(footer, {}) : 0;
        ctx.pageBottom = report->PaperHeight() - MarginNow("Bottom") - footerH;
        ctx.pageRight = report->PaperWidth() - MarginNow("Right");
        y = MarginNow("Top");
        topAfterHeader = y;
        if (TRBand* header = report->Band(TRHeaderBand::StaticClass()); BandVisible(header)) {
            const TMicron h = BandHeight(header, {});
            PrintComponents(header, y, {}, true);
            y += h;
        }
        topAfterHeader = y;
        pageStarted = true;
    }

    void EndPage()
    {
        if (TRBand* footer = report->Band(TRFooterBand::StaticClass()); BandVisible(footer))
            PrintComponents(footer, ctx.pageBottom, {}, true);
        pageStarted = false;
    }

    // ---------------------------------------------------------------- the record loop

    // Runs until the page is full or the report ends; true when the page ended the report.
    bool RunPage()
    {
        for (int guard = 0;; ++guard) {
            switch (st.stage) {
            case stStart: {
                // A report over an empty pipeline that skips when empty prints none of its bands.
                if (main && main->SkipsNow()) {
                    st.stage = stDone;
                    break;
                }
                if (!PrintBand(report->Band(TRTitleBand::StaticClass())))
                    return false;
                st.stage = HasRecord() ? stHeaders : stSummary;
                st.level = 0;
                break;
            }
            case stHeaders: {
                if (st.level >= int(groups.size())) {
                    st.stage = stDetail;
                    break;
                }
                TRGroup* g = groups[size_t(st.level)];
                if (g->NewPage() && st.groupSeen && y > PageTop()) {
                    // A new group starts on a page of its own.
                    st.groupSeen = false;
                    return false;
                }
                // A group that starts a page starts a document of its own.
                if (g->Bool(QStringLiteral("ResetPageNo")) && y == PageTop() && st.relPage != 1)
                    SetRelativePage(1);
                if (!PrintBand(g->HeaderBand()))
                    return false;
                st.groupSeen = true;
                ++st.level;
                break;
            }
            case stDetail: {
                bool forced = false;
                if (!PrintDetail(forced))
                    return false;
                // Which groups break after this record (looked up while still on it).
                st.breakLevel = int(groups.size());
                if (main) {
                    QStringList now;
                    for (int i = 0; i < int(groups.size()); ++i)
                        now << BreakValue(i);
                    const int b = main->Bookmark();
                    main->Next();
                    if (main->Eof())
                        st.breakLevel = 0;
                    else
                        for (int i = 0; i < int(groups.size()); ++i)
                            if (BreakValue(i) != now[i]) {
                                st.breakLevel = i;
                                break;
                            }
                    main->GotoBookmark(b);
                } else
                    st.breakLevel = 0;
                st.stage = stFooters;
                st.level = int(groups.size()) - 1;
                if (forced)
                    return false;
                break;
            }
            case stFooters: {
                if (st.level < st.breakLevel) {
                    st.stage = stAdvance;
                    break;
                }
                if (!PrintBand(groups[size_t(st.level)]->FooterBand()))
                    return false;
                --st.level;
                break;
            }
            case stAdvance: {
                // Calculated fields and sub-page counts restart with their group.
                for (int lvl = st.breakLevel; lvl < int(groups.size()); ++lvl) {
                    const QString name = groups[size_t(lvl)]->Name();
                    for (TCppDBCalc* c : calcs)
                        if (c->Str(QStringLiteral("ResetGroup")).compare(name, Qt::CaseInsensitive) == 0)
                            c->Reset();
                    for (TCppSubtotal* s : subtotals)
                        if (!s->AtFirstLine() && s->Str(QStringLiteral("ResetGroup")).compare(name, Qt::CaseInsensitive) == 0)
                            s->GroupBreak();
                }
                if (main)
                    main->Next();
                ++st.records;
                if (HasRecord()) {
                    st.stage = stHeaders;
                    st.level = st.breakLevel;
                } else
                    st.stage = stSummary;
                break;
            }
            case stSummary: {
                if (!PrintBand(report->Band(TRSummaryBand::StaticClass())))
                    return false;
                st.stage = stDone;
                break;
            }
            case stDone:
                if (Ends(st))
                    return true;
                // A sub-report's end: what follows starts on the next page.
                st.enterSection = !st.sectionQueue.empty();
                st.leaveSection = !st.enterSection && st.section >= 0;
                return false;
            }
            // A band's sub-reports start on the next page.
            if (st.enterSection)
                return false;
            if (options.cancelled && guard % 64 == 0 && options.cancelled())
                throw std::runtime_error("Der Druck wurde abgebrochen.");
        }
    }

    bool PrintDetail(bool& forced)
    {
        TRBand* b = report->Band(TRDetailBand::StaticClass());
        if (st.contBand) {
            if (!PrintSplitPart(b))
                return false;
            QueueSections(b);
            return CheckSubtotals(b, forced);
        }
        if (!BandVisible(b)) {
            for (TCppDBCalc* c : calcs)
                c->Accumulate(ctx);
            return true;
        }
        std::vector<const TRComponent*> shown;
        std::vector<TCppSubtotal*> carries;
        for (const auto& c : b->Children())
            if (c->Is(TCppSubtotal::StaticClass()) && static_cast<TCppSubtotal*>(c.get())->AtFirstLine())
                carries.push_back(static_cast<TCppSubtotal*>(c.get()));
        for (TCppSubtotal* s : carries)
            if (s->fDrawUebertrag == ctx.pageNo && s->VisibleNow(ctx))
                shown.push_back(s);
        const TMicron h = BandHeight(b, shown);
        if (y + h > ctx.pageBottom && y > PageTop())
            return false;
        if (b->Bool(QStringLiteral("NewPage")) && y > PageTop())
            return false;
        const TMicron top = y;
        ctx.printPosition = top;
        // The carry-over shows the sums before this record.
        for (TCppSubtotal* s : carries)
            if (std::find(shown.begin(), shown.end(), s) != shown.end()) {
                s->Print(ctx, Left(), top - Shift(b, s, shown));
                s->fDrawUebertrag = -1;
                s->fLastBookmark = main ? main->GetInstanceUID() : 0;
            }
        for (TCppDBCalc* c : calcs)
            c->Accumulate(ctx);
        if (y + h > ctx.pageBottom && b->Dynamic()) {
            if (!PrintSplitPart(b))
                return false;
        } else {
            PrintComponents(b, top, shown, true);
            y += h;
        }
        QueueSections(b);
        return CheckSubtotals(b, forced);
    }

    // After a record's detail band: the subtotal that ends the page once the position passes
    // its limit inside a group that goes on.
    bool CheckSubtotals(TRBand* b, bool& forced)
    {
        std::vector<TCppSubtotal*> subs;
        for (const auto& c : b->Children())
            if (c->Is(TCppSubtotal::StaticClass()) && !static_cast<TCppSubtotal*>(c.get())->AtFirstLine())
                subs.push_back(static_cast<TCppSubtotal*>(c.get()));
        for (TCppSubtotal* s : subs) {
            TCppSubtotal* partner = s->Partner();
            if (!s->VisibleNow(ctx) || (partner && partner->fDrawUebertrag != -1))
                continue;
            double limit = s->Real(QStringLiteral("MaxTop2")) != 0 && ctx.pageNo != 1 ? s->Real(QStringLiteral("MaxTop2"))
                                                                                        : s->Real(QStringLiteral("MaxTop"));
            if (limit == 0)
                continue;
            const double pos = MicronToUnit(s, y);
            if (main) {
                double nh = 0, extra = 0;
                main->GetNextHeight(nh, extra);
                limit -= nh + extra;
            }
            if (pos <= limit || (partner && main && main->GetInstanceUID() == partner->fLastBookmark))
                continue;
            if (!main)
                continue;
            // Only inside a group that goes on with the next record.
            const QString now = groups.empty() ? QString() : BreakValue(int(groups.size()) - 1);
            const int bm = main->Bookmark();
            main->Next();
            const bool hasNext = !main->Eof();
            const QString next = hasNext && !groups.empty() ? BreakValue(int(groups.size()) - 1) : QString();
            main->GotoBookmark(bm);
            if (!hasNext || next != now)
                continue;
            s->Print(ctx, Left(), y - s->Top());
            y += s->Height();
            s->rePrint = true;
            s->RecordForcedBreak(ctx.pageNo);
            if (partner)
                partner->fDrawUebertrag = ctx.pageNo + 1;
            forced = true;
        }
        return true;
    }

    // Generates the page whose state is current. false for a page that is not one: the report
    // ended right after its last sub-report without printing anything more, or nothing at all
    // printed on it before a sub-report takes over or ends (a band that only holds sub-reports).
    bool GeneratePage(TReportPage& page, bool& last)
    {
        if (options.cancelled && options.cancelled())
            throw std::runtime_error("Der Druck wurde abgebrochen.");
        const bool resumed = st.leaveSection;
        if (st.leaveSection)
            LeaveSection();
        if (st.enterSection)
            EnterSection();
        StartPage(page);
        const size_t started = page.commands.size();
        last = RunPage();
        const bool nothing = (resumed && last && page.commands.size() == started)
                             || (!last && page.commands.empty() && (st.enterSection || st.leaveSection));
        EndPage();
        return !nothing;
    }
};

TReportEngine::TReportEngine(TPipelineMgr& mgr) : d(std::make_unique<TImpl>(mgr)) {}
TReportEngine::~TReportEngine() = default;

namespace {
constexpr int kMaxPages = 100000;

// A system variable of the report shows its page total.
bool ZeigtSeitenanzahl(TMkReport& report)
{
    bool ja = false;
    report.ForEach([&](TRComponent* c) {
        ja = ja || (c->Is(TRSystemVariable::StaticClass()) && static_cast<TRSystemVariable*>(c)->ShowsPageTotal());
    });
    return ja;
}

// The pages of a run of one pass until its page total is known: each page encoded into a
// temporary file (in memory when none can be made), so a long list does not fill the memory.
class TPageSpool {
public:
    TPageSpool()
    {
        if (!fFile.open())
            fMemory.open(QIODevice::ReadWrite);
    }
    bool Add(const TReportPage& page)
    {
        QDataStream out(io());
        out.setVersion(QDataStream::Qt_6_0);
        QList<quint32> offen;
        for (size_t i = 0; i < page.commands.size(); ++i)
            if (page.commands[i].pageTotalPending)
                offen << quint32(i);
        out << qCompress(EncodePage(page)) << offen;
        return out.status() == QDataStream::Ok;
    }
    void Rewind() { io()->seek(0); }
    // The next page with the total filled in; false at the end or on a damaged spool.
    bool Next(TReportPage& page, int total)
    {
        QIODevice* d = io();
        if (d->atEnd())
            return false;
        QDataStream in(d);
        in.setVersion(QDataStream::Qt_6_0);
        QByteArray bytes;
        QList<quint32> offen;
        in >> bytes >> offen;
        if (in.status() != QDataStream::Ok || !DecodePage(qUncompress(bytes), page)) {
            fError = QStringLiteral("Die zwischengespeicherten Seiten des Berichts sind nicht lesbar.");
            return false;
        }
        page.pageCount = total;
        for (quint32 i : offen) {
            if (i >= page.commands.size())
                continue;
            QString& t = page.commands[i].text;
            if (t.endsWith(QLatin1Char('?')))
                t = t.left(t.size() - 1) + QString::number(total);
        }
        return true;
    }
    QString Error() const { return fError; }

private:
    QIODevice* io() { return fFile.isOpen() ? static_cast<QIODevice*>(&fFile) : &fMemory; }
    QTemporaryFile fFile;
    QBuffer fMemory;
    QString fError;
};
}

namespace {
struct TPrintingPageReset {
    TPipelineMgr& mgr;
    ~TPrintingPageReset() { mgr.printingPage = 0; }
};
// Marks the report, and the reports of its sub-reports, as printing while pages are generated.
struct TPrintingMark {
    std::vector<TMkReport*> reports;
    explicit TPrintingMark(TMkReport* r)
    {
        if (r)
            r->ForEach([&](TRComponent* c) {
                if (c->Is(TMkReport::StaticClass()))
                    reports.push_back(static_cast<TMkReport*>(c));
            });
        for (TMkReport* x : reports)
            x->BeginPrinting();
    }
    ~TPrintingMark()
    {
        for (TMkReport* x : reports)
            x->EndPrinting();
    }
    TPrintingMark(const TPrintingMark&) = delete;
    TPrintingMark& operator=(const TPrintingMark&) = delete;
};
} // namespace

TPrintResult TReportEngine::Print(TReportDevice& device, const TPrintOptions& options)
{
    TPrintingPageReset reset{d->mgr};
    TPrintResult res;
    d->options = options;
    d->Collect();
    if (!d->report) {
        res.error = QStringLiteral("Das Formular enthält keinen Bericht.");
        return res;
    }
    d->mirror = false;
    d->report->ForEach([&](TRComponent* c) {
        d->mirror |= c->Is(TCppBorderXChange::StaticClass());
        // A grid collapsed in the designer prints expanded.
        if (c->Is(TCppBGGrid::StaticClass()) && c->Bool(QStringLiteral("Collapsed")))
            c->SetProp(QStringLiteral("Collapsed"), false);
    });
    const TPrintingMark mark(d->report);
    try {
        int total = 0;
        if (d->report->TwoPass()) {
            d->InitRun(false);
            for (bool last = false; !last;) {
                TReportPage page;
                d->ctx.pageNo = ++total;
                if (options.progress)
                    options.progress(total, 1);
                if (!d->GeneratePage(page, last))
                    --total;
                if (total > kMaxPages)
                    throw std::runtime_error("Der Bericht erzeugt zu viele Seiten.");
            }
        }
        d->InitRun(true);
        d->ctx.pageCount = total;
        if (!device.Start(options.documentName)) {
            res.error = device.Error();
            return res;
        }
        const auto ausgeben = [&](const TReportPage& page) {
            if (device.Page(page))
                return true;
            device.Abort();
            res.error = device.Error().isEmpty() ? QStringLiteral("Die Ausgabe ist fehlgeschlagen.") : device.Error();
            return false;
        };
        // One pass over a report that prints its page total: the pages wait in a spool until
        // the last one is made, then go out with the total in place of its "?".
        std::unique_ptr<TPageSpool> spool;
        if (!d->report->TwoPass() && ZeigtSeitenanzahl(*d->report))
            spool = std::make_unique<TPageSpool>();
        int n = 0;
        for (bool last = false; !last;) {
            TReportPage page;
            d->ctx.pageNo = ++n;
            if (options.progress)
                options.progress(n, 2);
            if (!d->GeneratePage(page, last)) {
                --n;
                if (last)
                    break;
                continue;
            }
            if (n > kMaxPages)
                throw std::runtime_error("Der Bericht erzeugt zu viele Seiten.");
            if (!options.pages.isEmpty() && !options.pages.contains(n))
                continue;
            if (spool) {
                if (!spool->Add(page)) {
                    device.Abort();
                    res.error = QStringLiteral("Die Seiten des Berichts können nicht zwischengespeichert werden.");
                    return res;
                }
            } else if (!ausgeben(page)) {
                return res;
            }
        }
        if (spool) {
            TReportPage page;
            for (spool->Rewind(); spool->Next(page, n);)
                if (!ausgeben(page))
                    return res;
            if (!spool->Error().isEmpty()) {
                device.Abort();
                res.error = spool->Error();
                return res;
            }
        }
        res.pageCount = n;
        if (!device.Finish()) {
            res.error = device.Error().isEmpty() ? QStringLiteral("Die Ausgabe ist fehlgeschlagen.") : device.Error();
            return res;
        }
        res.ok = true;
    } catch (const std::exception& e) {
        device.Abort();
        res.error = QString::fromUtf8(e.what());
    }
    return res;
}

bool TReportEngine::Prepare(const TPrintOptions& options, QString* error)
{
    TPrintingPageReset reset{d->mgr};
    d->options = options;
    d->Collect();
    d->checkpoints.clear();
    ClearCache();
    d->peakBytes = 0;
    d->prepared = false;
    if (!d->report) {
        if (error)
            *error = QStringLiteral("Das Formular enthält keinen Bericht.");
        return false;
    }
    d->mirror = false;
    d->report->ForEach([&](TRComponent* c) {
        d->mirror |= c->Is(TCppBorderXChange::StaticClass());
        // A grid collapsed in the designer prints expanded.
        if (c->Is(TCppBGGrid::StaticClass()) && c->Bool(QStringLiteral("Collapsed")))
            c->SetProp(QStringLiteral("Collapsed"), false);
    });
    const TPrintingMark mark(d->report);
    try {
        d->InitRun(false);
        int n = 0;
        for (bool last = false; !last;) {
            d->checkpoints.push_back(d->Snapshot());
            TReportPage page;
            d->ctx.pageNo = ++n;
            if (!d->GeneratePage(page, last)) {
                d->checkpoints.pop_back();
                --n;
            }
            if (n > kMaxPages)
                throw std::runtime_error("Der Bericht erzeugt zu viele Seiten.");
        }
        d->pageCount = n;
        // The states of pass one hold the sub-page lists of the whole report.
        d->prepared = true;
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

int TReportEngine::PageCount() const { return d->prepared ? d->pageCount : 0; }

const TReportPage* TReportEngine::GetPage(int pageNo)
{
    if (!d->prepared || pageNo < 1 || pageNo > d->pageCount)
        return nullptr;
    for (auto it = d->cache.begin(); it != d->cache.end(); ++it)
        if (it->first == pageNo) {
            if (it != d->cache.begin()) {
                auto entry = std::move(*it);
                d->cache.erase(it);
                d->cache.push_front(std::move(entry));
            }
            return &d->cache.front().second;
        }
    TPrintingPageReset reset{d->mgr};
    const TPrintingMark mark(d->report);
    try {
        d->Restore(d->checkpoints[size_t(pageNo - 1)]);
        d->ctx.pageNo = pageNo;
        d->ctx.pageCount = d->pageCount;
        TReportPage page;
        bool last = false;
        d->GeneratePage(page, last);
        d->cacheBytes += page.ByteSize();
        d->cache.emplace_front(pageNo, std::move(page));
        while (d->cache.size() > std::max<size_t>(fCacheLimit, 1)) {
            d->cacheBytes -= d->cache.back().second.ByteSize();
            d->cache.pop_back();
        }
        d->peakBytes = std::max(d->peakBytes, d->cacheBytes);
        return &d->cache.front().second;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void TReportEngine::ClearCache()
{
    d->cache.clear();
    d->cacheBytes = 0;
}

size_t TReportEngine::CachedBytes() const { return d->cacheBytes; }
size_t TReportEngine::PeakCachedBytes() const { return d->peakBytes; }

size_t TReportEngine::StateBytes() const
{
    size_t n = 0;
    for (const auto& c : d->checkpoints)
        n += sizeof(c) + size_t(c.comps.size());
    return n;
}
