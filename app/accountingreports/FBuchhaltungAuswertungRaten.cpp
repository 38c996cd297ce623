// The instalment page of the evaluations window: the instalments of a date range of customers'
// or vendors' items, optionally only the unpaid ones.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungRaten.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/printing/StapelDruck.h"

#include "base/controls/CCtrls.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>

using namespace Auswertung;

// Builds the page and keeps its controls in members for nbDruckenRatenClick. The box for the
// booking year is created empty here; the print reads the number stored with the chosen entry, not
// its text.
QWidget* TfmBuchhaltungAuswertung::seiteRaten()
{
    TSeitenAufbau a(nbAll, "Raten");
    edRatenBJ = a.feld<QComboBox>("edRatenBJ");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edRatenBJ);
    a.datumsbereich(edRatenVon, "edRatenVon", edRatenBis, "edRatenBis");
    for (TDateEdit* e : {edRatenVon, edRatenBis})
        e->SetEmptyDate(true);
    cbRatenKunden = a.box("cbRatenKunden", QStringLiteral("Kunden"), true);
    cbRatenLieferanten = a.box("cbRatenLieferanten", QStringLiteral("Lieferanten"), false);
    cnRatenNurOffene = a.box("cnRatenNurOffene", QStringLiteral("Nur offene Raten"), false);
    nbDruckenRaten = a.weiter("nbDruckenRaten");
    // At least one side stays chosen.
    ConnectGuarded(cbRatenKunden, &QCheckBox::clicked, [this] {
        // Unticking one side while the other is off ticks the other; both may be ticked together.
        // The clicked signal comes from the user and not from setChecked, so the two handlers do
        // not set each other off.
        if (!cbRatenKunden->isChecked())
            cbRatenLieferanten->setChecked(true);
    });
    ConnectGuarded(cbRatenLieferanten, &QCheckBox::clicked, [this] {
        if (!cbRatenLieferanten->isChecked())
            cbRatenKunden->setChecked(true);
    });
    ConnectGuarded(nbDruckenRaten, &QPushButton::clicked, [this] { nbDruckenRatenClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbDruckenRatenClick()
{
    // Ends the typing in a date edit before its value is read below.
    nbDruckenRaten->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    // Without a chosen entry the data is an invalid variant, and toInt gives 0.
    rahmen.SetzeBuchungsjahr(edRatenBJ->currentData().toInt());
    TRatenuebersicht r;
    r.VonDatum = datum(edRatenVon);
    r.BisDatum = datum(edRatenBis);
    r.Kunden = cbRatenKunden->isChecked();
    r.Lieferanten = cbRatenLieferanten->isChecked();
    r.NurOffeneRaten = cnRatenNurOffene->isChecked();
    // The list finds its data through this shared pointer, which now points to a local object. The
    // guard puts the previous pointer back on each way out, including a cancelled dialog, and does
    // so before r is destroyed.
    const TRatenuebersicht* vorher = AktRatenuebersicht();
    AktRatenuebersicht() = &r;
    const auto zurueck = qScopeGuard([vorher] { AktRatenuebersicht() = vorher; });
    ListenDruck::TStapelDruckMgr mgr;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
