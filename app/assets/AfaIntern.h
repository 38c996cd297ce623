#pragma once
// Helpers shared by the asset manager's sources: own record copies, the writes of one record
// and the all-or-nothing bracket of a write.

#include "app/assets/AfaManager.h"
#include "app/services/HBBase.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/records/LiesID.h"

#include <limits>
#include <map>
#include <memory>

namespace afaintern {

constexpr int kMaxInt = std::numeric_limits<int32_t>::max();

// The asset's group of the sort key's hierarchy (5 and 9 the first, 6 and 10 the second, 7 and
// 11 the third, any other the fourth) and its top-level one (just below the root), or none.
TAnlageGruppe* anlageGruppe(TAnlagegut& a, int index);
TAnlageGruppe* obersteAnlageGruppe(TAnlagegut& a, int index);

// The codes of master records of one kind by id, each read once while a list is built (a long
// list names the same few cost centres on every row).
template <class R>
class TCodeJeID {
public:
    const QString& operator()(int32_t id)
    {
        auto [it, neu] = fCodes.try_emplace(id);
        if (neu)
            it->second = CodeZuID<R>(id);
        return it->second;
    }

private:
    std::map<int32_t, QString> fCodes;
};

inline void warnung(const QString& text) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 6, text); }
inline void fehler(const QString& text) { TBroadcastMessage::QuickSend(TBroadcastKlasse::Log, 7, text); }

template <class R>
std::unique_ptr<R> kopie(const R* src)
{
    auto r = std::make_unique<R>();
    r->Init();
    if (src) {
        r->Assign(const_cast<R*>(src));
        AfaMerkmaleMitnehmen(*r, *const_cast<R*>(src));
    }
    return r;
}

template <class R>
void kopiereIn(std::unique_ptr<R>& ziel, const R* src)
{
    if (!src) {
        ziel.reset();
        return;
    }
    if (!ziel) {
        ziel = std::make_unique<R>();
        ziel->Init();
    }
    ziel->Assign(const_cast<R*>(src));
    AfaMerkmaleMitnehmen(*ziel, *const_cast<R*>(src));
}

// An own copy of a record a run or a manager holds (fiscal year, depreciation category); nil
// drops it.
template <class R, class B>
void kopiereDaten(std::unique_ptr<R>& ziel, const B* value)
{
    if (!value) {
        ziel.reset();
        return;
    }
    ziel = std::make_unique<R>();
    ziel->Init();
    ziel->CopyDataFrom(const_cast<B*>(value));
}

// The first fiscal year of the asset register: the one containing the client's start date of
// the register, else the client's earliest; none without fiscal years.
std::unique_ptr<TBuchungsjahr> leseErstesBuchungsjahr();

// Updates the stored row of rec's ID with rec's values (through a record object of its own, so
// rec keeps no position block of the table); a row that already holds them is not written. The
// attribute values rec carries are written either way.
template <class R>
void aktualisiere(R& rec)
{
    R stored;
    stored.SetKeyID(rec.fID);
    stored.GetPB()->Curr();
    if (!stored.Equals(&rec)) {
        stored.Assign(&rec);
        stored.GetPB()->Update();
        // A field out of range or a reference gone since loading fails the whole write.
        stored.ValidateAndCheck();
    }
    AfaMerkmaleSpeichern(rec);
    rec.FreePrivatePB();
}

template <class R>
void einfuegen(R& rec)
{
    rec.GetPB()->Insert();
    rec.ValidateAndCheck();
    rec.FreePrivatePB();
}

template <class R>
void entferne(int32_t id)
{
    R stored;
    stored.GetPB()->SetStatusFilter({4});
    stored.SetKeyID(id);
    stored.GetPB()->Curr();
    if (stored.GetPB()->status() == 0)
        stored.GetPB()->Remove();
}

// Removes every stored record of R below the asset-category record kategID.
template <class R>
void entferneUnter(int32_t kategID)
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.SetKeyRAnlagegut_Kateg(kategID), r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fAnlagegut_Kateg_ID == kategID;
         r.SetKeyRAnlagegut_Kateg(kategID), r.GetPB()->Get(9))
        r.GetPB()->Remove();
}

// A write of the model: all or nothing, also inside a caller's transaction.
template <class Fn>
void inTransaktion(Fn fn)
{
    BeginTransaction();
    try {
        fn();
    } catch (...) {
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

inline bool zwischen(TDateTime d, TDateTime von, TDateTime bis) { return d >= von && d <= bis; }

} // namespace afaintern
