#pragma once
// Small key-figure structures and columns for the engine tests: lines with formulas, no accounts.

#include "app/evaluation/EAGldAuswResult.h"

inline std::unique_ptr<TEAGliederungEx> struktur(const char* bez)
{
    auto r = std::make_unique<TEAGliederungEx>();
    r->InitAsNewSumme(gtKennzahlen);
    r->Rec().SBezeichnung(QString::fromLatin1(bez));
    return r;
}
inline TEAGliederungEx* linie(TEAGliederungEx* parent, const char* bez, const char* formel = "")
{
    auto* n = new TEAGliederungEx(parent);
    n->InitAsNewSumme(gtKennzahlen);
    n->Rec().SBezeichnung(QString::fromUtf8(bez));
    n->Formel = QString::fromLatin1(formel);
    return n;
}
inline std::unique_ptr<TEAGldAuswSpalteEx> spalte(const char* mc, const char* formel = "")
{
    auto s = std::make_unique<TEAGldAuswSpalteEx>();
    s->Rec.SMatchcode(QString::fromLatin1(mc));
    s->Rec.SBezeichnung(QString::fromLatin1(mc));
    s->Rec.SZeitModus_Von_Nr(easRelMonat1);
    s->Formel = QString::fromLatin1(formel);
    return s;
}

// A G/L P&L structure of every account and, in layout, a line pulling in (at every level) the sum
// of that structure holding the account; both saved. False when no sum holds the account.
inline bool LayoutZiehtSachkontenGuV(TEAGliederungEx& saGuV, TEAGliederungEx& layout, int32_t konto)
{
    saGuV.InitAsNewSumme(gtSaGuV);
    saGuV.Rec().SBezeichnung(QStringLiteral("Sachkonten-GuV"));
    saGuV.SucheFehlendeKonten();
    saGuV.Speichern();
    TEAGliederungEx* summe = nullptr;
    for (TEAGliederungEx* k : saGuV.Lebende())
        if (!summe && k->SearchByKontoID(konto))
            summe = k;
    if (!summe)
        return false;
    auto* zieht = new TEAGliederungEx(&layout);
    zieht->InitAsNewSumme(gtAuswertung);
    zieht->Rec().SBezeichnung(QStringLiteral("Aufwand"));
    zieht->Rec().SExtDatenArt_Nr(eaaSaGuV);
    zieht->Rec().fExtEAGliederung_ID = saGuV.Rec().fID;
    zieht->Rec().fExtSubEAGld_ID = summe->Rec().fID;
    zieht->Rec().SExtDatenLevelArt_Nr(elaAlle);
    layout.Speichern();
    return true;
}
