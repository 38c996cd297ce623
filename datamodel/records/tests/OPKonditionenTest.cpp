// Payment terms, due dates, dunning data, bank choice and the queries of an open item.

#include "OPFixture.h"

#include "datamodel/records/DMandantKlBetrag.h"

// Cases that mostly work on a TOPHeader in memory. Where a getter depends on customer, vendor,
// bank or dunning rows, those rows are stored first and the getter is called afterwards.
class OPKonditionenTest : public OPFixture {
protected:
    // Stores a payment-terms row and returns its id. The code comes from the counter that also
    // numbers the fixture's addresses, so several rows in one test stay distinct; fill runs after
    // it and would win if it set fCode too.
    int32_t zahlungsbedingung(const std::function<void(TBaseZahlungsbedingung&)>& fill)
    {
        auto zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([&](TBaseZahlungsbedingung& r) {
            r.fCode = ++codes;
            fill(r);
        });
        return zb->fID;
    }
};

TEST_F(OPKonditionenTest, TageNachArtDerZahlungsbedingung)
{
    // The expected value is a number of days counted from the given date, not a date. From 15
    // January 2024 to the end of the next month that is 16 days left in January plus 29 in
    // February, 45. Day 30 two months after 31 December 2023 does not exist in February, so it is
    // cut to the 29th: 31 + 29 = 60. Day 15 three months after 10 January is 15 April: 21 + 29 +
    // 31 + 15 = 96. A day of 0 yields 0 days, even for a following-month kind.
    struct Fall {
        int y, m, d;
        TZahlbedTageart art;
        uint16_t tag;
        bool ultimo;
        int erwartet;
    };
    const Fall faelle[] = {
        {2024, 1, 15, zbaTage, 30, false, 30},
        {2024, 1, 15, zbaFolgemonat1, 31, true, 45},   // 29 February of a leap year
        {2023, 1, 15, zbaFolgemonat1, 31, true, 44},   // 28 February
        {2023, 12, 31, zbaFolgemonat2, 30, false, 60}, // 29 February 2024, the last day
        {2024, 1, 10, zbaFolgemonat1, 5, false, 26},
        {2024, 1, 10, zbaFolgemonat3, 15, false, 96},
        {2024, 1, 10, zbaFolgemonat1, 0, false, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << f.y << "-" << f.m << "-" << f.d << " Art " << f.art << " Tag " << f.tag);
        EXPECT_EQ(TOPHeader::ZBTageErmitteln(datum(f.y, f.m, f.d), f.art, f.tag, f.ultimo), f.erwartet);
    }
    // A kind outside the handled ones must raise an assertion instead of returning some day count
    // that would end up as a due date.
    EXPECT_THROW(TOPHeader::ZBTageErmitteln(datum(2024, 1, 1), TZahlbedTageart(7), 1, false), EAssertionFailed);
}

TEST_F(OPKonditionenTest, KonditionenUndFaelligkeiten)
{
    // The due dates count from the value date (5 March), not from the item date (1 March): 10 days
    // give 15 March, 30 days run past the 31 days of March to 4 April. With the item date as base
    // they would be four days earlier.
    TOPHeader o;
    o.Init();
    o.SOP_Datum(datum(2024, 3, 1));
    o.SValuta(datum(2024, 3, 5));
    o.fSkontotage_1 = 10;
    o.fSkontoprozent_1 = C("3");
    o.fNettotage = 30;
    EXPECT_EQ(o.LKonditionen(), QStringLiteral("Kond.: 10/3% N: 30"));
    EXPECT_EQ(o.LFaellig_Skonto1().Value(), datum(2024, 3, 15).Value());
    // A second discount that isn't set has no due date (0.0) and is left out of the text; once it
    // has 14 days and 1.5 percent it appears in both, due on 5 + 14 = 19 March.
    EXPECT_EQ(o.LFaellig_Skonto2().Value(), 0.0);
    EXPECT_EQ(o.LFaellig_Netto().Value(), datum(2024, 4, 4).Value());
    o.fSkontotage_2 = 14;
    o.fSkontoprozent_2 = C("1.5");
    EXPECT_EQ(o.LKonditionen(), QStringLiteral("Kond.: 10/3%, 14/1.5% N: 30"));
    EXPECT_EQ(o.LFaellig_Skonto2().Value(), datum(2024, 3, 19).Value());
}

TEST_F(OPKonditionenTest, KonditionenAusDenStammdatenDesKunden)
{
    // The net term is a following-month kind with month end, so the item must receive a converted
    // day count and not the stored 31: from 15 January 2024 to 29 February are 45 days. The first
    // discount is given in plain days and arrives unchanged as 14.
    const int32_t zb = zahlungsbedingung([](TBaseZahlungsbedingung& r) {
        r.fValutatage = 0;
        r.SValutatage_Art_Nr(zbaTage);
        r.fSkontotage_1 = 14;
        r.SSkontotage_1_Art_Nr(zbaTage);
        r.fSkontoprozent_1 = C("2");
        r.fSkontotage_2 = 0;
        r.SSkontotage_2_Art_Nr(zbaTage);
        r.fNettotage = 31;
        r.SNettotage_Art_Nr(zbaFolgemonat1);
        r.fNettotage_Ultimo = true;
    });
    TBaseKunde k;
    kundeVon(kundeKto, k);
    k.fZahlungsbed_ID = zb;
    k.SMahnsperre_Nr(msKeineSperre);
    k.fVertreter_1_ID = 0;
    // The customer has to be stored before InitFromStammdaten, because the item knows him only
    // through its account id and gets the terms from his row.
    k.GetPB()->Update();

    TOPHeader o;
    o.Init();
    o.fKonto_ID = kundeKto;
    o.SKontoart_Nr(kaKundenkonto);
    o.SOP_Datum(datum(2024, 1, 15));
    // Values that differ from the master data on purpose: after the full initialisation the block
    // must come from the customer, and dunning level and house bank must be back at 0. Without
    // them the checks below would also pass if nothing were written.
    o.SMahnsperre_Nr(msKonkurs);
    o.fMahnstufe = 3;
    o.fHausbank_ID = 9;
    o.InitFromStammdaten(false);
    EXPECT_EQ(o.LValuta().Value(), datum(2024, 1, 15).Value());
    EXPECT_EQ(int32_t(o.fSkontotage_1), 14);
    EXPECT_EQ(Currency(o.fSkontoprozent_1), C("2"));
    EXPECT_EQ(int32_t(o.fNettotage), 45);
    EXPECT_EQ(o.LMahnsperre_Nr(), msKeineSperre);
    EXPECT_EQ(int32_t(o.fMahnstufe), 0);
    EXPECT_EQ(int32_t(o.fHausbank_ID), 0);

    // Only the conditions: the dunning data stay.
    o.SMahnsperre_Nr(msKonkurs);
    o.InitFromStammdaten(true);
    EXPECT_EQ(o.LMahnsperre_Nr(), msKonkurs);
}

TEST_F(OPKonditionenTest, NegativeTageWerdenAbgewiesen)
{
    // The terms row itself can hold -3 days; it is the copy into the item that refuses the value
    // with ERangeError. The copy is not all or nothing, so a caller that catches the error holds a
    // partly filled item.
    const int32_t zb = zahlungsbedingung([](TBaseZahlungsbedingung& r) {
        r.SValutatage_Art_Nr(zbaTage);
        r.SSkontotage_1_Art_Nr(zbaTage);
        r.fSkontotage_1 = -3;
        r.SSkontotage_2_Art_Nr(zbaTage);
        r.SNettotage_Art_Nr(zbaTage);
    });
    TBaseZahlungsbedingung z;
    z.SetKeyID(zb);
    z.GetPB()->Curr();
    TOPHeader o;
    o.Init();
    o.SOP_Datum(datum(2024, 1, 15));
    EXPECT_THROW(TOPHeader::CopyZahlBedInfoFromZB(z, o), ERangeError);
    // The value date was set before the refused day count.
    EXPECT_EQ(o.LValuta().Value(), datum(2024, 1, 15).Value());
}

TEST_F(OPKonditionenTest, KonditionenVonOPZuOP)
{
    // Copying from item to item takes over more than the terms: the dunning block, the
    // down-payment flag, the payment reference and the tax setting go along. The day counts are
    // copied as they are, since an item already holds plain days. Both items stay in memory, no
    // row is written.
    TOPHeader a, b;
    a.Init();
    b.Init();
    a.fSkontotage_1 = 8;
    a.fSkontoprozent_1 = C("2.5");
    a.fNettotage = 20;
    a.SValuta(datum(2024, 5, 1));
    a.SMahnsperre_Nr(msInkassobuero);
    a.fIstAkontoRechnung = true;
    a.SZahlungsreferenz(QStringLiteral("RF18"));
    a.SSteuerUndEA_Nr(seaBeiZahlung);
    TOPHeader::CopyZahlBedInfo(a, b);
    EXPECT_EQ(int32_t(b.fSkontotage_1), 8);
    EXPECT_EQ(Currency(b.fSkontoprozent_1), C("2.5"));
    EXPECT_EQ(int32_t(b.fNettotage), 20);
    EXPECT_EQ(b.LValuta().Value(), datum(2024, 5, 1).Value());
    EXPECT_EQ(b.LMahnsperre_Nr(), msInkassobuero);
    EXPECT_TRUE(bool(b.fIstAkontoRechnung));
    EXPECT_EQ(b.LZahlungsreferenz(), QStringLiteral("RF18"));
    EXPECT_EQ(b.LSteuerUndEA_Nr(), seaBeiZahlung);
}

TEST_F(OPKonditionenTest, WirksameMahnsperre)
{
    // For a vendor item the effective block is msKeineSperre although the item itself carries
    // msKonkurs; dunning blocks take effect on customer items only.
    const int32_t kred = lieferant("70001");
    TOPHeader o;
    o.Init();
    o.fKonto_ID = kred;
    o.SKontoart_Nr(kaLieferantenkonto);
    o.SMahnsperre_Nr(msKonkurs);
    EXPECT_EQ(o.LMahnsperre_Effektiv_Nr(), msKeineSperre);

    o.fKonto_ID = kundeKto;
    o.SKontoart_Nr(kaKundenkonto);
    TBaseKunde k;
    kundeVon(kundeKto, k);
    // On a customer item its own block counts as long as the customer has none; a block of the
    // customer takes precedence over it. The same item object must see the customer's second
    // update, so the getter may not hold on to the customer's earlier block.
    k.SMahnsperre_Nr(msKeineSperre);
    k.GetPB()->Update();
    EXPECT_EQ(o.LMahnsperre_Effektiv_Nr(), msKonkurs);
    k.SMahnsperre_Nr(msRechtsanwalt);
    k.GetPB()->Update();
    EXPECT_EQ(o.LMahnsperre_Effektiv_Nr(), msRechtsanwalt);
}

TEST_F(OPKonditionenTest, MahnInfoUndMahndatumAusDenMahnlaeufen)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    // Builds a run of the given mode with one row and returns the id of the row, not of the run,
    // because the details hang on the row.
    auto lauf = [&](TZVModus modus, TDateTime d) {
        auto l = qktest::MandantTestDb::Insert<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& r) {
            r.SZahlungsverkehrModus_Nr(modus);
            r.SDatum(d);
            r.fFindIt = ++codes;
        });
        auto z = qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& r) { r.fZahlungsverkehr_ID = l->fID; });
        return int32_t(z->fID);
    };
    // Puts an item with its dunning level on a run row. The parameter op hides the fixture's
    // method of that name in here; the calls of op(...) further down are outside the lambda and
    // reach the method.
    auto detail = [&](int32_t zeile, int32_t op, int32_t stufe) {
        qktest::MandantTestDb::Insert<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& r) {
            r.fZahlungsZeile_ID = zeile;
            r.fOP_Header_ID = op;
            r.fMahnstufe = stufe;
        });
    };
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.GetMahnInfo(), QString());
    EXPECT_EQ(o.GetMahnDatum().Value(), 0.0);

    const int32_t m1 = lauf(zvMahnung, datum(2024, 4, 10));
    detail(m1, id, 1);
    const int32_t m2 = lauf(zvMahnung, datum(2024, 5, 10));
    detail(m2, id, 2);
    // Another item with level 3 on the same row as R1 with level 2. The dunning letter takes the
    // highest level on the row, so the text for R1 reads "Mahnstufe 2 in 3. Mahnung", while the
    // first run with R1 alone gives 1 and 1.
    detail(m2, op(kundeKto, "R2", datum(2024, 3, 2)), 3);
    // A payment run later than both dunning runs. It must show up neither in the text nor as the
    // dunning date, which stays 10 May.
    detail(lauf(zvZahlung, datum(2024, 6, 1)), id, 0);

    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.GetMahnInfo(), QStringLiteral("Mahnstufe 1 in 1. Mahnung am 10.04.2024\r\nMahnstufe 2 in 3. Mahnung am 10.05.2024"));
    EXPECT_EQ(o.GetMahnDatum().Value(), datum(2024, 5, 10).Value());
}

TEST_F(OPKonditionenTest, BankverbindungFuerZahlungen)
{
    TBaseKonto konto;
    konto.SetKeyKonto_ID(kundeKto);
    konto.GetPB()->Curr();
    // Both rows belong to the customer's address, yet neither is picked just for being there: a
    // connection counts once the customer or the item names it by id. That is why the first lookup
    // below still expects nullptr.
    auto kundenBank = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& r) {
        r.fAdresse_ID = konto.fKunde_Adresse_ID;
        r.fCode = 1;
    });
    auto eigeneBank = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& r) {
        r.fAdresse_ID = konto.fKunde_Adresse_ID;
        r.fCode = 2;
    });
    const int32_t kred = lieferant("70001");
    TBaseKonto kk;
    kk.SetKeyKonto_ID(kred);
    kk.GetPB()->Curr();
    auto lieferantenBank = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& r) {
        r.fAdresse_ID = kk.fLieferant_Adresse_ID;
        r.fCode = 3;
    });
    TBaseKunde k;
    kundeVon(kundeKto, k);
    // Without a connection of his own the customer leaves the lookup to the offsetting vendor,
    // which is consulted only when the argument is true.
    k.fAdresse_Bank_ID = 0;
    k.GetPB()->Update();
    // The customer's offsetting vendor names the customer.
    TBaseLieferant l;
    l.SetKeyAdresseID(kk.fLieferant_Adresse_ID);
    l.GetPB()->Curr();
    l.fAdresse_Bank_ID = lieferantenBank->fID;
    l.fGegenverrKunde_ID = k.fAdresse_ID;
    l.GetPB()->Update();

    TOPHeader o;
    o.Init();
    o.fKonto_ID = kundeKto;
    o.SKontoart_Nr(kaKundenkonto);
    EXPECT_EQ(o.Adresse_BankZV(false), nullptr);
    ASSERT_NE(o.Adresse_BankZV(true), nullptr);
    EXPECT_EQ(int32_t(o.Adresse_BankZV(true)->fID), int32_t(lieferantenBank->fID));

    // The order of choice: the customer's connection is used while the item names none, and the
    // item's own connection goes before it.
    k.fAdresse_Bank_ID = kundenBank->fID;
    k.GetPB()->Update();
    EXPECT_EQ(int32_t(o.LAdresse_Bank2()->fID), int32_t(kundenBank->fID));
    o.fAdresse_Bank_ID = eigeneBank->fID;
    EXPECT_EQ(int32_t(o.LAdresse_Bank2()->fID), int32_t(eigeneBank->fID));
}

// A payment asking for one kind of connection takes the partner's last connection of that kind
// unless the found one is of that kind or of none.
TEST_F(OPKonditionenTest, BankverbindungNachZahlungsart)
{
    TBaseKonto konto;
    konto.SetKeyKonto_ID(kundeKto);
    konto.GetPB()->Curr();
    auto bank = [&](int32_t code, const char* bik) {
        return qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& r) {
                   r.fAdresse_ID = konto.fKunde_Adresse_ID;
                   r.fCode = code;
                   r.SBIK_Code(QString::fromLatin1(bik));
               })->fID;
    };
    // Two connections share the kind WIRE so that "last" can be told from "first": an item on the
    // ACH connection asking for amWIRE gets wire2 and not wire1. An item already on wire1 keeps
    // it, and so does one on the connection without a kind. For amCHK the partner has no
    // connection at all, so the found one stays; amALL accepts whichever was found.
    const int32_t ach = bank(1, "ACH"), wire1 = bank(2, "WIRE"), wire2 = bank(3, "WIRE"), ohne = bank(4, "");
    struct Fall {
        int32_t eigene;
        TACHMode art;
        int32_t erwartet;
    };
    const Fall faelle[] = {
        {ach, amALL, ach},  {ach, amACH, ach},   {ach, amWIRE, wire2}, {ach, amCHK, ach},
        {wire1, amWIRE, wire1}, {ohne, amWIRE, ohne}, {wire1, amACH, ach},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(testing::Message() << "eigene " << f.eigene << " Art " << f.art);
        TOPHeader o;
        o.Init();
        o.fKonto_ID = kundeKto;
        o.SKontoart_Nr(kaKundenkonto);
        o.fAdresse_Bank_ID = f.eigene;
        ASSERT_NE(o.Adresse_BankZV(false, f.art), nullptr);
        EXPECT_EQ(int32_t(o.Adresse_BankZV(false, f.art)->fID), f.erwartet);
        EXPECT_EQ(int32_t(o.LAdresse_Bank3(4711)->fID), f.eigene) << "as the plain connection";
    }
}

// The evidence test sums the evidence and intermediate accounts of the item's vouchers: lines of
// other split groups only when they name the item, 9994 as 9995, sums of 0.01 left out.
TEST_F(OPKonditionenTest, EvidenztestNenntUnausgeglicheneEvidenzkonten)
{
    // The accounts are recognised by their role and not by their number: 9994 is named by the
    // area, 2510 by the tax office row. 4000 is named by neither, so the 7 posted there must not
    // appear in the result.
    const int32_t evidenzSach = sachkonto("9994"), zwischenSach = sachkonto("2510"), erloesSach = sachkonto("4000");
    qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
        b.fCode = 1;
        b.fAufw_Evidenz_Kto_ID = evidenzSach;
    });
    qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) { h.fVST_Zwischenkonto_ID = zwischenSach; });
    const int32_t evidenz = kontoVon(evidenzSach), zwischen = kontoVon(zwischenSach), erloes = kontoVon(erloesSach);
    const int32_t belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                                 b.fCode = 1;
                                 b.SBezeichnung(QStringLiteral("AR"));
                             })->fID;
    // The item shares its voucher kind with the journal header inserted below.
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1), [&](TOPHeader& o) { o.fBelegart_ID = belegart; });
    int32_t kunde = 0;
    // Header, lines and account movements go into one transaction and in this order, since each
    // level needs the id its parent received on insert. The customer movement's id is carried out
    // of the lambda to link the item to the voucher later.
    gebucht([&] {
        TBaseJournalHeader h;
        h.Init();
        h.fBelegart_ID = belegart;
        h.GetPB()->Insert();
        auto zeile = [&](int16_t split, const char* text) {
            TBaseJournalZeile z;
            z.Init();
            z.fJouHead_ID = h.fID;
            z.fhauptZeileSort = 1;
            z.finSplitt_Nummer = split;
            z.SBuchungstext(QString::fromUtf8(text));
            z.GetPB()->Insert();
            return int32_t(z.fID);
        };
        const int32_t eigene = zeile(1, "Rechnung"), fremd = zeile(2, "Umbuchung FAK R1 01.03.2024"), andere = zeile(3, "R2");
        auto bew = [&](int32_t zeileID, int32_t kontoID, TKontoart art, bool soll, const char* betrag) {
            TBaseKontoBewegung m;
            m.Init();
            m.fJouHead_ID = h.fID;
            m.fJouZeile_ID = zeileID;
            m.fKonto_ID = kontoID;
            m.SKontoart_Nr(art);
            m.fSollbuchung = soll;
            m.SBetragstyp_Nr(btNetto);
            m.fWaehrung_1_ID = eur;
            m.SWaehrung_Auto_Nr(aeNicht);
            m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(betrag);
            m.GetPB()->Insert();
            return int32_t(m.fID);
        };
        kunde = bew(eigene, kundeKto, kaKundenkonto, true, "120");
        bew(eigene, evidenz, kaSachkonto, false, "100");
        bew(eigene, zwischen, kaSachkonto, false, "20");
        bew(eigene, erloes, kaSachkonto, false, "7");
        bew(fremd, evidenz, kaSachkonto, true, "60");
        bew(fremd, zwischen, kaSachkonto, true, "19.99");
        bew(andere, zwischen, kaSachkonto, true, "50");
    });
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LEAEvidenzTest(), QString()) << "no movement of the item has an account movement yet";
    TOPBewegung b;
    bewFuellen(b, id, {C("120")});
    // This link is the item's way to the voucher; until a movement with it is stored the test has
    // nothing to sum. It is set after bewFuellen, which starts with Init.
    b.fKontoBew_ID = kunde;
    gebucht([&] { b.GetPB()->Insert(); });
    ASSERT_TRUE(lies(o, id));
    // 9995: -100 + 60; the intermediate account: -20 + 19.99 (0.01, not shown); line 3 names another item.
    EXPECT_EQ(o.LEAEvidenzTest(), QStringLiteral("9995 ") + BetragString(C("-40")));
}

TEST_F(OPKonditionenTest, ZugeordneteKontobewegungenUndExport)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    TOPBewegung r;
    bewFuellen(r, id, {C("120"), bvOhneZahlung, opBildung, zsGebucht, "R1", datum(2024, 3, 1)});
    // 501 and 502 are mere numbers here, with no account movements stored under them: the
    // assignment is decided by the item's own movements alone.
    r.fKontoBew_ID = 501;
    gebucht([&] { r.GetPB()->Insert(); });
    TOPBewegung z;
    bewFuellen(z, id, {C("-3"), bvSkonto, opAusgleich, zsGebucht, "B1", datum(2024, 3, 9)});
    z.fKontoBew_ID = 502;
    gebucht([&] { z.GetPB()->Insert(); });

    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    // Hides the fixture's counter of the same name. KBewZugeordnet returns the step number of the
    // matching movement in it and sets it to -1 when there is none, so an earlier hit can't be
    // mistaken for a current one.
    int32_t findIt = 0;
    EXPECT_TRUE(o.KBewZugeordnet(502, findIt));
    EXPECT_EQ(findIt, int32_t(z.fFindIt));
    EXPECT_FALSE(o.KBewZugeordnet(503, findIt));
    EXPECT_EQ(findIt, -1);

    // The set restricts the kinds of movement that may match. 502 belongs to a discount, so a set
    // with only bvZahlung finds nothing and gives nullptr, not an amount of zero.
    EXPECT_EQ(o.CreateKBewZugeordnetBetrag(502, {bvZahlung}), nullptr);
    auto skonto = o.CreateKBewZugeordnetBetrag(502, {bvZahlung, bvSkonto});
    ASSERT_NE(skonto, nullptr);
    EXPECT_EQ(skonto->InternBetragPri(), C("-3"));

    // The export depends on the global OPListeDatum: unset, there is no movement to export. The
    // key date is inclusive, so 1 March finds the invoice of that day, while 1 February finds
    // nothing. The fixture's TearDown clears the date for the next test.
    EXPECT_EQ(o.LOP_Bewegungen_FuerExport(), nullptr);
    OPListeDatum = datum(2024, 2, 1);
    EXPECT_EQ(o.LOP_Bewegungen_FuerExport(), nullptr);
    OPListeDatum = datum(2024, 3, 1);
    TOPBewegung* ex = o.LOP_Bewegungen_FuerExport();
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(int32_t(ex->fID), int32_t(r.fID));
}

TEST_F(OPKonditionenTest, AnlegenFuerImportNurWennDerOPFehlt)
{
    // Counts the stored items, to show whether a call has inserted a row.
    auto zaehlen = [] {
        int n = 0;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            ++n;
        return n;
    };
    TOPHeader neu;
    neu.Init();
    neu.fKonto_ID = kundeKto;
    neu.SKontoart_Nr(kaKundenkonto);
    neu.SOP_Nummer(QStringLiteral("IMP1"));
    neu.SOP_Datum(datum(2024, 7, 1));
    // The setter acts at once: given true it inserts the item when it isn't there yet. The getter
    // then reports false, and a second call leaves the count at 1, so an import can be repeated.
    gebucht([&] { neu.SOPAnlegenFuerImport(true); });
    EXPECT_EQ(zaehlen(), 1);
    EXPECT_FALSE(neu.LOPAnlegenFuerImport());
    gebucht([&] { neu.SOPAnlegenFuerImport(true); });
    EXPECT_EQ(zaehlen(), 1);

    TBaseOPHeader o;
    o.GetPB()->First();
    EXPECT_EQ(o.LOP_Nummer(), QStringLiteral("IMP1"));
    // Value date and currency were not set on the item before the call; creating it fills them,
    // the value date with the item date.
    EXPECT_EQ(o.LValuta().Value(), datum(2024, 7, 1).Value());
    EXPECT_EQ(int32_t(o.fWaehrung_ID), eur);
    EXPECT_EQ(o.LMahnsperre_Nr(), msKeineSperre);
}

TEST_F(OPKonditionenTest, NettoUndSteuerDerBuchungenNachArt)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    TbetragRec netto, mwst, zwNetto, zwMwst;
    // With no movements there is nothing to split and the result is false; callers have to check
    // it before using the amounts.
    EXPECT_FALSE(o.GetNettoMwst(netto, mwst, zwNetto, zwMwst));

    // Stores an account movement with net and tax, the same in all three currency fields so that
    // the currency view doesn't affect the sums.
    auto kontoBewegung = [&](const char* n, const char* m, bool umb) {
        return int32_t(qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
                           r.fKonto_ID = kundeKto;
                           r.fWaehrung_1_ID = eur;
                           r.SWaehrung_Auto_Nr(aeNicht);
                           r.fNetto_KB = C(n);
                           r.fNetto_KB_Euro = C(n);
                           r.fNetto_KB_Fremd = C(n);
                           r.fMwst_KB = C(m);
                           r.fMwst_KB_Euro = C(m);
                           r.fMwst_KB_Fremd = C(m);
                           r.fVereinnahmt_Umb = umb;
                       })->fID);
    };
    auto mitKontoBewegung = [&](Bew w, int32_t kb) {
        TOPBewegung b;
        bewFuellen(b, id, w);
        b.fKontoBew_ID = kb;
        gebucht([&] { b.GetPB()->Insert(); });
    };
    // The two payments, whose rows have fVereinnahmt_Umb set, are summed in the first pair: net
    // -50 - 25 = -75, tax -10 - 5 = -15. The invoice row without the flag goes to the second pair
    // with 100 and 20. The discount of -6 has no account movement, so it has no net and tax to add
    // and changes neither pair.
    mitKontoBewegung({C("120")}, kontoBewegung("100", "20", false));
    mitKontoBewegung({C("-60"), bvZahlung, opAusgleich, zsGebucht, "B1"}, kontoBewegung("-50", "-10", true));
    mitKontoBewegung({C("-30"), bvZahlung, opAusgleich, zsGebucht, "B2"}, kontoBewegung("-25", "-5", true));
    bew(id, {C("-6"), bvSkonto, opAusgleich, zsGebucht, "B3"});

    ASSERT_TRUE(lies(o, id));
    EXPECT_TRUE(o.GetNettoMwst(netto, mwst, zwNetto, zwMwst));
    EXPECT_EQ(netto.InternBetragPri(), C("-75"));
    EXPECT_EQ(mwst.InternBetragPri(), C("-15"));
    EXPECT_EQ(zwNetto.InternBetragPri(), C("100"));
    EXPECT_EQ(zwMwst.InternBetragPri(), C("20"));
}
