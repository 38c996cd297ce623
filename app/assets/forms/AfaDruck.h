#pragma once
// The prints of the asset register: the partial-value list (list 102), the sums per GL account
// of the client's current fiscal year as the pipeline "Teilwert"; the asset list "AfA nach
// Anlagegütern" (list 81, also the form of lists 84 and 85), one row per asset of a depreciation
// run as the pipeline "Anlagegut".

class TAfaTeilwertMgr;
class QObject;
class TDruckInfo;
class TPipelineMgr;
class TManyAfaManager;

namespace AfaDruck {

constexpr int kTeilwertliste = 102;
constexpr int kAnlagenliste = 81;
constexpr int kBewertungsreserven = 84;
constexpr int kAbschreibungsvorschau = 85;

// The pipeline manager "AfaMGR" of the depreciation lists: "Statisch" (the run's options),
// "Anlagegut" (the rows) and its details "AfaKoreMgr" (the row's cost-split lines) and
// "AfaZusatzInvestMgr" (its additional investments), without data (the print fills the manager
// of the form it loads). The caller owns it.
TPipelineMgr* AfaPipelinesErzeugen(QObject* owner);

// The partial values list 102 prints; none outside a print. The asset list prints the rows of
// the run in progress (glbManyAfaManager) when no list of rows is given.
TAfaTeilwertMgr*& AktuellerTeilwert();

// Computes the partial values of the client's current fiscal year and prints them; true when
// the output was produced.
bool TeilwertlisteDrucken(TDruckInfo& di);
// Prints the assets the run selects with their values in its fiscal year (the client's current
// one when the run has none); the run is the one in progress meanwhile. True when the output
// was produced.
bool AnlagenlisteDrucken(TManyAfaManager& lauf, TDruckInfo& di);

void Installieren();
void Entfernen();

} // namespace AfaDruck
