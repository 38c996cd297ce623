#pragma once
// The password of the ELSTER certificate, asked before each transmission, with the switch for a
// test transmission.

#include "base/forms/FBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfmElsterPasswort : public TFormBase {
    Q_OBJECT
public:
    explicit TfmElsterPasswort(QWidget* owner = nullptr);

    QLineEdit* edPasswort = nullptr;
    QCheckBox* cbTestuebermittlung = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;
};

// Shows the dialog with an empty password; true for OK.
bool ElsterPasswortAbfragen(QString& passwort, bool& test);
