#pragma once
// The tests of the client record classes on a fresh copy of a real client database.

#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include "base/records/SSMkAccPB.h"
#include "datamodel/layouts/DMandantBase.h"

class MandantFixture : public ::testing::Test {
protected:
    static TDateTime datum(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }

    // Inserts rec (initialised by the caller) and returns its status.
    static int16_t einfuegen(TRecord& rec)
    {
        rec.GetPB()->Insert();
        return rec.GetPB()->status();
    }

    // The number of search-word rows of an account.
    static int suchwortZeilen(int32_t kontoID)
    {
        TBaseKontosuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKonto_ID(kontoID, 0);
        int n = 0;
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == kontoID; s.GetPB()->Next())
            ++n;
        return n;
    }

    // Declared first: the database outlives nothing the test creates, and opens before it.
    qktest::MandantTestDb db;
};
