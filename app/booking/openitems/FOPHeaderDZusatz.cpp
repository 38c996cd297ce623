// The free additional fields of the open-item detail, in a column of their own.

#include "app/booking/openitems/FOPHeaderD.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

// Builds one form column with a label and an editor per field and keeps the editors in the
// members. The generic lambda serves text and numeric editors alike: it derives the object name
// from the field, so Information_1 becomes edInformation_1, and attaches the editor to
// dsDataSource.
void TfmOPHeaderD::zusatzfelderAufbauen(QHBoxLayout* spalten)
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    spalten->addLayout(form);
    auto binde = [this](auto* control, const QString& field) {
        control->setObjectName(QStringLiteral("ed") + field);
        control->Data()->SetDataSource(dsDataSource);
        control->Data()->SetFieldName(field);
        return control;
    };
    // Maximum text lengths by zero-based index, while the field names count from one: i = 2 is
    // Information_3 with 30 characters.
    static constexpr int laengen[8] = {50, 50, 30, 30, 50, 50, 50, 50};
    for (int i = 0; i < 8; ++i) {
        const QString feld = QStringLiteral("Information_%1").arg(i + 1);
        auto* e = binde(new TMkEdit(pnClient), feld);
        e->setMaxLength(laengen[i]);
        edInformation[i] = e;
        form->addRow(QStringLiteral("Information %1:").arg(i + 1), e);
    }
    for (int i = 0; i < 2; ++i) {
        auto* e = binde(new TMkNumericEdit(pnClient), QStringLiteral("Numerisch_%1").arg(i + 1));
        // Two decimals, and at most 16 characters typed.
        e->SetDecimalLen(2);
        e->setMaxLength(16);
        edNumerisch[i] = e;
        form->addRow(QStringLiteral("Numerisch %1:").arg(i + 1), e);
    }
    edBelegkennzeichen = binde(new TMkEdit(pnClient), QStringLiteral("Belegkennzeichen"));
    edBelegkennzeichen->setMaxLength(1);
    // Kept narrow, as the field takes a single character.
    edBelegkennzeichen->setMaximumWidth(40);
    form->addRow(QStringLiteral("Belegkennzeichen:"), edBelegkennzeichen);
}
