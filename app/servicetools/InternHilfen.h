#pragma once
// What the service tools share: stepping through a table, reading account rows and vouchers,
// writing a movement in a transaction and reading in one snapshot.

#include "app/kore/KoreBuchung.h"
#include "app/servicetools/InternWerkzeuge.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/LiesID.h"

#include "base/records/SSMkAccEngine.h"

#include <cmath>
#include <functional>
#include <vector>

namespace InternHilfen {

// The ids of a table's records in ID order, those nehmen takes (all without it).
using InternWerkzeuge::AlleIDs;

// An account row by its id; false for none.
inline bool kontoLies(TBaseKonto& k, int32_t id)
{
    if (id == 0)
        return false;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// The voucher's identification text; empty without one.
inline QString kopfText(int32_t kopfID)
{
    TJournalHeader h;
    return LiesID(h, kopfID) ? h.IdText() : QString();
}

// Movements are written only inside a transaction: a tool that writes without one of its own
// writes each change in one.
inline void schreiben(TRecord& r, bool ohneWaehrung = false)
{
    Kore::InTransaktion([&] {
        if (ohneWaehrung)
            r.GetPB()->NCCUpdate();
        else
            r.GetPB()->Update();
        Kore::Geschrieben(r, r.IdText());
    });
}

inline void entfernen(TRecord& r)
{
    Kore::InTransaktion([&] {
        r.GetPB()->Remove();
        Kore::Geschrieben(r, r.IdText());
    });
}

inline bool imJahr(const TBaseBuchungsjahr& bj, TDateTime datum)
{
    const double d = std::floor(datum.Value());
    return d >= std::floor(bj.LVon_Datum().Value()) && d <= std::floor(bj.LBis_Datum().Value());
}

// Runs f in one read snapshot (mit), so it sees one state of the books; without, directly.
template <class F>
void imSnapshot(bool mit, F&& f)
{
    if (!mit) {
        f();
        return;
    }
    BeginSnapshot();
    try {
        f();
    } catch (...) {
        AbortSnapshot();
        throw;
    }
    EndSnapshot();
}

} // namespace InternHilfen
