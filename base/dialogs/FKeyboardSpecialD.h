#pragma once
// The symbols keyboard, opened from the alphanumeric keyboard ("123 ?!") and left with "ABC".

#include "base/dialogs/FKeyboardBaseD.h"

class TfmKeyboardSpecialD : public TfmKeyboardBaseD {
    Q_OBJECT
public:
    explicit TfmKeyboardSpecialD(QWidget* owner = nullptr);
    // The key "ABC" closed it (the alphanumeric keyboard is shown again).
    bool BackToLetters() const { return fBackToLetters; }

protected:
    void KeyClicked(QPushButton* key) override;
    void FormShow() override;

private:
    bool fBackToLetters = false;
};
