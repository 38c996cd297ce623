// The one-time corrections of the house tax offices' per-year settings, the payment runs, the
// budgets, the credentials, the dunning texts, the cash-basis evaluations, the open items and the
// investment premium, each on a client database with the fault it mends planted and the records
// compared with values written out here.

#include "app/clientconversion/Korrekturen2019.h"
#include "app/clientconversion/MandantKorrekturen.h"
#include "app/clientconversion/tests/MandantTest.h"

#include "app/services/HBBase.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/WaehrungsQuelle.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <tuple>

namespace {

using namespace DMandantConvert2;

int64_t Roh(const char* betrag)
{
    // Amounts written with a point in the test, whatever the locale: raw units of 1/10000.
    const QString t = QString::fromLatin1(betrag);
    const bool minus = t.startsWith(u'-');
    const QStringList teile = t.mid(minus ? 1 : 0).split(u'.');
    int64_t raw = teile[0].toLongLong() * 10000;
    if (teile.size() > 1)
        raw += teile[1].leftJustified(4, u'0').toLongLong();
    return minus ? -raw : raw;
}
Currency Betrag(const char* betrag) { return Currency::FromRaw(Roh(betrag)); }

// Every step of family 2019 has its work here, is empty or has none; the balance cache's step 33
// is the program's (its service installs it).
TEST(Korrekturtabelle2019, EveryStepHasItsWork)
{
    for (int nr = 1; nr <= Groesse(fm2019); ++nr) {
        const TEintragArt art = EintragArt(fm2019, nr);
        if (nr == 33)
            EXPECT_EQ(art, eaAusstehend);
        else
            EXPECT_NE(art, eaAusstehend) << nr;
        EXPECT_EQ(art == eaLeer, nr == 9 || nr == 23 || nr == 24) << nr;
    }
}

class Korrekturen2019Test : public mandanttest::MandantTest {
protected:
    void SetUp() override
    {
        MandantTest::SetUp();
        InstallMandantDienste();
        mandant->fCode = 3;
        standardOrdner = ProgImportOrdnerSTD;
        ProgImportOrdnerSTD = tmp.file(QStringLiteral("Import")) + u'/';
        Dienste().datenImport = [this](int32_t code, const QString& datei) {
            importe << QStringLiteral("%1 %2").arg(code).arg(QFileInfo(datei).fileName());
            if (beimImport)
                beimImport(code, datei);
        };
    }
    void nachSchliessen() override
    {
        NachSchritt() = nullptr;
        Dienste() = {};
        Dienste2019() = {};
        ProgImportOrdnerSTD = standardOrdner;
        UninstallMandantDienste();
    }

    // A client database of the current build with its fiscal years (by their calendar years),
    // open.
    void Oeffnen(std::initializer_list<int> jahre = {2026})
    {
        DMandant::OpenDB(tmp.file(QStringLiteral("mandant")) + u'/');
        ASSERT_NE(MandantDivEinstellung, nullptr);
        for (const int j : jahre)
            jahrIDs[j] = Einfuegen<TBaseBuchungsjahr>([j](TBaseBuchungsjahr& bj) {
                bj.SVon_Datum(TDateTime::EncodeDate(j, 1, 1));
                bj.SBis_Datum(TDateTime::EncodeDate(j, 12, 31));
            });
    }
    template <class R, class F>
    static int32_t Einfuegen(F setzen)
    {
        R r;
        BeginTransaction();
        r.ReInit();
        setzen(r);
        r.GetPB()->Insert();
        EndTransaction();
        return int32_t(r.fID);
    }
    template <class R>
    static bool Lies(R& r, int32_t id)
    {
        r.SetKeyID(id);
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->Get(5);
        const bool da = r.GetPB()->status() == 0;
        r.GetPB()->SetStatusFilter({});
        return da;
    }
    template <class R, class F>
    static void Aendern(R& r, int32_t id, F aendern)
    {
        ASSERT_TRUE(Lies(r, id));
        BeginTransaction();
        aendern(r);
        r.GetPB()->Update();
        EndTransaction();
    }
    // Step nr of family 2019 from the counter before it: its counter moves, no transaction stays
    // open.
    static void Schritt(int nr)
    {
        BeginTransaction();
        MandantDivEinstellung->SetKey();
        MandantDivEinstellung->GetPB()->Get(5);
        MandantDivEinstellung->SKorrekturCount(136);
        MandantDivEinstellung->SKorrekturCount2013(64);
        MandantDivEinstellung->SKorrekturCountEA(16);
        MandantDivEinstellung->SKorrekturCount2019(nr - 1);
        MandantDivEinstellung->GetPB()->Update();
        EndTransaction();
        KorrekturSchritt(fm2019, nr, false);
        EXPECT_EQ(Zaehler().j2019, nr);
        EXPECT_EQ(TransactionCount(), 0);
    }
    // The step once more changes nothing.
    void NochmalOhneWirkung(int nr)
    {
        const QStringList vorher = AlleZeilen();
        Schritt(nr);
        EXPECT_TRUE(AlleZeilen() == vorher) << "a second run of step " << nr;
    }
    int32_t Nation(const char* code, const char* iso, TLandesregel regel)
    {
        return Einfuegen<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(code));
            n.SISO_Code(QString::fromLatin1(iso));
            n.SInterne_Zuordnung_Nr(regel);
        });
    }
    // The client keeps its books in euro (the caller frees the context before the client closes).
    int32_t EuroKontext()
    {
        const int32_t euro = Einfuegen<TBaseWaehrung>([](TBaseWaehrung& w) {
            w.fCode = 1;
            w.SBezeichnung(QStringLiteral("EUR"));
            w.fEU_Waehrung = true;
        });
        euroQuelle.primaer = euroQuelle.sekundaer = euro;
        CreateMandantInland(euroQuelle);
        mandantInland->NeuLaden();
        return euro;
    }
    void EinAus(bool ein)
    {
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({9});
        f.GetPB()->First();
        if (f.GetPB()->status() != 0) {
            Einfuegen<TBaseFirma>([ein](TBaseFirma& r) { r.fEinAus_Modus = ein; });
            return;
        }
        BeginTransaction();
        f.fEinAus_Modus = ein;
        f.GetPB()->Update();
        EndTransaction();
    }

    QString standardOrdner;
    qktest::WaehrungsQuelle euroQuelle;
    std::map<int, int32_t> jahrIDs;
    QStringList importe;
    std::function<void(int32_t, const QString&)> beimImport;
};

// Step 1: offices without per-year records get one for 2018, 2019 and 2020 from their former
// settings; Austrian ones (by code, ISO code or internal rule) carry the chamber levy from 2019.
// A record of a year that exists keeps its settings and takes the levy only where it has none of
// its own; every year starts from the one before.
TEST_F(Korrekturen2019Test, HouseTaxOfficesGetTheirPerYearSettingsWithTheChamberLevyFrom2019)
{
    Oeffnen({2020, 2018, 2019});
    const int32_t at = Nation("A", "AT", lrOesterreich);
    const int32_t oe = Nation("OE", "XX", lrOesterreich);
    const int32_t de = Nation("D", "DE", lrDeutschland);
    const auto amt = [](int32_t nation, const char* code) {
        return Einfuegen<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
            h.fNation_ID = nation;
            h.SNation_Code(QString::fromLatin1(code));
            h.SUST_Version_DEPR_Nr(uvVereinnahmt);
            h.SUVA_Art_DEPR_Nr(uaVierteljj);
            h.SZM_Art_DEPR_Nr(uaVierteljj);
            h.fUSTVerein_2013_DEPR = true;
        });
    };
    const int32_t a1 = amt(at, "A");
    const int32_t a2 = amt(oe, "OE");
    const int32_t a3 = amt(at, "A3");
    const int32_t d1 = amt(de, "D");
    // A year's record of the office's own: a monthly return period and the levy percentage.
    const auto jahr = [this](int32_t hf, int j, const char* prozent) {
        return Einfuegen<TBaseHausfinanzamtBJ>([&](TBaseHausfinanzamtBJ& bj) {
            bj.fHausfinanzamt_ID = hf;
            bj.fBuchungsjahr_ID = jahrIDs[j];
            bj.SUST_Version_Nr(uvVereinnahmt);
            bj.SUVA_Art_Nr(uaMonatlich);
            bj.SZM_Art_Nr(uaVierteljj);
            bj.fUSTVereinnahmt_2013 = true;
            bj.fKammerumlage_Prozent = Betrag(prozent);
        });
    };
    // A2 set its 2020 return period monthly, without levy values; A3 its own 2019 levy.
    jahr(a2, 2020, "0");
    jahr(a3, 2019, "0.35");
    Schritt(1);

    const auto zeile = [this](int32_t hf, int j) {
        TBaseHausfinanzamtBJ bj;
        bj.SetKeyBuchungsjahr(hf, jahrIDs[j]);
        bj.GetPB()->SetStatusFilter({4});
        bj.GetPB()->Get(5);
        if (bj.GetPB()->status() != 0)
            return std::string("keiner");
        return QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8 %9")
            .arg(int(bj.LUST_Version_Nr()))
            .arg(int(bj.LUVA_Art_Nr()))
            .arg(int(bj.LZM_Art_Nr()))
            .arg(bool(bj.fUSTVereinnahmt_2013))
            .arg(Currency(bj.fKammerumlage_Prozent).Raw())
            .arg(Currency(bj.fSchwellenwert_1).Raw())
            .arg(Currency(bj.fSchwellenwert_2).Raw())
            .arg(Currency(bj.fReduzierung_1).Raw())
            .arg(Currency(bj.fReduzierung_2).Raw())
            .toStdString();
    };
    const std::string ohne = "1 1 1 1 | 0 0 0 0 0";
    const std::string mit = "1 1 1 1 | 2900 30000000000 325000000000 50000 120000";
    const struct {
        int32_t hf;
        int j;
        std::string erwartet;
    } faelle[] = {
        {a1, 2018, ohne}, {a1, 2019, mit}, {a1, 2020, mit},
        // Austria by its internal rule; the user's monthly period stays.
        {a2, 2018, ohne}, {a2, 2019, mit}, {a2, 2020, "1 0 1 1 | 2900 30000000000 325000000000 50000 120000"},
        // The user's own levy stays and 2020 starts from it.
        {a3, 2018, ohne}, {a3, 2019, "1 0 1 1 | 3500 0 0 0 0"}, {a3, 2020, "1 0 1 1 | 3500 0 0 0 0"},
        {d1, 2018, ohne}, {d1, 2019, ohne}, {d1, 2020, ohne},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(zeile(f.hf, f.j), f.erwartet) << f.hf << " " << f.j;
    NochmalOhneWirkung(1);
}

// Step 2: the lines of printed and posted runs take the bank connection they were made with into
// their own fields, lose the current one and move their line number by 1000; a proposal and a run
// in process stay; a line frozen before keeps what it holds; a connection that does not fit its
// bank is named and its line keeps it.
TEST_F(Korrekturen2019Test, PaymentRunsPastTheProposalKeepTheirBankConnectionsOnce)
{
    Oeffnen();
    const int32_t at = Nation("A", "AT", lrOesterreich);
    const int32_t bank = Einfuegen<TBaseBank>([at](TBaseBank& b) {
        b.fCode = 7;
        b.fNation_ID = at;
        b.SNation_Code(QStringLiteral("A"));
        b.SBlz(QStringLiteral("12000"));
        b.SSwiftcode(QStringLiteral("BKAUATWW"));
    });
    const int32_t adresse = Einfuegen<TBaseAdresse>([](TBaseAdresse&) { });
    const int32_t verbindung = Einfuegen<TBaseAdresseBank>([&](TBaseAdresseBank& ab) {
        ab.fCode = 2;
        ab.fAdresse_ID = adresse;
        ab.fNation_ID = at;
        ab.fBank_ID = bank;
        ab.SBankkonto(QStringLiteral("AT611904300234573201"));
    });
    int findIt = 0;
    // A connection whose bank belongs to another nation cannot be frozen.
    const int32_t de = Nation("D", "DE", lrDeutschland);
    const int32_t falsch = Einfuegen<TBaseAdresseBank>([&](TBaseAdresseBank& ab) {
        ab.fCode = 3;
        ab.fAdresse_ID = adresse;
        ab.fNation_ID = de;
        ab.fBank_ID = bank;
        ab.SBankkonto(QStringLiteral("DE89370400440532013000"));
    });
    const auto lauf = [&findIt](TZahlungstatus status) {
        return Einfuegen<TBaseZahlungsverkehr>([&](TBaseZahlungsverkehr& z) {
            z.SStatus_Nr(status);
            z.fFindIt = ++findIt;
        });
    };
    const auto zeile = [&](int32_t zv, int32_t nummer, int32_t ab) {
        return Einfuegen<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) {
            z.fZahlungsverkehr_ID = zv;
            z.fKonto_ID = 5;
            z.fAdresse_Bank_ID = ab;
            z.fZeilennummer = nummer;
        });
    };
    const int32_t gedruckt = zeile(lauf(zsGedruckt), 3, verbindung);
    const int32_t gebucht = zeile(lauf(zsGebucht), 4, verbindung);
    const int32_t vorschlag = zeile(lauf(zsVorschlag), 5, verbindung);
    const int32_t bearbeitung = zeile(lauf(zsBearbeitung), 6, verbindung);
    // Frozen by an earlier run: its own fields stay.
    const int32_t frueher = zeile(lauf(zsErledigt), 1007, 0);
    {
        TBaseZahlungsverkehrZeile z;
        Aendern(z, frueher, [](TBaseZahlungsverkehrZeile& r) {
            r.fAB_Code = 9;
            r.SAB_Bankkonto(QStringLiteral("DE89370400440532013000"));
        });
    }
    const int32_t unpassend = zeile(lauf(zsGedruckt), 8, falsch);
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    Schritt(2);
    EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("Nation der Bankverbindung stimmt nicht mit Nation der Bank überein!")))
        << protokoll.Texte().join(u'\n').toStdString();
    const auto text = [](int32_t id) {
        TBaseZahlungsverkehrZeile z;
        EXPECT_TRUE(Lies(z, id));
        return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
            .arg(z.fAdresse_Bank_ID != 0)
            .arg(z.fZeilennummer)
            .arg(z.fAB_Code)
            .arg(z.LAB_Nation_ISO_Code().trimmed())
            .arg(z.fAB_BANK_Code)
            .arg(z.LAB_BANK_Blz().trimmed(), z.LAB_BANK_Swiftcode().trimmed(), z.LAB_Bankkonto().trimmed())
            .toStdString();
    };
    EXPECT_EQ(text(gedruckt), "0 1003 2 AT 7 12000 BKAUATWW AT611904300234573201");
    EXPECT_EQ(text(gebucht), "0 1004 2 AT 7 12000 BKAUATWW AT611904300234573201");
    EXPECT_EQ(text(vorschlag), "1 5 0  0   ");
    EXPECT_EQ(text(bearbeitung), "1 6 0  0   ");
    EXPECT_EQ(text(frueher), "0 1007 9  0   DE89370400440532013000");
    EXPECT_EQ(text(unpassend), "1 8 0  0   ");
    NochmalOhneWirkung(2);
    // A rerun of every step passes over it once the client is past it.
    const QStringList vorher = AlleZeilen();
    KorrekturSchritt(fm2019, 2, true);
    EXPECT_TRUE(AlleZeilen() == vorher);
}

// Step 3: the budgets of 2026 (the year of 2017 lies before the walk's end) by account: eleven
// months of 1,000.00 and 1,004.00 qualify (0.4 %), 1,010.00 does not, 900.00 in the second month
// does not; a negative budget qualifies by the same share; 2.00 and 2.0199 by the 0.02 rule,
// 2.02 not; an account without budgets is even; 1,004.99 qualifies, 1,005.00 (0.5 %) and 994.99
// do not; a fiscal year of thirteen months stays as it is.
TEST_F(Korrekturen2019Test, EvenMonthBudgetsGiveTheYearBalanceTheEvenDistribution)
{
    Oeffnen({2017, 2026});
    struct Konto {
        const char* name;
        const char* erster;
        const char* zweiter;
        const char* letzter;
        bool gleich;
    };
    const Konto konten[] = {
        {"vier", "1000", "1000", "1004", true},      {"zehn", "1000", "1000", "1010", false}, {"neunhundert", "1000", "900", "1000", false},
        {"negativ", "-1000", "-1000", "-1004", true}, {"klein", "2", "2", "2.0199", true},    {"zwei", "2", "2", "2.02", false},
        {"leer", "0", "0", "0", true},
        // The share's edge: below 0.5 % only.
        {"knapp", "1000", "1000", "1004.99", true},   {"halb", "1000", "1000", "1005", false},    {"darunter", "1000", "1000", "994.99", false},
    };
    std::vector<std::pair<int32_t, bool>> jahre;
    int32_t alt = 0, kontoVier = 0;
    int n = 0;
    for (const Konto& k : konten) {
        const int32_t konto = Einfuegen<TBaseKonto>([&](TBaseKonto& r) {
            r.SKontoart_Nr(kaSachkonto);
            r.SKtonr(QStringLiteral("%1").arg(4000 + ++n));
            r.fSachkonto_ID = 100 + n;
        });
        if (kontoVier == 0)
            kontoVier = konto;
        for (int monat = 1; monat <= 12 && k.erster != std::string("0"); ++monat)
            Einfuegen<TBaseSaldoMonat>([&](TBaseSaldoMonat& m) {
                m.fKonto_ID = konto;
                m.fJahr = 2026;
                m.fMonat = int16_t(monat);
                m.fBudget_1 = Betrag(monat == 12 ? k.letzter : monat == 2 ? k.zweiter : k.erster);
            });
        for (const int j : {2017, 2026}) {
            const int32_t id = Einfuegen<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
                s.fKonto_ID = konto;
                s.fBuchungsjahr_ID = jahrIDs[j];
                s.SBudgetaufteilung_Nr(baHaendisch);
            });
            if (j == 2026)
                jahre.emplace_back(id, k.gleich);
            else if (alt == 0)
                alt = id;
        }
    }
    // The account "vier" is even in 2017 too, which is not walked.
    for (int monat = 1; monat <= 12; ++monat)
        Einfuegen<TBaseSaldoMonat>([&](TBaseSaldoMonat& m) {
            m.fKonto_ID = kontoVier;
            m.fJahr = 2017;
            m.fMonat = int16_t(monat);
            m.fBudget_1 = Betrag("500");
        });
    // A fiscal year of thirteen months is not spread in twelfths: even budgets leave it as it is.
    const int32_t lang = Einfuegen<TBaseBuchungsjahr>([](TBaseBuchungsjahr& bj) {
        bj.SVon_Datum(TDateTime::EncodeDate(2027, 1, 1));
        bj.SBis_Datum(TDateTime::EncodeDate(2028, 1, 31));
    });
    for (int monat = 1; monat <= 13; ++monat)
        Einfuegen<TBaseSaldoMonat>([&](TBaseSaldoMonat& m) {
            m.fKonto_ID = kontoVier;
            m.fJahr = int16_t(monat == 13 ? 2028 : 2027);
            m.fMonat = int16_t(monat == 13 ? 1 : monat);
            m.fBudget_1 = Betrag("1000");
        });
    const int32_t langJahr = Einfuegen<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = kontoVier;
        s.fBuchungsjahr_ID = lang;
        s.SBudgetaufteilung_Nr(baHaendisch);
    });
    Schritt(3);
    {
        TBaseSaldoJahr s;
        ASSERT_TRUE(Lies(s, langJahr));
        EXPECT_EQ(s.LBudgetaufteilung_Nr(), baHaendisch) << "thirteen months";
    }
    for (size_t i = 0; i < jahre.size(); ++i) {
        TBaseSaldoJahr s;
        ASSERT_TRUE(Lies(s, jahre[i].first));
        EXPECT_EQ(s.LBudgetaufteilung_Nr(), jahre[i].second ? baZwoelftel : baHaendisch) << konten[i].name;
    }
    TBaseSaldoJahr s;
    ASSERT_TRUE(Lies(s, alt));
    EXPECT_EQ(s.LBudgetaufteilung_Nr(), baHaendisch);
    NochmalOhneWirkung(3);
}

// Step 4: clear FinanzOnline values go to the store, a value there already and an empty one
// stay; a second run changes nothing; the PDF password reads as it was.
TEST_F(Korrekturen2019Test, StoredCredentialsGoIntoTheStoreOnceAndThePdfPasswordStaysReadable)
{
    Oeffnen();
    QStringList gespeichert;
    Dienste2019().fonZugangsdatumSpeichern = [&gespeichert](const QString& klar) {
        gespeichert << klar;
        return QChar(0x03) + QStringLiteral("%1").arg(gespeichert.size(), 22, 10, QLatin1Char('0'));
    };
    const QString verweis = QChar(0x03) + QStringLiteral("0000000000000000000077");
    const int32_t hf = Einfuegen<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("A"));
        h.SFON_Teilnehmerkenn(verweis);
        h.SFON_Benutzerkennung(QString());
        h.SFON_PIN(QStringLiteral("1234"));
    });
    const int32_t hf2 = Einfuegen<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        h.SNation_Code(QStringLiteral("D"));
        h.SFON_Teilnehmerkenn(QStringLiteral("T-99"));
        h.SFON_Benutzerkennung(QStringLiteral("MAIER"));
    });
    BeginTransaction();
    MandantDivEinstellung2->SetKey();
    MandantDivEinstellung2->GetPB()->Get(5);
    MandantDivEinstellung2->SPDF_Passwort(QStringLiteral("Geheim#1"));
    MandantDivEinstellung2->GetPB()->Update();
    EndTransaction();
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    Schritt(4);
    EXPECT_EQ(gespeichert.join(u',').toStdString(), "1234,T-99,MAIER");
    TBaseHausfinanzamt h;
    ASSERT_TRUE(Lies(h, hf));
    EXPECT_EQ(h.LFON_Teilnehmerkenn(), verweis);
    EXPECT_EQ(h.LFON_Benutzerkennung(), QString());
    EXPECT_EQ(h.LFON_PIN(), QChar(0x03) + QStringLiteral("0000000000000000000001"));
    ASSERT_TRUE(Lies(h, hf2));
    EXPECT_EQ(h.LFON_Teilnehmerkenn(), QChar(0x03) + QStringLiteral("0000000000000000000002"));
    EXPECT_EQ(h.LFON_Benutzerkennung(), QChar(0x03) + QStringLiteral("0000000000000000000003"));
    MandantDivEinstellung2->SetKey();
    MandantDivEinstellung2->GetPB()->Get(5);
    EXPECT_EQ(MandantDivEinstellung2->LPDF_Passwort(), QStringLiteral("Geheim#1"));
    // No secret reaches the protocol.
    for (const QString& t : protokoll.Texte())
        for (const char* geheim : {"1234", "T-99", "MAIER", "Geheim#1"})
            EXPECT_FALSE(t.contains(QLatin1String(geheim))) << t.toStdString();
    Schritt(4);
    EXPECT_EQ(gespeichert.size(), 3);
    // Without the program's store the step stays due.
    Dienste2019().fonZugangsdatumSpeichern = nullptr;
    BeginTransaction();
    MandantDivEinstellung->SetKey();
    MandantDivEinstellung->GetPB()->Get(5);
    MandantDivEinstellung->SKorrekturCount2019(3);
    MandantDivEinstellung->GetPB()->Update();
    EndTransaction();
    EXPECT_THROW(KorrekturSchritt(fm2019, 4, false), EKorrekturAusstehend);
    EXPECT_EQ(Zaehler().j2019, 3);
    EXPECT_EQ(TransactionCount(), 0);
}

// Step 5: payment lines with a code of 0 in either field get 99999 in both.
TEST_F(Korrekturen2019Test, PaymentLinesWithoutBankCodesCarryTheMarkForNone)
{
    Oeffnen();
    const struct {
        int32_t ab, bank, abNach, bankNach;
    } faelle[] = {{0, 0, 99999, 99999}, {0, 4, 99999, 99999}, {3, 0, 99999, 99999}, {3, 4, 3, 4}};
    std::vector<int32_t> ids;
    int nummer = 0;
    for (const auto& f : faelle)
        ids.push_back(Einfuegen<TBaseZahlungsverkehrZeile>([&](TBaseZahlungsverkehrZeile& z) {
            z.fZahlungsverkehr_ID = 1;
            z.fZeilennummer = ++nummer;
            z.fAB_Code = f.ab;
            z.fAB_BANK_Code = f.bank;
        }));
    Schritt(5);
    for (size_t i = 0; i < ids.size(); ++i) {
        TBaseZahlungsverkehrZeile z;
        ASSERT_TRUE(Lies(z, ids[i]));
        EXPECT_EQ(z.fAB_Code, faelle[i].abNach) << i;
        EXPECT_EQ(z.fAB_BANK_Code, faelle[i].bankNach) << i;
    }
    NochmalOhneWirkung(5);
}

// Steps 10 and 16, cash-basis client only: the evaluations printed as "Kurzfristige
// Erfolgsrechnung" of the structures at 22 and 40 to 49 are retitled; structure 41 and its
// extended nodes are marked as differing from their template.
TEST_F(Korrekturen2019Test, CashBasisEvaluationsAreRetitledAndStructure41Differs)
{
    Oeffnen();
    const auto struktur = [](TEAGliederungArt art, int32_t pos, bool root, int32_t vorgaenger, int32_t ext) {
        return Einfuegen<TBaseEAGliederung>([&](TBaseEAGliederung& g) {
            g.SLinearSort(QStringLiteral("%1.%2.%3").arg(int(art)).arg(pos).arg(root));
            g.SArt_Nr(art);
            g.fPosIndex = pos;
            g.fIstRoot = root;
            g.fVorgaenger_ID = vorgaenger;
            g.fExtEAGliederung_ID = ext;
        });
    };
    const int32_t s22 = struktur(gtAuswertung, 22, true, 0, 0);
    const int32_t s30 = struktur(gtAuswertung, 30, true, 0, 0);
    const int32_t s41 = struktur(gtAuswertung, 41, true, 0, 0);
    const int32_t s49 = struktur(gtAuswertung, 49, true, 0, 0);
    const int32_t s50 = struktur(gtAuswertung, 50, true, 0, 0);
    const int32_t guv45 = struktur(gtGuV, 45, true, 0, 0);
    const int32_t ext = struktur(gtAuswertung, 1, false, s41, s22);
    const int32_t eigen = struktur(gtAuswertung, 2, false, s41, 0);
    int code = 0;
    const auto auswertung = [&code](int32_t gld, const char* titel) {
        return Einfuegen<TBaseEAGldAuswertung>([&](TBaseEAGldAuswertung& a) {
            a.fCode = ++code;
            a.fEAGliederung_ID = gld;
            a.SDruckBezeichnung(QString::fromUtf8(titel));
        });
    };
    const char* ker = "Kurzfristige Erfolgsrechnung";
    const char* ear = "Einnahmen-Ausgaben-Rechnung";
    const struct {
        int32_t id;
        const char* nachher;
    } auswertungen[] = {{auswertung(s22, ker), ear}, {auswertung(s22, "Bilanz"), "Bilanz"}, {auswertung(s30, ker), ker},
                        {auswertung(s41, ker), ear}, {auswertung(s49, ker), ear},           {auswertung(s50, ker), ker},
                        {auswertung(guv45, ker), ker}};
    const auto titel = [](int32_t id) {
        TBaseEAGldAuswertung a;
        EXPECT_TRUE(Lies(a, id));
        return a.LDruckBezeichnung().trimmed();
    };
    const auto flags = [](int32_t id) {
        TEAGliederung g;
        EXPECT_TRUE(Lies(g, id));
        QString s;
        for (int f = 0; f <= eabcExtDatenLevel; ++f)
            s += g.GetBaseChange(TEABaseChange(f)) ? u'1' : u'0';
        return s.toStdString();
    };
    // A double-entry client: nothing.
    EinAus(false);
    Schritt(10);
    Schritt(16);
    for (const auto& a : auswertungen)
        EXPECT_EQ(titel(a.id).toStdString(), a.id == auswertungen[1].id ? "Bilanz" : ker) << a.id;
    for (const int32_t id : {s41, ext})
        EXPECT_EQ(flags(id), "00000000000000000");

    EinAus(true);
    Schritt(10);
    for (const auto& a : auswertungen)
        EXPECT_EQ(titel(a.id).toStdString(), a.nachher) << a.id;
    NochmalOhneWirkung(10);
    Schritt(16);
    // Flags 0 to 16: matchcode, description, ..., extended structure (5), ..., 15 and 16.
    EXPECT_EQ(flags(s41), "11000000000000000");
    EXPECT_EQ(flags(ext), "11000100000000011");
    EXPECT_EQ(flags(eigen), "00000000000000000");
    EXPECT_EQ(flags(s22), "00000000000000000");
    NochmalOhneWirkung(16);
}

// Step 12: the dunning texts of levels 994 (invoices), 993 (fee notes) and 991 (credit notes,
// "Rechnung" becoming "Gutschrift") start from the German invoice texts; a text the client has
// stays, a missing invoice text gives none.
TEST_F(Korrekturen2019Test, DunningTextsStartFromTheInvoiceTexts)
{
    Oeffnen();
    const int32_t sprache = Einfuegen<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("D")); });
    Einfuegen<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("E")); });
    const int32_t mahnart = Einfuegen<TBaseMahnart>([](TBaseMahnart& m) {
        m.fFuer_Kunde = true;
        m.fCode = 1;
    });
    const auto rt = [&](int32_t form, int32_t art, const char* text) {
        Einfuegen<TBaseRechnungText>([&](TBaseRechnungText& r) {
            r.fSprache_ID = sprache;
            r.fFormular_Code = form;
            r.fArt = art;
            r.SText(QByteArray(text));
        });
    };
    rt(1, 1, "{\\rtf1 Ihre Rechnung / RECHNUNG}");
    rt(1, 2, "{\\rtf1 Zahlbar ohne Abzug (Rechnung)}");
    rt(2, 1, "{\\rtf1 Honorarnote}");
    Einfuegen<TBaseMahnungText>([&](TBaseMahnungText& t) {
        t.fMahnart_ID = mahnart;
        t.fMahnstufe = 994;
        t.fSprache_ID = sprache;
        t.SSprache_Code(QStringLiteral("D"));
        t.SMahntext_Art_Nr(maKopf);
        t.SText(QByteArray("{\\rtf1 eigener Kopf}"));
    });
    Schritt(12);
    const auto text = [mahnart](int16_t stufe, TMahntextArt art) {
        TBaseMahnungText t;
        t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, stufe, QStringLiteral("D"), art);
        t.GetPB()->SetStatusFilter({4});
        t.GetPB()->Get(5);
        return t.GetPB()->status() == 0 ? std::string(t.LText().constData()) : std::string("keiner");
    };
    EXPECT_EQ(text(994, maKopf), "{\\rtf1 eigener Kopf}");
    EXPECT_EQ(text(994, maFuss), "{\\rtf1 Zahlbar ohne Abzug (Rechnung)}");
    EXPECT_EQ(text(993, maKopf), "{\\rtf1 Honorarnote}");
    EXPECT_EQ(text(993, maFuss), "keiner");
    EXPECT_EQ(text(991, maKopf), "{\\rtf1 Ihre Gutschrift / GUTSCHRIFT}");
    EXPECT_EQ(text(991, maFuss), "{\\rtf1 Zahlbar ohne Abzug (Gutschrift)}");
    // The invoice texts themselves are unchanged.
    TBaseRechnungText r;
    r.SetKeySpracheIDFormularCodeArt(sprache, 1, 1);
    r.GetPB()->Get(5);
    EXPECT_EQ(std::string(r.LText().constData()), "{\\rtf1 Ihre Rechnung / RECHNUNG}");
    NochmalOhneWirkung(12);
}

// Step 12 in a client without "D" or "DE": the texts of the language of the company's nation.
TEST_F(Korrekturen2019Test, DunningTextsTakeTheLanguageOfTheCompanysNationWithoutGerman)
{
    Oeffnen();
    const int32_t en = Einfuegen<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("E")); });
    Einfuegen<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("I")); });
    const int32_t gb = Einfuegen<TBaseNation>([en](TBaseNation& n) {
        n.SCode(QStringLiteral("GB"));
        n.SISO_Code(QStringLiteral("GB"));
        n.fSprache_ID = en;
    });
    const int32_t mahnart = Einfuegen<TBaseMahnart>([](TBaseMahnart& m) {
        m.fFuer_Kunde = true;
        m.fCode = 1;
    });
    Einfuegen<TBaseRechnungText>([&](TBaseRechnungText& r) {
        r.fSprache_ID = en;
        r.fFormular_Code = 1;
        r.fArt = 1;
        r.SText(QByteArray("{\\rtf1 Your Rechnung}"));
    });
    // Without a company nothing is known of its language: no dunning text comes.
    const auto mahntexte = [] {
        int n = 0;
        TBaseMahnungText t;
        t.GetPB()->SetStatusFilter({9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            ++n;
        return n;
    };
    Schritt(12);
    EXPECT_EQ(mahntexte(), 0);
    Einfuegen<TBaseFirma>([gb](TBaseFirma& f) { f.fNation_ID = gb; });
    Schritt(12);
    TBaseMahnungText t;
    t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, 991, QStringLiteral("E"), maKopf);
    t.GetPB()->SetStatusFilter({4});
    t.GetPB()->Get(5);
    ASSERT_EQ(t.GetPB()->status(), 0);
    EXPECT_EQ(std::string(t.LText().constData()), "{\\rtf1 Your Gutschrift}");
    EXPECT_EQ(t.fSprache_ID, en);
    // The invoice head text also heads the invoices' dunning texts (994); nothing else exists.
    t.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, 994, QStringLiteral("E"), maKopf);
    t.GetPB()->Get(5);
    ASSERT_EQ(t.GetPB()->status(), 0);
    EXPECT_EQ(std::string(t.LText().constData()), "{\\rtf1 Your Rechnung}");
    EXPECT_EQ(mahntexte(), 2);
}

// Steps 17 and 25: the invoice texts come from the standard data; the client's standard copy of
// the retired VAT-return form 1 of list 41 goes, other forms of that list stay.
TEST_F(Korrekturen2019Test, TheInvoiceTextsAreImportedAndTheRetiredVatFormGoes)
{
    Oeffnen();
    Schritt(17);
    EXPECT_TRUE(importe.contains(QStringLiteral("1027 RechText.TXT"))) << importe.join(u',').toStdString();
    const auto formular = [](int32_t code, TFormularHerkunft h) {
        return Einfuegen<TBaseFormular>([&](TBaseFormular& f) {
            f.SKategorie_Nr(fkUVA);
            f.fListen_ID = 41;
            f.fCode = code;
            f.SHerkunft_Nr(h);
            f.SVariante(QStringLiteral("UVA %1/%2").arg(code).arg(int(h)));
        });
    };
    const int32_t alt = formular(1, fhStandard);
    const int32_t zwei = formular(2, fhStandard);
    const int32_t spezifisch = formular(1, fhSpezifisch);
    Schritt(25);
    TBaseFormular f;
    EXPECT_FALSE(Lies(f, alt));
    EXPECT_TRUE(Lies(f, zwei));
    EXPECT_TRUE(Lies(f, spezifisch));
    NochmalOhneWirkung(25);
}

// Step 26: the open items of entries made after 1 July 2020 take the paid state of their
// movements (each change logged); one without movements that hangs on such an entry goes; the
// items of an older entry and an item hanging on no entry stay as they are.
TEST_F(Korrekturen2019Test, OpenItemsOfRecentEntriesTakeTheirPaidStateAndEmptyOnesGo)
{
    Oeffnen();
    const int32_t euro = EuroKontext();
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    const int32_t konto = Einfuegen<TBaseKonto>([](TBaseKonto& r) {
        r.SKontoart_Nr(kaKundenkonto);
        r.SKtonr(QStringLiteral("1"));
    });
    const auto kopf = [](int j, int m, int t) {
        return Einfuegen<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
            h.SErstellungsdatum(TDateTime::EncodeDate(j, m, t));
            h.SBelegdatum(TDateTime::EncodeDate(j, m, t));
        });
    };
    const int32_t altKopf = kopf(2020, 7, 1);
    const int32_t neuKopf = kopf(2020, 7, 2);
    const auto bewegung = [&](int32_t k) {
        return Einfuegen<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) {
            b.fJouHead_ID = k;
            b.fKonto_ID = konto;
        });
    };
    const int32_t altBew = bewegung(altKopf);
    const int32_t neuBew = bewegung(neuKopf);
    const auto posten = [&](const char* nummer, bool bezahlt, int32_t kb, std::initializer_list<const char*> betraege) {
        const int32_t id = Einfuegen<TBaseOPHeader>([&](TBaseOPHeader& o) {
            o.fKonto_ID = konto;
            o.SOP_Nummer(QString::fromLatin1(nummer));
            o.fBezahlt = bezahlt;
        });
        int vorgang = 0;
        for (const char* betrag : betraege)
            Einfuegen<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
                b.fOPHeader_ID = id;
                b.fKontoBew_ID = kb;
                b.fFindIt = id;
                b.SBuchvorgang_Nr(vorgang++ == 0 ? bvOhneZahlung : bvZahlung);
                b.fWaehrung_1_ID = euro;
                b.SZahlungsstatus_Nr(zsGebucht);
                b.fBetrag = Betrag(betrag);
                b.fBetrag_Euro = Betrag(betrag);
                b.fBetrag_Fremd = Betrag(betrag);
            });
        return id;
    };
    const int32_t offen = posten("R1", true, neuBew, {"100.00"});
    const int32_t ausgeglichen = posten("R2", false, neuBew, {"100.005", "-100.005"});
    const int32_t alt = posten("R0", true, altBew, {"100.00"});
    const int32_t leer = posten("LEER", false, 0, {});
    const int32_t frei = posten("FREI", false, 0, {});
    {
        TBaseKontoBewegung b;
        Aendern(b, neuBew, [leer](TBaseKontoBewegung& r) { r.fAkonto_OP_Header_ID = leer; });
    }
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    Schritt(26);
    const auto bezahlt = [](int32_t id) {
        TBaseOPHeader o;
        return Lies(o, id) ? (o.fBezahlt ? "bezahlt" : "offen") : "weg";
    };
    EXPECT_STREQ(bezahlt(offen), "offen");
    EXPECT_STREQ(bezahlt(ausgeglichen), "bezahlt");
    EXPECT_STREQ(bezahlt(alt), "bezahlt");
    EXPECT_STREQ(bezahlt(leer), "weg");
    EXPECT_STREQ(bezahlt(frei), "offen");
    const QString log = protokoll.Texte().join(u'\n');
    EXPECT_EQ(log.count(QStringLiteral(" auf nicht bezahlt gesetzt")), 1) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral(" auf bezahlt gesetzt")), 1) << log.toStdString();
    NochmalOhneWirkung(26);
}

// Step 27: the tax offices from the standard file without its last line, imported while the home
// nations stand under their standard codes; the offices the client had keep their numbers, a new
// one stays; a missing file is passed over.
TEST_F(Korrekturen2019Test, TheTaxOfficeRefreshKeepsTheNumbersOfTheOfficesTheClientHad)
{
    Oeffnen();
    const int32_t oe = Nation("OE", "AT", lrOesterreich);
    Nation("D", "DE", lrDeutschland);
    Nation("CH", "CH", lrSchweiz);
    const int32_t alt = Einfuegen<TBaseFinanzamt>([](TBaseFinanzamt& f) {
        f.SNation_Code(QStringLiteral("A"));
        f.SFA_Nummer(QStringLiteral("07"));
        f.SFA_Nummer_Neu(QStringLiteral("0707"));
    });
    // Without the file: passed over, the step is done.
    TSammelBroadcastRecv protokoll(TLogMessage::Klasse, 0);
    Schritt(27);
    EXPECT_TRUE(protokoll.Texte().join(u'\n').contains(QStringLiteral("Finanz.txt"))) << protokoll.Texte().join(u'\n').toStdString();
    EXPECT_TRUE(importe.isEmpty());

    QDir().mkpath(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT"));
    qktest::writeAll(ProgImportOrdnerSTD + QStringLiteral("FBStdDAT/Finanz.txt"), QByteArray("A;07;0808\r\nA;09;0909\r\nENDE\r\n"));
    QByteArray gelesen;
    QString codeWaehrend;
    QString tmpDatei;
    int32_t neu = 0;
    beimImport = [&](int32_t, const QString& datei) {
        tmpDatei = datei;
        QFile f(datei);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        gelesen = f.readAll();
        TBaseNation n;
        Lies(n, oe);
        codeWaehrend = n.LCode().trimmed();
        // The import renumbers the office it finds and adds the other one.
        TBaseFinanzamt f1;
        Lies(f1, alt);
        f1.SFA_Nummer(QStringLiteral("08"));
        f1.SFA_Nummer_Neu(QStringLiteral("0808"));
        f1.GetPB()->Update();
        TBaseFinanzamt f2;
        f2.ReInit();
        f2.SNation_Code(QStringLiteral("A"));
        f2.SFA_Nummer(QStringLiteral("09"));
        f2.SFA_Nummer_Neu(QStringLiteral("0909"));
        f2.GetPB()->Insert();
        neu = f2.fID;
    };
    Schritt(27);
    EXPECT_EQ(importe.join(u',').toStdString(), "1008 " + QFileInfo(tmpDatei).fileName().toStdString());
    EXPECT_TRUE(QFileInfo(tmpDatei).fileName().startsWith(QStringLiteral("Finanz")));
    EXPECT_FALSE(QFileInfo::exists(tmpDatei)) << "the temporary file is removed";
    EXPECT_EQ(gelesen.toStdString(), "A;07;0808\r\nA;09;0909\r\n");
    EXPECT_EQ(codeWaehrend.toStdString(), "A");
    TBaseNation n;
    ASSERT_TRUE(Lies(n, oe));
    EXPECT_EQ(n.LCode().trimmed().toStdString(), "OE");
    TBaseFinanzamt f;
    ASSERT_TRUE(Lies(f, alt));
    EXPECT_EQ(f.LFA_Nummer().trimmed().toStdString(), "07");
    EXPECT_EQ(f.LFA_Nummer_Neu().trimmed().toStdString(), "0707");
    ASSERT_TRUE(Lies(f, neu));
    EXPECT_EQ(f.LFA_Nummer().trimmed().toStdString(), "09");
}

// Step 37: open items of proposal and inactive movements of the last 730 days whose date is the
// item's last movement date take their paid state (a proposal of 100.00 leaves its item open, an
// item with only an inactive movement is paid); a posted movement, another date and an older
// movement leave theirs.
TEST_F(Korrekturen2019Test, OpenItemsOfRecentProposalsTakeTheirPaidState)
{
    Oeffnen();
    const int32_t euro = EuroKontext();
    const auto ohneKontext = qScopeGuard([] { FreeMandantInland(); });
    const int32_t konto = Einfuegen<TBaseKonto>([](TBaseKonto& r) {
        r.SKontoart_Nr(kaKundenkonto);
        r.SKtonr(QStringLiteral("1"));
    });
    const TDateTime heute = TDateTime::Today();
    const auto posten = [&](const char* nummer, TZahlungstatus status, double alter, double letzteAlter, bool bezahlt = true) {
        const TDateTime datum(double(heute) - alter);
        const int32_t id = Einfuegen<TBaseOPHeader>([&](TBaseOPHeader& o) {
            o.fKonto_ID = konto;
            o.SOP_Nummer(QString::fromLatin1(nummer));
            o.fBezahlt = bezahlt;
            o.SCLetzteBewegungDatum(TDateTime(double(heute) - letzteAlter));
        });
        Einfuegen<TBaseOPBewegung>([&](TBaseOPBewegung& b) {
            b.fOPHeader_ID = id;
            b.fFindIt = id;
            b.SBuchvorgang_Nr(bvOhneZahlung);
            b.fWaehrung_1_ID = euro;
            b.SZahlungsstatus_Nr(status);
            b.SBelegdatum(datum);
            b.fBetrag = Betrag("100");
            b.fBetrag_Euro = Betrag("100");
            b.fBetrag_Fremd = Betrag("100");
        });
        return id;
    };
    // The walk runs from the last movement backwards and ends at the first older one.
    const int32_t aelter = posten("ALT", zsVorschlag, 800, 800);
    const int32_t vorschlag = posten("V", zsVorschlag, 10, 10);
    // An item whose only movement is inactive has nothing open: it is paid.
    const int32_t inaktiv = posten("I", zsInaktiv, 729, 729, false);
    const int32_t gebucht = posten("G", zsGebucht, 5, 5);
    const int32_t anderes = posten("X", zsVorschlag, 3, 2);
    Schritt(37);
    const auto bezahlt = [](int32_t id) {
        TBaseOPHeader o;
        EXPECT_TRUE(Lies(o, id));
        return bool(o.fBezahlt);
    };
    EXPECT_FALSE(bezahlt(vorschlag));
    EXPECT_TRUE(bezahlt(inaktiv));
    EXPECT_TRUE(bezahlt(aelter));
    EXPECT_TRUE(bezahlt(gebucht));
    EXPECT_TRUE(bezahlt(anderes));
}

// Step 38: assets acquired from 2020 with a category of the investment premium: its subsidies
// are premium subsidies and the value records move their subsidy figures into the premium's
// fields; the other category, an older asset and a second run change nothing.
TEST_F(Korrekturen2019Test, TheInvestmentPremiumTakesTheSubsidyFiguresOfNewAssets)
{
    Oeffnen();
    int n = 0;
    const auto anlage = [&n](int j, int m, int t) {
        ++n;
        return Einfuegen<TBaseAnlagegut>([&](TBaseAnlagegut& a) {
            a.fCode = n;
            a.SMatchCode(QStringLiteral("A%1").arg(n));
            a.SInventarnummer(QStringLiteral("I%1").arg(n));
            a.fAnlagegut_UID = n;
            a.fZusatzinv_Nummer = n;
            a.SAnschaffungsdatum(TDateTime::EncodeDate(j, m, t));
        });
    };
    const auto kategorie = [](int32_t a, int32_t afa, TSteuerbeguenstigungsart art) {
        return Einfuegen<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& k) {
            k.fAnlagegut_ID = a;
            k.fAFA_Kategorie_ID = afa;
            k.SSteuerbeguenstArt_Nr(art);
        });
    };
    const auto subvention = [](int32_t kat) {
        return Einfuegen<TBaseSubvention>([&](TBaseSubvention& s) {
            s.fAnlagegut_Kateg_ID = kat;
            s.fAFA_Kategorie_ID = kat;
            s.fCode = 1;
        });
    };
    const auto werte = [](int32_t kat, int32_t bj) {
        return Einfuegen<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& w) {
            w.fAnlagegut_Kateg_ID = kat;
            w.fBuchungsjahr_ID = bj;
            w.fBewResSubv_Anfang_1 = Betrag("123.45");
            w.fBewResSubv_Verbr2_2 = Betrag("-0.005");
            w.fSubvention_Zug1_1 = Betrag("7.5");
            w.fSubvention_Abg2_2 = Betrag("922337203685477.5807");
        });
    };
    const int32_t neu = anlage(2020, 1, 1);
    const int32_t alt = anlage(2019, 12, 31);
    const int32_t praemie = kategorie(neu, 1, saPraemie);
    const int32_t andere = kategorie(neu, 2, saIFB);
    const int32_t altPraemie = kategorie(alt, 1, saPraemie);
    const int32_t sPraemie = subvention(praemie), sAndere = subvention(andere), sAlt = subvention(altPraemie);
    const int32_t w1 = werte(praemie, jahrIDs[2026]), w2 = werte(praemie, 99), wAndere = werte(andere, jahrIDs[2026]),
                  wAlt = werte(altPraemie, jahrIDs[2026]);
    Schritt(38);
    const auto inv = [](int32_t id) {
        TBaseSubvention s;
        EXPECT_TRUE(Lies(s, id));
        return bool(s.fInvPraemie);
    };
    EXPECT_TRUE(inv(sPraemie));
    EXPECT_FALSE(inv(sAndere));
    EXPECT_FALSE(inv(sAlt));
    const auto felder = [](int32_t id) {
        TBaseAnlagegutBeweg w;
        EXPECT_TRUE(Lies(w, id));
        return QStringLiteral("%1 %2 %3 %4 | %5 %6 %7 %8")
            .arg(Currency(w.fBewResSubv_Anfang_1).Raw())
            .arg(Currency(w.fBewResSubv_Verbr2_2).Raw())
            .arg(Currency(w.fSubvention_Zug1_1).Raw())
            .arg(Currency(w.fSubvention_Abg2_2).Raw())
            .arg(Currency(w.fBewResInvP_Anfang_1).Raw())
            .arg(Currency(w.fBewResInvP_Verbr2_2).Raw())
            .arg(Currency(w.fSubventInvP_Zug1_1).Raw())
            .arg(Currency(w.fSubventInvP_Abg2_2).Raw())
            .toStdString();
    };
    const std::string verschoben = "0 0 0 0 | 1234500 -50 75000 9223372036854775807";
    const std::string geblieben = "1234500 -50 75000 9223372036854775807 | 0 0 0 0";
    EXPECT_EQ(felder(w1), verschoben);
    EXPECT_EQ(felder(w2), verschoben);
    EXPECT_EQ(felder(wAndere), geblieben);
    EXPECT_EQ(felder(wAlt), geblieben);
    NochmalOhneWirkung(38);
}

} // namespace
