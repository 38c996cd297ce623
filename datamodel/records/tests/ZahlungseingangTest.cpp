// Bank-statement turnovers over a real client database: the document number as a number, the
// identification texts of turnovers and templates, the turnover group's code and the removal of
// a turnover's lines.

#include "datamodel/records/DMandantKlZahlungseingang.h"

#include "MandantFixture.h"

namespace {

class Zahlungseingang : public MandantFixture { };

TEST_F(Zahlungseingang, BelegnummerAsInteger)
{
    TZahlungseingang z;
    z.Init();
    z.SBelegnummer_asInteger(42);
    EXPECT_EQ(z.LBelegnummer(), QStringLiteral("00000042"));
    EXPECT_EQ(z.LBelegnummer_asInteger(), 42);
    z.SBelegnummer_asInteger(123456789);
    EXPECT_EQ(z.LBelegnummer(), QStringLiteral("123456789"));
    z.SBelegnummer(QStringLiteral("12A4"));
    EXPECT_EQ(z.LBelegnummer_asInteger(), 0);
}

TEST_F(Zahlungseingang, IdTexts)
{
    auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) {
        b.fCode = 1;
        b.SBezeichnung_1(QStringLiteral("Sparkasse"));
    });
    auto hb = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
        h.fCode = 1;
        h.fBank_ID = bank->fID;
    });
    TZahlungseingang vorlage;
    vorlage.Init();
    vorlage.fIstVorlage = true;
    vorlage.fHausbank_ID = hb->fID;
    vorlage.SDateiname(QStringLiteral("miete.sta"));
    vorlage.SBelegnummer_asInteger(17);
    EXPECT_EQ(vorlage.IdText(), QStringLiteral("Vorlage: Sparkasse, miete.sta, 17"));

    TZahlungseingang umsatz;
    umsatz.Init();
    umsatz.SBelegnummer_asInteger(5);
    EXPECT_EQ(umsatz.IdText(), QStringLiteral("Bankautomatikzeile: 00000005"));
}

TEST_F(Zahlungseingang, GroupCodeFollowsTheGroup)
{
    auto gruppe = qktest::MandantTestDb::Insert<TBaseZEGruppe>([](TBaseZEGruppe& g) { g.SCode(QStringLiteral("MIETE")); });
    TZahlungseingang z;
    z.Init();
    z.SZEGruppe(gruppe.get());
    EXPECT_EQ(int32_t(z.fZEGruppe_ID), int32_t(gruppe->fID));
    EXPECT_EQ(z.LZEGruppe_Code(), QStringLiteral("MIETE"));
    z.SZEGruppe(nullptr);
    EXPECT_EQ(int32_t(z.fZEGruppe_ID), 0);
    EXPECT_EQ(z.LZEGruppe_Code(), QString());
}

TEST_F(Zahlungseingang, RemovingATurnoverRemovesItsLinesAndSubLines)
{
    auto z = qktest::MandantTestDb::Insert<TZahlungseingang>([](TZahlungseingang& r) { r.SBelegnummer_asInteger(1); });
    auto zeile = qktest::MandantTestDb::Insert<TBaseZahlungseingangOP>([&](TBaseZahlungseingangOP& o) {
        o.fZahlungseingang_ID = z->fID;
        o.fSortierung = 2;
    });
    qktest::MandantTestDb::Insert<TBaseZahlungseingangOP>([&](TBaseZahlungseingangOP& o) {
        o.fZahlungseingang_ID = z->fID;
        o.fSortierung = 1;
        o.fZahlungseingangOP_ID = zeile->fID;
    });
    TBaseZahlungseingangOP* erste = z->LZahlungseingaengeOP_Sortierung_ID();
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(int32_t(erste->fSortierung), 1);
    z->GetPB()->Remove();
    ASSERT_EQ(z->GetPB()->status(), 0);
    TBaseZahlungseingangOP rest;
    rest.GetPB()->SetStatusFilter({9});
    rest.GetPB()->First();
    EXPECT_EQ(rest.GetPB()->status(), 9);
}

} // namespace
