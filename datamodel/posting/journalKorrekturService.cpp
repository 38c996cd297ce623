/*
 * Casts the registered JournalKorrektur anew at each call; a null pointer fails the cast too and
 * raises.
 */
#include "datamodel/posting/journalKorrekturService.h"

#include "base/utils/Rtl.h"

TJournalKorrekturService& JournalKorrekturService()
{
    auto* s = dynamic_cast<TJournalKorrekturService*>(JournalKorrektur.get());
    if (!s)
        throw Exception(QStringLiteral("Die Journalkorrektur ist nicht verfügbar."));
    return *s;
}
