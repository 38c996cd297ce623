// The employer-number page of the evaluations window: every vendor with an employer number,
// checked against the social insurance's contractor list with the company's own number.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDienstgebernummern.h"
#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/payments/SVAGHDARec.h"
#include "app/printing/StapelDruck.h"

#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>

using namespace Auswertung;

QWidget* TfmBuchhaltungAuswertung::seiteDienstgebernummern()
{
    TSeitenAufbau a(nbAll, "Dienstgebernummern");
    nbDGNDruck = a.weiter("nbDGNDruck");
    ConnectGuarded(nbDGNDruck, &QPushButton::clicked, [this] { nbDGNDruckClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbDGNDruckClick()
{
    nbDGNDruck->setFocus();
    PruefeFormular();
    // The list reads the vendors from the print job's options.
    TDienstgebernummernCustomPrintOptions optionen;
    ListenDruck::TStapelDruckMgr mgr;
    mgr.customPrintOptions = &optionen;
    // A cancelled print dialog asks the service nothing.
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    {
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        optionen.mgr().Start(false);
    }
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
