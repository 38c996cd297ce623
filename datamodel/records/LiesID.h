#pragma once
// Reading a record by its id where a missing one is an answer, not an error of the record layer.

#include <QtCore/QString>

#include <cstdint>
#include <vector>

// The record with that id, deleted ones too; false for id 0 or none.
template <class R>
bool LiesID(R& r, int32_t id)
{
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// The code of a master record by its id, trimmed; empty for id 0 or none.
template <class R>
QString CodeZuID(int32_t id)
{
    R r;
    return LiesID(r, id) ? r.LCode().trimmed() : QString();
}

// Every id of a table in its first key's order, read before the rows are changed or removed.
template <class R>
std::vector<int32_t> TabellenIDs()
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ids.push_back(int32_t(r.fID));
    return ids;
}
