#pragma once
// The administration window that replaces or deletes an e-mail address wherever the in-house
// customer administration keeps it: the address typed shows its places, F12 replaces it by the
// new one (or deletes it when that is empty) after a question, and the list is read again.

#include "app/services/EMailReplace.h"

#include "base/forms/FBaseDetail.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TfmEMailReplace : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEMailReplace(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;

    // Lists the places of the address in edEMail.
    void ListeAktualisieren();
    void nbErsetzenClick();

    QLineEdit* edEMail = nullptr;
    QListWidget* lvTreffer = nullptr;
    QLineEdit* edNeu = nullptr;
    QCheckBox* cbGeloescht = nullptr;
    QPushButton* nbErsetzen = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction* miErsetzen = nullptr;
    QAction* miAbbrechen = nullptr;

    TEMailReplace& Engine() { return fEngine; }

private:
    TEMailReplace fEngine;
};

namespace FEMailReplace {
// Opens the window modally over the open client.
void Anzeigen();
} // namespace FEMailReplace
