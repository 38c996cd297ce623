#include "app/masterdata/FVZOptionen.h"

#include "datamodel/records/DMandantKlVZOptionen.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QFormLayout>

namespace {

const int kErsterFreierCode = 100;

} // namespace

namespace codetabellen {
const TCodeTabelle VZOptionen {"VZOptionen", "Zahlungverkehr Textoptionen", "Zahlungverkehr Textoptionen", "VZOptionen", cvTabelle, false,
                               {{"Code", "Code:", 11, cfZahl},
                                {"Bezeichnung", "Bezeichnung:", 40, cfText},
                                {"OP_Trenner", "OP-Trenner:", 10, cfText},
                                {"mitEigeneKtonr", "mit eigener Kundenkontonummer", 0, cfCheck},
                                {"mitSkontotext", "mit Skontotext", 0, cfCheck},
                                {"VZBevorzugen", "Verwendungszweck bevorzugen", 0, cfCheck},
                                {"Beschreibung", "Beschreibung:", 200, cfText}},
                               {{"Code", 60, "Code", true}, {"Bezeichnung", 200, "Bezeichnung", false}, {"Beschreibung", 300, "Beschreibung", false}},
                               false, -1, csStandard, 0, false, [] { return TFormClass::Of<TfmVZOptionenD>(); }};
}

TfmVZOptionenD::TfmVZOptionenD(QWidget* owner) : TfmCodeTabelleD(owner, codetabellen::VZOptionen)
{
    auto* form = qobject_cast<QFormLayout*>(pnClient->layout());
    auto formel = [this, form](const char* name, const QString& caption) {
        auto* e = new TMkEdit(pnClient);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setToolTip(QStringLiteral("Verwendungszweck"));
        form->insertRow(2, caption, e);
        return e;
    };
    edOPFormel = formel("edVZOPFormel", QStringLiteral("OP-Formel:"));
    edFormel = formel("edVZ_Formel", QStringLiteral("Formel:"));
    dsDataSource->onAfterRefresh = TNotifyEvent(this, &TfmVZOptionenD::nachAnzeige);
}

void TfmVZOptionenD::CodeVorschlagen()
{
    TfmCodeTabelleD::CodeVorschlagen();
    auto* o = static_cast<TBaseVZOptionen*>(dsDataSource->GetDataRec());
    if (!InternerAdmin && o && o->fCode < kErsterFreierCode)
        o->fCode = kErsterFreierCode;
}

void TfmVZOptionenD::nachAnzeige(QObject* sender)
{
    TFormCustomDetail::dsDataSourceAfterRefresh(sender);
    auto* o = static_cast<TBaseVZOptionen*>(dsDataSource->GetDataRec());
    auto* mitFormel = dynamic_cast<TVZOptionen*>(o);
    edFormel->setText(mitFormel ? mitFormel->LFormel() : QString());
    edOPFormel->setText(mitFormel ? mitFormel->LOP_Formel() : QString());
    const bool system = mode() == dmChange && !InternerAdmin && o->fCode < kErsterFreierCode;
    for (const char* feld : {"Code", "Bezeichnung", "OP_Trenner", "Beschreibung"})
        if (auto* e = qobject_cast<QLineEdit*>(Feld(feld)))
            e->setReadOnly(system);
}

void TfmVZOptionenD::Validate()
{
    TfmCodeTabelleD::Validate();
    auto* code = static_cast<TMkNumericEdit*>(Feld("Code"));
    if (!InternerAdmin && !code->isReadOnly() && code->GetAsLongint() < kErsterFreierCode) {
        SetActiveControl(code);
        throw EValidationViolation(QStringLiteral("Code darf nicht kleiner 100 sein!"));
    }
}

TfmVZOptionenB::TfmVZOptionenB(QWidget* owner) : TfmCodeTabelleB(owner, codetabellen::VZOptionen, true) { }

void TfmVZOptionenB::ValidateDelete(TRecord* record)
{
    TfmCodeTabelleB::ValidateDelete(record);
    if (!InternerAdmin && static_cast<TBaseVZOptionen*>(record)->fCode < kErsterFreierCode)
        throw EValidationViolation(QStringLiteral("SEPA Verwendungszweck Optionen mit Code kleiner 100 kann nicht gelöscht werden!"));
}
