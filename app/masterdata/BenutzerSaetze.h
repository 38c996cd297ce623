#pragma once
// The stored settings of users (settings, filters) in the program-global or the client database:
// a head record with the data rows stored under its ID.

#include "base/records/SSMkAccPB.h"

#include <cstdint>
#include <vector>

namespace BenutzerSaetze {

// Removes the heads kopfIds, each with every data row stored under it (segmentFeld holds the
// head's ID, segmentKey positions on it); a head already gone is passed over. The caller holds
// the transaction.
template <class Kopf, class Segment>
void MitDatenEntfernen(const std::vector<int32_t>& kopfIds, int32_t Segment::*segmentFeld,
                       void (Segment::*segmentKey)(int32_t))
{
    for (const int32_t id : kopfIds) {
        Segment z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (;;) {
            (z.*segmentKey)(id);
            z.GetPB()->Get(9);
            if (z.GetPB()->status() != 0 || z.*segmentFeld != id)
                break;
            z.GetPB()->Remove();
        }
        Kopf k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyID(id);
        k.GetPB()->Get(5);
        if (k.GetPB()->status() == 0)
            k.GetPB()->Remove();
    }
}

} // namespace BenutzerSaetze
