/*
 * Builds the rows of a depreciation run's asset list and walks the run's assets in list order.
 * TAfaListenQuelle supplies the entries, collected up front for a cost split or a balance-sheet
 * structure, else read on demand through a cursor on the asset index. For each entry it gets the
 * asset's manager from the run, and zeilenVon reads one row per year out of it. The run caches at
 * most two managers by asset ID, so a change of its cost centre or profit centre has to empty that
 * cache. Asset records find their manager through glbManyAfaManager, which must name the run while
 * rows are read.
 */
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
    // A missing category and a missing year take the same exit, before z is touched.
    TAfaAnlagegutBewMgr* j = k ? k->GetAnlagegutBewegungBj(&bj) : nullptr;
    if (!j)
        return false;
    // Comes before the first amount is read, so every value below is taken after the split.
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
    z.SummeErloese = j->SummeErloese()->LBetragInland();
    z.AbgangDatum = j->AbgangDatum();
    z.HatInvP = k->HatInvP();
    z.HatSubV = k->HatSubV();
    return true;
}

} // namespace

namespace {

// The rows of m in the run's year (every year from it on in a preview), with its cost lines,
// grouping and additional investments.
std::vector<TAfaListenZeile> zeilenVon(const TManyAfaManager& lauf, TAfaManager& m, const QString& kostenstelle, const QString& profitcenter)
{
    std::vector<TAfaListenZeile> zeilen;
    const TBaseBuchungsjahr* jahr = lauf.Buchungsjahr();
    if (!jahr || !MandantDivEinstellung)
        return zeilen;
    TBuchungsjahr bj;
    bj.Init();
    // Assign takes a non-const pointer. The local copy also gives the year list below a non-const
    // year to point at.
    bj.Assign(const_cast<TBaseBuchungsjahr*>(jahr));
    // A run without a category falls back to the client's own, which is why the client settings
    // are tested above.
    const int32_t kategorie = lauf.Kategorie() ? int32_t(lauf.Kategorie()->fID) : MandantDivEinstellung->LAFA_Kategorie_ID();
    // A preview lists the run's year and every year after it, the projected ones included.
    std::vector<std::pair<TBuchungsjahr*, bool>> jahre {{&bj, false}};
    if (lauf.MitVorschau && !lauf.HJ1) {
        // The category's own year list holds the run's year too, so the preset entry goes or that
        // year would be listed twice. With years ending 2023, 2024 and a projected 2025 and a run
        // for 2024, the list becomes 2024 (false) and 2025 (true). An asset without the category
        // leaves it empty and gives no rows.
        jahre.clear();
        if (TAfaAnlagegutKategMgr* k = m.GetAnlagegutKategMgrID(kategorie))
            for (const auto& j : k->AnlagegutBewListe())
                if (j->Buchungsjahr() && j->Buchungsjahr()->LBis_Datum() >= bj.LBis_Datum())
                    jahre.emplace_back(j->Buchungsjahr(), !j->RealBj);
    }
    if (jahre.empty())
        return zeilen;
    // The cost lines and the grouping are the asset's, the same in every year it lists.
    TKoreCodes codes;
    // Filled once and copied into each year's row; afaWerte then sets only the year's values and
    // the asset's master data.
    TAfaListenZeile vorlage;
    for (const auto& k : m.KoreListe())
        if (k && k->Live() && k->KoreBew())
            vorlage.Kore.push_back(codes.zeile(*k->KoreBew()));
    vorlage.Kostenstelle = kostenstelle;
    vorlage.Profitcenter = profitcenter;
    vorlage.GruppierungTiefe = m.GruppierungTiefe();
    // The manager counts group levels from 1, the arrays from 0: level 1 lands in element 0, level
    // 5 in element 4.
    for (int i = 0; i < 5; ++i) {
        vorlage.DruckGruppierung[size_t(i)] = m.DruckGruppierung(i + 1);
        vorlage.DruckGruppierung_Bez[size_t(i)] = m.DruckGruppierung_Bez(i + 1);
    }
    // The year pointers are borrowed from the category's year list or from bj above, so they hold
    // only as long as m and this call.
    for (const auto& [j, projiziert] : jahre) {
        TAfaListenZeile z = vorlage;
        if (!afaWerte(m, kategorie, *j, z))
            continue;
        z.Vorschaujahr = projiziert;
        // An additional investment without values in this year is left out, while the asset's own
        // row stays.
        for (const auto& zi : m.Zusatzinvestitionsliste()) {
            TAfaListenZeile w;
            if (zi && afaWerte(*zi, kategorie, *j, w))
                z.Zusatzinvestitionen.push_back(std::move(w));
        }
        zeilen.push_back(std::move(z));
    }
    return zeilen;
}

// The list is split by cost centre: the run splits and the client keeps the cost split of its
// depreciation (a named cost centre still gives each asset's share of it otherwise).
bool kstAufgeteilt(const TManyAfaManager& lauf)
{
    return lauf.KostenstellenAufteilung && MandantDivEinstellung && MandantDivEinstellung->LAFA_Kostenstelle();
}

} // namespace

std::vector<TAfaListenZeile> AfaAnlagenliste(TManyAfaManager& lauf)
{
    std::vector<TAfaListenZeile> zeilen;
    if (!lauf.Buchungsjahr() || !MandantDivEinstellung)
        return zeilen;
    // The run in print for the walk: the list's records ask it for their managers.
    TManyAfaManager* vorher = glbManyAfaManager;
    // Another run may be in print already; it is remembered above and put back by the guard.
    glbManyAfaManager = &lauf;
    const auto zurueck = qScopeGuard([vorher, &lauf] {
        glbManyAfaManager = vorher;
        lauf.UnCache();
    });
    // Declared after the guard on purpose of order: it is destroyed first, while glbManyAfaManager
    // still names this run. Its destructor tests exactly that before giving the run its cost
    // centre back.
    TAfaListenQuelle quelle(lauf);
    const QString text = QStringLiteral("Berechne Daten...");
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    WaitInit(int32_t(0), quelle.Umfang(), text);
    // The entry pointer leads into the source's growing vector, so it is used up before the next
    // Eintrag call can move the elements.
    for (int i = 0; const TAnlagegutIDObject* e = quelle.Eintrag(i); ++i) {
        WaitInfoLazy(quelle.Gelesen(i), text);
        for (TAfaListenZeile& z : quelle.Zeilen(*e))
            zeilen.push_back(std::move(z));
    }
    return zeilen;
}

namespace {

// Builds a manager for one asset, limited to the run's fiscal year except in the export mode. The
// run's selection is not tested here; that is left to the callers.
std::unique_ptr<TAfaManager> anlageLaden(const TManyAfaManager& lauf, const TAnlagegut& a)
{
    TAnlagegut kopie;
    kopie.Init();
    kopie.Assign(const_cast<TAnlagegut*>(&a));
    auto m = std::make_unique<TAfaManager>();
    // The export reads the years before the run's as well, so each asset comes with its whole
    // transfer chain: a transfer of an earlier year must still mark that year on both accounts.
    if (lauf.Buchungsjahr() && !lauf.BMDModus)
        m->SFuerBuchungsjahr(lauf.Buchungsjahr());
    m->SFuerKategorie(lauf.Kategorie());
    m->SetAnlagegut(&kopie);
    return m;
}

} // namespace

// Gives null when the record cannot be read, so callers must test the result. The ID is loaded
// whether or not the run's selection would keep it.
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
    // The zero padding makes text order equal number order: 42 becomes "00000042" and sorts before
    // "00000100", whereas "42" would come after "100".
    return QStringLiteral("%1").arg(oben ? oben->fCode : 0, 8, 10, QLatin1Char('0'));
}

// An asset's ID with its top group's number; the number stays empty when the sort key does not
// group.
struct TBilanzEintrag {
    int32_t id = 0;
    QString gruppe;
};

// Appends the assets below a node to liste, child nodes first, then the node's own accounts.
// konten is shared by the whole walk, so an account met under several nodes counts where the walk
// reaches it first.
void bilanzKnotenBesuchen(const TManyAfaManager& lauf, int32_t knotenID, int art, int index, std::set<int32_t>& konten,
                          std::vector<TBilanzEintrag>& liste, int tiefe)
{
    // A structure is a tree; a broken one that loops ends here rather than never.
    if (tiefe > 64)
        return;
    // The children's IDs are gathered before descending, so the record used to read them is gone
    // by then and each level of the recursion keeps just a list of numbers.
    std::vector<int32_t> kinder;
    {
        TBaseGliederschluessel k;
        k.GetPB()->SetStatusFilter({4, 9});
        // The smallest possible values in the rest of the key place the read at the node's first
        // child; the loop ends as soon as the parent changes.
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
        // An account that cannot be read is skipped with its assets. It already stands in konten,
        // so a later node does not try it again.
        TBaseSachkonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyID(z.fSachkonto_ID);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            continue;
        // Collects one account's assets in the order of the key built below, so sorting never
        // crosses the account.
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
            // The selection works on a copy, so the record the loop steps on from is left alone.
            TAnlagegut kopie;
            kopie.Init();
            kopie.Assign(&a);
            bool keep = true;
            lauf.AnlagegutFilter(kopie, keep);
            if (!keep)
                continue;
            const QString gruppe = art ? obersteGruppenNummer(kopie, index) : QString();
            // With art 2 the third asset, in group 42, gets "00000042#00000003" and comes before
            // the second asset in group 100, "00000100#00000002". Otherwise the key is the number
            // alone and keeps the reading order. The number is different for each asset, so no key
            // collides and no asset is lost in the map.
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
    // The record found must be a root of the balance-sheet kind with the very code the run names;
    // otherwise the list stays empty.
    if (root.GetPB()->status() != 0 || root.LArt_Nr() != gkBilanz || !root.fIstRoot || root.fRootCode != lauf.BilanzGliederung)
        return ids;
    // Art 1 sorts the finished list by group below, art 2 is already sorted inside each account by
    // the walk, and art 0 keeps the plain structure order. The later sort is stable: groups 20,
    // 10, 20 become 10, 20, 20 with the two assets of group 20 in their former order.
    const int art = TManyAfaManager::GruppierungsArt(index);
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

namespace {

// The assets of an index in order, additional investments left out: the indexes led by the
// account over the run's account range, the others whole (the selection still tests the range).
class TAfaAnlagenCursor {
public:
    TAfaAnlagenCursor(const TManyAfaManager& lauf, int keyNo)
        : fKeyNo(keyNo), fKontoBereich(keyNo == 1 || TManyAfaManager::GruppierungsArt(keyNo) == 2)
    {
        fSatz.GetPB()->SetStatusFilter({4, 9});
        // fBis ends the walk and fVon starts it. Both serve only the indexes led by the account;
        // an end the run does not name is built from an empty account number.
        fBis = FillRightMaxACSStr(lauf.Sachkonto_Bis ? lauf.Sachkonto_Bis->LKtonr().trimmed() : QString());
        fVon = (lauf.Sachkonto ? lauf.Sachkonto->LKtonr().trimmed() : QString()) + MinACSString();
    }
    // Holds the current asset after Naechstes has returned true. The next step starts from this
    // record, so callers copy it rather than read another asset into it.
    TAnlagegut& Satz() { return fSatz; }
    // The records read so far, additional investments included.
    int32_t Gelesen() const { return fGelesen; }
    // Moves to the next asset (the first on the first call); false past the end of the range.
    bool Naechstes()
    {
        TMkPB& pb = *fSatz.GetPB();
        // Once the end is reached it stays reached, so a caller may ask again without another
        // read.
        if (fEnde)
            return false;
        if (!fGestartet) {
            fGestartet = true;
            if (fKontoBereich) {
                // Keys 9 to 12 have a group after the account and need their own start key; key 1
                // takes the default with the code instead.
                switch (fKeyNo) {
                case 9: fSatz.SetKeySachkonto_Gruppe1(fVon, MinACSString(), 0, false); break;
                case 10: fSatz.SetKeySachkonto_Gruppe2(fVon, MinACSString(), 0, false); break;
                case 11: fSatz.SetKeySachkonto_Gruppe3(fVon, MinACSString(), 0, false); break;
                case 12: fSatz.SetKeySachkonto_Gruppe4(fVon, MinACSString(), 0, false); break;
                default: fSatz.SetKeyCode(fVon, 0, false); break;
                }
                pb.Get(9);
            } else {
                pb.SetKeyNo(int8_t(fKeyNo));
                pb.First();
            }
        } else
            pb.Next();
        // Tests the record just read and steps on only past an additional investment; after a hit,
        // the next call does the stepping. For asset A, its investment and asset B, the first call
        // returns A with fGelesen 1, the second returns B with fGelesen 3.
        for (; pb.status() == 0 && (!fKontoBereich || ACSCompareStr(fSatz.LSachkonto_Ktonr(), fBis) <= 0); pb.Next()) {
            ++fGelesen;
            if (!fSatz.fZusatzinvestition)
                return true;
        }
        fEnde = true;
        return false;
    }

private:
    TAnlagegut fSatz;
    int fKeyNo;
    bool fKontoBereich;
    QString fVon, fBis;
    bool fGestartet = false, fEnde = false;
    int32_t fGelesen = 0;
};

} // namespace

// Each manager's ownership passes to fn. The structure's list has been through the selection
// already, so only the walk by index tests it here.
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
            // Counts IDs that fail to load as well, so the display still reaches the total.
            WaitInfoLazy(++n, warteText);
            if (std::unique_ptr<TAfaManager> m = AfaAnlageLaden(lauf, id))
                fn(std::move(m));
        }
        return;
    }
    TAfaAnlagenCursor c(lauf, keyNo);
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    // The total is the record count of the assets, not of the selection. A walk that ends at the
    // upper account can therefore finish before the display reaches it.
    WaitInit(int32_t(0), c.Satz().GetPB()->GetRecCount(), warteText);
    while (c.Naechstes()) {
        WaitInfoLazy(c.Gelesen(), warteText);
        // Loaded before the selection is tested because the filter is given the manager too; for a
        // rejected asset it is freed at the end of the pass.
        auto m = anlageLaden(lauf, c.Satz());
        bool keep = true;
        lauf.AnlagegutFilter(*m->Anlagegut(), keep, m.get());
        if (keep)
            fn(std::move(m));
    }
}

std::unique_ptr<TAnlageGruppe> AfaRootGruppe(int keyNo)
{
    // Must come before the formula, which would turn key 1 into (1 - 5) % 4 + 1 = 1 and so into
    // hierarchy 1.
    if (TManyAfaManager::GruppierungsArt(keyNo) == 0)
        return nullptr;
    // Key 7 gives 2 % 4 + 1 = 3, and key 11 gives 6 % 4 + 1 = 3, the same hierarchy grouped inside
    // the account.
    return TAnlageGruppe::LeseRoot((keyNo - 5) % 4 + 1);
}

TAfaManager* TManagedAnlagegut::AfaManager() { return glbManyAfaManager && fID ? glbManyAfaManager->GetAfaManager(*this) : nullptr; }

// Returns the cached manager or loads one, with the older in slot 1 and the newer in slot 2. The
// run owns it, so the pointer is short-lived: a hit in slot 1 does not move it up, and the next
// asset not in the cache destroys it.
TAfaManager* TManyAfaManager::GetAfaManager(const TAnlagegut& anlage)
{
    // The asset ID alone decides a hit. Managers loaded for another cost centre would match too,
    // so whoever changes the run's cost centre calls UnCache.
    for (const auto* m : {&fAfaMgr1, &fAfaMgr2})
        if (*m && (*m)->Anlagegut() && (*m)->Anlagegut()->fID == anlage.fID)
            return m->get();
    std::unique_ptr<TAfaManager> m = anlageLaden(*this, anlage);
    // Only a list split by cost centre shows a share; otherwise the cost centre only selects.
    if (KostenstellenAufteilung && Kostenstelle)
        m->SetDruckKostenstelle(Kostenstelle->fID, Profitcenter ? int32_t(Profitcenter->fID) : 0, 0, true);
    m->BerechnugGruppen(KeyNo, BilanzGliederung);
    if (!fAfaMgr1)
        fAfaMgr1 = std::move(m);
    else if (!fAfaMgr2)
        fAfaMgr2 = std::move(m);
    else {
        // With A and B cached, a request for C destroys A, moves B to slot 1 and puts C in slot 2.
        fAfaMgr1 = std::move(fAfaMgr2);
        fAfaMgr2 = std::move(m);
    }
    // The manager just loaded sits in the highest filled slot; this relies on slot 1 being filled
    // before slot 2.
    return fAfaMgr2 ? fAfaMgr2.get() : fAfaMgr1.get();
}

// Only declared in the header, since the cursor inside it belongs to an unnamed namespace here. A
// null fCursor marks a list whose entries were collected up front.
struct TAfaListenQuelle::TCursor {
    explicit TCursor(const TManyAfaManager& lauf) : c(lauf, lauf.KeyNo) {}
    TAfaAnlagenCursor c;
    // The asset read, as the selection tests it (a copy, so the cursor keeps its place).
    TManagedAnlagegut kopie;
};

// The cost split wins over the structure when a run asks for both.
int TAfaListenQuelle::Fall(const TManyAfaManager& lauf) { return kstAufgeteilt(lauf) ? 1 : lauf.BilanzGliederung ? 2 : 3; }

TAfaListenQuelle::TAfaListenQuelle(TManyAfaManager& lauf)
    : fLauf(lauf), fKostenstelleVorher(lauf.Kostenstelle), fProfitcenterVorher(lauf.Profitcenter)
{
    const int fall = Fall(lauf);
    if (fall == 1) {
        fAufgeteilt = true;
        // 0 stands for no restriction. The run's own centre is noted now because Zeilen replaces
        // it entry by entry.
        fNurKostenstelle = lauf.Kostenstelle ? int32_t(lauf.Kostenstelle->fID) : 0;
        fEintraege = BerechneKstAufteilungsliste(lauf);
        return;
    }
    if (fall == 2) {
        // These IDs have passed the selection. The zero cost centre and profit centre make Zeilen
        // treat the entry as unsplit.
        for (const int32_t id : BerechneAnlNachBilanzListe(lauf, lauf.KeyNo))
            fEintraege.push_back({id, 0, 0});
        return;
    }
    fCursor = std::make_unique<TCursor>(lauf);
}

TAfaListenQuelle::~TAfaListenQuelle()
{
    // The run gets its own cost centre back, while it is the one in print.
    if (fAufgeteilt && glbManyAfaManager == &fLauf) {
        // Until here the run may point at records this object owns, so its former pointers go back
        // before those members are destroyed. The cache is emptied because its managers were
        // loaded for the last entry's centre.
        fLauf.Kostenstelle = fKostenstelleVorher;
        fLauf.Profitcenter = fProfitcenterVorher;
        fLauf.UnCache();
    }
}

// Reads just as far as entry i needs; entries once read stay in the vector, so going back costs no
// read. The pointer holds until a later call adds entries.
const TAnlagegutIDObject* TAfaListenQuelle::Eintrag(int i)
{
    if (i < 0)
        return nullptr;
    // Asked for entry 2 with one entry present, this reads until two more assets pass the
    // selection or the index ends. Without a cursor the loop is skipped.
    while (fCursor && int(fEintraege.size()) <= i) {
        if (!fCursor->c.Naechstes())
            break;
        TManagedAnlagegut& a = fCursor->kopie;
        a.Init();
        a.Assign(&fCursor->c.Satz());
        bool keep = true;
        fLauf.AnlagegutFilter(a, keep);
        if (keep)
            fEintraege.push_back({int32_t(a.fID), 0, 0});
    }
    return i < int(fEintraege.size()) ? &fEintraege[size_t(i)] : nullptr;
}

int32_t TAfaListenQuelle::Umfang() const
{
    // For display only: with a cursor this counts records, which can be more than the list has
    // entries. A loop over the list ends at Eintrag's null.
    return fCursor ? fCursor->c.Satz().GetPB()->GetRecCount() : int32_t(fEintraege.size());
}

// With a cursor the argument does not matter, since the count tells how far the index was read;
// otherwise entry 0 counts as 1.
int32_t TAfaListenQuelle::Gelesen(int eintrag) const { return fCursor ? fCursor->c.Gelesen() : int32_t(eintrag + 1); }

TManagedAnlagegut* TAfaListenQuelle::Satz(const TAnlagegutIDObject& e)
{
    // Successive entries of one asset, as a cost split gives them, share a single read; a failed
    // read is tried again.
    if (fSatz.fID != e.AnlagegutID || fSatz.GetPB()->status() != 0) {
        fSatz.GetPB()->SetStatusFilter({4, 9});
        fSatz.SetKeyID(e.AnlagegutID);
        fSatz.GetPB()->Curr();
    }
    return fSatz.GetPB()->status() == 0 && fSatz.fID == e.AnlagegutID ? &fSatz : nullptr;
}

void TAfaListenQuelle::druckKostenstelle(const TAnlagegutIDObject& e)
{
    // Reads the ID into a record that is created once and reused, so its address stays the same
    // while its content changes. A failed read gives null and leaves the run without that centre.
    const auto lesen = [this](auto& satz, int32_t id) {
        using T = typename std::decay_t<decltype(satz)>::element_type;
        if (!satz)
            satz = std::make_unique<T>();
        satz->GetPB()->SetStatusFilter({4, 9});
        satz->SetKeyID(id);
        satz->GetPB()->Curr();
        // Cached managers carry the share of the former centre and would still match by asset ID.
        fLauf.UnCache();
        return satz->GetPB()->status() == 0 ? satz.get() : nullptr;
    };
    // Reads anew when the run has no centre, has one not owned here, or has ours with another ID.
    // For centres 7, 7, 9 the second entry reads nothing and the third empties the cache. The
    // order of the tests ensures fKostenstelle is set before its ID is read.
    if (!fLauf.Kostenstelle || fLauf.Kostenstelle != fKostenstelle.get() || fKostenstelle->fID != e.KostenstelleID)
        fLauf.Kostenstelle = lesen(fKostenstelle, e.KostenstelleID);
    if (!e.ProfitcenterID) {
        // Empties the cache only when a profit centre is really being removed, so a series of
        // entries without one keeps its managers.
        if (fLauf.Profitcenter)
            fLauf.UnCache();
        fLauf.Profitcenter = nullptr;
    } else if (!fLauf.Profitcenter || fLauf.Profitcenter != fProfitcenter.get() || fProfitcenter->fID != e.ProfitcenterID)
        fLauf.Profitcenter = lesen(fProfitcenter, e.ProfitcenterID);
}

std::vector<TAfaListenZeile> TAfaListenQuelle::Zeilen(const TAnlagegutIDObject& e)
{
    const bool aufgeteilt = fAufgeteilt && e.KostenstelleID;
    if (aufgeteilt) {
        // Leaves before the run is changed, so skipped entries neither read a centre nor empty the
        // cache.
        if (fNurKostenstelle && e.KostenstelleID != fNurKostenstelle)
            return {};
        // Has to precede the request for the manager, which is loaded with the centres the run
        // holds at that moment.
        druckKostenstelle(e);
    }
    TManagedAnlagegut* satz = Satz(e);
    TAfaManager* m = satz ? satz->AfaManager() : nullptr;
    if (!m)
        return {};
    // A centre set in the run at this point is the record read for this entry; if that read
    // failed, the code stays empty.
    return zeilenVon(fLauf, *m, aufgeteilt && fLauf.Kostenstelle ? fKostenstelle->LCode().trimmed() : QString(),
                     aufgeteilt && fLauf.Profitcenter ? fProfitcenter->LCode().trimmed() : QString());
}
