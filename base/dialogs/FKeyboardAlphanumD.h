#pragma once
// The on-screen keyboard of text edits (German layout), with a shift toggle and a switch to the
// symbols keyboard and back.

#include "base/dialogs/FKeyboardBaseD.h"

class TfmKeyboardSpecialD;

class TfmKeyboardAlphanumD : public TfmKeyboardBaseD {
    Q_OBJECT
public:
    explicit TfmKeyboardAlphanumD(QWidget* owner = nullptr);

    // Esc and Enter as their keys do (the symbols keyboard runs them for its own keys).
    void DoEsc();
    void DoEnter();
    bool ShiftDown() const { return fShift; }
    TfmKeyboardSpecialD* KbdSpecialD() const { return FKbdSpecialD; }

    bool FFindNextCtrl = true;

protected:
    void KeyClicked(QPushButton* key) override;
    void FormShow() override;

private:
    void SetShift(bool down);
    void ShowSpecial();

    TfmKeyboardSpecialD* FKbdSpecialD = nullptr;
    QPushButton* fShift1 = nullptr;
    QPushButton* fShift2 = nullptr;
    QPushButton* fComma = nullptr;
    QPushButton* fPoint = nullptr;
    QPushButton* fMinus = nullptr;
    bool fShift = false;
};
