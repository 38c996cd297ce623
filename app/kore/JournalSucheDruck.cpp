/*
 * Supplies the journal search's result list to the report engine and runs its printing. Drucken
 * puts the list into an options object and hands that to the print manager; the factory gets it
 * back in ModifyPipelineMgr and fills the two pipelines from it. Field names and row values are
 * built by separate functions and match by position alone, so a change to one needs the same
 * change in the other.
 */
#include "app/kore/JournalSucheDruck.h"

#include "app/booking/FJournalSucheD.h"
#include "app/booking/JournalSuche.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlFormular.h"

#include "report/ReportPipeline.h"
#include "report/forms/StandardForms.h"

QK_DEFINE_CLASS(TJournalSucheDruckOptionen, "JournalSucheDruck")

TJournalSucheDruckOptionen::TJournalSucheDruckOptionen() = default;
TJournalSucheDruckOptionen::~TJournalSucheDruckOptionen() = default;

namespace JournalSucheDruck {

namespace {

class TJournalSuchePipelineFactory : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        // Missing options or a missing list still set the field names, with no rows behind them.
        auto* o = dynamic_cast<TJournalSucheDruckOptionen*>(optionen);
        TJournalList* liste = o ? o->Liste : nullptr;
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Statisch")))) {
            std::vector<QVariantList> zeile;
            // The three values stand in the order of StatischFelder.
            if (liste)
                zeile.push_back({JournalSucheErgebnisText(int(liste->JournalList().size())), liste->Kore_Drucken(), liste->OP_Drucken()});
            p->SetList(StatischFelder(), std::move(zeile));
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Zeilen")))) {
            p->SetList(ZeilenFelder(), liste ? ZeilenWerte(JournalSucheDruckZeilen(*liste)) : std::vector<QVariantList> {});
            gefuellt = true;
        }
        return gefuellt;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

QStringList StatischFelder() { return {QStringLiteral("Ergebnis"), QStringLiteral("Kore_Drucken"), QStringLiteral("OP_Drucken")}; }

QStringList ZeilenFelder()
{
    QStringList f {QStringLiteral("Art")};
    for (int i = 1; i <= kSpalten; ++i)
        f << QStringLiteral("Spalte%1").arg(i);
    return f;
}

std::vector<QVariantList> ZeilenWerte(const std::vector<QStringList>& zeilen)
{
    std::vector<QVariantList> r;
    for (const QStringList& z : zeilen) {
        QVariantList werte;
        // Each row gets kSpalten + 1 values, 15 with the kind in front, as many as ZeilenFelder
        // names. QStringList::value gives an empty text past the end, so short rows are padded;
        // longer ones are cut.
        for (int i = 0; i <= kSpalten; ++i)
            werte << z.value(i);
        r.push_back(std::move(werte));
    }
    return r;
}

void Drucken(TJournalList& liste, TFormular* formular)
{
    // The print manager keeps just a pointer to the options, so they are declared before it and
    // outlive the whole run. The same holds for eigenes, which owns the form that formular points
    // to.
    TJournalSucheDruckOptionen optionen;
    optionen.Liste = &liste;
    ListenDruck::TStapelDruckMgr druck;
    druck.customPrintOptions = &optionen;
    // The form given, else the client's form of the list, else the program's standard form (a
    // run without form).
    std::unique_ptr<TFormular> eigenes;
    if (!formular) {
        eigenes = ListenDruck::SucheFormularFuerListe(int16_t(kListe), 0);
        formular = eigenes.get();
    }
    if (!formular && !FindStandardForm(kListe))
        throw Exception(QStringLiteral("Für die Journalsuche ist kein Formular vorhanden."));
    if (!druck.Vorbereiten(formular, kListe, nullptr, true, dmDrucker, 1))
        return;
    druck.Ausfuehren(nullptr, nullptr, 1);
}

void Installieren()
{
    PipelineFabrikInstallieren<TJournalSuchePipelineFactory>(fabrik());
    JournalSucheDrucken() = [](TJournalList& liste, TFormular* formular) { Drucken(liste, formular); };
}

void Entfernen()
{
    JournalSucheDrucken() = nullptr;
    PipelineFabrikEntfernen(fabrik());
}

} // namespace JournalSucheDruck
