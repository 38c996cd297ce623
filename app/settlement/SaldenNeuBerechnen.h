#pragma once
// Rebuilds the month and year balances of all accounts of the open client from the account
// movements, and keeps the automatic opening-balance correction of the euro changeover in step.
//
// The whole recomputation is one transaction: a failure half-way would otherwise leave the books
// with deleted balances and only part of the movements counted.

#include "datamodel/records/DMandantKlBetrag.h"

#include <cstdint>
#include <functional>
#include <memory>

// The debit and credit turnovers of one account, calendar month and currency, collected by the
// quick recomputation before any month balance is written.
class TSaldoMonatInfo {
public:
    int32_t KontoId = 0;
    int16_t Jahr = 0;
    int16_t Monat = 0;
    // 0 for the client's primary currency.
    int32_t FW_ID = 0;
    std::unique_ptr<TbetragRec> Soll;
    std::unique_ptr<TbetragRec> Haben;
};

// Recomputes every balance. quick reads each movement once and writes each month balance once;
// otherwise each movement is counted through its own balance update. Both count the same
// movements. Raises (and leaves the books as they were) on any failure.
void SaldenNeuBerechnen(bool quick);
inline void SaldenNeuBerechnen() { SaldenNeuBerechnen(false); }

// The euro changeover's correction of the opening balances: 0 a normal run, 1 before a
// recomputation (suspends the correction), 2 after it (resumes and runs it).
void BucheEbNichtNullBeiEuroumstellung(int mode);

// Registers the correction as the user-independent after-transaction task
// "BucheEbNichtNullBeiEuroumstellung" and lets a change of the opening-balance account's balance
// in the changeover year queue it.
void SaldenNeuBerechnenInstallieren();

// What the client database maintenance contributes to a recomputation; it installs its own
// routines when it is built.
struct TSaldenWartung {
    // Deletes leading fiscal years without journal entries. Without one the years stay: an
    // empty year changes no balance.
    static std::function<void()> LoescheFirstNullBJ;
    // Recomputes the opening balances of all accounts and years. Without one every year balance
    // is carried forward into the following years, oldest year first.
    static std::function<void()> EBNeuRechnen;
    // Discards the cached evaluation balances, inside the recomputation's transaction: the
    // rewritten balances carry no change stamp that would tell the cache.
    static std::function<void()> SaldenCacheVerwerfen;
};

// The carry-forward of every year balance, oldest fiscal year first; the default of
// TSaldenWartung::EBNeuRechnen.
void SaldenEBVortragen();

// Set for the gross test run: the quick recomputation counts the VAT amount of every movement,
// whatever its amount kind.
extern bool glbEinAusBRUTTOtest;

// The sort key of the quick recomputation's table: year, month, account, currency.
QString SaldoMonatInfoSchluessel(int jahr, int monat, int32_t kontoID, int32_t fwID);
