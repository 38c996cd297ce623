#pragma once
// Carry-forward of closing balances as the automatic opening balances of the following fiscal
// years, the last-change stamps of a fiscal year, and the invalidation of the balance cache.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TBaseBuchungsjahr;
class TBaseSaldoJahr;
class TKoreBewegung;
class TKoreSaldoMonat;

// Stamps the fiscal year with the time of its last change of movements (or, with AfA, of
// fixed-asset values). Two stamps within one second write the year once.
void UpdateLetztesDatum(int32_t BJ_ID, bool AfA);

// Carries the year balance that changed into the following fiscal year as its automatic opening
// balance, and from there into every later year; a hand-kept opening balance stops it.
//   MitSachEBKonto: the opening-balance target account of the row is carried as well;
//   OhneAenderungsdatum: the fiscal year's last-change stamp is left alone.
void EBUpdate(TBaseSaldoJahr& saldo, bool MitSachEBKonto, bool OhneAenderungsdatum);
// The same with the balance's fiscal year as read a moment ago by the caller.
void EBUpdateMitJahr(TBaseSaldoJahr& saldo, bool MitSachEBKonto, bool OhneAenderungsdatum, TBaseBuchungsjahr& jahr);

// Marks the cache entry of a data kind ("S" balances, "B" budgets, "M" quantities, "T" quantity
// budgets) invalid, for one cost centre or cost object or neither, in one fiscal year (0: all).
// A missing entry is created as an invalid placeholder.
void SaldoCacheUngueltigMarkieren(const QString& DatenArt, int32_t Kst_ID, int32_t Ktr_ID, int32_t BJ_ID);

// Within a transaction the index texts of the entries created ("NOT_EMPTY_KST"/"NOT_EMPTY_KTR")
// are written once, before the transaction commits. A reader of those texts inside the
// transaction calls this first to have them written now.
void SaldoCacheIndexSchreiben();

// The cache key of such a call: the data kind, then "S" and the cost centre or "T" and the cost
// object as ten digits.
QString SaldoCacheSchluessel(const QString& DatenArt, int32_t Kst_ID, int32_t Ktr_ID);

// Adds (true) or takes off (false) a cost movement's amount, euro amount and quantity on the cost
// month balances of its month: its cost centre (and, for an allocation, the source cost centre)
// and its cost object. Pre-note movements change nothing; budget movements only in a fiscal year
// whose cost budget is kept per movement. Raises outside a transaction.
void KoreChangeSaldo(TKoreBewegung& bewegung, bool Dazu);

// The key of a cost month balance row: a cost centre or a cost object, cost type, profit centre,
// year and month.
struct TKoreSaldoSchluessel {
    int32_t kst, ktr, koart, profit;
    int16_t jahr, monat;
    auto operator<=>(const TKoreSaldoSchluessel&) const = default;
};
// The rows KoreChangeSaldo reaches for a movement, without reading or writing any: zeile hands
// out the row of a key, the movement's amounts are added with faktor, then fertig gets the row.
// The pre-note and budget rules are the caller's.
void KoreSaldoVerteilen(TKoreBewegung& bewegung, int faktor,
                        const std::function<TKoreSaldoMonat&(const TKoreSaldoSchluessel&)>& zeile,
                        const std::function<void(TKoreSaldoMonat&)>& fertig);
// A new row of the key with all amounts zero.
void KoreSaldoZeileNeu(TKoreSaldoMonat& row, const TKoreSaldoSchluessel& schluessel);
