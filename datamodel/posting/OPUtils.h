#pragma once
// Writing the movements of an open item: one booking step (origin, payment, discount or
// overpayment, exchange difference, special payment) becomes up to four OP_Bewegung rows that share
// one grouping number, and the item's paid state follows in the same transaction.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <vector>

class TbetragRec;
class TJournalHeader;
class TKonto;
class TKontoBewegung;
class TOPBewegung;
class TOPHeader;
class TSteuerKumuliert;
struct TWaehrungDaten;

// When set, every exchange difference posted goes into a voucher of its own with this date (the
// synchronisation run of all currencies sets it for its run). The empty date: no override.
extern TDateTime glbKursDiffDatum;

// Writes the movements of one booking step on oph; any amount may be absent. With kontoBew the
// document number and type come from its journal entry (the date stays belegdatum). The ids of the
// rows written land in id1..id4 (0 for an amount that wrote nothing). vorschlag writes proposals;
// umgebucht keeps the refresh of the paid state to this item alone. Returns the grouping number, or
// 0 when nothing was written.
int32_t ErstelleOPBewegungen(TOPHeader& oph, const TbetragRec* betrag, const TbetragRec* skonto,
    const TbetragRec* kursdiff, const TbetragRec* sonderzahlung, TDateTime belegdatum, const QString& belegnummer,
    const TBaseBelegart* belegart, TKontoBewegung* kontoBew, int32_t& id1, int32_t& id2, int32_t& id3, int32_t& id4,
    bool vorschlag, bool umgebucht);

// The same for a booked step whose document data come from kontoBew's journal entry, or from the
// item itself without an account movement.
int32_t ErstelleOPBewegungenDirekt(TOPHeader& oph, TKontoBewegung* kontoBew, const TbetragRec* betrag,
    const TbetragRec* skonto, const TbetragRec* kursdiff, const TbetragRec* sonderzahlung);

// Moves the discount-like movements (everything past a payment) of von onto nach; only those of the
// item opHeaderID unless it is 0.
void SkontoOPsAufteilen(TKontoBewegung& von, TKontoBewegung& nach, int32_t opHeaderID);

// Refreshes the paid state of every item that has a movement on kontoBew.
void UpdateOPBezahltFlag(TKontoBewegung& kontoBew);

// One currency of one account in the per-currency comparison: the account's balance (negated for a
// customer) and the open sum of its items, both in that currency.
struct TSyncBetrag {
    explicit TSyncBetrag(const TWaehrungDaten* weh);
    std::unique_ptr<TbetragRec> KontoBetrag;
    std::unique_ptr<TbetragRec> OPBetrag;
};

class TSyncList {
public:
    int Count() const { return int(fItems.size()); }
    TSyncBetrag* GetItem(int i) const { return fItems[size_t(i)].get(); }
    // Whether an entry's balance is kept in weh (by record id).
    bool ItemInListByWEH(const TWaehrungDaten* weh) const;
    // That entry, appended when missing.
    TSyncBetrag* GetItemByWEH(const TWaehrungDaten* weh);

private:
    std::vector<std::unique_ptr<TSyncBetrag>> fItems;
};

// Posts, for every account that keeps open items, the gap between the open sum of its items and
// its balance in the latest fiscal year (book currency) as a difference on its last movement or
// item. While a takeover runs only a pure euro rounding may be posted; any other gap stops the run.
void SyncAllOPSaldoWithKontoSaldo();

// The comparison per currency for one customer or vendor account: modus 0 for accounts that keep
// open items (gaps posted as exchange differences on the last item, into journalHeader when given),
// 1 and 2 for accounts without (EU currencies moved to euro, or back).
void SyncAllOPSaldoWithKontoSaldoMultiWEHOneKonto(TKonto& konto, TJournalHeader* journalHeader, int modus);
// The same for every account of the client.
void SyncAllOPSaldoWithKontoSaldoMultiWEH(int modus);

// Compares, for every account that keeps open items, the sum of its open items with its balance in
// the latest fiscal year and puts each difference into the opening balance of the earliest one.
void SyncAllOPSaldoWithKontoSaldoChangeEB();

// Converts an unpaid item kept in an EU currency, its movements, the items its rebookings link
// and (mitKontoBew) the account movements of the journal entries involved to the client's
// secondary currency. An item already in "EUR" is left alone unless erzwingen.
void AlleOffenenOPNachEuroOneOP(bool mitKontoBew, TOPHeader& oph, bool erzwingen);

// Converts every unpaid item kept in an EU currency to the client's secondary currency (params[0]
// "1": the account movements of the journal entries involved too) and notes in the client settings
// that only euro items are kept from now on.
void AlleOffenenOPNachEuro(const QStringList& params);

// Gives every account movement of a customer or vendor that keeps open items, but has no open-item
// movement, its movement again (and its item when that is missing too). Movements dated before the
// active fiscal year only get their item.
void FehlendeOPBWiederherstellen();

// Posts the exchange (or euro rounding) difference of an open item as one journal line between the
// personal account of kontoBew (else of opBew's movement or item) and the exchange-difference
// account. The sign of faktor chooses the side; mitOPBewegung also writes the item's movement of
// kind exchange difference (differenz times faktor). Without journalHeader the line goes into
// kontoBew's voucher or a new one; euroUeber1Erlaubt allows a euro rounding of 1.00 or more,
// alsKursdiff forces the exchange-difference mode, belegdatumSperre moves a new voucher past the
// document-date lock, mitStorno posts the reversal too (the balances stay as they were).
void BucheOPKursdiffJH(TKontoBewegung* kontoBew, const TbetragRec& differenz, Currency faktor, TOPBewegung* opBew,
    bool mitOPBewegung, TJournalHeader* journalHeader, bool euroUeber1Erlaubt, bool alsKursdiff,
    bool belegdatumSperre, bool mitStorno);
void BucheOPKursdiff(TKontoBewegung* kontoBew, const TbetragRec& differenz, Currency faktor, TOPBewegung* opBew,
    bool mitOPBewegung, bool euroUeber1Erlaubt);

// Two empty tax sums named bezeichnung: VAT percentage 0 and every amount zero.
std::vector<std::unique_ptr<TSteuerKumuliert>> CreateListe(const QString& bezeichnung);

// Repairs items an older euro conversion split in two: an unpaid item numbered "<nr>_<currency
// code>" and the unpaid item "<nr>" of the same account whose open sum is its exact negative are
// settled against each other by a correcting voucher per account movement of the first.
void OPSEUROATSausgleichKorr();
