#pragma once
// The settlement fixture whose customer's area posts discounts on a discount account of its own,
// as an imported payment with discount needs it.

#include "app/settlement/tests/OPAusgleichFixture.h"

class ImportOPFixture : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseBereich b;
        ASSERT_TRUE(OPLiesID(b, kd.fBereich_ID));
        b.fSkontokonto_ID = sachkonto("8800", saAufwand);
        gebucht([&] { b.GetPB()->Update(); });
    }
};
