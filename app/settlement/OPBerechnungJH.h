#pragma once
// A voucher (journal header) that the postings of a settled open item may go into: an existing
// voucher of the item's movements, or a prepared new one with the same document data, moved past
// the voucher-date lock of its fiscal year.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include <memory>

class TOPBerechnungJHItem {
public:
    TOPBerechnungJHItem();
    ~TOPBerechnungJHItem();

    // Own copies; none frees them.
    TBaseJournalHeader* LJournalHeader() const { return fJournalHeader.get(); }
    void SJournalHeader(TBaseJournalHeader* value);
    TBaseKontoBewegung* LKontoBewegung() const { return fKontoBewegung.get(); }
    void SKontoBewegung(TBaseKontoBewegung* value);

    // The id the voucher had when it was taken over (kept when it had to become a new one).
    int32_t LQuellID() const { return fQuellID; }
    void SQuellID(int32_t value) { fQuellID = value; }
    int LmyIndex() const { return FmyIndex; }
    void SmyIndex(int value) { FmyIndex = value; }
    // The voucher is inserted as a new one when it is first used.
    bool LNeuanlage() const { return FNeuanlage; }
    void SNeuanlage(bool value) { FNeuanlage = value; }
    bool LVonHauptOP() const { return FVonHauptOP; }
    void SVonHauptOP(bool value) { FVonHauptOP = value; }
    bool LUVABereitsAusgewaehlt() const { return FUVABereitsAusgewaehlt; }
    void SUVABereitsAusgewaehlt(bool value) { FUVABereitsAusgewaehlt = value; }

    // Moves the voucher date past the voucher-date locks of its fiscal year and the later ones;
    // a moved voucher takes the fiscal year its date then lies in and becomes a new voucher.
    // A prepared voucher (neuerBeleg) always takes the fiscal year of its date, and without
    // one the earliest year and its start.
    void SperreBeachten(bool neuerBeleg);

private:
    std::unique_ptr<TBaseJournalHeader> fJournalHeader;
    std::unique_ptr<TBaseKontoBewegung> fKontoBewegung;
    int FmyIndex = 0;
    int32_t fQuellID = 0;
    bool FNeuanlage = false;
    bool FVonHauptOP = false;
    bool FUVABereitsAusgewaehlt = false;
};
