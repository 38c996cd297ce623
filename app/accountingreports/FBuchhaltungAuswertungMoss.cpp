// The one-stop-shop page of the evaluations window: the return of a period printed and, unless
// it is a trial print, written as the file the tax authority imports.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungMoss.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/printing/StapelDruck.h"
#include "app/vat/MossDruck.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QScopeGuard>

using namespace Auswertung;
using Bilanzlisten::Tdt;

QWidget* TfmBuchhaltungAuswertung::seiteMoss()
{
    TSeitenAufbau a(nbAll, "Moss");
    edMossVonDatum = a.feld<TDateEdit>("edMossVonDatum");
    a.zeile(QStringLiteral("vo&n Datum:"), edMossVonDatum);
    edMossBisDatum = a.feld<TDateEdit>("edMossBisDatum");
    a.zeile(QStringLiteral("bi&s Datum:"), edMossBisDatum);
    cbMossProbedruck = a.box("cbMossProbedruck", QStringLiteral("Probedruck"), false);
    edMossDateiName = a.feld<QLineEdit>("edMossDateiName");
    edMossDateiName->setReadOnly(true);
    lbMossDateiname = a.zeile(QStringLiteral("XML Datei:"), edMossDateiName);
    lbMossDateiname->setObjectName(QStringLiteral("lbMossDateiname"));
    // The file display shows only once a file was written.
    lbMossDateiname->hide();
    edMossDateiName->hide();
    nbMossDruck = a.weiter("nbMossDruck");
    ConnectGuarded(nbMossDruck, &QPushButton::clicked, [this] { nbMossDruckClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbMossDruckClick()
{
    nbMossDruck->setFocus();
    PruefeFormular();
    // The list reads the return from the print job's options.
    TMOSSCustomPrintOptions optionen;
    ListenDruck::TStapelDruckMgr mgr;
    mgr.customPrintOptions = &optionen;
    // A cancelled print dialog computes nothing and writes no file.
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    TMossMgr& oss = optionen.mgr();
    oss.Von_Datum = Tdt(datum(edMossVonDatum));
    oss.Bis_Datum = Tdt(datum(edMossBisDatum));
    {
        TWaitScope warten;
        WaitIndicator().Init(0, 0, QStringLiteral("Berechne Daten..."));
        oss.Start();
    }
    mgr.Ausfuehren(nullptr, nullptr, 1);
    if (cbMossProbedruck->isChecked())
        return;
    const QString datei = oss.SaveXML();
    edMossDateiName->setText(datei);
    lbMossDateiname->show();
    edMossDateiName->show();
    // The message waits for the user: the print's snapshot is not held open meanwhile.
    if (SnapshotActive())
        AbortSnapshot();
    const QString meldung = QStringLiteral("XML Datei für Finanzonline erstellt: \n") + datei;
    UiServices().MessageDlg(oss.Warnung.isEmpty() ? meldung : oss.Warnung + u'\n' + meldung, mtInformation, mbOKOnly, 0);
}
