#pragma once
// The VAT rates of the nations and the tax offices themselves: two small code tables, each a
// list with its detail, the rate list limited to the nation of one own tax office when asked.

#include "app/masterdata/FNation.h"

#include <memory>

class TMkEdit;
class TMkNumericEdit;
class QComboBox;
class QPushButton;
class QRadioButton;
class TBasePostleitzahl;

class TfmMwstProzentD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmMwstProzentD(QWidget* owner = nullptr);

    TStammVerweis* edNation = nullptr;
    TMkNumericEdit* edCode = nullptr;
    TMkNumericEdit* edProzentsatz = nullptr;

private:
    void codeVorschlagen();
};

class TfmMwstProzentB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmMwstProzentB(QWidget* owner = nullptr);
    ~TfmMwstProzentB() override;
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmMwstProzentD>(); }
    // Only the rates of the office's nation; none shows every rate.
    void SetFuerHausfinanzamt(const TBaseHausfinanzamt* hf);
    bool Zeigen(TBaseMwstProzent* p) const;

private:
    std::unique_ptr<TBaseHausfinanzamt> fFuerHausfinanzamt;
};

class TfmFinanzamtD : public TFormBaseGeloeschtD {
    Q_OBJECT
public:
    explicit TfmFinanzamtD(QWidget* owner = nullptr);

    TStammVerweis* edNation = nullptr;
    TMkEdit *edFANummer = nullptr, *edFANummerNeu = nullptr, *edBezeichnung = nullptr, *edName1 = nullptr, *edName2 = nullptr,
            *edName3 = nullptr, *edStrasse = nullptr, *edPlz = nullptr, *edOrt = nullptr, *edTelefon = nullptr, *edFax = nullptr,
            *edEMail = nullptr, *edKontaktperson = nullptr;
    QPushButton* nbWaehlen = nullptr;
    // The office's bank, named by sort code, BIC or code, and its account as number, IBAN or bank code.
    QRadioButton *rbBlz = nullptr, *rbBIC = nullptr, *rbCode = nullptr;
    TStammVerweis* edBank = nullptr;
    QComboBox* cbEingabeart = nullptr;
    TMkEdit* edBankkonto = nullptr;

private:
    void kontoverbindungGewaehlt(int kv);
    void plzVerlassen();
    void plzUebernehmen(const TBasePostleitzahl& p);
    bool fLaden = false;
};

class TfmFinanzamtB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmFinanzamtB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmFinanzamtD>(); }
    bool FindIsSegmented() override { return true; }
    // Only the offices of the nation; 0 shows every office.
    void SetFuerNation(int32_t nationID) { fFuerNation = nationID; }

private:
    int32_t fFuerNation = 0;
};

// The nation a new record of the VAT tables starts with: that of the company's own tax office
// (when asked), else the client's home nation.
std::unique_ptr<TRecord> VorschlagNation(bool amtZuerst);

// The lists from the main menu and as look-ups of their tables; once per process.
void FinanzamtFensterInstallieren();
