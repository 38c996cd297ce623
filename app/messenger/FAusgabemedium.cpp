#include "app/messenger/FAusgabemedium.h"

namespace codetabellen {
const TCodeTabelle Ausgabemedium {"Ausgabemedium", "Ausgabemedium", "Ausgabemedien", "Ausgabemedium", cvTabelle, false,
                                  {{"Code", "Code:", 11, cfZahl}, {"Bezeichnung", "Bezeichnung:", 50, cfText}},
                                  {{"Code", 60, "Code", true}, {"Bezeichnung", 250, "Bezeichnung", false}},
                                  false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmAusgabemediumD>(); }};
}

TfmAusgabemediumD::TfmAusgabemediumD(QWidget* owner)
    : TfmSystemCodeTabelleD(owner, codetabellen::Ausgabemedium, {"Code", "Bezeichnung"})
{
}

TfmAusgabemediumB::TfmAusgabemediumB(QWidget* owner)
    : TfmSystemCodeTabelleB(owner, codetabellen::Ausgabemedium,
                            QStringLiteral("Ausgabemedium mit Code kleiner 100 kann nicht gelöscht werden!"))
{
}
