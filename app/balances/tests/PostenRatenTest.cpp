// The payments of an item spread over its instalments in their order, and the unpaid part of
// each instalment due by the reference date.

#include "app/balances/PostenRaten.h"

#include "app/balancecache/lists/tests/RatenPostenFixture.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlOP.h"

#include <gtest/gtest.h>

namespace {

TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }
Currency C(const char* s) { return Currency::FromString(QString::fromLatin1(s)); }

TEST(PostenRaten, PaymentsCoverTheInstalmentsInOrderAndTheDueRestStays)
{
    struct Fall {
        const char* name;
        std::vector<const char*> betraege;
        const char* bezahlt;
        TDateTime bezug;
        std::vector<const char*> bezahltTeile, faellig;
    };
    // Instalments on the first of March, April and May 2024.
    const Fall faelle[] = {
        {"half paid, all due", {"100", "100", "100"}, "150", tag(2024, 6, 1), {"100", "50", "0"}, {"0", "50", "100"}},
        {"half paid, two due", {"100", "100", "100"}, "150", tag(2024, 4, 1), {"100", "50", "0"}, {"0", "50", "0"}},
        {"nothing paid, none due", {"100", "100", "100"}, "0", tag(2024, 2, 29), {"0", "0", "0"}, {"0", "0", "0"}},
        {"paid exactly to the second", {"40", "60", "50"}, "100", tag(2024, 5, 1), {"40", "60", "0"}, {"0", "0", "50"}},
        {"all paid", {"40", "60", "50"}, "150", tag(2024, 5, 1), {"40", "60", "50"}, {"0", "0", "0"}},
        {"a vendor's plan", {"-100", "-100", "-100"}, "-130", tag(2024, 6, 1), {"-100", "-30", "0"}, {"0", "-70", "-100"}},
        {"cents", {"33.33", "33.33", "33.34"}, "50.01", tag(2024, 4, 1), {"33.33", "16.68", "0"}, {"0", "16.65", "0"}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<TRateZeile> raten;
        for (size_t i = 0; i < f.betraege.size(); ++i)
            raten.push_back({tag(2024, 3 + int(i), 1), C(f.betraege[i]), C("999"), C("999")});
        PostenRaten::Verteilen(raten, C(f.bezahlt), f.bezug);
        ASSERT_EQ(raten.size(), f.bezahltTeile.size());
        for (size_t i = 0; i < raten.size(); ++i) {
            EXPECT_EQ(raten[i].Bezahlt, C(f.bezahltTeile[i])) << i;
            EXPECT_EQ(raten[i].Faellig, C(f.faellig[i])) << i;
        }
    }
}

// An item of three instalments with 500 paid, read at 15 April: a credit booked on it in May
// leaves the payments spread over the instalments as they stood at that date.
using PostenRatenAmStichtag = TRatenPosten<BuchenD>;

TEST_F(PostenRatenAmStichtag, ACreditAfterTheReferenceDateLeavesThePaymentsSpreadOverTheInstalments)
{
    const int32_t a = ratenPosten("R7");
    bew(a, Bew(-C("500"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 3, 20)));
    const auto bezahlt = [&] {
        TOPHeader h;
        EXPECT_TRUE(lies(h, a));
        std::vector<Currency> r;
        for (const TRateZeile& z : PostenRaten::Laden(h, datum(2024, 4, 15)))
            r.push_back(z.Bezahlt);
        return r;
    };
    const std::vector<Currency> erwartet = {C("400"), C("100"), C("0")};
    EXPECT_EQ(bezahlt(), erwartet);
    bew(a, Bew(-C("300"), bvOhneZahlung, opBildung, zsGebucht, "G1", datum(2024, 5, 2)));
    // The plan follows the item's invoices; the 500 paid by 15 April still cover its instalments in order.
    const std::vector<Currency> danach = bezahlt();
    ASSERT_EQ(danach.size(), 3u);
    EXPECT_EQ(danach[0] + danach[1] + danach[2], C("500")) << "the credit of May does not count at 15 April";
}

} // namespace
