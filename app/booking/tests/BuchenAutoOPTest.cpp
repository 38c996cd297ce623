// Open items the booking writes by itself: the rebooking of a down-payment invoice onto the
// liability or asset account, and the open items of general-ledger movements that keep open items.

#include "TeilrechnungFixture.h"

#include "app/booking/BuchenAutoOP.h"
#include "base/utils/DivUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Books down-payment invoices and general-ledger movements into the test database, runs
// TBuchenAutoOP on them and reads back the journal lines, account movements and open items it
// adds. SetUp enters the target accounts in the global settings and leaves both rebooking switches
// off, so a test must turn on what it needs before it calls umbuchen. From the invoice's open
// item, kopfVonOP leads to the voucher, whose lines and movements are then read from storage.
// Whether a rebooking also leaves an open item depends on a flag of the general-ledger account,
// which opVerwaltung sets.
class BuchenAutoOPTest : public TeilrechnungFixture {
protected:
    void SetUp() override
    {
        TeilrechnungFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failed base SetUp returns
        // here as usual and has to be asked for before its data is used.
        if (HasFatalFailure())
            return;
        passivSach = sachkonto("3500");
        passiv = kontoVon(passivSach);
        aktiv = konto("2500");
        aufwand = konto("5000", saAufwand);
        ertrag = konto("4500", saAufwand);
        lieferantKto = autoOPLieferant("33001");
        TMandantDivEinst2Rec* e = MandantDivEinstellung2;
        ASSERT_NE(e, nullptr);
        // The accounts work in pairs: a customer's down payment goes to passiv against aufwand, a
        // supplier's to aktiv against ertrag.
        e->SetAkontoRechUmbPassivKto_ID(passiv);
        e->SetAkontoRechUmbAktivKto_ID(aktiv);
        e->SetAkontoRechUmbAufwKto_ID(aufwand);
        e->SetAkontoRechUmbErtrKto_ID(ertrag);
        e->SetAkontoRechUmbuchung(false);
        e->SetAkontoRechUmbuchungLief(false);
    }

    // A vendor of an area collected on the vendor collective account.
    int32_t autoOPLieferant(const char* nr)
    {
        // The order follows the references: the area names the collective account, the supplier
        // needs the IDs of area and address, and the account comes last.
        auto b = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = 900;
            r.fFuer_Kunde = false;
            r.fSammelkonto_ID = kreditoren;
        });
        auto a = adresse("Lieferant");
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = b->fID;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaLieferantenkonto);
        // The account refers to the supplier by the address ID, not by the ID of the supplier
        // record; both also carry the same number.
        k.fLieferant_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }

    // Expects the ID of the general-ledger record (passivSach), not that of the account made from
    // it (passiv). It has to run before the rebooking that is meant to create items.
    static void opVerwaltung(int32_t sachID)
    {
        TBaseSachkonto sk;
        ASSERT_TRUE(OPLiesID(sk, sachID));
        sk.fOP_Verwaltung = true;
        gebucht([&] { sk.GetPB()->Update(); });
    }

    // Gives the voucher's movement on kto a VAT part (net + VAT = its former amount).
    static void mitMwst(int32_t kopfID, int32_t kto, const char* netto, const char* mwst)
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        // The loop stops with m on the first match, which the Update below then writes. A status
        // other than 0 afterwards means that nothing matched.
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fJouHead_ID == kopfID && m.fKonto_ID == kto)
                break;
        ASSERT_EQ(m.GetPB()->status(), 0);
        // The sum is not checked here: the caller has to pass parts that add up, such as 100 and
        // 20 for an invoice of 120. All three currency variants get the same figures.
        m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(netto);
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C(mwst);
        gebucht([&] { m.GetPB()->Update(); });
    }

    static void umbuchen(int32_t opID)
    {
        // The rebooking starts from a journal line, so the line the open item came from is looked
        // up first.
        TJournalZeile z;
        ursprungsZeile(opID, z);
        gebucht([&] { TBuchenAutoOP::BucheAkontoRechnungUmb(z); });
    }

    struct Zeile {
        int32_t id;
        int16_t split;
        QString text;
    };
    static std::vector<Zeile> zeilen(int32_t kopfID)
    {
        std::vector<Zeile> r;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Positions at the voucher's first line and reads on until another voucher begins. The key
        // puts the lines in split order, which is why tests can take z[0] as the invoice and z[1]
        // as the rebooking.
        z.SetKeyJouHeadIDinSplittNummerID(kopfID, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next()) {
            QString t = z.LBuchungstext();
            // The stored text can go on after a null character; without the cut a comparison with
            // the plain caption would fail.
            if (const qsizetype e = t.indexOf(QChar(0)); e >= 0)
                t.truncate(e);
            r.push_back({int32_t(z.fID), z.finSplitt_Nummer, t});
        }
        return r;
    }
    static std::vector<std::unique_ptr<TBaseKontoBewegung>> bewegungenDerZeile(int32_t zeileID)
    {
        std::vector<std::unique_ptr<TBaseKontoBewegung>> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(zeileID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == zeileID; m.GetPB()->Next()) {
            // Next overwrites m, so each hit is kept as a copy of its own, with the ID set
            // explicitly after AssignTo.
            auto c = std::make_unique<TBaseKontoBewegung>();
            m.AssignTo(c.get());
            c->fID = m.fID;
            r.push_back(std::move(c));
        }
        return r;
    }
    static int32_t kopfVonOP(int32_t opID)
    {
        TJournalZeile z;
        ursprungsZeile(opID, z);
        return z.fJouHead_ID;
    }
    static std::vector<int32_t> opsAuf(int32_t kontoID)
    {
        std::vector<int32_t> r;
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        // Walks all open items and keeps those of the account. Tests that read items[1] as the
        // newer item count on this order.
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fKonto_ID == kontoID)
                r.push_back(o.fID);
        return r;
    }

    int32_t passivSach = 0, passiv = 0, aktiv = 0, aufwand = 0, ertrag = 0, lieferantKto = 0;
};

TEST_F(BuchenAutoOPTest, CustomerDownPaymentMovesGrossOntoTheLiabilityAccount)
{
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    const int32_t a1 = rechnung(kundeKto, "A1", 2, "120", "P1", true);
    const int32_t kopf = kopfVonOP(a1);
    // The VAT part has to be there before the rebooking: only then does a result of 120 show that
    // the gross amount was moved and not the net 100.
    mitMwst(kopf, erloes, "100", "20");
    umbuchen(a1);

    const auto z = zeilen(kopf);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[1].text, QStringLiteral("autom. Umbuchung"));
    EXPECT_EQ(z[1].split, z[0].split + 1);
    const auto b = bewegungenDerZeile(z[1].id);
    ASSERT_EQ(b.size(), 2u);
    // Sorted by account so that the test does not depend on the order of the two movements. The
    // pointers belong to b, which must stay alive.
    std::map<int32_t, const TBaseKontoBewegung*> nachKonto;
    for (const auto& m : b)
        nachKonto[int32_t(m->fKonto_ID)] = m.get();
    // Checked before any access, because operator[] would add a null pointer for an absent account
    // and the next lines dereference it.
    ASSERT_TRUE(nachKonto.count(passiv) && nachKonto.count(aufwand));
    // The revenue movement is a credit: the liability takes the credit, expense the debit.
    EXPECT_FALSE(nachKonto[passiv]->fSollbuchung);
    EXPECT_TRUE(nachKonto[aufwand]->fSollbuchung);
    // The rebooking carries the whole gross amount in the net field, on both sides.
    EXPECT_EQ(Currency(nachKonto[passiv]->fNetto_KB), C("120"));
    EXPECT_EQ(Currency(nachKonto[aufwand]->fNetto_KB), C("120"));
    EXPECT_EQ(nachKonto[passiv]->LBuchungstyp_Nr(), btHaupt);
    EXPECT_TRUE(opsAuf(passiv).empty()) << "the liability account keeps no open items";
}

// kunden and lieferanten are the two settings; the rest shapes the invoice: lieferant picks the
// supplier's account instead of the customer's, akonto marks a down payment, and ausgleichArt
// gives the voucher the payment document type.
struct AutoOPNichtsFall {
    const char* name;
    bool kunden;
    bool lieferanten;
    bool lieferant;
    bool akonto;
    bool ausgleichArt;
};

class BuchenAutoOPNichtsTest : public BuchenAutoOPTest, public ::testing::WithParamInterface<AutoOPNichtsFall> {};

TEST_P(BuchenAutoOPNichtsTest, NothingIsRebooked)
{
    const AutoOPNichtsFall& f = GetParam();
    MandantDivEinstellung2->SetAkontoRechUmbuchung(f.kunden);
    MandantDivEinstellung2->SetAkontoRechUmbuchungLief(f.lieferanten);
    const int32_t kto = f.lieferant ? lieferantKto : kundeKto;
    const int32_t a1 = rechnung(kto, "A1", 2, "120", "P1", f.akonto);
    const int32_t kopfID = kopfVonOP(a1);
    // The type is changed on the stored voucher after booking. umbuchen passes on only the journal
    // line, so the rebooking has to find this type through the voucher.
    if (f.ausgleichArt) {
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, kopfID));
        kopf.fBelegart_ID = zahlungArt;
        gebucht([&] { kopf.GetPB()->Update(); });
    }
    umbuchen(a1);
    // The one line is the invoice itself; a rebooking would have added a second.
    EXPECT_EQ(zeilen(kopfID).size(), 1u);
}

// The first two rows turn on only the setting of the other side. In rows three and four both
// settings are on, so the absent down-payment mark or the document type must stop the rebooking by
// itself.
INSTANTIATE_TEST_SUITE_P(
    AkontoUmbuchung, BuchenAutoOPNichtsTest,
    ::testing::Values(AutoOPNichtsFall {"supplier_with_customer_setting_only", true, false, true, true, false},
                      AutoOPNichtsFall {"customer_with_supplier_setting_only", false, true, false, true, false},
                      AutoOPNichtsFall {"no_down_payment", true, true, false, false, false},
                      AutoOPNichtsFall {"clearing_document_type", true, true, false, true, true},
                      AutoOPNichtsFall {"both_settings_off", false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BuchenAutoOPTest, SupplierDownPaymentGoesToTheAssetAccount)
{
    MandantDivEinstellung2->SetAkontoRechUmbuchungLief(true);
    const int32_t a1 = rechnung(lieferantKto, "L1", 2, "240", "", true);
    const int32_t kopf = kopfVonOP(a1);
    umbuchen(a1);
    const auto z = zeilen(kopf);
    ASSERT_EQ(z.size(), 2u);
    const auto b = bewegungenDerZeile(z[1].id);
    ASSERT_EQ(b.size(), 2u);
    std::map<int32_t, bool> seite;
    for (const auto& m : b) {
        seite[int32_t(m->fKonto_ID)] = bool(m->fSollbuchung);
        EXPECT_EQ(Currency(m->fNetto_KB), C("240"));
    }
    // Without this check operator[] would insert false for an absent account, and the expectation
    // on aktiv would pass with no movement there.
    ASSERT_TRUE(seite.count(aktiv) && seite.count(ertrag));
    EXPECT_FALSE(seite[aktiv]) << "the side of the general-ledger movement (credit revenue)";
    EXPECT_TRUE(seite[ertrag]);
}

TEST_F(BuchenAutoOPTest, LiabilityAccountWithOpenItemsGetsAnItemPerProjectAndExtendsIt)
{
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    // Apart from this flag the set-up is that of the customer test above, where the same account
    // ends up without an item.
    opVerwaltung(passivSach);
    const int32_t a1 = rechnung(kundeKto, "A1", 2, "120", "P1", true);
    umbuchen(a1);
    auto items = opsAuf(passiv);
    ASSERT_EQ(items.size(), 1u);
    TOPHeader o;
    ASSERT_TRUE(lies(o, items[0]));
    EXPECT_EQ(o.LOP_Nummer(), QStringLiteral("A1"));
    // The project number joins the customer's account number and the invoice's project, 20001 and
    // P1, so equal project names of two customers stay apart on the shared liability account.
    EXPECT_EQ(o.LProjektnummer(), QStringLiteral("20001_P1"));
    EXPECT_EQ(o.LOP_Datum(), datum(2024, 3, 2));
    EXPECT_NE(int32_t(o.fProjekt_ID), 0);
    TBaseProjekt p;
    ASSERT_TRUE(OPLiesID(p, o.fProjekt_ID));
    // The project record is kept under the liability account, not under the customer.
    EXPECT_EQ(int32_t(p.fKonto_ID), passiv);
    // The liability takes the credit side, so the open amount is negative.
    EXPECT_EQ(RoundExtC(o.LSummeOffen()->LBetragPrimaer(), 2), C("-120"));
    TOPBewegung* ent = o.LEntstehung();
    ASSERT_NE(ent, nullptr);
    EXPECT_EQ(ent->LOP_Bearbeitung_Nr(), opBildung);
    EXPECT_EQ(ent->LBuchvorgang_Nr(), bvOhneZahlung);

    // A second invoice with the same number and project extends the item.
    const int32_t a1b = rechnung(kundeKto, "A1", 5, "60", "P1", true);
    umbuchen(a1b);
    items = opsAuf(passiv);
    ASSERT_EQ(items.size(), 1u);
    ASSERT_TRUE(lies(o, items[0]));
    // The open sum was already read from o as -120, so the cache is dropped before the sum is
    // taken again: -120 and -60 give -180.
    o.ClearCache();
    EXPECT_EQ(RoundExtC(o.LSummeOffen()->LBetragPrimaer(), 2), C("-180"));
    int ausgleich = 0;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fOPHeader_ID == o.fID && b.LOP_Bearbeitung_Nr() == opAusgleich)
            ++ausgleich;
    // The added 60 is one further movement of kind opAusgleich, even though it raises the item
    // instead of clearing it; forming the item stays a single opBildung.
    EXPECT_EQ(ausgleich, 1);

    // Without a project only the account number is the project number.
    const int32_t a2 = rechnung(kundeKto, "A2", 6, "30", "", true);
    umbuchen(a2);
    items = opsAuf(passiv);
    // A2 differs in number and project number from the first item, so it opens a second one
    // instead of extending it.
    ASSERT_EQ(items.size(), 2u);
    ASSERT_TRUE(lies(o, items[1]));
    EXPECT_EQ(o.LProjektnummer(), QStringLiteral("20001"));
    EXPECT_EQ(o.LOP_Nummer(), QStringLiteral("A2"));
}

TEST_F(BuchenAutoOPTest, MissingGeneralLedgerItemsFollowTheCustomerItem)
{
    const int32_t sachA = sachkonto("1600");
    const int32_t sachB = sachkonto("1610");
    const int32_t sachC = sachkonto("1620");
    // Only A and B keep open items; C stays without the flag and serves as the account that must
    // get none.
    opVerwaltung(sachA);
    opVerwaltung(sachB);
    const int32_t ktoA = kontoVon(sachA), ktoB = kontoVon(sachB), ktoC = kontoVon(sachC);
    // A customer line and two general-ledger lines, one of which already has its item.
    const auto ids = belegBuchen(rechnungArt, "R9", datum(2024, 3, 9), 0,
                                 {{kundeKto, erloes, "300"}, {ktoA, ktoC, "50"}, {ktoC, ktoB, "70"}});
    // Each pair holds the movement IDs of the first and second account of a triple. ids[0].first
    // is the customer's 300, and ids[2].second is the credit on ktoB, hence the -70 used below.
    ASSERT_EQ(ids.size(), 3u);
    // An open-item movement of the item opID for the stored account movement kbID.
    const auto opBewegung = [&](int32_t opID, int32_t kbID, const char* b) {
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        TKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, kbID));
        auto betragRec = betrag(b);
        gebucht([&] { ErstelleOPBewegungenDirekt(o, &kb, &betragRec, nullptr, nullptr, nullptr); });
    };
    // The customer item gets a project on purpose, so that the empty project number expected later
    // shows it was not taken over.
    opBewegung(op(kundeKto, "OP9", datum(2024, 3, 9), [](TOPHeader& o) { o.SProjektnummer(QStringLiteral("PX")); }),
               ids[0].first, "300");
    const int32_t vorhandenB = op(ktoB, "ALT", datum(2024, 3, 9));
    opBewegung(vorhandenB, ids[2].second, "-70");
    TBaseKontoBewegung kundeBew;
    ASSERT_TRUE(OPLiesID(kundeBew, ids[0].first));
    // Only the customer's journal line is handed over; the movements on ktoA and ktoB lie on other
    // lines of the same voucher and have to be found from there.
    TJournalZeile z;
    ASSERT_TRUE(OPLiesID(z, kundeBew.fJouZeile_ID));
    gebucht([&] { TBuchenAutoOP::BucheFehlendeSachkontoOPAutom(z); });

    const auto itemsA = opsAuf(ktoA);
    ASSERT_EQ(itemsA.size(), 1u);
    TOPHeader a;
    ASSERT_TRUE(lies(a, itemsA[0]));
    // The number comes from the customer's open item, OP9, not from the voucher R9, while the
    // amount is the account's own 50 and not the customer's 300.
    EXPECT_EQ(a.LOP_Nummer(), QStringLiteral("OP9"));
    EXPECT_EQ(a.LProjektnummer(), QString()) << "no project without the project flag";
    EXPECT_EQ(int32_t(a.fProjekt_ID), 0);
    EXPECT_EQ(RoundExtC(a.LSummeOffen()->LBetragPrimaer(), 2), C("50"));
    EXPECT_EQ(opsAuf(ktoB), std::vector<int32_t>({vorhandenB})) << "a movement with its item is left alone";
    EXPECT_TRUE(opsAuf(ktoC).empty()) << "an account without open items gets none";
}

} // namespace
