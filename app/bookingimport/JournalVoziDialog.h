#pragma once
// "Vozi Übernahme ": a booking file of the merchandise-management system imported in its format
// family "VOZI_Imp", the run's messages shown as they come, and the last run undone.

#include "app/bookingimport/BuchungsImportLauf.h"

#include "base/forms/FBase.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfmVoziUebernahme : public TFormBase {
public:
    explicit TfmVoziUebernahme(QWidget* owner = nullptr);

    QPlainTextEdit* edLog = nullptr;
    QLineEdit* edFileName = nullptr;
    QPushButton* nbSelectFile = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbConfig = nullptr;
    QPushButton* nbDelete = nullptr;
    QPushButton* nbCancel = nullptr;

    void FormShow() override;
    void nbOKClick();
    void nbSelectFileClick();
    void nbConfigClick();
    void nbDeleteClick();

    // The file and the vouchers of the last run of this dialog, for its undo.
    QString fileName;
    TBuchungsImportLauf letzterLauf;
};

namespace JournalVoziDialog {
// The main window's "DosVoZi-&Überleitung": the dialog, modal, centred on its owner.
void Zeigen(QWidget* owner);
// The value translations of the merchandise system's files: "IMPORT/DOSIMP/VOZI.INI" of the
// installation's base folder, found whatever the case of its names; empty when there is none.
QString VoziIni();
}
