// Open-item movements of a booking step over a real client database: an invoice posted through the
// journal line becomes the origin of its item, a payment settles it, and the kinds, the processing
// mark, the grouping number and the document data of every row written.

#include "datamodel/posting/FibuMandantTypes.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/tests/OPUtilsFixture.h"

#include <algorithm>
#include <optional>

namespace {

// Runs the open-item routines against a test database and checks the rows they leave: vouchers are
// posted, items and movements are written from them, and the stored rows are loaded again and
// compared. The fixtures derived from this one add customers with a gap between item and balance,
// an active fiscal year or the difference accounts, while the schilling tests build on OPFixture
// directly. Each SetUp here runs its base first and goes no further after a fatal failure, because
// its own steps need the accounts the base created.
class OPUtils : public OPUtilsFixture {};

TEST_F(OPUtils, InvoiceBecomesTheOriginAndAPaymentSettlesTheItem)
{
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R100", datum(2024, 3, 1));
    const int32_t id = op(kundeKto, "R100", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    ASSERT_EQ(int32_t(o.fBelegart_ID), 0);

    auto b = betrag("120");
    // The result is the grouping number of the step. Each row the step writes carries it in
    // fFindIt, which is how rows of one booking are recognised later.
    const int32_t f1 = ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr);
    ASSERT_NE(f1, 0);
    // Loaded again to see the stored header: it had no document type before and now has the
    // invoice's, because this movement became the origin.
    ASSERT_TRUE(lies(o, id));
    EXPECT_FALSE(o.fBezahlt);
    EXPECT_EQ(int32_t(o.fBelegart_ID), rechnungArt);
    EXPECT_EQ(o.LArt_Nr(), opRechnung);
    TOPBewegung* entstehung = o.LEntstehung();
    ASSERT_NE(entstehung, nullptr);
    EXPECT_EQ(entstehung->LBuchvorgang_Nr(), bvOhneZahlung);
    EXPECT_EQ(entstehung->LOP_Bearbeitung_Nr(), opBildung);
    EXPECT_EQ(entstehung->LZahlungsstatus_Nr(), zsGebucht);
    EXPECT_EQ(int32_t(entstehung->fKontoBew_ID), rechnung->fID);
    EXPECT_EQ(int32_t(entstehung->fBelegart_ID), rechnungArt);
    EXPECT_EQ(entstehung->LBelegnummer(), QStringLiteral("R100"));
    EXPECT_EQ(Currency(entstehung->fBetrag), C("120"));
    EXPECT_EQ(int32_t(entstehung->fFindIt), f1);

    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z7", datum(2024, 3, 20));
    // A payment carries the opposite sign of the invoice: 120 + (-120) leaves nothing open, so the
    // item turns paid.
    auto z = betrag("-120");
    // The last three ids start at -1, so the zeros checked below prove that the call itself
    // cleared them for the amounts it did not get.
    int32_t i1 = 0, i2 = -1, i3 = -1, i4 = -1;
    const int32_t f2 = ErstelleOPBewegungen(o, &z, nullptr, nullptr, nullptr, datum(2024, 3, 20), QString(), nullptr,
        zahlung.get(), i1, i2, i3, i4, false, false);
    // The next number follows directly because posting the payment voucher in between takes no
    // grouping number; only writing item movements does.
    EXPECT_EQ(f2, f1 + 1);
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(i3, 0);
    EXPECT_EQ(i4, 0);
    const auto zb = bewegung(i1);
    EXPECT_EQ(zb->LBuchvorgang_Nr(), bvZahlung);
    EXPECT_EQ(zb->LOP_Bearbeitung_Nr(), opAusgleich);
    EXPECT_EQ(int32_t(zb->fFindIt), f2);
    EXPECT_TRUE(bezahlt(id));

    // The movement hooks reopen the item when the payment goes again.
    bewEntfernen(i1);
    EXPECT_FALSE(bezahlt(id));
}

TEST_F(OPUtils, NoAmountWritesNothingButStillRefreshesTheItem)
{
    // The old change date makes the refresh visible: it must move from 2020 to today although no
    // movement is written.
    const int32_t id
        = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) { o.SLetzte_Aenderung(datum(2020, 1, 1)); });
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    int32_t i1 = -1, i2 = -1, i3 = -1, i4 = -1;
    EXPECT_EQ(ErstelleOPBewegungen(o, nullptr, nullptr, nullptr, nullptr, datum(2024, 3, 1), QStringLiteral("R1"),
                  nullptr, nullptr, i1, i2, i3, i4, false, false),
        0);
    // Left untouched, the four ids would add up to -4. Zero shows they were reset.
    EXPECT_EQ(i1 + i2 + i3 + i4, 0);
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LAnzBewegungen(), 0);
    EXPECT_EQ(o.LLetzte_Aenderung(), TDateTime::Today());
}

TEST_F(OPUtils, AZeroMainAmountIsWrittenAZeroDiscountIsNot)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    // One zero record serves as all four amounts, so the difference in outcome comes from the
    // position alone: the main amount gives a row, the other three give none.
    auto null = betrag("0");
    int32_t i1 = 0, i2 = -1, i3 = -1, i4 = -1;
    EXPECT_NE(ErstelleOPBewegungen(o, &null, &null, &null, &null, datum(2024, 3, 1), QStringLiteral("R1"), nullptr,
                  nullptr, i1, i2, i3, i4, false, false),
        0);
    EXPECT_NE(i1, 0);
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(i3, 0);
    EXPECT_EQ(i4, 0);
    // Without a document type a main amount that is not above zero counts as payment.
    EXPECT_EQ(bewegung(i1)->LBuchvorgang_Nr(), bvZahlung);
}

TEST_F(OPUtils, KindsAndProcessingMarksOfTheFourAmounts)
{
    struct Fall {
        const char* haupt;
        const char* skonto;
        bool vorschlag;
        TBuchvorgang skontoArt;
        TOPBearbeitung bearbeitung;
    };
    // The item has its origin of 120 open; the processing mark follows the signs of open sum and
    // main amount.
    const Fall faelle[] = {
        {"-100", "-20", false, bvSkonto, opAusgleich},
        {"-100", "5", false, bvUeberzahlung, opAusgleich},
        {"30", "2", false, bvSkonto, opErweiterung},
        {"30", "-2", false, bvUeberzahlung, opErweiterung},
        {"30", "2", true, bvSkonto, opAusgleich},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.haupt) + " / " + f.skonto + (f.vorschlag ? " proposal" : ""));
        std::unique_ptr<TKontoBewegung> rechnung;
        // Each case gets a fresh item. On a shared one the open sum would no longer be 120 after
        // the first case, and the processing mark depends on that sum.
        const int32_t id = offenerOP(rechnung);
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        auto h = betrag(f.haupt);
        auto s = betrag(f.skonto);
        auto k = betrag("0.5");
        auto sz = betrag("1");
        int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
        const int32_t findIt = ErstelleOPBewegungen(o, &h, &s, &k, &sz, datum(2024, 4, 1), QStringLiteral("X1"),
            nullptr, nullptr, i1, i2, i3, i4, f.vorschlag, false);
        ASSERT_NE(findIt, 0);
        const int32_t ids[] = {i1, i2, i3, i4};
        // Kinds in the order of the four amount parameters. Without a document type the sign
        // decides the first: 30 is booked without payment, -100 as payment. The third and fourth
        // kinds are fixed by position.
        const TBuchvorgang arten[] = {h.InternBetragPri() > Currency() ? bvOhneZahlung : bvZahlung, f.skontoArt,
            bvKursdifferenz, bvSonderZahlung};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(ids[i], 0) << i;
            const auto b = bewegung(ids[i]);
            EXPECT_EQ(b->LBuchvorgang_Nr(), arten[i]) << i;
            EXPECT_EQ(b->LOP_Bearbeitung_Nr(), f.bearbeitung) << i;
            // A proposal differs from a booking in the payment status of its rows, and all four
            // rows of the step must agree on it.
            EXPECT_EQ(b->LZahlungsstatus_Nr(), f.vorschlag ? zsVorschlag : zsGebucht) << i;
            EXPECT_EQ(int32_t(b->fFindIt), findIt) << i;
            EXPECT_EQ(int32_t(b->fKontoBew_ID), 0) << i;
            EXPECT_EQ(b->LBelegnummer(), QStringLiteral("X1")) << i;
        }
    }
}

TEST_F(OPUtils, TheFirstMovementOfAnItemIsItsOriginWhateverItsKind)
{
    const int32_t id = op(kundeKto, "G1", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    std::optional<TBaseBelegart> gutschrift(std::in_place);
    // The type asks for an extension on purpose: the checks below show that the first movement
    // becomes the origin all the same.
    ASSERT_TRUE(OPLiesID(*gutschrift, belegart(3, "GU", opErweiterung)));
    auto h = betrag("-50");
    auto s = betrag("-3");
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    ASSERT_NE(ErstelleOPBewegungen(o, &h, &s, nullptr, nullptr, datum(2024, 3, 2), QStringLiteral("G1"), &*gutschrift,
                  nullptr, i1, i2, i3, i4, false, false),
        0);
    EXPECT_EQ(bewegung(i1)->LOP_Bearbeitung_Nr(), opBildung);
    EXPECT_EQ(bewegung(i1)->LBuchvorgang_Nr(), bvOhneZahlung);
    // The second row of the step finds the item with a movement already.
    EXPECT_EQ(bewegung(i2)->LOP_Bearbeitung_Nr(), opBildung);
    ASSERT_TRUE(lies(o, id));
    // The item takes type and kind from the document type passed in, as there is no account
    // movement here to supply one.
    EXPECT_EQ(int32_t(o.fBelegart_ID), gutschrift->fID);
    EXPECT_EQ(o.LArt_Nr(), opGutschrift);
}

TEST_F(OPUtils, TheAccountMovementGivesNumberAndTypeButNotTheDate)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    auto zahlung = buchen(bank, kundeKto, "20", zahlungArt, "Z9", datum(2024, 3, 20));
    std::optional<TBaseBelegart> fremd(std::in_place);
    ASSERT_TRUE(OPLiesID(*fremd, rechnungArt));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    auto z = betrag("-20");
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    // Number, type and date passed here all contradict the voucher of the payment. Number Z9 and
    // the payment type come from the account movement and win over ANDERS and the invoice type;
    // the date of 5 May stays, although the voucher is dated 20 March.
    ErstelleOPBewegungen(o, &z, nullptr, nullptr, nullptr, datum(2024, 5, 5), QStringLiteral("ANDERS"), &*fremd,
        zahlung.get(), i1, i2, i3, i4, false, false);
    const auto b = bewegung(i1);
    EXPECT_EQ(b->LBelegnummer(), QStringLiteral("Z9"));
    EXPECT_EQ(int32_t(b->fBelegart_ID), zahlungArt);
    EXPECT_EQ(b->LBuchvorgang_Nr(), bvZahlung);
    EXPECT_EQ(b->LBelegdatum(), datum(2024, 5, 5));
    EXPECT_EQ(int32_t(b->fKontoBew_ID), zahlung->fID);
}

TEST_F(OPUtils, DirectWithoutAccountMovementTakesTheItemsOwnData)
{
    const int32_t id = op(kundeKto, "R55", datum(2024, 2, 3));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    auto b = betrag("70");
    // With no account movement there is no voucher to read, so number R55 and the date of 3
    // February come from the item header, and the links to document type and account movement stay
    // 0.
    ASSERT_NE(ErstelleOPBewegungenDirekt(o, nullptr, &b, nullptr, nullptr, nullptr), 0);
    TOPBewegung* e = o.LEntstehung();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->LBelegnummer(), QStringLiteral("R55"));
    EXPECT_EQ(e->LBelegdatum(), datum(2024, 2, 3));
    EXPECT_EQ(int32_t(e->fBelegart_ID), 0);
    EXPECT_EQ(int32_t(e->fKontoBew_ID), 0);
}

TEST_F(OPUtils, DiscountLikeMovementsMoveToAnotherAccountMovement)
{
    std::unique_ptr<TKontoBewegung> r1, r2;
    const int32_t a = offenerOP(r1);
    const int32_t b = offenerOP(r2);
    // One payment of 200 carries the main amounts of both items, 100 each. The two items thus
    // share an account movement, which is needed to show that a move can be limited to one of
    // them.
    auto zahlung = buchen(bank, kundeKto, "200", zahlungArt, "Z1", datum(2024, 3, 20));
    auto ziel = buchen(bank, kundeKto, "1", zahlungArt, "Z2", datum(2024, 3, 21));
    // Books one settlement step on the item and keeps its row ids by position: 0 main amount, 1
    // discount, 2 exchange difference. Position 3 stays 0 because no special payment is passed.
    // The array is taken by reference so that the ids reach the caller and its length of 4 is
    // checked by the compiler.
    auto schritt = [&](int32_t opID, int32_t(&ids)[4]) {
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        auto h = betrag("-100");
        auto s = betrag("-15");
        auto k = betrag("-5");
        ErstelleOPBewegungen(o, &h, &s, &k, nullptr, datum(2024, 3, 20), QString(), nullptr, zahlung.get(), ids[0],
            ids[1], ids[2], ids[3], false, false);
    };
    int32_t ia[4] = {}, ib[4] = {};
    schritt(a, ia);
    schritt(b, ib);

    // Source and target are the same movement, so the rows must stay where they are.
    SkontoOPsAufteilen(*zahlung, *zahlung, 0);
    EXPECT_EQ(int32_t(bewegung(ia[1])->fKontoBew_ID), zahlung->fID);

    // The third argument limits the move to one item: the rows of b go to the target, those of a
    // stay. The main amount never moves, as it belongs to the payment itself.
    SkontoOPsAufteilen(*zahlung, *ziel, b);
    EXPECT_EQ(int32_t(bewegung(ia[1])->fKontoBew_ID), zahlung->fID);
    EXPECT_EQ(int32_t(bewegung(ib[1])->fKontoBew_ID), ziel->fID);
    EXPECT_EQ(int32_t(bewegung(ib[2])->fKontoBew_ID), ziel->fID);
    EXPECT_EQ(int32_t(bewegung(ib[0])->fKontoBew_ID), zahlung->fID);

    // With 0 the move covers every item on the source movement. The rows of b already sit on the
    // target, so only those of a are left to move, and b must come through unchanged.
    SkontoOPsAufteilen(*zahlung, *ziel, 0);
    for (const int32_t* ids : {ia, ib}) {
        EXPECT_EQ(int32_t(bewegung(ids[0])->fKontoBew_ID), zahlung->fID);
        EXPECT_EQ(int32_t(bewegung(ids[1])->fKontoBew_ID), ziel->fID);
        EXPECT_EQ(int32_t(bewegung(ids[2])->fKontoBew_ID), ziel->fID);
    }
    // Only the link changes; the kind of the row survives the move.
    EXPECT_EQ(bewegung(ia[1])->LBuchvorgang_Nr(), bvSkonto);
}

TEST_F(OPUtils, PaidStateOfTheItemsOfAnAccountMovementIsRefreshed)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    // A stale flag, as an older program version could leave it.
    TBaseOPHeader roh;
    ASSERT_TRUE(OPLiesID(roh, id));
    roh.fBezahlt = true;
    // Written straight through the header record, with no movement involved, so the flag now says
    // paid while 120 is still open.
    gebucht([&] { roh.GetPB()->Update(); });
    ASSERT_TRUE(bezahlt(id));

    // Reaches the item through the invoice's account movement and sets the flag from what is open,
    // 120, so the item is unpaid again.
    UpdateOPBezahltFlag(*rechnung);
    EXPECT_FALSE(bezahlt(id));
}

} // namespace

namespace {

// An item of 120 on a customer whose posted invoice says soll: the gap goes into the opening
// balance of the earliest year, and only for accounts that keep open items.
class OPUtilsSyncEB : public OPUtils {
protected:
    void SetUp() override
    {
        OPUtils::SetUp();
        if (!HasFatalFailure())
            adresseNummerieren(kundeKto);
    }
    // The customer helper leaves the address without a number, which is unique: one more
    // customer would collide.
    void adresseNummerieren(int32_t kto)
    {
        TBaseKonto konto;
        ASSERT_TRUE(OPLiesID(konto, kto));
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, konto.fKunde_Adresse_ID));
        // The counter gives K1, K2 and so on, shared with the other codes of the fixture, so no
        // two addresses get the same number within a test.
        a.SNummer(QStringLiteral("K%1").arg(++codes));
        a.GetPB()->Update();
    }
    // Makes a customer whose item is always 120, while its invoice is posted with gebuchterBetrag.
    // The gap is therefore 120 minus that amount: 20 for "100", none for "120". The address must
    // get its number before the next customer is created.
    int32_t kundeMitOP(const char* nr, bool opAktiv, const char* gebuchterBetrag)
    {
        const int32_t kto = kunde(nr, debitoren);
        adresseNummerieren(kto);
        bereichAendern(kto, [&](TBaseBereich& b) { b.fOP_Aktiv = opAktiv; });
        std::unique_ptr<TKontoBewegung> rechnung;
        rechnungMitOP(kto, nr, gebuchterBetrag, rechnung);
        return kto;
    }
    // Tells whether a yearly balance row exists at all, which is more than a balance of zero: an
    // account that was left alone has no row for the year.
    static bool hatJahrSaldo(int32_t bj, int32_t kto)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kto);
    }
};

TEST_F(OPUtilsSyncEB, OnlyTheGapOfAnAccountWithOpenItemsGoesIntoTheEarliestYear)
{
    // Three cases: item and balance agree at 120; the item exceeds the balance by 20 on an account
    // that keeps open items; the same 20 on an account that does not. Only the second may be
    // corrected.
    const int32_t stimmt = kundeMitOP("20010", true, "120");
    const int32_t luecke = kundeMitOP("20011", true, "100");
    const int32_t ohneOP = kundeMitOP("20012", false, "100");

    SyncAllOPSaldoWithKontoSaldoChangeEB();

    EXPECT_FALSE(hatJahrSaldo(j2023, stimmt));
    EXPECT_FALSE(hatJahrSaldo(j2023, ohneOP));
    ASSERT_TRUE(hatJahrSaldo(j2023, luecke));
    EXPECT_EQ(eb(j2023, luecke), C("20"));
    EXPECT_EQ(eb(j2024, stimmt), Currency());

    // Carried forward, the books agree now: a second run changes nothing.
    SyncAllOPSaldoWithKontoSaldoChangeEB();
    EXPECT_EQ(eb(j2023, luecke), C("20"));
    // The opening balance of 20 in 2023 plus the invoice of 100 in 2024 is carried into 2025 as
    // 120, the amount of the item.
    EXPECT_EQ(eb(j2025, luecke), C("120"));
}

// The gap between items and balance posted as a difference on the account.
class OPUtilsSync : public OPUtilsSyncEB {
protected:
    void SetUp() override
    {
        OPUtilsSyncEB::SetUp();
        // Created after the base is ready; the call also reloads the company record, so the
        // routines under test see the new account.
        if (!HasFatalFailure())
            euroDiv = euroDivKontoSetzen();
    }
    // Debit minus credit of the account over the fiscal year bj.
    static Currency saldo(int32_t bj, int32_t kto) { return eb(bj, kto) + soll(bj, kto) - haben(bj, kto); }
    // Counts the account's movements by walking the key from its lowest entry for the account. The
    // walk ends at the first row of another account or when no further row is read, so an account
    // without movements gives 0.
    static size_t anzahlBewegungen(int32_t kto)
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(kto, TDateTime(), QString(), 0, 0);
        size_t n = 0;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == kto; m.GetPB()->Next())
            ++n;
        return n;
    }
    int32_t euroDiv = 0;
};

TEST_F(OPUtilsSync, TheGapOfAnAccountWithOpenItemsIsPostedOnceAndOnlyThere)
{
    const int32_t stimmt = kundeMitOP("20010", true, "120");
    const int32_t luecke = kundeMitOP("20011", true, "100");
    const int32_t ohneOP = kundeMitOP("20012", false, "100");
    // Counts are compared instead of balances, because two new postings that cancel each other
    // would leave the balance as it was.
    const size_t stimmtVorher = anzahlBewegungen(stimmt), ohneOPVorher = anzahlBewegungen(ohneOP);

    SyncAllOPSaldoWithKontoSaldo();

    // The posted 100 plus the difference of 20 gives the item's 120, and the next year opens with
    // it. The contra side of -20 lands on the euro-difference account.
    EXPECT_EQ(saldo(j2024, luecke), C("120"));
    EXPECT_EQ(saldo(j2025, luecke), C("120"));
    EXPECT_EQ(saldo(j2024, euroDiv), C("-20"));
    EXPECT_EQ(anzahlBewegungen(stimmt), stimmtVorher);
    EXPECT_EQ(anzahlBewegungen(ohneOP), ohneOPVorher);

    // After the first run the gap is closed, so a second run has nothing to post. A changed count
    // would mean the difference is booked again on each run.
    const size_t nachErstemLauf = anzahlBewegungen(luecke);
    SyncAllOPSaldoWithKontoSaldo();
    EXPECT_EQ(anzahlBewegungen(luecke), nachErstemLauf);
    EXPECT_EQ(saldo(j2024, euroDiv), C("-20"));
}

TEST_F(OPUtilsSync, DuringATakeoverABookCurrencyGapStopsTheRun)
{
    kundeMitOP("20011", true, "100");
    DosUebernahmeGestartet = true;
    try {
        SyncAllOPSaldoWithKontoSaldo();
        // Reached only when the call returns normally. FAIL records the failure and leaves the
        // test; it throws nothing, so the handler below does not catch it.
        FAIL() << "no exception";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OP-Saldo <> Konto-Saldo bei 20011!"));
    }
    // The run stops before posting: the difference account has no movement at all.
    EXPECT_EQ(anzahlBewegungen(euroDiv), 0u);
}

TEST_F(OPUtilsSync, PerCurrencyTheGapIsPostedForAccountsOfItsModeOnly)
{
    const int32_t luecke = kundeMitOP("20011", true, "100");
    const int32_t ohneOP = kundeMitOP("20012", false, "100");

    // Modes 1 and 2 are for accounts without open items; this one keeps them.
    SyncAllOPSaldoWithKontoSaldoMultiWEH(1);
    EXPECT_EQ(saldo(j2024, luecke), C("100"));
    // Both reference values are taken after the run in mode 1, since that run is meant for
    // accounts like ohneOP and may have posted there and on the difference account. The checks
    // below then measure the run in mode 0 alone.
    const size_t ohneOPVorher = anzahlBewegungen(ohneOP);
    const Currency euroDivVorher = saldo(j2024, euroDiv);

    SyncAllOPSaldoWithKontoSaldoMultiWEH(0);
    EXPECT_EQ(saldo(j2024, luecke), C("120"));
    EXPECT_EQ(saldo(j2024, euroDiv) - euroDivVorher, C("-20"));
    EXPECT_EQ(anzahlBewegungen(ohneOP), ohneOPVorher);
    const size_t nachErstemLauf = anzahlBewegungen(luecke);
    SyncAllOPSaldoWithKontoSaldoMultiWEH(0);
    EXPECT_EQ(anzahlBewegungen(luecke), nachErstemLauf);
}

} // namespace

namespace {

// Items kept in schilling (1 EUR = 13.7603 ATS) moved to euro; a movement's own-currency part
// becomes its euro part.
class OPUtilsNachEuro : public OPFixture {
protected:
    int32_t opIn(int32_t waehrungID, const char* nr)
    {
        return op(kundeKto, nr, datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = waehrungID; });
    }
    // Writes a movement with its euro part and its own-currency part set separately, so a test can
    // tell which one a conversion kept. At 13.7603, 100 euro are 1376.03 schilling, and 50 euro
    // are 688.015, rounded to 688.02. umbuchung links the movement to one of another item; 0 means
    // no link.
    int32_t bewIn(int32_t ophID, int32_t waehrungID, const char* euro, const char* fremd, int32_t umbuchung = 0)
    {
        TOPBewegung b;
        bewFuellen(b, ophID, Bew(C(euro)));
        b.fWaehrung_1_ID = waehrungID;
        b.fBetrag_Fremd = C(fremd);
        b.fUmbuchungs_OPBew_ID = umbuchung;
        gebucht([&] { b.GetPB()->Insert(); });
        return b.fID;
    }
    // After a conversion both parts must hold the same amount, the former euro part, and header
    // and movement must name the same currency.
    static void pruefeEuro(int32_t ophID, int32_t bewID, int32_t eurID, Currency euro)
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, ophID));
        EXPECT_EQ(int32_t(o.fWaehrung_ID), eurID);
        TBaseOPBewegung b;
        ASSERT_TRUE(OPLiesID(b, bewID));
        EXPECT_EQ(int32_t(b.fWaehrung_1_ID), eurID);
        EXPECT_EQ(Currency(b.fBetrag_Fremd), euro);
        EXPECT_EQ(Currency(b.fBetrag_Euro), euro);
    }
};

TEST_F(OPUtilsNachEuro, ASchillingItemAndTheItemItsRebookingLinksBecomeEuro)
{
    const int32_t a = opIn(ats, "S1");
    const int32_t b = opIn(ats, "S2");
    // Written first because the movement of the other item stores its id as the rebooking link.
    // The call below gets only item a; item b is reached through this link.
    const int32_t bewB = bewIn(b, ats, "50", "688.02");
    const int32_t bewA = bewIn(a, ats, "100", "1376.03", bewB);
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    AlleOffenenOPNachEuroOneOP(false, o, true);
    pruefeEuro(a, bewA, eur, C("100"));
    pruefeEuro(b, bewB, eur, C("50"));
}

TEST_F(OPUtilsNachEuro, AnItemOutsideTheEuroZoneStaysAsItIs)
{
    const int32_t u = opIn(usd, "U1");
    const int32_t bew = bewIn(u, usd, "80", "100");
    TOPHeader o;
    ASSERT_TRUE(lies(o, u));
    AlleOffenenOPNachEuroOneOP(false, o, true);
    ASSERT_TRUE(lies(o, u));
    EXPECT_EQ(int32_t(o.fWaehrung_ID), usd);
    // The own-currency part still reads 100 and not the euro part of 80, so the movement was not
    // touched either.
    TBaseOPBewegung b;
    ASSERT_TRUE(OPLiesID(b, bew));
    EXPECT_EQ(Currency(b.fBetrag_Fremd), C("100"));
}

} // namespace

namespace {

TEST_F(OPUtilsNachEuro, EveryUnpaidEuroZoneItemIsConvertedAndTheClientKeepsOnlyEuroItemsFromThen)
{
    const int32_t offen = opIn(ats, "S1");
    const int32_t bewOffen = bewIn(offen, ats, "100", "1376.03");
    const int32_t bezahlt = opIn(ats, "S2");
    const int32_t bewBezahlt = bewIn(bezahlt, ats, "50", "688.02");
    // Paid as far as the index knows: the run walks the unpaid items only.
    TBaseOPHeader roh;
    ASSERT_TRUE(OPLiesID(roh, bezahlt));
    // Only the flag is set; the 50 euro are still open. That the item stays in schilling therefore
    // shows that the run goes by the stored flag and not by the open sum.
    roh.fBezahlt = true;
    gebucht([&] { roh.GetPB()->Update(); });
    ASSERT_FALSE(MandantDivEinstellung->LNurNochEuroOP());

    AlleOffenenOPNachEuro({});

    pruefeEuro(offen, bewOffen, eur, C("100"));
    TOPHeader o;
    ASSERT_TRUE(lies(o, bezahlt));
    EXPECT_EQ(int32_t(o.fWaehrung_ID), ats);
    TBaseOPBewegung b;
    ASSERT_TRUE(OPLiesID(b, bewBezahlt));
    EXPECT_EQ(Currency(b.fBetrag_Fremd), C("688.02"));

    // Read from the database into a record of its own, so the check covers the stored setting and
    // not just the copy held in memory.
    TMandantDivEinstRec einst;
    einst.SetKey();
    einst.GetPB()->Get(5);
    ASSERT_EQ(einst.GetPB()->status(), 0);
    EXPECT_TRUE(einst.LNurNochEuroOP());
}

// Account movements of customers that lost their open-item movements get them back; the item is
// found by account, currency, date and number, or made with a number that is still free.
class OPUtilsWiederherstellen : public OPUtils {
protected:
    void SetUp() override
    {
        OPUtils::SetUp();
        if (HasFatalFailure())
            return;
        bereichAendern(kundeKto, [](TBaseBereich& b) { b.fOP_Aktiv = true; });
        ASSERT_TRUE(OPLiesID(aktJahr, j2024));
        // The global points at a member of this fixture, so the record must be loaded before and
        // must outlive each use of the pointer.
        AktBuchungsJahr = &aktJahr;
    }
    void TearDown() override
    {
        // Cleared before the fixture goes away; otherwise the global would point at a destroyed
        // record when the next test runs.
        AktBuchungsJahr = nullptr;
        OPUtils::TearDown();
    }

    // The items of the customer with their number, currency and movements (kontoBew, amount).
    struct OPStand {
        QString nummer;
        int32_t waehrung = 0;
        std::vector<std::pair<int32_t, Currency>> bewegungen;
    };
    // Takes a snapshot by value: the outer walk goes over the customer's items, the inner one over
    // the movements of each, and both stop at the first row of another owner. Plain values allow a
    // later comparison with a second snapshot after the database has changed.
    std::vector<OPStand> stand()
    {
        std::vector<OPStand> r;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyOP_Konto_nach_Datum(kundeKto, QString(), 0, TDateTime(), QString());
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fKonto_ID == kundeKto; o.GetPB()->Next()) {
            OPStand s {o.LOP_Nummer(), o.fWaehrung_ID, {}};
            TBaseOPBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyKonto(o.fID, 0, 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == o.fID; b.GetPB()->Next())
                s.bewegungen.emplace_back(b.fKontoBew_ID, Currency(b.fBetrag));
            r.push_back(s);
        }
        return r;
    }
    // Number and currency are both needed, as the test keeps items of like number in different
    // currencies. The result points into s, so the list must stay alive while it is used, and it
    // is null when nothing matches.
    const OPStand* finde(const std::vector<OPStand>& s, const char* nr, int32_t waehrung)
    {
        for (const OPStand& o : s)
            if (o.nummer == QString::fromLatin1(nr) && o.waehrung == waehrung)
                return &o;
        return nullptr;
    }

    TBuchungsjahr aktJahr;
};

TEST_F(OPUtilsWiederherstellen, MovementsWithoutItemMovementGetThemBackOnAFreeNumber)
{
    // Items in another currency already hold 4711 and 4711_ on the invoice's date.
    op(kundeKto, "4711", datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
    op(kundeKto, "4711_", datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "4711", datum(2024, 3, 1));
    auto zahlung = buchen(bank, kundeKto, "50", zahlungArt, "Z1", datum(2024, 3, 20));
    // An item of the payment exists already: it is found, not made twice.
    const int32_t zahlungOP = op(kundeKto, "Z1", datum(2024, 3, 20));
    // Posted in 2023, before the active year 2024, to show where the restoring of movements
    // begins.
    auto alt = buchen(kundeKto, erloes, "30", rechnungArt, "R0", datum(2023, 6, 1), j2023);

    FehlendeOPBWiederherstellen();

    const auto s = stand();
    const OPStand* neu = finde(s, "4711__", eur);
    ASSERT_NE(neu, nullptr);
    ASSERT_EQ(neu->bewegungen.size(), 1u);
    EXPECT_EQ(neu->bewegungen[0].first, rechnung->fID);
    EXPECT_EQ(neu->bewegungen[0].second, C("120"));
    EXPECT_EQ(finde(s, "4711", usd)->bewegungen.size(), 0u);
    EXPECT_EQ(finde(s, "4711_", usd)->bewegungen.size(), 0u);

    const OPStand* z = finde(s, "Z1", eur);
    ASSERT_NE(z, nullptr);
    ASSERT_EQ(z->bewegungen.size(), 1u);
    EXPECT_EQ(z->bewegungen[0].first, zahlung->fID);
    // The customer is on the credit side of a payment, so the restored amount is negative.
    EXPECT_EQ(z->bewegungen[0].second, C("-50"));
    TOPHeader zo;
    ASSERT_TRUE(lies(zo, zahlungOP));
    EXPECT_EQ(zo.LOP_Nummer(), QStringLiteral("Z1"));

    // Before the active year: the item is made, its movement is not.
    const OPStand* vorjahr = finde(s, "R0", eur);
    ASSERT_NE(vorjahr, nullptr);
    EXPECT_TRUE(vorjahr->bewegungen.empty());
    // The five are 4711 and 4711_ in dollars, 4711__ in euro, Z1, which existed before, and R0
    // from the previous year. A sixth would mean Z1 had been made twice.
    EXPECT_EQ(s.size(), 5u);

    // Nothing is missing any more: a second run writes nothing.
    FehlendeOPBWiederherstellen();
    const auto wieder = stand();
    ASSERT_EQ(wieder.size(), s.size());
    for (size_t i = 0; i < s.size(); ++i)
        EXPECT_EQ(wieder[i].bewegungen, s[i].bewegungen) << s[i].nummer.toStdString();
    (void)alt;
}

TEST_F(OPUtilsWiederherstellen, AnAccountWithoutOpenItemManagementIsLeftAlone)
{
    // The base setup switched open items on for this area, so it has to be switched off before the
    // invoice is posted.
    bereichAendern(kundeKto, [](TBaseBereich& b) { b.fOP_Aktiv = false; });
    buchen(kundeKto, erloes, "120", rechnungArt, "4711", datum(2024, 3, 1));
    FehlendeOPBWiederherstellen();
    EXPECT_TRUE(stand().empty());
}

} // namespace

namespace {

// Differences of an open item posted as one journal line between the personal account and the
// exchange-difference account of its area (or the company's euro-difference account).
class OPUtilsKursdiff : public OPUtils {
protected:
    void SetUp() override
    {
        OPUtils::SetUp();
        if (HasFatalFailure())
            return;
        // Two ids for one account: the area refers to the general-ledger account, while movements
        // are looked up by its account row. Mixing them up would search the wrong account.
        kursSach = sachkonto("7860");
        kursKto = kontoVon(kursSach);
        euroDivKto = euroDivKontoSetzen();
        bereichAendern(kundeKto, [&](TBaseBereich& b) { b.fKursdiffkonto_ID = kursSach; });
        usdWeh = WehForBetragRec(usd)->Daten();
    }
    void TearDown() override
    {
        // The date is global and one test sets it. Left standing, it would decide the voucher date
        // of new difference postings in later tests.
        glbKursDiffDatum = TDateTime(NullDateTime);
        OPUtils::TearDown();
    }

    // Copies of the values needed from an account movement. The record itself is overwritten as
    // the walk goes on, so it cannot be kept.
    struct KB {
        int32_t id;
        bool soll;
        Currency netto;
        int32_t kopf;
        int32_t zeile;
    };
    // Collects the account's movements in key order, which runs by date within the account; tests
    // that pick an entry by position rely on this.
    static std::vector<KB> aufKonto(int32_t kontoID)
    {
        std::vector<KB> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(kontoID, TDateTime(), QString(), 0, 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == kontoID; m.GetPB()->Next())
            r.push_back({m.fID, bool(m.fSollbuchung), Currency(m.fNetto_KB), m.fJouHead_ID, m.fJouZeile_ID});
        return r;
    }
    static std::unique_ptr<TBaseJournalZeile> zeileVon(const KB& kb)
    {
        auto z = std::make_unique<TBaseJournalZeile>();
        EXPECT_TRUE(OPLiesID(*z, kb.zeile));
        return z;
    }
    static std::unique_ptr<TJournalHeader> kopfVon(const KB& kb)
    {
        auto h = std::make_unique<TJournalHeader>();
        EXPECT_TRUE(OPLiesID(*h, kb.kopf));
        return h;
    }
    // A difference in dollars is posted as an exchange difference; the same call with a euro
    // amount from betrag is treated as euro rounding and goes to another account. The euro part is
    // 0 here.
    TbetragRec usdBetrag(const char* text) { return TbetragRec(&usdWeh, C(text), C(text), C("0"), aeNicht); }
    // A movement of kind exchange difference on a new item of kto (amount 0, an invoice's type).
    int32_t kursBew(int32_t kto, const char* nr, TDateTime d, int32_t* ophID = nullptr)
    {
        const int32_t o = op(kto, nr, d);
        if (ophID)
            *ophID = o;
        // The fixture numbers its own steps: past the ones the postings took.
        TBaseOPBewegung letzte;
        // Reads the last row of this key and raises the fixture's counter to its grouping number.
        // Without that, bew could give the new row a number already used by a posting. With no row
        // present the status is not 0 and the counter stays.
        letzte.GetPB()->SetStatusFilter({9});
        letzte.GetPB()->SetKeyNo(3);
        letzte.GetPB()->Last();
        if (letzte.GetPB()->status() == 0)
            findIt = std::max<int32_t>(findIt, letzte.fFindIt);
        const int32_t id = bew(o, Bew(C("0"), bvKursdifferenz, opBildung, zsGebucht, nr, d));
        TBaseOPBewegung b;
        EXPECT_TRUE(OPLiesID(b, id));
        b.fBelegart_ID = rechnungArt;
        gebucht([&] { b.GetPB()->Update(); });
        return id;
    }

    int32_t kursSach = 0, kursKto = 0, euroDivKto = 0;
    TWaehrungDaten usdWeh;
};

TEST_F(OPUtilsKursdiff, AnExchangeDifferenceGoesIntoTheInvoicesVoucherAndOntoTheItem)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    TOPBewegung entstehung;
    ASSERT_TRUE(OPLiesID(entstehung, o.LEntstehung()->fID));
    const auto kundeVorher = aufKonto(kundeKto);

    auto diff = usdBetrag("5");
    // Given the invoice's movement, the call adds a line to that voucher instead of opening a new
    // one. The true after the origin makes it write a movement of its own on the item.
    BucheOPKursdiffJH(rechnung.get(), diff, C("1"), &entstehung, true, nullptr, false, false, false, false);

    const auto kurs = aufKonto(kursKto);
    ASSERT_EQ(kurs.size(), 1u);
    EXPECT_FALSE(kurs[0].soll);
    EXPECT_EQ(kurs[0].netto, C("5"));
    EXPECT_EQ(kurs[0].kopf, rechnung->fJouHead_ID);
    const auto kunde = aufKonto(kundeKto);
    ASSERT_EQ(kunde.size(), kundeVorher.size() + 1);
    const KB* neu = nullptr;
    // The customer has just two movements now, the invoice and the new one, so whatever is not the
    // invoice is the difference.
    for (const KB& k : kunde)
        if (k.id != rechnung->fID)
            neu = &k;
    ASSERT_NE(neu, nullptr);
    EXPECT_TRUE(neu->soll);
    EXPECT_EQ(neu->netto, C("5"));

    const auto z = zeileVon(*neu);
    EXPECT_EQ(z->LBuchvorgang_Nr(), bvKursdifferenz);
    // The invoice line holds split group 1, so the added line takes the next number. A line in a
    // voucher of its own starts at 1.
    EXPECT_EQ(int32_t(z->finSplitt_Nummer), 2);
    EXPECT_EQ(int32_t(z->fhauptZeileSort), 1);
    EXPECT_TRUE(z->LBuchungstext().startsWith(QStringLiteral("autom. Kursdiff. (bei OP-Ausgleich) ")));
    // Primary and secondary currency are both euro: only one currency part.
    EXPECT_EQ(z->LBuchungstext().count(QStringLiteral("EUR: ")), 1) << z->LBuchungstext().toStdString();

    // The item holds the difference as a movement of its own on the new personal movement.
    TOPBewegung* b = nullptr;
    int kursBewegungen = 0;
    ASSERT_TRUE(lies(o, id));
    for (b = o.LOP_Bewegungen_Konto(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == id; b->GetPB()->Next())
        if (b->LBuchvorgang_Nr() == bvKursdifferenz) {
            ++kursBewegungen;
            EXPECT_EQ(Currency(b->fBetrag), C("5"));
            EXPECT_EQ(int32_t(b->fKontoBew_ID), neu->id);
        }
    // Exactly one: the difference must reach the item, but not twice.
    EXPECT_EQ(kursBewegungen, 1);
}

TEST_F(OPUtilsKursdiff, CustomerAndVendorGetOppositeSidesAndAReversalLeavesTheBalances)
{
    const int32_t liefKto = lieferant("33001");
    {
        // On an area of its own with the vendors' collective account and no exchange account.
        auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = ++codes;
            r.fFuer_Kunde = false;
            r.fSammelkonto_ID = kreditoren;
        });
        TBaseKonto konto;
        ASSERT_TRUE(OPLiesID(konto, liefKto));
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(l, konto.fLieferant_Adresse_ID));
        l.fBereich_ID = bereich->fID;
        gebucht([&] { l.GetPB()->Update(); });
    }
    // persSoll is the side expected on the personal account, gegen the account expected to take
    // the other side. A factor of 1 debits a customer and credits a vendor; -1 turns both round.
    struct Fall {
        int32_t konto;
        Currency faktor;
        bool persSoll;
        int32_t gegen;
    };
    // The vendor's area names no exchange-difference account: the company's euro-difference one.
    for (const Fall& f : {Fall {kundeKto, C("1"), true, kursKto}, Fall {kundeKto, C("-1"), false, kursKto},
             Fall {liefKto, C("1"), false, euroDivKto}, Fall {liefKto, C("-1"), true, euroDivKto}}) {
        SCOPED_TRACE(testing::Message() << f.konto << " " << f.faktor.ToString().toStdString());
        const QByteArray nr = "K1-" + QByteArray::number(++rechnungen);
        int32_t ophID = 0;
        const int32_t bewID = kursBew(f.konto, nr.constData(), datum(2024, 4, 1), &ophID);
        TOPBewegung opBew;
        ASSERT_TRUE(OPLiesID(opBew, bewID));
        const size_t vorher = aufKonto(f.konto).size();
        auto diff = usdBetrag("3");
        BucheOPKursdiffJH(nullptr, diff, f.faktor, &opBew, false, nullptr, false, false, false, false);
        // Loaded again because the call links the existing movement to its posting in the
        // database. With false as fifth argument no new item movement is asked for; the one passed
        // in gets the link.
        ASSERT_TRUE(OPLiesID(opBew, bewID));
        const auto pers = aufKonto(f.konto);
        ASSERT_EQ(pers.size(), vorher + 1);
        const KB* neu = nullptr;
        for (const KB& k : pers)
            if (k.id == opBew.fKontoBew_ID)
                neu = &k;
        ASSERT_NE(neu, nullptr) << "the movement of kind exchange difference is linked to the new posting";
        EXPECT_EQ(neu->soll, f.persSoll);
        EXPECT_EQ(kopfVon(*neu)->LQuelle(), QStringLiteral("Kursdiff."));
        bool gegenGefunden = false;
        // The contra side is recognised by the same voucher and the opposite side. The account may
        // hold postings of earlier cases, so the voucher must match too.
        for (const KB& k : aufKonto(f.gegen))
            gegenGefunden |= k.kopf == neu->kopf && k.soll != f.persSoll;
        EXPECT_TRUE(gegenGefunden);

        // With the reversal the personal account's turnovers balance while the item still gets
        // its movement.
        const Currency sollVor = soll(j2024, f.konto), habenVor = haben(j2024, f.konto);
        BucheOPKursdiffJH(nullptr, diff, f.faktor, &opBew, true, nullptr, false, false, false, true);
        EXPECT_EQ(soll(j2024, f.konto) - sollVor, haben(j2024, f.konto) - habenVor);
        EXPECT_EQ(aufKonto(f.konto).size(), vorher + 3);
        TOPHeader o;
        ASSERT_TRUE(lies(o, ophID));
        int kurs = 0;
        // Counts movements by kind and signed amount, 3 or -3 by the factor. The row from kursBew
        // was written with amount 0, so the one expected match is the row for the second call.
        for (TOPBewegung* b = o.LOP_Bewegungen_Konto(); b && b->GetPB()->status() == 0 && b->fOPHeader_ID == ophID;
             b->GetPB()->Next())
            kurs += b->LBuchvorgang_Nr() == bvKursdifferenz && Currency(b->fBetrag) == C("3") * f.faktor ? 1 : 0;
        EXPECT_EQ(kurs, 1);
    }
}

TEST_F(OPUtilsKursdiff, AEuroRoundingOfOneEuroOrMoreIsRefusedBeforeAnythingIsWritten)
{
    const int32_t bewID = kursBew(kundeKto, "K2", datum(2024, 4, 1));
    TOPBewegung opBew;
    ASSERT_TRUE(OPLiesID(opBew, bewID));
    auto diff = betrag("1.5");
    try {
        BucheOPKursdiffJH(nullptr, diff, C("1"), &opBew, false, nullptr, false, false, false, false);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
            QStringLiteral("autom. (Euro-)Rundungsdiff. (bei OP-Ausgleich) mit mehr als 1€, bitte wenden Sie sich an "
                           "Qxr Velbrand."));
    }
    // Ends a transaction the exception may have left open, so the reads below and the next posting
    // start from a clean state.
    AbortAnyTransaction();
    EXPECT_TRUE(aufKonto(kundeKto).empty());
    EXPECT_TRUE(aufKonto(euroDivKto).empty());

    // Allowed, it is a rounding difference on the company's euro-difference account.
    BucheOPKursdiffJH(nullptr, diff, C("1"), &opBew, false, nullptr, true, false, false, false);
    const auto eurodiv = aufKonto(euroDivKto);
    ASSERT_EQ(eurodiv.size(), 1u);
    EXPECT_TRUE(zeileVon(eurodiv[0])->LBuchungstext().startsWith(
        QStringLiteral("autom. (Euro-)Rundungsdiff. (bei OP-Ausgleich) ")));
    EXPECT_TRUE(aufKonto(kursKto).empty());
}

TEST_F(OPUtilsKursdiff, ANewVoucherBeforeTheFirstYearLandsOnItsFirstDayOrOnTheGivenDate)
{
    // Dated before 2023, the earliest year, so no fiscal year covers it. The posting moves to 1
    // January 2023 and keeps the number K3.
    const int32_t bewID = kursBew(kundeKto, "K3", datum(2022, 5, 1));
    TOPBewegung opBew;
    ASSERT_TRUE(OPLiesID(opBew, bewID));
    auto diff = usdBetrag("2");
    BucheOPKursdiffJH(nullptr, diff, C("1"), &opBew, false, nullptr, false, false, false, false);
    auto kunde = aufKonto(kundeKto);
    ASSERT_EQ(kunde.size(), 1u);
    auto kopf = kopfVon(kunde[0]);
    EXPECT_EQ(kopf->LBelegdatum(), datum(2023, 1, 1));
    EXPECT_EQ(int32_t(kopf->fBuchungsjahr_ID), j2023);
    EXPECT_EQ(kopf->LBelegnummer(), QStringLiteral("K3"));
    // The voucher moved into 2023 is stored as processed, whereas the one dated 2024 further down
    // is not.
    EXPECT_TRUE(kopf->fVerarbeitet);

    // The global date takes precedence over the date of the movement: the same item movement of
    // May 2022 now gives a voucher in 2024.
    glbKursDiffDatum = datum(2024, 6, 30);
    BucheOPKursdiffJH(nullptr, diff, C("1"), &opBew, false, nullptr, false, false, false, false);
    kunde = aufKonto(kundeKto);
    ASSERT_EQ(kunde.size(), 2u);
    // Index 1 is the new voucher, since the list runs by date and 1 January 2023 comes before 30
    // June 2024.
    kopf = kopfVon(kunde[1]);
    EXPECT_EQ(kopf->LBelegdatum(), datum(2024, 6, 30));
    EXPECT_EQ(int32_t(kopf->fBuchungsjahr_ID), j2024);
    EXPECT_FALSE(kopf->fVerarbeitet);
    EXPECT_EQ(int32_t(zeileVon(kunde[1])->finSplitt_Nummer), 1);
}

} // namespace

namespace {

// The contra accounts of an item's origin booking, as open-item lists print them: built once,
// signed for the item's side.
TEST_F(OPUtils, AnItemShowsTheContraAccountsOfItsOrigin)
{
    const int32_t lieferantKto = lieferant("33001");
    {
        // The vendor books through the vendor collective account of its area.
        auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = 900;
            r.fSammelkonto_ID = kreditoren;
        });
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, lieferantKto));
        TBaseLieferant l;
        l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        ASSERT_EQ(l.GetPB()->status(), 0);
        l.fBereich_ID = bereich->fID;
        gebucht([&] { l.GetPB()->Update(); });
    }
    TBaseKonto erloesKonto;
    ASSERT_TRUE(OPLiesID(erloesKonto, erloes));
    const QString nr = erloesKonto.LKtonr();
    const struct {
        int32_t konto;
        const char* opNr;
        Currency betrag;
    } faelle[] = {
        {kundeKto, "R1", C("120")},
        {lieferantKto, "E1", C("-120")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.opNr);
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = rechnungMitOP(f.konto, f.opNr, "120", rechnung);
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        const auto& liste = o.GetGegenKtoListe();
        ASSERT_EQ(liste.size(), 1u);
        EXPECT_EQ(liste[0]->Ktonr, nr);
        // The same address on the second call shows that the list is kept in the item and not
        // built again.
        EXPECT_EQ(&o.GetGegenKtoListe(), &liste);
        EXPECT_EQ(o.GetGegenKtoListeAsText(), QStringLiteral("S ") + nr + QStringLiteral(":"));
        EXPECT_EQ(o.GetGegenKtoListeAsText_Betraege(), BetragString(f.betrag));
        // The argument 3 yields number and amount in one text; the two calls above give each part
        // alone.
        EXPECT_EQ(o.intGetGegenKtoListeAsText(3), QStringLiteral("S ") + nr + QStringLiteral(": ") + BetragString(f.betrag));
    }
    // An item without origin has no contra accounts.
    TOPHeader leer;
    ASSERT_TRUE(lies(leer, op(kundeKto, "X1", datum(2024, 3, 1))));
    EXPECT_TRUE(leer.GetGegenKtoListe().empty());
    EXPECT_EQ(leer.GetGegenKtoListeAsText(), QString());
}

} // namespace

namespace {

TEST(OPUtilsListe, TwoEmptyTaxSumsCarryTheDesignation)
{
    // The empty designation is tried as well: it must still give two entries and not an empty
    // list.
    for (const QString& name : {QStringLiteral("Erlöse"), QString()}) {
        auto liste = CreateListe(name);
        ASSERT_EQ(liste.size(), 2u);
        EXPECT_NE(liste[0].get(), liste[1].get());
        for (const auto& e : liste) {
            EXPECT_EQ(e->Bezeichnung, name);
            EXPECT_EQ(e->mwst_prozent, Currency());
            for (const TbetragRec* b : {e->Betrag.get(), e->BetragNetto.get(), e->AliqBasis.get(), e->AliqBasisNetto.get()}) {
                ASSERT_NE(b, nullptr);
                // Null and zero are different here: each amount must exist as an object and hold
                // zero in all its parts, so that sums can be added to it at once.
                EXPECT_TRUE(b->CompareAllZero());
            }
        }
        EXPECT_NE(liste[0]->Betrag.get(), liste[1]->Betrag.get()) << "each entry owns fresh amounts";
    }
}

} // namespace

namespace {

// The repair of items an older euro conversion split: "<nr>_<currency>" and "<nr>" with the
// exact negative open sum are settled against each other; anything else stays open.
TEST_F(OPUtils, ASplitEuroItemIsSettledAgainstItsExactCounterpart)
{
    // Only the first pair fits in every respect: R7_EUR is R7 plus a currency, and 120 - 120 is 0.
    // The others each break one condition: 120 - 100 leaves 20, XYZ is not accepted as a currency,
    // and R5X is not the number R5.
    const struct {
        const char* geteilt;
        const char* gegen;
        const char* gegenBetrag;
        bool ausgeglichen;
    } faelle[] = {
        {"R7_EUR", "R7", "120", true},
        {"R8_EUR", "R8", "100", false},
        {"R9_XYZ", "R9", "120", false},
        {"R5_EUR", "R5X", "120", false},
    };
    struct Paar {
        int32_t a, b;
    };
    std::vector<Paar> paare;
    int n = 0;
    for (const auto& f : faelle) {
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t a = rechnungMitOP(kundeKto, f.geteilt, "120", rechnung);
        const QByteArray beleg = "G" + QByteArray::number(++n);
        // The credit note has the accounts the other way round, revenue in debit and the customer
        // in credit. The customer side is therefore the second id of the pair, unlike an invoice.
        const auto ids = belegBuchen(rechnungArt, beleg.constData(), datum(2024, 3, 5), 0, {{erloes, kundeKto, f.gegenBetrag}});
        TKontoBewegung gutschrift;
        ASSERT_TRUE(!ids.empty() && OPLiesID(gutschrift, ids[0].second));
        const int32_t b = op(kundeKto, f.gegen, datum(2024, 3, 5));
        TOPHeader ob;
        ASSERT_TRUE(lies(ob, b));
        auto minus = betrag(f.gegenBetrag);
        // Turns the amount into its negative, 120 into -120, so that the counterpart's open sum
        // can cancel that of the split item.
        minus.Multiplikation(-1.0, false);
        gebucht([&] { ErstelleOPBewegungenDirekt(ob, &gutschrift, &minus, nullptr, nullptr, nullptr); });
        paare.push_back({a, b});
    }
    // Runs once, after all eight items exist, so the pairs that do not fit are also offered to
    // each other and must not be matched across cases.
    OPSEUROATSausgleichKorr();
    for (size_t i = 0; i < paare.size(); ++i) {
        SCOPED_TRACE(faelle[i].geteilt);
        for (int32_t id : {paare[i].a, paare[i].b}) {
            TOPHeader o;
            ASSERT_TRUE(lies(o, id));
            // Flag and open sum are checked on both items of the pair: a settled item must be
            // marked paid and have nothing open, and the others neither.
            EXPECT_EQ(bool(o.fBezahlt), faelle[i].ausgeglichen);
            EXPECT_EQ(o.LSummeOffen()->CompareAllZero(), faelle[i].ausgeglichen);
        }
    }
    // One balanced correcting voucher for the one settled pair.
    std::vector<int32_t> korrekturen;
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    // Goes through all vouchers and picks the correcting ones by their source text, since the
    // routine does not hand back their ids.
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        if (h.LQuelle() == QStringLiteral("OPSEUROATSausgleichKorr"))
            korrekturen.push_back(h.fID);
    ASSERT_EQ(korrekturen.size(), 1u);
    TJournalHeader k;
    ASSERT_TRUE(OPLiesID(k, korrekturen[0]));
    EXPECT_TRUE(k.CreateSaldoRec()->CompareAllZero());
}

} // namespace
