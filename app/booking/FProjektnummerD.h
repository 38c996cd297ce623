#pragma once
// Picks the project of an account's open item: the number is looked up within the account, the
// name shown beside it; the choice is held by a hidden open item until OK.

#include "base/forms/FBase.h"

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class TBaseKonto;
class TBaseOPHeader;
class TMkSpeedEdit;

class TfmProjektnummer : public TFormBase {
    Q_OBJECT
public:
    explicit TfmProjektnummer(QWidget* owner = nullptr);
    ~TfmProjektnummer() override;

    // Keeps its own copy; null: no account.
    void SetKonto(TBaseKonto* konto);
    void SetSelectedProjekt(int32_t projektID);
    // The project of the hidden open item as stored at OK (0: none).
    int32_t GetSelectedProjekt() const;

    void FormShow() override;
    // Takes the typed number; false when it names no project.
    bool ProjektNachschlagen();
    void nbOKClick();

    // The number typed, or chosen (F4) in the list of the account's projects.
    TMkSpeedEdit* edProjektNummer;
    QLabel* lbProjektName;
    QPushButton *nbOK, *nbAbbruch;
    QAction *miOK, *miAbbruch;

private:
    void Anzeigen();
    std::unique_ptr<TBaseKonto> fKonto;
    // The hidden data source and the choice edited in it until OK stores it.
    std::unique_ptr<TBaseOPHeader> fOP;
    int32_t fProjekt = 0;
    // The account of the project found last: the lookup's key without an account.
    int32_t fLetzterKontoID = 0;
};
