#include "app/masterdata/FEigenverwaltungTabellen.h"

namespace codetabellen {
const TCodeTabelle PrIndex {"PrIndex", "Preise Indexanpassung", "Preise Indexanpassungen", "PrIndex", cvKeiner, false,
                            {{"Jahr", "Jahr:", 6, cfZahl}, {"IndexWert", "IndexWert:", 16, cfBetrag, "%"}},
                            {{"Jahr", 60, "Jahr", true}, {"Index", 100, "IndexWert", true, "#,##0.00%"}},
                            false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmPrIndexD>(); }};
const TCodeTabelle HomepageBranche {"HomepageBranche", "Homepage Branche", "Homepage Branchen", "HomepageBranche", cvKeiner, false,
                                    {{"Matchcode", "Matchcode:", 1, cfText}, {"Bezeichnung", "Bezeichnung:", 35, cfText}},
                                    {{"Code", 60, "Matchcode", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                                    false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmHomepageBrancheD>(); }};
} // namespace codetabellen

TfmPrIndexD::TfmPrIndexD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::PrIndex) { }
TfmPrIndexB::TfmPrIndexB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::PrIndex, true) { }
TfmHomepageBrancheD::TfmHomepageBrancheD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::HomepageBranche) { }
TfmHomepageBrancheB::TfmHomepageBrancheB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::HomepageBranche, true) { }
