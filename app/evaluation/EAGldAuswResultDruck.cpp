#include "app/evaluation/EAGldAuswResultDruck.h"

#include "app/evaluation/EAGldAuswLinear.h"

#include "app/printing/ListenDaten.h"
#include "app/printing/ListenFabrik.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/RtfIO.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QFont>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <utility>

QK_DEFINE_CLASS(TEAGldAuswResultDruckOptionen, "EAGldAuswResultDruckOptionen")

TEAGldAuswResultDruckOptionen::TEAGldAuswResultDruckOptionen() = default;
TEAGldAuswResultDruckOptionen::~TEAGldAuswResultDruckOptionen() = default;

namespace EAGldAuswResultDruck {

namespace {

bool istRtf(const TEAGldAuswLinearColItm& c) { return c.RichText && c.Text.trimmed().startsWith(QLatin1String("{\\rtf")); }

QString zellText(const TEAGldAuswLinearColItm& c)
{
    if (c.Art == TEAGldAuswLinearColItm::lcWert && c.ResultItm)
        return EAGldAuswZellText(*c.ResultItm);
    // A text line is stored as RTF: the form prints its text, never the markup.
    if (istRtf(c))
        return RTFToPlain(StrToAnsi(c.Text)).trimmed();
    return c.Text;
}

// A text line's runs (fonts, bold, colours) as the page lays them out.
QString rtfHtml(const TEAGldAuswLinearColItm& c)
{
    QTextDocument doc;
    ReadRtf(StrToAnsi(c.Text), doc);
    return doc.toHtml();
}

// A line of the pipeline: the cells, then whether it is a column heading, the title, the filter
// text, the page headings of its result line and the part of the print it belongs to (a new
// part starts a new page).
QVariantList zeile(const TEAGldAuswLinearColItmList& zellen, bool istHeader, const TEAGldAuswResultDruckOptionen& o,
                   const TEAGldAuswResultRow* ergebnis, int teil)
{
    QVariantList r;
    r.reserve(kMaxSpalten + 8);
    for (int i = 0; i < kMaxSpalten; ++i)
        r << (size_t(i) < zellen.size() ? zellText(*zellen[size_t(i)]) : QString());
    r << istHeader << (o.BezeichnungDrucken ? o.Bezeichnung : QString()) << o.GetAlsText();
    for (size_t h = 0; h < 4; ++h)
        r << (ergebnis ? ergebnis->SeitenUeberschrift[h] : QString());
    r << teil;
    return r;
}

// The line's first cell asks for a new page before it.
bool neueSeite(const TEAGldAuswLinearRowItm& z)
{
    if (z.Col.empty())
        return false;
    const TEAGldAuswLinearColItm& c = *z.Col.front();
    return c.Seitenumbruch || (c.EAFormatMgr && c.EAFormatMgr->GetBooleanOption(eaftSeitenumbruch));
}

// The lines of a page as the form lays them out: its page height for the detail lines and the
// height of one line; none when the form's lines grow with their text (the engine breaks those).
struct TSeitenMass {
    TMicron verfuegbar = 0, zeile = 0;
    bool bekannt() const { return verfuegbar > 0 && zeile > 0 && zeile <= verfuegbar; }
};

// Whether the form starts a new page with each part of the lines ("Seite"); a form without
// that gets the lines as they come.
bool seitenTeile(TMkReport* r)
{
    for (TRGroup* g : r ? r->Groups() : std::vector<TRGroup*> {})
        if (g->Str(QStringLiteral("BreakName")).compare(QLatin1String("Seite"), Qt::CaseInsensitive) == 0 && g->NewPage())
            return true;
    return false;
}

TSeitenMass seitenMass(TMkReport* r)
{
    TSeitenMass s;
    TRBand* detail = r ? r->Band(TRDetailBand::StaticClass()) : nullptr;
    if (!detail || detail->Dynamic())
        return s;
    TMicron rand = r->Margin("Top") + r->Margin("Bottom");
    for (const TRClassInfo* b : {TRHeaderBand::StaticClass(), TRFooterBand::StaticClass()})
        if (TRBand* band = r->Band(b); band && band->Bool(QStringLiteral("Visible")))
            rand += band->Height();
    s.verfuegbar = r->PaperHeight() - rand;
    s.zeile = detail->Height();
    return s;
}

// The largest number of cells of a column-heading or result line.
int zellenAnzahl(TEAGldAuswLinearRowItmList& l)
{
    size_t n = 0;
    for (int h = 1; h <= l.HeaderCount; ++h)
        n = std::max(n, l.GetHeader(h).size());
    for (int i = 0; i < l.Count(); ++i)
        n = std::max(n, l.GetItem(i)->Col.size());
    return int(n);
}

// wo: where the cells end, with %1 for the number that fit.
void spaltenWarnung(int zellen, int druckbar, const QString& wo)
{
    UiServices().MessageDlg(QStringLiteral("Die Auswertung hat %1 Spalten, %2. Die Spalten ab %3 fehlen im Ausdruck.")
                                .arg(zellen)
                                .arg(wo.arg(druckbar))
                                .arg(druckbar + 1),
                            mtWarning, MsgBtn(mbOK), 0);
}

// A result wider than the form would lose its right columns without a word.
void spaltenPruefen(TPipelineMgr& m, const TEAGldAuswResultDruckOptionen& o)
{
    if (!o.OrigList)
        return;
    const int zellen = zellenAnzahl(*o.OrigList);
    const int druckbar = std::min(FormularSpalten(m), kMaxSpalten);
    if (druckbar < 0 || zellen <= druckbar)
        return;
    spaltenWarnung(zellen, druckbar, QStringLiteral("das Druckformular druckt nur %1"));
}

// What a form's own expressions read of the line the pipeline stands on: "HeaderAbSeite2", the
// line is the first below the column headings repeated on a new page, and "PageBreakOn", the
// page on which the break before it was decided, -2 for the line of figures such a heading row
// moved (a form with cells of its own), -1 for every other line.
} // namespace
struct TUmbruchStand {
    const TDataPipeline* pipeline = nullptr;
    std::vector<int32_t> pageBreakOn;
    std::vector<char> headerAbSeite2;

    void leeren(size_t zeilen)
    {
        pageBreakOn.assign(zeilen, -1);
        headerAbSeite2.assign(zeilen, 0);
    }
    int aktuelle() const
    {
        const int i = pipeline && !pipeline->Eof() ? pipeline->Bookmark() : -1;
        return i >= 0 && size_t(i) < pageBreakOn.size() ? i : -1;
    }
};
namespace {

// Without a print (form design) both exist and tell of no break.
std::shared_ptr<TLibrary> umbruchBibliothek(std::shared_ptr<const TUmbruchStand> stand)
{
    auto lib = std::make_shared<TLibrary>();
    lib->AddCalculatedVariable(
        QStringLiteral("HeaderAbSeite2"),
        [stand](const QString&) {
            const int i = stand ? stand->aktuelle() : -1;
            return TValueBoolean::CreateAsCopy(i >= 0 && stand->headerAbSeite2[size_t(i)] != 0);
        },
        ftBoolean);
    lib->AddCalculatedVariable(
        QStringLiteral("PageBreakOn"),
        [stand](const QString&) -> std::unique_ptr<TValue> {
            const int i = stand ? stand->aktuelle() : -1;
            return TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), i >= 0 ? stand->pageBreakOn[size_t(i)] : -1);
        },
        ftInteger);
    return lib;
}

// The lines of a form with cells of its own break where the pipeline's parts begin: the first
// column heading of a part after the first is the repeated one, decided on the page before.
void teileStand(TUmbruchStand& stand, const std::vector<QVariantList>& rows, const TDataPipeline* p)
{
    stand.pipeline = p;
    stand.leeren(rows.size());
    const int kopf = kMaxSpalten, teil = kMaxSpalten + 7;
    for (size_t i = 1; i < rows.size(); ++i) {
        const int t = rows[i].value(teil).toInt();
        if (t == rows[i - 1].value(teil).toInt())
            continue;
        if (rows[i].value(kopf).toBool()) {
            stand.headerAbSeite2[i] = 1;
            stand.pageBreakOn[i] = t;
        }
        for (size_t k = i; k < rows.size(); ++k)
            if (!rows[k].value(kopf).toBool()) {
                stand.pageBreakOn[k] = -2;
                break;
            }
    }
}


// ---------------------------------------------------------------- the run-time row component

// One side of a cell's border: line count (at most 2), the option's width and colour.
struct TRand {
    int anzahl = 0;
    double breite = 0;
    uint32_t farbe = 0;
    bool sichtbar() const { return anzahl > 0 && breite > 0; }
    // Weight in points; a double line is two lines with a gap of one between them.
    double gewicht() const { return breite * 0.75; }
    TMicron dicke() const { return anzahl <= 0 ? 0 : MmToMicron((2 * anzahl - 1) * breite * 0.75 * 0.36); }
};

enum TSeite { rsOben, rsUnten, rsLinks, rsRechts };

// A printed cell: its place on the line, its texts and what its format set says, read once.
struct TDruckZelle {
    QString text, nummer;
    bool hauptZelle = false;
    TMicron links = 0, breite = 0, einruecken = 0;
    TDrawFont font;
    int64_t hintergrund = -1;
    TDrawAlign ausrichtung = TDrawAlign::Left;
    // Justified text: the device aligns text only left, right or centred, so such a cell is
    // laid out as a justified paragraph of its own.
    bool blocksatz = false;
    // A text line's runs; empty for a cell of plain text.
    QString html;
    std::array<TRand, 4> rand;
};

struct TDruckZeile {
    std::vector<TDruckZelle> zellen;
    // The top borders of the cells when the line starts a page below the repeated column
    // headings: merged with the headings' bottom borders, not with the line before it.
    std::vector<TRand> obenUnterKopf;
    bool istHeader = false;
    // The first cell asks for a new page; the line heads a section (it stays with the next).
    bool seitenumbruch = false, abschnitt = false;
};

uint32_t rgbVon(int32_t farbe) { return uint32_t(ColorToQColor(TColor(farbe)).rgb() & 0xFFFFFF); }

TDruckZelle druckZelle(const TEAGldAuswLinearColItm& c)
{
    TDruckZelle z;
    z.hauptZelle = c.Art == TEAGldAuswLinearColItm::lcBezeichnung;
    z.links = MmToMicron(c.Left_mm.ToDouble());
    z.breite = MmToMicron(c.Width_mm.ToDouble());
    z.einruecken = MmToMicron(c.Einruecken_mm.ToDouble());
    z.nummer = c.Nummerierung;
    while (z.nummer.endsWith(u'\n') || z.nummer.endsWith(u'\r'))
        z.nummer.chop(1);
    // Figures as the screen shows them; a cell the output left empty (a heading's, a zero
    // not to be shown) stays empty.
    if (c.Art != TEAGldAuswLinearColItm::lcWert || !c.Text.isEmpty())
        z.text = zellText(c);
    if (istRtf(c) && !z.text.isEmpty())
        z.html = rtfHtml(c);
    TEAFormatMgr* f = c.EAFormatMgr.get();
    if (!f)
        return z;
    QFont q;
    f->WriteToFont(q);
    z.font.name = q.family();
    z.font.size = f->GetIntegerOption(eaftFont_Size) > 0 ? f->GetIntegerOption(eaftFont_Size) : q.pointSizeF();
    z.font.bold = q.bold();
    z.font.italic = q.italic();
    z.font.underline = q.underline();
    z.font.strikeOut = q.strikeOut();
    z.font.color = rgbVon(f->GetColorOption(eaftFont_Color));
    // White is the paper's own colour: no rectangle for it.
    const uint32_t bg = rgbVon(f->GetColorOption(eaftBackground_Color));
    if (bg != 0xFFFFFF)
        z.hintergrund = bg;
    switch (f->GetAusrichtungOption(eaftAusrichtung)) {
    case fauZentriert: z.ausrichtung = TDrawAlign::Center; break;
    case fauRechts: z.ausrichtung = TDrawAlign::Right; break;
    case fauBlock: z.blocksatz = true; break;
    default: z.ausrichtung = TDrawAlign::Left; break;
    }
    // Each side's options follow one another: count, colour, width.
    constexpr TEAFormatOptionType anzahl[] = {eaftLineTop_Cnt, eaftLineBottom_Cnt, eaftLineLeft_Cnt, eaftLineRight_Cnt};
    for (size_t s = 0; s < 4; ++s) {
        TRand& r = z.rand[s];
        r.anzahl = std::clamp(f->GetIntegerOption(anzahl[s]), 0, 2);
        r.breite = f->GetCurrencyOption(TEAFormatOptionType(anzahl[s] + 2)).ToDouble();
        if (r.sichtbar())
            r.farbe = rgbVon(f->GetColorOption(TEAFormatOptionType(anzahl[s] + 1)));
    }
    return z;
}

TDruckZeile druckZeile(const TEAGldAuswLinearColItmList& zellen, int anzahl, bool istHeader)
{
    TDruckZeile z;
    z.istHeader = istHeader;
    for (size_t i = 0; i < zellen.size() && int(i) < anzahl; ++i)
        z.zellen.push_back(druckZelle(*zellen[i]));
    return z;
}

// The line's cells merged with the line above them (none for the first): the own top borders
// (before the merge) taken away where the last column-heading line has a bottom border there.
TDruckZeile gemischteZeile(TEAGldAuswLinearColItmList& zellen, int anzahl, bool istHeader, const TEAGldAuswLinearColItmList* oben,
                           const TDruckZeile* letzterKopf)
{
    const TDruckZeile eigen = druckZeile(zellen, anzahl, istHeader);
    TEAGldAuswLinearRowItmList::UpdateRowFormat(zellen, oben);
    TDruckZeile z = druckZeile(zellen, anzahl, istHeader);
    if (istHeader)
        return z;
    bool anders = false;
    for (size_t i = 0; i < z.zellen.size(); ++i) {
        TRand r = eigen.zellen[i].rand[rsOben];
        if (letzterKopf && !letzterKopf->zellen.empty()) {
            const TDruckZelle& k = i < letzterKopf->zellen.size() ? letzterKopf->zellen[i] : letzterKopf->zellen.back();
            if (k.rand[rsUnten].sichtbar())
                r = TRand {};
        }
        anders = anders || r.anzahl != z.zellen[i].rand[rsOben].anzahl || r.breite != z.zellen[i].rand[rsOben].breite;
        z.obenUnterKopf.push_back(r);
    }
    if (!anders)
        z.obenUnterKopf.clear();
    return z;
}

// The widths of a cell's texts, in micrometres.
constexpr TMicron kAbstand = 300, kZugabe = 700;

TMicron nummerBreite(const TDruckZelle& z)
{
    if (z.nummer.isEmpty())
        return 0;
    const QFontMetricsF fm(ReportQFont(z.font));
    return TMicron(fm.horizontalAdvance(z.nummer)) + kAbstand;
}

// A justified cell's text as a paragraph per line of it, the last line of each left; a text
// line as its runs; empty for a cell the device lays out as plain text.
QString absatzHtml(const TDruckZelle& z)
{
    if (!z.html.isEmpty() || !z.blocksatz || z.text.isEmpty())
        return z.html;
    const QString stil = z.font.strikeOut ? QStringLiteral(" text-decoration:line-through;") : QString();
    QString r;
    for (const QString& absatz : z.text.split(u'\n'))
        r += QStringLiteral("<p align=\"justify\" style=\"margin:0;%1\">%2</p>").arg(stil, absatz.toHtmlEscaped());
    return r;
}

TMicron zellTextHoehe(TPrintContext& ctx, const TDruckZelle& z, TMicron breite)
{
    if (const QString html = absatzHtml(z); !html.isEmpty())
        return TMicron(RichTextDocument(html, z.font, breite)->size().height() * kRichTextMicrons + 0.999);
    return ctx.TextHeight(z.text, z.font, breite);
}

TMicron textBreite(const TDruckZelle& z, TMicron nummer)
{
    TMicron b = z.breite - nummer - z.einruecken - z.rand[rsLinks].dicke() - z.rand[rsRechts].dicke() - 2 * kAbstand;
    if (!z.nummer.isEmpty())
        b -= kAbstand;
    return std::max<TMicron>(b, 1);
}

// The detail band's one component: it draws the line the pipeline stands on from the flat
// list's geometry and formats, grows with its texts, keeps a section heading with the line
// after it, starts a new page where a line asks for one and repeats the column headings at
// the top of every page that starts with a line of figures.
class TEAGldAuswZeilenDruck : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TEAGldAuswZeilenDruck() : TRPrintable(StaticClass()) {}

    std::shared_ptr<const std::vector<TDruckZeile>> zeilen;
    int kopfZeilen = 0;
    TDataPipeline* pipeline = nullptr;
    // The breaks as they are made, for the form's own expressions.
    std::shared_ptr<TUmbruchStand> stand;

    TMicron HeightNow(TPrintContext& ctx) const override
    {
        const int i = aktuelle();
        if (i < 0)
            return 0;
        TMicron h = hoehe(ctx, i);
        if (ersteAufSeite(ctx)) {
            if (!(*zeilen)[size_t(i)].istHeader)
                h = kopfHoehe(ctx) + unterKopf(ctx, i).hoehe;
            return h;
        }
        if (umbrechen(ctx, i)) {
            // The line itself carries the repeated column headings to the next page.
            if (stand && size_t(i) < stand->pageBreakOn.size()) {
                stand->pageBreakOn[size_t(i)] = ctx.pageNo;
                stand->headerAbSeite2[size_t(i)] = 1;
            }
            return std::max<TMicron>(ctx.pageBottom - ctx.printPosition, 0) + 1000000;
        }
        return h;
    }

    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override
    {
        const int i = aktuelle();
        if (i < 0)
            return;
        const TDruckZeile& z = (*zeilen)[size_t(i)];
        if (ersteAufSeite(ctx) && !z.istHeader) {
            for (int k = 0; k < kopfZeilen && k < int(zeilen->size()); ++k)
                y += zeichnen(ctx, (*zeilen)[size_t(k)], mass(ctx, k), x, y);
            if (!z.obenUnterKopf.empty()) {
                TDruckZeile kopie = z;
                for (size_t c = 0; c < kopie.zellen.size(); ++c)
                    kopie.zellen[c].rand[rsOben] = z.obenUnterKopf[c];
                zeichnen(ctx, kopie, unterKopf(ctx, i), x, y);
            } else
                zeichnen(ctx, z, mass(ctx, i), x, y);
        } else
            zeichnen(ctx, z, mass(ctx, i), x, y);
        fGedruckt = ctx.pageNo;
        if (!z.istHeader)
            fDatenGedruckt = ctx.pageNo;
    }

    void Init() override
    {
        fGedruckt = fDatenGedruckt = 0;
        if (stand && zeilen)
            stand->leeren(zeilen->size());
    }
    void SaveState(QDataStream& out) const override { out << qint32(fGedruckt) << qint32(fDatenGedruckt); }
    void RestoreState(QDataStream& in) override
    {
        qint32 g = 0, d = 0;
        in >> g >> d;
        fGedruckt = g;
        fDatenGedruckt = d;
    }

private:
    // The page on which a line, and a line of figures, was printed last.
    mutable int fGedruckt = 0, fDatenGedruckt = 0;
    // Line heights, measured once; the thickest top and bottom border of each line.
    // and per cell the width of its numbering and the heights of its texts.
    struct TMass {
        TMicron hoehe = -1, oben = 0, unten = 0;
        struct TZelle {
            TMicron nummer = 0, text = 0, nummerHoehe = 0;
        };
        std::vector<TZelle> zellen;
    };
    mutable std::vector<TMass> fMass;
    // The same for the line that starts a page below the repeated headings (its own top borders).
    mutable std::vector<TMass> fMassUnterKopf;

    int aktuelle() const
    {
        if (!zeilen || !pipeline || pipeline->Eof())
            return -1;
        bool ok = false;
        const int i = pipeline->FieldValue(QStringLiteral("Zeile")).toInt(&ok);
        return ok && i >= 0 && i < int(zeilen->size()) ? i : -1;
    }

    bool ersteAufSeite(const TPrintContext& ctx) const { return fGedruckt != ctx.pageNo; }

    const TMass& mass(TPrintContext& ctx, int i) const
    {
        if (fMass.size() != zeilen->size())
            fMass.assign(zeilen->size(), TMass {});
        TMass& m = fMass[size_t(i)];
        if (m.hoehe < 0)
            m = messen(ctx, (*zeilen)[size_t(i)].zellen, nullptr);
        return m;
    }
    const TMass& unterKopf(TPrintContext& ctx, int i) const
    {
        const TDruckZeile& z = (*zeilen)[size_t(i)];
        if (z.obenUnterKopf.empty())
            return mass(ctx, i);
        if (fMassUnterKopf.size() != zeilen->size())
            fMassUnterKopf.assign(zeilen->size(), TMass {});
        TMass& m = fMassUnterKopf[size_t(i)];
        if (m.hoehe < 0)
            m = messen(ctx, z.zellen, &z.obenUnterKopf);
        return m;
    }

    static TMass messen(TPrintContext& ctx, const std::vector<TDruckZelle>& zellen, const std::vector<TRand>* oben)
    {
        TMass m;
        m.hoehe = 0;
        bool leer = true;
        m.zellen.resize(zellen.size());
        for (size_t n = 0; n < zellen.size(); ++n) {
            const TDruckZelle& c = zellen[n];
            TMass::TZelle& z = m.zellen[n];
            z.nummer = nummerBreite(c);
            z.text = zellTextHoehe(ctx, c, textBreite(c, z.nummer)) + kZugabe;
            m.hoehe = std::max(m.hoehe, z.text);
            if (!c.nummer.isEmpty()) {
                z.nummerHoehe = ctx.TextHeight(c.nummer, c.font, 0) + kZugabe;
                m.hoehe = std::max(m.hoehe, z.nummerHoehe);
            }
            leer = leer && c.text.isEmpty() && c.nummer.isEmpty();
            m.oben = std::max(m.oben, (oben ? (*oben)[n] : c.rand[rsOben]).dicke());
            m.unten = std::max(m.unten, c.rand[rsUnten].dicke());
        }
        // An empty line is as high as a letter of its font.
        if (leer) {
            const TDrawFont f = zellen.size() > 1 ? zellen[1].font : zellen.empty() ? TDrawFont {} : zellen[0].font;
            m.hoehe = ctx.TextHeight(QStringLiteral("W"), f, 0) + kZugabe;
        }
        m.hoehe += m.oben + m.unten;
        return m;
    }
    TMicron hoehe(TPrintContext& ctx, int i) const { return mass(ctx, i).hoehe; }

    TMicron kopfHoehe(TPrintContext& ctx) const
    {
        TMicron h = 0;
        for (int k = 0; k < kopfZeilen && k < int(zeilen->size()); ++k)
            h += hoehe(ctx, k);
        return h;
    }

    // Whether the line goes to the next page: it asks for one after figures on this page, or
    // it and the lines it heads (up to 150 mm of them) do not fit on the rest of this one.
    bool umbrechen(TPrintContext& ctx, int i) const
    {
        const TDruckZeile& z = (*zeilen)[size_t(i)];
        if (z.istHeader)
            return false;
        // Before the page's first line of figures a new page has no more room: it starts with
        // the same headings.
        if (fDatenGedruckt != ctx.pageNo)
            return false;
        if (z.seitenumbruch)
            return true;
        TMicron gruppe = hoehe(ctx, i);
        for (int k = i; (*zeilen)[size_t(k)].abschnitt && k + 1 < int(zeilen->size()); ++k)
            gruppe += hoehe(ctx, k + 1);
        gruppe = std::min<TMicron>(gruppe, 150000);
        return ctx.printPosition + gruppe > ctx.pageBottom;
    }

    static void linie(TPrintContext& ctx, const TRand& r, TMicron l, TMicron t, TMicron b, TMicron h)
    {
        TDrawCommand d;
        d.kind = TDrawKind::Line;
        d.penWidth = r.gewicht();
        d.doubleLine = r.anzahl == 2;
        d.penColor = r.farbe;
        d.left = l;
        d.top = t;
        d.width = b;
        d.height = h;
        ctx.Emit(std::move(d));
    }

    // Draws a line with its measures at its origin; answers its height.
    static TMicron zeichnen(TPrintContext& ctx, const TDruckZeile& zeile, const TMass& m, TMicron x, TMicron y)
    {
        const TMicron h = m.hoehe;
        for (size_t n = 0; n < zeile.zellen.size(); ++n) {
            const TDruckZelle& c = zeile.zellen[n];
            const TMass::TZelle& gemessen = m.zellen[n];
            const TMicron l = x + c.links;
            if (c.hintergrund >= 0) {
                TDrawCommand d;
                d.kind = TDrawKind::Rect;
                d.left = l;
                d.top = y;
                d.width = c.breite;
                d.height = h;
                d.penWidth = 0;
                d.penColor = uint32_t(c.hintergrund);
                d.brushColor = c.hintergrund;
                ctx.Emit(std::move(d));
            }
            const TMicron nummer = gemessen.nummer;
            const TMicron breite = textBreite(c, nummer);
            TMicron textLinks = l + c.rand[rsLinks].dicke() + c.einruecken + kAbstand;
            const TMicron texthoehe = gemessen.text;
            if (!c.nummer.isEmpty()) {
                TDrawCommand nr;
                nr.text = c.nummer;
                nr.font = c.font;
                nr.left = textLinks;
                nr.top = y + m.oben;
                nr.width = nummer;
                nr.height = gemessen.nummerHoehe;
                ctx.Emit(std::move(nr));
                textLinks += nummer + kAbstand;
            }
            if (!c.text.isEmpty()) {
                TDrawCommand t;
                t.text = c.text;
                if (QString html = absatzHtml(c); !html.isEmpty()) {
                    t.kind = TDrawKind::RichText;
                    t.text = std::move(html);
                }
                t.font = c.font;
                t.align = c.ausrichtung;
                t.wordWrap = true;
                t.left = textLinks;
                t.width = breite;
                t.height = texthoehe;
                // The row's text stands at the top, figures at the bottom of the line.
                if (c.hauptZelle)
                    t.top = y + m.oben;
                else {
                    TMicron oben = h - texthoehe - m.unten;
                    if (oben >= 100)
                        oben -= 100;
                    t.top = y + oben;
                }
                ctx.Emit(std::move(t));
            }
            // Lines inside the cell: a double one's second line lies towards the cell's middle.
            const auto halb = [](const TRand& r) { return MmToMicron(r.gewicht() * 0.36 / 2); };
            if (const TRand& r = c.rand[rsOben]; r.sichtbar())
                linie(ctx, r, l, y + halb(r), c.breite, 0);
            if (const TRand& r = c.rand[rsUnten]; r.sichtbar())
                linie(ctx, r, l, y + h - r.dicke() + halb(r), c.breite, 0);
            if (const TRand& r = c.rand[rsLinks]; r.sichtbar())
                linie(ctx, r, l + halb(r), y, 0, h);
            if (const TRand& r = c.rand[rsRechts]; r.sichtbar())
                linie(ctx, r, l + c.breite - r.dicke() + halb(r), y, 0, h);
        }
        return h;
    }
};

QK_REPORT_CLASS(TEAGldAuswZeilenDruck, TRPrintable)

// A form without cell controls of its own: the detail band gets the run-time row component
// over every line, each cell laid out as on the screen. The description column takes the
// width of the page that the other columns leave; cells beyond the page are reported.
void zeilenDruckEinrichten(TPipelineMgr& m, TObjectListPipeline& p, TEAGldAuswResultDruckOptionen& o,
                           const std::shared_ptr<TUmbruchStand>& stand, bool warnen)
{
    TMkReport* report = m.Report();
    TRBand* detail = report ? report->Band(TRDetailBand::StaticClass()) : nullptr;
    if (!detail)
        return;
    for (const auto& c : detail->Children())
        if (c->Is(TEAGldAuswZeilenDruck::StaticClass())) {
            detail->TakeChild(c.get());
            break;
        }
    TEAGldAuswLinearRowItmList& l = *o.OrigList;
    const TMicron seite = report->PaperWidth() - report->Margin("Left") - report->Margin("Right");
    const int zellen = zellenAnzahl(l);
    if (l.Count() > 0)
        l.UpdateBezColWidth(MicronToMm(seite));
    // A cell whose right edge lies beyond the page is not printed.
    int druckbar = 0;
    const auto passend = [&](const TEAGldAuswLinearColItmList& cols) {
        int n = 0;
        for (const auto& c : cols)
            if (MmToMicron((c->Left_mm + c->Width_mm).ToDouble()) <= seite + 50)
                ++n;
            else
                break;
        return n;
    };
    auto zeilen = std::make_shared<std::vector<TDruckZeile>>();
    std::vector<QVariantList> rows;
    // Each line merges its borders with the one above it, the first line of figures with the
    // last column heading.
    const TEAGldAuswLinearColItmList* oben = nullptr;
    int letzterKopf = -1;
    const auto zeile = [&](TEAGldAuswLinearColItmList& cols, bool header, const TEAGldAuswResultRow* ergebnis) {
        const int n = passend(cols);
        druckbar = std::max(druckbar, n);
        zeilen->push_back(gemischteZeile(cols, n, header, oben, letzterKopf >= 0 ? &(*zeilen)[size_t(letzterKopf)] : nullptr));
        oben = &cols;
        if (header)
            letzterKopf = int(zeilen->size() - 1);
        QVariantList r;
        r << int(zeilen->size() - 1) << header << (o.BezeichnungDrucken ? o.Bezeichnung : QString()) << o.GetAlsText();
        for (size_t h = 0; h < 4; ++h)
            r << (ergebnis ? ergebnis->SeitenUeberschrift[h] : QString());
        r << 0;
        rows.push_back(std::move(r));
        return &zeilen->back();
    };
    const TEAGldAuswResultRow* erste = l.Count() > 0 ? l.GetItem(0)->ResultItm : nullptr;
    if (l.Count() > 0)
        for (int h = 1; h <= l.HeaderCount; ++h)
            zeile(l.GetHeader(h), true, erste);
    for (int i = 0; i < l.Count(); ++i) {
        TEAGldAuswLinearRowItm& z = *l.GetItem(i);
        TDruckZeile* d = zeile(z.Col, false, z.ResultItm);
        d->seitenumbruch = neueSeite(z);
        d->abschnitt = z.Mode == imUeberschrift;
    }
    if (warnen && zellen > druckbar && druckbar > 0)
        spaltenWarnung(zellen, druckbar, QStringLiteral("auf der Seite haben nur %1 Platz"));
    QStringList felder {QStringLiteral("Zeile"), QStringLiteral("IstHeader"), QStringLiteral("Bezeichnung"), QStringLiteral("Filter")};
    for (int h = 1; h <= 4; ++h)
        felder << QStringLiteral("SeitenUeberschrift%1").arg(h);
    // One part: the component breaks the pages itself.
    felder << QStringLiteral("Seite");
    p.SetList(felder, std::move(rows));
    // The band is as high as its line.
    detail->SetProp(QStringLiteral("PrintHeight"), QStringLiteral("phDynamic"));
    detail->SetProp(QStringLiteral("Height"), 0.0);
    auto* k = detail->Add<TEAGldAuswZeilenDruck>(QStringLiteral("EAGldAuswZeilen"));
    k->SetBounds(0, 0, MicronToUnit(k, seite), 0);
    k->stand = stand;
    k->stand->pipeline = &p;
    k->stand->leeren(zeilen->size());
    k->zeilen = std::move(zeilen);
    k->kopfZeilen = l.Count() > 0 ? l.HeaderCount : 0;
    k->pipeline = &p;
}

// The print data become the manager's own; its before-print event lays the lines out.
TEAGldAuswResultDruckDaten& druckDaten(TPipelineMgr& m, TEAGldAuswResultDruckOptionen& o)
{
    auto d = std::make_shared<TEAGldAuswResultDruckDaten>();
    d->SetpMgr(&m);
    d->Setrdo(&o);
    m.SetCustomObject(d);
    m.onBeforePrint = [d = d.get()](TPipelineMgr& mgr) { d->BeforePrint(mgr); };
    return *d;
}

TObjectListPipeline* zeilenPipeline(TPipelineMgr& m)
{
    return dynamic_cast<TObjectListPipeline*>(m.PipelineByName(QStringLiteral("EAGldAuswResult")));
}

class TFabrik : public IPipelineFactory {
public:
    // The result's lines, shown to the form as "row"; the designer gets their fields and no data.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return nullptr;
        auto m = FabrikManager(QStringLiteral("EAGldAuswResult"), optionen, QStringLiteral("TEAGldAuswResultDruckOptionen"));
        TObjectListPipeline* p = FabrikListe(*m, QStringLiteral("EAGldAuswResult"), Felder(), QStringLiteral("row"));
        p->SetSkipWhenNoRecords(true);
        if (auto* o = dynamic_cast<TEAGldAuswResultDruckOptionen*>(optionen)) {
            TEAGldAuswResultDruckDaten& d = druckDaten(*m, *o);
            WaitStart();
            const auto warten = qScopeGuard([] { WaitStop(); });
            WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Daten werden geladen!"));
            p->SetList(Felder(), d.GetPrintList());
        }
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        // Forms stored while the lines' pipeline was named "row" print and are designed under the new name.
        RenamePipeline(*m, QStringLiteral("row"), QStringLiteral("EAGldAuswResult"));
        TObjectListPipeline* p = zeilenPipeline(*m);
        if (!p)
            return false;
        auto* o = dynamic_cast<TEAGldAuswResultDruckOptionen*>(optionen);
        if (!o) {
            // Form design has no options: the fields exist, the list is empty.
            m->SetLibrary(umbruchBibliothek(nullptr));
            p->SetList(Felder(), {});
            return true;
        }
        auto* d = dynamic_cast<TEAGldAuswResultDruckDaten*>(m->CustomObject());
        if (!d)
            d = &druckDaten(*m, *o);
        // A before-print routine the form names itself runs after the lines are laid out.
        const QString benannt = m->Str(QStringLiteral("OnBeforePrint")).trimmed();
        ReportRoutines::TPrintRoutine formular = benannt.isEmpty() ? nullptr : ReportRoutines::PrintRoutine(benannt);
        m->onBeforePrint = [d, formular = std::move(formular)](TPipelineMgr& mgr) {
            d->BeforePrint(mgr);
            if (formular)
                formular(mgr);
        };
        m->SetLibrary(umbruchBibliothek(d->Stand()));
        // The form's own pipeline of that name took the factory's place when it was read.
        p->SetList(Felder(), d->GetPrintList());
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

QStringList Felder()
{
    QStringList f;
    for (int i = 0; i < kMaxSpalten; ++i)
        f << QStringLiteral("Col%1").arg(i);
    f << QStringLiteral("IstHeader") << QStringLiteral("Bezeichnung") << QStringLiteral("Filter");
    for (int h = 1; h <= 4; ++h)
        f << QStringLiteral("SeitenUeberschrift%1").arg(h);
    f << QStringLiteral("Seite");
    return f;
}

int FormularSpalten(TPipelineMgr& m)
{
    TMkReport* report = m.Report();
    if (!report)
        return -1;
    static const QRegularExpression feld(QStringLiteral("^Col(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    int spalten = -1;
    report->ForEach([&](TRComponent* c) {
        const QRegularExpressionMatch t = feld.match(c->Str(QStringLiteral("DataField")).trimmed());
        if (t.hasMatch())
            spalten = std::max(spalten, t.captured(1).toInt() + 1);
    });
    return spalten;
}

std::vector<QVariantList> Zeilen(const TEAGldAuswResultDruckOptionen& o, TPipelineMgr* m)
{
    std::vector<QVariantList> r;
    if (!o.OrigList)
        return r;
    TEAGldAuswLinearRowItmList& l = *o.OrigList;
    TMkReport* report = m ? m->Report() : nullptr;
    const bool teilen = seitenTeile(report);
    const TSeitenMass mass = seitenMass(report);
    int teil = 0;
    TMicron y = 0;
    bool datenAufSeite = false;
    // Every page starts with the column headings, with the page headings of the line after them.
    const auto ueberschriften = [&](const TEAGldAuswResultRow* naechste) {
        for (int h = 1; h <= l.HeaderCount; ++h)
            r.push_back(zeile(l.GetHeader(h), true, o, naechste, teil));
        y = mass.zeile * l.HeaderCount;
        datenAufSeite = false;
    };
    ueberschriften(l.Count() > 0 ? l.GetItem(0)->ResultItm : nullptr);
    for (int i = 0; i < l.Count(); ++i) {
        const TEAGldAuswLinearRowItm& z = *l.GetItem(i);
        // A heading stays with the lines it heads (up to 150 mm of them).
        TMicron gruppe = mass.zeile;
        for (int k = i; k + 1 < l.Count() && l.GetItem(k)->Mode == imUeberschrift; ++k)
            gruppe += mass.zeile;
        gruppe = std::min<TMicron>({gruppe, 150000, mass.verfuegbar});
        const bool erzwungen = neueSeite(z) && datenAufSeite;
        const bool voll = mass.bekannt() && y > mass.zeile * l.HeaderCount && y + gruppe > mass.verfuegbar;
        if (teilen && (erzwungen || voll)) {
            ++teil;
            ueberschriften(z.ResultItm);
        }
        r.push_back(zeile(z.Col, false, o, z.ResultItm, teil));
        y += mass.zeile;
        datenAufSeite = true;
    }
    return r;
}

void Installieren() { PipelineFabrikInstallieren<TFabrik>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace EAGldAuswResultDruck

QK_DEFINE_CLASS(TEAGldAuswResultDruckDaten, "EAGldAuswResultDruck")

TEAGldAuswResultDruckDaten::TEAGldAuswResultDruckDaten() : FStand(std::make_shared<EAGldAuswResultDruck::TUmbruchStand>()) {}
TEAGldAuswResultDruckDaten::~TEAGldAuswResultDruckDaten() = default;

const std::vector<QVariantList>& TEAGldAuswResultDruckDaten::GetPrintList()
{
    if (!FPrintList)
        FPrintList = Frdo ? EAGldAuswResultDruck::Zeilen(*Frdo, nullptr) : std::vector<QVariantList> {};
    return *FPrintList;
}

void TEAGldAuswResultDruckDaten::BeforePrint(TPipelineMgr& m)
{
    using namespace EAGldAuswResultDruck;
    TObjectListPipeline* p = zeilenPipeline(m);
    if (!p || !Frdo || !Frdo->OrigList)
        return;
    const bool warnen = !std::exchange(FGewarnt, true);
    if (FormularSpalten(m) < 0) {
        zeilenDruckEinrichten(m, *p, *Frdo, FStand, warnen);
        return;
    }
    if (warnen)
        spaltenPruefen(m, *Frdo);
    // A form that starts a page with each part gets the lines parted for its page.
    std::vector<QVariantList> rows = seitenTeile(m.Report()) ? Zeilen(*Frdo, &m) : GetPrintList();
    teileStand(*FStand, rows, p);
    p->SetList(Felder(), std::move(rows));
}
