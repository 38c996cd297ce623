#pragma once
// Profit centres and the first two additional cost-accounting dimensions: coded master records
// that many tables refer to. A profit centre drops its archive links, and without cost movements
// its empty cost month balances, before it is removed.

#include "datamodel/layouts/DMandantBase.h"

class TKoreBewegung;
class TWaelzenUmlegenNach;
class TWaelzenUmlegenVon;

class TProfitcenter : public TBaseProfitcenter {
    QK_OBJECT(TProfitcenter, TBaseProfitcenter, TRecordClassInfo)
public:
    bool BeforeRemove() override;
};

class TKoreZusatzfeld1 : public TBaseKoreZusatzfeld1 {
    QK_OBJECT(TKoreZusatzfeld1, TBaseKoreZusatzfeld1, TRecordClassInfo)
};

class TKoreZusatzfeld2 : public TBaseKoreZusatzfeld2 {
    QK_OBJECT(TKoreZusatzfeld2, TBaseKoreZusatzfeld2, TRecordClassInfo)
};
