#pragma once
// A client with a cash account beside the bank and the revenue, for the balance lists' tests.

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlOP.h"

#include <functional>

class BilanzFixture : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        kasse = konto("2700");
    }
    // Changes a stored record by id.
    template <class R>
    static void aendern(int32_t id, const std::function<void(R&)>& f)
    {
        R r;
        ASSERT_TRUE(OPLiesID(r, id));
        f(r);
        gebucht([&] { r.GetPB()->Update(); });
    }
    int32_t kasse = 0;
};
