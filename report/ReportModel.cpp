/*
 * Implements the component tree of a printed report: bands, groups, printables, data-bound fields
 * and subtotals, plus the number formatting they share. Settings are held as named properties,
 * declared per class in TPropDef lists and read back by name at print time. A printable is given
 * its band's origin in microns, works out its text or image from the pipeline's current record,
 * and passes TDrawCommands to the print context. Calc fields and subtotals also carry state from
 * record to record and page to page, which SaveState and RestoreState stream in a fixed order.
 * Loaded links subtotals to groups and to each other by searching the report, so the components it
 * should find must already be in the tree.
 */
#include "report/ReportModel.h"

#include "report/ReportEngine.h"

#include "base/values/SysFormat.h"
#include "base/values/SysFormatZustand.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <charconv>
#include <cmath>

namespace {

using K = TPropKind;

TPropDef P(const char* name, K kind, QVariant def = {}) { return TPropDef{QString::fromLatin1(name), kind, std::move(def)}; }
// Sets the fourth member of TPropDef and leaves the default value invalid; SubPageNo, SubPageCount
// and Print_Height are declared this way.
TPropDef RO(const char* name, K kind) { return TPropDef{QString::fromLatin1(name), kind, {}, true}; }

// Returned by value, so that Concat can append a class's own entries without touching the list of
// another class.
std::vector<TPropDef> PrintableProps()
{
    return {P("Left", K::Single), P("Top", K::Single), P("Width", K::Single, 20.0f), P("Height", K::Single, 5.0f),
        P("Visible", K::Boolean, true), P("VisibleExpr", K::String), P("VisibleExpr2", K::String),
        P("Font.Name", K::String, QStringLiteral("Arial")), P("Font.Size", K::Integer, 10),
        P("Font.Style", K::Set), P("Font.Color", K::Integer), P("Alignment", K::Ident, QStringLiteral("taLeftJustify")),
        P("Transparent", K::Boolean, true), P("Color", K::Integer, 0xFFFFFF), P("OnPrint", K::Ident), P("Tag", K::Integer),
        P("Save", K::Boolean), P("SaveOrder", K::Integer, -1), P("SaveLength", K::Integer)};
}

std::vector<TPropDef> Concat(std::vector<TPropDef> a, std::initializer_list<TPropDef> b)
{
    a.insert(a.end(), b);
    return a;
}

// Swaps the lowest and the third byte, because a TColor keeps red in the low byte while draw
// commands keep it in the high one: 0x112233 becomes 0x332211. The mask drops the top byte first,
// so -1 comes out as 0xFFFFFF; a caller that gives negative colours a meaning has to test the sign
// before converting.
uint32_t TColorToRgb(int c)
{
    const uint32_t u = uint32_t(c) & 0xFFFFFF;
    return ((u & 0xFF) << 16) | (u & 0xFF00) | ((u >> 16) & 0xFF);
}

TDrawFont FontOf(const TRComponent* c)
{
    TDrawFont f;
    f.name = c->Str(QStringLiteral("Font.Name"));
    f.size = c->Int(QStringLiteral("Font.Size"));
    const QStringList st = c->Prop(QStringLiteral("Font.Style")).toStringList();
    f.bold = st.contains(QLatin1String("fsBold"), Qt::CaseInsensitive);
    f.italic = st.contains(QLatin1String("fsItalic"), Qt::CaseInsensitive);
    f.underline = st.contains(QLatin1String("fsUnderline"), Qt::CaseInsensitive);
    f.strikeOut = st.contains(QLatin1String("fsStrikeOut"), Qt::CaseInsensitive);
    f.color = TColorToRgb(c->Int(QStringLiteral("Font.Color")));
    return f;
}

// Matches the identifier exactly, unlike the case-insensitive style names in FontOf; a value that
// is not recognised prints left-aligned.
TDrawAlign AlignOf(const TRComponent* c)
{
    const QString a = c->Str(QStringLiteral("Alignment"));
    if (a == QLatin1String("taRightJustify"))
        return TDrawAlign::Right;
    if (a == QLatin1String("taCenter"))
        return TDrawAlign::Center;
    return TDrawAlign::Left;
}

// A draw command of the component's own rectangle at the band origin (x, y).
TDrawCommand BoxCommand(const TRPrintable* c, TDrawKind kind, TMicron x, TMicron y)
{
    TDrawCommand d;
    d.kind = kind;
    d.left = x + c->Left();
    d.top = y + c->Top();
    d.width = c->Width();
    d.height = c->Height();
    return d;
}

TDrawCommand TextCommand(const TRPrintable* c, TMicron x, TMicron y, const QString& text)
{
    TDrawCommand d = BoxCommand(c, TDrawKind::Text, x, y);
    d.text = text;
    d.font = FontOf(c);
    d.align = AlignOf(c);
    d.wordWrap = c->Bool(QStringLiteral("WordWrap"));
    // Column data is filled in only for components marked with Save. SaveOrder defaults to -1,
    // which the max turns into column 0.
    if (c->Bool(QStringLiteral("Save"))) {
        d.textColumn = std::max(0, c->Int(QStringLiteral("SaveOrder")));
        d.textWidth = c->Int(QStringLiteral("SaveLength"));
    }
    return d;
}

// Blank-when-zero is tested on the unrounded value, so 0.001 with the format "0.00" still prints
// "0.00". Without a format, floating-point values get two decimals and integers keep their plain
// digits. A date's own format is a Qt pattern, whereas the fallback pattern comes from the print's
// settings and goes through FormatDateTime. Types not listed here are printed as their plain
// string.
QString FormatValue(const QVariant& v, const QString& fmt, bool blankWhenZero, const TNumberFormat& nf)
{
    const int t = v.typeId();
    const bool numeric = t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float;
    if (numeric) {
        const double d = v.toDouble();
        if (blankWhenZero && d == 0)
            return {};
        if (!fmt.isEmpty())
            return FormatNumber(d, fmt, nf);
        if (t == QMetaType::Double || t == QMetaType::Float)
            return FormatNumber(d, QStringLiteral("0.00"), nf);
        return v.toString();
    }
    if (t == QMetaType::QDate)
        return fmt.isEmpty() ? FormatDateTime(nf.datePattern, TDateTime::FromDate(v.toDate())) : v.toDate().toString(fmt);
    if (t == QMetaType::QDateTime)
        return fmt.isEmpty() ? FormatDateTime(nf.datePattern + QLatin1Char(' ') + nf.timePattern, TDateTime::FromDateTime(v.toDateTime()))
                             : v.toDateTime().toString(fmt);
    return v.toString();
}

// Shared by the whole process and not owning: a subtotal's Loaded sets it and the destructor of
// that same subtotal clears it again.
TCppSubtotal* gCurrentSubtotal = nullptr;

// The components of the print-form unit keep their string properties while the report prints.
bool StringFixedNow(const TRComponent* c, int index)
{
    // The index counts within the component's own class list and must be valid. A component
    // outside a report, or in one that is not printing, is never fixed.
    const TMkReport* r = ReportOf(c);
    return r && r->Printing() && c->ClassInfo()->Props()[size_t(index)].kind == TPropKind::String;
}

} // namespace

// The search starts with the component itself and ends at the nearest report, so a component
// inside a subreport gets the child report and not the outer one. Null in, or no report above,
// gives null. The loop leaves c either null or a TMkReport, which is what makes the cast valid.
TMkReport* ReportOf(const TRComponent* c)
{
    while (c && !c->Is(TMkReport::StaticClass()))
        c = c->Parent();
    return const_cast<TMkReport*>(static_cast<const TMkReport*>(c));
}

// Pixels are converted at a fixed 96 per inch for the screen (about 264.58 microns each) and 600
// per inch for the printer (about 42.33). Anything else, including an unknown name, counts as
// millimetres.
double MicronsPerUnit(const QString& units)
{
    if (units.compare(QLatin1String("utInches"), Qt::CaseInsensitive) == 0)
        return 25400.0;
    if (units.compare(QLatin1String("utMMThousandths"), Qt::CaseInsensitive) == 0)
        return 1.0;
    if (units.compare(QLatin1String("utScreenPixels"), Qt::CaseInsensitive) == 0)
        return 25400.0 / 96.0;
    if (units.compare(QLatin1String("utPrinterPixels"), Qt::CaseInsensitive) == 0)
        return 25400.0 / 600.0;
    return 1000.0;
}

static double ReportMicronsPerUnit(const TRComponent* c)
{
    const TMkReport* r = ReportOf(c);
    return r ? r->MicronsPerUnitNow() : 1000.0;
}

// Keeps the conversion factor cached, so that converting a coordinate does not compare unit names
// each time. The cache follows changes that are reported through this method.
void TMkReport::PropChanged(int index)
{
    if (ClassInfo()->Props()[size_t(index)].name == QLatin1String("Units"))
        fMicronsPerUnit = MicronsPerUnit(Str(QStringLiteral("Units")));
}

// The cast truncates towards zero, so half a micron is added with the sign of the value to round
// half away from zero: in millimetres 12.3456 gives 12345.6, then 12346.1, then 12346. Without a
// report the value is taken as millimetres.
TMicron UnitToMicron(const TRComponent* c, double value)
{
    const double um = value * ReportMicronsPerUnit(c);
    return TMicron(um + (um < 0 ? -0.5 : 0.5));
}

double MicronToUnit(const TRComponent* c, TMicron um)
{
    return double(um) / ReportMicronsPerUnit(c);
}

// ------------------------------------------------------------------ report, bands, groups

QK_REPORT_CLASS_V(TMkReport, TRComponent, (std::vector<TPropDef>{
    P("DataPipeline", K::Reference), P("Units", K::Ident, QStringLiteral("utMillimeters")),
    P("PassSetting", K::Ident, QStringLiteral("psTwoPass")), P("CachePages", K::Boolean, true),
    P("PrinterSetup.PaperName", K::String, QStringLiteral("A4")),
    P("PrinterSetup.PaperWidth", K::Single, 210.0f), P("PrinterSetup.PaperHeight", K::Single, 297.0f),
    P("PrinterSetup.Orientation", K::Ident, QStringLiteral("poPortrait")),
    P("PrinterSetup.MarginTop", K::Single, 10.0f), P("PrinterSetup.MarginBottom", K::Single, 10.0f),
    P("PrinterSetup.MarginLeft", K::Single, 15.0f), P("PrinterSetup.MarginRight", K::Single, 10.0f),
    P("PrinterSetup.Duplex", K::Ident, QStringLiteral("dpNone")), P("PrinterSetup.Copies", K::Integer, 1),
    P("PrinterSetup.PrinterName", K::String), P("PrinterSetup.BinName", K::String),
    P("PrinterSetup.BinNameFollowing", K::String), P("BinSwitchingUseAbsolutPageNo", K::Boolean, true),
    P("ArchiveFileName", K::String), P("TextFileName", K::String), P("TextFileType", K::Ident, QStringLiteral("ftSemicolon")),
    P("PDFSettings.Title", K::String), P("PDFSettings.Author", K::String), P("PDFSettings.Subject", K::String),
    P("PDFSettings.Keywords", K::String), P("Publisher", K::String), P("OnStartPage", K::Ident),
    P("Language", K::Ident, QStringLiteral("lgGerman")), P("Icon", K::Binary)}))

TMkReport::TMkReport() : TRComponent(StaticClass()) {}

// The type is checked before the cast, because a reference property may name any component; a
// wrong target counts as no pipeline.
TDataPipeline* TMkReport::DataPipeline() const
{
    TRComponent* t = RefTarget(QStringLiteral("DataPipeline"));
    return t && t->Is(TDataPipeline::StaticClass()) ? static_cast<TDataPipeline*>(t) : nullptr;
}

// Compares the class exactly, not with Is, and looks at direct children only; bands that belong to
// a group are therefore not found here. The caller must pass the class of a band, since the result
// is cast to TRBand unchecked.
TRBand* TMkReport::Band(const TRClassInfo* bandClass) const
{
    for (const auto& c : Children())
        if (c->ClassInfo() == bandClass)
            return static_cast<TRBand*>(c.get());
    return nullptr;
}

// Groups come in child order, and Loaded relies on the first one as the default reset group. The
// pointers stay owned by the report.
std::vector<TRGroup*> TMkReport::Groups() const
{
    std::vector<TRGroup*> g;
    for (const auto& c : Children())
        if (c->Is(TRGroup::StaticClass()))
            g.push_back(static_cast<TRGroup*>(c.get()));
    return g;
}

// The stored sizes describe the portrait sheet, and landscape swaps them on reading: 210 x 297
// with poLandscape yields a width of 297000 microns. Paper sizes are millimetres whatever the
// Units property says.
TMicron TMkReport::PaperWidth() const
{
    const bool land = Str(QStringLiteral("PrinterSetup.Orientation")) == QLatin1String("poLandscape");
    return MmToMicron(Real(land ? QStringLiteral("PrinterSetup.PaperHeight") : QStringLiteral("PrinterSetup.PaperWidth")));
}

TMicron TMkReport::PaperHeight() const
{
    const bool land = Str(QStringLiteral("PrinterSetup.Orientation")) == QLatin1String("poLandscape");
    return MmToMicron(Real(land ? QStringLiteral("PrinterSetup.PaperWidth") : QStringLiteral("PrinterSetup.PaperHeight")));
}

// The side completes the property name, so it must be spelled "Top", "Bottom", "Left" or "Right".
// Like the paper size, margins do not depend on Units.
TMicron TMkReport::Margin(const char* side) const
{
    return MmToMicron(Real(QStringLiteral("PrinterSetup.Margin") + QLatin1String(side)));
}

void TMkReport::SetMargins(double top, double bottom, double left, double right)
{
    SetProp(QStringLiteral("PrinterSetup.MarginTop"), top);
    SetProp(QStringLiteral("PrinterSetup.MarginBottom"), bottom);
    SetProp(QStringLiteral("PrinterSetup.MarginLeft"), left);
    SetProp(QStringLiteral("PrinterSetup.MarginRight"), right);
}

// Width and height are to be given for the portrait sheet even when landscape is set, because
// PaperWidth and PaperHeight do the swap. Passing already swapped sizes would turn the page back.
void TMkReport::SetPaper(double w, double h, bool landscape)
{
    SetProp(QStringLiteral("PrinterSetup.PaperWidth"), w);
    SetProp(QStringLiteral("PrinterSetup.PaperHeight"), h);
    SetProp(QStringLiteral("PrinterSetup.Orientation"), landscape ? QStringLiteral("poLandscape") : QStringLiteral("poPortrait"));
}

TPdfOptions TMkReport::PdfOptions() const
{
    TPdfOptions o;
    o.title = Str(QStringLiteral("PDFSettings.Title"));
    o.author = Str(QStringLiteral("PDFSettings.Author"));
    o.subject = Str(QStringLiteral("PDFSettings.Subject"));
    o.keywords = Str(QStringLiteral("PDFSettings.Keywords"));
    o.creator = Str(QStringLiteral("Publisher"));
    return o;
}

// The callback runs after both names are stored, so a listener never sees the new first bin
// together with the old following one. It is called even when the names did not change.
void TMkReport::SetBinNames(const QString& first, const QString& following)
{
    SetProp(QStringLiteral("PrinterSetup.BinName"), first);
    SetProp(QStringLiteral("PrinterSetup.BinNameFollowing"), following);
    if (onBinsChanged)
        onBinsChanged(*this);
}

void TMkReport::Loaded()
{
    // Subtotals without a reset group restart with the report's first group.
    const auto groups = Groups();
    // Without groups there is nothing to restart with, and ResetGroup stays empty.
    if (groups.empty())
        return;
    ForEach([&](TRComponent* c) {
        // A reset group already chosen is kept, so only empty ones receive the name of the first
        // group.
        if (c->Is(TCppSubtotal::StaticClass()) && c->Str(QStringLiteral("ResetGroup")).isEmpty())
            c->SetProp(QStringLiteral("ResetGroup"), groups.front()->Name());
    });
}

static const std::vector<TPropDef>& BandProps()
{
    static const std::vector<TPropDef> p{P("Height", K::Single, 10.0f), P("PrintHeight", K::Ident, QStringLiteral("phStatic")),
        P("Visible", K::Boolean, true), P("VisibleExpr", K::String), P("NewPage", K::Boolean)};
    return p;
}
const TRClassInfo* TRBand::StaticClass()
{
    // Built on first use, which makes it independent of the order in which static objects are
    // initialised. Its address is the identity of the class: TMkReport::Band compares these
    // pointers.
    static const TRClassInfo info(QStringLiteral("TRBand"), TRComponent::StaticClass(), BandProps(), nullptr);
    return &info;
}
QK_REPORT_CLASS(TRTitleBand, TRBand)
QK_REPORT_CLASS(TRHeaderBand, TRBand)
QK_REPORT_CLASS(TRDetailBand, TRBand)
QK_REPORT_CLASS(TRFooterBand, TRBand)
QK_REPORT_CLASS(TRSummaryBand, TRBand)
QK_REPORT_CLASS(TRGroupHeaderBand, TRBand)
QK_REPORT_CLASS(TRGroupFooterBand, TRBand)

TRGroup* TRBand::Group() const
{
    // Only a direct child of a group belongs to it; for a band placed straight in the report the
    // result is null.
    return Parent() && Parent()->Is(TRGroup::StaticClass()) ? static_cast<TRGroup*>(Parent()) : nullptr;
}

QK_REPORT_CLASS(TRGroup, TRComponent, P("BreakName", K::String), P("DataPipeline", K::Reference),
    P("NewPage", K::Boolean), P("ResetPageNo", K::Boolean))

TRGroup::TRGroup() : TRComponent(StaticClass()) {}

// The first matching child wins, and a group without such a band gives null, which callers have to
// expect.
TRGroupHeaderBand* TRGroup::HeaderBand() const
{
    for (const auto& c : Children())
        if (c->Is(TRGroupHeaderBand::StaticClass()))
            return static_cast<TRGroupHeaderBand*>(c.get());
    return nullptr;
}

TRGroupFooterBand* TRGroup::FooterBand() const
{
    for (const auto& c : Children())
        if (c->Is(TRGroupFooterBand::StaticClass()))
            return static_cast<TRGroupFooterBand*>(c.get());
    return nullptr;
}

// The group's own pipeline takes precedence. If none is set, or the reference points to something
// else, the group uses the one of its report, provided the report is its direct parent.
TDataPipeline* TRGroup::DataPipeline() const
{
    if (TRComponent* t = RefTarget(QStringLiteral("DataPipeline")); t && t->Is(TDataPipeline::StaticClass()))
        return static_cast<TDataPipeline*>(t);
    return Parent() && Parent()->Is(TMkReport::StaticClass()) ? static_cast<TMkReport*>(Parent())->DataPipeline() : nullptr;
}

// ------------------------------------------------------------------ printables

const TRClassInfo* TRPrintable::StaticClass()
{
    static const TRClassInfo info(QStringLiteral("TRPrintable"), TRComponent::StaticClass(), PrintableProps(), nullptr);
    return &info;
}

void TRPrintable::SetBounds(double left, double top, double width, double height)
{
    SetProp(QStringLiteral("Left"), left);
    SetProp(QStringLiteral("Top"), top);
    SetProp(QStringLiteral("Width"), width);
    SetProp(QStringLiteral("Height"), height);
}

// Climbs through enclosing regions, so a component nested in a TCppRegion still finds the band
// that the region stands in.
TRBand* TRPrintable::Band() const
{
    for (TRComponent* c = Parent(); c; c = c->Parent())
        if (c->Is(TRBand::StaticClass()))
            return static_cast<TRBand*>(c);
    return nullptr;
}

// Visible switched off decides at once and the expression is not evaluated. An empty expression
// means visible; otherwise the context evaluates it against the component's pipeline.
bool TRPrintable::VisibleNow(TPrintContext& ctx) const
{
    if (!Bool(QStringLiteral("Visible")))
        return false;
    const QString e = Str(QStringLiteral("VisibleExpr"));
    return e.isEmpty() || ctx.ExprVisible(e, PipelineForComp(this));
}

void TRPrintable::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    // The background has to be emitted first, so that its rectangle precedes the text in the
    // page's commands.
    PrintBackground(ctx, x, y);
    ctx.Emit(TextCommand(this, x, y, TextNow(ctx)));
}

void TRPrintable::PrintBackground(TPrintContext& ctx, TMicron x, TMicron y) const
{
    if (Bool(QStringLiteral("Transparent")))
        return;
    TDrawCommand d = BoxCommand(this, TDrawKind::Rect, x, y);
    // No outline width is set, so the rectangle keeps exactly the component's bounds. The fill is
    // a 64-bit value because TRShape also passes -1 there, outside the range of colours.
    d.penWidth = 0;
    d.penColor = TColorToRgb(Int(QStringLiteral("Color")));
    d.brushColor = int64_t(d.penColor);
    ctx.Emit(std::move(d));
}

QK_REPORT_CLASS_V(TRLabel, TRPrintable, Concat(PrintableProps(), {P("Caption", K::String), P("WordWrap", K::Boolean), P("AutoSize", K::Boolean)}))
TRLabel::TRLabel() : TRPrintable(StaticClass()) {}

QK_REPORT_CLASS_V(TRSystemVariable, TRPrintable, Concat(PrintableProps(), {P("VarType", K::Ident, QStringLiteral("vtPageNo")), P("DisplayFormat", K::String)}))
TRSystemVariable::TRSystemVariable() : TRPrintable(StaticClass()) {}

// Must list exactly those types whose text contains the total in TextNow, because Print uses the
// answer to mark a command as pending.
bool TRSystemVariable::ShowsPageTotal() const
{
    const QString t = Str(QStringLiteral("VarType"));
    return t == QLatin1String("vtPageCount") || t == QLatin1String("vtPageNoDesc") || t == QLatin1String("vtPageSetDesc");
}

void TRSystemVariable::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    PrintBackground(ctx, x, y);
    // Overrides the general Print only for the pending mark. Its condition has to agree with
    // TextNow, which writes "?" in the same case, a page count of 0 or less.
    TDrawCommand d = TextCommand(this, x, y, TextNow(ctx));
    // Without the total yet its "?" is marked, so the engine can fill it in once it is known.
    d.pageTotalPending = ctx.pageCount <= 0 && ShowsPageTotal();
    ctx.Emit(std::move(d));
}

// On page 3 of 12, vtPageNoDesc gives "Seite 3 von 12" and vtPageSetDesc "3/12"; while the total
// is unknown they read "Seite 3 von ?" and "3/?". A VarType that is not recognised falls through
// to the plain page number.
QString TRSystemVariable::TextNow(TPrintContext& ctx) const
{
    const QString t = Str(QStringLiteral("VarType"));
    const QString total = ctx.pageCount > 0 ? QString::number(ctx.pageCount) : QStringLiteral("?");
    if (t == QLatin1String("vtPageCount"))
        return total;
    if (t == QLatin1String("vtPageNoDesc"))
        return QStringLiteral("Seite %1 von %2").arg(ctx.pageNo).arg(total);
    if (t == QLatin1String("vtPageSetDesc"))
        return QStringLiteral("%1/%2").arg(ctx.pageNo).arg(total);
    // A valid time in the options gives all pages the same print time. Otherwise the clock is read
    // at each call, and the time can differ between pages or passes.
    const QDateTime now = ctx.options && ctx.options->printDateTime.isValid() ? ctx.options->printDateTime : QDateTime::currentDateTime();
    const QString fmt = Str(QStringLiteral("DisplayFormat"));
    // Without a format of their own, dates and times follow the print's format settings.
    const TNumberFormat nf = ctx.NumberFormat();
    if (t == QLatin1String("vtPrintDateTime"))
        return fmt.isEmpty() ? FormatDateTime(nf.datePattern + QLatin1Char(' ') + nf.timePattern, TDateTime::FromDateTime(now)) : now.toString(fmt);
    if (t == QLatin1String("vtDate"))
        return fmt.isEmpty() ? FormatDateTime(nf.datePattern, TDateTime::FromDateTime(now)) : now.date().toString(fmt);
    if (t == QLatin1String("vtTime"))
        return fmt.isEmpty() ? FormatDateTime(nf.timePattern, TDateTime::FromDateTime(now)) : now.time().toString(fmt);
    if (t == QLatin1String("vtDocumentName"))
        return ctx.options ? ctx.options->documentName : QString();
    return QString::number(ctx.pageNo);
}

QK_REPORT_CLASS_V(TRLine, TRPrintable, Concat(PrintableProps(), {P("Position", K::Ident, QStringLiteral("lpTop")),
    P("Weight", K::Single, 0.75f), P("Style", K::Ident, QStringLiteral("lsSingle")), P("Pen.Color", K::Integer)}))
TRLine::TRLine() : TRPrintable(StaticClass()) {}

// Position picks one edge of the component's box. With x = 15000, Left 10 mm and Width 20 mm,
// lpRight draws at 15000 + 10000 + 20000 = 45000 microns. Only the extent along the line is set:
// height for a vertical line, width for a horizontal one. An unknown position gives the top edge,
// and no background is emitted.
void TRLine::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    TDrawCommand d;
    d.kind = TDrawKind::Line;
    d.penWidth = Real(QStringLiteral("Weight"));
    d.doubleLine = Str(QStringLiteral("Style")) == QLatin1String("lsDouble");
    d.penColor = TColorToRgb(Int(QStringLiteral("Pen.Color")));
    const QString pos = Str(QStringLiteral("Position"));
    const TMicron l = x + Left(), t = y + Top();
    if (pos == QLatin1String("lpLeft") || pos == QLatin1String("lpRight")) {
        d.left = pos == QLatin1String("lpLeft") ? l : l + Width();
        d.top = t;
        d.height = Height();
    } else {
        d.left = l;
        d.top = pos == QLatin1String("lpBottom") ? t + Height() : t;
        d.width = Width();
    }
    ctx.Emit(std::move(d));
}

QK_REPORT_CLASS_V(TRShape, TRPrintable, Concat(PrintableProps(), {P("Pen.Color", K::Integer), P("Pen.Width", K::Single, 0.75f), P("Brush.Color", K::Integer, -1)}))
TRShape::TRShape() : TRPrintable(StaticClass()) {}

void TRShape::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    TDrawCommand d = BoxCommand(this, TDrawKind::Rect, x, y);
    d.penColor = TColorToRgb(Int(QStringLiteral("Pen.Color")));
    d.penWidth = Real(QStringLiteral("Pen.Width"));
    // The sign is tested before the conversion, as TColorToRgb would turn the default of -1 into
    // white, 0xFFFFFF, and the shape would cover what lies below it.
    const int b = Int(QStringLiteral("Brush.Color"));
    d.brushColor = b < 0 ? -1 : int64_t(TColorToRgb(b));
    ctx.Emit(std::move(d));
}

QK_REPORT_CLASS_V(TRImage, TRPrintable, Concat(PrintableProps(), {P("Picture", K::Binary), P("Stretch", K::Boolean, true)}))
TRImage::TRImage() : TRPrintable(StaticClass()) {}

void TRImage::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    EmitImage(ctx, x, y, Prop(QStringLiteral("Picture")).toByteArray());
}

// Emits nothing for empty data. TCppDBURLImage depends on this and compares the number of commands
// to learn whether an image was added.
void TRImage::EmitImage(TPrintContext& ctx, TMicron x, TMicron y, const QByteArray& bytes) const
{
    if (bytes.isEmpty())
        return;
    TDrawCommand d = BoxCommand(this, TDrawKind::Image, x, y);
    d.image = bytes;
    ctx.Emit(std::move(d));
}

// ------------------------------------------------------------------ data-bound components

static std::vector<TPropDef> DBTextProps()
{
    return Concat(PrintableProps(), {P("Caption", K::String), P("WordWrap", K::Boolean), P("AutoSize", K::Boolean),
        P("DataPipeline", K::Reference), P("DataField", K::String), P("DisplayFormat", K::String), P("BlankWhenZero", K::Boolean)});
}

QK_REPORT_CLASS_V(TCppDBText, TRLabel, DBTextProps())
TCppDBText::TCppDBText() : TRLabel(StaticClass()) {}

// Chooses the source in a fixed order: the caption if there is no pipeline or field name, then an
// expression if the pipeline does not know the name as a field, then the field of the current
// record. The end-of-data test comes after the expression, or totals in a closing footer would
// print blank.
QString TCppDBText::TextNow(TPrintContext& ctx) const
{
    const TDataPipeline* p = PipelineForComp(this);
    const QString field = Str(QStringLiteral("DataField"));
    if (!p || field.isEmpty())
        return Str(QStringLiteral("Caption"));
    // An expression in place of the field needs no current record (footers after the last one).
    if (!p->SupportField(field))
        return ctx.Evaluate(field, p);
    if (p->Eof())
        return {};
    return FormatValue(p->FieldValue(field), Str(QStringLiteral("DisplayFormat")), Bool(QStringLiteral("BlankWhenZero")), ctx.NumberFormat());
}

static std::vector<TPropDef> MemoProps()
{
    return Concat(PrintableProps(), {P("DataPipeline", K::Reference), P("DataField", K::String), P("Lines", K::Strings),
        P("Stretch", K::Boolean, true), P("WordWrap", K::Boolean, true)});
}

QK_REPORT_CLASS_V(TCppDBMemo, TRPrintable, MemoProps())
TCppDBMemo::TCppDBMemo() : TRPrintable(StaticClass()) {}

// Falls back to the fixed Lines when no field is bound. Unlike TCppDBText, the name is always read
// as a field and never evaluated as an expression.
QString TCppDBMemo::TextNow(TPrintContext&) const
{
    const TDataPipeline* p = PipelineForComp(this);
    const QString field = Str(QStringLiteral("DataField"));
    if (!p || field.isEmpty())
        return Prop(QStringLiteral("Lines")).toStringList().join(QLatin1Char('\n'));
    return p->Eof() ? QString() : p->FieldValue(field).toString();
}

// A stretching memo grows with its text but never becomes lower than its designed height.
TMicron TCppDBMemo::HeightNow(TPrintContext& ctx) const
{
    if (!Bool(QStringLiteral("Stretch")))
        return Height();
    return std::max(Height(), ctx.TextHeight(TextNow(ctx), FontOf(this), Width()));
}

void TCppDBMemo::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    PrintBackground(ctx, x, y);
    TDrawCommand d = TextCommand(this, x, y, TextNow(ctx));
    // Both settings replace what TextCommand has filled in: a memo wraps whatever its property
    // says, and its command takes the stretched height.
    d.wordWrap = true;
    d.height = HeightNow(ctx);
    ctx.Emit(std::move(d));
}

// Prints as much of the text from offset `from` as fits into maxHeight and returns the height
// used. `next` is the offset to pass for the following part, or -1 when the text is finished. The
// offsets refer to what TextNow returns, so the pipeline must stay on the same record until the
// last part is printed.
TMicron TCppDBMemo::PrintPart(TPrintContext& ctx, TMicron x, TMicron y, int from, TMicron maxHeight, int& next) const
{
    const QString text = TextNow(ctx);
    next = -1;
    if (from >= text.size())
        return 0;
    QString rest = text.mid(from);
    // QTextLayout lays out a single paragraph and breaks at the line separator, not at '\n'.
    // Replacing one character by one keeps positions in the layout equal to positions in the text.
    rest.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const TDrawFont font = FontOf(this);
    QTextLayout layout(rest, ReportQFont(font));
    QTextOption opt;
    // Breaks inside a word when it is wider than the memo, so long unbroken text does not run past
    // the edge.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    double h = 0;
    int end = int(rest.size());
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(double(Width()));
        // The first line is taken even if it is higher than maxHeight; otherwise `next` would
        // equal `from` and a caller repeating the call would never finish. With lines of 4000
        // microns and maxHeight 10000, two fit (8000), the third would reach 12000, and its start
        // becomes the end of this part.
        if (h > 0 && h + line.height() > double(maxHeight)) {
            end = line.textStart();
            break;
        }
        h += line.height();
    }
    layout.endLayout();
    // `end` counts from the start of the rest, so `from` is added to get back to an offset in the
    // whole text.
    if (end < rest.size())
        next = from + end;
    // Trimming affects only the drawn text. `next` was computed from the untrimmed text and so
    // skips nothing.
    TDrawCommand d = TextCommand(this, x, y, text.mid(from, end).trimmed());
    d.wordWrap = true;
    // Rounds up to whole microns, so the last line is not cut: 8000.2 becomes 8001, while an exact
    // 8000 stays 8000.
    d.height = TMicron(h + 0.999);
    ctx.Emit(std::move(d));
    return d.height;
}

// Measures the given text in the component's font and width, without a page or record, and returns
// report units. No usable width gives 0.
double TCppDBMemo::CalcPrintHeight(const QString& text) const
{
    if (Width() <= 0)
        return 0;
    QString t = text;
    // Only one closing line break is removed, as it would otherwise be measured as an additional
    // empty line.
    if (t.endsWith(QLatin1String("\r\n")))
        t.chop(2);
    TPrintContext ctx;
    // Cut to whole thousandths of millimetres before the report's units.
    return MicronToUnit(this, ctx.TextHeight(t, FontOf(this), Width()));
}

QK_REPORT_CLASS_V(TCppDBCalc, TCppDBText, Concat(DBTextProps(), {P("CalcType", K::Ident, QStringLiteral("dcSum")), P("ResetGroup", K::Reference)}))
TCppDBCalc::TCppDBCalc() : TCppDBText(StaticClass()) {}

void TCppDBCalc::Init() { Reset(); }
// A count of 0 also tells Accumulate that minimum and maximum hold no value yet, so the four have
// to be reset together.
void TCppDBCalc::Reset() { fSum = {}; fMin = fMax = 0; fCount = 0; }

// Adds the pipeline's current record and therefore has to be called exactly once per record,
// before the pipeline moves on. At the end of data it does nothing. Without a field name the
// record is counted with the value 0, which is enough for dcCount.
void TCppDBCalc::Accumulate(TPrintContext& ctx)
{
    const TDataPipeline* p = PipelineForComp(this);
    if (!p || p->Eof())
        return;
    const QString field = Str(QStringLiteral("DataField"));
    double v = 0;
    if (!field.isEmpty()) {
        const QVariant raw = p->SupportField(field) ? p->FieldValue(field) : QVariant(ctx.Evaluate(field, p));
        bool ok = true;
        // Text, including the result of an expression, is read with the separators of the print,
        // so "1.234,50" counts as 1234.5 when '.' groups and ',' is the decimal separator. A value
        // that cannot be read becomes 0 but still raises the count, and so weighs on an average.
        v = raw.typeId() == QMetaType::QString ? (ParseCellNumber(raw.toString(), v, ctx.NumberFormat()) ? v : 0) : raw.toDouble(&ok);
        if (!ok)
            v = 0;
    }
    // The first value is taken unconditionally; compared with the initial 0, a minimum of only
    // positive values would stay 0.
    if (fCount == 0 || v < fMin) fMin = v;
    if (fCount == 0 || v > fMax) fMax = v;
    // The sum is kept in decimal digits, not binary fractions: adding 0.1 ten times gives exactly
    // 1, where doubles end slightly below.
    fSum += TDezimal::AusDouble(v);
    ++fCount;
}

// An unknown CalcType yields the sum, and an average over no records gives 0 instead of dividing
// by zero.
double TCppDBCalc::Value() const
{
    const QString t = Str(QStringLiteral("CalcType"));
    if (t == QLatin1String("dcCount")) return double(fCount);
    if (t == QLatin1String("dcMin")) return fMin;
    if (t == QLatin1String("dcMax")) return fMax;
    if (t == QLatin1String("dcAverage")) return fCount ? fSum.ToDouble() / double(fCount) : 0;
    return fSum.ToDouble();
}

QString TCppDBCalc::TextNow(TPrintContext& ctx) const
{
    const double v = Value();
    if (Bool(QStringLiteral("BlankWhenZero")) && v == 0)
        return {};
    const QString fmt = Str(QStringLiteral("DisplayFormat"));
    // A count without a format prints as a whole number, 12 and not "12.00"; the other
    // calculations use two decimals with grouping.
    if (Str(QStringLiteral("CalcType")) == QLatin1String("dcCount") && fmt.isEmpty())
        return QString::number(fCount);
    return FormatNumber(v, fmt.isEmpty() ? QStringLiteral("#,##0.00") : fmt, ctx.NumberFormat());
}

void TCppDBCalc::SaveState(QDataStream& out) const
{
    // QDataStream has no 128-bit integer, so the sum goes out as a signed upper and an unsigned
    // lower half. The order must match RestoreState.
    out << qint64(fSum.Roh() >> 64) << quint64(uint64_t(fSum.Roh())) << fMin << fMax << qint64(fCount);
}
void TCppDBCalc::RestoreState(QDataStream& in)
{
    qint64 hoch, c;
    quint64 tief;
    in >> hoch >> tief >> fMin >> fMax >> c;
    // The lower half is unsigned, so widening it does not spread a sign bit over the upper one. A
    // raw value of -1 is stored as -1 and 2^64 - 1, and joining the two gives -1 again.
    fSum = TDezimal::AusRoh((__int128(hoch) << 64) | __int128(tief));
    fCount = c;
}

QK_REPORT_CLASS_V(TCppDBImage, TRImage, Concat(PrintableProps(), {P("Picture", K::Binary), P("Stretch", K::Boolean, true),
    P("DataPipeline", K::Reference), P("DataField", K::String)}))
TCppDBImage::TCppDBImage() : TRImage(StaticClass()) {}

// The field may hold the image bytes or the name of a file containing them. At the end of data, or
// if the file cannot be opened, the bytes stay empty and no image is emitted.
void TCppDBImage::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    const TDataPipeline* p = PipelineForComp(this);
    QByteArray bytes;
    if (p && !p->Eof()) {
        const QVariant v = p->FieldValue(Str(QStringLiteral("DataField")));
        if (v.typeId() == QMetaType::QByteArray)
            bytes = v.toByteArray();
        else if (!v.toString().isEmpty()) {
            QFile f(v.toString());
            if (f.open(QIODevice::ReadOnly))
                bytes = f.readAll();
        }
    }
    EmitImage(ctx, x, y, bytes);
}

QK_REPORT_CLASS_V(TCppDBRichText, TCppDBMemo, MemoProps())
TCppDBRichText::TCppDBRichText() : TCppDBMemo(StaticClass()) {}

QString TCppDBRichText::RichTextNow(TPrintContext& ctx) const
{
    // The qualified call is needed: TextNow of this class strips the markup and itself calls
    // RichTextNow, so an unqualified call would recurse without end.
    return TCppDBMemo::TextNow(ctx);
}

// Gives the plain text of the field. Only content that Qt takes for rich text is parsed; other
// text is returned unchanged, with its spaces and line breaks.
QString TCppDBRichText::TextNow(TPrintContext& ctx) const
{
    const QString raw = RichTextNow(ctx);
    if (!Qt::mightBeRichText(raw))
        return raw;
    QTextDocument doc;
    doc.setHtml(raw);
    return doc.toPlainText();
}

TMicron TCppDBRichText::HeightNow(TPrintContext& ctx) const
{
    if (!Bool(QStringLiteral("Stretch")))
        return Height();
    // Measured from the formatted document, since different fonts or sizes in the markup change
    // the height. The document's height is converted to microns and rounded up.
    const auto doc = RichTextDocument(RichTextNow(ctx), FontOf(this), Width());
    return std::max(Height(), TMicron(doc->size().height() * kRichTextMicrons + 0.999));
}

void TCppDBRichText::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    PrintBackground(ctx, x, y);
    // Emits the markup itself, not the plain TextNow, and changes the kind to match, because
    // TextCommand creates a plain text command.
    TDrawCommand d = TextCommand(this, x, y, RichTextNow(ctx));
    d.kind = TDrawKind::RichText;
    d.wordWrap = true;
    d.height = HeightNow(ctx);
    ctx.Emit(std::move(d));
}

// ------------------------------------------------------------------ regions

static std::vector<TPropDef> RegionProps()
{
    return Concat(PrintableProps(), {P("DataPipeline", K::Reference), P("Caption", K::String)});
}
QK_REPORT_CLASS_V(TRSubReport, TRPrintable, Concat(PrintableProps(), {P("PrintBehavior", K::Ident, QStringLiteral("pbSection"))}))
TRSubReport::TRSubReport() : TRPrintable(StaticClass()) {}

// A subreport also disappears while the pipeline of its child report asks to be skipped. Without a
// child report or pipeline only the general visibility rules count.
bool TRSubReport::VisibleNow(TPrintContext& ctx) const
{
    if (!TRPrintable::VisibleNow(ctx))
        return false;
    const TMkReport* child = ChildReport();
    TDataPipeline* p = child ? child->DataPipeline() : nullptr;
    return !p || !p->SkipsNow();
}

// Besides subreports for which IsChild holds, those in a page header or footer print inside their
// band. Group header and footer bands derive directly from TRBand, so they do not count as either.
bool TRSubReport::PrintsInBand() const
{
    const TRBand* b = Band();
    return IsChild() || (b && (b->Is(TRHeaderBand::StaticClass()) || b->Is(TRFooterBand::StaticClass())));
}

TMkReport* TRSubReport::ChildReport() const
{
    for (const auto& c : Children())
        if (c->Is(TMkReport::StaticClass()))
            return static_cast<TMkReport*>(c.get());
    return nullptr;
}

int TRSubReport::Copies() const
{
    const TMkReport* r = ChildReport();
    // Limits the number to 1 to 999: a setting of 0 still prints one copy, and 5000 prints 999.
    return r ? std::clamp(r->Int(QStringLiteral("PrinterSetup.Copies")), 1, 999) : 1;
}

QK_REPORT_CLASS_V(TCppRegion, TRPrintable, RegionProps())
TCppRegion::TCppRegion() : TRPrintable(StaticClass()) {}

void TCppRegion::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    // Children are placed relative to the region's corner: with the band origin at 15000 and Left
    // at 5 mm they start from 20000. Nested regions add up in the same way. The region emits
    // nothing of its own, and each child decides on its own visibility.
    const TMicron ox = x + Left(), oy = y + Top();
    for (const auto& c : Children())
        if (c->Is(TRPrintable::StaticClass())) {
            const auto* p = static_cast<const TRPrintable*>(c.get());
            if (p->VisibleNow(ctx))
                p->Print(ctx, ox, oy);
        }
}

QK_REPORT_CLASS_V(TCppSubtotal, TCppRegion, Concat(RegionProps(), {P("MaxTop", K::Single), P("MaxTop2", K::Single),
    P("AtFirstLine", K::Boolean), P("ResetGroup", K::Reference), P("Optionen", K::Extended),
    RO("SubPageNo", K::Integer), RO("SubPageCount", K::Integer)}))
TCppSubtotal::TCppSubtotal() : TCppRegion(StaticClass()) {}

// The subtotal may be known in two places, as the current one and as the partner of its
// carry-over. The partner's pointer is cleared only if it really points here, since it may have
// been paired with another subtotal.
TCppSubtotal::~TCppSubtotal()
{
    if (gCurrentSubtotal == this)
        gCurrentSubtotal = nullptr;
    if (fUebertrag && fUebertrag->fUebertrag == this)
        fUebertrag->fUebertrag = nullptr;
}

TCppSubtotal* TCppSubtotal::Current() { return gCurrentSubtotal; }

// While the report prints, the limits and the visibility expression are fixed. Accepting a change
// would run PropChanged and with it Init, which discards the sub-page numbers collected so far.
bool TCppSubtotal::AcceptsChange(int index) const
{
    const TMkReport* r = ReportOf(this);
    if (!r || !r->Printing())
        return true;
    const QString& n = ClassInfo()->Props()[size_t(index)].name;
    return n != QLatin1String("MaxTop") && n != QLatin1String("MaxTop2") && n != QLatin1String("VisibleExpr");
}

void TCppSubtotal::PropChanged(int index)
{
    // A changed limit or expression starts the run-time state afresh; the pairing stays.
    const QString& n = ClassInfo()->Props()[size_t(index)].name;
    if (n == QLatin1String("MaxTop") || n == QLatin1String("MaxTop2") || n == QLatin1String("VisibleExpr"))
        Init();
}

void TCppSubtotal::Loaded()
{
    // Pair every carry-over with the subtotals of the report.
    TRComponent* report = this;
    while (report && !report->Is(TMkReport::StaticClass()))
        report = report->Parent();
    if (!report)
        return;
    // A partner is a subtotal with the opposite AtFirstLine. The search does not stop at the first
    // hit, so with several candidates the last one visited is kept. Only this side is set here;
    // the partner finds its own counterpart in its own Loaded.
    report->ForEach([&](TRComponent* c) {
        if (c != this && c->Is(TCppSubtotal::StaticClass())) {
            auto* o = static_cast<TCppSubtotal*>(c);
            if (o->AtFirstLine() != AtFirstLine())
                fUebertrag = o;
        }
    });
    // Carry-overs never become the current subtotal; among the others, the one loaded last does.
    if (!AtFirstLine())
        gCurrentSubtotal = this;
}

// Numbering starts at 1, because the page being printed is already the first sub-page of the first
// section. This also empties the sub-page list, which GroupBreak and RestoreState leave alone.
void TCppSubtotal::Init()
{
    rePrint = intLastBand = false;
    subSeiteCount = 1;
    subSeiteID = 1;
    fDrawUebertrag = -1;
    fLastBookmark = -1;
    fUebertragsListe.clear();
}

// Pages count from 1, so page 1 is entry 0 and smaller numbers are not allowed. The list grows as
// needed, and a reference obtained earlier may go stale when a later call enlarges it.
TCppSubtotal::TPageItem& TCppSubtotal::PageItem(int absolutePage)
{
    if (int(fUebertragsListe.size()) < absolutePage)
        fUebertragsListe.resize(size_t(absolutePage));
    return fUebertragsListe[size_t(absolutePage - 1)];
}

// Asks without enlarging the list: a page outside it, or one not counted yet, gives 0, which
// cannot be mistaken for a sub-page number because those start at 1.
int TCppSubtotal::SubPageNo(int page) const
{
    return page >= 1 && page <= int(fUebertragsListe.size()) && fUebertragsListe[size_t(page - 1)].counted
        ? fUebertragsListe[size_t(page - 1)].subSeite : 0;
}

int TCppSubtotal::SubPageCount(int page) const
{
    return page >= 1 && page <= int(fUebertragsListe.size()) && fUebertragsListe[size_t(page - 1)].counted
        ? fUebertragsListe[size_t(page - 1)].subSeiteCount : 0;
}

// The new ID separates the following sub-pages from those before, and RecordForcedBreak stops its
// walk back where the ID changes.
void TCppSubtotal::GroupBreak()
{
    subSeiteCount = 1;
    ++subSeiteID;
}

// Page n has overflowed, so page n + 1 continues the same section. After Init a break on page 1
// makes page 2 sub-page 2; a break on page 2 makes page 3 sub-page 3 and raises the count of page
// 2 to 3. When a second pass meets page 2 again, its number 2 is reused and its count stays 3.
void TCppSubtotal::RecordForcedBreak(int n)
{
    TPageItem& next = PageItem(n + 1);
    if (!next.counted) {
        next.subSeite = subSeiteCount + 1;
        next.subSeiteID = subSeiteID;
        next.counted = true;
    }
    // A second pass (or a regenerated page) meets entries already counted: it follows them and
    // never lowers a count that a later page of the first pass raised.
    subSeiteCount = next.subSeite;
    // Walks back over the counted pages of this section so that they all learn the new count. It
    // starts at page n + 1, which already exists, so PageItem does not grow the list and `next`
    // stays valid.
    for (int p = n + 1; p >= 1; --p) {
        TPageItem& it = PageItem(p);
        if (!it.counted || it.subSeiteID != next.subSeiteID)
            break;
        it.subSeiteCount = std::max(it.subSeiteCount, subSeiteCount);
    }
}

void TCppSubtotal::SaveState(QDataStream& out) const
{
    // The order and types must match RestoreState, as the stream carries no names.
    out << fLastBookmark << fDrawUebertrag << rePrint << intLastBand << subSeiteCount << subSeiteID;
}

void TCppSubtotal::RestoreState(QDataStream& in)
{
    // The sub-page list is kept whole: regenerating a page must not forget later pages' counts.
    in >> fLastBookmark >> fDrawUebertrag >> rePrint >> intLastBand >> subSeiteCount >> subSeiteID;
}

// ------------------------------------------------------------------ link, anchor and helper components

QK_REPORT_CLASS_V(TCppDBURLLabel, TCppDBText, Concat(DBTextProps(), {P("PrintData", K::String), P("URL", K::String), P("URLExtraDev", K::String)}))
TCppDBURLLabel::TCppDBURLLabel() : TCppDBText(StaticClass()) {}

namespace {
// The property holds the name of a field, not the text itself; the text comes from the current
// record. No name, no pipeline or the end of data gives an empty string.
QString FieldText(const TRComponent* c, const char* prop)
{
    const QString f = c->Str(QString::fromLatin1(prop));
    const TDataPipeline* p = PipelineForComp(c);
    if (f.isEmpty() || !p || p->Eof())
        return {};
    return p->GetFieldAsString(f);
}
} // namespace

// Output other than to the screen can show a different field, for instance the written-out address
// in place of a link text. Without print options the usual text is used.
QString TCppDBURLLabel::TextNow(TPrintContext& ctx) const
{
    if (ctx.options && !ctx.options->toScreen && !Str(QStringLiteral("PrintData")).isEmpty())
        return FieldText(this, "PrintData");
    return TCppDBText::TextNow(ctx);
}

void TCppDBURLLabel::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    PrintBackground(ctx, x, y);
    TDrawCommand d = TextCommand(this, x, y, TextNow(ctx));
    d.link = FieldText(this, "URL");
    d.linkExtraDev = FieldText(this, "URLExtraDev");
    const bool screen = ctx.options && ctx.options->toScreen;
    // The link look appears only where a link can be followed: on screen with a URL, or on a file
    // device with an extra address. On other output the text keeps its font, though the addresses
    // remain stored in the command.
    if ((screen && !d.link.isEmpty()) || (!screen && ctx.options && ctx.options->fileDevice && !d.linkExtraDev.isEmpty())) {
        // This is blue, since draw commands hold red in the high byte; as a TColor the same number
        // would be red.
        d.font.color = 0x0000FF;
        d.font.underline = true;
    }
    ctx.Emit(std::move(d));
}

QK_REPORT_CLASS_V(TCppDBURLImage, TCppDBImage, Concat(PrintableProps(), {P("Picture", K::Binary), P("Stretch", K::Boolean, true),
    P("DataPipeline", K::Reference), P("DataField", K::String), P("URL", K::String), P("URLExtraDev", K::String)}))
TCppDBURLImage::TCppDBURLImage() : TCppDBImage(StaticClass()) {}

// A picture stored in the component takes precedence over the data field.
void TCppDBURLImage::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    const size_t before = ctx.page ? ctx.page->commands.size() : 0;
    if (Prop(QStringLiteral("Picture")).toByteArray().isEmpty())
        TCppDBImage::Print(ctx, x, y);
    else
        TRImage::Print(ctx, x, y);
    // Only a command added by this call may receive the link. If no image was emitted, the last
    // command belongs to another component, or the list is empty.
    if (ctx.page && ctx.page->commands.size() > before) {
        ctx.page->commands.back().link = FieldText(this, "URL");
        ctx.page->commands.back().linkExtraDev = FieldText(this, "URLExtraDev");
    }
}

QK_REPORT_CLASS_V(TCppDBAnchorLabel, TCppDBText, Concat(DBTextProps(), {P("AnchorName", K::String),
    P("PageVerticalPosition", K::Ident, QStringLiteral("vpTop"))}))
TCppDBAnchorLabel::TCppDBAnchorLabel() : TCppDBText(StaticClass()) {}

void TCppDBAnchorLabel::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    PrintBackground(ctx, x, y);
    TDrawCommand d = TextCommand(this, x, y, TextNow(ctx));
    d.anchor = FieldText(this, "AnchorName");
    const QString pos = Str(QStringLiteral("PageVerticalPosition"));
    // A position that is not recognised places the anchor at the top.
    d.anchorPos = pos == QLatin1String("vpCenter") ? TAnchorVerticalPosition::vpCenter
        : pos == QLatin1String("vpBottom") ? TAnchorVerticalPosition::vpBottom : TAnchorVerticalPosition::vpTop;
    ctx.Emit(std::move(d));
}

QK_REPORT_CLASS_V(TCppDBEditableRichText, TCppDBRichText, MemoProps())
TCppDBEditableRichText::TCppDBEditableRichText() : TCppDBRichText(StaticClass()) {}

void TCppDBEditableRichText::Print(TPrintContext& ctx, TMicron x, TMicron y) const
{
    const size_t before = ctx.page ? ctx.page->commands.size() : 0;
    TCppDBRichText::Print(ctx, x, y);
    // The text is the last command emitted by the base class, after any background, so the mark
    // lands on it and not on the rectangle.
    if (ctx.page && ctx.page->commands.size() > before)
        ctx.page->commands.back().editable = true;
}

QK_REPORT_CLASS_V(TCppBorderXChange, TRLabel, Concat(PrintableProps(), {P("Caption", K::String), P("WordWrap", K::Boolean), P("AutoSize", K::Boolean)}))
TCppBorderXChange::TCppBorderXChange() : TRLabel(StaticClass()) {}

QK_REPORT_CLASS_V(TCppCustomNewPageAfterGroup, TRLabel, Concat(PrintableProps(), {P("Caption", K::String), P("WordWrap", K::Boolean),
    P("AutoSize", K::Boolean), P("NewPageExpr", K::String)}))
TCppCustomNewPageAfterGroup::TCppCustomNewPageAfterGroup() : TRLabel(StaticClass()) {}

QK_REPORT_CLASS_V(TppQxrMemo, TCppDBMemo, Concat(MemoProps(), {RO("Print_Height", K::Single)}))
TppQxrMemo::TppQxrMemo() : TCppDBMemo(StaticClass()) {}

// Works out the height needed by the current text each time it is asked, in report units. Names
// are matched without regard to case, and other names give an invalid variant.
QVariant TppQxrMemo::Computed(const QString& name) const
{
    if (name.compare(QLatin1String("Print_Height"), Qt::CaseInsensitive) != 0)
        return {};
    TPrintContext ctx;
    return QVariant(float(CalcPrintHeight(TextNow(ctx))));
}

// The pairs from here on follow one pattern: string properties cannot be changed while the report
// prints, other kinds can, and an accepted change starts the component afresh through Init.
bool TCppDBURLLabel::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TCppDBURLLabel::PropChanged(int) { Init(); }
bool TCppDBURLImage::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TCppDBURLImage::PropChanged(int) { Init(); }
bool TCppDBAnchorLabel::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TCppDBAnchorLabel::PropChanged(int) { Init(); }
bool TCppDBEditableRichText::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TCppDBEditableRichText::PropChanged(int) { Init(); }
bool TCppBorderXChange::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TCppBorderXChange::PropChanged(int) { Init(); }
bool TCppCustomNewPageAfterGroup::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TCppCustomNewPageAfterGroup::PropChanged(int) { Init(); }
bool TppQxrMemo::AcceptsChange(int index) const { return !StringFixedNow(this, index); }
void TppQxrMemo::PropChanged(int) { Init(); }

// ------------------------------------------------------------------ numbers

bool ParseCellNumber(const QString& text, double& value, const TNumberFormat& nf)
{
    // Set before the first return, so a failed call leaves 0 and not an old value. With '.' for
    // thousands and ',' for decimals, "1.234,00-" loses its sign, becomes "1234,00", then
    // "1234.00", and yields -1234.
    value = 0;
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!(c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E') || c == QLatin1Char('e')
              || c == nf.decimal || c == nf.thousands))
            return false;
    bool neg = false;
    // A trailing sign is how accounting lists print negative amounts ("1.234,00-").
    if (t.endsWith(QLatin1Char('-')) && t.size() > 1) {
        neg = true;
        t.chop(1);
    }
    // Has to come before the decimal separator is replaced; where '.' groups thousands, the new
    // decimal point would otherwise be removed too. If both separators are equal nothing is
    // removed, so the decimal point survives.
    if (nf.thousands != nf.decimal)
        t.remove(nf.thousands);
    t.replace(nf.decimal, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    value = neg ? -v : v;
    return true;
}

TNumberFormat TNumberFormat::FromLocale(const QLocale& locale)
{
    TNumberFormat f;
    const QString d = locale.decimalPoint(), g = locale.groupSeparator();
    // A locale's separator is a string and may be empty or longer than one character; the format
    // then keeps its default.
    if (d.size() == 1)
        f.decimal = d.front();
    if (g.size() == 1)
        f.thousands = g.front();
    return f;
}

TNumberFormat TNumberFormat::Current()
{
    // Takes a copy of the settings, so later changes to them do not reach a format already
    // obtained.
    const TFormatSettings& fs = FormatSettings();
    TNumberFormat f;
    f.decimal = fs.DecimalSeparator;
    f.thousands = fs.ThousandSeparator;
    f.datePattern = fs.ShortDateFormat;
    f.timePattern = fs.ShortTimeFormat;
    return f;
}

namespace {
// Remembers the program's formats while a print uses those of the locale. The depth counts nested
// prints, so one saved copy is enough.
struct TFormatSwitch {
    int depth = 0;
    TFormatSettings program;
    // Whether the formats were fixed before the print: formats that followed the locale follow it
    // again after it.
    bool fixed = true;
};
TFormatSwitch& formatSwitch()
{
    static TFormatSwitch s;
    return s;
}
} // namespace

// Only the outermost call saves and switches; a nested one would otherwise save the locale formats
// as those of the program. The saving has to precede the switch, which replaces the settings. Each
// call needs its counterpart below.
void TFormatSettingsMgr::RestoreToOriginal()
{
    TFormatSwitch& s = formatSwitch();
    if (s.depth++ > 0)
        return;
    s.fixed = FormatSettingsFixed();
    s.program = FormatSettings();
    FollowLocaleFormatSettings();
}

void TFormatSettingsMgr::ResetToVeltara()
{
    TFormatSwitch& s = formatSwitch();
    // Two nested starts make the depth 2: the first end lowers it to 1 and changes nothing, the
    // second reaches 0 and restores. An end without a start is ignored.
    if (s.depth == 0 || --s.depth > 0)
        return;
    if (s.fixed)
        SetFormatSettings(s.program);
    else
        FollowLocaleFormatSettings();
}

QString FormatNumber(double value, const QString& format)
{
    // Uses the default separators of TNumberFormat and not the current settings, so the result
    // does not depend on the locale.
    return FormatNumber(value, format, TNumberFormat{});
}

namespace {
// The shortest plain decimal that reads back as v ("1.005" for 1.005), split at the point.
void DezimalForm(double v, QString& ganz, QString& bruch)
{
    // Large enough for any finite double in fixed notation: the largest has 309 digits before the
    // point, and the smallest need fewer than 330 characters. The value must be finite, and its
    // sign is dropped; callers check the one and restore the other.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    const QString t = QString::fromLatin1(buf, int(r.ptr - buf));
    const qsizetype p = t.indexOf(u'.');
    ganz = p < 0 ? t : t.left(p);
    bruch = p < 0 ? QString() : t.mid(p + 1);
}
// The decimal digits rounded to `stellen` places, half away from zero; ganz takes the carry.
void DezimalRunden(QString& ganz, QString& bruch, int stellen)
{
    // Nothing to round, only zeros to add: "5" with two places becomes "50".
    if (bruch.size() <= stellen) {
        bruch = bruch.leftJustified(stellen, u'0');
        return;
    }
    // The first dropped digit decides alone, since a half always rounds away from zero and the
    // sign is kept elsewhere. 1.005 at two places has the digits "100" followed by 5 and becomes
    // 1.01.
    const bool auf = bruch.at(stellen) >= u'5';
    QString ziffern = ganz + bruch.left(stellen);
    if (auf) {
        int i = int(ziffern.size()) - 1;
        // Nines turn into zeros while the carry moves left. 9.995 at two places gives "999", then
        // "000", and the prepended 1 makes "1000", which is split into 10 and 00.
        for (; i >= 0 && ziffern.at(i) == u'9'; --i)
            ziffern[i] = u'0';
        if (i < 0)
            ziffern.prepend(u'1');
        else
            ziffern[i] = QChar(ziffern.at(i).unicode() + 1);
    }
    ganz = ziffern.left(ziffern.size() - stellen);
    bruch = ziffern.right(stellen);
}
} // namespace

// Stores the value as an integer scaled by ten to the power kStellen, rounded half away from zero.
// Infinity and NaN have no digits and give a default value, so they do not spoil a sum.
TDezimal TDezimal::AusDouble(double v)
{
    if (!std::isfinite(v))
        return {};
    QString ganz, bruch;
    DezimalForm(v, ganz, bruch);
    DezimalRunden(ganz, bruch, kStellen);
    __int128 r = 0;
    for (QChar c : ganz + bruch)
        r = r * 10 + (c.unicode() - u'0');
    TDezimal d;
    d.fRoh = v < 0 ? -r : r;
    return d;
}

double TDezimal::ToDouble() const
{
    // Through the decimal text: the double nearest the exact sum.
    const __int128 a = fRoh < 0 ? -fRoh : fRoh;
    QString t;
    for (__int128 x = a; x > 0; x /= 10)
        t.prepend(QChar(u'0' + int(x % 10)));
    // Padding guarantees a digit before the point even for small amounts or zero. If kStellen were
    // 4, a raw 5 would become "00005" and then "0.0005".
    t = t.rightJustified(kStellen + 1, u'0');
    t.insert(t.size() - kStellen, u'.');
    return (fRoh < 0 ? -1 : 1) * t.toDouble();
}

// Reads only two things from the format, the number of characters after the last '.' and whether a
// ',' occurs; the separators printed come from nf. With '.' for thousands and ',' for decimals,
// 1234567.891 in "#,##0.00" gives "1.234.567,89".
QString FormatNumber(double value, const QString& format, const TNumberFormat& nf)
{
    // Decimals after the last '.' of the format; thousands grouping when it has a ','.
    const int dot = format.lastIndexOf(QLatin1Char('.'));
    const int decimals = dot < 0 ? 0 : int(format.size() - dot - 1);
    const bool group = format.contains(QLatin1Char(','));
    // Has to be handled first, as the digit functions below expect a finite number.
    if (!std::isfinite(value))
        return QString::number(value);
    QString intPart, frac;
    DezimalForm(value, intPart, frac);
    DezimalRunden(intPart, frac, decimals);
    // Judged on the rounded digits, so that -0.004 with two decimals prints "0.00" and not
    // "-0.00".
    bool null = true;
    for (QChar c : intPart + frac)
        null = null && c == u'0';
    // Works from right to left, so an inserted separator does not shift the places still to come:
    // in 1234567 it goes to position 4, then to 1. The sign is added afterwards, or it would count
    // as a digit and -123 could become "-.123".
    if (group)
        for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
            intPart.insert(i, nf.thousands);
    QString s = intPart;
    if (decimals)
        s += nf.decimal + frac;
    if (value < 0 && !null)
        s.prepend(QLatin1Char('-'));
    return s;
}
