/*
 * Defines the code table of the output media in one place and hands it to the detail form and the
 * browse form alike. The selection opens the browse form at the code typed in the field and
 * returns the code of the chosen record.
 */
#include "app/messenger/FAusgabemedium.h"

#include "app/masterdata/FBaseStamm.h"

#include <QtWidgets/QLineEdit>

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

int32_t AusgabemediumWaehlen(QLineEdit* code)
{
    std::unique_ptr<TfmAusgabemediumB> b(TFormBaseBrowse::CreateAsSelect<TfmAusgabemediumB>(nullptr, bsSelect));
    int8_t k = 0;
    TKeyBuffer key {};
    // Text that is no number counts as 0 here, so an empty field opens the list at code 0.
    TBaseAusgabemedium::MakeKeyCode(k, key, code->text().trimmed().toInt());
    const std::unique_ptr<TRecord> wahl = StammListeWaehlen(b.get(), code, k, key);
    const auto* m = dynamic_cast<const TBaseAusgabemedium*>(wahl.get());
    // The cast gives null for a missing record too, so both cases end in -1.
    return m ? int32_t(m->fCode) : -1;
}
