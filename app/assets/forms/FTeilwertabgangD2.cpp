/*
 * Builds the dialog for one disposal, moves its values between the fields and a record, checks
 * them and hands them to the manager set by the caller. For an existing disposal, Load copies the
 * manager's record into fRecord and takes the disposal out of the calculation; Save or loeschen
 * later puts back the mode held in origMode. With a manager, Save collects the fields in a
 * separate record and changes fRecord after the checks have passed. Without one, or with
 * FDoNotSave, fRecord itself is the result. codeVorher keeps the code as loaded, by which the same
 * disposal is found in the other categories.
 */
#include "app/assets/forms/FTeilwertabgangD2.h"

#include "app/assets/AfaUnterdaten.h"
#include "app/assets/forms/AfaFormsInstallieren.h"

#include "datamodel/records/DMandantKlBetrag.h"

#include "app/masterdata/BetragEingabe.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccRecord.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// The field accepts negative values because an asset's value can lie below zero, a case the checks
// in Save handle too.
TMkNumericEdit* betragFeld(QWidget* parent, const char* name)
{
    auto* e = new TMkNumericEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDecimalLen(2);
    e->SetPunctuated(true);
    e->SetSigned(true);
    return e;
}

// The first line of an amount entry of the client's currencies, placed in the form's layout.
TCustomNumericEdit* buchZeile(TBetragEingabeComp* be) { return be->betragEingabeForm()->edFirstLine; }

// The parent decides which buttons exclude each other: Qt keeps one radio button checked among
// those with the same parent. A new choice therefore needs a container of its own.
QRadioButton* knopf(QWidget* parent, QLayout* l, const char* name, const char* text)
{
    auto* r = new QRadioButton(QString::fromUtf8(text), parent);
    r->setObjectName(QString::fromLatin1(name));
    l->addWidget(r);
    return r;
}

} // namespace

TfmTeilwertabgangD2::TfmTeilwertabgangD2(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmTeilwertabgangD2"));
    SetCaption(QStringLiteral("Abgang"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edCode = new QLineEdit(this);
    edCode->setObjectName(QStringLiteral("edCode"));
    edCode->setMaxLength(6);
    // Length and validator agree on codes up to 999999. An empty field is read as 0, which Load
    // takes as the sign to propose a code.
    edCode->setValidator(new QIntValidator(0, 999999, edCode));
    f->addRow(QStringLiteral("&Code:"), edCode);
    edBezeichnung = new QLineEdit(this);
    edBezeichnung->setObjectName(QStringLiteral("edBezeichnung"));
    edBezeichnung->setMaxLength(35);
    f->addRow(QStringLiteral("B&ezeichnung:"), edBezeichnung);
    edDatum = new TMkDateEdit(this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    edDatum->SetEmptyDate(true);
    f->addRow(QStringLiteral("&Datum:"), edDatum);
    haupt->addLayout(f);

    auto* gxAbgangsart = new QGroupBox(QStringLiteral("Abgangsart"), this);
    auto* la = new QHBoxLayout(gxAbgangsart);
    rbVerkauf = knopf(gxAbgangsart, la, "rbVerkauf", "&Verkauf");
    rbSchrott = knopf(gxAbgangsart, la, "rbSchrott", "&Schrott");
    rbHoehereGewalt = knopf(gxAbgangsart, la, "rbHoehereGewalt", "&Höhere Gewalt");
    haupt->addWidget(gxAbgangsart);
    auto* gxIFBArt = new QGroupBox(QStringLiteral("IFB-Art"), this);
    auto* li = new QHBoxLayout(gxIFBArt);
    rbSteuerwirksam = knopf(gxIFBArt, li, "rbSteuerwirksam", "Steuer&wirksam");
    rbSteuerneutral = knopf(gxIFBArt, li, "rbSteuerneutral", "Steuer&neutral");
    haupt->addWidget(gxIFBArt);
    // A plain container, needed so that total and partial exclude each other without unchecking a
    // button of the two groups above.
    auto* art = new QWidget(this);
    auto* lt = new QHBoxLayout(art);
    lt->setContentsMargins(0, 0, 0, 0);
    rbTotalabgang = knopf(art, lt, "rbTotalabgang", "&Totalabgang");
    rbTeilwertabgang = knopf(art, lt, "rbTeilwertabgang", "Teilwert&abgang");
    haupt->addWidget(art);
    auto* fb = new QFormLayout;
    // The amount has a line for a second currency of the client; the proceeds only the book
    // line, their second part following at the currency's rate.
    auto* kurs = new QWidget(this);
    kurs->hide();
    bkBetrag = AfaFenster::BetragFeld(this, "beBetrag", kurs, true, AfaFenster::ZweiWaehrungen());
    beBetrag = buchZeile(bkBetrag);
    fb->addRow(QStringLiteral("&Betrag:"), bkBetrag->parent());
    beGesamtbetrag = betragFeld(this, "beGesamtbetrag");
    // Closed to the user, yet Save reads the asset's value back from this field for its sign and
    // size checks. It must therefore be refreshed whenever the date changes.
    beGesamtbetrag->setEnabled(false);
    fb->addRow(QString(), beGesamtbetrag);
    bkErloes = AfaFenster::BetragFeld(this, "beErloes", kurs, true, false);
    beErloes = buchZeile(bkErloes);
    fb->addRow(QStringLiteral("&Erlös:"), bkErloes->parent());
    haupt->addLayout(fb);
    cbSubventionAbgang = new QCheckBox(QStringLiteral("Teilwertabgang von Subvention "), this);
    cbSubventionAbgang->setObjectName(QStringLiteral("cbSubventionAbgang"));
    cbOhneAbschreibung = new QCheckBox(QStringLiteral("Ohne Abschreibung"), this);
    cbOhneAbschreibung->setObjectName(QStringLiteral("cbOhneAbschreibung"));
    cbAlleKateg = new QCheckBox(QStringLiteral("(Teilwert-)abgang in ALLEN Kategorien anlegen/ändern/löschen"), this);
    cbAlleKateg->setObjectName(QStringLiteral("cbAlleKateg"));
    for (QCheckBox* c : {cbSubventionAbgang, cbOhneAbschreibung, cbAlleKateg})
        haupt->addWidget(c);
    nbDelete = new QPushButton(QStringLiteral("&Löschen"), this);
    nbDelete->setObjectName(QStringLiteral("nbDelete"));
    AfaFenster::OkAbbrechen(this, haupt, QStringLiteral("OK"), nbOk, nbCancel, {nbDelete});
    ConnectGuarded(nbDelete, &QPushButton::clicked, [this] { loeschen(); });
    ConnectGuarded(edDatum, &QLineEdit::editingFinished, [this] { gesamtwertAktualisieren(); });
    // clicked comes from the user's choice but not from setChecked, so anzeigen can set the
    // buttons without starting a recalculation.
    ConnectGuarded(rbTotalabgang, &QRadioButton::clicked, [this] { abgangsartGeklickt(); });
    ConnectGuarded(rbTeilwertabgang, &QRadioButton::clicked, [this] { abgangsartGeklickt(); });
    activeControls->activeAtNew = edCode;
    activeControls->activeAtChange = edBezeichnung;
    // Created here so that Record() is not null even before Load has run.
    fRecord = std::make_unique<TTeilwertAbgang>();
    fRecord->Init();
}

TfmTeilwertabgangD2::~TfmTeilwertabgangD2()
{
    // Save clears the flag once the category's list has taken the manager over; deleting it here
    // as well would free it twice.
    if (fFreeMgr)
        delete fFuerAfaTeilwertabgangMgr;
}

// Works in three cases: a new disposal gets default values, an existing one is copied from its
// manager, and without either fRecord is shown as it stands.
void TfmTeilwertabgangD2::Load()
{
    cbAlleKateg->setChecked(true);
    TAfaTeilwertabgangMgr* t = fFuerAfaTeilwertabgangMgr;
    const bool neu = fMode == dmNew || fMode == dmNewAndGoBack;
    if (neu) {
        // A new disposal starts as a total disposal of today.
        fRecord->Init();
        fRecord->fTotalabgang = true;
        fRecord->SDatum(TDateTime::FromDate(UiServices().Now().date()));
        // The numbering at the end of Load is skipped in this mode and FormShow locks the code
        // field, so the code has to be set here.
        if (FDoNotSave)
            fRecord->fCode = 1;
        origMode = dmInsert;
        codeVorher = -1;
    } else if (t) {
        // The dialog works on a copy, so the manager's record stays as it was until Save.
        fRecord->Assign(t->Record());
        codeVorher = fRecord->fCode;
        TAfaManager* m = t->Owner()->Owner();
        // The box stays ticked if each category holds a disposal with this code and the same
        // trimmed name. With code 3 in two of three categories it is cleared, so that Save and
        // loeschen do not touch the others unasked.
        for (int i = 0; i < m->AnlagegutKategCount(); ++i) {
            TAfaTeilwertabgangMgr* o = m->AnlagegutKateg(i)->GetTeilwertabgangByCode(fRecord->fCode);
            if (!o || o->Record()->LBezeichnung().trimmed() != fRecord->LBezeichnung().trimmed())
                cbAlleKateg->setChecked(false);
        }
        // The disposal is left out of the recomputation while it is edited.
        origMode = t->DataMode;
        t->DataMode = dmNothing;
        AnlageKategNeuBerechnen(*t->Owner());
    }
    // While the counter is above zero, gesamtwertAktualisieren and abgangsartGeklickt return at
    // once, so filling the fields cannot overwrite an amount just loaded.
    ++refreshAntirekurs;
    anzeigen();
    --refreshAntirekurs;
    // Has to follow the decrement, or the refresh would return without doing anything.
    if (t && !FDoNotSave) {
        gesamtwertAktualisieren();
        if (edCode->text().trimmed().toInt() == 0)
            edCode->setText(QString::number(t->Owner()->GetNextTeilwertabgangCode()));
    }
}

void TfmTeilwertabgangD2::anzeigen()
{
    TTeilwertAbgang& r = *fRecord;
    // Code 0 stands for none and is shown as an empty field; zurueckschreiben turns the empty
    // field back into 0.
    edCode->setText(r.fCode ? QString::number(r.fCode) : QString());
    edBezeichnung->setText(r.LBezeichnung().trimmed());
    edDatum->SetAsDateTime(r.LDatum());
    const int art = r.LAbgangsart_Nr();
    // Qt does not uncheck the checked button of an exclusive group by setChecked(false); the call
    // with true moves the mark. The numbers 0, 1 and 2 must match those in zurueckschreiben.
    rbVerkauf->setChecked(art == 0);
    rbSchrott->setChecked(art == 1);
    rbHoehereGewalt->setChecked(art == 2);
    rbSteuerwirksam->setChecked(r.LIFBArt_Nr() == 0);
    rbSteuerneutral->setChecked(r.LIFBArt_Nr() == 1);
    rbTotalabgang->setChecked(r.fTotalabgang);
    rbTeilwertabgang->setChecked(!r.fTotalabgang);
    bkBetrag->SetBetrag(*r.LBetrag());
    bkErloes->SetBetrag(*r.LErloesRec());
    cbSubventionAbgang->setChecked(r.fSubventionAbgang);
    cbOhneAbschreibung->setChecked(r.fOhneAbschreibung);
    bkBetrag->Setenabled(rbTeilwertabgang->isChecked() && !FDoNotSave && !FNurErloes);
}

// Fills the given record from the fields and leaves its other members alone. If no button of a
// group is checked, the value 0 is taken, for example Verkauf.
void TfmTeilwertabgangD2::zurueckschreiben(TTeilwertAbgang& r)
{
    r.fCode = edCode->text().trimmed().toInt();
    r.SBezeichnung(edBezeichnung->text());
    r.SDatum(edDatum->GetAsDateTime());
    r.SAbgangsart_Nr(TAbgangsart(rbSchrott->isChecked() ? 1 : rbHoehereGewalt->isChecked() ? 2 : 0));
    r.SIFBArt_Nr(TIFBArt(rbSteuerneutral->isChecked() ? 1 : 0));
    r.fTotalabgang = rbTotalabgang->isChecked();
    r.SBetrag(&bkBetrag->Betrag());
    r.SErloesRec(&bkErloes->Betrag());
    r.fSubventionAbgang = cbSubventionAbgang->isChecked();
    r.fOhneAbschreibung = cbOhneAbschreibung->isChecked();
}

void TfmTeilwertabgangD2::gesamtwertAktualisieren()
{
    TAfaTeilwertabgangMgr* t = fFuerAfaTeilwertabgangMgr;
    if (!t || FDoNotSave || refreshAntirekurs > 0)
        return;
    // The first value is used for the displayed total and for two parts of the amount, the second
    // for the euro part.
    const auto gesamt = t->Owner()->AnlagewertAm(edDatum->GetAsDateTime());
    beGesamtbetrag->SetAsCurrency(gesamt.first);
    // A total disposal always takes the whole asset value, in both currencies.
    if (rbTotalabgang->isChecked() || beBetrag->GetAsCurrency() == Currency()) {
        // Also reached by a partial disposal whose amount is still 0, which gets the whole value
        // as a proposal: with a value of 8,000 an amount of 0 becomes 8,000, while 3,000 stays.
        // Starting from a copy keeps the other members of the amount.
        TbetragRec b(bkBetrag->Betrag());
        b.SetInternBetragPri(gesamt.first);
        b.SetInternBetragF(gesamt.first);
        b.SetInternBetragEuro(gesamt.second);
        bkBetrag->SetBetrag(b);
    }
}

void TfmTeilwertabgangD2::abgangsartGeklickt()
{
    if (refreshAntirekurs > 0)
        return;
    // Changing from total to partial opens the field but keeps the full value in it, since an
    // amount other than 0 is not replaced.
    bkBetrag->Setenabled(rbTeilwertabgang->isChecked() && !FDoNotSave && !FNurErloes);
    gesamtwertAktualisieren();
}

void TfmTeilwertabgangD2::Save()
{
    TAfaTeilwertabgangMgr* t = fFuerAfaTeilwertabgangMgr;
    // Here the fields go straight into fRecord without any of the checks below; the caller picks
    // the result up through Record().
    if (!t || FDoNotSave) {
        zurueckschreiben(*fRecord);
        return;
    }
    TTeilwertAbgang neu;
    neu.Init();
    // Starting from fRecord keeps members for which the dialog has no field.
    neu.Assign(fRecord.get());
    zurueckschreiben(neu);
    TTeilwertAbgang vorher;
    vorher.Init();
    // Taken before the manager gets the new record, as it is what the catch block puts back.
    vorher.Assign(t->Record() ? t->Record() : fRecord.get());
    // The checks see the entered record; a refusal leaves the manager as it was.
    t->SRecord(&neu);
    try {
        t->CheckNewCode(neu.fCode);
        t->CheckOthers();
        if (cbAlleKateg->isChecked()) {
            // Every other category takes the code too, in place of the disposal it holds now.
            TAfaManager* m = t->Owner()->Owner();
            for (int i = 0; i < m->AnlagegutKategCount(); ++i) {
                TAfaAnlagegutKategMgr* k = m->AnlagegutKateg(i);
                // The own category was checked by the call above. For a new disposal codeVorher is
                // -1, so no disposal is exempted from the check.
                if (k != t->Owner())
                    TAfaTeilwertabgangMgr::CheckNewCode(*k, codeVorher >= 0 ? k->GetTeilwertabgangByCode(codeVorher) : nullptr, neu.fCode);
            }
        }
        // A total disposal needs no such check, because its amount is set from the asset's value.
        if (!neu.fTotalabgang) {
            const Currency g = beGesamtbetrag->GetAsCurrency();
            const Currency b = beBetrag->GetAsCurrency();
            // A disposal against the sign of the value would add to the asset instead.
            if (b != Currency() && (b < Currency()) != (g < Currency()))
                throw EValidationViolation(g < Currency() ? QStringLiteral("Betrag des Teilwertabganges darf nicht positiv sein!")
                                                          : QStringLiteral("Betrag des Teilwertabganges darf nicht negativ sein!"));
            // The remainder must not change sign. With a value of 10,000 an amount of 12,000
            // leaves -2,000 and is refused; with -10,000 and -12,000 the remainder of 2,000 is
            // refused as well. An amount equal to the value leaves 0 and passes.
            if (g - b != Currency() && ((g - b) > Currency()) != (g > Currency()))
                throw EValidationViolation(QStringLiteral("Betrag des Teilwertabganges muss kleiner dem Anlagewert sein!"));
        }
    } catch (...) {
        if (t->Record())
            t->SRecord(&vorher);
        throw;
    }
    neu.fAFA_Kategorie_ID = t->Owner()->AnlagegutKategorie()->fAFA_Kategorie_ID;
    // The category was set after the first handover, so the finished record is passed again.
    t->SRecord(&neu);
    fRecord->Assign(&neu);
    // A transferred asset: the disposal belongs to the record whose years hold its date.
    t->UpdateOwner();
    // From here the list of the owner, which UpdateOwner may just have changed, holds the manager;
    // the flag is cleared so that the destructor leaves it alone.
    if ((fMode == dmNew || fMode == dmNewAndGoBack) && fFreeMgr) {
        t->AfterLoadState();
        fFreeMgr = false;
        t->DataMode = dmInsert;
        t->Owner()->TeilwertabgangListe().emplace_back(t);
    } else {
        // Ends the exclusion begun in Load, so the disposal counts again.
        t->DataMode = origMode;
    }
    // The code as loaded is passed, not the one entered: after a change from 3 to 5 the other
    // categories still hold the disposal under 3. A new disposal has no earlier code and passes
    // -1.
    UpdateSubData(*t->Owner()->Owner(), *t, cbAlleKateg->isChecked(), fMode == dmNew || fMode == dmNewAndGoBack ? -1 : codeVorher);
}

void TfmTeilwertabgangD2::loeschen()
{
    TAfaTeilwertabgangMgr* t = fFuerAfaTeilwertabgangMgr;
    if (!t || fMode == dmNew || fMode == dmNewAndGoBack)
        return;
    if (VtlMessageDlg(QStringLiteral("Abgang wirklich löschen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        return;
    // Must come first, since entfernen chooses its way by the mode; with the dmNothing set by Load
    // a disposal to be marked for removal would just vanish from the list.
    t->DataMode = origMode;
    // A disposal in mode dmUpdate stays in the list marked dmRemove, while another is erased,
    // which destroys it. The category is fetched beforehand because x may be gone when the marking
    // and the recomputation run.
    const auto entfernen = [](TAfaTeilwertabgangMgr* x) {
        TAfaAnlagegutKategMgr* k = x->Owner();
        if (x->DataMode == dmUpdate || x->DataMode == dmRemove) {
            x->DataMode = dmRemove;
        } else {
            auto& l = k->TeilwertabgangListe();
            l.erase(std::remove_if(l.begin(), l.end(), [x](const auto& p) { return p.get() == x; }), l.end());
        }
        AbgaengeMarkieren(*k);
        AnlageKategNeuBerechnen(*k);
    };
    if (cbAlleKateg->isChecked()) {
        TAfaManager* m = t->Owner()->Owner();
        for (int i = 0; i < m->AnlagegutKategCount(); ++i) {
            TAfaAnlagegutKategMgr* k = m->AnlagegutKateg(i);
            if (k == t->Owner())
                continue;
            if (TAfaTeilwertabgangMgr* o = k->GetTeilwertabgangByCode(codeVorher))
                entfernen(o);
        }
    }
    // The own disposal goes last, as the loop above still needs t to recognise its category.
    entfernen(t);
    // The manager may have been destroyed, and handlers that still run test this pointer.
    fFuerAfaTeilwertabgangMgr = nullptr;
    SetModalResult(mrOk);
}

void TfmTeilwertabgangD2::FormShow()
{
    TFormBaseDetail::FormShow();
    nbDelete->setEnabled(fFuerAfaTeilwertabgangMgr && fMode != dmNew && fMode != dmNewAndGoBack);
    if (FDoNotSave) {
        for (QWidget* w : {static_cast<QWidget*>(rbTotalabgang), static_cast<QWidget*>(rbTeilwertabgang),
                           static_cast<QWidget*>(edCode)})
            w->setEnabled(false);
        bkBetrag->Setenabled(false);
        // In this mode the caller decides through FMitErloes whether proceeds can be entered.
        bkErloes->Setenabled(FMitErloes);
    }
    // Leaves the proceeds and the two boxes for subsidy and depreciation as they are. Locking
    // cbAlleKateg keeps the state Load gave it, and Save still follows that state.
    if (FNurErloes) {
        bkBetrag->Setenabled(false);
        for (QWidget* w : {static_cast<QWidget*>(rbTotalabgang), static_cast<QWidget*>(rbTeilwertabgang),
                           static_cast<QWidget*>(edCode), static_cast<QWidget*>(edBezeichnung),
                           static_cast<QWidget*>(cbAlleKateg), static_cast<QWidget*>(nbDelete), static_cast<QWidget*>(edDatum)})
            w->setEnabled(false);
        // Disabling the parent greys out the whole group box with its title; several buttons share
        // one box, and repeating the call does no harm.
        for (QRadioButton* r : {rbVerkauf, rbSchrott, rbHoehereGewalt, rbSteuerwirksam, rbSteuerneutral})
            r->parentWidget()->setEnabled(false);
    }
}
