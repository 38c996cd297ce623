#pragma once
// The internal maintenance dialog that moves a range of numbers to a new numbering scheme. OK
// shows the dry run's changes and writes them, after the user's Yes, in one transaction.

#include "app/balances/KontenNummernkreise.h"

#include "base/forms/FBaseDetail.h"

class QAction;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmKontenNummernkreiseAendern : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmKontenNummernkreiseAendern(QWidget* owner = nullptr);

    void DoLoad() override { }
    void DoSave() override;
    void DoOk() override;

    // The order the dialog's fields describe.
    Nummernkreise::TNummernkreisAuftrag Auftrag() const;

    QLineEdit* edVonKonto;
    QLineEdit* edBisKonto;
    QLineEdit* edPrefix;
    QLineEdit* edPostFix;
    QLineEdit* edAddition;
    QLineEdit* edLinksEntf;
    QLineEdit* edRechtsEntf;
    QLineEdit* edBelegarten;
    QRadioButton* rbKunde;
    QRadioButton* rbLieferant;
    QRadioButton* rbSachkonto;
    QRadioButton* rbAnlagegut;
    QRadioButton* rbBelegnummer;
    QRadioButton* rbOPNummer;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QPushButton* nbWexo;
    QAction* miOk;
    QAction* miCancel;

private:
    void wexo();
    void artGeaendert();
};

// Opens the dialog modally (the main window's internal menu).
void KontenNummernkreiseAendern();
