// Booking templates: amount ranges, the fees a card payout states, and templates found by their
// keywords whose lines book the turnover.

#include "app/statements/Vorlagen.h"
#include "app/statements/tests/BankabgleichFixture.h"

namespace {

// Checks how a booking template is matched to a bank turnover and turned into posting lines. The
// first two tests call the amount check and the purpose text parser directly. The others store
// templates in the test database, feed one turnover through the fixture's manager and inspect the
// resulting status, posting lines and texts. Templates have to be stored before the turnover goes
// in, because the search for a match runs as soon as the turnover is filled in.
TEST(Vorlagen, AmountRangesOfTheTemplateKinds)
{
    struct Fall {
        const char* art;
        const char* vorlage;
        const char* prozent;
        const char* betrag;
        bool passt;
    };
    // X takes amounts from zero, itself excluded, up to the template's amount and with its sign. U
    // takes a band around the amount with both ends included: 200 with 10 percent gives 180 to
    // 220, so 179.99 and 220.01 fail. V wants the exact amount, while W accepts -5000 against a
    // template of 200, so neither size nor sign matters there.
    const Fall faelle[] = {
        {"X", "100", "0", "0.01", true}, {"X", "100", "0", "0", false}, {"X", "100", "0", "-0.01", false},
        {"X", "-100", "0", "-0.01", true}, {"X", "-100", "0", "5", false},
        {"U", "200", "10", "180", true}, {"U", "200", "10", "220", true}, {"U", "200", "10", "179.99", false},
        {"U", "200", "10", "220.01", false}, {"U", "-200", "10", "-220", true}, {"U", "-200", "10", "-179.99", false},
        {"W", "200", "0", "-5000", true}, {"V", "200", "0", "200", true}, {"V", "200", "0", "201", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.art) + " " + f.vorlage + " " + f.betrag);
        EXPECT_EQ(VorlageBetragPasst(QString::fromLatin1(f.art), Currency::FromString(QString::fromLatin1(f.vorlage)),
                      Currency::FromString(QString::fromLatin1(f.prozent)), Currency::FromString(QString::fromLatin1(f.betrag))),
            f.passt);
    }
}

TEST(Vorlagen, AmountsBehindTheKeysOfAPurposeText)
{
    // The flag passed with the key selects the number format: false reads a decimal comma with
    // points for thousands, true the reverse. A minus behind the number makes it negative, so
    // "1.000,00-" is -1000. A key that does not occur gives a zero amount.
    const QString zweck = QStringLiteral("ABRECHNUNG DIS 12,50 UST 2,50 ENTG 1.000,00- /DI 1,234.50");
    EXPECT_EQ(BetragNachSchluessel(zweck, QStringLiteral("DIS"), false), Currency::FromString(QStringLiteral("12.5")));
    EXPECT_EQ(BetragNachSchluessel(zweck, QStringLiteral("UST"), false), Currency::FromString(QStringLiteral("2.5")));
    EXPECT_EQ(BetragNachSchluessel(zweck, QStringLiteral("ENTG"), false), Currency::FromString(QStringLiteral("-1000")));
    EXPECT_EQ(BetragNachSchluessel(zweck, QStringLiteral("/DI"), true), Currency::FromString(QStringLiteral("1234.5")));
    EXPECT_EQ(BetragNachSchluessel(zweck, QStringLiteral("FEHLT"), false), Currency());
}

class VorlagenDB : public BankabgleichFixture {
protected:
    // Returns a manager that has already searched for matches but posted nothing; posting needs a
    // separate StarteBuchen. The tests keep references into its result list, so the returned
    // pointer must outlive them.
    std::unique_ptr<TZahlungseingangMgr> mitUmsatz(const char* betrag, const QString& zweck)
    {
        auto m = manager();
        TEdifactUmsatz e;
        e.Betrag = C(betrag);
        e.LIN_Datum = datum(2014, 12, 31);
        e.Verwendungszweck = zweck;
        e.Eigene_BankKtonr = QString::fromLatin1(kIban);
        e.Eigene_Ist_IBAN_BIC = true;
        e.Belegnummer = 5;
        m->FillFromUmsatzListe({e});
        m->StarteOPSuche();
        return m;
    }
};

TEST_F(VorlagenDB, ARentTemplateFoundByItsKeywordBooksTheTurnoverAndIsPosted)
{
    anfangsbestand("0");
    // The two keyword lines must both occur in the purpose, in any case. With 10 percent around
    // 500 the accepted amounts run from 450 to 550, which includes the 480 used below.
    const int32_t id = vorlage("U", "500", "10", QStringLiteral("Miete\r\nTop 3"), QStringLiteral("%TEXT1%"), {{erloes, "500"}});
    auto m = mitUmsatz("480", QStringLiteral("MIETE Dezember\r\nTOP 3 Haus"));
    TFibuUmsatz& u = *m->ResultList().GetItem(0);
    EXPECT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    EXPECT_EQ(u.OrigVorlage_ID, id);
    // An assertion rather than an expectation, since the lines below index the list and must not
    // run on an empty one.
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    EXPECT_EQ(u.OPHeaderList[0]->Konto_ID, erloes);
    // The template's amount scaled to the turnover's.
    EXPECT_EQ(u.OPHeaderList[0]->Betrag, C("480"));
    // %TEXT1% stands for the first line of the purpose. The text is split at the line feed only,
    // so the carriage return stays at its end.
    EXPECT_EQ(u.Buchungstext, QStringLiteral("MIETE Dezember\r"));
    // The turnover's own data stay.
    EXPECT_EQ(u.Betrag, C("480"));
    EXPECT_EQ(u.Hausbank_ID, hausbank);
    m->StarteBuchen();
    EXPECT_EQ(m->ResultList().Count(), 0);
    EXPECT_EQ(bankSaldo(), C("480"));
    TZahlungseingang v;
    ASSERT_TRUE(OPLiesID(v, id));
    EXPECT_EQ(v.LLetzteVerwendung(), TDateTime::Today());

    // Outside the range or without the keywords the template is not used.
    for (const auto& [betrag, zweck] : {std::pair {"400", "Miete Top 3"}, std::pair {"500", "Miete"}}) {
        // 400 has both keywords but lies below 450; 500 is in range but lacks "Top 3".
        auto n = mitUmsatz(betrag, QString::fromLatin1(zweck));
        EXPECT_EQ(n->ResultList().GetItem(0)->OrigVorlage_ID, 0) << betrag << zweck;
    }
}

TEST_F(VorlagenDB, ACardPayoutIsSplitIntoTheNetAmountAndTheStatedFees)
{
    const int32_t gebuehren = konto("7790", saAufwand);
    vorlage("W", "0", "0", QStringLiteral("CARDCOMPLETE"), QStringLiteral("%CARDCOMPLETE% Kartenumsatz"), {{erloes, "0"}, {gebuehren, "0"}});
    auto m = mitUmsatz("1000", QStringLiteral("CARDCOMPLETE Abrechnung DIS 12,50 UST 2,50"));
    const TFibuUmsatz& u = *m->ResultList().GetItem(0);
    EXPECT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    ASSERT_EQ(u.OPHeaderList.size(), 2u);
    // The fees behind DIS and UST add up to 12.50 + 2.50 = 15 and go to the second line. The first
    // gets the rest, 1000 - 15 = 985, so both lines together equal the turnover.
    EXPECT_EQ(u.OPHeaderList[0]->Betrag, C("985"));
    EXPECT_EQ(u.OPHeaderList[1]->Betrag, C("15"));
    // The %CARDCOMPLETE% marker leaves no text behind, only the blank that followed it.
    EXPECT_EQ(u.Buchungstext, QStringLiteral(" Kartenumsatz"));
}

TEST_F(VorlagenDB, ACardTerminalSettlementBecomesAnInstructionOnTheTemplatesAccount)
{
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    const int32_t id = rechnung(kundeKto, "2014123100", "120");
    // The template lists terminal 999 as one not settled this way.
    vorlage("W", "0", "0", QStringLiteral("*SIX* Terminals -999"), QString(), {{kundeKto, "0"}});
    auto m = mitUmsatz("120", QStringLiteral("SIX /RE2014123100-4711/X @@7777 alt"));
    const TFibuUmsatz& u = *m->ResultList().GetItem(0);
    // In "/RE2014123100-4711/X" the part before the hyphen is the invoice number and the part
    // after it, up to the slash, the terminal. The old instruction is cut from "@@" onwards and
    // the new one added with its own blank, hence two blanks before "@@".
    EXPECT_EQ(u.Verwendungszweck, QStringLiteral("SIX /RE2014123100-4711/X  @@") + k.LKtonr() + QStringLiteral(":120,00 @O2014123100 @T4711"));
    EXPECT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    EXPECT_EQ(u.OPHeaderList[0]->Konto_ID, kundeKto);
    EXPECT_EQ(u.OPHeaderList[0]->Buchungstext, QStringLiteral("4711"));
    ASSERT_EQ(u.OPHeaderList[0]->SachkontoOP.size(), 1u);
    // The invoice number in the instruction leads to the open item created above, so the payment
    // settles that invoice.
    EXPECT_EQ(u.OPHeaderList[0]->SachkontoOP[0]->OPHeader->fID, id);

    // The listed terminal gets no instruction; the old one is cut off all the same.
    auto n = mitUmsatz("120", QStringLiteral("SIX /RE2014123100-999 @@7777 alt"));
    EXPECT_EQ(n->ResultList().GetItem(0)->Verwendungszweck, QStringLiteral("SIX /RE2014123100-999 "));
}

TEST_F(VorlagenDB, APayrollTemplateTakesWhatThePayrollBookedAtTheEndOfThePayMonth)
{
    anfangsbestand("5000");
    const int32_t lohnArt = belegart(7, "Lohn", opBildung);
    const int32_t verbindlichkeit = konto("3600", saAufwand);
    const int32_t rundung = konto("7999", saAufwand);
    const int32_t aufwand = konto("6200", saAufwand);
    // The payroll of November and of December; postings of other document types do not count.
    belegBuchen(lohnArt, "L11", datum(2014, 11, 30), j2014, {{aufwand, verbindlichkeit, "1000.03"}});
    belegBuchen(lohnArt, "L12", datum(2014, 12, 31), j2014, {{aufwand, verbindlichkeit, "200"}});
    // Same accounts and same day as November's payroll, so counting it would shift the 1000.03 by
    // 500.
    belegBuchen(rechnungArt, "AR1", datum(2014, 11, 30), j2014, {{verbindlichkeit, aufwand, "500"}});
    struct Fall {
        const char* marke;
        const char* betrag;
        bool passt;
        const char* zeile;
        const char* rundungsZeile;
    };
    // A small difference between payment and payroll goes to the rounding line: -1000.03 + 0.03 =
    // -1000. A gap of 0.03 is accepted, while 0.07 (1000.10 against 1000.03) and 0.06 (200.06
    // against 200) rule the template out.
    const Fall faelle[] = {
        // Paid on the last of December: social security reaches back to November's payroll, the
        // wages themselves are December's. Templates of earlier cases stay and must not fit.
        {"LV-SVB", "-1000", true, "-1000.03", "0.03"},
        {"LV-SVB", "-1000.10", false, "", ""},
        {"LV-ZLG", "-200", true, "-200", "0"},
        {"LV-ZLG", "-200.06", false, "", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.marke) + " " + f.betrag);
        // The mark stands on the fourth line, after two empty ones. It selects the payroll rule
        // and is not searched for as a keyword, as the purpose "Lohn Dezember" does not contain
        // it.
        const int32_t id = vorlage("W", "0", "0", QStringLiteral("LOHN\r\n\r\n\r\n") + QString::fromLatin1(f.marke), QStringLiteral("Lohn %TEXT%"),
            {{verbindlichkeit, "0"}, {rundung, "0"}});
        auto m = mitUmsatz(f.betrag, QStringLiteral("Lohn Dezember"));
        const TFibuUmsatz& u = *m->ResultList().GetItem(0);
        if (!f.passt) {
            EXPECT_EQ(u.OrigVorlage_ID, 0);
            // Refused turnovers are never posted, so they leave the bank balance alone.
            continue;
        }
        EXPECT_EQ(u.OrigVorlage_ID, id);
        EXPECT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
        // %TEXT% inserts the whole purpose after the template's own "Lohn ", which doubles the
        // word.
        EXPECT_EQ(u.Buchungstext, QStringLiteral("Lohn Lohn Dezember"));
        ASSERT_EQ(u.OPHeaderList.size(), 2u);
        EXPECT_EQ(u.OPHeaderList[0]->Konto_ID, verbindlichkeit);
        EXPECT_EQ(u.OPHeaderList[0]->Betrag, C(f.zeile));
        EXPECT_EQ(u.OPHeaderList[1]->Betrag, C(f.rundungsZeile));
        m->StarteBuchen();
        EXPECT_EQ(m->ResultList().Count(), 0);
    }
    // Only the two fitting cases reach the bank: 5000 - 1000 - 200 = 3800.
    EXPECT_EQ(bankSaldo(), C("3800"));
}

} // namespace
