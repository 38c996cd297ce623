/*
 * Supplies the forms of lists 93 and 118 with the lines and amounts of a report structure.
 * CreatePipelineMgr builds a manager with two empty lists; ModifyPipelineMgr then attaches the
 * formula library of the options, computes the balances and fills the lists from the tree.
 * Installieren and Entfernen work on one shared factory slot.
 */
#include "app/evaluation/EAGliederungDruck.h"

#include "app/evaluation/EAGliederungDruckOptionen.h"

#include "app/printing/ListenDaten.h"
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldSaldoAbfrage.h"

#include "report/ReportPipeline.h"

#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>

#include <functional>

namespace EAGliederungDruck {

namespace {

// The order must match the values in the zeile lambda below, since rows carry no names.
const QStringList kFelder = {QStringLiteral("Level"), QStringLiteral("Bezeichnung"), QStringLiteral("Matchcode"), QStringLiteral("E1Code"),
                             QStringLiteral("Wert")};

class TFabrik : public IPipelineFactory {
public:
    // A form without a body of its own still designs and prints on the structure's lines and
    // its E1a lines; the data come in with the options below.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject*) override
    {
        if (listenId != kListe && listenId != kListe2)
            return nullptr;
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("EAGliederung"));
        for (const QString& name : {QStringLiteral("EAGliederung"), QStringLiteral("E1aListe")}) {
            auto* p = m->Add<TObjectListPipeline>(name);
            p->SetList(kFelder, {});
            p->SetSkipWhenNoRecords(true);
        }
        // Ownership passes to the caller.
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe && listenId != kListe2)
            return false;
        // Null as well as options of another type end up as form design.
        auto* o = dynamic_cast<TEAGliederungDruckOptionen*>(optionen);
        // Form design has no options: the function exists and gives no value, the lists are empty.
        m->SetLibrary(std::shared_ptr<TLibrary>(o ? o->CreateExtLibrary(o) : TEAGliederungDruckOptionen().CreateExtLibrary(nullptr)));
        // A form may lack either pipeline, so both pointers are tested before use.
        auto* zeilen = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("EAGliederung")));
        auto* e1a = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("E1aListe")));
        // A structure without lines (or without E1a codes) prints no empty block.
        for (TObjectListPipeline* p : {zeilen, e1a})
            if (p)
                p->SetSkipWhenNoRecords(true);
        if (!o || !o->RootEAEx()) {
            if (zeilen)
                zeilen->SetList(kFelder, {});
            if (e1a)
                e1a->SetList(kFelder, {});
            return true;
        }
        WaitStart();
        // The guard ends the wait display on each way out, an exception included.
        const auto warten = qScopeGuard([] { WaitStop(); });
        WaitInit(int32_t(-1), int32_t(-1), QStringLiteral("Daten werden geladen!"));
        TEAGliederungEx& tree = *o->RootEAEx();
        // A date not after NullDateTime becomes an invalid QDate. The options keep both, because
        // E1a_Kenz later picks its fiscal year by Saldo_Bis_Datum.
        o->Saldo_Von_Datum = o->GetVon_Datum().Value() > NullDateTime ? o->GetVon_Datum().ToDate() : QDate();
        o->Saldo_Bis_Datum = o->GetBis_Datum().Value() > NullDateTime ? o->GetBis_Datum().ToDate() : QDate();
        TEAGldSaldoAbfrage abfrage;
        abfrage.SetPeriode(o->Saldo_Von_Datum, o->Saldo_Bis_Datum);
        TSaldoCacheCfgWithEAGld werte(tree, abfrage);
        // Has to run before the zeile lambda asks for amounts.
        werte.Berechne();
        const auto zeile = [&](const TEAGliederungEx& z, const QString& code) {
            return QVariantList {z.Level(), z.BezeichnungEff(), z.MatchcodeEff(), code, werte.Wert(z).wert};
        };
        std::vector<QVariantList> alle;
        // Walks depth first, so a line comes directly before its descendants.
        const std::function<void(const TEAGliederungEx&)> walk = [&](const TEAGliederungEx& n) {
            for (const TEAGliederungEx* k : n.Lebende()) {
                // Skips such a line with everything below it, but only directly under the root;
                // deeper down the same index is listed.
                if (k->Rec().fPosIndex == kGeloeschtePosIndex && k->Vorgaenger() == &tree)
                    continue;
                // This list shows the line's own code, whereas the E1a list below shows the
                // effective one: a line without a code under a parent with "12" is blank here and
                // "12" there.
                alle.push_back(zeile(*k, k->Rec().LE1Code()));
                walk(*k);
            }
        };
        walk(tree);
        if (zeilen)
            zeilen->SetList(kFelder, alle);
        if (e1a) {
            std::vector<QVariantList> codes;
            for (const TEAGliederungEx* z : o->E1aList())
                codes.push_back(zeile(*z, o->E1aCode(z)));
            e1a->SetList(kFelder, codes);
        }
        return true;
    }
};

// The local static is created on first use, so it does not depend on the order in which globals
// are initialised.
std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

void Installieren() { PipelineFabrikInstallieren<TFabrik>(fabrik()); }

void Entfernen() { PipelineFabrikEntfernen(fabrik()); }

} // namespace EAGliederungDruck
