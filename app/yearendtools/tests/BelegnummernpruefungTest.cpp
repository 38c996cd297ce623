// The document-number check over posted vouchers: runs and duplicates per document type, the
// digit shares of the Benford variant against log10(1 + 1/d), and the automatic settlement
// postings that are left out.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/yearendtools/Belegnummernpruefung.h"

#include "datamodel/records/LiesID.h"

#include <cmath>

namespace {

class Belegnummern : public OPAusgleichFixture {
protected:
    void buchen(int32_t art, const char* nr, const char* betrag) { belegBuchen(art, nr, datum(2024, 5, 2), j2024, {{bank, erloes, betrag}}); }
    std::unique_ptr<TBelegnummernpruefungMgr> lauf(bool benford)
    {
        auto m = std::make_unique<TBelegnummernpruefungMgr>();
        m->SetBuchungsjahr(j2024);
        m->SetMitBenford(benford);
        EXPECT_TRUE(m->Start());
        return m;
    }
};

using Liste = TBelegnummerprfBelegart::TListe;

TEST_F(Belegnummern, RunsShowTheGapsAndNumbersUsedMoreThanOnceAreListedOnce)
{
    for (const char* nr : {"1", "2", "4", "7", "7", "7"})
        buchen(rechnungArt, nr, "10");
    buchen(zahlungArt, "Z9", "10");
    const auto m = lauf(false);
    EXPECT_EQ(m->GetSumme(), 7);
    TBelegnummerprfBelegart* ar = m->SearchItemByBelegartID(rechnungArt);
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->GetSumme(), 6);
    EXPECT_EQ(ar->GetKompaktList(), (Liste {{QStringLiteral("1 - 2"), 2}, {QStringLiteral("4"), 1}, {QStringLiteral("7"), 3}}));
    EXPECT_EQ(ar->GetDupList(), (Liste {{QStringLiteral("7"), 3}}));
    EXPECT_EQ(ar->GetDupSumme(), 3);
    ASSERT_NE(m->SearchItemByBelegartID(zahlungArt), nullptr);
    EXPECT_EQ(m->SearchItemByBelegartID(zahlungArt)->GetKompaktList(), (Liste {{QStringLiteral("Z9"), 1}}));
    // Without the Benford variant no amount is read: every share stays 0.
    for (int d = 1; d <= 9; ++d)
        EXPECT_EQ(ar->GetBenford(d), 0.0);
    EXPECT_THROW(ar->GetBenford(0), ERangeError);
    EXPECT_THROW(ar->GetLetzte(10), ERangeError);
}

TEST_F(Belegnummern, TheDigitsOfTheAmountsAndBenfordsShares)
{
    // 0.50: first digit 5, last 0; -120.00: first 1, last 0; 37.00: 3 and 7; 0.00 no first digit.
    buchen(rechnungArt, "1", "0.50");
    buchen(rechnungArt, "2", "-120");
    buchen(rechnungArt, "3", "37");
    const auto ids = belegBuchen(rechnungArt, "4", datum(2024, 5, 3), j2024, {{bank, erloes, "55"}});
    // An automatic settlement posting is neither counted nor listed.
    gebucht([&] {
        TBaseKontoBewegung kb;
        ASSERT_TRUE(LiesID(kb, ids[0].first));
        TBaseJournalZeile z;
        ASSERT_TRUE(LiesID(z, kb.fJouZeile_ID));
        z.SBuchungstext(QStringLiteral("autom. Buchung für OP-Ausgleich"));
        z.GetPB()->Update();
    });
    const auto m = lauf(true);
    TBelegnummerprfBelegart* ar = m->SearchItemByBelegartID(rechnungArt);
    ASSERT_NE(ar, nullptr);
    EXPECT_EQ(ar->GetSumme(), 3);
    EXPECT_EQ(ar->GetKompaktList(), (Liste {{QStringLiteral("1 - 3"), 3}}));
    const double drittel = 1.0 / 3.0;
    EXPECT_DOUBLE_EQ(ar->GetBenford(5), drittel);
    EXPECT_DOUBLE_EQ(ar->GetBenford(1), drittel);
    EXPECT_DOUBLE_EQ(ar->GetBenford(3), drittel);
    EXPECT_DOUBLE_EQ(ar->GetLetzte(0), 2 * drittel);
    EXPECT_DOUBLE_EQ(ar->GetLetzte(7), drittel);
    EXPECT_EQ(Belegnummernpruefung::ErsteZiffer(Currency()), 0);
    // Benford's expected shares, rounded as the chart shows them.
    const double erwartet[] = {30.1, 17.6, 12.5, 9.7, 7.9, 6.7, 5.8, 5.1, 4.6};
    double summe = 0;
    for (int d = 1; d <= 9; ++d) {
        EXPECT_DOUBLE_EQ(std::round(Belegnummernpruefung::BenfordAnteil(d) * 1000) / 10, erwartet[d - 1]) << d;
        summe += Belegnummernpruefung::BenfordAnteil(d);
    }
    EXPECT_NEAR(summe, 1.0, 1e-12);
}

} // namespace
