#pragma once
// The client's fixed-asset settings: rounding, inventory numbers, cost accounting of assets, the
// tax relief rate, the account digits shown, the register's start and closing dates, the default
// accounts, the document type, the memo value and the low-value item rules. A changed yearly
// rounding recomputes every asset under the client's exclusive lock.

#include "base/forms/FBaseDetail.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMkDateEdit;
class TMkNumericEdit;

class TfmAfaEinstellungenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAfaEinstellungenD(QWidget* owner = nullptr);

    void Load() override;
    void Save() override;

    QRadioButton *rbGroschenNein = nullptr, *rbGroschenJa = nullptr, *rbKstNein = nullptr, *rbKstJa = nullptr;
    QLineEdit *edInventarNrFormat = nullptr, *edAbschreibungsKonto = nullptr, *edAbschreibungsKontoGWG = nullptr,
              *edDegrKonto = nullptr, *edUnterjaehrigKonto = nullptr, *edBelegart = nullptr;
    TMkNumericEdit *edLastInventarNr = nullptr, *edSteuerbeguenstigung = nullptr, *edErinnerungswert = nullptr;
    QCheckBox* cbZiffer[10] = {};
    TMkDateEdit *edStartDatum = nullptr, *edAbschlussDatum = nullptr;
    QLabel* lbErinnerungswert = nullptr;
    QCheckBox *cbGWGSofortAbgang = nullptr, *cbJahrRunden = nullptr, *cbErfassungAnzeigen = nullptr;
    QPushButton *nbOK = nullptr, *nbCancel = nullptr;

private:
    bool FErinnerungsCentAktiv = false;
    bool OrigJahrRunden = false;
};

// Opens the settings in change mode; true when they were saved.
bool AfaEinstellungenBearbeiten();
