#pragma once
// The house-bank dialog "Hausbank": one bank account of the client with its bank (by sort
// code, BIC or code), IBAN, account currency, the ledger account of transfers and the SEPA
// creditor id; and the bank key builder every bank-connection editor shares.

#include "app/masterdata/FBaseStamm.h"

#include <functional>

class QFormLayout;
class QLabel;
class QRadioButton;
class QTabWidget;
class TBaseBank;
class TMkCheckBox;
class TMkEdit;
class TMkMemo;
class TMkNumericEdit;

class TfmHausbankD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmHausbankD(QWidget* owner = nullptr);

    // The key of the bank typed in a bank field: by sort code (kind 0), BIC (1) or code; the
    // chosen bank's own branch while its code is typed again, else the first branch with it.
    static void BankverbindungGetKey(int kontoverbindung, const QString& nationCode, TBaseBank* aktuelle, const QString& text,
                                     int8_t& keyNo, TKeyBuffer& key);
    // The three kinds of a bank connection (sort code, BIC, code) as radio buttons in a row of f;
    // a click hands its kind on.
    static void BankverbindungKnoepfe(QWidget* parent, QFormLayout* f, const QString& blzCaption, QRadioButton*& rbBlz,
                                      QRadioButton*& rbBIC, QRadioButton*& rbCode, const std::function<void(int)>& klick);
    // The label's text and colour for an IBAN (hidden for an empty one).
    static void SetIBANValidationLabel(QLabel* label, const QString& iban);

    void rbClick(int kontoverbindung);

    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edMatchcode = nullptr, *edBankkonto = nullptr, *edIBAN = nullptr, *edSEPA = nullptr;
    TMkEdit* edSpesenKonto = nullptr;
    TStammVerweis *edNation = nullptr, *edBank = nullptr, *edKontoWaehrung = nullptr, *edSachkonto = nullptr;
    TStammVerweis *edSpesenWaehrung = nullptr, *edScheckkonto = nullptr, *edEinziehkonto = nullptr;
    TMkCheckBox* cbMehrwaehrung = nullptr;
    TMkMemo* meZessionstext = nullptr;
    QTabWidget* pcSeiten = nullptr;
    QWidget *pgAllgemein = nullptr, *pgBuchungstexte = nullptr;
    TMkEdit *edAutomUebText = nullptr, *edAutomEinzText = nullptr;
    QWidget* pgBankautomatik = nullptr;
    QRadioButton *rbFilterDatum = nullptr, *rbFilterBeleg = nullptr, *rbFilterDatei = nullptr;
    TMkCheckBox *cbZESplit = nullptr, *cbMitBelegarchiv = nullptr, *cbZEBankverb = nullptr, *cbZECAMT = nullptr,
                *cbRueckueberweisung = nullptr;
    QRadioButton *rbBlz = nullptr, *rbBIC = nullptr, *rbCode = nullptr;
    QLabel *lbIBANValid = nullptr, *edIBANGruppiert = nullptr;
    TMkCheckBox* cbVorschlag = nullptr;

private:
    int kontoverbindung() const;
    void ibanAnzeigen();
    // What the house bank's country allows: account and charges currency, multi-currency.
    void nationEinrichten();
    void mehrwaehrungKlick();
    void filterEinrichten();
    QList<TStammVerweis*> verweise() const;
};
