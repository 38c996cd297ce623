#pragma once
// A client with posted vouchers (customer, revenue and bank accounts) on which the settlement's
// item is the data model's open-item computation.

#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"
#include "app/settlement/OPAusgleich.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccNotify.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlRatenKonf.h"

#include <functional>
#include <stdexcept>

// Fails the n-th write (insert, update or removal) of the record layer; -1 only counts them.
class OPSchreibFehler : public IDBChangeNotification {
public:
    explicit OPSchreibFehler(int n) : fehlerBei(n) { }
    void Notification(TDBChangeOp op, TRecord* r) override
    {
        // The follow-up tasks' own records belong to the after-transaction manager, tested with it.
        if (dynamic_cast<TBaseBenutzerTaetigkeit*>(r))
            return;
        if ((op == coBeforeInsert || op == coBeforeUpdate || op == coBeforeRemove) && ++schreibvorgaenge == fehlerBei)
            throw std::runtime_error("injected write failure");
    }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { }
    void AfterEndTransaction() override { }
    void AbortTransaction() override { }
    void PrepareAbortTransaction() override { }

    int fehlerBei;
    int schreibvorgaenge = 0;
};

class OPAusgleichFixture : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        // What the program's start installs, and the transaction listener of an opened client.
        Programm::Installieren();
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
    }
    void TearDown() override
    {
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        Programm::Entfernen();
        OPUtilsFixture::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0) << "messages expected but not shown";
    }
    TScriptedUiScope ui;

    // A main movement of a journal line as it stands in the books: euro, gross, net and VAT as given;
    // mehr sets what else the case needs. Its id.
    int32_t hauptBewegung(int32_t kopfID, int32_t zeileID, int32_t kto, bool soll, const char* netto, const char* mwst,
                          TDateTime belegdatum, const std::function<void(TBaseKontoBewegung&)>& mehr = {})
    {
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
            k.fJouHead_ID = kopfID;
            k.fJouZeile_ID = zeileID;
            k.fKonto_ID = kto;
            k.fSollbuchung = soll;
            k.SBuchungstyp_Nr(btHaupt);
            k.fWaehrung_1_ID = eur;
            k.SWaehrung_Auto_Nr(aeNicht);
            k.SBetragstyp_Nr(btBrutto);
            k.fNetto_KB = k.fNetto_KB_Euro = k.fNetto_KB_Fremd = C(netto);
            k.fMwst_KB = k.fMwst_KB_Euro = k.fMwst_KB_Fremd = C(mwst);
            k.SBelegdatum(belegdatum);
            if (mehr)
                mehr(k);
        })->fID;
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

    // A settlement of account kontoID over the total, dated beleg (the null date: none).
    std::unique_ptr<TOPZusammenfuehrung> ausgleichAuf(int32_t kontoID, const char* gesamt, TDateTime beleg = TDateTime())
    {
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        TKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kontoID));
        opz->SKonto(&konto);
        auto g = betrag(gesamt);
        opz->SGesamtBetrag(&g);
        opz->SBelegDatum(beleg);
        return opz;
    }
    std::unique_ptr<TOPZusammenfuehrung> kundenAusgleich(const char* gesamt, TDateTime beleg = TDateTime())
    {
        return ausgleichAuf(kundeKto, gesamt, beleg);
    }

    // A settlement of the payment movement, with its candidates.
    std::unique_ptr<TOPZusammenfuehrung> zahlungsAusgleich(TKontoBewegung& zahlung)
    {
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        opz->SZahlungsKB(&zahlung);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        return opz;
    }
    // A new item nr of the customer in the settlement, dated d.
    TOPBerechnungItem* neuerOP(TOPZusammenfuehrung& opz, const char* nr, TDateTime d, TOPHeaderArt art = opRechnung)
    {
        TOPHeader kopf;
        kopf.Init();
        TKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kundeKto));
        kopf.SKonto(&konto);
        kopf.SOP_Nummer(QString::fromLatin1(nr));
        kopf.SOP_Datum(d);
        kopf.SArt_Nr(art);
        kopf.fWaehrung_ID = eur;
        TOPBerechnungItem* neu = opz.AddNeuenOP(&kopf);
        EXPECT_NE(neu, nullptr);
        return neu;
    }

    // A settlement that starts from the stored item hauptID, with its candidates.
    std::unique_ptr<TOPZusammenfuehrung> hauptAusgleich(int32_t hauptID)
    {
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, hauptID));
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        opz->SHauptOP(&oph);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        return opz;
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

    // An instalment plan of the item: n monthly instalments of rate each, the first on 1 April of jahr.
    void ratenplan(int32_t opID, int n, int jahr, const char* rate)
    {
        TRatenkonfigurationOP p;
        p.Init();
        p.fOPHeader_ID = opID;
        p.fWaehrung_1_ID = eur;
        p.SWaehrung_Auto_Nr(aeNicht);
        p.fAnzahlRaten = n;
        p.fRateAlleXMonate = 1;
        gebucht([&] { p.GetPB()->Insert(); });
        for (int i = 1; i <= n; ++i)
            qktest::MandantTestDb::Insert<TRatenkonfOPDetail>([&](TRatenkonfOPDetail& d) {
                d.fRatenOP_ID = p.fID;
                d.fSortierung = i;
                d.SDatum(datum(jahr, 3 + i, 1));
                d.fWaehrung_1_ID = eur;
                d.SWaehrung_Auto_Nr(aeNicht);
                d.fRate = d.fRate_Euro = d.fRate_Fremd = C(rate);
            });
    }

    // A customer invoice nr of date d (fiscal year bj, 0: 2024) posted as one debit line of the
    // customer against one credit line per revenue account and amount, and its open item.
    int32_t splitRechnung(const char* nr, TDateTime d, int32_t bj, std::initializer_list<std::pair<int32_t, const char*>> erloese)
    {
        Currency summe;
        for (const auto& e : erloese)
            summe += C(e.second);
        int32_t kundeKB = 0;
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = rechnungArt;
            kopf.fBuchungsjahr_ID = bj != 0 ? bj : j2024;
            kopf.SBelegdatum(d);
            kopf.SBelegnummer(QString::fromLatin1(nr));
            kopf.GetPB()->Insert();
            int sort = 0;
            TJournalZeile erste;
            erste.Init();
            erste.SJournal_Header(&kopf);
            erste.fhauptZeileSort = ++sort;
            erste.finSplitt_Nummer = 1;
            auto kunde = seite(kundeKto, summe);
            erste.DoAdd(kunde.get(), nullptr, true);
            kundeKB = kunde->fID;
            for (const auto& e : erloese) {
                TJournalZeile z;
                z.Init();
                z.SJournal_Header(&kopf);
                z.fhauptZeileSort = ++sort;
                z.finSplitt_Nummer = 1;
                auto haben = seite(e.first, C(e.second));
                z.DoAdd(nullptr, haben.get(), true);
            }
        });
        const int32_t id = op(kundeKto, nr, d);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TKontoBewegung kb;
        EXPECT_TRUE(OPLiesID(kb, kundeKB));
        TbetragRec b(&weh, summe, summe, summe, aeNicht);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &kb, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }

    // The primary amount, or a marker that no test expects for a missing record.
    static Currency pri(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(999999); }
};
