#pragma once
// The persisted balance cache: one entry per data kind and fiscal year with a validity flag, its
// data as segment rows, and the manual rebookings applied on top of it. The evaluations write and
// read the data; the balance upkeep only marks entries invalid.

#include "datamodel/layouts/DMandantBase.h"

class TDDEnum;

class TSaldoCache : public TBaseSaldoCache {
    QK_OBJECT(TSaldoCache, TBaseSaldoCache, TRecordClassInfo)
public:
    // The change date and time as one moment.
    TDateTime LAenderungsDatumZeit() const;
    void SAenderungsDatumZeit(TDateTime value);
    void SBuchungsjahr(TBaseBuchungsjahr* value) { fBuchungsjahr_ID = value ? int32_t(value->fID) : 0; }
    // The entry's segments in segment order; none without segments.
    TBaseSaldoCacheDaten* LSaldoCacheDaten_SaldoCache_Segment();

    void SetupRelations() override;
};

class TSaldoCacheDaten : public TBaseSaldoCacheDaten {
    QK_OBJECT(TSaldoCacheDaten, TBaseSaldoCacheDaten, TRecordClassInfo)
public:
    // Segments are numbered from 1: a row numbered 0 or below is no part of the entry's data.
    TFilter* CreateFilter(TRecord* aMaster) override;
    int GetSegmentSize() override { return 4096; }
    void SSaldoCache(TBaseSaldoCache* value) { fSaldoCache_ID = value ? int32_t(value->fID) : 0; }
};

class TSaldoCacheUmbHeader : public TBaseSaldoCacheUmbHeader {
    QK_OBJECT(TSaldoCacheUmbHeader, TBaseSaldoCacheUmbHeader, TRecordClassInfo)
public:
    // The voucher's lines in their order (Sortierung, ID); none without lines.
    TBaseSaldoCacheUmbuchung* LZeilen_Sortierung_ID();

    void SetupRelations() override;
};

class TSaldoCacheUmbuchung : public TBaseSaldoCacheUmbuchung {
    QK_OBJECT(TSaldoCacheUmbuchung, TBaseSaldoCacheUmbuchung, TRecordClassInfo)
public:
    // Stores the account's id and copies its number (empty for none).
    void SKonto(TBaseKonto* value);
    void SHeader(TBaseSaldoCacheUmbHeader* value) { fHeader_ID = value ? int32_t(value->fID) : 0; }
    void SBuchungsjahr(TBaseBuchungsjahr* value) { fBuchungsjahr_ID = value ? int32_t(value->fID) : 0; }
    TDDEnum* LFristigkeit();
    void SFristigkeit(TDDEnum* value);

    void SetupRelations() override;
};
