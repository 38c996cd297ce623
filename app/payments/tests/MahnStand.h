#pragma once
// What a dunning run moves on an open item: its level and its dunning block.

#include "datamodel/records/DMandantKlOP.h"

#include <gtest/gtest.h>

struct MahnStand {
    int stufe;
    TMahnsperre sperre;
    bool operator==(const MahnStand&) const = default;
};

inline MahnStand MahnStandVon(int32_t opID)
{
    TOPHeader o;
    EXPECT_TRUE(OPLiesID(o, opID));
    return {o.fMahnstufe, o.fMahnsperre_ID == -1 ? msKeineSperre : o.LMahnsperre_Nr()};
}
