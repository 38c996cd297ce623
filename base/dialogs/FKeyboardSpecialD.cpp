/*
 * Lays out the symbol keys on a ten-column grid and turns a click into a modal result, an edit
 * operation or inserted text. KeyClicked tries the "ABC" keys first, then Esc and Enter, then
 * offers the key to EditingKey of the base, and inserts the caption of whatever that declines. The
 * form in FForm decides how Esc and Enter act: an alphanumeric keyboard handles them itself,
 * otherwise Esc puts FOldText back here.
 */
#include "base/dialogs/FKeyboardSpecialD.h"

#include "base/dialogs/FKeyboardAlphanumD.h"

#include <QtWidgets/QPushButton>

TfmKeyboardSpecialD::TfmKeyboardSpecialD(QWidget* owner) : TfmKeyboardBaseD(owner)
{
    setObjectName(QStringLiteral("fmKeyboardSpecialD"));
    const QStringList rows[] = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"},
        {"-", "/", ":", ";", "(", ")", "€", "&", "@", "\""},
        {",", ".", "?", "!", "'", "+", "*", "#", ">", "<"},
        {"%", "$", "_", "^"},
    };
    // The fourth row holds four symbols in columns 0 to 3, so the wide keys after it start at
    // column 4.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            AddKey(rows[r][c], r, c);
    AddKey(QStringLiteral("←"), 3, 4, 2, QStringLiteral("btBackspace"));
    AddKey(QStringLiteral("Entf"), 3, 6, 2, QStringLiteral("btEntf"));
    AddKey(QStringLiteral("Enter"), 3, 8, 2, QStringLiteral("btEnter"));
    AddKey(QStringLiteral("ABC"), 4, 0, 2, QStringLiteral("btABC1"));
    AddKey(QStringLiteral("Esc"), 4, 2, 1, QStringLiteral("btEsc"));
    AddKey(QStringLiteral(" "), 4, 3, 5, QStringLiteral("btSpace"));
    AddKey(QStringLiteral("ABC"), 4, 8, 2, QStringLiteral("btABC2"));
}

void TfmKeyboardSpecialD::FormShow()
{
    // Reset at each showing, so an "ABC" from an earlier one is not reported again.
    fBackToLetters = false;
    TfmKeyboardBaseD::FormShow();
}

void TfmKeyboardSpecialD::KeyClicked(QPushButton* key)
{
    const QString name = key->objectName();
    auto* alpha = qobject_cast<TfmKeyboardAlphanumD*>(FForm.data());
    if (name.startsWith(QStringLiteral("btABC"))) {
        fBackToLetters = true;
        SetModalResult(mrCancel);
        return;
    }
    if (name == QStringLiteral("btEsc") || name == QStringLiteral("btEnter")) {
        const bool esc = name == QStringLiteral("btEsc");
        if (alpha)
            esc ? alpha->DoEsc() : alpha->DoEnter();
        else if (esc && FCtrlForInput)
            FCtrlForInput->setText(FOldText);
        // Cleared only now because the Esc branch above still writes to the edit.
        FCtrlForInput = nullptr;
        SetModalResult(esc ? mrCancel : mrOk);
        return;
    }
    if (!EditingKey(key))
        InsertText(key->text().left(1));
}
