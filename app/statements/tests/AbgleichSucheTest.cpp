// What the evaluation finds for a turnover: search words, the scores of candidate accounts, open
// items by number (also settled ones), combinations found by amount, and duplicates.

#include "app/statements/tests/BankabgleichFixture.h"

#include "datamodel/records/DMandantKlAdresse.h"

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

namespace {

TEST(AbgleichSuche, SearchWordsTakeNumbersWithAndWithoutLeadingZerosAndThePrefixes)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Bankautomatik.ini"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Default]\r\nOP-Praefix=RE\r\nOP-MinNumLen=5\r\nOP-Information=2\r\n");
    f.close();
    TZahlungseingangMgr mgr(ini);
    EXPECT_EQ(mgr.OPPraefixList(), QStringList {QStringLiteral("RE")});
    EXPECT_FALSE(mgr.UseOPHInformation);
    EXPECT_TRUE(mgr.KeineZukuenftigenOP);
    TFibuUmsatz u(&mgr);
    u.Verwendungszweck = QStringLiteral("Rechnung 0012345");
    QStringList zahlen;
    const QStringList worte = mgr.ErzeugeSuchwortListe(u, false, true, &zahlen);
    for (const char* w : {"Rechnung", "0012345", "12345", "RE0012345", "RE12345"})
        EXPECT_TRUE(worte.contains(QString::fromLatin1(w))) << w;
    EXPECT_EQ(zahlen, (QStringList {QStringLiteral("0012345"), QStringLiteral("12345")}));

    // Without a settings file the defaults hold.
    TZahlungseingangMgr ohne(dir.filePath(QStringLiteral("fehlt.ini")));
    EXPECT_TRUE(ohne.OPPraefixList().isEmpty());
    EXPECT_EQ(ohne.MinNumOPLen(), 5);
    EXPECT_FALSE(ohne.UseOPHInformation);
    EXPECT_TRUE(ohne.KeineZukuenftigenOP);
}

TEST(AbgleichSuche, PointsOfASearchWord)
{
    const QStringList adresse {QStringLiteral("MUSTER"), QStringLiteral("MUSTERMANN GMBH"), QString(), QString(),
        QStringLiteral("HAUPTSTRASSE 1"), QStringLiteral("WIEN"), QStringLiteral("1010")};
    struct Fall {
        const char* ktonr;
        const char* wort;
        int punkte;
    };
    const Fall faelle[] = {
        {"20001", "ab", 0},
        {"20001", "20001", 1000 / 3},
        {"20001", "0020001", 1000 * 2 / 3},
        {"1234567890123", "1234567890123", 1000 * 5 / 3},
        {"20001", "Muster", (71 + 70) * 2},
        {"20001", "Mustermann", 70 * 4},
        {"20001", "Wien", 5},
        {"20001", "1010", 10 / 3},
        {"20001", "Graz", 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.wort);
        EXPECT_EQ(BewerteSuchwort(QString::fromLatin1(f.ktonr), adresse, QString::fromLatin1(f.wort)), f.punkte);
    }
}

TEST(AbgleichSuche, IbanAndBicAreTellTheirShape)
{
    EXPECT_TRUE(IstIBANUndBIC(QStringLiteral("BKAUATWW"), QStringLiteral("AT611904300234573201")));
    EXPECT_FALSE(IstIBANUndBIC(QStringLiteral("12000"), QStringLiteral("AT611904300234573201")));
    EXPECT_FALSE(IstIBANUndBIC(QStringLiteral("BKAUATWW"), QStringLiteral("1234567")));
    EXPECT_FALSE(IstIBANUndBIC(QStringLiteral("BKAUATWW"), QStringLiteral("AT")));
}

TEST(AbgleichSuche, CandidatesSortByPointsThenByTheBalanceNearestTheAmount)
{
    TSortedPersKtoList l;
    l.GetOrCrateItemByPersKtoNr(QStringLiteral("1")).Punkte = 5;
    l.GetOrCrateItemByPersKtoNr(QStringLiteral("2")).Punkte = 9;
    auto& drei = l.GetOrCrateItemByPersKtoNr(QStringLiteral("3"));
    drei.Punkte = 5;
    drei.OffenerSaldo = Currency(100);
    l.GetOrCrateItemByPersKtoNr(QStringLiteral("1")).OffenerSaldo = Currency(300);
    EXPECT_EQ(l.Count(), 3);
    l.SortMe(Currency(110));
    EXPECT_EQ(l.items[0].PersKto, QStringLiteral("2"));
    EXPECT_EQ(l.items[1].PersKto, QStringLiteral("3"));
    EXPECT_EQ(l.items[2].PersKto, QStringLiteral("1"));
}

class AbgleichSucheDB : public BankabgleichFixture {
protected:
    // A turnover of the statement's account on the last day of 2014.
    TEdifactUmsatz umsatz(const char* betrag, const QString& zweck, const QString& referenz, int32_t beleg = 1)
    {
        TEdifactUmsatz e;
        e.Betrag = C(betrag);
        e.LIN_Datum = datum(2014, 12, 31);
        e.Verwendungszweck = zweck;
        e.Kundendaten = referenz;
        e.Eigene_BankKtonr = QString::fromLatin1(kIban);
        e.Eigene_Ist_IBAN_BIC = true;
        e.Waehrung_Bez = QStringLiteral("EUR");
        e.Belegnummer = beleg;
        return e;
    }
    std::unique_ptr<TZahlungseingangMgr> mitUmsatz(const char* betrag, const QString& zweck, const QString& referenz = QString())
    {
        auto m = manager();
        m->FillFromUmsatzListe({umsatz(betrag, zweck, referenz)});
        return m;
    }
    // The customer's name and balance for the scoring.
    void kundeBenennen(const char* name)
    {
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, kundeKto));
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, k.fKunde_Adresse_ID));
        a.SFirmenname_1(QString::fromLatin1(name));
        a.SMatchcode(QString::fromLatin1(name).toUpper());
        gebucht([&] {
            a.GetPB()->Update();
            k.McUpdate(true);
        });
    }
};

TEST_F(AbgleichSucheDB, ThePaymentReferenceFindsTheInvoiceLessItsDiscount)
{
    const int32_t id = rechnungMitSkonto("R77");
    auto m = mitUmsatz("97", QStringLiteral("Zahlung"), QStringLiteral("R77"));
    m->StarteOPSuche();
    const TFibuUmsatz& u = *m->ResultList().GetItem(0);
    EXPECT_EQ(u.Status, fusEinOPOK) << u.StatusAlsText().toStdString();
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    EXPECT_EQ(u.OPHeaderList.front()->Betrag, C("97"));
    EXPECT_EQ(u.OPHeaderList.front()->Skonto, C("3"));
    EXPECT_TRUE(u.OPHeaderList.front()->OPBezahlt());
    ASSERT_GE(u.KundenListe.Count(), 1);
    EXPECT_GE(u.KundenListe.items.front().Punkte, 10000);
}

TEST_F(AbgleichSucheDB, PayingAnInvoiceThatIsAlreadyPaidIsRecognised)
{
    const int32_t id = rechnung(kundeKto, "R8888", "50");
    auto zahlung = buchen(bank, kundeKto, "50", zahlungArt, "Z1", datum(2014, 12, 20), j2014);
    auto opz = zahlungsAusgleich(*zahlung);
    bezahlen(*opz, id, "50");
    gebucht([&] { opz->ErstelleBuchungen(true, false); });
    ASSERT_TRUE(bezahlt(id));
    auto m = mitUmsatz("50", QStringLiteral("Rechnung R8888 nochmals"));
    m->StarteOPSuche();
    const TFibuUmsatz& u = *m->ResultList().GetItem(0);
    EXPECT_EQ(u.Status, fusEinOPBezahlt);
    EXPECT_EQ(u.Konto_ID, kundeKto);
    EXPECT_TRUE(u.OPHeaderList.empty());
}

TEST_F(AbgleichSucheDB, AnInformationTextOfTheInvoiceFindsItWhenTheSettingAsksForIt)
{
    const int32_t andere = rechnung(kundeKto, "R1000", "30");
    const int32_t id = rechnung(kundeKto, "R2000", "40");
    for (const auto& [op, text] : {std::pair {andere, "VERTRAG1234"}, std::pair {id, "VERTRAG5678"}}) {
        TOPHeader o;
        ASSERT_TRUE(lies(o, op));
        o.SInformation_2(QString::fromLatin1(text));
        gebucht([&] { o.GetPB()->Update(); });
    }
    for (const bool einstellung : {false, true}) {
        SCOPED_TRACE(einstellung);
        auto m = mitUmsatz("40", QStringLiteral("Zahlung VERTRAG5678"));
        m->UseOPHInformation = einstellung;
        m->StarteOPSuche();
        const TFibuUmsatz& u = *m->ResultList().GetItem(0);
        const bool perInformation = u.OPHeaderList.size() == 1 && u.OPHeaderList.front()->OPHeader
                                    && int32_t(u.OPHeaderList.front()->OPHeader->fID) == id;
        EXPECT_EQ(perInformation, einstellung) << u.StatusAlsText().toStdString();
        if (einstellung) {
            EXPECT_EQ(u.Status, fusEinOPOK) << u.StatusAlsText().toStdString();
            EXPECT_EQ(u.Konto_ID, kundeKto);
        }
    }
    // An amount that does not fit the named item leaves it.
    auto m = mitUmsatz("35", QStringLiteral("Zahlung VERTRAG5678"));
    m->UseOPHInformation = true;
    m->StarteOPSuche();
    for (const auto& z : m->ResultList().GetItem(0)->OPHeaderList)
        EXPECT_FALSE(z->OPHeader && int32_t(z->OPHeader->fID) == id);
}

// With the client option for partial payments, an invoice named in the purpose text whose amount
// does not fit is taken as paid in part: one of its revenue lines not yet paid, or a part of it.
TEST_F(AbgleichSucheDB, AnInvoiceNamedInThePurposeIsPaidInPartWhenTheClientAllowsIt)
{
    const bool eigene = !MandantDivEinstellung2;
    if (eigene)
        CreateMandantEinstellungen();
    struct Zurueck {
        bool eigene;
        ~Zurueck()
        {
            if (eigene)
                FreeMandantEinstellungen();
            else
                MandantDivEinstellung2->STeilzahlungenBeiOPSplit(false);
        }
    } zurueck {eigene};
    const int32_t erloes2 = konto("4010", saAufwand);
    const int32_t id = splitRechnung("R5001", datum(2014, 12, 1), j2014, {{erloes, "100"}, {erloes2, "50"}});
    struct Fall {
        const char* betrag;
        bool einstellung;
        TFibuUmsatzStatus status;
    };
    // A revenue line's amount pays that line; any smaller amount is a part of the open sum for the
    // user to check; more than is open is no part of it.
    const Fall faelle[] = {
        {"50", true, fusEinOPOK},
        {"100", true, fusEinOPOK},
        {"30", true, fusMultiOPOKCheck},
        {"160", true, fusUnknown},
        {"-50", true, fusUnknown},
        {"50", false, fusUnknown},
    };
    auto teilzahlung = [&](const Fall& f) {
        MandantDivEinstellung2->STeilzahlungenBeiOPSplit(f.einstellung);
        auto m = mitUmsatz(f.betrag, QStringLiteral("Teilzahlung R5001"));
        TFibuUmsatz& u = *m->ResultList().GetItem(0);
        u.Hausbank_ID = hausbank;
        const bool getroffen = SucheOPAusVerwendungszweck(u);
        EXPECT_EQ(getroffen, f.status != fusUnknown);
        EXPECT_EQ(u.Status, f.status) << u.StatusAlsText().toStdString();
        if (!getroffen)
            return;
        ASSERT_EQ(u.OPHeaderList.size(), 1u);
        EXPECT_EQ(int32_t(u.OPHeaderList.front()->OPHeader->fID), id);
        EXPECT_EQ(u.OPHeaderList.front()->Betrag, C(f.betrag));
        EXPECT_EQ(u.OPHeaderList.front()->Skonto, Currency());
        EXPECT_EQ(u.Konto_ID, kundeKto);
        ASSERT_GE(u.KundenListe.Count(), 1);
        EXPECT_GE(u.KundenListe.items.front().Punkte, 10000);
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.betrag) + (f.einstellung ? " on" : " off"));
        teilzahlung(f);
    }

    // Once 50 is paid on the item, another 50 is no longer that line but a part of the rest; the
    // rest itself is found by the number.
    auto zahlung = buchen(bank, kundeKto, "50", zahlungArt, "Z50", datum(2014, 12, 20), j2014);
    auto opz = zahlungsAusgleich(*zahlung);
    bezahlen(*opz, id, "50");
    gebucht([&] { opz->ErstelleBuchungen(true, false); });
    ASSERT_FALSE(bezahlt(id));
    const Fall danach[] = {
        {"50", true, fusMultiOPOKCheck},
        {"80", true, fusMultiOPOKCheck},
        // The invoice paid in full is OK, not "Skonto falsch".
        {"100", true, fusEinOPOK},
        {"120", true, fusUnknown},
    };
    for (const Fall& f : danach) {
        SCOPED_TRACE(std::string("after 50 paid: ") + f.betrag);
        teilzahlung(f);
    }
}

// A statement may cut a vendor's invoice number short or add to it; such a number finds the
// invoice only for a vendor whose template's purpose begins with "OPNR*", an exact one always.
TEST_F(AbgleichSucheDB, AShortenedOrLengthenedInvoiceNumberFindsAVendorsInvoiceOnlyWithItsTemplate)
{
    const int32_t id = rechnung(lieferantKto, "V12345678", "80");
    const int32_t kurz = rechnung(lieferantKto, "W123", "80");
    struct Fall {
        const char* zweck;
        bool ohneVorlage, mitVorlage;
        int32_t op;
    };
    const Fall faelle[] = {
        {"Zahlung V12345678", true, true, id},
        // The word begins the number (seven characters or more).
        {"Zahlung V1234567", false, true, id},
        // The word begins with the number.
        {"Zahlung V12345678X9", false, true, id},
        {"Zahlung W12345", false, true, kurz},
        // A shorter word is never a beginning.
        {"Zahlung V12345", false, false, 0},
    };
    auto suche = [&](const Fall& f, bool erwartet) {
        auto m = mitUmsatz("-80", QString::fromLatin1(f.zweck));
        TFibuUmsatz& u = *m->ResultList().GetItem(0);
        u.Hausbank_ID = hausbank;
        EXPECT_EQ(SucheOPAusVerwendungszweck(u), erwartet);
        const bool getroffen = u.OPHeaderList.size() == 1 && u.OPHeaderList.front()->OPHeader
                               && int32_t(u.OPHeaderList.front()->OPHeader->fID) == f.op;
        EXPECT_EQ(getroffen, erwartet) << u.StatusAlsText().toStdString();
        if (erwartet) {
            EXPECT_EQ(u.Status, fusEinOPOK);
            EXPECT_EQ(u.Konto_ID, lieferantKto);
        }
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.zweck) + " without template");
        suche(f, f.ohneVorlage);
    }
    // A template of another account changes nothing; the vendor's own does.
    vorlage("", "0", "0", QStringLiteral("OPNR*"), QString(), {{kundeKto, "0"}});
    suche(faelle[1], false);
    vorlage("", "0", "0", QStringLiteral("OPNR*\r\n"), QString(), {{lieferantKto, "0"}});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.zweck) + " with template");
        suche(f, f.mitVorlage);
    }
}

TEST_F(AbgleichSucheDB, TwoTurnoversPayingTheSameInvoiceLeaveTheSecondWithIt)
{
    const int32_t id = rechnung(kundeKto, "R99", "40");
    auto m = manager();
    std::vector<TEdifactUmsatz> zwei(2, umsatz("40", QString(), QStringLiteral("R99"), 3));
    m->FillFromUmsatzListe(zwei);
    m->StarteOPSuche();
    EXPECT_EQ(m->ResultList().GetItem(0)->Status, fusDoppelt);
    EXPECT_TRUE(m->ResultList().GetItem(0)->OPHeaderList.empty());
    EXPECT_EQ(m->ResultList().GetItem(1)->Status, fusEinOPOK);
    ASSERT_EQ(m->ResultList().GetItem(1)->OPHeaderList.size(), 1u);
    EXPECT_EQ(int32_t(m->ResultList().GetItem(1)->OPHeaderList.front()->OPHeader->fID), id);

    // The marker in the purpose text exempts a turnover from the test.
    auto frei = manager();
    zwei[0].Verwendungszweck = QStringLiteral("@§");
    frei->FillFromUmsatzListe(zwei);
    frei->StarteOPSuche();
    EXPECT_EQ(frei->ResultList().GetItem(0)->Status, fusEinOPOK);
}

TEST_F(AbgleichSucheDB, ACustomerNamedInThePurposeIsSearchedForInvoicesThatAddUpToTheAmount)
{
    kundeBenennen("Zypresse");
    const int32_t a = rechnung(kundeKto, "A1", "30");
    const int32_t b = rechnung(kundeKto, "A2", "45");
    rechnung(kundeKto, "A3", "99");
    auto m = mitUmsatz("75", QStringLiteral("Zypresse Sammelzahlung"));
    m->StarteOPSuche();
    const TFibuUmsatz& u = *m->ResultList().GetItem(0);
    ASSERT_GE(u.KundenListe.Count(), 1);
    EXPECT_EQ(u.KundenListe.items.front().PersKto, QStringLiteral("20001"));
    EXPECT_EQ(u.Konto_ID, kundeKto);
    // The engine left the third invoice aside, so the user has a close look.
    EXPECT_EQ(u.Status, fusMultiOPOKCheck) << u.StatusAlsText().toStdString();
    std::set<int32_t> ops;
    for (const auto& z : u.OPHeaderList)
        ops.insert(z->OPHeader->fID);
    EXPECT_EQ(ops, (std::set<int32_t> {a, b}));
}

// The invoices a purpose names by number are paid as the engine proposes them when together they
// make the amount, before any other combination of the account's items is sought.
TEST_F(AbgleichSucheDB, InvoicesNamedInThePurposeThatMakeTheAmountTogetherArePaidBeforeAnyOtherCombination)
{
    kundeBenennen("Zypresse");
    const int32_t a = rechnung(kundeKto, "A7001", "100");
    const int32_t b = rechnung(kundeKto, "A7002", "50");
    const int32_t c = rechnung(kundeKto, "A7003", "150");
    struct Fall {
        const char* zweck;
        bool genannt;
    };
    const Fall faelle[] = {
        {"Zypresse A7001 A7002", true},
        // Named items that do not make the amount together: the one named that makes it alone is paid.
        {"Zypresse A7001 A7003", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zweck);
        auto m = mitUmsatz("150", QString::fromLatin1(f.zweck));
        m->StarteOPSuche();
        const TFibuUmsatz& u = *m->ResultList().GetItem(0);
        std::set<int32_t> ops;
        for (const auto& z : u.OPHeaderList)
            ops.insert(z->OPHeader ? int32_t(z->OPHeader->fID) : 0);
        EXPECT_EQ(u.Konto_ID, kundeKto);
        if (f.genannt) {
            EXPECT_EQ(u.Status, fusEinOPOK) << u.StatusAlsText().toStdString();
            EXPECT_EQ(ops, (std::set<int32_t> {a, b}));
            Currency summe;
            for (const auto& z : u.OPHeaderList) {
                summe += z->Betrag;
                EXPECT_EQ(z->Skonto, Currency());
            }
            EXPECT_EQ(summe, C("150"));
        } else {
            EXPECT_EQ(ops, (std::set<int32_t> {c}));
            EXPECT_EQ(u.Status, fusEinOPOK) << u.StatusAlsText().toStdString();
        }
    }
}

// A wait form that notes each text it is shown with the snapshot the database reads in.
class TMitschreibendesWarten : public TWaitProxy {
public:
    struct Eintrag {
        QString text;
        int32_t position;
        bool snapshot;
        int snapshotID;
    };
    std::vector<Eintrag> eintraege;
    void Start() override { }
    void Stop() override { }
    void Init(int32_t, int32_t max, const QString& text) override { eintraege.push_back({text, max, SnapshotActive(), GetSnapshotID()}); }
    void Info(int32_t position, const QString& text) override { eintraege.push_back({text, position, SnapshotActive(), GetSnapshotID()}); }
    void StepIt() override { }
};

TEST_F(AbgleichSucheDB, TheSearchShowsItsTwoPassesAndReadsOneStateOfTheDatabase)
{
    rechnung(kundeKto, "R4001", "40");
    auto m = manager();
    m->FillFromUmsatzListe({umsatz("40", QString(), QStringLiteral("R4001"), 5), umsatz("40", QString(), QStringLiteral("R4001"), 5)});
    TMitschreibendesWarten warten;
    PlugInWaitForm(&warten);
    m->StarteOPSuche();
    PlugOutWaitForm(&warten);
    EXPECT_FALSE(SnapshotActive());
    // Each pass announces itself with the number of turnovers and then counts them.
    QStringList texte;
    std::vector<int32_t> positionen;
    for (const auto& e : warten.eintraege) {
        texte << e.text;
        positionen.push_back(e.position);
    }
    EXPECT_EQ(texte, (QStringList {QStringLiteral("Berechne 1/2"), QStringLiteral("Berechne 1/2"), QStringLiteral("Berechne 1/2"),
                                   QStringLiteral("Berechne 2/2"), QStringLiteral("Berechne 2/2"), QStringLiteral("Berechne 2/2")}));
    EXPECT_EQ(positionen, (std::vector<int32_t> {2, 0, 1, 2, 0, 1}));
    ASSERT_FALSE(warten.eintraege.empty());
    for (const auto& e : warten.eintraege) {
        EXPECT_TRUE(e.snapshot) << e.text.toStdString();
        EXPECT_EQ(e.snapshotID, warten.eintraege.front().snapshotID) << e.text.toStdString();
    }
    EXPECT_NE(GetSnapshotID(), warten.eintraege.front().snapshotID) << "the snapshot ended with the search";
    EXPECT_EQ(m->ResultList().GetItem(1)->Status, fusEinOPOK);
}

TEST_F(AbgleichSucheDB, AnEMailAddressInThePurposeFindsOnlyTheCustomerItIsExpectedFrom)
{
    // The customer and the vendor share one address; the index is built once for the statement.
    for (int32_t kto : {kundeKto, lieferantKto}) {
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, kto));
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, kto == kundeKto ? k.fKunde_Adresse_ID : k.fLieferant_Adresse_ID));
        a.SE_Mail(QStringLiteral("buchhaltung@zypresse.at"));
        (kto == kundeKto ? a.fIst_Kunde : a.fIst_Lieferant) = true;
        gebucht([&] { a.GetPB()->Update(); });
    }
    TKonto kunde;
    ASSERT_TRUE(OPLiesID(kunde, kundeKto));
    TKonto lieferant;
    ASSERT_TRUE(OPLiesID(lieferant, lieferantKto));
    auto m = manager();
    m->FillFromUmsatzListe({umsatz("20", QStringLiteral("Zahlung buchhaltung@zypresse.at"), QString()),
                            umsatz("30", QStringLiteral("Rest buchhaltung@zypresse.at"), QString(), 2)});
    TMitschreibendesWarten warten;
    PlugInWaitForm(&warten);
    m->StarteOPSuche();
    PlugOutWaitForm(&warten);
    int angezeigt = 0;
    for (const auto& e : warten.eintraege)
        angezeigt += e.text == QStringLiteral("E-Mail Index wird erstellt");
    EXPECT_EQ(angezeigt, 1);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const TFibuUmsatz& u = *m->ResultList().GetItem(i);
        QStringList kandidaten;
        for (const auto& c : u.KundenListe.items)
            kandidaten << c.PersKto;
        EXPECT_TRUE(kandidaten.contains(kunde.LKtonr().trimmed())) << kandidaten.join(u',').toStdString();
        EXPECT_FALSE(kandidaten.contains(lieferant.LKtonr().trimmed())) << kandidaten.join(u',').toStdString();
    }
}

TEST_F(AbgleichSucheDB, WhileTheEngineDistributesAnAmountItsOwnProgressKeepsOutOfThePassText)
{
    // Found by amount alone: the second pass hands the turnover to the settlement engine.
    kundeBenennen("Zypresse");
    rechnung(kundeKto, "A1", "30");
    rechnung(kundeKto, "A2", "45");
    auto m = mitUmsatz("75", QStringLiteral("Zypresse Sammelzahlung"));
    TMitschreibendesWarten warten;
    PlugInWaitForm(&warten);
    m->StarteOPSuche();
    PlugOutWaitForm(&warten);
    const TFibuUmsatz& u = *m->ResultList().GetItem(0);
    EXPECT_EQ(u.Konto_ID, kundeKto);
    EXPECT_EQ(u.OPHeaderList.size(), 2u) << u.StatusAlsText().toStdString();
    ASSERT_FALSE(warten.eintraege.empty());
    for (const auto& e : warten.eintraege)
        EXPECT_TRUE(e.text == QStringLiteral("Berechne 1/2") || e.text == QStringLiteral("Berechne 2/2")) << e.text.toStdString();
    EXPECT_FALSE(GetWaitLocked()) << "the lock ends with the engine's work";
}

TEST_F(AbgleichSucheDB, ABalanceBelowZeroEarnsNoBonusForItsSign)
{
    kundeBenennen("Zypresse");
    // A credit balance far from the amount.
    belegBuchen(rechnungArt, "G1", datum(2014, 12, 1), j2014, {{erloes, kundeKto, "500"}});
    auto m = mitUmsatz("20", QStringLiteral("Zypresse"));
    TFibuUmsatz& u = *m->ResultList().GetItem(0);
    u.KundenListe.GetOrCrateItemByPersKtoNr(QStringLiteral("20001"));
    PersKtoListeBewerten(u, false);
    // The word scores 71 + 70, tripled for its length; a balance of -500 is far from the amount
    // whatever its sign, so no bonus (measured against the signed balance it would get one).
    EXPECT_EQ(u.KundenListe.items.front().Punkte, 423);
    EXPECT_EQ(u.KundenListe.items.front().OffenerSaldo, C("-500"));
}

} // namespace

namespace {

// Engine reads of the search: a customer's balance is read once per pass, whichever turnover names
// it and however often its candidate list is scored and refreshed.
TEST_F(AbgleichSucheDB, ThePassReadsACandidatesBalanceOnceForAllItsTurnovers)
{
    kundeBenennen("Zypresse");
    belegBuchen(rechnungArt, "G1", datum(2014, 12, 1), j2014, {{kundeKto, erloes, "500"}});
    const auto lesen = [&](int anzahl) {
        auto m = manager();
        std::vector<TEdifactUmsatz> liste;
        for (int i = 0; i < anzahl; ++i)
            liste.push_back(umsatz(i == 0 ? "17" : "23", QStringLiteral("Zypresse Anzahlung"), QString()));
        m->FillFromUmsatzListe(liste);
        const uint32_t vorher = ssMKAccGetCount;
        m->StarteOPSuche();
        const uint32_t gelesen = ssMKAccGetCount - vorher;
        for (int i = 0; i < anzahl; ++i) {
            const TFibuUmsatz& u = *m->ResultList().GetItem(i);
            EXPECT_FALSE(u.KundenListe.items.empty());
            if (!u.KundenListe.items.empty())
                EXPECT_EQ(u.KundenListe.items.front().OffenerSaldo, C("500")) << i;
        }
        // Outside a pass a refresh reads the account and its balance again.
        TFibuUmsatz& u = *m->ResultList().GetItem(0);
        const uint32_t vorRefresh = ssMKAccGetCount;
        PersKtoListeBewerten(u, true);
        const uint32_t refresh = ssMKAccGetCount - vorRefresh;
        EXPECT_EQ(u.KundenListe.items.front().OffenerSaldo, C("500"));
        return std::pair {gelesen, refresh};
    };
    const auto [eins, refresh] = lesen(1);
    const auto [drei, refresh3] = lesen(3);
    ASSERT_GT(refresh, 1u);
    EXPECT_EQ(refresh3, refresh);
    // The first turnover reads the balance (a refresh less the account, which the pass holds);
    // each later one reads no balance at all, neither to score nor to refresh.
    EXPECT_LE((drei - eins) / 2, eins - (refresh - 1)) << eins << " reads for one turnover, " << drei << " for three";
}

} // namespace
