#pragma once
// Reading one record of the master-data windows by its id.

#include "base/records/SSMkAccPB.h"

#include <cstdint>
#include <memory>

// The record with this id; none for 0 or when there is none.
template <class R>
std::unique_ptr<R> StammLiesID(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto r = std::make_unique<R>();
    r->SetKeyID(id);
    r->GetPB()->SetStatusFilter({4});
    r->GetPB()->Get(5);
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}
