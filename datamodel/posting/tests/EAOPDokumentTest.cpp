// Amounts of cash-basis document lines in the document's modes, the document's sums and totals
// per VAT rate, and the spreading of the VAT rounding difference over the lines of a rate.

#include "datamodel/posting/EARecordExJournal.h"

#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include "datamodel/records/tests/MandantFixture.h"

#include <map>

namespace {

// Builds documents in memory line by line and compares their computed amounts with values worked
// out by hand. Most tests add lines through the fixture's helper, change the record or a mode of
// the document, and read the result from the line or the document. Line amounts can be read at
// once, while the totals per rate, the subtotals and the rounding differences are there only after
// the matching update call, so the order of calls matters. Later tests also insert accounts, goods
// groups and journal headers in the client database, because the values they check depend on those
// rows.
Currency dkC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}

// Tests keep the references returned by the line helper while they add further lines, so the
// document must hold its lines at fixed addresses.
class EAOPDokument : public MandantFixture {
protected:
    // An invoice line with quantity, net (or gross) unit price and rate.
    static TEAOPBewegungEx& zeile(TEAOPHeaderEx& doc, const char* menge, const char* preis, int prozent,
        TEAOPBewegungArt art = oaRechnung)
    {
        // The order counts: the rate is set before the price because the price setter splits net
        // and VAT at that rate. The document's gross flag picks the setter, so a test that wants
        // gross entry must set the flag before it adds lines.
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(art);
        z.GetRec().fMenge = dkC(menge);
        z.SetMwstProzent(Currency(prozent));
        if (doc.GetBruttoRechnung())
            z.SetBrutto_Einzelpreis(dkC(preis));
        else
            z.SetNetto_Einzelpreis(dkC(preis));
        return z;
    }

    // The sum of the line VATs of one rate must equal the VAT computed on the rate's total.
    static void erwarteAusgeglichen(TEAOPHeaderEx& doc)
    {
        // The totals are recounted first, so the check does not depend on whether the caller has
        // done so. The comparison is between the sum of the rounded line VATs and the VAT rounded
        // once on the rate's net.
        doc.UpdateSummen();
        for (const TEAOPHeaderExSumme& s : doc.GetSummenList())
            EXPECT_EQ(s.Mwst, doc.GetMwst_Berechnet(s)) << "rate " << s.MwstProzent.ToString().toStdString();
    }
};

TEST_F(EAOPDokument, InvoiceLineWithQuantityDiscountAndDocumentDiscount)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = zeile(doc, "3", "10.00", 20);
    z.GetRec().fRabatt = Currency(10);
    EXPECT_EQ(z.GetNetto_Gesamt(), dkC("27.00"));
    EXPECT_EQ(z.GetMwst_Gesamt(), dkC("5.40"));
    EXPECT_EQ(z.GetBrutto_Gesamt(), dkC("32.40"));
    EXPECT_EQ(z.GetRechnungsRabatt(), Currency(0));

    doc.GetRec().fRabatt = Currency(5);
    EXPECT_EQ(z.GetRechnungsRabatt(), dkC("1.35"));
    EXPECT_EQ(z.GetNetto_Buchungsbetrag(), dkC("25.65"));
    EXPECT_EQ(z.GetMwst_Buchungsbetrag(), dkC("5.13"));
    EXPECT_EQ(z.GetBrutto_Buchungsbetrag(), dkC("30.78"));
}

// The price unit is the divisor of quantity times price. At zero the totals are zero instead of a
// division by zero; at 100, 250 × 10.00 / 100 gives 25.00.
TEST_F(EAOPDokument, PriceUnitZeroGivesNoTotals)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = zeile(doc, "3", "10.00", 20);
    z.GetRec().fPreisPro = Currency(0);
    EXPECT_EQ(z.GetNetto_Gesamt(), Currency(0));
    EXPECT_EQ(z.GetMwst_Gesamt(), Currency(0));
    EXPECT_EQ(z.GetBrutto_Gesamt(), Currency(0));
    z.GetRec().fPreisPro = Currency(100);
    z.GetRec().fMenge = Currency(250);
    EXPECT_EQ(z.GetNetto_Gesamt(), dkC("25.00")) << "250 at 10.00 per 100";
}

// Here the gross leads: 2 × 6.00 = 12.00, the VAT in it is 12.00 × 20 / 120 = 2.00, and the net is
// what remains. The document discount is taken from the gross too, 10 % of 12.00 = 1.20, and VAT
// and net follow from the remaining 10.80.
TEST_F(EAOPDokument, GrossEntryComputesFromTheGrossPrice)
{
    TEAOPHeaderEx doc;
    doc.GetRec().fBruttoRechnung = true;
    doc.GetRec().fRabatt = Currency(10);
    TEAOPBewegungEx& z = zeile(doc, "2", "6.00", 20);
    EXPECT_EQ(z.GetBrutto_Gesamt(), dkC("12.00"));
    EXPECT_EQ(z.GetMwst_Gesamt(), dkC("2.00"));
    EXPECT_EQ(z.GetNetto_Gesamt(), dkC("10.00"));
    EXPECT_EQ(z.GetRechnungsRabatt(), dkC("1.20"));
    EXPECT_EQ(z.GetBrutto_Buchungsbetrag(), dkC("10.80"));
    EXPECT_EQ(z.GetMwst_Buchungsbetrag(), dkC("1.80"));
    EXPECT_EQ(z.GetNetto_Buchungsbetrag(), dkC("9.00"));
}

// The quantity 7 and the 5 % discount are set to show that neither counts in this mode: the net
// stays 50.00 and not 350.00, and nothing is deducted.
TEST_F(EAOPDokument, OutsideInvoiceModeTheTotalsAreTheUnitPrice)
{
    TEAOPHeaderEx doc;
    doc.SetIstRechnung(false);
    doc.GetRec().fRabatt = Currency(5);
    TEAOPBewegungEx& z = zeile(doc, "7", "50.00", 20);
    EXPECT_EQ(z.GetNetto_Gesamt(), dkC("50.00"));
    EXPECT_EQ(z.GetMwst_Gesamt(), dkC("10.00"));
    EXPECT_EQ(z.GetRechnungsRabatt(), Currency(0));
    EXPECT_EQ(z.GetBrutto_Buchungsbetrag(), dkC("60.00"));
    z.GetRec().fMitGegenUVADetail = true;
    EXPECT_EQ(z.GetBrutto_Buchungsbetrag(), dkC("50.00")) << "an acquisition books its net as gross";
}

// With the discount applied the payment would be booked as -95.00 and no longer match the money
// paid.
TEST_F(EAOPDokument, PaymentLinesCarryNoInvoiceDiscount)
{
    TEAOPHeaderEx doc;
    doc.GetRec().fRabatt = Currency(5);
    TEAOPBewegungEx& z = zeile(doc, "1", "-100.00", 0, oaZahlung);
    EXPECT_EQ(z.GetRechnungsRabatt(), Currency(0));
    EXPECT_EQ(z.GetNetto_Buchungsbetrag(), dkC("-100.00"));
}

TEST_F(EAOPDokument, TakeoverModeIgnoresGrossUnitPrices)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = zeile(doc, "1", "100.00", 20);
    // The mode is switched on after the line has its net price, so the call that follows has a
    // value it could wrongly overwrite.
    doc.SetUebernahmeModus(true);
    z.SetBrutto_Einzelpreis(dkC("50.00"));
    EXPECT_EQ(z.GetNetto_Einzelpreis(), dkC("100.00"));
    EXPECT_EQ(Currency(z.GetRec().fMwst_Einzel), dkC("20.00"));
    doc.SetUebernahmeModus(false);
    // With the mode off the same setter works again: 60.00 gross at 20 % splits into 50.00 and
    // 10.00.
    z.SetBrutto_Einzelpreis(dkC("60.00"));
    EXPECT_EQ(Currency(z.GetRec().fNetto_Einzel), dkC("50.00"));
    EXPECT_EQ(Currency(z.GetRec().fMwst_Einzel), dkC("10.00"));
}

// Each kind goes into its own sum: invoice lines give 150.00 + 25.00 VAT = 175.00, payment and
// discount together -105.00, which leaves 70.00. The proposal of -20.00 stays out of the total
// until it is asked for, and then 50.00 remains. The deleted 999.00 would show up at once in the
// net sum.
TEST_F(EAOPDokument, SumsByKindCountOnlyAliveLines)
{
    TEAOPHeaderEx doc;
    zeile(doc, "1", "100.00", 20);
    zeile(doc, "1", "50.00", 10);
    TEAOPBewegungEx& entfernt = zeile(doc, "1", "999.00", 20);
    entfernt.Delete();
    zeile(doc, "1", "-100.00", 0, oaZahlung);
    zeile(doc, "1", "-5.00", 0, oaSkonto);
    zeile(doc, "1", "-20.00", 0, oaZahlungVorschlag);
    EXPECT_EQ(doc.GetRechnungssumme_Netto(), dkC("150.00"));
    EXPECT_EQ(doc.GetRechnungssumme_Mwst(), dkC("25.00"));
    EXPECT_EQ(doc.GetRechnungssumme_Brutto(), dkC("175.00"));
    EXPECT_EQ(doc.GetZahlungssumme(), dkC("-100.00"));
    EXPECT_EQ(doc.GetSkontosumme(), dkC("-5.00"));
    EXPECT_EQ(doc.GetAusgleichssumme(), dkC("-105.00"));
    EXPECT_EQ(doc.GetZahlungssumme_Nur_Vorschlaege(), dkC("-20.00"));
    EXPECT_EQ(doc.GetGesamtsumme(), dkC("70.00"));
    doc.SetVorschlaegeInSummen(true);
    EXPECT_EQ(doc.GetGesamtsumme(), dkC("50.00"));
    EXPECT_EQ(doc.GetRechnungssumme_Warenwert(), dkC("150.00"));
}

TEST_F(EAOPDokument, TotalsPerRateInOrderOfFirstUseWithRunningSubtotals)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, "1", "100.00", 20);
    // A line with quantity 0 at a rate already in use: it must neither open a new rate nor disturb
    // the running totals.
    TEAOPBewegungEx& text = zeile(doc, "0", "0", 20);
    TEAOPBewegungEx& b = zeile(doc, "2", "10.00", 10);
    TEAOPBewegungEx& c = zeile(doc, "1", "50.00", 20);
    doc.UpdateSummen();
    const auto& summen = doc.GetSummenList();
    ASSERT_EQ(summen.size(), 2u);
    EXPECT_EQ(summen[0].MwstProzent, Currency(20));
    EXPECT_EQ(summen[0].Netto, dkC("150.00"));
    EXPECT_EQ(summen[0].Mwst, dkC("30.00"));
    EXPECT_EQ(summen[1].MwstProzent, Currency(10));
    EXPECT_EQ(summen[1].Brutto(), dkC("22.00"));
    // Subtotals run over all rates in line order. After b the net is 100 + 20 = 120.00; after c
    // the VAT is 20 + 2 + 10 = 32.00.
    EXPECT_EQ(a.GetBrutto_Zwischensumme(), dkC("120.00"));
    EXPECT_EQ(text.GetBrutto_Zwischensumme(), dkC("120.00")) << "a line without amounts shows the running total";
    EXPECT_EQ(b.GetNetto_Zwischensumme(), dkC("120.00"));
    EXPECT_EQ(c.GetMwst_Zwischensumme(), dkC("32.00"));
}

// Each line's VAT is 0.066, rounded to 0.07, together 0.21. On the rate's net of 0.99 it is 0.198,
// rounded to 0.20. The surplus cent comes off one line only, here the middle one, so the other two
// keep their own rounding.
TEST_F(EAOPDokument, RoundingDifferenceGoesToTheLinesByTheirNet)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx* z[] = { &zeile(doc, "1", "0.33", 20), &zeile(doc, "1", "0.33", 20), &zeile(doc, "1", "0.33", 20) };
    doc.UpdateSummen();
    EXPECT_EQ(doc.GetSummenList().at(0).Mwst, dkC("0.21")) << "before: each line 0.07";
    doc.UpdateMwstRundungsdiff();
    const char* erwartet[] = { "0.07", "0.06", "0.07" };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(z[i]->GetMwst_Buchungsbetrag(), dkC(erwartet[i])) << "line " << i + 1;
    erwarteAusgeglichen(doc);
}

// All three rates are out of balance before spreading: at 20 % the lines give 0.39 against 0.40 on
// the net of 1.98, at 10 % 0.06 against 0.05 on 0.51, at 13 % 0.03 against 0.02 on 0.15. The
// differences have both signs and the lines are interleaved, so a share given to the wrong rate
// would show.
TEST_F(EAOPDokument, SeveralRatesEachBalanceToTheirTotal)
{
    TEAOPHeaderEx doc;
    const struct { const char* menge; const char* preis; int prozent; } zeilen[] = {
        { "1", "0.33", 20 }, { "1", "0.17", 10 }, { "3", "0.29", 20 }, { "1", "0.05", 13 },
        { "1", "0.17", 10 }, { "1", "1.11", 20 }, { "1", "0.05", 13 }, { "1", "0.17", 10 },
        { "1", "0.05", 13 }, { "-1", "0.33", 20 },
    };
    for (const auto& l : zeilen)
        zeile(doc, l.menge, l.preis, l.prozent);
    // Its rate is that of the invoice lines on purpose, so only its kind can keep it out of the
    // rate's total and the spreading.
    TEAOPBewegungEx& zahlung = zeile(doc, "1", "-1.00", 20, oaZahlung);
    doc.UpdateMwstRundungsdiff();
    erwarteAusgeglichen(doc);
    EXPECT_EQ(doc.GetSummenList().size(), 3u);
    EXPECT_EQ(Currency(zahlung.GetRec().fMwst_Rundungsdiff), Currency(0)) << "a payment line at the same rate takes no share";
    // running again starts from zero differences and gives the same result
    std::vector<Currency> vorher;
    for (const auto& z : doc.GetEAOPBewegungen())
        vorher.push_back(z->GetRec().fMwst_Rundungsdiff);
    // If old differences were left in place, the second run would start from lines already
    // balanced and could spread something else.
    doc.UpdateMwstRundungsdiff();
    for (size_t i = 0; i < vorher.size(); ++i)
        EXPECT_EQ(Currency(doc.GetEAOPBewegungen()[i]->GetRec().fMwst_Rundungsdiff), vorher[i]);
}

// With a net of zero no share can be computed as a line's part of the net, because that would
// divide by zero. The whole difference of -0.01 therefore lands on one line.
TEST_F(EAOPDokument, ARateWithZeroNetGivesItsDifferenceToItsLastLine)
{
    // +0.33 (VAT 0.07) against three times -0.11 (VAT -0.02 each): net 0, VAT 0.01, computed 0
    TEAOPHeaderEx doc;
    zeile(doc, "1", "0.33", 20);
    zeile(doc, "1", "-0.11", 20);
    zeile(doc, "1", "-0.11", 20);
    TEAOPBewegungEx& letzte = zeile(doc, "1", "-0.11", 20);
    doc.UpdateSummen();
    ASSERT_EQ(doc.GetSummenList().at(0).Netto, Currency(0));
    ASSERT_EQ(doc.GetSummenList().at(0).Mwst, dkC("0.01"));
    doc.UpdateMwstRundungsdiff();
    EXPECT_EQ(Currency(letzte.GetRec().fMwst_Rundungsdiff), dkC("-0.01"));
    erwarteAusgeglichen(doc);
}

TEST_F(EAOPDokument, GrossEntryCarriesNoRoundingDifference)
{
    TEAOPHeaderEx doc;
    doc.GetRec().fBruttoRechnung = true;
    TEAOPBewegungEx* z[] = { &zeile(doc, "1", "0.40", 20), &zeile(doc, "1", "0.40", 20), &zeile(doc, "1", "0.40", 20) };
    // A leftover difference is planted, so the test shows that the update clears it and does not
    // merely leave zeros alone.
    z[1]->GetRec().fMwst_Rundungsdiff = dkC("0.01");
    doc.UpdateMwstRundungsdiff();
    for (TEAOPBewegungEx* l : z)
        EXPECT_EQ(Currency(l->GetRec().fMwst_Rundungsdiff), Currency(0));
}

// Half away from zero to the cent of an amount in units of 10^-k, apart from the program's rounding.
Currency dkCentAus(__int128 wert, __int128 teiler)
{
    const __int128 halb = teiler / 2;
    // Integer division cuts toward zero, so a negative value is negated, rounded and negated back.
    // Minus one piece at 0.335 gives -33,500,000, which becomes -34 cents and not -33.
    const __int128 cent = wert >= 0 ? (wert + halb) / teiler : -((-wert + halb) / teiler);
    // Currency counts in ten-thousandths, so one cent is 100 raw units.
    return Currency::FromRaw(int64_t(cent * 100));
}

// Checks the recount after one changed line against totals worked out independently, step by step,
// and at the end against a second document counted in full. A change to how a single line's edit
// is carried into the totals should be tried here first.
TEST_F(EAOPDokument, QuantityKeystrokesOnManyLinesKeepTheTotalsExactAndSpreadAsAFullCount)
{
    // 60 lines at three rates; unit prices on half cents, so that most line totals round.
    TEAOPHeaderEx doc;
    const char* preise[] = {"0.335", "1.005", "12.345", "0.125", "7.775"};
    const int saetze[] = {20, 10, 13};
    std::vector<TEAOPBewegungEx*> z;
    // Five prices and three rates have no common factor, so the 60 lines hold each of the 15 pairs
    // four times.
    for (int i = 0; i < 60; ++i)
        z.push_back(&zeile(doc, "1", preise[i % 5], saetze[i % 3]));
    // One full count comes first, so that the keystrokes below start from a counted document.
    doc.UpdateMwstRundungsdiff();
    doc.UpdateSummen();
    const char* mengen[] = {"1.5", "2.25", "0.5", "-1", "0", "3", "11.75", "0.01"};
    // The totals per rate from quantities and prices alone: each line to the cent, each rate's VAT
    // on its net total.
    const auto erwartet = [&] {
        // The flag beside the net notes whether a line of the rate was other than zero. A rate
        // whose lines cancel out is thus still expected with net 0, while a rate with nothing but
        // zero lines is expected to be absent.
        std::map<int, std::pair<Currency, bool>> netto;
        for (int i = 0; i < 60; ++i) {
            // Quantity and price are both in ten-thousandths, so their product is in units of
            // 10^-8 and a cent is 1,000,000 of them.
            const Currency n = dkCentAus(__int128(Currency(z[size_t(i)]->GetRec().fMenge).Raw()) * dkC(preise[i % 5]).Raw(), 1000000);
            auto& e = netto[saetze[i % 3]];
            e.first += n;
            e.second = e.second || n != Currency(0);
        }
        std::map<int, std::pair<Currency, Currency>> summen;
        // The net in ten-thousandths times a whole percentage gives millionths, so a cent is
        // 10,000 of them. A net of 1.51 at 20 % gives 302,000, that is 30 cents.
        for (const auto& [satz, e] : netto)
            if (e.second)
                summen[satz] = {e.first, dkCentAus(__int128(e.first.Raw()) * satz, 10000)};
        return summen;
    };
    const auto vergleichen = [&](int schritt) {
        std::map<int, std::pair<Currency, Currency>> ist;
        // The rate is also held in ten-thousandths; dividing gives the whole percentage used as
        // key. The map sorts by rate, so this comparison says nothing about the order of the
        // totals.
        for (const TEAOPHeaderExSumme& s : doc.GetSummenList())
            ist[int(s.MwstProzent.Raw() / 10000)] = {s.Netto, s.Mwst};
        const auto soll = erwartet();
        EXPECT_EQ(ist, soll) << "after keystroke " << schritt;
        Currency netto, mwst;
        for (const auto& [satz, e] : soll) {
            netto += e.first;
            mwst += e.second;
        }
        // The document's totals, read while the lines' differences still wait to be spread.
        EXPECT_EQ(doc.GetRechnungssumme_Netto(), netto) << schritt;
        // These two sums must already contain the VAT of each rate's net, although no spreading
        // has been called for since the edit.
        EXPECT_EQ(doc.GetRechnungssumme_Mwst(), mwst) << schritt;
        EXPECT_EQ(doc.GetRechnungssumme_Brutto(), netto + mwst) << schritt;
    };
    for (int k = 0; k < 240; ++k) {
        // 7 and 60 have no common factor, so every line is reached once in 60 steps and four times
        // in all. As 60 leaves 4 when divided by 8, a line swaps between two quantities: the first
        // one goes 1.5, 0, 1.5, 0 and so leaves the totals and comes back.
        TEAOPBewegungEx& l = *z[size_t((k * 7) % 60)];
        l.GetRec().fMenge = dkC(mengen[k % 8]);
        // The quantity is written straight into the record, so this call is what tells the
        // document which line has changed.
        doc.ZeileGeaendert(l);
        vergleichen(k);
        // Each step builds on the one before, so going on after a mismatch would only repeat it.
        if (HasFailure())
            break;
    }
    // The lines' own VATs, read afterwards, are those of a full count of the same lines, and add
    // up per rate to the VAT of the rate's net total.
    TEAOPHeaderEx neu;
    // The second document takes over the final quantities and is counted once, with no history of
    // keystrokes that could influence it.
    for (int i = 0; i < 60; ++i)
        zeile(neu, "1", preise[i % 5], saetze[i % 3]).GetRec().fMenge = z[size_t(i)]->GetRec().fMenge;
    neu.UpdateMwstRundungsdiff();
    std::map<int, Currency> mwstDerZeilen;
    for (int i = 0; i < 60; ++i) {
        // Comparing line by line also fixes which line carries a spread cent, which a comparison
        // of sums would miss.
        EXPECT_EQ(z[size_t(i)]->GetMwst_Buchungsbetrag(), neu.GetEAOPBewegungen()[i]->GetMwst_Buchungsbetrag()) << "line " << i;
        mwstDerZeilen[saetze[i % 3]] += z[size_t(i)]->GetMwst_Buchungsbetrag();
    }
    for (const auto& [satz, summe] : erwartet())
        EXPECT_EQ(mwstDerZeilen[satz], summe.second) << satz;
    // Subtotals follow too.
    neu.UpdateSummen();
    // The last line's subtotal is read before the final check, because that check recounts the
    // document itself and would hide a subtotal left behind by the keystrokes.
    EXPECT_EQ(z.back()->GetBrutto_Zwischensumme(), neu.GetEAOPBewegungen()[59]->GetBrutto_Zwischensumme());
    erwarteAusgeglichen(doc);
}

TEST_F(EAOPDokument, AKeystrokeAfterOtherChangesCountsEverythingAnew)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, "1", "0.335", 20);
    TEAOPBewegungEx& b = zeile(doc, "2", "0.335", 20);
    // This count gives the document a state that the following edits make out of date.
    doc.UpdateMwstRundungsdiff();
    doc.UpdateSummen();
    // A document discount and a new line since the last count: the keystroke on a counts all.
    doc.GetRec().fRabatt = Currency(10);
    // Neither the discount nor this line is reported to the document. Updating only the changed
    // line would leave b at its undiscounted 0.67 and miss the 10 % rate.
    zeile(doc, "1", "1.00", 10);
    a.GetRec().fMenge = dkC("3");
    doc.ZeileGeaendert(a);
    ASSERT_EQ(doc.GetSummenList().size(), 2u);
    // 3 × 0,335 = 1,01 (1,005); 2 × 0,335 = 0,67; less 10 %: 0,909 → 0,91 and 0,603 → 0,60.
    EXPECT_EQ(doc.GetSummenList()[0].Netto, dkC("1.51"));
    // 20 % of 1.51 is 0.302, to the cent 0.30.
    EXPECT_EQ(doc.GetSummenList()[0].Mwst, dkC("0.30"));
    EXPECT_EQ(doc.GetSummenList()[1].Netto, dkC("0.90"));
    // A line's rate changed: the rates are counted anew.
    b.SetMwstProzent(Currency(10));
    // b takes its 0.60 from the 20 % rate to the 10 % rate: 0.91 stays behind, and 0.60 + 0.90 =
    // 1.50. Subtracting its old amount from its new rate would get both wrong.
    doc.ZeileGeaendert(b);
    ASSERT_EQ(doc.GetSummenList().size(), 2u);
    EXPECT_EQ(doc.GetSummenList()[0].Netto, dkC("0.91"));
    EXPECT_EQ(doc.GetSummenList()[1].Netto, dkC("1.50"));
    erwarteAusgeglichen(doc);
}

} // namespace

namespace {

// Walks one document from unpaid to paid and back, calling the update after each step because the
// three fields are stored and not computed when read. The invoice is 120.00 gross, so 100.00 and
// 20.00 settle it exactly.
TEST_F(EAOPDokument, PaidChangeableAndLatestDate)
{
    TEAOPHeaderEx doc;
    doc.GetRec().SDatum(datum(2024, 3, 1));
    zeile(doc, "1", "100.00", 20);
    doc.UpdateJuengstesBelegdatumUndBezahlt();
    EXPECT_FALSE(doc.GetRec().fBezahlt);
    EXPECT_TRUE(doc.GetRec().fAenderbar);
    EXPECT_EQ(doc.GetRec().LJuengstesBelegdatum(), datum(2024, 3, 1));

    // The later payment is added first, so the expected 2 April shows that the dates are compared
    // and not just taken from the last line.
    TEAOPBewegungEx& teil = zeile(doc, "1", "-100.00", 0, oaZahlung);
    teil.GetRec().SBelegdatum(datum(2024, 4, 2));
    TEAOPBewegungEx& rest = zeile(doc, "1", "-20.00", 0, oaZahlung);
    rest.GetRec().SBelegdatum(datum(2024, 3, 20));
    doc.UpdateJuengstesBelegdatumUndBezahlt();
    EXPECT_TRUE(doc.GetRec().fBezahlt);
    EXPECT_FALSE(doc.GetRec().fAenderbar);
    EXPECT_EQ(doc.GetRec().LJuengstesBelegdatum(), datum(2024, 4, 2));

    // With the payments deleted, all three fields must fall back. The proposal would cover the
    // full 120.00 and has the latest date, yet it changes neither the paid state nor the date.
    teil.Delete();
    rest.Delete();
    TEAOPBewegungEx& vorschlag = zeile(doc, "1", "-120.00", 0, oaZahlungVorschlag);
    vorschlag.GetRec().SBelegdatum(datum(2024, 5, 5));
    doc.UpdateJuengstesBelegdatumUndBezahlt();
    EXPECT_FALSE(doc.GetRec().fBezahlt) << "a proposal settles nothing";
    EXPECT_TRUE(doc.GetRec().fAenderbar);
    EXPECT_EQ(doc.GetRec().LJuengstesBelegdatum(), datum(2024, 3, 1));
}

TEST_F(EAOPDokument, AProcessedJournalHeaderMakesTheDocumentUnchangeable)
{
    auto journal = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader& h) { h.fVerarbeitet = false; });
    TEAOPHeaderEx doc;
    doc.GetRec().SDatum(datum(2024, 3, 1));
    doc.GetRec().fJouHead_ID = journal->fID;
    doc.UpdateJuengstesBelegdatumUndBezahlt();
    EXPECT_TRUE(doc.GetRec().fAenderbar);
    journal->fVerarbeitet = true;
    journal->GetPB()->Update();
    ASSERT_EQ(journal->GetPB()->status(), 0);
    // A new document is used after the header has changed, so the test makes no statement on
    // whether one that has already looked at the header would notice.
    TEAOPHeaderEx verarbeitet;
    verarbeitet.GetRec().SDatum(datum(2024, 3, 1));
    verarbeitet.GetRec().fJouHead_ID = journal->fID;
    verarbeitet.UpdateJuengstesBelegdatumUndBezahlt();
    EXPECT_FALSE(verarbeitet.GetRec().fAenderbar);
}

TEST_F(EAOPDokument, VatDueInAdvanceIsTheVatShareOfTheWholeDocument)
{
    TEAOPHeaderEx doc;
    doc.GetRec().SSteuerUndEA_Nr(seaGemischt);
    zeile(doc, "1", "100.00", 20);
    zeile(doc, "1", "-60.00", 0, oaZahlung);
    // (120 − 100) / 120 × 60 = 10
    EXPECT_EQ(doc.GetVorgezogeneMwst(), dkC("10.00"));
    // The payments now come to 60.01, so 59.99 is open. This tells the open part from the paid
    // part, which were both 60.00 before.
    zeile(doc, "1", "-0.01", 0, oaZahlung);
    // 20 / 120 × 59.99 = 9.99833..., to cents
    EXPECT_EQ(doc.GetVorgezogeneMwst(), dkC("10.00"));
    doc.GetRec().SSteuerUndEA_Nr(seaBeiZahlung);
    EXPECT_EQ(doc.GetVorgezogeneMwst(), Currency(0));

    // Without lines the gross is zero and the share would divide by zero; the expected result is
    // 0.
    TEAOPHeaderEx leer;
    leer.GetRec().SSteuerUndEA_Nr(seaNormal);
    EXPECT_EQ(leer.GetVorgezogeneMwst(), Currency(0));
}

} // namespace

namespace {

// 100.00 at 20 % (gross 120.00) in goods group 5 and 50.00 at 0 % in group 998, paid on two
// dates, with a discount of 2.40.
TEST_F(EAOPDokument, PrintedValuesOfLinesNamePaymentsAndTheDiscountsVat)
{
    // The goods groups differ in their code: lines in the group with code 5 count for the goods
    // receipt, lines in the one with 998 do not.
    auto web = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 5; });
    auto ohneWeb = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 998; });
    TEAOPHeaderEx doc;
    doc.SetIstRechnung(false);
    TEAOPBewegungEx& rechnung = zeile(doc, "1", "100.00", 20);
    rechnung.GetRec().fWarengruppe_ID = web->fID;
    // The goods-receipt getters want a main account other than 0; no account row is inserted for
    // this ID.
    rechnung.GetRec().fHauptkonto_ID = 1;
    TEAOPBewegungEx& zweite = zeile(doc, "1", "50.00", 0);
    zweite.GetRec().fWarengruppe_ID = ohneWeb->fID;
    zweite.GetRec().fHauptkonto_ID = 1;
    struct Zahlung {
        const char* nummer;
        int tag;
    };
    for (const Zahlung& z : { Zahlung { "Z1", 1 }, Zahlung { "", 9 }, Zahlung { "Z3", 15 } }) {
        TEAOPBewegungEx& b = zeile(doc, "1", "-50.00", 0, oaZahlung);
        b.GetRec().SBelegnummer(QString::fromLatin1(z.nummer));
        b.GetRec().SBelegdatum(datum(2024, 4, z.tag));
    }
    // A deleted payment with no date or number of its own: it must add neither an entry nor an
    // empty line to the texts below.
    zeile(doc, "1", "-1.00", 0, oaZahlung).Delete();
    TEAOPBewegungEx& skonto = zeile(doc, "1", "-2.40", 0, oaSkonto);

    EXPECT_EQ(rechnung.GetBezahlt_Am(), QStringLiteral("01.04.2024\r\n09.04.2024\r\n15.04.2024"));
    EXPECT_EQ(rechnung.GetBezahlt_Nummer(), QStringLiteral("Z1\r\nZ3")) << "an empty number adds no line";
    EXPECT_EQ(skonto.GetBezahlt_Am(), QString());

    // 2.40 of 170.00 gross share 20.00 VAT; of the goods-receipt lines only the first counts.
    EXPECT_EQ(skonto.GetSkonto_Mwst(), dkC("-0.2824"));
    EXPECT_EQ(skonto.GetSkonto_Mwst_WEB(), dkC("-0.4"));
    EXPECT_EQ(rechnung.GetSkonto_Mwst(), Currency(0));

    // The printed additional text is the line's own unless it comes from the article.
    rechnung.GetRec().SZusatzText(QStringLiteral("eigener Text"));
    EXPECT_EQ(rechnung.GetZusatztext_Druck(), QStringLiteral("eigener Text"));
    rechnung.GetRec().fZusatztextAusStamm = true;
    EXPECT_EQ(rechnung.GetZusatztext_Druck(), QString()) << "no article, no text";
}

TEST_F(EAOPDokument, CostAccountingOnlyOnGLAccountsThatTakePart)
{
    // Makes a GL record and an account that points to it, since the line names the account while
    // the cost accounting setting sits on the GL record. The setting also ends the number, giving
    // 41 and 40, so the two accounts do not collide.
    auto sachkonto = [](int kore) {
        auto s = qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& r) {
            r.SKtonr(QStringLiteral("4%1").arg(kore));
            r.SKostenrechnung_Nr(TKoreKonto(kore));
        });
        return qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
                   k.SKtonr(s->LKtonr());
                   k.SKontoart_Nr(kaSachkonto);
                   k.fSachkonto_ID = s->fID;
               })->fID;
    };
    const int32_t mit = sachkonto(1);
    const int32_t ohne = sachkonto(0);
    const int32_t kunde = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
                              k.SKtonr(QStringLiteral("20001"));
                              k.SKontoart_Nr(kaKundenkonto);
                          })->fID;
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& z = zeile(doc, "1", "10.00", 0);
    // The customer account has no GL record behind it and 0 names no account at all; both must
    // give false and not an error.
    for (const auto& [konto, erlaubt] : { std::pair { mit, true }, std::pair { ohne, false }, std::pair { kunde, false },
             std::pair { int32_t(0), false } }) {
        z.GetRec().fHauptkonto_ID = konto;
        EXPECT_EQ(z.GetKoreErlaubt(), erlaubt) << konto;
    }
}

// Goods-receipt-book numbers: a number of the line's month is kept, another month gets the month's
// open number, and only qualifying lines of a goods-receipt-book document carry one at all.
TEST_F(EAOPDokument, GoodsReceiptNumbersFollowTheMonthAndTheGoodsGroup)
{
    const int32_t web = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 5; })->fID;
    const int32_t ohneWeb = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 998; })->fID;
    struct Fall {
        TEAOPBewegungArt art;
        int32_t gruppe;
        int32_t konto;
        int monat;
        int32_t vorher;
        bool wareneingangsbuch;
        int32_t erwartet;
    };
    // A number starts with its month: 30012 belongs to month 3, and a month's open number is the
    // month followed by 9999. Each invoice row that expects 0 departs from the first row in one
    // condition: goods group, account or the document's flag. A discount line needs neither group
    // nor account, only the flag.
    const Fall faelle[] = {
        { oaRechnung, web, 1, 3, 30012, true, 30012 },
        { oaRechnung, web, 1, 4, 30012, true, 49999 },
        { oaRechnung, web, 1, 3, 0, true, 39999 },
        { oaRechnung, ohneWeb, 1, 3, 30012, true, 0 },
        { oaRechnung, 0, 1, 3, 30012, true, 0 },
        { oaRechnung, web, 0, 3, 30012, true, 0 },
        { oaRechnung, web, 1, 3, 30012, false, 0 },
        { oaSkonto, 0, 0, 5, 0, true, 59999 },
        { oaSkonto, web, 1, 5, 0, false, 0 },
        { oaZahlung, web, 1, 3, 30012, true, 0 },
    };
    for (const Fall& f : faelle) {
        TEAOPHeaderEx doc;
        doc.GetRec().fWareneingangsbuch = f.wareneingangsbuch;
        doc.GetRec().SDatum(datum(2024, f.monat, 15));
        doc.GetRec().SNummer(QStringLiteral("R7"));
        TEAOPBewegungEx& z = zeile(doc, "1", "10.00", 20, f.art);
        z.GetRec().fWarengruppe_ID = f.gruppe;
        z.GetRec().fHauptkonto_ID = f.konto;
        // Discount and payment lines need a date of their own for the month; an invoice line gets
        // the document's date, which is set to the same day.
        z.GetRec().SBelegdatum(datum(2024, f.monat, 15));
        z.GetRec().fWEB_Nummer = f.vorher;
        z.UpdateDenormalisierung();
        EXPECT_EQ(int32_t(z.GetRec().fWEB_Nummer), f.erwartet) << "kind " << int(f.art) << ", month " << f.monat;
        // The first check may have changed the number, so it is put back before the document-wide
        // check runs on the same line.
        z.GetRec().fWEB_Nummer = f.vorher;
        doc.CheckForUnwantedWEB();
        // The document-wide check gives payment lines a number on the same terms as invoice lines.
        const int32_t erwartetDoc = f.art == oaZahlung ? 30012 : f.erwartet;
        EXPECT_EQ(int32_t(z.GetRec().fWEB_Nummer), erwartetDoc) << "document check, kind " << int(f.art);
    }

    // An invoice line takes the document's date and number with its denormalised data.
    TEAOPHeaderEx doc;
    doc.GetRec().SDatum(datum(2024, 6, 1));
    doc.GetRec().SNummer(QStringLiteral("R8"));
    TEAOPBewegungEx& z = zeile(doc, "1", "10.00", 20);
    // The line was given neither date nor number, so both values below can only come from the
    // document.
    z.UpdateDenormalisierung();
    EXPECT_EQ(z.GetRec().LBelegdatum(), datum(2024, 6, 1));
    EXPECT_EQ(z.GetRec().LBelegnummer(), QStringLiteral("R8"));
}

TEST_F(EAOPDokument, GoodsReceiptShareOfTheInvoiceGross)
{
    const int32_t web = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 5; })->fID;
    const int32_t ohneWeb = qktest::MandantTestDb::Insert<TBaseWarengruppe>([](TBaseWarengruppe& g) { g.fCode = 998; })->fID;
    TEAOPHeaderEx doc;
    doc.SetIstRechnung(false);
    doc.GetRec().fWareneingangsbuch = true;
    // Read before there are any lines, when the share would be divided by a gross of zero.
    EXPECT_EQ(doc.GetWEBAnteil(), Currency(0)) << "no invoice gross";
    TEAOPBewegungEx& a = zeile(doc, "1", "100.00", 20);
    a.GetRec().fWarengruppe_ID = web;
    a.GetRec().fHauptkonto_ID = 1;
    TEAOPBewegungEx& b = zeile(doc, "1", "50.00", 0);
    b.GetRec().fWarengruppe_ID = ohneWeb;
    b.GetRec().fHauptkonto_ID = 1;
    // 120 / 170 = 0.705882, given as a percentage with four decimals. The share is of the gross,
    // so the VAT of the first line counts in it.
    EXPECT_EQ(doc.GetWEBAnteil(), dkC("70.5882")) << "120.00 of 170.00";
    doc.GetRec().fWareneingangsbuch = false;
    EXPECT_EQ(doc.GetWEBAnteil(), Currency(0));
}

// A loaded line remembers its account, amounts and kind; the saving forms compare against them.
TEST_F(EAOPDokument, ALoadedLineKeepsItsStateAtLoad)
{
    const int32_t kunde = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
                              k.SKtonr(QStringLiteral("20001"));
                              k.SKontoart_Nr(kaKundenkonto);
                          })->fID;
    TEAOPHeaderEx doc;
    doc.SetIstRechnung(false);
    // The account belongs to the document and not to the line record, so it must be set before the
    // line is loaded to be remembered.
    doc.GetRec().fKonto_ID = kunde;
    TEAOPBewegung rec;
    rec.Init();
    rec.SEAOPBewegungArt_Nr(oaRechnung);
    rec.fNetto_Einzel = dkC("10.00");
    rec.fMwst_Einzel = dkC("2.00");
    rec.fMwstProzent = Currency(20);
    // This flag is what the line later reports as having been an acquisition.
    rec.fMitGegenUVADetail = true;
    TEAOPBewegungEx& z = doc.AddBewegung();
    // Loading takes the snapshot; the amounts are plain unit prices because the document is
    // outside invoice mode.
    z.Load(rec);
    ASSERT_NE(z.GetOrigKonto(), nullptr);
    EXPECT_EQ(z.GetOrigKonto()->fID, kunde);
    EXPECT_EQ(z.GetOrigNetto_Buchungsbetrag(), dkC("10.00"));
    EXPECT_EQ(z.GetOrigMwst_Buchungsbetrag(), dkC("2.00"));
    EXPECT_EQ(z.GetOrigEAOPBewegungArt_NR(), oaRechnung);
    EXPECT_TRUE(z.GetOrigWasErwerb());

    z.SetNetto_Einzelpreis(dkC("30.00"));
    z.GetRec().SEAOPBewegungArt_Nr(oaZahlung);
    EXPECT_EQ(z.GetOrigNetto_Buchungsbetrag(), dkC("10.00")) << "edits leave the state at load";
    EXPECT_EQ(z.GetOrigEAOPBewegungArt_NR(), oaRechnung);
    // The remembered account can be cleared on its own, without touching the line's data.
    z.SetOrigKonto(nullptr);
    EXPECT_EQ(z.GetOrigKonto(), nullptr);
}

// Print lists and formulas reach the document, its lines and their splitters by property paths.
TEST_F(EAOPDokument, DocumentLinesAndSplittersAreReachedByPropertyPaths)
{
    TEAOPHeaderEx doc;
    doc.SetIstRechnung(false);
    TEAOPBewegungEx& einleitung = zeile(doc, "1", "0.00", 0);
    // This mark is how the document finds the line as its introductory text, so the path further
    // down needs it.
    einleitung.GetRec().STextZeile_Nr(tzEinleitung);
    zeile(doc, "1", "100.00", 20);
    auto wert = [](const TClassInfo* cls, TObject* obj, const char* pfad) {
        auto v = TCPropInfoChain(cls, QString::fromLatin1(pfad)).CreateValue(TInstance(obj));
        EXPECT_TRUE(v) << pfad;
        // A path that leads nowhere is reported with its text, and the empty string lets the test
        // go on without reading through null.
        return v ? v->GetAsString() : QString();
    };
    auto betrag = [](const TClassInfo* cls, TObject* obj, const char* pfad) {
        auto v = TCPropInfoChain(cls, QString::fromLatin1(pfad)).CreateValue(TInstance(obj));
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        EXPECT_TRUE(f) << pfad;
        // -1 equals none of the amounts expected below, so a value of the wrong type also fails
        // the comparison.
        return f ? f->GetAsCurr() : Currency(-1);
    };
    const TClassInfo* kopf = TEAOPHeaderEx::StaticClass();
    EXPECT_EQ(betrag(kopf, &doc, "Rechnungssumme_Brutto"), Currency(120));
    // These paths go down to a part and back up through Parent, so they fail if a line or its
    // splitter has lost the link to its owner.
    EXPECT_EQ(betrag(kopf, &doc, "EAOPBewegungen.Parent.Rechnungssumme_Mwst"), Currency(20));
    EXPECT_EQ(wert(kopf, &doc, "Einleitungstext.Parent.Parent.OPModus"), wert(kopf, &doc, "OPModus"));
    EXPECT_EQ(wert(kopf, &doc, "Rec.Nummer"), QString());

    // The introductory line has index 0, so this is the one with the amounts.
    TEAOPBewegungEx& z = *doc.GetEAOPBewegungen()[1];
    const TClassInfo* zeileKlasse = TEAOPBewegungEx::StaticClass();
    EXPECT_EQ(betrag(zeileKlasse, &z, "NettoMwstMgr.Brutto"), Currency(120));
    // A subtotal is stored in the line and not worked out when read, so it stays 0 until the
    // totals are updated.
    EXPECT_EQ(betrag(zeileKlasse, &z, "Brutto_Zwischensumme"), Currency(0)) << "before UpdateSummen";
    doc.UpdateSummen();
    EXPECT_EQ(betrag(zeileKlasse, &z, "Brutto_Zwischensumme"), Currency(120));

    // Writing the splitter's gross by name recomputes the net at the rate.
    const TPropInfo* netto = GetPublishedPropInfo(zeileKlasse, QStringLiteral("Brutto_Einzelpreis"));
    ASSERT_TRUE(netto && netto->SetProc);
    // The write goes through the property's setter, not into a field, which is why the setter is
    // checked first. 60 gross at 20 % gives 50 net.
    SetCurrPropRaw(TInstance(static_cast<TObject*>(&z)), netto, Currency(60));
    EXPECT_EQ(z.GetNetto_Einzelpreis(), Currency(50));
    const TPropInfo* reihenfolge = GetPublishedPropInfo(TNettoMwstMgr::StaticClass(), QStringLiteral("Eingabereihenfolge"));
    ASSERT_TRUE(reihenfolge);
    // Only the low byte of the value read is compared. Setting the gross by name must also record
    // it as the last entry, just as a direct call would.
    EXPECT_EQ(GetOrdProp(TInstance(static_cast<TObject*>(&z.GetNettoMwstMgr())), reihenfolge) & 0xFF, int64_t(baBrutto))
        << "the gross was entered last";
}

} // namespace
