#pragma once
// Copies of the cost-accounting movements of both sides of a journal line, kept while the line is
// edited and handed to the cost-accounting entry as the template of the new movements.

#include "base/utils/Rtl.h"

#include <cstdint>
#include <memory>
#include <vector>

class TBaseKontoBewegung;
class TJournalZeile;
class TKoreBewegung;

class TBuchenHlpKoreBewList {
public:
    int Count() const { return int(FItems.size()); }
    TKoreBewegung* Items(int i) const { return FItems.at(size_t(i)).get(); }
    void Add(std::unique_ptr<TKoreBewegung> item);
    void Clear();

    int32_t OrigKonto_ID() const { return FOrigKonto_ID; }
    void SetOrigKonto_ID(int32_t id) { FOrigKonto_ID = id; }
    // The voucher date of the account movement the list was taken from, later the last date applied.
    TDateTime OrigDatum;

    // Moves voucher and posting date of every movement by the whole days from OrigDatum to
    // neuesDatum; writes nothing.
    void UpdateDatum(TDateTime neuesDatum);
    // Fills the list from the stored cost movements of an account movement.
    void LadeVon(TBaseKontoBewegung& bewegung);

private:
    int32_t FOrigKonto_ID = 0;
    std::vector<std::unique_ptr<TKoreBewegung>> FItems;
};

class TBuchenHlpKoreSafe {
public:
    TBuchenHlpKoreSafe();
    ~TBuchenHlpKoreSafe();
    TBuchenHlpKoreSafe(const TBuchenHlpKoreSafe&) = delete;
    TBuchenHlpKoreSafe& operator=(const TBuchenHlpKoreSafe&) = delete;

    TBuchenHlpKoreBewList* Soll() const { return FSoll.get(); }
    TBuchenHlpKoreBewList* Haben() const { return FHaben.get(); }
    void Clear();
    // Both sides of the line: its debit and its credit account movement; a side without one stays empty.
    void Load(TJournalZeile& JZ);

private:
    std::unique_ptr<TBuchenHlpKoreBewList> FSoll;
    std::unique_ptr<TBuchenHlpKoreBewList> FHaben;
};
