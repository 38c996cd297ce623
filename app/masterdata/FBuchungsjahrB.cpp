/*
 * Lists the fiscal years with start and end date and passes a new or chosen one on to the detail
 * form. SetupDetailForm prepares that form with the day after the latest year and its budget
 * switch, and ShowDetail holds a TMandantExklusiv around the base call when a year is created.
 * Positioning works by end date: a key from MakeKeyBuchungsjahr is either aligned in the visible
 * list or set before the selection opens.
 */
#include "app/masterdata/FBuchungsjahrB.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/services/Taetigkeit.h"
#include "app/services/MandantExklusiv.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/controls/MkCListView.h"
#include "base/records/SSMkAccPB.h"

#include <QtWidgets/QPushButton>

#include <memory>

TfmBuchungsjahrB::TfmBuchungsjahrB(QWidget* owner) : TFormCustomBrowse(owner)
{
    setObjectName(QStringLiteral("fmBuchungsjahrB"));
    setWindowTitle(QStringLiteral("Buchungsjahre"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBuchungsjahr::StaticClass());
    lvData->AddColumn(QStringLiteral("Von Datum"), 100, taLeftJustify, QStringLiteral("Von_Datum"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Bis Datum"), 100, taLeftJustify, QStringLiteral("Bis_Datum"), dsDataSource);
    lvData->Loaded();
    // Removing a year takes its bookings along: only the editor does that.
    for (QPushButton* b : {nbVorbild, nbLoeschen})
        b->setEnabled(false);
    for (QAction* a : {miVorbild, miLoeschen})
        a->setEnabled(false);
    resize(320, 360);
}

TFormClass TfmBuchungsjahrB::GetDetailClass() { return TFormClass::Of<TfmBuchungsjahrD>(); }

void TfmBuchungsjahrB::SetupDetailForm()
{
    TFormCustomBrowse::SetupDetailForm();
    auto* d = qobject_cast<TfmBuchungsjahrD*>(detailForm());
    if (!d)
        return;
    // A new year starts the day after the latest one and takes its cost-accounting budget switch.
    TBuchungsjahr letztes;
    letztes.SetKeyID(BJRegeln::LetztesJahrID());
    letztes.GetPB()->SetStatusFilter({4});
    letztes.GetPB()->Get(5);
    // With no year found LockedVonDatum stays invalid, which leaves the start of a first year free
    // to type. A latest year ending 31.12.2023 gives 01.01.2024.
    if (letztes.fID != 0 && letztes.GetPB()->status() == 0) {
        d->LockedVonDatum = letztes.LBis_Datum().ToDate().addDays(1);
        d->SetKoreBudgetNeu(letztes.fKoreBudgetNeu);
    }
}

int TfmBuchungsjahrB::ShowDetail(TDetailMode mode)
{
    if (detailForm() && detailForm()->isVisible())
        throw Exception(QStringLiteral("Bitte zuerst Detailfenster schließen!"));
    if (mode != dmNew && mode != dmNewAndGoBack)
        return TFormCustomBrowse::ShowDetail(mode);
    // The object lives until this method returns, so it spans the whole base call and is released
    // on an exception too.
    TMandantExklusiv exklusiv(QStringLiteral("Buchungsjahreditor bzw. Neuanlage"));
    return TFormCustomBrowse::ShowDetail(mode);
}

void TfmBuchungsjahrB::FormShow()
{
    TFormCustomBrowse::FormShow();
    if (SelectAktBuchungsjahr)
        AktJahrWaehlen();
}

void TfmBuchungsjahrB::AktJahrWaehlen()
{
    if (!AktBuchungsJahr)
        return;
    int8_t k = 0;
    TKeyBuffer key;
    TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, AktBuchungsJahr->LBis_Datum());
    // Index and key belong together: the list must be on index k before AlignList searches it with
    // this key.
    SetIndex(k);
    lvData->AlignList(k, key);
    DoAdjustButtons();
}

void TfmBuchungsjahrB::SpeedSelect(const QString& text)
{
    bool ok = false;
    int jahr = text.trimmed().toInt(&ok);
    // Text that is no number, or lies outside 1 to 9999, seeks 31.12.0001. Short years are taken
    // literally: "23" means the year 23, not 2023.
    if (!ok || jahr < 1 || jahr > 9999)
        jahr = 1;
    int8_t k = 0;
    TKeyBuffer key;
    TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, TDateTime::FromDate(QDate(jahr, 12, 31)));
    SetIndex(k);
    lvData->AlignList(k, key);
    DoAdjustButtons();
}

int32_t TfmBuchungsjahrB::SelectedID()
{
    auto* r = dynamic_cast<TBuchungsjahr*>(lvData->GetSelectedRec());
    return r ? r->fID : 0;
}

int32_t TfmBuchungsjahrB::Waehlen(QWidget* feld, const TBaseBuchungsjahr* auf)
{
    std::unique_ptr<TfmBuchungsjahrB> b(TFormBaseBrowse::CreateAsSelect<TfmBuchungsjahrB>(nullptr, bsSelect));
    if (auf) {
        int8_t k = 0;
        TKeyBuffer key {};
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, auf->LBis_Datum());
        b->SetKeyNo(k);
        b->SetKeyBuffer(key);
    }
    // The popup rectangle starts at the lower left corner of feld in screen coordinates and has
    // the size of feld.
    if (b->ShowModalAndSelect(QRect(feld->mapToGlobal(QPoint(0, feld->height())), feld->size())) != mrOk)
        return 0;
    if (std::unique_ptr<TRecord> rec = b->CreateSelectedRec())
        if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(rec.get()))
            return bj->fID;
    return 0;
}
