#pragma once
// A cost month balance written through its record class (so its writer marks the balance cache),
// as the cost posting leaves it; the tests of the balance cache and of the evaluations use it.

#include "datamodel/records/DMandantKlKoreMonat.h"

#include "tests/MandantTestDb.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

struct TKoreMonatTestdaten {
    int32_t Kst_ID = 0, Ktr_ID = 0, Koart_ID = 0, Profitcenter_ID = 0;
    int Jahr = 2024, Monat = 1;
    // Fixed part from the bookkeeping, variable manual part, budget (both halves each).
    Currency Fix, Variabel, Budget;
    // Quantity of the fixed bookkeeping part.
    Currency Menge {};

    int32_t Einfuegen() const
    {
        TKoreSaldoMonat r;
        r.Init();
        r.fKst_ID = Kst_ID;
        r.fKtr_ID = Ktr_ID;
        r.fKoart_ID = Koart_ID;
        r.fProfitcenter_ID = Profitcenter_ID;
        r.fJahr = int16_t(Jahr);
        r.fMonat = int16_t(Monat);
        r.fSaldo_BF_1 = r.fSaldo_BF_2 = Fix;
        r.fSaldo_HV_1 = r.fSaldo_HV_2 = Variabel;
        r.fBudget_1 = r.fBudget_2 = Budget;
        r.fMenge_BF = Menge;
        BeginTransaction();
        try {
            r.GetPB()->Insert();
        } catch (...) {
            AbortTransaction();
            throw;
        }
        EndTransaction();
        return r.fID;
    }
};

// A cost centre, cost unit, cost type or profit centre with its code and name; its id.
template <class R>
int32_t KoreStammAnlegen(const char* code, const char* name = "")
{
    return qktest::MandantTestDb::Insert<R>([&](R& r) {
               r.SCode(QString::fromLatin1(code));
               r.SBezeichnung(QString::fromLatin1(name));
           })->fID;
}

// The cost type "KA1" "Material" counted in pieces ("Stk"); its id.
inline int32_t KostenartInStueck()
{
    const int32_t stueck = qktest::MandantTestDb::Insert<TBaseMengeneinheit>([](TBaseMengeneinheit& r) {
                               r.SKurzbezeichnung(QStringLiteral("Stk"));
                               r.SBezeichnung(QStringLiteral("Stück"));
                           })->fID;
    return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
               r.SCode(QStringLiteral("KA1"));
               r.SBezeichnung(QStringLiteral("Material"));
               r.fMengeneinheit_ID = stueck;
           })->fID;
}
