#pragma once
// The shortcut dialog ("Tastenkombination"): the user types the key combination a menu entry is
// to answer to. The value is a Windows shortcut value (virtual key in the low byte, Shift 0x2000,
// Ctrl 0x4000, Alt 0x8000), as the user's shortcut list keeps it.

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPoint>
#include <QtCore/QString>
#include <QtWidgets/QLineEdit>

class QLabel;
class QPushButton;

// The hot-key field: shows the combination typed last. A key without modifier, with Shift alone
// or with Alt alone gets Ctrl instead; Backspace clears it. Tab, Enter, Esc and F12 without
// modifiers stay the dialog's keys.
class THotKeyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit THotKeyEdit(QWidget* parent = nullptr);
    int ShortCut() const { return fShortCut; }
    void SetShortCut(int shortCut);
    // The combination the field makes of a key typed with these modifiers; 0 for a key it leaves
    // to the dialog or cannot keep.
    static int Kombination(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int fShortCut = 0;
};

class TfmTastenkombinationD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmTastenkombinationD(QWidget* owner = nullptr);
    bool RememberPosSize() override { return false; }

    void Load() override;
    void Save() override;

    // What the shortcut is for ("Menü: " and the entry's caption in quotes) and the shortcut.
    QString fFuer;
    int fTastenkomb = 0;

    QLabel* lbTastenkombination = nullptr;
    THotKeyEdit* hkTastenkombination = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;
};

namespace FTastenkombinationD {
// Shows the dialog at the point, preset with the shortcut; true and the new shortcut on OK.
bool Waehlen(const QString& fuer, int tastenkomb, const QPoint& punkt, int& neu);
} // namespace FTastenkombinationD
