/*
 * Describes the programme groups and programme articles as data and binds each description to a
 * change dialog and a list. The forms hold almost no logic: their constructors hand the table to
 * the generic code table base classes, which work from its fields and columns. The article dialog
 * alone goes further and adds a reference to the article's group, which it shows again after each
 * load.
 */
#include "app/invoicing/FPrArtikel.h"

#include "app/invoicing/EigenverwaltungDaten.h"
#include "app/masterdata/FBaseStamm.h"

#include <QtWidgets/QFormLayout>

namespace codetabellen {
// The closing lambda names the change dialog for this table. Its body runs only when called, so
// the form class is not looked up while this constant is being initialised at program start.
const TCodeTabelle PrGruppe {"PrGruppe", "Programmgruppe", "Programmgruppen", "PrGruppe", cvKeiner, false,
                             {{"Code", "&Code:", 10, cfGross},
                              {"Bezeichnung", "&Bezeichnung:", 40, cfText},
                              {"HauptVersionsNr", "Haupt&version:", 5, cfZahl},
                              {"UnterVersionsNr", "&Unterversion:", 5, cfZahl},
                              {"ReleaseNr", "&Release:", 5, cfZahl},
                              {"BuildNr", "Bu&ild:", 5, cfZahl}},
                             {{"Code", 80, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                             false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmPrGruppeD>(); }};
// Kategorie is the product line (0 financial accounting, 1 cost accounting, 2 fixed assets,
// 3 merchandise management, 4 payroll, 5 cash-basis accounting, 6 interface, ...), Modul the
// module kind an article of a module slot stands for.
const TCodeTabelle PrArtikel {"PrArtikel", "Programmartikel", "Programmartikel", "PrArtikel", cvKeiner, false,
                              {{"ArtikelNummer", "Artikel&nummer:", 20, cfGross},
                               {"Bezeichnung", "&Bezeichnung:", 35, cfText},
                               {"Kategorie", "&Kategorie:", 2, cfZahl},
                               {"Modul", "&Modul:", 2, cfZahl},
                               {"Preis", "&Preis:", 12, cfBetrag}},
                              {{"Nummer", 100, "ArtikelNummer", false},
                               {"Bezeichnung", 220, "Bezeichnung", false},
                               {"Kategorie", 60, "Kategorie", true},
                               {"Preis", 90, "Preis", true, "#,##0.00"}},
                              false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmPrArtikelD>(); }};
} // namespace codetabellen

TfmPrGruppeD::TfmPrGruppeD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::PrGruppe) { }
TfmPrGruppeB::TfmPrGruppeB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::PrGruppe, true) { }
TfmPrArtikelD::TfmPrArtikelD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::PrArtikel)
{
    // The cast gives null when the panel has no form layout. The constructor then leaves early and
    // edGruppe keeps its null from the class declaration, which is why DoLoad tests the pointer.
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    if (!form)
        return;
    // The lambdas cast the record to TPrGruppe unchecked, so the class named first in this
    // definition must stay TPrGruppe.
    const TStammVerweis::TDef gruppe {TPrGruppe::StaticClass(), [] { return TFormClass::Of<TfmPrGruppeB>(); },
                                      [](const QString& t, int8_t& k, TKeyBuffer& key) { TBasePrGruppe::MakeKeyCode(k, key, t); },
                                      [](TRecord* r) { return static_cast<TPrGruppe*>(r)->LCode(); },
                                      [](TRecord* r) { return static_cast<TPrGruppe*>(r)->LBezeichnung(); }};
    edGruppe = new TStammVerweis(this, form, "edGruppe", QStringLiteral("&Gruppe:"), "PrGruppe_ID", gruppe, 10);
}

void TfmPrArtikelD::DoLoad()
{
    // The group is not among the fields described in PrArtikel, so it is shown separately, after
    // the base class has loaded the record.
    TfmCodeTabelleD::DoLoad();
    if (edGruppe)
        edGruppe->Anzeigen();
}
TfmPrArtikelB::TfmPrArtikelB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::PrArtikel, true) { }
