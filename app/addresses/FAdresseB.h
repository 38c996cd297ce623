#pragma once
// The address list "Adressen" of every address whatever its roles, and the customer list
// "Kunden" of the customer records with their addresses; both open the address dialog.

#include "datamodel/forms/FBGeloeschtB.h"

class TfmAdresseB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmAdresseB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    // An address another user removed meanwhile goes from the list without an error.
    void Delete() override;
};

class TfmKundeB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmKundeB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    TRecord* GetAlignDataRec() override;

    void miOPBearbeitenClick();
    // "&Wortsuche": the account search over the customers, started with the find text; the list
    // goes to the customer chosen, in account-number order.
    void miWortsucheClick();
    QAction *miOPBearbeiten = nullptr, *miWortsuche = nullptr;
};
