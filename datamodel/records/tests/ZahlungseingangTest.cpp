// Bank-statement turnovers over a real client database: the document number as a number, the
// identification texts of turnovers and templates, the turnover group's code and the removal of
// a turnover's lines.

#include "datamodel/records/DMandantKlZahlungseingang.h"

#include "MandantFixture.h"
#include "SchillingMandant.h"

namespace {

class Zahlungseingang : public MandantFixture { };

TEST_F(Zahlungseingang, BelegnummerAsInteger)
{
    TZahlungseingang z;
    z.Init();
    // The number is stored as text, filled with zeros to eight digits. A longer one such as
    // 123456789 is kept whole, not cut.
    z.SBelegnummer_asInteger(42);
    EXPECT_EQ(z.LBelegnummer(), QStringLiteral("00000042"));
    EXPECT_EQ(z.LBelegnummer_asInteger(), 42);
    z.SBelegnummer_asInteger(123456789);
    EXPECT_EQ(z.LBelegnummer(), QStringLiteral("123456789"));
    // Text that is not a number throughout reads as 0; the leading 12 is not used.
    z.SBelegnummer(QStringLiteral("12A4"));
    EXPECT_EQ(z.LBelegnummer_asInteger(), 0);
}

TEST_F(Zahlungseingang, IdTexts)
{
    auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) {
        b.fCode = 1;
        b.SBezeichnung_1(QStringLiteral("Sparkasse"));
    });
    // The template's text names the bank, which is reached from fHausbank_ID to the house bank and
    // from its fBank_ID to the bank, so both records must be stored.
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
    // fIstVorlage selects this form. It shows the document number without its leading zeros, 17,
    // while the plain turnover below keeps the padded 00000005.
    EXPECT_EQ(vorlage.IdText(), QStringLiteral("Vorlage: Sparkasse, miete.sta, 17"));

    TZahlungseingang umsatz;
    umsatz.Init();
    umsatz.SBelegnummer_asInteger(5);
    EXPECT_EQ(umsatz.IdText(), QStringLiteral("Bankautomatikzeile: 00000005"));
}

TEST_F(Zahlungseingang, GroupCodeFollowsTheGroup)
{
    // The group is stored because the turnover keeps just its id; the code is read through that
    // reference.
    auto gruppe = qktest::MandantTestDb::Insert<TBaseZEGruppe>([](TBaseZEGruppe& g) { g.SCode(QStringLiteral("MIETE")); });
    TZahlungseingang z;
    z.Init();
    z.SZEGruppe(gruppe.get());
    EXPECT_EQ(int32_t(z.fZEGruppe_ID), int32_t(gruppe->fID));
    EXPECT_EQ(z.LZEGruppe_Code(), QStringLiteral("MIETE"));
    // A null group is allowed: the id goes back to 0 and the code reads as an empty string.
    z.SZEGruppe(nullptr);
    EXPECT_EQ(int32_t(z.fZEGruppe_ID), 0);
    EXPECT_EQ(z.LZEGruppe_Code(), QString());
}

TEST_F(Zahlungseingang, RemovingATurnoverRemovesItsLinesAndSubLines)
{
    auto z = qktest::MandantTestDb::Insert<TZahlungseingang>([](TZahlungseingang& r) { r.SBelegnummer_asInteger(1); });
    // The main line gets sort number 2 and its sub-line, stored later, gets 1. The relation must
    // therefore return the sub-line first, which it would not do in insertion order.
    auto zeile = qktest::MandantTestDb::Insert<TBaseZahlungseingangOP>([&](TBaseZahlungseingangOP& o) {
        o.fZahlungseingang_ID = z->fID;
        o.fSortierung = 2;
    });
    qktest::MandantTestDb::Insert<TBaseZahlungseingangOP>([&](TBaseZahlungseingangOP& o) {
        o.fZahlungseingang_ID = z->fID;
        o.fSortierung = 1;
        // This reference makes the record a sub-line of zeile; it also carries the turnover's id
        // itself.
        o.fZahlungseingangOP_ID = zeile->fID;
    });
    TBaseZahlungseingangOP* erste = z->LZahlungseingaengeOP_Sortierung_ID();
    ASSERT_NE(erste, nullptr);
    EXPECT_EQ(int32_t(erste->fSortierung), 1);
    z->GetPB()->Remove();
    ASSERT_EQ(z->GetPB()->status(), 0);
    TBaseZahlungseingangOP rest;
    // Lets status 9 pass as an expected result, the one First() gives when there is no record to
    // read. The search is not limited to this turnover, so the test relies on no other lines being
    // in the table.
    rest.GetPB()->SetStatusFilter({9});
    rest.GetPB()->First();
    EXPECT_EQ(rest.GetPB()->status(), 9);
}

// The lines of a turnover across the euro changeover, with a schilling client whose secondary
// currency is the euro.
class ZahlungseingangOPWaehrung : public MandantFixture, protected SchillingMandant {
protected:
    void SetUp() override { waehrungenAnlegen(); }
    // The currencies go first and the fixture last; the base version does not run by itself once
    // it is overridden.
    void TearDown() override
    {
        waehrungenAbbauen();
        MandantFixture::TearDown();
    }
};

TEST_F(ZahlungseingangOPWaehrung, AmountViewsOfAllThreeGroupsFollowTheChangeover)
{
    for (const UmstellungsFall& f : umstellungsFaelle()) {
        SCOPED_TRACE(f.name);
        umgestellt(f.mandantUmgestellt);
        TZahlungseingangOP z;
        z.Init();
        // Read through the case's pointer, so the id is the one valid during this run.
        z.fWaehrung_1_ID = *f.waehrung;
        z.SWaehrung_Auto_Nr(f.modus);
        // Per group: book, euro and own-currency part.
        z.fBetrag = Currency(1);
        z.fBetrag_Euro = Currency(2);
        z.fBetrag_Fremd = Currency(3);
        z.fSkonto = Currency(11);
        z.fSkonto_Euro = Currency(12);
        z.fSkonto_Fremd = Currency(13);
        z.fOP_OrigOffen = Currency(21);
        z.fOP_OrigOffen_Euro = Currency(22);
        z.fOP_OrigOffen_Fremd = Currency(23);
        EXPECT_EQ(z.LWaehrung_Auto_Umstellung(), f.umstellung);
        EXPECT_EQ(id(z.LWaehrung()), *f.primaer);
        EXPECT_EQ(id(z.LWaehrung_Alternativ()), *f.alternativ);
        EXPECT_EQ(id(z.LWaehrung_Inland()), f.mandantUmgestellt ? eur : ats);
        EXPECT_EQ(id(z.LWaehrung_Inland_Alternativ()), f.mandantUmgestellt ? ats : eur);
        // LWaehrung_1 returns the stored currency in every case, whereas LWaehrung above follows
        // the changeover.
        EXPECT_EQ(id(z.LWaehrung_1()), *f.waehrung);
        // Pointers to member functions let one set of checks serve all three groups. basis is the
        // group's offset in the amounts set above: with umstellung true, the primary discount is
        // 10 + 2 = 12, its euro field.
        const struct {
            Currency (TZahlungseingangOP::*primaer)();
            Currency (TZahlungseingangOP::*alternativ)();
            Currency (TZahlungseingangOP::*inland)();
            Currency (TZahlungseingangOP::*inlandAlternativ)();
            int basis;
        } gruppen[] = {
            {&TZahlungseingangOP::LBetrag_Primaer, &TZahlungseingangOP::LBetrag_Alternativ, &TZahlungseingangOP::LBetrag_Inland,
             &TZahlungseingangOP::LBetrag_Inland_Alternativ, 0},
            {&TZahlungseingangOP::LSkonto_Primaer, &TZahlungseingangOP::LSkonto_Alternativ, &TZahlungseingangOP::LSkonto_Inland,
             &TZahlungseingangOP::LSkonto_Inland_Alternativ, 10},
            {&TZahlungseingangOP::LOP_OrigOffen_Primaer, &TZahlungseingangOP::LOP_OrigOffen_Alternativ,
             &TZahlungseingangOP::LOP_OrigOffen_Inland, &TZahlungseingangOP::LOP_OrigOffen_Inland_Alternativ, 20},
        };
        for (const auto& g : gruppen) {
            // Primaer and Alternativ depend on the line's own changeover, the two Inland views on
            // the client's. Mixing up the flags would fail in the cases where they differ.
            EXPECT_EQ((z.*g.primaer)(), Currency(g.basis + (f.umstellung ? 2 : 3)));
            EXPECT_EQ((z.*g.alternativ)(), Currency(g.basis + (f.umstellung ? 3 : 2)));
            EXPECT_EQ((z.*g.inland)(), Currency(g.basis + (f.mandantUmgestellt ? 2 : 1)));
            EXPECT_EQ((z.*g.inlandAlternativ)(), Currency(g.basis + (f.mandantUmgestellt ? 1 : 2)));
        }
    }
}

TEST_F(ZahlungseingangOPWaehrung, ANonEuCurrencyNeverChangesOver)
{
    TZahlungseingangOP z;
    z.Init();
    // Set before the currency, because SWaehrung may reset it: schilling leaves aeJetzt alone, the
    // dollar turns it into aeNicht.
    z.SWaehrung_Auto_Nr(aeJetzt);
    z.SWaehrung(WehForBetragRec(ats));
    EXPECT_EQ(z.LWaehrung_Auto_Nr(), aeJetzt);
    // The unary plus turns the field into a plain number for the comparison.
    EXPECT_EQ(+z.fWaehrung_1_ID, ats);
    z.SWaehrung(WehForBetragRec(usd));
    EXPECT_EQ(z.LWaehrung_Auto_Nr(), aeNicht);
    EXPECT_EQ(+z.fWaehrung_1_ID, usd);
    // Null clears the reference to 0, and the lookup of the stored currency then returns null.
    z.SWaehrung(nullptr);
    EXPECT_EQ(+z.fWaehrung_1_ID, 0);
    EXPECT_EQ(z.LWaehrung_1(), nullptr);
}

TEST_F(ZahlungseingangOPWaehrung, WritingAGroupTouchesOnlyItsThreeFields)
{
    TZahlungseingangOP z;
    z.Init();
    z.fWaehrung_1_ID = ats;
    z.SWaehrung_Auto_Nr(aeNicht);
    // Marks in the other two groups, which the discount write must leave as they are;
    // fBetrag_Euro, never set, must stay zero.
    z.fBetrag = Currency(7);
    z.fOP_OrigOffen_Euro = Currency(8);
    double kurs = 0;
    // SchreibeSkonto takes a pointer to currency data, not to a currency record, so the data is
    // held in a local that lives through the call.
    const TWaehrungDaten euro = WehForBetragRec(eur)->Daten();
    z.SchreibeSkonto(&euro, nullptr, Currency(100), Currency(), kurs, true);
    EXPECT_EQ(Currency(z.fSkonto_Euro), Currency(100));
    // Euro into schilling at the fixed rate.
    EXPECT_EQ(Currency(z.fSkonto_Fremd), Currency::FromString(QStringLiteral("1376.03")));
    // The book amount equals the own-currency amount because the line's currency is the schilling
    // as well.
    EXPECT_EQ(Currency(z.fSkonto), Currency::FromString(QStringLiteral("1376.03")));
    EXPECT_EQ(Currency(z.fBetrag), Currency(7));
    EXPECT_EQ(Currency(z.fOP_OrigOffen_Euro), Currency(8));
    EXPECT_EQ(Currency(z.fBetrag_Euro), Currency());
}

} // namespace
