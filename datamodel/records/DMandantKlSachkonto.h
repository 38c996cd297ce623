#pragma once
// The G/L account: it owns one account row that it creates on insert, guards its VAT settings,
// keeps the accounts that must stay tax-free from being made taxable, recomputes opening
// balances when its kind changes and takes its cost-accounting assignments with it.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class TKonto;

class TSachkonto : public TBaseSachkonto {
    QK_OBJECT(TSachkonto, TBaseSachkonto, TRecordClassInfo)
public:
    ~TSachkonto() override;

    // The account row through the process-wide account cache.
    TKonto* LKontoWoPB();
    // The cost-accounting assignments sum to exactly 100 (none: false).
    bool LIstKore100();
    // Fixed-asset accounts begin with a digit the client settings name.
    bool IstAnlagegutSachkonto();
    static bool IstAnlagegutSachkontoKtonr(const QString& Ktonr);
    // Collective account of personal accounts: 0 none, 1 of customers, 2 of vendors; named by a
    // year balance (the first form) or by an area (the second form).
    int32_t LIntIstPersSammelkonto();
    bool LIstPersSammelkonto() { return LIntIstPersSammelkonto() != 0; }
    int32_t LIntIstPersSammelkonto2();
    bool LIstPersSammelkonto2() { return LIntIstPersSammelkonto2() != 0; }
    // Recomputes every year's opening balance after the kind changed.
    void DoRecalcEB();

    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    bool BeforeRemove() override;
    void BeforeChange() override;
    void DBStateNotify(int16_t status) override;
    void CleanUp() override;

private:
    std::unique_ptr<TBaseSachkonto> OldOne;
    bool recalcEB = false;
    bool txtChanged = false;
};

// Whether the program runs as the accounting, respectively as the merchandise management.
extern bool IstFIBU;
extern bool IstVOZI;

// Turns one year's opening balance of an account automatic (the year-balance class installs it);
// without it a changed kind cannot be recomputed and the update is refused.
extern std::function<void(int32_t bjID, int32_t kontoID, bool autoEB, bool setEbZero)> SachkontoSaldoJahrMakeAutomatic;
