#pragma once
// The journal correction of the program as the data model calls it from record hooks: opening
// balances of a personal account, new collective accounts of an area, the opening balances at
// the euro changeover, besides the client-open steps the client database unit calls. The
// program stores its implementation in the one process-wide variable JournalKorrektur.

#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"

class TJournalKorrekturService : public IJournalKorrekturService {
public:
    // All fiscal years when oneBJ is none.
    virtual void InitOnePersEBKonto(TBaseKonto* kto, TBaseBuchungsjahr* oneBJ, bool nurStammdaten) = 0;
    // All areas when oneBereich is none.
    virtual void CheckNeueSammelkonten(TBaseBereich* oneBereich) = 0;
    virtual void BucheEbNichtNullBeiEuroumstellung() = 0;
};

// The registered service for the record hooks; raises when the program registered none or only
// the client-open part (the work must not be skipped silently).
TJournalKorrekturService& JournalKorrekturService();
