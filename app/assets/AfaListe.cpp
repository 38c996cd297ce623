#include "app/assets/AfaListe.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaGruppensummen.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>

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

    const auto zeileVon = [&](TAfaManager& m, const QString& kostenstelle) {
        TAnlagegut& kopie = *m.Anlagegut();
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
        z.Kostenstelle = kostenstelle;
        zeilen.push_back(std::move(z));
    };
    // The run splits by default; a client that keeps no cost split of its depreciation lists its
    // assets whole (a named cost centre still gives each asset's share of it).
    if (!lauf.KostenstellenAufteilung || !MandantDivEinstellung->LAFA_Kostenstelle()) {
        AfaAnlagenBesuchen(lauf, 1, [&](std::unique_ptr<TAfaManager> m) {
            if (lauf.KostenstellenAufteilung && lauf.Kostenstelle)
                m->SetDruckKostenstelle(lauf.Kostenstelle->fID, 0, 0, true);
            zeileVon(*m, QString());
        });
        return zeilen;
    }
    // Split by cost centre: each row of the cost-split list shows its centre's share of the asset,
    // from a manager of its own (the share reduces the years it holds).
    const int32_t nurKst = lauf.Kostenstelle ? int32_t(lauf.Kostenstelle->fID) : 0;
    const std::vector<TAnlagegutIDObject> liste = BerechneKstAufteilungsliste(lauf);
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), int32_t(liste.size()), QStringLiteral("Berechne Daten..."));
    int32_t n = 0;
    for (const TAnlagegutIDObject& e : liste) {
        WaitInfoLazy(++n, QStringLiteral("Berechne Daten..."));
        if (nurKst && e.KostenstelleID != nurKst)
            continue;
        std::unique_ptr<TAfaManager> m = AfaAnlageLaden(lauf, e.AnlagegutID);
        if (!m)
            continue;
        m->SetDruckKostenstelle(e.KostenstelleID, e.ProfitcenterID, 0, true);
        TBaseKostenstelle kst;
        kst.GetPB()->SetStatusFilter({4, 9});
        kst.SetKeyID(e.KostenstelleID);
        kst.GetPB()->Curr();
        zeileVon(*m, kst.GetPB()->status() == 0 ? kst.LCode().trimmed() : QString());
    }
    return zeilen;
}

namespace {

std::unique_ptr<TAfaManager> anlageLaden(const TManyAfaManager& lauf, const TAnlagegut& a)
{
    TAnlagegut kopie;
    kopie.Init();
    kopie.Assign(const_cast<TAnlagegut*>(&a));
    auto m = std::make_unique<TAfaManager>();
    if (lauf.Buchungsjahr())
        m->SFuerBuchungsjahr(lauf.Buchungsjahr());
    m->SetAnlagegut(&kopie);
    return m;
}

} // namespace

std::unique_ptr<TAfaManager> AfaAnlageLaden(const TManyAfaManager& lauf, int32_t anlagegutID)
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(anlagegutID);
    a.GetPB()->Curr();
    return a.GetPB()->status() == 0 ? anlageLaden(lauf, a) : nullptr;
}

void AfaAnlagenBesuchen(const TManyAfaManager& lauf, int keyNo, const std::function<void(std::unique_ptr<TAfaManager>)>& fn,
                        const QString& warteText)
{
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.GetPB()->SetKeyNo(int8_t(keyNo));
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), a.GetPB()->GetRecCount(), warteText);
    int32_t gelesen = 0;
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next()) {
        WaitInfoLazy(++gelesen, warteText);
        if (a.fZusatzinvestition)
            continue;
        auto m = anlageLaden(lauf, a);
        bool keep = true;
        lauf.AnlagegutFilter(*m->Anlagegut(), keep, m.get());
        if (keep)
            fn(std::move(m));
    }
}
