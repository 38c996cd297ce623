// The cash-basis document of an open item follows the item: a payment and a discount written on
// the item become lines of the document (with the program's own wiring), a changed movement
// changes its line, a removed one takes it away, and a document that cannot be saved takes the
// movement back with it.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/services/InTransaction.h"

#include <memory>
#include <tuple>
#include <vector>

namespace {

struct EALinie {
    TEAOPBewegungArt art;
    int32_t pos;
    Currency netto;
    int32_t konto;
    int32_t opBewegung;
    QString nummer;
};

} // namespace

class EAOPAbgleich : public OPAusgleichFixture {
protected:
    // The item of an invoice of 120 and its cash-basis document with one revenue line.
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        opID = offenerOP(rechnung);
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, opID));
        TEAOPHeaderEx doc;
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(faRechnung);
        r.SKontoart_Nr(kaKundenkonto);
        r.fKonto_ID = kundeKto;
        r.fBelegart_ID = rechnungArt;
        r.SNummer(oph.LOP_Nummer());
        r.SDatum(datum(2024, 3, 1));
        TEAOPBewegungEx& z = doc.AddBewegung();
        z.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        z.GetRec().fPosIndex = 1;
        z.GetRec().fHauptkonto_ID = erloes;
        z.GetRec().fPreisPro = Currency(1);
        z.GetRec().SBelegdatum(datum(2024, 3, 1));
        z.SetNetto_Einzelpreis(C("120"));
        gebucht([&] { doc.Save(); });
        eaID = doc.GetRec().fID;
        TEAOPHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, eaID));
        kopf.fOPHeader_ID = opID;
        gebucht([&] { kopf.GetPB()->Update(); });
    }

    // A payment (with a discount unless null) on the item, written as the settlement writes it.
    int32_t zahlen(const char* nr, const char* zahlung, const char* skonto)
    {
        auto kb = buchen(bank, kundeKto, zahlung, zahlungArt, nr, datum(2024, 4, 2));
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, opID));
        TOPBerechnungItem item;
        auto z = betrag(zahlung);
        std::unique_ptr<TbetragRec> s;
        if (skonto)
            s = std::make_unique<TbetragRec>(betrag(skonto));
        std::unique_ptr<TOPBewegung> ergebnis;
        // A refusal of the record layer aborts the whole transaction before it comes back here.
        RunInTransaction([&] { item.opsErstellen(oph, kb.get(), nullptr, &z, s.get(), nullptr, rechnung.get(), true, nullptr, ergebnis); });
        zahlungKB = kb->fKonto_ID;
        return ergebnis ? int32_t(ergebnis->fID) : 0;
    }

    // The document's lines other than its invoice lines, in kind and position order.
    std::vector<EALinie> linien()
    {
        std::vector<EALinie> l;
        TEAOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyEAOPHeader(eaID, oaZahlung, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fEAOPHeader_ID == eaID; b.GetPB()->Next())
            l.push_back({b.LEAOPBewegungArt_Nr(), int32_t(b.fPosIndex), Currency(b.fNetto_Einzel), int32_t(b.fHauptkonto_ID),
                int32_t(b.fOPBewegung_ID), b.LBelegnummer()});
        return l;
    }

    std::unique_ptr<TEAOPHeader> dokument()
    {
        auto k = std::make_unique<TEAOPHeader>();
        EXPECT_TRUE(OPLiesID(*k, eaID));
        return k;
    }

    // The item's movements of one kind.
    std::vector<int32_t> bewegungen(TBuchvorgang vorgang)
    {
        std::vector<int32_t> ids;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(opID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == vorgang)
                ids.push_back(int32_t(b.fID));
        return ids;
    }

    std::unique_ptr<TKontoBewegung> rechnung;
    int32_t opID = 0;
    int32_t eaID = 0;
    int32_t zahlungKB = 0;
};

TEST_F(EAOPAbgleich, PaymentsAndDiscountsOfTheItemBecomeLinesOfItsDocument)
{
    // A partial payment, then the rest with a discount: each payment counts its own positions,
    // the discount takes the position of the payment it came with.
    const int32_t erste = zahlen("Z1", "50", nullptr);
    ASSERT_NE(erste, 0);
    auto l = linien();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].art, oaZahlung);
    EXPECT_EQ(l[0].pos, 1);
    EXPECT_EQ(l[0].netto, C("-50"));
    EXPECT_EQ(l[0].opBewegung, erste);
    EXPECT_EQ(l[0].nummer, QStringLiteral("Z1"));
    EXPECT_EQ(l[0].konto, zahlungKB) << "the account of the payment's movement";
    EXPECT_FALSE(dokument()->fBezahlt);
    EXPECT_EQ(Currency(dokument()->fSummeAusgleich), C("-50"));

    const int32_t zweite = zahlen("Z2", "50", "20");
    ASSERT_NE(zweite, 0);
    l = linien();
    ASSERT_EQ(l.size(), 3u);
    const std::vector<std::tuple<TEAOPBewegungArt, int32_t, const char*>> erwartet = {
        {oaZahlung, 1, "-50"}, {oaZahlung, 2, "-50"}, {oaSkonto, 1, "-20"}};
    for (size_t i = 0; i < erwartet.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i].art, std::get<0>(erwartet[i]));
        EXPECT_EQ(l[i].pos, std::get<1>(erwartet[i]));
        EXPECT_EQ(l[i].netto, C(std::get<2>(erwartet[i])));
        EXPECT_NE(l[i].konto, 0) << "a line without account could not be saved";
    }
    EXPECT_EQ(l[1].opBewegung, zweite);
    EXPECT_EQ(l[2].konto, kundeKto) << "a discount without account movement takes the document's account";
    const std::vector<int32_t> skonto = bewegungen(bvSkonto);
    ASSERT_EQ(skonto.size(), 1u);
    EXPECT_EQ(l[2].opBewegung, skonto[0]);
    EXPECT_TRUE(dokument()->fBezahlt) << "invoice, payments and discount settle to zero";
}

TEST_F(EAOPAbgleich, ARemovedMovementTakesItsLineAway)
{
    const int32_t zahlung = zahlen("Z1", "100", "20");
    ASSERT_NE(zahlung, 0);
    ASSERT_EQ(linien().size(), 2u);
    ASSERT_TRUE(dokument()->fBezahlt);

    TOPBewegung b;
    ASSERT_TRUE(OPLiesID(b, zahlung));
    gebucht([&] { b.GetPB()->Remove(); });
    const auto l = linien();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].art, oaSkonto) << "the discount's line stays with its movement";
    EXPECT_FALSE(dokument()->fBezahlt);
    EXPECT_EQ(Currency(dokument()->fSummeAusgleich), C("-20"));
}

TEST_F(EAOPAbgleich, AChangedMovementKeepsItsLineInStep)
{
    const int32_t zahlung = zahlen("Z1", "100", nullptr);
    ASSERT_NE(zahlung, 0);
    TOPBewegung b;
    ASSERT_TRUE(OPLiesID(b, zahlung));
    b.fBetrag = b.fBetrag_Euro = b.fBetrag_Fremd = C("-120");
    b.SBelegnummer(QStringLiteral("Z1a"));
    gebucht([&] { b.GetPB()->Update(); });
    auto l = linien();
    ASSERT_EQ(l.size(), 1u) << "the line is brought up to date, not added again";
    EXPECT_EQ(l[0].netto, C("-120"));
    EXPECT_EQ(l[0].nummer, QStringLiteral("Z1a"));
    EXPECT_EQ(l[0].pos, 1);
    EXPECT_TRUE(dokument()->fBezahlt);

    // The item's origin was never a line of the document, and a change makes it none.
    const std::vector<int32_t> ursprung = bewegungen(bvOhneZahlung);
    ASSERT_EQ(ursprung.size(), 1u);
    TOPBewegung u;
    ASSERT_TRUE(OPLiesID(u, ursprung[0]));
    u.SBelegnummer(QStringLiteral("R-neu"));
    gebucht([&] { u.GetPB()->Update(); });
    EXPECT_EQ(linien().size(), 1u);

    // Moved to another customer's item, the movement takes its line out of this document.
    std::unique_ptr<TKontoBewegung> andere;
    const int32_t anderesOP = offenerOP(andere);
    ASSERT_TRUE(OPLiesID(b, zahlung));
    b.fOPHeader_ID = anderesOP;
    gebucht([&] { b.GetPB()->Update(); });
    EXPECT_TRUE(linien().empty());
    EXPECT_FALSE(dokument()->fBezahlt);
}

TEST_F(EAOPAbgleich, ADocumentThatCannotBeSavedTakesTheMovementBack)
{
    // A document without document type is refused by its own checks.
    auto kopf = dokument();
    kopf->fBelegart_ID = 0;
    gebucht([&] { kopf->GetPB()->Update(); });

    EXPECT_THROW(zahlen("Z1", "120", nullptr), EValidationViolation);
    EXPECT_TRUE(bewegungen(bvZahlung).empty()) << "the payment is not written without its line";
    EXPECT_TRUE(linien().empty());
    TOPHeader nachher;
    ASSERT_TRUE(lies(nachher, opID));
    EXPECT_FALSE(nachher.fBezahlt);
}
