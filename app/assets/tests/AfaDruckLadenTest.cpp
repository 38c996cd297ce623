// An asset loaded for a run over many assets (a print): the run's fiscal year alone with its
// disposals, the first half-year only, the kind of valuation reserve the list shows, a preview
// from the run's year on; and the years of an additional investment its main asset lacks.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"

#include <QtCore/QScopeGuard>

namespace {

class AfaDruckLaden : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        TBuchungsjahr bj;
        bj.SetKeyID(j2024);
        bj.GetPB()->Curr();
        lauf.SBuchungsjahr(&bj);
    }
    // The asset loaded as a list loads it while the run is in progress.
    std::unique_ptr<TAfaManager> imDruck(const TAnlagegut& a)
    {
        TManyAfaManager* vorher = glbManyAfaManager;
        glbManyAfaManager = &lauf;
        const auto zurueck = qScopeGuard([vorher] { glbManyAfaManager = vorher; });
        auto m = std::make_unique<TAfaManager>();
        m->SFuerBuchungsjahr(lauf.Buchungsjahr());
        m->SetAnlagegut(&a);
        // The print mode lasts as long as the run.
        EXPECT_TRUE(m->Printing());
        EXPECT_EQ(m->HJ1(), lauf.HJ1);
        EXPECT_EQ(m->BewResModus(), lauf.BewResModus);
        EXPECT_EQ(m->Vorschau(), lauf.MitVorschau && !lauf.HJ1);
        return m;
    }
    static std::unique_ptr<TAfaManager> geladen(const TAnlagegut& a)
    {
        auto m = std::make_unique<TAfaManager>();
        m->SetAnlagegut(&a);
        return m;
    }
    static TAfaAnlagegutBewMgr* jahr2024(TAfaManager& m) { return haupt(m).GetAnlagegutBewegungBj(m.FuerBuchungsjahr()); }
    TManyAfaManager lauf;
};

} // namespace

TEST_F(AfaDruckLaden, APrintOfOneYearReadsThatYearAndItsDisposalsWithTheValuesOfAFullLoad)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    haupt(*m).NeuerTeilwertabgang(datum(2024, 5, 1), C("1000"), false);
    haupt(*m).NeuerTeilwertabgang(datum(2025, 5, 1), C("2000"), false);
    m->HauptKategNeuBerechnen(nullptr);
    m->WriteToDB(true);
    const auto voll = geladen(*m->Anlagegut());
    ASSERT_GE(haupt(*voll).AnlagegutBewegungCount(), 3) << "three fiscal years, then the projections";
    EXPECT_EQ(haupt(*voll).TeilwertabgangListe().size(), 2u);
    EXPECT_FALSE(voll->Printing());

    const auto p = imDruck(*m->Anlagegut());
    TAfaAnlagegutKategMgr& k = haupt(*p);
    ASSERT_EQ(k.AnlagegutBewegungCount(), 1) << "no other year, and nothing projected";
    EXPECT_EQ(bisJahr(*p, 0), 2024);
    ASSERT_EQ(k.TeilwertabgangListe().size(), 1u) << "only the disposal of 2024";
    EXPECT_EQ(k.TeilwertabgangListe()[0]->Record()->LDatum(), datum(2024, 5, 1));
    EXPECT_EQ(k.LAnlagegutBewegung(0)->AbgangsArt, aaTeilwert);
    EXPECT_TRUE(jahr(*p, 0).printing);
    // The year recomputed alone from its stored opening agrees with the whole history.
    TAnlagegutBeweg& v = *haupt(*voll).LAnlagegutBewegung(1)->AnlagegutBewegung();
    for (TAfaBewegBetrag w : {abAnlagewert_Anfang, abAnlagewert_Abgang, abAnlagewert_Ende, abAbschr_Aktuell, abAbschr_Ende,
                              abBuchwert_Anfang, abBuchwert_Ende}) {
        SCOPED_TRACE(int(w));
        EXPECT_EQ(wert(jahr(*p, 0), w), wert(v, w));
    }
    EXPECT_EQ(wert(v, abAnlagewert_Abgang), C("1000"));

    // A fiscal year given outside a run still loads the whole history.
    TAfaManager ohneLauf;
    ohneLauf.SFuerBuchungsjahr(lauf.Buchungsjahr());
    ohneLauf.SetAnlagegut(m->Anlagegut());
    EXPECT_FALSE(ohneLauf.Printing());
    EXPECT_EQ(haupt(ohneLauf).TeilwertabgangListe().size(), 2u);
    EXPECT_GE(haupt(ohneLauf).AnlagegutBewegungCount(), 3);
}

TEST_F(AfaDruckLaden, AListOfTheFirstHalfYearLeavesOutTheSecondHalfsMovements)
{
    // Bought in the second half of 2024: a whole year shows the addition, the first half none.
    auto m = neu({"2400", datum(2024, 9, 10), datum(2024, 9, 10), aaLinearAnlage, "3"});
    m->WriteToDB(true);
    auto ganz = imDruck(*m->Anlagegut());
    ASSERT_NE(jahr2024(*ganz), nullptr);
    EXPECT_EQ(wert(*jahr2024(*ganz)->AnlagegutBewegung(), abAnlagewert_Zugang), C("2400"));
    EXPECT_EQ(wert(*jahr2024(*ganz)->AnlagegutBewegung(), abAbschr_Aktuell), C("400"));
    lauf.HJ1 = true;
    auto hj1 = imDruck(*m->Anlagegut());
    ASSERT_NE(jahr2024(*hj1), nullptr);
    TAnlagegutBeweg& b = *jahr2024(*hj1)->AnlagegutBewegung();
    EXPECT_EQ(wert(b, abAnlagewert_Zugang2), C("0"));
    EXPECT_EQ(wert(b, abAnlagewert_Zugang), C("0"));
    EXPECT_EQ(wert(b, abAbschr_Aktuell), C("0"));
    // Nothing of it is written: the stored year keeps the addition.
    const auto danach = geladen(*m->Anlagegut());
    EXPECT_EQ(wert(jahr(*danach, 0), abAnlagewert_Zugang), C("2400"));
}

TEST_F(AfaDruckLaden, TheValuationReserveOfTheListIsTheKindTheRunChose)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    haupt(*m).NeueSubvention(datum(2023, 5, 1), C("1000"), false);
    m->HauptKategNeuBerechnen(nullptr);
    m->WriteToDB(true);
    const auto voll = geladen(*m->Anlagegut());
    const Currency subvention = wert(*haupt(*voll).LAnlagegutBewegung(1)->AnlagegutBewegung(), abBewResSubv_Ende);
    ASSERT_NE(subvention, Currency()) << "the subsidy's reserve is left at the end of 2024";
    const struct {
        int modus;
        Currency reserve;
    } faelle[] = {{1, Currency()}, {2, Currency()}, {4, subvention}, {5, Currency()}, {6, subvention}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.modus);
        lauf.BewResModus = f.modus;
        const auto p = imDruck(*m->Anlagegut());
        ASSERT_NE(jahr2024(*p), nullptr);
        EXPECT_EQ(wert(*jahr2024(*p)->AnlagegutBewegung(), abBewRes_Ende), f.reserve);
    }
}

TEST_F(AfaDruckLaden, APreviewStartsWithTheRunsYearUnlessOnlyTheFirstHalfIsListed)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->WriteToDB(true);
    lauf.MitVorschau = true;
    const auto p = imDruck(*m->Anlagegut());
    ASSERT_EQ(haupt(*p).AnlagegutBewegungCount(), 7) << "2024, 2025 and five projected years";
    EXPECT_EQ(bisJahr(*p, 0), 2024);
    EXPECT_EQ(bisJahr(*p, 6), 2030);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(haupt(*p).LAnlagegutBewegung(i)->RealBj, i < 2) << i;
    // The projections follow the stored years: 2,000 a year until the rest of the value.
    EXPECT_EQ(afaJahr(*p, 2), C("2000"));
    lauf.HJ1 = true;
    const auto hj1 = imDruck(*m->Anlagegut());
    EXPECT_EQ(haupt(*hj1).AnlagegutBewegungCount(), 1);
}

TEST_F(AfaDruckLaden, AnAdditionalInvestmentKeepsOnlyTheYearsItsMainAssetHas)
{
    auto m = neu({"2400", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "3"});
    TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2024, 4, 1), "600", "3");
    m->WriteToDB(true);
    // A year of the investment before its main asset existed (left by an older program).
    TAfaAnlagegutKategMgr& zk = *z->HauptKategorie();
    const int32_t zKateg = zk.AnlagegutKategorie()->fID;
    qktest::MandantTestDb::Insert<TAnlagegutBeweg>([&](TAnlagegutBeweg& b) {
        b.fAnlagegut_Kateg_ID = zKateg;
        b.fBuchungsjahr_ID = j2023;
    });
    ASSERT_EQ(zeilen<TAnlagegutBeweg>(), 5);
    const auto g = geladen(*m->Anlagegut());
    ASSERT_EQ(g->ZusatzinvestitionCount(), 1);
    TAfaAnlagegutKategMgr& k = *g->Zusatzinvestitionsliste()[0]->HauptKategorie();
    ASSERT_GE(k.AnlagegutBewegungCount(), 2);
    EXPECT_EQ(k.LAnlagegutBewegung(0)->Buchungsjahr()->LBis_Datum(), datum(2024, 12, 31)) << "2023 is left out";
    EXPECT_EQ(k.LAnlagegutBewegung(0)->AnlagegutBewegung()->Betrag(abAnlagewert_Zugang)->InternBetragPri(), C("600"));
    // The main asset's own years are untouched.
    EXPECT_EQ(bisJahr(*g, 0), 2024);
}

TEST_F(AfaDruckLaden, ALowValueItemWrittenOffAtOnceLeavesInThePrintedYear)
{
    auto m = neu({"800", datum(2024, 3, 1), datum(2024, 3, 1), aaLinearAnlage, "1", "0", false, true},
                 [](TAnlagegutKateg& k) { k.fGWGSofortAbgang = true; });
    m->WriteToDB(true);
    const auto voll = geladen(*m->Anlagegut());
    EXPECT_EQ(haupt(*voll).LAnlagegutBewegung(0)->AbgangsArt, aaOhne);
    const auto p = imDruck(*m->Anlagegut());
    ASSERT_NE(jahr2024(*p), nullptr);
    EXPECT_EQ(jahr2024(*p)->AbgangsArt, aaTotalabgang);
    // An ordinary asset stays as it is.
    auto n = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    n->WriteToDB(true);
    const auto q = imDruck(*n->Anlagegut());
    ASSERT_NE(jahr2024(*q), nullptr);
    EXPECT_EQ(jahr2024(*q)->AbgangsArt, aaOhne);
}

TEST_F(AfaDruckLaden, TheAssetsOfARunTakeTheRegistersFirstYearTheRunReadOnce)
{
    MandantDivEinstellung->SAFA_StartDatum(datum(2024, 1, 1));
    ASSERT_NE(lauf.FirstBJ(), nullptr);
    EXPECT_EQ(lauf.FirstBJ()->fID, j2024);
    // A setting changed while the run lasts does not split it into two registers.
    MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    m->WriteToDB(true);
    const auto p = imDruck(*m->Anlagegut());
    ASSERT_NE(p->FirstBJ(), nullptr);
    EXPECT_EQ(p->FirstBJ()->fID, j2024);
    EXPECT_EQ(lauf.FirstBJ()->fID, j2024);
    // Outside a run the asset reads the setting as it stands.
    const auto g = geladen(*m->Anlagegut());
    ASSERT_NE(g->FirstBJ(), nullptr);
    EXPECT_EQ(g->FirstBJ()->fID, j2023);
}
