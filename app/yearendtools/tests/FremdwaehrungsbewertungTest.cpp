// The foreign-currency valuation on a client with dollar items of a customer and a vendor: each
// difference posted through the posting engine against the area's exchange-difference account,
// checked against the rate arithmetic done apart (amount / rate, halves away from zero), the
// lower-value rule both ways, an item settled after the key date, and the refusals before any
// posting (a currency without a key-date rate, an area without an exchange-difference account).

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/yearendtools/Fremdwaehrungsbewertung.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"

#include <cmath>
#include <set>

namespace {

class Fremdwaehrung : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        kursdiffSach = sachkonto("7800");
        kursdiffKto = kontoVon(kursdiffSach);
        bereichAendern(kundeKto, [&](TBaseBereich& b) { b.fKursdiffkonto_ID = kursdiffSach; });
        lief = lieferantMitBereich("33001");
        gebucht([&] {
            TBaseBereich b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (!b.fFuer_Kunde) {
                    b.fKursdiffkonto_ID = kursdiffSach;
                    b.GetPB()->Update();
                }
        });
        art = belegart(9, "FW", opAusgleich);
    }

    // The key-date rate of the currency (one unit of the reference currency in dollars).
    void kurs(int32_t waehrung, const char* ankauf, const char* verkauf, TDateTime ab = TDateTime::EncodeDate(2024, 12, 31))
    {
        gebucht([&] {
            TBaseWaehrungKurs k;
            k.Init();
            k.fWaehrung_ID = waehrung;
            k.SAb_Datum(ab);
            k.SFaktor_Nr(wfEins);
            k.fAnkaufskurs = QString::fromLatin1(ankauf).toDouble();
            k.fVerkaufskurs = QString::fromLatin1(verkauf).toDouble();
            k.GetPB()->Insert();
            ASSERT_EQ(k.GetPB()->status(), 0);
        });
    }

    // A foreign item nr of the account over fremd, booked at heim (book and euro).
    int32_t posten(int32_t kto, const char* nr, int32_t waehrung, const char* fremd, const char* heim, TDateTime d = TDateTime::EncodeDate(2024, 6, 1))
    {
        const int32_t id = op(kto, nr, d, [&](TOPHeader& o) { o.fWaehrung_ID = waehrung; });
        TOPBewegung m;
        bewFuellen(m, id, Bew(C(heim), bvOhneZahlung, opBildung, zsGebucht, nr, d));
        m.fWaehrung_1_ID = waehrung;
        m.fBetrag = m.fBetrag_Euro = C(heim);
        m.fBetrag_Fremd = C(fremd);
        m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        gebucht([&] { m.GetPB()->Insert(); });
        return id;
    }

    // The message of a run that must be refused; empty (and a failure) when it went on.
    QString abgelehnt()
    {
        TFremdwaehrungsbewertungMgr mgr;
        try {
            lauf(mgr);
        } catch (const Exception& e) {
            return e.Message();
        }
        ADD_FAILURE() << "the run went on";
        return QString();
    }

    void lauf(TFremdwaehrungsbewertungMgr& mgr, bool mitKonto = false)
    {
        TBaseBelegart a;
        ASSERT_TRUE(LiesID(a, art));
        mgr.SBelegart(&a);
        mgr.Belegnummer = QStringLiteral("FW2024");
        mgr.Belegdatum = TDateTime::EncodeDate(2024, 12, 31);
        if (mitKonto) {
            TKonto k;
            ASSERT_TRUE(OPLiesID(k, kursdiffKto));
            mgr.SKonto(&k);
        }
        mgr.Start();
    }

    // What the valuation wrote: its journal entries, and the exchange differences of an item.
    static int bewertungsBelege()
    {
        int n = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            n += h.LQuelle().trimmed() == QStringLiteral("Fremdwährungsbew.");
        return n;
    }
    static std::vector<std::pair<Currency, TDateTime>> kursdifferenzen(int32_t opID)
    {
        std::vector<std::pair<Currency, TDateTime>> r;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(opID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bvKursdifferenz) {
                EXPECT_EQ(Currency(b.fBetrag_Fremd), Currency()) << "no dollar part";
                EXPECT_NE(b.fKontoBew_ID, 0);
                r.emplace_back(Currency(b.fBetrag), b.LBelegdatum());
            }
        return r;
    }
    Currency offenHeim(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        return o.LSummeOffen()->InternBetragPri();
    }
    // Debit minus credit of the account's movements (book part), all years.
    static Currency saldoHeim(int32_t kto)
    {
        Currency s;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fKonto_ID == kto)
                s += m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
        return s;
    }

    // The book value of a dollar amount at a rate, computed apart: cents * 10^6 / (rate * 10^6),
    // halves away from zero.
    static Currency wert(const char* fremd, const char* rate)
    {
        const __int128 cents = C(fremd).Raw() / 100; // Raw holds four decimals
        const __int128 r = __int128(std::llround(QString::fromLatin1(rate).toDouble() * 1000000.0));
        const __int128 z = cents * 1000000 * 2;
        __int128 q = z / r;
        q = q >= 0 ? (q + 1) / 2 : (q - 1) / 2;
        return Currency::FromRaw(int64_t(q * 100));
    }

    int32_t kursdiffSach = 0, kursdiffKto = 0, lief = 0, art = 0;
};

// Table: the item, its booking, the key-date rate and what the valuation must post.
struct Fall {
    const char* name;
    bool kunde;
    const char* fremd;
    const char* heim;
    const char* rate;
    bool gebucht; // false: the lower-value rule keeps the historical value
};

TEST_F(Fremdwaehrung, EachItemIsValuedAtTheKeyDateRateWithTheLowerValueRule)
{
    const Fall faelle[] = {
        {"receivable worth less", true, "1000", "900", "1.25", true},
        {"receivable worth more stays", true, "1000", "700", "1.25", false},
        {"payable worth more", false, "1000", "900", "1.0", true},
        {"payable worth less stays", false, "1000", "900", "1.25", false},
        {"receivable at a half cent rounds away from zero", true, "1000.01", "700", "2", true},
        {"payable at a half cent rounds away from zero", false, "1000.05", "500", "2", true},
    };
    int fallNr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // A fresh currency per case, so each case reads only its own rate.
        const int32_t w = waehrung(QByteArray("W").append(QByteArray::number(++fallNr)).constData(), false, 0.0);
        kurs(w, f.rate, f.rate);
        const int32_t kto = f.kunde ? kundeKto : lief;
        const int32_t id = posten(kto, f.name, w, f.fremd, f.heim);
        const Currency vorher = saldoHeim(kursdiffKto);
        const Currency kontoVorher = saldoHeim(kto);
        TFremdwaehrungsbewertungMgr mgr;
        mgr.FuerKunden = f.kunde;
        mgr.FuerLieferanten = !f.kunde;
        ASSERT_NO_THROW(lauf(mgr));
        const Currency neu = wert(f.fremd, f.rate);
        const Currency d = f.gebucht ? neu - C(f.heim) : Currency();
        const auto diffs = kursdifferenzen(id);
        if (!f.gebucht) {
            EXPECT_TRUE(diffs.empty());
            EXPECT_EQ(offenHeim(id), C(f.heim));
            continue;
        }
        ASSERT_EQ(diffs.size(), 1u);
        EXPECT_EQ(diffs[0].first, d) << "new value " << neu.ToString(2).toStdString();
        EXPECT_EQ(diffs[0].second, TDateTime::EncodeDate(2024, 12, 31));
        EXPECT_EQ(offenHeim(id), neu);
        // The posting moves the account by the difference (a payable credit-natural) and the
        // exchange-difference account by the opposite.
        const Currency wirkung = f.kunde ? d : -d;
        EXPECT_EQ(saldoHeim(kto) - kontoVorher, wirkung);
        EXPECT_EQ(saldoHeim(kursdiffKto) - vorher, -wirkung);
        // The item is valued: a second run finds nothing left to post.
        TFremdwaehrungsbewertungMgr nochmal;
        nochmal.FuerKunden = f.kunde;
        nochmal.FuerLieferanten = !f.kunde;
        ASSERT_NO_THROW(lauf(nochmal));
        EXPECT_EQ(kursdifferenzen(id).size(), 1u);
    }
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(OPListeDatum, TDateTime());
}

TEST_F(Fremdwaehrung, EuroZoneItemsAndSettledItemsAreNotValued)
{
    kurs(usd, "1.25", "1.25");
    kurs(ats, "20", "20");
    const int32_t schilling = posten(kundeKto, "ATS1", ats, "13760.30", "1000");
    const int32_t bezahlt = posten(kundeKto, "USD0", usd, "1000", "900");
    TOPBewegung z;
    bewFuellen(z, bezahlt, Bew(C("-900"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 7, 1)));
    z.fWaehrung_1_ID = usd;
    z.fBetrag = z.fBetrag_Euro = C("-900");
    z.fBetrag_Fremd = C("-1000");
    gebucht([&] { z.GetPB()->Insert(); });
    TFremdwaehrungsbewertungMgr mgr;
    ASSERT_NO_THROW(lauf(mgr));
    EXPECT_EQ(mgr.Buchungen(), 0);
    EXPECT_EQ(bewertungsBelege(), 0);
    EXPECT_TRUE(kursdifferenzen(schilling).empty());
    EXPECT_TRUE(kursdifferenzen(bezahlt).empty());
}

// Paid in full in its own currency after the key date: valued at the key date, and the residue
// this leaves in the book is posted at the payment date, so the item is settled again.
TEST_F(Fremdwaehrung, AnItemSettledAfterTheKeyDateGetsItsCorrectionAtThePaymentDate)
{
    kurs(usd, "1.25", "1.25");
    const int32_t id = posten(kundeKto, "USD1", usd, "1000", "900");
    TOPBewegung z;
    bewFuellen(z, id, Bew(C("-900"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2025, 1, 15)));
    z.fWaehrung_1_ID = usd;
    z.fBetrag = z.fBetrag_Euro = C("-900");
    z.fBetrag_Fremd = C("-1000");
    gebucht([&] { z.GetPB()->Insert(); });
    TFremdwaehrungsbewertungMgr mgr;
    ASSERT_NO_THROW(lauf(mgr));
    const auto diffs = kursdifferenzen(id);
    ASSERT_EQ(diffs.size(), 2u);
    EXPECT_EQ(diffs[0].first + diffs[1].first, Currency());
    EXPECT_EQ(std::min(diffs[0].first, diffs[1].first), C("-100"));
    std::set<double> tage {diffs[0].second.Value(), diffs[1].second.Value()};
    EXPECT_EQ(tage, (std::set<double> {datum(2024, 12, 31).Value(), datum(2025, 1, 15).Value()}));
    EXPECT_EQ(offenHeim(id), Currency());
    EXPECT_TRUE(bezahlt(id));
    EXPECT_EQ(bewertungsBelege(), 2);
}

TEST_F(Fremdwaehrung, ARunIsRefusedBeforeAnyPostingWithoutKeyDateRateOrContraAccount)
{
    // Only a rate after the key date: the dollar has none on it; the pound has none at all.
    kurs(usd, "1.25", "1.25", datum(2025, 1, 2));
    const int32_t gbp = waehrung("GBP", false, 0.0);
    const int32_t chf = waehrung("CHF", false, 0.0);
    kurs(chf, "1.0", "1.0");
    posten(kundeKto, "USD1", usd, "1000", "900");
    posten(kundeKto, "GBP1", gbp, "500", "600");
    const int32_t franken = posten(kundeKto, "CHF1", chf, "1000", "1100");
    const QString ohneKurs = abgelehnt();
    EXPECT_TRUE(ohneKurs.contains(QStringLiteral("GBP, USD"))) << ohneKurs.toStdString();
    EXPECT_TRUE(ohneKurs.contains(QStringLiteral("31.12.2024")));
    EXPECT_EQ(bewertungsBelege(), 0);
    EXPECT_TRUE(kursdifferenzen(franken).empty()) << "not even the item that has its rate";
    // With the rates in place but an area without exchange-difference account and none in the
    // dialog, the run is refused as well; the dialog's account makes it go.
    kurs(usd, "1.25", "1.25");
    kurs(gbp, "0.8", "0.8");
    bereichAendern(kundeKto, [](TBaseBereich& b) { b.fKursdiffkonto_ID = 0; });
    const QString ohneKonto = abgelehnt();
    EXPECT_TRUE(ohneKonto.contains(QStringLiteral("20001"))) << ohneKonto.toStdString();
    EXPECT_EQ(bewertungsBelege(), 0);
    TFremdwaehrungsbewertungMgr mgr;
    ASSERT_NO_THROW(lauf(mgr, true));
    EXPECT_EQ(bewertungsBelege(), 2) << "dollar and franc item; the pound is worth more than booked";
    EXPECT_EQ(OPListeDatum, TDateTime());
}

// A balance-sheet account kept in dollars: its balance of 1,000 USD booked at 900.00 is worth
// 800.00 at the key date, the difference goes against the dialog's account; an account whose
// balance has no foreign currency is not valued.
TEST_F(Fremdwaehrung, ABalanceSheetAccountInDollarsIsValuedOnRequest)
{
    kurs(usd, "1.25", "1.25");
    const int32_t sach = sachkonto("2810");
    gebucht([&] {
        TBaseSachkonto sk;
        ASSERT_TRUE(LiesID(sk, sach));
        sk.fWaehrung_1_ID = usd;
        sk.GetPB()->Update();
    });
    const int32_t dollarBank = kontoVon(sach);
    belegBuchen(rechnungArt, "B1", datum(2024, 6, 1), j2024, {{dollarBank, erloes, "900"}}, [&](TBaseKontoBewegung& kb) {
        kb.fWaehrung_1_ID = usd;
        kb.fNetto_KB_Fremd = C("1000");
    });
    const Currency vorher = saldoHeim(dollarBank), erloesVorher = saldoHeim(erloes);
    ASSERT_EQ(vorher, C("900"));
    TFremdwaehrungsbewertungMgr ohne;
    ASSERT_NO_THROW(lauf(ohne, true));
    EXPECT_EQ(saldoHeim(dollarBank), vorher) << "without \"Bestandskonten\" no account is valued";
    TFremdwaehrungsbewertungMgr mgr;
    mgr.FuerSachkonten = true;
    ASSERT_NO_THROW(lauf(mgr, true));
    EXPECT_EQ(saldoHeim(dollarBank), wert("1000", "1.25"));
    EXPECT_EQ(saldoHeim(kursdiffKto), C("100"));
    EXPECT_EQ(saldoHeim(erloes), erloesVorher) << "the euro account beside it has no foreign balance";
}

} // namespace
