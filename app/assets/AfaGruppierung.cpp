// The group levels of an asset in a printed asset list: by account, cost centre and the asset's
// own group path, depending on the list's sort key.

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaIntern.h"
#include "app/assets/AfaManager.h"

#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <algorithm>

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
    // As insert, but the last filled entry stays the last one: a full stack drops the entry in
    // front of it instead.
    void insertVorLetztem(const QString& key, const QString& caption)
    {
        if (keys.back().isEmpty()) {
            insert(key, caption);
            return;
        }
        for (size_t i = keys.size() - 2; i > 0; --i) {
            keys[i] = keys[i - 1];
            captions[i] = captions[i - 1];
        }
        keys[0] = key;
        captions[0] = caption;
    }
    int gefuellt() const
    {
        int n = 0;
        while (n < int(keys.size()) && !keys[size_t(n)].isEmpty())
            ++n;
        return n;
    }
    // Level k's key holds the keys of the levels above it, so a report sees every change of an
    // outer group as a change of the inner one.
    void kumulieren()
    {
        for (size_t k = 1; k < keys.size(); ++k)
            keys[k] = keys[k - 1] + keys[k];
    }
};

// The asset's top-level group of the sort key's hierarchy as an entry, "0 Keine" without one.
std::pair<QString, QString> obersteGruppe(TAnlagegut& a, int index)
{
    TAnlageGruppe* oben = afaintern::obersteAnlageGruppe(a, index);
    if (!oben)
        return {QStringLiteral("0"), QStringLiteral("0 Keine")};
    return {QString::number(oben->fCode), QString::number(oben->fCode) + QLatin1Char(' ') + oben->LBezeichnung().trimmed()};
}

// The assignment of the account to the balance-sheet structure of that root code (a plain one
// first, else the positive part); 0 without one.
int32_t bilanzZuordnung(int32_t rootCode, int32_t sachkontoID)
{
    TBaseGliederschluessel root;
    root.GetPB()->SetStatusFilter({4, 9});
    root.SetKeyCode(gkBilanz, rootCode, true);
    root.GetPB()->Get(5);
    if (root.GetPB()->status() != 0 || root.LArt_Nr() != gkBilanz || !root.fIstRoot || root.fRootCode != rootCode || !sachkontoID)
        return 0;
    for (const TGliederschlArt art : {gsNormal, gsPositiv}) {
        TBaseSachkontoGliederung z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyGliederschlroot(root.fID, sachkontoID, art);
        z.GetPB()->Get(5);
        if (z.GetPB()->status() == 0 && z.fGliederschl_Root == root.fID && z.fSachkonto_ID == sachkontoID)
            return z.fGliederschl_ID;
    }
    return 0;
}

} // namespace

TAnlageGruppe* afaintern::anlageGruppe(TAnlagegut& a, int index)
{
    switch (index) {
    case 5:
    case 9:
        return a.LAnlageGruppe(1);
    case 6:
    case 10:
        return a.LAnlageGruppe(2);
    case 7:
    case 11:
        return a.LAnlageGruppe(3);
    default:
        return a.LAnlageGruppe(4);
    }
}

TAnlageGruppe* afaintern::obersteAnlageGruppe(TAnlagegut& a, int index)
{
    TAnlageGruppe* g = anlageGruppe(a, index);
    TAnlageGruppe* oben = nullptr;
    for (int schritt = 0; g && g->fID && g->fVorgaenger_ID && schritt < 64; ++schritt) {
        oben = g;
        g = g->LVorgaenger();
    }
    return oben;
}

int TManyAfaManager::GruppierungsArt(int keyNo) { return keyNo >= 9 && keyNo <= 12 ? 2 : keyNo >= 5 && keyNo <= 8 ? 1 : 0; }

void TAfaManager::BerechnugGruppen(int index, int32_t bilanzgliederung)
{
    for (size_t i = 0; i < 5; ++i) {
        fDruckGruppierung[i].clear();
        fDruckGruppierung_Bez[i].clear();
    }
    if (!fAnlagegut)
        return;
    TAnlagegut& a = *fAnlagegut;
    const QString ktonr = a.LSachkonto_Ktonr().trimmed();
    TSachkonto* konto = a.fSachkonto_ID ? a.LSachkonto() : nullptr;
    const QString kontoText = konto ? ktonr + QStringLiteral("  ") + konto->LBezeichnung().trimmed() : QString();
    const QString kontoKey = QStringLiteral("S") + ktonr;
    TGruppenStapel s;
    const TManyAfaManager* lauf = glbManyAfaManager;

    if (bilanzgliederung != 0) {
        const int art = TManyAfaManager::GruppierungsArt(index);
        if (art == 2) {
            const auto [key, caption] = obersteGruppe(a, index);
            s.insert(key, caption);
        }
        const auto einfuegen = [&s, art](const QString& key, const QString& caption) {
            if (art == 2)
                s.insertVorLetztem(key, caption);
            else
                s.insert(key, caption);
        };
        // An account outside the structure is still printed, under a group that shows the fault.
        if (const int32_t knotenID = bilanzZuordnung(bilanzgliederung, a.fSachkonto_ID); !knotenID) {
            einfuegen(QStringLiteral("1"), QStringLiteral("!!FEHLER!!"));
        } else {
            const TBaseKostenstelle* kst = lauf && lauf->KostenstellenAufteilung ? lauf->Kostenstelle : nullptr;
            QString kstKey, kstText;
            if (kst) {
                auto& k = const_cast<TBaseKostenstelle&>(*kst);
                kstKey = QStringLiteral("K") + k.LCode().trimmed();
                kstText = k.LCode().trimmed() + QStringLiteral("  ") + k.LBezeichnung().trimmed();
            }
            if (kst && lauf->KstAufteilungNachSachkonto)
                einfuegen(kstKey, kstText);
            if (!(lauf && lauf->KeineSachkontoGruppensummen))
                einfuegen(kontoKey, kontoText);
            TBaseGliederschluessel n;
            n.GetPB()->SetStatusFilter({4, 9});
            int32_t id = knotenID;
            // The nodes from the account's up to the structure's branches; the root and the
            // branches (assets, liabilities) are no groups of the list.
            for (int schritt = 0; id && schritt < 64; ++schritt) {
                n.SetKeyID(id);
                n.GetPB()->Curr();
                if (n.GetPB()->status() != 0)
                    break;
                if (n.fVorgaenger && n.fSubRoot != n.fID)
                    einfuegen(QString::number(n.fSortierung), n.LBezeichnung().trimmed());
                id = n.fVorgaenger;
            }
            if (kst && !lauf->KstAufteilungNachSachkonto)
                einfuegen(kstKey, kstText);
        }
        if (art == 1) {
            const auto [key, caption] = obersteGruppe(a, index);
            s.insert(key, caption);
        }
        fGruppierungTiefe = std::max(fGruppierungTiefe, s.gefuellt());
        s.kumulieren();
        fDruckGruppierung = s.keys;
        fDruckGruppierung_Bez = s.captions;
        return;
    }

    if (index >= 5 && index <= 12) {
        const bool kontoVorne = index >= 9;
        int n = 0;
        // From the asset's group up to the root, so that the top-level group ends up first.
        TAnlageGruppe* g = afaintern::anlageGruppe(a, index);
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
        s.kumulieren();
        fDruckGruppierung = s.keys;
        fDruckGruppierung_Bez = s.captions;
        return;
    }
    if (index != 1)
        return;
    const TBaseKostenstelle* kst = lauf && lauf->KostenstellenAufteilung ? lauf->Kostenstelle : nullptr;
    if (!kst) {
        fGruppierungTiefe = 1;
        fDruckGruppierung[0] = kontoKey;
        fDruckGruppierung_Bez[0] = kontoText;
        return;
    }
    auto& k = const_cast<TBaseKostenstelle&>(*kst);
    QString kstKey = QStringLiteral("K") + k.LCode().trimmed();
    QString kstText = QStringLiteral("Kst: ") + k.LCode().trimmed() + QStringLiteral("  ") + k.LBezeichnung().trimmed();
    // Split by profit centre as well: the profit centre stands before the cost centre.
    QString prfKey, prfText;
    if (lauf->KstAufteilungNachProfitcenter) {
        auto* p = const_cast<TBaseProfitcenter*>(lauf->Profitcenter);
        const QString code = p ? p->LCode().trimmed() : QString();
        prfKey = QStringLiteral("P") + code + u'/';
        prfText = QStringLiteral("Prf: ") + code + QStringLiteral("  ") + (p ? p->LBezeichnung().trimmed() : QString()) + QStringLiteral(" / ");
    }
    const QString kontoZeile = QStringLiteral("Konto: ") + kontoText;
    fGruppierungTiefe = 2;
    if (lauf->KstAufteilungNachSachkonto) {
        const QString prf = prfKey.isEmpty() ? QString() : kontoKey + prfKey;
        fDruckGruppierung = {kontoKey, kontoKey + prf + kstKey, {}, {}, {}};
        fDruckGruppierung_Bez = {kontoZeile, prfText + kstText, {}, {}, {}};
    } else {
        kstKey = prfKey + kstKey;
        kstText = prfText + kstText;
        fDruckGruppierung = {kstKey, kstKey + kontoKey, {}, {}, {}};
        fDruckGruppierung_Bez = {kstText, kontoZeile, {}, {}, {}};
    }
}
