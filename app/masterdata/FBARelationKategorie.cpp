/*
 * Defines the code table for archive document categories and the detail and list windows built on
 * it. Both windows ask KategorienPerWorkflow each time, on loading and on button updates, so
 * neither keeps a copy of the setting.
 */
#include "app/masterdata/FBARelationKategorie.h"

#include "datamodel/records/DMandantKlEinst.h"

namespace codetabellen {
const TCodeTabelle BARelationKategorie {"BARelationKategorie", "Archivbeleg Kategorie", "Archivbeleg Kategorien", "BARelationKategorie",
                                        cvKeiner, false,
                                        {{"Code", "Code:", 3, cfGross}, {"Bezeichnung", "Bezeichnung:", 50, cfText}},
                                        {{"Code", 60, "Code", false}, {"Bezeichnung", 240, "Bezeichnung", false}},
                                        false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmBARelationKategorieD>(); }};
}

bool KategorienPerWorkflow()
{
    return TMandanteinstellungen::CreateAndInit<TMandantDivEinst2Rec>()->LWorkflowStammdatenbelege();
}

TfmBARelationKategorieD::TfmBARelationKategorieD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::BARelationKategorie) { }

void TfmBARelationKategorieD::LoadData(TDetailMode aMode)
{
    // The requested mode is dropped while the setting is on, so a call for a new or changed record
    // also ends up in dmViewDis.
    TfmCodeTabelleD::LoadData(KategorienPerWorkflow() ? dmViewDis : aMode);
}

TfmBARelationKategorieB::TfmBARelationKategorieB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::BARelationKategorie, true) { }

void TfmBARelationKategorieB::FormAdjustButtons(QObject* sender)
{
    TfmCodeTabelleB::FormAdjustButtons(sender);
    // Runs after the inherited adjustment, whose result would otherwise overwrite it; with the
    // setting off the inherited state stands.
    if (KategorienPerWorkflow())
        for (QPushButton* b : {nbNeu, nbVorbild, nbLoeschen})
            SecuritysafeSetEnabled(b, false);
}
