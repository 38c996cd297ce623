#pragma once
// What one settlement reads for every candidate item and what does not change while it runs:
// the kinds of the accounts, the fiscal years; and the lookup records it reuses for every item
// (their answers are read anew each time).

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBetrag.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// A fiscal year: id, first and last day and voucher-date lock (whole days).
struct TOPJahr {
    int32_t id;
    double von, bis, sperre;
};

class TOPAusgleichCache {
public:
    TOPAusgleichCache();
    ~TOPAusgleichCache();

    // The kind of an account (-1: no such account).
    int Kontoart(int32_t kontoID);
    // The fiscal years, earliest first.
    const std::vector<TOPJahr>& Jahre();
    // Whether an item has an instalment configuration, and on-account postings.
    bool HatRatenKonfig(int32_t ophID);
    bool HatAkontoBuchungen(int32_t ophID);

    // While a candidate list is built (nothing is written to these tables then), the items with
    // an instalment configuration and with on-account postings are read once for all.
    void ListeBeginnen();
    void ListeBeenden();
    // The currency data of a currency id.
    const TWaehrungDaten& Waehrung(int32_t waehrungID);

    // The fiscal years as they stand now (without a cache).
    static std::vector<TOPJahr> JahreLesen();

private:
    std::unordered_map<int32_t, int> fKontoarten;
    std::unique_ptr<std::vector<TOPJahr>> fJahre;
    std::unique_ptr<TBaseRatenkonfigurationOP> fRaten;
    std::unique_ptr<TBaseKontoBewegung> fAkonto;
    std::unique_ptr<std::unordered_set<int32_t>> fMitRaten, fMitAkonto;
    std::unordered_map<int32_t, TWaehrungDaten> fWaehrungen;
};
