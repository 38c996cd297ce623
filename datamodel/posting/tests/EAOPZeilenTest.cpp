// Order, positions, empty lines and text lines of cash-basis documents.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Documents are built line by line in memory and never saved, so the tests look at the rules of
// the line list alone. Kind, position and text mark are the properties that most of these rules
// depend on.
class EAOPZeilen : public MandantFixture {
protected:
    // The reference stays usable while further lines are added or the list is sorted, because the
    // document's list holds pointers to the lines. Several tests rely on this and compare
    // addresses.
    static TEAOPBewegungEx& zeile(TEAOPHeaderEx& doc, TEAOPBewegungArt art, int32_t pos, TOPTextZeile text = tzNein)
    {
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(art);
        z.GetRec().fPosIndex = pos;
        z.GetRec().STextZeile_Nr(text);
        return z;
    }

    // Positions come in list order, not sorted, and deleted lines are included because they stay
    // in the list.
    static std::vector<int32_t> positionen(const TEAOPHeaderEx& doc)
    {
        std::vector<int32_t> p;
        for (const auto& z : doc.GetEAOPBewegungen())
            p.push_back(int32_t(z->GetRec().fPosIndex));
        return p;
    }
};

TEST_F(EAOPZeilen, NextPositionPerKindOfLine)
{
    TEAOPHeaderEx doc;
    EXPECT_EQ(doc.NextPosIndex(0), 1);
    EXPECT_EQ(doc.NextPosIndex(1), 1);
    // With no lines, kind 2 starts at 0 where the other two start at 1.
    EXPECT_EQ(doc.NextPosIndex(2), 0);
    zeile(doc, oaRechnung, 4);
    zeile(doc, oaZahlung, 1);
    zeile(doc, oaSkonto, 2);
    zeile(doc, oaRechnung, 9).Delete();
    // The deleted line at 9 does not count, so the highest invoice position is 4 and the next one
    // 5. For kind 1 the discount at 2 leads to 3.
    EXPECT_EQ(doc.NextPosIndex(0), 5);
    EXPECT_EQ(doc.NextPosIndex(1), 3);
    EXPECT_EQ(doc.NextPosIndex(2), 2);

    TEAOPHeaderEx negativ;
    // Adding one to -3 would give -2; the next position never falls below 1 here.
    zeile(negativ, oaRechnung, -3);
    EXPECT_EQ(negativ.NextPosIndex(0), 1);
}

TEST_F(EAOPZeilen, SortByKindThenPosition)
{
    TEAOPHeaderEx doc;
    zeile(doc, oaUmbuchung, 1);
    zeile(doc, oaSkonto, 1);
    zeile(doc, oaRechnung, 2);
    zeile(doc, oaZahlung, 1);
    zeile(doc, oaRechnung, 1);
    zeile(doc, oaZahlungVorschlag, 0);
    doc.ReSort();
    std::vector<TEAOPBewegungArt> arten;
    for (const auto& z : doc.GetEAOPBewegungen())
        arten.push_back(z->GetRec().LEAOPBewegungArt_Nr());
    // The kind decides first and the position only within a kind: the payment proposal at 0 still
    // comes after the discount at 1.
    const std::vector<TEAOPBewegungArt> erwartet { oaRechnung, oaRechnung, oaZahlung, oaSkonto, oaZahlungVorschlag, oaUmbuchung };
    EXPECT_EQ(arten, erwartet);
    EXPECT_EQ(positionen(doc), (std::vector<int32_t> { 1, 2, 1, 1, 0, 1 }));
}

TEST_F(EAOPZeilen, MoveSwapsWithTheNextAliveInvoiceLine)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, oaRechnung, 1);
    TEAOPBewegungEx& weg = zeile(doc, oaRechnung, 2);
    TEAOPBewegungEx& c = zeile(doc, oaRechnung, 3);
    weg.Delete();
    a.Move(true);
    EXPECT_EQ(positionen(doc), (std::vector<int32_t> { 1, 2, 3 })) << "the first line cannot move up";
    // The deleted line at 2 is skipped, so c at 3 swaps with a at 1. The list order follows at
    // once, which is why front() changes without a call of ReSort.
    c.Move(true);
    EXPECT_EQ(int32_t(c.GetRec().fPosIndex), 1);
    EXPECT_EQ(int32_t(a.GetRec().fPosIndex), 3);
    EXPECT_EQ(doc.GetEAOPBewegungen().front(), &c);
    c.Move(false);
    EXPECT_EQ(int32_t(c.GetRec().fPosIndex), 3);
    EXPECT_EQ(doc.GetEAOPBewegungen().front(), &a);
}

TEST_F(EAOPZeilen, DuplicatePositionsArePushedDownwards)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, oaRechnung, 1);
    zeile(doc, oaRechnung, 1);
    zeile(doc, oaRechnung, 2);
    // The push runs on through the list: with 1, 1, 2 the second line becomes 2, which collides
    // with the third and moves that to 3.
    a.CheckDoublePosIndex();
    EXPECT_EQ(positionen(doc), (std::vector<int32_t> { 1, 2, 3 }));
}

TEST_F(EAOPZeilen, LastLineByPosition)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, oaRechnung, 1);
    TEAOPBewegungEx& b = zeile(doc, oaRechnung, 2);
    EXPECT_TRUE(b.GetIstLetzerDatensatz());
    EXPECT_FALSE(a.GetIstLetzerDatensatz());
    b.Delete();
    EXPECT_TRUE(a.GetIstLetzerDatensatz());
    a.Delete();
    EXPECT_FALSE(a.GetIstLetzerDatensatz());
    // With no line alive, position 1 is not the last one but -1 is, as if the highest position of
    // an empty document were -1.
    a.GetRec().fPosIndex = -1;
    EXPECT_TRUE(a.GetIstLetzerDatensatz());
}

TEST_F(EAOPZeilen, RenumberingCountsInvoicePositionsWithoutTextLines)
{
    TEAOPHeaderEx doc;
    // This line comes first in the list although its 7 is greater than the 3 of the others, so
    // renumbering cannot go by the old positions.
    TEAOPBewegungEx& einleitung = zeile(doc, oaRechnung, 7, tzEinleitung);
    TEAOPBewegungEx& a = zeile(doc, oaRechnung, 3);
    zeile(doc, oaRechnung, 8).Delete();
    TEAOPBewegungEx& b = zeile(doc, oaRechnung, 3);
    TEAOPBewegungEx& zahlung = zeile(doc, oaZahlung, 5);
    doc.ReNummerieren();
    EXPECT_EQ(int32_t(einleitung.GetRec().fPosIndex), 1);
    EXPECT_EQ(int32_t(einleitung.GetRec().fRechnungsPos), 0);
    EXPECT_EQ(int32_t(a.GetRec().fPosIndex), 2);
    EXPECT_EQ(int32_t(a.GetRec().fRechnungsPos), 1);
    EXPECT_EQ(int32_t(b.GetRec().fPosIndex), 3);
    EXPECT_EQ(int32_t(b.GetRec().fRechnungsPos), 2);
    EXPECT_EQ(int32_t(zahlung.GetRec().fPosIndex), 5);

    a.GetRec().fRechnungsPos = 9;
    doc.UpdateRechnungsPosIndex();
    EXPECT_EQ(int32_t(a.GetRec().fRechnungsPos), 9) << "only positions are renumbered";
}

TEST_F(EAOPZeilen, EmptyLinesDependOnInvoiceModeAndAccountKind)
{
    TEAOPHeaderEx doc;
    doc.GetRec().SKontoart_Nr(kaKundenkonto);
    TEAOPBewegungEx& ohneKonto = zeile(doc, oaRechnung, 1);
    TEAOPBewegungEx& ohneArtikel = zeile(doc, oaRechnung, 2);
    ohneArtikel.GetRec().fHauptkonto_ID = 5;
    ohneArtikel.GetRec().fWarengruppe_ID = 3;
    TEAOPBewegungEx& voll = zeile(doc, oaRechnung, 3);
    voll.GetRec().fHauptkonto_ID = 5;
    voll.GetRec().fArtikel_ID = 8;
    zeile(doc, oaRechnung, 4, tzJa);
    zeile(doc, oaZahlung, 1);
    // On a customer invoice a line needs an account and an article, so ohneKonto and ohneArtikel
    // count. The text line and the payment have neither and are still not counted.
    EXPECT_EQ(doc.GetAnzLeereZeilen(), 2);
    doc.SetIstRechnung(false);
    EXPECT_EQ(doc.GetAnzLeereZeilen(), 1) << "outside invoice mode only the missing account counts";
    doc.SetIstRechnung(true);
    doc.GetRec().SKontoart_Nr(kaLieferantenkonto);
    // For a vendor the roles change: ohneArtikel has goods group 3 and is complete, while voll has
    // only an article and now counts as empty, together with ohneKonto.
    EXPECT_EQ(doc.GetAnzLeereZeilen(), 2) << "a vendor line needs a goods group instead";
    // Deleting uses the rule in force at the time of the call, so voll goes although it was
    // complete as a customer line.
    doc.LoescheLeereZeilen();
    EXPECT_FALSE(ohneKonto.IsAlive());
    EXPECT_FALSE(voll.IsAlive());
    EXPECT_TRUE(ohneArtikel.IsAlive());
    EXPECT_EQ(doc.GetAnzLeereZeilen(), 0);
}

TEST_F(EAOPZeilen, CreditNoteNegatesQuantities)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& a = zeile(doc, oaRechnung, 1);
    a.GetRec().fMenge = Currency(3);
    TEAOPBewegungEx& b = zeile(doc, oaRechnung, 2);
    b.GetRec().fMenge = Currency(-2);
    // The sign is flipped, not forced to minus: 3 becomes -3, but -2 becomes 2.
    doc.ConvertToGutschrift();
    EXPECT_EQ(Currency(a.GetRec().fMenge), Currency(-3));
    EXPECT_EQ(Currency(b.GetRec().fMenge), Currency(2));
}

TEST_F(EAOPZeilen, IntroductionIsTheFirstAliveLineAndClosingTheLastClosingLine)
{
    TEAOPHeaderEx doc;
    TEAOPBewegungEx& weg = zeile(doc, oaRechnung, 1);
    TEAOPBewegungEx& einleitung = zeile(doc, oaRechnung, 2, tzEinleitung);
    zeile(doc, oaRechnung, 3);
    zeile(doc, oaRechnung, 4, tzSchluss);
    TEAOPBewegungEx& schluss = zeile(doc, oaRechnung, 5, tzSchluss);
    zeile(doc, oaRechnung, 6);
    EXPECT_EQ(doc.GetEinleitungstext(), nullptr) << "the first alive line is no introduction";
    weg.Delete();
    EXPECT_EQ(doc.GetEinleitungstext(), &einleitung);
    // The closing line need not end the document; the plain line at 6 follows it. Of the two
    // closing lines the one at 5 wins over the one at 4.
    EXPECT_EQ(doc.GetSchlusstext(), &schluss);
    schluss.Delete();
    // This must stop the test on null, because the next line dereferences the result.
    ASSERT_NE(doc.GetSchlusstext(), nullptr);
    EXPECT_EQ(int32_t(doc.GetSchlusstext()->GetRec().fPosIndex), 4);
}

} // namespace
