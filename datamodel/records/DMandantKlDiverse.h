#pragma once
// Small record classes: the account-search index (one row per search word and account) with
// its full rebuild, the assignments of cost types, cost centres, cost objects and G/L accounts
// to report-structure nodes, and the source clients of a consolidation client.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <memory>

class TDDEnum;
class TKonto;
namespace DFibuKl {
class TMandant;
}

class TKontosuche : public TBaseKontosuche {
    QK_OBJECT(TKontosuche, TBaseKontosuche, TRecordClassInfo)
public:
    // Rebuilds the whole index: drops the number rows and the rows of missing or re-kinded
    // accounts, then writes every account's search words anew (each in its own transaction).
    static void McAlleErneuern();

    TKonto* LKonto();
    void SKonto(TBaseKonto* value) { fKonto_ID = value ? value->fID : 0; }
    int32_t LKontoart_Nr() const { return fKontoart; }
    void SKontoart_Nr(int32_t value) { fKontoart = int8_t(value); }
    TKonto* LKontoWoPB();
    // The account's current balance, read once per state.
    Currency LSaldo();

    void BeforeChange() override;
    void BeforeStateChange() override;
    void CleanUp() override;

private:
    bool saldoCached = false;
    Currency cachedSaldo;
};

class TKoartGliederung : public TBaseKoartGliederung {
    QK_OBJECT(TKoartGliederung, TBaseKoartGliederung, TRecordClassInfo)
public:
    // Stores the key with its sub-root and root (none: all 0).
    void SGliederschluessel(TBaseGliederschluessel* value);
    // Stores the cost type with its code (none: 0 and empty).
    void SKostenart(TBaseKostenart* value);
    TDDEnum* LBasisBildung();
    void SBasisBildung(TDDEnum* value);
};

class TKstGliederung : public TBaseKstGliederung {
    QK_OBJECT(TKstGliederung, TBaseKstGliederung, TRecordClassInfo)
public:
    void SGliederschluessel(TBaseGliederschluessel* value);
    void SKostenstelle(TBaseKostenstelle* value);
};

class TKtrGliederung : public TBaseKtrGliederung {
    QK_OBJECT(TKtrGliederung, TBaseKtrGliederung, TRecordClassInfo)
public:
    void SGliederschluessel(TBaseGliederschluessel* value);
    void SKostentraeger(TBaseKostentraeger* value);
};

class TSachkontoGliederung : public TBaseSachkontoGliederung {
    QK_OBJECT(TSachkontoGliederung, TBaseSachkontoGliederung, TRecordClassInfo)
public:
    void SGliederschluessel(TBaseGliederschluessel* value);
    // Stores the account with its number and kind (none: 0, empty, -1).
    void SSachkonto(TBaseSachkonto* value);
    TDDEnum* LSachkonto_Art();
    void SSachkonto_Art(TDDEnum* value);
    TDDEnum* LGliederschl_Art();
    void SGliederschl_Art(TDDEnum* value);
};

class TKonsolidierung : public TBaseKonsolidierung {
    QK_OBJECT(TKonsolidierung, TBaseKonsolidierung, TRecordClassInfo)
public:
    TKonsolidierung();
    ~TKonsolidierung() override;
    // The source client from the program-global database; none when no client has the
    // number. Owned by this record, replaced on the next call.
    DFibuKl::TMandant* LMandant();
    void CleanUp() override;

private:
    std::unique_ptr<DFibuKl::TMandant> FMandant;
};
