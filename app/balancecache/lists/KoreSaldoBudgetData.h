#pragma once
// The selection of the cost-accounting cross table: which cost centres, cost units and cost types
// appear (a cost centre or unit only with data in the balance cache for the periods shown) and
// which profit centres count.

#include "app/balancecache/cache/SaldoCacheMgr.h"

#include <QtCore/QString>

class TBaseKostenart;
class TBaseKostenstelle;
class TBaseKostentraeger;

class TKoreSaldoBudgetData {
public:
    // Stores the number of earlier years (1 to 4) and hands the cost-centre and cost-unit ranges
    // to the balance cache.
    void InitSaldoCacheFilter(int vorjahre);
    int AnzVorjahre() const { return fVorjahre; }
    // ",id,id,...,": the profit centres of the range, built at the first read.
    const QString& ProfitIDListe();
    QString Profitcenter_DruckInfo();
    // Display filters of the report rows: each clears anzeigen to hide the row.
    void KstFilter(const TBaseKostenstelle& r, bool& anzeigen);
    void KtrFilter(const TBaseKostentraeger& r, bool& anzeigen);
    void KoartFilter(const TBaseKostenart& r, bool& anzeigen);

    bool Fixe = true, Variable = true, Haendisch = true, Buchhaltung = true, Waelzen = true, Umlegen = true;
    TDateTime von, bis;
    QString VonProfit, BisProfit, VonKoart, BisKoart, VonKst, BisKst, VonKtr, BisKtr;
    QString Profitcenter_Bezeichnungen, Profitcenter_VonBis;
    TSaldoCacheMgr Mgr;

private:
    bool hatDaten(int32_t kst, int32_t ktr);
    int fVorjahre = 1;
    bool fIdsGelesen = false;
    bool fGeladen = false;
    QString fProfitIDs;
};
