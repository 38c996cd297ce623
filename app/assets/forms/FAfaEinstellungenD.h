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
class TMkSpeedEdit;

class TfmAfaEinstellungenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAfaEinstellungenD(QWidget* owner = nullptr);

    void Load() override;
    void Save() override;

    QRadioButton *rbGroschenNein = nullptr, *rbGroschenJa = nullptr, *rbKstNein = nullptr, *rbKstJa = nullptr;
    QLineEdit* edInventarNrFormat = nullptr;
    // The default accounts by number and the document type by code or short name, each looked
    // up in its list (F4, or a text that names none) with its description beside it.
    TMkSpeedEdit *edAbschreibungsKonto = nullptr, *edAbschreibungsKontoGWG = nullptr, *edDegrKonto = nullptr,
                 *edUnterjaehrigKonto = nullptr, *edBelegart = nullptr;
    QLabel *lbAbschreibungsKonto = nullptr, *lbAbschreibungsKontoGWG = nullptr, *lbDegrKonto = nullptr,
           *lbUnterjaehrigKonto = nullptr, *lbBelegart = nullptr;
    TMkNumericEdit *edLastInventarNr = nullptr, *edSteuerbeguenstigung = nullptr, *edErinnerungswert = nullptr;
    QCheckBox* cbZiffer[10] = {};
    TMkDateEdit *edStartDatum = nullptr, *edAbschlussDatum = nullptr;
    QLabel* lbErinnerungswert = nullptr;
    QCheckBox *cbGWGSofortAbgang = nullptr, *cbJahrRunden = nullptr, *cbErfassungAnzeigen = nullptr;
    QPushButton *nbOK = nullptr, *nbCancel = nullptr;

    // F4 in a date edit offers the fiscal years: the start date takes the chosen year's first
    // day, the closing date its last.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void jahrWaehlen(TMkDateEdit* edit);
    bool FErinnerungsCentAktiv = false;
    bool OrigJahrRunden = false;
};

// Opens the settings in change mode; true when they were saved.
bool AfaEinstellungenBearbeiten();
