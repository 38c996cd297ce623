#pragma once
// Starts one run of the correction of paid open items whose tax due on payment was not fully
// transferred, with the counter account, posting date, document type and options chosen here.

#include "app/masterdata/FBaseStamm.h"

class QCheckBox;
class QLineEdit;
class TKontoselector;
class TMkDateEditEx;
class TMkSpeedEdit;

class TfmVerreinnahmtKorrektur : public TFormWerkzeugD {
    Q_OBJECT
public:
    explicit TfmVerreinnahmtKorrektur(QWidget* owner = nullptr);
    ~TfmVerreinnahmtKorrektur() override;

    TMkDateEditEx* edAbDatum = nullptr;
    TMkSpeedEdit* edBelegart = nullptr;
    TMkSpeedEdit* edKonto = nullptr;
    QLineEdit* edKontoBez = nullptr;
    TKontoselector* ks = nullptr;
    QCheckBox* cbBJEnde = nullptr;
    QCheckBox* cbAnzahlungsrechnung = nullptr;
    QCheckBox* cbVereinnahmt = nullptr;
    QCheckBox* cbNurOPZusAufloesen = nullptr;

protected:
    void Ausfuehren() override;
};

// The main menu's "Vereinnahmt Korrektur": modal, for one run.
void VerreinnahmtKorrekturZeigen();
