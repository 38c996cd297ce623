/*
 * Copies the rows that place a cost type or an account in the report structures, for a new entry
 * modelled on an existing one. Both functions work alike: kopienLesen takes the model's rows into
 * memory, then for each of them platzSchaffen moves the later rows of the same group on by one,
 * and an adapted copy is inserted at the model's position plus one. The group is the parent for
 * structure nodes and the structure key for account assignments and key figures. Reading comes
 * before the first write because the writes change the tables being searched.
 */
#include "app/masterdata/StrukturPlatz.h"

#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlKennzahlen.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QUuid>

#include <climits>
#include <memory>
#include <vector>

namespace {

// The rows of one group behind position p, read from the last down, then moved one on by
// schieben (rows are packed: positions are read and written by value).
template <class R, class Schluessel, class Gruppe, class Pos, class Schieben>
void platzSchaffen(Schluessel schluessel, Gruppe inGruppe, Pos pos, int32_t p, Schieben schieben)
{
    // Only ids are gathered during the walk, because each update changes the position the walk is
    // ordered by. With p = 3 and rows at 3, 4 and 5 the list holds the rows of 5 and 4; 5 becomes
    // 6, then 4 becomes 5, and 4 is free.
    std::vector<int32_t> dahinter;
    R s;
    s.GetPB()->SetStatusFilter({4, 9});
    schluessel(s);
    // The walk has to run in falling position, as it stops at the first row at or before p. An
    // empty group ends it at once and nothing is moved.
    for (s.GetPB()->Get(11); s.GetPB()->status() == 0 && inGruppe(s) && pos(s) > p; s.GetPB()->Prev())
        dahinter.push_back(s.fID);
    // The filter set above is meant for the walk alone and is taken back before the updates.
    s.GetPB()->SetStatusFilter({});
    for (int32_t id : dahinter) {
        // The walk has left s on another row, so each row is read again by its id before it is
        // changed.
        s.SetKeyID(id);
        s.GetPB()->Curr();
        schieben(s);
        s.GetPB()->NCCUpdate();
    }
}

// The caller owns the copies, which stay valid while r moves on. schluessel must start at the
// first wanted row, since the loop ends at the first one gehoert refuses.
template <class R>
std::vector<std::unique_ptr<R>> kopienLesen(const std::function<void(R&)>& schluessel, const std::function<bool(const R&)>& gehoert)
{
    std::vector<std::unique_ptr<R>> v;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    schluessel(r);
    for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && gehoert(r); r.GetPB()->Next())
        v.emplace_back(static_cast<R*>(r.CreateCopy()));
    return v;
}

} // namespace

void EAGliederungKopieHinter(bool nachKostenart, int32_t vorbildID, const std::function<void(TBaseEAGliederung&)>& anpassen)
{
    // An id of 0 would match the nodes whose cost type or account field is 0.
    if (vorbildID == 0)
        return;
    // nachKostenart picks the index and the compared field together; if they differed, the loop
    // would end too early.
    auto knoten = kopienLesen<TBaseEAGliederung>(
        [&](TBaseEAGliederung& e) { nachKostenart ? e.SetKeyRKostenart(vorbildID) : e.SetKeyRKonto(vorbildID); },
        [&](const TBaseEAGliederung& e) { return (nachKostenart ? e.fKostenart_ID : e.fKonto_ID) == vorbildID; });
    for (const auto& v : knoten) {
        const int32_t eltern = v->fVorgaenger_ID;
        // INT32_MAX in both lower key parts starts the walk at the end of the parent's nodes.
        platzSchaffen<TBaseEAGliederung>([&](TBaseEAGliederung& s) { s.SetKeyVorgaengerIDPosIndexID(eltern, INT32_MAX, INT32_MAX); },
                                         [&](const TBaseEAGliederung& s) { return s.fVorgaenger_ID == eltern; },
                                         [](const TBaseEAGliederung& s) { return int32_t(s.fPosIndex); }, v->fPosIndex,
                                         [](TBaseEAGliederung& s) {
                                             s.fPosIndex = s.fPosIndex + 1;
                                             s.SLinearSort(IncAlphaStr(s.LLinearSort().trimmed(), 1));
                                         });
        std::unique_ptr<TBaseEAGliederung> kopie(static_cast<TBaseEAGliederung*>(v->CreateCopy()));
        kopie->fID = 0;
        // Runs before the lines below, so GUID, user flag, position and linear sort win over
        // whatever anpassen puts there.
        anpassen(*kopie);
        kopie->SGUID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
        kopie->fIstEnduser = true;
        kopie->fPosIndex = v->fPosIndex + 1;
        kopie->SLinearSort(IncAlphaStr(v->LLinearSort().trimmed(), 1));
        kopie->GetPB()->Insert();
    }
}

void SachkontoGliederungenKopieren(int32_t vorbild, int32_t neu)
{
    auto gliederungen = kopienLesen<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& g) { g.SetKeyNach_SachkontoID(vorbild, 0); },
                                                              [&](const TBaseSachkontoGliederung& g) { return g.fSachkonto_ID == vorbild; });
    for (const auto& v : gliederungen) {
        const int32_t gl = v->fGliederschl_ID;
        // Accounts under one structure key share a single sequence, so rows of other accounts move
        // as well.
        platzSchaffen<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& s) { s.SetKeyNach_Gliederung(gl, INT32_MAX); },
                                                [&](const TBaseSachkontoGliederung& s) { return s.fGliederschl_ID == gl; },
                                                [](const TBaseSachkontoGliederung& s) { return int32_t(s.fSachkGSort); }, v->fSachkGSort,
                                                [](TBaseSachkontoGliederung& s) { s.fSachkGSort = s.fSachkGSort + 1; });
        std::unique_ptr<TBaseSachkontoGliederung> kopie(static_cast<TBaseSachkontoGliederung*>(v->CreateCopy()));
        kopie->fID = 0;
        kopie->fSachkonto_ID = neu;
        kopie->fSachkGSort = v->fSachkGSort + 1;
        kopie->GetPB()->Insert();
    }
    // Key figures repeat the same steps on their own table, with fSortierung as the position.
    auto kennzahlen = kopienLesen<TBaseSachkontoKennzahlen>(
        [&](TBaseSachkontoKennzahlen& g) { g.SetKeySachkontoRoot(vorbild, 0, 0); },
        [&](const TBaseSachkontoKennzahlen& g) { return g.fSachkonto_ID == vorbild; });
    for (const auto& v : kennzahlen) {
        const int32_t gl = v->fGliederschl_ID;
        platzSchaffen<TBaseSachkontoKennzahlen>([&](TBaseSachkontoKennzahlen& s) { s.SetKeyNach_Gliederung(gl, INT32_MAX); },
                                                [&](const TBaseSachkontoKennzahlen& s) { return s.fGliederschl_ID == gl; },
                                                [](const TBaseSachkontoKennzahlen& s) { return int32_t(s.fSortierung); }, v->fSortierung,
                                                [](TBaseSachkontoKennzahlen& s) { s.fSortierung = s.fSortierung + 1; });
        std::unique_ptr<TBaseSachkontoKennzahlen> kopie(static_cast<TBaseSachkontoKennzahlen*>(v->CreateCopy()));
        kopie->fID = 0;
        kopie->fSachkonto_ID = neu;
        kopie->fSortierung = v->fSortierung + 1;
        kopie->GetPB()->Insert();
    }
}
