// The cross-table region: one cell per column record, for every row record of its band, with
// row and column sums, subtotals and carry-overs, printed over several horizontal passes.
#include "report/ReportEngine.h"
#include "report/ReportModel.h"

namespace {
using K = TPropKind;
TPropDef CP(const char* name, K kind, QVariant def = {}) { return TPropDef{QString::fromLatin1(name), kind, std::move(def)}; }

// Column sums of the special columns sit before the data positions.
constexpr int kCarryCol = 0, kTotalCol = 1, kFirstDataCol = 2;

// Peeks one record ahead: it notes the bookmark, steps forward, asks Eof and goes back, so the
// caller finds the pipeline where it left it. Without a pipeline the one printed row counts as the
// last.
bool IsLastRow(TDataPipeline* rows)
{
    if (!rows)
        return true;
    const int b = rows->Bookmark();
    rows->Next();
    const bool last = rows->Eof();
    rows->GotoBookmark(b);
    return last;
}

// The pointers stay owned by the region and keep the order of its children. That position is the
// index i into texts, row sums and column sums, so it must not change while a table prints.
std::vector<const TRPrintable*> Cells(const TRComponent& region)
{
    std::vector<const TRPrintable*> out;
    for (const auto& c : region.Children())
        if (c->Is(TRPrintable::StaticClass()))
            out.push_back(static_cast<const TRPrintable*>(c.get()));
    return out;
}
} // namespace

QK_REPORT_CLASS_V(TCppRegionCT, TCppRegion, (std::vector<TPropDef>{CP("MasterDataPipeline", K::Reference),
    CP("MainCT", K::Boolean, true), CP("SummeXDrucken", K::Boolean), CP("SummeYDrucken", K::Boolean),
    CP("ZwischensummeXDrucken", K::Boolean), CP("ZwischensummeYDrucken", K::Boolean),
    CP("UebertragXDrucken", K::Boolean), CP("UebertragYDrucken", K::Boolean), CP("Optionen", K::Extended),
    CP("LabelFieldX", K::String), CP("LabelFieldY", K::String)}))

TCppRegionCT::TCppRegionCT() : TCppRegion(StaticClass()) {}

// Has to run before a table or a further pass starts at its first row: Env takes fLastSumme == 0
// as the sign of the first row, and old column sums would otherwise run on into the new ones.
void TCppRegionCT::Init()
{
    fVertData.clear();
    fLastSumme = 0;
    fNextTimeOutOfSpace = false;
    fNextTimeUebertrag = false;
}

namespace {
// Built afresh by HeightNow and by Print, because it depends on the current row and on the print
// position.
struct TCtEnv {
    TDataPipeline* rows = nullptr;
    TDataPipeline* cols = nullptr;
    bool firstRow = false, lastRow = false, subtotalRowDue = false;
};

TCtEnv Env(const TCppRegionCT& r, TPrintContext& ctx)
{
    TCtEnv e;
    TRComponent* m = r.RefTarget(QStringLiteral("MasterDataPipeline"));
    // Without a usable MasterDataPipeline the rows come from the report's own pipeline.
    e.rows = m && m->Is(TDataPipeline::StaticClass()) ? static_cast<TDataPipeline*>(m) : (ctx.report ? ctx.report->DataPipeline() : nullptr);
    TRComponent* c = r.RefTarget(QStringLiteral("DataPipeline"));
    // The columns have no such fallback: null leaves the table without data columns.
    e.cols = c && c->Is(TDataPipeline::StaticClass()) ? static_cast<TDataPipeline*>(c) : nullptr;
    e.firstRow = r.fLastSumme == 0;
    e.lastRow = IsLastRow(e.rows);
    // Asks whether three more rows would reach the page bottom. With Top 0, Height 5000 and
    // pageBottom 280000 it becomes true at printPosition 265000. On the last row it stays false,
    // since the total row belongs there.
    e.subtotalRowDue = r.Bool(QStringLiteral("ZwischensummeYDrucken")) && !e.lastRow
        && ctx.printPosition + r.Top() + 3 * r.Height() >= ctx.pageBottom;
    return e;
}
} // namespace

// Counts the rows this band needs: one data row, one more for labels or carry-over, one more for a
// total or subtotal. A table with a single record, MainCT and SummeYDrucken set takes three
// heights, being first and last row at once.
TMicron TCppRegionCT::HeightNow(TPrintContext& ctx) const
{
    // A region marked out of space moves its band to the next page.
    if (fNextTimeOutOfSpace)
        return 300000;
    const TCtEnv e = Env(*this, ctx);
    const TMicron h = Height();
    int rows = 1;
    if (e.firstRow && Bool(QStringLiteral("MainCT")))
        ++rows;
    else if (fNextTimeUebertrag && Bool(QStringLiteral("UebertragYDrucken")))
        ++rows;
    if ((e.lastRow && Bool(QStringLiteral("SummeYDrucken"))) || e.subtotalRowDue)
        ++rows;
    return rows * h;
}

// Draws one row record, walking the column pipeline once for each printed row of the band.
// Although const, it advances the table: it adds to fVertData, counts fLastSumme up and sets the
// flags for the next call. Calling it twice for one record therefore counts that record twice in
// the column sums.
void TCppRegionCT::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    TCppRegionCTMgr& mgr = TCppRegionCTMgr::Instance();
    // Nothing is drawn or counted here, so the same record can be printed in full once Init or
    // RestoreState has cleared the flag.
    if (fNextTimeOutOfSpace)
        return;
    // The manager is shared by all regions, so flags left by an earlier call must not reach this
    // one.
    mgr.istSummeX = mgr.istSummeY = mgr.istZwischensummeX = mgr.istZwischensummeY = false;
    mgr.istUebertragX = mgr.istUebertragY = mgr.istBezeichnungX = mgr.istBezeichnungY = false;
    const TCtEnv e = Env(*this, ctx);
    const bool mainCT = Bool(QStringLiteral("MainCT"));
    const auto cells = Cells(*this);
    const size_t n = cells.size();
    const TMicron colW = Width(), rowH = Height();
    const TMicron right = ctx.pageRight;

    // Rows of this band: -1 label or carry-over row, 0 data row, 1 total or subtotal row.
    int firstIdx = 0, lastIdx = 0;
    bool labelRow = false, carryRow = false, totalRow = false;
    bool markOutOfSpace = false;
    // The column subtotal row belongs to the column totals: without them there is none.
    if (Bool(QStringLiteral("SummeYDrucken")) && e.lastRow) {
        lastIdx = 1;
        totalRow = true;
    } else if (Bool(QStringLiteral("SummeYDrucken")) && e.subtotalRowDue) {
        lastIdx = 1;
        // After a subtotal row the page is finished: the flag makes the next call ask for a new
        // page and the next printed row start with a carry-over.
        markOutOfSpace = true;
    }
    if (e.firstRow && mainCT) {
        firstIdx = -1;
        labelRow = true;
    } else if (Bool(QStringLiteral("UebertragYDrucken")) && fNextTimeUebertrag) {
        firstIdx = -1;
        carryRow = true;
    }
    // Must come after the carryRow test above, which still needs the value left by the previous
    // row.
    fNextTimeUebertrag = markOutOfSpace;

    // Gives the sums of one column, growing the table on demand: index 4 on an empty table creates
    // five columns of n zeros. A later call that grows fVertData invalidates references returned
    // before.
    auto vert = [&](int col) -> std::vector<TDezimal>& {
        if (int(fVertData.size()) <= col)
            fVertData.resize(size_t(col + 1), std::vector<TDezimal>(n));
        fVertData[size_t(col)].resize(n);
        return fVertData[size_t(col)];
    };
    const int row = fLastSumme;
    std::vector<TDezimal> rowSums(n);
    // The manager already holds this row of the current pass. Row 0 passes at first because
    // fLastSummeAdded starts at -1; printing row 0 again finds 0 and adds nothing.
    const bool taken = row <= mgr.fLastSummeAdded;

    // Draws all cells of one column at the given corner; cell positions are relative to it. The
    // texts vector needs n entries.
    auto drawTexts = [&](TMicron cx, TMicron cy, const std::vector<QString>& texts) {
        for (size_t i = 0; i < n; ++i) {
            TDrawCommand d;
            d.kind = TDrawKind::Text;
            d.left = cx + cells[i]->Left();
            d.top = cy + cells[i]->Top();
            d.width = cells[i]->Width();
            d.height = cells[i]->Height();
            d.text = texts[i];
            TDrawFont f;
            f.name = cells[i]->Str(QStringLiteral("Font.Name"));
            f.size = cells[i]->Int(QStringLiteral("Font.Size"));
            f.bold = cells[i]->Prop(QStringLiteral("Font.Style")).toStringList().contains(QLatin1String("fsBold"));
            d.font = f;
            const QString a = cells[i]->Str(QStringLiteral("Alignment"));
            d.align = a == QLatin1String("taRightJustify") ? TDrawAlign::Right : a == QLatin1String("taCenter") ? TDrawAlign::Center : TDrawAlign::Left;
            ctx.Emit(std::move(d));
        }
    };
    auto sumTexts = [&](const std::vector<TDezimal>& v) {
        std::vector<QString> t(n);
        for (size_t i = 0; i < n; ++i)
            t[i] = FormatNumber(i < v.size() ? v[i].ToDouble() : 0.0, QStringLiteral("#,##0.00"));
        return t;
    };
    // Labels go into the first cell and leave the others empty.
    auto oneText = [&](const QString& s) {
        std::vector<QString> t(n);
        if (n)
            t[0] = s;
        return t;
    };

    // A column of row sums (carry-over, subtotal or total): the row's sums, summed down the
    // column for the sum row, which shows that column sum.
    auto sumColumn = [&](int col, TMicron cx, TMicron ry, bool sumRow) {
        if (sumRow) {
            drawTexts(cx, ry, sumTexts(vert(col)));
            return;
        }
        // A data row is shown and then added to the column. The sum row above returns early, so
        // row sums of 5 and 7 show 12 there without the 12 being added again.
        drawTexts(cx, ry, sumTexts(rowSums));
        auto& v = vert(col);
        for (size_t i = 0; i < n; ++i)
            v[i] += rowSums[i];
    };
    auto rowSumColumn = [&](TMicron cx, TMicron ry, bool sumRow) { sumColumn(kTotalCol, cx, ry, sumRow); };

    // The order matters: the carry-over row reads the column sums before this record is added, the
    // sum row reads them afterwards.
    for (int idx = firstIdx; idx <= lastIdx; ++idx) {
        // With a row at index -1 the data row moves down by one height; without it the data row
        // starts at the top.
        const TMicron ry = y + Top() + (idx - firstIdx) * rowH;
        const bool isLabel = idx == -1 && labelRow;
        const bool isCarry = idx == -1 && carryRow;
        const bool isSumRow = idx == 1;
        mgr.istBezeichnungY = isLabel;
        mgr.istUebertragY = isCarry;
        mgr.istSummeY = isSumRow && totalRow;
        mgr.istZwischensummeY = isSumRow && !totalRow;
        if (idx == 0)
            rowSums.assign(n, TDezimal());
        // Row sums continue from the earlier passes. If row 2 reached 30 there and adds 12 here,
        // its total column shows 42.
        if (mainCT && idx == 0 && row < int(mgr.fStartSummen.size()))
            for (size_t i = 0; i < n && i < mgr.fStartSummen[size_t(row)].size(); ++i)
                rowSums[i] += mgr.fStartSummen[size_t(row)][i];
        // Each printed row walks the same columns, so the count restarts for each and is not
        // multiplied by the number of rows.
        if (mainCT)
            mgr.letzteAnzahlX = 0;
        TMicron cx = x + Left();
        // Label column on the first pass; carry-over column of the earlier passes after it.
        if (mgr.SeitenNummer == 1) {
            if (mainCT && idx == 0 && e.rows) {
                mgr.istBezeichnungX = true;
                drawTexts(cx, ry, oneText(e.rows->GetFieldAsString(Str(QStringLiteral("LabelFieldY")))));
                mgr.istBezeichnungX = false;
            }
            // Every table keeps the label column free, so the columns of the tables align.
            cx += colW;
        } else if (Bool(QStringLiteral("UebertragXDrucken"))) {
            // Has to be drawn before the data columns: at this point rowSums holds just the start
            // sums, which are the amount carried over.
            if (mainCT && !isLabel && !isCarry) {
                mgr.istUebertragX = true;
                sumColumn(kCarryCol, cx, ry, isSumRow);
                mgr.istUebertragX = false;
            }
            // The space is taken in label and carry-over rows too, which keeps their columns in
            // line with the data row.
            cx += colW;
        }
        // Data columns of this pass.
        bool lastColumn = false;
        int pos = 0;
        if (e.cols) {
            // The first column of this pass: by the remembered bookmark, or by skipping the
            // columns of the earlier passes (and remembering where that led).
            if (mgr.Optimized && mgr.fOptimizedBmk >= 0)
                e.cols->GotoBookmark(mgr.fOptimizedBmk);
            else {
                // With XOffset 6 the pass begins at the seventh column record.
                e.cols->First();
                for (int s = 0; s < mgr.XOffset && !e.cols->Eof(); ++s)
                    e.cols->Next();
                if (mgr.Optimized)
                    mgr.fOptimizedBmk = e.cols->Bookmark();
            }
        }
        // The width is checked after a column has been drawn, so a pass prints at least one column
        // if one is left, however narrow the page.
        while (e.cols && !e.cols->Eof() && !lastColumn) {
            if (isLabel) {
                drawTexts(cx, ry, oneText(e.cols->GetFieldAsString(Str(QStringLiteral("LabelFieldX")))));
            } else if (isSumRow || isCarry) {
                // pos starts at 0 in each pass, so these sums belong to the columns of the current
                // pass.
                drawTexts(cx, ry, sumTexts(vert(kFirstDataCol + pos)));
            } else {
                std::vector<QString> texts(n);
                std::vector<TDezimal> values(n);
                for (size_t i = 0; i < n; ++i) {
                    // The cell has to be read while e.cols stands on this column, before the Next
                    // below.
                    texts[i] = cells[i]->TextNow(ctx);
                    // Sums are built from the printed text, so they agree with the rounded figures
                    // on paper: 0.334 shown twice as 0.33 gives 0.66. Text that is no number adds
                    // nothing.
                    double wert = 0;
                    if (ParseCellNumber(texts[i], wert, ctx.NumberFormat()))
                        values[i] = TDezimal::AusDouble(wert);
                }
                drawTexts(cx, ry, texts);
                auto& vc = vert(kFirstDataCol + pos);
                for (size_t i = 0; i < n; ++i) {
                    vc[i] += values[i];
                    rowSums[i] += values[i];
                }
                // Column sums and row sums grow on each call, the manager's sums just once per row
                // and pass.
                if (mainCT && !taken)
                    mgr.AddSumme(row, values);
            }
            if (mainCT)
                ++mgr.letzteAnzahlX;
            ++pos;
            cx += colW;
            e.cols->Next();
            const TMicron need = Bool(QStringLiteral("ZwischensummeYDrucken")) ? 2 * colW : colW;
            if (right < cx + need)
                lastColumn = true;
        }
        const bool exhausted = !e.cols || e.cols->Eof();
        if (exhausted) {
            // -1 replaces the column count and tells NextPage that no further pass is needed.
            if (mainCT)
                mgr.letzteAnzahlX = -1;
            if (Bool(QStringLiteral("SummeXDrucken"))) {
                mgr.istSummeX = true;
                // The carry-over row shows the total column's sum of the pages before.
                if (mainCT && !isLabel && cx + colW <= right + 1)
                    rowSumColumn(cx, ry, isSumRow || isCarry);
                mgr.istSummeX = false;
            }
        } else if (Bool(QStringLiteral("ZwischensummeXDrucken")) && !isLabel && !isCarry) {
            // rowSums includes the start sums, so this column shows the row's sum up to and
            // including this pass.
            mgr.istZwischensummeX = true;
            rowSumColumn(cx, ry, isSumRow);
            mgr.istZwischensummeX = false;
        }
    }
    // Set after all columns are through, because taken was fixed at the start and must hold for
    // the whole row.
    if (mainCT && !taken)
        mgr.fLastSummeAdded = row;
    ++fLastSumme;
    fNextTimeOutOfSpace = markOutOfSpace;
}

// RestoreState reads the fields back in exactly this order. A sum's 128-bit raw value goes out as
// a signed upper and an unsigned lower half.
void TCppRegionCT::SaveState(QDataStream& out) const
{
    out << qint32(fVertData.size());
    for (const auto& v : fVertData) {
        out << qint32(v.size());
        for (const TDezimal& d : v)
            out << qint64(d.Roh() >> 64) << quint64(uint64_t(d.Roh()));
    }
    out << qint32(fLastSumme) << fNextTimeOutOfSpace << fNextTimeUebertrag;
}

void TCppRegionCT::RestoreState(QDataStream& in)
{
    qint32 n = 0;
    in >> n;
    // A negative count from the stream is taken as empty.
    fVertData.assign(size_t(std::max(0, n)), {});
    for (auto& v : fVertData) {
        qint32 m = 0;
        in >> m;
        v.assign(size_t(std::max(0, m)), TDezimal());
        for (TDezimal& d : v) {
            qint64 hoch = 0;
            quint64 tief = 0;
            in >> hoch >> tief;
            // The lower half must be unsigned: a signed one would spread its top bit over the
            // upper half. Raw -1 comes back from upper -1 and lower 2^64-1.
            d = TDezimal::AusRoh((__int128(hoch) << 64) | __int128(tief));
        }
    }
    qint32 last = 0;
    in >> last >> fNextTimeOutOfSpace >> fNextTimeUebertrag;
    fLastSumme = last;
    // The saved value is read to keep the stream in step, then dropped, so the region prints
    // again. The carry-over flag is kept, so that row appears on the new page.
    fNextTimeOutOfSpace = false;
}

// One manager serves the whole process, without locking. The second static runs Reset once, on the
// first call.
TCppRegionCTMgr& TCppRegionCTMgr::Instance()
{
    static TCppRegionCTMgr mgr;
    static bool reset = (mgr.Reset(), true);
    (void)reset;
    return mgr;
}

// Needed before each new table; otherwise its rows would add to the sums of the previous one and
// start at a shifted column.
void TCppRegionCTMgr::Reset()
{
    Optimized = false;
    XOffset = 0;
    letzteAnzahlX = -1;
    SeitenNummer = 1;
    fOptimizedBmk = -1;
    fSummen.clear();
    fStartSummen.clear();
    fLastSummeAdded = -1;
}

// Missing rows are filled with zeros: row 3 on an empty table creates rows 0 to 3. row must not be
// negative.
void TCppRegionCTMgr::AddSumme(int row, const std::vector<TDezimal>& sums)
{
    while (int(fSummen.size()) <= row)
        fSummen.emplace_back(sums.size());
    auto& r = fSummen[size_t(row)];
    if (r.size() < sums.size())
        r.resize(sums.size());
    for (size_t i = 0; i < sums.size(); ++i)
        r[i] += sums[i];
}

void TCppRegionCTMgr::SummenToStartSummen()
{
    // A copy, because fSummen goes on collecting: the start sums of the third pass hold the first
    // two passes.
    fStartSummen = fSummen;
}

// Moves on to the next horizontal pass and tells whether there is one. Passes of six columns take
// XOffset from 0 to 6 to 12. The remembered bookmark and the last added row are dropped, as the
// new pass starts at another column and adds each row again. After false, Reset must come before
// another table.
bool TCppRegionCTMgr::NextPage()
{
    XOffset += letzteAnzahlX;
    SummenToStartSummen();
    fOptimizedBmk = -1;
    fLastSummeAdded = -1;
    ++SeitenNummer;
    return letzteAnzahlX != -1;
}

// What counts here are the StaticClass calls, made once however often the function is called; the
// array itself is not used.
void RegisterReportClasses()
{
    static const bool done = [] {
        const TRClassInfo* all[] = {TDataPipeline::StaticClass(), TObjectPipeline::StaticClass(), TMkPipeline::StaticClass(),
            TObjectListPipeline::StaticClass(), TPrintSystemPipeline::StaticClass(), TPipelineMgr::StaticClass(),
            TMkReport::StaticClass(), TRTitleBand::StaticClass(), TRHeaderBand::StaticClass(), TRDetailBand::StaticClass(),
            TRFooterBand::StaticClass(), TRSummaryBand::StaticClass(), TRGroupHeaderBand::StaticClass(),
            TRGroupFooterBand::StaticClass(), TRGroup::StaticClass(), TRLabel::StaticClass(), TRSystemVariable::StaticClass(),
            TRLine::StaticClass(), TRShape::StaticClass(), TRImage::StaticClass(), TCppDBText::StaticClass(),
            TCppDBMemo::StaticClass(), TCppDBCalc::StaticClass(), TCppDBImage::StaticClass(), TCppDBRichText::StaticClass(),
            TCppRegion::StaticClass(), TRSubReport::StaticClass(), TCppSubtotal::StaticClass(), TCppBGGrid::StaticClass(), TCppDBURLLabel::StaticClass(),
            TCppDBURLImage::StaticClass(), TCppDBAnchorLabel::StaticClass(), TCppDBEditableRichText::StaticClass(),
            TCppBorderXChange::StaticClass(), TCppCustomNewPageAfterGroup::StaticClass(), TppQxrMemo::StaticClass(),
            TCppRegionCT::StaticClass()};
        return sizeof(all) > 0;
    }();
    (void)done;
}
