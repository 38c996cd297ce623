#pragma once
// Walks over every record of a table for the repairs of the journal check: the ids are taken
// first, since a repair writes records the walk would still stand on.

#include <cstdint>
#include <vector>

namespace satzfolge {

// Every record of a table in primary-key order; the walk stops when fn returns false.
template <class R, class F>
void jeder(R& r, F&& fn)
{
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (!fn(r))
            return;
}

// One field of every record of a table, in key order into a list or into a set.
template <class R, class C, class F>
C alleWerte(F feld)
{
    C werte;
    R r;
    jeder(r, [&](R& x) {
        werte.insert(werte.end(), feld(x));
        return true;
    });
    return werte;
}

// The ids first: a repair writes records the walk would still stand on.
template <class R>
std::vector<int32_t> alleIDs()
{
    return alleWerte<R, std::vector<int32_t>>([](R& r) { return int32_t(r.fID); });
}

} // namespace satzfolge
