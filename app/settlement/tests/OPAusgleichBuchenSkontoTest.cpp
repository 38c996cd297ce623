// The discount of a settled item as journal lines: net and tax by posting type, the discount
// account of the customer's area (or the invoice's own accounts when the area's settings keep
// them), the split over several revenue lines, and the discount movement on the open item.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/services/SharedMandantKl.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

// One row of the table in NetAndTaxFollowThePostingType: the arguments for SkontoNettoSteuer and
// the net and tax expected back. The amounts are kept as text and parsed with
// Currency::FromString, so the table holds no money in binary floating point.
struct OPSkontoSteuerFall {
    TItemSkontoBuchungsTyp typ;
    const char* betrag;
    double prozent;
    // In the table this flag decides the net of a tax-only discount: 10 of tax at 20 % gives net
    // 50 with it and net 0 without it.
    bool sammelkonten;
    const char* netto;
    const char* steuer;
};

} // namespace

// The helpers build on each other: skontoKontoSetzen finds the area that skontoAufSammelkonto
// needs, skontoRechnung gives the item id, and skontoAusgleich prepares the run without posting
// it. The tests call ErstelleBuchungen themselves and then read the stored records through
// zahlungKB.
class OPAusgleichSkontoFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        // A fatal assertion leaves only the function it stands in, so a failure in the base SetUp
        // has to be asked for here before accounts are created on top of it.
        if (HasFatalFailure())
            return;
        skontoSach = sachkonto("8800", saAufwand);
        // Two different ids for one account: the area record stores skontoSach, while account
        // movements carry skontoKto in fKonto_ID. Mixing them up would compare unrelated numbers.
        skontoKto = kontoVon(skontoSach);
    }

    // The customer's area with the discount account (0: none).
    void skontoKontoSetzen(int32_t sach)
    {
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseBereich b;
        // This assertion ends just the helper, not the calling test; bereichID then keeps its
        // former value.
        ASSERT_TRUE(OPLiesID(b, kd.fBereich_ID));
        b.fSkontokonto_ID = sach;
        gebucht([&] { b.GetPB()->Update(); });
        bereichID = kd.fBereich_ID;
    }

    // The area's discount setting for every account.
    void skontoAufSammelkonto(TSkontoAufSammelkArt art)
    {
        qktest::MandantTestDb::Insert<TBaseBereichSkontoeinst>([&](TBaseBereichSkontoeinst& r) {
            r.fBereich_ID = bereichID;
            r.fCode = 1;
            r.SSkonto_auf_Sammelk_Nr(art);
        });
    }

    // An invoice of the customer split over revenue lines (one journal line each, one split
    // group), with its item of the total; returns the item's id.
    int32_t skontoRechnung(const char* nr, std::initializer_list<std::pair<int32_t, const char*>> erloese)
    {
        // The date is fixed to 1 March 2024, before the payment of 10 March; the takeover test
        // relies on it when it looks for 01.03.2024 in the posting text.
        return splitRechnung(nr, datum(2024, 3, 1), j2024, erloese);
    }

    // Settles the item with a payment and a discount from the bank voucher nr.
    std::unique_ptr<TOPZusammenfuehrung> skontoAusgleich(int32_t id, const char* zahlung, const char* skonto, const char* nr)
    {
        zahlungKB = buchen(bank, kundeKto, zahlung, zahlungArt, nr, datum(2024, 3, 10));
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        // The run gets a plain pointer while the fixture keeps ownership. The next call of
        // skontoAusgleich replaces zahlungKB, so a test with two runs finishes with the first one
        // before preparing the second.
        opz->SZahlungsKB(zahlungKB.get());
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        for (int i = 0; i < opz->OPCount(); ++i) {
            TOPBerechnungItem* e = opz->LOPItem(i);
            if (int32_t(e->LOPHeader()->fID) != id)
                continue;
            auto z = betrag(zahlung);
            auto s = betrag(skonto);
            e->SZahlbetrag(&z);
            e->SSkontoBetrag(&s);
            e->SInZahlungsvorschlag(true);
        }
        // Exactly one marked item shows that the loop found the id and that no other item is in
        // the proposal. Without this check a missing item would only surface later as missing
        // postings.
        EXPECT_EQ(opz->LAnzahlInZahlungsvorschlag(), 1);
        return opz;
    }

    // The movements of the lines with text in the voucher kopfID: (account, debit, net, tax).
    struct SkontoBew {
        int32_t konto;
        bool soll;
        Currency netto, mwst;
        int32_t id;
        // Orders by account and then net; side, tax and id do not count. The position of an
        // account in the result therefore depends on its id, so the tests pick entries by account
        // and not by index.
        bool operator<(const SkontoBew& o) const { return std::tie(konto, netto) < std::tie(o.konto, o.netto); }
    };
    // Works in two passes: first the ids of the voucher's lines whose text equals the given one in
    // full, then the main movements (btHaupt) on those lines. An unknown voucher or text gives an
    // empty vector, which the refusal checks use as proof that nothing was posted.
    std::vector<SkontoBew> skontoBewegungen(int32_t kopfID, const QString& text)
    {
        std::set<int32_t> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fJouHead_ID) == kopfID && z.LBuchungstext() == text)
                zeilen.insert(z.fID);
        std::vector<SkontoBew> r;
        TBaseKontoBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (zeilen.count(k.fJouZeile_ID) && k.LBuchungstyp_Nr() == btHaupt)
                r.push_back({int32_t(k.fKonto_ID), bool(k.fSollbuchung), Currency(k.fNetto_KB), Currency(k.fMwst_KB), int32_t(k.fID)});
        std::sort(r.begin(), r.end());
        return r;
    }
    // The item's discount (or overpayment) movement: (amount, account movement); amount 999999
    // without one.
    std::pair<Currency, int32_t> skontoOPBewegung(int32_t ophID)
    {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(ophID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bvSkonto || b.LBuchvorgang_Nr() == bvUeberzahlung)
                return {Currency(b.fBetrag), int32_t(b.fKontoBew_ID)};
        return {Currency(999999), 0};
    }
    // Reads the item anew from the database, so the answer reflects what was stored and not what
    // the run object holds in memory.
    bool skontoBezahlt(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.fBezahlt;
    }

    // The run is refused with a message containing text, and nothing of it stays.
    void skontoAbgelehnt(TOPZusammenfuehrung& opz, int32_t id, const QString& text)
    {
        try {
            opz.ErstelleBuchungen(false, false);
            // Records the failure without leaving the helper, so the checks below still show what
            // was posted.
            ADD_FAILURE() << "posted although refused";
        } catch (const Exception& e) {
            // Compares a part of the message, because the rest may name data of the test. An
            // exception of another type is not caught here and fails the test by itself.
            EXPECT_TRUE(e.Message().contains(text)) << e.Message().toStdString();
        }
        EXPECT_FALSE(TransactionActive());
        // Looks in the payment's voucher, where the discount lines of these runs would have gone.
        EXPECT_TRUE(skontoBewegungen(zahlungKB->fJouHead_ID, QStringLiteral("autom. Skonto")).empty());
        EXPECT_EQ(skontoOPBewegung(id).first, Currency(999999));
        EXPECT_FALSE(skontoBezahlt(id));
    }

    int32_t skontoSach = 0, skontoKto = 0, bereichID = 0;
    std::unique_ptr<TKontoBewegung> zahlungKB;
};

TEST_F(OPAusgleichSkontoFix, TheDiscountGoesToTheAreasDiscountAccountAndSettlesTheItem)
{
    skontoKontoSetzen(skontoSach);
    skontoAufSammelkonto(sasSammelkonto);
    const int32_t id = skontoRechnung("R1", {{erloes, "120"}});
    auto opz = skontoAusgleich(id, "110", "10", "Z1");

    opz->ErstelleBuchungen(false, false);

    const auto bew = skontoBewegungen(zahlungKB->fJouHead_ID, QStringLiteral("autom. Skonto"));
    ASSERT_EQ(bew.size(), 2u);
    // Both movements have the same gross amount, so the account is what tells the customer's side
    // from the discount side.
    const SkontoBew& kunde = bew[0].konto == kundeKto ? bew[0] : bew[1];
    const SkontoBew& skonto = bew[0].konto == kundeKto ? bew[1] : bew[0];
    EXPECT_EQ(kunde.konto, kundeKto);
    EXPECT_FALSE(kunde.soll);
    // Compares net plus tax, so the check holds however the 10 is divided between the two fields.
    EXPECT_EQ(kunde.netto + kunde.mwst, C("10"));
    EXPECT_EQ(skonto.konto, skontoKto);
    EXPECT_TRUE(skonto.soll);
    EXPECT_EQ(skonto.netto + skonto.mwst, C("10"));

    const auto [skontoBetrag, skontoKB] = skontoOPBewegung(id);
    EXPECT_EQ(skontoBetrag, C("-10"));
    // The item's movement must point to the customer's side of the discount line, not to the
    // discount account's side.
    EXPECT_EQ(skontoKB, kunde.id);
    EXPECT_TRUE(skontoBezahlt(id));
}

TEST_F(OPAusgleichSkontoFix, ASplitInvoiceKeepsTheDiscountOnItsAccountsOrSharesTheDiscountAccount)
{
    skontoKontoSetzen(skontoSach);
    const int32_t erloes2 = konto("4010", saAufwand);
    // Within the invoice's fiscal year the discount stays on the invoice's accounts: 6.00 and
    // exactly the rest 4.00.
    {
        // No setting row exists yet, so the discount account of the area is left unused. The
        // shares follow the revenue: 10 * 72 / 120 = 6, which leaves 4 for the second account.
        const int32_t id = skontoRechnung("R1", {{erloes, "72"}, {erloes2, "48"}});
        auto opz = skontoAusgleich(id, "110", "10", "Z1");
        opz->ErstelleBuchungen(false, false);
        const auto bew = skontoBewegungen(zahlungKB->fJouHead_ID, QStringLiteral("autom. Skonto"));
        // Two revenue accounts and one customer side make three movements.
        ASSERT_EQ(bew.size(), 3u);
        std::map<int32_t, Currency> jeKonto;
        for (const SkontoBew& b : bew)
            jeKonto[b.konto] += b.netto + b.mwst;
        EXPECT_EQ(jeKonto[erloes], C("6"));
        EXPECT_EQ(jeKonto[erloes2], C("4"));
        EXPECT_EQ(jeKonto[kundeKto], C("10"));
        EXPECT_EQ(skontoOPBewegung(id).first, C("-10"));
        EXPECT_TRUE(skontoBezahlt(id));
    }
    // On the collective discount account both rows become one line.
    skontoAufSammelkonto(sasSammelkonto);
    const int32_t id = skontoRechnung("R2", {{erloes, "72"}, {erloes2, "48"}});
    // From here on zahlungKB is the movement of payment Z2, so the lookup below reads the second
    // voucher and not the one of the block above.
    auto opz = skontoAusgleich(id, "110", "10", "Z2");
    opz->ErstelleBuchungen(false, false);
    const auto bew = skontoBewegungen(zahlungKB->fJouHead_ID, QStringLiteral("autom. Skonto"));
    ASSERT_EQ(bew.size(), 2u);
    EXPECT_TRUE(bew[0].konto == skontoKto || bew[1].konto == skontoKto);
    EXPECT_TRUE(skontoBezahlt(id));
}

// A discount line whose personal side is stored with another amount than the item's discount
// movement takes the whole run back instead of posting on after the internal error.
TEST_F(OPAusgleichSkontoFix, ADiscountStoredWithAnotherAmountTakesTheRunBack)
{
    skontoKontoSetzen(skontoSach);
    skontoAufSammelkonto(sasSammelkonto);
    const int32_t id = skontoRechnung("R1", {{erloes, "120"}});
    auto opz = skontoAusgleich(id, "110", "10", "Z1");
    // Both sides of the discount line a cent more: the voucher still balances.
    class EinCentMehr : public OPSchreibFehler {
    public:
        EinCentMehr(int32_t a, int32_t b) : OPSchreibFehler(-1), konten {a, b} { }
        void Notification(TDBChangeOp op, TRecord* r) override
        {
            auto* kb = dynamic_cast<TBaseKontoBewegung*>(r);
            // Lets everything pass except new account movements on the two accounts of the
            // discount line. The payment was posted before the hook is registered and so keeps its
            // amount.
            if (op != coBeforeInsert || !kb || (int32_t(kb->fKonto_ID) != konten[0] && int32_t(kb->fKonto_ID) != konten[1]))
                return;
            // The cent takes the sign of the amount so that the size grows either way: 10.00
            // becomes 10.01 and -10.00 becomes -10.01.
            const Currency cent = Currency(kb->fNetto_KB) < Currency() ? -C("0.01") : C("0.01");
            // The net is stored in three currency fields; all three get the same change so that
            // they do not contradict each other.
            for (TCurrencyField* f : {&kb->fNetto_KB, &kb->fNetto_KB_Euro, &kb->fNetto_KB_Fremd})
                *f = Currency(*f) + cent;
        }
        int32_t konten[2];
    };
    auto mehr = std::make_shared<EinCentMehr>(kundeKto, skontoKto);
    GetDBChangeMgr()->AddInterface(mehr, false, THooks::phNormal);
    skontoAbgelehnt(*opz, id, QStringLiteral("Differenz zwischen Kontobewegung und Skonto-OPBewegung"));
    // The change manager is shared, so a hook left registered would go on altering the movements
    // of later tests. skontoAbgelehnt catches the expected exception, which is why this line is
    // reached.
    GetDBChangeMgr()->RemoveInterface(mehr);
}

TEST_F(OPAusgleichSkontoFix, AnAreaWithoutDiscountAccountRefusesAndPostsNothing)
{
    skontoKontoSetzen(0);
    // This setting makes the run need the area's account. Without it the discount would stay on
    // the invoice's accounts and the missing account would not matter.
    skontoAufSammelkonto(sasSammelkonto);
    const int32_t id = skontoRechnung("R1", {{erloes, "120"}});
    auto opz = skontoAusgleich(id, "110", "10", "Z1");

    skontoAbgelehnt(*opz, id, QStringLiteral("Skontokonto in "));
}

TEST_F(OPAusgleichSkontoFix, NetAndTaxFollowThePostingType)
{
    // The normal type takes the tax out of the gross: 10 / 1.20 = 8.33, rest 1.67. The sbtErwerb
    // row puts the tax on top: 10 * 20 % = 2. Tax-only treats the amount as tax: 10 / 0.20 = 50
    // net. At 0 % no net can be worked back from the tax, so it is 0.
    const OPSkontoSteuerFall faelle[] = {
        {sbtNormal, "10", 20, false, "8.33", "1.67"},
        {sbtNormal, "-10", 20, false, "-8.33", "-1.67"},
        {sbtNormal, "10", 0, false, "10", "0"},
        {sbtErwerb, "10", 20, false, "10", "2"},
        {sbtNurSteuer, "10", 20, true, "50", "10"},
        {sbtNurSteuer, "10", 20, false, "0", "10"},
        {sbtNurSteuer, "10", 0, true, "0", "10"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.betrag) + " " + std::to_string(int(f.typ)) + " " + std::to_string(f.prozent));
        const Currency b = Currency::FromString(QString::fromLatin1(f.betrag));
        // The local betrag hides the fixture's helper of the same name inside the loop. netto and
        // steuer are filled by the call; only their primary amounts are compared.
        TbetragRec betrag(&weh, b, b, b, aeNicht), netto, steuer;
        TOPBerechnungItem::SkontoNettoSteuer(f.typ, betrag, f.prozent, f.sammelkonten, netto, steuer);
        EXPECT_EQ(netto.LBetragPrimaer(), Currency::FromString(QString::fromLatin1(f.netto)));
        EXPECT_EQ(steuer.LBetragPrimaer(), Currency::FromString(QString::fromLatin1(f.steuer)));
    }
}


TEST_F(OPAusgleichSkontoFix, AnOverpaymentGoesToTheOverpaymentAccountWithItsOwnText)
{
    skontoKontoSetzen(skontoSach);
    const int32_t ueberSach = sachkonto("8850", saAufwand);
    {
        TBaseBereich b;
        ASSERT_TRUE(OPLiesID(b, bereichID));
        b.fUeberzahlkonto_ID = ueberSach;
        gebucht([&] { b.GetPB()->Update(); });
    }
    const int32_t id = skontoRechnung("R1", {{erloes, "100"}});
    // 105 paid less 5 too much equals the invoice of 100. No setting row is stored here, and the
    // amount still has to reach the overpayment account.
    auto opz = skontoAusgleich(id, "105", "-5", "Z1");

    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(skontoBewegungen(zahlungKB->fJouHead_ID, QStringLiteral("autom. Skonto")).empty());
    const auto bew = skontoBewegungen(zahlungKB->fJouHead_ID, QStringLiteral("autom. Überzahlung"));
    ASSERT_EQ(bew.size(), 2u);
    // The customer is debited with the 5.00 paid too much, the overpayment account credited.
    std::map<int32_t, Currency> wirkung;
    for (const SkontoBew& b : bew)
        wirkung[b.konto] += (b.netto + b.mwst) * int64_t(b.soll ? 1 : -1);
    EXPECT_EQ(wirkung[kundeKto], C("5"));
    EXPECT_EQ(wirkung[kontoVon(ueberSach)], C("-5"));
    // Positive, unlike a discount: 100 - 105 + 5 = 0 leaves the item settled.
    EXPECT_EQ(skontoOPBewegung(id).first, C("5"));
    EXPECT_TRUE(skontoBezahlt(id));
}

TEST_F(OPAusgleichSkontoFix, ADiscountWithVATButNoReturnPeriodIsRefusedInsteadOfPeriodZero)
{
    skontoKontoSetzen(skontoSach);
    // An invoice whose revenue carries output tax at 20 %, written as it stands in the books.
    auto kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
        h.SJournalart_Nr(jaFibu);
        h.fBelegart_ID = rechnungArt;
        h.fBuchungsjahr_ID = j2024;
        h.SBelegnummer_Alt(QStringLiteral("R1"));
        h.SBelegdatum(datum(2024, 3, 1));
    });
    auto zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
        z.fJouHead_ID = kopf->fID;
        z.finSplitt_Nummer = 1;
        z.fhauptZeileSort = 1;
    });
    auto bewegung = [&](int32_t kto, bool soll, const char* netto, const char* mwst, bool mitSteuer) {
        return hauptBewegung(kopf->fID, zeile->fID, kto, soll, netto, mwst, datum(2024, 3, 1), [&](TBaseKontoBewegung& k) {
            if (mitSteuer) {
                k.SMwst_Art_Nr(maUmsatzsteuer);
                k.fMwst_Prozent = C("20");
            }
        });
    };
    // The customer's side carries the gross 120 without tax, while the revenue side below holds
    // 100 net and 20 tax; both sides come to 120.
    const int32_t kundeKB = bewegung(kundeKto, true, "120", "0", false);
    bewegung(erloes, false, "100", "20", true);
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    {
        TOPBewegung m;
        bewFuellen(m, id, Bew(C("120")));
        m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        // Ties the item's movement to the customer's account movement, the link from the open item
        // to the invoice's voucher.
        m.fKontoBew_ID = kundeKB;
        gebucht([&] { m.GetPB()->Insert(); });
    }
    auto opz = skontoAusgleich(id, "110", "10", "Z1");

    skontoAbgelehnt(*opz, id, QStringLiteral("keine UVA-Periode"));
}

TEST_F(OPAusgleichSkontoFix, APaymentMovesIncomeOffTheEvidenceAccountsByTheirShareOfTheInvoice)
{
    const int32_t evidenz1 = konto("4901", saAufwand), evidenz2 = konto("4902", saAufwand);
    const int32_t erloes2 = konto("4010", saAufwand);
    const int32_t id = skontoRechnung("R1", {{evidenz1, "72"}, {evidenz2, "48"}});
    // The invoice's revenue waits on the evidence accounts for the accounts it is reserved for.
    gebucht([&] {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fKonto_ID) == evidenz1 || int32_t(kb.fKonto_ID) == evidenz2) {
                kb.fVormerk_Konto_ID = int32_t(kb.fKonto_ID) == evidenz1 ? erloes : erloes2;
                kb.GetPB()->Update();
            }
    });
    // Half of the 120 is paid, with no discount. The evidence accounts release the same half: 60 *
    // 72 / 120 = 36, and 60 - 36 = 24 for the second group.
    auto opz = skontoAusgleich(id, "60", "0", "Z1");
    opz->ErstelleBuchungen(false, false);

    std::map<int32_t, Currency> wirkung;
    int seiten = 0;
    for (const Seite& s : zeilenSeiten(QStringLiteral("autom. "))) {
        wirkung[s.konto] += (s.netto + s.steuer) * int64_t(s.soll ? 1 : -1);
        ++seiten;
    }
    // Two groups with a debit and a credit side each.
    EXPECT_EQ(seiten, 4);
    EXPECT_EQ(wirkung[evidenz1], C("36"));
    EXPECT_EQ(wirkung[erloes], C("-36"));
    // The last group takes exactly what is left of the payment.
    EXPECT_EQ(wirkung[evidenz2], C("24"));
    EXPECT_EQ(wirkung[erloes2], C("-24"));
    EXPECT_EQ(offen(id), C("60"));
}

TEST_F(OPAusgleichSkontoFix, ARebookedRunKeepsTheDiscountOnTheMainInvoiceItReplaced)
{
    skontoKontoSetzen(skontoSach);
    skontoAufSammelkonto(sasSammelkonto);
    const int32_t rechnung = skontoRechnung("R1", {{erloes, "120"}});
    auto zahlung = buchen(bank, kundeKto, "117", zahlungArt, "Z1", datum(2024, 3, 5));
    const int32_t zahlungsOP = op(kundeKto, "Z1", datum(2024, 3, 5), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
    {
        TOPBewegung b;
        bewFuellen(b, zahlungsOP, Bew(C("-117"), bvZahlung, opBildung, zsGebucht, "Z1", datum(2024, 3, 5)));
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        b.fKontoBew_ID = zahlung->fID;
        gebucht([&] { b.GetPB()->Insert(); });
    }
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEinAus_Modus = true;
    auto opz = hauptAusgleich(rechnung);
    TOPBerechnungItem* e = eintrag(*opz, zahlungsOP);
    ASSERT_NE(e, nullptr);
    // The payment's item is itself negative, so both amounts are too: 117 paid and 3 discount
    // cover the invoice of 120, which is why the rest checked below is 0.
    auto z = betrag("-117");
    auto s = betrag("-3");
    e->SZahlbetrag(&z);
    e->SSkontoBetrag(&s);
    e->SInZahlungsvorschlag(true);
    ASSERT_EQ(pri(opz->LRestBetrag()), C("0"));
    // Guards the premise of the test: without a rebooking the discount would not have to move from
    // the payment's item to the invoice.
    ASSERT_TRUE(opz->MitUmbuchung());
    opz->ErstelleBuchungen(false, false);
    firmenStamm->fEinAus_Modus = false;

    EXPECT_TRUE(skontoBezahlt(rechnung));
    EXPECT_TRUE(skontoBezahlt(zahlungsOP));
    EXPECT_EQ(skontoOPBewegung(rechnung).first, C("-3"));
    // The payment item's two discount movements cancel out.
    Currency summe;
    int anzahl = 0;
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(zahlungsOP, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == zahlungsOP; b.GetPB()->Next())
        if (b.LBuchvorgang_Nr() == bvSkonto || b.LBuchvorgang_Nr() == bvUeberzahlung) {
            summe += Currency(b.fBetrag);
            ++anzahl;
        }
    // The count matters as much as the sum, since a sum of 0 would also come out if no discount
    // movement had been written.
    EXPECT_EQ(anzahl, 2);
    EXPECT_EQ(summe, C("0"));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPAusgleichSkontoFix, ARetryAfterAFailedRunStoresItsPreparedVoucherAgain)
{
    skontoKontoSetzen(skontoSach);
    skontoAufSammelkonto(sasSammelkonto);
    // The discount goes into a prepared new voucher with the payment's document data.
    auto vorbereitet = [&](const char* nr, const char* zahlungNr, int32_t& id) {
        id = skontoRechnung(nr, {{erloes, "120"}});
        auto opz = skontoAusgleich(id, "110", "10", zahlungNr);
        TOPBerechnungItem* e = eintrag(*opz, id);
        EXPECT_NE(e, nullptr);
        for (int i = 0; e && i < e->LJHListCount(); ++i)
            if (e->LJHListItem(i)->LNeuanlage() && e->LJHListItem(i)->LJournalHeader()->LBelegdatum().Value() == datum(2024, 3, 10).Value()) {
                e->SSelectedJH(i);
                break;
            }
        EXPECT_TRUE(e && e->LSelectedJH() && e->LSelectedJH()->LNeuanlage());
        return opz;
    };
    int schreibvorgaenge = 0;
    {
        int32_t id = 0;
        auto opz = vorbereitet("R1", "Z1", id);
        // A first run that fails nowhere and just counts its writes. The second run has the same
        // invoice and amounts, so this count is also the number of its last write.
        auto zaehler = std::make_shared<OPSchreibFehler>(-1);
        GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
        opz->ErstelleBuchungen(false, false);
        GetDBChangeMgr()->RemoveInterface(zaehler);
        schreibvorgaenge = zaehler->schreibvorgaenge;
        ASSERT_TRUE(skontoBezahlt(id));
    }
    int32_t id = 0;
    auto opz = vorbereitet("R2", "Z2", id);
    // The last write fails: the new voucher was stored before and is taken back with the rest.
    auto fehler = std::make_shared<OPSchreibFehler>(schreibvorgaenge);
    GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
    EXPECT_THROW(opz->ErstelleBuchungen(false, false), std::runtime_error);
    GetDBChangeMgr()->RemoveInterface(fehler);
    EXPECT_FALSE(skontoBezahlt(id));
    TOPBerechnungItem* e = eintrag(*opz, id);
    ASSERT_NE(e, nullptr);
    // The voucher must count as new again after the rollback; otherwise the retry would take it as
    // stored and post lines to a voucher that is no longer there.
    EXPECT_TRUE(e->LSelectedJH()->LNeuanlage());

    // Repeats the run on the same object, with no new list and no new selection.
    opz->ErstelleBuchungen(false, false);
    EXPECT_TRUE(skontoBezahlt(id));
    // Read after the run, as the voucher gets its stored id there. The discount lines are then
    // looked up in this voucher instead of the payment's.
    const int32_t kopf = e->LSelectedJH()->LJournalHeader()->fID;
    TJournalHeader gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, kopf));
    EXPECT_EQ(gespeichert.LQuelle(), QStringLiteral("OP-Zus. Skonto."));
    EXPECT_EQ(skontoBewegungen(kopf, QStringLiteral("autom. Skonto")).size(), 2u);
}

// While an income/expense takeover runs, a line of the posting takes the cents of the entry it
// expects (within 0.20 net and 0.10 tax) and uses the entry up; other entries stay.
TEST_F(OPAusgleichSkontoFix, AnExpectedTakeoverAmountCorrectsTheCentsOfItsIncomeLine)
{
    const int32_t evidenz1 = konto("4901", saAufwand), evidenz2 = konto("4902", saAufwand);
    const int32_t erloes2 = konto("4010", saAufwand);
    // The line computed without an entry is 60 * 72 / 120 = 36. 36.15 and 35.85 are 0.15 away and
    // replace it; 36.50 is 0.50 away and is left unused, as is the entry whose voucher number does
    // not match.
    const struct {
        const char* brutto;
        const char* nummer;
        const char* erwartet;
        size_t uebrig;
    } faelle[] = {
        {"36.15", "Z1", "36.15", 0},
        {"35.85", "Z2", "35.85", 0},
        {"36.50", "Z3", "36", 1},
        {"36.15", "ANDERS", "36", 1},
    };
    int n = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.brutto) + " " + f.nummer);
        // The counter also numbers the payments, so the first three rows must keep their places to
        // match Z1 to Z3. The fourth payment is Z4, which "ANDERS" misses on purpose.
        const QByteArray nr = "R" + QByteArray::number(++n);
        const int32_t id = skontoRechnung(nr.constData(), {{evidenz1, "72"}, {evidenz2, "48"}});
        gebucht([&] {
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
                if ((int32_t(kb.fKonto_ID) == evidenz1 || int32_t(kb.fKonto_ID) == evidenz2) && kb.fVormerk_Konto_ID == 0) {
                    kb.fVormerk_Konto_ID = int32_t(kb.fKonto_ID) == evidenz1 ? erloes : erloes2;
                    kb.GetPB()->Update();
                }
        });
        const QByteArray zahlung = "Z" + QByteArray::number(n);
        auto opz = skontoAusgleich(id, "60", "0", zahlung.constData());
        TJournalHeader kopf;
        ASSERT_TRUE(OPLiesID(kopf, zahlungKB->fJouHead_ID));
        TCentInfo c;
        c.Belegart = QStringLiteral("BA");
        c.Belegdatum = kopf.LBelegdatum();
        c.Belegnummer = QString::fromLatin1(f.nummer);
        c.Ktonr = QStringLiteral("20001");
        c.OPHeaderDatum = datum(2024, 3, 1);
        c.OPHeaderNummer = QString::fromLatin1(nr);
        c.HauptkontoKtonr = QStringLiteral("4000");
        c.Brutto = C(f.brutto);
        // The list is filled after the payment was posted, so just the run below can use the
        // entry. Resetting it afterwards keeps the next round's payment free of it.
        OPCentInfoListe = std::make_unique<std::vector<TCentInfo>>(std::vector<TCentInfo> {c});
        opz->ErstelleBuchungen(false, false);
        EXPECT_EQ(OPCentInfoListe->size(), f.uebrig);
        OPCentInfoListe.reset();

        std::map<int32_t, Currency> wirkung;
        for (const char* ziel : {"4000", "4010"})
            for (const SkontoBew& s : skontoBewegungen(kopf.fID, QStringLiteral("autom. Konto %1 20001 AR %2 01.03.2024")
                                                                      .arg(QString::fromLatin1(ziel), QString::fromLatin1(nr))))
                wirkung[s.konto] += (s.netto + s.mwst) * int64_t(s.soll ? 1 : -1);
        EXPECT_EQ(wirkung[erloes], -C(f.erwartet));
        EXPECT_EQ(wirkung[evidenz1], C(f.erwartet));
        // The second group keeps its 24 even when the first was corrected to 36.15; the cents are
        // not taken from it.
        EXPECT_EQ(wirkung[erloes2], C("-24"));
    }
}
