#include "app/assets/AfaGruppensummen.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QScopeGuard>

#include <array>
#include <map>

std::vector<TAnlagegutIDObject> BerechneKstAufteilungsliste(const TManyAfaManager& lauf)
{
    std::map<QString, TAnlagegutIDObject> sortiert;
    const int32_t standardProfitcenter = firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0;
    afaintern::TCodeJeID<TBaseKostenstelle> kstCode;
    afaintern::TCodeJeID<TBaseProfitcenter> pcCode;
    // Primary-key order: the list sorts itself.
    AfaAnlagenBesuchen(lauf, 0, [&](std::unique_ptr<TAfaManager> m) {
        const TAnlagegut& kopie = *m->Anlagegut();
        const QString K = kopie.LSachkonto_Ktonr().trimmed();
        const QString D = kopie.LAnschaffungsdatum().ToDate().toString(QStringLiteral("yyyyMMdd"));
        const QString C = QStringLiteral("%1").arg(kopie.fCode, 12, 10, QLatin1Char('0'));
        for (auto& l : m->KoreListe()) {
            const TAnlagegutKst* r = l->KoreBew();
            if (!r || !l->Live())
                continue;
            // Without the split by profit centre a row has none, so a profit-centre filter takes no row.
            const int32_t p = lauf.KstAufteilungNachProfitcenter ? (r->fProfitcenter_ID ? int32_t(r->fProfitcenter_ID) : standardProfitcenter) : 0;
            if (lauf.FilterKostenstelle && !lauf.FilterKostenstelle->count(r->fKostenstelle_ID))
                continue;
            if (lauf.FilterProfitcenter && !lauf.FilterProfitcenter->count(p))
                continue;
            QString kst = kstCode(r->fKostenstelle_ID);
            if (lauf.KstAufteilungNachProfitcenter)
                kst = pcCode(p) + QLatin1Char(',') + kst;
            QString key;
            if (lauf.KstAufteilungNachAnlagedatum)
                key = lauf.KstAufteilungNachSachkonto ? K + u',' + kst + u',' + D + u',' + C : kst + u',' + K + u',' + D + C;
            else
                key = lauf.KstAufteilungNachSachkonto ? K + u',' + kst + u',' + C : kst + u',' + K + u',' + C;
            key += u',' + QString::number(r->fZusatzfeld1_ID) + u',' + QString::number(r->fZusatzfeld2_ID);
            sortiert.try_emplace(key, TAnlagegutIDObject {kopie.fID, int32_t(r->fKostenstelle_ID), p});
        }
    });
    std::vector<TAnlagegutIDObject> liste;
    for (const auto& [key, e] : sortiert)
        liste.push_back(e);
    return liste;
}

namespace {

// The first category of the manager's sums (the one a group's sums are read from), or none.
TAfaAnlagegutKategMgr* ersteSummenKategorie(TAfaManager& m)
{
    TAfaSummenMgr* s = m.AfaSumme();
    return s && s->AnlagegutKategCount() ? s->AnlagegutKateg(0) : nullptr;
}

// The manager's sums may go into the summary's without mixing what a reader tells apart: every
// year both hold is a transfer in (or away) in both or in neither, and both categories are
// low-value items or neither.
bool passtZu(TAfaManager& summe, TAfaManager& m)
{
    TAfaAnlagegutKategMgr* z = ersteSummenKategorie(summe);
    TAfaAnlagegutKategMgr* k = ersteSummenKategorie(m);
    if (!z || !k)
        return true;
    if (z->AnlagegutKategorie() && k->AnlagegutKategorie() && bool(z->AnlagegutKategorie()->fGWG) != bool(k->AnlagegutKategorie()->fGWG))
        return false;
    for (const auto& j : k->AnlagegutBewListe()) {
        if (j->DataMode == dmRemove || !j->AnlagegutBewegung() || !j->Buchungsjahr())
            continue;
        const TAfaAnlagegutBewMgr* e = z->GetAnlagegutBewegungBj(j->Buchungsjahr());
        if (e && (e->IstUmbuchenZu() != j->IstUmbuchenZu() || e->IstUmbuchenWeg() != j->IstUmbuchenWeg()))
            return false;
    }
    return true;
}

// The manager becomes a group's summary: a sum is not disposed of, and it holds no cursors while
// the list grows (one summary per kind and group stays until the list goes).
void alsSumme(TAfaManager& m)
{
    for (TAfaAnlagegutKategMgr* k : {m.AnlagegutKategCount() ? m.AnlagegutKateg(0) : nullptr, ersteSummenKategorie(m)})
        if (k)
            for (auto& j : k->AnlagegutBewListe())
                j->AbgangsArt = aaOhne;
    m.SetStateAll(stReleaseRecords);
    for (TAfaManager* l = m.GetFirstAfaManager(); l; l = l->Nachfolger())
        if (TAfaSummenMgr* s = l->AfaSumme())
            s->SetStateAll(stReleaseRecords);
}

// Adds the first category of the manager's sums to the summary's, and so for their transfer
// predecessors and successors where both have one.
void addieren(TAfaManager& summe, TAfaManager& m)
{
    TAfaSummenMgr& ziel = *summe.AfaSumme();
    TAfaSummenMgr& dazu = *m.AfaSumme();
    ziel.AddSummen(dazu, true);
    const auto alsSummen = [](TAfaManager* x) { return static_cast<TAfaSummenMgr*>(x); };
    if (ziel.Vorgaenger() && dazu.Vorgaenger())
        alsSummen(ziel.Vorgaenger())->AddSummen(*alsSummen(dazu.Vorgaenger()), true);
    if (ziel.Nachfolger() && dazu.Nachfolger())
        alsSummen(ziel.Nachfolger())->AddSummen(*alsSummen(dazu.Nachfolger()), true);
}

} // namespace

TManagedAnlagegut2::TManagedAnlagegut2(std::unique_ptr<TAfaManager> summe) : fAfaManager(std::move(summe))
{
    Init();
    if (fAfaManager && fAfaManager->Anlagegut())
        Assign(fAfaManager->Anlagegut());
}

TManagedAnlagegut2::~TManagedAnlagegut2() = default;

const std::vector<std::unique_ptr<TManagedAnlagegut2>>& TManyAfaManager::BerechneGruppensummenliste()
{
    if (fAnlList)
        return *fAnlList;
    auto liste = std::make_unique<std::vector<std::unique_ptr<TManagedAnlagegut2>>>();
    // The reads share one snapshot. The assets' managers compute in the caller's mode: a print
    // makes this run the one in progress, the export reads every year outside a print.
    BeginSnapshot();
    const auto ende = qScopeGuard([] { EndSnapshot(); });
    int tiefe = -1;
    std::array<QString, 5> gruppe;
    // The summaries of the current group by transfer links: none, predecessor only, successor
    // only, both.
    std::array<std::vector<std::unique_ptr<TAfaManager>>, 4> faecher;
    const auto abschliessen = [&] {
        for (auto& fach : faecher) {
            for (auto& m : fach)
                liste->push_back(std::make_unique<TManagedAnlagegut2>(std::move(m)));
            fach.clear();
        }
    };
    AfaAnlagenBesuchen(
        *this, KeyNo,
        [&](std::unique_ptr<TAfaManager> m) {
            m->AfaSumme();
            m->BerechnugGruppen(KeyNo, BilanzGliederung);
            std::array<QString, 5> g;
            for (int i = 0; i < 5; ++i)
                g[size_t(i)] = m->DruckGruppierung(i + 1);
            if (m->GruppierungTiefe() != tiefe || g != gruppe) {
                tiefe = m->GruppierungTiefe();
                gruppe = g;
                abschliessen();
            }
            auto& fach = faecher[size_t((m->Vorgaenger() ? 1 : 0) + (m->Nachfolger() ? 2 : 0))];
            for (auto& s : fach)
                if (passtZu(*s, *m)) {
                    addieren(*s, *m);
                    return;
                }
            alsSumme(*m);
            fach.push_back(std::move(m));
        },
        QStringLiteral("Berechne Summen..."));
    abschliessen();
    fAnlList = std::move(liste);
    return *fAnlList;
}
