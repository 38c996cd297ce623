#pragma once
// The window in which the user checks the VAT ids of all customers and vendors at once, looks at
// the service's answers beside the addresses kept here and takes the returned names over; the
// EU sales list opens it with its own ids and goes on only when the user confirms.

#include "app/vat/UIDBatchCheck.h"
#include "base/forms/FBase.h"

#include <functional>
#include <memory>

class QCheckBox;
class TFormular;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;
class TSpeedEdit;

class TfmUIDNRBatchCheck : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUIDNRBatchCheck(QWidget* owner = nullptr);
    ~TfmUIDNRBatchCheck() override;

    // Shows the window modally with a prepared manager (which it then owns), the check running
    // at once; true when the user went on.
    static bool ShowWithExtMgr(std::unique_ptr<TUIDNrBatchCheckMgr> mgr);
    TUIDNrBatchCheckMgr& Mgr() { return *FMgr; }

    // The run of the window's settings; stays open.
    void Pruefen(bool offline);
    void FirmennamenUebertragen();
    // The batch print of the rows as shown with the chosen form of list 110.
    void Drucken();
    void Sortieren(int spalte);
    // The item of a tree row.
    TUIDNrBatchCheckItm* Item(QTreeWidgetItem* node) const;

    QCheckBox *cbLieferanten, *cbKunden, *cbKeineInlaender, *cbNurNation, *cbLeereUIDNummern, *cbFirmenbuchAbfrage,
        *cbNichtOnlineTage;
    QRadioButton *rbAlle, *rbAktJahr, *rbVorjahr, *rbVorVorjahr;
    QLineEdit* edNation;
    QLabel* lbNationName;
    QSpinBox* ebNichtOnlineTage;
    QTreeWidget* vtvData;
    TSpeedEdit* edDruckformular;
    QLineEdit* edDruckformularBez;
    QPushButton *nbUebertragen, *nbDrucken, *nbOffline, *nbStart, *nbSchliessen;
    int SortSpalte = 0;
    bool SortAbsteigend = true;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Einblenden();
    void BaumFuellen();
    void ZeileMalen(QTreeWidgetItem* node);
    void NationAnzeigen();
    std::unique_ptr<TFormular> Formular() const;
    void FormularAnzeigen();
    // The form browse of list 110 behind the print-form field.
    void FormularWaehlen();
    void ProfilLesen();
    void ProfilSchreiben();
    std::unique_ptr<TUIDNrBatchCheckMgr> FMgr;
    bool FAutoStart = false;
    bool FGezeigt = false;
    // The form picked in the browse (any language) while its code stands in the field.
    int32_t fGewaehltID = 0, fGewaehltCode = 0;
};

// The note shown each time the batch window opens.
class TfmUIDNrBatchCheckMsg : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUIDNrBatchCheckMsg(QWidget* owner = nullptr);
    QPushButton* nbOK;
};

// Opens the stored address in change mode; true when it was saved. The address windows fill it.
std::function<bool(int32_t adresseID, QWidget* owner)>& UIDBatchAdresseZeigenHook();

// The menu's "Alle UID-Nummern prüfen..." and the window of the EU sales list's check.
void UIDBatchCheckFensterInstallieren();
