// The booking entry's reversal of down-payment invoices into a final invoice, on the program's
// start: the reversal's item and the down payment still unpaid are settled into the final
// invoice's item, which then holds what the customer owes.

#include "app/booking/TeilrechnungsMgr.h"
#include "app/booking/tests/TeilrechnungFixture.h"
#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"

namespace {

class TeilrechnungAusgleich : public TeilrechnungFixture {
protected:
    void SetUp() override
    {
        TeilrechnungFixture::SetUp();
        if (HasFatalFailure())
            return;
        // What the program's start installs, and the transaction listener of an opened client.
        Programm::Installieren();
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
    }
    void TearDown() override
    {
        GlbAfterTransactionMgr().ExecuteLoggedAfterTransaction(false);
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        Programm::Entfernen();
        TeilrechnungFixture::TearDown();
    }
    // The open sum of the customer's item of that number and day of March 2024 (none: not there).
    std::optional<Currency> offen(const char* nummer, int tag)
    {
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, QStringLiteral("P1"), QString::fromLatin1(nummer), datum(2024, 3, tag));
        o.GetPB()->Curr();
        if (o.GetPB()->status() != 0)
            return std::nullopt;
        o.ClearCache();
        return o.LSummeOffen() ? o.LSummeOffen()->LBetragPrimaer() : Currency();
    }
};

} // namespace

TEST_F(TeilrechnungAusgleich, TheReversedDownPaymentsEndOnTheFinalInvoicesItem)
{
    ASSERT_TRUE(bool(TeilrechnungOPAutoAusgleich)) << "installed by the program's start";
    const int32_t a1 = rechnung(kundeKto, "A1", 2, "1200", "P1", true);
    const int32_t a2 = rechnung(kundeKto, "A2", 9, "300.01", "P1", true);
    const int32_t schluss = rechnung(kundeKto, "S1", 28, "5000", "P1", false);
    ASSERT_NE(a1, 0);
    ASSERT_NE(a2, 0);
    TTeilrechnungsMgr mgr;
    suche(mgr, schluss);
    ASSERT_EQ(mgr.TeilrechnungListe().Count(), 2);
    TBaseKontoBewegung kb;
    TOPHeader s;
    ASSERT_TRUE(lies(s, schluss));
    ASSERT_TRUE(s.LEntstehung() && OPLiesID(kb, s.LEntstehung()->fKontoBew_ID));
    TJournalHeader jh;
    ASSERT_TRUE(OPLiesID(jh, kb.fJouHead_ID));
    mgr.SSchlussrechnungJH(&jh);
    mgr.ErstelleBuchungen();

    // Each down payment and its reversal's item (dated as the final invoice) settled to nothing;
    // the final invoice holds 1,200.00 + 300.01 + 5,000.00 - 1,200.00 - 300.01.
    EXPECT_EQ(offen("A1", 2), Currency());
    EXPECT_EQ(offen("A2", 9), Currency());
    EXPECT_EQ(offen("A1", 28), Currency());
    EXPECT_EQ(offen("A2", 28), Currency());
    EXPECT_EQ(offen("S1", 28), C("1200") + C("300.01") + C("5000") - C("1200") - C("300.01"));
}
