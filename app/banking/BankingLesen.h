#pragma once
// Reading a record of the bank files by its id: false for id 0 or when it is gone, never an
// error of the record layer.

#include "datamodel/records/DMandantKlRel.h"

#include <cstdint>

namespace Banking {

template <class R>
bool Lies(R& r, int32_t id)
{
    if (id == 0)
        return false;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

} // namespace Banking
