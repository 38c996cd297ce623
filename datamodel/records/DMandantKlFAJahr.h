#pragma once
// The settings a client reports under to one tax office in one fiscal year (taxation of agreed
// or received consideration, return periods, the figures of the yearly declarations, the chamber
// levy), and the log of every check of a partner's VAT id.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

class THausfinanzamtBJ : public TBaseHausfinanzamtBJ {
    QK_OBJECT(THausfinanzamtBJ, TBaseHausfinanzamtBJ, TRecordClassInfo)
public:
    void SBuchungsjahr(TBaseBuchungsjahr* value) { fBuchungsjahr_ID = value ? value->fID : 0; }
    void SHausfinanzamt(TBaseHausfinanzamt* value) { fHausfinanzamt_ID = value ? value->fID : 0; }
};

class THausfinUIDCheck : public TBaseHausfinUIDCheck {
    QK_OBJECT(THausfinUIDCheck, TBaseHausfinUIDCheck, TRecordClassInfo)
public:
    // Stores the tax office and keeps its country code; none clears both.
    void SHausfinanzamt(TBaseHausfinanzamt* value);
    // Stores the client user's system user ID (0 for none).
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? value->fSBenutzer_ID : 0; }
    // The service that ran the check, empty for an unknown level.
    QString LLevelToText() const;
};
