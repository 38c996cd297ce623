#pragma once
// Open items the booking writes by itself on stored journal lines: the rebooking of a down-payment
// invoice onto a liability or asset account, and the open items of general-ledger movements that
// keep open items. Everything runs inside the caller's transaction and raises the data model's
// errors unchanged.

#include <cstdint>

class TBaseKontoBewegung;
class TBaseOPBewegung;
class TJournalZeile;

class TBuchenAutoOP {
public:
    // Adds the line "autom. Umbuchung" to the voucher of jz when jz books a down-payment invoice
    // the client wants rebooked; otherwise nothing.
    static void BucheAkontoRechnungUmb(TJournalZeile& jz);
    // Gives every general-ledger movement of the voucher of jz whose account keeps open items and
    // that has none an open item numbered after the voucher's personal open item.
    static void BucheFehlendeSachkontoOPAutom(TJournalZeile& jz);
    // Creates (or extends, when one of the same account, project and number exists) the open item
    // of the general-ledger movement sachKB. The number follows the open item of refKB.
    static void SachkontoOPAnlegen(TJournalZeile& jz, TBaseKontoBewegung& refKB, bool withProject,
                                   TBaseKontoBewegung& sachKB);
    // Reads the first open-item movement of an account movement into b; false without one.
    static bool ErsteOPBewegung(int32_t kontoBewID, TBaseOPBewegung& b);
};
