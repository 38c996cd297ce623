#pragma once
// The rows of the asset list "AfA nach Anlagegütern": per selected asset of a depreciation run
// its values in the run's fiscal year and category, in the order of account and code.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class TAfaManager;
class TManyAfaManager;

struct TAfaListenZeile {
    int32_t AnlagegutID = 0;
    QString Sachkonto;
    int32_t Code = 0;
    QString Bezeichnung;
    TDateTime Anschaffungsdatum;
    Currency AnlagewertAnfang, Zugang, Abgang, AnlagewertEnde;
    Currency AfaJahr, AfaKumuliert;
    Currency BuchwertAnfang, BuchwertEnde;
};

// Additional investments are left out; an asset without a year record in the run's category
// gives no row, and a run without a fiscal year none at all.
std::vector<TAfaListenZeile> AfaAnlagenliste(const TManyAfaManager& lauf);

// Hands each asset the run selects (additional investments count with their main asset) in the
// order of the asset index keyNo to fn, loaded into a manager for the run's fiscal year.
void AfaAnlagenBesuchen(const TManyAfaManager& lauf, int keyNo, const std::function<void(std::unique_ptr<TAfaManager>)>& fn);
