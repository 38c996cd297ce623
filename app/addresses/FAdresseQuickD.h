#pragma once
// The quick address "Kunde Quick" / "Lieferant Quick": a customer or vendor with its address,
// payment terms, one bank connection (IBAN checked) and one VAT id created in one small dialog
// and in one transaction; it answers the new account number.

#include "app/masterdata/FBaseStamm.h"

class QFormLayout;
class QLabel;
class TAdresse;
class QLineEdit;
class TMkEdit;

class TfmAdresseQuickD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmAdresseQuickD(QWidget* owner = nullptr);

    void SetFuer_Kunde(bool kunde);
    bool Fuer_Kunde() const { return fKunde; }
    // The account number of the customer or vendor created (after OK).
    QString Ktonr() const { return fKtonr; }

    void Validate() override;
    void Save() override;

    TMkDataSource* dsRolle = nullptr;
    TStammVerweis* edNation = nullptr;
    TMkEdit *edFirmenname1 = nullptr, *edMatchcode = nullptr, *edStrasse = nullptr, *edPlz = nullptr, *edOrt = nullptr,
            *edTelefon1 = nullptr, *edEMail = nullptr;
    // The payment terms of the dialog's side (one of the two below).
    TStammVerweis* edZahlungsbed = nullptr;
    TStammVerweis *edKUZahlungsbed = nullptr, *edLIZahlungsbed = nullptr;
    QLineEdit *edBankkonto = nullptr, *edBankBlz = nullptr, *edUIDNummer = nullptr;
    QLabel* edIBANGruppiert = nullptr;

private:
    TAdresse* GetAdresseRec();
    void ibanAnzeigen();
    void bankSchreiben(TRecord* rolle);
    void uidSchreiben(TRecord* rolle);

    bool fKunde = true;
    QString fKtonr;
    QFormLayout* fLayout = nullptr;
};

// The quick dialog for a customer or vendor: the new account number, empty when cancelled.
QString AdresseQuickAnlegen(bool kunde, QWidget* bei);
