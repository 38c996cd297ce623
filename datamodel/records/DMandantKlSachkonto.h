#pragma once
// The G/L account: it owns one account row that it creates on insert, guards its VAT settings,
// keeps the accounts that must stay tax-free from being made taxable, recomputes opening
// balances when its kind changes and takes its cost-accounting assignments with it.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <functional>
#include <memory>

class TKonto;
class TWaehrung;
class TbetragRec;
class TDDEnum;

class TSachkonto : public TBaseSachkonto {
    QK_OBJECT(TSachkonto, TBaseSachkonto, TRecordClassInfo)
public:
    ~TSachkonto() override;

    // The enumeration entries of the stored kinds; none for the stored -1, and none stores -1.
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TDDEnum* LMwst_Art();
    void SMwst_Art(TDDEnum* value);
    TDDEnum* LSummenbildung();
    void SSummenbildung(TDDEnum* value);
    TDDEnum* LWaehrung_Auto();
    void SWaehrung_Auto(TDDEnum* value);
    TDDEnum* LKostenrechnung();
    void SKostenrechnung(TDDEnum* value);
    TDDEnum* LKore_Eingabeart();
    void SKore_Eingabeart(TDDEnum* value);
    TDDEnum* LAfa_Art();
    void SAfa_Art(TDDEnum* value);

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

    // The account currency across the euro changeover: an EU currency switches to the client's
    // secondary currency now, or automatically with the client; any other currency never.
    bool LWaehrung_Auto_Umstellung();
    TWaehrung* LWaehrung();
    TWaehrung* LWaehrung_Alternativ();
    // A currency outside the euro zone never switches.
    void SWaehrung(TBaseWaehrung* value);
    // Stores the group account with its number; none clears both.
    void SKonzernSachkonto(TBaseKonzernSachkonto* value);
    TWaehrung* LWaehrung_Inland();
    TWaehrung* LWaehrung_Inland_Alternativ();
    // The balance limits in the account's primary and alternative currency, and in the client's
    // home and alternative currency.
    Currency LMinSaldo_Primaer();
    Currency LMinSaldo_Alternativ();
    Currency LMinSaldo_Inland();
    Currency LMinSaldo_Inland_Alternativ();
    Currency LMaxSaldo_Primaer();
    Currency LMaxSaldo_Alternativ();
    Currency LMaxSaldo_Inland();
    Currency LMaxSaldo_Inland_Alternativ();
    // A limit given in one or two currencies, split into book, euro and account-currency parts;
    // kurs returns the rate used.
    void SchreibeMinSaldo(TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1, Currency BetragZu2,
                          double& Kurs, bool Ankaufskurs);
    void SchreibeMaxSaldo(TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1, Currency BetragZu2,
                          double& Kurs, bool Ankaufskurs);
    // What the balance-limit check reports for the account's balance: empty within the limits
    // (or without a limit to check), else the identity text and the broken limit.
    QString SaldoGrenzenMeldung(const TbetragRec& saldo);

    // The current fiscal year's opening balance was entered by hand.
    bool LEBHaendisch();
    // A year balance of the current fiscal year names this account as personal collective account.
    bool LIstPersSammelkontoAktuell();
    // The sum text of the structure-999 node this account is assigned to (or of its root).
    QString LGld999Code();
    QString LLSEMerkmalInfo();

    // Related rows over other indexes, in their order.
    TBaseSachkontoKst* LSachkonto_Kst_Sachkonto();
    TBaseSachkontoGliederung* LSachkonto_Gliederungen_GliederschlDaten();
    TBaseSachkontoKennzahlen* LSachkonto_Kennzahlen_GliederschlDaten();
    TBaseSachkontoGliederung* LSachkonto_Gliederungen_Nach_SachkontoID();
    TBaseSachkontoKennzahlen* LSachkonto_Kennzahlen_Gliederschl_SubRoot_Gliederschl_Art();
    TBaseSachkontoKennzahlen* LSachkonto_Kennzahlen_SachkontoRoot();
    TBaseSaldoJahr* LSalden_Jahre_PersEB_Nach_PersEBKonto();
    TBaseSaldoJahr* LSalden_Jahre_SachEB_Nach_SachEBKonto();

    bool BeforeInsert() override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    bool BeforeRemove() override;
    void RICheckRemovable() override;
    void BeforeChange() override;
    void DBStateNotify(int16_t status) override;
    void CleanUp() override;

private:
    std::unique_ptr<TBaseSachkonto> OldOne;
    bool recalcEB = false;
    bool txtChanged = false;
};

// The cost-accounting assignment of a G/L account.
class TSachkontoKst : public TBaseSachkontoKst {
    QK_OBJECT(TSachkontoKst, TBaseSachkontoKst, TRecordClassInfo)
public:
    TDDEnum* LArt();
    void SArt(TDDEnum* value);
    TDDEnum* LAufteilungsart();
    void SAufteilungsart(TDDEnum* value);

    QString IdText() override;
};

// Whether the program runs as the accounting, respectively as the merchandise management.
extern bool IstFIBU;
extern bool IstVOZI;

// Turns one year's opening balance of an account automatic (the year-balance class installs it);
// without it a changed kind cannot be recomputed and the update is refused.
extern std::function<void(int32_t bjID, int32_t kontoID, bool autoEB, bool setEbZero)> SachkontoSaldoJahrMakeAutomatic;

// The balance-limit check of an account row (the account class installs it with the balances it
// keeps); without it a changed G/L account is not checked.
extern std::function<void(TKonto& konto)> SachkontoSaldoPruefen;
