#include "app/accountingreports/AuswertungGetraenkesteuer.h"

#include "app/balancecache/lists/Getraenkesteuer.h"
#include "app/printing/ListenDaten.h"

#include "report/ReportPipeline.h"

namespace Auswertung {

namespace {

QString getraenkeart(TGetraenkeart art)
{
    switch (art) {
    case gaLimo: return QStringLiteral("Limonaden");
    case gaWarmgetraenke: return QStringLiteral("Warmgetränke");
    case gaFruehstGetraenke: return QStringLiteral("Frühstücksgetränke");
    case gaAlkohGetraenke: return QStringLiteral("Alkoholische Getränke");
    case gaEis: return QStringLiteral("Speiseeis");
    }
    return QString();
}

class TGetraenkesteuerFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TGetraenkesteuerStatic* g = AktGetraenkesteuer();
        if (listenId != uint16_t(kGetraenkesteuer) || !g)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Getraenkesteuer")));
        if (!p)
            return false;
        std::vector<QVariantList> zeilen;
        for (int i = 0; i < int(g->Items.size()); ++i) {
            const TGetraenkesteuerItem& z = g->Items[size_t(i)];
            // The tax stands on the last line of its rate only.
            const QVariant steuer = z.Steuer_Summe == Currency() ? QVariant() : QVariant(z.Steuer_Summe.ToDouble());
            zeilen.push_back({GetraenkesteuerZeilentext(*g, i), z.Satz.ToDouble(), z.Basis_Betrag.ToDouble(), steuer});
        }
        p->SetList({QStringLiteral("Bezeichnung"), QStringLiteral("Satz"), QStringLiteral("Basis"), QStringLiteral("Steuer")}, zeilen);
        return true;
    }
};

} // namespace

TGetraenkesteuerStatic*& AktGetraenkesteuer()
{
    static TGetraenkesteuerStatic* g = nullptr;
    return g;
}

QString GetraenkesteuerZeilentext(TGetraenkesteuerStatic& g, int zeile)
{
    const TGetraenkesteuerItem& z = g.Items[size_t(zeile)];
    if (g.MitDetails)
        if (const TBaseGSSparte* s = g.Sparte(z.Sparte_ID))
            return s->LBezeichnung().trimmed();
    return getraenkeart(z.Getraenkeart);
}

std::shared_ptr<IPipelineFactory> GetraenkesteuerFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TGetraenkesteuerFabrik>();
    return fabrik;
}

} // namespace Auswertung
