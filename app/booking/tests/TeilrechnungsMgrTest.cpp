// Down-payment invoices of a project found for a final invoice, and equal sums paired off.

#include "TeilrechnungFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TeilrechnungsMgrTest = TeilrechnungFixture;

// Posts invoices in varying amounts, runs the search for a final invoice and checks which ones are
// listed and which are preselected. The pairing rule runs as a parameterised test over a table of
// amounts, while single tests cover the filter, the preconditions of the search and the list
// container itself. Posting has to come before the search, since the search reads the stored
// items.
struct PaarFall {
    const char* name;
    std::vector<const char*> betraege;
    // Runs parallel to betraege: entry i is the expected selection of the invoice with amount i,
    // so both vectors need the same length.
    std::vector<bool> gewaehlt;
};

class TeilrechnungsPaareTest : public TeilrechnungsMgrTest, public ::testing::WithParamInterface<PaarFall> {};

TEST_P(TeilrechnungsPaareTest, EqualInvoiceSumsPairOff)
{
    const PaarFall& f = GetParam();
    // The day also forms the number (T1, T2 and so on), so number and date rise together and list
    // position i can be compared with amount i.
    int tag = 1;
    for (const char* b : f.betraege)
        rechnung(kundeKto, QByteArray("T" + QByteArray::number(tag)).constData(), tag, b, "P1", true), ++tag;
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    TTeilrechnungsMgr mgr;
    suche(mgr, schluss);
    ASSERT_EQ(mgr.TeilrechnungListe().Count(), int(f.gewaehlt.size()));
    for (size_t i = 0; i < f.gewaehlt.size(); ++i) {
        TTeilrechnung* t = mgr.TeilrechnungListe().Items(int(i));
        EXPECT_EQ(t->LAusgewaehlt(), f.gewaehlt[i]) << f.name << " #" << i;
        EXPECT_EQ(t->LRechnungsbetrag(), C(f.betraege[i])) << f.name << " #" << i;
    }
}

// An amount is compared with the earlier ones even if they are already paired: of three times 1000
// none stays chosen. With 300, 1000, 300, 1000, 250 only 250 is left, and 1000.01 does not match
// 1000.
INSTANTIATE_TEST_SUITE_P(
    Teilrechnungen, TeilrechnungsPaareTest,
    ::testing::Values(PaarFall {"distinct", {"1000", "500"}, {true, true}},
                      PaarFall {"two equal", {"1000", "1000"}, {false, false}},
                      PaarFall {"third equal pairs with the first", {"1000", "1000", "1000"}, {false, false, false}},
                      PaarFall {"pair around another", {"1000", "500", "1000"}, {false, true, false}},
                      PaarFall {"two pairs and one left", {"300", "1000", "300", "1000", "250"}, {false, false, false, false, true}},
                      PaarFall {"cents count", {"1000.01", "1000"}, {true, true}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "two equal" becomes
        // "two_equal".
        std::string s = info.param.name;
        for (char& c : s)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return s;
    });

TEST_F(TeilrechnungsMgrTest, ListsOnlyDownPaymentsOfTheSameAccountProjectAndCurrency)
{
        // The X items each miss one condition, so a broken filter shows by the number that slips
        // in. The listed amounts differ, which keeps pairing out of this test.
        const int32_t a1 = rechnung(kundeKto, "A1", 2, "1200", "P1", true);
    buchungstextSetzen(a1, "Anzahlung Rohbau");
    rechnung(kundeKto, "X1", 3, "700", "P2", true);             // another project
    op(kontoVon(debitoren), "X2", datum(2024, 3, 4), [](TOPHeader& o) { // another account
        o.SProjektnummer(QStringLiteral("P1"));
        o.fIstAkontoRechnung = true;
    });
    rechnung(kundeKto, "X3", 5, "900", "P1", true, usd);        // another currency
    rechnung(kundeKto, "X4", 6, "600", "P1", false);            // no down payment
    rechnung(kundeKto, "A2", 7, "240.50", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);

    TTeilrechnungsMgr mgr;
    suche(mgr, schluss);
    EXPECT_EQ(nummern(mgr), QStringList({QStringLiteral("A1"), QStringLiteral("A2")}));
    ASSERT_EQ(mgr.TeilrechnungListe().Count(), 2);
    EXPECT_EQ(mgr.TeilrechnungListe().Items(0)->LBuchungstext(), QStringLiteral("Anzahlung Rohbau"));
    EXPECT_EQ(mgr.TeilrechnungListe().Items(0)->LRechnungsbetrag(), C("1200"));
    TTeilrechnung* a2 = mgr.TeilrechnungListe().Items(1);
    EXPECT_TRUE(a2->LAusgewaehlt());
    EXPECT_EQ(a2->LRechnungsbetrag(), C("240.50"));
    EXPECT_EQ(a2->LOffen(), C("240.50"));
    EXPECT_EQ(a2->LBelegart_Bezeichnung(), QStringLiteral("AR"));
    EXPECT_EQ(a2->LBuchungstext(), QString()) << "a line without text";

    // A second search starts the list afresh.
    mgr.SucheTeilrechnungen();
    // A search that only appended would give 4 here.
    EXPECT_EQ(mgr.TeilrechnungListe().Count(), 2);
}

TEST_F(TeilrechnungsMgrTest, FinalInvoiceWithoutProjectListsNothing)
{
    rechnung(kundeKto, "A1", 2, "1200", "", true);
    // Both invoices carry the same project text, so a plain comparison would list A1; without a
    // project the result must stay empty.
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "", false);
    TTeilrechnungsMgr mgr;
    suche(mgr, schluss);
    EXPECT_EQ(mgr.TeilrechnungListe().Count(), 0);
}

TEST_F(TeilrechnungsMgrTest, SearchWithoutFinalInvoiceFails)
{
    TTeilrechnungsMgr mgr;
    // The final invoice has to be set before the search; its absence raises an assertion instead
    // of giving an empty list.
    EXPECT_THROW(mgr.SucheTeilrechnungen(), EAssertionFailed);
}

TEST(TeilrechnungListeTest, KeepsOrderAndFreesRemovedItems)
{
    TTeilrechnungListe l;
    auto a = std::make_unique<TTeilrechnung>();
    auto b = std::make_unique<TTeilrechnung>();
    auto c = std::make_unique<TTeilrechnung>();
    // The raw addresses are taken before the moves empty the unique_ptrs; they serve only for
    // comparison afterwards.
    TTeilrechnung *pa = a.get(), *pb = b.get(), *pc = c.get();
    EXPECT_EQ(l.Add(std::move(a)), 0);
    EXPECT_EQ(l.Add(std::move(c)), 1);
    l.Insert(1, std::move(b));
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.IndexOf(pa), 0);
    EXPECT_EQ(l.IndexOf(pb), 1);
    EXPECT_EQ(l.IndexOf(pc), 2);
    // Remove returns the position the item had, and the later ones move up: pc goes from 2 to 1.
    // An item no longer in the list gives -1.
    EXPECT_EQ(l.Remove(pb), 1);
    EXPECT_EQ(l.Count(), 2);
    EXPECT_EQ(l.IndexOf(pc), 1);
    EXPECT_EQ(l.Remove(pb), -1);
}

} // namespace
