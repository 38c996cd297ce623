/*
 * Asks for the amount to split off and refuses an amount of zero. The constructor builds the field
 * and the buttons, FormShow puts the form into change mode, and the caller reads edBetrag once
 * ShowModal has returned mrOk.
 */
#include "app/statements/FZEAufteilen.h"

#include "app/services/DialogKnoepfe.h"

#include "base/controls/CCtrls.h"
#include "base/values/Validators.h"

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmZEAufteilen::TfmZEAufteilen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZEAufteilen"));
    SetCaption(QStringLiteral("Automatische Bankbuchung - Aufteilen"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edBetrag = new TNumericEdit(this);
    edBetrag->setObjectName(QStringLiteral("edBetrag"));
    edBetrag->SetDecimalLen(2);
    edBetrag->SetNumericOptions(NumOpt(noSigned) | NumOpt(noShowZero));
    form->addRow(QStringLiteral("Betrag:"), edBetrag);
    layout->addLayout(form);
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOK = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    knoepfe.miOk->setText(QStringLiteral("&OK"));
    knoepfe.miCancel->setText(QStringLiteral("&Abbruch"));
    activeControls->activeAtChange = edBetrag;
    setFixedSize(sizeHint());
}

void TfmZEAufteilen::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmChange;
    edBetrag->setFocus(Qt::OtherFocusReason);
}

void TfmZEAufteilen::DoOk()
{
    // The focus leaves the amount field first, so whatever the field does on losing it has
    // happened before the base class goes on.
    if (nbOK->isEnabled() && nbOK->isVisible())
        nbOK->setFocus(Qt::OtherFocusReason);
    TFormBaseDetail::DoOk();
}

void TfmZEAufteilen::Validate()
{
    // Zero stands for an empty field here; the focus goes back to it before the throw, so the user
    // can type at once.
    if (edBetrag->GetAsCurrency() == Currency()) {
        edBetrag->setFocus(Qt::OtherFocusReason);
        throw EValidationViolation(QStringLiteral("Betrag darf nicht leer sein!"));
    }
}
