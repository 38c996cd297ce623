#pragma once
// A stored structure of cost centres or cost types for keys and formulas: the root, a group with
// one assignment line per record id, and the group of deleted lines with one line.

#include "app/structures/EAGliederungEx.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

struct KoreStruktur {
    int32_t root = 0, gruppe = 0;
};

inline KoreStruktur koreStruktur(TEAGliederungArt art, int32_t nummer, const char* gruppeName, const std::vector<int32_t>& ids)
{
    TEAGliederungEx baum;
    baum.InitAsNewSumme(art);
    baum.Rec().fPosIndex = nummer;
    baum.Rec().SBezeichnung(QStringLiteral("Struktur %1").arg(nummer));
    auto* gruppe = new TEAGliederungEx(&baum);
    gruppe->InitAsNewSumme(art);
    gruppe->Rec().SBezeichnung(QString::fromUtf8(gruppeName));
    for (int32_t id : ids) {
        auto* d = new TEAGliederungEx(gruppe);
        d->InitAsNewSumme(art);
        d->Rec().fIstDaten = true;
        if (art == gtSuKst)
            d->Rec().fKostenstelle_ID = id;
        else
            d->Rec().fKostenart_ID = id;
        d->Rec().SBezeichnung(QStringLiteral("Satz %1").arg(id));
    }
    auto* weg = new TEAGliederungEx(&baum);
    weg->InitAsNewSumme(art);
    weg->Rec().fPosIndex = kGeloeschtePosIndex;
    weg->Rec().SBezeichnung(QStringLiteral("Gelöschte"));
    auto* alt = new TEAGliederungEx(weg);
    alt->InitAsNewSumme(art);
    alt->Rec().SBezeichnung(QStringLiteral("Alte Summe"));
    baum.Speichern();
    return {int32_t(baum.Rec().fID), int32_t(gruppe->Rec().fID)};
}
