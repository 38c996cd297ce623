#pragma once
// The first start of a new installation: its one administrator has no password yet, and the
// person who installed the program chooses it before anybody can log in.

#include "base/forms/FBaseDetail.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TfmErstesPasswortD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmErstesPasswortD(QWidget* owner = nullptr);
    void FormCloseQuery(bool& canClose) override;

    // Creates the administrator "ADMIN" without password when the installation has no user.
    static void ErstenBenutzerAnlegen();
    // The administrator whose password is still to be chosen, or 0.
    static int32_t BenutzerOhnePasswort();
    // Asks for the password when one is to be chosen; false when the user cancelled.
    static bool PasswortWaehlen();

    QLabel* lbHinweis = nullptr;
    QLineEdit* edPasswort = nullptr;
    QLineEdit* edWiederholung = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;
};
