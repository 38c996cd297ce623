#include "base/dialogs/FKeyboardNumericD.h"

#include "base/controls/CCtrls.h"

#include <QtWidgets/QPushButton>

TfmKeyboardNumericD::TfmKeyboardNumericD(QWidget* owner) : TfmKeyboardBaseD(owner)
{
    setObjectName(QStringLiteral("fmKeyboardNumericD"));
    AddKey(QStringLiteral("7"), 0, 0);
    AddKey(QStringLiteral("8"), 0, 1);
    AddKey(QStringLiteral("9"), 0, 2);
    AddKey(QStringLiteral("Entf"), 0, 3, 1, QStringLiteral("btEntf"));
    AddKey(QStringLiteral("4"), 1, 0);
    AddKey(QStringLiteral("5"), 1, 1);
    AddKey(QStringLiteral("6"), 1, 2);
    AddKey(QStringLiteral("1"), 2, 0);
    AddKey(QStringLiteral("2"), 2, 1);
    AddKey(QStringLiteral("3"), 2, 2);
    AddKey(QStringLiteral("0"), 3, 0);
    AddKey(QStringLiteral(","), 3, 1, 1, QStringLiteral("btComma"));
    AddKey(QStringLiteral("-"), 1, 3, 1, QStringLiteral("btMinus"));
    AddKey(QStringLiteral("Enter"), 2, 3, 1, QStringLiteral("btEnter"));
    AddKey(QStringLiteral("Esc"), 3, 3, 1, QStringLiteral("btEsc"));
    AddKey(QStringLiteral("."), 3, 2, 1, QStringLiteral("btPoint"));
}

void TfmKeyboardNumericD::FormShow()
{
    TfmKeyboardBaseD::FormShow();
    if (FCtrlForInput)
        FOldText = FCtrlForInput->text();
}

void TfmKeyboardNumericD::KeyClicked(QPushButton* key)
{
    const QString c = key->text();
    if (c == QStringLiteral("Entf"))
        PressKey(u'E');
    else if (c == QStringLiteral("Esc"))
        PressKey(u'X');
    else if (c == QStringLiteral("Enter"))
        PressKey(u'\r');
    else
        PressKey(c.at(0));
}

void TfmKeyboardNumericD::PressKey(QChar key)
{
    auto* over = qobject_cast<TCustomOverEdit*>(FCtrlForInput.data());
    if (key == u'\r') {
        if (over)
            FocusNext("FKeyboardNumericD");
        FCtrlForInput = nullptr;
        SetModalResult(mrOk);
        return;
    }
    if (key == u'X') {
        if (over)
            over->setText(FOldText);
        FCtrlForInput = nullptr;
        SetModalResult(mrCancel);
        return;
    }
    if (!over)
        return;
    auto* numeric = qobject_cast<TCustomNumericEdit*>(over);
    if (key == u'E') {
        if (numeric)
            numeric->SetAsExtended(0);
        else
            over->clear();
        over->selectAll();
        return;
    }
    if (numeric)
        NumericKey(numeric, key);
    else if (auto* date = qobject_cast<TCustomDateEdit*>(over))
        DateKey(date, key);
    else
        over->insert(QString(key));
}

void TfmKeyboardNumericD::NumericKey(TCustomNumericEdit* edit, QChar key)
{
    const QString zeros(edit->GetDecimalLen(), u'0');
    const int caret = edit->cursorPosition();
    QString t = edit->text();
    if (key == u',' || key == u'.') {
        if (caret > 0) {
            if (!t.startsWith(QStringLiteral("-0")))
                edit->setCursorPosition(caret + 1);
            else {
                edit->setText(QStringLiteral("-0,") + zeros);
                edit->setCursorPosition(3);
            }
        } else {
            edit->SetAsExtended(0);
            edit->setCursorPosition(2);
        }
        return;
    }
    if (key == u'-') {
        if (caret > 0) {
            const long double v = edit->GetAsExtended();
            edit->SetAsExtended(v < 0 ? v : -v);
            edit->setCursorPosition(caret);
        } else {
            edit->setText(QStringLiteral("-0,") + zeros);
            edit->setCursorPosition(2);
        }
        return;
    }
    if (!key.isDigit())
        return;
    edit->insert(QString(key));
    t = edit->text();
    const int after = edit->cursorPosition();
    const int digitPos = t.startsWith(QStringLiteral("-0")) && t.length() > 2 && t.at(2) != u','
                             ? after - 1
                             : after - int(t.count(u'.'));
    QString plain = t;
    plain.remove(u'.');
    plain.replace(u',', u'.');
    edit->SetAsExtended(plain.toDouble());
    edit->setCursorPosition(digitPos + int(edit->text().count(u'.')));
}

void TfmKeyboardNumericD::DateKey(TCustomDateEdit* edit, QChar key)
{
    const bool monthYear = edit->GetMonthYear();
    if (edit->hasSelectedText() && edit->selectedText().length() > 1) {
        const int from = edit->selectionStart();
        QString t = edit->text();
        t.replace(from, edit->selectedText().length(), edit->EmptyMask().mid(from, edit->selectedText().length()));
        edit->setText(t);
        edit->setCursorPosition(0);
    }
    int caret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    if (key == u',' || key == u'.') {
        if (caret == 2 || (!monthYear && caret == 5))
            ++caret;
        else if (caret == 1)
            caret = 3;
        else if (!monthYear && caret == 4)
            caret = 6;
        edit->setSelection(caret, 1);
        return;
    }
    QString t = edit->text();
    if (caret >= t.length())
        return;
    if (t.at(caret) == u'.')
        ++caret;
    t[caret] = key;
    edit->setText(t);
    ++caret;
    if (caret < t.length() && t.at(caret) == u'.')
        ++caret;
    edit->setSelection(caret, 1);
}
