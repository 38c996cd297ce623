// The group levels of an asset in a printed asset list: by account, cost centre and the asset's
// own group path, depending on the list's sort key.

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

namespace {

// Five levels filled from the front: a new entry becomes level 1, the others move down and the
// fifth drops out.
struct TGruppenStapel {
    std::array<QString, 5> keys, captions;
    void insert(const QString& key, const QString& caption)
    {
        for (size_t i = keys.size() - 1; i > 0; --i) {
            keys[i] = keys[i - 1];
            captions[i] = captions[i - 1];
        }
        keys[0] = key;
        captions[0] = caption;
    }
};

// The asset's group of the hierarchy the sort key names.
int hierarchieVon(int index)
{
    switch (index) {
    case 5:
    case 9:
        return 1;
    case 6:
    case 10:
        return 2;
    case 7:
    case 11:
        return 3;
    default:
        return 4;
    }
}

} // namespace

void TAfaManager::BerechnugGruppen(int index, int32_t bilanzgliederung)
{
    for (size_t i = 0; i < 5; ++i) {
        fDruckGruppierung[i].clear();
        fDruckGruppierung_Bez[i].clear();
    }
    if (!fAnlagegut || bilanzgliederung != 0)
        return;
    TAnlagegut& a = *fAnlagegut;
    const QString ktonr = a.LSachkonto_Ktonr().trimmed();
    TSachkonto* konto = a.fSachkonto_ID ? a.LSachkonto() : nullptr;
    const QString kontoText = konto ? ktonr + QStringLiteral("  ") + konto->LBezeichnung().trimmed() : QString();
    const QString kontoKey = QStringLiteral("S") + ktonr;
    TGruppenStapel s;

    if (index >= 5 && index <= 12) {
        const bool kontoVorne = index >= 9;
        int n = 0;
        // From the asset's group up to the root, so that the top-level group ends up first.
        TAnlageGruppe* g = a.LAnlageGruppe(hierarchieVon(index));
        for (int schritt = 0; g && g->fID && g->fVorgaenger_ID && schritt < 64; ++schritt) {
            s.insert(QString::number(g->fCode), QString::number(g->fCode) + QLatin1Char(' ') + g->LBezeichnung().trimmed());
            ++n;
            g = g->LVorgaenger();
        }
        // An asset outside every group is grouped under "Keine" rather than under a blank.
        if (n == 0) {
            s.insert(QStringLiteral("0"), QStringLiteral("0 Keine"));
            n = 1;
        }
        fGruppierungTiefe = n + 1;
        if (kontoVorne) {
            s.insert(kontoKey, kontoText);
        } else if (fGruppierungTiefe <= 5) {
            s.keys[size_t(fGruppierungTiefe - 1)] = kontoKey;
            s.captions[size_t(fGruppierungTiefe - 1)] = kontoText;
        }
        for (size_t k = 1; k < 5; ++k)
            s.keys[k] = s.keys[k - 1] + s.keys[k];
        fDruckGruppierung = s.keys;
        fDruckGruppierung_Bez = s.captions;
        return;
    }
    if (index != 1)
        return;
    const TManyAfaManager* lauf = glbManyAfaManager;
    const TBaseKostenstelle* kst = lauf && lauf->KostenstellenAufteilung ? lauf->Kostenstelle : nullptr;
    if (!kst) {
        fGruppierungTiefe = 1;
        fDruckGruppierung[0] = kontoKey;
        fDruckGruppierung_Bez[0] = kontoText;
        return;
    }
    auto& k = const_cast<TBaseKostenstelle&>(*kst);
    const QString kstKey = QStringLiteral("K") + k.LCode().trimmed();
    const QString kstText = QStringLiteral("Kst: ") + k.LCode().trimmed() + QStringLiteral("  ") + k.LBezeichnung().trimmed();
    const QString kontoZeile = QStringLiteral("Konto: ") + kontoText;
    fGruppierungTiefe = 2;
    if (lauf->KstAufteilungNachSachkonto) {
        fDruckGruppierung = {kontoKey, kontoKey + kstKey, {}, {}, {}};
        fDruckGruppierung_Bez = {kontoZeile, kstText, {}, {}, {}};
    } else {
        fDruckGruppierung = {kstKey, kstKey + kontoKey, {}, {}, {}};
        fDruckGruppierung_Bez = {kstText, kontoZeile, {}, {}, {}};
    }
}
