#pragma once
// "Import Konfigurationen": the import definitions of the open client, standard and the user's
// own, with the run of the selected one ("&Importieren..."), the refresh of the standard
// definitions from the standard folder ("Std. aktualisieren") and the menu favourites.

#include "app/accountingreports/FDefinitionenB.h"

class QPushButton;
class QAction;

class TfmImportB : public TfmDefinitionenB {
    Q_OBJECT
public:
    explicit TfmImportB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    bool FindIsSegmented() override { return true; }
    // A favourite goes with its definition.
    void Delete() override;
    // Runs the selected definition, read again, as the user's run.
    void Importieren();
    void StdAktualisieren();

    QPushButton* nbImportieren = nullptr;
    QAction* miImportieren = nullptr;
};

namespace FImportB {
// The menu entry "&Extras" > "&Import" > "&Allgemein..." opens the browse; favourites of import
// definitions run; the standard-data browse runs its definitions.
void Installieren();
void Entfernen();
// The standard definitions of the standard import folder's "FBStdZIM", refreshed in the open
// client (at start, after a client update and on "Std. aktualisieren").
int StandardDefinitionenAktualisieren();
} // namespace FImportB
