#pragma once
// "E-Mail Adressen ersetzen oder löschen": the address typed into "Suchen:" shows its places in
// the in-house customer administration (customers' addresses and their contact persons);
// "Ersetzen" puts the address of "Ersetzen:" in its place, "Löschen" removes it, and "Löschen u.
// Ansp. auf gelöscht setzen" also marks the contact persons concerned deleted. Each change asks
// first and reads the client again afterwards.

#include "app/services/EMailReplace.h"

#include "base/forms/FBaseDetail.h"

class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfmEMailReplace : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEMailReplace(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;

    // Reads the client's addresses again under the wait window, then the list and the buttons.
    void Laden();
    // Lists the places of the address in edEMail.
    void ListeAktualisieren();
    // "Löschen" needs a place found, "Ersetzen" also a new address.
    void KnoepfeAktualisieren();
    void nbErsetzenClick();
    void nbLoeschenClick(bool ansprechpartnerGeloescht);

    QLineEdit* edEMail = nullptr;
    QListWidget* lvTreffer = nullptr;
    QLineEdit* edNeu = nullptr;
    QPushButton* nbErsetzen = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbLoeschenGeloescht = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miErsetzen = nullptr;
    QAction* miAbbrechen = nullptr;

    TEMailReplace& Engine() { return fEngine; }

private:
    // Asks, replaces alt by neu (empty: deletes) and reads the client again, also after an error.
    bool ersetzen(const QString& alt, const QString& neu, bool ansprechpartnerGeloescht);
    // While the dialog sets a field itself, the field's change handler stays out.
    int fAntirekurs = 0;
    TEMailReplace fEngine;
};

namespace FEMailReplace {
// Opens the window modally over the open client.
void Anzeigen();
} // namespace FEMailReplace
