/*
 * Edits a subsidy or a hidden reserve of an asset category, one dialog class serving both, with
 * fSubvention choosing the record class, the fields and the list. Load copies the record into
 * dsDataSource and remembers its code, the attribute dialog works on that same record, and Save
 * passes it to the template speichern. If the box for all categories is ticked, saving and
 * deleting also reach the asset's other categories, whose matching records are found by the code
 * held before editing. The categories touched are recomputed afterwards.
 */
#include "app/assets/forms/FSubventionD.h"

#include "app/assets/AfaUnterdaten.h"
#include "app/assets/forms/AfaFormsInstallieren.h"

#include "app/masterdata/BetragEingabe.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/MkCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The lists of the two kinds.
auto& liste(TAfaAnlagegutKategMgr& k, const TAfaSubventionMgr*) { return k.SubventionListe(); }
// The second parameter is never read; its type alone picks the overload, so the templates below
// can reach the right list from M, even with a null pointer.
auto& liste(TAfaAnlagegutKategMgr& k, const TAfaStilleRueckMgr*) { return k.StilleRueckListe(); }

// Returns the first live record with this code, or null if the category has none. The pointer
// still belongs to the list and must not be freed.
template <class M>
M* perCode(TAfaAnlagegutKategMgr& k, int32_t code)
{
    for (auto& o : liste(k, static_cast<const M*>(nullptr)))
        if (o->Live() && o->Record()->fCode == code)
            return o.get();
    return nullptr;
}

// Every category of the asset holds a record of this code with the same name.
template <class M>
bool inAllenKategorien(const M& m)
{
    // Decides whether the box starts ticked for a stored record. If two of three categories hold
    // code 4 with the same name and the third lacks it, the result is false. Amounts and dates are
    // not compared.
    TAfaManager* a = m.Owner()->Owner();
    for (int i = 0; i < a->AnlagegutKategCount(); ++i) {
        M* o = perCode<M>(*a->AnlagegutKateg(i), m.Record()->fCode);
        if (!o || o->Record()->LBezeichnung().trimmed() != m.Record()->LBezeichnung().trimmed())
            return false;
    }
    return true;
}

// Stores neu in the manager's own category and, with alle, in the asset's others. codeVorher is
// the code before editing: if 5 was changed to 7, the other categories are searched for 5 and
// their record then becomes 7.
template <class M, class R>
void speichern(M& m, R& neu, bool neuAnlage, bool& freeMgr, bool alle, int32_t codeVorher)
{
    TAfaAnlagegutKategMgr& k = *m.Owner();
    // The new code is checked in each category concerned before the first record changes, so that
    // a rejected code does not leave some categories changed and others not.
    m.CheckNewCode(neu.fCode);
    TAfaManager* a = k.Owner();
    if (alle)
        for (int i = 0; i < a->AnlagegutKategCount(); ++i)
            if (a->AnlagegutKateg(i) != &k)
                M::CheckNewCode(*a->AnlagegutKateg(i), neuAnlage ? nullptr : perCode<M>(*a->AnlagegutKateg(i), codeVorher), neu.fCode);
    m.SRecord(&neu);
    // A subsidy of a transferred asset belongs to the record whose years hold its date.
    if constexpr (std::is_same_v<M, TAfaSubventionMgr>)
        m.UpdateOwner();
    if (neuAnlage && freeMgr) {
        m.AfterLoadState();
        // The list takes the manager over, and clearing the flag keeps the dialog's destructor
        // from freeing it too.
        freeMgr = false;
        m.DataMode = dmInsert;
        liste(*m.Owner(), &m).emplace_back(&m);
    }
    // Recomputes after the record is in its list, so that the new values are included.
    AnlageKategNeuBerechnen(*m.Owner());
    if (!alle)
        return;
    for (int i = 0; i < a->AnlagegutKategCount(); ++i) {
        TAfaAnlagegutKategMgr& andere = *a->AnlagegutKateg(i);
        if (&andere == &k)
            continue;
        // Each other category gets a record of its own, filled anew from neu on each pass,
        // together with the attribute values.
        R kopie;
        kopie.Init();
        kopie.Assign(&neu);
        AfaMerkmaleMitnehmen(kopie, neu);
        kopie.fAnlagegut_Kateg_ID = andere.AnlagegutKategorie()->fID;
        if (neuAnlage) {
            // The copy is a new record and must not carry the ID of the one it was made from.
            kopie.fID = 0;
            auto n = std::make_unique<M>(&andere);
            n->SRecord(&kopie);
            n->DataMode = dmInsert;
            n->AfterLoadState();
            liste(andere, &m).push_back(std::move(n));
        } else if (M* alt = perCode<M>(andere, codeVorher)) {
            // The record found keeps its own ID, so the update stays with that category's record
            // and does not point to the one being edited.
            kopie.fID = alt->Record()->fID;
            alt->SRecord(&kopie);
        } else {
            // The category lacks the record it should hold: it is left as it is.
            continue;
        }
        AnlageKategNeuBerechnen(andere);
    }
}

// A stored record is only marked; one never written leaves its list at once.
template <class M>
void entfernen(M* m)
{
    // Fetched first, because the erase below frees m while the category is still needed for the
    // recomputation.
    TAfaAnlagegutKategMgr& k = *m->Owner();
    if (m->DataMode == dmUpdate || m->DataMode == dmRemove) {
        m->DataMode = dmRemove;
    } else {
        auto& l = liste(k, m);
        // Compares addresses, so exactly this record leaves the list even if another has the same
        // code.
        l.erase(std::remove_if(l.begin(), l.end(), [m](const auto& p) { return p.get() == m; }), l.end());
    }
    AnlageKategNeuBerechnen(k);
}

} // namespace

// Builds the fields for one of the two kinds. Date, note and premium box exist only for a subsidy
// and are null otherwise, so code using them has to test fSubvention first.
TfmAfaSonderpostenD::TfmAfaSonderpostenD(QWidget* owner, bool subvention) : TFormBaseDetail(owner), fSubvention(subvention)
{
    setObjectName(subvention ? QStringLiteral("fmSubventionD") : QStringLiteral("fmStilleRuecklageD"));
    SetCaption(subvention ? QStringLiteral("Subvention") : QStringLiteral("Stille Rücklage"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edCode = new QLineEdit(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setMaxLength(subvention ? 35 : 10);
    // Restricts the code to whole numbers from 0 up to what the int32_t read in Save can hold.
    edCode->setValidator(new QIntValidator(0, INT32_MAX, edCode));
    f->addRow(QStringLiteral("&Code:"), edCode);
    edBezeichnung = new QLineEdit(this);
    edBezeichnung->setObjectName(QStringLiteral("edBezeichnung"));
    edBezeichnung->setMaxLength(35);
    f->addRow(QStringLiteral("B&ezeichnung:"), edBezeichnung);
    if (subvention) {
        edDatum = new TMkDateEdit(this);
        edDatum->setObjectName(QStringLiteral("edDatum"));
        edDatum->SetEmptyDate(true);
        f->addRow(QStringLiteral("&Datum:"), edDatum);
    }
    // The amount has a line for a second currency of the client; either line typed, the other
    // follows at the currency's rate.
    auto* kurs = new QWidget(this);
    // This widget is only needed as an argument of BetragFeld and stays hidden, so the dialog
    // shows no field for the rate.
    kurs->hide();
    bkBetrag = AfaFenster::BetragFeld(this, "beBetrag", kurs, true, AfaFenster::ZweiWaehrungen());
    beBetrag = bkBetrag->betragEingabeForm()->edFirstLine;
    f->addRow(QStringLiteral("&Betrag:"), bkBetrag->parent());
    if (subvention) {
        edNotiz = new QPlainTextEdit(this);
        edNotiz->setObjectName(QStringLiteral("edNotiz"));
        f->addRow(QStringLiteral("Notiz:"), edNotiz);
        cbInvPraemie = new QCheckBox(QStringLiteral("Inv. Prämie"), this);
        cbInvPraemie->setObjectName(QStringLiteral("cbInvPraemie"));
        f->addRow(QString(), cbInvPraemie);
    }
    haupt->addLayout(f);
    cbAlleKateg = new QCheckBox(subvention ? QStringLiteral("Subvention in ALLEN Kategorien anlegen/ändern/löschen")
                                           : QStringLiteral("Stille Rücklage in ALLEN Kategorien anlegen/ändern/löschen"),
                                this);
    cbAlleKateg->setObjectName(QStringLiteral("cbAlleKateg"));
    haupt->addWidget(cbAlleKateg);
    nbDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    nbMerkmale = new QPushButton(QStringLiteral("&Merkmale..."), this);
    nbMerkmale->setObjectName(QStringLiteral("nbMerkmale"));
    // Hidden until FormShow has found out whether there are attributes for this kind of record.
    nbMerkmale->setVisible(false);
    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("OK"), nbOK, nbCancel, {nbDelete, nbMerkmale});
    ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { loeschen(); });
    ConnectGuarded(nbMerkmale, &QPushButton::clicked, [this] { merkmaleBearbeiten(); });
    dsDataSource = new TMkDataSource(this);
    dsDataSource->setObjectName(QStringLiteral("dsDataSource"));
    dsDataSource->SetDictionary(dbMandant);
    // The casts in Load and Save are unchecked and rely on this choice following the same flag.
    dsDataSource->SetRecClass(subvention ? TSubvention::StaticClass() : TStilleRuecklage::StaticClass());
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
}

TfmAfaSonderpostenD::~TfmAfaSonderpostenD()
{
    // Applies to a new record that was never saved. At most the pointer in use is set, and
    // deleting a null pointer does nothing.
    if (fFreeMgr) {
        delete fFuerAfaSubventionMgr;
        delete fFuerAfaStilleRueckMgr;
    }
}

void TfmAfaSonderpostenD::Load()
{
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    // A new record is proposed for all categories; for a stored one the box is then set by what
    // the categories really hold.
    cbAlleKateg->setChecked(true);
    // No code was held before; for a stored record the value is replaced further down.
    codeVorher = -1;
    TAfaAnlagegutKategMgr* k = fSubvention ? (fFuerAfaSubventionMgr ? fFuerAfaSubventionMgr->Owner() : nullptr)
                                           : (fFuerAfaStilleRueckMgr ? fFuerAfaStilleRueckMgr->Owner() : nullptr);
    int32_t code = 0;
    dsDataSource->Init();
    if (fSubvention) {
        TSubvention& s = *static_cast<TSubvention*>(dsDataSource->GetDataRec());
        if (neu)
            s.SDatum(TDateTime::FromDate(UiServices().Now().date()));
        else if (fFuerAfaSubventionMgr && fFuerAfaSubventionMgr->Record()) {
            // The data source works on its own copy, so entries reach the manager only through
            // Save.
            s.Assign(fFuerAfaSubventionMgr->Record());
            AfaMerkmaleMitnehmen(s, *fFuerAfaSubventionMgr->Record());
            cbAlleKateg->setChecked(inAllenKategorien(*fFuerAfaSubventionMgr));
        }
        code = s.fCode;
        edBezeichnung->setText(s.LBezeichnung().trimmed());
        edDatum->SetAsDateTime(s.LDatum());
        bkBetrag->SetBetrag(*s.LBetrag());
        edNotiz->setPlainText(s.LNotiz().trimmed());
        cbInvPraemie->setChecked(s.fInvPraemie);
    } else {
        TStilleRuecklage& r = *static_cast<TStilleRuecklage*>(dsDataSource->GetDataRec());
        if (!neu && fFuerAfaStilleRueckMgr && fFuerAfaStilleRueckMgr->Record()) {
            r.Assign(fFuerAfaStilleRueckMgr->Record());
            AfaMerkmaleMitnehmen(r, *fFuerAfaStilleRueckMgr->Record());
            cbAlleKateg->setChecked(inAllenKategorien(*fFuerAfaStilleRueckMgr));
        }
        code = r.fCode;
        edBezeichnung->setText(r.LBezeichnung().trimmed());
        bkBetrag->SetBetrag(*r.LBetrag());
    }
    // Remembered before a code is proposed below, so it is the stored code, by which the records
    // in the other categories are found.
    if (!neu)
        codeVorher = code;
    // Only a code of 0 gets a proposal, the next one of the category. Without a category the field
    // stays empty.
    if (code == 0 && k)
        code = fSubvention ? k->GetNextSubventionCode() : k->GetNextStilleRueckCode();
    edCode->setText(code ? QString::number(code) : QString());
    nbDelete->setEnabled(!neu);
}

void TfmAfaSonderpostenD::Save()
{
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    // An empty field gives 0, which then goes through the same code check as any other number.
    const int32_t code = edCode->text().trimmed().toInt();
    const TbetragRec& betrag = bkBetrag->Betrag();
    // The record as loaded, with the attribute values entered meanwhile.
    if (fSubvention && fFuerAfaSubventionMgr) {
        // Writes into the loaded record instead of a fresh one, so what has no field in the dialog
        // is kept.
        TSubvention& s = *static_cast<TSubvention*>(dsDataSource->GetDataRec());
        s.fCode = code;
        s.SBezeichnung(edBezeichnung->text());
        s.SDatum(edDatum->GetAsDateTime());
        s.SBetrag(&betrag);
        s.SNotiz(edNotiz->toPlainText());
        s.fInvPraemie = cbInvPraemie->isChecked();
        s.fAFA_Kategorie_ID = fFuerAfaSubventionMgr->Owner()->AnlagegutKategorie()->fAFA_Kategorie_ID;
        speichern(*fFuerAfaSubventionMgr, s, neu, fFreeMgr, cbAlleKateg->isChecked(), codeVorher);
    } else if (!fSubvention && fFuerAfaStilleRueckMgr) {
        TStilleRuecklage& r = *static_cast<TStilleRuecklage*>(dsDataSource->GetDataRec());
        r.fCode = code;
        r.SBezeichnung(edBezeichnung->text());
        r.SBetrag(&betrag);
        speichern(*fFuerAfaStilleRueckMgr, r, neu, fFreeMgr, cbAlleKateg->isChecked(), codeVorher);
    }
}

// Deletes after a confirmation and closes the dialog. A new record is in no list yet, so there is
// nothing to delete.
void TfmAfaSonderpostenD::loeschen()
{
    if (fMode == dmNew || fMode == dmNewAndGoBack)
        return;
    if (VtlMessageDlg(fSubvention ? QStringLiteral("Subvention wirklich löschen?") : QStringLiteral("Stille Rücklage wirklich löschen?"),
                      mtConfirmation, mbYesNo, 0)
        != mrYes)
        return;
    // Generic, so that one body serves both managers; M is the manager type behind the pointer
    // passed.
    const auto rest = [this](auto* m) {
        using M = std::remove_pointer_t<decltype(m)>;
        // Category and asset are fetched before any removal, since m may already be freed when the
        // other categories are handled.
        TAfaAnlagegutKategMgr* eigene = m->Owner();
        TAfaManager* a = eigene->Owner();
        const auto andere = [&] {
            if (!cbAlleKateg->isChecked())
                return;
            for (int i = 0; i < a->AnlagegutKategCount(); ++i)
                if (a->AnlagegutKateg(i) != eigene)
                    if (M* o = perCode<M>(*a->AnlagegutKateg(i), codeVorher))
                        entfernen(o);
        };
        // The subsidy's other categories go first, the hidden reserve's own record first.
        if (fSubvention) {
            andere();
            entfernen(m);
        } else {
            entfernen(m);
            andere();
        }
    };
    if (fSubvention && fFuerAfaSubventionMgr)
        rest(fFuerAfaSubventionMgr);
    else if (fFuerAfaStilleRueckMgr)
        rest(fFuerAfaStilleRueckMgr);
    // The record may have been freed by now, so neither pointer may be used when the dialog
    // closes.
    fFuerAfaSubventionMgr = nullptr;
    fFuerAfaStilleRueckMgr = nullptr;
    SetModalResult(mrOk);
}

void TfmAfaSonderpostenD::FormShow()
{
    TFormBaseDetail::FormShow();
    TMandantMerkmale* mm = MandantMerkmale();
    // The button appears only if the client has attributes to show for the record class set in the
    // constructor.
    nbMerkmale->setVisible(mm && mm->MerkmaleAnzeigen(dsDataSource->RecClass()));
}

// The attribute dialog gets the same data source and so edits the record that Save later passes
// on; its values reach the asset only with that Save.
void TfmAfaSonderpostenD::merkmaleBearbeiten()
{
    std::unique_ptr<TfmMerkmalD> d(TFormBaseDetail::CreateForParent<TfmMerkmalD>(nullptr, nullptr));
    d->SetDataSource(dsDataSource);
    d->SetTopLeftComponent(nbMerkmale, false);
    d->ShowData(dmChange);
}
