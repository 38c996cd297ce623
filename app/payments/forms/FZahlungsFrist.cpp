#include "app/payments/forms/FZahlungsFrist.h"

#include "base/records/SSTypes.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmZahlungsFrist::TfmZahlungsFrist(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmZahlungsFrist"));
    SetCaption(QStringLiteral("Zahlungsfrist"));
    auto* layout = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    edDatum = new QLineEdit(this);
    edDatum->setObjectName(QStringLiteral("edDatum"));
    auto* lb = new QLabel(QStringLiteral("Fällig bis:"), this);
    lb->setBuddy(edDatum);
    f->addRow(lb, edDatum);
    cbSkonto = new QCheckBox(QStringLiteral("Mit Skonto"), this);
    cbSkonto->setObjectName(QStringLiteral("cbSkonto"));
    cbSkonto->setChecked(true);
    f->addRow(cbSkonto);
    cbRechnungsdatum = new QCheckBox(QStringLiteral("Rechnungsdatum vor:"), this);
    cbRechnungsdatum->setObjectName(QStringLiteral("cbRechnungsdatum"));
    edRechnungsdatum = new QLineEdit(this);
    edRechnungsdatum->setObjectName(QStringLiteral("edRechnungsdatum"));
    edRechnungsdatum->setEnabled(false);
    f->addRow(cbRechnungsdatum, edRechnungsdatum);
    layout->addLayout(f);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbOK = new QPushButton(QStringLiteral("&OK"), this);
    nbOK->setObjectName(QStringLiteral("nbOK"));
    nbOK->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(nbOK);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    const auto aktion = [this](const char* name, const QKeySequence& k) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(k);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        return a;
    };
    // The date edit of the limit only while the limit is chosen.
    connect(cbRechnungsdatum, &QCheckBox::toggled, edRechnungsdatum, &QWidget::setEnabled);
    ConnectGuarded(nbOK, &QPushButton::clicked, [this] { SetModalResult(mrOk); });
    ConnectGuarded(aktion("miOK", QKeySequence(Qt::Key_F12)), &QAction::triggered, [this] { SetModalResult(mrOk); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    ConnectGuarded(aktion("miAbbrechen", QKeySequence(Qt::Key_Escape)), &QAction::triggered, [this] { SetModalResult(mrCancel); });
    activeControls->activeAtChange = edDatum;
    setFixedSize(sizeHint());
}

void TfmZahlungsFrist::FormShow()
{
    TFormBaseDetail::FormShow();
    fMode = dmView;
}

void TfmZahlungsFrist::SDatum(TDateTime d) { edDatum->setText(d.ToDate().toString(QStringLiteral("dd.MM.yyyy"))); }

TDateTime TfmZahlungsFrist::DatumVon(QLineEdit* e)
{
    const QDate d = QDate::fromString(e->text().trimmed(), QStringLiteral("dd.MM.yyyy"));
    return d.isValid() ? TDateTime::EncodeDate(d.year(), d.month(), d.day()) : TDateTime(NullDateTime);
}
