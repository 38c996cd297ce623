// The mixed-balance page of the evaluations window: the cost movements of the ledger and the pure
// cost bookings of a date range, grouped by up to five chosen columns (list 105).

#include "app/accountingreports/FBuchhaltungAuswertung.h"

#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/AuswertungSeitenAufbau.h"
#include "app/balances/KoreFibuMixedSaldo.h"
#include "app/printing/StapelDruck.h"

#include "base/controls/CCtrls.h"

#include <QtWidgets/QComboBox>

using namespace Auswertung;

// The year box is connected before the group boxes are filled, and each of those starts with a
// default from a fresh configuration. The choices reach the real configuration only in
// nbMixDruckClick.
QWidget* TfmBuchhaltungAuswertung::seiteKoreFibuMixedSaldo()
{
    TSeitenAufbau a(nbAll, "KoreFibuMixedSaldo");
    edMixBuchungsjahr = a.feld<QComboBox>("edMixBuchungsjahr");
    a.zeile(QStringLiteral("Buchun&gsjahr:"), edMixBuchungsjahr);
    a.datumsbereich(edMixVonDatum, "edMixVonDatum", edMixBisDatum, "edMixBisDatum");
    ConnectGuarded(edMixBuchungsjahr, &QComboBox::currentIndexChanged,
                   [this] { zeigeBuchungsjahr(edMixBuchungsjahr, edMixVonDatum, edMixBisDatum); });
    // Each column starts with the kind a new configuration has there.
    const TKoreFibuMixedSaldoCfg neu;
    // Columns count from 1 and the array from 0: the first pass creates edMixGruppe1, takes the
    // default of column 1 and stores the box in edMixGruppe[0].
    for (int i = 0; i < 5; ++i) {
        QComboBox* g = a.feld<QComboBox>(QStringLiteral("edMixGruppe%1").arg(i + 1).toLatin1().constData());
        for (int t = kfOhne; t < kKoreFibuDatentypen; ++t)
            g->addItem(KoreFibuDatentypText(TKoreFibuMixedSaldoDatentyp(t)), t);
        // The kind's number is used as the position in the box, so the entries must be added in
        // the order of the kinds, without gaps and starting at number 0.
        g->setCurrentIndex(int(neu.GetDatentyp_Spalte(i + 1)));
        a.zeile(QStringLiteral("Gruppe %1:").arg(i + 1), g);
        edMixGruppe[size_t(i)] = g;
    }
    edKoreMixProfitVon = a.feld<QLineEdit>("edKoreMixProfitVon");
    edKoreMixProfitBis = a.feld<QLineEdit>("edKoreMixProfitBis");
    a.zeile(QStringLiteral("Profitcenter von:"), edKoreMixProfitVon);
    a.zeile(QStringLiteral("bis:"), edKoreMixProfitBis);
    profitcenterBereich(edKoreMixProfitVon, edKoreMixProfitBis);
    cbMixHaendisch = a.box("cbMixHaendisch", QStringLiteral("Händische"), true);
    cbMixBuchhaltung = a.box("cbMixBuchhaltung", QStringLiteral("Buchhaltung"), true);
    cbMixUmlegen = a.box("cbMixUmlegen", QStringLiteral("Umlegen"), true);
    cbMixWaelzen = a.box("cbMixWaelzen", QStringLiteral("Wälzen"), true);
    cbMixOneMonth = a.box("cbMixOneMonth", QStringLiteral("Jahreswerte bei Nullsaldo"), false);
    cbMixLeereFiltern = a.box("cbMixLeereFiltern", QStringLiteral("Ohne Kst/Ktr nicht Drucken"), false);
    nbMixDruck = a.weiter("nbMixDruck");
    koppleUmlegenWaelzen(cbMixUmlegen, cbMixWaelzen);
    ConnectGuarded(nbMixDruck, &QPushButton::clicked, [this] { nbMixDruckClick(); });
    return a.s;
}

// The pair keeps one rule: waelzen is never on without umlegen. With both off, a click on waelzen
// turns both on; with both on, clearing umlegen clears waelzen too. The rule acts on clicks only,
// so values set by the program are not adjusted.
void TfmBuchhaltungAuswertung::koppleUmlegenWaelzen(QCheckBox* umlegen, QCheckBox* waelzen)
{
    ConnectGuarded(waelzen, &QCheckBox::clicked, [umlegen, waelzen] {
        if (waelzen->isChecked())
            umlegen->setChecked(true);
    });
    ConnectGuarded(umlegen, &QCheckBox::clicked, [umlegen, waelzen] {
        if (!umlegen->isChecked())
            waelzen->setChecked(false);
    });
}

void TfmBuchhaltungAuswertung::nbMixDruckClick()
{
    nbMixDruck->setFocus();
    PruefeFormular();
    TDruckRahmen rahmen(rbEuro->isChecked(), cbPassTwo->isChecked());
    rahmen.SetzeBuchungsjahr(edMixBuchungsjahr->currentData().toInt());
    TKoreFibuMixedSaldoMgr m;
    // c is a reference into m, so the settings made below reach both the calculation and the print
    // job, which holds a pointer to the same object. m must outlive mgr and is therefore declared
    // first.
    TKoreFibuMixedSaldoCfg& c = m.Cfg();
    ListenDruck::TStapelDruckMgr mgr;
    mgr.customPrintOptions = &c;
    if (!mgr.Vorbereiten(fFormular.get(), druckListe(), nullptr, cbVorschau->isChecked(), dmDrucker, 1))
        return;
    c.Von_Datum = datum(edMixVonDatum);
    // The kinds are handed over by their displayed text, so the texts from KoreFibuDatentypText
    // that fill the boxes must be ones this setter recognises.
    for (int i = 0; i < 5; ++i)
        c.SetDatentyp_SpalteAsText(i + 1, edMixGruppe[size_t(i)]->currentText());
    c.VonProfit = text(edKoreMixProfitVon);
    c.BisProfit = text(edKoreMixProfitBis);
    c.SetBis_Datum(datum(edMixBisDatum));
    // The box can only withdraw the value, not grant it: true stays true only with the box
    // checked, and false stays false either way. It works on what c holds after SetBis_Datum.
    c.JahreswerteImmer = c.JahreswerteImmer && cbMixOneMonth->isChecked();
    c.Umlegen = cbMixUmlegen->isChecked();
    c.Waelzen = cbMixWaelzen->isChecked();
    c.Haendisch = cbMixHaendisch->isChecked();
    c.Buchhaltung = cbMixBuchhaltung->isChecked();
    c.LeereFiltern = cbMixLeereFiltern->isChecked();
    // Start() comes after the last setting and before the print run, so the list is printed from
    // results that match the controls.
    m.Start();
    mgr.Ausfuehren(nullptr, nullptr, 1);
}
