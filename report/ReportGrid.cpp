// The background grid: 13 columns by 3 rows of line segments drawn across its band.
#include "report/ReportEngine.h"
#include "report/ReportModel.h"

#include <QtCore/QDataStream>

#include <limits>

namespace {
using K = TPropKind;
TPropDef GP(const char* name, K kind, QVariant def = {}) { return TPropDef{QString::fromLatin1(name), kind, std::move(def)}; }

// Upper case is a segment that is drawn regardless of VisibleExpr2, lower case one that depends on
// it: 'F' is a fat line, 'f' the same line under the expression's control. Any other character,
// also the blank used for missing data, is invisible.
TCppBGGrid::TSegment SegmentOf(QChar c)
{
    TCppBGGrid::TSegment s;
    s.useVisibleExpr2 = c.isLower();
    switch (c.toUpper().unicode()) {
    case 'X': s.style = TCppBGGrid::ltSinge; break;
    case 'F': s.style = TCppBGGrid::ltFat; break;
    case 'D': s.style = TCppBGGrid::ltDouble; break;
    default: s.style = TCppBGGrid::ltInvisible; s.useVisibleExpr2 = false; break;
    }
    return s;
}

// Reverses SegmentOf. Adding 32 gives the lower-case letter in Latin-1, so 'X' (88) becomes 'x'
// (120). Invisible segments are written as 'O' whatever character they were read from.
QChar CharOf(const TCppBGGrid::TSegment& s)
{
    const char c = s.style == TCppBGGrid::ltSinge ? 'X' : s.style == TCppBGGrid::ltFat ? 'F' : s.style == TCppBGGrid::ltDouble ? 'D' : 'O';
    return s.useVisibleExpr2 && c != 'O' ? QChar::fromLatin1(char(c + 32)) : QChar::fromLatin1(c);
}

// "000.00" with a decimal comma, whatever the locale; a decimal point reads 0.
double ReadWidth(const QString& text, int at)
{
    QString t = text.mid(at, 6).trimmed();
    if (t.contains(QLatin1Char('.')))
        return 0;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

// Gives the fixed six characters that ReadWidth expects, so 12.5 becomes "012,50". The offsets in
// ParseGridData depend on this length.
QString WriteWidth(double v)
{
    QString s = QString::asprintf("%06.2f", v);
    s.replace(QLatin1Char('.'), QLatin1Char(','));
    return s.right(6);
}
} // namespace

// PrintRect_Top is written out without GP because it needs the additional flag; its value is not
// stored but comes from Computed.
QK_REPORT_CLASS_V(TCppBGGrid, TRLine, (std::vector<TPropDef>{GP("BGGridData", K::String), GP("MasterBGGrid", K::Reference),
    GP("VisibleExpr2", K::String), GP("Collapsed", K::Boolean), GP("OrigParentWidth", K::Boolean), GP("OrigWidth2", K::Single),
    GP("Optionen", K::Extended), TPropDef{QStringLiteral("PrintRect_Top"), K::Single, {}, true}, GP("ParentWidth", K::Boolean)}))

TCppBGGrid::TCppBGGrid() : TRLine(StaticClass()) {}

// The text has fixed positions: 3 rows of 14 vertical segments (0 to 41), 4 lines of 13 horizontal
// ones (42 to 93), 12 widths of six characters from 94 and 2 heights from 166, 178 characters in
// all. A shorter text is allowed: missing segments become invisible and missing numbers 0. The
// 13th column and the third row have no stored size, as they take the rest.
void TCppBGGrid::ParseGridData(const QString& text)
{
    auto at = [&](int i) { return i < text.size() ? text[i] : QChar(QLatin1Char(' ')); };
    for (int row = 0; row < 3; ++row)
        for (int pos = 0; pos < 14; ++pos)
            fVert[size_t(row)][size_t(pos)] = SegmentOf(at(row * 14 + pos));
    for (int line = 0; line < 4; ++line)
        for (int col = 0; col < 13; ++col)
            fHoriz[size_t(line)][size_t(col)] = SegmentOf(at(42 + line * 13 + col));
    for (int i = 0; i < 12; ++i)
        fWidths[size_t(i)] = ReadWidth(text, 94 + i * 6);
    for (int i = 0; i < 2; ++i)
        fHeights[size_t(i)] = ReadWidth(text, 166 + i * 6);
}

// Writes the arrays in exactly the order in which ParseGridData reads them. Methods that change
// the arrays must store this text in BGGridData, or the property and the drawn grid differ.
QString TCppBGGrid::GridData() const
{
    QString s;
    for (const auto& row : fVert)
        for (const auto& seg : row)
            s += CharOf(seg);
    for (const auto& line : fHoriz)
        for (const auto& seg : line)
            s += CharOf(seg);
    for (double w : fWidths)
        s += WriteWidth(w);
    for (double h : fHeights)
        s += WriteWidth(h);
    return s;
}

void TCppBGGrid::Loaded()
{
    ParseGridData(Str(QStringLiteral("BGGridData")));
}

// col runs from 1 to 12. A grid with a master grid takes the master's width, and its own fWidths
// are not consulted; a reference to itself or to another class counts as no master.
double TCppBGGrid::ColumnWidth(int col) const
{
    if (TRComponent* m = RefTarget(QStringLiteral("MasterBGGrid")); m && m != this && m->Is(StaticClass()))
        return static_cast<TCppBGGrid*>(m)->ColumnWidth(col);
    return fWidths[size_t(col - 1)];
}

// The width is passed up to the master, because ColumnWidth reads it there; a value stored in the
// follower would have no effect.
void TCppBGGrid::SetColumnWidth(int col, double mm)
{
    if (TRComponent* m = RefTarget(QStringLiteral("MasterBGGrid")); m && m != this && m->Is(StaticClass()))
        return static_cast<TCppBGGrid*>(m)->SetColumnWidth(col, mm);
    fWidths[size_t(col - 1)] = mm;
    SetProp(QStringLiteral("BGGridData"), GridData());
}

// n is 1-based, and the arrays keep their size, so the last regular column falls out. With n = 3,
// the widths at index 4 to 11 take their left neighbour's value and index 3 then copies index 2. A
// follower skips this step because its widths come from the master, but it still moves its own
// lines.
void TCppBGGrid::InsertColumn(int n)
{
    if (!RefTarget(QStringLiteral("MasterBGGrid"))) {
        for (int i = 11; i > n; --i)
            fWidths[size_t(i)] = fWidths[size_t(i - 1)];
        if (n < 12)
            fWidths[size_t(n)] = fWidths[size_t(n - 1)];
    }
    // Column n+1 starts as a copy of column n; the right edge and the rest column keep theirs.
    for (auto& row : fVert)
        for (int p = 12; p > n; --p)
            row[size_t(p)] = row[size_t(p - 1)];
    for (auto& line : fHoriz)
        for (int c = 11; c > n - 1; --c)
            line[size_t(c)] = line[size_t(c - 1)];
    SetProp(QStringLiteral("BGGridData"), GridData());
    FollowColumnChange([n](TCppBGGrid& g) { g.InsertColumn(n); });
}

// The columns right of n move one place left, and the twelfth gets width 0, so the rest column
// grows by the space that is freed. With n = 3, the vertical line at position 3, the column's
// right edge, disappears and position 4 takes its place.
void TCppBGGrid::DeleteColumn(int n)
{
    if (!RefTarget(QStringLiteral("MasterBGGrid"))) {
        for (int i = n - 1; i < 11; ++i)
            fWidths[size_t(i)] = fWidths[size_t(i + 1)];
        fWidths[11] = 0;
    }
    for (auto& row : fVert)
        for (int p = n; p < 12; ++p)
            row[size_t(p)] = row[size_t(p + 1)];
    for (auto& line : fHoriz)
        for (int c = n - 1; c < 11; ++c)
            line[size_t(c)] = line[size_t(c + 1)];
    SetProp(QStringLiteral("BGGridData"), GridData());
    // Each grid that names this one as its master repeats the deletion on its own segments;
    // otherwise its lines would no longer fit the master's columns.
    FollowColumnChange([n](TCppBGGrid& g) { g.DeleteColumn(n); });
}

void TCppBGGrid::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    // No cut: bounds far outside any page, small enough to subtract positions from.
    constexpr TMicron kFar = std::numeric_limits<TMicron>::max() / 4;
    PrintPart(ctx, x, y, Height(), -kFar, kFar, false);
}

void TCppBGGrid::Init()
{
    TRLine::Init();
    // The result of VisibleExpr2 is kept from the first PrintPart on. Clearing it here makes the
    // next print evaluate the expression again.
    fVisible2.reset();
}

// The result is saved as -1 for not yet evaluated, 0 for hidden and 1 for visible. A page
// generated again thus shows the same lines without evaluating the expression at another data
// position. The base class part comes first, here and in RestoreState.
void TCppBGGrid::SaveState(QDataStream& out) const
{
    TRLine::SaveState(out);
    out << qint8(fVisible2 ? qint8(*fVisible2) : qint8(-1));
}

void TCppBGGrid::RestoreState(QDataStream& in)
{
    TRLine::RestoreState(in);
    qint8 v = -1;
    in >> v;
    fVisible2 = v < 0 ? std::nullopt : std::optional<bool>(v == 1);
}

// Reports the top of the part printed last, in the component's unit. PrintPart sets it, so the
// value changes from page to page for a grid that is cut.
QVariant TCppBGGrid::Computed(const QString& name) const
{
    if (name.compare(QLatin1String("PrintRect_Top"), Qt::CaseInsensitive) == 0)
        return QVariant(float(MicronToUnit(this, fPrintTop)));
    return {};
}

// While the report prints, changes to string properties are refused, among them the grid data and
// VisibleExpr2; other kinds are still accepted.
bool TCppBGGrid::AcceptsChange(int index) const
{
    const TMkReport* r = ReportOf(this);
    return !(r && r->Printing() && ClassInfo()->Props()[size_t(index)].kind == TPropKind::String);
}

void TCppBGGrid::PropChanged(int index)
{
    const QString& n = ClassInfo()->Props()[size_t(index)].name;
    if (n == QLatin1String("BGGridData"))
        ParseGridData(Str(QStringLiteral("BGGridData")));
    // While a form is read (the grid is not placed yet) the flag is only stored.
    else if (n == QLatin1String("Collapsed") && Parent())
        ApplyCollapsed(0);
}

void TCppBGGrid::ApplyCollapsed(int depth)
{
    if (Bool(QStringLiteral("Collapsed"))) {
        // Width and ParentWidth must be saved before they are overwritten. ParentWidth is then
        // switched off, because with it PrintPart would take the width up to the right margin and
        // ignore the small Width.
        SetProp(QStringLiteral("OrigWidth2"), Real(QStringLiteral("Width")));
        SetProp(QStringLiteral("OrigParentWidth"), Bool(QStringLiteral("ParentWidth")));
        SetProp(QStringLiteral("ParentWidth"), false);
        SetProp(QStringLiteral("Width"), 2.0);
    } else {
        SetProp(QStringLiteral("Width"), Real(QStringLiteral("OrigWidth2")));
        SetProp(QStringLiteral("ParentWidth"), Bool(QStringLiteral("OrigParentWidth")));
    }
    const bool collapsed = Bool(QStringLiteral("Collapsed"));
    ForEachFollower(depth, [&](TCppBGGrid& g) {
        // Only followers in the other state are changed. Where masters form a ring, the passing on
        // therefore ends at a grid that already has this state.
        if (g.Bool(QStringLiteral("Collapsed")) != collapsed)
            g.SetProp(QStringLiteral("Collapsed"), collapsed);
    });
}

void TCppBGGrid::FollowColumnChange(const std::function<void(TCppBGGrid&)>& fn)
{
    // Masters that name each other in a ring stop after a few rounds.
    static thread_local int depth = 0;
    if (depth > 16)
        return;
    ++depth;
    ForEachFollower(0, fn);
    --depth;
}

// Calls fn for the direct followers only; deeper ones are reached when fn itself leads to another
// call. A grid outside a report has no followers.
void TCppBGGrid::ForEachFollower(int depth, const std::function<void(TCppBGGrid&)>& fn)
{
    // The grids whose master this grid is; a chain of masters is followed only so deep.
    if (depth > 16)
        return;
    TRComponent* report = ReportOf(this);
    if (!report)
        return;
    // The followers are collected first and changed afterwards, so fn does not alter components
    // while the report is still being walked.
    std::vector<TCppBGGrid*> followers;
    report->ForEach([&](TRComponent* c) {
        if (c != this && c->Is(StaticClass()) && c->RefTarget(QStringLiteral("MasterBGGrid")) == this)
            followers.push_back(static_cast<TCppBGGrid*>(c));
    });
    for (TCppBGGrid* g : followers)
        fn(*g);
}

// Draws the part of the grid between clipTop and clipBottom, which are positions on the page like
// y. gridHeight replaces the grid's own height, so a caller can draw it as tall as its band. With
// continues, the lowest horizontal line is left out, since the grid does not end on this page.
void TCppBGGrid::PrintPart(TPrintContext& ctx, TMicron x, TMicron y, TMicron gridHeight, TMicron clipTop, TMicron clipBottom,
                           bool continues) const
{
    // An empty expression counts as visible. The result is reused for further parts, so a grid
    // spread over several pages looks the same on each.
    if (!fVisible2) {
        const QString e2 = Str(QStringLiteral("VisibleExpr2"));
        fVisible2 = e2.isEmpty() || ctx.ExprVisible(e2, PipelineForComp(this));
    }
    const bool vis2 = *fVisible2;
    const double weight = Real(QStringLiteral("Weight"));
    const TMicron left = x + Left(), top = y + Top(), height = gridHeight;
    // A grid of the parent's width runs to the right margin.
    const TMicron width = Bool(QStringLiteral("ParentWidth")) && ctx.pageRight > left ? ctx.pageRight - left : Width();
    fPrintTop = std::max(top, clipTop);
    auto shown = [&](const TSegment& s) { return s.style != ltInvisible && (!s.useVisibleExpr2 || vis2); };
    // xs holds the 14 vertical positions relative to left, starting at 0. Columns beyond the width
    // collapse onto the edge: 20, 30 and 10 mm in a grid of 40 mm give 0, 20, 40 and 40 mm.
    std::array<TMicron, 14> xs{};
    TMicron acc = 0;
    for (int c = 1; c <= 12; ++c) {
        acc += MmToMicron(ColumnWidth(c));
        xs[size_t(c)] = std::min(acc, width);
    }
    // The rest column and row end inside the grid's rectangle: its edge less the pen's width.
    const TMicron pen = TMicron(weight * 25400.0 / 72.0 + 0.5);
    xs[13] = std::max(xs[12], width - pen);
    const TMicron row2 = std::min(MmToMicron(fHeights[0] + fHeights[1]), height);
    // The four horizontal positions. With row heights of 5 and 5 mm, a height of 20 mm and a pen
    // of 353, they are 0, 5000, 10000 and 19647. The maximum keeps the last line from moving above
    // the one before it when the grid is low.
    const std::array<TMicron, 4> ys{0, std::min(MmToMicron(fHeights[0]), height), row2, std::max(row2, height - pen)};
    auto addLine = [&](const TSegment& s, TMicron x1, TMicron y1, TMicron x2, TMicron y2) {
        // Cut to the part of the band on this page; a line outside it is dropped.
        if (top + y1 == top + y2 && (top + y1 < clipTop || top + y1 > clipBottom))
            return;
        // The limits are converted to positions relative to top. For a top of 10000 and a
        // clipBottom of 40000, a vertical line down to 50000 ends at 30000.
        y1 = std::max(y1, clipTop - top);
        y2 = std::min(y2, clipBottom - top);
        if (y2 < y1)
            return;
        TDrawCommand d;
        d.kind = TDrawKind::Line;
        d.left = left + x1;
        d.top = top + y1;
        d.width = x2 - x1;
        d.height = y2 - y1;
        d.penWidth = s.style == ltFat ? weight * 2 : weight;
        d.doubleLine = s.style == ltDouble;
        ctx.Emit(std::move(d));
    };
    // Consecutive segments of one style are joined into one line.
    for (int line = 0; line < (continues ? 3 : 4); ++line) {
        int start = -1;
        // The loop goes one step past the last column; there, on is false, which closes a run that
        // is still open. The expression flag is not compared, since shown has already taken it
        // into account.
        for (int col = 0; col <= 13; ++col) {
            const bool on = col < 13 && shown(fHoriz[size_t(line)][size_t(col)]);
            const bool same = on && start >= 0 && fHoriz[size_t(line)][size_t(col)].style == fHoriz[size_t(line)][size_t(start)].style;
            if (start >= 0 && !same) {
                // A run that ends where the next column has no line reaches over the vertical
                // line of the row above, so that the corner is closed.
                TMicron extra = 0;
                if (line > 0 && !on)
                    if (const TSegment& v = fVert[size_t(line - 1)][size_t(col)]; shown(v))
                        extra = TMicron(weight * (v.style == ltFat ? 2 : v.style == ltDouble ? 3 : 1) * 25400.0 / 72.0 + 0.5);
                // The extra length follows the width of the vertical line: at weight 1 it is 353
                // for a single, 706 for a fat and 1058 for a double line.
                addLine(fHoriz[size_t(line)][size_t(start)], xs[size_t(start)], ys[size_t(line)], xs[size_t(col)] + extra, ys[size_t(line)]);
                start = -1;
            }
            if (on && start < 0)
                start = col;
        }
    }
    for (int pos = 0; pos < 14; ++pos) {
        int start = -1;
        // The same joining from top to bottom: segments in rows 0 and 1 of one style become one
        // line from ys[0] to ys[2]. Row 3 only closes the last run.
        for (int row = 0; row <= 3; ++row) {
            const bool on = row < 3 && shown(fVert[size_t(row)][size_t(pos)]);
            const bool same = on && start >= 0 && fVert[size_t(row)][size_t(pos)].style == fVert[size_t(start)][size_t(pos)].style;
            if (start >= 0 && !same) {
                addLine(fVert[size_t(start)][size_t(pos)], xs[size_t(pos)], ys[size_t(start)], xs[size_t(pos)], ys[size_t(row)]);
                start = -1;
            }
            if (on && start < 0)
                start = row;
        }
    }
}
