#pragma once
// Bank connections and VAT ids of addresses: the normalised account number, the printed forms
// of a connection, the check that it lies in its bank's country, and the VAT id for a country.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlFAJahr.h"

#include <QtCore/QString>

#include <memory>

class TAdresseBank : public TBaseAdresseBank {
    QK_OBJECT(TAdresseBank, TBaseAdresseBank, TRecordClassInfo)
public:
    void BeforeChange() override;
    void ValidateEx() override;
    QString IdText() override;

    // 1 ACH, 2 wire transfer, 3 cheque, else 0 (from the US payment kind in BIK_Code).
    int32_t ACHMode() const;
    QString LIBANGruppiert() const;
    QString Bankverbindung_Druck();
    QString Beschreibung();
};

class TAdresseUIDNR : public TBaseAdresseUIDNR {
    QK_OBJECT(TAdresseUIDNR, TBaseAdresseUIDNR, TRecordClassInfo)
public:
    QString IdText() override;
    void CleanUp() override;

    // The newest check of this VAT id made through the Austrian tax office; none when there is
    // none. The result belongs to this record.
    THausfinUIDCheck* LLetzterUIDCheck();

    // The VAT id to use for a country: the address's own VAT id uidnr, else one of the
    // customer's, the vendor's or the address's VAT ids with the same country prefix; none
    // when there is none. The caller owns the result.
    static std::unique_ptr<TAdresseUIDNR> CreateUIDNRByNation(TBaseAdresse* adresse, TBaseKunde* kunde,
                                                             TBaseLieferant* lieferant, const QString& uidnr);

private:
    std::unique_ptr<THausfinUIDCheck> FLetzterUIDCheck;
};
