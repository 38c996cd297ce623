#include "app/assets/AfaUnterdaten.h"

#include "base/records/SSMkAccRecord.h"

void AnlageKategNeuBerechnen(TAfaAnlagegutKategMgr& k)
{
    if (TAfaAnlagegutBewMgr* e = k.GetErsteBewegung())
        k.NeuberechnungAb(e, true, false, false, false);
}

void AbgaengeMarkieren(TAfaAnlagegutKategMgr& k)
{
    for (int i = 0; i < k.AnlagegutBewegungCount(); ++i)
        k.LAnlagegutBewegung(i)->AbgangsArt = aaOhne;
    for (auto& t : k.TeilwertabgangListe())
        if (t->Live())
            k.MarkiereAbgangsArt(*t->Record());
}

void UpdateSubData(TAfaManager& m, TAfaTeilwertabgangMgr& t, bool alleKateg, int32_t codeVorher)
{
    AbgaengeMarkieren(*t.Owner());
    AnlageKategNeuBerechnen(*t.Owner());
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
