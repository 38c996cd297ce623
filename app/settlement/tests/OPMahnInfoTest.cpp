// The dunning letters of a customer and how a payment matches them: the three newest letters in
// the payment's currency, matched with charges and interest, without them, or against what is
// open now once the letter's items changed.

#include "app/settlement/OPMahnInfo.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlSachkonto.h"

#include "datamodel/records/DMandantKlZahllauf.h"

namespace {

class MahnInfoFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A fee of 40.00 on level 1 and 3.65 % interest a year from level 1 on.
        auto mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([&](TBaseMahnart& m) {
            m.fCode = 7;
            m.fWaehrung_MA_1_ID = eur;
            m.fMahnspesen_1 = C("40");
            m.fMahnspesen_1_Euro = C("40");
            m.fVerzugszinsen = C("3.65");
            m.fZinsen_ab_Mahnstufe = 1;
            m.fVerzug_nach_Tagen = 0;
        });
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        ASSERT_EQ(kd.GetPB()->status(), 0);
        kd.fMahnart_ID = mahnart->fID;
        gebucht([&] { kd.GetPB()->Update(); });
    }

    // An item of the customer open with betrag; interest runs from 100 days before the run of
    // 2024-06-10, so 1,000.00 earns 10.00.
    int32_t mahnPosten(const char* nr, const char* betrag)
    {
        const int32_t id = op(kundeKto, nr, datum(2024, 2, 1), [&](TOPHeader& o) {
            o.SVerzugAb(TDateTime(datum(2024, 6, 10).Value() - 99));
        });
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr, datum(2024, 2, 1)));
        return id;
    }

    // A dunning run (or a run of another kind) of that date with one line for the customer in
    // the currency, dunning each item with its amount on level 1; returns the line's id.
    int32_t mahnung(TDateTime d, std::initializer_list<std::pair<int32_t, const char*>> posten, int32_t waehrung = 0,
                    TZVModus modus = zvMahnung)
    {
        auto lauf = qktest::MandantTestDb::Insert<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& r) {
            r.SZahlungsverkehrModus_Nr(modus);
            r.SDatum(d);
            r.fFindIt = ++codes;
        });
        auto zeile = qktest::MandantTestDb::Insert<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& r) {
            r.fZahlungsverkehr_ID = lauf->fID;
            r.fKonto_ID = kundeKto;
            r.fWaehrung_ID = waehrung != 0 ? waehrung : eur;
        });
        for (const auto& [opID, betrag] : posten)
            qktest::MandantTestDb::Insert<TBaseZahlungsZeileDetail>([&](TBaseZahlungsZeileDetail& r) {
                r.fZahlungsZeile_ID = zeile->fID;
                r.fOP_Header_ID = opID;
                r.fMahnbetrag = C(betrag);
                r.fMahnstufe = 1;
            });
        return zeile->fID;
    }

    std::unique_ptr<TMahnInfoMgr> mgrFuer(const char* zahlbetrag, int32_t waehrung = 0)
    {
        auto mgr = std::make_unique<TMahnInfoMgr>();
        TKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kundeKto));
        mgr->SKunde(&konto);
        mgr->SWaehrung(WehForBetragRec(waehrung != 0 ? waehrung : eur)->Daten());
        mgr->FillList();
        mgr->UpdateBezStatus(C(zahlbetrag));
        return mgr;
    }

    static std::vector<int32_t> zeilen(TMahnInfoMgr& mgr)
    {
        std::vector<int32_t> r;
        for (int i = 0; i < mgr.LMahnInfos().Count(); ++i)
            r.push_back(mgr.LMahnInfos().Items(i)->LZVZ()->fID);
        return r;
    }
    // Interest only from dunning level 5 on: a letter of level 1 charges its fee alone.
    void nurGebuehr()
    {
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseMahnart mahnart;
        ASSERT_TRUE(OPLiesID(mahnart, kd.fMahnart_ID));
        mahnart.fZinsen_ab_Mahnstufe = 5;
        gebucht([&] { mahnart.GetPB()->Update(); });
    }
    static int32_t beste(TMahnInfoMgr& mgr) { return mgr.LBestInfo() ? mgr.LBestInfo()->LZVZ()->fID : 0; }
};

TEST_F(MahnInfoFix, KeepsTheThreeNewestLettersOfTheCurrencyAndIgnoresOtherRuns)
{
    const int32_t a = mahnPosten("M1", "1000");
    const int32_t b = mahnPosten("M2", "200");
    std::vector<int32_t> briefe;
    for (int tag : {1, 5, 3, 9, 7})
        briefe.push_back(mahnung(datum(2024, 5, tag), {{a, "1000"}, {b, "200"}}));
    // A letter in dollars, a payment run and a letter on a paid item are no candidates.
    mahnung(datum(2024, 6, 1), {{a, "1000"}}, usd);
    mahnung(datum(2024, 6, 1), {{a, "1000"}}, 0, zvZahlung);
    const int32_t bezahlt = mahnPosten("M3", "50");
    bew(bezahlt, Bew(C("-50"), bvZahlung, opAusgleich, zsGebucht, "Z1"));
    mahnung(datum(2024, 6, 2), {{bezahlt, "50"}});

    auto mgr = mgrFuer("0");
    EXPECT_EQ(zeilen(*mgr), (std::vector<int32_t> {briefe[3], briefe[4], briefe[1]}));
    EXPECT_EQ(mgr->LMahnInfos().Items(0)->LAktuellOffen(), C("1200"));
    EXPECT_EQ(beste(*mgr), 0) << "a payment of nothing matches no letter";

    // The dollar letter is the only one of its currency.
    auto dollar = mgrFuer("1000", usd);
    ASSERT_EQ(dollar->LMahnInfos().Count(), 1);
    EXPECT_EQ(dollar->LMahnInfos().Items(0)->LZVZ()->fWaehrung_ID, usd);
}

TEST_F(MahnInfoFix, PaymentMatchesWithChargesWithoutOrWhatIsOpenNow)
{
    const int32_t id = mahnPosten("M1", "1000");
    const int32_t brief = mahnung(datum(2024, 6, 10), {{id, "1000"}});
    {
        auto mgr = mgrFuer("0");
        ASSERT_EQ(mgr->LMahnInfos().Count(), 1);
        TZahlungsverkehrZeile* z = mgr->LMahnInfos().Items(0)->LZVZ();
        ASSERT_EQ(z->LMahnSpesen(), C("40"));
        ASSERT_EQ(z->LVerzugszinsen(), C("10"));
    }
    struct Fall {
        const char* zahlung;
        TMahnInfoBezahltStatus erwartet;
    };
    auto pruefe = [&](std::initializer_list<Fall> faelle) {
        for (const Fall& f : faelle) {
            auto mgr = mgrFuer(f.zahlung);
            ASSERT_EQ(mgr->LMahnInfos().Count(), 1) << f.zahlung;
            TMahnInfoItm* m = mgr->LMahnInfos().Items(0);
            EXPECT_EQ(m->LBestBez(), f.erwartet) << f.zahlung;
            for (TMahnInfoBezahltStatus s : {mibsMitSpesen, mibsOhneSpesen, mibsAlleOffenen})
                EXPECT_EQ(m->GetOKStatus(s), s == f.erwartet) << f.zahlung << " " << int(s);
            EXPECT_EQ(beste(*mgr), f.erwartet == mibsUnbekannt ? 0 : brief) << f.zahlung;
        }
    };
    pruefe({{"1050", mibsMitSpesen}, {"1000", mibsOhneSpesen}, {"1040", mibsUnbekannt}, {"1050.01", mibsUnbekannt}});

    // After a partial payment of 300.00 only the remaining 700.00 matches.
    bew(id, Bew(C("-300"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 6, 20)));
    pruefe({{"700", mibsAlleOffenen}, {"1000", mibsUnbekannt}, {"1050", mibsUnbekannt}, {"750", mibsUnbekannt}});
}

TEST_F(MahnInfoFix, StatusOrderWinsOverDateAndAnItemIsOpenOnlyOnce)
{
    // The older letter of 1,000.00 matches 1,050.00 with charges; the newer letter of 1,050.00
    // on other items matches the same amount without charges.
    const int32_t alt = mahnung(datum(2024, 6, 10), {{mahnPosten("M1", "1000"), "1000"}});
    const int32_t m2 = mahnPosten("M2", "1000");
    const int32_t m3 = mahnPosten("M3", "50");
    const int32_t neu = mahnung(datum(2024, 6, 12), {{m2, "1000"}, {m3, "50"}});
    auto mgr = mgrFuer("1050");
    EXPECT_EQ(zeilen(*mgr), (std::vector<int32_t> {neu, alt}));
    EXPECT_TRUE(mgr->LMahnInfos().Items(0)->GetOKStatus(mibsOhneSpesen));
    EXPECT_EQ(beste(*mgr), alt);

    // A letter naming one item twice counts its open amount once.
    const int32_t doppelt = mahnPosten("M4", "80");
    mahnung(datum(2024, 6, 20), {{doppelt, "50"}, {doppelt, "30"}});
    auto mgr2 = mgrFuer("80");
    ASSERT_GE(mgr2->LMahnInfos().Count(), 1);
    EXPECT_EQ(mgr2->LMahnInfos().Items(0)->LAktuellOffen(), C("80"));
    EXPECT_TRUE(mgr2->LMahnInfos().Items(0)->GetOKStatus(mibsOhneSpesen));
}

TEST_F(MahnInfoFix, SettlementMakesItOnceForCustomersOnly)
{
    const int32_t brief = mahnung(datum(2024, 6, 10), {{mahnPosten("M1", "1000"), "1000"}});
    auto opz = kundenAusgleich("1050", datum(2024, 6, 30));
    TMahnInfoMgr* mgr = opz->LMahnInfo();
    ASSERT_NE(mgr, nullptr);
    EXPECT_EQ(mgr->LWaehrung().ID, eur);
    EXPECT_EQ(beste(*mgr), brief);
    EXPECT_EQ(mgr->LBestInfo()->LBestBez(), mibsMitSpesen);

    // A changed total leaves the letters as they were first matched.
    auto g = betrag("1000");
    opz->SGesamtBetrag(&g);
    EXPECT_EQ(opz->LMahnInfo(), mgr);
    EXPECT_EQ(mgr->LBestInfo()->LBestBez(), mibsMitSpesen);

    EXPECT_EQ(ausgleichAuf(lieferant("30001"), "1050")->LMahnInfo(), nullptr);
    EXPECT_EQ(ausgleichAuf(bank, "1050")->LMahnInfo(), nullptr);
}

TEST_F(MahnInfoFix, AutomaticAllocationTakesTheLettersItemsOrFallsBackToTheSearch)
{
    int32_t ids[4] = {};
    int n = 0;
    for (const char* b : {"100", "50", "70", "30"}) {
        const int tag = n + 1;
        const QByteArray nr = "A" + QByteArray::number(tag);
        ids[n] = op(kundeKto, nr.constData(), datum(2024, 3, tag));
        bew(ids[n++], Bew(C(b), bvOhneZahlung, opBildung, zsGebucht, nr.constData(), datum(2024, 3, tag)));
    }
    // Interest only from level 5 on: the letter's surcharge is its fee of 40.00.
    nurGebuehr();
    mahnung(datum(2024, 4, 10), {{ids[2], "70"}, {ids[3], "30"}});

    auto markiert = [](TOPZusammenfuehrung& opz) {
        QStringList r;
        for (int i = 0; i < opz.OPCount(); ++i)
            if (opz.LOPItem(i)->LFuerAutoAusgleich())
                r << opz.LOPItem(i)->LOPHeader()->LOP_Nummer();
        return r;
    };
    auto rechne = [&](const char* zahlung) {
        auto opz = kundenAusgleich(zahlung, datum(2024, 5, 1));
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        opz->DoCalcAutoMode(true, true);
        return opz;
    };

    // 100.00 is item A1 alone for the search, but the letter's two items for the customer.
    auto ohne = rechne("100");
    EXPECT_EQ(markiert(*ohne), (QStringList {QStringLiteral("A3"), QStringLiteral("A4")}));
    EXPECT_TRUE(ohne->LAutoOPBerechnet());

    // With its fee the letter's items are taken with a new item for the fee, balanced against
    // the area's overpayment account (the area has no dunning-charge account).
    auto mit = rechne("140");
    ASSERT_EQ(mit->LMahnInfo()->LBestInfo()->LBestBez(), mibsMitSpesen);
    EXPECT_EQ(markiert(*mit), (QStringList {QStringLiteral("A3"), QStringLiteral("A4"), QStringLiteral("_M")}));
    EXPECT_TRUE(mit->LAutoOPBerechnet());
    TOPBerechnungItem* gebuehr = mit->LOPItem(mit->OPCount() - 1);
    EXPECT_TRUE(gebuehr->LNeuerOP());
    EXPECT_EQ(pri(gebuehr->LSummeOffen()), C("40"));
    EXPECT_EQ(pri(gebuehr->LZahlbetrag()), C("40"));
    EXPECT_EQ(gebuehr->LNeuerOPAusgleichText(), QStringLiteral("Mahnspesen"));
    EXPECT_TRUE(gebuehr->LOPHeader()->fIstSachkontoAusgl);

    // Taking the match without fee over by hand marks the letter's items alone.
    TMahnInfoItm* brief = mit->LMahnInfo()->LBestInfo();
    ohne->AusMahnungUebernehmen(brief, mibsOhneSpesen);
    EXPECT_EQ(markiert(*ohne), (QStringList {QStringLiteral("A3"), QStringLiteral("A4")}));
}

TEST_F(MahnInfoFix, TheChargeItemTakesTheCostCentreOfTheLettersInvoiceWhenItsAccountNamesNone)
{
    auto kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("K1")); });
    auto pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) { p.SCode(QStringLiteral("P1")); });
    // The fee goes to the area's overpayment account, which wants cost centres.
    const int32_t ueber = sachkonto("4860", saAufwand);
    gebucht([&] {
        TBaseSachkonto sk;
        ASSERT_TRUE(OPLiesID(sk, ueber));
        sk.fKostenrechnung_ID = qklayout::SEnum(int32_t(kkKostenstellen), EIDTKoreKonto);
        sk.GetPB()->Update();
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseBereich b;
        ASSERT_TRUE(OPLiesID(b, kd.fBereich_ID));
        b.fUeberzahlkonto_ID = ueber;
        b.GetPB()->Update();
    });
    nurGebuehr();
    // The letter's invoice was booked on cost centre K1.
    auto rechnung = buchen(kundeKto, erloes, "100", rechnungArt, "A1", datum(2024, 3, 1));
    const int32_t id = op(kundeKto, "A1", datum(2024, 3, 1));
    {
        TOPBewegung b;
        bewFuellen(b, id, Bew(C("100"), bvOhneZahlung, opBildung, zsGebucht, "A1", datum(2024, 3, 1)));
        b.fKontoBew_ID = rechnung->fID;
        gebucht([&] { b.GetPB()->Insert(); });
    }
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
        k.fKontoBew_ID = rechnung->fID;
        k.fJouHead_ID = rechnung->fJouHead_ID;
        k.fKostenstelle_ID = kst->fID;
        k.fProfitcenter_ID = pc->fID;
    });
    mahnung(datum(2024, 4, 10), {{id, "100"}});
    auto gebuehrKst = [&]() -> int32_t {
        auto opz = kundenAusgleich("140", datum(2024, 5, 1));
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        opz->DoCalcAutoMode(true, true);
        TOPBerechnungItem* gebuehr = opz->LOPItem(opz->OPCount() - 1);
        EXPECT_TRUE(gebuehr->LNeuerOP());
        EXPECT_EQ(gebuehr->LSkProfitcenter() ? int32_t(gebuehr->LSkProfitcenter()->fID) : 0,
            gebuehr->LSkKostenstelle() ? int32_t(pc->fID) : 0);
        return gebuehr->LSkKostenstelle() ? int32_t(gebuehr->LSkKostenstelle()->fID) : 0;
    };
    EXPECT_EQ(gebuehrKst(), int32_t(kst->fID));
    // An account whose settings name a cost centre keeps its own.
    qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& e) {
        e.fSachkonto_ID = ueber;
        e.fKostenstelle_ID = kst->fID;
    });
    EXPECT_EQ(gebuehrKst(), 0);
}

} // namespace
