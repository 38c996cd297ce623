#pragma once
// Bank connections of addresses: the normalised account number, the printed forms of a
// connection and the check that it lies in its bank's country.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TAdresseBank : public TBaseAdresseBank {
    QK_OBJECT(TAdresseBank, TBaseAdresseBank, TRecordClassInfo)
public:
    void AutoInit() override;
    void BeforeChange() override;
    void ValidateEx() override;
    QString IdText() override;

    // 1 ACH, 2 wire transfer, 3 cheque, else 0 (from the US payment kind in BIK_Code).
    int32_t ACHMode() const;
    QString LIBANGruppiert() const;
    QString Bankverbindung_Druck();
    QString Beschreibung();
};
