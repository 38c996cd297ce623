/*
 * Binds one code table description to a detail form and a list form: both constructors hand the
 * same kZEGruppe to their generic base class, so a field or column changed there reaches both.
 */
#include "app/statements/FZEGruppeB.h"

namespace {

TFormClass gruppeDetail() { return TFormClass::Of<TfmZEGruppeD>(); }

const TCodeTabelle kZEGruppe {"ZEGruppe", "Vorlagegruppe Bankautomatik", "Vorlagengruppen Bankautomatik", "ZEGruppe", cvKeiner, false,
                              {{"Code", "Code:", 20, cfGross}, {"Bezeichnung", "Bezeichnung:", 40, cfText}},
                              {{"Code", 120, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                              false, -1, csStandard, 0, false, gruppeDetail};

} // namespace

TfmZEGruppeD::TfmZEGruppeD(QWidget* owner) : TfmCodeTabelleD(owner, kZEGruppe) { }

TfmZEGruppeB::TfmZEGruppeB(QWidget* owner) : TfmCodeTabelleB(owner, kZEGruppe, true) { }
