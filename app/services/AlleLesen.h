#pragma once
// Every row of a table at once, for the tools that walk a whole table in their own order.

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <algorithm>
#include <memory>
#include <vector>

// Every row of the table of T, read from the first record by index 0 in extended reads, appended
// to ziel.
template <class T>
void AlleLesen(std::vector<std::unique_ptr<T>>& ziel)
{
    T rec;
    TMkPB* pb = rec.GetPB();
    pb->SetKeyNo(0);
    pb->SetStatusFilter({4, 9});
    pb->First();
    if (pb->status() != 0)
        return;
    std::vector<TRecord*> gelesen;
    pb->NextExtended(std::max(pb->GetRecCount(), 1), gelesen);
    for (TRecord* r : gelesen) {
        std::unique_ptr<TRecord> besitz(r);
        if (auto* t = dynamic_cast<T*>(r)) {
            besitz.release();
            ziel.emplace_back(t);
        }
    }
}
