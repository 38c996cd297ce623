#pragma once
// A client for the balance tests: book currency EUR (also the secondary currency), USD as a
// foreign currency, the calendar years 2023 to 2025, a company record with its opening-balance
// and P&L accounts, and helpers that write month balances as a posting would (in a transaction).

#include "MandantFixture.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <functional>

class SaldoFixture : public MandantFixture {
protected:
    static Currency C(const char* text) { return Currency::FromString(QString::fromLatin1(text)); }

    class Quelle : public IMandantInlandQuelle {
    public:
        int32_t primaer = 0, sekundaer = 0;
        std::optional<TFirmaDaten> Firma() override
        {
            TFirmaDaten f;
            f.Waehrung_Primaer = TMandantInlandDatenbank::Waehrung(primaer);
            f.Waehrung_Sekundaer = TMandantInlandDatenbank::Waehrung(sekundaer);
            return f;
        }
        TEuroUmstellungsLage EuroUmstellung() override { return {}; }
        std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
    };

    void SetUp() override
    {
        eur = waehrung("EUR", true, 1.0);
        usd = waehrung("USD", false, 0.0);
        ats = waehrung("ATS", true, 13.7603);
        quelle.primaer = schillingBuch ? ats : eur;
        quelle.sekundaer = eur;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
        j2023 = kalenderjahr(2023);
        j2024 = kalenderjahr(2024);
        j2025 = kalenderjahr(2025);
        ebSach = sachkonto("9800");
        guvSach = sachkonto("9890");
        ebKonto = kontoVon(ebSach);
        TBaseFirma f;
        f.Init();
        f.fID = 0;
        f.fEB_Konto_ID = ebSach;
        f.fGuV_Konto_ID = guvSach;
        f.fWaehrung_Pri_ID = quelle.primaer;
        f.fWaehrung_Sek_ID = eur;
        ASSERT_EQ(einfuegen(f), 0);
        CreateFirmenStamm();
    }

    void TearDown() override
    {
        AbortAnyTransaction();
        SaldenDatenLoeschen = false;
        AktBuchungsJahr = nullptr;
        FreeFirmenStamm();
        ClearKtoSnapshotList();
        ClearWehSnapshotList();
        FreeMandantInland();
        MandantFixture::TearDown();
    }

    int32_t waehrung(const char* code, bool eu, double kurs)
    {
        TWaehrung w;
        w.Init();
        w.fCode = ++codes;
        w.SBezeichnung(QString::fromLatin1(code));
        w.fEU_Waehrung = eu;
        w.fEurokurs = kurs;
        w.fAnkaufskurs = eu ? kurs : 1.25;
        w.fVerkaufskurs = eu ? kurs : 1.25;
        w.SFaktor_Nr(wfEins);
        w.GetPB()->Insert();
        EXPECT_EQ(w.GetPB()->status(), 0);
        return w.fID;
    }

    int32_t jahr(TDateTime von, TDateTime bis)
    {
        TBuchungsjahr bj;
        bj.Init();
        bj.SVon_Datum(von);
        bj.SBis_Datum(bis);
        bj.SatBJEditor(true);
        bj.GetPB()->Insert();
        EXPECT_EQ(bj.GetPB()->status(), 0);
        return bj.fID;
    }
    int32_t kalenderjahr(int y) { return jahr(datum(y, 1, 1), datum(y, 12, 31)); }

    // A G/L account (with the account row its insert writes); returns the G/L account's id.
    static int32_t sachkonto(const char* nr, TSachkontoart art = saBestand)
    {
        TSachkonto sk;
        sk.Init();
        sk.SKtonr(QString::fromLatin1(nr));
        sk.SBezeichnung(QStringLiteral("Konto ") + QString::fromLatin1(nr));
        sk.SArt_Nr(art);
        sk.SMwst_Art_Nr(maKeine);
        sk.fWaehrung_1_ID = 0;
        sk.SWaehrung_Auto_Nr(aeNicht);
        sk.GetPB()->Insert();
        EXPECT_EQ(sk.GetPB()->status(), 0);
        return sk.fID;
    }
    static int32_t kontoVon(int32_t sachkontoID)
    {
        TKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyRSachkonto(sachkontoID);
        k.GetPB()->Curr();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }
    // A balance-sheet (or P&L) G/L account; returns its account row's id.
    static int32_t konto(const char* nr, TSachkontoart art = saBestand) { return kontoVon(sachkonto(nr, art)); }

    // A customer of an area whose collective account is sammelSach; returns the account row's id.
    int32_t kunde(const char* nr, int32_t sammelSach)
    {
        auto b = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = ++codes;
            r.fFuer_Kunde = true;
            r.fSammelkonto_ID = sammelSach;
        });
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) { r.SFirmenname_1(QStringLiteral("Kunde")); });
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = b->fID;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaKundenkonto);
        k.fKunde_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }

    // Changes the area of the customer account kontoID; returns the area's id.
    static int32_t bereichAendern(int32_t kontoID, const std::function<void(TBaseBereich&)>& aendern)
    {
        TKonto konto;
        konto.SetKeyKonto_ID(kontoID);
        konto.GetPB()->Curr();
        TBaseKunde k;
        k.SetKeyAdresseID(konto.fKunde_Adresse_ID);
        k.GetPB()->Curr();
        TBaseBereich b;
        b.SetKeyID(k.fBereich_ID);
        b.GetPB()->Curr();
        aendern(b);
        b.GetPB()->Update();
        return b.fID;
    }

    // Runs f inside a transaction, as every posting does; an exception aborts it.
    static void gebucht(const std::function<void()>& f)
    {
        BeginTransaction();
        try {
            f();
        } catch (...) {
            AbortTransaction();
            throw;
        }
        EndTransaction();
    }

    // Fills a month balance: book-currency record (all three parts alike) or, with fremd, a
    // foreign-currency record whose own part is the foreign amount and book parts are fremdBuch.
    void monatFuellen(TSaldoMonat& m, int32_t kontoID, int j, int mo, Currency soll, Currency haben, int32_t fremd = 0)
    {
        m.Init();
        m.fKonto_ID = kontoID;
        m.fJahr = int16_t(j);
        m.fMonat = int16_t(mo);
        m.fFremdwaehrung_ID = fremd;
        m.fWaehrung_1_ID = fremd != 0 ? fremd : eur;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fSoll_Umsatz = soll;
        m.fSoll_Umsatz_Euro = soll;
        m.fSoll_Umsatz_Fremd = soll;
        m.fHaben_Umsatz = haben;
        m.fHaben_Umsatz_Euro = haben;
        m.fHaben_Umsatz_Fremd = haben;
    }
    int32_t monat(int32_t kontoID, int j, int mo, Currency soll, Currency haben, int32_t fremd = 0)
    {
        TSaldoMonat m;
        monatFuellen(m, kontoID, j, mo, soll, haben, fremd);
        gebucht([&] { m.GetPB()->Insert(); });
        return m.fID;
    }

    // The year balance (year, account, foreign currency) into r; false when there is none.
    static bool jahrSaldo(TBaseSaldoJahr& r, int32_t bj, int32_t kontoID, int32_t fremd = 0)
    {
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyNach_Jahr(bj, kontoID, fremd);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    }
    static Currency eb(int32_t bj, int32_t kontoID, int32_t fremd = 0)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kontoID, fremd) ? Currency(r.fEB) : Currency();
    }
    static Currency soll(int32_t bj, int32_t kontoID, int32_t fremd = 0)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kontoID, fremd) ? Currency(r.fSoll_Umsatz) : Currency();
    }
    static Currency haben(int32_t bj, int32_t kontoID, int32_t fremd = 0)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kontoID, fremd) ? Currency(r.fHaben_Umsatz) : Currency();
    }
    // A year balance written by hand (opening balance entry), with its hooks.
    int32_t jahrSaldoSchreiben(int32_t bj, int32_t kontoID, Currency ebBetrag, bool automatisch, int32_t persEB = 0)
    {
        TSaldoJahr r;
        const bool vorhanden = jahrSaldo(r, bj, kontoID);
        if (!vorhanden) {
            r.Init();
            r.fBuchungsjahr_ID = bj;
            r.fKonto_ID = kontoID;
            r.fWaehrung_1_ID = eur;
            r.SWaehrung_Auto_Nr(aeNicht);
        }
        r.fEB = ebBetrag;
        r.fEB_Euro = ebBetrag;
        r.fEB_Fremd = ebBetrag;
        r.fEB_Automatisch = automatisch;
        r.fPers_EBKonto_ID = persEB;
        gebucht([&] { vorhanden ? r.GetPB()->Update() : r.GetPB()->Insert(); });
        return r.fID;
    }

    // The year balance of kontoID in bj that hands its opening balance to the G/L account zielSach.
    void umleiten(int32_t bj, int32_t kontoID, int32_t zielSach)
    {
        gebucht([&] {
            TSaldoJahr r;
            r.Init();
            r.fBuchungsjahr_ID = bj;
            r.fKonto_ID = kontoID;
            r.fWaehrung_1_ID = eur;
            r.fSach_EBKonto_ID = zielSach;
            r.GetPB()->Insert();
        });
    }

    // A workstation of a multi-workstation test, started as a child process instead of SetUp:
    // the parent's client opened from its folder with that book currency.
    void arbeitsplatzOeffnen(const QString& ordner, int32_t waehrung)
    {
        AbortAnyTransaction();
        delete dbMandant;
        qktest::MandantTestDb::Oeffne(ordner);
        quelle.primaer = quelle.sekundaer = waehrung;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
        CreateFirmenStamm();
    }

    Quelle quelle;
    int32_t codes = 0;
    int32_t eur = 0, usd = 0, ats = 0;
    // Set by a test class before SetUp: the book currency is the schilling, euro the secondary one.
    bool schillingBuch = false;
    int32_t j2023 = 0, j2024 = 0, j2025 = 0;
    int32_t ebSach = 0, guvSach = 0, ebKonto = 0;
};
