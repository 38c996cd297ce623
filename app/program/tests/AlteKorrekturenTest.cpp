// The first numbered corrections on the program's real start: a client whose corrections stand
// at the beginning runs the journal check's repairs of steps 1 to 3 through what the start
// installs, then the steps of its own, and stops at the first step this version lacks.

#include "ProgrammStart.h"

#include "app/clientconversion/MandantKorrekturen.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"

using namespace programmstart;

namespace {

template <class R>
bool Vorhanden(int32_t id)
{
    R r;
    r.SetKeyID(id);
    r.GetPB()->SetStatusFilter({4, 9});
    r.GetPB()->Get(5);
    return r.GetPB()->status() == 0;
}

TEST_F(ErsterTag, AClientAtTheFirstCorrectionRunsTheJournalRepairsAndStopsAtTheFirstMissingStep)
{
    mandantAngelegt();
    wiederAnmeldenErwarten();
    int32_t koreVorher = 0, koreImJahr = 0, opOhneBewegung = 0;
    int rc = starten([&](TfmMainFibu&) {
        BeginTransaction();
        const auto kore = [](TDateTime datum) {
            TBaseJournalHeader h;
            h.ReInit();
            h.SJournalart_Nr(jaKore);
            h.SBelegdatum(datum);
            h.GetPB()->Insert();
            return int32_t(h.fID);
        };
        // The first fiscal year starts on 1 January 2026.
        koreVorher = kore(TDateTime::EncodeDate(2025, 12, 31));
        koreImJahr = kore(TDateTime::EncodeDate(2026, 1, 1));
        TBaseOPHeader op;
        op.ReInit();
        op.SOP_Nummer(QStringLiteral("LEER"));
        op.GetPB()->Insert();
        opOhneBewegung = op.fID;
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCount(0);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
    });
    ASSERT_EQ(rc, 0);
    wiederAnmeldenErwarten();
    QList<int> gelaufen;
    DMandantConvert2::NachSchritt() = [&gelaufen](int familie, int nr) {
        if (familie == DMandantConvert2::fmEins)
            gelaufen << nr;
    };
    rc = starten([&](TfmMainFibu&) {
        // Step 6 (the open-item check against the balances) is not in this version.
        EXPECT_EQ(gelaufen, (QList<int> {1, 2, 3, 4, 5}));
        EXPECT_EQ(DMandantConvert2::Zaehler().eins, 5);
        EXPECT_FALSE(Vorhanden<TBaseJournalHeader>(koreVorher)) << "step 2: the cost entry before the first year goes";
        EXPECT_TRUE(Vorhanden<TBaseJournalHeader>(koreImJahr)) << "the one on the year's first day stays";
        EXPECT_FALSE(Vorhanden<TBaseOPHeader>(opOhneBewegung)) << "step 1: an open item without movements goes";
        EXPECT_TRUE(MandantDivEinstellung->LUVAStapeldruck()) << "step 5";
    });
    DMandantConvert2::NachSchritt() = nullptr;
    EXPECT_EQ(rc, 0);
}

} // namespace
