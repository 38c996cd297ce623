#pragma once
// Faults planted in an open client for the database checks to find.

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include <gtest/gtest.h>

// A line of an evaluation stored without its position, a field that may not be empty: what the
// database check's field check finds.
inline void zeileOhnePosition(TBaseEAGldAuswZeile& zeile)
{
    zeile.fEAGldAuswertung_ID = 987654;
    zeile.fPosIndex = 0;
    BeginTransaction();
    zeile.GetPB()->Insert();
    EndTransaction();
    ASSERT_EQ(zeile.GetPB()->status(), 0);
}
