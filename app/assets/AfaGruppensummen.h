#pragma once
// The group sums of an asset list (per group of the list's sort key up to four summary entries
// (assets neither transferred in nor out, transferred in, transferred out, both), each holding
// the sums of its assets in the run's fiscal year) and the list split by cost centre.

#include <cstdint>

#include <memory>
#include <vector>

class TAfaManager;
class TAnlagegut;
class TManyAfaManager;

class TManagedAnlagegut2 {
public:
    explicit TManagedAnlagegut2(std::unique_ptr<TAfaManager> summe);
    ~TManagedAnlagegut2();
    // A copy of the first asset's record of the entry.
    TAnlagegut* Anlagegut() const { return fAnlagegut.get(); }
    // The manager whose sums are the group's; owned by the entry.
    TAfaManager* GetAfaManager() const { return fManager.get(); }

private:
    std::unique_ptr<TAnlagegut> fAnlagegut;
    std::unique_ptr<TAfaManager> fManager;
};

// The assets the run selects, in the order of the asset index keyNo (of the run's balance-sheet
// structure when it names one, grouped by it); additional investments count with their main
// asset.
std::vector<std::unique_ptr<TManagedAnlagegut2>> BerechneGruppensummenliste(const TManyAfaManager& lauf, int keyNo);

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
