#pragma once
// Opening balances of the general-ledger accounts: the browse of the balance-sheet accounts with
// their opening balances, the dialog of one account and fiscal year (one line per currency and
// the account the balance is carried to next year), and the switch of a whole year, or of all
// years, between automatic and hand-kept opening balances.

#include "base/controls/FCustDetail.h"
#include "datamodel/forms/FBGeloeschtB.h"

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TMkEdit;
class TNumericEdit;
class TSachkonto;
class TSaldoJahr;

// Modes of the switch: 0 hand-kept with the values set to 0,00; 1 automatic; 2 hand-kept keeping
// the values.
enum TEBModus { ebHaendischNull = 0, ebAutomatisch = 1, ebHaendischMitWerten = 2 };

class TfmEBD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmEBD(QWidget* owner = nullptr);
    ~TfmEBD() override;

    TSachkonto* Sachkonto() const;
    int32_t Buchungsjahr() const { return fBuchungsjahr; }
    // Saves the shown rows and shows those of the year.
    void SetBuchungsjahr(int32_t id);

    void Load() override;
    void Validate() override { }
    void Save() override;

    // The rows of the shown account and year; the first is the home-currency row.
    const std::vector<std::unique_ptr<TSaldoJahr>>& SaldoListe() const { return fSaldoListe; }

    TMkEdit* edKtonr = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkEdit* edMatchcode = nullptr;
    QComboBox* edBuchungsjahr = nullptr;
    QLabel* lbATS = nullptr;
    QLabel* lbEUR = nullptr;
    TNumericEdit* edATS[10] = {};
    TNumericEdit* edEUR[10] = {};
    TNumericEdit* edFremd[10] = {};
    QLabel* lbWEH[10] = {};
    TNumericEdit* edATS_Summe = nullptr;
    TNumericEdit* edEUR_Summe = nullptr;
    QRadioButton* rbEBAutomatisch = nullptr;
    QRadioButton* rbEBHaendisch = nullptr;
    TMkEdit* edEBWEh = nullptr;
    QLabel* edEBWEHBez = nullptr;
    QPushButton* nbAddWeh = nullptr;
    TMkEdit* edSachEB = nullptr;
    QLabel* lbSachEB = nullptr;

private:
    void zeilenLaden();
    void zeilenAnzeigen();
    void zeilenFreigeben();
    void summen();
    void speichern();
    void edEBChange(int zeile, int spalte);
    void rbAutoClick();
    void nbAddWehClick();
    void edSachEBExit();
    // F4 on the carry-forward account: the ledger accounts that take a hand-kept opening balance.
    void edSachEBSelect();
    bool haendischErlaubt() const;
    int32_t kontoID() const;

    int32_t fBuchungsjahr = 0;
    std::vector<std::unique_ptr<TSaldoJahr>> fSaldoListe;
    int32_t fSachEBKonto = 0;
    bool fAntiRekurs = false;
};

class TfmEBB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmEBB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmEBD>(); }

    // Switches the opening balances of every GL account that may carry a hand-kept one, in
    // the year bjID (0: every year).
    static void EBAutomaticAendern(int32_t bjID, TEBModus modus);

    QAction* miAutomatisch = nullptr;
    QAction* miHaendischMitWerten = nullptr;
    QAction* miHaendisch = nullptr;

private:
    void miUmsetzenClick(TEBModus modus);
    void lvDataGetText(QObject* sender, void* instance, int col, QString& text);
};

// Registers the after-transaction task "EBAUTOMATIC" (year id, mode) and the main menu's entry.
void EBInstallieren();
