// The depreciation engine against schedules computed by hand: by method, per half-year, in the
// fiscal-year modes, month-exact, low-value items, memo value, year rounding, disposals, and the
// bookkeeping identities over random assets.

#include "app/assets/tests/AfaFixture.h"

#include <random>

namespace {

struct Halbjahre {
    const char* h1;
    const char* h2;
};

} // namespace

TEST_F(AfaFixture, SchedulesByMethodAndHalfYearAgreeToTheCent)
{
    const struct {
        const char* name;
        Anlage anlage;
        int erstesJahr;
        std::vector<Halbjahre> jahre;
    } faelle[] = {
        // 10,000 over 5 years on the acquisition value: 2,000 a year.
        {"linear vom Anlagewert", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, 2023,
         {{"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}}},
        // Book value over the remaining life: 10,000 / 10, then 9,000 / (4.5 x 2).
        {"linear vom Buchwert", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinear, "5"}, 2023,
         {{"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}}},
        // Put into service after 30 June: half a year in the first year, the rest in the sixth.
        {"Halbjahresregel", {"10000", datum(2023, 9, 15), datum(2023, 9, 15), aaLinearAnlage, "5"}, 2023,
         {{"0", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "1000"}, {"1000", "0"}}},
        // Monthly pro rata: 12,000 over 4 years from September: 4 months, then 3,000 a year.
        {"monatsgenau", {"12000", datum(2023, 9, 15), datum(2023, 9, 15), aaLinearAnlage, "4", "0", true}, 2023,
         {{"0", "1000"}, {"1500", "1500"}, {"1500", "1500"}, {"1500", "1500"}, {"1500", "500"}}},
        // 20 % of the book value; linear takes over once it gives more (remaining life 4).
        {"degressiv", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaDegressiv, "10", "20"}, 2023,
         {{"1000", "1000"}, {"800", "800"}, {"640", "640"}, {"512", "512"}, {"409.6", "409.6"}, {"327.68", "327.68"},
          {"327.68", "327.68"}, {"327.68", "327.68"}}},
        // Low-value items: half in each half-year, or the whole in the second half.
        {"GWG erstes Halbjahr", {"800", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "1", "0", false, true}, 2024,
         {{"400", "400"}, {"0", "0"}}},
        {"GWG zweites Halbjahr", {"800", datum(2024, 8, 10), datum(2024, 8, 10), aaLinearAnlage, "1", "0", false, true}, 2024,
         {{"0", "800"}, {"0", "0"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = neu(f.anlage);
        ASSERT_GE(haupt(*m).AnlagegutBewegungCount(), int(f.jahre.size()));
        Currency summe;
        for (size_t i = 0; i < f.jahre.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(bisJahr(*m, int(i)), f.erstesJahr + int(i));
            EXPECT_EQ(akt1(*m, int(i)), C(f.jahre[i].h1));
            EXPECT_EQ(akt2(*m, int(i)), C(f.jahre[i].h2));
            summe += akt1(*m, int(i)) + akt2(*m, int(i));
        }
        if (f.anlage.art != aaDegressiv) {
            EXPECT_EQ(summe, C(f.anlage.wert)) << "the whole value is depreciated, to the cent";
        }
    }
}

TEST_F(AfaFixture, DecliningBalanceSwitchesToLinearOnlyWhenLinearGivesMore)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaDegressiv, "10", "20"});
    // Remaining life 5: linear and declining both give 327.68 a half; the method stays.
    EXPECT_EQ(Currency(jahr(*m, 5).fRestNutzungsdauer), C("5"));
    EXPECT_EQ(jahr(*m, 5).LAbschreibungsart_Nr(), aaDegressiv);
    // Remaining life 4: 2,621.44 / 4 beats 20 %; the following years keep the linear method.
    EXPECT_EQ(Currency(jahr(*m, 6).fRestNutzungsdauer), C("4"));
    EXPECT_EQ(jahr(*m, 6).LAbschreibungsart_Nr(), aaLinear);
    EXPECT_EQ(jahr(*m, 7).LAbschreibungsart_Nr(), aaLinear);
    EXPECT_EQ(wert(jahr(*m, 6), abBuchwert_Anfang), C("2621.44"));
    EXPECT_EQ(wert(jahr(*m, 9), abBuchwert_Ende), Currency()) << "the book value is used up at the end of the life";
}

TEST_F(AfaFixture, YearRoundingAndTheLastHalfTakingTheRest)
{
    const Anlage a {"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "3"};
    {
        auto m = neu(a);
        EXPECT_EQ(akt1(*m, 0), C("166.67"));
        EXPECT_EQ(akt2(*m, 0), C("166.67"));
        // The rounding rest stays with the last half-year.
        EXPECT_EQ(akt1(*m, 2), C("166.67"));
        EXPECT_EQ(akt2(*m, 2), C("166.65"));
        EXPECT_EQ(wert(jahr(*m, 2), abBuchwert_Ende), Currency());
    }
    MandantDivEinstellung->SAFA_BuchwertRundung_AufJAHR(true);
    auto m = neu(a);
    // The second half takes the year's amount 333.33 less the first half.
    EXPECT_EQ(akt1(*m, 0), C("166.67"));
    EXPECT_EQ(akt2(*m, 0), C("166.66"));
    EXPECT_EQ(afaJahr(*m, 1), C("333.33"));
    EXPECT_EQ(afaJahr(*m, 2), C("333.34"));
    EXPECT_EQ(wert(jahr(*m, 2), abBuchwert_Ende), Currency());
}

// Rounding to whole units raises the year's depreciation to the next whole amount; the
// difference goes to the second half. Put into service after 30 June, the second half is the year.
TEST_F(AfaFixture, RoundingToWholeUnitsRaisesTheYearsDepreciationToTheNextWholeAmount)
{
    const struct {
        const char* wert;
        const char* ohne;
        const char* mit;
    } faelle[] = {
        {"2468.02", "1234.01", "1235"},
        {"2469", "1234.50", "1235"},
        {"2470", "1235", "1235"},
    };
    for (const bool runden : {false, true}) {
        MandantDivEinstellung2->SAFAaufEURrunden(runden);
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string(f.wert) + (runden ? " rounded" : ""));
            auto m = neu({f.wert, datum(2023, 9, 15), datum(2023, 9, 15), aaLinearAnlage, "1"});
            EXPECT_EQ(akt1(*m, 0), Currency());
            EXPECT_EQ(akt2(*m, 0), C(runden ? f.mit : f.ohne));
            // The next year takes what is left, so the whole value is depreciated either way.
            EXPECT_EQ(afaJahr(*m, 0) + afaJahr(*m, 1), C(f.wert));
        }
    }
    MandantDivEinstellung2->SAFAaufEURrunden(false);
}

TEST_F(AfaFixture, AnAssetNeverGoesBelowItsMemoValueButALowValueItemGoesToZero)
{
    MandantDivEinstellung->SAFA_Erinnerungswert(C("1"));
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    EXPECT_EQ(akt2(*m, 4), C("999"));
    for (int i = 4; i < haupt(*m).AnlagegutBewegungCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wert(jahr(*m, i), abBuchwert_Ende), C("1"));
    }
    EXPECT_EQ(afaJahr(*m, 5), Currency());
    auto g = neu({"800", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "1", "0", false, true});
    EXPECT_EQ(wert(jahr(*g, 0), abBuchwert_Ende), Currency());
}

TEST_F(AfaFixture, FiscalYearModesTakeAHalfOrNoDepreciation)
{
    const struct {
        TAfaModus modus;
        const char *h1, *h2, *restNachher;
    } faelle[] = {
        {amHalbjaehrig, "1000", "0", "3.5"},
        {amKeine, "0", "0", "4"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.modus));
        jahrModus(j2024, f.modus);
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        EXPECT_EQ(akt1(*m, 1), C(f.h1));
        EXPECT_EQ(akt2(*m, 1), C(f.h2));
        EXPECT_EQ(Currency(jahr(*m, 2).fRestNutzungsdauer), C(f.restNachher));
        EXPECT_EQ(afaJahr(*m, 2), C("2000"));
    }
}

TEST_F(AfaFixture, ProjectedYearsFollowTheLatestYearAndAreNeverWritten)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr& k = haupt(*m);
    ASSERT_EQ(k.AnlagegutBewegungCount(), 13) << "three fiscal years and ten projected ones";
    for (int i = 0; i < k.AnlagegutBewegungCount(); ++i) {
        SCOPED_TRACE(i);
        TAfaAnlagegutBewMgr* b = k.LAnlagegutBewegung(i);
        EXPECT_EQ(b->RealBj, i < 3);
        EXPECT_EQ(b->DataMode, i < 3 ? dmInsert : dmNothing);
        EXPECT_EQ(b->Buchungsjahr()->LBis_Datum(), datum(2023 + i, 12, 31));
        EXPECT_EQ(b->Buchungsjahr()->LHalbjahresdatum(), datum(2023 + i, 6, 30));
        EXPECT_EQ(b->Buchungsjahr()->LAfaModus_Nr(), amGanzjaehrig);
    }
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
    // A preview projects five years, and they stay projections.
    m->HauptKategNeuBerechnen(nullptr);
    EXPECT_EQ(k.AnlagegutBewegungCount(), 3) << "a run up to the latest year drops the projections";
    m->MitVorschau = true;
    k.NeuberechnungAb(k.LAnlagegutBewegung(0), true, false, false, false);
    EXPECT_EQ(k.AnlagegutBewegungCount(), 8);
    for (int i = 3; i < k.AnlagegutBewegungCount(); ++i)
        EXPECT_EQ(k.LAnlagegutBewegung(i)->DataMode, dmNothing) << i;
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 3);
}

TEST_F(AfaFixture, ATotalDisposalInTheFirstHalfTakesAHalfYearAndEndsTheAsset)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr& k = haupt(*m);
    TAfaTeilwertabgangMgr* t = k.NeuerTeilwertabgang(datum(2025, 3, 15), C("1"), true);
    mitVorschauRechnen(*m);
    EXPECT_EQ(Currency(t->Record()->fBetrag_1), C("10000")) << "a total disposal takes the value at its date";
    ASSERT_EQ(k.AnlagegutBewegungCount(), 3) << "nothing follows the year the asset left";
    TAnlagegutBeweg& b = jahr(*m, 2);
    EXPECT_EQ(wert(b, abAbschr_Aktuell1_Alleine), C("1000"));
    EXPECT_EQ(wert(b, abAbschr_Aktuell2_Alleine), Currency());
    EXPECT_EQ(wert(b, abAnlagewert_Abgang1), C("10000"));
    EXPECT_EQ(wert(b, abBuchwert_Abgang1), C("5000"));
    EXPECT_EQ(wert(b, abAbschr_Abgang1), C("5000"));
    EXPECT_EQ(wert(b, abAnlagewert_Ende), Currency());
    EXPECT_EQ(wert(b, abBuchwert_Ende), Currency());
    EXPECT_EQ(wert(b, abAbschr_Ende), Currency());
    EXPECT_EQ(k.LAnlagegutBewegung(2)->AbgangsArt, aaTotalabgang);
}

TEST_F(AfaFixture, DisposalsWithAndWithoutDepreciationInOneHalfSubtractWhatLeftFirst)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr& k = haupt(*m);
    k.NeuerTeilwertabgang(datum(2025, 2, 10), C("2000"), false)->Record()->fOhneAbschreibung = true;
    k.NeuerTeilwertabgang(datum(2025, 3, 20), C("4000"), false);
    mitVorschauRechnen(*m);
    TAnlagegutBeweg& b = jahr(*m, 2);
    // Without depreciation: 2,000 of 10,000 leave with their share of the book value 6,000.
    EXPECT_EQ(wert(b, abAnlagewert_Abgang0), C("2000"));
    EXPECT_EQ(wert(b, abBuchwert_Abgang0), C("1200"));
    EXPECT_EQ(wert(b, abAbschr_Abgang0), C("800"));
    // The half depreciates the remaining 8,000; half of it leaves with the book value left then:
    // (6,000 - 1,200 - 800) / 2.
    EXPECT_EQ(wert(b, abAbschr_Aktuell1_Alleine), C("800"));
    EXPECT_EQ(wert(b, abAnlagewert_Abgang1), C("4000"));
    EXPECT_EQ(wert(b, abBuchwert_Abgang1), C("2000"));
    EXPECT_EQ(wert(b, abAbschr_Abgang1), C("2000"));
    EXPECT_EQ(wert(b, abBuchwert_Halbjahr), C("2000"));
    EXPECT_EQ(wert(b, abAbschr_Aktuell2_Alleine), C("400"));
    EXPECT_EQ(wert(b, abAnlagewert_Ende), C("4000"));
    EXPECT_EQ(wert(b, abBuchwert_Ende), C("1600"));
    EXPECT_EQ(wert(b, abAnlagewert_Ende) - wert(b, abAbschr_Ende), wert(b, abBuchwert_Ende));
    EXPECT_EQ(afaJahr(*m, 3), C("800"));
    EXPECT_EQ(wert(jahr(*m, 4), abBuchwert_Ende), Currency());
}

TEST_F(AfaFixture, HiddenReservesAndSubsidiesEnterTheirValuationReserves)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaAnlagegutKategMgr& k = haupt(*m);
    k.NeueStilleRuecklage(C("300"));
    k.NeueStilleRuecklage(C("200"));
    m->HauptKategNeuBerechnen(nullptr);
    TAnlagegutBeweg& b = jahr(*m, 0);
    EXPECT_EQ(wert(b, abStille_Rueck_Zugang1), C("500"));
    EXPECT_EQ(wert(b, abBewResStille_Zugang1), C("500"));
    // Released with the asset: 500 / (5 x 2) per half-year.
    EXPECT_EQ(wert(b, abBewResStille_Verbrauch1), C("50"));
    EXPECT_EQ(wert(b, abBewResStille_Verbrauch2), C("50"));
    EXPECT_EQ(wert(jahr(*m, 1), abBewResStille_Anfang), C("400"));
}

// For random assets: asset value less accumulated depreciation is the book value at the start,
// the half-year and the end of every year; each year opens with the previous year's end; the
// depreciation never turns negative and the book value never drops below the memo value.
TEST_F(AfaFixture, RandomAssetsKeepTheRegistersIdentities)
{
    MandantDivEinstellung->SAFA_Erinnerungswert(C("1"));
    std::mt19937 zufall(4711);
    const TAbschreibungsart arten[] = {aaLinear, aaLinearAnlage, aaDegressiv, aaLinearProzent};
    for (int n = 0; n < 40; ++n) {
        SCOPED_TRACE(n);
        const TAbschreibungsart art = arten[zufall() % 4];
        const QByteArray betragText = QByteArray::number(int(100 + zufall() % 99900)) + '.' + QByteArray::number(int(zufall() % 100));
        const QByteArray nd = QByteArray::number(int(1 + zufall() % 12)) + ((zufall() % 2) ? ".5" : "");
        const QByteArray pz = QByteArray::number(int(5 + zufall() % 30));
        const TDateTime an = datum(2023 + int(zufall() % 3), 1 + int(zufall() % 12), 1 + int(zufall() % 28));
        const bool monat = (art == aaLinearAnlage || art == aaDegressiv) && zufall() % 2;
        auto m = neu({betragText.constData(), an, an, art, nd.constData(), pz.constData(), monat});
        if (zufall() % 3 == 0) {
            haupt(*m).NeuerTeilwertabgang(TDateTime(an + 200.0), C("50"), false);
            mitVorschauRechnen(*m);
        }
        TAfaAnlagegutKategMgr& k = haupt(*m);
        for (int i = 0; i < k.AnlagegutBewegungCount(); ++i) {
            SCOPED_TRACE(i);
            TAnlagegutBeweg& b = *k.LAnlagegutBewegung(i)->AnlagegutBewegung();
            EXPECT_EQ(wert(b, abAnlagewert_Anfang) - wert(b, abAbschr_Anfang), wert(b, abBuchwert_Anfang));
            EXPECT_EQ(wert(b, abAnlagewert_Halbjahr) - wert(b, abAbschr_Halbjahr), wert(b, abBuchwert_Halbjahr));
            EXPECT_EQ(wert(b, abAnlagewert_Ende) - wert(b, abAbschr_Ende), wert(b, abBuchwert_Ende));
            EXPECT_GE(wert(b, abAbschr_Aktuell1_Alleine), Currency());
            EXPECT_GE(wert(b, abAbschr_Aktuell2_Alleine), Currency());
            if (wert(b, abAnlagewert_Ende) != Currency()) {
                EXPECT_GE(wert(b, abBuchwert_Ende), C("1"));
            }
            if (i + 1 < k.AnlagegutBewegungCount()) {
                TAnlagegutBeweg& n1 = *k.LAnlagegutBewegung(i + 1)->AnlagegutBewegung();
                EXPECT_EQ(wert(n1, abAnlagewert_Anfang), wert(b, abAnlagewert_Ende));
                EXPECT_EQ(wert(n1, abBuchwert_Anfang), wert(b, abBuchwert_Ende));
                EXPECT_EQ(wert(n1, abAbschr_Anfang), wert(b, abAbschr_Ende));
            }
        }
    }
}

TEST_F(AfaFixture, ATakenOverAssetStartsFromItsBookValueAndRemainingLife)
{
    MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
    auto m = neuesAnlagegut(datum(2020, 7, 1), datum(2020, 7, 1));
    TbetragRec bw;
    bw.SetInternBetragPri(C("7000"));
    bw.SetInternBetragEuro(C("7000"));
    m->SBuchwertAnfang(&bw);
    m->RestnutzungsdauerAnfang = C("3.5");
    TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
    TAnlagegutKateg& r = *k->AnlagegutKategorie();
    r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = C("10000");
    r.fGesamtNutzungsdauer = C("5");
    r.SAbschreibungsart_Nr(aaLinear);
    k->ErstanlageBewegungen();
    TAnlagegutBeweg& b = jahr(*m, 0);
    EXPECT_EQ(bisJahr(*m, 0), 2023) << "the register's first year";
    EXPECT_EQ(wert(b, abAnlagewert_Anfang), C("10000"));
    EXPECT_EQ(wert(b, abBuchwert_Anfang), C("7000"));
    EXPECT_EQ(wert(b, abAbschr_Anfang), C("3000"));
    EXPECT_EQ(wert(b, abAnlagewert_Zugang), Currency()) << "no addition in the register";
    // 7,000 over the remaining 3.5 years: 1,000 a half.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(afaJahr(*m, i), C("2000")) << i;
    EXPECT_EQ(akt1(*m, 3), C("1000"));
    EXPECT_EQ(wert(jahr(*m, 3), abBuchwert_Ende), Currency());
}

// The fiscal years of the client; a declining rate of 0 still goes over to linear in the last
// year of the remaining life, a projected year here.
TEST_F(AfaFixture, NoLifePercentageOrValueGivesNoDepreciationAndNoFault)
{
    const struct {
        const char* name;
        Anlage anlage;
    } faelle[] = {
        {"linear ohne Restnutzungsdauer", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinear, "0"}},
        {"vom Anlagewert ohne Nutzungsdauer", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "0"}},
        {"degressiv ohne Prozentsatz", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaDegressiv, "10", "0"}},
        {"monatsgenau ohne Nutzungsdauer", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "0", "0", true}},
        {"ohne Anschaffungswert", {"0", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<TAfaManager> m;
        ASSERT_NO_THROW(m = neu(f.anlage));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(afaJahr(*m, i), Currency()) << i;
    }
    // A recompute without a start year does nothing.
    auto m = neu(faelle[0].anlage);
    EXPECT_NO_THROW(haupt(*m).NeuberechnungAb(nullptr, false, false, false, false));
}

TEST_F(AfaFixture, EveryFurtherCategoryIsFilledFromTheMainOneAndComputedByItsOwnRules)
{
    const int32_t steuer = qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& r) {
        r.fCode = 2;
        r.SBezeichnung(QStringLiteral("Steuerrecht"));
        r.fMonatsgenau = true;
    })->fID;
    auto m = neu({"12000", datum(2023, 9, 15), datum(2023, 9, 15), aaLinearAnlage, "4"});
    ASSERT_EQ(m->AnlagegutKategCount(), 2);
    TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgrID(steuer);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(Currency(k->AnlagegutKategorie()->fAnschaffungswert_1), C("12000"));
    EXPECT_TRUE(k->AnlagegutKategorie()->fMonatsgenau);
    // Half a year in the main category, four months in the month-exact one.
    EXPECT_EQ(afaJahr(*m, 0), C("1500"));
    EXPECT_EQ(k->LAnlagegutBewegung(0)->AnlagegutBewegung()->Betrag(abAbschr_Aktuell)->InternBetragPri(), C("1000"));
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegutKateg>(), 2);
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 6);
}

// A client that kept its books in schillings and switched to the euro with 2024.
class AfaSchilling : public AfaFixture {
protected:
    AfaSchilling() { schillingBuch = true; }
};

TEST_F(AfaSchilling, TheEuroChangeoverYearOpensWithTheEuroValuesOfItsBookValues)
{
    MandantDivEinstellung->SEuroUmstellung(true);
    MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(j2024);
    // The euro part entered with the asset is not the converted schilling value.
    auto m = neu({"13760.30", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"},
                 [](TAnlagegutKateg& r) { r.fAnschaffungswert_2 = C("900"); });
    auto euro = [&](int i, TAfaBewegBetrag w) { return jahr(*m, i).Betrag(w)->InternBetragEuro(); };
    // 2023 still runs on its own euro parts.
    EXPECT_EQ(euro(0, abAnlagewert_Anfang), Currency());
    EXPECT_EQ(wert(jahr(*m, 0), abBuchwert_Ende), C("11008.24"));
    // 2024 opens with 13,760.30 and 11,008.24 schillings at 13.7603.
    EXPECT_EQ(euro(1, abAnlagewert_Anfang), C("1000"));
    EXPECT_EQ(euro(1, abBuchwert_Anfang), C("800"));
    EXPECT_EQ(euro(1, abAbschr_Anfang), C("200"));
    EXPECT_EQ(wert(jahr(*m, 1), abAbschr_Anfang), C("2752.06"));
    // The year after opens from 2024's end as usual.
    EXPECT_EQ(euro(2, abAnlagewert_Anfang), C("1000"));
}

namespace {

// The test's own model of one amount: cents x num / den, rounded once to the cent, half away
// from zero (integers only).
Currency modellCent(int64_t cents, int64_t num, int64_t den)
{
    const __int128 n = __int128(cents) * num;
    __int128 q = n / den;
    const __int128 r = n % den;
    if (2 * (r < 0 ? -r : r) >= den)
        q += n < 0 ? -1 : 1;
    return Currency::FromRaw(int64_t(q) * 100);
}
int64_t cents(Currency c) { return c.Raw() / 100; }

} // namespace

// Month-exact declining balance takes its percentage of the book value the year starts from,
// by months: 20 % of 10,000.00 for September to December, then of 9,333.33 and of what is left,
// each half six months (before, every year took 20 % of the acquisition value: 1,000.00 a half).
TEST_F(AfaFixture, MonthExactDecliningBalanceTakesItsRateOfTheBookValue)
{
    auto m = neu({"10000", datum(2023, 9, 15), datum(2023, 9, 15), aaDegressiv, "10", "20", true});
    EXPECT_EQ(akt1(*m, 0), Currency());
    EXPECT_EQ(akt2(*m, 0), modellCent(1000000, 20 * 4, 100 * 12)) << "four months of 20 %";
    EXPECT_EQ(akt2(*m, 0), C("666.67"));
    for (int j = 1; j <= 2; ++j) {
        SCOPED_TRACE(j);
        const Currency anfang = wert(jahr(*m, j), abBuchwert_Anfang);
        EXPECT_EQ(anfang, wert(jahr(*m, j - 1), abBuchwert_Ende));
        const Currency halb = modellCent(cents(anfang), 20 * 6, 100 * 12);
        EXPECT_EQ(akt1(*m, j), halb);
        EXPECT_EQ(akt2(*m, j), halb) << "the second half on the year's base too";
    }
    EXPECT_EQ(akt1(*m, 1), C("933.33"));
    EXPECT_EQ(wert(jahr(*m, 2), abBuchwert_Anfang), C("7466.67"));
}

// A declining balance that goes over to linear in a month-exact category keeps the months: put
// into service on 10 May with 20 % over 4 years (linear gives more from the start), the first
// half takes May and June of the remaining life, the second half the book value over the 3.5
// years left; the whole value is used up over the life, down to the memo value.
TEST_F(AfaFixture, ASwitchFromDecliningToLinearKeepsTheMonthExactProRata)
{
    MandantDivEinstellung->SAFA_Erinnerungswert(C("1"));
    auto m = neu({"10000", datum(2023, 5, 10), datum(2023, 5, 10), aaDegressiv, "4", "20", true});
    EXPECT_EQ(jahr(*m, 0).LAbschreibungsart_Nr(), aaLinear);
    EXPECT_EQ(akt1(*m, 0), modellCent(1000000, 2, 4 * 12)) << "two months of four years, not half a year";
    EXPECT_EQ(akt1(*m, 0), C("416.67"));
    EXPECT_EQ(akt2(*m, 0), modellCent(1000000 - cents(akt1(*m, 0)), 6 * 10, 35 * 12));
    Currency summe;
    int j = 0;
    for (; j < haupt(*m).AnlagegutBewegungCount() && wert(jahr(*m, j), abBuchwert_Ende) != C("1"); ++j)
        summe += akt1(*m, j) + akt2(*m, j);
    ASSERT_LT(j, haupt(*m).AnlagegutBewegungCount()) << "the asset reaches its memo value";
    summe += akt1(*m, j) + akt2(*m, j);
    EXPECT_EQ(summe, C("9999")) << "everything but the memo value";
    EXPECT_LE(j, 4) << "within the life";
}

// Each amount is rounded once to the cent, half away from zero: 1 % of 10,000.99 a half is
// 50.00495, so 50.00 (a step at four decimals before, half to even, made it 50.0050 and 50.01);
// and an exact half cent goes up: 1 % of 10,001.00 a half is 50.005, so 50.01.
TEST_F(AfaFixture, AmountsAreRoundedOnceToTheCentHalfAwayFromZero)
{
    const struct {
        const char* wert;
        int64_t cents;
        const char* halb;
    } faelle[] = {{"10000.99", 1000099, "50.00"}, {"10001", 1000100, "50.01"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        auto m = neu({f.wert, datum(2023, 3, 15), datum(2023, 3, 15), aaLinearProzent, "100", "1"});
        EXPECT_EQ(akt1(*m, 0), modellCent(f.cents, 1, 200));
        EXPECT_EQ(akt1(*m, 0), C(f.halb));
        EXPECT_EQ(akt2(*m, 0), C(f.halb));
    }
}

// A partial disposal against the sign of the asset's value would add to the asset: the
// validation refuses it with its reason, a positive one passes.
TEST_F(AfaFixture, ANegativePartialDisposalIsRefused)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaTeilwertabgangMgr* t = haupt(*m).NeuerTeilwertabgang(datum(2024, 8, 1), C("-500"), false);
    m->HauptKategNeuBerechnen(nullptr);
    TSammelBroadcastRecv fehler(TBroadcastKlasse::Log, 7);
    EXPECT_FALSE(t->AfaValidate());
    EXPECT_EQ(fehler.Texte(), QStringList {t->Record()->IdText() + QStringLiteral(" darf keinen negativen Betrag haben!")});
    t->Record()->fBetrag_1 = C("500");
    t->Record()->fBetrag_2 = C("500");
    EXPECT_TRUE(t->AfaValidate());
}
