#pragma once
// The printers of one user per form group: for all clients in his program user, for the open
// client in his client user together with his location there. Opened from the user detail's
// "D&rucker..."; the program's start installs that and the user detail's printer editors.

#include "app/printing/forms/DivDruckerMgr.h"

#include "app/masterdata/FBenutzerRechte.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/Rtl.h"

#include <cstdint>
#include <functional>
#include <memory>

class QLineEdit;
class QLabel;
class QPushButton;
class QTabWidget;
class TMkEdit;
class TMkSpeedEdit;

class TfmPBenutzerD : public TFuerBenutzerD {
    Q_OBJECT
public:
    explicit TfmPBenutzerD(QWidget* owner = nullptr);
    void Load() override;
    void Validate() override;
    void Save() override;

    // One printer of a form group with its trays, its red "X" and its label.
    struct TDruckerZeile {
        QLabel* lbDrucker = nullptr;
        TMkSpeedEdit* edDrucker = nullptr;
        TMkSpeedEdit* edSchacht1 = nullptr;
        TMkSpeedEdit* edSchacht2 = nullptr;
        QPushButton* nbLoeschen = nullptr;
    };
    static constexpr int kGruppen = 5;

    QTabWidget* pcSeiten = nullptr;
    QWidget* tsAlleMandanten = nullptr;
    QWidget* tsMandant = nullptr;
    TDruckerZeile alle[kGruppen];
    TDruckerZeile mandant[kGruppen];
    TMkEdit* edStandort = nullptr;
    QLabel* lbStandortName = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbAbbrechen = nullptr;

private:
    void zeilenAnlegen(QWidget* seite, TDruckerZeile (&zeilen)[kGruppen], const QString& name);
    void standortAnzeigen();
    // F4, or a code that names none: the client's locations; the chosen one's code.
    void standortWaehlen();
    // The location of the typed code: 0 for none, -1 when no location has the code.
    int32_t standortId() const;

    TDivDruckerMgrList Fddm;
    bool fStandortWahl = false;
};

namespace BenutzerDrucker {
// The program or client user of a system user, which the record layer created with him.
template <class User>
std::unique_ptr<User> Lesen(int32_t sbenutzerId)
{
    auto u = std::make_unique<User>();
    u->GetPB()->SetStatusFilter({4, 9});
    u->SetKeySBenutzerID(sbenutzerId);
    u->GetPB()->Get(5);
    Assert(u->GetPB()->status() == 0);
    return u;
}
// The user detail's printer editors and its "D&rucker...".
void Installieren();
void Entfernen();
// The client's locations to choose from for a location field: opened at the field on its code,
// the chosen location's code into the field; false when none was chosen. The location windows
// install it.
std::function<bool(QLineEdit* feld)>& StandortWaehlen();
} // namespace BenutzerDrucker
