// The partial values per GL account of a fiscal year against figures computed by hand, and the
// partial-value list printed to PDF.

#include "app/assets/tests/AfaFixture.h"

#include "app/assets/AfaTeilwert.h"
#include "app/assets/forms/AfaDruck.h"
#include "app/assets/forms/tests/AfaPdf.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

class AfaTeilwert : public AfaFixture {
protected:
    void SetUp() override
    {
        AfaFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The register starts with the previous year: the year before that is carried in by the
        // asset account.
        MandantDivEinstellung->SAFA_StartDatum(datum(2023, 1, 1));
        kontoSetzen(anlagenKonto, aaNormal, "200");
        wertpapierKonto = sachkonto("0500");
        kontoSetzen(wertpapierKonto, aaWertpapier, "0");
    }

    static void kontoSetzen(int32_t id, TAfAArt art, const char* teilwertVJ1)
    {
        TBaseSachkonto s;
        s.SetKeyID(id);
        s.GetPB()->Curr();
        s.SAfa_Art_Nr(art);
        s.fAfa_Teilwert_VJ1_1 = C(teilwertVJ1);
        s.fAfa_Teilwert_VJ1_2 = C(teilwertVJ1);
        s.GetPB()->Update();
    }

    // An asset entered and written as the asset's window does; on another account when given.
    void anlage(const Anlage& d, int32_t konto = 0, const char* ktonr = nullptr)
    {
        auto m = neu(d, [](TAnlagegutKateg&) { });
        if (konto) {
            m->Anlagegut()->fSachkonto_ID = konto;
            m->Anlagegut()->SSachkonto_Ktonr(QString::fromLatin1(ktonr));
        }
        m->WriteToDB(true);
    }

    // Four assets on the asset account and a security: an ordinary asset above its floor, one
    // below it, low-value items of this and of the previous year.
    void register_()
    {
        anlage({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
        anlage({"1000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearProzent, "0", "45"});
        anlage({"333.33", datum(2023, 2, 10), datum(2023, 2, 10), aaLinearAnlage, "1", "0", false, true});
        anlage({"800", datum(2024, 2, 10), datum(2024, 2, 10), aaLinearAnlage, "1", "0", false, true});
        anlage({"1000", datum(2023, 5, 2), datum(2023, 5, 2), aaLinearAnlage, "0"}, wertpapierKonto, "0500");
    }

    int32_t wertpapierKonto = 0;
};

TEST_F(AfaTeilwert, TheSumsPerAccountAgreeWithTheHandComputedPartialValues)
{
    register_();
    TAfaTeilwertMgr t;
    t.Start();
    TAfaTeilwertSachkontosummeListe& l = t.TeilwertListe();
    ASSERT_EQ(l.Count(), 2);
    const TAfaTeilwertSachkontosumme& a = *l.GetItem(0);
    EXPECT_EQ(a.Sachkonto().LKtonr().trimmed(), QStringLiteral("0400"));
    // Book values at the end of 2024: 6,000 (above 15 % of 10,000) and 100 (below 15 % of 1,000).
    EXPECT_EQ(a.BuchwertNormal, C("6100"));
    EXPECT_EQ(a.TeilwertNormal, C("6150"));
    EXPECT_EQ(a.TeilwertBasisGWGAktuell, C("800"));
    EXPECT_EQ(a.TeilwertBasisGWGAktuell_75, C("600"));
    EXPECT_EQ(a.TeilwertBasisGWGVJ1, C("333.33"));
    EXPECT_EQ(a.TeilwertBasisGWGVJ1_50, C("166.67"));
    // The base the account carries from before the register counts with its share as well.
    EXPECT_EQ(a.TeilwertBasisGWGVJ2, C("200"));
    EXPECT_EQ(a.TeilwertBasisGWGVJ2_25, C("50"));
    const TAfaTeilwertSachkontosumme& w = *l.GetItem(1);
    EXPECT_EQ(w.Sachkonto().LKtonr().trimmed(), QStringLiteral("0500"));
    EXPECT_EQ(w.TeilwertBasisWertpapier, C("1000"));
    EXPECT_EQ(w.TeilwertWertpapier_95, C("950"));
    EXPECT_EQ(w.BuchwertNormal, Currency()) << "a security is no ordinary asset";
}

TEST_F(AfaTeilwert, AnAccountWithoutValuesOfTheYearsGivesNoLine)
{
    // Only low-value items of 2025: nothing in 2024 or the two years before.
    kontoSetzen(anlagenKonto, aaNormal, "0");
    anlage({"800", datum(2025, 2, 10), datum(2025, 2, 10), aaLinearAnlage, "1", "0", false, true});
    TAfaTeilwertMgr t;
    t.Start();
    EXPECT_EQ(t.TeilwertListe().Count(), 0);
}

TEST_F(AfaTeilwert, SharesAreRoundedToTheCentHalfAwayFromZero)
{
    const struct {
        const char* x;
        int prozent;
        const char* r;
    } faelle[] = {{"333.33", 50, "166.67"}, {"-333.33", 50, "-166.67"}, {"0.02", 25, "0.01"}, {"99.99", 75, "74.99"}, {"1000", 95, "950"}};
    for (const auto& f : faelle)
        EXPECT_EQ(AfaAnteil(C(f.x), f.prozent, 100), C(f.r)) << f.x << " x " << f.prozent << " %";
}

TEST_F(AfaTeilwert, ThePartialValueListPrintsToPdf)
{
    register_();
    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("teilwert.pdf"));
    TDruckInfo di;
    AfaPdfDruck(di, pdf);
    ASSERT_TRUE(AfaDruck::TeilwertlisteDrucken(di));
    ASSERT_TRUE(QFile::exists(pdf));
    const QString s = AfaPdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("Teilwertberechnung je Sachkonto"))) << s.toStdString();
    // The print follows the user's regional settings: either separator, thousands grouped or not.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("0400.* 800[.,]00 +600[.,]00 +333[.,]33 +166[.,]67 +200[.,]00 +50[.,]00 "
                                                             "+6[.,]?100[.,]00 +6[.,]?150[.,]00"))))
        << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("0500.* 1[.,]?000[.,]00 +950[.,]00")))) << s.toStdString();
}

} // namespace
