/*
 * Asks for the certificate password and the test switch in a modal dialog that exists for a single
 * call. The form builds its controls in the constructor, and the free function reads them once OK
 * has closed it.
 */
#include "app/vat/forms/FElsterPasswort.h"

#include "app/vat/forms/UVADialogKnoepfe.h"
#include "base/forms/Application.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

TfmElsterPasswort::TfmElsterPasswort(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmElsterPasswort"));
    setWindowTitle(QStringLiteral("Elster Übermittlung"));
    auto* v = new QVBoxLayout(this);
    auto* zeile = new QHBoxLayout;
    auto* lb = new QLabel(QStringLiteral("PFX Passwort:"), this);
    edPasswort = new QLineEdit(this);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->setEchoMode(QLineEdit::Password);
    // Character code 42 is the asterisk, so typed characters show as "*" rather than the style's
    // own mask.
    edPasswort->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    lb->setBuddy(edPasswort);
    zeile->addWidget(lb);
    zeile->addWidget(edPasswort, 1);
    v->addLayout(zeile);
    cbTestuebermittlung = new QCheckBox(QStringLiteral("Testübermittlung"), this);
    cbTestuebermittlung->setObjectName(QStringLiteral("cbTestuebermittlung"));
    v->addWidget(cbTestuebermittlung);
    UVADialogKnoepfe(this, v, QStringLiteral("miOk"), QStringLiteral("&OK"), [] { }, nbOk, nbAbbrechen);
    nbOk->setText(QStringLiteral("&OK"));
}

bool ElsterPasswortAbfragen(QString& passwort, bool& test)
{
    TfmElsterPasswort dlg(Application().MainForm());
    // Any result but OK leaves both reference parameters as the caller passed them, so test the
    // return value before using them.
    if (dlg.ShowModal() != mrOk)
        return false;
    passwort = dlg.edPasswort->text();
    test = dlg.cbTestuebermittlung->isChecked();
    return true;
}
