/*
 * Lays out the dialog that shows one booking read-only and asks for its VAT id and a one-character
 * delivery type. SetBuchung fills in the booking, and FormShow presets the delivery type and moves
 * the focus to the id. The text beside the delivery type is looked up anew from the code whenever
 * the user edits it. Validate refuses incomplete input by raising EValidationViolation; accepted
 * values stay in the public edit fields.
 */
#include "app/converters/FVtlImportUIDEingabe.h"

#include "app/masterdata/FBaseStamm.h"
#include "base/values/Validators.h"
#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtGui/QAction>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmVtlImportUIDEingabe::TfmVtlImportUIDEingabe(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmVtlImportUIDEingabe"));
    setWindowTitle(QStringLiteral("UID-Nummer Eingabe"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bei folgender Buchunge fehlt die UID-Nummer:"), this));
    edBuchung = new QPlainTextEdit(this);
    edBuchung->setObjectName(QStringLiteral("edBuchung"));
    edBuchung->setReadOnly(true);
    // Without focus the read-only booking is left out of the tab chain, so the keyboard moves
    // between the input fields and buttons.
    edBuchung->setFocusPolicy(Qt::NoFocus);
    edBuchung->setMaximumHeight(80);
    layout->addWidget(edBuchung);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    edUIDNummer = new QLineEdit(this);
    edUIDNummer->setObjectName(QStringLiteral("edUIDNummer"));
    form->addRow(QStringLiteral("UID-Nummer:"), edUIDNummer);
    auto* zeile = new QWidget(this);
    auto* hl = new QHBoxLayout(zeile);
    hl->setContentsMargins(0, 0, 0, 0);
    edLieferart = new QLineEdit(zeile);
    edLieferart->setObjectName(QStringLiteral("edLieferart"));
    edLieferart->setMaxLength(1);
    edLieferart->setMaximumWidth(50);
    lbLieferartText = new QLabel(zeile);
    lbLieferartText->setObjectName(QStringLiteral("lbLieferartText"));
    hl->addWidget(edLieferart);
    hl->addWidget(lbLieferartText, 1);
    form->addRow(QStringLiteral("Lieferart:"), zeile);
    // The delivery type is one of the customer VAT-id delivery types, chosen by its short code.
    const auto text = [this] { lbLieferartText->setText(StammEnumText(StammEnumID(EIDTKUUIDLieferart, edLieferart->text()))); };
    // textEdited fires for the user's typing but not for setText, so writing the upper-case form
    // back does not call this handler again. Typing "r" turns the field into "R" before the text
    // is looked up.
    connect(edLieferart, &QLineEdit::textEdited, this, [this, text](const QString& t) {
        if (t != t.toUpper())
            edLieferart->setText(t.toUpper());
        text();
    });
    // The selection gets the same lambda as typing, because a code set by program emits no
    // textEdited and would leave the old text standing.
    StammEnumAuswahl(edLieferart, EIDTKUUIDLieferart, text);
    auto* knoepfe = new QHBoxLayout;
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addStretch();
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbCancel);
    layout->addLayout(knoepfe);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { DoCancel(); });
    setTabOrder(edUIDNummer, edLieferart);
    SetMode(dmChange);
}

void TfmVtlImportUIDEingabe::SetBuchung(const QString& belegart, const QString& nummer, const QString& datum, const QString& soll, const QString& haben,
                                        const QString& text)
{
    edBuchung->setPlainText(belegart + u' ' + nummer + u' ' + datum + u'\n' + soll + u' ' + haben + u'\n' + text);
}

void TfmVtlImportUIDEingabe::FormShow()
{
    TFormBaseDetail::FormShow();
    // Each showing starts again with "R", replacing a delivery type entered before. The label is
    // refreshed by hand in the next line, since setText does not run the textEdited handler. The
    // id field is not cleared here.
    edLieferart->setText(QStringLiteral("R"));
    lbLieferartText->setText(StammEnumText(StammEnumID(EIDTKUUIDLieferart, edLieferart->text())));
    edUIDNummer->setFocus();
}

// The focus is set before each throw, so the user lands in the field the message is about. The id
// is only tested for being non-blank; its format is not checked here.
void TfmVtlImportUIDEingabe::Validate()
{
    // An empty id or an unknown delivery type would post the booking as if it had neither.
    if (edUIDNummer->text().trimmed().isEmpty()) {
        edUIDNummer->setFocus();
        throw EValidationViolation(QStringLiteral("Bitte die UID-Nummer eingeben."));
    }
    // StammEnumID gives a negative number for a code it does not know, which is how a wrong
    // delivery type is recognised.
    if (StammEnumID(EIDTKUUIDLieferart, edLieferart->text()) < 0) {
        edLieferart->setFocus();
        throw EValidationViolation(QStringLiteral("Die Lieferart \"%1\" gibt es nicht.").arg(edLieferart->text().trimmed()));
    }
}
