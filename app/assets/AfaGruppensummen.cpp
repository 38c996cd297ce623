#include "app/assets/AfaGruppensummen.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaListe.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKore.h"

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
