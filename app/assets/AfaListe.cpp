#include "app/assets/AfaListe.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlEinst.h"

#include <memory>

std::vector<TAfaListenZeile> AfaAnlagenliste(const TManyAfaManager& lauf)
{
    std::vector<TAfaListenZeile> zeilen;
    const TBaseBuchungsjahr* jahr = lauf.Buchungsjahr();
    if (!jahr || !MandantDivEinstellung)
        return zeilen;
    TBuchungsjahr bj;
    bj.Init();
    bj.Assign(const_cast<TBaseBuchungsjahr*>(jahr));
    const int32_t kategorie = lauf.Kategorie() ? int32_t(lauf.Kategorie()->fID) : MandantDivEinstellung->LAFA_Kategorie_ID();

    AfaAnlagenBesuchen(lauf, 1, [&](std::unique_ptr<TAfaManager> verwaltet) {
        TAfaManager& m = *verwaltet;
        TAnlagegut& kopie = *m.Anlagegut();
        // A list for one cost centre shows the asset's share of that centre.
        if (lauf.KostenstellenAufteilung && lauf.Kostenstelle)
            m.SetDruckKostenstelle(lauf.Kostenstelle->fID, 0, 0, true);
        TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(kategorie);
        TAfaAnlagegutBewMgr* j = k ? k->GetAnlagegutBewegungBj(&bj) : nullptr;
        if (!j)
            return;
        j->KoreAufteilen();
        TAnlagegutBeweg& b = *j->AnlagegutBewegung();
        auto w = [&b](TAfaBewegBetrag x) { return b.Betrag(x)->LBetragInland(); };
        TAfaListenZeile z;
        z.AnlagegutID = kopie.fID;
        z.Sachkonto = kopie.LSachkonto_Ktonr().trimmed();
        z.Code = kopie.fCode;
        z.Bezeichnung = kopie.LBezeichnung().trimmed();
        z.Anschaffungsdatum = kopie.LAnschaffungsdatum();
        z.AnlagewertAnfang = w(abAnlagewert_Anfang);
        z.Zugang = w(abAnlagewert_Zugang);
        z.Abgang = w(abAnlagewert_Abgang);
        z.AnlagewertEnde = w(abAnlagewert_Ende);
        z.AfaJahr = w(abAbschr_Aktuell);
        z.AfaKumuliert = w(abAbschr_Ende);
        z.BuchwertAnfang = w(abBuchwert_Anfang);
        z.BuchwertEnde = w(abBuchwert_Ende);
        zeilen.push_back(std::move(z));
    });
    return zeilen;
}

void AfaAnlagenBesuchen(const TManyAfaManager& lauf, int keyNo, const std::function<void(std::unique_ptr<TAfaManager>)>& fn)
{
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
        lauf.AnlagegutFilter(*m->Anlagegut(), keep, m.get());
        if (keep)
            fn(std::move(m));
    }
}
