// Additional investments of an asset: their numbers over the transfer chain, the useful life
// derived from the main asset, their validation against the main asset's dates, the total
// disposal they take over, and the sums of an asset with its additional investments.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaBuchen.h"
#include "app/assets/AfaUnterdaten.h"

#include "datamodel/records/DMandantKlSachkonto.h"

namespace {

class AfaZusatz : public AfaFixture {
protected:
    // Runs fn while a receiver on the Log broadcast class is alive and returns the texts it
    // caught. The receiver has to exist before fn is called, and it ends with the function, so
    // each call sees just the messages of its own fn.
    static QStringList meldungen(const std::function<void()>& fn)
    {
        TSammelBroadcastRecv r(TBroadcastKlasse::Log, 6);
        fn();
        return r.Texte();
    }
};

} // namespace

TEST_F(AfaZusatz, NumbersCountOverTheWholeChain)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    EXPECT_EQ(m->GetNextZusatzinvestitionNummer(), 1);
    m->GetZusatzinvestitionMgr(1, true);
    // Number 2 is left free on purpose: the next number is the highest one plus one, and a gap is
    // not filled.
    m->GetZusatzinvestitionMgr(3, true);
    TSachkonto sk;
    sk.SetKeyID(sachkonto("0410"));
    sk.GetPB()->Curr();
    TBuchungsjahr bj;
    bj.SetKeyID(j2024);
    bj.GetPB()->Curr();
    ASSERT_TRUE(m->Umbuchen(&bj, &sk));
    // After a successful transfer the asset consists of two linked managers: m keeps the earlier
    // years and its successor carries on from the booking year handed over.
    TAfaManager* b = m->Nachfolger();
    ASSERT_NE(b, nullptr);
    // 1 and 3 stay on the first link (they have no years to move), 2 is entered on the later one.
    b->GetZusatzinvestitionMgr(2, true);
    // Both links answer 4, the highest number 3 plus one. Counting on the successor alone, which
    // holds only number 2, would give 3 and hand out a number already in use on the first link.
    EXPECT_EQ(m->GetNextZusatzinvestitionNummer(), 4);
    EXPECT_EQ(b->GetNextZusatzinvestitionNummer(), 4);
    // With false as the second argument the call is a pure lookup: an unknown number gives null
    // and nothing is created.
    EXPECT_EQ(m->GetZusatzinvestitionMgr(7, false), nullptr);
}

TEST_F(AfaZusatz, TheUsefulLifeFollowsTheMainAsset)
{
    // Proposed life: the main asset's less the half-years between the two dates put into service.
    {
        auto m = neu({"10000", datum(2023, 1, 15), datum(2023, 1, 15), aaLinearAnlage, "10"});
        EXPECT_EQ(m->GetZusatzGesamtnutzungsdauerForInit(), Currency()) << "a main asset proposes nothing";
        TAfaZusatzinvestitionMgr* z = m->GetZusatzinvestitionMgr(1, true);
        z->Anlagegut()->SInbetriebnahmeDatum(datum(2025, 7, 15));
        // From January 2023 to July 2025 are five half-years, so 10 - 2.5 = 7.5 years remain.
        EXPECT_EQ(z->GetZusatzGesamtnutzungsdauerForInit(), C("7.5"));
        z->Anlagegut()->SInbetriebnahmeDatum(datum(2034, 1, 15));
        // Eleven years after the start of a ten-year life nothing is left; the proposal stops at
        // zero and does not turn negative.
        EXPECT_EQ(z->GetZusatzGesamtnutzungsdauerForInit(), Currency());
    }
    // One case: the main asset has a life of eight years with the given method and rate; nd and
    // prozentErwartet are what its investment should end up with.
    struct Fall {
        TAbschreibungsart art;
        const char* prozent;
        TDateTime zusatzStart;
        const char* nd;
        const char* prozentErwartet;
    };
    // Two years after the main asset, 8 - 2 = 6 years remain. The linear rate is derived anew from
    // them, 100 / 6 = 16.67, while the declining-balance rate of 20 is kept. Nine years after,
    // life and rate are both zero, so the rate must not be divided out of a zero life.
    const Fall faelle[] = {
        {aaLinearAnlage, "12.5", datum(2025, 2, 1), "6", "16.67"},
        {aaDegressiv, "20", datum(2025, 2, 1), "6", "20"},
        {aaLinearAnlage, "12.5", datum(2032, 2, 1), "0", "0"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nd);
        auto m = neu({"10000", datum(2023, 2, 1), datum(2023, 2, 1), f.art, "8", f.prozent});
        TAfaZusatzinvestitionMgr* z = m->GetZusatzinvestitionMgr(1, true);
        z->Anlagegut()->SInbetriebnahmeDatum(f.zusatzStart);
        // The investment's category is created before the update, because the derived life and
        // rate are written into it and read back from it below.
        TAfaAnlagegutKategMgr* k = z->GetAnlagegutKategMgr(MandantDivEinstellung->LAFA_Kategorie(), true);
        // The update is called on the main asset and reaches down to its investments; nothing is
        // called on the investment itself.
        m->UpdateZusatzGesamtnutzungsdauer(nullptr);
        EXPECT_EQ(Currency(k->AnlagegutKategorie()->fGesamtNutzungsdauer), C(f.nd));
        EXPECT_EQ(Currency(k->AnlagegutKategorie()->fAbschreibungsprozent), C(f.prozentErwartet));
    }
}

TEST_F(AfaZusatz, AnInvestmentBeforeTheMainAssetIsRefusedUnlessImported)
{
    for (bool import : {false, true}) {
        SCOPED_TRACE(import);
        auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        m->IstImport = import;
        TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2023, 5, 1), "1000");
        // The investment is entered with a valid date first and only its acquisition date is then
        // moved before the main asset's, so that this date alone triggers the message.
        z->Anlagegut()->SAnschaffungsdatum(datum(2023, 2, 1));
        bool ok = true;
        const QStringList texte = meldungen([&] { ok = m->AfaValidate(); });
        EXPECT_EQ(ok, import);
        // The message is logged in both runs; an import differs only in what happens afterwards.
        EXPECT_TRUE(texte.join(u'|').contains(QStringLiteral("muss nach Anschaffungsdatum des Hauptanlagegutes sein!")));
        // An import passes because the validation pulls the date up to the main asset's 15 March
        // 2023. Outside an import the validation fails and the date entered stays as it was.
        EXPECT_EQ(z->Anlagegut()->LAnschaffungsdatum(), import ? datum(2023, 3, 15) : datum(2023, 2, 1));
    }
}

TEST_F(AfaZusatz, AnInvestmentIsWrittenWithItsMainAssetAndLoadsBack)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2023, 5, 1), "1000");
    m->HauptKategNeuBerechnen(nullptr);
    ASSERT_TRUE(m->AfaValidate());
    // The main asset's account changed after the investment was entered: it follows.
    const int32_t k0410 = sachkonto("0410");
    // Account ID and account number are both set, since the record holds them side by side and the
    // inventory number checked below begins with the number.
    m->Anlagegut()->fSachkonto_ID = k0410;
    m->Anlagegut()->SSachkonto_Ktonr(QStringLiteral("0410"));
    m->WriteToDB(true);
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
    EXPECT_EQ(z->Anlagegut()->fSachkonto_ID, k0410);
    EXPECT_EQ(z->Anlagegut()->fHauptanlagegut_ID, m->Anlagegut()->fID);
    EXPECT_EQ(z->Anlagegut()->fCode, m->Anlagegut()->fCode);
    // The inventory number begins with the new account number, so writing has to renew it for the
    // investment too, not just the account ID.
    EXPECT_EQ(z->Anlagegut()->LInventarnummer().trimmed(), QStringLiteral("0410-0001-0001"));
    // A second manager given the stored main asset has to find the investment by itself; z plays
    // no part in the checks that follow.
    TAfaManager geladen;
    geladen.SetAnlagegut(m->Anlagegut());
    ASSERT_EQ(geladen.ZusatzinvestitionCount(), 1);
    EXPECT_TRUE(geladen.Zusatzinvestitionsliste()[0]->istZusatzinvestition());
    // Loading must not mark anything as changed, otherwise an asset that was merely opened would
    // count as edited.
    EXPECT_EQ(geladen.AfterLoadStateAll(), alUnchanged);
    // Deleting the asset takes its additional investment along.
    geladen.Delete();
    EXPECT_EQ(zeilen<TAnlagegut>(), 0);
    // The yearly movements of both records have to go as well, or they would be left without their
    // asset.
    EXPECT_EQ(zeilen<TAnlagegutBeweg>(), 0);
}

TEST_F(AfaZusatz, AMainAssetsTotalDisposalIsOneOfItsInvestmentsWithoutProceeds)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2023, 5, 1), "1000");
    TAfaTeilwertabgangMgr* t = haupt(*m).NeuerTeilwertabgang(datum(2024, 8, 1), Currency(), true);
    // The proceeds are set before the disposal is passed on and are not zero, so the zero found on
    // the investment shows that they were deliberately left out.
    t->Record()->fErloes_1 = C("3000");
    t->Record()->fErloes_2 = C("3000");
    UpdateSubData(*m, *t, false, -1);
    // The size is asserted because the next line takes the first element without a check.
    ASSERT_EQ(haupt(*z).TeilwertabgangListe().size(), 1u);
    const TTeilwertAbgang& r = *haupt(*z).TeilwertabgangListe()[0]->Record();
    EXPECT_TRUE(r.fTotalabgang);
    EXPECT_EQ(r.fCode, t->Record()->fCode);
    EXPECT_EQ(r.LDatum(), datum(2024, 8, 1));
    EXPECT_EQ(Currency(r.fErloes_1), Currency());
    // The investment leaves with its main asset.
    EXPECT_EQ(wert(*haupt(*z).GetLetzteBewegung()->AnlagegutBewegung(), abAnlagewert_Ende), Currency());
}

TEST_F(AfaZusatz, AYearsProceedsAndDisposalDateComeFromItsDisposalsAndAddUpInTheSums)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2023, 5, 1), "1000");
    // Enters a disposal of 100 with the same proceeds in both amount fields, so the totals in
    // either currency can be checked against one figure.
    const auto abgang = [](TAfaManager& a, TDateTime d, const char* erloes, bool total) {
        TAfaTeilwertabgangMgr* t = haupt(a).NeuerTeilwertabgang(d, C("100"), total);
        t->Record()->fErloes_1 = t->Record()->fErloes_2 = C(erloes);
    };
    abgang(*m, datum(2024, 3, 1), "500", false);
    abgang(*m, datum(2024, 9, 30), "1200", true);
    // Entered after the September disposal although it is earlier: the year's disposal date has to
    // be the latest date, not the last one entered.
    abgang(*m, datum(2024, 6, 30), "300", true);
    abgang(*m, datum(2025, 2, 1), "999", false);
    abgang(*z, datum(2024, 10, 31), "80", true);
    // Finds the movement whose booking year ends in the given calendar year. Entries without a
    // booking year are skipped, and null is returned when no year matches.
    const auto jahrBis = [](TAfaManager& a, int jahr) -> TAfaAnlagegutBewMgr* {
        for (const auto& j : haupt(a).AnlagegutBewListe())
            if (j->Buchungsjahr() && j->Buchungsjahr()->LBis_Datum().ToDate().year() == jahr)
                return j.get();
        return nullptr;
    };
    TAfaAnlagegutBewMgr* j2024_ = jahrBis(*m, 2024);
    ASSERT_NE(j2024_, nullptr);
    // 500 + 1,200 + 300 = 2,000. The partial disposal counts towards the proceeds like the total
    // ones, while the 999 belongs to 2025.
    EXPECT_EQ(j2024_->SummeErloese()->InternBetragPri(), C("2000")) << "the disposals inside the year";
    EXPECT_EQ(j2024_->SummeErloese()->InternBetragEuro(), C("2000"));
    EXPECT_EQ(j2024_->AbgangDatum(), datum(2024, 9, 30)) << "the later of the two total disposals";
    TAfaAnlagegutBewMgr* j2023_ = jahrBis(*m, 2023);
    ASSERT_NE(j2023_, nullptr);
    EXPECT_EQ(j2023_->SummeErloese()->InternBetragPri(), Currency());
    // A year without a disposal gives a default-constructed date.
    EXPECT_EQ(j2023_->AbgangDatum(), TDateTime());
    // The sums add the investment's proceeds and take the latest disposal date.
    TAfaSummenMgr* s = m->AfaSumme();
    ASSERT_NE(s, nullptr);
    TAfaAnlagegutBewMgr* summe = jahrBis(*s, 2024);
    ASSERT_NE(summe, nullptr);
    // 2,000 from the main asset plus 80 from the investment.
    EXPECT_EQ(summe->SummeErloese()->InternBetragPri(), C("2080"));
    EXPECT_EQ(summe->AbgangDatum(), datum(2024, 10, 31));
}

TEST_F(AfaZusatz, ALowValueItemWrittenOffAtOnceLeavesAtTheEndOfItsYearWithoutATotalDisposal)
{
    auto m = neu({"700", datum(2024, 3, 15), datum(2024, 3, 15), aaLinearAnlage, "1", "0", false, true});
    // This flag alone makes the item leave: no disposal is entered, so the date is taken from the
    // end of the booking year and the proceeds stay zero.
    haupt(*m).AnlagegutKategorie()->fGWGSofortAbgang = true;
    TAfaAnlagegutBewMgr* j = haupt(*m).GetErsteBewegung();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->AbgangDatum(), j->Buchungsjahr()->LBis_Datum());
    EXPECT_EQ(j->SummeErloese()->InternBetragPri(), Currency());
}

TEST_F(AfaZusatz, TheSumsAddTheInvestmentsToTheAsset)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    {
        // Without an investment the sums have to repeat the asset's own figures, which gives the
        // baseline for the second half of the test.
        TAfaSummenMgr* s = m->AfaSumme();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->Anlagegut()->LBezeichnung1().startsWith(QStringLiteral("Summe von: ")));
        ASSERT_EQ(s->AnlagegutKategCount(), 1);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(wert(*s->AnlagegutKateg(0)->LAnlagegutBewegung(i)->AnlagegutBewegung(), abAbschr_Aktuell), afaJahr(*m, i));
        }
        EXPECT_EQ(Currency(s->AnlagegutKateg(0)->AnlagegutKategorie()->fAnschaffungswert_1), C("10000"));
    }
    TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2024, 2, 1), "1000");
    m->HauptKategNeuBerechnen(nullptr);
    // The sums are fetched again after the investment has been added and the asset recalculated;
    // they now show 10,000 + 1,000.
    TAfaSummenMgr* s = m->AfaSumme();
    TAfaAnlagegutKategMgr& sk = *s->AnlagegutKateg(0);
    EXPECT_EQ(Currency(sk.AnlagegutKategorie()->fAnschaffungswert_1), C("11000"));
    for (int jahr : {2023, 2024, 2025}) {
        SCOPED_TRACE(jahr);
        TBuchungsjahr bj;
        bj.SetKeyID(jahr == 2023 ? j2023 : jahr == 2024 ? j2024 : j2025);
        bj.GetPB()->Curr();
        // Movements are matched by booking year, not by index: the investment starts in 2024, so
        // its first movement belongs to the asset's second year.
        TAfaAnlagegutBewMgr* a = haupt(*m).GetAnlagegutBewegungBj(&bj);
        TAfaAnlagegutBewMgr* b = haupt(*z).GetAnlagegutBewegungBj(&bj);
        TAfaAnlagegutBewMgr* x = sk.GetAnlagegutBewegungBj(&bj);
        // The investment's movement b may be null, as it has none before its first year; the asset
        // and the sums need one in each year.
        ASSERT_TRUE(a && x);
        const Currency zw = b ? wert(*b->AnlagegutBewegung(), abAbschr_Aktuell) : Currency();
        // 1,000 over five years from February 2024, a whole year each.
        EXPECT_EQ(zw, jahr == 2023 ? Currency() : C("200"));
        EXPECT_EQ(wert(*x->AnlagegutBewegung(), abAbschr_Aktuell), wert(*a->AnlagegutBewegung(), abAbschr_Aktuell) + zw);
    }
}

TEST_F(AfaZusatz, AnInvestmentAcquiredBeforeTheTransferCannotBeAddedToTheNewRecord)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TSachkonto sk;
    sk.SetKeyID(sachkonto("0410"));
    sk.GetPB()->Curr();
    TBuchungsjahr bj;
    bj.SetKeyID(j2024);
    bj.GetPB()->Curr();
    ASSERT_TRUE(m->Umbuchen(&bj, &sk));
    TAfaManager* b = m->Nachfolger();
    // Both investments are added to the record created by the transfer into 2024: the one from
    // September 2023 is refused, the one from March 2024 is accepted.
    for (const auto& [datum_, erlaubt] : {std::pair {datum(2023, 9, 1), false}, std::pair {datum(2024, 3, 1), true}}) {
        SCOPED_TRACE(datum_.ToDate().toString().toStdString());
        TAfaZusatzinvestitionMgr* z = zusatz(*b, datum_, "1000");
        if (erlaubt) {
            EXPECT_NO_THROW(z->AfaValidate());
        } else {
            try {
                z->AfaValidate();
                ADD_FAILURE() << "accepted";
            } catch (const Exception& e) {
                // Only the fixed part of the message is compared, as the text goes on after it.
                EXPECT_TRUE(e.Message().contains(QStringLiteral("liegt vor dem Umbuchungsdatum.\r\nZugang muss auf "))) << e.Message().toStdString();
            }
        }
        // The investment is removed after each round, so the refused one cannot affect the next.
        z->Delete();
    }
}

TEST_F(AfaZusatz, ThePrintedSumsCarryThePartialValueOfTheirFirstYear)
{
    const int32_t wertpapiere = sachkonto("0600"), sonstige = sachkonto("0700");
    // Stores an asset type on an account. The partial value depends on this type, so the three
    // accounts are set up before the first asset is created.
    const auto art = [](int32_t id, TAfAArt a) {
        TBaseSachkonto s;
        s.SetKeyID(id);
        s.GetPB()->Curr();
        s.SAfa_Art_Nr(a);
        s.GetPB()->Update();
    };
    art(anlagenKonto, aaNormal);
    art(wertpapiere, aaWertpapier);
    art(sonstige, aaGrundstueck);
    // An account of 0 keeps the one the fixture assigns. The low-value item is expected at 750 of
    // 1,000, the security at 9,500 of 10,000 and land at nothing; prozent15 is true only where the
    // floor decided the value.
    const struct {
        const char* name;
        Anlage anlage;
        int32_t konto;
        const char* teilwert;
        bool prozent15;
    } faelle[] = {
        // 10,000 over five years: 8,000 left at the end of 2023, above the floor of 1,500.
        {"book value above the floor", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, 0, "8000", false},
        // Written off in its first year: the floor of 15 % of the value counts.
        {"book value below the floor", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "1"}, 0, "1500", true},
        {"low-value item", {"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "1", "0", false, true}, 0, "750", false},
        {"security", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, wertpapiere, "9500", false},
        {"land", {"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"}, sonstige, "0", false},
    };
    TManyAfaManager lauf;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto m = neu(f.anlage);
        if (f.konto)
            m->Anlagegut()->fSachkonto_ID = f.konto;
        TAfaSummenMgr* s = m->AfaSumme();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Aktueller_Teilwert(), Currency()) << "no partial value outside a print";
        EXPECT_FALSE(s->Aktueller_Teilwert_15Prozent());
        // The partial value is worked out when it is asked for: the same sums object gave zero
        // just before and answers once a print run is registered here.
        glbManyAfaManager = &lauf;
        EXPECT_EQ(s->Aktueller_Teilwert(), C(f.teilwert));
        EXPECT_EQ(s->Aktueller_Teilwert_15Prozent(), f.prozent15);
        // The global is reset in each round: the next case first expects zero outside a print, and
        // the pointer must not outlive the local lauf.
        glbManyAfaManager = nullptr;
    }
}

// A main asset that left whole while its investment stays in the register is refused by the
// validation the asset dialog runs before it saves (the disposal dialog passes a total disposal
// on; one entered on the main asset alone must not leave the investment standing); once the
// investment leaves too, the asset validates and saves.
TEST_F(AfaZusatz, AnInvestmentLeftStandingByItsMainAssetsTotalDisposalIsRefused)
{
    auto m = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    TAfaZusatzinvestitionMgr* z = zusatz(*m, datum(2023, 5, 1), "1000");
    // Entered directly on the main asset's category, without UpdateSubData, which would carry the
    // disposal over to the investment.
    haupt(*m).NeuerTeilwertabgang(datum(2024, 8, 1), Currency(), true);
    m->HauptKategNeuBerechnen(nullptr);
    // These two assertions secure the starting point: after the recalculation the main asset ends
    // at zero while the investment still has a value.
    ASSERT_EQ(wert(*haupt(*m).GetLetzteBewegung()->AnlagegutBewegung(), abAnlagewert_Ende), Currency());
    ASSERT_NE(wert(*haupt(*z).GetLetzteBewegung()->AnlagegutBewegung(), abAnlagewert_Ende), Currency());
    // Stays empty if nothing is thrown, so a validation that lets the asset pass fails the
    // comparison below.
    QString meldung;
    try {
        m->AfaValidate();
    } catch (const Exception& e) {
        meldung = e.Message();
    }
    EXPECT_EQ(meldung, QStringLiteral("Aufgrund des Totalabgang vom Hauptanlagegut ") + m->Anlagegut()->IdText()
                           + QStringLiteral(" muss auch \r\ndie ") + z->Anlagegut()->IdText() + QStringLiteral(" total abgehen!"));

    haupt(*z).NeuerTeilwertabgang(datum(2024, 8, 1), Currency(), true);
    z->HauptKategNeuBerechnen(nullptr);
    EXPECT_TRUE(m->AfaValidate());
    m->WriteToDB(true);
    // Assets that have left stay stored: both rows are still there after saving.
    EXPECT_EQ(zeilen<TAnlagegut>(), 2);
}
