#pragma once
// Open items the booking writes by itself on stored journal lines: the rebooking of a down-payment
// invoice onto a liability or asset account, and the open items of general-ledger movements that
// keep open items. Everything runs inside the caller's transaction and raises the data model's
// errors unchanged.

#include <cstdint>
#include <map>

class TBaseKontoBewegung;
class TBaseOPBewegung;
class TJournalZeile;

// What the voucher-at-a-time form of BucheFehlendeSachkontoOPAutom keeps of one voucher between its
// calls, so that each call looks only at the lines posted since the last one.
struct TSachkontoOPStand {
    // The voucher this state belongs to; 0: none (every call scans the whole voucher).
    int32_t KopfID = 0;
    // No main movement of the voucher up to this movement ID on a general-ledger account keeping
    // open items is left without its item.
    int32_t GeprueftBis = 0;
    // Whether an account keeps general-ledger open items, by account ID (the run changes none).
    std::map<int32_t, bool> MitOP;
};

class TBuchenAutoOP {
public:
    // Adds the line "autom. Umbuchung" to the voucher of jz when jz books a down-payment invoice
    // the client wants rebooked; otherwise nothing.
    static void BucheAkontoRechnungUmb(TJournalZeile& jz);
    // Gives every general-ledger movement of the voucher of jz whose account keeps open items and
    // that has none an open item numbered after the voucher's personal open item.
    static void BucheFehlendeSachkontoOPAutom(TJournalZeile& jz);
    // The same for a voucher posted line after line with stand: the movements up to
    // stand.GeprueftBis are done, so only the later ones and their lines are read; without a state for jz's voucher the whole
    // voucher is scanned as above. The items made are those of the form above.
    static void BucheFehlendeSachkontoOPAutom(TJournalZeile& jz, TSachkontoOPStand& stand);
    // Starts stand for the voucher kopfID, which has no lines yet.
    static void SachkontoOPStandBeginnen(TSachkontoOPStand& stand, int32_t kopfID);
    // Creates (or extends, when one of the same account, project and number exists) the open item
    // of the general-ledger movement sachKB. The number follows the open item of refKB.
    static void SachkontoOPAnlegen(TJournalZeile& jz, TBaseKontoBewegung& refKB, bool withProject,
                                   TBaseKontoBewegung& sachKB);
    // Reads the first open-item movement of an account movement into b; false without one.
    static bool ErsteOPBewegung(int32_t kontoBewID, TBaseOPBewegung& b);
};
