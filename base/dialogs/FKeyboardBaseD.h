#pragma once
// What the on-screen keyboards share: the edit they type into (its text and caret changed
// directly, no key events), the form it lies on, the text to restore on Esc, and the walk to the
// next control on Enter.

#include "base/forms/FBase.h"

#include <QtCore/QPointer>
#include <QtWidgets/QLineEdit>

class QGridLayout;
class QPushButton;

class TfmKeyboardBaseD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKeyboardBaseD(QWidget* owner = nullptr);

    QPointer<QLineEdit> FCtrlForInput;
    QPointer<QWidget> FForm;
    QString FOldText;

    // The key of that caption (the first when there are two); nil when there is none.
    QPushButton* KeyButton(const QString& caption) const;
    QList<QPushButton*> KeyButtons() const { return fKeys; }

    // The control after `edit` in the tab order of `form` that can take the focus, wrapping
    // round; nil when there is none besides the edit.
    static QWidget* NextControl(QWidget* form, QWidget* edit);

protected:
    // A key at (row, column) of the grid, spanning `span` columns; `name` is its object name.
    QPushButton* AddKey(const QString& caption, int row, int col, int span = 1, const QString& name = {});
    virtual void KeyClicked(QPushButton* key) = 0;
    // Inserts at the caret, replacing a selection.
    void InsertText(const QString& text);
    // The text loses its last character, the caret goes one position left.
    void Backspace();
    // Backspace, "Entf" (clears and selects) and the space bar; every key is taken while there
    // is no edit. Answers whether the key was taken.
    bool EditingKey(QPushButton* key);
    // Enter: the focus goes on (or back to the edit); then the edit is let go.
    void FocusNext(const char* unit);
    void FormShow() override;

    QGridLayout* fGrid = nullptr;
    QList<QPushButton*> fKeys;
    QPushButton* fEscKey = nullptr;
};
