#include "app/masterdata/FVZOptionen.h"

#include "datamodel/records/DMandantKlVZOptionen.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QFormLayout>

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

TfmVZOptionenD::TfmVZOptionenD(QWidget* owner)
    : TfmSystemCodeTabelleD(owner, codetabellen::VZOptionen, {"Code", "Bezeichnung", "OP_Trenner", "Beschreibung"})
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
}

void TfmVZOptionenD::Angezeigt()
{
    if (!edFormel)
        return;
    auto* mitFormel = dynamic_cast<TVZOptionen*>(static_cast<TBaseVZOptionen*>(dsDataSource->GetDataRec()));
    edFormel->setText(mitFormel ? mitFormel->LFormel() : QString());
    edOPFormel->setText(mitFormel ? mitFormel->LOP_Formel() : QString());
}

TfmVZOptionenB::TfmVZOptionenB(QWidget* owner)
    : TfmSystemCodeTabelleB(owner, codetabellen::VZOptionen,
                            QStringLiteral("SEPA Verwendungszweck Optionen mit Code kleiner 100 kann nicht gelöscht werden!"))
{
}
