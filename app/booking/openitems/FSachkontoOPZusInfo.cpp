/*
 * Warns before open items are merged and collects the date of the settlement in a masked text
 * field. The constructor sets the wording for a general ledger account and today's date;
 * SetPersonenkonto(true) switches to the wording for a personal account and reveals the free
 * selection. FormShow then moves a date outside the current fiscal year, so a date passed to
 * SetDatum before showing may still change. The answers are read through Datum and cbNewOPMode.
 */
#include "app/booking/openitems/FSachkontoOPZusInfo.h"
#include "app/booking/openitems/OPFormTasten.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmSachkontoOPZusInfo::TfmSachkontoOPZusInfo(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmSachkontoOPZusInfo"));
    SetCaption(QStringLiteral("Sachkonto OP-Zusammenführung Info"));
    auto* root = new QVBoxLayout(this);
    lbAchtung = new QLabel(QStringLiteral("Achtung!!"), this);
    QFont f = lbAchtung->font();
    f.setBold(true);
    lbAchtung->setFont(f);
    lbInfo1 = new QLabel(QStringLiteral("Das Zusammenführen von Sachkonto OP kann nicht wieder"), this);
    lbInfo1->setObjectName(QStringLiteral("lbInfo1"));
    lbInfo2 = new QLabel(QStringLiteral("rückgängig gemacht werden!"), this);
    lbInfo2->setObjectName(QStringLiteral("lbInfo2"));
    lbInfo3 = new QLabel(QString(), this);
    lbInfo3->setObjectName(QStringLiteral("lbInfo3"));
    for (QLabel* l : {lbAchtung, lbInfo1, lbInfo2, lbInfo3})
        root->addWidget(l);
    auto* form = new QFormLayout;
    edDatum = new QLineEdit(this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    // The mask enforces digits and dots, not a real date: 31.02.2024 can be typed and gives an
    // empty date in Datum.
    edDatum->setInputMask(QStringLiteral("99.99.9999"));
    form->addRow(QStringLiteral("&Datum:"), edDatum);
    root->addLayout(form);
    cbNewOPMode = new QCheckBox(QStringLiteral("mit freier OP-Auswahl"), this);
    cbNewOPMode->setObjectName(QStringLiteral("cbNewOPMode"));
    // Stays hidden until SetPersonenkonto(true); the hint created after it follows the check mark.
    cbNewOPMode->hide();
    root->addWidget(cbNewOPMode);
    lbFreieAuswahl = new QLabel(QStringLiteral("Die Summe aller ausgewählten OP's muss 0,00 ergeben."), this);
    lbFreieAuswahl->hide();
    root->addWidget(lbFreieAuswahl);
    connect(cbNewOPMode, &QCheckBox::toggled, lbFreieAuswahl, &QLabel::setVisible);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbAbbrechen);
    root->addLayout(knoepfe);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { nbOKClick(); });
    ConnectGuarded(nbAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    SetDatum(TDateTime::FromDate(UiServices().Now().date()));
}

TfmSachkontoOPZusInfo::~TfmSachkontoOPZusInfo() = default;

// Passing true replaces the constructor's texts. Passing false just records the flag and leaves
// labels, checkbox and caption as they are.
void TfmSachkontoOPZusInfo::SetPersonenkonto(bool value)
{
    FPersonenkonto = value;
    if (!value)
        return;
    lbInfo1->setText(QStringLiteral("Das Zusammenführen von OP kann durch löschen der Buchung"));
    lbInfo2->setText(QStringLiteral("in der Buchungserfssung rückgängig gemacht werden!"));
    lbInfo3->hide();
    cbNewOPMode->show();
    SetCaption(QStringLiteral("OP-Zusammenführung Info"));
}

// An incomplete or impossible entry gives a default TDateTime instead of an error, so callers must
// be ready for it.
TDateTime TfmSachkontoOPZusInfo::Datum() const
{
    const QDate d = QDate::fromString(edDatum->text(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? TDateTime::FromDate(d) : TDateTime();
}

void TfmSachkontoOPZusInfo::SetDatum(TDateTime d)
{
    // The value 0.0 stands for no date and clears the field.
    edDatum->setText(d.Value() == 0.0 ? QString() : d.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
}

void TfmSachkontoOPZusInfo::FormShow()
{
    TFormBase::FormShow();
    if (AktBuchungsJahr) {
        // Both ends of the year count as inside. In a year from 01.01.2024 to 31.12.2024,
        // 15.03.2025 and also 15.03.2023 become 31.12.2024.
        const double d = Datum().Value();
        if (d < AktBuchungsJahr->LVon_Datum().Value() || d > AktBuchungsJahr->LBis_Datum().Value())
            SetDatum(AktBuchungsJahr->LBis_Datum());
    }
    edDatum->setFocus();
}

void TfmSachkontoOPZusInfo::nbOKClick()
{
    // An OK from the keyboard would leave the focus in edDatum; moving it makes the field finish
    // its editing before the form closes.
    nbOK->setFocus();
    SetModalResult(mrOk);
}

bool TfmSachkontoOPZusInfo::FormShortCut(QKeyEvent* key)
{
    return OPFormOkAbbrechenTaste(this, key, [this] { nbOKClick(); }) || TFormBase::FormShortCut(key);
}
