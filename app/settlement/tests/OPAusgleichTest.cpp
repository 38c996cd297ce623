// The settlement item and the settlement engine on a real client database: sums of an item from
// its movements or its cached sums, offsetting signs, assignment payments, and the engine's
// total, candidate list, main item, limits and log.

#include "app/services/HBBase.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlZahllauf.h"

namespace {

// Adds two helpers to the shared fixture: one stores an item with its opening movement, the other
// reads an item back and computes it. Tests add payments between the two calls, because a computed
// item reflects the movements at the time of computing.
class OPAusgleichFix : public OPAusgleichFixture {
protected:

    // An item of the customer with an invoice movement of betrag on datum.
    int32_t rechnung(const char* nr, const char* betrag, TDateTime d, int32_t kto = 0)
    {
        // Account 0 stands for the fixture's customer. The opening movement takes the number and
        // date of the item, so the item's date is also the date of its first movement.
        const int32_t id = op(kto ? kto : kundeKto, nr, d);
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr, d));
        return id;
    }

    // The header is read from the database, so it carries the sums and counts stored by earlier
    // bookings. The cut-off date must be set before the computation starts, because the sums per
    // date are formed there; an empty date means no cut-off.
    std::unique_ptr<TOPBerechnungItem> berechnet(int32_t id, bool nurSummen, bool useCache, TDateTime am = TDateTime())
    {
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, id));
        auto item = std::make_unique<TOPBerechnungItem>();
        item->SOPHeader(&oph);
        item->SetOPAm(am);
        item->StarteBerechnung(nurSummen, useCache);
        return item;
    }
};

TEST_F(OPAusgleichFix, TheDataModelComputesItsItemsAsSettlementItems)
{
    auto b = CreateOPBerechnung();
    EXPECT_NE(dynamic_cast<TOPBerechnungItem*>(b.get()), nullptr);
    // Without a registered factory the data model falls back to something other than the
    // settlement item. The cast tells the two apart, as both arrive through the same base pointer.
    RegisterBaseOPBerechnung(nullptr);
    b = CreateOPBerechnung();
    EXPECT_EQ(dynamic_cast<TOPBerechnungItem*>(b.get()), nullptr);
}

TEST_F(OPAusgleichFix, SumsSeparateStatusViewsAndCutOffDate)
{
    const int32_t id = rechnung("R1", "100", datum(2024, 3, 1));
    bew(id, Bew(C("-30"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 3, 10)));
    // Discount after the cut-off date.
    bew(id, Bew(C("-2"), bvSkonto, opAusgleich, zsGebucht, "Z2", datum(2024, 3, 20)));
    bew(id, Bew(C("-10"), bvZahlung, opAusgleich, zsVorschlag, "V1", datum(2024, 3, 5)));
    bew(id, Bew(C("-5"), bvZahlung, opAusgleich, zsInaktiv, "X1", datum(2024, 3, 5)));
    bew(id, Bew(C("1.5"), bvKursdifferenz, opAusgleich, zsGebucht, "K1", datum(2024, 3, 10)));

    // The cut-off of 15 March lies between the payment of 10 March and the discount of 20 March,
    // so the two groups of sums must differ by exactly the discount.
    auto item = berechnet(id, false, false, datum(2024, 3, 15));
    const struct {
        const char* name;
        const TbetragRec* ist;
        const char* soll;
    } faelle[] = {
        {"Rechnungen", item->LSummeRechnungen(), "100"},
        {"Zahlungen", item->LSummeZahlungen(), "-28.5"},
        {"Nachlaesse", item->LSummeNachlaesse(), "-2"},
        {"Offen", item->LSummeOffen(), "69.5"},
        {"Entstehung", item->LSummeEntstehung(), "100"},
        {"Ausgleich", item->LSummeAusgleich(), "-30"},
        {"VZahlungen", item->LVSummeZahlungen(), "-38.5"},
        {"VOffen", item->LVSummeOffen(), "59.5"},
        {"NachlaesseAm", item->LSummeNachlaesseAm(), "0"},
        {"ZahlungenAm", item->LSummeZahlungenAm(), "-28.5"},
        {"OffenAm", item->LSummeOffenAm(), "71.5"},
        {"RechnungenAm", item->LSummeRechnungenAm(), "100"},
    };
    // Payments include the exchange difference: -30 + 1.5 = -28.5. Open is 100 - 28.5 - 2 = 69.5;
    // with the proposal of -10 the V sums become -38.5 and 59.5. Up to the cut-off the discount
    // drops out, which leaves 100 - 28.5 = 71.5. The proposal of 5 March is not in that figure
    // although it is dated before the cut-off.
    for (const auto& f : faelle)
        EXPECT_EQ(pri(f.ist), C(f.soll)) << f.name;
    // The inactive movement counts nowhere; the proposal counts up to the cut-off date.
    EXPECT_EQ(item->LAnzBewegungen(), 5);
    // Five movements count without the inactive one, and four when the later discount is left out
    // as well. The row count further down is six, because the inactive movement still has its row.
    EXPECT_EQ(item->LAnzBewegungenAm(), 4);
    EXPECT_TRUE(item->LZahlungenVorhanden());
    EXPECT_FALSE(item->LNurVorschlaege());
    EXPECT_EQ(item->LErsteBewegungDatum().Value(), datum(2024, 3, 1).Value());
    // First and last movement ignore the cut-off date: the discount of 20 March is the last one
    // although the cut-off is 15 March.
    EXPECT_EQ(item->LLetzteBewegungDatum().Value(), datum(2024, 3, 20).Value());
    EXPECT_EQ(item->LLetzteBewegungNummer(), QStringLiteral("Z2"));
    EXPECT_EQ(item->LOPZeilenCount(), 6);
    EXPECT_TRUE(item->LDetailsBerechnet());
    const auto used = item->GetUsedOPHeaderIDList();
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], id);
}

TEST_F(OPAusgleichFix, CachedSumsStandInOnlyWhenTheyCoverTheCutOffDate)
{
    const int32_t id = rechnung("R1", "100", datum(2024, 3, 1));
    bew(id, Bew(C("-40"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 4, 1)));
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, id));
    // A count of -1 would mean that the header has no cached sums, and the test could not tell
    // cache from movements.
    ASSERT_NE(int32_t(oph.fCAnzBewegungen), -1);
    // A cache that differs from the movements shows which source was read.
    oph.fCSRechnungen = oph.fCSRechnungen_Euro = oph.fCSRechnungen_Fremd = C("500");
    // Each call makes a new item from the same changed header, so no sums carry over from one date
    // to the next. The changed header is not written back, and the stored movements still say 100.
    auto rechne = [&](TDateTime am) {
        auto item = std::make_unique<TOPBerechnungItem>();
        item->SOPHeader(&oph);
        item->SetOPAm(am);
        item->StarteBerechnung(true, true);
        return item;
    };
    auto ohneDatum = rechne(TDateTime());
    EXPECT_EQ(pri(ohneDatum->LSummeRechnungen()), C("500"));
    // The changed invoice sum of 500 and the cached payment of 40 give 460. The movements would
    // give 60.
    EXPECT_EQ(pri(ohneDatum->LSummeOffen()), C("460"));
    EXPECT_EQ(pri(ohneDatum->LSummeOffenAm()), C("460"));
    EXPECT_EQ(ohneDatum->LAnzBewegungenAm(), ohneDatum->LAnzBewegungen());
    EXPECT_EQ(ohneDatum->LAnzBewegungen(), 2);

    // Before the first movement the answer is known without reading any: nothing was open and
    // nothing counted. The sums without a date still come from the cache, hence 500.
    auto davor = rechne(datum(2024, 2, 1));
    EXPECT_EQ(pri(davor->LSummeRechnungen()), C("500"));
    EXPECT_EQ(pri(davor->LSummeOffenAm()), C("0"));
    EXPECT_EQ(davor->LAnzBewegungenAm(), 0);

    // Between first and last movement only the movements can answer.
    auto dazwischen = rechne(datum(2024, 3, 15));
    EXPECT_EQ(pri(dazwischen->LSummeRechnungen()), C("100"));
    EXPECT_EQ(pri(dazwischen->LSummeOffenAm()), C("100"));
    // The open sum without a date is 100 - 40 = 60 here, the sum on the date 100, because the
    // payment of 1 April comes after 15 March.
    EXPECT_EQ(pri(dazwischen->LSummeOffen()), C("60"));

    // Without the cache flag the movements are read.
    auto item = std::make_unique<TOPBerechnungItem>();
    item->SOPHeader(&oph);
    item->StarteBerechnung(true, false);
    EXPECT_EQ(pri(item->LSummeRechnungen()), C("100"));
    EXPECT_FALSE(item->LDetailsBerechnet());
}

// The open sum of an item on a date counts every posted movement up to that date, read from the
// movements between the first and the last and from the item's cached sums outside them; the
// same item object answers each date anew.
TEST_F(OPAusgleichFix, TheOpenSumOnADateCountsEveryPostedMovementUpToIt)
{
    // The running balance of this item is 120, 70, 30 and 0. On 5 April a payment of 28 and a
    // discount of 2 fall on the same day, so both have to count for the item to reach 0.
    const int32_t ausgeglichen = rechnung("R1", "120", datum(2024, 3, 1));
    bew(ausgeglichen, Bew(C("-50"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 3, 10)));
    bew(ausgeglichen, Bew(C("-40"), bvZahlung, opAusgleich, zsGebucht, "Z2", datum(2024, 3, 20)));
    bew(ausgeglichen, Bew(C("-28"), bvZahlung, opAusgleich, zsGebucht, "Z3", datum(2024, 4, 5)));
    bew(ausgeglichen, Bew(C("-2"), bvSkonto, opAusgleich, zsGebucht, "Z3", datum(2024, 4, 5)));
    // The posted payments leave 100 - 30 - 20 = 50. The proposal of 25 March must stay out, or the
    // sum on 31 March would be 40.
    const int32_t teilweise = rechnung("R2", "100", datum(2024, 3, 1));
    bew(teilweise, Bew(C("-30"), bvZahlung, opAusgleich, zsGebucht, "Z4", datum(2024, 3, 10)));
    bew(teilweise, Bew(C("-20"), bvZahlung, opAusgleich, zsGebucht, "Z5", datum(2024, 3, 20)));
    bew(teilweise, Bew(C("-10"), bvZahlung, opAusgleich, zsVorschlag, "V1", datum(2024, 3, 25)));
    // The dates cover both edges: a movement counts on its own day (30 on 20 March, 0 on 5 April),
    // and the day before it does not (30 on 4 April). A date before the first movement gives 0,
    // and an empty date gives the balance of all posted movements.
    const struct {
        int32_t op;
        TDateTime am;
        const char* offen;
    } faelle[] = {
        {ausgeglichen, datum(2024, 2, 28), "0"},   {ausgeglichen, datum(2024, 3, 1), "120"}, {ausgeglichen, datum(2024, 3, 15), "70"},
        {ausgeglichen, datum(2024, 3, 20), "30"},  {ausgeglichen, datum(2024, 4, 4), "30"},  {ausgeglichen, datum(2024, 4, 5), "0"},
        {ausgeglichen, datum(2024, 12, 31), "0"},  {ausgeglichen, TDateTime(), "0"},         {teilweise, datum(2024, 3, 10), "70"},
        {teilweise, datum(2024, 3, 31), "50"}, {teilweise, datum(2024, 2, 1), "0"}, {teilweise, TDateTime(), "50"},
    };
    TOPHeader oph;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.am.Value());
        // The header is read again just when the item changes, so one object answers several dates
        // in a row and must not repeat the sum of the date before.
        if (oph.fID != f.op)
            ASSERT_TRUE(lies(oph, f.op));
        ASSERT_NE(int32_t(oph.fCAnzBewegungen), -1) << "the item keeps cached sums";
        const TbetragRec* offen = oph.CalcSummeOffenAm(f.am);
        ASSERT_NE(offen, nullptr);
        EXPECT_EQ(offen->InternBetragPri(), C(f.offen));
        EXPECT_EQ(offen->InternBetragEuro(), C(f.offen));
        EXPECT_EQ(offen->InternBetragF(), C(f.offen));
        // The key date of open-item lists gives the same.
        OPListeDatum = f.am;
        // The sum computed for the previous date has to be dropped first, since this way of asking
        // passes no date that would show the change.
        oph.ClearCache();
        EXPECT_EQ(oph.LSummeOffenAm()->InternBetragPri(), C(f.offen));
        // The key date is shared state outside the header, so it is emptied again before the next
        // case and the tests after it.
        OPListeDatum = TDateTime();
    }
    EXPECT_TRUE(bezahlt(ausgeglichen));
    EXPECT_FALSE(bezahlt(teilweise));
}

TEST_F(OPAusgleichFix, OffsettingItemShowsNegatedAmountsAndKeepsItsOwnSign)
{
    const int32_t lief = lieferant("30001");
    const int32_t kundenOP = rechnung("R1", "100", datum(2024, 3, 1));
    TOPZusammenfuehrung opz;
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, lief));
    // The settlement belongs to a supplier and the item to a customer. This difference in account
    // kind turns the item into an offsetting one and flips its sign: 100 open shows as -100.
    opz.SKonto(&konto);
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, kundenOP));
    auto item = std::make_unique<TOPBerechnungItem>();
    item->SOPZusammenfuehrung(&opz);
    item->SOPHeader(&oph);
    item->StarteBerechnung(false, false);
    EXPECT_TRUE(item->LIstGegenverrechnung());
    EXPECT_EQ(pri(item->LSummeOffen()), C("-100"));
    EXPECT_EQ(pri(item->LSummeRechnungen()), C("-100"));
    auto zahl = betrag("-25");
    item->SZahlbetrag(&zahl);
    // A payment amount goes in and comes out in the sign the settlement shows, so the caller need
    // not negate it.
    EXPECT_EQ(pri(item->LZahlbetrag()), C("-25"));
    // Copies keep their own sign and hand the engine's one out again.
    TOPBerechnungItem kopie;
    // The copy has no settlement attached, so it shows the item's own 100 and not the -100 of its
    // source.
    kopie.AssignCache(item.get());
    EXPECT_EQ(pri(kopie.LSummeOffen()), C("100"));

    // The same item in a settlement of its own account kind is not negated.
    TOPZusammenfuehrung eigene;
    TKonto kunde;
    ASSERT_TRUE(OPLiesID(kunde, kundeKto));
    eigene.SKonto(&kunde);
    // The sign depends on the settlement, so the item is computed again after the change; the sums
    // above were formed for the supplier.
    item->SOPZusammenfuehrung(&eigene);
    item->StarteBerechnung(false, false);
    EXPECT_FALSE(item->LIstGegenverrechnung());
    EXPECT_EQ(pri(item->LSummeOffen()), C("100"));
}

TEST_F(OPAusgleichFix, AssignmentPaymentMovesTheOffsetShareIntoTheInvoiceView)
{
    const int32_t opz = belegart(7, "OPZ", opAusgleich);
    const int32_t r = rechnung("R1", "100", datum(2024, 3, 1));
    const int32_t g = op(kundeKto, "G1", datum(2024, 3, 2), [](TOPHeader& o) { o.SArt_Nr(opGutschrift); });
    bew(g, Bew(C("-40"), bvOhneZahlung, opBildung, zsGebucht, "G1"));
    // One account movement settles the credit note against the invoice.
    auto kb = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) { k.fKonto_ID = kundeKto; });
    // Both open-item movements carry the ID of the same account movement, which is why that one is
    // inserted first. The shared ID is what connects the -40 on the invoice with the +40 on the
    // credit note.
    for (auto [ophID, b] : {std::pair{r, "-40"}, std::pair{g, "40"}}) {
        TOPBewegung m;
        bewFuellen(m, ophID, Bew(C(b), bvZahlung, opAusgleich, zsGebucht, "OPZ1"));
        m.fKontoBew_ID = kb->fID;
        m.fBelegart_ID = opz;
        gebucht([&] { m.GetPB()->Insert(); });
    }
    auto item = berechnet(r, false, false);
    // factor = -(40) / -40 = 1: the whole payment is shifted.
    EXPECT_EQ(pri(item->LSummeRechnungen()), C("60"));
    // The -40 moves from the payments to the invoices: 100 - 40 = 60 invoiced and -40 + 40 = 0
    // paid. The open sum is 60 with or without the shift, because the amount only changes its
    // column.
    EXPECT_EQ(pri(item->LSummeZahlungen()), C("0"));
    EXPECT_EQ(pri(item->LSummeOffen()), C("60"));
    EXPECT_EQ(pri(item->LSummeAusgleich()), C("0"));
    EXPECT_EQ(pri(item->LSummeEntstehung()), C("60"));
}

TEST_F(OPAusgleichFix, MovementCountTurnsTwoWhenTheHeaderWasChangedAfterwards)
{
    const int32_t id = rechnung("R1", "100", datum(2024, 3, 1));
    EXPECT_EQ(berechnet(id, false, false)->LAnzBewegungenEx(), 1);
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, id));
    oph.SOP_Datum(datum(2024, 3, 2));
    gebucht([&] { oph.GetPB()->Update(); });
    // The item still has its single movement, so this result is not a plain count. The 2 marks an
    // item that is no longer as its invoice left it, and callers must not use the value to walk
    // the movements.
    EXPECT_EQ(berechnet(id, false, false)->LAnzBewegungenEx(), 2);
}

TEST_F(OPAusgleichFix, NextProcessNumberFollowsTheHighest)
{
    // Taken before the insert, so the last check shows that storing a movement really moved the
    // number on.
    const int32_t vorher = TOPBerechnungItem::getNextOPBewFindIt();
    const int32_t id = rechnung("R1", "100", datum(2024, 3, 1));
    (void)id;
    EXPECT_EQ(TOPBerechnungItem::getNextOPBewFindIt(), findIt + 1);
    EXPECT_GT(TOPBerechnungItem::getNextOPBewFindIt(), vorher);
}

TEST_F(OPAusgleichFix, SumsCountEveryMovementWithoutACap)
{
    const int32_t id = rechnung("R1", "1000", datum(2024, 3, 1));
    for (int i = 0; i < 30; ++i)
        bew(id, Bew(C("-10"), bvZahlung, opAusgleich, zsGebucht, "Z", datum(2024, 3, 2)));
    auto item = berechnet(id, false, false);
    // One invoice and thirty payments make 31 movements, and 30 times -10 gives -300. A fixed
    // upper limit on the movements read would show in both figures.
    EXPECT_EQ(item->LAnzBewegungen(), 31);
    EXPECT_EQ(pri(item->LSummeZahlungen()), C("-300"));
    EXPECT_EQ(pri(item->LSummeOffen()), C("700"));
}

TEST_F(OPAusgleichFix, SelectedEntriesAreCopiedIntoAnotherSettlement)
{
    rechnung("R1", "100", datum(2024, 3, 1));
    rechnung("R2", "50", datum(2024, 3, 2));
    auto quelle = kundenAusgleich("100");
    quelle->OPListeErstellen(0, TDateTime(), nullptr);
    ASSERT_EQ(quelle->OPCount(), 2);
    auto zahl = betrag("30");
    // Index 1 is R2, since the list runs by date. R1 stays unselected, so the copy has something
    // to leave out.
    quelle->LOPItem(1)->SZahlbetrag(&zahl);
    quelle->LOPItem(1)->SInZahlungsvorschlag(true);

    auto ziel = kundenAusgleich("100");
    ziel->CopyOPItemsFrom(*quelle, false);
    ASSERT_EQ(ziel->OPCount(), 1);
    TOPBerechnungItem* kopie = ziel->LOPItem(0);
    EXPECT_EQ(kopie->LOPHeader()->LOP_Nummer(), QStringLiteral("R2"));
    EXPECT_TRUE(kopie->LInZahlungsvorschlag());
    // The copy has to point to the settlement it now belongs to; otherwise later changes to it
    // would act on the source.
    EXPECT_EQ(kopie->LOPZusammenfuehrung(), ziel.get());
    EXPECT_EQ(pri(kopie->LZahlbetrag()), C("30"));
    // The copied payment counts against the target's own total: 100 - 30 = 70.
    EXPECT_EQ(pri(ziel->LRestBetrag()), C("70"));
    // Only foreign-currency entries: none here.
    auto nurFW = kundenAusgleich("100");
    nurFW->CopyOPItemsFrom(*quelle, true);
    EXPECT_EQ(nurFW->OPCount(), 0);
}

TEST_F(OPAusgleichFix, DetailsAreComputedOnceWithNothingAssigned)
{
    const int32_t id = rechnung("R1", "100", datum(2024, 3, 1));
    // Computed for sums alone, so the item starts without its details and the explicit call below
    // has work to do.
    auto item = berechnet(id, true, false);
    EXPECT_FALSE(item->LDetailsBerechnet());
    EXPECT_TRUE(item->BerechneDetails());
    EXPECT_TRUE(item->LDetailsBerechnet());
    // The details give the amounts that could be assigned, not an assignment: payment and discount
    // stay 0 until someone sets them.
    EXPECT_EQ(pri(item->LZahlbetrag()), C("0"));
    EXPECT_EQ(pri(item->LSkontoBetrag()), C("0"));
    EXPECT_GE(item->LJHListCount(), 1);
}

TEST_F(OPAusgleichFix, SortingFollowsDateOrNumberAndTheFiscalYearIsChecked)
{
    // Stored neither in date order nor in number order, so the list cannot come out right by
    // insertion order alone.
    rechnung("R2", "10", datum(2024, 3, 1));
    rechnung("R3", "10", datum(2024, 3, 2));
    rechnung("R1", "10", datum(2023, 12, 5));
    auto opz = kundenAusgleich("30", datum(2024, 6, 1));
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    auto reihe = [&] {
        QStringList r;
        for (int i = 0; i < opz->OPCount(); ++i)
            r << opz->LOPItem(i)->LOPHeader()->LOP_Nummer();
        return r.join(QLatin1Char(','));
    };
    EXPECT_EQ(reihe(), QStringLiteral("R1,R2,R3"));
    opz->Sortieren(false);
    EXPECT_EQ(reihe(), QStringLiteral("R1,R2,R3"));
    TOPBerechnungItem* r1 = opz->LOPItem(0);
    // The 2023 item lies outside the fiscal year of the settlement's date, the others inside.
    EXPECT_TRUE(r1->LAusserhalbBJ());
    EXPECT_FALSE(opz->LOPItem(1)->LAusserhalbBJ());
    // An item without a settlement has no date to take a fiscal year from, so the same 2023 header
    // is not reported as outside.
    TOPBerechnungItem allein;
    allein.SOPHeader(r1->LOPHeader());
    EXPECT_FALSE(allein.LAusserhalbBJ());

    // By number the dates no longer decide.
    TOPHeader r0;
    r0.Init();
    r0.fKonto_ID = kundeKto;
    r0.fWaehrung_ID = eur;
    r0.SOP_Nummer(QStringLiteral("R0"));
    r0.SOP_Datum(datum(2024, 5, 1));
    // R0 has the latest date and the lowest number. Until now both orders gave R1, R2, R3; with R0
    // they differ, last by date and first by number. It is added from memory and not stored.
    opz->AddNeuenOP(&r0);
    opz->Sortieren(false);
    EXPECT_EQ(reihe(), QStringLiteral("R1,R2,R3,R0"));
    opz->Sortieren(true);
    EXPECT_EQ(reihe(), QStringLiteral("R0,R1,R2,R3"));
}

// ---------------------------------------------------------------- the engine

TEST_F(OPAusgleichFix, PaymentMovementSetsAccountTotalDateAndKind)
{
    // In the payment the customer is on the credit side, in the invoice on the debit side. This
    // gives the signs -1 and 1 that the next two lines make sure of, because the totals below
    // depend on them.
    auto zahlung = buchen(bank, kundeKto, "100", zahlungArt, "Z1", datum(2024, 4, 2));
    auto rechnungKB = buchen(kundeKto, erloes, "100", rechnungArt, "R1", datum(2024, 4, 3));
    ASSERT_EQ(zahlung->LOPVorzeichen(), -1);
    ASSERT_EQ(rechnungKB->LOPVorzeichen(), 1);
    TOPZusammenfuehrung opz;
    opz.SZahlungsKB(zahlung.get());
    ASSERT_NE(opz.LKonto(), nullptr);
    EXPECT_EQ(int32_t(opz.LKonto()->fID), kundeKto);
    EXPECT_EQ(pri(opz.LGesamtBetrag()), C("100"));
    EXPECT_EQ(pri(opz.LRestBetrag()), C("100"));
    EXPECT_EQ(opz.LBelegDatum().Value(), datum(2024, 4, 2).Value());
    EXPECT_EQ(opz.LHauptHeaderArt(), int(ohaZahlung));
    EXPECT_NE(opz.LBereich(), nullptr);

    TOPZusammenfuehrung andere;
    andere.SZahlungsKB(rechnungKB.get());
    // The total runs against the sign of the movement: the payment with -1 gives +100 to
    // distribute, the invoice with 1 gives -100.
    EXPECT_EQ(pri(andere.LGesamtBetrag()), C("-100"));
    EXPECT_EQ(andere.LHauptHeaderArt(), int(ohaRechnung));

    // Taking the total away also takes the remaining amount away. Both are null then and not 0, so
    // callers have to check before they read an amount.
    andere.SGesamtBetrag(nullptr);
    EXPECT_EQ(andere.LGesamtBetrag(), nullptr);
    EXPECT_EQ(andere.LRestBetrag(), nullptr);
    andere.SZahlungsKB(nullptr);
    EXPECT_EQ(andere.LZahlungsKB(), nullptr);
}

TEST_F(OPAusgleichFix, CandidatesAreTheOpenItemsOfThePaymentCurrency)
{
    // R2 is stored before R1, so the oldest-first order below has to come from sorting.
    rechnung("R2", "50", datum(2024, 3, 2));
    rechnung("R1", "100", datum(2024, 3, 1));
    const int32_t dollar = op(kundeKto, "R3", datum(2024, 3, 3), [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
    // The local name hides the fixture's function of the same name, which is why the check below
    // calls it with its class in front. The item is settled in full, 10 - 10 = 0, and must not be
    // a candidate.
    const int32_t bezahlt = rechnung("R4", "10", datum(2024, 2, 1));
    bew(bezahlt, Bew(C("-10"), bvZahlung, opAusgleich, zsGebucht, "Z0", datum(2024, 2, 5)));
    ASSERT_TRUE(OPFixture::bezahlt(bezahlt));

    TOPZusammenfuehrung opz;
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, kundeKto));
    opz.SKonto(&konto);
    auto gesamt = betrag("100");
    opz.SGesamtBetrag(&gesamt);
    opz.OPListeErstellen(0, TDateTime(), nullptr);
    ASSERT_EQ(opz.OPCount(), 2);
    // Oldest first, each computed in full with nothing assigned yet.
    EXPECT_EQ(opz.LOPItem(0)->LOPHeader()->LOP_Nummer(), QStringLiteral("R1"));
    EXPECT_EQ(opz.LOPItem(1)->LOPHeader()->LOP_Nummer(), QStringLiteral("R2"));
    EXPECT_EQ(pri(opz.LOPItem(1)->LSummeOffen()), C("50"));
    EXPECT_EQ(pri(opz.LOPItem(0)->LZahlbetrag()), C("0"));
    EXPECT_EQ(opz.LOPItem(0)->LOPZusammenfuehrung(), &opz);

    opz.Sortieren(true);
    EXPECT_EQ(opz.LOPItem(0)->LOPHeader()->LOP_Nummer(), QStringLiteral("R1"));

    // A limit stops the walk; a filter keeps items out.
    opz.OPListeErstellen(1, TDateTime(), nullptr);
    EXPECT_EQ(opz.OPCount(), 1);
    // The filter returns true for an item to keep. Each call builds the list anew, so the single
    // entry left by the limit above does not remain.
    opz.OPListeErstellen(0, TDateTime(), [](TOPHeader& h) { return h.LOP_Nummer() != QStringLiteral("R1"); });
    ASSERT_EQ(opz.OPCount(), 1);
    EXPECT_EQ(opz.LOPItem(0)->LOPHeader()->LOP_Nummer(), QStringLiteral("R2"));

    // Paid items are added, none twice.
    opz.AddBezahlte(datum(2024, 1, 1), 5);
    ASSERT_EQ(opz.OPCount(), 2);
    EXPECT_EQ(int32_t(opz.LOPItem(1)->LOPHeader()->fID), bezahlt);
    opz.AddBezahlte(datum(2024, 1, 1), 5);
    EXPECT_EQ(opz.OPCount(), 2);

    // A payment in a currency without items of the account finds none; its own currency's do.
    TOPZusammenfuehrung schilling;
    schilling.SKonto(&konto);
    // Kept in a local variable because the amount record is given its address; a temporary would
    // be gone by the time the amount is used.
    const TWaehrungDaten atsDaten = WehForBetragRec(ats)->Daten();
    TbetragRec s(&atsDaten, C("10"), C("10"), C("10"), aeNicht);
    schilling.SGesamtBetrag(&s);
    schilling.OPListeErstellen(0, TDateTime(), nullptr);
    EXPECT_EQ(schilling.OPCount(), 0);
    TOPZusammenfuehrung dollarZ;
    dollarZ.SKonto(&konto);
    const TWaehrungDaten usdDaten = WehForBetragRec(usd)->Daten();
    TbetragRec d(&usdDaten, C("10"), C("8"), C("10"), aeNicht);
    dollarZ.SGesamtBetrag(&d);
    dollarZ.OPListeErstellen(0, TDateTime(), nullptr);
    ASSERT_EQ(dollarZ.OPCount(), 1);
    // The dollar item has no movement at all and is still found, so a candidate does not need an
    // open sum, just the right currency and account.
    EXPECT_EQ(int32_t(dollarZ.LOPItem(0)->LOPHeader()->fID), dollar);
}

TEST_F(OPAusgleichFix, MainItemComesFirstSelectedWithItsOpenSum)
{
    const int32_t haupt = op(kundeKto, "G1", datum(2024, 3, 1), [](TOPHeader& o) { o.SArt_Nr(opGutschrift); });
    bew(haupt, Bew(C("-30"), bvOhneZahlung, opBildung, zsGebucht, "G1"));
    rechnung("R1", "100", datum(2024, 3, 2));
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, haupt));
    TOPZusammenfuehrung opz;
    // The main item supplies both the account and the total, so neither is set here. Its open sum
    // of -30 becomes a total of +30 that can be spread over other items.
    opz.SHauptOP(&oph);
    EXPECT_EQ(pri(opz.LGesamtBetrag()), C("30"));
    EXPECT_EQ(opz.LHauptHeaderArt(), int(ohaGutschrift));
    opz.OPListeErstellen(0, TDateTime(), nullptr);
    ASSERT_EQ(opz.OPCount(), 2);
    EXPECT_EQ(opz.LHauptOPItem(), opz.LOPItem(0));
    EXPECT_EQ(int32_t(opz.LOPItem(0)->LOPHeader()->fID), haupt);
    EXPECT_TRUE(opz.LOPItem(0)->LInZahlungsvorschlag());
    // The main item is selected with its full open sum in its own sign, -30, without any call from
    // the test.
    EXPECT_EQ(pri(opz.LOPItem(0)->LZahlbetrag()), C("-30"));
    EXPECT_EQ(opz.LOPItem(1)->LOPHeader()->LOP_Nummer(), QStringLiteral("R1"));
    EXPECT_EQ(opz.LAnzahlInZahlungsvorschlag(), 1);
    // The main item's own payment leaves the remaining amount untouched.
    EXPECT_EQ(pri(opz.LRestBetrag()), C("30"));

    // Selecting another item with a payment takes it off the remaining amount; a new item
    // that leaves the proposal leaves the list.
    TOPBerechnungItem* r1 = opz.LOPItem(1);
    auto zahl = betrag("20");
    r1->SZahlbetrag(&zahl);
    r1->SInZahlungsvorschlag(true);
    // 30 - 20 = 10 remain, and the invoice shows 100 - 20 = 80 as still open. Taking it out of the
    // proposal returns the 20 to the remaining amount.
    EXPECT_EQ(pri(opz.LRestBetrag()), C("10"));
    EXPECT_EQ(pri(r1->LAktSummeOffen()), C("80"));
    r1->SInZahlungsvorschlag(false);
    EXPECT_EQ(pri(opz.LRestBetrag()), C("30"));
    TOPHeader neu;
    neu.Init();
    neu.fKonto_ID = kundeKto;
    neu.fWaehrung_ID = eur;
    TOPBerechnungItem* n = opz.AddNeuenOP(&neu);
    EXPECT_TRUE(n->LNeuerOP());
    n->SInZahlungsvorschlag(true);
    EXPECT_EQ(opz.OPCount(), 3);
    // The item goes from the list with this call, so the pointer must not be used afterwards. R1
    // stayed in the list when it was deselected; the difference is that this item was newly added.
    n->SInZahlungsvorschlag(false);
    EXPECT_EQ(opz.OPCount(), 2);
}

TEST_F(OPAusgleichFix, LogWritesABlockPerSettlementAndItem)
{
    rechnung("R1", "100", datum(2024, 3, 1));
    auto opz = kundenAusgleich("100");
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    // The receiver is created after the list is built, so it collects what DebugPrint writes and
    // not messages from building the list.
    TSammelBroadcastRecv log(TLogMessage::Klasse, 5);
    opz->DebugPrint();
    const QStringList& t = log.Texte();
    // Must be fatal: the checks below index the second and the second-to-last line, which a
    // shorter log would not have.
    ASSERT_GE(t.size(), 5);
    EXPECT_EQ(t.first(), QStringLiteral("OPZ - kein HauptOP"));
    EXPECT_TRUE(t[1].trimmed().startsWith(QStringLiteral("OPH - OP ")));
    EXPECT_TRUE(t[1].startsWith(QStringLiteral("  ")));
    // The item's block closes before the settlement's, so the two end lines show the nesting; the
    // item's lines are indented.
    EXPECT_EQ(t[t.size() - 2].trimmed(), QStringLiteral("OPH - ENDE"));
    EXPECT_EQ(t.last(), QStringLiteral("OPZ - ENDE"));
}

} // namespace

namespace {

// The program's removal cascade: an invoice's account movement takes its open-item movement
// along, and the item left without movements goes with it.
TEST_F(OPAusgleichFix, RemovingAnInvoicesAccountMovementTakesItsItemAlong)
{
    std::unique_ptr<TKontoBewegung> r;
    const int32_t id = offenerOP(r);
    ASSERT_FALSE(zahlungen(id).size());
    TBaseOPBewegung b;
    // The movement is looked up through the account movement it belongs to, while that one still
    // exists. Its ID is noted for the check after the removal.
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRKonto_Bewegung(r->fID);
    b.GetPB()->Get(9);
    ASSERT_EQ(b.GetPB()->status(), 0) << "the invoice's open-item movement";
    const int32_t bewegung = b.fID;
    // Just the account movement is removed here. That the open-item movement and the item are gone
    // afterwards must come from the cascade.
    gebucht([&] { r->GetPB()->Remove(); });
    // A new record object reads by ID, so the result does not depend on what the first object
    // still holds in memory. A non-zero status means the record was not found.
    TBaseOPBewegung weg;
    weg.GetPB()->SetStatusFilter({4, 9});
    weg.SetKeyID(bewegung);
    weg.GetPB()->Curr();
    EXPECT_NE(weg.GetPB()->status(), 0) << "the open-item movement went with the account movement";
    TOPHeader o;
    EXPECT_FALSE(lies(o, id)) << "an item without movements goes";
    // The cascade touches several records inside the transaction and must not leave one open
    // behind it.
    EXPECT_FALSE(TransactionActive());
}

// A payment booked through a payment run and removed again: the run's line gets its payment back
// as an inactive proposal, which no longer names the removed movement and stays.
TEST_F(OPAusgleichFix, RemovingAPaymentOfARunMakesItsProposalInactive)
{
    std::unique_ptr<TKontoBewegung> r;
    const int32_t id = offenerOP(r);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 3, 10));
    TOPBewegung b;
    bewFuellen(b, id, Bew(C("-120"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 3, 10)));
    // This link makes the movement a booked payment. Without it, removing the account movement
    // would not reach the open-item movement.
    b.fKontoBew_ID = zahlung->fID;
    gebucht([&] { b.GetPB()->Insert(); });
    // Run, line and detail are inserted in this order because each stores the ID of the one
    // before.
    auto lauf = qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& z) {
        z.SBezeichnung(QStringLiteral("Lauf"));
        z.SDatum(datum(2024, 3, 9));
        z.SZahlungsverkehrModus_Nr(zvEinziehung);
        z.SStatus_Nr(zsGebucht);
    });
    auto zeile = qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
        l.fZahlungsverkehr_ID = lauf->fID;
        l.fKonto_ID = kundeKto;
        l.fWaehrung_ID = eur;
        l.fZeilennummer = 1;
    });
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    auto detail = qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
        d.fZahlungsZeile_ID = zeile->fID;
        d.SOP_Header(&o);
        // The detail names the open-item movement, and this reference from the run is what sets
        // the case apart from the plain invoice above, where the movement is deleted.
        d.fOP_Bewegung_ID = b.fID;
    });

    gebucht([&] { zahlung->GetPB()->Remove(); });

    TBaseKontoBewegung weg;
    EXPECT_FALSE(OPLiesID(weg, zahlung->fID));
    TBaseOPBewegung vorschlag;
    // The movement is found under its old ID, so the run's detail still points to an existing
    // record. Its status is inactive now, which keeps it out of the item's sums, and its link to
    // the account movement is 0.
    ASSERT_TRUE(OPLiesID(vorschlag, b.fID)) << "the run's payment stays as a proposal";
    EXPECT_EQ(vorschlag.LZahlungsstatus_Nr(), zsInaktiv);
    EXPECT_EQ(int32_t(vorschlag.fKontoBew_ID), 0);
    TBaseZahlungsZeileDetail d;
    EXPECT_TRUE(OPLiesID(d, detail->fID)) << "the run keeps its line";
    EXPECT_FALSE(TransactionActive());
}

} // namespace
