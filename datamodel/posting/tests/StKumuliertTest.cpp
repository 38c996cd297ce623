// The tax-case sums with their cost shares, the cost-booking hooks and the journal-correction
// service as the record hooks reach them.

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/journalKorrekturService.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/tests/MandantFixture.h"

#include "base/utils/Rtl.h"

namespace {

// Checks the state of a new tax case, the hand-over of cost postings to a replaceable routine, and
// the lookup of the journal-correction service. The last two run through the globals
// ExtRemoteKoreBuchung2 and JournalKorrektur, which the tests set and the fixture's TearDown
// clears again, so no test depends on what another one registered. The test services override the
// hooks with empty or recording methods, so a call can be followed without a posting being made.
class StKumuliert : public MandantFixture {
protected:
    void TearDown() override
    {
        // The routine registered by the cost-booking test captures that test's local variables by
        // reference; kept beyond the test, it would hold dangling references.
        ExtRemoteKoreBuchung2 = nullptr;
        JournalKorrektur.reset();
    }
};

TEST_F(StKumuliert, ANewTaxCaseHoldsEmptyRecordsAndAZeroCostTotal)
{
    TSteuerKumuliert s;
    EXPECT_EQ(s.Konto, nullptr);
    EXPECT_EQ(s.UstUmbuchungsKto, nullptr);
    EXPECT_EQ(s.UVAKto, nullptr);
    EXPECT_EQ(s.Betrag, nullptr);
    EXPECT_EQ(s.BetragNetto, nullptr);
    EXPECT_EQ(s.AliqBasis, nullptr);
    EXPECT_EQ(s.AliqBasisNetto, nullptr);
    EXPECT_EQ(s.MwstArt, maKeine);
    EXPECT_EQ(s.mwst_prozent, Currency(0));
    EXPECT_FALSE(s.normal);
    EXPECT_FALSE(s.Steuerbuchung);
    EXPECT_TRUE(s.Bezeichnung.isEmpty());
    EXPECT_TRUE(s.KoreListe.empty());
    // These helper records exist from construction while Konto, Betrag and the others start as
    // null. Code may therefore read uva_Detail->fID at once, but has to test Konto first.
    ASSERT_NE(s.mwst_Bereich, nullptr);
    ASSERT_NE(s.uva_Detail, nullptr);
    ASSERT_NE(s.Hausfinanzamt, nullptr);
    ASSERT_NE(s.EntOPH, nullptr);
    EXPECT_EQ(int32_t(s.uva_Detail->fID), 0);
    ASSERT_NE(s.KoreGesamt, nullptr);
    EXPECT_TRUE(s.KoreGesamt->CompareAllZero());
    // The shares and amounts handed over are the tax case's to free.
    for (int i = 0; i < 3; ++i) {
        auto k = std::make_unique<TKoreKumuliert>();
        k->KstID = i + 1;
        k->Betrag = std::make_unique<TbetragRec>();
        // The move leaves k null and makes the list the owner; three passes give KstID 1 to 3 and
        // a list of size 3.
        s.KoreListe.push_back(std::move(k));
    }
    s.Konto = std::make_unique<TKonto>();
    EXPECT_EQ(s.KoreListe.size(), 3u);
    TKoreKumuliert leer;
    EXPECT_EQ(leer.Betrag, nullptr);
    EXPECT_EQ(leer.KstID, 0);
}

TEST_F(StKumuliert, CostBookingGoesToTheRegisteredRoutineAndIsNeverDropped)
{
    EXPECT_FALSE(bool(ExtRemoteKoreBuchung));
    EXPECT_FALSE(bool(ExtRemoteKoreBuchung3));
    EXPECT_FALSE(bool(ExtRemoteKoreBuchung3Ext));
    EXPECT_FALSE(glbKoreKorrModus);
    TBaseKontoBewegung kb;
    kb.Init();
    // Without a registered routine the call has to throw, because a silent return would lose the
    // cost posting.
    EXPECT_THROW(RemoteKoreBuchung2(&kb, true), Exception);
    std::vector<std::pair<TBaseKontoBewegung*, bool>> aufrufe;
    // Records the pointer and the flag; comparing the pointer with &kb afterwards shows that the
    // same object arrives and not a copy.
    ExtRemoteKoreBuchung2 = [&](TBaseKontoBewegung* b, bool check) { aufrufe.emplace_back(b, check); };
    RemoteKoreBuchung2(&kb, false);
    ASSERT_EQ(aufrufe.size(), 1u);
    EXPECT_EQ(aufrufe[0].first, &kb);
    EXPECT_FALSE(aufrufe[0].second);
}

class StKumuliertNurOeffnen : public IJournalKorrekturService {
public:
    void DoDMandantConvert2(bool) override { }
    void CheckForLockedTaetigkeit() override { }
    QString LoescheCrashedBuchungen() override { return {}; }
};

class StKumuliertKorrektur : public TJournalKorrekturService {
public:
    void DoDMandantConvert2(bool) override { }
    void CheckForLockedTaetigkeit() override { }
    QString LoescheCrashedBuchungen() override { return {}; }
    // Checks the year and the flag on arrival, so a value altered on the way through the service
    // fails here.
    void InitOnePersEBKonto(TBaseKonto* kto, TBaseBuchungsjahr* bj, bool nurStammdaten) override
    {
        konten.push_back(kto);
        EXPECT_EQ(bj, nullptr);
        EXPECT_FALSE(nurStammdaten);
    }
    void CheckNeueSammelkonten(TBaseBereich* b) override { bereiche.push_back(b); }
    void BucheEbNichtNullBeiEuroumstellung() override { ++euro; }
    std::vector<TBaseKonto*> konten;
    std::vector<TBaseBereich*> bereiche;
    int euro = 0;
};

TEST_F(StKumuliert, JournalCorrectionIsTheRegisteredFullService)
{
    EXPECT_THROW(JournalKorrekturService(), Exception);
    // A service for the client open only cannot do the record hooks' work.
    JournalKorrektur = std::make_shared<StKumuliertNurOeffnen>();
    EXPECT_THROW(JournalKorrekturService(), Exception);
    auto k = std::make_shared<StKumuliertKorrektur>();
    // k shares ownership with the global pointer, so the recorded calls stay readable through the
    // derived type.
    JournalKorrektur = k;
    TBaseKonto konto;
    JournalKorrekturService().InitOnePersEBKonto(&konto, nullptr, false);
    JournalKorrekturService().CheckNeueSammelkonten(nullptr);
    JournalKorrekturService().BucheEbNichtNullBeiEuroumstellung();
    ASSERT_EQ(k->konten.size(), 1u);
    EXPECT_EQ(k->konten[0], &konto);
    ASSERT_EQ(k->bereiche.size(), 1u);
    EXPECT_EQ(k->bereiche[0], nullptr);
    EXPECT_EQ(k->euro, 1);
}

} // namespace
