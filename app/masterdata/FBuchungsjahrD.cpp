/*
 * Edits one fiscal year through date fields bound to the record, plus radio buttons and a check
 * box that are copied by hand. Load fills those controls and decides which fields are open,
 * depending on LockedVonDatum, the lock mode and the detail mode. Leaving a date field or changing
 * the depreciation choice proposes or adjusts dependent dates. Validate moves the hand-copied
 * values into the record and rejects bad dates, and Save refreshes the user's year in memory
 * afterwards. The caller has to set LockedVonDatum and the switches before Load runs.
 */
#include "app/masterdata/FBuchungsjahrD.h"

#include "app/masterdata/Buchungsjahrregeln.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "base/utils/IniFiles.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace {

// An empty field comes back as an invalid QDate, so callers test isValid() instead of comparing
// with a special date.
QDate bjDDatum(TMkDateEditEx* e)
{
    const TDateTime d = e->GetAsDateTime();
    return BJRegeln::Leer(d) ? QDate() : d.ToDate();
}

void bjDSetzen(TMkDateEditEx* e, const QDate& d)
{
    e->SetAsDateTime(d.isValid() ? TDateTime::FromDate(d) : TDateTime());
}

} // namespace

TfmBuchungsjahrD::TfmBuchungsjahrD(QWidget* owner) : TFormCustomDetail(owner)
{
    setObjectName(QStringLiteral("fmBuchungsjahrD"));
    setWindowTitle(QStringLiteral("Buchungsjahr"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBuchungsjahr::StaticClass());

    auto* vl = new QVBoxLayout(pnClient);
    auto* form = new QFormLayout;
    vl->addLayout(form);
    auto datum = [&](const char* field, const char* name, const QString& caption) {
        auto* e = new TMkDateEditEx(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->Data()->SetDataSource(dsDataSource);
        e->Data()->SetFieldName(QString::fromLatin1(field));
        e->SetEmptyDate(true);
        auto* l = new QLabel(caption, pnClient);
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    edVonDatum = datum("Von_Datum", "edVonDatum", QStringLiteral("&Von Datum:"));
    edBisDatum = datum("Bis_Datum", "edBisDatum", QStringLiteral("&Bis Datum:"));
    edAbschlussdatum = datum("Abschlussdatum", "edAbschlussdatum", QStringLiteral("&Abschlußdatum:"));
    // The closing date is hidden but stays bound to the record, so the proposal made in
    // edVonDatumExit still goes into its field.
    edAbschlussdatum->setVisible(false);
    form->labelForField(edAbschlussdatum)->setVisible(false);
    edHalbjahresdatumAFA = datum("Halbjahresdatum", "edHalbjahresdatumAFA", QStringLiteral("A&fA Halbjahr:"));
    edBelegdatumssperre = datum("Belegdatum_Sperre", "edBelegdatumssperre", QStringLiteral("Belegdatums&sperre:"));

    gbAfa = new QGroupBox(QStringLiteral("AfA:"), pnClient);
    auto* gl = new QVBoxLayout(gbAfa);
    cbKeineAfa = new QRadioButton(QStringLiteral("Keine"), gbAfa);
    cbKeineAfa->setObjectName(QStringLiteral("cbKeineAfa"));
    cbHalbjaehrig = new QRadioButton(QStringLiteral("Halbjährige"), gbAfa);
    cbHalbjaehrig->setObjectName(QStringLiteral("cbHalbjaehrig"));
    cbGanzjaehrig = new QRadioButton(QStringLiteral("Ganzjährige"), gbAfa);
    cbGanzjaehrig->setObjectName(QStringLiteral("cbGanzjaehrig"));
    for (QRadioButton* b : {cbKeineAfa, cbHalbjaehrig, cbGanzjaehrig}) {
        gl->addWidget(b);
        // A change of choice toggles two buttons, one off and one on. Reacting to the one switched
        // on runs cfAfaClick once per change.
        connect(b, &QRadioButton::toggled, this, [this](bool an) {
            if (an)
                cfAfaClick();
        });
    }
    vl->addWidget(gbAfa);
    cbKorebudgetNeu = new QCheckBox(QStringLiteral("Kore-Budget Neu"), pnClient);
    cbKorebudgetNeu->setObjectName(QStringLiteral("cbKorebudgetNeu"));
    vl->addWidget(cbKorebudgetNeu);
    // The cost-accounting budget switch is offered only where the program's ini file asks for it.
    cbKorebudgetNeu->setVisible(CreateProgIni(QString())->ReadString(QStringLiteral("Pfade"), QStringLiteral("KoreBudgetNeu"), QString()) == QStringLiteral("J"));

    connect(edVonDatum, &QLineEdit::editingFinished, this, [this] { edVonDatumExit(); });
    connect(edBisDatum, &QLineEdit::editingFinished, this, [this] { edBisDatumExit(); });
    // Fiscal years are removed only through the editor.
    nbDelete->setEnabled(false);
    activeControls->activeAtNew = edVonDatum;
    activeControls->activeAtChange = edBelegdatumssperre;
}

TfmBuchungsjahrD::~TfmBuchungsjahrD() = default;

// The unchecked cast relies on the constructor having set TBuchungsjahr as the record class of the
// data source.
TBuchungsjahr* TfmBuchungsjahrD::Buchungsjahr() const { return static_cast<TBuchungsjahr*>(dsDataSource->GetDataRec()); }

void TfmBuchungsjahrD::Load()
{
    TFormCustomDetail::Load();
    TBuchungsjahr* bj = Buchungsjahr();
    // Setting the buttons would otherwise run cfAfaClick, which could replace or fill the
    // half-year date just loaded from the record.
    const QSignalBlocker b1(cbKeineAfa), b2(cbHalbjaehrig), b3(cbGanzjaehrig);
    switch (bj->LAfaModus_Nr()) {
    case amHalbjaehrig: cbHalbjaehrig->setChecked(true); break;
    case amGanzjaehrig: cbGanzjaehrig->setChecked(true); break;
    default: cbKeineAfa->setChecked(true); break;
    }
    cbKorebudgetNeu->setChecked(bj->fKoreBudgetNeu);
    const bool neu = mode() == dmNew || mode() == dmNewAndGoBack;
    if (!fBJSperrenModus && LockedVonDatum.isValid()) {
        bjDSetzen(edVonDatum, LockedVonDatum);
        edVonDatum->setEnabled(false);
        // A date set by code does not emit editingFinished, so the proposals are started by hand.
        // The start must already be in its field, because edVonDatumExit reads it from there.
        edVonDatumExit();
        cbKorebudgetNeu->setChecked(fKoreBudgetNeu);
    } else if (fBJSperrenModus || !neu) {
        // Start, end and depreciation of a stored year change only in the editor.
        for (QWidget* w : {static_cast<QWidget*>(edVonDatum), static_cast<QWidget*>(edBisDatum), static_cast<QWidget*>(gbAfa)})
            w->setEnabled(false);
    }
    if (fBJSperrenModus)
        edHalbjahresdatumAFA->setEnabled(false);
    // With half-yearly depreciation the half-year date follows the end date and is not typed.
    if (cbHalbjaehrig->isChecked())
        edHalbjahresdatumAFA->setEnabled(false);
}

// Proposes dates for fields that are still empty and leaves filled ones alone. The proposals count
// from the first of the start month: 15.03.2024 gives the end 28.02.2025, the closing date
// 29.02.2024 and the half-year date 31.08.2024.
void TfmBuchungsjahrD::edVonDatumExit()
{
    const QDate von = bjDDatum(edVonDatum);
    if (!von.isValid())
        return;
    if (!bjDDatum(edBisDatum).isValid())
        bjDSetzen(edBisDatum, BisVorschlag(von));
    if (!bjDDatum(edAbschlussdatum).isValid())
        bjDSetzen(edAbschlussdatum, AbschlussVorschlag(von));
    if (!bjDDatum(edHalbjahresdatumAFA).isValid())
        bjDSetzen(edHalbjahresdatumAFA, HalbjahrVorschlag(von));
}

void TfmBuchungsjahrD::edBisDatumExit()
{
    const QDate bis = bjDDatum(edBisDatum);
    if (cbHalbjaehrig->isChecked()) {
        bjDSetzen(edHalbjahresdatumAFA, bis);
        return;
    }
    const QDate halb = bjDDatum(edHalbjahresdatumAFA);
    if (halb.isValid() && bis.isValid() && halb > bis)
        bjDSetzen(edHalbjahresdatumAFA, bis);
}

void TfmBuchungsjahrD::cfAfaClick()
{
    if (cbHalbjaehrig->isChecked()) {
        edHalbjahresdatumAFA->setEnabled(false);
        bjDSetzen(edHalbjahresdatumAFA, bjDDatum(edBisDatum));
        return;
    }
    edHalbjahresdatumAFA->setEnabled(!fBJSperrenModus);
    const QDate von = bjDDatum(edVonDatum);
    // An already filled date survives the switch to full-year depreciation; the half-yearly branch
    // above overwrites it.
    if (cbGanzjaehrig->isChecked() && von.isValid() && !bjDDatum(edHalbjahresdatumAFA).isValid())
        bjDSetzen(edHalbjahresdatumAFA, HalbjahrVorschlag(von));
}

// Does not return: the exception ends Validate at the first failed check, so each later check can
// rely on the earlier ones having passed. The control goes along with the exception.
void TfmBuchungsjahrD::ablehnen(QWidget* control, const QString& text)
{
    EValidationViolation::CreateAndRaise(text, 0, control);
}

void TfmBuchungsjahrD::Validate()
{
    dsDataSource->RestoreWoValidate();
    TBuchungsjahr* bj = Buchungsjahr();
    // The radio buttons and the check box have no data source, so their state must be put into the
    // record here or it would not be saved.
    bj->SAfaModus_Nr(cbHalbjaehrig->isChecked() ? amHalbjaehrig : cbGanzjaehrig->isChecked() ? amGanzjaehrig : amKeine);
    bj->fKoreBudgetNeu = cbKorebudgetNeu->isChecked();
    const QDate von = BJRegeln::Datum(bj->LVon_Datum());
    const QDate bis = BJRegeln::Datum(bj->LBis_Datum());
    const QDate halb = BJRegeln::Datum(bj->LHalbjahresdatum());
    const QDate sperre = BJRegeln::Datum(bj->LBelegdatum_Sperre());
    // The start is tested first because the checks below compare against it.
    if (!von.isValid())
        ablehnen(edVonDatum, QStringLiteral("Von-Datum darf nicht leer sein!"));
    if (!bis.isValid() || bis < von)
        ablehnen(edBisDatum, QStringLiteral("Ungültige Datumseingabe"));
    if (!halb.isValid() || halb < von || halb > bis)
        ablehnen(edHalbjahresdatumAFA, QStringLiteral("Ungültige Datumseingabe"));
    // The document date lock may stay empty; if set, it may fall on the first or last day of the
    // year or between them.
    if (sperre.isValid() && (sperre < von || sperre > bis))
        ablehnen(edBelegdatumssperre, QStringLiteral("Ungültige Datumseingabe"));
    if (!BJRegeln::LaengeErlaubt(von, bis))
        ablehnen(edVonDatum, QStringLiteral("Buchungsjahr darf nicht länger als 12 Monate sein!"));
    const QString editor = QStringLiteral("\r\nBitte verwenden Sie den Buchungsjahreditor zum Anlegen des Buchungsjahres!");
    // The neighbour is looked up only when the start is not the first of a month. The record's own
    // id is passed so that a stored year can be told apart from the others.
    if (von.day() != 1 && BJRegeln::AnderesJahrEndetVor(von, bj->fID))
        ablehnen(edVonDatum, QStringLiteral("Es existiert ein Vorjahr, deshalb muss das Buchungsjahr mit Ersten des Monats beginnen!") + editor);
    // The day after the end is a first exactly when the end is the last day of its month, which
    // also covers 28 and 29 February.
    if (bis.addDays(1).day() != 1 && BJRegeln::AnderesJahrEndetNach(bis, bj->fID))
        ablehnen(edVonDatum, QStringLiteral("Es existiert ein Nachfolgejahr, deshalb muss das Buchungsjahr mit Letzen des Monats beginnen!") + editor);
    // Years must not overlap: every booking belongs to exactly one of them.
    if (BJRegeln::UeberschneidetAnderes(von, bis, bj->fID))
        ablehnen(edVonDatum, QStringLiteral("Das Buchungsjahr überschneidet sich mit einem bestehenden Buchungsjahr!"));
}

void TfmBuchungsjahrD::Save()
{
    TFormCustomDetail::Save();
    // Bookings check the lock against the user's year in memory: it must see the stored one.
    const int32_t id = Buchungsjahr()->fID;
    // Saving some other year leaves the user's year in memory as it is, and so does a missing
    // current year or an id of 0.
    if (AktBuchungsJahr && id != 0 && AktBuchungsJahr->fID == id) {
        AktBuchungsJahr->SetKeyID(id);
        AktBuchungsJahr->GetPB()->Curr();
    }
}
