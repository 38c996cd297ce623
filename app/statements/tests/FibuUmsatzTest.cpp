// The turnover model: status sets, the stored records and what survives a save and load, the
// tidying of lines, and posting cases that must not lose a turnover.

#include "app/statements/UmsatzBuchen.h"
#include "app/statements/tests/BankabgleichFixture.h"

#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSpender.h"

namespace {

// Exercises turnovers at two levels. Status sets, counting, tidying, choice of account kind and
// validation run on turnovers built in memory, some of them with accounts taken from the database.
// The storage cases save through one manager and load through another, so the values compared come
// from the records and not from the object that was filled. Accounts, document types, the house
// bank and the posting helpers come from the fixture, and changes to that master data are made
// before the step that depends on them.
TEST(FibuUmsatzStatus, TextsAndSetsOfEveryStatus)
{
    struct Fall {
        TFibuUmsatzStatus s;
        const char* text;
        bool gebucht, ungueltig, nichtOK, buchSumme;
    };
    // The four sets overlap and are not opposites. fusMultiOPOK is posted and still counts as not
    // OK; the three invalid states other than fusUnknown are not posted yet enter the posting sum.
    // fusSumme and fusManuellVerbucht belong to no set. A new status needs its row here with all
    // four answers.
    const Fall faelle[] = {
        {fusUnknown, "?", false, true, true, false},
        {fusZahlungsausgang, "Ausgangszahlung", false, false, true, false},
        {fusEinOPOK, "OK", true, false, false, true},
        {fusEinOPFastOK, "Skonto falsch", true, false, false, true},
        {fusEinOPBezahlt, "bereits Bezahlt", false, false, true, false},
        {fusMultiOPOK, "bitte überprüfen", true, false, true, true},
        {fusUserOK, "Bestätigt", true, false, false, true},
        {fusUserNotOK, "nicht Buchen", false, false, true, false},
        {fusDoppelt, "Doppelt bezahlt?!", false, false, true, false},
        {fusSumme, "Summe", false, false, false, false},
        {fusZahlungsverkehr, "Zahlungsvorschlag", true, false, false, true},
        {fusMultiOPOKCheck, "genau überprüfen!", false, true, true, true},
        {FusLoeschen, "löschen", false, false, true, false},
        {fusMultiOPWarningCheck, "OP nicht eindeutig, mehrere TOP10 mit gleichem Betrag!", false, true, true, true},
        {fusUserWarning, "Buchung muss überprüft werden!", false, true, true, true},
        {fusVorlageCheck, "Betrag nicht Vorlagebetrag aber in Toleranz", false, false, true, false},
        {fusManuellVerbucht, "mit Buchungserfassung verbucht", false, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        EXPECT_EQ(FibuUmsatzStatusText(f.s), QString::fromUtf8(f.text));
        EXPECT_EQ(FibuUmsatzStatusWirdGebucht(f.s), f.gebucht);
        EXPECT_EQ(FibuUmsatzStatusUngueltig(f.s), f.ungueltig);
        EXPECT_EQ(FibuUmsatzStatusNichtOK(f.s), f.nichtOK);
        EXPECT_EQ(FibuUmsatzStatusInBuchSumme(f.s), f.buchSumme);
    }
}

TEST(FibuUmsatzList, CountsAndTheNthTurnoverThatIsNotOK)
{
    TFibuUmsatzList liste;
    for (TFibuUmsatzStatus s : {fusEinOPOK, fusEinOPOK}) {
        liste.items.push_back(std::make_unique<TFibuUmsatz>(nullptr));
        liste.items.back()->Status = s;
    }
    // The index counts just the turnovers that are not OK, from zero, so a list of two good ones
    // has no item 0 and gives null.
    EXPECT_EQ(liste.GetItemNotOK(0), nullptr);
    EXPECT_EQ(liste.CountNotOK(), 0);
    liste.items.push_back(std::make_unique<TFibuUmsatz>(nullptr));
    liste.items.back()->Status = fusUnknown;
    liste.items.push_back(std::make_unique<TFibuUmsatz>(nullptr));
    liste.items.back()->Status = fusDoppelt;
    EXPECT_EQ(liste.CountNotOK(), 2);
    // Unknown is invalid, a duplicate is merely not OK; hence two not OK but one invalid.
    EXPECT_EQ(liste.CountInvalid(), 1);
    // Positions 0 and 1 are OK and skipped, 2 is the first hit and 3 the second.
    EXPECT_EQ(liste.GetItemNotOK(1), liste.GetItem(3));
    EXPECT_EQ(liste.GetItemNotOK(2), nullptr);
}

// Adds the save and load round trip to the reconciliation fixture. Tests state just the fields
// they care about.
class FibuUmsatzDB : public BankabgleichFixture {
protected:
    // One turnover stored through a manager and read back by a new one.
    std::unique_ptr<TZahlungseingangMgr> speichernUndLaden(const std::function<void(TFibuUmsatz&)>& fuellen)
    {
        auto mgr = manager();
        // The list owns the turnover, which in turn gets a pointer to its manager, so the manager
        // has to outlive the reference taken next.
        mgr->ResultList().items.push_back(std::make_unique<TFibuUmsatz>(mgr.get()));
        TFibuUmsatz& u = *mgr->ResultList().items.back();
        u.Betrag = C("8.85");
        u.LIN_Datum = datum(2014, 12, 31);
        u.Hausbank_ID = hausbank;
        // The caller's changes come after the defaults and may therefore override amount, date or
        // house bank.
        fuellen(u);
        mgr->SaveToDB(false);
        auto geladen = manager();
        // The ident is read from the saved object, which is why the first manager must still be
        // alive here.
        geladen->LadeAusDB(u.UniqueFileIdent);
        // An ASSERT cannot be used in a function that returns a value. A wrong count is reported,
        // but the caller still goes on to item 0.
        EXPECT_EQ(geladen->ResultList().Count(), 1);
        return geladen;
    }
};

TEST_F(FibuUmsatzDB, BankDataTypesNumbersAndBalanceSurviveSaveAndLoad)
{
    struct Fall {
        int umsatzType;
        const char* gespeicherterTyp;
        int32_t belegnummer;
        bool mitSaldo;
    };
    // The rows cover both values of UmsatzType, a type text that was stored before, a document
    // number with eight digits, and a turnover without balance.
    const Fall faelle[] = {{0, "", 17, true}, {1, "", 12345678, false}, {0, "V", 5, true}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.gespeicherterTyp);
        auto m = speichernUndLaden([&](TFibuUmsatz& u) {
            u.UmsatzType = f.umsatzType;
            u.GespeicherterTyp = QString::fromLatin1(f.gespeicherterTyp);
            u.Belegnummer = f.belegnummer;
            u.Verwendungszweck = QStringLiteral("Rechnung 4711\r\nzweite Zeile");
            u.Kundendaten = QStringLiteral("RF18539007547034");
            u.Adresse = QStringLiteral("Kunde GmbH");
            u.BankKtonr = QStringLiteral("AT611904300234573201");
            u.BLZ = QStringLiteral("BKAUATWW");
            u.Ist_IBAN_BIC = true;
            u.Eigene_BankKtonr = QString::fromLatin1(kIban);
            u.Eigene_Ist_IBAN_BIC = true;
            u.Status = fusUserOK;
            u.Buchungstext = QStringLiteral("Zahlung");
            u.SplitEinzelnBuchen = true;
            // The balance is optional: left unset it has to come back unset and not as zero, which
            // would be a real balance.
            if (f.mitSaldo)
                u.SaldoVortrag = C("-100");
        });
        const TFibuUmsatz& g = *m->ResultList().GetItem(0);
        EXPECT_EQ(g.Betrag, C("8.85"));
        EXPECT_EQ(g.LIN_Datum, datum(2014, 12, 31));
        EXPECT_EQ(g.UmsatzType, f.umsatzType);
        EXPECT_EQ(g.GespeicherterTyp, QString::fromLatin1(f.gespeicherterTyp));
        EXPECT_EQ(g.Belegnummer, f.belegnummer);
        EXPECT_EQ(g.Verwendungszweck, QStringLiteral("Rechnung 4711\r\nzweite Zeile"));
        EXPECT_EQ(g.Kundendaten, QStringLiteral("RF18539007547034"));
        EXPECT_EQ(g.BankKtonr, QStringLiteral("AT611904300234573201"));
        EXPECT_TRUE(g.Ist_IBAN_BIC);
        EXPECT_EQ(g.Status, fusUserOK);
        EXPECT_EQ(g.Buchungstext, QStringLiteral("Zahlung"));
        EXPECT_TRUE(g.SplitEinzelnBuchen);
        EXPECT_EQ(g.Hausbank_ID, hausbank);
        // The house bank's document type comes with it.
        EXPECT_EQ(g.Belegart_ID, zahlungArt);
        EXPECT_EQ(g.SaldoVortrag.has_value(), f.mitSaldo);
        if (f.mitSaldo)
            EXPECT_EQ(*g.SaldoVortrag, C("-100"));
        TZahlungseingang rec;
        ASSERT_TRUE(OPLiesID(rec, g.DB_ID));
        // A type text already present wins, so the third row stores "V". Otherwise the number
        // decides: 1 is stored as "S", 0 as "U".
        EXPECT_EQ(rec.LUmsatzType(), QString::fromLatin1(*f.gespeicherterTyp ? f.gespeicherterTyp : f.umsatzType == 1 ? "S" : "U"));
        // Short numbers are stored as text of at least eight characters, 5 and 17 included, and
        // still load as the same number.
        EXPECT_EQ(rec.LBelegnummer().size() >= 8, true);
    }
}

TEST_F(FibuUmsatzDB, AStoredAssignmentComesBackWithItsOpenItemUntilTheItemChanged)
{
    const int32_t id = rechnung(kundeKto, "R1", "8.85");
    // Saves a turnover whose single line covers the invoice in full, 8.85 against 8.85. The status
    // is one that evaluation could not be confused with: coming back unchanged shows it was
    // loaded.
    const auto speichern = [&] {
        return speichernUndLaden([&](TFibuUmsatz& u) {
            TOPHeader o;
            ASSERT_TRUE(lies(o, id));
            TFibuUmsatzOPH& z = u.NeueZeile();
            z.SOPHeader(&o);
            z.Betrag = C("8.85");
            u.Konto_ID = kundeKto;
            u.Status = fusEinOPFastOK;
        });
    };
    auto m = speichern();
    const TFibuUmsatz& g = *m->ResultList().GetItem(0);
    EXPECT_EQ(g.Status, fusEinOPFastOK);
    ASSERT_EQ(g.OPHeaderList.size(), 1u);
    EXPECT_EQ(int32_t(g.OPHeaderList.front()->OPHeader->fID), id);
    // The open item is attached again on loading, and the line's amount settles it.
    EXPECT_TRUE(g.OPHeaderList.front()->OPBezahlt());

    // Paid meanwhile in the booking window: the turnover is evaluated afresh.
    auto zahlung = buchen(bank, kundeKto, "8.85", zahlungArt, "Z1", datum(2014, 12, 20), j2014);
    auto opz = zahlungsAusgleich(*zahlung);
    bezahlen(*opz, id, "8.85");
    gebucht([&] { opz->ErstelleBuchungen(true, false); });
    ASSERT_TRUE(bezahlt(id));
    auto wieder = manager();
    wieder->LadeAusDB(0);
    ASSERT_EQ(wieder->ResultList().Count(), 1);
    // With the item paid, the stored assignment no longer holds, so both the status and the lines
    // are given up instead of paying the invoice twice.
    EXPECT_EQ(wieder->ResultList().GetItem(0)->Status, fusUnknown);
    EXPECT_TRUE(wieder->ResultList().GetItem(0)->OPHeaderList.empty());
}

TEST_F(FibuUmsatzDB, ALineKeepsItsDonorOnlyOnADonationAccount)
{
    const int32_t spendenSach = sachkonto("7700", saAufwand);
    {
        TBaseSachkonto sk;
        ASSERT_TRUE(OPLiesID(sk, spendenSach));
        // The flag has to be in the database before the turnover is saved and loaded, as the
        // donor's fate depends on it.
        sk.fIstSpendenkonto = true;
        gebucht([&] { sk.GetPB()->Update(); });
    }
    const int32_t spendenKto = kontoVon(spendenSach);
    const int32_t spesenKto = kontoVon(sachkonto("7710", saAufwand));
    const int32_t spender = qktest::MandantTestDb::Insert<TBaseSpender>([](TBaseSpender& s) {
                                s.SRefNr(QStringLiteral("R1"));
                                s.SNachname(QStringLiteral("Berger"));
                            })->fID;
    // The same donor on a donation account and on an ordinary one.
    auto m = speichernUndLaden([&](TFibuUmsatz& u) {
        // The two lines differ in nothing but the account, so a difference in the result can come
        // from nowhere else.
        for (int32_t kto : {spendenKto, spesenKto}) {
            TFibuUmsatzOPH& z = u.NeueZeile();
            z.Konto_ID = kto;
            z.Betrag = C("2.95");
            z.Spender_ID = spender;
        }
    });
    const TFibuUmsatz& g = *m->ResultList().GetItem(0);
    ASSERT_EQ(g.OPHeaderList.size(), 2u);
    EXPECT_EQ(g.OPHeaderList[0]->Spender_ID, spender);
    // The line itself stays; just its donor is reset to 0.
    EXPECT_EQ(g.OPHeaderList[1]->Spender_ID, 0);
}

TEST_F(FibuUmsatzDB, ARunTurnoverWithoutItsRunComesBackUnknown)
{
    // Stored as paying a run that is no longer there.
    auto m = speichernUndLaden([](TFibuUmsatz& u) { u.Status = fusZahlungsverkehr; });
    EXPECT_EQ(m->ResultList().GetItem(0)->Status, fusUnknown);
    EXPECT_EQ(m->ResultList().GetItem(0)->Zahlungsverkehr_ID, 0);
}

TEST_F(FibuUmsatzDB, ATurnoverPayingARunStaysStoredWhenTheRunIsNotPosted)
{
    auto mgr = manager();
    mgr->FillFromUmsatzListe(auszug("camt053.v2.multi.statement.xml"));
    // Shrinking the list destroys the other turnovers. The reference is taken afterwards, so it
    // points to the one that remains.
    mgr->ResultList().items.resize(1);
    TFibuUmsatz& u = *mgr->ResultList().GetItem(0);
    u.Hausbank_ID = hausbank;
    u.Belegart_ID = zahlungArt;
    // Stored first, because the test is about this record surviving a failed posting. The status
    // and the run are changed in memory after that.
    mgr->SaveToDB(false);
    u.Status = fusZahlungsverkehr;
    u.Zahlungsverkehr_ID = 1;
    mgr->StarteBuchen();
    // A posted turnover could leave the list, so the count is checked before u is used again.
    ASSERT_EQ(mgr->ResultList().Count(), 1);
    // The run it names does not exist.
    EXPECT_TRUE(u.BuchenLog.join(u' ').contains(QStringLiteral("Der Zahlungsvorschlag existiert nicht mehr.")))
        << u.BuchenLog.join(u' ').toStdString();
    // The turnover is still stored and no document was created from it: the failure leaves neither
    // a loss nor half a posting.
    EXPECT_EQ(gespeicherte(), 1);
    EXPECT_EQ(belegeMitQuelle(), 0);
}

TEST_F(FibuUmsatzDB, MissingPostingDataStopsTheRunWithItsMessage)
{
    struct Fall {
        const char* meldung;
        std::function<void(TFibuUmsatz&)> aendern;
    };
    // Each row spoils one item of an otherwise complete turnover, so the message can be traced to
    // that item.
    const Fall faelle[] = {
        {"Belegart darf nicht leer sein!", [](TFibuUmsatz& u) { u.Belegart_ID = 0; }},
        {"Belegart AR muss auf OP-Bearbeitung \"Zahlung\" eingestellt sein!", [this](TFibuUmsatz& u) { u.Belegart_ID = rechnungArt; }},
        {"Belegnummer darf nicht leer sein!", [](TFibuUmsatz& u) { u.Belegnummer = 0; }},
        {"Hausbank darf nich leer sein!", [](TFibuUmsatz& u) { u.Hausbank_ID = 0; }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.meldung);
        TFibuUmsatz u(nullptr);
        u.Status = fusUserOK;
        u.Belegart_ID = zahlungArt;
        u.Belegnummer = 1;
        u.Hausbank_ID = hausbank;
        u.Betrag = C("1");
        f.aendern(u);
        try {
            // Posting a single turnover throws, whereas the manager's run above put the message
            // into the turnover's log.
            u.StarteBuchen();
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << "no message";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(f.meldung));
        }
    }
}

TEST_F(FibuUmsatzDB, LinesWithoutAccountOrAmountAreDroppedByTheTidying)
{
    TFibuUmsatz u(nullptr);
    u.Betrag = C("10");
    // Four lines: an account without amount, an amount without account, again an account without
    // amount, and a complete one. With a turnover of 10 just the last survives.
    u.NeueZeile().Konto_ID = erloes;
    u.NeueZeile().Betrag = C("3");
    TFibuUmsatzOPH& leer = u.NeueZeile();
    leer.Konto_ID = bank;
    TFibuUmsatzOPH& voll = u.NeueZeile();
    voll.Konto_ID = bank;
    voll.Betrag = C("10");
    u.OPHeaderListOptimieren();
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    EXPECT_EQ(u.OPHeaderList.front()->Betrag, C("10"));

    // A zero turnover keeps its zero lines that have an account.
    TFibuUmsatz null(nullptr);
    // Here the amount is zero by nature, so the line with an account stays although its amount is
    // zero; the one without an account goes.
    null.NeueZeile().Konto_ID = erloes;
    null.NeueZeile();
    null.OPHeaderListOptimieren();
    EXPECT_EQ(null.OPHeaderList.size(), 1u);
}

TEST_F(FibuUmsatzDB, TheKindOfAccountFollowsTheHouseBankTheUserTheAccountAndTheSign)
{
    // Nothing is reset between the steps, so each new setting has to win against those before it.
    // Rising in rank: sign, account, the user's override, house bank.
    TFibuUmsatz u(nullptr);
    u.Betrag = C("-5");
    bool nurVorzeichen = false;
    EXPECT_EQ(u.KontoArtNachBetrag(&nurVorzeichen), int(kaLieferantenkonto));
    // The flag tells the caller that nothing but the sign was there to decide by; with an account
    // set it turns false.
    EXPECT_TRUE(nurVorzeichen);
    u.Konto_ID = kundeKto;
    EXPECT_EQ(u.KontoArtNachBetrag(&nurVorzeichen), int(kaKundenkonto));
    EXPECT_FALSE(nurVorzeichen);
    u.OverrideKontoart = kaLieferantenkonto;
    EXPECT_EQ(u.KontoArtNachBetrag(), int(kaLieferantenkonto));
    THausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    hb.SIBAN(QStringLiteral("KUNDEN"));
    gebucht([&] { hb.GetPB()->Update(); });
    u.Hausbank_ID = hausbank;
    // The override still says supplier, so the customer result can come just from the house bank,
    // whose IBAN field holds the word KUNDEN.
    EXPECT_EQ(u.KontoArtNachBetrag(), int(kaKundenkonto));
}

} // namespace

namespace {

TEST_F(FibuUmsatzDB, ValidationNamesTheRestAndTheMissingCostFieldsLineByLine)
{
    const int32_t kstSach = sachkonto("7100", saAufwand);
    const int32_t kstKonto = kontoVon(kstSach);
    TSachkonto sk;
    ASSERT_TRUE(OPLiesID(sk, kstSach));
    // From here on lines on this account need cost fields. It is written to the database because
    // the turnover knows the account by its id alone.
    sk.SKostenrechnung_Nr(kkKstUndKtr);
    gebucht([&] { sk.GetPB()->Update(); });
    TFibuUmsatz u(nullptr);
    u.Betrag = C("100");
    TFibuUmsatzOPH& a = u.NeueZeile();
    a.Konto_ID = erloes;
    a.Betrag = C("40");
    TFibuUmsatzOPH& b = u.NeueZeile();
    b.Konto_ID = kstKonto;
    b.Betrag = C("50");
    EXPECT_EQ(u.Validate(false), QStringLiteral("Restbetrag ist nicht 0,00!\r\nZeile 2: Kostenart fehlt!\r\nZeile 2: Profitcenter fehlt!\r\n"
                                                "Zeile 2: Kostenstelle fehlt!\r\nZeile 2: Kostentraeger fehlt!"));
    // A default row of the account that names every dimension covers them.
    qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& r) {
        r.fSachkonto_ID = kstSach;
        r.fKostenstelle_ID = r.fKostentraeger_ID = r.fKostenart_ID = r.fProfitcenter_ID = 1;
    });
    // Closes the gap, 40 + 60 = 100. Together with the default row this clears the messages, and
    // an empty text means valid.
    b.Betrag = C("60");
    EXPECT_EQ(u.Validate(false), QString());
}

} // namespace
