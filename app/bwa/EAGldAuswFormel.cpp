/*
 * Turns a formula text into an edited one by way of a modal dialog. The name list, built by
 * SpaltenNamen or by the caller, is declared on a formula object that also reads the formula
 * collection and the balance query. Bearbeiten hands that object and the collection to the editor
 * and takes the text back from it after OK.
 */
#include "app/bwa/EAGldAuswFormel.h"

#include "app/evaluation/EAGldResultSystem.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structures/EAGldFormeln.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/values/Formula.h"
#include "base/values/Values.h"

#include <memory>

namespace EAGldAuswFormel {

TNamen SpaltenNamen(const QStringList& spaltenMatchcodes)
{
    TNamen n {{QStringLiteral("Wert"), QStringLiteral("Aktueller Wert")},
              {QStringLiteral("Wert2"), QStringLiteral("Aktueller Wert2")},
              {QStringLiteral("ErgebnisSumme"), QString()}};
    // Blank matchcodes give no name. The others carry no description, so Bearbeiten declares them
    // as variables without an entry in Zusatznamen.
    for (const QString& m : spaltenMatchcodes)
        if (!m.trimmed().isEmpty())
            n.append({m.trimmed(), QString()});
    return n;
}

bool Bearbeiten(QString& text, const TNamen& namen, bool nurLesen)
{
    // A client without formula collection still writes formulas over the balance functions.
    auto formeln = std::make_unique<TEAGliederungEx>();
    if (!formeln->Laden(gtFormeln, 1)) {
        // A fresh object replaces the one whose Laden failed, so nothing half read gets into the
        // new collection.
        formeln = std::make_unique<TEAGliederungEx>();
        formeln->InitAsNewSumme(gtFormeln);
    }
    TEAGldSaldoAbfrage abfrage;
    if (AktBuchungsJahr)
        abfrage.SetPeriode(AktBuchungsJahr->LVon_Datum().ToDate(), AktBuchungsJahr->LBis_Datum().ToDate());
    TSaldoCacheCfgWithEAGld lib(*formeln, abfrage);
    TEAGldResultSystem system;
    TFormula& f = lib.Formula();
    f.AddSimpleObject(QStringLiteral("System"), TInstance(&system));
    std::unique_ptr<TfmEAGldExprEd> ed(TFormBase::CreateForm<TfmEAGldExprEd>());
    ed->EAGliederung = formeln.get();
    ed->ShowReadOnly = nurLesen;
    for (const auto& [name, bezeichnung] : namen) {
        f.AddSimpleVariable(name, TValueExtended::CreateAsCopy(Extended(0)));
        if (!bezeichnung.isEmpty())
            ed->Zusatznamen.insert(name, bezeichnung);
    }
    EAGldNamenRegistrieren(f, ed->MatchCodeList());
    ed->SetMatchcodeVisible(false);
    f.SetFormula(text);
    ed->SetFormula(&f);
    ed->SetSimpleProp(TFormula::IsPropOnly(text));
    // Read-only answers false even on OK, so the caller's text stays untouched.
    if (ed->ShowData(dmChange) != mrOk || nurLesen)
        return false;
    text = f.GetFormula().trimmed();
    return true;
}

} // namespace EAGldAuswFormel
