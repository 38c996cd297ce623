/*
 * Prints the goods receipt book by months and numbers its entries before the print. fWebNumMgr
 * holds the numbering state of one booking year; MonateAktualisieren loads it and proposes the
 * month for both date fields. VorDrucken checks the months and numbers them, and DruckBeendet
 * loads the state again. Wareneingangsbuch::Zeigen keeps a single dialog and reuses it while it is
 * open.
 */
#include "app/invoicing/FDruckenWareneingangsbuchD.h"

#include "app/invoicing/WareneingangsbuchDruck.h"

#include "datamodel/posting/EinAusCustomDruckOptionen.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>

namespace {

std::unique_ptr<TBaseDruckOptionen> webOptionen() { return std::make_unique<TWEBDruckOptionen>(); }

// Searches the nested layouts depth first for the box layout that holds the button directly. Items
// that are widgets or spacers have no layout, and the null test ends the recursion there.
QBoxLayout* wbKnopfZeile(QLayout* l, QWidget* knopf)
{
    if (!l)
        return nullptr;
    if (auto* b = qobject_cast<QBoxLayout*>(l); b && b->indexOf(knopf) >= 0)
        return b;
    for (int i = 0; i < l->count(); ++i)
        if (QBoxLayout* b = wbKnopfZeile(l->itemAt(i)->layout(), knopf))
            return b;
    return nullptr;
}

TDateTime wbTdt(const QDate& d) { return TDateTime::EncodeDate(d.year(), d.month(), d.day()); }

// An empty field or a value with a time but no day gives an invalid QDate, which VorDrucken
// rejects.
QDate wbDatum(TDateEdit* e)
{
    const TDateTime d = e->GetAsDateTime();
    return double(d) == NullDateTime || d.DatePart() == 0 ? QDate() : d.ToDate();
}

} // namespace

TfmDruckenWareneingangsbuchD::TfmDruckenWareneingangsbuchD(QWidget* owner) : TfmBaseDruckenEinAusD(owner)
{
    setObjectName(QStringLiteral("fmDruckenWareneingangsbuchD"));
    fIsModless = true;
    // The book is numbered and printed by whole months.
    edVonDatum->SetMonthYear(true);
    edBisDatum->SetMonthYear(true);
    cbNurNeue = new QCheckBox(QStringLiteral("N&ur neue OP's nummerieren"), OptionsPanel());
    cbNurNeue->setObjectName(QStringLiteral("cbNurNeue"));
    cbNurNeue->setChecked(true);
    OptionsZeile(QString(), {cbNurNeue}, "pnNurNeue");
    cbWarengruppenSummen = new QCheckBox(QStringLiteral("Warengruppen &summieren"), OptionsPanel());
    cbWarengruppenSummen->setObjectName(QStringLiteral("cbWarengruppenSummen"));
    OptionsZeile(QString(), {cbWarengruppenSummen}, "pnWarengruppenSummen");
    nbUebersicht = new QPushButton(QStringLiteral("Übersicht"), this);
    nbUebersicht->setObjectName(QStringLiteral("nbUebersicht"));
    // If the row is not found, the button stays a child of the dialog but is in no layout.
    if (QBoxLayout* zeile = wbKnopfZeile(layout(), nbWeiter))
        zeile->addWidget(nbUebersicht);
    ConnectGuarded(nbUebersicht, &QPushButton::clicked, [this] { UebersichtZeigen(); });
}

TfmDruckenWareneingangsbuchD::~TfmDruckenWareneingangsbuchD() = default;

uint16_t TfmDruckenWareneingangsbuchD::DialogListenID() const { return WareneingangsbuchDruck::kListe; }

TBaseDruckOptionenClass TfmDruckenWareneingangsbuchD::OptionenKlasse() const { return &webOptionen; }

// The year has to be set before Init. The proposal goes into both fields, so the range starts as a
// single month; without a proposal the fields keep their values.
void TfmDruckenWareneingangsbuchD::MonateAktualisieren()
{
    fWebNumMgr.SetBuchungsjahr(Buchungsjahr());
    fWebNumMgr.Init();
    if (TWebNumItm* v = fWebNumMgr.Vorschlag()) {
        edVonDatum->SetAsDateTime(wbTdt(v->Monat));
        edBisDatum->SetAsDateTime(wbTdt(v->Monat));
    }
}

void TfmDruckenWareneingangsbuchD::BuchungsjahrGeaendert()
{
    TfmBaseDruckenEinAusD::BuchungsjahrGeaendert();
    MonateAktualisieren();
}

void TfmDruckenWareneingangsbuchD::VorDrucken()
{
    TfmBaseDruckenEinAusD::VorDrucken();
    // Reloads only when the manager holds another year than the dialog, with 0 standing for no
    // year. The reload can change both date fields, so they are read after it.
    if (fWebNumMgr.Buchungsjahr_ID() != (Buchungsjahr() ? int32_t(Buchungsjahr()->fID) : 0))
        MonateAktualisieren();
    const QDate von = wbDatum(edVonDatum), bis = wbDatum(edBisDatum);
    if (!von.isValid() || !bis.isValid())
        throw EValidationViolation(QStringLiteral("Bitte Von- und Bis-Monat eingeben!"));
    // Equal values pass, which is the case of a single month.
    if (von > bis)
        throw EValidationViolation(QStringLiteral("Der Von-Monat liegt nach dem Bis-Monat!"));
    // Reached only after all checks, so a rejected input numbers nothing.
    fWebNumMgr.Nummerieren(von, bis, cbNurNeue->isChecked());
}

void TfmDruckenWareneingangsbuchD::DruckBeendet(bool vorbereitet)
{
    TfmBaseDruckenEinAusD::DruckBeendet(vorbereitet);
    // The numbering changed the months' states, printed or not.
    MonateAktualisieren();
}

// The sums flag is set only on options of the matching type; others are returned as the base made
// them.
std::unique_ptr<TObject> TfmDruckenWareneingangsbuchD::CreateCustomPrintOptions()
{
    std::unique_ptr<TObject> o = TfmBaseDruckenEinAusD::CreateCustomPrintOptions();
    if (auto* web = dynamic_cast<TWEBDruckOptionen*>(o.get()))
        web->Warengruppensummen = cbWarengruppenSummen->isChecked();
    return o;
}

void TfmDruckenWareneingangsbuchD::UebersichtZeigen()
{
    // With no year loaded yet the full update runs and may also fill the month fields. Otherwise
    // Init alone refreshes the state and leaves the months the user entered untouched.
    if (fWebNumMgr.Buchungsjahr_ID() == 0)
        MonateAktualisieren();
    else
        fWebNumMgr.Init();
    UiServices().MessageDlg(fWebNumMgr.Uebersicht(), mtInformation, MsgBtn(mbOK), 0);
}

namespace Wareneingangsbuch {

// Returned by reference so that Zeigen can store the new dialog. The QPointer becomes null when
// the dialog is destroyed, and the next call then creates another.
QPointer<TfmDruckenWareneingangsbuchD>& Offen()
{
    static QPointer<TfmDruckenWareneingangsbuchD> offen;
    return offen;
}

TfmDruckenWareneingangsbuchD* Zeigen(QWidget* owner)
{
    TfmDruckenWareneingangsbuchD* f = Offen();
    if (!f) {
        f = TFormBase::CreateForm<TfmDruckenWareneingangsbuchD>(owner);
        Offen() = f;
        f->ShowData(dmView);
    } else {
        f->Show();
    }
    f->raise();
    f->activateWindow();
    return f;
}

} // namespace Wareneingangsbuch
