#pragma once
// The on-screen numeric keypad of numeric, date and time edits and of edits taking digits only.
// Numeric edits keep the caret among their digits while they re-insert their thousand
// separators; date edits are typed over character by character.

#include "base/dialogs/FKeyboardBaseD.h"

class TCustomNumericEdit;
class TCustomDateEdit;

class TfmKeyboardNumericD : public TfmKeyboardBaseD {
    Q_OBJECT
public:
    explicit TfmKeyboardNumericD(QWidget* owner = nullptr);

    // One key by the first character of its caption ('E' "Entf", 'X' "Esc", '\r' "Enter").
    void PressKey(QChar key);

protected:
    void KeyClicked(QPushButton* key) override;
    void FormShow() override;

private:
    void NumericKey(TCustomNumericEdit* edit, QChar key);
    void DateKey(TCustomDateEdit* edit, QChar key);
};
