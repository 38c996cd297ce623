#pragma once
// The tests of the client record classes on a fresh copy of a real client database.

#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

#include "base/records/SSMkAccPB.h"

class MandantFixture : public ::testing::Test {
protected:
    static TDateTime datum(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }

    // Inserts rec (initialised by the caller) and returns its status.
    static int16_t einfuegen(TRecord& rec)
    {
        rec.GetPB()->Insert();
        return rec.GetPB()->status();
    }

    // Declared first: the database outlives nothing the test creates, and opens before it.
    qktest::MandantTestDb db;
};
