#pragma once
// The bank accounts of one address: account number with sort code, IBAN with BIC or a bank code;
// IBANs are checked and computed, the bank is found in the bank directory (or created there),
// the SEPA mandate of customers and the US routing data are kept.

#include "app/masterdata/FNation.h"

#include "base/controls/FCustBrowse.h"

class QComboBox;
class QGroupBox;
class QRadioButton;
class TMkDateEditEx;

class TfmAdresseBankD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmAdresseBankD(QWidget* owner = nullptr);

    void SetfuerAdresse(const TBaseAdresse* adresse);
    const TBaseAdresse* fuerAdresse() const { return fAdresse.get(); }
    void Save() override;
    void DoLoad() override;

    void NationGeaendert();
    void KontoverbindungGewaehlt(TKontoverbindung kv);
    void EingabeartGewaehlt();
    void edBankkontoEnter();
    void edBankkontoExit();
    void edBankExit();
    void nbIBANErrechnenClick();
    // The bank sort code an IBAN holds (Austria: 5 digits, Germany: 8), else empty.
    QString BlzAusIBAN() const;

    TStammVerweis* edNation = nullptr;
    TMkNumericEdit* edCode = nullptr;
    QRadioButton *rbBlz = nullptr, *rbBIC = nullptr, *rbCode = nullptr;
    TStammVerweis* edBank = nullptr;
    QComboBox* cbEingabeart = nullptr;
    TMkEdit* edBankkonto = nullptr;
    QLabel* lbIBANPruefung = nullptr;
    TMkEdit* edIBANGruppiert = nullptr;
    QPushButton* nbIBANErrechnen = nullptr;
    QLabel* lbClearing = nullptr;
    TMkEdit* edClearing = nullptr;
    QRadioButton *rbACH = nullptr, *rbWIRE = nullptr, *rbALL = nullptr;
    QLabel* lbBIK = nullptr;
    TMkEdit* edBIK = nullptr;
    QGroupBox* gbBankadresse = nullptr;
    QLabel* lbBankadresse = nullptr;
    QWidget* pnSEPA = nullptr;
    TMkDateEditEx* edMandatDatum = nullptr;
    TMkEdit* edMandatReferenz = nullptr;
    TMkCheckBox* cbAvisoDruck = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TBaseAdresseBank* Rec() const;
    TBaseNation* Nation() const;
    bool IstKunde() const;
    void Sichtbarkeit();
    void IBANAnzeigen();
    void IBANPruefungAnzeigen();
    void BankAnzeigen();
    // The first bank of the nation with that sort code and a BIC; none when there is none.
    std::unique_ptr<TRecord> BankZuBlz(const QString& blz) const;
    void nachInit(QObject*);
    void nachAnzeige(QObject*);
    void vorRestore(QObject*);

    std::unique_ptr<TBaseAdresse> fAdresse;
    QString fIBANGelesen;
    QString fBlzBeimEintritt;
    int fLaden = 0;
};

class TfmAdresseBankB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmAdresseBankB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmAdresseBankD>(); }
    TFormBaseDetail* CreateDetail() override;
    void SetfuerAdresse(const TBaseAdresse* adresse);
    using TFormCustomBrowse::ValidateDelete;
    void ValidateDelete(TRecord* record) override;
    void Delete() override;

private:
    std::unique_ptr<TBaseAdresse> fAdresse;
};

// The bank accounts of an address, as the address windows open them.
void AdresseBankenZeigen(const TBaseAdresse& adresse, QWidget* owner);
