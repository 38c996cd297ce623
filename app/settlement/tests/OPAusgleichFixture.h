#pragma once
// A client with posted vouchers (customer, revenue and bank accounts) on which the settlement's
// item is the data model's open-item computation.

#include "app/settlement/OPAusgleich.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

class OPAusgleichFixture : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        OPAusgleichRegistrieren();
    }
    void TearDown() override
    {
        RegisterBaseOPBerechnung(nullptr);
        OPUtilsFixture::TearDown();
    }

    // The primary amount, or a marker that no test expects for a missing record.
    static Currency pri(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(999999); }
};
