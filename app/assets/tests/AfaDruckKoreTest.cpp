// An asset printed for one cost centre: the cost line of that centre is chosen, lines that
// differ only in their share are merged, and the printed years hold the line's share of every
// stored amount, the last line of the split keeping the rounding remainder.

#include "app/assets/tests/AfaFixture.h"

#include "datamodel/records/DMandantKlKore.h"

#include <vector>

namespace {

// Each test starts with an asset and no cost lines, adds lines, selects a cost centre for printing
// and then reads the amounts back from the asset's years. The cost centres are stored once per
// test, and kst keeps their ids in the order K1, K2, K3, so a plain index names a centre
// throughout. The selection changes the amounts the manager holds, so lines and any special
// amounts have to be entered before it.
class AfaDruckKore : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // inserts would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        for (const char* c : {"K1", "K2", "K3"})
            kst.push_back(qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) {
                              r.SCode(QString::fromLatin1(c));
                          })->fID);
        neueAnlage();
    }
    // 10,000 in the book currency, 5,000 in the second one; 2,000 (1,000) a year, half of it in
    // each half-year.
    void neueAnlage()
    {
        // Assigning a new manager destroys the previous one, so pointers to its lines or years
        // must not be used afterwards. The callback replaces the second amount before the first
        // years are computed; otherwise both currencies would start from 10,000.
        anlage = neu({"10000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "5"},
                     [](TAnlagegutKateg& r) { r.fAnschaffungswert_2 = C("5000"); });
    }
    void zeile(int k, const char* wert, TAufteilung art = atProzent, int32_t kostenart = 0)
    {
        // The meaning of wert depends on art: "60" with atProzent is 60 percent, while "1" with
        // atFaktor is one part of the sum of all factors.
        TAfaKoreMgr* z = anlage->NeueKoreZeile(kst[size_t(k)], kostenart, 0, C(wert));
        z->KoreBew()->SAufteilungsart_Nr(art);
    }
    // The first year's addition and first half-year's depreciation, book and second part.
    std::vector<Currency> erstesJahr(TAfaManager& m)
    {
        TAnlagegutBeweg& b = jahr(m, 0);
        // The order is addition then depreciation, each in book currency before the second one;
        // the expected lists passed through werte() must keep it.
        return {b.Betrag(abAnlagewert_Zugang1)->InternBetragPri(), b.Betrag(abAnlagewert_Zugang1)->InternBetragEuro(),
                b.Betrag(abAbschr_Aktuell1_Alleine)->InternBetragPri(), b.Betrag(abAbschr_Aktuell1_Alleine)->InternBetragEuro()};
    }
    static std::vector<Currency> werte(std::initializer_list<const char*> w)
    {
        std::vector<Currency> v;
        for (const char* x : w)
            v.push_back(C(x));
        return v;
    }

    std::vector<int32_t> kst;
    std::unique_ptr<TAfaManager> anlage;
};

TEST_F(AfaDruckKore, TheYearsPrintedForACostCentreHoldItsShareAndTheLastLineTheRemainder)
{
    struct Fall {
        const char* name;
        std::vector<std::pair<const char*, TAufteilung>> zeilen; // one line per cost centre K1, K2, ...
        // An index into kst, not into zeilen: 2 with two lines means K3, which has no line.
        int gedruckt;                                            // the centre printed
        std::vector<Currency> soll;                              // first year: addition, depreciation
    };
    const Fall faelle[] = {
        {"percentages", {{"60", atProzent}, {"40", atProzent}}, 0, werte({"6000", "3000", "600", "300"})},
        {"the last line of percentages", {{"60", atProzent}, {"40", atProzent}}, 1, werte({"4000", "2000", "400", "200"})},
        {"a third each, rounded", {{"1", atFaktor}, {"1", atFaktor}, {"1", atFaktor}}, 0,
         werte({"3333.33", "1666.67", "333.33", "166.67"})},
        {"the last third keeps the remainder", {{"1", atFaktor}, {"1", atFaktor}, {"1", atFaktor}}, 2,
         werte({"3333.34", "1666.66", "333.34", "166.66"})},
        {"one line prints the asset whole", {{"100", atProzent}}, 0, werte({"10000", "5000", "1000", "500"})},
        {"a centre not in the split chooses nothing", {{"60", atProzent}, {"40", atProzent}}, 2,
         werte({"10000", "5000", "1000", "500"})},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Lines and split amounts stay with the manager, so reusing the asset would mix one case
        // into the next.
        neueAnlage();
        for (size_t i = 0; i < f.zeilen.size(); ++i)
            zeile(int(i), f.zeilen[i].first, f.zeilen[i].second);
        anlage->SetDruckKostenstelle(kst[size_t(f.gedruckt)], 0, 0, true);
        // Lines are given to the centres from K1 on without gaps, so a centre has a line exactly
        // when its index is below the number of lines.
        EXPECT_EQ(anlage->DruckAnlagegutKstMgr() != nullptr, f.gedruckt < int(f.zeilen.size()));
        EXPECT_EQ(erstesJahr(*anlage), f.soll);
    }
}

TEST_F(AfaDruckKore, WriteUpsStayWholeAndAYearIsSplitOnlyOnce)
{
    zeile(0, "25");
    zeile(1, "75");
    TAfaAnlagegutBewMgr* erstes = haupt(*anlage).LAnlagegutBewegung(0);
    TAnlagegutBeweg& b = *erstes->AnlagegutBewegung();
    // The amount is changed in a copy and stored with SetzeBetrag, before the split, so a split of
    // write-ups would show as 75 instead of 300.
    TbetragRec zuschr(*b.Betrag(abAbschr_Zuschr2));
    zuschr.SetInternBetragPri(C("300"));
    zuschr.SetInternBetragEuro(C("150"));
    b.SetzeBetrag(abAbschr_Zuschr2, &zuschr);
    anlage->SetDruckKostenstelle(kst[0], 0, 0, true);
    // A print that asks for the year once more gets the same share.
    erstes->KoreAufteilen();
    // 25 percent of 10,000 is 2,500; a second split of the same year would leave 625.
    EXPECT_EQ(erstesJahr(*anlage), werte({"2500", "1250", "250", "125"}));
    EXPECT_EQ(b.Betrag(abAbschr_Zuschr2)->InternBetragPri(), C("300"));
    EXPECT_EQ(b.Betrag(abAbschr_Zuschr2)->InternBetragEuro(), C("150"));
    // The later printed years are split as well.
    EXPECT_EQ(afaJahr(*anlage, 1), C("500"));
}

TEST_F(AfaDruckKore, LinesOfOneCentreAreMergedUnlessTheirCostTypesDiffer)
{
    const int32_t art1 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("A1")); })->fID;
    const int32_t art2 = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("A2")); })->fID;
    zeile(0, "30", atProzent, art1);
    zeile(1, "50", atProzent, art1);
    // K2's line stands between the two of K1, so merging must not depend on neighbouring lines: 30
    // + 20 gives the 50 percent checked below.
    zeile(0, "20", atProzent, art1);
    anlage->SetDruckKostenstelle(kst[0], 0, 0, true);
    ASSERT_NE(anlage->DruckAnlagegutKstMgr(), nullptr);
    EXPECT_EQ(Currency(anlage->DruckAnlagegutKstMgr()->KoreBew()->fWert), C("50"));
    EXPECT_EQ(erstesJahr(*anlage), werte({"5000", "2500", "500", "250"}));

    auto andere = neu({"1000", datum(2023, 1, 10), datum(2023, 1, 10), aaLinearAnlage, "5"});
    andere->NeueKoreZeile(kst[0], art1, 0, C("50"));
    andere->NeueKoreZeile(kst[0], art2, 0, C("50"));
    try {
        andere->SetDruckKostenstelle(kst[0], 0, 0, true);
        // Reached just when no exception came, which would otherwise let the test pass unnoticed.
        ADD_FAILURE() << "two cost types of one centre printed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Berechnung nicht möglich! ") + andere->Anlagegut()->IdText()
                                   + QStringLiteral(" enthält in der Koreaufteilung zwei Zeilen mit der selben "
                                                    "Kostenstelle/Kostenträger und Profitcenter!"));
    }
}

TEST_F(AfaDruckKore, AnAdditionalInvestmentIsSplitByTheLinesOfItsMainAsset)
{
    zeile(0, "60");
    zeile(1, "40");
    // The investment gets no cost lines of its own, and the centre is set on the main asset alone.
    // Its date lies before 30 June, so the 1,000 count as a first half-year addition, of which
    // K2's 40 percent are 400.
    TAfaZusatzinvestitionMgr* z = zusatz(*anlage, datum(2023, 2, 1), "1000");
    anlage->SetDruckKostenstelle(kst[1], 0, 0, true);
    ASSERT_NE(z->DruckAnlagegutKstMgr(), nullptr);
    // Compares pointers: both managers must refer to the same line object, not to equal copies.
    EXPECT_EQ(z->DruckAnlagegutKstMgr(), anlage->DruckAnlagegutKstMgr());
    EXPECT_EQ(jahr(*z, 0).Betrag(abAnlagewert_Zugang1)->InternBetragPri(), C("400"));
}

} // namespace
