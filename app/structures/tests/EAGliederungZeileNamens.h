#pragma once
// Structure tests find lines by their description.

#include "app/structures/EAGliederungEx.h"

// The first living line at or below n with that description; none when there is none.
inline TEAGliederungEx* zeileNamens(TEAGliederungEx* n, const QString& bez)
{
    if (n->Rec().LBezeichnung() == bez)
        return n;
    for (TEAGliederungEx* k : n->Lebende())
        if (TEAGliederungEx* f = zeileNamens(k, bez))
            return f;
    return nullptr;
}
