// The vouchers a settled open item may post into: its existing vouchers once each, prepared new
// ones moved past the voucher-date lock into the fiscal year of the moved date, and the choice of
// the main item's or a given voucher.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlJournal.h"

namespace {

// Fixture for the voucher tests. It adds a way to lock a fiscal year's voucher dates and one to
// load the voucher header behind an account movement.
class OPBelegFix : public OPAusgleichFixture {
protected:
    // Reads the stored fiscal year, changes only its lock date and writes it back. A voucher dated
    // on or before bis then counts as locked. Call it before the item under test takes in its
    // vouchers.
    void sperre(int32_t jahrID, TDateTime bis)
    {
        TBaseBuchungsjahr bj;
        // ASSERT leaves only this helper, so a missing year is reported and the update skipped,
        // while the calling test runs on.
        ASSERT_TRUE(OPLiesID(bj, jahrID));
        bj.SBelegdatum_Sperre(bis);
        gebucht([&] { bj.GetPB()->Update(); });
    }

    static void kopfVon(const TKontoBewegung& kb, TBaseJournalHeader& jh) { EXPECT_TRUE(OPLiesID(jh, int32_t(kb.fJouHead_ID))); }
};

TEST_F(OPBelegFix, AVoucherIsListedOnceAndMovedPastTheLock)
{
    auto kb = buchen(kundeKto, erloes, "120", rechnungArt, "R1", datum(2024, 3, 15));
    TBaseJournalHeader jh;
    kopfVon(*kb, jh);
    TOPBerechnungItem item;
    EXPECT_EQ(item.AddJHToJHList(&jh, kb.get()), 0);
    // Adding the same voucher again gives 0 once more, the place of the existing entry, and the
    // count stays at 1.
    EXPECT_EQ(item.AddJHToJHList(&jh, kb.get()), 0);
    EXPECT_EQ(item.LJHListCount(), 1);
    EXPECT_FALSE(item.LJHListItem(0)->LNeuanlage());
    EXPECT_EQ(int32_t(item.LJHListItem(0)->LJournalHeader()->fID), int32_t(jh.fID));

    // The voucher of 15 March lies inside a lock that runs to 31 March, so it is prepared anew
    // with 1 April, the first free day. The fiscal year stays 2024.
    sperre(j2024, datum(2024, 3, 31));
    TOPBerechnungItem gesperrt;
    EXPECT_EQ(gesperrt.AddJHToJHList(&jh, kb.get()), 0);
    TOPBerechnungJHItem* e = gesperrt.LJHListItem(0);
    EXPECT_TRUE(e->LNeuanlage());
    // An id of 0 marks a header that is not stored yet. Its entry therefore can't be matched by
    // the header's own id.
    EXPECT_EQ(int32_t(e->LJournalHeader()->fID), 0);
    EXPECT_EQ(e->LJournalHeader()->LBelegdatum().Value(), datum(2024, 4, 1).Value());
    EXPECT_EQ(int32_t(e->LJournalHeader()->fBuchungsjahr_ID), j2024);
    // The moved voucher is still recognised by its original id.
    EXPECT_EQ(gesperrt.AddJHToJHList(&jh, kb.get()), 0);
    EXPECT_EQ(gesperrt.LJHListCount(), 1);
}

TEST_F(OPBelegFix, AWhollyLockedYearMovesTheVoucherIntoTheNextYear)
{
    auto kb = buchen(kundeKto, erloes, "120", rechnungArt, "R1", datum(2024, 6, 20));
    TBaseJournalHeader jh;
    kopfVon(*kb, jh);
    // The lock covers the last day of 2024, so the first free day is 1 January 2025. The fiscal
    // year has to follow the moved date, or the voucher would carry a date outside its year.
    sperre(j2024, datum(2024, 12, 31));
    TOPBerechnungItem item;
    item.AddJHToJHList(&jh, kb.get());
    TOPBerechnungJHItem* e = item.LJHListItem(0);
    EXPECT_EQ(e->LJournalHeader()->LBelegdatum().Value(), datum(2025, 1, 1).Value());
    EXPECT_EQ(int32_t(e->LJournalHeader()->fBuchungsjahr_ID), j2025);
}

TEST_F(OPBelegFix, FullCalculationListsExistingAndPreparedVouchers)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, id));
    TOPBerechnungItem item;
    item.SOPHeader(&oph);
    item.StarteBerechnung(false, false);
    // The order matters to the checks below: the invoice's stored voucher comes first, the
    // prepared new one second.
    ASSERT_EQ(item.LJHListCount(), 2);
    EXPECT_FALSE(item.LJHListItem(0)->LNeuanlage());
    EXPECT_EQ(int32_t(item.LJHListItem(0)->LJournalHeader()->fID), int32_t(rechnung->fJouHead_ID));
    TOPBerechnungJHItem* neu = item.LJHListItem(1);
    EXPECT_TRUE(neu->LNeuanlage());
    EXPECT_EQ(neu->LJournalHeader()->LBelegnummer_Alt(), QStringLiteral("R101"));
    // No lock is set in this test, so the prepared voucher keeps its date in March 2024.
    EXPECT_EQ(neu->LJournalHeader()->LBelegdatum().Value(), datum(2024, 3, 1).Value());
    EXPECT_EQ(int32_t(neu->LJournalHeader()->fBuchungsjahr_ID), j2024);
    // Alone the item chooses nothing.
    EXPECT_EQ(item.LSelectedJH(), nullptr);
}

TEST_F(OPBelegFix, MainItemTakesItsFirstVoucherAndAGivenVoucherWinsForOthers)
{
    std::unique_ptr<TKontoBewegung> r1, r2;
    const int32_t haupt = offenerOP(r1);
    offenerOP(r2);
    auto hauptZ = hauptAusgleich(haupt);
    TOPZusammenfuehrung& opz = *hauptZ;
    // The customer has two open items. The main item stands at index 0 and the other at index 1.
    ASSERT_EQ(opz.OPCount(), 2);
    TOPBerechnungItem* h = opz.LOPItem(0);
    ASSERT_NE(h->LSelectedJH(), nullptr);
    // The comparison is by pointer: the selection is an entry of the item's own list, not an equal
    // copy.
    EXPECT_EQ(h->LSelectedJH(), h->LJHListItem(0));
    EXPECT_EQ(h->LSelectedJHVereinnahmt(), h->LJHListItem(0));
    // The other item offers the main item's vouchers and selects its own origin voucher.
    TOPBerechnungItem* andere = opz.LOPItem(1);
    ASSERT_NE(andere->LSelectedJH(), nullptr);
    EXPECT_EQ(int32_t(andere->LSelectedJH()->LJournalHeader()->fID), int32_t(r2->fJouHead_ID));
    bool vomHaupt = false;
    // The position of the main item's voucher in this list is left open, so the whole list is
    // searched. An entry counts only if it is flagged as coming from the main item and also
    // carries r1's header id.
    for (int i = 0; i < andere->LJHListCount(); ++i)
        vomHaupt = vomHaupt || (andere->LJHListItem(i)->LVonHauptOP() && int32_t(andere->LJHListItem(i)->LJournalHeader()->fID) == int32_t(r1->fJouHead_ID));
    EXPECT_TRUE(vomHaupt);

    // Settled into a given voucher, every role takes it.
    TBaseJournalHeader vorgabe;
    kopfVon(*r1, vorgabe);
    opz.SBuchungsJH(&vorgabe);
    // The list is built again after the voucher is given, and the item is fetched anew below. The
    // pointers h and andere belong to the earlier list and are not used from here on.
    opz.OPListeErstellen(0, TDateTime(), nullptr);
    TOPBerechnungItem* mitVorgabe = opz.LOPItem(1);
    ASSERT_NE(mitVorgabe->LSelectedJHAkonto(), nullptr);
    EXPECT_EQ(int32_t(mitVorgabe->LSelectedJH()->LJournalHeader()->fID), int32_t(r1->fJouHead_ID));
    EXPECT_EQ(int32_t(mitVorgabe->LSelectedJHAkonto()->LJournalHeader()->fID), int32_t(r1->fJouHead_ID));
    EXPECT_FALSE(mitVorgabe->LSelectedJH()->LNeuanlage());
}

TEST_F(OPBelegFix, PaymentVoucherIsTheSettlementsMainVoucher)
{
    auto zahlung = buchen(bank, kundeKto, "100", zahlungArt, "Z1", datum(2024, 4, 2));
    TOPZusammenfuehrung opz;
    // With neither a payment nor items there is no main voucher, and the result is null.
    EXPECT_EQ(opz.LHauptJHItem(), nullptr);
    opz.SZahlungsKB(zahlung.get());
    TOPBerechnungJHItem* haupt = opz.LHauptJHItem();
    ASSERT_NE(haupt, nullptr);
    // A second call must return the same entry, so callers may compare it by pointer.
    EXPECT_EQ(opz.LHauptJHItem(), haupt);
    EXPECT_EQ(int32_t(haupt->LJournalHeader()->fID), int32_t(zahlung->fJouHead_ID));
    EXPECT_EQ(int32_t(haupt->LKontoBewegung()->fID), int32_t(zahlung->fID));
    EXPECT_FALSE(haupt->LNeuanlage());
    EXPECT_EQ(opz.LHauptJHItemAkonto(), nullptr);

    // Without a payment the main item's chosen voucher serves.
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t id = offenerOP(r1);
    auto hauptZ = hauptAusgleich(id);
    ASSERT_NE(hauptZ->LHauptJHItem(), nullptr);
    // Both roles hand out the main item's own selected entries, again the same objects.
    EXPECT_EQ(hauptZ->LHauptJHItem(), hauptZ->LHauptOPItem()->LSelectedJH());
    EXPECT_EQ(hauptZ->LHauptJHItemVereinnahmt(), hauptZ->LHauptOPItem()->LSelectedJHVereinnahmt());
}

} // namespace
