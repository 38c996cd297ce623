#pragma once
// One write of the services that must happen as a whole.

#include "base/records/SSMkAccEngine.h"

#include <utility>

// Runs body inside one transaction: all of it is written or, when it raises, none.
template <class F>
void RunInTransaction(F&& body)
{
    BeginTransaction();
    try {
        body();
    } catch (...) {
        // A body that aborted its own inner levels has ended them: abort this level when it is
        // still open, so the caller sees the original error.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

// Runs body inside the caller's transaction when one is open (a second begin would be refused),
// else inside one of its own that an error aborts.
template <class F>
void RunInOpenOrOwnTransaction(F&& body)
{
    if (TransactionActive()) {
        body();
        return;
    }
    RunInTransaction(std::forward<F>(body));
}
