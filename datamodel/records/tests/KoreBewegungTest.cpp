// Cost movements over a real client database: the allocation and rolling sources they complete
// on writing, the signs of their amount and quantity, their posting text, the VAT share of their
// account movement, and that they are written only inside a transaction.

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include "base/records/SSTypes.h"

namespace {

// Builds cost movements in memory, stores them and compares what the writers added. SetUp creates
// the cost centres, cost types, profit centre and cost bearer, which fuellen then links to a
// movement. Storing goes through gebucht, as a write outside a transaction throws ESaldoFehler,
// and lesen fetches the row again. Amount, quantity, text and VAT share are worked out by getters
// and are tested on movements that were not stored.
class KoreBewegung : public SaldoFixture {
protected:
    template <class R>
    static std::unique_ptr<R> stamm(const char* code)
    {
        return qktest::MandantTestDb::Insert<R>([&](R& r) { r.SCode(QString::fromLatin1(code)); });
    }

    void SetUp() override
    {
        // The base set-up has to come first, because the inserts below need the client database.
        SaldoFixture::SetUp();
        kst100 = stamm<TBaseKostenstelle>("100");
        kst200 = stamm<TBaseKostenstelle>("200");
        koart4000 = stamm<TBaseKostenart>("4000");
        koart5000 = stamm<TBaseKostenart>("5000");
        pc = stamm<TBaseProfitcenter>("P1");
        ktr = stamm<TBaseKostentraeger>("T1");
    }

    // A cost movement of amount betrag in the book currency (not yet stored).
    void fuellen(TKoreBewegung& k, TBaseKostenstelle* kst, TBaseKostentraeger* t, Currency betrag,
                 TKorebuchart art = kbHaendisch)
    {
        // Init clears what an earlier use left behind, so the same object can be filled a second
        // time.
        k.Init();
        k.SKostenstelle(kst);
        k.SKostentraeger(t);
        k.SKostenart(koart4000.get());
        k.SProfitcenter(pc.get());
        k.SBuchungsart_Nr(art);
        k.SDatum(datum(2024, 3, 10));
        k.fWaehrung_1_ID = eur;
        k.SWaehrung_Auto_Nr(aeNicht);
        // All three amounts get the same figure, so the tests expect one value whichever currency
        // field a getter reads.
        k.fBetrag = betrag;
        k.fBetrag_Euro = betrag;
        k.fBetrag_Fremd = betrag;
    }

    static std::unique_ptr<TKoreBewegung> lesen(int32_t id)
    {
        // A new object makes sure the checks see the stored values and not those left in the
        // writer's memory.
        auto k = std::make_unique<TKoreBewegung>();
        k->SetKeyID(id);
        k->GetPB()->Curr();
        return k;
    }

    // Kept for the whole test, because fuellen hands the raw pointers on to the movement.
    std::unique_ptr<TBaseKostenstelle> kst100, kst200;
    std::unique_ptr<TBaseKostenart> koart4000, koart5000;
    std::unique_ptr<TBaseProfitcenter> pc;
    std::unique_ptr<TBaseKostentraeger> ktr;
};

TEST_F(KoreBewegung, WritingFillsEmptySourcesWithTheMovementsOwnValues)
{
    TKoreBewegung k;
    fuellen(k, kst100.get(), nullptr, C("100"));
    // The number is set without any account movement behind it, and it comes back empty after the
    // write.
    k.SKonto_Ktonr(QStringLiteral("2800"));
    gebucht([&] { k.GetPB()->Insert(); });
    auto r = lesen(k.fID);
    EXPECT_EQ(int32_t(r->fUmlageVonKst_ID), int32_t(kst100->fID));
    EXPECT_EQ(int32_t(r->fUmlageVonKoart_ID), int32_t(koart4000->fID));
    EXPECT_EQ(int32_t(r->fWaelzenVonKoart_ID), int32_t(koart4000->fID));
    EXPECT_EQ(int32_t(r->fWaelzenVonProfit_ID), int32_t(pc->fID));
    EXPECT_EQ(int32_t(r->fUmlageVonProfit_ID), int32_t(pc->fID));
    // Sources that were filled with the movement's own values do not turn it into an allocation.
    EXPECT_FALSE(r->fIstUmlage);
    EXPECT_TRUE(r->LKonto_Ktonr().isEmpty());
    EXPECT_EQ(r->LKst_Code(), QStringLiteral("100")) << "the writers copy the codes";
    EXPECT_EQ(r->LKoart_Code(), QStringLiteral("4000"));
    EXPECT_EQ(r->LProfitC_Code(), QStringLiteral("P1"));
}

TEST_F(KoreBewegung, AnAllocationFromACostCentreWithItsOwnCostTypeTakesThatCostType)
{
    TBaseKostenstelle quelle;
    quelle.SetKeyID(kst200->fID);
    quelle.GetPB()->Curr();
    quelle.fUmlageKoart_ID = koart5000->fID;
    quelle.GetPB()->Update();

    TKoreBewegung k;
    fuellen(k, kst100.get(), nullptr, C("100"));
    // Only the source cost centre is given. Its own cost type 5000 then replaces the 4000 set by
    // fuellen, both as cost type and as rolling source.
    k.fUmlageVonKst_ID = kst200->fID;
    gebucht([&] { k.GetPB()->Insert(); });
    auto r = lesen(k.fID);
    EXPECT_EQ(int32_t(r->fKostenart_ID), int32_t(koart5000->fID));
    EXPECT_EQ(int32_t(r->fWaelzenVonKoart_ID), int32_t(koart5000->fID));
    EXPECT_TRUE(r->fIstUmlage);
    // For an allocation the display is turned round: the source 200 appears as the cost centre and
    // the movement's own centre 100 as the target.
    EXPECT_EQ(r->LAnzeigeKostenstelle()->fID, kst200->fID) << "the form shows the source";
    EXPECT_EQ(r->LAnzeigeUmlNachKostenstelle()->fID, kst100->fID);
}

TEST_F(KoreBewegung, AmountAndQuantityAreNegatedOnACostCentre)
{
    const struct {
        bool mitKst;
        Currency betrag, menge;
    } faelle[] = {{true, C("-100"), C("-3")}, {false, C("100"), C("3")}};
    for (const auto& f : faelle) {
        TKoreBewegung k;
        // A movement gets either a cost centre or a cost bearer. With the centre 100 becomes -100
        // and 3 becomes -3; with the bearer alone the signs stay.
        fuellen(k, f.mitKst ? kst100.get() : nullptr, f.mitKst ? nullptr : ktr.get(), C("100"));
        k.fMenge = C("3");
        EXPECT_EQ(k.LKoreBetrag()->LBetragPrimaer(), f.betrag) << f.mitKst;
        EXPECT_EQ(k.LKoreMenge(), f.menge) << f.mitKst;
    }
}

TEST_F(KoreBewegung, TheTextOfAnAllocationNamesItsSources)
{
    auto kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
        h.fBuchungsjahr_ID = j2024;
        h.SBelegdatum(datum(2024, 3, 10));
    });
    TKoreBewegung k;
    fuellen(k, kst200.get(), nullptr, C("100"), kbUmlegen);
    // The text depends on the journal header: the movement without one yields only three dashes.
    k.fJouHead_ID = kopf->fID;
    k.fUmlageVonKst_ID = kst100->fID;
    k.fUmlageVonKoart_ID = koart5000->fID;
    // The profit centre source is set as well, but the expected text names only cost centre and
    // cost type.
    k.fUmlageVonProfit_ID = pc->fID;
    EXPECT_EQ(k.LBuchungstext(), QStringLiteral("Umlage von Kst.: 100, Koart.: 5000"));
    k.fVon_Buchung = true;
    TKoreBewegung quelle;
    // No source is set here, so the text is the bare word without any origin.
    fuellen(quelle, kst100.get(), nullptr, C("100"), kbUmlegen);
    quelle.fJouHead_ID = kopf->fID;
    quelle.fVon_Buchung = true;
    EXPECT_EQ(quelle.LBuchungstext(), QStringLiteral("Umlage"));
    TKoreBewegung ohneKopf;
    fuellen(ohneKopf, kst100.get(), nullptr, C("1"));
    EXPECT_EQ(ohneKopf.LBuchungstext(), QStringLiteral("---"));
}

// The VAT share of an account movement: proportional to the cost amount; a VAT-only account
// movement has no net amount to divide by and gives no share.
TEST_F(KoreBewegung, TheVatShareFollowsTheCostAmountAndAVatOnlyMovementGivesNone)
{
    const int32_t aufwand = konto("7000", saAufwand);
    const struct {
        const char* name;
        // The share is VAT times cost divided by net: 20 * 50 / 100 gives 10, and 10 * 30 / 90
        // gives 3.33 after rounding. A net amount of 0 gives 0 instead of a division.
        Currency netto, mwst, kosten, erwartet;
    } faelle[] = {
        {"whole amount", C("100"), C("20"), C("100"), C("20")},
        {"half", C("100"), C("20"), C("50"), C("10")},
        {"a third, rounded", C("90"), C("10"), C("30"), C("3.33")},
        {"VAT only", C("0"), C("20"), C("20"), C("0")},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        TKontoBewegung kb;
        kb.Init();
        kb.fKonto_ID = aufwand;
        kb.fSollbuchung = false;
        kb.SBelegdatum(datum(2024, 3, 10));
        kb.fWaehrung_1_ID = eur;
        kb.SWaehrung_Auto_Nr(aeNicht);
        kb.fNetto_KB = kb.fNetto_KB_Euro = kb.fNetto_KB_Fremd = f.netto;
        kb.fMwst_KB = kb.fMwst_KB_Euro = kb.fMwst_KB_Fremd = f.mwst;
        // Stored first, because the cost movement refers to it by the ID assigned on insert.
        gebucht([&] { kb.GetPB()->Insert(); });
        TKoreBewegung k;
        // Uses the cost bearer without a cost centre, so the sign is not reversed and the expected
        // shares are positive.
        fuellen(k, nullptr, ktr.get(), f.kosten, kbBuchhaltung);
        k.fKontoBew_ID = kb.fID;
        EXPECT_EQ(k.LMwstBerechnet()->LBetragPrimaer(), f.erwartet);
    }
}

TEST_F(KoreBewegung, CostMovementsAreWrittenOnlyInsideATransaction)
{
    TKoreBewegung k;
    fuellen(k, kst100.get(), nullptr, C("10"));
    EXPECT_THROW(k.GetPB()->Insert(), ESaldoFehler);
    // Filled anew after the failed insert, so the second attempt differs only in having a
    // transaction.
    fuellen(k, kst100.get(), nullptr, C("10"));
    gebucht([&] { k.GetPB()->Insert(); });
    auto r = lesen(k.fID);
    r->fBetrag = C("11");
    EXPECT_THROW(r->GetPB()->Update(), ESaldoFehler);
    // Read again so that the removal is tried on an unchanged row, not on the one carrying the
    // rejected 11.
    r = lesen(k.fID);
    EXPECT_THROW(r->GetPB()->Remove(), ESaldoFehler);
    // The amount is still 10, so neither the refused update nor the refused removal reached the
    // stored row.
    EXPECT_EQ(Currency(lesen(k.fID)->fBetrag), C("10"));
}

} // namespace
