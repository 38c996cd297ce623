// What an open item takes from beyond its own movements: the share of another item reached
// through a rebooking, its print list, its open amount by instalments, and what the item record
// publishes by name once the settlement's computation is installed.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/tests/RelationenHelfer.h"

#include "base/values/SysFormat.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

namespace {

class OPKetteFix : public OPAusgleichFixture {
protected:
    // A payment item of 100.00 in three movements and an invoice of 10.00 that took 10.00 of it:
    // the invoice's payment and, rebooked from it, the payment item's share.
    void rebuchung()
    {
        zahlungsOP = op(kundeKto, "Z1", datum(2024, 3, 1), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        bew(zahlungsOP, {C("-33.33"), bvZahlung, opBildung, zsGebucht, "Z1"});
        bew(zahlungsOP, {C("-33.33"), bvZahlung, opErweiterung, zsGebucht, "Z1"});
        bew(zahlungsOP, {C("-33.34"), bvZahlung, opErweiterung, zsGebucht, "Z1"});
        rechnungsOP = op(kundeKto, "R1", datum(2024, 3, 1));
        rechnungsBildung = bew(rechnungsOP, {C("10")});
        const int32_t zahlung = bew(rechnungsOP, {C("-10"), bvZahlung, opAusgleich, zsGebucht, "OPZ1", datum(2024, 3, 5)});
        TOPBewegung anteil;
        bewFuellen(anteil, zahlungsOP, Bew(C("10"), bvOhneZahlung, opAusgleich, zsGebucht, "OPZ1", datum(2024, 3, 5)));
        anteil.fUmbuchungs_OPBew_ID = zahlung;
        gebucht([&] { anteil.GetPB()->Insert(); });
    }
    std::unique_ptr<TOPBerechnungItem> berechnet(int32_t id, bool nurSummen = false)
    {
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, id));
        auto item = std::make_unique<TOPBerechnungItem>();
        item->SOPHeader(&oph);
        item->StarteBerechnung(nurSummen, false);
        return item;
    }
    // An invoice of 120.00 whose voucher moves its 20.00 VAT onto the interim account 3509.
    int32_t vereinnahmteRechnung(std::unique_ptr<TKontoBewegung>& rechnung)
    {
        const int32_t ust = konto("3500");
        const int32_t zwischen = konto("3509");
        const int32_t id = offenerOP(rechnung);
        vereinnahmtZeile(rechnung->fJouHead_ID, zwischen, ust);
        return id;
    }
    // The main movements of the item's lines with a booking-process number below zero.
    static std::vector<Currency> uebernommen(TOPBerechnungItem& item)
    {
        std::vector<Currency> r;
        for (int i = 0; i < item.LOPZeilenCount(); ++i)
            if (item.LOPZeilen(i).LFindIt() < 0)
                r.push_back(item.LOPZeilen(i).LOPBew()->LBetrag_Primaer());
        return r;
    }

    int32_t zahlungsOP = 0, rechnungsOP = 0, rechnungsBildung = 0;
};

} // namespace

TEST_F(OPKetteFix, ARebookedPaymentCountsThroughThePartOfTheItemItCameFromToTheCent)
{
    rebuchung();
    for (const bool nurSummen : {true, false}) {
        SCOPED_TRACE(nurSummen ? "sums only" : "full");
        // The invoice: its payment stands for 10.00 of the payment item's three movements, the
        // rounding cent on the first of them.
        auto rechnung = berechnet(rechnungsOP, nurSummen);
        EXPECT_EQ(uebernommen(*rechnung), (std::vector<Currency> {C("-3.34"), C("-3.33"), C("-3.33")}));
        EXPECT_EQ(pri(rechnung->LSummeZahlungen()), C("-10"));
        EXPECT_EQ(pri(rechnung->LSummeOffen()), C("0"));
        EXPECT_EQ(rechnung->GetUsedOPHeaderIDList(), (std::vector<int32_t> {rechnungsOP, zahlungsOP}));

        // The payment item: the rebooked share is taken from its own movements the other way round.
        auto zahlung = berechnet(zahlungsOP, nurSummen);
        EXPECT_EQ(uebernommen(*zahlung), (std::vector<Currency> {C("3.34"), C("3.33"), C("3.33")}));
        EXPECT_EQ(pri(zahlung->LSummeOffen()), C("-90"));
        EXPECT_EQ(zahlung->GetUsedOPHeaderIDList(), (std::vector<int32_t> {zahlungsOP, rechnungsOP}));
        // For printing the share shows as one entry tied to the invoice's origin.
        TOPBewListe* druck = zahlung->LOPBewListe_Druck();
        ASSERT_EQ(druck->Count(), 4);
        EXPECT_EQ(druck->Items(3)->LBetrag_Primaer(), C("10"));
        EXPECT_EQ(int32_t(druck->Items(3)->fUmbuchungs_OPBew_ID), rechnungsBildung);
    }
    // Both items are paid or open as these sums say.
    EXPECT_TRUE(bezahlt(rechnungsOP));
    EXPECT_FALSE(bezahlt(zahlungsOP));
}

namespace {

class OPRatenFix : public OPKetteFix {
protected:
    // An invoice of 1000.00 from 2024-03-01 in four monthly instalments of 250.00 from April on,
    // 300.00 of it paid.
    void SetUp() override
    {
        OPKetteFix::SetUp();
        id = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) { o.SValuta(datum(2024, 3, 1)); });
        bew(id, {C("1000")});
        bew(id, {C("-300"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 3, 10)});
        ratenplan(id, 4, 2024, "250");
    }
    // The customer's dunning kind tolerates tage before the net due date.
    void toleranz(int16_t tage)
    {
        auto m = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& r) {
            r.fCode = 1;
            r.fFuer_Kunde = true;
            r.fToleranz_Vor_Netto = tage;
        });
        TBaseKunde k;
        kundeVon(kundeKto, k);
        k.fMahnart_ID = m->fID;
        gebucht([&] { k.GetPB()->Update(); });
    }
    int32_t id = 0;
};

} // namespace

TEST_F(OPRatenFix, AnInstalmentPlanOpensOnlyTheInstalmentsDueAtTheReferenceDate)
{
    toleranz(12);
    const struct {
        TDateTime stichtag;
        bool mitToleranz;
        bool imAusgleich;
        const char* offen;
        TDateTime valuta;
    } faelle[] = {
        // Without a reference date the whole invoice is open.
        {TDateTime(), false, false, "700", TDateTime()},
        {datum(2024, 3, 20), false, false, "-300", datum(2024, 5, 1)},
        {datum(2024, 5, 20), false, false, "200", datum(2024, 5, 1)},
        // Twelve days early the June instalment is due as well.
        {datum(2024, 5, 20), true, false, "450", datum(2024, 5, 1)},
        // A settlement that asks for instalments takes its document date and the tolerance.
        {TDateTime(), false, true, "450", datum(2024, 5, 1)},
        {datum(2024, 9, 1), false, false, "700", datum(2024, 5, 1)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.offen));
        TOPHeader oph;
        ASSERT_TRUE(lies(oph, id));
        auto opz = kundenAusgleich("0", datum(2024, 5, 20));
        opz->SUseRateFuerSummeOffen(true);
        TOPBerechnungItem item;
        if (f.imAusgleich)
            item.SOPZusammenfuehrung(opz.get());
        item.SDatumFuerRateOffen(f.stichtag);
        item.SMitToleranzFuerRateOffen(f.mitToleranz);
        item.SOPHeader(&oph);
        item.StarteBerechnung(false, false);
        EXPECT_EQ(pri(item.LSummeOffen()), C(f.offen));
        EXPECT_EQ(pri(item.LVSummeOffen()), C(f.offen));
        EXPECT_EQ(item.LValutaRate().Value(), f.valuta.Value());
        EXPECT_EQ(pri(item.LSummeRechnungen()), C("1000"));
    }
}

TEST_F(OPKetteFix, TheItemRecordPublishesWhatOnlyTheFullComputationKnows)
{
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = vereinnahmteRechnung(r1);
    // A payment taken over from old data (no account movement) and a proposal of a payment run,
    // each a booking process of its own.
    for (const Bew& w : {Bew(C("-50"), bvZahlung, opAusgleich, zsGebucht, "B1", datum(2024, 3, 10)),
                         Bew(C("-20.5"), bvZahlung, opAusgleich, zsVorschlag, "B2", datum(2024, 3, 12))}) {
        TOPBewegung b;
        bewFuellen(b, rechnung, w);
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        gebucht([&] { b.GetPB()->Insert(); });
    }
    std::unique_ptr<TKontoBewegung> r2;
    const int32_t ohneAlt = offenerOP(r2);

    auto wert = [](int32_t ophID, const char* pfad) {
        TOPHeader o;
        EXPECT_TRUE(lies(o, ophID));
        return TCPropInfoChain(TOPHeader::StaticClass(), QString::fromLatin1(pfad)).CreateValue(TInstance(&o));
    };
    const struct {
        int32_t op;
        const char* pfad;
        const char* betrag;
    } betraege[] = {
        {rechnung, "VereinnahmtUstSteuerSumme.Betrag_Primaer", "-20"},
        {rechnung, "VereinnahmtUstBasisSumme.Betrag_Primaer", "-100"},
        {ohneAlt, "VereinnahmtUstSteuerSumme.Betrag_Primaer", "0"},
        {rechnung, "AkontoUstSteuerSumme.Betrag_Primaer", "0"},
    };
    for (const auto& f : betraege) {
        auto v = wert(f.op, f.pfad);
        auto* z = dynamic_cast<TValueFloat*>(v.get());
        ASSERT_TRUE(z) << f.pfad;
        EXPECT_EQ(z->GetAsCurr(), C(f.betrag)) << f.pfad;
    }
    auto zahl = [](const char* betrag) { return FormatFloat(QStringLiteral("#,##0.00"), C(betrag).ToDouble()); };
    const struct {
        int32_t op;
        const char* pfad;
        QString erwartet;
    } texte[] = {
        {rechnung, "DosBewegungenOhneKB", QStringLiteral("True")},
        {ohneAlt, "DosBewegungenOhneKB", QStringLiteral("False")},
        {rechnung, "Teilzahlungen_Datum", QStringLiteral("10.03.2024\r\n12.03.2024")},
        {rechnung, "Teilzahlungen_Betrag", zahl("-50") + QStringLiteral("\r\n") + zahl("-20.5")},
        {ohneAlt, "Teilzahlungen_Datum", QString()},
        {rechnung, "OPBewListe.Count", QStringLiteral("3")},
        {ohneAlt, "OPBewListe.Count", QStringLiteral("1")},
    };
    for (const auto& f : texte)
        EXPECT_EQ(wert(f.op, f.pfad)->GetAsString(), f.erwartet) << f.pfad;
}

TEST_F(OPKetteFix, RemovingTheCashBasisLinesOfAnItemTakesTheirTransferLinesOnly)
{
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = vereinnahmteRechnung(r1);
    ASSERT_EQ(zeilenSeiten(QStringLiteral("autom. Ust auf Zwischenkonto")).size(), 2u);
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, rechnung));
    oph.LoescheVereinnahmtZeilenINTERN();
    EXPECT_TRUE(zeilenSeiten(QStringLiteral("autom. Ust auf Zwischenkonto")).empty());
    TBaseKontoBewegung rechnungKB;
    EXPECT_TRUE(OPLiesID(rechnungKB, r1->fID));
    // Recomputed, the item has no cash-basis tax left.
    EXPECT_EQ(pri(berechnet(rechnung)->LVereinnahmtUstSteuerSumme()), C("0"));
}
