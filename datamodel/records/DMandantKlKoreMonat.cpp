/*
 * Answers value queries on a cost month row and invalidates the cached balances that a written row
 * affects. BeforeUpdate reads the stored row into fToBeChanged, and AfterUpdate compares it with
 * the new values in four groups: amounts, budgets, quantities and quantity budgets. The groups
 * that differ go on to KoreSaldoMonatCacheUngueltig, which finds the fiscal year of the month,
 * refuses a guarded budget change and marks the cache entries. The array helpers feed both this
 * comparison and the emptiness test, so a value field that is not listed there counts in neither.
 */
#include "datamodel/records/DMandantKlKoreMonat.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDate>

#include <array>

// Shared by the whole program and read in KoreSaldoMonatCacheUngueltig. Code that sets it has to
// put it back to false, or the budget refusal stays off for later writers.
bool IstBudgetNeuUpdate = false;

namespace {

// The sixteen cost amounts of a row.
std::array<Currency, 16> KoreMonatSalden(const TBaseKoreSaldoMonat& s)
{
    // Copies the values, so comparing the arrays of two rows compares them field by field. A field
    // left out here would change without its cache entries being marked.
    return {s.fSaldo_HF_1, s.fSaldo_HF_2, s.fSaldo_BF_1, s.fSaldo_BF_2, s.fSaldo_UF_1, s.fSaldo_UF_2,
            s.fSaldo_WF_1, s.fSaldo_WF_2, s.fSaldo_HV_1, s.fSaldo_HV_2, s.fSaldo_BV_1, s.fSaldo_BV_2,
            s.fSaldo_UV_1, s.fSaldo_UV_2, s.fSaldo_WV_1, s.fSaldo_WV_2};
}
std::array<Currency, 4> KoreMonatBudgets(const TBaseKoreSaldoMonat& s)
{
    return {s.fBudget_1, s.fBudget_2, s.fBudget_W_1, s.fBudget_W_2};
}
std::array<Currency, 8> KoreMonatMengen(const TBaseKoreSaldoMonat& s)
{
    return {s.fMenge_HF, s.fMenge_BF, s.fMenge_UF, s.fMenge_WF, s.fMenge_HV, s.fMenge_BV, s.fMenge_UV, s.fMenge_WV};
}
std::array<Currency, 2> KoreMonatMengenBudgets(const TBaseKoreSaldoMonat& s) { return {s.fMenge_Budget, s.fMenge_Budget_W}; }

template <size_t N>
bool KoreMonatNull(const std::array<Currency, N>& a)
{
    for (Currency c : a)
        if (c != Currency())
            return false;
    return true;
}

// The fiscal year of a month as month balances find it: the current one unless the month lies
// outside it, else the one containing the month's last (then first) day.
std::unique_ptr<TBuchungsjahr> KoreMonatJahr(int jahr, int monat, int32_t& bjID, TDateTime& bis)
{
    // Example: with a current year from 1 April 2023 to 31 March 2024, March 2024 runs from 1 to
    // 31 March and overlaps it, so the current year is taken. April 2024 begins after 31 March and
    // is looked up instead.
    const TDateTime erster = TDateTime::EncodeDate(jahr, monat, 1);
    const TDateTime letzter = TDateTime::EncodeDate(jahr, monat, QDate(jahr, monat, 1).daysInMonth());
    if (AktBuchungsJahr && !(erster >= AktBuchungsJahr->LBis_Datum() || letzter <= AktBuchungsJahr->LVon_Datum())) {
        bjID = AktBuchungsJahr->fID;
        bis = AktBuchungsJahr->LBis_Datum();
        // A null result here does not mean that no year was found; the caller has to go by bjID,
        // which is 0 in that case.
        return nullptr;
    }
    // The last day is tried first, so a month in which a new fiscal year begins goes to the new
    // year, and the first day serves when no year contains the last one.
    auto bj = TBuchungsjahr::CreateByDate(letzter);
    if (!bj)
        bj = TBuchungsjahr::CreateByDate(erster);
    bjID = bj ? int32_t(bj->fID) : 0;
    bis = bj ? bj->LBis_Datum() : TDateTime();
    return bj;
}

} // namespace

bool KoreSaldoMonatHatWert(const TBaseKoreSaldoMonat& s)
{
    // Each field is tested by itself and nothing is added up: a row with +50 and -50 has a value
    // although its sum is 0.
    return !(KoreMonatNull(KoreMonatSalden(s)) && KoreMonatNull(KoreMonatBudgets(s)) && KoreMonatNull(KoreMonatMengen(s))
             && KoreMonatNull(KoreMonatMengenBudgets(s)));
}

TKoreSaldoMonat::~TKoreSaldoMonat() = default;

// Fixe and Variable choose the column groups, the four kind switches choose the columns within
// them, so a call with neither group gives 0. Example: Fixe, Haendisch and Buchhaltung with
// fSaldo_HF_1 = 100 and fSaldo_BF_1 = 40 give 140 in the primary currency, and -140 when the row
// has a cost centre.
Currency TKoreSaldoMonat::GetSaldo(bool Fixe, bool Variable, bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen,
                                   bool InlandsWEH) const
{
    Currency summe;
    auto teil = [&](const TCurrencyField& h1, const TCurrencyField& h2, const TCurrencyField& b1, const TCurrencyField& b2,
                    const TCurrencyField& u1, const TCurrencyField& u2, const TCurrencyField& w1, const TCurrencyField& w2) {
        if (Haendisch)
            summe += InlandsWEH ? Currency(h1) : Currency(h2);
        if (Buchhaltung)
            summe += InlandsWEH ? Currency(b1) : Currency(b2);
        if (Umlegen)
            summe += InlandsWEH ? Currency(u1) : Currency(u2);
        if (Waelzen)
            summe += InlandsWEH ? Currency(w1) : Currency(w2);
    };
    if (Fixe)
        teil(fSaldo_HF_1, fSaldo_HF_2, fSaldo_BF_1, fSaldo_BF_2, fSaldo_UF_1, fSaldo_UF_2, fSaldo_WF_1, fSaldo_WF_2);
    if (Variable)
        teil(fSaldo_HV_1, fSaldo_HV_2, fSaldo_BV_1, fSaldo_BV_2, fSaldo_UV_1, fSaldo_UV_2, fSaldo_WV_1, fSaldo_WV_2);
    return fKst_ID != 0 ? -summe : summe;
}

// Selects like GetSaldo, but quantities have a single column per kind and therefore no currency
// switch.
Currency TKoreSaldoMonat::GetMenge(bool Fixe, bool Variable, bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen) const
{
    Currency summe;
    auto teil = [&](Currency h, Currency b, Currency u, Currency w) {
        summe += (Haendisch ? h : Currency()) + (Buchhaltung ? b : Currency()) + (Umlegen ? u : Currency())
            + (Waelzen ? w : Currency());
    };
    if (Fixe)
        teil(fMenge_HF, fMenge_BF, fMenge_UF, fMenge_WF);
    if (Variable)
        teil(fMenge_HV, fMenge_BV, fMenge_UV, fMenge_WV);
    return fKst_ID != 0 ? -summe : summe;
}

bool TKoreSaldoMonat::IstNull() const { return !KoreSaldoMonatHatWert(*this); }

void KoreSaldoMonatCacheUngueltig(int16_t jahr, int16_t monat, int32_t kst, int32_t ktrID, bool SaldoGeaendert,
                                  bool BudgetGeaendert, bool MengeGeaendert, bool MengeBudgetGeaendert)
{
    int32_t bjID = 0;
    TDateTime bis;
    auto eigenes = KoreMonatJahr(jahr, monat, bjID, bis);
    // Without a fiscal year there are no cache entries to address, and the budget refusal below is
    // not reached either.
    if (bjID == 0)
        return;
    // The cost centre takes precedence: kst 12 with ktrID 7 marks the entries of cost centre 12
    // and passes 0 as the cost object. A row with neither marks no entry of its own.
    const int32_t ktr = kst != 0 ? 0 : ktrID;
    const bool zuordnung = kst != 0 || ktr != 0;
    if (SaldoGeaendert && zuordnung)
        SaldoCacheUngueltigMarkieren(QStringLiteral("S"), kst, ktr, bjID);
    if (BudgetGeaendert) {
        // The year is read again by its ID, so the refusal rests on the stored fKoreBudgetNeu and
        // not on a year object that may have been loaded earlier.
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4});
        bj.SetKeyID(bjID);
        bj.GetPB()->Curr();
        if (bj.GetPB()->status() == 0 && bj.fKoreBudgetNeu && !IstBudgetNeuUpdate)
            throw EValidationViolation(QStringLiteral("Änderung des Kore-Budget im Buchungsjahr ")
                                       + bis.ToDate().toString(QStringLiteral("dd.MM.yyyy"))
                                       + QStringLiteral(" nur über \"KoreBudgetNeu\" erlaubt!"));
        if (zuordnung)
            SaldoCacheUngueltigMarkieren(QStringLiteral("B"), kst, ktr, bjID);
        // When budgets are copied from cost accounting, a budget change also touches entries kept
        // without cost centre and cost object, hence the two zeros. This applies even to a row
        // that has neither.
        if (MandantDivEinstellung && MandantDivEinstellung->LTVB_BudgetAusKoreKopieren()
            && MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID() != 0) {
            TBaseBuchungsjahr kopie;
            kopie.GetPB()->SetStatusFilter({4});
            kopie.SetKeyID(MandantDivEinstellung->LTVB_BudgetAusKoreKopierenBJ_ID());
            kopie.GetPB()->Curr();
            // Years ending before the configured one are left out: if that one ends on 31.12.2023,
            // a change in the year ending 31.12.2024 marks the entry and one in the year ending
            // 31.12.2022 does not.
            if (kopie.GetPB()->status() == 0 && !(bis < kopie.LBis_Datum()))
                SaldoCacheUngueltigMarkieren(QStringLiteral("B"), 0, 0, bjID);
        }
    }
    if (MengeGeaendert && zuordnung)
        SaldoCacheUngueltigMarkieren(QStringLiteral("M"), kst, ktr, bjID);
    if (MengeBudgetGeaendert && zuordnung)
        SaldoCacheUngueltigMarkieren(QStringLiteral("T"), kst, ktr, bjID);
}

void TKoreSaldoMonat::intSaldoCacheUngueltigMarkieren(bool SaldoGeaendert, bool BudgetGeaendert, bool MengeGeaendert,
                                                      bool MengeBudgetGeaendert)
{
    KoreSaldoMonatCacheUngueltig(fJahr, fMonat, fKst_ID, fKtr_ID, SaldoGeaendert, BudgetGeaendert, MengeGeaendert,
                                 MengeBudgetGeaendert);
}

void TKoreSaldoMonat::Init()
{
    // Drops the snapshot of an earlier row, which would otherwise be compared with the values of
    // the next one.
    fToBeChanged.reset();
    TBaseKoreSaldoMonat::Init();
}

void TKoreSaldoMonat::ReInit()
{
    fToBeChanged.reset();
    TBaseKoreSaldoMonat::ReInit();
}

bool TKoreSaldoMonat::BeforeUpdate()
{
    const bool weiter = TBaseKoreSaldoMonat::BeforeUpdate();
    // The old values have to be fetched before the write, through a second record, because this
    // one already holds the new values.
    fToBeChanged = std::make_unique<TKoreSaldoMonat>();
    fToBeChanged->SetKeyID(fID);
    fToBeChanged->GetPB()->Curr();
    return weiter;
}

void TKoreSaldoMonat::AfterUpdate(int16_t status)
{
    TBaseKoreSaldoMonat::AfterUpdate(status);
    // Moved out before the status is looked at, so a failed update leaves no snapshot behind for a
    // later write.
    std::unique_ptr<TKoreSaldoMonat> alt = std::move(fToBeChanged);
    if (status != 0 || !alt)
        return;
    intSaldoCacheUngueltigMarkieren(KoreMonatSalden(*alt) != KoreMonatSalden(*this),
                                    KoreMonatBudgets(*alt) != KoreMonatBudgets(*this),
                                    KoreMonatMengen(*alt) != KoreMonatMengen(*this),
                                    KoreMonatMengenBudgets(*alt) != KoreMonatMengenBudgets(*this));
}

void TKoreSaldoMonat::AfterInsert(int16_t status)
{
    TBaseKoreSaldoMonat::AfterInsert(status);
    // A new row has no earlier state to compare with, so all four groups are reported.
    if (status == 0)
        intSaldoCacheUngueltigMarkieren(true, true, true, true);
}

void TKoreSaldoMonat::AfterRemove(int16_t status)
{
    TBaseKoreSaldoMonat::AfterRemove(status);
    if (status != 0)
        return;
    // Without a snapshot a budget counts as changed when one of its four fields is not zero.
    // Removing a row without budget therefore does not run into the budget refusal.
    const bool budget = fToBeChanged ? KoreMonatBudgets(*fToBeChanged) != KoreMonatBudgets(*this)
                                     : !KoreMonatNull(KoreMonatBudgets(*this));
    fToBeChanged.reset();
    intSaldoCacheUngueltigMarkieren(true, budget, true, true);
}

namespace {
// Holds the number that AddRelation returns in SetupRelations; LBudgetaufteilung needs it to find
// its relation.
int rKoreSaldoMonatBudgetaufteilungSlot = 0;
// The cost master classes ask this class's own emptiness test before removing a cost centre,
// cost object, cost type or profit centre.
const bool KoreMonatNullInstalliert = [] {
    // Runs during static initialisation; the constant exists just to trigger the assignment.
    KoreSaldoMonatIstNull = [](TBaseKoreSaldoMonat& s) { return !KoreSaldoMonatHatWert(s); };
    return true;
}();
} // namespace

void TKoreSaldoMonat::SetupRelations()
{
    TBaseKoreSaldoMonat::SetupRelations();
    rKoreSaldoMonatBudgetaufteilungSlot = AddRelation();
}

TDDEnum* TKoreSaldoMonat::LBudgetaufteilung()
{
    return RecEnumRel(this, rKoreSaldoMonatBudgetaufteilungSlot, fBudgetaufteilung_ID);
}

// No entry is stored as -1 here, while the plain references of this class store 0.
void TKoreSaldoMonat::SBudgetaufteilung(TDDEnum* value) { fBudgetaufteilung_ID = value ? value->d.Id : -1; }

QK_DEFINE_CLASS_EX(TKoreSaldoMonat, "DMandantKl", [](auto& m) {
    // The references to cost centre, profit centre, cost type and cost object are bound directly
    // to their ID fields; the enumeration needs its own setter because RecEnumId supplies the ID.
    RecSetPseudoProps(m, {
        {"Budgetaufteilung", RecPPType<TDDEnum>(), QK_GETOBJ(TKoreSaldoMonat, LBudgetaufteilung),
         [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TKoreSaldoMonat>(i)->fBudgetaufteilung_ID = RecEnumId(v); }},
        QK_PP_REF(TKoreSaldoMonat, Kostenstelle, TBaseKostenstelle, fKst_ID),
        QK_PP_REF(TKoreSaldoMonat, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TKoreSaldoMonat, Kostenart, TBaseKostenart, fKoart_ID),
        QK_PP_REF(TKoreSaldoMonat, Kostentraeger, TBaseKostentraeger, fKtr_ID),
    });
})
