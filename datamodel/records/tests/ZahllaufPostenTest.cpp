// Payment runs over real open items: the invoice and open sums of a line, the dunning amount in
// home currency of an item in a foreign currency, the instalments open at the run date and the
// names by which formulas reach a line and a detail.

#include "RatenKonfFixture.h"
#include "RelationenHelfer.h"

#include "datamodel/records/DMandantKlZahllauf.h"

namespace {

// Tests that run on stored open items. The fixture supplies the customer account and the item
// ophID with its instalment plan; zeile() creates a run with one line, detail() ties an item to
// that line, and toleranz() sets the days of grace on the customer's dunning kind.
class ZahllaufPostenTest : public RatenKonfFixture {
protected:
    // Four monthly instalments of 250 from 1 April 2024.
    void planEinrichten(TRatenkonfigurationOP& p) override { vierMonatsraten(p); }
    void SetUp() override
    {
        RatenKonfFixture::SetUp();
        // Four times 250 makes the 1000 expected once the last instalment has fallen due.
        for (int i = 1; i <= 4; ++i)
            rate(i, false, Currency(250));
    }

    // Each call inserts a run of its own with a single line and returns the line; the run is
    // reached again only through its ID.
    std::unique_ptr<TZahlungsverkehrZeile> zeile(TZVModus modus, TDateTime laufDatum)
    {
        auto z = qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& r) {
            r.SBezeichnung(QStringLiteral("Lauf"));
            r.SDatum(laufDatum);
            r.SZahlungsverkehrModus_Nr(modus);
        });
        // Noted before the line is inserted, because the line number is the size of this list: the
        // first line gets 1, not 0.
        laeufe.push_back(z->fID);
        return qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
            l.fZahlungsverkehr_ID = z->fID;
            l.fKonto_ID = kundeKto;
            l.fWaehrung_ID = eur;
            l.fZeilennummer = int32_t(laeufe.size());
        });
    }
    // Reads the item by its ID and hands it to the new detail while the local header is still
    // alive.
    static std::unique_ptr<TZahlungsZeileDetail> detail(TZahlungsverkehrZeile& l, int32_t opID)
    {
        TOPHeader o;
        // EXPECT, not ASSERT: an ASSERT returns without a value and so needs a void function.
        // After a failed read the insert still runs.
        EXPECT_TRUE(lies(o, opID));
        return qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = l.fID;
            d.SOP_Header(&o);
        });
    }
    void toleranz(int16_t tage)
    {
        // 0 means that no dunning kind exists yet. The first call creates one and enters it at the
        // customer; later calls change only its tolerance.
        if (mahnart == 0) {
            mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) {
                m.fCode = 1;
                m.fFuer_Kunde = true;
            })->fID;
            TBaseKunde k;
            kundeVon(kundeKto, k);
            k.fMahnart_ID = mahnart;
            k.GetPB()->Update();
        }
        TBaseMahnart m;
        // The stored kind is read first, so that Update starts from its present fields and not
        // from an empty record.
        m.SetKeyID(mahnart);
        m.GetPB()->Curr();
        m.fToleranz_Vor_Netto = tage;
        m.GetPB()->Update();
    }

    std::vector<int32_t> laeufe;
    // ID of the dunning kind shared by the calls of toleranz(), 0 until the first one.
    int32_t mahnart = 0;
};

TEST_F(ZahllaufPostenTest, ALineNamesTheInvoiceAndOpenSumsOfTheItemsItCollects)
{
    // A booked part payment lowers the open sum but not the invoice sum: 1000 + 50 = 1050
    // invoiced, 1000 - 300 + 50 = 750 open.
    bew(ophID, {C("-300"), bvZahlung, opAusgleich, zsGebucht, "Z1"});
    const int32_t zweiter = op(kundeKto, "R2", datum(2024, 3, 1));
    bew(zweiter, Bew(C("50")));
    auto l = zeile(zvEinziehung, datum(2024, 5, 20));
    auto d1 = detail(*l, ophID);
    d1->SImportBetrag(C("700"));
    d1->SImportSkonto(Currency());
    auto d2 = detail(*l, zweiter);
    d2->SImportBetrag(C("49"));
    d2->SImportSkonto(C("1"));

    // A second object read by key has no sums from the imports above, so it must get them from the
    // stored records. Payments come out negative: -(700 + 49) = -749.
    TZahlungsverkehrZeile neu;
    neu.SetKeyID(l->fID);
    neu.GetPB()->Curr();
    EXPECT_EQ(neu.LSummeRechnungsBetragRec()->LBetragPrimaer(), C("1050"));
    EXPECT_EQ(neu.LSummeOffenBetragRec()->LBetragPrimaer(), C("750"));
    EXPECT_EQ(neu.LSummeBetrag(), C("-749"));
    EXPECT_EQ(neu.LSummeSkonto(), C("-1"));
    EXPECT_EQ(neu.LSummeSonderZ(), Currency());
    ASSERT_NE(neu.LErsteZeile(), nullptr);
    EXPECT_EQ(int32_t(neu.LErsteZeile()->fID), int32_t(d1->fID));

    // Sums cached without the items' sums (as the run caches them) compute them when asked.
    neu.CacheZeilenSummen(true);
    EXPECT_EQ(neu.LSummeRechnungsBetragRec()->LBetragPrimaer(), C("1050"));
    EXPECT_EQ(neu.LSummeBetrag(), C("-749"));

    // Formulas reach the sums and relations by name.
    using namespace relationentest;
    auto* offen = dynamic_cast<TbetragRec*>(Objekt(neu, QStringLiteral("SummeOffenBetragRec")));
    // The cast gives null for an unknown name as well as for a wrong type; the test must stop
    // before the pointer is used.
    ASSERT_NE(offen, nullptr);
    EXPECT_EQ(offen->LBetragPrimaer(), C("750"));
    EXPECT_EQ(Gelesen(neu, QStringLiteral("ErsteZeile")), int32_t(d1->fID));
    EXPECT_EQ(Gelesen(*d1, QStringLiteral("OP_Header")), ophID);
    EXPECT_EQ(Gelesen(*d2, QStringLiteral("OP_Bewegung_Skonto")), int32_t(d2->fOP_Bew_Skonto_ID));
    // The first detail was imported with a discount of zero, so it has no discount movement and
    // the relation reads 0.
    EXPECT_EQ(Gelesen(*d1, QStringLiteral("OP_Bewegung_Skonto")), 0);
}

TEST_F(ZahllaufPostenTest, TheInstalmentsOpenAtTheRunDateCountTheDunningKindsTolerance)
{
    // On 20 May the instalments of 1 April and 1 May are due: 500. The next one, of 1 June, is 12
    // days away, so a tolerance of 12 takes it in (750) and one of 11 does not.
    const struct {
        TDateTime laufDatum;
        int16_t toleranz;
        const char* raten;
    } faelle[] = {
        {datum(2024, 3, 20), 0, "0"},
        {datum(2024, 5, 20), 0, "500"},
        {datum(2024, 5, 20), 12, "750"},
        {datum(2024, 5, 20), 11, "500"},
        {datum(2024, 8, 1), 0, "1000"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.raten) + " at tolerance " + std::to_string(f.toleranz));
        toleranz(f.toleranz);
        auto l = zeile(zvEinziehung, f.laufDatum);
        auto d = detail(*l, ophID);
        // With a plan the result is an object even when nothing is due yet, as in the first case;
        // null is kept for items without a plan.
        ASSERT_NE(d->CalcRateSummeAm(), nullptr);
        EXPECT_EQ(d->CalcRateSummeAm()->LBetragPrimaer(), C(f.raten));
        EXPECT_EQ(d->LSummeRaten(), C(f.raten));
    }
    // An item without instalment plan has none.
    const int32_t ohnePlan = op(kundeKto, "R3", datum(2024, 3, 1));
    bew(ohnePlan, Bew(C("80")));
    auto l = zeile(zvEinziehung, datum(2024, 5, 20));
    auto d = detail(*l, ohnePlan);
    // The object is null here, yet the plain sum can still be asked for and is zero.
    EXPECT_EQ(d->CalcRateSummeAm(), nullptr);
    EXPECT_EQ(d->LSummeRaten(), Currency());
}

// An item in dollars: 100 USD booked as 80 EUR.
TEST_F(ZahllaufPostenTest, TheDunningAmountInHomeCurrencyFollowsTheItemsOriginOrOpenSum)
{
    // The booked pair gives the rate: 50 USD dunned times 80 / 100 is 40 EUR. The second case has
    // no origin movement and takes the rate from the open sum, where both signs cancel out. With
    // both sums zero there is no rate, and the result is 0.
    const struct {
        const char* name;
        TBuchvorgang bv;
        TOPBearbeitung opb;
        const char* fremd;
        const char* buch;
        const char* inland;
    } faelle[] = {
        {"origin", bvOhneZahlung, opBildung, "100", "80", "40"},
        {"no origin, open sum", bvZahlung, opAusgleich, "-100", "-80", "40"},
        {"both zero", bvZahlung, opAusgleich, "0", "0", "0"},
    };
    auto l = zeile(zvMahnung, datum(2024, 5, 20));
    // Counted up per case, so that the items get different numbers: U11, U12, U13.
    int n = 10;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t id = op(kundeKto, ("U" + std::to_string(++n)).c_str(), datum(2024, 3, 1),
                              [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
        TOPBewegung b;
        bewFuellen(b, id, {C(f.buch), f.bv, f.opb});
        // bewFuellen receives only the book amount; the dollar side is added before the insert.
        b.fWaehrung_1_ID = usd;
        b.fBetrag_Fremd = C(f.fremd);
        gebucht([&] { b.GetPB()->Insert(); });
        auto d = detail(*l, id);
        d->fMahnbetrag = C("50");
        EXPECT_EQ(d->LMahnbetrag_Inl(), C(f.inland));
    }
}

} // namespace
