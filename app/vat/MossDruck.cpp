/*
 * Serves the print forms of the one-stop-shop return with rows read live from the TMossMgr inside
 * the print options. Two pipelines ask by row index and field name; bewegungFeld and summenFeld
 * turn each name into a value. Nothing here fills the manager's lists, so its Start has to run
 * before the pipelines are read. A factory kept in one process-wide slot hands the pipelines out
 * for list 119 and declines other list numbers.
 */
#include "app/vat/MossDruck.h"

#include "app/printing/ListenDaten.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include "report/ReportPipeline.h"

// The manager exists from construction on, so mgr() and the two date getters can dereference FMgr
// without a test.
TMOSSCustomPrintOptions::TMOSSCustomPrintOptions() : FMgr(std::make_unique<TMossMgr>()) { }
TMOSSCustomPrintOptions::~TMOSSCustomPrintOptions() = default;

namespace {

// Each name here needs its branch in bewegungFeld, spelled alike; a name without one prints as an
// empty value, with no error. The same holds for kSummenFelder and summenFeld.
const QStringList kBewegungFelder = {
    QStringLiteral("SkontoBetag"), QStringLiteral("SkontoFaktor"), QStringLiteral("ZahlDatum"), QStringLiteral("Dienstleistung"),
    QStringLiteral("Nation_ISO_Code"), QStringLiteral("Betriebsstaette_ISO_Code"), QStringLiteral("KontoBewegung.Belegdatum"),
    QStringLiteral("KontoBewegung.Belegnummer"), QStringLiteral("KontoBewegung.Netto"),
    QStringLiteral("KontoBewegung.Mwst"), QStringLiteral("KontoBewegung.Mwst_Prozent"), QStringLiteral("KontoBewegung.Sollbuchung"),
};

const QStringList kSummenFelder = {
    QStringLiteral("Nation_ISO_Code"), QStringLiteral("Betriebsstaette_ISO_Code"), QStringLiteral("Dienstleistung"),
    QStringLiteral("Mwst_Prozent"), QStringLiteral("Summe_Netto"), QStringLiteral("Summe_Mwst"), QStringLiteral("Summe_Netto_Neg"),
    QStringLiteral("Summe_Mwst_Neg"), QStringLiteral("Summe_Mwst_Berechnet"), QStringLiteral("Mwst_Diff"),
};

// A date that was never set becomes an empty value instead of the type's zero date. ZahlDatum, for
// one, stays unset when no payment date was found.
QVariant datum(TDateTime d) { return d.Value() == TDateTime().Value() ? QVariant() : QVariant(d.ToDate()); }

QVariant bewegungFeld(const TMossItm& i, const QString& f)
{
    if (f == QLatin1String("SkontoBetag"))
        return i.SkontoBetag.ToDouble();
    if (f == QLatin1String("SkontoFaktor"))
        return i.SkontoFaktor;
    if (f == QLatin1String("ZahlDatum"))
        return datum(i.ZahlDatum);
    if (f == QLatin1String("Dienstleistung"))
        return i.Dienstleistung;
    if (f == QLatin1String("Nation_ISO_Code"))
        return i.Nation_ISO_Code;
    if (f == QLatin1String("Betriebsstaette_ISO_Code"))
        return i.Betriebsstaette_ISO_Code;
    // The fields above come from the item itself and are answered even without a movement; those
    // below need one and stay empty otherwise.
    TKontoBewegung* m = i.KontoBewegung.get();
    if (!m)
        return {};
    if (f == QLatin1String("KontoBewegung.Belegdatum"))
        return datum(m->LBelegdatum());
    if (f == QLatin1String("KontoBewegung.Belegnummer"))
        return m->LBelegnummer_Alt().trimmed();
    // The movement's own figures, without the sign change TMossMgr::Start makes for the sums; the
    // side of the booking is offered separately as Sollbuchung.
    if (f == QLatin1String("KontoBewegung.Netto"))
        return Currency(m->fNetto_KB).ToDouble();
    if (f == QLatin1String("KontoBewegung.Mwst"))
        return Currency(m->fMwst_KB).ToDouble();
    if (f == QLatin1String("KontoBewegung.Mwst_Prozent"))
        return Currency(m->fMwst_Prozent).ToDouble();
    if (f == QLatin1String("KontoBewegung.Sollbuchung"))
        return bool(m->fSollbuchung);
    return {};
}

QVariant summenFeld(const TMossSumItm& s, const QString& f)
{
    if (f == QLatin1String("Nation_ISO_Code"))
        return s.Nation_ISO_Code;
    if (f == QLatin1String("Betriebsstaette_ISO_Code"))
        return s.Betriebsstaette_ISO_Code;
    if (f == QLatin1String("Dienstleistung"))
        return s.Dienstleistung;
    const std::pair<const char*, Currency> betraege[] = {
        {"Mwst_Prozent", s.Mwst_Prozent},       {"Summe_Netto", s.Summe_Netto},         {"Summe_Mwst", s.Summe_Mwst},
        {"Summe_Netto_Neg", s.Summe_Netto_Neg}, {"Summe_Mwst_Neg", s.Summe_Mwst_Neg}, {"Summe_Mwst_Berechnet", s.Summe_Mwst_Berechnet()},
        {"Mwst_Diff", s.Mwst_Diff()},
    };
    for (const auto& [name, wert] : betraege)
        if (f == QLatin1String(name))
            return wert.ToDouble();
    return {};
}

class TMossFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != MossListe::kMOSS)
            return nullptr;
        // The cast gives null both for missing options and for options of another class. Only the
        // second case is an error; missing options go on and give empty lists.
        auto* o = dynamic_cast<TMOSSCustomPrintOptions*>(optionen);
        if (optionen && !o)
            throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
        return ErzeugeMossPipelines(o).release();
    }
    // A form's own manager is left as it is.
    bool ModifyPipelineMgr(TPipelineMgr*, uint16_t, TObject*) override { return false; }
};

std::shared_ptr<IPipelineFactory>& mossFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

std::unique_ptr<TPipelineMgr> ErzeugeMossPipelines(TMOSSCustomPrintOptions* o)
{
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("MOSSPipelinMgr"));
    auto neu = [&m](const QString& name) {
        auto p = std::make_unique<TObjectPipeline>();
        p->SetName(name);
        // The plain pointer is taken before the move, because p is empty afterwards; the manager m
        // then owns the pipeline.
        TObjectPipeline* roh = p.get();
        m->AddChild(std::move(p));
        return roh;
    };
    auto* bewegungen = neu(QStringLiteral("MOSS"));
    bewegungen->SetProp(QStringLiteral("UserName"), QStringLiteral("MossBewegung"));
    bewegungen->SetInstanceClass(QStringLiteral("TMossItm"));
    // The lambdas hold the bare pointer o and look at the list on each call, so the options must
    // outlive the pipelines. An index outside the current list gives an empty value.
    bewegungen->Bind(kBewegungFelder, [o] { return o ? int(o->mgr().Liste().size()) : 0; }, [o](int i, const QString& f) -> QVariant {
        if (!o || i < 0 || i >= int(o->mgr().Liste().size()))
            return {};
        return bewegungFeld(*o->mgr().Liste()[size_t(i)], f);
    });
    auto* summen = neu(QStringLiteral("MOSSSum"));
    summen->SetProp(QStringLiteral("UserName"), QStringLiteral("MossSumme"));
    summen->SetInstanceClass(QStringLiteral("TMossSumItm"));
    summen->Bind(kSummenFelder, [o] { return o ? int(o->mgr().SumListe().size()) : 0; }, [o](int i, const QString& f) -> QVariant {
        if (!o || i < 0 || i >= int(o->mgr().SumListe().size()))
            return {};
        return summenFeld(*o->mgr().SumListe()[size_t(i)], f);
    });
    if (o)
        m->SetCustomPrintOptions(o);
    else
        m->SetCustomPrintOptionsClass(QStringLiteral("TMOSSCustomPrintOptions"));
    return m;
}

// Installing and removing must pass the same slot, which is why both go through mossFabrik().
void MossDruckInstallieren() { PipelineFabrikInstallieren<TMossFabrik>(mossFabrik()); }

void MossDruckEntfernen() { PipelineFabrikEntfernen(mossFabrik()); }
