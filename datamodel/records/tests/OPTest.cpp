// Open items and their movements: the paid state follows the movements in the movements' own
// hooks, the cached sums and dates, proposals, one-time partners, removal and deletion marks.

#include "OPFixture.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/tests/RelationenHelfer.h"

#include "base/records/SSTypes.h"
#include "base/values/Values.h"
#include "tests/Zahlen.h"

// Items and movements are written through the records' own Insert, Update and Remove, and the
// tests then compare the paid flag, sums, dates and marks with what the hooks should have left
// behind. An item has to exist before its movements, which take its id. Expectations mostly run on
// a freshly read TOPHeader, because the hooks work on the stored item and not on an object the
// test already holds. Movement writes go through gebucht, as they throw outside a transaction.
// Several cases also steer the code through globals: OPListeDatum, ThirdPassRunning and
// NotDeletedOP.
class OPTest : public OPFixture {};

TEST_F(OPTest, ZahlungenMachenDenOPBezahltUndEntfernenOeffnetIhnWieder)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120")});
    EXPECT_FALSE(bezahlt(id));

    // The braces fill a Bew by position: amount, kind of movement, role in the item, status,
    // document number, date. Payments carry a negative sign, so the open amount is a plain sum:
    // 120 - 50 = 70.
    const int32_t teil = bew(id, {C("-50"), bvZahlung, opAusgleich, zsGebucht, "B1", datum(2024, 3, 10)});
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_FALSE(o.fBezahlt);
        EXPECT_EQ(o.LSummeOffen()->InternBetragPri(), C("70"));
        EXPECT_EQ(Currency(o.fCSRechnungen), C("120"));
        EXPECT_EQ(Currency(o.fCSZahlungen), C("-50"));
        EXPECT_EQ(int32_t(o.fCAnzBewegungen), 2);
        EXPECT_EQ(o.LCLetzteBewegungDatum().Value(), datum(2024, 3, 10).Value());
        EXPECT_EQ(o.LCErsteBewegungDatum().Value(), datum(2024, 3, 1).Value());
        EXPECT_TRUE(o.LZahlungenVorhanden());
    }

    // 120 - 50 - 70 = 0 closes the item. From here the last-movement index holds the real date of
    // the last movement instead of the far-future one used while the item is open.
    const int32_t rest = bew(id, {C("-70"), bvZahlung, opAusgleich, zsGebucht, "B2", datum(2024, 3, 20)});
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_TRUE(o.fBezahlt);
        EXPECT_EQ(Currency(o.fCSZahlungen), C("-120"));
        EXPECT_EQ(o.LCLetzteBewDatumIdx().Value(), datum(2024, 3, 20).Value());
    }

    // Removing a booked payment has to undo everything its insert did: the flag opens again, the
    // payments go from -120 back to -50 and the count from 3 to 2.
    bewEntfernen(rest);
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_FALSE(o.fBezahlt);
        EXPECT_EQ(Currency(o.fCSZahlungen), C("-50"));
        EXPECT_EQ(int32_t(o.fCAnzBewegungen), 2);
        // An open item sorts behind every paid one in the last-movement index.
        EXPECT_EQ(o.LCLetzteBewDatumIdx().Value(), datum(9999, 12, 31).Value());
    }
    bewEntfernen(teil);
    EXPECT_FALSE(bezahlt(id));
}

TEST_F(OPTest, EineGeaenderteZahlungFuehrtDenOPNach)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("100")});
    const int32_t z = bew(id, {C("-60"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    EXPECT_FALSE(bezahlt(id));
    // The stored movement is loaded by key before it is changed, so the Update works on an
    // existing row and the item has to follow the difference between the old and the new amount.
    TOPBewegung b;
    b.SetKeyID(z);
    b.GetPB()->Curr();
    // The amount is kept in three fields, and all three are changed together. Setting just one
    // would leave a record whose currency views contradict each other.
    b.fBetrag = C("-100");
    b.fBetrag_Euro = C("-100");
    b.fBetrag_Fremd = C("-100");
    // With -100 against the invoice of 100 the sum reaches 0, so changing an amount must close an
    // item just as inserting a payment does.
    gebucht([&] { b.GetPB()->Update(); });
    EXPECT_TRUE(bezahlt(id));
}

// Which movements make an item paid: proposals alone keep it open, inactive ones alone do not.
TEST_F(OPTest, BezahltNachArtDerBewegungen)
{
    struct Fall {
        const char* name;
        std::vector<Bew> bewegungen;
        bool bezahlt;
    };
    // Paid needs a sum of exactly 0, not merely nothing left to collect: 120 - 130 = -10 stays
    // open, and so does a lone credit of -40. Discount counts like a payment, 120 - 100 - 20 = 0.
    // A proposal does not settle a booked invoice, whose booked sum remains 120. Proposals and
    // inactive movements both add up to 0 in the first two cases, yet only the inactive ones give
    // a paid item.
    const std::vector<Fall> faelle = {
        {"nur Vorschläge mit Summe 0", {{C("120"), bvOhneZahlung, opBildung, zsVorschlag}, {C("-120"), bvZahlung, opAusgleich, zsVorschlag}}, false},
        {"nur inaktive mit Summe 0", {{C("120"), bvOhneZahlung, opBildung, zsInaktiv}, {C("-120"), bvZahlung, opAusgleich, zsInaktiv}}, true},
        {"gebucht und Vorschlag", {{C("120")}, {C("-120"), bvZahlung, opAusgleich, zsVorschlag}}, false},
        {"gebucht ausgeglichen", {{C("120")}, {C("-100"), bvZahlung, opAusgleich}, {C("-20"), bvSkonto, opAusgleich}}, true},
        {"Überzahlung", {{C("120")}, {C("-130"), bvZahlung, opAusgleich}}, false},
        {"Gutschrift allein", {{C("-40")}}, false},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The running number gives each case an item of its own on the same customer account, so
        // the movements of one case cannot balance those of another.
        const int32_t id = op(kundeKto, QByteArray::number(++n).constData(), datum(2024, 3, 1));
        for (const Bew& w : f.bewegungen)
            bew(id, w);
        EXPECT_EQ(bezahlt(id), f.bezahlt);
    }
}

TEST_F(OPTest, VorschlagssummenZaehlenVorschlaegeMitInaktiveNicht)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120")});
    // The amounts are chosen to tell the sums apart. Booked movements alone leave 120 open, and
    // with the proposals it is 120 - 100 - 2 = 18. Were the inactive -18 counted as well, the
    // result would be 0.
    bew(id, {C("-100"), bvZahlung, opAusgleich, zsVorschlag, "V1"});
    bew(id, {C("-2"), bvSkonto, opAusgleich, zsVorschlag, "V1"});
    bew(id, {C("-18"), bvZahlung, opAusgleich, zsInaktiv, "V0"});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LSummeOffen()->InternBetragPri(), C("120"));
    EXPECT_EQ(o.LVorschlagSummeOffen()->InternBetragPri(), C("18"));
    EXPECT_EQ(o.LVorschlagSummeZahlungen()->InternBetragPri(), C("-100"));
    EXPECT_EQ(o.LVorschlagSummeSkonto()->InternBetragPri(), C("-2"));
    // The cached field has to agree with the payment sum calculated from the movements above, so
    // both are checked against the same -100.
    EXPECT_EQ(Currency(o.fCVSZahlungen), C("-100"));
    EXPECT_TRUE(o.LinZahlungsvorschlag());
}

TEST_F(OPTest, SummenAmStichtagNehmenNurFruehereBewegungen)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120"), bvOhneZahlung, opBildung, zsGebucht, "R1", datum(2024, 3, 1)});
    bew(id, {C("-50"), bvZahlung, opAusgleich, zsGebucht, "B1", datum(2024, 3, 15)});
    bew(id, {C("-70"), bvZahlung, opAusgleich, zsGebucht, "B2", datum(2024, 4, 2)});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_TRUE(o.fBezahlt);
    // The cut-off date is inclusive. On 15 March the payment of that day already counts, 120 - 50
    // = 70. On 31 March the one of 2 April is still left out, and on 28 February there is no
    // movement yet, so the sum is zero. The item being paid today does not matter to these
    // figures.
    EXPECT_EQ(o.CalcSummeOffenAm(datum(2024, 2, 28))->InternBetragPri(), Currency());
    EXPECT_EQ(o.CalcSummeOffenAm(datum(2024, 3, 15))->InternBetragPri(), C("70"));
    EXPECT_EQ(o.CalcSummeOffenAm(datum(2024, 3, 31))->InternBetragPri(), C("70"));
    // The parameterless variants take their cut-off from the global OPListeDatum. On 1 March the
    // invoice is the single movement in range, hence a count of 1 and no payments.
    OPListeDatum = datum(2024, 3, 1);
    EXPECT_EQ(o.LSummeOffenAm()->InternBetragPri(), C("120"));
    EXPECT_EQ(o.LAnzBewegungenAm(), 1);
    EXPECT_EQ(o.LSummeZahlungenAm()->InternBetragPri(), Currency());
    // Clearing the global also keeps the date from staying set after this test. The zero expected
    // for an empty date equals the item's full balance, 120 - 50 - 70.
    OPListeDatum = TDateTime();
    EXPECT_EQ(o.LSummeOffenAm()->InternBetragPri(), Currency());
}

// An item stored without value date counts its terms from its own date: the due dates and the
// discount it allows on a date (its open sum times the discount running then).
TEST_F(OPTest, OhneValutaZaehlenDieKonditionenAbDemOPDatum)
{
    // Terms are set before the first write: 3 percent within 10 days, 2 percent within 20, net
    // after 30. The value date is deliberately left unset.
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) {
        o.fSkontotage_1 = 10;
        o.fSkontoprozent_1 = C("3");
        o.fSkontotage_2 = 20;
        o.fSkontoprozent_2 = C("2");
        o.fNettotage = 30;
    });
    {
        // The base record shows the row as it is stored. TOPHeader would answer with the item's
        // date here, as the check further down shows, and so could not prove that the field is
        // empty.
        TBaseOPHeader roh;
        roh.SetKeyID(id);
        roh.GetPB()->Curr();
        ASSERT_EQ(roh.LValuta().Value(), NullDateTime) << "stored empty";
    }
    bew(id, {C("100")});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LValuta().Value(), datum(2024, 3, 1).Value());
    EXPECT_EQ(o.LFaellig_Netto().Value(), datum(2024, 3, 31).Value());
    // On 5 March 4 days have passed, so 3 percent of 100 is allowed. On 15 March it is 14 days and
    // 2 percent, and on 25 March 24 days, beyond both periods. The allowed discount has the sign
    // of a payment, hence -3 and -2.
    for (const auto& [tag, skonto] : {std::pair {datum(2024, 3, 5), C("-3")}, std::pair {datum(2024, 3, 15), C("-2")},
                                      std::pair {datum(2024, 3, 25), Currency()}}) {
        SCOPED_TRACE(tag.ToDate().toString().toStdString());
        EXPECT_EQ(o.CreateSummeSkontoErlaubtAm(tag)->InternBetragPri(), skonto);
    }
}

TEST_F(OPTest, UpdateBezahltMitUndOhnePruefung)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120")});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    // An old date is put into the object so that a new stamp can be recognised. Without it, the
    // change date could already be today's from the writes above.
    o.SLetzte_Aenderung(datum(2000, 1, 1));
    // With false as second argument the update goes ahead although nothing differs, and returns
    // true. With true it first compares, and returns false for an item that is already up to date.
    EXPECT_TRUE(o.UpdateBezahlt(false, false));
    EXPECT_EQ(o.LLetzte_Aenderung().Value(), TDateTime::Today().Value());

    ASSERT_TRUE(lies(o, id));
    EXPECT_FALSE(o.UpdateBezahlt(false, true));
    // A stale cached sum is a stored field that changes.
    o.fCSRechnungen = C("1");
    EXPECT_TRUE(o.UpdateBezahlt(false, true));
    EXPECT_EQ(Currency(o.fCSRechnungen), C("120"));
}

TEST_F(OPTest, EinmalkundeWirdMitDemLetztenOffenenOPGeloeschtUndWiederHergestellt)
{
    TBaseKunde k;
    kundeVon(kundeKto, k);
    // The flag makes this a one-time customer, whose deletion mark depends on whether any of its
    // items is still open.
    k.fEinmalkunde = true;
    k.GetPB()->Update();
    // Customer and address are read anew at each call, because the mark is set on the stored rows.
    // The helper also checks that both carry the same mark, so every use of it tests the pair.
    auto geloescht = [&] {
        TBaseKunde kk;
        kundeVon(kundeKto, kk);
        TBaseAdresse a;
        a.SetKeyID(kk.fAdresse_ID);
        a.GetPB()->Curr();
        EXPECT_EQ(bool(kk.fGeloescht), bool(a.fGeloescht));
        return bool(kk.fGeloescht);
    };
    const int32_t op1 = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t op2 = op(kundeKto, "R2", datum(2024, 3, 2));
    bew(op1, {C("100")});
    bew(op2, {C("50"), bvOhneZahlung, opBildung, zsGebucht, "R2"});

    // The first item is settled, but the second still has 50 open, so the customer must stay.
    bew(op1, {C("-100"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    EXPECT_TRUE(bezahlt(op1));
    EXPECT_FALSE(geloescht());

    const int32_t z2 = bew(op2, {C("-50"), bvZahlung, opAusgleich, zsGebucht, "B2"});
    EXPECT_TRUE(bezahlt(op2));
    EXPECT_TRUE(geloescht());

    // Taking back the payment reopens the second item, and with it the customer and the address
    // have to lose their marks again.
    bewEntfernen(z2);
    EXPECT_FALSE(bezahlt(op2));
    EXPECT_FALSE(geloescht());
}

TEST_F(OPTest, OhneDrittenDurchlaufMeldungAufgabeUndSperrhinweis)
{
    // The bankruptcy block is set before the item is first written, so it is already in place when
    // the payment closes the item and the notice has to appear.
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) { o.SMahnsperre_Nr(msKonkurs); });
    bew(id, {C("100")});
    bew(id, {C("-100"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    EXPECT_TRUE(bezahlt(id));
    // Settling the item queues exactly one task, whose text carries the item's id. A second entry
    // would mean that the hook reacted twice to one payment.
    ASSERT_EQ(aufgaben.size(), 1);
    EXPECT_EQ(aufgaben[0], QStringLiteral("OPHEADER_VEREINNAHMT_PRUEFEN:%1,1").arg(id));
    ASSERT_FALSE(meldungen.empty());
    EXPECT_EQ(meldungen[0].first, 6);
    // Start and end of the message are compared, while the rest of the item's text in between,
    // with its date and number, is left open.
    EXPECT_TRUE(meldungen[0].second.startsWith(QStringLiteral("Der OP: OP \"KtoNr: 20001")));
    EXPECT_TRUE(meldungen[0].second.endsWith(QStringLiteral(" mit Mahnsperre Konkurs wurde ausgeglichen!")));
}

TEST_F(OPTest, ImDrittenDurchlaufNurFlagUndCachedFelder)
{
    TBaseKunde k;
    kundeVon(kundeKto, k);
    k.fEinmalkunde = true;
    k.GetPB()->Update();
    // The switch is set before the item exists, so all its writes run under it. Customer flag and
    // dunning block are those that lead to a mark, a task and a message in the tests above. Here
    // none of them may come, while paid flag and cached sums are still kept.
    ThirdPassRunning = true;
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) { o.SMahnsperre_Nr(msKonkurs); });
    bew(id, {C("100")});
    bew(id, {C("-100"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_TRUE(o.fBezahlt);
    EXPECT_EQ(Currency(o.fCSZahlungen), C("-100"));
    EXPECT_TRUE(aufgaben.isEmpty());
    EXPECT_TRUE(meldungen.empty());
    // The customer is read again, since a mark would be set on the stored row and not in the
    // object loaded at the start.
    kundeVon(kundeKto, k);
    EXPECT_FALSE(bool(k.fGeloescht));
}

TEST_F(OPTest, EntfernenDesUrsprungsMachtDieZusammengefassteBewegungZumUrsprung)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t ursprung = bew(id, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "R1"});
    bew(id, {C("20"), bvOhneZahlung, opErweiterung, zsGebucht, "R2"});
    // Two extensions could take the place of the origin. The later one shares document number R1
    // with it and must be chosen over the earlier one with R2, so the choice goes by document and
    // not by order.
    const int32_t zusammen = bew(id, {C("30"), bvOhneZahlung, opErweiterung, zsGebucht, "R1"});
    bewEntfernen(ursprung);
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    TOPBewegung* ent = o.LEntstehung();
    ASSERT_NE(ent, nullptr);
    EXPECT_EQ(int32_t(ent->fID), zusammen);
    // Without the origin 20 + 30 = 50 remains: the new origin changes its role but keeps its
    // amount.
    EXPECT_EQ(o.LSummeOffen()->InternBetragPri(), C("50"));
}

TEST_F(OPTest, OhnePassendeBewegungBleibtDerOPOhneUrsprung)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t ursprung = bew(id, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "R1"});
    bew(id, {C("20"), bvOhneZahlung, opErweiterung, zsGebucht, "R2"});
    // The movement left over has document R2 and does not match R1, so it is not promoted. The
    // item lives on with its 20, and whoever calls LEntstehung must expect a null pointer.
    bewEntfernen(ursprung);
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LEntstehung(), nullptr);
}

TEST_F(OPTest, DieLetzteBewegungNimmtDenOPMitUndSetztDieLoeschmarkeEinmal)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t b = bew(id, {C("100")});
    bewEntfernen(b);
    TOPHeader o;
    EXPECT_FALSE(lies(o, id));
    // Walks through all deletion marks and counts those for the item's id. A count rather than a
    // yes or no is needed to notice a mark written twice.
    auto marken = [&] {
        int n = 0;
        TBaseGeloeschteDaten gd;
        gd.GetPB()->SetStatusFilter({4, 9});
        for (gd.GetPB()->First(); gd.GetPB()->status() == 0; gd.GetPB()->Next())
            n += gd.fDatensatz_ID == id ? 1 : 0;
        return n;
    };
    EXPECT_EQ(marken(), 1);

    // A new item under the marked id takes the mark away.
    TOPHeader neu;
    // Init comes first and the id afterwards, so that the new item really takes the number of the
    // removed one.
    neu.Init();
    neu.fID = id;
    neu.fKonto_ID = kundeKto;
    neu.SOP_Nummer(QStringLiteral("R9"));
    neu.fWaehrung_ID = eur;
    gebucht([&] { neu.GetPB()->Insert(); });
    EXPECT_EQ(marken(), 0);
}

TEST_F(OPTest, ZahlungslaufDetailsHaltenDenOPWennDerAufruferEsVerlangt)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t b = bew(id, {C("100")});
    // A payment run detail refers to the item, which is the reason for keeping it after its last
    // movement has gone.
    qktest::MandantTestDb::Insert<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& d) { d.fOP_Header_ID = id; });
    // A list in NotDeletedOP is how the caller asks for items to be kept. The removal then enters
    // the id there and leaves the item without movements, where the test before this one expects
    // it to vanish.
    NotDeletedOP = std::make_unique<QList<int32_t>>();
    bewEntfernen(b);
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(*NotDeletedOP, QList<int32_t>({id}));
    EXPECT_EQ(int32_t(o.fCAnzBewegungen), 0);
}

// An item is of its account's kind even when its writer named only the account: a vendor's item
// stands under the vendors' open items, where payment runs look for it, a customer's under the
// customers', a ledger account's under neither.
TEST_F(OPTest, DerOPHatDieKontoartSeinesKontosAuchWennNurDasKontoGesetztIst)
{
    struct Fall {
        int32_t konto;
        TKontoart art;
    };
    const Fall faelle[] = {{lieferant("30001"), kaLieferantenkonto}, {kundeKto, kaKundenkonto}, {debitoren, kaSachkonto}};
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(int(f.art));
        TOPHeader o;
        o.Init();
        // The id is written directly into the field, without the setter that also takes over the
        // kind. The kind therefore has to be filled in while the item is being stored.
        o.fKonto_ID = f.konto;
        o.SOP_Nummer(QStringLiteral("K%1").arg(++nr));
        o.SOP_Datum(datum(2024, 3, 1));
        o.fWaehrung_ID = eur;
        gebucht([&] { o.GetPB()->Insert(); });
        TOPHeader gelesen;
        ASSERT_TRUE(lies(gelesen, o.fID));
        EXPECT_EQ(gelesen.LKontoart_Nr(), f.art);
    }
}

TEST_F(OPTest, BankverbindungEinesAnderenKontosWirdAbgewiesen)
{
    // The bank details hang on an address other than the customer's, which is what the insert has
    // to refuse.
    auto fremd = adresse("Andere");
    auto bank = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& r) { r.fAdresse_ID = fremd->fID; });
    try {
        op(kundeKto, "R1", datum(2024, 3, 1), [&](TOPHeader& o) { o.fAdresse_Bank_ID = bank->fID; });
        FAIL() << "inserted";
    } catch (const Exception& e) {
        // The comparison looks at the end of the message, so text placed before it does not
        // matter.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\"Fehler! Bankverbindung eines anderen Konto eingetragen!")))
            << e.Message().toStdString();
    }
}

TEST_F(OPTest, VorschlaegeInaktivUndWiederAktiv)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120")});
    // The proposal is built by hand instead of through bew because fFindIt must be set before the
    // insert. That number later decides which proposals are switched.
    TOPBewegung v;
    bewFuellen(v, id, {C("-120"), bvZahlung, opAusgleich, zsVorschlag, "V1"});
    v.fFindIt = 1007;
    gebucht([&] { v.GetPB()->Insert(); });

    auto status = [&] {
        TOPBewegung b;
        b.SetKeyID(v.fID);
        b.GetPB()->Curr();
        return b.LZahlungsstatus_Nr();
    };
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    // Number 1008 does not match the proposal's 1007, so it stays active. With 1007 it becomes
    // inactive, and the open sum including proposals rises from 0 to 120.
    o.SetZVVorschlaegeInaktiv(true, 1008, 0);
    EXPECT_EQ(status(), zsVorschlag);
    o.SetZVVorschlaegeInaktiv(true, 1007, 0);
    EXPECT_EQ(status(), zsInaktiv);
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LVorschlagSummeOffen()->InternBetragPri(), C("120"));
    // On the way back the number is 0 and the proposal marked 1007 is still reactivated, so 0 does
    // not narrow the choice here. The cached proposal sum has to follow as well.
    o.SetZVVorschlaegeInaktiv(false, 0, 0);
    EXPECT_EQ(status(), zsVorschlag);
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(Currency(o.fCVSZahlungen), C("-120"));
}

TEST_F(OPTest, WartungslaufSetztFlagsUndEntferntLeereOPs)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("100")});
    bew(id, {C("-100"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    const int32_t leer = op(kundeKto, "R2", datum(2024, 3, 1));
    // A flag left wrong by an old program version.
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    // The wrong flag is stored through the base record. A write through TOPHeader could bring the
    // flag in line with the movements and leave the run nothing to repair.
    TBaseOPHeader roh;
    roh.SetKeyID(id);
    roh.GetPB()->Curr();
    roh.fBezahlt = false;
    roh.GetPB()->Update();
    // This setting marks the items as due for the run, which has to clear it again when it has
    // finished.
    MandantDivEinstellung2->SOPHeaderSindNichtOptimiert(true);
    MandantDivEinstellung2->GetPB()->Update();

    TOPHeader::UpdateBezahltFlags();
    EXPECT_TRUE(bezahlt(id));
    EXPECT_FALSE(lies(o, leer));
    // The settings are read again so that the check sees the stored value and not just the one in
    // memory.
    MandantDivEinstellung2->GetPB()->Curr();
    EXPECT_FALSE(MandantDivEinstellung2->LOPHeaderSindNichtOptimiert());
}

TEST_F(OPTest, IdTextDerBewegungUndDesOP)
{
    const int32_t id = op(kundeKto, "R7", datum(2024, 3, 1));
    bew(id, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "B7", datum(2024, 3, 5)});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.IdText(), QStringLiteral("OP \"KtoNr: 20001 Datum: 01.03.2024 Nr: R7\""));
    // The movement names its own document and date, B7 of 5 March, and not the number and date of
    // its item.
    EXPECT_EQ(o.LEntstehung()->IdText(), QStringLiteral("OP-Bewegung: '") + qktest::Zahl("100.00") + QStringLiteral(" EUR (Beleg: B7 05.03.2024 )'"));
}

TEST_F(OPTest, ZuweisungsbuchungNenntDieAnderenOPs)
{
    auto belegart = [&](const char* text) {
        return int32_t(qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
                           r.fCode = ++codes;
                           r.SBezeichnung(QString::fromLatin1(text));
                       })->fID);
    };
    const int32_t opz = belegart("OPZ");
    const int32_t ar = belegart("AR");
    const int32_t a = op(kundeKto, "RA", datum(2024, 3, 1));
    const int32_t b = op(kundeKto, "RB", datum(2024, 3, 2), [&](TOPHeader& o) { o.fBelegart_ID = ar; });
    const int32_t c = op(kundeKto, "RC", datum(2024, 3, 3), [&](TOPHeader& o) { o.fBelegart_ID = ar; });
    // The last argument is what ties assignment movements together: those with the same
    // fKontoBew_ID belong to one posting, even though they lie on different items.
    auto zuweisung = [&](int32_t ophID, const char* betrag, int32_t belegartID, int32_t kontoBew) {
        TOPBewegung m;
        bewFuellen(m, ophID, {C(betrag), bvZahlung, opAusgleich, zsGebucht, "Z1"});
        m.fBelegart_ID = belegartID;
        m.fKontoBew_ID = kontoBew;
        gebucht([&] { m.GetPB()->Insert(); });
        return int32_t(m.fID);
    };
    // Under 900 the posting balances, 70 - 40 - 30 = 0, and 901 does so with 5 and -5. The last
    // movement has document kind AR and no partner, so it serves as an ordinary payment.
    const int32_t m = zuweisung(a, "70", opz, 900);
    zuweisung(b, "-40", opz, 900);
    zuweisung(c, "-30", opz, 900);
    const int32_t einzeln = zuweisung(a, "5", opz, 901);
    zuweisung(b, "-5", opz, 901);
    const int32_t normal = zuweisung(c, "-1", ar, 902);

    TOPBewegung r;
    r.SetKeyID(m);
    r.GetPB()->Curr();
    // Seen from RA, the texts list the other two items and not RA itself. The three texts form
    // columns of one table, so their lines must keep the same order.
    EXPECT_EQ(r.LOPZBewegungen1(), QStringLiteral("AR RB\r\nAR RC"));
    EXPECT_EQ(r.LOPZBewegungen2(), QStringLiteral("02.03.2024\r\n03.03.2024"));
    EXPECT_EQ(r.LOPZBewegungen3(), BetragString(C("-40")) + QStringLiteral(" EUR\r\n") + BetragString(C("-30")) + QStringLiteral(" EUR"));
    EXPECT_EQ(r.LBuchvorgangTextEff(), QStringLiteral("Zuweisung"));

    r.SetKeyID(einzeln);
    r.GetPB()->Curr();
    EXPECT_EQ(r.LOPZBewegungen1(), QStringLiteral("AR RB"));
    // With a single counterpart the amount column stays empty. Item and date columns are there to
    // tell several partners apart, but the amount would merely repeat the movement's own with the
    // sign turned.
    EXPECT_EQ(r.LOPZBewegungen3(), QString());

    r.SetKeyID(normal);
    r.GetPB()->Curr();
    EXPECT_EQ(r.LOPZBewegungen1(), QString());
    EXPECT_EQ(r.LBuchvorgangTextEff(), QStringLiteral("Zahlung"));
}

TEST_F(OPTest, SichtenUndSchreiberDerGespeichertenSummen)
{
    TOPHeader o;
    o.Init();
    TWaehrung w;
    w.SetKeyID(usd);
    w.GetPB()->Curr();
    // The order matters: assigning the currency afterwards puts the automatic conversion back to
    // aeNicht, which the next checks rely on.
    o.SCWaehrung_Auto_Nr(aeJetzt);
    o.SCWaehrung(&w);
    EXPECT_EQ(o.LCWaehrung_Auto_Nr(), aeNicht);
    EXPECT_FALSE(o.LCWaehrung_Auto_Umstellung());
    // Three different values show which field a view reads. For a dollar item the primary view
    // takes the foreign amount 12 and the alternative one the euro amount 8.
    o.fCSZahlungen = C("10");
    o.fCSZahlungen_Euro = C("8");
    o.fCSZahlungen_Fremd = C("12");
    EXPECT_EQ(o.LCSZahlungen_Primaer(), C("12"));
    EXPECT_EQ(o.LCSZahlungen_Alternativ(), C("8"));
    EXPECT_EQ(int32_t(o.LCWaehrung()->fID), usd);
    EXPECT_EQ(int32_t(o.LCWaehrung_Alternativ()->fID), eur);

    // With euro as first currency and the conversion switched on, the primary view moves from 12
    // to the euro amount 8 without any stored sum being changed.
    o.fCWaehrung_1_ID = eur;
    o.SCWaehrung_Auto_Nr(aeJetzt);
    EXPECT_TRUE(o.LCWaehrung_Auto_Umstellung());
    EXPECT_EQ(o.LCSZahlungen_Primaer(), C("8"));
    const TWaehrungDaten euro = WehForBetragRec(eur)->Daten();
    double kurs = 0;
    // Only euro data is passed, with no second currency and a zero second amount. The stored
    // field, the primary and the domestic view must then all give 99.5.
    o.SchreibeCVSAusgleich(&euro, nullptr, C("99.5"), Currency(), kurs, true);
    EXPECT_EQ(Currency(o.fCVSAusgleich), C("99.5"));
    EXPECT_EQ(o.LCVSAusgleich_Primaer(), C("99.5"));
    EXPECT_EQ(o.LCVSAusgleich_Inland(), C("99.5"));
}

TEST_F(OPTest, BewegungenNurInnerhalbEinerTransaktion)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t r = bew(id, {C("100")});
    TOPBewegung z;
    bewFuellen(z, id, {C("-100"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    // Insert, Update and Remove are called here without gebucht, and each must refuse with the
    // same exception.
    EXPECT_THROW(z.GetPB()->Insert(), EOPBewegungFehler);
    TOPBewegung b;
    b.SetKeyID(r);
    b.GetPB()->Curr();
    b.fBetrag = C("1");
    EXPECT_THROW(b.GetPB()->Update(), EOPBewegungFehler);
    // The refused update leaves the amount 1 in the object. Reading the row again makes sure that
    // the removal is tried on the stored state.
    b.GetPB()->Curr();
    EXPECT_THROW(b.GetPB()->Remove(), EOPBewegungFehler);
    // Nothing went half: the invoice and its open item are as before.
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_FALSE(o.fBezahlt);
    EXPECT_EQ(int32_t(o.fCAnzBewegungen), 1);
    EXPECT_EQ(o.LSummeOffen()->InternBetragPri(), C("100"));
}

// Lists and prints reach an item's sums, dates, texts and relations, and a movement's amounts and
// relations, by name.
TEST_F(OPTest, EigenschaftenDesOPUndDerBewegungNachNamen)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1), [&](TOPHeader& o) {
        o.SValuta(datum(2024, 3, 1));
        o.fNettotage = 30;
    });
    bew(id, {C("120")});
    const int32_t zahlung = bew(id, {C("-50"), bvZahlung, opAusgleich, zsGebucht, "B1", datum(2024, 3, 10)});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    const TInstance op(&o);
    // Resolves a dotted path such as SummeOffen.Betrag_Primaer from the class down and creates a
    // value object for the given instance. The caller picks the concrete type by a cast.
    auto wert = [](const TClassInfo* cls, const TInstance& inst, const char* pfad) {
        return TCPropInfoChain(cls, QString::fromLatin1(pfad)).CreateValue(inst);
    };
    auto betrag = [&](const char* pfad) {
        auto v = wert(TOPHeader::StaticClass(), op, pfad);
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        EXPECT_TRUE(f) << pfad;
        // A wrong value type is reported above and answered with -1, an amount not expected in the
        // table, so the remaining paths are still checked instead of ending in a null access.
        return f ? f->GetAsCurr() : Currency(-1);
    };
    const struct {
        const char* pfad;
        Currency erwartet;
    } betraege[] = {
        {"SummeRechnungen.Betrag_Primaer", C("120")},
        {"SummeZahlungen.Betrag_Primaer", C("-50")},
        {"SummeOffen.Betrag_Primaer", C("70")},
        {"SummeOffenAm.Betrag_Primaer", C("70")},
        {"CSRechnungen_Primaer", C("120")},
        {"CSZahlungen_Inland", C("-50")},
    };
    for (const auto& b : betraege)
        EXPECT_EQ(betrag(b.pfad), b.erwartet) << b.pfad;
    EXPECT_EQ(wert(TOPHeader::StaticClass(), op, "AnzBewegungen")->GetAsString(), QStringLiteral("2"));
    auto ja = [&](const char* pfad) {
        auto v = wert(TOPHeader::StaticClass(), op, pfad);
        auto* b = dynamic_cast<TValueBoolean*>(v.get());
        EXPECT_TRUE(b) << pfad;
        return b && b->GetAsBoolean();
    };
    EXPECT_TRUE(ja("ZahlungenVorhanden"));
    EXPECT_FALSE(ja("NurVorschlaege"));
    auto tag = [&](const char* pfad) {
        auto v = wert(TOPHeader::StaticClass(), op, pfad);
        auto* d = dynamic_cast<TValueDateTime*>(v.get());
        EXPECT_TRUE(d) << pfad;
        return d ? d->GetAsDateTime().Value() : -1.0;
    };
    EXPECT_EQ(tag("Faellig_Netto"), datum(2024, 3, 31).Value());
    EXPECT_EQ(tag("LetzteBewegungDatum"), datum(2024, 3, 10).Value());
    EXPECT_EQ(wert(TOPHeader::StaticClass(), op, "Konditionen")->GetAsString(), o.LKonditionen());
    EXPECT_EQ(wert(TOPHeader::StaticClass(), op, "EAEvidenzTest")->GetAsString(), QString());
    EXPECT_EQ(relationentest::Gelesen(o, QStringLiteral("Konto")), kundeKto);
    EXPECT_EQ(relationentest::Gelesen(o, QStringLiteral("Entstehung")), int32_t(o.LEntstehung()->fID));
    EXPECT_NE(relationentest::Objekt(o, QStringLiteral("OP_Bewegungen_Datum")), nullptr);
    auto* art = dynamic_cast<TDDEnum*>(relationentest::Objekt(o, QStringLiteral("Kontoart")));
    ASSERT_TRUE(art);
    EXPECT_EQ(art->GetOrdinal(), int32_t(kaKundenkonto));
    EXPECT_FALSE(relationentest::Schreibbar(o, QStringLiteral("SummeOffen")));
    // Writing the account through its name also takes over its kind.
    relationentest::Schreiben(o, QStringLiteral("Konto"), nullptr);
    // Clearing the account must not leave the old customer kind behind: the id becomes 0 and the
    // kind -1.
    EXPECT_EQ(int32_t(o.fKonto_ID), 0);
    EXPECT_EQ(int32_t(o.fKontoart_ID), -1);

    TOPBewegung b;
    b.SetKeyID(zahlung);
    b.GetPB()->Curr();
    const TInstance bw(&b);
    for (const char* pfad : {"BetragRec.Betrag_Primaer", "Betrag_Inland"}) {
        auto v = wert(TOPBewegung::StaticClass(), bw, pfad);
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        ASSERT_TRUE(f) << pfad;
        EXPECT_EQ(f->GetAsCurr(), C("-50")) << pfad;
    }
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("OP_Header")), id);
    auto* vorgang = dynamic_cast<TDDEnum*>(relationentest::Objekt(b, QStringLiteral("Buchvorgang")));
    ASSERT_TRUE(vorgang);
    EXPECT_EQ(vorgang->GetOrdinal(), int32_t(bvZahlung));
}

// What only the full computation of the main program knows is refused by name, never answered
// with a stand-in value, while no such computation is installed.
TEST_F(OPTest, OhneVolleBerechnungWerdenIhreEigenschaftenAbgewiesen)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120")});
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    const TInstance op(&o);
    for (const char* pfad : {"MwstProzent", "AkontoUstBasisSumme", "AkontoUstSteuerSumme", "VereinnahmtUstBasisSumme",
                             "VereinnahmtUstSteuerSumme", "DosBewegungenOhneKB", "Teilzahlungen_Betrag",
                             "Teilzahlungen_Datum", "OPBewListe.Count"}) {
        // Each path has its own try block, and an answer is recorded without ending the test, so
        // one run shows all properties that fail to refuse.
        try {
            TCPropInfoChain(TOPHeader::StaticClass(), QString::fromLatin1(pfad)).CreateValue(op);
            ADD_FAILURE() << pfad << " answered without the computation";
        } catch (const EOPBerechnungFehlt& e) {
            // The message has to name the refused property. The part before the first dot is used,
            // cut to 12 characters, so OPBewListe.Count looks for OPBewListe and
            // Teilzahlungen_Betrag for Teilzahlunge.
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(pfad).section(QLatin1Char('.'), 0, 0).left(12))) << pfad;
        }
    }
    EXPECT_THROW(o.LoescheVereinnahmtZeilenINTERN(), EOPBerechnungFehlt);
    // The sums the data model computes itself still answer.
    EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), C("120"));
}

TEST_F(OPTest, EinKopierterOPBehaeltSeineArtenBeimErstenSchreiben)
{
    // An item held only as a copy (as the settlement holds a new item) is written as copied:
    // its first write does not initialise the payment kinds and dunning block back to defaults.
    TOPHeader vorlage;
    vorlage.Init();
    TBaseKonto konto;
    konto.SetKeyKonto_ID(kundeKto);
    konto.GetPB()->Curr();
    ASSERT_EQ(konto.GetPB()->status(), 0);
    vorlage.SKonto(&konto);
    vorlage.SOP_Datum(datum(2024, 3, 1));
    vorlage.fWaehrung_ID = eur;
    // These three values are set on purpose before copying, so that a copy falling back to its
    // defaults on the first write would be noticed.
    vorlage.SKU_Zahlart_Nr(zkPosteinzug);
    vorlage.SLI_Zahlart_Nr(zlScheck);
    vorlage.SMahnsperre_Nr(msKonkurs);
    struct Fall {
        const char* nr;
        std::function<void(TOPHeader&)> kopieren;
    };
    // All three ways of copying must leave the target in a state that its first write takes as
    // already initialised. The copies get no Init of their own.
    const Fall faelle[] = {
        {"K1", [&](TOPHeader& z) { z.Assign(&vorlage); }},
        {"K2", [&](TOPHeader& z) { vorlage.AssignTo(&z); }},
        {"K3", [&](TOPHeader& z) { z.CopyDataFrom(&vorlage); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nr);
        // The number is changed on the template before the copy is made, so each copy carries its
        // own and can be told apart when read back.
        vorlage.SOP_Nummer(QString::fromLatin1(f.nr));
        TOPHeader kopie;
        f.kopieren(kopie);
        gebucht([&] { kopie.GetPB()->Insert(); });
        ASSERT_EQ(kopie.GetPB()->status(), 0);
        TOPHeader o;
        ASSERT_TRUE(lies(o, kopie.fID));
        EXPECT_EQ(o.LOP_Nummer(), QString::fromLatin1(f.nr));
        EXPECT_EQ(o.LKU_Zahlart_Nr(), zkPosteinzug);
        EXPECT_EQ(o.LLI_Zahlart_Nr(), zlScheck);
        EXPECT_EQ(o.LMahnsperre_Nr(), msKonkurs);
    }
}
