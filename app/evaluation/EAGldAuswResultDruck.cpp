#include "app/evaluation/EAGldAuswResultDruck.h"

#include "app/evaluation/EAGldAuswLinear.h"

#include "app/printing/ListenDaten.h"

#include "report/ReportPipeline.h"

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
