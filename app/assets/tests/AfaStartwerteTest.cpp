// Start values of assets taken over from before the register's first fiscal year: carried into
// the first year record, read back from it, and hidden reserves and subsidies of an import added.

#include "app/assets/tests/AfaFixture.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <gtest/gtest.h>

namespace {

// Most tests build a linear asset, optionally let a callback set start values on its manager, and
// only then have the year records computed; that order matters because the computation picks the
// start values up. They then look at the first year record of the main category, in memory or
// after a round trip through the database. What separates the cases is the date: an asset put into
// service before 1 January 2023 is taken over and its start values count, one from that day on
// ignores them. Amounts have a primary and a euro part, which the helper fills alike.
class AfaStartwerte : public AfaFixture {
protected:
    static TbetragRec betrag(const char* wert)
    {
        TbetragRec b;
        b.SetInternBetragPri(C(wert));
        b.SetInternBetragEuro(C(wert));
        return b;
    }
    // An asset acquired and put into service on the given day (before the register's start date
    // of 1 January 2023 it is taken over), 10,000 over 5 years at 20 %; `start` sets the start
    // values before the first years are computed.
    std::unique_ptr<TAfaManager> anlage(TDateTime tag, const std::function<void(TAfaManager&)>& start = {})
    {
        MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
        auto m = neuesAnlagegut(tag, tag);
        // The default is an empty std::function, and calling that would throw
        // std::bad_function_call.
        if (start)
            start(*m);
        TAfaAnlagegutKategMgr* k = m->GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
        TAnlagegutKateg& r = *k->AnlagegutKategorie();
        r.fAnschaffungswert_1 = r.fAnschaffungswert_2 = C("10000");
        // This amount comes from the category and not from uebernahmeWerte, yet it appears as the
        // opening abFbIGBetrag_Anfang of a taken-over asset.
        r.fFbIGBetrag_1 = r.fFbIGBetrag_2 = C("250");
        r.fGesamtNutzungsdauer = C("5");
        r.fAbschreibungsprozent = C("20");
        r.SAbschreibungsart_Nr(aaLinear);
        k->ErstanlageBewegungen();
        return m;
    }
    static void uebernahmeWerte(TAfaManager& m)
    {
        // All amounts differ, so a value that lands in the wrong field of the first year is
        // noticed.
        const TbetragRec bw = betrag("7000"), st = betrag("400"), stille = betrag("300"), gwg = betrag("50"), sub = betrag("120"),
                         invp = betrag("80"), bst = betrag("40");
        m.SBuchwertAnfang(&bw);
        m.RestnutzungsdauerAnfang = C("3.5");
        m.SSteuerbeguenstigung(&st);
        m.SBewResStilleAnfang(&stille);
        m.SBewResGWGAnfang(&gwg);
        m.SBewResSubAnfang(&sub);
        m.SBewResInvPAnfang(&invp);
        m.SBewResSteuerAnfang(&bst);
    }
    // Dereferences the first year record directly, so call it only after the years have been
    // computed.
    static TAnlagegutBeweg& erstes(TAfaManager& m) { return *haupt(m).GetErsteBewegung()->AnlagegutBewegung(); }
};

TEST_F(AfaStartwerte, ATakenOverAssetOpensItsFirstYearWithTheStartValuesThatAreSet)
{
    auto m = anlage(datum(2020, 7, 1), uebernahmeWerte);
    TAnlagegutBeweg& b = erstes(*m);
    const struct {
        TAfaBewegBetrag feld;
        const char* erwartet;
    } felder[] = {
        {abBuchwert_Anfang, "7000"},    {abSteuerbeg_Anfang, "400"}, {abFbIGBetrag_Anfang, "250"},      {abBewResStille_Anfang, "300"},
        {abBewResGwg_Anfang, "50"},     {abBewResSubv_Anfang, "120"}, {abBewResInvP_Anfang, "80"},      {abBewResSteuerbeg_Anfang, "40"},
    };
    // The euro part is compared as well, because a carry-over that filled only one part of the
    // amount would otherwise pass.
    for (const auto& f : felder) {
        EXPECT_EQ(wert(b, f.feld), C(f.erwartet)) << TAnlagegutBeweg::BetragName(f.feld);
        EXPECT_EQ(b.Betrag(f.feld)->InternBetragEuro(), C(f.erwartet)) << TAnlagegutBeweg::BetragName(f.feld);
    }
    EXPECT_EQ(Currency(b.fRestNutzungsdauer), C("3.5"));

    // Start values no longer set leave the first year's fields as they are; set ones replace them.
    const TbetragRec bw = betrag("8000");
    m->SBuchwertAnfang(&bw);
    // A null pointer means "not set", which differs from an amount of zero: the second computation
    // skips the field, so the 300 and 400 of the first run survive while 7,000 becomes 8,000.
    m->SBewResStilleAnfang(nullptr);
    m->SSteuerbeguenstigung(nullptr);
    EXPECT_EQ(m->BewResStilleAnfang(), nullptr);
    haupt(*m).ErstanlageBewegungen();
    EXPECT_EQ(wert(erstes(*m), abBuchwert_Anfang), C("8000"));
    EXPECT_EQ(wert(erstes(*m), abBewResStille_Anfang), C("300"));
    EXPECT_EQ(wert(erstes(*m), abSteuerbeg_Anfang), C("400"));
}

TEST_F(AfaStartwerte, AnAssetEnteredInTheRegisterIgnoresTheStartValues)
{
    // Put into service on the register's start date: acquisition value and full life.
    auto m = anlage(datum(2023, 1, 1), uebernahmeWerte);
    // The in-service day equals the start date, so this is the boundary case. The 10,000 count as
    // an addition of the year instead of an opening value, and the remaining life is the
    // category's 5 and not the 3.5 set as start value.
    TAnlagegutBeweg& b = erstes(*m);
    EXPECT_EQ(wert(b, abBuchwert_Anfang), Currency());
    EXPECT_EQ(wert(b, abBewResStille_Anfang), Currency());
    EXPECT_EQ(wert(b, abSteuerbeg_Anfang), Currency());
    EXPECT_EQ(wert(b, abAnlagewert_Zugang), C("10000"));
    EXPECT_EQ(Currency(b.fRestNutzungsdauer), C("5"));
}

TEST_F(AfaStartwerte, LoadingAStoredTakenOverAssetReadsItsStartValuesBack)
{
    // Only the ID leaves the block below. The writing manager is destroyed at its end, so what the
    // second manager reports must come from the stored rows.
    int32_t id = 0;
    {
        auto m = anlage(datum(2020, 7, 1), uebernahmeWerte);
        m->WriteToDB(true);
        id = m->Anlagegut()->fID;
    }
    ASSERT_NE(id, 0);
    TAnlagegut gespeichert;
    gespeichert.SetKeyID(id);
    gespeichert.GetPB()->Curr();
    TAfaManager m;
    m.SetAnlagegut(&gespeichert);
    ASSERT_NE(m.BuchwertAnfang(), nullptr);
    EXPECT_EQ(m.BuchwertAnfang()->InternBetragPri(), C("7000"));
    EXPECT_EQ(m.BuchwertAnfang()->InternBetragEuro(), C("7000"));
    EXPECT_EQ(m.RestnutzungsdauerAnfang, C("3.5"));
    // uebernahmeWerte sets neither the total life nor the percentage; both come from the category,
    // which anlage filled with 5 years and 20 %.
    EXPECT_EQ(m.GesamtnutzungsdauerAnfang, C("5"));
    EXPECT_EQ(m.AbschreibungsprozentAnfang, C("20"));
    // The openings may be entered here, so the relief is the one at the start.
    ASSERT_NE(m.Steuerbeguenstigung(), nullptr);
    EXPECT_EQ(m.Steuerbeguenstigung()->InternBetragPri(), C("400"));
    // The reserves are not read back.
    EXPECT_EQ(m.BewResStilleAnfang(), nullptr);
}

// The addition of 300 and the opening of 900 differ, so the result tells which field was read. A
// nonzero Abschr_Zuschr2 in either currency part switches from 300 to 900. The third case has 0 in
// the primary and 10 in the euro part, and would give 300 if only the primary part were tested.
TEST_F(AfaStartwerte, TheReliefReadBackIsTheFirstYearsAdditionUnlessSecondHalfWriteUpsMovedIt)
{
    const struct {
        const char* name;
        const char* zuschrPri;
        const char* zuschrEuro;
        const char* erwartet;
    } faelle[] = {
        {"ohne Zuschreibung", "0", "0", "300"},
        {"Zuschreibung im zweiten Halbjahr", "10", "10", "900"},
        {"Zuschreibung nur im Euro-Teil", "0", "10", "900"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = anlage(datum(2023, 3, 15));
        TAnlagegutBeweg& b = erstes(*m);
        const TbetragRec zugang = betrag("300"), anfang = betrag("900");
        TbetragRec zuschr;
        zuschr.SetInternBetragPri(C(f.zuschrPri));
        zuschr.SetInternBetragEuro(C(f.zuschrEuro));
        b.SSteuerbeg_Zugang1(&zugang);
        b.SSteuerbeg_Anfang(&anfang);
        b.SAbschr_Zuschr2(&zuschr);
        // Nothing is written after the fields were set, so the values read here are those of the
        // year record held in memory.
        m->ReadBuchwertAnfang();
        ASSERT_NE(m->Steuerbeguenstigung(), nullptr);
        EXPECT_EQ(m->Steuerbeguenstigung()->InternBetragPri(), C(f.erwartet));
        ASSERT_NE(m->BuchwertAnfang(), nullptr);
        // The book value is present with an amount of zero, not null: this asset is entered in the
        // register and has no opening.
        EXPECT_EQ(m->BuchwertAnfang()->InternBetragPri(), Currency());
        EXPECT_EQ(m->RestnutzungsdauerAnfang, C("5"));
    }
}

// The asset gets no category, so there is no first year record to read from. The values set before
// must then stay, neither cleared to null nor set to zero.
TEST_F(AfaStartwerte, WithoutAMainCategoryReadingChangesNothing)
{
    auto m = std::make_unique<TAfaManager>();
    TAnlagegut a;
    a.Init();
    m->SetAnlagegut(&a);
    const TbetragRec bw = betrag("7000");
    m->SBuchwertAnfang(&bw);
    m->RestnutzungsdauerAnfang = C("3.5");
    m->ReadBuchwertAnfang();
    ASSERT_NE(m->BuchwertAnfang(), nullptr);
    EXPECT_EQ(m->BuchwertAnfang()->InternBetragPri(), C("7000"));
    EXPECT_EQ(m->RestnutzungsdauerAnfang, C("3.5"));
}

// Two additions per case show that the amounts accumulate: 500 + 200 = 700. The second date is the
// first day of the first fiscal year, which no longer counts as taken over, so both additions are
// dropped and the field stays 0.
TEST_F(AfaStartwerte, HiddenReservesOfAnImportAddToTheStartOfATakenOverAssetOnly)
{
    const struct {
        const char* name;
        TDateTime tag;
        const char* erwartet;
    } faelle[] = {
        {"uebernommen", datum(2020, 7, 1), "700"},
        {"am ersten Tag des ersten Buchungsjahres", datum(2023, 1, 1), "0"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = anlage(f.tag);
        TAfaAnlagegutKategMgr& k = haupt(*m);
        m->AddStilleRueckAnfang(k.NeueStilleRuecklage(C("500")));
        m->AddStilleRueckAnfang(k.NeueStilleRuecklage(C("200")));
        EXPECT_EQ(wert(erstes(*m), abStille_Rueck_Anfang), C(f.erwartet));
        EXPECT_EQ(erstes(*m).Betrag(abStille_Rueck_Anfang)->InternBetragEuro(), C(f.erwartet));
    }
}

TEST_F(AfaStartwerte, AReserveOrSubsidyAddedThroughALaterLinkOfTheChainGoesToItsFirstLink)
{
    auto m = anlage(datum(2020, 7, 1));
    TBuchungsjahr jahr;
    jahr.SetKeyID(j2024);
    jahr.GetPB()->Curr();
    TSachkonto konto;
    konto.SetKeyID(sachkonto("0410"));
    konto.GetPB()->Curr();
    // Transferring in 2024 leaves the year 2023, and with it the opening fields, at the first
    // link.
    ASSERT_TRUE(m->Umbuchen(&jahr, &konto));
    TAfaManager* nachfolger = m->Nachfolger();
    ASSERT_NE(nachfolger, nullptr);
    TAfaAnlagegutKategMgr& k = haupt(*nachfolger);
    nachfolger->AddStilleRueckAnfang(k.NeueStilleRuecklage(C("300")));
    nachfolger->AddSubvetionAnfang(k.NeueSubvention(datum(2022, 5, 1), C("1000"), false));
    EXPECT_EQ(wert(erstes(*m), abStille_Rueck_Anfang), C("300"));
    EXPECT_EQ(wert(erstes(*m), abSubventionen_Anfang), C("1000"));
    EXPECT_EQ(wert(erstes(*nachfolger), abStille_Rueck_Anfang), Currency()) << "the successor's first year is the transfer's";
}

// 1,000 and 50 are dated before 1 January 2023 and add up to 1,050, while the 5,000 of March 2023
// fall into the first year and are left out. 31 December 2022 is the last day that counts. The 600
// created with true go to abSubventionenInvP_Anfang and stay out of the other sum.
TEST_F(AfaStartwerte, ASubsidyCountsInTheStartValuesOnlyWhenDatedBeforeTheFirstYear)
{
    auto m = anlage(datum(2020, 7, 1));
    TAfaAnlagegutKategMgr& k = haupt(*m);
    m->AddSubvetionAnfang(k.NeueSubvention(datum(2023, 3, 1), C("5000"), false));
    m->AddSubvetionAnfang(k.NeueSubvention(datum(2022, 5, 1), C("1000"), false));
    m->AddSubvetionAnfang(k.NeueSubvention(datum(2021, 2, 1), C("600"), true));
    m->AddSubvetionAnfang(k.NeueSubvention(datum(2022, 12, 31), C("50"), false));
    EXPECT_EQ(wert(erstes(*m), abSubventionen_Anfang), C("1050"));
    EXPECT_EQ(wert(erstes(*m), abSubventionenInvP_Anfang), C("600"));

    // An asset entered in the register takes none.
    auto neu = anlage(datum(2023, 1, 1));
    neu->AddSubvetionAnfang(haupt(*neu).NeueSubvention(datum(2022, 5, 1), C("1000"), false));
    EXPECT_EQ(wert(erstes(*neu), abSubventionen_Anfang), Currency());
}

} // namespace
