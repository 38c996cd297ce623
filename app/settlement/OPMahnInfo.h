#pragma once
// The latest dunning letters of a customer in one currency, and how a payment amount matches
// them: the settlement takes the best match to allocate a payment.

#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlZahllauf.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "base/utils/Rtl.h"

#include <array>
#include <memory>
#include <vector>

enum TMahnInfoBezahltStatus : int8_t {
    mibsUnbekannt = 0,
    // the letter's items are unchanged and the payment covers it with charges and interest
    mibsMitSpesen = 1,
    // the letter's items are unchanged and the payment covers the dunned sum only
    mibsOhneSpesen = 2,
    // the letter's items changed since the run and the payment covers what is open of them now
    mibsAlleOffenen = 3,
};

// One dunning letter: one payment-transaction line of a dunning run.
class TMahnInfoItm {
public:
    TMahnInfoItm();
    ~TMahnInfoItm();

    TZahlungsverkehrZeile* LZVZ() const { return FZVZ.get(); }
    // Copies the line and recomputes the current open amount of its items.
    void SZVZ(TBaseZahlungsverkehrZeile* value);
    Currency LAktuellOffen() const { return FAktuellOffen; }
    void SAktuellOffen(Currency value) { FAktuellOffen = value; }
    bool GetOKStatus(TMahnInfoBezahltStatus s) const { return FOKStatus[size_t(s)]; }
    void SetOKStatus(TMahnInfoBezahltStatus s, bool value) { FOKStatus[size_t(s)] = value; }
    // The first matching kind from mibsMitSpesen on; mibsUnbekannt when none.
    TMahnInfoBezahltStatus LBestBez() const;
    // The date of the letter's run (the null date without a run).
    TDateTime LLaufDatum();

private:
    std::unique_ptr<TZahlungsverkehrZeile> FZVZ;
    Currency FAktuellOffen;
    std::array<bool, 4> FOKStatus {};
};

class TMahnInfoList {
public:
    int Count() const { return int(FItems.size()); }
    TMahnInfoItm* Items(int i) const { return FItems.at(size_t(i)).get(); }
    // Appends an item for the line unless one for the same line id is listed already.
    void AddOrIgnore(TBaseZahlungsverkehrZeile* zvz);
    // Newest run first, compared in whole days; equal days keep their order.
    void SortByDate();
    void Delete(int i) { FItems.erase(FItems.begin() + i); }
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TMahnInfoItm>> FItems;
};

class TMahnInfoMgr {
public:
    TMahnInfoMgr();
    ~TMahnInfoMgr();

    // The customer's account whose open items are searched.
    TKonto* LKunde() const { return FKunde.get(); }
    void SKunde(TBaseKonto* value);
    const TWaehrungDaten& LWaehrung() const { return FWaehrung; }
    void SWaehrung(const TWaehrungDaten& value) { FWaehrung = value; }
    TMahnInfoList& LMahnInfos() { return FMahnInfos; }

    // Collects the three newest dunning letters in the currency that name open items of the
    // customer.
    void FillList();
    // Sets every letter's match flags for a payment of zahlbetrag.
    void UpdateBezStatus(Currency zahlbetrag);
    // The newest letter of the best matching kind; none when no letter matches.
    TMahnInfoItm* LBestInfo() const;

private:
    std::unique_ptr<TKonto> FKunde;
    TWaehrungDaten FWaehrung;
    TMahnInfoList FMahnInfos;
};
