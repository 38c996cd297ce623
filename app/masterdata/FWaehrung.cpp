/*
 * Edits currencies and their dated exchange rates, and lists both. A currency has either two bank
 * rates with a factor of 1 or 100, or a euro rate, and the EU check box decides which side can be
 * entered. The detail form opens the rates window for its saved currency; that window keeps a copy
 * and hands it on to the form for a single rate, which puts currency and factor into new records.
 * After SetFuerDatum the currency list shows rates looked up for that date in place of the stored
 * ones.
 */
#include "app/masterdata/FWaehrung.h"

#include "datamodel/services/SharedMandantKl.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

namespace {

TMkNumericEdit* kursFeld(TFormCustomDetail* form, QFormLayout* layout, const char* feld, const char* name, const QString& caption)
{
    auto* e = StammFeld<TMkNumericEdit>(form, layout, feld, name, caption);
    // With all six decimals in use, 13 characters leave six digits before the separator.
    e->setMaxLength(13);
    e->SetDecimalLen(6);
    e->SetShowZero(false);
    e->defaultValue = 100;
    e->setMaximumWidth(130);
    return e;
}

// Shows at least two and at most four decimals: 1.5 becomes 1.50 and 1.23456 is rounded to 1.2346,
// with the separator in use.
QString waehrungKursText(double k) { return FormatFloat(QStringLiteral("0.00##"), k); }

} // namespace

// Counts by reading, not by a stored number. The key keeps the rates of one currency together, so
// reading starts at the currency with an empty date and stops at the first record of another
// currency or at a status other than 0. Three rates of currency 5 followed by one of currency 6
// give 3 for ID 5; a currency without rates gives 0.
int WaehrungAnzahlKurse(int32_t waehrungID)
{
    TBaseWaehrungKurs k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyWaehrung_Datum(waehrungID, TDateTime());
    int n = 0;
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fWaehrung_ID == waehrungID; k.GetPB()->Next())
        ++n;
    return n;
}

// ---------------------------------------------------------------- currency detail

TfmWaehrungD::TfmWaehrungD(QWidget* owner) : TFormBaseGeloeschtCodeD(owner)
{
    setObjectName(QStringLiteral("fmWaehrungD"));
    setWindowTitle(QStringLiteral("Währung"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBaseWaehrung::StaticClass());
    auto* form = new QFormLayout(pnClient);
    edCode = StammFeld<TMkNumericEdit>(this, form, "Code", "edCode", QStringLiteral("&Code:"));
    edCode->SetDecimalLen(0);
    edCode->setMaxLength(3);
    edCode->setMaximumWidth(60);
    edBezeichnung = StammFeld<TMkEdit>(this, form, "Bezeichnung", "edBezeichnung", QStringLiteral("&Bezeichnung:"));
    edBezeichnung->setMaxLength(3);
    edBezeichnung->setMaximumWidth(60);
    // textEdited comes from user input only, so the setText inside does not call this again.
    connect(edBezeichnung, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper())
            edBezeichnung->setText(t.toUpper());
    });
    edBeschreibung = StammFeld<TMkEdit>(this, form, "Beschreibung", "edBeschreibung", QStringLiteral("B&eschreibung:"));
    edBeschreibung->setMaxLength(30);
    auto* faktor = new QWidget(pnClient);
    auto* fl = new QHBoxLayout(faktor);
    fl->setContentsMargins(0, 0, 0, 0);
    // The two buttons are not bound to a field. nachAnzeige sets them from the record and
    // vorRestore writes the choice back.
    rbFaktor1 = new QRadioButton(QStringLiteral("&1"), faktor);
    rbFaktor1->setObjectName(QStringLiteral("rbFaktor1"));
    rbFaktor100 = new QRadioButton(QStringLiteral("1&00"), faktor);
    rbFaktor100->setObjectName(QStringLiteral("rbFaktor100"));
    fl->addWidget(rbFaktor1);
    fl->addWidget(rbFaktor100);
    fl->addStretch(1);
    form->addRow(QStringLiteral("Faktor:"), faktor);
    edAnkaufskurs = kursFeld(this, form, "Ankaufskurs", "edAnkaufskurs", QStringLiteral("Bank &Ankaufskurs (AR):"));
    edVerkaufskurs = kursFeld(this, form, "Verkaufskurs", "edVerkaufskurs", QStringLiteral("Bank &Verkaufskurs (ER):"));
    edEurokurs = kursFeld(this, form, "Eurokurs", "edEurokurs", QStringLiteral("Eurokurs:"));
    cbEUWaehrung = new TMkCheckBox(QStringLiteral("EU - &Währung"), pnClient);
    cbEUWaehrung->setObjectName(QStringLiteral("cbEUWaehrung"));
    cbEUWaehrung->Data()->SetDataSource(dsDataSource);
    cbEUWaehrung->Data()->SetFieldName(QStringLiteral("EU_Waehrung"));
    form->addRow(QString(), cbEUWaehrung);
    nbKurse = new QPushButton(QStringLiteral("&Kurse"), pnClient);
    nbKurse->setObjectName(QStringLiteral("nbKurse"));
    form->addRow(QString(), nbKurse);
    // clicked, unlike toggled, is not raised by setChecked, so showing a record does not mark it
    // as changed. The same holds for the factor buttons below.
    connect(cbEUWaehrung, &QCheckBox::clicked, this, [this] {
        SetDirtyData(true);
        cbEUWaehrungClick();
    });
    for (QRadioButton* rb : {rbFaktor1, rbFaktor100})
        connect(rb, &QRadioButton::clicked, this, [this] { SetDirtyData(true); });
    connect(nbKurse, &QPushButton::clicked, this, [this] { TApplication::Instance().Guard(this, [this] { nbKurseClick(); }); });
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmWaehrungD::nachAnzeige);
    dsDataSource->onBeforeRestore = TNotifyEvent(this, &TfmWaehrungD::vorRestore);
    activeControls->activeAtNew = edBezeichnung;
    activeControls->activeAtChange = edBezeichnung;
    resize(430, 340);
}

// When changing, the focus goes to the rate that can be entered: euRegel disables the bank rates
// of an EU currency and the euro rate of the others. The check box can be read for this only after
// the base has loaded the form.
void TfmWaehrungD::DoLoad()
{
    TFormBaseGeloeschtCodeD::DoLoad();
    // The rate is what changes most; a new currency starts with its code.
    if (mode() == dmChange)
        activeControls->activeAtChange = cbEUWaehrung->isChecked() ? edEurokurs : edAnkaufskurs;
    euRegel();
}

void TfmWaehrungD::nachAnzeige(QObject* sender)
{
    // Comes first because it belongs to showing the record in the bound fields, and euRegel below
    // goes by the state of the check box.
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* w = static_cast<TBaseWaehrung*>(dsDataSource->GetDataRec());
    (w->LFaktor_Nr() == wfHundert ? rbFaktor100 : rbFaktor1)->setChecked(true);
    kurseBeschriften();
    euRegel();
}

void TfmWaehrungD::vorRestore(QObject*)
{
    auto* w = static_cast<TBaseWaehrung*>(dsDataSource->GetDataRec());
    // Any choice other than 100 is stored as factor 1.
    w->SFaktor_Nr(rbFaktor100->isChecked() ? wfHundert : wfEins);
}

void TfmWaehrungD::cbEUWaehrungClick() { euRegel(); }

// Keeps the two kinds of rate exclusive: the side that does not apply is set to 0 and disabled.
// Ticking EU on a currency with bank rates 1.08 and 1.10 and factor 100 sets both rates to 0 and
// the factor to 1. Unticking does not bring them back; it clears the euro rate and opens the bank
// fields again.
void TfmWaehrungD::euRegel()
{
    const bool eu = cbEUWaehrung->isChecked();
    if (eu) {
        rbFaktor1->setChecked(true);
        edAnkaufskurs->SetAsDouble(0);
        edVerkaufskurs->SetAsDouble(0);
    } else {
        edEurokurs->SetAsDouble(0);
    }
    rbFaktor1->setEnabled(!eu);
    rbFaktor100->setEnabled(!eu);
    edAnkaufskurs->setEnabled(!eu);
    edVerkaufskurs->setEnabled(!eu);
    edEurokurs->setEnabled(eu);
}

void TfmWaehrungD::kurseBeschriften()
{
    auto* w = static_cast<TBaseWaehrung*>(dsDataSource->GetDataRec());
    // A currency still to be inserted has no rates of its own yet, so the table is not read and
    // the button shows no number. A saved one with three rates shows "Kurse (3)".
    const bool neu = InsertModes.Contains(mode()) && dsDataSource->insertAtSave();
    const int n = neu ? 0 : WaehrungAnzahlKurse(w->fID);
    nbKurse->setText(neu ? QStringLiteral("&Kurse") : QStringLiteral("&Kurse (%1)").arg(n));
    // Dated rates take the place of the bank rates.
    for (TMkNumericEdit* e : {edAnkaufskurs, edVerkaufskurs}) {
        QPalette p = e->palette();
        // Gray is only a hint that dated rates exist; whether the fields can be edited is up to
        // euRegel. With no dated rates the form's normal text colour is put back, so the hint goes
        // away once the last one is deleted.
        p.setColor(QPalette::Text, n > 0 ? QColor(Qt::gray) : palette().color(QPalette::Text));
        e->setPalette(p);
    }
}

void TfmWaehrungD::ChangeDependent(TFormBase* form)
{
    TFormBaseGeloeschtCodeD::ChangeDependent(form);
    // The rates window opened without modality stays beside this form, so the count has to follow
    // its changes from here.
    if (qobject_cast<TfmWaehrungKursB*>(form))
        kurseBeschriften();
}

void TfmWaehrungD::nbKurseClick()
{
    // The rates refer to the currency by ID, so the currency must be saved before the window
    // opens. The record is fetched only afterwards.
    CheckSaved();
    auto* w = static_cast<TBaseWaehrung*>(dsDataSource->GetDataRec());
    if (isModless()) {
        // One rates window per currency form: if it is already open it is brought to the front.
        if (TFormBase* offen = FindDependentChild(TFormClass::Of<TfmWaehrungKursB>())) {
            offen->raise();
            return;
        }
        // Created invisible so that the currency is set before the first display. Registering it
        // as a dependent child is what lets FindDependentChild find it at the next click.
        auto* b = static_cast<TfmWaehrungKursB*>(TFormBaseBrowse::CreateAsMDIChildInvisible(TFormClass::Of<TfmWaehrungKursB>(), this));
        b->SetFuerWaehrung(w);
        b->show();
        AddDependentChild(b);
    } else {
        // A modal currency form gets a modal rates window, which is freed at the end of this
        // block.
        std::unique_ptr<TfmWaehrungKursB> b(TFormBaseBrowse::CreateAsSelect<TfmWaehrungKursB>(nullptr, bsBrowse));
        b->SetFuerWaehrung(w);
        b->SetTopLeftComponent(nbKurse, false);
        b->ShowModalAndBrowse(nbKurse->geometry());
    }
    // Rates may have been added or deleted in the modal window, so they are counted again.
    kurseBeschriften();
}

// ---------------------------------------------------------------- currency browse

TfmWaehrungB::TfmWaehrungB(QWidget* owner) : TFormBaseGeloeschtB(owner)
{
    setObjectName(QStringLiteral("fmWaehrungB"));
    setWindowTitle(QStringLiteral("Währungen"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBaseWaehrung::StaticClass());
    lvData->AddColumn(QStringLiteral("Code"), 50, taRightJustify, QStringLiteral("Code"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Währung"), 60, taLeftJustify, QStringLiteral("Bezeichnung"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Faktor"), 50, taLeftJustify, QStringLiteral("Faktor"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Ankaufskurs"), 90, taRightJustify, QStringLiteral("Ankaufskurs"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Verkaufskurs"), 90, taRightJustify, QStringLiteral("Verkaufskurs"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Eurokurs"), 90, taRightJustify, QStringLiteral("Eurokurs"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Beschreibung"), 160, taLeftJustify, QStringLiteral("Beschreibung"), dsDataSource);
    // Columns count from 0, so 3 and 4 are the buying and selling rates. Without a rate for the
    // date the text is left alone and the currency's own rate stays visible.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void* instance, int col, QString& text) {
        if (col != 3 && col != 4)
            return;
        if (const auto& k = kursAm(static_cast<TRecord*>(instance)))
            text = waehrungKursText(col == 3 ? k->Ankaufskurs : k->Verkaufskurs);
    });
    // The colour sets looked-up rates apart from those stored in the currency.
    lvData->onGetTextColor = [this](QObject*, TRecord* r, int col, int, TColor& color, bool&) {
        if ((col == 3 || col == 4) && kursAm(r))
            color = TColor(0x800080);
    };
    lvData->Loaded();
    resize(640, 360);
}

void TfmWaehrungB::SetFuerDatum(TDateTime datum)
{
    fFuerDatum = datum;
    // The cached rate was found for the old date and would be wrong for the new one.
    fCache = TKursCache();
}

// Returns no rate if no date is set or the record is not a currency. The result is a reference
// into the cache, overwritten by the next currency asked for, so callers use it at once and do not
// keep it.
const std::optional<TWaehrungKursDaten>& TfmWaehrungB::kursAm(TRecord* rec)
{
    static const std::optional<TWaehrungKursDaten> keiner;
    auto* w = dynamic_cast<TBaseWaehrung*>(rec);
    if (!w || fFuerDatum == TDateTime())
        return keiner;
    // One entry: painting a row does not read its rate again.
    if (fCache.waehrungID != w->fID) {
        fCache.waehrungID = w->fID;
        // A missing rate is remembered as well. One row asks up to four times, for text and colour
        // of two columns, and this reads the table once.
        fCache.kurs = TMandantInlandDatenbank::KursNachDatum(w->fID, fFuerDatum);
    }
    return fCache.kurs;
}

// ---------------------------------------------------------------- exchange rates

TfmWaehrungKursB::TfmWaehrungKursB(QWidget* owner) : TFormEigentuemerB(owner)
{
    setObjectName(QStringLiteral("fmWaehrungKursB"));
    setWindowTitle(QStringLiteral("Währungskurse"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBaseWaehrungKurs::StaticClass());
    lvData->AddColumn(QStringLiteral("Währung"), 60, taLeftJustify, QStringLiteral("Waehrung_ID"), dsDataSource);
    // Every row is a rate of the browse's currency.
    lvData->onGetText = TGetTextEvent(this, this, [this](QObject*, void*, int col, QString& text) {
        // The column is bound to the currency's ID; the name is shown instead, or nothing while no
        // currency is set.
        if (col == 0)
            text = fWaehrung ? fWaehrung->LBezeichnung().trimmed() : QString();
    });
    lvData->AddColumn(QStringLiteral("Ab-Datum"), 90, taLeftJustify, QStringLiteral("Ab_Datum"), dsDataSource, QStringLiteral("dd.mm.yyyy"));
    lvData->AddColumn(QStringLiteral("Ankauf"), 90, taRightJustify, QStringLiteral("Ankaufskurs"), dsDataSource);
    lvData->AddColumn(QStringLiteral("Verkauf"), 90, taRightJustify, QStringLiteral("Verkaufskurs"), dsDataSource);
    lvData->Loaded();
    resize(420, 300);
}

TFormClass TfmWaehrungKursB::GetDetailClass() { return TFormClass::Of<TfmWaehrungKursD>(); }

// Ties the window to one currency and must be called before it is shown. Null drops the copy and
// the restriction with it.
void TfmWaehrungKursB::SetFuerWaehrung(const TBaseWaehrung* waehrung)
{
    if (!waehrung) {
        fWaehrung.reset();
        KeinEigentuemer();
        return;
    }
    fWaehrung = std::make_unique<TBaseWaehrung>();
    fWaehrung->Assign(const_cast<TBaseWaehrung*>(waehrung));
    // Passes field name, ID and display name to the owner handling of the base, using the copy and
    // not the caller's record.
    SetEigentuemer(QStringLiteral("Waehrung_ID"), fWaehrung->fID, fWaehrung->LBezeichnung().trimmed());
}

TFormBaseDetail* TfmWaehrungKursB::CreateDetail()
{
    TFormBaseDetail* d = TFormEigentuemerB::CreateDetail();
    // The form gets the currency right after its creation, so it is known when a new rate is
    // initialised.
    if (auto* kd = qobject_cast<TfmWaehrungKursD*>(d))
        kd->SetFuerWaehrung(fWaehrung.get());
    return d;
}

TfmWaehrungKursD::TfmWaehrungKursD(QWidget* owner) : TFormCustomMerkmalDetail(owner)
{
    setObjectName(QStringLiteral("fmWaehrungKursD"));
    setWindowTitle(QStringLiteral("Währung Kurs"));
    dsDataSource->SetDictionary(dbMandant);
    dsDataSource->SetRecClass(TBaseWaehrungKurs::StaticClass());
    auto* form = new QFormLayout(pnClient);
    lbWaehrung = new QLabel(pnClient);
    lbWaehrung->setObjectName(QStringLiteral("lbWaehrung"));
    form->addRow(QStringLiteral("Währung:"), lbWaehrung);
    edAbDatum = StammFeld<TMkDateEditEx>(this, form, "Ab_Datum", "edAbDatum", QStringLiteral("Ab Datum:"));
    edAbDatum->SetEmptyDate(true);
    edAnkaufskurs = kursFeld(this, form, "Ankaufskurs", "edAnkaufskurs", QStringLiteral("Bank &Ankaufskurs (AR):"));
    edVerkaufskurs = kursFeld(this, form, "Verkaufskurs", "edVerkaufskurs", QStringLiteral("Bank &Verkaufskurs (ER):"));
    dsDataSource->onBeforeInit = TNotifyEvent(this, this, [this](QObject*) {
        auto* k = static_cast<TBaseWaehrungKurs*>(dsDataSource->GetDataRec());
        // Without a currency a new rate keeps the values it was created with.
        if (!fWaehrung)
            return;
        k->fWaehrung_ID = fWaehrung->fID;
        // The factor is taken over with the currency, so that the rate is stored with the same
        // factor the label shows.
        k->fFaktor_ID = fWaehrung->fFaktor_ID;
        // Today is only a suggestion; the date field can be changed.
        k->SAb_Datum(TDateTime::FromDate(QDate::currentDate()));
    });
    activeControls->activeAtNew = edAbDatum;
    activeControls->activeAtChange = edAnkaufskurs;
    resize(380, 200);
}

void TfmWaehrungKursD::SetFuerWaehrung(const TBaseWaehrung* waehrung)
{
    if (!waehrung) {
        fWaehrung.reset();
        return;
    }
    fWaehrung = std::make_unique<TBaseWaehrung>();
    fWaehrung->Assign(const_cast<TBaseWaehrung*>(waehrung));
    // The texts go in with a single arg call, which replaces the marks in one pass, so a percent
    // sign in the description is not taken for a mark. A currency with factor 100 reads like "JPY
    // Yen  Faktor 100", and an EU currency has "EU-Währung" added at the end.
    lbWaehrung->setText(QStringLiteral("%1  %2  Faktor %3%4")
                            .arg(fWaehrung->LBezeichnung().trimmed(), fWaehrung->LBeschreibung().trimmed(),
                                 fWaehrung->LFaktor_Nr() == wfHundert ? QStringLiteral("100") : QStringLiteral("1"),
                                 fWaehrung->fEU_Waehrung ? QStringLiteral("  EU-Währung") : QString()));
}
