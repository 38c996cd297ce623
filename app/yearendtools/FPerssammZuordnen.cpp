/*
 * Runs the reassignment of the personal collective accounts for a span of fiscal years, started
 * from the main window's command table. The constructor builds two read-only year fields and fills
 * both with the newest year; from then on the text of a field and the year object behind it change
 * together in jahrSetzen. Save checks the span, asks for the backup and only then hands the years
 * to DMandantConvert inside a wait log. Installieren and Entfernen must use the same key, or the
 * command stays registered.
 */
#include "app/yearendtools/FPerssammZuordnen.h"

#include "app/journalcheck/Personensammelkonten.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/services/DialogKnoepfe.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/Application.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

const QString kBefehl = QStringLiteral("miPersonensammelkontoneuZuordnen");

// Null for ID 0 as well as for a failed read, so callers test one thing only.
std::unique_ptr<TBuchungsjahr> jahrZuID(int32_t id)
{
    auto bj = std::make_unique<TBuchungsjahr>();
    return id != 0 && LiesID(*bj, id) ? std::move(bj) : nullptr;
}

// The first year of the fiscal-year key (end date descending): the newest.
std::unique_ptr<TBuchungsjahr> neuestesJahr()
{
    // A light base record finds the year through the key; the full TBuchungsjahr is then read by
    // its ID. Without a fiscal year the result is null and the dialog opens with empty fields.
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyBuchungsjahr(TDateTime());
    bj.GetPB()->First();
    return bj.GetPB()->status() == 0 ? jahrZuID(int32_t(bj.fID)) : nullptr;
}

} // namespace

TfmPerssammZuordnen::TfmPerssammZuordnen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmPerssammZuordnen"));
    SetCaption(QStringLiteral("Personensammelkonto neu zuordnen"));
    auto* haupt = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    haupt->addLayout(f);
    edBjVon = new TMkSpeedEdit(this);
    edBjVon->setObjectName(QStringLiteral("edBjVon"));
    f->addRow(QStringLiteral("Buchungsjahr &von:"), edBjVon);
    edBjBis = new TMkSpeedEdit(this);
    edBjBis->setObjectName(QStringLiteral("edBjBis"));
    f->addRow(QStringLiteral("&bis:"), edBjBis);
    // The handlers keep references to fVon and fBis, not copies, so these members must live as
    // long as the fields do.
    jahrFeld(edBjVon, fVon);
    jahrFeld(edBjBis, fBis);
    cbNurBetraege = new QCheckBox(QStringLiteral("nur beträge"), this);
    cbNurBetraege->setObjectName(QStringLiteral("cbNurBetraege"));
    cbSammelkontenAusJahressalden = new QCheckBox(QStringLiteral("Sammelkonten aus Jahressalden"), this);
    cbSammelkontenAusJahressalden->setObjectName(QStringLiteral("cbSammelkontenAusJahressalden"));
    for (QCheckBox* c : {cbNurBetraege, cbSammelkontenAusJahressalden}) {
        // In normal mode the boxes exist but stay hidden; Save tests the mode again before it uses
        // their state.
        c->setVisible(InternerAdmin);
        haupt->addWidget(c);
    }
    nbOk = OkAbbrechenAnfuegen(this, haupt).nbOk;
    SetMode(dmChange);
    activeControls->activeAtChange = edBjVon;
    // Both fields start with the newest fiscal year.
    jahrSetzen(edBjVon, fVon, neuestesJahr());
    // Read a second time because each field owns its year object; sharing one would leave two
    // owners.
    jahrSetzen(edBjBis, fBis, neuestesJahr());
}

// Defined here because the header only forward-declares TBuchungsjahr, and unique_ptr needs the
// complete type to delete it.
TfmPerssammZuordnen::~TfmPerssammZuordnen() = default;

void TfmPerssammZuordnen::jahrFeld(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr)
{
    edit->setReadOnly(true);
    edit->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBuchungsjahr::StaticClass(); };
    edit->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBuchungsjahrB>(); };
    // The lookup is positioned by the end date of the current year, or by an empty date when none
    // is set.
    edit->onGetKey = [&jahr](QObject*, int8_t& k, TKeyBuffer& key) {
        TBaseBuchungsjahr::MakeKeyBuchungsjahr(k, key, jahr ? jahr->LBis_Datum() : TDateTime());
    };
    edit->onSelect = TNotifyEvent(this, this, [this, edit, &jahr](QObject*) {
        Application().Guard(this, [this, edit, &jahr] {
            std::unique_ptr<TBuchungsjahr> neu;
            if (edit->SelectRecord(srSelectCombo))
                if (auto* bj = dynamic_cast<TBaseBuchungsjahr*>(edit->SelectedRecord()))
                    neu = jahrZuID(int32_t(bj->fID));
            // A cancelled selection or a failed read leaves neu empty; the old year is then moved
            // through the parameter and back, so the field keeps its value.
            jahrSetzen(edit, jahr, neu ? std::move(neu) : std::move(jahr));
        });
    });
}

// The one place that replaces a year. The text is derived from the new object, and a null year is
// passed on as a null pointer.
void TfmPerssammZuordnen::jahrSetzen(TMkSpeedEdit* edit, std::unique_ptr<TBuchungsjahr>& jahr, std::unique_ptr<TBuchungsjahr> neu)
{
    jahr = std::move(neu);
    edit->setText(TBuchungsjahr::LBuchungsjahrVonBis(jahr.get()));
    edit->RememberText();
}

void TfmPerssammZuordnen::Save()
{
    if (!fVon)
        throw EValidationViolation(QStringLiteral("Buchungsjahr von darf nicht leer sein!"));
    // Compares end dates: from 31.12.2023 to 31.12.2022 is refused, the same year twice passes. An
    // empty end year also passes and reaches the run as a null pointer.
    if (fBis && fBis->LBis_Datum().Value() < fVon->LBis_Datum().Value())
        throw EValidationViolation(QStringLiteral("Buchungsjahr bis darf nicht vor Buchungsjahr von liegen!"));
    // Asked after the checks, so that no backup is made for input that would be refused anyway.
    const TSicherungsErgebnis s = SicherungVorLauf(this, QStringLiteral("Personensammelkonto neu zuordnen"));
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        throw EAbort(QString()); // the dialog stays open
    const bool nurBetraege = InternerAdmin && cbNurBetraege->isChecked();
    const bool ausJahressalden = InternerAdmin && cbSammelkontenAusJahressalden->isChecked();
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Personensammelkonten neu zuordnen..."), [&] {
        // Logged inside the callback, ahead of the run, so the backup's result precedes the run's
        // own messages.
        ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
        DMandantConvert::PersonensammelkontenPruefen(*fVon, nurBetraege, fBis.get(), ausJahressalden);
    });
}

void TfmPerssammZuordnen::Installieren()
{
    FMainFibuModulBefehle().insert(kBefehl, [](TfmMainFibu* main) {
        // Each call gets a fresh dialog, destroyed after ShowModal returns, so no years carry over
        // to the next call.
        std::unique_ptr<TfmPerssammZuordnen> d(TFormBase::CreateForm<TfmPerssammZuordnen>(main));
        d->ShowModal();
    });
}

void TfmPerssammZuordnen::Entfernen() { FMainFibuModulBefehle().remove(kBefehl); }
