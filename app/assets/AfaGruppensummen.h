#pragma once
// The asset list split by cost centre: one entry per asset and cost centre of its split.

#include <cstdint>

#include <vector>

class TManyAfaManager;

// One row of the cost-split list: an asset with one cost centre (and profit centre) of its split.
struct TAnlagegutIDObject {
    int32_t AnlagegutID = 0;
    int32_t KostenstelleID = 0;
    int32_t ProfitcenterID = 0;
};

// The cost-split rows of the assets the run selects that pass its cost-centre and profit-centre
// filters, once per cost centre, profit centre and additional fields, ordered by cost centre and
// account (or account first) and code (or acquisition date and code), also for a run with a
// balance-sheet structure.
std::vector<TAnlagegutIDObject> BerechneKstAufteilungsliste(const TManyAfaManager& lauf);
