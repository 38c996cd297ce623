// The cost month balances that cost movements keep: which rows and columns a movement changes
// (cost centre, allocation source, cost object; kind and fixed/variable split; budgets), that
// taking a movement out restores every balance, and the month balance's own sums, emptiness test
// and budget guard.

#include "datamodel/posting/EBUpd.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include "base/records/SSTypes.h"

#include <vector>

namespace {

// Each test follows the same path: fuellen sets up a movement, buchen inserts it, zeile reads the
// month balance this should have changed, and entfernen takes the movement out again. No test
// writes the expected balance itself; it comes about through the upkeep that runs with insert,
// update and remove.
class EBUpdKore : public SaldoFixture {
protected:
    // Inserts a master row that needs no more than a code. The record itself is returned, since
    // fuellen hands whole records to the movement's setters.
    template <class R>
    static std::unique_ptr<R> stamm(const char* code)
    {
        return qktest::MandantTestDb::Insert<R>([&](R& r) { r.SCode(QString::fromLatin1(code)); });
    }

    void SetUp() override
    {
        SaldoFixture::SetUp();
        kstA = stamm<TBaseKostenstelle>("A");
        kstB = stamm<TBaseKostenstelle>("B");
        koart = stamm<TBaseKostenart>("4000");
        pc = stamm<TBaseProfitcenter>("P1");
        ktr = stamm<TBaseKostentraeger>("T1");
    }

    // The switch is static and would stay on for the tests that follow, which would then find no
    // balances. It is reset here and not in the test, so that it happens after a failed ASSERT
    // too.
    void TearDown() override
    {
        TKoreBewegung::glbKoredoNotChangeSaldo = false;
        SaldoFixture::TearDown();
    }

    // Only fills the record; nothing is stored until buchen. Cost centre and cost object may each
    // be null. Cost type, profit centre and the date in May 2024 are fixed and must match the key
    // that zeile looks up. Flags and the allocation source are set by the test afterwards, because
    // Init starts the record anew.
    void fuellen(TKoreBewegung& k, TBaseKostenstelle* kst, TBaseKostentraeger* t, TKorebuchart art, Currency betrag,
                 Currency euro, Currency menge, TKoarttyp typ = kaFix)
    {
        k.Init();
        k.SKostenstelle(kst);
        k.SKostentraeger(t);
        k.SKostenart(koart.get());
        k.SProfitcenter(pc.get());
        k.SBuchungsart_Nr(art);
        k.SKoartTyp_Nr(typ);
        k.SDatum(datum(2024, 5, 17));
        k.fWaehrung_1_ID = eur;
        k.SWaehrung_Auto_Nr(aeNicht);
        k.fBetrag = betrag;
        k.fBetrag_Euro = euro;
        k.fBetrag_Fremd = betrag;
        k.fMenge = menge;
    }

    // The insert runs inside gebucht because the balance upkeep insists on a transaction. The ID
    // returned is what entfernen needs later.
    int32_t buchen(TKoreBewegung& k)
    {
        gebucht([&] { k.GetPB()->Insert(); });
        return k.fID;
    }

    // The row of a cost centre (or, with kst 0, a cost object) in May 2024; none when missing.
    std::unique_ptr<TKoreSaldoMonat> zeile(int32_t kst, int32_t ktrID)
    {
        auto r = std::make_unique<TKoreSaldoMonat>();
        // Lets a missing row come back as a status instead of an error, so the last line can turn
        // it into nullptr. With kst other than 0 the cost object argument is ignored.
        r->GetPB()->SetStatusFilter({4});
        if (kst != 0)
            r->SetKeyKst_Koart(kst, koart->fID, 2024, 5, pc->fID);
        else
            r->SetKeyKtr_Koart(ktrID, koart->fID, 2024, 5, pc->fID);
        r->GetPB()->Curr();
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }

    // Every value column of a row, in a fixed order.
    static std::vector<Currency> werte(const TBaseKoreSaldoMonat& s)
    {
        // The sum and the all-zero check in the first test rest on this list being complete; a
        // value column added to the table must be added here, or changes to it go unnoticed.
        return {s.fSaldo_HF_1, s.fSaldo_HF_2, s.fSaldo_BF_1, s.fSaldo_BF_2, s.fSaldo_UF_1, s.fSaldo_UF_2, s.fSaldo_WF_1,
                s.fSaldo_WF_2, s.fSaldo_HV_1, s.fSaldo_HV_2, s.fSaldo_BV_1, s.fSaldo_BV_2, s.fSaldo_UV_1, s.fSaldo_UV_2,
                s.fSaldo_WV_1, s.fSaldo_WV_2, s.fBudget_1, s.fBudget_2, s.fBudget_W_1, s.fBudget_W_2, s.fMenge_HF,
                s.fMenge_BF, s.fMenge_UF, s.fMenge_WF, s.fMenge_HV, s.fMenge_BV, s.fMenge_UV, s.fMenge_WV,
                s.fMenge_Budget, s.fMenge_Budget_W};
    }

    // Reads the movement back by ID and removes that fresh record, so the values taken out are the
    // stored ones and not those of the test's object.
    void entfernen(int32_t id)
    {
        TKoreBewegung k;
        k.SetKeyID(id);
        k.GetPB()->Curr();
        gebucht([&] { k.GetPB()->Remove(); });
    }

    std::unique_ptr<TBaseKostenstelle> kstA, kstB;
    std::unique_ptr<TBaseKostenart> koart;
    std::unique_ptr<TBaseProfitcenter> pc;
    std::unique_ptr<TBaseKostentraeger> ktr;
};

// Kind and split choose the column; the book amount goes to _1, the euro amount to _2.
TEST_F(EBUpdKore, AMovementOnACostCentreLandsInTheColumnOfItsKindAndSplit)
{
    // Pointers to members name the three columns a case should hit, so one loop serves all. For
    // example kbBuchhaltung with kaVariabel must land in fSaldo_BV_1, fSaldo_BV_2 and fMenge_BV.
    const struct {
        TKorebuchart art;
        TKoarttyp typ;
        TCurrencyField TBaseKoreSaldoMonatRow::*eins;
        TCurrencyField TBaseKoreSaldoMonatRow::*zwei;
        TCurrencyField TBaseKoreSaldoMonatRow::*menge;
    } faelle[] = {
        {kbHaendisch, kaFix, &TBaseKoreSaldoMonatRow::fSaldo_HF_1, &TBaseKoreSaldoMonatRow::fSaldo_HF_2, &TBaseKoreSaldoMonatRow::fMenge_HF},
        {kbBuchhaltung, kaVariabel, &TBaseKoreSaldoMonatRow::fSaldo_BV_1, &TBaseKoreSaldoMonatRow::fSaldo_BV_2, &TBaseKoreSaldoMonatRow::fMenge_BV},
        {kbWaelzen, kaFix, &TBaseKoreSaldoMonatRow::fSaldo_WF_1, &TBaseKoreSaldoMonatRow::fSaldo_WF_2, &TBaseKoreSaldoMonatRow::fMenge_WF},
        {kbUmlegen, kaVariabel, &TBaseKoreSaldoMonatRow::fSaldo_UV_1, &TBaseKoreSaldoMonatRow::fSaldo_UV_2, &TBaseKoreSaldoMonatRow::fMenge_UV},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.art));
        TKoreBewegung k;
        fuellen(k, kstA.get(), nullptr, f.art, C("100.01"), C("200.02"), C("3"), f.typ);
        const int32_t id = buchen(k);
        auto r = zeile(kstA->fID, 0);
        ASSERT_TRUE(r);
        EXPECT_EQ(Currency(r.get()->*f.eins), C("100.01"));
        EXPECT_EQ(Currency(r.get()->*f.zwei), C("200.02"));
        EXPECT_EQ(Currency(r.get()->*f.menge), C("3"));
        // Adds up the whole row: 100.01 + 200.02 + 3 = 303.03. An amount posted to a further
        // column would raise the sum.
        Currency summe;
        for (Currency c : werte(*r))
            summe += c;
        EXPECT_EQ(summe, C("303.03")) << "no other column moved";
        // All cases use the same cost centre and month and therefore the same row; it must be back
        // at zero before the next case starts.
        entfernen(id);
        r = zeile(kstA->fID, 0);
        ASSERT_TRUE(r) << "the row stays";
        for (Currency c : werte(*r))
            EXPECT_EQ(c, Currency());
    }
}

// The cost centre first receives 50 under the movement's own kind and then -50 under kbWaelzen,
// which leaves it at zero. The cost object receives its share as -50, also under kbWaelzen and not
// under the kind of the movement.
TEST_F(EBUpdKore, ACostCentreAndCostObjectMovementRollsOverToTheCostObject)
{
    TKoreBewegung k;
    fuellen(k, kstA.get(), ktr.get(), kbBuchhaltung, C("50"), C("50"), C("0"));
    buchen(k);
    auto a = zeile(kstA->fID, 0);
    auto t = zeile(0, ktr->fID);
    ASSERT_TRUE(a);
    ASSERT_TRUE(t);
    EXPECT_EQ(Currency(a->fSaldo_BF_1), C("50"));
    EXPECT_EQ(Currency(a->fSaldo_WF_1), C("-50"));
    EXPECT_EQ(Currency(t->fSaldo_WF_1), C("-50"));
    EXPECT_EQ(Currency(t->fSaldo_BF_1), Currency());
    EXPECT_EQ(a->GetSaldo(true, true, true, true, true, true, true), Currency()) << "the cost centre is relieved";
}

TEST_F(EBUpdKore, AnAllocationMovesFromTheSourceToTheTarget)
{
    TKoreBewegung k;
    fuellen(k, kstB.get(), nullptr, kbHaendisch, C("80"), C("80"), C("2"));
    // This source is what makes the movement an allocation; its kind remains kbHaendisch. The
    // source gets 80 under that kind and -80 under allocation, the target 80 under allocation, so
    // over both cost centres the amount counts once.
    k.fUmlageVonKst_ID = kstA->fID;
    const int32_t id = buchen(k);
    auto a = zeile(kstA->fID, 0);
    auto b = zeile(kstB->fID, 0);
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_EQ(Currency(a->fSaldo_HF_1), C("80")) << "the source under its own kind";
    EXPECT_EQ(Currency(a->fSaldo_UF_1), C("-80")) << "and out under allocation";
    EXPECT_EQ(Currency(a->fMenge_UF), C("-2"));
    EXPECT_EQ(Currency(b->fSaldo_UF_1), C("80")) << "the target under allocation";
    EXPECT_EQ(Currency(b->fSaldo_HF_1), Currency());
    entfernen(id);
    // The elements of a braced list are const and a unique_ptr cannot be moved out of it, hence
    // the raw pointers, which z takes over again at once. The rows still exist after the removal,
    // but hold nothing.
    for (auto* r : {zeile(kstA->fID, 0).release(), zeile(kstB->fID, 0).release()}) {
        std::unique_ptr<TKoreSaldoMonat> z(r);
        EXPECT_TRUE(z->IstNull());
    }
}

// Contrast to the movement with both cost centre and cost object: with no cost centre to relieve,
// the amount goes to the cost object under its own kind and with a plus.
TEST_F(EBUpdKore, ACostObjectMovementWithoutCostCentreKeepsItsKindAndSign)
{
    TKoreBewegung k;
    fuellen(k, nullptr, ktr.get(), kbHaendisch, C("12.34"), C("12.34"), C("1"));
    buchen(k);
    auto t = zeile(0, ktr->fID);
    ASSERT_TRUE(t);
    EXPECT_EQ(Currency(t->fSaldo_HF_1), C("12.34"));
    EXPECT_EQ(t->GetSaldo(true, false, true, false, false, false, true), C("12.34")) << "a cost object keeps the sign";
}

// All three movements aim at the same row, so one look at the end covers them: a row stays even
// when its balance returns to zero, so a single posting would have left one.
TEST_F(EBUpdKore, MovementsThatChangeNoBalance)
{
    TKoreBewegung ohnePC;
    fuellen(ohnePC, kstA.get(), nullptr, kbHaendisch, C("1"), C("1"), C("0"));
    // Set after fuellen, which assigns the profit centre.
    ohnePC.SProfitcenter(nullptr);
    buchen(ohnePC);
    TKoreBewegung vormerk;
    fuellen(vormerk, kstA.get(), nullptr, kbHaendisch, C("1"), C("1"), C("0"));
    vormerk.fVormerkbuchung = true;
    buchen(vormerk);
    TKoreBewegung budget;
    fuellen(budget, kstA.get(), nullptr, kbHaendisch, C("1"), C("1"), C("0"));
    budget.fBudgetbuchung = true;
    buchen(budget);
    EXPECT_FALSE(zeile(kstA->fID, 0)) << "no profit centre, a pre-note and a budget of a year without per-movement budget";
}

TEST_F(EBUpdKore, BudgetMovementsOfAPerMovementBudgetYearGoToTheBudgetColumns)
{
    TBaseBuchungsjahr bj;
    bj.SetKeyID(j2024);
    bj.GetPB()->Curr();
    // Has to be stored before the movements are booked; without it a budget movement changes
    // nothing, as the previous test shows.
    bj.fKoreBudgetNeu = true;
    bj.GetPB()->Update();
    // Book amount, euro amount and quantity all differ, so swapped columns would be noticed. The
    // manual movement fills the plain budget columns, the kbWaelzen one those with W.
    TKoreBewegung h;
    fuellen(h, kstA.get(), nullptr, kbHaendisch, C("10"), C("11"), C("1"));
    h.fBudgetbuchung = true;
    buchen(h);
    TKoreBewegung w;
    fuellen(w, kstA.get(), nullptr, kbWaelzen, C("20"), C("21"), C("2"));
    w.fBudgetbuchung = true;
    buchen(w);
    auto a = zeile(kstA->fID, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(Currency(a->fBudget_1), C("10"));
    EXPECT_EQ(Currency(a->fBudget_2), C("11"));
    EXPECT_EQ(Currency(a->fMenge_Budget), C("1"));
    EXPECT_EQ(Currency(a->fBudget_W_1), C("20"));
    EXPECT_EQ(Currency(a->fMenge_Budget_W), C("2"));

    // Outside the upkeep a budget change in that year is refused.
    a->fBudget_1 = C("99");
    try {
        gebucht([&] { a->GetPB()->Update(); });
        ADD_FAILURE() << "accepted";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Änderung des Kore-Budget im Buchungsjahr 31.12.2024 nur über \"KoreBudgetNeu\" erlaubt!"));
    }
    // Read again from the database, because the object a still holds the rejected 99.
    EXPECT_EQ(Currency(zeile(kstA->fID, 0)->fBudget_1), C("10"));
    EXPECT_FALSE(IstBudgetNeuUpdate) << "reset after the upkeep";
}

// Calls the upkeep directly, without gebucht around it. It must refuse before touching anything,
// so no row may exist afterwards.
TEST_F(EBUpdKore, TheUpkeepRunsOnlyInsideATransaction)
{
    TKoreBewegung k;
    fuellen(k, kstA.get(), nullptr, kbHaendisch, C("1"), C("1"), C("0"));
    EXPECT_THROW(KoreChangeSaldo(k, true), EAssertionFailed);
    EXPECT_FALSE(zeile(kstA->fID, 0));
}

// Follows one balance through three steps. The movement is booked with 10. Its update to 15 is
// kept out, so the balance stays at 10 while the stored movement says 15. The removal then
// subtracts 15 despite the switch: 10 - 15 = -5.
TEST_F(EBUpdKore, SwitchedOffUpkeep)
{
    TKoreBewegung k;
    fuellen(k, kstA.get(), nullptr, kbHaendisch, C("10"), C("10"), C("0"));
    const int32_t id = buchen(k);

    TKoreBewegung r;
    r.SetKeyID(id);
    r.GetPB()->Curr();
    r.doNotChangeSaldo = true;
    r.fBetrag = r.fBetrag_Euro = r.fBetrag_Fremd = C("15");
    gebucht([&] { r.GetPB()->Update(); });
    EXPECT_EQ(Currency(zeile(kstA->fID, 0)->fSaldo_HF_1), C("10")) << "the record's switch keeps the update out";

    TKoreBewegung weg;
    weg.SetKeyID(id);
    weg.GetPB()->Curr();
    // The switch belongs to the object and not to the stored movement, so this newly read one
    // needs it set again.
    weg.doNotChangeSaldo = true;
    gebucht([&] { weg.GetPB()->Remove(); });
    EXPECT_EQ(Currency(zeile(kstA->fID, 0)->fSaldo_HF_1), C("-5")) << "a removal takes the stored values out anyway";

    // The static switch acts on every movement: the 7 booked next is stored, but the balance stays
    // at -5.
    TKoreBewegung::glbKoredoNotChangeSaldo = true;
    TKoreBewegung n;
    fuellen(n, kstA.get(), nullptr, kbHaendisch, C("7"), C("7"), C("0"));
    buchen(n);
    EXPECT_EQ(Currency(zeile(kstA->fID, 0)->fSaldo_HF_1), C("-5"));
}

TEST_F(EBUpdKore, SumsOfAMonthBalance)
{
    // Exists only in memory. The values are powers of two, so each sum shows exactly which columns
    // went into it.
    TKoreSaldoMonat s;
    s.Init();
    s.fKst_ID = kstA->fID;
    s.fSaldo_BF_1 = C("1");
    s.fSaldo_BF_2 = C("2");
    s.fSaldo_HF_2 = C("4");
    s.fSaldo_BV_2 = C("8");
    s.fMenge_BF = C("16");
    // A cost centre's sums come out with the sign reversed. Fixed bookkeeping amounts give -2 from
    // the second column, or -1 from the first when inland is set. With both splits and both kinds
    // the result is -(2 + 4 + 8) = -14; with neither split chosen nothing is added.
    const struct {
        bool fixe, variable, h, b, inland;
        Currency erwartet;
    } faelle[] = {
        {false, false, true, true, true, C("0")},
        {true, false, false, true, false, C("-2")},
        {true, false, false, true, true, C("-1")},
        {true, true, true, true, false, C("-14")},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(s.GetSaldo(f.fixe, f.variable, f.h, f.b, false, false, f.inland), f.erwartet);
    // Quantities are reversed for a cost centre as well; there is one column per kind and split,
    // so no inland argument is needed.
    EXPECT_EQ(s.GetMenge(true, false, false, true, false, false), C("-16"));
    // The same values now belong to a cost object, and the 2 that was reported as -2 above comes
    // out positive.
    s.fKst_ID = 0;
    s.fKtr_ID = ktr->fID;
    EXPECT_EQ(s.GetSaldo(true, false, false, true, false, false, false), C("2")) << "a cost object keeps the sign";

    TKoreSaldoMonat leer;
    leer.Init();
    EXPECT_TRUE(leer.IstNull());
    // Samples from the balance, budget and quantity columns. A new record per round makes sure
    // that only the one column is filled, and 0.0001 shows that even a tiny value, which rounding
    // to cents would hide, keeps a row from counting as empty.
    for (auto feld : {&TBaseKoreSaldoMonatRow::fSaldo_WV_2, &TBaseKoreSaldoMonatRow::fBudget_W_1,
                      &TBaseKoreSaldoMonatRow::fMenge_Budget_W, &TBaseKoreSaldoMonatRow::fMenge_HF}) {
        TKoreSaldoMonat eins;
        eins.Init();
        eins.*feld = C("0.0001");
        EXPECT_FALSE(eins.IstNull());
    }
}

} // namespace
