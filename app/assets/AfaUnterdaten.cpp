/*
 * Brings an asset's data in line after one of its disposals was saved. UpdateSubData refreshes the
 * category that holds the disposal, spreads a total disposal to the additional investments and,
 * when asked, repeats the disposal in the asset's other categories. The counterpart of a disposal
 * in another category or investment is found by its code. Each category touched is first marked by
 * AbgaengeMarkieren and then recomputed by AnlageKategNeuBerechnen.
 */
#include "app/assets/AfaUnterdaten.h"

#include "base/records/SSMkAccRecord.h"

void AnlageKategNeuBerechnen(TAfaAnlagegutKategMgr& k)
{
    if (TAfaAnlagegutBewMgr* e = k.GetErsteBewegung())
        k.NeuberechnungAb(e, true, false, false, false);
}

void AbgaengeMarkieren(TAfaAnlagegutKategMgr& k)
{
    // All markers are reset first, so that a year whose disposal was removed or moved to another
    // date loses its mark.
    for (int i = 0; i < k.AnlagegutBewegungCount(); ++i)
        k.LAnlagegutBewegung(i)->AbgangsArt = aaOhne;
    for (auto& t : k.TeilwertabgangListe())
        if (t->Live())
            k.MarkiereAbgangsArt(*t->Record());
}

namespace {
// A total disposal of the main asset is one of each additional investment too (without proceeds).
void totalabgangInZusatz(TAfaAnlagegutKategMgr& k, const TTeilwertAbgang& abgang)
{
    TAfaTeilwertabgangMgr* gleich = nullptr;
    for (auto& o : k.TeilwertabgangListe())
        if (o->DataMode != dmRemove && o->Record()->fCode == abgang.fCode)
            gleich = o.get();
    if (gleich) {
        // A disposal the investment already has under this code becomes a total one only if it
        // bears the same date; on another date it stays as it is.
        if (gleich->Record()->LDatum() == abgang.LDatum())
            gleich->Record()->fTotalabgang = true;
    } else {
        TTeilwertAbgang kopie;
        kopie.Init();
        kopie.Assign(const_cast<TTeilwertAbgang*>(&abgang));
        // The copy gives up the original's ID because it is inserted as a record of its own. The
        // proceeds stay with the main asset, so a sum over both counts them once.
        kopie.fID = 0;
        kopie.fAFA_Kategorie_ID = k.AnlagegutKategorie()->fAFA_Kategorie_ID;
        kopie.fAnlagegut_Kateg_ID = k.AnlagegutKategorie()->fID;
        kopie.fErloes_1 = Currency();
        kopie.fErloes_2 = Currency();
        auto n = std::make_unique<TAfaTeilwertabgangMgr>(&k);
        n->SRecord(&kopie);
        n->DataMode = dmInsert;
        k.TeilwertabgangListe().push_back(std::move(n));
    }
    AbgaengeMarkieren(k);
    AnlageKategNeuBerechnen(k);
}
} // namespace

void UpdateSubData(TAfaManager& m, TAfaTeilwertabgangMgr& t, bool alleKateg, int32_t codeVorher)
{
    AbgaengeMarkieren(*t.Owner());
    AnlageKategNeuBerechnen(*t.Owner());
    if (t.Record()->fTotalabgang) {
        const int32_t kat = t.Owner()->AnlagegutKategorie()->fAFA_Kategorie_ID;
        for (auto& z : m.Zusatzinvestitionsliste())
            for (int i = 0; i < z->AnlagegutKategCount(); ++i) {
                TAfaAnlagegutKategMgr* k = z->AnlagegutKateg(i);
                if (alleKateg || k->AnlagegutKategorie()->fAFA_Kategorie_ID == kat)
                    totalabgangInZusatz(*k, *t.Record());
            }
    }
    if (!alleKateg)
        return;
    for (int i = 0; i < m.AnlagegutKategCount(); ++i) {
        TAfaAnlagegutKategMgr* k = m.AnlagegutKateg(i);
        if (k == t.Owner())
            continue;
        TTeilwertAbgang kopie;
        kopie.Init();
        kopie.Assign(t.Record());
        kopie.fAFA_Kategorie_ID = k->AnlagegutKategorie()->fAFA_Kategorie_ID;
        kopie.fAnlagegut_Kateg_ID = k->AnlagegutKategorie()->fID;
        if (codeVorher == -1) {
            kopie.fID = 0;
            auto n = std::make_unique<TAfaTeilwertabgangMgr>(k);
            n->SRecord(&kopie);
            n->DataMode = dmInsert;
            n->AfterLoadState();
            k->TeilwertabgangListe().push_back(std::move(n));
        } else if (TAfaTeilwertabgangMgr* alt = k->GetTeilwertabgangByCode(codeVorher)) {
            // Found by the code from before the save, as the disposal may carry a new one by now.
            // Keeping the ID lets the copy take the place of the category's own record.
            kopie.fID = alt->Record()->fID;
            alt->SRecord(&kopie);
        } else {
            // The category lacks the disposal it should hold: it is left as it is.
            continue;
        }
        AbgaengeMarkieren(*k);
        AnlageKategNeuBerechnen(*k);
    }
}
