/*
 * Edits the service type, nation and export or import direction of one account movement for the
 * OeNB report. Edit is the entry point: it reads its own copy of the movement, shows the dialog on
 * it and stores the copy in a transaction after OK. In between, Load copies the values into the
 * data source's record for display, Validate checks them against the document date, and Save
 * writes them back to the copy only. The button "ohne Meldung" takes the same way out but sets the
 * nation to Austria and suspends the checks.
 */
#include "app/masterdata/FOenbKontoeinstellung.h"

#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FNation.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/services/InTransaction.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/TypInfo.h"
#include "base/values/Validators.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QRadioButton>
#include <QtGui/QRegularExpressionValidator>

namespace {

// Describes the service type reference: its browse, the key for a typed code, and the code and
// name to show. Text that is not a number searches for code 0.
const TStammVerweis::TDef kLeistungsart {TOeNBLeistungsart::StaticClass(), [] { return TFormClass::Of<TfmOeNBLeistungsartB>(); },
                                         [](const QString& t, int8_t& k, TKeyBuffer& key) {
                                             TBaseOeNBLeistungsart::MakeKeyCode(k, key, t.trimmed().toInt());
                                         },
                                         [](TRecord* r) { return QString::number(static_cast<TBaseOeNBLeistungsart*>(r)->fCode); },
                                         [](TRecord* r) { return static_cast<TBaseOeNBLeistungsart*>(r)->LBezeichnung(); }};

// Maps an empty date, recognised by a year of 1 or less, to an invalid QDate, so callers need only
// one isValid test.
QDate oenbDatum(TDateTime d)
{
    const QDate q = d.ToDate();
    // The empty date means no limit.
    return q.isValid() && q.year() > 1 ? q : QDate();
}

} // namespace

TfmOenbKontoeinstellung::TfmOenbKontoeinstellung(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmOenbKontoeinstellung"));
    setWindowTitle(QStringLiteral("OeNB Dienstleistungsverkehr"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TKontoBewegung::StaticClass());
    auto* f = new QFormLayout(pnClient);
    edLeistungsart = new TStammVerweis(this, f, "edLeistungsart", QStringLiteral("&Dienstleistungsart:"), "OeNB_Leistungsart_ID",
                                       kLeistungsart, 11);
    // Only digits can be typed because the code is a number. An empty field still passes here and
    // is caught in Validate.
    edLeistungsart->edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edLeistungsart->edit));
    edNation = new TStammVerweis(this, f, "edNation", QStringLiteral("&Nation:"), "OeNB_Leist_Nation_ID", NationVerweis(), 3);
    edKonto = new TMkEdit(pnClient);
    edKonto->setObjectName(QStringLiteral("edKonto"));
    edKonto->setReadOnly(true);
    edKonto->setFocusPolicy(Qt::NoFocus);
    f->addRow(QStringLiteral("&Konto:"), edKonto);
    auto* richtung = new QWidget(pnClient);
    auto* rl = new QHBoxLayout(richtung);
    rl->setContentsMargins(0, 0, 0, 0);
    rbExport = new QRadioButton(QStringLiteral("Export"), richtung);
    rbExport->setObjectName(QStringLiteral("rbExport"));
    rbImport = new QRadioButton(QStringLiteral("Import"), richtung);
    rbImport->setObjectName(QStringLiteral("rbImport"));
    rl->addWidget(rbExport);
    rl->addWidget(rbImport);
    rl->addStretch(1);
    f->addRow(QString(), richtung);
    nbOk->setText(QStringLiteral("&OK"));
    nbOhneMeldung = new QPushButton(QStringLiteral("ohne &Meldung"), this);
    nbOhneMeldung->setObjectName(QStringLiteral("nbOhneMeldung"));
    nbOhneMeldung->setShortcut(QKeySequence(Qt::ALT | Qt::Key_M));
    // Places the button directly behind OK; if the bar has no box layout, the button is merely
    // left out of it.
    if (auto* leiste = qobject_cast<QBoxLayout*>(nbOk->parentWidget()->layout()))
        leiste->insertWidget(leiste->indexOf(nbOk) + 1, nbOhneMeldung);
    connect(nbOhneMeldung, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbOhneMeldungClick(); }); });
    nbDelete->hide();
    activeControls->activeAtChange = edLeistungsart->edit;
    activeControls->activeAtNew = edLeistungsart->edit;
    resize(480, 220);
}

// Without a movement the base loads as usual. With one, nothing is read for the dialog's own
// record; it only serves as a carrier for the values.
void TfmOenbKontoeinstellung::Load()
{
    if (!fKontoBewegung) {
        TFormCustomDetail::Load();
        return;
    }
    // The reference fields show what the data source's record holds, so the IDs must be copied
    // before the two Anzeigen calls.
    auto* scratch = static_cast<TKontoBewegung*>(dsDataSource->GetDataRec());
    scratch->fOeNB_Leistungsart_ID = fKontoBewegung->fOeNB_Leistungsart_ID;
    scratch->fOeNB_Leist_Nation_ID = fKontoBewegung->fOeNB_Leist_Nation_ID;
    scratch->fOeNB_IstExport = fKontoBewegung->fOeNB_IstExport;
    scratch->fKonto_ID = fKontoBewegung->fKonto_ID;
    edLeistungsart->Anzeigen();
    edNation->Anzeigen();
    // An account that cannot be found leaves the field empty instead of stopping the dialog.
    auto k = StammRecordZuID(TKonto::StaticClass(), fKontoBewegung->fKonto_ID);
    edKonto->setText(k ? static_cast<TKonto*>(k.get())->LKtonr().trimmed() + u' ' + static_cast<TKonto*>(k.get())->LKurztext().trimmed()
                       : QString());
    (fKontoBewegung->fOeNB_IstExport ? rbExport : rbImport)->setChecked(true);
}

void TfmOenbKontoeinstellung::Validate()
{
    // Above zero while nbOhneMeldungClick closes the dialog, where a service type may be missing.
    if (noValidate > 0)
        return;
    // Resolves typed codes first; otherwise Record could still belong to the text before.
    edLeistungsart->Aufloesen(false);
    edNation->Aufloesen(false);
    auto* art = static_cast<TBaseOeNBLeistungsart*>(edLeistungsart->Record());
    if (!art)
        EValidationViolation::CreateAndRaise(QStringLiteral("Leistungsart darf nicht leer sein!"), 0, edLeistungsart->edit);
    if (!edNation->Record())
        EValidationViolation::CreateAndRaise(QStringLiteral("Nation darf nicht leer sein!"), 0, edNation->edit);
    // Without a document date there is nothing to compare the validity with, so the check ends
    // after the two required fields.
    const QDate beleg = fKontoBewegung ? oenbDatum(fKontoBewegung->LBelegdatum()) : QDate();
    if (!beleg.isValid())
        return;
    const QString name = art->LBezeichnung().trimmed();
    const QDate von = oenbDatum(art->LGueltigVon());
    const QDate bis = oenbDatum(art->LGueltigBis());
    // Both limits are inclusive: a type valid from 01.04. is refused for a document of 31.03. but
    // accepted for one of 01.04. A missing limit is not checked.
    if (von.isValid() && von > beleg)
        EValidationViolation::CreateAndRaise(QStringLiteral("Leistungsart %1 darf erst ab %2 verwendet werden!")
                                                 .arg(name, von.toString(QStringLiteral("dd.MM.yyyy"))),
                                             0, edLeistungsart->edit);
    if (bis.isValid() && bis < beleg)
        EValidationViolation::CreateAndRaise(QStringLiteral("Leistungsart %1 darf nur bis %2 verwendet werden!")
                                                 .arg(name, bis.toString(QStringLiteral("dd.MM.yyyy"))),
                                             0, edLeistungsart->edit);
}

void TfmOenbKontoeinstellung::Save()
{
    // Only the movement is changed: writing it is its owner's business.
    if (!fKontoBewegung)
        return;
    edLeistungsart->Aufloesen(false);
    edNation->Aufloesen(false);
    // Record returns the general record type, so the ID is read through its published property. An
    // unresolved reference gives 0, which can happen when the checks were suspended.
    auto id = [](TStammVerweis* v) {
        return v->Record() ? int32_t(GetOrdProp(TInstance(v->Record()), GetPublishedPropInfo(v->Record()->ClassType(), QStringLiteral("ID"))))
                           : 0;
    };
    fKontoBewegung->fOeNB_Leistungsart_ID = id(edLeistungsart);
    fKontoBewegung->fOeNB_Leist_Nation_ID = id(edNation);
    fKontoBewegung->fOeNB_IstExport = rbExport->isChecked();
}

void TfmOenbKontoeinstellung::DoOk()
{
    // A pending field edit is taken over before the checks see it.
    nbOk->setFocus(Qt::OtherFocusReason);
    TFormCustomDetail::DoOk();
}

void TfmOenbKontoeinstellung::nbOhneMeldungClick()
{
    // Austria is the reporting country: such a movement is not reported.
    edNation->edit->setText(QStringLiteral("A"));
    edNation->Aufloesen(false);
    // Lets Validate return at once during this DoOk. The count must be lowered on the exception
    // path too, or later attempts with OK would go unchecked.
    ++noValidate;
    try {
        TFormCustomDetail::DoOk();
    } catch (...) {
        --noValidate;
        throw;
    }
    --noValidate;
}

// Returns true only after the change was stored; a null or unreadable movement and a cancelled
// dialog give false. The caller's object keeps its old values and has to be read again to show the
// new ones.
bool TfmOenbKontoeinstellung::Edit(TKontoBewegung* bewegung)
{
    if (!bewegung)
        return false;
    // The copy is declared before the dialog and so outlives it, which matters because the dialog
    // works on it by pointer.
    TKontoBewegung kopie;
    kopie.GetPB()->SetStatusFilter({4});
    kopie.SetKeyID(bewegung->fID);
    kopie.GetPB()->Curr();
    if (kopie.GetPB()->status() != 0)
        return false;
    std::unique_ptr<TfmOenbKontoeinstellung> d(TFormBaseDetail::CreateForParent<TfmOenbKontoeinstellung>(nullptr, nullptr));
    d->SetKontoBewegung(&kopie);
    if (d->ShowData(dmChange) != mrOk)
        return false;
    // The only write to the database, made after the dialog has closed, so no transaction stays
    // open while the user is editing.
    RunInTransaction([&] { kopie.GetPB()->Update(); });
    return true;
}
