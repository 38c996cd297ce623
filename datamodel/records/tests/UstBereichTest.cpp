// VAT areas and collective VAT accounts over a real client database: the chamber-levy default,
// the guards on the collective account's G/L account, the cash-discount lock of import VAT and
// the relations with their denormalised codes.

#include "datamodel/records/DMandantKlUstBereich.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/records/SSMkAccDD.h"
#include "base/values/CTypInfo.h"

namespace {

// Each test starts with one stored country and one stored VAT area. The helpers add G/L accounts
// and build collective accounts on top of them, while the two readers look at the database rather
// than at the records in memory.
class UstBereich : public MandantFixture {
protected:
    void SetUp() override
    {
        nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
        bereich = qktest::MandantTestDb::Insert<TMwstBereich>([](TMwstBereich& b) {
            b.fCode = 1;
            b.SBezeichnung(QStringLiteral("Inland"));
        });
    }

    // The cash-discount lock is cleared explicitly, so a lock found later was set by saving a
    // collective account.
    static std::unique_ptr<TBaseSachkonto> sachkonto(const QString& ktonr, TMwstart art, bool op = false)
    {
        return qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& k) {
            k.SKtonr(ktonr);
            k.SMwst_Art_Nr(art);
            k.fOP_Verwaltung = op;
            k.fSkontosperre = false;
        });
    }

    // Returns the record unsaved, so that a test can watch the insert succeed or fail. The G/L
    // account is assigned as a bare ID, which lets a caller pass 0 for a missing account.
    std::unique_ptr<TMwstSammelkonto> sammelkonto(int32_t sachkontoID, TSteuerkontoart steuerArt)
    {
        auto s = std::make_unique<TMwstSammelkonto>();
        s->Init();
        s->SNation(nation.get());
        s->SMwst_Bereich(bereich.get());
        s->SMwst_Art_Nr(maVorsteuer);
        s->SSteuer_Art_Nr(steuerArt);
        s->fSachkonto_ID = sachkontoID;
        return s;
    }

    // Walks the whole table until the first nonzero status. Status 9 is put on the filter list
    // before the scan starts.
    static int anzahlSammelkonten()
    {
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            ++n;
        return n;
    }

    // Reads the account anew by its ID, so the result is the stored lock and not the value in a
    // record the test still holds.
    static bool skontosperre(int32_t id)
    {
        TBaseSachkonto k;
        k.SetKeyID(id);
        k.GetPB()->Curr();
        return k.fSkontosperre;
    }

    std::unique_ptr<TBaseNation> nation;
    std::unique_ptr<TMwstBereich> bereich;
};

TEST_F(UstBereich, ANewAreaCountsForTheChamberLevyUnlessCleared)
{
    // SetUp does not touch this flag, so the true value is the default of a new area. The second
    // area below clears it before the insert, and the value must survive that.
    EXPECT_TRUE(bereich->fKammerumlage);
    auto ohne = qktest::MandantTestDb::Insert<TMwstBereich>([](TMwstBereich& b) {
        b.fCode = 2;
        b.SBezeichnung(QStringLiteral("EU"));
        b.fKammerumlage = false;
    });
    TBaseMwstBereich gelesen;
    gelesen.SetKeyCode(2);
    gelesen.GetPB()->Curr();
    EXPECT_FALSE(gelesen.fKammerumlage);
    gelesen.SetKeyCode(1);
    gelesen.GetPB()->Curr();
    EXPECT_TRUE(gelesen.fKammerumlage);
}

TEST_F(UstBereich, CollectiveAccountMustBeTaxFreeWithoutOpenItems)
{
    // Each case breaks one rule alone: the first two accounts carry a VAT kind without open items,
    // the third is tax-free but has open items. That way each message can be tied to its cause.
    const struct {
        TMwstart art;
        bool op;
        const char* meldung;
    } faelle[] = {
        {maVorsteuer, false, "Mwstsammelkonto muss Steuerfrei sein!"},
        {maUmsatzsteuer, false, "Mwstsammelkonto muss Steuerfrei sein!"},
        {maKeine, true, "Bei Mwstsammelkonten darf die OP-Verwaltung nicht akiviert sein!"},
    };
    int nr = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        // The counter gives the accounts the distinct numbers 3500, 3501 and 3502.
        auto sk = sachkonto(QStringLiteral("350%1").arg(nr++), f.art, f.op);
        auto ps = sammelkonto(sk->fID, svVorsteuer);
        TMwstSammelkonto& s = *ps;
        try {
            s.GetPB()->Insert();
            // Reached when the insert returns without an exception, which means the guard let a
            // forbidden account through.
            ADD_FAILURE() << "stored";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
        EXPECT_EQ(anzahlSammelkonten(), 0);
    }
    // An ID of 0 is refused with the same exception type as an unsuitable account. The valid
    // insert that follows brings the count from 0 to 1, showing that the earlier refusals stored
    // nothing.
    auto ohneKonto = sammelkonto(0, svVorsteuer);
    EXPECT_THROW(ohneKonto->GetPB()->Insert(), EValidationViolation);
    auto frei = sachkonto(QStringLiteral("3510"), maKeine);
    auto gut = sammelkonto(frei->fID, svVorsteuer);
    EXPECT_EQ(einfuegen(*gut), 0);
    EXPECT_EQ(anzahlSammelkonten(), 1);
    EXPECT_FALSE(skontosperre(frei->fID)) << "only import VAT locks cash discounts";
}

TEST_F(UstBereich, ImportVatLocksCashDiscountsOfItsAccount)
{
    auto sk = sachkonto(QStringLiteral("3520"), maKeine);
    // The account itself is acceptable, so the insert succeeds and changes a second record: the
    // lock appears on the G/L account although the test never writes it there.
    auto ps = sammelkonto(sk->fID, svEinfuhr);
    TMwstSammelkonto& s = *ps;
    EXPECT_EQ(einfuegen(s), 0);
    EXPECT_TRUE(skontosperre(sk->fID));

    // Unlocked again by hand: saving the unchanged collective account locks it again.
    TBaseSachkonto k;
    k.SetKeyID(sk->fID);
    k.GetPB()->Curr();
    k.fSkontosperre = false;
    k.GetPB()->Update();
    // Nothing in the collective account has changed, yet the update must set the lock again. The
    // rule therefore has to run on updates as well as on inserts, and not depend on a changed
    // field.
    s.GetPB()->Update();
    EXPECT_TRUE(skontosperre(sk->fID));
}

// The open-item check used to come after the lock was written: a refused import-VAT account
// left its G/L account locked.
TEST_F(UstBereich, RefusedImportVatAccountLeavesItsAccountUnlocked)
{
    // Tax-free but with open items, combined with import VAT: this input meets the condition for
    // the lock and for the refusal at once, so it shows which of the two takes effect.
    auto sk = sachkonto(QStringLiteral("3530"), maKeine, true);
    auto ps = sammelkonto(sk->fID, svEinfuhr);
    TMwstSammelkonto& s = *ps;
    EXPECT_THROW(s.GetPB()->Insert(), EValidationViolation);
    EXPECT_FALSE(skontosperre(sk->fID));
    EXPECT_EQ(anzahlSammelkonten(), 0);
}

TEST_F(UstBereich, RelationsCopyCodesAndReadBack)
{
    auto sk = sachkonto(QStringLiteral("3540"), maKeine);
    auto ps = sammelkonto(sk->fID, svErwerb);
    TMwstSammelkonto& s = *ps;
    // The codes are already there before the insert: the setters copy them from the country and
    // the area.
    EXPECT_EQ(s.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(int32_t(s.fMwst_Bereich_Code), 1);
    ASSERT_EQ(einfuegen(s), 0);
    ASSERT_NE(s.LSteuer_Art(), nullptr);
    EXPECT_EQ(s.LSteuer_Art()->GetOrdinal(), int32_t(svErwerb));
    ASSERT_NE(s.LMwst_Art(), nullptr);
    EXPECT_EQ(s.LMwst_Art()->GetOrdinal(), int32_t(maVorsteuer));

    // A path of two steps, from the area through its collective accounts to the country code. It
    // needs the stored account from above, since the area object was created before that account
    // existed.
    TCPropInfoChain pfad(TMwstBereich::StaticClass(), QStringLiteral("Mwst_Sammelkonten.Nation_Code"));
    ASSERT_EQ(pfad.Count(), 2);
    EXPECT_EQ(pfad.CreateValue(TInstance(bereich.get()))->GetAsString(), QStringLiteral("A"));
    TCPropInfoChain konto(TMwstSammelkonto::StaticClass(), QStringLiteral("Sachkonto.Ktonr"));
    ASSERT_EQ(konto.Count(), 2);
    EXPECT_EQ(konto.CreateValue(TInstance(&s))->GetAsString(), QStringLiteral("3540"));

    s.SNation(nullptr);
    s.SMwst_Bereich(nullptr);
    s.SSteuer_Art(nullptr);
    s.SSachkonto(nullptr);
    EXPECT_EQ(int32_t(s.fNation_ID), 0);
    EXPECT_EQ(s.LNation_Code(), QString());
    EXPECT_EQ(int32_t(s.fMwst_Bereich_ID), 0);
    EXPECT_EQ(int32_t(s.fMwst_Bereich_Code), 0);
    // A missing tax kind is -1, whereas the missing country and area are 0. Code that tests for
    // "none" has to use the right value for the field.
    EXPECT_EQ(int32_t(s.fSteuer_Art_ID), -1);
    EXPECT_EQ(s.LSteuer_Art(), nullptr);
    EXPECT_EQ(s.LSachkonto(), nullptr);
    EXPECT_EQ(s.LMwst_Bereich(), nullptr);
}

} // namespace
