#pragma once
// A client for the statement matching: the house bank of the sample statements' account with its
// G/L account and payment document type, an opening bank balance, a customer and a vendor with
// open invoices, on the posted client of the settlement tests.

#include "app/settlement/tests/OPAusgleichFixture.h"
#include "app/statements/CamtLeser.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlZahlungseingang.h"

#include <algorithm>

class BankabgleichFixture : public OPAusgleichFixture {
protected:
    static constexpr const char* kIban = "NL26VAYB8060476890";

    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        j2014 = kalenderjahr(2014);
        bankSach = sachkonto("2810");
        bankKto = kontoVon(bankSach);
        auto b = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& r) {
            r.fCode = 77;
            r.SBezeichnung_1(QStringLiteral("Testbank"));
        });
        hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
            h.fCode = 1;
            h.fBank_ID = b->fID;
            h.SIBAN(QString::fromLatin1(kIban));
            h.fSachkonto_ID = bankSach;
            h.fZE_Belegart_ID = zahlungArt;
        })->fID;
        lieferantKto = lieferantMitBereich("33001");
    }

    // The bank's balance before the statement: the opening balance the statement states.
    void anfangsbestand(const char* b) { belegBuchen(rechnungArt, "EB1", datum(2014, 12, 1), j2014, {{bankKto, erloes, b}}); }

    // An open invoice nr of the customer (or, with gegen, of the vendor) over the amount.
    int32_t rechnung(int32_t kto, const char* nr, const char* b, TDateTime d = TDateTime())
    {
        if (d == TDateTime())
            d = datum(2014, 12, 1);
        const bool kunde = kto != lieferantKto;
        auto kb = buchen(kunde ? kto : erloes, kunde ? erloes : kto, b, rechnungArt, nr, d, j2014);
        TKontoBewegung personal;
        // The personal side of the invoice.
        EXPECT_TRUE(OPLiesID(personal, kunde ? int32_t(kb->fID) : gegenSeite(kb->fID)));
        const int32_t id = op(kto, nr, d);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        // Open invoices are positive on both sides.
        auto betragRec = betrag(b);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &personal, &betragRec, nullptr, nullptr, nullptr), 0);
        return id;
    }
    // A G/L account kept in dollars (or the currency weh) that keeps open items; its account
    // row's id.
    int32_t dollarKontoMitOP(const char* nr, int32_t weh = 0)
    {
        const int32_t sach = sachkonto(nr);
        TBaseSachkonto sk;
        EXPECT_TRUE(OPLiesID(sk, sach));
        sk.fOP_Verwaltung = true;
        sk.fWaehrung_1_ID = weh != 0 ? weh : usd;
        gebucht([&] { sk.GetPB()->Update(); });
        return kontoVon(sach);
    }
    // An open dollar (or weh) invoice nr on that account, posted with its home-currency amount;
    // on the vendor's account a credit.
    int32_t dollarRechnung(int32_t kto, const char* nr, const char* dollar, const char* inland, int32_t weh = 0)
    {
        const int32_t w = weh != 0 ? weh : usd;
        const bool lieferant = kto == lieferantKto;
        const auto ids = belegBuchen(rechnungArt, nr, datum(2014, 12, 1), j2014,
            {lieferant ? Zeile {erloes, kto, inland} : Zeile {kto, erloes, inland}}, [&](TBaseKontoBewegung& m) {
                if (int32_t(m.fKonto_ID) == kto) {
                    m.fWaehrung_1_ID = w;
                    m.fNetto_KB_Fremd = C(dollar);
                }
            });
        TKontoBewegung seite;
        EXPECT_TRUE(!ids.empty() && OPLiesID(seite, lieferant ? ids[0].second : ids[0].first));
        const int32_t id = op(kto, nr, datum(2014, 12, 1), [&](TOPHeader& o) { o.fWaehrung_ID = w; });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        const TWaehrungDaten d = WehForBetragRec(w)->Daten();
        TbetragRec b(&d, C(inland), C(inland), C(dollar), aeNicht);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &seite, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }
    // An open invoice nr of the customer over 100 with 3 % discount for 30 days; the customer's
    // movement of it in kb when asked.
    int32_t rechnungMitSkonto(const char* nr, int32_t* kbID = nullptr)
    {
        const int32_t id = op(kundeKto, nr, datum(2014, 12, 1), [](TOPHeader& o) {
            o.SValuta(datum(2014, 12, 1));
            o.fSkontotage_1 = 30;
            o.fSkontoprozent_1 = Currency(3);
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto kb = buchen(kundeKto, erloes, "100", rechnungArt, nr, datum(2014, 12, 1), j2014);
        auto b = betrag("100");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, kb.get(), &b, nullptr, nullptr, nullptr), 0);
        if (kbID)
            *kbID = kb->fID;
        return id;
    }
    // The other movement of the journal line of movement id.
    static int32_t gegenSeite(int32_t id)
    {
        TBaseKontoBewegung m;
        EXPECT_TRUE(OPLiesID(m, id));
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fJouZeile_ID == m.fJouZeile_ID && kb.fID != m.fID && kb.LBuchungstyp_Nr() == btHaupt)
                return kb.fID;
        return 0;
    }

    // A template of the house bank with keyword lines and lines (account, amount).
    int32_t vorlage(const char* art, const char* betrag, const char* prozent, const QString& zweck, const QString& buchungstext,
        std::initializer_list<std::pair<int32_t, const char*>> zeilen)
    {
        auto v = qktest::MandantTestDb::Insert<TZahlungseingang>([&](TZahlungseingang& r) {
            r.fIstVorlage = true;
            r.fHausbank_ID = hausbank;
            r.fBetrag = C(betrag);
            r.SUmsatzType(QString::fromLatin1(art));
            r.fVorlageBetragAbwProz = C(prozent);
            r.SVerwendungszweck(zweck);
            r.SBuchungstext(buchungstext);
            r.fWaehrung_ID = eur;
            r.SBelegnummer_asInteger(1);
        });
        int sort = 0;
        for (const auto& [konto, b] : zeilen)
            qktest::MandantTestDb::Insert<TZahlungseingangOP>([&](TZahlungseingangOP& z) {
                z.fZahlungseingang_ID = v->fID;
                z.fSortierung = sort++;
                z.fKonto_ID = konto;
                z.fWaehrung_1_ID = eur;
                z.SWaehrung_Auto_Nr(aeNicht);
                z.fBetrag = z.fBetrag_Euro = z.fBetrag_Fremd = C(b);
            });
        return v->fID;
    }
    static QString probe(const char* name)
    {
        return QStringLiteral("/work/shared/testdata/camt/genkgo-camt/data/") + QString::fromLatin1(name);
    }
    static std::vector<TEdifactUmsatz> auszug(const char* name)
    {
        TCAMTReader r;
        r.FileName = probe(name);
        r.Start();
        return r.ResultList();
    }
    // A manager without settings file.
    static std::unique_ptr<TZahlungseingangMgr> manager() { return std::make_unique<TZahlungseingangMgr>(QString()); }

    int gespeicherte()
    {
        TBaseZahlungseingang z;
        return zaehle(z);
    }
    int belegeMitQuelle()
    {
        int n = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == QStringLiteral("Bankautomatik"))
                ++n;
        return n;
    }
    Currency bankSaldo()
    {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, bankKto));
        return k.LLetzter_Saldo();
    }

    // The journal lines of a voucher in order ("/" between lines), each with its main movements
    // as "account D/C net" ("," between them).
    static QString belegBild(int32_t kopf)
    {
        std::vector<std::pair<int32_t, int32_t>> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fJouHead_ID) == kopf)
                zeilen.emplace_back(int32_t(z.fhauptZeileSort), int32_t(z.fID));
        std::sort(zeilen.begin(), zeilen.end());
        QStringList bild;
        for (const auto& [sort, id] : zeilen) {
            QStringList seiten;
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
                TBaseKonto k;
                if (int32_t(kb.fJouZeile_ID) == id && kb.LBuchungstyp_Nr() == btHaupt && OPLiesID(k, kb.fKonto_ID))
                    seiten << k.LKtonr().trimmed() + (kb.fSollbuchung ? QStringLiteral(" S ") : QStringLiteral(" H "))
                                  + QString::number(Currency(kb.fNetto_KB).ToDouble());
            }
            bild << seiten.join(QStringLiteral(", "));
        }
        return bild.join(QStringLiteral(" / "));
    }

    int32_t j2014 = 0, bankSach = 0, bankKto = 0, hausbank = 0, lieferantKto = 0;
};
