#include "app/assets/AfaListe.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaGruppensummen.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/forms/WaitProxy.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace {

// The codes a list's cost-split lines name.
struct TKoreCodes {
    afaintern::TCodeJeID<TBaseKostenstelle> Kostenstelle;
    afaintern::TCodeJeID<TBaseKostenart> Kostenart;
    afaintern::TCodeJeID<TBaseKostentraeger> Kostentraeger;
    afaintern::TCodeJeID<TBaseProfitcenter> Profitcenter;

    TAfaKoreZeile zeile(const TAnlagegutKst& r)
    {
        return {Kostenstelle(r.fKostenstelle_ID), Kostenart(r.fKostenart_ID), Kostentraeger(r.fKostentraeger_ID),
                Profitcenter(r.fProfitcenter_ID), Currency(r.fWert)};
    }
};

// The values of m's year bj in the category; false when m has no such year.
bool afaWerte(TAfaManager& m, int32_t kategorie, TBuchungsjahr& bj, TAfaListenZeile& z)
{
    TAnlagegut& kopie = *m.Anlagegut();
    TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(kategorie);
    TAfaAnlagegutBewMgr* j = k ? k->GetAnlagegutBewegungBj(&bj) : nullptr;
    if (!j)
        return false;
    j->KoreAufteilen();
    TAnlagegutBeweg& b = *j->AnlagegutBewegung();
    auto w = [&b](TAfaBewegBetrag x) { return b.Betrag(x)->LBetragInland(); };
    z.AnlagegutID = kopie.fID;
    z.Sachkonto = kopie.LSachkonto_Ktonr().trimmed();
    z.Code = kopie.fCode;
    z.Zusatzinvestition = kopie.fZusatzinvestition;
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
    z.Jahresende = bj.LBis_Datum();
    z.BewResAnfang = w(abBewRes_Anfang);
    z.BewResZugang = w(abBewRes_Zugang);
    z.BewResAbgang = w(abBewRes_Abgang);
    z.BewResVerbrauch = w(abBewRes_Verbrauch);
    z.BewResEnde = w(abBewRes_Ende);
    return true;
}

} // namespace

std::vector<TAfaListenZeile> AfaAnlagenliste(TManyAfaManager& lauf)
{
    std::vector<TAfaListenZeile> zeilen;
    const TBaseBuchungsjahr* jahr = lauf.Buchungsjahr();
    if (!jahr || !MandantDivEinstellung)
        return zeilen;
    TBuchungsjahr bj;
    bj.Init();
    bj.Assign(const_cast<TBaseBuchungsjahr*>(jahr));
    const int32_t kategorie = lauf.Kategorie() ? int32_t(lauf.Kategorie()->fID) : MandantDivEinstellung->LAFA_Kategorie_ID();
    TKoreCodes codes;

    // A preview lists the run's year and every year after it, the projected ones included.
    const bool vorschau = lauf.MitVorschau && !lauf.HJ1;
    const auto zeileVon = [&](TAfaManager& m, const QString& kostenstelle, const QString& profitcenter) {
        std::vector<std::pair<TBuchungsjahr*, bool>> jahre {{&bj, false}};
        if (vorschau) {
            jahre.clear();
            if (TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(kategorie))
                for (const auto& j : k->AnlagegutBewListe())
                    if (j->Buchungsjahr() && j->Buchungsjahr()->LBis_Datum() >= bj.LBis_Datum())
                        jahre.emplace_back(j->Buchungsjahr(), !j->RealBj);
        }
        if (jahre.empty())
            return;
        // The cost lines and the grouping are the asset's, the same in every year it lists.
        TAfaListenZeile vorlage;
        for (const auto& k : m.KoreListe())
            if (k && k->Live() && k->KoreBew())
                vorlage.Kore.push_back(codes.zeile(*k->KoreBew()));
        vorlage.Kostenstelle = kostenstelle;
        vorlage.Profitcenter = profitcenter;
        m.BerechnugGruppen(lauf.KeyNo, lauf.BilanzGliederung);
        vorlage.GruppierungTiefe = m.GruppierungTiefe();
        for (int i = 0; i < 5; ++i) {
            vorlage.DruckGruppierung[size_t(i)] = m.DruckGruppierung(i + 1);
            vorlage.DruckGruppierung_Bez[size_t(i)] = m.DruckGruppierung_Bez(i + 1);
        }
        for (const auto& [jahr, projiziert] : jahre) {
            TAfaListenZeile z = vorlage;
            if (!afaWerte(m, kategorie, *jahr, z))
                continue;
            z.Vorschaujahr = projiziert;
            for (const auto& zi : m.Zusatzinvestitionsliste()) {
                TAfaListenZeile w;
                if (zi && afaWerte(*zi, kategorie, *jahr, w))
                    z.Zusatzinvestitionen.push_back(std::move(w));
            }
            zeilen.push_back(std::move(z));
        }
    };
    // The run splits by default; a client that keeps no cost split of its depreciation lists its
    // assets whole (a named cost centre still gives each asset's share of it).
    if (!lauf.KostenstellenAufteilung || !MandantDivEinstellung->LAFA_Kostenstelle()) {
        AfaAnlagenBesuchen(lauf, lauf.KeyNo, [&](std::unique_ptr<TAfaManager> m) {
            if (lauf.KostenstellenAufteilung && lauf.Kostenstelle)
                m->SetDruckKostenstelle(lauf.Kostenstelle->fID, 0, 0, true);
            zeileVon(*m, QString(), QString());
        });
        return zeilen;
    }
    // Split by cost centre: each row of the cost-split list shows its centre's share of the asset,
    // from a manager of its own (the share reduces the years it holds).
    const int32_t nurKst = lauf.Kostenstelle ? int32_t(lauf.Kostenstelle->fID) : 0;
    const std::vector<TAnlagegutIDObject> liste = BerechneKstAufteilungsliste(lauf);
    // The row's cost centre and profit centre are the run's while its grouping is computed.
    TBaseKostenstelle kst;
    TBaseProfitcenter pc;
    const auto vorher = std::pair {lauf.Kostenstelle, lauf.Profitcenter};
    const auto zurueck = qScopeGuard([&lauf, vorher] { std::tie(lauf.Kostenstelle, lauf.Profitcenter) = vorher; });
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
        kst.GetPB()->SetStatusFilter({4, 9});
        kst.SetKeyID(e.KostenstelleID);
        kst.GetPB()->Curr();
        lauf.Kostenstelle = kst.GetPB()->status() == 0 ? &kst : nullptr;
        lauf.Profitcenter = nullptr;
        if (e.ProfitcenterID) {
            pc.GetPB()->SetStatusFilter({4, 9});
            pc.SetKeyID(e.ProfitcenterID);
            pc.GetPB()->Curr();
            lauf.Profitcenter = pc.GetPB()->status() == 0 ? &pc : nullptr;
        }
        zeileVon(*m, lauf.Kostenstelle ? kst.LCode().trimmed() : QString(), lauf.Profitcenter ? pc.LCode().trimmed() : QString());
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
    m->SFuerKategorie(lauf.Kategorie());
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

namespace {

// The top-level group (below the root) of the asset's group of the sort key's hierarchy as eight
// digits; "00000000" without one.
QString obersteGruppenNummer(TAnlagegut& a, int index)
{
    const TAnlageGruppe* oben = afaintern::obersteAnlageGruppe(a, index);
    return QStringLiteral("%1").arg(oben ? oben->fCode : 0, 8, 10, QLatin1Char('0'));
}

struct TBilanzEintrag {
    int32_t id = 0;
    QString gruppe;
};

void bilanzKnotenBesuchen(const TManyAfaManager& lauf, int32_t knotenID, int art, int index, std::set<int32_t>& konten,
                          std::vector<TBilanzEintrag>& liste, int tiefe)
{
    // A structure is a tree; a broken one that loops ends here rather than never.
    if (tiefe > 64)
        return;
    std::vector<int32_t> kinder;
    {
        TBaseGliederschluessel k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyVorgaengerSortierungID(knotenID, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fVorgaenger == knotenID; k.GetPB()->Next())
            kinder.push_back(k.fID);
    }
    for (const int32_t kind : kinder)
        bilanzKnotenBesuchen(lauf, kind, art, index, konten, liste, tiefe + 1);
    TBaseSachkontoGliederung z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyNach_Gliederung(knotenID, std::numeric_limits<int32_t>::min());
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fGliederschl_ID == knotenID; z.GetPB()->Next()) {
        // An account split into a positive and a negative part lists its assets once.
        if (!konten.insert(z.fSachkonto_ID).second)
            continue;
        TBaseSachkonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyID(z.fSachkonto_ID);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            continue;
        std::map<QString, TBilanzEintrag> sortiert;
        TAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyCode(konto.LKtonr(), 0, false);
        int i = 0;
        for (a.GetPB()->Get(9); a.GetPB()->status() == 0 && a.fSachkonto_ID == z.fSachkonto_ID; a.GetPB()->Next()) {
            if (a.fHauptanlagegut_ID)
                continue;
            // The number counts the assets the selection drops too.
            ++i;
            TAnlagegut kopie;
            kopie.Init();
            kopie.Assign(&a);
            bool keep = true;
            lauf.AnlagegutFilter(kopie, keep);
            if (!keep)
                continue;
            const QString gruppe = art ? obersteGruppenNummer(kopie, index) : QString();
            const QString key = (art == 2 ? gruppe + u'#' : QString()) + QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
            sortiert.emplace(key, TBilanzEintrag {int32_t(a.fID), gruppe});
        }
        for (auto& [key, e] : sortiert)
            liste.push_back(e);
    }
}

} // namespace

std::vector<int32_t> BerechneAnlNachBilanzListe(const TManyAfaManager& lauf, int index)
{
    std::vector<int32_t> ids;
    if (!lauf.BilanzGliederung)
        return ids;
    TBaseGliederschluessel root;
    root.GetPB()->SetStatusFilter({4, 9});
    root.SetKeyCode(gkBilanz, lauf.BilanzGliederung, true);
    root.GetPB()->Get(5);
    if (root.GetPB()->status() != 0 || root.LArt_Nr() != gkBilanz || !root.fIstRoot || root.fRootCode != lauf.BilanzGliederung)
        return ids;
    const int art = afaintern::gruppierungsArt(index);
    std::vector<TBilanzEintrag> liste;
    std::set<int32_t> konten;
    bilanzKnotenBesuchen(lauf, root.fID, art, index, konten, liste, 0);
    // Grouped outside the account: the assets of a top group come together, in structure order.
    if (art == 1)
        std::stable_sort(liste.begin(), liste.end(), [](const TBilanzEintrag& x, const TBilanzEintrag& y) { return x.gruppe < y.gruppe; });
    for (const TBilanzEintrag& e : liste)
        ids.push_back(e.id);
    return ids;
}

void AfaAnlagenBesuchen(const TManyAfaManager& lauf, int keyNo, const std::function<void(std::unique_ptr<TAfaManager>)>& fn,
                        const QString& warteText)
{
    if (lauf.BilanzGliederung) {
        const std::vector<int32_t> ids = BerechneAnlNachBilanzListe(lauf, keyNo);
        WaitStart();
        const auto stop = qScopeGuard([] { WaitStop(); });
        WaitInit(int32_t(0), int32_t(ids.size()), warteText);
        int32_t n = 0;
        for (const int32_t id : ids) {
            WaitInfoLazy(++n, warteText);
            if (std::unique_ptr<TAfaManager> m = AfaAnlageLaden(lauf, id))
                fn(std::move(m));
        }
        return;
    }
    TAnlagegut a;
    a.GetPB()->SetStatusFilter({4, 9});
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), a.GetPB()->GetRecCount(), warteText);
    // The indexes led by the account read only the run's account range; the others the whole
    // index (the selection still tests the range).
    const bool kontoBereich = keyNo == 1 || afaintern::gruppierungsArt(keyNo) == 2;
    const QString bis = FillRightMaxACSStr(lauf.Sachkonto_Bis ? lauf.Sachkonto_Bis->LKtonr().trimmed() : QString());
    if (kontoBereich) {
        const QString von = (lauf.Sachkonto ? lauf.Sachkonto->LKtonr().trimmed() : QString()) + MinACSString();
        switch (keyNo) {
        case 9: a.SetKeySachkonto_Gruppe1(von, MinACSString(), 0, false); break;
        case 10: a.SetKeySachkonto_Gruppe2(von, MinACSString(), 0, false); break;
        case 11: a.SetKeySachkonto_Gruppe3(von, MinACSString(), 0, false); break;
        case 12: a.SetKeySachkonto_Gruppe4(von, MinACSString(), 0, false); break;
        default: a.SetKeyCode(von, 0, false); break;
        }
        a.GetPB()->Get(9);
    } else {
        a.GetPB()->SetKeyNo(int8_t(keyNo));
        a.GetPB()->First();
    }
    int32_t gelesen = 0;
    for (; a.GetPB()->status() == 0 && (!kontoBereich || ACSCompareStr(a.LSachkonto_Ktonr(), bis) <= 0); a.GetPB()->Next()) {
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

std::unique_ptr<TAnlageGruppe> AfaRootGruppe(int keyNo)
{
    if (afaintern::gruppierungsArt(keyNo) == 0)
        return nullptr;
    return TAnlageGruppe::LeseRoot((keyNo - 5) % 4 + 1);
}
