// Tax rows and VAT-return periods of a settled item's vouchers: which rows are the same or the
// reversing transfer, the split groups per account, and the correction mark on a printed return.

#include "app/settlement/OPBerechnungJH.h"
#include "app/settlement/OPBerechnungSteuerZeile.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/services/InTransaction.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlUVAKopf.h"

namespace {

Currency opszC(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

// One side of a tax row, debit or credit. A period of 0 stands for a movement without a VAT-id
// period.
struct OpszSeite {
    int32_t konto, uvaKonto, uidPeriode;
};

// The movement is filled in memory and not inserted, so the fields set here are the whole
// difference between two sides. The caller owns it.
std::unique_ptr<TKontoBewegung> opszKB(OpszSeite s)
{
    auto kb = std::make_unique<TKontoBewegung>();
    kb->Init();
    kb->fKonto_ID = s.konto;
    kb->fUVA_Konto_ID = s.uvaKonto;
    kb->fUID_Periode = s.uidPeriode;
    return kb;
}

// Works for both row kinds, since the setters have the same names in each. The two movements
// belong to this function and are destroyed when it returns, so a row that kept the bare pointers
// beyond that point would break the comparisons in the tests.
template <class Z>
std::unique_ptr<Z> opszZeile(OpszSeite soll, OpszSeite haben, const char* prozent)
{
    auto z = std::make_unique<Z>();
    auto s = opszKB(soll), h = opszKB(haben);
    z->SSollKB(s.get());
    z->SHabenKB(h.get());
    z->SProzent(opszC(prozent));
    return z;
}

// Movement fields live in the client's record layout, so the rows need an open client.
class OPAusgleichSteuerZeile : public OPAusgleichFixture { };

TEST_F(OPAusgleichSteuerZeile, ACrossedCashBasisRowIsTheReversingRow)
{
    // The rows mirror each other completely: 2500/71/202403 stands on the debit side of the first
    // and on the credit side of the second, 3500/72/0 the other way round. The reversal has to
    // hold in both directions, and a reversing row must not also count as the same row.
    auto a = opszZeile<TOPBerechnungVereinnahmtZeile>({2500, 71, 202403}, {3500, 72, 0}, "20");
    auto b = opszZeile<TOPBerechnungVereinnahmtZeile>({3500, 72, 0}, {2500, 71, 202403}, "20");
    EXPECT_TRUE(a->IstGegenteil(*b));
    EXPECT_TRUE(b->IstGegenteil(*a));
    EXPECT_FALSE(a->IstGleich(*b));
    // Differs from the first row in one value, 202404 instead of 202403. Both are non-zero, so the
    // rows still count as the same.
    auto c = opszZeile<TOPBerechnungVereinnahmtZeile>({2500, 71, 202404}, {3500, 72, 0}, "20");
    EXPECT_TRUE(a->IstGleich(*c)) << "only whether a VAT-id period is there counts";
    EXPECT_TRUE(a->IstGleich(*a));

    // Each difference breaks the relation it touches.
    struct Fall {
        const char* was;
        OpszSeite soll, haben;
        const char* prozent;
    };
    // These cases start from the true reversal, 3500/72/0 against 2500/71/202403 at 20, and spoil
    // one thing at a time. The third keeps the accounts crossed but leaves 71 and 72 on their old
    // sides; the fourth moves the period from the credit to the debit side.
    const Fall gegenteilig[] = {
        {"other rate", {3500, 72, 0}, {2500, 71, 202403}, "10"},
        {"other account", {3510, 72, 0}, {2500, 71, 202403}, "20"},
        {"VAT-return accounts not crossed", {3500, 71, 0}, {2500, 72, 202403}, "20"},
        {"VAT-id period on the wrong side", {3500, 72, 202403}, {2500, 71, 0}, "20"},
    };
    for (const auto& f : gegenteilig) {
        auto z = opszZeile<TOPBerechnungVereinnahmtZeile>(f.soll, f.haben, f.prozent);
        EXPECT_FALSE(a->IstGegenteil(*z)) << f.was;
    }
    // These cases start from the first row itself, not from its reversal. The last two test the
    // period in both directions: taken away where the row has one, and added on the side where it
    // has none.
    const Fall ungleich[] = {
        {"other rate", {2500, 71, 202403}, {3500, 72, 0}, "10"},
        {"other credit account", {2500, 71, 202403}, {3510, 72, 0}, "20"},
        {"other VAT-return account", {2500, 73, 202403}, {3500, 72, 0}, "20"},
        {"VAT-id period missing", {2500, 71, 0}, {3500, 72, 0}, "20"},
        {"VAT-id period added", {2500, 71, 202403}, {3500, 72, 202403}, "20"},
    };
    for (const auto& f : ungleich) {
        auto z = opszZeile<TOPBerechnungVereinnahmtZeile>(f.soll, f.haben, f.prozent);
        EXPECT_FALSE(a->IstGleich(*z)) << f.was;
    }
}

TEST_F(OPAusgleichSteuerZeile, AnOnAccountRowIgnoresVATIdPeriods)
{
    // The first two rows carry their period on opposite sides, which would make two cash-basis
    // rows unequal, yet here they are the same. The third has a period on both sides and still
    // reverses the first, because its accounts and VAT-return accounts are crossed.
    auto a = opszZeile<TOPBerechnungAkontoZeile>({2500, 71, 202403}, {3500, 72, 0}, "20");
    auto b = opszZeile<TOPBerechnungAkontoZeile>({2500, 71, 0}, {3500, 72, 202401}, "20");
    auto r = opszZeile<TOPBerechnungAkontoZeile>({3500, 72, 202403}, {2500, 71, 202403}, "20");
    EXPECT_TRUE(a->IstGleich(*b));
    EXPECT_TRUE(a->IstGegenteil(*r));
    EXPECT_FALSE(a->IstGegenteil(*b));

}

TEST_F(OPAusgleichSteuerZeile, SplitGroupsAreKeptOncePerAccount)
{
    TOPBerechnungItemG2List liste;
    // Asking for an account that is not in the list yet adds an empty group for it, with sum 0 and
    // no sub-entries. A lookup can therefore change the count.
    auto& g = liste.GetItemByKontoID(4000);
    EXPECT_EQ(liste.Count(), 1);
    EXPECT_EQ(g.LKonto_ID(), 4000);
    EXPECT_EQ(g.LSumme(), Currency(0));
    EXPECT_EQ(g.LListe2Count(), 0);
    g.SSumme(opszC("12.5"));
    // Addresses are compared, not values: the second lookup must hand out the same group, or the
    // 12.5 set through the first reference would be lost to later callers.
    EXPECT_EQ(&liste.GetItemByKontoID(4000), &g);
    EXPECT_EQ(liste.GetItemByKontoID(4000).LSumme(), opszC("12.5"));
    auto& h = liste.GetItemByKontoID(4010);
    EXPECT_NE(&h, &g);
    EXPECT_EQ(liste.Count(), 2);
    // New groups go to the end, so 4010 sits at index 1 behind 4000.
    EXPECT_EQ(&liste.Items(1), &h);
}

// Gives each test one tax office with two returns, 202403 already printed and 202404 still open.
// The tests tell by the printed flag which of the two may be marked for correction.
class OPAusgleichUVATest : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // inserts below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        hfaID = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) {
                    h.SNation_Code(QStringLiteral("A"));
                })->fID;
        // The tax office must be stored before this, because periode() writes its ID into the
        // return.
        gedruckt = periode(202403, true);
        offen = periode(202404, false);
    }
    void TearDown() override
    {
        // The hook outlives a test body, and one test installs a lambda that captures its locals
        // by reference. Resetting it here keeps a later call from reaching variables that are
        // gone.
        SetOPKonsolidierteUVABerichtigung(nullptr);
        OPAusgleichFixture::TearDown();
    }

    std::unique_ptr<TUVA> periode(int32_t p, bool istGedruckt)
    {
        return qktest::MandantTestDb::Insert<TUVA>([&](TUVA& u) {
            u.fHausfinanzamt_ID = hfaID;
            u.fMwst_Periode = p;
            u.fGedruckt = istGedruckt;
            u.fBerichtigung = false;
        });
    }

    // Reads the return afresh by its ID, so the result shows what the database holds and not what
    // an object in memory says. The pair is printed first, correction second.
    std::pair<bool, bool> gespeichert(const TUVA& u)
    {
        TUVA s;
        EXPECT_TRUE(OPLiesID(s, u.fID));
        return {bool(s.fGedruckt), bool(s.fBerichtigung)};
    }

    int32_t hfaID = 0;
    std::unique_ptr<TUVA> gedruckt, offen;
};

TEST_F(OPAusgleichUVATest, APrintedPeriodOfTheRoleIsMarkedForCorrection)
{
    std::vector<int32_t> konsolidiert;
    SetOPKonsolidierteUVABerichtigung([&](TBaseUVA& u) { konsolidiert.push_back(int32_t(u.fMwst_Periode)); });
    TOPBerechnungJHItem jh;
    // The printed return is put into two roles and the open one into the other two. Role 1 has the
    // open one, so marking it must change nothing even though other roles of the same entry hold a
    // printed return.
    jh.SUVA(offen.get());
    jh.SUVAAkonto(gedruckt.get());
    jh.SUVAAkontoAusgleich(offen.get());
    jh.SUVAVereinnahmt(gedruckt.get());

    // Only the role's own period counts: the unprinted one is left alone.
    jh.MarkiereUVABerichtigung(1);
    EXPECT_EQ(gespeichert(*gedruckt), std::make_pair(true, false));
    EXPECT_EQ(gespeichert(*offen), std::make_pair(false, false));
    EXPECT_TRUE(konsolidiert.empty());

    // Role 2 holds 202403, which is printed: the stored flags turn from printed without correction
    // to unprinted with correction, and the hook sees that period exactly once.
    jh.MarkiereUVABerichtigung(2);
    EXPECT_EQ(gespeichert(*gedruckt), std::make_pair(false, true));
    EXPECT_EQ(konsolidiert, std::vector<int32_t>({202403}));
    // The entry's copy follows the stored return.
    EXPECT_FALSE(bool(jh.LUVAAkonto()->fGedruckt));
    EXPECT_TRUE(bool(jh.LUVAAkonto()->fBerichtigung));
}

TEST_F(OPAusgleichUVATest, AFailedCorrectionMarkLeavesThePeriodPrinted)
{
    SetOPKonsolidierteUVABerichtigung([](TBaseUVA&) { throw Exception(QStringLiteral("Datei gesperrt")); });
    TOPBerechnungJHItem jh;
    jh.SUVAVereinnahmt(gedruckt.get());
    // The hook's exception has to reach the caller, with neither the stored return nor the entry's
    // copy changed. That is what allows the same entry to be marked again further down.
    EXPECT_THROW(jh.MarkiereUVABerichtigung(4), Exception);
    EXPECT_EQ(gespeichert(*gedruckt), std::make_pair(true, false));
    EXPECT_TRUE(bool(jh.LUVAVereinnahmt()->fGedruckt));
    // Any role number past the three named ones is the cash-basis role.
    SetOPKonsolidierteUVABerichtigung(nullptr);
    jh.MarkiereUVABerichtigung(7);
    EXPECT_EQ(gespeichert(*gedruckt), std::make_pair(false, true));
}

TEST_F(OPAusgleichUVATest, ARunTakenBackLeavesTheReturnToBeMarkedAgainByTheNextAttempt)
{
    TOPBerechnungJHItem jh;
    jh.SUVA(gedruckt.get());
    // The exception is thrown after the mark has gone through, so the transaction takes back a
    // change that was already written.
    EXPECT_THROW(RunInTransaction([&] {
        jh.MarkiereUVABerichtigung(1);
        throw Exception(QStringLiteral("Abbruch"));
    }), Exception);
    EXPECT_EQ(gespeichert(*gedruckt), std::make_pair(true, false));
    // The rollback covers the database, while the mark had also changed the entry's copy. This
    // call brings the copy back to printed; with an unprinted copy the next attempt could pass the
    // return over as one that needs no correction.
    jh.SpeicherungZuruecknehmen();
    EXPECT_TRUE(bool(jh.LUVA()->fGedruckt));
    jh.MarkiereUVABerichtigung(1);
    EXPECT_EQ(gespeichert(*gedruckt), std::make_pair(false, true));
}

// An invoice whose revenue line belongs to the tax office: its vouchers get the office's returns.
class OPAusgleichUVAPeriodeTest : public OPAusgleichUVATest {
protected:
    // The computed item of an invoice dated 1 March 2024, its revenue line at the office or at none.
    std::unique_ptr<TOPBerechnungItem> rechnungAmFinanzamt(bool mitAmt = true)
    {
        // The office is written to the stored revenue line before the item is computed, because
        // the computation reads the movements. Without an office the line stays as it was booked.
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = offenerOP(rechnung);
        if (mitAmt)
            gebucht([&] {
                TBaseKontoBewegung kb;
                kb.GetPB()->SetStatusFilter({4, 9});
                for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
                    if (int32_t(kb.fJouHead_ID) == int32_t(rechnung->fJouHead_ID) && int32_t(kb.fKonto_ID) == erloes) {
                        // Both the journal head and the revenue account have to match, so the
                        // other lines of the invoice and other bookings keep their office.
                        kb.fMwst_Hausf_ID = hfaID;
                        kb.GetPB()->Update();
                    }
            });
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, id));
        auto item = std::make_unique<TOPBerechnungItem>();
        item->SOPHeader(&oph);
        item->StarteBerechnung(false, false);
        return item;
    }

    void druckeBis(int32_t letzte)
    {
        // Creating the year's missing returns comes first, since the loop below can mark just the
        // records that exist. Periods compare as plain numbers: with 202411 as the limit, 202411
        // is printed and 202412 stays open.
        TUVA::CreateUngedruckteUVA(jahr2024().get(), hfa().get(), 0);
        gebucht([&] {
            TBaseUVA u;
            u.GetPB()->SetStatusFilter({4, 9});
            for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
                if (int32_t(u.fHausfinanzamt_ID) == hfaID && int32_t(u.fMwst_Periode) <= letzte) {
                    u.fGedruckt = true;
                    u.GetPB()->Update();
                }
        });
    }
    std::unique_ptr<TBaseBuchungsjahr> jahr2024()
    {
        auto bj = std::make_unique<TBaseBuchungsjahr>();
        EXPECT_TRUE(OPLiesID(*bj, j2024));
        return bj;
    }
    std::unique_ptr<TBaseHausfinanzamt> hfa()
    {
        auto h = std::make_unique<TBaseHausfinanzamt>();
        EXPECT_TRUE(OPLiesID(*h, hfaID));
        return h;
    }
    // One entry per voucher in list order, with 0 for a voucher that has no return.
    static std::vector<int32_t> perioden(const TOPBerechnungItem& item)
    {
        std::vector<int32_t> p;
        for (int i = 0; i < item.LJHListCount(); ++i) {
            TUVA* u = item.LJHListItem(i)->LUVA();
            p.push_back(u ? int32_t(u->fMwst_Periode) : 0);
        }
        return p;
    }
};

TEST_F(OPAusgleichUVAPeriodeTest, EachVoucherGetsTheFirstUnprintedReturnFromItsMonth)
{
    // 2024/03 exists and is printed (SetUp); the other months of the year are created on demand.
    auto item = rechnungAmFinanzamt();
    ASSERT_EQ(item->LJHListCount(), 2);
    item->FillSelectedJHUVA();
    // The invoice is from March, but 202403 is printed, so both vouchers move on to 202404.
    EXPECT_EQ(perioden(*item), std::vector<int32_t>({202404, 202404}));
    EXPECT_EQ(item->LJHListItem(0)->MwstPeriodeFuerBuchung(1), 202404);
    // December is looked up by its key, although no voucher uses it yet, to show that filling
    // creates months beyond the one it needs.
    TUVA dezember;
    dezember.SetKeyPeriode(hfaID, 202412);
    dezember.GetPB()->SetStatusFilter({4, 9});
    dezember.GetPB()->Curr();
    EXPECT_EQ(dezember.GetPB()->status(), 0) << "the year's missing months are created";

    druckeBis(202411);
    // The same item is filled again after more returns were printed, so a repeated call must
    // replace the earlier choice: 202404 is printed by now and 202412 is the one left.
    item->FillSelectedJHUVA();
    EXPECT_EQ(perioden(*item), std::vector<int32_t>({202412, 202412}));
    druckeBis(202412);
    item->FillSelectedJHUVA();
    EXPECT_EQ(perioden(*item), std::vector<int32_t>({202412, 202412})) << "all printed: the year's last";
}

TEST_F(OPAusgleichUVAPeriodeTest, ARoleWithoutReturnRefusesThePostingInsteadOfPeriodZero)
{
    auto ohneAmt = rechnungAmFinanzamt(false);
    TOPBerechnungItem& item = *ohneAmt;
    ASSERT_GT(item.LJHListCount(), 0);
    // No tax office on the invoice: no return for any voucher.
    item.FillSelectedJHUVA();
    // Parentheses make a vector with one zero per voucher; braces would make one of two elements.
    EXPECT_EQ(perioden(item), std::vector<int32_t>(size_t(item.LJHListCount()), 0));
    // The refusal is an exception in all four roles, so no posting can go on with 0 as its period.
    for (int typ : {1, 2, 3, 4})
        EXPECT_THROW(item.LJHListItem(0)->MwstPeriodeFuerBuchung(typ), Exception) << typ;

    // With an office, the roles not filled yet still refuse.
    auto amt = rechnungAmFinanzamt();
    // This fills role 1, while role 4 still has no return. An office alone is not enough; the role
    // asked for must have its own.
    amt->FillSelectedJHUVA();
    EXPECT_EQ(amt->LJHListItem(0)->MwstPeriodeFuerBuchung(1), 202404);
    EXPECT_THROW(amt->LJHListItem(0)->MwstPeriodeFuerBuchung(4), Exception);
}

} // namespace
