#pragma once
// The common list window of the import and the export definitions: origin, code, name, kind and
// file of each definition, the run of the selected one (a button and its Alt key), the menu
// favourite of the selected one, and the refresh of the standard definitions.

#include "app/shell/ProgProfiles.h"
#include "base/controls/FCustBrowse.h"

#include <functional>

class QAction;
class QPushButton;

class TfmDefinitionenB : public TFormCustomBrowse {
    Q_OBJECT
public:
    void FormAdjustButtons(QObject* sender) override;
    // The definition's window closes without a modal result after a change or a copy, so the
    // list follows each save itself.
    void NotifyDetailInsert() override { SyncWithDetail(); }
    void NotifyDetailChange() override { SyncWithDetail(); }

    QPushButton* nbStdAktualisieren = nullptr;
    // "zu Favoriten hinzufügen" / "aus Favoriten löschen" for the selected definition.
    QAction* miFavoriten = nullptr;

protected:
    // What differs between the two lists.
    struct TArt {
        TRecordClass klasse;
        TFavoritenart favorit;
        // "Exportieren..." on the button (no mnemonic: the action carries the key), "&Exportieren..." on the action.
        QString lauf;
        Qt::Key taste;
        std::function<QString(TRecord*)> artText;
        std::function<bool(TRecord*)> standard;
        std::function<QString(TRecord*)> bezeichnung;
        std::function<int32_t(TRecord*)> id;
        std::function<void()> ausfuehren;
        std::function<void()> stdAktualisieren;
    };
    TfmDefinitionenB(QWidget* owner, const QString& name, const QString& titel, TArt art);

    QPushButton* fLauf = nullptr;
    QAction* fLaufAktion = nullptr;

private:
    TArt fArt;
};
