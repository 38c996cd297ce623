#pragma once
// A client with a revenue and a bank account, an invoice and a payment document type, and vouchers
// posted through the journal line, for the open-item routines of the posting layer.

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/tests/OPFixture.h"

#include <functional>
#include <utility>
#include <vector>

class OPUtilsFixture : public OPFixture {
protected:
    // The client's defaults for new customers: the area of the fixture's customer, a dunning kind
    // and a price list of code 1.
    void vorbildMitKundenBereich()
    {
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        CreateMandantVorbild();
        ASSERT_NE(mandantVorbild, nullptr);
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SKundeBereich_ID(kd.fBereich_ID);
        v->SKundeZahlungseingang_ID(qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) { m.fCode = 1; })->fID);
        v->SKundePreisliste_ID(qktest::MandantTestDb::Insert<TBasePreisliste>([](TBasePreisliste& p) { p.fCode = 1; })->fID);
        gebucht([&] { v->GetPB()->Update(); });
        ASSERT_NE(mandantVorbild->KundeBereich(), nullptr);
    }

    void SetUp() override
    {
        OPFixture::SetUp();
        if (HasFatalFailure())
            return;
        erloes = konto("4000", saAufwand);
        bank = konto("2800");
        rechnungArt = belegart(1, "AR", opBildung);
        zahlungArt = belegart(2, "BA", opAusgleich);
        weh = WehForBetragRec(eur)->Daten();
    }

    static int32_t belegart(int32_t code, const char* name, TOPBearbeitung b)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
            r.fCode = code;
            r.SBezeichnung(QString::fromLatin1(name));
            r.SOP_Bearbeitung_Nr(b);
        })->fID;
    }

    // A general-ledger account that keeps open items; returns its account row's id.
    static int32_t sachkontoMitOP(const char* nr)
    {
        const int32_t sach = sachkonto(nr);
        TBaseSachkonto sk;
        EXPECT_TRUE(OPLiesID(sk, sach));
        sk.fOP_Verwaltung = true;
        gebucht([&] { sk.GetPB()->Update(); });
        return kontoVon(sach);
    }

    TbetragRec betrag(const char* text) { return TbetragRec(&weh, C(text), C(text), C(text), aeNicht); }

    std::unique_ptr<TBaseKontoBewegung> seite(int32_t kontoID, Currency b)
    {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = kontoID;
        m->fWaehrung_1_ID = eur;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = b;
        return m;
    }

    // One line pair of a voucher: debit account, credit account, amount.
    struct Zeile {
        int32_t soll;
        int32_t haben;
        const char* betrag;
    };

    // Posts one voucher of the line pairs, all in split group 1 (bj 0: the year of its date, as the
    // booking dialog takes it, else 2024); returns the ids of
    // each line's debit and credit movement. anpassen may change each side before it is posted
    // (another currency, amount parts of their own).
    std::vector<std::pair<int32_t, int32_t>> belegBuchen(int32_t art, const char* nr, TDateTime d, int32_t bj,
                                                         std::initializer_list<Zeile> zeilen,
                                                         const std::function<void(TBaseKontoBewegung&)>& anpassen = {})
    {
        return belegBuchen(art, nr, d, bj, std::vector<Zeile>(zeilen), anpassen);
    }
    std::vector<std::pair<int32_t, int32_t>> belegBuchen(int32_t art, const char* nr, TDateTime d, int32_t bj,
                                                         const std::vector<Zeile>& zeilen,
                                                         const std::function<void(TBaseKontoBewegung&)>& anpassen = {})
    {
        std::vector<std::pair<int32_t, int32_t>> ids;
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = art;
            if (bj == 0) {
                const std::unique_ptr<TBuchungsjahr> jahr = TBuchungsjahr::CreateByDate(d);
                bj = jahr ? int32_t(jahr->fID) : j2024;
            }
            kopf.fBuchungsjahr_ID = bj;
            kopf.SBelegdatum(d);
            kopf.SBelegnummer(QString::fromLatin1(nr));
            kopf.GetPB()->Insert();
            ASSERT_EQ(kopf.GetPB()->status(), 0);
            int sort = 0;
            for (const Zeile& z : zeilen) {
                auto soll = seite(z.soll, C(z.betrag));
                auto haben = seite(z.haben, C(z.betrag));
                if (anpassen) {
                    anpassen(*soll);
                    anpassen(*haben);
                }
                TJournalZeile zeile;
                zeile.Init();
                zeile.SJournal_Header(&kopf);
                zeile.fhauptZeileSort = ++sort;
                zeile.finSplitt_Nummer = 1;
                zeile.SUST_Entrichtdatum(d);
                zeile.DoAdd(soll.get(), haben.get(), true);
                ids.emplace_back(soll->fID, haben->fID);
            }
        });
        return ids;
    }

    // A transfer of 20.00 VAT on 100.00 onto the interim account in voucher kopfID, its output-tax
    // side marked as the cash-basis transfer (both sides of tax office hfa); returns the interim side.
    int32_t vereinnahmtZeile(int32_t kopfID, int32_t zwischen, int32_t ust, int32_t hfa = 0)
    {
        int32_t id = 0;
        gebucht([&] {
            TJournalHeader kopf;
            ASSERT_TRUE(OPLiesID(kopf, kopfID));
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = kopf.LastHauptZeileSort() + 1;
            zeile.finSplitt_Nummer = int16_t(kopf.LastInSplitNr() + 1);
            zeile.SUST_Entrichtdatum(kopf.LBelegdatum());
            zeile.SBuchungstext(QStringLiteral("autom. Ust auf Zwischenkonto"));
            zeile.fMwst_Prozent = C("20");
            auto soll = seite(zwischen, C("-100"));
            auto haben = seite(ust, C("-100"));
            for (auto* m : {soll.get(), haben.get()}) {
                m->SBetragstyp_Nr(btMwst);
                m->fMwst_KB = m->fMwst_KB_Euro = m->fMwst_KB_Fremd = C("-20");
                m->fMwst_Prozent = C("20");
                m->fMwst_Hausf_ID = hfa;
            }
            haben->fVereinnahmt_Umb = true;
            haben->SMwst_Art_Nr(maUmsatzsteuer);
            zeile.DoAdd(soll.get(), haben.get(), true);
            id = soll->fID;
        });
        return id;
    }

    // Posts one voucher "soll / haben" and returns the stored account movement of the customer.
    std::unique_ptr<TKontoBewegung> buchen(
        int32_t sollKto, int32_t habenKto, const char* b, int32_t art, const char* nr, TDateTime d, int32_t bj = 0)
    {
        const auto ids = belegBuchen(art, nr, d, bj, {{sollKto, habenKto, b}});
        auto kb = std::make_unique<TKontoBewegung>();
        // The personal side: debit for an invoice, credit for a payment from the bank.
        EXPECT_TRUE(!ids.empty() && OPLiesID(*kb, sollKto == bank ? ids[0].second : ids[0].first));
        return kb;
    }

    static std::unique_ptr<TBaseOPBewegung> bewegung(int32_t id)
    {
        auto b = std::make_unique<TBaseOPBewegung>();
        EXPECT_TRUE(OPLiesID(*b, id)) << id;
        return b;
    }

    // The item with an invoice of 120 booked as its origin; rechnung holds the customer side.
    // An invoice of gebucht posted on kto and its item of 120 (number nr) with the origin written;
    // rechnung receives the customer side.
    int32_t rechnungMitOP(int32_t kto, const char* nr, const char* gebucht, std::unique_ptr<TKontoBewegung>& rechnung,
                          TDateTime tag = datum(2024, 3, 1))
    {
        rechnung = buchen(kto, erloes, gebucht, rechnungArt, nr, tag);
        const int32_t id = op(kto, nr, tag);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag("120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr), 0);
        return id;
    }
    // A project of the account with that number.
    static std::unique_ptr<TBaseProjekt> projekt(int32_t kto, const char* nr)
    {
        return qktest::MandantTestDb::Insert<TBaseProjekt>([&](TBaseProjekt& p) {
            p.fKonto_ID = kto;
            p.SNummer(QString::fromLatin1(nr));
        });
    }
    // The item (by id) belongs to the project.
    void opProjekt(int32_t opID, const TBaseProjekt& p)
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        o.fProjekt_ID = p.fID;
        o.SProjektnummer(p.LNummer());
        gebucht([&] { o.GetPB()->Update(); });
    }
    int32_t offenerOP(std::unique_ptr<TKontoBewegung>& rechnung)
    {
        const QByteArray nr = "R" + QByteArray::number(100 + ++rechnungen);
        return rechnungMitOP(kundeKto, nr.constData(), "120", rechnung);
    }

    // The company's euro-difference account (a new G/L account); returns its account row.
    int32_t euroDivKontoSetzen()
    {
        const int32_t sach = sachkonto("7890");
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        EXPECT_EQ(f.GetPB()->status(), 0);
        f.fEuroDiv_Konto_ID = sach;
        gebucht([&] { f.GetPB()->Update(); });
        FreeFirmenStamm();
        CreateFirmenStamm();
        return kontoVon(sach);
    }

    int32_t erloes = 0, bank = 0, rechnungArt = 0, zahlungArt = 0, rechnungen = 0;
    TWaehrungDaten weh;
};
