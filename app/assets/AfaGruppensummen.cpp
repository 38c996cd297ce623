#include "app/assets/AfaGruppensummen.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"

#include <QtCore/QScopeGuard>

#include <array>
#include <map>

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
            // A long list would otherwise keep one set of open cursors per group.
            m->SetStateAll(stReleaseRecords);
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
    // The sums read the register as it stands at their start; the snapshot ends on every exit.
    BeginSnapshot();
    bool fertig = false;
    const auto schnappschuss = qScopeGuard([&fertig] {
        if (!fertig)
            AbortSnapshot();
    });
    TSummenSlots summen(liste);
    TListenGruppe aktuell;
    AfaAnlagenBesuchen(lauf, keyNo, [&](std::unique_ptr<TAfaManager> m) {
        m->AfaSumme();
        m->BerechnugGruppen(keyNo, lauf.BilanzGliederung);
        TListenGruppe g;
        g.tiefe = m->GruppierungTiefe();
        for (int i = 0; i < 5; ++i)
            g.keys[size_t(i)] = m->DruckGruppierung(i + 1);
        if (!(g == aktuell)) {
            aktuell = g;
            summen.flush();
        }
        summen.add(std::move(m));
    }, QStringLiteral("Berechne Summen..."));
    summen.flush();
    EndSnapshot();
    fertig = true;
    return liste;
}

std::vector<TAnlagegutIDObject> BerechneKstAufteilungsliste(const TManyAfaManager& lauf)
{
    std::map<QString, TAnlagegutIDObject> sortiert;
    const int32_t standardProfitcenter = firmenStamm ? int32_t(firmenStamm->fDefProfitcenter_ID) : 0;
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
            QString kst = CodeZuID<TBaseKostenstelle>(r->fKostenstelle_ID);
            if (lauf.KstAufteilungNachProfitcenter)
                kst = CodeZuID<TBaseProfitcenter>(p) + QLatin1Char(',') + kst;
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
