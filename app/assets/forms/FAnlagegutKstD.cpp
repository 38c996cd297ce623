/*
 * Edits one cost-accounting line of an asset on a copy: Load puts the line's record into
 * dsDataSource, Refresh and Restore move values between that record and the controls, and Save
 * hands the record back to the TAfaKoreMgr. The edWert field is bound to its record field by name,
 * while the lookups and combos are moved by the nachRefresh and vorRestore hooks. A new line
 * belongs to the dialog until Save puts it into the asset's list, and fFreeMgr tells which of the
 * two frees it. Deleting either marks a stored line or drops an unsaved one from the list.
 */
#include "app/assets/forms/FAnlagegutKstD.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FKostenart.h"
#include "app/masterdata/FKostenstelle.h"
#include "app/masterdata/FSachkontoKstD.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace {

// The position in this list is the number behind LAufteilungsart_Nr, so entries may not be
// reordered, and the 5 passed to combo and the clamp to 4 in nachRefresh must follow its length.
const char* const kAufteilungsart[] = {"P  Prozent", "F  Faktor", "B  Betrag", "BP Betrag + Prozent", "BF Betrag + Faktor"};

// The cast is unchecked and relies on the constructor having set TAnlagegutKst as the record class
// of the data source.
TAnlagegutKst* zeile(TMkDataSource* ds) { return static_cast<TAnlagegutKst*>(ds->GetDataRec()); }

} // namespace

// Lines of 60 and 25 give 15, and an asset without live lines gives 100. A new line being edited
// is not in the list before Save, so it does not count against its own proposal.
Currency AnlagegutKstRest(const TAfaManager& m)
{
    Currency summe;
    // The const_cast is there only to reach KoreListe; the loop reads the lines and changes none.
    for (const auto& k : const_cast<TAfaManager&>(m).KoreListe())
        if (k->Live() && k->KoreBew())
            summe += Currency(k->KoreBew()->fWert);
    return Currency(100) - summe;
}

TfmAnlagegutKstD::TfmAnlagegutKstD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmAnlagegutKstD"));
    setWindowTitle(QStringLiteral("Kostenrechnung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TAnlagegutKst::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edKostenstelle = new TStammVerweis(this, f, "edKostenstelle", QStringLiteral("&Kostenstelle:"), "Kostenstelle_ID",
                                       KoreCodeVerweis<TBaseKostenstelle>([] { return TFormClass::Of<TfmKostenstelleB>(); }), 12);
    edKostenart = new TStammVerweis(this, f, "edKostenart", QStringLiteral("Kosten&art:"), "Kostenart_ID",
                                    KoreCodeVerweis<TBaseKostenart>([] { return TFormClass::Of<TfmKostenartB>(); }), 12);
    edKostentraeger = new TStammVerweis(this, f, "edKostentraeger", QStringLiteral("Kosten&träger:"), "Kostentraeger_ID",
                                        KoreCodeVerweis<TBaseKostentraeger>([] { return TFormClass::Of<TfmKostentraegerB>(); }), 12);

    // Used only while the constructor runs, so capturing the locals by reference is fine; the slot
    // connected inside outlives it and therefore captures just this.
    auto combo = [&](const char* name, const char* caption, const char* const* texte, int n) {
        auto* cb = new QComboBox(pnClient);
        cb->setObjectName(QString::fromLatin1(name));
        for (int i = 0; i < n; ++i)
            cb->addItem(QString::fromUtf8(texte[i]));
        // QComboBox emits activated for a choice by the user and not for setCurrentIndex, so
        // filling the combos in nachRefresh does not mark the form as changed.
        connect(cb, &QComboBox::activated, this, [this] { SetDirtyData(true); });
        auto* lb = new QLabel(QString::fromUtf8(caption), pnClient);
        lb->setBuddy(cb);
        f->addRow(lb, cb);
        return cb;
    };
    edArt = combo("edArt", "A&rt:", KoreArtTexte, 3);
    edAufteilungsart = combo("edAufteilungsart", "Au&fteilungsart:", kAufteilungsart, 5);
    // Display only: nachRefresh sets this combo, but vorRestore does not write it back, so
    // enabling it alone would lose the user's choice.
    edAufteilungsart->setEnabled(false);

    auto* wert = new QWidget(pnClient);
    auto* wl = new QHBoxLayout(wert);
    wl->setContentsMargins(0, 0, 0, 0);
    edWert = new TMkNumericEdit(wert);
    edWert->setObjectName(QStringLiteral("edWert"));
    edWert->SetSigned(false);
    edWert->Data()->SetDataSource(dsDataSource);
    edWert->Data()->SetFieldName(QStringLiteral("Wert"));
    edWert->setMaximumWidth(120);
    // textEdited fires for typing and not for text set by the program, so loading a line leaves
    // the form unchanged.
    connect(edWert, &QLineEdit::textEdited, this, [this] { SetDirtyData(true); });
    wl->addWidget(edWert);
    wl->addWidget(new QLabel(QStringLiteral("%"), wert));
    wl->addStretch(1);
    auto* lbWert = new QLabel(QStringLiteral("Pro&zentsatz:"), pnClient);
    lbWert->setBuddy(edWert);
    f->addRow(lbWert, wert);

    edProfitcenter = new TStammVerweis(this, f, "edProfitcenter", QStringLiteral("&Profitcenter:"), "Profitcenter_ID",
                                       KoreCodeVerweis<TBaseProfitcenter>([] { return TFormClass::Of<TfmProfitcenterB>(); }), 12);
    edZusatzfeld1 = new TStammVerweis(this, f, "edZusatzfeld1", QStringLiteral("Zusatzfeld 1:"), "Zusatzfeld1_ID",
                                      KoreCodeVerweis<TBaseKoreZusatzfeld1>([] { return TFormClass::Of<TfmKoreZusatzfeld1B>(); }), 12);
    edZusatzfeld2 = new TStammVerweis(this, f, "edZusatzfeld2", QStringLiteral("Zusatzfeld 2:"), "Zusatzfeld2_ID",
                                      KoreCodeVerweis<TBaseKoreZusatzfeld2>([] { return TFormClass::Of<TfmKoreZusatzfeld2B>(); }), 12);

    // These two hooks carry what the data source does not bind itself. They must be set before
    // Load, whose Refresh already depends on nachRefresh.
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmAnlagegutKstD::nachRefresh);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmAnlagegutKstD::vorRestore);
    activeControls->activeAtNew = edProfitcenter->edit;
    activeControls->activeAtChange = edProfitcenter->edit;
    resize(520, 380);
}

TfmAnlagegutKstD::~TfmAnlagegutKstD()
{
    // Once the line has joined the asset's list, the list owns it, and deleting it here as well
    // would free it twice.
    if (fFreeMgr)
        delete fFuerAfaKoreMgr;
}

// Fills the data source's own record, so entries stay out of the asset's line until Save and a
// cancelled dialog leaves that line as it was. ReRead runs this too and so discards what was
// typed.
void TfmAnlagegutKstD::Load()
{
    dsDataSource->Init();
    TAnlagegutKst* r = zeile(dsDataSource);
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    if (!neu) {
        if (fFuerAfaKoreMgr && fFuerAfaKoreMgr->KoreBew()) {
            r->Assign(fFuerAfaKoreMgr->KoreBew());
            // Attributes entered earlier and not yet saved with the asset stay with the line.
            AfaMerkmaleMitnehmen(*r, *fFuerAfaKoreMgr->KoreBew());
        }
        dsDataSource->Refresh();
        return;
    }
    // A new line proposes what is left up to 100 % (shown empty when nothing is).
    r->fWert = fFuerAfaKoreMgr && fFuerAfaKoreMgr->Owner() ? AnlagegutKstRest(*fFuerAfaKoreMgr->Owner()) : Currency(100);
    dsDataSource->Refresh();
}

// Runs after each Refresh. The base class handler comes first, then the controls that are not
// bound by a field name.
void TfmAnlagegutKstD::nachRefresh(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    TAnlagegutKst* r = zeile(dsDataSource);
    for (TStammVerweis* v : {edKostenstelle, edKostenart, edKostentraeger, edProfitcenter, edZusatzfeld1, edZusatzfeld2})
        v->Anzeigen();
    // An ID of -1 means no value is set and shows the first entry. Otherwise the number is the
    // index, clamped to the list: a number of 4 would show entry 2 here.
    edArt->setCurrentIndex(r->fArt_ID == -1 ? 0 : std::clamp(int(r->LArt_Nr()), 0, 2));
    edAufteilungsart->setCurrentIndex(r->fAufteilungsart_ID == -1 ? 0 : std::clamp(int(r->LAufteilungsart_Nr()), 0, 4));
    // No share shows as an empty field.
    if (Currency(r->fWert) == Currency())
        edWert->clear();
}

// Runs inside Restore, before Save reads the record. A combo without a selection has index -1,
// which is stored as 0.
void TfmAnlagegutKstD::vorRestore(QObject*)
{
    for (TStammVerweis* v : {edKostenstelle, edKostenart, edKostentraeger, edProfitcenter, edZusatzfeld1, edZusatzfeld2})
        v->Schreiben();
    zeile(dsDataSource)->SArt_Nr(TKoartverw(std::max(0, edArt->currentIndex())));
}

void TfmAnlagegutKstD::Save()
{
    if (!fFuerAfaKoreMgr)
        return;
    // Restore must come before the record is handed over, as it brings the controls' contents into
    // it.
    dsDataSource->Restore();
    TAnlagegutKst* r = zeile(dsDataSource);
    fFuerAfaKoreMgr->SKoreBew(r);
    // Only a new line still owned by the dialog joins the list; a changed one is already in it,
    // and adding it again would give it two owners.
    if ((fMode == dmNew || fMode == dmNewAndGoBack) && fFreeMgr && fFuerAfaKoreMgr->Owner()) {
        fFuerAfaKoreMgr->DataMode = dmInsert;
        fFuerAfaKoreMgr->Owner()->KoreListe().emplace_back(fFuerAfaKoreMgr);
        // The list now owns the line, so the destructor must leave it alone.
        fFreeMgr = false;
    }
}

void TfmAnlagegutKstD::DoDelete()
{
    // Tests the button's state again because DoDelete can be called by other ways than a click on
    // it.
    if (!nbDelete->isEnabled() || !nbDelete->isVisible())
        return;
    if (VtlMessageDlg(QStringLiteral("Datensatz wirklich löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    TApplication::Instance().Guard(this, [this] { Delete(); });
    fDirtyData = false;
    SetModalResult(mrOk);
}

void TfmAnlagegutKstD::Delete()
{
    TAfaKoreMgr* m = fFuerAfaKoreMgr;
    // A line still owned by the dialog is in no list; the destructor frees it.
    if (!m || fFreeMgr)
        return;
    // Cleared before the removal, which may free the line, so that nothing later in the dialog
    // reaches it through the member.
    fFuerAfaKoreMgr = nullptr;
    AnlagegutKstEntfernen(m);
}

void TfmAnlagegutKstD::FormShow()
{
    TFormCustomMerkmalDetail::FormShow();
    TMandantDivEinstRec* div = MandantDivEinstellung;
    // Without the client's settings record both additional fields count as switched off.
    const bool an[2] = {div && div->LKoreZusatzfeld1Aktiv(), div && div->LKoreZusatzfeld2Aktiv()};
    TStammVerweis* felder[2] = {edZusatzfeld1, edZusatzfeld2};
    for (int i = 0; i < 2; ++i) {
        felder[i]->label->setVisible(an[i]);
        // Hides the edit's parent widget, so that whatever sits beside the edit disappears with
        // it.
        felder[i]->edit->parentWidget()->setVisible(an[i]);
    }
    if (fMode == dmNew || fMode == dmNewAndGoBack || fMode == dmChange)
        (edProfitcenter->edit->isEnabled() ? edProfitcenter->edit : edKostenstelle->edit)->setFocus(Qt::OtherFocusReason);
}

// A line in mode dmUpdate or dmRemove stays in the list as dmRemove, so calling this twice on it
// changes nothing more. In any other mode the line is gone afterwards and the caller's pointer
// must not be used again.
void AnlagegutKstEntfernen(TAfaKoreMgr* m)
{
    if (m->DataMode == dmUpdate || m->DataMode == dmRemove) {
        m->DataMode = dmRemove;
        return;
    }
    m->Delete();
    auto& l = m->Owner()->KoreListe();
    // The line is found by its address and not by its contents, since two lines may hold the same
    // values. The erase frees m, so it has to be the last step.
    l.erase(std::remove_if(l.begin(), l.end(), [m](const auto& p) { return p.get() == m; }), l.end());
}
