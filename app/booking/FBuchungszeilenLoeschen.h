#pragma once
// Removes the entered, not yet processed vouchers of one user in the current fiscal year by a
// range of line numbers, each voucher in its own transaction.

#include "base/forms/FBase.h"

#include <cstdint>

class QAction;
class QLineEdit;
class QPushButton;

class TfmBuchungszeilenLoeschen : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBuchungszeilenLoeschen(QWidget* owner = nullptr);

    int32_t Benutzer_ID() const { return FBenutzer_ID; }
    void SBenutzer_ID(int32_t value) { FBenutzer_ID = value; }

    // Asks, then removes; ends the window with OK once it ran.
    void nbLoeschenClick();

    void FormShow() override;

    // How many vouchers went and how many stayed because their removal failed.
    int Geloescht() const { return fGeloescht; }
    int NichtGeloescht() const { return fNichtGeloescht; }

    QLineEdit *edVonZeilenNr, *edBisZeilenNr, *edUser;
    QPushButton *nbLoeschen, *nbAbbrechen;
    QAction* miSchliessen;

private:
    int32_t FBenutzer_ID = 0;
    int fGeloescht = 0, fNichtGeloescht = 0;
};

namespace FBuchungszeilenLoeschen {
// Shows the window modally for a user (name shown in "Erfasst von:") from a line number on;
// answers whether the removal ran. The booking dialog calls it.
bool Ausfuehren(int32_t benutzerID, const QString& benutzerName, int32_t vonZeilenNr);
} // namespace FBuchungszeilenLoeschen
