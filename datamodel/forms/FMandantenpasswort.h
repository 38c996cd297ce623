#pragma once
// The question for a client's password, asked when a user who is no administrator opens a client
// that has one.

#include "base/forms/FBase.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

class TfmMandantenpasswort : public TFormBase {
    Q_OBJECT
public:
    explicit TfmMandantenpasswort(QWidget* owner = nullptr);
    // The client's password the entry is compared with (letters without their case).
    void SetMandantPasswort(const QString& value) { fMandantPasswort = value; }

    // OK: the right password ends with OK, a wrong one closes the dialog (cancel).
    void OkClick();
    void AbbruchClick();

    QGroupBox* gbPasswort;
    QLabel* lbPasswort;
    QLineEdit* edPasswort;
    QPushButton* btOk;
    QMenu* pmPasswort;
    QAction* miOk;
    QAction* miOkEnter;
    QAction* miAbbruch;

private:
    QString fMandantPasswort;
};

// Shows the dialog modally, centred on the main form; true only for the client's password.
bool MandantenpasswortAbfragen(const QString& mandantPasswort);
