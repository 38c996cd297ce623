#pragma once
// Banks of the client: their printed name and the search for the bank of a sort code or BIC,
// which the imports and the bank dialogs also use to pick the code of a bank to be created.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <memory>

class TBank : public TBaseBank {
    QK_OBJECT(TBank, TBaseBank, TRecordClassInfo)
public:
    QString IdText() override;
    QString GetBezeichnung() const;
    // Stores the country and copies its code; none clears both.
    void SNation(TBaseNation* value);
    // The postcode record of the bank's country code, postcode and place; none when all three
    // are empty or there is no such postcode. The writer copies the three fields.
    TBasePostleitzahl* LPostleitzahl();
    void SPostleitzahl(TBasePostleitzahl* value);
    // The bank connections of the bank in the order of their normalised account number; shares
    // the slot of the unordered relation.
    TBaseAdresseBank* LAdresse_Banken_BankkontoBereinigt_ID();

    // The code of the bank that matches, or the code to give a new bank (neuanlage true), or -1.
    // bankCode -1 searches any code; otherwise that code is preferred and, when nothing matches
    // and it is free, proposed for the new bank.
    static int32_t SucheBankCodeEx(TKontoverbindung kontoVerbindung, const QString& nation, const QString& blz,
                                   const QString& plz, const QString& ort, const QString& swiftCode,
                                   int32_t bankCode, bool& neuanlage);

private:
    std::unique_ptr<TBasePostleitzahl> FPostleitzahl;
};
