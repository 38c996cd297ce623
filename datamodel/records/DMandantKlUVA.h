#pragma once
// The lines of a country's periodic VAT return (input or output tax) to which postings, VAT
// collective accounts and the delivery-type rules point.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class TNation;

class TUVADetail : public TBaseUVADetail {
    QK_OBJECT(TUVADetail, TBaseUVADetail, TRecordClassInfo)
public:
    // The short letters of a tax kind ("VE" for svErwerb ...); empty outside the known kinds.
    static QString SteuerArtShort(TSteuerkontoart art);

    // Whether the line counts for the chamber levy at datum: Austrian input-tax lines 15 and 17
    // only from 2004 on.
    bool KammerumlageDatum(TDateTime datum) const;
    // Tax-free and non-taxable kinds count as other taxable turnover.
    bool LIstSonstigeSteuerbare() const;
    // The tax kind's short letters followed by the line number ("VE21"); only the number
    // without a tax kind.
    QString LSteuerArtShortUndCode() const;
    QString IdText() override;

    // Stores the country and copies its code; none clears both.
    void SNation(TBaseNation* value);
    TNation* LNationRec();
};
