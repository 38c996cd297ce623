#pragma once
// VAT areas (domestic, EU, third countries ...) that group G/L accounts and movements for the
// VAT return, and the collective VAT accounts that collect the tax of one combination of country,
// VAT area, VAT kind and tax kind. A collective VAT account must itself be tax-free and keep no
// open items; one for import VAT locks its G/L account against cash discounts.

#include "datamodel/layouts/DMandantBase.h"

class TDDEnum;

class TMwstBereich : public TBaseMwstBereich {
    QK_OBJECT(TMwstBereich, TBaseMwstBereich, TRecordClassInfo)
public:
    // A new area counts for the chamber levy.
    void Init() override;
};

class TMwstSammelkonto : public TBaseMwstSammelkonto {
    QK_OBJECT(TMwstSammelkonto, TBaseMwstSammelkonto, TRecordClassInfo)
public:
    void BeforeChange() override;

    // Enumeration values, none for -1; the setters store -1 for none.
    TDDEnum* LMwst_Art();
    void SMwst_Art(TDDEnum* value);
    TDDEnum* LSteuer_Art();
    void SSteuer_Art(TDDEnum* value);
    // The id and the country's code resp. the area's code; none clears both.
    void SNation(TBaseNation* value);
    void SMwst_Bereich(TBaseMwstBereich* value);
    void SSachkonto(TBaseSachkonto* value) { fSachkonto_ID = value ? value->fID : 0; }
    void SUVA_Detail(TBaseUVADetail* value) { fUVA_Detail_ID = value ? value->fID : 0; }
};
