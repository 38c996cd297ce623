/*
 * Edits and lists the depreciation categories and starts a recomputation of the assets when a
 * category's DATEV rounding changes. Each read keeps a copy of the record, Validate compares the
 * rounding box with that copy and asks the user, and the handler after the write runs the
 * recomputation if the answer was yes. The enabled state of the month-exact box, set at each
 * refresh, also decides whether Validate asks at all.
 */
#include "app/assets/forms/FAFAKategorie.h"

#include "app/assets/forms/AfaFormsInstallieren.h"

#include "datamodel/services/VeltaraUtilsProg.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"

#include <QtWidgets/QFormLayout>

namespace {

// Without a company record or a nation the answer is no, and a new category then gets no presets.
bool deutscherMandant()
{
    TBaseNation* n = firmenStamm ? firmenStamm->LNation() : nullptr;
    return n && n->LInterne_Zuordnung_Nr() == lrDeutschland;
}

} // namespace

TfmAFAKategorieD::TfmAFAKategorieD(QWidget* owner) : TFormBaseCode(owner)
{
    setObjectName(QStringLiteral("fmAFAKategorieD"));
    setWindowTitle(QStringLiteral("AfA-Kategorie"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAFAKategorie::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edCode = StammTextFeld<TMkNumericEdit>(this, f, "Code", "edCode", "&Code:", 9);
    edCode->SetDecimalLen(0);
    edBezeichnung = StammTextFeld<TMkEdit>(this, f, "Bezeichnung", "edBezeichnung", "&Bezeichnung:", 35);
    cbMonatsgenau = StammHaken(this, f, "Monatsgenau", "cbMonatsgenau", "AfA nach IAS (monatsgenau)");
    cbDATEVRunden = StammHaken(this, f, "DATEV_Runden", "cbDATEVRunden", "DATEV Runden");
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        // A German client computes month-exact and rounds as DATEV does.
        if (deutscherMandant()) {
            auto* k = static_cast<TAFAKategorie*>(dsDataSource->GetDataRec());
            k->fMonatsgenau = true;
            k->fDATEV_Runden = true;
        }
    });
    // The copy is the yardstick for Validate. The flag is cleared with it, so a yes given for one
    // record does not carry over to the next one read.
    dsDataSource->onAfterRead = TNotifyEvent(this, this, [this](QObject*) {
        fOrigAFAKategorie = std::make_unique<TAFAKategorie>();
        fOrigAFAKategorie->Init();
        fOrigAFAKategorie->Assign(dsDataSource->GetDataRec());
        AfaNeuRechnen = false;
    });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, this, [this](QObject* s) {
        // The inherited handler runs first, so the enabled states set below have the last word.
        TFormCustomDetail::dsDataSourceAfterRefresh(s);
        const bool neu = fMode == dmNew || fMode == dmNewAndGoBack || fMode == dmModel;
        auto* k = static_cast<TAFAKategorie*>(dsDataSource->GetDataRec());
        // The main category's code is fixed once it exists.
        edCode->setEnabled(neu || k->fCode != 1);
        // Open for a new category, while there are no assets, or for the internal administrator.
        // Validate reads this state again, so changing the condition also changes when the user is
        // asked.
        cbMonatsgenau->setEnabled(neu || !AfaFenster::AnlagenVorhanden() || InternerAdmin);
    });
    dsDataSource->onAfterWrite = TNotifyEvent(this, this, [this](QObject*) {
        if (!AfaNeuRechnen || !AnlageAddAfterTransaction)
            return;
        // The recomputation has a transaction of its own: an error rolls it back whole and is
        // passed on. The flag is cleared only after the transaction has ended.
        BeginTransaction();
        try {
            AnlageAddAfterTransaction(QStringLiteral("AfaNeuRechnenAfa"), {});
            EndTransaction();
        } catch (...) {
            AbortTransaction();
            throw;
        }
        AfaNeuRechnen = false;
    });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    resize(420, 220);
}

// Asks only if the month-exact box is locked and the rounding differs from the copy read. With a
// stored rounding of true and the box now unticked, Yes sets the flag and saves false; No restores
// true and the save goes on with the other changes.
void TfmAFAKategorieD::Validate()
{
    TFormBaseCode::Validate();
    auto* k = static_cast<TAFAKategorie*>(dsDataSource->GetDataRec());
    if (cbMonatsgenau->isEnabled() || !fOrigAFAKategorie || cbDATEVRunden->isChecked() == bool(fOrigAFAKategorie->fDATEV_Runden))
        return;
    if (VtlMessageDlg(QStringLiteral("DATEV Runden wurde geändert, Anlagegüter werden neu berechnet!\r\nBuchwerte und Abschreibung können "
                                     "sich ändern.\r\nÄnderung übernehmen?"),
                      mtConfirmation, mbYesNo, 0)
        == mrYes) {
        AfaNeuRechnen = true;
        return;
    }
    // Box and record both go back, so neither carries the refused value into the write.
    cbDATEVRunden->setChecked(fOrigAFAKategorie->fDATEV_Runden);
    k->fDATEV_Runden = fOrigAFAKategorie->fDATEV_Runden;
}

// Works on the same dictionary and record class as the detail window that GetDetailClass names.
TfmAFAKategorieB::TfmAFAKategorieB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmAFAKategorieB"));
    setWindowTitle(QStringLiteral("AfA-Kategorien"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAFAKategorie::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 60, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bezeichnung"), 240, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->Loaded();
    resize(420, 320);
}
