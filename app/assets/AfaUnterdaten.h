#pragma once
// What the disposal dialog asks of the model when it saves a partial or total disposal: the year
// markers, and the carrying over into the asset's other categories with their recomputation.

#include "app/assets/AfaManager.h"

// The year markers of the category follow its live disposals.
void AbgaengeMarkieren(TAfaAnlagegutKategMgr& k);
// Recomputes the category from its first live year (nothing without one).
void AnlageKategNeuBerechnen(TAfaAnlagegutKategMgr& k);
// After the disposal was saved in its category: recomputes it and, with alleKateg, copies it
// into every other category of the asset (codeVorher: its code before, -1 for a new one).
void UpdateSubData(TAfaManager& m, TAfaTeilwertabgangMgr& t, bool alleKateg, int32_t codeVorher);
