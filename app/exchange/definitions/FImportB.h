#pragma once
// "Import Konfigurationen": the import definitions of the open client, standard and the user's
// own, with the run of the selected one ("&Importieren..."), the refresh of the standard
// definitions from the standard folder ("Std. aktualisieren") and the menu favourites.

#include "base/controls/FCustBrowse.h"

class QPushButton;
class QAction;

class TfmImportB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmImportB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    bool FindIsSegmented() override { return true; }
    void FormAdjustButtons(QObject* sender) override;
    // A favourite goes with its definition.
    void Delete() override;
    void NotifyDetailInsert() override { SyncWithDetail(); }
    void NotifyDetailChange() override { SyncWithDetail(); }
    // Runs the selected definition, read again, as the user's run.
    void Importieren();
    void StdAktualisieren();

    QPushButton* nbImportieren = nullptr;
    QPushButton* nbStdAktualisieren = nullptr;
    QAction* miImportieren = nullptr;
    QAction* miFavoriten = nullptr;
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
