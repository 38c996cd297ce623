// The kinds of settlement postings beside payment and discount: a payment settled against a
// main invoice through its reverse settlement, offsetting against a vendor, the cash-basis VAT
// a payment makes due, G/L-account settlements without journal lines, the client's settlement
// account, and a rebooking run that a failed write leaves without a trace.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/services/tests/ScriptedVtlMessages.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccNotify.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/SharedMandantKl.h"

#include <stdexcept>

namespace {

class OPArtenFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        vorherUi = SetUiServices(&ui);
        ScriptedVtlMessagesZeigen();
    }
    void TearDown() override
    {
        SetUiServices(vorherUi);
        OPAusgleichFixture::TearDown();
    }

    static TOPBerechnungItem* eintrag(TOPZusammenfuehrung& opz, int32_t id)
    {
        for (int i = 0; i < opz.OPCount(); ++i)
            if (int32_t(opz.LOPItem(i)->LOPHeader()->fID) == id)
                return opz.LOPItem(i);
        return nullptr;
    }
    void bezahlen(TOPZusammenfuehrung& opz, int32_t id, const char* b)
    {
        TOPBerechnungItem* e = eintrag(opz, id);
        ASSERT_NE(e, nullptr) << id;
        auto z = betrag(b);
        e->SZahlbetrag(&z);
        e->SInZahlungsvorschlag(true);
    }
    bool bezahlt(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.fBezahlt;
    }
    Currency offen(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.LSummeOffen()->LBetragPrimaer();
    }
    // Movement amounts of an item beside its origin.
    std::vector<Currency> zahlungen(int32_t id)
    {
        std::vector<Currency> r;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(id, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == id; b.GetPB()->Next())
            if (b.LOP_Bearbeitung_Nr() != opBildung)
                r.push_back(Currency(b.fBetrag));
        return r;
    }
    // The journal lines whose text starts with anfang: their main movements (account, debit, net, tax).
    struct Seite {
        int32_t konto;
        bool soll;
        Currency netto, steuer;
    };
    std::vector<Seite> zeilenSeiten(const QString& anfang)
    {
        std::vector<Seite> r;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            if (!z.LBuchungstext().startsWith(anfang))
                continue;
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
                if (kb.fJouZeile_ID == z.fID && kb.LBuchungstyp_Nr() == btHaupt)
                    r.push_back({int32_t(kb.fKonto_ID), bool(kb.fSollbuchung), Currency(kb.fNetto_KB), Currency(kb.fMwst_KB)});
        }
        return r;
    }
    int32_t opMitNummer(int32_t konto, const QString& nummer)
    {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (int32_t(o.fKonto_ID) == konto && o.LOP_Nummer() == nummer)
                return o.fID;
        return 0;
    }
    int zaehle(TRecord& r)
    {
        int n = 0;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }

    // A vendor whose area posts on the vendor collective account.
    int32_t lieferantMitBereich(const char* nr)
    {
        const int32_t kto = lieferant(nr);
        auto b = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = 900;
            r.fFuer_Kunde = false;
            r.fSammelkonto_ID = kreditoren;
        });
        TBaseLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
            if (l.LKtonr() == QString::fromLatin1(nr)) {
                l.fBereich_ID = b->fID;
                gebucht([&] { l.GetPB()->Update(); });
                break;
            }
        return kto;
    }

    TScriptedUiServices ui;
    TUiServices* vorherUi = nullptr;
};

} // namespace

TEST_F(OPArtenFix, APaymentItemSettlesAMainInvoiceThroughItsReverseSettlement)
{
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 3, 5));
    const int32_t zahlungsOP = op(kundeKto, "Z1", datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, zahlungsOP));
        auto b = betrag("-120");
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &b, nullptr, nullptr, nullptr), 0);
    }
    // Settled from the invoice: the payment is posted as the main item of a settlement of its own.
    auto opz = hauptAusgleich(rechnung);
    ASSERT_EQ(opz->LHauptHeaderArt(), int(ohaRechnung));
    bezahlen(*opz, zahlungsOP, "-120");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    EXPECT_TRUE(bezahlt(zahlungsOP));
    EXPECT_EQ(zahlungen(rechnung), std::vector<Currency> {C("-120")});
    EXPECT_EQ(zahlungen(zahlungsOP), std::vector<Currency> {C("120")});
    TOPBerechnungItem* e = eintrag(*opz, zahlungsOP);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->LBereitsGebucht());
    ui.ExpectMessage(QStringLiteral("Interner Fehler! Es wurde versucht den Skonto doppelt zu buchen! (R)"), mrOk);
    e->BucheRueckZusammenfuehrung();
    EXPECT_EQ(zahlungen(rechnung).size(), 1u);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPArtenFix, AVendorItemOffsetsACustomerInvoiceThroughAnAuxiliaryItem)
{
    const int32_t vendor = lieferantMitBereich("33001");
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    const int32_t lieferRechnung = op(vendor, "L7", datum(2024, 3, 2));
    {
        // Numbered after the stored steps, which the invoices before took.
        TOPBewegung b;
        bewFuellen(b, lieferRechnung, Bew(C("-50"), bvOhneZahlung, opBildung, zsGebucht, "L7", datum(2024, 3, 2)));
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        gebucht([&] { b.GetPB()->Insert(); });
    }
    auto zahlung = buchen(bank, kundeKto, "70", zahlungArt, "Z1", datum(2024, 4, 2));

    auto opz = std::make_unique<TOPZusammenfuehrung>();
    opz->SZahlungsKB(zahlung.get());
    TKonto lk;
    ASSERT_TRUE(OPLiesID(lk, vendor));
    opz->SGegenverrechnungskonto(&lk);
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    TOPBerechnungItem* le = eintrag(*opz, lieferRechnung);
    ASSERT_NE(le, nullptr);
    ASSERT_TRUE(le->LIstGegenverrechnung());
    // Seen from the customer's settlement every amount of the vendor item is negated.
    EXPECT_EQ(pri(le->LSummeOffen()), C("50"));
    bezahlen(*opz, rechnung, "120");
    bezahlen(*opz, lieferRechnung, "50");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    EXPECT_TRUE(bezahlt(lieferRechnung));
    EXPECT_EQ(zahlungen(lieferRechnung), std::vector<Currency> {C("50")});
    const int32_t hilf = opMitNummer(kundeKto, QStringLiteral("G1_L7"));
    ASSERT_NE(hilf, 0);
    EXPECT_TRUE(bezahlt(hilf));
    // One line debits the vendor and credits the customer with the 50.00.
    const auto seiten = zeilenSeiten(QStringLiteral("autom. Gegenverrechnung"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten) {
        const Currency wirkung = s.soll ? s.netto : -s.netto;
        EXPECT_EQ(wirkung, s.konto == vendor ? C("50") : C("-50")) << s.konto;
    }
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPArtenFix, APaymentMakesTheCashBasisVATOfItsInvoiceDue)
{
    const int32_t ust = konto("3500");
    const int32_t zwischen = konto("3509");
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    // The invoice's voucher carries the transfer of its 20.00 VAT onto the interim account.
    std::vector<std::pair<int32_t, int32_t>> ids;
    gebucht([&] {
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, r1->fJouHead_ID));
        TJournalZeile zeile;
        zeile.Init();
        zeile.SJournal_Header(&kopf);
        zeile.fhauptZeileSort = 2;
        zeile.finSplitt_Nummer = 2;
        zeile.SUST_Entrichtdatum(kopf.LBelegdatum());
        zeile.SBuchungstext(QStringLiteral("autom. Ust auf Zwischenkonto"));
        zeile.fMwst_Prozent = C("20");
        auto soll = seite(zwischen, C("-100"));
        auto haben = seite(ust, C("-100"));
        for (auto* m : {soll.get(), haben.get()}) {
            m->SBetragstyp_Nr(btMwst);
            m->fMwst_KB = m->fMwst_KB_Euro = m->fMwst_KB_Fremd = C("-20");
            m->fMwst_Prozent = C("20");
        }
        haben->fVereinnahmt_Umb = true;
        haben->SMwst_Art_Nr(maUmsatzsteuer);
        zeile.DoAdd(soll.get(), haben.get(), true);
    });
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 4, 2));
    auto opz = std::make_unique<TOPZusammenfuehrung>();
    opz->SZahlungsKB(zahlung.get());
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    TOPBerechnungItem* e = eintrag(*opz, rechnung);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->ListVereinnahmt());
    ASSERT_EQ(e->LVereinnahmtZeilenCount(), 1);
    EXPECT_EQ(pri(e->LVereinnahmtUstSteuerSumme()), C("-20"));
    // The item's return periods: without a tax office the cash-basis role keeps a period of its own.
    auto uva = std::make_unique<TUVA>();
    uva->Init();
    uva->fMwst_Periode = 202404;
    for (int i = 0; i < e->LJHListCount(); ++i)
        e->LJHListItem(i)->SUVAVereinnahmt(uva.get());
    bezahlen(*opz, rechnung, "120");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    const auto seiten = zeilenSeiten(QStringLiteral("autom. Steuer nach verreinn. Entgelt"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten) {
        EXPECT_EQ(s.steuer, C("20"));
        EXPECT_EQ(s.netto, C("100"));
        EXPECT_EQ(s.soll, s.konto == zwischen);
    }
    // Recomputed, the item has nothing left to transfer.
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, rechnung));
    TOPBerechnungItem neu;
    neu.SOPHeader(&oph);
    neu.StarteBerechnung(false, false);
    EXPECT_EQ(neu.LVereinnahmtZeilenCount(), 0);
}

TEST_F(OPArtenFix, AGLAccountSettlementStoresOneMovementPerItemAndNoJournalLine)
{
    const int32_t sach = konto("1500");
    const int32_t plus = op(sach, "S1", datum(2024, 3, 1));
    bew(plus, Bew(C("100")));
    const int32_t minus = op(sach, "S2", datum(2024, 3, 2), [](TOPHeader& o) { o.SArt_Nr(opGutschrift); });
    bew(minus, Bew(C("-100"), bvOhneZahlung, opBildung, zsGebucht, "S2"));
    TBaseJournalZeile zeilen;
    const int vorher = zaehle(zeilen);

    auto opz = ausgleichAuf(sach, "0", datum(2024, 4, 1));
    auto kb = std::make_unique<TKontoBewegung>();
    kb->Init();
    kb->fKonto_ID = sach;
    kb->SBelegdatum(datum(2024, 4, 1));
    kb->fWaehrung_1_ID = eur;
    opz->SZahlungsKB(kb.get());
    opz->OPListeErstellen(0, TDateTime(), nullptr);
    bezahlen(*opz, plus, "100");
    bezahlen(*opz, minus, "-100");
    opz->ErstelleSachkontoOPZusammenfuehrung();

    EXPECT_EQ(zahlungen(plus), std::vector<Currency> {C("-100")});
    EXPECT_EQ(zahlungen(minus), std::vector<Currency> {C("100")});
    EXPECT_TRUE(bezahlt(plus));
    EXPECT_TRUE(bezahlt(minus));
    EXPECT_EQ(zaehle(zeilen), vorher);
}

TEST_F(OPArtenFix, TheClientsSettlementAccountTakesTheNextFreeNumberOnce)
{
    ASSERT_NE(firmenStamm, nullptr);
    sachkonto("9996");
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    ASSERT_NE(int32_t(firmenStamm->fOPZusKonto_ID), 0);
    ASSERT_NE(int32_t(firmenStamm->fOPZusBelegart_ID), 0);
    TSachkonto sk;
    ASSERT_TRUE(OPLiesID(sk, firmenStamm->fOPZusKonto_ID));
    EXPECT_EQ(sk.LKtonr(), QStringLiteral("9995"));
    EXPECT_EQ(sk.LEAGliederungWieKtonr(), QStringLiteral("9996"));
    TBaseBelegart ba;
    ASSERT_TRUE(OPLiesID(ba, firmenStamm->fOPZusBelegart_ID));
    EXPECT_EQ(ba.LBezeichnung(), QStringLiteral("OPZ"));
    EXPECT_EQ(ba.LOP_Bearbeitung_Nr(), opAusgleich);

    TSachkonto alle;
    const int konten = zaehle(alle);
    TBaseBelegart arten;
    const int belegarten = zaehle(arten);
    TOPZusammenfuehrung::InitFirmenstammOPZ();
    EXPECT_EQ(zaehle(alle), konten);
    EXPECT_EQ(zaehle(arten), belegarten);

    // A subsequent settlement gets its zero line on the settlement account.
    auto opz = kundenAusgleich("0", datum(2024, 4, 1));
    std::unique_ptr<TJournalHeader> jh;
    std::unique_ptr<TKontoBewegung> haben;
    opz->OPZBuchungErstellen(datum(2024, 4, 1), nullptr, jh, haben);
    ASSERT_NE(jh, nullptr);
    ASSERT_NE(haben, nullptr);
    EXPECT_EQ(jh->LQuelle(), QStringLiteral("OPZ"));
    EXPECT_EQ(int32_t(haben->fKonto_ID), kundeKto);
    EXPECT_FALSE(haben->fSollbuchung);
    jh->DoEnd(true);
}

TEST_F(OPArtenFix, AFailureAtAnyWriteOfARebookingRunLeavesNothingHalfPosted)
{
    auto lauf = [&](const char* nr, std::unique_ptr<TKontoBewegung>& zahlung, int32_t& haupt, int32_t& id) {
        haupt = op(kundeKto, nr, datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
        zahlung = buchen(bank, kundeKto, "120", zahlungArt, nr, datum(2024, 3, 5));
        TOPHeader o;
        EXPECT_TRUE(lies(o, haupt));
        auto b = betrag("-120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &b, nullptr, nullptr, nullptr), 0);
        std::unique_ptr<TKontoBewegung> r1;
        id = offenerOP(r1);
        auto opz = hauptAusgleich(haupt);
        bezahlen(*opz, id, "120");
        return opz;
    };
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEinAus_Modus = true;
    int schreibvorgaenge = 0;
    {
        std::unique_ptr<TKontoBewegung> z;
        int32_t haupt = 0, id = 0;
        auto opz = lauf("Z0", z, haupt, id);
        auto zaehler = std::make_shared<OPSchreibFehler>(-1);
        GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
        opz->ErstelleBuchungen(false, false);
        GetDBChangeMgr()->RemoveInterface(zaehler);
        schreibvorgaenge = zaehler->schreibvorgaenge;
        ASSERT_TRUE(bezahlt(id));
    }
    ASSERT_GT(schreibvorgaenge, 6);
    TBaseJournalZeile zeilen;
    for (int k = 1; k <= schreibvorgaenge; ++k) {
        SCOPED_TRACE(k);
        std::unique_ptr<TKontoBewegung> z;
        int32_t haupt = 0, id = 0;
        const QByteArray nr = "Z" + QByteArray::number(k);
        auto opz = lauf(nr.constData(), z, haupt, id);
        const int vorher = zaehle(zeilen);
        auto fehler = std::make_shared<OPSchreibFehler>(k);
        GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
        EXPECT_THROW(opz->ErstelleBuchungen(false, false), std::runtime_error);
        GetDBChangeMgr()->RemoveInterface(fehler);
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(zaehle(zeilen), vorher);
        EXPECT_TRUE(zahlungen(id).empty());
        EXPECT_TRUE(zahlungen(haupt).empty());
        EXPECT_FALSE(bezahlt(id));
        EXPECT_FALSE(eintrag(*opz, id)->LBereitsGebucht());
    }
    firmenStamm->fEinAus_Modus = false;
}
