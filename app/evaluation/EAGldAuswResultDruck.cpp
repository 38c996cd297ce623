#include "app/evaluation/EAGldAuswResultDruck.h"

#include "app/evaluation/EAGldAuswLinear.h"

#include "app/printing/ListenDaten.h"

#include "report/ReportModel.h"
#include "report/ReportPipeline.h"

#include "base/forms/UiServices.h"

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
    return c.Text;
}

QVariantList zeile(const TEAGldAuswLinearColItmList& zellen, bool istHeader, const TEAGldAuswResultDruckOptionen& o)
{
    QVariantList r;
    r.reserve(kMaxSpalten + 3);
    for (int i = 0; i < kMaxSpalten; ++i)
        r << (size_t(i) < zellen.size() ? zellText(*zellen[size_t(i)]) : QString());
    r << istHeader << (o.BezeichnungDrucken ? o.Bezeichnung : QString()) << o.GetAlsText();
    return r;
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
        p->SetList(Felder(), o ? Zeilen(*o) : std::vector<QVariantList> {});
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

std::vector<QVariantList> Zeilen(const TEAGldAuswResultDruckOptionen& o)
{
    std::vector<QVariantList> r;
    if (!o.OrigList)
        return r;
    TEAGldAuswLinearRowItmList& l = *o.OrigList;
    for (int h = 1; h <= l.HeaderCount; ++h)
        r.push_back(zeile(l.GetHeader(h), true, o));
    for (int i = 0; i < l.Count(); ++i)
        r.push_back(zeile(l.GetItem(i)->Col, false, o));
    return r;
}

void Installieren() { PipelineFabrikInstallieren<TFabrik>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace EAGldAuswResultDruck
