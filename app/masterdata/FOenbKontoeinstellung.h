#pragma once
// The national-bank reporting data of one account movement: service kind, partner nation and
// import or export, checked on OK against the movement's document date.

#include "app/masterdata/FBaseStamm.h"

class QRadioButton;
class TKontoBewegung;
class TMkEdit;

class TfmOenbKontoeinstellung : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmOenbKontoeinstellung(QWidget* owner = nullptr);

    // Edits a copy of the movement re-read from the file and writes it back in a transaction
    // when the dialog ends with OK. Answers whether it did.
    static bool Edit(TKontoBewegung* bewegung);

    // The movement shown and changed (not owned); the booking dialog sets it itself.
    void SetKontoBewegung(TKontoBewegung* bewegung) { fKontoBewegung = bewegung; }
    TKontoBewegung* KontoBewegung() const { return fKontoBewegung; }

    void Load() override;
    void Save() override;
    void Validate() override;
    void DoOk() override;
    void nbOhneMeldungClick();

    TStammVerweis* edLeistungsart = nullptr;
    TStammVerweis* edNation = nullptr;
    TMkEdit* edKonto = nullptr;
    QRadioButton* rbExport = nullptr;
    QRadioButton* rbImport = nullptr;
    QPushButton* nbOhneMeldung = nullptr;

private:
    TKontoBewegung* fKontoBewegung = nullptr;
    int noValidate = 0;
};
