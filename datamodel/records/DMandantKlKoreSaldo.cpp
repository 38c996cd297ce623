/*
 * Adds up the cost amounts of one month over the rows that match a cost type and a cost centre or
 * cost object. Each row is first reduced to a fixed and a variable part for the selected booking
 * kinds, and the split letter then decides which parts count. This is done twice per row, once for
 * each currency, so both results cover the same rows.
 */
#include "datamodel/records/DMandantKlKoreSaldo.h"

#include "base/records/SSMkAccPB.h"

namespace {

struct KoreSaldoTeile {
    Currency fix;
    Currency variabel;
};

// The fixed and variable values of the selected booking kinds of one month record.
KoreSaldoTeile KoreSaldoDerArten(const TBaseKoreSaldoMonat& s, bool alternativ, bool mitH, bool mitB, bool mitU, bool mitW)
{
    // Both parts start at zero, so a call that selects no booking kind adds nothing.
    KoreSaldoTeile t;
    auto dazu = [&](bool mit, Currency f, Currency fAlt, Currency v, Currency vAlt) {
        if (!mit)
            return;
        t.fix += alternativ ? fAlt : f;
        t.variabel += alternativ ? vAlt : v;
    };
    dazu(mitH, s.LSaldo_HF(), s.LSaldo_HF_Alternativ(), s.LSaldo_HV(), s.LSaldo_HV_Alternativ());
    dazu(mitB, s.LSaldo_BF(), s.LSaldo_BF_Alternativ(), s.LSaldo_BV(), s.LSaldo_BV_Alternativ());
    dazu(mitU, s.LSaldo_UF(), s.LSaldo_UF_Alternativ(), s.LSaldo_UV(), s.LSaldo_UV_Alternativ());
    dazu(mitW, s.LSaldo_WF(), s.LSaldo_WF_Alternativ(), s.LSaldo_WV(), s.LSaldo_WV_Alternativ());
    return t;
}

Currency KoreSaldoGewaehlt(const KoreSaldoTeile& t, QChar split)
{
    // With 100 fixed and 30 variable, 'A' gives 130, 'F' 100 and 'V' 30.
    Currency summe;
    if (split == QLatin1Char('A') || split == QLatin1Char('F'))
        summe += t.fix;
    if (split == QLatin1Char('A') || split == QLatin1Char('V'))
        summe += t.variabel;
    return summe;
}

} // namespace

Currency KoreMonatsSaldo(int32_t jahr, int32_t monat, TBaseKostenstelle* kst, TBaseKostentraeger* ktr,
                         TBaseKostenart* koart, TBaseProfitcenter* profitcenter, QChar split, Currency& alternativ,
                         bool mitH, bool mitB, bool mitU, bool mitW)
{
    Assert(koart != nullptr, QStringLiteral("KoreMonatsSaldo ohne Kostenart"));
    // Cleared before the early return, so the caller does not keep an old value.
    alternativ = Currency();
    Currency ergebnis;
    if (!kst && !ktr)
        return ergebnis;
    // Without a profit centre the key starts at 0 and gehoertDazu ignores that part, so the rows
    // of several profit centres are added.
    const int32_t pcID = profitcenter ? profitcenter->fID : 0;
    const int32_t stelleID = kst ? kst->fID : ktr->fID;
    TBaseKoreSaldoMonat s;
    if (kst)
        s.SetKeyKst_Koart(stelleID, koart->fID, int16_t(jahr), int16_t(monat), pcID);
    else
        s.SetKeyKtr_Koart(stelleID, koart->fID, int16_t(jahr), int16_t(monat), pcID);
    s.GetPB()->SetStatusFilter({4, 9});
    auto gehoertDazu = [&] {
        return (kst ? s.fKst_ID : s.fKtr_ID) == stelleID && s.fKoart_ID == koart->fID && s.fMonat == monat
            && s.fJahr == jahr && (!profitcenter || s.fProfitcenter_ID == pcID);
    };
    // Ends at the first row that belongs to something else, or when the status is no longer 0.
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && gehoertDazu(); s.GetPB()->Next()) {
        ergebnis += KoreSaldoGewaehlt(KoreSaldoDerArten(s, false, mitH, mitB, mitU, mitW), split);
        alternativ += KoreSaldoGewaehlt(KoreSaldoDerArten(s, true, mitH, mitB, mitU, mitW), split);
    }
    return ergebnis;
}
