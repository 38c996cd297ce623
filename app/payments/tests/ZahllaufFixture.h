#pragma once
// A client for payment runs: an Austrian house bank with its G/L account, a vendor with an IBAN
// bank connection, and vendor invoices posted
// as vouchers with their open items (with and without discount terms).

#include "app/payments/ZVZahlEntscheidung.h"
#include "app/payments/ZVZeilen.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

class ZahllaufFixture : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        at = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                 n.SCode(QStringLiteral("A"));
                 n.SISO_Code(QStringLiteral("AT"));
                 n.SBezeichnung(QStringLiteral("Österreich"));
                 n.SInterne_Zuordnung_Nr(lrOesterreich);
                 n.fWaehrung_ID = eur;
                 n.fEU_Land = true;
                 n.fAktiv = true;
             })->fID;
        auto b = qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& r) {
            r.fCode = 1;
            r.fNation_ID = at;
            r.SNation_Code(QStringLiteral("A"));
            r.SSwiftcode(QStringLiteral("GIBAATWWXXX"));
            r.SBezeichnung_1(QStringLiteral("Erste Bank"));
        });
        bankID = b->fID;
        bankSach = sachkonto("2810");
        bankKto = kontoVon(bankSach);
        hausbank = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
                       h.fCode = 1;
                       h.SMatchcode(QStringLiteral("ERSTE"));
                       h.fNation_ID = at;
                       h.fBank_ID = bankID;
                       h.SIBAN(QStringLiteral("AT611904300234573201"));
                       h.fSachkonto_ID = bankSach;
                       h.fZE_Belegart_ID = zahlungArt;
                       h.fVorschlag = true;
                   })->fID;
        lief = lieferantMitBereich("33001");
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, lief));
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
        verbindung = bankverbindung(k.fLieferant_Adresse_ID, "AT483200000012345864");
        l.fAdresse_Bank_ID = verbindung;
        gebucht([&] { l.GetPB()->Update(); });
    }

    // A file name in the folder with that content, as the user picks a document.
    static QString datei(const QTemporaryDir& ordner, const char* name, const QByteArray& inhalt)
    {
        const QString pfad = ordner.filePath(QString::fromLatin1(name));
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << pfad.toStdString();
        f.write(inhalt);
        return pfad;
    }

    // A bank connection (code 1 unless told) of the address at the fixture's bank with that IBAN.
    int32_t bankverbindung(int32_t adresseID, const char* iban, int32_t code = 1)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
                   v.fAdresse_ID = adresseID;
                   v.fCode = code;
                   v.fNation_ID = at;
                   v.fBank_ID = bankID;
                   v.SBankkonto(QString::fromLatin1(iban));
                   v.SKontoverbindung_Nr(kvSwift);
                   v.SBankkontoeingabeart_Nr(beIBAN);
               })
            ->fID;
    }

    // The fixture's vendor becomes the customer's offset vendor; answers the customer's address.
    int32_t alsGegenverrechnungDesKunden()
    {
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseKonto lk;
        TBaseLieferant l;
        EXPECT_TRUE(OPLiesID(lk, lief) && OPLiesID(l, lk.fLieferant_Adresse_ID));
        l.fGegenverrKunde_ID = kd.fAdresse_ID;
        gebucht([&] { l.GetPB()->Update(); });
        return kd.fAdresse_ID;
    }

    // Another vendor in the area of the fixture's vendor.
    int32_t weitererLieferant(const char* nr)
    {
        const int32_t kto = lieferant(nr);
        TBaseKonto k, erster;
        TBaseLieferant l, el;
        EXPECT_TRUE(OPLiesID(k, kto) && OPLiesID(l, k.fLieferant_Adresse_ID));
        EXPECT_TRUE(OPLiesID(erster, lief) && OPLiesID(el, erster.fLieferant_Adresse_ID));
        l.fBereich_ID = el.fBereich_ID;
        gebucht([&] { l.GetPB()->Update(); });
        return kto;
    }

    // A vendor invoice nr over betrag posted on the vendor, valued d, with skonto percent in
    // skontoTage days (0: no discount) and 30 days net; answers the item's id.
    int32_t rechnung(const char* nr, const char* betragText, TDateTime d, const char* skonto = "0", int skontoTage = 0, int32_t kto = 0)
    {
        if (kto == 0)
            kto = lief;
        const auto ids = belegBuchen(rechnungArt, nr, d, 0, {{erloes, kto, betragText}});
        EXPECT_FALSE(ids.empty());
        return postenAus(ids.empty() ? 0 : ids[0].second, kto, nr, d, betragText, [&](TOPHeader& o) {
            o.fSkontotage_1 = skontoTage;
            o.fSkontoprozent_1 = C(skonto);
            o.fNettotage = 30;
        });
    }

    // The item nr of account kto valued d and paid by transfer, over betrag from the posted
    // movement personalID; extra sets its terms. Answers the item's id.
    int32_t postenAus(int32_t personalID, int32_t kto, const char* nr, TDateTime d, const char* betragText,
                      const std::function<void(TOPHeader&)>& extra)
    {
        TKontoBewegung personal;
        EXPECT_TRUE(OPLiesID(personal, personalID));
        const int32_t id = op(kto, nr, d, [&](TOPHeader& o) {
            o.SValuta(d);
            o.SLI_Zahlart_Nr(zlUeberweisung);
            extra(o);
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag(betragText);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &personal, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }

    // For a book kept in schilling (schillingBuch): a vendor invoice nr in euro worth schilling
    // in the book, valued d, with skonto percent in skontoTage days and 30 days net; its item's id.
    int32_t euroRechnung(const char* nr, const char* euro, const char* schilling, TDateTime d, const char* skonto, int skontoTage)
    {
        const auto ids = belegBuchen(rechnungArt, nr, d, 0, {{erloes, lief, euro}}, [&](TBaseKontoBewegung& m) { m.fNetto_KB = C(schilling); });
        EXPECT_FALSE(ids.empty());
        TKontoBewegung seite;
        EXPECT_TRUE(!ids.empty() && OPLiesID(seite, ids[0].second));
        const int32_t id = op(lief, nr, d, [&](TOPHeader& o) {
            o.SValuta(d);
            o.SLI_Zahlart_Nr(zlUeberweisung);
            o.fSkontotage_1 = skontoTage;
            o.fSkontoprozent_1 = C(skonto);
            o.fNettotage = 30;
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TbetragRec b(&weh, C(schilling), C(euro), C(euro), aeNicht);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, &seite, &b, nullptr, nullptr, nullptr), 0);
        return id;
    }

    // For a schilling book: a run of 1,234.56 EUR (16,987.92 ATS) with 2 % in 14 days (24.69 EUR
    // discount, 1,209.87 EUR paid) and 200.03 EUR (2,752.47 ATS) long past its discount. It pays
    // 1,409.90 EUR, 19,400.65 ATS at the fixed rate, while the payments' schilling parts add up to
    // a cent less. The euro difference account is set.
    struct TEuroLauf {
        int32_t mitSkonto = 0, ohneSkonto = 0, laufID = 0;
        ZVLauf::TZVZeileErgebnis a, b;
    };
    TEuroLauf euroLauf()
    {
        EXPECT_NE(firmenStamm, nullptr);
        if (firmenStamm)
            firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
        TEuroLauf l;
        l.mitSkonto = euroRechnung("E1", "1234.56", "16987.92", TDateTime::EncodeDate(2024, 3, 1), "2", 14);
        l.ohneSkonto = euroRechnung("E2", "200.03", "2752.47", TDateTime::EncodeDate(2024, 2, 1), "3", 10);
        l.laufID = neuerLauf(TDateTime::EncodeDate(2024, 3, 10));
        l.a = hinzufuegen(l.laufID, l.mitSkonto);
        l.b = hinzufuegen(l.laufID, l.ohneSkonto);
        return l;
    }

    // One main movement of a voucher written straight into the books.
    struct Hauptbewegung {
        int32_t konto;
        bool soll;
        const char* netto;
        const char* mwst;
    };
    // A vendor invoice nr valued d written straight into the books, one journal line of split
    // group 1 per entry of zeilen, and its item over betrag from the vendor's movement.
    int32_t rohRechnung(const char* nr, TDateTime d, std::initializer_list<std::initializer_list<Hauptbewegung>> zeilen,
                        const char* betragText, const std::function<void(TOPHeader&)>& extra)
    {
        auto kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SBelegnummer_Alt(QString::fromLatin1(nr));
            h.SBelegdatum(d);
            h.fBuchungsjahr_ID = j2024;
        });
        int32_t personalID = 0;
        int sort = 0;
        for (const auto& zeile : zeilen) {
            auto jz = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
                r.fJouHead_ID = kopf->fID;
                r.finSplitt_Nummer = 1;
                r.fhauptZeileSort = ++sort;
            });
            for (const Hauptbewegung& m : zeile) {
                const int32_t kb = hauptBewegung(kopf->fID, jz->fID, m.konto, m.soll, m.netto, m.mwst, d);
                if (m.konto == lief && personalID == 0)
                    personalID = kb;
            }
        }
        return postenAus(personalID, lief, nr, d, betragText, extra);
    }

    // A credit note nr of the vendor over betrag (open negative), valued d.
    int32_t gutschrift(const char* nr, const char* betragText, TDateTime d)
    {
        const auto ids = belegBuchen(rechnungArt, nr, d, 0, {{lief, erloes, betragText}});
        EXPECT_FALSE(ids.empty());
        return postenAus(ids.empty() ? 0 : ids[0].first, lief, nr, d, (QByteArray("-") + betragText).constData(), [](TOPHeader& o) {
            o.fNettotage = 0;
            o.SArt_Nr(opGutschrift);
        });
    }

    // A payment run of the house bank due by datum, stored.
    int32_t neuerLauf(TDateTime datum, TZVModus modus = zvZahlung, TZV_Zahlart art = zzSEPAUeberw)
    {
        TZahlungsverkehr zv;
        zv.Init();
        zv.SBezeichnung(QStringLiteral("KW 10"));
        zv.SDatum(datum);
        zv.SZahlungsverkehrModus_Nr(modus);
        zv.SStatus_Nr(zsVorschlag);
        zv.SZV_Zahlart_Nr(art);
        zv.fHausbank_ID = hausbank;
        zv.fFindIt = ++findIt;
        gebucht([&] { zv.GetPB()->Insert(); });
        return zv.fID;
    }

    // Adds the item as the pay decision proposes it at the run's date.
    ZVLauf::TZVZeileErgebnis hinzufuegen(int32_t laufID, int32_t opID, ZVLauf::TZVZeilenArt art = ZVLauf::zaErweitern)
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, laufID));
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, opID));
        auto opb = ZVZahlen::OPBerechnungFuer(oph, zv.LDatum(), true);
        std::unique_ptr<TbetragRec> b, s;
        TFaelligkeitsart fa = faNetto;
        ZVZahlen::SollIchZahlen(*opb, zv.LDatum(), true, itunterhalbToleranz, 0, b, s, fa, false);
        ZVLauf::TZVZeileErgebnis e;
        gebucht([&] { e = ZVLauf::AddZVZeileDetail(zv, opID, b.get(), s.get(), fa, art, false); });
        return e;
    }

    // The open amount of an item from its booked movements.
    Currency offenerBetrag(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        const TbetragRec* b = o.LSummeOffen();
        return b ? b->LBetragPrimaer() : Currency(999999);
    }

    // The balance of an account (debit positive).
    static Currency saldo(int32_t kontoID)
    {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        return k.LLetzter_Saldo();
    }

    // Debit minus credit of an account's main movements.
    static Currency bewegungsSaldo(int32_t kontoID)
    {
        Currency s;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fKonto_ID) == kontoID && kb.LBuchungstyp_Nr() == btHaupt)
                s += kb.fSollbuchung ? Currency(kb.fNetto_KB) : -Currency(kb.fNetto_KB);
        return s;
    }

    int32_t at = 0, bankID = 0, bankSach = 0, bankKto = 0, hausbank = 0, lief = 0, verbindung = 0;
    int32_t findIt = 0;
};
