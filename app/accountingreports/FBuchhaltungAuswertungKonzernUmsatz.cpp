// The group-account turnover page of the evaluations window: the turnover of the group's
// customers or vendors against each counter account in a period and its last month.

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungKonzernUmsatz.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/printing/StapelDruck.h"

#include "base/controls/CCtrls.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QComboBox>

using namespace Auswertung;

// The controls are created first and the handlers attached afterwards, so no handler can meet a
// control that does not exist yet. Nothing is computed here; nbKonzUmDruckClick reads the controls
// when the list is printed.
QWidget* TfmBuchhaltungAuswertung::seiteKonzernkontoUmsatz()
{
    TSeitenAufbau a(nbAll, "KonzernkontoUmsatz");
    edKonzUmBuchungsjahr = a.feld<QComboBox>("edKonzUmBuchungsjahr");
    // The user cannot change the year here, but a disabled box keeps its current entry, and
    // printing still reads the year from it.
    edKonzUmBuchungsjahr->setEnabled(false);
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edKonzUmBuchungsjahr);
    a.datumsbereich(edKonzUmDatumVon, "edKonzUmDatumVon", edKonzUmDatumBis, "edKonzUmDatumBis");
    edKonzUmKontoVon = a.feld<QLineEdit>("edKonzUmKontoVon");
    edKonzUmKontoBis = a.feld<QLineEdit>("edKonzUmKontoBis");
    for (QLineEdit* e : {edKonzUmKontoVon, edKonzUmKontoBis}) {
        e->setMaxLength(12);
        // textEdited fires for the user's input and not for setText, so the correction does not
        // call itself. Typing "ab1" leaves "AB1"; a text set by the program is not converted.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            if (t != t.toUpper())
                e->setText(t.toUpper());
        });
    }
    a.zeile(QStringLiteral("Sachkonto vo&n:"), edKonzUmKontoVon);
    a.zeile(QStringLiteral("bi&s:"), edKonzUmKontoBis);
    cbKonzUmBestandskonten = a.box("cbKonzUmBestandskonten", QStringLiteral("B&estandskonten"), true);
    cbKonzUmErfolgskonten = a.box("cbKonzUmErfolgskonten", QStringLiteral("&Erfolgskonten"), true);
    cbKonzUmAlleKonten = a.box("cbKonzUmAlleKonten", QStringLiteral("Alle Kunden"), false);
    cbKonzUmNurUmsatzrelevante = a.box("cbKonzUmNurUmsatzrelevante", QStringLiteral("&Nur umsatzrelevante Belegarten"), true);
    nbKonzUmDruck = a.weiter("nbKonzUmDruck");
    // The year and the two dates are not registered in group 11 with the other controls.
    for (QWidget* w : std::initializer_list<QWidget*> {edKonzUmKontoVon, edKonzUmKontoBis, cbKonzUmBestandskonten, cbKonzUmErfolgskonten,
                                                       cbKonzUmAlleKonten, cbKonzUmNurUmsatzrelevante})
        merke(11, w);
    // At least one kind of counter account stays chosen.
    ConnectGuarded(cbKonzUmBestandskonten, &QCheckBox::clicked, [this] {
        if (!cbKonzUmBestandskonten->isChecked() && !cbKonzUmErfolgskonten->isChecked())
            cbKonzUmErfolgskonten->setChecked(true);
    });
    // This mirrors the handler above. clicked is not emitted by setChecked, so switching the other
    // box on does not set off its handler in turn.
    ConnectGuarded(cbKonzUmErfolgskonten, &QCheckBox::clicked, [this] {
        if (!cbKonzUmErfolgskonten->isChecked() && !cbKonzUmBestandskonten->isChecked())
            cbKonzUmBestandskonten->setChecked(true);
    });
    ConnectGuarded(nbKonzUmDruck, &QPushButton::clicked, [this] { nbKonzUmDruckClick(); });
    return a.s;
}

void TfmBuchhaltungAuswertung::nbKonzUmDruckClick()
{
    // Moving the focus to the button takes it from a field still being edited, so that whatever
    // the field does on losing it happens before the values are read.
    nbKonzUmDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    rahmen.SetzeBuchungsjahr(edKonzUmBuchungsjahr->currentData().toInt());
    // The list reads the turnovers from the print job's options.
    TKonzernkontoUmsatzCustomPrintOptions optionen;
    // optionen is declared before mgr and therefore destroyed after it, so the pointer set below
    // stays valid for as long as the print manager lives.
    ListenDruck::TStapelDruckMgr mgr;
    mgr.customPrintOptions = &optionen;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    // m refers to the manager inside optionen, the object the print job was given. A copy would be
    // filled and started without the list seeing any of it.
    TKonzernkontoUmsatzMgr& m = optionen.mgr();
    m.Von_Datum = datum(edKonzUmDatumVon);
    m.Bis_Datum = datum(edKonzUmDatumBis);
    m.Bestandskonten = cbKonzUmBestandskonten->isChecked();
    m.Aufwandskonten = cbKonzUmErfolgskonten->isChecked();
    m.NurUmsatzBelegarten = cbKonzUmNurUmsatzrelevante->isChecked();
    m.Von_GegenkontoKtonr = text(edKonzUmKontoVon);
    m.Bis_GegenkontoKtonr = text(edKonzUmKontoBis);
    // Only the customer mode gives 0; every other mode that reaches this page counts as vendors.
    m.Kontoart_Nr = InternalMode == kKonzernkundenUmsatz ? 0 : 1;
    m.AlleKonten = cbKonzUmAlleKonten->isChecked();
    {
        // The block ends the wait state before the message box below can open, and the guard ends
        // it even if Start() throws.
        WaitStart();
        const auto warten = qScopeGuard([] { WaitStop(); });
        m.Start();
    }
    // A group left out of the list is no silent gap: the user hears which and why.
    if (!m.Fehler().isEmpty())
        UiServices().MessageDlg(QStringLiteral("Folgende Konzernkonten fehlen in der Auswertung:\n") + m.Fehler().join(u'\n'), mtWarning,
                                mbOKOnly, 0);
    // Missing groups only cause the warning; the list is still printed with those that could be
    // evaluated.
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
