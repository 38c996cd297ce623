// The day-difference scan of one account: an open item of 1 March whose posting came on 20 March
// leaves a difference of 100.00 from 1 to 19 March; the scan prints the year's end, the change on
// the 20th and the one on the 1st, each dated the first day of the difference before it. The
// movement comparison lists the posting whose open-item movement is dated otherwise and the
// item's movement without a posting.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/yearendtools/OPDiffTage.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/LiesID.h"

namespace {

class OPDiff : public OPAusgleichFixture { };

TEST_F(OPDiff, TheScanPrintsEveryChangeOfTheDifferenceWithItsFirstDay)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, Bew(C("100"), bvOhneZahlung, opBildung, zsGebucht, "R1", datum(2024, 3, 1)));
    belegBuchen(rechnungArt, "R1", datum(2024, 3, 20), j2024, {{kundeKto, erloes, "100"}});
    const auto w = [](const char* b) { return BetragString(C(b)) + QStringLiteral(" - ") + BetragString(C(b)); };
    std::vector<double> tage;
    const QStringList z = OPDiffTage::Tagesdifferenzen(QStringLiteral("20001"), datum(2024, 1, 1), datum(2024, 12, 31),
                                                       [&](TDateTime d) { tage.push_back(d.Value()); });
    EXPECT_EQ(z, (QStringList {QStringLiteral("20001"), QStringLiteral("31.12.2024: ") + w("0"), QStringLiteral("20.03.2024: ") + w("100"),
                               QStringLiteral("01.03.2024: ") + w("0")}));
    EXPECT_FALSE(tage.empty());
    EXPECT_EQ(OPDiffTage::DifferenzAm(QStringLiteral("20001"), datum(2024, 3, 19)), (std::pair {C("100"), C("100")}));
    EXPECT_EQ(OPDiffTage::DifferenzAm(QStringLiteral("20001"), datum(2024, 3, 20)), (std::pair {C("0"), C("0")}));
    EXPECT_EQ(OPListeDatum, TDateTime());
    // An account that does not exist: only the header line.
    EXPECT_EQ(OPDiffTage::Tagesdifferenzen(QStringLiteral("99999"), datum(2024, 1, 1), datum(2024, 12, 31)), QStringList {QStringLiteral("99999")});
}

TEST_F(OPDiff, TheComparisonListsMovementsThatDoNotMatchTheirOpenItems)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t passt = rechnungMitOP(kundeKto, "R1", "120", rechnung, datum(2024, 3, 1));
    ASSERT_NE(passt, 0);
    const int32_t ohne = op(kundeKto, "R2", datum(2024, 4, 1));
    TOPBewegung m;
    bewFuellen(m, ohne, Bew(C("50"), bvOhneZahlung, opBildung, zsGebucht, "R2", datum(2024, 4, 1)));
    m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
    gebucht([&] { m.GetPB()->Insert(); });
    const auto andere = belegBuchen(rechnungArt, "R3", datum(2024, 5, 2), j2024, {{kundeKto, erloes, "70"}});
    QStringList ohneKB;
    const std::vector<int32_t> liste = OPDiffTage::Bewegungsvergleich(QStringLiteral("20001"), datum(2024, 1, 1), datum(2024, 12, 31), ohneKB);
    EXPECT_EQ(liste, std::vector<int32_t> {andere[0].first}) << "the posting without open-item movement has a rest";
    EXPECT_EQ(ohneKB.size(), 1);
    QStringList leer;
    EXPECT_TRUE(OPDiffTage::Bewegungsvergleich(QStringLiteral("99999"), datum(2024, 1, 1), datum(2024, 12, 31), leer).empty());
}

} // namespace
