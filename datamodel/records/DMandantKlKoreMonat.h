#pragma once
// The cost-accounting month balance: for one cost centre or cost object, one cost type, one
// profit centre and one calendar month the cost amounts split by fixed and variable costs and by
// the four kinds of cost booking, the quantities and the budget. Every change marks the persisted
// balance cache of its fiscal year invalid; a budget change in a year whose cost budget is
// rebuilt from movements is refused outside that rebuild.

#include "datamodel/layouts/DMandantBase.h"

#include <memory>

class TDDEnum;

class TKoreSaldoMonat : public TBaseKoreSaldoMonat {
    QK_OBJECT(TKoreSaldoMonat, TBaseKoreSaldoMonat, TRecordClassInfo)
public:
    ~TKoreSaldoMonat() override;

    // The cost amount of the selected parts, in the primary (InlandsWEH) or secondary currency;
    // negated for a cost-centre row.
    Currency GetSaldo(bool Fixe, bool Variable, bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen,
                      bool InlandsWEH) const;
    // The quantity of the selected parts; negated for a cost-centre row.
    Currency GetMenge(bool Fixe, bool Variable, bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen) const;
    // No amount, budget or quantity at all.
    bool IstNull() const;

    TDDEnum* LBudgetaufteilung();
    void SBudgetaufteilung(TDDEnum* value);
    void SKostenstelle(TBaseKostenstelle* value) { fKst_ID = value ? int32_t(value->fID) : 0; }
    void SProfitcenter(TBaseProfitcenter* value) { fProfitcenter_ID = value ? int32_t(value->fID) : 0; }
    void SKostenart(TBaseKostenart* value) { fKoart_ID = value ? int32_t(value->fID) : 0; }
    void SKostentraeger(TBaseKostentraeger* value) { fKtr_ID = value ? int32_t(value->fID) : 0; }
    void SetupRelations() override;

    void Init() override;
    void ReInit() override;
    bool BeforeUpdate() override;
    void AfterUpdate(int16_t status) override;
    void AfterInsert(int16_t status) override;
    void AfterRemove(int16_t status) override;

private:
    void intSaldoCacheUngueltigMarkieren(bool SaldoGeaendert, bool BudgetGeaendert, bool MengeGeaendert,
                                         bool MengeBudgetGeaendert);

    std::unique_ptr<TKoreSaldoMonat> fToBeChanged;
};

// Whether any amount, budget or quantity field of a row is not zero.
bool KoreSaldoMonatHatWert(const TBaseKoreSaldoMonat& s);

// What a written row does to the balance cache: the entries of its cost centre (else cost object)
// for the parts that changed, in the fiscal year of the month, made invalid; a budget change in a
// year that keeps its cost budget as bookings is refused. For a writer of many rows that marks
// each combination once instead of once per row.
void KoreSaldoMonatCacheUngueltig(int16_t jahr, int16_t monat, int32_t kst, int32_t ktr, bool SaldoGeaendert,
                                  bool BudgetGeaendert, bool MengeGeaendert, bool MengeBudgetGeaendert);

// True while the cost month balances are changed from cost movements; only then may the budget
// of a fiscal year whose cost budget is kept per movement change.
extern bool IstBudgetNeuUpdate;
