// The change log of open-item movements and the currency views of its rows.

#include "OPFixture.h"

namespace {

// A copy of the log fields the tests compare, so that the rows can be kept after the record has
// moved on.
struct OPLogZeile {
    TOPBewegungLogMode mode;
    Currency betrag;
    QString beleg;
};

// Reads the whole log in the order of First and Next; the tests rely on that order when they index
// the rows. An empty log gives an empty vector.
std::vector<OPLogZeile> OPLogZeilen()
{
    std::vector<OPLogZeile> r;
    TOPBewegungLog l;
    l.GetPB()->SetStatusFilter({4, 9});
    for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
        r.push_back({l.LMode_Nr(), Currency(l.fBetrag), l.LBelegnummer()});
    return r;
}

} // namespace

class OPLogTest : public OPFixture {
protected:
    void SetUp() override
    {
        // The base SetUp has to run first because it creates the client settings that logAn
        // changes and stores.
        OPFixture::SetUp();
        logAn(true);
    }
    static void logAn(bool an)
    {
        MandantDivEinstellung2->SOPBLog(an);
        MandantDivEinstellung2->GetPB()->Update();
    }
    // Loads the stored movement before changing it, so that the update differs from the row only
    // in what f sets; the log compares old and new.
    static void aendern(int32_t id, const std::function<void(TOPBewegung&)>& f)
    {
        TOPBewegung b;
        b.SetKeyID(id);
        b.GetPB()->Curr();
        f(b);
        gebucht([&] { b.GetPB()->Update(); });
    }
};

TEST_F(OPLogTest, EinfuegenAendernEntfernen)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    const int32_t b = bew(id, {C("120")});
    ASSERT_EQ(OPLogZeilen().size(), 1u);
    EXPECT_EQ(OPLogZeilen()[0].mode, oblInsert);
    EXPECT_EQ(OPLogZeilen()[0].betrag, C("120"));

    // Neither the account movement nor the step number is logged.
    aendern(b, [](TOPBewegung& r) {
        r.fKontoBew2_ID = 77;
        r.fInaktiv_KontoBew_ID = 5;
    });
    EXPECT_EQ(OPLogZeilen().size(), 1u);

    // A change of a logged field writes two rows: the old state with its sign reversed (-120),
    // then the new one (100). The log is thus only added to, and the earlier row stays as it was.
    aendern(b, [this](TOPBewegung& r) {
        r.fBetrag = C("100");
        r.fBetrag_Euro = C("100");
        r.fBetrag_Fremd = C("100");
    });
    auto z = OPLogZeilen();
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[1].mode, oblUpdateRemove);
    EXPECT_EQ(z[1].betrag, C("-120"));
    EXPECT_EQ(z[2].mode, oblUpdateInsert);
    EXPECT_EQ(z[2].betrag, C("100"));

    // Removal writes the last state negated. The four rows are 120, -120, 100 and -100.
    bewEntfernen(b);
    z = OPLogZeilen();
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[3].mode, oblRemove);
    EXPECT_EQ(z[3].betrag, C("-100"));
    // The rows of an item always sum to its movements.
    Currency summe;
    for (const auto& r : z)
        summe += r.betrag;
    EXPECT_EQ(summe, Currency());
}

TEST_F(OPLogTest, AusgeschaltetSchreibtNichtsUndInitLeertDasLog)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    bew(id, {C("120")});
    ASSERT_EQ(OPLogZeilen().size(), 1u);
    logAn(false);
    bew(id, {C("-20"), bvZahlung, opAusgleich, zsGebucht, "B1"});
    EXPECT_EQ(OPLogZeilen().size(), 1u);
    // The initialisation empties the log even while logging is switched off, and then writes
    // nothing back, although the item still has its two movements.
    InitOPLog(TDateTime());
    EXPECT_TRUE(OPLogZeilen().empty());
}

TEST_F(OPLogTest, InitMitStichtagNimmtDenStichtagInSchrittFuenfUndSpaetereDanach)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    // One movement before the key date, one on it and one after. All three are taken over, and
    // their order in the log is checked as well, so the list of vouchers is not sorted here.
    bew(id, {C("120"), bvOhneZahlung, opBildung, zsGebucht, "R1", datum(2024, 3, 1)});
    bew(id, {C("-20"), bvZahlung, opAusgleich, zsGebucht, "AM", datum(2024, 3, 31)});
    bew(id, {C("-30"), bvZahlung, opAusgleich, zsGebucht, "DANACH", datum(2024, 4, 1)});
    // An item paid before the key date takes no part.
    const int32_t alt = op(kundeKto, "R0", datum(2024, 1, 1));
    // 10 - 10 = 0 by 2 January, so this item is settled long before 31 March and neither of its
    // rows may appear.
    bew(alt, {C("10"), bvOhneZahlung, opBildung, zsGebucht, "R0", datum(2024, 1, 1)});
    bew(alt, {C("-10"), bvZahlung, opAusgleich, zsGebucht, "B0", datum(2024, 1, 2)});

    InitOPLog(datum(2024, 3, 31));
    const auto z = OPLogZeilen();
    QStringList belege;
    for (const auto& r : z) {
        EXPECT_EQ(r.mode, oblInsertInit);
        belege << r.beleg;
    }
    EXPECT_EQ(belege, QStringList({QStringLiteral("R1"), QStringLiteral("AM"), QStringLiteral("DANACH")}));
    // The global list date must be empty again afterwards; left set, it would go on limiting other
    // evaluations such as the export of an item's movements.
    EXPECT_EQ(OPListeDatum.Value(), 0.0);
}

TEST_F(OPLogTest, UmbuchungenLoggenJedenOPEinmal)
{
    const int32_t a = op(kundeKto, "RA", datum(2024, 3, 1));
    const int32_t b = op(kundeKto, "RB", datum(2024, 3, 1));
    bew(a, {C("100"), bvOhneZahlung, opBildung, zsGebucht, "RA"});
    bew(b, {C("50"), bvOhneZahlung, opBildung, zsGebucht, "RB"});
    // 40 rebooked from a to b: both items reach each other, and b is also reached on its own.
    const int32_t ta = bew(a, {C("-40"), bvZahlung, opAusgleich, zsGebucht, "TA"});
    TOPBewegung x;
    bewFuellen(x, b, {C("40"), bvZahlung, opAusgleich, zsGebucht, "TB"});
    x.fUmbuchungs_OPBew_ID = ta;
    gebucht([&] { x.GetPB()->Insert(); });

    InitOPLog(TDateTime());
    QStringList belege;
    for (const auto& r : OPLogZeilen())
        belege << r.beleg;
    // Which item is reached first doesn't matter here, so the vouchers are sorted before the
    // comparison.
    belege.sort();
    EXPECT_EQ(belege, QStringList({QStringLiteral("RA"), QStringLiteral("RB")}));
}

// The views follow the client's currency context: a client in euro changes over automatically
// and swaps its currencies, a schilling client does neither.
class OPLogSichtTest : public OPFixture {
protected:
    void sichtenPruefen()
    {
        // The expected changeover per currency and mode. aeJetzt switches a euro row in either
        // client, aeAutomatisch only where the client changes over automatically, and a foreign
        // currency stays unswitched in both modes.
        struct Fall {
            const char* name;
            bool fremdwaehrung;
            TAutoEuro modus;
            bool umstellung;
        };
        const bool automatisch = mandantInland->automatischTauscht();
        const bool getauscht = mandantInland->Prim_Sek_tauschen();
        const Fall faelle[] = {
            {"EU jetzt", false, aeJetzt, true},
            {"EU automatisch", false, aeAutomatisch, automatisch},
            {"EU nicht", false, aeNicht, false},
            {"USD jetzt", true, aeJetzt, false},
            {"USD automatisch", true, aeAutomatisch, false},
        };
        for (const Fall& f : faelle) {
            SCOPED_TRACE(f.name);
            TOPBewegungLog l;
            l.Init();
            l.fWaehrung_1_ID = f.fremdwaehrung ? usd : eur;
            l.SWaehrung_Auto_Nr(f.modus);
            // Three different amounts, so that each view reveals which field it read. After a
            // changeover the primary view gives the euro amount 8 and the alternative 12,
            // otherwise the reverse. The domestic views don't depend on the row's mode: they
            // choose between 10 and 8 by whether the client swaps its currencies.
            l.fBetrag = C("10");
            l.fBetrag_Euro = C("8");
            l.fBetrag_Fremd = C("12");
            EXPECT_EQ(l.LWaehrung_Auto_Umstellung(), f.umstellung);
            EXPECT_EQ(l.LBetrag_Primaer(), f.umstellung ? C("8") : C("12"));
            EXPECT_EQ(l.LBetrag_Alternativ(), f.umstellung ? C("12") : C("8"));
            EXPECT_EQ(l.LBetrag_Inland(), getauscht ? C("8") : C("10"));
            EXPECT_EQ(l.LBetrag_Inland_Alternativ(), getauscht ? C("10") : C("8"));
            EXPECT_EQ(int32_t(l.LWaehrung()->fID), f.umstellung ? eur : int32_t(l.fWaehrung_1_ID));
        }
    }
};

class OPLogSichtSchillingTest : public OPLogSichtTest {
protected:
    // Set in the constructor because GoogleTest calls SetUp only after it, and the flag has to be
    // in place when the client is created.
    OPLogSichtSchillingTest() { schillingBuch = true; }
};

TEST_F(OPLogSichtTest, WaehrungsumstellungImEuroMandanten)
{
    // Secures the precondition: in a client without automatic changeover the case "EU automatisch"
    // would expect false and this test would no longer cover the switched views.
    ASSERT_TRUE(mandantInland->automatischTauscht());
    sichtenPruefen();
}

TEST_F(OPLogSichtSchillingTest, WaehrungsumstellungImSchillingMandanten)
{
    ASSERT_FALSE(mandantInland->automatischTauscht());
    ASSERT_FALSE(mandantInland->Prim_Sek_tauschen());
    sichtenPruefen();
}

TEST_F(OPLogSichtTest, NichtEUWaehrungSchaltetDieUmstellungAb)
{
    TOPBewegungLog l;
    l.Init();
    l.SWaehrung_Auto_Nr(aeJetzt);
    TBaseWaehrung w;
    w.SetKeyID(usd);
    w.GetPB()->Curr();
    // Assigning the currency record sets more than the id: for a non-EU currency the mode falls
    // back from aeJetzt to aeNicht. The record must be loaded first, since the decision needs its
    // data.
    l.SWaehrung(&w);
    EXPECT_EQ(int32_t(l.fWaehrung_1_ID), usd);
    EXPECT_EQ(l.LWaehrung_Auto_Nr(), aeNicht);
    w.SetKeyID(eur);
    w.GetPB()->Curr();
    // The mode is set anew because the dollar has just switched it off; assigning the euro must
    // leave it alone.
    l.SWaehrung_Auto_Nr(aeJetzt);
    l.SWaehrung(&w);
    EXPECT_EQ(l.LWaehrung_Auto_Nr(), aeJetzt);
}
