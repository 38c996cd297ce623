/*
 * Prints an instalment plan as list 101. Drucken puts a pointer to the plan into the print options
 * and starts the print run; the pipeline factory takes the plan out of the options it is given and
 * fills "Konfig" and "Rate" from it. The registered printer leads to the same Drucken. The plan is
 * borrowed at each step, so it must live until the print call returns.
 */
#include "app/balances/RatenplanDruck.h"

#include "app/printing/ListenDruck.h"
#include "app/printing/ListenFabrik.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/posting/RatenMgr.h"
#include "datamodel/records/DMandantKlFormular.h"

#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

QK_DEFINE_CLASS(TRatenplanCustomPrintOptions, "RatenplanDruck")

TRatenplanCustomPrintOptions::TRatenplanCustomPrintOptions() = default;
TRatenplanCustomPrintOptions::~TRatenplanCustomPrintOptions() = default;

namespace Ratenplan {

namespace {

// Day numbers up to 1 count as no date and give an empty variant, so an unset date doesn't print
// as a real day.
QVariant datum(TDateTime d) { return d.DatePart() <= 1 ? QVariant() : QVariant(d.ToDate()); }

class TRatenPipelineFactory : public IPipelineFactory {
public:
    // The plan ("Konfig") and its instalments ("Rate"); the designer gets their fields without rows.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return nullptr;
        auto m = FabrikManager(QStringLiteral("Ratenuebersicht"), optionen, QStringLiteral("TRatenplanCustomPrintOptions"));
        TObjectListPipeline* konfig = FabrikListe(*m, QStringLiteral("Konfig"), KonfigFelder());
        if (!optionen)
            konfig->SetInstanceClass(QStringLiteral("TRatenMgrRecOP"));
        // The pipelines are tied by name, so renaming one means changing this text and the lookup
        // in ModifyPipelineMgr too.
        FabrikListe(*m, QStringLiteral("Rate"), RateFelder())->SetProp(QStringLiteral("MasterPipeline"), QStringLiteral("Konfig"));
        // The caller takes over ownership of the manager.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        // Missing options, or options of another class, leave the plan null; the pipelines then
        // get their fields but no rows.
        auto* o = dynamic_cast<TRatenplanCustomPrintOptions*>(optionen);
        const TRatenMgr* plan = o ? o->RatenMgr : nullptr;
        // Becomes true when at least one of the two pipelines exists, even if it gets no rows; a
        // form may do without either.
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Konfig")))) {
            p->SetList(KonfigFelder(), KonfigZeilen(plan));
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Rate")))) {
            p->SetList(RateFelder(), RateZeilen(plan));
            gefuellt = true;
        }
        return gefuellt;
    }
};

// Keeps the borrowed plan between SetRatenMgr and Drucken. Without a plan, printing does nothing.
class TRatenMgrDrucker : public IRatenMgrDrucker {
public:
    void SetRatenMgr(TRatenMgr* m) override { fRatenMgr = m; }
    void Drucken() override
    {
        if (fRatenMgr)
            Ratenplan::Drucken(*fRatenMgr);
    }

private:
    TRatenMgr* fRatenMgr = nullptr;
};

class TRatenMgrDruckerFactory : public IRatenMgrDruckerFactory {
public:
    // Each caller gets a printer of its own, so one caller's plan can't replace another's.
    std::shared_ptr<IRatenMgrDrucker> CreateDrucker() override { return std::make_shared<TRatenMgrDrucker>(); }
};

// The local static is made at the first call, so it doesn't depend on the order in which the
// program's globals are set up.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

// Names and values are matched by position: a new field goes to the same place here and in
// KonfigZeilen. RateFelder and RateZeilen depend on each other in the same way.
QStringList KonfigFelder()
{
    return {QStringLiteral("Bezeichnung"),  QStringLiteral("Rechnungsbetrag"), QStringLiteral("Rechnungsdatum"),
            QStringLiteral("Rechnungswaehrung"), QStringLiteral("AnzahlRaten"), QStringLiteral("Zinssatz"),
            QStringLiteral("Barwert")};
}

std::vector<QVariantList> KonfigZeilen(const TRatenMgr* m)
{
    if (!m)
        return {};
    // The last value, "Barwert", is the plan's value at its invoice date, not at the day of
    // printing.
    return {{m->Bezeichnung, m->Rechnungsbetrag.ToDouble(), datum(m->Rechnungsdatum), m->Rechnungswaehrung,
             m->RatenListe.Count(), m->Zinssatz.ToDouble(), m->WertAm(m->Rechnungsdatum).ToDouble()}};
}

QStringList RateFelder()
{
    return {QStringLiteral("Nummer"), QStringLiteral("Datum"), QStringLiteral("Betrag"), QStringLiteral("Summe"),
            QStringLiteral("Mahnstufe"), QStringLiteral("Fixiert")};
}

std::vector<QVariantList> RateZeilen(const TRatenMgr* m)
{
    std::vector<QVariantList> r;
    if (!m)
        return r;
    for (int i = 0; i < m->RatenListe.Count(); ++i) {
        const TRate* rate = m->RatenListe.GetItem(i);
        r.push_back({rate->Nummer(), datum(rate->Datum), rate->Betrag.ToDouble(), rate->Summe().ToDouble(), rate->Mahnstufe,
                     rate->Fixiert});
    }
    return r;
}

void Drucken(TRatenMgr& m)
{
    TRatenplanCustomPrintOptions optionen;
    // The options are declared before the print manager that points to them, so they are destroyed
    // after it.
    optionen.RatenMgr = &m;
    ListenDruck::TStapelDruckMgr druck;
    druck.customPrintOptions = &optionen;
    // The client's form of the list, else the program's standard form (a run without form).
    std::unique_ptr<TFormular> formular = ListenDruck::SucheFormularFuerListe(int16_t(kListe), 0);
    // The client's form wins. Without one, a standard form must exist, and Vorbereiten then
    // receives null as the form.
    if (!formular && !FindStandardForm(kListe))
        return;
    if (!druck.Vorbereiten(formular.get(), kListe, nullptr, true, dmDrucker, 1))
        return;
    druck.Ausfuehren(nullptr, nullptr, 1);
}

void Installieren()
{
    PipelineFabrikInstallieren<TRatenPipelineFactory>(fabrik());
    SetRatenMgrDruckerFactory(std::make_shared<TRatenMgrDruckerFactory>());
}

// The printer goes first, so no print can be started through it once the pipeline factory is gone.
void Entfernen()
{
    SetRatenMgrDruckerFactory(nullptr);
    PipelineFabrikEntfernen(fabrik());
}

} // namespace Ratenplan
