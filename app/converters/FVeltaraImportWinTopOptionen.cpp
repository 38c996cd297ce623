#include "app/converters/FVeltaraImportWinTopOptionen.h"

#include "app/services/DialogKnoepfe.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/utils/Rtl.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

TfmVeltaraImportWinTopOptionen::TfmVeltaraImportWinTopOptionen(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmVeltaraImportWinTopOptionen"));
    setWindowTitle(QStringLiteral("WinTop Optionen"));
    auto* layout = new QVBoxLayout(this);
    rbRechnungsimport = new QRadioButton(QStringLiteral("Rechnungsimport"), this);
    rbRechnungsimport->setObjectName(QStringLiteral("rbRechnungsimport"));
    rbRechnungsimport->setChecked(true);
    rbZahlungsimport = new QRadioButton(QStringLiteral("Zahlungsimport"), this);
    rbZahlungsimport->setObjectName(QStringLiteral("rbZahlungsimport"));
    layout->addWidget(rbRechnungsimport);
    layout->addWidget(rbZahlungsimport);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    const auto edit = [&](const char* name, const char* label) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    edBelegart = edit("edBelegart", "Belegart:");
    edBelegart->setText(QStringLiteral("BA"));
    edBankkonto = edit("edBankkonto", "Bankkonto:");
    edBelegdatum = new TMkDateEdit(this);
    edBelegdatum->setObjectName(QStringLiteral("edBelegdatum"));
    edBelegdatum->SetEmptyDate(true);
    form->addRow(QStringLiteral("Belegdatum:"), edBelegdatum);
    edBelegnummer = edit("edBelegnummer", "Belegnummer:");
    const TOkAbbrechen knoepfe = OkAbbrechenAnfuegen(this, layout);
    nbOk = knoepfe.nbOk;
    nbCancel = knoepfe.nbCancel;
    connect(rbRechnungsimport, &QRadioButton::clicked, this, [this] { freigeben(); });
    connect(rbZahlungsimport, &QRadioButton::clicked, this, [this] { freigeben(); });
    SetMode(dmChange);
}

void TfmVeltaraImportWinTopOptionen::freigeben()
{
    const bool zahlung = rbZahlungsimport->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(edBelegart), static_cast<QWidget*>(edBankkonto), static_cast<QWidget*>(edBelegdatum), static_cast<QWidget*>(edBelegnummer)})
        w->setEnabled(zahlung);
}

void TfmVeltaraImportWinTopOptionen::FormShow()
{
    TFormBaseDetail::FormShow();
    freigeben();
}

void TfmVeltaraImportWinTopOptionen::Validate()
{
    TFormBaseDetail::Validate();
    if (!rbZahlungsimport->isChecked())
        return;
    const auto pruefen = [](QWidget* w, bool leer, const char* text) {
        if (leer) {
            w->setFocus();
            throw EValidationViolation(QString::fromUtf8(text));
        }
    };
    pruefen(edBelegart, edBelegart->text().trimmed().isEmpty(), "Belegart darf nicht Leer sein");
    pruefen(edBelegnummer, edBelegnummer->text().trimmed().isEmpty(), "Belegnummer darf nicht Leer sein");
    pruefen(edBankkonto, edBankkonto->text().trimmed().isEmpty(), "Bankkonto darf nicht Leer sein");
    pruefen(edBelegdatum, edBelegdatum->GetAsDateTime() == NullDateTime, "Belegdatum darf nicht Leer sein");
}
