/*
 * Asks for one date or a date range with the same dialog. DatumVonBisAbfragen creates it, fills
 * the fields, shows it and reads them back, while the two short functions at the end only choose
 * the mode. DoOk decides whether a range may close the dialog. The caller's dates are written only
 * after OK.
 */
#include "app/balances/FDatumVonBis.h"

#include "app/balances/BilanzHilfen.h"

#include "app/services/DialogKnoepfe.h"
#include "base/controls/CCtrls.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Bilanzlisten;

namespace {

// A date part of 0 stands for an empty field and becomes an invalid QDate, so the callers can test
// it with isValid. It is the reverse of the TDateTime(0) set when the dialog opens.
QDate datumVon(TDateEdit* e)
{
    const TDateTime d = e->GetAsDateTime();
    return d.DatePart() == 0 ? QDate() : Qd(d);
}

} // namespace

TfmDatumVonBisEingabeD::TfmDatumVonBisEingabeD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmDatumVonBisEingabeD"));
    SetCaption(QStringLiteral("Datumseingabe"));
    auto* layout = new QVBoxLayout(this);
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    layout->addWidget(lbInfo);
    auto* felder = new QGridLayout;
    lbVon = new QLabel(QStringLiteral("Datum v&on:"), this);
    edVon = new TDateEdit(this);
    edVon->setObjectName(QStringLiteral("edVon"));
    lbBis = new QLabel(QStringLiteral("&bis:"), this);
    edBis = new TDateEdit(this);
    edBis->setObjectName(QStringLiteral("edBis"));
    for (TDateEdit* e : {edVon, edBis})
        e->SetEmptyDate(true);
    lbVon->setBuddy(edVon);
    lbBis->setBuddy(edBis);
    felder->addWidget(lbVon, 0, 0);
    felder->addWidget(edVon, 0, 1);
    felder->addWidget(lbBis, 0, 2);
    felder->addWidget(edBis, 0, 3);
    layout->addLayout(felder);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    miOk = knoepfe.miOk;
    miCancel = knoepfe.miCancel;
    activeControls->activeAtChange = edVon;
}

void TfmDatumVonBisEingabeD::DoOk()
{
    // A single date skips these checks, so an empty field is accepted there.
    if (ZeitraumPruefen) {
        // A comparison period without its dates, or running backwards, would compute nothing
        // sensible: the user corrects it here.
        const QDate von = datumVon(edVon), bis = datumVon(edBis);
        // The focus goes to the first empty field, the from date if both are empty. Returning
        // without the base class's DoOk keeps the dialog open.
        if (!von.isValid() || !bis.isValid()) {
            UiServices().MessageDlg(QStringLiteral("Bitte Von- und Bis-Datum eingeben!"), mtError, mbOKOnly, 0);
            (von.isValid() ? edBis : edVon)->setFocus();
            return;
        }
        // Equal dates pass and give a range of one day.
        if (von > bis) {
            UiServices().MessageDlg(QStringLiteral("Das Von-Datum liegt nach dem Bis-Datum!"), mtError, mbOKOnly, 0);
            edVon->setFocus();
            return;
        }
    }
    TFormBaseDetail::DoOk();
}

bool DatumVonBisAbfragen(bool nurBis, QDate& von, QDate& bis, const QString& info, bool ganzeMonate)
{
    std::unique_ptr<TfmDatumVonBisEingabeD> f(TFormBase::CreateForm<TfmDatumVonBisEingabeD>());
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    for (TDateEdit* e : {f->edVon, f->edBis})
        e->SetMonthYear(ganzeMonate);
    f->edVon->SetAsDateTime(von.isValid() ? Tdt(von) : TDateTime(0));
    f->edBis->SetAsDateTime(bis.isValid() ? Tdt(bis) : TDateTime(0));
    // The from field is hidden here, so the initial focus has to move to the field that is still
    // visible.
    if (nurBis) {
        f->edVon->hide();
        f->lbVon->hide();
        f->lbBis->setText(QStringLiteral("&Datum"));
        f->activeControls->activeAtChange = f->edBis;
    }
    f->ZeitraumPruefen = !nurBis;
    f->lbInfo->setText(info);
    if (f->ShowData(dmChange) != mrOk)
        return false;
    QDate v = datumVon(f->edVon), b = datumVon(f->edBis);
    // In whole months, 15.02.2024 to 10.04.2024 becomes 01.02.2024 to 30.04.2024. An empty date
    // has no month to round and stays invalid.
    if (ganzeMonate) {
        if (v.isValid())
            v = QDate(v.year(), v.month(), 1);
        if (b.isValid())
            b = QDate(b.year(), b.month(), b.daysInMonth());
    }
    // For a single date the hidden field's value is dropped and von stays as the caller passed it.
    if (!nurBis)
        von = v;
    bis = b;
    return true;
}

bool DatumEingeben(QDate& datum, bool ganzeMonate, const QString& info)
{
    // Only fills the von parameter: it is invalid, so the hidden field starts empty, and nothing
    // is written back to it.
    QDate von;
    return DatumVonBisAbfragen(true, von, datum, info, ganzeMonate);
}

bool DatumVonBisEingeben(QDate& von, QDate& bis, bool ganzeMonate, const QString& info)
{
    return DatumVonBisAbfragen(false, von, bis, info, ganzeMonate);
}
