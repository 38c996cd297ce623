/*
 * Decides which rows and profit centres the cross table takes in. InitSaldoCacheFilter copies the
 * ranges into the balance cache, and the row filters then test the code range first and ask
 * hatDaten for data. Both the cache loading and the profit-centre list happen once per object, on
 * first use. Periods and ranges therefore have to be set before the first filter call; later
 * changes do not reload anything.
 */
#include "app/balancecache/lists/KoreSaldoBudgetData.h"

#include "app/balancecache/cache/SaldoCacheHilfen.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccPB.h"

using namespace saldocache;

void TKoreSaldoBudgetData::InitSaldoCacheFilter(int vorjahre)
{
    fVorjahre = std::clamp(vorjahre, 1, 4);
    Mgr.VonKst = VonKst;
    Mgr.BisKst = BisKst;
    Mgr.VonKtr = VonKtr;
    Mgr.BisKtr = BisKtr;
}

const QString& TKoreSaldoBudgetData::ProfitIDListe()
{
    if (fIdsGelesen)
        return fProfitIDs;
    fIdsGelesen = true;
    // The leading comma puts one on both sides of each id, so a search for ",12," does not hit
    // 112. Without a matching profit centre the list is just ",".
    fProfitIDs = QStringLiteral(",");
    Profitcenter_Bezeichnungen.clear();
    QString erster, letzter;
    TBaseProfitcenter p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyCode(VonProfit);
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0; p.GetPB()->Next()) {
        const QString code = p.LCode().trimmed();
        if (!CodeImBereich(code, QString(), BisProfit))
            break;
        if (!CodeImBereich(code, VonProfit, QString()))
            continue;
        const QString name = p.LBezeichnung().trimmed().isEmpty() ? code : p.LBezeichnung().trimmed();
        if (erster.isEmpty())
            erster = name;
        if (!Profitcenter_Bezeichnungen.isEmpty())
            Profitcenter_Bezeichnungen += QStringLiteral(", ");
        Profitcenter_Bezeichnungen += name;
        fProfitIDs += QString::number(p.fID) + u',';
        letzter = name;
    }
    Profitcenter_VonBis = erster + (letzter != erster ? QStringLiteral(" bis ") + letzter : QString());
    // Without a range the names are left empty, while the id list still holds all profit centres
    // read.
    if (VonProfit.isEmpty() && BisProfit.isEmpty()) {
        Profitcenter_Bezeichnungen.clear();
        Profitcenter_VonBis.clear();
    }
    return fProfitIDs;
}

QString TKoreSaldoBudgetData::Profitcenter_DruckInfo()
{
    ProfitIDListe();
    // Up to 30 characters the names are printed one by one, beyond that as first and last, such as
    // "Nord bis West".
    return Profitcenter_Bezeichnungen.size() <= 30 ? Profitcenter_Bezeichnungen : Profitcenter_VonBis;
}

bool TKoreSaldoBudgetData::hatDaten(int32_t kst, int32_t ktr)
{
    // The periods shown: this one, the earlier years, and the budget of the following year.
    struct Periode {
        int jahre;
        bool saldo;
    };
    std::vector<Periode> perioden {{0, true}, {-1, true}, {1, false}};
    // With three earlier years this adds -2 and -3; the year -1 is already in the list.
    for (int j = 2; j <= fVorjahre; ++j)
        perioden.push_back({-j, true});
    const auto verschoben = [](TDateTime d, int jahre) { return td(qd(d).addYears(jahre)); };
    if (!fGeladen) {
        // The register of empty cost items knows a cost centre only once its years were loaded.
        fGeladen = true;
        Mgr.PreLoad(true);
        for (const Periode& p : perioden)
            Mgr.PreLoadBJ(verschoben(von, p.jahre), verschoben(bis, p.jahre), true);
    }
    for (const Periode& p : perioden) {
        const TDateTime v = verschoben(von, p.jahre), b = verschoben(bis, p.jahre);
        // The caller passes exactly one of the two ids, the other being 0; kst decides which
        // register is asked.
        const auto leer = [&](TSaldoCacheArt art) { return kst != 0 ? Mgr.KSTisEmpty(v, b, kst, art) : Mgr.KTRisEmpty(v, b, ktr, art); };
        // Balances count only where the period asks for them, a budget counts in each period. The
        // first hit ends the search.
        if ((p.saldo && !leer(scaSaldo)) || !leer(scaBudget))
            return true;
    }
    return false;
}

void TKoreSaldoBudgetData::KstFilter(const TBaseKostenstelle& r, bool& anzeigen)
{
    if (!anzeigen)
        return;
    const QString code = r.LCode().trimmed();
    // The range test comes first and spares the cache lookup. The log line therefore says EMPTY
    // for a code outside the range too.
    anzeigen = CodeImBereich(code, VonKst, BisKst) && hatDaten(r.fID, 0);
    ProtokollLogMeldung(code + (anzeigen ? QStringLiteral(" Data") : QStringLiteral(" EMPTY")), ProtokollStufeStandard);
}

void TKoreSaldoBudgetData::KtrFilter(const TBaseKostentraeger& r, bool& anzeigen)
{
    if (!anzeigen)
        return;
    const QString code = r.LCode().trimmed();
    anzeigen = CodeImBereich(code, VonKtr, BisKtr) && hatDaten(0, r.fID);
    ProtokollLogMeldung(code + (anzeigen ? QStringLiteral(" Data") : QStringLiteral(" EMPTY")), ProtokollStufeStandard);
}

void TKoreSaldoBudgetData::KoartFilter(const TBaseKostenart& r, bool& anzeigen)
{
    if (anzeigen)
        anzeigen = CodeImBereich(r.LCode().trimmed(), VonKoart, BisKoart);
}
