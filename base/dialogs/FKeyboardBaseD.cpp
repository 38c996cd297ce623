#include "base/dialogs/FKeyboardBaseD.h"

#include "base/controls/CCtrls.h"
#include "base/utils/Rtl.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QPushButton>

TfmKeyboardBaseD::TfmKeyboardBaseD(QWidget* owner) : TFormBase(owner)
{
    SetBorderStyle(bsNone);
    fGrid = new QGridLayout(this);
    fGrid->setContentsMargins(4, 4, 4, 4);
    fGrid->setSpacing(3);
}

QPushButton* TfmKeyboardBaseD::AddKey(const QString& caption, int row, int col, int span, const QString& name)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name.isEmpty() ? QStringLiteral("btKey") + caption : name);
    b->setMinimumSize(44 * span, 44);
    b->setAutoDefault(false);
    fGrid->addWidget(b, row, col, 1, span);
    fKeys << b;
    ConnectGuarded(b, &QPushButton::clicked, [this, b] { KeyClicked(b); });
    if (caption == QStringLiteral("Esc"))
        fEscKey = b;
    return b;
}

QPushButton* TfmKeyboardBaseD::KeyButton(const QString& caption) const
{
    for (QPushButton* b : fKeys)
        if (b->text() == caption)
            return b;
    return nullptr;
}

void TfmKeyboardBaseD::FormShow()
{
    TFormBase::FormShow();
    if (fEscKey)
        SetActiveControl(fEscKey);
}

void TfmKeyboardBaseD::InsertText(const QString& text)
{
    if (FCtrlForInput)
        FCtrlForInput->insert(text);
}

void TfmKeyboardBaseD::Backspace()
{
    if (!FCtrlForInput)
        return;
    QString t = FCtrlForInput->text();
    if (t.isEmpty())
        return;
    const int caret = FCtrlForInput->cursorPosition();
    t.chop(1);
    FCtrlForInput->setText(t);
    FCtrlForInput->setCursorPosition(std::max(0, caret - 1));
}

bool TfmKeyboardBaseD::EditingKey(QPushButton* key)
{
    if (!FCtrlForInput)
        return true;
    const QString name = key->objectName();
    if (name == QStringLiteral("btBackspace"))
        Backspace();
    else if (name == QStringLiteral("btEntf")) {
        FCtrlForInput->clear();
        FCtrlForInput->selectAll();
    } else if (name == QStringLiteral("btSpace"))
        InsertText(QStringLiteral(" "));
    else
        return false;
    return true;
}

QWidget* TfmKeyboardBaseD::NextControl(QWidget* form, QWidget* edit)
{
    return CCtrlsFindNextControl(edit, form, true, false);
}

void TfmKeyboardBaseD::FocusNext(const char* unit)
{
    if (FCtrlForInput) {
        Assert(!FForm.isNull(), QStringLiteral("Assertion fehlgeschlagen (%1)").arg(QLatin1String(unit)));
        QWidget* next = NextControl(FForm, FCtrlForInput);
        if (!next)
            next = FCtrlForInput;
        next->setFocus(Qt::TabFocusReason);
    }
    FCtrlForInput = nullptr;
}
