#include "app/assets/AfaGruppensummen.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaManager.h"

#include <array>

TManagedAnlagegut2::TManagedAnlagegut2(std::unique_ptr<TAfaManager> summe) : fManager(std::move(summe))
{
    fAnlagegut = std::make_unique<TAnlagegut>();
    fAnlagegut->Init();
    if (fManager && fManager->Anlagegut())
        fAnlagegut->Assign(fManager->Anlagegut());
}

TManagedAnlagegut2::~TManagedAnlagegut2() = default;

namespace {

struct TListenGruppe {
    int tiefe = -1;
    std::array<QString, 5> keys;
    bool operator==(const TListenGruppe&) const = default;
};

class TSummenSlots {
public:
    explicit TSummenSlots(std::vector<std::unique_ptr<TManagedAnlagegut2>>& liste) : fListe(liste) { }
    void add(std::unique_ptr<TAfaManager> m)
    {
        // By transfer links: none, transferred in, transferred out, both.
        const size_t i = (m->Vorgaenger() ? 1u : 0u) + (m->Nachfolger() ? 2u : 0u);
        std::unique_ptr<TAfaManager>& slot = fSlots[i];
        if (!slot) {
            // A summary shows no disposal of its own: it stands for the whole group.
            if (TAfaSummenMgr* s = m->AfaSumme(); s && s->AnlagegutKategCount())
                for (auto& j : s->AnlagegutKateg(0)->AnlagegutBewListe())
                    j->AbgangsArt = aaOhne;
            slot = std::move(m);
            return;
        }
        slot->AfaSumme()->AddSummen(*m->AfaSumme());
        if (slot->Vorgaenger() && m->Vorgaenger())
            slot->Vorgaenger()->AfaSumme()->AddSummen(*m->Vorgaenger()->AfaSumme());
        if (slot->Nachfolger() && m->Nachfolger())
            slot->Nachfolger()->AfaSumme()->AddSummen(*m->Nachfolger()->AfaSumme());
    }
    void flush()
    {
        for (auto& slot : fSlots)
            if (slot)
                fListe.push_back(std::make_unique<TManagedAnlagegut2>(std::move(slot)));
    }

private:
    std::vector<std::unique_ptr<TManagedAnlagegut2>>& fListe;
    std::array<std::unique_ptr<TAfaManager>, 4> fSlots;
};

} // namespace

std::vector<std::unique_ptr<TManagedAnlagegut2>> BerechneGruppensummenliste(const TManyAfaManager& lauf, int keyNo)
{
    std::vector<std::unique_ptr<TManagedAnlagegut2>> liste;
    TSummenSlots summen(liste);
    TListenGruppe aktuell;
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.GetPB()->SetKeyNo(int8_t(keyNo));
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        if (a.fZusatzinvestition)
            continue;
        TAnlagegut kopie;
        kopie.Init();
        kopie.Assign(&a);
        auto m = std::make_unique<TAfaManager>();
        if (lauf.Buchungsjahr())
            m->SFuerBuchungsjahr(lauf.Buchungsjahr());
        m->SetAnlagegut(&kopie);
        bool keep = true;
        lauf.AnlagegutFilter(kopie, keep, m.get());
        if (!keep)
            continue;
        m->AfaSumme();
        m->BerechnugGruppen(keyNo, 0);
        TListenGruppe g;
        g.tiefe = m->GruppierungTiefe();
        for (int i = 0; i < 5; ++i)
            g.keys[size_t(i)] = m->DruckGruppierung(i + 1);
        if (!(g == aktuell)) {
            aktuell = g;
            summen.flush();
        }
        summen.add(std::move(m));
    }
    summen.flush();
    return liste;
}
