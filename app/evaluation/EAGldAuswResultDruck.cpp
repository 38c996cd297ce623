#include "app/evaluation/EAGldAuswResultDruck.h"

#include "app/evaluation/EAGldAuswLinear.h"

#include "app/printing/ListenDaten.h"

#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QRegularExpression>

#include <algorithm>

QK_DEFINE_CLASS(TEAGldAuswResultDruckOptionen, "EAGldAuswResultDruckOptionen")

TEAGldAuswResultDruckOptionen::TEAGldAuswResultDruckOptionen() = default;
TEAGldAuswResultDruckOptionen::~TEAGldAuswResultDruckOptionen() = default;

namespace EAGldAuswResultDruck {

namespace {

QString zellText(const TEAGldAuswLinearColItm& c)
{
    if (c.Art == TEAGldAuswLinearColItm::lcWert && c.ResultItm)
        return EAGldAuswZellText(*c.ResultItm);
    // A text line is stored as RTF: the form prints its text, never the markup.
    if (c.RichText && c.Text.trimmed().startsWith(QLatin1String("{\\rtf")))
        return RTFToPlain(StrToAnsi(c.Text)).trimmed();
    return c.Text;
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

// A result wider than the form would lose its right columns without a word.
void spaltenPruefen(TPipelineMgr& m, const TEAGldAuswResultDruckOptionen& o)
{
    if (!o.OrigList)
        return;
    const int zellen = zellenAnzahl(*o.OrigList);
    const int druckbar = std::min(FormularSpalten(m), kMaxSpalten);
    if (druckbar < 0 || zellen <= druckbar)
        return;
    UiServices().MessageDlg(QStringLiteral("Die Auswertung hat %1 Spalten, das Druckformular druckt nur %2. Die Spalten ab %3 fehlen im Ausdruck.")
                                .arg(zellen)
                                .arg(druckbar)
                                .arg(druckbar + 1),
                            mtWarning, MsgBtn(mbOK), 0);
}

class TFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("row")));
        if (!p)
            return false;
        // Form design has no options: the fields exist, the list is empty.
        auto* o = dynamic_cast<TEAGldAuswResultDruckOptionen*>(optionen);
        if (o)
            spaltenPruefen(*m, *o);
        p->SetList(Felder(), o ? Zeilen(*o, m) : std::vector<QVariantList> {});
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
