#include "base/dialogs/FKeyboardAlphanumD.h"

#include "base/dialogs/FKeyboardSpecialD.h"

#include <QtWidgets/QPushButton>

TfmKeyboardAlphanumD::TfmKeyboardAlphanumD(QWidget* owner) : TfmKeyboardBaseD(owner)
{
    setObjectName(QStringLiteral("fmKeyboardAlphanumD"));
    const QStringList rows[] = {
        {"Q", "W", "E", "R", "T", "Z", "U", "I", "O", "P", "Ü"},
        {"A", "S", "D", "F", "G", "H", "J", "K", "L", "Ö", "Ä"},
        {"Y", "X", "C", "V", "B", "N", "M"},
    };
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            AddKey(rows[r][c], r, c + (r == 2 ? 1 : 0));
    AddKey(QStringLiteral("Entf"), 0, 11, 1, QStringLiteral("btEntf"));
    AddKey(QStringLiteral("←"), 1, 11, 1, QStringLiteral("btBackspace"));
    fShift1 = AddKey(QStringLiteral("⇧"), 2, 0, 1, QStringLiteral("btShift1"));
    fComma = AddKey(QStringLiteral(","), 2, 8, 1, QStringLiteral("btComma"));
    fPoint = AddKey(QStringLiteral("."), 2, 9, 1, QStringLiteral("btPoint"));
    fMinus = AddKey(QStringLiteral("-"), 2, 10, 1, QStringLiteral("btMinus"));
    fShift2 = AddKey(QStringLiteral("⇧"), 2, 11, 1, QStringLiteral("btShift2"));
    AddKey(QStringLiteral("123 ?!"), 3, 0, 2, QStringLiteral("bt123_1"));
    AddKey(QStringLiteral("Esc"), 3, 2, 1, QStringLiteral("btEsc"));
    AddKey(QStringLiteral(" "), 3, 3, 5, QStringLiteral("btSpace"));
    AddKey(QStringLiteral("123 ?!"), 3, 8, 2, QStringLiteral("bt123_2"));
    AddKey(QStringLiteral("Enter"), 3, 10, 2, QStringLiteral("btEnter"));
    for (QPushButton* s : {fShift1, fShift2})
        s->setCheckable(true);
}

void TfmKeyboardAlphanumD::FormShow()
{
    TfmKeyboardBaseD::FormShow();
    if (FCtrlForInput)
        FCtrlForInput->end(false);
}

void TfmKeyboardAlphanumD::SetShift(bool down)
{
    fShift = down;
    fShift1->setChecked(down);
    fShift2->setChecked(down);
    fComma->setText(down ? QStringLiteral(";") : QStringLiteral(","));
    fPoint->setText(down ? QStringLiteral(":") : QStringLiteral("."));
    fMinus->setText(down ? QStringLiteral("_") : QStringLiteral("-"));
}

void TfmKeyboardAlphanumD::DoEsc()
{
    if (FCtrlForInput)
        FCtrlForInput->setText(FOldText);
    FCtrlForInput = nullptr;
    SetModalResult(mrCancel);
}

void TfmKeyboardAlphanumD::DoEnter()
{
    if (FFindNextCtrl)
        FocusNext("FKeyboardAlphanumD");
    FCtrlForInput = nullptr;
    SetModalResult(mrOk);
}

void TfmKeyboardAlphanumD::ShowSpecial()
{
    if (!FKbdSpecialD)
        FKbdSpecialD = new TfmKeyboardSpecialD(this);
    FKbdSpecialD->FCtrlForInput = FCtrlForInput;
    FKbdSpecialD->FForm = this;
    FKbdSpecialD->FOldText = FOldText;
    FKbdSpecialD->move(pos());
    hide();
    FKbdSpecialD->ShowModal();
    if (FKbdSpecialD->BackToLetters() && ModalResult() == mrNone) {
        if (FCtrlForInput)
            FCtrlForInput->end(false);
        QWidget::show();
    }
}

void TfmKeyboardAlphanumD::KeyClicked(QPushButton* key)
{
    const QString name = key->objectName();
    if (name.startsWith(QStringLiteral("btShift")))
        return SetShift(key->isChecked());
    if (name == QStringLiteral("btEsc"))
        return DoEsc();
    if (name == QStringLiteral("btEnter"))
        return DoEnter();
    if (name.startsWith(QStringLiteral("bt123")))
        return ShowSpecial();
    if (EditingKey(key))
        return;
    const QString c = key->text();
    InsertText(fShift || !c.at(0).isLetter() ? c : c.toLower());
}
