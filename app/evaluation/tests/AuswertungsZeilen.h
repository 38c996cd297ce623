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
