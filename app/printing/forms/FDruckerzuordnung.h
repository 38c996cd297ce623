#pragma once
// The printer of a print form per user: the list "Drucker je Benutzer" of every user with the
// printer the form prints on for him, and the detail that changes one user's printer and trays.

#include "app/masterdata/FBaseStamm.h"
#include "app/printing/forms/DivDruckerMgr.h"

#include "datamodel/forms/FBGeloeschtB.h"

#include <cstdint>
#include <memory>

class QPushButton;
class TDruckerzuordnung;
class TMkEdit;
class TMkSpeedEdit;

namespace Druckerzuordnung {
// The assignment of the form for the user (0: all users); none when there is none.
std::unique_ptr<TDruckerzuordnung> Lesen(int32_t formularId, int32_t benutzerId);
// Stores the printer and trays (by name) of the form for the user; an empty printer removes the
// assignment.
void Schreiben(int32_t formularId, int32_t benutzerId, const QString& drucker, const QString& schacht1,
               const QString& schacht2);
} // namespace Druckerzuordnung

// The form the windows are opened for.
struct TFuerFormular {
    int32_t id = 0;
    int32_t code = 0;
    QString variante;
    // " für <code> <variant>", appended to the captions.
    QString Zusatz() const;
};

class TfmDruckerzuordnungD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmDruckerzuordnungD(QWidget* owner = nullptr);
    void SetFuerFormular(const TFuerFormular& f);

    TMkEdit *edAnmeldename = nullptr, *edName = nullptr;
    TMkSpeedEdit *edFormulardrucker1 = nullptr, *edFormularschacht11 = nullptr, *edFormularschacht12 = nullptr;
    QPushButton* nbFormulardrucker1Loeschen = nullptr;

private:
    void zuordnungLesen(bool neu);
    void zuordnungSchreiben();

    TFuerFormular fFuerFormular;
    TDivDruckerMgrList Fddm;
};

class TfmDruckerzuordnungB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmDruckerzuordnungB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmDruckerzuordnungD>(); }
    TFormBaseDetail* CreateDetail() override;
    void FormAdjustButtons(QObject* sender) override;
    void SetFuerFormular(const TFuerFormular& f);

private:
    TFuerFormular fFuerFormular;
};
